#pragma once
// The longitude shifts of a selection's input files to and from
// longitude-shift data files: the shifts typed per file and orientation
// become results of the file's observer code (its file name), and the results
// of a data set go back to the files of that code. Codes compare on their
// first 16 characters, ignoring case; a timing file takes SR, SV, NR, NV and
// its "*" shift (IR or no orientation), a measurement file only "*" (no
// orientation).

#include "base/planet.h"

#include <QString>

#include <memory>
#include <vector>

class TClassErrorDataFile;
class TClassSelFilesListElement;

using TSelFilesEntries = std::vector<std::unique_ptr<TClassSelFilesListElement>>;

// Shifts below this cannot be kept: a result counts from here on.
constexpr double kLowestStorableShift = -50.0;

// A file of one data set holding every shift that is not 0 of entries, in
// list order; null when there is none. When a shift is below the lowest
// storable one, null too, with badFile naming that file.
std::unique_ptr<TClassErrorDataFile> ShiftsToErrorDataFile(TPlanet planet, const TSelFilesEntries& entries,
                                                           QString& badFile);

// The valid results of every set of that name (ignoring case) into the
// matching entries; each changed entry is also copied into its settings entry
// (found by name in settingsEntries, when there). Returns the number of
// entries changed.
int ApplyErrorDataSet(const TClassErrorDataFile& file, const QString& setName, TSelFilesEntries& entries,
                      TSelFilesEntries& settingsEntries);
