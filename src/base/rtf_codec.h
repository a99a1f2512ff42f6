#pragma once
// A small rich-text (RTF) reader and writer for the texts the program keeps as
// RTF: image-stamp definitions and their filled-in copies. It knows fonts,
// point sizes, bold, italic, underline, colours, paragraph alignment, line
// breaks and characters written as \'xx (Windows-1252) or \uN; every other
// group or control word of a foreign file is skipped.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

struct TRtfRun {
  QString mText;  // tabs as '\t', line breaks inside a paragraph as '\n'
  int mFont = 0;  // index into the font table
  int mHalfPoints = 24;
  bool mBold = false;
  bool mItalic = false;
  bool mUnderline = false;
  int mColour = 0;  // index into the colour table; 0 the default colour
  bool SameFormat(const TRtfRun& o) const {
    return mFont == o.mFont && mHalfPoints == o.mHalfPoints && mBold == o.mBold && mItalic == o.mItalic &&
           mUnderline == o.mUnderline && mColour == o.mColour;
  }
  bool operator==(const TRtfRun& o) const { return mText == o.mText && SameFormat(o); }
};

enum TRtfAlignment : uint8_t { _RtfLeft = 0, _RtfCentre, _RtfRight };

struct TRtfParagraph {
  QList<TRtfRun> mRuns;
  TRtfAlignment mAlignment = _RtfLeft;
  bool operator==(const TRtfParagraph& o) const { return mRuns == o.mRuns && mAlignment == o.mAlignment; }
};

struct TRtfDocument {
  QStringList mFonts;      // font number n is mFonts[n]
  QList<QColor> mColours;  // colour n is mColours[n]; an invalid colour is the default ("auto")
  QList<TRtfParagraph> mParagraphs;
  // The text of every paragraph, joined by '\n'.
  QString PlainText() const;
  bool operator==(const TRtfDocument& o) const {
    return mFonts == o.mFonts && mColours == o.mColours && mParagraphs == o.mParagraphs;
  }
};

// False (doc empty) when the text does not begin with "{\rtf" or its groups do
// not close. A trailing paragraph without \par is kept.
bool ParseRtf(const QString& rtf, TRtfDocument& doc);
// Seven-bit RTF text: Windows-1252 characters as \'xx, all others as \uN?.
QString WriteRtf(const TRtfDocument& doc);
// A one-paragraph document of plain text in one font (empty text: no paragraph).
TRtfDocument PlainRtfDocument(const QString& text, const QString& font, int halfPoints);
