// The interactive half of the record list frame: keys, mouse, the go-to
// fields, the two popup menus with their enabling rules, and the delete,
// sort, select-all and export commands.
#include "lists/ui/dialog_view_abstract.h"

#include "settings/config.h"
#include "base/file_watch.h"
#include "base/progress.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/sound_player.h"
#include "lists/ui/dialog_export_selected_records.h"
#include "lists/ui/dialog_file_info.h"
#include "lists/ui/list_drift_tools.h"
#include "lists/ui/record_list_model.h"
#include "records/measurement_files.h"
#include "records/record_file.h"
#include "records/record_file_damage.h"
#include "records/record_file_save_as.h"
#include "records/record_file_sort.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

// ---------------------------------------------------------------- menus

void TDialogViewAbstract::BuildMenus() {
  // One action is made for each command, and the popup menus, the list's shortcuts and the
  // enabling code all share it. Disabling an action therefore takes effect in its menu and on its
  // key at once.
  mPopupMenuRecords = new QMenu(this);
  mPopupMenuFile = new QMenu(this);
  // Actions are stored under the command's number, so the TListCommand values have to run from 0
  // to kListCommandCount - 1 without gaps.
  for (int i = 0; i < kListCommandCount; ++i) {
    auto* action = new QAction(this);
    const auto command = TListCommand(i);
    // The command is captured by value because the loop variable is gone when the action fires.
    // Every trigger goes through RunCommand, which checks the enabling rules again.
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    mActions[size_t(i)] = action;
  }
  auto a = [this](TListCommand c) { return mActions[size_t(c)]; };
  using C = TListCommand;
  mPopupMenuRecords->addActions(
      {a(C::kEditRecord), a(C::kDeleteRecords), a(C::kNewRecordBefore), a(C::kNewRecordAppend)});
  mPopupMenuRecords->addSeparator();
  mPopupMenuRecords->addAction(a(C::kSelectAll));
  mPopupMenuRecords->addSeparator();
  mPopupMenuRecords->addActions(
      {a(C::kPrintSelection), a(C::kSaveSelection), a(C::kAttachSelection), a(C::kExportSelection)});
  mPopupMenuRecords->addSeparator();
  mPopupMenuRecords->addAction(a(C::kDriftComputation));
  mPopupMenuFile->addActions({a(C::kFileInfo), a(C::kSortChronologically), a(C::kEditLongModData)});
  mPopupMenuFile->addSeparator();
  mPopupMenuFile->addActions({a(C::kPrintFile), a(C::kExportFile)});
  mPopupMenuRecords->setDefaultAction(a(C::kEditRecord));
  mPopupMenuFile->setDefaultAction(a(C::kFileInfo));
  // Shortcuts of the record menu while the list has the focus; they obey the
  // enabling rules because the actions' states follow every change.
  const std::pair<C, QKeySequence> keys[] = {{C::kEditRecord, QKeySequence(Qt::Key_Return)},
                                             {C::kDeleteRecords, QKeySequence(Qt::Key_Delete)},
                                             {C::kNewRecordBefore, QKeySequence(Qt::CTRL | Qt::Key_Insert)},
                                             {C::kNewRecordAppend, QKeySequence(Qt::Key_Insert)},
                                             {C::kSelectAll, QKeySequence(Qt::CTRL | Qt::Key_A)},
                                             {C::kDriftComputation, QKeySequence(Qt::CTRL | Qt::Key_D)}};
  for (const auto& [command, key] : keys) {
    a(command)->setShortcut(key);
    // A widget shortcut fires only while the widget that owns the action has the focus, so the
    // action must also be added to mList below. Without that step the key would do nothing in the
    // list.
    a(command)->setShortcutContext(Qt::WidgetShortcut);
    mList->addAction(a(command));
  }
  // The states are worked out afresh just before a menu appears, so it follows the current
  // selection even if nothing refreshed them since the last change.
  connect(mPopupMenuRecords, &QMenu::aboutToShow, this, &TDialogViewAbstract::UpdateCommandStates);
  connect(mPopupMenuFile, &QMenu::aboutToShow, this, &TDialogViewAbstract::UpdateCommandStates);
  auto popUpBelow = [](QPushButton* button, QMenu* menu) {
    // The menu opens with its top left corner at the button's bottom left corner. popup() returns
    // at once, and the choice arrives later through the action's triggered signal.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
  };
  connect(mBtnFileMenu, &QPushButton::clicked, this, [this, popUpBelow] { popUpBelow(mBtnFileMenu, mPopupMenuFile); });
  connect(mBtnRecordsMenu, &QPushButton::clicked, this,
          [this, popUpBelow] { popUpBelow(mBtnRecordsMenu, mPopupMenuRecords); });
}

