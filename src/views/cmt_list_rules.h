#pragma once
// What the list window of a central-meridian timing file shows: which of the
// list's column slots are visible for a body, list format and file format,
// and the text of each cell of a timing record.

#include "lists/list_columns.h"

#include <QString>

#include <array>

class TClassObjectPositionCentralMeridianTiming;
class TClassObjectPositionModification;
struct TRecordChartShift;
struct TRecordOrientationOffsets;

// The list formats in the order of the window's buttons.
enum class TCmtListFormat { kShort, kNormal, kLong };

// body: the file's body; oldFormat: a header-less ".zmp" or ".szm" file, whose
// records have no identifier, description or colour channel.
std::array<bool, kListSlotCount> CentralMeridianTimingSlots(TPlanet body, TCmtListFormat format, bool oldFormat);

// What a row's texts depend on besides the record.
struct TCmtRowContext {
  int body = _Unknown;   // the body the numbers are formatted for
  int recordNumber = 1;  // the record's 1-based position in the file
  QString dateText;      // the record's date and UT as the configuration writes them
  QString utText;
  // Set when the list shows longitudes changed by a modification: the
  // modified longitude goes into the column of the modification's system.
  const TClassObjectPositionModification* modData = nullptr;
  const TRecordOrientationOffsets* ofsData = nullptr;
  const TRecordChartShift* graData = nullptr;
};

// The texts of every slot the list can show; the others stay empty.
std::array<QString, kListSlotCount> CentralMeridianTimingCells(const TClassObjectPositionCentralMeridianTiming& record,
                                                               const TCmtRowContext& context);
