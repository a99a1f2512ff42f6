/*
 * Finds the preview text and the log for a file highlighted in the open dialog, going by the type
 * code that its name yields. Each request works out the type afresh. Drift types go to a generator
 * made for that one call, the record kinds to a record preview generator for the text and to
 * RecordLogFileName for the log. No result is kept between requests; the configuration reference
 * is the only state.
 */
#include "admin/ui/objects_file_open_dialog.h"

#include "base/paths.h"
#include "base/ui/text_view.h"
#include "drifts/ui/drift_data_file_dialogs.h"
#include "records/file_types.h"
#include "records/measurement_files.h"
#include "records/record_log_reference.h"
#include "settings/config.h"
#include "views/ui/record_open_dialogs.h"

#include <QFileInfo>

#include <memory>
#include <optional>

namespace {

// The tests rely on the order of the type constants: each kind fills one unbroken range, both ends
// included. A constant moved or inserted there changes its kind without any error. Types outside
// the four ranges give nullopt.
std::optional<TRecordPreviewKind> RecordKindOf(int t) {
  if (t >= _ftPcKIRVAMes && t <= _ftTaliskorMea) return TRecordPreviewKind::kMeasurements;
  if (t >= _ftPcKIRVAZmp && t <= _ftTaliskorCmt) return TRecordPreviewKind::kCentralMeridianTimings;
  if (t >= _ftPcKIRVASel && t <= _ftTaliskorWse) return TRecordPreviewKind::kSelections;
  if (t >= _ftPcKIRVAMit && t <= _ftTaliskorPav) return TRecordPreviewKind::kPositionalAverages;
  return std::nullopt;
}

// Null means "not a drift type", so callers use the result both as the test and as the object to
// work with.
std::unique_ptr<TClassPreviewFromFilename> DriftGenerator(int t, TClassConfig& config) {
  if (t == _ftTaliskorDdf) return std::make_unique<TClassDriftDataFilePreviewGenerator>(config);
  if (t == _ftTaliskorDaf) return std::make_unique<TClassDriftAveragesFilePreviewGenerator>(config);
  return nullptr;
}

bool IsCurrentKind(int t) { return t == _ftTaliskorWse || t == _ftTaliskorPav; }

}  // namespace

// Every failure gives an empty string: a wrong kind, an unreadable record file or a log without a
// name. The body comes from the configuration, not from the file.
QString TClassObjectsFilePreviewGenerator::RecordLogFileName(const QString& fileName) const {
  const int t = GetFileTypeFromFileName(fileName);
  const auto kind = RecordKindOf(t);
  if (!kind || (*kind != TRecordPreviewKind::kSelections && *kind != TRecordPreviewKind::kPositionalAverages))
    return QString();
  const TPlanet body = TPlanet(mConfig.mGlobalData.mApplicationPlanet);
  auto file = CreateObjectFileForName(body, fileName, true, false, false);
  if (file == nullptr || !file->IsValid()) return QString();
  std::unique_ptr<TRecordFileLogReference> log;
  if (*kind == TRecordPreviewKind::kSelections) {
    log = std::make_unique<TClassSelectionLogReference>(body, fileName);
  } else {
    log = std::make_unique<TClassPositionalAveragesLogReference>(body, fileName);
  }
  QString name = log->getLogFileName();
  if (name.isEmpty()) return QString();
  // The exact spelling is tried first; the folder is searched only when no such file exists.
  if (QFileInfo(name).isFile()) return name;
  // Old logs were written by DOS programs, in any letter case.
  const QString found = FindFileCaseInsensitive(ExtractFilePath(name), ExtractFileName(name));
  return found;
}

bool TClassObjectsFilePreviewGenerator::IsLogFileValid(const QString& fileName) {
  const int t = GetFileTypeFromFileName(fileName);
  if (auto drift = DriftGenerator(t, mConfig)) return drift->IsLogFileValid(fileName);
  return !RecordLogFileName(fileName).isEmpty();
}

// The log is looked up again here, so without one the call ends silently.
void TClassObjectsFilePreviewGenerator::OpenLogFileOf(const QString& fileName) {
  const int t = GetFileTypeFromFileName(fileName);
  if (auto drift = DriftGenerator(t, mConfig)) {
    drift->OpenLogFileOf(fileName);
    return;
  }
  const QString log = RecordLogFileName(fileName);
  if (log.isEmpty()) return;
  // The logs of the current kinds are Unicode; the old ones DOS text.
  TDialogTextView* view =
      TDialogTextView::CreateWithFilename(nullptr, log, log, &mConfig, true, IsCurrentKind(t), true, true);
  if (view == nullptr) return;
  // exec returns once the view is closed, and only then may it be deleted.
  view->exec();
  delete view;
}

// An empty name counts as success with an empty text, while an unknown type returns false. The
// text is cleared first so that no earlier preview survives either case.
bool TClassObjectsFilePreviewGenerator::FillPreviewText(const QString& fileName, QString& text) {
  text.clear();
  if (fileName.isEmpty()) return true;
  const int t = GetFileTypeFromFileName(fileName);
  if (auto drift = DriftGenerator(t, mConfig)) return drift->FillPreviewText(fileName, text);
  const auto kind = RecordKindOf(t);
  if (!kind) return false;
  TClassRecordFilePreviewGenerator records(*kind, mConfig);
  return records.FillPreviewText(fileName, text);
}

bool TClassObjectsFilePreviewGenerator::DrawPreviewBitmap(const QString&, QImage&) { return false; }

TDialogOpenObjectsAndDriftFiles::TDialogOpenObjectsAndDriftFiles(QWidget* owner, TClassConfig& config,
                                                                 const QString& preselectedFileName)
    : TOpenDialogWithPreview(owner, std::make_unique<TClassObjectsFilePreviewGenerator>(config), preselectedFileName,
                             false, true) {}
