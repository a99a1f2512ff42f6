/*
 * Shows the drift between two points of a chart, or an existing single drift moved to another
 * reference date, and passes it on to the chart, the clipboard or the drift editor. Both
 * constructors build the controls with InitDialog and then fill them with Start. After that, edits
 * of the fields lead to CheckInput, ComputeResult and SetVisibilityOfControls in this order: the
 * first sets mValid, the second reads it and sets the computed-drift flags, the third reads both.
 * mDriftData holds the drift that the buttons hand over; mInitDialog, mDateRefChanged and
 * mJDChanged keep texts set by the code from starting another round.
 */
#include "driftcomp/ui/dialog_chart_drift.h"

#include "astro/central_meridian_times.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/system_helpers.h"
#include "base/ui/form_helpers.h"
#include "driftcomp/ui/drift_window_support.h"
#include "base/ui/mask_edit.h"
#include "driftcomp/ui/single_drift_editor_link.h"
#include "records/drift_clipboard.h"
#include "settings/config.h"
#include "viewer/graphic_transformation.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

// Starts from two chart points. The transformation is kept as a pointer and used at each new
// computation, so it must outlive the dialog. Object and region codes are cut or padded with
// blanks to exactly 9 and 2 characters.
TDialogDriftrechnungDriftchart::TDialogDriftrechnungDriftchart(QWidget* owner, TClassConfig& config,
                                                               TClassClipboard* clipboard,
                                                               const TClassGraphicTransformation& transformation,
                                                               QPointF p1, QPointF p2, TChartWindowLink chart,
                                                               QPoint position, const QString& objectCode,
                                                               const QString& regionCode, double latitude)
    : QDialog(owner),
      mConfig(config),
      mGlobalClipboard(clipboard),
      mTransformation(&transformation),
      mChart(std::move(chart)),
      mDialogType(_dtFromTwoPoints),
      mP1(p1),
      mP2(p2),
      mDriftData(std::make_unique<TClassClipboardDriftData>(transformation.GetPlanet())),
      mObject(objectCode.left(9).leftJustified(9)),
      mRegion(regionCode.left(2).leftJustified(2)),
      mLatitude(latitude) {
  InitDialog();
  Start(FirstPointJulianDate(transformation, p1), position);
}

// Starts from an existing record. It is copied twice: mOriginal stays as it was and is the source
// of every move to another date, while mDriftData takes the moved drift. The transformation may be
// null here, in which case the group for applying the drift to a chart stays hidden.
TDialogDriftrechnungDriftchart::TDialogDriftrechnungDriftchart(QWidget* owner, TClassConfig& config,
                                                               TClassClipboard* clipboard,
                                                               const TClassClipboardDriftData& singleDriftToEdit,
                                                               const TClassGraphicTransformation* transformation,
                                                               TChartWindowLink chart, QPoint position)
    : QDialog(owner),
      mConfig(config),
      mGlobalClipboard(clipboard),
      mTransformation(transformation),
      mChart(std::move(chart)),
      mDialogType(_dtFromSingleDriftRecord),
      mOriginal(std::make_unique<TClassClipboardDriftData>(singleDriftToEdit.GetPlanet())),
      mDriftData(std::make_unique<TClassClipboardDriftData>(singleDriftToEdit.GetPlanet())) {
  mOriginal->CopyData(singleDriftToEdit);
  mDriftData->CopyData(singleDriftToEdit);
  mObject = singleDriftToEdit.mData.mObject.Text().left(9).leftJustified(9);
  mRegion = singleDriftToEdit.GetRegionCode().left(2).leftJustified(2);
  mLatitude = singleDriftToEdit.isLatDriftValid() ? singleDriftToEdit.mData.mB0 : 0.0;
  InitDialog();
  // The reference date of the longitude drift has priority over that of the latitude drift. With
  // neither part valid the value stays 0, and Start leaves the date fields empty.
  double first = 0;
  if (singleDriftToEdit.isLongDriftValid()) {
    first = singleDriftToEdit.mData.mJD0L;
  } else if (singleDriftToEdit.isLatDriftValid()) {
    first = singleDriftToEdit.mData.mJD0B;
  }
  Start(first, position);
  ObjectCodeEdit->setFocus();
  // Places the cursor after the third character, right before the separator that Start inserted.
  ObjectCodeEdit->setCursorPosition(3);
}

