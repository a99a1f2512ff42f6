#pragma once
// The common frame of the SER and AVI player windows: a black picture area
// with a context menu (drawing quality, original size, file information),
// and below it play and pause buttons, a track bar over the frames and the
// time labels. A subclass opens its file and supplies the frames, the time
// texts and the information text.

#include <QImage>
#include <QString>
#include <QWidget>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTimer;

enum TPlayerMode { mpStopped, mpPlaying, mpBusy };

// Shows one frame at the top left of the area, keeping its aspect ratio; the
// rest of the area is black.
class TVideoPictureArea : public QWidget {
  Q_OBJECT

 public:
  explicit TVideoPictureArea(QWidget* parent);

  void SetFrame(const QImage& frame);
  const QImage& Frame() const { return mFrame; }
  void SetHighQuality(bool on);
  // Where the frame is drawn in the current area size.
  QRect DrawnRect() const;

 signals:
  void Resized();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QImage mFrame;
  bool mHighQuality = true;
};

class TVideoPlayerFrame : public QWidget {
  Q_OBJECT

 public:
  ~TVideoPlayerFrame() override;

  // The size w' x h' of a w x h frame fitted into a W x H area: full height,
  // unless the width then exceeds W (rounding halves to even).
  static QSize FitFrame(const QSize& frame, const QSize& area);
  // The picture area a window opens with: the video's size, or for a video
  // narrower than the window can be, the video scaled up to that width, so
  // the picture fills the area instead of sitting small beside black.
  static QSize OpeningPictureSize(const QSize& video, int minimumWidth);
  // The playback interval for a frame rate: 1000 / fps ms rounded, 50 ms
  // without a frame rate.
  static int TimerIntervalMs(double framesPerSecond);
  // "mm:ss / mm:ss" (minutes not folded into hours).
  static QString ElapsedTotalText(int64_t elapsedSeconds, int64_t totalSeconds);
  // Where a child window wanting the frame rectangle goes in an area of the
  // given size: no larger than the area, moved to its top or left edge when
  // it had to shrink, and moved in so that it lies wholly inside.
  static QRect FrameInArea(const QRect& wanted, const QSize& area);

  bool IsValid() const { return mValid; }
  TPlayerMode Mode() const { return mMode; }
  const QString& FileName() const { return mFileName; }
  QSize VideoSize() const { return QSize(mOrgWidth, mOrgHeight); }

  QSlider* TrackBar() const { return mTrackBar; }
  QPushButton* PlayButton() const { return mButtonPlay; }
  QPushButton* PauseButton() const { return mButtonPause; }
  QTimer* Timer() const { return mTimer; }
  QLabel* PosText() const { return mPosText; }
  TVideoPictureArea* PictureArea() const { return mPanel1; }
  QMenu* PopupMenu() const { return mVideoPopupMenu; }
  QAction* HighQualityItem() const { return mCmdHighQuality; }
  QAction* Size100PercentItem() const { return mCmdSize100Percent; }
  QAction* InfoItem() const { return mCmdInfo; }
  bool HighQuality() const { return mHighQuality; }

  // The lines of the information box; empty when not valid.
  virtual QString InfoText() const = 0;

  void ButtonPlayClick();
  void ButtonPauseClick();
  void TimerTick();
  void CmdHighQualityClick();
  // Sizes the window to the video (plus the control panel) as far as the
  // main window's area (or the screen) allows.
  void CmdSize100PercentClick();
  void CmdInfoClick();
  // Sets the captions and check marks of the context menu.
  void VideoPopupMenuPopup();
  // Closes the window (its child-window frame too).
  void CloseWindow();
  // Sizes the window to the video within the main window's area; called once
  // the window is shown in it.
  void FitWindowToVideo();

 protected:
  TVideoPlayerFrame(const QString& fileName, const QString& caption, QWidget* parent);

  // For a file that opened: sizes the window to the video, sets the track
  // bar to frameCount frames, draws the first frame and starts playback.
  void StartPlayback(int32_t width, int32_t height, int32_t frameCount, double framesPerSecond);
  void MarkValid(bool valid) { mValid = valid; }

  // The frame at position as a 24-bit bitmap; null when it cannot be read.
  virtual QImage ReadFrameBitmap(int32_t position) = 0;
  // Sets the time labels for position; frameRead tells whether the frame
  // could be read.
  virtual void UpdateTimeLabels(int32_t position, bool frameRead) = 0;

  // The text of the file's folder, with its closing separator.
  QString FolderText() const;
  // Adds a second label below the position text (the SER player's date),
  // never narrower than widestText.
  QLabel* AddSecondTimeLabel(const QString& widestText);

  void keyPressEvent(QKeyEvent* event) override;

  double mFramesPerSecond = 0.0;

 private:
  void TrackBarChange(int position);

  QString mFileName;
  bool mValid = false;
  TPlayerMode mMode = mpStopped;
  double mDpiScale = 1.0;
  int32_t mOrgWidth = 0;
  int32_t mOrgHeight = 0;
  bool mHighQuality = true;

  TVideoPictureArea* mPanel1 = nullptr;
  QFrame* mPanel2 = nullptr;
  QSlider* mTrackBar = nullptr;
  QTimer* mTimer = nullptr;
  QPushButton* mButtonPlay = nullptr;
  QPushButton* mButtonPause = nullptr;
  QLabel* mPosText = nullptr;
  QWidget* mLabelBox = nullptr;
  QMenu* mVideoPopupMenu = nullptr;
  QAction* mCmdHighQuality = nullptr;
  QAction* mCmdSize100Percent = nullptr;
  QAction* mCmdInfo = nullptr;
};
