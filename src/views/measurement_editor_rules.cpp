/*
 * Translates between the texts of the editor fields and the values of a measurement record, and
 * applies these values to one record or to a whole selection. Markers outside the normal range,
 * such as -1, 255, 362 or -10000, carry "differs" or "no value" through the same fields as real
 * values. MergeSelectionRecord sets the "differs" markers, the text functions show them as
 * wildcards and read them back, and ApplySelectionEdit skips them so that each record keeps its
 * own value there. FirstEditorError picks the one message to show from the error bits of a record
 * test.
 */
#include "views/measurement_editor_rules.h"

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "base/system_helpers.h"
#include "imaging/pixel_types.h"
#include "numerics/angles.h"
#include "records/config_image_measurement.h"

#include <cmath>

namespace {

// Removes blanks anywhere in the text, not just at its ends, since masked fields can hold them
// between characters.
QString WithoutBlanks(const QString& text) {
  QString s = text;
  s.remove(QLatin1Char(' '));
  return s;
}

// A number in the field's form: blanks dropped, the user's separator a point.
bool NumberFromText(const QString& text, QChar decimalSeparator, double& value) {
  QString s = WithoutBlanks(text);
  if (decimalSeparator != QLatin1Char('.')) s.replace(decimalSeparator, QLatin1Char('.'));
  if (s.startsWith(QLatin1Char('+'))) s.remove(0, 1);
  // An empty text or a lone separator is no number; value is left as it was.
  if (s.isEmpty() || s == QLatin1String(".")) return false;
  bool ok = false;
  value = s.toDouble(&ok);
  return ok && std::isfinite(value);
}

QChar SeparatorOf(const TMeasurementNumberMasks& masks) {
  // The error wildcard is "*", the separator, and one or two "*".
  return masks.mErrorWildcard.size() > 1 ? masks.mErrorWildcard.at(1) : QLatin1Char('.');
}

// Any system other than 1 or 2 reads the third field, so callers check the range first.
float RawLongitude(const TObjectPositionMeasurementRecord& d, int system) {
  return system == 1 ? d.mLongSy1_ : system == 2 ? d.mLongSy2_ : d.mLongSy3_;
}

// The result has exactly width characters: short text gets blanks on the right, long text is cut.
// Width 5 makes "ab" into "ab" and three blanks.
QString Padded(const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' '), true); }

}  // namespace

// The Sun and the Moon get two decimals, other bodies one, and the Moon's longitude has a fourth
// place before the separator. The separator is escaped in the masks but plain in the wildcards and
// blanks, which have as many places as their mask. With a point the Moon's longitude wildcard is
// "****.**". SeparatorOf relies on the separator being the second character of the error wildcard.
TMeasurementNumberMasks MeasurementNumberMasks(int body, QChar sep) {
  const QString s(sep);
  const QString lit = QStringLiteral("\\") + s;
  TMeasurementNumberMasks m;
  if (body == _Sun || body == _Moon) {
    m.mLongitude = (body == _Moon ? QStringLiteral("!cccc") : QStringLiteral("!ccc")) + lit + QStringLiteral("cc;1; ");
    m.mLatitude = QStringLiteral("!ccc") + lit + QStringLiteral("cc;1; ");
    m.mError = QStringLiteral("!c") + lit + QStringLiteral("cc;1; ");
    m.mLongitudeWildcard = (body == _Moon ? QStringLiteral("****") : QStringLiteral("***")) + s + QStringLiteral("**");
    m.mLatitudeWildcard = QStringLiteral("***") + s + QStringLiteral("**");
    m.mLatitudeBlank = QStringLiteral("   ") + s + QStringLiteral("  ");
    m.mErrorWildcard = QStringLiteral("*") + s + QStringLiteral("**");
    m.mErrorBlank = QStringLiteral(" ") + s + QStringLiteral("  ");
  } else {
    m.mLongitude = QStringLiteral("!ccc") + lit + QStringLiteral("c;1; ");
    m.mLatitude = QStringLiteral("!ccc") + lit + QStringLiteral("c;1; ");
    m.mError = QStringLiteral("!c") + lit + QStringLiteral("c;1; ");
    m.mLongitudeWildcard = QStringLiteral("***") + s + QStringLiteral("*");
    m.mLatitudeWildcard = QStringLiteral("***") + s + QStringLiteral("*");
    m.mLatitudeBlank = QStringLiteral("   ") + s + QStringLiteral(" ");
    m.mErrorWildcard = QStringLiteral("*") + s + QStringLiteral("*");
    m.mErrorBlank = QStringLiteral(" ") + s + QStringLiteral(" ");
  }
  return m;
}

