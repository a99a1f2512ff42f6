/*
 * Checks the about box and the window that asks for a body at the first start. The about texts are
 * mostly read as a list of lines from TDialogInfo::InfoLines, without showing a window. The dialog
 * tests run the real modal loop: a timer set beforehand clicks or closes the window from inside
 * that loop, and the checks after it look at the outcome. The tests share the fixture's
 * configuration, while the contact addresses live in one object outside it.
 */
#include "app/ui/about_box.h"
#include "app/ui/first_start_dialog.h"

#include "settings/config.h"
#include "app/maker_addresses.h"
#include "frame_test_util.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {

// Members are constructed in the order they are declared, so the program folder exists before the
// configuration is built and outlives it.
class AboutAndFirstStart : public ::testing::Test {
 protected:
  frametest::ProgramFolder mProgram;
  TClassConfig mConfig{false, false};
};

TEST_F(AboutAndFirstStart, AboutBoxTextsAndCredits) {
  mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
  TDialogInfo info(nullptr, nullptr, &mConfig);
  EXPECT_EQ(info.windowTitle(), QStringLiteral("About Taliskor"));
  const QStringList lines = TDialogInfo::InfoLines(mConfig);
  // Fatal on purpose: the lines are read by index below, and the credits start at index 13, so
  // fewer than 14 lines would leave nothing to search.
  ASSERT_GE(lines.size(), 14);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Taliskor")));
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Jupiter")));
  const QString version = TClassConfig::GetApplicationVersionString();
  EXPECT_EQ(lines[1], QStringLiteral("Version ") + version + QStringLiteral(" (64-bit)"));
  const QString credits = lines.mid(13).join('\n');
  for (const char* needle : {"Qt", "LGPLv3", "FreeImage", "FreeImage Public License", "GPL", "FFmpeg",
                             "GNU Lesser General Public License (LGPL)", "libzip", "BSD"}) {
    EXPECT_TRUE(credits.contains(QLatin1String(needle))) << needle;
  }
  for (const char* needle : {"Stellarium 0.22.2", "Oleg Pluton", "CC BY 4.0", "NASA/JPL-Caltech", "John van Vliet",
                             "Fridger Schrempp", "James Hastings-Trew", "version 3 or later"}) {
    EXPECT_TRUE(credits.contains(QString::fromUtf8(needle))) << needle;
  }
  EXPECT_EQ(info.minimumWidth(), info.maximumWidth());  // cannot be made wider or narrower
}

// The contact lines name only what the Help menu offers: the addresses entered,
// or where to enter them.
TEST_F(AboutAndFirstStart, AboutBoxNamesOnlyTheAddressesThatExist) {
  // A reference to the shared object, so every change here is visible outside this test.
  TClassConfigMakerAddresses& a = MakerAddresses();
  a.mMakerMail_WIDE.clear();
  a.mMakerWebPage_WIDE.clear();
  QString text = TDialogInfo::InfoLines(mConfig).join('\n');
  EXPECT_TRUE(text.contains(QStringLiteral("No home page or e-mail address has been entered")));
  EXPECT_TRUE(text.contains(QStringLiteral("program settings, page \"Options\"")));
  EXPECT_FALSE(text.contains(QStringLiteral("Help menu")));

  a.mMakerMail_WIDE = QStringLiteral("observers@example.org");
  a.mMakerWebPage_WIDE = QStringLiteral("https://example.org/obs");
  const QStringList lines = TDialogInfo::InfoLines(mConfig);
  // The lines are already a copy, so the addresses can be cleared before the checks; a failing
  // check then leaves nothing behind for later tests.
  a.mMakerMail_WIDE.clear();
  a.mMakerWebPage_WIDE.clear();
  EXPECT_EQ(lines[7], QStringLiteral("Contact:"));
  EXPECT_EQ(lines[8], QStringLiteral("E-mail: observers@example.org"));
  EXPECT_EQ(lines[9], QStringLiteral("Home page: https://example.org/obs"));
  EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("entered")));
  // One year, or a range of two different years.
  EXPECT_TRUE(lines[4].endsWith(TClassConfig::GetDevYears(_Jupiter)));
  EXPECT_FALSE(lines[4].contains(QStringLiteral("2026-2026")));
}

TEST_F(AboutAndFirstStart, AboutBoxOpensAtItsFirstLine) {
  TDialogInfo info(nullptr, nullptr, &mConfig);
  // Scrolls away from the top first; without this the check for position 0 would pass even if
  // opening the box did not reset it.
  info.InfoText()->moveCursor(QTextCursor::End);
  // Must be set before exec, which blocks until the dialog closes. Without the click the test
  // would hang.
  QTimer::singleShot(10, &info, [&] {
    EXPECT_EQ(info.InfoText()->verticalScrollBar()->value(), 0);
    // A window that is not activated, as can happen on a test machine, has no focus widget at all,
    // so that case is accepted.
    EXPECT_TRUE(info.CloseButton()->hasFocus() || QApplication::focusWidget() == nullptr);
    info.CloseButton()->click();
  });
  EXPECT_EQ(info.exec(), QDialog::Accepted);
}

TEST_F(AboutAndFirstStart, FirstStartOffersNineBodiesAndNeedsAChoice) {
  TDialogProgrammparameter dialog(nullptr, &mConfig);
  ASSERT_EQ(dialog.Planetenwahl()->buttons().size(), 9);  // no Pluto
  // Button ids are the body values themselves, which is why checkedId can serve as the choice; -1
  // below is Qt's value for no button checked.
  EXPECT_EQ(dialog.Planetenwahl()->button(_Saturn)->text(), QStringLiteral("Sa&turn"));
  EXPECT_EQ(dialog.Planetenwahl()->checkedId(), -1);
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  QTimer::singleShot(10, &dialog, [&] {
    dialog.Planetenwahl()->button(_Saturn)->click();
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.OkButton()->click();
  });
  dialog.exec();
  EXPECT_TRUE(dialog.mPlanetGueltig);
  EXPECT_EQ(dialog.mPlanet, _Saturn);
}

TEST_F(AboutAndFirstStart, ClosingTheFirstStartWindowChoosesNothing) {
  mConfig.mGlobalData.mApplicationPlanet = _Unknown;
  // ChooseFirstBody creates its own dialog, so the test can reach it only as the active modal
  // widget.
  QTimer::singleShot(10, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  EXPECT_FALSE(ChooseFirstBody(mConfig));
  EXPECT_EQ(mConfig.mGlobalData.mApplicationPlanet, _Unknown);

  QTimer::singleShot(10, [] {
    if (auto* d = qobject_cast<TDialogProgrammparameter*>(QApplication::activeModalWidget())) {
      d->Planetenwahl()->button(_Mars)->click();
      d->OkButton()->click();
    }
  });
  EXPECT_TRUE(ChooseFirstBody(mConfig));
  EXPECT_EQ(mConfig.mGlobalData.mApplicationPlanet, _Mars);
  // No timer is set this time: if a dialog did open, nothing would close it and the test would
  // hang.
  EXPECT_TRUE(ChooseFirstBody(mConfig));  // a body is set: nothing is asked
}

}  // namespace
