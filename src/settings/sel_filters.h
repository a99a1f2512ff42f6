#pragma once
// The two filters inside the selection settings: the object filter (up to ten
// object entries, moons/shadows and belts/zones switches, a measurer code) and
// the channel filter (colour-channel codes with use flags).

#include "base/serializeable.h"
#include "records/object_position.h"

#include <array>
#include <memory>
#include <vector>

struct TSelObjectElement {
  QString mMPointCode;  // string[2]
  QString mObjectCode;  // string[6]
  QString mRegionCode;  // string[2]
  QString mObjectID;    // string[16]
};

struct TSelObjectsData {
  int32_t mVersion = 3;
  bool mWithMoonsAndShadows = false;
  QString mMeasurerCode;  // string[3]
  bool mWithBeltsAndZones = false;
  std::array<uint8_t, 6> mDummy{};
};

class TClassSelObjects : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 3;

  TClassSelObjects();

  void ResetData() override;
  // A block of another version counts as read and changes nothing; its entry
  // bytes are passed over, so what follows it is read from its place.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == kVersion; }

  void ResetObjects();
  bool CopyData(const TClassSelObjects& other);
  static bool IsSelObjectUsed(const TSelObjectElement& element);
  int getNumberOfUsedObjects() const;
  // The entries compiled into the table by which the records test themselves
  // (that table is the state of one run: the records write their matches).
  void Objektaufbereitung(TRecordObjectFilter& testfeld) const;

  TSelObjectsData mData;
  std::array<TSelObjectElement, 10> mObjectList;
};

struct TChannelListElementData {
  bool mUse = false;
  QString mChannel;  // TChannel_ANSI, string[4]
};

class TClassChannelListElement {
 public:
  void CopyData(const TClassChannelListElement& other) { mData = other.mData; }
  TChannelListElementData mData;
};

struct TSelChannelsData {
  int32_t mVersion = 2;
  bool mSelectAllListElemnts = true;
  int32_t mNumberOfChannels = 0;
};

class TClassSelChannels : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 2;

  TClassSelChannels();
  TClassSelChannels(const TClassSelChannels& other);
  TClassSelChannels& operator=(const TClassSelChannels& other);

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == kVersion; }

  bool CopyData(const TClassSelChannels& other);
  int GetNumberOfUsedChannels() const;
  // The list as the records' channel test reads it.
  TRecordChannelFilter GetRecordChannelFilter() const;

  TSelChannelsData mData;
  std::vector<std::unique_ptr<TClassChannelListElement>> mChannelList;
};
