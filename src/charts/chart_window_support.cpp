/*
 * Checks the typed settings of a chart, turns whole-number viewer steps into a modified rotation
 * system, and writes an image and its reference file as a pair. The checks stop at the first
 * failure except for the scale size, and hand back a message id instead of showing anything. The
 * drift and L0 functions change the caller's structure in place. Saving writes both files under
 * temporary names before it touches the earlier ones.
 */
#include "charts/chart_window_support.h"

#include "base/safe_file.h"
#include "imaging/image_io.h"
#include "numerics/angles.h"
#include "records/position_modification.h"
#include "selection/selection_inputs.h"
#include "settings/config.h"
#include "viewer/graphic_transformation.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cmath>

namespace {

// Both bounds are allowed values. The number is handed out only on success, so a refused text
// leaves the caller's variable as it was.
bool InRange(const QString& text, double low, double high, double* value = nullptr) {
  double v = 0.0;
  if (!ParseTypedNumber(text, v) || v < low || v > high) return false;
  if (value) *value = v;
  return true;
}

}  // namespace

bool IsChartOutputFileNameValid(const QString& fileName) {
  const QString trimmed = fileName.trimmed();
  if (trimmed.isEmpty()) return true;
  const QString name = QFileInfo(trimmed).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Refuses names without a dot and names such as ".png" that have nothing before it. Only the
  // part after the last folder is looked at, so a dot in a folder name does not count.
  if (dot <= 0) return false;
  if (name.left(dot).trimmed().isEmpty()) return false;
  static const char* const kExtensions[] = {".bmp", ".gif", ".jpg", ".jpeg", ".jp2", ".pcx", ".png", ".tif", ".tiff"};
  const QString ext = name.mid(dot).trimmed().toLower();
  for (const char* e : kExtensions) {
    if (ext == QLatin1String(e)) return true;
  }
  return false;
}

bool CheckChartInputs(const TClassConfig& config, int planet, const TChartInputTexts& in, TStringID& message) {
  const bool moon = planet == _Moon;
  double v = 0.0, from = 0.0, to = 0.0, jd = 0.0, jdFrom = 0.0, jdTo = 0.0;
  bool valid = true;
  const auto fail = [&](TStringID id) {
    message = id;
    return false;
  };
  if (!(moon ? InRange(in.mL0, -180.0, 180.0) : InRange(in.mL0, 0.0, 360.0)))
    return fail(moon ? _DlgGraphicHelpLines32a : _DlgGraphicHelpLines32);
  if (!ParseTypedNumber(in.mDrift, v)) return fail(_DlgPlanning25);
  if (!config.GetJD_12UT_FromDatumStr(in.mDateRef, jd)) return fail(_DlgPlanning26);
  if (!ParseTypedNumber(in.mLongFrom, from)) return fail(_DlgSelection100);
  if (!ParseTypedNumber(in.mLongTo, to)) return fail(_DlgSelection101);
  // Longitudes only have to be in rising order and have no bounds here, so a range across zero can
  // be typed as 350 to 370. Equal ends are refused.
  if (from >= to) return fail(_DlgSelection102);
  if (!InRange(in.mLatFrom, -90.0, 90.0, &from)) return fail(_DlgEditMacro32);
  if (!InRange(in.mLatTo, -90.0, 90.0, &to)) return fail(_DlgEditMacro33);
  if (from >= to) return fail(_DlgEditMacro34);
  if (!in.mFromMin && !config.GetJD_FromDatumStr(in.mDateFrom, jdFrom, true, false)) return fail(_DlgEditMacro29);
  if (!in.mToMax && !config.GetJD_24UT_FromDatumStr(in.mDateTo, jdTo)) return fail(_DlgEditMacro30);
  // The dates are compared only when both were typed; with an open end, its variable still holds
  // the initial 0.
  if (!in.mFromMin && !in.mToMax && jdFrom >= jdTo) return fail(_DlgEditMacro31);
  // The scale size is reported only when nothing below fails.
  if (in.mScaleSize < in.mScaleSizeMin || in.mScaleSize > in.mScaleSizeMax) valid = fail(_DlgMapComputation89);
  if (!ParseTypedNumber(in.mWidth, v) || v <= 0.0 || v > 16000.0) return fail(_DlgGraphic111);
  if (!ParseTypedNumber(in.mHeight, v) || v <= 0.0 || v > 16000.0) return fail(_DlgGraphic112);
  if (!InRange(in.mGridLong, 0.1, 10000.0)) return fail(_DlgGraphic113);
  if (!InRange(in.mGridLat, 0.1, 180.0)) return fail(_DlgGraphic114);
  if (!IsChartOutputFileNameValid(in.mOutputFile)) return fail(_DlgGraphic117);
  return valid;
}

bool ApplyViewerDrift(TObjectPositionModificationData& mod, bool keepCentred, int driftTimes100000, double centredJD,
                      bool perMonth) {
  const double drift = driftTimes100000 / 100000.0;
  if (keepCentred) {
    const double threshold = perMonth ? 0.0005 : 0.00005;
    if (std::fabs(mod.mModDriftDegPerDay - drift) <= threshold) return false;
    const double days = centredJD - mod.mModJDNull;
    // Must run before the new drift is stored, as it needs the old one. With L0 100, drift 0.5, 10
    // days and a new drift of 0.2, L0 becomes 103; after 10 days both give 105.
    mod.mModLongNull = Mod360(mod.mModLongNull + mod.mModDriftDegPerDay * days - drift * days);
  } else {
    mod.mModLongNull = Mod360(mod.mModLongNull);
  }
  mod.mModDriftDegPerDay = drift;
  return true;
}

void ApplyViewerL0(TObjectPositionModificationData& mod, int l0Times100) {
  // 36050 stands for 360.5 degrees and is stored as 0.5; drift and reference date stay.
  mod.mModLongNull = Mod360(l0Times100 / 100.0);
}

bool SaveChartWithReference(const QImage& image, const TClassGraphicTransformation& transformation,
                            const QString& imageName, std::vector<TEarlierFileAside>* earlierAside) {
  // Cleared before the first return, so the caller never reads entries of an earlier save.
  if (earlierAside) earlierAside->clear();
  const QString refName = TClassGraphicTransformation::GetTransRefFilename(imageName);
  if (imageName.trimmed().isEmpty() || refName.isEmpty() || image.isNull()) return false;
  const QString newImage = UniqueSiblingName(imageName, QStringLiteral("~gra"));
  const QString newRef = UniqueSiblingName(refName, QStringLiteral("~gra"));
  // Quiet services: the window reports one message for the pair.
  TImageFileServices quiet;
  // The reference file goes in place first and the image last; a failure
  // takes the pair back, so an image is left beside its own reference file.
  if (SaveBitmapToImageFile(&quiet, newImage, image, nullptr, false, true, 0.0) && transformation.SaveData(newRef) &&
      ReplaceFileWithSideFiles(newImage, imageName, {{newRef, refName}}, earlierAside))
    return true;
  // Reached when any of the three steps failed; a temporary file that was never written makes
  // remove() return false, which does no harm.
  QFile::remove(newImage);
  QFile::remove(newRef);
  return false;
}
