/*
 * Builds old binary parameter records field by field, writes them below a temporary data folder
 * and checks what LoadData makes of them in the settings for positional averages and for error
 * computation. OldAverages fills the record of the first test, while the second test fills its
 * own. Refused records are loaded into objects that already hold values, so an overwritten value
 * would show.
 */
#include "settings/config_error_computation.h"
#include "settings/config_positional_averages.h"

#include "base/paths.h"
#include "settings_test_util.h"

#include <QDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using testutil::DataFolder;

struct Bytes {
  explicit Bytes(int n) : b(n, '\0') {}
  // A length byte comes first, then the characters without a terminator: "AVG" at 54 puts 3 at 54
  // and the letters at 55 to 57. The text must fit into the record.
  void Str(int at, const QByteArray& text) {
    b[at] = char(text.size());
    for (int i = 0; i < text.size(); ++i) b[at + 1 + i] = text[i];
  }
  // T decides how many bytes are written, so callers name it: a plain 7 would be an int and take
  // four bytes instead of two.
  template <class T>
  void Num(int at, T v) {
    qToLittleEndian(v, b.data() + at);
  }
  QByteArray b;
};

Bytes OldAverages(int16_t distance) {
  Bytes p(229);
  p.b[5] = '3';
  p.Num<int16_t>(6, distance);
  p.Num<int16_t>(8, 7);
  p.Num<double>(10, 0.25);
  p.b[18] = 1;
  // This start lies about 160 days before the first Gregorian day (2299160.5) and is not taken
  // over as a date, unlike the end date after it.
  p.Num<double>(20, 2299000.0);
  p.Num<double>(28, 2450000.5);
  p.Str(54, "AVG");
  p.Str(72, "first");
  return p;
}

}  // namespace

TEST(AveragesImport, OldAveragingParameters) {
  DataFolder data;
  struct Case {
    int16_t distance;
    TAveragingType type;
  };
  // The distance alone selects the type: 399 means opposition, 0 all and 20 an interval. The
  // number itself must still arrive in mDistanceInDays.
  const Case cases[] = {{399, _atOpposition}, {0, _atAll}, {20, _atDistanceInterval}};
  for (const Case& c : cases) {
    ASSERT_TRUE(data.dir.write(QStringLiteral("MITTEL/PARAMETR/P.MPD"), OldAverages(c.distance).b));
    TClassConfigPositionalAverages s(_Jupiter);
    ASSERT_TRUE(s.LoadData(data.dir.file(QStringLiteral("MITTEL/PARAMETR/P.MPD")))) << c.distance;
    EXPECT_EQ(s.mData2.mAveragingType, c.type) << c.distance;
    EXPECT_EQ(s.mData.mDistanceInDays, double(c.distance));
  }
  TClassConfigPositionalAverages s(_Jupiter);
  ASSERT_TRUE(s.LoadData(data.dir.file(QStringLiteral("MITTEL/PARAMETR/P.MPD"))));
  const TObjectPositionModificationData& m = s.mModData.mData;
  EXPECT_EQ(m.mModSystem, 3);
  EXPECT_EQ(m.mModDriftDegPerDay, 0.25);
  EXPECT_TRUE(m.mSelJDFromMin);  // before 1583: from the earliest date
  EXPECT_FALSE(m.mSelJDToMax);
  EXPECT_EQ(m.mSelJDTo, 2450000.5);
  EXPECT_EQ(s.mData.mIntervalInDays, 7.0);
  EXPECT_EQ(s.mData3.mMinNumberOfRecordsForAveraging, 3);
  // The record holds only "first", so both line ends come from the import.
  EXPECT_EQ(s.mComment_WIDE, QStringLiteral("first\r\n\r\n"));
  // The stored name is just "AVG"; folder and ending are added while loading.
  EXPECT_EQ(QDir::cleanPath(RelativeToAbsolutePath(s.mPositionalAveragesFileRelativ_WIDE)),
            data.dir.path() + QStringLiteral("MITTLDAT/AVG.mit"));

  // Too short, or another body: refused, nothing changed.
  ASSERT_TRUE(data.dir.write(QStringLiteral("MITTEL/PARAMETR/S.MPD"), OldAverages(20).b.left(228)));
  TClassConfigPositionalAverages kept(_Jupiter);
  kept.mComment_WIDE = QStringLiteral("kept");
  EXPECT_FALSE(kept.LoadData(data.dir.file(QStringLiteral("MITTEL/PARAMETR/S.MPD"))));
  EXPECT_FALSE(kept.LoadData(data.dir.file(QStringLiteral("MITTEL/PARAMETR/P.MPS"))));
  EXPECT_EQ(kept.mComment_WIDE, QStringLiteral("kept"));
}

