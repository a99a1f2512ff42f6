/*
 * Converts the fields of a timing to text and back, and carries "the records differ" marks through
 * the edit of a selection. MergeTimingRecord folds one timing after another into a template and
 * marks what differs; the text functions show such marks as asterisks, and ApplyTimingEdit leaves
 * a record's own value wherever the template still holds one. SetCentralMeridians is the common
 * source of longitudes, both for the text derived from an object code and for the timings an
 * update stores. A new field therefore needs a mark that merging sets, the text shows and applying
 * skips.
 */
#include "views/cmt_editor_rules.h"

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "numerics/angles.h"

#include <cmath>

namespace {

// Mask fields pad with blanks, so both sides of a comparison go through here: the blank " . " and
// a typed "." then count as the same text.
QString WithoutBlanks(const QString& text) {
  QString s = text;
  s.remove(QLatin1Char(' '));
  return s;
}

// Reads the field as stored, without corrections, so that a negative mark can be recognised. Any
// system other than 1 or 2 gives the third longitude, so callers check the range first.
float RawLongitude(const TObjectPositionCentralMeridianTimingRecord& d, int system) {
  return system == 1 ? d.mLongSy1_ : system == 2 ? d.mLongSy2_ : d.mLongSy3_;
}

// The width of 5 pads on the left: 7.25 degrees or less still fills the three places before the
// separator that the longitude mask has.
QString OneDecimal(double value, QChar decimalSeparator) {
  QString text = QString::asprintf("%5.1f", value);
  if (decimalSeparator != QLatin1Char('.')) text.replace(QLatin1Char('.'), decimalSeparator);
  return text;
}

// Indexed by the enum value itself, so the order must follow the values from _SR to _IR.
constexpr const char* kOrientationTexts[] = {"SR", "SV", "NR", "NV", "IR"};

// Two timings differ from 3 s and from 0.05 degree on; the slack absorbs the
// rounding of dates near 2.4 million days and of angles stored as floats.
constexpr double kJdSlack = 1e-9;
// Taken off the tolerance before comparing: with 0.05 degree the test becomes 0.04999, so a
// difference that rounding leaves just under 0.05 still counts.
constexpr double kAngleSlack = 1e-5;

}  // namespace

// The backslash makes the separator a literal of the mask. Other functions here take the separator
// back from position 1 of mUtErrorWildcard, so that text must keep its form of one character,
// separator, one character.
TCmtNumberMasks CmtNumberMasks(QChar sep) {
  const QString s(sep);
  TCmtNumberMasks m;
  m.mLongitude = QStringLiteral("!ccc\\") + s + QStringLiteral("c;1; ");
  m.mUtError = QStringLiteral("!c\\") + s + QStringLiteral("c;1; ");
  m.mLongitudeWildcard = QStringLiteral("***") + s + QStringLiteral("*");
  m.mUtErrorWildcard = QStringLiteral("*") + s + QStringLiteral("*");
  m.mUtErrorBlank = QStringLiteral(" ") + s + QStringLiteral(" ");
  return m;
}

// The mark is looked for in the raw field, before corrections are applied. Masks that were never
// filled fall back to a decimal point.
QString CmtLongitudeText(const TClassObjectPositionCentralMeridianTiming& record, const TCmtNumberMasks& masks) {
  const int system = record.GetSystem();
  if (system < 1 || system > 3 || RawLongitude(record.mData, system) < 0.0f) return masks.mLongitudeWildcard;
  const QChar sep = masks.mUtErrorWildcard.size() > 1 ? masks.mUtErrorWildcard.at(1) : QLatin1Char('.');
  return OneDecimal(record.GetLongitudeInSystem(system, true), sep);
}

// Goes through a temporary timing, so the text gets the same corrections as the longitude of a
// stored one.
QString CentralMeridianText(TPlanet body, double jd, int system, QChar decimalSeparator) {
  if (system < 1 || system > 3) return QString();
  TClassObjectPositionCentralMeridianTiming r(body);
  r.SetJulianDate(jd);
  r.mData.mSystem = uint8_t(system);
  if (!SetCentralMeridians(r)) return QString();
  return OneDecimal(r.GetLongitudeInSystem(system, true), decimalSeparator);
}

// The sign and zero tests use the stored error in degrees; only a positive error is converted to
// minutes, at the rate of the record's system.
QString UtErrorText(const TClassObjectPositionCentralMeridianTiming& record, const TCmtNumberMasks& masks) {
  const double error = record.mData.mErrLong;
  if (error < 0) return masks.mUtErrorWildcard;
  if (error == 0) return masks.mUtErrorBlank;
  QString text = QString::asprintf("%3.1f", record.GetErrorMinuteUT());
  const QChar sep = masks.mUtErrorWildcard.at(1);
  if (sep != QLatin1Char('.')) text.replace(QLatin1Char('.'), sep);
  return text;
}