namespace {}  // namespace

// Tells whether a command exists for this list at all, before selection or write access count. The
// two drift commands need both an object position file and an installed tool. Editing, new
// records, printing, saving and attaching get false here, so IsCommandEnabled rejects them
// whatever is selected.
bool TDialogViewAbstract::Offers(TListCommand command) const {
  if (command == TListCommand::kDriftComputation) return mObjectFile && ListDriftTools().driftOfSelection;
  if (command == TListCommand::kEditLongModData) return mObjectFile && ListDriftTools().editLongModData;
  return command == TListCommand::kDeleteRecords || command == TListCommand::kSelectAll ||
         command == TListCommand::kExportSelection || command == TListCommand::kExportFile ||
         command == TListCommand::kSortChronologically || command == TListCommand::kFileInfo;
}

// Combines what the list offers with its present state: record count, write access and selection.
// Menus, shortcuts and RunCommand all rely on this one answer, so a new rule belongs here.
bool TDialogViewAbstract::IsCommandEnabled(TListCommand command) const {
  if (!Offers(command)) return false;
  const int32_t n = RecordCount();
  const bool hasRecords = mSource && n > 0;
  const bool selected = !mCursor.selection.IsEmpty();
  // The lowest and highest selected index coincide only when one record is selected: 4 and 4 is
  // single, 4 and 6 is not. An empty selection is ruled out first, so its bounds are not asked
  // for.
  const bool single = selected && mCursor.selection.MinIndex() == mCursor.selection.MaxIndex();
  switch (command) {
    case TListCommand::kEditRecord:
    case TListCommand::kDeleteRecords: return hasRecords && IsWritable() && selected;
    // A record can be inserted before another only if the place is unambiguous, hence exactly one
    // selected record. Appending needs no selection and works in an empty list too.
    case TListCommand::kNewRecordBefore: return hasRecords && IsWritable() && single;
    case TListCommand::kNewRecordAppend: return IsWritable();
    case TListCommand::kPrintSelection:
    case TListCommand::kSaveSelection:
    case TListCommand::kAttachSelection: return selected;
    // A drift needs at least two records.
    case TListCommand::kDriftComputation: return mCursor.selection.SelectedCount() > 1;
    case TListCommand::kSortChronologically: return hasRecords && IsWritable();
    case TListCommand::kPrintFile:
    case TListCommand::kExportFile: return hasRecords;
    case TListCommand::kExportSelection: return hasRecords && selected;
    default: return true;
  }
}

// Needs the actions made by BuildMenus, since every slot of mActions is used without a null check.
void TDialogViewAbstract::UpdateCommandStates() {
  for (int i = 0; i < kListCommandCount; ++i) mActions[size_t(i)]->setEnabled(IsCommandEnabled(TListCommand(i)));
}

// The single entry point for all menu and shortcut commands. The rules are checked again here
// because an action's state may be older than the list's present state.
void TDialogViewAbstract::RunCommand(TListCommand command) {
  if (!IsCommandEnabled(command)) return;
  switch (command) {
    case TListCommand::kDeleteRecords: DeleteSelected(); break;
    case TListCommand::kSelectAll: SelectAllRecords(); break;
    case TListCommand::kSortChronologically: SortChronologically(); break;
    case TListCommand::kExportSelection:
    case TListCommand::kExportFile:
      // Files of other kinds than object positions export and tell about themselves.
      if (mObjectFile) {
        ExportRecords(command == TListCommand::kExportFile);
      } else {
        RunKindCommand(command);
      }
      break;
    case TListCommand::kDriftComputation: RunDriftOfSelection(); break;
    case TListCommand::kEditLongModData: EditLongModData(); break;
    case TListCommand::kFileInfo:
      if (mObjectFile) {
        ShowFileInfo();
      } else {
        RunKindCommand(command);
      }
      break;
    default:
      // Commands without a case of their own are left to the kind of list. After an edit the
      // viewport is repainted.
      RunKindCommand(command);
      if (command == TListCommand::kEditRecord) mList->viewport()->update();
      break;
  }
}

