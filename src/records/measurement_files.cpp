#include "records/measurement_files.h"

#include "records/average_record.h"
#include "records/cmt_record.h"
#include "records/file_types.h"
#include "records/measurement_record.h"
#include "records/selection_record.h"

#include <QFileInfo>

const TRecordFileKind TClassObjectFileMEA::kKind = {
    _ftPcKIRVAMes, _ftPcDOLTAMes, _ftTaliskorMea, kOldMeasurementRecordSize, kMeasurementRecordSize,
    _odMeasurement, {"~ME", "~ES", "~EA"}};
const TRecordFileKind TClassObjectFileCMT::kKind = {
    _ftPcKIRVAZmp, _ftPcDOLTAZmp, _ftTaliskorCmt, kOldCentralMeridianTimingRecordSize,
    kCentralMeridianTimingRecordSize, _odCentralMeridianTiming, {"~MP", "~ZM", "~MT"}};
const TRecordFileKind TClassObjectFileWSE::kKind = {
    _ftPcKIRVASel, _ftPcDOLTASel, _ftTaliskorWse, kOldGenericRecordSize, kGenericRecordSize,
    _odSelection, {"~EL", "~SE", "~WS"}};
const TRecordFileKind TClassObjectFilePAV::kKind = {
    _ftPcKIRVAMit, _ftPcDOLTAMit, _ftTaliskorPav, kOldGenericRecordSize, kGenericRecordSize,
    _odMeanPosition, {"~IT", "~MI", "~AV"}};

namespace {
bool IsOfKind(const TRecordFileKind& kind, TTaliskorFileType type) {
  return type == kind.mOldType1 || type == kind.mOldType2 || type == kind.mCurrentType;
}
// A name of another kind opens no file: the object stays invalid.
QString NameForKind(const TRecordFileKind& kind, const QString& fileName) {
  return IsOfKind(kind, GetFileTypeFromFileName(fileName)) ? fileName : QString();
}

// Reads one record of class R at the reader with the old or current layout.
template <class R, bool (R::*ReadOld)(TBinaryReader&, bool), bool (R::*ReadNew)(TBinaryReader&, bool), class... A>
std::unique_ptr<TClassObjectPositionAbstract> Decode(bool old, TBinaryReader& bytes, bool checkError, A... args) {
  auto record = std::make_unique<R>(args...);
  if (!(record.get()->*(old ? ReadOld : ReadNew))(bytes, checkError)) return nullptr;
  return record;
}

template <class R>
const R* As(const TClassObjectPositionAbstract& record) {
  return dynamic_cast<const R*>(&record);
}
}  // namespace

int RecordSizeOfKind(const TRecordFileKind& kind, TTaliskorFileType type) {
  if (type == kind.mCurrentType) return kind.mCurrentRecordSize;
  if (type == kind.mOldType1 || type == kind.mOldType2) return kind.mOldRecordSize;
  return 1;
}

bool GetBakFileNameOfKind(const TRecordFileKind& kind, const QString& fileName, QString& bakFileName) {
  bakFileName = fileName;
  const TTaliskorFileType type = GetFileTypeFromFileName(fileName);
  if (!IsOfKind(kind, type)) return false;
  const int which = type == kind.mOldType1 ? 0 : type == kind.mOldType2 ? 1 : 2;
  const QString ext = QFileInfo(fileName).suffix();
  if (ext.isEmpty()) {
    bakFileName.clear();
    return true;
  }
  bakFileName = fileName.left(fileName.size() - ext.size()) + QLatin1String(kind.mBakExt[which]);
  return true;
}

std::unique_ptr<TClassObjectFileAbstract> CreateObjectFileForName(TPlanet planet, const QString& fileName,
                                                                  bool readOnly, bool fileToCreate, bool isTempFile) {
  const TTaliskorFileType type = GetFileTypeFromFileName(fileName);
  if (IsOfKind(TClassObjectFileMEA::kKind, type))
    return std::make_unique<TClassObjectFileMEA>(planet, fileName, readOnly, fileToCreate, isTempFile);
  if (IsOfKind(TClassObjectFileCMT::kKind, type))
    return std::make_unique<TClassObjectFileCMT>(planet, fileName, readOnly, fileToCreate, isTempFile);
  if (IsOfKind(TClassObjectFileWSE::kKind, type))
    return std::make_unique<TClassObjectFileWSE>(planet, fileName, readOnly, fileToCreate, isTempFile);
  if (IsOfKind(TClassObjectFilePAV::kKind, type))
    return std::make_unique<TClassObjectFilePAV>(planet, fileName, readOnly, fileToCreate, isTempFile);
  return nullptr;
}

