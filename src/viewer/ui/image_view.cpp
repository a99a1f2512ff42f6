/*
 * Builds and runs the picture window: a tool bar, a scrolled canvas and a status bar around one
 * picture and its graphic transformation. The Create functions and SetNewBitmap lead into
 * TakePicture, which ends running tools, settles the transformation, refreshes texts and buttons
 * and finishes in RenderZoomed. Zoom, gamma, channel and flip commands change their own state and
 * then call RenderZoomed again, which sizes the canvas and requests a repaint. The view kind in
 * the transformation decides which controls show, so it must be in place before
 * ApplyTextsAndLayout runs.
 */
#include "viewer/ui/image_view.h"

#include "base/ui/window_growth.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "settings/config.h"
#include "imaging/gif_image.h"
#include "imaging/image_io.h"
#include "imaging/ui/imaging_ui_services.h"

namespace {}  // namespace

// The L0 and drift steps are kept per body; a configuration without a body
// keeps them in the first body's block.
TConfigData& ChartSteps() {
  // The result refers into the configuration itself, so a step written through it changes that
  // body's setting.
  TClassConfig& config = imaging_ui::Config();
  const int planet = config.mGlobalData.mApplicationPlanet;
  return config.Data(IsRealPlanet(planet) ? planet : int(_Sun));
}

namespace {
QFrame* Separator(QWidget* parent) {
  auto* s = new QFrame(parent);
  s->setFrameShape(QFrame::VLine);
  s->setFrameShadow(QFrame::Sunken);
  return s;
}

// The object name is what ToolBarWidget searches for, so renaming a button breaks lookups by its
// old name. Without a focus policy a click leaves the keyboard focus where it was, for example in
// a step field.
QToolButton* Button(QWidget* parent, const QString& text, const char* name, bool checkable = false) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setObjectName(QLatin1String(name));
  b->setCheckable(checkable);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}
}  // namespace

// ---------------------------------------------------------------- creation

TDialogImageView::TDialogImageView()
    : mEnv(imaging_ui::Config()), mTransformation(std::make_unique<TClassGraphicTransformation>(&mEnv)) {
  // BuildControls has to run before Connect, which uses the buttons, fields and labels made there.
  setObjectName(QStringLiteral("TDialogImageView"));
  BuildControls();
  Connect();
}

// Emitted from the destructor body, while the view's own members still exist.
TDialogImageView::~TDialogImageView() { emit ImageViewClosed(); }

// Returns a view even when the bitmap could not be taken; it is then just not fitted. The view has
// no parent yet, so the caller has to take it over.
TDialogImageView* TDialogImageView::Create16(FreeImagePtr bitmap, const QString& fileName, bool maySave, bool preview,
                                             TBildKanal channel) {
  auto* v = new TDialogImageView();
  // The flags are set before TakePicture, which reads them to mark a preview and to show or hide
  // the save button.
  v->mCanSaveImage = maySave;
  v->mPreview = preview;
  v->mPicture.SetChannel(channel);
  if (v->TakePicture(std::move(bitmap), fileName, nullptr)) v->FitToMainWindow();
  return v;
}

TDialogImageView* TDialogImageView::Create(const QImage& bitmap, const QString& fileName, bool maySave, bool preview,
                                           TBildKanal channel) {
  FreeImagePtr converted;
  // A null image skips the conversion and reaches Create16 as an empty pointer.
  if (!bitmap.isNull()) BitmapToFreeBitmap(bitmap, converted);
  return Create16(std::move(converted), fileName, maySave, preview, channel);
}

TDialogImageView* TDialogImageView::CreateGraphic16(FreeImagePtr bitmap, const QString& fileName, bool maySave,
                                                    const TClassGraphicTransformation& transformation,
                                                    QObject* parentTool) {
  auto* v = new TDialogImageView();
  v->mCanSaveImage = maySave;
  v->mParentTool = parentTool;
  // Remembered separately, because mParentTool reads null once the tool is gone.
  // ApplyTextsAndLayout compares the two to notice that.
  v->mHadParentTool = parentTool != nullptr;
  if (v->TakePicture(std::move(bitmap), fileName, &transformation)) v->FitToMainWindow();
  return v;
}

TDialogImageView* TDialogImageView::CreateAnimatedGIF(std::unique_ptr<TGIFImage> gif, const QString& fileName) {
  auto* v = new TDialogImageView();
  v->mCanSaveImage = false;
  // Passing a transformation of kind _ImageSequenz keeps TakePicture from looking for a reference
  // file and from resetting the kind.
  TClassGraphicTransformation sequence(&v->mEnv);
  sequence.mData.mGraphicViewType = _ImageSequenz;
  const QImage first = gif ? gif->Frame(0) : QImage();
  FreeImagePtr converted;
  if (!first.isNull()) BitmapToFreeBitmap(first, converted);
  if (v->TakePicture(std::move(converted), fileName, &sequence)) {
    v->FitToMainWindow();
    // A GIF with a single frame stays a still picture, without timer and without mGif.
    if (gif->FrameCount() > 1) {
      // Handed over after TakePicture, whose call to StopAnimation would otherwise drop the new
      // GIF again.
      v->mGif = std::move(gif);
      v->mGifFrame = 0;
      // At least 20 milliseconds per frame, so a stored delay of 0 does not keep the event loop
      // busy; a delay of 100 stays 100.
      v->mGifTimer.start(std::max(20, int(v->mGif->FrameDelay(0))));
    }
  }
  return v;
}

