/*
 * Turns the disc image into maps and searches these for features, appending the results to the
 * analysis state. Detection::Run fixes the order: PrepareImages builds a stretched and a filtered
 * image, MakeMaps projects both and derives the region and band images, and then the moon, region
 * and model searches run. SearchModel chooses the windows for one model record, and FiltereObjekt
 * converts the model's sizes to map pixels and filters each window. BD carries the maps between
 * the steps, so the searches must not be moved ahead of MakeMaps.
 */
#include "imgproc/object_detection.h"

#include <cmath>

#include "imgproc/disc_geometry.h"
#include "imgproc/disc_map.h"
#include "imgproc/image_analysis_state.h"
#include "imgproc/image_primitives.h"
#include "imgproc/model_data.h"
#include "imgproc/moon_detection.h"
#include "imgproc/object_model.h"
#include "imgproc/object_region_search.h"
#include "imgproc/region_labelling.h"
#include "imgproc/write_out.h"

namespace {

class Detection {
 public:
  Detection(BilddatenT& bd, ObjektModellT& om, const ModelldatenT& md, bool bandSearch, TWriteOutBase* output,
            const TDialogEnvironment* config)
      : BD(bd), OM(om), MD(md), mBandSearch(bandSearch), mOutput(output), mConfig(config) {}

  bool Run();

 private:
  void Progress(const char* text) { mOutput->WriteString(QString::fromUtf8(text)); }
  bool Fail(const char* step) {
    mOutput->WriteError(OrbelText(mConfig, _OrbelError), QString::fromUtf8(step));
    return false;
  }
  bool PrepareImages();
  bool MakeMaps();
  void SearchModels();
  void SearchModel(ObjektModellListElementT& model);
  void FiltereObjekt(const QString& name, const ObjektModellListElementT& model, const RoIT& window, double lapprox,
                     double bapprox, SystemT s);
  // Row and Column take one off the projection helpers' results, and both the windows and the
  // pixel sizes go through them. They read Bild_ZP, so the map must exist first, and Row also
  // needs mQ, which Run sets.
  double Row(double lat) const { return LatitudeToMapRow(BD.zp_ProjTyp, lat, mQ, BD.Bild_ZP->Zeilen) - 1; }
  double Column(double lon, double lat) const {
    return LongitudeToMapColumn(BD.zp_ProjTyp, lon, BD.zp_la, BD.zp_le, BD.Bild_ZP->Spalten, lat) - 1;
  }

