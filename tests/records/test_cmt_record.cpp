/*
 * Checks central meridian timings in their current record of 109 bytes and their old one of 63,
 * then the values worked out from them. Hand-built records go into an object through a checked or
 * unchecked read, and the bytes written back are compared with the input or with a known layout.
 * The later tests set fields directly and cover the time error, table cells, repair against the
 * ephemeris, comparison of two timings and the protocol line. Old records carry a tag that depends
 * on the body, so the object must be created for the right planet before it reads.
 */
#include "records/cmt_record.h"

#include "astro/ephemeris_engine.h"
#include "base/binary_io.h"
#include "numerics/angles.h"
#include "numerics/julian_date.h"
#include "record_bytes.h"
#include "records/position_modification.h"
#include "records/visibility_columns.h"

#include <gtest/gtest.h>

using namespace recordbytes;

namespace {

// A Jupiter timing laid out by the offsets of the 109-byte record.
QByteArray JupiterCmtRecord() {
  // Bytes not set below stay zero, and the round trip test compares all 109, so this builder has
  // to account for the whole record.
  QByteArray b(109, '\0');
  b[0] = 1;  // timing
  b[1] = 0;
  b[2] = 5;  // Jupiter
  Put<double>(b, 3, 2455000.25);
  PutShort(b, 11, "RP1SPOT  ");
  PutShort(b, 21, "E2");
  Put<float>(b, 24, 10.5f);
  Put<float>(b, 28, 20.25f);
  Put<float>(b, 32, 30.75f);
  Put<float>(b, 36, 1.5f);
  b[40] = 2;
  Put<float>(b, 41, 10.0f);
  // The field has room for five characters behind its length byte, offsets 46 to 50, and the next
  // value follows at 51.
  PutShort(b, 45, "R200");
  Put<int16_t>(b, 51, 250);
  b[53] = 3;  // NV
  PutShort(b, 54, "WOS7");
  // This is offset 65, behind the four characters of the ID but before the next field at 71. A
  // writer that blanked the rest of the field would lose it and fail the round trip.
  b[54 + 1 + 10] = 'x';  // bytes behind the text are kept
  PutShort(b, 71, "red");
  PutShort(b, 76, "a white oval");
  return b;
}

// An old 63-byte record by its offset table.
QByteArray OldCmtRecord(const char* tag, const QByteArray& orientation, char system = '2') {
  // As in the old average record, the time is held both as calendar fields, offsets 15 to 23, and
  // as a Julian date at 24. Here the two disagree slightly, so a test can tell which one was used.
  QByteArray b(63, '\0');
  b[0] = tag[0];
  b[1] = tag[1];
  PutShort(b, 2, "RP SPOT  ");
  PutShort(b, 12, "F1");
  Put<int16_t>(b, 15, 1998);
  b[17] = 9;
  b[18] = 14;
  b[19] = 21;
  Put<float>(b, 20, 37.5f);
  // The calendar fields give 2451071.4010417, so this value is about 1.7e-6 days, or 0.14 seconds,
  // too small.
  Put<double>(b, 24, 2451071.40104);  // stored as it was, a little off
  Put<float>(b, 32, 100.0f);
  Put<float>(b, 36, 200.0f);
  Put<float>(b, 40, 300.0f);
  Put<float>(b, 44, 1.5f);
  b[48] = system;
  Put<float>(b, 49, 10.25f);
  // Only four characters fit here, offsets 54 to 57, one fewer than in the current record.
  PutShort(b, 53, "R20");
  Put<int16_t>(b, 58, 180);
  PutShort(b, 60, orientation);
  return b;
}

// EXPECT_TRUE is used because the ASSERT macros return without a value and can't stand in a
// function that returns one. After a failed write the test goes on with whatever bytes were
// produced.
QByteArray WriteCmt(const TClassObjectPositionCentralMeridianTiming& t) {
  TBinaryWriter out;
  EXPECT_TRUE(t.WriteToCMTFile(out));
  return out.Data();
}

QByteArray WriteZmp(const TClassObjectPositionCentralMeridianTiming& t) {
  TBinaryWriter out;
  EXPECT_TRUE(t.WriteToZMPFile(out));
  return out.Data();
}

}  // namespace

