#include "viewer/object_position_info.h"

namespace {
bool IsValidBlock(const QByteArray& block) {
  if (block.size() != TObjectPositionInfo::kRecordBlockSize) return false;
  const uint8_t type = uint8_t(block[TObjectPositionInfo::kRecordTypeOffset]);
  const uint8_t body = uint8_t(block[TObjectPositionInfo::kBodyOffset]);
  return (type == _SelectionRecord || type == _PositionalAveragesRecord) && IsRealPlanet(body);
}
}  // namespace

void TObjectPositionInfo::ResetData() {
  mXCursor = 0;
  mYCursor = 0;
  mLongitudeShiftInDeg = 0.0f;
  mLatitudeShiftInDeg = 0.0f;
  mRecordBlock.clear();
  mFileName.clear();
  mRecordNumber = 0;
}

bool TObjectPositionInfo::SetRecordBlock(const QByteArray& block) {
  if (!IsValidBlock(block)) return false;
  mRecordBlock = block;
  return true;
}

TObjectPositionRecord TObjectPositionInfo::RecordType() const {
  return HasObjectPosition() ? TObjectPositionRecord(uint8_t(mRecordBlock[kRecordTypeOffset])) : _SelectionRecord;
}

TPlanet TObjectPositionInfo::RecordPlanet() const {
  return HasObjectPosition() ? TPlanet(uint8_t(mRecordBlock[kBodyOffset])) : _Unknown;
}

bool TObjectPositionInfo::ReadData(TBinaryReader& file) {
  TObjectPositionInfo tmp;
  QByteArray block;
  if (!file.Read(tmp.mXCursor) || !file.Read(tmp.mYCursor) || !file.Read(tmp.mLongitudeShiftInDeg) ||
      !file.Read(tmp.mLatitudeShiftInDeg) || !file.ReadBytes(block, kRecordBlockSize))
    return false;
  if (!tmp.SetRecordBlock(block)) {
    file.SetFailed();
    return false;
  }
  if (!LoadWideString(file, tmp.mFileName) || !file.Read(tmp.mRecordNumber)) return false;
  *this = tmp;
  return true;
}

bool TObjectPositionInfo::WriteData(TBinaryWriter& file) const {
  if (!HasObjectPosition()) return false;
  file.Write(mXCursor);
  file.Write(mYCursor);
  file.Write(mLongitudeShiftInDeg);
  file.Write(mLatitudeShiftInDeg);
  file.WriteBytes(mRecordBlock);
  SaveWideString(file, mFileName);
  file.Write(mRecordNumber);
  return true;
}

std::unique_ptr<TObjectPositionInfo> TObjectPositionInfo::GetClone() const {
  return std::make_unique<TObjectPositionInfo>(*this);
}
