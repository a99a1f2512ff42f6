/*
 * Applies the general record store to timings by supplying the texts, the factory and the
 * functions that merge or change a record. A selection is merged into a template, checked in
 * memory and then rewritten; check and update share ApplyTimingEdit and differ in its last
 * argument.
 */
#include "views/cmt_store.h"

#include "records/measurement_files.h"

// Assigned by position, so the order must follow the members of TSaveTexts; some texts serve more
// than one case.
const TSaveTexts kCmtSaveTexts = {
    _DlgSaveCentralMeridianTiming01,  _DlgSaveCentralMeridianTiming22,  _DlgSaveCentralMeridianTiming01b,
    _DlgSaveCentralMeridianTiming23a, _DlgSaveCentralMeridianTiming01a, _DlgSaveCentralMeridianTiming23,
    _DlgSaveCentralMeridianTiming01,  _DlgSaveCentralMeridianTiming01c, _DlgSaveCentralMeridianTiming23b};

TSaveOutcome SaveSingleTiming(TClassObjectFileCMT& file, const TClassObjectPositionCentralMeridianTiming& record,
                              bool insert, int insertIndex, const TAskRecordExists& ask) {
  return SaveSingleRecord(file, record, insert, insertIndex, ask, kCmtSaveTexts);
}

std::unique_ptr<TClassObjectPositionCentralMeridianTiming> CreateSelectionSetTemplate(
    TClassObjectFileCMT& file, const TClassSelectionList& selection) {
  // The factory creates records for the file's planet, and MergeTimingRecord folds each into the
  // first.
  return MergeSelectedRecords<TClassObjectPositionCentralMeridianTiming>(
      file, selection,
      [&file] { return std::make_unique<TClassObjectPositionCentralMeridianTiming>(file.GetPlanet()); },
      MergeTimingRecord);
}

bool ValidateSelectedTimings(TClassObjectFileCMT& file, const TClassSelectionList& selection,
                             const TCmtSelectionEdit& edit, TObjectErrorCodes& errors) {
  const auto change = [&](TClassObjectPositionCentralMeridianTiming& record) { ApplyTimingEdit(edit, record, true); };
  return CheckSelectedRecords<TClassObjectPositionCentralMeridianTiming>(file, selection, change, errors);
}

TSaveOutcome UpdateSelectedTimings(TClassObjectFileCMT& file, const TClassSelectionList& selection,
                                   const TCmtSelectionEdit& edit) {
  // The record tests run again here, because the update recomputes the meridians that the check
  // had copied from the template.
  const auto change = [&](TClassObjectPositionAbstract& any) {
    auto* record = dynamic_cast<TClassObjectPositionCentralMeridianTiming*>(&any);
    if (!record) return false;
    ApplyTimingEdit(edit, *record, false);
    TObjectErrorCodes errors;
    return record->IsValid(errors);
  };
  return RewriteSelectedRecords(file, selection, change, kCmtSaveTexts);
}
