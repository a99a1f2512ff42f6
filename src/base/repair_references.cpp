/*
 * Finds replacements for file and folder references whose target is gone and writes the chosen one
 * into the caller's text. A repair keeps a blank or still valid reference, then gathers candidates
 * from the installed TDataTreeIndex or, without one, by walking the disk, and ranks them in a
 * TDirFileList. A clear leader is taken; a tie passes through further rules and ends at the choice
 * handler. The caller's cancel flag runs through all of this: walks test it, and a cancelled
 * question sets it.
 */
#include "base/repair_references.h"

#include "base/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace {

QMutex gHandlerMutex;
TReferenceChoiceHandler gChoiceHandler;
// Not owned: the index sets this when built and clears it when destroyed. Searches use the pointer
// without keeping the index alive, so it must outlive them.
std::atomic<const TDataTreeIndex*> gIndex{nullptr};

void ProcessPendingEvents() {
  QCoreApplication* app = QCoreApplication::instance();
  // Lets the user interface react during a long walk, including setting the cancel flag, so the
  // walks test the flag right after this call. A worker thread skips it because the application's
  // thread serves the windows itself.
  if (app != nullptr && QThread::currentThread() == app->thread()) QCoreApplication::processEvents();
}

QString WithoutTrailingSeparator(QString path) {
  while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))) path.chop(1);
  return path;
}

QString DataRoot() { return WithoutTrailingSeparator(GetCurrentDataPath()); }

// The text before the last separator, or empty.
QString FolderPart(const QString& path) {
  const qsizetype p = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  return p < 0 ? QString() : path.left(p);
}

