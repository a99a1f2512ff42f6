/*
 * Edits the drift extraction settings of the application planet on a private copy of the
 * configuration and writes them back only on OK. ExchangeData moves values between that copy and
 * the controls in either direction. While the user types, CheckInput reads the fields into a
 * throwaway probe, runs the numbered checks on it and keeps the verdict in mValid, which drives
 * the OK button and done. The time between the two images is computed when the controls are filled
 * and reused by the checks. mDlgInitialisierung marks the phases in which the controls are being
 * filled and holds back UpdateControls.
 */
#include "driftextract/ui/drift_extraction_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/ui/message_box.h"
#include "driftextract/drift_extraction_checks.h"
#include "maps/measurement_image.h"
#include "settings/config.h"
#include "settings/config_drift_extraction.h"

namespace {

bool ReadDouble(const QLineEdit* edit, double& value) {
  bool ok = false;
  const double v = TrimToPointDecimal(edit->text()).toDouble(&ok);
  if (ok && std::isfinite(v)) value = v;
  return ok && std::isfinite(v);
}

// Same contract as ReadDouble, for whole numbers: "12" is stored, while "12.5" or an empty text
// leaves value as it was and returns false.
bool ReadInt(const QLineEdit* edit, int32_t& value) {
  bool ok = false;
  const int v = edit->text().trimmed().toInt(&ok);
  if (ok) value = v;
  return ok;
}

// Goes by the ending of the name alone, without opening the file; upper and lower case count the
// same.
bool IsImageMeasurementName(const QString& stored) {
  return QFileInfo(FromStoredPath(stored)).suffix().compare(QLatin1String("ims"), Qt::CaseInsensitive) == 0;
}

// The parent owns the new widget. The object name matters: SetDialogTexts finds the captions that
// have no member pointer by it, so a name changed in only one of the two places leaves that
// caption empty.
template <class W>
W* Make(QWidget* parent, const char* name) {
  auto* w = new W(parent);
  w->setObjectName(QLatin1String(name));
  return w;
}

}  // namespace

TDialogDriftExtractionOptions::TDialogDriftExtractionOptions(QWidget* owner, TClassConfig& config)
    : QDialog(owner), mGlobalConfig(config), mConfig(std::make_unique<TClassConfig>(false, false)) {
  // All later reading and editing goes to this copy; mGlobalConfig is not used again until done.
  mConfig->CopyData(config);
  // The question sits behind a callable that ResetClick tests and calls, so a different answer can
  // be plugged in without showing a message box.
  mAskReset = [this] {
    return AskYesNo(mConfig.get(), QString(), mConfig->GetIDString(_DlgDriftExtraction74), tkbNo) == mrYes;
  };
  BuildControls();
  SetDialogTexts();
  ExchangeData(true);
  // ExchangeData has to come first: it fills the fields that CheckInput reads and computes
  // mDiffJD, which the checks use.
  CheckInput();
  mDlgInitialisierung = false;
  UpdateControls();
  // Connected last, so filling the list and the fields above triggers no checks; the direct calls
  // of CheckInput and UpdateControls set the first state instead.
  Connect();
  mConfig->ScaleDialog(this);
  // The window follows its content and cannot be resized by hand, so it also adapts when
  // UpdateControls hides a check box.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Defined here, where TClassConfig is a complete type, because destroying the unique_ptr needs
// that.
TDialogDriftExtractionOptions::~TDialogDriftExtractionOptions() = default;

// Looks up the planet's block in the private copy, not in the caller's configuration, so changes
// made through the reference are gone after Cancel.
TClassConfigDriftExtraction& TDialogDriftExtractionOptions::Settings() {
  return *mConfig->Data(mConfig->mGlobalData.mApplicationPlanet).mDriftExtractionConfig;
}

void TDialogDriftExtractionOptions::BuildControls() {
  setObjectName(QStringLiteral("DialogDriftExtractionOptions"));
  StatusBar = Make<QStatusBar>(this, "StatusBar");
  StatusBar->setSizeGripEnabled(false);
  ButtonOk = Make<QPushButton>(this, "ButtonOk");
  ButtonCancel = Make<QPushButton>(this, "ButtonCancel");
  Reset = Make<QPushButton>(this, "Reset");
  ContextHelp = Make<QPushButton>(this, "ContextHelp");
  ButtonOk->setDefault(true);
  auto* columns = new QHBoxLayout;
  // The groups must be built in the order longitude, latitude, options: each appends its unit
  // labels to mUnitLabels, and SetDialogTexts finds two labels of the options group by counting
  // from the end of that list.
  columns->addWidget(BuildLongitudeGroup(), 0, Qt::AlignTop);
  auto* right = new QVBoxLayout;
  right->addWidget(BuildLatitudeGroup());
  right->addWidget(BuildOptionsGroup());
  right->addStretch(1);
  columns->addLayout(right);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ContextHelp);
  buttons->addWidget(Reset);
  buttons->addStretch(1);
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  auto* main = new QVBoxLayout(this);
  main->addLayout(columns);
  main->addLayout(buttons);
  main->addWidget(StatusBar);
}

