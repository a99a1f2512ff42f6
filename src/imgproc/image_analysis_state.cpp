/*
 * Turns the regions of a labelled image into features placed in three frames (image pixels,
 * normalised disc, map pixels) and keeps the resulting list. AppendObjectsFromImage drives the
 * work: it copies the caller's parameters into each feature, then fills in the other frames,
 * starting from image or from map pixels depending on the projection. The conversions share the
 * outline, the ephemeris record and the zp_ map settings, so these must be set before features are
 * appended. Dropping outer features relies on the disc position stored by those conversions.
 */
#include "imgproc/image_analysis_state.h"

#include <cmath>

#include "astro/disc_coordinates.h"
#include "astro/image_coordinates.h"
#include "astro/planet_constants.h"
#include "imgproc/image_primitives.h"
#include "numerics/angles.h"
#include "numerics/angle_constants.h"

namespace {

// Given to the conversions in both directions, so that they agree on the sense of longitude.
constexpr bool kReversed = PlanetLongitudeReversed[_Jupiter] != 0;

}  // namespace

double CentralMeridianOf(const TClassEphemeridenParameter& e, SystemT s) {
  switch (s) {
    case _Sy1: return e.mL01Deg;
    case _Sy3: return e.mL03Deg;
    default: return e.mL02Deg;
  }
}

BilddatenT::BilddatenT(TWriteOutBase* output, const ImageT& Messbild, TObservingPlace observingPlace)
    : mOutput(output), Ephem(TClassEphem::CreateNew(_Jupiter, observingPlace)) {
  Bild = CopyOfImage(Messbild);
  if (Bild != nullptr) Bild->BildName = QStringLiteral("Neues Bild");
}

BilddatenT::~BilddatenT() = default;

double BilddatenT::AxisRatio() const {
  return Umrandung != nullptr && Umrandung->mA != 0 ? Umrandung->mB / Umrandung->mA : 1.0;
}

// Needs an outline and xp, yp already set. The disc position is stored even when the point yields
// no longitude and latitude; the longitudes, latitude and map position then become 0 and Region
// keeps the caller's value, which is otherwise replaced by the one for the latitude.
void BilddatenT::FillImagePosition(ObjektListElementT& o, double q) const {
  const EllipseT& e = *Umrandung;
  const TClassEphemeridenParameter& eph = EphemRecord();
  ImageToDisk(o.xp, o.yp, o.xk, o.yk, e);
  double l1 = 0, l2 = 0, l3 = 0, b = 0;
  if (ImageToLonLat(o.xp, o.yp, l1, l2, l3, b, eph.mL01Deg, eph.mL02Deg, eph.mL03Deg, q, kReversed, e)) {
    o.l1 = l1, o.l2 = l2, o.l3 = l3, o.b2 = b;
    const double rows = Bild_ZP ? Bild_ZP->Zeilen : 0, cols = Bild_ZP ? Bild_ZP->Spalten : 0;
    const double lon = o.System == _Sy1 ? l1 : (o.System == _Sy3 ? l3 : l2);
    o.yzp = LatitudeToMapRow(zp_ProjTyp, b, q, rows);
    o.xzp = LongitudeToMapColumn(zp_ProjTyp, lon, zp_la, zp_le, cols, b);
    o.Region = GetRegionFromLatitude(b);
  } else {
    o.l1 = o.l2 = o.l3 = o.b2 = o.xzp = o.yzp = 0;
  }
  const int m = o.SubTyp - 1;  // moons are counted from 1
  // SubTyp 1 to 4 selects array entry 0 to 3; with another value vd keeps the figure set by the
  // caller.
  if (m < 0 || m > 3) return;
  if (o.Objekt == _SHAD && eph.mYsgl[m] < 999 && eph.mYsgr[m] < 999) {
    o.vd = std::hypot(o.xk - (eph.mXsgl[m] + eph.mXsgr[m]) / 2, o.yk - (eph.mYsgl[m] + eph.mYsgr[m]) / 2);
  } else if (o.Objekt == _MOON) {
    o.vd = std::hypot(o.xk - eph.mXmon[m], o.yk - eph.mYmon[m]);
  }
}

void BilddatenT::FillMapPosition(ObjektListElementT& o, const AppendParamsT& p, double q) const {
  const TClassEphemeridenParameter& eph = EphemRecord();
  const double rows = Bild_ZP ? Bild_ZP->Zeilen : 0, cols = Bild_ZP ? Bild_ZP->Spalten : 0;
  o.b2 = MapRowToLatitude(zp_ProjTyp, o.yzp, q, rows);
  const double lon = MapColumnToLongitude(zp_ProjTyp, o.xzp, zp_la, zp_le, cols, o.b2);
  if (o.System == _SystemUnbekannt) o.System = LatitudeNotExcluded(o.b2) ? _Sy2 : _Sy1;
  if (o.Region == _RegionUnbekannt) o.Region = GetRegionFromLatitude(o.b2);
  const double cmz = CentralMeridianOf(eph, zp_System);
  o.l1 = Mod360(eph.mL01Deg - (cmz - lon));
  o.l2 = Mod360(eph.mL02Deg - (cmz - lon));
  o.l3 = Mod360(eph.mL03Deg - (cmz - lon));
  double z = 0;
  LonLatToDiskVector(lon, cmz, o.b2, q, o.xk, o.yk, z, kReversed, Umrandung->mDejRad);
  DiskToImage(o.xk, o.yk, o.xp, o.yp, *Umrandung);
  // Without an expected place lapprox keeps its default of 1e10 and vd stays at minus maxRH;
  // otherwise vd becomes the distance in degrees from that place.
  if (p.lapprox < 10000) {
    const double own = o.System == _Sy1 ? o.l1 : (o.System == _Sy3 ? o.l3 : o.l2);
    const double dl = Mod180(p.lapprox - own), db = p.bapprox - o.b2;
    o.vd = std::sqrt(dl * dl + db * db);
  }
}

