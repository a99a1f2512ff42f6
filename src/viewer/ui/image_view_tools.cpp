// The viewer's painting and mouse tools: panning, the coordinate readout and
// cross-hair, the distance line on maps, the object information on position
// charts, and the L0 and drift steps sent to the chart's tool window.

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <cmath>

#include "settings/config.h"
#include "imaging/ui/imaging_ui_services.h"
#include "viewer/ui/image_view.h"
#include "viewer/ui/viewer_drift_links.h"
#include "numerics/points.h"
#include "records/single_drift.h"

namespace {
// Saturn's rings reach 2.3294 disc radii: the polar cross-hair's radius does too.
constexpr double kSaturnRingRadius = 2.3294;
// Counted in chart pixels, separately across and down, so the reach on screen grows with the zoom:
// 5 chart pixels are 10 screen pixels at zoom 2.
constexpr int kObjectSnapPixels = 5;
}  // namespace

// ---------------------------------------------------------------- painting

void TImageCanvas::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  mView->PaintCanvas(p, e->rect());
}

// Brings the scaled picture up to date, copies the exposed part of it, then draws the overlays on
// top. The overlays are never part of the cache, so removing one only takes a repaint without it.
void TDialogImageView::PaintCanvas(QPainter& p, const QRect& exposed) {
  const QImage& shown = mGif ? (mGifShown.isNull() ? mPicture.Shown() : mGifShown) : mPicture.Shown();
  if (shown.isNull()) {
    p.fillRect(exposed, palette().window());
    return;
  }
  // Only the visible part is scaled, once per zoom, gamma or channel; mouse
  // moves repaint the overlays over the kept result. Work in screen pixels.
  const double dpr = Dpr();
  // Uniting with the exposed part makes the cache cover what this event has to paint, even where
  // the visible region reports less.
  const QRect visible = mCanvas->visibleRegion().boundingRect().united(exposed) & mCanvas->rect();
  // Multiplying by 4 frees the two lowest bits for the flags: generation 5 with high quality and
  // no GIF gives 21. The zoom factor is not in the key, so a change of zoom, gamma or channel has
  // to raise mRenderGeneration or the old picture stays. A GIF is rendered again at each paint
  // because its frame changes without a new key.
  const quint64 key = mRenderGeneration * 4 + (mHighImageQuality ? 1 : 0) + (mGif ? 2 : 0);
  if (mGif || key != mScaledCacheKey || !mScaledCacheRect.contains(exposed)) {
    const QRect device(QPoint(int(std::floor(visible.left() * dpr)), int(std::floor(visible.top() * dpr))),
                       QSize(int(std::ceil(visible.width() * dpr)), int(std::ceil(visible.height() * dpr))));
    // High quality takes effect only when the picture is reduced; from zoom 1.0 upwards the flag
    // is passed as false.
    mScaledCache = RenderZoomedPart(shown, mZoomFactor, device, mHighImageQuality && mZoomFactor < 1.0);
    mScaledCache.setDevicePixelRatio(dpr);
    mScaledCacheRect = visible;
    mScaledCacheKey = key;
  }
  // The source rectangle is counted in the cache's own pixels from its top left corner: with the
  // exposed part at 30, the cache at 10 and a ratio of 2 it starts at 40.
  p.drawImage(QRectF(exposed), mScaledCache,
              QRectF((exposed.left() - mScaledCacheRect.left()) * dpr, (exposed.top() - mScaledCacheRect.top()) * dpr,
                     exposed.width() * dpr, exposed.height() * dpr));
  p.scale(1.0 / dpr, 1.0 / dpr);  // overlays in screen pixels, as the mouse positions
  // Overlays.
  QPen pen(Qt::white, 1);
  // White combined by exclusive-or inverts what lies below, so 0x30 becomes 0xCF and a line shows
  // on dark and on bright ground.
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setPen(pen);
  // A negative x marks a point that is not set; mLineEnd uses the same sign.
  if (mCross.x() >= 0) {
    const QRect& r = mGraphicRectZoomed;
    const bool polar =
        ViewType() == _Map &&
        (mTransformation->mData.mMapComputationSettings.mMapProjectionType == _MP_Polarprojektion ||
         mTransformation->mData.mMapComputationSettings.mMapProjectionType == _MP_StereographischePolarprojektion);
    if (polar) {
      const bool rings = mTransformation->GetPlanet() == _Saturn &&
                         mTransformation->mData.mMapComputationSettings.mMapProjectionType == _MP_Polarprojektion;
      // The wider radius applies only to Saturn in _MP_Polarprojektion; the stereographic polar
      // map and the other planets use 1.0.
      const TPolarCross c = PolarCrossAt(mCross, r, rings ? kSaturnRingRadius : 1.0);
      p.drawEllipse(c.centre, c.radius, c.radius);
      p.drawLine(c.centre, c.radiusEnd);
    } else {
      p.drawLine(QPointF(r.left(), mCross.y()), QPointF(r.right(), mCross.y()));
      p.drawLine(QPointF(mCross.x(), r.top()), QPointF(mCross.x(), r.bottom()));
    }
  }
  if (mLineP1Valid && mLineEnd.x() >= 0) p.drawLine(mLineP1, mLineEnd);
  // This line is kept in chart pixels and converted at each paint, so it follows the zoom.
  // mLineP1, mLineEnd and the polygon's points are kept in zoomed screen pixels and are drawn as
  // they are.
  if (mReprojectedLine) p.drawLine(ToZoomedPixel(mReprojectedLine->p1()), ToZoomedPixel(mReprojectedLine->p2()));
  if (!mPolygonPoints.empty()) {
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    for (size_t i = 1; i < mPolygonPoints.size(); ++i) p.drawLine(mPolygonPoints[i - 1], mPolygonPoints[i]);
    if (!mPolygonFinished && mLineEnd.x() >= 0) p.drawLine(mPolygonPoints.back(), mLineEnd);
  }
  if (mPolygonDriftLine) {
    // Back to normal drawing, since exclusive-or would turn the red into another colour depending
    // on the picture.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(Qt::red, 3));
    p.drawLine(ToZoomedPixel(mPolygonDriftLine->p1()).toPoint(), ToZoomedPixel(mPolygonDriftLine->p2()).toPoint());
  }
}

