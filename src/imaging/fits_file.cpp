#include "imaging/fits_file.h"

#include "base/image_tag_list.h"
#include "base/system_helpers.h"
#include "numerics/clock_time.h"
#include "imaging/freeimage_support.h"
#include "numerics/julian_date.h"
#include "platform/codepage.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr int64_t kBlock = TFITSImage::kBlockSize;
// No real header comes near this; it bounds the work on a file without END.
constexpr int64_t kMaxHeaderBlocks = 10000;
// Longest quoted value that fits into columns 11-80.
constexpr int kMaxValueLength = 70;

const QByteArray kKeyTagStart = QByteArrayLiteral("TK_START");
const QByteArray kKeyTagEnd = QByteArrayLiteral("TK_END  ");
const QByteArray kKeyEnd = QByteArrayLiteral("END     ");

QByteArray Keyword(const TFITSImage::TCard& card) { return QByteArray(card.data(), 8); }

QByteArray PaddedKey(const QByteArray& key) { return key.leftJustified(8, ' ', true); }

TFITSImage::TCard BlankCard() {
  TFITSImage::TCard card;
  card.fill(' ');
  return card;
}

TFITSImage::TCard EndCard() {
  TFITSImage::TCard card = BlankCard();
  std::memcpy(card.data(), "END", 3);
  return card;
}

// The text of a quoted value in columns 11-80: from the first quote to the
// closing one, a doubled quote standing for one quote; the rest of the card
// when the closing quote is missing; empty without a quote.
QByteArray StringValue(const TFITSImage::TCard& card) {
  QByteArray out;
  int i = 10;
  while (i < TFITSImage::kCardLength && card[i] != '\'') ++i;
  if (i >= TFITSImage::kCardLength) return out;
  for (++i; i < TFITSImage::kCardLength; ++i) {
    if (card[i] == '\'') {
      if (i + 1 < TFITSImage::kCardLength && card[i + 1] == '\'') {
        out.append('\'');
        ++i;
        continue;
      }
      break;
    }
    out.append(card[i]);
  }
  return out;
}

// The value field up to a comment, without spaces.
QByteArray NumericText(const TFITSImage::TCard& card) {
  QByteArray text(card.data() + 10, TFITSImage::kCardLength - 10);
  const int slash = static_cast<int>(text.indexOf('/'));
  if (slash >= 0) text.truncate(slash);
  text.replace(' ', QByteArray());
  return text;
}

// 64-bit products of non-negative factors; false on overflow.
bool MulChecked(int64_t a, int64_t b, int64_t& out) { return !__builtin_mul_overflow(a, b, &out); }

bool ReadExactly(QFile& file, int64_t pos, char* data, int64_t count) {
  if (!file.seek(pos)) return false;
  int64_t done = 0;
  while (done < count) {
    const qint64 n = file.read(data + done, count - done);
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

bool IsKeywordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; }

// "'text'" with quotes doubled; false when the text is not printable ASCII or
// the quoted form does not fit into one card.
bool QuoteTagValue(const QString& value, QByteArray& quoted) {
  quoted = QByteArrayLiteral("'");
  for (const QChar c : value) {
    const char16_t u = c.unicode();
    if (u < 32 || u > 126) return false;
    quoted.append(static_cast<char>(u));
    if (u == u'\'') quoted.append('\'');
  }
  quoted.append('\'');
  return quoted.size() <= kMaxValueLength;
}

// Tag cards are set like any other card: a tag named after a structural
// keyword would replace that card and break the file.
bool IsValidTagKey(const QString& key) {
  static const QStringList kReserved = {"SIMPLE", "BITPIX", "NAXIS", "NAXIS1",   "NAXIS2", "NAXIS3",
                                        "BZERO",  "BSCALE", "END",   "TK_START", "TK_END"};
  if (key.isEmpty() || key.size() > 8 || kReserved.contains(key)) return false;
  for (const QChar c : key) {
    if (c.unicode() > 127 || !IsKeywordChar(static_cast<char>(c.unicode()))) return false;
  }
  return true;
}

}  // namespace

TFITSImage::TFITSImage() = default;
TFITSImage::~TFITSImage() = default;

