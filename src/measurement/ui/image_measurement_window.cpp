/*
 * Runs the measurement window from opening to closing on a private copy of the configuration,
 * which the constructor takes from the global one and FormDestroy writes back in part. Painting
 * goes through ImageCanvasPaint, which composes the picture from the view and lets the interaction
 * object refresh its panels. The view owns the scroll state: SyncScrollBars copies it to the bars
 * and ScrollBarChanged copies it back, with mNoBitmapPaint keeping the two from calling each
 * other. Stored positions are read by a background scan that reports through queued signals, and
 * RestartPositionScan stops the old scan before starting another.
 */
#include "measurement/ui/image_measurement_window.h"

#include "settings/config.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "base/image_tag_list.h"
#include "base/paths.h"
#include "base/ui/message_box.h"
#include "measurement/shading_correction.h"
#include "measurement/ui/batch_ims_run.h"
#include "measurement/ui/image_canvas.h"
#include "measurement/ui/measurement_interaction.h"
#include "records/config_image_measurement.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>

#include <numbers>

// Creates and shows the window, on its own or inside the MDI area. It deletes itself on closing,
// so the caller does not own the returned pointer and must not use it after that.
TDialogImageMeasurements* TDialogImageMeasurements::Open(QMdiArea* mdiArea, TClassConfig* globalConfig,
                                                         TClassClipboard* globalClipboard, bool startWithPosFrame,
                                                         bool startMaximized, bool keepSettings) {
  auto* window = new TDialogImageMeasurements(nullptr, globalConfig, globalClipboard, startWithPosFrame, startMaximized,
                                              keepSettings);
  window->setAttribute(Qt::WA_DeleteOnClose);
  if (mdiArea == nullptr) {
    window->show();
    return window;
  }
  QMdiSubWindow* sub = mdiArea->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  const QMdiSubWindow* active = mdiArea->activeSubWindow();
  // A new child opens maximized if another child was; the new one itself may already be the active
  // window and does not count.
  const bool childMaximized = active != nullptr && active != sub && active->isMaximized();
  if (childMaximized) {
    sub->showMaximized();
    return window;
  }
  // Placed after showing: the area lays out a new child on its first show.
  sub->show();
  sub->move(0, 0);
  if (startMaximized) {
    // The window fills the area except for a margin of 4 pixels times the screen scale: at a scale
    // of 1.5 an area of 1200 x 800 gives 1194 x 794.
    const int margin = int(std::nearbyint(window->mDpiScale * 4));
    sub->resize(mdiArea->viewport()->size() - QSize(margin, margin));
  }
  return window;
}

