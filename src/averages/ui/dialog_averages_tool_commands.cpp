// The commands of the averaging tools' window: input files, settings files,
// the output file, the drift clipboard, keys, the run and the macro entry.
#include "averages/ui/dialog_averages_tool.h"

#include "averages/longitude_shift_engine.h"
#include "averages/positional_averages_engine.h"
#include "averages/ui/averages_settings_dialogs.h"
#include "averages/ui/dialog_averages_files.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/sound_player.h"
#include "base/ui/text_view.h"
#include "records/drift_clipboard.h"
#include "records/longitude_shift_files.h"
#include "records/measurement_files.h"
#include "selection/ui/longitude_shift_file_dialogs.h"
#include "selection/ui/tool_window_support.h"
#include "settings/config.h"
#include "settings/config_error_computation.h"
#include "settings/config_positional_averages.h"
#include "views/ui/file_choosers.h"
#include "views/ui/record_open_dialogs.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

// ---------------------------------------------------------------- input files

void TDialogAveragesTool::ButtonSelectDataFilesClick() {
  // The dialog edits ModData() directly, so the controls are copied into the settings first.
  // Otherwise entries not yet copied would be overwritten by ExchangeSettings(true) after an
  // accepted dialog. Cancelling leaves the controls as they are.
  ExchangeSettings(false);
  TDialogAveragesFiles dialog(mTool, this, *mConfig, mGlobalConfig, mGlobalClipboard,
                              BelowButton(mButtonSelectDataFiles), &ModData());
  if (dialog.exec() == QDialog::Accepted) {
    ExchangeSettings(true);
    UpdateFilesLabel();
    ValidateInputs();
  }
}

// ---------------------------------------------------------------- settings files

void TDialogAveragesTool::ResetClick() {
  const TStringID question = Shifts() ? _DlgErrorComputation15 : _DlgPositionalAverages15;
  if (AskYesNo(mConfig.get(), windowTitle(), Text(question), tkbNo) != mrYes) return;
  // The values no longer come from a file, so its name is forgotten as well. With the name empty,
  // LoadSettingsClick proposes no file and SaveSettingsClick falls back to the data folder.
  SettingsFileNameRelative(*mConfig).clear();
  SettingsObject().ResetData();
  ExchangeSettings(true);
  ValidateInputs();
  UpdateControls();
}

bool TDialogAveragesTool::LoadSettingsFile(const QString& fileName) {
  if (SettingsObject().LoadData(fileName)) {
    // The name is remembered only after a successful load, so a failed one keeps the earlier name.
    // The settings are then pushed to the controls before validation, which would otherwise judge
    // the old entries.
    SettingsFileNameRelative(*mConfig) = AbsoluteToRelativePath(fileName);
    ExchangeSettings(true);
    ValidateInputs();
    UpdateControls();
    return true;
  }
  ShowError(SettingsLoadFailureText(*mConfig, SettingsObject(), fileName));
  return false;
}

void TDialogAveragesTool::LoadSettingsClick() {
  const int body = Body();
  const QString stored = SettingsFileNameRelative(*mConfig);
  // An empty stored name has to stay empty instead of being turned into a path, because the choice
  // of the initial folder below tests for it.
  const QString proposal = stored.trimmed().isEmpty() ? QString() : RelativeToAbsolutePath(stored);
  std::unique_ptr<TOpenDialogWithPreview> dialog;
  if (Shifts()) {
    dialog = std::make_unique<TDialogOpenErrorComputationSettings>(this, *mConfig, proposal);
    // The additional file kinds in the filter depend on the planet: shifts have them for Jupiter
    // only, averages for Jupiter and for Saturn.
    dialog->SetFilter(Text(body == _Jupiter ? _DlgErrorComputationOpenDialogSettingsFilterWithPCKIRVA
                                            : _DlgErrorComputationOpenDialogSettingsFilter));
    dialog->SetTitle(Text(_DlgErrorComputation04));
  } else {
    dialog = std::make_unique<TDialogOpenPositionalAveragesSettings>(this, *mConfig, proposal);
    dialog->SetFilter(Text(body == _Jupiter  ? _DlgPositionalAveragesOpenDialogSettingsFilterWithPCKIRVA
                           : body == _Saturn ? _DlgPositionalAveragesOpenDialogSettingsFilterWithPCDOLTA
                                             : _DlgPositionalAveragesOpenDialogSettingsFilter));
    dialog->SetTitle(Text(_DlgPositionalAverages04));
  }
  dialog->SetDefaultExt(SettingsExt());
  dialog->SetInitialDir(proposal.isEmpty() ? mConfig->GetDataPath() : QFileInfo(proposal).absolutePath());
  if (dialog->Execute()) LoadSettingsFile(dialog->FileName());
}

