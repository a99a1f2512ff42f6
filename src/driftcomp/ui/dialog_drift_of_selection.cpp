/*
 * Fits a drift to the selected records and lets the result be applied to the list, copied or
 * saved. Run reads the samples and opens the dialog; after that the fit works on mSamples, not on
 * the file. Edits arrive in InputChanged, DateRefChanged or JDChanged, which check the fields with
 * CheckInput, refit or clear the result, and keep the date and Julian date fields in step. The
 * flags mInit, mDateRefChanged and mJDChanged stop the fields from triggering one another. mValid
 * describes the input and mComputedDriftValid the fit; a result is handed on only when both are
 * true.
 */
#include "driftcomp/ui/dialog_drift_of_selection.h"

#include "astro/central_meridian_times.h"
#include "astro/disc_coordinates.h"
#include "astro/planet_constants.h"
#include "astro/reference_drift.h"
#include "base/progress.h"
#include "base/system_helpers.h"
#include "base/ui/form_helpers.h"
#include "driftcomp/ui/drift_window_support.h"
#include "base/ui/mask_edit.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "driftcomp/drift_texts.h"
#include "driftcomp/ui/single_drift_editor_link.h"
#include "records/drift_clipboard.h"
#include "records/position_modification.h"
#include "records/record_file.h"
#include "records/selection_ranges.h"
#include "settings/config.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

// Selections up to this size are read at once; larger ones with a progress window and Stop.
constexpr int64_t kReadDirectlyUpTo = 2000;

}  // namespace

void TDialogDriftrechnungSelSet::Run(QWidget* owner, TClassConfig& config, TClassObjectFileAbstract& file,
                                     const TClassSelectionList& selection, TClassObjectPositionModification& modData,
                                     const std::function<void()>& modificationChanged) {
  std::vector<TDriftSample> samples;
  TProgress progress;
  bool read = false;
  // The limit itself still counts as small: 2000 records are read directly, 2001 go through the
  // progress window.
  if (selection.GetNumberOfSelectedRecords() <= kReadDirectlyUpTo) {
    read = ReadSelectedSamples(file, selection, progress, samples);
  } else {
    const bool finished = RunWithProgress(
        owner, config.GetIDString(_Drift34), progress,
        [&] { read = ReadSelectedSamples(file, selection, progress, samples); }, &config);
    // This comes before the test of read, so that a reading the user stopped is not reported as an
    // unreadable file.
    if (!finished || progress.Stopped()) return;
  }
  if (!read) {
    ShowErrorBox(&config, config.GetIDString(_Drift02),
                 PrintfText(config.GetIDString(_Drift35), {QFileInfo(file.GetFileName()).fileName()}));
    return;
  }
  TDialogDriftrechnungSelSet dialog(owner, config, TClassClipboard::Global(), std::move(samples), file.GetPlanet(),
                                    file.GetFileName(), modData, modificationChanged);
  dialog.exec();
}

TDialogDriftrechnungSelSet::TDialogDriftrechnungSelSet(QWidget* owner, TClassConfig& config, TClassClipboard* clipboard,
                                                       std::vector<TDriftSample> samples, int body,
                                                       const QString& fileName,
                                                       TClassObjectPositionModification& modData,
                                                       std::function<void()> modificationChanged)
    : QDialog(owner),
      mConfig(config),
      mGlobalClipboard(clipboard),
      mSamples(std::move(samples)),
      mBody(body),
      mFileName(fileName),
      mModData(modData),
      mModificationChanged(std::move(modificationChanged)) {
  // The order matters. The handlers are already connected when SetInitialInput fills the fields,
  // but they return at once while mInit is true. Only then is the complete input checked and
  // fitted, once. CheckInput goes first because ComputeDrift ends in UpdateButtons, which needs
  // the current mValid.
  BuildControls();
  Connect();
  SetInitialInput();
  mInit = false;
  CheckInput();
  ComputeDrift();
}

TDialogDriftrechnungSelSet::~TDialogDriftrechnungSelSet() = default;

