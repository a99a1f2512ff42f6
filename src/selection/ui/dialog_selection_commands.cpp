// The commands of the selection window: its sub-dialogs, settings files, the
// modified system and the drift clipboard, keys, and the run.
#include "selection/ui/dialog_selection.h"

#include "astro/central_meridian_times.h"
#include "astro/ephemeris_parameter.h"
#include "base/edit_mask.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "base/ui/mask_edit.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/sound_player.h"
#include "imaging/ui/computation_window_support.h"
#include "platform/format_settings.h"
#include "records/drift_clipboard.h"
#include "records/file_type.h"
#include "records/file_types.h"
#include "records/measurement_files.h"
#include "selection/selection_engine.h"
#include "selection/selection_inputs.h"
#include "selection/ui/dialog_selection_channels.h"
#include "selection/ui/dialog_selection_files.h"
#include "selection/ui/dialog_selection_objects.h"
#include "selection/ui/dialog_selection_sorting.h"
#include "selection/ui/selection_settings_dialogs.h"
#include "selection/ui/tool_window_support.h"
#include "settings/config.h"
#include "settings/config_selection.h"
#include "drifts/ui/drift_pick.h"
#include "views/ui/file_choosers.h"
#include "views/ui/record_open_dialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <map>
#include <memory>

namespace {

// The program's date range, 1583-01-01 to 2100-01-01.
constexpr double kFirstJD = 2299238.5;
// Julian days begin at noon, so midnight falls on .5 and both limits are 0h of their date:
// 1582-10-15 is 2299160.5, and 78 days later 1583-01-01 is 2299238.5. CopyDriftData passes both
// limits along with the drift it copies.
constexpr double kLastJD = 2488069.5;

// The modified system of the latest run of each body, in which the list of
// its result shows the records: kept for the program's life, since a list may
// outlive the window that ran the selection.
TClassObjectPositionModification& LatestRunModification(TPlanet body) {
  // The lookup in the next line inserts an empty pointer for a body not seen before, and the null
  // test then creates its object. A later run of the same body gets the same object back and
  // overwrites its contents, so its address stays the same.
  static std::map<int, std::unique_ptr<TClassObjectPositionModification>> latest;
  auto& m = latest[int(body)];
  if (!m) m = std::make_unique<TClassObjectPositionModification>(body);
  return *m;
}

}  // namespace

// ---------------------------------------------------------------- sub-dialogs

void TDialogSelection::ButtonSelectDataFilesClick() {
  // Typed values go into the settings first, for two reasons: the dialog gets a pointer to the
  // modified system and shows record lists in it, and after OK the settings are written back over
  // the controls, which would wipe out anything not yet stored.
  ExchangeSettings(false);
  TDialogSelectionFiles dialog(this, *mConfig, mGlobalConfig, mGlobalClipboard, BelowButton(mButtonSelectDataFiles),
                               &Settings().mModData);
  if (dialog.exec() == QDialog::Accepted) {
    ExchangeSettings(true);
    UpdateFilesLabel();
    ValidateInputs();
  }
}

void TDialogSelection::ButtonObjectsClick() {
  TDialogSelectionObjects dialog(this, *mConfig, BelowButton(mButtonObjects));
  // OK refreshes just the summary label. No validation is needed here, since StartSelektionClick
  // validates again before a run.
  if (dialog.exec() == QDialog::Accepted) UpdateObjectsLabel();
}

void TDialogSelection::ButtonChannelsClick() {
  TDialogSelectionChannels dialog(this, *mConfig, BelowButton(mButtonObjects));
  // The channels are part of the same summary as the objects, so both dialogs refresh one label.
  if (dialog.exec() == QDialog::Accepted) UpdateObjectsLabel();
}

void TDialogSelection::ButtonSortingParameterClick() {
  TDialogSelectionSorting dialog(this, *mConfig, BelowButton(mButtonSortingParameter));
  if (dialog.exec() == QDialog::Accepted) UpdateSortingLabel();
}

// ---------------------------------------------------------------- settings files

void TDialogSelection::ShowError(const QString& text) const { ShowErrorBox(mConfig.get(), windowTitle(), text); }