TEST(CentralMeridianTiming, CurrentRecordReadsFieldsAtTheirOffsetsAndWritesTheSameBytes) {
  const QByteArray bytes = JupiterCmtRecord();
  TClassObjectPositionCentralMeridianTiming t(_Jupiter);
  TBinaryReader in(bytes);
  ASSERT_TRUE(t.ReadFromCMTFile(in, true));
  EXPECT_DOUBLE_EQ(t.GetJulianDate(), 2455000.25);
  EXPECT_EQ(t.GetFormatedObjectCode(), QStringLiteral("RP1_SPOT  "));
  EXPECT_EQ(t.GetRegionCode(), QStringLiteral("E2"));
  EXPECT_DOUBLE_EQ(t.GetLongitudeInSystem(2, true), 20.25);
  EXPECT_DOUBLE_EQ(t.GetLongitudeInSystem(3, false), 30.75);
  EXPECT_DOUBLE_EQ(t.GetLongitudeError(), 1.5);
  EXPECT_EQ(t.GetSystem(), 2);
  EXPECT_EQ(t.mData.mInstrument.Text(), QStringLiteral("R200"));
  EXPECT_EQ(t.mData.mEnlargement, 250);
  EXPECT_EQ(t.mData.mOrientation, _NV);
  EXPECT_EQ(t.GetObjectID(), QStringLiteral("WOS7"));
  EXPECT_EQ(t.GetColorChannel(), QStringLiteral("red"));
  EXPECT_EQ(t.mData.mObjectDscr_ANSI.Text(), QStringLiteral("a white oval"));
  // A timing has no measurer and no latitude of its own; the getters shared with other kinds
  // answer with an empty text, false or zero.
  EXPECT_TRUE(t.GetMeasurerCode().isEmpty());
  EXPECT_FALSE(t.HasOriginalLatitude());
  EXPECT_DOUBLE_EQ(t.GetLatitudeError(), 0.0);
  EXPECT_EQ(WriteCmt(t), bytes);
  TClassObjectPositionCentralMeridianTiming copy(_Jupiter);
  ASSERT_TRUE(copy.CopyData(t));
  // The clone lives until the end of this statement, long enough for WriteCmt to turn it into
  // bytes.
  EXPECT_EQ(WriteCmt(*static_cast<TClassObjectPositionCentralMeridianTiming*>(t.GetClone().get())), bytes);
}

// A new object holds blank codes at full length, nine and two spaces, not empty texts. The length
// bytes are therefore 9 and 2, and the other texts have length 0.
TEST(CentralMeridianTiming, ResetRecordLayout) {
  TClassObjectPositionCentralMeridianTiming t(_Saturn);
  QByteArray expected(109, '\0');
  expected[0] = 1;
  expected[2] = 6;
  PutShort(expected, 11, "         ");
  PutShort(expected, 21, "  ");
  expected[40] = 1;
  expected[53] = 5;  // orientation not given
  EXPECT_EQ(WriteCmt(t), expected);
}

// Each row changes one byte of a good record and reads it with and without the check. The first
// three rows are refused only by the checked read; the last two are refused either way.
TEST(CentralMeridianTiming, CheckedReadRefusesFlagsOtherBodyOrKind) {
  struct Case {
    int offset;
    char value;
    bool checkedOk, uncheckedOk;
  } cases[] = {
      {1, 0x10, false, true},  // a flag bit, record version still 0
      {2, 6, false, true},     // Saturn record into a Jupiter object
      {0, 0, false, true},     // a measurement record
      {2, 10, false, false},   // no body: never an index
      {0, 9, false, false},    // unknown record kind
  };
  for (const Case& c : cases) {
    QByteArray bytes = JupiterCmtRecord();
    bytes[c.offset] = c.value;
    for (bool check : {true, false}) {
      TClassObjectPositionCentralMeridianTiming t(_Jupiter);
      TBinaryReader in(bytes);
      const bool ok = t.ReadFromCMTFile(in, check);
      EXPECT_EQ(ok, check ? c.checkedOk : c.uncheckedOk) << c.offset << " " << int(c.value) << " " << check;
      // A refused read leaves a reset object, not a half-filled one: the code is nine blanks
      // although the bytes held "RP1SPOT  ".
      if (!ok) {
        EXPECT_EQ(t.GetObjectCode(), QStringLiteral("         "));
      }
    }
  }
  TClassObjectPositionCentralMeridianTiming t(_Jupiter);
  // One byte short of 109 is refused even without the check.
  TBinaryReader shortRecord(JupiterCmtRecord().left(108));
  EXPECT_FALSE(t.ReadFromCMTFile(shortRecord, false));
}

