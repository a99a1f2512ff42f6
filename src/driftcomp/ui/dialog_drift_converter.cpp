/*
 * Converts between a longitude drift, a rotation period and a velocity, with their errors, and
 * shows the drift and velocity in a second rotation system. A private copy of the configuration
 * holds the settings that the fields edit. An edit runs through Changed: CheckInput judges the
 * texts, ExchangeData moves them into the settings if they are valid, and ComputeConversion
 * computes and rewrites the quantities that were not edited. Two flags steer this: mValid keeps
 * bad input out of the settings, and mDialogUpdate stops fields written by code from starting
 * another conversion. The destructor hands the body's settings back to the global configuration.
 */
#include "driftcomp/ui/dialog_drift_converter.h"

#include "base/ui/window_growth.h"

#include "astro/drift_conversions.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/edit_mask.h"
#include "base/system_helpers.h"
#include "base/ui/child_window_host.h"
#include "base/ui/form_helpers.h"
#include "base/ui/mask_edit.h"
#include "driftcomp/drift_texts.h"
#include "driftcomp/ui/drift_window_support.h"
#include "drifts/ui/drift_pick.h"
#include "platform/format_settings.h"
#include "records/drift_clipboard.h"
#include "records/record_file.h"
#include "settings/config.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Fixed at eight decimals: 0.5 becomes 0.50000000, with the point then handed over for the decimal
// separator. A value read back from a field is therefore rounded to that precision.
QString Number(double value) { return PointToDecimalSeparator(QString::asprintf("%.8f", value)); }

// The value is thrown away. ExchangeData reads the same fields with ReadNumber too, so check and
// transfer agree on what a number is.
bool IsNumber(const QLineEdit* edit) {
  double v = 0;
  return ReadNumber(edit, v);
}

// The Qt mask of the period fields from the language's mask text.
TEditMask PeriodMask(const TClassConfig& config) {
  // The mask depends on the language and on the decimal separator. RotationDigits builds it again
  // to find the digit positions, so it must match the mask that SetDialogTexts put on the fields.
  return TranslateEditMask(
      PrintfText(config.GetIDString(_DlgDriftComputation15), {QString(platform::DecimalSeparator())}));
}

}  // namespace

// The order matters: the configuration copy comes before SetDialogTexts, which asks for the body,
// and the controls come before their texts and signals. CheckInput must run before
// ComputeConversion, because mValid starts as false and would leave the output empty.
TDialogDriftrechnung::TDialogDriftrechnung(TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                                           QWidget* parent)
    : QWidget(parent),
      mGlobalConfig(globalConfig),
      mConfig(std::make_unique<TClassConfig>(false, true)),
      mGlobalClipboard(globalClipboard) {
  // Edits change this copy, so the global settings stay as they were while the window is open.
  mConfig->CopyData(globalConfig);
  // Closing destroys the widget, and it is the destructor that returns the values to the global
  // configuration.
  setAttribute(Qt::WA_DeleteOnClose);
  BuildControls();
  SetDialogTexts();
  Connect();
  ExchangeData(true);
  CheckInput();
  // The stored drift leads here: period and velocity are computed from it and rewritten.
  ComputeConversion(kConvDrift);
}

// The child fields still exist at this point, since QWidget deletes them after this body has run.
// If the last check failed, ExchangeData writes nothing and the last valid settings are handed
// back. Settings of other bodies are not copied.
TDialogDriftrechnung::~TDialogDriftrechnung() {
  ExchangeData(false);
  const int body = Body();
  if (body >= 0 && body < kPlanetCount)
    mGlobalConfig.Data(body).mDriftComputationConfig->CopyData(*mConfig->Data(body).mDriftComputationConfig);
}

// Returns null when the configured body lies outside 0 to kPlanetCount - 1, because the body
// indexes the configuration data. The returned pointer gives no ownership: the window deletes
// itself when it is closed.
TDialogDriftrechnung* TDialogDriftrechnung::Show(TClassConfig& globalConfig, TClassClipboard* globalClipboard) {
  const int body = globalConfig.mGlobalData.mApplicationPlanet;
  if (body < 0 || body >= kPlanetCount) return nullptr;
  auto* w = new TDialogDriftrechnung(globalConfig, globalClipboard);
  QMdiArea* area = FindChildWindowArea();
  // Without a child window area the converter opens as a window of its own.
  if (!area) {
    w->show();
    return w;
  }
  QMdiSubWindow* sub = area->addSubWindow(w);
  // The frame has to be deleted on closing too, as it is the parent of the converter.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->adjustSize();
  sub->move(0, 0);
  sub->show();
  return w;
}