// The order of the steps matters. Configuration and planet come first because Settings() depends
// on both; the view gets its settings before the controls are built and connected; the interaction
// object needs the finished window. Filling the controls, painting and scanning come last.
TDialogImageMeasurements::TDialogImageMeasurements(QWidget* parent, TClassConfig* globalConfig,
                                                   TClassClipboard* globalClipboard, bool startWithPosFrame,
                                                   bool startMaximized, bool keepSettings)
    : QWidget(parent),
      mGlobalConfig(globalConfig),
      mGlobalClipboard(globalClipboard),
      mConfig(std::make_unique<TClassConfig>(false, true)),
      mImageTagList(std::make_unique<TClassImageTagList>()),
      mStartWithPosFrame(startWithPosFrame) {
  if (mGlobalConfig) mConfig->CopyData(*mGlobalConfig);
  mPlanet = mConfig->mGlobalData.mApplicationPlanet;
  // The fallback is written to the window's copy as well, so that mPlanet and the configuration
  // agree.
  if (!IsRealPlanet(mPlanet)) mPlanet = mConfig->mGlobalData.mApplicationPlanet = _Jupiter;
  // Only the copy starts empty; the global settings change when the window closes.
  if (startMaximized && !keepSettings && mConfig->mGlobalData2.mStartImageMeasurementEmpty) Settings().ResetData();
  mEphem = TClassEphem::CreateNew(mPlanet, Settings().mData3.mObservingPlace);
  mShowInformation = [this](const QString& caption, const QString& text) {
    ShowInformationBox(mConfig.get(), caption, text);
  };
  mAskYesNoWarning = [this](const QString& text) {
    return AskYesNoWarning(mConfig.get(), windowTitle(), text, tkbNo) == mrYes;
  };
  // The view gets addresses inside mConfig instead of values, so a change to the memory or quality
  // flag reaches it without another call.
  mView.SetSettings(&Settings(), &mConfig->mGlobalData.mMinimizeMemUsage, &mConfig->mGlobalData.mHighQuality,
                    mEphem.get());
  mView.mShadingCorrector = MapEngineShadingCorrector(*mConfig);
  mView.mDisplayError = [this] {
    if (mShowInformation) mShowInformation(windowTitle(), mConfig->GetIDString(_DlgMeasurementDisplayError));
  };
  BuildControls();
  Connect();
  mInteraction = std::make_unique<TMeasurementInteraction>(this);
  mInteraction->mRecordCommand = [this](bool edit, const TStoredPosition& position) {
    if (edit) {
      EditStoredRecord(position.mRecordNumber);
    } else {
      // The delete command works on the remembered record, so the position has to be stored before
      // it is called.
      SetRecordUnderMouse(position.mRecordNumber, position.mIdentity);
      PopUpCommandDeleteRecordClick();
    }
  };
  PageControl->setCurrentIndex(kPageImage);
  // CanvasResized stops early while this flag is set, so it is cleared once view, controls and
  // interaction object exist.
  mClosed = false;
  mRecalculateEphem = false;
  RefreshCaptionsAndFonts();
  mRecalculateEphem = true;
  ExchangeSettings(true);
  // The positions page is opened only after ExchangeSettings has filled the controls.
  if (mStartWithPosFrame) PageControl->setCurrentIndex(kPagePositions);
  ImageCanvasPaint();
  RestartPositionScan();
  if (mEphem->mParameter->mPlanetenEphemeridenGueltig) {
    mLastValid.Remember(mEphem->mParameter->mAequDurchmDegSec, mEphem->mParameter->mHposwDeg);
  }
}

// Covers a window that is deleted without a close event. The global configuration must still exist
// at this point, because FormDestroy writes to it.
TDialogImageMeasurements::~TDialogImageMeasurements() {
  if (!mClosed) FormDestroy();
}

// Looks the object up by planet at each call. The method is const yet returns writable settings,
// since the constness of a unique_ptr does not extend to what it points to.
TClassConfigImageMeasurement& TDialogImageMeasurements::Settings() const {
  return *mConfig->Data(mPlanet).mImageMeasurementConfig;
}

// ------------------------------------------------------------ closing

void TDialogImageMeasurements::closeEvent(QCloseEvent* event) {
  // Work that lets events through holds the window until it has ended.
  if (mAutoUmrandungInProcess || mMapComputationInProgress || mCreateIMSFilesInProgress) {
    event->ignore();
    return;
  }
  FormDestroy();
  event->accept();
}

// Ends the background work, collects the entries from the controls and then copies the results to
// the global configuration; copying earlier would miss the last entries. The flag mClosed makes a
// second call harmless, as when the destructor follows a close event.
void TDialogImageMeasurements::FormDestroy() {
  if (mClosed) return;
  StopAutoUmrandung();
  StopPositionScan();
  ExchangeSettings(false);
  // Without a global configuration nothing is carried over. Otherwise only the current planet's
  // image settings, two file names and the listed global groups are written, so changes made
  // elsewhere to other parts remain.
  if (mGlobalConfig) {
    TConfigData& global = mGlobalConfig->Data(mPlanet);
    const TConfigData& own = mConfig->Data(mPlanet);
    global.mImageMeasurementConfig->CopyData(*own.mImageMeasurementConfig, false);
    global.mImageMeasurementSettingsFileNameRelativ_WIDE = own.mImageMeasurementSettingsFileNameRelativ_WIDE;
    global.mMapComputationTemplateSettingsFilenameRelative_WIDE =
        own.mMapComputationTemplateSettingsFilenameRelative_WIDE;
    TClassConfig& g = *mGlobalConfig;
    const TClassConfig& o = *mConfig;
    g.mGlobalData.mMinimizeMemUsage = o.mGlobalData.mMinimizeMemUsage;
    g.mGlobalData.mHighQuality = o.mGlobalData.mHighQuality;
    // The measurer code is limited to three characters: "ABCD" is stored as "ABC".
    g.mGlobalData.mImageMeasurementMeasurerCode = o.mGlobalData.mImageMeasurementMeasurerCode.left(3);
    g.mGlobalData4 = o.mGlobalData4;
    g.mGlobalData5 = o.mGlobalData5;
    g.mGlobalData7 = o.mGlobalData7;
  }
  mClosed = true;
}

