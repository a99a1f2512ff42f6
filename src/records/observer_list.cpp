/*
 * Keeps header data of an old data file in a separate list of fixed 161-byte entries, found by
 * observer code. Reading copies the matching entry into mHeader; writing and renaming both go
 * through StoreEntry, which builds an entry from mHeader and overwrites the old one or appends it.
 * Appending and renaming then sort the list again. The methods share mHeader and
 * mObserverListUnreadable, which a read sets and StoreEntry obeys.
 */
#include "records/observer_list.h"

#include "base/paths.h"
#include "base/system_helpers.h"
#include "numerics/julian_date.h"
#include "platform/codepage.h"

#include <QFileInfo>

#include <algorithm>

namespace {
// Only a to z change; bytes above 127, such as umlauts, stay as they are.
QByteArray UpperAscii(QByteArray code) {
  for (char& c : code)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return code;
}

// Windows-1252 bytes of a text, at most n characters.
QByteArray AnsiBytes(const QString& text, int n) { return platform::UnicodeToAnsi(text.left(n)); }

QString AnsiText(const QByteArray& bytes) { return platform::AnsiToUnicode(bytes); }

template <int N>
void SetOem(TShortString<N>& field, const QString& text) {
  // Cut to N before the conversion and again after it, so the field never gets more than N bytes
  // whatever the conversion returns.
  field.SetBytes(AnsiToOemStr(AnsiBytes(text, N)).left(N));
}

// Sort order of codes: with umlauts folded to their plain letter first, then
// as they are; byte by byte, a prefix first.
QByteArray FoldUmlauts(QByteArray key) {
  // The byte values are Windows-1252, so a key must be converted from OEM first. Folded, Ä (C4)
  // becomes A (41) and sorts before B (42) rather than after Z (5A).
  for (char& c : key) {
    switch (uint8_t(c)) {
      case 0xC4: c = 'A'; break;
      case 0xE4: c = 'a'; break;
      case 0xD6: c = 'O'; break;
      case 0xF6: c = 'o'; break;
      case 0xDC: c = 'U'; break;
      case 0xFC: c = 'u'; break;
      case 0xDF: c = 'S'; break;
      default: break;
    }
  }
  return key;
}

bool ReadList(const QString& listName, std::vector<TObserverListEntry>& entries) {
  QByteArray bytes;
  TRecordFileHandle list;
  // A list that cannot be opened counts as size -1, so every failure leaves through the next line
  // with entries untouched.
  const int64_t size = list.Open(listName, TRecordFileHandle::kRead) ? list.Size() : -1;
  if (size < 0 || !list.Read(bytes, size)) return false;
  entries.clear();
  // Only whole entries are decoded: a file of 400 bytes gives the entries at 0 and 161, and its
  // last 78 bytes are ignored.
  for (qsizetype at = 0; at + kObserverListEntrySize <= bytes.size(); at += kObserverListEntrySize)
    entries.push_back(DecodeObserverListEntry(bytes.constData() + at));
  return true;
}

int ParseNumber(const QString& text, bool& ok) {
  // One-digit days and months are padded with a blank, so " 7" is read as 7. A field of blanks
  // leaves an empty text, for which toInt reports failure through ok.
  qsizetype i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  return text.mid(i).toInt(&ok, 10);
}
}  // namespace

QByteArray EncodeObserverListEntry(const TObserverListEntry& entry) {
  // The field list fills the buffer exactly: 9 bytes for the code, 4 times 31 for name and
  // address, 4 for the count and 24 for the dates make 161. Decoding runs the same list, so both
  // directions share one layout.
  QByteArray bytes(kObserverListEntrySize, '\0');
  TPackedBytesWriter out(bytes.data());
  kObserverListEntryList(out, entry);
  return bytes;
}

TObserverListEntry DecodeObserverListEntry(const char* bytes) {
  TObserverListEntry entry;
  TPackedBytesReader in(bytes);
  kObserverListEntryList(in, entry);
  return entry;
}

bool ObserverCodesMatch(const QByteArray& storedCode, const QByteArray& observerCode) {
  return UpperAscii(storedCode.left(kObserverCodeChars)) == UpperAscii(observerCode.left(kObserverCodeChars));
}

