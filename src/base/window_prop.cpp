#include "base/window_prop.h"

namespace {
constexpr char kMark[] = "**WWD**";
}

TClassWindowProp::TClassWindowProp(bool defaultIsMaximumScreenSize)
    : mDefaultIsMaximumScreenSize(defaultIsMaximumScreenSize) {
  ResetData();
}

void TClassWindowProp::ResetData() { mData = TWindowData{}; }

bool TClassWindowProp::ReadData(TBinaryReader& file) {
  TWindowData d;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mVersion)) return false;
  if (!file.ReadField(d.mTop) || !file.ReadField(d.mLeft) || !file.ReadField(d.mWidth) || !file.ReadField(d.mHeight) ||
      !file.ReadField(d.mState) || !file.EndRecord())
    return false;
  mData = d;
  return true;
}

bool TClassWindowProp::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteField(mData.mTop);
  file.WriteField(mData.mLeft);
  file.WriteField(mData.mWidth);
  file.WriteField(mData.mHeight);
  file.WriteField(mData.mState);
  file.EndRecord();
  return true;
}

bool TClassWindowProp::CopyData(const TClassWindowProp& fromConfig) {
  mData = fromConfig.mData;
  return true;
}
