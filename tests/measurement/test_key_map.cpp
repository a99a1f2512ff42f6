// The measurement window's key map as a table: page, key, modifiers and the
// command with its step; the modifier set is exact, keypad keys count as
// their plain keys, and the X11 level switch (AltGr) is no Ctrl+Alt.

#include "measurement/key_map.h"
#include "measurement/window_tools.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using C = TMeaKeyCommand;
// Plain unsigned copies of the Qt modifier bits, so that rows can combine them with | and still
// get an unsigned for Row::mods instead of a QFlags value.
constexpr unsigned kShift = Qt::ShiftModifier, kCtrl = Qt::ControlModifier, kAlt = Qt::AltModifier,
                   kPad = Qt::KeypadModifier, kAltGr = Qt::GroupSwitchModifier;

// One key press and the whole action expected from it. Rows leave out trailing numbers, which then
// stay 0, and the loop compares these too: a row that names only a command also demands that the
// action carries no step, offset or integer.
struct Row {
  const char* what;
  int page;
  int key;
  unsigned mods;
  C command;
  double value = 0, dx = 0, dy = 0;
  int i = 0;
};

// Feeds each row to MapMeasurementKey and compares all parts of the returned action. The same key
// appears with several modifier sets and pages, because either of them can change the command:
// Ctrl+C copies on one page and raises the contrast on another.
TEST(MeasurementKeyMap, TableOfKeys) {
  // The small steps are roots of the big ones. g is the eighth root of 1.22, about 1.025, so eight
  // presses of G multiply gamma by 1.22, which one Alt+G takes back. z is the square root of
  // 1.333, about 1.155, so two presses of plus zoom as far as one Ctrl+plus.
  const double g = std::pow(1.22, 1.0 / 8), z = std::sqrt(1.333);
  const Row rows[] = {
      {"Ctrl+P opens the positions page", kPageImage, Qt::Key_P, kCtrl, C::kPage, 0, 0, 0, kPagePositions},
      {"Ctrl+J from any page", kPageOptions, Qt::Key_J, kCtrl, C::kPage, 0, 0, 0, kPageAdjust},
      {"Ctrl+C copies on Pos.", kPagePositions, Qt::Key_C, kCtrl, C::kCopyPosition},
      {"Ctrl+C is contrast on Just.", kPageAdjust, Qt::Key_C, kCtrl, C::kContrast, 1.22},
      {"G multiplies gamma", kPageAdjust, Qt::Key_G, 0, C::kGamma, g},
      {"Shift+G divides it", kPageAdjust, Qt::Key_G, kShift, C::kGamma, 1 / g},
      {"Alt+G big reverse step", kPageAdjust, Qt::Key_G, kAlt, C::kGamma, 1 / 1.22},
      {"Ctrl+Alt+G as Alt", kPageAdjust, Qt::Key_G, kCtrl | kAlt, C::kGamma, 1 / 1.22},
      {"AltGr+G types a character", kPageAdjust, Qt::Key_G, kAltGr, C::kNone},
      {"AltGr+Ctrl+Alt+G still no command", kPageAdjust, Qt::Key_G, kAltGr | kCtrl | kAlt, C::kNone},
      {"Shift+B darkens by 1", kPageAdjust, Qt::Key_B, kShift, C::kBrightness, -1},
      {"Q turns the frame back", kPageAdjust, Qt::Key_Q, 0, C::kFrameRotate, -1},
      {"Shift+W turns a tenth", kPageAdjust, Qt::Key_W, kShift, C::kFrameRotate, 0.1},
      {"Alt+Q is no frame turn", kPageAdjust, Qt::Key_Q, kAlt, C::kNone},
      {"keypad minus zooms out", kPageAdjust, Qt::Key_Minus, kPad, C::kZoom, 1 / z},
      {"layout plus zooms in", kPageAdjust, Qt::Key_Plus, 0, C::kZoom, z},
      {"Ctrl+keypad plus big step", kPageAdjust, Qt::Key_Plus, kPad | kCtrl, C::kZoom, 1.333},
      {"Ctrl+R turns the image 10 degrees", kPageAdjust, Qt::Key_R, kCtrl, C::kImageRotate, 10},
      {"Ctrl+Alt+L quarter turn", kPageAdjust, Qt::Key_L, kCtrl | kAlt, C::kImageQuarterTurn, 0, 0, 0, -1},
      {"Ctrl+Alt+R quarter turn on Pos.", kPagePositions, Qt::Key_R, kCtrl | kAlt, C::kImageQuarterTurn, 0, 0, 0, 1},
      {"AltGr+R is no quarter turn", kPageAdjust, Qt::Key_R, kAltGr, C::kNone},
      {"Ctrl+H horizontal image", kPageAdjust, Qt::Key_H, kCtrl, C::kImageHorizontal},
      {"Ctrl+Left moves the frame 10", kPageAdjust, Qt::Key_Left, kCtrl, C::kFrameMove, 0, -10, 0},
      {"Shift+Left moves a tenth", kPageAdjust, Qt::Key_Left, kShift, C::kFrameMove, 0, -0.1, 0},
      {"Alt+Down moves 1", kPageAdjust, Qt::Key_Down, kAlt, C::kFrameMove, 0, 0, 1},
      {"Page Up grows the frame", kPageAdjust, Qt::Key_PageUp, 0, C::kFrameRadius, 1},
      {"Backspace half-turns the frame", kPageAdjust, Qt::Key_Backspace, 0, C::kFrameHalfTurn},
      {"Ctrl+Backspace half-turns the image", kPageAdjust, Qt::Key_Backspace, kCtrl, C::kImageHalfTurn},
      {"Ctrl+0 image rotation 0", kPageAdjust, Qt::Key_0, kCtrl, C::kImageRotationZero},
      {"Ctrl+keypad 0 too", kPageAdjust, Qt::Key_0, kCtrl | kPad, C::kImageRotationZero},
      {"Alt+0 zoom 1", kPageAdjust, Qt::Key_0, kAlt, C::kZoomOne},
      {"Ctrl+Z centres the frame", kPageAdjust, Qt::Key_Z, kCtrl, C::kCenterFrame},
      {"Ctrl+F10 outline grey down", kPageAdjust, Qt::Key_F10, kCtrl, C::kFrameGrey, 0, 0, 0, -1},
      {"F9 next channel", kPagePositions, Qt::Key_F9, 0, C::kChannel, 0, 0, 0, 1},
      {"Enter saves on Pos.", kPagePositions, Qt::Key_Enter, kPad, C::kSavePosition},
      {"Ctrl+Space old positions", kPagePositions, Qt::Key_Space, kCtrl, C::kToggleOldPositions},
      {"Shift+Space swallowed", kPagePositions, Qt::Key_Space, kShift, C::kSwallow},
      {"Ctrl+Up moves the cross 10", kPagePositions, Qt::Key_Up, kCtrl, C::kCrossMove, 0, 0, -10},
      {"Shift+F6 smaller cross", kPagePositions, Qt::Key_F6, kShift, C::kCrossSize, 0, 0, 0, -1},
      {"F10 on Pos. is the cross grey", kPagePositions, Qt::Key_F10, 0, C::kCrossGrey, 0, 0, 0, 1},
      {"G on the image page is nothing", kPageImage, Qt::Key_G, 0, C::kNone},
      {"F11 starts the fit", kPageImage, Qt::Key_F11, 0, C::kAutoFit},
      {"Ctrl+F11 shading", kPageImage, Qt::Key_F11, kCtrl, C::kShadingCorrection},
      {"F7 opens", kPageMisc, Qt::Key_F7, 0, C::kOpenImage},
      {"Ctrl+F7 adds", kPageMisc, Qt::Key_F7, kCtrl, C::kAddImage},
      {"F2 saves settings", kPageOptions, Qt::Key_F2, kShift, C::kSaveSettings},
      {"F3 loads settings", kPageOptions, Qt::Key_F3, 0, C::kRestoreSettings},
      {"F1 help with Ctrl", kPageAdjust, Qt::Key_F1, kCtrl, C::kHelp},
      {"F1 help on Pos.", kPagePositions, Qt::Key_F1, 0, C::kHelp},
      {"Shift+F4 the measurement list", kPagePositions, Qt::Key_F4, kShift, C::kOpenMeaFile},
      {"F4 from the image page", kPageImage, Qt::Key_F4, 0, C::kOpenMeaFile},
      {"Alt+F8 the ephemeris window", kPageImage, Qt::Key_F8, kAlt, C::kEphemeris},
      {"F8 on Just.", kPageAdjust, Qt::Key_F8, 0, C::kEphemeris},
      {"F12 the map", kPageMisc, Qt::Key_F12, 0, C::kMapComputation},
      {"Ctrl+Alt+F12 the map", kPageOptions, Qt::Key_F12, kCtrl | kAlt, C::kMapComputation},
      {"Esc closes", kPageImage, Qt::Key_Escape, 0, C::kClose},
      {"Shift+Esc nothing", kPageImage, Qt::Key_Escape, kShift, C::kNone},
      {"the Ctrl key alone", kPageAdjust, Qt::Key_Control, kCtrl, C::kNone},
  };
  // Only the page changes from row to row, so the table also relies on the defaults of the other
  // state: no fit is running, the cross is visible and Esc may close the window. A changed default
  // shows up here in the Esc, F7, F11 and cross rows.
  TMeaKeyState state;
  const TMeaKeyLetters letters;
  for (const Row& r : rows) {
    state.page = r.page;
    const TMeaKeyAction a = MapMeasurementKey({r.key, r.mods}, state, letters);
    // The checks do not stop the loop, so one run reports all rows that differ; the text of the
    // row is what tells them apart in the output.
    EXPECT_EQ(a.command, r.command) << r.what;
    // The steps are products of pow, sqrt and division, so they are compared with a tiny tolerance
    // and not bit by bit.
    EXPECT_NEAR(a.mValue, r.value, 1e-12) << r.what;
    EXPECT_NEAR(a.mDx, r.dx, 1e-12) << r.what;
    EXPECT_NEAR(a.mDy, r.dy, 1e-12) << r.what;
    EXPECT_EQ(a.mInt, r.i) << r.what;
  }
}