void TDialogSelection::ResetClick() {
  // Anything but a Yes leaves the settings untouched.
  if (AskYesNo(mConfig.get(), windowTitle(), Text(_DlgSelection15), tkbNo) != mrYes) return;
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  // The reset settings no longer belong to the file they were loaded from. With the name cleared,
  // the next save proposes the data folder and not that file's folder.
  mConfig->Data(body).mSelectionSettingsFileNameRelativ_WIDE.clear();
  Settings().ResetData();
  ExchangeSettings(true);
  ValidateInputs();
  UpdateControls();
}

// Loads the settings from a file and shows them. The file name is stored after a successful load,
// so a failed one leaves the earlier name in place; the error text is built from the settings
// object that tried to read the file.
bool TDialogSelection::LoadSettingsFile(const QString& fileName) {
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  if (Settings().LoadData(fileName)) {
    mConfig->Data(body).mSelectionSettingsFileNameRelativ_WIDE = AbsoluteToRelativePath(fileName);
    ExchangeSettings(true);
    ValidateInputs();
    UpdateControls();
    return true;
  }
  ShowError(SettingsLoadFailureText(*mConfig, Settings(), fileName));
  return false;
}

void TDialogSelection::LoadSettingsClick() {
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  const QString stored = mConfig->Data(body).mSelectionSettingsFileNameRelativ_WIDE;
  // The stored name is relative. A blank one gives an empty proposal, and the dialog then starts
  // in the data folder.
  const QString proposal = stored.trimmed().isEmpty() ? QString() : RelativeToAbsolutePath(stored);
  TDialogOpenSelectionSettings dialog(this, *mConfig, proposal);
  dialog.SetDefaultExt(Text(_DlgSelectionOpenDialogSettingsDefaultExt));
  dialog.SetFilter(Text(body == _Jupiter  ? _DlgSelectionOpenDialogSettingsFilterWithPCKIRVA
                        : body == _Saturn ? _DlgSelectionOpenDialogSettingsFilterWithPCDOLTA
                                          : _DlgSelectionOpenDialogSettingsFilter));
  dialog.SetInitialDir(proposal.isEmpty() ? mConfig->GetDataPath() : QFileInfo(proposal).absolutePath());
  dialog.SetTitle(Text(_DlgSelection04));
  if (dialog.Execute()) LoadSettingsFile(dialog.FileName());
}

// Writes the settings and remembers the file name only when the writing succeeded. The caption is
// updated after the name is stored. The caller must have moved the controls into the settings
// before, as SaveSettingsClick does.
bool TDialogSelection::SaveSettingsFile(const QString& fileName) {
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  if (!Settings().SaveData(fileName)) {
    ShowError(Text(_DlgSelection13) + fileName + Text(_DlgSelection14));
    return false;
  }
  mConfig->Data(body).mSelectionSettingsFileNameRelativ_WIDE = AbsoluteToRelativePath(fileName);
  UpdateCaption();
  return true;
}

void TDialogSelection::SaveSettingsClick() {
  ValidateInputs();
  ExchangeSettings(false);
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  const QString ext = Text(_DlgSelectionOpenDialogSettingsDefaultExt);
  const QString stored = mConfig->Data(body).mSelectionSettingsFileNameRelativ_WIDE;
  // The proposed settings name follows the output file: an output obs.wse gives obs with the
  // settings extension, in the folder of the last settings file, or in the data folder when there
  // is none. Without an output name nothing is proposed.
  QString outName = QFileInfo(Settings().mSelectionsFileRelativ_WIDE).fileName();
  QString proposal;
  if (!outName.trimmed().isEmpty()) {
    SetFileExt(outName, ext);
    const QString folder = QFileInfo(RelativeToAbsolutePath(stored)).absolutePath();
    proposal = stored.trimmed().isEmpty() ? mConfig->GetDataPath() + outName : folder + QLatin1Char('/') + outName;
  }
  TDialogSaveSelectionSettings dialog(this, *mConfig, proposal);
  dialog.SetFilter(Text(_DlgSelectionOpenDialogSettingsFilter));
  dialog.SetDefaultExt(ext);
  dialog.SetInitialDir(proposal.isEmpty() ? mConfig->GetDataPath() : QFileInfo(proposal).absolutePath());
  dialog.SetFileName(proposal.isEmpty() ? QString() : QFileInfo(proposal).fileName());
  dialog.SetTitle(Text(_DlgSelection04a));
  QString name;
  // The name is filled in by the chooser and used only when it returns true.
  if (ChooseSettingsFileToSave(dialog, mGlobalConfig, *mConfig, windowTitle(), ext, name)) SaveSettingsFile(name);
}

