/*
 * Checks how position records judge their own data and which modifications apply to them, mostly
 * through tables with one row per case. The plausibility tests return a bool and also add bits to
 * an error set that the caller owns. They never clear that set, so the table loops start each row
 * with an empty one. Missing latitudes are carried as marks far outside the valid range, and
 * several cases make sure that such a mark is neither rejected nor calculated with.
 */
#include "records/measurement_record.h"
#include "records/position_modification.h"
#include "records/record_region_tables.h"

#include <gtest/gtest.h>

namespace {

// The place is always Earth; a test that needs another one builds its record itself.
TClassObjectPositionMeasurement Record(TPlanet planet) { return TClassObjectPositionMeasurement(planet, _PlanetEarth); }

}  // namespace

TEST(RecordRegionTables, RegionFromLatitude) {
  // The rows lie close to region limits because the latitude is rounded to one decimal before the
  // lookup: on Jupiter -19.96 becomes -20.0 and gives F1, while -19.94 becomes -19.9 and gives E2.
  // The range check takes the unrounded value, as 90.01 fails although it would round to 90.0.
  // Mars accepts a valid latitude but has no region for it, so the answer is true with two blanks.
  struct Case {
    TPlanet planet;
    double lat;
    bool ok;
    const char* region;
  } cases[] = {
      {_Jupiter, -20.04, true, "F1"},  {_Jupiter, -19.96, true, "F1"}, {_Jupiter, -19.94, true, "E2"},
      {_Jupiter, -90, true, "A1"},     {_Jupiter, 90, true, "V3"},     {_Jupiter, 90.01, false, "  "},
      {_Jupiter, -90.01, false, "  "}, {_Jupiter, -53, true, "A1"},    {_Jupiter, -52.94, true, "A2"},
      {_Jupiter, 3.5, true, "K2"},     {_Jupiter, 3.54, true, "K2"},   {_Jupiter, 3.56, true, "L1"},
      {_Saturn, -59, true, "A1"},      {_Saturn, -58.9, true, "B1"},   {_Saturn, 0, true, "K2"},
      {_Saturn, 90, true, "V1"},       {_Saturn, 4.05, true, "K2"},  // halves to even
      {_Mars, 12.3, true, "  "},       {_Mars, 95, false, "  "},
  };
  for (const Case& c : cases) {
    const TClassObjectPositionMeasurement m = Record(c.planet);
    // The starting text is no region, so the rows expecting blanks prove that the method
    // overwrites its output even when it returns false.
    QString region = QStringLiteral("xx");
    EXPECT_EQ(m.GetRegionFromLatitude(c.lat, region), c.ok) << c.lat;
    EXPECT_EQ(region, QLatin1String(c.region)) << int(c.planet) << " " << c.lat;
  }
}

TEST(RecordRegionTables, LatitudeAndSystemOfRegions) {
  const auto jupiter = Record(_Jupiter), saturn = Record(_Saturn), mars = Record(_Mars), venus = Record(_Venus);
  double lat = 0;
  EXPECT_TRUE(jupiter.GetLatitudeFromRegion(QStringLiteral("K1"), lat));
  EXPECT_EQ(lat, 0.0);
  EXPECT_TRUE(jupiter.GetLatitudeFromRegion(QStringLiteral("C4"), lat));
  EXPECT_EQ(lat, -33.0);
  EXPECT_FALSE(jupiter.GetLatitudeFromRegion(QStringLiteral("Z9"), lat));
  // An unknown region sets the latitude to 100, outside the valid range, so the -33 of the call
  // before cannot be taken for an answer.
  EXPECT_EQ(lat, 100.0);
  EXPECT_TRUE(saturn.GetLatitudeFromRegion(QStringLiteral("V1"), lat));
  EXPECT_EQ(lat, 75.0);
  EXPECT_TRUE(mars.GetLatitudeFromRegion(QStringLiteral("A1"), lat));
  // Mars has no regions to look up: the call succeeds, and the value 100 alone says that there is
  // no latitude.
  EXPECT_EQ(lat, 100.0);

  // The system depends on the planet as well as on the region: J1 gives 2 on Venus but 1 on Mars.
  // An empty region on Jupiter falls back to system 2.
  struct Case {
    const TClassObjectPositionMeasurement* m;
    const char* region;
    int system;
  } cases[] = {{&jupiter, "P1", 1}, {&jupiter, "N2", 2}, {&jupiter, "", 2}, {&saturn, "L2", 1},
               {&saturn, "N1", 3},  {&venus, "J1", 2},   {&mars, "J1", 1}};
  for (const Case& c : cases) EXPECT_EQ(c.m->GetSystemFromRegion(QLatin1String(c.region)), c.system) << c.region;
  EXPECT_EQ(jupiter.GetSystemFromLatitude(0.0), 1);
  EXPECT_EQ(jupiter.GetSystemFromLatitude(20.0), 2);
  // A latitude out of range falls back to system 1, unlike the empty region above, which gives 2.
  EXPECT_EQ(jupiter.GetSystemFromLatitude(95.0), 1);

  // The relation is not symmetric, so the order of the arguments matters: F1 accepts E1, but E1
  // does not accept F1.
  EXPECT_TRUE(jupiter.IsAeuqivalentRegionCode(QStringLiteral("F1"), QStringLiteral("E1")));
  EXPECT_FALSE(jupiter.IsAeuqivalentRegionCode(QStringLiteral("E1"), QStringLiteral("F1")));
  EXPECT_TRUE(jupiter.IsAeuqivalentRegionCode(QStringLiteral("E2"), QStringLiteral("E3")));
}