std::unique_ptr<TFITSImage> TFITSImage::CreateNew(int32_t fitsFormat, int32_t width, int32_t height) {
  auto image = std::make_unique<TFITSImage>();
  QByteArray bitpix;
  QByteArray bzero;
  switch (fitsFormat) {
    case kUInt8:
      bitpix = "8";
      bzero = "0";
      break;
    case kInt16:
      bitpix = "16";
      bzero = "32768";
      break;
    case kInt32:
      bitpix = "32";
      bzero = "2147483648";
      break;
    case kFloat32:
      bitpix = "-32";
      bzero = "0";
      break;
    case kFloat64: bitpix = "-64"; break;
    default: return image;
  }
  image->mIsRGBImage = true;
  if (!image->AllocatePixelBuffers(width, height, fitsFormat)) {
    image->mIsRGBImage = false;
    return image;
  }
  image->mnAxis = 3;
  image->mZSize = 3;
  image->mOffset = bzero.isEmpty() ? 0.0 : bzero.toDouble();
  image->SetFitskey("SIMPLE", "T");
  image->SetFitskey("BITPIX", bitpix);
  image->SetFitskey("NAXIS", "3");
  image->SetFitskey("NAXIS1", QByteArray::number(width));
  image->SetFitskey("NAXIS2", QByteArray::number(height));
  image->SetFitskey("NAXIS3", "3");
  image->SetFitskey("CTYPE3", "'RGB'");
  image->SetFitskey("BSCALE", "1");
  if (!bzero.isEmpty()) image->SetFitskey("BZERO", bzero);
  image->SetFitskey("COMMENT", "'Created by Taliskor v" + GetProgramVersionText().toLatin1() + "'");
  int day, month, year, hour, minute, second;
  JDToDateTimeHMS(JDNowUT(), false, day, month, year, hour, minute, second);
  image->SetFitskey("DATE", QString::asprintf("'%.4d-%.2d-%.2d'", year, month, day).toLatin1());
  image->SetFitskey("TIME", QString::asprintf("'%.2d:%.2d:%.2d'", hour, minute, second).toLatin1());
  return image;
}

QString TFITSImage::GetProgramVersionText() {
  // The program sets its version on the application object; parts it does
  // not give count 0.
  const QStringList parts = QCoreApplication::applicationVersion().split(u'.');
  int v[3] = {0, 0, 0};
  for (int i = 0; i < 3 && i < parts.size(); ++i) v[i] = parts[i].toInt();
  return QString::asprintf("%d.%d.%d", v[0], v[1], v[2]);
}

void TFITSImage::FreePixelBuffers() {
  mPixelBuffer1 = {};
  mPixelBuffer2 = {};
  mPixelBuffer3 = {};
}

bool TFITSImage::AllocatePixelBuffers(int32_t width, int32_t height, int32_t code) {
  FreePixelBuffers();
  mXSize = 0;
  mYSize = 0;
  mBufferByte = 0;
  const int64_t sampleBytes = code < 0 ? -code : code;
  int64_t pixels = 0, bytes = 0;
  if (width <= 0 || height <= 0 || !MulChecked(width, height, pixels) || !MulChecked(pixels, sampleBytes, bytes) ||
      bytes > static_cast<int64_t>(std::numeric_limits<size_t>::max() / 4)) {
    return false;
  }
  try {
    mPixelBuffer1.resize(static_cast<size_t>(bytes));
    if (mIsRGBImage) {
      mPixelBuffer2.resize(static_cast<size_t>(bytes));
      mPixelBuffer3.resize(static_cast<size_t>(bytes));
    }
  } catch (const std::bad_alloc&) {
    FreePixelBuffers();
    return false;
  }
  mXSize = width;
  mYSize = height;
  mBufferByte = code;
  return true;
}

TFITSImage::TPlane* TFITSImage::Plane(int index) {
  return index == 0 ? &mPixelBuffer1 : (index == 1 ? &mPixelBuffer2 : &mPixelBuffer3);
}

const TFITSImage::TPlane* TFITSImage::Plane(int index) const {
  return index == 0 ? &mPixelBuffer1 : (index == 1 ? &mPixelBuffer2 : &mPixelBuffer3);
}

