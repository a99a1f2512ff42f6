// The picture beside a ".pcs" file in the open and save dialogs: the angle
// image its settings led to, and nothing for settings never computed or of
// another body; looking never changes the file.

#include "polarisation_fixture.h"

#include "base/progress.h"
#include "imaging/image_t.h"
#include "maps/polarisation/polarisation_engine.h"
#include "maps/polarisation/polarisation_outputs.h"
#include "maps/polarisation/ui/polarisation_settings_dialogs.h"
#include "maps/quiet_image_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using poltest::kJ;

namespace {
// A file that cannot be opened gives the same empty array as an empty one, so a comparison of two
// results tells nothing unless one of them was really read.
QByteArray Bytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST(PolarisationSettingsPreview, ShowsTheAngleImageOnlyOnceItWasComputed) {
  poltest::TPolarisationFixture f;
  QDir().mkpath(f.Path(QStringLiteral("out")));
  // The angles come to 0, 60 and 120 degrees, three that differ modulo 180.
  for (int i = 0; i < 3; ++i) f.Add(QStringLiteral("p%1").arg(i), kJ, 60.0 * i);
  TProgress progress;
  TClassPolarisationComputation engine(f.Config(), progress);
  ASSERT_TRUE(engine.calculateImageDescriptionRecord());
  // The base name has to be in the settings before SaveData, because the preview gets only the
  // path of the saved file.
  f.Settings().mImageFileName_WIDE = engine.getImageFileName(_pfntBase);
  const QString pcs = f.Path(QStringLiteral("a.pcs"));
  ASSERT_TRUE(f.Settings().SaveData(pcs));
  const QByteArray before = Bytes(pcs);

  TClassPolarisationComputationSettingsPreviewGenerator preview(f.Config());
  QImage bitmap;
  // At this point the settings are saved but no angle image has been written, so the preview
  // refuses and leaves the bitmap null.
  EXPECT_FALSE(preview.DrawPreviewBitmap(pcs, bitmap));
  EXPECT_TRUE(bitmap.isNull());

  std::unique_ptr<ImageT> images[3];
  QString ret;
  ASSERT_TRUE(engine.getPolarisationImage(images[0], images[1], images[2], ret)) << ret.toStdString();
  // The path is the image folder of the settings plus the engine's own name for the angle image,
  // which is where the preview then finds it.
  const QString angleFile = f.Settings().getFullImageFilePath() + engine.getImageFileName(_pfntPolarisationAngle);
  TQuietImageServices services(f.Config(), nullptr);
  ASSERT_TRUE(WritePolarisationResult(&services, *images[2], _pfntPolarisationAngle, angleFile, 1.0, kJ,
                                      f.Settings().mResultImageMeasurementConfig, QString(), _Jupiter));
  ASSERT_TRUE(preview.DrawPreviewBitmap(pcs, bitmap));
  EXPECT_EQ(bitmap.size(), QSize(images[2]->Width(), images[2]->Height()));
  EXPECT_EQ(Bytes(pcs), before);

  // The same file seen while another body is chosen.
  TClassConfig saturn(false, false);
  saturn.CopyData(f.Config());
  // The planet is set after the copy, so the configuration ends on Saturn whatever the copy
  // brought along.
  saturn.mGlobalData.mApplicationPlanet = _Saturn;
  TClassPolarisationComputationSettingsPreviewGenerator other(saturn);
  QImage none;
  EXPECT_FALSE(other.DrawPreviewBitmap(pcs, none));
  EXPECT_EQ(Bytes(pcs), before);
}
