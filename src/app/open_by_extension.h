#pragma once
// Opening a file named on the command line or dropped on the main window, by
// its extension: the file's body is read, the file name goes into that body's
// setting of the tool, and a short-lived thread posts the body switch and,
// 300 ms later, the message that makes the main window open the tool.

#include "base/planet.h"

#include <QObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QThread>

#include <functional>

class TClassConfig;
class TClassSerializeableAbstract;

// How the body of a file kind is found.
enum class TAssociatedBodyCheck {
  Settings,    // the head of the settings file
  RecordFile,  // the first record of a record file
  DriftFile,   // the header of a drift file
  None,        // the current body
};

struct TAssociatedFileKind {
  int mFileType = 0;
  int mMessage = 0;  // appmsg number
  TAssociatedBodyCheck mCheck = TAssociatedBodyCheck::None;
};

// The kind by the extension from the last "." (any case), in the fixed order
// of the table; false when the extension is not one the main window opens.
bool AssociatedFileKindOf(const QString& fileName, TAssociatedFileKind& kind);

// The settings object of a settings kind in a body's block (nullptr for other kinds).
TClassSerializeableAbstract* AssociatedSettingsObject(TClassConfig& config, int fileType, int body);
// The setting that receives the file name (relative to the body's data folder).
QString* AssociatedNameSetting(TClassConfig& config, int fileType, int body);

// Reads the body of a record or drift file. Set by the record subsystem; unset,
// or for a kind it does not read yet, such files cannot be opened.
enum class TFileBodyRead {
  Read,          // body holds the file's body
  Unreadable,    // the file cannot be read or names no body
  KindNotBuilt,  // files of this type are not part of this build
};
using TFileBodyReader = std::function<TFileBodyRead(int fileType, const QString& fileName, TPlanet& body)>;

// The reader the record subsystem installs; empty until then.
void SetFileBodyReader(TFileBodyReader reader);
const TFileBodyReader& FileBodyReader();

enum class TOpenFileResult {
  NotOpened,     // unknown extension or unreadable file: nothing said
  Started,       // name stored, thread started
  KindNotBuilt,  // a record or drift file whose reader is not part of this build
  OtherBody,     // the file belongs to another body while child windows are open
};

// The decision and the name storing of the main window's OpenFileByExtension.
// hasChildWindows: the main window has at least one child window open.
// start: called with the file type and the body when the file is accepted.
// fileBody, when given, receives the file's body once it is known.
TOpenFileResult OpenFileByExtension(TClassConfig& config, const QString& fileName, bool hasChildWindows,
                                    const TFileBodyReader& bodyReader,
                                    const std::function<void(int fileType, TPlanet body)>& start,
                                    TPlanet* fileBody = nullptr);

// The arguments (without the program name) that name files, in order; every
// one of them is opened or reported.
QStringList CommandLineFiles(const QStringList& arguments);

// Whether a command-line argument names a file: not a switch ("/portable",
// "/GETCM:" and the others of the central-meridian question), not an option of
// the window system ("-..."), not a body name, and either an existing path or
// a name with an extension.
bool IsCommandLineFileArgument(const QString& argument);

// What the user is told about a file named on the command line that was not
// opened: that it is missing, that its kind does not open this way (a video,
// for one), or that it could not be read.
QString CommandLineFileProblemText(const TClassConfig& config, const QString& fileName);
// A file of another body than the open windows' one.
QString CommandLineFileOtherBodyText(const TClassConfig& config, const QString& fileName, TPlanet fileBody);

// The one local file of a drop (at most 1024 characters), or empty when the
// drop holds no file or more than one.
QString SingleDroppedFile(const QList<QUrl>& urls);

// The window the start-with-file threads post to; the main window sets itself
// when it is ready and clears it before it goes away.
void SetAssociatedFileTarget(QObject* target);

// Waits (100 ms steps) for the target, posts the body switch, sleeps, posts the
// kind's message. Frees itself when it ends.
class TStartAssociatedFileThread : public QThread {
 public:
  TStartAssociatedFileThread(int fileType, TPlanet planet, int delayMs = 300);
  ~TStartAssociatedFileThread() override;

  TPlanet mPlanet;
  int mFileType;

 protected:
  void run() override;

 private:
  int mDelayMs;
};

void StartAssociatedFile(int fileType, TPlanet planet);
// At the program's end: stops and waits for threads that have not posted yet.
void EndAssociatedFileThreads();
