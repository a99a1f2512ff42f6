/*
 * Keeps the files and folders of one body as two comma texts, which are parsed into a string list
 * for each change and written back afterwards. Add and Remove turn the absolute name into a
 * relative one and apply it to the file list, and its folder part to the folder list.
 * CollectMenuEntries prunes both texts as it gathers the menu's entries, so it changes the object.
 * ReadData expects the order WriteData produces: the record, the files, the folders.
 */
#include "base/mru_list.h"

#include "base/paths.h"

#include <QFileInfo>

namespace {
constexpr char kMark[] = "**MRU**";

bool NeedsQuotes(const QString& s) {
  for (const QChar c : s) {
    if (c.unicode() <= u' ' || c == QLatin1Char(',') || c == QLatin1Char('"')) return true;
  }
  return false;
}

// NUL is not a blank: outside quotes it ends the parsing.
bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= u' '; }

// The folder part of a stored name: up to and including the last "\" or ":".
QString FolderPart(const QString& rel) {
  // Without any separator p is -1 and the result is empty, so a bare file name has the empty text
  // as its folder.
  const qsizetype p = std::max(
      {rel.lastIndexOf(QLatin1Char('\\')), rel.lastIndexOf(QLatin1Char(':')), rel.lastIndexOf(QLatin1Char('/'))});
  return rel.left(p + 1);
}

qsizetype IndexOfCaseless(const QStringList& list, const QString& s) {
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (list[i].compare(s, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// An entry that differs only in case is replaced, so the newest spelling stays. The list grows by
// at most one, so dropping one entry keeps it within a capacity it met before; with capacity 0 the
// new entry itself is dropped.
void MoveToTop(QString& commaText, const QString& entry, int32_t maxEntries) {
  QStringList list = CommaTextToStringList(commaText);
  const qsizetype i = IndexOfCaseless(list, entry);
  if (i >= 0) list.removeAt(i);
  list.prepend(entry);
  if (list.size() > maxEntries && !list.isEmpty()) list.removeLast();
  commaText = StringListToCommaText(list);
}

void RemoveEntry(QString& commaText, const QString& entry) {
  QStringList list = CommaTextToStringList(commaText);
  const qsizetype i = IndexOfCaseless(list, entry);
  if (i >= 0) list.removeAt(i);
  commaText = StringListToCommaText(list);
}
}  // namespace

QString StringListToCommaText(const QStringList& list) {
  // One empty entry would otherwise give an empty text, which reads back as no entries at all.
  if (list.size() == 1 && list.first().isEmpty()) return QStringLiteral("\"\"");
  QStringList parts;
  for (const QString& s : list) {
    if (NeedsQuotes(s)) {
      QString q = s;
      q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
      parts << QLatin1Char('"') + q + QLatin1Char('"');
    } else {
      parts << s;
    }
  }
  return parts.join(QLatin1Char(','));
}

QStringList CommaTextToStringList(const QString& text) {
  QStringList out;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n && IsBlank(text[i])) ++i;
  while (i < n && text[i] != QChar(0)) {
    QString s;
    if (text[i] == QLatin1Char('"')) {
      ++i;
      // A doubled quote stands for one quote and a single one ends the entry, so "a""b" in quotes
      // reads as a"b. Without a closing quote the entry runs to the end of the text.
      while (i < n) {
        if (text[i] == QLatin1Char('"')) {
          if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
            s += QLatin1Char('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        s += text[i++];
      }
    } else {
      const qsizetype start = i;
      while (i < n && text[i].unicode() > u' ' && text[i] != QLatin1Char(',')) ++i;
      s = text.mid(start, i - start);
    }
    out << s;
    while (i < n && IsBlank(text[i])) ++i;
    if (i < n && text[i] == QLatin1Char(',')) {
      // A comma at the very end announces one more, empty entry, which the outer loop would not
      // reach. This restores a list whose last entry is empty.
      if (i + 1 == n) out << QString();
      do {
        ++i;
      } while (i < n && IsBlank(text[i]));
    }
  }
  return out;
}

TClassMRUFileList::TClassMRUFileList(TPlanet forPlanet, int32_t maxListEntries) {
  mData.mPlanet = forPlanet;
  mData.mMaxListEntries = maxListEntries;
  ResetData();
}

void TClassMRUFileList::ResetData() {
  mMRUFiles.clear();
  mMRUFolders.clear();
}

bool TClassMRUFileList::ReadData(TBinaryReader& file) {
  // Everything is read into a temporary list, so a failure at any step leaves this one as it was.
  TClassMRUFileList tmp(mData.mPlanet, mData.mMaxListEntries);
  int32_t version = 0;
  TPlanet planet = _Unknown;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, version) || !file.ReadPlanet(planet, true) ||
      !file.ReadField(tmp.mData.mMaxListEntries) || !file.EndRecord())
    return false;
  // A record of another body or with a negative capacity is refused and the reader marked as
  // failed. Otherwise the stored capacity replaces the present one.
  if (planet != mData.mPlanet || tmp.mData.mMaxListEntries < 0) {
    file.SetFailed();
    return false;
  }
  if (!LoadWideString(file, tmp.mMRUFiles) || !LoadWideString(file, tmp.mMRUFolders)) return false;
  return CopyData(&tmp);
}

bool TClassMRUFileList::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteEnum(mData.mPlanet);
  file.WriteField(mData.mMaxListEntries);
  file.EndRecord();
  return SaveWideString(file, mMRUFiles) && SaveWideString(file, mMRUFolders);
}

bool TClassMRUFileList::CopyData(const TClassMRUFileList* other) {
  if (!other) return false;
  mData = other->mData;
  mMRUFiles = other->mMRUFiles;
  mMRUFolders = other->mMRUFolders;
  return true;
}

void TClassMRUFileList::Add(const QString& fileName) {
  const QString rel = AbsoluteToPlanetRelativePath(fileName, mData.mPlanet);
  MoveToTop(mMRUFiles, rel, mData.mMaxListEntries);
  MoveToTop(mMRUFolders, FolderPart(rel), mData.mMaxListEntries);
}

void TClassMRUFileList::Remove(const QString& fileName) {
  const QString rel = AbsoluteToPlanetRelativePath(fileName, mData.mPlanet);
  RemoveEntry(mMRUFiles, rel);
  // The folder goes too, even when other files in the list lie in it.
  RemoveEntry(mMRUFolders, FolderPart(rel));
}

TClassMRUFileList::TMenuEntries TClassMRUFileList::CollectMenuEntries() {
  TMenuEntries e;
  const QStringList files = CommaTextToStringList(mMRUFiles);
  for (qsizetype i = 0; i < files.size(); ++i) {
    // The capacity counts stored positions, not kept entries: with capacity 2 the third file is
    // left out even if the first no longer exists.
    if (i >= mData.mMaxListEntries || IndexOfCaseless(e.files, files[i]) >= 0) continue;
    if (QFileInfo(PlanetRelativeToAbsolutePath(files[i], mData.mPlanet)).isFile()) e.files << files[i];
  }
  mMRUFiles = StringListToCommaText(e.files);
  const QStringList folders = CommaTextToStringList(mMRUFolders);
  for (qsizetype i = 0; i < folders.size(); ++i) {
    if (i >= mData.mMaxListEntries || IndexOfCaseless(e.folders, folders[i]) >= 0) continue;
    // Unlike files, folders are not checked for existence.
    e.folders << folders[i];
  }
  mMRUFolders = StringListToCommaText(e.folders);
  return e;
}
