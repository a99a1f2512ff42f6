#pragma once
// The polarisation window: measured images of one body taken through a
// polariser, each with its polariser angle and limb-darkening value, the
// size, orientation, type, naming and folder of the three results and the
// largest degree shown at full brightness. A run computes on a worker,
// writes the degree, deviation and angle images with their measurement
// settings and shows them. Everything is edited in a private copy of the
// configuration that goes back to the global one when the window closes.

#include "base/ui/repaint_windows.h"
#include "base/progress.h"
#include "base/string_id.h"
#include "imaging/polarisation_pixels.h"
#include "imaging/ui/computation_window_support.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class ImageT;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QToolButton;
class TClassClipboard;
class TClassConfig;
class TClassConfigPolarisationComputation;
class TClassPolarisationComputation;
class TWindowProgressRunner;

class TDialogPolarisationComputation : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  TDialogPolarisationComputation(QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                                 const QString& macroFile = QString(), bool overwriteOutputFilesInMacroMode = false);
  ~TDialogPolarisationComputation() override;

  // The window inside the frame's child area (or on its own); it frees itself when closed.
  static TDialogPolarisationComputation* Open(TClassConfig& globalConfig, TClassClipboard* globalClipboard);

  // Loads the macro file as settings and runs them with the caller's cancel
  // flag; RetStr is empty when the three results were written. The window is
  // hidden afterwards; the caller owns it.
  void ExecuteMacro(bool* breakProcess);
  const QString& RetStr() const { return mRetStr; }

  // After the program's language or fonts changed.
  void Repaint() override;

  // How a result is opened in the measurement window and how ".ims" files
  // are chosen; the frame installs both (tests may replace them).
  static std::function<void(TClassConfig& globalConfig, QWidget* parent)> sOpenImageMeasurement;
  static std::function<QStringList(QWidget* parent, const TClassConfig& config, const QString& startFile)>
      sChooseImsFiles;

  // ---- Commands (buttons, keys, menus; also for tests) ----
  void CompileImageClick();
  void CheckInput();
  bool AddImageMeasurement(const QString& imsFile);
  void AddImageClick();
  void DeleteImageClick();
  void AllDeleteClick();
  void CommandOpenClick();
  void ResetClick();
  void LoadSettingsClick();
  void SaveSettingsClick();
  bool LoadSettingsFile(const QString& fileName);
  bool SaveSettingsFile(const QString& fileName);
  void ViewResultImageClick();
  void OpenResultImageMeasurementClick();
  void SetNamingConvention(int convention);
  // Starts the all-rows mode of column 1 (angle) or 2 (correction value).
  void StartAllRowsMode(int column);
  // Steps the correction value of the current entry (or of all in the
  // all-rows mode) by 0.01 x steps, never below 0.
  void StepCorrectionValue(int steps);
  // true: settings into the controls; false: the controls into the settings.
  void TransferSettings(bool toControls);
  int CurrentRow() const;
  void SetCurrentCell(int row, int column);

  bool IsValid() const { return mValid; }
  bool IsRunning() const { return mPolarisationComputationInProgress; }
  QString StatusText() const;
  TClassConfig& Config() { return *mConfig; }
  TClassConfigPolarisationComputation& Settings() const;
  TClassPolarisationComputation& Engine() const { return *mPolarisationComputation; }
  // The result file of a kind (empty without a name).
  QString ResultFileName(TPolarisationFileNameType kind) const;

  // How messages and questions reach the user; tests replace them.
  std::function<void(const QString& text)> mShowError;
  std::function<void(const QString& text)> mShowWarning;
  std::function<bool(const QString& text, bool yesIsDefault)> mAskYesNo;
  // Where a result goes to be seen (a viewer by default); fileName is empty
  // when the image could not be written.
  std::function<void(const ImageT& image, const QString& fileName)> mShowResult;

  // Controls, for tests.
  QTableWidget* ImageMeasurementList = nullptr;
  QLineEdit* GridInputMaskEdit = nullptr;
  QWidget* GridInputSpinButton = nullptr;
  QPushButton* ListEditBtn = nullptr;
  QMenu* MeasurementsPopUp = nullptr;
  QLineEdit *EditDestDir = nullptr, *EditObserver = nullptr, *EditImageInfo = nullptr, *EditFileName = nullptr;
  QToolButton* ButtonDestDir = nullptr;
  QToolButton* ButtonNamingConvention = nullptr;
  QMenu* PopupMenuNamingConvention = nullptr;
  QSpinBox* EditRgbImageSize = nullptr;
  QRadioButton* Orientation[2] = {};
  QComboBox* ImageType = nullptr;
  QLineEdit* EditMaximumPolarisationInDestinationImages = nullptr;
  QLabel* PreviewImage = nullptr;
  QToolButton *BtnViewResultImage = nullptr, *BtnOpenResultImageMeasurement = nullptr;
  QPushButton *Reset = nullptr, *SaveSettings = nullptr, *LoadSettings = nullptr;
  QPushButton* CompileImage = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QPushButton *ButtonClose = nullptr, *ButtonHelp = nullptr;
  QLabel* StatusBar = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  QWidget* BuildResultGroup();
  void Connect();
  void SetTexts();
  void UpdateControls();
  void FillGrid();
  void DrawPreview();
  void RefreshDescription();
  void RunPolarisation();
  void WriteResults(TClassPolarisationComputation& engine, std::unique_ptr<ImageT> images[3], bool overwrite);
  QString Text(TStringID id) const;
  QString StoredToAbsolute(const QString& stored) const;
  QString AbsoluteToStored(const QString& path) const;
  bool Ask(TStringID id) const;
  void ReportRefused(const QString& file, int reason) const;
  void PlaceGridEditors();
  void CommitAngleEditor();
  void CancelAngleEditor();
  bool GridKey(QKeyEvent* event);
  void MarkResultInvalid();
  void ChooseDestDirClick();
  void OpenViewer(const ImageT* image, const QString& fileName);
  void ShowViewer(QWidget* view);
  int Planet() const;

  struct TKeptRun;

  TClassConfig& mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  std::unique_ptr<TClassConfig> mConfig;
  TProgress mProgress;
  std::unique_ptr<TClassPolarisationComputation> mPolarisationComputation;
  // Made at the first run and kept while the window is open.
  std::shared_ptr<TKeptRun> mKeptRun;
  TWindowProgressRunner* mRunner = nullptr;
  bool mPolarisationComputationInProgress = false;
  bool mResetPolarizerAngleInProgress = false, mResetLCValueInProgress = false;
  bool mDlgInitialisierung = true;
  bool mValid = false;
  QString mMacroFile;
  bool mMacroMode = false, mOverwriteOutputFilesInMacroMode = false;
  QString mRetStr;
  TRunCancel mCancel;
  QString mStatusMessage;
  QList<QWidget*> mIdleControls;
};
