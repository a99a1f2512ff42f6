#include "base/rtf_codec.h"

#include <vector>

#include "platform/codepage.h"

namespace {

enum TDestination { _DestText, _DestFontTable, _DestColourTable, _DestSkip };

// What a '{' copies and its '}' throws away, so a format set inside a group ends with that group.
struct TGroupState {
  TRtfRun format;
  TDestination dest = _DestText;
  int unicodeSkip = 1;
};

class TRtfReader {
 public:
  explicit TRtfReader(const QString& rtf) : mIn(rtf) {}
  bool Run(TRtfDocument& doc);

 private:
  void ControlWord(const QString& word, bool hasArg, int arg);
  void ControlSymbol(QChar c);
  void Text(const QString& s);
  void EndParagraph();
  TGroupState& S() { return mStack.back(); }

  // A reference, so the string given to the constructor must outlive the reader.
  const QString& mIn;
  qsizetype mPos = 0;
  std::vector<TGroupState> mStack;
  TRtfDocument* mDoc = nullptr;
  TRtfParagraph mPara;
  bool mParaUsed = false;
  int mSkipChars = 0;
  // Font table: number of the entry being read, and its name so far.
  int mFontNumber = 0;
  QString mFontName;
  int mRed = 0, mGreen = 0, mBlue = 0;
  // Tells a black entry (\red0\green0\blue0;) from an empty one (a bare ;), since the components
  // are 0 in both.
  bool mColourSeen = false;
  bool mGroupStart = false;
};

bool TRtfReader::Run(TRtfDocument& doc) {
  mDoc = &doc;
  if (!mIn.startsWith(QLatin1String("{\\rtf"))) return false;
  while (mPos < mIn.size()) {
    const QChar c = mIn[mPos++];
    if (c == QLatin1Char('{')) {
      mStack.push_back(mStack.empty() ? TGroupState() : S());
      mGroupStart = true;
      continue;
    }
    if (c == QLatin1Char('}')) {
      if (mStack.empty()) return false;
      // A font name not ended by ';' is stored when its group closes. This must come before the
      // pop, because Text looks at the destination of the top group; after a proper ';' the name
      // is already empty and nothing is stored twice.
      if (S().dest == _DestFontTable && !mFontName.trimmed().isEmpty()) Text(QStringLiteral(";"));
      mStack.pop_back();
      // The end of the outermost group ends the document; anything behind it is ignored.
      if (mStack.empty()) break;
      continue;
    }
    if (mStack.empty()) return false;
    const bool groupStart = mGroupStart;
    mGroupStart = false;
    if (c == QLatin1Char('\\')) {
      if (mPos >= mIn.size()) return false;
      const QChar n = mIn[mPos];
      if (!n.isLetter()) {
        ++mPos;
        // \* right after the opening brace marks a group that readers may ignore, so its text is
        // dropped.
        if (n == QLatin1Char('*') && groupStart) S().dest = _DestSkip;
        ControlSymbol(n);
        continue;
      }
      qsizetype start = mPos;
      while (mPos < mIn.size() && mIn[mPos].isLetter()) ++mPos;
      const QString word = mIn.mid(start, mPos - start);
      start = mPos;
      if (mPos < mIn.size() && mIn[mPos] == QLatin1Char('-')) ++mPos;
      while (mPos < mIn.size() && mIn[mPos].isDigit()) ++mPos;
      const bool hasArg = mPos > start && mIn[mPos - 1].isDigit();
      const int arg = hasArg ? mIn.mid(start, mPos - start).toInt() : 0;
      // A single space ends a control word and is not text: "\fs24 Hi" gives the word fs, the
      // argument 24 and the text "Hi". A second space would be text.
      if (mPos < mIn.size() && mIn[mPos] == QLatin1Char(' ')) ++mPos;
      ControlWord(word, hasArg, arg);
      continue;
    }
    // Raw line breaks only lay out the file, so WriteRtf can put them between its parts freely.
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) continue;
    Text(QString(c));
  }
  if (!mStack.empty()) return false;
  if (mParaUsed || !mPara.mRuns.isEmpty()) EndParagraph();
  return true;
}

