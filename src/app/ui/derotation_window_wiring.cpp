#include "app/ui/derotation_window_wiring.h"

#include "app/ui/map_window_wiring.h"
#include "app/ui/record_list_wiring.h"
#include "base/ui/child_window_host.h"
#include "derotation/ui/dialog_derotation_of_images.h"

void InstallDeRotationWindowLinks() {
  TDialogDeRotationOfImages::sChooseImsFiles = &ChooseImsFilesWithPreview;
  // The measurement's settings are in place in the global configuration already.
  TDialogDeRotationOfImages::sOpenImageMeasurement = [](TClassConfig& config, QWidget*) {
    OpenLinkedImageMeasurementWindow(FindChildWindowArea(), config, true, false, false);
  };
}
