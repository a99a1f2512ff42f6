// The macro editor's options of drift-chart entries: their controls, how
// they show and store an entry, which of them are enabled, and their checks.

#include "admin/ui/macro_editor.h"

#include "astro/ephemeris_parameter.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/mask_edit.h"
#include "settings/config.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A number typed with the locale's or a point as decimal separator.
bool ReadNumber(const QLineEdit* edit, double& value) {
  // Leaves value untouched when the text is no number, so callers may pass a field that has to
  // keep its old content on failure.
  bool ok = false;
  const double v = TrimToPointDecimal(edit->text()).toDouble(&ok);
  if (ok && std::isfinite(v)) value = v;
  return ok && std::isfinite(v);
}

// The decimals that show v as it is stored: at least fewest, more while the
// value has them (up to eight), so that showing it loses nothing.
int DecimalsOf(double v, int fewest) {
  int decimals = fewest;
  while (decimals < 8) {
    // Example: 12.345 with fewest 2 is first rounded to hundredths, which misses it by 0.005, so a
    // third decimal is tried; that reproduces the value and 3 is returned.
    const double scale = std::pow(10.0, decimals);
    // The tolerance grows with the size of the value, because a decimal fraction is seldom exact
    // in binary and its error scales with it. An exact comparison would often run on to eight
    // decimals.
    if (std::fabs(std::round(v * scale) / scale - v) <= 1e-9 * std::max(1.0, std::fabs(v))) break;
    ++decimals;
  }
  return decimals;
}

// A latitude limit (signed) or a band width or step (as it stands) with the
// body's usual decimals, or more where the stored value has them.
QString StoredLatitudeText(double v, TPlanet body, bool isLimit) {
  // The Sun and the Moon start at two decimals, other bodies at one. A stored 22.125 needs three
  // for either, so the starting number is only a lower bound.
  const int decimals = DecimalsOf(v, body == _Sun || body == _Moon ? 2 : 1);
  return isLimit ? SignedFloatStr(v, 0, decimals, QStringLiteral("+")) : FormatFixed(v, 0, decimals);
}

// The text shown for a value is kept with the edit: a text left as shown
// keeps the stored value, which the shown text may have rounded.
void ShowValue(QLineEdit* edit, const QString& text) {
  // Every number edit that StoreEntry reads through ChangedNumber has to be filled through here. A
  // plain setText would leave the old property behind, and the new text would count as typed by
  // the user.
  edit->setText(text);
  edit->setProperty("shownText", text);
}

// False means either that the text is still the one shown or that it cannot be read; value is
// unchanged in both cases. A value with more than eight decimals therefore survives being shown
// and stored again without an edit.
bool ChangedNumber(const QLineEdit* edit, double& value) {
  return edit->text() != edit->property("shownText").toString() && ReadNumber(edit, value);
}

// Fills the caller's label and edit pointers through the references and returns the unit label,
// which the caller keeps in its array of units. The owner becomes the parent of all three widgets,
// and the row takes columns 0 to 2.
QLabel* AddRow(QGridLayout* grid, int row, QWidget* owner, QLabel*& label, QLineEdit*& edit) {
  label = new QLabel(owner);
  edit = new QLineEdit(owner);
  auto* unit = new QLabel(owner);
  label->setBuddy(edit);
  grid->addWidget(label, row, 0);
  grid->addWidget(edit, row, 1);
  grid->addWidget(unit, row, 2);
  return unit;
}

}  // namespace

