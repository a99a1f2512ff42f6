/*
 * Checks the rules behind the measurement editor's fields: the number masks, the texts and values
 * that stand for a blank, a wildcard or an unreadable entry, and the records that come out of
 * them. Text becomes a number or a marker, an entered longitude goes through the ephemeris at the
 * record's time to the three systems, and a selection of records is merged into one for display
 * and later applied to a record again. The cases share no state; each builds the records it needs.
 */
#include "views/measurement_editor_rules.h"

#include "astro/ephemeris_engine.h"
#include "base/edit_mask.h"
#include "numerics/angles.h"
#include "records/config_image_measurement.h"
#include "views_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using viewsfixtures::kJd;
using viewsfixtures::ValidJupiterRecord;

// Wildcard and blank texts have to fit their mask place by place, so the table holds them side by
// side: a mask with three places, separator and one decimal takes five characters, as do its
// wildcard and its blank. Jupiter and Mars have one decimal, Sun and Moon two. The Moon's
// longitude has a fourth place before the separator, which a value such as -170.25 needs for its
// sign.
TEST(MeasurementEditorMasks, EachBodyHasItsNumberMasksAndMarkers) {
  struct Case {
    int body;
    const char *longitude, *latitude, *error, *longWildcard, *latBlank, *errWildcard;
  } cases[] = {
      {_Jupiter, "!ccc\\.c;1; ", "!ccc\\.c;1; ", "!c\\.c;1; ", "***.*", "   . ", "*.*"},
      {_Mars, "!ccc\\.c;1; ", "!ccc\\.c;1; ", "!c\\.c;1; ", "***.*", "   . ", "*.*"},
      {_Sun, "!ccc\\.cc;1; ", "!ccc\\.cc;1; ", "!c\\.cc;1; ", "***.**", "   .  ", "*.**"},
      {_Moon, "!cccc\\.cc;1; ", "!ccc\\.cc;1; ", "!c\\.cc;1; ", "****.**", "   .  ", "*.**"},
  };
  // The body number is streamed into each check so that a failure tells which row of the table it
  // came from.
  for (const Case& c : cases) {
    const TMeasurementNumberMasks m = MeasurementNumberMasks(c.body, QLatin1Char('.'));
    EXPECT_EQ(m.mLongitude, QLatin1String(c.longitude)) << c.body;
    EXPECT_EQ(m.mLatitude, QLatin1String(c.latitude)) << c.body;
    EXPECT_EQ(m.mError, QLatin1String(c.error)) << c.body;
    EXPECT_EQ(m.mLongitudeWildcard, QLatin1String(c.longWildcard)) << c.body;
    EXPECT_EQ(m.mLatitudeBlank, QLatin1String(c.latBlank)) << c.body;
    EXPECT_EQ(m.mErrorWildcard, QLatin1String(c.errWildcard)) << c.body;
  }
  // A comma as the user's separator is a literal of the mask too.
  EXPECT_EQ(MeasurementNumberMasks(_Jupiter, QLatin1Char(',')).mLongitude, QStringLiteral("!ccc\\,c;1; "));
  EXPECT_EQ(QLatin1String(kObjectCodeMask), QLatin1String(">ccc<_>cccccc<;1; "));
  // The translated mask has ten slots: three entries, one literal, six entries. The field's text
  // is therefore one character longer than the nine-character code in the record.
  const TEditMask code = TranslateEditMask(QLatin1String(kObjectCodeMask));
  EXPECT_EQ(code.mSlots, QStringLiteral("iiiliiiiii"));
}

