#pragma once
// The small dialog in which the user enters the telescope's focal length and
// the camera's pixel size for the image being measured.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TClassConfig;
class TClassConfigImageMeasurement;

class TDialogTelescopeParameter : public QDialog {
  Q_OBJECT

 public:
  // settings: the body's measurement settings the values live in.
  TDialogTelescopeParameter(QWidget* owner, TClassConfig* config, TClassConfigImageMeasurement* settings);

  // OK: a number of at least 0 is stored (the pixel size typed in
  // micrometres); anything else keeps the stored value.
  void ButtonOkClick();

  QLineEdit *EditFocalLength = nullptr, *EditSensorElementSize = nullptr;
  QPushButton *ButtonOk = nullptr, *ButtonCancel = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void TransferTelescopeValues(bool show);

  TClassConfig* mConfig;
  TClassConfigImageMeasurement* mSettings;
};
