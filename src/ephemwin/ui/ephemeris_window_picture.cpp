// The planet picture of the ephemeris window: drawing on the worker, the info
// panels, zoom, moving and centring, and the scroll bars.

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include "settings/config.h"
#include "astro/config_ephem.h"
#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "base/string_id.h"
#include "ephemwin/planet_view_navigation.h"
#include "ephemwin/planet_view_settings.h"
#include "ephemwin/ui/ephemeris_window.h"
#include "ephemwin/value_format.h"
#include "numerics/angles.h"
#include "numerics/angle_constants.h"

// Draws the planet picture on a worker and turns mouse, key and scroll bar input into new zoom and
// offset values. Input handlers change Settings() and call PlanetenbildPaint; ComputePlanetGraphic
// then sends a request, and PictureDone takes the result, which PaintPicture copies to the canvas.
// mRequested holds the parameters of the latest request and mOld those of the picture shown, so a
// page change can tell whether a new drawing is needed. While mCenterMoon is set, a drawing may
// replace the offsets with that moon's position, so handlers that give the view another centre
// clear it first.
TDialogEphemeriden::TDrawnParameters TDialogEphemeriden::CurrentParameters() const {
  const TClassConfigEphem& s = Settings();
  const TEphemData& d = s.mData;
  return TDrawnParameters{d.mJD,
                          d.mGLongDeg,
                          d.mGLatDeg,
                          d.mOrientierung,
                          s.mTexturBild_WIDE,
                          d.mTexturProjektion,
                          d.mTexturBreitenwerte,
                          d.mTexturOrientierung,
                          d.mTexturLaengeLinks,
                          d.mTexturLaengeLinksSystem};
}

double TDialogEphemeriden::PictureScale() const { return PlanetenbildCanvas->devicePixelRatioF(); }

// Size in device pixels rather than Qt's logical units: a canvas 401 wide at a scale of 1.5 gives
// 601.5, rounded to 602.
QSize TDialogEphemeriden::PictureSize() const {
  const double s = PictureScale();
  return QSize(int(std::lround(PlanetenbildCanvas->width() * s)), int(std::lround(PlanetenbildCanvas->height() * s)));
}

// Returns whether a drawing was requested, not whether it is finished. Nothing is sent during
// start-up, without a valid ephemeris, while another page is shown or for a canvas without area.
bool TDialogEphemeriden::ComputePlanetGraphic() {
  if (mDlgStart) return false;
  const TClassEphemeridenParameter& p = *mEphem->mParameter;
  if (!p.mPlanetenEphemeridenGueltig || PageControl->currentWidget() != Graphik) return false;
  const QSize size = PictureSize();
  if (size.width() <= 0 || size.height() <= 0) return false;
  TEphemData& d = Settings().mData;
  // The offsets are taken anew for each drawing, so the view follows the moon when the time
  // changes. Moons count from 1 and the arrays from 0: moon 3 reads index 2. The opposite sign
  // brings the moon to the centre.
  if (mCenterMoon > 0 && mCenterMoon <= p.AnzahlMonde()) {
    d.mSavexab = -p.mXmon[mCenterMoon - 1];
    d.mSaveyab = -p.mYmon[mCenterMoon - 1];
  }
  TPlanetPictureRequest request;
  // The worker gets its own copy, so the window can go on computing with its engine during the
  // drawing.
  request.mEphem = TClassEphem::CreateCopy(*mEphem);
  FillPlanetViewConfig(*mConfig, request.mConfig);
  request.mSize = size;
  request.mOrientation = TGraphicsOrientation(std::clamp(d.mAusrichtung, 0, 2));
  request.mTexture = d.mPlanetentextur_anzeigen;
  // May be null, for example after a new file was chosen; a map loaded for the drawing comes back
  // through PictureDone.
  request.mTextureMap = mPlanetenkarte;
  request.mTextureMapIsGrey = mPlanetenkarteIstGrau;
  // Noted before the request is handed over, because PictureDone reads it when the result arrives.
  mRequested = CurrentParameters();
  mWorker->Request(std::move(request));
  return true;
}

