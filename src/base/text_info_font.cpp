// The font description as a Qt font. Kept apart from the description's
// reading and writing: these need the window system's library, which a
// program that only reads settings (the command-line question) does not load.
#include "base/text_info.h"

#include "platform/font_substitutes.h"

#include <QColor>
#include <QFont>

void TClassTextInfo::CopyToFont(QFont& font, QColor* color) const {
  // Names from other systems stay as stored; Qt draws them with a font of this one.
  platform::InstallFontSubstitutes();
  font.setFamily(mFont_WIDE);
  if (mData.mSize > 0) font.setPointSize(mData.mSize);
  if (color) *color = ColorToQColor(mData.mColor);
  font.setBold(mData.mIsBold);
  font.setItalic(mData.mIsItalic);
  font.setUnderline(mData.mIsUnderlined);
  font.setStrikeOut(false);
  if (mData2.mIsFixed) {
    font.setFixedPitch(true);
    font.setStyleHint(QFont::Monospace);
  }
}

void TClassTextInfo::CopyFromFont(const QFont& font, const QColor* color) {
  mFont_WIDE = font.family();
  if (font.pointSize() > 0) mData.mSize = font.pointSize();
  if (color) mData.mColor = QColorToColor(*color);
  mData.mIsBold = font.bold();
  mData.mIsItalic = font.italic();
  mData.mIsUnderlined = font.underline();
  mData2.mIsFixed = font.fixedPitch() || font.styleHint() == QFont::Monospace;
}
