/*
 * Reads and writes a window's stored bounds as one record: a head with mark and version, then five
 * aligned fields. Reading and writing both go through PlaceFields, so its order is the file's
 * layout, and changing it makes existing files unreadable as meant.
 */
#include "base/window_prop.h"

#include "base/aligned_fields.h"

namespace {
constexpr char kMark[] = "**WWD**";

// The block after mark and version, in the head's record.
template <class IO, class D>
void PlaceFields(IO& io, D& d) {
  io.Field(d.mTop), io.Field(d.mLeft), io.Field(d.mWidth), io.Field(d.mHeight), io.Field(d.mState);
}
}  // namespace

TClassWindowProp::TClassWindowProp(bool defaultIsMaximumScreenSize)
    : mDefaultIsMaximumScreenSize(defaultIsMaximumScreenSize) {
  ResetData();
}

void TClassWindowProp::ResetData() { mData = TWindowData{}; }

bool TClassWindowProp::ReadData(TBinaryReader& file) {
  // Filled apart from mData, which keeps its old values when the head, a field or the end of the
  // record fails.
  TWindowData d;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mVersion)) return false;
  TAlignedFieldReader in(file);
  PlaceFields(in, d);
  if (!file.EndRecord() || !file.Ok()) return false;
  mData = d;
  return true;
}

bool TClassWindowProp::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  TAlignedFieldWriter out(file);
  PlaceFields(out, mData);
  file.EndRecord();
  return true;
}

bool TClassWindowProp::CopyData(const TClassWindowProp& fromConfig) {
  mData = fromConfig.mData;
  return true;
}
