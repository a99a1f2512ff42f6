#pragma once
// Loading and saving still images by the file name's extension, the
// conversions between the three in-memory forms of a picture, the program's
// image tags in image files, and the GPS data of EXIF blocks.
//
// Forms: a "bitmap" is a QImage in QImage::Format_BGR888 (rows top-down);
// FreeImage bitmaps have their rows bottom-up; the working form is a FreeImage
// bitmap of type FIT_RGBA16 (the pixel store of ImageT); TFITSImage holds FITS
// files. 8-bit values enter the 16-bit form multiplied by 256 and leave it as
// the high byte.
//
// FITS files (".FIT", ".FTS", ".FITS") go through TFITSImage, PCX files are
// written by the program's own writer, GIF files through TGIFImage, all other
// formats through the image library. Every file is written through a
// temporary name in the target's folder that then replaces the target, so a
// failed save leaves an existing file as it was.

#include "base/string_id.h"
#include "imaging/freeimage_support.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class TClassImageTagList;
class TFITSImage;
class TGIFImage;

// The wildcard list of the image types offered to the user.
inline const QString kImagesFilterList =
    QStringLiteral("*.bmp;*.fit;*.fts;*.fits;*.gif;*.jpg;*.jpeg;*.jp2;*.pcx;*.png;*.tif;*.tiff");

// What the loaders and savers need of the configuration and the user
// interface. The defaults work without windows: texts from the language
// object, the current data folder, questions answered with No or Cancel,
// errors written to the log. Windows pass an object that asks the user; an
// implementation used from worker threads decides how messages reach the
// user-interface thread.
class TImageFileServices {
 public:
  static constexpr int kModalYes = 6;
  static constexpr int kModalNo = 7;
  static constexpr int kModalCancel = 2;

  virtual ~TImageFileServices() = default;
  virtual QString GetIDString(TStringID id) const;
  // The data folder, ending with a path separator.
  virtual QString GetDataPath() const;
  virtual bool SkipOverwriteQuestions() const { return false; }
  virtual bool UseOldVideoForWindows() const { return false; }
  // The error message box (OK button, error icon, no caption); the screen
  // cursor is set back to the arrow first.
  virtual void ShowErrorBox(const QString& text) const;
  // The same with a warning icon, for a picture that loaded damaged.
  virtual void ShowWarningBox(const QString& text) const;
  // Yes/No question with Yes as default; returns kModalYes or kModalNo.
  virtual int AskYesNo(const QString& text) const;
  // Yes/No/Cancel question with Cancel as default.
  virtual int AskYesNoCancel(const QString& text) const;
  // The picture dialog (all image types) opened in initialFolder; true with
  // the chosen file in fileName when the user confirms.
  virtual bool ChoosePictureFile(const QString& initialFolder, QString& fileName) const;
};

// The first frame of a video (".AVI" or ".SER") as a 24-bit bitmap, for the
// picture preview. The video readers register themselves here; without a
// reader such files give no picture.
using TVideoFrameReader = std::function<bool(const QString& fileName, bool useVfW, QImage& frame)>;
void SetVideoFrameReader(const QString& upperExtension, TVideoFrameReader reader);

// --- Loading ---

// Loads a picture into bitmap as FIT_RGBA16. A missing file is looked for in
// alternateDir (or the data folder when that is empty) under its name part;
// still missing, the user is asked (when searchForImage) whether to look for
// it. fileName becomes the file actually used. Cancel, or a missing file when
// the user may not be asked, gives false with cancel set and no message; any
// other failure shows the load error message and gives false, and bitmap
// keeps its old picture. An empty or blank name gives false. A picture that
// the decoder found damaged loads with a warning that says so.
bool LoadImageFileToFreeBitmap(const TImageFileServices* services, QString& fileName, const QString& alternateDir,
                               bool searchForImage, FreeImagePtr& bitmap, TClassImageTagList* tags, bool& isMonochrome,
                               bool& is8Bit, bool& cancel);
// The same into a 24-bit bitmap; ".AVI" and ".SER" files give their first
// frame (false without a message when it cannot be read). A damaged picture
// loads with a warning.
bool LoadImageFileToBitmap(const TImageFileServices* services, QString& fileName, const QString& alternateDir,
                           bool askUser, QImage& bitmap, TClassImageTagList* tags, bool& isGrey, bool& cancel);