TEST(RecordRegionTables, NamedObjectsGiveTheirRegion) {
  auto m = Record(_Jupiter);
  QString region;
  m.mData.mObjectCode.SetText(QStringLiteral("RP RS"));
  EXPECT_TRUE(m.GetRegionFromObjectCode(region));
  EXPECT_EQ(region, QStringLiteral("E3"));
  m.mData.mObjectCode.SetText(QStringLiteral("WP WOS-BC"));
  EXPECT_TRUE(m.GetRegionFromObjectCode(region));
  EXPECT_EQ(region, QStringLiteral("C4"));
  // A plain spot can lie in many regions, so its code gives none. The variable still holds C4 from
  // the call before and has to be reset to blanks.
  m.mData.mObjectCode.SetText(QStringLiteral("RP SPOT"));
  EXPECT_FALSE(m.GetRegionFromObjectCode(region));
  EXPECT_EQ(region, QStringLiteral("  "));
}

TEST(RecordPlausibility, ObjectRegionSystem) {
  // The rows show which checks depend on others. An invalid system 4 reports only itself and no
  // conflict with the region, and the unknown region Z1 brings no object conflict. A blank region
  // with system 1 gives two errors at once. A digit in the third place, as in RP4SPOT, spoils the
  // object code. Mars accepts any object and region text and checks just the system, where 1
  // passes and 2 does not.
  struct Case {
    TPlanet planet;
    const char* code;
    const char* region;
    int system;
    // This is the complete set expected, so an additional error fails a row just as a missing one
    // does.
    uint64_t bits;
  } cases[] = {
      {_Jupiter, "RP SPOT  ", "E1", 2, 0},
      {_Jupiter, "WP BELT  ", "E1", 2, 1u << _ecObjectCodeError},  // W refused for BELT
      {_Jupiter, "RN BELT  ", "E1", 2, 0},
      {_Jupiter, "RP RS    ", "E1", 2, 1u << _ecObjectRegionError},
      {_Jupiter, "RP SPOT  ", "E3", 2, 1u << _ecObjectRegionError},
      {_Jupiter, "RP RS    ", "E3", 2, 0},
      {_Jupiter, "RP SPOT  ", "K2", 2, 1u << _ecRegionSystemError},
      {_Jupiter, "RP SPOT  ", "G1", 1, 0},
      {_Jupiter, "RP SPOT  ", "K2", 3, 0},
      {_Jupiter, "RP SPOT  ", "Z1", 2, 1u << _ecRegionCodeError},
      {_Jupiter, "RP SPOT  ", "  ", 1, (1u << _ecRegionCodeError) | (1u << _ecRegionSystemError)},
      {_Jupiter, "RP SPOT  ", "E1", 4, 1u << _ecSystemError},
      {_Jupiter, "XP SPOT  ", "E1", 2, 1u << _ecObjectCodeError},
      {_Jupiter, "RP4SPOT  ", "E1", 2, 1u << _ecObjectCodeError},
      {_Saturn, "RP RS    ", "E1", 3, 1u << _ecObjectCodeError},  // Jupiter only
      {_Saturn, "RP SPOT  ", "J1", 2, 1u << _ecRegionSystemError},
      {_Mars, "XX whatever", "Q7", 1, 0},
      {_Mars, "RP SPOT  ", "  ", 2, 1u << _ecSystemError},
      {_Venus, "RP SPOT  ", "  ", 2, 0},
  };
  for (const Case& c : cases) {
    const auto m = Record(c.planet);
    TObjectErrorCodes fcs;
    const bool ok = m.Test_Objekt_Region_System_Ok(QLatin1String(c.code), QLatin1String(c.region), c.system, fcs);
    EXPECT_EQ(fcs.bits, c.bits) << c.code << " " << c.region << " " << c.system;
    // The return value has to agree with the set: true exactly when no bit was added.
    EXPECT_EQ(ok, c.bits == 0);
  }
}

