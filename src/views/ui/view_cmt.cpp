/*
 * Shows the timings of one central-meridian file as a paged list and runs the commands on them.
 * The base class drives it: it asks for columns, rows, captions and command availability through
 * the overrides, which read the file object this window owns. Editor, print and ephemeris windows
 * are reached through one set of links shared by all windows of this class, and a command whose
 * link is empty is not offered. Commands that enter or edit records work on the file by its name,
 * so the list is refreshed after them.
 */
#include "views/ui/view_cmt.h"

#include "settings/config.h"
#include "views/ui/file_choosers.h"
#include "astro/config_ephem.h"
#include "imaging/ui/imaging_ui_services.h"
#include "settings/config_listing.h"
#include "records/measurement_files.h"
#include "views/cmt_list_rules.h"
#include "views/ui/record_open_dialogs.h"
#include "views/ui/view_position_records.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QTableView>

namespace {

// A static inside the function is built on first use, so links can be installed at any point of
// the program's start without depending on the order in which globals are initialised.
TCmtListLinks& LinkStore() {
  static TCmtListLinks links;
  return links;
}

}  // namespace

// Replaces the whole set at once: a link left empty in the new set is gone afterwards, even if it
// was installed before.
void TDialogViewCentralMeridianTimings::SetLinks(TCmtListLinks links) { LinkStore() = std::move(links); }
const TCmtListLinks& TDialogViewCentralMeridianTimings::Links() { return LinkStore(); }

TDialogViewCentralMeridianTimings::TDialogViewCentralMeridianTimings(TClassConfig& globalConfig,
                                                                     const QString& fileName, bool readOnly,
                                                                     int gotoIndex,
                                                                     TClassObjectPositionModification* modData,
                                                                     TRecordOrientationOffsets* ofsData,
                                                                     TRecordChartShift* graData, QWidget* parent)
    : TDialogViewAbstract(globalConfig, modData, ofsData, graData, parent), mGlobal(globalConfig) {
  const TPlanet body = globalConfig.mGlobalData.mApplicationPlanet;
  mObjectPositionToEdit = std::make_unique<TClassObjectPositionCentralMeridianTiming>(body);
  mFile = std::make_unique<TClassObjectFileCMT>(body, fileName, readOnly, false, false);
  // The base gets a plain pointer while mFile keeps the ownership. The file object must therefore
  // exist before this call and stay alive as long as the base may use it.
  SetObjectFile(mFile.get(), ProbeFileMode(*mFile, readOnly));
  mPopupMenuRecords->addSeparator();
  mSubEphemeriden = mPopupMenuRecords->addAction(QString());
  mSubEphemeriden->setShortcut(QKeySequence(Qt::Key_F8));
  // With this context F8 works only while the widget that holds the action has the focus, which is
  // why the action is also added to the list itself and not just to the popup menu.
  mSubEphemeriden->setShortcutContext(Qt::WidgetShortcut);
  AbstractList()->addAction(mSubEphemeriden);
  connect(mSubEphemeriden, &QAction::triggered, this, &TDialogViewCentralMeridianTimings::SubEphemeridenClick);
  // The selection can change between two openings of the menu, so the item's state is worked out
  // again each time just before it shows.
  connect(mPopupMenuRecords, &QMenu::aboutToShow, this, &TDialogViewCentralMeridianTimings::UpdateEphemerisItem);
  // The window opens with the last timing marked: the newest, in a sorted file.
  FinishConstruction(gotoIndex >= 0 ? gotoIndex : RecordCount() - 1);
}

TDialogViewCentralMeridianTimings::~TDialogViewCentralMeridianTimings() {
  // Members are destroyed before the base class part, so the base would be left with a pointer to
  // a deleted file. The pointer is cleared first, and the flag makes FillList return at once
  // should it still be called.
  mFormDestroyInProgress = true;
  mObjectFile = nullptr;
}

void TDialogViewCentralMeridianTimings::SetListColumns() {
  // Visibility depends on three things: the planet of the file, the list format and whether the
  // file lacks a header. The result holds one entry per slot, in slot order.
  const auto shown = CentralMeridianTimingSlots(mFile->GetPlanet(), TCmtListFormat(mListAspect), mFile->IsHeaderLess());
  for (int slot = 0; slot < kListSlotCount; ++slot) SetSlotVisible(slot, shown[size_t(slot)]);
}