bool TDialogAveragesTool::SaveSettingsFile(const QString& fileName) {
  // Nothing is remembered when writing fails. After success only the caption is refreshed, since
  // saving changes no setting that the controls show.
  if (!SettingsObject().SaveData(fileName)) {
    ShowError(Text(_DlgSelection13) + fileName + Text(_DlgSelection14));
    return false;
  }
  SettingsFileNameRelative(*mConfig) = AbsoluteToRelativePath(fileName);
  UpdateCaption();
  return true;
}

void TDialogAveragesTool::SaveSettingsClick() {
  ValidateInputs();
  ExchangeSettings(false);
  const QString ext = SettingsExt();
  const QString stored = SettingsFileNameRelative(*mConfig);
  // The proposal takes its base name from the output file and its folder from the last settings
  // file. With the output "out/a.pav" and the stored settings file "sets/b", it is "a" with the
  // settings extension in "sets". Without a stored file the data folder is used, and without an
  // output name the proposal stays empty.
  QString outName = QFileInfo(OutputFileRelative()).fileName();
  QString proposal;
  if (!outName.trimmed().isEmpty()) {
    SetFileExt(outName, ext);
    const QString folder = QFileInfo(RelativeToAbsolutePath(stored)).absolutePath();
    proposal = stored.trimmed().isEmpty() ? mConfig->GetDataPath() + outName : folder + QLatin1Char('/') + outName;
  }
  std::unique_ptr<TSaveDialogWithPreview> dialog;
  if (Shifts()) {
    dialog = std::make_unique<TDialogSaveErrorComputationSettings>(this, *mConfig, proposal);
    dialog->SetFilter(Text(_DlgErrorComputationOpenDialogSettingsFilter));
    dialog->SetTitle(Text(_DlgErrorComputation04a));
  } else {
    dialog = std::make_unique<TDialogSavePositionalAveragesSettings>(this, *mConfig, proposal);
    dialog->SetFilter(Text(_DlgPositionalAveragesOpenDialogSettingsFilter));
    dialog->SetTitle(Text(_DlgPositionalAverages04a));
  }
  dialog->SetDefaultExt(ext);
  dialog->SetInitialDir(proposal.isEmpty() ? mConfig->GetDataPath() : QFileInfo(proposal).absolutePath());
  dialog->SetFileName(proposal.isEmpty() ? QString() : QFileInfo(proposal).fileName());
  QString name;
  if (ChooseSettingsFileToSave(*dialog, mGlobalConfig, *mConfig, windowTitle(), ext, name)) SaveSettingsFile(name);
}

// ---------------------------------------------------------------- the output file