int TDialogDriftrechnung::Body() const { return mConfig->mGlobalData.mApplicationPlanet; }

// Gives write access to the body's settings in the private copy. The body is not checked here, so
// it must be a valid index, as Show ensures.
TDriftComputationSettings& TDialogDriftrechnung::Data() { return mConfig->Data(Body()).mDriftComputationConfig->mData; }

const TDriftComputationSettings& TDialogDriftrechnung::Settings() const {
  return mConfig->Data(Body()).mDriftComputationConfig->mData;
}

// Creates the controls without texts and records the labels in lists, so that SetDialogTexts can
// fill them again after a change of language without rebuilding the window.
void TDialogDriftrechnung::BuildControls() {
  auto* top = new QVBoxLayout(this);
  auto* in = new QGroupBox(this);
  auto* grid = new QGridLayout(in);
  // Remembers the label with its text number; a label made without this helper must get its text
  // in SetDialogTexts by itself.
  auto label = [this](QWidget* parent, TStringID id) {
    auto* l = new QLabel(parent);
    mFixedTexts.append({l, id});
    return l;
  };
  auto edit = [](QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setAlignment(Qt::AlignRight);
    return e;
  };
  // Drift units switch between per day and per month, so their labels go into a separate list. The
  // velocity unit is a fixed text.
  auto unit = [this, label](QWidget* parent, bool drift) {
    if (!drift) return label(parent, _DlgDriftComputation11);
    auto* l = new QLabel(parent);
    mDriftUnitLabels.append(l);
    return l;
  };
  // Lays out six columns: name, value, unit, a label between value and error, error, and the unit
  // of the error. The name may be null, which leaves the first cell empty.
  auto row = [&](int r, QWidget* name, QWidget* value, QWidget* valueUnit, QWidget* error, QWidget* errorUnit) {
    if (name) grid->addWidget(name, r, 0);
    grid->addWidget(value, r, 1);
    grid->addWidget(valueUnit, r, 2);
    grid->addWidget(label(in, _DlgDriftComputation08), r, 3);
    grid->addWidget(error, r, 4);
    grid->addWidget(errorUnit, r, 5);
  };
  auto* labelSystem = label(in, _DlgDriftComputation03);
  InSpinEditSystem = new QSpinBox(in);
  grid->addWidget(labelSystem, 0, 0);
  grid->addWidget(InSpinEditSystem, 0, 1);
  mSystemControls = {labelSystem, InSpinEditSystem};
  // Qt's default tab order follows the order of creation, so each value field is made just before
  // its error field.
  InEditDrift = edit(in), InEditErrorDrift = edit(in);
  row(1, label(in, _DlgDriftComputation04), InEditDrift, unit(in, true), InEditErrorDrift, unit(in, true));
  InEditLat = edit(in), InEditErrorLat = edit(in);
  mLabelLat = new QLabel(in);
  row(2, mLabelLat, InEditLat, label(in, _DlgDriftComputation09), InEditErrorLat, label(in, _DlgDriftComputation09));
  InEditDriftLat = edit(in), InEditErrorDriftLat = edit(in);
  row(3, label(in, _DlgDriftComputation26), InEditDriftLat, unit(in, true), InEditErrorDriftLat, unit(in, true));
  InMaskEditRotTime = edit(in), InMaskEditErrorRotTime = edit(in);
  mLabelRotTimeMeas = new QLabel(in), mLabelErrorRotTimeMeas = new QLabel(in);
  auto* labelRotTime = label(in, _DlgDriftComputation05);
  row(4, labelRotTime, InMaskEditRotTime, mLabelRotTimeMeas, InMaskEditErrorRotTime, mLabelErrorRotTimeMeas);
  InEditRotTimeDec = edit(in), InEditErrorRotTimeDec = edit(in);
  auto* daysUnit = label(in, _DlgDriftComputation33);
  auto* daysErrorUnit = label(in, _DlgDriftComputation33);
  // Has no name, because it shows the period of the row above once more, in days.
  row(5, nullptr, InEditRotTimeDec, daysUnit, InEditErrorRotTimeDec, daysErrorUnit);
  // Collects whole rows so that they can be hidden together. The cell without a name has no layout
  // item, hence the null test; the twelve cells yield eleven widgets.
  for (int r = 4; r <= 5; ++r)
    for (int c = 0; c < 6; ++c)
      if (QLayoutItem* item = grid->itemAtPosition(r, c)) mRotationControls.append(item->widget());
  InEditVelocity = edit(in), InEditErrorVelocity = edit(in);
  row(6, label(in, _DlgDriftComputation10), InEditVelocity, unit(in, false), InEditErrorVelocity, unit(in, false));
  InEditVelocityLat = edit(in), InEditErrorVelocityLat = edit(in);
  row(7, label(in, _DlgDriftComputation27), InEditVelocityLat, unit(in, false), InEditErrorVelocityLat,
      unit(in, false));
  InButtonPopUp = new QToolButton(in);
  InButtonPopUp->setText(QStringLiteral("..."));
  InButtonPopUp->setPopupMode(QToolButton::InstantPopup);
  grid->addWidget(InButtonPopUp, 0, 5, Qt::AlignRight);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(4, 1);
  mInMenu = new QMenu(this);
  InButtonPopUp->setMenu(mInMenu);
  top->addWidget(in);

  auto* out = new QGroupBox(this);
  mOutGroup = out;
  auto* outGrid = new QGridLayout(out);
  OutSpinEditSystem = new QSpinBox(out);
  OutEditDrift = edit(out);
  OutEditDrift->setReadOnly(true);
  OutEditVelocity = edit(out);
  OutEditVelocity->setReadOnly(true);
  outGrid->addWidget(label(out, _DlgDriftComputation03), 0, 0);
  outGrid->addWidget(OutSpinEditSystem, 0, 1);
  outGrid->addWidget(label(out, _DlgDriftComputation04), 1, 0);
  outGrid->addWidget(OutEditDrift, 1, 1);
  outGrid->addWidget(unit(out, true), 1, 2);
  outGrid->addWidget(label(out, _DlgDriftComputation10), 2, 0);
  outGrid->addWidget(OutEditVelocity, 2, 1);
  outGrid->addWidget(unit(out, false), 2, 2);
  OutButtonPopUp = new QToolButton(out);
  OutButtonPopUp->setText(QStringLiteral("..."));
  OutButtonPopUp->setPopupMode(QToolButton::InstantPopup);
  outGrid->addWidget(OutButtonPopUp, 0, 2, Qt::AlignRight);
  outGrid->setColumnStretch(1, 1);
  mOutMenu = new QMenu(this);
  OutButtonPopUp->setMenu(mOutMenu);
  top->addWidget(out);

  ButtonHelp = new QPushButton(this);
  ButtonClose = new QPushButton(this);
  AddButtonRow(top, {}, {ButtonHelp, ButtonClose});
  StatusBar = AddStatusBar(this, top);
}