// Jupiter takes v6 and Mars v4, where old average records of Mars carry v5. The last two rows have
// the right tag, so only the system digit can make them fail.
TEST(CentralMeridianTiming, OldRecordTagsByBodyAndSystemDigit) {
  struct Case {
    TPlanet planet;
    const char* tag;
    char system;
    bool ok;
  } cases[] = {
      {_Jupiter, "v6", '2', true}, {_Jupiter, "v4", '2', false}, {_Mars, "v4", '1', true},
      {_Mars, "v5", '1', false},   {_Mars, "v4", '0', false},    {_Mars, "v4", 'x', false},
  };
  for (const Case& c : cases) {
    TClassObjectPositionCentralMeridianTiming t(c.planet);
    TBinaryReader in(OldCmtRecord(c.tag, "NR", c.system));
    EXPECT_EQ(t.ReadFromZMPFile(in, true), c.ok) << c.planet << c.tag << c.system;
  }
}

TEST(CentralMeridianTiming, OldRecordConvertsEvenUnchecked) {
  TClassObjectPositionCentralMeridianTiming t(_Jupiter);
  TBinaryReader in(OldCmtRecord("v6", "SV"));
  ASSERT_TRUE(t.ReadFromZMPFile(in, false));
  // The calendar fields win over the stored Julian date. That one is off by about 1.7e-6 days and
  // would miss the tolerance of 1e-9.
  EXPECT_NEAR(t.GetJulianDate(), DateTimeToJD(1998, 9, 14, 21, 37.5, false), 1e-9);
  EXPECT_EQ(t.GetObjectCode(), QStringLiteral("RP SPOT  "));
  EXPECT_DOUBLE_EQ(t.GetLongitudeInSystem(1, false), 100.0);
  EXPECT_EQ(t.GetSystem(), 2);
  EXPECT_EQ(t.mData.mInstrument.Text(), QStringLiteral("R20"));
  EXPECT_EQ(t.mData.mEnlargement, 180);
  EXPECT_EQ(t.mData.mOrientation, _SV);
  EXPECT_TRUE(t.mOld.mIsOldMESRecord);
}

// The two letters must match exactly, capitals included: "nv", a single "N" and blanks all end as
// not given, without making the read fail.
TEST(CentralMeridianTiming, OldOrientationTexts) {
  struct Case {
    QByteArray text;
    TBildOrientierung expected;
  } cases[] = {{"NV", _NV}, {"IR", _IR}, {"nv", _NAV}, {"N", _NAV}, {"  ", _NAV}};
  for (const Case& c : cases) {
    TClassObjectPositionCentralMeridianTiming t(_Mars);
    TBinaryReader in(OldCmtRecord("v4", c.text, '1'));
    ASSERT_TRUE(t.ReadFromZMPFile(in, true));
    EXPECT_EQ(t.mData.mOrientation, c.expected) << c.text.constData();
  }
  // In the other direction, an orientation without a text of its own is written as two blanks with
  // length 2, not as an empty string.
  for (TBildOrientierung o : {_DIF, _NAV}) {
    TClassObjectPositionCentralMeridianTiming t(_Mars);
    t.mData.mOrientation = o;
    const QByteArray bytes = WriteZmp(t);
    EXPECT_EQ(bytes.mid(60, 3), QByteArray("\x02  ", 3));
  }
}

TEST(CentralMeridianTiming, OldRecordWrittenBackUnchangedKeepsItsBytes) {
  const QByteArray bytes = OldCmtRecord("v6", "NR");
  TClassObjectPositionCentralMeridianTiming t(_Jupiter);
  TBinaryReader in(bytes);
  ASSERT_TRUE(t.ReadFromZMPFile(in, true));
  // An unchanged timing gets back the Julian date it was read with, not the one worked out from
  // the calendar fields, which would alter bytes 24 to 31.
  EXPECT_EQ(WriteZmp(t), bytes);
  // A new time writes fresh date fields and stores the Julian date itself.
  t.SetJulianDate(DateTimeToJD(2001, 2, 3, 4, 5.5, false));
  const QByteArray moved = WriteZmp(t);
  EXPECT_EQ(Get<int16_t>(moved, 15), 2001);
  EXPECT_EQ(moved[17], 2);
  EXPECT_EQ(moved[18], 3);
  EXPECT_EQ(moved[19], 4);
  // The minute is worked out from the Julian date and stored as a float, so it is compared with a
  // small tolerance, while the date itself must match.
  EXPECT_NEAR(Get<float>(moved, 20), 5.5f, 1e-4);
  EXPECT_DOUBLE_EQ(Get<double>(moved, 24), t.GetJulianDate());
}