double TFITSImage::GetRaw(const TPlane& plane, int64_t index) const {
  const uint8_t* p = plane.data() + index * SampleBytes();
  switch (mBufferByte) {
    case kUInt8: return *p;
    case kInt16: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case kInt32: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case kFloat32: {
      float v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case kFloat64: {
      double v;
      std::memcpy(&v, p, 8);
      return v;
    }
    default: return 0.0;
  }
}

void TFITSImage::SetRaw(TPlane& plane, int64_t index, double raw) {
  uint8_t* p = plane.data() + index * SampleBytes();
  auto integer = [raw](double lo, double hi) {
    if (std::isnan(raw)) return 0.0;
    return std::nearbyint(std::clamp(raw, lo, hi));
  };
  switch (mBufferByte) {
    case kUInt8: *p = static_cast<uint8_t>(integer(0, 255)); break;
    case kInt16: {
      const auto v = static_cast<int16_t>(integer(-32768, 32767));
      std::memcpy(p, &v, 2);
      break;
    }
    case kInt32: {
      const auto v = static_cast<int32_t>(integer(-2147483648.0, 2147483647.0));
      std::memcpy(p, &v, 4);
      break;
    }
    case kFloat32: {
      // Finite values beyond the float range become the largest float.
      const double c =
          std::isfinite(raw) ? std::clamp(raw, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)) : raw;
      const auto v = static_cast<float>(c);
      std::memcpy(p, &v, 4);
      break;
    }
    case kFloat64: std::memcpy(p, &raw, 8); break;
    default: break;
  }
}

TFITSColor TFITSImage::GetPixelFITS(int32_t x, int32_t y) const {
  TFITSColor c;
  if (x < 0 || y < 0 || x >= mXSize || y >= mYSize || mBufferByte == 0 || mPixelBuffer1.empty()) return c;
  const int64_t i = static_cast<int64_t>(y) * mXSize + x;
  c.mRed = Physical(GetRaw(mPixelBuffer1, i));
  if (mIsRGBImage && !mPixelBuffer2.empty() && !mPixelBuffer3.empty()) {
    c.mGreen = Physical(GetRaw(mPixelBuffer2, i));
    c.mBlue = Physical(GetRaw(mPixelBuffer3, i));
  } else {
    c.mGreen = c.mRed;
    c.mBlue = c.mRed;
  }
  return c;
}

bool TFITSImage::SetStoredPixel(int32_t x, int32_t y, double r, double g, double b) {
  if (mBufferByte == 0) return true;
  if (x < 0 || y < 0 || x >= mXSize || y >= mYSize || mPixelBuffer1.empty()) return false;
  const int64_t i = static_cast<int64_t>(y) * mXSize + x;
  SetRaw(mPixelBuffer1, i, r);
  if (mIsRGBImage && !mPixelBuffer2.empty() && !mPixelBuffer3.empty()) {
    SetRaw(mPixelBuffer2, i, g);
    SetRaw(mPixelBuffer3, i, b);
  }
  return true;
}

bool TFITSImage::SetPixelFITS(int32_t x, int32_t y, const TFITSColor& color) {
  const double s = mScaleFactor != 0.0 ? mScaleFactor : 1.0;
  return SetStoredPixel(x, y, (color.mRed - mOffset) / s, (color.mGreen - mOffset) / s, (color.mBlue - mOffset) / s);
}

bool TFITSImage::SetRowFITS(int32_t y, const TFITSColor* colors) {
  const bool rgb = mIsRGBImage && !mPixelBuffer2.empty() && !mPixelBuffer3.empty();
  if (mBufferByte != kFloat32 || !rgb || y < 0 || y >= mYSize || mPixelBuffer1.empty()) {
    bool ok = true;
    for (int32_t x = 0; x < mXSize; ++x) ok = SetPixelFITS(x, y, colors[x]) && ok;
    return ok;
  }
  const double s = mScaleFactor != 0.0 ? mScaleFactor : 1.0;
  const size_t at = static_cast<size_t>(y) * static_cast<size_t>(mXSize) * 4;
  uint8_t* planes[3] = {mPixelBuffer1.data() + at, mPixelBuffer2.data() + at, mPixelBuffer3.data() + at};
  for (int32_t x = 0; x < mXSize; ++x) {
    const double raw[3] = {(colors[x].mRed - mOffset) / s, (colors[x].mGreen - mOffset) / s,
                           (colors[x].mBlue - mOffset) / s};
    for (int p = 0; p < 3; ++p) {
      // As SetRaw: finite values beyond the float range become the largest float.
      const double c = std::isfinite(raw[p])
                           ? std::clamp(raw[p], -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX))
                           : raw[p];
      const auto v = static_cast<float>(c);
      std::memcpy(planes[p] + static_cast<size_t>(x) * 4, &v, 4);
    }
  }
  return true;
}

