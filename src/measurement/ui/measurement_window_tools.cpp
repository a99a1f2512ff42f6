// The measurement window's ways out to other tools: the help of the open
// page (F1), the ephemeris window at the image's time and site (F8) and the
// map of the image with the map template (F12). Which of them exist is
// one table; a missing tool's button stays disabled and its key does nothing.

#include "settings/config.h"
#include "astro/config_ephem.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_interaction.h"
#include "measurement/window_tools.h"
#include "records/config_image_measurement.h"
#include "base/paths.h"
#include "maps/ui/dialog_map_computation.h"
#include "settings/config_map_computation.h"
#include "views/ui/file_choosers.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

void TDialogImageMeasurements::BuildToolControls() {
  ContextHelp = new QPushButton(this);
  ContextHelp->setObjectName(QStringLiteral("ContextHelp"));
  // Beside the close button, in whichever row holds it.
  for (QBoxLayout* row : findChildren<QBoxLayout*>()) {
    if (row->indexOf(ButtonClose) < 0) continue;
    row->insertWidget(row->indexOf(ButtonClose), ContextHelp);
    break;
  }
  if (auto* group = findChild<QGroupBox*>(QStringLiteral("GroupMapComputation"))) {
    auto* rows = new QVBoxLayout(group);
    ButtonMapComputationStart = new QPushButton(group);
    ButtonMapComputationStart->setObjectName(QStringLiteral("ButtonMapComputationStart"));
    rows->addWidget(ButtonMapComputationStart);
  }
  for (const TMeasurementToolEntry& tool : MeasurementWindowTools()) {
    if (!tool.control) continue;
    if (auto* button = findChild<QAbstractButton*>(QLatin1String(tool.control))) button->setEnabled(tool.available);
  }
  connect(ContextHelp, &QPushButton::clicked, this, [this] { ContextHelpClick(); });
  connect(Ephemeriden, &QPushButton::clicked, this, [this] { EphemeridenClick(); });
  connect(ButtonMapComputationStart, &QPushButton::clicked, this, [this] { ButtonMapComputationStartClick(); });
  mShowHelp = [this](const QString& topic) { mConfig->CallHelpTopic(topic); };
}

void TDialogImageMeasurements::SetToolCaptions() {
  ContextHelp->setText(mConfig->GetIDString(_DlgMeasurementHelpCaption));
  ButtonMapComputationStart->setText(mConfig->GetIDString(_DlgMeasurementButtonMapComputationStartCaption));
}

void TDialogImageMeasurements::ContextHelpClick() {
  const int page = PageControl->currentIndex();
  if (mShowHelp) mShowHelp(QString::fromLatin1(MeasurementHelpTopic(page)));
  // The control each page's keys work from.
  QWidget* focus[] = {OpenImage, ZoomEdit, Interaction().KreuzGroesse, ButtonMeasDist, OrieNormal};
  if (page >= 0 && page < 5 && focus[page] && focus[page]->isEnabled()) focus[page]->setFocus();
}

void TDialogImageMeasurements::EphemeridenClick() {
  if (!IsMeasurementToolAvailable(TMeasurementTool::kEphemerisWindow) || !mGlobalConfig) return;
  if (PageControl->currentIndex() == kPagePositions && Interaction().KreuzGroesse) Interaction().KreuzGroesse->setFocus();
  // The ephemeris window starts from the image's time, site and orientation.
  TEphemData& e = mGlobalConfig->Data(mPlanet).mEphemConfig->mData;
  double jd = 0, longitude = 0, latitude = 0;
  if (GetJDFromEdits(jd)) e.mJD = jd;
  if (GetGeographicPositionInput(longitude, latitude)) {
    e.mGLongDeg = longitude;
    e.mGLatDeg = latitude;
  }
  e.mOrientierung = Settings().GetCurrentBildorientierung();
  emit ephemerisWindowRequested(int(mPlanet), int(Settings().mData3.mObservingPlace));
}