// --- Copies of another name keep observer name, address and order ---

template <class F>
std::unique_ptr<TClassObjectFileAbstract> CreateSameType(const TClassObjectFileAbstract& from, const QString& name,
                                                         bool isTempFile) {
  auto file = std::make_unique<F>(from.GetPlanet(), name, false, true, isTempFile);
  file->SetHeaderName(from.GetHeaderName());
  file->SetHeaderAddress(from.GetHeaderAddress());
  file->SetSorted(from.IsSorted());
  file->SetChangedFlag(true);
  return file;
}

// --- Measurements ---

TClassObjectFileMEA::TClassObjectFileMEA(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate,
                                         bool isTempFile)
    : TClassObjectFileWithOldObserverListFunctions(planet, NameForKind(kKind, fileName), readOnly, fileToCreate,
                                                   isTempFile),
      mRecordSize(RecordSizeOfKind(kKind, GetFileTypeFromFileName(fileName))),
      mImageReferences(std::make_unique<TClassImageMeasurementReferences>(planet, fileName)) {
  InitializeFile();
}

TClassObjectFileMEA::~TClassObjectFileMEA() { CloseObjectFile(); }

void TClassObjectFileMEA::ResetFileData() {
  TClassObjectFileAbstract::ResetFileData();
  if (mImageReferences) mImageReferences->ResetData();
}

std::unique_ptr<TClassObjectPositionAbstract> TClassObjectFileMEA::DecodeObjectPosition(TBinaryReader& bytes,
                                                                                      bool checkError) const {
  using R = TClassObjectPositionMeasurement;
  return Decode<R, &R::ReadFromMESFile, &R::ReadFromMEAFile>(IsHeaderLess(), bytes, checkError, mPlanet,
                                                               _PlanetEarth);
}

bool TClassObjectFileMEA::EncodeObjectPosition(const TClassObjectPositionAbstract& record,
                                               TBinaryWriter& bytes) const {
  const auto* r = As<TClassObjectPositionMeasurement>(record);
  if (!r || mRecordSize == 1) return false;
  return IsHeaderLess() ? r->WriteToMESFile(bytes) : r->WriteToMEAFile(bytes);
}

std::unique_ptr<TClassObjectFileAbstract> TClassObjectFileMEA::CreateFileOfSameType(const QString& fileName,
                                                                                    bool isTempFile) const {
  return CreateSameType<TClassObjectFileMEA>(*this, fileName, isTempFile);
}

bool TClassObjectFileMEA::GetBakFileName(const QString& fileName, QString& bakFileName) const {
  return GetBakFileNameOfKind(kKind, fileName, bakFileName);
}

bool TClassObjectFileMEA::RenameExternalReferencesTo(const QString& newFilePath) {
  return mImageReferences->ExchangeFileName(newFilePath);
}

// --- Central-meridian timings ---

TClassObjectFileCMT::TClassObjectFileCMT(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate,
                                         bool isTempFile)
    : TClassObjectFileWithOldObserverListFunctions(planet, NameForKind(kKind, fileName), readOnly, fileToCreate,
                                                   isTempFile),
      mRecordSize(RecordSizeOfKind(kKind, GetFileTypeFromFileName(fileName))) {
  InitializeFile();
}

TClassObjectFileCMT::~TClassObjectFileCMT() { CloseObjectFile(); }

std::unique_ptr<TClassObjectPositionAbstract> TClassObjectFileCMT::DecodeObjectPosition(TBinaryReader& bytes,
                                                                                      bool checkError) const {
  using R = TClassObjectPositionCentralMeridianTiming;
  return Decode<R, &R::ReadFromZMPFile, &R::ReadFromCMTFile>(IsHeaderLess(), bytes, checkError, mPlanet);
}

bool TClassObjectFileCMT::EncodeObjectPosition(const TClassObjectPositionAbstract& record,
                                               TBinaryWriter& bytes) const {
  const auto* r = As<TClassObjectPositionCentralMeridianTiming>(record);
  if (!r || mRecordSize == 1) return false;
  return IsHeaderLess() ? r->WriteToZMPFile(bytes) : r->WriteToCMTFile(bytes);
}

