// The file side of the drift exports: the columns of a drift-data or
// single-drift file and an export of its selected records.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "export_test_support.h"
#include "platform/format_settings.h"
#include "record_bytes.h"
#include "records/drift_data_export.h"

using namespace exporttest;

namespace {

// Supplies short fixed texts in place of the translated ones, so that expected column names can be
// written out. The formats keep their placeholders: DRIFT%d%s with 1 and DPD becomes DRIFT1DPD.
QString Text(TStringID id) {
  switch (id) {
    case _ExportDBF_DriftData13: return QStringLiteral("DRIFT%d%s");
    case _DlgViewDriftData13: return QStringLiteral("D%d %s");
    case _ExportDBF_DegPerDay: return QStringLiteral("DPD");
    case _ExportDBF_DegPerMonth: return QStringLiteral("DPM");
    case _DlgSelection60: return QStringLiteral("°/day");
    case _DlgSelection61: return QStringLiteral("°/30 days");
    case _ExportDBF_DriftL: return QStringLiteral("DRIFTL_%s");
    default: {
      // dBASE names without their prefix, so that they fit 11 bytes.
      const QString name = QString::fromLatin1(StringIDName(id));
      return name.startsWith(QLatin1String("_ExportDBF_")) ? name.mid(11) : TestText(id);
    }
  }
}

QStringList Names(const TExportColumnList& list) {
  QStringList names;
  for (const auto& c : list) names << c.ShortName();
  return names;
}

class DriftDataExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // The separator is a setting of the whole process. TearDown has to put it back, or later tests
    // would format numbers with a comma.
    platform::SetDecimalSeparator(',');
    mContext.text = Text;
    // Clears all columns, so that a test shows only those it switches on itself.
    mVisible.mData = {};
  }
  void TearDown() override { platform::SetDecimalSeparator(QChar()); }

  // A file of the type with one record per latitude (three ranges each for the range type).
  std::unique_ptr<TClassOriginalDriftDataFile> MakeFile(TDriftDataType type, const std::vector<double>& latitudes,
                                                        const std::vector<std::pair<double, double>>& ranges = {
                                                            {0, 120}, {120, 240}, {240, 360}}) {
    // Every call uses the same path and removes the file found there. A test must therefore be
    // done with one file object before it makes the next.
    const QString name = mDir.filePath("jupiter.DDF");
    QFile::remove(name);
    auto f = std::make_unique<TClassOriginalDriftDataFile>(_Jupiter, name, false, true);
    EXPECT_TRUE(f->OpenDriftDataFileForWrite());
    EXPECT_TRUE(f->SetDriftDataType(type, 2, 1, 2460000.5, 2460002.5, false, 4));
    for (double b : latitudes) {
      TClassDriftDataRecord r(_Jupiter, type, 2, 1, b, b + 1);
      r.SetGlobalDriftData(0.1 * b, -0.2, 0, 0, 0, 0);
      // The ranges are added whatever the type; for _GlobalDrift they lead to no columns, as the
      // first check of the column test shows.
      for (const auto& [lo, hi] : ranges)
        r.mListDriftsInLongitudeRanges.push_back(
            TClassDriftInLongutudeRange::Create(lo, hi, 0.5, -0.5, 1.25, _ovLongDriftInCurrentSystem));
      EXPECT_TRUE(f->AppendDriftDataRecord(r));
    }
    // The file is handed out closed, so the export has to open it by itself.
    EXPECT_TRUE(f->CloseDriftDataFile());
    return f;
  }

  QTemporaryDir mDir;
  TExportContext mContext = Context();
  TRecordTextContext mTexts;
  TClassVisibilityDriftDataColumns mVisible{_Jupiter, true};
};

