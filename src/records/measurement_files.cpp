/*
 * Ties four kinds of record files (measurements, central meridian timings, selections and
 * positional averages) to their two old formats and the current one. A constant table per kind
 * holds file types, record sizes and backup extensions; small functions per kind create a record
 * and read or write it in the old or current layout. The helpers by extension take their answers
 * from these tables, and CreateObjectFileForName uses them to choose the file class. Constructors
 * of the file classes start the reading themselves and their destructors close the file, so both
 * steps run while the object is complete.
 */
#include "records/measurement_files.h"

#include <QFileInfo>

// The order counts: first old type, second old type, current type, then the old and the current
// record size. The three backup extensions follow the order of the types, as GetBakFileNameOfKind
// picks them by position.
const TRecordFileKind TMeasurementFileKind::kKind = {
    _ftPcKIRVAMes,          _ftPcDOLTAMes,  _ftTaliskorMea,       kOldMeasurementRecordSize,
    kMeasurementRecordSize, _odMeasurement, {"~ME", "~ES", "~EA"}};
const TRecordFileKind TCentralMeridianTimingFileKind::kKind = {_ftPcKIRVAZmp,
                                                               _ftPcDOLTAZmp,
                                                               _ftTaliskorCmt,
                                                               kOldCentralMeridianTimingRecordSize,
                                                               kCentralMeridianTimingRecordSize,
                                                               _odCentralMeridianTiming,
                                                               {"~MP", "~ZM", "~MT"}};
// Selections and positional averages share the generic record sizes, so the file type and not the
// size has to tell them apart.
const TRecordFileKind TSelectionFileKind::kKind = {_ftPcKIRVASel,         _ftPcDOLTASel,      _ftTaliskorWse,
                                                   kOldGenericRecordSize, kGenericRecordSize, _odSelection,
                                                   {"~EL", "~SE", "~WS"}};
const TRecordFileKind TPositionalAveragesFileKind::kKind = {_ftPcKIRVAMit,         _ftPcDOLTAMit,      _ftTaliskorPav,
                                                            kOldGenericRecordSize, kGenericRecordSize, _odMeanPosition,
                                                            {"~IT", "~MI", "~AV"}};

// --- The record classes of the kinds ---

std::unique_ptr<TClassObjectPositionMeasurement> TMeasurementFileKind::NewRecord(TPlanet planet) {
  return std::make_unique<Record>(planet, _PlanetEarth);
}
// One flag is enough for three file types, since both old types of a kind share one record layout.
// Write must choose by the same rule, or a file could not be read back.
bool TMeasurementFileKind::Read(Record& r, TBinaryReader& bytes, bool old, bool checkError) {
  return old ? r.ReadFromMESFile(bytes, checkError) : r.ReadFromMEAFile(bytes, checkError);
}
bool TMeasurementFileKind::Write(const Record& r, TBinaryWriter& bytes, bool old) {
  return old ? r.WriteToMESFile(bytes) : r.WriteToMEAFile(bytes);
}

std::unique_ptr<TClassObjectPositionCentralMeridianTiming> TCentralMeridianTimingFileKind::NewRecord(TPlanet planet) {
  return std::make_unique<Record>(planet);
}
bool TCentralMeridianTimingFileKind::Read(Record& r, TBinaryReader& bytes, bool old, bool checkError) {
  return old ? r.ReadFromZMPFile(bytes, checkError) : r.ReadFromCMTFile(bytes, checkError);
}
bool TCentralMeridianTimingFileKind::Write(const Record& r, TBinaryWriter& bytes, bool old) {
  return old ? r.WriteToZMPFile(bytes) : r.WriteToCMTFile(bytes);
}

std::unique_ptr<TClassObjectPositionSelection> TSelectionFileKind::NewRecord(TPlanet planet) {
  return std::make_unique<Record>(planet, _PlanetEarth);
}
bool TSelectionFileKind::Read(Record& r, TBinaryReader& bytes, bool old, bool checkError) {
  return old ? r.ReadFromSELFile(bytes, checkError) : r.ReadFromWSEFile(bytes, checkError);
}
bool TSelectionFileKind::Write(const Record& r, TBinaryWriter& bytes, bool old) {
  return old ? r.WriteToSELFile(bytes) : r.WriteToWSEFile(bytes);
}

std::unique_ptr<TClassObjectPositionPositionalAverages> TPositionalAveragesFileKind::NewRecord(TPlanet planet) {
  return std::make_unique<Record>(planet, _PlanetEarth);
}
bool TPositionalAveragesFileKind::Read(Record& r, TBinaryReader& bytes, bool old, bool checkError) {
  return old ? r.ReadFromMITFile(bytes, checkError) : r.ReadFromPAVFile(bytes, checkError);
}
bool TPositionalAveragesFileKind::Write(const Record& r, TBinaryWriter& bytes, bool old) {
  return old ? r.WriteToMITFile(bytes) : r.WriteToPAVFile(bytes);
}

