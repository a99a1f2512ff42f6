/*
 * Turns one key press into a command with its step, without acting on it. MapMeasurementKey
 * derives the modifier set and the typed letter, then asks a row of stages: Ctrl letters first,
 * then those of the current page, last the keys that hold on any page. An empty action means "not
 * mine" and hands the key to the next stage; the first consumed action ends the search, so the
 * order of the stages decides conflicts. The Next functions at the end step a grey value, cross
 * size or channel index through its cycle.
 */
#include "measurement/key_map.h"

#include <QtCore/qnamespace.h>

#include <cmath>

namespace {

using C = TMeaKeyCommand;

TMeaKeyAction Act(C command, double value = 0, int i = 0) {
  TMeaKeyAction a;
  a.command = command;
  a.mValue = value;
  a.mInt = i;
  return a;
}

// Screen y grows downwards, so Up gives a negative mDy. Left with s = 10 gives (-10, 0).
TMeaKeyAction Move(C command, int key, double s) {
  TMeaKeyAction a = Act(command);
  a.mDx = key == Qt::Key_Left ? -s : key == Qt::Key_Right ? s : 0;
  a.mDy = key == Qt::Key_Up ? -s : key == Qt::Key_Down ? s : 0;
  return a;
}

// Relies on Qt numbering the arrow keys Left, Up, Right, Down without a gap.
bool IsArrow(int key) { return key >= Qt::Key_Left && key <= Qt::Key_Down; }
// The second key of each pair shares a key with the sign on common layouts, so the sign is found
// with or without Shift.
bool IsMinus(int key) { return key == Qt::Key_Minus || key == Qt::Key_Underscore; }
bool IsPlus(int key) { return key == Qt::Key_Plus || key == Qt::Key_Equal; }

struct TKey {
  int key;
  TMeaShift shift;
  QString letter;  // empty for keypad, function and other keys, and with AltGr
  // The language's letter is trimmed and upper-cased here, so its spelling may be loose. A key
  // without a letter matches nothing, not even an empty command letter.
  bool Is(const QString& l) const { return !letter.isEmpty() && letter == l.trimmed().toUpper(); }
};

// Gamma and contrast factors; brightness steps.
double ToneFactor(TMeaShift shift) {
  // Eight plain presses multiply to one Ctrl press (1.22), and Shift exactly undoes a plain press,
  // as Alt undoes Ctrl.
  if (shift == kShiftCtrl) return 1.22;
  if (shift == kShiftAlt || shift == kShiftAltCtrl) return 1 / 1.22;
  if (shift == kShiftShift) return std::pow(1.22, -1.0 / 8);
  return std::pow(1.22, 1.0 / 8);
}

double BrightnessStep(TMeaShift shift) {
  if (shift == kShiftCtrl) return 10;
  if (shift == kShiftAlt || shift == kShiftAltCtrl) return -10;
  return shift == kShiftShift ? -1 : 1;
}

// Ctrl is the full step of 1.333; two plain presses (about 1.155 each) or four with Shift (about
// 1.075) make the same zoom.
double ZoomFactor(TMeaShift shift) {
  return shift == kShiftShift ? std::pow(1.333, 0.25) : shift == kShiftCtrl ? 1.333 : std::sqrt(1.333);
}

TMeaKeyAction CtrlStage(const TKey& k, const TMeaKeyState& st, const TMeaKeyLetters& l) {
  if (k.shift != kShiftCtrl) return {};
  // The order must follow TMeaPage, because the array index is sent as the page number.
  const QString* pages[] = {&l.image, &l.adjust, &l.positions, &l.misc, &l.options};
  for (int i = 0; i < 5; ++i) {
    if (k.Is(*pages[i])) return Act(C::kPage, 0, i);
  }
  if (st.page == kPagePositions && k.Is(QStringLiteral("C"))) return Act(C::kCopyPosition);
  if (st.page == kPagePositions && k.Is(QStringLiteral("V"))) return Act(C::kPastePosition);
  return {};
}

TMeaKeyAction AdjustLetters(const TKey& k, const TMeaKeyLetters& l, double s) {
  const bool stepShift = k.shift == kShiftNone || k.shift == kShiftCtrl || k.shift == kShiftShift;
  if (stepShift && k.Is(l.frameRotNeg)) return Act(C::kFrameRotate, -s);
  if (stepShift && k.Is(l.frameRotPos)) return Act(C::kFrameRotate, s);
  // Compared by key code and not by letter, so the signs of the keypad zoom too. The reciprocal
  // makes minus undo plus at the same modifier.
  if (IsMinus(k.key)) return Act(C::kZoom, 1 / ZoomFactor(k.shift));
  if (IsPlus(k.key)) return Act(C::kZoom, ZoomFactor(k.shift));
  // Ctrl+Alt with these letters must stay unmatched here: ChannelStage turns it into a quarter
  // turn.
  const bool noneOrCtrl = k.shift == kShiftNone || k.shift == kShiftCtrl;
  const double deg = k.shift == kShiftCtrl ? 10 : 1;
  if (noneOrCtrl && k.Is(l.imageRotNeg)) return Act(C::kImageRotate, -deg);
  if (noneOrCtrl && k.Is(l.imageRotPos)) return Act(C::kImageRotate, deg);
  if (k.Is(l.gamma)) return Act(C::kGamma, ToneFactor(k.shift));
  if (k.Is(l.contrast)) return Act(C::kContrast, ToneFactor(k.shift));
  if (k.Is(l.brightness)) return Act(C::kBrightness, BrightnessStep(k.shift));
  if (k.shift == kShiftCtrl && k.Is(l.rotHorizontal)) return Act(C::kImageHorizontal);
  return {};
}

TMeaKeyAction AdjustStage(const TKey& k, const TMeaKeyLetters& l) {
  const double s = k.shift == kShiftCtrl ? 10 : k.shift == kShiftShift ? 0.1 : 1;
  // Letters come before the fixed keys below, so a language that uses Z for a Ctrl command here
  // takes it from kCenterFrame.
  if (TMeaKeyAction a = AdjustLetters(k, l, s); a.Consumed()) return a;
  switch (k.key) {
    case Qt::Key_Backspace: return Act(k.shift == kShiftCtrl ? C::kImageHalfTurn : C::kFrameHalfTurn);
    case Qt::Key_Space: return Act(C::kToggleFrame);
    case Qt::Key_PageUp: return Act(C::kFrameRadius, s);
    case Qt::Key_PageDown: return Act(C::kFrameRadius, -s);
    case Qt::Key_F10: return Act(C::kFrameGrey, 0, k.shift == kShiftCtrl ? -1 : 1);
    default: break;
  }
  if (IsArrow(k.key)) return Move(C::kFrameMove, k.key, s);
  if (k.key == Qt::Key_Z && k.shift == kShiftCtrl) return Act(C::kCenterFrame);
  if (k.key == Qt::Key_0 && k.shift == kShiftCtrl) return Act(C::kImageRotationZero);
  if (k.key == Qt::Key_0 && (k.shift == kShiftAlt || k.shift == kShiftAltCtrl)) return Act(C::kZoomOne);
  return {};
}

TMeaKeyAction ChannelStage(const TKey& k, const TMeaKeyLetters& l) {
  if (k.key == Qt::Key_F9) return Act(C::kChannel, 0, k.shift == kShiftCtrl ? -1 : 1);
  if (k.shift == kShiftAltCtrl && k.Is(l.imageRotNeg)) return Act(C::kImageQuarterTurn, 0, -1);
  if (k.shift == kShiftAltCtrl && k.Is(l.imageRotPos)) return Act(C::kImageQuarterTurn, 0, 1);
  return {};
}

TMeaKeyAction PositionsStage(const TKey& k, const TMeaKeyState& st) {
  const int step = k.shift == kShiftCtrl ? -1 : 1;
  switch (k.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return Act(C::kSavePosition);
    case Qt::Key_Space:
      if (k.shift == kShiftNone) return Act(C::kToggleCross);
      // Space with other modifiers is swallowed, so that no control of the window reacts to it.
      return Act(k.shift == kShiftCtrl ? C::kToggleOldPositions : C::kSwallow);
    case Qt::Key_F5: return Act(C::kMarkerGrey, 0, step);
    case Qt::Key_F6:
      // Shift, not Ctrl, steps the size down here, unlike the grey values on F5 and F10.
      return st.crossSizeVisible ? Act(C::kCrossSize, 0, k.shift == kShiftShift ? -1 : 1) : TMeaKeyAction{};
    case Qt::Key_F10: return Act(C::kCrossGrey, 0, step);
    default: break;
  }
  // With the cross hidden the arrows stay unconsumed and remain usable by the window's controls.
  if (IsArrow(k.key) && st.crossVisible) return Move(C::kCrossMove, k.key, k.shift == kShiftCtrl ? 10 : 1);
  return {};
}

TMeaKeyAction AnyPageStage(const TKey& k, const TMeaKeyState& st) {
  const bool none = k.shift == kShiftNone;
  switch (k.key) {
    case Qt::Key_F11:
      if (none) return Act(st.autoFitRunning ? C::kCancelAutoFit : C::kAutoFit);
      return k.shift == kShiftCtrl ? Act(C::kShadingCorrection) : TMeaKeyAction{};
    case Qt::Key_F7:
      if (st.autoFitRunning || (!none && k.shift != kShiftCtrl)) return {};
      return Act(none ? C::kOpenImage : C::kAddImage);
    case Qt::Key_F8: return Act(C::kEphemeris);
    case Qt::Key_F1: return Act(C::kHelp);
    case Qt::Key_F2: return Act(C::kSaveSettings);
    case Qt::Key_F3: return Act(C::kRestoreSettings);
    case Qt::Key_F4: return Act(C::kOpenMeaFile);
    case Qt::Key_F12: return Act(C::kMapComputation);
    case Qt::Key_Escape:
      if (!none) return {};
      // Tested before the batch and close conditions, so Esc stops a running fit whatever these
      // say.
      if (st.autoFitRunning) return Act(C::kCancelAutoFit);
      if (st.batchRunning || !st.closeWithEsc) return {};
      return Act(st.inPointMode ? C::kEndMode : C::kClose);
    default: return {};
  }
}

}  // namespace