TEST(MeasurementEditorMarkers, FieldTextsReadBackAsTheirMarkers) {
  const TMeasurementNumberMasks m = MeasurementNumberMasks(_Jupiter, QLatin1Char('.'));
  EXPECT_EQ(SystemFromText(QStringLiteral("*")), kSystemDiffers);
  EXPECT_EQ(SystemFromText(QStringLiteral("2")), 2);
  EXPECT_EQ(SystemFromText(QStringLiteral("x")), kSystemUnreadable);
  // An empty field is treated like a letter: both count as unreadable.
  EXPECT_EQ(SystemFromText(QString()), kSystemUnreadable);
  EXPECT_EQ(SystemText(255), QStringLiteral("*"));
  // The field has an extra place after the third character and pads the rest to six, so the five
  // characters given here grow to ten. Storing drops the fourth character again, which leaves
  // nine.
  EXPECT_EQ(ObjectCodeFieldText(QStringLiteral("WF RS")), QStringLiteral("WF  RS    "));
  EXPECT_EQ(StoredObjectCode(QStringLiteral("WF _RS    ")), QStringLiteral("WF RS    "));
  struct Case {
    const char* text;
    // An error reads as -1 for its wildcard, 0 for a blank and 11 for text that is negative or no
    // number. A latitude reads as -10000 for its wildcard, 10000 for a blank and 91 for no number,
    // while -12.5 is an ordinary value.
    double error, latitude;
  } cases[] = {
      {"*.*", -1.0, 91.0},  // error wildcard; for the latitude not a number
      {"***.*", 11.0, -10000.0}, {" . ", 0.0, 10000.0},  {"   . ", 0.0, 10000.0}, {"", 0.0, 10000.0},
      {"1.5", 1.5, 1.5},         {"-12.5", 11.0, -12.5}, {"a.b", 11.0, 91.0},
  };
  // Each text goes through both readers with the same masks, so the wildcard of one field is a
  // misfit in the other.
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorFromText(QLatin1String(c.text), m), c.error) << c.text;
    EXPECT_EQ(LatitudeFromText(QLatin1String(c.text), m), c.latitude) << c.text;
  }
  // The way back: the marker values have to show as the same wildcard and blank texts, or showing
  // a record and reading it again would change it.
  EXPECT_EQ(ErrorText(-1, _Jupiter, m), m.mErrorWildcard);
  EXPECT_EQ(ErrorText(0, _Jupiter, m), m.mErrorBlank);
  EXPECT_EQ(LatitudeText(10000, _Jupiter, m), m.mLatitudeBlank);
  EXPECT_EQ(LatitudeText(-10000, _Jupiter, m), m.mLatitudeWildcard);
  // The text may be padded to the width of the mask, hence the trimming.
  EXPECT_EQ(LatitudeText(-12.5, _Jupiter, m).trimmed(), QStringLiteral("-12.5"));
}

TEST(MeasurementEditorMarkers, LongitudesOutOfRangeGiveNoValueInAllSystems) {
  double v = 0;
  // Jupiter's longitudes are counted upwards from 0, so 365 and -10 are refused. The Moon's are
  // counted to both sides of zero: -170.25 passes and 181 does not.
  EXPECT_FALSE(LongitudeFromText(QStringLiteral("365.0"), _Jupiter, QLatin1Char('.'), v));
  EXPECT_TRUE(LongitudeFromText(QStringLiteral("359.9"), _Jupiter, QLatin1Char('.'), v));
  EXPECT_FALSE(LongitudeFromText(QStringLiteral("-10.0"), _Jupiter, QLatin1Char('.'), v));
  EXPECT_TRUE(LongitudeFromText(QStringLiteral("-170.25"), _Moon, QLatin1Char('.'), v));
  EXPECT_FALSE(LongitudeFromText(QStringLiteral("181.00"), _Moon, QLatin1Char('.'), v));
  EXPECT_TRUE(LongitudeFromText(QStringLiteral("12,5"), _Mars, QLatin1Char(','), v));
  EXPECT_DOUBLE_EQ(v, 12.5);

  TClassObjectPositionMeasurement r = ValidJupiterRecord();
  // The false says that the entry gave no value, so the 365 must not be stored as a longitude.
  // Values from 361 up stand for no longitude.
  EXPECT_FALSE(SetLongitudesFromEntered(r, false, 365.0, 2, TObserverSite()));
  for (int k = 1; k <= 3; ++k) EXPECT_GE(r.GetLongitudeInSystem(k, false), 361.0) << k;
  TObjectErrorCodes errors;
  EXPECT_FALSE(r.IsValid(errors));
  const TMeasurementNumberMasks m = MeasurementNumberMasks(_Jupiter, QLatin1Char('.'));
  EXPECT_EQ(LongitudeText(r, m), m.mLongitudeWildcard);
  // The longitudes still hold their marker here. A differing system must lead to the wildcard too,
  // as there is no one system whose longitude could be shown.
  r.mData.mSystem = kSystemDiffers;
  EXPECT_EQ(LongitudeText(r, m), m.mLongitudeWildcard);
}