// The state is changed step by step and never reset, so each expectation also depends on the
// assignments above it; moving one changes what the later lines test.
TEST(MeasurementKeyMap, StateDecidesEscF7F11AndTheCross) {
  const TMeaKeyLetters l;
  TMeaKeyState s;
  s.autoFitRunning = true;
  EXPECT_EQ(MapMeasurementKey({Qt::Key_Escape, 0}, s, l).command, C::kCancelAutoFit);
  EXPECT_EQ(MapMeasurementKey({Qt::Key_F11, 0}, s, l).command, C::kCancelAutoFit);
  // Opening another image is refused while the fit runs, whereas Esc and F11 both turn into its
  // cancel command.
  EXPECT_EQ(MapMeasurementKey({Qt::Key_F7, 0}, s, l).command, C::kNone);
  s.autoFitRunning = false;
  s.inPointMode = true;
  EXPECT_EQ(MapMeasurementKey({Qt::Key_Escape, 0}, s, l).command, C::kEndMode);
  // The point mode is still on here, so this shows that closeWithEsc switches off Esc for ending a
  // mode as well as for closing.
  s.closeWithEsc = false;
  EXPECT_EQ(MapMeasurementKey({Qt::Key_Escape, 0}, s, l).command, C::kNone);
  s.page = kPagePositions;
  s.crossVisible = false;
  EXPECT_EQ(MapMeasurementKey({Qt::Key_Left, 0}, s, l).command, C::kNone);  // passes to the control
  // The cross size has a flag of its own, separate from the visibility of the cross that gates the
  // arrow keys.
  s.crossSizeVisible = false;
  EXPECT_EQ(MapMeasurementKey({Qt::Key_F6, 0}, s, l).command, C::kNone);
}

