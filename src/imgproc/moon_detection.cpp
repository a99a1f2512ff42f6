/*
 * Finds the moons and their shadows by filtering small windows around the places held in the
 * ephemeris record. SucheMonde goes through the moons 1 to 4; Moon decides from position and depth
 * which searches apply, and Search filters, labels and appends what it finds to BD. A place
 * outside the image is passed over without error, while a filter that cannot run ends the whole
 * search.
 */
#include "imgproc/moon_detection.h"

#include <cmath>

#include "astro/image_coordinates.h"
#include "imgproc/image_analysis_state.h"
#include "imgproc/object_filter.h"
#include "imgproc/write_out.h"

namespace {

const char* const kMoonNames[] = {"Io", "Europa", "Ganymede", "Callisto"};

struct MoonSearch {
  BilddatenT& BD;
  TWriteOutBase* output;
  const TDialogEnvironment* config;

  // One filter run around (px, py) and the appending of the region nearest
  // the window centre; false when the filter could not run.
  bool Search(double px, double py, double r, const QString& name, FHelligkeitsT brightness, FArtT mode, int32_t sw1,
              int32_t sw2, HelligkeitsT helligk, ObjektT objekt, int moon) {
    const EllipseT& e = *BD.Umrandung;
    // The window reaches three radii each way, vertically times the outline's aspect: r = 4 and an
    // aspect of 1 give 12 pixels on either side.
    const RoIT window{int32_t(std::nearbyint(px - 3 * r)), int32_t(std::nearbyint(px + 3 * r)),
                      int32_t(std::nearbyint(py - 3 * r * e.mAspekt)), int32_t(std::nearbyint(py + 3 * r * e.mAspekt))};
    FilterparameterT fp;
    fp.FilterTyp = _OVALF, fp.p1 = fp.p2 = r, fp.p3 = 0, fp.UG = 2.0, fp.PB = 0.3 * r;
    std::unique_ptr<ImageT> regions;
    if (!FilterObjectClass(BD.Bild.get(), regions, _Green_Channel, window, fp, e.mAspekt, brightness, mode, sw1, sw2,
                           _SchwerpunktGewichtet, name, output, config)) {
      if (output != nullptr)
        output->WriteError(OrbelText(config, _OrbelError), QStringLiteral("Objektfilterung ") + name);
      return false;
    }
    regions->DeleteIrrelevantObjects(window, false);
    AppendParamsT p;
    p.ProjT = _KeineProjektion, p.Okl = _Einzelobjekt, p.Helligk = helligk, p.MessP = _C;
    p.Sichtb = _SichtbarkeitUnbekannt, p.minFA = sw2, p.Objekt = objekt, p.SubTyp = moon;
    p.Region = _RegionUnbekannt, p.System = _Sy2, p.xRadius = p.yRadius = r, p.lapprox = p.bapprox = 0;
    p.FilterParam = fp, p.sw1 = sw1, p.sw2 = sw2, p.FilterArt = mode, p.WichtungsTyp = _SchwerpunktGewichtet;
    BD.AppendObjectsFromImage(regions.get(), p);
    return true;
  }

  bool Moon(int i) {
    const TClassEphemeridenParameter& eph = BD.EphemRecord();
    const EllipseT& e = *BD.Umrandung;
    const size_t k = size_t(i - 1);
    const double q = BD.AxisRatio(), r = eph.mPm[k] * e.mA;
    const QString moon = QString::fromLatin1(kMoonNames[k]);
    double px, py;
    DiskToImage(eph.mXmon[k], eph.mYmon[k], px, py, e);
    // Distance from the disc centre with y divided by the axis ratio, so that g is 1 on the
    // flattened limb.
    const double g = std::sqrt(eph.mXmon[k] * eph.mXmon[k] + eph.mYmon[k] * eph.mYmon[k] / (q * q));
    const bool inImage = px >= 0 && px <= BD.Bild->Spalten && py >= 0 && py <= BD.Bild->Zeilen;
    // A moon with g below 1 and z of 0 or more counts as behind the disc and is not searched. For
    // a moon radius of 0.04, g above 1.04 is wholly beside the disc and g below 0.96 wholly on it;
    // only there does a dark search follow the bright one.
    if (inImage && (eph.mZmon[k] < 0 || g >= 1)) {
      const bool outside = g > 1 + eph.mPm[k];
      const FArtT mode = outside ? _Vollstaendig : _Teilweise;
      if (!Search(px, py, r, QStringLiteral("heller Mond ") + moon, _Hell, mode, outside ? 25 : 15, 25, _W, _MOON, i))
        return false;
      if (g < 1 - eph.mPm[k] &&
          !Search(px, py, r, QStringLiteral("dunkler Mond ") + moon, _Dunkel, _Teilweise, 15, 25, _D, _MOON, i))
        return false;
    }
    // A y value of 999 or more at either point means no shadow to search; otherwise the window is
    // centred midway between the two points.
    if (!(eph.mYsgl[k] < 999 && eph.mYsgr[k] < 999)) return true;
    DiskToImage((eph.mXsgl[k] + eph.mXsgr[k]) / 2, (eph.mYsgl[k] + eph.mYsgr[k]) / 2, px, py, e);
    if (!(px >= 0 && px <= BD.Bild->Spalten && py >= 0 && py <= BD.Bild->Zeilen)) return true;
    return Search(px, py, r, QStringLiteral("Schatten ") + moon, _Dunkel, _Vollstaendig, 30, 30, _D, _SHAD, i);
  }
};

}  // namespace

bool SucheMonde(BilddatenT& Bilddaten, TWriteOutBase* output, const TDialogEnvironment* config) {
  if (Bilddaten.Bild == nullptr || Bilddaten.Umrandung == nullptr) return false;
  MoonSearch search{Bilddaten, output, config};
  for (int i = 1; i <= 4; ++i)
    if (!search.Moon(i)) return false;
  return true;
}
