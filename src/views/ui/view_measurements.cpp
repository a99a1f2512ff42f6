/*
 * Lists the measurements of one file page by page and runs the commands on them. The base class
 * calls the overrides for columns, rows, captions and commands; they read the file object owned by
 * this window and the modification data kept in the base. The edit and print dialogs are opened
 * directly and modally. The editors receive the file by name, so the list is refreshed after each
 * of them.
 */
#include "views/ui/view_measurements.h"

#include "settings/config.h"
#include "views/ui/file_choosers.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "imaging/ui/imaging_ui_services.h"
#include "settings/config_listing.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"
#include "views/ui/dialog_edit_measurements.h"
#include "views/ui/dialog_list_printing_mea.h"
#include "views/ui/view_position_records.h"

#include <QAction>

TDialogViewMeasurements::TDialogViewMeasurements(TClassConfig& globalConfig, const QString& fileName, bool readOnly,
                                                 int gotoIndex, TClassObjectPositionModification* modData,
                                                 QWidget* parent, TRecordOrientationOffsets* ofsData)
    : TDialogViewAbstract(globalConfig, modData, ofsData, nullptr, parent), mGlobal(globalConfig) {
  // This record is the template for new measurements. It lives as long as the window, so what was
  // entered last is still there when the command is called again without a readable marked record.
  mObjectPositionToEdit =
      std::make_unique<TClassObjectPositionMeasurement>(globalConfig.mGlobalData.mApplicationPlanet, _PlanetEarth);
  mFile = std::make_unique<TClassObjectFileMEA>(globalConfig.mGlobalData.mApplicationPlanet, fileName, readOnly, false,
                                                false);
  SetObjectFile(mFile.get(), ProbeFileMode(*mFile, readOnly));
  BuildKindMenu();
  // A negative index becomes 0, so without a wanted record the window opens at the first one.
  FinishConstruction(std::max(gotoIndex, 0));
}

TDialogViewMeasurements::~TDialogViewMeasurements() {
  // mFile goes before the base class part does; clearing the base's pointer to it and raising the
  // flag keeps late calls from reaching a deleted file.
  mFormDestroyInProgress = true;
  mObjectFile = nullptr;
}

void TDialogViewMeasurements::SetListColumns() {
  // All slots are switched on first and then narrowed down. The order matters, since a later call
  // for the same slot overrides an earlier one.
  for (int slot = 0; slot < kListSlotCount; ++slot) SetSlotVisible(slot, true);
  // FillRow writes nothing to these slots, so they would only be empty columns. A cell added there
  // must also be made visible here.
  for (int slot : {7, 12, 16, 19, 20, 24, 25, 26}) SetSlotVisible(slot, false);
  // Slots 9, 10 and 11 hold the longitudes in systems 1 to 3. With two systems slot 11 is hidden;
  // with one, slot 10 goes as well, and so does the system column, which would then tell nothing.
  const int systems = NumberOfLongitudeSystems(mFile->GetPlanet());
  SetSlotVisible(10, systems >= 2);
  SetSlotVisible(11, systems >= 3);
  SetSlotVisible(kSlotSystem, systems >= 2);
  const bool oldKind = mFile->IsHeaderLess();
  // The object's ID and description need the long format and a file with a header.
  const bool idAndText = mListAspect == _Long && !oldKind;
  SetSlotVisible(3, idAndText);
  SetSlotVisible(4, idAndText);
  SetSlotVisible(8, mListAspect != _Short);
  SetSlotVisible(21, mListAspect == _Long);
  const TPlanet body = mFile->GetPlanet();
  SetSlotVisible(2, body == _Jupiter || body == _Saturn);
  SetSlotVisible(15, body == _Jupiter || body == _Saturn);
}