void TDialogImageView::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mToolBar = new QWidget(this);
  mToolBar->setObjectName(QStringLiteral("ToolBarImage"));
  BuildToolBar(mToolBar);
  layout->addWidget(mToolBar);
  mScrollArea = new QScrollArea(this);
  mScrollArea->setObjectName(QStringLiteral("mScrollBox"));
  mScrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  mCanvas = new TImageCanvas(this);
  mScrollArea->setWidget(mCanvas);
  // The canvas keeps the size RenderZoomed gives it, and the area scrolls when that is larger than
  // the view.
  mScrollArea->setWidgetResizable(false);
  layout->addWidget(mScrollArea, 1);
  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("mStatusBar"));
  status->setSizeGripEnabled(false);
  for (int i = 0; i < 3; ++i) {
    mStatus[i] = new QLabel(status);
    // Plain text, since a label would otherwise render a file name that looks like markup as rich
    // text.
    mStatus[i]->setTextFormat(Qt::PlainText);
    // Turns a request for a context menu into a signal, which Connect links for labels 1 and 2.
    mStatus[i]->setContextMenuPolicy(Qt::CustomContextMenu);
  }
  // A minimum of 1 lets a long file name be cut off; without it the text would set the least width
  // of the window.
  mStatus[0]->setMinimumWidth(1);
  status->addWidget(mStatus[0], 1);
  status->addPermanentWidget(mStatus[1]);
  status->addPermanentWidget(mStatus[2]);
  layout->addWidget(status);
  BuildPopupMenu();
  // Each timeout shows one frame, and ShowGifFrame then starts the timer again, because the delay
  // may differ from frame to frame.
  mGifTimer.setSingleShot(true);
}

void TDialogImageView::BuildToolBar(QWidget* bar) {
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(1);
  // The buttons get symbols here that need no translation; their tool tips come from
  // ApplyTextsAndLayout, which can run again after a language change.
  ButtonSaveAs = Button(bar, QString(), "ButtonSaveAs");
  ButtonSaveAs->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  mSeparatorSave = Separator(bar);
  ToolButtonZoomMinus = Button(bar, QStringLiteral("\u2212"), "ToolButtonZoomMinus");
  ToolButtonZoomNo = Button(bar, QStringLiteral("1:1"), "ToolButtonZoomNo");
  ToolButtonZoomPlus = Button(bar, QStringLiteral("+"), "ToolButtonZoomPlus");
  ToolButtonZoomFullHeight = Button(bar, QStringLiteral("\u2195"), "ToolButtonZoomFullHeight");
  ToolButtonZoomFullWidth = Button(bar, QStringLiteral("\u2194"), "ToolButtonZoomFullWidth");
  mSeparatorTools = Separator(bar);
  ButtonWithCoordatesLines = Button(bar, QStringLiteral("\u271B"), "ButtonWithCoordatesLines", true);
  ButtonMeasDistance = Button(bar, QStringLiteral("\u21A6"), "ButtonMeasDistance", true);
  ButtonMeasDrift = Button(bar, QStringLiteral("\u2571"), "ButtonMeasDrift", true);
  ButtonPolygonDrift = Button(bar, QStringLiteral("\u2B20"), "ButtonPolygonDrift", true);
  ToolButtonShowObjectInfo = Button(bar, QStringLiteral("i"), "ToolButtonShowObjectInfo", true);
  ButtonKeepCentered = Button(bar, QStringLiteral("\u25CE"), "ButtonKeepCentered", true);
  mSeparatorGamma = Separator(bar);
  ButtonGammaDown = Button(bar, QStringLiteral("\u03B3\u2212"), "ButtonGammaDown");
  ButtonGammaUp = Button(bar, QStringLiteral("\u03B3+"), "ButtonGammaUp");
  // The order of this list is the order in the bar. The casts give the list one element type,
  // which a mix of button and frame pointers would lack.
  for (QWidget* w : {static_cast<QWidget*>(ButtonSaveAs), static_cast<QWidget*>(mSeparatorSave),
                     static_cast<QWidget*>(ToolButtonZoomMinus), static_cast<QWidget*>(ToolButtonZoomNo),
                     static_cast<QWidget*>(ToolButtonZoomPlus), static_cast<QWidget*>(ToolButtonZoomFullHeight),
                     static_cast<QWidget*>(ToolButtonZoomFullWidth), static_cast<QWidget*>(mSeparatorTools),
                     static_cast<QWidget*>(ButtonWithCoordatesLines), static_cast<QWidget*>(ButtonMeasDistance),
                     static_cast<QWidget*>(ButtonMeasDrift), static_cast<QWidget*>(ButtonPolygonDrift),
                     static_cast<QWidget*>(ToolButtonShowObjectInfo), static_cast<QWidget*>(ButtonKeepCentered),
                     static_cast<QWidget*>(mSeparatorGamma), static_cast<QWidget*>(ButtonGammaDown),
                     static_cast<QWidget*>(ButtonGammaUp)})
    row->addWidget(w);
  // The group goes behind the buttons as one widget, so ApplyVisibility can show or hide its
  // controls together. The stretch after it keeps the row to the left.
  BuildDriftGroup(bar);
  row->addWidget(mDriftGroup);
  row->addStretch(1);
}

