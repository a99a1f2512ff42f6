// Thinning of the feature list: fragments inside larger features, one feature
// per identity, and moons and shadows before anything they cover.

#include <cmath>
#include <numbers>
#include <vector>

#include "imgproc/image_analysis_state.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"

namespace {

using Feature = ObjektListElementT;

bool Elliptic(const Feature& o) {
  const FKernT t = o.FilterParam.FilterTyp;
  return t == _SPTNF || t == _OVALF || t == _RINGF;
}
bool IsBar(const Feature& o) { return o.FilterParam.FilterTyp == _BARF || o.FilterParam.FilterTyp == _BARNF; }
bool IsProjection(const Feature& o) { return o.FilterParam.FilterTyp == _PROJF; }
bool MoonOrShadow(const Feature& o) { return o.Objekt == _MOON || o.Objekt == _SHAD; }

// p1 and p2 are half-axes, or half-sides for a bar: 3 and 2 give 18.85 for an ellipse and 24 for a
// bar. Projections get 0, so they never count as the larger feature in the fragment rule.
double Area(const Feature& o) {
  if (Elliptic(o)) return std::numbers::pi * o.FilterParam.p1 * o.FilterParam.p2;
  return IsBar(o) ? 4 * o.FilterParam.p1 * o.FilterParam.p2 : 0;
}

// Radius of an elliptic feature towards phi (degrees).
double Radius(const Feature& o, double phiDeg) {
  const double p1 = o.FilterParam.p1, p2 = o.FilterParam.p2;
  const double A = std::max(p1, p2), B = std::min(p1, p2);
  // Guards the division by A just below for a feature without extent.
  if (A <= 0) return 0;
  // The polar equation measures its angle from the long axis, so the direction is turned by 90
  // degrees when p2 is the longer one. With p1 = 2, p2 = 4 and phi = 90, psi is 0 and the radius
  // comes out as 4.
  const double e = std::sqrt(A * A - B * B) / A, psi = (p1 >= p2 ? phiDeg : phiDeg - 90) * kDeg;
  return B / std::sqrt(1 - e * e * std::cos(psi) * std::cos(psi));
}

void RadiiAndDistance(const Feature& a, const Feature& b, double& ra, double& rb, double& d) {
  const double phi = ArcTan2Pos(b.yzp - a.yzp, b.xzp - a.xzp) / kDeg;
  // Seen from b, the line to a runs the opposite way, hence phi - 180.
  ra = Radius(a, phi), rb = Radius(b, phi - 180), d = std::hypot(b.xzp - a.xzp, b.yzp - a.yzp);
}

// The limit is the rx of the first argument alone, so swapping a and b can change the answer.
bool DegreesClose(const Feature& a, const Feature& b) { return std::hypot(Mod180(a.l2 - b.l2), a.b2 - b.b2) <= a.rx; }

bool InBox(const Feature& box, const Feature& o) {
  return std::fabs(o.xzp - box.xzp) <= box.FilterParam.p1 && std::fabs(o.yzp - box.yzp) <= box.FilterParam.p2;
}

// Ellipses are compared by their radii along the line joining the centres, and touching counts as
// overlap. Other pairs without a projection compare their bounding boxes; with a projection only
// the distance in degrees is used.
bool Overlap(const Feature& a, const Feature& b) {
  if (Elliptic(a) && Elliptic(b)) {
    double ra, rb, d;
    RadiiAndDistance(a, b, ra, rb, d);
    return d - ra - rb <= 0;
  }
  if (!IsProjection(a) && !IsProjection(b)) {
    return std::fabs(a.xzp - b.xzp) <= a.FilterParam.p1 + b.FilterParam.p1 &&
           std::fabs(a.yzp - b.yzp) <= a.FilterParam.p2 + b.FilterParam.p2;
  }
  return DegreesClose(a, b);
}

// Stricter than Overlap: one centre must lie within the larger radius or inside the other's box.
// Circles of radius 3 and 2 at distance 4 overlap but are not near.
bool Near(const Feature& a, const Feature& b) {
  if (Elliptic(a) && Elliptic(b)) {
    double ra, rb, d;
    RadiiAndDistance(a, b, ra, rb, d);
    return d <= std::max(ra, rb);
  }
  if (IsProjection(a) || IsProjection(b)) return DegreesClose(a, b);
  return InBox(a, b) || InBox(b, a);
}

// Tests only the centre of o, so a fragment may stick out beyond q. A projection contains nothing.
bool Contains(const Feature& q, const Feature& o) {
  const double dx = o.xzp - q.xzp, dy = o.yzp - q.yzp;
  if (Elliptic(q)) {
    if (q.FilterParam.p1 <= 0 || q.FilterParam.p2 <= 0) return false;
    return std::pow(dx / q.FilterParam.p1, 2) + std::pow(dy / q.FilterParam.p2, 2) <= 1;
  }
  return IsBar(q) && std::fabs(dx) <= q.FilterParam.p1 && std::fabs(dy) <= q.FilterParam.p2;
}

// Not symmetric: q is the larger feature and o the possible fragment. A bar may hold spots, but a
// spot holds no bar, and the brightness must agree.
bool Compatible(const Feature& q, const Feature& o) {
  const ObjektT a = q.Objekt, b = o.Objekt;
  const bool pair = (a == _BAR && (b == _BAR || b == _SPOT)) || (a == _SPOT && b == _SPOT) ||
                    (a == _OVAL && (b == _SPOT || b == _OVAL));
  return pair && q.Helligk == o.Helligk;
}

bool Same(const Feature& o, const Feature& k) {
  // For an object class the region is not compared, because its members are told apart by position
  // through Near below.
  if (o.Helligk == k.Helligk && o.MessP == k.MessP && o.Objekt == k.Objekt &&
      (o.Objektklasse == _Objektklasse || o.Region == k.Region)) {
    if (k.Objektklasse == _Einzelobjekt && o.SubTyp == k.SubTyp) return true;
    if ((k.Objekt == _BAR || k.Objektklasse == _Objektklasse) && Near(o, k)) return true;
  }
  // _RS counts as one feature whatever its brightness, region or subtype, as long as the measuring
  // point agrees.
  if (o.MessP == k.MessP && o.Objekt == _RS && k.Objekt == _RS) return true;
  return o.MessP == k.MessP && o.Objekt == k.Objekt && o.SubTyp == k.SubTyp && MoonOrShadow(k);
}

// Unlike Same, this joins different object codes: a plain spot or oval near a more specific
// feature is taken for that feature seen twice. Brightness has to fit, except for _RS.
bool Absorbed(const Feature& o, const Feature& k) {
  if (o.MessP != k.MessP || !Near(o, k)) return false;
  switch (k.Objekt) {
    case _SHAD: return o.Objekt == _SPOT && o.Helligk == _D;
    case _MOON: return o.Objekt == _SPOT && o.Helligk == k.Helligk;
    case _WOS_FA:
    case _WOS_BC:
    case _WOS_DE: return (o.Objekt == _SPOT || o.Objekt == _OVAL) && o.Helligk == _W;
    case _RS: return o.Objekt == _SPOT || o.Objekt == _OVAL;
    default: return false;
  }
}

// One pass of the fragment rule; true when it deleted something.
bool RemoveFragments(ObjektListT& list) {
  for (auto q = list.begin(); q != list.end(); ++q) {
    std::vector<ObjektListT::iterator> inside;
    for (auto o = list.begin(); o != list.end(); ++o) {
      if (o == q || !Compatible(*q, *o) || MoonOrShadow(*q) || MoonOrShadow(*o)) continue;
      // The strict area comparison keeps two equal features from each being the other's fragment.
      if (Area(*o) < Area(*q) && Contains(*q, *o)) inside.push_back(o);
    }
    if (inside.empty()) continue;
    for (auto a : inside) {
      bool overlapsAnother = false;
      for (auto b : inside) overlapsAnother = overlapsAnother || (a != b && Overlap(*a, *b));
      // One fragment standing apart from the others is enough to drop the large feature, and a
      // single fragment always does. Only when every fragment overlaps another are they all
      // removed instead.
      if (!overlapsAnother) {
        list.erase(q);  // the fragments are the features; the large one is their sum
        // The erase has invalidated q, so the pass ends here and the caller starts a new one.
        return true;
      }
    }
    // The stored iterators require a list whose erase leaves the other iterators valid, as
    // std::list does.
    for (auto a : inside) list.erase(a);
    return true;
  }
  return false;
}

void OnePerIdentity(ObjektListT& list) {
  // Copies, not references, because the features they come from may be erased while the keys are
  // still in use.
  std::vector<Feature> keys;
  for (const Feature& o : list) {
    bool known = false;
    // Only single objects share a key; every object class entry becomes a key of its own.
    for (const Feature& k : keys)
      known = known || (o.Objektklasse == _Einzelobjekt && k.Objektklasse == _Einzelobjekt && k.Helligk == o.Helligk &&
                        k.MessP == o.MessP && k.Objekt == o.Objekt && k.Region == o.Region && k.SubTyp == o.SubTyp);
    if (!known) keys.push_back(o);
  }
  for (const Feature& k : keys) {
    auto best = list.end();
    // The smallest vd wins, and on a tie the earlier entry stays.
    for (auto o = list.begin(); o != list.end(); ++o)
      if (Same(*o, k) && (best == list.end() || o->vd < best->vd)) best = o;
    // best is list.end() if earlier keys have already removed every match; the comparison with o
    // then holds for all entries.
    for (auto o = list.begin(); o != list.end();)
      o = (o != best && (Same(*o, k) || Absorbed(*o, k))) ? list.erase(o) : std::next(o);
  }
}

}  // namespace