void TDialogViewMeasurements::FillList() {
  if (mFormCreationInProgress || mFormResizeInProgress || mFormDestroyInProgress || !mObjectFile) return;
  const bool longMod = LongitudesModified();
  const auto page = ReadRecordPage(*mFile, ListFromPos(), DataRows());
  for (int row = 0; row < DataRows(); ++row) {
    ClearRow(row);
    // A page shorter than the list, or an entry that is null, leaves its row cleared.
    if (size_t(row) < page.size() && page[size_t(row)]) FillRow(row, *page[size_t(row)], longMod);
  }
  if (page.empty()) SetModificationsDescription(GetModificationsDescription(_odMeasurement, 0));
}

void TDialogViewMeasurements::FillRow(int row, const TClassObjectPositionAbstract& record, bool longMod) {
  const auto* m = dynamic_cast<const TClassObjectPositionMeasurement*>(&record);
  // A record of another type leaves the row blank.
  if (!m) return;
  const auto& d = m->mData;
  const int body = Config().mGlobalData.mApplicationPlanet;
  SetRowMarker(row, !record.IsInModSystemLimits(*mModData, mOfsData, *mGraData));
  SetModificationsDescription(GetModificationsDescription(_odMeasurement, d.mPhase));
  const double jd = d.mJulianDate;
  SetCell(row, 0, QString::number(ListFromPos() + row + 1));
  SetCell(row, 1, m->GetFormatedObjectCode());
  SetCell(row, 2, m->GetRegionCode());
  SetCell(row, 3, m->GetObjectID());
  SetCell(row, 4, d.mObjectDscr_ANSI.Text());
  SetCell(row, 5, Config().GetDatumStr(jd));
  SetCell(row, 6, Config().GetUTStr(jd));
  // Five decimals of a day resolve about 0.86 seconds.
  SetCell(row, 8, QString::asprintf("%.5f", jd));
  const int modSystem = mModData->mData.mModSystem;
  const double modified = longMod ? m->GetModifiedLongitude(*mModData, mOfsData, *mGraData) : 0;
  // Unmodified, each system's longitude goes to slot 8 + system. With modified longitudes only the
  // system of the modification has a value: for system 2 it stands in slot 10, while 9 and 11 get
  // blanks.
  for (int system = 1; system <= 3; ++system) {
    QString text;
    if (!longMod) {
      text = FormatLongitude(m->GetLongitudeInSystem(system, true), body, false, true);
    } else {
      text = system == modSystem ? FormatLongitude(modified, body, false, true) : QStringLiteral("       ");
    }
    SetCell(row, 8 + system, text);
  }
  SetCell(row, 13, FormatPositionError(d.mErrLong, body, false, false));
  // Left blank for modified longitudes, because the record's own system need not be the one they
  // are shown in.
  SetCell(row, kSlotSystem, longMod ? QStringLiteral(" ") : QString::number(d.mSystem));
  SetCell(row, 15, FormatSignedAngle(d.mPhase, body, false));
  SetCell(row, 17, FormatLatitude(d.mLat, body, false));
  SetCell(row, 18, FormatPositionError(d.mErrLat, body, false, false));
  SetCell(row, 21, d.mNote_WIDE.Text());
  SetCell(row, 22, m->GetMeasurerCode());
  SetCell(row, 23, m->GetColorChannel());
}

void TDialogViewMeasurements::PaintControls() {
  TDialogViewAbstract::PaintControls();
  const QString observer = mFile->GetHeaderName();
  SetListCaption(_DlgViewMeasurements05, observer.isEmpty() ? mFile->GetObserverCode() : observer);
  // Text and action are matched by index, so this array has to follow the order of mKindActions
  // and hold a text for each of its entries.
  const TStringID texts[] = {_DlgViewMeasurements25, _DlgViewMeasurements25a, _DlgMeasurementChangeTime};
  for (size_t i = 0; i < mKindActions.size(); ++i) {
    if (mKindActions[i]) mKindActions[i]->setText(Config().GetIDString(texts[i]));
  }
}

void TDialogViewMeasurements::UpdateRecordPointer() {
  TDialogViewAbstract::UpdateRecordPointer();
  if (!mUpdateDatePointer) {
    if (const auto record = ReadMarkedRecord()) SetDateFieldText(Config().GetDatumStr(record->GetJulianDate()));
  }
  // Stands outside the test above, so the commands follow the marked record even when the date
  // field is not touched.
  UpdateKindCommandStates();
}

