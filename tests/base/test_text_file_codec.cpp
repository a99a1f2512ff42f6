/*
 * Checks how text files are decoded and written back unchanged. DecodeTextFile() fills a
 * TTextFileFormat with the encoding and line ends it found, and EncodeTextFile() needs that format
 * to reproduce the bytes; in between, the text has plain \n line ends. WriteTextFile() must leave
 * an existing file alone when the text cannot be encoded.
 */
#include "base/text_file_codec.h"

#include "test_util.h"

#include <gtest/gtest.h>

namespace {

struct CodecCase {
  const char* name;
  QByteArray bytes;
  bool dos;
  TTextEncoding encoding;
  bool crlf;
  QString text;
};

// A byte order mark decides first, even for a DOS file. Without one, K C3 B6 ln is taken as UTF-8,
// while K F6 ln, which is not valid UTF-8, is taken as ANSI. The five bytes that Windows-1252
// leaves undefined become the code points of the same number, so they can be written back.
TEST(TextFileCodec, DecodesByMarkDosNameUtf8OrAnsiAndWritesBackByteForByte) {
  const CodecCase cases[] = {
      {"utf8 bom", QByteArray("\xEF\xBB\xBFK\xC3\xB6ln\r\nx\r\n"), false, TTextEncoding::Utf8Bom, true, "Köln\nx\n"},
      {"utf16le", QByteArray("\xFF\xFEK\0\xF6\0\n\0", 8), false, TTextEncoding::Utf16LE, false, "Kö\n"},
      {"utf16be", QByteArray("\xFE\xFF\0K\0\xF6", 6), false, TTextEncoding::Utf16BE, false, "Kö"},
      {"utf8 plain", QByteArray("K\xC3\xB6ln\n"), false, TTextEncoding::Utf8, false, "Köln\n"},
      {"ansi", QByteArray("K\xF6ln \x80\r\n"), false, TTextEncoding::Ansi, true, "Köln €\n"},
      {"ansi undefined bytes", QByteArray("a\x81\x8D\x8F\x90\x9Dz"), false, TTextEncoding::Ansi, false,
       QString::fromUtf16(u"a\u0081\u008D\u008F\u0090\u009Dz")},
      {"dos", QByteArray("K\x94ln\r\n"), true, TTextEncoding::Oem, true, "Köln\n"},
      {"dos with bom stays utf8", QByteArray("\xEF\xBB\xBF\xC3\xB6"), true, TTextEncoding::Utf8Bom, false, "ö"},
  };
  for (const CodecCase& c : cases) {
    TTextFileFormat format;
    const QString text = DecodeTextFile(c.bytes, c.dos, format);
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(format.mEncoding, c.encoding) << c.name;
    EXPECT_EQ(format.mCrLf, c.crlf) << c.name;
    QByteArray back;
    ASSERT_TRUE(EncodeTextFile(text, format, back)) << c.name;
    EXPECT_EQ(back.toHex(), c.bytes.toHex()) << c.name;
  }
}

TEST(TextFileCodec, EightBitFormatRefusesCharactersItCannotHold) {
  QByteArray bytes = "stale";
  EXPECT_FALSE(EncodeTextFile(QStringLiteral("Jupiter ♃"), {TTextEncoding::Ansi, true}, bytes));
  // A refusal empties the buffer, so the old content cannot be taken for a result.
  EXPECT_TRUE(bytes.isEmpty());
  EXPECT_FALSE(EncodeTextFile(QStringLiteral("€"), {TTextEncoding::Oem, true}, bytes));
  EXPECT_TRUE(EncodeTextFile(QStringLiteral("Jupiter ♃"), kNewTextFileFormat, bytes));
  EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBFJupiter \xE2\x99\x83"));
}

TEST(TextFileCodec, DosNameIsTheDocExtensionInAnyCase) {
  EXPECT_TRUE(IsDosTextFileName("a.DOC"));
  EXPECT_TRUE(IsDosTextFileName("/x/a.Doc"));
  EXPECT_FALSE(IsDosTextFileName("a.docx"));
  EXPECT_FALSE(IsDosTextFileName("doc"));
}

TEST(TextFileCodec, FailedWriteKeepsTheOldFile) {
  testutil::TempFolder dir;
  ASSERT_TRUE(dir.write("a.txt", "K\xF6ln\n"));
  // The sign has no ANSI form, so the write fails and the old bytes have to stay.
  EXPECT_FALSE(WriteTextFile(dir.file("a.txt"), QStringLiteral("♃"), {TTextEncoding::Ansi, false}));
  EXPECT_EQ(dir.read("a.txt"), QByteArray("K\xF6ln\n"));
  QString text;
  TTextFileFormat format;
  QString error;
  EXPECT_FALSE(ReadTextFile(dir.file("missing.txt"), text, format, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(ReadTextFile(dir.path(), text, format, &error));  // a folder
}

}  // namespace
