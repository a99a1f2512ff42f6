/*
 * Moves pictures between files, FreeImage bitmaps, QImage and FITS images. Loading picks a reader
 * by extension or content, notes the tags, greyness and depth of the source, and brings the pixels
 * to 16 bits per channel; the 24-bit loader for still pictures builds on that result. Saving first
 * settles whether the target may be replaced, then converts to what the target format takes and
 * writes it. Messages and questions go through a TImageFileServices object, with a default that
 * asks no one when the caller gives none.
 */
#include "imaging/image_io.h"

#include "base/image_tag_list.h"
#include "base/language.h"
#include "base/paths.h"
#include "imaging/damaged_image_files.h"
#include "imaging/fits_file.h"
#include "imaging/gif_image.h"
#include "imaging/pcx_writer.h"
#include "numerics/julian_date.h"
#include "numerics/parallel_for.h"
#include "platform/codepage.h"

#include <FreeImage.h>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <QThread>

#include <cmath>
#include <cstring>
#include <new>

namespace {

// Rows a thread converts at a time: a few hundred kilobytes of pixels.
constexpr int32_t kRowsPerPiece = 16;

// The library's functions take non-const pointers even for reading; the bitmaps passed through
// here are only read.
FIBITMAP* Mutable(const FIBITMAP* bitmap) { return const_cast<FIBITMAP*>(bitmap); }

bool IsFITSExtension(const QString& ext) {
  return ext == QLatin1String(".FIT") || ext == QLatin1String(".FTS") || ext == QLatin1String(".FITS");
}

// A name of nothing but characters up to U+0020.
bool IsBlankName(const QString& fileName) {
  for (const QChar c : fileName) {
    if (c.unicode() > 0x20) return false;
  }
  return true;
}

// Callers may pass null; the shared default then logs its messages and declines its questions, so
// code without windows needs no extra branches.
const TImageFileServices& Services(const TImageFileServices* services) {
  static const TImageFileServices headless;
  return services != nullptr ? *services : headless;
}

QString ReadWriteErrorText(const TImageFileServices& s, const QString& fileName) {
  return s.GetIDString(_ClassConfigStr04) + fileName + s.GetIDString(_ClassConfigStr05);
}

void WarnOfDamage(const TImageFileServices& s, const QString& fileName, const QString& damage) {
  if (damage.isEmpty()) return;
  QString text = s.GetIDString(_ImageFileDamaged);
  text.replace(QLatin1String("%s"), fileName);
  s.ShowWarningBox(text + u'\n' + damage);
}

// Guards the reader table, which can be filled and read from different threads. As a
// function-local static it exists from its first use, whatever the order of start-up.
QMutex& VideoReaderMutex() {
  static QMutex mutex;
  return mutex;
}

// Callers must hold VideoReaderMutex while they use the returned reference.
QHash<QString, TVideoFrameReader>& VideoReaders() {
  static QHash<QString, TVideoFrameReader> readers;
  return readers;
}

TVideoFrameReader VideoReaderFor(const QString& ext) {
  QMutexLocker lock(&VideoReaderMutex());
  // The reader is returned by value, so it runs after the lock is released; an extension without
  // an entry gives an empty one.
  return VideoReaders().value(ext);
}

// Greyscale: a FreeImage type from FIT_UINT16 up to FIT_DOUBLE, or a palette
// bitmap of 1, 4 or 8 bits whose entries are all grey.
bool IsGreyscale(FIBITMAP* dib) {
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
  // The test relies on the library's order of types, in which the single-channel ones stand
  // together between these two; the colour and complex types are outside.
  if (type >= FIT_UINT16 && type <= FIT_DOUBLE) return true;
  if (type != FIT_BITMAP) return false;
  const unsigned bpp = FreeImage_GetBPP(dib);
  // True-colour bitmaps count as colour even if each pixel happens to be grey: the pixels are not
  // looked at, only the palette.
  if (bpp != 1 && bpp != 4 && bpp != 8) return false;
  const RGBQUAD* palette = FreeImage_GetPalette(dib);
  if (palette == nullptr) return false;
  const unsigned colours = FreeImage_GetColorsUsed(dib);
  for (unsigned i = 0; i < colours; ++i) {
    if (palette[i].rgbRed != palette[i].rgbGreen || palette[i].rgbRed != palette[i].rgbBlue) return false;
  }
  return true;
}

// 32 bits, or through 8 bits when the library cannot go there directly.
FreeImagePtr To32Bits(FIBITMAP* dib) {
  FreeImagePtr out(FreeImage_ConvertTo32Bits(dib));
  if (out) return out;
  FreeImagePtr eight(FreeImage_ConvertTo8Bits(dib));
  if (!eight) return nullptr;
  return FreeImagePtr(FreeImage_ConvertTo32Bits(eight.get()));
}

// A 32-bit FreeImage bitmap into a 24-bit picture, scan line 0 to the bottom row.
QImage Bitmap32ToImage(FIBITMAP* dib32) {
  const int w = static_cast<int>(FreeImage_GetWidth(dib32));
  const int h = static_cast<int>(FreeImage_GetHeight(dib32));
  QImage image(w, h, QImage::Format_BGR888);
  if (image.isNull()) return image;
  for (int line = 0; line < h; ++line) {
    const BYTE* src = FreeImage_GetScanLine(dib32, line);
    uchar* dst = image.scanLine(h - 1 - line);
    for (int x = 0; x < w; ++x) {
      dst[3 * x] = src[4 * x + FI_RGBA_BLUE];
      dst[3 * x + 1] = src[4 * x + FI_RGBA_GREEN];
      dst[3 * x + 2] = src[4 * x + FI_RGBA_RED];
    }
  }
  return image;
}

// The picture of a file in any format the image library reads (a refused BMP
// through Qt's reader); messages: what the decoder said while loading it.
FreeImagePtr LoadWithImageLibrary(const QString& fileName, QStringList& messages) {
  const QByteArray name = ImageLibraryFileName(fileName);
  // The content decides first, so a file with a wrong extension still loads; the name is asked
  // only when the content tells nothing.
  FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(name.constData(), 0);
  if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(name.constData());
  if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) return nullptr;
  // Must exist before the load starts, because messages reach it only while it lives.
  TImageLibraryMessages collector;
  FreeImagePtr dib(FreeImage_Load(fif, name.constData(), 0));
  if (dib && FreeImage_HasPixels(dib.get())) {
    messages = collector.Messages();
  } else if (fif == FIF_BMP && IsRunLengthBMP(fileName)) {
    // Run-length files whose last row ends with an end-of-line code the
    // library refuses; its other refusals stand.
    dib = LoadBMPWithQt(fileName);
    if (!dib) return nullptr;
  } else {
    return nullptr;
  }
  // Cut files that the decoders fill up without a word.
  const QString damage = fif == FIF_BMP   ? BmpFileDamage(fileName)
                         : fif == FIF_PCX ? PcxFileDamage(fileName)
                                          : QString();
  if (!damage.isEmpty()) messages << damage;
  return dib;
}