// Replaces one letter and keeps the others at their defaults. The new letter takes the place of
// the old one and is not added to it, so G must stop working once gamma lies on Y.
TEST(MeasurementKeyMap, LettersComeFromTheLanguage) {
  TMeaKeyLetters l;
  l.gamma = "Y";
  TMeaKeyState s;
  s.page = kPageAdjust;
  EXPECT_EQ(MapMeasurementKey({Qt::Key_Y, 0}, s, l).command, C::kGamma);
  EXPECT_EQ(MapMeasurementKey({Qt::Key_G, 0}, s, l).command, C::kNone);
}

// The second argument is true for a step downwards. The values checked are the ends of each cycle,
// where a plain addition would leave the range.
TEST(MeasurementKeyMap, GreyCyclesAndWraps) {
  // Outline upwards: 224, 255, -1 (inverted), 0; downwards the reverse.
  EXPECT_EQ(NextOutlineGrey(224, false), 255);
  EXPECT_EQ(NextOutlineGrey(255, false), -1);
  EXPECT_EQ(NextOutlineGrey(-1, false), 0);
  EXPECT_EQ(NextOutlineGrey(0, true), -1);
  EXPECT_EQ(NextOutlineGrey(-1, true), 255);
  EXPECT_EQ(NextOutlineGrey(255, true), 224);
  // The marker cycle has no inverted step: going down from 0 leads straight to 255, where the
  // outline passes through -1 first.
  EXPECT_EQ(NextMarkerGrey(0, true), 255);
  EXPECT_EQ(NextMarkerGrey(255, false), 0);
  EXPECT_EQ(NextMarkerGrey(224, false), 255);
  // Sizes run from 0 to 10 and wrap at both ends: one step below 0 is 10, one above 10 is 0.
  EXPECT_EQ(NextCrossSize(0, true), 10);
  EXPECT_EQ(NextCrossSize(10, false), 0);
  // A step back from the first channel, 0, lands on the last one, 4.
  EXPECT_EQ(NextChannel(0, true), 4);
}

}  // namespace

