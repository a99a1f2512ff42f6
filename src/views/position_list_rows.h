#pragma once
// The rows of the selection and positional-average lists: which of the 27
// column slots each list format shows for a body and file kind, and the cell
// texts of one record, with the positions modified as the opening tool asks.

#include "lists/list_columns.h"
#include "records/object_position.h"

#include <QString>

#include <array>
#include <cstdint>

class TClassObjectPositionAbstract;
class TClassObjectPositionModification;

enum class TPositionListKind : uint8_t { kSelections, kAverages };

using TSlotFlags = std::array<bool, kListSlotCount>;
using TSlotTexts = std::array<QString, kListSlotCount>;

// listFormat: 0 short, 1 normal, 2 long, as the list windows number them.
// body: the body of the file; oldKind: a header-less file (".sel", ".mit", ...).
TSlotFlags PositionListSlots(TPositionListKind kind, int listFormat, TPlanet body, bool oldKind);

// What the cells of one row depend on besides the record.
struct TPositionRowInput {
  const TRecordTextContext* mText = nullptr;  // date and UT texts
  TPlanet mBody = _Unknown;                   // the current body: formats of angles
  const TClassObjectPositionModification* mModData = nullptr;
  const TRecordOrientationOffsets* mOfsData = nullptr;
  const TRecordChartShift* mGraData = nullptr;
  bool mLongitudesModified = false;
  bool mLatitudesModified = false;
  int32_t mRecordNumber = 0;  // counted from 1
};

// The texts of every slot for a record of the list's kind. A record of any
// other type gives false and leaves every cell empty, so a row never keeps
// what an earlier record showed.
bool PositionListRow(TPositionListKind kind, const TClassObjectPositionAbstract& record, const TPositionRowInput& in,
                     TSlotTexts& cells);