TEST(CentralMeridianTiming, OldRecordLosesTheFifthInstrumentCharacterAndTheNewFields) {
  TBinaryReader in(JupiterCmtRecord());
  TClassObjectPositionCentralMeridianTiming t(_Jupiter);
  ASSERT_TRUE(t.ReadFromCMTFile(in, true));
  t.mData.mInstrument.SetText(QStringLiteral("C14XL"));
  const QByteArray old = WriteZmp(t);
  ASSERT_EQ(old.size(), 63);
  EXPECT_EQ(old.left(2), QByteArray("v6"));
  // The literal is split because a hex escape takes in as many hex digits as follow, and "C14"
  // would be read as part of it. The field holds length 4 and "C14X"; the fifth character "L" is
  // cut.
  EXPECT_EQ(old.mid(53, 5), QByteArray("\x04"
                                       "C14X",
                                       5));
  EXPECT_EQ(old.mid(60, 3), QByteArray("\x02NV", 3));
  EXPECT_EQ(old[48], '2');
  TClassObjectPositionCentralMeridianTiming back(_Jupiter);
  TBinaryReader again(old);
  ASSERT_TRUE(back.ReadFromZMPFile(again, true));
  // The timing had the ID "WOS7" and a description, but the old record has no place for either.
  EXPECT_TRUE(back.GetObjectID().isEmpty());
  EXPECT_TRUE(back.mData.mObjectDscr_ANSI.Text().isEmpty());
}

TEST(CentralMeridianTiming, TimeErrorFromTheRotationRate) {
  TClassObjectPositionCentralMeridianTiming t(_Jupiter);
  t.mData.mSystem = 2;
  t.mData.mErrLong = 1.0f;
  // System II of Jupiter turns about 870.27 degrees a day, so one degree takes 1440 / 870.27 =
  // 1.6547 minutes. GetErrorLong is the way back and must return the one degree.
  EXPECT_NEAR(t.GetErrorMinuteUT(), 1.65466, 5e-6);
  EXPECT_NEAR(t.GetErrorLong(t.GetErrorMinuteUT()), 1.0, 1e-12);
  // No rate (the Moon): no time error, and no division by zero.
  TClassObjectPositionCentralMeridianTiming moon(_Moon);
  moon.mData.mErrLong = 1.0f;
  EXPECT_EQ(moon.GetErrorMinuteUT(), 0.0);
  TClassVisibilityCentralMeridianTimingColumns columns(_Moon, false, false);
  // Clearing the column set first leaves only the column switched on next. The record number is
  // always the first cell, hence two cells below.
  columns.mData = {};
  columns.mData.mViewErrUT = true;
  TClassObjectPositionModification mod(_Jupiter);
  const auto cells = moon.GetRecordStringList(1, _ExportTXT, columns, mod, nullptr, nullptr, {});
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[1].Text(), QStringLiteral("   "));
}

TEST(CentralMeridianTiming, CellsOfSmallErrorAndNoMagnificationAreBlank) {
  TClassObjectPositionCentralMeridianTiming t(_Jupiter);
  t.mData.mSystem = 2;
  t.mData.mOrientation = _SR;
  TClassVisibilityCentralMeridianTimingColumns columns(_Jupiter, false, false);
  columns.mData = {};
  columns.mData.mViewErrUT = columns.mData.mViewEnlargement = columns.mData.mViewOrientation = true;
  TClassObjectPositionModification mod(_Jupiter);
  // An error of 0.01 degrees is 0.017 minutes, which would show as 0.0 and is left blank instead.
  // One degree gives 1.65 minutes, shown as 1.7.
  for (float err : {0.01f, 1.0f}) {
    t.mData.mErrLong = err;
    const auto cells = t.GetRecordStringList(7, _ExportDBF, columns, mod, nullptr, nullptr, {});
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].Text(), QStringLiteral("       7"));
    EXPECT_EQ(cells[1].Text(), err < 0.5f ? QStringLiteral("   ") : QStringLiteral("1.7"));
    // No magnification was set, so its zero appears as four blanks.
    EXPECT_EQ(cells[2].Text(), QStringLiteral("    "));
    EXPECT_EQ(cells[3].Text(), QStringLiteral("SR"));
  }
}

