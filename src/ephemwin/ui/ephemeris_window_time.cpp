// Steps, animation, the central-meridian transit and the keyboard of the
// ephemeris window.

#include <QCalendarWidget>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cmath>

#include "settings/config.h"
#include "astro/ephemeris_engine.h"
#include "base/string_id.h"
#include "base/ui/key_preview.h"
#include "ephemwin/ui/cm_transit_dialog.h"
#include "ephemwin/ui/ephemeris_window.h"

bool TDialogEphemeriden::CanStep() const { return mCurrentAnimnationType == _NoAnimation && !mSystemWorks; }

void TDialogEphemeriden::StepMinutes(double days) {
  double jd = 0;
  if (CanStep() && GetJDFromUTEdits(jd)) SetJD(jd + days, true);
  if (!mDlgStart) DateUTMaskEdit->setFocus();
}

void TDialogEphemeriden::SetRealtimeClick() {
  if (!mSystemWorks) SetJD(mClock(), true);
}

void TDialogEphemeriden::StartAnimation(TAnimationsTyp mode) {
  mCurrentAnimnationType = mode;
  AniTimer->setInterval(AnimationIntervalMs(mode));
  if (mode == _RealTime && !mDlgStart) DateUTMaskEdit->setFocus();
  for (QLineEdit* e : {DateUTMaskEdit, UTMaskEdit}) {
    QPalette p = e->palette();
    p.setColor(QPalette::Base, palette().color(QPalette::Button));
    e->setPalette(p);
    e->setReadOnly(true);
  }
  AniTimer->start();
  AniTimerTimer();
}

void TDialogEphemeriden::AniStopClick() {
  AniTimer->stop();
  mCurrentAnimnationType = _NoAnimation;
  for (QLineEdit* e : {DateUTMaskEdit, UTMaskEdit}) {
    e->setPalette(QPalette());
    e->setReadOnly(false);
  }
}

void TDialogEphemeriden::AniTimerTimer() {
  // A tick while the ephemeris or the picture is computed is dropped, so the
  // animation runs no faster than the picture is drawn.
  if (mCurrentAnimnationType == _NoAnimation || mSystemWorks || PictureBusy()) return;
  double jd = 0;
  const bool valid = GetJDFromUTEdits(jd);
  double next = 0;
  if (AnimationNextJD(mCurrentAnimnationType, valid, jd, mCurrentAnimnationType == _RealTime ? mClock() : 0, next)) {
    SetJD(next, true);
  }
}

void TDialogEphemeriden::SelectUTForCentralMeridian(int system) {
  if (!mEphem->mParameter->mPlanetenEphemeridenGueltig) return;
  TDialogUTfuerZM dialog(this, *mConfig, *mEphem, system);
  dialog.exec();
  if (dialog.mSelectedJDGueltig) SetJD(dialog.mSelectedJD, true);
}

void TDialogEphemeriden::CalendarButtonClick(bool localTime) {
  if (EphemMonthCalendar->isVisible()) {
    TakeCalendarDate();
    return;
  }
  QLineEdit* edit = localTime ? DateLTMaskEdit : DateUTMaskEdit;
  QPushButton* button = localTime ? ButtonSelectDateLTByCalendar : ButtonSelectDateUTByCalendar;
  double jd = 0;
  if (!mConfig->GetJD_FromDatumStr(edit->text(), jd, true, false)) return;
  mCalendarForLocalTime = localTime;
  // The day that holds the Julian date (a day runs from n.5 to n+1.5).
  EphemMonthCalendar->setSelectedDate(QDate::fromJulianDay(qint64(std::floor(jd + 0.5))));
  EphemMonthCalendar->move(button->mapToGlobal(QPoint(1, button->height() + 1)));
  EphemMonthCalendar->show();
  EphemMonthCalendar->setFocus();
}

void TDialogEphemeriden::TakeCalendarDate() {
  EphemMonthCalendar->hide();
  QLineEdit* edit = mCalendarForLocalTime ? DateLTMaskEdit : DateUTMaskEdit;
  const double jd = double(EphemMonthCalendar->selectedDate().toJulianDay()) - 0.5;  // 0 h of the chosen day
  edit->setText(mConfig->GetDatumStr(jd));
  edit->setFocus();
}

bool TDialogEphemeriden::EditKeyRelease(QObject* watched, QKeyEvent* event) {
  if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (!edit) return false;
  switch (event->key()) {
    case Qt::Key_Up:
      if (edit == DateLTMaskEdit) return false;
      focusPreviousChild();
      return true;
    case Qt::Key_Down:
      if (edit == GBMaskEdit) return false;
      focusNextChild();
      return true;
    case Qt::Key_Escape:
      // The window's key map answers Esc: it stops an animation and closes the
      // window only when the user lets Esc close windows.
      return false;
    default: return false;
  }
}

bool TDialogEphemeriden::StepKey(QKeyEvent* e) {
  const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
  const bool pad = e->modifiers() & Qt::KeypadModifier;
  const bool plus = e->key() == Qt::Key_Plus, minus = e->key() == Qt::Key_Minus;
  if (!plus && !minus) return false;
  const double sign = plus ? 1.0 : -1.0;
  if (m == (Qt::ControlModifier | Qt::ShiftModifier)) {
    StepMinutes(sign * kStepOneDay);
  } else if (m == Qt::AltModifier && pad) {
    StepMinutes(sign * kStepOneMinute);
  } else if (m == Qt::ControlModifier) {
    StepMinutes(sign * kStepTenMinutes);
  } else {
    return false;
  }
  return true;
}

void TDialogEphemeriden::ActivatePage(QWidget* page) {
  PageControl->setCurrentWidget(page);
  if (page == Graphik) {
    DateUTMaskEdit->setFocus();
    PageControlChange();
  }
}

bool TDialogEphemeriden::PageHotkey(QKeyEvent* e) {
  if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
  const TStringID ids[] = {_DlgEphemHotkeyEphem, _DlgEphemHotkeyMoons, _DlgEphemHotkeyGraphs, _DlgEphemHotkeyOption};
  QWidget* pages[] = {Ephemeriden, Mondkoordinaten, Graphik, Optionen};
  for (int i = 0; i < 4; ++i) {
    const QString text = mConfig->GetIDString(ids[i]);
    if (!text.isEmpty() && e->key() == text[0].toUpper().unicode()) {
      ActivatePage(pages[i]);
      return true;
    }
  }
  return false;
}

bool TDialogEphemeriden::FormKeyDown(QKeyEvent* e) {
  const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
  if (e->key() == Qt::Key_F1 && m == Qt::NoModifier) {
    ContextHelp->click();
    return true;
  }
  if (PageControl->currentWidget() == Graphik) {
    if (PictureKey(e)) return true;
  }
  if (StepKey(e) || PageHotkey(e)) return true;
  // The key right of P on an English keyboard, wherever the layout puts "[".
  if (m == Qt::ShiftModifier && IsLeftBracketKey(e)) {
    ContextHelp->click();
    return true;
  }
  if (e->key() == Qt::Key_Escape) {
    if (AniTimer->isActive()) {
      AniStopClick();
    } else if (mConfig->mGlobalData9.mCloseWindowWithESCKey) {
      ButtonClose->click();
    }
    return true;
  }
  return false;
}