// Only creates and arranges the controls. Their captions, date masks and units come from
// SetDriftChartTexts, their fonts and widths from SetDriftChartFonts, and both dereference the
// pointers set here, so this has to run first.
QWidget* TDialogEditMacroNew::BuildDriftChartPanel() {
  auto* panel = new QWidget(this);
  auto* panelLayout = new QGridLayout(panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);

  mGroupDate = new QGroupBox(panel);
  auto* date = new QGridLayout(mGroupDate);
  mCheckSpecialJD = new QCheckBox(mGroupDate);
  date->addWidget(mCheckSpecialJD, 0, 0, 1, 3);
  mLabelFromDate = new QLabel(mGroupDate);
  mMaskEditDateFrom = new QLineEdit(mGroupDate);
  mLabelToDate = new QLabel(mGroupDate);
  mMaskEditDateTo = new QLineEdit(mGroupDate);
  mLabelDateMeas = new QLabel(mGroupDate);
  mLabelFromDate->setBuddy(mMaskEditDateFrom);
  mLabelToDate->setBuddy(mMaskEditDateTo);
  date->addWidget(mLabelFromDate, 1, 0);
  date->addWidget(mMaskEditDateFrom, 1, 1);
  date->addWidget(mLabelToDate, 2, 0);
  date->addWidget(mMaskEditDateTo, 2, 1);
  date->addWidget(mLabelDateMeas, 3, 1);
  date->setRowStretch(4, 1);

  mGroupLat = new QGroupBox(panel);
  auto* lat = new QGridLayout(mGroupLat);
  mCheckSpecialLatitudes = new QCheckBox(mGroupLat);
  lat->addWidget(mCheckSpecialLatitudes, 0, 0, 1, 3);
  // The index in mLatUnits matters: UpdateDriftChartControls enables 0 and 1 with the latitude
  // limits, and 2 and 3 with the band width and step.
  mLatUnits[0] = AddRow(lat, 1, mGroupLat, mLabelLatFrom, mEditLatFrom);
  mLatUnits[1] = AddRow(lat, 2, mGroupLat, mLabelLatTo, mEditLatTo);
  mCheckUseLatSteps = new QCheckBox(mGroupLat);
  lat->addWidget(mCheckUseLatSteps, 3, 0, 1, 3);
  mLatUnits[2] = AddRow(lat, 4, mGroupLat, mLabelLatInterval, mEditLatInterval);
  mLatUnits[3] = AddRow(lat, 5, mGroupLat, mLabelLatStep, mEditLatStep);

  mGroupDrift = new QGroupBox(panel);
  auto* drift = new QGridLayout(mGroupDrift);
  mCheckUseDriftInterval = new QCheckBox(mGroupDrift);
  drift->addWidget(mCheckUseDriftInterval, 0, 0, 1, 3);
  mDriftUnits[0] = AddRow(drift, 1, mGroupDrift, mLabelFromDrift, mEditFromDrift);
  mDriftUnits[1] = AddRow(drift, 2, mGroupDrift, mLabelToDrift, mEditToDrift);
  mDriftUnits[2] = AddRow(drift, 3, mGroupDrift, mLabelStepDrift, mEditStepDrift);
  mCheckCenterDriftCharts = new QCheckBox(mGroupDrift);
  drift->addWidget(mCheckCenterDriftCharts, 4, 0, 1, 3);
  drift->setRowStretch(5, 1);

  mGroupOutputFileNames = new QGroupBox(panel);
  auto* names = new QVBoxLayout(mGroupOutputFileNames);
  mLabelOutputFileNames = new QLabel(mGroupOutputFileNames);
  mListOutputFileNames = new QComboBox(mGroupOutputFileNames);
  mLabelOutputFileNames->setBuddy(mListOutputFileNames);
  names->addWidget(mLabelOutputFileNames);
  names->addWidget(mListOutputFileNames);
  names->addStretch(1);

  // Dates and file names share the left column one above the other, while the taller latitude and
  // drift boxes span both rows beside them.
  panelLayout->addWidget(mGroupDate, 0, 0);
  panelLayout->addWidget(mGroupLat, 0, 1, 2, 1);
  panelLayout->addWidget(mGroupDrift, 0, 2, 2, 1);
  panelLayout->addWidget(mGroupOutputFileNames, 1, 0);
  return panel;
}

void TDialogEditMacroNew::SetDriftChartFonts() {
  QFont numberFont = mEditLatFrom->font();
  mConfig.mNumberFont.CopyToFont(numberFont);
  for (QWidget* w :
       std::initializer_list<QWidget*>{mMaskEditDateFrom, mMaskEditDateTo, mEditLatFrom, mEditLatTo, mEditLatInterval,
                                       mEditLatStep, mEditFromDrift, mEditToDrift, mEditStepDrift})
    w->setFont(numberFont);

  // The number edits hold their longest texts: a date, a signed latitude, a drift.
  const QFontMetrics numbers(numberFont);
  // Room beyond the text itself: the style's frame on both sides and two average characters. With
  // a frame of 2 and characters 8 pixels wide this adds 4 + 16 = 20 pixels.
  const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + numbers.averageCharWidth() * 2;
  for (QLineEdit* edit : {mMaskEditDateFrom, mMaskEditDateTo})
    edit->setMinimumWidth(numbers.horizontalAdvance(QStringLiteral("0000/00/00")) + frame);
  // The widths are measured with the font just set, so a change of the number font needs this
  // whole method again, not only setFont.
  for (QLineEdit* edit :
       {mEditLatFrom, mEditLatTo, mEditLatInterval, mEditLatStep, mEditFromDrift, mEditToDrift, mEditStepDrift})
    edit->setMinimumWidth(numbers.horizontalAdvance(QStringLiteral("-000.0000")) + frame);
}

