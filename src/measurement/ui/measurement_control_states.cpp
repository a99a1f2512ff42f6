// The step buttons of the two shading-correction values, and the control
// states that follow the body, the picture and the measurement file.

#include "settings/config.h"
#include "astro/planet_constants.h"
#include "base/paths.h"
#include "measurement/shading_steps.h"
#include "measurement/window_tools.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_interaction.h"
#include "records/config_image_measurement.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace {

// Puts two step buttons beside an edit in its form row.
void AddStepButtons(QLineEdit* edit, const char* upName, const char* downName, const std::function<void(bool)>& step) {
  // The edit must already sit in the form layout of its parent. With another kind of layout the
  // cast gives null and the form stays as it was.
  auto* form = qobject_cast<QFormLayout*>(edit->parentWidget()->layout());
  if (!form) return;
  int row = -1;
  QFormLayout::ItemRole role;
  form->getWidgetPosition(edit, &row, &role);
  // Qt sets the row to -1 when the layout does not hold the edit directly. Leaving here keeps the
  // edit where it is.
  if (row < 0) return;
  // The edit leaves the form before it joins the box, since a widget belongs to one layout at a
  // time. The box then takes over the field cell of the same row, so the row's label and the order
  // of the rows do not change.
  form->removeWidget(edit);
  auto* box = new QWidget(edit->parentWidget());
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(0, 0, 0, 0);
  line->addWidget(edit);
  for (const bool up : {true, false}) {
    auto* b = new QToolButton(box);
    b->setObjectName(QLatin1String(up ? upName : downName));
    b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    // The box is the context object, so the connection ends with it. The lambda holds its own copy
    // of the step function, because the parameter is gone when the click comes.
    QObject::connect(b, &QToolButton::clicked, box, [step, up] { step(up); });
    line->addWidget(b);
  }
  line->addStretch();
  form->setWidget(row, QFormLayout::FieldRole, box);
}

// Searches the window's children at any depth. A name that is not found is passed over silently,
// so a misspelt name shows up only as a control that does not change.
void EnableNamed(QWidget* window, const char* name, bool on) {
  if (QWidget* w = window->findChild<QWidget*>(QLatin1String(name))) w->setEnabled(on);
}

}  // namespace

// Both pairs write the new value straight into the settings and then run the shared closing step.
// The edits must be in their form rows before this runs, otherwise AddStepButtons adds nothing.
void TMeasurementInteraction::BuildShadingSteppers() {
  TDialogImageMeasurements* w = mWindow;
  // Runs once the setting holds its new value, because the recomputation works from the settings.
  // With the correction switched off the picture need not change, and just the controls are
  // refreshed.
  const auto after = [w] {
    if (w->Settings().mData2.mWithShadingCorrection) w->RecomputeShadingAndRepaint();
    w->RefreshImageControls();
  };
  AddStepButtons(w->LDCorValEdit, "LDCorValUp", "LDCorValDown", [w, after](bool up) {
    w->FocusRule();
    double& v = w->Settings().mData2.mShadingMasz;
    v = StepShadingStrength(v, up);
    after();
  });
  AddStepButtons(w->EditLCBCorrAng, "UpDownLCBCorrAngUp", "UpDownLCBCorrAngDown", [w, after](bool up) {
    w->FocusRule();
    int32_t& v = w->Settings().mData4.mSCBrightnessCorrAngleDeg;
    v = StepShadingAngle(v, up);
    after();
  });
}

// Can be run again at any moment, also from the toggled handler of CheckShowOldPositions: enabling
// or hiding a control does not toggle it, so there is no loop.
void TMeasurementInteraction::RefreshControlStates() {
  TDialogImageMeasurements* w = mWindow;
  const TPlanet planet = w->mPlanet;
  const int systems = NumberOfLongitudeSystems(planet);
  // Mars shows its solar time and the sub-solar point in the second and third column.
  const bool second = systems >= 2 || planet == _Mars, third = systems >= 3 || planet == _Mars;
  // A body with two longitude systems gets the second column but not the third. Mars gets both,
  // whatever its count.
  for (QLabel* l : {InfoZM2, InfoL2}) l->setVisible(second);
  for (QLabel* l : {InfoZM3, InfoL3}) l->setVisible(third);

  const TClassConfigImageMeasurement& s = w->Settings();
  const bool file = !s.mMeaFileNameRelative_WIDE.isEmpty();
  // The stored positions need a file and the tick. The check box itself depends on the file alone,
  // so it can still be ticked again after it has been cleared.
  const bool old = file && w->CheckShowOldPositions->isChecked();
  EnableNamed(w, "GroupBoxOldPositions", file);
  w->CheckShowOldPositions->setEnabled(file);
  for (const char* name : {"CheckShowObjDescr", "LabelOldPosSize", "SizeOldPositions", "SizeOldPositionsUpDown",
                           "LabelTimeDiff", "TrackTimeDiff", "CheckNoFutureMeasurements"}) {
    EnableNamed(w, name, old);
  }
  CopyPosDataToWindowsClipboard->setVisible(planet == _Mars);
  const QString map = w->Config().Data(planet).mMapComputationTemplateSettingsFilenameRelative_WIDE;
  // The empty name is tested first, so that it is not resolved to a path. A template that is named
  // but no longer on disk also leaves the two buttons disabled.
  const bool template_ = !map.isEmpty() && QFileInfo::exists(RelativeToAbsolutePath(map));
  EnableNamed(w, "ButtonMapComputationStart", template_);
  EnableNamed(w, "ButtonMapComputationTemplateFileOpen", template_);
  w->AddImage->setEnabled(HasImage());
  // The correction and its two values, which the map engine's disc brightness
  // corrections apply.
  const bool shading = IsMeasurementToolAvailable(TMeasurementTool::kShadingCorrection);
  for (const char* name : {"WithShadingCorrection", "LDCorValEdit", "LDCorValUp", "LDCorValDown", "EditLCBCorrAng",
                           "UpDownLCBCorrAngUp", "UpDownLCBCorrAngDown"}) {
    EnableNamed(w, name, shading);
  }
}