QWidget* TDialogDriftExtractionOptions::BuildLongitudeGroup() {
  GroupLong = Make<QGroupBox>(this, "GroupLong");
  auto* grid = new QGridLayout(GroupLong);
  int row = 0;
  // Adds one row: caption in column 0, optional prefix in 1, edit field in 2, unit in 3. It sets
  // the member pointer passed by reference and moves row on. The unit label is returned because
  // the interval rows keep theirs, so that UpdateControls can grey it together with its field.
  auto field = [&](QLineEdit*& edit, const char* name, QLabel* label, QLabel* prefix = nullptr) {
    edit = Make<QLineEdit>(GroupLong, name);
    edit->setMaximumWidth(80);
    auto* unit = Make<QLabel>(GroupLong, "Unit");
    mUnitLabels << unit;
    grid->addWidget(label, row, 0);
    if (prefix) grid->addWidget(prefix, row, 1, Qt::AlignRight);
    grid->addWidget(edit, row, 2);
    grid->addWidget(unit, row, 3);
    label->setBuddy(edit);
    ++row;
    return unit;
  };
  field(EditLongStep, "EditLongStep", Make<QLabel>(GroupLong, "LabelLongStep"));
  field(EditLongFrom, "EditLongFrom", Make<QLabel>(GroupLong, "LabelLongFrom"));
  field(EditLongTo, "EditLongTo", Make<QLabel>(GroupLong, "LabelLongTo"));
  CheckComputeRunningLongIntervals = Make<QCheckBox>(GroupLong, "CheckComputeRunningLongIntervals");
  grid->addWidget(CheckComputeRunningLongIntervals, row++, 0, 1, 4);
  LabLongInterval = Make<QLabel>(GroupLong, "LabLongInterval");
  LabLongIntervalPraefix = Make<QLabel>(GroupLong, "LabLongIntervalPraefix");
  LabLongIntervalMeas = field(EditLongInterval, "EditLongInterval", LabLongInterval, LabLongIntervalPraefix);
  LabLongIntervalIncrement = Make<QLabel>(GroupLong, "LabLongIntervalIncrement");
  LabLongIntervalIncrementMeas =
      field(EditLongIntervalIncrement, "EditLongIntervalIncrement", LabLongIntervalIncrement);

  GroupImageMeasurements = Make<QGroupBox>(GroupLong, "GroupImageMeasurements");
  auto* ims = new QGridLayout(GroupImageMeasurements);
  LabMap1DlCM = Make<QLabel>(GroupImageMeasurements, "LabMap1DlCM");
  LabMap2DlCM = Make<QLabel>(GroupImageMeasurements, "LabMap2DlCM");
  EditDlCMMap1 = Make<QLineEdit>(GroupImageMeasurements, "EditDlCMMap1");
  EditDlCMMap2 = Make<QLineEdit>(GroupImageMeasurements, "EditDlCMMap2");
  MeasDlCMMap1 = Make<QLabel>(GroupImageMeasurements, "MeasDlCMMap1");
  MeasDlCMMap2 = Make<QLabel>(GroupImageMeasurements, "MeasDlCMMap2");
  mUnitLabels << MeasDlCMMap1 << MeasDlCMMap2;
  LabelSystem = Make<QLabel>(GroupImageMeasurements, "LabelSystem");
  SpinEditSystem = Make<QSpinBox>(GroupImageMeasurements, "SpinEditSystem");
  for (QLineEdit* e : {EditDlCMMap1, EditDlCMMap2}) e->setMaximumWidth(80);
  ims->addWidget(LabMap1DlCM, 0, 0), ims->addWidget(EditDlCMMap1, 0, 1), ims->addWidget(MeasDlCMMap1, 0, 2);
  ims->addWidget(LabMap2DlCM, 1, 0), ims->addWidget(EditDlCMMap2, 1, 1), ims->addWidget(MeasDlCMMap2, 1, 2);
  ims->addWidget(LabelSystem, 2, 0), ims->addWidget(SpinEditSystem, 2, 1);
  grid->addWidget(GroupImageMeasurements, row++, 0, 1, 4);

  GroupOutputType = Make<QGroupBox>(GroupLong, "GroupOutputType");
  auto* out = new QVBoxLayout(GroupOutputType);
  RadioButtonMinMaxValues = Make<QRadioButton>(GroupOutputType, "RadioButtonMinMaxValues");
  RadioButtonSingularValues = Make<QRadioButton>(GroupOutputType, "RadioButtonSingularValues");
  // Radio buttons exclude each other among siblings. The three value buttons need a parent of
  // their own, otherwise choosing one of them would clear the choice between the two output types
  // above.
  auto* panel = Make<QWidget>(GroupOutputType, "PanelOutputValues");
  auto* values = new QVBoxLayout(panel);
  values->setContentsMargins(20, 0, 0, 0);
  RadioButtonLongDriftInCurrentSystem = Make<QRadioButton>(panel, "RadioButtonLongDriftInCurrentSystem");
  RadioButtonLongDriftInDefaultSystem = Make<QRadioButton>(panel, "RadioButtonLongDriftInDefaultSystem");
  RadioButtonMetricVelocityInDefaultSystem = Make<QRadioButton>(panel, "RadioButtonMetricVelocityInDefaultSystem");
  for (QRadioButton* b : {RadioButtonLongDriftInCurrentSystem, RadioButtonLongDriftInDefaultSystem,
                          RadioButtonMetricVelocityInDefaultSystem})
    values->addWidget(b);
  out->addWidget(RadioButtonMinMaxValues);
  out->addWidget(RadioButtonSingularValues);
  out->addWidget(panel);
  grid->addWidget(GroupOutputType, row++, 0, 1, 4);
  return GroupLong;
}