TEST(RecordPlausibility, RegionLatitudeRanges) {
  // The limits belong to each region, and neighbours may overlap: C4 still accepts -38.5, while C2
  // ends at -37.5. The latitude 10000 means that none was measured, so it passes even with the
  // unknown region Z1, which fails at latitude 0. Mars has no regions and accepts any text.
  struct Case {
    TPlanet planet;
    const char* region;
    double lat;
    bool ok;
  } cases[] = {
      {_Jupiter, "C2", -37.5, true}, {_Jupiter, "C2", -37.6, false}, {_Jupiter, "C4", -38.5, true},
      {_Jupiter, "E3", -12, true},   {_Jupiter, "E2", -12, false},   {_Jupiter, "Z1", 0, false},
      {_Jupiter, "Z1", 10000, true}, {_Saturn, "E1", -28.04, true},  {_Saturn, "E1", -27.9, false},
      {_Mars, "??", 45, true},
  };
  for (const Case& c : cases) {
    TObjectErrorCodes fcs;
    EXPECT_EQ(Record(c.planet).Test_Region_Breitenlage_Ok(QLatin1String(c.region), c.lat, fcs), c.ok)
        << c.region << " " << c.lat;
    EXPECT_EQ(fcs.Contains(_ecRegionLatitude), !c.ok);
  }
  // A latitude beyond the pole is reported as an error of its own, apart from the question whether
  // it fits the region.
  TObjectErrorCodes fcs;
  EXPECT_FALSE(Record(_Jupiter).Test_Region_Breitenlage_Ok(QStringLiteral("A1"), -95, fcs));
  EXPECT_TRUE(fcs.Contains(_ecLatitudeError));
}

TEST(RecordPlausibility, TextTests) {
  // The bit is the one the test has to set on failure; in the passing rows it must stay away.
  // Blanks around a magnification are ignored, but a leading blank spoils an instrument such as
  // R150. Empty or blank entries count as not given and pass.
  struct Case {
    bool (*test)(const QString&, TObjectErrorCodes&);
    const char* text;
    bool ok;
    TObjectErrorCode bit;
  } cases[] = {
      {&TClassObjectPositionAbstract::Test_Verg_gut, " 120 ", true, _ecMagnificationError},
      {&TClassObjectPositionAbstract::Test_Verg_gut, "35", false, _ecMagnificationError},
      {&TClassObjectPositionAbstract::Test_Verg_gut, "120x", false, _ecMagnificationError},
      {&TClassObjectPositionAbstract::Test_Verg_gut, "*", true, _ecMagnificationError},
      {&TClassObjectPositionAbstract::Test_Verg_gut, "", true, _ecMagnificationError},
      {&TClassObjectPositionAbstract::Test_Instr_gut, "R150", true, _ecInstrumentError},
      {&TClassObjectPositionAbstract::Test_Instr_gut, "R", true, _ecInstrumentError},
      {&TClassObjectPositionAbstract::Test_Instr_gut, " R150", false, _ecInstrumentError},
      {&TClassObjectPositionAbstract::Test_Instr_gut, "T150", false, _ecInstrumentError},
      {&TClassObjectPositionAbstract::Test_Instr_gut, "S1000", false, _ecInstrumentError},
      {&TClassObjectPositionAbstract::Test_Instr_gut, "  ", true, _ecInstrumentError},
      {&TClassObjectPositionAbstract::Test_Orie_gut, " NV ", true, _ecImageOrientationError},
      {&TClassObjectPositionAbstract::Test_Orie_gut, "XX", false, _ecImageOrientationError},
      {&TClassObjectPositionAbstract::Test_ASCII, "abc ~", true, _ecASCIIError},
      {&TClassObjectPositionAbstract::Test_ASCII, "tab\t", false, _ecASCIIError},
  };
  for (const Case& c : cases) {
    TObjectErrorCodes fcs;
    EXPECT_EQ(c.test(QString::fromLatin1(c.text), fcs), c.ok) << c.text;
    EXPECT_EQ(fcs.Contains(c.bit), !c.ok) << c.text;
  }
}