TMeaShift MeaShiftOf(unsigned qtModifiers) {
  // The keypad bit is dropped, so Ctrl with a keypad key counts as plain Ctrl. Combinations
  // without a case of their own, such as Ctrl+Shift, become kShiftOther.
  const unsigned m = qtModifiers & ~unsigned(Qt::KeypadModifier);
  if (m & (Qt::GroupSwitchModifier | Qt::MetaModifier)) return kShiftOther;
  switch (m) {
    case 0: return kShiftNone;
    case Qt::ShiftModifier: return kShiftShift;
    case Qt::ControlModifier: return kShiftCtrl;
    case Qt::AltModifier: return kShiftAlt;
    case Qt::AltModifier | Qt::ControlModifier: return kShiftAltCtrl;
    default: return kShiftOther;
  }
}

TMeaKeyAction MapMeasurementKey(const TMeaKeyInput& input, const TMeaKeyState& state, const TMeaKeyLetters& letters) {
  if (input.key == Qt::Key_Control) return {};
  TKey k{input.key, MeaShiftOf(input.modifiers), QString()};
  // Keypad keys and keys typed through the level switch are no letters.
  const bool keypad = (input.modifiers & Qt::KeypadModifier) != 0;
  // Only codes from the space to Z become letters. Function and arrow keys lie far above, and so
  // do accented letters such as Ä, which therefore cannot serve as command letters.
  if (!keypad && k.shift != kShiftOther && input.key >= 0x20 && input.key <= Qt::Key_Z) {
    k.letter = QString(QChar(input.key)).toUpper();
  }
  if (TMeaKeyAction a = CtrlStage(k, state, letters); a.Consumed()) return a;
  if (state.page == kPageAdjust) {
    if (TMeaKeyAction a = AdjustStage(k, letters); a.Consumed()) return a;
  }
  if (state.page == kPageAdjust || state.page == kPagePositions) {
    if (TMeaKeyAction a = ChannelStage(k, letters); a.Consumed()) return a;
  }
  if (state.page == kPagePositions) {
    if (TMeaKeyAction a = PositionsStage(k, state); a.Consumed()) return a;
  }
  return AnyPageStage(k, state);
}

