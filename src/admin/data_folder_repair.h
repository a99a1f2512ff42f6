#pragma once
// Repair of the file and folder references inside every settings file of a
// folder tree after the data folder was moved: each settings file is loaded,
// has its references repaired, and is written back only when a reference
// changed; a file written by a newer program is never rewritten.

#include "base/planet.h"

#include <QString>
#include <QStringList>

#include <functional>

class TProgress;

struct TDataFolderRepairResult {
  int64_t entries = 0;     // files and folders of the tree
  int settingsFiles = 0;   // settings files met
  int rewritten = 0;       // files whose references changed and were saved
  QStringList failed;      // could not be loaded, repaired in full, or saved
  bool cancelled = false;  // the walk was stopped; the caller skips its own repair
};

// The files and folders under folder, links not followed; the progress's stop
// ends the count early (the result is then what was counted so far).
int64_t CountFolderEntries(const QString& folder, const TProgress* progress);

// Walks the tree under folder (links not followed) and repairs every settings
// file of it for the body. The data folder's tree is indexed by name once for
// the whole run. progress gets the entry count as its maximum; its stop, or a
// reference question answered with Cancel, ends the run.
TDataFolderRepairResult RepairDataFolder(const QString& folder, TPlanet planet, TProgress& progress);

// One settings file: loaded, repaired, saved only when a reference changed.
enum class TSettingsRepairOutcome { NotSettings, Unchanged, Rewritten, Failed, Cancelled };
TSettingsRepairOutcome RepairSettingsFile(const QString& fileName, TPlanet planet, bool& breakProcess);
