/*
 * Reads and writes little-endian binary data in a byte array, independent of the byte order of the
 * machine. The reader checks the remaining length before it moves, and once it is marked as failed
 * its later reads fail as well, so a caller may read a whole list of fields and check once at the
 * end. Reader and writer each keep a stack of open records, against whose start Align pads; both
 * sides must therefore make the same BeginRecord, Align and EndRecord calls in the same order.
 * Strings come as fixed-size fields or as tagged blocks that carry their byte count.
 */
#include "base/binary_io.h"

#include "platform/codepage.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr qsizetype kMaxTaggedCount = 0x40000000;
constexpr char kWideTag[] = "*WS*";
constexpr char kNarrowTag[] = "*NS*";

// Alignment is limited to 1 to 4 bytes, so a request for 8 pads to a multiple of 4 and a request
// for 0 adds no padding.
int CappedAlign(int size) { return std::clamp(size, 1, 4); }

template <class T>
T FromLE(const char* p) {
  T v;
  // Copying the bytes avoids reading through a pointer that may not be aligned for T.
  std::memcpy(&v, p, sizeof(T));
  return qFromLittleEndian(v);
}

QString TextUpToZero(const QString& text) {
  const qsizetype zero = text.indexOf(QChar(0));
  return zero >= 0 ? text.left(zero) : text;
}
}  // namespace

// ---------------------------------------------------------------- reader

bool TBinaryReader::Seek(qsizetype offset) {
  // An offset equal to the size is allowed: it is the end of the data, where nothing remains to be
  // read.
  if (offset < 0 || offset > mData.size()) return Fail();
  mOffset = offset;
  return true;
}

bool TBinaryReader::Skip(qsizetype count) {
  if (mFailed || count < 0 || count > Remaining()) return Fail();
  mOffset += count;
  return true;
}

bool TBinaryReader::ReadRaw(void* target, qsizetype count) {
  if (mFailed || count < 0 || count > Remaining()) return Fail();
  if (count > 0) std::memcpy(target, mData.constData() + mOffset, size_t(count));
  mOffset += count;
  return true;
}

bool TBinaryReader::ReadBytes(QByteArray& target, qsizetype count) {
  // The target is assigned only after the checks, so it keeps its old content when too few bytes
  // remain.
  if (mFailed || count < 0 || count > Remaining()) return Fail();
  target = mData.mid(mOffset, count);
  mOffset += count;
  return true;
}

#define TALISKOR_READ_LE(T)                                           \
  bool TBinaryReader::Read(T& v) {                                    \
    if (mFailed || Remaining() < qsizetype(sizeof(T))) return Fail(); \
    v = FromLE<T>(mData.constData() + mOffset);                       \
    mOffset += qsizetype(sizeof(T));                                  \
    return true;                                                      \
  }
TALISKOR_READ_LE(uint8_t)
TALISKOR_READ_LE(int8_t)
TALISKOR_READ_LE(uint16_t)
TALISKOR_READ_LE(int16_t)
TALISKOR_READ_LE(uint32_t)
TALISKOR_READ_LE(int32_t)
TALISKOR_READ_LE(uint64_t)
TALISKOR_READ_LE(int64_t)
#undef TALISKOR_READ_LE

bool TBinaryReader::Read(bool& v) {
  uint8_t b = 0;
  if (!Read(b)) return false;
  // Any byte other than zero counts as true, while the writer stores only 0 or 1.
  v = b != 0;
  return true;
}

bool TBinaryReader::Read(float& v) {
  uint32_t bits = 0;
  if (!Read(bits)) return false;
  std::memcpy(&v, &bits, sizeof v);
  return true;
}

bool TBinaryReader::Read(double& v) {
  uint64_t bits = 0;
  if (!Read(bits)) return false;
  std::memcpy(&v, &bits, sizeof v);
  return true;
}

double Real48ToDouble(const uint8_t b[6]) {
  // A zero exponent byte means 0.0, whatever the other five bytes hold.
  if (b[0] == 0) return 0.0;
  // The top bit of the last byte is the sign; the other 39 bits are the fraction after an implied
  // leading 1. For 82 00 00 00 00 A0 the fraction is 0.25 and the exponent 130 - 129 = 1, which
  // gives -(1.25 * 2) = -2.5.
  uint64_t mantissa = uint64_t(b[5] & 0x7F);
  for (int i = 4; i >= 1; --i) mantissa = (mantissa << 8) | b[i];
  const double value = std::ldexp(1.0 + std::ldexp(double(mantissa), -39), int(b[0]) - 129);
  return (b[5] & 0x80) ? -value : value;
}

