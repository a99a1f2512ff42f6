// The program's entry: the central-meridian question is answered here without
// any window, so scripts can ask it where no display exists and a script that
// asks it many times does not pay for loading the image, video and window
// libraries. Every other command line goes on, unchanged, to the program with
// the windows, which lies beside this file.
#include "app/batch_mode.h"
#include "platform/process_info.h"

#include <QByteArray>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  const QStringList arguments = platform::CommandLineParameters();
  if (HasCentralMeridianQuery(arguments)) return RunCentralMeridianQuery(arguments, stdout, stderr);

  // The folder of this very file, never a search of PATH.
  const QString folder = QFileInfo(platform::ProgramFilePath()).absolutePath();
  const QByteArray windows = (folder + QStringLiteral("/" TALISKOR_WINDOW_PROGRAM)).toLocal8Bit();
  argv[0] = const_cast<char*>(windows.constData());
  execv(windows.constData(), argv);
  std::fprintf(stderr, "taliskor: cannot start %s: %s\n", windows.constData(), std::strerror(errno));
  return 1;
}
