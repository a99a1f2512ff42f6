#pragma once
// Helpers shared by the tests: temporary folders, small file fixtures, and
// waiting for what windows and workers do through the event loop.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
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

// Processes events until done() holds, at most timeoutMs (four times as long
// in the sanitized build); true when it holds.
// Generous by default: a busy machine must not fail a test that only waits.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000);

// Processes events for ms milliseconds. Only for checking that something does
// NOT happen; a test waiting for something to happen uses WaitFor.
void ProcessEventsFor(int ms);

QString TestDataDir();    // tests/data/
QString SharedDataDir();  // ../shared/data/

}  // namespace testutil