TDialogDriftrechnungDriftchart::~TDialogDriftrechnungDriftchart() = default;

// Without a chart there is no real type; the fallback merely gives callers a value, and they test
// mTransformation separately.
TGraphicType TDialogDriftrechnungDriftchart::ChartType() const {
  return mTransformation ? mTransformation->mData.mGraphicSettings.mType : _Date_Longitude;
}

// Creates the controls and connects them but fills in no values. Has to run before Start, which
// writes to these fields. The number font is given to the fields and the result text, whose
// columns depend on it.
void TDialogDriftrechnungDriftchart::InitDialog() {
  auto text = [this](TStringID id) { return mConfig.GetIDString(id); };
  const int body = mConfig.mGlobalData.mApplicationPlanet;
  const bool sunOrMoon = body == _Sun || body == _Moon;
  QFont dialogFont = font();
  mConfig.ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  QFont numbers = dialogFont;
  mConfig.mNumberFont.CopyToFont(numbers);
  setWindowTitle(mConfig.GetIDStringWithoutUnderline(_Drift02));
  auto* top = new QVBoxLayout(this);
  auto* dates = new QGridLayout;
  MaskEditDateRef = new QLineEdit(this);
  SetEditMask(MaskEditDateRef, mConfig.GetDateMask());
  EditJD = new QLineEdit(this);
  auto* dateFormat = new QLabel(mConfig.GetDateMaskDescr(), this);
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEditDateRef, EditJD, dateFormat}) w->setFont(numbers);
  dates->addWidget(new QLabel(text(_Drift29), this), 0, 0);
  dates->addWidget(MaskEditDateRef, 0, 1);
  dates->addWidget(dateFormat, 0, 2);
  dates->addWidget(new QLabel(text(_Drift01), this), 0, 3);
  dates->addWidget(new QLabel(text(_DlgPrintListColumnsJD), this), 1, 0);
  dates->addWidget(EditJD, 1, 1);
  dates->setColumnStretch(4, 1);
  top->addLayout(dates);
  DriftComputationResult = new QPlainTextEdit(this);
  DriftComputationResult->setReadOnly(true);
  DriftComputationResult->setLineWrapMode(QPlainTextEdit::NoWrap);
  DriftComputationResult->setFont(numbers);
  const QFontMetrics fm(numbers);
  // Room for 90 digits across and 14 lines, measured in the number font, so the size follows the
  // configured font.
  DriftComputationResult->setMinimumSize(fm.horizontalAdvance(QLatin1Char('0')) * 90, fm.lineSpacing() * 14);
  top->addWidget(DriftComputationResult, 1);

  GroupClipboard = new QGroupBox(text(_Drift32), this);
  auto* codes = new QGridLayout(GroupClipboard);
  ObjectCodeEdit = new QLineEdit(GroupClipboard);
  // Nine characters of code plus the separator shown after the third.
  ObjectCodeEdit->setMaxLength(10);
  RegionCodeEdit = new QLineEdit(GroupClipboard);
  RegionCodeEdit->setMaxLength(2);
  LatitudeEdit = new QLineEdit(GroupClipboard);
  auto* objectDigits = new QLabel(text(_DlgSaveObjectPosition14), GroupClipboard);
  auto* regionDigits = new QLabel(text(_DlgSaveObjectPosition16), GroupClipboard);
  auto* latitudeRange = new QLabel(
      PointToDecimalSeparator(text(sunOrMoon ? _DlgSaveObjectPosition31c : _DlgSaveObjectPosition31a)), GroupClipboard);
  for (QWidget* w : std::initializer_list<QWidget*>{ObjectCodeEdit, RegionCodeEdit, LatitudeEdit, objectDigits,
                                                    regionDigits, latitudeRange})
    w->setFont(numbers);
  codes->addWidget(new QLabel(text(_DlgSaveObjectPosition13), GroupClipboard), 0, 0);
  codes->addWidget(ObjectCodeEdit, 0, 1);
  codes->addWidget(objectDigits, 0, 2);
  codes->addWidget(new QLabel(text(_DlgSaveObjectPosition15), GroupClipboard), 1, 0);
  codes->addWidget(RegionCodeEdit, 1, 1);
  codes->addWidget(regionDigits, 1, 2);
  codes->addWidget(
      new QLabel(text(HasPlanetographicLatitudes(body) ? _DlgSaveObjectPosition31 : _DlgSaveObjectPosition31b),
                 GroupClipboard),
      2, 0);
  codes->addWidget(LatitudeEdit, 2, 1);
  codes->addWidget(latitudeRange, 2, 2);
  ButtonCopyData = new QPushButton(text(_Drift28), GroupClipboard);
  ButtonSaveData = new QPushButton(text(_Drift33), GroupClipboard);
  auto* clipButtons = new QHBoxLayout;
  clipButtons->addWidget(ButtonCopyData);
  clipButtons->addWidget(ButtonSaveData);
  clipButtons->addStretch();
  codes->addLayout(clipButtons, 3, 0, 1, 3);
  top->addWidget(GroupClipboard);

  GroupDriftChart = new QGroupBox(text(_DlgImageView07), this);
  auto* chart = new QVBoxLayout(GroupDriftChart);
  auto* describe = new QLabel(text(_Drift27) + QLatin1Char('\n') + text(_Drift26), GroupDriftChart);
  describe->setWordWrap(true);
  ApplyDrift = new QPushButton(text(_Drift03), GroupDriftChart);
  chart->addWidget(describe);
  chart->addWidget(ApplyDrift, 0, Qt::AlignLeft);
  top->addWidget(GroupDriftChart);

  CloseBtn = new QPushButton(text(_Drift20), this);
  AddButtonRow(top, {}, {CloseBtn});
  StatusBar = AddStatusBar(this, top);

  // textChanged is also sent when the code itself sets a text, which is why the handlers begin by
  // testing the guard flags.
  connect(MaskEditDateRef, &QLineEdit::textChanged, this, &TDialogDriftrechnungDriftchart::DateRefChanged);
  connect(EditJD, &QLineEdit::textChanged, this, &TDialogDriftrechnungDriftchart::JDChanged);
  connect(ObjectCodeEdit, &QLineEdit::textChanged, this, &TDialogDriftrechnungDriftchart::ObjectCodeChanged);
  connect(RegionCodeEdit, &QLineEdit::textChanged, this, &TDialogDriftrechnungDriftchart::RegionCodeChanged);
  connect(LatitudeEdit, &QLineEdit::textChanged, this, &TDialogDriftrechnungDriftchart::LatitudeChanged);
  connect(ApplyDrift, &QPushButton::clicked, this, &TDialogDriftrechnungDriftchart::ApplyDriftClick);
  connect(ButtonCopyData, &QPushButton::clicked, this, &TDialogDriftrechnungDriftchart::ButtonCopyDataClick);
  connect(ButtonSaveData, &QPushButton::clicked, this, &TDialogDriftrechnungDriftchart::ButtonSaveDataClick);
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
}

