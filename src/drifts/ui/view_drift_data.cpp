/*
 * Lists the records of one drift-data or drift-averages file a page at a time and lets the user
 * delete, print and export them. The constructor settles the columns from the file's data type
 * and, for files with longitude ranges, from the first record, whose ranges also give the
 * headings. After that FillList reads the visible page, turns each record into cell texts and sets
 * them by slot. The value shown in the range columns is not kept in a member but in the window's
 * listing settings, which the headline, the menu checks and the cells read through RangeValue.
 * Menu state depends on the selection, so it is worked out anew when the record pointer moves and
 * when a popup opens.
 */
#include "drifts/ui/view_drift_data.h"

#include "base/file_watch.h"
#include "base/text_format.h"
#include "base/ui/message_box.h"
#include "drifts/ui/dialog_export_drift_records.h"
#include "drifts/ui/dialog_list_printing_drift_data.h"
#include "drifts/ui/drift_data_file_dialogs.h"
#include "records/selection_ranges.h"
#include "settings/config.h"
#include "settings/config_listing.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTableView>

// The file is opened as either kind before a window exists, so a failure costs only the message
// and a null result. On success the window takes over the file object; the caller still has to
// show the window.
TDialogViewDriftData* TDialogViewDriftData::Open(TClassConfig& globalConfig, const QString& fileName, QWidget* parent) {
  const TPlanet body = TPlanet(globalConfig.mGlobalData.mApplicationPlanet);
  auto file = OpenDriftDataFileOfEitherKind(body, fileName, true);
  if (!file) {
    ShowErrorBox(&globalConfig, QString(), globalConfig.GetIDString(_DlgViewMeasurements26) + fileName);
    return nullptr;
  }
  return new TDialogViewDriftData(globalConfig, std::move(file), parent);
}

TDialogViewDriftData::TDialogViewDriftData(TClassConfig& globalConfig, std::unique_ptr<TClassDriftDataFile> file,
                                           QWidget* parent)
    : TDialogViewAbstract(globalConfig, nullptr, nullptr, nullptr, parent), mFile(std::move(file)) {
  // The source refers to *mFile. It is declared after mFile in the class and is therefore
  // destroyed before it.
  mSource = std::make_unique<TDriftDataRecordSource>(*mFile);
  // The file is opened once just to learn whether it can be read, then closed again. A file that
  // fails is listed as closed, not as read-only.
  const bool readable = mFile->OpenDriftDataFileForRead();
  mFile->CloseDriftDataFile();
  SetRecordSource(mSource.get(), readable ? TListFileMode::kReadOnly : TListFileMode::kClosed);
  // This has to come before the column set, which is sized by the number of ranges in this record.
  // A file of another type leaves mFirstRecord null and counts as having no ranges.
  if (IsRangeFile()) mFirstRecord = ReadFirstDriftDataRecord(*mFile);
  SetColumnSet(DriftDataColumnSet(mFirstRecord ? int(mFirstRecord->mListDriftsInLongitudeRanges.size()) : 0));
  HideRecordListControls();
  // The record lists' commands this list has no use for are not shown at all.
  for (int i = 0; i < kListCommandCount; ++i) CommandAction(TListCommand(i))->setVisible(Offers(TListCommand(i)));

  mSubCellDelete = new QAction(this);
  mPopupMenuRecords->insertAction(CommandAction(TListCommand::kNewRecordBefore), mSubCellDelete);
  connect(mSubCellDelete, &QAction::triggered, this, &TDialogViewDriftData::SubCellDeleteClick);
  mRangeSeparator = mPopupMenuFile->addSeparator();
  // The enum value is also the index into mRangeValueActions, in RangeValueAction and
  // UpdateMenuItems as well, so these three values must stay 0 to 2.
  const TOutputValueForSingularValueComputation values[3] = {_ovLongDriftInCurrentSystem, _ovLongDriftInDefaultSystem,
                                                             _ovMetricVelocityInCurrentSystem};
  for (auto value : values) {
    QAction* action = mPopupMenuFile->addAction(QString());
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, value] { SetRangeValue(value); });
    mRangeValueActions[size_t(value)] = action;
  }
  connect(mPopupMenuRecords, &QMenu::aboutToShow, this, &TDialogViewDriftData::UpdateMenuItems);
  connect(mPopupMenuFile, &QMenu::aboutToShow, this, &TDialogViewDriftData::UpdateMenuItems);
  UpdateMenuItems();
  // The window opens at the end of the file, the last record marked.
  FinishConstruction(RecordCount() - 1);
  // A cut file is listed with the records it still holds, and named.
  TellDamage(mFile->GetCountCheckMessage([this](TStringID id) { return Config().GetIDString(id); }));
}