bool TFITSImage::SetPixel16(int32_t x, int32_t y, const TFITSColor16& color16) {
  auto stored = [this](uint16_t v) -> double {
    switch (mBufferByte) {
      case kUInt8: return v / 256;
      case kInt16: return static_cast<double>(v) - 32768.0;
      case kInt32: return static_cast<double>(v) * 65536.0 - 2147483648.0;
      default: return v;
    }
  };
  return SetStoredPixel(x, y, stored(color16.mRed), stored(color16.mGreen), stored(color16.mBlue));
}

TFITSColor16 TFITSImage::GetPixel16(int32_t x, int32_t y) const {
  const TFITSColor c = GetPixelFITS(x, y);
  const bool stretch = mBufferMax > mBufferMin;
  const double factor = stretch ? 65535.0 / (mBufferMax - mBufferMin) : 1.0;
  const double base = stretch ? mBufferMin : 0.0;
  auto word = [&](double v) -> uint16_t {
    if (std::isnan(v)) return 0;
    if (std::isinf(v)) return v > 0 ? 65535 : 0;
    const double s = factor * (v - base);
    if (!(s > 0.0)) return 0;
    if (s >= 65535.0) return 65535;
    return static_cast<uint16_t>(std::nearbyint(s));
  };
  return TFITSColor16{word(c.mRed), word(c.mGreen), word(c.mBlue)};
}

bool TFITSImage::GetMinMaxValue(double& minValue, double& maxValue) const {
  bool any = false;
  minValue = 0.0;
  maxValue = 0.0;
  const int64_t n = static_cast<int64_t>(mXSize) * mYSize;
  for (int p = 0; p < PlaneCount(); ++p) {
    const TPlane& plane = *Plane(p);
    if (plane.empty()) continue;
    for (int64_t i = 0; i < n; ++i) {
      const double v = Physical(GetRaw(plane, i));
      if (!std::isfinite(v)) continue;
      if (!any) {
        minValue = maxValue = v;
        any = true;
      } else {
        minValue = std::min(minValue, v);
        maxValue = std::max(maxValue, v);
      }
    }
  }
  return any;
}

void TFITSImage::UpdateValueRange() {
  double lo, hi;
  if (!GetMinMaxValue(lo, hi)) {
    mBufferMin = 0.0;
    mBufferMax = 65535.0;
    return;
  }
  if (lo < hi) {
    mBufferMin = lo;
    mBufferMax = hi;
    return;
  }
  // A constant picture has no range to stretch: it keeps its value on the
  // 16-bit scale of its sample type (GetPixel16 takes an empty range as the
  // identity).
  const bool unitScale = mOffset == 0.0 && mScaleFactor == 1.0;
  if (mBufferByte == kUInt8 && unitScale) {
    mBufferMin = 0.0;
    mBufferMax = 65535.0 / 256.0;
  } else if (mBufferByte == kInt32 && mOffset == 2147483648.0 && mScaleFactor == 1.0) {
    mBufferMin = 0.0;
    mBufferMax = 65535.0 * 65536.0;
  } else {
    mBufferMin = mBufferMax = lo;
  }
}

void TFITSImage::SetValueRangeOfDataType() {
  double lo, hi;
  switch (mBufferByte) {
    case kUInt8:
      lo = 0;
      hi = 255;
      break;
    case kInt16:
      lo = -32768;
      hi = 32767;
      break;
    case kInt32:
      lo = -2147483648.0;
      hi = 2147483647.0;
      break;
    default: return;  // float images keep the sample range
  }
  const double a = Physical(lo), b = Physical(hi);
  mBufferMin = std::min(a, b);
  mBufferMax = std::max(a, b);
}