void TDialogEphemeriden::PictureDone(const TPlanetPictureResult& r) {
  // The texture map is kept even from a stopped drawing: loading it is slow.
  if (!r.mTextureMap.isNull()) {
    mPlanetenkarte = r.mTextureMap;
    mPlanetenkarteIstGrau = r.mTextureMapIsGrey;
  }
  // Results of stopped or overtaken drawings go no further. If request 8 follows request 7, a late
  // result 7 is dropped. This is also why mRequested can be trusted below: it belongs to the last
  // request.
  if (!r.mFinished || r.mSerial != mWorker->LastSerial()) return;
  // The map is wanted, but neither this result nor an earlier one supplied it. Each path is asked
  // for once, or every redraw would bring the question up again.
  if (Settings().mData.mPlanetentextur_anzeigen && r.mTextureMap.isNull() && mPlanetenkarte.isNull() &&
      !mRequested.mTexturBild.isEmpty() && !mAskedTextureFiles.contains(mRequested.mTexturBild)) {
    // Asked from the event loop: this may run inside a paint or resize.
    mAskedTextureFiles.insert(mRequested.mTexturBild);
    QTimer::singleShot(0, this, [this, name = mRequested.mTexturBild] { AskForMissingTexture(name); });
  }
  mPlanetenbild = r.mPicture;
  mPlanetenGrafik = r.mDrawer;
  // From here on mOld describes the picture on the screen. A request that never finishes leaves it
  // alone, so the next comparison still sees the difference.
  mOld = mRequested;
  PlanetenbildCanvas->update();
  UpdateScrollBars();
}

void TDialogEphemeriden::PlanetenbildPaint() {
  mSizeHasChanged = false;
  ComputePlanetGraphic();
}

bool TDialogEphemeriden::PictureParametersUnchanged() const {
  // The size is compared in device pixels, so a move to a screen with another scale also counts as
  // a change.
  return !mSizeHasChanged && mOld == CurrentParameters() && mPlanetenbild.size() == PictureSize();
}

void TDialogEphemeriden::PageControlChange() {
  if (PageControl->currentWidget() != Graphik) return;
  if (!mDlgStart) DateUTMaskEdit->setFocus();
  double jd = 0, l = 0, b = 0;
  // The values are read just to see whether the edits are valid; the drawing takes its own from
  // the settings.
  if (!GetJDFromUTEdits(jd) || !GetGeographicPosition(l, b)) return;
  if (PictureParametersUnchanged()) return;
  PlanetenbildPaint();
}

void TDialogEphemeriden::PaintPicture() {
  QPainter painter(PlanetenbildCanvas);
  painter.fillRect(PlanetenbildCanvas->rect(), Qt::black);
  if (mPlanetenbild.isNull()) return;
  // The ratio is set on a copy, so mPlanetenbild keeps plain pixel sizes. At a scale of 2 a
  // picture 800 pixels wide covers 400 units of the canvas.
  QImage shown = mPlanetenbild;
  shown.setDevicePixelRatio(PictureScale());
  painter.drawImage(0, 0, shown);
}

void TDialogEphemeriden::PictureResized() {
  if (PageControl->currentWidget() != Graphik) {
    // A hidden picture is not drawn. The flag makes PageControlChange do it when the page is shown
    // again.
    mSizeHasChanged = true;
    return;
  }
  PlanetenbildPaint();
}

void TDialogEphemeriden::UpdateGraphicInfoPanels() {
  // Cleared first, so panels that do not apply to this body, or an invalid ephemeris, leave no old
  // values behind.
  for (QLabel* l :
       {InfoZM1, InfoL1, InfoZM2, InfoL2, InfoZM3, InfoL3, InfoZB, InfoB, InfoX, InfoY, InfoOrie, InfoRot}) {
    l->clear();
  }
  const TClassEphemeridenParameter& p = *mEphem->mParameter;
  if (!p.mPlanetenEphemeridenGueltig) return;
  const int body = mPlanet;
  const TEphemData& d = Settings().mData;
  auto t = [this](TStringID id) { return mConfig->GetIDString(id); };
  auto lon = [body](double x) { return FormatLongitude(x, body, false, true); };
  InfoOrie->setText(OrientationText(d.mOrientierung));
  if (body != _Moon) {
    const int index = OrientationImageIndex(d.mOrientierung, body);
    InfoRot->setText(index == 0 || index == 3 ? QStringLiteral("<--") : QStringLiteral("-->"));
  }
  const int systems = NumberOfLongitudeSystems(body);
  if (systems == 1) {
    InfoZM1->setText(FormatValues(t(_DlgEphem83), {lon(p.mL1Deg)}));
  } else {
    InfoZM1->setText(FormatValues(t(_DlgEphem80), {lon(p.mL1Deg)}));
    InfoZM2->setText(FormatValues(t(_DlgEphem81), {lon(p.mL2Deg)}));
    if (systems == 3) InfoZM3->setText(FormatValues(t(_DlgEphem82), {lon(p.mL3Deg)}));
  }
  // mDejDeg is planetocentric and is converted for bodies whose latitudes are given
  // planetographically.
  const double de =
      HasPlanetographicLatitudes(body) ? CentricToGraphicLatitude(p.mDejDeg, PolarRadiusFactor(body)) : p.mDejDeg;
  InfoZB->setText(FormatValues(t(_DlgEphem84), {FormatLatitude(de, body, false)}));
  // Mars uses two panels that other bodies need for a third longitude system. These values do not
  // depend on the mouse, which is why UpdatePointInfoPanels leaves InfoL3 alone for Mars.
  if (body == _Mars) {
    InfoZM3->setText(FormatValues(QStringLiteral("lS %s°"), {lon(p.mL01hDeg)}));
    InfoL3->setText(FormatValues(QStringLiteral("bS %s°"), {FormatLatitude(p.mDsjDeg, body, false)}));
  }
}

