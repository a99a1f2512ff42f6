#include "app/ui/program_settings_dialog.h"

#include "settings/config.h"
#include "base/paths.h"
#include "base/ui/file_dialog.h"
#include "frame_test_util.h"
#include "test_util.h"
#include "platform/font_substitutes.h"
#include "platform/ui/screen_fit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QByteArray Bytes(const TClassConfig& c) {
  TBinaryWriter w;
  c.WriteData(w);
  return w.Data();
}

class ProgramSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    mGlobal.mGlobalData.mApplicationPlanet = _Jupiter;
    const QString data = mData.path();
    SetDataPathProvider([data](int) { return data; });
  }
  void TearDown() override {
    SetFileDialogHook(nullptr);
    SetDataPathProvider(nullptr);
  }
  // The next file dialogs answer with these files.
  void Answer(QStringList files) {
    SetFileDialogHook([this, files](TFileDialogRequest& r) mutable {
      mRequests.push_back(r);
      if (files.isEmpty()) return false;
      r.mFiles = {files.takeFirst()};
      return true;
    });
  }

  frametest::ProgramFolder mProgram;
  frametest::PortableRun mPortable;
  testutil::TempFolder mData;
  TClassConfig mGlobal{false, false};
  std::vector<TFileDialogRequest> mRequests;
};

TEST_F(ProgramSettings, SavedSettingsFileLoadsBackToTheSameConfiguration) {
  TDialogProgrammeinstellungen dialog(nullptr, &mGlobal);
  dialog.Check(TDialogProgrammeinstellungen::kShowAzimuthFromNorth)->setChecked(true);
  dialog.DriftFormatGroup()->button(1)->setChecked(true);
  Answer({mData.file("all")});
  dialog.SaveSettingsClick();
  ASSERT_EQ(mRequests.size(), 1u);
  EXPECT_EQ(mRequests[0].mDefaultExtension, QStringLiteral("tks"));
  EXPECT_TRUE(dialog.windowTitle().endsWith(QStringLiteral("  [ all ]"))) << dialog.windowTitle().toStdString();
  EXPECT_EQ(dialog.WorkingCopy().Data(_Jupiter).mSettingsFileNameRelativ_WIDE, QStringLiteral("all.tks"));

  // The file has the layout of the configuration file: it reads back to the
  // state at the moment of saving and writes the same bytes again.
  TClassConfig loaded(false, false);
  ASSERT_TRUE(loaded.LoadData(mData.file("all.tks")));
  EXPECT_TRUE(loaded.mGlobalData10.mShowAzimuthFromNorth);
  EXPECT_EQ(loaded.Data(_Jupiter).mDriftUnit, _DegreePerMonth);
  EXPECT_EQ(loaded.mGlobalData.mApplicationPlanet, _Jupiter);
  EXPECT_EQ(Bytes(loaded), mData.read("all.tks"));
  // Nothing reached the global configuration yet.
  EXPECT_FALSE(mGlobal.mGlobalData10.mShowAzimuthFromNorth);
}

TEST_F(ProgramSettings, CancelAfterLoadLeavesTheGlobalConfigurationAndOkCopies) {
  TClassConfig other(false, false);
  other.mGlobalData.mApplicationPlanet = _Jupiter;
  other.mGlobalData.mSkipOverwriteQuestions = true;
  ASSERT_TRUE(other.SaveData(mData.file("other.tks")));
  const QByteArray before = Bytes(mGlobal);
  {
    TDialogProgrammeinstellungen dialog(nullptr, &mGlobal);
    Answer({mData.file("other.tks")});
    dialog.LoadSettingsClick();
    EXPECT_TRUE(dialog.Check(TDialogProgrammeinstellungen::kSkipOverwriteQuestions)->isChecked());
    QTimer::singleShot(0, &dialog, [&] { dialog.done(2); });
    EXPECT_EQ(dialog.exec(), 2);
  }
  EXPECT_EQ(Bytes(mGlobal), before);
  {
    TDialogProgrammeinstellungen dialog(nullptr, &mGlobal);
    Answer({mData.file("other.tks")});
    dialog.LoadSettingsClick();
    QTimer::singleShot(0, &dialog, [&] { dialog.OkClick(); });
    EXPECT_EQ(dialog.exec(), 1);
  }
  EXPECT_TRUE(mGlobal.mGlobalData.mSkipOverwriteQuestions);
}

