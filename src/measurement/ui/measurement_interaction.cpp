// The overlays over the measurement window's picture and the mouse on it.

#include "measurement/ui/measurement_interaction.h"

#include "settings/config.h"
#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/window_prop.h"
#include "measurement/old_positions.h"
#include "measurement/ui/image_canvas.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_ephemeris_link.h"
#include "measurement/ui/point_coordinates_dialog.h"
#include "numerics/angle_constants.h"
#include "records/config_image_measurement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include <cmath>

namespace {

// Collects the origins that map frame coordinates to the canvas. Painting and the hit index both
// take them from here, so a marker is found where it is drawn. The result may be used just when ok
// is true.
TOverlayOrigins ViewOrigins(const TImageMeasurementView& view, bool& ok) {
  TOverlayOrigins o;
  int32_t mh = 0, mv = 0;
  ok = view.GetViewPlacement(o.mX0Out, o.mY0Out, o.mX0Trans, o.mY0Trans);
  view.GetViewShift(mh, mv);
  // The view shift of memory-saving mode moves everything drawn alike.
  o.mX0Trans += mh;
  o.mY0Trans += mv;
  return o;
}

}  // namespace

// Hooks itself into the canvas, sets up the dialogs as replaceable functions, and then builds the
// panels and connects them. The shading steppers come after the panels and view settings, and the
// signal connections come last.
TMeasurementInteraction::TMeasurementInteraction(TDialogImageMeasurements* window)
    : mWindow(window), mCoordWindowProp(std::make_unique<TClassWindowProp>(true)) {
  TMeasurementCanvas* canvas = window->ImageCanvas;
  // These callbacks hold a plain pointer to this object, so the destructor has to clear them.
  canvas->mPaintOverlays = [this](QPainter& p) { PaintOverlays(p); };
  canvas->mMousePress = [this](QMouseEvent* e) { MouseDown(e); };
  canvas->mMouseMove = [this](QMouseEvent* e) { MouseMove(e); };
  canvas->mMouseRelease = [this](QMouseEvent* e) { MouseUp(e); };
  mShowError = [window](const QString& text) {
    // Looked up at the moment of the message, so a handler that is set later is used, and without
    // one the message is dropped.
    if (window->mShowInformation) window->mShowInformation(window->windowTitle(), text);
  };
  // Returns the dialog's result code for AdjustmentPointClicked: accepted hands over the
  // coordinates, a plain rejection becomes kCancelled, and other codes pass through unchanged. x
  // and y are written on acceptance alone.
  mAskPointCoordinates = [this](const QString& name, double& x, double& y) {
    TDialogCoordinatesForPoint dialog(
        mWindow, mWindow->Config(), mWindow->Ephem(), name, [w = mWindow](int dx, int dy) { w->PostMovePoint(dx, dy); },
        false);
    // Both point dialogs share this window record, which lives as long as the interaction object.
    dialog.UseWindowProp(mCoordWindowProp.get());
    // The opener refers to the dialog on this stack frame. That holds because exec returns before
    // the dialog goes out of scope, and the ephemeris window it opens blocks until it is closed.
    dialog.SetEphemerisOpener([this, &dialog] {
      TClassConfigImageMeasurement& s = mWindow->Settings();
      ShowEphemerisWindowModal(&dialog, mWindow->Config(), mWindow->mPlanet, s.mData3.mObservingPlace,
                               *mWindow->Ephem().mParameter, s.GetCurrentBildorientierung());
    });
    const int result = dialog.exec();
    if (result == QDialog::Accepted) x = dialog.mXKarth, y = dialog.mYKarth;
    return result == QDialog::Rejected ? TDialogCoordinatesForPoint::kCancelled : result;
  };
  // Same dialog in its latitude form, chosen by the last argument. It yields one latitude instead
  // of two coordinates and gets no ephemeris opener.
  mAskPointLatitude = [this](const QString& name, double& latitude) {
    TDialogCoordinatesForPoint dialog(
        mWindow, mWindow->Config(), mWindow->Ephem(), name, [w = mWindow](int dx, int dy) { w->PostMovePoint(dx, dy); },
        true);
    dialog.UseWindowProp(mCoordWindowProp.get());
    const int result = dialog.exec();
    if (result == QDialog::Accepted) latitude = dialog.mLatitudeForPoint;
    return result == QDialog::Rejected ? TDialogCoordinatesForPoint::kCancelled : result;
  };
  BuildPanels();
  BuildViewSettings();
  BuildShadingSteppers();
  BuildSettingsCommands();
  SetCaptions();
  ConnectViewSettings();
  connect(window->PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
}

// The canvas must still exist here, so the window has to destroy this object before its canvas
// goes. Clearing the hooks keeps a late paint or mouse event from reaching a dead object.
TMeasurementInteraction::~TMeasurementInteraction() {
  TMeasurementCanvas* canvas = mWindow->ImageCanvas;
  canvas->mPaintOverlays = nullptr;
  canvas->mMousePress = canvas->mMouseMove = canvas->mMouseRelease = nullptr;
}

void TMeasurementInteraction::ConnectViewSettings() {
  TDialogImageMeasurements* w = mWindow;
  // The handlers ask the window for its settings at each event and keep no reference to the
  // record.
  const auto settings = [w]() -> TClassConfigImageMeasurement& { return w->Settings(); };
  connect(w->ShowPos, &QCheckBox::toggled, this, [w, settings](bool on) {
    settings().mData.mKreuz_Sichtbar = on;
    w->ImageCanvas->update();
  });
  connect(w->CheckShowOldPositions, &QCheckBox::toggled, this, [this, w, settings](bool on) {
    settings().mData5.mGemessenePositionen_Sichtbar = on;
    // The controls for the stored positions depend on this tick, so they are brought up to date
    // before the repaint.
    RefreshControlStates();
    w->ImageCanvas->update();
  });
  connect(w, &TDialogImageMeasurements::positionsReady, this, [this] { RefreshControlStates(); });
  connect(w->KreuzTypComboBox, &QComboBox::currentIndexChanged, this, [w, settings](int index) {
    // A combo box reports -1 when it has no current entry. Such an index, or one beyond the last
    // cross type, must not be turned into the enumeration, and the previous type is kept.
    if (index >= 0 && index <= _KleinesKreuzMitUmrandung) settings().mPositionsKreuzType = TPositionsKreuz(index);
    w->ImageCanvas->update();
  });
  connect(w->ListOfAdditionalGraphics, &QComboBox::currentIndexChanged, this, [w, settings](int index) {
    // The index -1, as sent while the list is cleared, leaves the stored choice alone. The repaint
    // is held back while mNoBitmapPaint is set.
    if (index >= 0) settings().mData5.mTypeOfAdditionalGraphicsForImageAdjustment = index;
    if (!w->mNoBitmapPaint) w->ImageCanvas->update();
  });
}

bool TMeasurementInteraction::HasImage() const { return !mWindow->mView.mBitmap.Empty(); }

QString TMeasurementInteraction::Text(int id) const { return mWindow->Config().GetIDString(TStringID(id)); }

// ------------------------------------------------------------ overlays

void TMeasurementInteraction::PaintOverlays(QPainter& painter) {
  TImageMeasurementView& view = mWindow->mView;
  // Nothing is drawn over a picture that has not been prepared yet or while painting is held back.
  if (view.mBitmapColorAdjusted.isNull() || mWindow->mNoBitmapPaint) return;
  bool ok = false;
  const TOverlayOrigins origins = ViewOrigins(view, ok);
  if (!ok) return;
  // One mapper and one set of origins serve the whole paint, so frame, cross, markers and lines
  // fit each other.
  const TOverlayMapper map(view.mUmrandung, origins);
  const TClassConfigImageMeasurement& s = mWindow->Settings();
  // Each page shows what is worked on there: the frame where it is placed,
  // the cross and the stored positions where positions are measured, the
  // vector and the adjustment points on the adjustment page, the distance
  // on its own page.
  const int page = mWindow->PageControl->currentIndex();
  const int graphics = s.mData5.mTypeOfAdditionalGraphicsForImageAdjustment;
  painter.save();
  if (s.mData.mUmrandung_Sichtbar && page != kPagePositions) {
    DrawBorderAt(painter, view.mUmrandung, origins);
    DrawRegionPolygons(painter, map, graphics);
  }
  // Called on every page, because the method itself decides whether positions are shown. On the
  // other pages this call also drops the old hit index.
  DrawStoredPositions(painter, map);
  if (s.mData.mKreuz_Sichtbar && page == kPagePositions) {
    const TPositionsKreuz type = s.mPositionsKreuzType;
    // The region outlines belong to the two cross types with an outline. The other types draw the
    // cross alone.
    if (type == _GrossesKreuzMitUmrandung || type == _KleinesKreuzMitUmrandung)
      DrawRegionPolygons(painter, map, graphics);
    DrawPositionCrossAt(painter, map, false);
  }
  const TImageJustifyStatus mode = mWindow->mImageJustifyStatus;
  if (page == kPageAdjust) {
    // While the vector is being defined, the last mouse position serves as its free end. MouseMove
    // keeps that position up to date.
    DrawJustifyLine(painter, map, s.mImageJustifyData, false, mode == _jsDefineEquatorialVector, mMouseOrgJustify);
    const TImageJustifyData2& points = s.mImageJustifyData.mData2;
    if (points.mPoint1_valid) {
      DrawPointMarker(painter, map, QPointF(points.mPoint1Org_x, points.mPoint1Org_y),
                      Text(_DlgMeasurementLabelPoint1));
    }
    if (points.mPoint2_valid) {
      DrawPointMarker(painter, map, QPointF(points.mPoint2Org_x, points.mPoint2Org_y),
                      Text(_DlgMeasurementLabelPoint2));
    }
  }
  if (page == kPageMisc) {
    DrawJustifyLine(painter, map, s.mDistanceMeasureData, true, mode == _jsDefineDistanceMeasure, mMouseOrgDistance);
  }
  // Drawn last, so the description lies over the markers and the frame.
  DrawDescriptionBox(painter);
  painter.restore();
  // A damaged regions drawing is told once, after this paint has ended.
  if (const QString damaged = TakeDamagedMarsRegionsFile(); !damaged.isEmpty()) {
    const QString text = FormatText(Text(_DlgMeasurementMarsRegionsDamaged), {QDir::toNativeSeparators(damaged)});
    QTimer::singleShot(0, mWindow, [window = mWindow, text] { window->mShowError(window->windowTitle(), text); });
  }
}

// Replaces the whole list. The hit index and the described position hold indices into the old
// list, so both are dropped together with it.
void TMeasurementInteraction::SetStoredPositions(std::vector<TStoredPosition> positions) {
  mStoredPositions = std::move(positions);
  mHitIndexValid = false;
  mDescribedPosition = -1;
  mWindow->ImageCanvas->update();
}

void TMeasurementInteraction::StoredPositionsDisplayChanged() {
  // The mouse asks the new index at once, before the next paint.
  mHitIndexValid = false;
  mWindow->ImageCanvas->update();
}

// Projects the stored positions onto the canvas and builds the index the mouse asks. If positions
// cannot or should not be shown, the index stays invalid and the projected list empty.
void TMeasurementInteraction::RebuildHitIndex() {
  mHitIndexValid = false;
  mProjected.clear();
  const TClassConfigImageMeasurement& s = mWindow->Settings();
  const TClassEphemeridenParameter& e = *mWindow->mEphem->mParameter;
  bool ok = false;
  const TOverlayOrigins origins = ViewOrigins(mWindow->mView, ok);
  if (!ok || !s.mData5.mGemessenePositionen_Sichtbar || !e.mPlanetenEphemeridenGueltig ||
      mWindow->PageControl->currentIndex() != kPagePositions) {
    return;
  }
  const TOverlayMapper map(mWindow->mView.mUmrandung, origins);
  // The list keeps one entry per stored position, so an index found here also fits
  // mStoredPositions. NaN marks a position that is not shown. Leaving such entries out would shift
  // the indices and show the wrong description.
  mProjected.assign(mStoredPositions.size(), QPointF(std::nan(""), std::nan("")));
  for (size_t i = 0; i < mStoredPositions.size(); ++i) {
    double x, y;
    // The time filter comes first and spares the projection for positions outside the interval or,
    // if so set, from later than the image.
    if (!StoredPositionShown(mStoredPositions[i].mJD, e.mJd, s.mData5.mZeitIntervallInMinutenPositionenAndere,
                             s.mData6.mShowNoFutureMeasurements)) {
      continue;
    }
    if (StoredPositionToDisc(mStoredPositions[i], e, x, y)) mProjected[i] = map.DiscToOut(x, y);
  }
  // The index uses the same half size as DrawStoredPositions, so the area that reacts to the mouse
  // matches the drawn marker.
  mHitIndex.Build(mProjected, StoredMarkerHalfSize(map));
  mHitIndexValid = true;
}

void TMeasurementInteraction::DrawStoredPositions(QPainter& painter, const TOverlayMapper& map) {
  // Projected once per paint: the mouse then only asks the grid.
  RebuildHitIndex();
  if (!mHitIndexValid) return;
  const TClassConfigImageMeasurement& s = mWindow->Settings();
  const TClassEphemeridenParameter& e = *mWindow->mEphem->mParameter;
  const int32_t w = StoredMarkerHalfSize(map);
  for (size_t i = 0; i < mProjected.size(); ++i) {
    // Skips the NaN entries that RebuildHitIndex left for hidden positions.
    if (!std::isfinite(mProjected[i].x())) continue;
    DrawObjectPosMarker(painter, mProjected[i], IsSameTimeAsImage(mStoredPositions[i], e), w,
                        s.mData5.mGemessenePositionen_Grauwert);
  }
}

// Finds the stored position below the mouse and keeps label and description box in step with it.
void TMeasurementInteraction::LookUpPositionUnderMouse(QPoint p) {
  // The index may have been dropped since the last paint. If the rebuild leaves it invalid,
  // because positions are not shown for instance, the result stays -1.
  if (!mHitIndexValid) RebuildHitIndex();
  int found = -1;
  if (mHitIndexValid) {
    int32_t distance;
    found = mHitIndex.Find(QPointF(p), distance);
  }
  // The box follows the mouse, so it must be redrawn while the mouse moves on the same marker too.
  // That is why this comes before the early return for an unchanged result.
  const bool moved = found >= 0 && mDescribedAt != p;
  mDescribedAt = p;
  if (moved && mWindow->Settings().mData5.mObjektbeschreibungen_Sichtbar) mWindow->ImageCanvas->update();
  if (found == mDescribedPosition) return;
  // Removes the box of the position just left. Going from entry 3 to none repaints here, while
  // going from none to entry 3 is covered by the movement test above, if descriptions are shown.
  if (mDescribedPosition >= 0) mWindow->ImageCanvas->update();
  mDescribedPosition = found;
  LabelObjectDescription->setText(found >= 0 ? mStoredPositions[found].mDescription : QString());
}

// ------------------------------------------------------------ mouse

bool TMeasurementInteraction::ViewToOrg(QPoint p, double& xOrg, double& yOrg) const {
  return mWindow->mView.ViewToOrg(p.x(), p.y(), xOrg, yOrg);
}

// The point is converted to disc coordinates through the frame, and the conversion to longitude
// and latitude then reports whether it lies on the disc. The computed angles are not used. The
// answer depends on where the frame is placed at that moment.
bool TMeasurementInteraction::IsOnDisc(double xOrg, double yOrg) const {
  const TClassEphemeridenParameter& e = *mWindow->mEphem->mParameter;
  double x, y, l1, l2, l3, lat;
  mWindow->Settings().OrgToKarth(xOrg, yOrg, x, y);
  return DiskToLonLat(x, y, e.mDejDeg * kDeg, l1, l2, l3, lat, e.mL01Deg, e.mL02Deg, e.mL03Deg,
                      PolarRadiusFactor(e.mPlanet), IsLongitudeReversed(e.mPlanet));
}

void TMeasurementInteraction::MouseDown(QMouseEvent* event) {
  // A press starts a real click: only a release without its press (the end
  // of a file dialog's double click) is the one to drop.
  mWindow->mDeleteNextMouseUpMessage = false;
  const QPoint p = event->position().toPoint();
  // Start of a possible drag. Drag moves this anchor along with the mouse.
  mMausankerpunkt = p;
  if (event->button() == Qt::MiddleButton) mWindow->ImageCanvas->setCursor(Qt::SizeAllCursor);
  // The middle button just prepares scrolling. Placing points and the cross is left to the left
  // button, and the current page decides which of them a click does.
  if (event->button() != Qt::LeftButton) return;
  switch (mWindow->PageControl->currentIndex()) {
    case kPagePositions: PressOnPositionsPage(p); break;
    case kPageMisc: PressOnMiscPage(p); break;
    case kPageAdjust: PressOnAdjustmentPage(p); break;
    default: break;
  }
}

void TMeasurementInteraction::PressOnPositionsPage(QPoint p) {
  double xOrg, yOrg, km;
  // A click outside the image leaves the cross and the shown resolution as they were.
  if (!ViewToOrg(p, xOrg, yOrg)) return;
  TClassConfigImageMeasurement& s = mWindow->Settings();
  LabelResKm->setText(s.GetPixelSizeInKm(xOrg, yOrg, km)
                          ? QString::asprintf(Text(_DlgMeasurementKmPerPixel).toUtf8().constData(), km)
                          : QString());
  s.mData.mKreuz_xOrg = xOrg;
  s.mData.mKreuz_yOrg = yOrg;
  mWindow->ImageCanvas->update();
  ShowCrossPositionInfo();
}

// Takes one click for the vector or the distance line. The first click sets the start, discards an
// old end and returns false. The second sets the end, leaves the defining mode and returns true.
bool TMeasurementInteraction::DefineLinePoint(TImageJustifyData& d, double xOrg, double yOrg, int secondPointText) {
  // The image size is stored with the line, so that a vector loaded later can be compared with the
  // image it is loaded for.
  d.mImageWidth = mWindow->mView.mBitmap.Width();
  d.mImageHeight = mWindow->mView.mBitmap.Height();
  if (!d.mLineP1_valid) {
    d.mLineP1Org_x = xOrg, d.mLineP1Org_y = yOrg;
    d.mLineP1_valid = true;
    d.mLineP2_valid = false;
    mWindow->SetStatus(1, Text(secondPointText));
    return false;
  }
  d.mLineP2Org_x = xOrg, d.mLineP2Org_y = yOrg;
  d.mLineP2_valid = true;
  // The mode has to change before the cursor is updated, because UpdateCanvasCursor reads it.
  mWindow->mImageJustifyStatus = _jsNormal;
  UpdateCanvasCursor();
  mWindow->ImageCanvas->update();
  mWindow->SetStatus(1, RelativeToAbsolutePath(mWindow->Settings().mImageFileNameRelative_WIDE));
  return true;
}

void TMeasurementInteraction::PressOnMiscPage(QPoint p) {
  if (mWindow->mImageJustifyStatus != _jsDefineDistanceMeasure) return;
  double xOrg, yOrg;
  // A distance can be measured on the disc alone. A click beside it sets no point and keeps the
  // mode, so the user can simply click again.
  if (!ViewToOrg(p, xOrg, yOrg) || !IsOnDisc(xOrg, yOrg)) {
    mWindow->SetStatus(1, RelativeToAbsolutePath(mWindow->Settings().mImageFileNameRelative_WIDE));
    return;
  }
  TImageJustifyData& d = mWindow->Settings().mDistanceMeasureData.mData;
  // The distance is shown here when the line is complete. Until then MouseMove shows it for the
  // moving end.
  if (DefineLinePoint(d, xOrg, yOrg, _DlgMeasurement2ndPointForDistance)) ShowMeasuredDistance();
}

void TMeasurementInteraction::PressOnAdjustmentPage(QPoint p) {
  double xOrg, yOrg;
  const bool inImage = ViewToOrg(p, xOrg, yOrg);
  // A reference to the window's mode, not a copy. When DefineLinePoint completes the vector and
  // sets _jsNormal, the test for the point adjustments below sees that new value.
  TImageJustifyStatus& mode = mWindow->mImageJustifyStatus;
  if (mode == _jsDefineEquatorialVector) {
    if (inImage) {
      DefineLinePoint(mWindow->Settings().mImageJustifyData.mData, xOrg, yOrg,
                      _DlgMeasurement2ndPointForEquatorialVector);
    } else {
      mWindow->SetStatus(1, RelativeToAbsolutePath(mWindow->Settings().mImageFileNameRelative_WIDE));
    }
  }
  if ((mode == _jsDefine2PointsAdjustment || mode == _jsDefine1PointsAdjustment ||
       mode == _jsDefine2PointsLatitudeAdjustment) &&
      inImage) {
    AdjustmentPointClicked(xOrg, yOrg);
  }
}

// Stores the clicked point, asks for its known coordinates or latitude, and finishes after the
// second point. Whether a click is the first or second follows from mPoint1_valid alone, so in the
// one-point mode, where the first point is preset, one click is enough.
void TMeasurementInteraction::AdjustmentPointClicked(double xOrg, double yOrg) {
  TImageJustifyData2& d = mWindow->Settings().mImageJustifyData.mData2;
  const bool latitudeMode = mWindow->mImageJustifyStatus == _jsDefine2PointsLatitudeAdjustment;
  const bool first = !d.mPoint1_valid;
  (first ? d.mPoint1Org_x : d.mPoint2Org_x) = xOrg;
  (first ? d.mPoint1Org_y : d.mPoint2Org_y) = yOrg;
  (first ? d.mPoint1_valid : d.mPoint2_valid) = true;
  // A second point left from before would otherwise be drawn together with the new first one.
  if (first) d.mPoint2_valid = false;
  // Paints at once instead of queueing an update, so the marker is already visible when the dialog
  // opens.
  mWindow->ImageCanvas->repaint();
  const QString name = Text(first ? _DlgMeasurementLabelPoint1 : _DlgMeasurementLabelPoint2);
  double x = 0, y = 0, lat = 0;
  // Without a dialog function the result is 2, which counts as giving up the adjustment below.
  const int result = latitudeMode ? (mAskPointLatitude ? mAskPointLatitude(name, lat) : 2)
                                  : (mAskPointCoordinates ? mAskPointCoordinates(name, x, y) : 2);
  // Takes back just this point and keeps the mode. The next click sets the same point again, and a
  // first point that was already set stays valid.
  if (result == 4) {
    (first ? d.mPoint1_valid : d.mPoint2_valid) = false;
    mWindow->ImageCanvas->update();
    return;
  }
  // Any other result apart from 1 ends the whole adjustment. At the first point the method leaves
  // here. At the second it goes on to FinishAdjustment, which finds _jsNormal and changes no frame
  // position.
  if (result != 1) {
    mWindow->ResetImageJustifyData();
    mWindow->mImageJustifyStatus = _jsNormal;
    UpdateCanvasCursor();
    mWindow->ImageCanvas->update();
    mWindow->SetStatus(1, RelativeToAbsolutePath(mWindow->Settings().mImageFileNameRelative_WIDE));
    if (first) return;
  } else if (latitudeMode) {
    (first ? mWindow->Settings().mImageJustifyData.mData3.mPoint1Latitude
           : mWindow->Settings().mImageJustifyData.mData3.mPoint2Latitude) = lat;
  } else {
    (first ? d.mPoint1Karth_x : d.mPoint2Karth_x) = x;
    (first ? d.mPoint1Karth_y : d.mPoint2Karth_y) = y;
  }
  if (first) {
    mWindow->SetStatus(1, Text(latitudeMode ? _DlgMeasurement2ndPointWithKnownLatitude : _DlgMeasurement2ndKnownPoint));
    return;
  }
  FinishAdjustment();
}

// Fits the frame to the collected points and then clears the mode. The adjustment must come before
// the reset, because it reads the points from the settings.
void TMeasurementInteraction::FinishAdjustment() {
  TClassConfigImageMeasurement& s = mWindow->Settings();
  if (mWindow->mImageJustifyStatus == _jsDefine2PointsLatitudeAdjustment) {
    s.AdjustOutlineFrameAccordingTo2PointsLatitude(mWindow->mEphem->mParameter->mDejDeg * kDeg);
  } else if (mWindow->mImageJustifyStatus != _jsNormal) {
    s.AdjustOutlineFrameAccordingTo2Points();
  }
  // The frame is switched on in the settings and on the check box.
  s.mData.mUmrandung_Sichtbar = true;
  mWindow->ShowUmrandung->setChecked(true);
  mWindow->ResetImageJustifyData();
  mWindow->mImageJustifyStatus = _jsNormal;
  UpdateCanvasCursor();
  // A distance was measured against the former frame and would not fit the new one.
  mWindow->ResetDistanceMeasurement();
  // The shading follows the frame, so with the correction on it is computed again, and that call
  // repaints as well. Otherwise a plain repaint is enough.
  if (mWindow->WithShadingCorrection->isChecked())
    mWindow->RecomputeShadingAndRepaint();
  else
    mWindow->ImageCanvasPaint();
  mWindow->SetStatus(1, RelativeToAbsolutePath(s.mImageFileNameRelative_WIDE));
}

void TMeasurementInteraction::MouseMove(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // The position is shown even when the rest of the event is ignored by the test below.
  ShowMousePositionInfo(p.x(), p.y());
  if (mWindow->mDeleteNextMouseUpMessage || !mWindow->mBitmapPaintedFirst) return;
  const int page = mWindow->PageControl->currentIndex();
  const Qt::MouseButtons buttons = event->buttons();
  // Descriptions are looked up while no button is held. Holding the right button on this page
  // keeps the current one, while other buttons or another page clear it.
  if (page == kPagePositions && buttons == Qt::NoButton) {
    LookUpPositionUnderMouse(p);
  } else if (!(page == kPagePositions && buttons == Qt::RightButton) && mDescribedPosition >= 0) {
    mDescribedPosition = -1;
    LabelObjectDescription->clear();
    mWindow->ImageCanvas->update();
  }
  // Live scrolling needs the middle button alone and no modifier key. In memory-saving mode each
  // step would rebuild the bitmaps, so there the view is moved once, on release.
  if (buttons == Qt::MiddleButton && event->modifiers() == Qt::NoModifier && !mWindow->mView.MemorySaving()) {
    Drag(p);
    // Shown again, because the image has moved below the mouse.
    ShowMousePositionInfo(p.x(), p.y());
    return;
  }
  double xOrg, yOrg;
  if (!ViewToOrg(p, xOrg, yOrg)) return;
  if (page == kPageAdjust) {
    mMouseOrgJustify = QPointF(xOrg, yOrg);
    if (mWindow->mImageJustifyStatus == _jsDefineEquatorialVector) mWindow->ImageCanvas->update();
  } else if (page == kPageMisc) {
    TImageJustifyData& d = mWindow->Settings().mDistanceMeasureData.mData;
    // The rubber band stops at the limb.
    if (IsOnDisc(xOrg, yOrg)) mMouseOrgDistance = QPointF(xOrg, yOrg);
    // Until the second click, the end of the line follows the mouse but stays marked invalid. The
    // distance can thus be shown while the line is still open.
    if (!d.mLineP2_valid) {
      d.mLineP2Org_x = mMouseOrgDistance.x();
      d.mLineP2Org_y = mMouseOrgDistance.y();
    }
    if (mWindow->mImageJustifyStatus == _jsDefineDistanceMeasure) {
      mWindow->ImageCanvas->update();
      ShowMeasuredDistance();
    }
  }
}

// Scrolls by the way the mouse has gone since the anchor. Moving from x = 300 to 280 gives a step
// of 20, so the image follows the hand. An axis without an enabled scroll bar is left alone,
// together with its anchor.
void TMeasurementInteraction::Drag(QPoint p) {
  TImageMeasurementView& view = mWindow->mView;
  int dx = 0, dy = 0;
  if (view.mHorizontal.mEnabled) dx = mMausankerpunkt.x() - p.x(), mMausankerpunkt.setX(p.x());
  if (view.mVertical.mEnabled) dy = mMausankerpunkt.y() - p.y(), mMausankerpunkt.setY(p.y());
  // Spares the costly rebuild and the repaint when nothing has moved.
  if (dx == 0 && dy == 0) return;
  view.ScrollViewBy(dx, dy);
  if (view.MemorySaving()) view.RebuildDisplayBitmaps();
  mWindow->SyncScrollBars();
  mWindow->ImageCanvasPaint();
}

void TMeasurementInteraction::MouseUp(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  ShowMousePositionInfo(p.x(), p.y());
  if (!mWindow->mBitmapPaintedFirst) return;
  // Drops exactly one release and clears the mark, so the next click works normally again.
  if (mWindow->mDeleteNextMouseUpMessage) {
    mWindow->mDeleteNextMouseUpMessage = false;
    return;
  }
  // Carries out the remaining movement. In memory-saving mode this is the whole way since the
  // press, otherwise just what came after the last move.
  if (event->button() == Qt::MiddleButton) Drag(p);
  // Replaces the scrolling cursor set by the middle button with the one that fits page and mode.
  UpdateCanvasCursor();
}

// The cross hair appears just where a click would set a point. With a distance measurement
// pending, for example, the adjustment page shows the arrow, and returning to the distance page
// brings the cross hair back.
void TMeasurementInteraction::UpdateCanvasCursor() {
  const TImageJustifyStatus mode = mWindow->mImageJustifyStatus;
  bool crossHair = false;
  switch (mWindow->PageControl->currentIndex()) {
    case kPageAdjust:
      crossHair = mode == _jsDefineEquatorialVector || mode == _jsDefine2PointsAdjustment ||
                  mode == _jsDefine1PointsAdjustment || mode == _jsDefine2PointsLatitudeAdjustment;
      break;
    case kPageMisc: crossHair = mode == _jsDefineDistanceMeasure; break;
    default: break;
  }
  mWindow->ImageCanvas->setCursor(crossHair ? Qt::CrossCursor : Qt::ArrowCursor);
}

// Cursor and overlays both depend on the page. The repaint also rebuilds or drops the hit index
// through DrawStoredPositions.
void TMeasurementInteraction::PageControlChange() {
  UpdateCanvasCursor();
  mWindow->ImageCanvas->update();
}