// Fills the fields while mInitDialog still holds the handlers back, then runs the three steps once
// by hand. If the flag were cleared earlier, every setText would start a computation on
// half-filled fields. A firstJD of 0 or less leaves the date fields empty.
void TDialogDriftrechnungDriftchart::Start(double firstJD, QPoint position) {
  if (firstJD > 0) {
    MaskEditDateRef->setText(mConfig.GetDatumStr(firstJD));
    EditJD->setText(WholeJulianDayText(firstJD));
  }
  // A code ABCDEFGHI is shown as ABC_DEFGHI; ObjectCodeChanged takes the separator out again.
  ObjectCodeEdit->setText(mObject.left(3) + QLatin1Char('_') + mObject.mid(3));
  RegionCodeEdit->setText(mRegion);
  // An impossible latitude from the caller is replaced by the equator, so the dialog does not open
  // with an error message about it.
  if (std::fabs(mLatitude) > 90) mLatitude = 0;
  LatitudeEdit->setText(FormatLatitude(mLatitude, mConfig.mGlobalData.mApplicationPlanet, false).trimmed());
  mInitDialog = false;
  CheckInput();
  ComputeResult();
  SetVisibilityOfControls();
  // Beside the requested point, moved left or up where the screen ends.
  adjustSize();
  if (const QScreen* screen = QGuiApplication::screenAt(position) ? QGuiApplication::screenAt(position)
                                                                  : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // If the window would pass the far edge, it is put on the other side of the point, and if that
    // passes the near edge, it starts there. With an area from 0 to 1919 and a width of 400, a
    // wanted 1800 becomes 1400; with an area ending at 700 and a width of 500, a wanted 300
    // becomes -200 and then 0.
    auto place = [](int wanted, int size, int low, int high) {
      int p = wanted;
      if (p + size > high) p = wanted - size;
      if (p < low) p = low;
      return p;
    };
    move(place(position.x(), width(), area.left(), area.right()),
         place(position.y(), height(), area.top(), area.bottom()));
  }
}

