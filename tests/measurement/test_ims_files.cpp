// Settings files of the measurement window: F2 writes the ".ims" and its
// ".ims.xml", F3 reads it back, overwriting asks, and the preview of the file
// dialogs draws the image with its frame without ever writing the file.

#include "measurement/ims_preview.h"
#include "measurement_fixtures.h"
#include "measurement_window_fixture.h"

#include <gtest/gtest.h>

#include "settings/config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <chrono>
#include <filesystem>

namespace {

using meastest::CommandWindow;

TEST(ImsFiles, F2WritesBothFilesAndF3ReadsThemBack) {
  testutil::TempFolder dir;
  const QString png = meastest::WritePng(dir.path(), QStringLiteral("2021-03-04-2130-Smith-R.png"));
  CommandWindow w;
  ASSERT_TRUE(w.window->OpenImageFile(png));
  w.Settings().mData.mUmrandung_xOrg = 81.25;
  w.Settings().mData.mUmrandung_rOrg = 33.5;
  EXPECT_EQ(w.window->GetDefaultSettingsFileName(), QStringLiteral("2021-03-04-2130.0-Smith-R"));
  const QString ims = dir.file(QStringLiteral("a.IMS"));
  w.files = {ims};
  w.Key(Qt::Key_F2);
  ASSERT_TRUE(QFileInfo(ims).isFile());
  ASSERT_TRUE(QFileInfo(ims + QStringLiteral(".xml")).isFile());
  {
    // The XML twin names the program version that wrote it.
    QFile xml(ims + QStringLiteral(".xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QByteArray root = QByteArrayLiteral("<Taliskor Version=\"") +
                            TClassConfig::GetApplicationVersionString().toUtf8() + QByteArrayLiteral("\">");
    EXPECT_TRUE(xml.readAll().contains(root));
    EXPECT_FALSE(TClassConfig::GetApplicationVersionString().isEmpty());
  }
  EXPECT_TRUE(w.window->windowTitle().endsWith(QStringLiteral("  a "))) << w.window->windowTitle().toStdString();
  EXPECT_TRUE(w.errors.isEmpty());
  // No temporary file is left beside them.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);

  w.Settings().mData.mUmrandung_xOrg = 5;
  w.Settings().mData.mUmrandung_rOrg = 7;
  w.files = {ims};
  w.Key(Qt::Key_F3);
  EXPECT_DOUBLE_EQ(w.Settings().mData.mUmrandung_xOrg, 81.25);
  EXPECT_DOUBLE_EQ(w.Settings().mData.mUmrandung_rOrg, 33.5);
  EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join('\n').toStdString();

  // The saved file is a recent entry of the menu, and choosing it loads it.
  w.Settings().mData.mUmrandung_xOrg = 5;
  w.window->RestoreSettingsMRU->click();
  QAction* recent = nullptr;
  for (QAction* a : w.window->PopupMenuFileList->actions()) {
    if (!a->isSeparator() && a->data().toInt() == 0) recent = a;
  }
  ASSERT_NE(recent, nullptr);
  EXPECT_TRUE(recent->text().endsWith(QStringLiteral("a.IMS")));
  recent->trigger();
  w.window->PopupMenuFileList->hide();
  EXPECT_DOUBLE_EQ(w.Settings().mData.mUmrandung_xOrg, 81.25);
}

TEST(ImsFiles, OverwriteNoAsksAgainAndCancelKeepsTheFile) {
  testutil::TempFolder dir;
  const QString png = meastest::WritePng(dir.path(), QStringLiteral("x.png"));
  CommandWindow w;
  ASSERT_TRUE(w.window->OpenImageFile(png));
  ASSERT_TRUE(dir.write(QStringLiteral("old.ims"), "old bytes"));
  w.files = {dir.file(QStringLiteral("old"))};
  w.answers = {false};
  w.window->SaveSettingsAsClick();  // "old" gets ".ims", is asked about, No; then the dialog is cancelled
  EXPECT_EQ(w.questions.size(), 1);
  EXPECT_TRUE(w.questions[0].contains(QStringLiteral("old.ims")));
  EXPECT_EQ(dir.read(QStringLiteral("old.ims")), QByteArray("old bytes"));
  w.global.mGlobalData.mSkipOverwriteQuestions = true;
  w.files = {dir.file(QStringLiteral("old.ims"))};
  w.window->SaveSettingsAsClick();
  EXPECT_EQ(w.questions.size(), 1);
  EXPECT_NE(dir.read(QStringLiteral("old.ims")), QByteArray("old bytes"));
}

TEST(ImsFiles, AFileOfAnotherBodyIsRefusedByName) {
  testutil::TempFolder dir;
  TClassConfigImageMeasurement saturn(_Saturn);
  ASSERT_TRUE(saturn.SaveData(dir.file(QStringLiteral("s.ims"))));
  CommandWindow w;
  const double before = w.Settings().mData.mUmrandung_rOrg;
  EXPECT_FALSE(w.window->LoadSettingsFile(dir.file(QStringLiteral("s.ims"))));
  ASSERT_EQ(w.errors.size(), 1);
  EXPECT_TRUE(w.errors[0].contains(w.global.PlanetName(_Saturn)));
  EXPECT_DOUBLE_EQ(w.Settings().mData.mUmrandung_rOrg, before);
}

bool HasRed(const QImage& p) {
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x)
      if (p.pixel(x, y) == qRgb(255, 0, 0)) return true;
  return false;
}

TEST(ImsPreview, FindsAMovedImageButNeverWritesTheFile) {
  testutil::TempFolder dir, elsewhere;
  const QString png = meastest::WritePng(dir.path(), QStringLiteral("moved.png"));
  TClassConfigImageMeasurement s(_Jupiter);
  s.mImageFileNameRelative_WIDE = elsewhere.file(QStringLiteral("moved.png"));  // where it used to lie
  s.mData.mUmrandung_xOrg = 80, s.mData.mUmrandung_yOrg = 60, s.mData.mUmrandung_rOrg = 30;
  const QString ims = dir.file(QStringLiteral("p.ims"));
  ASSERT_TRUE(s.SaveData(ims));
  const QByteArray bytes = dir.read(QStringLiteral("p.ims"));
  // Dated far back: a write now would show in the time whatever the
  // file system's clock resolution.
  std::filesystem::last_write_time(ims.toStdString(),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365));
  const QDateTime time = QFileInfo(ims).lastModified();
  QImage picture;
  ASSERT_TRUE(DrawImsPreview(ims, _Jupiter, nullptr, picture));
  EXPECT_EQ(picture.size(), QSize(160, 120));
  EXPECT_TRUE(HasRed(picture));
  EXPECT_EQ(dir.read(QStringLiteral("p.ims")), bytes);
  EXPECT_EQ(QFileInfo(ims).lastModified(), time);
  // Neither here nor there: no picture, still no write.
  QFile::remove(png);
  QImage none(QSize(5, 5), QImage::Format_RGB32);
  none.fill(Qt::green);
  EXPECT_FALSE(DrawImsPreview(ims, _Jupiter, nullptr, none));
  EXPECT_EQ(none.pixel(0, 0), qRgb(0, 255, 0));
  EXPECT_EQ(dir.read(QStringLiteral("p.ims")), bytes);
  EXPECT_EQ(QFileInfo(ims).lastModified(), time);
}