// The number of stars must match: "**.*" is not the wildcard "***.*". An empty text is never a
// wildcard.
bool IsWildcardText(const QString& text, const QString& wildcard) {
  const QString t = WithoutBlanks(text);
  return !t.isEmpty() && t == WithoutBlanks(wildcard);
}

// Short codes are padded before the split, so the separator always stands at index 3: "abcdefghi"
// becomes "abc defghi".
QString ObjectCodeFieldText(const QString& storedCode) {
  // The mask's separator position is a literal blank: the code goes in around it.
  const QString code = storedCode.leftJustified(kObjectCodeCapacity, QLatin1Char(' '), true);
  return code.left(3) + QLatin1Char(' ') + code.mid(3);
}

// Drops the character at index 3 whatever it is, so the text must be in the field's form. A text
// of three characters or fewer has no separator to lose.
QString StoredObjectCode(const QString& fieldText) {
  QString code = fieldText;
  if (code.size() > 3) code.remove(3, 1);
  return code.left(kObjectCodeCapacity);
}

int SystemFromText(const QString& text) {
  const QString t = text.trimmed();
  if (t == QLatin1String("*")) return kSystemDiffers;
  bool ok = false;
  const int system = t.toInt(&ok);
  // Numbers from 0 to 254 are taken. A typed 255 would be mistaken for the "differs" marker, so it
  // reads as unreadable, which is 0, the same value as a typed 0.
  return ok && system >= 0 && system < kSystemDiffers ? system : kSystemUnreadable;
}

QString SystemText(int system) { return system == kSystemDiffers ? QStringLiteral("*") : QString::number(system); }

// The wildcard and the blank are tested before the conversion, as neither is a number. A blank
// field means an error of 0, while negative or unreadable text gives kErrorUnreadable, so that a
// typed minus sign cannot produce the "differs" marker.
double ErrorFromText(const QString& text, const TMeasurementNumberMasks& masks) {
  if (IsWildcardText(text, masks.mErrorWildcard)) return kErrorDiffers;
  if (WithoutBlanks(text) == WithoutBlanks(masks.mErrorBlank) || WithoutBlanks(text).isEmpty()) return 0.0;
  double v = 0;
  return NumberFromText(text, SeparatorOf(masks), v) && v >= 0 ? v : kErrorUnreadable;
}

QString ErrorText(double error, int body, const TMeasurementNumberMasks& masks) {
  if (error < 0) return masks.mErrorWildcard;
  // Zero is shown as a blank field, which ErrorFromText reads back as 0.
  if (error == 0) return masks.mErrorBlank;
  return PointToDecimalSeparator(FormatPositionError(error, body, false, false).trimmed());
}

double LatitudeFromText(const QString& text, const TMeasurementNumberMasks& masks) {
  if (IsWildcardText(text, masks.mLatitudeWildcard)) return kLatitudeDiffers;
  if (WithoutBlanks(text) == WithoutBlanks(masks.mLatitudeBlank) || WithoutBlanks(text).isEmpty()) return kNoLatitude;
  double v = 0;
  // The range is not checked here: a typed 95 comes back as 95 and is left to the record test.
  return NumberFromText(text, SeparatorOf(masks), v) ? v : kLatitudeUnreadable;
}

QString LatitudeText(double latitude, int body, const TMeasurementNumberMasks& masks) {
  // Rounding lets a marker be recognised despite a small deviation: -9999.9 still counts as
  // -10000. The text itself is made from the unrounded latitude.
  const double r = std::nearbyint(latitude);
  if (r == kNoLatitude) return masks.mLatitudeBlank;
  if (r == kLatitudeDiffers) return masks.mLatitudeWildcard;
  return PointToDecimalSeparator(Padded(FormatLatitude(latitude, body, false), masks.mLatitudeBlank.size()));
}

