#pragma once
// The question for the corrected observing time of measurements: date and UT
// in the configured masks, checked on every change; OK only while both read.

#include "base/edit_mask.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TClassConfig;

class TDialogCorrectTime : public QDialog {
  Q_OBJECT

 public:
  // oldObservingTime: Julian date (UT) the fields start with.
  TDialogCorrectTime(QWidget* owner, const TClassConfig& config, double oldObservingTime);

  bool mValid = false;
  // The time the fields give while they are valid; confirmed unedited, the
  // old time exactly (not rounded to the fields' tenth of a minute).
  double mNewObservingTime = 0;

  void CheckInput();
  QString StatusText() const;

  QLabel *LabDate = nullptr, *DateMaskEditDsc = nullptr, *LabUT = nullptr, *UTMaskEditDsc = nullptr;
  QLineEdit *DateEdit = nullptr, *UtEdit = nullptr;
  QPushButton *CloseBtn = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;
  QStatusBar* StatusBar = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void InitDialog(double oldObservingTime);
  bool ReadDateField(double& jd) const;
  bool ReadUTField(double& dayFraction) const;

  const TClassConfig& mConfig;
  TEditMask mDateMask;
  TEditMask mUTMask;
};