void TDialogViewCentralMeridianTimings::FillList() {
  // During creation, resizing and destruction the rows or the file may not be in a usable state,
  // so nothing is read then.
  if (mFormCreationInProgress || mFormResizeInProgress || mFormDestroyInProgress || !mObjectFile) return;
  TCmtRowContext context;
  context.body = Config().mGlobalData.mApplicationPlanet;
  // The modification data enter the context only when longitudes are really modified; otherwise
  // the context keeps its defaults.
  if (LongitudesModified()) {
    context.modData = mModData;
    context.ofsData = mOfsData;
    context.graData = mGraData;
  }
  // Only the visible page is read. It can be shorter than the number of rows, near the end of the
  // file for instance; each row is cleared first, so rows without a timing stay blank and keep
  // nothing from the page before.
  const auto page = ReadRecordPage(*mFile, ListFromPos(), DataRows());
  for (int row = 0; row < DataRows(); ++row) {
    ClearRow(row);
    const auto* record = size_t(row) < page.size()
                             ? dynamic_cast<const TClassObjectPositionCentralMeridianTiming*>(page[size_t(row)].get())
                             : nullptr;
    if (!record) continue;
    // The marker is set for timings outside the limits of the modification, and this is tested
    // even when the longitudes are shown unmodified.
    SetRowMarker(row, !record->IsInModSystemLimits(*mModData, mOfsData, *mGraData));
    SetModificationsDescription(GetModificationsDescription(_odCentralMeridianTiming, record->mData.mPhase));
    // Positions count from 0 and shown numbers from 1: with the page starting at position 40, row
    // 2 shows number 43.
    context.recordNumber = ListFromPos() + row + 1;
    context.dateText = Config().GetDatumStr(record->mData.mJulianDate);
    context.utText = Config().GetUTStr(record->mData.mJulianDate);
    const auto cells = CentralMeridianTimingCells(*record, context);
    for (int slot = 0; slot < kListSlotCount; ++slot) SetCell(row, slot, cells[size_t(slot)]);
  }
  // No row has set the description on an empty page, so it is set here with phase 0.
  if (page.empty()) SetModificationsDescription(GetModificationsDescription(_odCentralMeridianTiming, 0));
}

void TDialogViewCentralMeridianTimings::PaintControls() {
  TDialogViewAbstract::PaintControls();
  const QString observer = mFile->GetHeaderName();
  // A header without an observer's name falls back to the observer code.
  SetListCaption(_DlgViewCentralMeridianTimings05, observer.isEmpty() ? mFile->GetObserverCode() : observer);
  mSubEphemeriden->setText(Config().GetIDString(_DlgViewMeasurements25a));
}

void TDialogViewCentralMeridianTimings::UpdateRecordPointer() {
  TDialogViewAbstract::UpdateRecordPointer();
  UpdateEphemerisItem();
  // The date field is left alone while mUpdateDatePointer is set. The ephemeris item is updated
  // before this test, so it stays current even on an early return.
  if (mUpdateDatePointer || MarkedIndex() < 0 || !mFile->OpenObjectFileForRead()) return;
  const auto record = mFile->GetObjectPosition(MarkedIndex());
  mFile->CloseObjectFile();
  if (record) SetDateFieldText(Config().GetDatumStr(record->GetJulianDate()));
}

void TDialogViewCentralMeridianTimings::UpdateEphemerisItem() {
  // Equal lowest and highest index means exactly one selected record: 4 to 4 enables the item, 4
  // to 6 does not, because the window needs a single date.
  const bool single = !Selection().IsEmpty() && Selection().MinIndex() == Selection().MaxIndex();
  mSubEphemeriden->setEnabled(Links().ephemeris && RecordCount() > 0 && single);
}

void TDialogViewCentralMeridianTimings::ContextHelpCall() {
  Config().CallHelpTopic(QStringLiteral("ListsObjectPositions"));
}

void TDialogViewCentralMeridianTimings::MouseDoubleClickCall() {
  if (mFileModeIfOpen == TListFileMode::kWritable) RunCommand(TListCommand::kEditRecord);
}

bool TDialogViewCentralMeridianTimings::DeleteRecords(const TClassSelectionList& ranges) {
  // A window opened for reading never writes its file.
  return IsWritable() && TDialogViewAbstract::DeleteRecords(ranges);
}

QString TDialogViewCentralMeridianTimings::GetSortingCaption() const {
  return Config().GetIDString(_DlgViewCentralMeridianTimings28);
}

// Saving and attaching are done by this class and need no link. Printing and the record commands
// depend on theirs, so a command appears as soon as its link is installed.
bool TDialogViewCentralMeridianTimings::Offers(TListCommand command) const {
  switch (command) {
    case TListCommand::kSaveSelection:
    case TListCommand::kAttachSelection: return true;
    case TListCommand::kPrintFile:
    case TListCommand::kPrintSelection: return bool(Links().print);
    case TListCommand::kEditRecord: return bool(Links().editRecords);
    case TListCommand::kNewRecordAppend:
    case TListCommand::kNewRecordBefore: return bool(Links().newRecords);
    default: return TDialogViewAbstract::Offers(command);
  }
}

void TDialogViewCentralMeridianTimings::RunKindCommand(TListCommand command) {
  switch (command) {
    case TListCommand::kPrintFile: Print(false); break;
    case TListCommand::kPrintSelection: Print(true); break;
    case TListCommand::kEditRecord: EditSelectedRecords(); break;
    case TListCommand::kNewRecordAppend: EnterNewRecords(false); break;
    case TListCommand::kNewRecordBefore: EnterNewRecords(true); break;
    case TListCommand::kSaveSelection: SaveSelectionAs(); break;
    case TListCommand::kAttachSelection: AttachSelection(); break;
    default: break;
  }
}

