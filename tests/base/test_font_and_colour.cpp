#include "base/ui/colour_chooser.h"
#include "base/ui/dialog_font_and_text.h"

#include "settings/config.h"
#include "frame_test_util.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

namespace {

class FontAndTextDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    mInfo.mFont_WIDE = QStringLiteral("Liberation Sans");
    mInfo.mData.mSize = 10;
    mInfo.mData.mColor = RGBColor(1, 2, 3);
    mInfo.mData2.mIsFixed = true;
    mInfo.mText_WIDE = QStringLiteral("stored caption");
  }
  void TearDown() override {
    TDialogFontAndTextSelection::SetFontPickerForTests({});
    SetColourPickerForTests({});
  }

  // The dialog works on mInfo itself, not on a copy made here, so it must be destroyed before the
  // fixture is.
  std::unique_ptr<TDialogFontAndTextSelection> Open(bool withText, bool useStored = false, bool effects = true,
                                                    const QString& description = QStringLiteral("Legend")) {
    return std::make_unique<TDialogFontAndTextSelection>(nullptr, &mConfig, mInfo, RGBColor(255, 255, 255), description,
                                                         withText, useStored, effects, false);
  }
  static void Click(QDialog& d, const char* name) { d.findChild<QPushButton*>(name)->click(); }

  frametest::ProgramFolder mProgram;
  TClassConfig mConfig{false, false};
  TClassTextInfo mInfo;
};

// Differs from the SetUp values in family, size, weight and underline, so a test can tell whether
// the picked font arrived.
QFont BoldStruckCourier() {
  QFont f(QStringLiteral("Liberation Mono"), 17);
  f.setBold(true);
  f.setUnderline(true);
  f.setStrikeOut(true);
  return f;
}

TEST_F(FontAndTextDialog, OkStoresFontAndTextOnlyWhenDestroyed) {
  TDialogFontAndTextSelection::SetFontPickerForTests(
      [](const QFont&, bool) { return std::optional<QFont>(BoldStruckCourier()); });
  auto dialog = Open(true);
  dialog->ChooseFont();
  dialog->findChild<QPlainTextEdit*>("MemoText")->setPlainText(QStringLiteral("new caption"));
  Click(*dialog, "ButtonOK");
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(mInfo.mText_WIDE, QStringLiteral("stored caption")) << "changed before the dialog was freed";
  // Destroying the accepted dialog is the step that writes the working copy back; until then the
  // caller's object keeps its old values.
  dialog.reset();
  EXPECT_EQ(mInfo.mText_WIDE, QStringLiteral("new caption"));
  EXPECT_EQ(mInfo.mFont_WIDE, QStringLiteral("Liberation Mono"));
  EXPECT_EQ(mInfo.mData.mSize, 17);
  EXPECT_TRUE(mInfo.mData.mIsBold);
  EXPECT_TRUE(mInfo.mData.mIsUnderlined);
  EXPECT_TRUE(mInfo.mData2.mIsFixed) << "the fixed-pitch flag is never the dialog's";
  EXPECT_EQ(mInfo.mData.mColor, RGBColor(1, 2, 3));
}

TEST_F(FontAndTextDialog, CancelCloseAndCancelledFontDialogLeaveTheObject) {
  TDialogFontAndTextSelection::SetFontPickerForTests(
      [](const QFont&, bool) { return std::optional<QFont>(BoldStruckCourier()); });
  TClassTextInfo before;
  before.CopyData(mInfo);
  {
    auto dialog = Open(true);
    dialog->ChooseFont();
    // The font picked above is in the working copy alone and goes with it. Cancel and a plain
    // close must end the same way.
    Click(*dialog, "ButtonCancel");
  }
  {
    auto dialog = Open(true);
    dialog->ChooseFont();
    dialog->close();
  }
  EXPECT_EQ(mInfo.mFont_WIDE, before.mFont_WIDE);
  EXPECT_EQ(mInfo.mData.mSize, before.mData.mSize);
  EXPECT_FALSE(mInfo.mData.mIsBold);

  // An empty optional stands for a font dialog that was cancelled.
  TDialogFontAndTextSelection::SetFontPickerForTests([](const QFont&, bool) { return std::optional<QFont>(); });
  auto dialog = Open(true);
  // The dialog has to be shown, as the focus check below needs a visible window that can hold the
  // focus.
  dialog->show();
  dialog->ChooseFont();
  EXPECT_EQ(dialog->WorkingCopy().mFont_WIDE, before.mFont_WIDE);
  EXPECT_TRUE(
      testutil::WaitFor([&] { return QApplication::focusWidget() == dialog->findChild<QPushButton*>("ButtonOK"); }));
}

