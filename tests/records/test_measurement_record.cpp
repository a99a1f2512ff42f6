/*
 * Builds measurement records byte by byte and checks what TClassObjectPositionMeasurement makes of
 * them. Two builders supply the input, a current 182-byte record and an old 70-byte one; tests
 * change single bytes, read them with ReadFromMEAFile or ReadFromMESFile and look at the getters
 * or at the bytes written back. Both readers take a flag that turns some checks off, and much of
 * the work goes into what is refused even then. The last tests fill objects through setters
 * instead and cover the System III conversion, the repair of longitudes, similarity and equality.
 */
#include "records/measurement_record.h"

#include "astro/ephemeris_engine.h"
#include "base/binary_io.h"
#include "numerics/angles.h"
#include "numerics/julian_date.h"
#include "record_bytes.h"
#include "records/visibility_columns.h"

#include <gtest/gtest.h>

using namespace recordbytes;

namespace {

// A Jupiter measurement laid out by the offsets of the 182-byte record.
QByteArray JupiterMeaRecord() {
  // Each text takes a length byte and its full room, however short it is, so the offsets are
  // fixed: the 9 characters of the code fill 12 to 20 and the region starts at 21. The image
  // reference ID takes the last 4 bytes, from 178.
  QByteArray b(182, '\0');
  b[0] = 0;     // measurement
  b[1] = 0x13;  // version 3, spacecraft
  b[2] = 5;     // Jupiter
  Put<double>(b, 3, 2455000.25);
  PutShort(b, 11, "RP1SPOT  ");
  PutShort(b, 21, "E2");
  Put<float>(b, 24, 10.5f);
  Put<float>(b, 28, 20.25f);
  Put<float>(b, 32, 30.75f);
  Put<float>(b, 36, 0.5f);
  b[40] = 2;
  Put<float>(b, 41, -18.5f);
  Put<float>(b, 45, 0.25f);
  Put<float>(b, 49, 10.0f);
  PutShort(b, 53, "WOS7");
  b[53 + 1 + 10] = 'x';  // bytes behind the text are kept
  PutShort(b, 70, "red");
  PutShort(b, 75, "a white oval");
  PutShort(b, 108, "ABC");
  PutWide(b, 112, QStringLiteral("Note \u00e9"));
  Put<uint32_t>(b, 178, 7);
  return b;
}

// An old 70-byte record by its offset table.
QByteArray OldRecord(const char* tag, double storedJD, char system, const QByteArray& last, float lat = -20.0f) {
  // The time is stored twice, as calendar fields from offset 15 and as a Julian date at 24.
  // storedJD changes the second alone, so a caller can make the two disagree; kOldJD fits the
  // calendar fields.
  QByteArray b(70, '\0');
  b[0] = tag[0];
  b[1] = tag[1];
  PutShort(b, 2, "RP SPOT  ");
  PutShort(b, 12, "F1");
  Put<int16_t>(b, 15, 1998);
  b[17] = 9;
  b[18] = 14;
  b[19] = 21;
  Put<float>(b, 20, 37.5f);
  Put<double>(b, 24, storedJD);
  Put<float>(b, 32, 100.0f);
  Put<float>(b, 36, 200.0f);
  Put<float>(b, 40, 300.0f);
  Put<float>(b, 44, 1.5f);
  b[48] = system;
  Put<float>(b, 49, 10.25f);
  Put<float>(b, 53, lat);
  Put<float>(b, 57, 0.75f);
  PutShort(b, 61, last);
  return b;
}

const double kOldJD = DateTimeToJD(1998, 9, 14, 21, 37.5, false);

}  // namespace

