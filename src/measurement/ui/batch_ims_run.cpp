/*
 * Lets a worker compute settings files for a list of pictures while the finished ones are written
 * and questions about existing files are asked. Start gives the runner three callbacks: the
 * batch's work, WriteReadyResults for what is ready so far, and Done for the end. mWriting and
 * mDonePending keep the last two from overlapping, since an open question can let either in.
 * mProgress carries a stop request to both the worker and the writing loop.
 */
#include "measurement/ui/batch_ims_run.h"

#include "base/mru_list.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/sound_player.h"
#include "settings/config.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>

TBatchIMSRun::TBatchIMSRun(QWidget* window, TClassConfig& config, QProgressBar* bar,
                           std::function<void(const QString&)> status)
    : QObject(window), mWindow(window), mConfig(config), mBar(bar), mStatus(std::move(status)) {}

TBatchIMSRun::~TBatchIMSRun() {
  // The runner waits for a worker that still runs; nothing more is written.
  mProgress.RequestStop();
  // Reset by hand while mBatch and mProgress, which the worker uses, still exist, whatever the
  // order of the members.
  mRunner.reset();
}

bool TBatchIMSRun::Running() const { return mRunner && mRunner->Running(); }

void TBatchIMSRun::Stop() { mProgress.RequestStop(); }

bool TBatchIMSRun::Start(const TClassConfigImageMeasurement& tmpl) {
  if (Running()) return false;
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFiles;
  request.mTitle = mConfig.GetIDString(_DlgMeasurementOpenPicturesDialogTitle);
  request.mFilter = mConfig.GetIDString(_DlgMeasurementOpenPictureDialogFilter) + TClassConfig::GetImagesFilterListEx();
  request.mInitialFolder = tmpl.mImageFileNameRelative_WIDE.isEmpty()
                               ? mConfig.GetDataPath()
                               : QFileInfo(RelativeToAbsolutePath(tmpl.mImageFileNameRelative_WIDE)).absolutePath();
  request.mFileMustExist = true;
  if (!RunFileDialog(mWindow, request) || request.mFiles.isEmpty()) return false;
  return Start(tmpl, request.mFiles);
}

bool TBatchIMSRun::Start(const TClassConfigImageMeasurement& tmpl, const QStringList& files) {
  // The worker holds a bare pointer to the batch, so mBatch may be replaced only while no worker
  // runs.
  if (Running()) return false;
  mPlanet = tmpl.GetPlanet();
  mBatch = std::make_unique<TBatchCreateIMS>(tmpl, files);
  if (!mRunner) mRunner = std::make_unique<TWindowProgressRunner>(nullptr, mProgress, mBar);
  if (mBar) {
    mBar->setRange(0, int(files.size()) + 1);
    mBar->setValue(0);
    mBar->setVisible(true);
  }
  TBatchCreateIMS* batch = mBatch.get();
  return mRunner->Start([this, batch] { batch->Run(mProgress); }, [this] { WriteReadyResults(); }, [this] { Done(); });
}

void TBatchIMSRun::WriteReadyResults() {
  // A question box lets ticks in: they wait for this round.
  if (mWriting || !mBatch) return;
  mWriting = true;
  TCreateIMSResult r;
  // The stop is tested before a result is taken, so after a stop the remaining results stay
  // unwritten.
  while (!mProgress.Stopped() && mBatch->TakeResult(r)) {
    if (mStatus) mStatus(QDir::toNativeSeparators(r.mImageFileName));
    // Write stands first in the condition: it runs for every result taken, and IsRealPlanet
    // decides only about the entry in the recent list.
    if (mBatch->Write(r, [this](const QString& f) { return AskReplace(f); }) && IsRealPlanet(mPlanet)) {
      mConfig.Data(mPlanet).mImageMeasurementConfigMRUList->Add(r.mSettingsFileName);
    }
  }
  mWriting = false;
  // The worker ended while a question was open: the result follows the last answer.
  if (mDonePending) {
    // Cleared before the call because Done runs WriteReadyResults again, which would otherwise
    // come back here and call Done a second time.
    mDonePending = false;
    Done();
  }
}

TBatchCreateIMS::TAnswer TBatchIMSRun::AskReplace(const QString& fileName) {
  // An installed mAskReplace decides alone, ahead of the setting and the question box.
  if (mAskReplace) return mAskReplace(fileName);
  if (mConfig.mGlobalData.mSkipOverwriteQuestions) return TBatchCreateIMS::_Yes;
  const int answer = AskYesYesToAllNo(
      &mConfig, ReplaceLineBreaks(mConfig.GetIDString(_DlgMeasurementButtonBatchCreateIMS)),
      FormatText(mConfig.GetIDString(_DlgMeasurementBatchReplaceIMS), {QDir::toNativeSeparators(fileName)}), tkbNo);
  if (answer == mrYesToAll) return TBatchCreateIMS::_YesToAll;
  // Any answer but the two kinds of yes keeps the existing file.
  return answer == mrYes ? TBatchCreateIMS::_Yes : TBatchCreateIMS::_No;
}

// Needs mBatch, which Done checks before calling. The created and selected counts come first, then
// one line for each file that was passed over, had its name taken, was kept or could not be
// written.
QString TBatchIMSRun::ResultText() const {
  QString text = FormatText(mConfig.GetIDString(_DlgMeasurementButtonBatchCreateIMSResult),
                            {QString::number(mBatch->CreatedCount()), QString::number(mBatch->SelectedCount())});
  const auto lines = [&](const QStringList& files, TStringID id) {
    for (const QString& f : files)
      text += QLatin1Char('\n') + FormatText(mConfig.GetIDString(id), {QDir::toNativeSeparators(f)});
  };
  lines(mBatch->PassedOver(), _DlgMeasurementBatchPassedOver);
  lines(mBatch->NameTaken(), _DlgMeasurementBatchNameTaken);
  lines(mBatch->Kept(), _DlgMeasurementBatchKept);
  lines(mBatch->NotWritten(), _DlgImsNotWritten);
  return text;
}

void TBatchIMSRun::Done() {
  if (mWriting) {
    mDonePending = true;
    return;
  }
  const bool stopped = mProgress.Stopped();
  // Writes what became ready after the last tick, so that the counts in the result text are final.
  if (!stopped) WriteReadyResults();
  if (mStatus) mStatus(QString());
  if (mBar) mBar->setVisible(false);
  if (!stopped && mBatch) {
    PlayProgramSound(TProgramSound::kChimes);
    ShowInformationBox(&mConfig, ReplaceLineBreaks(mConfig.GetIDString(_DlgMeasurementButtonBatchCreateIMS)),
                       ResultText());
  }
  // Reached after a stop as well, though a stopped run shows no result box.
  if (mFinished) mFinished();
}
