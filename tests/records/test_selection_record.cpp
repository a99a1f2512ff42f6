/*
 * Checks how a position selection is read, written, repaired, compared and shown in list cells.
 * Records are built byte by byte at fixed offsets, read through TBinaryReader, inspected through
 * the getters and written back for comparison with the original bytes. Because the offsets are
 * spelled out here, a layout mistake made alike in the reader and the writer still shows up. Two
 * layouts are covered: the current one of 218 bytes and an older one of 81 bytes, whose last part
 * depends on whether the selection came from a timing or a measurement.
 */
#include "records/selection_record.h"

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

// A Jupiter selection from a measurement, laid out by the 218-byte offsets.
QByteArray JupiterWseRecord() {
  // Starting from zeros gives every byte not set below a known value, which the byte comparison
  // after writing relies on.
  QByteArray b(218, '\0');
  b[0] = 3;
  b[1] = 0x10;  // spacecraft
  b[2] = 5;
  Put<double>(b, 3, 2455000.25);
  Put<float>(b, 11, 10.5f);
  Put<float>(b, 15, 20.25f);
  Put<float>(b, 19, 30.75f);
  Put<float>(b, 23, 0.5f);
  b[27] = 2;
  Put<float>(b, 28, 10.0f);
  PutShort(b, 32, "WOS7");
  PutShort(b, 49, "red");
  PutShort(b, 54, "a white oval");
  b[87] = 1;
  // A short string is a length byte followed by its characters. Nine characters from offset 88
  // therefore end just before the region code at 98, and the trailing blanks are part of the code.
  PutShort(b, 88, "RP1SPOT  ");
  PutShort(b, 98, "E2");
  PutWide(b, 101, QStringLiteral("Obs\u00e9"));
  b[135] = 1;
  Put<float>(b, 136, -18.5f);
  Put<float>(b, 140, 0.25f);
  PutShort(b, 144, "ABC");
  PutWide(b, 148, QStringLiteral("image 12"));
  Put<uint32_t>(b, 214, 9);
  return b;
}

// An old 81-byte selection record by its offset table.
QByteArray OldSelRecord(const char* tag, uint8_t source, uint8_t recordType = 1) {
  QByteArray b(81, '\0');
  b[0] = tag[0];
  b[1] = tag[1];
  // The time is stored twice, as date fields here and as a Julian date at offset 11. The two agree
  // only to about 1.7e-6 day, which lets a test tell which one was used.
  Put<int16_t>(b, 2, 1998);
  b[4] = 9;
  b[5] = 14;
  b[6] = 21;
  Put<float>(b, 7, 37.5f);
  Put<double>(b, 11, 2451071.40104);
  Put<float>(b, 19, 100.0f);
  Put<float>(b, 23, 200.0f);
  Put<float>(b, 27, 300.0f);
  Put<float>(b, 31, 1.5f);
  b[35] = '2';
  Put<float>(b, 36, 10.25f);
  b[40] = char(recordType);
  PutShort(b, 41, "RP SPOT  ");
  PutShort(b, 51, "F1");
  PutShort(b, 54, "M\x81LLER");  // OEM: u umlaut
  b[63] = char(source);
  // From offset 64 on, the source byte at 63 decides the layout. Source 0, a timing, holds
  // instrument, enlargement and orientation. The other branch holds latitude, its error and one
  // text of up to eight characters that ends the 81 bytes.
  if (source == 0) {
    PutShort(b, 64, "R20");
    Put<int16_t>(b, 69, 180);
    PutShort(b, 71, "NV");
  } else {
    Put<float>(b, 64, 100.0f);  // no latitude
    Put<float>(b, 68, 0.75f);
    PutShort(b, 72, "RGB /ABC");
  }
  return b;
}

QByteArray WriteWse(const TClassObjectPositionSelection& s) {
  TBinaryWriter out;
  EXPECT_TRUE(s.WriteToWSEFile(out));
  return out.Data();
}

QByteArray WriteSel(const TClassObjectPositionSelection& s) {
  TBinaryWriter out;
  EXPECT_TRUE(s.WriteToSELFile(out));
  return out.Data();
}

