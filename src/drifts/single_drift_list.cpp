/*
 * Turns the records of a single-drift file into table columns and row texts, and copies, appends,
 * saves or deletes a selection of them. The slot number ties the display half together: column
 * table, alignment and tint tests, hidden lists and row texts are indexed by it, so reordering
 * slots means changing all of them. Record access runs between an open and a close of the file
 * object. The copying functions add to the caller's transfer counters instead of resetting them
 * first, so the caller decides where counting starts.
 */
#include "drifts/single_drift_list.h"

#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/safe_file.h"
#include "base/system_helpers.h"
#include "records/drift_clipboard.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

struct TSlotSpec {
  TStringID mHeader;
  int mWidth;
};

// Slots 3 to 11 belong to the longitude drift, 12 to 19 to the latitude drift. The headers of
// slots 12 and 15 are only defaults, which SingleDriftSlotHeader replaces for bodies with
// planetographic latitudes.
constexpr TSlotSpec kSlots[kSingleDriftSlots] = {
    {_DlgViewMeasurements09, 58},  {_DlgViewMeasurements10, 87},        {_DlgViewMeasurements11, 23},
    {_DlgGraphicHelpLines05, 60},  {_DlgViewMeasurements14, 40},        {_DlgViewMeasurements15, 25},
    {_DlgViewSingleDrifts01, 125}, {_DlgGraphicHelpLines06, 70},        {_DlgViewMeasurements14, 65},
    {_DlgGraphicHelpLines11, 80},  {_DlgGraphicHelpLines12, 80},        {_DlgViewPositionalAverages02a, 58},
    {_DlgGraphicHelpLines08, 50},  {_DlgViewMeasurements14, 40},        {_DlgViewSingleDrifts01, 125},
    {_DlgGraphicHelpLines09, 65},  {_DlgViewMeasurements14, 65},        {_DlgGraphicHelpLines11, 80},
    {_DlgGraphicHelpLines12, 80},  {_DlgViewPositionalAverages02b, 58}, {_DlgViewMeasurements17c, 200},
};

// The gaps at 11 and 19 leave the two record counts left-aligned.
bool IsRightAligned(int slot) { return (slot >= 3 && slot <= 10) || (slot >= 12 && slot <= 18); }
bool IsTinted(int slot) { return slot == 1 || slot == 2 || slot == 5 || slot == 7 || slot == 12; }

QString DateAndTime(const TClassConfig& config, double jd) {
  return config.GetDatumStr(jd) + QStringLiteral("  ") + config.GetUTStr(jd);
}

QString Count(int n) { return n > 0 ? QString::number(n) : QString(); }

// The file must not be the listed one, nor of another body or kind.
TSingleDriftSaveResult CheckTarget(const TClassSingleDriftFile& source, const QString& target, TPlanet& bodyOfTarget) {
  // Set before the first return, so the caller gets a real body only together with kOtherBody.
  bodyOfTarget = _Unknown;
  // Tested first because the copy would otherwise write to the file it is reading from.
  if (IsSameFile(source.GetFileName(), target)) return TSingleDriftSaveResult::kSameFile;
  // kSaved only means "go ahead" here, as nothing has been written yet; a target that does not
  // exist can be created.
  if (!QFileInfo::exists(target)) return TSingleDriftSaveResult::kSaved;
  const TClassSingleDriftFile probe(source.GetPlanet(), target, true, false);
  if (probe.IsValid()) return TSingleDriftSaveResult::kSaved;
  // An invalid probe may still know its body. A real, different body is reported to the caller;
  // the same body or none means that the file is of another kind.
  if (IsRealPlanet(probe.GetFilePlanet()) && probe.GetFilePlanet() != source.GetPlanet()) {
    bodyOfTarget = probe.GetFilePlanet();
    return TSingleDriftSaveResult::kOtherBody;
  }
  return TSingleDriftSaveResult::kNotSingleDriftFile;
}

// Appends the readable selected records of source to the open target.
bool AppendReadable(TClassSingleDriftFile& source, const TClassSelectionList& selection, TClassSingleDriftFile& target,
                    TSingleDriftTransfer& transfer) {
  // Starts as true so that a selection without readable records counts as written, with copied
  // left unchanged.
  bool written = true;
  ForEachSelectedIndex(selection, [&](int32_t index) {
    // An index behind the last record counts neither as copied nor as skipped. An unreadable
    // record is skipped and does not make the transfer fail.
    if (index >= source.GetLength()) return false;
    const auto record = source.GetSingleDriftRecord(index);
    if (!record) {
      ++transfer.skipped;
      return true;
    }
    written = target.AppendSingleDriftRecord(*record);
    if (written) ++transfer.copied;
    return written;
  });
  return written;
}

}  // namespace