int NextOutlineGrey(int value, bool down) {
  // 255 and -1 stand in for 256 and -32, so that the whole cycle has even steps of 32. Up from 224
  // gives 256, returned as 255; up from 255 gives 288, returned as -1; down from -1 gives -64,
  // returned as 255.
  int v = value == 255 ? 256 : value < 0 ? -32 : value;
  v = (v / 32) * 32 + (down ? -32 : 32);
  if (v <= -64) return 255;
  if (v <= -32) return -1;
  if (v > 256) return -1;
  return v == 256 ? 255 : v;
}

int NextMarkerGrey(int value, bool down) {
  int v = value == 255 ? 256 : value;
  // A value between the steps is first cut to the multiple of 32 below: 40 goes up to 64. The ends
  // join directly, 255 up to 0 and 0 down to 255, as there is no inverted value.
  v = (v / 32) * 32 + (down ? -32 : 32);
  if (v < 0) return 255;
  if (v > 256) return 0;
  return v == 256 ? 255 : v;
}

int NextCrossSize(int size, bool down) {
  const int v = size + (down ? -1 : 1);
  // A size outside the range lands on an end as well: 50 becomes 0, -5 becomes 10.
  return v < 0 ? 10 : v > 10 ? 0 : v;
}

int NextChannel(int index, bool down) {
  const int v = index + (down ? -1 : 1);
  return v < 0 ? 4 : v > 4 ? 0 : v;
}