// Runs at construction and again from Repaint. Both callers follow it with ExchangeData(true),
// which needs the spin box ranges set here and refills the period fields after their masks were
// set.
void TDialogDriftrechnung::SetDialogTexts() {
  const int body = Body();
  auto text = [this](TStringID id) { return mConfig->GetIDString(id); };
  QFont dialogFont = font();
  mConfig->ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  QFont numbers = dialogFont;
  mConfig->mNumberFont.CopyToFont(numbers);
  // The search is recursive, so it also reaches the line edits inside the spin boxes.
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->setFont(numbers);
  setWindowTitle(mConfig->GetIDStringWithoutUnderline(_DlgDriftComputation01));
  for (const auto& [l, id] : mFixedTexts)
    if (l) l->setText(text(id));
  // The cast holds because BuildControls creates InEditDrift with the input group box as its
  // parent; moving the field into another container would break it.
  static_cast<QGroupBox*>(InEditDrift->parentWidget())->setTitle(text(_DlgDriftComputation02));
  static_cast<QGroupBox*>(mOutGroup)->setTitle(text(_DlgDriftComputation17));
  for (QLabel* l : mDriftUnitLabels)
    l->setText(text(DriftShownPerMonth(*mConfig) ? _DlgDriftComputation13 : _DlgDriftComputation12));
  const QString separator(platform::DecimalSeparator());
  mLabelRotTimeMeas->setText(PrintfText(text(_DlgDriftComputation06), {separator}));
  mLabelErrorRotTimeMeas->setText(mLabelRotTimeMeas->text());
  mLabelLat->setText(text(HasPlanetographicLatitudes(body) ? _DlgDriftComputation07b : _DlgDriftComputation07a));
  const TEditMask mask = PeriodMask(*mConfig);
  // Setting a mask can change a field's text. The flag keeps that from being taken for input by
  // the user.
  mDialogUpdate = true;
  SetEditMask(InMaskEditRotTime, mask);
  SetEditMask(InMaskEditErrorRotTime, mask);
  mDialogUpdate = false;
  ButtonClose->setText(text(_DlgListOfObservers07));
  ButtonHelp->setText(text(_DlgListOfObservers08));
  // At least one system is assumed, so the range is never empty.
  const int systems = std::max(1, NumberOfLongitudeSystems(body));
  for (QSpinBox* spin : {InSpinEditSystem, OutSpinEditSystem}) spin->setRange(1, systems);
  // The Moon has no rotation period of its own in these systems.
  const bool rotation = SystemRotationRate(body, 1) != 0;
  for (QWidget* w : mRotationControls) w->setVisible(rotation);
  // With a single system there is nothing to choose and nothing to convert to, so the selectors
  // and the whole output group disappear.
  for (QWidget* w : mSystemControls) w->setVisible(systems > 1);
  mOutGroup->setVisible(systems > 1);
  StatusBar->clear();
}

