#pragma once
// The image-reference side file (".imr") of a measurement or selection file:
// the measurement settings of each measured image, stored under the 32-bit
// reference ID that the records carry. Entries are appended; a replacement,
// a repair or a move rewrites the file under a temporary name and renames it,
// so the previous side file survives every failure.

#include "base/serializeable.h"
#include "records/config_image_measurement.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TClassObjectPositionAbstract;
class TRecordFileHandle;

inline constexpr char kImageReferenceMark[] = "IMRI";
constexpr uint8_t kImageReferenceFileVersion = 1;
constexpr uint8_t kImageReferenceEntryMark = 1;
constexpr int kImageReferenceFileHeaderSize = 5;
constexpr double kReferenceTimeTolerance = 3.0 / 86400.0;  // 3 s in days

// One entry read from a side file; owns its settings.
class TClassImageMeasurementReference {
 public:
  struct TReferenceInfo {
    uint8_t mDataVersion = kImageReferenceEntryMark;
    uint8_t mPlanet_Byte = _Unknown;
    uint32_t mImageRefID = 0;
    std::unique_ptr<TClassConfigImageMeasurement> mImageMeasurement;
  };

  explicit TClassImageMeasurementReference(TPlanet planet) : mPlanet(planet) { InitReferenceInfo(); }
  void InitReferenceInfo();
  bool CopyData(const TClassImageMeasurementReference* other);

  TPlanet mPlanet;
  TReferenceInfo mData;
};

using TImageReferenceList = std::vector<std::unique_ptr<TClassImageMeasurementReference>>;

class TClassImageMeasurementReferences : public TClassSerializeableAbstract {
 public:
  TClassImageMeasurementReferences(TPlanet planet, const QString& parentFileName);

  void ResetData() override {}
  bool ReadData(TBinaryReader&) override { return false; }
  bool WriteData(TBinaryWriter&) const override { return false; }
  bool IsVersionValid(int32_t) const override { return false; }
  // Repairs the file references inside every entry (fileName is the side
  // file); false, with the side file unchanged, on a cancel, a failure or an
  // entry that cannot be read before the end of the file.
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanet; }
  bool UsesReferenceFile() const { return mUseReferenceFile; }
  QString GetReferenceInfoFileName() const;
  static uint32_t GenerateID(const TClassConfigImageMeasurement* settings);

  // Appends under the generated ID. When that ID already belongs to another
  // image, the next free ID is taken instead; usedId tells which ID now
  // refers to these settings (0 on failure).
  bool AppendReferenceInfo(const TClassConfigImageMeasurement& settings, uint32_t* usedId = nullptr);
  // Appends under id; an ID already present is left as it is (true).
  bool AppendReferenceInfo(uint32_t id, const TClassConfigImageMeasurement& settings);
  bool GetReferenceInfo(uint32_t id, TClassConfigImageMeasurement& settings);
  // Candidates for a record without a usable ID (see the .cpp).
  bool GetReferenceInfo(const TClassObjectPositionAbstract& record, const QString& meaFileName,
                        TImageReferenceList& list);
  // Replaces the settings of id, or appends them when id is absent.
  bool SetReferenceInfo(uint32_t id, const TClassConfigImageMeasurement& newSettings);
  bool ReadReferenceInfoList();
  bool ExchangeFileName(const QString& newParentName);
  bool IsValid();
  // All entries in file order; false when an entry before the end cannot be read.
  bool ReadAllReferenceInfos(TImageReferenceList& entries, bool& reachedEnd);

  bool IsReferenceInfoListLoaded() const { return mReferenceInfoList != nullptr; }
  void FreeReferenceInfoList() { mReferenceInfoList.reset(); }
  int64_t FindReferenceInfoOffset(uint32_t id) const;

 private:
  bool ReadFileHeader(TRecordFileHandle& file) const;
  bool ReadReferenceInfoAt(TRecordFileHandle& file, int64_t offset, TClassImageMeasurementReference& entry,
                           int64_t& next) const;
  QByteArray EncodeEntry(uint32_t id, const TClassConfigImageMeasurement& settings) const;
  bool EncodeFile(const TImageReferenceList& entries, uint32_t replaceId,
                  const TClassConfigImageMeasurement* replacement, QByteArray& bytes) const;
  // With open, the operations use that side file (opened and checked by the caller).
  bool AppendEntryBytes(const QByteArray& entry, int64_t& offset, TRecordFileHandle* open = nullptr);
  bool AppendNewReferenceInfo(uint32_t id, const TClassConfigImageMeasurement& settings,
                              TRecordFileHandle* open = nullptr);
  // The entry of id, read into entry; false when absent.
  bool FindEntry(uint32_t id, TClassImageMeasurementReference& entry, TRecordFileHandle* open = nullptr);

  TPlanet mPlanet;
  QString mParentFileName;
  bool mUseReferenceFile = false;
  std::unique_ptr<std::vector<std::pair<uint32_t, int64_t>>> mReferenceInfoList;
};

// The image settings decide the ID: equal on everything the ID is made of.
bool IsSameReferencedImage(const TClassConfigImageMeasurement& a, const TClassConfigImageMeasurement& b);
