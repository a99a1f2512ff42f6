#pragma once
// Saving the records selected in a list as a file of their own: a new file of
// the list's kind and body, or one that replaces an existing file. The target
// is written under a temporary name in its folder and renamed over the old
// file, which stays under its backup name; the listed file itself is never a
// target, under whatever name or link it is reached.

#include "records/selection_ranges.h"

#include <QString>

class TClassObjectFileAbstract;

enum class TSaveSelectionResult {
  kSaved,
  kSourceFile,   // the target is the listed file itself
  kUnusable,     // no file of the source's kind can be made under this name
  kReadFailed,   // a selected record could not be read
  kWriteFailed,  // the target could not be written; an existing one is unchanged
};

// Whether fileName names the file of source: the same path, or another name
// or link of the same file.
bool IsFileOfRecords(const TClassObjectFileAbstract& source, const QString& fileName);

// The selected records of source, in selection order; source must be closed
// and stays so. The header keeps the source's observer name and address.
TSaveSelectionResult SaveSelectedObjectsAs(TClassObjectFileAbstract& source, const TClassSelectionList& selection,
                                           const QString& fileName);