void TDialogImageView::BuildDriftGroup(QWidget* bar) {
  mDriftGroup = new QWidget(bar);
  mDriftGroup->setObjectName(QStringLiteral("DriftGroup"));
  auto* row = new QHBoxLayout(mDriftGroup);
  row->setContentsMargins(12, 0, 0, 0);
  row->setSpacing(3);
  // Makes a framed label for a number the view displays; step() below makes a field the user can
  // edit.
  auto value = [this](const char* name) {
    auto* l = new QLabel(mDriftGroup);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  auto step = [this](const char* name) {
    auto* e = new QLineEdit(mDriftGroup);
    e->setObjectName(QLatin1String(name));
    // Room for "-000.000" in the current font plus 12 pixels, so the field does not spread over
    // the bar.
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-000.000")) + 12);
    return e;
  };
  LabL0 = new QLabel(mDriftGroup);
  EditL0 = value("EditL0");
  LabelL0Meas = new QLabel(mDriftGroup);
  UpL0 = Button(mDriftGroup, QStringLiteral("\u25B2"), "UpL0");
  DownL0 = Button(mDriftGroup, QStringLiteral("\u25BC"), "DownL0");
  LabL0Delta = new QLabel(mDriftGroup);
  EditDL0 = step("EditDL0");
  LabDrift = new QLabel(mDriftGroup);
  EditDrift = value("EditDrift");
  LabelDriftMeas = new QLabel(mDriftGroup);
  UpDrift = Button(mDriftGroup, QStringLiteral("\u25B2"), "UpDrift");
  DownDrift = Button(mDriftGroup, QStringLiteral("\u25BC"), "DownDrift");
  LabDriftDelta = new QLabel(mDriftGroup);
  EditdDrift = step("EditdDrift");
  // This list and not the order of creation decides the places: down stands left of up although it
  // is made later.
  for (QWidget* w : {static_cast<QWidget*>(LabL0), static_cast<QWidget*>(EditL0), static_cast<QWidget*>(LabelL0Meas),
                     static_cast<QWidget*>(DownL0), static_cast<QWidget*>(UpL0), static_cast<QWidget*>(LabL0Delta),
                     static_cast<QWidget*>(EditDL0)})
    row->addWidget(w);
  row->addSpacing(10);
  for (QWidget* w :
       {static_cast<QWidget*>(LabDrift), static_cast<QWidget*>(EditDrift), static_cast<QWidget*>(LabelDriftMeas),
        static_cast<QWidget*>(DownDrift), static_cast<QWidget*>(UpDrift), static_cast<QWidget*>(LabDriftDelta),
        static_cast<QWidget*>(EditdDrift)})
    row->addWidget(w);
}

void TDialogImageView::Connect() {
  connect(ButtonSaveAs, &QToolButton::clicked, this, &TDialogImageView::SaveAsClick);
  connect(ToolButtonZoomMinus, &QToolButton::clicked, this, &TDialogImageView::ZoomMinus);
  connect(ToolButtonZoomNo, &QToolButton::clicked, this, &TDialogImageView::ZoomNo);
  connect(ToolButtonZoomPlus, &QToolButton::clicked, this, &TDialogImageView::ZoomPlus);
  connect(ToolButtonZoomFullHeight, &QToolButton::clicked, this, &TDialogImageView::ZoomFullHeight);
  connect(ToolButtonZoomFullWidth, &QToolButton::clicked, this, &TDialogImageView::ZoomFullWidth);
  connect(ButtonGammaDown, &QToolButton::clicked, this, &TDialogImageView::GammaDown);
  connect(ButtonGammaUp, &QToolButton::clicked, this, &TDialogImageView::GammaUp);
  connect(ButtonWithCoordatesLines, &QToolButton::clicked, this, &TDialogImageView::ToggleCrossLines);
  connect(ButtonMeasDistance, &QToolButton::clicked, this, &TDialogImageView::ToggleMeasureDistance);
  connect(ButtonMeasDrift, &QToolButton::clicked, this, &TDialogImageView::ToggleMeasureDrift);
  connect(ButtonPolygonDrift, &QToolButton::clicked, this, &TDialogImageView::TogglePolygonDrift);
  connect(ToolButtonShowObjectInfo, &QToolButton::clicked, this, &TDialogImageView::ToggleObjectInfo);
  connect(ButtonKeepCentered, &QToolButton::clicked, this, &TDialogImageView::ToggleKeepCentered);
  // The lambdas add the direction, which the clicked signal does not carry. With the view as
  // context the connection ends together with it.
  connect(UpL0, &QToolButton::clicked, this, [this] { StepL0(true); });
  connect(DownL0, &QToolButton::clicked, this, [this] { StepL0(false); });
  connect(UpDrift, &QToolButton::clicked, this, [this] { StepDrift(true); });
  connect(DownDrift, &QToolButton::clicked, this, [this] { StepDrift(false); });
  // textChanged also fires for setText, so a refresh by ApplyTextsAndLayout runs through the
  // validation just like typing does.
  connect(EditDL0, &QLineEdit::textChanged, this, &TDialogImageView::ValidateStepInputs);
  connect(EditdDrift, &QLineEdit::textChanged, this, &TDialogImageView::ValidateStepInputs);
  connect(&mGifTimer, &QTimer::timeout, this, &TDialogImageView::ShowGifFrame);
  // A press on the status bar right of the file name opens the popup menu.
  for (int i = 1; i < 3; ++i)
    connect(mStatus[i], &QWidget::customContextMenuRequested, this, [this, i](const QPoint& at) {
      // An image sequence gets no popup menu. For other kinds the menu is prepared right before it
      // opens, so that it can match the state at that moment.
      if (ViewType() != _ImageSequenz) {
        PreparePopupMenu();
        mPopup->popup(mStatus[i]->mapToGlobal(at));
      }
    });
}

// ---------------------------------------------------------------- texts and layout

QString TDialogImageView::Text(TStringID id) const { return imaging_ui::IDString(id); }

// Kinds without a text of their own, such as _Preview, give an empty string.
QString TDialogImageView::CaptionKindText() const {
  switch (ViewType()) {
    case _NormalImage: return Text(_DlgImageView03);
    case _DriftChart: return Text(_DlgImageView07);
    case _Map: return Text(_DlgImageView08);
    case _ImageSequenz: return Text(_DlgImageView14);
    case _LongitudeDriftChart: return Text(_DlgImageView15);
    default: return QString();
  }
}

void TDialogImageView::ApplyTextsAndLayout() {
  // The tool can disappear without a call of ParentClosed; its pointer then reads null, and the
  // drift group has to go in ApplyVisibility below.
  if (mHadParentTool && mParentTool.isNull()) mHadParentTool = false;
  const QString name = QFileInfo(mFileName).completeBaseName();
  setWindowTitle(mPreview || ViewType() == _Preview ? name : CaptionKindText() + QStringLiteral("  ") + name);
  LabDrift->setText(Text(_DlgSelection68));
  LabL0->setText(Text(_DlgSelection67));
  LabelL0Meas->setText(Text(_DlgSelection57));
  LabL0Delta->setText(Text(_DlgImageView01));
  LabDriftDelta->setText(Text(_DlgImageView01a));
  // The unit belongs to the body of the shown chart, which may differ from the body the program is
  // set to.
  const bool perMonth = mEnv.DriftPerMonth(mTransformation->GetPlanet());
  LabelDriftMeas->setText(Text(perMonth ? _DlgSelection61 : _DlgSelection60));
  const TGraphicViewType kind = ViewType();
  // Relies on the numbering of TGraphicViewType: 0 to 2 are normal image, drift chart and map.
  // Later kinds get an empty tool tip.
  ButtonSaveAs->setToolTip(kind <= _Map ? imaging_ui::FormatText(Text(_DlgImageView02), {CaptionKindText()})
                                        : QString());
  ToolButtonZoomMinus->setToolTip(Text(_DlgImageView16));
  ToolButtonZoomNo->setToolTip(Text(_DlgImageView17));
  ToolButtonZoomPlus->setToolTip(Text(_DlgImageView18));
  ToolButtonZoomFullHeight->setToolTip(Text(_DlgImageView19));
  ToolButtonZoomFullWidth->setToolTip(Text(_DlgImageView20));
  ButtonGammaDown->setToolTip(Text(_DlgImageView21));
  ButtonGammaUp->setToolTip(Text(_DlgImageView22));
  ButtonKeepCentered->setToolTip(Text(_DlgImageView10));
  ButtonWithCoordatesLines->setToolTip(Text(_DlgImageView09));
  ButtonMeasDistance->setToolTip(Text(_DlgImageView23));
  ButtonMeasDrift->setToolTip(Text(_DlgImageView30));
  ButtonPolygonDrift->setToolTip(Text(_DlgImageView31));
  ToolButtonShowObjectInfo->setToolTip(Text(_DlgImageView33));
  const TObjectPositionModificationData& m = mTransformation->mGraModData.mData;
  EditL0->setText(FormatLongitude(m.mModLongNull, mTransformation->GetPlanet(), false, true));
  // A field with focus is being edited; setting its text now would overwrite a half-typed number.
  if (!EditDL0->hasFocus()) EditDL0->setText(QString::asprintf("%.0f", ChartSteps().mDriftChartViewDeltaL0));
  const double step = ChartSteps().mDriftChartViewDeltaDriftDegPerDay;
  // The drift is kept in degrees per day, and a month counts as 30 days: 0.25 per day is shown as
  // 7.5 per month.
  EditDrift->setText(imaging_ui::FormatText(Text(perMonth ? _DlgImageView12 : _DlgImageView11),
                                            {perMonth ? 30.0 * m.mModDriftDegPerDay : m.mModDriftDegPerDay}));
  // The monthly value is 30 times larger and needs one decimal less: a step of 0.01 shows as 0.300
  // per month or 0.0100 per day.
  if (!EditdDrift->hasFocus())
    EditdDrift->setText(perMonth ? QString::asprintf("%.3f", 30.0 * step) : QString::asprintf("%.4f", step));
  ApplyVisibility();
  UpdateChannelStatus();
  UpdateZoomStatus();
}

void TDialogImageView::ApplyVisibility() {
  const TGraphicViewType kind = ViewType();
  const TGraphicType axes = mTransformation->mData.mGraphicSettings.mType;
  const bool longitudeAxes =
      axes == _Date_Longitude || axes == _Longitude_Date || axes == _Longitude_Latitude || axes == _Latitude_Longitude;
  // Needs a drift chart with longitude on one axis and a tool behind it, so the group vanishes
  // when that tool closes.
  mDriftGroup->setVisible(kind == _DriftChart && longitudeAxes && mHadParentTool);
  // isVisibleTo tells whether the group would show if the bar did. isVisible would answer false as
  // long as the window itself is hidden, as it is during creation.
  ButtonKeepCentered->setVisible(mDriftGroup->isVisibleTo(mToolBar));
  ButtonSaveAs->setVisible(mCanSaveImage);
  mSeparatorSave->setVisible(mCanSaveImage);
  const bool chartOrMap = kind == _DriftChart || kind == _Map || kind == _LongitudeDriftChart;
  mSeparatorTools->setVisible(chartOrMap);
  ButtonWithCoordatesLines->setVisible(chartOrMap);
  const bool imageOrMap = kind == _NormalImage || kind == _Map;
  mSeparatorGamma->setVisible(imageOrMap);
  ButtonGammaDown->setVisible(imageOrMap);
  ButtonGammaUp->setVisible(imageOrMap);
  ButtonMeasDistance->setVisible(kind == _Map);
  ToolButtonShowObjectInfo->setVisible(kind == _DriftChart && !mTransformation->ObjectPositions().empty());
  ButtonMeasDrift->setVisible(HasDriftTools());
  // The polygon collects markers, so this button needs some in the chart; the line tool beside it
  // does not.
  ButtonPolygonDrift->setVisible(HasDriftTools() && !mTransformation->ObjectPositions().empty());
  // With its button hidden, a tool that is still active could not be switched off from the bar, so
  // it is ended here.
  if (!HasDriftTools() && mDriftTool != _dmInactive) {
    CancelPolygonTool();
    mDriftTool = _dmInactive;
    UpdateDriftToolButtons();
  }
  // Panels 1 and 2 (zoom, channel) only where the channel matters.
  mStatus[1]->setVisible(imageOrMap);
  mStatus[2]->setVisible(imageOrMap);
}

void TDialogImageView::UpdateChannelStatus() {
  // The channel value is the index, so the order of the texts has to follow the numbering of
  // TBildKanal, and a new channel needs an entry here.
  static constexpr TStringID kChannelTexts[] = {_DlgMeasurementFarbwahlColour, _DlgMeasurementFarbwahlRed,
                                                _DlgMeasurementFarbwahlGreen, _DlgMeasurementFarbwahlBlue,
                                                _DlgMeasurementFarbwahlGrey};
  mStatus[2]->setText(Text(kChannelTexts[mPicture.Channel()]) +
                      QStringLiteral(" (%1 %2)")
                          .arg(Text(_DlgImageViewGamma), QString::number(GammaOfStep(mPicture.GammaStep()), 'f', 2)));
}

void TDialogImageView::UpdateZoomStatus() {
  // Rounded and not cut: 0.29 * 100 comes out just below 29 in floating point and would show as
  // 28%.
  mStatus[1]->setText(QString::asprintf("%d", int(std::lround(mZoomFactor * 100))) + QLatin1Char('%'));
}

void TDialogImageView::SetStatus(const QString& text, bool bold) {
  // Text and weight are kept beside the label, and StatusText(0) and StatusIsBold() answer from
  // these copies.
  mStatus0 = text;
  mStatus0Bold = bold;
  mStatus[0]->setText(text);
  QFont f = mStatus[0]->font();
  f.setBold(bold);
  mStatus[0]->setFont(f);
}

void TDialogImageView::ShowFileNameStatus() {
  // While mValid is false nothing is written, so a message already in the panel stays.
  if (mValid) SetStatus(mFileName, false);
}

QString TDialogImageView::StatusText(int panel) const {
  // Panels 1 and 2 are read from their labels; a number outside 0 to 2 gives an empty string.
  return panel == 0 ? mStatus0 : panel > 0 && panel < 3 ? mStatus[panel]->text() : QString();
}

bool TDialogImageView::StatusIsBold() const { return mStatus0Bold; }

QWidget* TDialogImageView::ToolBarWidget(const char* name) const {
  // findChild searches downwards through the children, so the controls inside the drift group are
  // found too. The result is null for an unknown name.
  return mToolBar->findChild<QWidget*>(QLatin1String(name));
}

void TDialogImageView::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // setText and setToolTip store finished strings, so after a language change they have to be
  // fetched and set again.
  if (e->type() == QEvent::LanguageChange || e->type() == QEvent::StyleChange) ApplyTextsAndLayout();
}