void TDialogAveragesTool::ButtonSelectOutputFileClick() {
  const int body = Body();
  QString proposal = OutputFileRelative();
  if (proposal.trimmed().isEmpty()) {
    // With no output file entered yet, the name is derived from the settings file.
    // completeBaseName drops only the last suffix, so "run.v2.x" gives "run.v2.pav" for averages
    // and "run.v2.WED" for shifts.
    const QString part = QFileInfo(SettingsFileNameRelative(*mConfig)).completeBaseName();
    if (!part.isEmpty()) proposal = part + (Shifts() ? QStringLiteral(".WED") : QStringLiteral(".pav"));
  }
  proposal = proposal.isEmpty() ? QString() : RelativeToAbsolutePath(proposal);
  std::unique_ptr<TOpenDialogWithPreview> dialog;
  // A suffix already in the proposal takes precedence over the standard one as default extension,
  // so an output file with a suffix of its own keeps that suffix when a new name is typed without
  // one.
  const QString suffix = QFileInfo(proposal).suffix();
  if (Shifts()) {
    dialog = std::make_unique<TDialogOpenErrorDataFile>(this, *mConfig, proposal);
    dialog->SetTitle(Text(_DlgErrorComputation45));
    dialog->SetFilter(Text(_DlgOpenSaveWEDFile_FilerDefault));
    dialog->SetDefaultExt(suffix.isEmpty() ? Text(_DlgOpenSaveWEDFile_Exttension) : suffix);
  } else {
    dialog = std::make_unique<TDialogOpenRecordFile>(this, *mConfig, TRecordPreviewKind::kPositionalAverages, proposal);
    dialog->SetTitle(Text(_DlgPositionalAverages45));
    dialog->SetFilter(Text(body == _Jupiter  ? _DlgOpenSavePavFile_FilerJupiter
                           : body == _Saturn ? _DlgOpenSavePavFile_FilerSaturn
                                             : _DlgOpenSavePavFile_FilerDefault));
    dialog->SetDefaultExt(suffix.isEmpty() ? Text(_DlgOpenSavePavFile_Exttension) : suffix);
  }
  // This is an open dialog used to pick a file that the run will write, so a name that does not
  // exist yet has to be accepted.
  dialog->AcceptNewFileNames();
  dialog->SetInitialDir(proposal.isEmpty() ? mConfig->GetDataPath() : QFileInfo(proposal).absolutePath());
  dialog->SetFileName(proposal);
  if (dialog->Execute()) {
    QString name = dialog->FileName();
    if (QFileInfo(name).suffix().isEmpty()) name += QLatin1Char('.') + dialog->DefaultExt();
    SetChosenOutputFile(name);
  }
  // Validation runs after a cancelled dialog too, not only after a new name was set.
  ValidateInputs();
}

void TDialogAveragesTool::SetChosenOutputFile(const QString& fileName) {
  mEditOutputFileName->setText(OutputFileNameAsChosen(fileName));
}

void TDialogAveragesTool::ButtonViewOutputFileClick() {
  const int body = Body();
  const QString name = RelativeToAbsolutePath(OutputFileRelative());
  // An output file that does not exist is passed over without a message.
  if (!QFileInfo(name).isFile()) return;
  if (Shifts()) {
    TClassErrorDataFile file(TPlanet(body), name);
    if (!file.LoadData(name)) {
      // A file that does not load is named, not shown as an empty report.
      TPlanet other = _Unknown;
      // The planet is read separately to tell two failures apart: a file of another planet is
      // reported with that planet's name, anything else with the general message.
      if (file.ReadPlanet(name, other) && IsRealPlanet(other) && mConfig->IsOtherPlanet(other))
        ShowError(Text(_DlgSelection05) + name + FormatText(Text(_DlgSelection06a), {mConfig->PlanetName(other)}));
      else
        ShowError(Text(_DlgViewMeasurements26) + name);
      return;
    }
    TDialogTextView* view =
        TDialogTextView::CreateWithText(nullptr, file.GetFileName(), file.mLogData, TClassConfig::Global(), false,
                                        !IsOldDosFileKind(name), true, QString(), true);
    if (view) view->ShowAsChild(FindChildWindowArea());
    return;
  }
  TPlanet filePlanet = _Unknown;
  // The file object lives only in the inner block. It is gone before the list window opens the
  // same file, and just the validity and the planet found are carried out of it.
  bool valid = false;
  {
    TClassObjectFilePAV file(TPlanet(body), name, true, false, false);
    valid = file.IsValid();
    if (!valid) filePlanet = file.GetFilePlanet();
  }
  if (valid) {
    OpenRecordListWindow(TRecordChooserKind::PositionalAverages, name, true, -1, false);
  } else if (IsRealPlanet(filePlanet) && mConfig->IsOtherPlanet(filePlanet)) {
    ShowError(Text(_DlgSelection05) + name + FormatText(Text(_DlgSelection06a), {mConfig->PlanetName(filePlanet)}));
  } else {
    ShowError(Text(_DlgViewMeasurements26) + name);
  }
}

// ---------------------------------------------------------------- the drift clipboard

void TDialogAveragesTool::PopupMenuDriftDataPopup() {
  const int body = Body();
  const QList<QAction*> actions = mPopupMenuDriftData->actions();
  // The action is addressed by its position, so the first entry of the menu must remain the one
  // that depends on the clipboard. IsRealPlanet is tested before the entries are counted for that
  // planet.
  actions[0]->setEnabled(mGlobalClipboard && IsRealPlanet(body) &&
                         mGlobalClipboard->GetNumberOfValidLongDriftEntries(TPlanet(body)) > 0);
}