// The core loader: a new FIT_RGBA16 bitmap, or none. Alpha is 0xFFFF for
// 16-bit sources and FITS files, the 8-bit alpha x 256 for 8-bit sources.
// isGrey: the source is greyscale; is8Bit: it has 8 bits per channel. A BMP
// file that the image library refuses (such as run-length data ending a row
// just before the end of the picture) is read by Qt's reader. damage, when
// given, receives the decoder's messages about a picture it loaded although
// the file is damaged (empty for a sound file).
FreeImagePtr LoadImageFileAsRGBA16(const QString& fileName, TClassImageTagList* tags, bool& isGrey, bool& is8Bit,
                                   QString* damage = nullptr);
// A new 24-bit bitmap of the file (16-bit words reduced to their high byte),
// or a null image; damage as above.
QImage LoadImageFileAs24BitBitmap(const QString& fileName, TClassImageTagList* tags, bool& isGrey,
                                  QString* damage = nullptr);
// Replaces gif by the file's frames; other extensions than ".GIF" and
// unreadable files show the GIF read error message and give false.
bool LoadGIFImage(const TImageFileServices* services, const QString& fileName, std::unique_ptr<TGIFImage>& gif);
// The place and time of an EXIF GPS block: Julian date (UT), longitude (east
// positive), latitude (north positive) in degrees, altitude in metres. True
// when the GPS date lies in 1583 January 1.0 .. 2100 January 1.0.
bool ReadEXIFGPSData(const QString& fileName, double& jd, double& longitude, double& latitude, double& altitude);

// --- Saving ---

// Writes a 24-bit bitmap by the extension. Before an existing file is
// replaced the user is asked unless noOverwriteQuestion or the configuration
// skips such questions; declining gives false without a message. A read-only
// target and every failed write give the save error message and false.
// refJD > 0 gives FITS files their time of observation.
bool SaveBitmapToImageFile(const TImageFileServices* services, const QString& fileName, const QImage& bitmap,
                           const TClassImageTagList* tags, bool isMonochrome, bool noOverwriteQuestion, double refJD);
// The same for a FIT_RGBA16 bitmap, which is not changed: PNG and TIFF get
// 48 bits per pixel, FITS 16-bit samples, other formats 24 bits.
bool SaveImage48ToImageFile(const TImageFileServices* services, const QString& fileName, const FIBITMAP* bitmap,
                            const TClassImageTagList* tags, bool isMonochrome, bool noOverwriteQuestion, double refJD);
// Writes a GIF object; false without a message for no object or an empty
// name; another extension than ".GIF" gives the save error message, a failed
// write the GIF write error message.
bool SaveGIFImage(const TImageFileServices* services, const QString& fileName, const TGIFImage* gif);

// --- Tags and conversions (no messages) ---

// Stores the tag list as the XMP packet "XMLPacket" (UTF-8 text with a
// closing zero byte); false when the list is none or the library refuses.
bool WriteXMPPacket(FIBITMAP* bitmap, const TClassImageTagList* tags);
// Empties the list, then fills it from the packet; true when it was filled.
bool ReadXMPPacket(FIBITMAP* bitmap, TClassImageTagList* tags);
// Replaces the bitmap by its FIT_RGBA16 form (8-bit bitmaps of any depth,
// FIT_UINT16, FIT_RGB16); false for other types (the bitmap then unchanged).
bool ConvertFreeBitmapToRGBA16(FreeImagePtr& bitmap);
// A FIT_RGB16 copy without the alpha word; none unless a FIT_RGBA16 is given.
FreeImagePtr ConvertRGBA16ToRGB16(const FIBITMAP* bitmap);
// A 24-bit FreeImage bitmap of the picture; false when the conversion fails.
bool BitmapToFreeBitmap(const QImage& bitmap, FreeImagePtr& freeBitmap);
// A 24-bit bitmap of any FreeImage bitmap the library can bring to 32 bits.
bool FreeBitmapToBitmap(const FIBITMAP* freeBitmap, QImage& bitmap);
// A deep copy.
QImage DuplicateBitmap(const QImage& bitmap);
// FIT_RGBA16 of the FITS image's 16-bit pixels, FITS row 0 in scan line 0
// (both the bottom row); none below 1 x 1.
FreeImagePtr FITSImageToFreeBitmap(const TFITSImage& fits);
// A 16-bit RGB FITS image of a FIT_RGBA16 bitmap; none for another type.
std::unique_ptr<TFITSImage> FreeBitmapToFITSImage16(const FIBITMAP* bitmap);
// An 8-bit RGB FITS image of a FIT_BITMAP (which is converted to 32 bits in
// place); none for another type.
std::unique_ptr<TFITSImage> FreeBitmapToFITSImage8(FreeImagePtr& bitmap);