  BilddatenT& BD;
  ObjektModellT& OM;
  const ModelldatenT& MD;
  const bool mBandSearch;
  TWriteOutBase* mOutput;
  const TDialogEnvironment* mConfig;
  double mQ = 1;
  // Working images handed from PrepareImages to MakeMaps, which frees them once the maps exist.
  std::unique_ptr<ImageT> mBase, mStretched, mFiltered;
};

bool Detection::PrepareImages() {
  const TClassEphemeridenParameter& e = BD.EphemRecord();
  if (BD.Zeichnung) {
    mBase = CopyOfImage(*BD.Bild);
    if (mBase == nullptr) return Fail("Bilderzeugung 2");
  } else {
    Progress("Shadingkorrektur ...");
    mBase = LambertShadingkorrektur(BD.Bild.get(), e.mDsjDeg, e.mDejDeg, e.mPwDeg, BD.Umrandung.get(), BD.BildArhRed,
                                    BD.BildArhGreen, BD.BildArhBlue);
    if (mBase == nullptr) return Fail("Shadingkorrektur 2");
  }
  Progress("Randbeschneidung ...");
  auto trimmed = ClearOutsideDisc(mBase.get(), BD.Umrandung.get(), 0.8);
  if (trimmed == nullptr) return Fail("Randbeschneidung");
  Progress("Mondmaskierung ...");
  // The mask serves only to measure the contrast range, which moons and shadows would otherwise
  // influence; the stretch below is applied to the unmasked mBase.
  auto masked = MaskMoonsAndShadows(trimmed.get(), BD);
  if (masked == nullptr) return Fail("Mondmaskierung");
  trimmed.reset();
  Progress("Kontrastparameter ...");
  // The threshold is carried as a level times 255; the range is found in levels.
  int32_t L = BD.BildSw0Green / 255, U = 255, r = 0, s = 255;
  GetContrastRange(masked.get(), L, U, r, s, 1.0f);
  masked.reset();
  Progress("Kontrastspreizung ...");
  mStretched = StretchContrast(mBase.get(), L, U, r, s);
  if (mStretched == nullptr) return Fail("Kontrastspreizung");
  Progress("Rauschmassermittlung ...");
  // The noise figure scales with the disc: mA = 200 and a measure of 4 give 8, so the 3x3 median
  // runs alone, while a measure of 6 gives 12 and adds the mean filter. Below 5 the median size is
  // 0, but the call stays because its result becomes mFiltered.
  const double noise = BD.Umrandung->mA * GetDiscNoiseMeasure(mStretched.get(), BD.Umrandung.get(), 0.85) / 100;
  mStretched->Rauschmass = noise;
  const int32_t w = noise < 5 ? 0 : 3;
  mOutput->WriteString(QStringLiteral("Medianfilterung (%1x%1) ...").arg(w));
  auto median = Medianbildung(mStretched.get(), w, BD.BildRoI);
  if (median == nullptr) return Fail("Medianfilterung fuer Objektisolierung");
  if (noise >= 11) {
    Progress("Mittelwertsfilterung fuer Objektisolierung ...");
    mFiltered = MeanFilter(median.get(), 3, BD.BildRoI);
    if (mFiltered == nullptr) return Fail("Mittelwertsfilterung fuer Objektisolierung");
  } else {
    mFiltered = std::move(median);
  }
  return true;
}

bool Detection::MakeMaps() {
  Progress("Kartenprojektion ...");
  if (!ProjectDiscToMap(_Mollweide, mStretched.get(), mFiltered.get(), BD.Bild_ZP, BD.Bild_ZPk, BD, 90, 90, 70) ||
      BD.Bild_ZP == nullptr || BD.Bild_ZPk == nullptr)
    return Fail("Kartenprojektion");
  mStretched.reset(), mFiltered.reset(), mBase.reset();
  Progress("Objektisolierung ...");
  BD.Bild_OR = CreateRegionImage(BD.Bild_ZPk.get(), BD.zp_RoI, _Rank_Value, 10.0f, 8.0f, true, _SchwerpunktUngewichtet,
                                 mOutput, mConfig);
  if (BD.Bild_OR == nullptr) return Fail("Objektisolierung");
  Progress("Ermittlung der Bandstrukturen ...");
  BD.Bild_BM = ClassifyBandsInMap(BD.Bild_ZP.get(), 70, BD.zp_ProjTyp, mQ, true);
  if (BD.Bild_BM == nullptr) return Fail("Ermittlung der Bandstrukturen");
  const auto& table = BandEdgeTable();
  // The equator window runs from 2 degrees below N to 7 degrees above S. With S = 7 and N = -7,
  // for example, it covers latitudes -9 to 14, and its columns are taken at latitude 0. The swaps
  // below put the limits in ascending order whichever way the map's axes run.
  const double S = table[8].modelSouth, N = table[6].modelNorth, mid = (S + N) / 2;
  RoIT equator{int32_t(std::nearbyint(Column(BD.zp_la, mid))), int32_t(std::nearbyint(Column(BD.zp_le, mid))),
               int32_t(std::nearbyint(Row(N - 2))), int32_t(std::nearbyint(Row(S + 7)))};
  if (equator.xmin > equator.xmax) std::swap(equator.xmin, equator.xmax);
  if (equator.ymin > equator.ymax) std::swap(equator.ymin, equator.ymax);
  Progress("Objektisolierung Aequatorregion ...");
  BD.Bild_ER = CreateRegionImage(BD.Bild_ZPk.get(), equator, _Red_Channel, 10.0f, 8.0f, true, _SchwerpunktUngewichtet,
                                 mOutput, mConfig);
  if (BD.Bild_ER == nullptr) return Fail("Objektisolierung Aequatorregion");
  Progress("Hell-/Dunkelstruktur ...");
  BD.Bild_HD = CreateRegionClassImage(BD.Bild_ER.get());
  if (BD.Bild_HD == nullptr) return Fail("Hell-/Dunkelstruktur der Aequatorregion");
  return true;
}

// Only the preparation and the maps decide the result; a failed moon search does not keep the
// region and model searches from running.
bool Detection::Run() {
  mQ = BD.AxisRatio();
  if (!PrepareImages() || !MakeMaps()) return false;
  SucheMonde(BD, mOutput, mConfig);
  SucheObjekteImRegionenbild(BD, OM, 62, mOutput, mConfig);
  SearchModels();
  return true;
}

void Detection::SearchModels() {
  // The lookup fills in an unknown region and the band search the brightness.
  for (ObjektModellListElementT& record : OM.EditRecords()) {
    const double jd = BD.EphemRecord().mJd;
    if (record.JDa <= jd && jd <= record.JDe) SearchModel(record);
  }
}

// Works in two stages: a window around each place the model data yields, then, where allowed, one
// along the whole latitude band. The lookup may change pos.b, so it is set back to the model's
// latitude before each further call.
void Detection::SearchModel(ObjektModellListElementT& model) {
  const TClassEphemeridenParameter& e = BD.EphemRecord();
  QString name = BilddatenT::ObjektNameStr(model.Helligk, model.MessP, _SichtbarkeitUnbekannt, model.Objekt,
                                           model.SubTyp, model.Region);
  const ModellDatenListT* first = nullptr;
  ModellPositionT pos;
  pos.b = model.Breite;
  bool hit = false;
  while (MD.ObjektInModelldaten(first, model.Objektklasse, model.Helligk, model.MessP, model.Objekt, model.Region,
                                e.mJd, e.mL01Deg, e.mL02Deg, e.mL03Deg, pos, false)) {
    hit = true;
    // Moves the longitude into the map's system by keeping its distance from the central meridian:
    // 120 with a meridian of 100 lies 20 degrees off, so a map meridian of 250 gives 270.
    const double lapprox = pos.l - CentralMeridianOf(e, pos.system) + CentralMeridianOf(e, BD.zp_System);
    RoIT window{int32_t(std::nearbyint(Column(lapprox - model.IntL / 2, pos.b))),
                int32_t(std::nearbyint(Column(lapprox + model.IntL / 2, pos.b))),
                int32_t(std::nearbyint(Row(pos.b - model.IntB / 2))),
                int32_t(std::nearbyint(Row(pos.b + model.IntB / 2)))};
    if (window.ymin > window.ymax) std::swap(window.ymin, window.ymax);
    FiltereObjekt(name, model, window, lapprox, pos.b, pos.system);
    // A null cursor would make the next call start the lookup afresh and could repeat the same hit
    // without end.
    if (first == nullptr) break;
    pos.b = model.Breite;
  }
  // The band search is for models without a hit, and for those of class _Objektklasse even after
  // one. pos.sichtbar is whatever the last lookup left in it.
  if (!mBandSearch || !pos.sichtbar || (hit && model.Objektklasse != _Objektklasse)) return;
  double south = -62, north = 62;
  if (IsValidLatitude(model.Breite)) {
    south = model.Breite - model.IntB / 2, north = model.Breite + model.IntB / 2;
  } else if (model.Region != _RegionUnbekannt) {
    GetRegionLatitudeRange(model.Region, south, north);
  }
  double lat = (south + north) / 2;
  // These projections hang on the edge of band 8, so the range chosen above is replaced. A
  // measured edge of -90 or less counts as not measured. With an edge at 7, p2 = 4 and IntB = 6,
  // the centre is 9 and the range 6 to 12.
  if (model.Objekt == _PROJ && (model.Region == _L1 || model.Region == _L2)) {
    const auto& neb = BandEdgeTable()[8];
    lat = (neb.measuredSouth > -90 ? neb.measuredSouth : neb.modelSouth) + model.FilterParam.p2 / 2;
    south = lat - model.IntB / 2, north = lat + model.IntB / 2;
  }
  RoIT window{int32_t(std::nearbyint(Column(BD.zp_la, lat))), int32_t(std::nearbyint(Column(BD.zp_le, lat))),
              int32_t(std::nearbyint(Row(south))), int32_t(std::nearbyint(Row(north)))};
  if (window.ymin > window.ymax) std::swap(window.ymin, window.ymax);
  const int runs = model.Helligk == _HelligkeitUnbekannt ? 2 : 1;
  // An unknown brightness is tried dark first, then bright. It is written into the record because
  // FiltereObjekt reads it there, and the name is rebuilt to match. With no predicted longitude,
  // 1.0e10 is passed, far outside any real one.
  for (int run = 0; run < runs; ++run) {
    if (runs == 2) model.Helligk = run == 0 ? _D : _W;
    name = BilddatenT::ObjektNameStr(model.Helligk, model.MessP, _SichtbarkeitUnbekannt, model.Objekt, model.SubTyp,
                                     model.Region);
    FiltereObjekt(name, model, window, 1.0e10, lat, model.System);
  }
}

void Detection::FiltereObjekt(const QString& name, const ObjektModellListElementT& model, const RoIT& window,
                              double lapprox, double bapprox, SystemT s) {
  FilterparameterT fp = model.FilterParam;
  const FilterparameterT& old = model.FilterParam;
  // Middle longitude of the map. When the range passes 360, the end is raised by a full turn: 350
  // to 130 gives 420, the same meridian as 60.
  double g = BD.zp_le < BD.zp_la ? (BD.zp_la + BD.zp_le + 360) / 2 : (BD.zp_la + BD.zp_le) / 2;
  const auto rowDistance = [&](double l0, double l1) { return std::fabs(Row(l1) - Row(l0)); };
  const auto colDistance = [&](double half) {
    return std::fabs(Column(g + half, bapprox) - Column(g - half, bapprox));
  };
  double xRadius = 0, yRadius = 0;
  switch (old.FilterTyp) {
    case _SPTNF:
    case _OVALF:
    case _RINGF:
      // The model holds full widths in degrees, the kernel needs half axes in pixels. At 3 columns
      // per degree, p1 = 10 spans 30 columns and becomes 15, and an edge PB of 2 becomes 2 * 15 /
      // 10 = 3. The radii kept for the feature list stay in degrees.
      fp.p2 = rowDistance(bapprox - old.p2 / 2, bapprox + old.p2 / 2) / 2;
      fp.p1 = colDistance(old.p1 / 2) / 2;
      fp.p3 = colDistance(old.p3 / 2) / 2;
      fp.PB = old.p1 != 0 ? old.PB * fp.p1 / old.p1 : old.PB;
      xRadius = old.p1 / 2, yRadius = old.p2 / 2;
      break;
    case _PROJF:
      // Here p2 stays a full width and p3 a length, both in map rows; the angles p1 and p4 are
      // carried over unchanged.
      fp.p2 = rowDistance(bapprox - old.p2 / 2, bapprox + old.p2 / 2);
      fp.p3 = rowDistance(bapprox - old.p3, bapprox);
      fp.PB = old.p2 != 0 ? old.PB * fp.p2 / old.p2 : old.PB;
      xRadius = yRadius = old.p3;
      break;
    default: return;  // bars are searched in the region image only
  }
  const ImageT* image = (model.Objekt == _PROJ || model.Objekt == _RS) ? BD.Bild_ZPk.get() : BD.Bild_ZP.get();
  std::unique_ptr<ImageT> regions;
  // Any brightness other than _D, an unknown one included, is filtered as bright. The aspect
  // passed below is 1.0 because the sizes were already measured in map pixels.
  const FHelligkeitsT brightness = model.Helligk == _D ? _Dunkel : _Hell;
  if (!FilterObjectClass(image, regions, model.Channel, window, fp, 1.0, brightness, model.FilterArt, model.sw1,
                         model.sw2, model.WichtungsTyp, name, mOutput, mConfig)) {
    mOutput->WriteError(OrbelText(mConfig, _OrbelError), QStringLiteral("Objektfilterung ") + name);
    return;
  }
  if (model.Objektklasse == _Einzelobjekt) regions->DeleteIrrelevantObjects(window, false);
  AppendParamsT p;
  p.ProjT = BD.zp_ProjTyp, p.Okl = model.Objektklasse, p.Helligk = model.Helligk, p.MessP = model.MessP;
  p.Sichtb = _SichtbarkeitUnbekannt, p.minFA = model.sw2, p.Objekt = model.Objekt, p.SubTyp = model.SubTyp;
  p.Region = model.Region, p.System = s, p.xRadius = xRadius, p.yRadius = yRadius;
  p.lapprox = lapprox, p.bapprox = bapprox, p.FilterParam = fp, p.sw1 = model.sw1, p.sw2 = model.sw2;
  p.FilterArt = model.FilterArt, p.WichtungsTyp = model.WichtungsTyp;
  BD.AppendObjectsFromImage(regions.get(), p);
}

}  // namespace

bool BestimmeObjekte(BilddatenT& Bilddaten, ObjektModellT& Objektmodell, const ModelldatenT& Modelldaten,
                     bool bandSearch, TWriteOutBase* output, const TDialogEnvironment* config) {
  if (Bilddaten.Umrandung == nullptr || Bilddaten.Bild == nullptr) return false;
  // Stands in for a missing sink, so that Detection can write without null checks; it is declared
  // first so that it outlives the detection.
  TWriteOutBase silent;
  Detection detection(Bilddaten, Objektmodell, Modelldaten, bandSearch, output != nullptr ? output : &silent, config);
  return detection.Run();
}