// ---------------------------------------------------------------- commands

void TDialogViewAbstract::RunDriftOfSelection() {
  const auto& tool = ListDriftTools().driftOfSelection;
  // The tool may be absent and the list may hold another kind of file; either way the command ends
  // without a message.
  if (!tool || !mObjectFile) return;
  // The selection is handed over as a list of ranges, and the callback lets the tool refresh the
  // list whenever it changes the modification data.
  tool(this, Config(), *mObjectFile, mCursor.selection.ToSelectionList(), *mModData, [this] { RefreshList(); });
}

void TDialogViewAbstract::EditLongModData() {
  const auto& tool = ListDriftTools().editLongModData;
  if (!tool) return;
  // Only a confirmed edit changes mModData, so after a cancel the list is neither reloaded nor
  // given the focus.
  if (tool(this, Config(), *mModData)) {
    RefreshList();
    mList->setFocus();
  }
}

void TDialogViewAbstract::ShowFileInfo() {
  if (!mObjectFile) return;
  // The dialog is told whether the list is read-only. The list is refreshed however the dialog was
  // closed.
  TDialogFileInfo dialog(this, Config(), mObjectFile, !IsWritable());
  dialog.exec();
  RefreshList();
}

// Selects the records that lie within the current modification limits, which is not always every
// record. With no limits in force a single range is set without reading the file; otherwise each
// record is read and tested.
void TDialogViewAbstract::SelectAllRecords() {
  const int32_t n = RecordCount();
  if (n < 1) return;
  const TClassObjectPositionModification& m = *mModData;
  const auto& d = m.mData;
  const TRecordOrientationOffsets* o = mOfsData;
  // Without an offsets object no orientation is excluded. With one, all five use flags must be set
  // for the limits to count as open.
  const bool allOrientations = !o || (o->mUseOfsSR && o->mUseOfsSV && o->mUseOfsNR && o->mUseOfsNV && o->mUseOfsIR);
  // Each date bound is open if its flag is set or its value reaches the end of the valid range.
  // Latitude must span -90 to 90 and longitude 0 to 360: a longitude range of 10 to 360 is already
  // a limit and leads to the reading loop.
  const bool noLimits = (d.mSelJDFromMin || d.mSelJDFrom <= kValidJulianDateMin) &&
                        (d.mSelJDToMax || d.mSelJDTo >= kValidJulianDateMax) && d.mSelLatFrom <= -90 &&
                        d.mSelLatTo >= 90 && allOrientations && d.mSelLongFrom <= 0 && d.mSelLongTo >= 360;
  // Lists of other files than object positions know no limits: all is one range.
  if (noLimits || !mObjectFile) {
    mCursor.selection.SetRange(0, n - 1);
  } else {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Cleared before the file is opened, so a file that cannot be opened leaves nothing selected
    // rather than the old selection.
    mCursor.selection.Clear();
    if (mObjectFile->OpenObjectFileForRead()) {
      // The records are read one after another from the start, so i is the index of the record
      // just read. It must advance for rejected and unreadable records too, or later indexes would
      // shift. It also rises steadily, which AppendRangeInOrder relies on.
      for (int32_t i = 0; i < n; ++i) {
        const auto record = mObjectFile->ReadObjectPosition(true);
        if (record && record->IsInModSystemLimits(m, mOfsData, *mGraData)) mCursor.selection.AppendRangeInOrder(i, i);
      }
      mObjectFile->CloseObjectFile();
    }
    QApplication::restoreOverrideCursor();
  }
  mCursor.marked = 0;
  RefreshPointer();
}

// Without a source this returns false, which DeleteSelected reports like any other failed
// deletion.
bool TDialogViewAbstract::DeleteRecords(const TClassSelectionList& ranges) {
  return mSource && mSource->DeleteRanges(ranges);
}

