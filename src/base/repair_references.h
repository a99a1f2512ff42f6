#pragma once
// Repair of the file and folder references that settings files keep relative
// to the current body's data folder: when a referenced file or folder is gone,
// the data folder's tree is searched, a replacement is chosen by fixed rules,
// and only a tie the rules cannot break is put to the user.

#include "base/owning_lists.h"

#include <QString>
#include <QStringList>
#include <QMultiHash>
#include <QSet>

#include <vector>

#include <cstdint>
#include <functional>

// One candidate: an absolute folder, or for file candidates the relative path
// of the found file, with its score.
class TDirFileListElement {
 public:
  TDirFileListElement(QString dirName, int32_t numberOfValidFiles)
      : mDirNameAbsolut_WIDE(std::move(dirName)), mNumerOfValidFiles(numberOfValidFiles) {}

  QString mDirNameAbsolut_WIDE;
  int32_t mNumerOfValidFiles;
};

// A candidate list; owns its elements.
class TDirFileList : public TOList<TDirFileListElement> {
 public:
  // Highest score first; equal scores keep their order.
  void SortByScoreDescending();
};

// What the user is asked when the rules leave a tie.
struct TReferenceChoiceRequest {
  QString settingsFileName;  // the settings file being repaired
  QString oldReference;      // the stored reference as it was
  QStringList candidates;    // finds or folders, in the order to show
};

// Answers the index of the chosen candidate, or -1 when the user cancelled.
using TReferenceChoiceHandler = std::function<int(const TReferenceChoiceRequest&)>;
// The user interface installs its choice dialog here; with none installed a tie
// is left unrepaired (false, the cancel flag untouched).
void SetReferenceChoiceHandler(TReferenceChoiceHandler handler);
// Puts a tie to the installed handler: the chosen index, -1 when the user
// cancelled, -2 when no handler is installed. From a worker thread the handler
// runs on the application's thread while the worker waits.
int AskReferenceChoice(const TReferenceChoiceRequest& request);

// A name index of the data folder's tree for one repair run: the tree is
// walked once, without following links, and every search of the run looks
// names up here instead of walking the disk again. Installed for the life of
// the object (one at a time); searches walk the disk while none is installed.
class TDataTreeIndex {
 public:
  // Walks the current data folder; a set cancel flag ends the walk early.
  explicit TDataTreeIndex(bool& breakProcess);
  ~TDataTreeIndex();
  TDataTreeIndex(const TDataTreeIndex&) = delete;
  TDataTreeIndex& operator=(const TDataTreeIndex&) = delete;

  struct TFolder {
    QString path;         // absolute, without trailing separator
    QSet<QString> files;  // plain names of the files in it
  };
  const std::vector<TFolder>& Folders() const { return mFolders; }
  // Indexes into Folders() of the folders holding a file of that name, in walk order.
  QList<int> FoldersHolding(const QString& name) const { return mByName.values(name); }

 private:
  void Walk(const QString& folder, bool& breakProcess);

  std::vector<TFolder> mFolders;
  QMultiHash<QString, int> mByName;
};

// Every file named like the lost one in the tree of the current data folder,
// each as a path relative to that folder (stored form). The list is cleared
// first. Events are processed on entering each folder; a set cancel flag stops
// the walk and the result is then false with an empty list. Hidden folders are
// not entered and a folder reached twice (through links) is walked once.
bool FindFileInDataPath(const QString& lostFile, QStringList& finds, bool& breakProcess);

// The number of folder names two paths share at their ends ("\" or "/").
int CountEqualTrailingFolders(const QString& path1, const QString& path2);

// True when the stored reference (relative, changed in place) is valid
// afterwards: blank, existing, or replaced by a find. False when nothing was
// found, the run was cancelled, or no global configuration exists.
bool RepairFileReference(const QString& settingsFileName, QString& reference, bool& breakProcess);

// The same for a folder that must hold at least one of fileNames (an existing
// folder is kept as it is when fileNames is empty).
bool RepairFolderReference(const QString& settingsFileName, QString& reference, const QStringList& fileNames,
                           bool& breakProcess);