TEST_F(FontAndTextDialog, AReadOnlyMemoNeverBecomesTheText) {
  // With withText off the memo is for reading: it shows the stored caption or the description,
  // depending on useStored. OK must leave the stored caption alone in both cases, so "Legend"
  // never ends up in mInfo.
  for (bool useStored : {false, true}) {
    auto dialog = Open(false, useStored);
    EXPECT_TRUE(dialog->findChild<QPlainTextEdit*>("MemoText")->isReadOnly());
    EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("MemoText")->toPlainText(),
              useStored ? QStringLiteral("stored caption") : QStringLiteral("Legend"));
    Click(*dialog, "ButtonOK");
    dialog.reset();
    EXPECT_EQ(mInfo.mText_WIDE, QStringLiteral("stored caption"));
  }
}

TEST_F(FontAndTextDialog, CaptionNamesWhatIsEdited) {
  EXPECT_TRUE(Open(true)->windowTitle().endsWith(QStringLiteral(" (Legend)")));
  EXPECT_FALSE(Open(false, false, true, QString())->windowTitle().contains(QLatin1Char('(')));
}

TEST_F(FontAndTextDialog, EscapeCancelsOnlyWhenTheSettingsAllowIt) {
  for (bool escapeCloses : {false, true}) {
    mConfig.mGlobalData9.mCloseWindowWithESCKey = escapeCloses;
    auto dialog = Open(true);
    dialog->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &escape);
    EXPECT_EQ(dialog->isVisible(), !escapeCloses);
    // A QDialog starts with the result Rejected, so this holds in both rounds; the visibility
    // check above is what tells them apart.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
  }
}

TEST_F(FontAndTextDialog, TheColourButtonComesWithEffectsAndKeepsTheCustomColours) {
  // isHidden() is used because the dialog is not shown: a child of an invisible window is not
  // visible either way, but it is hidden only when that was asked for.
  EXPECT_TRUE(Open(true, false, false)->findChild<QPushButton*>("ButtonColour")->isHidden());
  SetColourPickerForTests([](TColor& c) {
    c = RGBColor(200, 100, 50);
    return true;
  });
  auto dialog = Open(true);
  dialog->ChooseTextColour();
  Click(*dialog, "ButtonOK");
  dialog.reset();
  EXPECT_EQ(mInfo.mData.mColor, RGBColor(200, 100, 50));
}

TEST(ColourChooser, CustomColourLinesRoundTripAndSkipBrokenOnes) {
  // ColorB has no hex value and ColorQ lies past the sixteen letters A to P, so both are skipped.
  // The key colorc is accepted and written back as ColorC. In 0000FF the low byte FF is red, which
  // gives QColor(255, 0, 0).
  LoadCustomColours({QStringLiteral("ColorA=0000FF"), QStringLiteral("ColorB=zz"), QStringLiteral("ColorQ=FFFFFF"),
                     QStringLiteral("colorc=123456")});
  const QStringList lines = CustomColourLines();
  ASSERT_EQ(lines.size(), 16);
  EXPECT_EQ(lines[0], QStringLiteral("ColorA=0000FF"));
  EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 0, 0)) << "stored colours keep red in the low byte";
  EXPECT_EQ(lines[2], QStringLiteral("ColorC=123456"));
  EXPECT_EQ(lines[15].left(7), QStringLiteral("ColorP="));
}

TEST(ColourChooser, SwatchShowsWhiteAsAlmostWhite) {
  const struct {
    TColor colour;
    QRgb shown;
  } cases[] = {{RGBColor(255, 255, 255), qRgb(0xFE, 0xFE, 0xFE)},
               {RGBColor(255, 0, 0), qRgb(255, 0, 0)},
               {RGBColor(0, 0, 0), qRgb(0, 0, 0)}};
  for (const auto& c : cases) {
    const QImage swatch = ColourSwatch(c.colour, 2.0).toImage();
    EXPECT_EQ(swatch.size(), QSize(70, 26));
    // The mask drops the alpha byte, so that only the colour is compared.
    EXPECT_EQ(swatch.pixel(10, 10) & 0xFFFFFF, c.shown & 0xFFFFFF);
  }
}

}  // namespace
