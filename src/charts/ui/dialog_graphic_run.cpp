// The run of the position-chart window: drawing on a worker, saving the
// image with its reference file, the viewer and its drift and L0 feedback,
// the macro entry, keys and closing.
#include "charts/ui/dialog_graphic.h"

#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/message_box.h"
#include "charts/chart_window_support.h"
#include "charts/position_chart.h"
#include "charts/ui/chart_window_run.h"
#include "settings/config.h"
#include "settings/config_graphic.h"
#include "viewer/graphic_transformation.h"
#include "viewer/ui/config_viewer_environment.h"
#include "viewer/ui/image_view.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

// ---------------------------------------------------------------- the run

void TDialogGraphic::StartGrafikClick() {
  if (mGrafikInProgress) {
    // The start button is the stop button while the renderer runs.
    if (mMacroMode || !mConfirmStop || mConfirmStop()) {
      *mpMacroCancel = true;
      // Two signals are needed: the flag is what a macro's caller sees when ExecuteMacro has lent
      // its own, while the request reaches the renderer through mProgress.
      mProgress.RequestStop();
    }
    return;
  }
  RunChart();
}

// Takes one chart from the input check to the viewer. mGrafikInProgress stays true until after the
// catch, so that Start acts as Stop and viewer steps and closing are refused meanwhile; an
// exception still passes the line that clears it.
void TDialogGraphic::RunChart() {
  CheckInput();
  if (!mValid) {
    // Invalid input ends the run before anything is locked, and the reason is left in mRetStr
    // without a message box.
    mRetStr = Text(_DlgGraphic89);
    return;
  }
  mGrafikInProgress = true;
  TransferSettings(false);
  UpdateControls();
  // A macro's flag is left as the caller set it: a cancel asked for earlier still keeps the image
  // from being saved or shown. Outside a macro a cancel of the previous run must be cleared.
  if (mMacroMode)
    showMinimized();
  else
    *mpMacroCancel = false;
  try {
    TChartRunResult result;
    const TClassConfigGraphic& settings = Settings();
    // The lambda writes result and reads settings by reference, both on this stack frame, so the
    // call may return only when the drawing has ended.
    RunChartOnWorker(this, mProgress, ProgressBar, mpMacroCancel,
                     [&] { result = mClassGraphic->getImage(settings, mProgress); });
    // A stop known only to mProgress is copied to the flag, which the test before saving reads and
    // a macro's caller can see.
    if (mProgress.Stopped()) *mpMacroCancel = true;
    ApplyDrawingOrder(Settings().mDataFilesList, result.mDrawingOrder);
    if (!result.mMessage.isEmpty()) {
      if (mMacroMode)
        mRetStr = result.mMessage;
      else
        mShowError(result.mMessage);
    } else if (!result.mSkippedFiles.isEmpty()) {
      // Skipped files do not end the run; the chart of the remaining files is still saved and
      // shown. A macro gets the notice in mMacroWarnings, which leaves mRetStr free for a failure.
      const QString skipped =
          FormatText(Text(_DlgGraphicSkippedFiles), {result.mSkippedFiles.join(QStringLiteral(", "))});
      if (mMacroMode)
        mMacroWarnings = {skipped};
      else
        mShowError(skipped);
    }
    if (result.mState == _ChartDrawn && result.mImage && !*mpMacroCancel) {
      // An empty imageName means that the chart is shown but not saved. It stays empty without a
      // stored name and is emptied again below after a refusal or a failed save.
      QString imageName;
      const QString stored = Settings().mGraphicFileNameRelativ_WIDE;
      if (!stored.trimmed().isEmpty()) imageName = RelativeToAbsolutePath(stored);
      bool show = !mMacroMode || mShowOutputFileInMacroMode;
      if (!imageName.isEmpty() && QFileInfo::exists(imageName) &&
          !(mGlobalConfig.mGlobalData.mSkipOverwriteQuestions || (mMacroMode && mOverwriteOutputFilesInMacroMode))) {
        // Outside a macro, No and Cancel do the same: the old file stays and the new chart is
        // still shown unsaved.
        const int answer = mAskYesNoCancel(OverwriteQuestion(mConfig.get(), imageName));
        // In a macro, No skips this chart and says so; Cancel ends the macro.
        mOutputKept = answer == mrNo && mMacroMode;
        if (mOutputKept) mRetStr = FormatText(Text(_MacroOutputKeptEntrySkipped), {imageName});
        if (answer != mrYes) imageName.clear();
        if (answer == mrCancel && mMacroMode) {
          *mpMacroCancel = true;
          show = false;
        }
      }
      // The earlier image and reference file stay until both new ones are written.
      std::vector<TEarlierFileAside> aside;
      if (!imageName.isEmpty() &&
          !SaveChartWithReference(*result.mImage, mClassGraphic->Transformation(), imageName, &aside)) {
        QString text = FormatText(Text(_DlgProgramSettings22), {imageName});
        // An earlier reference file that stays under another name is named where it is.
        for (const QString& line : EarlierFilesAsideMessages(aside, Text(_FileEarlierKeptAside)))
          text += QLatin1Char('\n') + line;
        if (mMacroMode)
          mRetStr = text;
        else
          mShowError(text);
        // The viewer must not be given the name of a file that does not hold this image.
        imageName.clear();
      }
      if (show) ShowChart(*result.mImage, imageName, &mClassGraphic->Transformation());
    }
  } catch (...) {
    mRetStr = Text(_DlgSelection95);
    if (!mMacroMode) mShowError(mRetStr);
  }
  mGrafikInProgress = false;
  UpdateControls();
  CheckInput();
}