void TFITSImage::MirrorColumns() {
  const int sb = SampleBytes();
  for (int p = 0; p < PlaneCount(); ++p) {
    TPlane& plane = *Plane(p);
    if (plane.empty()) continue;
    for (int64_t y = 0; y < mYSize; ++y) {
      uint8_t* row = plane.data() + y * mXSize * sb;
      for (int64_t i = 0; i < mXSize / 2; ++i) {
        std::swap_ranges(row + i * sb, row + (i + 1) * sb, row + (mXSize - 1 - i) * sb);
      }
    }
  }
}

void TFITSImage::MirrorRows() {
  const int64_t rowBytes = static_cast<int64_t>(mXSize) * SampleBytes();
  for (int p = 0; p < PlaneCount(); ++p) {
    TPlane& plane = *Plane(p);
    if (plane.empty()) continue;
    for (int64_t y = 0; y < mYSize / 2; ++y) {
      uint8_t* a = plane.data() + y * rowBytes;
      uint8_t* b = plane.data() + (mYSize - 1 - y) * rowBytes;
      std::swap_ranges(a, a + rowBytes, b);
    }
  }
}

bool TFITSImage::ParseDateObs(const QByteArray& text) {
  if (text.size() < 10 || text[4] != '-') return false;
  bool okY, okM, okD;
  const int year = text.mid(0, 4).toInt(&okY);
  const int month = text.mid(5, 2).toInt(&okM);
  const int day = text.mid(8, 2).toInt(&okD);
  if (!okY || !okM || !okD) return false;
  mObsYear = year;
  mObsMonth = month;
  mObsDay = day;
  return true;
}

bool TFITSImage::ParseTimeObs(const QByteArray& text) {
  if (text.size() < 7 || text[2] != ':' || text[5] != ':') return false;
  bool okH, okM, okS;
  const int hour = text.mid(0, 2).toInt(&okH);
  const int minute = text.mid(3, 2).toInt(&okM);
  QByteArray sec = text.mid(6);
  sec.replace(' ', QByteArray());
  const double second = sec.toDouble(&okS);
  if (!okH || !okM || !okS || !std::isfinite(second)) return false;
  mObsHour = hour;
  mObsMinute = minute;
  mObsSecond = second;
  return true;
}

// What the header tells beyond the image's own fields: the axis lengths,
// the mirror flags and the tags (between the tag start and end cards).
struct TFITSImage::THeaderScan {
  int64_t naxis[4] = {2, 0, 0, 0};
  bool mirrorX = false, mirrorY = false;
  bool inTagBlock = false;
  TClassImageTagList foundTags;
};

void TFITSImage::ResetForReading(const QString& fileName) {
  mObserver.clear();
  mJulianDateOfObservation = -1.0;
  mHaveDate = mHaveTime = false;
  mFileName = fileName;
  mIsRGBImage = false;
  mnAxis = 2;
  mXSize = mYSize = mZSize = 0;
  mBufferByte = 0;
  mOffset = 0.0;
  mScaleFactor = 1.0;
  mBufferMin = mBufferMax = 0.0;
  mNumberOfHeaderLines = 0;
  mImageBlock = 0;
  mHeader.clear();
  FreePixelBuffers();
}

// Reads the header blocks up to END and sets where the image starts. False
// when the header is not one, is cut short or names an unusable sample type.
bool TFITSImage::ReadHeader(QFile& file, int64_t fileSize, THeaderScan& scan) {
  bool endFound = false;
  int64_t blocks = 0;
  std::array<char, kBlockSize> block;
  while (!endFound) {
    if (blocks >= kMaxHeaderBlocks || (blocks + 1) * kBlock > fileSize) return false;
    if (!ReadExactly(file, blocks * kBlock, block.data(), kBlock)) return false;
    for (int c = 0; c < kCardsPerBlock && !endFound; ++c) {
      TCard card;
      std::memcpy(card.data(), block.data() + c * kCardLength, kCardLength);
      mHeader.push_back(card);
      mNumberOfHeaderLines = static_cast<int32_t>(mHeader.size());
      const QByteArray key = Keyword(card);
      if (mHeader.size() == 1 && key != "SIMPLE  ") return false;
      if (key == kKeyEnd) {
        // END closes the header even inside an unclosed tag block.
        endFound = true;
        break;
      }
      if (scan.inTagBlock) {
        if (key == kKeyTagEnd) {
          scan.inTagBlock = false;
        } else {
          const QString tagKey = QString::fromLatin1(key).trimmed();
          if (!tagKey.isEmpty()) scan.foundTags.AddKeyValuePair(tagKey, platform::AnsiToUnicode(StringValue(card)));
        }
        continue;
      }
      if (!TakeHeaderCard(card, key, scan)) return false;
    }
    ++blocks;
  }
  mImageBlock = blocks * kBlock;
  return true;
}

