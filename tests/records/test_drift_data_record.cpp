// Drift-data records: the stored bytes of records and ranges, reading and its
// refusals, averaging, equality, conversions and the list cells.

#include "astro/drift_conversions.h"
#include "platform/format_settings.h"
#include "record_bytes.h"
#include "records/drift_data_record.h"

#include <gtest/gtest.h>

using recordbytes::Get;

namespace {

using Range = TClassDriftInLongutudeRange;

// Builds drift-data records of the global, min/max and range families and checks them from
// outside. The byte tests send a record through a writer, compare fixed offsets, then read the
// bytes, intact or damaged, into a second record. The later tests call Add and DivBy for averages,
// convert drifts between rotation systems, shift them by a correction and turn records into text
// cells. Each test builds its own records through the helpers below. The decimal separator is
// state of the whole process, so the test that changes it must also put it back.
TClassDriftDataRecord GlobalRecord() {
  TClassDriftDataRecord r(_Jupiter, _GlobalDrift, 2, 1, -20.5, -22.25);
  EXPECT_TRUE(r.SetGlobalDriftData(1.5, -0.25, 0.125, 3.5, 0.75, 42.0));
  return r;
}

// Fills the range list and the count in mData separately, because the record keeps both and they
// have to agree. The latitudes 10.0 and 11.0 come back in later expectations: the first in the
// averaged latitude, the second in the wind speeds.
TClassDriftDataRecord RangeRecord(TDriftDataType kind, const std::vector<Range>& ranges) {
  TClassDriftDataRecord r(_Jupiter, kind, 2, 1, 10.0, 11.0);
  r.mListDriftsInLongitudeRanges = ranges;
  r.mData.SetRangeCount(int32_t(ranges.size()));
  return r;
}

// A failed write is recorded but does not end the test, since a fatal gtest assertion cannot be
// used in a function that returns a value. Callers therefore check the size before they index into
// the bytes.
QByteArray Bytes(TClassDriftDataRecord& r) {
  TBinaryWriter w;
  EXPECT_TRUE(r.WriteData(w));
  return w.Data();
}

// Hands on the result of ReadData unchecked, so that the same helper serves tests that expect
// success and tests that expect a refusal.
bool ReadInto(TClassDriftDataRecord& r, const QByteArray& bytes) {
  TBinaryReader reader(bytes);
  return r.ReadData(reader);
}

}  // namespace

TEST(DriftDataRecord, GlobalRecordBytesFollowTheLayout) {
  TClassDriftDataRecord r = GlobalRecord();
  const QByteArray b = Bytes(r);
  // 92 bytes are a head of 44 bytes and six doubles of 8 bytes. The check is fatal because the
  // reads below reach up to the last byte.
  ASSERT_EQ(b.size(), 92);
  // The mark is a length byte of 7 followed by seven characters, 8 bytes in all, so the version
  // starts at offset 8.
  EXPECT_EQ(b.left(8), QByteArray("\x07**DDR**"));
  EXPECT_EQ(Get<int32_t>(b, 8), 1);
  EXPECT_EQ(uint8_t(b[12]), uint8_t(_Jupiter));
  // The body takes one byte; three zero bytes fill up to offset 16, where the next 32-bit number
  // starts.
  EXPECT_EQ(b.mid(13, 3), QByteArray(3, '\0'));
  EXPECT_EQ(Get<int32_t>(b, 16), 2);
  EXPECT_EQ(Get<int32_t>(b, 20), 1);
  EXPECT_EQ(Get<double>(b, 24), -20.5);
  EXPECT_EQ(Get<double>(b, 32), -22.25);
  EXPECT_EQ(uint8_t(b[40]), uint8_t(_GlobalDrift));
  const double values[6] = {1.5, -0.25, 0.125, 3.5, 0.75, 42.0};
  // The values follow each other without gaps: the last one, i = 5, starts at 44 + 40 = 84 and
  // ends at 92.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Get<double>(b, 44 + 8 * i), values[i]) << i;
}

