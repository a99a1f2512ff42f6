#pragma once
// The ephemeris window: for one body, one observing place and one moment the
// body's ephemeris as texts (central meridians, altitude and azimuth, the
// hourly central-meridian list, physical ephemerides, coordinates, moon
// positions and moon ephemerides) and as a textured picture with its moons
// and shadows, drawn on a worker. Date and time are set in UT or local time,
// stepped, animated or taken from a central-meridian transit; the picture is
// zoomed and moved with mouse, keys and scroll bars. The window works on its
// own copy of the configuration and hands its ephemeris settings back when
// it closes.

#include "base/ui/repaint_windows.h"
#include <QImage>
#include <QPoint>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>

#include "astro/observing_place.h"
#include "base/ui/save_under_a_name.h"
#include "ephemwin/ui/observing_places_popup.h"
#include "base/planet.h"
#include "ephemwin/ephemeris_animation.h"
#include "ephemwin/planet_picture_worker.h"
#include "numerics/image_orientation.h"

class TImageFileServices;

class QAction;
class QButtonGroup;
class QCalendarWidget;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolBar;
class QVBoxLayout;
class ModelldatenT;
class TClassConfig;
class TClassConfigEphem;
class TClassEphem;
class TWriteOutBase;
class TDialogPrintingPlanetImage;
class TDialogSavingPlanetImage;
class TDialogSavingPlanetVideo;

// A titled group of radio buttons whose items can be replaced.
struct TRadioGroup {
  QGroupBox* box = nullptr;
  QButtonGroup* group = nullptr;
  void SetItems(const QStringList& items);
  int ItemIndex() const;
  void SetItemIndex(int index);
};

class TDialogEphemeriden : public QWidget, public TRepaintableWindow {
 public:
  TDialogEphemeriden(QWidget* parent, TClassConfig& config, TPlanet forPlanet, TObservingPlace observingPlace,
                     bool modal);
  ~TDialogEphemeriden() override;

  // Opens the window for the configuration's current body as a child of the
  // main window (or on its own without one).
  static TDialogEphemeriden* ShowForCurrentBody(TClassConfig& globalConfig,
                                                TObservingPlace observingPlace = _PlanetEarth);
  // The same for a body and an observing place.
  static TDialogEphemeriden* ShowForBody(TClassConfig& globalConfig, TPlanet body, TObservingPlace observingPlace);
  // A window of its own above owner (a modal dialog blocks the main window),
  // modal to owner, as large as its controls want where the screen has room.
  static TDialogEphemeriden* ShowAbove(QWidget* owner, TClassConfig& globalConfig, TPlanet body,
                                       TObservingPlace observingPlace);

  // ----- state and recomputation
  void Repaint() override;
  bool Recompute();
  void ComputeAndShowEphemeris(double jd, double longitude, double latitude);
  bool GetJDFromUTEdits(double& jd) const;
  bool GetJDFromLTEdits(double& jd) const;
  bool SetJD(double jd, bool recompute);
  void UpdateLTFromUT();
  void UpdateUTFromLT();
  bool GetGeographicPosition(double& longitude, double& latitude) const;
  bool SetGeographicPosition(double longitude, double latitude, bool recompute);

  // ----- captions and body-dependent controls
  void SetCaptionsAndFonts();
  void UpdateControlVisibility(bool inputValid);

  // ----- picture and panels
  bool ComputePlanetGraphic();
  void UpdateGraphicInfoPanels();
  void UpdatePointInfoPanels(int x, int y);
  void PlanetenbildPaint();
  bool PictureBusy() const { return mWorker && mWorker->Busy(); }
  const QImage& Picture() const { return mPlanetenbild; }
  // The moment of the picture shown (0 before the first).
  double DrawnJD() const { return mOld.mJD; }