// Each entry carries the address of a member pointer, which is set here, so those members are
// usable only once their group is built. Unit labels are appended in row order, and row is left at
// the next free line for the widgets the caller adds below.
void TDialogDriftExtractionOptions::AddEditRows(QGroupBox* group, QGridLayout* grid, int& row,
                                                std::initializer_list<TEditRow> rows) {
  for (const TEditRow& r : rows) {
    *r.edit = Make<QLineEdit>(group, r.editName);
    (*r.edit)->setMaximumWidth(80);
    auto* label = Make<QLabel>(group, r.labelName);
    auto* unit = Make<QLabel>(group, "Unit");
    mUnitLabels << unit;
    grid->addWidget(label, row, 0), grid->addWidget(*r.edit, row, 1), grid->addWidget(unit, row, 2);
    label->setBuddy(*r.edit);
    ++row;
  }
}

QWidget* TDialogDriftExtractionOptions::BuildLatitudeGroup() {
  GroupLat = Make<QGroupBox>(this, "GroupLat");
  auto* grid = new QGridLayout(GroupLat);
  int row = 0;
  AddEditRows(GroupLat, grid, row,
              {{&EditLatFrom, "EditLatFrom", "LabelLatFrom"},
               {&EditLatTo, "EditLatTo", "LabelLatTo"},
               {&EditLatStep, "EditLatStep", "LabelLatStep"}});
  RadioLatCentric = Make<QRadioButton>(GroupLat, "RadioLatCentric");
  RadioLatGraphic = Make<QRadioButton>(GroupLat, "RadioLatGraphic");
  CheckSupersamplingForLatRange = Make<QCheckBox>(GroupLat, "CheckSupersamplingForLatRange");
  grid->addWidget(RadioLatCentric, row++, 0, 1, 3);
  grid->addWidget(RadioLatGraphic, row++, 0, 1, 3);
  grid->addWidget(CheckSupersamplingForLatRange, row++, 0, 1, 3);
  return GroupLat;
}

