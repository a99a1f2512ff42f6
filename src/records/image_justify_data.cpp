/*
 * Loads and stores the justification points of one planet as up to three consecutive records: head
 * with line points, point pairs, and latitudes. The version in the head tells how many follow.
 * Reading and writing share the same field lists, so both sides keep one layout. A load fills a
 * temporary object and copies it over at the end, so a failure leaves the current values intact.
 */
#include "records/image_justify_data.h"

#include "base/aligned_fields.h"

namespace {
constexpr char kMark[] = "**IJD**";

// The line points after the head (mark, version, body) of the first record.
template <class IO, class D>
void LineFields(IO& io, D& d) {
  // The order of the fields is the layout in the file; moving one would make existing files
  // unreadable.
  io.Field(d.mLineP1Org_x), io.Field(d.mLineP1Org_y), io.Field(d.mLineP2Org_x), io.Field(d.mLineP2Org_y);
  io.Field(d.mLineP1_valid), io.Field(d.mLineP2_valid), io.Field(d.mImageWidth), io.Field(d.mImageHeight);
}

template <class IO, class D>
void PointFields(IO& io, D& e) {
  io.Field(e.mPoint1Org_x), io.Field(e.mPoint1Org_y), io.Field(e.mPoint2Org_x), io.Field(e.mPoint2Org_y);
  io.Field(e.mPoint1Karth_x), io.Field(e.mPoint1Karth_y), io.Field(e.mPoint2Karth_x), io.Field(e.mPoint2Karth_y);
  io.Field(e.mPoint1_valid), io.Field(e.mPoint2_valid);
}

template <class IO, class D>
void LatitudeFields(IO& io, D& l) {
  io.Field(l.mPoint1Latitude), io.Field(l.mPoint2Latitude);
}

constexpr auto kPoints = [](auto& io, auto& d) { PointFields(io, d); };
constexpr auto kLatitudes = [](auto& io, auto& d) { LatitudeFields(io, d); };
}  // namespace

TClassConfigImageJustifyData::TClassConfigImageJustifyData(TPlanet forPlanet) : mPlanetPrivate(forPlanet) {
  ResetData();
}

// The fresh mData has lost the planet, so it is put back from mPlanetPrivate, which a reset does
// not change.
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
  // Another planet's data is refused, and the reader is marked as failed so that the caller does
  // not go on reading in the middle of a record.
  if (planet != mPlanetPrivate) {
    file.SetFailed();
    return false;
  }
  TAlignedFieldReader in(file);
  LineFields(in, d);
  if (!file.EndRecord() || !file.Ok()) return false;
  // Version 1 ends after the line points, version 2 adds the point pairs and version 3 the
  // latitudes. Parts that an older file lacks keep the defaults of tmp.
  if (version >= 2 && !ReadAlignedRecord(file, kPoints, tmp.mData2)) return false;
  if (version >= 3 && !ReadAlignedRecord(file, kLatitudes, tmp.mData3)) return false;
  // The loaded data now counts as current, matching WriteData, which stores the three parts under
  // kVersion whatever was read.
  tmp.mData.mIJDVersion = kVersion;
  return CopyData(tmp);
}

bool TClassConfigImageJustifyData::WriteData(TBinaryWriter& file) const {
  const TImageJustifyData& d = mData;
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteEnum(mPlanetPrivate);
  TAlignedFieldWriter out(file);
  LineFields(out, d);
  file.EndRecord();
  WriteAlignedRecord(file, kPoints, mData2);
  WriteAlignedRecord(file, kLatitudes, mData3);
  return true;
}

bool TClassConfigImageJustifyData::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet);
}

// Checked before the first assignment, so data of another planet changes nothing. The call from
// ReadData passes this test, as tmp is built with the same planet.
bool TClassConfigImageJustifyData::CopyData(const TClassConfigImageJustifyData& fromConfig) {
  if (fromConfig.mPlanetPrivate != mPlanetPrivate) return false;
  mData = fromConfig.mData;
  mData2 = fromConfig.mData2;
  mData3 = fromConfig.mData3;
  return true;
}