// The fit at creation knows only the screen: a viewer that a window then
// places into the child area, whose frame takes its own size there, fits
// itself to that area when it is first shown in it.
void TDialogImageView::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A view shown outside a sub-window leaves the flag unset, so it still gets its fit if it is
  // placed in the child area later.
  if (mFittedInChildArea || !qobject_cast<QMdiSubWindow*>(parentWidget())) return;
  mFittedInChildArea = true;
  FitToMainWindow();
}

// ---------------------------------------------------------------- picture

void TDialogImageView::LoadReferenceFile(const QString& fileName, int width, int height) {
  const QString ref = TClassGraphicTransformation::GetTransRefFilename(fileName);
  // A picture without a reference file is an ordinary case and passes silently; a file that exists
  // but fails to load brings a warning.
  if (ref.isEmpty() || !QFileInfo::exists(ref)) return;
  // Loaded into an object of its own, so a broken file or one for another size leaves the view's
  // transformation as TakePicture reset it.
  TClassGraphicTransformation loaded(&mEnv);
  if (!loaded.LoadData(ref)) {
    imaging_ui::ShowWarningBox(this, windowTitle(), imaging_ui::FormatText(Text(_DlgImageViewBrokenReference), {ref}));
    return;
  }
  // Made for another size: the picture was changed since; shown plain.
  if (loaded.mData.mGraWidth == width && loaded.mData.mGraHeight == height) mTransformation->CopyData(loaded);
}