  // ----- time, place and animation
  void StepMinutes(double days);
  void SetRealtimeClick();
  void StartAnimation(TAnimationsTyp mode);
  void AniStopClick();
  void AniTimerTimer();
  TAnimationsTyp AnimationMode() const { return mCurrentAnimnationType; }
  void SelectUTForCentralMeridian(int system);
  // The month calendar below the UT or local-time date: opens on the edit's
  // date (nothing when it does not read); a chosen day goes into the edit.
  void CalendarButtonClick(bool localTime);
  void TakeCalendarDate();
  // Observing places: the popup below the places button (store the site
  // under a name, manage the list, then one item per place of the program-wide
  // list); an item sets the site and recomputes.
  void ButtonObservingPlacesClick();
  void ObservingPlaceItemClick(int index);
  void CommandSaveObservingPlaceClick();
  void CommandLoadObservingPlaceClick();
  QMenu* PopupMenuObservingPlaces() const { return mPopupMenuObservingPlaces; }
  // Tests answer the questions of the save command here; empty: the dialogs.
  TSaveUnderANameQuestions mPlaceNameQuestions;
  // What the places popup reads from and gives to this window.
  TObservingPlacesLinks ObservingPlacesLinks();
  // The clock of real time and of the real-time animation (tests drive it).
  void SetClock(std::function<double()> clock) { mClock = std::move(clock); }

  // ----- picture navigation
  void ZoomInClick();
  void ZoomOutClick();
  void ZoomMaxClick();
  void ZoomMinClick();
  void ZoomNoClick();
  void CenterPlanetClick();
  void CenterMoonClick(int moon);
  void PageControlChange();
  void ApplyScrollBarPositions();
  void UpdateScrollBars();

  // ----- drawing options and texture map
  void DrawingOptionClick();
  void AequatrorialClick();
  void BildOrieGruppeClick();
  void ProjektionsartGruppeClick();
  void LaengeKLinksEnter();
  // The left-edge longitude shown and as typed (a number within the body's range).
  void ShowLaengeKLinks(double longitude);
  bool ReadLaengeKLinks(double& longitude) const;
  void TakeTypedTextureSettings();
  bool LoadTextureFile(const QString& fileName);
  void TexturFileWaehlenClick();
  // How the texture file is chosen, starting in folder; empty when cancelled. Tests replace it.
  std::function<QString(const QString& folder)> mChooseTextureFile;
  // The texture loader's questions and dialogs; null: the windows' own. Tests replace it.
  const TImageFileServices* mTextureFileServices = nullptr;
  // A texture map that the drawing could not load is asked for once per name,
  // after the drawing and never while painting or resizing.
  void AskForMissingTexture(const QString& fileName);
  void ButtonResetTexturFileClick();

  void GetTexturLaengeLinks(double& longitude, int& system, bool& automatic);
  bool GetModelObjectLongitudes(double jd, double& l1, double& l2, double& l3);

  // ----- outputs: printed, saved and sequence pictures; the copied line
  void PrintGraphicClick();
  void SaveGraphicClick();
  // The sequence window opened (nullptr in a modal window or with bad input).
  TDialogSavingPlanetVideo* SaveVideoClick();
  void CopyToClipboardClick();
  // The text of the label whose popup was opened last, to the clipboard.
  void CmdCopyTextToClipboardClick();
  // The print and save dialogs as the buttons open them (not shown yet).
  TDialogPrintingPlanetImage* CreatePrintDialog();
  TDialogSavingPlanetImage* CreateSaveDialog();

  // ----- image stamps
  static QStringList StampPlaceholders();
  void ClipboarRTFTextChange();
  void ButtonInsertValuesClick();
  void InsertValueItemClick(const QString& placeholder);
  void ButtonCopyStampToClipboardClick();
  void FontEditRTFormatingExecute();
  // The stamps popup below its button (store the definition under a name,
  // manage the program's stamps, then one item per stamp); an item loads
  // that stamp's definition.
  void ButtonImageStampsClick();
  void ImageStampItemClick(int index);
  void CommandSaveImageStampClick();
  void CommandLoadImageStampClick();
  QMenu* PopupMenuImageStamps() const { return mPopupMenuImageStamps; }
  // Tests answer the questions of the stamp save command here; empty: the dialogs.
  TSaveUnderANameQuestions mStampNameQuestions;
  // How the stamp's font is chosen (tests replace the font dialog): start font, accepted.
  std::function<QFont(const QFont& start, bool& ok)> mChooseStampFont;

