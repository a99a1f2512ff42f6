#pragma once
// The drift converter of the current body, a child window of the main window:
// a longitude drift in one rotation system with latitude and latitude drift,
// or a rotation period, or a velocity, each with its error, gives the other
// quantities at once and the drift and velocity in a second system. The last
// values are kept per body in the configuration.

#include "base/ui/repaint_windows.h"
#include "base/string_id.h"
#include "driftcomp/drift_converter.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;
class TClassClipboard;
class TClassConfig;

class TDialogDriftrechnung : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  TDialogDriftrechnung(TClassConfig& globalConfig, TClassClipboard* globalClipboard, QWidget* parent = nullptr);
  // Hands the body's last values back to the global configuration.
  ~TDialogDriftrechnung() override;

  // Opens the window for the configuration's current body as a child of the main window.
  static TDialogDriftrechnung* Show(TClassConfig& globalConfig, TClassClipboard* globalClipboard);

  // Takes the language, fonts and drift unit of the global configuration again.
  void Repaint() override;
  void InPopUpCopyDriftDataClick();
  void OutPopUpCopyDriftDataClick();
  void InPopUpPasteDriftDataClick();
  void InPopUpResetDriftDataClick();

  bool IsValid() const { return mValid; }
  QString StatusText() const;
  const TDriftComputationSettings& Settings() const;

  QSpinBox* InSpinEditSystem = nullptr;
  QLineEdit *InEditDrift = nullptr, *InEditErrorDrift = nullptr;
  QLineEdit *InEditLat = nullptr, *InEditErrorLat = nullptr;
  QLineEdit *InEditDriftLat = nullptr, *InEditErrorDriftLat = nullptr;
  QLineEdit *InMaskEditRotTime = nullptr, *InMaskEditErrorRotTime = nullptr;
  QLineEdit *InEditRotTimeDec = nullptr, *InEditErrorRotTimeDec = nullptr;
  QLineEdit *InEditVelocity = nullptr, *InEditErrorVelocity = nullptr;
  QLineEdit *InEditVelocityLat = nullptr, *InEditErrorVelocityLat = nullptr;
  QSpinBox* OutSpinEditSystem = nullptr;
  QLineEdit *OutEditDrift = nullptr, *OutEditVelocity = nullptr;
  QToolButton *InButtonPopUp = nullptr, *OutButtonPopUp = nullptr;
  QPushButton *ButtonClose = nullptr, *ButtonHelp = nullptr;
  QLabel* StatusBar = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void Connect();
  void SetDialogTexts();
  void ExchangeData(bool toDialog, int code = kConvTransfer);
  void CheckInput();
  void ComputeConversion(int code);
  void Changed(int code);
  void OutputSystemChanged();
  void WriteRotationFields(bool masks, bool days);
  void WriteDriftFields();
  void WriteVelocityFields();
  QString RotationDigits(const QLineEdit* edit) const;
  TDriftComputationSettings& Data();
  int Body() const;
  void CopyDriftToClipboard(const std::function<double(const TDriftComputationSettings&)>& drift,
                            int32_t TDriftComputationSettings::*system);

  TClassConfig& mGlobalConfig;
  std::unique_ptr<TClassConfig> mConfig;
  TClassClipboard* mGlobalClipboard;
  QMenu *mInMenu = nullptr, *mOutMenu = nullptr;
  QAction* mPasteAction = nullptr;
  QList<QLabel*> mDriftUnitLabels;
  QList<QWidget*> mRotationControls;
  QList<QWidget*> mSystemControls;
  QLabel *mLabelLat = nullptr, *mLabelRotTimeMeas = nullptr, *mLabelErrorRotTimeMeas = nullptr;
  QList<QPair<QLabel*, TStringID>> mFixedTexts;
  QWidget* mOutGroup = nullptr;
  bool mValid = false;
  bool mDialogUpdate = false;
};
