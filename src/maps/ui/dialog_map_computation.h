#pragma once
// The map-computation window: the measured images of a map with their
// per-image values in a grid, the projection, orientation, latitude kind,
// width, left edge and longitude system (with a drift from the clipboard),
// the page layout and drift correction, and the output file. A run computes
// the map on a worker, saves it with its transformation file and shows it.
// Everything is edited in a private copy of the configuration that goes back
// to the global one when the window closes (not in macro mode). Macros and
// the measurement window drive it through ExecuteMacro.

#include "base/ui/repaint_windows.h"
#include "base/progress.h"
#include "base/string_id.h"
#include "imaging/ui/computation_window_support.h"

#include <QPersistentModelIndex>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpacerItem;
class QSpinBox;
class QTableView;
class QToolButton;
class QVBoxLayout;
class TClassClipboard;
class TClassConfig;
class TClassConfigMapComputation;
class TClassMapComputation;
class TMapImageGridModel;
class TWindowProgressRunner;

struct TMapComputationWindowOptions {
  QString mMacroFile;  // the settings file of a macro run; empty (or blank) for an ordinary window
  bool mOverwriteOutputFilesInMacroMode = false;
  bool mDoNotMinimizeAndCloseInMacroMode = false;
  bool mCreateXmlFile = false;
  bool mSaveAs8BitImage = false;
};