TClassObjectPositionSelection ReadSel(TPlanet planet, const QByteArray& bytes) {
  TClassObjectPositionSelection s(planet, _PlanetEarth);
  TBinaryReader in(bytes);
  // GoogleTest allows ASSERT macros only in functions returning void, so a refused read is
  // recorded as a failure here and the object is still returned to the caller.
  EXPECT_TRUE(s.ReadFromSELFile(in, true));
  return s;
}

}  // namespace

TEST(SelectionRecord, CurrentRecordReadsFieldsAtTheirOffsetsAndWritesTheSameBytes) {
  const QByteArray bytes = JupiterWseRecord();
  TClassObjectPositionSelection s(_Jupiter, _PlanetEarth);
  TBinaryReader in(bytes);
  ASSERT_TRUE(s.ReadFromWSEFile(in, true));
  // The record's observing place replaces the Earth given to the constructor.
  EXPECT_EQ(s.GetObservingPlace(), _SpaceCraftNewHorizons);
  EXPECT_TRUE(s.IsFromMeasurement());
  // The formatted code has an underscore after the third character, so nine stored characters
  // become ten.
  EXPECT_EQ(s.GetFormatedObjectCode(), QStringLiteral("RP1_SPOT  "));
  EXPECT_EQ(s.GetRegionCode(), QStringLiteral("E2"));
  EXPECT_EQ(s.GetObserverCode(), QStringLiteral("Obs\u00e9"));
  EXPECT_DOUBLE_EQ(s.GetLatitude(), -18.5);
  EXPECT_DOUBLE_EQ(s.GetLatitudeError(), 0.25);
  EXPECT_EQ(s.GetMeasurerCode(), QStringLiteral("ABC"));
  EXPECT_EQ(s.GetColorChannel(), QStringLiteral("red"));
  EXPECT_EQ(s.MeasurementSource().mNote_WIDE.Text(), QStringLiteral("image 12"));
  EXPECT_TRUE(s.IsImageRefIDValid());
  EXPECT_EQ(WriteWse(s), bytes);
  // The clone's owner is a temporary that lives until the end of the full expression, so the raw
  // pointer stays valid while WriteWse runs.
  EXPECT_EQ(WriteWse(*static_cast<TClassObjectPositionSelection*>(s.GetClone().get())), bytes);
}

TEST(SelectionRecord, ResetRecordLayout) {
  TClassObjectPositionSelection s(_Saturn, _PlanetEarth);
  QByteArray expected(218, '\0');
  expected[0] = 3;
  expected[2] = 6;
  expected[27] = 1;
  // A reset record stores blanks at full width, nine for the object code and two for the region,
  // and not empty strings.
  PutShort(expected, 88, "         ");
  PutShort(expected, 98, "  ");
  EXPECT_EQ(WriteWse(s), expected);
  // Never filled: no entries of its own, outside every limit, not repaired.
  TClassObjectPositionModification mod(_Saturn);
  EXPECT_FALSE(s.IsInModSystemLimits(mod, nullptr, TRecordChartShift{}));
  TObjectErrorCodes fcs;
  EXPECT_FALSE(s.RepairData(fcs));
  // The bytes written above hold 0 at the latitude offset 136, so -100 is an answer for "no
  // latitude" and lies outside the possible range of -90 to 90.
  EXPECT_DOUBLE_EQ(s.GetLatitude(), -100.0);
}

TEST(SelectionRecord, CheckedReadRefusesVersionOtherBodyOrKind) {
  // Each case changes one byte of a good record and names the result with and without the check.
  // The first three are refused only when checking, while body 10 and a first byte of 5 are
  // refused either way.
  struct Case {
    int offset;
    char value;
    bool checkedOk, uncheckedOk;
  } cases[] = {
      {1, 0x01, false, true}, {2, 6, false, true}, {0, 4, false, true}, {2, 10, false, false}, {0, 5, false, false},
  };
  for (const Case& c : cases) {
    QByteArray bytes = JupiterWseRecord();
    bytes[c.offset] = c.value;
    for (bool check : {true, false}) {
      // A fresh object and reader for each pass keep one read from influencing the next.
      TClassObjectPositionSelection s(_Jupiter, _PlanetEarth);
      TBinaryReader in(bytes);
      const bool ok = s.ReadFromWSEFile(in, check);
      EXPECT_EQ(ok, check ? c.checkedOk : c.uncheckedOk) << c.offset << " " << int(c.value) << " " << check;
      // An unchecked read takes over the body of the record: the object built for Jupiter becomes
      // a Saturn selection when the byte is 6.
      if (ok && !check && c.offset == 2) {
        EXPECT_EQ(s.GetPlanet(), TPlanet(c.value));
      }
    }
  }
}

