/*
 * Edits a longitude system, made up of system number, L0, drift and reference day, in the copy
 * mEdited. ExchangeData moves the values between mEdited and the fields in both directions, and
 * CheckInput enables OK only while the fields can be read. Copy and paste first take the typed
 * values into mEdited; paste and reset then change mEdited and show it again. ButtonCloseClick is
 * the one place that writes to the caller's modification.
 */
#include "driftcomp/ui/dialog_long_mod_data.h"

#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/system_helpers.h"
#include "base/ui/form_helpers.h"
#include "base/ui/mask_edit.h"
#include "driftcomp/drift_texts.h"
#include "driftcomp/ui/drift_window_support.h"
#include "drifts/ui/drift_pick.h"
#include "numerics/angles.h"
#include "records/drift_clipboard.h"
#include "records/record_file.h"
#include "settings/config.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

TDialogLongModData::TDialogLongModData(QWidget* owner, TClassConfig& config, TClassClipboard* globalClipboard,
                                       TClassObjectPositionModification& modData)
    : QDialog(owner), mConfig(config), mGlobalClipboard(globalClipboard), mModData(modData), mEdited(modData.mData) {
  // The fields are filled and checked before the signals are connected, so CheckInput does not run
  // on a half-filled dialog. The system spin box needs no connection, as its range admits no
  // invalid value.
  BuildControls();
  ExchangeData(true);
  CheckInput();
  connect(EditL0, &QLineEdit::textChanged, this, &TDialogLongModData::CheckInput);
  connect(EditDrift, &QLineEdit::textChanged, this, &TDialogLongModData::CheckInput);
  connect(MaskEditDateRef, &QLineEdit::textChanged, this, &TDialogLongModData::CheckInput);
  // Rewrites a readable date in the standard form once editing ends; doing this on each keystroke
  // would disturb typing. An unreadable date is left for the user to correct.
  connect(MaskEditDateRef, &QLineEdit::editingFinished, this, [this] {
    double jd = 0;
    if (mConfig.GetJD_12UT_FromDatumStr(MaskEditDateRef->text(), jd)) MaskEditDateRef->setText(mConfig.GetDatumStr(jd));
  });
  connect(ButtonClose, &QPushButton::clicked, this, &TDialogLongModData::ButtonCloseClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonHelp, &QPushButton::clicked, this,
          [this] { mConfig.CallHelpTopic(QStringLiteral("ListsModRotSystem")); });
}

int TDialogLongModData::Body() const { return mConfig.mGlobalData.mApplicationPlanet; }