// Repair compares each longitude with the central meridian at the record's time. When all three
// are off by the same 0.2 degrees they are set to the meridians; when one is off by 0.4 and the
// others by 0.2, the error is reported and the longitudes keep their offsets.
TEST(CentralMeridianTiming, RepairSetsLongitudesToTheCentralMeridians) {
  const double jd = 2455000.5;
  TClassEphem ephem(_Jupiter, jd, 0, 0, _PlanetEarth, true);
  // The expected meridians come from an ephemeris for the same body and moment.
  const double cm[3] = {ephem.mParameter->mL1Deg, ephem.mParameter->mL2Deg, ephem.mParameter->mL3Deg};
  struct Case {
    double offsets[3];
    bool inconsistent;
  } cases[] = {{{0.2, 0.2, 0.2}, false}, {{0.2, 0.4, 0.2}, true}};
  for (const Case& c : cases) {
    TClassObjectPositionCentralMeridianTiming t(_Jupiter);
    t.SetJulianDate(jd);
    t.mData.mRegionCode.SetText(QStringLiteral("N2"));
    // The added 360 stores each longitude one turn too high, so that repair has to take the turn
    // off even where it keeps the offset.
    for (int s = 0; s < 3; ++s) t.SetLongitudeInSystem(s + 1, Mod360(cm[s] + c.offsets[s]) + 360.0, true);
    TObjectErrorCodes fcs;
    EXPECT_TRUE(t.RepairData(fcs));
    EXPECT_EQ(fcs.Contains(_ecLongitudesInconsistentCMTError), c.inconsistent);
    for (int s = 0; s < 3; ++s) {
      const double expected = Mod360(cm[s] + (c.inconsistent ? c.offsets[s] : 0.0));
      EXPECT_NEAR(t.GetLongitudeInSystem(s + 1, true), expected, 2e-3) << s;
    }
    EXPECT_NEAR(t.mData.mPhase, ephem.mParameter->mPwDeg, 1e-4);
    EXPECT_EQ(t.GetSystem(), 2);
  }
}

TEST(CentralMeridianTiming, EqualityToleranceModesAndWrappedSimilarity) {
  TClassObjectPositionCentralMeridianTiming a(_Jupiter), b(_Jupiter);
  for (auto* t : {&a, &b}) {
    t->SetJulianDate(2455000.5);
    t->SetLongitudeInSystem(1, 10, true);
    t->SetLongitudeInSystem(2, 20, true);
    t->SetLongitudeInSystem(3, 30, true);
  }
  b.SetLongitudeInSystem(2, 20.02, true);
  TClassVisibilityCentralMeridianTimingColumns all(_Jupiter, false, true);
  // The longitudes in system 2 differ by 0.02 degrees: too much for the strict comparison,
  // accepted with tolerance, and refused again when no column set is passed.
  EXPECT_FALSE(a.IsEqually(b, false, &all));
  EXPECT_TRUE(a.IsEqually(b, true, &all));
  EXPECT_FALSE(a.IsEqually(b, true, nullptr));
  // Across the 180 degree line these two are only 0.2 degrees apart, not 359.8. That is inside
  // 0.25 and outside 0.1, while the 0.02 left in system 2 is below both limits.
  a.SetLongitudeInSystem(1, 179.9, true);
  b.SetLongitudeInSystem(1, -179.9, true);
  EXPECT_TRUE(a.IsEquallyOrSimilarly(b, 0.01, 0.25, 0));
  EXPECT_FALSE(a.IsEquallyOrSimilarly(b, 0.01, 0.1, 0));
}

TEST(CentralMeridianTiming, ProtocolLineShortForm) {
  TClassObjectPositionCentralMeridianTiming t(_Mars);
  t.mData.mObjectCode.SetText(QStringLiteral("ABCDEFGHI"));
  t.mData.mRegionCode.SetText(QStringLiteral("N1"));
  t.SetJulianDate(DateTimeToJD(2003, 8, 27, 9, 51.25, false));
  t.SetLongitudeInSystem(1, 123.4, true);
  const QString line = t.GetProtocolLine(false);
  // The code gets its underscore after the third character, and 9 hours 51.25 minutes become
  // "0951.3", with a leading zero and one decimal.
  EXPECT_TRUE(line.startsWith(QStringLiteral("  ABC_DEFGHI N1  20030827 0951.3 "))) << line.toStdString();
  EXPECT_TRUE(line.endsWith(QStringLiteral(" 1"))) << line.toStdString();
}