TEST(MeasurementRecord, CurrentRecordReadsFieldsAtTheirOffsetsAndWritesTheSameBytes) {
  const QByteArray bytes = JupiterMeaRecord();
  // The object starts with Earth as its place, so the spacecraft found below must come from the
  // record.
  TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
  TBinaryReader in(bytes);
  ASSERT_TRUE(m.ReadFromMEAFile(in, true));
  EXPECT_EQ(m.GetObservingPlace(), _SpaceCraftNewHorizons);
  EXPECT_DOUBLE_EQ(m.GetJulianDate(), 2455000.25);
  EXPECT_EQ(m.GetObjectCode(), QStringLiteral("RP1SPOT  "));
  EXPECT_EQ(m.GetFormatedObjectCode(), QStringLiteral("RP1_SPOT  "));
  EXPECT_EQ(m.GetRegionCode(), QStringLiteral("E2"));
  EXPECT_DOUBLE_EQ(m.GetLongitudeInSystem(1, true), 10.5);
  EXPECT_DOUBLE_EQ(m.GetLongitudeInSystem(2, true), 20.25);
  EXPECT_DOUBLE_EQ(m.GetLongitudeInSystem(3, false), 30.75);
  EXPECT_EQ(m.GetLongitudeInSystem(4, true), 0.0);
  EXPECT_EQ(m.GetSystem(), 2);
  EXPECT_DOUBLE_EQ(m.GetLatitude(), -18.5);
  EXPECT_EQ(m.GetObjectID(), QStringLiteral("WOS7"));
  EXPECT_EQ(m.GetColorChannel(), QStringLiteral("red"));
  EXPECT_EQ(m.GetMeasurerCode(), QStringLiteral("ABC"));
  EXPECT_EQ(m.mData.mNote_WIDE.Text(), QStringLiteral("Note \u00e9"));
  EXPECT_TRUE(m.IsImageRefIDValid());
  EXPECT_FALSE(m.HadClampedText());

  TBinaryWriter out;
  ASSERT_TRUE(m.WriteToMEAFile(out));
  EXPECT_EQ(out.Data().toHex(), bytes.toHex());
}

TEST(MeasurementRecord, ResetRecordLayout) {
  for (TObservingPlace place : {_PlanetEarth, _SpaceCraftNewHorizons}) {
    TClassObjectPositionMeasurement m(_Jupiter, place);
    TBinaryWriter out;
    m.WriteToMEAFile(out);
    QByteArray expected(182, '\0');
    expected[1] = place == _PlanetEarth ? 0x03 : 0x13;
    expected[2] = 5;
    PutShort(expected, 11, "         ");
    PutShort(expected, 21, "  ");
    expected[40] = 1;
    // 10000 marks a missing latitude, since 0 is a real one.
    Put<float>(expected, 41, 10000.0f);
    EXPECT_EQ(out.Data().toHex(), expected.toHex());
  }
}

TEST(MeasurementRecord, CheckedReadRefusesOtherBodyOrVersionUncheckedTakesTheBody) {
  struct Case {
    int offset;
    char value;
    bool checkedOk, uncheckedOk;
  } cases[] = {
      {2, 6, false, true},                                 // Saturn record into a Jupiter object
      {1, 0x04, false, true},                              // record version 4
      {0, 1, false, true},                                 // a timing record
      {2, 10, false, false},                               // no body: never an index
      {2, char(200), false, false}, {0, 7, false, false},  // unknown record kind
  };
  // The check flag decides about another body, another version or a timing record, which do not
  // fit this object but can still be read. An unknown body or record kind is refused either way.
  for (const Case& c : cases) {
    QByteArray bytes = JupiterMeaRecord();
    bytes[c.offset] = c.value;
    for (bool check : {true, false}) {
      TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
      TBinaryReader in(bytes);
      const bool ok = m.ReadFromMEAFile(in, check);
      EXPECT_EQ(ok, check ? c.checkedOk : c.uncheckedOk) << c.offset << " " << int(c.value) << " " << check;
      if (!ok) {
        // Nine blanks are the state after construction, so the refused record has not reached the
        // code.
        EXPECT_EQ(m.GetObjectCode(), QStringLiteral("         "));  // unchanged
      }
      if (ok && !check && c.offset == 2) {
        EXPECT_EQ(m.GetPlanet(), TPlanet(c.value));
      }
    }
  }
  TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
  // The braces are needed: with parentheses, C++ would take this line for the declaration of a
  // function.
  TBinaryReader empty{QByteArray()};
  EXPECT_FALSE(m.ReadFromMEAFile(empty, false));
  TBinaryReader shortRecord(JupiterMeaRecord().left(181));
  EXPECT_FALSE(m.ReadFromMEAFile(shortRecord, false));
}

