#include "platform/process_info.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <thread>

#include <sched.h>
#include <unistd.h>

namespace platform {
namespace {
QMutex gMutex;
QStringList gArgs;
bool gArgsSet = false;
QString gProgramFolderOverride;

QStringList ReadProcCmdline() {
  QFile f(QStringLiteral("/proc/self/cmdline"));
  QStringList out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  const QByteArray all = f.readAll();
  for (const QByteArray& part : all.split('\0')) {
    if (!part.isEmpty()) out << QString::fromLocal8Bit(part);
  }
  return out;
}
}  // namespace

void SetCommandLine(int argc, char** argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  SetCommandLine(args);
}

void SetCommandLine(const QStringList& args) {
  QMutexLocker lock(&gMutex);
  gArgs = args;
  gArgsSet = true;
}

QStringList CommandLineParameters() {
  QMutexLocker lock(&gMutex);
  QStringList args = gArgsSet ? gArgs : ReadProcCmdline();
  if (!args.isEmpty()) args.removeFirst();
  return args;
}

QString ProgramFilePath() {
  {
    QMutexLocker lock(&gMutex);
    if (!gProgramFolderOverride.isEmpty()) return gProgramFolderOverride + QStringLiteral("/taliskor");
  }
  const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return exe;
}

void OverrideProgramFolder(const QString& folder) {
  QMutexLocker lock(&gMutex);
  gProgramFolderOverride = folder;
  while (gProgramFolderOverride.endsWith(QLatin1Char('/')) && gProgramFolderOverride.size() > 1)
    gProgramFolderOverride.chop(1);
}

int LogicalProcessorCount() {
  // The processors this process may run on: a program started under taskset
  // or in a container limited to a few cores would otherwise start a thread
  // for every core of the machine and cut its work for them.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int allowed = CPU_COUNT(&set);
    if (allowed > 0) return allowed;
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

}  // namespace platform

int64_t platform::AvailablePhysicalMemory() {
  // MemAvailable counts reclaimable caches too, as the user would expect.
  QFile meminfo(QStringLiteral("/proc/meminfo"));
  if (meminfo.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : meminfo.readAll().split('\n')) {
      if (line.startsWith("MemAvailable:")) return line.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? int64_t(pages) * size : 0;
}
