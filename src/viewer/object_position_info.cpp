/*
 * Keeps one chart marker as the packed bytes of its record beside its pixel, shifts and source,
 * and turns those bytes into a record object. SetRecordBlock decodes at once, while
 * SetObjectPosition packs a record and leaves decoding to the next ObjectPosition() call, which
 * caches the object. RecordType, RecordPlanet and ShiftedObjectPosition go through that call.
 * ReadData and WriteData handle the same fields in one order, so a change to one needs the same
 * change in the other. Block and cached object must describe the same record: code that replaces
 * the block has to replace or drop the object.
 */
#include "viewer/object_position_info.h"

#include "numerics/angles.h"
#include "records/average_record.h"
#include "records/record_io.h"
#include "records/selection_record.h"

namespace {
// Picks the class by the record type in the bytes and returns null for a wrong size, a refused
// byte or another record type. The size is tested first because the reader gets a bare pointer and
// no length.
std::unique_ptr<TClassObjectPositionGeneric> RecordFromBlock(const QByteArray& block) {
  if (block.size() != TObjectPositionInfo::kRecordBlockSize) return nullptr;
  TObjectPositionGenericRecord data;
  TPackedBytesReader in(block.constData());
  kGenericRecordList(in, data);
  // These bytes index per-body and per-kind tables: never trusted.
  if (!IsRecordBodyByte(data.mPlanet) || !IsRecordKindByte(data.mDataType)) return nullptr;
  std::unique_ptr<TClassObjectPositionGeneric> record;
  const TPlanet planet = TPlanet(data.mPlanet);
  if (data.mRecordType == _SelectionRecord)
    record = std::make_unique<TClassObjectPositionSelection>(planet, _PlanetEarth);
  else if (data.mRecordType == _PositionalAveragesRecord)
    record = std::make_unique<TClassObjectPositionPositionalAverages>(planet, _PlanetEarth);
  else
    return nullptr;
  // Assigned last, so the decoded fields replace what the constructor put into mData.
  record->mData = data;
  return record;
}

std::unique_ptr<TClassObjectPositionGeneric> CloneGeneric(const TClassObjectPositionGeneric* record) {
  if (!record) return nullptr;
  // The static_cast relies on the clone of a record being a generic record again; ownership passes
  // straight into the new pointer.
  return std::unique_ptr<TClassObjectPositionGeneric>(
      static_cast<TClassObjectPositionGeneric*>(record->GetClone().release()));
}
}  // namespace

// A deep copy, as two entries cannot own one record object. An entry not yet decoded stays so in
// the copy, which later decodes its own block.
TObjectPositionInfo::TObjectPositionInfo(const TObjectPositionInfo& other)
    : TClassSerializeableAbstract(other),
      mXCursor(other.mXCursor),
      mYCursor(other.mYCursor),
      mLongitudeShiftInDeg(other.mLongitudeShiftInDeg),
      mLatitudeShiftInDeg(other.mLatitudeShiftInDeg),
      mFileName(other.mFileName),
      mRecordNumber(other.mRecordNumber),
      mRecordBlock(other.mRecordBlock),
      mObjectPosition(CloneGeneric(other.mObjectPosition.get())) {}

TObjectPositionInfo& TObjectPositionInfo::operator=(const TObjectPositionInfo& other) {
  if (this == &other) return *this;
  // Copied before a member changes, so an exception while cloning leaves this entry as it was.
  TObjectPositionInfo copy(other);
  mXCursor = copy.mXCursor;
  mYCursor = copy.mYCursor;
  mLongitudeShiftInDeg = copy.mLongitudeShiftInDeg;
  mLatitudeShiftInDeg = copy.mLatitudeShiftInDeg;
  mFileName = copy.mFileName;
  mRecordNumber = copy.mRecordNumber;
  mRecordBlock = copy.mRecordBlock;
  mObjectPosition = std::move(copy.mObjectPosition);
  return *this;
}

void TObjectPositionInfo::ResetData() {
  mXCursor = 0;
  mYCursor = 0;
  mLongitudeShiftInDeg = 0.0f;
  mLatitudeShiftInDeg = 0.0f;
  mRecordBlock.clear();
  mObjectPosition.reset();
  mFileName.clear();
  mRecordNumber = 0;
}