// ---------------------------------------------------------------- editor, printing, ephemeris

void TDialogViewCentralMeridianTimings::TakeMarkedAsTemplate() {
  // If no record is marked or the file can't be opened or read, the template keeps its former
  // content. The copy is made after closing, which works because the record object is held here
  // and not by the file.
  if (MarkedIndex() < 0 || !mFile->OpenObjectFileForRead()) return;
  const auto record = mFile->GetObjectPosition(MarkedIndex());
  mFile->CloseObjectFile();
  if (record) mObjectPositionToEdit->CopyData(*record);
}

void TDialogViewCentralMeridianTimings::EnterNewRecords(bool insertBefore) {
  if (!Links().newRecords) return;
  TakeMarkedAsTemplate();
  // -1 asks the editor to append and is never changed. When inserting, the lowest selected index
  // is used: from 5 the saved records go to 5, 6, 7 and so on, in the order entered. Without a
  // usable selection it starts at 0.
  int index = insertBefore ? std::max(Selection().MinIndex(), 0) : -1;
  // Each saved record opens the editor again, prefilled with it; a record
  // inserted goes behind the one inserted before it.
  while (Links().newRecords(this, Config(), mFile->GetFileName(), index, mEditDlgPos, *mObjectPositionToEdit) ==
         QDialog::Accepted) {
    if (insertBefore) ++index;
  }
  // Runs after the editor has been closed without saving, so the list shows all records entered in
  // the loop at once.
  RefreshList();
}

void TDialogViewCentralMeridianTimings::EditSelectedRecords() {
  if (!Links().editRecords || mFileModeIfOpen != TListFileMode::kWritable || Selection().IsEmpty()) return;
  Links().editRecords(this, Config(), mFile->GetFileName(), Selection().ToSelectionList(), mEditDlgPos);
  RefreshList();
}

void TDialogViewCentralMeridianTimings::Print(bool selectionOnly) {
  if (!Links().print) return;
  // Kept in a local variable because the link receives a pointer to it, which has to stay valid
  // for the whole call. A null pointer stands for the whole file.
  const TClassSelectionList selection = Selection().ToSelectionList();
  Links().print(this, Config(), *mFile, selectionOnly ? &selection : nullptr, mModData, mOfsData, mGraData);
}

void TDialogViewCentralMeridianTimings::SubEphemeridenClick() {
  // The shortcut and direct calls don't pass through the menu, so the state is brought up to date
  // here. An enabled item also guarantees that the ephemeris link is installed.
  UpdateEphemerisItem();
  if (!mSubEphemeriden->isEnabled() || !mFile->OpenObjectFileForRead()) return;
  const auto record = mFile->GetObjectPosition(MarkedIndex());
  mFile->CloseObjectFile();
  // A cast of a null pointer gives null, so the one test below covers both a failed read and a
  // record of another type.
  const auto* timing = dynamic_cast<const TClassObjectPositionCentralMeridianTiming*>(record.get());
  const TPlanet body = mGlobal.mGlobalData.mApplicationPlanet;
  if (!timing || !IsRealPlanet(body)) return;
  TEphemData& ephem = mGlobal.Data(body).mEphemConfig->mData;
  // The ephemeris window takes its date from these settings and not from an argument, so they must
  // be written before the link is called. The change stays in the configuration afterwards.
  ephem.mJD = timing->mData.mJulianDate;
  const int orientation = timing->mData.mOrientation;
  // Only these four values are taken over; for any other the orientation set before remains.
  if (orientation == _SR || orientation == _SV || orientation == _NR || orientation == _NV)
    ephem.mOrientierung = TBildOrientierung(orientation);
  Links().ephemeris(this, mGlobal, timing->GetObservingPlace());
}

// ---------------------------------------------------------------- other files

QString TDialogViewCentralMeridianTimings::ChooseOtherFile(bool forAttach) {
  return ChooseFileForListedRecords(this, Config(), TRecordPreviewKind::kCentralMeridianTimings, mFile->GetFileName(),
                                    forAttach);
}

void TDialogViewCentralMeridianTimings::AttachSelection() {
  AttachSelectionToChosenFile([this] { return ChooseOtherFile(true); },
                              [this](const QString& name) {
                                // The target is opened for writing but not created, in line with
                                // the dialog, which accepts only existing files when attaching.
                                return std::make_unique<TClassObjectFileCMT>(Config().mGlobalData.mApplicationPlanet,
                                                                             name, false, false, false);
                              });
}

void TDialogViewCentralMeridianTimings::SaveSelectionAs() {
  SaveSelectionToChosenFile([this] { return ChooseOtherFile(false); });
}

// ---------------------------------------------------------------- opening

void TDialogViewCentralMeridianTimings::RegisterWithChoosers() {
  RegisterPositionListWindowOf<TClassObjectFileCMT, TDialogViewCentralMeridianTimings>(
      TRecordChooserKind::CentralMeridianTimings);
}