// With a comma as separator "*,*" gives nullopt, " , " gives 0, "1,5" gives 1.5, and "-2" or "x"
// gives -1.
std::optional<double> UtErrorMinutesFromText(const QString& text, const TCmtNumberMasks& masks) {
  const QString t = WithoutBlanks(text);
  // Without the isEmpty test an empty field would match the empty wildcard of unfilled masks and
  // mean "keep" instead of 0.
  if (!t.isEmpty() && t == WithoutBlanks(masks.mUtErrorWildcard)) return std::nullopt;
  if (t.isEmpty() || t == WithoutBlanks(masks.mUtErrorBlank)) return 0.0;
  QString number = t;
  number.replace(masks.mUtErrorWildcard.at(1), QLatin1Char('.'));
  bool ok = false;
  const double minutes = number.toDouble(&ok);
  return ok && std::isfinite(minutes) && minutes >= 0 ? minutes : -1.0;
}

// The conversion depends on the record's system, so the system has to be set before this is
// called.
double LongErrorFromMinutes(const TClassObjectPositionCentralMeridianTiming& record, double minutes) {
  return minutes < 0 ? kCmtUnreadableLongError : record.GetErrorLong(minutes);
}

QString MagnificationText(int magnification) {
  if (magnification < 0) return QStringLiteral("*");
  return magnification == 0 ? QString() : QString::number(magnification);
}

int MagnificationFromText(const QString& text) {
  const QString t = text.trimmed();
  if (t == QLatin1String("*")) return -1;
  bool ok = false;
  const int value = t.toInt(&ok);
  return ok ? value : 0;
}

// The range test also guards the array index; whatever lies outside it shows as two blanks.
QString OrientationFieldText(int orientation) {
  if (orientation == _DIF) return QStringLiteral("*");
  if (orientation >= _SR && orientation <= _IR) return QLatin1String(kOrientationTexts[orientation]);
  return QStringLiteral("  ");
}

// Only the wildcard is compared trimmed. The orientation texts must match exactly, and everything
// else, blanks included, becomes _NAV.
TBildOrientierung OrientationFromText(const QString& text) {
  if (text.trimmed() == QLatin1String("*")) return _DIF;
  for (int o = _SR; o <= _IR; ++o)
    if (text == QLatin1String(kOrientationTexts[o])) return TBildOrientierung(o);
  return _NAV;
}

bool SetCentralMeridians(TClassObjectPositionCentralMeridianTiming& record) {
  // The record tests compare a timing with these same light-time corrected
  // meridians, so a timing stored here passes them.
  TClassEphem ephem(record.GetPlanet(), record.GetJulianDate(), 0.0, 0.0, record.GetObservingPlace(), true);
  const TClassEphemeridenParameter& e = *ephem.mParameter;
  // Tested before the first write, which is what leaves a record untouched on failure.
  if (!e.mPlanetenEphemeridenGueltig) return false;
  record.SetLongitudeInSystem(1, e.mL1Deg, true);
  record.SetLongitudeInSystem(2, e.mL2Deg, true);
  record.SetLongitudeInSystem(3, e.mL3Deg, true);
  record.mData.mPhase = float(e.mPwDeg);
  return true;
}

// Each step needs the one before it: code, region, system, longitude. A code without a region
// stops the chain with system 0 and no longitude; a failed ephemeris still leaves region and
// system filled.
TCmtCodeChain DeriveFromObjectCode(TPlanet body, const QString& storedCode, double jd, QChar decimalSeparator) {
  TCmtCodeChain chain;
  TClassObjectPositionCentralMeridianTiming r(body);
  r.mData.mObjectCode.SetText(storedCode.left(kObjectCodeCapacity));
  chain.mHasRegion = r.GetRegionFromObjectCode(chain.mRegion);
  if (!chain.mHasRegion) return chain;
  chain.mSystem = r.GetSystemFromRegion(chain.mRegion);
  chain.mLongitudeText = CentralMeridianText(body, jd, chain.mSystem, decimalSeparator);
  return chain;
}