// False just for two points in a longitude-latitude chart. A drift taken from a record has its own
// dates and so keeps the date fields even with such a chart.
bool TDialogDriftrechnungDriftchart::UsesReferenceDate() const {
  if (!mTransformation) return true;
  return !(mDialogType == _dtFromTwoPoints && IsLongitudeLatitudeChart(ChartType()));
}

// False has two meanings, no date in use or no valid date typed, so callers that must tell them
// apart ask UsesReferenceDate as well.
bool TDialogDriftrechnungDriftchart::ReadReferenceJD(double& jd) const {
  return UsesReferenceDate() && mConfig.GetJD_12UT_FromDatumStr(MaskEditDateRef->text(), jd);
}

// Reports the first problem found, in the order date, Julian date, latitude, and sets mValid from
// it. Where no reference date is used, the latitude is the one thing tested. Latitudes of exactly
// 90 and -90 are accepted.
void TDialogDriftrechnungDriftchart::CheckInput() {
  std::optional<TStringID> message;
  double jd = 0;
  const bool dates = UsesReferenceDate();
  if (ReadReferenceJD(jd) || !dates) {
    bool ok = false;
    double typed = 0;
    if (dates && !ReadValidJulianDate(EditJD, typed)) {
      message = _DlgPlanning27;
    } else {
      const double latitude = TrimToPointDecimal(LatitudeEdit->text()).toDouble(&ok);
      if (!ok || std::fabs(latitude) > 90) message = _ObjectcodeError_Latitude;
    }
  } else {
    message = _DlgPlanning26;
  }
  mValid = !message;
  StatusBar->setText(QLatin1Char(' ') + (message ? mConfig.GetIDString(*message) : QString()));
}

// Recomputes the result text, the computed-drift flags and mDriftData from the current fields.
// Relies on mValid, so CheckInput has to come first whenever a date or the latitude has changed.
void TDialogDriftrechnungDriftchart::ComputeResult() {
  double jd0 = 0;
  const bool dates = UsesReferenceDate();
  // Leaves the previous text, flags and drift in place; the buttons are then blocked through
  // mValid. Without a reference date the computation goes on with jd0 = 0.
  if (dates && (!mValid || !ReadReferenceJD(jd0))) return;
  if (mDialogType == _dtFromTwoPoints) {
    mComputedDriftValid = mComputedDriftLatValid = mComputedDriftLatLongValid = false;
    TChartDriftInput in = ChartDriftInput(*mTransformation, mP1, mP2);
    in.jd0 = jd0;
    mChartResult = ComputeChartDrift(in);
    mComputedDriftValid = mChartResult.longitudeValid;
    mComputedDriftLatValid = mChartResult.latitudeValid;
    mComputedDriftLatLongValid = mChartResult.slopeValid;
    DriftComputationResult->setPlainText(ChartDriftLines(mConfig, in, mChartResult).join(QLatin1Char('\n')));
    // mDriftData is used again for each computation, so values of the previous one are cleared
    // before the new ones are filled in.
    mDriftData->ResetData();
    FillSingleDrift(in, mChartResult, mObject, mRegion, mLatitude, *mDriftData);
    return;
  }
  // Moving a drift to another date does not change which parts it has, so the flags are taken from
  // the original record.
  mComputedDriftValid = mOriginal->isLongDriftValid();
  mComputedDriftLatValid = mOriginal->isLatDriftValid();
  mComputedDriftLatLongValid = mComputedDriftValid && mComputedDriftLatValid;
  // Always from the caller's drift: moving forth and back gives back its errors.
  const TMovedDrift moved = MoveSingleDrift(*mOriginal, jd0, *mDriftData);
  // Set after the move, so that the codes typed in the dialog are the ones left in the record.
  mDriftData->mData.mObject.SetText(mObject);
  mDriftData->mData.mRegion.SetText(mRegion);
  DriftComputationResult->setPlainText(SingleDriftLines(mConfig, *mDriftData, moved, jd0).join(QLatin1Char('\n')));
}