// Takes the captions from the configuration as it is now, so it can be called again after a change
// of language, date format or drift unit. It does not convert drifts already shown in the edits;
// ShowEntry does that.
void TDialogEditMacroNew::SetDriftChartTexts() {
  auto text = [this](TStringID id) { return mConfig.GetIDString(id); };
  mGroupOutputFileNames->setTitle(text(_DlgEditMacro08a));
  mLabelOutputFileNames->setText(text(_DlgEditMacro08));
  mGroupDate->setTitle(text(_DlgEditMacro10));
  mCheckSpecialJD->setText(text(_DlgEditMacro42));
  mLabelFromDate->setText(text(_DlgSelection74));
  mLabelToDate->setText(text(_DlgSelection75));
  mLabelDateMeas->setText(mConfig.GetDateMaskDescr());
  SetEditMask(mMaskEditDateFrom, mConfig.GetDateMask());
  SetEditMask(mMaskEditDateTo, mConfig.GetDateMask());
  mGroupLat->setTitle(text(_DlgEditMacro11));
  mLabelLatFrom->setText(text(_DlgSelection72));
  mLabelLatTo->setText(text(_DlgSelection73));
  mLabelLatInterval->setText(text(_DlgEditMacro12));
  mLabelLatStep->setText(text(_DlgEditMacro13));
  mCheckSpecialLatitudes->setText(text(_DlgEditMacro14));
  mCheckUseLatSteps->setText(text(_DlgEditMacro15));
  for (QLabel* unit : mLatUnits) unit->setText(text(_DlgSelection57));
  mGroupDrift->setTitle(text(_DlgEditMacro16));
  mLabelFromDrift->setText(text(_DlgEditMacro17));
  mLabelToDrift->setText(text(_DlgEditMacro18));
  mLabelStepDrift->setText(text(_DlgEditMacro19));
  mCheckUseDriftInterval->setText(text(_DlgEditMacro20));
  mCheckCenterDriftCharts->setText(text(_DlgEditMacro21));
  // Uses the same test as ShowEntry, StoreEntry and the check, so that the unit beside an edit is
  // the one its number is converted with.
  for (QLabel* unit : mDriftUnits) unit->setText(text(DriftPerMonth() ? _DlgSelection61 : _DlgSelection60));
}

// The planet test comes first, so the settings of a body are asked for only when it is a real
// planet. Otherwise drifts count as per day.
bool TDialogEditMacroNew::DriftPerMonth() const {
  return IsRealPlanet(mBody) && mConfig.Data(mBody).mDriftUnit == _DegreePerMonth;
}

// ---------------------------------------------------------------- the drift-chart options

