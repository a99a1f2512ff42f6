/*
 * Shows the records of one single-drift file page by page and runs the commands that change the
 * file or pass records on: editing, sorting, saving, attaching, copying to the drift clipboard,
 * printing and exporting. The access mode is settled once in the constructor, where the file is
 * opened and closed as a trial. Records are edited in another window reached through an installed
 * link, and the commands that need it stay off while none is set. Saving and attaching get their
 * target from a function passed in, let the transfer routines do the work and turn the result into
 * sounds and messages. At the end the window is registered with the record choosers, which can
 * then probe, preview and open such files.
 */
#include "drifts/ui/view_single_drifts.h"

#include "base/file_watch.h"
#include "base/paths.h"
#include "base/progress.h"
#include "base/safe_file.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/sound_player.h"
#include "drifts/ui/dialog_export_drift_records.h"
#include "drifts/ui/dialog_list_printing_single_drifts.h"
#include "drifts/ui/dialog_sorting_criteria_single_drift.h"
#include "drifts/ui/drift_file_dialogs.h"
#include "imaging/ui/imaging_ui_services.h"
#include "views/ui/file_choosers.h"
#include "records/drift_clipboard.h"
#include "settings/config.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTableView>

namespace {

// Created on first use and empty until SetSingleDriftEditorLink is called. IsCommandEnabled and
// Edit both test it before use.
TSingleDriftEditorLink& EditorLink() {
  static TSingleDriftEditorLink link;
  return link;
}

// Names are shown with the platform's separators; the unconverted name is what goes to the file
// routines.
QString Shown(const QString& name) { return QDir::toNativeSeparators(name); }

}  // namespace

void SetSingleDriftEditorLink(TSingleDriftEditorLink link) { EditorLink() = std::move(link); }

TDialogViewSingleDrifts::TDialogViewSingleDrifts(TClassConfig& globalConfig, const QString& fileName, bool readOnly,
                                                 int32_t gotoIndex, QWidget* parent)
    : TDialogViewAbstract(globalConfig, nullptr, nullptr, nullptr, parent) {
  const TPlanet body = TPlanet(globalConfig.mGlobalData.mApplicationPlanet);
  // This record serves as the template for new ones. It belongs to the window and keeps its
  // content between calls, so Edit can fall back on it.
  mObjectPositionToEdit = std::make_unique<TClassClipboardDriftData>(body);
  // The last argument is the create flag: a missing file is not made by opening its list.
  mFile = std::make_unique<TClassSingleDriftFile>(body, fileName, readOnly, false);
  mSource = std::make_unique<TSingleDriftRecordSource>(*mFile);
  // The mode reached at opening stays the window's: a file that could only be
  // read stays read-only here. A file that is no single-drift file of the
  // body lists nothing and cannot be changed.
  TListFileMode mode = TListFileMode::kClosed;
  if (mFile->IsValid()) {
    const bool opened = readOnly ? mFile->OpenSingleDriftFileForRead() : mFile->OpenSingleDriftFileForWrite();
    // The mode comes from what the file reports while still open, not from what was asked for. An
    // opening for writing that ends in another mode therefore gives a read-only window.
    if (opened) mode = mFile->GetFileMode() == _fsOpenForWrite ? TListFileMode::kWritable : TListFileMode::kReadOnly;
    mFile->CloseSingleDriftFile();
  }
  SetRecordSource(mSource.get(), mode);
  SetColumnSet(SingleDriftColumnSet());
  HideDateControls();
  // The choice is made once for the window's life; whether a visible command is enabled is a
  // separate matter for IsCommandEnabled.
  for (int i = 0; i < kListCommandCount; ++i) CommandAction(TListCommand(i))->setVisible(Offers(TListCommand(i)));
  mCopyToClipboard = new QAction(this);
  mPopupMenuRecords->addAction(mCopyToClipboard);
  connect(mCopyToClipboard, &QAction::triggered, this, &TDialogViewSingleDrifts::CopySelectionToClipboard);
  // The copy action is this window's own and not one of the list commands, so its state is worked
  // out here each time the menu opens.
  connect(mPopupMenuRecords, &QMenu::aboutToShow, this, &TDialogViewSingleDrifts::UpdateMenuItems);
  FinishConstruction(gotoIndex);
}