TEST(MeasurementEditorLongitudes, OneEnteredLongitudeFillsAllSystemsAtTheRecordsTime) {
  TClassObjectPositionMeasurement r = ValidJupiterRecord();
  ASSERT_TRUE(SetLongitudesFromEntered(r, true, 100.0, 2, TObserverSite()));
  // The expected values come from an ephemeris at the record's date and at longitude and latitude
  // 0, which the default TObserverSite has to match.
  TClassEphem e(_Jupiter, kJd, 0.0, 0.0, _PlanetEarth, false);
  const auto& p = *e.mParameter;
  EXPECT_NEAR(r.GetLongitudeInSystem(2, true), 100.0, 1e-4);
  // A feature keeps its distance from the central meridian in each system. With central meridians
  // of 250 in system 1 and 40 in system 2, an entry of 100 lies 60 away and becomes 310 in system
  // 1. Mod180 brings a difference near 360 back to near 0.
  EXPECT_NEAR(Mod180(r.GetLongitudeInSystem(1, true) - (p.mL01Deg + 100.0 - p.mL02Deg)), 0.0, 1e-4);
  EXPECT_NEAR(Mod180(r.GetLongitudeInSystem(3, true) - (p.mL03Deg + 100.0 - p.mL02Deg)), 0.0, 1e-4);
  EXPECT_NEAR(r.mData.mPhase, p.mPwDeg, 1e-5);
  // A system outside 1..3: every system on its central meridian.
  ASSERT_TRUE(SetLongitudesFromEntered(r, true, 100.0, 255, TObserverSite()));
  EXPECT_NEAR(Mod180(r.GetLongitudeInSystem(1, true) - p.mL01Deg), 0.0, 1e-4);
}

// The editors once took every ephemeris at geographic longitude and latitude
// 0. For a body with one system the entered longitude is stored as it is
// (offset and central meridian cancel), so only the phase depends on the
// site: for the Moon by up to a degree, which the Moon's phase tolerance of
// 2.06 degrees absorbs; the record's site is used where one is known.
TEST(MeasurementEditorLongitudes, TheSiteChangesTheMoonsPhaseNotItsEnteredLongitude) {
  TClassObjectPositionMeasurement atZero(_Moon, _PlanetEarth);
  // The date is set before the copy, so both records have the same time and differ just in the
  // site used below.
  atZero.SetJulianDate(kJd);
  TClassObjectPositionMeasurement atSite = atZero;
  ASSERT_TRUE(SetLongitudesFromEntered(atZero, true, -20.0, 1, TObserverSite{0.0, 0.0}));
  ASSERT_TRUE(SetLongitudesFromEntered(atSite, true, -20.0, 1, TObserverSite{15.0, 50.0}));
  EXPECT_NEAR(Mod180(atZero.GetLongitudeInSystem(1, true) + 20.0), 0.0, 1e-4);
  EXPECT_NEAR(Mod180(atSite.GetLongitudeInSystem(1, true) + 20.0), 0.0, 1e-4);
  const double phaseShift = std::fabs(atZero.mData.mPhase - atSite.mData.mPhase);
  // The lower bound shows that the site reaches the ephemeris, the upper one that the shift stays
  // within the tolerance.
  EXPECT_GT(phaseShift, 0.01);
  EXPECT_LT(phaseShift, MoonPhaseTolerance);
  TClassEphem zero(_Moon, kJd, 0.0, 0.0, _PlanetEarth, false);
  TClassEphem site(_Moon, kJd, 15.0, 50.0, _PlanetEarth, false);
  // The central meridians of the two sites do differ, so the equal longitudes above come from the
  // cancelling and not from equal ephemerides.
  EXPECT_GT(std::fabs(Mod180(zero.mParameter->mL01Deg - site.mParameter->mL01Deg)), 0.05);
}