std::unique_ptr<TClassObjectFileAbstract> TClassObjectFileCMT::CreateFileOfSameType(const QString& fileName,
                                                                                    bool isTempFile) const {
  return CreateSameType<TClassObjectFileCMT>(*this, fileName, isTempFile);
}

bool TClassObjectFileCMT::GetBakFileName(const QString& fileName, QString& bakFileName) const {
  return GetBakFileNameOfKind(kKind, fileName, bakFileName);
}

// --- Selections ---

TClassObjectFileWSE::TClassObjectFileWSE(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate,
                                         bool isTempFile)
    : TClassObjectFileAbstract(planet, NameForKind(kKind, fileName), readOnly, fileToCreate, isTempFile),
      mRecordSize(RecordSizeOfKind(kKind, GetFileTypeFromFileName(fileName))),
      mImageReferences(std::make_unique<TClassImageMeasurementReferences>(planet, fileName)) {
  InitializeFile();
}

TClassObjectFileWSE::~TClassObjectFileWSE() { CloseObjectFile(); }

void TClassObjectFileWSE::ResetFileData() {
  TClassObjectFileAbstract::ResetFileData();
  if (mImageReferences) mImageReferences->ResetData();
}

std::unique_ptr<TClassObjectPositionAbstract> TClassObjectFileWSE::DecodeObjectPosition(TBinaryReader& bytes,
                                                                                      bool checkError) const {
  using R = TClassObjectPositionSelection;
  return Decode<R, &R::ReadFromSELFile, &R::ReadFromWSEFile>(IsHeaderLess(), bytes, checkError, mPlanet,
                                                               _PlanetEarth);
}

bool TClassObjectFileWSE::EncodeObjectPosition(const TClassObjectPositionAbstract& record,
                                               TBinaryWriter& bytes) const {
  const auto* r = As<TClassObjectPositionSelection>(record);
  if (!r || mRecordSize == 1) return false;
  return IsHeaderLess() ? r->WriteToSELFile(bytes) : r->WriteToWSEFile(bytes);
}

std::unique_ptr<TClassObjectFileAbstract> TClassObjectFileWSE::CreateFileOfSameType(const QString& fileName,
                                                                                    bool isTempFile) const {
  return CreateSameType<TClassObjectFileWSE>(*this, fileName, isTempFile);
}

bool TClassObjectFileWSE::GetBakFileName(const QString& fileName, QString& bakFileName) const {
  return GetBakFileNameOfKind(kKind, fileName, bakFileName);
}

bool TClassObjectFileWSE::RenameExternalReferencesTo(const QString& newFilePath) {
  return mImageReferences->ExchangeFileName(newFilePath);
}

// --- Positional averages ---

TClassObjectFilePAV::TClassObjectFilePAV(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate,
                                         bool isTempFile)
    : TClassObjectFileAbstract(planet, NameForKind(kKind, fileName), readOnly, fileToCreate, isTempFile),
      mRecordSize(RecordSizeOfKind(kKind, GetFileTypeFromFileName(fileName))) {
  InitializeFile();
}

TClassObjectFilePAV::~TClassObjectFilePAV() { CloseObjectFile(); }

std::unique_ptr<TClassObjectPositionAbstract> TClassObjectFilePAV::DecodeObjectPosition(TBinaryReader& bytes,
                                                                                      bool checkError) const {
  using R = TClassObjectPositionPositionalAverages;
  return Decode<R, &R::ReadFromMITFile, &R::ReadFromPAVFile>(IsHeaderLess(), bytes, checkError, mPlanet,
                                                               _PlanetEarth);
}

bool TClassObjectFilePAV::EncodeObjectPosition(const TClassObjectPositionAbstract& record,
                                               TBinaryWriter& bytes) const {
  const auto* r = As<TClassObjectPositionPositionalAverages>(record);
  if (!r || mRecordSize == 1) return false;
  return IsHeaderLess() ? r->WriteToMITFile(bytes) : r->WriteToPAVFile(bytes);
}

std::unique_ptr<TClassObjectFileAbstract> TClassObjectFilePAV::CreateFileOfSameType(const QString& fileName,
                                                                                    bool isTempFile) const {
  return CreateSameType<TClassObjectFilePAV>(*this, fileName, isTempFile);
}

bool TClassObjectFilePAV::GetBakFileName(const QString& fileName, QString& bakFileName) const {
  return GetBakFileNameOfKind(kKind, fileName, bakFileName);
}
