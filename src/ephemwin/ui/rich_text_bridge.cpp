/*
 * Converts between a Qt text document and the RTF model, block by paragraph and fragment by run.
 * GetRichEditRTF builds the model and writes it as text; SetRichEditRTF parses text and rebuilds
 * the document. Runs refer to fonts and colours by index into tables of the model, where colour 0
 * means no colour of its own.
 */
#include "ephemwin/ui/rich_text_bridge.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>

#include "base/rtf_codec.h"

namespace {

int IndexOf(QStringList& list, const QString& value) {
  const qsizetype i = list.indexOf(value);
  if (i >= 0) return int(i);
  list << value;
  return int(list.size() - 1);
}

// Entry 0 is the placeholder for no colour, so the search starts at 1 and an invalid colour maps
// to 0.
int ColourIndex(QList<QColor>& colours, const QColor& c) {
  if (!c.isValid()) return 0;
  for (qsizetype i = 1; i < colours.size(); ++i) {
    if (colours[i] == c) return int(i);
  }
  colours << c;
  return int(colours.size() - 1);
}

}  // namespace

TRtfDocument RtfFromTextDocument(const QTextDocument& doc) {
  TRtfDocument rtf;
  // Reserves index 0; otherwise the first real colour would land there and be ignored on reading.
  rtf.mColours << QColor();
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    TRtfParagraph para;
    const Qt::Alignment a = block.blockFormat().alignment();
    // Justified text has no case here and becomes left-aligned.
    para.mAlignment = a & Qt::AlignHCenter ? _RtfCentre : a & Qt::AlignRight ? _RtfRight : _RtfLeft;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QTextCharFormat cf = f.charFormat();
      TRtfRun run;
      // A line break inside a block is U+2028 in Qt and "\n" in the model.
      run.mText = f.text().replace(QChar::LineSeparator, QLatin1Char('\n'));
      const QStringList families = cf.fontFamilies().toStringList();
      run.mFont = IndexOf(rtf.mFonts, families.isEmpty() ? doc.defaultFont().family() : families.first());
      const double points = cf.fontPointSize() > 0 ? cf.fontPointSize() : doc.defaultFont().pointSizeF();
      // Sizes are kept in half points: 10.5 pt becomes 21, and 21 / 2.0 gives 10.5 again.
      run.mHalfPoints = int(std::lround(points * 2));
      run.mBold = cf.fontWeight() >= QFont::Bold;
      run.mItalic = cf.fontItalic();
      run.mUnderline = cf.fontUnderline();
      // Without this test, text with no colour set would be stored as black, the colour of a
      // default brush.
      if (cf.hasProperty(QTextFormat::ForegroundBrush))
        run.mColour = ColourIndex(rtf.mColours, cf.foreground().color());
      para.mRuns << run;
    }
    rtf.mParagraphs << para;
  }
  if (rtf.mFonts.isEmpty()) rtf.mFonts << doc.defaultFont().family();
  return rtf;
}

void RtfToTextDocument(const TRtfDocument& rtf, QTextDocument& doc) {
  doc.clear();
  QTextCursor cursor(&doc);
  for (qsizetype i = 0; i < rtf.mParagraphs.size(); ++i) {
    const TRtfParagraph& p = rtf.mParagraphs[i];
    QTextBlockFormat bf;
    bf.setAlignment(p.mAlignment == _RtfCentre  ? Qt::AlignHCenter
                    : p.mAlignment == _RtfRight ? Qt::AlignRight
                                                : Qt::AlignLeft);
    // A cleared document still has one empty block, which takes the first paragraph; inserting a
    // block here would leave a blank line on top.
    if (i == 0) {
      cursor.setBlockFormat(bf);
    } else {
      cursor.insertBlock(bf);
    }
    for (const TRtfRun& r : p.mRuns) {
      QTextCharFormat cf;
      if (r.mFont >= 0 && r.mFont < rtf.mFonts.size()) cf.setFontFamilies({rtf.mFonts[r.mFont]});
      cf.setFontPointSize(r.mHalfPoints / 2.0);
      cf.setFontWeight(r.mBold ? QFont::Bold : QFont::Normal);
      cf.setFontItalic(r.mItalic);
      cf.setFontUnderline(r.mUnderline);
      if (r.mColour > 0 && r.mColour < rtf.mColours.size() && rtf.mColours[r.mColour].isValid()) {
        cf.setForeground(rtf.mColours[r.mColour]);
      }
      QString text = r.mText;
      // insertText would start a new block at "\n", so it is turned back into a line separator.
      cursor.insertText(text.replace(QLatin1Char('\n'), QChar::LineSeparator), cf);
    }
  }
}

QString GetRichEditRTF(const QTextEdit* edit) {
  if (edit->document()->isEmpty()) return QString();
  return WriteRtf(RtfFromTextDocument(*edit->document()));
}

void SetRichEditRTF(QTextEdit* edit, const QString& text) {
  TRtfDocument rtf;
  if (ParseRtf(text, rtf)) {
    RtfToTextDocument(rtf, *edit->document());
  } else {
    edit->setPlainText(text);
  }
}