// One card outside the tag block; false for an axis length or sample type
// that cannot be read.
bool TFITSImage::TakeHeaderCard(const TCard& card, const QByteArray& key, THeaderScan& scan) {
  const QByteArray number = NumericText(card);
  bool okInt = false, okReal = false;
  const qlonglong intValue = number.toLongLong(&okInt);
  const double realValue = number.toDouble(&okReal);
  const bool logical = card[29] == 'T';
  if (key == kKeyTagStart) {
    scan.inTagBlock = true;
  } else if (key == "MIRORX  ") {
    scan.mirrorX = logical;
  } else if (key == "MIRORY  ") {
    scan.mirrorY = logical;
  } else if (key == "NAXIS   " || key == "NAXIS1  " || key == "NAXIS2  " || key == "NAXIS3  ") {
    const int axis = key[5] == ' ' ? 0 : key[5] - '0';
    if (okInt) {
      if (intValue < 0 || intValue > std::numeric_limits<int32_t>::max()) return false;
      scan.naxis[axis] = intValue;
    }
  } else if (key == "BITPIX  ") {
    if (!okInt) return false;
    switch (intValue) {
      case 8:
      case 16:
      case 32:
      case -32:
      case -64: mBufferByte = static_cast<int32_t>(intValue / 8); break;
      default: return false;
    }
  } else if (key == "BZERO   ") {
    if (okReal && std::isfinite(realValue)) mOffset = realValue;
  } else if (key == "BSCALE  ") {
    if (okReal && std::isfinite(realValue)) mScaleFactor = realValue;
  } else if (key == "DATE-OBS") {
    if (ParseDateObs(StringValue(card))) mHaveDate = true;
  } else if (key == "UT-START" || key == "TIME-OBS" || key == "UT      ") {
    if (ParseTimeObs(StringValue(card))) mHaveTime = true;
  } else if (key == "OBSERVER") {
    mObserver = platform::AnsiToUnicode(StringValue(card)).trimmed();
  }
  return true;
}

// Reads the planes of a width x height image; an image without pixels keeps
// its sizes only. False when the data are not all in the file.
bool TFITSImage::ReadPlanes(QFile& file, int64_t fileSize, int64_t width, int64_t height) {
  const int32_t code = mBufferByte;
  if (width > 0 && height > 0) {
    // The data must be in the file before anything is allocated.
    int64_t planeBytes = 0, dataBytes = 0, end = 0;
    if (!MulChecked(width, height, planeBytes) || !MulChecked(planeBytes, SampleBytes(), planeBytes) ||
        !MulChecked(planeBytes, PlaneCount(), dataBytes) || __builtin_add_overflow(mImageBlock, dataBytes, &end) ||
        end > fileSize) {
      return false;
    }
    if (!AllocatePixelBuffers(static_cast<int32_t>(width), static_cast<int32_t>(height), code)) return false;
    for (int p = 0; p < PlaneCount(); ++p) {
      TPlane& plane = *Plane(p);
      if (!ReadExactly(file, mImageBlock + p * planeBytes, reinterpret_cast<char*>(plane.data()), planeBytes)) {
        return false;
      }
    }
  } else {
    mXSize = static_cast<int32_t>(std::max<int64_t>(width, 0));
    mYSize = static_cast<int32_t>(std::max<int64_t>(height, 0));
  }
  return true;
}

// Big-endian samples into native order.
void TFITSImage::SwapToNativeOrder() {
  const int sb = SampleBytes();
  for (int p = 0; p < PlaneCount(); ++p) {
    TPlane& plane = *Plane(p);
    if (sb == 1) break;
    for (size_t i = 0; i + sb <= plane.size(); i += sb) std::reverse(plane.begin() + i, plane.begin() + i + sb);
  }
}

