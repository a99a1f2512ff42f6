#pragma once
// The image measurement window: a planet image with its time, site and
// ephemeris, shown zoomed, turned and tone-mapped under the outline frame.
// The window works on its own copy of the configuration and writes its
// body's settings back when it closes. Its private messages are queued
// signals; the position scan and the file watcher run on their own threads
// and are stopped before the window goes.

#include "base/ui/repaint_windows.h"
#include "base/progress.h"
#include "measurement/image_view.h"
#include "measurement/key_map.h"
#include "measurement/measurement_file_commands.h"
#include "measurement/observation_time.h"
#include "measurement/position_scan.h"
#include "base/ui/save_under_a_name.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <thread>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QTimer;
class QRectF;
class QAction;
class TClassClipboard;
class TClassConfig;
class TClassConfigImageMeasurement;
class TClassEphem;
class TClassImageTagList;
class TMeasurementCanvas;
class TMeasurementInteraction;
class TBatchIMSRun;
struct TObservingPlacesLinks;
class TWindowProgressRunner;

class QProgressBar;
struct TMeaKeyAction;

enum TImageJustifyStatus {
  _jsNormal = 0,
  _jsDefineEquatorialVector,
  _jsDefine2PointsAdjustment,
  _jsDefine1PointsAdjustment,
  _jsDefineDistanceMeasure,
  _jsDefine2PointsLatitudeAdjustment,
};

