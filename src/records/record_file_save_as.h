#pragma once
// Saving selected records of a record file as a file of their own: the
// records are read first, the new file is written whole under a temporary
// name in the target's folder and renamed over the target, whose previous
// content stays as its backup. The source file itself is never a target,
// under whatever name or link it is chosen.

#include <QString>

#include <cstdint>
#include <vector>

class TClassObjectFileAbstract;
class TClassSelectionList;

enum class TSaveSelectedResult {
  kSaved,
  kSameFile,    // the target is the source file itself: nothing written
  kWrongKind,   // the target's name is of another kind of record file
  kReadFailed,  // a selected record could not be read: nothing written
  kWriteFailed  // the target could not be written; any old target is unchanged
};

// Whether fileName names the file of source: the same path, or another name
// or link of the same file.
bool IsFileOfRecords(const TClassObjectFileAbstract& source, const QString& fileName);

// Writes the selected records of source, in selection order, into
// targetName (records in the target's format, its own side data: the old
// observer list entry, the image references of the records). The source
// must be closed; it is closed again afterwards. lostReferences, when given,
// gets the numbers (from 1) of saved records whose image reference could not
// be taken over.
TSaveSelectedResult SaveSelectedRecordsAs(TClassObjectFileAbstract& source, const TClassSelectionList& selection,
                                          const QString& targetName, std::vector<int32_t>* lostReferences = nullptr);
