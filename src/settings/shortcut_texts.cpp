/*
 * Converts 16-bit shortcut codes to menu text and to and from Qt key sequences. Each conversion
 * splits a code into its low byte, the key, and the three modifier bits. Digits, letters, keypad
 * digits and function keys are calculated from their number ranges, while other keys are looked up
 * in the two tables. MenuTextWithShortCut takes its text from ShortCutToTextLang, which uses
 * KeySequenceFromShortCut when the language is _mlDefault.
 */
#include "settings/shortcut_texts.h"

#include "settings/config.h"

#include <array>

namespace {

// A key whose name differs from its character or number; key is the low byte of the shortcut code.
struct TKeyText {
  uint8_t key;
  const char16_t* english;
  const char16_t* german;
  const char16_t* french;
};

constexpr std::array<TKeyText, 15> kKeyTexts{{
    {8, u"Back", u"Rück", u"RetArr"},
    {9, u"Tab", u"Tab", u"Tab"},
    {13, u"Enter", u"Eingabe", u"Entrée"},
    {27, u"Esc", u"Esc", u"Echap"},
    {32, u"Space", u"Leer", u"Espace"},
    {33, u"PgUp", u"BildAuf", u"PagePréc"},
    {34, u"PgDn", u"BildAb", u"PageSuiv"},
    {35, u"End", u"Ende", u"Fin"},
    {36, u"Home", u"Pos1", u"Origine"},
    {37, u"Left", u"Links", u"Gauche"},
    {38, u"Up", u"Auf", u"Haut"},
    {39, u"Right", u"Rechts", u"Droite"},
    {40, u"Down", u"Ab", u"Bas"},
    {45, u"Ins", u"Einfg", u"Inser"},
    {46, u"Del", u"Entf", u"Suppr"},
}};

enum class TTextSet { English, German, French };

QString Pick(TTextSet set, const char16_t* english, const char16_t* german, const char16_t* french) {
  switch (set) {
    case TTextSet::German: return QString::fromUtf16(german);
    case TTextSet::French: return QString::fromUtf16(french);
    case TTextSet::English: break;
  }
  return QString::fromUtf16(english);
}

// Virtual-key codes and the Qt keys they stand for (keypad keys carry the
// keypad modifier in Qt).
struct TKeyPair {
  uint8_t vk;
  int qtKey;
  bool keypad;
};

// Each virtual-key code occurs once, but a Qt key may occur twice: Key_Minus is 109 on the keypad
// and 189 on the main keys, and only the keypad flag tells them apart.
constexpr std::array<TKeyPair, 35> kKeyPairs{{
    {8, Qt::Key_Backspace, false},    {9, Qt::Key_Tab, false},
    {13, Qt::Key_Return, false},      {27, Qt::Key_Escape, false},
    {32, Qt::Key_Space, false},       {33, Qt::Key_PageUp, false},
    {34, Qt::Key_PageDown, false},    {35, Qt::Key_End, false},
    {36, Qt::Key_Home, false},        {37, Qt::Key_Left, false},
    {38, Qt::Key_Up, false},          {39, Qt::Key_Right, false},
    {40, Qt::Key_Down, false},        {45, Qt::Key_Insert, false},
    {46, Qt::Key_Delete, false},      {19, Qt::Key_Pause, false},
    {44, Qt::Key_Print, false},       {106, Qt::Key_Asterisk, true},
    {107, Qt::Key_Plus, true},        {109, Qt::Key_Minus, true},
    {110, Qt::Key_Period, true},      {111, Qt::Key_Slash, true},
    {186, Qt::Key_Semicolon, false},  {187, Qt::Key_Equal, false},
    {188, Qt::Key_Comma, false},      {189, Qt::Key_Minus, false},
    {190, Qt::Key_Period, false},     {191, Qt::Key_Slash, false},
    {192, Qt::Key_QuoteLeft, false},  {219, Qt::Key_BracketLeft, false},
    {220, Qt::Key_Backslash, false},  {221, Qt::Key_BracketRight, false},
    {222, Qt::Key_Apostrophe, false}, {12, Qt::Key_Clear, false},
    {93, Qt::Key_Menu, false},
}};

}  // namespace