void TClassObjectFileWithOldObserverListFunctions::GetSplitedAddressStrings(QString& line1, QString& line2,
                                                                            QString& line3) const {
  QString rest = mHeader.mAddress_WIDE.Text();
  const QString crlf = QStringLiteral("\r\n");
  QString* lines[3] = {&line1, &line2, &line3};
  // Cleared first because the loop ends early when no line break is left: "A\r\nB" gives A, B and
  // an empty third line. A fourth line is dropped, as the entry has room for three.
  for (QString* line : lines) line->clear();
  for (int i = 0; i < 3; ++i) {
    const qsizetype at = rest.indexOf(crlf);
    if (at < 0) {
      *lines[i] = rest;
      return;
    }
    *lines[i] = rest.left(at);
    rest = rest.mid(at + 2);
  }
}

QString TClassObjectFileWithOldObserverListFunctions::GetOldVonBisString(double minJD, double maxJD) const {
  // The negated test also catches NaN, which would pass a check for negative dates.
  if (!(minJD >= 0 && maxJD >= 0)) return kNoOldVonBis;
  int d1, m1, y1, d2, m2, y2, h, mi, t;
  JDToDateTimeTenths(minJD, false, d1, m1, y1, h, mi, t);
  JDToDateTimeTenths(maxJD, false, d2, m2, y2, h, mi, t);
  // Blank padding keeps each number at the fixed place where GetOldVonBisJD looks for it: " 3.
  // 7.1994 - 12.11.1995" has exactly 23 characters. The cut holds that length if a year has more
  // than four digits.
  return QString::asprintf("%2d.%2d.%4d - %2d.%2d.%4d", d1, m1, y1, d2, m2, y2).left(kOldVonBisChars);
}

bool TClassObjectFileWithOldObserverListFunctions::GetOldVonBisJD(const QString& vbStr, double& jdMin,
                                                                  double& jdMax) const {
  if (vbStr.size() != kOldVonBisChars) return false;
  // Positions of day, month and year of both dates. The placeholder has the right length but fails
  // at its first "##", so an entry without dates returns false.
  static constexpr int kStart[6] = {0, 3, 6, 13, 16, 19};
  static constexpr int kLength[6] = {2, 2, 4, 2, 2, 4};
  int v[6];
  for (int i = 0; i < 6; ++i) {
    bool ok = false;
    v[i] = ParseNumber(vbStr.mid(kStart[i], kLength[i]), ok);
    if (!ok) return false;
    // Stored before the second date is parsed, so jdMin may already be changed when the result is
    // false; use the outputs only on true.
    if (i == 2) jdMin = DateTimeToJD(v[2], v[1], v[0], 0, 0, false);
  }
  jdMax = DateTimeToJD(v[5], v[4], v[3], 0, 0, false);
  return true;
}

bool TClassObjectFileWithOldObserverListFunctions::ReadOldObserverListEntry(const QString& observerCode,
                                                                            const QString& listName) {
  mObserverListUnreadable = false;
  if (listName.isEmpty()) return true;
  std::vector<TObserverListEntry> entries;
  const bool exists = QFileInfo::exists(listName);
  const bool read = exists && ReadList(listName, entries);
  // A missing list does not count as unreadable, so a later write may start a new one. Only a list
  // that exists and cannot be read blocks StoreEntry.
  mObserverListUnreadable = exists && !read;
  const QByteArray code = AnsiBytes(observerCode, 255);
  for (const TObserverListEntry& e : entries) {
    if (!ObserverCodesMatch(e.mCode.Bytes(), code)) continue;
    mHeader.mName_WIDE.SetText(AnsiText(OemToAnsiStr(e.mName.Bytes())).left(kObserverTextChars));
    // Both line breaks are added even if a line is empty, so an empty first line does not move the
    // second one up when the address is split again.
    const QString address = AnsiText(OemToAnsiStr(e.mAddress1.Bytes())) + QStringLiteral("\r\n") +
                            AnsiText(OemToAnsiStr(e.mAddress2.Bytes())) + QStringLiteral("\r\n") +
                            AnsiText(OemToAnsiStr(e.mAddress3.Bytes()));
    mHeader.mAddress_WIDE.SetText(address.left(kObjectFileAddressUnits - 1));
    double jdMin = 0, jdMax = 0;
    // Without a readable date range the header keeps its dates, while name, address and count are
    // still taken over.
    if (GetOldVonBisJD(AnsiText(e.mVonBis.Bytes()), jdMin, jdMax)) {
      mHeader.mMinJulianDate = jdMin;
      mHeader.mMaxJulianDate = jdMax;
    }
    mHeader.mNumberOfObjects = e.mNumberOfRecords;
    mIsChanged = true;
    return true;
  }
  // Without a match the name and address are emptied, so those of another code cannot stay behind;
  // dates and count are kept.
  mHeader.mName_WIDE = {};
  mHeader.mAddress_WIDE = {};
  mIsChanged = true;
  return false;
}

