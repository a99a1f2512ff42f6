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

#include "base/system_helpers.h"
#include "base/ui/message_box.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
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

// Adds the controls that lead out of the measurement window and ties them to their commands. The
// controls have to be built first, because EnableAndConnectTools looks them up by object name to
// enable them from the tool table and then connects the member pointers. The hooks installed last
// are the functions through which the measurement code opens the help, the image viewer and the
// map window. SetToolCaptions relies on the finished controls, and the ephemeris command passes
// its data through the program's configuration before it emits its signal.
void TDialogImageMeasurements::BuildToolControls() {
  ContextHelp = new QPushButton(this);
  ContextHelp->setObjectName(QStringLiteral("ContextHelp"));
  // Beside the close button, in whichever row holds it.
  for (QBoxLayout* row : findChildren<QBoxLayout*>()) {
    if (row->indexOf(ButtonClose) < 0) continue;
    row->insertWidget(row->indexOf(ButtonClose), ContextHelp);
    break;
  }
  BuildMapComputationControls();
  AddObservingPlacesButton();
  EnableAndConnectTools();
  InstallMapHooks();
}

// The map template row and its start button; the archive and the batch below the map group.
void TDialogImageMeasurements::BuildMapComputationControls() {
  // The object name is more than a label: EnableAndConnectTools finds the buttons by it, so it
  // must agree with the name in the tool table.
  const auto tool = [](QWidget* parent, const char* name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  if (auto* group = findChild<QGroupBox*>(QStringLiteral("GroupMapComputation"))) {
    auto* rows = new QVBoxLayout(group);
    auto* desc = new QLabel(group);
    desc->setObjectName(QStringLiteral("MapComputationTemplateFileDesc"));
    rows->addWidget(desc);
    auto* templateRow = new QHBoxLayout();
    MapComputationTemplateFile = new QLineEdit(group);
    MapComputationTemplateFile->setObjectName(QStringLiteral("MapComputationTemplateFile"));
    // The field shows only a file name, not the stored path, so typing here could not give a
    // usable template.
    MapComputationTemplateFile->setReadOnly(true);
    desc->setBuddy(MapComputationTemplateFile);
    ButtonMapComputationTemplateFileSelect = tool(group, "ButtonMapComputationTemplateFileSelect");
    ButtonMapComputationTemplateFileSelect->setText(QStringLiteral("..."));
    ButtonMapComputationTemplateFileOpen = tool(group, "ButtonMapComputationTemplateFileOpen");
    ButtonMapComputationTemplateFileOpen->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ButtonResetMapComputationSettings = tool(group, "ButtonResetMapComputationSettings");
    ButtonResetMapComputationSettings->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    templateRow->addWidget(MapComputationTemplateFile, 1);
    for (QToolButton* b : {ButtonMapComputationTemplateFileSelect, ButtonMapComputationTemplateFileOpen,
                           ButtonResetMapComputationSettings}) {
      templateRow->addWidget(b);
    }
    rows->addLayout(templateRow);
    ButtonMapComputationStart = new QPushButton(group);
    ButtonMapComputationStart->setObjectName(QStringLiteral("ButtonMapComputationStart"));
    rows->addWidget(ButtonMapComputationStart);
    // The archive and the batch below the map group, on the same page.
    if (auto* column = qobject_cast<QVBoxLayout*>(group->parentWidget()->layout())) {
      CmdSaveETransmitProject = new QPushButton(group->parentWidget());
      CmdSaveETransmitProject->setObjectName(QStringLiteral("CmdSaveETransmitProject"));
      CmdBatchCreateIMS = new QPushButton(group->parentWidget());
      CmdBatchCreateIMS->setObjectName(QStringLiteral("CmdBatchCreateIMS"));
      // Counted from the group's own place: with the group at index 3, the archive button goes to
      // 4 and the batch button to 5.
      const int at = column->indexOf(group) + 1;
      column->insertWidget(at, CmdSaveETransmitProject);
      column->insertWidget(at + 1, CmdBatchCreateIMS);
    }
  }
}

// The places button at the end of the latitude row.
void TDialogImageMeasurements::AddObservingPlacesButton() {
  for (QHBoxLayout* row : findChildren<QHBoxLayout*>()) {
    // The row has no pointer of its own here, so it is recognised by the latitude field it holds.
    if (row->indexOf(GBMaskEdit) < 0) continue;
    ButtonObservingPlaces = new QPushButton(QStringLiteral("..."), GBMaskEdit->parentWidget());
    ButtonObservingPlaces->setObjectName(QStringLiteral("ButtonObservingPlaces"));
    // Push buttons in a dialog are auto-default, and Enter in an input field could otherwise open
    // the places menu.
    ButtonObservingPlaces->setAutoDefault(false);
    // As narrow as its three dots, like the other "..." buttons.
    ButtonObservingPlaces->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The limit follows the font: if the three dots are 9 pixels wide, the button may be at most
    // 27.
    ButtonObservingPlaces->setMaximumWidth(
        ButtonObservingPlaces->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 3);
    row->addWidget(ButtonObservingPlaces);
    break;
  }
}

// Tools not built here stay disabled.
void TDialogImageMeasurements::EnableAndConnectTools() {
  for (const TMeasurementToolEntry& entry : MeasurementWindowTools()) {
    // An entry without a control name has no button to enable or disable.
    if (!entry.control) continue;
    // Sets the state both ways, so a button is also disabled here if its tool is not available. A
    // name that matches no child is passed over.
    if (auto* button = findChild<QAbstractButton*>(QLatin1String(entry.control))) button->setEnabled(entry.available);
  }
  connect(ContextHelp, &QPushButton::clicked, this, [this] { ContextHelpClick(); });
  connect(Ephemeriden, &QPushButton::clicked, this, [this] { EphemeridenClick(); });
  connect(ButtonMapComputationStart, &QPushButton::clicked, this, [this] { ButtonMapComputationStartClick(); });
  connect(ButtonMapComputationTemplateFileSelect, &QToolButton::clicked, this,
          [this] { ButtonMapComputationTemplateFileSelectClick(); });
  connect(ButtonMapComputationTemplateFileOpen, &QToolButton::clicked, this,
          [this] { ButtonMapComputationTemplateFileOpenClick(); });
  connect(ButtonResetMapComputationSettings, &QToolButton::clicked, this,
          [this] { ButtonResetMapComputationSettingsClick(); });
  connect(CmdSaveETransmitProject, &QPushButton::clicked, this, [this] { CmdSaveETransmitProjectClick(); });
  connect(CmdBatchCreateIMS, &QPushButton::clicked, this, [this] { CmdBatchCreateIMSClick(); });
  connect(ButtonObservingPlaces, &QPushButton::clicked, this, [this] { ButtonObservingPlacesClick(); });
}

// Help, the map viewer and the map macro run for the measurement tools.
void TDialogImageMeasurements::InstallMapHooks() {
  // Looks up mConfig at the time of the call, not when the hook is installed.
  mShowHelp = [this](const QString& topic) { mConfig->CallHelpTopic(topic); };
  mShowMap = [](const QString& mapFile) { OpenImageViewer(mapFile); };
  // Runs a map computation from a settings file and returns the window's result text. The caller's
  // config is used, which need not be the window's own mConfig.
  mRunMapMacro = [this](TClassConfig& config, const QString& settingsFile, bool keepOpen, bool createXml,
                        bool saveAs8Bit, bool& cancelled) {
    TMapComputationWindowOptions options;
    options.mMacroFile = settingsFile;
    options.mOverwriteOutputFilesInMacroMode = true;
    options.mDoNotMinimizeAndCloseInMacroMode = keepOpen;
    options.mCreateXmlFile = createXml;
    options.mSaveAs8BitImage = saveAs8Bit;
    // Cleared before either branch, so a value left from an earlier run can't be taken for a
    // cancellation of this one.
    cancelled = false;
    if (keepOpen) {
      // The map window goes on as an ordinary one with these settings.
      TDialogMapComputation* window = TDialogMapComputation::Open(config, mGlobalClipboard, options);
      window->ExecuteMacro(&cancelled);
      // The text is fetched before the window leaves macro mode and becomes an ordinary window
      // that outlives this call.
      const QString text = window->RetStr();
      window->LeaveMacroMode();
      return text;
    }
    // Here the window is a local object without a parent, and it is destroyed as soon as its
    // result text has been returned.
    TDialogMapComputation window(nullptr, config, mGlobalClipboard, options);
    window.ExecuteMacro(&cancelled);
    return window.RetStr();
  };
}

void TDialogImageMeasurements::SetToolCaptions() {
  const auto t = [this](TStringID id) { return mConfig->GetIDString(id); };
  ContextHelp->setText(t(_DlgMeasurementHelpCaption));
  ButtonMapComputationStart->setText(t(_DlgMeasurementButtonMapComputationStartCaption));
  if (auto* desc = findChild<QLabel*>(QStringLiteral("MapComputationTemplateFileDesc")))
    desc->setText(t(_DlgMeasurementMapComputationTemplateFileDescCaption));
  ButtonMapComputationTemplateFileSelect->setToolTip(t(_DlgMeasurementButtonMapComputationTemplateFileSelectHint));
  ButtonMapComputationTemplateFileOpen->setToolTip(t(_DlgMeasurementButtonMapComputationTemplateFileOpenHint));
  ButtonResetMapComputationSettings->setToolTip(t(_DlgMeasurementButtonResetMapComputationSettingsHint));
  CmdSaveETransmitProject->setText(ReplaceLineBreaks(t(_DlgMeasurementButtonSaveETransmitProject)));
  // Captions can be set while a batch runs, and the button must then keep the running text.
  // CmdBatchCreateIMSClick switches between the same two texts.
  CmdBatchCreateIMS->setText(mCreateIMSFilesInProgress ? t(_DlgFileInfo10) : t(_DlgMeasurementButtonBatchCreateIMS));
  ButtonObservingPlaces->setToolTip(t(_DlgMeasurementObservingPlacesHint));
  ShowMapTemplateName();
}

void TDialogImageMeasurements::ShowMapTemplateName() {
  const QString stored = mConfig->Data(mPlanet).mMapComputationTemplateSettingsFilenameRelative_WIDE;
  // The field shows the bare file name and the tooltip the full path. With no template stored both
  // are emptied, so nothing remains from an earlier one.
  MapComputationTemplateFile->setText(stored.isEmpty() ? QString() : ExtractFileName(FromStoredPath(stored)));
  MapComputationTemplateFile->setToolTip(stored.isEmpty() ? QString() : RelativeToAbsolutePath(stored));
}

void TDialogImageMeasurements::ContextHelpClick() {
  const int page = PageControl->currentIndex();
  if (mShowHelp) mShowHelp(QString::fromLatin1(MeasurementHelpTopic(page)));
  // The control each page's keys work from.
  QWidget* focus[] = {OpenImage, ZoomEdit, Interaction().KreuzGroesse, ButtonMeasDist, OrieNormal};
  // The array follows the page order, so a new page needs an entry at its index and a higher
  // limit. A control that is missing or disabled leaves the focus where it is.
  if (page >= 0 && page < 5 && focus[page] && focus[page]->isEnabled()) focus[page]->setFocus();
}

void TDialogImageMeasurements::EphemeridenClick() {
  // The start values are written into the program's configuration, so without one there is nothing
  // to hand over and the click has no effect.
  if (!IsMeasurementToolAvailable(TMeasurementTool::kEphemerisWindow) || !mGlobalConfig) return;
  if (PageControl->currentIndex() == kPagePositions && Interaction().KreuzGroesse)
    Interaction().KreuzGroesse->setFocus();
  // The ephemeris window starts from the image's time, site and orientation.
  TEphemData& e = mGlobalConfig->Data(mPlanet).mEphemConfig->mData;
  double jd = 0, longitude = 0, latitude = 0;
  // If the time can't be read from the fields, the ephemeris window keeps its earlier time. The
  // site below follows the same rule, with longitude and latitude replaced together or not at all.
  if (GetJDFromEdits(jd)) e.mJD = jd;
  if (GetGeographicPositionInput(longitude, latitude)) {
    e.mGLongDeg = longitude;
    e.mGLatDeg = latitude;
  }
  // Taken from the settings, whereas time and site are read from the input fields.
  e.mOrientierung = Settings().GetCurrentBildorientierung();
  // Emitted last, so that a directly connected receiver already finds the new values in the
  // configuration.
  emit ephemerisWindowRequested(int(mPlanet), int(Settings().mData3.mObservingPlace));
}