QString ShortCutToTextLang(TShortCut shortCut, TMenuLang language) {
  if (language == _mlDefault) return KeySequenceFromShortCut(shortCut).toString(QKeySequence::NativeText);

  // Languages other than German and French get the English names, Spanish and Japanese among them.
  const TTextSet set = language == _mlGER   ? TTextSet::German
                       : language == _mlFRE ? TTextSet::French
                                            : TTextSet::English;
  QString text;
  // The modifiers come in a fixed order before the key: 0x6053 is Shift, Ctrl and 0x53 (S), in
  // German "Umsch+Strg+S".
  if (shortCut & scShift) text += Pick(set, u"Shift+", u"Umsch+", u"Maj+");
  if (shortCut & scCtrl) text += Pick(set, u"Ctrl+", u"Strg+", u"Ctrl+");
  if (shortCut & scAlt) text += Pick(set, u"Alt+", u"Alt+", u"Alt+");

  const int key = shortCut & 0xFF;
  for (const TKeyText& k : kKeyTexts) {
    if (k.key == key) return text + Pick(set, k.english, k.german, k.french);
  }
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    text += QChar(key);
  } else if (key >= 96 && key <= 105) {
    // Keypad digits read like those of the main row: code 97 gives "1".
    text += QChar('0' + (key - 96));
  } else if (key >= 112 && key <= 135) {
    text += QStringLiteral("F%1").arg(key - 111);
  }
  return text;
}

QString ShortCutToTextLang(TShortCut shortCut) {
  const TClassConfig* config = TClassConfig::Global();
  return ShortCutToTextLang(shortCut, config ? config->GetMenuItemShortCutLang() : _mlDefault);
}

TShortCut ShortCutFromKeySequence(const QKeySequence& sequence) {
  if (sequence.isEmpty()) return 0;
  const QKeyCombination combination = sequence[0];
  const int key = int(combination.key());
  const bool keypad = combination.keyboardModifiers().testFlag(Qt::KeypadModifier);
  int vk = 0;
  // Qt uses the same key value for both rows of digits, so the keypad case must come first: keypad
  // 1 becomes 97, the main 1 stays 49.
  if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9) {
    vk = 96 + (key - Qt::Key_0);
  } else if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
    // For digits and capital letters the Qt key, the character and the virtual-key code are the
    // same number.
    vk = key;
  } else if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    vk = 112 + (key - Qt::Key_F1);
  } else if (key == Qt::Key_Enter) {
    // Qt's Key_Enter is the keypad's Enter and is not in the table; it shares code 13 with
    // Key_Return, so converting back gives Key_Return.
    vk = 13;
  } else {
    for (const TKeyPair& p : kKeyPairs) {
      if (p.qtKey == key && p.keypad == keypad) {
        vk = p.vk;
        break;
      }
    }
    // The second pass ignores the flag and runs only when no exact pair was found: a plain
    // Key_Plus becomes 107, while a plain Key_Minus has already matched 189.
    if (vk == 0) {
      // A keypad operator typed without the keypad flag counts as the main key.
      for (const TKeyPair& p : kKeyPairs) {
        if (p.qtKey == key) {
          vk = p.vk;
          break;
        }
      }
    }
  }
  // Without a known key the modifiers are dropped too, so no code consists of modifier bits alone.
  if (vk == 0) return 0;
  TShortCut code = TShortCut(vk);
  const Qt::KeyboardModifiers m = combination.keyboardModifiers();
  if (m.testFlag(Qt::ShiftModifier)) code |= scShift;
  if (m.testFlag(Qt::ControlModifier)) code |= scCtrl;
  if (m.testFlag(Qt::AltModifier)) code |= scAlt;
  return code;
}

QKeySequence KeySequenceFromShortCut(TShortCut shortCut) {
  const int vk = shortCut & 0xFF;
  int key = 0;
  bool keypad = false;
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
    key = vk;
  } else if (vk >= 96 && vk <= 105) {
    // The keypad modifier is set so that ShortCutFromKeySequence gives back 97 and not 49 for
    // keypad 1.
    key = Qt::Key_0 + (vk - 96);
    keypad = true;
  } else if (vk >= 112 && vk <= 135) {
    key = Qt::Key_F1 + (vk - 112);
  } else {
    for (const TKeyPair& p : kKeyPairs) {
      if (p.vk == vk) {
        key = p.qtKey;
        keypad = p.keypad;
        break;
      }
    }
  }
  if (key == 0) return QKeySequence();
  Qt::KeyboardModifiers m;
  if (shortCut & scShift) m |= Qt::ShiftModifier;
  if (shortCut & scCtrl) m |= Qt::ControlModifier;
  if (shortCut & scAlt) m |= Qt::AltModifier;
  if (keypad) m |= Qt::KeypadModifier;
  return QKeySequence(QKeyCombination(m, Qt::Key(key)));
}

QString MenuTextWithShortCut(const QString& caption, TShortCut shortCut) {
  // No tab is added for code 0, since Qt would take it as the start of a shortcut text.
  if (shortCut == 0) return caption;
  return caption + QLatin1Char('\t') + ShortCutToTextLang(shortCut);
}
