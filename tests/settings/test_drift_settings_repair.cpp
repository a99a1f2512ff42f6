// Reference repair of the drift-extraction, drift-averaging and drift-chart
// settings after files moved inside the data folder.

#include "settings/config_drift_extraction.h"
#include "settings/config_drift_extraction_averages.h"
#include "settings/config_drift_graphic.h"

#include "component_settings_test_util.h"

namespace {
// Besides File, Abs and mBreak, these tests use mQuestions from the base, which counts how often a
// choice was asked for.
class DriftSettingsRepair : public comptest::DataFolderTest {};
}  // namespace

// Covers a file moved to a sibling folder (a.png), one still in place (b.ims) and a result moved
// elsewhere (r.ddf).
TEST_F(DriftSettingsRepair, ExtractionReferencesFollowMovedFilesAndAreSaved) {
  File("maps/new/a.png");
  File("b.ims");
  File("moved/r.ddf");
  TClassConfigDriftExtraction s(_Jupiter);
  s.mImage1FileNameRelativ_WIDE = QStringLiteral("maps\\old\\a.png");
  s.mImage2FileNameRelativ_WIDE = QStringLiteral("b.ims");
  s.mResultFileNameRelativ_WIDE = QStringLiteral("out\\r.ddf");
  const QString settings = Abs("s.des");
  ASSERT_TRUE(s.SaveData(settings));

  // Starts without any references, so with true the repair has to load them from the settings file
  // itself before it can correct them and save.
  TClassConfigDriftExtraction repaired(_Jupiter);
  EXPECT_TRUE(repaired.RepairReferences(settings, true, mBreak));
  EXPECT_FALSE(mBreak);
  TClassConfigDriftExtraction reloaded(_Jupiter);
  ASSERT_TRUE(reloaded.LoadData(settings));
  EXPECT_EQ(reloaded.mImage1FileNameRelativ_WIDE, QStringLiteral("maps\\new\\a.png"));
  EXPECT_EQ(reloaded.mImage2FileNameRelativ_WIDE, QStringLiteral("b.ims"));
  EXPECT_EQ(reloaded.mResultFileNameRelativ_WIDE, QStringLiteral("moved\\r.ddf"));
  // Each name occurs once in the data folder, so there is nothing to choose between.
  EXPECT_EQ(mQuestions, 0);
}

TEST_F(DriftSettingsRepair, CancelledChoiceStopsWithoutSaving) {
  // Two files share the name a.png and neither is in the stored folder z, so the repair has to ask
  // which one is meant.
  File("x/a.png");
  File("y/a.png");
  File("moved/r.ddf");
  TClassConfigDriftExtraction s(_Mars);
  s.mImage1FileNameRelativ_WIDE = QStringLiteral("z\\a.png");
  s.mResultFileNameRelativ_WIDE = QStringLiteral("out\\r.ddf");
  const QString settings = Abs("s.des");
  ASSERT_TRUE(s.SaveData(settings));
  // Keeps the saved bytes, to show later that a cancelled repair leaves the file on disk
  // unchanged.
  const QByteArray before = mData.read(QStringLiteral("s.des"));

  EXPECT_FALSE(s.RepairReferences(settings, true, mBreak));
  EXPECT_TRUE(mBreak);
  // r.ddf has a single match and could be repaired, but the first image is handled earlier and the
  // cancel ends the run there.
  EXPECT_EQ(mQuestions, 1);
  EXPECT_EQ(mData.read(QStringLiteral("s.des")), before);
  EXPECT_EQ(s.mResultFileNameRelativ_WIDE, QStringLiteral("out\\r.ddf"));  // not reached
  TClassConfigDriftExtraction missing(_Mars);
  // Still true from the cancelled repair, so it is reset before the next call. That one fails
  // because there is no none.des to load.
  mBreak = false;
  EXPECT_FALSE(missing.RepairReferences(Abs("none.des"), true, mBreak));
}

TEST_F(DriftSettingsRepair, AveragesAndChartEntries) {
  File("dd/2024/a.ddf");
  File("dd/2024/b.sdf");
  File("charts/c.png");
  TClassConfigDriftExtractionAverages avg(_Saturn);
  // This output reference is already right, while the source file in the list has moved to
  // dd/2024.
  avg.mOutputFileNameRelativ_WIDE = QStringLiteral("charts\\c.png");
  auto e = std::make_unique<TClassDriftExtractionAveragesFilesListElement>();
  e->mFilePathAndNameRelative_WIDE = QStringLiteral("dd\\a.ddf");
  avg.mSourceFilesList.push_back(std::move(e));
  EXPECT_TRUE(avg.RepairReferences(Abs("s.das"), false, mBreak));
  EXPECT_EQ(avg.mSourceFilesList[0]->mFilePathAndNameRelative_WIDE, QStringLiteral("dd\\2024\\a.ddf"));

  TClassConfigDriftGraphic chart(_Saturn);
  auto f = std::make_unique<TClassDriftGraFilesListElement>();
  f->mFilePathAndNameRelative_WIDE = QStringLiteral("old\\b.sdf");
  chart.mDataFilesList.push_back(std::move(f));
  // The same c.png serves again, this time under an outdated folder. List entries and the chart
  // image are repaired in one call.
  chart.mDriftGraphicFileNameRelativ_WIDE = QStringLiteral("img\\c.png");
  EXPECT_TRUE(chart.RepairReferences(Abs("s.dgs"), false, mBreak));
  EXPECT_EQ(chart.mDataFilesList[0]->mFilePathAndNameRelative_WIDE, QStringLiteral("dd\\2024\\b.sdf"));
  EXPECT_EQ(chart.mDriftGraphicFileNameRelativ_WIDE, QStringLiteral("charts\\c.png"));
}
