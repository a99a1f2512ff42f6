#pragma once
// Little-endian reading and writing of the program's binary layouts (settings
// records, record files, file headers).
//
// Records are laid out the way the files were always written: fields in
// declaration order, each aligned to its own size but never to more than 4
// bytes, counted from the start of the record, and the record padded at its end
// to its largest field alignment. BeginRecord/EndRecord bracket one record;
// the ...Field calls align before they read or write. Padding is written as zero
// and skipped on reading.
//
// The reader never reads past its data: a read that does not fit fails, and the
// failure is sticky (every later read fails too), so a caller may read a whole
// record and test Ok() once. Failed reads leave their target unchanged.

#include "base/planet.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <type_traits>
#include <vector>

// The 6-byte real of old DOS files: byte 0 the exponent biased by 129 (0 is
// zero), then 39 mantissa bits with an implicit leading 1, least significant
// byte first, the top bit of byte 5 the sign.
double Real48ToDouble(const uint8_t bytes[6]);
// The writer's half: rounds the 52-bit fraction to 39 bits, half away from
// zero; magnitudes below 2^-129 become zero (exponent byte 0). False, with the
// bytes untouched, for magnitudes of 2^127 and more, infinities and NaN,
// which the format cannot hold.
bool DoubleToReal48(double value, uint8_t bytes[6]);

class TBinaryReader {
 public:
  TBinaryReader() = default;
  explicit TBinaryReader(QByteArray data) : mData(std::move(data)) {}

  const QByteArray& Data() const { return mData; }
  qsizetype Offset() const { return mOffset; }
  qsizetype Size() const { return mData.size(); }
  qsizetype Remaining() const { return mData.size() - mOffset; }
  bool AtEnd() const { return mOffset >= mData.size(); }

  bool Ok() const { return !mFailed; }
  void SetFailed() { mFailed = true; }
  // Moves to an absolute offset (0..Size()); clears no failure.
  bool Seek(qsizetype offset);
  bool Skip(qsizetype count);

  bool ReadRaw(void* target, qsizetype count);
  bool ReadBytes(QByteArray& target, qsizetype count);

  bool Read(bool& v);  // one byte; any value but 0 is true
  bool Read(uint8_t& v);
  bool Read(int8_t& v);
  bool Read(uint16_t& v);
  bool Read(int16_t& v);
  bool Read(uint32_t& v);
  bool Read(int32_t& v);
  bool Read(uint64_t& v);
  bool Read(int64_t& v);
  bool Read(float& v);
  bool Read(double& v);
  template <class T>
  bool Read(T&) = delete;  // only the exact types above
  // The 6-byte real of old DOS files (see Real48ToDouble).
  bool ReadReal48(double& v);

  // A one-byte enumeration; a value above highest is refused.
  template <class E>
  bool ReadEnum(E& v, int highest) {
    uint8_t b = 0;
    if (!Read(b)) return false;
    if (b > highest) return Fail();
    v = static_cast<E>(b);
    return true;
  }
  // A body number: 0..9, or also 10 (none) when allowNone.
  bool ReadPlanet(TPlanet& planet, bool allowNone);

  // --- Record layout ---
  void BeginRecord();
  bool Align(int size);  // size is capped at 4
  bool EndRecord();
  template <class T>
  bool ReadField(T& v) {
    static_assert(std::is_arithmetic_v<T>);
    return Align(int(sizeof(T))) && Read(v);
  }

  // A short string of the given capacity: a length byte and capacity bytes.
  // A length byte above the capacity is taken as the capacity.
  bool ReadShortString(QByteArray& chars, int capacity);
  bool ReadShortString(QString& text, int capacity);  // Windows-1252
  // Raw form for marks: the length byte as stored and all capacity bytes.
  bool ReadShortStringRaw(uint8_t& length, QByteArray& chars, int capacity);
  // A fixed array of units UTF-16 code units, 2-aligned; the text ends at the
  // first zero unit.
  bool ReadWideArray(QString& text, int units);
  // A fixed array of count 8-bit characters (Windows-1252), ended by a zero.
  bool ReadAnsiArray(QString& text, int count);

  // --- Tagged strings ("*WS*"/"*NS*", 32-bit byte count, characters) ---
  // The count must lie within 0..0x40000000 and within the bytes left. A count
  // of 0 gives an empty text.
  bool ReadTaggedWide(QString& text);
  bool ReadTaggedNarrow(QByteArray& chars);

 private:
  bool Fail() {
    mFailed = true;
    return false;
  }
  bool ReadTagged(const char* tag, QByteArray& bytes);

  QByteArray mData;
  qsizetype mOffset = 0;
  bool mFailed = false;
  struct RecordState {
    qsizetype start;
    int align;
  };
  std::vector<RecordState> mRecords;
};

class TBinaryWriter {
 public:
  const QByteArray& Data() const { return mData; }
  QByteArray TakeData() { return std::move(mData); }
  qsizetype Offset() const { return mData.size(); }

  void WriteRaw(const void* source, qsizetype count);
  void WriteBytes(const QByteArray& bytes) { mData.append(bytes); }
  void WriteZeros(qsizetype count);

  void Write(bool v);
  void Write(uint8_t v);
  void Write(int8_t v);
  void Write(uint16_t v);
  void Write(int16_t v);
  void Write(uint32_t v);
  void Write(int32_t v);
  void Write(uint64_t v);
  void Write(int64_t v);
  void Write(float v);
  void Write(double v);
  // The 6-byte real of old DOS files; false (nothing written) when the value
  // does not fit (see DoubleToReal48).
  bool WriteReal48(double v);
  template <class T>
  void Write(T) = delete;  // only the exact types above

  template <class E>
  void WriteEnum(E v) {
    Write(static_cast<uint8_t>(v));
  }

  // --- Record layout ---
  void BeginRecord();
  void Align(int size);
  void EndRecord();
  template <class T>
  void WriteField(T v) {
    static_assert(std::is_arithmetic_v<T>);
    Align(int(sizeof(T)));
    Write(v);
  }

  // Length byte (cut to the capacity), the characters, zeros up to the capacity.
  void WriteShortString(const QByteArray& chars, int capacity);
  void WriteShortString(const QString& text, int capacity);  // Windows-1252
  // units UTF-16 code units, 2-aligned: the text (cut to units) then zeros.
  void WriteWideArray(const QString& text, int units);
  // count 8-bit characters (Windows-1252): the text (cut to count) then zeros.
  void WriteAnsiArray(const QString& text, int count);

  void WriteTaggedWide(const QString& text);
  // Narrow strings are short strings: at most 255 characters are written.
  void WriteTaggedNarrow(const QByteArray& chars);

 private:
  QByteArray mData;
  struct RecordState {
    qsizetype start;
    int align;
  };
  std::vector<RecordState> mRecords;
};
