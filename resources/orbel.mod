@ 2026-12-14 Object models of the feature detection
# 1
! Object models of the feature detection: no records yet, so the fit and the detection use no model data.