TEST(MeasurementRecord, LengthByteAboveCapacityIsClampedAndFlagged) {
  QByteArray bytes = JupiterMeaRecord();
  // The length says 200 where 16 characters fit. The read still succeeds, so the other fields are
  // not lost, but the object remembers the cut and later counts as invalid with _ecInvalidRecord.
  bytes[53] = char(200);  // object identifier, capacity 16
  TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
  TBinaryReader in(bytes);
  ASSERT_TRUE(m.ReadFromMEAFile(in, true));
  EXPECT_EQ(m.GetObjectID().size(), 16);
  EXPECT_TRUE(m.HadClampedText());
  TObjectErrorCodes fcs;
  EXPECT_FALSE(m.IsValidWithoutVisibility(fcs));
  EXPECT_TRUE(fcs.Contains(_ecInvalidRecord));
}

TEST(MeasurementRecord, OldRecordTagsByBody) {
  struct Case {
    TPlanet planet;
    const char* tag;
    bool checkedOk;
  } cases[] = {
      {_Jupiter, "v6", true}, {_Jupiter, "v4", false}, {_Saturn, "v4", true},
      {_Mars, "v4", true},    {_Mars, "v5", false},    {_Saturn, "v6", true},
  };
  // Jupiter takes v6 but not v4, Mars takes v4 but not v5, and Saturn takes both v4 and v6. The
  // tag matters for the checked read alone.
  for (const Case& c : cases) {
    const QByteArray bytes = OldRecord(c.tag, kOldJD, '2', "note");
    TClassObjectPositionMeasurement checked(c.planet, _PlanetEarth);
    TBinaryReader in(bytes);
    EXPECT_EQ(checked.ReadFromMESFile(in, true), c.checkedOk) << c.tag << " " << int(c.planet);
    // Without checks the record is always converted: nothing read is dropped.
    TClassObjectPositionMeasurement unchecked(c.planet, _PlanetEarth);
    TBinaryReader in2(bytes);
    ASSERT_TRUE(unchecked.ReadFromMESFile(in2, false));
    EXPECT_EQ(unchecked.GetRegionCode(), QStringLiteral("F1"));
    EXPECT_DOUBLE_EQ(unchecked.GetLongitudeInSystem(2, false), 200.0);
  }
}

TEST(MeasurementRecord, OldSystemDigitOutsideOneToThreeIsRefused) {
  // The system is stored as a character, so '0' and a zero byte are different cases, and both are
  // refused. Unlike a wrong tag, a wrong digit is not excused by turning the checks off.
  for (char digit : {'0', '4', '9', 'x', '\0'}) {
    for (bool check : {true, false}) {
      TClassObjectPositionMeasurement m(_Saturn, _PlanetEarth);
      TBinaryReader in(OldRecord("v4", kOldJD, digit, "note"));
      EXPECT_FALSE(m.ReadFromMESFile(in, check)) << int(digit);
    }
  }
}