void TDialogAveragesTool::PasteDriftData() {
  ExchangeSettings(false);
  PasteDriftInto(this, ModData().mData);
  ExchangeSettings(true);
  ValidateInputs();
}

void TDialogAveragesTool::ResetDriftData() {
  // The round trip through the settings protects the other fields: without this first copy, the
  // ExchangeSettings(true) below would replace entries not yet copied with older values.
  ExchangeSettings(false);
  ModData().mData.mModLongNull = 0.0;
  ModData().mData.mModDriftDegPerDay = 0.0;
  ExchangeSettings(true);
  ValidateInputs();
}

bool TDialogAveragesTool::StepApparition(int mode) {
  ExchangeSettings(false);
  // When there is no step to make, the controls are not rewritten, and the false goes back to
  // HandleToolWindowKey through keys.stepApparition.
  if (!StepApparitionLimits(Body(), mode, ModData().mData)) return false;
  ExchangeSettings(true);
  ValidateInputs();
  return true;
}

// ---------------------------------------------------------------- keys and closing

void TDialogAveragesTool::keyPressEvent(QKeyEvent* event) {
  // The structure is filled anew for each key press, so the running state and the view button's
  // state are current. A key that HandleToolWindowKey does not take goes on to QWidget.
  TToolWindowKeys keys;
  keys.running = mInProgress;
  keys.closeWithEscape = mGlobalConfig.mGlobalData9.mCloseWindowWithESCKey;
  keys.outputViewable = mButtonViewOutputFile->isEnabled();
  keys.start = [this] { StartClick(); };
  keys.close = [this] { mButtonClose->click(); };
  keys.help = [this] { mConfig->CallHelpTopic(HelpTopic()); };
  keys.saveSettings = [this] { SaveSettingsClick(); };
  keys.loadSettings = [this] { LoadSettingsClick(); };
  keys.viewOutput = [this] { ButtonViewOutputFileClick(); };
  keys.stepApparition = [this](int mode) { return StepApparition(mode); };
  if (!HandleToolWindowKey(event, keys)) QWidget::keyPressEvent(event);
}

