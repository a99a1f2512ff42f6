/*
 * Asks for a date and a UT and offers their sum as a Julian date in mNewObservingTime. The
 * constructor builds the widgets and then fills them; from then on each change of a field runs
 * CheckInput, which sets the message, mValid, the OK button and the result together. Cancel does
 * not put the old time back, so the dialog's result has to be looked at before the time is used.
 */
#include "views/ui/dialog_correct_time.h"

#include "settings/config.h"
#include "base/ui/mask_edit.h"
#include "base/menu_images.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TDialogCorrectTime::TDialogCorrectTime(QWidget* owner, const TClassConfig& config, double oldObservingTime)
    : QDialog(owner), mNewObservingTime(oldObservingTime), mConfig(config) {
  BuildControls();
  InitDialog(oldObservingTime);
}

void TDialogCorrectTime::BuildControls() {
  setObjectName(QStringLiteral("DialogCorrectTime"));
  // Takes the widget class from the pointer's own type, so a member declared as QLabel* gets a
  // QLabel. The dialog is the parent and deletes the widgets.
  auto make = [this](auto*& w, const char* name) {
    w = new std::remove_pointer_t<std::remove_reference_t<decltype(w)>>(this);
    w->setObjectName(QLatin1String(name));
  };
  make(LabDate, "LabDate"), make(DateEdit, "DateEdit"), make(DateMaskEditDsc, "DateMaskEditDsc");
  make(LabUT, "LabUT"), make(UtEdit, "UtEdit"), make(UTMaskEditDsc, "UTMaskEditDsc");
  make(CloseBtn, "CloseBtn"), make(CancelBtn, "CancelBtn"), make(HelpBtn, "HelpBtn");
  make(StatusBar, "StatusBar");
  LabDate->setBuddy(DateEdit);
  LabUT->setBuddy(UtEdit);
  StatusBar->setSizeGripEnabled(false);
  CloseBtn->setDefault(true);
  auto* fields = new QGridLayout;
  fields->addWidget(LabDate, 0, 0);
  fields->addWidget(DateEdit, 0, 1);
  fields->addWidget(DateMaskEditDsc, 0, 2);
  fields->addWidget(LabUT, 1, 0);
  fields->addWidget(UtEdit, 1, 1);
  fields->addWidget(UTMaskEditDsc, 1, 2);
  fields->setColumnStretch(2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {CloseBtn, CancelBtn, HelpBtn}) buttons->addWidget(b);
  auto* main = new QVBoxLayout(this);
  main->addLayout(fields);
  main->addLayout(buttons);
  main->addWidget(StatusBar);
  // Connected before InitDialog fills the fields, so CheckInput already runs while one of them is
  // still empty; the call after the filling settles the state.
  connect(DateEdit, &QLineEdit::textChanged, this, &TDialogCorrectTime::CheckInput);
  connect(UtEdit, &QLineEdit::textChanged, this, &TDialogCorrectTime::CheckInput);
  connect(CloseBtn, &QPushButton::clicked, this, [this] {
    if (mValid) done(QDialog::Accepted);
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpBtn, &QPushButton::clicked, this,
          [this] { mConfig.CallHelpTopic(QStringLiteral("ListsObjectPositions")); });
}

void TDialogCorrectTime::InitDialog(double oldObservingTime) {
  const TClassConfig& c = mConfig;
  QFont dialogFont = font();
  c.ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  QFont numberFont = DateEdit->font();
  c.mNumberFont.CopyToFont(numberFont);
  for (QWidget* w : std::initializer_list<QWidget*>{DateEdit, DateMaskEditDsc, UtEdit, UTMaskEditDsc})
    w->setFont(numberFont);
  setWindowIcon(PlanetIcon(c.mGlobalData.mApplicationPlanet));
  setWindowTitle(c.GetIDString(_DlgChangeTimeMea01));
  CloseBtn->setText(c.GetIDString(_DlgProgramSettings05));
  CancelBtn->setText(c.GetIDString(_DlgProgramSettings06));
  HelpBtn->setText(c.GetIDString(_DlgProgramSettings27));
  LabDate->setText(c.GetIDString(_DlgSaveObjectPosition25));
  LabUT->setText(c.GetIDString(_DlgSaveObjectPosition27));
  // Kept as members because the read functions need the same masks to interpret the text shown.
  mDateMask = TranslateEditMask(c.GetDateMask());
  mUTMask = TranslateEditMask(c.GetUTMask());
  SetEditMask(DateEdit, mDateMask);
  SetEditMask(UtEdit, mUTMask);
  DateMaskEditDsc->setText(c.GetDateMaskDescr());
  UTMaskEditDsc->setText(c.GetUTMaskDescr());
  QFont bold = StatusBar->font();
  bold.setBold(true);
  StatusBar->setFont(bold);
  StatusBar->clearMessage();
  DateEdit->setText(c.GetDatumStr(oldObservingTime));
  UtEdit->setText(c.GetUTStr(oldObservingTime));
  CheckInput();
  // Must follow CheckInput, which has just stored the time as read back from the fields. For 2
  // seconds past 20:15 the fields hold only 20:15.0, and the 2 seconds would be lost.
  mNewObservingTime = oldObservingTime;
  c.ScaleDialog(this);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

bool TDialogCorrectTime::ReadDateField(double& jd) const {
  // displayText keeps the blanks of the input mask, which text() would drop, so the characters
  // stay at their mask positions.
  return mConfig.GetJD_FromDatumStr(MaskedText(mDateMask, DateEdit->displayText()), jd, true, false);
}

bool TDialogCorrectTime::ReadUTField(double& dayFraction) const {
  return mConfig.GetJD_FromUTStr(MaskedText(mUTMask, UtEdit->displayText()), dayFraction);
}

void TDialogCorrectTime::CheckInput() {
  double jd = 0, dayFraction = 0;
  QString message;
  if (!ReadDateField(jd)) message = mConfig.GetIDString(_DlgChangeTimeMea04);
  // Replaces a date message, so with both fields wrong the UT is reported. Validity is read from
  // the message being empty, hence neither text may be empty.
  if (!ReadUTField(dayFraction)) message = mConfig.GetIDString(_DlgChangeTimeMea05);
  mValid = message.isEmpty();
  StatusBar->showMessage(QLatin1Char(' ') + message);
  CloseBtn->setEnabled(mValid);
  // The UT is a fraction of a day: 2460000.5 and 18 hours (0.75) give 2460001.25. While a field
  // does not read, the last valid time stays.
  if (mValid) mNewObservingTime = jd + dayFraction;
}

QString TDialogCorrectTime::StatusText() const { return StatusBar->currentMessage(); }

void TDialogCorrectTime::keyPressEvent(QKeyEvent* event) {
  // QDialog would reject on Escape; accepting the event here keeps the dialog open when the
  // setting forbids closing that way.
  if (event->key() == Qt::Key_Escape && !mConfig.EscapeClosesWindows()) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
