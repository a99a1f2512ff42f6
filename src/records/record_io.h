#pragma once
// Building blocks of the fixed-size binary records of record files, shared by
// every record kind: short strings and wide arrays kept byte for byte, packed
// field-list readers/writers with a compile-time size counter, the checks of
// body and record-kind bytes, the date fields of old header-less records, and
// the record count of old files with their "$Chron$" trailer.

#include "base/aligned_fields.h"
#include "base/binary_io.h"
#include "records/object_position_types.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// A short string of capacity N as stored: a length byte and N characters.
// Every byte is kept, so a record read and written back is unchanged.
template <int N>
struct TShortString {
  uint8_t mLength = 0;
  std::array<char, N> mChars{};

  static constexpr int kCapacity = N;
  // The characters that count; a length above the capacity is never trusted.
  QByteArray Bytes() const { return QByteArray(mChars.data(), mLength > N ? N : mLength); }
  QString Text() const;  // Windows-1252
  // Sets the text (cut to N characters) and zero-fills the unused bytes.
  void SetBytes(const QByteArray& bytes);
  void SetText(const QString& text);
  // Clamps a length byte above the capacity; true when it had to.
  bool ClampLength() {
    if (mLength <= N) return false;
    mLength = N;
    return true;
  }
};

// A fixed array of N UTF-16 code units, zero-filled behind the text.
template <int N>
struct TWideArray {
  std::array<uint16_t, N> mUnits{};

  static constexpr int kUnits = N;
  QString Text() const;  // up to the first zero unit
  // At most N - 1 characters, then zeros to the end (the last unit stays zero).
  void SetText(const QString& text);
};

// A record field list is a template over one of these three: the same list
// reads, writes and counts the record, so the layout is written once.
// Fields follow each other without padding (records are packed). Reader and
// writer work on the record's bytes in memory; the file sees one transfer of
// the whole record.
class TPackedBytesReader {
 public:
  explicit TPackedBytesReader(const char* bytes) : mBytes(bytes) {}
  template <class T>
  void Field(T& v) {
    static_assert(std::is_arithmetic_v<T>);
    std::memcpy(&v, mBytes + mOffset, sizeof(T));
    v = qFromLittleEndian(v);
    mOffset += sizeof(T);
  }
  template <int N>
  void Field(TShortString<N>& s) {
    Field(s.mLength);
    Field(s.mChars);
    if (s.ClampLength()) ++mClamped;
  }
  template <int N>
  void Field(TWideArray<N>& w) {
    for (uint16_t& u : w.mUnits) Field(u);
  }
  template <size_t N>
  void Field(std::array<char, N>& raw) {
    std::memcpy(raw.data(), mBytes + mOffset, N);
    mOffset += N;
  }
  // Short strings whose length byte exceeded their capacity.
  int Clamped() const { return mClamped; }

 private:
  const char* mBytes;
  size_t mOffset = 0;
  int mClamped = 0;
};

class TPackedBytesWriter {
 public:
  explicit TPackedBytesWriter(char* bytes) : mBytes(bytes) {}
  template <class T>
  void Field(const T& v) {
    static_assert(std::is_arithmetic_v<T>);
    const T le = qToLittleEndian(v);
    std::memcpy(mBytes + mOffset, &le, sizeof(T));
    mOffset += sizeof(T);
  }
  template <int N>
  void Field(const TShortString<N>& s) {
    Field(s.mLength);
    Field(s.mChars);
  }
  template <int N>
  void Field(const TWideArray<N>& w) {
    for (uint16_t u : w.mUnits) Field(u);
  }
  template <size_t N>
  void Field(const std::array<char, N>& raw) {
    std::memcpy(mBytes + mOffset, raw.data(), N);
    mOffset += N;
  }

 private:
  char* mBytes;
  size_t mOffset = 0;
};

