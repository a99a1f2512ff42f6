// The measurement window's view commands: zoom, rotation, tone, channel,
// orientation, memory mode, the scroll bars and the wiring of the controls.

#include "settings/config.h"
#include "measurement/ui/image_canvas.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_interaction.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "platform/process_info.h"
#include "records/config_image_measurement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

namespace {

// Ten degrees in radians, 10 * pi / 180, the unit in which the rotation is stored.
constexpr double kTenDegrees = 0.17453292519943295;
// Factor for one click on gamma or contrast. Up multiplies and down divides by it, so a click each
// way returns to the start, and five clicks up give about 2.7 times the value.
constexpr double kToneStep = 1.22;

}  // namespace

// Called by the constructor after BuildControls, since the controls must exist, but before
// mInteraction is made; painting therefore has to cope with a missing interaction object, as
// ImageCanvasPaint does.
void TDialogImageMeasurements::Connect() {
  ImageCanvas->mResized = [this] { CanvasResized(); };
  // The private messages of the window, handled in the window's thread.
  connect(this, &TDialogImageMeasurements::movePointRequested, this, &TDialogImageMeasurements::MovePoint,
          Qt::QueuedConnection);
  connect(
      this, &TDialogImageMeasurements::positionsReady, this,
      [this] {
        // The signal is queued, so the scan that sent it may have been stopped by the time it
        // arrives; the positions are fetched only from a scan that is still there and valid.
        if (mScanThread && mScanThread->IsValid()) Interaction().SetStoredPositions(mScanThread->StoredPositions());
        ImageCanvasPaint();
      },
      Qt::QueuedConnection);
  // Queued because RestartPositionScan lets go of the very watcher whose callback emitted the
  // signal.
  connect(
      this, &TDialogImageMeasurements::measurementFileChanged, this, [this] { RestartPositionScan(); },
      Qt::QueuedConnection);
  connect(ScrollBarHorizontal, &QScrollBar::valueChanged, this, [this] { ScrollBarChanged(); });
  connect(ScrollBarVertical, &QScrollBar::valueChanged, this, [this] { ScrollBarChanged(); });
  connect(OpenImage, &QPushButton::clicked, this, [this] { OpenImageClick(); });
  connect(AddImage, &QPushButton::clicked, this, [this] { AddImageClick(); });
  connect(ButtonClose, &QPushButton::clicked, this, [this] {
    // Inside the MDI area the parent is the sub window, which has to close together with its
    // content; a free-standing window closes itself.
    if (QWidget* frame = parentWidget())
      frame->close();
    else
      close();
  });
  // textEdited reports typing but not setText, so filling the field from the settings does not
  // write back into them.
  connect(EditObserver, &QLineEdit::textEdited, this, [this](const QString& t) { Settings().mBeobachter_WIDE = t; });
  connect(ImageInfo, &QLineEdit::textEdited, this, [this](const QString& t) { Settings().mBildInfo_WIDE = t; });
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { ImageCanvasPaint(); });
  ConnectTimeEdits();
  ConnectImageControls();
  ConnectCommands();
}

void TDialogImageMeasurements::ConnectTimeEdits() {
  // textChanged, unlike textEdited, also reports texts set by the program, so filling these fields
  // runs the handlers too.
  connect(DateMaskEdit, &QLineEdit::textChanged, this, [this] { TimeEditChanged(); });
  connect(UTMaskEdit, &QLineEdit::textChanged, this, [this] { TimeEditChanged(); });
  connect(GLMaskEdit, &QLineEdit::textChanged, this, [this] { SiteEditChanged(); });
  connect(GBMaskEdit, &QLineEdit::textChanged, this, [this] { SiteEditChanged(); });
}