void TDialogAveragesTool::closeEvent(QCloseEvent* event) {
  // Closing is refused during a run, because StartClick and Run are still on the stack and go on
  // using this window's members when the work returns.
  if (mInProgress) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- the run

void TDialogAveragesTool::StartClick() {
  // A call during a run means stop. It only sets the cancel flag and passes the request to
  // mProgress; the outer call, still inside Run, ends the run and restores the controls.
  if (mInProgress) {
    *mpMacroCancel = true;
    mProgress.RequestStop();
    return;
  }
  ValidateInputs();
  if (!mValid) {
    // Invalid input shows no box here; the reason is left in mRetStr, where a macro can pick it
    // up.
    mRetStr = Text(_DlgGraphic89);
    return;
  }
  // The flag is set before UpdateControls so that the controls show the running state, and it is
  // cleared before the second UpdateControls for the same reason.
  mInProgress = true;
  ExchangeSettings(false);
  UpdateControls();
  // In macro mode the flag may belong to the caller of ExecuteMacro, so a cancel that was already
  // requested must not be wiped out.
  if (!mMacroMode) *mpMacroCancel = false;
  // Every exception ends here. If one passed through, mInProgress would stay true: closeEvent
  // would refuse to close the window, and each further start would be taken for a stop.
  try {
    Run();
  } catch (...) {
    mRetStr = Text(Shifts() ? _DlgErrorComputation95 : _DlgPositionalAverages95);
    if (!mMacroMode) ShowError(mRetStr);
  }
  mInProgress = false;
  UpdateControls();
  ValidateInputs();
}

void TDialogAveragesTool::Run() {
  // The results of the previous run are cleared first, since an empty mRetStr afterwards stands
  // for a run without a message.
  mRetStr.clear();
  mOutputKept = false;
  mMacroWarnings.clear();
  const QString output = RelativeToAbsolutePath(OutputFileRelative());
  TAveragesResult result;
  // The result is captured by reference, because RunToolWork gets only a callable and Finish needs
  // the outcome after it returns.
  const auto work = [this, &result](bool overwrite) {
    result = Shifts() ? mShifts->doIt(overwrite, mProgress) : mAverages->doIt(overwrite, mProgress);
  };
  if (!RunToolWork(this, *mConfig, mGlobalConfig, mProgress, mMacroMode, mOverwriteOutputFilesInMacroMode,
                   mpMacroCancel, output, mRetStr, work)) {
    // Only the user's No leaves a text here.
    mOutputKept = !mRetStr.isEmpty();
    return;
  }
  // In macro mode the report on the input files is collected for the caller; in a normal run
  // Finish shows it in a box instead.
  if (mMacroMode) mMacroWarnings = InputFilesReport(result, [this](TStringID id) { return Text(id); });
  Finish(result, output);
}

void TDialogAveragesTool::Finish(const TAveragesResult& result, const QString& output) {
  const auto text = [this, &result] {
    return result.mTextValues.isEmpty() ? Text(result.mText) : FormatText(Text(result.mText), result.mTextValues);
  };
  switch (result.mStatus) {
    case TSelectionResult::kDone:
      // _LastElement serves as "no text". Any other value on a finished run is a message to pass
      // on, and the offer to open the output is then skipped.
      if (result.mText != _LastElement) {
        // No window held enough records: the empty file is written all the same.
        mRetStr = text();
        if (!mMacroMode) ShowError(mRetStr);
        return;
      }
      // A macro run that succeeds ends without sound or question and leaves mRetStr empty.
      if (mMacroMode) return;
      PlayProgramSound(TProgramSound::kChimes);
      if (const QStringList report = InputFilesReport(result, [this](TStringID id) { return Text(id); });
          !report.isEmpty())
        ShowInformationBox(mConfig.get(), windowTitle(), report.join(QLatin1Char('\n')));
      // Both kinds offer to open the new output. Shifts go through the view button's method, while
      // averages open the list window directly on the path this run wrote.
      if (Shifts()) {
        if (AskYesNo(mConfig.get(), windowTitle(), Text(_DlgErrorComputation91), tkbYes) == mrYes)
          ButtonViewOutputFileClick();
      } else if (AskYesNo(mConfig.get(), windowTitle(), Text(_DlgPositionalAverages91), tkbYes) == mrYes) {
        OpenRecordListWindow(TRecordChooserKind::PositionalAverages, output, true, -1, false);
      }
      return;
    case TSelectionResult::kStopped:
      // A stop during a macro is handed on through the flag, so that the caller who supplied it
      // learns of it too.
      if (mMacroMode) *mpMacroCancel = true;
      return;
    case TSelectionResult::kOverwriteQuestion:
      // No box is shown for this status, even outside macro mode; the text is only left in
      // mRetStr.
      mRetStr = Text(_DlgMapComputation05) + output + Text(_DlgMapComputation10a);
      return;
    case TSelectionResult::kFailed:
      mRetStr = text();
      // An earlier output that stays under another name is named where it is.
      for (const QString& line : EarlierFilesAsideMessages(result.mEarlierAside, Text(_FileEarlierKeptAside)))
        mRetStr += QLatin1Char('\n') + line;
      if (!mMacroMode) {
        PlayProgramSound(TProgramSound::kChord);
        ShowError(mRetStr);
      }
      return;
  }
}

void TDialogAveragesTool::ExecuteMacro(bool* cancel) {
  if (!mMacroMode) return;
  // The planet is tested first, so the macro's settings file is not loaded when no real planet is
  // set. Either failure leaves its text in mRetStr and starts no run.
  if (!IsRealPlanet(Body()) || !SettingsObject().LoadData(mMacroFile)) {
    mRetStr = Text(_DlgSelection05) + mMacroFile + Text(_DlgSelection06);
    return;
  }
  SettingsFileNameRelative(*mConfig) = AbsoluteToRelativePath(mMacroFile);
  ExchangeSettings(true);
  ValidateInputs();
  // StartClick and Finish write through mpMacroCancel, so it must always point to a live flag;
  // this local one stands in when the caller passes none.
  bool ownFlag = false;
  mpMacroCancel = cancel ? cancel : &ownFlag;
  StartClick();
  // The pointer goes back to the member flag before ownFlag leaves scope, as a later start or stop
  // would otherwise write to a dead variable.
  mpMacroCancel = &mMacroCancelInternal;
}
