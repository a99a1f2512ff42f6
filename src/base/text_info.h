#pragma once
// A font description that settings keep and windows apply: name, size,
// colour, style, fixed pitch, and a text written with it (a caption a tool
// draws on an image or chart).

#include "base/color.h"
#include "base/serializeable.h"

class QFont;

struct TTextInfoData {
  int32_t mVersion = 3;
  TColor mColor = 0;
  int32_t mSize = 12;  // points
  bool mIsBold = false;
  bool mIsItalic = false;
  bool mIsUnderlined = false;
};

struct TTextInfoData2 {
  bool mIsFixed = false;
};

class TClassTextInfo : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 3;

  TClassTextInfo();

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version >= 2; }

  bool CopyData(const TClassTextInfo& fromObject);
  // Everything but the text.
  void CopyLayout(const TClassTextInfo& fromObject);

  // Applies the description to a font; the colour goes to *color when given
  // (fonts carry no colour here). The pitch is only ever set to fixed.
  void CopyToFont(QFont& font, QColor* color = nullptr) const;
  // Takes name, size, style and pitch (and the colour when given); the text stays.
  void CopyFromFont(const QFont& font, const QColor* color = nullptr);

  TTextInfoData mData;
  TTextInfoData2 mData2;
  QString mText_WIDE;
  QString mFont_WIDE;
};