void TDialogViewAbstract::DeleteSelected() {
  // Taken before the deletion, because the selection is cleared before the new cursor place is
  // worked out from it.
  const int32_t first = mCursor.selection.MinIndex();
  // Any answer other than mrYes leaves the records and the selection as they are.
  if (AskYesNo(mConfig.get(), QString(), mConfig->GetIDString(_DlgViewMeasurements27), tkbNo) != mrYes) return;
  // The watcher pauses while the window changes its own file, so that change is not taken for one
  // from outside. The header is read again before it resumes, and it resumes after a failure as
  // well.
  if (mWatcher) mWatcher->Suspend();
  const bool ok = DeleteRecords(mCursor.selection.ToSelectionList());
  if (ok) mSource->ReReadHeader();
  if (mWatcher) mWatcher->Resume();
  if (!ok) {
    ShowErrorBox(mConfig.get(), QString(), mConfig->GetIDString(_DlgViewMeasurements27a));
    RefreshList();
    return;
  }
  // The count is taken after the header was read again, so it is the number of remaining records.
  const int32_t n = RecordCount();
  mCursor.selection.Clear();
  mCursor.marked = -1;
  // The cursor goes to the record before the first deleted one. Deleting 5 to 7 of ten records
  // leaves n = 7 and k = 4. If record 0 was deleted, k = -1 becomes 0, or stays -1 when the list
  // is now empty. The limit n - 1 keeps the index inside the shortened list.
  int32_t k = first - 1;
  if (k < 0) k = n >= 1 ? 0 : -1;
  if (n >= 1) {
    mCursor.selection.SetSingle(std::min(k, n - 1));
    mCursor.marked = std::min(k, n - 1);
  }
  FormResize();
  RefreshPointer();
}

bool TDialogViewAbstract::ConfirmSort() {
  return AskYesNo(mConfig.get(), QString(), mConfig->GetIDString(_DlgViewMeasurements29), tkbNo) == mrYes;
}

// Asks, sorts with the watcher paused, and refreshes the list only after a successful sort. The
// focus returns to the list whatever the outcome.
void TDialogViewAbstract::SortChronologically() {
  if (ConfirmSort()) {
    if (mWatcher) mWatcher->Suspend();
    const bool sorted = SortRecordsChronologically();
    if (mWatcher) mWatcher->Resume();
    if (sorted) {
      // The stored indexes refer to the old order and would now point at other records, so
      // selection and mark are dropped. After a failed or stopped sort they are kept.
      mCursor.selection.Clear();
      mCursor.marked = -1;
      RefreshList();
    }
  }
  mList->setFocus();
}

// Runs work to its end between Suspend and Resume, so work must not leave anything running that
// still touches the file. A modal exec() meets this because it returns only when the dialog is
// closed.
void TDialogViewAbstract::WithWatcherPaused(const std::function<void()>& work) {
  if (mWatcher) mWatcher->Suspend();
  work();
  if (mWatcher) mWatcher->Resume();
}

// Yields the ranges a command works on: all records from the current count, or a copy of the
// selection in list form, which later cursor moves do not alter.
TClassSelectionList TDialogViewAbstract::CommandSelection(bool wholeFile) const {
  return wholeFile ? WholeFileSelection(RecordCount()) : mCursor.selection.ToSelectionList();
}

void TDialogViewAbstract::ExportRecords(bool wholeFile) {
  if (!mObjectFile) return;
  const TClassSelectionList selected = CommandSelection(wholeFile);
  // The window's own file is read while the export runs: the watcher waits.
  WithWatcherPaused([&] {
    TDialogExportSelectedRecords(this, mGlobalConfig, *mObjectFile, selected, mModData, mOfsData, mGraData, false)
        .exec();
  });
  mList->setFocus();
}

// Returns true only for a completed sort. Without an object file or a worker it returns false and
// shows nothing; after an actual run ReportSortResult tells the user. The caller has to pause the
// watcher.
bool TDialogViewAbstract::SortRecordsChronologically() {
  if (!mObjectFile) return false;
  // The worker sorts through an object of its own: the list may read pages
  // through the window's object while the sort runs.
  const auto worker =
      CreateObjectFileForName(mObjectFile->GetPlanet(), mObjectFile->GetFileName(), false, false, false);
  if (!worker) return false;
  const auto criteria = ListSortingCriteria(mObjectFile->GetObjectType());
  TProgress progress;
  TSortResult result;
  // The work fills result by reference, and result is read right after this call, so
  // RunWithProgress must not return before the work has ended.
  RunWithProgress(
      this, mConfig->GetIDString(_DlgConverting_26c), progress,
      [&] { result = worker->SortChronologically(criteria[0], criteria[1], criteria[2], progress); }, mConfig.get());
  // The worker changed the file through a different object, so the window's object reads its data
  // again. This happens after a failed or stopped sort too.
  mObjectFile->ReadFileData(false);
  ReportSortResult(result);
  return result.mOk;
}

