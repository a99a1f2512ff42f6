// The measurement window's observing places (image page) and the batch
// creation of measurement settings for an image set, whose button stops a
// running batch after a question.

#include "measurement/ui/image_measurement_window.h"

#include "ephemwin/ui/observing_places_popup.h"
#include "measurement/ui/batch_ims_run.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"

#include <QPushButton>

TObservingPlacesLinks TDialogImageMeasurements::ObservingPlacesLinks() {
  TObservingPlacesLinks links;
  links.currentSite = [this](double& longitude, double& latitude) {
    return GetGeographicPositionInput(longitude, latitude);
  };
  links.pick = [this](double longitude, double latitude) { SetGeographicPosition(longitude, latitude, true); };
  links.questions = mPlaceNameQuestions;
  return links;
}

void TDialogImageMeasurements::ButtonObservingPlacesClick() {
  ShowObservingPlacesPopup(PopupMenuObservingPlaces, this, ButtonObservingPlaces, *mConfig, ObservingPlacesLinks());
}

void TDialogImageMeasurements::PopUpObservingPlacesClick(int index) {
  PickObservingPlace(index, ObservingPlacesLinks());
}

void TDialogImageMeasurements::CommandSaveObservingPlaceClick() {
  SaveCurrentObservingPlace(ButtonObservingPlaces, *mConfig, ObservingPlacesLinks());
}

void TDialogImageMeasurements::CommandLoadObservingPlaceClick() { ManageObservingPlaces(this, *mConfig); }

void TDialogImageMeasurements::CmdBatchCreateIMSClick() {
  if (mCreateIMSFilesInProgress) {
    if (mAskYesNo(mConfig->GetIDString(_DlgSelection90), true)) {
      mCancelCreateIMSFiles = true;
      if (mBatchRun) mBatchRun->Stop();
    }
    return;
  }
  ExchangeSettings(false);
  mCancelCreateIMSFiles = false;
  if (!mBatchRun) {
    auto kept = std::make_shared<QString>();
    // The program's configuration, not the window's copy: it keeps the recent list.
    TClassConfig& program = mGlobalConfig ? *mGlobalConfig : *mConfig;
    mBatchRun = std::make_unique<TBatchIMSRun>(this, program, ProgressBarAutoAdj, [this, kept](const QString& text) {
      // The image in work; empty: the text from before the run.
      if (!text.isEmpty() && kept->isNull()) *kept = StatusText(1);
      SetStatus(1, text.isEmpty() ? *kept : text);
      if (text.isEmpty()) *kept = QString();
    });
    mBatchRun->setParent(nullptr);  // owned here, freed before the window's children
    mBatchRun->mFinished = [this] {
      mCreateIMSFilesInProgress = false;
      CmdBatchCreateIMS->setText(mConfig->GetIDString(_DlgMeasurementButtonBatchCreateIMS));
    };
  }
  TClassConfigImageMeasurement tmpl(mPlanet);
  if (!tmpl.CopyData(Settings(), false)) return;
  mCreateIMSFilesInProgress = true;
  CmdBatchCreateIMS->setText(mConfig->GetIDString(_DlgFileInfo10));
  if (!mBatchRun->Start(tmpl)) {
    mCreateIMSFilesInProgress = false;
    CmdBatchCreateIMS->setText(mConfig->GetIDString(_DlgMeasurementButtonBatchCreateIMS));
  }
}