// Must run once only, since a second call would connect each field twice and add the menu entries
// again. Each input field is tied to the conversion code that tells the later steps which quantity
// the user edited.
void TDialogDriftrechnung::Connect() {
  connect(InSpinEditSystem, &QSpinBox::valueChanged, this, [this] { Changed(kConvSystem); });
  connect(OutSpinEditSystem, &QSpinBox::valueChanged, this, [this] { OutputSystemChanged(); });
  const std::pair<QLineEdit*, int> fields[] = {{InEditDrift, kConvDrift},
                                               {InEditErrorDrift, kConvDriftError},
                                               {InEditLat, kConvLatitude},
                                               {InEditErrorLat, kConvLatitudeError},
                                               {InEditDriftLat, kConvLatDrift},
                                               {InEditErrorDriftLat, kConvLatDriftError},
                                               {InEditVelocity, kConvVelocity},
                                               {InEditErrorVelocity, kConvVelocityError},
                                               {InEditVelocityLat, kConvLatVelocity},
                                               {InEditErrorVelocityLat, kConvLatVelocityError},
                                               {InMaskEditRotTime, kConvRotationTime},
                                               {InMaskEditErrorRotTime, kConvRotationTimeError},
                                               {InEditRotTimeDec, kConvRotationDays},
                                               {InEditErrorRotTimeDec, kConvRotationDaysError}};
  // The code is copied into the lambda by an initializer, since capturing a structured binding
  // directly is not allowed before C++20.
  for (const auto& [field, code] : fields)
    connect(field, &QLineEdit::textChanged, this, [this, code = code] { Changed(code); });
  QAction* inCopy = mInMenu->addAction(QString(), this, &TDialogDriftrechnung::InPopUpCopyDriftDataClick);
  mPasteAction = mInMenu->addAction(QString(), this, &TDialogDriftrechnung::InPopUpPasteDriftDataClick);
  mInMenu->addSeparator();
  QAction* reset = mInMenu->addAction(QString(), this, &TDialogDriftrechnung::InPopUpResetDriftDataClick);
  QAction* outCopy = mOutMenu->addAction(QString(), this, &TDialogDriftrechnung::OutPopUpCopyDriftDataClick);
  // Texts are set each time the menu opens, so a new language needs no extra step. Pasting is
  // offered when the clipboard holds at least one valid longitude drift of this body at that
  // moment.
  connect(mInMenu, &QMenu::aboutToShow, this, [this, inCopy, reset] {
    inCopy->setText(mConfig->GetIDString(_DlgPlanning22));
    mPasteAction->setText(mConfig->GetIDString(_DlgPlanning23));
    reset->setText(mConfig->GetIDString(_DlgPrintReset_Button));
    mPasteAction->setEnabled(mGlobalClipboard &&
                             mGlobalClipboard->GetNumberOfValidLongDriftEntries(TPlanet(Body())) > 0);
  });
  connect(mOutMenu, &QMenu::aboutToShow, this,
          [this, outCopy] { outCopy->setText(mConfig->GetIDString(_DlgPlanning22)); });
  connect(ButtonClose, &QPushButton::clicked, this, [this] {
    // Inside the child window area the parent is the frame, and closing that takes the converter
    // with it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
      sub->close();
    } else {
      close();
    }
  });
  connect(ButtonHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("DriftComputation")); });
}

