#pragma once
// The keyboard map of the measurement window: which command a key makes on
// which page, with its step. Letters of the letter commands come from the
// language (each language chooses its own); function, arrow and keypad keys
// are fixed. The modifier set is compared exactly (none, Shift, Ctrl, Alt,
// Ctrl+Alt). On X11 the AltGr key is a level switch of its own, not Ctrl+Alt:
// a key typed with it is a character and matches no command.

#include <QString>

enum class TMeaKeyCommand {
  kNone,
  kPage,  // mInt: page index 0..4
  kCopyPosition,
  kPastePosition,
  kFrameRotate,  // mValue: rim movement in screen pixels (signed)
  kZoom,         // mValue: factor
  kImageRotate,  // mValue: degrees
  kGamma,        // mValue: factor
  kContrast,     // mValue: factor
  kBrightness,   // mValue: added
  kImageHorizontal,
  kImageHalfTurn,
  kFrameHalfTurn,
  kToggleFrame,
  kFrameRadius,  // mValue: screen pixels (signed)
  kFrameMove,    // mDx, mDy: screen pixels
  kFrameGrey,    // mInt: +1 up, -1 down
  kCenterFrame,
  kImageRotationZero,
  kZoomOne,
  kChannel,           // mInt: +1 / -1
  kImageQuarterTurn,  // mInt: +1 / -1
  kSavePosition,
  kToggleCross,
  kToggleOldPositions,
  kCrossMove,   // mDx, mDy
  kMarkerGrey,  // mInt
  kCrossSize,   // mInt
  kCrossGrey,   // mInt
  kAutoFit,
  kCancelAutoFit,
  kShadingCorrection,
  kOpenImage,
  kAddImage,
  kEphemeris,
  kHelp,
  kSaveSettings,
  kRestoreSettings,
  kOpenMeaFile,
  kMapComputation,
  kEndMode,  // Esc in a point-definition mode
  kClose,
  kSwallow,  // consumed, nothing to do
};

enum TMeaShift { kShiftNone, kShiftShift, kShiftCtrl, kShiftAlt, kShiftAltCtrl, kShiftOther };

// Pages of the window.
enum TMeaPage { kPageImage = 0, kPageAdjust, kPagePositions, kPageMisc, kPageOptions };

// The key as the window received it. key is a Qt key code; keypad marks a key
// of the numeric keypad; the modifiers as Qt reports them (keypad and level
// switch included).
struct TMeaKeyInput {
  int key = 0;
  unsigned modifiers = 0;
};

// What the map needs of the window's state.
struct TMeaKeyState {
  int page = kPageImage;
  bool autoFitRunning = false;
  bool batchRunning = false;
  bool crossVisible = true;
  bool crossSizeVisible = true;
  bool closeWithEsc = true;
  bool inPointMode = false;  // a point-definition mode is active
};

// The letters of the letter commands, upper case.
struct TMeaKeyLetters {
  QString image = "I", adjust = "J", positions = "P", misc = "M", options = "O";
  QString frameRotNeg = "Q", frameRotPos = "W", imageRotNeg = "L", imageRotPos = "R";
  QString gamma = "G", contrast = "C", brightness = "B", rotHorizontal = "H";
};

struct TMeaKeyAction {
  TMeaKeyCommand command = TMeaKeyCommand::kNone;
  double mValue = 0;
  double mDx = 0, mDy = 0;
  int mInt = 0;
  // The key goes no further (no control sees it).
  bool Consumed() const { return command != TMeaKeyCommand::kNone; }
};

TMeaShift MeaShiftOf(unsigned qtModifiers);
TMeaKeyAction MapMeasurementKey(const TMeaKeyInput& input, const TMeaKeyState& state, const TMeaKeyLetters& letters);

// The grey-value cycles: the outline (-1 inverted, 0, 32, ..., 224, 255) and
// the markers and cross (0, 32, ..., 224, 255), one step up or down.
int NextOutlineGrey(int value, bool down);
int NextMarkerGrey(int value, bool down);
// The cross size 0..10, wrapping.
int NextCrossSize(int size, bool down);
// The channel list 0..4, wrapping.
int NextChannel(int index, bool down);
