/*
 * Keeps one moment in step across three notations: a Julian date, a Gregorian date with UT and a
 * Julian calendar date with UT. Each change handler turns its own fields into a Julian date and
 * writes the other two notations from that number, or resets them when the input is not usable.
 * Writing a field fires textChanged again, so the handlers share three flags that are up during an
 * update and make the nested calls return at once. SetTexts raises the same flags while it swaps
 * the input masks.
 */
#include "ephemwin/ui/calendar_calculator.h"

#include "base/ui/mask_edit.h"
#include "ephemwin/calculators.h"
#include "settings/config.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Raises the three guards for one handler and lowers them again.
class TGuards {
 public:
  TGuards(bool& a, bool& b, bool& c) : mA(a), mB(b), mC(c) { mA = mB = mC = true; }
  // Lowers to false rather than restoring earlier values. A handler makes its guard only after
  // finding the flags down, so guards do not nest.
  ~TGuards() { mA = mB = mC = false; }
  // A copy would lower the flags at its own end, while the handler is still writing fields.
  TGuards(const TGuards&) = delete;
  TGuards& operator=(const TGuards&) = delete;

 private:
  bool& mA;
  bool& mB;
  bool& mC;
};

}  // namespace

TDialogCalendarCalculator::TDialogCalendarCalculator(TClassConfig& globalConfig) : TCalculatorWindow(globalConfig) {
  const auto label = [this] { return new QLabel(this); };
  LabelJulianDate = label();
  LabelGregorianCalendar = label();
  LabelJulianCalendar = label();
  LabelGreCalDate = label();
  LabUTGreCal = label();
  MaskGreCalDate = label();
  MaskUTGreCal = label();
  LabelJulCalDate = label();
  LabUTJulCal = label();
  MaskJulCalDate = label();
  MaskUTJulCal = label();
  LabWeekDayGreCal = label();
  LabWeekDayJulCal = label();
  EditJulianDate = new QLineEdit(this);
  EditGreCalDate = new QLineEdit(this);
  EditUTGreCal = new QLineEdit(this);
  EditJulCalDate = new QLineEdit(this);
  EditUTJulCal = new QLineEdit(this);
  ButtonClose = new QPushButton(this);
  QFont bold = font();
  bold.setBold(true);
  LabelJulianDate->setFont(bold);
  LabelGregorianCalendar->setFont(bold);

  auto* grid = new QGridLayout;
  grid->addWidget(LabelJulianDate, 0, 0);
  grid->addWidget(EditJulianDate, 0, 1);
  // Lays out one calendar in three rows from the given one: title, date, time. Called with 1 and 4
  // it fills rows 1 to 3 and 4 to 6, below the Julian date in row 0.
  const auto calendar = [&](int row, QLabel* title, QLabel* dateLabel, QLineEdit* date, QLabel* dateMask,
                            QLabel* weekday, QLabel* timeLabel, QLineEdit* time, QLabel* timeMask) {
    grid->addWidget(title, row, 0, 1, 4);
    grid->addWidget(dateLabel, row + 1, 0);
    grid->addWidget(date, row + 1, 1);
    grid->addWidget(dateMask, row + 1, 2);
    grid->addWidget(weekday, row + 1, 3);
    grid->addWidget(timeLabel, row + 2, 0);
    grid->addWidget(time, row + 2, 1);
    grid->addWidget(timeMask, row + 2, 2);
  };
  calendar(1, LabelGregorianCalendar, LabelGreCalDate, EditGreCalDate, MaskGreCalDate, LabWeekDayGreCal, LabUTGreCal,
           EditUTGreCal, MaskUTGreCal);
  calendar(4, LabelJulianCalendar, LabelJulCalDate, EditJulCalDate, MaskJulCalDate, LabWeekDayJulCal, LabUTJulCal,
           EditUTJulCal, MaskUTJulCal);
  grid->setColumnStretch(1, 1);
  // Reserves room for a weekday, so the column does not collapse while the label is empty.
  LabWeekDayGreCal->setMinimumWidth(LabWeekDayGreCal->fontMetrics().horizontalAdvance(QStringLiteral("(Wed.)")));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addLayout(buttons);

  // Needs all the widgets above, because SetTexts writes to them without null checks.
  SetTextsAndScale();
  // Brings the other fields into line with the Julian date edit. The signals are connected only
  // afterwards, so filling the fields here starts no handler.
  EditJulianDateChange();

  connect(EditJulianDate, &QLineEdit::textChanged, this, [this] { EditJulianDateChange(); });
  connect(EditGreCalDate, &QLineEdit::textChanged, this, [this] { EditGreCalDateChange(); });
  connect(EditUTGreCal, &QLineEdit::textChanged, this, [this] { EditGreCalDateChange(); });
  connect(EditJulCalDate, &QLineEdit::textChanged, this, [this] { EditJulCalDateChange(); });
  connect(EditUTJulCal, &QLineEdit::textChanged, this, [this] { EditJulCalDateChange(); });
  connect(ButtonClose, &QPushButton::clicked, this, [this] {
    // As a child the window sits in a frame, and closing only the inner widget would leave that
    // frame behind.
    if (QWidget* frame = parentWidget())
      frame->close();
    else
      close();
  });
  for (QLineEdit* e : {EditJulianDate, EditGreCalDate, EditUTGreCal, EditJulCalDate, EditUTJulCal}) {
    e->installEventFilter(this);
  }
}

