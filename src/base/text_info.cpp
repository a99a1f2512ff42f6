/*
 * Reads and writes the font description as a head with the font fields, a record for the
 * fixed-pitch flag, and two strings, the text before the font name. Both directions run the same
 * field lists, which keeps their order equal.
 */
#include "base/text_info.h"

#include "base/aligned_fields.h"

namespace {
constexpr char kMark[] = "**TIB**";

// The block after mark and version, in the head's record.
template <class IO, class D>
void FontFields(IO& io, D& d) {
  // This order is the file layout; changing it would misread stored settings.
  io.Field(d.mColor), io.Field(d.mSize), io.Field(d.mIsBold), io.Field(d.mIsItalic), io.Field(d.mIsUnderlined);
}

// Version 3 on.
constexpr auto kFixed = [](auto& io, auto& d) { io.Field(d.mIsFixed); };
}  // namespace

TClassTextInfo::TClassTextInfo() { ResetData(); }

void TClassTextInfo::ResetData() {
  mData = TTextInfoData{};
  mData2 = TTextInfoData2{};
  mText_WIDE.clear();
  mFont_WIDE = QStringLiteral("Tahoma");
}

bool TClassTextInfo::ReadData(TBinaryReader& file) {
  // Everything is read into a temporary, so a failed read leaves this object unchanged.
  TClassTextInfo tmp;
  int32_t version = 0;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, version)) return false;
  TAlignedFieldReader in(file);
  FontFields(in, tmp.mData);
  if (!file.EndRecord() || !file.Ok()) return false;
  // Version 2 data has no such record; the flag then keeps its default, false.
  if (version >= 3 && !ReadAlignedRecord(file, kFixed, tmp.mData2)) return false;
  if (!LoadWideString(file, tmp.mText_WIDE) || !LoadWideString(file, tmp.mFont_WIDE)) return false;
  // Older data now has the current form, so it takes the current version number.
  tmp.mData.mVersion = kVersion;
  return CopyData(tmp);
}

bool TClassTextInfo::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  TAlignedFieldWriter out(file);
  FontFields(out, mData);
  file.EndRecord();
  WriteAlignedRecord(file, kFixed, mData2);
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
