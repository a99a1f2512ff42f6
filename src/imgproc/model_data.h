#pragma once
// The model data of Jupiter's long-lived features ("orbel.dat"): per feature a
// span of validity, a reference longitude and date, a system, a drift and a
// latitude; and the lookup of where a feature stands at a given date.

#include "imgproc/feature_band_model.h"
#include "imgproc/model_file_text.h"

#include <QString>

#include <cstdint>

// One record of the model data; a line of the file.
struct ModellDatenListT {
  HelligkeitsT Helligk = _HelligkeitUnbekannt;
  MesspunktT MessP = _MesspunktUnbekannt;
  SichtbarkeitsT Sichtb = _SichtbarkeitUnbekannt;
  ObjektT Objekt = _KeinObjekt;
  int32_t SubTyp = 0;
  BandRegionT Region = _RegionUnbekannt;
  double JDa = 0, JDe = 0, JD0 = 0;  // validity and reference Julian dates
  double L0 = 0;                     // longitude at JD0, degrees, in System
  SystemT System = _Sy2;             // never _SystemUnbekannt
  double Drift = 0;                  // degrees per day
  double Breite = -100;              // latitude, -100 for none
};

// The outputs of a lookup; see ObjektInModelldaten.
struct ModellPositionT {
  bool sichtbar = true;
  double l = 0;  // longitude 0 <= l < 360 in `system`
  double b = 0;  // latitude
  SystemT system = _SystemUnbekannt;
};

// Records in file order; the lookup walks them from the last one read.
class ModelldatenT : public TextModelT<ModellDatenListT> {
 public:
  using TextModelT::TextModelT;

  // Finds the feature at date JD. FirstModelldaten: nullptr to search from the
  // last record read, or a record returned before to continue after it; it
  // becomes the record found or nullptr. Region: the region sought or
  // _RegionUnbekannt for any (then it becomes the record's). pos.b carries the
  // caller's latitude in. l1..l3: central meridians of systems I..III.
  bool ObjektInModelldaten(const ModellDatenListT*& FirstModelldaten, ObjektklassenT Objektklasse, HelligkeitsT Helligk,
                           MesspunktT MessP, ObjektT Objekt, BandRegionT& Region, double JD, double l1, double l2,
                           double l3, ModellPositionT& pos, bool isMapProjection) const;

 protected:
  bool ReadLine(const QString& line, ModellDatenListT& record) const override;
};
