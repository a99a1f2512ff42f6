#pragma once
// Keeping many settings files of one tool (selection, position chart,
// positional averages, longitude shifts) in step with one template: the
// chosen groups of settings are copied from the template into each
// destination, a ".bak" copy of each destination is made first, and
// everything no chosen group covers stays as the destination had it.

#include "base/planet.h"
#include "settings/config_synchronisation.h"

#include <QString>
#include <QStringList>

class TProgress;
class TClassConfigSelection;
class TClassConfigGraphic;
class TClassConfigPositionalAverages;
class TClassConfigErrorComputation;

enum class TSyncKindGroup { None, Selection, Graphic, PositionalAverages, ErrorComputation };

// The group of settings files one settings class reads, by file kind.
TSyncKindGroup SyncKindGroupOf(int fileType);
TSyncKindGroup SyncKindGroupOfFile(const QString& fileName);

// True when the template is of a synchronisable kind and there is at least
// one destination.
bool IsSynchronisationPossible(const QString& templateFileName, int destinationCount);

// The kind the old editions (Jupiter, Saturn) and the current edition give
// the same data file; _ftUnknown (0) when there is none.
int CounterpartFileType(int fileType, TPlanet planet);

// The options of a run, as the window's check boxes show them. Distinguish is
// always on for bodies other than Jupiter and Saturn.
struct TSynchronisationOptions {
  TSynchronisationSettings flags;
  bool distinguish = true;
  bool savePositions = false;
  TPlanet planet = _Unknown;
};
TSynchronisationOptions OptionsFrom(const TClassConfigSynchronisation& settings, TPlanet planet);

// The copying operations: each changes only the destination. False when the
// progress object's stop was requested during the parameter step.
bool SynchronizeSelectionSettings(const TClassConfigSelection& t, TClassConfigSelection& d,
                                  const TSynchronisationOptions& o, const TProgress* progress = nullptr);
bool SynchronizeGraphicSettings(const TClassConfigGraphic& t, TClassConfigGraphic& d, const TSynchronisationOptions& o,
                                const TProgress* progress = nullptr);
bool SynchronizePositionalAveragesSettings(const TClassConfigPositionalAverages& t, TClassConfigPositionalAverages& d,
                                           const TSynchronisationOptions& o);
bool SynchronizeErrorComputationSettings(const TClassConfigErrorComputation& t, TClassConfigErrorComputation& d,
                                         const TSynchronisationOptions& o);

// The ".bak" name of a destination: the whole name with ".bak" appended.
QString SynchronisationBackupName(const QString& fileName);

struct TSynchronisationResult {
  bool templateLoaded = false;
  bool cancelled = false;  // stop confirmed: no final message
  int saved = 0;
  int total = 0;
  // Destinations that were not saved: another kind, the template itself, a
  // second listing, newer than this program, failing to load or to save.
  QStringList skipped;
};

// One whole run over absolute names. Stops before the next destination or
// inside the parameter step when progress's stop is set; the destination in
// hand is then left as it was (its backup exists).
TSynchronisationResult RunSynchronisation(const QString& templateFileName, const QStringList& destinations,
                                          const TSynchronisationOptions& options, TProgress* progress);

// A settings file whose head (mark, version) shows a version above
// knownVersion, so that saving it here would drop what a newer program wrote.
bool IsSettingsFileNewer(const QString& fileName, const QByteArray& markBytes, int32_t knownVersion);

// Why a ".sys" file cannot be taken by a body, told before loading it so that
// the user hears the reason.
enum class TSysFileCheck { Ok, NotSynchronisationSettings, OtherBody, Newer };
TSysFileCheck CheckSynchronisationFile(const QString& fileName, TPlanet planet, TPlanet& storedBody,
                                       int32_t& storedVersion);