TEST(DriftDataRecord, RangeRecordsCarryTheirRangeBlocks) {
  TClassDriftDataRecord r =
      RangeRecord(_DriftsInLongitudeRanges, {Range::Create(350, 10, 0.5, -0.5, 12.25, _ovLongDriftInDefaultSystem),
                                             Range::CreateNotValid(10, 30, _ovMetricVelocityInCurrentSystem)});
  r.mData.SetRangeCount(0);  // the writer counts the list of a plain range record
  const QByteArray b = Bytes(r);
  ASSERT_EQ(b.size(), r.GetRecordSize(2));
  // Each range adds a block of 56 bytes behind the 92 bytes of the record, so two ranges give 204.
  ASSERT_EQ(b.size(), 92 + 2 * 56);
  EXPECT_EQ(Get<int32_t>(b, 44), 2);
  // In a range record the count takes the first 4 of the 48 value bytes. The other 44 must be
  // zero, which keeps the written bytes the same for equal records.
  EXPECT_EQ(b.mid(48, 44), QByteArray(44, '\0'));
  const QByteArray range = b.mid(92, 56);
  EXPECT_EQ(range.left(8), QByteArray("\x07**LRD**"));
  EXPECT_EQ(uint8_t(range[8]), 1);
  // Within a block the validity byte sits at 8, the five doubles run from 12 to 51, and the byte
  // for the kind of value follows at 52.
  EXPECT_EQ(Get<double>(range, 12), 350.0);
  EXPECT_EQ(Get<double>(range, 20), 10.0);
  EXPECT_EQ(Get<double>(range, 28), 0.5);
  EXPECT_EQ(Get<double>(range, 36), -0.5);
  EXPECT_EQ(Get<double>(range, 44), 12.25);
  EXPECT_EQ(uint8_t(range[52]), uint8_t(_ovLongDriftInDefaultSystem));
  EXPECT_EQ(uint8_t(b[92 + 56 + 8]), 0);  // the second range is not valid
  EXPECT_EQ(uint8_t(b[92 + 56 + 52]), uint8_t(_ovMetricVelocityInCurrentSystem));
}

TEST(DriftDataRecord, EveryKindReadsBackWhatWasWritten) {
  // The bound is inclusive, so a kind added at the end of the enumeration is tested as soon as
  // kLastDriftDataType moves with it.
  for (int k = 0; k <= kLastDriftDataType; ++k) {
    const auto kind = TDriftDataType(k);
    TClassDriftDataRecord r = RangeRecord(kind, {});
    // Both setters run for each kind and their results are ignored, so the loop needs no table of
    // which kind takes which values.
    r.SetGlobalDriftData(1, 2, 3, 4, 5, 6);
    r.SetMinMaxData(-1, -2, -3, -4, -5, -6);
    if (r.IsRangeKind()) {
      r.mListDriftsInLongitudeRanges = {Range::Create(0, 30, 1, 2, 3, _ovLongDriftInCurrentSystem),
                                        Range::CreateNotValid(30, 60, _ovLongDriftInCurrentSystem)};
      r.mData.SetRangeCount(2);
    }
    const QByteArray b = Bytes(r);
    // Body, kind and systems match the written record, as reading refuses a record that differs
    // there. The latitudes start at 0 instead of 10 and 11, so equality below shows that they came
    // from the bytes.
    TClassDriftDataRecord back(_Jupiter, kind, 2, 1, 0, 0);
    ASSERT_TRUE(ReadInto(back, b)) << k;
    EXPECT_TRUE(back.IsEqually(r)) << k;
    // Comparing the bytes again catches what IsEqually lets pass: differences within its tolerance
    // and the validity of a range.
    EXPECT_EQ(Bytes(back), b) << k;
    if (back.IsRangeKind()) {
      // A range read back as valid counts as one addition and one that is not valid as none.
      // Averaging after a read depends on these counts.
      EXPECT_EQ(back.mListDriftsInLongitudeRanges[0].GetNumberOfAdditions(), 1);
      EXPECT_EQ(back.mListDriftsInLongitudeRanges[1].GetNumberOfAdditions(), 0);
    }
  }
}

