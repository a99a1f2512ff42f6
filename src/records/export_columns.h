#pragma once
// The export column lists of the four record-file kinds (measurements,
// central-meridian timings, selections, positional averages): one column per
// visible value, in the order in which the records give their export texts.

#include "base/string_id.h"
#include "records/export_writers.h"
#include "records/file_type.h"
#include "records/visibility_columns.h"

#include <QString>

#include <functional>
#include <optional>

class TClassObjectFileAbstract;
class TClassObjectPositionModification;

// The captions the column lists need of the program's settings.
struct TExportColumnCaptions {
  std::function<QString(TStringID id)> text;
  QString dateCaption;  // the user's date format, without braces
  QString utCaption;    // the user's UT format, without braces
};

// Whether files of this type are of an old header-less kind (which stores no
// object ID and no description).
bool IsOldExportFileType(TTaliskorFileType type);

// A new column: the name (in the OEM code page, at most 11 bytes), caption,
// type letter ('N' or 'C'), length and decimals.
TExportColumnDescriptionRecord NewExportColumn(const QString& name, const QString& caption, char type, int length,
                                               int decimals);

// The columns of an export of the file: columns must be the column set of the
// file's kind (its old-format flag is set from the file's type); none for a
// set of another kind. Longitudes count as modified under the same rule the
// records use for their texts, so that the columns and the texts stay in step.
std::optional<TExportColumnList> GetExportColumnDefList(const TClassObjectFileAbstract& file,
                                                        const TExportColumnCaptions& config,
                                                        TClassVisibilityColumnsAbstract& columns,
                                                        const TClassObjectPositionModification* ModData,
                                                        const TRecordOrientationOffsets* OfsData,
                                                        const TRecordChartShift* GraData);
