#pragma once
// The viewer window of every picture, chart and map: zoom, gamma, colour
// channel and mirroring of the shown picture, the coordinate readout under
// the mouse on charts and maps, their measuring tools, the L0 and drift steps
// of a position chart's tool window, saving with the reference file, and the
// picture's information.
//
// The picture pipeline lives in viewer/image_display.h; the window keeps the
// zoom and the tools and paints the visible part and its overlays itself.
// Methods are grouped by file: image_view.cpp (creation, layout, picture,
// zoom and gamma), image_view_tools.cpp (mouse, overlays, steps, object
// information), image_view_files.cpp (saving, information, popup menu).

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QLineF>
#include <memory>
#include <optional>

#include "base/ui/repaint_windows.h"
#include "imaging/freeimage_support.h"
#include "viewer/chart_drift_lines.h"
#include "viewer/graphic_transformation.h"
#include "viewer/image_display.h"
#include "viewer/ui/config_viewer_environment.h"

class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QToolButton;
class QAction;
class TGIFImage;
class TImageCanvas;
struct TConfigData;

// The configuration block that keeps the chart viewer's L0 and drift steps.
TConfigData& ChartSteps();

class TDialogImageView : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  // A picture (any FreeImage type) under a file name: a reference file
  // beside the name that fits the picture makes it a chart or map viewer.
  // preview: shown as a print preview. The window is not shown yet.
  static TDialogImageView* Create16(FreeImagePtr bitmap, const QString& fileName, bool maySave, bool preview,
                                    TBildKanal channel);
  static TDialogImageView* Create(const QImage& bitmap, const QString& fileName, bool maySave, bool preview,
                                  TBildKanal channel);
  // A chart or map tied to the tool window that drew it (may be null): the
  // tool hears the L0 and drift steps through the signals below, and is told
  // when the viewer closes.
  static TDialogImageView* CreateGraphic16(FreeImagePtr bitmap, const QString& fileName, bool maySave,
                                           const TClassGraphicTransformation& transformation, QObject* parentTool);
  static TDialogImageView* CreateAnimatedGIF(std::unique_ptr<TGIFImage> gif, const QString& fileName);
  ~TDialogImageView() override;

  // After a change of language: captions and hints in the new one.
  void Repaint() override { ApplyTextsAndLayout(); }

  // Replaces the shown picture; without a transformation the reference file
  // beside fileName is taken if it fits. Gamma returns to 1, the zoom stays.
  bool SetNewBitmap16(FreeImagePtr bitmap, const QString& fileName, const TClassGraphicTransformation* transformation);
  bool SetNewBitmap(const QImage& bitmap, const QString& fileName, const TClassGraphicTransformation* transformation);

  // Zooms a new picture so that it fits the main window's child area (never
  // enlarging) and sizes the window around it; callers run it once the
  // window is shown, when its frame is known.
  void FitToMainWindow();

  // ---- commands (the tool bar and the popup menu) ----
  void ZoomMinus();
  void ZoomNo();
  void ZoomPlus();
  void ZoomFullHeight();
  void ZoomFullWidth();
  void GammaDown();
  void GammaUp();
  void SetChannel(TBildKanal channel);
  void FlipHorizontal();
  void FlipVertical();
  void ToggleHighQuality();
  void ToggleCrossLines();
  void ToggleMeasureDistance();
  // The drift line (two points) and the polygon on position charts.
  void ToggleMeasureDrift();
  void TogglePolygonDrift();
  void ToggleObjectInfo();
  void ToggleKeepCentered();
  void StepL0(bool up);
  void StepDrift(bool up);
  // Saves the picture as taken over (mirrored if flipped) under fileName (a
  // name without extension gets ".gif" for charts, ".jpg" otherwise) and, for
  // charts and maps, the reference file beside it. False changes nothing.
  bool SaveAs(QString fileName);
  void SaveAsClick();
  void InfoClick();
  // The tool window that opened this viewer has gone.
  void ParentClosed();

  // ---- state ----
  TGraphicViewType ViewType() const { return mTransformation->GetViewType(); }
  const TClassGraphicTransformation& Transformation() const { return *mTransformation; }
  const TViewerPicture& Picture() const { return mPicture; }
  const QString& FileName() const { return mFileName; }
  double Zoom() const { return mZoomFactor; }
  int GammaStep() const { return mPicture.GammaStep(); }
  TBildKanal Channel() const { return mPicture.Channel(); }
  bool FlippedHorizontally() const { return mFlipHorizontal; }
  bool FlippedVertically() const { return mFlipVertical; }
  bool HighQuality() const { return mHighImageQuality; }
  bool IsAnimated() const { return mGif != nullptr; }
  bool HasParentTool() const { return !mParentTool.isNull(); }
  enum TDriftTool { _dmInactive, _dmTwoPoints, _dmPolygon };
  TDriftTool DriftTool() const { return mDriftTool; }
  int PolygonPointCount() const { return int(mPolygonPoints.size()); }
  // The drift lines drawn over a position chart, in chart pixels.
  const std::optional<QLineF>& PolygonDriftLineShown() const { return mPolygonDriftLine; }
  const std::optional<QLineF>& AppliedDriftLineShown() const { return mReprojectedLine; }
  bool IsValid() const { return mPicture.IsValid() || mGif != nullptr; }
  QString StatusText(int panel) const;
  bool StatusIsBold() const;
  QMenu* PopupMenu() const { return mPopup; }
  TImageCanvas* Canvas() const { return mCanvas; }
  QScrollArea* ScrollArea() const { return mScrollArea; }
  QWidget* ToolBarWidget(const char* name) const;
  // The readout under a position of the zoomed picture (empty outside).
  QString ReadoutAt(QPointF zoomed) const;
  const TObjectPositionInfo* CurrentObject() const { return mCurrentObjectPositionInfo.get(); }
  // The records behind the current chart point. Tests: 0 the record file is
  // of a selection kind, 1 of a positional-average kind, 2 it can be read,
  // 3 the measurement file behind the record exists, 4 its image exists.
  // Actions: 5 opens the record file's list at the record, 6 the measurement
  // file's list at the record's time, 7 the image in image measurement with
  // the feature marked (true when opened). False without a current object.
  bool CurrentObjectAction(int mode);
  // For tests: makes a chart point the current object.
  void SetCurrentObjectForTest(std::unique_ptr<TObjectPositionInfo> object);

  // ---- canvas events and painting (image_view_tools.cpp) ----
  void CanvasMousePress(QMouseEvent* e);
  void CanvasMouseMove(QMouseEvent* e);
  void CanvasMouseRelease(QMouseEvent* e);
  void CanvasLeave();
  // The picture's part under the exposed rectangle of the canvas, then the
  // overlays (cross-hair, rubber band).
  void PaintCanvas(QPainter& p, const QRect& exposed);

 signals:
  // To the tool window: a new drift (degrees per day x 100000, rounded) or
  // L0 (degrees x 100, rounded); keepCentered 1 keeps the chart's centre.
  void SetDriftRequested(int keepCentered, int driftTimes100000);
  void SetL0Requested(int keepCentered, int l0Times100);
  // The viewer is being destroyed.
  void ImageViewClosed();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  TDialogImageView();
  void BuildControls();
  void BuildToolBar(QWidget* bar);
  void BuildDriftGroup(QWidget* bar);
  void BuildPopupMenu();
  void Connect();
  void ApplyTextsAndLayout();
  void ApplyVisibility();
  void UpdateChannelStatus();
  void UpdateZoomStatus();
  void SetStatus(const QString& text, bool bold);
  void ShowFileNameStatus();
  void RenderZoomed();
  void ApplyZoom(double zoom);
  // The scroll area less the border, in screen pixels.
  QSize ZoomArea() const;
  bool HoldsParentTool();
  void ResizeWindowToPicture();
  QSize AvailableClientSize() const;
  QSize ChromeSize() const;
  int BorderAllowance() const;
  // Screen pixels per logical pixel of the canvas.
  double Dpr() const;
  bool TakePicture(FreeImagePtr bitmap, const QString& fileName, const TClassGraphicTransformation* transformation);
  void LoadReferenceFile(const QString& fileName, int width, int height);
  void ShowGifFrame();
  void StopAnimation();

  // Tools (image_view_tools.cpp).
  QPointF ToChartPixel(QPointF zoomed) const;
  QPointF ToZoomedPixel(QPointF chart) const;
  void ErasePolygonDriftLine();
  bool IsLineToolActive() const;
  bool CancelLineTool();
  bool IsPolygonToolActive() const;
  bool CancelPolygonTool();
  bool HasDriftTools() const;
  void UpdateDriftToolButtons();
  // Opens the drift window on a line (chart pixels) or a polygon's drift.
  void OpenChartDrift(QPointF p1, QPointF p2, const TClassClipboardDriftData* drift, QPoint screenPosition);
  void PolygonPress(QMouseEvent* e, QPointF pos);
  void RequestPolygonDrift();
  void ShowReadout(QPointF zoomed);
  void RequestObjectInfo(QPointF zoomed);
  void ShowObjectInfo(int x, int y);
  QString ObjectInfoText(const TObjectPositionInfo& info) const;
  void ValidateStepInputs();
  bool StepValue(const QLineEdit* edit, double& value) const;
  QString Text(TStringID id) const;

  // Popup menu (image_view_files.cpp).
  void PreparePopupMenu();
  QString CaptionKindText() const;

  TConfigViewerEnvironment mEnv;
  std::unique_ptr<TClassGraphicTransformation> mTransformation;
  TViewerPicture mPicture;
  QString mFileName;
  double mZoomFactor = 1.0;
  double mZoomFactorHeightFull = 1.0;
  double mZoomFactorWidthFull = 1.0;
  QRect mGraphicRectZoomed;
  bool mCanSaveImage = false;
  bool mPreview = false;
  bool mHighImageQuality = true;
  bool mFlipHorizontal = false;
  bool mFlipVertical = false;
  bool mWithFadeCross = false;
  bool mKeepCentered = false;
  bool mMeasureDistance = false;
  bool mShowObjectPositionInfo = false;
  bool mValid = true;
  QPointer<QObject> mParentTool;
  bool mHadParentTool = false;
  // Set once the viewer was fitted to the child area it was first shown in.
  bool mFittedInChildArea = false;
  // Cross-hair and rubber band follow the mouse; -1 = none.
  QPointF mCross{-1, -1};
  QPointF mLineEnd{-1, -1};
  QPointF mLineP1{-1, -1};
  bool mLineP1Valid = false;
  // The last two-point drift line (chart pixels), kept in dates and longitudes
  // when its drift is applied, and drawn again on the redrawn chart.
  std::optional<QLineF> mTwoPointLine;
  std::optional<TChartLineInTime> mAppliedLine;
  std::optional<QLineF> mReprojectedLine;
  // The fitted polygon drift (chart pixels), shown while its dialog is open.
  std::optional<QLineF> mPolygonDriftLine;
  TDriftTool mDriftTool = _dmInactive;
  // Polygon vertices in zoomed pixels (drawn) and the open polygon's state.
  std::vector<QPointF> mPolygonPoints;
  bool mPolygonFinished = false;
  bool mPolygonDriftQueued = false;
  QPoint mPolygonScreenEnd;
  // The codes and latitude last entered in a drift window.
  QString mDriftObject, mDriftRegion;
  double mDriftLatitude = 0;
  QPoint mPanAnchor;
  QPoint mPanScroll;
  bool mPanning = false;
  QPoint mOldCursor{-1000, -1000};
  std::unique_ptr<TObjectPositionInfo> mCurrentObjectPositionInfo;
  // One object search at a time: a request while one waits replaces its position.
  bool mObjectInfoQueued = false;
  // The scaled picture of the visible area, kept while nothing but the
  // overlays change (mouse moves repaint from it).
  QImage mScaledCache;
  QRect mScaledCacheRect;
  quint64 mScaledCacheKey = 0;
  quint64 mRenderGeneration = 1;
  QPoint mObjectInfoAt;
  QString mStatus0;
  bool mStatus0Bold = false;

  std::unique_ptr<TGIFImage> mGif;
  int mGifFrame = 0;
  QImage mGifShown;  // the current frame while the animation plays
  QTimer mGifTimer;

  // Controls.
  QWidget* mToolBar = nullptr;
  QScrollArea* mScrollArea = nullptr;
  TImageCanvas* mCanvas = nullptr;
  QLabel* mStatus[3] = {nullptr, nullptr, nullptr};
  QMenu* mPopup = nullptr;
  QToolButton* ButtonSaveAs = nullptr;
  QToolButton* ToolButtonZoomMinus = nullptr;
  QToolButton* ToolButtonZoomNo = nullptr;
  QToolButton* ToolButtonZoomPlus = nullptr;
  QToolButton* ToolButtonZoomFullHeight = nullptr;
  QToolButton* ToolButtonZoomFullWidth = nullptr;
  QToolButton* ButtonWithCoordatesLines = nullptr;
  QToolButton* ButtonMeasDistance = nullptr;
  QToolButton* ButtonMeasDrift = nullptr;
  QToolButton* ButtonPolygonDrift = nullptr;
  QToolButton* ToolButtonShowObjectInfo = nullptr;
  QToolButton* ButtonKeepCentered = nullptr;
  QToolButton* ButtonGammaDown = nullptr;
  QToolButton* ButtonGammaUp = nullptr;
  QWidget* mSeparatorSave = nullptr;
  QWidget* mSeparatorTools = nullptr;
  QWidget* mSeparatorGamma = nullptr;
  QWidget* mDriftGroup = nullptr;
  QLabel* LabL0 = nullptr;
  QLabel* EditL0 = nullptr;
  QLabel* LabelL0Meas = nullptr;
  QLabel* LabL0Delta = nullptr;
  QLineEdit* EditDL0 = nullptr;
  QToolButton* UpL0 = nullptr;
  QToolButton* DownL0 = nullptr;
  QLabel* LabDrift = nullptr;
  QLabel* EditDrift = nullptr;
  QLabel* LabelDriftMeas = nullptr;
  QLabel* LabDriftDelta = nullptr;
  QLineEdit* EditdDrift = nullptr;
  QToolButton* UpDrift = nullptr;
  QToolButton* DownDrift = nullptr;
  QAction* PopUpChannel[5] = {};
  QAction* PopUpFlipHorizontal = nullptr;
  QAction* PopUpFlipVertical = nullptr;
  QAction* PopUpHighQuality = nullptr;
  QAction* PopUpInfo = nullptr;
  QAction* mSepChannel = nullptr;
  QAction* mSepFlip = nullptr;
  QAction* PopUpOpenCurrentImageMeasurement = nullptr;
  QAction* PopUpOpenCurrentImageMeasurementFile = nullptr;
  QAction* PopUpOpenCurrentDataFile = nullptr;
  QAction* mSepRecords = nullptr;
};

// The picture area: paints the visible part of the shown picture at the
// viewer's zoom and the overlays above it.
class TImageCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit TImageCanvas(TDialogImageView* view);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override { mView->CanvasMousePress(e); }
  void mouseMoveEvent(QMouseEvent* e) override { mView->CanvasMouseMove(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { mView->CanvasMouseRelease(e); }
  void leaveEvent(QEvent*) override { mView->CanvasLeave(); }

 private:
  TDialogImageView* mView;
};