// Every kind ends a sort the same way: its sound and a message either way; a
// sort the user stopped is not reported.
void TDialogViewAbstract::ReportSortResult(const TSortResult& result) {
  const QString name = QDir::toNativeSeparators(mObjectFile->GetFileName());
  if (result.mOk) {
    PlayProgramSound(TProgramSound::kChimes);
    ShowInformationBox(mConfig.get(), QString(), FormatText(mConfig->GetIDString(_DlgSort_Ok), {name}));
    return;
  }
  if (result.mStopped) return;
  PlayProgramSound(TProgramSound::kChord);
  // The specific reason, if there is one, goes on a line above the general message that names the
  // file. Without a reason the general message stands alone.
  const QString failure = SortFailureText(result, [this](TStringID id) { return mConfig->GetIDString(id); });
  const QString message = FormatText(mConfig->GetIDString(_DlgSort_Error), {name});
  ShowErrorBox(mConfig.get(), QString(), failure.isEmpty() ? message : failure + QLatin1Char('\n') + message);
}

namespace {

// What was written but not wholly: records whose image references were
// lost, a header that could not be written. Empty when all went well.
QString SavedWithLosses(const TClassConfig& config, const QString& targetName, const std::vector<int32_t>& lost,
                        bool headerFailed) {
  const QString name = QDir::toNativeSeparators(targetName);
  // At most two lines come out, one for each kind of loss. With lost = {3, 8} the first line gets
  // the count 2, the file name and the list of both records.
  QStringList lines;
  const auto text = [&config](TStringID id) { return config.GetIDString(id); };
  if (!lost.empty())
    lines << FormatText(text(_DlgAttachReferencesLost),
                        {QString::number(qulonglong(lost.size())), name, RecordNumberList(lost, text)});
  if (headerFailed) lines << FormatText(text(_RecordFileHeaderNotWritten), {name});
  return lines.join(QLatin1Char('\n'));
}

// The end of an attach or save: success with its sound and message, or the
// losses (the records are there, but not all that belongs to them) or the
// failure with the failure sound.
void ReportSaved(const TClassConfig& config, bool done, const QString& targetName, const QString& losses, TStringID ok,
                 TStringID error) {
  const QString name = QDir::toNativeSeparators(targetName);
  // Success needs both a finished save and an empty loss text. If done is false the losses are
  // ignored and the error text is shown.
  if (done && losses.isEmpty()) {
    PlayProgramSound(TProgramSound::kChimes);
    ShowInformationBox(&config, QString(), FormatText(config.GetIDString(ok), {name}));
    return;
  }
  PlayProgramSound(TProgramSound::kChord);
  ShowErrorBox(&config, QString(), done ? losses : FormatText(config.GetIDString(error), {name}));
}

// Shared by attaching and saving to an already open file. An empty selection, or the same object
// as source and target, counts as failure before anything is written.
bool AppendSelected(TClassConfig& config, TClassObjectFileAbstract& source, TClassObjectFileAbstract& target,
                    const TListSelection& selection, TStringID ok, TStringID error) {
  const bool done = !selection.IsEmpty() && &source != &target &&
                    target.AttachSelectedObjectsFrom(source, selection.ToSelectionList());
  // The target is asked about losses only after a successful append. Losses change the message but
  // not the result, which stays true because the records were written.
  const QString losses =
      done ? SavedWithLosses(config, target.GetFileName(), target.LostReferenceRecords(), target.HeaderWriteFailed())
           : QString();
  ReportSaved(config, done, target.GetFileName(), losses, ok, error);
  return done;
}

}  // namespace

// Returns false without a message when the list has no object file; in all other cases
// AppendSelected reports the outcome.
bool TDialogViewAbstract::AttachSelectedRecordsToFile(TClassObjectFileAbstract& target) {
  return mObjectFile &&
         AppendSelected(*mConfig, *mObjectFile, target, mCursor.selection, _DlgAttach_Ok, _DlgAttach_Error);
}

bool TDialogViewAbstract::SaveSelectedRecordsToFile(TClassObjectFileAbstract& newFile) {
  return mObjectFile &&
         AppendSelected(*mConfig, *mObjectFile, newFile, mCursor.selection, _DlgSaveAs_Ok, _DlgSaveAs_Error);
}

