/*
 * Works out the new path of a renamed record or drift file and has an object of the file's own
 * class carry the rename out. RenameRecordFileTo first gets the target from RenameTargetName, then
 * refuses an unsuitable kind or an existing target before it opens anything. The file type found
 * from the old name decides both the naming rule and the class.
 */
#include "admin/record_rename.h"

#include "base/paths.h"
#include "records/drift_data_files.h"
#include "records/file_types.h"
#include "records/measurement_files.h"

#include <QFileInfo>

#include <algorithm>

namespace {

bool TakesDosNames(int t) {
  return t == _ftPcKIRVAMes || t == _ftPcDOLTAMes || t == _ftPcKIRVAZmp || t == _ftPcDOLTAZmp;
}

// Two closed ranges of type ids, so the order of the enumeration matters: an id inserted between
// the ends counts as renameable.
bool IsRecordKind(int t) {
  return (t >= _ftPcKIRVAMes && t <= _ftTaliskorWse) || (t >= _ftPcKIRVAMit && t <= _ftTaliskorPav);
}

QString NamePart(const QString& typed) {
  const QString trimmed = typed.trimmed();
  // Without a separator both searches give -1, and mid(0) keeps the whole name.
  const qsizetype cut = std::max(trimmed.lastIndexOf(QLatin1Char('/')), trimmed.lastIndexOf(QLatin1Char('\\')));
  return trimmed.mid(cut + 1).trimmed();
}

}  // namespace

bool IsRenameableRecordFile(const QString& fileName) {
  const int t = GetFileTypeFromFileName(fileName);
  return IsRecordKind(t) || t == _ftTaliskorDdf || t == _ftTaliskorDaf;
}

QString RenameTargetName(const QString& oldFileName, const QString& typedName) {
  QString name = NamePart(typedName);
  if (name.isEmpty()) return QString();
  const QFileInfo old(oldFileName);
  if (TakesDosNames(GetFileTypeFromFileName(oldFileName))) name = MakeDosFileName(name);
  if (name.isEmpty()) return QString();
  const QString suffix = old.suffix();
  return old.absolutePath() + QLatin1Char('/') + name + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

TRenameResult RenameRecordFileTo(const QString& oldFileName, const QString& typedName, TPlanet planet) {
  TRenameResult result;
  result.newFileName = RenameTargetName(oldFileName, typedName);
  if (result.newFileName.isEmpty() || !IsRenameableRecordFile(oldFileName)) return result;
  // The unchanged old name typed again also ends here while that file exists.
  if (QFileInfo::exists(result.newFileName)) {
    result.outcome = TRenameOutcome::TargetExists;
    return result;
  }
  const int t = GetFileTypeFromFileName(oldFileName);
  // The file classes take the new name without its extension and keep the old one.
  const QString name = ExtractFileName(result.newFileName);
  // With the old extension xyz, a.b.xyz keeps 7 - 3 - 1 = 3 characters, a.b, so a typed dot
  // survives.
  const QString bareName = name.left(name.size() - QFileInfo(oldFileName).suffix().size() - 1);
  bool renamed = false;
  if (t == _ftTaliskorDdf || t == _ftTaliskorDaf) {
    std::unique_ptr<TClassDriftDataFile> file;
    if (t == _ftTaliskorDdf) {
      file = std::make_unique<TClassOriginalDriftDataFile>(planet, oldFileName, true, false);
    } else {
      file = std::make_unique<TClassDriftAveragesFile>(planet, oldFileName, true, false);
    }
    renamed = file->RenameFileTo(bareName);
    result.filePlanet = file->GetFilePlanet();
  } else {
    auto file = CreateObjectFileForName(planet, oldFileName, true, false, false);
    if (file != nullptr) {
      renamed = file->RenameFileTo(bareName);
      result.filePlanet = file->GetFilePlanet();
    }
  }
  result.outcome = renamed ? TRenameOutcome::Renamed : TRenameOutcome::Failed;
  return result;
}