// FillList returns at once when this flag is set, so a late refresh does not read through mFile
// while the window is being taken down.
TDialogViewDriftData::~TDialogViewDriftData() { mFormDestroyInProgress = true; }

// This test decides whether the first record is read, whether the value choices appear in the file
// menu and whether single cells can be deleted.
bool TDialogViewDriftData::IsRangeFile() const { return DriftDataFamily(mFile->GetDriftDataType()) == 2; }

// Per-body settings are looked up for real planets only; with any other body the drifts are shown
// in degrees per day.
TDriftUnit TDialogViewDriftData::Unit() const {
  const int body = Config().mGlobalData.mApplicationPlanet;
  return IsRealPlanet(body) ? Config().Data(body).mDriftUnit : _DegreePerDay;
}

QString TDialogViewDriftData::UnitText() const {
  switch (Unit()) {
    case _DegreePerDay: return Config().GetIDString(_DlgSelection60);
    case _DegreePerMonth: return Config().GetIDString(_DlgSelection61);
  }
  // Reached only for a unit outside the two cases; the heading then gets an empty unit.
  return {};
}

// The choice is read from the window's settings each time, the same settings the print dialogs are
// given. Without a real planet there is no such entry and the drift in the current system is used.
TOutputValueForSingularValueComputation TDialogViewDriftData::RangeValue() const {
  const int body = Config().mGlobalData.mApplicationPlanet;
  if (!IsRealPlanet(body)) return _ovLongDriftInCurrentSystem;
  return Config().Data(body).mListingConfig->mPrintDriftDataColumns.mData.mViewDataTypeForLongitudeRanges;
}

// The choice goes into the window's settings, which reach the program's
// settings when the window closes.
void TDialogViewDriftData::SetRangeValue(TOutputValueForSingularValueComputation value) {
  const int body = Config().mGlobalData.mApplicationPlanet;
  // Without a real planet there is no place to store the choice, and RangeValue would go on
  // returning its fallback, so nothing is refreshed.
  if (!IsRealPlanet(body)) return;
  Config().Data(body).mListingConfig->mPrintDriftDataColumns.mData.mViewDataTypeForLongitudeRanges = value;
  FillList();
  UpdateLabelDataFormat();
  // A click toggles a checkable action by itself, so choosing the value already in use would
  // remove its check mark. Setting all three from RangeValue puts it back.
  UpdateMenuItems();
  AbstractList()->viewport()->update();
}

void TDialogViewDriftData::SetListColumns() {
  // Slots are hidden first and then shown as needed, so the result does not depend on what was
  // visible before.
  for (int slot = 0; slot < kDriftDataMaxSlots; ++slot) SetSlotVisible(slot, false);
  const int ranges = mFirstRecord ? int(mFirstRecord->mListDriftsInLongitudeRanges.size()) : 0;
  for (int slot : DriftDataVisibleSlots(mFile->GetDriftDataType(), ranges)) SetSlotVisible(slot, true);
}

QString TDialogViewDriftData::ColumnHeader(int slot, const TListHeaderState&) const {
  // Range slots are numbered from kDriftDataFirstRangeSlot: that slot plus 2 takes its heading
  // from the third range of the first record. A slot past the last range, or a file without a
  // first record, gets an empty heading.
  if (slot >= kDriftDataFirstRangeSlot) {
    const size_t k = size_t(slot - kDriftDataFirstRangeSlot);
    return mFirstRecord && k < mFirstRecord->mListDriftsInLongitudeRanges.size()
               ? DriftDataRangeHeader(mFirstRecord->mListDriftsInLongitudeRanges[k])
               : QString();
  }
  const QString current = QString::number(mFile->GetCurrentDriftSystem());
  const QString global = QString::number(mFile->GetGlobalDriftSystem());
  // The values go into the heading text in this order: a drift system and the unit, the system
  // alone, or nothing. Slots 3, 9 and 10 name the file's current system, while 4, 11, 12 and 6,
  // 13, 14 name the global one.
  QStringList values;
  switch (slot) {
    case 3:
    case 9:
    case 10: values = {current, UnitText()}; break;
    case 4:
    case 11:
    case 12: values = {global, UnitText()}; break;
    case 6:
    case 13:
    case 14: values = {global}; break;
    default: break;
  }
  return FormatText(Config().GetIDString(DriftDataSlotHeader(slot)), values);
}