TEST(DriftDataRecord, DamagedOrForeignRecordsAreRefusedAndChangeNothing) {
  TClassDriftDataRecord r =
      RangeRecord(_DriftsInLongitudeRangesAverages, {Range::Create(0, 30, 1, 2, 3, _ovLongDriftInCurrentSystem)});
  const QByteArray good = Bytes(r);
  // Each case overwrites one byte of a good record of 92 + 56 = 148 bytes. A count of 2 would need
  // 204 bytes, 0x80 in the high byte at 47 makes the little-endian count negative, and offset 95
  // lies inside the mark of the range block.
  struct Case {
    const char* what;
    int offset;
    char value;
  } cases[] = {{"version 0", 8, 0},        {"other body", 12, char(_Saturn)}, {"other global system", 16, 3},
               {"other kind", 40, 4},      {"count beyond the data", 44, 2},  {"negative count", 47, char(0x80)},
               {"range mark", 92 + 3, 'X'}};
  for (const Case& c : cases) {
    QByteArray bad = good;
    bad[c.offset] = c.value;
    // The latitude starts at 7.0 while the bytes hold 10.0. If 7.0 is still there after a refusal,
    // the reader has not taken over the head before it found the damage, even when that sits in
    // the range block.
    TClassDriftDataRecord into(_Jupiter, _DriftsInLongitudeRangesAverages, 2, 1, 7.0, 8.0);
    EXPECT_FALSE(ReadInto(into, bad)) << c.what;
    EXPECT_EQ(into.GetPlanetocentricLatitudeInDeg(), 7.0) << c.what;
  }
  for (int i = 0; i < 8; ++i) {
    QByteArray bad = good;
    // Flipping 0x20 changes the case of a letter, so the mark must be compared exactly, including
    // its length byte.
    bad[i] = char(bad[i] ^ 0x20);
    TClassDriftDataRecord into(_Jupiter, _DriftsInLongitudeRangesAverages, 2, 1, 0, 0);
    EXPECT_FALSE(ReadInto(into, bad)) << "mark byte " << i;
  }
  // Tries each shorter length from 0 to 147, so the empty input and cuts inside the range block
  // are covered too.
  for (int cut = 0; cut < good.size(); ++cut) {
    TClassDriftDataRecord into(_Jupiter, _DriftsInLongitudeRangesAverages, 2, 1, 0, 0);
    EXPECT_FALSE(ReadInto(into, good.left(cut))) << "cut at " << cut;
  }
  // A later version is read and kept as version 1.
  QByteArray newer = good;
  newer[8] = 2;
  TClassDriftDataRecord into(_Jupiter, _DriftsInLongitudeRangesAverages, 2, 1, 0, 0);
  ASSERT_TRUE(ReadInto(into, newer));
  EXPECT_EQ(into.mData.mDDRVersion, 1);
}

TEST(DriftDataRecord, MeanLongitudeOfARangeAcrossZeroStaysBelow360) {
  const struct {
    double lo, hi, mean;
  } cases[] = {{350, 20, 5}, {350, 10, 0}, {10, 350, 180}, {0, 360, 180}, {300, 300, 300}, {359, 0, 359.5}};
  // An upper edge below the lower one means that the range crosses zero: 350 to 20 counts as 350
  // to 380, and the middle 365 becomes 5. For 350 to 10 the middle is 360 and must come out as 0.
  // Equal edges stay a range of no width, and 0 to 360 keeps its middle at 180.
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(Range::CreateNotValid(c.lo, c.hi, _ovLongDriftInCurrentSystem).GetMeanLongitudeInDeg(), c.mean)
        << c.lo << ".." << c.hi;
}

