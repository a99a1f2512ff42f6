// Exports of drift-data records and single drifts through the four writers.

#include "export_test_support.h"
#include "platform/format_settings.h"
#include "records/drift_exports.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exporttest;

namespace {

// Runs drift records and single drifts through the export functions and compares the files they
// leave on disk. SetUp prepares one job with source, columns and visible fields; a test picks the
// format, exports into a temporary directory and reads the file back. The column descriptions and
// the visibility flags are set separately and must agree in number and order. The decimal
// separator is a comma during each test, to show which formats follow it, and TearDown resets it.
class DriftExports : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDecimalSeparator(',');
    mJob.destDir = mDir.path();
    // The count of 3 describes the source file and appears in the printed head, though just two
    // rows are exported.
    mJob.source = {QStringLiteral("/data/jupiter.DDF"), 3, 2460000.5};
    mJob.columns = {TExportColumnDescriptionRecord::Make("Nr", 'N', 8, 0, "No."),
                    TExportColumnDescriptionRecord::Make("LatC", 'N', 12, 1, "Latitude"),
                    TExportColumnDescriptionRecord::Make("LatG", 'N', 12, 1, "Latitude g"),
                    TExportColumnDescriptionRecord::Make("DriftCur", 'N', 12, 4, "Drift"),
                    TExportColumnDescriptionRecord::Make("DriftGlob", 'N', 12, 4, "Drift glob.")};
    // Clears the flags first, so that the four set below, together with the row number, match the
    // five columns.
    mVisible.mData = {};
    mVisible.mData.mViewPlanetocenticLatitudeInDeg = mVisible.mData.mViewPlanetographicLatitudeInDeg = true;
    mVisible.mData.mViewDriftInCurrentSystemInDegPerDay = mVisible.mData.mViewDriftInGlobalSystemInDegPerDay = true;
    mRecords[0].SetGlobalDriftData(0.1, -0.2, 0, 0, 0, 0);
    mRecords[1].SetGlobalDriftData(-1.25, 2.5, 0, 0, 0, 0);
  }
  void TearDown() override { platform::SetDecimalSeparator(QChar()); }

  // Numbers 1 and 3 leave a gap, which shows that the row number given by the caller is written
  // and not a running index. The rows point into mRecords and must not outlive the fixture.
  std::vector<TExportedRecord<TClassDriftDataRecord>> Rows() const { return {{1, &mRecords[0]}, {3, &mRecords[1]}}; }

  QTemporaryDir mDir;
  TExportContext mContext = Context();
  TDriftExportJob mJob;
  TClassVisibilityDriftDataColumns mVisible{_Jupiter, true};
  TClassDriftDataRecord mRecords[2] = {{_Jupiter, _GlobalDrift, 2, 1, 10.0, 11.0},
                                       {_Jupiter, _GlobalDrift, 2, 1, -5.0, -5.5}};
};

}  // namespace

TEST_F(DriftExports, DriftDataGoesIntoADbfTableWithDecimalPoints) {
  mJob.type = _ExportDBF;
  bool cancel = false, overwriteAll = false;
  ASSERT_TRUE(ExportDriftData(mJob, mContext, mVisible, Rows(), cancel, overwriteAll));
  // The DBF name is in upper case and cut to eight characters: jupiter_DDF becomes JUPITER_.
  const QString file = mDir.filePath("JUPITER_.DBF");
  // Head 32, five field descriptions of 32, an end byte, two rows of 1 + 8 + 48 bytes and a
  // closing byte: 308 in all. This check stands before the skip, so it also runs without Python.
  ASSERT_EQ(ReadAll(file).size(), 32 + 5 * 32 + 1 + 2 * (1 + 8 + 4 * 12) + 1);
  const QString python = PythonWith("dbfread");
  if (python.isEmpty()) GTEST_SKIP() << "python3-dbfread is not installed (scripts/install-deps.sh installs it)";
  const QString script = R"(
import sys, dbfread
for r in dbfread.DBF(sys.argv[1]): print(list(r.values()))
)";
  EXPECT_EQ(RunPython(python, script, {file}).toStdString(),
            "[1, 10.0, 11.0, 0.1, -0.2]\n[3, -5.0, -5.5, -1.25, 2.5]\n");
}

TEST_F(DriftExports, DriftDataInCsvUsesTheLocaleNumbersAndASemicolon) {
  mJob.type = _ExportCSV;
  bool cancel = false, overwriteAll = false;
  ASSERT_TRUE(ExportDriftData(mJob, mContext, mVisible, Rows(), cancel, overwriteAll));
  // The semicolon keeps the fields apart, since the comma is already the decimal sign. The padding
  // of the cells is gone here.
  EXPECT_EQ(ReadAll(mDir.filePath("jupiter_DDF.CSV")),
            "\"Nr\";\"LatC\";\"LatG\";\"DriftCur\";\"DriftGlob\"\r\n"
            "1;10,0;11,0;0,1000;-0,2000\r\n"
            "3;-5,0;-5,5;-1,2500;2,5000\r\n");
}

TEST_F(DriftExports, DriftDataPrintableNamesTheFileKind) {
  mJob.type = _ExportPRT;
  bool cancel = false, overwriteAll = false;
  ASSERT_TRUE(ExportDriftData(mJob, mContext, mVisible, Rows(), cancel, overwriteAll));
  // The first three bytes are the UTF-8 byte order mark and would otherwise stick to the first
  // line.
  const QStringList lines =
      QString::fromUtf8(ReadAll(mDir.filePath("jupiter_DDF_UTF8.TXT")).mid(3)).split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines[1], "Taliskor 1.2.3 (Jupiter), [_DlgPrintListHeaderPrintoutDriftData], JD2460384.917");
  EXPECT_EQ(lines[2], "File: jupiter.DDF, 3 records, last changed JD2460000.500");
  // The printed list uses the display titles, the last argument of Make, where CSV uses the field
  // names.
  EXPECT_EQ(lines[5], "     No.      Latitude    Latitude g         Drift   Drift glob.");
  EXPECT_EQ(lines[8], "       1          10,0          11,0        0,1000       -0,2000");
}

TEST_F(DriftExports, SingleDriftsGoThroughTheirOwnFamily) {
  TClassClipboardDriftData drift(_Jupiter);
  ASSERT_TRUE(drift.setLongDrift("GRS", "ST", 2460000.5, 2459990.5, 2460010.5, 42.0, 0.1, 2, 0.5, 0.01, "red", 5));
  TClassVisibilitySingleDriftsColumns visible(_Jupiter, false);
  // Again everything is cleared first: two visible fields and the number make up the three
  // columns.
  visible.mData = {};
  visible.mData.mViewObject = visible.mData.mViewDriftL_DegPerDay = true;
  mJob.type = _ExportTXT;
  mJob.source.fileName = "/d/drifts.SDF";
  mJob.columns = {TExportColumnDescriptionRecord::Make("Nr", 'N', 8, 0, "No."),
                  TExportColumnDescriptionRecord::Make("Object", 'C', 10, 0, "Object"),
                  TExportColumnDescriptionRecord::Make("Drift", 'N', 12, 4, "Drift")};
  bool cancel = false, overwriteAll = false;
  ASSERT_TRUE(ExportSingleDrifts(mJob, mContext, visible, {{4, &drift}}, cancel, overwriteAll));
  // Text is aligned to the left and numbers to the right, with one blank between the columns. The
  // heading is the field name Nr, not the title.
  EXPECT_EQ(ReadAll(mDir.filePath("drifts_SDF.TXT")).toStdString(),
            "      Nr Object            Drift\r\n"
            "       4 GRS_             0,1000\r\n");
}