TEST(ImsPreview, MirroredFrameAndImageFallback) {
  testutil::TempFolder dir;
  const QString png = meastest::WritePng(dir.path(), QStringLiteral("m.png"));
  TClassConfigImageMeasurement s(_Jupiter);
  s.mImageFileNameRelative_WIDE = png;
  s.mData.mUmrandung_xOrg = 100, s.mData.mUmrandung_yOrg = 60, s.mData.mUmrandung_rOrg = 20;
  s.mData.mUmrandung_RotWinkelInRad = 0.5;
  s.mData.mUmrandung_Aspekt = -1;  // unknown: drawn 1:1
  ASSERT_TRUE(s.SaveData(dir.file(QStringLiteral("n.ims"))));
  s.mData.mBildIstSeitenverkehrt = true;
  ASSERT_TRUE(s.SaveData(dir.file(QStringLiteral("m.ims"))));
  QImage normal, mirrored;
  ASSERT_TRUE(DrawImsPreview(dir.file(QStringLiteral("n.ims")), _Jupiter, nullptr, normal));
  ASSERT_TRUE(DrawImsPreview(dir.file(QStringLiteral("m.ims")), _Jupiter, nullptr, mirrored));
  // The mirrored outline is the normal one reflected about the vertical through the centre.
  int same = 0, red = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 81; x < 120; ++x) {
      if (normal.pixel(x, y) != qRgb(255, 0, 0)) continue;
      ++red;
      // Rounding may put the reflected point one pixel aside.
      for (int dx = -1; dx <= 1; ++dx) {
        if (mirrored.pixel(200 - x + dx, y) == qRgb(255, 0, 0)) {
          ++same;
          break;
        }
      }
    }
  }
  ASSERT_GT(red, 20);
  EXPECT_GT(same, red * 9 / 10);
  EXPECT_NE(normal, mirrored);
  QImage image;
  // Settings go to the settings preview, anything else to the image loader.
  EXPECT_TRUE(DrawImageOrImsPreview(dir.file(QStringLiteral("n.ims")), _Jupiter, nullptr, image));
  EXPECT_EQ(image, normal);
  EXPECT_FALSE(DrawImageOrImsPreview(dir.file(QStringLiteral("n.ims")), _Saturn, nullptr, image));
  EXPECT_FALSE(DrawImsPreview(png, _Jupiter, nullptr, image));
  EXPECT_TRUE(DrawImageOrImsPreview(png, _Jupiter, nullptr, image));
  EXPECT_EQ(image.size(), QSize(160, 120));
}

}  // namespace