TEST(DriftDataRecord, EqualityAllowsTheTolerance) {
  TClassDriftDataRecord a = GlobalRecord(), b = GlobalRecord();
  // The two offsets, 3.9e-05 and 4.1e-05, enclose the limit from both sides, so a tolerance that
  // is made wider or narrower shows up here.
  b.mData.SetValue(5, 42.0 + 3.9e-05);
  EXPECT_TRUE(a.IsEqually(b));
  b.mData.SetValue(5, 42.0 + 4.1e-05);
  EXPECT_FALSE(a.IsEqually(b));
  // Same values and latitudes, but global system 3 instead of 2: drifts of different systems must
  // not count as equal.
  TClassDriftDataRecord otherSystem(_Jupiter, _GlobalDrift, 3, 1, -20.5, -22.25);
  otherSystem.SetGlobalDriftData(1.5, -0.25, 0.125, 3.5, 0.75, 42.0);
  EXPECT_FALSE(a.IsEqually(otherSystem));
  // Ranges compare edges and values, not validity.
  TClassDriftDataRecord r1 = RangeRecord(_DriftsInLongitudeRanges, {Range::Create(0, 30, 1, 2, 3, {})});
  TClassDriftDataRecord r2 = RangeRecord(_DriftsInLongitudeRanges, {Range::Create(0, 30 + 3e-05, 1, 2, 3, {})});
  EXPECT_TRUE(r1.IsEqually(r2));
  r2.mListDriftsInLongitudeRanges[0].mData.mDriftInCurrentSystemInDegPerDay += 1e-4;
  EXPECT_FALSE(r1.IsEqually(r2));
}

TEST(DriftDataRecord, AveragingRangesTakesTheMeanOfTheValidOnes) {
  const auto kind = _DriftsInLongitudeRangesAverages;
  // The accumulator starts without ranges and with latitudes of 0; the first Add gives it the two
  // ranges of its source.
  TClassDriftDataRecord acc(_Jupiter, kind, 2, 1, 0, 0);
  TClassDriftDataRecord a = RangeRecord(kind, {Range::Create(0, 30, 1, 2, 3, {}), Range::CreateNotValid(30, 60, {})});
  TClassDriftDataRecord b = RangeRecord(kind, {Range::Create(0, 30, 3, 4, 5, {}), Range::Create(30, 60, 7, 8, 9, {})});
  b.mData.mPlanetocenticLatitudeInDeg = 20.0;
  ASSERT_TRUE(acc.Add(a));
  ASSERT_TRUE(acc.Add(b));
  // The 2 is the number of records and divides the latitude: (10 + 20) / 2 = 15. A range has to
  // divide by its own number of valid additions: the first gives (2 + 4) / 2 = 3, the second 8 / 1
  // = 8 and not 4.
  acc.DivBy(2);
  EXPECT_DOUBLE_EQ(acc.GetPlanetocentricLatitudeInDeg(), 15.0);
  ASSERT_EQ(acc.mData.RangeCount(), 2);
  EXPECT_DOUBLE_EQ(acc.mListDriftsInLongitudeRanges[0].GetDriftInGlobalSystemInDegPerDay(), 3.0);
  EXPECT_DOUBLE_EQ(acc.mListDriftsInLongitudeRanges[1].GetDriftInGlobalSystemInDegPerDay(), 8.0);  // one valid
  EXPECT_DOUBLE_EQ(acc.mListDriftsInLongitudeRanges[1].GetMinLongitudeInDeg(), 30.0);

  // Four ranges into five, or another family, are refused and change nothing.
  std::vector<Range> five(5, Range::Create(0, 1, 1, 1, 1, {})), four(4, Range::Create(0, 1, 1, 1, 1, {}));
  TClassDriftDataRecord acc5 = RangeRecord(kind, five);
  const QByteArray before = Bytes(acc5);
  EXPECT_FALSE(acc5.Add(RangeRecord(_DriftsInLongitudeRanges, four)));
  EXPECT_FALSE(acc5.Add(GlobalRecord()));
  EXPECT_EQ(Bytes(acc5), before);
  // Dividing by zero additions empties the record instead of leaving infinite or undefined numbers
  // in it.
  acc5.DivBy(0);
  EXPECT_EQ(acc5.mData.RangeCount(), 0);
  EXPECT_TRUE(acc5.mListDriftsInLongitudeRanges.empty());
  EXPECT_EQ(acc5.GetPlanetographicLatitudeInDeg(), 0.0);
}

