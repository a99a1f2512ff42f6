#pragma once
// Building blocks of the fixed-size binary records of record files, shared by
// every record kind: short strings and wide arrays kept byte for byte, packed
// field-list readers/writers with a compile-time size counter, the checks of
// body and record-kind bytes, the date fields of old header-less records, and
// the record count of old files with their "$Chron$" trailer.

#include "base/binary_io.h"
#include "records/object_position_types.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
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
// Fields follow each other without padding (records are packed).
class TPackedReader {
 public:
  explicit TPackedReader(TBinaryReader& file) : mFile(file) {}
  template <class T>
  void Field(T& v) {
    static_assert(std::is_arithmetic_v<T>);
    mFile.Read(v);
  }
  template <int N>
  void Field(TShortString<N>& s) {
    mFile.Read(s.mLength);
    mFile.ReadRaw(s.mChars.data(), N);
    if (s.ClampLength()) ++mClamped;
  }
  template <int N>
  void Field(TWideArray<N>& w) {
    for (uint16_t& u : w.mUnits) mFile.Read(u);
  }
  template <size_t N>
  void Field(std::array<char, N>& raw) {
    mFile.ReadRaw(raw.data(), qsizetype(N));
  }
  bool Ok() const { return mFile.Ok(); }
  // Short strings whose length byte exceeded their capacity.
  int Clamped() const { return mClamped; }

 private:
  TBinaryReader& mFile;
  int mClamped = 0;
};

class TPackedWriter {
 public:
  explicit TPackedWriter(TBinaryWriter& file) : mFile(file) {}
  template <class T>
  void Field(const T& v) {
    static_assert(std::is_arithmetic_v<T>);
    mFile.Write(v);
  }
  template <int N>
  void Field(const TShortString<N>& s) {
    mFile.Write(s.mLength);
    mFile.WriteRaw(s.mChars.data(), N);
  }
  template <int N>
  void Field(const TWideArray<N>& w) {
    for (uint16_t u : w.mUnits) mFile.Write(u);
  }
  template <size_t N>
  void Field(const std::array<char, N>& raw) {
    mFile.WriteRaw(raw.data(), qsizetype(N));
  }

 private:
  TBinaryWriter& mFile;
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
};

// Seven bytes that old files carry behind their last record when sorted.
inline constexpr char kChronTrailer[] = "$Chron$";
constexpr int kChronTrailerSize = 7;
bool EndsWithChronTrailer(const QByteArray& fileBytes);
// Records of an old file: the size without a "$Chron$" trailer, divided by
// the record size (rounded down).
qsizetype OldFileRecordCount(const QByteArray& fileBytes, int recordSize);
