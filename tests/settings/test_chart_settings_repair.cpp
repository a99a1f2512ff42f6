// Reference repair of the chart and PERIOD export settings after files moved
// inside the data folder.

#include "settings/config_graphic.h"
#include "settings/config_period_export.h"

#include "component_settings_test_util.h"

#include <QDir>

namespace {
class ChartSettingsRepair : public comptest::DataFolderTest {};
}  // namespace

// The list elements hold bare file names, so a moved file has to be followed by changing the
// folder setting: a.wse leads from "sel" to 2024/sel, m.pav from "avg" to 2024/avg.
TEST_F(ChartSettingsRepair, ChartFoldersFollowTheirFiles) {
  File("2024/sel/a.wse");
  File("2024/avg/m.pav");
  File("img/c.png");
  TClassConfigGraphic g(_Jupiter);
  g.mSelectionsFilesDirRelativ_WIDE = QStringLiteral("sel");
  g.mMeansFilesDirRelativ_WIDE = QStringLiteral("avg");
  g.mGraphicFileNameRelativ_WIDE = QStringLiteral("c.png");
  for (const char* name : {"a.wse", "m.pav"}) {
    auto e = std::make_unique<TClassGraFilesListElement>();
    e->mFileName_WIDE = QString::fromLatin1(name);
    // The type follows from the ending and ties a.wse to the selections folder and m.pav to the
    // means folder.
    e->mFileType = GetFileTypeFromFileName(e->mFileName_WIDE);
    e->mData.mUse = true;
    g.mDataFilesList.push_back(std::move(e));
  }
  // The test writes no c.grs; with false the result is checked in g itself.
  EXPECT_TRUE(g.RepairReferences(Abs("c.grs"), false, mBreak));
  EXPECT_EQ(g.mGraphicFileNameRelativ_WIDE, QStringLiteral("img\\c.png"));
  // Cleaned absolute paths are compared, so separators and a closing slash do not matter.
  EXPECT_EQ(QDir::cleanPath(PlanetRelativeToAbsolutePath(g.mSelectionsFilesDirRelativ_WIDE, _Jupiter)),
            QDir::cleanPath(Abs("2024/sel")));
  EXPECT_EQ(QDir::cleanPath(PlanetRelativeToAbsolutePath(g.mMeansFilesDirRelativ_WIDE, _Jupiter)),
            QDir::cleanPath(Abs("2024/avg")));
}

TEST_F(ChartSettingsRepair, PeriodExportSourcesAndNames) {
  File("sel/2024/a.wse");
  File("sel/b.wse");
  File("drifts/d.sdf");
  TClassConfigPeriodExport p(_Saturn);
  // The first source has lost its folder, the second is still right and must stay as it is, in the
  // same order.
  p.mSourceFilesListRelativ_WIDE = {QStringLiteral("a.wse"), QStringLiteral("sel\\b.wse")};
  p.mSingleDriftDataFileNameRelative_WIDE = QStringLiteral("d.sdf");
  // An output name without a file must survive the repair unchanged.
  p.mPeriodDataFileNameRelativ_WIDE = QStringLiteral("out\\new.dat");  // not written yet
  const QString settings = Abs("p.pes");
  ASSERT_TRUE(p.SaveData(settings));
  // The repair starts from an empty object, so it has to take the references from the settings
  // file, and a third object proves that the result was written back.
  TClassConfigPeriodExport repaired(_Saturn);
  EXPECT_TRUE(repaired.RepairReferences(settings, true, mBreak));
  TClassConfigPeriodExport reloaded(_Saturn);
  ASSERT_TRUE(reloaded.LoadData(settings));
  EXPECT_EQ(reloaded.mSourceFilesListRelativ_WIDE,
            (QStringList{QStringLiteral("sel\\2024\\a.wse"), QStringLiteral("sel\\b.wse")}));
  EXPECT_EQ(reloaded.mSingleDriftDataFileNameRelative_WIDE, QStringLiteral("drifts\\d.sdf"));
  EXPECT_EQ(reloaded.mPeriodDataFileNameRelativ_WIDE, QStringLiteral("out\\new.dat"));
}
