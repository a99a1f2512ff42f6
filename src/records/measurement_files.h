#pragma once
// The four kinds of record file: measurements (".mea", old ".mes"/".sme"),
// central-meridian timings (".cmt", old ".zmp"/".szm"), selections (".wse",
// old ".sel"/".sse") and positional averages (".pav", old ".mit"/".smi"):
// which record class reads and writes their records, record sizes, header
// object types and backup names; measurement files also own their image
// references and carry them along when records are copied or repaired;
// selection and average files carry the log of the run that made them.

#include "records/average_record.h"
#include "records/cmt_record.h"
#include "records/file_types.h"
#include "records/image_references.h"
#include "records/measurement_record.h"
#include "records/observer_list.h"
#include "records/record_log_reference.h"
#include "records/selection_record.h"

#include <memory>
#include <typeinfo>

// The state of one record during a repair of its image reference.
struct TRecordRepair {
  bool recordChanged = false;
  bool referenceChanged = false;
  bool repaired = false;
  bool erroneous = false;
};

// Record sizes, object type and backup extensions of one kind.
struct TRecordFileKind {
  TTaliskorFileType mOldType1;
  TTaliskorFileType mOldType2;
  TTaliskorFileType mCurrentType;
  int mOldRecordSize;
  int mCurrentRecordSize;
  TObjectDataType mObjectType;
  const char* mBakExt[3];  // for mOldType1, mOldType2, mCurrentType
};

bool IsFileOfKind(const TRecordFileKind& kind, TTaliskorFileType type);
// Record size of a type of this kind; 1 for a type of another kind.
int RecordSizeOfKind(const TRecordFileKind& kind, TTaliskorFileType type);
bool GetBakFileNameOfKind(const TRecordFileKind& kind, const QString& fileName, QString& bakFileName);
// A name of another kind opens no file: the object stays invalid.
QString FileNameForKind(const TRecordFileKind& kind, const QString& fileName);

// The record as R, or null: an exact match is told by its type alone, which
// costs less than a cast in a scan of many records.
template <class R, class A>
R* RecordAs(A& record) {
  if (typeid(record) == typeid(R)) return static_cast<R*>(&record);
  return dynamic_cast<R*>(&record);
}

// What every kind does the same way, from its traits: Kind::kKind, Kind::Record,
// Kind::NewRecord(body), Kind::Read(record, bytes, old, checkError) and
// Kind::Write(record, bytes, old). Self is the file class itself; its
// constructor ends with InitializeFile() once its companions exist.
template <class Self, class Kind, class Base>
class TObjectFileOfKind : public Base {
 public:
  TObjectDataType GetObjectType() const override { return Kind::kKind.mObjectType; }
  int GetRecordSize() const override { return mRecordSize; }
  std::unique_ptr<TClassObjectPositionAbstract> DecodeObjectPosition(TBinaryReader& bytes,
                                                                     bool checkError) const override {
    auto record = Kind::NewRecord(this->mPlanet);
    if (!Kind::Read(*record, bytes, this->IsHeaderLess(), checkError)) return nullptr;
    return record;
  }
  bool EncodeObjectPosition(const TClassObjectPositionAbstract& record, TBinaryWriter& bytes) const override {
    const auto* r = dynamic_cast<const typename Kind::Record*>(&record);
    return r && mRecordSize != 1 && Kind::Write(*r, bytes, this->IsHeaderLess());
  }
  // Kinds with Kind::WriteCurrentInto(record, target) encode the current
  // layout in place.
  bool EncodeObjectPositionInto(const TClassObjectPositionAbstract& record, char* target) const override {
    if constexpr (requires(const typename Kind::Record& r, char* t) { Kind::WriteCurrentInto(r, t); }) {
      const auto* r = RecordAs<const typename Kind::Record>(record);
      if (r && mRecordSize == Kind::kKind.mCurrentRecordSize && !this->IsHeaderLess()) {
        Kind::WriteCurrentInto(*r, target);
        return true;
      }
    }
    return Base::EncodeObjectPositionInto(record, target);
  }
  std::unique_ptr<TClassObjectPositionAbstract> NewObjectPosition() const override {
    return Kind::NewRecord(this->mPlanet);
  }
  bool DecodeObjectPositionInto(TBinaryReader& bytes, TClassObjectPositionAbstract& record,
                                bool checkError) const override {
    auto* r = RecordAs<typename Kind::Record>(record);
    return r && Kind::Read(*r, bytes, this->IsHeaderLess(), checkError);
  }
  // Same class and body, writable, created when missing; observer name,
  // address and sorted flag of this file; marked changed.
  std::unique_ptr<TClassObjectFileAbstract> CreateFileOfSameType(const QString& fileName,
                                                                 bool isTempFile) const override {
    auto file = std::make_unique<Self>(this->mPlanet, fileName, false, true, isTempFile);
    file->SetHeaderName(this->GetHeaderName());
    file->SetHeaderAddress(this->GetHeaderAddress());
    file->SetSorted(this->IsSorted());
    file->SetChangedFlag(true);
    return file;
  }
  bool GetBakFileName(const QString& fileName, QString& bakFileName) const override {
    return GetBakFileNameOfKind(Kind::kKind, fileName, bakFileName);
  }