bool TDialogImageView::TakePicture(FreeImagePtr bitmap, const QString& fileName,
                                   const TClassGraphicTransformation* transformation) {
  // Stopped first, because the running timer would go on showing frames of the old GIF in place of
  // the new picture.
  StopAnimation();
  // The tools hold positions in the old picture, so their state is dropped; (-1, -1) lies outside
  // the picture and stands for no position.
  mCross = mLineEnd = QPointF(-1, -1);
  mLineP1Valid = false;
  mTwoPointLine.reset();
  mReprojectedLine.reset();
  mPolygonDriftLine.reset();
  mPolygonPoints.clear();
  mPolygonFinished = false;
  const bool taken = mPicture.SetPicture(std::move(bitmap));
  const QSize size = mPicture.Size();
  if (transformation) {
    // The caller may pass the view's own transformation back, which then needs no copy.
    if (transformation != mTransformation.get()) mTransformation->CopyData(*transformation);
  } else if (taken) {
    // Reset before the lookup, so a picture without a matching reference file does not inherit the
    // previous picture's kind and axes. When the picture was not taken, this branch is skipped and
    // the old values stay.
    mTransformation->ResetData();
    LoadReferenceFile(fileName, size.width(), size.height());
  }
  // Just a normal image turns into a preview; a map or chart recognised by its reference file
  // keeps its kind.
  if (mPreview && mTransformation->GetViewType() == _NormalImage) mTransformation->mData.mGraphicViewType = _Preview;
  mFileName = fileName;
  mCurrentObjectPositionInfo.reset();
  // A line applied earlier is carried over once: it is recomputed with the new transformation and
  // then forgotten, also when the new picture came without one.
  if (mAppliedLine && transformation) mReprojectedLine = ReprojectedLine(*mTransformation, *mAppliedLine);
  mAppliedLine.reset();
  // Comes after the transformation is settled, as captions and button visibility depend on its
  // kind; rendering follows last.
  ApplyTextsAndLayout();
  ValidateStepInputs();
  RenderZoomed();
  return taken;
}