void MergeTimingRecord(TClassObjectPositionCentralMeridianTiming& merged,
                       const TClassObjectPositionCentralMeridianTiming& next) {
  auto& m = merged.mData;
  const auto& n = next.mData;
  if (std::fabs(m.mJulianDate - n.mJulianDate) >= kMergeJulianDateTolerance - kJdSlack)
    m.mJulianDate = kJulianDateDiffers;
  m.mObjectCode.SetText(MergeObjectCodes(merged.GetObjectCode(), next.GetObjectCode()));
  if (merged.GetRegionCode() != next.GetRegionCode()) m.mRegionCode.SetText(QStringLiteral("**"));
  for (int k = 1; k <= 3; ++k) {
    // A marked longitude has to stay marked. Compared as an angle, the mark -1 against 359 differs
    // by -360, which wraps to 0 and would look equal.
    const bool marked = RawLongitude(m, k) < 0.0f;
    // Mod180 compares across the zero meridian: 359.98 and 0.01 are 0.03 degree apart, not 359.97.
    if (marked || std::fabs(Mod180(merged.GetLongitudeInSystem(k, true) - next.GetLongitudeInSystem(k, true))) >=
                      kMergeAngleTolerance - kAngleSlack)
      merged.SetLongitudeInSystem(k, kCmtLongitudeDiffers, false);
  }
  if (std::fabs(m.mErrLong - n.mErrLong) >= kMergeAngleTolerance - kAngleSlack) m.mErrLong = float(kErrorDiffers);
  if (m.mSystem != n.mSystem) m.mSystem = kSystemDiffers;
  const QString star = QStringLiteral("*");
  // The stored bytes are compared, not the decoded texts.
  if (m.mObjectId_ANSI.Bytes() != n.mObjectId_ANSI.Bytes()) m.mObjectId_ANSI.SetText(star);
  if (m.mChannel_ANSI.Bytes() != n.mChannel_ANSI.Bytes()) m.mChannel_ANSI.SetText(star);
  if (m.mObjectDscr_ANSI.Bytes() != n.mObjectDscr_ANSI.Bytes()) m.mObjectDscr_ANSI.SetText(star);
  if (m.mInstrument.Bytes() != n.mInstrument.Bytes()) m.mInstrument.SetText(star);
  if (m.mEnlargement != n.mEnlargement) m.mEnlargement = -1;
  if (m.mOrientation != n.mOrientation) m.mOrientation = _DIF;
}

// The order of steps matters: the date comes before the central meridians computed from it, and
// the system before the UT error converted by it.
void ApplyTimingEdit(const TCmtSelectionEdit& edit, TClassObjectPositionCentralMeridianTiming& record,
                     bool forValidation) {
  const TClassObjectPositionCentralMeridianTiming& t = *edit.mTemplate;
  const auto& e = t.mData;
  auto& d = record.mData;
  if (!edit.mDateIsWildcard) d.mJulianDate = e.mJulianDate;
  d.mObjectCode.SetText(ApplyObjectCode(t.GetObjectCode(), record.GetObjectCode()));
  if (t.GetRegionCode() != QLatin1String("**")) d.mRegionCode.SetText(t.GetRegionCode());
  // Both conditions are needed, so that the mark for differing systems never ends up in a record
  // as its system.
  if (!edit.mSystemIsWildcard && e.mSystem != kSystemDiffers) d.mSystem = e.mSystem;
  if (!forValidation) {
    SetCentralMeridians(record);
  } else if (!edit.mDateIsWildcard) {
    // Copying spares an ephemeris computation for each record during the check. If the date is a
    // wildcard, the record's own longitudes and phase stay.
    d.mLongSy1_ = e.mLongSy1_;
    d.mLongSy2_ = e.mLongSy2_;
    d.mLongSy3_ = e.mLongSy3_;
    d.mPhase = e.mPhase;
  }
  // Minutes of time become degrees at the rate of each timing's own system.
  if (edit.mUtErrorMinutes) d.mErrLong = float(LongErrorFromMinutes(record, *edit.mUtErrorMinutes));
  ApplyUnlessWildcard(e.mObjectId_ANSI, d.mObjectId_ANSI);
  ApplyUnlessWildcard(e.mChannel_ANSI, d.mChannel_ANSI);
  ApplyUnlessWildcard(e.mObjectDscr_ANSI, d.mObjectDscr_ANSI);
  ApplyUnlessWildcard(e.mInstrument, d.mInstrument);
  // Zero is a real entry and clears the magnification; a negative value is the mark and keeps the
  // record's own.
  if (e.mEnlargement >= 0) d.mEnlargement = e.mEnlargement;
  if (e.mOrientation != _DIF) d.mOrientation = e.mOrientation;
}

// Built once from a copy of the shared order, with the three tests for instrument, magnification
// and orientation named last.
const std::vector<TObjectErrorCode>& CmtEditorErrorOrder() {
  static const std::vector<TObjectErrorCode> order = [] {
    std::vector<TObjectErrorCode> o = EditorErrorOrder();
    o.insert(o.end(), {_ecInstrumentError, _ecMagnificationError, _ecImageOrientationError});
    return o;
  }();
  return order;
}
