/*
 * Checks the text lines that the file dialogs show for a selected drift file, and the lookup of
 * the protocol that belongs to it. The fixture writes small files of several kinds through the
 * record classes, and the tests compare the preview with lines built from the same text table the
 * program uses. One preview function is told the expected file kind, while the other works it out
 * from the file name.
 */
#include "drifts/drift_data_file_preview.h"

#include "../lists/english_texts.h"
#include "drift_fixtures.h"
#include "drifts/clipboard_files.h"
#include "records/drift_data_files.h"
#include "records/drift_extraction_protocol.h"
#include "settings/config.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace driftfixtures;

namespace {

// With ranges at 0 the record gets the global drift figures. Otherwise it gets that many sectors
// of 60 degrees, so six of them run from 0 to 360, the last from 300 to 360.
TClassDriftDataRecord Record(TPlanet body, TDriftDataType type, double latitude, int ranges) {
  TClassDriftDataRecord r(body, type, 2, 3, latitude, latitude + 1);
  if (ranges == 0) {
    r.SetGlobalDriftData(1.5, -0.25, 0.125, 3.5, 0.75, 42.0);
    return r;
  }
  for (int i = 0; i < ranges; ++i)
    r.mListDriftsInLongitudeRanges.push_back(
        TClassDriftInLongutudeRange::Create(60.0 * i, 60.0 * (i + 1), 0.5, -0.5, 12.25, _ovLongDriftInDefaultSystem));
  return r;
}

// A drift-data (or, for an averages type, drift-average) file of the body.
void WriteDriftData(const QString& name, TPlanet body, TDriftDataType type, const std::vector<double>& latitudes,
                    int ranges = 0) {
  std::unique_ptr<TClassDriftDataFile> f;
  // Relies on the averages types having odd enum values. A new type in the enum has to keep to
  // that, or this helper picks the wrong file class.
  if (type % 2 == 1)
    f = std::make_unique<TClassDriftAveragesFile>(body, name, false, true);
  else
    f = std::make_unique<TClassOriginalDriftDataFile>(body, name, false, true);
  ASSERT_TRUE(f->OpenDriftDataFileForWrite());
  // The type is set once the file is open and before the first record is appended.
  ASSERT_TRUE(f->SetDriftDataType(type, 2, 3, 2455000.5, 2455002.5, false, 4));
  for (double b : latitudes) {
    TClassDriftDataRecord r = Record(body, type, b, ranges);
    ASSERT_TRUE(f->AppendDriftDataRecord(r));
  }
  ASSERT_TRUE(f->CloseDriftDataFile());
}

class DriftDataPreview : public testing::Test {
 protected:
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    // Each file stands for one case: two records, six longitude ranges, no record at all,
    // averages, and another planet.
    WriteDriftData(mDir.file("g.ddf"), _Jupiter, _GlobalDrift, {-10.5, 20.4});
    WriteDriftData(mDir.file("r.ddf"), _Jupiter, _DriftsInLongitudeRanges, {5}, 6);
    WriteDriftData(mDir.file("none.ddf"), _Jupiter, _MinMaxDrift, {});
    WriteDriftData(mDir.file("a.daf"), _Jupiter, _GlobalDriftAverages, {1, 2, 3});
    WriteDriftData(mDir.file("sat.ddf"), _Saturn, _GlobalDrift, {0});
    TClassClipboard drifts(false);
    // Two of the three drifts have both a longitude and a latitude part; the preview of single
    // drifts counts only those.
    Fill(drifts, _Jupiter, {kBoth, kLong, kBoth});
    ASSERT_TRUE(SaveClipboardWindowFile(drifts, _Jupiter, mDir.file("s.sdf"), TClipboardFileKind::SingleDrifts));
    // The content is that of a good file, so a refusal can only come from the extension.
    mDir.write("g.txt", mDir.read("g.ddf"));
  }
  QString T(TStringID id) const { return mConfig.GetIDString(id); }
  QString Count(int n, TStringID id = _DlgFileInfo05) const { return QString::number(n) + " " + T(id); }

  TEnglishTexts mEnglish;
  TClassConfig mConfig{false, false};
  testutil::TempFolder mDir;
};

}  // namespace