// Looks for a missing file: under its name part in the alternate folder (or
// the data folder), then, when allowed, by asking the user. False when the
// user cancels or may not be asked (cancel is then set).
bool LookForMissingFile(const TImageFileServices& s, QString& fileName, const QString& alternateDir, bool search,
                        bool& cancel) {
  if (QFileInfo::exists(fileName)) return true;
  QString folder = alternateDir.isEmpty() ? s.GetDataPath() : alternateDir;
  if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
  const QString candidate = folder + ImageFileNamePart(fileName);
  // Without a folder the candidate would be a bare name looked up in the current directory, so
  // that case is left out.
  if (!folder.isEmpty() && QFileInfo::exists(candidate)) {
    fileName = candidate;
    return true;
  }
  int answer = TImageFileServices::kModalCancel;
  if (search) {
    QString question = s.GetIDString(_ClassConfigStr06);
    question.replace(QLatin1String("%s"), fileName);
    answer = s.AskYesNoCancel(question);
  }
  if (answer == TImageFileServices::kModalYes) {
    QString chosen;
    // A closed dialogue leaves the name as it was, and the caller goes on to a load that fails
    // with the error message.
    if (s.ChoosePictureFile(ImageFileFolderPart(fileName), chosen) && !chosen.isEmpty()) fileName = chosen;
    return true;
  }
  // No means carry on without looking: the load then reports the missing file, whereas Cancel ends
  // without a message.
  if (answer == TImageFileServices::kModalNo) return true;
  cancel = true;
  return false;
}

// True when an existing target may be replaced: it is writable and the user
// agreed or need not be asked. readOnly tells a target that cannot be replaced.
bool MayReplaceTarget(const TImageFileServices& s, const QString& fileName, bool noQuestion, bool& readOnly) {
  readOnly = false;
  const QFileInfo info(fileName);
  if (!info.exists()) return true;
  // Permission bits as well: the superuser may write any file.
  const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  // A folder of that name, or a file without any write bit, cannot be replaced. The result is
  // still true, so that the caller reports an error instead of ending as if the user had declined.
  if (!info.isFile() || !info.isWritable() || !(info.permissions() & writeBits)) {
    readOnly = true;
    return true;
  }
  if (noQuestion || s.SkipOverwriteQuestions()) return true;
  const QString question = s.GetIDString(_DlgMapComputation05) + fileName + s.GetIDString(_DlgMapComputation10a);
  return s.AskYesNo(question) == TImageFileServices::kModalYes;
}

// Common head of the save routines: false when the routine ends here (the
// question was declined: no message); error set when the save must fail
// with the save error message.
bool PrepareSave(const TImageFileServices& s, const QString& fileName, bool noQuestion, bool& error) {
  error = false;
  bool readOnly = false;
  // The three outcomes are kept apart: false for a declined question, true with error set for a
  // read-only target, and plain true to go on.
  if (!MayReplaceTarget(s, fileName, noQuestion, readOnly)) return false;
  if (readOnly) {
    error = true;
    return true;
  }
  const QString folder = ImageFileFolderPart(fileName);
  // The folder must exist before the write, as the temporary file is made beside the target.
  if (!folder.isEmpty()) QDir().mkpath(folder);
  return true;
}

struct TSaveFormat {
  FREE_IMAGE_FORMAT fif = FIF_UNKNOWN;
  int flags = 0;
};