void BilddatenT::AppendObjectsFromImage(const ImageT* Quelle, const AppendParamsT& p) {
  if (Quelle == nullptr || Quelle->Regionenparameter == nullptr || Umrandung == nullptr) return;
  const double q = AxisRatio();
  for (int32_t i = 0; i < Quelle->RegionenAnz; ++i) {
    const auto& r = (*Quelle->Regionenparameter)[size_t(i)];
    if (r == nullptr || r->f <= 0 || !(r->hs > 0)) continue;  // cleared regions are absent
    ObjektListElementT o;
    o.FilterParam = p.FilterParam, o.sw1 = p.sw1, o.sw2 = p.sw2, o.FilterArt = p.FilterArt;
    o.WichtungsTyp = p.WichtungsTyp, o.FAChannel = r->FAChannel, o.rx = p.xRadius, o.ry = p.yRadius;
    o.Objektklasse = p.Okl, o.Helligk = p.Helligk, o.MessP = p.MessP, o.Objekt = p.Objekt;
    o.Region = p.Region, o.System = p.System;
    o.Sichtb = p.Sichtb;
    if (o.Sichtb == _SichtbarkeitUnbekannt) {
      // With minFA 100, a maxRH up to 150 gives _3, up to 250 gives _2 and above that _1.
      o.Sichtb = 1.5 * p.minFA >= r->maxRH ? _3 : (2.5 * p.minFA >= r->maxRH ? _2 : _1);
    }
    o.vd = -r->maxRH;
    o.SubTyp = p.SubTyp;
    if (p.Okl == _Objektklasse) {
      // Starting at -1 gives the first feature of a class number 0. Features appended earlier in
      // this loop are already in the list, so the numbers run on from region to region.
      int32_t highest = -1;
      for (const auto& other : ObjektList)
        if (other.Objekt == o.Objekt && other.Helligk == o.Helligk && other.MessP == o.MessP)
          highest = std::max(highest, other.SubTyp);
      o.SubTyp = highest + 1;
    }
    if (p.ProjT == _KeineProjektion) {
      o.xp = r->xs, o.yp = r->ys;
      FillImagePosition(o, q);
    } else {
      o.xzp = r->xs, o.yzp = r->ys;
      FillMapPosition(o, p, q);
    }
    ObjektList.push_front(o);
  }
}

QString BilddatenT::ObjektNameStr(HelligkeitsT Helligk, MesspunktT MessP, SichtbarkeitsT Sichtb, ObjektT Objekt,
                                  int32_t SubTyp, BandRegionT Region) {
  static const char kBright[] = {'W', 'D', '?'};
  static const char kPoint[] = {'P', 'C', 'F', '?'};
  static const char kVisible[] = {'1', '2', '3', ' '};
  QString s;
  s += QChar(kBright[Helligk <= _HelligkeitUnbekannt ? Helligk : _HelligkeitUnbekannt]);
  s += QChar(kPoint[MessP <= _MesspunktUnbekannt ? MessP : _MesspunktUnbekannt]);
  s += QChar(kVisible[Sichtb <= _SichtbarkeitUnbekannt ? Sichtb : _SichtbarkeitUnbekannt]);
  s += ObjectCodeToPaddedText(Objekt, SubTyp);
  s += QLatin1Char(' ');
  s += RegionToText(Region);
  return s;
}

void BilddatenT::LoescheAeussereObjekte(double dw) {
  const double q = AxisRatio();
  const double s = std::sin(dw * kDeg);
  const double limb = -std::sin((dw - 15) * kDeg);
  for (auto it = ObjektList.begin(); it != ObjektList.end();) {
    const bool special = it->Objekt == _SHAD || it->Objekt == _MOON;
    // Dividing yk by q stretches the flattened disc to a circle. With dw = 60 the limit s * s is
    // 0.75 and limb is -0.707, so a photograph's projection at xk = -0.75, yk = 0 goes although
    // its 0.5625 is within the limit.
    const bool outside = it->xk * it->xk + it->yk * it->yk / (q * q) > s * s;
    const bool limbProjection = !Zeichnung && it->Objekt == _PROJ && it->xk <= limb;
    it = (!special && (outside || limbProjection)) ? ObjektList.erase(it) : std::next(it);
  }
}
