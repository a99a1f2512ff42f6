#include "platform/program_version.h"

#include <cstdlib>
#include <cstring>

namespace platform {

// Set by the project version in CMakeLists.txt; the update check compares against it.
std::optional<TFileVersion> ProgramFileVersion() {
  return TFileVersion{TALISKOR_VERSION_MAJOR, TALISKOR_VERSION_MINOR, 0, 0};
}

QString ProgramVersionText() {
  const std::optional<TFileVersion> version = ProgramFileVersion();
  if (!version) return QString();
  return QString::asprintf("%d.%d.%d", int(version->major), int(version->minor), int(version->release));
}

int ProgramBuildYear() {
  // __DATE__ is "Mmm dd yyyy".
  static const char* const date = __DATE__;
  return std::atoi(date + std::strlen(date) - 4);
}

}  // namespace platform