QWidget* TDialogDriftExtractionOptions::BuildOptionsGroup() {
  GroupOptions = Make<QGroupBox>(this, "GroupOptions");
  auto* grid = new QGridLayout(GroupOptions);
  int row = 0;
  AddEditRows(GroupOptions, grid, row,
              {{&EditMinContrast, "EditMinContrast", "LabMinContrast"},
               {&EditMinSignifikanz, "EditMinSignifikanz", "LabMinSignifikanz"},
               {&EditMinMappingLongitudes, "EditMinMappingLongitudes", "LabMinMappingLongitudes"}});
  auto* channelLabel = Make<QLabel>(GroupOptions, "FarbwahlDsc");
  ListColorChannel = Make<QComboBox>(GroupOptions, "ListColorChannel");
  channelLabel->setBuddy(ListColorChannel);
  grid->addWidget(channelLabel, row, 0), grid->addWidget(ListColorChannel, row++, 1, 1, 2);
  CheckBlendOutLargeObjects = Make<QCheckBox>(GroupOptions, "CheckBlendOutLargeObjects");
  CheckBlendOutMagentaAreas = Make<QCheckBox>(GroupOptions, "CheckBlendOutMagentaAreas");
  grid->addWidget(CheckBlendOutLargeObjects, row++, 0, 1, 3);
  grid->addWidget(CheckBlendOutMagentaAreas, row++, 0, 1, 3);
  return GroupOptions;
}

void TDialogDriftExtractionOptions::Connect() {
  // textChanged also fires on setText, so refilling the fields on a reset runs CheckInput while
  // some of them still hold old values. Those interim results do no harm, because ResetClick
  // checks once more when the fill is complete.
  for (QLineEdit* e :
       {EditMinContrast, EditMinSignifikanz, EditMinMappingLongitudes, EditLongFrom, EditLongTo, EditLatFrom, EditLatTo,
        EditLatStep, EditLongStep, EditDlCMMap1, EditDlCMMap2, EditLongInterval, EditLongIntervalIncrement})
    connect(e, &QLineEdit::textChanged, this, &TDialogDriftExtractionOptions::CheckInput);
  connect(ListColorChannel, &QComboBox::currentIndexChanged, this, &TDialogDriftExtractionOptions::CheckInput);
  // CheckInput ends in UpdateControls, so ticking the running intervals or switching the output
  // type also enables or greys the controls that depend on them. Controls that are not connected
  // here are read only on OK.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           RadioLatCentric, RadioLatGraphic, CheckBlendOutLargeObjects, CheckComputeRunningLongIntervals,
           RadioButtonSingularValues, RadioButtonMinMaxValues})
    connect(b, &QAbstractButton::toggled, this, &TDialogDriftExtractionOptions::CheckInput);
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Reset, &QPushButton::clicked, this, &TDialogDriftExtractionOptions::ResetClick);
  connect(ContextHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("DriftExtraction")); });
}

