#pragma once
// What the measurement list hands to the ephemeris window and to image
// measurement for one record: the ephemeris date, site and image orientation,
// and the image-measurement settings of the record's image set up on the
// record (time, position cross on the measured point, codes and texts).

class TClassConfigImageMeasurement;
class TClassObjectPositionMeasurement;
struct TEphemData;

// The record's time; with the record's image settings (reference; null when
// it has none) also their site and image orientation.
void TakeRecordIntoEphemerisSettings(const TClassObjectPositionMeasurement& record,
                                     const TClassConfigImageMeasurement* reference, TEphemData& ephemeris);

// settings: the entry of the record's image reference.
void TakeRecordIntoImageMeasurementSettings(const TClassObjectPositionMeasurement& record,
                                            TClassConfigImageMeasurement& settings);
