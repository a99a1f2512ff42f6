#pragma once
// The calendar calculator: a Julian date, a date with UT in the Gregorian
// calendar and one in the Julian calendar, with the weekday; whichever is
// edited, the other two follow.

#include "ephemwin/ui/calculator_windows.h"

class TDialogCalendarCalculator : public TCalculatorWindow {
 public:
  explicit TDialogCalendarCalculator(TClassConfig& globalConfig);
  static TDialogCalendarCalculator* Show(TClassConfig& globalConfig);

  void EditJulianDateChange();
  void EditGreCalDateChange();
  void EditJulCalDateChange();

  QLineEdit* EditJulianDate = nullptr;
  QLineEdit* EditGreCalDate = nullptr;
  QLineEdit* EditUTGreCal = nullptr;
  QLineEdit* EditJulCalDate = nullptr;
  QLineEdit* EditUTJulCal = nullptr;
  QLabel* LabWeekDayGreCal = nullptr;
  QLabel* LabWeekDayJulCal = nullptr;

 protected:
  void SetTexts() override;
  QList<QWidget*> NumberWidgets() const override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Writes the texts of one calendar without running its change handler.
  void SetCalendar(QLineEdit* date, QLineEdit* time, double jd, bool julian);
  void SetZero(QLineEdit* date, QLineEdit* time);

  QLabel* LabelJulianDate = nullptr;
  QLabel* LabelGregorianCalendar = nullptr;
  QLabel* LabelJulianCalendar = nullptr;
  QLabel* LabelGreCalDate = nullptr;
  QLabel* LabUTGreCal = nullptr;
  QLabel* MaskGreCalDate = nullptr;
  QLabel* MaskUTGreCal = nullptr;
  QLabel* LabelJulCalDate = nullptr;
  QLabel* LabUTJulCal = nullptr;
  QLabel* MaskJulCalDate = nullptr;
  QLabel* MaskUTJulCal = nullptr;
  bool mGregorianCalendarIsChanged = false;
  bool mJulianCalendarIsChanged = false;
  bool mJulianDateIsChanged = false;
};