 protected:
  TObjectFileOfKind(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate, bool isTempFile)
      : Base(planet, FileNameForKind(Kind::kKind, fileName), readOnly, fileToCreate, isTempFile),
        mRecordSize(RecordSizeOfKind(Kind::kKind, GetFileTypeFromFileName(fileName))) {}

  int mRecordSize;
};

struct TMeasurementFileKind {
  using Record = TClassObjectPositionMeasurement;
  static const TRecordFileKind kKind;
  static std::unique_ptr<Record> NewRecord(TPlanet planet);
  static bool Read(Record& r, TBinaryReader& bytes, bool old, bool checkError);
  static bool Write(const Record& r, TBinaryWriter& bytes, bool old);
};
struct TCentralMeridianTimingFileKind {
  using Record = TClassObjectPositionCentralMeridianTiming;
  static const TRecordFileKind kKind;
  static std::unique_ptr<Record> NewRecord(TPlanet planet);
  static bool Read(Record& r, TBinaryReader& bytes, bool old, bool checkError);
  static bool Write(const Record& r, TBinaryWriter& bytes, bool old);
};
struct TSelectionFileKind {
  using Record = TClassObjectPositionSelection;
  static const TRecordFileKind kKind;
  static std::unique_ptr<Record> NewRecord(TPlanet planet);
  static bool Read(Record& r, TBinaryReader& bytes, bool old, bool checkError);
  static bool Write(const Record& r, TBinaryWriter& bytes, bool old);
  static void WriteCurrentInto(const Record& r, char* target) { r.EncodeRecordInto(target); }
};
struct TPositionalAveragesFileKind {
  using Record = TClassObjectPositionPositionalAverages;
  static const TRecordFileKind kKind;
  static std::unique_ptr<Record> NewRecord(TPlanet planet);
  static bool Read(Record& r, TBinaryReader& bytes, bool old, bool checkError);
  static bool Write(const Record& r, TBinaryWriter& bytes, bool old);
};

class TClassObjectFileMEA : public TObjectFileOfKind<TClassObjectFileMEA, TMeasurementFileKind,
                                                     TClassObjectFileWithOldObserverListFunctions> {
 public:
  static constexpr const TRecordFileKind& kKind = TMeasurementFileKind::kKind;
  TClassObjectFileMEA(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate, bool isTempFile);
  ~TClassObjectFileMEA() override;

  void ResetFileData() override;
  bool RenameExternalReferencesTo(const QString& newFilePath) override;
  bool AttachSelectedObjectsReferencesFrom(TClassObjectFileAbstract& objectFile,
                                           const TClassSelectionList& selectedRecords) override;
  bool RepairReferencesAndSave(QStringList& protocol, const TRecordTextContext& config, int& numberOfValidReferences,
                               int& numberOfRepairedRecordsReferences, int& numberOfErroneousReferences,
                               bool& breakProcess, bool& abortAll) override;

  TClassImageMeasurementReferences* GetImageReferences() { return mImageReferences.get(); }
  // References that could not be copied by the last attach (unknown IDs);
  // records without an ID are skipped and not counted.
  int GetFailedReferenceCopies() const { return int(mLostReferenceRecords.size()); }

 private:
  bool FindRecordReference(int index, TClassObjectPositionMeasurement& record, TClassConfigImageMeasurement& settings,
                           TRecordRepair& state, QStringList& protocol, const TRecordTextContext& config);

  std::unique_ptr<TClassImageMeasurementReferences> mImageReferences;
};

