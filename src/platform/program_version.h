#pragma once
// The version of the program file: major, minor, release and build number,
// as a version resource would carry them.

#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

struct TFileVersion {
  uint16_t major = 0;
  uint16_t minor = 0;
  uint16_t release = 0;
  uint16_t build = 0;
};

// Empty when the program carries no version.
std::optional<TFileVersion> ProgramFileVersion();
// "major.minor.release" of the program, as every file the program writes
// names it; empty when the program carries no version.
QString ProgramVersionText();

// The year the program was built (from the compiler's build date).
int ProgramBuildYear();

}  // namespace platform
