#pragma once
// The small calculators of the Tools menu: each is a child window of the main
// window on a copy of the configuration (its body is the current body when it
// opens), follows the language and fonts through Repaint, closes with Esc
// when the settings allow it and frees itself when closed. Several of one
// kind may be open at once.

#include "base/ui/repaint_windows.h"
#include <QWidget>

#include <memory>

#include "base/planet.h"
#include "base/string_id.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TClassConfig;

class TCalculatorWindow : public QWidget, public TRepaintableWindow {
 public:
  ~TCalculatorWindow() override;

  // Language and fonts from the global configuration, then texts and scale.
  void Repaint() override;
  TPlanet Planet() const;

 protected:
  explicit TCalculatorWindow(TClassConfig& globalConfig);
  // Shows the window in the main window's child area (on its own without one), top left.
  static void ShowAsChild(TCalculatorWindow* window);
  void SetTextsAndScale();
  virtual void SetTexts() = 0;
  // The widgets written in the number font.
  virtual QList<QWidget*> NumberWidgets() const = 0;
  void keyPressEvent(QKeyEvent* event) override;
  QString Text(TStringID id) const;
  QString TextWithoutAmpersands(TStringID id) const;

  TClassConfig* mGlobalConfig;
  std::unique_ptr<TClassConfig> mConfig;
  double mDpiScale = 1.0;
  QPushButton* ButtonClose = nullptr;
};

class TDialogLatitudeCalculator : public TCalculatorWindow {
 public:
  explicit TDialogLatitudeCalculator(TClassConfig& globalConfig);
  static TDialogLatitudeCalculator* Show(TClassConfig& globalConfig);

  void EditPlanetocentricLatitudeChange();
  void EditPlanetographicLatitudeChange();

  QLineEdit* EditPlanetocentricLatitude = nullptr;
  QLineEdit* EditPlanetographicLatitude = nullptr;
  QPushButton* BtnCopyPCLat = nullptr;
  QPushButton* BtnCopyPGLat = nullptr;

 protected:
  void SetTexts() override;
  QList<QWidget*> NumberWidgets() const override;
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* LabPlanetocentricLatitude = nullptr;
  QLabel* LabPlanetographicLatitude = nullptr;
  QLabel* LabPCMeas = nullptr;
  QLabel* LabPGMeas = nullptr;
  bool mPlanetocentricLatitudeIsChanged = false;
  bool mPlanetographicLatitudeIsChanged = false;
};

class TDialogDistanceCalculator : public TCalculatorWindow {
 public:
  explicit TDialogDistanceCalculator(TClassConfig& globalConfig);
  static TDialogDistanceCalculator* Show(TClassConfig& globalConfig);

  void ComputeDistance();
  double DistanceKm() const { return mDistanceKM; }

  QLineEdit* EditLatitude1 = nullptr;
  QLineEdit* EditLongitude1 = nullptr;
  QLineEdit* EditLatitude2 = nullptr;
  QLineEdit* EditLongitude2 = nullptr;
  QRadioButton* RadioLatCentric = nullptr;
  QRadioButton* RadioLatGraphic = nullptr;
  QLabel* LabelDistance = nullptr;
  QPushButton* BtnCopyResult = nullptr;

 protected:
  void SetTexts() override;
  QList<QWidget*> NumberWidgets() const override;
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* LabLatitude1 = nullptr;
  QLabel* LabLongitude1 = nullptr;
  QLabel* LabLatitude2 = nullptr;
  QLabel* LabLongitude2 = nullptr;
  QLabel* LabLat1Meas = nullptr;
  QLabel* LabLat2Meas = nullptr;
  QLabel* LabLong1Meas = nullptr;
  QLabel* LabLong2Meas = nullptr;
  double mDistanceKM = 0.0;
  bool mDoNotComputeDistance = false;
};