// With this flag set FillList returns before it reads through mFile.
TDialogViewSingleDrifts::~TDialogViewSingleDrifts() { mFormDestroyInProgress = true; }

void TDialogViewSingleDrifts::SetListColumns() {
  // All slots are hidden first, so changing from one list aspect to another leaves no column of
  // the old one behind.
  for (int slot = 0; slot < kSingleDriftSlots; ++slot) SetSlotVisible(slot, false);
  for (int slot : SingleDriftVisibleSlots(int(mListAspect))) SetSlotVisible(slot, true);
}

QString TDialogViewSingleDrifts::ColumnHeader(int slot, const TListHeaderState&) const {
  return Config().GetIDString(SingleDriftSlotHeader(slot, Config().mGlobalData.mApplicationPlanet));
}

void TDialogViewSingleDrifts::FillList() {
  if (mFormCreationInProgress || mFormResizeInProgress || mFormDestroyInProgress) return;
  // The page can be shorter than the grid near the end of the file. Rows past it are cleared and
  // stay blank without a note.
  const auto page = ReadSingleDriftPage(*mFile, ListFromPos(), DataRows());
  QString note;
  for (int row = 0; row < DataRows(); ++row) {
    ClearRow(row);
    const TClassClipboardDriftData* record = size_t(row) < page.size() ? page[size_t(row)].get() : nullptr;
    // A record that cannot be read leaves its row empty; the first is named.
    if (!record && size_t(row) < page.size() && note.isEmpty())
      note = FormatText(Config().GetIDString(_DlgComparision_29), {QString::number(ListFromPos() + row + 1)});
    if (!record) continue;
    const auto texts = SingleDriftRowTexts(*record, ListFromPos() + row + 1, Config());
    // Only cells of visible columns are filled. A change of the list aspect therefore needs the
    // list filled again, or the newly shown columns have no text.
    for (int slot = 0; slot < kSingleDriftSlots; ++slot)
      if (SlotShown(slot)) SetCell(row, slot, texts[size_t(slot)]);
  }
  SetStatusNote(note);
}

void TDialogViewSingleDrifts::PaintControls() {
  TDialogViewAbstract::PaintControls();
  SetListCaption(_DlgViewSingleDrifts05, QFileInfo(mFile->GetFileName()).completeBaseName());
  mCopyToClipboard->setText(Config().GetIDString(_DlgPlanning22));
}

QString TDialogViewSingleDrifts::GetSortingCaption() const { return Config().GetIDString(_DlgViewSingleDrifts28); }

// The reverse of a list of permissions: whatever is not named here is offered, so a command added
// to the list frame later appears in this window by itself.
bool TDialogViewSingleDrifts::Offers(TListCommand command) const {
  switch (command) {
    case TListCommand::kDriftComputation:
    case TListCommand::kEditLongModData:
    case TListCommand::kFileInfo: return false;
    default: return true;
  }
}

// The editor link is an additional condition: with one installed, the three editing commands still
// go through the base class's checks. Exporting the selection and selecting everything skip those
// checks and are always enabled.
bool TDialogViewSingleDrifts::IsCommandEnabled(TListCommand command) const {
  switch (command) {
    case TListCommand::kEditRecord:
    case TListCommand::kNewRecordBefore:
    case TListCommand::kNewRecordAppend:
      // The editor is another window of the program: without it these stay off.
      if (!EditorLink()) return false;
      break;
    case TListCommand::kExportSelection:
    case TListCommand::kSelectAll: return true;
    default: break;
  }
  return TDialogViewAbstract::IsCommandEnabled(command);
}

void TDialogViewSingleDrifts::UpdateMenuItems() {
  mCopyToClipboard->setEnabled(RecordCount() > 0 && !Selection().IsEmpty());
}

void TDialogViewSingleDrifts::MouseDoubleClickCall() {
  // In a read-only or closed list a double click does nothing.
  if (mFileModeIfOpen == TListFileMode::kWritable) RunCommand(TListCommand::kEditRecord);
}

void TDialogViewSingleDrifts::ContextHelpCall() { Config().CallHelpTopic(QStringLiteral("ListsSingleDrifts")); }

