#pragma once
// What the record-exists question shows and answers, without its window: the
// user's three answers and the fixed-column line of one measurement or
// central-meridian timing record in the layout of its file kind.

#include "records/file_type.h"
#include "records/object_position.h"

#include <QString>

enum TDialogRecordExistResults : uint8_t { drCancel = 0, drAdd = 1, drOverwrite = 2 };

// The line of record for a file of kind fileType (the measurement kinds
// MES, SME, MEA and the central-meridian kinds ZMP, SZM, CMT); empty for no
// record or another kind. Dates and times come from text.dateText and
// text.utText; longitudes, errors and latitude are formatted for the
// record's own body.
QString GetRecordExistLine(const TClassObjectPositionAbstract* record, TTaliskorFileType fileType,
                           const TRecordTextContext& text);

// The file kinds the question knows: measurement kinds 1..3, timing kinds 4..6.
bool IsRecordExistMeasurementKind(TTaliskorFileType fileType);
bool IsRecordExistTimingKind(TTaliskorFileType fileType);
