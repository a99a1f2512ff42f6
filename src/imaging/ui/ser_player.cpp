/*
 * Plays a SER file in the common player frame, supplying the frames and the time texts. The
 * constructor opens the file, reads its times and then starts playback; from there the frame calls
 * ReadFrameBitmap and UpdateTimeLabels for each position it shows. One open TClassSERFile serves
 * the pictures, the times and the information text until the destructor closes it.
 */
#include "imaging/ui/ser_player.h"

#include "imaging/ui/imaging_ui_services.h"

#include <QLabel>

#include <cmath>

// The window deletes itself when it is closed, so a caller must neither delete the result nor keep
// using it after that.
TDialogSerPlayer* TDialogSerPlayer::Show(const QString& fileName) {
  return imaging_ui::ShowPlayerOrReport(new TDialogSerPlayer(fileName), fileName);
}

TDialogSerPlayer::TDialogSerPlayer(const QString& fileName, QWidget* parent)
    : TVideoPlayerFrame(fileName, imaging_ui::IDString(_DlgSaveMovie12), parent),
      mSERFile(std::make_unique<TClassSERFile>(fileName)) {
  mCurUTText = AddSecondTimeLabel(QStringLiteral("0000-00-00  00:00:00.00 UT"));
  mCurUTText->setText(QStringLiteral("0000-00-00  00:00:00.00"));
  MarkValid(mSERFile->OpenForRead());
  // Leaves the window without playback; ShowPlayerOrReport then finds it invalid, deletes it and
  // reports the file.
  if (!IsValid()) {
    return;
  }
  const TSER_Header header = mSERFile->GetHeaderInfo();
  if (!mSERFile->GetMinMaxFrameTimeInUTC(mMinFrameTime, mMaxFrameTime)) {
    mMinFrameTime = 0;
    mMaxFrameTime = 0;
  }
  mDurationInSeconds = mSERFile->GetDurationInSeconds();
  // Must come last: it draws frame 0 at once, and UpdateTimeLabels then needs the start time and
  // duration set above.
  StartPlayback(header.mImageWidth, header.mImageHeight, header.mFrameCount, mSERFile->GetFramesPerSecond());
}

TDialogSerPlayer::~TDialogSerPlayer() {
  if (mSERFile) {
    mSERFile->Close();
  }
}

// A null image means the frame could not be read; the player then keeps the previous picture.
QImage TDialogSerPlayer::ReadFrameBitmap(int32_t position) { return mSERFile->ReadBitmap(position); }

void TDialogSerPlayer::UpdateTimeLabels(int32_t position, bool frameRead) {
  // A frame that cannot be read leaves both labels as they were.
  if (!frameRead) {
    return;
  }
  const int64_t t = mSERFile->GetFrameTimeInUTCFromIndex(position);
  if (mFramesPerSecond > 0.0) {
    // Frame times count in units of 100 ns, so 1e7 of them make a second. A difference of
    // 26,000,000 is 2.6 s and shows as 00:03.
    const auto elapsed = static_cast<int64_t>(std::nearbyint(static_cast<double>(t - mMinFrameTime) / 1e7));
    const auto total = static_cast<int64_t>(std::nearbyint(mDurationInSeconds));
    PosText()->setText(ElapsedTotalText(elapsed, total));
  } else {
    PosText()->clear();
  }
  // Only a frame with a time of its own gets a date: without stamps the
  // frame time is 0, which is no date at all.
  if (mSERFile->HasValidTimeStamps() && t > 0 && t <= kSERMaxValidTime) {
    const double jd = TClassSERFile::GetJDFromFrameTime(t);
    mCurUTText->setText(imaging_ui::DateText(jd) + QStringLiteral("  ") + imaging_ui::UTText(jd) +
                        QStringLiteral(" UT"));
  } else {
    mCurUTText->clear();
  }
}

// An empty name for an unknown id goes into the depth line of InfoText as it is, so that line
// still appears.
QString TDialogSerPlayer::ColourName(int32_t colorID) {
  switch (colorID) {
    case 0: return imaging_ui::IDString(_DlgViewVideo_03);
    case 8: return QStringLiteral("Bayer RGGB");
    case 9: return QStringLiteral("Bayer GRBG");
    case 10: return QStringLiteral("Bayer GBRG");
    case 11: return QStringLiteral("Bayer BGGR");
    case 16: return QStringLiteral("Bayer CYYM");
    case 17: return QStringLiteral("Bayer YCMY");
    case 18: return QStringLiteral("Bayer YMCY");
    case 19: return QStringLiteral("Bayer MYYC");
    case 100: return QStringLiteral("RGB");
    case 101: return QStringLiteral("BGR");
    default: return QString();
  }
}

QString TDialogSerPlayer::ByteOrderText(int32_t pixelDepth, int32_t littleEndianFlag) {
  if (pixelDepth <= 8) {
    return QString();
  }
  // The flag's name says the opposite of its meaning: 1 is high byte first.
  return littleEndianFlag == 1 ? QStringLiteral("(Big Endian)") : QStringLiteral("(Little Endian)");
}

QString TDialogSerPlayer::InfoText() const {
  if (!IsValid()) {
    return QString();
  }
  using imaging_ui::FormatText;
  using imaging_ui::IDString;
  const TSER_Header header = mSERFile->GetHeaderInfo();
  // RGB and BGR store three samples for each pixel, so both depths are tripled: 8 bits a sample
  // are shown as 24.
  const int factor = (header.mColorID == 100 || header.mColorID == 101) ? 3 : 1;
  QString depthLine =
      FormatText(IDString(_DlgViewVideo_08),
                 {header.mPixelDepth * factor, mSERFile->GetBitDepth() * factor, ColourName(header.mColorID)});
  const QString byteOrder = ByteOrderText(header.mPixelDepth, header.mLittleEndian);
  if (!byteOrder.isEmpty()) {
    depthLine += u' ' + byteOrder;
  }
  // The arguments must stand in the order of the specifiers in the language texts, since
  // FormatText assigns them by position.
  const QStringList lines = {
      FormatText(IDString(_DlgViewVideo_04), {header.mFrameCount}),
      FormatText(IDString(_DlgViewVideo_05), {mFramesPerSecond}),
      FormatText(IDString(_DlgViewVideo_06), {mDurationInSeconds}),
      FormatText(IDString(_DlgViewVideo_07), {VideoSize().width(), VideoSize().height()}),
      depthLine,
      QString(),
      IDString(_DlgViewVideo_09),
      FolderText(),
  };
  return lines.join(u'\n');
}
