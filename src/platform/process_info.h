#pragma once
// What the program knows about its own process: its file, its command line and
// the machine's processors. Kept free of QCoreApplication so that it answers
// before the application object exists (batch mode, early folder decisions).

#include <QString>
#include <QStringList>

#include <cstdint>

namespace platform {

// Stores the command line as given to main(); the first element is the program.
void SetCommandLine(int argc, char** argv);
void SetCommandLine(const QStringList& args);
// Arguments after the program name.
QStringList CommandLineParameters();

// Absolute path of the running executable (from /proc/self/exe).
QString ProgramFilePath();

// Tests point the program folder somewhere else; an empty text restores the real one.
void OverrideProgramFolder(const QString& folder);

// The logical processors the process may run on (its affinity mask), at least 1.
int LogicalProcessorCount();

// Physical memory free for new allocations, in bytes (0 when unknown).
int64_t AvailablePhysicalMemory();

}  // namespace platform
