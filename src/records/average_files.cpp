// Positional-average files: the log of the averaging run that made the file
// moves with it and is copied when the file is written into a new one.

#include "records/measurement_files.h"

TClassObjectFilePAV::TClassObjectFilePAV(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate,
                                         bool isTempFile)
    : TObjectFileOfKind(planet, fileName, readOnly, fileToCreate, isTempFile),
      mPositionalAveragesLogFile(std::make_unique<TClassPositionalAveragesLogReference>(planet, fileName)) {
  InitializeFile();
}

TClassObjectFilePAV::~TClassObjectFilePAV() { CloseObjectFile(); }

bool TClassObjectFilePAV::RenameLogFileTo(const QString& newFilePath) {
  return mPositionalAveragesLogFile->renameLogFileTo(newFilePath);
}

bool TClassObjectFilePAV::WriteReferencInfoFrom(TClassObjectFileAbstract& objectFile) {
  auto* other = dynamic_cast<TClassObjectFilePAV*>(&objectFile);
  if (!other || !other->IsValid()) return false;
  return mPositionalAveragesLogFile->writeLogFileFrom(*other->mPositionalAveragesLogFile);
}