void TDialogViewSingleDrifts::RunKindCommand(TListCommand command) {
  switch (command) {
    case TListCommand::kEditRecord: Edit(TSingleDriftEditMode::kEdit); break;
    case TListCommand::kNewRecordAppend: Edit(TSingleDriftEditMode::kAdd); break;
    case TListCommand::kNewRecordBefore: Edit(TSingleDriftEditMode::kInsert); break;
    case TListCommand::kPrintSelection:
      TDialogListPrintingSingleDriftsFile(this, Config(), *mFile, Selection().ToSelectionList()).exec();
      break;
    case TListCommand::kPrintFile: TDialogListPrintingSingleDriftsFile(this, Config(), *mFile).exec(); break;
    // The chooser is passed as a function and not as a finished name, because SaveSelectionAs asks
    // again when a name is refused.
    case TListCommand::kSaveSelection: SaveSelectionAs([this] { return ChooseTarget(false); }); break;
    case TListCommand::kAttachSelection: AttachSelection([this] { return ChooseTarget(true); }); break;
    case TListCommand::kExportSelection:
    case TListCommand::kExportFile: {
      const TClassSelectionList selection = CommandSelection(command == TListCommand::kExportFile);
      // Format and folder are the program's settings: the dialog keeps them there.
      WithWatcherPaused(
          [&] { TDialogExportSelectedSingleDriftRecords(this, GlobalConfig(), *mFile, selection, true).exec(); });
      break;
    }
    default: break;
  }
}

void TDialogViewSingleDrifts::Edit(TSingleDriftEditMode mode) {
  // The link is tested here as well as in IsCommandEnabled, since calling an empty one would fail.
  if (!EditorLink()) return;
  TSingleDriftEditRequest request;
  request.owner = this;
  request.globalConfig = &GlobalConfig();
  request.fileName = mFile->GetFileName();
  request.mode = mode;
  // Editing sends the whole selection in a single call; the loop below is only for new records.
  if (mode == TSingleDriftEditMode::kEdit) {
    request.selection = Selection().ToSelectionList();
    EditorLink()(request);
    return;
  }
  // New records start from the marked one.
  if (MarkedIndex() >= 0 && mFile->OpenSingleDriftFileForRead()) {
    if (const auto marked = mFile->GetSingleDriftRecord(MarkedIndex())) mObjectPositionToEdit->CopyData(*marked);
    mFile->CloseSingleDriftFile();
  }
  // The request only borrows the template; the window owns it and keeps it through all rounds of
  // the loop.
  request.templateRecord = mObjectPositionToEdit.get();
  request.insertBefore = Selection().MinIndex();
  // Each OK asks for the next record, inserted behind the one before.
  while (EditorLink()(request)) {
    // With record 4 as the lowest selected, three inserted records go before positions 4, 5 and 6
    // and so keep the order in which they were entered. Appending has no use for the position and
    // leaves it alone.
    if (mode == TSingleDriftEditMode::kInsert) ++request.insertBefore;
  }
}

// Returns true only if the file was rewritten in the new order. The dialog starts with latitude,
// longitude and reference date as its three criteria, and leaving it without OK changes nothing.
bool TDialogViewSingleDrifts::SortRecordsChronologically() {
  TDialogDefineSortingCriteriaSingleDrift dialog(this, Config(), _scsdLatitude, _scsdLongitude, _scsdReferenceDate);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The worker sorts through an object of its own: the list may read pages
  // through the window's object while the sort runs. The file is rewritten
  // through a temporary file and stays as it was when the sort fails.
  TClassSingleDriftFile worker(mFile->GetPlanet(), mFile->GetFileName(), false, false);
  TProgress progress;
  QString error;
  bool ok = false;
  // The work refers to locals of this method, and the result is read straight afterwards, so the
  // call must not return before the sort has ended.
  RunWithProgress(
      this, Config().GetIDString(_DlgConverting_26c), progress,
      [&] {
        ok = worker.IsValid() &&
             worker.SortChronologically(dialog.mCriterion1, dialog.mCriterion2, dialog.mCriterion3, &progress, &error);
      },
      &Config());
  // The sort went through another object, so the window's own one reads the file data again. This
  // is done whatever the outcome.
  mFile->ReadFileData();
  const QString name = Shown(mFile->GetFileName());
  if (ok) {
    PlayProgramSound(TProgramSound::kChimes);
    ShowInformationBox(&Config(), QString(), FormatText(Config().GetIDString(_DlgSort_Ok), {name}));
    return true;
  }
  // A sort the user stopped is no error: it ends without sound or message.
  if (progress.Stopped()) return false;
  PlayProgramSound(TProgramSound::kChord);
  const QString message = FormatText(Config().GetIDString(_DlgSort_Error), {name});
  // A reason given by the sort is put on a line in front of the general message.
  ShowErrorBox(&Config(), QString(), error.isEmpty() ? message : error + QLatin1Char('\n') + message);
  return false;
}