TListColumnSet SingleDriftColumnSet() {
  TListColumnSet set;
  for (int slot = 0; slot < kSingleDriftSlots; ++slot) {
    set.mSlots.push_back(
        {kSlots[slot].mHeader, kSlots[slot].mWidth, IsRightAligned(slot) ? kAlignRight : kAlignLeft, IsTinted(slot)});
    set.mLayoutOrder.push_back(slot);
  }
  return set;
}

TStringID SingleDriftSlotHeader(int slot, int body) {
  const bool graphic = HasPlanetographicLatitudes(body);
  if (slot == 12) return graphic ? _DlgGraphicHelpLines08a : _DlgGraphicHelpLines08;
  if (slot == 15) return graphic ? _DlgGraphicHelpLines09a : _DlgGraphicHelpLines09;
  // Out-of-range slots take the nearest header: -1 gives that of slot 0, a number too high that of
  // the last slot.
  return kSlots[std::clamp(slot, 0, kSingleDriftSlots - 1)].mHeader;
}

std::vector<int> SingleDriftVisibleSlots(int aspect) {
  std::vector<int> hidden;
  // Aspect 0 leaves slots 0 to 3, 5 to 7, 11 and 12. Aspect 1 drops only the errors and the
  // description, and other values hide nothing.
  if (aspect == 0) hidden = {4, 8, 9, 10, 13, 14, 15, 16, 17, 18, 19, 20};
  if (aspect == 1) hidden = {4, 8, 13, 16, 20};
  std::vector<int> shown;
  for (int slot = 0; slot < kSingleDriftSlots; ++slot)
    if (std::find(hidden.begin(), hidden.end(), slot) == hidden.end()) shown.push_back(slot);
  return shown;
}

QString SingleDriftText(double degPerDay, TDriftUnit unit) {
  // A month counts as 30 days, so 0.0123 degrees per day becomes 0.369. The larger number needs
  // one decimal less.
  if (unit == _DegreePerMonth) return SignedFloatStr(degPerDay * 30.0, 0, 3, QStringLiteral("+"));
  return SignedFloatStr(degPerDay, 0, 4, QStringLiteral("+"));
}

std::vector<QString> SingleDriftRowTexts(const TClassClipboardDriftData& record, int recordNumber,
                                         const TClassConfig& config) {
  // All slots exist from the start, so a record without a valid longitude or latitude drift leaves
  // empty cells and the row keeps its full length.
  std::vector<QString> t(kSingleDriftSlots);
  const int body = config.mGlobalData.mApplicationPlanet;
  // The body comes from the configuration, not from the record; its drift unit is looked up only
  // for a real planet.
  const TDriftUnit unit = IsRealPlanet(body) ? config.Data(body).mDriftUnit : _DegreePerDay;
  const TClipboardDriftData& d = record.mData;
  const TClipboardDriftData2& e = record.mData2;
  t[0] = QString::number(recordNumber);
  t[1] = record.GetFormatedObjectCode();
  t[2] = record.GetRegionCode();
  if (record.isLongDriftValid()) {
    t[3] = FormatLongitude(d.mL0, body, false, true);
    if (e.mErrorL0 > 0) t[4] = FormatPositionError(e.mErrorL0, body, false, false);
    t[5] = QString::number(d.mSystem);
    t[6] = DateAndTime(config, d.mJD0L);
    t[7] = SingleDriftText(d.mDriftL_DegPerDay, unit);
    t[8] = SingleDriftText(e.mErrorDriftL_DegPerDay, unit);
    t[9] = config.GetDatumStr(d.mJDminL);
    t[10] = config.GetDatumStr(d.mJDmaxL);
    t[11] = Count(record.mData4.mNumberOfLongDriftRecords);
  }
  if (record.isLatDriftValid()) {
    t[12] = FormatLatitude(d.mB0, body, false);
    if (e.mErrorB0 > 0) t[13] = FormatPositionError(e.mErrorB0, body, false, false);
    t[14] = DateAndTime(config, d.mJD0B);
    t[15] = SingleDriftText(d.mDriftB_DegPerDay, unit);
    t[16] = SingleDriftText(e.mErrorDriftB_DegPerDay, unit);
    t[17] = config.GetDatumStr(d.mJDminB);
    t[18] = config.GetDatumStr(d.mJDmaxB);
    t[19] = Count(record.mData4.mNumberOfLatDriftRecords);
  }
  t[20] = record.getDescription().left(64);
  return t;
}

std::vector<std::unique_ptr<TClassClipboardDriftData>> ReadSingleDriftPage(TClassSingleDriftFile& file, int32_t first,
                                                                           int32_t count) {
  std::vector<std::unique_ptr<TClassClipboardDriftData>> page;
  // With 100 records, first 90 and count 50 give 10 records; first 120 gives -20, raised to 0, and
  // thus an empty page without opening the file.
  const int32_t n = std::max(std::min(count, file.GetLength() - first), 0);
  if (n == 0 || first < 0 || !file.OpenSingleDriftFileForRead()) return page;
  // An unreadable record keeps its place as a null pointer, so entry i always belongs to record
  // first + i. Callers must test each entry.
  for (int32_t i = 0; i < n; ++i) page.push_back(file.GetSingleDriftRecord(first + i));
  file.CloseSingleDriftFile();
  return page;
}

