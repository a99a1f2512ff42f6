/*
 * Runs the message box and its wrapper functions modally and checks result, visible buttons, icon,
 * focus, text and layout. A table describes each wrapper once, and two tests walk through it,
 * answering the boxes by click, by key or by closing. A wrapper blocks until its box is answered,
 * so the answer is always queued before the wrapper is called. The layout tests build the dialog
 * directly without running it and compare its geometry with pixel values or with font metrics. All
 * tests read the same kind of fixture configuration, and some change it before a box is built.
 */
#include <gtest/gtest.h>

#include "settings/config.h"
#include "base/ui/message_box.h"
#include "frame_test_util.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <vector>

namespace {

using frametest::BoxAnswerer;

class MessageBox : public ::testing::Test {
 protected:
  // Declared before the configuration, so the folder is set up first and outlives it.
  frametest::ProgramFolder mProgram;
  TClassConfig mConfig{false, false};
};

using Wrapper = std::function<int(const TClassConfig*)>;

// What one wrapper is expected to show and return. The caption, text and default button are
// already bound inside run, which leaves the configuration as its one argument.
struct WrapperCase {
  const char* name;
  Wrapper run;
  std::vector<TTaliskorButton> buttons;  // in order
  TTaliskorIkon ikon;
  // The result when the box is left without pressing a button: mrNo if the box has a No but no
  // Cancel, otherwise mrCancel, even for a box with OK alone.
  int onEscapeOrClose;
};

// The lambdas capture the caption and text by value, because they are called after this function
// has returned.
std::vector<WrapperCase> Wrappers() {
  const QString c = QStringLiteral("Caption");
  const QString t = QStringLiteral("Overwrite the file?");
  return {
      {"ShowInformationBox",
       [=](const TClassConfig* k) { return ShowInformationBox(k, c, t); },
       {tkbOK},
       tkiInformation,
       mrCancel},
      {"ShowErrorBox", [=](const TClassConfig* k) { return ShowErrorBox(k, c, t); }, {tkbOK}, tkiError, mrCancel},
      // Leaving a question without Cancel answers No, never Yes.
      {"AskYesNoWarning",
       [=](const TClassConfig* k) { return AskYesNoWarning(k, c, t, tkbYes); },
       {tkbYes, tkbNo},
       tkiWarning,
       mrNo},
      {"AskYesNo",
       [=](const TClassConfig* k) { return AskYesNo(k, c, t, tkbYes); },
       {tkbYes, tkbNo},
       tkiConfirmation,
       mrNo},
      {"AskYesNoCancel",
       [=](const TClassConfig* k) { return AskYesNoCancel(k, c, t, tkbYes); },
       {tkbYes, tkbNo, tkbCancel},
       tkiConfirmation,
       mrCancel},
      {"AskYesYesToAllNo",
       [=](const TClassConfig* k) { return AskYesYesToAllNo(k, c, t, tkbYes); },
       {tkbYes, tkbYesToAll, tkbNo},
       tkiConfirmation,
       mrNo},
      {"AskYesYesToAllNoCancel",
       [=](const TClassConfig* k) { return AskYesYesToAllNoCancel(k, c, t, tkbYes); },
       {tkbYes, tkbYesToAll, tkbNo, tkbCancel},
       tkiConfirmation,
       mrCancel},
  };
}

TEST_F(MessageBox, EveryButtonOfEveryWrapperGivesItsResult) {
  // Indexed by the numeric value of the button kind, so a reordering of that enumeration breaks
  // the lookup. The plain numbers also pin the results independently of ModalResultOf.
  const int results[8] = {0, 6, 7, 1, 2, 12, 13, 14};
  for (const WrapperCase& w : Wrappers()) {
    // A click ends the box, so the wrapper runs once per button: AskYesNoCancel, for instance, is
    // run three times.
    for (size_t i = 0; i < w.buttons.size(); ++i) {
      BoxAnswerer answerer;
      std::vector<TTaliskorButton> shown;
      answerer.Then([&](TDialogMessageBox& box) {
        // Visible buttons are gathered slot by slot before the click, so the later comparison
        // covers their number, kind and order.
        for (int k = 0; k < 4; ++k) {
          if (!box.Button(k)->isHidden()) shown.push_back(box.ButtonKind(k));
        }
        box.Button(int(i))->click();
      });
      EXPECT_EQ(w.run(&mConfig), results[w.buttons[i]]) << w.name << " button " << i;
      EXPECT_EQ(shown, w.buttons) << w.name;
      // Stops the test here if no box was recorded, since the next line reads the first entry.
      ASSERT_EQ(answerer.seen().size(), 1u);
      EXPECT_EQ(answerer.seen()[0].ikon, w.ikon) << w.name;
    }
  }
}

TEST_F(MessageBox, EscapeAndCloseNeverAnswerYes) {
  for (const WrapperCase& w : Wrappers()) {
    // Set again on each pass, because the previous pass ended with the key switched off.
    mConfig.mGlobalData9.mCloseWindowWithESCKey = true;
    {
      BoxAnswerer answerer;
      answerer.ThenKey(Qt::Key_Escape);
      EXPECT_EQ(w.run(&mConfig), w.onEscapeOrClose) << w.name << " Escape";
    }
    {
      BoxAnswerer answerer;
      answerer.Then([](TDialogMessageBox& box) { box.close(); });  // the title bar's close button
      EXPECT_EQ(w.run(&mConfig), w.onEscapeOrClose) << w.name << " close";
    }
    // With Escape switched off the box stays open until a button is pressed.
    mConfig.mGlobalData9.mCloseWindowWithESCKey = false;
    {
      BoxAnswerer answerer;
      answerer.ThenKey(Qt::Key_Escape);
      // The second answer is needed to end the box: with the key switched off, Escape leaves it
      // open and the wrapper would not return.
      answerer.Then([](TDialogMessageBox& box) { box.Button(0)->click(); });
      EXPECT_EQ(w.run(&mConfig), ModalResultOf(w.buttons[0])) << w.name << " Escape off";
      // Two records show that the box was still there for the click after Escape had been sent.
      EXPECT_EQ(answerer.seen().size(), 2u) << w.name;
    }
  }
}

// Both calls name a default that is not the first button, so a box that simply focused its first
// button would fail.
TEST_F(MessageBox, DefaultButtonHasTheFocusSoEnterAnswersIt) {
  BoxAnswerer answerer;
  answerer.ThenKey(Qt::Key_Return);
  EXPECT_EQ(AskYesNo(&mConfig, QString(), QStringLiteral("Delete?"), tkbNo), mrNo);
  ASSERT_EQ(answerer.seen().size(), 1u);
  EXPECT_EQ(answerer.seen()[0].focusedButton, mConfig.GetIDString(_MessageBoxNo));

  BoxAnswerer again;
  again.ThenKey(Qt::Key_Return);
  EXPECT_EQ(AskYesYesToAllNoCancel(&mConfig, QString(), QStringLiteral("Overwrite?"), tkbYesToAll), mrYesToAll);
}

// An empty caption falls back to the application's name. Ampersand and tags must come through
// unchanged, neither taken as a shortcut mark nor as formatting.
TEST_F(MessageBox, CaptionAndTextShowAsGiven) {
  TDialogMessageBox box(&mConfig, QString(), QStringLiteral("Tom & Jerry <b>not bold</b>"), tkbOK, tkbNoButton,
                        tkbNoButton, tkbNoButton, tkbOK, tkiInformation);
  EXPECT_EQ(box.windowTitle(), mConfig.GetIDString(_ApplicationName));
  EXPECT_EQ(box.MessageText()->text(), QStringLiteral("Tom & Jerry <b>not bold</b>"));
  EXPECT_EQ(box.MessageText()->textFormat(), Qt::PlainText);
  TDialogMessageBox titled(&mConfig, QStringLiteral("A & B"), QStringLiteral("x"), tkbOK, tkbNoButton, tkbNoButton,
                           tkbNoButton, tkbOK, tkiNoIkon);
  EXPECT_EQ(titled.windowTitle(), QStringLiteral("A & B"));
  EXPECT_TRUE(titled.IconLabel()->isHidden());
  EXPECT_FALSE(box.IconLabel()->isHidden());
}

TEST_F(MessageBox, HeightGrowsWithTheLinesAndWidthWithTheLongestWord) {
  auto box = [&](const QString& text) {
    return std::make_unique<TDialogMessageBox>(&mConfig, QString(), text, tkbOK, tkbNoButton, tkbNoButton, tkbNoButton,
                                               tkbOK, tkiInformation);
  };
  const auto one = box(QStringLiteral("One short line."));
  // These are the unscaled minimum sizes that the growth checks below build on: box 532 by 136,
  // label 77 high.
  EXPECT_EQ(one->height(), 136);
  EXPECT_EQ(one->width(), 532);
  EXPECT_EQ(one->MessageText()->height(), 77);

  // The text mixes the three kinds of line break. The pair "\r\n" counts as one break, which gives
  // five lines.
  const auto five = box(QStringLiteral("1\n2\r\n3\r4\n5\n"));  // a final line break adds no line
  // Integer arithmetic, so the result is cut off: a font height of 16 gives 192 / 10 = 19.
  const int lineHeight = QFontMetrics(five->MessageText()->font()).height() * 12 / 10;
  const int h = 6 * lineHeight;
  // The label gets room for one line more than the text has, but never less than 77. With a line
  // height of 19 that is 6 * 19 = 114, and the box grows by 37 to 173.
  EXPECT_EQ(five->MessageText()->height(), std::max(77, h));
  EXPECT_EQ(five->height(), 136 + std::max(0, h - 77));
  // The buttons sit 10 pixels above the bottom after the growth.
  EXPECT_EQ(five->Button(0)->geometry().bottom() + 1, five->height() - 10);

  const QString path = QStringLiteral(
      "/very/long/folder/name/without/any/blank/in/it/so/that/it/is/wider/than/"
      "the/label/of/the/message/box/image_0001.fits");
  // The long word stands at the start, in the middle and at the end, because it is followed by a
  // blank in the first two cases and by nothing in the last.
  for (const QString& text :
       {path + QStringLiteral(" cannot be read."), QStringLiteral("File ") + path + QStringLiteral(" is missing"),
        QStringLiteral("Cannot read ") + path}) {
    const auto wide = box(text);
    const int w = QFontMetrics(wide->MessageText()->font()).horizontalAdvance(path + QLatin1Char(' ')) * 12 / 10;
    const int wLast = QFontMetrics(wide->MessageText()->font()).horizontalAdvance(path) * 12 / 10;
    // Either width is accepted: the word measured with its blank or without it, both with a fifth
    // added.
    EXPECT_TRUE(wide->MessageText()->width() == w || wide->MessageText()->width() == wLast) << text.toStdString();
    // The box widens by as much as the label exceeds 430. A label of 630 makes the box 532 + 200 =
    // 732 wide.
    EXPECT_EQ(wide->width(), 532 + wide->MessageText()->width() - 430) << text.toStdString();
  }
}

// An odd number of buttons centres the middle one, an even number centres the gap between the
// inner two. Neighbours are 10 pixels apart in each case.
TEST_F(MessageBox, ButtonsAreCentredWithTheirGaps) {
  TDialogMessageBox three(&mConfig, QString(), QStringLiteral("?"), tkbYes, tkbNo, tkbCancel, tkbNoButton, tkbYes,
                          tkiConfirmation);
  const QRect b1 = three.Button(0)->geometry();
  const QRect b2 = three.Button(1)->geometry();
  const QRect b3 = three.Button(2)->geometry();
  EXPECT_EQ(b2.left() - (b1.right() + 1), 10);
  EXPECT_EQ(b3.left() - (b2.right() + 1), 10);
  EXPECT_EQ(b2.left(), three.width() / 2 - b2.width() / 2);
  EXPECT_TRUE(three.Button(3)->isHidden());

  TDialogMessageBox two(&mConfig, QString(), QStringLiteral("?"), tkbYes, tkbNo, tkbNoButton, tkbNoButton, tkbYes,
                        tkiConfirmation);
  // The gap of 10 lies half on each side of the centre: at a width of 532 the first button ends at
  // 261 and the second starts at 271.
  EXPECT_EQ(two.Button(0)->geometry().right() + 1, two.width() / 2 - 5);
  EXPECT_EQ(two.Button(1)->x(), two.width() / 2 + 5);

  TDialogMessageBox four(&mConfig, QString(), QStringLiteral("?"), tkbYes, tkbYesToAll, tkbNo, tkbCancel, tkbYes,
                         tkiConfirmation);
  const int c = four.width() / 2;
  EXPECT_EQ(four.Button(1)->geometry().right() + 1, c - 5);
  EXPECT_EQ(four.Button(2)->x(), c + 5);
  EXPECT_EQ(four.Button(1)->x() - (four.Button(0)->geometry().right() + 1), 10);
  EXPECT_EQ(four.Button(3)->x() - (four.Button(2)->geometry().right() + 1), 10);

  // No button at all shows OK.
  TDialogMessageBox none(&mConfig, QString(), QStringLiteral("?"), tkbNoButton, tkbNoButton, tkbNoButton, tkbNoButton,
                         tkbNoButton, tkiNoIkon);
  // The kind itself must change to OK, not just the label, since callers read the slot through
  // ButtonKind.
  EXPECT_EQ(none.ButtonKind(0), tkbOK);
  EXPECT_FALSE(none.Button(0)->isHidden());
  EXPECT_EQ(none.Button(0)->text(), mConfig.GetIDString(_MessageBoxOK));
}

TEST_F(MessageBox, WindowIconOfTheBodyAndNoneWithoutOne) {
  mConfig.mGlobalData.mApplicationPlanet = _Unknown;
  TDialogMessageBox none(&mConfig, QString(), QStringLiteral("x"), tkbOK, tkbNoButton, tkbNoButton, tkbNoButton, tkbOK,
                         tkiNoIkon);
  // Qt returns the application's icon for a widget that has none of its own, so equal cache keys
  // also count as no icon.
  EXPECT_TRUE(none.windowIcon().isNull() || none.windowIcon().cacheKey() == QApplication::windowIcon().cacheKey());
  mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
  TDialogMessageBox jupiter(&mConfig, QString(), QStringLiteral("x"), tkbOK, tkbNoButton, tkbNoButton, tkbNoButton,
                            tkbOK, tkiNoIkon);
  EXPECT_FALSE(jupiter.windowIcon().isNull());
}

TEST_F(MessageBox, ScaledWithTheConfiguration) {
  // The factor is set before the box is built. 1.25 is the ratio 120 / 96 used in the width below.
  mConfig.mGuiScaleFactor = 1.25;
  TDialogMessageBox box(&mConfig, QString(), QStringLiteral("x"), tkbOK, tkbNoButton, tkbNoButton, tkbNoButton, tkbOK,
                        tkiNoIkon);
  EXPECT_EQ(box.width(), 665);                                       // 532 * 120 / 96
  // The label width 430 becomes 537.5 and goes to the even 538, while the height 77 becomes 96.25
  // and goes to 96.
  EXPECT_EQ(box.MessageText()->geometry(), QRect(82, 16, 538, 96));  // halves to even
  EXPECT_EQ(box.Button(0)->size(), QSize(150, 35));
}

}  // namespace