QString LongitudeText(const TClassObjectPositionMeasurement& record, const TMeasurementNumberMasks& masks) {
  const int system = record.GetSystem();
  // Without a system from 1 to 3 there is no longitude to choose. The limit of 361 is tested on
  // the stored field and catches the marker 362.
  if (system < 1 || system > 3 || RawLongitude(record.mData, system) >= 361.0f) return masks.mLongitudeWildcard;
  const QString text = FormatLongitude(record.GetLongitudeInSystem(system, true), record.GetPlanet(), false, true);
  return PointToDecimalSeparator(Padded(text, masks.mLongitudeWildcard.size()));
}

bool LongitudeFromText(const QString& text, int body, QChar decimalSeparator, double& value) {
  if (!NumberFromText(text, decimalSeparator, value)) return false;
  // Both ends are included, so 0 and 360 both pass. A number out of range has already been written
  // to value when false is returned.
  return body == _Moon ? value >= -180.0 && value <= 180.0 : value >= 0.0 && value <= 360.0;
}

double PhaseToleranceOf(int body) { return body == _Moon ? MoonPhaseTolerance : PhaseTolerance; }

// The list is built once and lives until the program ends, so the returned reference stays valid.
// FirstEditorError stops at the first match, so moving an entry changes which message wins when
// several bits are set.
const std::vector<TObjectErrorCode>& EditorErrorOrder() {
  static const std::vector<TObjectErrorCode> order = {
      _ecFileError,         _ecObjectCodeError, _ecObjectRegionError, _ecRegionCodeError,
      _ecRegionSystemError, _ecRegionLatitude,  _ecJDError,           _ecJDDateTimeInconsistentError,
      _ecLongitude1Error,   _ecLongitude2Error, _ecLongitude3Error,   _ecObjectNotVisible,
      _ecLongErrorError,    _ecPhaseError,      _ecLatitudeError,     _ecLatErrorError,
      _ecSystemError};
  return order;
}

// Looks at the ASCII bit first, then at the codes in the given order, then at the remaining bits
// from 0 upwards. With no bit set the message keeps its default, _ObjectcodeError_NoError.
TEditorStatusMessage FirstEditorError(const TObjectErrorCodes& errors, int body,
                                      const std::vector<TObjectErrorCode>& order) {
  TEditorStatusMessage m;
  if (errors.Contains(_ecASCIIError)) {
    m.mId = _ObjectcodeError_ASCII;
    return m;
  }
  for (TObjectErrorCode code : order) {
    if (!errors.Contains(code)) continue;
    m.mId = ObjectErrorCodeTextID(code);
    if (code >= _ecLongitude1Error && code <= _ecLongitude3Error) {
      m.mId = body == _Sun    ? _ObjectcodeError_Longitude_Sun
              : body == _Moon ? _ObjectcodeError_Longitude_Moon
                              : _ObjectcodeError_Longitude;
      // This relies on the three longitude codes following each other: _ecLongitude2Error lies 1
      // above the first, which gives system 2.
      m.mSystem = code - _ecLongitude1Error + 1;
    }
    if (code == _ecPhaseError) m.mTolerance = PhaseToleranceOf(body);
    return m;
  }
  // A bit the editor does not name itself still keeps saving off: say which.
  for (int bit = 0; bit < kObjectErrorCodeCount; ++bit) {
    if (errors.Contains(TObjectErrorCode(bit))) {
      m.mId = ObjectErrorCodeTextID(TObjectErrorCode(bit));
      break;
    }
  }
  return m;
}

TStringID ChannelCodeNameId(const QString& code) {
  static const std::pair<const char*, TStringID> kNames[] = {
      {"colo", _ChannelNameColour},   {"inte", _ChannelNameIntegral},   {"red", _ChannelNameRed},
      {"gree", _ChannelNameGreen},    {"blue", _ChannelNameBlue},       {"889", _ChannelName889},
      {"ired", _ChannelNameInfrared}, {"uv", _ChannelNameUltraviolet},  {"phot", _ChannelNamePhotograph},
      {"draw", _ChannelNameDrawing},  {"mmea", _ChannelNameMicrometer}, {"mest", _ChannelNameEstimate},
      {"grey", _ChannelNameGrey}};
  // Codes are compared in lower case without outer blanks, so " GREE " finds the entry "gree".
  const QString key = code.trimmed().toLower();
  for (const auto& [c, id] : kNames) {
    if (key == QLatin1String(c)) return id;
  }
  return _LastElement;
}

