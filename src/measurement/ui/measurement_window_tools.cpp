// The measurement window's ways out to other tools: the help of the open
// page (F1), the ephemeris window at the image's time and site (F8) and the
// map of the image (F12, not part of this build). Which of them exist is
// one table; a missing tool's button stays disabled and its key does nothing.

#include "settings/config.h"
#include "astro/config_ephem.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_interaction.h"
#include "measurement/window_tools.h"
#include "records/config_image_measurement.h"

#include <QAbstractButton>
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
  if (!IsMeasurementToolAvailable(TMeasurementTool::kMapComputation)) return;
}