bool TDialogImageView::SetNewBitmap16(FreeImagePtr bitmap, const QString& fileName,
                                      const TClassGraphicTransformation* transformation) {
  return TakePicture(std::move(bitmap), fileName, transformation);
}

bool TDialogImageView::SetNewBitmap(const QImage& bitmap, const QString& fileName,
                                    const TClassGraphicTransformation* transformation) {
  FreeImagePtr converted;
  if (!bitmap.isNull()) BitmapToFreeBitmap(bitmap, converted);
  return TakePicture(std::move(converted), fileName, transformation);
}

void TDialogImageView::RenderZoomed() {
  // Without a valid picture the canvas shrinks to a single pixel, so no old scroll range is left
  // behind.
  const QSize size = IsValid() ? ZoomedSize(mPicture.Size(), mZoomFactor) : QSize(1, 1);
  // The zoom counts screen pixels: on a scaled screen the canvas has fewer
  // logical pixels than the zoomed picture.
  const double dpr = Dpr();
  // Rounded up so that the last column and row keep their place: a zoomed width of 1000 at a ratio
  // of 1.5 gives 666.67 and so 667 logical pixels.
  mCanvas->resize(QSize(int(std::ceil(size.width() / dpr)), int(std::ceil(size.height() / dpr))));
  const TGraRect& r = mTransformation->mData.mGraRect;
  // A QRect made from two corner points includes both of them: left 10 and right 20 make a width
  // of 11.
  mGraphicRectZoomed = ZoomedRect(QRect(QPoint(r.mLeft, r.mTop), QPoint(r.mRight, r.mBottom)), mZoomFactor);
  // The cross was placed at the former zoom and would now point to another spot of the picture.
  mCross = QPointF(-1, -1);
  ++mRenderGeneration;
  UpdateChannelStatus();
  UpdateZoomStatus();
  mCanvas->update();
}

