#pragma once
// The bytes of a file as they stand on disc (empty when it cannot be read):
// the window tests compare files before and after a step that must not write.

#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray Read(const QString& f) {
  QFile file(f);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
