// Reference repair of the map and polarisation settings after files moved
// inside the data folder.

#include "settings/config_map_computation.h"
#include "settings/config_polarisation_computation.h"

#include "component_settings_test_util.h"

namespace {
// The tests put files at their present places, store outdated relative paths and expect
// RepairReferences to find each file by its name.
class MapSettingsRepair : public comptest::DataFolderTest {};
}  // namespace

TEST_F(MapSettingsRepair, MapFileEntriesAndShiftData) {
  File("maps/2024/m.png");
  File("ims/a.ims");
  File("shift/s.dat");
  TClassConfigMapComputation map(_Jupiter);
  // The stored folder lacks the 2024 level, so this path leads nowhere. The file name alone still
  // matches, and the repaired path is again relative to the data folder, with backslashes.
  map.mMapFileNameRelativ_WIDE = QStringLiteral("maps\\m.png");
  map.mMapShiftDataFileNameRelativ_WIDE = QStringLiteral("s.dat");
  auto entry = std::make_unique<TConfigMapComputationImageMeasurementSettings>(_Jupiter);
  entry->mImageMeasurementSettingsFileNameRelativ_WIDE = QStringLiteral("old\\a.ims");
  map.mImageMeasurementList.push_back(std::move(entry));
  const QString settings = Abs("m.mcs");
  ASSERT_TRUE(map.SaveData(settings));

  // This object never loads the settings itself; the references to repair come from the file named
  // in the call.
  TClassConfigMapComputation repaired(_Jupiter);
  EXPECT_TRUE(repaired.RepairReferences(settings, true, mBreak));
  // A third object reads the file back, which proves that the repair was saved and not just made
  // in memory.
  TClassConfigMapComputation reloaded(_Jupiter);
  ASSERT_TRUE(reloaded.LoadData(settings));
  EXPECT_EQ(reloaded.mMapFileNameRelativ_WIDE, QStringLiteral("maps\\2024\\m.png"));
  EXPECT_EQ(reloaded.mImageMeasurementList[0]->mImageMeasurementSettingsFileNameRelativ_WIDE,
            QStringLiteral("ims\\a.ims"));
  EXPECT_EQ(reloaded.mMapShiftDataFileNameRelativ_WIDE, QStringLiteral("shift\\s.dat"));
}

TEST_F(MapSettingsRepair, PolarisationResultFolderFollowsTheImage) {
  struct Case {
    const char* storedFolder;
    const char* fileAt;
    const char* folderAfter;
  } cases[] = {
      {"out", "r.png", ".\\"},  // found directly in the data folder
      {"out", "results/r.png", "results\\"},
      {"", "r.png", ""},  // no folder was set
  };
  // A new data folder for each case keeps an r.png of an earlier case from being found.
  for (const Case& c : cases) {
    testutil::TempFolder data;
    const QString root = data.path();
    // The path is captured by value, so the provider does not refer to a local that ends with this
    // pass of the loop.
    SetDataPathProvider([root](int) { return root; });
    ASSERT_TRUE(data.write(QString::fromLatin1(c.fileAt), "x"));
    ASSERT_TRUE(data.write(QStringLiteral("pol/p0.ims"), "x"));
    TClassConfigPolarisationComputation p(_Saturn);
    p.mDestinationDirRelativ_WIDE = QString::fromLatin1(c.storedFolder);
    p.mImageFileName_WIDE = QStringLiteral("r.png");
    auto e = std::make_unique<TClassPolarisationComputationListElement>();
    e->mImageMeasurementSettingsFileRelativ_WIDE = QStringLiteral("p0.ims");
    p.mImageMeasurementList.push_back(std::move(e));
    bool brk = false;
    // With false the repair works on the fields already held by p; s.pcs is never written here.
    EXPECT_TRUE(p.RepairReferences(data.file(QStringLiteral("s.pcs")), false, brk)) << c.fileAt;
    // Folder and file name are separate fields, so only the folder changes. An empty folder stays
    // empty even though the image is found.
    EXPECT_EQ(p.mDestinationDirRelativ_WIDE, QString::fromLatin1(c.folderAfter)) << c.fileAt;
    EXPECT_EQ(p.mImageFileName_WIDE, QStringLiteral("r.png"));
    EXPECT_EQ(p.mImageMeasurementList[0]->mImageMeasurementSettingsFileRelativ_WIDE, QStringLiteral("pol\\p0.ims"));
  }
}