void TDialogDriftExtractionOptions::SetDialogTexts() {
  const TClassConfig& c = *mConfig;
  QFont dialogFont = font();
  c.ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  QFont numberFont = EditLongStep->font();
  c.mNumberFont.CopyToFont(numberFont);
  // The search is recursive and therefore also reaches the edit field inside the spin box.
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->setFont(numberFont);
  // Every unit label first gets the common unit; the two exceptions are overwritten further down,
  // so that step has to stay after this loop.
  for (QLabel* l : mUnitLabels) {
    l->setFont(numberFont);
    l->setText(c.GetIDString(_DlgSelection57));
  }
  LabLongIntervalPraefix->setFont(numberFont);
  setWindowIcon(PlanetIcon(c.mGlobalData.mApplicationPlanet));
  setWindowTitle(c.GetIDString(_DlgDriftExtraction62));
  // Buttons and labels take a text, group boxes a title. A null widget matches none of the casts
  // and is skipped without a message, which is what happens when byName finds nothing.
  auto text = [&c](QWidget* w, TStringID id) {
    const QString t = c.GetIDString(id);
    if (auto* b = qobject_cast<QAbstractButton*>(w))
      b->setText(t);
    else if (auto* l = qobject_cast<QLabel*>(w))
      l->setText(t);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
      g->setTitle(t);
  };
  auto byName = [this](const char* name) { return findChild<QWidget*>(QLatin1String(name)); };
  text(ButtonOk, _DlgSortierungKrit_05), text(ButtonCancel, _DlgSortierungKrit_06);
  text(Reset, _DlgSelection17), text(ContextHelp, _DlgSelection20);
  text(GroupLong, _DlgDriftExtraction63), text(GroupLat, _DlgDriftExtraction66);
  text(GroupOptions, _DlgDriftExtraction67), text(GroupImageMeasurements, _DlgDriftExtraction65);
  text(GroupOutputType, _DlgDriftExtraction64);
  text(byName("LabelLongStep"), _DlgDriftExtraction54), text(byName("LabelLongFrom"), _DlgSelection70);
  text(byName("LabelLongTo"), _DlgSelection71);
  text(CheckComputeRunningLongIntervals, _DlgDriftExtraction68), text(LabLongInterval, _DlgDriftExtraction69);
  text(LabLongIntervalPraefix, _DlgDriftComputation08), text(LabLongIntervalIncrement, _DlgDriftExtraction70);
  text(LabMap1DlCM, _DlgDriftExtraction16), text(LabMap2DlCM, _DlgDriftExtraction17);
  text(LabelSystem, _DlgDriftExtraction73);
  text(RadioButtonMinMaxValues, _DlgDriftExtraction71), text(RadioButtonSingularValues, _DlgDriftExtraction72);
  text(RadioButtonLongDriftInCurrentSystem, _DlgDriftExtraction86);
  text(RadioButtonLongDriftInDefaultSystem, _DlgDriftExtraction87);
  text(RadioButtonMetricVelocityInDefaultSystem, _DlgDriftExtraction88);
  text(byName("LabelLatFrom"), _DlgSelection72), text(byName("LabelLatTo"), _DlgSelection73);
  text(byName("LabelLatStep"), _DlgDriftExtraction53);
  text(RadioLatCentric, _DlgMapComputationPlanetocentric), text(RadioLatGraphic, _DlgMapComputationPlanetographic);
  text(CheckSupersamplingForLatRange, _DlgDriftExtraction61);
  text(byName("LabMinContrast"), _DlgDriftExtraction10), text(byName("LabMinSignifikanz"), _DlgDriftExtraction11);
  text(byName("LabMinMappingLongitudes"), _DlgDriftExtraction12);
  // The contrast and the significance have units of their own.
  mUnitLabels[mUnitLabels.size() - 3]->setText(c.GetIDString(_DlgDriftExtraction14));
  // The options group adds its three units last: contrast, significance, mapping longitudes. With
  // 13 labels in the list, these offsets give index 10 for the contrast and 11 for the
  // significance, while index 12 keeps the common unit. A further unit row added after them would
  // shift both.
  mUnitLabels[mUnitLabels.size() - 2]->setText(c.GetIDString(_DlgDriftExtraction13));
  text(byName("FarbwahlDsc"), _DlgDriftExtraction18);
  // The order of the entries is a contract with ExchangeData, which turns the index into a
  // channel: 0 grey, 1 red, 2 green, 3 blue.
  ListColorChannel->clear();
  for (TStringID id : {_DlgMeasurementFarbwahlGrey, _DlgMeasurementFarbwahlRed, _DlgMeasurementFarbwahlGreen,
                       _DlgMeasurementFarbwahlBlue})
    ListColorChannel->addItem(c.GetIDString(id));
  text(CheckBlendOutLargeObjects, _DlgDriftExtraction56), text(CheckBlendOutMagentaAreas, _DlgDriftExtraction60);
  QFont bold = StatusBar->font();
  bold.setBold(true);
  StatusBar->setFont(bold);
  StatusBar->clearMessage();
}