TEST(MeasurementEditorStatus, TheFirstBitInTheEditorsOrderIsNamed) {
  // The order is one of precedence and not of bit numbers: the file error, bit 19, comes first and
  // the Julian date error, bit 0, seventh.
  const std::vector<TObjectErrorCode> expected = {
      _ecFileError,         _ecObjectCodeError, _ecObjectRegionError, _ecRegionCodeError,
      _ecRegionSystemError, _ecRegionLatitude,  _ecJDError,           _ecJDDateTimeInconsistentError,
      _ecLongitude1Error,   _ecLongitude2Error, _ecLongitude3Error,   _ecObjectNotVisible,
      _ecLongErrorError,    _ecPhaseError,      _ecLatitudeError,     _ecLatErrorError,
      _ecSystemError};
  EXPECT_EQ(EditorErrorOrder(), expected);
  // As hexadecimal bits: 0x80000 0x4000 0x10000 0x8000 0x20000 0x40000 0x1 0x2 ...
  const uint64_t hex[] = {0x80000, 0x4000, 0x10000, 0x8000, 0x20000,  0x40000, 0x1,    0x2,   0x4,
                          0x8,     0x10,   0x200,   0x400,  0x800000, 0x800,   0x1000, 0x2000};
  // Each code is a bit number: 1 shifted by 19 gives 0x80000. Renumbering the codes would fail
  // here even if their order stayed.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(uint64_t(1) << expected[i], hex[i]) << i;

  TObjectErrorCodes e;
  e.Include(_ecSystemError);
  e.Include(_ecLongitude2Error);
  e.Include(_ecRegionCodeError);
  // The region code stands fourth in the order, ahead of longitude 2 and the system, though it was
  // included last. The object region, third, then takes its place.
  EXPECT_EQ(FirstEditorError(e, _Jupiter).mId, _ObjectcodeError_RegionCode);
  e.Include(_ecObjectRegionError);
  EXPECT_EQ(FirstEditorError(e, _Jupiter).mId, _ObjectcodeError_ObjectRegion);
  TObjectErrorCodes lon;
  lon.Include(_ecLongitude2Error);
  EXPECT_EQ(FirstEditorError(lon, _Jupiter).mId, _ObjectcodeError_Longitude);
  EXPECT_EQ(FirstEditorError(lon, _Jupiter).mSystem, 2);
  EXPECT_EQ(FirstEditorError(lon, _Sun).mId, _ObjectcodeError_Longitude_Sun);
  EXPECT_EQ(FirstEditorError(lon, _Moon).mId, _ObjectcodeError_Longitude_Moon);
  TObjectErrorCodes phase;
  phase.Include(_ecPhaseError);
  EXPECT_DOUBLE_EQ(FirstEditorError(phase, _Moon).mTolerance, 2.06);
  EXPECT_DOUBLE_EQ(FirstEditorError(phase, _Mars).mTolerance, 0.01);
  // The ASCII error has no place in the ordered list, yet it is named before the codes already set
  // in e.
  e.Include(_ecASCIIError);
  EXPECT_EQ(FirstEditorError(e, _Jupiter).mId, _ObjectcodeError_ASCII);
  EXPECT_EQ(FirstEditorError(TObjectErrorCodes(), _Jupiter).mId, _ObjectcodeError_NoError);
}

TEST(MeasurementEditorNewRecord, ImageMeasurementValuesAndSettingsMakeTheRecord) {
  TClassConfigImageMeasurement s(_Jupiter);
  s.mData.mJD = kJd + 0.123456789;
  s.mObjectCode_WIDE = QStringLiteral("RP _RS    ");
  s.mRegionCode_WIDE = QStringLiteral("E1");
  // This text and the next two are longer than the record's fields: 22, 7 and 4 characters are cut
  // to 16, 4 and 3.
  s.mObjectID_WIDE = QStringLiteral("ID-0123456789abcdefXYZ");
  s.mColorChannelStr_WIDE = QStringLiteral("reddish");
  s.mAuswerter_WIDE = QStringLiteral("ABCD");
  s.mBildInfo_WIDE = QStringLiteral("note");
  const auto r = CreateRecordFromImageMeasurement(_Jupiter, s, 10.25, 20.5, 30.75, -22.0, 11.0);
  EXPECT_DOUBLE_EQ(r->GetJulianDate(), s.mData.mJD);
  EXPECT_EQ(r->GetObjectCode(), QStringLiteral("RP RS    "));
  EXPECT_EQ(r->GetRegionCode(), QStringLiteral("E3"));  // the Red Spot's region agrees with the latitude's
  EXPECT_EQ(r->GetSystem(), 2);
  EXPECT_NEAR(r->GetLongitudeInSystem(2, true), 20.5, 1e-4);
  EXPECT_EQ(r->GetObjectID(), QStringLiteral("ID-0123456789abc"));
  EXPECT_EQ(r->GetColorChannel(), QStringLiteral("redd"));
  EXPECT_EQ(r->GetMeasurerCode(), QStringLiteral("ABC"));
  EXPECT_EQ(r->mData.mNote_WIDE.Text(), QStringLiteral("note"));
  EXPECT_FLOAT_EQ(r->mData.mLat, -22.0f);
  EXPECT_FLOAT_EQ(r->mData.mPhase, 11.0f);
  EXPECT_EQ(r->mData.mImageRefID, 0u);
  EXPECT_EQ(ChannelCodeOfImage(_Graubild), QStringLiteral("grey"));
  EXPECT_EQ(ChannelCodeOfImage(_Farbbild), QStringLiteral("colo"));
}