// ---------------------------------------------------------------- mouse

void TDialogImageView::CanvasMousePress(QMouseEvent* e) {
  // The anchor is taken in global coordinates because the canvas itself moves under the pointer
  // while it is scrolled. The middle button is handled first and so pans whatever tool is active;
  // after it the polygon tool takes the press, then the menu or the line tool.
  mPanAnchor = e->globalPosition().toPoint();
  mPanScroll = QPoint(mScrollArea->horizontalScrollBar()->value(), mScrollArea->verticalScrollBar()->value());
  if (e->button() == Qt::MiddleButton) {
    mPanning = true;
    mCanvas->setCursor(Qt::SizeAllCursor);
    return;
  }
  // Mouse positions arrive in logical pixels; the plot rectangle and the tools' points are in
  // screen pixels.
  const QPointF pos = e->position() * Dpr();
  if (IsPolygonToolActive()) {
    PolygonPress(e, pos);
    return;
  }
  if (e->button() == Qt::RightButton) {
    if (IsLineToolActive()) {
      // The right button takes back a started line but leaves the tool switched on, and the menu
      // does not open.
      CancelLineTool();
      return;
    }
    if (mDriftTool != _dmInactive) return;  // a drift tool keeps the popup menu away
    if (ViewType() != _ImageSequenz) {
      PreparePopupMenu();
      mPopup->popup(e->globalPosition().toPoint());
    }
    return;
  }
  if (e->button() != Qt::LeftButton || !IsLineToolActive() || !IsInsidePlot(pos, mGraphicRectZoomed)) return;
  if (!mLineP1Valid) {
    mLineP1 = pos;
    mLineP1Valid = true;
    mLineEnd = QPointF(-1, -1);
    mReprojectedLine.reset();
    mCanvas->update();
    return;
  }
  if (pos == mLineP1) return;  // a second click on the first point does not end the line
  // Both ends are converted and the tool is set back before any window opens, so the unfinished
  // line is gone from the picture and the next click starts a new one.
  const QPointF a = ToChartPixel(mLineP1), b = ToChartPixel(pos);
  mLineP1Valid = false;
  mLineEnd = QPointF(-1, -1);
  mCanvas->update();
  if (ViewType() == _DriftChart) {
    // Kept in chart pixels for applyDrift in OpenChartDrift, which needs the line again if the
    // user applies the drift.
    mTwoPointLine = QLineF(a, b);
    OpenChartDrift(a, b, nullptr, e->globalPosition().toPoint() + QPoint(10, 0));
    return;
  }
  const double d = mTransformation->GetDistanceInKilometerOnMapProjection(a.x(), a.y(), b.x(), b.y());
  imaging_ui::ShowInformationBox(this, Text(_DlgImageView23),
                                 imaging_ui::FormatText(Text(_DlgImageView24), {int(std::lround(d))}));
}