// Character formats go into the top group and end with it, whereas alignment goes into mPara and
// so outlasts the group. An unknown word matches no branch and has no effect.
void TRtfReader::ControlWord(const QString& w, bool hasArg, int arg) {
  TRtfRun& f = S().format;
  // \b and \b1 switch on, \b0 switches off.
  const bool on = !hasArg || arg != 0;
  if (w == QLatin1String("fonttbl"))
    S().dest = _DestFontTable;
  else if (w == QLatin1String("colortbl"))
    S().dest = _DestColourTable;
  else if (w == QLatin1String("stylesheet") || w == QLatin1String("info") || w == QLatin1String("pict") ||
           w == QLatin1String("header") || w == QLatin1String("footer") || w == QLatin1String("listtable"))
    S().dest = _DestSkip;
  else if (w == QLatin1String("f"))
    (S().dest == _DestFontTable ? mFontNumber : f.mFont) = arg;
  else if (w == QLatin1String("red"))
    mRed = arg, mColourSeen = true;
  else if (w == QLatin1String("green"))
    mGreen = arg, mColourSeen = true;
  else if (w == QLatin1String("blue"))
    mBlue = arg, mColourSeen = true;
  else if (w == QLatin1String("fs"))
    f.mHalfPoints = hasArg && arg > 0 ? arg : 24;
  else if (w == QLatin1String("b"))
    f.mBold = on;
  else if (w == QLatin1String("i"))
    f.mItalic = on;
  else if (w == QLatin1String("ul"))
    f.mUnderline = on;
  else if (w == QLatin1String("ulnone"))
    f.mUnderline = false;
  else if (w == QLatin1String("cf"))
    f.mColour = arg;
  else if (w == QLatin1String("plain"))
    f = TRtfRun{QString(), f.mFont};
  else if (w == QLatin1String("pard"))
    mPara.mAlignment = _RtfLeft;
  else if (w == QLatin1String("qc"))
    mPara.mAlignment = _RtfCentre;
  else if (w == QLatin1String("qr"))
    mPara.mAlignment = _RtfRight;
  else if (w == QLatin1String("ql"))
    mPara.mAlignment = _RtfLeft;
  else if (w == QLatin1String("par")) {
    if (S().dest == _DestText) EndParagraph();
  } else if (w == QLatin1String("line"))
    Text(QStringLiteral("\n"));
  else if (w == QLatin1String("tab"))
    Text(QStringLiteral("\t"));
  else if (w == QLatin1String("uc"))
    S().unicodeSkip = arg;
  else if (w == QLatin1String("u")) {
    Text(QString(QChar(char16_t(arg < 0 ? arg + 65536 : arg))));
    // Set after the call above, or Text would drop the character itself instead of its fallback.
    mSkipChars = S().unicodeSkip;
  }
}

void TRtfReader::ControlSymbol(QChar c) {
  if (c == QLatin1Char('\'')) {
    const bool ok = mPos + 2 <= mIn.size();
    const int byte = ok ? mIn.mid(mPos, 2).toInt(nullptr, 16) : 0;
    mPos = qMin(mPos + 2, mIn.size());
    // The whole \'xx counts as one fallback character.
    if (mSkipChars > 0) {
      --mSkipChars;
      return;
    }
    Text(platform::AnsiToUnicode(QByteArray(1, char(byte))));
  } else if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
    Text(QString(c));
  } else if (c == QLatin1Char('~')) {
    Text(QString(QChar(0xA0)));
  } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
    if (S().dest == _DestText) EndParagraph();
  }
}

// Each call counts as one character for the skip count, so callers pass one character at a time.
void TRtfReader::Text(const QString& s) {
  if (mSkipChars > 0) {
    --mSkipChars;
    return;
  }
  switch (S().dest) {
    case _DestSkip: return;
    case _DestFontTable:
      if (s == QLatin1String(";")) {
        while (mDoc->mFonts.size() <= mFontNumber) mDoc->mFonts << QString();
        // Numbers may come in any order: if font 3 is first, the list grows to four entries and 0
        // to 2 stay empty until their names arrive.
        mDoc->mFonts[mFontNumber] = mFontName.trimmed();
        mFontName.clear();
      } else {
        mFontName += s;
      }
      return;
    case _DestColourTable:
      if (s == QLatin1String(";")) {
        // A colour's index is simply its position, so an entry without components must be added
        // too.
        mDoc->mColours << (mColourSeen ? QColor(mRed, mGreen, mBlue) : QColor());
        mRed = mGreen = mBlue = 0;
        mColourSeen = false;
      }
      return;
    case _DestText: break;
  }
  mParaUsed = true;
  TRtfRun run = S().format;
  if (!mPara.mRuns.isEmpty() && mPara.mRuns.back().SameFormat(run)) {
    mPara.mRuns.back().mText += s;
  } else {
    run.mText = s;
    mPara.mRuns << run;
  }
}

