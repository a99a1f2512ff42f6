// The commands of the positions tab: the cross saved as a new measurement
// through the record editor, the Mars data line copied to the clipboard and
// a disc point taken from it.

#include "settings/config.h"
#include "astro/ephemeris_engine.h"
#include "base/paths.h"
#include "measurement/position_saving.h"
#include "measurement/ui/image_canvas.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_interaction.h"
#include "records/config_image_measurement.h"
#include "records/measurement_record.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>

void TMeasurementInteraction::SavePositionClick() {
  const TClassEphemeridenParameter& e = *mWindow->mEphem->mParameter;
  if (!e.mPlanetenEphemeridenGueltig || !HasImage()) return;
  TClassConfig& config = mWindow->Config();
  TClassObjectPositionMeasurement record(mWindow->mPlanet, mWindow->Settings().mData3.mObservingPlace);
  if (!PrepareMeasurementRecord(mWindow->Settings(), e, config.mGlobalData.mImageMeasurementMeasurerCode, record)) {
    return;
  }
  // The editor sees the observer, texts and site as they stand in the controls.
  mWindow->ExchangeSettings(false);
  TClassConfigImageMeasurement& s = mWindow->Settings();
  const QString oldName = s.mMeaFileNameRelative_WIDE;
  TSavePositionRequest request;
  request.mMeaFileName = oldName.isEmpty() ? QString() : RelativeToAbsolutePath(oldName);
  const QFileInfo meaFile(request.mMeaFileName);
  // The permission bits count even for a user the system lets write anyway.
  if (meaFile.exists() && (!meaFile.isWritable() || !(meaFile.permissions() & QFileDevice::WriteOwner))) {
    mShowError(QString::asprintf(Text(_DlgMeasurementMeaFileReadOnly).toUtf8().constData(),
                                 request.mMeaFileName.toUtf8().constData()));
    return;
  }
  if (!SavePositionHandler()) {
    mShowError(Text(_DlgMeasurementNoRecordEditor));
    return;
  }
  request.mRecord = &record;
  request.mSettings = &s;
  const QString ims = config.Data(mWindow->mPlanet).mImageMeasurementSettingsFileNameRelativ_WIDE;
  request.mImsFileName = ims.isEmpty() ? QString() : RelativeToAbsolutePath(ims);
  request.mParentWindow = static_cast<QWidget*>(mWindow);
  // The editor takes the measurer code from the global configuration.
  TClassConfig* global = mWindow->mGlobalConfig;
  if (global)
    global->mGlobalData.mImageMeasurementMeasurerCode = config.mGlobalData.mImageMeasurementMeasurerCode.left(3);
  SavePositionHandler()(request);
  if (global) config.mGlobalData.mImageMeasurementMeasurerCode = global->mGlobalData.mImageMeasurementMeasurerCode;
  const QString newName = request.mMeaFileName.isEmpty() ? QString() : AbsoluteToRelativePath(request.mMeaFileName);
  if (newName.compare(oldName, Qt::CaseInsensitive) != 0) {
    s.mMeaFileNameRelative_WIDE = newName;
    mWindow->LabelMeasFile->setText(QFileInfo(request.mMeaFileName).fileName());
  }
  mWindow->RestartPositionScan();
}

void TMeasurementInteraction::CopyPosDataToWindowsClipboardClick() {
  const TClassEphemeridenParameter& e = *mWindow->mEphem->mParameter;
  if (e.mPlanet != _Mars || !e.mPlanetenEphemeridenGueltig || !HasImage()) return;
  QGuiApplication::clipboard()->setText(MarsPositionLine(mWindow->Settings(), e));
}

void TMeasurementInteraction::RestorePosDataFromWindowsClipboard() {
  double x, y;
  if (!ParseClipboardDiscPoint(QGuiApplication::clipboard()->text(), x, y)) return;
  TImageMeasurementSettings& d = mWindow->Settings().mData;
  mWindow->Settings().KarthToOrg(x, y, d.mKreuz_xOrg, d.mKreuz_yOrg);
  mWindow->ImageCanvas->update();
  ShowCrossPositionInfo();
}