TSingleDriftSortKeys SingleDriftSortKeys(int body) {
  return {body == _Jupiter || body == _Saturn, NumberOfLongitudeSystems(body) > 1};
}

bool CopySelectedSingleDriftsToClipboard(TClassSingleDriftFile& file, const TClassSelectionList& selection,
                                         TClassClipboard& clipboard, TSingleDriftTransfer& transfer) {
  if (!file.OpenSingleDriftFileForRead()) return false;
  ForEachSelectedIndex(selection, [&](int32_t index) {
    if (index >= file.GetLength()) return false;
    const auto record = file.GetSingleDriftRecord(index);
    // Records the clipboard refuses are counted as skipped, like unreadable ones. The result is
    // true even when nothing was copied, so only the counters tell.
    if (record && clipboard.AddDrift(*record)) {
      ++transfer.copied;
    } else {
      ++transfer.skipped;
    }
    return true;
  });
  file.CloseSingleDriftFile();
  return true;
}

TSingleDriftSaveResult AttachSelectedSingleDrifts(TClassSingleDriftFile& source, const TClassSelectionList& selection,
                                                  const QString& target, TSingleDriftTransfer& transfer,
                                                  TPlanet& bodyOfTarget) {
  // Runs before the target is opened for writing, so a file of another body or kind is left
  // untouched.
  const TSingleDriftSaveResult check = CheckTarget(source, target, bodyOfTarget);
  if (check != TSingleDriftSaveResult::kSaved) return check;
  TClassSingleDriftFile out(source.GetPlanet(), target, false, true);
  if (!out.IsValid() || !out.OpenSingleDriftFileForWrite() || out.GetFileMode() != _fsOpenForWrite) {
    out.CloseSingleDriftFile();
    return TSingleDriftSaveResult::kWriteFailed;
  }
  if (!source.OpenSingleDriftFileForRead()) {
    out.CloseSingleDriftFile();
    return TSingleDriftSaveResult::kReadFailed;
  }
  const bool written = AppendReadable(source, selection, out, transfer);
  source.CloseSingleDriftFile();
  // The close stands first so that it runs even after a failed append. Its own result counts too,
  // since an error may show only then.
  return out.CloseSingleDriftFile() && written ? TSingleDriftSaveResult::kSaved : TSingleDriftSaveResult::kWriteFailed;
}

TSingleDriftSaveResult SaveSelectedSingleDriftsAs(TClassSingleDriftFile& source, const TClassSelectionList& selection,
                                                  const QString& target, TSingleDriftTransfer& transfer) {
  if (IsSameFile(source.GetFileName(), target)) return TSingleDriftSaveResult::kSameFile;
  // The records go to a temporary file first; an existing target is replaced only once that file
  // is complete and closed.
  const QString temporary = UniqueSiblingName(target, QStringLiteral("~sdf"));
  bool written = false;
  {
    // The inner block destroys this object before the rename, as an open file can block renaming
    // on Windows.
    TClassSingleDriftFile out(source.GetPlanet(), temporary, false, true);
    if (out.IsValid() && out.OpenSingleDriftFileForWrite() && out.GetFileMode() == _fsOpenForWrite) {
      if (!source.OpenSingleDriftFileForRead()) {
        out.CloseSingleDriftFile();
        QFile::remove(temporary);
        return TSingleDriftSaveResult::kReadFailed;
      }
      written = AppendReadable(source, selection, out, transfer);
      source.CloseSingleDriftFile();
    }
    written = out.CloseSingleDriftFile() && written;
  }
  if (!written || !RenameFileOver(temporary, target)) {
    QFile::remove(temporary);
    // The temporary file is discarded, so none of the counted records reached the target; skipped
    // keeps its count.
    transfer.copied = 0;
    return TSingleDriftSaveResult::kWriteFailed;
  }
  return TSingleDriftSaveResult::kSaved;
}

bool TSingleDriftRecordSource::DeleteRanges(const TClassSelectionList& ranges) {
  // Ends any reading still open on this shared file object before it is reopened for writing.
  mFile.CloseSingleDriftFile();
  // Opening for writing falls back to reading where the file is write-protected.
  if (!mFile.OpenSingleDriftFileForWrite()) return false;
  if (mFile.GetFileMode() != _fsOpenForWrite) {
    mFile.CloseSingleDriftFile();
    return false;
  }
  // The deletion works on a copy, which leaves the caller's ranges unchanged.
  TClassSelectionList list;
  list.CopyFrom(ranges);
  const bool ok = mFile.DeleteSingleDriftRecords(list);
  return mFile.CloseSingleDriftFile() && ok;
}
