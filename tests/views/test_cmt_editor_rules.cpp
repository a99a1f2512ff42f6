// The timing editor's rules without its window: the object code -> region ->
// system -> central-meridian chain, the field texts and their markers, and
// the template and edit of several selected timings.
#include "views/cmt_editor_rules.h"

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "cmt_fixtures.h"

#include <gtest/gtest.h>

namespace {

using cmtfixtures::kJd;
using cmtfixtures::ValidJupiterTiming;

// The engine's light-time corrected central meridian of a system, as the
// record tests compare it.
double Meridian(TPlanet body, double jd, int system) {
  TClassEphem e(body, jd, 0.0, 0.0, _PlanetEarth, true);
  // The array starts at 0 and the systems at 1, so system must be 1, 2 or 3; nothing here checks
  // it.
  const double l[3] = {e.mParameter->mL1Deg, e.mParameter->mL2Deg, e.mParameter->mL3Deg};
  return l[system - 1];
}

TEST(CmtCodeChain, AJupiterFeatureCodeFillsRegionSystemAndLongitude) {
  // The descriptor and the feature together give the region: WF with RS gives E3, DF with RSH
  // gives E4. The last two codes give none, which shows as two blanks and system 0.
  struct Case {
    const char* code;  // as stored: 3 + 6 characters
    bool hasRegion;
    const char* region;
    int system;
  } cases[] = {
      {"WF RS    ", true, "E3", 2},  {"DF RSH   ", true, "E4", 2}, {"WF WOS-FA", true, "C3", 2},
      {"DF WOS-BC", true, "C4", 2},  {"WF STRD  ", true, "E1", 2}, {"DF STZB  ", true, "C1", 2},
      {"DF NTRB  ", true, "N2", 2},  {"WF NTZB  ", true, "R2", 2}, {"WF SPOT  ", false, "  ", 0},
      {"WF       ", false, "  ", 0},
  };
  for (const Case& c : cases) {
    const TCmtCodeChain chain = DeriveFromObjectCode(_Jupiter, QLatin1String(c.code), kJd, QLatin1Char('.'));
    SCOPED_TRACE(c.code);
    EXPECT_EQ(chain.mHasRegion, c.hasRegion);
    EXPECT_EQ(chain.mRegion, QLatin1String(c.region));
    EXPECT_EQ(chain.mSystem, c.system);
    // Leaves before the meridian is computed: system 0 would read in front of the array in
    // Meridian.
    if (!c.hasRegion) {
      EXPECT_TRUE(chain.mLongitudeText.isEmpty());
      continue;
    }
    EXPECT_EQ(chain.mLongitudeText, QString::asprintf("%5.1f", Meridian(_Jupiter, kJd, c.system)));
    // The text is padded to the field's five characters, so 41.0 becomes " 41.0" and 359.9 fills
    // it.
    EXPECT_EQ(chain.mLongitudeText.size(), 5);
  }
}

TEST(CmtCodeChain, OtherBodiesAndBadTimesFillNothing) {
  // The same codes give E3 and E1 on Jupiter in the table above, so here it is the body that stops
  // the chain.
  EXPECT_FALSE(DeriveFromObjectCode(_Saturn, QStringLiteral("WF RS    "), kJd, QLatin1Char('.')).mHasRegion);
  EXPECT_FALSE(DeriveFromObjectCode(_Mars, QStringLiteral("WF STRD  "), kJd, QLatin1Char('.')).mHasRegion);
  // A region but no usable time: region and system, no longitude.
  const TCmtCodeChain noTime = DeriveFromObjectCode(_Jupiter, QStringLiteral("WF RS    "), 0.0, QLatin1Char('.'));
  EXPECT_EQ(noTime.mRegion, QStringLiteral("E3"));
  EXPECT_EQ(noTime.mSystem, 2);
  EXPECT_TRUE(noTime.mLongitudeText.isEmpty());
}

TEST(CmtCodeChain, TheLongitudeUsesTheUsersSeparatorAndEachSystem) {
  for (int system = 1; system <= 3; ++system) {
    // asprintf writes a point whatever the user's locale, so the comma is put in afterwards, as
    // the editor has to show it.
    QString expected = QString::asprintf("%5.1f", Meridian(_Jupiter, kJd + 0.3, system));
    expected.replace(QLatin1Char('.'), QLatin1Char(','));
    EXPECT_EQ(CentralMeridianText(_Jupiter, kJd + 0.3, system, QLatin1Char(',')), expected) << system;
  }
  // 255 is not one of the three systems and must give an empty text instead of some system's
  // meridian.
  EXPECT_TRUE(CentralMeridianText(_Jupiter, kJd, 255, QLatin1Char('.')).isEmpty());
}

TEST(CmtFieldTexts, UtUncertaintyMinutesAndDegrees) {
  const TCmtNumberMasks masks = CmtNumberMasks(QLatin1Char('.'));
  TClassObjectPositionCentralMeridianTiming r = ValidJupiterTiming();
  struct Case {
    const char* text;
    std::optional<double> minutes;
  } cases[] = {{"*.*", std::nullopt}, {" . ", 0.0},  {"", 0.0},     {"2.5", 2.5},
               {"0.0", 0.0},          {"x.y", -1.0}, {"-1.0", -1.0}};
  // Wildcards give no value at all, which means "keep what each timing has", while an empty field
  // is a real 0. Unreadable text becomes -1, the same as a typed -1.0, so a caller can treat any
  // negative number as a fault.
  for (const Case& c : cases) EXPECT_EQ(UtErrorMinutesFromText(QLatin1String(c.text), masks), c.minutes) << c.text;
  // System II turns 0.6 degree a minute (about 870 degrees a day).
  EXPECT_NEAR(LongErrorFromMinutes(r, 2.5), 2.5 * r.GetErrorLong(1.0), 1e-12);
  // About 870.27 degrees a day over 1440 minutes is 0.604 a minute, inside the tolerance. An
  // uncertainty of 2.5 minutes is therefore stored as about 1.5 degrees.
  EXPECT_NEAR(r.GetErrorLong(1.0), 0.605, 0.002);
  EXPECT_EQ(LongErrorFromMinutes(r, -1.0), kCmtUnreadableLongError);
  // The way back: the stored degrees divided by the system's rate must show the 2.5 minutes again.
  // A stored 0 shows as the empty mask and -1 as wildcards.
  r.mData.mErrLong = float(r.GetErrorLong(2.5));
  EXPECT_EQ(UtErrorText(r, masks), QStringLiteral("2.5"));
  r.mData.mErrLong = 0;
  EXPECT_EQ(UtErrorText(r, masks), QStringLiteral(" . "));
  r.mData.mErrLong = -1;
  EXPECT_EQ(UtErrorText(r, masks), QStringLiteral("*.*"));
}

TEST(CmtFieldTexts, MagnificationOrientationCodeAndLongitude) {
  EXPECT_EQ(MagnificationText(-1), QStringLiteral("*"));
  EXPECT_EQ(MagnificationText(0), QString());
  EXPECT_EQ(MagnificationText(250), QStringLiteral("250"));
  // Blanks around the wildcard do not matter. Text that is no number gives 0, the same value that
  // is shown as an empty field.
  EXPECT_EQ(MagnificationFromText(QStringLiteral(" * ")), -1);
  EXPECT_EQ(MagnificationFromText(QStringLiteral("abc")), 0);
  EXPECT_EQ(MagnificationFromText(QStringLiteral("250")), 250);
  const std::pair<const char*, TBildOrientierung> orientations[] = {{"SR", _SR}, {"SV", _SV}, {"NR", _NR}, {"NV", _NV},
                                                                    {"IR", _IR}, {"*", _DIF}, {"  ", _NAV}};
  // Each pair is checked in both directions, so reading a field and writing it back keeps the
  // value. XX is tested apart because it does not come back: it reads as _NAV, which is written as
  // two blanks.
  for (const auto& [text, value] : orientations) {
    EXPECT_EQ(OrientationFromText(QLatin1String(text)), value) << text;
    EXPECT_EQ(OrientationFieldText(value), QLatin1String(text)) << text;
  }
  EXPECT_EQ(OrientationFromText(QStringLiteral("XX")), _NAV);
  const TCmtNumberMasks masks = CmtNumberMasks(QLatin1Char('.'));
  TClassObjectPositionCentralMeridianTiming r = ValidJupiterTiming();
  EXPECT_EQ(CmtLongitudeText(r, masks), QString::asprintf("%5.1f", r.GetLongitudeInSystem(2, true)));
  r.mData.mSystem = kSystemDiffers;
  EXPECT_EQ(CmtLongitudeText(r, masks), QStringLiteral("***.*"));
  // The system becomes valid again first, so that the wildcards below come from the longitude's
  // own marker.
  r.mData.mSystem = 2;
  r.SetLongitudeInSystem(2, kCmtLongitudeDiffers, false);
  EXPECT_EQ(CmtLongitudeText(r, masks), QStringLiteral("***.*"));
}

TEST(CmtSelection, TheTemplateMarksEveryFieldThatDiffers) {
  TClassObjectPositionCentralMeridianTiming a = ValidJupiterTiming(kJd);
  // Two seconds do not count as a different time, so the merged record keeps the first date and
  // not a marker.
  TClassObjectPositionCentralMeridianTiming same = ValidJupiterTiming(kJd + 2.0 / 86400.0);  // 2 s later
  TClassObjectPositionCentralMeridianTiming merged = a;
  MergeTimingRecord(merged, same);
  EXPECT_EQ(merged.GetJulianDate(), kJd);
  EXPECT_EQ(merged.GetObjectCode(), a.GetObjectCode());
  EXPECT_EQ(merged.GetObjectID(), QStringLiteral("id"));

  TClassObjectPositionCentralMeridianTiming b = ValidJupiterTiming(kJd + 1.0);
  b.mData.mObjectCode.SetText(QStringLiteral("WC3SPOT  "));
  b.mData.mRegionCode.SetText(QStringLiteral("E1"));
  b.mData.mSystem = 1;
  b.mData.mErrLong = 0;
  b.mData.mInstrument.SetText(QStringLiteral("S100"));
  b.mData.mEnlargement = 100;
  b.mData.mOrientation = _NV;
  b.mData.mObjectId_ANSI.SetText(QStringLiteral("other"));
  merged = a;
  MergeTimingRecord(merged, b);
  // The first timing is merged in once more: its values equal the template's original ones, yet no
  // marker may turn back into a value.
  MergeTimingRecord(merged, a);  // a marker stays once set
  const auto& m = merged.mData;
  EXPECT_EQ(m.mJulianDate, kJulianDateDiffers);
  // The descriptor letters are compared one by one, so the common W stays. The feature is compared
  // as a whole: RS and SPOT both end in two blanks, but all six places become wildcards.
  EXPECT_EQ(merged.GetObjectCode(), QStringLiteral("W********"));
  EXPECT_EQ(merged.GetRegionCode(), QStringLiteral("**"));
  EXPECT_EQ(m.mSystem, kSystemDiffers);
  // With the systems 2 and 1 no longitude can stand for both timings, so the longitudes of both
  // systems get the marker.
  EXPECT_EQ(m.mLongSy1_, -1.0f);
  EXPECT_EQ(m.mLongSy2_, -1.0f);
  EXPECT_EQ(m.mErrLong, -1.0f);
  EXPECT_EQ(merged.mData.mInstrument.Text(), QStringLiteral("*"));
  EXPECT_EQ(m.mEnlargement, -1);
  EXPECT_EQ(m.mOrientation, _DIF);
  EXPECT_EQ(merged.GetObjectID(), QStringLiteral("*"));
  EXPECT_EQ(merged.GetColorChannel(), QStringLiteral("red"));
}

TEST(CmtSelection, AnEditChangesOnlyTheFieldsWithoutMarkers) {
  TClassObjectPositionCentralMeridianTiming a = ValidJupiterTiming(kJd);
  TClassObjectPositionCentralMeridianTiming b = ValidJupiterTiming(kJd + 1.0);
  b.mData.mObjectCode.SetText(QStringLiteral("DF RSH   "));
  b.mData.mRegionCode.SetText(QStringLiteral("E4"));
  b.mData.mObjectId_ANSI.SetText(QStringLiteral("b"));
  TClassObjectPositionCentralMeridianTiming t = a;
  MergeTimingRecord(t, b);
  // The user types a new last part of the code, an instrument and an ID.
  t.mData.mObjectCode.SetText(QStringLiteral("*F*SPOT  "));
  t.mData.mInstrument.SetText(QStringLiteral("S100"));
  t.mData.mObjectId_ANSI.SetText(QStringLiteral("new"));
  TCmtSelectionEdit edit;
  edit.mTemplate = &t;
  // A copy to compare with, since the call below changes b in place.
  const TClassObjectPositionCentralMeridianTiming before = b;
  ApplyTimingEdit(edit, b, false);
  EXPECT_EQ(b.GetObjectCode(), QStringLiteral("DF SPOT  "));
  // The region still has its marker in the template, so b keeps E4 although its code no longer
  // says RSH.
  EXPECT_EQ(b.GetRegionCode(), QStringLiteral("E4"));
  EXPECT_EQ(b.GetJulianDate(), kJd + 1.0);
  EXPECT_EQ(b.mData.mInstrument.Text(), QStringLiteral("S100"));
  EXPECT_EQ(b.GetObjectID(), QStringLiteral("new"));
  EXPECT_EQ(b.mData.mErrLong, before.mData.mErrLong);
  EXPECT_EQ(b.mData.mLongSy2_, before.mData.mLongSy2_);  // recomputed at its own, unchanged time
  EXPECT_EQ(b.mData.mPhase, before.mData.mPhase);
  // UT minutes become degrees at each timing's own rate; a wildcard keeps.
  edit.mUtErrorMinutes = 1.0;
  b.mData.mSystem = 1;
  ApplyTimingEdit(edit, b, false);
  EXPECT_NEAR(b.mData.mErrLong, b.GetErrorLong(1.0), 1e-6);
  EXPECT_NE(b.GetErrorLong(1.0), a.GetErrorLong(1.0));
}

}  // namespace