void TDialogViewDriftData::FillList() {
  // While the window is being built, resized or destroyed the page is not read at all.
  if (mFormCreationInProgress || mFormResizeInProgress || mFormDestroyInProgress) return;
  const auto page = ReadDriftDataPage(*mFile, ListFromPos(), DataRows());
  const TDriftUnit unit = Unit();
  const TOutputValueForSingularValueComputation rangeValue = RangeValue();
  QString note;
  for (int row = 0; row < DataRows(); ++row) {
    ClearRow(row);
    // Two cases give null here: a row behind the end of the page, which just stays blank, and an
    // entry of the page that is itself null, which is a record that could not be read. Only the
    // second one leads to the note.
    const TClassDriftDataRecord* record = size_t(row) < page.size() ? page[size_t(row)].get() : nullptr;
    // A record of the file that cannot be read leaves its row empty; the first is named.
    if (!record && size_t(row) < page.size() && note.isEmpty())
      note = FormatText(Config().GetIDString(_DlgComparision_29), {QString::number(ListFromPos() + row + 1)});
    if (!record) continue;
    // Records are counted from 0 inside and from 1 on screen: with the list starting at position
    // 20, row 3 shows number 24. The note above uses the same count.
    const auto texts = DriftDataRowTexts(*record, ListFromPos() + row + 1, unit, rangeValue);
    for (int slot = 0; slot < int(texts.size()); ++slot) SetCell(row, slot, texts[size_t(slot)]);
  }
  // The note is set even when empty, which clears the one from an earlier page.
  SetStatusNote(note);
}

// The actions are used here without a null check, so this must not run before the constructor has
// made them.
void TDialogViewDriftData::PaintControls() {
  TDialogViewAbstract::PaintControls();
  SetListCaption(mFile->IsDriftAveragesFile() ? _DlgViewDriftData02 : _DlgViewDriftData01,
                 QFileInfo(mFile->GetFileName()).fileName());
  mSubCellDelete->setText(Config().GetIDString(_DlgViewDriftData24));
  // These indices follow the enum values: 0 is the drift in the current system, 1 the one in the
  // default system and 2 the metric velocity, as the constructor lists them.
  mRangeValueActions[0]->setText(Config().GetIDString(_DlgDriftExtraction86));
  mRangeValueActions[1]->setText(Config().GetIDString(_DlgDriftExtraction87));
  mRangeValueActions[2]->setText(Config().GetIDString(_DlgDriftExtraction88));
  UpdateLabelDataFormat();
}

// The base class goes first, because whether a cell can be deleted is decided from the selection
// it looks after.
void TDialogViewDriftData::UpdateRecordPointer() {
  TDialogViewAbstract::UpdateRecordPointer();
  UpdateMenuItems();
}

// The line is empty unless the file has ranges and its first record holds at least one. The system
// numbers come from that record, not from the file object as in ColumnHeader.
void TDialogViewDriftData::UpdateLabelDataFormat() {
  QString text;
  if (IsRangeFile() && mFirstRecord && !mFirstRecord->mListDriftsInLongitudeRanges.empty()) {
    const QString current = QString::number(mFirstRecord->GetCurrentDriftSystem());
    const QString global = QString::number(mFirstRecord->GetGlobalDriftSystem());
    switch (RangeValue()) {
      case _ovLongDriftInCurrentSystem:
        text = FormatText(Config().GetIDString(_DlgViewDriftData03), {current, current});
        break;
      case _ovLongDriftInDefaultSystem:
        text = FormatText(Config().GetIDString(_DlgViewDriftData04), {current, global});
        break;
      case _ovMetricVelocityInCurrentSystem:
        text = FormatText(Config().GetIDString(_DlgViewDriftData05), {current, global});
        break;
    }
  }
  SetModificationsDescription(text);
}

void TDialogViewDriftData::UpdateMenuItems() {
  // The constructor calls base methods before it creates the actions; until then there is nothing
  // to update.
  if (!mSubCellDelete) return;
  // A cell belongs to one record, so the lowest and highest selected index must agree: a selection
  // of 4 to 4 offers the deletion, 4 to 7 hides it.
  const bool single = !Selection().IsEmpty() && Selection().MinIndex() == Selection().MaxIndex();
  const bool cells = IsRangeFile() && RecordCount() > 0 && single;
  mSubCellDelete->setVisible(cells);
  mSubCellDelete->setEnabled(cells);
  mRangeSeparator->setVisible(IsRangeFile());
  const TOutputValueForSingularValueComputation current = RangeValue();
  for (size_t i = 0; i < mRangeValueActions.size(); ++i) {
    mRangeValueActions[i]->setVisible(IsRangeFile());
    mRangeValueActions[i]->setChecked(size_t(current) == i);
  }
}