TEST(MeasurementRecord, OldRecordConvertsDateLatitudeAndLastField) {
  TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
  // The stored date 2451000.0 disagrees with the calendar fields, which sets error bit 0x2.
  // Latitude 100 is the old mark for none and becomes 10000, so GetLatitude falls back to -20 for
  // region F1. The last field has a slash in fifth place and splits into 4 characters of channel
  // and 3 of measurer.
  TBinaryReader in(OldRecord("v6", 2451000.0, '3', "red /ABC", 100.0f));
  ASSERT_TRUE(m.ReadFromMESFile(in, true));
  EXPECT_DOUBLE_EQ(m.GetJulianDate(), kOldJD);  // from the calendar, not offset 24
  EXPECT_EQ(m.GetSystem(), 3);
  EXPECT_DOUBLE_EQ(m.mData.mLat, 10000.0);
  EXPECT_FALSE(m.HasOriginalLatitude());
  EXPECT_DOUBLE_EQ(m.GetLatitude(), -20.0);  // region F1
  EXPECT_EQ(m.GetColorChannel(), QStringLiteral("red "));
  EXPECT_EQ(m.GetMeasurerCode(), QStringLiteral("ABC"));
  EXPECT_TRUE(m.mData.mNote_WIDE.Text().isEmpty());
  TObjectErrorCodes fcs;
  EXPECT_FALSE(m.Test_JD_DateTime_Old(fcs));
  EXPECT_EQ(fcs.bits, 0x2u);

  TClassObjectPositionMeasurement n(_Saturn, _PlanetEarth);
  // Without a slash in fifth place the 8 characters are not channel and measurer, so they go into
  // the note.
  TBinaryReader in2(OldRecord("v4", kOldJD, '1', "12345678"));
  ASSERT_TRUE(n.ReadFromMESFile(in2, true));
  EXPECT_EQ(n.mData.mNote_WIDE.Text(), QStringLiteral("12345678"));
  EXPECT_TRUE(n.GetColorChannel().isEmpty());
  TObjectErrorCodes none;
  EXPECT_TRUE(n.Test_JD_DateTime_Old(none));
}

TEST(MeasurementRecord, OldRecordWrittenBackUnchangedKeepsItsBytes) {
  for (float lat : {100.0f, -20.0f}) {
    // 3e-6 days are about 0.26 s. The object's time comes from the calendar fields, so the
    // slightly different stored date has to be remembered separately to be written back unchanged.
    // The latitude 100, held as 10000 in memory, has to be turned back as well.
    const QByteArray bytes = OldRecord("v6", kOldJD + 3e-6, '2', "red /ABC", lat);
    TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
    TBinaryReader in(bytes);
    ASSERT_TRUE(m.ReadFromMESFile(in, true));
    TBinaryWriter out;
    ASSERT_TRUE(m.WriteToMESFile(out));
    EXPECT_EQ(out.Data().toHex(), bytes.toHex()) << lat;
  }
}

TEST(MeasurementRecord, OldRecordWithNewTimeGetsFreshDateFields) {
  TClassObjectPositionMeasurement m(_Saturn, _PlanetEarth);
  TBinaryReader in(OldRecord("v4", kOldJD, '2', ""));
  ASSERT_TRUE(m.ReadFromMESFile(in, true));
  const double jd = DateTimeToJD(2001, 2, 3, 4, 5.5, false);
  // A new time makes the remembered date fields stale, so the calendar fields and the stored date
  // must both be computed from jd.
  m.SetJulianDate(jd);
  TBinaryWriter out;
  ASSERT_TRUE(m.WriteToMESFile(out));
  const QByteArray b = out.Data();
  EXPECT_EQ(Get<int16_t>(b, 15), 2001);
  EXPECT_EQ(b[17], 2);
  EXPECT_EQ(b[18], 3);
  EXPECT_EQ(b[19], 4);
  EXPECT_NEAR(Get<float>(b, 20), 5.5f, 1e-5);
  EXPECT_DOUBLE_EQ(Get<double>(b, 24), jd);
  EXPECT_EQ(QByteArray(b.constData(), 2), QByteArray("v4"));
}