TEST(AveragesImport, OldLongitudeShiftParameters) {
  DataFolder data;
  Bytes p(124);
  p.Str(0, "JUPSEL");
  p.b[10] = '2';
  p.Str(11, "CODE-SR");
  p.Num<uint16_t>(23, 6);
  p.Num<uint16_t>(25, 15);
  p.Num<float>(27, 0.5f);
  p.Num<float>(31, 10.0f);
  p.Num<float>(35, 0.25f);
  p.Num<uint16_t>(39, 1);
  p.Num<double>(41, 2440000.5);
  // This late end date is read as no upper limit, whereas the start date 2440000.5 is kept as a
  // limit.
  p.Num<double>(49, 2500000.0);
  p.b[75] = 0;
  p.b[76] = 1;
  p.Str(77, "OLDERR");
  ASSERT_TRUE(data.dir.write(QStringLiteral("FEHLER/PARAMETR/F.FPD"), p.b));
  TClassConfigErrorComputation s(_Jupiter);
  ASSERT_TRUE(s.LoadData(data.dir.file(QStringLiteral("FEHLER/PARAMETR/F.FPD"))));
  EXPECT_EQ(s.mData.mStandardClass, QStringLiteral("CODE"));
  EXPECT_EQ(s.mData.mStandardClassOrie, _SR);
  EXPECT_EQ(s.mData.mDistanceInDays, 6.0);
  EXPECT_EQ(s.mData.mIntervalInDays, 15.0);
  EXPECT_EQ(s.mData.mMaxShiftInDeg, 10.0);
  EXPECT_EQ(s.mData.mStepInDeg, 0.25);
  EXPECT_TRUE(s.mData.mWithThreePhasesMeans);
  EXPECT_FALSE(s.mData.mWithCulmination);
  EXPECT_TRUE(s.mData.mWithWeightiness);
  EXPECT_EQ(s.mModData.mData.mModSystem, 2);
  EXPECT_EQ(s.mModData.mData.mModDriftDegPerDay, 0.5);
  EXPECT_FALSE(s.mModData.mData.mSelJDFromMin);
  EXPECT_TRUE(s.mModData.mData.mSelJDToMax);
  ASSERT_EQ(s.mDataFilesList.size(), 1u);
  // The test never writes JUPSEL.sel, so the entry is built from the stored name plus an ending.
  EXPECT_EQ(s.mDataFilesList[0]->mFileName_WIDE, QStringLiteral("JUPSEL.sel"));
  EXPECT_EQ(s.mDataFilesList[0]->mFileType, _ftPcKIRVASel);

  // Without "-" the whole text is the code, orientation IR; under 124 bytes refused.
  p.Str(11, "LONGCODE");
  ASSERT_TRUE(data.dir.write(QStringLiteral("FEHLER/PARAMETR/G.FPD"), p.b));
  ASSERT_TRUE(s.LoadData(data.dir.file(QStringLiteral("FEHLER/PARAMETR/G.FPD"))));
  EXPECT_EQ(s.mData.mStandardClass, QStringLiteral("LONGCODE"));
  EXPECT_EQ(s.mData.mStandardClassOrie, _IR);
  ASSERT_TRUE(data.dir.write(QStringLiteral("FEHLER/PARAMETR/H.FPD"), p.b.left(123)));
  EXPECT_FALSE(s.LoadData(data.dir.file(QStringLiteral("FEHLER/PARAMETR/H.FPD"))));
  EXPECT_EQ(s.mData.mStandardClass, QStringLiteral("LONGCODE"));
  // No such file was written, so the body cannot come from file contents; starting with _Unknown
  // proves that planet is set.
  TPlanet planet = _Unknown;
  EXPECT_TRUE(s.ReadPlanet(data.dir.file(QStringLiteral("nowhere.fpd")), planet));
  EXPECT_EQ(planet, _Jupiter);
}