void TDialogImageMeasurements::ConnectImageControls() {
  // The settings are looked up at every event: they are the body's object
  // in the window's configuration, which other commands may replace.
  const auto d = [this]() -> TImageMeasurementSettings& { return Settings().mData; };
  connect(ZoomUp, &QToolButton::clicked, this, [this] { StepZoom(true); });
  connect(ZoomDown, &QToolButton::clicked, this, [this] { StepZoom(false); });
  // Up lowers the stored angle and down raises it: from 0, one click on RotUp leads to -10
  // degrees.
  connect(RotUp, &QToolButton::clicked, this,
          [this, d] { SetImageRotation(ModPlusMinusPi(d().mRotationswinkelInRad - kTenDegrees)); });
  connect(RotDown, &QToolButton::clicked, this,
          [this, d] { SetImageRotation(ModPlusMinusPi(d().mRotationswinkelInRad + kTenDegrees)); });
  // The value is a reference into the settings, so it is already changed when AdjustAndPaint reads
  // them. Brightness is stepped by addition because its neutral value is 0, which no factor could
  // move; gamma and contrast have the neutral value 1.
  const auto tone = [this](double& value, bool multiply, double step) {
    value = multiply ? value * step : value + step;
    AdjustAndPaint();
  };
  connect(GammaUp, &QToolButton::clicked, this, [tone, d] { tone(d().mGamma, true, kToneStep); });
  connect(GammaDown, &QToolButton::clicked, this, [tone, d] { tone(d().mGamma, true, 1 / kToneStep); });
  connect(KontrastUp, &QToolButton::clicked, this, [tone, d] { tone(d().mKontrast, true, kToneStep); });
  connect(KontrastDown, &QToolButton::clicked, this, [tone, d] { tone(d().mKontrast, true, 1 / kToneStep); });
  connect(HelligkeitUp, &QToolButton::clicked, this, [tone, d] { tone(d().mHelligkeit, false, 10); });
  connect(HelligkeitDown, &QToolButton::clicked, this, [tone, d] { tone(d().mHelligkeit, false, -10); });
  connect(Farbwahl, &QComboBox::currentIndexChanged, this, [this, d](int index) {
    // An index of -1 means no selection and leaves the stored channel alone.
    if (index >= 0) d().mColorChannel = TBildKanal(index);
    // While ResetImageSettings changes the controls, the new channel is stored but the costly
    // recomputing is left to that method.
    if (mNoBitmapPaint) return;
    // The correction depends on the channel.
    if (Settings().mData2.mWithShadingCorrection)
      RecomputeShadingAndRepaint();
    else
      AdjustAndPaint();
  });
  connect(WithShadingCorrection, &QCheckBox::toggled, this, [this](bool on) {
    Settings().mData2.mWithShadingCorrection = on;
    if (!mNoBitmapPaint) RecomputeShadingAndRepaint();
  });
  // A checked box means that memory is not saved, the opposite of the stored flag. The flag is
  // changed before the check because the view works with its address and must judge the new mode.
  // If the check fails, flag and box go back: with the flag off and the box just unchecked, the
  // flag returns to off and the box is checked again.
  connect(QuickMove, &QCheckBox::clicked, this, [this](bool checked) {
    bool& minimize = mConfig->mGlobalData.mMinimizeMemUsage;
    const bool old = minimize;
    minimize = !checked;
    if (CheckMemoryForZoom(Settings().mData.mZoomFaktor)) {
      mView.RebuildDisplayBitmaps();
      SyncScrollBars();
      ImageCanvasPaint();
    } else {
      minimize = old;
      const QSignalBlocker block(QuickMove);
      QuickMove->setChecked(!old);
    }
  });
  connect(HighQuality, &QCheckBox::clicked, this, [this](bool checked) {
    mConfig->mGlobalData.mHighQuality = checked;
    mView.RebuildDisplayBitmaps();
    ImageCanvasPaint();
  });
  // toggled reports switching off as well as on, so this one connection also handles the return to
  // the unmirrored view.
  connect(OrieMirrored, &QRadioButton::toggled, this, [this](bool mirrored) {
    Settings().mData.mBildIstSeitenverkehrt = mirrored;
    ResetDistanceMeasurement();
    // With shading correction on, the corrected bitmap has to be computed anew for the other
    // orientation; otherwise painting is enough.
    if (WithShadingCorrection->isChecked())
      RecomputeShadingAndRepaint();
    else
      ImageCanvasPaint();
  });
  connect(ShowUmrandung, &QCheckBox::clicked, this, [this](bool on) {
    Settings().mData.mUmrandung_Sichtbar = on;
    ImageCanvasPaint();
  });
}

// ------------------------------------------------------------ commands

int TDialogImageMeasurements::ViewChannel() const {
  return Farbwahl->currentIndex() >= 0 ? Farbwahl->currentIndex() : Settings().mData.mColorChannel;
}

// The lighter way to update the picture, for changes of tone or channel that leave the shading
// correction as it is. The number fields are refreshed at the end, so they show the value just
// stepped.
void TDialogImageMeasurements::AdjustAndPaint() {
  setCursor(Qt::WaitCursor);
  mView.AdjustBitmap(ViewChannel());
  unsetCursor();
  ImageCanvasPaint();
  RefreshImageControls();
}

// The order matters: the display bitmaps are built from the corrected bitmap, and the scroll bars
// are matched to the view before it is painted.
void TDialogImageMeasurements::RecomputeShadingAndRepaint() {
  setCursor(Qt::WaitCursor);
  mView.ComputeShadingCorrectedBitmap();
  mView.RebuildDisplayBitmaps();
  unsetCursor();
  SyncScrollBars();
  ImageCanvasPaint();
}

void TDialogImageMeasurements::StepZoom(bool up) {
  // About 1.155 per click, so two clicks up enlarge by 1.333, and a click down undoes a click up.
  const double factor = std::sqrt(1.333);
  const double z = Settings().mData.mZoomFaktor;
  SetZoomFactor(up ? z * factor : z / factor);
}