TEST_F(DriftDataExport, ColumnsFollowTheSetTheDataTypeAndTheRangesOfTheFirstRecord) {
  auto global = MakeFile(_GlobalDrift, {1});
  EXPECT_EQ(Names(GetDriftDataExportColumnDefList(*global, mContext, mVisible)), QStringList({"Record"}));
  mVisible.mData.mViewPlanetocenticLatitudeInDeg = true;
  mVisible.mData.mViewDriftInCurrentSystemInDegPerDay = mVisible.mData.mViewDriftInGlobalSystemInDegPerDay = true;
  mVisible.mData.mViewMinDriftInCurrentSystemInDegPerDay = true;  // not of this data type
  const TExportColumnList columns = GetDriftDataExportColumnDefList(*global, mContext, mVisible);
  // The record number comes first even when nothing is switched on. The minimum drift set above is
  // left out, because a global drift file does not have it.
  EXPECT_EQ(Names(columns), QStringList({"Record", "DriftData10", "DRIFT1DPD", "DRIFT2DPD"}));
  EXPECT_EQ(columns[2].mNameForPrinting, QStringLiteral("D1 °/day"));
  EXPECT_EQ(columns[2].Width(), 12);
  EXPECT_EQ(columns[2].mDbfHeader.mNKStellen, 4);
  // The unit is taken from the context at each call, so the same file and columns now give
  // headings per 30 days.
  mContext.driftPerMonth = true;
  EXPECT_EQ(GetDriftDataExportColumnDefList(*global, mContext, mVisible)[3].mNameForPrinting,
            QStringLiteral("D2 °/30 days"));

  auto ranges = MakeFile(_DriftsInLongitudeRanges, {1, 2});
  mVisible.mData = {};
  const TExportColumnList rangeColumns = GetDriftDataExportColumnDefList(*ranges, mContext, mVisible);
  // The names use a point although the decimal separator is set to a comma. The headings pad the
  // lower limit to five places, and the width of 15 is the length of "  0.0°...120.0°".
  EXPECT_EQ(Names(rangeColumns), QStringList({"Record", "0.0_120.0", "120.0_240.0", "240.0_360.0"}));
  EXPECT_EQ(rangeColumns[1].mNameForPrinting, QStringLiteral("  0.0°...120.0°"));
  EXPECT_EQ(rangeColumns[1].Width(), 15);
  auto wide = MakeFile(_DriftsInLongitudeRanges, {1}, {{100, 1000}});
  // 100.0_1000.0 has 12 characters and is cut to 11, which costs it the last zero.
  EXPECT_EQ(Names(GetDriftDataExportColumnDefList(*wide, mContext, mVisible))[1], QStringLiteral("100.0_1000."));
  // Without a first record there are no ranges to name, so only the record column is left.
  auto empty = MakeFile(_DriftsInLongitudeRanges, {});
  EXPECT_EQ(GetDriftDataExportColumnDefList(*empty, mContext, mVisible).size(), 1u);
}

TEST_F(DriftDataExport, SelectedRecordsGoIntoTheCsvFile) {
  auto file = MakeFile(_GlobalDrift, {10, 20, 30});
  mVisible.mData.mViewPlanetocenticLatitudeInDeg = true;
  TClassSelectionList selected;
  // The ranges are given out of order on purpose: the export follows the file and writes record 1
  // before record 3. The numbers written count from 1, the selection from 0.
  selected.AddRange(2, 2);
  selected.AddRange(0, 0);
  selected.AddRange(7, 9);  // beyond the file
  bool cancel = false, overwriteAll = false;
  ASSERT_TRUE(ExportSelectedDriftDataTo(*file, mContext, mTexts, mDir.path(), _ExportCSV, mVisible, selected, cancel,
                                        overwriteAll));
  const QString name = GetDriftDataExportFileName(*file, mContext, mDir.path(), _ExportCSV);
  // The old extension becomes part of the name, so jupiter.DDF and a file jupiter.SDF would not
  // export to the same name.
  EXPECT_EQ(QFileInfo(name).fileName(), QStringLiteral("jupiter_DDF.CSV"));
  EXPECT_EQ(ReadAll(name), "\"Record\";\"DriftData10\"\r\n1;10,0\r\n3;30,0\r\n");
  EXPECT_FALSE(file->IsOpen());

  TClassSelectionList none;
  // An empty selection is no error: the earlier export is replaced by a file with the headings
  // alone.
  ASSERT_TRUE(ExportSelectedDriftDataTo(*file, mContext, mTexts, mDir.path(), _ExportCSV, mVisible, none, cancel,
                                        overwriteAll));
  EXPECT_EQ(ReadAll(name), "\"Record\";\"DriftData10\"\r\n");
}

