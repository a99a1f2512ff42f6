// The parts of the video de-rotation settings that open the input video.
// They live apart from the settings' reading and writing, so that whatever
// only reads the configuration (the command-line question among them) does
// not link the video and image libraries.
#include "settings/config_derotation_of_video_streams.h"

#include "base/paths.h"
#include "imaging/avi_reader.h"
#include "imaging/ser_file.h"

#include <QFileInfo>

// Opens the source video to learn its frame size, colour kind and frame count, and derives from
// these which kind of video a run writes and under which name. The name needs the output type and
// the output type needs the input's properties, so a request for a name opens and closes the input
// anew; nothing is cached. The base name is tested first, so without a reference time the input is
// not touched.
QString TClassConfigDeRotationOfVideoStreams::GetOutputVideoFileName(bool UseOldVideoForWindows,
                                                                     bool WriteSERFilesVersion2) const {
  const QString base = GetOutputImageFileName();
  if (base.isEmpty()) return QString();
  switch (GetOutputVideoType(UseOldVideoForWindows, WriteSERFilesVersion2)) {
    case _vtAVI: return OutputFolder() + base + QStringLiteral(".avi");
    case _vtSER:
    case _vtSER_RGB_Split: return OutputFolder() + base + QStringLiteral(".ser");
    default: return QString();
  }
}

// The early exits leave both flags as the caller set them, so callers initialise them and look at
// the result before using them.
bool TClassConfigDeRotationOfVideoStreams::GetInputVideoProperties(bool UseOldVideoForWindows, bool& monochrome,
                                                                   bool& greaterThan2GB) const {
  const QString name = PlanetRelativeToAbsolutePath(mSourceVideoFileNameRelativ_WIDE, mPlanetPrivate);
  if (name.isEmpty() || !QFileInfo::exists(name)) return false;
  switch (GetInputVideoType()) {
    case _vtAVI: {
      TAVIReader reader(UseOldVideoForWindows);
      if (!reader.Open(name)) return false;
      int32_t width = 0, height = 0;
      const bool ok = reader.GetFrameInfo(width, height, monochrome);
      greaterThan2GB = isUncompressedFileSizeGreaterThan2GB(width, height, reader.GetNumberOfFrames(), monochrome);
      reader.Close();
      return ok;
    }
    case _vtSER: {
      TClassSERFile ser(name);
      if (!ser.OpenForRead()) return false;
      const TSER_Header h = ser.GetHeaderInfo();
      // Colour ID 0 is the plain mono format of SER. A Bayer mosaic has one plane too, but a
      // non-zero ID, and so counts as colour here.
      monochrome = h.mColorID == 0;
      greaterThan2GB = isUncompressedFileSizeGreaterThan2GB(h.mImageWidth, h.mImageHeight, h.mFrameCount, monochrome);
      ser.Close();
      return true;
    }
    default: return false;
  }
}

TVideoType TClassConfigDeRotationOfVideoStreams::GetOutputVideoType(bool UseOldVideoForWindows,
                                                                    bool WriteSERFilesVersion2) const {
  bool monochrome = false, greaterThan2GB = false;
  const bool read = GetInputVideoProperties(UseOldVideoForWindows, monochrome, greaterThan2GB);
  return OutputVideoTypeFor(GetInputVideoType(), read, monochrome, greaterThan2GB, WriteSERFilesVersion2);
}