TEST_F(DriftDataPreview, SingleKindDialogsShowCountAndLatitudeRange) {
  const QString latitudes = T(_DlgDriftExtraction84);
  // Each replacement uses up the first "%.1f" still in the text, so the second search finds the
  // second placeholder. For -10.5 and 20.4 both numbers are filled in with one decimal.
  const auto range = [&](double from, double to) {
    QString s = T(_DlgDriftExtraction85);
    s.replace(s.indexOf(QStringLiteral("%.1f")), 4, QString::number(from, 'f', 1));
    s.replace(s.indexOf(QStringLiteral("%.1f")), 4, QString::number(to, 'f', 1));
    return s;
  };
  const QStringList none;
  // The range runs over the first latitude of the records: 20.4 is the upper end although that
  // record reaches 21.4. A file without records shows 0 to 0. A file of another planet succeeds
  // with a single line naming that planet, while a wrong kind or a missing file fails.
  const struct {
    TDriftFileKind kind;
    const char* name;
    bool ok;
    QStringList lines;
  } cases[] = {
      {TDriftFileKind::OriginalDriftData, "g.ddf", true, {"", Count(2), "", latitudes, range(-10.5, 20.4)}},
      {TDriftFileKind::OriginalDriftData, "none.ddf", true, {"", Count(0), "", latitudes, range(0, 0)}},
      {TDriftFileKind::OriginalDriftData, "sat.ddf", true, {T(_DlgDriftExtraction89) + mConfig.PlanetName(_Saturn)}},
      {TDriftFileKind::OriginalDriftData, "a.daf", false, none},
      {TDriftFileKind::DriftAverages, "a.daf", true, {"", Count(3), "", latitudes, range(1, 3)}},
      {TDriftFileKind::DriftAverages, "g.ddf", false, none},
      {TDriftFileKind::OriginalDriftData, "missing.ddf", false, none},
  };
  for (const auto& c : cases) {
    // The old line has to disappear in each case, on failure too, where the list ends up empty.
    QStringList lines{QStringLiteral("old")};
    EXPECT_EQ(FillDriftDataFilePreview(c.kind, mDir.file(c.name), mConfig, lines), c.ok) << c.name;
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST_F(DriftDataPreview, TheChartDialogNamesTypeAndSystemAndCountsCompleteSingleDrifts) {
  QStringList lines;
  ASSERT_TRUE(FillDriftFilesPreview(mDir.file("r.ddf"), mConfig, lines));
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines[0], T(_DlgDriftExtraction89) + mConfig.PlanetName(_Jupiter));
  EXPECT_EQ(lines[1], T(_DlgPrintListColumnsGroupDriftsInLongitudeRanges));
  EXPECT_EQ(lines[2], T(_DlgDriftGraphic21) + " 3");
  EXPECT_EQ(lines[4], Count(1));

  ASSERT_TRUE(FillDriftFilesPreview(mDir.file("a.daf"), mConfig, lines));
  // The averages file has its own heading but shares the type name with the plain global drift.
  EXPECT_EQ(lines.mid(0, 2), QStringList({T(_DlgDriftExtractionAverages83) + mConfig.PlanetName(_Jupiter),
                                          T(_DlgPrintListColumnsGroupGlobalDrift)}));

  ASSERT_TRUE(FillDriftFilesPreview(mDir.file("s.sdf"), mConfig, lines));
  EXPECT_EQ(lines, QStringList({"", Count(2, _DlgFileInfo12)})) << "one of three lacks a latitude drift";
  EXPECT_FALSE(FillDriftFilesPreview(mDir.file("g.txt"), mConfig, lines));
  // The lines of the previous preview must not stay behind when a file is refused.
  EXPECT_TRUE(lines.isEmpty());
}

TEST_F(DriftDataPreview, TheProtocolIsFoundBesideTheFile) {
  // DriftFileKindOfName() fills this in, so it has to run before the kind is passed on.
  TDriftFileKind kind;
  EXPECT_TRUE(DriftFileKindOfName(mDir.file("g.ddf"), kind));
  // No protocol has been written yet, so the lookup gives an empty name.
  EXPECT_TRUE(DriftDataProtocolFile(kind, mDir.file("g.ddf"), mConfig).isEmpty());
  const QString protocol = TClassDriftExtractionLogReference(_Jupiter, mDir.file("g.ddf")).getLogFileName();
  ASSERT_FALSE(protocol.isEmpty());
  // Only the bare file name is used for writing into the temporary folder, so the comparison that
  // follows holds only if the protocol is looked for in the folder of the data file.
  ASSERT_TRUE(mDir.write(QFileInfo(protocol).fileName(), "line one\r\n"));
  EXPECT_EQ(DriftDataProtocolFile(kind, mDir.file("g.ddf"), mConfig), protocol);
  EXPECT_TRUE(DriftDataProtocolText(kind, mDir.file("g.ddf"), mConfig).startsWith(QStringLiteral("line one")));
  // The protocol exists by now, but asking for the same file as averages must not find it.
  EXPECT_TRUE(DriftDataProtocolFile(TDriftFileKind::DriftAverages, mDir.file("g.ddf"), mConfig).isEmpty());
  EXPECT_FALSE(DriftFileKindOfName(mDir.file("g.txt"), kind));
}