TDialogCalendarCalculator* TDialogCalendarCalculator::Show(TClassConfig& globalConfig) {
  auto* w = new TDialogCalendarCalculator(globalConfig);
  // Showing leads to showEvent, which uses EditGreCalDate, so the window must be fully built
  // first.
  ShowAsChild(w);
  return w;
}

void TDialogCalendarCalculator::SetTexts() {
  setWindowTitle(TextWithoutAmpersands(_PDMainMenu09));
  LabelJulianDate->setText(Text(_DlgCalendarCalculator01));
  LabelGregorianCalendar->setText(Text(_DlgCalendarCalculator06));
  LabelJulianCalendar->setText(Text(_DlgCalendarCalculator11));
  LabelGreCalDate->setText(TextWithoutAmpersands(_DlgEphemLabel1));
  LabelJulCalDate->setText(TextWithoutAmpersands(_DlgEphemLabel1));
  LabUTGreCal->setText(TextWithoutAmpersands(_DlgEphemLabelUTDescr));
  LabUTJulCal->setText(TextWithoutAmpersands(_DlgEphemLabelUTDescr));
  // A new mask rewrites the edit's text: no handler runs meanwhile.
  const bool a = mGregorianCalendarIsChanged, b = mJulianCalendarIsChanged, c = mJulianDateIsChanged;
  mGregorianCalendarIsChanged = mJulianCalendarIsChanged = mJulianDateIsChanged = true;
  for (QLineEdit* e : {EditGreCalDate, EditJulCalDate}) {
    // Read before the mask changes and written back after it, so the entry passes through the new
    // mask.
    const QString text = e->text();
    SetEditMask(e, mConfig->GetDateMask());
    e->setText(text);
  }
  for (QLineEdit* e : {EditUTGreCal, EditUTJulCal}) {
    const QString text = e->text();
    SetEditMask(e, mConfig->GetUTMask());
    e->setText(text);
  }
  // Puts back the saved values instead of false, so a call made while a handler holds its guard
  // would not lower the flags under it.
  mGregorianCalendarIsChanged = a;
  mJulianCalendarIsChanged = b;
  mJulianDateIsChanged = c;
  MaskGreCalDate->setText(mConfig->GetDateMaskDescr());
  MaskJulCalDate->setText(mConfig->GetDateMaskDescr());
  MaskUTGreCal->setText(mConfig->GetUTMaskDescr());
  MaskUTJulCal->setText(mConfig->GetUTMaskDescr());
}

QList<QWidget*> TDialogCalendarCalculator::NumberWidgets() const {
  return {EditJulianDate, EditGreCalDate, EditUTGreCal,   EditJulCalDate, EditUTJulCal,
          MaskGreCalDate, MaskUTGreCal,   MaskJulCalDate, MaskUTJulCal};
}

void TDialogCalendarCalculator::showEvent(QShowEvent* event) {
  TCalculatorWindow::showEvent(event);
  EditGreCalDate->setFocus();
}

// Call it only with the guards up: each setText fires textChanged, and after the first one a
// handler would see the new date beside the old time.
void TDialogCalendarCalculator::SetCalendar(QLineEdit* date, QLineEdit* time, double jd, bool julian) {
  const TCalendarTexts t = CalendarTextsOf(*mConfig, jd, julian);
  date->setText(t.mDate);
  time->setText(t.mTime);
}