QString ChannelCodeOfImage(int imageChannel) {
  switch (imageChannel) {
    case _Rotkanal: return QStringLiteral("red");
    case _Gruenkanal: return QStringLiteral("gree");
    case _Blaukanal: return QStringLiteral("blue");
    case _Graubild: return QStringLiteral("grey");
    // Any other channel value counts as a colour image.
    default: return QStringLiteral("colo");
  }
}

std::unique_ptr<TClassObjectPositionMeasurement> CreateRecordFromImageMeasurement(
    TPlanet body, const TClassConfigImageMeasurement& settings, double longSy1Deg, double longSy2Deg, double longSy3Deg,
    double latDeg, double phaseDeg) {
  auto r = std::make_unique<TClassObjectPositionMeasurement>(body, settings.mData3.mObservingPlace);
  auto& d = r->mData;
  r->SetJulianDate(settings.mData.mJD);
  QString code = settings.mObjectCode_WIDE;
  // The settings hold the code in the field's form, so the separator at index 3 is removed before
  // storing.
  if (code.size() > 3) code.remove(3, 1);
  d.mObjectCode.SetText(code.left(kObjectCodeCapacity));
  QString region = settings.mRegionCode_WIDE.left(kRegionCodeCapacity);
  QString fromLatitude;
  // The region of the settings is only the fallback for a latitude that yields none. The object
  // code's region replaces the latitude's only when both begin with the same character: with "ab"
  // from the latitude, "ac" from the code is taken, but "bc" is not. The tests for empty texts
  // must come before at(0).
  if (r->GetRegionFromLatitude(latDeg, fromLatitude)) {
    region = fromLatitude;
    QString fromCode;
    if (r->GetRegionFromObjectCode(fromCode) && !fromCode.isEmpty() && !fromLatitude.isEmpty() &&
        fromCode.at(0) == fromLatitude.at(0)) {
      region = fromCode;
    }
  }
  d.mRegionCode.SetText(region);
  r->SetLongitudeInSystem(1, longSy1Deg, true);
  r->SetLongitudeInSystem(2, longSy2Deg, true);
  r->SetLongitudeInSystem(3, longSy3Deg, true);
  d.mErrLong = 0;
  // Derived from the region just chosen, so it has to follow that choice.
  d.mSystem = uint8_t(r->GetSystemFromRegion(region));
  d.mLat = float(latDeg);
  d.mErrLat = 0;
  d.mPhase = float(phaseDeg);
  d.mObjectId_ANSI.SetText(settings.mObjectID_WIDE.left(kObjectIdCapacity));
  d.mChannel_ANSI.SetText(settings.mColorChannelStr_WIDE.left(kChannelCapacity));
  d.mObjectDscr_ANSI.SetText(settings.mObjectDscrStr_WIDE.left(kObjectDscrCapacity));
  d.mMeasurerCode_ANSI.SetText(settings.mAuswerter_WIDE.left(kMeasurerCodeCapacity));
  d.mNote_WIDE.SetText(settings.mBildInfo_WIDE);
  // 0 stands for no image reference; LinkImageReference enters the real number when the record is
  // saved.
  d.mImageRefID = 0;
  return r;
}

