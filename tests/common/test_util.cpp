#include "test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testutil {

TempFolder::TempFolder() : mDir(std::make_unique<QTemporaryDir>()) {}

QString TempFolder::path() const { return mDir->path() + QLatin1Char('/'); }

bool TempFolder::write(const QString& name, const QByteArray& bytes) const {
  const QString full = file(name);
  QDir().mkpath(QFileInfo(full).absolutePath());
  QFile f(full);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

QByteArray TempFolder::read(const QString& name) const {
  QFile f(file(name));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

QString TestDataDir() { return QStringLiteral(TALISKOR_TEST_DATA_DIR "/"); }
QString SharedDataDir() { return QStringLiteral(TALISKOR_SHARED_DATA_DIR "/"); }

}  // namespace testutil