// The alignment stays in mPara and carries over to the next paragraph until a word such as \pard
// changes it.
void TRtfReader::EndParagraph() {
  mDoc->mParagraphs << mPara;
  mPara.mRuns.clear();
  mParaUsed = false;
}

void AppendEscaped(QString& out, const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += QLatin1Char('\\') + c;
    } else if (u == '\t') {
      // The trailing space keeps following letters from being read as part of the word; the reader
      // swallows it.
      out += QLatin1String("\\tab ");
    } else if (u == '\n') {
      out += QLatin1String("\\line ");
    } else if (u >= 32 && u < 127) {
      out += c;
    } else {
      const QByteArray ansi = platform::UnicodeToAnsi(QString(c));
      // The byte form is used only if it converts back to the same character. A '?' here means a
      // replacement, as a real one was written by the branch above.
      if (!ansi.isEmpty() && ansi[0] != '?' && platform::AnsiToUnicode(ansi) == QString(c)) {
        out += QStringLiteral("\\'%1").arg(uint8_t(ansi[0]), 2, 16, QLatin1Char('0'));
      } else {
        out += QStringLiteral("\\u%1?").arg(int(int16_t(u)));
      }
    }
  }
}

// Switched-off properties are written as well, since runs are not enclosed in groups and would
// inherit from the run before. The last space keeps a text starting with a digit out of the \cf
// number.
QString RunFormat(const TRtfRun& r) {
  QString s = QStringLiteral("\\f%1\\fs%2").arg(r.mFont).arg(r.mHalfPoints);
  s += r.mBold ? QLatin1String("\\b") : QLatin1String("\\b0");
  s += r.mItalic ? QLatin1String("\\i") : QLatin1String("\\i0");
  s += r.mUnderline ? QLatin1String("\\ul") : QLatin1String("\\ulnone");
  s += QStringLiteral("\\cf%1 ").arg(r.mColour);
  return s;
}

}  // namespace

QString TRtfDocument::PlainText() const {
  QStringList lines;
  for (const TRtfParagraph& p : mParagraphs) {
    QString line;
    for (const TRtfRun& r : p.mRuns) line += r.mText;
    lines << line;
  }
  return lines.join(QLatin1Char('\n'));
}

bool ParseRtf(const QString& rtf, TRtfDocument& doc) {
  doc = TRtfDocument();
  TRtfReader reader(rtf);
  if (reader.Run(doc)) return true;
  // A failed run may have filled part of the document already.
  doc = TRtfDocument();
  return false;
}

QString WriteRtf(const TRtfDocument& doc) {
  QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
  for (int i = 0; i < doc.mFonts.size(); ++i) {
    out += QStringLiteral("{\\f%1\\fnil ").arg(i);
    AppendEscaped(out, doc.mFonts[i]);
    out += QLatin1String(";}");
  }
  out += QLatin1String("}\n{\\colortbl ");
  for (const QColor& c : doc.mColours) {
    if (c.isValid()) out += QStringLiteral("\\red%1\\green%2\\blue%3").arg(c.red()).arg(c.green()).arg(c.blue());
    out += QLatin1Char(';');
  }
  out += QLatin1String("}\n");
  for (const TRtfParagraph& p : doc.mParagraphs) {
    // Clears the alignment of the paragraph before, so left needs no word of its own.
    out += QLatin1String("\\pard");
    if (p.mAlignment == _RtfCentre) out += QLatin1String("\\qc");
    if (p.mAlignment == _RtfRight) out += QLatin1String("\\qr");
    out += QLatin1Char(' ');
    for (const TRtfRun& r : p.mRuns) {
      out += RunFormat(r);
      AppendEscaped(out, r.mText);
    }
    out += QLatin1String("\\par\n");
  }
  return out + QLatin1Char('}');
}

TRtfDocument PlainRtfDocument(const QString& text, const QString& font, int halfPoints) {
  TRtfDocument doc;
  doc.mFonts << font;
  doc.mColours << QColor();
  // Each line becomes a paragraph: "a\n\nb" gives three, the middle one without runs.
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    // Splitting an empty text still yields one empty line, which would become a paragraph.
    if (text.isEmpty()) break;
    TRtfParagraph p;
    if (!line.isEmpty()) p.mRuns << TRtfRun{line, 0, halfPoints};
    doc.mParagraphs << p;
  }
  return doc;
}
