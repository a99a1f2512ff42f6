/*
 * Checks the way from a TRtfDocument to RTF text and back, and the reading of RTF in the form a
 * word processor writes. Runs name their font and colour by index into the document's lists, so
 * the tests compare these indexes along with text, size and style.
 */
#include <gtest/gtest.h>

#include "base/rtf_codec.h"

namespace {

TRtfDocument SampleDocument() {
  TRtfDocument doc;
  doc.mFonts << QStringLiteral("Arial") << QStringLiteral("Courier New");
  // The invalid first colour matches the empty first entry of an RTF colour table, so real colours
  // start at index 1.
  doc.mColours << QColor() << QColor(255, 0, 0) << QColor(0, 128, 255);
  TRtfParagraph p1;
  p1.mAlignment = _RtfCentre;
  p1.mRuns << TRtfRun{QStringLiteral("Jupiter "), 0, 28, true} << TRtfRun{QStringLiteral("CM I = 123.4°"), 1, 20};
  p1.mRuns.back().mColour = 1;
  TRtfParagraph p2;
  // One run gathers what cannot be written plainly: braces and the backslash are RTF syntax, and
  // the last words lie outside ASCII.
  p2.mRuns << TRtfRun{QStringLiteral("{braces} \\ back\tslash €\nŁódź 木星"), 0, 24, false, true, true, 2};
  doc.mParagraphs << p1 << TRtfParagraph() << p2;
  return doc;
}

TEST(RtfCodec, WrittenDocumentReadsBackUnchanged) {
  const TRtfDocument doc = SampleDocument();
  const QString rtf = WriteRtf(doc);
  for (const QChar c : rtf) ASSERT_LT(c.unicode(), 128) << "RTF is seven-bit text";
  TRtfDocument back;
  ASSERT_TRUE(ParseRtf(rtf, back));
  EXPECT_EQ(back, doc);
  EXPECT_EQ(WriteRtf(back), rtf);
}

TEST(RtfCodec, CharactersOutsideAsciiAreEscaped) {
  TRtfDocument doc;
  doc.mFonts << QStringLiteral("Arial");
  doc.mParagraphs << TRtfParagraph{{TRtfRun{QStringLiteral("é€木")}}};
  const QString rtf = WriteRtf(doc);
  // In Windows-1252 é is E9 and € is 80, so a byte escape is enough. 木 is not in that code page
  // and takes its decimal code 26408, with ? for readers that lack Unicode.
  EXPECT_TRUE(rtf.contains(QStringLiteral("\\'e9\\'80\\u26408?"))) << rtf.toStdString();
}

TEST(RtfCodec, ReadsWhatAWordProcessorWrites) {
  const QString rtf = QStringLiteral(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}{\\f1\\fswiss Arial;}}\r\n"
      "{\\colortbl ;\\red192\\green192\\blue192;}\r\n{\\*\\generator Riched20 10.0;}\\viewkind4\\uc1 \r\n"
      "\\pard\\qr\\cf1\\b\\f1\\fs32 Saturn\\b0  caf\\'e9 \\u8364? end\\par\r\n"
      "\\pard\\plain\\f0\\fs16 second\\line line\\par\r\n}");
  TRtfDocument doc;
  ASSERT_TRUE(ParseRtf(rtf, doc));
  EXPECT_EQ(doc.mFonts, (QStringList{QStringLiteral("Tahoma"), QStringLiteral("Arial")}));
  ASSERT_EQ(doc.mColours.size(), 2);
  EXPECT_FALSE(doc.mColours[0].isValid());
  EXPECT_EQ(doc.mColours[1], QColor(192, 192, 192));
  ASSERT_EQ(doc.mParagraphs.size(), 2);
  const TRtfParagraph& p = doc.mParagraphs[0];
  EXPECT_EQ(p.mAlignment, _RtfRight);
  ASSERT_EQ(p.mRuns.size(), 2);
  EXPECT_EQ(p.mRuns[0], (TRtfRun{QStringLiteral("Saturn"), 1, 32, true, false, false, 1}));
  EXPECT_EQ(p.mRuns[1].mText, QStringLiteral(" café € end"));
  EXPECT_FALSE(p.mRuns[1].mBold);
  EXPECT_EQ(doc.mParagraphs[1].mAlignment, _RtfLeft);
  EXPECT_EQ(doc.mParagraphs[1].mRuns[0], (TRtfRun{QStringLiteral("second\nline"), 0, 16}));
  EXPECT_EQ(doc.PlainText(), QStringLiteral("Saturn café € end\nsecond\nline"));
}

TEST(RtfCodec, BrokenTextIsRefused) {
  const char* broken[] = {"", "plain text", "{\\rtf1 open group", "{\\rtf1 {x}", "{\\rtf1 \\"};
  for (const char* text : broken) {
    TRtfDocument doc;
    doc.mFonts << QStringLiteral("kept?");
    EXPECT_FALSE(ParseRtf(QString::fromLatin1(text), doc)) << text;
    // A refused text empties the document; the font added before the call does not stay.
    EXPECT_TRUE(doc.mFonts.isEmpty());
  }
}

TEST(RtfCodec, PlainDocumentHasOneParagraphPerLine) {
  const TRtfDocument doc = PlainRtfDocument(QStringLiteral("a\n\nb"), QStringLiteral("Arial"), 20);
  ASSERT_EQ(doc.mParagraphs.size(), 3);
  EXPECT_TRUE(doc.mParagraphs[1].mRuns.isEmpty());
  EXPECT_EQ(doc.PlainText(), QStringLiteral("a\n\nb"));
  // Null text gives no paragraph at all, while the empty middle line above gives one without runs.
  EXPECT_TRUE(PlainRtfDocument(QString(), QStringLiteral("Arial"), 20).mParagraphs.isEmpty());
}

}  // namespace