bool TFITSImage::ReadFITSFile(const QString& fileName, TClassImageTagList* tags) {
  ResetForReading(fileName);
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const int64_t fileSize = file.size();
  THeaderScan scan;
  if (!ReadHeader(file, fileSize, scan)) return false;
  if (mBufferByte == 0) return false;

  const int64_t* naxis = scan.naxis;
  mnAxis = static_cast<int32_t>(naxis[0]);
  if (mHaveDate && mHaveTime) {
    mJulianDateOfObservation =
        DateTimeToJD(mObsYear, mObsMonth, mObsDay, mObsHour, mObsMinute + mObsSecond / 60.0, false);
  }
  mIsRGBImage = naxis[0] == 3 && naxis[3] == 3;
  mZSize = static_cast<int32_t>(naxis[3]);
  const int64_t width = naxis[0] >= 1 ? naxis[1] : 0;
  const int64_t height = naxis[0] >= 2 ? naxis[2] : 0;
  if (!ReadPlanes(file, fileSize, width, height)) return false;
  file.close();

  SwapToNativeOrder();
  UpdateValueRange();
  if (scan.foundTags.isPolarisationImage() || scan.foundTags.isPolarisationAngleImage()) SetValueRangeOfDataType();
  if (tags != nullptr) tags->CopyData(&scan.foundTags);
  if (scan.mirrorX) MirrorColumns();
  if (scan.mirrorY) MirrorRows();
  return true;
}

bool TFITSImage::GetFITSHeader(const QString& fileName, QString& header_out) {
  header_out.clear();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const int64_t fileSize = file.size();
  QByteArray text;
  std::array<char, kBlockSize> block;
  for (int64_t b = 0; b < kMaxHeaderBlocks && (b + 1) * kBlock <= fileSize; ++b) {
    if (!ReadExactly(file, b * kBlock, block.data(), kBlock)) return false;
    for (int c = 0; c < kCardsPerBlock; ++c) {
      const char* card = block.data() + c * kCardLength;
      if (b == 0 && c == 0 && std::memcmp(card, "SIMPLE  ", 8) != 0) return false;
      text.append(card, kCardLength);
      text.append('\n');
      if (std::memcmp(card, "END     ", 8) == 0) {
        header_out = platform::AnsiToUnicode(text);
        return true;
      }
    }
  }
  return false;
}

int TFITSImage::FindCard(const QByteArray& paddedKey) const {
  for (size_t i = 0; i < mHeader.size(); ++i) {
    const QByteArray key = Keyword(mHeader[i]);
    if (key == paddedKey) return static_cast<int>(i);
    if (key == kKeyEnd) return -1;
  }
  return -1;
}

int TFITSImage::FindEnd() const {
  for (size_t i = 0; i < mHeader.size(); ++i) {
    if (Keyword(mHeader[i]) == kKeyEnd) return static_cast<int>(i);
  }
  return -1;
}

bool TFITSImage::SetFitskey(const QByteArray& key, const QByteArray& value) {
  if (key.isEmpty() || key.size() > 8 || value.size() > kMaxValueLength) return false;
  const QByteArray padded = PaddedKey(key);
  if (padded == kKeyEnd) return false;
  TCard card = BlankCard();
  std::memcpy(card.data(), padded.constData(), 8);
  card[8] = '=';
  if (!value.isEmpty()) {
    const int start = value.startsWith('\'') || value.size() > 20 ? 10 : 30 - static_cast<int>(value.size());
    std::memcpy(card.data() + start, value.constData(), static_cast<size_t>(value.size()));
  }
  const int found = FindCard(padded);
  if (found >= 0) {
    if (value.isEmpty()) {
      mHeader.erase(mHeader.begin() + found);
      return false;
    }
    mHeader[static_cast<size_t>(found)] = card;
    return true;
  }
  if (value.isEmpty()) return false;
  const int end = FindEnd();
  if (end >= 0) {
    mHeader.insert(mHeader.begin() + end, card);
  } else {
    mHeader.push_back(card);
    mHeader.push_back(EndCard());
  }
  return true;
}