// Expects x and y in picture pixels, as PictureMouse supplies them. A radius of 0 means that there
// is no drawn disc to measure against.
void TDialogEphemeriden::UpdatePointInfoPanels(int x, int y) {
  double x0, y0, pr, dx, dy;
  mPlanetenGrafik.getGraphikParameter(x0, y0, pr, dx, dy);
  if (pr == 0 || mPlanetenbild.isNull()) return;
  double px = x, py = y;
  mPlanetenGrafik.reRotatePoint(px, py);
  // The rotation is undone first, then the distance from the centre is divided by the radius. With
  // x0 300, pr 200 and dx 1, px 400 gives X 0.5. Pixel rows count downwards, so Y changes its
  // sign.
  const double X = (px - x0) * dx / pr, Y = -(py - y0) * dy / pr;
  const int body = mPlanet;
  auto t = [this](TStringID id) { return mConfig->GetIDString(id); };
  InfoX->setText(FormatValues(t(_DlgEphem104), {FormatDiskCoordinate(X, body)}));
  InfoY->setText(FormatValues(t(_DlgEphem105), {FormatDiskCoordinate(Y, body)}));
  const TClassEphemeridenParameter& p = *mEphem->mParameter;
  double l1 = 0, l2 = 0, l3 = 0, b = 0;
  const double k = PolarRadiusFactor(body);
  // Fails for a point off the disc. The surface values are then cleared, while the X and Y just
  // written remain.
  if (!DiskToLonLat(X, Y, p.mDejDeg * kDeg, l1, l2, l3, b, p.mL01Deg, p.mL02Deg, p.mL03Deg, k,
                    IsLongitudeReversed(body))) {
    InfoL1->clear(), InfoB->clear(), InfoL2->clear();
    if (body != _Mars) InfoL3->clear();
    if (body == _Mars) InfoZM2->clear();
    return;
  }
  // b arrives as a planetographic latitude. The centric value is needed for bodies shown that way
  // and for the Sun's altitude below.
  const double bc = GraphicToCentricLatitude(b, k);
  const bool graphic = HasPlanetographicLatitudes(body);
  InfoB->setText(FormatValues(t(graphic ? _DlgEphem88 : _DlgEphem89), {FormatLatitude(graphic ? b : bc, body, false)}));
  auto lon = [body](double v) { return FormatLongitude(v, body, false, true); };
  const int systems = NumberOfLongitudeSystems(body);
  if (systems == 1) {
    InfoL1->setText(FormatValues(t(_DlgEphem93), {lon(body == _Moon ? Mod180(l1) : l1)}));
    InfoL2->clear();
    if (body != _Mars) InfoL3->clear();
    double time = 0, altitude = 0;
    if (mEphem->GetTimeAndHeightOfSun(l1, bc, time, altitude)) {
      InfoZM2->setText(FormatValues(t(_DlgEphem109), {time}));
      InfoL2->setText(FormatValues(t(_DlgEphem110), {altitude}));
    }
    return;
  }
  InfoL1->setText(FormatValues(t(_DlgEphem90), {lon(l1)}));
  InfoL2->setText(FormatValues(t(_DlgEphem91), {lon(l2)}));
  if (systems == 3) InfoL3->setText(FormatValues(t(_DlgEphem92), {lon(l3)}));
}

// ---------------------------------------------------------------- zoom and centring

