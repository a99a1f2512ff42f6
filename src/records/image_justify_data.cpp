#include "records/image_justify_data.h"

namespace {
constexpr char kMark[] = "**IJD**";
}

TClassConfigImageJustifyData::TClassConfigImageJustifyData(TPlanet forPlanet) : mPlanetPrivate(forPlanet) {
  ResetData();
}

void TClassConfigImageJustifyData::ResetData() {
  mData = TImageJustifyData{};
  mData.mPlanet = mPlanetPrivate;
  mData2 = TImageJustifyData2{};
  mData3 = TImageJustifyData3{};
}

bool TClassConfigImageJustifyData::ReadData(TBinaryReader& file) {
  TClassConfigImageJustifyData tmp(mPlanetPrivate);
  TImageJustifyData& d = tmp.mData;
  int32_t version = 0;
  TPlanet planet = _Unknown;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, version) || !file.ReadPlanet(planet, true)) return false;
  if (planet != mPlanetPrivate) {
    file.SetFailed();
    return false;
  }
  if (!file.ReadField(d.mLineP1Org_x) || !file.ReadField(d.mLineP1Org_y) || !file.ReadField(d.mLineP2Org_x) ||
      !file.ReadField(d.mLineP2Org_y) || !file.ReadField(d.mLineP1_valid) || !file.ReadField(d.mLineP2_valid) ||
      !file.ReadField(d.mImageWidth) || !file.ReadField(d.mImageHeight) || !file.EndRecord())
    return false;
  if (version >= 2) {
    TImageJustifyData2& e = tmp.mData2;
    file.BeginRecord();
    if (!file.ReadField(e.mPoint1Org_x) || !file.ReadField(e.mPoint1Org_y) || !file.ReadField(e.mPoint2Org_x) ||
        !file.ReadField(e.mPoint2Org_y) || !file.ReadField(e.mPoint1Karth_x) ||
        !file.ReadField(e.mPoint1Karth_y) || !file.ReadField(e.mPoint2Karth_x) ||
        !file.ReadField(e.mPoint2Karth_y) || !file.ReadField(e.mPoint1_valid) ||
        !file.ReadField(e.mPoint2_valid) || !file.EndRecord())
      return false;
  }
  if (version >= 3) {
    file.BeginRecord();
    if (!file.ReadField(tmp.mData3.mPoint1Latitude) || !file.ReadField(tmp.mData3.mPoint2Latitude) ||
        !file.EndRecord())
      return false;
  }
  tmp.mData.mIJDVersion = kVersion;
  return CopyData(tmp);
}

bool TClassConfigImageJustifyData::WriteData(TBinaryWriter& file) const {
  const TImageJustifyData& d = mData;
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteEnum(mPlanetPrivate);
  file.WriteField(d.mLineP1Org_x);
  file.WriteField(d.mLineP1Org_y);
  file.WriteField(d.mLineP2Org_x);
  file.WriteField(d.mLineP2Org_y);
  file.WriteField(d.mLineP1_valid);
  file.WriteField(d.mLineP2_valid);
  file.WriteField(d.mImageWidth);
  file.WriteField(d.mImageHeight);
  file.EndRecord();
  const TImageJustifyData2& e = mData2;
  file.BeginRecord();
  file.WriteField(e.mPoint1Org_x);
  file.WriteField(e.mPoint1Org_y);
  file.WriteField(e.mPoint2Org_x);
  file.WriteField(e.mPoint2Org_y);
  file.WriteField(e.mPoint1Karth_x);
  file.WriteField(e.mPoint1Karth_y);
  file.WriteField(e.mPoint2Karth_x);
  file.WriteField(e.mPoint2Karth_y);
  file.WriteField(e.mPoint1_valid);
  file.WriteField(e.mPoint2_valid);
  file.EndRecord();
  file.BeginRecord();
  file.WriteField(mData3.mPoint1Latitude);
  file.WriteField(mData3.mPoint2Latitude);
  file.EndRecord();
  return true;
}

bool TClassConfigImageJustifyData::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet);
}

bool TClassConfigImageJustifyData::CopyData(const TClassConfigImageJustifyData& fromConfig) {
  if (fromConfig.mPlanetPrivate != mPlanetPrivate) return false;
  mData = fromConfig.mData;
  mData2 = fromConfig.mData2;
  mData3 = fromConfig.mData3;
  return true;
}
