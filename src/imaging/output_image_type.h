#pragma once
// The image type and the naming convention of images that the tools write as
// results (one byte each in their settings files), the names built from them
// and the description of a computed result.

#include "base/planet.h"

#include <QString>

#include <cstdint>

enum TImageFileType : uint8_t {
  _itBMP = 0,
  _itGIF = 1,
  _itJPEG = 2,
  _itPCX = 3,
  _itJPEG2000 = 4,
  _itPNG = 5,
  _itTIFF = 6,
  _itFITS = 7,
};

// _ncTaliskor: the program's own pattern; _ncPVOL: that of the PVOL archive.
enum TNamingConvention : uint8_t { _ncTaliskor = 0, _ncPVOL = 1 };

// ".bmp", ".gif", ".jpg", ".pcx", ".jp2", ".png", ".tif", ".fits"; empty for
// any other value.
inline QString ImageFileTypeExtension(int type) {
  static const char* const kExt[] = {".bmp", ".gif", ".jpg", ".pcx", ".jp2", ".png", ".tif", ".fits"};
  return type >= 0 && type <= _itFITS ? QString::fromLatin1(kExt[type]) : QString();
}

// The absolute name of a result image: the stored folder (relative to the
// body's data folder; empty means the data folder itself) joined with the
// file name; empty when there is no file name.
QString FullResultFileName(const QString& storedFolder, const QString& fileName, int body);

// Repairs the reference to a result image kept as a stored folder and a bare
// file name: the full name is made relative to the body's data folder and
// repaired as a reference of settingsFileName; the
// folder then becomes the folder part of the repaired name, or ".\" when the
// image lies directly in the data folder while a folder was set. Nothing
// happens without a file name. False when the run was broken off.
bool RepairResultImageFolder(const QString& settingsFileName, QString& storedFolder, const QString& fileName, int body,
                             bool& breakProcess);

// The date-time part of a result name for a Julian date (UT, Gregorian
// calendar, rounded to a tenth of a minute; 24 h rolls into the next day):
// _ncTaliskor "2009-08-15-2134_5", _ncPVOL "2009-08-15_21-34-30" (seconds are
// tenths times 6); empty for any other convention.
QString DateTimeFileName(double jd, int convention);
// The body letter of PVOL names: "j", "s", "u", "n" for Jupiter, Saturn,
// Uranus and Neptune; empty for other bodies.
QString PVOLBodyLetter(int body);
// A typed text made fit to be part of a file name: path separators, ':' and
// control characters become "_", so no observer or info text can lead the
// name out of its folder.
QString FileNameSafeText(const QString& text);
// A result's file name: base, then observer and info text ("-" each, in that
// order) for _ncTaliskor, or the PVOL body letter before the base and info and
// observer ("_" each, info first) for _ncPVOL, then the type's extension. The
// texts pass FileNameSafeText. Empty for an empty base, another convention or
// an unknown type.
QString ResultImageFileName(const QString& base, int body, int convention, const QString& observer, const QString& info,
                            int type);

// What a computed result describes: body, reference time, observing site,
// largest outline radius and the parts of its name. Kept by the de-rotation
// and polarisation engines.
struct TImageDescriptionRecord {
  bool mValid = false;
  TPlanet mPlanet = _Unknown;
  double mJD = -1.0;
  double mGLongDeg = 0.0, mGLatDeg = 0.0;
  double mRadiusInPixel = 0.0;
  QString mFileNameBase;     // date-time part of result names
  QString mFilePathDefault;  // proposed output folder, with its separator
  QString mImageType;        // a short text naming the kind of result (channel letters)
};
