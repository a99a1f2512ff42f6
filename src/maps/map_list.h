#pragma once
// Commands on the image list of a map's settings that need no window: the
// central meridian an entry shows, sorting, the optimal longitude ranges that
// share the circle among the active images, re-expressing the ranges in
// another longitude system, the automatic output name and the checks of the
// output name and of longitude texts.

#include "numerics/image_orientation.h"

#include <QString>

#include <cstdint>

class TClassConfigImageMeasurement;
class TClassConfigMapComputation;
class TConfigMapComputationImageMeasurementSettings;
struct TMapComputationImageMeasurementSettigs3;
struct TMapComputationSettings7;

// Rotation systems a map of the body can be drawn in (Jupiter and Saturn 3,
// Venus 2, others 1).
int NumberOfRotationSystems(int planet);

// The modification of a drifting system at jd, in degrees.
double DriftModificationAt(const TMapComputationImageMeasurementSettigs3& d, double jd);
double DriftModificationAt(const TMapComputationSettings7& d, double jd);

// The image's central meridian in the entry's system less the entry's drift
// modification, 0..360 (for the Moon its libration longitude).
double EntryCentralMeridian(const TConfigMapComputationImageMeasurementSettings& entry);
// The centre of the usable part of the disc (between terminator and bright
// limb for bodies with a phase), in the body's longitude interval; false for
// no entry.
bool GetOptimalCentreLongitude(const TConfigMapComputationImageMeasurementSettings* entry, double& longitude);

// Ascending by key; among equal keys the later entry comes first.
void SortByDate(TClassConfigMapComputation& settings);
void SortByCentralMeridian(TClassConfigMapComputation& settings);
void SortByOptimalCentreLongitude(TClassConfigMapComputation& settings);
// Sorts by the optimal centres and gives every active image the range from
// the midpoint to its active predecessor to the midpoint to its successor.
// Nothing changes with fewer than two active images.
void SetOptimalLongitudes(TClassConfigMapComputation& settings);

// Every entry's range re-expressed in system newSystem with the map's drift
// modification, covering the same region relative to its central meridian;
// a whole circle stays whole.
void ChangeLongitudeSystem(TClassConfigMapComputation& settings, int32_t newSystem);

// Output names: empty is valid (the map is only shown); otherwise a name and
// one of the image extensions the map can be saved in.
bool IsMapFileNameValid(const QString& fileName);
// Those image extensions as a user reads them: ".bmp, .gif, ...".
QString MapImageExtensionsText();
// The name a chosen output file gets: ".png" appended to an unknown extension.
QString WithMapImageExtension(const QString& fileName);
// Folder of the first active image, its date(s) and times, observer and image
// info, then "_MAP" and extension; empty without entries.
QString GetAutomaticMapFileName(const TClassConfigMapComputation& settings, const QString& dataPath,
                                const QString& extension);

// A longitude text (the locale's decimal separator allowed) in the body's
// range: -180..180 for the Moon, 0..360 for the others.
bool ReadMapLongitude(const QString& text, int planet, double& value);
// A latitude text in -90..90.
bool ReadMapLatitude(const QString& text, double& value);

// How the ephemeris window shows an image: north up while the image's and
// its outline frame's rotation together point up, mirrored when the image is.
TBildOrientierung MapEntryOrientation(const TClassConfigImageMeasurement& ims);
