/*
 * Implements the file handling shared by the settings and data classes on top of the ReadData,
 * WriteData and IsVersionValid that subclasses supply. Loading takes the whole file into memory
 * before parsing, and saving encodes everything before the disk is touched. ReadHead serves as the
 * common check of mark and version, also when only the body number is wanted.
 */
#include "base/serializeable.h"

#include "base/safe_file.h"
#include "platform/codepage.h"

#include <QFile>

#include <algorithm>
#include <cstring>

// ReadWholeFile's default limit applies, so a file above 1 GiB fails before ReadData is called.
bool TClassSerializeableAbstract::LoadData(const QString& fileName) {
  QByteArray bytes;
  if (!ReadWholeFile(fileName, bytes)) return false;
  TBinaryReader reader(std::move(bytes));
  return ReadData(reader);
}

bool TClassSerializeableAbstract::SaveData(const QString& fileName) const {
  return SaveDataWithBackup(fileName, QString());
}

bool TClassSerializeableAbstract::SaveDataWithBackup(const QString& fileName, const QString& backupName) const {
  TBinaryWriter writer;
  // Encoding comes first: if it fails, neither the file nor its backup has been touched.
  if (!WriteData(writer)) return false;
  return WriteFileSafely(fileName, writer.Data(), backupName);
}

bool TClassSerializeableAbstract::ReadPlanet(const QString&, TPlanet& planet) const {
  planet = _Unknown;
  return false;
}

bool TClassSerializeableAbstract::RepairReferences(const QString&, bool, bool&) { return false; }

bool TClassSerializeableAbstract::LoadWideString(TBinaryReader& file, QString& wString) {
  return file.ReadTaggedWide(wString);
}

bool TClassSerializeableAbstract::SaveWideString(TBinaryWriter& file, const QString& wString) {
  file.WriteTaggedWide(wString);
  return true;
}

bool TClassSerializeableAbstract::LoadAnsiString(TBinaryReader& file, QString& nString, int capacity) {
  QByteArray chars;
  if (!file.ReadTaggedNarrow(chars)) return false;
  // The cut is made on the stored bytes, before conversion. A capacity of 300 counts as 255, a
  // negative one as 0.
  chars.truncate(std::min(255, std::max(0, capacity)));
  nString = platform::AnsiToUnicode(chars);
  return true;
}

bool TClassSerializeableAbstract::SaveAnsiString(TBinaryWriter& file, const QString& nString) {
  file.WriteTaggedNarrow(platform::UnicodeToAnsi(nString));
  return true;
}

bool TClassSerializeableAbstract::ReadHead(TBinaryReader& file, const char* mark, int markCapacity,
                                           int32_t& version) const {
  uint8_t length = 0;
  QByteArray chars;
  int32_t v = 0;
  if (!file.ReadShortStringRaw(length, chars, markCapacity) || !file.ReadField(v)) return false;
  const size_t n = std::strlen(mark);
  // Comparing the lengths first also rejects a longer stored mark that merely begins with the
  // expected one.
  if (length != n || std::memcmp(chars.constData(), mark, n) != 0) {
    // The failure is recorded in the reader too, not just in the return value.
    file.SetFailed();
    return false;
  }
  if (!IsVersionValid(v)) {
    file.SetFailed();
    return false;
  }
  version = v;
  return true;
}

// Must keep the field order and mark capacity that ReadHead is called with.
void TClassSerializeableAbstract::WriteHead(TBinaryWriter& file, const char* mark, int markCapacity, int32_t version) {
  file.WriteShortString(QByteArray(mark), markCapacity);
  file.WriteField(version);
}

bool TClassSerializeableAbstract::ReadPlanetFromHead(const QString& fileName, const char* mark, int markCapacity,
                                                     TPlanet& planet, bool allowNone, qsizetype minSize) const {
  planet = _Unknown;
  QByteArray bytes;
  // The head is all that is needed; a short prefix avoids reading big files.
  {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // Reads 64 bytes, or minSize if that is larger, so the size check below can be met.
    bytes = f.read(std::max<qsizetype>(64, minSize));
  }
  if (bytes.size() < minSize) return false;
  TBinaryReader reader(std::move(bytes));
  reader.BeginRecord();
  int32_t version = 0;
  // A local value, so planet stays _Unknown when the head or the body byte is refused.
  TPlanet p = _Unknown;
  if (!ReadHead(reader, mark, markCapacity, version) || !reader.ReadPlanet(p, allowNone)) return false;
  planet = p;
  return true;
}
