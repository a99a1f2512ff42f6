#pragma once
// Storing what the central-meridian timing editor holds, without its window:
// one timing appended, inserted or written over a nearly equal one after the
// user's answer, and the template, check and update of several selected
// timings (all written in one rewrite of the file, or none).

#include "views/cmt_editor_rules.h"
#include "views/record_store.h"

#include <memory>

class TClassObjectFileCMT;

extern const TSaveTexts kCmtSaveTexts;

// Stores one timing (adding: appended; inserting: before insertIndex; either
// written over the nearly equal timing when the user answers so).
TSaveOutcome SaveSingleTiming(TClassObjectFileCMT& file, const TClassObjectPositionCentralMeridianTiming& record,
                              bool insert, int insertIndex, const TAskRecordExists& ask);

// The template of the selected timings, with the "differs" markers; null when
// none can be read.
std::unique_ptr<TClassObjectPositionCentralMeridianTiming> CreateSelectionSetTemplate(
    TClassObjectFileCMT& file, const TClassSelectionList& selection);
// Every selected timing, changed in memory by edit, passes the record tests;
// the errors of the first that does not (_ecFileError for one that cannot be
// read). Nothing is written.
bool ValidateSelectedTimings(TClassObjectFileCMT& file, const TClassSelectionList& selection,
                             const TCmtSelectionEdit& edit, TObjectErrorCodes& errors);
// Writes the edit into every selected timing in one rewrite of the file.
TSaveOutcome UpdateSelectedTimings(TClassObjectFileCMT& file, const TClassSelectionList& selection,
                                   const TCmtSelectionEdit& edit);