TEST_F(ProgramSettings, FailedLoadReportsAndKeepsTheWorkingCopy) {
  ASSERT_TRUE(mData.write("bad.tks", "not a configuration"));
  TDialogProgrammeinstellungen dialog(nullptr, &mGlobal);
  dialog.Check(TDialogProgrammeinstellungen::kUseSERFileVersion2)->setChecked(true);
  dialog.UpdateDialog(false);
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  Answer({mData.file("bad.tks")});
  dialog.LoadSettingsClick();
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].ikon, tkiError);
  EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("bad.tks")));
  EXPECT_TRUE(dialog.WorkingCopy().mGlobalData6.mWriteSERFilesVersion2);
}

TEST_F(ProgramSettings, OverwriteQuestionFollowsTheSwitchTickedInTheWindow) {
  ASSERT_TRUE(mData.write("x.tks", "old"));
  TDialogProgrammeinstellungen dialog(nullptr, &mGlobal);
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbNo);  // not over x.tks: the dialog comes again, then cancelled
  Answer({mData.file("x.tks")});
  dialog.SaveSettingsClick();
  EXPECT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(mData.read("x.tks"), QByteArray("old"));

  dialog.Check(TDialogProgrammeinstellungen::kSkipOverwriteQuestions)->setChecked(true);
  Answer({mData.file("x.tks")});
  dialog.SaveSettingsClick();
  EXPECT_EQ(boxes.seen().size(), 1u);  // no question
  EXPECT_NE(mData.read("x.tks"), QByteArray("old"));
}

TEST_F(ProgramSettings, ResetClearsTheSettingsFileNameOfTheBody) {
  mGlobal.Data(_Jupiter).mSettingsFileNameRelativ_WIDE = QStringLiteral("mine.tks");
  TDialogProgrammeinstellungen dialog(nullptr, &mGlobal);
  EXPECT_TRUE(dialog.windowTitle().contains(QStringLiteral("[ mine ]")));
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbYes);
  dialog.ResetSettingsClick();
  EXPECT_FALSE(dialog.windowTitle().contains(QLatin1Char('[')));
  EXPECT_EQ(QString(boxes.seen().at(0).focusedButton).remove(QLatin1Char('&')), QStringLiteral("No"));  // default No
}

TEST_F(ProgramSettings, EscapeFollowsTheWindowsOwnSwitch) {
  mGlobal.mGlobalData9.mCloseWindowWithESCKey = true;
  TDialogProgrammeinstellungen dialog(nullptr, &mGlobal);
  dialog.Check(TDialogProgrammeinstellungen::kCloseWindowWithESCKey)->setChecked(false);
  dialog.show();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&dialog, &esc);
  EXPECT_TRUE(dialog.isVisible());
  QKeyEvent ctrlF2(QEvent::KeyPress, Qt::Key_F2, Qt::ControlModifier);
  Answer({mData.file("never.tks")});
  QApplication::sendEvent(&dialog, &ctrlF2);
  EXPECT_TRUE(mRequests.empty());  // F2 with Ctrl does nothing
  dialog.Check(TDialogProgrammeinstellungen::kCloseWindowWithESCKey)->setChecked(true);
  QApplication::sendEvent(&dialog, &esc);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), 2);
}

// At 200 % on a 1600 x 1000 screen the free area is some 800 x 470 pixels: with
// large fonts the window, its pages and its buttons still fit in it.
TEST_F(ProgramSettings, FitsASmallScreenWithLargeFonts) {
  mGlobal.mDialogFont.mData.mSize = 20;
  TDialogProgrammeinstellungen dialog(nullptr, &mGlobal);
  ASSERT_GT(dialog.minimumWidth(), 800);  // what the fonts alone ask for
  const QRect area(0, 0, 800, 470);
  const QMargins frame(0, 30, 0, 0);
  platform::FitWindowToScreen(&dialog, area, frame);
  EXPECT_TRUE(area.contains(QRect(dialog.pos(), dialog.size().grownBy(frame))))
      << dialog.width() << " x " << dialog.height();
  // The layout itself can shrink that far (the pages scroll).
  EXPECT_LE(dialog.layout()->totalMinimumSize().width(), dialog.width());
  EXPECT_LE(dialog.layout()->totalMinimumSize().height(), dialog.height());
  dialog.show();
  dialog.layout()->activate();
  for (const QPushButton* b : dialog.findChildren<QPushButton*>()) {
    if (!b->isVisibleTo(&dialog) || b->parentWidget() != &dialog) continue;
    EXPECT_TRUE(dialog.rect().contains(QRect(b->mapTo(&dialog, QPoint(0, 0)), b->size()))) << b->text().toStdString();
  }
}

// Every dialog is fitted to its screen as it opens.
TEST_F(ProgramSettings, DialogsOpenWithinTheScreen) {
  platform::InstallScreenFitting();
  QDialog big;
  big.setMinimumSize(4000, 3000);
  big.show();
  const QRect area = platform::AvailableAreaOf(&big);
  EXPECT_TRUE(area.contains(big.frameGeometry())) << big.width() << " x " << big.height();
  EXPECT_LE(big.minimumWidth(), area.width());
}

