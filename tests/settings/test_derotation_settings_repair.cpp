// Reference repair of the three de-rotation settings after files moved inside
// the data folder.

#include "settings/config_derotation_of_images.h"
#include "settings/config_derotation_of_rgb_frames.h"
#include "settings/config_derotation_of_video_streams.h"

#include "component_settings_test_util.h"

namespace {
// Adds nothing to DataFolderTest, whose File, Abs and mBreak the tests use; it gives this suite a
// name of its own.
class DeRotationSettingsRepair : public comptest::DataFolderTest {};
}  // namespace

// The output folder is found through the image: x.png lies in derot/2024, so "derot" becomes
// "derot\2024\", with a closing backslash. Files are created with forward slashes, but stored
// references use backslashes.
TEST_F(DeRotationSettingsRepair, ImagesFolderAndInputs) {
  File("derot/2024/x.png");
  File("ims/i1.ims");
  TClassConfigDeRotationOfImages s(_Jupiter);
  s.mDestinationDirRelativ_WIDE = QStringLiteral("derot");
  s.mImageFileName_WIDE = QStringLiteral("x.png");
  auto e = std::make_unique<TClassDeRotationOfImagesListElement>();
  e->mImageMeasurementSettingsFileRelativ_WIDE = QStringLiteral("i1.ims");
  // The list takes ownership, and e is empty afterwards.
  s.mImageMeasurementList.push_back(std::move(e));
  const QString settings = Abs("s.icm");
  ASSERT_TRUE(s.SaveData(settings));
  EXPECT_TRUE(s.RepairReferences(settings, true, mBreak));
  // Reading the file into a second object shows that the repair was written to disk, as the true
  // above asks.
  TClassConfigDeRotationOfImages reloaded(_Jupiter);
  ASSERT_TRUE(reloaded.LoadData(settings));
  EXPECT_EQ(reloaded.mDestinationDirRelativ_WIDE, QStringLiteral("derot\\2024\\"));
  EXPECT_EQ(reloaded.mImageMeasurementList[0]->mImageMeasurementSettingsFileRelativ_WIDE,
            QStringLiteral("ims\\i1.ims"));
}

TEST_F(DeRotationSettingsRepair, RgbFramesChannelsAndFolder) {
  File("rgb.png");
  for (const char* f : {"ims/r.ims", "ims/g.ims", "ims/b.ims"}) File(f);
  TClassConfigDeRotationOfRGBFrames s(_Mars);
  // No folder of this name is created. rgb.png lies directly in the data folder, so the repaired
  // folder is ".\".
  s.mDestinationDirRelativ_WIDE = QStringLiteral("out");
  s.mImageFileName_WIDE = QStringLiteral("rgb.png");
  s.mRedChannelImageMeasurementSettingsFileRelativ_WIDE = QStringLiteral("r.ims");
  s.mGreenChannelImageMeasurementSettingsFileRelativ_WIDE = QStringLiteral("g.ims");
  // Already correct, so the repair has to leave it as it is.
  s.mBlueChannelImageMeasurementSettingsFileRelativ_WIDE = QStringLiteral("ims\\b.ims");
  // With false the repair works on the object in memory; s.ics is not written beforehand.
  EXPECT_TRUE(s.RepairReferences(Abs("s.ics"), false, mBreak));
  EXPECT_EQ(s.mDestinationDirRelativ_WIDE, QStringLiteral(".\\"));
  EXPECT_EQ(s.mRedChannelImageMeasurementSettingsFileRelativ_WIDE, QStringLiteral("ims\\r.ims"));
  EXPECT_EQ(s.mGreenChannelImageMeasurementSettingsFileRelativ_WIDE, QStringLiteral("ims\\g.ims"));
  EXPECT_EQ(s.mBlueChannelImageMeasurementSettingsFileRelativ_WIDE, QStringLiteral("ims\\b.ims"));
  // An unused channel stays empty and does not make the repair fail.
  EXPECT_TRUE(s.mLuminChannelImageMeasurementSettingsFileRelativ_WIDE.isEmpty());
}

// Both sources moved down into video/2024 and are found there by name. The folder "gone" does not
// exist, yet the repair still returns true and keeps the reference unchanged.
TEST_F(DeRotationSettingsRepair, VideoSourcesButNotTheOutputFolder) {
  File("video/2024/cap.ser");
  File("video/2024/cap.ims");
  TClassConfigDeRotationOfVideoStreams s(_Saturn);
  s.mSourceVideoFileNameRelativ_WIDE = QStringLiteral("video\\cap.ser");
  s.mSourceImageMesurementSettigsFileNameRelativ_WIDE = QStringLiteral("video\\cap.ims");
  s.mDestinationDirRelativ_WIDE = QStringLiteral("gone\\");
  EXPECT_TRUE(s.RepairReferences(Abs("s.drs"), false, mBreak));
  EXPECT_EQ(s.mSourceVideoFileNameRelativ_WIDE, QStringLiteral("video\\2024\\cap.ser"));
  EXPECT_EQ(s.mSourceImageMesurementSettigsFileNameRelativ_WIDE, QStringLiteral("video\\2024\\cap.ims"));
  EXPECT_EQ(s.mDestinationDirRelativ_WIDE, QStringLiteral("gone\\"));
}
