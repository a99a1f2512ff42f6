#pragma once
// Keyboard shortcut texts of the menus in the language of the program's texts
// ("Umsch+Strg+S" in German, "Maj+Ctrl+S" in French).
//
// Shortcut codes are the program's 16-bit form: the low byte is the virtual-key
// code (the Windows numbering that settings and key tables use), bit 13 Shift,
// bit 14 Ctrl, bit 15 Alt. Qt menus show whatever follows a tab in an action's
// text instead of their own shortcut text, so windows build their menu texts
// with MenuTextWithShortCut.

#include <QKeySequence>
#include <QString>

#include <cstdint>

enum TMenuLang : uint8_t {
  _mlDefault = 0,
  _mlENG = 1,
  _mlGER = 2,
  _mlFRE = 3,
  _mlPOR = 4,
  _mlSPA = 5,
  _mlJAP = 6,
  _mlCHN_SIMP = 7,
  _mlCHN_TRAD = 8
};

// Keys that windows ask the configuration for by name.
enum TKeyID : uint8_t {
  _DlgMeasurementZoomIncKey = 0,
  _DlgMeasurementZoomIncKeyExt = 1,
  _DlgMeasurementZoomDecKey = 2,
  _DlgMeasurementZoomDecKeyExt = 3
};

using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// The shortcut's text in the given menu language; _mlDefault gives the user
// interface library's own text.
QString ShortCutToTextLang(TShortCut shortCut, TMenuLang language);
// The same in the menu language of the global configuration (_mlDefault
// while none exists).
QString ShortCutToTextLang(TShortCut shortCut);

// Between the program's codes and Qt key sequences (first chord only). Keys
// without a virtual-key code give 0; code 0 gives an empty sequence.
TShortCut ShortCutFromKeySequence(const QKeySequence& sequence);
QKeySequence KeySequenceFromShortCut(TShortCut shortCut);

// caption + tab + the shortcut's text, or the caption alone for code 0.
QString MenuTextWithShortCut(const QString& caption, TShortCut shortCut);