void TDialogImageMeasurements::ButtonMapComputationStartClick() {
  if (!IsMeasurementToolAvailable(TMeasurementTool::kMapComputation) || !mGlobalConfig) return;
  // One map at a time: the map window lets events through while it computes.
  static bool inProgress = false;
  if (inProgress) return;
  inProgress = true;
  const QString dataPath = mConfig->GetDataPath();
  const QString templateFile =
      ResolveStoredPathAgainst(dataPath, mConfig->Data(mPlanet).mMapComputationTemplateSettingsFilenameRelative_WIDE);
  TClassConfigMapComputation map(mPlanet);
  ExchangeSettings(false);
  auto entry = std::make_unique<TConfigMapComputationImageMeasurementSettings>(mPlanet);
  const QString image = ResolveStoredPathAgainst(dataPath, Settings().mImageFileNameRelative_WIDE);
  if (templateFile.isEmpty() || image.isEmpty() || !map.LoadData(templateFile) ||
      !entry->mImageMeasurementConfig.CopyData(Settings(), false)) {
    inProgress = false;
    return;
  }
  // The image as the window shows it, in the map's system, without a drift.
  const TClassConfigImageMeasurement& ims = Settings();
  entry->mData.mColorChannel = ims.mData.mColorChannel;
  entry->mData.mHelligkeit = int32_t(std::lround(ims.mData.mHelligkeit));
  entry->mData.mKontrast = ims.mData.mKontrast;
  entry->mData.mGamma = ims.mData.mGamma;
  entry->mData.mRandabschattungskorrektur = ims.mData2.mWithShadingCorrection;
  entry->mData.mRandabschattungsMasz = ims.mData2.mShadingMasz;
  entry->mData2.mSCBrightnessCorrAngleDeg = ims.mData4.mSCBrightnessCorrAngleDeg;
  entry->mData.mSystem = map.mData.mMapLongitudeSystem;
  entry->mImageMeasurementSettingsFileNameRelativ_WIDE.clear();
  map.mImageMeasurementList.clear();
  map.mImageMeasurementList.push_back(std::move(entry));
  map.mData.mNumberOfImageMeasurements = 1;
  map.mData7.mModLongNull = 0;
  map.mData7.mModDriftDegPerDay = 0;
  map.mData7.mModJDNull = 2451545.0;
  const QFileInfo imageInfo(image);
  const QString mapFolder = map.mMapFileNameRelativ_WIDE.trimmed().isEmpty()
                                ? ExtractFilePath(image)
                                : ExtractFilePath(ResolveStoredPathAgainst(dataPath, map.mMapFileNameRelativ_WIDE));
  const QString mapFile = mapFolder + imageInfo.completeBaseName() + QLatin1Char('_') +
                          QFileInfo(templateFile).completeBaseName() + QLatin1Char('.') + imageInfo.suffix();
  map.mMapFileNameRelativ_WIDE = mapFile;
  const QString settingsFile = dataPath + imageInfo.completeBaseName() + QStringLiteral("_$_TEMP_$.mcs");
  if (!map.SaveData(settingsFile)) {
    inProgress = false;
    return;
  }
  TMapComputationWindowOptions options;
  options.mMacroFile = settingsFile;
  options.mOverwriteOutputFilesInMacroMode = true;
  options.mDoNotMinimizeAndCloseInMacroMode = true;
  TDialogMapComputation* window = TDialogMapComputation::Open(*mGlobalConfig, mGlobalClipboard, options);
  bool cancel = false;
  window->ExecuteMacro(&cancel);
  const QString retStr = window->RetStr();
  // The map window goes on as an ordinary one with these settings.
  window->LeaveMacroMode();
  QFile::remove(settingsFile);
  inProgress = false;
  if (!retStr.isEmpty()) {
    if (mShowError) mShowError(windowTitle(), retStr);
    return;
  }
  if (!cancel) OpenImageViewer(mapFile);
}