TEST(RecordPlausibility, NumberRanges) {
  TObjectErrorCodes fcs;
  // The limit lies between 9.94 and 9.95, where a value would round up to 10.0 with one decimal.
  EXPECT_FALSE(TClassObjectPositionAbstract::Test_LaengenFehler(9.95, fcs));
  EXPECT_TRUE(fcs.Contains(_ecLongErrorError));
  EXPECT_TRUE(TClassObjectPositionAbstract::Test_LaengenFehler(9.94, fcs));
  EXPECT_FALSE(TClassObjectPositionAbstract::Test_BreitenFehler(-0.1, fcs));
  // A value near 10000 is taken as the mark for a missing latitude and not as one out of range.
  EXPECT_TRUE(TClassObjectPositionAbstract::Test_Breite(10000.2, fcs));
  EXPECT_FALSE(TClassObjectPositionAbstract::Test_Breite(90.5, fcs));
  // The three calls share one set. Systems 3 and 1 each add their own bit, whereas system 7 has
  // none: its call returns false and leaves the set as it is.
  TObjectErrorCodes l;
  EXPECT_FALSE(TClassObjectPositionAbstract::Test_Laenge(360.01, 3, l));
  EXPECT_FALSE(TClassObjectPositionAbstract::Test_Laenge(-0.01, 1, l));
  EXPECT_FALSE(TClassObjectPositionAbstract::Test_Laenge(-1, 7, l));
  EXPECT_EQ(l.bits, (1u << _ecLongitude1Error) | (1u << _ecLongitude3Error));
}

TEST(RecordPlausibility, JulianDateWindowAndPlace) {
  // Both ends of the window are valid themselves; a millionth of a day, about 0.09 seconds, before
  // the start already fails.
  struct Case {
    TPlanet planet;
    TObservingPlace place;
    double jd;
    bool ok;
  } cases[] = {
      {_Mars, _PlanetEarth, MinValidJulianDate, true},
      {_Mars, _PlanetEarth, MaxValidJulianDate, true},
      {_Mars, _PlanetEarth, MinValidJulianDate - 1e-6, false},
      {_Saturn, _SpaceCraftNewHorizons, 2454160.5, false},
  };
  for (const Case& c : cases) {
    TClassObjectPositionMeasurement m(c.planet, c.place);
    m.SetJulianDate(c.jd);
    TObjectErrorCodes fcs;
    EXPECT_EQ(m.Test_JD(fcs), c.ok) << c.jd;
    // The date error has ordinal 0 and is therefore bit 0, which makes the expected set 1.
    EXPECT_EQ(fcs.bits, c.ok ? 0u : 1u);
  }
}

TEST(RecordPlausibility, TestsAddToTheSetAndNeverClearIt) {
  auto m = Record(_Jupiter);
  m.SetJulianDate(2455000.5);
  m.mData.mObjectCode.SetText(QStringLiteral("RP SPOT"));
  m.mData.mRegionCode.SetText(QStringLiteral("E1"));
  m.mData.mSystem = 2;
  // These are the only two faults in the record: a longitude error above the limit of just under
  // 10, and a control character in the object ID. Object, region and system form a combination
  // that passes.
  m.mData.mErrLong = 12.0f;
  m.mData.mObjectId_ANSI.SetBytes("bad\x01");
  TObjectErrorCodes fcs;
  // None of the record tests sets this bit, so finding it afterwards shows that the set was added
  // to and not replaced.
  fcs.Include(_ecFileError);
  EXPECT_FALSE(m.IsValidWithoutVisibility(fcs));
  EXPECT_EQ(fcs.bits, (1u << _ecFileError) | (1u << _ecLongErrorError) | (1u << _ecASCIIError));
}

