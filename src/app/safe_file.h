#pragma once
// Rewriting a file so that a failure never loses the previous one.

#include <QByteArray>
#include <QString>

// Writes data to a temporary file in the folder of fileName and renames it over
// fileName. With a backupName, an existing fileName becomes that backup (an
// older backup is replaced) just before the rename. On failure fileName and the
// backup are left as they were and false is returned.
bool WriteFileSafely(const QString& fileName, const QByteArray& data,
                     const QString& backupName = QString());

// Reads a whole file; false when it cannot be opened or read, or is larger
// than maxSize bytes.
bool ReadWholeFile(const QString& fileName, QByteArray& data, qint64 maxSize = qint64(1) << 30);
