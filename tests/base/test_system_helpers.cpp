/*
 * Checks the text and number helpers: copying into fixed arrays, editing strings, building numeric
 * sort keys, formatting signed numbers and converting between the OEM and ANSI code pages. The
 * decimal separator is a setting shared between tests, so those that depend on it set it first and
 * reset it with a null QChar afterwards; otherwise their choice would leak into later tests.
 */
#include <gtest/gtest.h>

#include "base/system_helpers.h"
#include "platform/codepage.h"
#include "platform/format_settings.h"

#include <cmath>

namespace {

class DecimalComma : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetDecimalSeparator(QChar(u',')); }
  void TearDown() override { platform::SetDecimalSeparator(QChar()); }
};

TEST(SystemHelpers, PrintableAscii) {
  EXPECT_TRUE(IsPrintableAscii(QString()));
  EXPECT_TRUE(IsPrintableAscii(QStringLiteral("Jupiter GRS ~")));
  EXPECT_FALSE(IsPrintableAscii(QStringLiteral("a\tb")));
  EXPECT_FALSE(IsPrintableAscii(QStringLiteral("caf\u00e9")));
}

TEST(SystemHelpers, FixedArraysAreZeroFilled) {
  char16_t w[4];
  std::fill(std::begin(w), std::end(w), u'x');
  // The 3 counts characters without the terminator, so the array needs 4 elements. Longer text is
  // cut: ABCDEF becomes ABC plus a zero.
  StrToFixedWideArray(QStringLiteral("ABCDEF"), w, 3);
  EXPECT_EQ(w[0], u'A');
  EXPECT_EQ(w[1], u'B');
  EXPECT_EQ(w[2], u'C');
  EXPECT_EQ(w[3], 0);
  EXPECT_EQ(WideArrayLength(w), 3);
  // The shorter text must also clear w[2], which still holds the C of the first call.
  StrToFixedWideArray(QStringLiteral("AB"), w, 3);
  EXPECT_EQ(w[2], 0);
  EXPECT_EQ(w[3], 0);
  char a[5];
  std::fill(std::begin(a), std::end(a), 'x');
  // Copying stops at the zero inside the source, although its 9 bytes go on with Europa; the rest
  // of the array is zeroed.
  StrToFixedAnsiArray(QByteArray("Io\0Europa", 9), a, 4);
  EXPECT_EQ(QByteArray(a, 5), QByteArray("Io\0\0\0", 5));
}

TEST(SystemHelpers, TextEdits) {
  // Each character of a line break becomes one blank, so CR LF gives two and the length of the
  // text stays the same.
  EXPECT_EQ(ReplaceLineBreaks(QStringLiteral("a\r\nb\nc")), QStringLiteral("a  b c"));
  QString t = QStringLiteral("Report.MEA.bak");
  // The search ignores case, and everything from the match on goes, including the .bak behind it.
  TruncateAtText(t, QStringLiteral(".mea"));
  EXPECT_EQ(t, QStringLiteral("Report"));
  QString u = QStringLiteral("none");
  TruncateAtText(u, QStringLiteral("xyz"));
  EXPECT_EQ(u, QStringLiteral("none"));
  EXPECT_EQ(DoubleAmpersands(QStringLiteral("R&D & co")), QStringLiteral("R&&D && co"));
}

TEST(SystemHelpers, SortValues) {
  struct Case {
    const char* text;
    int maxLen;
    double expected;
  };
  const Case cases[] = {
      {"AB", 2, 65.0 * 65536 + 66.0 * 256},
      {"AB", 1, 0.0},
      {"", 5, 0.0},
      {"A", 1, 65.0 * 256},
  };
  // Each place weighs 256 times the next: AB with maxLen 2 is 65 * 65536 + 66 * 256 = 4276736.
  // Text longer than maxLen gives 0 instead of a key of its first characters.
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(TextToSortValue(QString::fromLatin1(c.text), c.maxLen), c.expected) << c.text;
  // maxLen would allow these 128 characters, yet the result is 0; a leading weight of 256^128 =
  // 2^1024 would be beyond the range of a double.
  EXPECT_EQ(TextToSortValue(QString(128, QLatin1Char('A')), 1000), 0.0);
  // The first character weighs most, so the key sorts like the text.
  EXPECT_LT(TextToSortValue(QStringLiteral("AZ"), 4), TextToSortValue(QStringLiteral("BA"), 4));
}

