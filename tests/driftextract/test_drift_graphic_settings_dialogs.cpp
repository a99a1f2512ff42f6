// The preview of chart settings files: the chart image found at its stored
// place or beside a copied settings file, and no preview for settings of
// another body or without an image. Previewing never changes the file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "../lists/english_texts.h"
#include "base/paths.h"
#include "driftextract/ui/drift_graphic_settings_dialogs.h"
#include "settings/config.h"
#include "settings/config_drift_graphic.h"
#include "test_util.h"

namespace {

QByteArray ReadAll(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DriftGraphicPreview : public ::testing::Test {
 protected:
  DriftGraphicPreview() {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mConfig.SetDataPath(mDir.path());
  }
  // Settings of body that name image (stored relative to the data folder).
  QString WriteSettings(const QString& dgs, const QString& image, TPlanet body = _Jupiter) {
    TClassConfigDriftGraphic settings(body);
    settings.mDriftGraphicFileNameRelativ_WIDE = image.isEmpty() ? QString() : ToStoredPath(image);
    EXPECT_TRUE(settings.SaveData(dgs));
    return dgs;
  }
  static void WriteImage(const QString& name, QColor colour) {
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(name));
  }

  TEnglishTexts mEnglish;
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
};

}  // namespace

TEST_F(DriftGraphicPreview, ShowsTheChartAtItsPlaceOrBesideACopyWithoutWriting) {
  const QString image = mDir.file(QStringLiteral("chart.png"));
  WriteImage(image, Qt::red);
  const QString dgs = WriteSettings(mDir.file(QStringLiteral("chart.dgs")), image);
  TClassDriftGraphicSettingsPreviewGenerator preview(mConfig);
  QImage shown;
  ASSERT_TRUE(preview.DrawPreviewBitmap(dgs, shown));
  EXPECT_EQ(shown.size(), QSize(12, 8));
  EXPECT_EQ(QColor(shown.pixel(3, 3)), QColor(Qt::red));

  // The settings and their image copied elsewhere, the original image gone:
  // the copy beside the settings is shown, and the settings stay as they are.
  ASSERT_TRUE(QDir().mkpath(mDir.file(QStringLiteral("copy"))));
  const QString copied = mDir.file(QStringLiteral("copy/chart.dgs"));
  ASSERT_TRUE(QFile::copy(dgs, copied));
  WriteImage(mDir.file(QStringLiteral("copy/chart.png")), Qt::blue);
  ASSERT_TRUE(QFile::remove(image));
  const QByteArray before = ReadAll(copied);
  for (int pass = 0; pass < 2; ++pass) {
    QImage beside;
    ASSERT_TRUE(preview.DrawPreviewBitmap(copied, beside)) << pass;
    EXPECT_EQ(QColor(beside.pixel(3, 3)), QColor(Qt::blue));
    EXPECT_EQ(ReadAll(copied), before) << "a preview never writes";
  }
}

TEST_F(DriftGraphicPreview, NoPreviewForOtherBodiesDamagedFilesOrMissingImages) {
  const QString image = mDir.file(QStringLiteral("chart.png"));
  WriteImage(image, Qt::red);
  ASSERT_TRUE(mDir.write(QStringLiteral("damaged.dgs"), QByteArray("**DGS** short")));
  const QString cases[] = {
      WriteSettings(mDir.file(QStringLiteral("saturn.dgs")), image, _Saturn),
      WriteSettings(mDir.file(QStringLiteral("none.dgs")), QString()),
      WriteSettings(mDir.file(QStringLiteral("gone.dgs")), mDir.file(QStringLiteral("gone.png"))),
      mDir.file(QStringLiteral("damaged.dgs")),
      mDir.file(QStringLiteral("missing.dgs")),
  };
  TClassDriftGraphicSettingsPreviewGenerator preview(mConfig);
  for (const QString& dgs : cases) {
    QImage shown;
    EXPECT_FALSE(preview.DrawPreviewBitmap(dgs, shown)) << dgs.toStdString();
    EXPECT_TRUE(shown.isNull());
  }
}
