/*
 * Checks how a shortcut code, a virtual key number combined with modifier bits, becomes menu text
 * and how it converts to and from a Qt key sequence. A named menu language has its own words for
 * modifiers and keys, while the default language gives the text that Qt produces.
 */
#include <gtest/gtest.h>

#include "settings/config.h"
#include "settings/shortcut_texts.h"

namespace {

struct ShortCutCase {
  TShortCut code;
  TMenuLang language;
  const char16_t* text;
};

TEST(ShortCutTexts, ModifiersAndKeysInEachMenuLanguage) {
  const TShortCut ctrlShiftS = scCtrl | scShift | 'S';
  // Function keys count up from 112 for F1, so 115 is F4 and 135 is F24. Modifiers appear in the
  // order Shift, Ctrl, Alt.
  const ShortCutCase cases[] = {
      {ctrlShiftS, _mlGER, u"Umsch+Strg+S"},
      {ctrlShiftS, _mlFRE, u"Maj+Ctrl+S"},
      {ctrlShiftS, _mlSPA, u"Shift+Ctrl+S"},
      {ctrlShiftS, _mlENG, u"Shift+Ctrl+S"},
      {ctrlShiftS, _mlCHN_TRAD, u"Shift+Ctrl+S"},
      {TShortCut(scAlt | 115), _mlENG, u"Alt+F4"},
      {TShortCut(scAlt | 115), _mlGER, u"Alt+F4"},
      {TShortCut(scCtrl | 101), _mlENG, u"Ctrl+5"},  // keypad 5
      {TShortCut(scCtrl | '7'), _mlFRE, u"Ctrl+7"},
      {TShortCut(135), _mlENG, u"F24"},
      // A punctuation key has no text of its own: only the modifiers remain.
      {TShortCut(scCtrl | 186), _mlENG, u"Ctrl+"},
      {TShortCut(scShift | 46), _mlGER, u"Umsch+Entf"},
      {TShortCut(13), _mlFRE, u"Entrée"},
      {TShortCut(36), _mlGER, u"Pos1"},
      {TShortCut(33), _mlFRE, u"PagePréc"},
      {TShortCut(8), _mlENG, u"Back"},
      {TShortCut(scCtrl | scAlt | 32), _mlGER, u"Strg+Alt+Leer"},
  };
  for (const ShortCutCase& c : cases) {
    EXPECT_EQ(ShortCutToTextLang(c.code, c.language), QString::fromUtf16(c.text)) << "code " << c.code;
  }
}

TEST(ShortCutTexts, DefaultLanguageUsesTheLibraryTexts) {
  const TShortCut code = scCtrl | 'S';
  // Qt's native text depends on the platform, so the expected value is computed instead of written
  // out.
  EXPECT_EQ(ShortCutToTextLang(code, _mlDefault),
            QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText));
  // Without a global configuration the menu language is the default one.
  ASSERT_EQ(TClassConfig::Global(), nullptr);
  EXPECT_EQ(ShortCutToTextLang(code), ShortCutToTextLang(code, _mlDefault));
  EXPECT_EQ(MenuTextWithShortCut(QStringLiteral("&Save"), code),
            QStringLiteral("&Save\t") + ShortCutToTextLang(code, _mlDefault));
  // Code 0 stands for no shortcut, and the caption then gets no tab either.
  EXPECT_EQ(MenuTextWithShortCut(QStringLiteral("&Save"), 0), QStringLiteral("&Save"));
}

TEST(ShortCutTexts, CodesAndKeySequencesConvertBothWays) {
  // Keypad 5 (101) must not turn into the main key '5' (53), although the menu text shows it as a
  // plain 5.
  const TShortCut codes[] = {TShortCut(scCtrl | 'S'),  TShortCut(scShift | scAlt | 112),
                             TShortCut(scCtrl | 101),  TShortCut(46),
                             TShortCut(scCtrl | 107),  TShortCut(189),
                             TShortCut(scShift | '0'), TShortCut(scAlt | 27)};
  for (TShortCut code : codes) {
    EXPECT_EQ(ShortCutFromKeySequence(KeySequenceFromShortCut(code)), code) << "code " << code;
  }
  EXPECT_EQ(ShortCutFromKeySequence(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)), TShortCut(scCtrl | scShift | 'S'));
  EXPECT_EQ(ShortCutFromKeySequence(QKeySequence()), 0);
  EXPECT_TRUE(KeySequenceFromShortCut(0).isEmpty());
}

}  // namespace