QString TDialogDriftrechnung::StatusText() const { return StatusBar->text().trimmed(); }

// Picks the typed characters out of the masked text, position by position, and drops the literals.
// Blanks become spaces so that later digits keep their places: if a mask had two input slots, a
// colon and two more, the shown text 09:_5 with blank _ would give "09 5".
QString TDialogDriftrechnung::RotationDigits(const QLineEdit* edit) const {
  const TEditMask mask = PeriodMask(*mConfig);
  const QString shown = edit->displayText();
  QString digits;
  for (int i = 0; i < shown.size() && i < mask.mSlots.size(); ++i)
    if (mask.mSlots[i] == QLatin1Char('i')) digits += shown[i] == mask.mBlank ? QLatin1Char(' ') : shown[i];
  return digits;
}

// The two flags let the caller leave out the form the user is typing in, so that the text and
// cursor there are not disturbed.
void TDialogDriftrechnung::WriteRotationFields(bool masks, bool days) {
  const TDriftComputationSettings& s = Settings();
  if (masks) {
    InMaskEditRotTime->setText(RotationTimeToMaskText(s.mRotationTimeHour));
    InMaskEditErrorRotTime->setText(RotationTimeToMaskText(s.mRotationTimeHourError));
  }
  if (days) {
    // The settings hold hours: 9.6 hours are shown as 0.40000000 days. The sign is dropped for
    // display.
    InEditRotTimeDec->setText(Number(std::fabs(s.mRotationTimeHour) / 24));
    InEditErrorRotTimeDec->setText(Number(std::fabs(s.mRotationTimeHourError) / 24));
  }
}

// Settings are in degrees per day; per month means 30 days, so 0.5 is shown as 15. Callers set
// mDialogUpdate first, because each setText would otherwise start a conversion.
void TDialogDriftrechnung::WriteDriftFields() {
  const TDriftComputationSettings& s = Settings();
  const double f = DriftShownPerMonth(*mConfig) ? 30 : 1;
  InEditDrift->setText(Number(s.mDriftDegPerDay * f));
  InEditErrorDrift->setText(Number(s.mDriftDegPerDayError * f));
  InEditDriftLat->setText(Number(s.mDriftLatDegPerDay * f));
  InEditErrorDriftLat->setText(Number(s.mDriftLatDegPerDayError * f));
}

void TDialogDriftrechnung::WriteVelocityFields() {
  const TDriftComputationSettings& s = Settings();
  InEditVelocity->setText(Number(s.mMetricalVelocityMeterPerSec));
  InEditErrorVelocity->setText(Number(s.mMetricalVelocityMeterPerSecError));
  InEditVelocityLat->setText(Number(s.mMetricalVelocityLatMeterPerSec));
  InEditErrorVelocityLat->setText(Number(s.mMetricalVelocityLatMeterPerSecError));
}

