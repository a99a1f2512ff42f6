#include "base/edit_mask.h"

#include "platform/format_settings.h"

#include <QLineEdit>
#include <gtest/gtest.h>

TEST(EditMask, StoredMasksBecomeQtMasks) {
  struct Case {
    const char* stored;
    const char* qt;
    bool trim;
    bool keep;
  };
  const Case cases[] = {
      {">ccc<_>cccccc<;1; ", ">xxx< >xxxxxx<; ", false, true},  // region code and object code
      {"!ccc\\.c", "xxx.x;_", true, true},                      // longitude
      {"!cccc\\.cc", "xxxx.xx;_", true, true},                  // Moon longitude
      {"99/99/0000;1;_", "00/00/9999;_", false, true},           // date
      {"00:00;0;*", "99:99;*", false, false},
      {"<>LlAa#", "!AaNn#;_", false, true},
      {"\\N\\x9", "\\N\\x0;_", false, true},  // Qt mask letters stay literals
  };
  for (const Case& c : cases) {
    const TEditMask m = TranslateEditMask(QString::fromLatin1(c.stored));
    EXPECT_EQ(m.mQtMask, QString::fromLatin1(c.qt)) << c.stored;
    EXPECT_EQ(m.mTrimLeading, c.trim) << c.stored;
    EXPECT_EQ(m.mKeepLiterals, c.keep) << c.stored;
  }
}

TEST(EditMask, EmptyMaskIsNoMask) { EXPECT_TRUE(TranslateEditMask("").mQtMask.isEmpty()); }

TEST(EditMask, TextReadBackFromALineEdit) {
  const TEditMask longitude = TranslateEditMask("!ccc\\.c");
  QLineEdit edit;
  edit.setInputMask(longitude.mQtMask);
  edit.setText(" 12.5");
  EXPECT_EQ(MaskedText(longitude, edit.displayText()), "12.5");

  const TEditMask code = TranslateEditMask(">ccc<_>cccccc<;1; ");
  edit.setInputMask(code.mQtMask);
  edit.setText("neb wos");
  EXPECT_EQ(MaskedText(code, edit.displayText()), "NEB WOS   ");

  const TEditMask time = TranslateEditMask("00:00;0;_");
  edit.setInputMask(time.mQtMask);
  edit.setText("2130");
  EXPECT_EQ(MaskedText(time, edit.displayText()), "2130");
}

TEST(EditMask, SlashAndColonAreTheUsersSeparators) {
  platform::SetDateSeparator(QChar('.'));
  platform::SetTimeSeparator(QChar(':'));
  EXPECT_EQ(TranslateEditMask("!9999/99/99;1; ").mQtMask, "0000.00.00; ");
  EXPECT_EQ(TranslateEditMask("!99:99.9;1; ").mQtMask, "00:00.0; ");
  EXPECT_EQ(TranslateEditMask("!#999\\ 99;1; ").mQtMask, "#000 00; ");
  EXPECT_EQ(TranslateEditMask("LL\\9c;0;_").mQtMask, "AA\\9x;_");
  platform::SetDateSeparator(QChar());
  platform::SetTimeSeparator(QChar());
}