void TDialogSelection::ButtonSelectSelFileClick() {
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  QString proposal = Settings().mSelectionsFileRelativ_WIDE;
  // Without an output name yet, the settings file lends its name: completeBaseName drops the last
  // suffix and the folder, so a settings file a.b.ext proposes a.b.wse. With no settings file
  // either, the proposal stays empty.
  if (proposal.trimmed().isEmpty()) {
    QString part = QFileInfo(mConfig->Data(body).mSelectionSettingsFileNameRelativ_WIDE).completeBaseName();
    if (!part.isEmpty()) proposal = part + QStringLiteral(".wse");
  }
  proposal = proposal.isEmpty() ? QString() : RelativeToAbsolutePath(proposal);
  TDialogOpenRecordFile dialog(this, *mConfig, TRecordPreviewKind::kSelections, proposal);
  dialog.AcceptNewFileNames();
  dialog.SetTitle(Text(_DlgSelection45));
  dialog.SetFilter(Text(body == _Jupiter  ? _DlgOpenSaveSelFile_FilerJupiter
                        : body == _Saturn ? _DlgOpenSaveSelFile_FilerSaturn
                                          : _DlgOpenSaveSelFile_FilerDefault));
  // An output that already has its own suffix keeps it as the default extension; the general one
  // is the fallback.
  const QString suffix = QFileInfo(proposal).suffix();
  dialog.SetDefaultExt(suffix.isEmpty() ? Text(_DlgOpenSaveSelFile_Exttension) : suffix);
  dialog.SetInitialDir(proposal.isEmpty() ? mConfig->GetDataPath() : QFileInfo(proposal).absolutePath());
  dialog.SetFileName(proposal);
  if (dialog.Execute()) {
    QString name = dialog.FileName();
    // A name typed without a suffix gets the default extension, so run1 becomes run1.wse when that
    // extension is wse.
    if (QFileInfo(name).suffix().isEmpty()) name += QLatin1Char('.') + dialog.DefaultExt();
    SetChosenOutputFile(name);
  }
  // Runs after a cancelled dialog as well.
  ValidateInputs();
}

// Puts the name into the edit field and leaves the settings alone; ExchangeSettings(false) moves
// the controls' values over later.
void TDialogSelection::SetChosenOutputFile(const QString& fileName) {
  mEditSelFileName->setText(OutputFileNameAsChosen(fileName));
}

// ---------------------------------------------------------------- the modified system and the drift clipboard

void TDialogSelection::PopupMenuDriftDataPopup() {
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  const QList<QAction*> actions = mPopupMenuDriftData->actions();
  // The entry is addressed by its position, the second in the menu, so this index has to move with
  // the menu's order. The tests run from left to right: without a clipboard or a real planet the
  // clipboard is not asked.
  actions[1]->setEnabled(mGlobalClipboard && IsRealPlanet(body) &&
                         mGlobalClipboard->GetNumberOfValidLongDriftEntries(TPlanet(body)) > 0);
}

// Copies the modified system to the clipboard as a drift, with underscores in place of names and
// the program's whole date range. The settings take over the controls first, so that the values on
// screen are the ones copied; without a clipboard nothing more happens.
void TDialogSelection::CopyDriftData() {
  ExchangeSettings(false);
  if (!mGlobalClipboard) return;
  const TPlanet body = mConfig->mGlobalData.mApplicationPlanet;
  const TObjectPositionModificationData& m = Settings().mModData.mData;
  TClassClipboardDriftData drift(body);
  drift.setLongDrift(QStringLiteral("_________"), QStringLiteral("__"), m.mModJDNull, kFirstJD, kLastJD, m.mModLongNull,
                     m.mModDriftDegPerDay, m.mModSystem, 0.0, 0.0, QString(), 0);
  mGlobalClipboard->AddDrift(drift);
}

void TDialogSelection::PasteDriftData() {
  ExchangeSettings(false);
  // The drift is written straight into the settings. The exchange before keeps other typed values
  // from being lost, and the one after shows the new values in the controls.
  PasteDriftInto(this, Settings().mModData.mData);
  ExchangeSettings(true);
  ValidateInputs();
}

