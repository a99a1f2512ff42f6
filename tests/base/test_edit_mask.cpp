#include "base/edit_mask.h"

#include "base/ui/mask_edit.h"
#include "platform/format_settings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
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
      {"99/99/0000;1;_", "00/00/9999;_", false, true},          // date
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

// Where typing goes on: after the last typed character, past literals; the
// first input position of an empty field; -1 when the field is full.
TEST(EditMask, FirstFreePositionFollowsTheTypedText) {
  const TEditMask code = TranslateEditMask(">ccc<_>cccccc<;1; ");
  const TEditMask number = TranslateEditMask("9999999;1; ");
  const TEditMask date = TranslateEditMask("!9999/99/99;1;_");
  const struct {
    const TEditMask& mask;
    const char* display;
    int free;
  } cases[] = {
      {code, "          ", 0}, {code, "NEB       ", 4},  {code, "DS  SPOT  ", 8},
      {code, "D         ", 1}, {code, "DP1 WOS-FA", -1}, {number, "       ", 0},
      {number, "15     ", 2},  {date, "2024/__/__", 5},  {date, "____/__/__", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirstFreeMaskPosition(c.mask, QString::fromUtf8(c.display)), c.free) << c.display;
}

// A click behind the typed text of a masked field puts the cursor where
// typing goes on, so the next key lands in the field; a click into the
// typed text stays where it was.
TEST(EditMask, AClickBehindTheTextPutsTheCursorAtTheFirstFreePosition) {
  QLineEdit edit;
  SetEditMask(&edit, QStringLiteral(">ccc<_>cccccc<;1; "));
  edit.resize(200, 24);
  edit.setText(QStringLiteral("neb"));
  const auto click = [&edit](int x) {
    const QPointF at(x, 12);
    QMouseEvent press(QEvent::MouseButtonPress, at, edit.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&edit, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, edit.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&edit, &release);
  };
  click(195);
  EXPECT_EQ(edit.cursorPosition(), 4);
  for (const QChar c : QStringLiteral("oval")) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&edit, &key);
  }
  EXPECT_EQ(MaskedText(TranslateEditMask(QStringLiteral(">ccc<_>cccccc<;1; ")), edit.displayText()),
            QStringLiteral("NEB OVAL  "));
  click(2);
  EXPECT_LE(edit.cursorPosition(), 1);
  // A new mask keeps the behaviour without a second watcher.
  SetEditMask(&edit, QStringLiteral("9999999;1; "));
  edit.clear();
  click(195);
  EXPECT_EQ(edit.cursorPosition(), 0);
}