void TDialogImageView::ShowGifFrame() {
  if (!mGif) return;
  // Wraps round to the start: with 5 frames, number 4 is followed by 0, so the animation repeats
  // until StopAnimation removes mGif.
  mGifFrame = (mGifFrame + 1) % mGif->FrameCount();
  mGifShown = mGif->Frame(mGifFrame).convertToFormat(QImage::Format_RGB32);
  mCanvas->update();
  mGifTimer.start(std::max(20, int(mGif->FrameDelay(mGifFrame))));
}

void TDialogImageView::StopAnimation() {
  // Callers need not ask whether an animation runs. Once mGif is gone, ShowGifFrame returns at
  // once and does not restart the timer.
  if (!mGif) return;
  mGifTimer.stop();
  mGif.reset();
  mGifShown = QImage();
  mCanvas->update();
}

// ---------------------------------------------------------------- zoom and window size

int TDialogImageView::BorderAllowance() const { return 4; }

// Held to at least 1.0, as RenderZoomed divides by it.
double TDialogImageView::Dpr() const { return std::max(1.0, mCanvas->devicePixelRatioF()); }

// Tool bar and status bar cost height but no width, hence the 0. Size hints are used because they
// are known before the window has been laid out.
QSize TDialogImageView::ChromeSize() const {
  const int statusHeight = mStatus[0]->parentWidget()->sizeHint().height();
  return QSize(0, mToolBar->sizeHint().height() + statusHeight);
}

QSize TDialogImageView::AvailableClientSize() const {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    if (QMdiArea* area = sub->mdiArea()) {
      // What the sub-window adds around the view. Before the layout is done the difference can be
      // negative; expandedTo raises that to 0 so it does not enlarge the room.
      const QSize frame = sub->size() - size();
      return area->viewport()->size() - frame.expandedTo(QSize(0, 0));
    }
  }
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // The fixed size stands in when there is no screen to ask.
  const QSize avail = screen ? screen->availableGeometry().size() : QSize(1024, 768);
  // Nine tenths of the screen, multiplied before dividing since these are integers: 1920 gives
  // 1728, whereas 9 / 10 taken first would give 0.
  return QSize(avail.width() * 9 / 10, avail.height() * 9 / 10);
}

void TDialogImageView::FitToMainWindow() {
  // A maximized window keeps its size and its zoom.
  if (isMaximized() || !mPicture.IsValid()) return;
  const int b = BorderAllowance();
  // Converts logical into screen pixels, in which the zoom counts; RenderZoomed divides by the
  // same ratio on the way back.
  const QSize area = (AvailableClientSize() - ChromeSize() - QSize(b, b)) * Dpr();
  const int sb = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  mZoomFactor = InitialZoom(mPicture.Size(), area, sb, sb);
  // Has to precede the resize, which takes its measure from the canvas size set here.
  RenderZoomed();
  ResizeWindowToPicture();
}

void TDialogImageView::ResizeWindowToPicture() {
  if (isMaximized()) return;
  const int b = BorderAllowance();
  const QSize avail = AvailableClientSize();
  QSize wanted = mCanvas->size() + ChromeSize() + QSize(b, b);
  // A picture longer than the room one way scrolls that way, and the scroll
  // bar takes its breadth from the other way.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The second test sees the height the first may have raised. With room for 800 by 600, a
  // 17-pixel bar and a wish for 1000 by 590, the height grows to 607, exceeds 600 as well, and
  // both directions get their bar allowance.
  if (wanted.width() > avail.width()) wanted.rheight() += bar;
  if (wanted.height() > avail.height()) wanted.rwidth() += bar;
  // The available width is applied last, so it wins over the minimum size hint when the two
  // conflict.
  const QSize client(std::min(avail.width(), std::max(wanted.width(), minimumSizeHint().width())),
                     std::min(avail.height(), wanted.height()));
  // A sub-window's size includes its frame, so the present difference between both sizes is added
  // to the wanted client size.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->resize(client + (sub->size() - size()));
  else
    resize(client);
  // Its title bar and buttons stay in reach wherever the area placed it.
  KeepWindowInsideWorkspace(this);
}

