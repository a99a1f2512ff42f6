/*
 * Provides the window shared by the video players: a picture area above a bar with play and pause
 * buttons, a slider and time labels. The slider's value is the current frame; the timer and the
 * user both move it, and its change signal leads to TrackBarChange, which fetches the frame from
 * the derived class, shows it and has the labels updated. mMode decides whether ticks and clicks
 * count. A derived class marks the file valid before it calls StartPlayback, and FitWindowToVideo
 * follows once the window is shown.
 */
#include "imaging/ui/video_player_frame.h"

#include "settings/config.h"
#include "base/menu_images.h"
#include "imaging/ui/imaging_ui_services.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Sizes in pixels at a scale factor of 1; Scaled converts them to the configured scale.
constexpr int kPanel2Height96 = 31;
constexpr int kButtonSize96 = 26;
constexpr int kMinWidth96 = 250;
constexpr int kMinHeight96 = 110;
constexpr int kTrackBarMinWidth96 = 60;

// A label that keeps room for its widest text whatever it shows.
void KeepWidthFor(QLabel* label, const QString& widestText) {
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widestText) + 2);
}

// Rounds to the nearest pixel, halves to even: 26 at a scale of 1.25 is 32.5 and gives 32.
int Scaled(int value96, double scale) { return static_cast<int>(std::nearbyint(value96 * scale)); }

}  // namespace

// --- Picture area ---

TVideoPictureArea::TVideoPictureArea(QWidget* parent) : QWidget(parent) {
  // Qt does not clear the area before painting, so paintEvent has to cover every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Makes a right click emit customContextMenuRequested, which the player frame answers with its
  // menu.
  setContextMenuPolicy(Qt::CustomContextMenu);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
  setAutoFillBackground(false);
}

void TVideoPictureArea::SetFrame(const QImage& frame) {
  mFrame = frame;
  update();
}

void TVideoPictureArea::SetHighQuality(bool on) {
  mHighQuality = on;
  update();
}

QRect TVideoPictureArea::DrawnRect() const {
  // Without a frame the rectangle has width and height 0, so paintEvent's first black fill covers
  // the whole area.
  if (mFrame.isNull()) {
    return QRect();
  }
  return QRect(QPoint(0, 0), TVideoPlayerFrame::FitFrame(mFrame.size(), size()));
}

void TVideoPictureArea::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QRect drawn = DrawnRect();
  if (!drawn.isEmpty()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, mHighQuality);
    painter.drawImage(drawn, mFrame);
  }
  // The rest of the area to the right of and below the frame is black.
  painter.fillRect(QRect(drawn.width(), 0, width() - drawn.width(), height()), Qt::black);
  // The strip below is only as wide as the frame, since the strip on the right already runs over
  // the full height.
  painter.fillRect(QRect(0, drawn.height(), drawn.width(), height() - drawn.height()), Qt::black);
}

void TVideoPictureArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  emit Resized();
}

// --- Player frame ---

QSize TVideoPlayerFrame::OpeningPictureSize(const QSize& video, int minimumWidth) {
  // Sizes that are empty or already wide enough are returned unchanged, which also keeps a zero
  // width out of the division below.
  if (video.width() <= 0 || video.height() <= 0 || video.width() >= minimumWidth) {
    return video;
  }
  // Enlarges a narrow video in proportion, as the window cannot be narrower than its controls: 160
  // x 120 with a minimum width of 250 becomes 250 x 188.
  return QSize(minimumWidth,
               static_cast<int>(std::nearbyint(static_cast<double>(minimumWidth) * video.height() / video.width())));
}

QSize TVideoPlayerFrame::FitFrame(const QSize& frame, const QSize& area) {
  const int w = frame.width();
  const int h = frame.height();
  const int W = area.width();
  const int H = area.height();
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) {
    return QSize(0, 0);
  }
  // Tries the full height first and turns to the full width only when the picture would be too
  // wide. A 640 x 480 frame in an area of 800 x 450 is drawn at 600 x 450; in 500 x 450 it is
  // drawn at 500 x 375.
  int drawnHeight = H;
  int drawnWidth = static_cast<int>(std::nearbyint(static_cast<double>(H) * w / h));
  if (W < drawnWidth) {
    drawnWidth = W;
    drawnHeight = static_cast<int>(std::nearbyint(static_cast<double>(W) * h / w));
  }
  return QSize(drawnWidth, drawnHeight);
}

int TVideoPlayerFrame::TimerIntervalMs(double framesPerSecond) {
  // Written as a negation so that NaN is caught along with zero and negative rates; these play at
  // 20 frames per second.
  if (!(framesPerSecond > 0.0)) {
    return 50;
  }
  // 25 frames per second give 40 ms, 30 give 33 ms. The upper limit below keeps the interval of a
  // tiny rate within an int.
  const double ms = std::nearbyint(1.0 / framesPerSecond * 1000.0);
  // A rate above 2000 frames per second would give 0 ms: the timer then
  // fires as fast as the frames can be drawn.
  return ms < 1.0 ? 1 : (ms > 1e9 ? 1000000000 : static_cast<int>(ms));
}