// The constructor hides each command refused here. A command added to the list frame later stays
// hidden in this window until it gets a case of its own.
bool TDialogViewDriftData::Offers(TListCommand command) const {
  switch (command) {
    case TListCommand::kDeleteRecords:
    case TListCommand::kSelectAll:
    case TListCommand::kFileInfo: return true;
    case TListCommand::kPrintSelection:
    case TListCommand::kPrintFile:
    case TListCommand::kExportSelection:
    case TListCommand::kExportFile: return true;
    default: return false;
  }
}

bool TDialogViewDriftData::IsCommandEnabled(TListCommand command) const {
  // Records go also from a list opened for reading: the deletion opens the
  // file for writing itself.
  if (command == TListCommand::kDeleteRecords) return RecordCount() > 0 && !Selection().IsEmpty();
  if (command == TListCommand::kSelectAll) return RecordCount() > 0;
  return TDialogViewAbstract::IsCommandEnabled(command);
}

void TDialogViewDriftData::RunKindCommand(TListCommand command) {
  switch (command) {
    case TListCommand::kFileInfo: {
      // The generator of the file dialogs is borrowed for its protocol view, without any dialog.
      // It needs the right kind, taken from the file itself.
      TClassDriftDataKindPreviewGenerator protocol(
          mFile->IsDriftAveragesFile() ? TDriftFileKind::DriftAverages : TDriftFileKind::OriginalDriftData, Config());
      protocol.OpenLogFileOf(mFile->GetFileName());
      break;
    }
    case TListCommand::kPrintSelection:
    case TListCommand::kPrintFile: {
      // The dialog works on the window's settings, which reach the program's
      // settings when the window closes.
      // The pages are read on a worker while the list may read its own page:
      // the printout reads through a file object of its own.
      const auto file = OpenDriftDataFileOfEitherKind(mFile->GetPlanet(), mFile->GetFileName(), true);
      // If the file can no longer be opened, the command ends without a dialog. Otherwise the
      // object lives until exec returns, as the dialog holds only a reference.
      if (!file) break;
      if (command == TListCommand::kPrintSelection) {
        TDialogListPrintingDriftDataFile(this, Config(), *file, Selection().ToSelectionList()).exec();
      } else {
        TDialogListPrintingDriftDataFile(this, Config(), *file).exec();
      }
      break;
    }
    case TListCommand::kExportSelection:
    case TListCommand::kExportFile: {
      // One path serves both commands: the flag asks for the whole file or for the selected
      // records.
      const TClassSelectionList selection = CommandSelection(command == TListCommand::kExportFile);
      // Format and folder are the program's settings: the dialog keeps them there.
      WithWatcherPaused(
          [&] { TDialogExportSelectedDriftDataRecords(this, GlobalConfig(), *mFile, selection, true).exec(); });
      break;
    }
    default: break;
  }
}

bool TDialogViewDriftData::DeleteCellAt(int32_t index, int gridColumn) {
  const int slot = SlotOfGridColumn(gridColumn);
  // Columns in front of the ranges have no cell to reset, so the file is not touched.
  if (slot < kDriftDataFirstRangeSlot) return false;
  // The watch is suspended so that the window's own write is not taken for a change from outside.
  // It is resumed on failure too, before the result is looked at.
  if (FileWatch()) FileWatch()->Suspend();
  // The range index counts from 0, so the first range slot gives range 0.
  const bool ok = DeleteDriftDataCell(*mFile, index, slot - kDriftDataFirstRangeSlot);
  if (FileWatch()) FileWatch()->Resume();
  if (ok) RefreshList();
  return ok;
}

// A cell that cannot be reset changes nothing and tells nothing.
void TDialogViewDriftData::SubCellDeleteClick() {
  // The enabled state is the one UpdateMenuItems set last, so the single-record and range-file
  // conditions are not tested again here. A marked record is still required.
  if (mSubCellDelete->isEnabled() && MarkedIndex() >= 0) DeleteCellAt(MarkedIndex(), CurrentGridColumn());
}