  TClassConfigEphem& Settings() const;
  const TClassEphem& Ephem() const { return *mEphem; }
  TClassConfig& Config() const { return *mConfig; }

  // ----- controls (named as the window's designer knows them)
  QLineEdit *DateUTMaskEdit, *UTMaskEdit, *DateLTMaskEdit, *LTMaskEdit, *GLMaskEdit, *GBMaskEdit;
  QLabel *LabelDateUTDescr, *DateUTMaskEditDsc, *LabelUTDescr, *UTMaskEditDsc, *WeekDayUT, *LabelUT;
  QLabel *LabelDateLTDescr, *DateLTMaskEditDsc, *LabelLTDescr, *LTMaskEditDsc, *WeekDayLT, *LabelLT;
  QLabel *Label5, *Label6, *GLMaskEditDsc, *GBMaskEditDsc, *Label9, *Label10, *Label11;
  QPushButton *ButtonSelectDateUTByCalendar, *ButtonSelectDateLTByCalendar;
  QCalendarWidget* EphemMonthCalendar;
  QPushButton *ButtonObservingPlaces, *MinDec10, *MinDec1, *MinInc1, *MinInc10, *SetRealtime;
  QPushButton *AniBackHigh, *AniBackLo, *AniStop, *AniForwardLo, *AniForwardHigh, *AniRealtime;
  QTimer* AniTimer;
  QTabWidget* PageControl;
  QWidget *Ephemeriden, *Mondkoordinaten, *Mondephemeriden, *Graphik, *Optionen, *ImageStamp;
  QPlainTextEdit *Results_ZM, *Results_ZM2, *ZM_Liste;
  QLabel *PhysischeEphemeriden, *Koordinaten, *MondphasenText, *MondkoordinatenText, *MondephemeridenText;
  QPushButton *UT_ZM_1, *UT_ZM_2, *UT_ZM_3;
  QWidget* PlanetenbildCanvas;
  QScrollBar *ScrollBarHorizontal, *ScrollBarVertical;
  QLabel *InfoZM1, *InfoL1, *InfoZM2, *InfoL2, *InfoZM3, *InfoL3, *InfoZB, *InfoB, *InfoX, *InfoY, *InfoOrie, *InfoRot;
  QCheckBox *BezeichnungenAnzeigen, *TexturDarstellen, *GradnetzAnzeigen, *PolkappenAnzeigen, *Shading, *DrawZM,
      *TexturingOfUnilluminatedSurface;
  TRadioGroup GroupOrientation, BildOrieGruppe, ProjektionsartGruppe, KartenorientierungsGruppe, BreitenartGruppe;
  QPushButton *ZoomMax, *ZoomIn, *ZoomNo, *ZoomOut, *ZoomMin, *CenterPlanet, *CenterMoon[8];
  QLabel* BildOrieImage;
  QGroupBox *TexturGruppe, *LaengeLinksGruppe;
  QLabel *TexturFile_Dsc, *LaengeLinksMeas, *SystemDsc;
  QLineEdit *TexturFile, *LaengeKLinks;
  QPushButton *TexturFileWaehlen, *ButtonResetTexturFile;
  QRadioButton *LLSystem1, *LLSystem2, *LLSystem3;
  QGroupBox* GroupBoxImageStampDefinition;
  QTextEdit *ClipboarRTFText, *ClipboardRTFTextConverted = nullptr;
  QPushButton *ButtonInsertValues = nullptr, *ButtonImageStamps = nullptr, *ButtonCopyStampToClipboard = nullptr;
  QToolBar* ActionToolBarRTFormatings = nullptr;
  QAction* FontEditRTFormating = nullptr;
  QPushButton *ButtonClose, *ContextHelp;
  QPushButton *PrintGraphic = nullptr, *SaveGraphic = nullptr, *SaveVideo = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Construction
  void BuildControls();
  QWidget* BuildTimeAndPlace();
  QHBoxLayout* BuildStepButtons(QWidget* w);
  QWidget* BuildEphemerisPage();
  QWidget* BuildGraphicPage();
  QWidget* BuildOptionsPage();
  QWidget* BuildImageStampPage();
  QWidget* BuildOutputButtons(QWidget* page);
  void AddStampControls(QWidget* page, QVBoxLayout* pageLayout);
  void SetStampTexts();
  void SetOutputTexts();
  TGraphicsOrientation PictureOrientation() const;
  void Connect();
  void ConnectTime();
  void ConnectOptions();
  void TakeSettingsIntoControls();
  void WriteBackSettings();
  void ClearResults();
  // Captions
  void SetFonts();
  void SetTexts();
  void SetPictureTexts();
  void SetEditMasks();
  void LayoutInfoPanels();
  // Time and keys. The key map sees every key before the controls do.
  bool FormKeyDown(QKeyEvent* event);
  bool EditKeyRelease(QObject* watched, QKeyEvent* event);
  bool PictureKey(QKeyEvent* event);
  bool StepKey(QKeyEvent* event);
  bool PageHotkey(QKeyEvent* event);
  void ActivatePage(QWidget* page);
  // Picture
  void PictureDone(const TPlanetPictureResult& result);
  bool PictureParametersUnchanged() const;
  bool PictureMouse(QEvent* event);
  void PaintPicture();
  void PictureResized();
  void DrawOrientationImage();
  bool CanStep() const;
  // The picture is drawn in device pixels: sharp at any screen scale.
  double PictureScale() const;
  QSize PictureSize() const;