void TDialogImageView::CanvasMouseMove(QMouseEvent* e) {
  if (mPanning) {
    // The shift is measured from the press, not from the previous move, so nothing adds up when a
    // scroll bar reaches its end. From a scroll value of 200, dragging 30 pixels to the right
    // gives 170.
    const QPoint d = e->globalPosition().toPoint() - mPanAnchor;
    mScrollArea->horizontalScrollBar()->setValue(mPanScroll.x() - d.x());
    mScrollArea->verticalScrollBar()->setValue(mPanScroll.y() - d.y());
    return;
  }
  // With a button or a modifier key held the readout, the cross-hair and the object information
  // stay as they are.
  if (e->buttons() != Qt::NoButton || e->modifiers() != Qt::NoModifier) return;
  const QPointF pos = e->position() * Dpr();
  if ((IsLineToolActive() && mLineP1Valid) || (IsPolygonToolActive() && !mPolygonPoints.empty() && !mPolygonFinished)) {
    // Outside the plot the end point is unset, so the line to the pointer disappears until the
    // pointer comes back.
    mLineEnd = IsInsidePlot(pos, mGraphicRectZoomed) ? pos : QPointF(-1, -1);
    mCanvas->update();
  }
  ShowReadout(pos);
  if (ViewType() == _DriftChart && mShowObjectPositionInfo && IsInsidePlot(pos, mGraphicRectZoomed))
    RequestObjectInfo(pos);
}

void TDialogImageView::CanvasMouseRelease(QMouseEvent* e) {
  if (e->button() == Qt::MiddleButton && mPanning) {
    // The last position is applied while mPanning is still true; after the reset the same call
    // would go to the readout instead of the scroll bars.
    CanvasMouseMove(e);
    mPanning = false;
    mCanvas->unsetCursor();
  }
}

void TDialogImageView::CanvasLeave() {
  if (mCross.x() >= 0) {
    mCross = QPointF(-1, -1);
    mCanvas->update();
  }
}

// Leads from zoomed screen pixels to the chart's own pixels, in which the transformation
// calculates; ToZoomedPixel is the way back. A QRect built from two points includes its right and
// bottom edge, so 0 to 99 is 100 pixels wide.
QPointF TDialogImageView::ToChartPixel(QPointF zoomed) const {
  const TGraRect& g = mTransformation->mData.mGraRect;
  return ZoomedToPicture(zoomed, mGraphicRectZoomed, QRect(QPoint(g.mLeft, g.mTop), QPoint(g.mRight, g.mBottom)),
                         mZoomFactor);
}

QPointF TDialogImageView::ToZoomedPixel(QPointF chart) const {
  const TGraRect& g = mTransformation->mData.mGraRect;
  return PictureToZoomed(chart, mGraphicRectZoomed, QRect(QPoint(g.mLeft, g.mTop), QPoint(g.mRight, g.mBottom)),
                         mZoomFactor);
}

void TDialogImageView::ErasePolygonDriftLine() {
  if (!mPolygonDriftLine) return;
  mPolygonDriftLine.reset();
  mCanvas->update();
}

// Changes nothing in the view. An empty text means there are no coordinates to show, and
// ShowReadout uses it to decide whether the cross-hair appears.
QString TDialogImageView::ReadoutAt(QPointF zoomed) const {
  const TGraphicViewType kind = ViewType();
  if (kind != _DriftChart && kind != _Map && kind != _LongitudeDriftChart) return QString();
  const QPointF p = ToChartPixel(zoomed);
  return mTransformation->GetKoordText(p.x(), p.y());
}

