#pragma once
// Helpers shared by the tests: temporary folders and small file fixtures.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testutil {

// A temporary folder that lives as long as the object; path() ends with "/".
class TempFolder {
 public:
  TempFolder();
  QString path() const;
  QString file(const QString& name) const { return path() + name; }
  bool write(const QString& name, const QByteArray& bytes) const;
  QByteArray read(const QString& name) const;

 private:
  std::unique_ptr<QTemporaryDir> mDir;
};

QString TestDataDir();    // tests/data/
QString SharedDataDir();  // ../shared/data/

}  // namespace testutil