void TDialogGraphic::ShowChart(const QImage& bitmap, const QString& imageName, const TClassGraphicTransformation* t) {
  // A macro's viewer outlives the window and gets no drift and L0 steps.
  QObject* tool = mMacroMode ? nullptr : this;
  TDialogImageView* view = ShowChartInViewer(mDlgImagePreview, bitmap, imageName, t, mViewerEnv.get(), tool);
  // Without a tool the view is neither remembered nor connected, so a macro's viewer cannot call
  // back into a window that is gone.
  if (!view || !tool) return;
  mDlgImagePreview = view;
  // Queued: a step in the viewer is handled after the viewer's own event.
  connect(view, &TDialogImageView::SetDriftRequested, this, &TDialogGraphic::ViewerDriftChanged, Qt::QueuedConnection);
  connect(view, &TDialogImageView::SetL0Requested, this, &TDialogGraphic::ViewerL0Changed, Qt::QueuedConnection);
  // Not queued, unlike the two above: within one thread the pointer is cleared during the signal,
  // before a later chart could use a closed viewer.
  connect(view, &TDialogImageView::ImageViewClosed, this, &TDialogGraphic::ViewerClosed);
}

// Shows the stored output file through ShowChart, so its viewer is connected for drift and L0
// steps like that of a fresh chart.
void TDialogGraphic::ButtonViewOutputFileClick() {
  const QString stored = Settings().mGraphicFileNameRelativ_WIDE;
  if (stored.trimmed().isEmpty()) return;
  ViewSavedChart(RelativeToAbsolutePath(stored), mViewerEnv.get(),
                 [this](const QImage& bitmap, const QString& name, const TClassGraphicTransformation* t) {
                   ShowChart(bitmap, name, t);
                 });
}

// ---------------------------------------------------------------- viewer feedback

void TDialogGraphic::ViewerDriftChanged(int keepCentred, int driftTimes100000) {
  // The signal is queued, so a step can arrive after a run has started; it is then dropped.
  if (mGrafikInProgress || mMacroMode) return;
  TransferSettings(false);
  if (!ApplyViewerDrift(Settings().mModData.mData, keepCentred != 0, driftTimes100000,
                        mClassGraphic->Transformation().GetCenteredJD(), PerMonth()))
    return;
  // The new drift has to reach the controls first, because RunChart reads the controls into the
  // settings again and would otherwise bring back the old drift.
  TransferSettings(true);
  RunChart();
}

void TDialogGraphic::ViewerL0Changed(int, int l0Times100) {
  if (mGrafikInProgress || mMacroMode) return;
  TransferSettings(false);
  ApplyViewerL0(Settings().mModData.mData, l0Times100);
  // As with the drift, RunChart would lose the new L0 if it were not written to the controls.
  TransferSettings(true);
  RunChart();
}

void TDialogGraphic::ViewerClosed() { mDlgImagePreview = nullptr; }

// ---------------------------------------------------------------- macro

void TDialogGraphic::ExecuteMacro(const TClassConfigGraphic& macroSettings, const QString& macroFile,
                                  bool* breakProcess) {
  if (!mMacroMode) return;
  mRetStr.clear();
  if (!IsRealPlanet(Body()) || !Settings().CopyData(macroSettings)) {
    mRetStr = Text(_DlgSelection05) + macroFile + Text(_DlgSelection06);
    return;
  }
  SettingsFileName() = macroFile.isEmpty() ? QString() : AbsoluteToRelativePath(macroFile);
  // The settings go through the controls because the run started below reads them from there.
  TransferSettings(true);
  ShowNumberOfDataFiles();
  CheckInput();
  bool ownFlag = false;
  // The flag is the caller's or, without one, a local that dies with this call. The pointer must
  // therefore go back to the member before returning.
  mpMacroCancel = breakProcess ? breakProcess : &ownFlag;
  StartGrafikClick();
  mpMacroCancel = &mMacroCancelInternal;
}

// ---------------------------------------------------------------- keys and closing

void TDialogGraphic::keyPressEvent(QKeyEvent* event) {
  // Other modifiers are masked out, so a page key on the numeric keypad counts as unmodified.
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool ctrl = mods == Qt::ControlModifier;
  const bool none = mods == Qt::NoModifier;
  const bool running = mGrafikInProgress;
  switch (event->key()) {
    case Qt::Key_Escape:
      if (running) {
        // During a run this takes the stop branch, with the same confirmation as the button.
        StartGrafikClick();
        return;
      }
      if (mGlobalConfig.mGlobalData9.mCloseWindowWithESCKey) {
        ButtonClose->click();
        return;
      }
      break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      if (!running && (none || ctrl)) {
        const bool up = event->key() == Qt::Key_PageUp;
        StepApparition(up ? (ctrl ? 2 : 0) : (ctrl ? 3 : 1));
      }
      return;
    case Qt::Key_F1: mConfig->CallHelpTopic(QStringLiteral("DriftCharts")); return;
    case Qt::Key_F2:
      if (!running) SaveSettingsClick();
      return;
    case Qt::Key_F3:
      if (!running) LoadSettingsClick();
      return;
    case Qt::Key_F4:
      if (!running) ButtonViewOutputFileClick();
      return;
    case Qt::Key_F12:
      // Unlike Esc, this key never stops a run.
      if (!running && mValid) StartGrafikClick();
      return;
    default: break;
  }
  QWidget::keyPressEvent(event);
}

void TDialogGraphic::closeEvent(QCloseEvent* event) {
  // Closing now could take the window and its members away while RunChart still uses them.
  if (mGrafikInProgress) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}
