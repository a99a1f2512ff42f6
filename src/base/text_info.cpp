#include "base/text_info.h"

namespace {
constexpr char kMark[] = "**TIB**";
}

TClassTextInfo::TClassTextInfo() { ResetData(); }

void TClassTextInfo::ResetData() {
  mData = TTextInfoData{};
  mData2 = TTextInfoData2{};
  mText_WIDE.clear();
  mFont_WIDE = QStringLiteral("Tahoma");
}

bool TClassTextInfo::ReadData(TBinaryReader& file) {
  TClassTextInfo tmp;
  int32_t version = 0;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, version)) return false;
  TTextInfoData& d = tmp.mData;
  if (!file.ReadField(d.mColor) || !file.ReadField(d.mSize) || !file.ReadField(d.mIsBold) ||
      !file.ReadField(d.mIsItalic) || !file.ReadField(d.mIsUnderlined) || !file.EndRecord())
    return false;
  if (version >= 3) {
    file.BeginRecord();
    if (!file.ReadField(tmp.mData2.mIsFixed) || !file.EndRecord()) return false;
  }
  if (!LoadWideString(file, tmp.mText_WIDE) || !LoadWideString(file, tmp.mFont_WIDE)) return false;
  tmp.mData.mVersion = kVersion;
  return CopyData(tmp);
}

bool TClassTextInfo::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteField(mData.mColor);
  file.WriteField(mData.mSize);
  file.WriteField(mData.mIsBold);
  file.WriteField(mData.mIsItalic);
  file.WriteField(mData.mIsUnderlined);
  file.EndRecord();
  file.BeginRecord();
  file.WriteField(mData2.mIsFixed);
  file.EndRecord();
  return SaveWideString(file, mText_WIDE) && SaveWideString(file, mFont_WIDE);
}

bool TClassTextInfo::CopyData(const TClassTextInfo& fromObject) {
  CopyLayout(fromObject);
  mText_WIDE = fromObject.mText_WIDE;
  return true;
}

void TClassTextInfo::CopyLayout(const TClassTextInfo& fromObject) {
  mData = fromObject.mData;
  mData2 = fromObject.mData2;
  mFont_WIDE = fromObject.mFont_WIDE;
}
