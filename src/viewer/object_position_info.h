#pragma once
// One marker of a position chart as its reference file keeps it: the marker's
// pixel, the longitude and latitude shifts applied when it was drawn, the
// drawn selection or positional-average record, and the record file and
// record number it came from.
//
// The record's 218 bytes are kept as read, so that a reference file is written
// back byte for byte; the record object is made from them when it is first
// asked for (a chart keeps an entry per marker, and few are ever looked at).
// An entry is read by one thread at a time.

#include <QByteArray>
#include <memory>

#include "base/serializeable.h"
#include "records/generic_record.h"

class TObjectPositionInfo : public TClassSerializeableAbstract {
 public:
  static constexpr int kRecordBlockSize = kGenericRecordSize;
  static constexpr int kBodyOffset = 2;
  static constexpr int kRecordTypeOffset = 87;
  // Cursor, shifts, block, an empty tagged string and the record number.
  static constexpr int kMinimumSize = 16 + kRecordBlockSize + 8 + 4;

  TObjectPositionInfo() { ResetData(); }
  TObjectPositionInfo(const TObjectPositionInfo& other);
  TObjectPositionInfo& operator=(const TObjectPositionInfo& other);

  void ResetData() override;
  // Refuses a block whose kind is neither a selection nor an average record,
  // whose data type is unknown, or whose body byte is not 0..9.
  bool ReadData(TBinaryReader& file) override;
  // False for an entry without a record block.
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t) const override { return true; }

  std::unique_ptr<TObjectPositionInfo> GetClone() const;

  bool HasObjectPosition() const { return mObjectPosition != nullptr || !mRecordBlock.isEmpty(); }
  // Takes a record block; false (entry unchanged) for a block of another
  // size, kind or an invalid body.
  bool SetRecordBlock(const QByteArray& block);
  // Takes a copy of a drawn selection or average record (as its block).
  bool SetObjectPosition(const TClassObjectPositionGeneric& record);
  const QByteArray& RecordBlock() const { return mRecordBlock; }
  TObjectPositionRecord RecordType() const;
  TPlanet RecordPlanet() const;
  // The drawn record: a selection or a positional-average record; null
  // without a block.
  const TClassObjectPositionGeneric* ObjectPosition() const;
  // A copy of the record with the entry's shifts applied: the position as it
  // was plotted. Null without a block.
  std::unique_ptr<TClassObjectPositionGeneric> ShiftedObjectPosition() const;

  int32_t mXCursor = 0;
  int32_t mYCursor = 0;
  float mLongitudeShiftInDeg = 0.0f;
  float mLatitudeShiftInDeg = 0.0f;
  QString mFileName;
  int32_t mRecordNumber = 0;

 private:
  QByteArray mRecordBlock;
  mutable std::unique_ptr<TClassObjectPositionGeneric> mObjectPosition;  // made from the block on demand
};
