#pragma once
// The object models of the feature detection ("orbel.mod", beside the
// program): per time span the kind of feature expected and the kernel, search
// window, thresholds, filter mode, centroid weighting and channel to find it.

#include "imgproc/feature_band_model.h"
#include "imgproc/model_file_text.h"
#include "imgproc/object_filter.h"
#include "imaging/region_types.h"

struct ObjektModellListElementT {
  double JDa = 0, JDe = 0;
  ObjektklassenT Objektklasse = _Objektklasse;
  HelligkeitsT Helligk = _HelligkeitUnbekannt;
  MesspunktT MessP = _C;
  ObjektT Objekt = _KeinObjekt;
  int32_t SubTyp = 0;
  BandRegionT Region = _RegionUnbekannt;
  SystemT System = _SystemUnbekannt;
  double Breite = -100;  // degrees; -100 when unknown
  FilterparameterT FilterParam;
  double IntL = 0, IntB = 0;  // longitude and latitude extent of the search window
  int32_t sw1 = 0, sw2 = 0;   // thresholds
  FArtT FilterArt = _Vollstaendig;
  WichtungsT WichtungsTyp = _SchwerpunktUngewichtet;
  ChannelT Channel = _Best_Channel;
};

// Records in file order; searches walk them from the last line read.
class ObjektModellT : public TextModelT<ObjektModellListElementT> {
 public:
  using TextModelT::TextModelT;

  // The next object-class model of Objekt valid at JD: Modell nullptr starts
  // at the last line read, a model found before continues after it; Modell
  // becomes the model found or nullptr.
  bool ObjektklasseInObjektModell(ObjektT Objekt, double JD, const ObjektModellListElementT*& Modell) const;

 protected:
  bool ReadLine(const QString& line, ObjektModellListElementT& record) const override;
};