void TDialogImageView::ShowReadout(QPointF pos) {
  const TGraphicViewType kind = ViewType();
  if (kind != _DriftChart && kind != _Map && kind != _LongitudeDriftChart) return;
  const QPointF oldCross = mCross;
  // The cross is cleared first and set again only for a position with coordinates and with the
  // cross-hair switched on. The comparison at the end saves the repaint when it has not moved.
  mCross = QPointF(-1, -1);
  const QString text = ReadoutAt(pos);
  if (!text.isEmpty()) {
    if (mValid) SetStatus(text, false);
    if (mWithFadeCross) {
      mCross = pos;
      // The cross-hair marks the position itself, so the pointer is hidden beneath it.
      mCanvas->setCursor(Qt::BlankCursor);
    } else {
      mCanvas->setCursor(Qt::CrossCursor);
    }
  } else {
    mCanvas->unsetCursor();
    ShowFileNameStatus();
  }
  if (oldCross != mCross) mCanvas->update();
}

bool TDialogImageView::IsLineToolActive() const {
  return (ViewType() == _Map && mMeasureDistance) || (HasDriftTools() && mDriftTool == _dmTwoPoints);
}

bool TDialogImageView::IsPolygonToolActive() const { return HasDriftTools() && mDriftTool == _dmPolygon; }

// Without a registered drift dialog both drift tools count as inactive, whatever mDriftTool says,
// because there would be nothing to hand the result to.
bool TDialogImageView::HasDriftTools() const { return ViewType() == _DriftChart && bool(ViewerChartDriftDialog()); }

// Takes away the points but leaves the tool selected. The result tells whether there was anything
// to take away.
bool TDialogImageView::CancelPolygonTool() {
  const bool erased = !mPolygonPoints.empty();
  mPolygonPoints.clear();
  mPolygonFinished = false;
  mLineEnd = QPointF(-1, -1);
  if (erased) mCanvas->update();
  return erased;
}

bool TDialogImageView::CancelLineTool() {
  const bool erased = mLineP1Valid;
  mLineP1Valid = false;
  mLineEnd = QPointF(-1, -1);
  if (erased) mCanvas->update();
  return erased;
}

// ---------------------------------------------------------------- tool switches

void TDialogImageView::ToggleCrossLines() {
  mWithFadeCross = !mWithFadeCross;
  ButtonWithCoordatesLines->setChecked(mWithFadeCross);
  // Removes the cross at once instead of waiting for the next mouse move.
  if (!mWithFadeCross) CanvasLeave();
}

void TDialogImageView::ToggleMeasureDistance() {
  mMeasureDistance = !mMeasureDistance;
  ButtonMeasDistance->setChecked(mMeasureDistance);
}

// The two drift tools share mDriftTool and exclude each other, so choosing one drops the points
// begun with the other. UpdateDriftToolButtons sets both buttons from that one value.
void TDialogImageView::ToggleMeasureDrift() {
  if (mDriftTool == _dmTwoPoints) {
    CancelLineTool();
    mDriftTool = _dmInactive;
  } else {
    CancelPolygonTool();
    mDriftTool = _dmTwoPoints;
  }
  UpdateDriftToolButtons();
}

void TDialogImageView::TogglePolygonDrift() {
  if (mDriftTool == _dmPolygon) {
    CancelPolygonTool();
    mDriftTool = _dmInactive;
  } else {
    CancelLineTool();
    mDriftTool = _dmPolygon;
    mPolygonFinished = false;
  }
  UpdateDriftToolButtons();
}

void TDialogImageView::UpdateDriftToolButtons() {
  ButtonMeasDrift->setChecked(mDriftTool == _dmTwoPoints);
  ButtonPolygonDrift->setChecked(mDriftTool == _dmPolygon);
}