TEST(MeasurementRecord, OldLastFieldFromChannelAndMeasurer) {
  TClassObjectPositionMeasurement m(_Mars, _PlanetEarth);
  m.SetJulianDate(kOldJD);
  m.mData.mChannel_ANSI.SetText(QStringLiteral("red"));
  m.mData.mMeasurerCode_ANSI.SetText(QStringLiteral("AB"));
  TBinaryWriter out;
  ASSERT_TRUE(m.WriteToMESFile(out));
  // Byte 08 is the length: red padded to 4 characters, the slash, and AB padded to 3 make 8.
  EXPECT_EQ(out.Data().mid(61, 9), QByteArray("\x08red /AB ", 9));
  EXPECT_EQ(out.Data()[48], '1');
  EXPECT_EQ(Get<float>(out.Data(), 53), 100.0f);  // no latitude, the old files' mark

  TClassObjectPositionMeasurement sc(_Jupiter, _SpaceCraftNewHorizons);
  TBinaryWriter none;
  // The old record has no field for the observing place, so a spacecraft measurement is refused
  // before a byte is written.
  EXPECT_FALSE(sc.WriteToMESFile(none));
  EXPECT_EQ(none.Data().size(), 0);
}

TEST(MeasurementRecord, OldFilesCountRecordsWithoutTheirChronTrailer) {
  // Two records make 140 bytes; the 7-byte trailer makes 147 and must not change the count. Of 139
  // bytes just one record is whole, and the rest is not counted.
  QByteArray file = OldRecord("v4", kOldJD, '1', "") + OldRecord("v4", kOldJD, '1', "");
  EXPECT_EQ(OldFileRecordCount(file, 70), 2);
  EXPECT_FALSE(EndsWithChronTrailer(file));
  file += "$Chron$";
  EXPECT_TRUE(EndsWithChronTrailer(file));
  EXPECT_EQ(OldFileRecordCount(file, 70), 2);
  EXPECT_EQ(OldFileRecordCount(QByteArray("$Chron$"), 70), 0);
  EXPECT_EQ(OldFileRecordCount(file.left(139), 70), 1);
}

TEST(MeasurementRecord, CopyAndCloneTakeTheRecordNotTheOldDate) {
  TClassObjectPositionMeasurement m(_Saturn, _PlanetEarth);
  TBinaryReader in(OldRecord("v4", kOldJD, '2', ""));
  ASSERT_TRUE(m.ReadFromMESFile(in, true));
  auto clone = m.GetClone();
  auto* c = dynamic_cast<TClassObjectPositionMeasurement*>(clone.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->mData.mRegionCode.Bytes(), QByteArray("F1"));
  // The clone has the record's values but not the old date fields, so it no longer counts as an
  // old record.
  EXPECT_FALSE(c->mOld.mIsOldMESRecord);
  EXPECT_EQ(c->GetPlanet(), _Saturn);
}

TEST(MeasurementRecord, JupiterSystemThreeIsStoredInItsOlderDefinition) {
  TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
  m.SetJulianDate(2455000.5);
  ASSERT_TRUE(m.SetLongitudeInSystem(3, 123.0, true));
  EXPECT_NEAR(m.GetLongitudeInSystem(3, true), 123.0, 1e-4);
  EXPECT_FALSE(m.SetLongitudeInSystem(0, 1.0, true));
  EXPECT_FALSE(m.SetLongitudeInSystem(4, 1.0, true));
}

