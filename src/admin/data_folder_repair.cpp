/*
 * Walks a data folder, repairs the file references inside each settings file, and rewrites only
 * files whose content changed. RepairDataFolder counts the entries to scale the progress, then
 * TWalk visits them again and passes each file to RepairSettingsFile, whose outcome it tallies.
 * One flag, breakProcess, is shared by the walk and the repair of a single file; once set, it ends
 * every level of the recursion.
 */
#include "admin/data_folder_repair.h"

#include "base/binary_io.h"
#include "base/planet.h"
#include "base/progress.h"
#include "base/repair_references.h"
#include "base/serializeable.h"
#include "settings/settings_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>

namespace {

QByteArray BytesOf(const TClassSerializeableAbstract& settings) {
  TBinaryWriter writer;
  settings.WriteData(writer);
  return writer.TakeData();
}

// Copied byte by byte because the offset need not be aligned for an integer. The caller must make
// sure that four bytes follow it.
int32_t VersionAt(const QByteArray& bytes, int offset) {
  int32_t v = 0;
  std::memcpy(&v, bytes.constData() + offset, sizeof v);
  return qFromLittleEndian(v);
}

// The file's head shows a version above the one this program writes: loading
// and saving it would drop what the newer program stored. The mark field is
// 8 or 12 bytes; the version follows it.
bool IsNewerThanWritten(const QString& fileName, const TClassSerializeableAbstract& fresh) {
  const QByteArray own = BytesOf(fresh);
  QFile file(fileName);
  // 16 bytes hold the longer mark and its version, 12 + 4. A file that cannot be opened is not
  // called newer; loading it decides.
  if (own.size() < 16 || !file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(16);
  if (head.size() < 16) return false;
  for (int markSize : {8, 12}) {
    if (head.left(markSize) == own.left(markSize)) return VersionAt(head, markSize) > VersionAt(own, markSize);
  }
  return false;
}

// Used by the count and by the walk, so both see the same kinds of entries and the progress adds
// up.
QFileInfoList Entries(const QString& folder) {
  return QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::Name);
}

struct TWalk {
  TWalk(TPlanet p, TProgress& pr) : planet(p), progress(pr) {}
  TPlanet planet;
  TProgress& progress;
  bool breakProcess = false;
  TDataFolderRepairResult result;

  void Repair(const QString& folder) {
    for (const QFileInfo& e : Entries(folder)) {
      if (progress.Stopped()) breakProcess = true;
      if (breakProcess) return;
      // Links are not followed, so the walk cannot leave the folder or run in a circle, but they
      // still count as a step.
      if (e.isDir() && !e.isSymLink()) Repair(e.absoluteFilePath());
      if (breakProcess) return;
      if (e.isFile() && !e.isSymLink()) RepairOne(e.absoluteFilePath());
      progress.Step();
    }
  }

  void RepairOne(const QString& name) {
    switch (RepairSettingsFile(name, planet, breakProcess)) {
      // Returns before the count below, so settingsFiles holds only files taken as settings,
      // failed and cancelled ones included.
      case TSettingsRepairOutcome::NotSettings: return;
      case TSettingsRepairOutcome::Rewritten: ++result.rewritten; break;
      case TSettingsRepairOutcome::Failed: result.failed << name; break;
      case TSettingsRepairOutcome::Unchanged:
      case TSettingsRepairOutcome::Cancelled: break;
    }
    ++result.settingsFiles;
  }
};

}  // namespace

// A folder with two files and a subfolder of three files gives 6, as the subfolder counts too. A
// stop returns the partial count.
int64_t CountFolderEntries(const QString& folder, const TProgress* progress) {
  int64_t count = 0;
  for (const QFileInfo& e : Entries(folder)) {
    if (progress != nullptr && progress->Stopped()) return count;
    if (e.isDir() && !e.isSymLink()) count += CountFolderEntries(e.absoluteFilePath(), progress);
    ++count;
  }
  return count;
}

TSettingsRepairOutcome RepairSettingsFile(const QString& fileName, TPlanet planet, bool& breakProcess) {
  auto settings = CreateSettingsForFile(fileName, planet);
  if (settings == nullptr) return TSettingsRepairOutcome::NotSettings;
  if (IsNewerThanWritten(fileName, *settings)) return TSettingsRepairOutcome::Failed;
  if (!settings->LoadData(fileName)) {
    // A settings file of another body is that body's own: passed over, not failed.
    TPlanet found = _Unknown;
    if (settings->ReadPlanet(fileName, found) && IsRealPlanet(found) && found != planet)
      return TSettingsRepairOutcome::NotSettings;
    return TSettingsRepairOutcome::Failed;
  }
  // Taken after loading, so a file in an older layout does not count as changed merely because it
  // would be written differently.
  const QByteArray before = BytesOf(*settings);
  const bool repaired = settings->RepairReferences(fileName, false, breakProcess);
  // Leaves before saving, so a cancelled file stays on disk as it was.
  if (breakProcess) return TSettingsRepairOutcome::Cancelled;
  // A reference counts as changed only when the stored bytes differ: files
  // whose references held stay as they are, times included.
  const bool changed = BytesOf(*settings) != before;
  // References that could be repaired are saved even when others could not; the file is then still
  // reported as failed.
  if (changed && !settings->SaveData(fileName)) return TSettingsRepairOutcome::Failed;
  if (!repaired) return TSettingsRepairOutcome::Failed;
  return changed ? TSettingsRepairOutcome::Rewritten : TSettingsRepairOutcome::Unchanged;
}

TDataFolderRepairResult RepairDataFolder(const QString& folder, TPlanet planet, TProgress& progress) {
  TWalk walk(planet, progress);
  walk.result.entries = CountFolderEntries(folder, &progress);
  if (progress.Stopped()) {
    walk.result.cancelled = true;
    return walk.result;
  }
  if (walk.result.entries == 0) return walk.result;
  // One more than the walk has steps, so the last entry does not yet reach the maximum.
  progress.SetMaximum(walk.result.entries + 1);
  // Built only after the count, so a stopped or empty run does without it, and it lives until the
  // walk is over.
  TDataTreeIndex index(walk.breakProcess);
  walk.Repair(folder);
  // A stop during the last entry is seen by no further loop pass, so the progress is asked once
  // more.
  walk.result.cancelled = walk.breakProcess || progress.Stopped();
  return walk.result;
}