void TDialogLongModData::BuildControls() {
  auto text = [this](TStringID id) { return mConfig.GetIDString(id); };
  QFont dialogFont = font();
  mConfig.ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  QFont numbers = dialogFont;
  mConfig.mNumberFont.CopyToFont(numbers);
  setWindowTitle(mConfig.GetIDStringWithoutUnderline(_DlgSelection64));
  auto* top = new QVBoxLayout(this);
  auto* group = new QGroupBox(text(_DlgSelection64), this);
  auto* grid = new QGridLayout(group);
  SpinEditSystem = new QSpinBox(group);
  // The maximum is at least 1, so the range is valid even for a body without longitude systems.
  SpinEditSystem->setRange(1, std::max(1, NumberOfLongitudeSystems(Body())));
  SpinEditSystem->setFont(numbers);
  EditL0 = new QLineEdit(group);
  EditDrift = new QLineEdit(group);
  MaskEditDateRef = new QLineEdit(group);
  SetEditMask(MaskEditDateRef, mConfig.GetDateMask());
  auto* l0Unit = new QLabel(text(_DlgSelection57), group);
  auto* driftUnit = new QLabel(text(DriftShownPerMonth(mConfig) ? _DlgSelection61 : _DlgSelection60), group);
  auto* dateFormat = new QLabel(mConfig.GetDateMaskDescr(), group);
  for (QWidget* w : std::initializer_list<QWidget*>{EditL0, EditDrift, MaskEditDateRef, l0Unit, driftUnit, dateFormat})
    w->setFont(numbers);
  auto* labelSystem = new QLabel(text(_DlgSelection66), group);
  grid->addWidget(labelSystem, 0, 0);
  grid->addWidget(SpinEditSystem, 0, 1);
  grid->addWidget(new QLabel(text(_DlgSelection67), group), 1, 0);
  grid->addWidget(EditL0, 1, 1);
  grid->addWidget(l0Unit, 1, 2);
  grid->addWidget(new QLabel(text(_DlgSelection68), group), 2, 0);
  grid->addWidget(EditDrift, 2, 1);
  grid->addWidget(driftUnit, 2, 2);
  grid->addWidget(new QLabel(text(_DlgSelection69), group), 3, 0);
  grid->addWidget(MaskEditDateRef, 3, 1);
  grid->addWidget(dateFormat, 3, 2);
  grid->addWidget(new QLabel(text(_Drift01), group), 4, 1, 1, 2);
  ButtonPopUp = new QToolButton(group);
  ButtonPopUp->setText(QStringLiteral("..."));
  ButtonPopUp->setPopupMode(QToolButton::InstantPopup);
  grid->addWidget(ButtonPopUp, 0, 2, Qt::AlignRight);
  // The system means nothing for a body with one longitude system; it stays as stored.
  const bool systems = NumberOfLongitudeSystems(Body()) > 1;
  labelSystem->setVisible(systems);
  SpinEditSystem->setVisible(systems);
  top->addWidget(group);

  auto* menu = new QMenu(this);
  QAction* copy = menu->addAction(QString(), this, &TDialogLongModData::PopUpCopyDriftDataClick);
  QAction* paste = menu->addAction(QString(), this, &TDialogLongModData::PopUpPasteDriftDataClick);
  menu->addSeparator();
  QAction* reset = menu->addAction(QString(), this, &TDialogLongModData::ButtonResetClick);
  // Texts and enabled states are set each time the menu opens, because the clipboard can change
  // while the dialog is up. Paste needs at least one valid longitude drift for the current body.
  connect(menu, &QMenu::aboutToShow, this, [this, copy, paste, reset] {
    copy->setText(mConfig.GetIDString(_DlgPlanning22));
    paste->setText(mConfig.GetIDString(_DlgPlanning23));
    reset->setText(mConfig.GetIDString(_DlgPrintReset_Button));
    copy->setEnabled(mGlobalClipboard != nullptr);
    paste->setEnabled(mGlobalClipboard && mGlobalClipboard->GetNumberOfValidLongDriftEntries(TPlanet(Body())) > 0);
  });
  ButtonPopUp->setMenu(menu);

  ButtonHelp = new QPushButton(text(_DlgSelection20), this);
  ButtonCancel = new QPushButton(text(_DlgPrintCancel_Button), this);
  ButtonClose = new QPushButton(text(_DlgInfo01), this);
  ButtonClose->setDefault(true);
  AddButtonRow(top, {ButtonHelp}, {ButtonCancel, ButtonClose});
  StatusBar = AddStatusBar(this, top);
}

// With toDialog the values go from mEdited to the fields, otherwise back. On the way back a field
// that cannot be read leaves its value in mEdited unchanged, so callers need not check the input
// first.
void TDialogLongModData::ExchangeData(bool toDialog) {
  TObjectPositionModificationData& d = mEdited;
  if (toDialog) {
    // Must run before the fields are filled, since it may change both L0 and the reference date.
    CarryToNoonOfReferenceDay();
    // Only the shown value is clamped; mEdited keeps its system number.
    SpinEditSystem->setValue(std::clamp(int(d.mModSystem), 1, SpinEditSystem->maximum()));
    EditL0->setText(FormatLongitude(d.mModLongNull, Body(), false, true).trimmed());
    // Drift is kept in degrees per day. In the monthly unit 0.1 is shown as 3.000, and the way
    // back divides by 30.
    EditDrift->setText(DriftShownPerMonth(mConfig)
                           ? PointToDecimalSeparator(QString::asprintf("%.3f", d.mModDriftDegPerDay * 30))
                           : PointToDecimalSeparator(QString::asprintf("%.4f", d.mModDriftDegPerDay)));
    MaskEditDateRef->setText(mConfig.GetDatumStr(d.mModJDNull));
    return;
  }
  if (NumberOfLongitudeSystems(Body()) > 1) d.mModSystem = uint8_t(SpinEditSystem->value());
  double v = 0;
  // The Moon's longitudes may be typed as negative numbers; -30 is stored as 330.
  if (ReadNumber(EditL0, v)) d.mModLongNull = Mod360(v);
  if (ReadNumber(EditDrift, v)) d.mModDriftDegPerDay = DriftShownPerMonth(mConfig) ? v / 30 : v;
  double jd = 0;
  if (mConfig.GetJD_12UT_FromDatumStr(MaskEditDateRef->text(), jd)) d.mModJDNull = jd;
}

