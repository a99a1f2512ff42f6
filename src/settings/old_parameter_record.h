#pragma once
// One record of the old DOS program's parameter files, read by offset: the
// little-endian numbers, 6-byte reals and short strings (OEM text) of the
// imports of old selection, averaging and longitude-shift parameters.

#include "astro/ephemeris_parameter.h"
#include "base/binary_io.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/safe_file.h"
#include "platform/codepage.h"
#include "records/position_modification.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstring>

class TOldParameterRecord {
 public:
  // The record is zero-padded to size, so an older, shorter one reads zeros.
  TOldParameterRecord(const QByteArray& bytes, int size) : mBytes(bytes.left(size)) { mBytes.resize(size, '\0'); }

  uint8_t Byte(int at) const { return uint8_t(mBytes[at]); }
  int16_t Int16(int at) const { return int16_t(UInt16(at)); }
  uint16_t UInt16(int at) const { return uint16_t(Byte(at) | Byte(at + 1) << 8); }
  float Single(int at) const { return Number<float, uint32_t>(at); }
  double Double(int at) const { return Number<double, uint64_t>(at); }
  double Real48(int at) const { return Real48ToDouble(reinterpret_cast<const uint8_t*>(mBytes.constData() + at)); }
  // The characters of a short string as stored, unconverted.
  QByteArray Chars(int at, int capacity) const { return mBytes.mid(at + 1, std::min<int>(Byte(at), capacity)); }
  QString OemText(int at, int capacity) const { return platform::OemToUnicode(Chars(at, capacity)); }

 private:
  template <class T, class U>
  T Number(int at) const {
    U bits = 0;
    for (int i = int(sizeof(U)) - 1; i >= 0; --i) bits = U(bits << 8) | Byte(at + i);
    T v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

  QByteArray mBytes;
};

// The record of an old parameter file whose length (minSize to maxSize bytes;
// a longer file is read as maxSize) tells its version; false when the file
// cannot be read or is shorter than the oldest version.
inline bool ReadOldParameterFile(const QString& fileName, int minSize, int maxSize, QByteArray& bytes, int& length) {
  if (!ReadWholeFile(fileName, bytes, qint64(maxSize) * 16) || bytes.size() < minSize) return false;
  length = int(std::min<qsizetype>(bytes.size(), maxSize));
  bytes.truncate(length);
  return true;
}

// The folder an old parameter file's tree starts at: the name cut before its
// tool folder ("SELECTA", "MITTEL", "FEHLER"), then before "PARAMETR".
inline QString OldParameterBaseFolder(const QString& fileName, const QString& toolFolder) {
  QString base = FromStoredPath(fileName);
  TruncateAtText(base, toolFolder);
  TruncateAtText(base, QStringLiteral("PARAMETR"));
  if (!base.isEmpty() && !base.endsWith(QLatin1Char('/'))) base = ExtractFilePath(base);
  return base;
}

// The date limits of an old record: at or beyond the valid range means none.
inline void ImportOldDateLimits(double first, double last, TObjectPositionModificationData& m) {
  m.mSelJDFromMin = first <= MinValidJulianDate;
  m.mSelJDFrom = m.mSelJDFromMin ? MinValidJulianDate : first;
  m.mSelJDToMax = last >= MaxValidJulianDate;
  m.mSelJDTo = m.mSelJDToMax ? MaxValidJulianDate : last;
}