QString TVideoPlayerFrame::ElapsedTotalText(int64_t elapsedSeconds, int64_t totalSeconds) {
  // Pads to two digits but cuts nothing, and there is no hour part: 3725 seconds show as 62:05.
  auto part = [](int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  return part(elapsedSeconds / 60) + u':' + part(elapsedSeconds % 60) + QStringLiteral(" / ") +
         part(totalSeconds / 60) + u':' + part(totalSeconds % 60);
}

TVideoPlayerFrame::TVideoPlayerFrame(const QString& fileName, const QString& caption, QWidget* parent)
    : QWidget(parent), mFileName(fileName) {
  mDpiScale = imaging_ui::Config().mGuiScaleFactor;
  setWindowTitle(caption + QStringLiteral("  ") + QFileInfo(fileName).fileName());

  mPanel1 = new TVideoPictureArea(this);
  mPanel2 = new QFrame(this);
  mPanel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  mPanel2->setFixedHeight(Scaled(kPanel2Height96, mDpiScale));
  // The window's minimum: the picture area's, or more where the controls
  // need it (buttons, a usable track bar, the whole time texts).
  mPanel1->setMinimumSize(Scaled(kMinWidth96, mDpiScale),
                          Scaled(kMinHeight96, mDpiScale) - Scaled(kPanel2Height96, mDpiScale));

  auto* layout = new QVBoxLayout(this);
  // Makes the window's own minimum follow the layout, so minimumWidth and minimumHeight include
  // the room the controls need.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(mPanel1, 1);
  layout->addWidget(mPanel2, 0);

  const int buttonSize = Scaled(kButtonSize96, mDpiScale);
  mButtonPlay = new QPushButton(mPanel2);
  mButtonPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  mButtonPlay->setFixedSize(buttonSize, buttonSize);
  // Without a focus policy of its own, a clicked button leaves the keyboard focus where it was.
  mButtonPlay->setFocusPolicy(Qt::NoFocus);
  mButtonPause = new QPushButton(mPanel2);
  mButtonPause->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
  mButtonPause->setFixedSize(buttonSize, buttonSize);
  mButtonPause->setFocusPolicy(Qt::NoFocus);
  mTrackBar = new QSlider(Qt::Horizontal, mPanel2);
  mTrackBar->setTickPosition(QSlider::NoTicks);
  // One step is one frame, for page steps as for single steps.
  mTrackBar->setPageStep(1);
  mTrackBar->setSingleStep(1);
  mTrackBar->setRange(0, 0);
  mTrackBar->setMinimumWidth(Scaled(kTrackBarMinWidth96, mDpiScale));
  mPosText = new QLabel(QStringLiteral("00:00 / 00:00"), mPanel2);
  // Leaves room for three-digit minutes, so the slider does not change its width while the time
  // runs.
  KeepWidthFor(mPosText, QStringLiteral("000:00 / 000:00"));

  mLabelBox = new QWidget(mPanel2);
  auto* labels = new QVBoxLayout(mLabelBox);
  labels->setContentsMargins(0, 0, 0, 0);
  labels->setSpacing(0);
  labels->addWidget(mPosText);

  auto* bottom = new QHBoxLayout(mPanel2);
  bottom->setContentsMargins(2, 1, 4, 1);
  bottom->setSpacing(Scaled(4, mDpiScale));
  bottom->addWidget(mButtonPlay);
  bottom->addWidget(mButtonPause);
  bottom->addSpacing(Scaled(6, mDpiScale));
  bottom->addWidget(mTrackBar, 1);
  bottom->addWidget(mLabelBox);

  mTimer = new QTimer(this);
  // Qt's default coarse timer may be off by about 5 percent, which would show in the playing
  // speed.
  mTimer->setTimerType(Qt::PreciseTimer);

  mVideoPopupMenu = new QMenu(this);
  mCmdHighQuality = mVideoPopupMenu->addAction(QString());
  mCmdHighQuality->setCheckable(true);
  mCmdSize100Percent = mVideoPopupMenu->addAction(QString());
  mCmdSize100Percent->setCheckable(true);
  mVideoPopupMenu->addSeparator();
  mCmdInfo = mVideoPopupMenu->addAction(QString());
  // Gives the actions their first texts; it needs the three actions and mPanel1 to exist already.
  // It runs again before each opening of the menu, so texts and check marks are current.
  VideoPopupMenuPopup();

  connect(mButtonPlay, &QPushButton::clicked, this, &TVideoPlayerFrame::ButtonPlayClick);
  connect(mButtonPause, &QPushButton::clicked, this, &TVideoPlayerFrame::ButtonPauseClick);
  connect(mTimer, &QTimer::timeout, this, &TVideoPlayerFrame::TimerTick);
  // Timer steps and slider moves by the user arrive here alike, so both draw a frame in the same
  // way.
  connect(mTrackBar, &QSlider::valueChanged, this, &TVideoPlayerFrame::TrackBarChange);
  connect(mVideoPopupMenu, &QMenu::aboutToShow, this, &TVideoPlayerFrame::VideoPopupMenuPopup);
  connect(mCmdHighQuality, &QAction::triggered, this, &TVideoPlayerFrame::CmdHighQualityClick);
  connect(mCmdSize100Percent, &QAction::triggered, this, &TVideoPlayerFrame::CmdSize100PercentClick);
  connect(mCmdInfo, &QAction::triggered, this, &TVideoPlayerFrame::CmdInfoClick);
  connect(mPanel1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { mVideoPopupMenu->popup(mPanel1->mapToGlobal(pos)); });

  // The controls stay disabled until StartPlayback, and so remain disabled for a file that cannot
  // be played.
  mButtonPlay->setEnabled(false);
  mButtonPause->setEnabled(false);
  mTrackBar->setEnabled(false);
  setWindowIcon(PlanetIcon(imaging_ui::Config().mGlobalData.mApplicationPlanet));
  // Brings the minimum size up to date now, because StartPlayback reads it before the window is
  // ever shown.
  layout->activate();
}

TVideoPlayerFrame::~TVideoPlayerFrame() = default;

// The label belongs to mLabelBox, which deletes it. The layout is activated again so that the
// wider text counts in the window's minimum size.
QLabel* TVideoPlayerFrame::AddSecondTimeLabel(const QString& widestText) {
  auto* label = new QLabel(mLabelBox);
  KeepWidthFor(label, widestText);
  mLabelBox->layout()->addWidget(label);
  layout()->activate();
  return label;
}

void TVideoPlayerFrame::StartPlayback(int32_t width, int32_t height, int32_t frameCount, double framesPerSecond) {
  mOrgWidth = width;
  mOrgHeight = height;
  mFramesPerSecond = framesPerSecond;
  // The window opens at the video's size; FitWindowToVideo keeps it within
  // the main window once it is shown there.
  const QSize picture = OpeningPictureSize(QSize(width, height), minimumWidth());
  resize(picture.width(), qMax(minimumHeight(), picture.height() + mPanel2->height()));

  mTrackBar->setEnabled(true);
  {
    // Setting the range must not draw a frame yet.
    const QSignalBlocker block(mTrackBar);
    // Positions are frame indexes from 0: 100 frames give 0 to 99, and a count of 0 still leaves
    // the valid range 0 to 0.
    mTrackBar->setRange(0, qMax(0, frameCount - 1));
    mTrackBar->setValue(0);
  }
  mMode = mpPlaying;
  mButtonPlay->setEnabled(false);
  mButtonPause->setEnabled(true);
  mTimer->setInterval(TimerIntervalMs(framesPerSecond));
  // Called directly because the blocked slider sent no signal; this shows the first frame before
  // the timer starts.
  TrackBarChange(0);
  mTimer->start();
}

void TVideoPlayerFrame::TrackBarChange(int position) {
  // The busy mode keeps a second frame from being read while one is still being fetched; such a
  // call is dropped, not queued.
  if (!mValid || mMode == mpBusy) {
    return;
  }
  if (position < mTrackBar->maximum() && mMode == mpStopped) {
    mButtonPlay->setEnabled(true);
  }
  const TPlayerMode oldMode = mMode;
  mMode = mpBusy;
  const QImage frame = ReadFrameBitmap(position);
  // An unreadable frame leaves the last picture standing, and the labels are told of it through
  // the second argument.
  if (!frame.isNull()) {
    mPanel1->SetFrame(frame);
  }
  UpdateTimeLabels(position, !frame.isNull());
  // Restores the mode found on entry, so moving the slider neither starts nor stops playback.
  mMode = oldMode;
}

void TVideoPlayerFrame::TimerTick() {
  if (!mValid || mMode != mpPlaying) {
    return;
  }
  // The last frame stays for a full interval before playback stops: with 3 frames the ticks show 1
  // and 2, and the third tick ends it.
  if (mTrackBar->value() >= mTrackBar->maximum()) {
    mMode = mpStopped;
    mTimer->stop();
    mButtonPause->setEnabled(false);
    mButtonPlay->setEnabled(true);
    return;
  }
  // Only moves the slider; its valueChanged signal has TrackBarChange draw the frame.
  mTrackBar->setValue(mTrackBar->value() + 1);
}

void TVideoPlayerFrame::ButtonPlayClick() {
  if (!mValid || mMode == mpPlaying) {
    return;
  }
  mMode = mpPlaying;
  mButtonPlay->setEnabled(false);
  mButtonPause->setEnabled(true);
  // Play at the end starts over from the first frame; elsewhere it goes on from the slider's
  // position.
  if (mTrackBar->value() >= mTrackBar->maximum()) {
    mTrackBar->setValue(0);
  }
  mTimer->start();
}

void TVideoPlayerFrame::ButtonPauseClick() {
  if (!mValid || mMode != mpPlaying) {
    return;
  }
  mMode = mpStopped;
  mButtonPause->setEnabled(false);
  mButtonPlay->setEnabled(true);
  mTimer->stop();
}

void TVideoPlayerFrame::CmdHighQualityClick() {
  mHighQuality = !mHighQuality;
  mPanel1->SetHighQuality(mHighQuality);
}

// Cuts the rectangle to the area first and then moves it inside. A width of 400 at left 700 in an
// area 1000 wide moves to left 600.
QRect TVideoPlayerFrame::FrameInArea(const QRect& wanted, const QSize& area) {
  QRect r = wanted;
  if (r.width() > area.width()) {
    r.setLeft(0);
    // Set after the left edge, because QRect::setLeft keeps the right edge and so changes the
    // width.
    r.setWidth(area.width());
  }
  if (r.height() > area.height()) {
    r.setTop(0);
    r.setHeight(area.height());
  }
  r.moveLeft(qBound(0, r.left(), qMax(0, area.width() - r.width())));
  r.moveTop(qBound(0, r.top(), qMax(0, area.height() - r.height())));
  return r;
}

void TVideoPlayerFrame::FitWindowToVideo() {
  if (!mValid) {
    return;
  }
  // Works out the same size as StartPlayback, from the video and not from the current window, so a
  // resized window returns to it.
  const QSize picture = OpeningPictureSize(QSize(mOrgWidth, mOrgHeight), minimumWidth());
  const QSize client(picture.width(), qMax(minimumHeight(), picture.height() + mPanel2->height()));
  // In the child area the parent is the sub-window; a player standing alone is limited to its
  // screen instead.
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  QMdiArea* area = sub != nullptr ? sub->mdiArea() : nullptr;
  if (area != nullptr) {
    // The child window's frame around this widget: title bar and borders.
    const QSize frame = sub->size() - size();
    sub->setGeometry(FrameInArea(QRect(sub->pos(), client + frame), area->viewport()->size()));
  } else if (screen() != nullptr) {
    const QRect available = screen()->availableGeometry();
    // Title bar and borders count towards the screen space; Qt knows their size only once the
    // window has been shown.
    const QSize decoration = frameGeometry().size() - size();
    resize(client.boundedTo(available.size() - decoration));
  } else {
    resize(client);
  }
}

void TVideoPlayerFrame::CmdSize100PercentClick() { FitWindowToVideo(); }

void TVideoPlayerFrame::CmdInfoClick() {
  if (!mValid) {
    return;
  }
  const QString text = InfoText();
  if (!text.isEmpty()) {
    imaging_ui::ShowInformationBox(this, windowTitle(), text);
  }
}

void TVideoPlayerFrame::VideoPopupMenuPopup() {
  mCmdHighQuality->setText(imaging_ui::IDString(_DlgMeasurementHighQualityCaption));
  mCmdSize100Percent->setText(imaging_ui::IDString(_DlgMeasurementOriginalSize));
  mCmdInfo->setText(imaging_ui::IDString(_DlgSelection26));
  mCmdHighQuality->setChecked(mHighQuality);
  // Ticked only when the picture area has exactly the video's size. A video narrower than the
  // window's minimum opens enlarged and so gets no tick.
  mCmdSize100Percent->setChecked(mValid && mPanel1->size() == QSize(mOrgWidth, mOrgHeight));
}

void TVideoPlayerFrame::CloseWindow() {
  // Within the child area the surrounding sub-window is closed, so its frame goes together with
  // the player.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    sub->close();
  } else {
    close();
  }
}

QString TVideoPlayerFrame::FolderText() const {
  QString folder = QFileInfo(mFileName).absolutePath();
  // Only a root folder such as "/" already ends with a slash, and it must not get a second one.
  // The test looks for "/", so the change to native separators comes last.
  if (!folder.endsWith(u'/')) {
    folder += u'/';
  }
  return QDir::toNativeSeparators(folder);
}

void TVideoPlayerFrame::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && imaging_ui::Config().mGlobalData9.mCloseWindowWithESCKey) {
    CloseWindow();
    return;
  }
  // Other keys, and Escape while the setting is off, get Qt's usual handling, which passes them on
  // to the parent.
  QWidget::keyPressEvent(event);
}