// Zeroes the longitude and the drift rate; the null date and the rotation system keep their
// values.
void TDialogSelection::ResetDriftData() {
  ExchangeSettings(false);
  Settings().mModData.mData.mModLongNull = 0.0;
  Settings().mModData.mData.mModDriftDegPerDay = 0.0;
  ExchangeSettings(true);
  ValidateInputs();
}

// Moves the limits in the settings by one step of the given mode and shows them. When no step is
// possible it returns false, which the key handler passes on, and the controls are not reloaded.
bool TDialogSelection::StepApparition(int mode) {
  ExchangeSettings(false);
  if (!StepApparitionLimits(mConfig->mGlobalData.mApplicationPlanet, mode, Settings().mModData.mData)) return false;
  ExchangeSettings(true);
  ValidateInputs();
  return true;
}

// ---------------------------------------------------------------- keys and closing

void TDialogSelection::keyPressEvent(QKeyEvent* event) {
  TToolWindowKeys keys;
  keys.running = mSelectionInProgress;
  keys.closeWithEscape = mGlobalConfig.mGlobalData9.mCloseWindowWithESCKey;
  keys.outputViewable = mButtonViewOutputFile->isEnabled();
  // The start key also stops a run, because StartSelektionClick turns into a stop request while
  // one is in progress.
  keys.start = [this] { StartSelektionClick(); };
  // Closing goes through the button's click, which does nothing while the button is disabled.
  keys.close = [this] { mButtonClose->click(); };
  keys.help = [this] { mConfig->CallHelpTopic(QStringLiteral("Selection")); };
  keys.saveSettings = [this] { SaveSettingsClick(); };
  keys.loadSettings = [this] { LoadSettingsClick(); };
  keys.viewOutput = [this] { ButtonViewOutputFileClick(); };
  keys.stepApparition = [this](int mode) { return StepApparition(mode); };
  if (!HandleToolWindowKey(event, keys)) QWidget::keyPressEvent(event);
}