bool DoubleToReal48(double value, uint8_t b[6]) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  // 1.0 has the biased exponent 1023 in a double and gets 1023 - 894 = 129 here.
  int exponent = int((bits >> 52) & 0x7FF) - 894;  // from bias 1023 to bias 129
  uint64_t fraction = (bits & ((uint64_t(1) << 52) - 1)) >> 13;
  // Of the 52 fraction bits 39 are kept, and a dropped part of half a unit or more rounds up. If
  // that carries out of the 39 bits, the fraction becomes 0 and the exponent grows by one, which
  // is why the range is tested only afterwards.
  if ((bits & 0x1FFF) >= 0x1000 && ++fraction == (uint64_t(1) << 39)) {
    fraction = 0;
    ++exponent;
  }
  if (exponent > 255) return false;  // also infinities and NaN (biased exponent 0x7FF)
  // Values too small for the format get exponent byte 0 and so read back as 0.0; they are not
  // reported as a failure.
  b[0] = exponent < 0 ? 0 : uint8_t(exponent);
  for (int i = 1; i <= 5; ++i) b[i] = uint8_t(fraction >> (8 * (i - 1)));
  if (negative) b[5] |= 0x80;
  return true;
}

bool TBinaryReader::ReadReal48(double& v) {
  uint8_t bytes[6];
  if (!ReadRaw(bytes, 6)) return false;
  v = Real48ToDouble(bytes);
  return true;
}

bool TBinaryReader::ReadPlanet(TPlanet& planet, bool allowNone) {
  return ReadEnum(planet, allowNone ? int(_Unknown) : int(_Pluto));
}

void TBinaryReader::BeginRecord() { mRecords.push_back({mOffset, 1}); }

bool TBinaryReader::Align(int size) {
  // Padding counts from the start of the innermost open record, or from the start of the data when
  // none is open. Five bytes into a record, Align(4) skips (4 - 1) % 4 = 3 bytes. The record also
  // remembers its largest alignment for EndRecord.
  const int a = CappedAlign(size);
  const qsizetype start = mRecords.empty() ? 0 : mRecords.back().start;
  if (!mRecords.empty()) mRecords.back().align = std::max(mRecords.back().align, a);
  const qsizetype rel = mOffset - start;
  const qsizetype pad = (a - rel % a) % a;
  return pad == 0 ? !mFailed : Skip(pad);
}

bool TBinaryReader::EndRecord() {
  if (mRecords.empty()) return !mFailed;
  const int a = mRecords.back().align;
  // The end is padded to the record's largest alignment, so that records in a row all start
  // aligned. This has to happen before the pop, while the record's start is still known.
  const bool ok = Align(a);
  mRecords.pop_back();
  return ok;
}

bool TBinaryReader::ReadShortStringRaw(uint8_t& length, QByteArray& chars, int capacity) {
  uint8_t len = 0;
  QByteArray bytes;
  // The field always takes 1 + capacity bytes, however short the text is, so the whole of it is
  // read to leave the offset at the next field.
  if (!Read(len) || !ReadBytes(bytes, capacity)) return false;
  length = len;
  chars = bytes;
  return true;
}

bool TBinaryReader::ReadShortString(QByteArray& chars, int capacity) {
  uint8_t len = 0;
  QByteArray bytes;
  if (!ReadShortStringRaw(len, bytes, capacity)) return false;
  // A stored length greater than the capacity is cut to it.
  chars = bytes.left(std::min<int>(len, capacity));
  return true;
}

bool TBinaryReader::ReadShortString(QString& text, int capacity) {
  QByteArray chars;
  if (!ReadShortString(chars, capacity)) return false;
  text = platform::AnsiToUnicode(chars);
  return true;
}

bool TBinaryReader::ReadWideArray(QString& text, int units) {
  QByteArray bytes;
  if (!Align(2) || !ReadBytes(bytes, qsizetype(units) * 2)) return false;
  QString s(units, Qt::Uninitialized);
  for (int i = 0; i < units; ++i) s[i] = QChar(FromLE<uint16_t>(bytes.constData() + 2 * i));
  text = TextUpToZero(s);
  return true;
}

bool TBinaryReader::ReadAnsiArray(QString& text, int count) {
  QByteArray bytes;
  if (!ReadBytes(bytes, count)) return false;
  const qsizetype zero = bytes.indexOf('\0');
  text = platform::AnsiToUnicode(zero >= 0 ? bytes.left(zero) : bytes);
  return true;
}

bool TBinaryReader::ReadTagged(const char* tag, QByteArray& bytes) {
  char stored[4];
  int32_t count = 0;
  if (!ReadRaw(stored, 4)) return false;
  if (std::memcmp(stored, tag, 4) != 0) return Fail();
  if (!Read(count)) return false;
  // The count comes from the data, so negative and oversized values are refused before anything is
  // read.
  if (count < 0 || count > kMaxTaggedCount || count > Remaining()) return Fail();
  return ReadBytes(bytes, count);
}

