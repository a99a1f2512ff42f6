/*
 * Checks that FormatValues fills printf-like formats from a list of variants, covering padding,
 * rounding, missing values and the decimal separator.
 */
#include <gtest/gtest.h>

#include "ephemwin/value_format.h"
#include "platform/format_settings.h"

namespace {

struct FormatCase {
  const char* format;
  std::initializer_list<QVariant> values;
  const char* expected;
};

TEST(ValueFormat, LanguageFormatsTakeNumbersAndTexts) {
  platform::SetDecimalSeparator(QLatin1Char('.'));
  // A %d accepts a floating value and rounds it to the nearest whole number, so -4.6 gives -5 and
  // not the -4 of a cast. A text given to %d is passed through unchanged.
  const FormatCase cases[] = {
      {"%2.0f h UT %s  %s°", {7.0, QStringLiteral("+"), QStringLiteral(" 12.3")}, " 7 h UT +   12.3°"},
      {"%-10s x = %6.2f", {QStringLiteral("Io"), -1.2345}, "Io         x =  -1.23"},
      {"Altitude: %d°", {-4.6}, "Altitude: -5°"},
      {"%.0f' %.1f\"", {0.0, 44.96}, "0' 45.0\""},
      {"100%% %s", {QStringLiteral("x")}, "100% x"},
      {"%05.1f|%s|%s", {3.14159}, "003.1||"},  // missing values stay empty
      {"%d", {QStringLiteral("text")}, "text"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatValues(QString::fromUtf8(c.format), c.values), QString::fromUtf8(c.expected)) << c.format;
  }
}

TEST(ValueFormat, FloatingValuesUseTheUsersDecimalSeparator) {
  platform::SetDecimalSeparator(QLatin1Char(','));
  EXPECT_EQ(FormatValues(QStringLiteral("%6.2f / %d"), {12.345, 3.0}), QStringLiteral(" 12,35 / 3"));
  platform::SetDecimalSeparator(QChar());
}

}  // namespace