void TDialogDriftrechnungSelSet::BuildControls() {
  auto text = [this](TStringID id) { return mConfig.GetIDString(id); };
  QFont dialogFont = font();
  mConfig.ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  QFont numbers = dialogFont;
  mConfig.mNumberFont.CopyToFont(numbers);
  // mObject and mRegion are set up here for more than the title: BuildSingleDrift passes them on
  // with the drift.
  const bool common = CommonObjectAndRegionCode(mSamples, mObject, mRegion);
  setWindowTitle(common ? text(_Drift02) + QStringLiteral(" [%1 %2]").arg(mObject, mRegion) : text(_Drift02));

  auto* top = new QVBoxLayout(this);
  auto* input = new QGridLayout;
  EditSystem = new QSpinBox(this);
  // The lower bound of 1 for the maximum keeps the range valid for a body without longitude
  // systems, and value() - 1 can never be a negative index.
  EditSystem->setRange(1, std::max(1, NumberOfLongitudeSystems(mBody)));
  EditDrift = new QLineEdit(this);
  EditDrift->setFont(numbers);
  MaskEditDateRef = new QLineEdit(this);
  SetEditMask(MaskEditDateRef, mConfig.GetDateMask());
  MaskEditDateRef->setFont(numbers);
  EditJD = new QLineEdit(this);
  EditJD->setFont(numbers);
  auto* driftUnit = new QLabel(text(DriftShownPerMonth(mConfig) ? _DlgSelection61 : _DlgSelection60), this);
  driftUnit->setFont(numbers);
  auto* dateFormat = new QLabel(mConfig.GetDateMaskDescr(), this);
  dateFormat->setFont(numbers);
  input->addWidget(new QLabel(text(_DlgSelection66), this), 0, 0);
  input->addWidget(EditSystem, 0, 1);
  input->addWidget(new QLabel(text(_Drift04), this), 1, 0);
  input->addWidget(EditDrift, 1, 1);
  input->addWidget(driftUnit, 1, 2);
  input->addWidget(new QLabel(text(_DlgSelection69), this), 2, 0);
  input->addWidget(MaskEditDateRef, 2, 1);
  input->addWidget(dateFormat, 2, 2);
  input->addWidget(new QLabel(text(_Drift01), this), 2, 3);
  input->addWidget(new QLabel(text(_DlgPrintListColumnsJD), this), 3, 0);
  input->addWidget(EditJD, 3, 1);
  input->setColumnStretch(4, 1);
  // The system field means nothing for a body with one longitude system.
  const bool systems = NumberOfLongitudeSystems(mBody) > 1;
  EditSystem->setVisible(systems);
  // The label has no member of its own, so it is fetched from its grid cell; this works only after
  // the widgets were added above.
  input->itemAtPosition(0, 0)->widget()->setVisible(systems);
  top->addLayout(input);

  DriftComputationResult = new QPlainTextEdit(this);
  DriftComputationResult->setReadOnly(true);
  DriftComputationResult->setLineWrapMode(QPlainTextEdit::NoWrap);
  DriftComputationResult->setFont(numbers);
  const QFontMetrics fm(numbers);
  // Room for 112 digits by 24 lines. With wrapping off, longer lines scroll instead of breaking
  // the table's columns.
  DriftComputationResult->setMinimumSize(fm.horizontalAdvance(QLatin1Char('0')) * 112, fm.lineSpacing() * 24);
  top->addWidget(DriftComputationResult, 1);

  auto* group = new QGroupBox(text(_DlgSelection64), this);
  auto* groupLayout = new QHBoxLayout(group);
  ResetModRotSystem = new QPushButton(text(_DlgSelection17), group);
  ApplyModRotSystem = new QPushButton(text(_Drift03), group);
  groupLayout->addWidget(ResetModRotSystem);
  groupLayout->addWidget(ApplyModRotSystem);
  groupLayout->addStretch();
  top->addWidget(group);

  ButtonCopyData = new QPushButton(text(_Drift28), this);
  ButtonSaveData = new QPushButton(text(_Drift33), this);
  ButtonHelp = new QPushButton(text(_DlgSelection20), this);
  CloseBtn = new QPushButton(text(_Drift20), this);
  CloseBtn->setDefault(true);
  AddButtonRow(top, {ButtonCopyData, ButtonSaveData}, {ButtonHelp, CloseBtn});
  StatusBar = AddStatusBar(this, top);
}

