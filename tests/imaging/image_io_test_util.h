/*
 * Replaces the user and the message boxes while pictures are read and written. A test sets the
 * answers, runs the file code with the services object and then reads the recorded texts. The
 * picture builders derive each pixel from its position, so swapped lines, columns or channels show
 * up in a comparison.
 */
#pragma once
// Test doubles and small pictures for the image-file tests.

#include "imaging/freeimage_support.h"
#include "imaging/image_io.h"

#include <FreeImage.h>

#include <QImage>
#include <QStringList>

#include <cstdint>

namespace imgtest {

// Records every message and question; answers as told.
class RecordingServices : public TImageFileServices {
 public:
  // The brackets mark where a name is inserted, so a test can compare a whole message such as
  // "error[name]". Other IDs give "?".
  QString GetIDString(TStringID id) const override {
    if (id == _ClassConfigStr06) return QStringLiteral("missing %s?");
    if (id == _ClassConfigStr04) return QStringLiteral("error[");
    if (id == _ClassConfigStr05) return QStringLiteral("]");
    if (id == _DlgMapComputation05) return QStringLiteral("replace[");
    if (id == _DlgMapComputation10a) return QStringLiteral("]?");
    if (id == _ClassConfigStr03) return QStringLiteral("gif read[");
    if (id == _ClassConfigStr03a) return QStringLiteral("gif write[");
    if (id == _ImageFileDamaged) return QStringLiteral("damaged[%s]");
    return QStringLiteral("?");
  }
  QString GetDataPath() const override { return dataPath; }
  bool SkipOverwriteQuestions() const override { return skipOverwrite; }
  void ShowErrorBox(const QString& text) const override { errors << text; }
  void ShowWarningBox(const QString& text) const override { warnings << text; }
  int AskYesNo(const QString& text) const override {
    questions << text;
    return yesNo;
  }
  int AskYesNoCancel(const QString& text) const override {
    questions << text;
    return yesNoCancel;
  }
  bool ChoosePictureFile(const QString& initialFolder, QString& fileName) const override {
    dialogFolder = initialFolder;
    // An empty choice means a cancelled dialog, and it also clears the caller's file name.
    fileName = chosen;
    return !chosen.isEmpty();
  }

  QString dataPath;
  bool skipOverwrite = false;
  int yesNo = kModalYes;
  int yesNoCancel = kModalCancel;
  QString chosen;
  // The records are mutable because the overridden methods that fill them are const.
  mutable QStringList errors;
  mutable QStringList warnings;
  mutable QStringList questions;
  mutable QString dialogFolder;
};

inline uint16_t PatternWord(int x, int y, int c) {
  // The remainder folds the sum into 16 bits: (0, 1, 0) gives 104729 - 65536 = 39193. Coordinates
  // must be small and not negative, as the sum is computed in int.
  return static_cast<uint16_t>((x * 7919 + y * 104729 + c * 31337) % 65536);
}

// A FIT_RGBA16 picture with distinct 16-bit words and alpha 0xFFFF.
inline FreeImagePtr MakeRGBA16(int w, int h) {
  FreeImagePtr dib(FreeImage_AllocateT(FIT_RGBA16, w, h, 64));
  for (int line = 0; line < h; ++line) {
    auto* p = reinterpret_cast<FIRGBA16*>(FreeImage_GetScanLine(dib.get(), line));
    for (int x = 0; x < w; ++x)
      p[x] = FIRGBA16{PatternWord(x, line, 0), PatternWord(x, line, 1), PatternWord(x, line, 2), 0xFFFF};
  }
  return dib;
}

inline FIRGBA16 PixelRGBA16(FIBITMAP* dib, int x, int line) {
  // Nothing is checked here: the picture must be FIT_RGBA16 and x and line must lie inside it.
  return reinterpret_cast<const FIRGBA16*>(FreeImage_GetScanLine(dib, line))[x];
}

// A 24-bit picture whose pixel (x, y) is (10x + 1, 20y + 2, x + y + 3).
inline QImage MakeBitmap(int w, int h) {
  // QColor takes components from 0 to 255, so 10x + 1 limits the width to 26 and 20y + 2 the
  // height to 13.
  QImage image(w, h, QImage::Format_BGR888);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixelColor(x, y, QColor(10 * x + 1, 20 * y + 2, x + y + 3));
  }
  return image;
}

}  // namespace imgtest