// --- Kinds by extension ---

bool IsFileOfKind(const TRecordFileKind& kind, TTaliskorFileType type) {
  return type == kind.mOldType1 || type == kind.mOldType2 || type == kind.mCurrentType;
}

// An empty result marks a name whose type does not belong to the kind.
QString FileNameForKind(const TRecordFileKind& kind, const QString& fileName) {
  return IsFileOfKind(kind, GetFileTypeFromFileName(fileName)) ? fileName : QString();
}

int RecordSizeOfKind(const TRecordFileKind& kind, TTaliskorFileType type) {
  if (type == kind.mCurrentType) return kind.mCurrentRecordSize;
  if (type == kind.mOldType1 || type == kind.mOldType2) return kind.mOldRecordSize;
  // A type foreign to the kind gives 1 and not 0, so dividing a byte count by the result stays
  // defined.
  return 1;
}

// False means a foreign type, with bakFileName left equal to fileName. True can come with an empty
// bakFileName, when the name has no extension to replace, so callers have to check both.
bool GetBakFileNameOfKind(const TRecordFileKind& kind, const QString& fileName, QString& bakFileName) {
  bakFileName = fileName;
  const TTaliskorFileType type = GetFileTypeFromFileName(fileName);
  if (!IsFileOfKind(kind, type)) return false;
  // Position in mBakExt: 0 and 1 for the old types, 2 for the current one, which is all that
  // remains after the test above.
  const int which = type == kind.mOldType1 ? 0 : type == kind.mOldType2 ? 1 : 2;
  const QString ext = QFileInfo(fileName).suffix();
  if (ext.isEmpty()) {
    bakFileName.clear();
    return true;
  }
  // Only the part after the last dot is exchanged and the dot stays. For "jup.mea" of the current
  // measurement type, left(7 - 3) keeps "jup." and the result is "jup.~EA".
  bakFileName = fileName.left(fileName.size() - ext.size()) + QLatin1String(kind.mBakExt[which]);
  return true;
}

// The extension alone decides the class; the file's content plays no part in the choice. No type
// stands in two tables, so the order of the tests does not matter. Other types give a null
// pointer, which the caller must expect.
std::unique_ptr<TClassObjectFileAbstract> CreateObjectFileForName(TPlanet planet, const QString& fileName,
                                                                  bool readOnly, bool fileToCreate, bool isTempFile) {
  const TTaliskorFileType type = GetFileTypeFromFileName(fileName);
  if (IsFileOfKind(TClassObjectFileMEA::kKind, type))
    return std::make_unique<TClassObjectFileMEA>(planet, fileName, readOnly, fileToCreate, isTempFile);
  if (IsFileOfKind(TClassObjectFileCMT::kKind, type))
    return std::make_unique<TClassObjectFileCMT>(planet, fileName, readOnly, fileToCreate, isTempFile);
  if (IsFileOfKind(TClassObjectFileWSE::kKind, type))
    return std::make_unique<TClassObjectFileWSE>(planet, fileName, readOnly, fileToCreate, isTempFile);
  if (IsFileOfKind(TClassObjectFilePAV::kKind, type))
    return std::make_unique<TClassObjectFilePAV>(planet, fileName, readOnly, fileToCreate, isTempFile);
  return nullptr;
}

// --- The file classes: companions first, then the file is read ---

TClassObjectFileMEA::TClassObjectFileMEA(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate,
                                         bool isTempFile)
    : TObjectFileOfKind(planet, fileName, readOnly, fileToCreate, isTempFile),
      mImageReferences(std::make_unique<TClassImageMeasurementReferences>(planet, fileName)) {
  // Called here and not in a base constructor, where virtual calls would not yet reach this class
  // and mImageReferences would not exist.
  InitializeFile();
}

// Each file class closes before its own parts go, so a pending header is
// written while every operation of the kind still works.
TClassObjectFileMEA::~TClassObjectFileMEA() { CloseObjectFile(); }

void TClassObjectFileMEA::ResetFileData() {
  TClassObjectFileAbstract::ResetFileData();
  // The test covers a reset that comes while there is no companion object.
  if (mImageReferences) mImageReferences->ResetData();
}

// Only the reference companion is moved to the new name here; mFileName is not touched.
bool TClassObjectFileMEA::RenameExternalReferencesTo(const QString& newFilePath) {
  return mImageReferences->ExchangeFileName(newFilePath);
}

TClassObjectFileCMT::TClassObjectFileCMT(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate,
                                         bool isTempFile)
    : TObjectFileOfKind(planet, fileName, readOnly, fileToCreate, isTempFile) {
  // This class sets up no companion, but the call still belongs in its own constructor, so that
  // overrides of this class take effect during reading.
  InitializeFile();
}

// Once this body has ended, virtual calls go to the base class, so closing cannot be left to the
// base destructor.
TClassObjectFileCMT::~TClassObjectFileCMT() { CloseObjectFile(); }