void TDialogDriftrechnungSelSet::Connect() {
  connect(EditSystem, &QSpinBox::valueChanged, this, &TDialogDriftrechnungSelSet::InputChanged);
  connect(EditDrift, &QLineEdit::textChanged, this, &TDialogDriftrechnungSelSet::InputChanged);
  connect(MaskEditDateRef, &QLineEdit::textChanged, this, &TDialogDriftrechnungSelSet::DateRefChanged);
  connect(EditJD, &QLineEdit::textChanged, this, &TDialogDriftrechnungSelSet::JDChanged);
  connect(ApplyModRotSystem, &QPushButton::clicked, this, &TDialogDriftrechnungSelSet::ApplyModRotSystemClick);
  connect(ResetModRotSystem, &QPushButton::clicked, this, &TDialogDriftrechnungSelSet::ResetModRotSystemClick);
  connect(ButtonCopyData, &QPushButton::clicked, this, &TDialogDriftrechnungSelSet::ButtonCopyDataClick);
  connect(ButtonSaveData, &QPushButton::clicked, this, &TDialogDriftrechnungSelSet::ButtonSaveDataClick);
  connect(ButtonHelp, &QPushButton::clicked, this,
          [this] { mConfig.CallHelpTopic(QStringLiteral("DriftComputationSelectedRecords")); });
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
}

// Takes degrees per day and writes them in the unit ReadTargetDrift expects back. A month counts
// as 30 days: 0.1234 per day is shown as 3.702 per month, and reading divides 3.702 by 30 again.
void TDialogDriftrechnungSelSet::SetDriftField(double driftDegPerDay) {
  EditDrift->setText(DriftShownPerMonth(mConfig)
                         ? PointToDecimalSeparator(QString::asprintf("%.3f", driftDegPerDay * 30))
                         : PointToDecimalSeparator(QString::asprintf("%.4f", driftDegPerDay)));
}

void TDialogDriftrechnungSelSet::SetInitialInput() {
  EditSystem->setValue(std::min(PredominantSystem(mSamples), EditSystem->maximum()));
  // A readable start value, which stays if neither a reference drift nor a modified system
  // replaces it below.
  EditDrift->setText(QStringLiteral("0"));
  const int configBody = mConfig.mGlobalData.mApplicationPlanet;
  // The mean latitude is converted to planetocentric for bodies with planetographic latitudes
  // before it is used to look up the reference drift.
  double latitude = MeanLatitude(mSamples);
  if (HasPlanetographicLatitudes(configBody))
    latitude = GraphicToCentricLatitude(latitude, PolarRadiusFactor(configBody));
  // One drift for each of the systems 1 to 3, so system 2 takes reference[1]. EditSystem must
  // therefore be set before this point.
  double reference[3] = {};
  if (GetReferenceDrift(configBody, latitude, reference[0], reference[1], reference[2]))
    SetDriftField(reference[EditSystem->value() - 1]);
  const double jd = MeanJulianDate(mSamples);
  if (jd > 0) {
    // Both fields are written here because DateRefChanged and JDChanged, which otherwise derive
    // one from the other, are still blocked by mInit.
    MaskEditDateRef->setText(mConfig.GetDatumStr(jd));
    EditJD->setText(WholeJulianDayText(jd));
  }
  // The list's modified system takes precedence over the reference drift.
  if (mModData.IsModifiedLongitude()) {
    EditSystem->setValue(std::clamp(int(mModData.mData.mModSystem), 1, EditSystem->maximum()));
    SetDriftField(mModData.mData.mModDriftDegPerDay);
  }
}

