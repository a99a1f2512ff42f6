/*
 * Fills the shared table of position list links with callbacks for printing, the ephemeris window
 * and image measurement, and registers the two list dialogs with the choosers. An image
 * measurement window opened through the table is wired in turn by LinkImageMeasurementWindow,
 * which leads its requests to record lists and the ephemeris window.
 */
#include "app/ui/position_list_wiring.h"

#include "app/config.h"
#include "app/ui/file_choosers.h"
#include "ephemwin/ui/ephemeris_window.h"
#include "imaging/ui/imaging_ui_services.h"
#include "measurement/ui/image_measurement_window.h"
#include "views/ui/dialog_list_printing_pav.h"
#include "views/ui/dialog_list_printing_wse.h"
#include "views/ui/position_list_links.h"
#include "views/ui/view_averages.h"
#include "views/ui/view_selections.h"

namespace {

// One template serves both print dialogs because their constructors take the same arguments.
// exec() blocks until the dialog is closed, so the request's pointers must stay valid that long.
template <class Dialog>
void ShowPrintDialog(const TPositionListPrintRequest& r) {
  if (!r.mConfig || !r.mFile) return;
  if (r.mSelection) {
    Dialog(r.mOwner, *r.mConfig, *r.mFile, *r.mSelection, r.mModData, r.mOfsData, r.mGraData).exec();
  } else {
    Dialog(r.mOwner, *r.mConfig, *r.mFile, r.mModData, r.mOfsData, r.mGraData).exec();
  }
}

}  // namespace

void InstallPositionListWindows() {
  TDialogViewSelections::RegisterWithChoosers();
  TDialogViewPositionalAverages::RegisterWithChoosers();
  TPositionListLinks& links = PositionListLinks();
  links.mPrintSelections = &ShowPrintDialog<TDialogListPrintingWSE>;
  links.mPrintAverages = &ShowPrintDialog<TDialogListPrintingPAV>;
  links.mEphemeris = [](QWidget* owner, TClassConfig& config, TObservingPlace place, bool modal) {
    const TPlanet body = config.mGlobalData.mApplicationPlanet;
    if (!IsRealPlanet(body)) return;
    if (!modal) {
      TDialogEphemeriden::ShowForCurrentBody(config, place);
      return;
    }
    // The modal window is shown without blocking, so it lives on the heap and deletes itself when
    // closed.
    auto* window = new TDialogEphemeriden(owner, config, body, place, true);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlag(Qt::Window);
    window->setWindowModality(Qt::WindowModal);
    window->show();
  };
  links.mImageMeasurement = [](QWidget*, TClassConfig& config) {
    TDialogImageMeasurements* window =
        TDialogImageMeasurements::Open(imaging_ui::ChildArea(), &config, nullptr, true, false, true);
    if (window) LinkImageMeasurementWindow(window, config);
  };
}

void LinkImageMeasurementWindow(TDialogImageMeasurements* window, TClassConfig& config) {
  if (!window) return;
  // Call this once per window: a second call would add second connections and answer each request
  // twice. As context object the window also ends the connections when it is destroyed.
  QObject::connect(window, &TDialogImageMeasurements::openMeasurementFileRequested, window,
                   [](const QString& file, int recordIndex) {
                     OpenRecordListWindow(TRecordChooserKind::Measurements, file, false, recordIndex, true);
                   });
  // The configuration is captured by reference and must outlive the window.
  QObject::connect(window, &TDialogImageMeasurements::ephemerisWindowRequested, window,
                   [&config](int observingPlace) {
                     TDialogEphemeriden::ShowForCurrentBody(config, TObservingPlace(observingPlace));
                   });
}
