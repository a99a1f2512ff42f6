/*
 * Chooses the visible columns of the timing list and makes the text of each cell. The two
 * functions are tied only by the slot numbers, so a slot that moves has to move in both. Cells are
 * filled whether or not their slot is visible.
 */
#include "views/cmt_list_rules.h"

#include "astro/ephemeris_parameter.h"
#include "astro/map_types.h"
#include "astro/planet_constants.h"
#include "records/cmt_record.h"
#include "records/position_modification.h"

std::array<bool, kListSlotCount> CentralMeridianTimingSlots(TPlanet body, TCmtListFormat format, bool oldFormat) {
  std::array<bool, kListSlotCount> shown{};
  // Everything starts visible, so a slot added to the shared list shows here until it is switched
  // off.
  shown.fill(true);
  for (int slot : {12, 16, 17, 18, 19, 20, 21, 22}) shown[size_t(slot)] = false;
  // A body with one system keeps only slot 9 for longitudes and needs no system column.
  const int systems = NumberOfLongitudeSystems(body);
  shown[10] = systems >= 2;
  shown[11] = systems >= 3;
  shown[kSlotSystem] = systems >= 2;
  // Identifier and description exist in current files only, and only the
  // long format has room for them.
  shown[3] = shown[4] = format == TCmtListFormat::kLong && !oldFormat;
  shown[7] = shown[8] = format != TCmtListFormat::kShort;
  // Old files have no colour channel: an always empty column helps nobody.
  shown[23] = !oldFormat;
  const bool regions = body == _Jupiter || body == _Saturn;
  // Region and phase, slots 2 and 15, appear for these two bodies alone.
  shown[2] = shown[15] = regions;
  return shown;
}

std::array<QString, kListSlotCount> CentralMeridianTimingCells(const TClassObjectPositionCentralMeridianTiming& record,
                                                               const TCmtRowContext& c) {
  std::array<QString, kListSlotCount> cells;
  const auto& d = record.mData;
  cells[0] = QString::number(c.recordNumber);
  cells[1] = record.GetFormatedObjectCode();
  cells[2] = d.mRegionCode.Text();
  cells[3] = d.mObjectId_ANSI.Text();
  cells[4] = d.mObjectDscr_ANSI.Text();
  cells[5] = c.dateText;
  cells[6] = c.utText;
  cells[7] = d.mErrLong <= 0 ? QStringLiteral("   ") : QString::asprintf("%3.1f", record.GetErrorMinuteUT());
  cells[8] = QString::asprintf("%.5f", d.mJulianDate);
  // Both pointers are dereferenced below, so with one of them missing the list shows the stored
  // longitudes; ofsData is handed on as a pointer.
  if (c.modData && c.graData) {
    const double modified = record.GetModifiedLongitude(*c.modData, c.ofsData, *c.graData);
    for (int system = 1; system <= 3; ++system) {
      // Slot 8 + system: a modification in system 2 fills slot 10, while 9 and 11 get blanks.
      cells[size_t(8 + system)] = system == c.modData->mData.mModSystem ? FormatLongitude(modified, c.body, false, true)
                                                                        : QStringLiteral("       ");
    }
    // The modified longitude belongs to the modification's system, so the record's own system is
    // not shown beside it.
    cells[kSlotSystem] = QStringLiteral(" ");
  } else {
    for (int system = 1; system <= 3; ++system)
      cells[size_t(8 + system)] = FormatLongitude(record.GetLongitudeInSystem(system, true), c.body, false, true);
    cells[kSlotSystem] = QString::number(d.mSystem);
  }
  cells[13] = FormatPositionError(d.mErrLong, c.body, false, false);
  cells[15] = FormatSignedAngle(d.mPhase, c.body, false);
  cells[23] = d.mChannel_ANSI.Text();
  // Control characters at either end go too: old files pad the field with
  // whatever was there.
  const QString instrument = d.mInstrument.Text();
  // Cuts from both ends only; a field of nothing but such characters ends with from equal to to
  // and gives an empty text.
  qsizetype from = 0, to = instrument.size();
  while (from < to && instrument[from].unicode() <= 32) ++from;
  while (to > from && instrument[to - 1].unicode() <= 32) --to;
  cells[24] = instrument.mid(from, to - from);
  cells[25] = d.mEnlargement < 1 ? QString() : QString::number(d.mEnlargement);
  cells[26] = OrientationText(d.mOrientation);
  return cells;
}
