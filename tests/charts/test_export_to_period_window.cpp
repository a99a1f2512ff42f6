/*
 * Drives the window that exports position files to a period data file, with hooks and callbacks in
 * place of sounds, file dialogs and message boxes. The fixture gives the answers and records what
 * the window says, while the export writes real files in a temporary folder. Most tests first fill
 * the window with two sources, a drift file and an output name, then press Export or load settings
 * and check both the files and the recorded messages. The last two look at the window itself:
 * whether its captions fit, and whether it follows a change of language and font.
 */
#include "charts/ui/export_to_period_window.h"

#include "base/paths.h"
#include "base/ui/file_dialog.h"
#include "base/ui/repaint_windows.h"
#include "base/ui/sound_player.h"
#include "chart_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using charttest::ChartFixture;
using charttest::Position;

namespace {

class ExportToPeriodWindow : public ::testing::Test {
 protected:
  ExportToPeriodWindow() {
    SetProgramSoundHook([this](TProgramSound s) { sounds.push_back(s); });
    SetFileDialogHook([this](TFileDialogRequest& r) {
      // An empty answer acts like a file dialog that was cancelled; otherwise the answer is the
      // one file chosen.
      if (answer.isEmpty()) return false;
      r.mFiles = QStringList{answer};
      return true;
    });
    window = std::make_unique<TDialogExportToPeriod>(nullptr, fx.mConfig);
    window->mShowInformation = [this](const QString& t) { messages << t; };
    window->mShowError = [this](const QString& t) { errors << t; };
    window->mAskYesNo = [this](const QString& t, bool) {
      questions << t;
      return yes;
    };
  }
  // Both hooks apply to the whole program and point to this fixture, so they must be taken out
  // before it is gone, or a later test would call into a destroyed object.
  ~ExportToPeriodWindow() override {
    SetFileDialogHook(nullptr);
    SetProgramSoundHook(nullptr);
  }

  // Sources a.wse and b.wse, the drifts and the output named in the window.
  void FillInputs() {
    fx.WriteDrifts(QStringLiteral("drifts.sdf"), {{2451500.0, 2451600.0, 0.0, 0.0, 2451500.0}}, _Jupiter);
    fx.WriteFile(QStringLiteral("a.wse"), {Position(2451510.0, 1.0), Position(2451511.0, 2.0)}, _Jupiter);
    fx.WriteFile(QStringLiteral("b.wse"), {Position(2451512.0, 3.0)}, _Jupiter);
    // The next call opens a file dialog, and the hook hands it this name.
    answer = fx.path(QStringLiteral("drifts.sdf"));
    window->ChooseSingleDriftFile();
    // The sources are given in reverse order and together with the drift file, so that both
    // sorting and leaving out the drift file have something to do.
    window->AddSourceFiles({fx.path(QStringLiteral("b.wse")), fx.path(QStringLiteral("a.wse")), answer});
    window->EditOutputFile->setText(fx.path(QStringLiteral("out.dat")));
    window->RadioTimeLongitude->setChecked(true);
  }

  ChartFixture fx;
  std::unique_ptr<TDialogExportToPeriod> window;
  QString answer;
  QStringList messages, errors, questions;
  std::vector<TProgramSound> sounds;
  bool yes = true;
};

}  // namespace

TEST_F(ExportToPeriodWindow, ExportsTheListedFilesAndReportsTheCount) {
  EXPECT_TRUE(window->RadioTimeLatitude->isChecked());  // the default is time-latitude
  EXPECT_FALSE(window->ButtonExport->isEnabled());
  FillInputs();
  // The single-drift file itself is not taken as a source; the rest in name order.
  ASSERT_EQ(window->ListFilesToExported->count(), 2);
  EXPECT_EQ(window->ListFilesToExported->item(0)->text(), fx.path(QStringLiteral("a.wse")));
  ASSERT_TRUE(window->ButtonExport->isEnabled());
  window->ButtonExport->click();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(messages.size(), 1);
  // Two positions in a.wse and one in b.wse make three, both in the message and as records of
  // fixed size in the file.
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("3 "))) << messages[0].toStdString();
  EXPECT_EQ(QFile(fx.path(QStringLiteral("out.dat"))).size(), 3 * kPeriodRecordSize);
  EXPECT_EQ(sounds, std::vector<TProgramSound>{TProgramSound::kChimes});
  EXPECT_TRUE(questions.isEmpty());  // nothing to overwrite yet

  // A second run asks before replacing the file; No leaves it and says nothing.
  yes = false;
  // The export is overwritten with a short text, so a second export would be noticed by content.
  ASSERT_TRUE(fx.mFolder.write(QStringLiteral("out.dat"), "keep"));
  window->ButtonExportClick();
  EXPECT_EQ(questions.size(), 1);
  // Still the one message from the first run.
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(fx.mFolder.read(QStringLiteral("out.dat")), QByteArray("keep"));
}

