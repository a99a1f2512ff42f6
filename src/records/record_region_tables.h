#pragma once
// The belts and zones of Jupiter and Saturn as the position records know them:
// latitude bands (region from latitude), region latitudes, the latitude range
// each region accepts, the longitude system of a region, and the object-kind
// vocabulary with Jupiter's named objects. These are the record tables; the
// image analysis keeps its own band model apart from them.

#include "base/planet.h"
#include "records/object_position_types.h"

#include <QString>
#include <QStringList>

namespace record_regions {

// Latitude rounded to the nearest tenth of a degree, halves to even.
double RoundToTenth(double latDeg);

// The region of a latitude: "  " for bodies without regions; false (and "  ")
// outside -90..90.
bool RegionFromLatitude(TPlanet planet, double latDeg, QString& region);
// The latitude of a region: kNoRegionLatitude (and true) for bodies without
// regions; false for an unknown code.
bool LatitudeFromRegion(TPlanet planet, const QString& region, double& latDeg);
// The same for a region code held as Windows-1252 bytes, without making a
// text of them: records in long runs ask once or more each.
bool LatitudeFromRegionBytes(TPlanet planet, const char* region, int length, double& latDeg);
bool IsValidRegion(TPlanet planet, const QString& region);
// The longitude system a region's features follow.
int SystemFromRegion(TPlanet planet, const QString& region);
// Both ends included; the latitude is rounded to a tenth first. Bodies without
// regions always accept; unknown codes never.
bool RegionAcceptsLatitude(TPlanet planet, const QString& region, double latDeg);

// The region of one of Jupiter's named objects (kind = object-code characters
// 4..9); empty when the kind names none.
QString NamedObjectRegion(TPlanet planet, const QString& kind);
// The named object that owns a region (C3, C4, C5, E3, E4 of Jupiter); empty otherwise.
QString RegionOwner(TPlanet planet, const QString& region);

// True for the kinds of record that may carry N/S descriptors, "ZONE" and "BELT".
constexpr bool IsMeasurementLikeKind(TObjectDataType t) {
  return t == _odMeasurement || t == _odSelection || t == _odMeanPosition;
}
// Descriptor (characters 1..3) and kind (4..9) of a nine-character object code.
bool IsValidObjectCode(TPlanet planet, const QString& objectCode, TObjectDataType recordKind);

// The kinds (object-code characters 4..9) a body accepts in records of this
// kind, in the table's order; with a descriptor letter 1, only those that
// accept it.
QStringList ObjectKinds(TPlanet planet, TObjectDataType recordKind, QChar letter1 = QChar());
// The letters the descriptor accepts at position 0, 1 or 2 ("123 ": the third
// may stay blank).
QString DescriptorLetters(int position, TObjectDataType recordKind);

}  // namespace record_regions
