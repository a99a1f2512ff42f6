#pragma once
// Matched-filter kernels of the feature detection (up to 121 x 121 values,
// built from an object model's parameters) and the correlation of an image
// region with them.

#include <cstdint>

enum FKernT : uint8_t { _SPTNF, _OVALF, _RINGF, _PROJF, _BARF, _BARNF };
enum FHelligkeitsT : uint8_t { _Hell, _Dunkel };
enum FArtT : uint8_t { _Teilweise, _Vollstaendig };

// The kernel kind and its parameters; UG is the support factor (kernel extent
// relative to the object), PB the width of the soft edge.
struct FilterparameterT {
  FKernT FilterTyp = _SPTNF;
  double p1 = 0, p2 = 0, p3 = 0, p4 = 0, UG = 0, PB = 0;
};
