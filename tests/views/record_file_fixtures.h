#pragma once
// Small record files for the list and editor tests, written and read through
// the file classes, and a file's bytes for comparing it before and after.

#include "base/planet.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

namespace recordfiles {

// A fresh file of class File holding records, for body.
template <class File, class Record>
bool WriteFile(const QString& name, const std::vector<Record>& records, TPlanet body = _Jupiter) {
  QFile::remove(name);
  File file(body, name, false, true, false);
  if (!file.OpenObjectFile()) return false;
  for (const auto& r : records)
    if (!file.AppendObject(r)) return false;
  return file.CloseObjectFile();
}

// The records of class Record in a file of class File; none when it does not open.
template <class File, class Record>
std::vector<Record> ReadFile(const QString& name, TPlanet body = _Jupiter) {
  std::vector<Record> out;
  File file(body, name, true, false, false);
  if (!file.OpenObjectFileForRead()) return out;
  for (int i = 0; i < file.GetLength(); ++i) {
    auto any = file.GetObjectPosition(i);
    if (auto* r = dynamic_cast<Record*>(any.get())) out.push_back(*r);
  }
  file.CloseObjectFile();
  return out;
}

inline QByteArray FileBytes(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace recordfiles