TEST_F(ExportToPeriodWindow, AnUnreadableDriftFileIsNamedAndNothingIsWritten) {
  FillInputs();
  // The file was readable when it was chosen and is damaged only now, so the fault comes up during
  // the export. Overwriting would be allowed, since yes is true; that out.dat keeps its content
  // shows that the drifts are read before the output is replaced.
  ASSERT_TRUE(fx.mFolder.write(QStringLiteral("drifts.sdf"), "damaged"));
  ASSERT_TRUE(fx.mFolder.write(QStringLiteral("out.dat"), "keep"));
  window->ButtonExportClick();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(fx.path(QStringLiteral("drifts.sdf"))));
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(fx.mFolder.read(QStringLiteral("out.dat")), QByteArray("keep"));
}

TEST_F(ExportToPeriodWindow, SettingsFilesOfAnotherBodyAreRefusedAndClosingKeepsTheSettings) {
  FillInputs();
  TClassConfigPeriodExport saturn(_Saturn);
  // One source in this file against two in the window: had the settings been taken over, the count
  // would change.
  saturn.mSourceFilesListRelativ_WIDE << QStringLiteral("ring.wse");
  ASSERT_TRUE(saturn.SaveData(fx.path(QStringLiteral("saturn.pes"))));
  answer = fx.path(QStringLiteral("saturn.pes"));
  window->LoadSettings();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(answer));
  EXPECT_EQ(window->ListFilesToExported->count(), 2);

  // Closing hands the window's state to the configuration, under the body it was opened for.
  window->close();
  const TClassConfigPeriodExport& kept = *fx.mConfig.Data(_Jupiter).mExportToPeriodConfig;
  EXPECT_EQ(kept.mSourceFilesListRelativ_WIDE.size(), 2);
  EXPECT_EQ(kept.mData.mExportDataType, _TimeLongitude);
}

// Shown at its smallest size, every caption fits its button or label.
TEST_F(ExportToPeriodWindow, CaptionsFitAtTheSmallestSize) {
  FillInputs();
  window->show();
  window->resize(window->minimumSize());
  ASSERT_TRUE(testutil::WaitFor([&] { return window->isVisible(); }));
  for (QPushButton* b : window->findChildren<QPushButton*>()) {
    // The ampersand marks the shortcut letter and takes no room of its own in the caption, so it
    // is removed before measuring.
    const int needed = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&')));
    EXPECT_GE(b->contentsRect().width(), needed) << b->text().toStdString();
  }
  for (QRadioButton* b : window->findChildren<QRadioButton*>())
    EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
  // If the variable names a file, a picture of the window is saved there for viewing; no check
  // depends on it.
  const QByteArray shot = qgetenv("TALISKOR_SCREENSHOT");
  if (!shot.isEmpty()) window->grab().save(QString::fromLocal8Bit(shot));
}

// The window follows a switch of the language and of the dialog font through
// the frame's repaint of the open windows.
TEST_F(ExportToPeriodWindow, FollowsTheLanguageAndTheDialogFont) {
  const QString french = QFileInfo(frametest::ShippedEnglishFile()).absolutePath() + "/Taliskor_French.xml";
  // The texts of a language are read from the program's _lang folder, so the French file has to be
  // there before the switch.
  ASSERT_TRUE(QFile::copy(french, GetProgramPath() + "_lang/Taliskor_French.xml"));
  window->show();
  // Taken before the switch, so that the test can prove the texts changed and didn't merely match.
  const QString englishTitle = window->windowTitle(), englishExport = window->ButtonExport->text();
  fx.mConfig.mGlobalData.mSprache = _FRENCH;
  const QFont chosen(QStringLiteral("DejaVu Serif"), 15);
  fx.mConfig.mDialogFont.CopyFromFont(chosen);
  // Language and font are both changed first, so this single repaint has to carry both into the
  // open window.
  RepaintOpenWindows();
  EXPECT_NE(window->windowTitle(), englishTitle);
  EXPECT_EQ(window->windowTitle(), fx.mConfig.GetIDString(_PDMainMenu_ExportToPeriodDataFile).remove(QLatin1Char('&')));
  EXPECT_NE(window->ButtonExport->text(), englishExport);
  EXPECT_EQ(window->ButtonExport->text(), fx.mConfig.GetIDString(_DlgExportToPeriod_07));
  EXPECT_EQ(window->font().family(), chosen.family());
  EXPECT_EQ(window->font().pointSize(), chosen.pointSize());
}