TEST(SelectionRecord, OldRecordTagsBodiesAndRecordTypes) {
  // The accepted tag depends on the body: v6 for Jupiter, v5 for Saturn. Record type 2 is refused
  // even with the right tag.
  struct Case {
    TPlanet planet;
    const char* tag;
    uint8_t recordType;
    bool ok;
  } cases[] = {{_Jupiter, "v5", 1, false},
               {_Jupiter, "v6", 1, true},
               {_Saturn, "v5", 1, true},
               {_Saturn, "v4", 1, false},
               {_Saturn, "v5", 2, false}};
  for (const Case& c : cases) {
    TClassObjectPositionSelection s(c.planet, _PlanetEarth);
    TBinaryReader in(OldSelRecord(c.tag, 0, c.recordType));
    EXPECT_EQ(s.ReadFromSELFile(in, true), c.ok) << c.planet << c.tag << int(c.recordType);
    if (c.ok) {
      // 300 is the third longitude that OldSelRecord writes, at offset 27.
      EXPECT_DOUBLE_EQ(s.GetLongitudeInSystem(3, false), 300.0);
    }
  }
}

TEST(SelectionRecord, OldTimingRecordConvertsAndWritesBackItsBytes) {
  const QByteArray bytes = OldSelRecord("v6", 0);
  TClassObjectPositionSelection s = ReadSel(_Jupiter, bytes);
  EXPECT_TRUE(s.IsFromTiming());
  // 21 h 37.5 min is 0.9010417 day, which gives 2451071.4010417. The stored 2451071.40104 misses
  // that by far more than 1e-9, so the date fields must be the source.
  EXPECT_NEAR(s.GetJulianDate(), DateTimeToJD(1998, 9, 14, 21, 37.5, false), 1e-9);
  EXPECT_EQ(s.GetObserverCode(), QStringLiteral("M\u00fcLLER"));
  EXPECT_EQ(s.TimingSource().mInstrument.Text(), QStringLiteral("R20"));
  EXPECT_EQ(s.TimingSource().mEnlargement, 180);
  EXPECT_EQ(s.TimingSource().mOrientation, _NV);
  // The rounded Julian date of the record has to come back too, although GetJulianDate answers
  // with the more exact value.
  EXPECT_EQ(WriteSel(s), bytes);
  // _DIF has no old text: two blanks, read back as not given.
  TSelectionTimingSource t = s.TimingSource();
  t.mOrientation = _DIF;
  s.SetTimingSource(t);
  const QByteArray dif = WriteSel(s);
  EXPECT_EQ(dif.mid(71, 3), QByteArray("\x02  ", 3));
  EXPECT_EQ(ReadSel(_Jupiter, dif).TimingSource().mOrientation, _NAV);
  // A new time gets fresh date fields and the Julian date itself.
  s.SetJulianDate(DateTimeToJD(2001, 2, 3, 4, 5.5, false));
  const QByteArray moved = WriteSel(s);
  EXPECT_EQ(Get<int16_t>(moved, 2), 2001);
  // Once the time is changed, the Julian date read from the old record must no longer be written.
  EXPECT_DOUBLE_EQ(Get<double>(moved, 11), s.GetJulianDate());
}