namespace {

// Every tool of the window's table is reached by its function key.
TEST(MeasurementKeyMap, ToolKeysAndWhichToolsExist) {
  const struct {
    TMeasurementTool tool;
    C command;
    bool available;
  } rows[] = {
      {TMeasurementTool::kHelp, C::kHelp, true},
      {TMeasurementTool::kMeasurementList, C::kOpenMeaFile, true},
      {TMeasurementTool::kEphemerisWindow, C::kEphemeris, true},
      {TMeasurementTool::kMapComputation, C::kMapComputation, true},
  };
  TMeaKeyState state;
  for (const auto& r : rows) {
    // Stays 0 if the tool is not in the window's table. No command belongs to that key, so a tool
    // dropped from the table fails the command check below.
    int key = 0;
    for (const TMeasurementToolEntry& e : MeasurementWindowTools()) {
      if (e.tool == r.tool) key = e.key;
    }
    // The key comes from the tool table and the command from the key map, so this fails as soon as
    // the two disagree about a function key.
    EXPECT_EQ(MapMeasurementKey({key, 0}, state, TMeaKeyLetters()).command, r.command) << key;
    EXPECT_EQ(IsMeasurementToolAvailable(r.tool), r.available) << key;
  }
  EXPECT_STREQ(MeasurementHelpTopic(2), "ImageMeasurementPosition");
  // An index without a topic gives an empty string and not a null pointer; EXPECT_STREQ tells the
  // two apart.
  EXPECT_STREQ(MeasurementHelpTopic(7), "");
}

}  // namespace