void TDialogImageView::PolygonPress(QMouseEvent* e, QPointF pos) {
  // A closed polygon takes no more clicks until it is cancelled, so its points cannot change while
  // the fit is waiting.
  if (mPolygonFinished) return;
  if (e->button() == Qt::LeftButton) {
    if (!IsInsidePlot(pos, mGraphicRectZoomed)) return;
    mPolygonPoints.push_back(pos);
    mCanvas->update();
    return;
  }
  if (e->button() != Qt::RightButton) return;
  // A right click closes three or more vertices; fewer are taken away.
  if (mPolygonPoints.size() < 3) {
    CancelPolygonTool();
    return;
  }
  // The first vertex is repeated to close the outline: three clicks give four points, which is why
  // RequestPolygonDrift asks for at least 4.
  mPolygonPoints.push_back(mPolygonPoints.front());
  mPolygonFinished = true;
  mLineEnd = QPointF(-1, -1);
  mCanvas->update();
  mPolygonScreenEnd = e->globalPosition().toPoint() + QPoint(10, 0);
  RequestPolygonDrift();
}

void TDialogImageView::RequestPolygonDrift() {
  if (!IsPolygonToolActive() || !mPolygonFinished || mPolygonPoints.size() < 4 || mPolygonDriftQueued) return;
  // The fit runs after this mouse event has returned.
  mPolygonDriftQueued = true;
  // With this as the context object, Qt drops the queued call if the viewer is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Reset before anything can return early, otherwise no later polygon could be queued.
        mPolygonDriftQueued = false;
        TDoublePointArray polygon;
        for (const QPointF& z : mPolygonPoints) {
          const QPointF c = ToChartPixel(z);
          polygon.addElement(DoublePoint(c.x(), c.y()));
        }
        TClassClipboardDriftData drift(mTransformation->GetPlanet());
        if (!mTransformation->GetObjectDriftInPolygon(polygon, drift)) return;  // stays closed until cancelled
        if (drift.isLongDriftValid()) {
          // The fitted drift is shown in red while its dialog is open; the
          // dialog opens beside the line's end.
          QPoint at = mPolygonScreenEnd;
          mPolygonDriftLine = PolygonDriftLine(*mTransformation, drift.mData);
          if (mPolygonDriftLine) {
            // Paints at once, not with the next event, so the red line is there before the dialog
            // opens.
            mCanvas->repaint();
            const QPointF end = ToZoomedPixel(mPolygonDriftLine->p2()) / Dpr();
            at = mCanvas->mapToGlobal(end.toPoint()) + QPoint(10, 0);
          }
          drift.mData3.mDescription_WIDE.SetText(QFileInfo(mFileName).fileName().left(64));
          // The request only points to the local drift object, so the dialog may use it no longer
          // than this call lasts. The red line is erased when the call returns.
          OpenChartDrift(QPointF(), QPointF(), &drift, at);
          ErasePolygonDriftLine();
        } else {
          imaging_ui::ShowErrorBox(this, windowTitle(), Text(_DlgImageView32));
        }
        CancelPolygonTool();
      },
      Qt::QueuedConnection);
}

// A null drift means the request rests on the two points; otherwise the points are empty and the
// fitted drift counts. Object, region and latitude are read back after the dialog, so the next
// opening starts with the values left by this one.
void TDialogImageView::OpenChartDrift(QPointF p1, QPointF p2, const TClassClipboardDriftData* drift,
                                      QPoint screenPosition) {
  const TViewerChartDriftDialog& dialog = ViewerChartDriftDialog();
  if (!dialog) return;
  TViewerDriftRequest request;
  request.owner = this;
  request.transformation = mTransformation.get();
  request.p1 = p1;
  request.p2 = p2;
  request.drift = drift;
  request.screenPosition = screenPosition;
  request.chartExists = [this] { return HoldsParentTool(); };
  const bool fromTwoPoints = drift == nullptr;
  // Only the flag is captured, not the drift pointer, so the callback does not depend on the
  // caller's object.
  request.applyDrift = [this, fromTwoPoints](int driftTimes100000) {
    ErasePolygonDriftLine();
    CancelPolygonTool();
    // The drawn line is placed again on the chart the applied drift redraws.
    mAppliedLine.reset();
    // The line is expressed through the present transformation, so this has to come before the
    // signal that asks for another drift.
    if (fromTwoPoints && mTwoPointLine) mAppliedLine = LineInChartTerms(*mTransformation, *mTwoPointLine);
    // The first argument is fixed at 1 here, while StepDrift takes it from mKeepCentered.
    if (HoldsParentTool()) emit SetDriftRequested(1, driftTimes100000);
  };
  request.object = mDriftObject;
  request.region = mDriftRegion;
  request.latitude = mDriftLatitude;
  dialog(request);
  mDriftObject = request.object;
  mDriftRegion = request.region;
  mDriftLatitude = request.latitude;
}