TEST(SelectionRecord, OldMeasurementRecordLatitudeMarkAndLastField) {
  TClassObjectPositionSelection s = ReadSel(_Saturn, OldSelRecord("v5", 1));
  // The old mark of 100 becomes kNoLatitude on reading, and writing turns it back into 100, as
  // checked below.
  EXPECT_EQ(s.MeasurementSource().mLat, float(kNoLatitude));
  EXPECT_FALSE(s.HasOriginalLatitude());
  // The old text "RGB /ABC" is split at the slash: the four characters before it, blank included,
  // are the colour channel and the rest is the measurer. Writing joins them again.
  EXPECT_EQ(s.GetColorChannel(), QStringLiteral("RGB "));
  EXPECT_EQ(s.GetMeasurerCode(), QStringLiteral("ABC"));
  EXPECT_TRUE(s.MeasurementSource().mNote_WIDE.Text().isEmpty());
  const QByteArray back = WriteSel(s);
  EXPECT_EQ(Get<float>(back, 64), 100.0f);  // the old layout's own mark
  EXPECT_EQ(back.mid(0, 2), QByteArray("v5"));
  EXPECT_EQ(back.mid(72, 9), QByteArray("\x08RGB /ABC", 9));

  QByteArray note = OldSelRecord("v5", 1);
  // Without a slash the whole text goes into the note and the measurer stays empty.
  PutShort(note, 72, "1234567");
  TClassObjectPositionSelection n = ReadSel(_Saturn, note);
  EXPECT_EQ(n.MeasurementSource().mNote_WIDE.Text(), QStringLiteral("1234567"));
  EXPECT_TRUE(n.GetMeasurerCode().isEmpty());
  // A spacecraft record has no old form.
  TClassObjectPositionSelection craft(_Saturn, _SpaceCraftNewHorizons);
  TBinaryWriter out;
  EXPECT_FALSE(craft.WriteToSELFile(out));
  // The refusal comes before any output, so no partial record is left in the stream.
  EXPECT_TRUE(out.Data().isEmpty());
}

TEST(SelectionRecord, ShiftsAndTimeError) {
  TClassObjectPositionSelection s = ReadSel(_Saturn, OldSelRecord("v5", 1));
  s.SetLongitudeShift(370);
  // Shifted longitudes wrap at 360: 100 + 370 = 470 gives 110, and 300 + 370 = 670 gives 310.
  EXPECT_NEAR(s.GetLongitudeInSystem(1, true), 110.0, 1e-4);
  EXPECT_NEAR(s.GetLongitudeInSystem(3, true), 310.0, 1e-4);
  s.SetLatitudeShift(5);  // no latitude: the mark stays
  EXPECT_EQ(s.MeasurementSource().mLat, float(kNoLatitude));
  TSelectionMeasurementSource m = s.MeasurementSource();
  m.mLat = 20.0f;
  s.SetMeasurementSource(m);
  s.SetLatitudeShift(5);
  EXPECT_FLOAT_EQ(s.MeasurementSource().mLat, 25.0f);

  TClassObjectPositionSelection j(_Jupiter, _PlanetEarth);
  j.mData.mSystem = 2;
  j.mData.mErrLong = 1.0f;
  // Jupiter's System II turns about 870.27 degrees a day, so one degree takes 1440 / 870.27 =
  // 1.6547 minutes. GetErrorLong is the inverse and must lead back to 1 degree.
  EXPECT_NEAR(j.GetErrorMinuteUT(), 1.6547, 5e-5);
  EXPECT_NEAR(j.GetErrorLong(j.GetErrorMinuteUT()), 1.0, 1e-12);
}

TEST(SelectionRecord, RepairOfTimingSelection) {
  const double jd = 2455000.5;
  TClassEphem ephem(_Jupiter, jd, 0, 0, _PlanetEarth, true);
  // A timing notes when an object crosses the central meridian, so at that moment its longitude
  // should equal the meridian's in each system.
  const double cm[3] = {ephem.mParameter->mL1Deg, ephem.mParameter->mL2Deg, ephem.mParameter->mL3Deg};
  // One offset lies below and one above the tolerance that RepairData applies.
  for (double off : {0.2, 0.5}) {
    TClassObjectPositionSelection s = ReadSel(_Jupiter, OldSelRecord("v6", 0));
    s.SetJulianDate(jd);
    TSelectionTail t = s.Selection();
    t.mRegionCode.SetText(QStringLiteral("N2"));
    s.SetSelection(t);
    s.mData.mSystem = 1;
    for (int k = 0; k < 3; ++k) s.SetLongitudeInSystem(k + 1, Mod360(cm[k] + (k == 0 ? off : 0.0)), true);
    TObjectErrorCodes fcs;
    // True is returned in both passes, so the inconsistency has to be read from the error codes
    // and not from the result.
    EXPECT_TRUE(s.RepairData(fcs));
    EXPECT_EQ(fcs.Contains(_ecLongitudesInconsistentCMTError), off > 0.3);
    // The offset of 0.2 is pulled back onto the meridian, while 0.5 is reported and the longitude
    // left as it was.
    EXPECT_NEAR(s.GetLongitudeInSystem(1, true), Mod360(cm[0] + (off > 0.3 ? off : 0.0)), 2e-3);
    // The system set to 1 above has become 2 for the region N2.
    EXPECT_EQ(s.GetSystem(), 2);
  }
}

