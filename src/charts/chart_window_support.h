#pragma once
// What the position-chart window decides without its controls: the check of
// the typed settings in the order the window reports them, the output image
// names it accepts, the modified rotation system the viewer's drift and L0
// steps ask for, and saving a chart image together with its reference file.

#include "base/safe_file.h"
#include "base/string_id.h"

#include <QString>

#include <vector>

class QImage;
class TClassConfig;
class TClassGraphicTransformation;
struct TObjectPositionModificationData;

// The texts and switches of the chart window's inputs.
struct TChartInputTexts {
  QString mL0, mDrift, mDateRef;
  QString mLongFrom, mLongTo, mLatFrom, mLatTo;
  QString mDateFrom, mDateTo;  // as the date mask shows them
  bool mFromMin = false, mToMax = false;
  int mScaleSize = 10, mScaleSizeMin = 3, mScaleSizeMax = 100;
  QString mWidth, mHeight;
  QString mGridLong, mGridLat;
  QString mOutputFile;
};

// The first input that is wrong, as its message; false when there is one.
// A scale size out of range does not end the checks: a later failure
// replaces its message.
bool CheckChartInputs(const TClassConfig& config, int planet, const TChartInputTexts& in, TStringID& message);

// Empty (nothing is saved), or a name before an image extension the chart
// writer knows (".bmp", ".gif", ".jpg", ".jpeg", ".jp2", ".pcx", ".png",
// ".tif", ".tiff"; any case).
bool IsChartOutputFileNameValid(const QString& fileName);

// A new drift from the viewer (degrees per day x 100000). With keepCentred the
// chart changes only when the drift moves by more than 0.00005 degrees per day
// (0.0005 when drifts are shown per month), and L0 moves so that the
// longitude at centredJD stays. True when the chart is to be drawn again.
bool ApplyViewerDrift(TObjectPositionModificationData& mod, bool keepCentred, int driftTimes100000, double centredJD,
                      bool perMonth);
// A new L0 from the viewer (degrees x 100), reduced to 0 .. 360.
void ApplyViewerL0(TObjectPositionModificationData& mod, int l0Times100);

// Writes the image (format by the extension of imageName) and the
// transformation's reference file beside it under temporary names, then puts
// both in place. On any failure nothing is left of the new pair and an
// earlier image and reference file are as they were, but for an earlier
// reference file that could not be put back: it stays under its temporary
// name, listed in earlierAside. No message is shown.
bool SaveChartWithReference(const QImage& image, const TClassGraphicTransformation& transformation,
                            const QString& imageName, std::vector<TEarlierFileAside>* earlierAside = nullptr);
