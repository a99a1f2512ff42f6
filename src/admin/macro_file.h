#pragma once
// A macro: an ordered list of entries and one output option, kept in a ".tkm"
// file of one body. The runner loads and executes it, the editor builds it.
// A file whose entries do not all read is refused as a whole, so a reader
// never sees part of a macro.

#include "admin/macro_entries.h"

#include <array>
#include <memory>
#include <vector>

// The 24-byte head of a macro file.
struct TConfigMacroExecutionData {
  uint8_t mMarkLength = 7;
  std::array<char, 7> mTKMKennung{};
  int32_t mTKMVersion = 2;
  TPlanet mPlanet = _Unknown;
  std::array<uint8_t, 3> mReserved1{};  // carried through a read and a write
  int32_t mNumberOfEntries = 0;
  bool mOverwriteExistingFiles = true;
  std::array<uint8_t, 3> mReserved2{};
};

class TClassConfigMacroExecution : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**TKM**";
  static constexpr int32_t kVersion = 2;
  static constexpr int kHeadSize = 24;

  explicit TClassConfigMacroExecution(TPlanet planet);

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == kVersion; }
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  // Repairs the settings-file reference of every entry.
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  // The progress steps of a whole run; inactive entries give none.
  int GetNumberOfProcessesToExecute() const;
  // Runs the entries in order until one is stopped; false when stopped.
  bool Execute(TMacroRun& run) const;

  TConfigMacroExecutionData mData;
  std::vector<std::unique_ptr<TClassSettingsFileToExecuteAbstract>> mMacroList;

 private:
  TPlanet mPlanetPrivate;
};
