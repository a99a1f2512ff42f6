#pragma once
// Where ImageT meets image files and 24-bit bitmaps: loading a picture,
// converting to and from a bitmap (QImage::Format_BGR888), and three helpers
// that show a picture, optionally with a line or an outline ellipse, in the
// image viewer (intermediate results of the image-processing core).

#include "imaging/image_io.h"
#include "imaging/region_types.h"

#include <QImage>
#include <QLine>
#include <QString>

#include <functional>
#include <vector>

class EllipseT;
class ImageT;
class TClassImageTagList;

// Loads the file through LoadImageFileToFreeBitmap (missing-file search,
// question, messages and cancel as there). On success BildName is the file
// actually used and the sizes those of the picture (regions and noise measure
// are kept); for _Rank_Value, _Red_Channel, _Green_Channel and _Blue_Channel
// every pixel becomes that value in all three channels with the top field
// cleared. On failure the image is unchanged.
bool LoadImage(ImageT& image, QString& FileName, const QString& alternateDir, ChannelT Channel,
               TClassImageTagList* tags, bool& isMonochrome, bool& is8Bit, const TImageFileServices* Config,
               bool& Abbruch, bool searchForImage);
// The picture of a 24-bit bitmap, 8-bit values times 256, name "Bitmap".
// False (and the image empty) when a conversion fails.
bool SetFromBitmap(ImageT& image, const QImage& bitmap);
// A new 24-bit bitmap of the picture (high bytes); a null image on failure.
QImage CreateBitmap(const ImageT& image);

// The viewer window registers how a bitmap is shown (non-modal, not to be
// saved, full colour, caption as its file name); without it the helpers
// below do nothing.
using TImageViewOpener = std::function<void(const QImage& bitmap, const QString& caption)>;
void SetImageViewOpener(TImageViewOpener opener);
bool HasImageViewOpener();
// Hands the bitmap to the registered viewer; nothing without one.
void ShowInImageViewer(const QImage& bitmap, const QString& caption);

// The picture as it is.
void Draw(const ImageT& image, const QString& Ausschrift);
// With a red line through (x0, y0) at wDeg degrees, long enough to cross the picture.
void DrawWithLine(const ImageT& image, double x0, double y0, double wDeg, const QString& Ausschrift);
// With the red outline ellipse (36 segments), its equator (18 segments) and
// the segment from the outline point at 90 degrees to the one at 270 degrees.
void DrawWithEllipse(const ImageT& image, const EllipseT& E, const QString& Ausschrift);

// The segments the two drawing helpers draw, in order.
QLine LineSegmentThrough(double x0, double y0, double wDeg, int bitmapWidth);
std::vector<QLine> EllipseSegments(const EllipseT& E);