// Turns the view's three answers into yes or no. In the doubtful case the user decides, and
// without a callback to ask with, the answer is no.
bool TDialogImageMeasurements::CheckMemoryForZoom(double zoom) {
  switch (mView.CheckMemoryForZoom(zoom, WithShadingCorrection->isChecked(), platform::AvailablePhysicalMemory())) {
    case TZoomMemory::Allowed: return true;
    case TZoomMemory::Refused: return false;
    case TZoomMemory::Ask: return mAskYesNoWarning && mAskYesNoWarning(mConfig->GetIDString(_DlgMeasurement14));
  }
  return false;
}

void TDialogImageMeasurements::SetZoomFactor(double zoom) {
  // Memory is checked only for enlarging; a smaller zoom goes ahead without the question.
  if (zoom > Settings().mData.mZoomFaktor && !CheckMemoryForZoom(zoom)) return;
  setCursor(Qt::WaitCursor);
  const bool moved = mView.SetZoomFactor(zoom);
  unsetCursor();
  if (moved) {
    SyncScrollBars();
    ImageCanvasPaint();
  }
  // The fields are refreshed even if the view did not change its zoom, so they show the value
  // really in use.
  RefreshImageControls();
}

void TDialogImageMeasurements::SetImageRotation(double angle) {
  setCursor(Qt::WaitCursor);
  const bool moved = mView.SetImageRotation(angle);
  unsetCursor();
  if (!moved) return;
  SyncScrollBars();
  ImageCanvasPaint();
  RefreshImageControls();
}

// Returns zoom, rotation, tone, channel and shading to their neutral values. If asking is wanted
// but no callback is set, nothing is reset.
void TDialogImageMeasurements::ResetImageSettings(bool askFirst) {
  if (askFirst && !(mAskYesNoWarning && mAskYesNoWarning(mConfig->GetIDString(_DlgMeasurementResetImageQuestion)))) {
    return;
  }
  TClassConfigImageMeasurement& s = Settings();
  // Changing the check box and the list below fires their handlers. With this flag set they store
  // their values without recomputing, and the picture is computed once at the end.
  mNoBitmapPaint = true;
  s.mData.mZoomFaktor = 1;
  s.mData.mGamma = 1;
  s.mData.mHelligkeit = 0;
  s.mData.mKontrast = 1;
  s.mData.mRotationswinkelInRad = 0;
  s.mData.mColorChannel = _Farbbild;
  s.mData2.mWithShadingCorrection = false;
  s.mData2.mShadingMasz = 1;
  WithShadingCorrection->setChecked(false);
  Farbwahl->setCurrentIndex(0);
  // Has to be cleared before the final repaint, because ImageCanvasPaint leaves an existing
  // picture unpainted while the flag is set.
  mNoBitmapPaint = false;
  RefreshImageControls();
  // Half of each axis puts the middle of the image in view.
  mView.SetScrollFractions(0.5, 0.5);
  RecomputeShadingAndRepaint();
}

// Writes the settings into the number fields. The rotation is converted on the way: 0.1745 radians
// appear as 10 degrees.
void TDialogImageMeasurements::RefreshImageControls() {
  const TClassConfigImageMeasurement& s = Settings();
  ZoomEdit->setText(QString::asprintf("%5.2f", s.mData.mZoomFaktor));
  RotEdit->setText(QString::asprintf("%5.0f", s.mData.mRotationswinkelInRad * kRadToDeg));
  GammaEdit->setText(QString::asprintf("%5.2f", s.mData.mGamma));
  HelligkeitEdit->setText(QString::asprintf("%5.0f", s.mData.mHelligkeit));
  KontrastEdit->setText(QString::asprintf("%5.2f", s.mData.mKontrast));
  LDCorValEdit->setText(QString::asprintf("%5.2f", s.mData2.mShadingMasz));
  EditLCBCorrAng->setText(QString::asprintf("%5d", s.mData4.mSCBrightnessCorrAngleDeg));
}

// Takes over what was changed in the global configuration while this window, which works on its
// own copy, was open. Only the listed parts are copied, so the window's image settings survive.
void TDialogImageMeasurements::RefreshFromGlobalConfig() {
  if (mGlobalConfig) {
    mConfig->mGlobalData.mSprache = mGlobalConfig->mGlobalData.mSprache;
    mConfig->mGlobalData2.mStartImageMeasurementEmpty = mGlobalConfig->mGlobalData2.mStartImageMeasurementEmpty;
    mConfig->mGlobalData8 = mGlobalConfig->mGlobalData8;
    mConfig->Data(mPlanet).mDriftUnit = mGlobalConfig->Data(mPlanet).mDriftUnit;
    mConfig->CopyFonts(*mGlobalConfig);
  }
  // Saves the entries in the controls first, so that the final ExchangeSettings(true) puts them
  // back after captions and fonts have been renewed.
  ExchangeSettings(false);
  for (int i = 0; i < 3; ++i) SetStatus(i, QString());
  mRecalculateEphem = false;
  RefreshCaptionsAndFonts();
  mRecalculateEphem = true;
  ExchangeSettings(true);
}