bool TFITSImage::WriteFITSFile(const QString& fileName, const TKeyValueList* tags, bool isMonochrome, double refJD) {
  EnsureImageLibrary();
  if (mBufferByte == 0 || mPixelBuffer1.empty()) return false;
  if (!isMonochrome && (mPixelBuffer2.empty() || mPixelBuffer3.empty())) return false;

  // Tags are checked before anything changes: a refused tag writes nothing.
  std::vector<std::pair<QByteArray, QByteArray>> tagCards;
  if (tags != nullptr) {
    for (int i = 0; i < tags->Count(); ++i) {
      const TKeyValuePair* pair = tags->Items(i);
      if (pair == nullptr) continue;
      QByteArray quoted;
      if (!IsValidTagKey(pair->mKey) || !QuoteTagValue(pair->mValue, quoted)) {
        qCWarning(lcImageFiles) << "FITS tag cannot be written:" << pair->mKey;
        return false;
      }
      tagCards.emplace_back(pair->mKey.toLatin1(), quoted);
    }
  }

  if (isMonochrome) {
    SetFitskey("NAXIS", "2");
    SetFitskey("NAXIS3", QByteArray());
    SetFitskey("CTYPE3", QByteArray());
  }
  if (refJD > 0) {
    int day, month, year, hour, minute, second;
    JDToDateTimeHMS(refJD, false, day, month, year, hour, minute, second);
    SetFitskey("DATE-OBS", QString::asprintf("'%.4d-%.2d-%.2d'         / UT date of start of observation (yyyy-mm-dd)",
                                             year, month, day)
                               .toLatin1());
    SetFitskey("TIME-OBS", QString::asprintf("'%.2d:%.2d:%.2d'           / UT time of start of observation (hh:mm:ss)",
                                             hour, minute, second)
                               .toLatin1());
  }
  if (!tagCards.empty()) {
    SetFitskey("TK_START", "'TALISKOR START IMAGE TAGS'");
    for (const auto& [key, value] : tagCards) SetFitskey(key, value);
    SetFitskey("TK_END", "'TALISKOR END IMAGE TAGS'");
  }
  const int end = FindEnd();
  if (end < 0) return false;

  const int64_t cards = end + 1;
  const int64_t headerBlocks = (cards + kCardsPerBlock - 1) / kCardsPerBlock;
  QByteArray header(static_cast<qsizetype>(headerBlocks * kBlock), ' ');
  for (int64_t i = 0; i < cards; ++i) std::memcpy(header.data() + i * kCardLength, mHeader[i].data(), kCardLength);

  const int sb = SampleBytes();
  const int planes = isMonochrome ? 1 : 3;
  return WriteThroughTemporaryFile(fileName, [&](const QString& tempName) {
    QFile out(tempName);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (out.write(header) != header.size()) return false;
    // Samples go out big-endian through a buffer: the planes stay native.
    constexpr size_t kChunk = size_t{1} << 20;
    std::vector<uint8_t> buffer;
    int64_t dataBytes = 0;
    for (int p = 0; p < planes; ++p) {
      const TPlane& plane = *Plane(p);
      for (size_t pos = 0; pos < plane.size(); pos += kChunk) {
        const size_t n = std::min(kChunk, plane.size() - pos);
        buffer.assign(plane.begin() + static_cast<ptrdiff_t>(pos), plane.begin() + static_cast<ptrdiff_t>(pos + n));
        if (sb > 1) {
          for (size_t i = 0; i + sb <= n; i += sb) std::reverse(buffer.begin() + i, buffer.begin() + i + sb);
        }
        if (out.write(reinterpret_cast<const char*>(buffer.data()), static_cast<qint64>(n)) != static_cast<qint64>(n)) {
          return false;
        }
      }
      dataBytes += static_cast<int64_t>(plane.size());
    }
    const int64_t fill = (kBlock - dataBytes % kBlock) % kBlock;
    if (fill > 0) {
      const QByteArray zeros(static_cast<qsizetype>(fill), '\0');
      if (out.write(zeros) != zeros.size()) return false;
    }
    if (!out.flush()) return false;
    out.close();
    return out.error() == QFileDevice::NoError;
  });
}