TEST(MeasurementEditorSelection, DifferingFieldsGetTheirMarkers) {
  TClassObjectPositionMeasurement a = ValidJupiterRecord(kJd);
  TClassObjectPositionMeasurement merged = a;
  TClassObjectPositionMeasurement b = ValidJupiterRecord(kJd + 2.0 / 86400.0);
  b.SetLongitudeInSystem(2, a.GetLongitudeInSystem(2, true) + 0.04, true);
  // The merged record has to keep a's date. If it moved to b's, c would be 1 s away instead of 3
  // and would pass as the same time.
  MergeSelectionRecord(merged, b);
  EXPECT_EQ(merged.GetJulianDate(), a.GetJulianDate());  // 2 s apart: the same time
  EXPECT_LT(merged.GetLongitudeInSystem(2, false), 361.0);
  TClassObjectPositionMeasurement c = ValidJupiterRecord(kJd + 3.0 / 86400.0);
  c.SetLongitudeInSystem(2, a.GetLongitudeInSystem(2, true) + 0.05, true);
  c.mData.mObjectCode.SetText(QStringLiteral("RPXBELT  "));
  c.mData.mSystem = 3;
  c.mData.mObjectId_ANSI.SetText(QStringLiteral("other"));
  MergeSelectionRecord(merged, c);
  EXPECT_EQ(merged.GetJulianDate(), kJulianDateDiffers);
  EXPECT_GE(merged.GetLongitudeInSystem(2, false), 361.0);
  // The first two characters agree and stay; the other seven of the nine become asterisks.
  EXPECT_EQ(merged.GetObjectCode(), QStringLiteral("RP*******"));
  EXPECT_EQ(merged.GetSystem(), kSystemDiffers);
  EXPECT_EQ(merged.GetObjectID(), QStringLiteral("*"));
  EXPECT_EQ(merged.GetMeasurerCode(), QStringLiteral("ABC"));
}

TEST(MeasurementEditorSelection, WildcardsKeepEachRecordsValue) {
  TClassObjectPositionMeasurement edited = ValidJupiterRecord();
  // An asterisk keeps the target's character at its place, so just the third one is replaced.
  edited.mData.mObjectCode.SetText(QStringLiteral("**X******"));
  edited.mData.mRegionCode.SetText(QStringLiteral("**"));
  edited.mData.mSystem = kSystemDiffers;
  edited.mData.mObjectId_ANSI.SetText(QStringLiteral("*"));
  edited.mData.mChannel_ANSI.SetText(QString());
  edited.mData.mErrLong = -1;
  edited.mData.mLat = float(kNoLatitude);
  TSelectionEdit e;
  // The edit holds a pointer: edited must outlive e, and its later change of system is seen by the
  // last call.
  e.mEdited = &edited;
  TClassObjectPositionMeasurement target = ValidJupiterRecord(kJd + 1);
  target.mData.mObjectCode.SetText(QStringLiteral("WN BELT  "));
  target.mData.mObjectId_ANSI.SetText(QStringLiteral("keep"));
  target.mData.mErrLong = 0.5f;
  target.mData.mLat = 12.0f;
  const double lon = target.GetLongitudeInSystem(2, true);
  ApplySelectionEdit(e, target, false, TObserverSite());
  EXPECT_EQ(target.GetObjectCode(), QStringLiteral("WNXBELT  "));
  EXPECT_EQ(target.GetRegionCode(), QStringLiteral("E1"));
  EXPECT_EQ(target.GetObjectID(), QStringLiteral("keep"));
  EXPECT_EQ(target.GetColorChannel(), QString());  // an empty field empties the text
  EXPECT_FLOAT_EQ(target.mData.mErrLong, 0.5f);
  EXPECT_DOUBLE_EQ(target.GetJulianDate(), kJd + 1);
  EXPECT_NEAR(target.GetLongitudeInSystem(2, true), lon, 1e-9);
  EXPECT_FLOAT_EQ(target.mData.mLat, 12.0f);  // latitude field unchanged
  // A blank latitude can mean untouched or emptied on purpose; this flag tells the two apart.
  e.mLatitudeChanged = true;                  // emptied: no latitude for every record
  ApplySelectionEdit(e, target, false, TObserverSite());
  EXPECT_FLOAT_EQ(target.mData.mLat, float(kNoLatitude));
  // A longitude entered and the date changed: that longitude at each record's time.
  e.mLongitudeIsWildcard = false;
  e.mLongitudeValid = true;
  e.mLongitudeDeg = 123.4;
  e.mJulianDateChanged = true;
  // The entered longitude needs a real system to belong to, so the marker set above is replaced by
  // 2.
  edited.mData.mSystem = 2;
  ApplySelectionEdit(e, target, false, TObserverSite());
  EXPECT_NEAR(target.GetLongitudeInSystem(2, true), 123.4, 1e-4);
}

}  // namespace