void TDialogCalendarCalculator::SetZero(QLineEdit* date, QLineEdit* time) {
  const TCalendarTexts t = ZeroCalendarTexts(*mConfig);
  date->setText(t.mDate);
  time->setText(t.mTime);
}

// The flags rise together, so testing the other two also stops a nested call of this handler.
// Input that is no number or fails IsCalendarJD resets both calendars but leaves the typed text
// alone.
void TDialogCalendarCalculator::EditJulianDateChange() {
  if (mGregorianCalendarIsChanged || mJulianCalendarIsChanged) return;
  TGuards guards(mGregorianCalendarIsChanged, mJulianCalendarIsChanged, mJulianDateIsChanged);
  double jd = 0.0;
  if (ReadCalculatorNumber(EditJulianDate->text(), jd) && IsCalendarJD(jd)) {
    SetCalendar(EditGreCalDate, EditUTGreCal, jd, false);
    LabWeekDayGreCal->setText(CalendarWeekDayText(*mConfig, jd));
    SetCalendar(EditJulCalDate, EditUTJulCal, jd, true);
    // The weekday belongs to the day itself, not to its calendar name: JD 2451545 is 1 January
    // 2000 Gregorian and 19 December 1999 Julian, a Saturday in both.
    LabWeekDayJulCal->setText(LabWeekDayGreCal->text());
  } else {
    SetZero(EditGreCalDate, EditUTGreCal);
    SetZero(EditJulCalDate, EditUTJulCal);
    LabWeekDayGreCal->clear();
    LabWeekDayJulCal->clear();
  }
}

// Serves both the date and the UT edit, since either one changes the moment. On unusable input its
// own two fields stay as typed, so a half-finished entry is not overwritten.
void TDialogCalendarCalculator::EditGreCalDateChange() {
  if (mJulianDateIsChanged || mJulianCalendarIsChanged) return;
  TGuards guards(mGregorianCalendarIsChanged, mJulianCalendarIsChanged, mJulianDateIsChanged);
  double jd = 0.0;
  if (CalendarJDOf(*mConfig, EditGreCalDate->text(), EditUTGreCal->text(), false, jd)) {
    // Without the guard this write would run EditJulianDateChange, which would rewrite the date
    // being typed.
    EditJulianDate->setText(CalendarJDText(jd));
    LabWeekDayGreCal->setText(CalendarWeekDayText(*mConfig, jd));
    SetCalendar(EditJulCalDate, EditUTJulCal, jd, true);
    LabWeekDayJulCal->setText(LabWeekDayGreCal->text());
  } else {
    LabWeekDayGreCal->clear();
    SetZero(EditJulCalDate, EditUTJulCal);
    LabWeekDayJulCal->clear();
    EditJulianDate->clear();
  }
}

// Mirror image of EditGreCalDateChange: the true flag reads the fields as Julian calendar, and the
// Gregorian fields are the ones written or reset.
void TDialogCalendarCalculator::EditJulCalDateChange() {
  if (mJulianDateIsChanged || mGregorianCalendarIsChanged) return;
  TGuards guards(mGregorianCalendarIsChanged, mJulianCalendarIsChanged, mJulianDateIsChanged);
  double jd = 0.0;
  if (CalendarJDOf(*mConfig, EditJulCalDate->text(), EditUTJulCal->text(), true, jd)) {
    EditJulianDate->setText(CalendarJDText(jd));
    LabWeekDayGreCal->setText(CalendarWeekDayText(*mConfig, jd));
    LabWeekDayJulCal->setText(LabWeekDayGreCal->text());
    SetCalendar(EditGreCalDate, EditUTGreCal, jd, false);
  } else {
    LabWeekDayGreCal->clear();
    LabWeekDayJulCal->clear();
    EditJulianDate->clear();
    SetZero(EditGreCalDate, EditUTGreCal);
  }
}

bool TDialogCalendarCalculator::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Only Shift, Ctrl and Alt are tested, so arrows on the numeric keypad, which carry their own
    // modifier, count as plain.
    const bool plain = (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (plain) {
      const bool down = key->key() == Qt::Key_Down;
      const bool up = key->key() == Qt::Key_Up;
      const bool canGoUp = watched != EditGreCalDate;
      const bool canGoDown = watched != EditJulianDate;
      // Down passes true and moves to the next widget in tab order, Up passes false and moves to
      // the previous one.
      if ((down && canGoDown) || (up && canGoUp)) focusNextPrevChild(down);
    }
  }
  return TCalculatorWindow::eventFilter(watched, event);
}