void TDialogEphemeriden::ZoomInClick() {
  // The helper changes the stored zoom and reports whether a redraw is needed, so a refused step
  // costs no drawing.
  if (ZoomInStep(mPlanet, Settings().mData.mSavegr)) PlanetenbildPaint();
}
void TDialogEphemeriden::ZoomOutClick() {
  if (ZoomOutStep(mPlanet, Settings().mData.mSavegr)) PlanetenbildPaint();
}
void TDialogEphemeriden::ZoomMaxClick() {
  if (ZoomToMax(mPlanet, Settings().mData.mSavegr)) PlanetenbildPaint();
}
void TDialogEphemeriden::ZoomMinClick() {
  if (ZoomToMin(mPlanet, Settings().mData.mSavegr)) PlanetenbildPaint();
}
void TDialogEphemeriden::ZoomNoClick() {
  Settings().mData.mSavegr = 1.0;
  PlanetenbildPaint();
}

void TDialogEphemeriden::CenterPlanetClick() {
  Settings().mData.mSavexab = 0, Settings().mData.mSaveyab = 0;
  // Without this, ComputePlanetGraphic would put the moon's offsets back over the zeros just set.
  mCenterMoon = 0;
  PlanetenbildPaint();
}

void TDialogEphemeriden::CenterMoonClick(int moon) {
  const TClassEphemeridenParameter& p = *mEphem->mParameter;
  // Guards the array access below, where moon 1 reads index 0.
  if (moon < 1 || moon > 8) return;
  Settings().mData.mSavexab = -p.mXmon[moon - 1];
  Settings().mData.mSaveyab = -p.mYmon[moon - 1];
  mCenterMoon = moon;
  PlanetenbildPaint();
}

// ---------------------------------------------------------------- mouse, keys, scroll bars

namespace {
TViewGeometry GeometryOf(const TClassGraphicEphBase& drawer) {
  double x0, y0, pr, dx, dy;
  drawer.getGraphikParameter(x0, y0, pr, dx, dy);
  return TViewGeometry{x0, y0, pr, int(dx), int(dy)};
}
}  // namespace

bool TDialogEphemeriden::PictureMouse(QEvent* event) {
  auto* m = static_cast<QMouseEvent*>(event);
  // Mouse positions come in logical units and the picture is measured in pixels: at a scale of
  // 1.5, position 100 becomes 150.
  const QPoint pos = (m->position() * PictureScale()).toPoint();
  TEphemData& d = Settings().mData;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // A press of whichever button ends the following of a moon, so that a drag or double click
      // can set the offsets itself.
      mCenterMoon = 0;
      mMausankerpunkt = pos;
      mDragButton = m->button();
      if (m->button() == Qt::MiddleButton) PlanetenbildCanvas->setCursor(Qt::SizeAllCursor);
      if (m->button() == Qt::RightButton) PlanetenbildCanvas->setCursor(Qt::SizeVerCursor);
      return true;
    // Moving only refreshes the panels; a drag takes effect on release, measured from the anchor
    // set at the press.
    case QEvent::MouseMove: UpdatePointInfoPanels(pos.x(), pos.y()); return true;
    case QEvent::MouseButtonRelease: {
      UpdatePointInfoPanels(pos.x(), pos.y());
      const TClassEphemeridenParameter& p = *mEphem->mParameter;
      if (mDragButton == Qt::MiddleButton) {
        DragView(GeometryOf(mPlanetenGrafik), d.mAusrichtung, p.mPoswDeg, p.mHposwDeg, mMausankerpunkt.x(),
                 mMausankerpunkt.y(), pos.x(), pos.y(), d.mSavexab, d.mSaveyab);
        PlanetenbildPaint();
      } else if (mDragButton == Qt::RightButton) {
        d.mSavegr = DragZoom(d.mSavegr, mMausankerpunkt.y(), pos.y(), PictureSize().height());
        PlanetenbildPaint();
      }
      mMausankerpunkt = pos;
      mDragButton = Qt::NoButton;
      PlanetenbildCanvas->setCursor(Qt::CrossCursor);
      return true;
    }
    // Qt sends this in place of the second press, so mDragButton is still NoButton and the release
    // that follows changes no view. The first press has already cleared mCenterMoon.
    case QEvent::MouseButtonDblClick:
      d.mSavegr = 1.0, d.mSavexab = 0, d.mSaveyab = 0;
      PlanetenbildPaint();
      return true;
    default: return false;
  }
}

