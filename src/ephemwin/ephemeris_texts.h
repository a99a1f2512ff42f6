#pragma once
// The text blocks of the ephemeris window, built from one ephemeris record in
// the configuration's language: central meridians, altitude and azimuth, the
// hourly central-meridian list, physical ephemerides (with the Moon's phase
// dates), coordinates, moon positions and moon ephemerides. Lines end in a
// single line feed; a block whose record is not valid is empty.

#include <QString>
#include <QStringList>

class TClassConfig;
class TClassEphemeridenParameter;

QString GetCentralMeridianText(const TClassEphemeridenParameter& p, const TClassConfig& config);
QString GetAltitudeAzimuthText(const TClassEphemeridenParameter& p, const TClassConfig& config);

// The hourly list: false (no lines) unless the record is valid and seen from
// the Earth. show: the body has a list (Sun, Venus, Mars, Jupiter, Saturn).
bool GetCentralMeridianListLines(const TClassEphemeridenParameter& p, const TClassConfig& config, QStringList& lines,
                                 bool& show);

// moonPhases receives the Moon's four phase dates (empty for other bodies).
QString GetPhysicalEphemeridesText(const TClassEphemeridenParameter& p, const TClassConfig& config,
                                   QString& moonPhases);
QString GetCoordinatesText(const TClassEphemeridenParameter& p, const TClassConfig& config);
QString GetMoonCoordinatesText(const TClassEphemeridenParameter& p, const TClassConfig& config);
QString GetMoonEphemeridesText(const TClassEphemeridenParameter& p, const TClassConfig& config);

// An angle in radians as hours, minutes, seconds and as degrees, minutes,
// seconds, through the language's texts.
QString FormatRadiansAsHMS(double angleRad, const TClassConfig& config);
QString FormatRadiansAsDMS(double angleRad, const TClassConfig& config);