void TDialogDriftExtractionOptions::ExchangeData(bool toDialog) {
  TClassConfigDriftExtraction& s = Settings();
  const int body = s.GetPlanet();
  if (!toDialog) {
    if (mDlgInitialisierung) return;
    // The flags are not looked at here: done calls this only with mValid set, so each field has
    // already been read successfully by CheckInput.
    bool failed[16] = {};
    ReadFields(s, failed);
    s.mData.mSystem = SpinEditSystem->value();
    s.mData.mLatType = RadioLatCentric->isChecked() ? _ML_Planetozentrisch : _ML_Planetographisch;
    static constexpr TBildKanal kChannels[4] = {_Graubild, _Rotkanal, _Gruenkanal, _Blaukanal};
    // An empty selection has index -1, which the clamp turns into 0, the grey channel.
    s.mData.mChannel = kChannels[std::clamp(ListColorChannel->currentIndex(), 0, 3)];
    s.mData2.mHideLargeObjects = CheckBlendOutLargeObjects->isChecked();
    s.mData3.mHideMagentaAreas = CheckBlendOutMagentaAreas->isChecked();
    s.mData3.mUseSupersamplingForLatitudeRange = CheckSupersamplingForLatRange->isChecked();
    s.mData3.mComputeRunningLongIntervals = CheckComputeRunningLongIntervals->isChecked();
    s.mData3.mOutputTypeForLongIntervalResults =
        RadioButtonSingularValues->isChecked() ? _otAllValues : _otMinMaxValues;
    s.mData3.mOutputValueForSingularValueComputation =
        RadioButtonLongDriftInCurrentSystem->isChecked()   ? _ovLongDriftInCurrentSystem
        : RadioButtonLongDriftInDefaultSystem->isChecked() ? _ovLongDriftInDefaultSystem
                                                           : _ovMetricVelocityInCurrentSystem;
    return;
  }
  // The old value is put back at the end instead of false, so a call during construction does not
  // end that phase early. While the flag is set, CheckInput runs triggered by the fill leave the
  // enabled states alone.
  const bool initialising = mDlgInitialisierung;
  mDlgInitialisierung = true;
  const TDriftExtractionSettings& d = s.mData;
  // The texts written here are what CheckInput and OK read back, so any rounding done by the
  // formatting also ends up in the stored settings, even for fields the user did not touch.
  EditMinContrast->setText(QString::number(d.mMinContrast));
  EditMinSignifikanz->setText(FormatFixed(d.mMinSignifikanz, 0, 1));
  EditMinMappingLongitudes->setText(FormatFixed(d.mMinMappingLongitudesDeg, 0, 0));
  EditLatFrom->setText(FormatLatitude(d.mLatFromDeg, body, false).trimmed());
  EditLatTo->setText(FormatLatitude(d.mLatToDeg, body, false).trimmed());
  EditLatStep->setText(FormatLatitude(d.mLatStepDeg, body, false).trimmed());
  EditLongStep->setText(FormatFixed(d.mDeltaLongDeg, 0, 2));
  EditDlCMMap1->setText(FormatFixed(d.mImage1DeltaLongToCM, 0, 0));
  EditDlCMMap2->setText(FormatFixed(d.mImage2DeltaLongToCM, 0, 0));
  EditLongFrom->setText(FormatLongitude(s.mData2.mLongFromDeg, body, false, false).trimmed());
  EditLongTo->setText(FormatLongitude(s.mData2.mLongToDeg, body, false, false).trimmed());
  EditLongInterval->setText(FormatFixed(s.mData3.mLongIntervalPMDeg, 0, 0));
  EditLongIntervalIncrement->setText(FormatFixed(s.mData3.mLongIncrementDeg, 0, 0));
  // The range must be set before the value, since setValue clamps to the range in force. A planet
  // without longitude systems still gets the range 1 to 1.
  SpinEditSystem->setRange(1, std::max(1, NumberOfLongitudeSystems(body)));
  SpinEditSystem->setSingleStep(1);
  SpinEditSystem->setValue(d.mSystem);
  (d.mLatType == _ML_Planetozentrisch ? RadioLatCentric : RadioLatGraphic)->setChecked(true);
  // The reverse of the kChannels table above; a channel other than red, green or blue is shown as
  // grey.
  const int channel = d.mChannel == _Rotkanal ? 1 : d.mChannel == _Gruenkanal ? 2 : d.mChannel == _Blaukanal ? 3 : 0;
  ListColorChannel->setCurrentIndex(channel);
  CheckBlendOutLargeObjects->setChecked(s.mData2.mHideLargeObjects);
  CheckBlendOutMagentaAreas->setChecked(s.mData3.mHideMagentaAreas);
  CheckSupersamplingForLatRange->setChecked(s.mData3.mUseSupersamplingForLatitudeRange);
  CheckComputeRunningLongIntervals->setChecked(s.mData3.mComputeRunningLongIntervals);
  (s.mData3.mOutputTypeForLongIntervalResults == _otAllValues ? RadioButtonSingularValues : RadioButtonMinMaxValues)
      ->setChecked(true);
  const auto v = s.mData3.mOutputValueForSingularValueComputation;
  (v == _ovLongDriftInCurrentSystem   ? RadioButtonLongDriftInCurrentSystem
   : v == _ovLongDriftInDefaultSystem ? RadioButtonLongDriftInDefaultSystem
                                      : RadioButtonMetricVelocityInDefaultSystem)
      ->setChecked(true);
  ComputeDiffJD();
  mDlgInitialisierung = initialising;
}