bool TDialogDriftrechnungSelSet::ReadTargetDrift(double& drift) const {
  bool ok = false;
  drift = TrimToPointDecimal(EditDrift->text()).toDouble(&ok);
  if (!ok || !std::isfinite(drift)) {
    drift = 0;
    return false;
  }
  if (DriftShownPerMonth(mConfig)) drift /= 30;
  return true;
}

bool TDialogDriftrechnungSelSet::ReadReferenceJD(double& jd) const {
  return mConfig.GetJD_12UT_FromDatumStr(MaskEditDateRef->text(), jd);
}

// Reports the first failure only, in the order drift, reference date, Julian date. The Julian date
// is merely checked, since the fit takes its reference from the date field.
void TDialogDriftrechnungSelSet::CheckInput() {
  std::optional<TStringID> message;
  double drift = 0, jd = 0;
  if (!ReadTargetDrift(drift)) {
    message = _DlgPlanning25;
  } else if (ReadReferenceJD(jd)) {
    double typed = 0;
    if (!ReadValidJulianDate(EditJD, typed)) message = _DlgPlanning27;
  } else {
    message = _DlgPlanning26;
  }
  mValid = !message;
  // The leading space is only a margin in the status bar; StatusText trims it off.
  StatusBar->setText(QLatin1Char(' ') + (message ? mConfig.GetIDString(*message) : QString()));
  UpdateButtons();
}

// ResetModRotSystem is left out on purpose of the conditions: resetting the list's system needs
// neither valid input nor a result.
void TDialogDriftrechnungSelSet::UpdateButtons() {
  ApplyModRotSystem->setEnabled(mValid && mComputedDriftValid);
  ButtonCopyData->setEnabled(mValid && mComputedDriftValid && mGlobalClipboard);
  ButtonSaveData->setEnabled(mValid && mComputedDriftValid && bool(ComputedDriftEditorLink()));
}

// Leaves the buttons as they are, so a caller has to reach UpdateButtons afterwards, directly or
// through CheckInput.
void TDialogDriftrechnungSelSet::ClearResult() {
  mResult = TDriftOfSelection();
  mComputedDriftValid = false;
  DriftComputationResult->clear();
}

void TDialogDriftrechnungSelSet::ComputeDrift() {
  // Clearing first means that unreadable input leaves an empty result, not the one of the previous
  // input.
  ClearResult();
  double drift = 0, jd = 0;
  if (ReadTargetDrift(drift) && ReadReferenceJD(jd)) {
    mResult = ComputeDriftOfSelection(mSamples, mBody, EditSystem->value(), drift, jd);
    // Without a valid longitude fit the text is still shown, but the result cannot be applied,
    // copied or saved.
    mComputedDriftValid = mResult.fit.longitudeValid;
    DriftComputationResult->setPlainText(DriftOfSelectionLines(mConfig, mResult).join(QLatin1Char('\n')));
  }
  UpdateButtons();
}

void TDialogDriftrechnungSelSet::InputChanged() {
  if (mInit) return;
  CheckInput();
  ComputeDrift();
  double jd = 0;
  // setText emits textChanged before it returns. The flag makes JDChanged ignore that signal;
  // otherwise it would write the date field and fit a second time.
  mDateRefChanged = true;
  EditJD->setText(ReadReferenceJD(jd) ? WholeJulianDayText(jd) : QString());
  mDateRefChanged = false;
}

void TDialogDriftrechnungSelSet::DateRefChanged() {
  if (mInit || mJDChanged) return;
  mDateRefChanged = true;
  double jd = 0;
  // The Julian date is updated before CheckInput, which reads that field too and would otherwise
  // judge the old day. An unreadable date empties it.
  EditJD->setText(ReadReferenceJD(jd) ? WholeJulianDayText(jd) : QString());
  CheckInput();
  ComputeDrift();
  mDateRefChanged = false;
}

