#pragma once
// One marker of a position chart as its reference file keeps it: the marker's
// pixel, the longitude and latitude shifts applied when it was drawn, the
// 218-byte block of the drawn selection or positional-average record, and the
// record file and record number it came from.
//
// The record block is kept as bytes: the entry checks the record kind and
// body and hands the block on; turning it into a record object is the record
// classes' business (RecordType()/RecordBlock() are the seam).

#include <QByteArray>
#include <memory>

#include "base/serializeable.h"

enum TObjectPositionRecord : uint8_t { _SelectionRecord = 1, _PositionalAveragesRecord = 2 };

class TObjectPositionInfo : public TClassSerializeableAbstract {
 public:
  static constexpr int kRecordBlockSize = 218;
  static constexpr int kBodyOffset = 2;
  static constexpr int kRecordTypeOffset = 87;
  // Cursor, shifts, block, an empty tagged string and the record number.
  static constexpr int kMinimumSize = 16 + kRecordBlockSize + 8 + 4;

  TObjectPositionInfo() { ResetData(); }

  void ResetData() override;
  // Refuses a block whose kind is neither a selection nor an average record,
  // or whose body byte is not 0..9.
  bool ReadData(TBinaryReader& file) override;
  // False for an entry without a record block.
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t) const override { return true; }

  std::unique_ptr<TObjectPositionInfo> GetClone() const;

  bool HasObjectPosition() const { return mRecordBlock.size() == kRecordBlockSize; }
  // Takes a record block; false (entry unchanged) for a block of another
  // size, kind or an invalid body.
  bool SetRecordBlock(const QByteArray& block);
  const QByteArray& RecordBlock() const { return mRecordBlock; }
  TObjectPositionRecord RecordType() const;
  TPlanet RecordPlanet() const;

  int32_t mXCursor = 0;
  int32_t mYCursor = 0;
  float mLongitudeShiftInDeg = 0.0f;
  float mLatitudeShiftInDeg = 0.0f;
  QString mFileName;
  int32_t mRecordNumber = 0;

 private:
  QByteArray mRecordBlock;
};
