/*
 * Converts record fields between their stored form and the values the program works with. Texts
 * are cut to a fixed capacity and padded with zeros, so equal texts give equal bytes. Dates of old
 * records are kept in two versions, as stored and as computed from the calendar fields: the
 * computed one is handed out, and as long as it comes back unchanged the stored fields are written
 * again.
 */
#include "records/record_io.h"

#include "numerics/julian_date.h"
#include "platform/codepage.h"

#include <algorithm>
#include <cmath>

template <int N>
QString TShortString<N>::Text() const {
  // Decoded straight from the record's bytes, without copying them first.
  return platform::AnsiToUnicode(QByteArray::fromRawData(mChars.data(), mLength > N ? N : mLength));
}

template <int N>
void TShortString<N>::SetBytes(const QByteArray& bytes) {
  // The cut counts bytes: ten bytes put into a capacity of 7 leave the first seven and a length of
  // 7. There is no terminator, so the full capacity is usable.
  const int n = int(std::min<qsizetype>(bytes.size(), N));
  mChars.fill(0);
  for (int i = 0; i < n; ++i) mChars[i] = bytes[i];
  mLength = uint8_t(n);
}

template <int N>
void TShortString<N>::SetText(const QString& text) {
  SetBytes(platform::UnicodeToAnsi(text));
}

template <int N>
QString TWideArray<N>::Text() const {
  // Without a zero unit the search ends at the end of the array, and the whole array is the text.
  const auto end = std::find(mUnits.begin(), mUnits.end(), uint16_t(0));
  return QString(reinterpret_cast<const QChar*>(mUnits.data()), end - mUnits.begin());
}

template <int N>
void TWideArray<N>::SetText(const QString& text) {
  mUnits.fill(0);
  const int n = int(std::min<qsizetype>(text.size(), N - 1));
  // One unit stays reserved for the closing zero, so 17 units hold at most 16. A zero inside the
  // text ends the copy, as Text() would not read past it.
  for (int i = 0; i < n && text[i].unicode() != 0; ++i) mUnits[i] = text[i].unicode();
}

// The member templates are defined in this source file, so a capacity used elsewhere needs its
// instantiation here or the program does not link.
template struct TShortString<2>;
template struct TShortString<7>;
template struct TShortString<3>;
template struct TShortString<4>;
template struct TShortString<5>;
template struct TShortString<8>;
template struct TShortString<9>;
template struct TShortString<16>;
template struct TShortString<32>;
template struct TShortString<23>;
template struct TShortString<30>;
template struct TWideArray<17>;
template struct TWideArray<33>;
template struct TWideArray<65>;
template struct TWideArray<31>;
template struct TWideArray<95>;

double TOldRecordDate::Remember(int16_t year, int8_t month, int8_t day, int8_t hour, float minute, double storedJD) {
  mOldJulianDateFromMES = storedJD;
  mOldJahr = year;
  mOldMonat = month;
  mOldTag = day;
  mOldStunde = hour;
  mOldMinute = minute;
  mCorrJulianDateFromMES = DateTimeToJD(year, month, day, hour, minute, false);
  mIsOldMESRecord = true;
  return mCorrJulianDateFromMES;
}

void TOldRecordDate::ForWriting(double jd, int16_t& year, int8_t& month, int8_t& day, int8_t& hour, float& minute,
                                double& storedJD) const {
  // Exact equality is intended: a caller that did not touch the date passes back the very value
  // Remember returned. Any other value has its fields computed anew.
  if (mIsOldMESRecord && jd == mCorrJulianDateFromMES) {
    year = mOldJahr;
    month = mOldMonat;
    day = mOldTag;
    hour = mOldStunde;
    minute = mOldMinute;
    storedJD = mOldJulianDateFromMES;
    return;
  }
  int d = 0, mo = 0, y = 0, h = 0, mi = 0;
  double tenths = 0;
  JDToDateTimeSec(jd, false, d, mo, y, h, mi, tenths);
  year = int16_t(y);
  month = int8_t(mo);
  day = int8_t(d);
  hour = int8_t(h);
  // The remainder is in tenths of a minute: mi = 12 and tenths = 3.5 are written as 12.35.
  minute = float(mi + tenths / 10.0);
  storedJD = jd;
}

bool TOldRecordDate::IsConsistent() const {
  return !mIsOldMESRecord || std::fabs(mOldJulianDateFromMES - mCorrJulianDateFromMES) <= MaxOldDateDifference;
}

void TOldRecordDate::SetRepaired(double jd, int year, int month, int day, int hour, double minute) {
  // Both dates become the same, so the record is consistent from now on and ForWriting returns
  // these fields for exactly this jd.
  mOldJulianDateFromMES = jd;
  mCorrJulianDateFromMES = jd;
  mOldJahr = int16_t(year);
  mOldMonat = int8_t(month);
  mOldTag = int8_t(day);
  mOldStunde = int8_t(hour);
  mOldMinute = float(minute);
}

double TOldRecordDate::RoundToTenthMinute(double jd) {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, tenth = 0;
  JDToDateTimeTenths(jd, false, day, month, year, hour, minute, tenth);
  const double minutes = minute + tenth / 10.0;
  const double rounded = DateTimeToJD(year, month, day, hour, minutes, false);
  if (mIsOldMESRecord) SetRepaired(rounded, year, month, day, hour, minutes);
  return rounded;
}

bool TOldRecordDate::Test(TObjectErrorCodes& fcs) const {
  if (IsConsistent()) return true;
  fcs.Include(_ecJDDateTimeInconsistentError);
  return false;
}

bool EndsWithChronTrailer(const QByteArray& fileBytes) {
  // The explicit size leaves out the terminating zero of the literal, which is not part of the
  // trailer.
  return fileBytes.endsWith(QByteArray(kChronTrailer, kChronTrailerSize));
}

qsizetype OldFileRecordCount(const QByteArray& fileBytes, int recordSize) {
  qsizetype size = fileBytes.size();
  // With records of 50 bytes, a file of 507 bytes ending in the trailer gives 500 / 50 = 10
  // records. Leftover bytes that do not fill a record are not counted.
  if (EndsWithChronTrailer(fileBytes)) size -= kChronTrailerSize;
  return recordSize > 0 ? size / recordSize : 0;
}