void TDialogImageView::ToggleObjectInfo() {
  mShowObjectPositionInfo = !mShowObjectPositionInfo;
  ToolButtonShowObjectInfo->setChecked(mShowObjectPositionInfo);
  // Dropping the object also removes the popup menu's record entries, which depend on it.
  if (!mShowObjectPositionInfo) mCurrentObjectPositionInfo.reset();
}

void TDialogImageView::ToggleKeepCentered() {
  mKeepCentered = !mKeepCentered;
  ButtonKeepCentered->setChecked(mKeepCentered);
}

// ---------------------------------------------------------------- object information

void TDialogImageView::RequestObjectInfo(QPointF pos) {
  // Screen pixels are divided by the zoom: 300 at zoom 2 is chart pixel 150. Many moves may update
  // this position while a single search waits.
  mObjectInfoAt = QPoint(int(std::lround(pos.x() / mZoomFactor)), int(std::lround(pos.y() / mZoomFactor)));
  if (mObjectInfoQueued) return;  // the waiting search takes the newest position
  mObjectInfoQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Reset before the search, so a move that arrives during it can queue the next one.
        mObjectInfoQueued = false;
        ShowObjectInfo(mObjectInfoAt.x(), mObjectInfoAt.y());
      },
      Qt::QueuedConnection);
}

QString TDialogImageView::ObjectInfoText(const TObjectPositionInfo& info) const {
  const auto record = info.ShiftedObjectPosition();
  if (!record) return QString();
  const double jd = record->GetJulianDate();
  const int system = record->GetSystem();
  const TClassConfig& config = imaging_ui::Config();
  // A single arg call with the ten strings replaces the markers in one pass, so a "%3" inside a
  // file name is left alone.
  return QString::fromUtf8("%1 [ %2 ]   %3  %4   %5   %6 UT   L%7=%8°   ß\"=%9°   %10")
      .arg(QFileInfo(info.mFileName).fileName(), QString::number(info.mRecordNumber),
           record->GetFormatedObjectCode().trimmed(), record->GetRegionCode(), config.GetFullDatumStr(jd),
           config.GetUTStr(jd), QString::number(system),
           QLocale().toString(record->GetLongitudeInSystem(system, true), 'f', 1),
           QLocale().toString(record->GetLatitude(), 'f', 1), record->GetObserverCode());
}

void TDialogImageView::ShowObjectInfo(int x, int y) {
  std::unique_ptr<TObjectPositionInfo> found;
  // A false result leaves the status, the pointer and the current object untouched; success
  // without an object clears the current one.
  if (!mTransformation->GetNearestObjectPosition(x, y, found)) return;
  if (!found) {
    // A position no object has, so the next object found moves the pointer again, even if it is
    // the same one.
    mOldCursor = QPoint(-1000, -1000);
    mCurrentObjectPositionInfo.reset();
    return;
  }
  // The search was queued, so the pointer is read again here; it may have moved on since the
  // position was noted.
  const QPointF mouse = QPointF(mCanvas->mapFromGlobal(QCursor::pos())) * Dpr();
  const QPoint chart(int(std::lround(mouse.x() / mZoomFactor)), int(std::lround(mouse.y() / mZoomFactor)));
  const bool near = std::abs(chart.x() - found->mXCursor) <= kObjectSnapPixels &&
                    std::abs(chart.y() - found->mYCursor) <= kObjectSnapPixels;
  // An object exactly at the searched position is kept even if the pointer has left it by now.
  if (!near && !(x == found->mXCursor && y == found->mYCursor)) {
    mCurrentObjectPositionInfo.reset();
    return;
  }
  SetStatus(ObjectInfoText(*found), true);
  if (mCross.x() < 0) mCanvas->setCursor(Qt::PointingHandCursor);
  const QPoint at(found->mXCursor, found->mYCursor);
  // Moving the pointer causes a mouse move and with it another search. Remembering the object
  // keeps that search from pulling the pointer back, so the user can move off again.
  if (at != mOldCursor) {
    // Snap the pointer onto the object once.
    QCursor::setPos(mCanvas->mapToGlobal(
        QPoint(int(std::lround(at.x() * mZoomFactor / Dpr())), int(std::lround(at.y() * mZoomFactor / Dpr())))));
    mOldCursor = at;
  }
  mCurrentObjectPositionInfo = std::move(found);
}