void TDialogEditMacroNew::ShowEntry(int row) {
  TClassSettingsFileToExecuteAbstract* entry = EntryOfRow(row);
  if (!entry) return;
  // While this flag is set OptionBoxClicked returns at once, so ticking boxes here cannot store a
  // half-filled panel back into the entry. The former value is put back at the end, which lets a
  // caller that is itself initialising keep the flag set.
  const bool was = std::exchange(mDlgInitialisierung, true);
  mCheckShowOutputFile->setChecked(false);
  mCheckShowOutputFile->hide();
  if (TClassDriftChartSettingsFileToExecute* chart = DriftChartOfRow(row)) {
    const TDriftChartSettingsFileToExecuteData& d = chart->mDriftChartSettings;
    mCheckShowOutputFile->show();
    mCheckShowOutputFile->setChecked(chart->mDriftChartSettings2.mShowOutputFile);
    // The entry stores "use the default", the boxes ask for an own range, hence the negation here
    // and again in StoreEntry. The latitude steps and the centring are stored as they are shown.
    mCheckSpecialJD->setChecked(!d.mUseDefaultJD);
    mCheckSpecialLatitudes->setChecked(!d.mUseDefaultLatiudes);
    mCheckUseLatSteps->setChecked(d.mUseLatitudeSteps);
    mCheckUseDriftInterval->setChecked(!d.mUseDefaultDrift);
    mCheckCenterDriftCharts->setChecked(d.mCenterDriftChart);
    // The chart's own name is offered only while nothing is stepped or overridden.
    mListOutputFileNames->clear();
    // The position in this list is what mNamesType stores, so the order of the items must not
    // change, and an optional item can stand only at the end.
    mListOutputFileNames->addItem(mConfig.GetIDString(_DlgEditMacro43));
    mListOutputFileNames->addItem(mConfig.GetIDString(_DlgEditMacro44));
    if (d.mUseDefaultJD && d.mUseDefaultLatiudes && d.mUseDefaultDrift)
      mListOutputFileNames->addItem(mConfig.GetIDString(_DlgEditMacro45));
    // A stored 2 has no item when an own range leaves just two names; the second name, index 1, is
    // selected then instead of nothing.
    mListOutputFileNames->setCurrentIndex(d.mNamesType < mListOutputFileNames->count() ? d.mNamesType : 1);
    mMaskEditDateFrom->setText(mConfig.GetDatumStr(d.mJDFrom));
    mMaskEditDateTo->setText(mConfig.GetDatumStr(d.mJDTo));
    ShowValue(mEditLatFrom, StoredLatitudeText(d.mLatitudeFrom, mBody, true));
    ShowValue(mEditLatTo, StoredLatitudeText(d.mLatitudeTo, mBody, true));
    ShowValue(mEditLatInterval, StoredLatitudeText(d.mLatitudeInterval, mBody, false));
    ShowValue(mEditLatStep, StoredLatitudeText(d.mLatitudeStep, mBody, false));
    const bool perMonth = DriftPerMonth();
    // The stored drift is per day. A value of 0.0125 is shown as 0.375 per month, and the decimals
    // are counted on the converted number, since that is the text the user sees.
    auto driftText = [perMonth](double v) {
      return perMonth ? FormatFixed(v * 30, 0, DecimalsOf(v * 30, 3)) : FormatFixed(v, 0, DecimalsOf(v, 4));
    };
    ShowValue(mEditFromDrift, driftText(d.mDriftFrom));
    ShowValue(mEditToDrift, driftText(d.mDriftTo));
    ShowValue(mEditStepDrift, driftText(d.mDriftStep));
  }
  mDlgInitialisierung = was;
}

// Copies the controls into the entry without judging ranges; that is left to
// CheckDriftChartOptions. A date or number that cannot be read leaves the stored one as it was.
void TDialogEditMacroNew::StoreEntry(int row) {
  TClassDriftChartSettingsFileToExecute* chart = DriftChartOfRow(row);
  if (!chart) return;
  TDriftChartSettingsFileToExecuteData& d = chart->mDriftChartSettings;
  d.mUseDefaultJD = !mCheckSpecialJD->isChecked();
  d.mUseDefaultLatiudes = !mCheckSpecialLatitudes->isChecked();
  d.mUseLatitudeSteps = mCheckUseLatSteps->isChecked();
  d.mUseDefaultDrift = !mCheckUseDriftInterval->isChecked();
  d.mCenterDriftChart = mCheckCenterDriftCharts->isChecked();
  chart->mDriftChartSettings2.mShowOutputFile = mCheckShowOutputFile->isChecked();
  // An empty list has the index -1, which would turn into 255 in the unsigned field.
  if (mListOutputFileNames->currentIndex() >= 0) d.mNamesType = uint8_t(mListOutputFileNames->currentIndex());
  double jd = 0;
  // The date is parsed into a local first, so a half-typed one never reaches the entry.
  if (mConfig.GetJD_FromDatumStr(mMaskEditDateFrom->text(), jd, true, false)) d.mJDFrom = jd;
  if (mConfig.GetJD_FromDatumStr(mMaskEditDateTo->text(), jd, true, false)) d.mJDTo = jd;
  // The result is ignored on purpose: when it is false the field has simply kept its value.
  ChangedNumber(mEditLatFrom, d.mLatitudeFrom);
  ChangedNumber(mEditLatTo, d.mLatitudeTo);
  ChangedNumber(mEditLatInterval, d.mLatitudeInterval);
  ChangedNumber(mEditLatStep, d.mLatitudeStep);
  // Drifts are kept per day whatever unit they are typed in.
  const double unit = DriftPerMonth() ? 30.0 : 1.0;
  // The typed number goes through v because it must be divided before it is stored: 0.375 per
  // month becomes 0.0125 per day. An edit left as shown is not divided again, so repeated storing
  // does not shift the drift.
  for (auto [edit, field] : {std::pair{mEditFromDrift, &d.mDriftFrom}, std::pair{mEditToDrift, &d.mDriftTo},
                             std::pair{mEditStepDrift, &d.mDriftStep}}) {
    double v = 0;
    if (ChangedNumber(edit, v)) *field = v / unit;
  }
}

