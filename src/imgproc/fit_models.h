#pragma once
// The two models of the outline fit of Jupiter: the belt-edge model
// ("orbel.vmk", zones whose edge pixels must not vote for the belt direction)
// and the optimisation model ("orbel.opt", latitudes along which the outline
// is refined). Both are text files beside the program.

#include "imgproc/feature_band_model.h"
#include "imgproc/model_file_text.h"

#include <QString>

// A zone of the belt-edge model. A longitude with a reference object is an
// offset from that feature's current longitude; _KeinObjekt means fixed.
struct KantenModellListT {
  double JDa = 0, JDe = 0;  // validity, Julian dates
  double ba = 0, be = 0;    // latitude bounds, ba <= be
  ObjektT BezugsObjekt_ZMa = _KeinObjekt;
  ObjektT BezugsObjekt_ZMe = _KeinObjekt;
  double ZMa = 0, ZMe = 0;  // start and end longitude or offset, degrees
  SystemT System = _Sy2;
};

// A latitude the refinement samples, with its validity.
struct OptimierungsModellListT {
  double JDa = 0, JDe = 0;
  double bopt = 0;
};

class KantenModellT : public TextModelT<KantenModellListT> {
 public:
  using TextModelT::TextModelT;

 protected:
  bool ReadLine(const QString& line, KantenModellListT& record) const override;
};

class OptimierungsModellT : public TextModelT<OptimierungsModellListT> {
 public:
  using TextModelT::TextModelT;

 protected:
  bool ReadLine(const QString& line, OptimierungsModellListT& record) const override;
};
