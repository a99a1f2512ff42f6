#pragma once
// Observing places: named geographic sites the user stores once and picks
// again in the measurement, ephemeris and planning windows. One program-wide
// list lives in "Taliskor.OBS" in the default data folder.
//
// File: list head (mark "**OBS**" as a short string of capacity 7, int32
// version 1, int32 entry count), then the entries back to back, each a 28-byte
// head (mark "**OBD**", int32 version 1, double longitude, double latitude in
// degrees) followed by the name as a tagged wide string.

#include "base/owning_lists.h"
#include "base/serializeable.h"
#include "settings/global_list_file.h"

#include <memory>

struct TObservingPlacesData {
  int32_t mVersion = 1;
  double mGeoLongitudeDeg = 0;  // -180..180, east positive as the site edits show it
  double mGeoLatitudeDeg = 0;   // -90..90
};

class TClassObservingPlacesData : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**OBD**";
  static constexpr int32_t kVersion = 1;
  static constexpr int kHeadSize = 28;
  // The head and an empty name.
  static constexpr int kMinimumSize = kHeadSize + 8;

  TClassObservingPlacesData() { ResetData(); }
  TClassObservingPlacesData(double longitudeDeg, double latitudeDeg, const QString& name);

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == kVersion; }
  bool RepairReferences(const QString&, bool, bool&) override { return true; }
  void CopyData(const TClassObservingPlacesData& from);

  TObservingPlacesData mData;
  QString mObservingPlace_WIDE;
};

struct TObservingPlacesListData {
  int32_t mOBSVersion = 1;
  int32_t mObservingPlacesListCount = 0;  // brought up to date before every write and after every read
};

class TClassObservingPlaces : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**OBS**";
  static constexpr int32_t kVersion = 1;

  // The program-wide list (isGlobal) loads its file at once; folder empty
  // means the default data folder. A private list touches no file by itself.
  explicit TClassObservingPlaces(bool isGlobal, const QString& folder = QString());
  // The program-wide list writes its file unless SaveGlobalFile ran.
  ~TClassObservingPlaces() override;
  TClassObservingPlaces(const TClassObservingPlaces&) = delete;
  TClassObservingPlaces& operator=(const TClassObservingPlaces&) = delete;

  static QString GetObservingPlacesFileName();    // "Taliskor.OBS"
  static QString GetObservingPlacesBackupName();  // "Taliskor_OBS.BAK"

  void ResetData() override;
  // All or nothing: a refused head or entry leaves the list as it was.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == kVersion; }
  bool RepairReferences(const QString&, bool, bool&) override { return true; }
  // Deep copy; false for a null source.
  bool CopyData(const TClassObservingPlaces* other);

  int Count() const { return mObservingPlacesList.Count(); }
  TClassObservingPlacesData* Place(int index) const { return mObservingPlacesList.Items(index); }
  QStringList Names() const;
  // Appends a place, or overwrites the place at index (0..Count()-1).
  void StorePlace(int index, double longitudeDeg, double latitudeDeg, const QString& name);

  // The program-wide list's own file: null for a private list.
  const TGlobalListFile* GlobalFile() const { return mFile.get(); }
  // Writes the program-wide list's file now (previous file to the backup);
  // the destructor then writes nothing more.
  bool SaveGlobalFile();

  bool mGlobal = false;
  TObservingPlacesListData mData;
  TOList<TClassObservingPlacesData> mObservingPlacesList;

 private:
  std::unique_ptr<TGlobalListFile> mFile;
};

// The program-wide list while the main window lives, else null.
extern TClassObservingPlaces* GlobalObservingPlaces;