// Leaves the absolute difference of the two image times in mDiffJD, so the order of the images
// does not matter: 2455002.0 and 2455000.5 give 1.5 either way round. If either image is invalid
// the result is 0. It opens the image files, so it runs once per fill and not on each keystroke.
void TDialogDriftExtractionOptions::ComputeDiffJD() {
  const TClassConfigDriftExtraction& s = Settings();
  mDiffJD = 0;
  const QString base = mConfig->GetDataPath();
  TClassMeasurementImage a(*mConfig, ResolveStoredPathAgainst(base, s.mImage1FileNameRelativ_WIDE), s.mData.mChannel,
                           s.mData.mImage1DeltaLongToCM);
  if (!a.IsValid()) return;
  TClassMeasurementImage b(*mConfig, ResolveStoredPathAgainst(base, s.mImage2FileNameRelativ_WIDE), s.mData.mChannel,
                           s.mData.mImage2DeltaLongToCM);
  if (b.IsValid()) mDiffJD = std::fabs(b.GetJD() - a.GetJD());
}

// The index into failed is the number of the check step whose message reports that field. Steps 6
// and 15 have no field of their own, so their flags stay false and only the range check decides. A
// field that cannot be read leaves its old value in s.
void TDialogDriftExtractionOptions::ReadFields(TClassConfigDriftExtraction& s, bool failed[16]) const {
  failed[1] = !ReadInt(EditMinContrast, s.mData.mMinContrast);
  failed[2] = !ReadDouble(EditMinSignifikanz, s.mData.mMinSignifikanz);
  failed[3] = !ReadDouble(EditMinMappingLongitudes, s.mData.mMinMappingLongitudesDeg);
  failed[4] = !ReadDouble(EditLatFrom, s.mData.mLatFromDeg);
  failed[5] = !ReadDouble(EditLatTo, s.mData.mLatToDeg);
  failed[7] = !ReadDouble(EditLatStep, s.mData.mLatStepDeg);
  failed[8] = !ReadDouble(EditLongStep, s.mData.mDeltaLongDeg);
  failed[9] = !ReadDouble(EditDlCMMap1, s.mData.mImage1DeltaLongToCM);
  failed[10] = !ReadDouble(EditDlCMMap2, s.mData.mImage2DeltaLongToCM);
  failed[11] = !ReadDouble(EditLongFrom, s.mData2.mLongFromDeg);
  failed[12] = !ReadDouble(EditLongTo, s.mData2.mLongToDeg);
  failed[13] = !ReadDouble(EditLongInterval, s.mData3.mLongIntervalPMDeg);
  failed[14] = !ReadDouble(EditLongIntervalIncrement, s.mData3.mLongIncrementDeg);
}

void TDialogDriftExtractionOptions::CheckInput() {
  if (!ButtonOk) return;
  // The fields are read into a probe so that half-typed values do not reach the working copy; that
  // changes only on OK or reset.
  TClassConfigDriftExtraction probe(Settings().GetPlanet());
  probe.CopyData(Settings());
  bool failed[16] = {};
  ReadFields(probe, failed);
  // ReadFields covers the text fields only, so the state of the box has to be carried over
  // separately before the checks run.
  probe.mData3.mComputeRunningLongIntervals = CheckComputeRunningLongIntervals->isChecked();
  QString message;
  // Stops at the first failing step, so the lowest number wins: with both the contrast and the
  // first latitude unreadable, the message of step 1 is shown and that of step 4 appears once the
  // contrast is corrected.
  for (int step = 1; step <= kDriftExtractionCheckSteps && message.isEmpty(); ++step) {
    // The unreadable flag is tested first, because the probe then still holds the old value, which
    // could well pass the range check.
    if (!failed[step] && !DriftExtractionStepFails(step, probe, mDiffJD)) continue;
    message = mConfig->GetIDString(DriftExtractionStepMessage(step));
    // The text of this step contains a placeholder for the limit, which depends on the current
    // input and the image times; a limit of 12.34 is shown as 12.3.
    if (step == 15)
      message.replace(QLatin1String("%.1f"), FormatFixed(RunningIntervalOverlapLimit(probe, mDiffJD), 0, 1));
  }
  mValid = message.isEmpty();
  StatusBar->showMessage(QLatin1Char(' ') + message);
  // Skipped during a fill, when the check boxes and radio buttons may not yet match the settings.
  if (!mDlgInitialisierung) UpdateControls();
}

// Valid input gives a single space, not an empty text, because CheckInput puts a space before each
// message.
QString TDialogDriftExtractionOptions::StatusText() const { return StatusBar->currentMessage(); }