bool TBinaryReader::ReadTaggedWide(QString& text) {
  QByteArray bytes;
  if (!ReadTagged(kWideTag, bytes)) return false;
  const qsizetype units = bytes.size() / 2;  // an odd last byte is dropped
  QString s(units, Qt::Uninitialized);
  for (qsizetype i = 0; i < units; ++i) s[i] = QChar(FromLE<uint16_t>(bytes.constData() + 2 * i));
  text = TextUpToZero(s);
  return true;
}

bool TBinaryReader::ReadTaggedNarrow(QByteArray& chars) {
  QByteArray bytes;
  if (!ReadTagged(kNarrowTag, bytes)) return false;
  const qsizetype zero = bytes.indexOf('\0');
  if (zero >= 0) bytes.truncate(zero);
  chars = bytes;
  return true;
}

// ---------------------------------------------------------------- writer

void TBinaryWriter::WriteRaw(const void* source, qsizetype count) {
  if (count > 0) mData.append(static_cast<const char*>(source), count);
}

void TBinaryWriter::WriteZeros(qsizetype count) {
  if (count > 0) mData.append(count, '\0');
}

#define TALISKOR_WRITE_LE(T)             \
  void TBinaryWriter::Write(T v) {       \
    const T le = qToLittleEndian(v);     \
    WriteRaw(&le, qsizetype(sizeof(T))); \
  }
TALISKOR_WRITE_LE(uint8_t)
TALISKOR_WRITE_LE(int8_t)
TALISKOR_WRITE_LE(uint16_t)
TALISKOR_WRITE_LE(int16_t)
TALISKOR_WRITE_LE(uint32_t)
TALISKOR_WRITE_LE(int32_t)
TALISKOR_WRITE_LE(uint64_t)
TALISKOR_WRITE_LE(int64_t)
#undef TALISKOR_WRITE_LE

void TBinaryWriter::Write(bool v) { Write(uint8_t(v ? 1 : 0)); }

void TBinaryWriter::Write(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  Write(bits);
}

bool TBinaryWriter::WriteReal48(double v) {
  uint8_t bytes[6];
  // A value outside the range writes nothing at all, so the caller must check the result or the
  // following fields move up by six bytes.
  if (!DoubleToReal48(v, bytes)) return false;
  WriteRaw(bytes, 6);
  return true;
}

void TBinaryWriter::Write(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  Write(bits);
}

void TBinaryWriter::BeginRecord() { mRecords.push_back({Offset(), 1}); }

void TBinaryWriter::Align(int size) {
  const int a = CappedAlign(size);
  const qsizetype start = mRecords.empty() ? 0 : mRecords.back().start;
  if (!mRecords.empty()) mRecords.back().align = std::max(mRecords.back().align, a);
  const qsizetype rel = Offset() - start;
  WriteZeros((a - rel % a) % a);
}

void TBinaryWriter::EndRecord() {
  if (mRecords.empty()) return;
  // Align only adds zeros up to the record's own alignment; popping afterwards makes the enclosing
  // record current again.
  Align(mRecords.back().align);
  mRecords.pop_back();
}

void TBinaryWriter::WriteShortString(const QByteArray& chars, int capacity) {
  // Longer text is cut to the capacity and shorter text filled with zeros, so the field keeps its
  // size of 1 + capacity bytes.
  const int len = int(std::min<qsizetype>(chars.size(), capacity));
  Write(uint8_t(len));
  WriteRaw(chars.constData(), len);
  WriteZeros(capacity - len);
}

void TBinaryWriter::WriteShortString(const QString& text, int capacity) {
  WriteShortString(platform::UnicodeToAnsi(text), capacity);
}

void TBinaryWriter::WriteWideArray(const QString& text, int units) {
  Align(2);
  // Text that fills all units is stored without a closing zero; ReadWideArray then takes the full
  // width.
  const int n = int(std::min<qsizetype>(text.size(), units));
  for (int i = 0; i < n; ++i) Write(uint16_t(text.at(i).unicode()));
  WriteZeros(qsizetype(units - n) * 2);
}

void TBinaryWriter::WriteAnsiArray(const QString& text, int count) {
  const QByteArray chars = platform::UnicodeToAnsi(text);
  const int n = int(std::min<qsizetype>(chars.size(), count));
  WriteRaw(chars.constData(), n);
  WriteZeros(count - n);
}

void TBinaryWriter::WriteTaggedWide(const QString& text) {
  WriteRaw(kWideTag, 4);
  // The count is in bytes, not characters: "AB" stores 4. No closing zero is written.
  Write(int32_t(text.size() * 2));
  for (const QChar c : text) Write(uint16_t(c.unicode()));
}

void TBinaryWriter::WriteTaggedNarrow(const QByteArray& chars) {
  // Narrow blocks are cut to 255 bytes, and the count written is that of the shortened text.
  const qsizetype n = std::min<qsizetype>(chars.size(), 255);
  WriteRaw(kNarrowTag, 4);
  Write(int32_t(n));
  WriteRaw(chars.constData(), n);
}