// Gives folders one spelling so that they can be compared as text; links are not resolved.
QString CleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// Subfolders in a fixed order; hidden and system entries are left out.
QFileInfoList SubFolders(const QString& folder) {
  return QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Each folder of the tree once: a link back into the tree (or any second way
// to the same folder) is not walked again.
bool FirstVisit(QSet<QString>& visited, const QString& folder) {
  QString key = QFileInfo(folder).canonicalFilePath();
  // The canonical path is empty when the folder does not exist, and all such folders would
  // otherwise share one key.
  if (key.isEmpty()) key = folder;
  if (visited.contains(key)) return false;
  visited.insert(key);
  return true;
}

// Goes depth first and adds a folder's own find before those of its subfolders. After a cancel the
// list may be partly filled; FindFileInDataPath then empties it.
bool WalkForFile(const QString& folder, const QString& name, QStringList& finds, bool& breakProcess,
                 QSet<QString>& visited) {
  ProcessPendingEvents();
  if (breakProcess) return false;
  if (!FirstVisit(visited, folder)) return false;
  bool found = false;
  const QString candidate = folder + QLatin1Char('/') + name;
  if (QFileInfo(candidate).isFile()) {
    finds.append(AbsoluteToRelativePath(candidate));
    found = true;
  }
  for (const QFileInfo& sub : SubFolders(folder)) {
    if (breakProcess) break;
    if (WalkForFile(sub.absoluteFilePath(), name, finds, breakProcess, visited)) found = true;
  }
  return found;
}

void WalkForFolders(const QString& folder, const QStringList& fileNames, TDirFileList& candidates, bool& breakProcess,
                    QSet<QString>& visited) {
  ProcessPendingEvents();
  // Without file names no folder could score, so the disk is not walked at all.
  if (breakProcess || fileNames.isEmpty()) return;
  if (!FirstVisit(visited, folder)) return;
  int count = 0;
  for (const QString& fileName : fileNames) {
    if (QFileInfo(folder + QLatin1Char('/') + fileName).isFile()) ++count;
  }
  // The score is the number of wanted files present; folders with none never become candidates.
  if (count >= 1) candidates.Add(std::make_unique<TDirFileListElement>(folder, count));
  for (const QFileInfo& sub : SubFolders(folder)) {
    if (breakProcess) return;
    WalkForFolders(sub.absoluteFilePath(), fileNames, candidates, breakProcess, visited);
  }
}

QString ResolvedFolder(const QString& storedFolder) {
  return WithoutTrailingSeparator(RelativeToAbsolutePath(storedFolder));
}

bool FolderHoldsAny(const QString& folder, const QStringList& fileNames) {
  for (const QString& name : fileNames) {
    if (QFileInfo(folder + QLatin1Char('/') + name).isFile()) return true;
  }
  return false;
}

// Scores every candidate by its trailing folders shared with `reference`.
void ScoreByTrailingFolders(TDirFileList& list, const QString& reference, bool candidatesAreFiles) {
  for (int i = 0; i < list.Count(); ++i) {
    TDirFileListElement* e = list.Items(i);
    const QString folder = candidatesAreFiles ? FolderPart(e->mDirNameAbsolut_WIDE) : e->mDirNameAbsolut_WIDE;
    // Overwrites whatever score the element had, so an order based on the old scores must be saved
    // beforehand.
    e->mNumerOfValidFiles = CountEqualTrailingFolders(reference, folder);
  }
  list.SortByScoreDescending();
}

// Needs a sorted list with at least one element. Scores 3, 2, 2 have a clear best; 3, 3, 1 do not.
bool BestIsClear(const TDirFileList& list) {
  return list.Count() == 1 || list.Items(0)->mNumerOfValidFiles > list.Items(1)->mNumerOfValidFiles;
}

}  // namespace

void TDirFileList::SortByScoreDescending() {
  // Empty entries go first because the comparison below reads through both pointers.
  mItems.erase(std::remove(mItems.begin(), mItems.end(), nullptr), mItems.end());
  std::stable_sort(mItems.begin(), mItems.end(),
                   [](const auto& x, const auto& y) { return x->mNumerOfValidFiles > y->mNumerOfValidFiles; });
}

void SetReferenceChoiceHandler(TReferenceChoiceHandler handler) {
  QMutexLocker lock(&gHandlerMutex);
  gChoiceHandler = std::move(handler);
}

int AskReferenceChoice(const TReferenceChoiceRequest& request) {
  TReferenceChoiceHandler handler;
  {
    QMutexLocker lock(&gHandlerMutex);
    // Copied so that the lock is not held while the question is open, which may take as long as
    // the user likes.
    handler = gChoiceHandler;
  }
  if (!handler) return -2;  // nobody to ask
  QCoreApplication* app = QCoreApplication::instance();
  // A blocking queued call to the caller's own thread would wait for itself forever, so the
  // handler is called directly there.
  if (app == nullptr || QThread::currentThread() == app->thread()) return handler(request);
  // Windows live on the application's thread: the question is asked there.
  int chosen = -1;
  // The worker waits until the handler has returned, which keeps the captured references valid.
  // The application's thread must be processing events and must not itself be waiting for this
  // worker.
  QMetaObject::invokeMethod(
      app, [&] { chosen = handler(request); }, Qt::BlockingQueuedConnection);
  return chosen;
}

TDataTreeIndex::TDataTreeIndex(bool& breakProcess) {
  Walk(DataRoot(), breakProcess);
  // Installed only after the walk, so no search meets a half-built index. A cancelled walk still
  // installs what it gathered, but searches given the same flag return false while it is set.
  gIndex.store(this);
}

TDataTreeIndex::~TDataTreeIndex() {
  const TDataTreeIndex* self = this;
  // Clears the pointer only if it still names this object, so a newer index stays installed.
  gIndex.compare_exchange_strong(self, nullptr);
}

void TDataTreeIndex::Walk(const QString& folder, bool& breakProcess) {
  ProcessPendingEvents();
  if (breakProcess) return;
  // Folders are referred to by position because the recursive calls grow mFolders and may move its
  // elements. A parent is numbered before its subfolders, so ascending positions give the walk
  // order.
  const int at = int(mFolders.size());
  mFolders.push_back({folder, {}});
  QDir dir(folder);
  // Links are not followed: a link back into the tree would be walked twice.
  const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  QStringList subFolders;
  for (const QFileInfo& e : entries) {
    if (e.isSymLink()) continue;
    if (e.isDir()) {
      subFolders << e.absoluteFilePath();
    } else {
      mFolders[at].files.insert(e.fileName());
      mByName.insert(e.fileName(), at);
    }
  }
  for (const QString& sub : subFolders) {
    if (breakProcess) return;
    Walk(sub, breakProcess);
  }
}

bool FindFileInDataPath(const QString& lostFile, QStringList& finds, bool& breakProcess) {
  finds.clear();
  const QString name = ExtractFileName(lostFile);
  if (name.isEmpty()) return false;
  if (const TDataTreeIndex* index = gIndex.load()) {
    if (breakProcess) return false;
    // QMultiHash returns the latest insertion first, so folders 2 and 5 arrive as 5, 2 and need
    // sorting.
    QList<int> at = index->FoldersHolding(name);
    std::sort(at.begin(), at.end());  // walk order
    for (int i : at) finds.append(AbsoluteToRelativePath(index->Folders()[i].path + QLatin1Char('/') + name));
    return !finds.isEmpty();
  }
  QSet<QString> visited;
  const bool found = WalkForFile(DataRoot(), name, finds, breakProcess, visited);
  if (breakProcess) {
    // A partial list could hold a single find that only seems unique, so it is discarded.
    finds.clear();
    return false;
  }
  return found && !finds.isEmpty();
}

// Cuts one name at a time off both ends and stops at the first difference, with case counting.
// "x\obs\2001" and "y\obs\2001" share two.
int CountEqualTrailingFolders(const QString& path1, const QString& path2) {
  QString a = WithoutTrailingSeparator(QString(path1).replace(QLatin1Char('/'), QLatin1Char('\\')));
  QString b = WithoutTrailingSeparator(QString(path2).replace(QLatin1Char('/'), QLatin1Char('\\')));
  auto cutLast = [](QString& path) {
    const qsizetype p = path.lastIndexOf(QLatin1Char('\\'));
    QString last;
    if (p < 0) {
      last = path;
      path.clear();
    } else {
      last = path.mid(p + 1);
      path.truncate(p);
    }
    return last;
  };
  int count = 0;
  while (true) {
    const QString na = cutLast(a);
    const QString nb = cutLast(b);
    // A used-up path yields an empty name, which ends the loop even when both paths are equal.
    if (na.isEmpty() || nb.isEmpty() || na != nb) break;
    ++count;
  }
  return count;
}

bool RepairFileReference(const QString& settingsFileName, QString& reference, bool& breakProcess) {
  // Without a provider the current data path is the program folder, and the search would run
  // through the wrong tree.
  if (!HasDataPathProvider()) return false;
  if (reference.trimmed().isEmpty()) return true;
  if (QFileInfo(RelativeToAbsolutePath(reference)).isFile()) return true;

  QStringList finds;
  if (!FindFileInDataPath(RelativeToAbsolutePath(reference), finds, breakProcess) || breakProcess) return false;
  if (finds.size() == 1) {
    reference = finds.first();
    return true;
  }

  TDirFileList candidates;
  for (const QString& find : finds) candidates.Add(std::make_unique<TDirFileListElement>(find, 0));
  // For "obs\2001\a.dat", the find "old\2001\a.dat" scores 1 and "new\obs\2001\a.dat" scores 2, so
  // the second is taken.
  ScoreByTrailingFolders(candidates, FolderPart(reference), true);
  if (BestIsClear(candidates)) {
    reference = candidates.Items(0)->mDirNameAbsolut_WIDE;
    return true;
  }

  // A tie: a find beside the settings file itself wins.
  const QString ownFolder = CleanAbsolute(QFileInfo(settingsFileName).absolutePath());
  for (int i = 0; i < candidates.Count(); ++i) {
    const QString find = candidates.Items(i)->mDirNameAbsolut_WIDE;
    if (CleanAbsolute(QFileInfo(RelativeToAbsolutePath(find)).absolutePath()) == ownFolder) {
      reference = find;
      return true;
    }
  }

  // The answer is an index into finds, which is in walk order, and not into the sorted candidates.
  const int chosen = AskReferenceChoice({settingsFileName, reference, finds});
  if (chosen >= 0 && chosen < finds.size()) {
    reference = finds[chosen];
    return true;
  }
  // A cancel ends the whole run through the shared flag; a missing handler answers -2 and leaves
  // just this reference unrepaired.
  if (chosen == -1) breakProcess = true;
  return false;
}

bool RepairFolderReference(const QString& settingsFileName, QString& reference, const QStringList& fileNames,
                           bool& breakProcess) {
  if (!HasDataPathProvider()) return false;
  if (reference.trimmed().isEmpty()) return true;
  const QString folder = ResolvedFolder(reference);
  // An existing folder that holds none of the wanted files counts as lost.
  if (QFileInfo(folder).isDir() && (fileNames.isEmpty() || FolderHoldsAny(folder, fileNames))) return true;

  TDirFileList candidates;
  if (const TDataTreeIndex* index = gIndex.load(); index != nullptr && !fileNames.isEmpty()) {
    for (const TDataTreeIndex::TFolder& f : index->Folders()) {
      int count = 0;
      for (const QString& name : fileNames) count += f.files.contains(name) ? 1 : 0;
      if (count >= 1) candidates.Add(std::make_unique<TDirFileListElement>(f.path, count));
    }
  } else {
    QSet<QString> visited;
    WalkForFolders(DataRoot(), fileNames, candidates, breakProcess, visited);
  }
  if (breakProcess || candidates.Count() == 0) return false;

  // The first ranking goes by how many of the wanted files each folder holds.
  candidates.SortByScoreDescending();
  if (BestIsClear(candidates)) {
    reference = AbsoluteToRelativePath(candidates.Items(0)->mDirNameAbsolut_WIDE);
    return true;
  }
  // Saved now because the next scoring replaces the file counts and reorders the list; the
  // question shows the folders in this order.
  QStringList byFileCount;
  for (int i = 0; i < candidates.Count(); ++i) byFileCount.append(candidates.Items(i)->mDirNameAbsolut_WIDE);

  ScoreByTrailingFolders(candidates, reference, false);
  if (BestIsClear(candidates)) {
    reference = AbsoluteToRelativePath(candidates.Items(0)->mDirNameAbsolut_WIDE);
    return true;
  }

  const int chosen = AskReferenceChoice({settingsFileName, reference, byFileCount});
  // The index refers to byFileCount, the list that was shown. Its entries are absolute, so the
  // chosen one is made relative before it is stored.
  if (chosen >= 0 && chosen < byFileCount.size()) {
    reference = AbsoluteToRelativePath(byFileCount[chosen]);
    return true;
  }
  if (chosen == -1) breakProcess = true;
  return false;
}