TSaveFormat SaveFormatFor(const QString& fileName) {
  const QString ext = ImageFileExtension(fileName);
  TSaveFormat f;
  // An unknown extension gives FIF_UNKNOWN, which SaveWithImageLibrary refuses; extensions without
  // a branch below keep flags 0, the library's defaults.
  f.fif = FreeImage_GetFIFFromFilename(ImageLibraryFileName(fileName).constData());
  if (ext == QLatin1String(".PNG")) {
    f.flags = PNG_Z_BEST_COMPRESSION;
  } else if (ext == QLatin1String(".TIF") || ext == QLatin1String(".TIFF")) {
    f.flags = TIFF_NONE;
  } else if (ext == QLatin1String(".BMP")) {
    f.flags = BMP_SAVE_RLE;
  } else if (ext == QLatin1String(".JPG")) {
    f.flags = JPEG_SUBSAMPLING_444 | JPEG_QUALITYSUPERB | JPEG_ACCURATE;
  } else if (ext == QLatin1String(".JP2") || ext == QLatin1String(".J2K")) {
    f.flags = 1;  // compression rate 1:1, lossless; the library's default is 16:1
  }
  return f;
}

// The library's save through a temporary name; the format must be writable
// and take the bitmap's type and depth.
bool SaveWithImageLibrary(const QString& fileName, FIBITMAP* dib) {
  // The format and flags come from the final name, not from the temporary one, and are settled
  // before a temporary file is created.
  const TSaveFormat f = SaveFormatFor(fileName);
  if (f.fif == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(f.fif)) return false;
  // Plain bitmaps by their depth, the 16-bit types by their type.
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
  // Asked beforehand so that a pairing the format cannot hold, such as 48 bits in a JPEG, fails
  // before any file is written.
  if (type == FIT_BITMAP ? !FreeImage_FIFSupportsExportBPP(f.fif, static_cast<int>(FreeImage_GetBPP(dib)))
                         : !FreeImage_FIFSupportsExportType(f.fif, type)) {
    return false;
  }
  return WriteThroughTemporaryFile(fileName, [&](const QString& tempName) {
    return FreeImage_Save(f.fif, dib, ImageLibraryFileName(tempName).constData(), f.flags) != 0;
  });
}

// The busy cursor while a long write runs on the window thread; nothing
// elsewhere (worker threads, no windows).
class TBusyCursor {
 public:
  // Override cursors belong to the window thread and need an application object. mSet remembers
  // the decision, so the destructor takes back exactly what was set, also when a write fails or
  // throws.
  TBusyCursor() : mSet(qGuiApp != nullptr && QThread::currentThread() == qGuiApp->thread()) {
    if (mSet) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~TBusyCursor() {
    if (mSet) QGuiApplication::restoreOverrideCursor();
  }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  bool mSet;
};

bool SaveGIFThroughTemporaryFile(const QString& fileName, const TGIFImage& gif) {
  return WriteThroughTemporaryFile(fileName, [&](const QString& tempName) { return gif.SaveToFile(tempName); });
}

// The three parts of a GPS rational triple: a + b / 60 + c / 3600, each part
// counted when present and its denominator is not 0.
double GPSRationalsToValue(FITAG* tag) {
  // The value is a row of numerator and denominator pairs, so part i sits at 2 * i and 2 * i + 1.
  // For 51/1, 30/1, 36/1 the sum is 51 + 0.5 + 0.01 = 51.51; a time of day comes out in hours the
  // same way.
  const auto* v = static_cast<const int32_t*>(FreeImage_GetTagValue(tag));
  const DWORD count = FreeImage_GetTagCount(tag);
  if (v == nullptr) return 0.0;
  const double divisors[3] = {1.0, 60.0, 3600.0};
  double value = 0.0;
  for (DWORD i = 0; i < 3 && i < count; ++i) {
    if (v[2 * i + 1] != 0) value += static_cast<double>(v[2 * i]) / v[2 * i + 1] / divisors[i];
  }
  return value;
}

QByteArray TagText(FITAG* tag) {
  const char* text = static_cast<const char*>(FreeImage_GetTagValue(tag));
  const DWORD length = FreeImage_GetTagLength(tag);
  if (text == nullptr) return QByteArray();
  // The length limits the search for the terminator, since a text tag need not end with a zero
  // byte.
  return QByteArray(text, static_cast<qsizetype>(strnlen(text, length)));
}

}  // namespace

// --- Services ---

QString TImageFileServices::GetIDString(TStringID id) const {
  TClassLanguage* language = GetLanguageObject();
  return language != nullptr ? language->GetIDString(id, _ENGLISH) : QStringLiteral("?");
}

QString TImageFileServices::GetDataPath() const { return GetCurrentDataPath(); }

void TImageFileServices::ShowErrorBox(const QString& text) const { qCWarning(lcImageFiles).noquote() << text; }

void TImageFileServices::ShowWarningBox(const QString& text) const { qCWarning(lcImageFiles).noquote() << text; }

int TImageFileServices::AskYesNo(const QString& text) const {
  qCInfo(lcImageFiles).noquote() << "No one to ask, answered No:" << text;
  // No is the answer that keeps an existing file when nobody can be asked.
  return kModalNo;
}