bool TDialogViewMeasurements::Offers(TListCommand command) const {
  using C = TListCommand;
  // These commands are offered without regard to the file mode; editing checks for itself whether
  // the file can be written.
  return TDialogViewAbstract::Offers(command) || command == C::kPrintFile || command == C::kPrintSelection ||
         command == C::kEditRecord || command == C::kNewRecordAppend || command == C::kNewRecordBefore ||
         command == C::kSaveSelection || command == C::kAttachSelection;
}

void TDialogViewMeasurements::RunKindCommand(TListCommand command) {
  switch (command) {
    case TListCommand::kPrintFile:
      // The dialog is a temporary that lives until exec returns, so the references to the file and
      // the configuration hold for as long as it is open.
      TDialogListPrintingMEA(this, Config(), *mFile, mModData, mOfsData, mGraData).exec();
      break;
    case TListCommand::kPrintSelection:
      TDialogListPrintingMEA(this, Config(), *mFile, Selection().ToSelectionList(), mModData, mOfsData, mGraData)
          .exec();
      break;
    case TListCommand::kEditRecord: EditSelectedRecords(); break;
    case TListCommand::kNewRecordAppend: EnterNewRecords(false); break;
    case TListCommand::kNewRecordBefore: EnterNewRecords(true); break;
    case TListCommand::kSaveSelection: SaveSelectionAs(); break;
    case TListCommand::kAttachSelection: AttachSelection(); break;
    default: break;
  }
}

void TDialogViewMeasurements::EnterNewRecords(bool insertBefore) {
  // The template keeps what the user entered last, so each new record starts
  // with the codes and texts of the one before; the first with the marked one's.
  if (const auto marked = ReadMarkedRecord()) mObjectPositionToEdit->CopyData(*marked);
  // Used only for inserting; without a selection the first record goes before record 0.
  int index = Selection().IsEmpty() ? 0 : Selection().MinIndex();
  int result = QDialog::Accepted;
  // The editor opens again after each accepted record and the loop ends with the first dialog
  // closed otherwise. With a lowest selected index of 3, the records are inserted at 3, 4, 5 and
  // so on.
  while (result == QDialog::Accepted) {
    auto editor = insertBefore ? TDialogEditMeasurements::CreateInsertEmptyRecordBefore(
                                     this, mGlobal, mFile->GetFileName(), index, nullptr, *mObjectPositionToEdit)
                               : TDialogEditMeasurements::CreateAddEmptyRecord(this, mGlobal, mFile->GetFileName(),
                                                                               nullptr, *mObjectPositionToEdit);
    result = editor->exec();
    // The editor is destroyed before the list reads the file again, so that it no longer holds
    // anything when the refresh starts.
    editor.reset();
    RefreshList();
    ++index;  // the next record goes behind the one just inserted: the entered order stays
  }
}

void TDialogViewMeasurements::EditSelectedRecords() {
  // The mode is tested here as well as on a double click, since the menu command reaches this
  // method without that test.
  if (Selection().IsEmpty() || !IsWritable() || RecordCount() < 1) return;
  auto editor = TDialogEditMeasurements::CreateEditSelectionSetFromFile(this, mGlobal, mFile->GetFileName(),
                                                                        Selection().ToSelectionList(), nullptr);
  editor->exec();
  editor.reset();
  RefreshList();
}

void TDialogViewMeasurements::MouseDoubleClickCall() {
  if (IsWritable()) RunCommand(TListCommand::kEditRecord);
}

void TDialogViewMeasurements::ContextHelpCall() { Config().CallHelpTopic(QStringLiteral("ListsObjectPositions")); }

void TDialogViewMeasurements::RegisterWithChoosers() {
  // Ties the file class to this window class under the chooser kind for measurements; being
  // static, it can be called before any window exists.
  RegisterPositionListWindowOf<TClassObjectFileMEA, TDialogViewMeasurements>(TRecordChooserKind::Measurements);
}