namespace {
QString Shown(const QString& name) { return QDir::toNativeSeparators(name); }
}  // namespace

// Asks for a target, refuses the listed file itself, then appends the selection or explains why
// the target does not fit. An empty name from chooseTarget means the user gave up. openTarget must
// always return an object, as it is used without a null check.
void TDialogViewAbstract::AttachSelectionToChosenFile(const std::function<QString()>& chooseTarget,
                                                      const TTargetOpener& openTarget) {
  if (!mObjectFile) return;
  const TClassConfig& c = Config();
  const QString name = chooseTarget();
  if (name.isEmpty()) return;
  // Appending the listed file to itself would read records while they are written.
  if (IsFileOfRecords(*mObjectFile, name)) {
    ShowErrorBox(&c, QString(), FormatText(c.GetIDString(_DlgSaveAsSameFile), {Shown(name)}));
    return;
  }
  const auto target = openTarget(name);
  // A name that does not exist yet is accepted although its object is not valid, so attaching can
  // start a new file. Only an existing file that is not valid is refused.
  if (target->IsValid() || !QFileInfo::exists(name)) {
    AttachSelectedRecordsToFile(*target);
    return;
  }
  // The refused file may simply belong to another planet, in which case the message names that
  // planet. Otherwise the general message for an unsuitable file is shown.
  const int body = target->GetFilePlanet();
  if (IsRealPlanet(body) && c.IsOtherPlanet(body)) {
    ShowErrorBox(&c, QString(),
                 c.GetIDString(_DlgSelection05) + Shown(name) +
                     FormatText(c.GetIDString(_DlgSelection06a), {c.PlanetName(body)}));
  } else {
    ShowErrorBox(&c, QString(), c.GetIDString(_DlgViewMeasurements26) + Shown(name));
  }
}

void TDialogViewAbstract::SaveSelectionToChosenFile(const std::function<QString()>& chooseTarget) {
  if (!mObjectFile) return;
  const TClassConfig& c = Config();
  QString name;
  // Repeats until a usable name is found. The listed file and a No to overwriting lead back to the
  // choice; an empty name or any answer other than Yes or No abandons the save.
  for (;;) {
    name = chooseTarget();
    if (name.isEmpty()) return;
    // The listed file would lose every record not selected.
    if (IsFileOfRecords(*mObjectFile, name)) {
      ShowErrorBox(&c, QString(), FormatText(c.GetIDString(_DlgSaveAsSameFile), {Shown(name)}));
      continue;
    }
    // A new name needs no question, and the setting can suppress it for existing files. The check
    // against the listed file comes first, so the setting cannot bypass it.
    if (!QFileInfo::exists(name) || mGlobalConfig.mGlobalData.mSkipOverwriteQuestions) break;
    const QString question = OverwriteQuestion(&c, Shown(name));
    const int answer = AskYesNo(&c, QString(), question, tkbNo);
    if (answer == mrYes) break;
    if (answer != mrNo) return;
  }
  std::vector<int32_t> lost;
  // The save checks for the same file once more and has its own result for it. Only kSaved can
  // carry losses, and lost then decides between the success message and the list of affected
  // records.
  switch (SaveSelectedRecordsAs(*mObjectFile, mCursor.selection.ToSelectionList(), name, &lost)) {
    case TSaveSelectedResult::kSaved:
      ReportSaved(c, true, name, SavedWithLosses(c, name, lost, false), _DlgSaveAs_Ok, _DlgSaveAs_Error);
      break;
    case TSaveSelectedResult::kSameFile:
      ShowErrorBox(&c, QString(), FormatText(c.GetIDString(_DlgSaveAsSameFile), {Shown(name)}));
      break;
    case TSaveSelectedResult::kWrongKind:
      ShowErrorBox(&c, QString(), c.GetIDString(_DlgViewMeasurements26) + Shown(name));
      break;
    case TSaveSelectedResult::kReadFailed:
      ShowErrorBox(&c, QString(), FormatText(c.GetIDString(_DlgSaveAs_Error), {Shown(name)}));
      break;
    case TSaveSelectedResult::kWriteFailed:
      ShowErrorBox(&c, QString(), c.GetIDString(_DlgMeasurement09) + Shown(name) + c.GetIDString(_DlgMeasurement10));
      break;
  }
}