TEST_F(DriftDataExport, DbfFieldNamesOfRangeColumnsAreValidAndUnique) {
  // 120.04 rounds to 120.0, so the third range would get the same name as the second unless the
  // export tells them apart.
  auto file = MakeFile(_DriftsInLongitudeRanges, {10}, {{0, 120}, {120, 240}, {120.04, 240}});
  TClassSelectionList all;
  all.AddRange(0, 0);
  bool cancel = false, overwriteAll = false;
  ASSERT_TRUE(
      ExportSelectedDriftDataTo(*file, mContext, mTexts, mDir.path(), _ExportDBF, mVisible, all, cancel, overwriteAll));
  const QByteArray dbf = ReadAll(GetDriftDataExportFileName(*file, mContext, mDir.path(), _ExportDBF));
  // A dBASE file starts with a 32-byte header followed by 32 bytes for each field. The four fields
  // are the record number and the three ranges.
  ASSERT_GT(dbf.size(), 32 + 4 * 32);
  QSet<QByteArray> seen;
  for (int i = 0; i < 4; ++i) {
    const QByteArray field = dbf.mid(32 + 32 * i, 11);
    // The name fills the first 11 bytes and ends at a zero byte. If there is none, all 11 are
    // taken, and the length check below fails.
    const QByteArray name = field.left(field.indexOf('\0') < 0 ? 11 : field.indexOf('\0'));
    EXPECT_LE(name.size(), 10) << name.constData();
    // Points and small letters are not allowed here, so neither 0.0_120.0 nor Record may appear
    // unchanged. The cast matters because isupper and isdigit are undefined for negative values.
    for (char ch : name)
      EXPECT_TRUE(std::isupper(uchar(ch)) || std::isdigit(uchar(ch)) || ch == '_') << name.constData();
    EXPECT_FALSE(seen.contains(name)) << name.constData();
    seen.insert(name);
  }
}

TEST_F(DriftDataExport, SingleDriftColumnsTakeTheBodysWidthsAndTheDriftUnit) {
  const QString name = mDir.filePath("drifts.SDF");
  TClassSingleDriftFile sun(_Sun, name, false, true);
  TClassSingleDriftFile jupiter(_Jupiter, mDir.filePath("j.SDF"), false, true);
  TClassVisibilitySingleDriftsColumns visible(_Jupiter, false);
  visible.mData = {};
  visible.mData.mViewL0 = visible.mData.mViewErrorB0 = visible.mData.mViewDriftL_DegPerDay = true;
  // This one switch yields two columns, date and time. Four switches and the record number
  // therefore make six columns.
  visible.mData.mViewJD0L = true;
  const TExportColumnList s = GetSingleDriftExportColumnDefList(sun, mContext, visible);
  const TExportColumnList j = GetSingleDriftExportColumnDefList(jupiter, mContext, visible);
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(Names(j), QStringList({"Record", "LongT0", "T0L_Date", "T0L_UT", "DRIFTL_DPD", "LatT0Err"}));
  // The Sun gets two decimals, as in 123.45 with six places, and Jupiter one, as in 123.4 with
  // five. Both lists use the same set of columns, so the difference comes from the body of the
  // file.
  EXPECT_EQ(std::make_pair(s[1].Width(), int(s[1].mDbfHeader.mNKStellen)), std::make_pair(6, 2));
  EXPECT_EQ(std::make_pair(j[1].Width(), int(j[1].mDbfHeader.mNKStellen)), std::make_pair(5, 1));
  EXPECT_EQ(j[5].Width(), 3);
  EXPECT_TRUE(j[2].IsText());
}

}  // namespace