// With rebuildNames the entry is stored and shown again, because the number of file names depends
// on the three own-range boxes. Storing has to come first, as ShowEntry refills the whole panel
// from the entry and would otherwise undo the click.
void TDialogEditMacroNew::OptionBoxClicked(bool rebuildNames) {
  if (mDlgInitialisierung) return;
  UpdateDriftChartControls(mCurrentRow);
  if (!rebuildNames) return;
  StoreEntry(mCurrentRow);
  ShowEntry(mCurrentRow);
  // The update above has already checked once, but ShowEntry has since rewritten the edits, and a
  // text that could not be read is now replaced by the stored value.
  CheckDriftChartOptions();
}

// The entry takes a readable value even if it is out of range: a latitude of 95 is stored, and the
// check that follows then reports it and disables the OK button.
void TDialogEditMacroNew::StoreAndCheck() {
  StoreEntry(mCurrentRow);
  CheckDriftChartOptions();
}

// Expects the row that is also mCurrentRow, since the check at its end looks at that one.
void TDialogEditMacroNew::UpdateDriftChartControls(int row) {
  const TClassSettingsFileToExecuteAbstract* entry = EntryOfRow(row);
  // An inactive drift-chart entry still shows its panel, only greyed out; entries of other types
  // hide it.
  mPanel->setVisible(entry && entry->Type() == _MacroDriftChart);
  const bool a = entry && entry->Type() == _MacroDriftChart && entry->IsActive();
  // The group boxes come before their contents: a disabled box disables its children as well, and
  // the steps below refine what an enabled one leaves usable.
  for (QWidget* w : std::initializer_list<QWidget*>{mCheckSpecialJD, mCheckSpecialLatitudes, mCheckUseDriftInterval,
                                                    mGroupDate, mGroupLat, mGroupDrift, mGroupOutputFileNames,
                                                    mLabelOutputFileNames, mListOutputFileNames})
    w->setEnabled(a);
  const bool dates = a && mCheckSpecialJD->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{mMaskEditDateFrom, mMaskEditDateTo, mLabelFromDate, mLabelToDate,
                                                    mLabelDateMeas})
    w->setEnabled(dates);
  const bool lats = a && mCheckSpecialLatitudes->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{mEditLatFrom, mEditLatTo, mLabelLatFrom, mLabelLatTo, mLatUnits[0],
                                                    mLatUnits[1]})
    w->setEnabled(lats);
  // Bands switched on stay reachable even without an own range: the run
  // steps them over the chart's range, and a bad step must be mendable.
  mCheckUseLatSteps->setEnabled(a && (lats || mCheckUseLatSteps->isChecked()));
  const bool bands = a && mCheckUseLatSteps->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{mEditLatInterval, mEditLatStep, mLabelLatInterval, mLabelLatStep,
                                                    mLatUnits[2], mLatUnits[3]})
    w->setEnabled(bands);
  // Centring the charts belongs to the own drift range and is enabled only together with it.
  const bool drifts = a && mCheckUseDriftInterval->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{mEditFromDrift, mEditToDrift, mEditStepDrift, mLabelFromDrift,
                                                    mLabelToDrift, mLabelStepDrift, mDriftUnits[0], mDriftUnits[1],
                                                    mDriftUnits[2], mCheckCenterDriftCharts})
    w->setEnabled(drifts);
  CheckDriftChartOptions();
}