  struct TDrawnParameters {
    double mJD = 0, mGLongDeg = -1000.0, mGLatDeg = -1000.0;
    int mOrientierung = _NR;
    QString mTexturBild;
    int mProjektion = 1, mBreitenwerte = 0, mKartenOrientierung = 0;
    double mLaengeLinks = -1.0;
    int mLaengeLinksSystem = -1;
    bool operator==(const TDrawnParameters&) const = default;
  };
  TDrawnParameters CurrentParameters() const;

  // Widens or heightens the window (as far as its area allows) when the
  // controls need more room than the scroll area shows.
  void GrowToContent();
  QWidget* mContent = nullptr;  // everything inside the scroll area
  QMenu* mPopupMenuObservingPlaces = nullptr;
  QMenu* mPopupMenuImageStamps = nullptr;
  std::unique_ptr<TClassConfig> mConfig;
  TClassConfig* mGlobalConfig;
  std::unique_ptr<TWriteOutBase> mOutput;
  std::unique_ptr<ModelldatenT> mModelldaten;
  std::unique_ptr<TClassEphem> mEphem;
  std::unique_ptr<TPlanetPictureWorker> mWorker;
  TPlanet mPlanet;
  bool mModal;
  bool mDlgStart = true;
  bool mClosed = true;
  TAnimationsTyp mCurrentAnimnationType = _NoAnimation;
  bool mRecalculateEphem = true;
  bool mSystemWorks = false;
  QPoint mMausankerpunkt;
  Qt::MouseButton mDragButton = Qt::NoButton;
  bool mCalendarForLocalTime = false;
  QImage mPlanetenkarte;
  bool mPlanetenkarteIstGrau = true;
  QSet<QString> mAskedTextureFiles;
  TClassGraphicEphPlanet mPlanetenGrafik;
  QImage mPlanetenbild;
  bool mSetScrollBars = false;
  bool mScrollBarsChanged = false;
  double mDpiScale = 1.0;
  TDrawnParameters mOld;
  TDrawnParameters mRequested;
  int mCenterMoon = 0;
  QString mCurrentClipboardText;
  bool mSizeHasChanged = false;
  std::function<double()> mClock;
};
