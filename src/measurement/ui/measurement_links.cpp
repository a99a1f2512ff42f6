/*
 * Ties the measurement window's save and scan hooks to the record side. The installer registers
 * the scan and file-watch starters and one save handler. On a save, that handler copies the
 * request into the record editor's own and translates the editor's result back.
 */
#include "measurement/ui/measurement_links.h"

#include "settings/config.h"
#include "measurement/mea_file_watch.h"
#include "measurement/position_saving.h"
#include "measurement/position_scan.h"
#include "measurement/position_scan_records.h"
#include "views/ui/measurement_saving.h"

#include <QWidget>

TSavePositionHandler RecordEditorSaveHandler(std::function<TClassConfig*()> configOf) {
  return [configOf](TSavePositionRequest& request) {
    // Fetched at each save, not at installation, so the handler works with the configuration of
    // that moment.
    TClassConfig* config = configOf ? configOf() : nullptr;
    if (config == nullptr || request.mRecord == nullptr || request.mSettings == nullptr) {
      return TSavePositionResult::Failed;
    }
    TNewMeasurementRequest editorRequest;
    editorRequest.mMeasurementFileName = request.mMeaFileName;
    editorRequest.mRecord = request.mRecord;
    editorRequest.mSettings = request.mSettings;
    const TNewMeasurementResult result =
        CreateNewMeasurement(static_cast<QWidget*>(request.mParentWindow), *config, editorRequest);
    switch (result.mKind) {
      // The file name goes back only after a successful save; otherwise the request keeps its own.
      case TNewMeasurementResult::kSaved: request.mMeaFileName = result.mFileName; return TSavePositionResult::Saved;
      case TNewMeasurementResult::kFailed: return TSavePositionResult::Failed;
      default: return TSavePositionResult::Cancelled;
    }
  };
}

void InstallImageMeasurementLinks() {
  SetPositionScanStarters(RecordsPositionScanStarter(), NewMeaFileWatchStarter());
  SetSavePositionHandler(RecordEditorSaveHandler([] { return TClassConfig::Global(); }));
}