TEST(SystemHelpers, SignedNumbersWithPoint) {
  platform::SetDecimalSeparator(QChar(u'.'));
  EXPECT_EQ(SignedFloatStrPadded(-1.5, 7, 2, QStringLiteral("+")), QStringLiteral("  -1.50"));
  EXPECT_EQ(SignedFloatStrPadded(1.5, 0, 1, QString()), QStringLiteral("1.5"));
  // Here the width covers the number without its sign: 0.1234 is padded to 7 characters and the
  // plus goes in front, giving 8. SignedFloatStrPadded counts the sign within the width.
  EXPECT_EQ(SignedFloatStr(0.1234, 7, 4, QStringLiteral("+")), QStringLiteral("+ 0.1234"));
  EXPECT_EQ(SignedFloatStr(-12.3456, 7, 4, QStringLiteral("+")), QStringLiteral("-12.3456"));
  EXPECT_EQ(SignedIntStr(5, 3), QStringLiteral("+005"));
  EXPECT_EQ(SignedIntStr(-7, 2), QStringLiteral("-07"));
  // The second argument is a minimum of digits; longer numbers are not cut.
  EXPECT_EQ(SignedIntStr(1234, 2), QStringLiteral("+1234"));
  platform::SetDecimalSeparator(QChar());
}

TEST_F(DecimalComma, ScreenTextsUseLocaleFilesUsePoint) {
  EXPECT_EQ(SignedFloatStrPadded(-1.5, 7, 2, QStringLiteral("+")), QStringLiteral("  -1,50"));
  EXPECT_EQ(PointToDecimalSeparator(QStringLiteral("3.25")), QStringLiteral("3,25"));
  EXPECT_EQ(DecimalSeparatorToPoint(QStringLiteral("3,25")), QStringLiteral("3.25"));
  EXPECT_EQ(TrimToPointDecimal(QStringLiteral(" \t12,5\r\n")), QStringLiteral("12.5"));
  EXPECT_EQ(FormatFixed(2.5, 0, 0), QStringLiteral("2"));  // half to even, as the C library formats
}

TEST(SystemHelpers, CodePageRoundTrips) {
  // CP850 0x81 is u-umlaut, which Windows-1252 has at 0xFC.
  EXPECT_EQ(OemToAnsiStr(QByteArray("\x81", 1)), QByteArray("\xFC", 1));
  EXPECT_EQ(AnsiToOemStr(QByteArray("\xFC", 1)), QByteArray("\x81", 1));
  // Every OEM character that Windows-1252 holds below U+0100 survives the way
  // there and back; above that the low-byte reduction of the way back loses it.
  int both = 0;
  for (int b = 32; b < 256; ++b) {
    const QByteArray oem(1, static_cast<char>(b));
    const QByteArray ansi = OemToAnsiStr(oem);
    ASSERT_EQ(ansi.size(), 1);
    // A question mark stands for a character without a counterpart, so those bytes are skipped,
    // and with them the real question mark, byte 63.
    if (ansi != "?" && platform::AnsiToUnicode(ansi)[0].unicode() < 0x100) {
      EXPECT_EQ(AnsiToOemStr(ansi), oem) << b;
      ++both;
    }
  }
  // Keeps the loop from passing merely because its condition filtered out nearly everything.
  EXPECT_GT(both, 150);
  EXPECT_EQ(AnsiToOemStr(QByteArray("\x83", 1)), QByteArray("?", 1));  // f-hook: U+0192 -> 0x92 -> no OEM form
  // Low-byte reduction: the euro sign (0x80 in 1252, U+20AC) keeps 0xAC.
  EXPECT_EQ(AnsiToLowByteStr(QByteArray("\x80", 1)), QByteArray("\xAC", 1));
  EXPECT_EQ(AnsiToOemStr(QByteArray(300, 'a')).size(), 254);
  EXPECT_EQ(platform::AnsiToUnicode(platform::UnicodeToAnsi(QStringLiteral("M\u00fcller \u20ac"))),
            QStringLiteral("M\u00fcller \u20ac"));
  EXPECT_EQ(CharsetFromCodePage(), 0);
  EXPECT_EQ(CharsetForCodePage(1251), 204);
  EXPECT_EQ(CharsetForCodePage(932), 128);
}

}  // namespace