// ---------------------------------------------------------------- L0 and drift steps

bool TDialogImageView::StepValue(const QLineEdit* edit, double& value) const {
  QString t = edit->text().trimmed();
  t.replace(QLocale().decimalPoint(), QStringLiteral("."));
  bool ok = false;
  value = t.toDouble(&ok);
  return ok && std::isfinite(value);
}

// Checks L0 first and the drift only if L0 is in order, so one error shows at a time. mValid then
// governs the step buttons and keeps other messages from covering the error.
void TDialogImageView::ValidateStepInputs() {
  mValid = true;
  QString error;
  double v = 0;
  // isVisibleTo asks whether the group would show within the tool bar, so it also works before the
  // window itself is visible.
  const bool l0Shown = mDriftGroup->isVisibleTo(mToolBar);
  if (l0Shown && (!StepValue(EditDL0, v) || v < -360 || v > 360)) error = Text(_DlgImageView26);
  if (error.isEmpty() && l0Shown) {
    const bool perMonth = mEnv.DriftPerMonth(mTransformation->GetPlanet());
    // The two limits are the same range in different units: 15 degrees per day times 30 days is
    // 450 per month.
    const double limit = perMonth ? 450 : 15;
    if (!StepValue(EditdDrift, v) || v < -limit || v > limit)
      error = Text(perMonth ? _DlgImageView28 : _DlgImageView27);
  }
  mValid = error.isEmpty();
  if (mValid)
    SetStatus(mFileName, false);
  else
    SetStatus(error, true);
  for (QToolButton* b : {UpL0, DownL0, UpDrift, DownDrift}) b->setEnabled(mValid);
}

// Asked before a signal is emitted to the tool window. If that window is gone, ParentClosed runs
// as a side effect and the caller then sends nothing.
bool TDialogImageView::HoldsParentTool() {
  if (!mParentTool.isNull()) return true;
  ParentClosed();  // gone without saying so: the viewer goes on alone
  return false;
}

// The button gives the direction and the sign typed is dropped: at L0 120, a step of 10 or -10
// upwards gives 130, sent as 13000 in hundredths of a degree. The step is remembered even if no
// tool window is left.
void TDialogImageView::StepL0(bool up) {
  double s = 0;
  if (!mValid || !StepValue(EditDL0, s) || std::fabs(s) > 1000) return;
  ChartSteps().mDriftChartViewDeltaL0 = std::fabs(s);
  const double l0 = mTransformation->mGraModData.mData.mModLongNull + (up ? 1 : -1) * std::fabs(s);
  if (HoldsParentTool()) emit SetL0Requested(mKeepCentered ? 1 : 0, int(std::nearbyint(l0 * 100)));
}

void TDialogImageView::StepDrift(bool up) {
  double s = 0;
  if (!mValid || !StepValue(EditdDrift, s)) return;
  // Converted before the range test and before it is stored, so the remembered step is per day. An
  // input of 3 per month is 0.1 per day; from 0.05 upwards that gives 0.15, sent as 15000.
  if (mEnv.DriftPerMonth(mTransformation->GetPlanet())) s /= 30.0;
  if (std::fabs(s) > 20) return;
  ChartSteps().mDriftChartViewDeltaDriftDegPerDay = std::fabs(s);
  const double drift = mTransformation->mGraModData.mData.mModDriftDegPerDay + (up ? 1 : -1) * std::fabs(s);
  if (HoldsParentTool()) emit SetDriftRequested(mKeepCentered ? 1 : 0, int(std::nearbyint(drift * 100000)));
}

TViewerChartDriftDialog& ViewerChartDriftDialog() {
  // Empty until a dialog is registered through the returned reference; HasDriftTools reads this as
  // having no drift tools.
  static TViewerChartDriftDialog dialog;
  return dialog;
}