class TDialogImageMeasurements : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  // Opens the window in mdiArea (a top-level window without one).
  // keepSettings: the caller has put the settings of a file in place, so the
  // window does not start empty even when the configuration asks for it.
  static TDialogImageMeasurements* Open(QMdiArea* mdiArea, TClassConfig* globalConfig, TClassClipboard* globalClipboard,
                                        bool startWithPosFrame, bool startMaximized, bool keepSettings = false);
  TDialogImageMeasurements(QWidget* parent, TClassConfig* globalConfig, TClassClipboard* globalClipboard,
                           bool startWithPosFrame, bool startMaximized, bool keepSettings = false);
  ~TDialogImageMeasurements() override;

  // --- Settings and texts ---
  void ExchangeSettings(bool toDialog);
  void RefreshCaptionsAndFonts();
  // The language, fonts or style of the program changed.
  void RefreshFromGlobalConfig();
  void Repaint() override { RefreshFromGlobalConfig(); }

  // --- Images ---
  // Opens a picture as the chosen file of the open dialog; false (and nothing
  // changed) when it cannot be loaded.
  bool OpenImageFile(const QString& fileName);
  // Sums pictures into the loaded one; the settings keep naming the first.
  void AddImageFiles(const QStringList& fileNames);
  void OpenImageClick();
  void AddImageClick();

  // --- Time, site, ephemeris ---
  bool GetJDFromEdits(double& jd);
  bool GetGeographicPositionInput(double& longitude, double& latitude);
  bool SetDateTimeEdits(double jd, bool recompute);
  bool SetGeographicPosition(double longitude, double latitude, bool recompute);
  bool RecomputeEphemeris();

  // --- View ---
  void SetZoomFactor(double zoom);
  void SetImageRotation(double angle);
  void AdjustAndPaint();
  void RecomputeShadingAndRepaint();
  void ResetImageSettings(bool askFirst);
  void RefreshImageControls();
  bool CheckMemoryForZoom(double zoom);
  void ImageCanvasPaint();

  // --- Background threads ---
  void RestartPositionScan();
  void StopPositionScan();
  bool PositionScanRunning() const { return mScanThread != nullptr; }
  void ResetImageJustifyData();
  void ResetDistanceMeasurement();

  // Posts the moves of the point-coordinates dialog: dx, dy one view pixel.
  void PostMovePoint(int dx, int dy) { emit movePointRequested(dx, dy); }
  void PostPositionsReady() { emit positionsReady(); }
  void PostMeasurementFileChanged() { emit measurementFileChanged(); }

  TClassConfigImageMeasurement& Settings() const;
  TClassConfig& Config() const { return *mConfig; }
  TImageMeasurementView& View() { return mView; }
  // Overlays, mouse, panels and the positions tab's commands.
  TMeasurementInteraction& Interaction() const { return *mInteraction; }
  TImageJustifyStatus JustifyStatus() const { return mImageJustifyStatus; }
  void SetJustifyStatus(TImageJustifyStatus status) { mImageJustifyStatus = status; }
  TClassEphem& Ephem() const { return *mEphem; }
  const TLastValidEphemeris& LastValid() const { return mLastValid; }
  const QImage& LastPaintedPicture() const { return mLastPainted; }
  QString StatusText(int panel) const;

  // How messages reach the user; tests replace it.
  std::function<void(const QString& caption, const QString& text)> mShowInformation;
  // How a help topic is shown; tests replace it.
  std::function<void(const QString& topic)> mShowHelp;
  // How the memory question is answered (Yes = true); tests replace it.
  std::function<bool(const QString& text)> mAskYesNoWarning;

  // --- Settings files, measurement file, frame commands, keys (own files) ---
  bool LoadSettingsFile(const QString& fileName);
  void RestoreSettingsFromDialog(const QString& initialPath);
  void RestoreSettingsClick();
  void LoadTemplateSettingsClick();
  void SaveSettingsAsClick();
  bool SaveSettingsAs(const QString& fileName);
  QString GetDefaultSettingsFileName() const;
  void CommandMeasFileChooseClick();
  bool AssignMeasurementFile(const QString& fileName, bool create);
  void CommandMeasFileDeleteClick();
  void OpenMeaFileClick();
  // F1, F8 and F12 (own file): the help of the page, the ephemeris window,
  // the map of the image with the map template.
  void ContextHelpClick();
  void EphemeridenClick();
  void ButtonMapComputationStartClick();
  // The map template: chosen, forgotten, or opened in the map window (own file).
  void ButtonMapComputationTemplateFileSelectClick();
  void ButtonResetMapComputationSettingsClick();
  void ButtonMapComputationTemplateFileOpenClick();
  // The transmission archive of the image into a chosen folder (own file).
  void CmdSaveETransmitProjectClick();
  // Starts the batch creation of measurement settings, or asks to stop it.
  void CmdBatchCreateIMSClick();
  // The observing places of the image page (own file).
  void ButtonObservingPlacesClick();
  void PopUpObservingPlacesClick(int index);
  void CommandSaveObservingPlaceClick();
  void CommandLoadObservingPlaceClick();
  bool MapComputationInProgress() const { return mMapComputationInProgress; }
  bool CreateIMSFilesInProgress() const { return mCreateIMSFilesInProgress; }
  TBatchIMSRun* BatchRun() const { return mBatchRun.get(); }
  // How a computed map is shown (the viewer); tests replace it.
  std::function<void(const QString& mapFile)> mShowMap;
  // How the map window runs a settings file in its macro mode (the map
  // window); returns its outcome text (empty: the map was written) and sets
  // cancelled. keepOpen: the window stays as an ordinary one. Tests replace it.
  std::function<QString(TClassConfig& config, const QString& settingsFile, bool keepOpen, bool createXml,
                        bool saveAs8Bit, bool& cancelled)>
      mRunMapMacro;
  // The questions of storing a place under a name; empty: asked below the button.
  TSaveUnderANameQuestions mPlaceNameQuestions;
  // Starts the distance measurement, or clears a complete one (own file).
  void ButtonMeasDistClick();
  // Scrolls the view so that the outline frame sits in its middle.
  void ButtonCenterBorderWithImageClick();
  // The record under the mouse (index, with what identifies it) is deleted
  // after a question, and only when the file still holds that record there.
  void PopUpCommandDeleteRecordClick();
  void SetRecordUnderMouse(int index, const TRecordIdentity& identity);
  // The record editor for the record at index of the window's measurement file.
  void EditStoredRecord(int index);
  void AutoUmrandungClick();
  bool AutoUmrandungInProcess() const { return mAutoUmrandungInProcess; }
  void SpeedBtnCenterBorderClick();
  void RotEditDblClick();
  void PopUpCommandHorizontalClick();
  void PopUpCommandEquatorialClick();
  void PopUpDefineVectorClick();
  void PopUpRotatePerVectorClick();
  void CommandIaOFComputeVectorFromVideoClick();
  void CommandIaOFSaveVectorClick();
  void CommandIaOFLoadVectorClick();
  void TakeEquatorialVector(const class TClassConfigImageJustifyData& vector);
  void CommandOFAdjustScalingViaTelescopeParametersClick();
  bool ApplyTelescopeScaling();
  void RefreshAspectControls();
  void ResetOutlineFrame(bool askFirst);
  // The key map; true when the key was used.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  TImageJustifyStatus ImageJustifyStatus() const { return mImageJustifyStatus; }

  // How a settings file is chosen (save: the save dialog); empty when
  // cancelled. Tests replace it.
  std::function<QString(bool save, const QString& title, const QString& folder, const QString& name)>
      mChooseSettingsFile;
  // Questions (Yes = true) and error boxes; tests replace them.
  std::function<bool(const QString& text, bool defaultYes)> mAskYesNo;
  std::function<void(const QString& caption, const QString& text)> mShowError;
  // An existing file may be replaced: the user said yes or asked never to be asked.
  bool MayWriteOver(const QString& file);

  QPushButton *SaveSettings = nullptr, *RestoreSettings = nullptr, *RestoreSettingsMRU = nullptr,
              *OpenMeaFile = nullptr, *BtnOutlineFrameCommands = nullptr;
  QRadioButton *RadioAspectUnknown = nullptr, *RadioAspectInput = nullptr;
  QLineEdit* AspektEdit = nullptr;
  QProgressBar* ProgressBarAutoAdj = nullptr;
  QMenu *PopupMenuFileList = nullptr, *PopupMenuMeasurementFile = nullptr, *PopupMenuOutlineFrame = nullptr,
        *PopupMenuImageAndOutlineFrame = nullptr;
  QPushButton *ButtonMeasDist = nullptr, *BtnImageAndOutlineFrameCommands = nullptr;

  // The controls (their object names are their names).
  QTabWidget* PageControl = nullptr;
  QLineEdit *DateMaskEdit = nullptr, *UTMaskEdit = nullptr, *GLMaskEdit = nullptr, *GBMaskEdit = nullptr;
  QLabel *DateMaskEditDsc = nullptr, *Label4 = nullptr, *Label7 = nullptr, *Label8 = nullptr;
  QLineEdit *EditObserver = nullptr, *ImageInfo = nullptr;
  QPushButton *OpenImage = nullptr, *AddImage = nullptr, *Ephemeriden = nullptr;
  QLineEdit *ZoomEdit = nullptr, *RotEdit = nullptr, *GammaEdit = nullptr, *HelligkeitEdit = nullptr,
            *KontrastEdit = nullptr, *LDCorValEdit = nullptr, *EditLCBCorrAng = nullptr;
  QToolButton *ZoomUp = nullptr, *ZoomDown = nullptr, *RotUp = nullptr, *RotDown = nullptr, *GammaUp = nullptr,
              *GammaDown = nullptr, *HelligkeitUp = nullptr, *HelligkeitDown = nullptr, *KontrastUp = nullptr,
              *KontrastDown = nullptr;
  QComboBox *Farbwahl = nullptr, *KreuzTypComboBox = nullptr, *ListOfAdditionalGraphics = nullptr;
  QCheckBox *WithShadingCorrection = nullptr, *ShowUmrandung = nullptr, *ShowPos = nullptr,
            *CheckShowOldPositions = nullptr, *CheckShowObjDescr = nullptr, *CheckNoFutureMeasurements = nullptr,
            *QuickMove = nullptr, *HighQuality = nullptr;
  QRadioButton *OrieNormal = nullptr, *OrieMirrored = nullptr, *RadioParallacticMount = nullptr,
               *RadioAltAzMount = nullptr;
  QLineEdit *EditFocalLength = nullptr, *EditAperture = nullptr, *EditSensorElementSize = nullptr;
  QLabel* LabelMeasFile = nullptr;
  TMeasurementCanvas* ImageCanvas = nullptr;
  QScrollBar *ScrollBarHorizontal = nullptr, *ScrollBarVertical = nullptr;
  QStatusBar* StatusBar = nullptr;
  QPushButton *ButtonClose = nullptr, *ContextHelp = nullptr, *ButtonMapComputationStart = nullptr;
  QPushButton *CmdSaveETransmitProject = nullptr, *CmdBatchCreateIMS = nullptr, *ButtonObservingPlaces = nullptr;
  QToolButton *ButtonMapComputationTemplateFileSelect = nullptr, *ButtonMapComputationTemplateFileOpen = nullptr,
              *ButtonResetMapComputationSettings = nullptr;
  QLineEdit* MapComputationTemplateFile = nullptr;
  QMenu* PopupMenuObservingPlaces = nullptr;
  // Stored positions: marker size and the time window around the image (own file).
  QSpinBox* SizeOldPositions = nullptr;
  QSlider* TrackTimeDiff = nullptr;
  QLabel* LabelTimeDiff = nullptr;
  void TrackTimeDiffChange();
  void RefreshOldPositionControls();
  // Enabled only with a measurement file, and the markers' settings only with the markers shown.
  void RefreshOldPositionStates();

 signals:
  void movePointRequested(int dx, int dy);
  void positionsReady();
  void measurementFileChanged();
  // The list window of the measurement file is asked for (the frame opens it).
  // recordIndex: the record of the image's time, marked first.
  void openMeasurementFileRequested(const QString& fileName, int recordIndex);
  // The ephemeris window is asked for, for the window's body (its ephemeris
  // settings in the global configuration already hold the image's time, site
  // and orientation) and this observing place; the frame opens it.
  void ephemerisWindowRequested(int body, int observingPlace);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class TMeasurementCanvas;
  friend class TMeasurementInteraction;
  void BuildControls();
  QWidget* BuildImagePage();
  QWidget* BuildAdjustmentPage();
  QWidget* BuildPositionsPage();
  QWidget* BuildMiscellaneousPage();
  QWidget* BuildOptionsPage();
  QWidget* BuildSensorGroup(QWidget* page);
  void Connect();
  void ConnectImageControls();
  void ConnectTimeEdits();
  void FitControlPaneWidth();
  void SetCaptions();
  void SetStatus(int panel, const QString& text, bool bold = false);
  void SettingsToControls();
  void ControlsToSettings();
  bool LoadImageOfSettings();
  void PlaceNewFrame();
  void TimeEditChanged();
  // Up and Down walk through the date, UT, longitude and latitude edits.
  bool TimeEditKeyDown(QWidget* edit, QKeyEvent* key);
  void SiteEditChanged();
  void MovePoint(int dx, int dy);
  void CanvasResized();
  void SyncScrollBars();
  void ScrollBarChanged();
  void FormDestroy();
  void TakeImageInfoFromFileName(const QString& fileName, bool& foundTime);
  void StepZoom(bool up);
  int ViewChannel() const;
  // Own files: the command controls beside the designed ones.
  void BuildCommandControls();
  void ConnectCommands();
  void ConnectOptionCommands();
  void SetCommandCaptions();
  void BuildToolControls();
  void BuildMapComputationControls();
  void AddObservingPlacesButton();
  void EnableAndConnectTools();
  void InstallMapHooks();
  void BuildFrameViewControls();
  void SetFrameViewCaptions();
  void PopupMenuImageAndOutlineFramePopup();
  void SetToolCaptions();
  void ShowMapTemplateName();
  bool ComputeTransmitMap(const QString& folder, const QString& imageFile, const QString& mapFile, bool saveAs8BitImage,
                          QString& error);
  void ShowProgressText(const QString& text);
  TObservingPlacesLinks ObservingPlacesLinks();
  void BuildOldPositionControls();
  void ConnectOldPositionControls();
  void RecentSettingsItemClick(QAction* action);
  void PopupMenuFileListPopup();
  void PopupMenuOutlineFramePopup();
  void RepaintFrame();
  void FocusRule();
  void RunKeyAction(const TMeaKeyAction& action);
  void RunToneKey(const TMeaKeyAction& action);
  void RunFrameKey(const TMeaKeyAction& action);
  void RunPositionKey(const TMeaKeyAction& action);
  bool MoveByScreenPixels(double dx, double dy, double& x, double& y);
  void ScaleFrameAboutViewCentre(double step);
  bool VisibleImagePart(QRectF& part);
  void AutoUmrandungDone(bool ok, double x, double y, double r, double aspect, double rot);
  void StopAutoUmrandung();
  QString ChooseSettingsFile(bool save, const QString& title, const QString& folder, const QString& name);
  QString ChooseVectorFile(bool save, const QString& folder, const QString& name);

  TClassConfig* mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  std::unique_ptr<TClassConfig> mConfig;
  std::unique_ptr<TClassEphem> mEphem;
  TImageMeasurementView mView;
  std::unique_ptr<TClassImageTagList> mImageTagList;
  TLastValidEphemeris mLastValid;
  std::unique_ptr<TPositionScan> mScanThread;
  std::unique_ptr<TMeaFileWatchHandle> mFileWatchThread;
  std::unique_ptr<TMeasurementInteraction> mInteraction;
  QImage mLastPainted;
  QLabel* mStatusPanels[3] = {nullptr, nullptr, nullptr};
  TPlanet mPlanet;
  bool mStartWithPosFrame;
  bool mNoBitmapPaint = false;
  bool mRecalculateEphem = true;
  bool mAutoUmrandungInProcess = false;
  bool mClosed = true;
  bool mBitmapPaintedFirst = false;
  bool mBitmapIsGray = false;
  bool mDeleteNextMouseUpMessage = false;
  // One map or archive at a time: both let events through while they run.
  bool mMapComputationInProgress = false;
  bool mCreateIMSFilesInProgress = false;
  bool mCancelCreateIMSFiles = false;
  std::unique_ptr<TBatchIMSRun> mBatchRun;
  // The archive's steps away from the window's thread, on its progress bar.
  TProgress mArchiveProgress;
  TWindowProgressRunner* mArchiveRunner = nullptr;
  double mDpiScale = 1.0;
  TImageJustifyStatus mImageJustifyStatus = _jsNormal;
  // The automatic fit's worker and its progress and stop.
  std::unique_ptr<TProgress> mAutoFitProgress;
  std::thread mAutoFitThread;
  QTimer* mAutoFitTimer = nullptr;
  // The record under the mouse: its index and what identifies it.
  int mDrawObjectDescriptionRecNumber = -1;
  TRecordIdentity mDrawObjectDescriptionRecord;
  bool mDrawObjectDescriptionOnMausPos = false;
};
