#pragma once
// What printed, saved and sequence pictures of the planet view share: the info
// line (body, date, UT, orientation, place), the site line, the default file
// names, the info text drawn into a picture's lower right corner, and the
// measurement settings that make a synthetic picture measurable.

#include <QImage>
#include <QString>

class TClassConfig;
class TClassConfigImageMeasurement;
class TClassEphem;
class TClassTextInfo;
struct TPlanetImageFrame;

// "Jupiter 2006-01-01 12:30.5 SR " + place: the body, date and UT of the
// ephemeris in the configuration's separators, the orientation text, a blank
// and the observing-place description. Also the print job's title.
QString GetImageInfoLine(const TClassConfig& config, const TClassEphem& ephem, int orientierung);
// The parts of the info line that stay the same over an image sequence,
// taken on the window's thread so that frames can be labelled on a worker.
struct TImageInfoTexts {
  QString mBody, mDateFormat, mUTFormat, mOrientation, mPlace;
};
TImageInfoTexts GetImageInfoTexts(const TClassConfig& config, const TClassEphem& ephem, int orientierung);
QString ImageInfoLineAt(const TImageInfoTexts& texts, double jd);
// The observer's longitude and latitude as a line; empty away from the Earth
// or when either value cannot be written.
QString GetSiteText(const TClassConfig& config, const TClassEphem& ephem);
// "2006-01-01-1230.5-Jupiter-SR.png": date and time of the ephemeris, body,
// orientation text and place, then "." and extension.
QString GetDefaultImageFileName(const TClassConfig& config, const TClassEphem& ephem, int orientierung,
                                const QString& extension);
// Draws the info line (and the site line below it when there is one) into
// the lower right corner of image, in the font of textInfo.
void DrawImageInfoText(QImage& image, const TClassTextInfo& textInfo, const QString& infoLine, const QString& siteLine);
// Fills measurement settings from the frame a rendering reported: instant,
// site, disc frame and cross at the centre, rotation and mirroring.
void ApplyFrameToMeasurement(const TPlanetImageFrame& frame, TClassConfigImageMeasurement& settings);
// fileName with its extension replaced by "ims".
QString MeasurementFileNameFor(const QString& fileName);

// The measurement settings of a rendered picture or sequence: the body's
// defaults with the frame of the rendering, the image named (relative form;
// empty for a sequence), the body's name as observer and the orientation
// text as image information. Written to imsName; false when that fails.
bool WriteSyntheticMeasurement(const QString& imsName, int planet, const TPlanetImageFrame& frame,
                               const QString& imageRelative, const QString& bodyName, const QString& orientation,
                               TClassConfigImageMeasurement* written = nullptr);