// Derives the state of the buttons and groups from the flags that CheckInput and ComputeResult
// left behind, and so belongs after both.
void TDialogDriftrechnungDriftchart::SetVisibilityOfControls() {
  const bool any = mComputedDriftValid || mComputedDriftLatValid;
  const bool enabled = any && mValid;
  for (QWidget* w : std::initializer_list<QWidget*>{ButtonCopyData, GroupDriftChart, GroupClipboard})
    w->setEnabled(enabled);
  // The group needs just some valid drift, but copying also needs a clipboard, saving a linked
  // editor, and applying a longitude drift that has not been applied yet.
  ButtonCopyData->setEnabled(enabled && mGlobalClipboard);
  ButtonSaveData->setEnabled(enabled && bool(ComputedDriftEditorLink()));
  ApplyDrift->setEnabled(enabled && mComputedDriftValid && !mApplied);
  const TGraphicType type = ChartType();
  const bool longitudeChart = type == _Date_Longitude || type == _Longitude_Date;
  // The link may come without an exists function, and calling an empty one would throw, so it is
  // tested first.
  const bool chartOpen = mChart.exists && mChart.exists();
  // The group appears while the chart is open and has longitude and date axes. A
  // longitude-latitude chart qualifies too, but just for a drift that came from a record.
  GroupDriftChart->setVisible(
      mTransformation &&
      (longitudeChart || (IsLongitudeLatitudeChart(type) && mDialogType == _dtFromSingleDriftRecord)) &&
      UsesReferenceDate() && chartOpen);
  const bool dates = UsesReferenceDate();
  GroupClipboard->setVisible(dates);
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEditDateRef, EditJD}) w->setVisible(dates);
  // A record with a latitude drift brings its own latitude, so there is nothing to enter.
  const bool latitudeField = !(mDialogType == _dtFromSingleDriftRecord && mOriginal->isLatDriftValid());
  LatitudeEdit->setVisible(latitudeField);
}

// The date field leads and the Julian date follows. Setting EditJD calls JDChanged, which returns
// at once because mDateRefChanged is set; without that flag the two fields would go on rewriting
// each other while the user types.
void TDialogDriftrechnungDriftchart::DateRefChanged() {
  if (mInitDialog || mJDChanged) return;
  mDateRefChanged = true;
  double jd = 0;
  // An invalid date empties the Julian date, so the two fields never show different days.
  // CheckInput looks at the date first and therefore reports that one.
  EditJD->setText(ReadReferenceJD(jd) ? WholeJulianDayText(jd) : QString());
  CheckInput();
  ComputeResult();
  SetVisibilityOfControls();
  mDateRefChanged = false;
}

// The mirror of DateRefChanged, with mJDChanged holding back the other handler. An invalid Julian
// date leaves the date field as it is.
void TDialogDriftrechnungDriftchart::JDChanged() {
  if (mInitDialog || mDateRefChanged) return;
  mJDChanged = true;
  double jd = 0;
  if (ReadValidJulianDate(EditJD, jd)) {
    MaskEditDateRef->setText(mConfig.GetDatumStr(jd));
  } else {
    // CheckInput will find the Julian date invalid and ComputeResult will then return early, so
    // the old result has to be removed here.
    mComputedDriftValid = mComputedDriftLatValid = false;
    DriftComputationResult->clear();
  }
  CheckInput();
  ComputeResult();
  SetVisibilityOfControls();
  mJDChanged = false;
}

