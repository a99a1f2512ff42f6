#pragma once
// The dialog that takes the equatorial vector from a video recorded with the
// drive off: the user picks an AVI or SER file, the planet's centre is found
// in every frame on a worker (with progress and Stop), and the line through
// the centres becomes the vector.

#include "base/planet.h"
#include "measurement/equatorial_vector.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TClassConfig;
class TClassConfigImageJustifyData;

class TDialogEquatorialVectorFromVideo : public QDialog {
  Q_OBJECT

 public:
  TDialogEquatorialVectorFromVideo(QWidget* owner, TClassConfig* globalConfig, const QString& initialPath);
  ~TDialogEquatorialVectorFromVideo() override;

  // Runs the search on the named video; true (and the dialog accepted) when
  // a vector was found, else the error is shown and the dialog stays.
  bool ButtonExecuteClick();
  const TClassConfigImageJustifyData& ImageJustifyData() const { return *mImageJustifyData; }

  QLineEdit* EditAVIFileName = nullptr;
  QPushButton *ButtonSelectAVIFileName = nullptr, *ButtonExecute = nullptr;
  // How errors reach the user; tests replace it.
  std::function<void(const QString& text)> mShowError;
  // How the run waits for its worker; tests run it without a window.
  std::function<void(const std::function<void()>& work, TProgress& progress)> mRun;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ChooseFile();
  void UpdateControlStates();

  TClassConfig* mGlobalConfig;
  TPlanet mPlanet;
  QString mInitialPath;
  std::unique_ptr<TClassConfigImageJustifyData> mImageJustifyData;
  TProgress mProgress;
};