int TImageFileServices::AskYesNoCancel(const QString& text) const {
  qCInfo(lcImageFiles).noquote() << "No one to ask, answered Cancel:" << text;
  return kModalCancel;
}

bool TImageFileServices::ChoosePictureFile(const QString&, QString&) const { return false; }

void SetVideoFrameReader(const QString& upperExtension, TVideoFrameReader reader) {
  QMutexLocker lock(&VideoReaderMutex());
  // An empty reader removes the entry. The key must be in upper case with its dot, as in ".AVI",
  // because the loader looks it up by ImageFileExtension.
  if (reader) {
    VideoReaders().insert(upperExtension, std::move(reader));
  } else {
    VideoReaders().remove(upperExtension);
  }
}

// --- Conversions ---

bool ConvertFreeBitmapToRGBA16(FreeImagePtr& bitmap) {
  EnsureImageLibrary();
  // On failure the caller's bitmap stays as it was; it is replaced only at the end, once all rows
  // are converted.
  if (!bitmap || !FreeImage_HasPixels(bitmap.get())) return false;
  FIBITMAP* src = bitmap.get();
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(src);
  if (type == FIT_RGBA16) return true;
  FreeImagePtr source32;
  if (type == FIT_BITMAP) {
    source32 = To32Bits(src);
    if (!source32) return false;
    // src now points into source32, which therefore has to live until the loop is done.
    src = source32.get();
  } else if (type != FIT_UINT16 && type != FIT_RGB16) {
    return false;
  }
  const unsigned w = FreeImage_GetWidth(src), h = FreeImage_GetHeight(src);
  FreeImagePtr out(FreeImage_AllocateT(FIT_RGBA16, static_cast<int>(w), static_cast<int>(h), 64));
  if (!out) return false;
  // Rows in pieces for whichever thread is free: a picture loaded beside
  // other work (the de-rotation loads its first input while the view is
  // made) would otherwise be converted on one thread while the rest wait.
  ParallelForPieces(0, static_cast<int32_t>(h) - 1, kRowsPerPiece, [&](int32_t line) {
    // Each call writes just its own scan line, so the threads need no lock.
    auto* dst = reinterpret_cast<FIRGBA16*>(FreeImage_GetScanLine(out.get(), line));
    const BYTE* s = FreeImage_GetScanLine(src, line);
    for (unsigned x = 0; x < w; ++x) {
      if (type == FIT_BITMAP) {
        // Times 256 moves the 8-bit value to the high byte: 200 becomes 51200, and 255 becomes
        // 65280, not 65535. Taking the high byte later gives the old value back exactly.
        dst[x].red = static_cast<WORD>(s[4 * x + FI_RGBA_RED] * 256);
        dst[x].green = static_cast<WORD>(s[4 * x + FI_RGBA_GREEN] * 256);
        dst[x].blue = static_cast<WORD>(s[4 * x + FI_RGBA_BLUE] * 256);
        dst[x].alpha = static_cast<WORD>(s[4 * x + FI_RGBA_ALPHA] * 256);
      } else if (type == FIT_UINT16) {
        const WORD v = reinterpret_cast<const WORD*>(s)[x];
        // Grey goes into all three channels; these sources have no alpha, so the pixel is made
        // fully opaque.
        dst[x] = FIRGBA16{v, v, v, 0xFFFF};
      } else {
        const FIRGB16& p = reinterpret_cast<const FIRGB16*>(s)[x];
        dst[x] = FIRGBA16{p.red, p.green, p.blue, 0xFFFF};
      }
    }
  });
  bitmap = std::move(out);
  return true;
}

FreeImagePtr ConvertRGBA16ToRGB16(const FIBITMAP* bitmap) {
  FIBITMAP* src = Mutable(bitmap);
  if (src == nullptr || !FreeImage_HasPixels(src) || FreeImage_GetImageType(src) != FIT_RGBA16) return nullptr;
  const unsigned w = FreeImage_GetWidth(src), h = FreeImage_GetHeight(src);
  FreeImagePtr out(FreeImage_AllocateT(FIT_RGB16, static_cast<int>(w), static_cast<int>(h), 48));
  if (!out) return nullptr;
  // Rows on all processors: the copy is bound by memory bandwidth.
  ParallelFor(0, static_cast<int32_t>(h) - 1, [&](int32_t line) {
    const auto* s = reinterpret_cast<const FIRGBA16*>(FreeImage_GetScanLine(src, line));
    auto* d = reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(out.get(), line));
    for (unsigned x = 0; x < w; ++x) d[x] = FIRGB16{s[x].red, s[x].green, s[x].blue};
  });
  return out;
}