class TDialogMapComputation : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  using TOptions = TMapComputationWindowOptions;

  TDialogMapComputation(QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                        const TOptions& options = TOptions());
  ~TDialogMapComputation() override;

  // The window inside the frame's child area (or on its own without one);
  // it frees itself when closed.
  static TDialogMapComputation* Open(TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                                     const TOptions& options = TOptions());

  // Loads the macro settings file and computes and saves its map with the
  // caller's cancel flag; the outcome is in RetStr (empty: a map was written).
  // Nothing is asked beyond what saving the image asks. Unless told not to,
  // the window then closes; the caller owns and deletes it either way.
  void ExecuteMacro(bool* cancel);
  const QString& RetStr() const { return mRetStr; }
  // The macro run kept the existing output at the user's No (RetStr says so).
  bool OutputKept() const { return mOutputKept; }
  bool IsMacroMode() const { return mMacroMode; }
  // The caller keeps the window as an ordinary one after a macro run: it
  // then frees itself when closed and hands its settings back.
  void LeaveMacroMode();

  // After the program's language or fonts changed.
  void Repaint() override;

  // How a measured image is opened for editing and how the ".ims" files to
  // add are chosen; the frame installs both (tests may replace them).
  static std::function<void(TClassConfig& globalConfig, const QString& imsFile, QWidget* parent)> sOpenImageMeasurement;
  static std::function<QStringList(QWidget* parent, const TClassConfig& config, const QString& startFile)>
      sChooseImsFiles;

  // ---- Commands (buttons, keys, menus; also for tests) ----
  void CompileMapClick();
  void CheckInput();
  bool AddImageMeasurement(const QString& imsFile);
  void AddImageMeasurements(QStringList imsFiles);
  void AddImageClick();
  void DeleteImageClick();
  void DeactivateImageClick();
  void CommandRefreshClick();
  void RereadImageClick();
  void AllDeleteClick();
  void AllOnOffClick();
  void SortToDateClick();
  void SortCMClick();
  void SetOptimalLongitudesClick();
  void CommandOpenClick();
  // The ephemeris window at the current image's time, site and orientation (F8).
  void EphemeridenClick();
  void ResetClick();
  void LoadSettingsClick();
  void SaveSettingsClick();
  bool LoadSettingsFile(const QString& fileName);
  bool SaveSettingsFile(const QString& fileName);
  void ChooseMapFileClick();
  void SetChosenMapFile(const QString& fileName);
  void DeleteMapFileClick();
  void ViewResultImageClick();
  void PasteDriftData();
  void ResetDriftData();
  void PageLayoutClick();
  void DriftCorrectionClick();
  void SetOptimumMapWidthClick();
  void ChangeLongitudeSystemTo(int system);
  // true: settings into the controls; false: the controls into the settings.
  void TransferSettings(bool toControls);
  QString GetAutomaticMapFileName(const QString& extension) const;
  // The grid's current row, -1 without one.
  int CurrentRow() const;
  void SetCurrentRow(int row);

  // A column's values set for all rows at once (a second click on its header
  // cell while it is the current column); its editor lies over that cell.
  void StartAllRowsMode(int column);
  int AllRowsColumn() const { return mAllRowsColumn; }
  QWidget* AllRowsEditor() const;

  bool IsValid() const { return mValid; }
  bool IsRunning() const { return mMapComputationInProgress; }
  QString StatusText() const;
  TClassConfig& Config() { return *mConfig; }
  TClassConfigMapComputation& Settings() const;
  TMapImageGridModel* GridModel() const { return mGridModel; }
  // The map of the last run and the file it went to (empty when not saved).
  const QString& LastMapFile() const { return mLastMapFile; }

  // How messages and questions reach the user; tests replace them.
  std::function<void(const QString& text)> mShowError;
  std::function<void(const QString& text)> mShowWarning;
  std::function<bool(const QString& text, bool yesIsDefault)> mAskYesNo;
  // Where the computed map goes to be seen (the viewer by default).
  std::function<void(const QString& fileName)> mShowMap;

  // Controls, for tests.
  QTableView* ImageMeasurementList = nullptr;
  QPushButton* ListEditBtn = nullptr;
  QMenu* MeasurementsPopUp = nullptr;
  QMenu* MRUMenu = nullptr;
  QLineEdit* MapFile = nullptr;
  QToolButton* TexturFileWaehlen = nullptr;
  QToolButton* ButtonDeleteMapFile = nullptr;
  QToolButton* BtnViewResultImage = nullptr;
  QRadioButton* Projection[4] = {};
  QRadioButton* Orientation[2] = {};
  QRadioButton* Latitudes[2] = {};
  QSpinBox* MapWidthEdit = nullptr;
  QLabel* MapWidth_Postfix = nullptr;
  QToolButton* ButtonSetOptimumMapWidth = nullptr;
  QLineEdit* LaengeKLinks = nullptr;
  QLabel* System_DSC = nullptr;
  QSpinBox* SpinEditSystem = nullptr;
  QLabel* LabelModifiedRotationalSystem = nullptr;
  QToolButton* ButtonPopUp = nullptr;
  QMenu* PopupMenuDriftData = nullptr;
  QCheckBox* AutomaticBrightnessCorrection = nullptr;
  QCheckBox* CheckPhotometricPlanarisation = nullptr;
  QCheckBox* PolarProjectionWithRing = nullptr;
  QPushButton* ButtonPageLayout = nullptr;
  QPushButton* ButtonDriftCorrection = nullptr;
  QPushButton *Reset = nullptr, *SaveSettings = nullptr, *LoadSettings = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QPushButton* CompileMap = nullptr;
  QPushButton* ButtonClose = nullptr;
  QPushButton* ContextHelp = nullptr;
  QLabel* StatusBar = nullptr;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  QWidget* BuildOptions();
  void BuildImageGrid(QVBoxLayout* top);
  void BuildBottomRow(QVBoxLayout* top);
  void ConnectControls();
  void BuildTextureGroup(QWidget* box, QHBoxLayout* row);
  void BuildMapLayoutGroup(QWidget* box, QHBoxLayout* row);
  void BuildDriftDataMenu();
  void ConnectOptions();
  void BuildPopupMenu();
  void SetTexts();
  void UpdateControls();
  void UpdateTitle();
  void RunMap();
  bool MayReplaceMap(const QString& name, bool overwrite);
  void RunFinished(bool computed, QString engineText, const QStringList& notes);
  QString Text(TStringID id) const;
  QString StoredToAbsolute(const QString& stored) const;
  QString AbsoluteToStored(const QString& path) const;
  QString FileWithReason(TStringID before, const QString& file, TStringID after) const;
  bool Ask(TStringID id, bool yesIsDefault) const;
  bool RereadImageMeasurement(int row);
  void ReportUnreadable(const QString& file, bool isSettings) const;
  void EndAllRowsMode();
  // The editor of the current cell, open while its image is in the map and
  // its editing was not ended with Esc.
  void ShowCurrentCellEditor();
  // Esc on the grid: the all-rows mode and the current cell's editing end.
  bool EndCellEditing();
  // A click or a typed key on the current cell edits it again after Esc.
  void ResumeCellEditing();
  void ChooseInGrid(int column, int item);
  void SetGridColumnWidths();
  void ApplyMinimumSize();
  void GridKey(QKeyEvent* event, bool& handled);
  int Planet() const;
  bool HasActiveImage() const;
  // The output map as written and read: a name typed without a folder (or
  // with a relative one) lies in the data folder, as the stored name does.
  QString MapFileName() const;

  TClassConfig& mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  std::unique_ptr<TClassConfig> mConfig;
  std::unique_ptr<TClassMapComputation> mMapComputation;
  TMapImageGridModel* mGridModel = nullptr;
  TProgress mProgress;
  TWindowProgressRunner* mRunner = nullptr;
  bool mDlgInitialisierung = true;
  bool mMapComputationInProgress = false;
  bool mValid = false;
  QString mMacroFile;
  bool mMacroMode = false;
  TOptions mOptions;
  QString mRetStr;
  bool mOutputKept = false;
  TRunCancel mCancel;
  int mAllRowsColumn = -1;
  QPersistentModelIndex mAllRowsCell;
  QPersistentModelIndex mCellEditor;
  bool mCellEditingEnded = false;
  bool mTakingDown = false;
  QString mLastMapFile;
  QString mStatusMessage;
  QList<QWidget*> mIdleControls;
  QSpacerItem* mBelowGrid = nullptr;
};
