#pragma once
// The drift-data files: original drift data (".DDF") written by the drift
// extraction and drift averages (".DAF") written by the averaging, one format:
// a 568-byte header (kind, data type of every record, body, latitude range,
// longitude systems, record and range counts, image dates, colour channel)
// followed by drift-data records of one size. The count is only trusted as
// far as the file holds whole records; inserting and deleting rewrite the
// file through a temporary file; a rename takes the protocol along or is undone.

#include <array>
#include <memory>

#include "records/drift_data_record.h"
#include "records/drift_file_core.h"
#include "records/record_io.h"
#include "records/selection_ranges.h"

enum TDriftFileType : uint8_t { _OriginalDriftData = 0, _DriftAverages = 1 };

constexpr int kDriftDataFileHeaderSize = 568;
inline constexpr char kDriftDataFileMarker[] = "**TKDFHM**";
constexpr double kNoMinLatitude = 1e100;
constexpr double kNoMaxLatitude = -1e100;

// One range per degree of longitude, both ends included: the most a file
// (and the lists' column sets) can hold; a header that counts more is damaged.
constexpr int kMaxLongitudeRanges = 361;

struct TDriftDataFileHeader {
  std::array<char, 10> mMarker{};
  uint8_t mDriftFileType = 0;
  uint8_t mDriftDataType = 0;
  int32_t mFileVersion = 2;
  uint8_t mPlanet = 0;
  std::array<char, 3> mPad1{};
  double mMinPlanetocentricLatitude = kNoMinLatitude;
  double mMaxPlanetocentricLatitude = kNoMaxLatitude;
  int32_t mGlobalDriftSystem = 1;
  int32_t mCurrentDriftSystem = 1;
  int32_t mNumberOfRecords = 0;
  int32_t mNumberOfLongitudeRanges = 0;
  double mJulianDateImage1 = 0;
  double mJulianDateImage2 = 0;
  uint8_t mUsedColourChannel = 0;
  std::array<char, 496> mReserved{};
  std::array<char, 3> mPad2{};
};
inline constexpr auto kDriftDataFileHeaderList = [](auto& io, auto& h) {
  io.Field(h.mMarker), io.Field(h.mDriftFileType), io.Field(h.mDriftDataType), io.Field(h.mFileVersion);
  io.Field(h.mPlanet), io.Field(h.mPad1), io.Field(h.mMinPlanetocentricLatitude);
  io.Field(h.mMaxPlanetocentricLatitude), io.Field(h.mGlobalDriftSystem), io.Field(h.mCurrentDriftSystem);
  io.Field(h.mNumberOfRecords), io.Field(h.mNumberOfLongitudeRanges), io.Field(h.mJulianDateImage1);
  io.Field(h.mJulianDateImage2), io.Field(h.mUsedColourChannel), io.Field(h.mReserved), io.Field(h.mPad2);
};
static_assert(PackedRecordSize<TDriftDataFileHeader>(kDriftDataFileHeaderList) == kDriftDataFileHeaderSize);

TDriftDataFileHeader DecodeDriftDataFileHeader(const QByteArray& bytes);

class TClassDriftDataFile : public TDriftRecordFileCore {
 public:
  TClassDriftDataFile(TPlanet planet, TDriftFileType driftFileType, const QString& fileName, bool readOnly,
                      bool createFileIfNotExists);
  ~TClassDriftDataFile() override { CloseDriftDataFile(); }

  void ResetData() override;
  bool WriteFileData() { return WriteHeader(); }
  bool SetDriftDataType(TDriftDataType driftDataType, int32_t globalDriftSystem, int32_t currentDriftSystem,
                        double jdImage1, double jdImage2, bool indifferentJd, uint8_t colourChannel);

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  TPlanet GetFilePlanet() const { return mFilePlanet; }
  TDriftFileType GetFileType() const { return mDriftFileTypePrivate; }
  bool IsOriginalDriftDataFile() const { return mDriftFileTypePrivate == _OriginalDriftData; }
  bool IsDriftAveragesFile() const { return mDriftFileTypePrivate == _DriftAverages; }
  int GetLength() const { return mIsValid ? mHeader.mNumberOfRecords : 0; }
  const TDriftDataFileHeader& GetHeader() const { return mHeader; }
  TDriftDataType GetDriftDataType() const { return TDriftDataType(mHeader.mDriftDataType); }
  int32_t GetGlobalDriftSystem() const { return mHeader.mGlobalDriftSystem; }
  int32_t GetCurrentDriftSystem() const { return mHeader.mCurrentDriftSystem; }
  double GetJulianDateImage1() const { return mHeader.mJulianDateImage1; }
  double GetJulianDateImage2() const { return mHeader.mJulianDateImage2; }
  double GetJulianDateDifference() const { return mHeader.mJulianDateImage2 - mHeader.mJulianDateImage1; }
  // Two real image dates rather than 0 and their difference.
  bool IsOriginalJulianDates() const { return mHeader.mJulianDateImage1 >= kValidJulianDateMin; }
  uint8_t GetUsedColourChannel() const { return mHeader.mUsedColourChannel; }
  double GetMinPlanetocentricLatitude() const;
  double GetMaxPlanetocentricLatitude() const;
  static bool IsPlanetocentricLatitudeValid(double bCentric) { return bCentric >= -90 && bCentric <= 90; }
  void UpdateMinMaxPlanetocentricLatitude(double bCentric);