void TDialogSelection::closeEvent(QCloseEvent* event) {
  // While a run is in progress the window has to stay, since the run works on its members: the
  // progress, the result text and the selection object.
  if (!IgnoreCloseDuringRun(event, mSelectionInProgress)) QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- the run

void TDialogSelection::StartSelektionClick() {
  if (mSelectionInProgress) {
    *mpMacroCancel = true;
    mProgress.RequestStop();
    return;
  }
  ValidateInputs();
  if (!mValid) {
    // No message box here: the text is left in mRetStr, where a macro's caller can find it.
    mRetStr = Text(_DlgGraphic89);
    return;
  }
  // Set before UpdateControls, so that the controls are updated for a running selection, and
  // before any work, so that a second click is taken as a stop.
  mSelectionInProgress = true;
  ExchangeSettings(false);
  UpdateControls();
  // In macro mode the flag belongs to the caller of ExecuteMacro and may already hold a cancel, so
  // it is not cleared.
  if (!mMacroMode) *mpMacroCancel = false;
  // An exception becomes a message. If it left this method, mSelectionInProgress would stay set:
  // the window would refuse to close, and the next start would be taken for a stop.
  try {
    RunSelection();
  } catch (...) {
    mRetStr = Text(_DlgSelection95);
    if (!mMacroMode) ShowError(mRetStr);
  }
  mSelectionInProgress = false;
  UpdateControls();
  ValidateInputs();
}

void TDialogSelection::RunSelection() {
  // The text must be empty on entry, because after a refused run a non-empty one is read as the
  // user's No. The output flag and the warnings are likewise those of this run alone.
  mRetStr.clear();
  mOutputKept = false;
  mMacroWarnings.clear();
  const QString output = RelativeToAbsolutePath(Settings().mSelectionsFileRelativ_WIDE);
  TSelectionResult result;
  if (!RunToolWork(this, *mConfig, mGlobalConfig, mProgress, mMacroMode, mOverwriteOutputFilesInMacroMode,
                   mpMacroCancel, output, mRetStr,
                   [this, &result](bool overwrite) { result = mClassSelection->doIt(overwrite, mProgress); })) {
    // Only the user's No leaves a text here.
    mOutputKept = !mRetStr.isEmpty();
    return;
  }
  // Collected before the status is looked at, so that a macro gets the report on the input files
  // also when the run was stopped or failed.
  if (mMacroMode) mMacroWarnings = InputFilesReport(result, [this](TStringID id) { return Text(id); });
  switch (result.mStatus) {
    case TSelectionResult::kDone:
      // A macro run ends in silence: no sound, no report box and no question about opening the
      // result.
      if (mMacroMode) return;
      PlayProgramSound(TProgramSound::kChimes);
      if (const QStringList report = InputFilesReport(result, [this](TStringID id) { return Text(id); });
          !report.isEmpty())
        ShowInformationBox(mConfig.get(), windowTitle(), report.join(QLatin1Char('\n')));
      if (AskYesNo(mConfig.get(), windowTitle(), Text(_DlgSelection91), tkbYes) == mrYes) OpenRunResult(result);
      return;
    case TSelectionResult::kStopped:
      // Passes the stop on through the flag, so that the caller of ExecuteMacro learns of it.
      if (mMacroMode) *mpMacroCancel = true;
      return;
    case TSelectionResult::kOverwriteQuestion:
      mRetStr = Text(_DlgMapComputation05) + output + Text(_DlgMapComputation10a);
      return;
    case TSelectionResult::kFailed:
      // The complete text goes into mRetStr in both modes; sound and box follow only outside a
      // macro.
      mRetStr = Text(result.mText);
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

// The result in the run's modified system: the phase corrections are already
// in the selected longitudes.
void TDialogSelection::OpenRunResult(const TSelectionResult& result) {
  const TPlanet body = mConfig->mGlobalData.mApplicationPlanet;
  // The run's system also becomes that of the global configuration. The phase correction is reset
  // on the list's own copy alone, so the settings and the global configuration keep theirs.
  mGlobalConfig.Data(body).mSelectionConfig->mModData.CopyData(Settings().mModData);
  TClassObjectPositionModification& shown = LatestRunModification(body);
  shown.CopyData(Settings().mModData);
  shown.ResetPhaseCorrection();
  // The list gets the address of the long-lived object and not of the settings, which belong to
  // this window.
  OpenResultListWindow(TRecordChooserKind::Selections, result.mFileName, &shown);
}

// Loads the macro's settings file and runs the selection with it. It does nothing outside macro
// mode; a file that does not load, or a body that is no real planet, leaves a text in mRetStr and
// no run starts.
void TDialogSelection::ExecuteMacro(bool* cancel) {
  if (!mMacroMode) return;
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  if (!IsRealPlanet(body) || !Settings().LoadData(mMacroFile)) {
    mRetStr = Text(_DlgSelection05) + mMacroFile + Text(_DlgSelection06);
    return;
  }
  mConfig->Data(body).mSelectionSettingsFileNameRelativ_WIDE = AbsoluteToRelativePath(mMacroFile);
  ExchangeSettings(true);
  ValidateInputs();
  // Without a caller's flag a local one stands in during the run. It dies with this method, so
  // mpMacroCancel must point back to the member flag before the return.
  bool ownFlag = false;
  mpMacroCancel = cancel ? cancel : &ownFlag;
  StartSelektionClick();
  mpMacroCancel = &mMacroCancelInternal;
}

void TDialogSelection::ButtonViewOutputFileClick() {
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  const QString name = RelativeToAbsolutePath(Settings().mSelectionsFileRelativ_WIDE);
  if (!QFileInfo(name).isFile()) return;
  TPlanet filePlanet = _Unknown;
  bool valid = false;
  {
    // The block closes the file object before a list window opens the same file. The planet is
    // read inside it, while the object still exists, and only when the file is not valid for the
    // current body.
    TClassObjectFileWSE file(TPlanet(body), name, true, false, false);
    valid = file.IsValid();
    if (!valid) filePlanet = file.GetFilePlanet();
  }
  if (valid) {
    OpenRecordListWindow(TRecordChooserKind::Selections, name, true, -1, false);
  } else if (IsRealPlanet(filePlanet) && mConfig->IsOtherPlanet(filePlanet)) {
    // A file of another planet is reported with that planet's name; other unreadable files get the
    // general text below.
    ShowError(Text(_DlgSelection05) + name + FormatText(Text(_DlgSelection06a), {mConfig->PlanetName(filePlanet)}));
  } else {
    ShowError(Text(_DlgViewMeasurements26) + name);
  }
}