// Tells how many records were left out, and of how many: with 2 skipped and 5 copied the values
// are 2 and 7. Nothing is said when none was skipped.
void TDialogViewSingleDrifts::TellLeftOut(const TSingleDriftTransfer& transfer) const {
  if (transfer.skipped == 0) return;
  ShowInformationBox(
      &Config(), QString(),
      FormatText(Config().GetIDString(_DlgSingleDriftsLeftOut),
                 {QString::number(transfer.skipped), QString::number(transfer.skipped + transfer.copied)}));
}

void TDialogViewSingleDrifts::CopySelectionToClipboard() {
  // A clipboard set on the window takes precedence over the program's global one. With neither,
  // the command does nothing.
  TClassClipboard* clipboard = mClipboard ? mClipboard : TClassClipboard::Global();
  if (!clipboard || RecordCount() < 1 || Selection().IsEmpty()) return;
  TSingleDriftTransfer transfer;
  CopySelectedSingleDriftsToClipboard(*mFile, Selection().ToSelectionList(), *clipboard, transfer);
  TellLeftOut(transfer);
}

// Attaching picks an existing file through the open dialog, saving names a file through the save
// dialog. An empty result means the user cancelled, and both callers rely on that.
QString TDialogViewSingleDrifts::ChooseTarget(bool forAttach) {
  const TClassConfig& c = Config();
  TFileDialogRequest r;
  r.mMode = forAttach ? TFileDialogRequest::OpenFile : TFileDialogRequest::SaveFile;
  r.mTitle = c.GetIDString(forAttach ? _DlgAttach_Caption : _DlgSaveAs_Caption);
  r.mFilter = c.GetIDString(_DlgViewSingleDrifts81);
  r.mDefaultExtension = QStringLiteral("sdf");
  // The dialog starts in the folder of the listed file, made absolute first because the stored
  // name may be relative.
  r.mInitialFolder = QFileInfo(RelativeToAbsolutePath(mFile->GetFileName())).absolutePath();
  r.mFileMustExist = forAttach;
  // The request keeps a reference to c, which is fine as it is run and dropped within this method.
  UseSingleDriftFilePreview(r, c);
  if (!RunFileDialog(this, r) || r.mFiles.isEmpty()) return {};
  QString name = r.mFiles.first();
  AddDefaultFileExt(QStringLiteral("sdf"), name);
  return name;
}

namespace {

// The sound and message at the end of an attach or save.
void ReportTransfer(const TClassConfig& c, bool ok, const QString& name, TStringID okText, TStringID errorText) {
  // The result selects the sound, the text and the kind of box together. The caller passes both
  // texts, so one function serves saving and attaching.
  PlayProgramSound(ok ? TProgramSound::kChimes : TProgramSound::kChord);
  const QString text = FormatText(c.GetIDString(ok ? okText : errorText), {Shown(name)});
  if (ok) {
    ShowInformationBox(&c, QString(), text);
  } else {
    ShowErrorBox(&c, QString(), text);
  }
}

}  // namespace