class TClassObjectFileCMT : public TObjectFileOfKind<TClassObjectFileCMT, TCentralMeridianTimingFileKind,
                                                     TClassObjectFileWithOldObserverListFunctions> {
 public:
  static constexpr const TRecordFileKind& kKind = TCentralMeridianTimingFileKind::kKind;
  TClassObjectFileCMT(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate, bool isTempFile);
  ~TClassObjectFileCMT() override;
};

// Selection files: records taken from measurements and timings, the image
// references of those from measurements, and the selection log
// (selection_files.cpp).
class TClassObjectFileWSE
    : public TObjectFileOfKind<TClassObjectFileWSE, TSelectionFileKind, TClassObjectFileAbstract> {
 public:
  static constexpr const TRecordFileKind& kKind = TSelectionFileKind::kKind;
  TClassObjectFileWSE(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate, bool isTempFile);
  ~TClassObjectFileWSE() override;

  // A selection record made from a source record, appended (the file open).
  bool AppendObjectPositionMEA(const TClassObjectPositionMeasurement& record, const QString& observerCode_WIDE);
  bool AppendObjectPositionCMT(const TClassObjectPositionCentralMeridianTiming& record,
                               const QString& observerCode_WIDE);

  void ResetFileData() override;
  bool RenameExternalReferencesTo(const QString& newFilePath) override;
  bool RenameLogFileTo(const QString& newFilePath) override;
  bool WriteReferencInfoFrom(TClassObjectFileAbstract& objectFile) override;
  bool AttachSelectedObjectsReferencesFrom(TClassObjectFileAbstract& objectFile,
                                           const TClassSelectionList& selectedRecords) override;
  bool RepairReferencesAndSave(QStringList& protocol, const TRecordTextContext& config, int& numberOfValidReferences,
                               int& numberOfRepairedRecordsReferences, int& numberOfErroneousReferences,
                               bool& breakProcess, bool& abortAll) override;
  TClassImageMeasurementReferences* GetImageReferences() { return mImageReferences.get(); }
  TClassSelectionLogReference* GetSelectionLogFile() { return mSelectionLogFile.get(); }

 private:
  bool FindSelectionReference(int index, TClassObjectPositionSelection& record, TClassConfigImageMeasurement& settings,
                              TRecordRepair& state, QStringList& protocol, const TRecordTextContext& config);

  std::unique_ptr<TClassImageMeasurementReferences> mImageReferences;
  std::unique_ptr<TClassSelectionLogReference> mSelectionLogFile;
};

// Image-measurement settings that open the image of a selection record taken
// from a measurement with its feature marked: the position cross at the
// record's System I longitude and planetographic latitude, the record's codes
// and texts, measured positions and descriptions shown.
void TakeSelectionIntoImageMeasurementSettings(const TClassObjectPositionSelection& record,
                                               TClassConfigImageMeasurement& settings);

// The selection record made from a measurement or a timing of a file whose
// observer code is given (what the Append...MEA/CMT operations append).
TClassObjectPositionSelection SelectionFromMeasurement(TPlanet planet, const TClassObjectPositionMeasurement& record,
                                                       const QString& observerCode_WIDE);
TClassObjectPositionSelection SelectionFromTiming(TPlanet planet,
                                                  const TClassObjectPositionCentralMeridianTiming& record,
                                                  const QString& observerCode_WIDE);

// Positional-average files: records and the averaging log (average_files.cpp).
class TClassObjectFilePAV
    : public TObjectFileOfKind<TClassObjectFilePAV, TPositionalAveragesFileKind, TClassObjectFileAbstract> {
 public:
  static constexpr const TRecordFileKind& kKind = TPositionalAveragesFileKind::kKind;
  TClassObjectFilePAV(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate, bool isTempFile);
  ~TClassObjectFilePAV() override;

  bool RenameLogFileTo(const QString& newFilePath) override;
  bool WriteReferencInfoFrom(TClassObjectFileAbstract& objectFile) override;
  TClassPositionalAveragesLogReference* GetPositionalAveragesLogFile() { return mPositionalAveragesLogFile.get(); }

 private:
  std::unique_ptr<TClassPositionalAveragesLogReference> mPositionalAveragesLogFile;
};

// The file object of the kind a file name's extension names; none for others.
std::unique_ptr<TClassObjectFileAbstract> CreateObjectFileForName(TPlanet planet, const QString& fileName,
                                                                  bool readOnly, bool fileToCreate, bool isTempFile);