bool BitmapToFreeBitmap(const QImage& bitmap, FreeImagePtr& freeBitmap) {
  EnsureImageLibrary();
  freeBitmap.reset();
  if (bitmap.isNull()) return false;
  // Whatever format comes in, RGB32 gives four bytes per pixel, which lets whole rows be copied.
  // The copy goes from the last scan line down, because the library stores the bottom row first.
  const QImage copy = bitmap.convertToFormat(QImage::Format_RGB32);
  const int w = copy.width(), h = copy.height();
  FreeImagePtr dib32(FreeImage_Allocate(w, h, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
  if (!dib32) return false;
  for (int y = 0; y < h; ++y) {
    // Rows as they are: bytes blue, green, red, (alpha) in both.
    std::memcpy(FreeImage_GetScanLine(dib32.get(), h - 1 - y), copy.constScanLine(y), static_cast<size_t>(w) * 4);
  }
  FreeImagePtr dib24(FreeImage_ConvertTo24Bits(dib32.get()));
  if (!dib24) {
    // Here false comes with a 32-bit bitmap in freeBitmap, so callers have to go by the return
    // value and not by the pointer alone.
    freeBitmap = std::move(dib32);
    return false;
  }
  freeBitmap = std::move(dib24);
  return true;
}

bool FreeBitmapToBitmap(const FIBITMAP* freeBitmap, QImage& bitmap) {
  EnsureImageLibrary();
  FIBITMAP* src = Mutable(freeBitmap);
  if (src == nullptr || !FreeImage_HasPixels(src)) return false;
  FreeImagePtr dib32 = To32Bits(src);
  if (!dib32) return false;
  QImage out = Bitmap32ToImage(dib32.get());
  if (out.isNull()) return false;
  bitmap = out;
  return true;
}

// copy() makes a deep copy, where assigning a QImage would share the pixels until one side is
// changed.
QImage DuplicateBitmap(const QImage& bitmap) { return bitmap.copy(); }

FreeImagePtr FITSImageToFreeBitmap(const TFITSImage& fits) {
  const int w = fits.GetWidth(), h = fits.GetHeight();
  if (w < 1 || h < 1 || !fits.HasPixels()) return nullptr;
  FreeImagePtr out(FreeImage_AllocateT(FIT_RGBA16, w, h, 64));
  if (!out) return nullptr;
  for (int y = 0; y < h; ++y) {
    // FITS row y and scan line y go together without a flip; the two functions that build FITS
    // images do the same, so a picture keeps its orientation both ways.
    auto* line = reinterpret_cast<FIRGBA16*>(FreeImage_GetScanLine(out.get(), y));
    for (int x = 0; x < w; ++x) {
      const TFITSColor16 c = fits.GetPixel16(x, y);
      line[x] = FIRGBA16{c.mRed, c.mGreen, c.mBlue, 0xFFFF};
    }
  }
  return out;
}

std::unique_ptr<TFITSImage> FreeBitmapToFITSImage16(const FIBITMAP* bitmap) {
  FIBITMAP* src = Mutable(bitmap);
  if (src == nullptr || !FreeImage_HasPixels(src) || FreeImage_GetImageType(src) != FIT_RGBA16) return nullptr;
  const int w = static_cast<int>(FreeImage_GetWidth(src)), h = static_cast<int>(FreeImage_GetHeight(src));
  auto fits = TFITSImage::CreateNew(TFITSImage::kInt16, w, h);
  if (!fits->HasPixels()) return nullptr;
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const FIRGBA16*>(FreeImage_GetScanLine(src, y));
    for (int x = 0; x < w; ++x) fits->SetPixel16(x, y, {line[x].red, line[x].green, line[x].blue});
  }
  return fits;
}

std::unique_ptr<TFITSImage> FreeBitmapToFITSImage8(FreeImagePtr& bitmap) {
  if (!bitmap || !FreeImage_HasPixels(bitmap.get()) || FreeImage_GetImageType(bitmap.get()) != FIT_BITMAP)
    return nullptr;
  FreeImagePtr dib32 = To32Bits(bitmap.get());
  if (!dib32) return nullptr;
  // The caller's bitmap is replaced by its 32-bit form, so it must not count on the old depth
  // afterwards.
  bitmap = std::move(dib32);
  const int w = static_cast<int>(FreeImage_GetWidth(bitmap.get())),
            h = static_cast<int>(FreeImage_GetHeight(bitmap.get()));
  auto fits = TFITSImage::CreateNew(TFITSImage::kUInt8, w, h);
  if (!fits->HasPixels()) return nullptr;
  for (int y = 0; y < h; ++y) {
    const BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
    for (int x = 0; x < w; ++x) {
      fits->SetPixel16(x, y,
                       {static_cast<uint16_t>(line[4 * x + FI_RGBA_RED] * 256),
                        static_cast<uint16_t>(line[4 * x + FI_RGBA_GREEN] * 256),
                        static_cast<uint16_t>(line[4 * x + FI_RGBA_BLUE] * 256)});
    }
  }
  return fits;
}

// --- Tags ---

bool WriteXMPPacket(FIBITMAP* bitmap, const TClassImageTagList* tags) {
  if (bitmap == nullptr || tags == nullptr) return false;
  QByteArray text = tags->getXMLString().toUtf8();
  if (text.isEmpty()) return false;
  // The terminating zero is part of the stored text and is included in both count and length.
  text.append('\0');
  FITAG* tag = FreeImage_CreateTag();
  if (tag == nullptr) return false;
  const auto size = static_cast<DWORD>(text.size());
  bool ok = FreeImage_SetTagKey(tag, "XMLPacket") && FreeImage_SetTagType(tag, FIDT_ASCII) &&
            FreeImage_SetTagCount(tag, size) && FreeImage_SetTagLength(tag, size) &&
            FreeImage_SetTagValue(tag, text.constData());
  if (ok) ok = FreeImage_SetMetadata(FIMD_XMP, bitmap, "XMLPacket", tag) != 0;
  FreeImage_DeleteTag(tag);
  return ok;
}

bool ReadXMPPacket(FIBITMAP* bitmap, TClassImageTagList* tags) {
  if (tags == nullptr) return false;
  // Cleared before anything can fail, so a file without a packet does not leave the tags of the
  // previous one in the list.
  tags->DeleteListAndData();
  if (bitmap == nullptr) return false;
  FITAG* tag = nullptr;
  if (!FreeImage_GetMetadata(FIMD_XMP, bitmap, "XMLPacket", &tag) || tag == nullptr ||
      FreeImage_GetTagType(tag) != FIDT_ASCII) {
    return false;
  }
  const QByteArray bytes = TagText(tag);
  // Packets are UTF-8; older files may carry the 8-bit code page.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString xml = utf8.decode(bytes);
  // The error state is known only after decoding, which is why the text is decoded first and
  // replaced when the bytes turn out not to be UTF-8.
  if (utf8.hasError()) xml = platform::AnsiToUnicode(bytes);
  return tags->setFromXMLString(xml);
}

// --- Loading ---

FreeImagePtr LoadImageFileAsRGBA16(const QString& fileName, TClassImageTagList* tags, bool& isGrey, bool& is8Bit,
                                   QString* damage) {
  EnsureImageLibrary();
  if (damage != nullptr) damage->clear();
  try {
    // FITS files have their own reader, which is also given the tags; damage stays empty for them.
    if (IsFITSExtension(ImageFileExtension(fileName))) {
      TFITSImage fits;
      if (!fits.ReadFITSFile(fileName, tags)) return nullptr;
      isGrey = fits.IsGrayScale();
      is8Bit = fits.Is8Bit();
      return FITSImageToFreeBitmap(fits);
    }
    QStringList messages;
    FreeImagePtr dib = LoadWithImageLibrary(fileName, messages);
    if (!dib) return nullptr;
    // Tags, greyness and depth must be taken here: the conversion below replaces the bitmap by a
    // new 16-bit one that no longer shows them.
    ReadXMPPacket(dib.get(), tags);
    isGrey = IsGreyscale(dib.get());
    // True for each plain bitmap, from 1 bit with palette to 32 bits, since none holds more than 8
    // bits per channel.
    is8Bit = FreeImage_GetImageType(dib.get()) == FIT_BITMAP;
    if (!ConvertFreeBitmapToRGBA16(dib)) return nullptr;
    if (damage != nullptr) *damage = messages.join(u'\n');
    return dib;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

QImage LoadImageFileAs24BitBitmap(const QString& fileName, TClassImageTagList* tags, bool& isGrey, QString* damage) {
  bool is8Bit = false;
  FreeImagePtr dib = LoadImageFileAsRGBA16(fileName, tags, isGrey, is8Bit, damage);
  if (!dib) return QImage();
  FreeImagePtr dib32 = To32Bits(dib.get());
  if (!dib32) return QImage();
  return Bitmap32ToImage(dib32.get());
}

// The name is settled first, then the file is loaded and damage reported. bitmap is replaced only
// on success. fileName may come back changed, and false with cancel set means that the search
// ended the call, while false without it means a blank name or a failed load.
bool LoadImageFileToFreeBitmap(const TImageFileServices* services, QString& fileName, const QString& alternateDir,
                               bool searchForImage, FreeImagePtr& bitmap, TClassImageTagList* tags, bool& isMonochrome,
                               bool& is8Bit, bool& cancel) {
  const TImageFileServices& s = Services(services);
  cancel = false;
  // No name is no picture, never a success.
  if (IsBlankName(fileName)) return false;
  if (!LookForMissingFile(s, fileName, alternateDir, searchForImage, cancel)) return false;
  QString damage;
  FreeImagePtr loaded = LoadImageFileAsRGBA16(fileName, tags, isMonochrome, is8Bit, &damage);
  if (!loaded) {
    s.ShowErrorBox(ReadWriteErrorText(s, fileName));
    return false;
  }
  WarnOfDamage(s, fileName, damage);
  bitmap = std::move(loaded);
  return true;
}

bool LoadImageFileToBitmap(const TImageFileServices* services, QString& fileName, const QString& alternateDir,
                           bool askUser, QImage& bitmap, TClassImageTagList* tags, bool& isGrey, bool& cancel) {
  const TImageFileServices& s = Services(services);
  cancel = false;
  if (IsBlankName(fileName)) return false;
  if (!LookForMissingFile(s, fileName, alternateDir, askUser, cancel)) return false;
  const QString ext = ImageFileExtension(fileName);
  QImage loaded;
  if (ext == QLatin1String(".AVI") || ext == QLatin1String(".SER")) {
    const TVideoFrameReader reader = VideoReaderFor(ext);
    // The reader is tested before the call because an unregistered extension gives an empty one. A
    // video that cannot be read ends without an error box.
    if (!reader || !reader(fileName, s.UseOldVideoForWindows(), loaded) || loaded.isNull()) return false;
    isGrey = false;
  } else {
    QString damage;
    loaded = LoadImageFileAs24BitBitmap(fileName, tags, isGrey, &damage);
    if (loaded.isNull()) {
      s.ShowErrorBox(ReadWriteErrorText(s, fileName));
      return false;
    }
    WarnOfDamage(s, fileName, damage);
  }
  bitmap = loaded.format() == QImage::Format_BGR888 ? loaded : loaded.convertToFormat(QImage::Format_BGR888);
  return true;
}

bool LoadGIFImage(const TImageFileServices* services, const QString& fileName, std::unique_ptr<TGIFImage>& gif) {
  const TImageFileServices& s = Services(services);
  auto loaded = std::make_unique<TGIFImage>();
  // The extension is tested first, so other files are refused without being opened. The new object
  // is handed over only after a complete load, and gif keeps its old content otherwise.
  if (ImageFileExtension(fileName) != QLatin1String(".GIF") || !loaded->LoadFromFile(fileName)) {
    s.ShowErrorBox(s.GetIDString(_ClassConfigStr03) + fileName + QStringLiteral("\" ."));
    return false;
  }
  gif = std::move(loaded);
  return true;
}

bool ReadEXIFGPSData(const QString& fileName, double& jd, double& longitude, double& latitude, double& altitude) {
  EnsureImageLibrary();
  // The outputs start at 0 and are filled as tags turn up, so they can hold a position even when
  // the result is false for want of a date.
  jd = longitude = latitude = altitude = 0.0;
  const QByteArray name = ImageLibraryFileName(fileName);
  FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(name.constData(), 0);
  if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(name.constData());
  if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) return false;
  // Only the metadata is needed.
  FreeImagePtr dib(FreeImage_Load(fif, name.constData(), FIF_LOAD_NOPIXELS));
  if (!dib || FreeImage_GetMetadataCount(FIMD_EXIF_GPS, dib.get()) == 0) return false;
  int altitudeRef = 0;
  QByteArray latitudeRef, longitudeRef, dateStamp;
  double hours = 0.0;
  FITAG* tag = nullptr;
  FIMETADATA* search = FreeImage_FindFirstMetadata(FIMD_EXIF_GPS, dib.get(), &tag);
  if (search != nullptr) {
    do {
      // In a do loop, continue jumps to the condition, so the next tag is still fetched.
      if (tag == nullptr || FreeImage_GetTagKey(tag) == nullptr || FreeImage_GetTagValue(tag) == nullptr) continue;
      const QByteArray key = FreeImage_GetTagKey(tag);
      const FREE_IMAGE_MDTYPE type = FreeImage_GetTagType(tag);
      if (key == "GPSAltitude" && type == FIDT_RATIONAL && FreeImage_GetTagCount(tag) >= 1) {
        const auto* v = static_cast<const int32_t*>(FreeImage_GetTagValue(tag));
        altitude = v[1] != 0 ? static_cast<double>(v[0]) / v[1] : 0.0;
      } else if (key == "GPSAltitudeRef" && type == FIDT_BYTE && FreeImage_GetTagCount(tag) >= 1) {
        altitudeRef = *static_cast<const uint8_t*>(FreeImage_GetTagValue(tag));
      } else if (key == "GPSLatitude" && type == FIDT_RATIONAL) {
        latitude = GPSRationalsToValue(tag);
      } else if (key == "GPSLatitudeRef" && type == FIDT_ASCII) {
        latitudeRef = TagText(tag);
      } else if (key == "GPSLongitude" && type == FIDT_RATIONAL) {
        longitude = GPSRationalsToValue(tag);
      } else if (key == "GPSLongitudeRef" && type == FIDT_ASCII) {
        longitudeRef = TagText(tag);
      } else if (key == "GPSDateStamp" && type == FIDT_ASCII) {
        dateStamp = TagText(tag);
      } else if (key == "GPSTimeStamp" && type == FIDT_RATIONAL) {
        hours = GPSRationalsToValue(tag);
      }
    } while (FreeImage_FindNextMetadata(search, &tag));
    FreeImage_FindCloseMetadata(search);
  }
  bool okY = false, okM = false, okD = false;
  // The date stamp reads like "2021:03:15", with year, month and day at 0, 5 and 8; the separators
  // are not checked. An absent stamp gives empty texts, toInt fails and jd stays 0.
  const int year = dateStamp.mid(0, 4).toInt(&okY);
  const int month = dateStamp.mid(5, 2).toInt(&okM);
  const int day = dateStamp.mid(8, 2).toInt(&okD);
  if (okY && okM && okD) {
    // 20.25 hours are split into hour 20 and 0.25 * 60 = 15 minutes.
    const double whole = std::trunc(hours);
    jd = DateTimeToJD(year, month, day, static_cast<int>(whole), (hours - whole) * 60.0, false);
  }
  // The signs are applied after the loop because a reference tag may come before or after its
  // value. Taking the absolute value first keeps a value that is already negative from turning
  // positive.
  if (altitudeRef == 1) altitude = -std::fabs(altitude);
  if (longitudeRef == "W") longitude = -std::fabs(longitude);
  if (latitudeRef == "S") latitude = -std::fabs(latitude);
  // jd 0 lies outside this range, so the result is true only with a usable date; longitude,
  // latitude and altitude play no part in it.
  return jd >= 2299238.5 && jd <= 2488069.5;
}

// --- Saving ---

bool SaveBitmapToImageFile(const TImageFileServices* services, const QString& fileName, const QImage& bitmap,
                           const TClassImageTagList* tags, bool isMonochrome, bool noOverwriteQuestion, double refJD) {
  EnsureImageLibrary();
  const TImageFileServices& s = Services(services);
  if (bitmap.isNull() || IsBlankName(fileName)) return false;
  bool error = false;
  // A declined overwrite returns false without a message. A read-only target goes on with error
  // set, skips the writing and ends at the error box below.
  if (!PrepareSave(s, fileName, noOverwriteQuestion, error)) return false;
  const QString ext = ImageFileExtension(fileName);
  bool ok = false;
  if (!error) {
    try {
      if (ext == QLatin1String(".GIF")) {
        TGIFImage gif;
        ok = gif.Assign(bitmap) && SaveGIFThroughTemporaryFile(fileName, gif);
      } else if (ext == QLatin1String(".PCX")) {
        QImage copy = bitmap;
        ok = WritePCXFile(fileName, copy);
      } else {
        FreeImagePtr dib;
        if (!BitmapToFreeBitmap(bitmap, dib)) return false;
        if (IsFITSExtension(ext)) {
          const std::unique_ptr<TFITSImage> fits = FreeBitmapToFITSImage8(dib);
          ok = fits && fits->WriteFITSFile(fileName, tags, isMonochrome, refJD);
        } else {
          // The result is not needed: without tags the picture is saved all the same.
          WriteXMPPacket(dib.get(), tags);
          ok = SaveWithImageLibrary(fileName, dib.get());
        }
      }
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (!ok) s.ShowErrorBox(ReadWriteErrorText(s, fileName));
  return ok;
}

// FITS, PNG and TIFF keep 16 bits per channel and need a FIT_RGBA16 source; the other formats get
// 8 bits per channel. The source is never changed, as each branch works on a copy.
bool SaveImage48ToImageFile(const TImageFileServices* services, const QString& fileName, const FIBITMAP* bitmap,
                            const TClassImageTagList* tags, bool isMonochrome, bool noOverwriteQuestion, double refJD) {
  EnsureImageLibrary();
  const TImageFileServices& s = Services(services);
  FIBITMAP* src = Mutable(bitmap);
  if (src == nullptr || !FreeImage_HasPixels(src) || IsBlankName(fileName)) return false;
  bool error = false;
  if (!PrepareSave(s, fileName, noOverwriteQuestion, error)) return false;
  const QString ext = ImageFileExtension(fileName);
  bool ok = false;
  if (!error) {
    try {
      if (IsFITSExtension(ext)) {
        const std::unique_ptr<TFITSImage> fits = FreeBitmapToFITSImage16(src);
        ok = fits && fits->WriteFITSFile(fileName, tags, isMonochrome, refJD);
      } else {
        FreeImagePtr copy;
        if (ext == QLatin1String(".PNG") || ext == QLatin1String(".TIF") || ext == QLatin1String(".TIFF")) {
          copy = ConvertRGBA16ToRGB16(src);
        } else {
          // Two steps bring 16 bits per channel down to 8 and then drop the alpha byte, which
          // leaves the 24-bit form that the writers below take.
          FreeImagePtr dib32(FreeImage_ConvertTo32Bits(src));
          if (dib32) copy.reset(FreeImage_ConvertTo24Bits(dib32.get()));
        }
        if (copy) {
          if (ext == QLatin1String(".GIF")) {
            // The GIF object reduces the picture to its palette (Wu quantisation).
            QImage picture;
            TGIFImage gif;
            ok = FreeBitmapToBitmap(copy.get(), picture) && gif.Assign(picture) &&
                 SaveGIFThroughTemporaryFile(fileName, gif);
          } else if (ext == QLatin1String(".PCX")) {
            QImage picture;
            ok = FreeBitmapToBitmap(copy.get(), picture) && WritePCXFile(fileName, picture);
          } else {
            WriteXMPPacket(copy.get(), tags);
            ok = SaveWithImageLibrary(fileName, copy.get());
          }
        }
      }
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (!ok) s.ShowErrorBox(ReadWriteErrorText(s, fileName));
  return ok;
}

bool SaveGIFImage(const TImageFileServices* services, const QString& fileName, const TGIFImage* gif) {
  const TImageFileServices& s = Services(services);
  if (gif == nullptr || IsBlankName(fileName)) return false;
  // The extension must be .GIF because the data is written as GIF whatever the name says. An
  // existing target is replaced without a question.
  if (ImageFileExtension(fileName) != QLatin1String(".GIF")) {
    s.ShowErrorBox(ReadWriteErrorText(s, fileName));
    return false;
  }
  bool ok = false;
  {
    // The inner block ends before the error box opens, so the user sees the normal cursor there.
    const TBusyCursor busy;
    ok = SaveGIFThroughTemporaryFile(fileName, *gif);
  }
  if (!ok) {
    s.ShowErrorBox(s.GetIDString(_ClassConfigStr03a) + fileName + QStringLiteral("\" ."));
    return false;
  }
  return true;
}