// Returns true when the key was used here and false to leave it to the caller.
bool TDialogEphemeriden::PictureKey(QKeyEvent* e) {
  // Keys on the number pad carry this extra modifier, which would make the exact comparisons below
  // fail.
  const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
  const int key = e->key();
  const int arrow = key == Qt::Key_Left    ? 0
                    : key == Qt::Key_Right ? 1
                    : key == Qt::Key_Up    ? 2
                    : key == Qt::Key_Down  ? 3
                                           : -1;
  TEphemData& d = Settings().mData;
  // Exactly one of the two modifiers must be held; Ctrl and Alt together do not move the view.
  // ArrowKeyMove is told which one it was.
  if (arrow >= 0 && (m == Qt::ControlModifier || m == Qt::AltModifier)) {
    ArrowKeyMove(arrow, m == Qt::ControlModifier, GeometryOf(mPlanetenGrafik), d.mSavexab, d.mSaveyab);
    PlanetenbildPaint();
    return true;
  }
  if (m == Qt::AltModifier && key >= Qt::Key_0 && key <= Qt::Key_5) {
    if (key == Qt::Key_0) {
      CenterPlanetClick();
    } else {
      // The digit is the moon's number: Alt+3 centres moon 3.
      CenterMoonClick(key - Qt::Key_0);
    }
    return true;
  }
  if (m == Qt::NoModifier && (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home)) {
    key == Qt::Key_PageUp ? ZoomInClick() : key == Qt::Key_PageDown ? ZoomOutClick() : ZoomNoClick();
    return true;
  }
  if (m == Qt::ControlModifier && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
    key == Qt::Key_PageUp ? ZoomMaxClick() : ZoomMinClick();
    return true;
  }
  return false;
}

void TDialogEphemeriden::UpdateScrollBars() {
  if (mScrollBarsChanged) return;
  // Setting range and value can make the bars report a change. The flag lets
  // ApplyScrollBarPositions return at once instead of treating it as a user's scroll.
  mSetScrollBars = true;
  TScrollRange h, v;
  ScrollRanges(mPlanet, Settings().mData.mAusrichtung, GeometryOf(mPlanetenGrafik), mPlanetenbild.width(),
               mPlanetenbild.height(), h, v);
  for (auto [bar, r] : {std::pair{ScrollBarHorizontal, h}, std::pair{ScrollBarVertical, v}}) {
    // A Qt scroll bar ends at the total minus one page: with a maximum of 1000 and a page of 300
    // the range is 0 to 700. A page larger than the total gives 0. The range must precede
    // setValue, which limits the position to it.
    bar->setRange(0, std::max(0, r.maximum - r.page));
    bar->setPageStep(r.page);
    bar->setSingleStep(std::max(1, r.smallStep));
    bar->setValue(r.position);
  }
  mSetScrollBars = false;
}

void TDialogEphemeriden::ApplyScrollBarPositions() {
  if (mSetScrollBars || mScrollBarsChanged) return;
  // Keeps a result that arrives during this call from moving the bars under the user's hand, and
  // blocks a nested call.
  mScrollBarsChanged = true;
  TScrollRange h, v;
  // Reverses the subtraction made in UpdateScrollBars: 700 plus a page of 300 gives 1000 again.
  h.maximum = ScrollBarHorizontal->maximum() + ScrollBarHorizontal->pageStep();
  h.page = ScrollBarHorizontal->pageStep();
  h.position = ScrollBarHorizontal->value();
  v.maximum = ScrollBarVertical->maximum() + ScrollBarVertical->pageStep();
  v.page = ScrollBarVertical->pageStep();
  v.position = ScrollBarVertical->value();
  const TClassEphemeridenParameter& p = *mEphem->mParameter;
  TEphemData& d = Settings().mData;
  OffsetsFromScrollBars(h, v, mPlanetenbild.width(), mPlanetenbild.height(), GeometryOf(mPlanetenGrafik),
                        d.mAusrichtung, p.mPoswDeg, p.mHposwDeg, d.mSavexab, d.mSaveyab);
  // Must precede the drawing, which would otherwise replace the scrolled offsets with those of the
  // centred moon.
  mCenterMoon = 0;
  PlanetenbildPaint();
  mScrollBarsChanged = false;
}

bool TDialogEphemeriden::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PlanetenbildCanvas) {
    switch (event->type()) {
      // True ends the event here, so the canvas does no painting of its own. Resize returns false
      // and still reaches the canvas.
      case QEvent::Paint: PaintPicture(); return true;
      case QEvent::Resize: PictureResized(); return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
      // PictureMouse casts the event before looking at its type, so nothing but mouse events may
      // be passed to it.
      case QEvent::MouseButtonDblClick: return PictureMouse(event);
      default: return false;
    }
  }
  if (event->type() == QEvent::KeyRelease) return EditKeyRelease(watched, static_cast<QKeyEvent*>(event));
  return QWidget::eventFilter(watched, event);
}