  bool OpenDriftDataFile() { return Open(); }
  bool OpenDriftDataFileForRead() { return OpenAs(true); }
  bool OpenDriftDataFileForWrite() { return OpenAs(false); }
  bool SeekDriftDataFile(int atIndex) { return Seek(atIndex); }
  bool CloseDriftDataFile() { return Close(); }
  void FlushData() { Flush(); }
  bool TrucateDriftDataFile(int fromIndex);

  // Records: the file must be open (for writing where records are written).
  std::unique_ptr<TClassDriftDataRecord> ReadDriftDataRecord();
  bool WriteDriftDataRecord(TClassDriftDataRecord& record);
  std::unique_ptr<TClassDriftDataRecord> GetDriftDataRecord(int index);
  bool SetDriftDataRecord(int index, TClassDriftDataRecord& record);
  bool AppendDriftDataRecord(TClassDriftDataRecord& record);
  // Appends the records with one write: all of them or, on any refusal or
  // failure, none.
  bool AppendDriftDataRecords(const std::vector<TClassDriftDataRecord*>& records);
  bool InsertDriftDataRecordBefore(int index, TClassDriftDataRecord& record);
  bool DeleteDriftDataRecords(TClassSelectionList& indexList);
  // Whether a record equal within the drift tolerance is in the file.
  bool DriftDataExist(const TClassDriftDataRecord& record);

  TOutputValueForSingularValueComputation GetDefaultDataType();
  double GetOptimumDeltaDriftInDegPerDay();
  // Moves the file within its folder under the name part of newFileName and
  // its protocol along; when the protocol cannot follow, the file is moved back.
  bool RenameFileTo(const QString& newFileName);

 protected:
  bool ReadHeader() override;
  int RecordSize() const override;
  QByteArray EncodeHeader() const override;
  int32_t HeaderCount() const override { return mHeader.mNumberOfRecords; }
  void SetHeaderCount(int32_t count) override { mHeader.mNumberOfRecords = count; }

 private:
  // The record's bytes and range count; false for a record of another body,
  // type, systems or range count.
  bool EncodeRecord(TClassDriftDataRecord& record, QByteArray& bytes, int& ranges) const;
  void NoteRecord(const TClassDriftDataRecord& record, int ranges);
  // Count and latitude range from the records that can be read from the start.
  void Recount(int limit);
  bool MoveProtocol(const QString& oldName, const QString& newName);

  TPlanet mPlanetPrivate;
  TDriftFileType mDriftFileTypePrivate;
  TPlanet mFilePlanet = _Unknown;
  TDriftDataFileHeader mHeader;
};

class TClassOriginalDriftDataFile : public TClassDriftDataFile {
 public:
  TClassOriginalDriftDataFile(TPlanet planet, const QString& fileName, bool readOnly, bool createFileIfNotExists)
      : TClassDriftDataFile(planet, _OriginalDriftData, fileName, readOnly, createFileIfNotExists) {}
};

class TClassDriftAveragesFile : public TClassDriftDataFile {
 public:
  TClassDriftAveragesFile(TPlanet planet, const QString& fileName, bool readOnly, bool createFileIfNotExists)
      : TClassDriftDataFile(planet, _DriftAverages, fileName, readOnly, createFileIfNotExists) {}
};

// The words for a drift-data or drift-average file (the kind taken from the
// extension) whose stored count disagrees with its length or that ends in a
// cut record; empty for a whole file or one that is no such file.
QString DriftDataFileCountMessage(TPlanet planet, const QString& fileName,
                                  const std::function<QString(TStringID)>& text);