bool TObjectPositionInfo::SetRecordBlock(const QByteArray& block) {
  // Decoding doubles as the validity test; the resulting object is kept, so ObjectPosition() need
  // not build it again.
  auto record = RecordFromBlock(block);
  if (!record) return false;
  mRecordBlock = block;
  mObjectPosition = std::move(record);
  return true;
}

bool TObjectPositionInfo::SetObjectPosition(const TClassObjectPositionGeneric& record) {
  if (!IsRecordBodyByte(record.mData.mPlanet) || !IsRecordKindByte(record.mData.mDataType)) return false;
  if (record.mData.mRecordType != _SelectionRecord && record.mData.mRecordType != _PositionalAveragesRecord)
    return false;
  // The bytes passed the checks that decoding them makes: the record object
  // can be made from them when asked for.
  mRecordBlock = QByteArray(kRecordBlockSize, Qt::Uninitialized);
  TPackedBytesWriter out(mRecordBlock.data());
  kGenericRecordList(out, record.mData);
  // Drops an object decoded from the previous block; otherwise ObjectPosition() would go on
  // returning the old record.
  mObjectPosition.reset();
  return true;
}

const TClassObjectPositionGeneric* TObjectPositionInfo::ObjectPosition() const {
  if (!mObjectPosition && !mRecordBlock.isEmpty()) mObjectPosition = RecordFromBlock(mRecordBlock);
  return mObjectPosition.get();
}

TObjectPositionRecord TObjectPositionInfo::RecordType() const {
  const TClassObjectPositionGeneric* record = ObjectPosition();
  // _SelectionRecord is also the answer without a record, so a caller that must tell the two apart
  // asks HasObjectPosition().
  return record ? TObjectPositionRecord(record->mData.mRecordType) : _SelectionRecord;
}

TPlanet TObjectPositionInfo::RecordPlanet() const {
  const TClassObjectPositionGeneric* record = ObjectPosition();
  return record ? TPlanet(record->mData.mPlanet) : _Unknown;
}

std::unique_ptr<TClassObjectPositionGeneric> TObjectPositionInfo::ShiftedObjectPosition() const {
  // Works on a clone: the cached record keeps its stored position and repeated calls do not add
  // the shifts up.
  auto record = CloneGeneric(ObjectPosition());
  if (!record) return nullptr;
  if (auto* selection = dynamic_cast<TClassObjectPositionSelection*>(record.get())) {
    selection->SetLongitudeShift(mLongitudeShiftInDeg);
    selection->SetLatitudeShift(mLatitudeShiftInDeg);
    return record;
  }
  // An average: the same shift of all three systems; a mark for "no
  // latitude" stays a mark.
  for (int s = 1; s <= 3; ++s)
    record->SetLongitudeInSystem(s, Mod360(record->GetLongitudeInSystem(s, true) + mLongitudeShiftInDeg), true);
  TAverageTail tail = record->Average();
  // A latitude of 40 with a shift of 1.5 becomes 41.5; a value beyond 90 in magnitude is a mark
  // and skips the addition.
  if (std::fabs(tail.mAvLat) <= 90.0f) {
    tail.mAvLat = float(tail.mAvLat + mLatitudeShiftInDeg);
    record->SetAverage(tail);
  }
  return record;
}

bool TObjectPositionInfo::ReadData(TBinaryReader& file) {
  // Fields are read into a temporary, so a failure halfway leaves this entry unchanged, although
  // the file position has moved on.
  TObjectPositionInfo tmp;
  QByteArray block;
  if (!file.Read(tmp.mXCursor) || !file.Read(tmp.mYCursor) || !file.Read(tmp.mLongitudeShiftInDeg) ||
      !file.Read(tmp.mLatitudeShiftInDeg) || !file.ReadBytes(block, kRecordBlockSize))
    return false;
  if (!tmp.SetRecordBlock(block)) {
    // The bytes were read without error but make no valid record, so the reader has to be marked
    // as failed by hand.
    file.SetFailed();
    return false;
  }
  if (!LoadWideString(file, tmp.mFileName) || !file.Read(tmp.mRecordNumber)) return false;
  *this = tmp;
  return true;
}

bool TObjectPositionInfo::WriteData(TBinaryWriter& file) const {
  // Tested before the first write, so a refused entry leaves no partial data in the file.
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
