#include "app/ui/position_list_wiring.h"

#include "app/config.h"
#include "app/ui/file_choosers.h"
#include "ephemwin/ui/ephemeris_window.h"
#include "imaging/ui/imaging_ui_services.h"
#include "measurement/ui/image_measurement_window.h"
#include "views/ui/position_list_links.h"
#include "views/ui/view_averages.h"
#include "views/ui/view_selections.h"

void InstallPositionListWindows() {
  TDialogViewSelections::RegisterWithChoosers();
  TDialogViewPositionalAverages::RegisterWithChoosers();
  TPositionListLinks& links = PositionListLinks();
  links.mEphemeris = [](QWidget* owner, TClassConfig& config, TObservingPlace place, bool modal) {
    const TPlanet body = config.mGlobalData.mApplicationPlanet;
    if (!IsRealPlanet(body)) return;
    if (!modal && place == _PlanetEarth) {
      TDialogEphemeriden::ShowForCurrentBody(config);
      return;
    }
    auto* window = new TDialogEphemeriden(modal ? owner : nullptr, config, body, place, modal);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (modal) {
      window->setWindowFlag(Qt::Window);
      window->setWindowModality(Qt::WindowModal);
      window->show();
    } else {
      imaging_ui::ShowAsChildWindow(window);
    }
  };
  links.mImageMeasurement = [](QWidget*, TClassConfig& config) {
    TDialogImageMeasurements* window =
        TDialogImageMeasurements::Open(imaging_ui::ChildArea(), &config, nullptr, true, false, true);
    if (!window) return;
    QObject::connect(window, &TDialogImageMeasurements::openMeasurementFileRequested, window,
                     [](const QString& file) {
                       OpenRecordListWindow(TRecordChooserKind::Measurements, file, false, 0, true);
                     });
  };
}
