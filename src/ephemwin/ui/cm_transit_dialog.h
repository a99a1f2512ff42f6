#pragma once
// The small modal dialog of the ephemeris window that finds when a longitude
// of one rotation system stands on the central meridian: it shows the last
// transit before and the first after the ephemeris moment and returns the one
// the user takes.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TClassConfig;
class TClassEphem;

class TDialogUTfuerZM : public QDialog {
 public:
  // config: the caller's configuration (the longitude used last is kept in the
  // body's ephemeris settings there); ephem: the computed ephemeris whose
  // body, moment and place are searched from; system 1..3.
  TDialogUTfuerZM(QWidget* owner, TClassConfig& config, const TClassEphem& ephem, int system);

  // The typed longitude reads and lies within the body's range.
  bool IsZMInputValid(double* value = nullptr) const;
  void ZM_InputChange();
  void Nimm_UT_vorangehendClick();
  void Nimm_UT_folgendClick();
  void OK_ButtonClick();
  void ButtonCancelClick();

  double mJD_Vorangehend = 0;
  double mJD_Folgend = 0;
  double mSelectedJD = 0;
  bool mSelectedJDGueltig = false;

  QLabel* ZM_InputDsc = nullptr;
  QLineEdit* ZM_Input = nullptr;
  QLabel* ZM_InputMeas = nullptr;
  QRadioButton* Nimm_UT_vorangehend = nullptr;
  QRadioButton* Nimm_UT_folgend = nullptr;
  QLabel* UT_vorangehend = nullptr;
  QLabel* UT_folgend = nullptr;
  QPushButton* OK_Button = nullptr;
  QPushButton* ButtonCancel = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void SetTexts();
  QString TransitText(double jd) const;

  TClassConfig& mConfig;
  const TClassEphem& mEphem;
  int mSystem;
};