// A data folder that does not exist is created on OK after asking; refused,
// the window stays open.
TEST_F(ProgramSettings, MissingDataFolderIsCreatedAfterAsking) {
  const QString folder = mData.path() + QStringLiteral("new/records/");
  TDialogProgrammeinstellungen dialog(nullptr, &mGlobal);
  dialog.EditDataDirectory()->setText(folder);
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbNo);
  dialog.OkClick();
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_TRUE(boxes.seen()[0].text.contains(folder));
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_NE(dialog.result(), 1);

  boxes.ThenClick(tkbYes);
  dialog.OkClick();
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(mGlobal.GetDataPath(), folder);
}

// The data folder is chosen with "...", never typed: the field takes no keys
// and is drawn on the window's colour, not as a field to type in. What would
// type into it opens the folder chooser at the folder shown, and the chosen
// folder replaces the text; keys that only read or move leave it alone.
TEST_F(ProgramSettings, TheDataFolderFieldIsShownReadOnly) {
  TDialogProgrammeinstellungen dialog(nullptr, &mGlobal);
  dialog.show();
  QLineEdit* field = dialog.EditDataDirectory();
  ASSERT_TRUE(testutil::WaitFor([&] { return field->isVisible() && field->width() > 20; }));
  const QString shown = field->text();
  QTest::mouseClick(field, Qt::LeftButton);
  Answer({});  // every chooser cancelled
  QTest::keyClicks(field, QStringLiteral("/elsewhere/"));
  EXPECT_EQ(field->text(), shown);
  EXPECT_TRUE(field->isReadOnly());
  EXPECT_EQ(mRequests.size(), 11u);
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    bool chooses;
  } keys[] = {{Qt::Key_A, Qt::ShiftModifier, true},    {Qt::Key_Backspace, Qt::NoModifier, true},
              {Qt::Key_Delete, Qt::NoModifier, true},  {Qt::Key_V, Qt::ControlModifier, true},
              {Qt::Key_X, Qt::ControlModifier, true},  {Qt::Key_C, Qt::ControlModifier, false},
              {Qt::Key_A, Qt::ControlModifier, false}, {Qt::Key_Left, Qt::NoModifier, false},
              {Qt::Key_End, Qt::ShiftModifier, false}};
  for (const auto& k : keys) {
    mRequests.clear();
    QTest::keyClick(field, Qt::Key(k.key), k.modifiers);
    EXPECT_EQ(mRequests.size(), k.chooses ? 1u : 0u) << k.key << " " << int(k.modifiers);
    EXPECT_EQ(field->text(), shown);
  }
  const QString chosen = mData.path() + QStringLiteral("chosen");
  ASSERT_TRUE(QDir().mkpath(chosen));
  mRequests.clear();
  Answer({chosen});
  QTest::keyClick(field, Qt::Key_X);
  ASSERT_EQ(mRequests.size(), 1u);
  EXPECT_EQ(mRequests[0].mMode, TFileDialogRequest::SelectFolder);
  EXPECT_EQ(mRequests[0].mInitialFolder, shown);
  EXPECT_EQ(field->text(), chosen + QLatin1Char('/'));
  // The background right of the text, against a field one can type in.
  QLineEdit editable(field->parentWidget());
  editable.resize(field->size());
  const auto background = [](QLineEdit* edit) {
    const QImage image = edit->grab().toImage();
    return image.pixelColor(image.width() - 6, image.height() / 2);
  };
  EXPECT_EQ(background(field), field->palette().color(QPalette::Window));
  EXPECT_NE(background(field), background(&editable));
  dialog.reject();
}

// A font name stored by another system stays; the label says what draws it here.
TEST_F(ProgramSettings, FontLabelsShowTheFontInUse) {
  mGlobal.mDialogFont.mFont_WIDE = QStringLiteral("Microsoft Sans Serif");
  TDialogProgrammeinstellungen dialog(nullptr, &mGlobal);
  const QString text = dialog.FontLabel(0)->text();
  const QString inUse = platform::FamilyInUse(dialog.FontLabel(0)->font());
  EXPECT_NE(inUse, QStringLiteral("Microsoft Sans Serif"));
  EXPECT_EQ(text, QStringLiteral("Microsoft Sans Serif, 9 pt (drawn with %1)").arg(inUse));
  EXPECT_EQ(dialog.WorkingCopy().mDialogFont.mFont_WIDE, QStringLiteral("Microsoft Sans Serif"));
}

}  // namespace
