/*
 * Decides which list columns are visible and produces the cell texts, two steps that share nothing
 * but the slot numbers. PositionListSlots starts with every slot on and switches off what a
 * format, body or file kind does not use. PositionListRow knows no format and fills cells whether
 * or not their column is shown, so a slot given a new meaning must be changed in both halves. For
 * a row, the cells common to both kinds are filled first, then those of selections or averages.
 */
#include "views/position_list_rows.h"

#include "astro/ephemeris_parameter.h"
#include "astro/map_types.h"
#include "astro/planet_constants.h"
#include "records/average_record.h"
#include "records/position_modification.h"
#include "records/selection_record.h"

namespace {

bool JupiterOrSaturn(TPlanet body) { return body == _Jupiter || body == _Saturn; }

// Slots 9, 10, 11 and 14 in the normal and long formats: one longitude per
// rotation system of the body, and the system column only where there is a choice.
void SetSystemSlots(TSlotFlags& v, int systems) {
  // A body with two systems shows slots 9, 10 and the system column; with one system only slot 9
  // remains.
  v[9] = true;
  v[10] = systems >= 2;
  v[11] = systems >= 3;
  v[kSlotSystem] = systems >= 2;
}

TSlotFlags SelectionSlots(int format, TPlanet body, bool oldKind) {
  TSlotFlags v;
  v.fill(true);
  // These hold the observation counts, which only averages have.
  v[16] = v[19] = false;
  const int systems = NumberOfLongitudeSystems(body);
  if (format == 0) {
    // The short format drops the three longitudes per system and keeps slot 12, the single
    // longitude in the record's own system.
    for (int s : {3, 4, 7, 8, 9, 10, 11, 21}) v[size_t(s)] = false;
    v[kSlotSystem] = systems > 1;
  } else {
    SetSystemSlots(v, systems);
    // Slot 12 would repeat one of the longitudes already shown per system.
    v[12] = false;
    if (format == 1) {
      for (int s : {3, 4, 7, 21}) v[size_t(s)] = false;
    } else {
      // Object id and description stay hidden for header-less files even in the long format.
      if (oldKind) v[3] = v[4] = false;
      v[7] = JupiterOrSaturn(body);
    }
  }
  // Set last and for every format, so it overrides what the branches above left: region code,
  // phase, instrument, enlargement and orientation appear for Jupiter and Saturn only.
  for (int s : {2, 15, 24, 25, 26}) v[size_t(s)] = JupiterOrSaturn(body);
  return v;
}

TSlotFlags AverageSlots(int format, TPlanet body, bool oldKind) {
  TSlotFlags v;
  v.fill(true);
  const int systems = NumberOfLongitudeSystems(body);
  if (format == 0) {
    for (int s : {3, 4, 7, 8, 9, 10, 11, 13, 18}) v[size_t(s)] = false;
    v[kSlotSystem] = systems > 1;
  } else {
    SetSystemSlots(v, systems);
    v[12] = false;
    // FillAverageCells writes no text to these two slots, so they stay hidden in the long format
    // too.
    for (int s : {4, 7}) v[size_t(s)] = false;
    if (format == 1) v[3] = v[8] = false;
  }
  // Only selections fill slots 20 to 26.
  for (int s = 20; s <= 26; ++s) v[size_t(s)] = false;
  if (oldKind) {
    // For header-less files this removes the object code and id and the latitude with its error
    // and count, whatever the format chose.
    for (int s : {1, 3, 17, 18, 19}) v[size_t(s)] = false;
  }
  v[2] = v[15] = JupiterOrSaturn(body);
  return v;
}

// Head cells shared by both kinds: number, date, time, Julian date, the
// longitudes (one modified value, or one per system), error, system and phase.
void FillCommonCells(const TClassObjectPositionGeneric& r, const TPositionRowInput& in, TSlotTexts& c) {
  const auto& d = r.mData;
  const int body = in.mBody;
  c[0] = QString::number(in.mRecordNumber);
  c[1] = r.GetFormatedObjectCode();
  c[5] = in.mText && in.mText->dateText ? in.mText->dateText(d.mJulianDate) : QString();
  c[6] = in.mText && in.mText->utText ? in.mText->utText(d.mJulianDate) : QString();
  c[8] = QString::asprintf("%.5f", d.mJulianDate);
  const QString blank7(7, QLatin1Char(' '));
  // Both the flag and the modification data are needed; otherwise the stored longitudes are shown.
  if (in.mLongitudesModified && in.mModData) {
    const TRecordChartShift noShift;
    const double m = r.GetModifiedLongitude(*in.mModData, in.mOfsData, in.mGraData ? *in.mGraData : noShift);
    const QString text = FormatLongitude(m, body, false, true);
    // Systems 1 to 3 map to slots 9 to 11. If the modification asks for system 2, slot 10 gets the
    // value while 9 and 11 get blanks, as the modified longitude exists in that system only.
    for (int system = 1; system <= 3; ++system)
      c[size_t(8 + system)] = system == in.mModData->mData.mModSystem ? text : blank7;
    c[12] = text;
  } else {
    for (int system = 1; system <= 3; ++system)
      c[size_t(8 + system)] = FormatLongitude(r.GetLongitudeInSystem(system, true), body, false, true);
    // A system number outside 1 to 3 has no longitude of its own, so slot 12 gets blanks.
    const bool ownSystem = d.mSystem >= 1 && d.mSystem <= 3;
    c[12] = ownSystem ? FormatLongitude(r.GetLongitudeInSystem(d.mSystem, true), body, false, true) : blank7;
  }
  c[13] = FormatPositionError(d.mErrLong, body, false, false);
  c[kSlotSystem] = in.mLongitudesModified ? QStringLiteral(" ") : QString::number(d.mSystem);
  c[15] = FormatSignedAngle(d.mPhase, body, false);
}

// The caller passes the stored latitude because selections and averages keep it in different
// places. It is returned unless a modification applies, in which case the value comes from the
// record itself.
double ShownLatitude(const TClassObjectPositionGeneric& r, const TPositionRowInput& in, double stored) {
  if (!in.mLatitudesModified || !in.mModData) return stored;
  const TRecordChartShift noShift;
  return r.GetModifiedLatitude(in.mGraData ? *in.mGraData : noShift, *in.mModData);
}

void FillSelectionCells(const TClassObjectPositionSelection& r, const TPositionRowInput& in, TSlotTexts& c) {
  const int body = in.mBody;
  const TSelectionTail tail = r.Selection();
  c[2] = tail.mRegionCode.Text();
  c[3] = r.mData.mObjectId_ANSI.Text();
  c[4] = r.mData.mObjectDscr_ANSI.Text();
  // Three blanks stand unless a timing with a positive error replaces them below.
  c[7] = QStringLiteral("   ");
  c[20] = tail.mObserverCode_WIDE.Text();
  c[23] = r.mData.mChannel_ANSI.Text();
  // The source decides which tail may be read. The cells of the other source stay empty, since
  // PositionListRow cleared them all beforehand.
  if (r.IsFromMeasurement()) {
    const TSelectionMeasurementSource m = r.MeasurementSource();
    c[17] = FormatLatitude(ShownLatitude(r, in, m.mLat), body, false);
    c[18] = FormatPositionError(m.mErrLat, body, false, false);
    c[21] = m.mNote_WIDE.Text();
    c[22] = m.mMeasurerCode_ANSI.Text();
  } else if (r.IsFromTiming()) {
    const TSelectionTimingSource t = r.TimingSource();
    if (r.mData.mErrLong > 0) c[7] = QString::asprintf("%3.1f", r.GetErrorMinuteUT());
    c[24] = t.mInstrument.Text().trimmed();
    // An enlargement of 0 means none was given and leaves the cell empty.
    c[25] = t.mEnlargement >= 1 ? QString::number(t.mEnlargement) : QString();
    c[26] = OrientationText(t.mOrientation);
  }
}

void FillAverageCells(const TClassObjectPositionPositionalAverages& r, const TPositionRowInput& in, TSlotTexts& c) {
  const int body = in.mBody;
  const TAverageTail a = r.Average();
  c[2] = r.GetRegionCode();
  c[3] = r.GetObjectID();
  c[16] = QString::asprintf("%6u", a.mNumberOfObsLong);
  c[17] = FormatLatitude(ShownLatitude(r, in, a.mAvLat), body, false);
  c[18] = FormatPositionError(a.mAvErrLat, body, false, false);
  // A count of 12 is padded to six characters; without latitude observations the cell is empty,
  // while slot 16 would print a 0.
  c[19] = a.mNumberOfObsLat == 0 ? QString() : QString::asprintf("%6u", a.mNumberOfObsLat);
}

}  // namespace

// Any list format other than 0 and 1 is treated as the long one.
TSlotFlags PositionListSlots(TPositionListKind kind, int listFormat, TPlanet body, bool oldKind) {
  return kind == TPositionListKind::kSelections ? SelectionSlots(listFormat, body, oldKind)
                                                : AverageSlots(listFormat, body, oldKind);
}

bool PositionListRow(TPositionListKind kind, const TClassObjectPositionAbstract& record, const TPositionRowInput& in,
                     TSlotTexts& cells) {
  for (QString& c : cells) c.clear();
  if (kind == TPositionListKind::kSelections) {
    const auto* s = dynamic_cast<const TClassObjectPositionSelection*>(&record);
    // The class alone is not enough: the record must also report itself as a selection before its
    // tail is read. Averages are tested in the same way below.
    if (!s || !s->IsSelection()) return false;
    FillCommonCells(*s, in, cells);
    FillSelectionCells(*s, in, cells);
    return true;
  }
  const auto* a = dynamic_cast<const TClassObjectPositionPositionalAverages*>(&record);
  if (!a || !a->IsAverage()) return false;
  FillCommonCells(*a, in, cells);
  FillAverageCells(*a, in, cells);
  return true;
}
