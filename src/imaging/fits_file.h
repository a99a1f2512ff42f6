#pragma once
// One FITS image (2880-byte blocks, a header of 80-character cards, then the
// data array in big-endian byte order): a primary array of two axes (mono) or
// three axes with 3 planes (red, green, blue), no extensions, no world
// coordinates. Beside the standard keywords the program keeps its own image
// tags in a block of cards between TK_START and TK_END.
//
// Samples are kept as stored (raw), in native byte order, one plane after the
// other; the physical value of a sample is BZERO + BSCALE x raw. Plane row 0
// is the first row of the file, which by the FITS convention is the bottom
// row of the picture.

#include "imaging/zeroed_cells.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QFile;
class TClassImageTagList;
class TKeyValueList;

// Physical sample values of one pixel.
struct TFITSColor {
  double mRed = 0.0;
  double mGreen = 0.0;
  double mBlue = 0.0;
};

// A pixel on the 0..65535 scale of the program's 16-bit images.
struct TFITSColor16 {
  uint16_t mRed = 0;
  uint16_t mGreen = 0;
  uint16_t mBlue = 0;
  friend bool operator==(const TFITSColor16&, const TFITSColor16&) = default;
};

class TFITSImage {
 public:
  // Sample type codes (BITPIX / 8).
  static constexpr int32_t kUInt8 = 1;
  static constexpr int32_t kInt16 = 2;
  static constexpr int32_t kInt32 = 4;
  static constexpr int32_t kFloat32 = -4;
  static constexpr int32_t kFloat64 = -8;

  static constexpr int kCardLength = 80;
  static constexpr int kCardsPerBlock = 36;
  static constexpr int kBlockSize = 2880;

  using TCard = std::array<char, kCardLength>;

  // An empty image: no planes, mono, no sample type, NAXIS 2, no cards,
  // BZERO 0, BSCALE 1, no observer, Julian date -1.
  TFITSImage();
  ~TFITSImage();
  TFITSImage(const TFITSImage&) = delete;
  TFITSImage& operator=(const TFITSImage&) = delete;

  // A new RGB image with three zeroed planes and the standard header. For an
  // unknown type code, a size below 1 or planes that cannot be allocated the
  // image stays empty (no planes, no cards). Never null.
  static std::unique_ptr<TFITSImage> CreateNew(int32_t fitsFormat, int32_t width, int32_t height);

  // Reads a file. The header is read up to its END card, however many blocks
  // it takes; a file without END, a first card other than SIMPLE, a BITPIX
  // other than 8, 16, 32, -32, -64, negative axis lengths, or a data array
  // longer than the file are refused before anything is allocated. The tags
  // of the tag block replace the contents of tags (when given).
  bool ReadFITSFile(const QString& fileName, TClassImageTagList* tags);
  // Writes the image (plane 1 only when isMonochrome) through a temporary
  // file that replaces fileName, so a failed write leaves an existing file as
  // it was. refJD > 0 writes DATE-OBS and TIME-OBS. Tag keys must be FITS
  // keywords (1-8 characters of A-Z, 0-9, "-", "_") other than the
  // structural ones (SIMPLE, BITPIX, NAXISn, BZERO, BSCALE, END, TK_START,
  // TK_END), and values printable ASCII that fit on one card (quotes are
  // doubled); otherwise nothing is written and the result is false. The
  // planes are not changed.
  bool WriteFITSFile(const QString& fileName, const TKeyValueList* tags, bool isMonochrome, double refJD);
  // The cards of the file's header, each followed by a line feed, from the
  // SIMPLE card to the END card. False when the file cannot be read, does not
  // start with SIMPLE or has no END card.
  bool GetFITSHeader(const QString& fileName, QString& header_out);

  // Sets (value not empty) or deletes (value empty) the card of key. A value
  // beginning with a single quote is written from column 11, any other value
  // right-justified in columns 11-30. True when a card was set or added;
  // false when it was deleted, was not there to delete, or when the key is
  // empty or longer than 8 characters or the value longer than 70 (nothing
  // is cut: such a call changes nothing).
  bool SetFitskey(const QByteArray& key, const QByteArray& value);

  int32_t GetWidth() const { return mXSize; }
  int32_t GetHeight() const { return mYSize; }
  bool IsGrayScale() const { return !mIsRGBImage; }
  bool Is8Bit() const { return mBufferByte == kUInt8; }
  int32_t GetSampleType() const { return mBufferByte; }
  bool HasPixels() const { return !mPixelBuffer1.empty(); }
  QString GetObserver() const { return mObserver; }
  double GetJulianDateOfObservation() const { return mJulianDateOfObservation; }
  double GetOffset() const { return mOffset; }
  double GetScaleFactor() const { return mScaleFactor; }
  double GetBufferMin() const { return mBufferMin; }
  double GetBufferMax() const { return mBufferMax; }
  // The header as held: cards up to and including END.
  const std::vector<TCard>& GetHeaderCards() const { return mHeader; }