// ------------------------------------------------------------ background threads

void TDialogImageMeasurements::StopPositionScan() {
  // The watcher ends on its own; the scan is waited for, and it never waits
  // on this window: it only posts.
  if (mFileWatchThread) {
    mFileWatchThread->Terminate();
    mFileWatchThread.reset();
  }
  if (mScanThread) {
    mScanThread->Terminate();
    mScanThread->WaitFor();
    mScanThread.reset();
  }
}

// Replaces the scan and the watcher with new ones for the current file, time and place. The old
// ones are stopped before any of the tests, so a missing file name, unusable time or vanished file
// leaves no scan running.
void TDialogImageMeasurements::RestartPositionScan() {
  StopPositionScan();
  RefreshOldPositionStates();
  double longitude = 0, latitude = 0, jd = 0;
  GetGeographicPositionInput(longitude, latitude);
  const TClassConfigImageMeasurement& s = Settings();
  if (!GetJDFromEdits(jd) || s.mMeaFileNameRelative_WIDE.isEmpty()) return;
  const QString file = RelativeToAbsolutePath(s.mMeaFileNameRelative_WIDE);
  if (!QFileInfo(file).isFile() || !PositionScanStarter()) return;
  TPositionScanRequest request{file,
                               mPlanet,
                               jd,
                               s.mData5.mZeitIntervallInMinutenPositionenAndere,
                               longitude,
                               latitude,
                               s.mData3.mObservingPlace};
  QPointer<TDialogImageMeasurements> self(this);
  mScanThread = PositionScanStarter()(request, [self] {
    // Called on the scan's thread: the signal is queued to the window's.
    if (self) emit self->positionsReady();
  });
  // The watcher is started only beside a running scan; when the file changes, its signal leads
  // back here.
  if (!mScanThread || !MeaFileWatchStarter()) return;
  mFileWatchThread = MeaFileWatchStarter()(file, [self] {
    if (self) emit self->measurementFileChanged();
  });
}

void TDialogImageMeasurements::ResetImageJustifyData() { Settings().mImageJustifyData.ResetData(); }

void TDialogImageMeasurements::ResetDistanceMeasurement() { Settings().mDistanceMeasureData.ResetData(); }

// Shifts the point set last while an adjustment is being defined: the second if both are valid,
// otherwise the first. Other states and a missing first point leave everything unchanged.
void TDialogImageMeasurements::MovePoint(int dx, int dy) {
  if (mImageJustifyStatus != _jsDefine2PointsAdjustment && mImageJustifyStatus != _jsDefine1PointsAdjustment &&
      mImageJustifyStatus != _jsDefine2PointsLatitudeAdjustment) {
    return;
  }
  TImageJustifyData2& d = Settings().mImageJustifyData.mData2;
  double *x = nullptr, *y = nullptr;
  if (d.mPoint1_valid && d.mPoint2_valid) {
    x = &d.mPoint2Org_x;
    y = &d.mPoint2Org_y;
  } else if (d.mPoint1_valid) {
    x = &d.mPoint1Org_x;
    y = &d.mPoint1Org_y;
  } else {
    return;
  }
  double vx, vy, ox, oy;
  // The step is added in view coordinates and the result converted back, so it follows the picture
  // as it is shown. The point is written only if both conversions succeed.
  if (!mView.OrgToView(*x, *y, vx, vy) || !mView.ViewToOrg(vx + dx, vy + dy, ox, oy)) return;
  *x = ox;
  *y = oy;
  ImageCanvasPaint();
}