TEST(DriftDataRecord, AveragingGlobalRecordsDividesEveryValue) {
  TClassDriftDataRecord acc(_Jupiter, _GlobalDriftAverages, 2, 1, 0, 0);
  // A plain global record may be added to an averages record: the kinds differ, but they belong to
  // the same family. The values are sums of powers of two, so the means carry no rounding.
  TClassDriftDataRecord other(_Jupiter, _GlobalDrift, 2, 1, -10.5, -12.25);
  other.SetGlobalDriftData(0.5, 0.25, 0.125, 1.5, 0.25, 2.0);
  ASSERT_TRUE(acc.Add(GlobalRecord()));
  ASSERT_TRUE(acc.Add(other));
  acc.DivBy(2);
  EXPECT_DOUBLE_EQ(acc.GetPlanetocentricLatitudeInDeg(), -15.5);
  EXPECT_DOUBLE_EQ(acc.mData.Value(0), 1.0);
  EXPECT_DOUBLE_EQ(acc.mData.Value(5), 22.0);
}

TEST(DriftDataRecord, RepresentativeDriftsByFamily) {
  TClassDriftDataRecord ranges = RangeRecord(
      _DriftsInLongitudeRanges,
      {Range::Create(0, 30, 0, 1.0, 0, {}), Range::CreateNotValid(30, 60, {}), Range::Create(60, 90, 0, 2.0, 0, {})});
  // With the range that is not valid the mean would be 103 / 3; without it, it is (1 + 2) / 2 =
  // 1.5.
  ranges.mListDriftsInLongitudeRanges[1].mData.mDriftInGlobalSystemInDegPerDay = 100.0;  // hidden
  // Same system: the conversion through the period gives the drift back.
  EXPECT_NEAR(ranges.GetGlobalDriftInDegPerDayInSystem(2, 0.0), 1.5, 1e-9);
  // The correction is given per day even when the result is per month: (1.5 + 0.1) * 30 = 48.
  EXPECT_NEAR(ranges.GetGlobalDriftInDegPerMonthInSystem(2, 0.1), 48.0, 1e-7);

  TClassDriftDataRecord band(_Jupiter, _MinMaxDrift, 2, 1, 10, 11);
  band.SetMinMaxData(0, 0, -1.0, 3.0, 0, 0);
  double lo = 0, hi = 0;
  ASSERT_TRUE(band.GetMinMaxDriftInDegPerDayInSystem(2, 0.5, lo, hi));
  EXPECT_NEAR(lo, -0.5, 1e-9);
  EXPECT_NEAR(hi, 3.5, 1e-9);
  // A min/max record has no single drift, so the middle of its band stands for it: (-1 + 3) / 2 =
  // 1.
  EXPECT_NEAR(band.GetGlobalDriftInDegPerDayInSystem(2, 0.0), 1.0, 1e-9);
  EXPECT_FALSE(ranges.GetMinMaxDriftInDegPerDayInSystem(2, 0, lo, hi));
  EXPECT_FALSE(GlobalRecord().GetMinMaxVelocityInMeterPerSecondInSystem(2, 0, lo, hi));
  EXPECT_EQ(band.GetGlobalDriftErrorInDegPerDay(), 0.0);
  EXPECT_EQ(GlobalRecord().GetGlobalDriftErrorInDegPerMonth(), 30 * 0.125);

  // System II to I on Jupiter through the rotation periods.
  const double period = DriftToPeriod(_Jupiter, -0.25, 2);
  EXPECT_NEAR(GlobalRecord().GetGlobalDriftInDegPerDayInSystem(1, 0.0), PeriodToDrift(_Jupiter, period, 1), 1e-12);
  // A body without a second system has no period there: the correction alone.
  TClassDriftDataRecord mars(_Mars, _GlobalDrift, 2, 2, 0, 0);
  EXPECT_EQ(mars.GetCorrectedDriftValue(5.0, 2, 1, 0.25), 0.25);
}

