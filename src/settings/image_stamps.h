#pragma once
// Image stamps: named rich-text templates the ephemeris window prints into
// its planet picture. Placeholders in angle brackets ("<DateUT [yyyy-mm-dd]>")
// are filled from an ephemeris. One program-wide list lives in "Taliskor.ICL"
// in the default data folder.
//
// File: list head (mark "**ICL**" as a short string of capacity 7, int32
// version 1, int32 stamp count), then the stamps back to back, each the 8-byte
// mark "**ISD**" (no version is stored), the name and the RTF text as tagged
// wide strings.

#include "base/owning_lists.h"
#include "base/serializeable.h"
#include "settings/global_list_file.h"

#include <memory>

class TClassConfig;
class TClassEphem;

class TClassImageStampData : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**ISD**";
  static constexpr int32_t kVersion = 1;
  // The mark and two empty strings.
  static constexpr int kMinimumSize = 8 + 8 + 8;

  TClassImageStampData() { ResetData(); }
  TClassImageStampData(const QString& name, const QString& rtf);

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == kVersion; }
  bool RepairReferences(const QString&, bool, bool&) override { return true; }
  void CopyData(const TClassImageStampData& from);

  int32_t mVersion = kVersion;  // in memory only
  QString mImageStampName_WIDE;
  QString mImageStampRichTextFormatString_WIDE;
};

struct TImageStampsData {
  int32_t mISLVersion = 1;
  int32_t mImageStampsListCount = 0;
};

class TClassImageStamps : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**ICL**";
  static constexpr int32_t kVersion = 1;

  // As TClassObservingPlaces: the program-wide list loads its file at once.
  explicit TClassImageStamps(bool isGlobal, const QString& folder = QString());
  ~TClassImageStamps() override;
  TClassImageStamps(const TClassImageStamps&) = delete;
  TClassImageStamps& operator=(const TClassImageStamps&) = delete;

  static QString GetImageStampsFileName();    // "Taliskor.ICL"
  static QString GetImageStampsBackupName();  // "Taliskor_ICL.BAK"

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == kVersion; }
  bool RepairReferences(const QString&, bool, bool&) override { return true; }
  bool CopyData(const TClassImageStamps* other);

  int Count() const { return mImageStampsList.Count(); }
  TClassImageStampData* Stamp(int index) const { return mImageStampsList.Items(index); }
  QStringList Names() const;
  // Appends a stamp, or gives the stamp at index (0..Count()-1) the new text.
  void StoreStamp(int index, const QString& name, const QString& rtf);

  const TGlobalListFile* GlobalFile() const { return mFile.get(); }
  bool SaveGlobalFile();

  // The template with every placeholder filled from the ephemeris; empty when
  // the ephemeris input is not valid. Values are written as RTF text (escaped),
  // so a "°" becomes \'b0. Brackets that name no placeholder stay as they are.
  static QString GetReplacedRTFString(const QString& rtfString, const TClassEphem& ephem, const TClassConfig& config);

  bool mGlobal = false;
  TImageStampsData mData;
  TOList<TClassImageStampData> mImageStampsList;

 private:
  std::unique_ptr<TGlobalListFile> mFile;
};

extern TClassImageStamps* GlobalImageStamps;