TEST(MeasurementRecord, RepairMovesConsistentLongitudesOntoTheFollowedSystem) {
  const double jd = 2455000.5;
  TClassEphem ephem(_Jupiter, jd, 0, 0, _PlanetEarth, true);
  const double cm[3] = {ephem.mParameter->mL1Deg, ephem.mParameter->mL2Deg, ephem.mParameter->mL3Deg};
  struct Case {
    double offsets[3];
    bool inconsistent;
  } cases[] = {{{10, 10, 10}, false}, {{10.5, 10, 9.5}, false}, {{10, 10, 5}, true}};
  // A spot's longitude is the central meridian plus the same offset in each system. Offsets 10.5,
  // 10 and 9.5 are close enough, and all three move onto the 10 of System II, which region N2
  // follows. With 5 in System III the values contradict each other: they keep their offsets and an
  // error is set, though RepairData still returns true.
  for (const Case& c : cases) {
    TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
    m.SetJulianDate(jd);
    m.mData.mRegionCode.SetText(QStringLiteral("N2"));  // a System II region
    m.mData.mSystem = 2;
    // The added 360 puts each input past one full turn, while the expected values are wrapped, in
    // the inconsistent case too.
    for (int s = 0; s < 3; ++s) m.SetLongitudeInSystem(s + 1, Mod360(cm[s] + c.offsets[s]) + 360.0, true);
    TObjectErrorCodes fcs;
    EXPECT_TRUE(m.RepairData(fcs));
    EXPECT_EQ(fcs.Contains(_ecLongitudesInconsistentMEAError), c.inconsistent);
    for (int s = 0; s < 3; ++s) {
      const double expected = Mod360(cm[s] + (c.inconsistent ? c.offsets[s] : c.offsets[1]));
      EXPECT_NEAR(m.GetLongitudeInSystem(s + 1, true), expected, 2e-3) << s;
    }
    EXPECT_NEAR(m.mData.mPhase, ephem.mParameter->mPwDeg, 1e-4);
    EXPECT_EQ(m.GetSystem(), 2);
  }
}

TEST(MeasurementRecord, SimilarityComparesWrappedLongitudes) {
  auto make = [](double l1, double lat, const char* code) {
    auto m = std::make_unique<TClassObjectPositionMeasurement>(_Jupiter, _PlanetEarth);
    m->SetJulianDate(2455000.5);
    m->SetLongitudeInSystem(1, l1, true);
    m->mData.mLat = float(lat);
    m->mData.mObjectCode.SetText(QString::fromLatin1(code));
    return m;
  };
  struct Case {
    double a, b;
    bool similar;
  } cases[] = {{1, 359, true}, {179.9, -179.9, true}, {179, 181, true}, {10, 13, false}, {0, 180, false}};
  for (const Case& c : cases) {
    // The limit of 2.5 degrees applies on the circle: 1 and 359 are 2 apart, 10 and 13 are 3. SPOT
    // against OVAL does not matter while the leading RP agrees, but RF against RP does. A missing
    // latitude is not similar to a real one.
    EXPECT_EQ(make(c.a, 5, "RP SPOT")->IsEquallyOrSimilarly(*make(c.b, 5, "RP OVAL"), 1.0 / 360, 2.5, 2.5), c.similar)
        << c.a << " " << c.b;
  }
  EXPECT_FALSE(make(1, 5, "RP SPOT")->IsEquallyOrSimilarly(*make(1, 5, "RF SPOT"), 1, 2.5, 2.5));
  EXPECT_FALSE(make(1, 5, "RP SPOT")->IsEquallyOrSimilarly(*make(1, 10000, "RP SPOT"), 1, 2.5, 2.5));
}

TEST(MeasurementRecord, EqualityToleranceModes) {
  TClassVisibilityMeasurementsColumns all(_Jupiter, false, true);
  TClassObjectPositionMeasurement a(_Jupiter, _PlanetEarth), b(_Jupiter, _PlanetEarth);
  for (auto* m : {&a, &b}) {
    m->SetJulianDate(2455000.5);
    m->SetLongitudeInSystem(2, 100.0, true);
    m->SetLongitudeInSystem(3, 50.0, true);
  }
  a.SetLongitudeInSystem(1, 10.0, true);
  b.SetLongitudeInSystem(1, 15.0, true);
  EXPECT_TRUE(a.IsEqually(b, true, &all));
  EXPECT_FALSE(a.IsEqually(b, false, &all));
  all.mData.mViewLongSy1 = false;
  EXPECT_TRUE(a.IsEqually(b, false, &all));
  EXPECT_FALSE(a.IsEqually(b, true, nullptr));
  TClassVisibilityCentralMeridianTimingColumns wrongKind(_Jupiter, false, true);
  EXPECT_FALSE(a.IsEqually(b, true, &wrongKind));
}