// Takes over the object code and computes again, because the code is part of mDriftData.
// CheckInput is not needed, as it does not look at the codes.
void TDialogDriftrechnungDriftchart::ObjectCodeChanged() {
  if (mInitDialog) return;
  QString text = ObjectCodeEdit->text();
  bool replaced = false;
  for (QChar& c : text)
    if (c.unicode() < 32) c = QLatin1Char('?'), replaced = true;
  if (replaced) {
    // setText would call this handler again and move the cursor to the end; the flag stops the
    // first, and the saved position undoes the second.
    mInitDialog = true;
    const int cursor = ObjectCodeEdit->cursorPosition();
    ObjectCodeEdit->setText(text);
    ObjectCodeEdit->setCursorPosition(cursor);
    mInitDialog = false;
  }
  // Removes the fourth character whatever it is, so ABC_DEF becomes ABCDEF. A text of three
  // characters or fewer is left unchanged, and padding then brings the code back to nine.
  text.remove(3, 1);  // the separator
  mObject = text.left(9).leftJustified(9);
  ComputeResult();
  SetVisibilityOfControls();
}

void TDialogDriftrechnungDriftchart::RegionCodeChanged() {
  if (mInitDialog) return;
  mRegion = RegionCodeEdit->text().left(2).leftJustified(2);
  ComputeResult();
  SetVisibilityOfControls();
}

// A text that is no number leaves mLatitude at its last value, and CheckInput reports the error.
void TDialogDriftrechnungDriftchart::LatitudeChanged() {
  if (mInitDialog) return;
  bool ok = false;
  const double latitude = TrimToPointDecimal(LatitudeEdit->text()).toDouble(&ok);
  if (ok) mLatitude = latitude;
  // Every change is checked: a latitude beyond 90 never reaches the drift.
  CheckInput();
  ComputeResult();
  SetVisibilityOfControls();
}

QString TDialogDriftrechnungDriftchart::StatusText() const { return StatusBar->text().trimmed(); }

QString TDialogDriftrechnungDriftchart::ResultText() const { return DriftComputationResult->toPlainText(); }

// Sends the longitude drift per day to the chart. The conditions are tested again because the
// chart may have been closed since the button was last updated. mApplied stays set from then on,
// so SetVisibilityOfControls keeps the button disabled after later edits too.
void TDialogDriftrechnungDriftchart::ApplyDriftClick() {
  if (!mValid || !mComputedDriftValid || !mDriftData->isLongDriftValid()) return;
  if (!mChart.exists || !mChart.exists() || !mChart.applyDrift) return;
  mChart.applyDrift(DriftMessageValue(mDriftData->getLongDriftPerDay()));
  mApplied = true;
  ApplyDrift->setEnabled(false);
}

// Either part of the drift is enough for copying, and the dialog stays open afterwards.
void TDialogDriftrechnungDriftchart::ButtonCopyDataClick() {
  if (!mGlobalClipboard || !mValid || !(mComputedDriftValid || mComputedDriftLatValid)) return;
  mGlobalClipboard->AddDrift(*mDriftData);
}

// Tests its conditions itself because Shift+Enter gets here without passing the button. The dialog
// closes if the editor was accepted; after a cancel it stays open with its values.
void TDialogDriftrechnungDriftchart::ButtonSaveDataClick() {
  if (!mValid || !(mComputedDriftValid || mComputedDriftLatValid) || !ComputedDriftEditorLink()) return;
  if (SaveDriftThroughEditor(this, mConfig, mGlobalClipboard, *mDriftData).accepted) accept();
}

// Shift+Enter saves, and the event ends here so that QDialog does not also press a default button.
// After that come the Escape setting and the apparition keys, and what neither of them takes goes
// to QDialog.
void TDialogDriftrechnungDriftchart::keyPressEvent(QKeyEvent* event) {
  // Masks out other modifiers, since Enter on the number pad carries the keypad modifier and would
  // otherwise fail the comparison. Ctrl+Shift+Enter does not match.
  const auto modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::ShiftModifier) {
    ButtonSaveDataClick();
    event->accept();
    return;
  }
  if (HandleEscapeKey(this, event, mConfig.EscapeClosesWindows())) return;
  // The lambda supplies the current reference date. A new text in EditJD runs through JDChanged,
  // which brings the date field and the result into line.
  if (StepToApparitionByKey(
          event, mConfig.mGlobalData.mApplicationPlanet, [this](double& jd) { return ReadReferenceJD(jd); }, EditJD))
    return;
  QDialog::keyPressEvent(event);
}
