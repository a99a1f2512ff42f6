#pragma once
// The lists of input files that several tools' settings keep (selection,
// positional averages, longitude shifts): owned elements that each carry a
// bare file name in mFileName_WIDE and a CopyData.

#include "base/owning_lists.h"
#include "base/paths.h"
#include "records/file_type.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

template <class E>
using TFilesList = std::vector<std::unique_ptr<E>>;

// Names compare upper-cased, ignoring case, by the user's collation.
inline int CompareDataFileNames(const QString& a, const QString& b) {
  return QString::localeAwareCompare(a.toUpper(), b.toUpper());
}
inline bool SameDataFileName(const QString& a, const QString& b) {
  return a.toUpper().compare(b.toUpper(), Qt::CaseInsensitive) == 0;
}

// Whether a file of that bare name lies in a folder stored relative to the
// current body's data folder.
inline bool DataFileExistsInFolder(const QString& folderRelative, const QString& name) {
  QString folder = RelativeToAbsolutePath(folderRelative);
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return QFileInfo(folder + name).isFile();
}

// What a tool's summary of its input files counts: all files with one of the
// extensions in the folder (stored relative to the data folder), and the
// entries of list for which usedOfKind holds whose file is in that folder.
template <class E, class UsedOfKind>
void CountFolderFiles(const QString& folderRelative, const QStringList& extensions, const TFilesList<E>& list,
                      UsedOfKind usedOfKind, int& nAll, int& nUsed) {
  nAll = 0;
  nUsed = 0;
  QString folder = RelativeToAbsolutePath(folderRelative);
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  for (const QString& ext : extensions) nAll += CountMatchingFiles(folder + QStringLiteral("*.") + ext);
  for (const auto& e : list)
    if (e && usedOfKind(*e) && QFileInfo(folder + e->mFileName_WIDE).isFile()) ++nUsed;
}

template <class E>
E* GetDataFile(const TFilesList<E>& list, const QString& name) {
  for (const auto& e : list) {
    if (SameDataFileName(e->mFileName_WIDE, name)) return e.get();
  }
  return nullptr;
}

// Binary search of a list kept in name order, probing the upper middle.
template <class E>
E* GetDataFileSorted(const TFilesList<E>& list, const QString& name) {
  int low = 0;
  int high = int(list.size()) - 1;
  while (high >= low) {
    const int middle = (low + high + 1) / 2;
    const int c = CompareDataFileNames(name, list[middle]->mFileName_WIDE);
    if (c == 0) return list[middle].get();
    if (c < 0) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return nullptr;
}

// Where a name goes into a list kept in name order; -1 means append.
template <class E>
int GetNextOfDataFileSorted(const TFilesList<E>& list, const QString& name) {
  if (list.empty()) return -1;
  if (CompareDataFileNames(name, list.front()->mFileName_WIDE) <= 0) return 0;
  if (CompareDataFileNames(name, list.back()->mFileName_WIDE) > 0) return -1;
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    if (CompareDataFileNames(name, list[i]->mFileName_WIDE) > 0 &&
        CompareDataFileNames(name, list[i + 1]->mFileName_WIDE) <= 0)
      return int(i + 1);
  }
  return -1;
}

template <class E>
void AddDataFileSorted(TFilesList<E>& list, std::unique_ptr<E> element) {
  const int at = GetNextOfDataFileSorted(list, element->mFileName_WIDE);
  if (at < 0) {
    list.push_back(std::move(element));
  } else {
    list.insert(list.begin() + at, std::move(element));
  }
}

// Keeps the first element of each name.
template <class E>
void DeleteDoubleEntries(TFilesList<E>& list) {
  TFilesList<E> kept;
  for (auto& e : list) {
    if (!GetDataFile(kept, e->mFileName_WIDE)) kept.push_back(std::move(e));
  }
  list = std::move(kept);
}

template <class E>
void CopyFilesList(TFilesList<E>& to, const TFilesList<E>& from) {
  CopyOwnedItems(to, from);
}

// The names of the selection files of a list that are switched on.
template <class E>
QStringList UsedSelectionFileNames(const TFilesList<E>& list) {
  QStringList names;
  for (const auto& e : list) {
    if (IsSelectionFileType(e->mFileType) && e->mUse) names << e->mFileName_WIDE;
  }
  return names;
}

// Whether a list entry survives the pruning before a write: its file is in
// the folder in any letter case, or the folder cannot be reached now (an
// unplugged drive or share must not empty the list).
inline bool DataFileEntryKept(const QString& folderRelative, const QString& name) {
  const QString folder = RelativeToAbsolutePath(folderRelative);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return true;
  return !FindFileCaseInsensitive(folder, name).isEmpty();
}

// Drops the entries that are no selection file or whose file is no longer in the folder.
template <class E>
void KeepSelectionFilesInFolder(TFilesList<E>& list, const QString& folderRelative) {
  if (list.empty()) return;
  TFilesList<E> kept;
  for (auto& e : list) {
    if (IsSelectionFileType(e->mFileType) && DataFileEntryKept(folderRelative, e->mFileName_WIDE))
      kept.push_back(std::move(e));
  }
  list = std::move(kept);
}