void TDialogViewSingleDrifts::AttachSelection(const std::function<QString()>& chooseTarget) {
  if (Selection().IsEmpty()) return;
  const TClassConfig& c = Config();
  const QString name = chooseTarget();
  if (name.isEmpty()) return;
  TSingleDriftTransfer transfer;
  // Set by the attach call and read only in the other-body case, to name the planet the target
  // file belongs to.
  TPlanet other = _Unknown;
  switch (AttachSelectedSingleDrifts(*mFile, Selection().ToSelectionList(), name, transfer, other)) {
    case TSingleDriftSaveResult::kSaved:
      ReportTransfer(c, true, name, _DlgAttach_Ok, _DlgAttach_Error);
      // Left-out records are mentioned only after a success, when the rest did reach the target.
      TellLeftOut(transfer);
      break;
    case TSingleDriftSaveResult::kSameFile:
      // Appending the listed file to itself would read records while they are written.
      ShowErrorBox(&c, QString(), FormatText(c.GetIDString(_DlgSaveAsSameFile), {Shown(name)}));
      break;
    case TSingleDriftSaveResult::kOtherBody:
      ShowErrorBox(&c, QString(),
                   c.GetIDString(_DlgSelection05) + Shown(name) +
                       FormatText(c.GetIDString(_DlgSelection06a), {c.PlanetName(other)}));
      break;
    case TSingleDriftSaveResult::kNotSingleDriftFile:
      ShowErrorBox(&c, QString(), c.GetIDString(_DlgViewMeasurements26) + Shown(name));
      break;
    case TSingleDriftSaveResult::kReadFailed:
    case TSingleDriftSaveResult::kWriteFailed: ReportTransfer(c, false, name, _DlgAttach_Ok, _DlgAttach_Error); break;
  }
}

void TDialogViewSingleDrifts::SaveSelectionAs(const std::function<QString()>& chooseTarget) {
  if (Selection().IsEmpty()) return;
  const TClassConfig& c = Config();
  QString name;
  // The loop ends with a usable name or with a cancel. The listed file itself, or No to the
  // overwrite question, asks for another name; Yes goes on; any other answer gives up.
  for (;;) {
    name = chooseTarget();
    if (name.isEmpty()) return;
    // The listed file would lose every record not selected: it is never replaced.
    if (IsSameFile(mFile->GetFileName(), name)) {
      ShowErrorBox(&c, QString(), FormatText(c.GetIDString(_DlgSaveAsSameFile), {Shown(name)}));
      continue;
    }
    // No question is asked for a new file, nor when the program's settings turn overwrite
    // questions off.
    if (!QFileInfo::exists(name) || GlobalConfig().mGlobalData.mSkipOverwriteQuestions) break;
    const QString question = OverwriteQuestion(&c, Shown(name));
    const int answer = AskYesNo(&c, QString(), question, tkbNo);
    if (answer == mrYes) break;
    if (answer != mrNo) return;
  }
  TSingleDriftTransfer transfer;
  // Nothing has been written up to here; the call writes the selected records and counts those
  // copied and skipped.
  switch (SaveSelectedSingleDriftsAs(*mFile, Selection().ToSelectionList(), name, transfer)) {
    case TSingleDriftSaveResult::kSaved:
      ReportTransfer(c, true, name, _DlgSaveAs_Ok, _DlgSaveAs_Error);
      TellLeftOut(transfer);
      break;
    case TSingleDriftSaveResult::kSameFile:
      ShowErrorBox(&c, QString(), FormatText(c.GetIDString(_DlgSaveAsSameFile), {Shown(name)}));
      break;
    case TSingleDriftSaveResult::kReadFailed: ReportTransfer(c, false, name, _DlgSaveAs_Ok, _DlgSaveAs_Error); break;
    // Covers the results not named above, a failed write among them, with a message built around
    // the file name.
    default:
      ShowErrorBox(&c, QString(), c.GetIDString(_DlgMeasurement09) + Shown(name) + c.GetIDString(_DlgMeasurement10));
      break;
  }
}

// Fills in the three services a record chooser needs for this kind of file: probing, opening the
// list and preview. Call it before a chooser for single drifts is used.
void RegisterSingleDriftListWindow() {
  TRecordChooserServices services;
  services.probe = [](TPlanet planet, const QString& fileName, bool readOnly, bool create) {
    // The object lives only for the probe, and its findings are returned by value. Here the create
    // flag comes from the caller, unlike in the window, which never sets it.
    const TClassSingleDriftFile file(planet, fileName, readOnly, create);
    return TRecordFileProbe{file.IsValid(), file.GetLength(), file.GetFilePlanet()};
  };
  services.openList = [](const QString& fileName, bool readOnly, int recordIndex, bool) {
    TClassConfig* config = TClassConfig::Global();
    // Without a global configuration there is no body to open the file for, so the request is
    // dropped.
    if (!config) return;
    imaging_ui::ShowAsChildWindow(new TDialogViewSingleDrifts(*config, fileName, readOnly, recordIndex));
  };
  services.preview = UseSingleDriftFilePreview;
  SetRecordChooserServices(TRecordChooserKind::SingleDrifts, std::move(services));
}