TEST(SelectionRecord, EqualityLimitsAndMeasurerFilter) {
  TClassObjectPositionSelection a = ReadSel(_Jupiter, OldSelRecord("v6", 1));
  TClassObjectPositionSelection b = a;
  b.SetLongitudeInSystem(1, a.GetLongitudeInSystem(1, true) + 0.05, true);
  b.SetLongitudeInSystem(2, a.GetLongitudeInSystem(2, true) + 0.5, true);
  TClassVisibilitySelectionsColumns all(_Jupiter, false, true);
  // Differences of 0.05 and 0.5 degree pass when the second argument is true and fail when it is
  // false.
  EXPECT_TRUE(a.IsEqually(b, true, &all));
  EXPECT_FALSE(a.IsEqually(b, false, &all));
  TClassVisibilityCentralMeridianTimingColumns otherKind(_Jupiter, false, true);
  // With a column set of another kind even a record compared with itself is unequal.
  EXPECT_FALSE(a.IsEqually(a, false, &otherKind));
  EXPECT_TRUE(a.IsEqually(a, false, &all));

  TClassObjectPositionModification mod(_Jupiter);
  mod.mData.mModSystem = 1;
  // The window runs across zero: 355 counts as -5 and lies inside -10..10, while 345 counts as -15
  // and lies outside.
  mod.mData.mSelLongFrom = -10;
  mod.mData.mSelLongTo = 10;
  a.SetLongitudeInSystem(1, 355, true);
  EXPECT_TRUE(a.IsInModSystemLimits(mod, nullptr, TRecordChartShift{}));
  a.SetLongitudeInSystem(1, 345, true);
  EXPECT_FALSE(a.IsInModSystemLimits(mod, nullptr, TRecordChartShift{}));

  TRecordObjectFilter filter;
  filter.mMeasurerCode = QStringLiteral("abc");
  // The record holds "ABC", so the match ignores case.
  EXPECT_TRUE(a.IsInMeasurerCode(filter));
  filter.mMeasurerCode = QStringLiteral("___");
  EXPECT_FALSE(a.IsInMeasurerCode(filter));
  // A timing has no measurer, and the filter that rejects the measurement lets it pass.
  EXPECT_TRUE(ReadSel(_Jupiter, OldSelRecord("v6", 0)).IsInMeasurerCode(filter));
}

TEST(SelectionRecord, ListCellsBySource) {
  TClassObjectPositionSelection t = ReadSel(_Jupiter, OldSelRecord("v6", 0));
  t.mData.mErrLong = 0.01f;
  TClassVisibilitySelectionsColumns columns(_Jupiter, false, false);
  // Clearing all switches first leaves exactly the six columns turned on below. With the record
  // number, which is always there, that makes seven cells.
  columns.mData = {};
  columns.mData.mViewErrUT = columns.mData.mViewLatitude = columns.mData.mViewInstrument = true;
  columns.mData.mViewEnlargement = columns.mData.mViewOrientation = columns.mData.mViewMeasurer = true;
  TClassObjectPositionModification mod(_Jupiter);
  auto cells = t.GetRecordStringList(3, _ExportDBF, columns, mod, nullptr, nullptr, {});
  ASSERT_EQ(cells.size(), 7u);
  EXPECT_EQ(cells[1].Text(), QStringLiteral("   "));  // error of 0.01 degree or less
  EXPECT_TRUE(cells[2].Text().trimmed().isEmpty());   // a timing has no latitude
  EXPECT_EQ(cells[3].Text(), QStringLiteral("   "));  // a timing has no measurer
  EXPECT_EQ(cells[4].Text(), QStringLiteral("R20 "));
  EXPECT_EQ(cells[5].Text(), QStringLiteral(" 180"));
  EXPECT_EQ(cells[6].Text(), QStringLiteral("NV"));
  EXPECT_TRUE(columns.IsOldFormat());
  // A record never filled has no cells.
  TClassObjectPositionSelection empty(_Jupiter, _PlanetEarth);
  EXPECT_TRUE(empty.GetRecordStringList(1, _ExportTXT, columns, mod, nullptr, nullptr, {}).empty());
}
