// The body of a drift file from its header.

#include "records/drift_file_body.h"

#include <QFile>
#include <cstring>

#include "records/drift_data_files.h"
#include "records/single_drift_file.h"

// Reads exactly the header length of the requested kind, decodes it, and accepts the planet byte
// once marker, version and, for drift data, the file type fit. The body is _Unknown before
// anything can fail, so a false result never leaves an unchecked planet behind. Original data and
// averages share one header layout and are told apart by the type byte.
bool ReadDriftFileBody(TDriftFileKind kind, const QString& fileName, TPlanet& body) {
  body = _Unknown;
  const int headerSize = kind == TDriftFileKind::SingleDrifts ? kSingleDriftFileHeaderSize : kDriftDataFileHeaderSize;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.read(headerSize);
  if (bytes.size() != headerSize) return false;
  uint8_t planet = _Unknown;
  if (kind == TDriftFileKind::SingleDrifts) {
    const TSingleDriftFileHeader h = DecodeSingleDriftFileHeader(bytes);
    if (std::memcmp(h.mMarker.data(), kSingleDriftFileMarker, 11) != 0 || h.mFileVersion < 1) return false;
    planet = h.mPlanet;
  } else {
    const TDriftDataFileHeader h = DecodeDriftDataFileHeader(bytes);
    const uint8_t expected = kind == TDriftFileKind::OriginalDriftData ? _OriginalDriftData : _DriftAverages;
    if (std::memcmp(h.mMarker.data(), kDriftDataFileMarker, 10) != 0 || h.mDriftFileType != expected ||
        h.mFileVersion < 1)
      return false;
    planet = h.mPlanet;
  }
  // The range is checked on the raw byte, before the cast turns it into a TPlanet.
  if (!IsRecordBodyByte(planet)) return false;
  body = TPlanet(planet);
  return true;
}