// Judges the texts in the controls, not the stored entry, because an unreadable text never gets
// there. The checks run in the order dates, latitudes, bands, drifts, number of charts, and the
// first failure is the one reported. An inactive entry or one of another type passes with an empty
// message.
void TDialogEditMacroNew::CheckDriftChartOptions() {
  mMessage.clear();
  const TClassDriftChartSettingsFileToExecute* chart = DriftChartOfRow(mCurrentRow);
  auto fail = [this](TStringID id) {
    if (mMessage.isEmpty()) mMessage = mConfig.GetIDString(id);
  };
  if (chart && chart->IsActive()) {
    if (mCheckSpecialJD->isChecked()) {
      double from = 0;
      double to = 0;
      if (!mConfig.GetJD_FromDatumStr(mMaskEditDateFrom->text(), from, true, false))
        fail(_DlgEditMacro29);
      else if (!mConfig.GetJD_FromDatumStr(mMaskEditDateTo->text(), to, true, false))
        fail(_DlgEditMacro30);
      else if (from >= to)
        fail(_DlgEditMacro31);
    }
    // Both poles are allowed as limits, but the lower limit has to be truly below the upper one:
    // 10 to 10 is refused.
    if (mMessage.isEmpty() && mCheckSpecialLatitudes->isChecked()) {
      double from = 0;
      double to = 0;
      if (!ReadNumber(mEditLatFrom, from) || from < -90 || from > 90)
        fail(_DlgEditMacro32);
      else if (!ReadNumber(mEditLatTo, to) || to < -90 || to > 90)
        fail(_DlgEditMacro33);
      else if (from >= to)
        fail(_DlgEditMacro34);
    }
    // Bands are checked whenever they are on: a step of 0 would never end a run.
    double windows = 1;
    if (mMessage.isEmpty() && mCheckUseLatSteps->isChecked()) {
      // A width or step of 180 degrees, pole to pole, is the most allowed. The tiny factor on the
      // minimum lets a value equal to it pass despite rounding.
      double interval = 0;
      double step = 0;
      if (!ReadNumber(mEditLatInterval, interval) || interval <= 0 || interval > 180)
        fail(_DlgEditMacro35);
      else if (!ReadNumber(mEditLatStep, step) || step <= 0 || step > 180)
        fail(_DlgEditMacro36);
      else if (interval < kMinMacroLatitudeStep * (1 - 1e-9) || step < kMinMacroLatitudeStep * (1 - 1e-9))
        fail(_DlgEditMacroLatStepTooSmall);
      // Over the chart's own range the count is known only when the run loads it.
      double from = 0;
      double to = 0;
      // The count runs over the upper edge of the window. From -20 to 20 with a width of 10 and a
      // step of 5, that edge starts at -10 and goes up to 20 in steps of 5. Without own limits,
      // windows stays 1.
      if (mMessage.isEmpty() && mCheckSpecialLatitudes->isChecked() && ReadNumber(mEditLatFrom, from) &&
          ReadNumber(mEditLatTo, to))
        windows = MacroSteppedCount(from + interval, to, step);
    }
    double drifts = 1;
    if (mMessage.isEmpty() && mCheckUseDriftInterval->isChecked()) {
      // The step is converted to degrees per day only for the comparison with the minimum. The
      // count needs no conversion, as the unit cancels: 0 to 3 by 0.3 per month has as many steps
      // as 0 to 0.1 by 0.01 per day.
      double from = 0;
      double to = 0;
      double step = 0;
      if (!ReadNumber(mEditFromDrift, from))
        fail(_DlgEditMacro37);
      else if (!ReadNumber(mEditToDrift, to))
        fail(_DlgEditMacro38);
      else if (from >= to)
        fail(_DlgEditMacro39);
      else if (!ReadNumber(mEditStepDrift, step) || step <= 0)
        fail(_DlgEditMacro40);
      else if (step / (DriftPerMonth() ? 30.0 : 1.0) < kMinMacroDriftStep * (1 - 1e-9))
        fail(_DlgEditMacroDriftStepTooSmall);
      else
        drifts = MacroSteppedCount(from, to, step);
    }
    // Each latitude window is combined with each drift, so the counts multiply: 7 windows with 31
    // drifts make 217 charts. Both are doubles, so a huge product cannot wrap round and slip under
    // the limit.
    if (mMessage.isEmpty() && windows * drifts > kMaxMacroChartsPerFile)
      mMessage = FormatText(mConfig.GetIDString(_DlgEditMacroTooManyCharts), {QString::number(kMaxMacroChartsPerFile)});
  }
  mValid = mMessage.isEmpty();
  mStatusBar->setText(QLatin1Char(' ') + mMessage);
  // The OK button follows the check directly, so any path that changes a value or a box has to end
  // in this method.
  mButtonOK->setEnabled(mValid);
}

// The message without the leading space that the status bar gets; empty when the last check
// passed.
QString TDialogEditMacroNew::StatusMessage() const { return mMessage; }