// Moves all values between settings and fields. The code matters only on the way into the
// settings, where it names the edited field and so decides which form of the period is read.
void TDialogDriftrechnung::ExchangeData(bool toDialog, int code) {
  TDriftComputationSettings& s = Data();
  const int body = Body();
  const double f = DriftShownPerMonth(*mConfig) ? 30 : 1;
  if (toDialog) {
    mDialogUpdate = true;
    // A stored system number beyond what the body offers is shown as the nearest possible one.
    InSpinEditSystem->setValue(std::clamp(int(s.mSystemInput), 1, InSpinEditSystem->maximum()));
    OutSpinEditSystem->setValue(std::clamp(int(s.mSystemOutput), 1, OutSpinEditSystem->maximum()));
    WriteDriftFields();
    // A latitude beyond 90 degrees or a negative error is shown as an empty field.
    InEditLat->setText(std::fabs(s.mLatDeg) > 90 ? QString() : FormatLatitude(s.mLatDeg, body, false).trimmed());
    InEditErrorLat->setText(s.mLatDegError < 0 ? QString()
                                               : FormatPositionError(s.mLatDegError, body, false, true).trimmed());
    WriteRotationFields(true, true);
    WriteVelocityFields();
    mDialogUpdate = false;
    return;
  }
  // Relies on the last CheckInput. After a failed check nothing is taken over, not even the valid
  // fields, so the settings remain one consistent set.
  if (!mValid) return;
  s.mSystemInput = InSpinEditSystem->value();
  s.mSystemOutput = OutSpinEditSystem->value();
  double v = 0;
  // Undoes the factor of the display: 15 per month is stored as 0.5 per day.
  if (ReadNumber(InEditDrift, v)) s.mDriftDegPerDay = v / f;
  if (ReadNumber(InEditErrorDrift, v)) s.mDriftDegPerDayError = v / f;
  if (ReadNumber(InEditLat, v)) s.mLatDeg = v;
  if (ReadNumber(InEditErrorLat, v)) s.mLatDegError = v;
  if (ReadNumber(InEditDriftLat, v)) s.mDriftLatDegPerDay = v / f;
  if (ReadNumber(InEditErrorDriftLat, v)) s.mDriftLatDegPerDayError = v / f;
  // Period and error each appear in two forms. The days form is read only when it was the one
  // edited; otherwise the masked form counts. While one of the two days fields is edited, the
  // other quantity keeps its stored value instead of being read from a rounded text.
  if (code == kConvRotationDays) {
    DaysTextToRotationTime(InEditRotTimeDec->text(), body, false, s.mRotationTimeHour);
  } else if (code != kConvRotationDaysError) {
    MaskTextToRotationTime(RotationDigits(InMaskEditRotTime), body, false, s.mRotationTimeHour);
  }
  if (code == kConvRotationDaysError) {
    DaysTextToRotationTime(InEditErrorRotTimeDec->text(), body, true, s.mRotationTimeHourError);
  } else if (code != kConvRotationDays) {
    MaskTextToRotationTime(RotationDigits(InMaskEditErrorRotTime), body, true, s.mRotationTimeHourError);
  }
  if (ReadNumber(InEditVelocity, v)) s.mMetricalVelocityMeterPerSec = v;
  if (ReadNumber(InEditErrorVelocity, v)) s.mMetricalVelocityMeterPerSecError = v;
  if (ReadNumber(InEditVelocityLat, v)) s.mMetricalVelocityLatMeterPerSec = v;
  if (ReadNumber(InEditErrorVelocityLat, v)) s.mMetricalVelocityLatMeterPerSecError = v;
}