void BilddatenT::VerifiziereObjekte() {
  // Each successful pass deletes at least one feature, so the loop ends. Repeating matters because
  // a deletion can change which features still contain others.
  while (RemoveFragments(ObjektList)) {
  }
  OnePerIdentity(ObjektList);
  // Moons and shadows first: whatever overlaps one of them goes.
  const auto covered = [this](const Feature& o) {
    if (MoonOrShadow(o)) return false;
    for (const Feature& m : ObjektList)
      if (MoonOrShadow(m) && Overlap(o, m)) return true;
    return false;
  };
  // Moons and shadows are never erased here, so the outcome does not depend on the order in which
  // the others are removed.
  for (auto o = ObjektList.begin(); o != ObjektList.end();) o = covered(*o) ? ObjektList.erase(o) : std::next(o);
}

QString BilddatenT::ObjektStr(const ObjektListElementT& o) const {
  const auto num = [](double v, int width, int decimals) {
    return QString::number(v, 'f', decimals).rightJustified(width);
  };
  QString s = ObjektNameStr(o.Helligk, o.MessP, o.Sichtb, o.Objekt, o.SubTyp, o.Region);
  s += ' ' + num(o.xk, 7, 3) + ' ' + num(o.yk, 7, 3) + ' ';
  // Any system other than 1 or 3 falls back to l2; for _SystemUnbekannt the number is replaced by
  // blanks below.
  const double lon = o.System == _Sy1 ? o.l1 : (o.System == _Sy3 ? o.l3 : o.l2);
  const char systemDigit = o.System == _Sy1 ? '1' : (o.System == _Sy2 ? '2' : (o.System == _Sy3 ? '3' : ' '));
  s += (o.System == _SystemUnbekannt ? QStringLiteral("     ") : num(lon, 5, 1)) + QChar(0xF8) + " (" + systemDigit +
       ") ";
  s += (IsValidLatitude(o.b2) ? num(o.b2, 5, 1) : QStringLiteral("     ")) + QChar(0xF8);
  if (o.vd > -300 && o.vd < 400) {
    const bool moon = MoonOrShadow(o);
    // Moons and shadows show vd with three decimals, object classes show it negated and without
    // decimals, and single objects with one decimal.
    s += "  [" + (moon ? num(o.vd, 5, 3) : (o.Objektklasse == _Objektklasse ? num(-o.vd, 5, 0) : num(o.vd, 5, 1)));
    static const char* kMarks[] = {"_]  ", "?]  ", "r]  ", "g]  ", "b]  "};
    // The channel indexes the marks directly; values past the blue channel print as unknown.
    s += QString::fromLatin1(o.FAChannel <= _Blue_Channel ? kMarks[o.FAChannel] : "?]  ");
  } else {
    s += QString(11, ' ');
  }
  static const char* kKinds[] = {"SPTN", "OVAL", "RING", "PROJ", " BAR", "BARN"};
  s += QString::fromLatin1(o.FilterParam.FilterTyp <= _BARNF ? kKinds[o.FilterParam.FilterTyp] : "   ?");
  if (!IsProjection(o)) {
    // rx and ry are half sizes, so they are doubled: rx = 2.5 prints as 5.0. Moons and shadows
    // give one diameter in pixels, the rest width and height in degrees.
    s += " [" + num(2 * o.rx, 4, 1) +
         (MoonOrShadow(o) ? QStringLiteral(" Pixel]")
                          : QChar(0xF8) + QStringLiteral(" x ") + num(2 * o.ry, 4, 1) + QChar(0xF8) + ']');
  } else if (o.FilterParam.p2 > 0) {
    s += " [w=" + num(o.FilterParam.p1, 2, 0) + QChar(0xF8) + '/' + num(o.FilterParam.p4, 2, 0) + QChar(0xF8) + '|' +
         num(o.FilterParam.p2, 3, 1) + ']';
  } else {
    s += QStringLiteral(" [ Mittel ]");
  }
  return s;
}