// Handles typing in the Julian date field. The field itself is not rewritten, so the typed text
// stays. The date field carries only the day, so a typed 2460000.3 is fitted with the reference
// 2460000.0, 12 h UT of that day.
void TDialogDriftrechnungSelSet::JDChanged() {
  if (mInit || mDateRefChanged) return;
  mJDChanged = true;
  double jd = 0;
  if (ReadValidJulianDate(EditJD, jd)) {
    MaskEditDateRef->setText(mConfig.GetDatumStr(jd));
    ComputeDrift();
  } else {
    // A half-typed number keeps the last date in its field, but the result goes, as it no longer
    // belongs to what is typed.
    ClearResult();
  }
  // Runs last on both paths, because it sets mValid and then refreshes the buttons for the new or
  // cleared result.
  CheckInput();
  mJDChanged = false;
}

QString TDialogDriftrechnungSelSet::StatusText() const { return StatusBar->text().trimmed(); }

QString TDialogDriftrechnungSelSet::ResultText() const { return DriftComputationResult->toPlainText(); }

std::unique_ptr<TClassClipboardDriftData> TDialogDriftrechnungSelSet::BuildSingleDrift() const {
  double jd = 0;
  // The date only has to be readable here; its value is not used, as mResult is passed on whole.
  if (!mComputedDriftValid || !ReadReferenceJD(jd)) return nullptr;
  // The leading :: selects the free function, which the member of the same name hides.
  return ::BuildSingleDrift(mResult, mConfig.mGlobalData.mApplicationPlanet, mObject, mRegion,
                            QFileInfo(mFileName).fileName());
}

void TDialogDriftrechnungSelSet::ApplyModRotSystemClick() {
  double drift = 0, jd = 0;
  // drift and jd serve only as a last check of the fields. What is stored below is the fitted
  // drift and L0 from mResult, not the typed target drift.
  if (!mValid || !mComputedDriftValid || !ReadTargetDrift(drift) || !ReadReferenceJD(jd)) return;
  // Systems count from 1 and the arrays from 0: system 2 uses drift[1] and l0[1].
  const size_t s = size_t(mResult.system - 1);
  mModData.mData.mModSystem = uint8_t(mResult.system);
  mModData.mData.mModJDNull = mResult.jd0;
  mModData.mData.mModDriftDegPerDay = mResult.fit.drift[s];
  mModData.mData.mModLongNull = mResult.fit.l0[s];
  // Called after all four values are set, so the list never refreshes with a half-changed system.
  // The test is needed because calling an empty std::function throws.
  if (mModificationChanged) mModificationChanged();
}

// Clears the modification of the list, not the input: the typed system, drift and date stay, and
// so does the computed result.
void TDialogDriftrechnungSelSet::ResetModRotSystemClick() {
  mModData.ResetData();
  if (mModificationChanged) mModificationChanged();
  CheckInput();
}

void TDialogDriftrechnungSelSet::ButtonCopyDataClick() {
  if (!mGlobalClipboard || !mValid) return;
  // BuildSingleDrift returns null without a valid fit, and then nothing is added.
  if (const auto drift = BuildSingleDrift()) mGlobalClipboard->AddDrift(*drift);
}

void TDialogDriftrechnungSelSet::ButtonSaveDataClick() {
  if (!mValid) return;
  if (const auto drift = BuildSingleDrift()) SaveDriftThroughEditor(this, mConfig, mGlobalClipboard, *drift);
}

void TDialogDriftrechnungSelSet::keyPressEvent(QKeyEvent* event) {
  if (HandleEscapeKey(this, event, mConfig.EscapeClosesWindows())) return;
  // A step writes the new day into EditJD, and JDChanged then carries it to the date field and the
  // fit. Other keys go on to QDialog.
  if (StepToApparitionByKey(
          event, mConfig.mGlobalData.mApplicationPlanet, [this](double& jd) { return ReadReferenceJD(jd); }, EditJD))
    return;
  QDialog::keyPressEvent(event);
}