TEST(RecordPlausibility, MissingLatitudeIsNeverConverted) {
  // Mars keeps centric latitudes; a missing one must not be turned graphic.
  auto m = Record(_Mars);
  m.SetJulianDate(2455000.5);
  TObjectErrorCodes fcs;
  m.Test_Visible(0, 0, 0, kNoLatitude, 0, fcs);  // must not treat 10000 as a latitude
  TClassObjectPositionModification mod(_Mars);
  // Asking for graphic latitudes on a planet that keeps centric ones forces the conversion that
  // the mark has to bypass.
  mod.mData2.mLatitudeType = _ML_Planetographisch;
  // It stays a mark (shown blank), never the equator.
  EXPECT_EQ(m.GetModifiedLatitude(TRecordChartShift{}, mod), kNoRegionLatitude);
  // A shift of the chart by -15 degrees must not be added to the mark either, or it would look
  // like a different value.
  EXPECT_EQ(m.GetModifiedLatitude(TRecordChartShift{0, -15}, mod), kNoRegionLatitude);
  // A record without latitude is not shut out by latitude limits.
  EXPECT_TRUE(m.IsInModSystemLimits(mod, nullptr, TRecordChartShift{}));
}

TEST(PositionModification, WhichModificationsTouchTheLongitudes) {
  TClassObjectPositionModification mod(_Jupiter);
  TRecordOrientationOffsets ofs;
  TRecordChartShift shift;
  // Arguments that are present but hold default values count as no modification, the same as null
  // pointers.
  EXPECT_FALSE(HasLongitudeModification(_odMeasurement, &mod, &ofs, &shift));
  mod.mData.mModUsePhaseCorrMEA = true;
  // The phase correction for measurements does not concern timings, so the record kind decides
  // along with the setting.
  EXPECT_FALSE(HasLongitudeModification(_odCentralMeridianTiming, &mod, nullptr, nullptr));
  EXPECT_TRUE(HasLongitudeModification(_odMeasurement, &mod, nullptr, nullptr));
  // Each source is cleared before the next is tried; otherwise a true result could come from the
  // earlier one.
  mod.ResetPhaseCorrection();
  // A reference longitude is an angle to both: 360 shifts nothing, 359.95 does.
  mod.mData.mModLongNull = 360.0;
  EXPECT_FALSE(HasLongitudeModification(_odMeasurement, &mod, nullptr, nullptr));
  EXPECT_FALSE(mod.IsModifiedLongitude());
  mod.mData.mModLongNull = 359.95;
  EXPECT_TRUE(HasLongitudeModification(_odSelection, &mod, nullptr, nullptr));
  EXPECT_TRUE(mod.IsModifiedLongitude());
  mod.mData.mModLongNull = 0;
  // The offset takes effect only for timings, the reverse of the phase correction above.
  ofs.mUseOfsSR = true;
  ofs.mOfsSR_Deg = 5;
  EXPECT_FALSE(HasLongitudeModification(_odMeasurement, nullptr, &ofs, nullptr));
  EXPECT_TRUE(HasLongitudeModification(_odCentralMeridianTiming, nullptr, &ofs, nullptr));
  shift.mLongitudeShiftInDeg = 3;
  shift.mLatitudeShiftInDeg = 3;
  // A chart shift moves selections and mean positions, while measurements keep their place in both
  // coordinates.
  EXPECT_FALSE(HasLongitudeModification(_odMeasurement, nullptr, nullptr, &shift));
  EXPECT_TRUE(HasLongitudeModification(_odSelection, nullptr, nullptr, &shift));
  EXPECT_FALSE(HasLatitudeModification(_odMeasurement, &shift));
  EXPECT_TRUE(HasLatitudeModification(_odMeanPosition, &shift));
  EXPECT_FALSE(HasLatitudeModification(_odMeanPosition, nullptr));
}

TEST(RecordErrorSet, MembersAreBitsAndHaveTheirMessages) {
  TObjectErrorCodes fcs;
  fcs.Include(_ecLongitudesInconsistentMEAError);
  fcs.Include(_ecRegionLatitude);
  fcs.Include(_ecLatDriftRecordsError);
  // The codes are bit numbers 8, 18 and 44. The last one lies beyond 32 bits, so the one has to be
  // widened before it is shifted.
  EXPECT_EQ(fcs.bits, 0x100u | 0x40000u | (uint64_t(1) << 44));
  EXPECT_EQ(ObjectErrorCodeTextID(_ecJDDateTimeInconsistentError), _ObjectcodeError_JDInconsistent);
  EXPECT_EQ(ObjectErrorCodeTextID(_ecLongitude3Error), _ObjectcodeError_Longitude);
  EXPECT_EQ(ObjectErrorCodeTextID(_ecInvalidRecord), _ObjectcodeError_InvalidRecord);
  // A code without a message of its own falls back to the text for no error.
  EXPECT_EQ(ObjectErrorCodeTextID(_ecL0Error), _ObjectcodeError_NoError);
}
