#pragma once
// What the measurement core knows about one image while it analyses it: a
// copy of the image, its region of interest and grey levels, the outline
// ellipse, the ephemeris of the moment, the maps and intermediate images of the
// feature detection, and the list of features found with its upkeep
// (appending the regions of a labelled image, naming, thinning, dropping
// features far from the disc centre).

#include <QString>
#include <list>
#include <memory>

#include "astro/ephemeris_engine.h"
#include "astro/map_projection.h"
#include "imaging/image_t.h"
#include "imgproc/feature_band_model.h"
#include "imgproc/object_filter.h"
#include "imaging/region_types.h"
#include "numerics/ellipse.h"

class TWriteOutBase;

// One found feature.
struct ObjektListElementT {
  ObjektklassenT Objektklasse = _Einzelobjekt;
  HelligkeitsT Helligk = _HelligkeitUnbekannt;
  MesspunktT MessP = _C;
  SichtbarkeitsT Sichtb = _SichtbarkeitUnbekannt;
  ObjektT Objekt = _KeinObjekt;
  int32_t SubTyp = 0;  // moon number for moons and shadows; running number of class features
  BandRegionT Region = _RegionUnbekannt;
  double rx = 0, ry = 0;    // half extents of the searched shape: pixels for moons and shadows, else degrees
  double xp = 0, yp = 0;    // image position, pixels
  double xk = 0, yk = 0;    // normalised disc position
  double xzp = 0, yzp = 0;  // map position, pixels; 0 off the disc
  SystemT System = _SystemUnbekannt;
  double l1 = 0, l2 = 0, l3 = 0;  // longitudes in systems I..III, degrees
  double b2 = 0;                  // latitude, degrees
  double vd = 0;                  // quality figure, smaller is better
  FilterparameterT FilterParam;   // sizes in map pixels
  int32_t sw1 = 0, sw2 = 0;
  FArtT FilterArt = _Vollstaendig;
  WichtungsT WichtungsTyp = _SchwerpunktUngewichtet;
  ChannelT FAChannel = _Rank_Value;
};

// Newest feature first.
using ObjektListT = std::list<ObjektListElementT>;

// What AppendObjectsFromImage gives every feature of one labelled image.
struct AppendParamsT {
  ProjectionT ProjT = _KeineProjektion;
  ObjektklassenT Okl = _Einzelobjekt;
  HelligkeitsT Helligk = _HelligkeitUnbekannt;
  MesspunktT MessP = _C;
  SichtbarkeitsT Sichtb = _SichtbarkeitUnbekannt;
  int32_t minFA = 0;
  ObjektT Objekt = _KeinObjekt;
  int32_t SubTyp = 0;
  BandRegionT Region = _RegionUnbekannt;
  SystemT System = _SystemUnbekannt;
  double xRadius = 0, yRadius = 0;
  double lapprox = 1.0e10, bapprox = 1.0e10;
  FilterparameterT FilterParam;
  int32_t sw1 = 0, sw2 = 0;
  FArtT FilterArt = _Vollstaendig;
  WichtungsT WichtungsTyp = _SchwerpunktUngewichtet;
};

class BilddatenT {
 public:
  // Copies Messbild (named "Neues Bild"); the ephemeris is Jupiter's for observingPlace.
  BilddatenT(TWriteOutBase* output, const ImageT& Messbild, TObservingPlace observingPlace);
  BilddatenT(const BilddatenT&) = delete;
  BilddatenT& operator=(const BilddatenT&) = delete;
  ~BilddatenT();

  // The ephemeris record, always present.
  const TClassEphemeridenParameter& EphemRecord() const { return *Ephem->mParameter; }
  // Axis ratio mB / mA of the outline (1 without one).
  double AxisRatio() const;

  void DeleteObjektList() { ObjektList.clear(); }
  // Unlinks o and returns the feature that followed it (the next older one).
  ObjektListT::iterator DeleteObjektListElement(ObjektListT::iterator o) { return ObjektList.erase(o); }
  // Every region of area > 0 of a labelled image becomes a feature at the head of the list.
  void AppendObjectsFromImage(const ImageT* Quelle, const AppendParamsT& p);
  // Code text: brightness, point, visibility letters, padded object code and region.
  static QString ObjektNameStr(HelligkeitsT Helligk, MesspunktT MessP, SichtbarkeitsT Sichtb, ObjektT Objekt,
                               int32_t SubTyp, BandRegionT Region);
  // One line describing a feature.
  QString ObjektStr(const ObjektListElementT& o) const;
  // Merges fragments, keeps one feature per identity, gives moons and shadows precedence.
  void VerifiziereObjekte();
  // Drops features (not moons or shadows) beyond sin(dw) of the disc centre and,
  // in a photograph, projections at the left limb.
  void LoescheAeussereObjekte(double dw);

  TWriteOutBase* mOutput;  // not owned
  std::unique_ptr<ImageT> Bild;
  RoIT BildRoI;
  int32_t BildSw0Red = 0, BildSw0Green = 0, BildSw0Blue = 0;
  double BildArhRed = 0, BildArhGreen = 0, BildArhBlue = 0;
  ChannelT Channel = _Rank_Value;
  TBildOrientierung Orie = _SR;
  std::unique_ptr<EllipseT> Umrandung;
  // A remark of the outline fit on how it reached its result, for the status
  // line (empty when there is none).
  QString Hinweis;
  QString Dateiname;
  double Aspektvorgabe = -1;
  bool Zeichnung = false;
  std::unique_ptr<TClassEphem> Ephem;
  ObjektListT ObjektList;
  std::unique_ptr<ImageT> Bild_ZP;
  std::unique_ptr<ImageT> Bild_ZPk;
  ProjectionT zp_ProjTyp = _KeineProjektion;
  double zp_la = 0, zp_le = 0;
  SystemT zp_System = _Sy2;
  RoIT zp_RoI;
  std::unique_ptr<ImageT> Bild_BM;
  std::unique_ptr<ImageT> Bild_OR;
  std::unique_ptr<ImageT> Bild_ER;
  std::unique_ptr<ImageT> Bild_HD;

 private:
  void FillImagePosition(ObjektListElementT& o, double q) const;
  void FillMapPosition(ObjektListElementT& o, const AppendParamsT& p, double q) const;
};

// Central meridian of a system from the ephemeris record (system II for unknown ones).
double CentralMeridianOf(const TClassEphemeridenParameter& e, SystemT s);