// Counts the bytes of a field list at compile time.
class TPackedSizer {
 public:
  template <class T>
  constexpr void Field(const T&) {
    static_assert(std::is_arithmetic_v<T>);
    mSize += sizeof(T);
  }
  template <int N>
  constexpr void Field(const TShortString<N>&) {
    mSize += N + 1;
  }
  template <int N>
  constexpr void Field(const TWideArray<N>&) {
    mSize += 2 * N;
  }
  template <size_t N>
  constexpr void Field(const std::array<char, N>&) {
    mSize += N;
  }
  size_t mSize = 0;
};

// The size of a record from its field list: RecordSize<R>(Fields<..>).
template <class R, class List>
constexpr size_t PackedRecordSize(List list) {
  TPackedSizer sizer;
  R record{};
  list(sizer, record);
  return sizer.mSize;
}

// Reads one record of Size bytes through its field list; false (r unchanged)
// when the file has fewer bytes left. clamped counts short strings whose
// length byte had to be cut to their capacity.
template <size_t Size, class R, class List>
bool ReadPackedRecord(TBinaryReader& file, R& r, List list, int& clamped) {
  std::array<char, Size> bytes;
  if (!file.ReadRaw(bytes.data(), qsizetype(Size))) return false;
  R read{};
  TPackedBytesReader in(bytes.data());
  list(in, read);
  clamped = in.Clamped();
  r = read;
  return true;
}

template <size_t Size, class R, class List>
void WritePackedRecord(TBinaryWriter& file, const R& r, List list) {
  std::array<char, Size> bytes;
  TPackedBytesWriter out(bytes.data());
  list(out, r);
  file.WriteRaw(bytes.data(), qsizetype(Size));
}

// A body byte that may index the per-body tables (0..9); 10 (none) and above
// are refused by every record reader.
constexpr bool IsRecordBodyByte(uint8_t b) { return b <= _Pluto; }
constexpr bool IsRecordKindByte(uint8_t b) { return b <= kLastObjectDataType; }
// An old record's system digit: '1'..'3'.
constexpr bool IsOldSystemDigit(char c) { return c >= '1' && c <= '3'; }

// What a record read from an old header-less file remembers of its date, so
// that an unchanged record is written back with the very bytes it had.
struct TOldRecordDate {
  double mOldJulianDateFromMES = 0;
  int16_t mOldJahr = 0;
  int8_t mOldMonat = 0;
  int8_t mOldTag = 0;
  int8_t mOldStunde = 0;
  float mOldMinute = 0;
  double mCorrJulianDateFromMES = 0;
  bool mIsOldMESRecord = false;

  // Takes the stored calendar fields and Julian date; returns the Julian date
  // computed from the calendar fields (the one the record uses).
  double Remember(int16_t year, int8_t month, int8_t day, int8_t hour, float minute, double storedJD);
  // The fields to write for a record whose Julian date is now jd: the
  // remembered ones when jd is unchanged, else computed from jd.
  void ForWriting(double jd, int16_t& year, int8_t& month, int8_t& day, int8_t& hour, float& minute,
                  double& storedJD) const;
  // Stored and computed Julian dates agree within MaxOldDateDifference (true
  // for a record that is not old).
  bool IsConsistent() const;
  // After a repair of the time: the record's date is jd, to be written as these fields.
  void SetRepaired(double jd, int year, int month, int day, int hour, double minute);
  // jd rounded to a tenth of a minute; an old record remembers the rounded
  // date as its own.
  double RoundToTenthMinute(double jd);
  // Adds the inconsistent-date error of an old record; false then.
  bool Test(TObjectErrorCodes& fcs) const;
};

// Seven bytes that old files carry behind their last record when sorted.
inline constexpr char kChronTrailer[] = "$Chron$";
constexpr int kChronTrailerSize = 7;
bool EndsWithChronTrailer(const QByteArray& fileBytes);
// Records of an old file: the size without a "$Chron$" trailer, divided by
// the record size (rounded down).
qsizetype OldFileRecordCount(const QByteArray& fileBytes, int recordSize);