TEST(DriftDataRecord, CorrectionShiftsDriftsAndRecomputesVelocities) {
  TClassDriftDataRecord r =
      RangeRecord(_DriftsInLongitudeRanges, {Range::Create(0, 30, 1, 2, 0, {}), Range::CreateNotValid(30, 60, {})});
  r.CorrectDriftValues(0.5);
  // The valid range goes from 1 and 2 to 1.5 and 2.5, so its difference stays 1. The other range
  // is shifted as well, from 0 to 0.5 in both systems. The velocities must follow the new drifts,
  // taken at the planetographic latitude 11.
  for (const Range& range : r.mListDriftsInLongitudeRanges) {
    EXPECT_DOUBLE_EQ(range.GetDriftInGlobalSystemInDegPerDay() - range.GetDriftInCurrentSystemInDegPerDay(),
                     range.IsValid() ? 1.0 : 0.0);
    EXPECT_DOUBLE_EQ(range.GetMetricVelocityInGlobalSystemInMeterPerSecond(),
                     DriftToWindSpeed(_Jupiter, range.GetDriftInGlobalSystemInDegPerDay(), 11.0));
  }
  EXPECT_DOUBLE_EQ(r.mListDriftsInLongitudeRanges[1].GetDriftInCurrentSystemInDegPerDay(), 0.5);
  TClassDriftDataRecord g = GlobalRecord();
  g.CorrectDriftValues(-0.25);
  EXPECT_DOUBLE_EQ(g.mData.Value(1), -0.5);
  // The velocity was set to 3.5 by hand; the correction replaces it with one computed from the new
  // drift, -0.25 - 0.25 = -0.5.
  EXPECT_DOUBLE_EQ(g.mData.Value(3), DriftToWindSpeed(_Jupiter, -0.5, -22.25));
  EXPECT_DOUBLE_EQ(g.mData.Value(2), 0.125);  // the error stays
}

TEST(DriftDataRecord, CellsShowDriftsInTheChosenUnit) {
  // A comma here separates the formats: DBF cells must keep the point, while CSV cells follow the
  // setting.
  platform::SetDecimalSeparator(',');
  TClassVisibilityDriftDataColumns columns(_Jupiter, true);
  TRecordTextContext perMonth;
  perMonth.driftPerMonth = true;
  TClassDriftDataRecord g(_Jupiter, _GlobalDrift, 2, 1, -20.54, 0);
  g.SetGlobalDriftData(0.1, 0, 0, 1.5, 0, 7);
  auto texts = [](const std::vector<TRecordStringItem>& cells) {
    QStringList out;
    for (const auto& c : cells) out << c.Text();
    return out;
  };
  // Per month the drift 0.1 becomes 3.0000, while the velocity 1.5 stays as it is. The latitude
  // -20.54 is cut to one decimal.
  EXPECT_EQ(texts(g.GetRecordStringList(7, _ExportDBF, columns, perMonth)),
            QStringList({"       7", "       -20.5", "         0.0", "      3.0000", "      0.0000", "      0.0000",
                         "      1.5000", "      0.0000", "         7.0"}));
  EXPECT_EQ(texts(g.GetRecordStringList(7, _ExportCSV, columns, {})).at(3), "      0,1000");

  TClassDriftDataRecord r = RangeRecord(_DriftsInLongitudeRanges,
                                        {Range::Create(0, 30, 0.25, 0.5, 1.25, {}), Range::CreateNotValid(30, 60, {})});
  // Without the latitude columns a row holds the record number and one cell for each range, with a
  // dash where the range is not valid.
  columns.mData.mViewPlanetocenticLatitudeInDeg = columns.mData.mViewPlanetographicLatitudeInDeg = false;
  const struct {
    TOutputValueForSingularValueComputation show;
    QString first;
  } cases[] = {{_ovLongDriftInCurrentSystem, "         0.2500"},
               {_ovLongDriftInDefaultSystem, "         0.5000"},
               {_ovMetricVelocityInCurrentSystem, "         1.2500"}};
  for (const auto& c : cases) {
    columns.mData.mViewDataTypeForLongitudeRanges = c.show;
    EXPECT_EQ(texts(r.GetRecordStringList(1, _ExportDBF, columns, {})),
              QStringList({"       1", c.first, "              -"}));
  }
  // Must be reached on each path, or the comma stays set for tests that run later in the same
  // process. A fatal assertion added above would skip it.
  platform::SetDecimalSeparator(QChar());
}