void TDialogImageView::ApplyZoom(double zoom) {
  StopAnimation();  // a zoomed GIF shows its first frame as a still picture
  mZoomFactor = zoom;
  RenderZoomed();
  ResizeWindowToPicture();
}

// The room inside the window as it is now, in screen pixels. FitToMainWindow instead starts from
// the room the window could take.
QSize TDialogImageView::ZoomArea() const {
  const int b = BorderAllowance();
  return (mScrollArea->size() - QSize(b, b)) * Dpr();
}

void TDialogImageView::ZoomMinus() { ApplyZoom(ZoomOut(mZoomFactor)); }
// At 1.0 one picture pixel covers one screen pixel, whatever the scaling of the screen.
void TDialogImageView::ZoomNo() { ApplyZoom(1.0); }
void TDialogImageView::ZoomPlus() { ApplyZoom(ZoomIn(mZoomFactor)); }

void TDialogImageView::ZoomFullHeight() {
  // Computed before ApplyZoom, which resizes the window and so changes what ZoomArea() would
  // return.
  mZoomFactorHeightFull = FitHeightZoom(mPicture.Size(), ZoomArea(), style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  ApplyZoom(mZoomFactorHeightFull);
}

void TDialogImageView::ZoomFullWidth() {
  mZoomFactorWidthFull = FitWidthZoom(mPicture.Size(), ZoomArea(), style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  ApplyZoom(mZoomFactorWidthFull);
}

// ---------------------------------------------------------------- display commands

void TDialogImageView::GammaDown() {
  // At the lower limit nothing changes, so the picture is not rendered again; GammaUp does the
  // same at the upper one.
  if (mPicture.GammaStep() <= kGammaStepMin) return;
  mPicture.SetGammaStep(mPicture.GammaStep() - kGammaStepSize);
  RenderZoomed();
}

void TDialogImageView::GammaUp() {
  if (mPicture.GammaStep() >= kGammaStepMax) return;
  mPicture.SetGammaStep(mPicture.GammaStep() + kGammaStepSize);
  RenderZoomed();
}

void TDialogImageView::SetChannel(TBildKanal channel) {
  mPicture.SetChannel(channel);
  RenderZoomed();
}

void TDialogImageView::FlipHorizontal() {
  // The flag and the picture data turn over together and have to stay in step; a second call
  // restores both.
  mFlipHorizontal = !mFlipHorizontal;
  mPicture.FlipHorizontal();
  RenderZoomed();
}

void TDialogImageView::FlipVertical() {
  mFlipVertical = !mFlipVertical;
  mPicture.FlipVertical();
  RenderZoomed();
}

void TDialogImageView::ToggleHighQuality() {
  mHighImageQuality = !mHighImageQuality;
  RenderZoomed();
}

void TDialogImageView::ParentClosed() {
  // Both are cleared because the drift group's visibility hangs on mHadParentTool; the refresh
  // below then hides the group.
  mParentTool.clear();
  mHadParentTool = false;
  ApplyTextsAndLayout();
}

void TDialogImageView::keyPressEvent(QKeyEvent* e) {
  const TGraphicViewType kind = ViewType();
  // F9 asks NextChannel for the next channel, and Ctrl+F9 passes the opposite direction. With
  // other modifiers, or on charts, the key goes on to the base class.
  if (e->key() == Qt::Key_F9 && (kind == _NormalImage || kind == _Map) &&
      (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::ControlModifier)) {
    SetChannel(NextChannel(mPicture.Channel(), e->modifiers() == Qt::NoModifier));
    return;
  }
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    // One press ends one thing: the line tool first, then the polygon, and the window just when
    // neither was active and the setting allows it.
    if (CancelLineTool()) return;
    if (CancelPolygonTool()) return;
    if (imaging_ui::Config().mGlobalData9.mCloseWindowWithESCKey) {
      // Closing the view alone would not close the sub-window around it, so the frame is asked to
      // close.
      if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
      else
        close();
    }
    // Escape counts as handled even when the window stays open, so it is not passed on to a parent
    // widget.
    return;
  }
  QWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------- canvas

TImageCanvas::TImageCanvas(TDialogImageView* view) : QWidget(view), mView(view) {
  setObjectName(QStringLiteral("mImage"));
  // Mouse moves are reported without a pressed button too.
  setMouseTracking(true);
  // Tells Qt that painting covers the whole canvas, so the background is not filled first. A paint
  // routine that leaves an area out would show leftovers there.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // With this policy the right button arrives as ordinary press and release events and is not
  // passed to the parent as a menu request.
  setContextMenuPolicy(Qt::PreventContextMenu);
}