bool SetLongitudesFromEntered(TClassObjectPositionMeasurement& record, bool valueValid, double valueDeg, int system,
                              const TObserverSite& site) {
  // Cleared first, so that every early return below leaves "no value" in all three systems instead
  // of old longitudes.
  for (int k = 1; k <= 3; ++k) record.SetLongitudeInSystem(k, kNoLongitudeValue, false);
  if (!valueValid) return false;
  TClassEphem ephem(record.GetPlanet(), record.GetJulianDate(), site.mLongitudeDeg, site.mLatitudeDeg,
                    record.GetObservingPlace(), false);
  const TClassEphemeridenParameter& e = *ephem.mParameter;
  if (!e.mPlanetenEphemeridenGueltig) return false;
  const double meridian[3] = {e.mL01Deg, e.mL02Deg, e.mL03Deg};
  // The distance of the entered longitude from its system's central meridian is the same in all
  // systems. With central meridians 10, 80 and 200, an entry of 100 in system 2 gives an offset of
  // 20 and the longitudes 30, 100 and 220. Mod360 wraps sums past the full circle, so 350 + 20
  // becomes 10.
  const double offset = system >= 1 && system <= 3 ? valueDeg - meridian[system - 1] : 0.0;
  for (int k = 1; k <= 3; ++k) record.SetLongitudeInSystem(k, Mod360(meridian[k - 1] + offset), true);
  record.mData.mPhase = float(e.mPwDeg);
  return true;
}

// "abcdefghi" and "abxdefghj" give "ab" followed by seven stars. A star stays a star in later
// merges, as it either equals the other character or differs from it and is set again.
QString MergeObjectCodes(const QString& merged, const QString& next) {
  QString code = Padded(merged, kObjectCodeCapacity);
  const QString other = Padded(next, kObjectCodeCapacity);
  for (int i = 0; i < 3; ++i) {
    if (code.at(i) != other.at(i)) code[i] = QLatin1Char('*');
  }
  if (code.mid(3) != other.mid(3)) code = code.left(3) + QStringLiteral("******");
  return code;
}

// The counterpart of MergeObjectCodes: "x" followed by eight stars turns "abcdefghi" into
// "xbcdefghi". The rest is taken as a whole or not at all, so a rest with only some stars is
// stored with them.
QString ApplyObjectCode(const QString& edited, const QString& own) {
  const QString e = Padded(edited, kObjectCodeCapacity);
  QString code = Padded(own, kObjectCodeCapacity);
  for (int i = 0; i < 3; ++i) {
    if (e.at(i) != QLatin1Char('*')) code[i] = e.at(i);
  }
  if (e.mid(3) != QLatin1String("******")) code = code.left(3) + e.mid(3);
  return code;
}

// Called once for each further record, with merged carrying the result so far. Markers already set
// must survive the later calls, even if the next record happens to agree with the first one.
void MergeSelectionRecord(TClassObjectPositionMeasurement& merged, const TClassObjectPositionMeasurement& next) {
  auto& m = merged.mData;
  const auto& n = next.mData;
  // The tolerances are bounds "or more"; the small slack absorbs the rounding
  // of dates near 2.4 million days and of angles stored as floats.
  constexpr double kJdSlack = 1e-9;
  constexpr double kAngleSlack = 1e-5;
  // The marker -1 is far from any date near 2.4 million days, so once set it is set again by each
  // such comparison.
  if (std::fabs(m.mJulianDate - n.mJulianDate) >= kMergeJulianDateTolerance - kJdSlack)
    m.mJulianDate = kJulianDateDiffers;
  m.mObjectCode.SetText(MergeObjectCodes(merged.GetObjectCode(), next.GetObjectCode()));
  if (merged.GetRegionCode() != next.GetRegionCode()) m.mRegionCode.SetText(QStringLiteral("**"));
  for (int k = 1; k <= 3; ++k) {
    // The marker needs its own test, because as an angle 362 equals 2 and would seem to agree with
    // a record at 2 degrees. Mod180 takes the short way round the circle: 359.99 and 0.01 differ
    // by 0.02, which is no difference here.
    const bool marked = RawLongitude(m, k) >= 361.0f;
    if (marked || std::fabs(Mod180(merged.GetLongitudeInSystem(k, true) - next.GetLongitudeInSystem(k, true))) >=
                      kMergeAngleTolerance - kAngleSlack) {
      merged.SetLongitudeInSystem(k, kNoLongitudeValue, false);
    }
  }
  if (std::fabs(m.mErrLong - n.mErrLong) >= kMergeAngleTolerance - kAngleSlack) m.mErrLong = float(kErrorDiffers);
  if (std::fabs(m.mLat - n.mLat) >= kMergeAngleTolerance - kAngleSlack) m.mLat = float(kLatitudeDiffers);
  if (std::fabs(m.mErrLat - n.mErrLat) >= kMergeAngleTolerance - kAngleSlack) m.mErrLat = float(kErrorDiffers);
  if (m.mSystem != n.mSystem) m.mSystem = kSystemDiffers;
  const QString star = QStringLiteral("*");
  if (m.mObjectId_ANSI.Bytes() != n.mObjectId_ANSI.Bytes()) m.mObjectId_ANSI.SetText(star);
  if (m.mChannel_ANSI.Bytes() != n.mChannel_ANSI.Bytes()) m.mChannel_ANSI.SetText(star);
  if (m.mObjectDscr_ANSI.Bytes() != n.mObjectDscr_ANSI.Bytes()) m.mObjectDscr_ANSI.SetText(star);
  if (m.mMeasurerCode_ANSI.Bytes() != n.mMeasurerCode_ANSI.Bytes()) m.mMeasurerCode_ANSI.SetText(star);
  if (m.mNote_WIDE.Text() != n.mNote_WIDE.Text()) m.mNote_WIDE.SetText(star);
}