  // The pixel stretched to 0..65535 (see UpdateValueRange); mono images give
  // the one plane in all three members; black outside the image.
  TFITSColor16 GetPixel16(int32_t x, int32_t y) const;
  // Stores a 16-bit pixel: 8-bit v div 256, 16-bit v - 32768, 32-bit
  // v x 65536 - 2147483648, float v (stored samples). False outside.
  bool SetPixel16(int32_t x, int32_t y, const TFITSColor16& color16);
  // Physical values of a pixel; mono images give the one plane in all three
  // members; black (0, 0, 0) outside the image.
  TFITSColor GetPixelFITS(int32_t x, int32_t y) const;
  // Stores physical values (converted to samples through BZERO and BSCALE,
  // rounded and clamped for integer types). RGB images store red, green and
  // blue in planes 1, 2, 3, mono images red in plane 1 only. False outside;
  // an image without a sample type stores nothing and returns true.
  bool SetPixelFITS(int32_t x, int32_t y, const TFITSColor& color);
  // SetPixelFITS for the pixels 0 .. width - 1 of row y, colors[x] each: the
  // same values, the planes addressed once per row.
  bool SetRowFITS(int32_t y, const TFITSColor* colors);

  // The version text of the COMMENT card ("%d.%d.%d").
  static QString GetProgramVersionText();

 private:
  struct THeaderScan;
  void ResetForReading(const QString& fileName);
  bool ReadHeader(QFile& file, int64_t fileSize, THeaderScan& scan);
  bool TakeHeaderCard(const TCard& card, const QByteArray& key, THeaderScan& scan);
  bool ReadPlanes(QFile& file, int64_t fileSize, int64_t width, int64_t height);
  void SwapToNativeOrder();
  bool AllocatePixelBuffers(int32_t width, int32_t height, int32_t code);
  void FreePixelBuffers();
  int SampleBytes() const { return mBufferByte < 0 ? -mBufferByte : mBufferByte; }
  // Planes start as untouched zero pages: a new image is not zeroed serially.
  using TPlane = std::vector<uint8_t, TZeroedCellAllocator<uint8_t>>;
  TPlane* Plane(int index);
  const TPlane* Plane(int index) const;
  int PlaneCount() const { return mIsRGBImage ? 3 : 1; }
  double GetRaw(const TPlane& plane, int64_t index) const;
  void SetRaw(TPlane& plane, int64_t index, double raw);
  bool SetStoredPixel(int32_t x, int32_t y, double r, double g, double b);
  double Physical(double raw) const { return mOffset + mScaleFactor * raw; }
  // The value range of the 16-bit scale after reading: the smallest and
  // largest finite physical value of all planes together, stretched to
  // 0..65535 so the channels keep their balance. A constant picture keeps
  // its value (8-bit v x 256, unsigned 32-bit v / 65536, others v clamped).
  void UpdateValueRange();
  // Polarisation images: the physical range of the integer type; float
  // images keep the sample range.
  void SetValueRangeOfDataType();
  bool GetMinMaxValue(double& minValue, double& maxValue) const;
  void MirrorRows();
  void MirrorColumns();
  bool ParseDateObs(const QByteArray& text);
  bool ParseTimeObs(const QByteArray& text);
  int FindCard(const QByteArray& paddedKey) const;
  int FindEnd() const;

  bool mIsRGBImage = false;
  TPlane mPixelBuffer1;
  TPlane mPixelBuffer2;
  TPlane mPixelBuffer3;
  std::vector<TCard> mHeader;
  int32_t mNumberOfHeaderLines = 0;
  int32_t mnAxis = 2;
  int32_t mXSize = 0;
  int32_t mYSize = 0;
  int32_t mZSize = 0;
  int32_t mBufferByte = 0;
  double mBufferMax = 0.0;
  double mBufferMin = 0.0;
  double mOffset = 0.0;
  double mScaleFactor = 1.0;
  int64_t mImageBlock = 0;
  QString mFileName;
  QString mObserver;
  double mJulianDateOfObservation = -1.0;

  // Date and time parsed from the header while reading.
  int mObsYear = 0, mObsMonth = 0, mObsDay = 0;
  int mObsHour = 0, mObsMinute = 0;
  double mObsSecond = 0.0;
  bool mHaveDate = false;
  bool mHaveTime = false;
};
