#pragma once
// The observation planner: the user enters a drifting feature (rotation
// system, L0, drift, reference date), a period and optionally the site with
// the condition that the body be visible; Compute lists the feature's
// central-meridian transits into the protocol on a worker, with the window's
// own progress bar and Cancel. The protocol can be cleared or saved; L0 and
// drift go to and come from the drift clipboard. The window works on a copy
// of the configuration and hands its planning settings back when it closes.

#include "base/ui/repaint_windows.h"
#include <QMutex>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "base/planet.h"
#include "base/progress.h"
#include "base/string_id.h"
#include "base/ui/save_under_a_name.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QToolButton;
class TClassClipboard;
class TClassClipboardDriftData;
class TClassConfig;
class TClassConfigObservationalPlanning;
class TWindowProgressRunner;

class TDialogObservationalPlanning : public QWidget, public TRepaintableWindow {
 public:
  // Asks the user for a drift of the body from the drift clipboard (null:
  // none chosen). The frame installs it; without it Paste stays disabled.
  using TDriftPaste = std::function<std::unique_ptr<TClassClipboardDriftData>(QWidget* owner)>;
  static void SetDriftPaste(TDriftPaste paste);

  TDialogObservationalPlanning(QWidget* parent, TClassConfig& config, TClassClipboard* globalClipboard);
  ~TDialogObservationalPlanning() override;
  // Opens the window for the current body as a child of the main window.
  static TDialogObservationalPlanning* Show(TClassConfig& config, TClassClipboard* globalClipboard);

  void Repaint() override;
  void ExchangeSettings(bool toControls);
  bool ValidateInput();
  void UpdateControlStates();
  void Compute();
  void ButtonCancelClick();
  void SaveProtocol();
  void CopyDriftData();
  void PasteDriftData();
  void ResetDriftData();
  bool SetGeographicPosition(double longitude, double latitude);
  bool GetGeographicLongitudeInput(double& longitude) const;
  bool GetGeographicLatitudeInput(double& latitude) const;
  // The places button's popup: store the typed site under a name, manage the
  // program's places, or take one of them.
  void ButtonObservingPlacesClick();
  QMenu* PopupMenuObservingPlaces() const { return mPopupMenuObservingPlaces; }
  // Tests answer the questions of the save command here; empty: the dialogs.
  TSaveUnderANameQuestions mPlaceNameQuestions;

  bool IsListing() const { return mProcessInProgress; }
  bool IsValid() const { return mValid; }
  TPlanet Planet() const { return mPlanet; }
  TClassConfigObservationalPlanning& Settings() const;
  QString StatusText() const;
  bool PasteEnabled() const;

  QLabel* LabelSystem = nullptr;
  QLineEdit* EditSystem = nullptr;
  QSpinBox* SpinEditSystem = nullptr;
  QLineEdit* EditL0 = nullptr;
  QLineEdit* EditDrift = nullptr;
  QLabel* LabelDriftMeas = nullptr;
  QLineEdit* MaskEditDateRef = nullptr;
  QPushButton* ButtonPopUp = nullptr;
  QLineEdit* MaskEditDateFrom = nullptr;
  QLineEdit* MaskEditDateTo = nullptr;
  QCheckBox* CheckOnlyIfVisible = nullptr;
  QLineEdit* GLMaskEdit = nullptr;
  QLineEdit* GBMaskEdit = nullptr;
  QPushButton* ButtonObservingPlaces = nullptr;
  QPlainTextEdit* MemoProtocol = nullptr;
  QPushButton* ButtonExecute = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonHelp = nullptr;
  QPushButton* ButtonClear = nullptr;
  QPushButton* ButtonSaveProtocol = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QMenu* PopupMenuDriftData = nullptr;
  QAction* PopUpCopyDriftData = nullptr;
  QAction* PopUpPasteDriftData = nullptr;
  QAction* PopUpResetDriftData = nullptr;

 protected:
  QMenu* mPopupMenuObservingPlaces = nullptr;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildForm();
  void BuildRotationSystemGroup();
  void BuildLimitsGroup();
  void BuildProtocolAndButtons();
  void BuildDriftDataMenu();
  void ConnectInputs();
  void SetCaptionsAndFonts();
  void SetDriftPopupTexts();
  void DateEditLeft(QLineEdit* edit, bool to24UT);
  // Lines the worker made, into the memo in one block.
  void DrainLines();
  void ListingDone();
  QString Text(TStringID id) const;
  bool IsDriftPerMonth() const;

  TClassConfig* mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  std::unique_ptr<TClassConfig> mConfig;
  TPlanet mPlanet;
  bool mAbbrechen = false;
  bool mProcessInProgress = false;
  bool mValid = false;
  double mDpiScale = 1.0;
  TProgress mProgress;
  TWindowProgressRunner* mRunner = nullptr;
  QMutex mLinesLock;
  QStringList mPendingLines;

  QGroupBox* GroupModRotSystem = nullptr;
  QGroupBox* GroupLimits = nullptr;
  QLabel* LabelLongNull = nullptr;
  QLabel* LabelL0Meas = nullptr;
  QLabel* LabelDrift = nullptr;
  QLabel* LabelDateRef = nullptr;
  QLabel* LabelDateRefMeas = nullptr;
  QLabel* LabelDateRefDescr = nullptr;
  QLabel* LabelDatFrom = nullptr;
  QLabel* LabelFromDateMeas = nullptr;
  QLabel* LabelDateTo = nullptr;
  QLabel* LabelToDateMeas = nullptr;
  QLabel* LabelDateMeas = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* LabelMemoProtocol = nullptr;
  QStatusBar* StatusBar = nullptr;
};