// Sets the enabled and visible states from three sources: the image names in the working copy, the
// current state of the buttons, and mValid. Greyed controls keep their content, and ExchangeData
// still stores it on OK.
void TDialogDriftExtractionOptions::UpdateControls() {
  const TClassConfigDriftExtraction& s = Settings();
  const bool ims1 = IsImageMeasurementName(s.mImage1FileNameRelativ_WIDE);
  const bool ims2 = IsImageMeasurementName(s.mImage2FileNameRelativ_WIDE);
  for (QWidget* w :
       {static_cast<QWidget*>(LabMap1DlCM), static_cast<QWidget*>(EditDlCMMap1), static_cast<QWidget*>(MeasDlCMMap1)})
    w->setEnabled(ims1);
  for (QWidget* w :
       {static_cast<QWidget*>(LabMap2DlCM), static_cast<QWidget*>(EditDlCMMap2), static_cast<QWidget*>(MeasDlCMMap2)})
    w->setEnabled(ims2);
  // The longitude system needs both images to be measurements, while the group needs just one.
  // With "a.ims" and a map, the group and the first image's field are active, but the system stays
  // grey.
  LabelSystem->setEnabled(ims1 && ims2);
  SpinEditSystem->setEnabled(ims1 && ims2);
  GroupImageMeasurements->setEnabled(ims1 || ims2);
  // Hiding does not change the box: its state is still written back on OK for the other planets.
  CheckBlendOutLargeObjects->setVisible(mConfig->mGlobalData.mApplicationPlanet == _Jupiter);
  const bool running = CheckComputeRunningLongIntervals->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{LabLongInterval, LabLongIntervalPraefix, LabLongIntervalMeas,
                                                    LabLongIntervalIncrement, LabLongIntervalIncrementMeas,
                                                    EditLongInterval, EditLongIntervalIncrement, GroupOutputType,
                                                    RadioButtonMinMaxValues, RadioButtonSingularValues})
    w->setEnabled(running);
  // The value buttons need both conditions, so they go grey when the running intervals are
  // switched off even if single values remain selected.
  const bool values = running && RadioButtonSingularValues->isChecked();
  for (QRadioButton* b : {RadioButtonLongDriftInCurrentSystem, RadioButtonLongDriftInDefaultSystem,
                          RadioButtonMetricVelocityInDefaultSystem})
    b->setEnabled(values);
  ButtonOk->setEnabled(mValid);
}

// Resets the working copy only, so Cancel still brings back the old settings. The closing
// CheckInput is needed because unchanged texts send no signal and the fill itself does not update
// the enabled states.
void TDialogDriftExtractionOptions::ResetClick() {
  if (!mAskReset || !mAskReset()) return;
  Settings().ResetFurtherSettingsOnly();
  ExchangeData(true);
  CheckInput();
}

void TDialogDriftExtractionOptions::done(int result) {
  // Only valid values reach the caller's settings: the run relies on their ranges.
  if (result == QDialog::Accepted) {
    // Returning without calling the base class keeps the dialog open. This also covers an accept
    // that does not come from the OK button, which is greyed in this state.
    if (!mValid) return;
    // The controls must be read into the working copy first, since the lines below copy from
    // there.
    ExchangeData(false);
    const int body = mConfig->mGlobalData.mApplicationPlanet;
    TConfigData& target = mGlobalConfig.Data(body);
    // Just the settings file name and the drift extraction block of this planet go back; the rest
    // of the private configuration is dropped with the dialog.
    target.mDriftExtractionSettingsFileNameRelativ_WIDE =
        mConfig->Data(body).mDriftExtractionSettingsFileNameRelativ_WIDE;
    target.mDriftExtractionConfig->CopyData(Settings());
  }
  QDialog::done(result);
}

void TDialogDriftExtractionOptions::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    mConfig->CallHelpTopic(QStringLiteral("DriftExtraction"));
    event->accept();
    return;
  }
  // Esc cancels, and only where the configuration lets it close windows.
  if (event->key() == Qt::Key_Escape) {
    if (mConfig->EscapeClosesWindows()) reject();
    // Accepted and ended here even when the dialog stays open, because QDialog's own handler would
    // reject on Esc regardless of the configuration.
    event->accept();
    return;
  }
  // Other keys keep their usual dialog behaviour, such as Enter pressing the default button.
  QDialog::keyPressEvent(event);
}