TObserverListEntry TClassObjectFileWithOldObserverListFunctions::EntryFromHeader(const QByteArray& code) const {
  TObserverListEntry e;
  e.mCode.SetBytes(code.left(kObserverCodeChars));
  SetOem(e.mName, mHeader.mName_WIDE.Text());
  QString l1, l2, l3;
  GetSplitedAddressStrings(l1, l2, l3);
  SetOem(e.mAddress1, l1);
  SetOem(e.mAddress2, l2);
  SetOem(e.mAddress3, l3);
  e.mNumberOfRecords = mHeader.mNumberOfObjects;
  e.mVonBis.SetBytes(AnsiBytes(GetOldVonBisString(GetMinJulianDate(), GetMaxJulianDate()), kOldVonBisChars));
  return e;
}

// A null newCode keeps the stored code of the entry found, while any other value, even an empty
// one, replaces it.
bool TClassObjectFileWithOldObserverListFunctions::StoreEntry(const QByteArray& findCode, const QByteArray& newCode,
                                                              const QString& listName, bool alwaysSort) {
  if (mObserverListUnreadable) return false;  // never blank out a list that could not be read
  if (!QFileInfo::exists(listName) && !AssignFileSafe(listName, true)) return false;
  std::vector<TObserverListEntry> entries;
  TRecordFileHandle list;
  if (!ReadList(listName, entries) || !list.Open(listName, TRecordFileHandle::kReadWrite)) return false;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!ObserverCodesMatch(entries[i].mCode.Bytes(), findCode)) continue;
    const QByteArray keep = newCode.isNull() ? entries[i].mCode.Bytes() : UpperAscii(newCode);
    // Entry i starts at i times 161, so the third one is overwritten at byte 322 and its
    // neighbours stay untouched.
    if (list.Seek(int64_t(i) * kObserverListEntrySize) && list.Write(EncodeObserverListEntry(EntryFromHeader(keep)))) {
      // Closed before sorting, because the sort opens the list again and replaces it by a rename.
      // A plain update keeps the code and so the order; only a changed code needs the sort here.
      list.Close();
      if (alwaysSort) SortOldObserverList(listName);
      return true;
    }
    break;
  }
  const QByteArray code = UpperAscii(newCode.isNull() ? findCode : newCode);
  // The new entry goes right behind the last whole one, over any incomplete tail that ReadList
  // ignored.
  const bool ok = list.Seek(int64_t(entries.size()) * kObserverListEntrySize) &&
                  list.Write(EncodeObserverListEntry(EntryFromHeader(code)));
  list.Close();
  SortOldObserverList(listName);
  return ok;
}

bool TClassObjectFileWithOldObserverListFunctions::WriteOldObserverListEntry(const QString& observerCode,
                                                                             const QString& listName) {
  if (mIsTempFile) return false;
  if (listName.isEmpty()) return true;
  return StoreEntry(AnsiBytes(observerCode, 255), QByteArray(), listName, false);
}

bool TClassObjectFileWithOldObserverListFunctions::RenameOldObserverListEntry(const QString& oldCode,
                                                                              const QString& newCode,
                                                                              const QString& listName) {
  if (mIsTempFile) return false;
  if (listName.isEmpty()) return true;
  QByteArray code = AnsiBytes(newCode, 255);
  // An empty new code must not stay null, because StoreEntry takes null as the order to keep the
  // stored code.
  if (code.isNull()) code = QByteArray("");
  return StoreEntry(AnsiBytes(oldCode, 255), code, listName, true);
}

bool TClassObjectFileWithOldObserverListFunctions::SortOldObserverList(const QString& observerListName) {
  std::vector<TObserverListEntry> entries;
  if (!ReadList(observerListName, entries)) return false;
  std::vector<std::pair<QByteArray, size_t>> keys;
  for (size_t i = 0; i < entries.size(); ++i) keys.emplace_back(OemToAnsiStr(entries[i].mCode.Bytes()).left(16), i);
  // Ties after folding are decided by the unfolded bytes: of A and Ä, A comes first because 41 is
  // below C4. Codes equal in both keep their order in the file.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
    const QByteArray fa = FoldUmlauts(a.first), fb = FoldUmlauts(b.first);
    if (fa != fb) return fa < fb;
    return a.first < b.first;
  });
  QByteArray sorted;
  for (const auto& key : keys) sorted += EncodeObserverListEntry(entries[key.second]);
  // The sorted list replaces the old one in one rename: there is never a
  // moment in which the entries exist only in a backup.
  return RewriteRecordFile(observerListName, [&](TRecordFileHandle& out) { return out.Write(sorted); });
}
