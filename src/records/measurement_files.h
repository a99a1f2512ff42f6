#pragma once
// The four kinds of record file: measurements (".mea", old ".mes"/".sme"),
// central-meridian timings (".cmt", old ".zmp"/".szm"), selections (".wse",
// old ".sel"/".sse") and positional averages (".pav", old ".mit"/".smi"):
// which record class reads and writes their records, record sizes, header
// object types and backup names; measurement files also own their image
// references and carry them along when records are copied or repaired.

#include "records/image_references.h"
#include "records/observer_list.h"

#include <memory>

class TClassObjectPositionMeasurement;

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

// Record size of a type of this kind; 1 for a type of another kind.
int RecordSizeOfKind(const TRecordFileKind& kind, TTaliskorFileType type);
bool GetBakFileNameOfKind(const TRecordFileKind& kind, const QString& fileName, QString& bakFileName);

class TClassObjectFileMEA : public TClassObjectFileWithOldObserverListFunctions {
 public:
  static const TRecordFileKind kKind;
  TClassObjectFileMEA(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate, bool isTempFile);
  ~TClassObjectFileMEA() override;

  void ResetFileData() override;
  TObjectDataType GetObjectType() const override { return _odMeasurement; }
  int GetRecordSize() const override { return mRecordSize; }
  std::unique_ptr<TClassObjectPositionAbstract> DecodeObjectPosition(TBinaryReader& bytes,
                                                                     bool checkError) const override;
  bool EncodeObjectPosition(const TClassObjectPositionAbstract& record, TBinaryWriter& bytes) const override;
  std::unique_ptr<TClassObjectFileAbstract> CreateFileOfSameType(const QString& fileName,
                                                                bool isTempFile) const override;
  bool GetBakFileName(const QString& fileName, QString& bakFileName) const override;
  bool RenameExternalReferencesTo(const QString& newFilePath) override;
  bool AttachSelectedObjectsReferencesFrom(TClassObjectFileAbstract& objectFile,
                                           const TClassSelectionList& selectedRecords) override;
  bool RepairReferencesAndSave(QStringList& protocol, const TRecordTextContext& config, int& numberOfValidReferences,
                               int& numberOfRepairedRecordsReferences, int& numberOfErroneousReferences,
                               bool& breakProcess, bool& abortAll) override;

  TClassImageMeasurementReferences* GetImageReferences() { return mImageReferences.get(); }
  // References that could not be copied by the last attach (unknown IDs);
  // records without an ID are skipped and not counted.
  int GetFailedReferenceCopies() const { return mFailedReferenceCopies; }

  // Chooses among several places a missing file was found at: the index, or
  // -1 to stop the repair. Installed by the user interface.
  using TFileChoice = std::function<int(const QString& referenceFile, const QString& oldPath,
                                        const QStringList& finds)>;
  static void SetFileChoiceHandler(TFileChoice handler);

 private:
  bool FindRecordReference(int index, TClassObjectPositionMeasurement& record, TClassConfigImageMeasurement& settings,
                           TRecordRepair& state, QStringList& protocol, const TRecordTextContext& config);

  int mRecordSize = 1;
  std::unique_ptr<TClassImageMeasurementReferences> mImageReferences;
  int mFailedReferenceCopies = 0;
};

class TClassObjectFileCMT : public TClassObjectFileWithOldObserverListFunctions {
 public:
  static const TRecordFileKind kKind;
  TClassObjectFileCMT(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate, bool isTempFile);
  ~TClassObjectFileCMT() override;

  TObjectDataType GetObjectType() const override { return _odCentralMeridianTiming; }
  int GetRecordSize() const override { return mRecordSize; }
  std::unique_ptr<TClassObjectPositionAbstract> DecodeObjectPosition(TBinaryReader& bytes,
                                                                     bool checkError) const override;
  bool EncodeObjectPosition(const TClassObjectPositionAbstract& record, TBinaryWriter& bytes) const override;
  std::unique_ptr<TClassObjectFileAbstract> CreateFileOfSameType(const QString& fileName,
                                                                bool isTempFile) const override;
  bool GetBakFileName(const QString& fileName, QString& bakFileName) const override;

 private:
  int mRecordSize = 1;
};

// Selection and positional-average files: records, sizes and names here;
// their logs and the repair of selection references belong to the selection
// and averaging tools.
class TClassObjectFileWSE : public TClassObjectFileAbstract {
 public:
  static const TRecordFileKind kKind;
  TClassObjectFileWSE(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate, bool isTempFile);
  ~TClassObjectFileWSE() override;

  void ResetFileData() override;
  TObjectDataType GetObjectType() const override { return _odSelection; }
  int GetRecordSize() const override { return mRecordSize; }
  std::unique_ptr<TClassObjectPositionAbstract> DecodeObjectPosition(TBinaryReader& bytes,
                                                                     bool checkError) const override;
  bool EncodeObjectPosition(const TClassObjectPositionAbstract& record, TBinaryWriter& bytes) const override;
  std::unique_ptr<TClassObjectFileAbstract> CreateFileOfSameType(const QString& fileName,
                                                                bool isTempFile) const override;
  bool GetBakFileName(const QString& fileName, QString& bakFileName) const override;
  bool RenameExternalReferencesTo(const QString& newFilePath) override;
  TClassImageMeasurementReferences* GetImageReferences() { return mImageReferences.get(); }

 private:
  int mRecordSize = 1;
  std::unique_ptr<TClassImageMeasurementReferences> mImageReferences;
};

class TClassObjectFilePAV : public TClassObjectFileAbstract {
 public:
  static const TRecordFileKind kKind;
  TClassObjectFilePAV(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate, bool isTempFile);
  ~TClassObjectFilePAV() override;

  TObjectDataType GetObjectType() const override { return _odMeanPosition; }
  int GetRecordSize() const override { return mRecordSize; }
  std::unique_ptr<TClassObjectPositionAbstract> DecodeObjectPosition(TBinaryReader& bytes,
                                                                     bool checkError) const override;
  bool EncodeObjectPosition(const TClassObjectPositionAbstract& record, TBinaryWriter& bytes) const override;
  std::unique_ptr<TClassObjectFileAbstract> CreateFileOfSameType(const QString& fileName,
                                                                bool isTempFile) const override;
  bool GetBakFileName(const QString& fileName, QString& bakFileName) const override;

 private:
  int mRecordSize = 1;
};

// The file object of the kind a file name's extension names; none for others.
std::unique_ptr<TClassObjectFileAbstract> CreateObjectFileForName(TPlanet planet, const QString& fileName,
                                                                  bool readOnly, bool fileToCreate, bool isTempFile);