// Sets mValid, on which ExchangeData and ComputeConversion depend, and so has to run before them
// after any edit.
void TDialogDriftrechnung::CheckInput() {
  const int body = Body();
  std::optional<TStringID> failed;
  // Each test runs, and a later failure replaces an earlier one, so the status bar names the last
  // failing field in this order.
  auto test = [&failed](bool fails, TStringID id) {
    if (fails) failed = id;
  };
  double v = 0, hours = 0;
  test(!IsNumber(InEditDrift), _DlgDriftComputation18);
  test(!IsNumber(InEditErrorDrift), _DlgDriftComputation19);
  test(!ReadNumber(InEditLat, v) || std::fabs(v) > 90, _DlgDriftComputation20);
  test(!ReadNumber(InEditErrorLat, v) || std::fabs(v) > 90, _DlgDriftComputation21);
  test(!IsNumber(InEditDriftLat), _DlgDriftComputation28);
  test(!IsNumber(InEditErrorDriftLat), _DlgDriftComputation29);
  test(!MaskTextToRotationTime(RotationDigits(InMaskEditRotTime), body, false, hours), _DlgDriftComputation22);
  test(!MaskTextToRotationTime(RotationDigits(InMaskEditErrorRotTime), body, true, hours), _DlgDriftComputation23);
  // A period in days that is no number would silently become a period of 0.
  test(!DaysTextToRotationTime(InEditRotTimeDec->text(), body, false, hours), _DlgDriftComputation34);
  test(!DaysTextToRotationTime(InEditErrorRotTimeDec->text(), body, true, hours), _DlgDriftComputation35);
  test(!IsNumber(InEditVelocity), _DlgDriftComputation24);
  test(!IsNumber(InEditErrorVelocity), _DlgDriftComputation25);
  test(!IsNumber(InEditVelocityLat), _DlgDriftComputation30);
  test(!IsNumber(InEditErrorVelocityLat), _DlgDriftComputation31);
  mValid = !failed;
  // The leading space is an indent; StatusText trims it off again.
  StatusBar->setText(QLatin1Char(' ') + (failed ? mConfig->GetIDString(*failed) : QString()));
}

// Clears the output first, so that invalid input leaves no outdated result. The return comes
// before the status text is reset, which keeps the message from CheckInput visible.
void TDialogDriftrechnung::ComputeConversion(int code) {
  OutEditDrift->clear();
  OutEditVelocity->clear();
  if (!mValid) return;
  StatusBar->setText(QStringLiteral(" "));
  // The leading colons are needed, since the member of the same name would hide the free function.
  const TConversionResult r = ::ComputeConversion(Data(), Body(), code);
  mDialogUpdate = true;
  // Each branch rewrites the groups that were not edited and leaves the edited one alone. The
  // comparisons depend on the order of the conversion codes, so a new code must be placed within
  // its group.
  if (code >= kConvSystem && code <= kConvLatDriftError) {
    WriteRotationFields(true, true);
    WriteVelocityFields();
  } else if (code >= kConvVelocity && code <= kConvLatVelocityError) {
    WriteDriftFields();
    WriteRotationFields(true, true);
  } else if (code >= kConvRotationTime && code <= kConvRotationDaysError) {
    // An edit of the days rewrites the masked fields, and an edit of the masked fields rewrites
    // the days, so the form being typed in stays untouched.
    WriteRotationFields(code >= kConvRotationDays, code <= kConvRotationTimeError);
    WriteDriftFields();
    WriteVelocityFields();
  }
  mDialogUpdate = false;
  // A refused speed error adds a message but does not stop the output below.
  if (r.speedErrorRefused)
    StatusBar->setText(QLatin1Char(' ') +
                       PrintfText(mConfig->GetIDString(_DlgDriftComputation32), {r.latitudeSpeedError}));
  const double f = DriftShownPerMonth(*mConfig) ? 30 : 1;
  OutEditDrift->setText(Number(r.outputDrift * f));
  OutEditVelocity->setText(Number(r.outputVelocity));
}

// Entry point for edits in the input group. The order is fixed: the transfer needs the verdict of
// the check, and the conversion needs the transferred values.
void TDialogDriftrechnung::Changed(int code) {
  if (mDialogUpdate) return;
  CheckInput();
  ExchangeData(false, code);
  ComputeConversion(code);
}

void TDialogDriftrechnung::OutputSystemChanged() {
  if (mDialogUpdate) return;
  CheckInput();
  // Stored directly, because ExchangeData would skip it while another field is invalid and the
  // choice would be lost.
  Data().mSystemOutput = OutSpinEditSystem->value();
  ComputeConversion(kConvOutputSystem);
}

void TDialogDriftrechnung::InPopUpCopyDriftDataClick() {
  CopyDriftToClipboard([](const TDriftComputationSettings& s) { return s.mDriftDegPerDay; },
                       &TDriftComputationSettings::mSystemInput);
}

void TDialogDriftrechnung::OutPopUpCopyDriftDataClick() {
  CopyDriftToClipboard(
      [this](const TDriftComputationSettings& s) {
        // Derives the drift from the rotation period in the output system rather than reading the
        // output field, which is rounded to eight decimals.
        return PeriodToDrift(Body(), s.mRotationTimeHour, s.mSystemOutput);
      },
      &TDriftComputationSettings::mSystemOutput);
}

