#pragma once
// Shared plumbing for the image-file code: the image library's one-time set-up
// (its messages and those of libtiff go to the log, not the terminal), an
// owning handle for its bitmaps, file names in the form it accepts, the
// upper-case extension rule, and writing a file through a temporary name.

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct FIBITMAP;

// Messages of the image library and of libtiff: debug (warnings) and info
// (errors), both hidden unless switched on with QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(lcImageLibrary)
// Failures of the image-file routines themselves.
Q_DECLARE_LOGGING_CATEGORY(lcImageFiles)

// Installs the message handlers once per process; every entry point of the
// image-file code calls it, so callers never need to.
void EnsureImageLibrary();

// Collects the messages that the image library sends
// on this thread while the object lives: a decoder that meets a damaged file
// and still returns a picture says so only this way.
class TImageLibraryMessages {
 public:
  TImageLibraryMessages();
  ~TImageLibraryMessages();
  TImageLibraryMessages(const TImageLibraryMessages&) = delete;
  TImageLibraryMessages& operator=(const TImageLibraryMessages&) = delete;

  const QStringList& Messages() const { return mMessages; }
  void Add(const QString& message) { mMessages << message; }
  void Clear() { mMessages.clear(); }

 private:
  TImageLibraryMessages* mOuter = nullptr;
  QStringList mMessages;
};

struct FreeImageDeleter {
  void operator()(FIBITMAP* bitmap) const;
};
using FreeImagePtr = std::unique_ptr<FIBITMAP, FreeImageDeleter>;

// The library's wide-character calls do not work on this platform: names are
// handed over as UTF-8 (the local file-name encoding).
QByteArray ImageLibraryFileName(const QString& fileName);

// The text from the last "." after the last "\", "/" or ":" to the end, dot
// included, in upper case; empty when there is no such dot.
QString ImageFileExtension(const QString& fileName);
// The same, case kept (".gif" stays ".gif").
QString ImageFileExtensionAsWritten(const QString& fileName);
// Up to and including the last "\", "/" or ":"; empty for a bare name.
QString ImageFileFolderPart(const QString& fileName);
// The text after the last "\", "/" or ":".
QString ImageFileNamePart(const QString& fileName);

// Writes a file so that a failed write loses nothing: write() fills a
// temporary file in the target's folder (named by a random number plus the
// target's extension as written), which then replaces the target by a rename.
// On failure the temporary file is removed and the target is left as it was.
bool WriteThroughTemporaryFile(const QString& target, const std::function<bool(const QString& tempName)>& write);