// ---------------------------------------------------------------- go to

void TDialogViewAbstract::GoToRecordIndex(int32_t index) {
  const int32_t n = RecordCount();
  if (index < 0 || index >= n) return;
  mCursor.marked = index;
  mCursor.selection.SetSingle(index);
  SetPosition(PositionShowing(index, View()));
  RefreshPointer();
}

void TDialogViewAbstract::GoToRecordButtonClick() {
  if (mUpdateListPointer) return;
  const QString text = mRecordNoMaskEdit->text();
  int i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  int64_t value = 0;
  // Reads digits up to the first other character. The bound lets in at most nine significant
  // digits, so the value stays below 1000000000 and fits an int32_t.
  for (; i < text.size() && text[i].isDigit() && value < 100000000; ++i) value = value * 10 + text[i].digitValue();
  mGoToRecordFromField = true;
  // Record numbers start at 1 and indexes at 0: " 42" gives index 41. An empty field gives -1,
  // which GoToRecordIndex ignores. The flag is up only during the jump, so code called by it can
  // tell that the field started it.
  GoToRecordIndex(int32_t(value - 1));
  mGoToRecordFromField = false;
}

// Returns -1 for lists of other files, which GoToDateButtonClick treats as no match.
int TDialogViewAbstract::GetIndexNextOfJulianDate(double jd) {
  return mObjectFile ? mObjectFile->GetIndexNextOfJulianDate(jd) : -1;
}

void TDialogViewAbstract::GoToDateButtonClick() {
  if (mUpdateListPointer) return;
  double jd = 0;
  // Text that is not a date leaves the list where it is.
  if (!mConfig->GetJD_FromDatumStr(mGoToDatEdit->text(), jd, true, false)) return;
  // Julian days change at noon, so midnight lies at .5. The expression goes back to the start of
  // the civil day: 2451545.25 becomes 2451544.5, so the search starts from the beginning of that
  // date.
  const int32_t i = GetIndexNextOfJulianDate(std::floor(jd - 0.5) + 0.5);
  if (i < 0) return;
  mCursor.marked = i;
  mCursor.selection.SetSingle(i);
  SetPosition(PositionShowing(i, View()));
  // Raised only around the refresh, so that RefreshPointer can tell a jump from the date field
  // from other moves.
  mUpdateDatePointer = true;
  RefreshPointer();
  mUpdateDatePointer = false;
}

// ---------------------------------------------------------------- keys and mouse

bool TDialogViewAbstract::ListKeyPressed(QKeyEvent* event) {
  if (mFormResizeInProgress) return false;
  // Only these three modifiers count. The keypad modifier is masked out, so arrows on the numeric
  // keypad work like the others.
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // Plain Left and Right scroll sideways by one step and leave the cursor alone.
  if (mods == Qt::NoModifier && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
    QScrollBar* h = mList->horizontalScrollBar();
    h->setValue(h->value() + (event->key() == Qt::Key_Right ? 1 : -1));
    return true;
  }
  TListKey key;
  switch (event->key()) {
    case Qt::Key_Up: key = TListKey::kUp; break;
    case Qt::Key_Down: key = TListKey::kDown; break;
    case Qt::Key_PageUp: key = TListKey::kPageUp; break;
    case Qt::Key_PageDown: key = TListKey::kPageDown; break;
    case Qt::Key_Home: key = TListKey::kHome; break;
    case Qt::Key_End: key = TListKey::kEnd; break;
    default: return false;
  }
  // The navigation keys work plain or with Shift; with Ctrl or Alt they are passed on.
  if (mods != Qt::NoModifier && mods != Qt::ShiftModifier) return false;
  const TListKeyResult r = ApplyListKey(mCursor, key, mods == Qt::ShiftModifier, View());
  if (!r.handled) return false;
  // A negative position means the page need not scroll.
  if (r.position >= 0) SetPosition(r.position);
  RefreshPointer();
  return true;
}

