#pragma once
// The image type and the naming convention of images that the tools write as
// results (one byte each in their settings files).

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
bool RepairResultImageFolder(const QString& settingsFileName, QString& storedFolder, const QString& fileName,
                             int body, bool& breakProcess);