namespace {

// The object code is applied character by character, but the region code only as a whole: "**"
// keeps the record's own.
void ApplyCodes(const TClassObjectPositionMeasurement& edited, TClassObjectPositionMeasurement& record) {
  record.mData.mObjectCode.SetText(ApplyObjectCode(edited.GetObjectCode(), record.GetObjectCode()));
  if (edited.GetRegionCode() != QLatin1String("**")) record.mData.mRegionCode.SetText(edited.GetRegionCode());
}

}  // namespace

void ApplySelectionEdit(const TSelectionEdit& edit, TClassObjectPositionMeasurement& record, bool forValidation,
                        const TObserverSite& site) {
  const TClassObjectPositionMeasurement& edited = *edit.mEdited;
  const auto& e = edited.mData;
  auto& d = record.mData;
  // The date must be in place before the longitudes, which are computed for the record's time.
  if (!edit.mDateIsWildcard) d.mJulianDate = e.mJulianDate;
  ApplyCodes(edited, record);
  if (e.mSystem != kSystemDiffers) d.mSystem = e.mSystem;
  // A new date alone is reason enough to recompute, since the central meridians move with time.
  // With none of these changed the stored longitudes and phase stay as they are.
  const bool anyChange = edit.mLongitudeChanged || edit.mSystemChanged || edit.mJulianDateChanged;
  if (!edit.mLongitudeIsWildcard && anyChange) {
    TObjectErrorCodes jdErrors;
    // During validation a record with a bad date skips the ephemeris. The update computes without
    // this test.
    if (!forValidation || record.Test_JD(jdErrors)) {
      SetLongitudesFromEntered(record, edit.mLongitudeValid, edit.mLongitudeDeg, e.mSystem, site);
    }
  }
  // The negative "differs" marker is skipped, while 0 is a real value and is written.
  // kErrorUnreadable, 11, also passes through to the record.
  if (e.mErrLong >= 0) d.mErrLong = e.mErrLong;
  if (edit.mLatitudeChanged) {
    // The "differs" marker -10000 fails both tests, so the record keeps its latitude.
    // kLatitudeUnreadable, 91, passes both.
    const bool take = forValidation ? e.mLat > -1000.0f && e.mLat < 1000.0f : e.mLat >= -90.0f;
    if (take) d.mLat = e.mLat;
  }
  if (e.mErrLat >= 0) d.mErrLat = e.mErrLat;
  ApplyUnlessWildcard(e.mObjectId_ANSI, d.mObjectId_ANSI);
  ApplyUnlessWildcard(e.mChannel_ANSI, d.mChannel_ANSI);
  ApplyUnlessWildcard(e.mObjectDscr_ANSI, d.mObjectDscr_ANSI);
  ApplyUnlessWildcard(e.mMeasurerCode_ANSI, d.mMeasurerCode_ANSI);
  if (e.mNote_WIDE.Text().trimmed() != QLatin1String("*")) d.mNote_WIDE = e.mNote_WIDE;
}
