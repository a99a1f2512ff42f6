/*
 * Routes FreeImage and libtiff messages into the log, splits file names and writes files by way of
 * a temporary one. Once EnsureImageLibrary has installed the handlers, a FreeImage message also
 * goes to the innermost TImageLibraryMessages object of the thread it arises on, if there is one.
 * These objects nest: each remembers its predecessor and restores it when destroyed, so they must
 * end in reverse order on the thread that made them.
 */
#include "imaging/freeimage_support.h"

#include "base/safe_file.h"

#include <FreeImage.h>
#include <tiffio.h>

#include <QFile>
#include <QRandomGenerator>

#include <cstdarg>
#include <cstdio>
#include <mutex>

// The QtWarningMsg threshold hides the debug and info messages below unless logging rules enable
// this category.
Q_LOGGING_CATEGORY(lcImageLibrary, "taliskor.imaging.library", QtWarningMsg)
Q_LOGGING_CATEGORY(lcImageFiles, "taliskor.imaging.files")

namespace {

thread_local TImageLibraryMessages* tCollector = nullptr;

void Collect(const QString& message) {
  if (tCollector != nullptr) tCollector->Add(message);
}

QString FormatLibraryMessage(const char* module, const char* fmt, va_list ap) {
  // Longer messages are cut to 1023 bytes.
  char buffer[1024];
  std::vsnprintf(buffer, sizeof buffer, fmt, ap);
  // The two-argument arg fills both places at once, so a %2 inside the module name is not
  // replaced.
  return module != nullptr ? QStringLiteral("%1: %2").arg(QString::fromUtf8(module), QString::fromUtf8(buffer))
                           : QString::fromUtf8(buffer);
}

void TiffWarning(const char* module, const char* fmt, va_list ap) {
  qCDebug(lcImageLibrary).noquote() << "libtiff warning:" << FormatLibraryMessage(module, fmt, ap);
}

void TiffError(const char* module, const char* fmt, va_list ap) {
  // Not collected: libtiff calls tags it does not know (EXIF blocks of sound
  // files) errors as well.
  qCInfo(lcImageLibrary).noquote() << "libtiff error:" << FormatLibraryMessage(module, fmt, ap);
}

void FreeImageMessage(FREE_IMAGE_FORMAT fif, const char* msg) {
  const char* format = fif != FIF_UNKNOWN ? FreeImage_GetFormatFromFIF(fif) : nullptr;
  const QString text = QString::fromUtf8(msg != nullptr ? msg : "");
  qCInfo(lcImageLibrary).noquote() << "image library" << (format != nullptr ? format : "") << ":" << text;
  Collect(format != nullptr ? QStringLiteral("%1: %2").arg(QString::fromUtf8(format), text) : text);
}

bool IsPathSeparator(QChar c) { return c == u'\\' || c == u'/' || c == u':'; }

// The result -1 suits the callers that add 1: the folder part becomes empty and the name part the
// whole name.
int LastSeparator(const QString& fileName) {
  for (int i = static_cast<int>(fileName.size()) - 1; i >= 0; --i) {
    if (IsPathSeparator(fileName[i])) return i;
  }
  return -1;
}

}  // namespace

void EnsureImageLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The shared library initialises itself when it is loaded; handlers set
    // now are not overwritten later.
    FreeImage_SetOutputMessage(FreeImageMessage);
    TIFFSetWarningHandler(TiffWarning);
    TIFFSetErrorHandler(TiffError);
  });
}

TImageLibraryMessages::TImageLibraryMessages() : mOuter(tCollector) { tCollector = this; }

TImageLibraryMessages::~TImageLibraryMessages() { tCollector = mOuter; }

void FreeImageDeleter::operator()(FIBITMAP* bitmap) const {
  if (bitmap != nullptr) FreeImage_Unload(bitmap);
}

QByteArray ImageLibraryFileName(const QString& fileName) { return QFile::encodeName(fileName); }

QString ImageFileExtensionAsWritten(const QString& fileName) {
  const int dot = static_cast<int>(fileName.lastIndexOf(u'.'));
  // A dot before the last separator belongs to a folder: "a.b/c" has no extension.
  if (dot < 0 || dot < LastSeparator(fileName)) return QString();
  return fileName.mid(dot);
}

QString ImageFileExtension(const QString& fileName) { return ImageFileExtensionAsWritten(fileName).toUpper(); }

QString ImageFileFolderPart(const QString& fileName) { return fileName.left(LastSeparator(fileName) + 1); }

QString ImageFileNamePart(const QString& fileName) { return fileName.mid(LastSeparator(fileName) + 1); }

bool WriteThroughTemporaryFile(const QString& target, const std::function<bool(const QString& tempName)>& write) {
  if (target.trimmed().isEmpty()) return false;
  const QString folder = ImageFileFolderPart(target);
  const QString ext = ImageFileExtensionAsWritten(target);
  QString tempName;
  // Reserve a free name: creating it with NewOnly fails when it exists.
  for (int attempt = 0;; ++attempt) {
    if (attempt >= 1000) return false;
    // Staying in the target's folder lets the final step be a rename, and the same extension
    // serves writers that choose the format by name.
    tempName = folder + QString::number(QRandomGenerator::global()->bounded(2147483647)) + ext;
    QFile reserve(tempName);
    // Leaving the loop body closes reserve, so write gets the name of an existing, empty file.
    if (reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly)) break;
    if (!QFile::exists(tempName)) return false;  // the folder cannot take files
  }
  bool ok = false;
  try {
    ok = write(tempName);
  } catch (...) {
    // An exception counts as a failed write, so the temporary file is still removed below.
    ok = false;
  }
  if (ok) ok = RenameFileOver(tempName, target);
  if (!ok) QFile::remove(tempName);
  return ok;
}
