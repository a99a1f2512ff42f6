#pragma once
// The single-drift file (".sdf"): a 516-byte header naming the body and the
// record count, followed by 286-byte single-drift records addressed by index.
// The count is only trusted as far as the file holds whole records; inserting
// and deleting rewrite the file through a temporary file.

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "base/progress.h"
#include "records/drift_file_core.h"
#include "records/record_io.h"
#include "records/selection_ranges.h"
#include "records/single_drift.h"

constexpr int kSingleDriftFileHeaderSize = 516;
inline constexpr char kSingleDriftFileMarker[] = "**TKSDFHM**";

struct TSingleDriftFileHeader {
  std::array<char, 11> mMarker{};
  std::array<char, 1> mPad1{};
  int32_t mFileVersion = 1;
  uint8_t mPlanet = 0;
  std::array<char, 3> mPad2{};
  int32_t mNumberOfRecords = 0;
  std::array<char, 490> mReserved{};
  std::array<char, 2> mPad3{};
};
inline constexpr auto kSingleDriftFileHeaderList = [](auto& io, auto& h) {
  io.Field(h.mMarker), io.Field(h.mPad1), io.Field(h.mFileVersion), io.Field(h.mPlanet), io.Field(h.mPad2);
  io.Field(h.mNumberOfRecords), io.Field(h.mReserved), io.Field(h.mPad3);
};
static_assert(PackedRecordSize<TSingleDriftFileHeader>(kSingleDriftFileHeaderList) == kSingleDriftFileHeaderSize);

class TClassSingleDriftFile : public TDriftRecordFileCore {
 public:
  TClassSingleDriftFile(TPlanet planet, const QString& fileName, bool readOnly, bool createFileIfNotExists);
  ~TClassSingleDriftFile() override { CloseSingleDriftFile(); }

  void ResetData() override;
  TPlanet GetPlanet() const { return mPlanetPrivate; }
  TPlanet GetFilePlanet() const { return mFilePlanet; }
  int GetLength() const { return mIsValid ? mHeader.mNumberOfRecords : 0; }
  const TSingleDriftFileHeader& GetHeader() const { return mHeader; }

  bool OpenSingleDriftFile() { return Open(); }
  bool OpenSingleDriftFileForRead() { return OpenAs(true); }
  bool OpenSingleDriftFileForWrite() { return OpenAs(false); }
  bool CloseSingleDriftFile() { return Close(); }
  void FlushData() { Flush(); }
  bool SeekSingleDriftFile(int atIndex) { return Seek(atIndex); }
  bool WriteFileData() { return WriteHeader(); }

  // Records: the file must be open (for writing where records are written).
  std::unique_ptr<TClassClipboardDriftData> ReadSingleDriftRecord();
  bool WriteSingleDriftRecord(TClassClipboardDriftData& record);
  std::unique_ptr<TClassClipboardDriftData> GetSingleDriftRecord(int index);
  bool SetSingleDriftRecord(int index, TClassClipboardDriftData& record);
  bool AppendSingleDriftRecord(TClassClipboardDriftData& record);
  bool InsertSingleDriftRecordBefore(int index, TClassClipboardDriftData& record);
  bool DeleteSingleDriftRecords(TClassSelectionList& indexList);
  // Puts each record of replaced at its index and, with an inserted record,
  // inserts it before insertBefore (the count appends), in one rewrite through
  // a temporary file: on failure the file stays as it was. Opens the file for
  // writing when it is closed and leaves it as it found it.
  bool RewriteSingleDriftRecords(const std::vector<std::pair<int, TClassClipboardDriftData*>>& replaced,
                                 int insertBefore, TClassClipboardDriftData* inserted);
  bool TrucateSingleDriftFile(int fromIndex);
  // Appends the selected records of another file of the same body; opens and
  // closes both files itself.
  bool AttachSelectedObjectsFrom(TClassSingleDriftFile& other, const TClassSelectionList& selectedRecords);
  // The first record equal to record within the drift tolerance.
  bool DriftDataExist(const TClassClipboardDriftData& record, int& atIndex);

  // Sorts by three keys (equal keys keep their order) and rewrites the file
  // through a temporary file. False with an English error text, or when the
  // progress object asks to stop (the file then stays as it was).
  bool SortChronologically(TSortingCriterionSingleDrift criterion1, TSortingCriterionSingleDrift criterion2,
                           TSortingCriterionSingleDrift criterion3, TProgress* progress, QString* error);
  // Moves the file within its folder under the name part of newFileName,
  // keeping its extension.
  bool RenameFileTo(const QString& newFileName);
  // The mean offset of the reference drift profile from the longitude drifts.
  double GetOptimumDeltaDriftInDegPerDay();

 protected:
  bool ReadHeader() override;
  int RecordSize() const override { return TClassClipboardDriftData::kRecordSize; }
  QByteArray EncodeHeader() const override;
  int32_t HeaderCount() const override { return mHeader.mNumberOfRecords; }
  void SetHeaderCount(int32_t count) override { mHeader.mNumberOfRecords = count; }

 private:
  bool EncodeRecord(TClassClipboardDriftData& record, QByteArray& bytes) const;

  TPlanet mPlanetPrivate;
  TPlanet mFilePlanet = _Unknown;
  TSingleDriftFileHeader mHeader;
};

// The header of a header-only byte image (for tests and previews).
TSingleDriftFileHeader DecodeSingleDriftFileHeader(const QByteArray& bytes);