// A drift of no object, region or dates of its own, with the input's
// latitude and errors and the longitude drift of one side.
void TDialogDriftrechnung::CopyDriftToClipboard(const std::function<double(const TDriftComputationSettings&)>& drift,
                                                int32_t TDriftComputationSettings::*system) {
  // Invalid input or a missing clipboard means that nothing is copied. The transfer comes before
  // the callback, so the drift is taken from what the fields show now.
  CheckInput();
  if (!mValid || !mGlobalClipboard) return;
  ExchangeData(false);
  const TDriftComputationSettings& s = Settings();
  TClassClipboardDriftData record{TPlanet(Body())};
  // The member pointer picks the system that belongs to the passed drift, so both must come from
  // the same side of the window.
  record.setDrift(QStringLiteral("_________"), QStringLiteral("__"), 2451545.0, kValidJulianDateMin,
                  kValidJulianDateMax, 0, drift(s), s.*system, true, 2451545.0, kValidJulianDateMin,
                  kValidJulianDateMax, s.mLatDeg, s.mDriftLatDegPerDay, 0, s.mDriftDegPerDayError, s.mLatDegError,
                  s.mDriftLatDegPerDayError, QString(), 0, 0);
  mGlobalClipboard->AddDrift(record);
}

// Saves the valid fields first, because all fields are rewritten from the settings at the end,
// even when no drift was picked. Invalid text is then replaced by the last valid values.
void TDialogDriftrechnung::InPopUpPasteDriftDataClick() {
  CheckInput();
  ExchangeData(false);
  const TDriftPick pick = PickDriftFromClipboard(this, {_Both, false});
  if (pick.drift) {
    TDriftComputationSettings& s = Data();
    const TClassClipboardDriftData& d = *pick.drift;
    s.mSystemInput = d.getSystem();
    // Only the valid parts replace settings: a drift without a latitude part leaves the latitude,
    // its drift and their errors as they were.
    if (d.isLongDriftValid()) {
      s.mDriftDegPerDay = d.mData.mDriftL_DegPerDay;
      s.mDriftDegPerDayError = d.mData2.mErrorDriftL_DegPerDay;
    }
    if (d.isLatDriftValid()) {
      s.mLatDeg = d.mData.mB0;
      s.mDriftLatDegPerDay = d.mData.mDriftB_DegPerDay;
      s.mLatDegError = d.mData2.mErrorB0;
      s.mDriftLatDegPerDayError = d.mData2.mErrorDriftB_DegPerDay;
    }
  }
  ExchangeData(true);
  CheckInput();
  ComputeConversion(kConvDrift);
}

// Resets this body in the private copy; the global configuration follows when the window is
// destroyed.
void TDialogDriftrechnung::InPopUpResetDriftDataClick() {
  mConfig->Data(Body()).mDriftComputationConfig->ResetData();
  ExchangeData(true);
  CheckInput();
  ComputeConversion(kConvDrift);
}

// The fields must be read before the drift unit changes, since their factor depends on it. With 15
// shown per month, reading first stores 0.5 per day; after a switch to per day, the same text
// would be stored as 15.
void TDialogDriftrechnung::Repaint() {
  ExchangeData(false);
  // Takes over just language, fonts and unit; copying the whole configuration would overwrite the
  // values entered here.
  mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
  mConfig->CopyFonts(mGlobalConfig);
  mConfig->Data(Body()).mDriftUnit = mGlobalConfig.Data(Body()).mDriftUnit;
  SetDialogTexts();
  ExchangeData(true);
  CheckInput();
  ComputeConversion(kConvDrift);
  // Texts in another language or font may need more room than the window had.
  GrowWindowToContents(this);
}

void TDialogDriftrechnung::keyPressEvent(QKeyEvent* event) {
  // Escape takes the same path as the close button, but only without modifier keys and when the
  // configuration allows it. Other keys go on to QWidget.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && mConfig->EscapeClosesWindows()) {
    ButtonClose->click();
    return;
  }
  QWidget::keyPressEvent(event);
}
