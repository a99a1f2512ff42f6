#pragma once
// The drift clipboard: single drifts collected per body so that a drift found
// in one tool can be used in another. The program-wide clipboard lives in the
// clipboard file of the data folder: read once at start-up, written at exit
// through a temporary file with the previous file kept as the backup. A file
// that cannot be read (damaged, or from a newer version) is never overwritten:
// it is set aside under a new name and the user is told. Working copies serve
// the clipboard dialog and the file preview. A body's drifts can also be saved
// to and loaded from a single-drift file.

#include <array>
#include <memory>
#include <vector>

#include "base/serializeable.h"
#include "records/single_drift.h"

// What the program-wide clipboard found in its file at start-up.
enum class TClipboardLoad {
  Loaded,       // the file was read
  Missing,      // no file yet: an empty clipboard was saved
  SetAside,     // refused: moved to GetSetAsideFileName(), an empty clipboard saved
  RefusedKept,  // refused and could not be moved: left alone, never saved over
};

class TClassClipboard : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 2;
  static constexpr int kHeadSize = 12;

  // A global clipboard loads the clipboard file of dataFolder (the data folder
  // when empty) and becomes the program's clipboard until it is destroyed.
  explicit TClassClipboard(bool isGlobal, const QString& dataFolder = QString());
  // A global clipboard saves itself unless SaveGlobal already ran.
  ~TClassClipboard() override;
  TClassClipboard(const TClassClipboard&) = delete;
  TClassClipboard& operator=(const TClassClipboard&) = delete;

  // The program's clipboard, or none.
  static TClassClipboard* Global();

  void ResetData() override;
  void ResetDataOfPlanet(TPlanet planet);
  bool CopyData(const TClassClipboard& from);
  // All or nothing: a refused file leaves the clipboard as it was.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == kVersion; }

  static QString GetClipboardFileName();
  static QString GetClipboardBackupFileName();
  QString GetGlobalFileName() const { return mFileName; }
  TClipboardLoad GetLoadResult() const { return mLoadResult; }
  QString GetSetAsideFileName() const { return mSetAsideName; }
  // Saves the global clipboard (the previous file becomes the backup); false
  // when it could not be written, the previous file then stays as it was.
  bool SaveGlobal();

  const std::vector<std::unique_ptr<TClassClipboardDriftData>>& Drifts(TPlanet planet) const;
  // Takes a copy made for the planet's list; false for a drift of another body.
  bool AddDrift(const TClassClipboardDriftData& drift);
  // Removes the drift at index of the planet's list; false when there is none.
  bool DeleteDrift(TPlanet planet, int index);
  int GetNumberOfValidLongDriftEntries(TPlanet forPlanet) const;
  int GetNumberOfValidLatDriftEntries(TPlanet forPlanet) const;
  void GetStatisticsForPlanet(TPlanet forPlanet, int& numberOfCompleteDriftRecords, int& numberOfOnlyLongDriftRecords,
                              int& numberOfOnlyLatDriftRecords) const;

  bool SaveDataToSingleDriftFile(const QString& fileName, TPlanet forPlanet) const;
  // All or nothing: a file that yields no drift, or fails part way, leaves the list as it was.
  bool LoadDataFromSingleDriftFile(const QString& fileName, TPlanet forPlanet, bool clearList);
  bool AppendDataFromSingleDriftFile(const QString& fileName, TPlanet forPlanet) {
    return LoadDataFromSingleDriftFile(fileName, forPlanet, false);
  }

  bool mGlobal;
  TShortString<7> mCLBKennung;
  int32_t mCLBVersion = kVersion;
  std::array<int32_t, 10> mCounts{};

 private:
  void LoadGlobal();
  bool SetAside();

  std::array<std::vector<std::unique_ptr<TClassClipboardDriftData>>, 10> mLists;
  QString mFileName;
  QString mSetAsideName;
  TClipboardLoad mLoadResult = TClipboardLoad::Missing;
  bool mSaved = false;
};