void TDialogViewAbstract::RowClicked(int dataRow, Qt::KeyboardModifiers modifiers) {
  TListClick click;
  modifiers &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
  if (modifiers == Qt::NoModifier) {
    click = TListClick::kPlain;
  } else if (modifiers == Qt::ShiftModifier) {
    click = TListClick::kShift;
  } else if (modifiers == Qt::ControlModifier) {
    click = TListClick::kCtrl;
  } else {
    // Alt and combinations such as Ctrl+Shift have no meaning here and change nothing.
    return;
  }
  // The row on screen becomes an index in the file: with mListFromPos = 200, row 3 is record index
  // 203. The pointer is refreshed only if the click had an effect.
  if (ApplyListClick(mCursor, click, dataRow + mListFromPos, RecordCount())) RefreshPointer();
}

void TDialogViewAbstract::ListClicked(const QPoint& viewportPos, Qt::KeyboardModifiers modifiers) {
  const int row = mList->rowAt(viewportPos.y());
  // rowAt gives -1 below the last row, so a click there keeps the selection.
  if (row >= 0) RowClicked(row, modifiers);
}

// Takes over keys, mouse and wheel from the table view, because selection and scrolling follow
// mCursor and mScrollBar and not the view's own state. Returning true withholds the event from the
// widget it was meant for.
bool TDialogViewAbstract::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == mList) {
    if (type == QEvent::KeyPress) return ListKeyPressed(static_cast<QKeyEvent*>(event));
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
      // The bold header shows that the list has the focus. The event itself still reaches the
      // view.
      QFont f = mList->horizontalHeader()->font();
      f.setBold(type == QEvent::FocusIn);
      mList->horizontalHeader()->setFont(f);
    }
    return false;
  }
  const bool rows = watched == mList->viewport() || watched == mList->verticalHeader()->viewport();
  if (type == QEvent::MouseButtonPress && (rows || watched == mList->horizontalHeader()->viewport())) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    mList->setFocus();
    // A press on the column header, or in an empty list, only sets the focus and goes on to the
    // view.
    if (!rows || RecordCount() == 0) return false;
    if (mouse->button() == Qt::LeftButton) {
      // Grid column 0 is the record number in the vertical header, so a press there gives -1 + 1 =
      // 0, while model column 2 gives 3.
      const int column = watched == mList->viewport() ? mList->columnAt(mouse->position().toPoint().x()) : -1;
      mCurrentGridColumn = column + 1;
      ListClicked(QPoint(0, mouse->position().toPoint().y()), mouse->modifiers());
    } else if (mouse->button() == Qt::RightButton) {
      // A right click opens the record menu for the existing selection and does not move it to the
      // clicked row.
      UpdateCommandStates();
      mPopupMenuRecords->popup(mouse->globalPosition().toPoint());
    }
    return true;
  }
  // A double click on any watched button selects the records, within the limits SelectAllRecords
  // applies.
  if (type == QEvent::MouseButtonDblClick && qobject_cast<QAbstractButton*>(watched)) {
    SelectAllRecords();
    return true;
  }
  // The grid never sees the presses (taken above), so it would not report a
  // double click on a cell itself.
  if (type == QEvent::MouseButtonDblClick && rows) {
    if (RecordCount() > 0) MouseDoubleClickCall();
    return true;
  }
  if (type == QEvent::Wheel && watched == mList->viewport()) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // Only the direction of the turn counts, not its size: with three wheel lines, a delta of -120
    // and one of -30 both move the list down by 3.
    const int lines = QApplication::wheelScrollLines() * (wheel->angleDelta().y() < 0 ? 1 : -1);
    if (wheel->angleDelta().y() != 0)
      mScrollBar->setValue(std::clamp(mScrollBar->value() + lines, 0, mScrollBar->maximum()));
    // The wheel is used up even without vertical movement, so the view does not scroll its own
    // rows beside mScrollBar.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TDialogViewAbstract::keyPressEvent(QKeyEvent* event) {
  const bool none = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
  const int key = event->key();
  QWidget* focus = focusWidget();
  const bool inField = focus == mRecordNoMaskEdit || focus == mGoToDatEdit;
  if (key == Qt::Key_F1 && none) {
    ContextHelpCall();
    mList->setFocus();
  } else if (inField && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
    mList->setFocus();
  } else if (key == Qt::Key_Escape && mConfig->EscapeClosesWindows()) {
    CloseWindow();
  } else if (key == Qt::Key_F9 && none) {
    mRecordNoMaskEdit->setFocus();
  } else if (key == Qt::Key_F10 && none) {
    mGoToDatEdit->setFocus();
  } else {
    QWidget::keyPressEvent(event);
  }
}