// ------------------------------------------------------------ painting

void TDialogImageMeasurements::ImageCanvasPaint() {
  if (mView.mBitmapColorAdjusted.isNull()) {
    // Without an image the canvas becomes black. At least one pixel is needed each way, because a
    // QImage of zero size is null and cannot be filled.
    mLastPainted = QImage(ImageCanvas->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    mLastPainted.fill(Qt::black);
    ImageCanvas->update();
    return;
  }
  int32_t xo, yo, xt, yt;
  // While painting is held back, or the image has no place in the view, the last picture stays.
  if (mNoBitmapPaint || !mView.GetViewPlacement(xo, yo, xt, yt)) return;
  mLastPainted = mView.ComposeView();
  // Frame, cross and markers are drawn over this picture by the canvas.
  ImageCanvas->update();
  mBitmapPaintedFirst = true;
  // Paint calls can arrive during construction, before the interaction object exists.
  if (!mInteraction) return;
  mInteraction->ShowCrossPositionInfo();
  // The panels and the scale follow the frame as it is placed.
  if (PageControl->currentIndex() != kPagePositions) {
    mInteraction->ShowEphemerisInfo();
  } else {
    mInteraction->ShowImageScale();
  }
}

void TDialogImageMeasurements::CanvasResized() {
  // The view learns the new size even if the window counts as closed, so later painting starts
  // from the right size.
  mView.SetClientSize(ImageCanvas->size());
  if (mClosed) return;
  // In memory-saving mode the display bitmaps are rebuilt for the new size; otherwise updating the
  // scroll ranges is enough.
  if (mView.MemorySaving()) {
    mView.RebuildDisplayBitmaps();
  } else {
    mView.UpdateScrollBars();
  }
  SyncScrollBars();
  ImageCanvasPaint();
}

// Setting range and value makes the bars emit valueChanged. Without the flag, ScrollBarChanged
// would write half-updated positions back into the view.
void TDialogImageMeasurements::SyncScrollBars() {
  const bool old = mNoBitmapPaint;
  mNoBitmapPaint = true;
  auto sync = [](QScrollBar* bar, const TScrollAxis& a) {
    // The range is set before the value, which the bar limits to it. The upper end is kept from
    // falling below the lower: a minimum of 0 and a highest value of -5 give the range 0 to 0.
    bar->setRange(a.mMin, std::max(a.mMin, a.Highest()));
    bar->setPageStep(std::max(1, a.mLargeChange));
    bar->setSingleStep(std::max(1, a.mSmallChange));
    bar->setValue(a.mPosition);
    bar->setEnabled(a.mEnabled);
  };
  sync(ScrollBarHorizontal, mView.mHorizontal);
  sync(ScrollBarVertical, mView.mVertical);
  // The earlier state is restored instead of plain false, so a caller that is holding back
  // painting keeps doing so.
  mNoBitmapPaint = old;
}

void TDialogImageMeasurements::ScrollBarChanged() {
  if (mNoBitmapPaint) return;
  // Both axes are passed on because the shared handler is not told which bar moved.
  mView.SetScrollPosition(mView.mHorizontal, ScrollBarHorizontal->value());
  mView.SetScrollPosition(mView.mVertical, ScrollBarVertical->value());
  if (mView.MemorySaving()) mView.RebuildDisplayBitmaps();
  ImageCanvasPaint();
}

// A panel outside 0 to 2, or one not created, gives an empty text.
QString TDialogImageMeasurements::StatusText(int panel) const {
  return panel >= 0 && panel < 3 && mStatusPanels[panel] ? mStatusPanels[panel]->text() : QString();
}

void TDialogImageMeasurements::SetStatus(int panel, const QString& text, bool bold) {
  if (panel < 0 || panel > 2 || !mStatusPanels[panel]) return;
  QFont f = mStatusPanels[panel]->font();
  // The weight is set along with every text, so a bold message does not make the next plain one
  // bold.
  f.setBold(bold);
  mStatusPanels[panel]->setFont(f);
  mStatusPanels[panel]->setText(text);
}