// The date field carries only the day, and a reference is read back as 12 h UT
// of it. A reference at another time (a pasted drift) moves there before it is
// shown, L0 along with the drift, so the system stays the same.
void TDialogLongModData::CarryToNoonOfReferenceDay() {
  TObjectPositionModificationData& d = mEdited;
  double noon = 0;
  // Nothing to do if the date cannot be read back or the reference already lies at 12 h UT.
  if (!mConfig.GetJD_12UT_FromDatumStr(mConfig.GetDatumStr(d.mModJDNull), noon) || noon == d.mModJDNull) return;
  // Uses the old reference, so it must come before mModJDNull is replaced. With L0 100, a drift of
  // 2 per day and the reference 2460000.25, noon is 2460000.0 and L0 becomes 100 + 2 * (-0.25) =
  // 99.5.
  d.mModLongNull = Mod360(d.mModLongNull + d.mModDriftDegPerDay * (noon - d.mModJDNull));
  d.mModJDNull = noon;
}

// Shows the first failure in the order L0, drift, date, and sets mValid, on which ButtonCloseClick
// relies.
void TDialogLongModData::CheckInput() {
  std::optional<TStringID> failed;
  double v = 0, jd = 0;
  const bool moon = Body() == _Moon;
  // L0 runs from -180 to 180 for the Moon and from 0 to 360 for other bodies, limits included. The
  // number is read first, so the range tests never see an unread v.
  if (!ReadNumber(EditL0, v) || (moon ? (v < -180 || v > 180) : (v < 0 || v > 360))) {
    failed = moon ? _DlgGraphicHelpLines32a : _DlgGraphicHelpLines32;
  } else if (!ReadNumber(EditDrift, v)) {
    failed = _DlgPlanning25;
  } else if (!mConfig.GetJD_12UT_FromDatumStr(MaskEditDateRef->text(), jd)) {
    failed = _DlgPlanning26;
  }
  mValid = !failed;
  StatusBar->setText(QLatin1Char(' ') + (failed ? mConfig.GetIDString(*failed) : QString()));
  ButtonClose->setEnabled(mValid);
}

QString TDialogLongModData::StatusText() const { return StatusBar->text().trimmed(); }

void TDialogLongModData::ButtonCloseClick() {
  // The method is public and can be called without the button, so the disabled state alone is not
  // enough.
  if (!mValid) return;
  ExchangeData(false);
  // The four edited values are copied one by one, so anything else held in the modification's data
  // stays untouched.
  TObjectPositionModificationData& d = mModData.mData;
  d.mModSystem = mEdited.mModSystem;
  d.mModLongNull = mEdited.mModLongNull;
  d.mModDriftDegPerDay = mEdited.mModDriftDegPerDay;
  d.mModJDNull = mEdited.mModJDNull;
  accept();
}

// Sets L0 and drift to zero in the copy only; the list keeps its system until OK.
void TDialogLongModData::ButtonResetClick() {
  mEdited.mModLongNull = 0;
  mEdited.mModDriftDegPerDay = 0;
  ExchangeData(true);
  CheckInput();
}

void TDialogLongModData::PopUpCopyDriftDataClick() {
  if (!mGlobalClipboard) return;
  // Takes over what is typed, so the copied drift matches the fields and not the values from the
  // last exchange.
  ExchangeData(false);
  TClassClipboardDriftData drift{TPlanet(Body())};
  // A modified system belongs to no object or region, so underscores fill those places, and the
  // drift is given the whole valid Julian date range.
  drift.setLongDrift(QStringLiteral("_________"), QStringLiteral("__"), mEdited.mModJDNull, kValidJulianDateMin,
                     kValidJulianDateMax, mEdited.mModLongNull, mEdited.mModDriftDegPerDay, mEdited.mModSystem, 0, 0,
                     QString(), 0);
  mGlobalClipboard->AddDrift(drift);
}

void TDialogLongModData::PopUpPasteDriftDataClick() {
  // Saves the typed values first. The fields are refilled below even if no drift was picked, and
  // the typing would be lost otherwise.
  ExchangeData(false);
  const TDriftPick pick = PickDriftFromClipboard(this, {_OnlyLongitudes, false});
  if (pick.drift) {
    QString object, region;
    double jd0 = 0, jdMin = 0, jdMax = 0, l0 = 0, drift = 0;
    int system = mEdited.mModSystem;
    if (pick.drift->getLongDrift(object, region, jd0, jdMin, jdMax, l0, drift, system)) {
      mEdited.mModLongNull = l0;
      mEdited.mModDriftDegPerDay = drift;
      // jd0 may lie at any time of day; ExchangeData(true) moves it to noon together with L0.
      mEdited.mModJDNull = jd0;
      mEdited.mModSystem = uint8_t(system);
    }
  }
  ExchangeData(true);
  // Refilling the fields one after another already triggers checks on mixed old and new values;
  // this one judges the final state.
  CheckInput();
}

void TDialogLongModData::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (event->modifiers() == Qt::NoModifier && mConfig.EscapeClosesWindows()) reject();
    // Escape is accepted even when it does not close the window. Passed on, it would make QDialog
    // reject the dialog despite the setting.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
