#pragma once
// Where the export of a record kind keeps what the user chose last: format,
// destination folder and columns, shared with the export wizard of the
// administration tools (the settings of the program's current body).

#include "records/object_position_types.h"
#include "records/selection_ranges.h"
#include "records/visibility_columns.h"

#include <QString>

#include <optional>

class TClassConfigAdminTools;

struct TExportKindSettings {
  TExportType* exportType = nullptr;
  QString* destDir = nullptr;
  TClassVisibilityColumnsAbstract* columns = nullptr;
};

// The fields of the kind of records (measurements, timings, selections,
// averages); none for another kind.
std::optional<TExportKindSettings> ExportSettingsOfKind(TClassConfigAdminTools& settings, TObjectDataType kind);
// A selection of every record of a file of count records (none when empty).
TClassSelectionList WholeFileSelection(int32_t count);
