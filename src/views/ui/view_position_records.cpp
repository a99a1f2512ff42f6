/*
 * Runs a list window over one file of position records, where a kind value selects the columns,
 * the print function and the file chooser. A derived window hands its file object to OpenFile,
 * which has to run before the list can show anything, because columns and rows are taken from that
 * file. FillList then reads one page of records at a time and turns each into cell texts. Commands
 * are first offered and then carried out by a pair of switches that must agree. The registration
 * at the end wraps a kind's probe and open functions into services for the file choosers.
 */
#include "views/ui/view_position_records.h"

#include "settings/config.h"
#include "views/ui/file_choosers.h"
#include "base/system_helpers.h"
#include "imaging/ui/imaging_ui_services.h"
#include "settings/config_listing.h"
#include "lists/list_paging.h"
#include "records/file_types.h"
#include "records/generic_record.h"
#include "records/record_file.h"
#include "views/ui/position_list_links.h"
#include "views/ui/record_open_dialogs.h"

#include <QFileInfo>

namespace {

bool IsJupiterOrSaturn(int body) { return body == _Jupiter || body == _Saturn; }

}  // namespace

// One set shared by all windows, built on the first call. As long as a print function in it is
// empty, printing is not offered for that kind.
TPositionListLinks& PositionListLinks() {
  static TPositionListLinks links;
  return links;
}

TDialogViewPositionRecords::TDialogViewPositionRecords(TClassConfig& globalConfig, TPositionListKind kind, bool modal,
                                                       TClassObjectPositionModification* modData,
                                                       TRecordOrientationOffsets* ofsData, TRecordChartShift* graData,
                                                       QWidget* parent)
    : TDialogViewAbstract(globalConfig, modData, ofsData, graData, parent),
      mKind(kind),
      mModal(modal),
      mGlobalConfigRef(globalConfig),
      mText(std::make_unique<TRecordTextContext>()) {
  // Both callbacks hold this, which is sound because the window owns mText. They ask Config() at
  // each call and keep no format of their own.
  mText->dateText = [this](double jd) { return Config().GetDatumStr(jd); };
  mText->utText = [this](double jd) { return Config().GetUTStr(jd); };
}

TDialogViewPositionRecords::~TDialogViewPositionRecords() {
  // Set first, so that a FillList called during destruction returns at once.
  mFormDestroyInProgress = true;
  // mObjectFile only points to the object that mFile owns. Members of this class are destroyed
  // before the base destructor runs, so the base would otherwise be left with a dangling pointer.
  mObjectFile = nullptr;
}

void TDialogViewPositionRecords::OpenFile(std::unique_ptr<TClassObjectFileAbstract> file, bool readOnly,
                                          int32_t gotoIndex) {
  // Ownership is taken first, since all that follows reads mFile. FinishConstruction comes last
  // because the layout needs the file and its mode.
  mFile = std::move(file);
  mPosdatFileType = GetFileTypeFromFileName(mFile->GetFileName());
  SetObjectFile(mFile.get(), ProbeFileMode(*mFile, readOnly));
  FinishConstruction(gotoIndex);
}

void TDialogViewPositionRecords::SetListColumns() {
  const TSlotFlags visible = PositionListSlots(mKind, int(mListAspect), mFile->GetPlanet(), mFile->IsHeaderLess());
  // Every slot is set, hidden ones included, so columns of a previous aspect do not stay behind.
  for (int slot = 0; slot < kListSlotCount; ++slot) SetSlotVisible(slot, visible[size_t(slot)]);
}

void TDialogViewPositionRecords::FillList() {
  // Nothing is drawn while the window is being created, resized or destroyed, or before OpenFile
  // has set the file that is read below.
  if (mFormCreationInProgress || mFormResizeInProgress || mFormDestroyInProgress || !mObjectFile) return;
  TPositionRowInput in;
  in.mText = mText.get();
  in.mBody = Config().mGlobalData.mApplicationPlanet;
  in.mModData = mModData;
  in.mOfsData = mOfsData;
  in.mGraData = mGraData;
  in.mLongitudesModified = LongitudesModified();
  in.mLatitudesModified = HasLatitudeModification(mFile->GetObjectType(), mGraData);
  // Only the records from the scroll position on that fit the window are read, not the whole file.
  const auto page = ReadRecordPage(*mFile, ListFromPos(), DataRows());
  TSlotTexts cells;
  for (int row = 0; row < DataRows(); ++row) {
    // Cleared before the record is looked at, so that a row without one does not keep the text of
    // the previous page.
    ClearRow(row);
    // The page can be shorter than the window: with 20 rows and 7 records, rows 7 to 19 get null
    // and stay empty.
    const auto* record = size_t(row) < page.size() ? page[size_t(row)].get() : nullptr;
    // Record numbers count from 1: with the list starting at position 20, row 3 shows record 24.
    in.mRecordNumber = ListFromPos() + row + 1;
    // A record that yields no row leaves its line empty. One that passes must derive from
    // TClassObjectPositionGeneric, as the static_cast below is not checked at run time.
    if (!record || !PositionListRow(mKind, *record, in, cells)) continue;
    // The marker is set for records outside the limits, hence the negation.
    SetRowMarker(row, !record->IsInModSystemLimits(*mModData, mOfsData, *mGraData));
    // Selections and averages are described alike.
    const auto* generic = static_cast<const TClassObjectPositionGeneric*>(record);
    SetModificationsDescription(GetModificationsDescription(_odSelection, generic->mData.mPhase));
    for (int slot = 0; slot < kListSlotCount; ++slot) SetCell(row, slot, cells[size_t(slot)]);
  }
  // With no record to supply a phase, the description is set for phase 0.
  if (page.empty()) SetModificationsDescription(GetModificationsDescription(_odSelection, 0));
}

void TDialogViewPositionRecords::SetCaption(TStringID title) {
  SetListCaption(title, QFileInfo(mFile->GetFileName()).fileName());
}

std::unique_ptr<TClassObjectPositionAbstract> TDialogViewPositionRecords::ReadMarkedRecord() const {
  // Null stands for no marked record or a file that could not be opened.
  if (MarkedIndex() < 0 || !mFile->OpenObjectFileForRead()) return nullptr;
  auto record = mFile->GetObjectPosition(MarkedIndex());
  mFile->CloseObjectFile();
  return record;
}

void TDialogViewPositionRecords::UpdateRecordPointer() {
  TDialogViewAbstract::UpdateRecordPointer();
  // While this flag is set, the date field is left alone; the base class has already done its
  // part.
  if (mUpdateDatePointer) return;
  // Without a readable record the field keeps its present text.
  if (const auto record = ReadMarkedRecord()) SetDateFieldText(Config().GetDatumStr(record->GetJulianDate()));
}

void TDialogViewPositionRecords::ContextHelpCall() { Config().CallHelpTopic(QStringLiteral("ListsObjectPositions")); }

QString TDialogViewPositionRecords::GetSortingCaption() const {
  // mFile is null until OpenFile has run; until then the application's current planet decides the
  // text.
  return Config().GetIDString(IsJupiterOrSaturn(mFile ? mFile->GetPlanet() : Config().mGlobalData.mApplicationPlanet)
                                  ? _DlgViewSelections28
                                  : _DlgViewSelections28a);
}

// A window that opened its file read-only never opens it for writing, even
// when the command reaches it by another way than the menu.
bool TDialogViewPositionRecords::DeleteRecords(const TClassSelectionList& ranges) {
  if (!IsWritable()) return false;
  return TDialogViewAbstract::DeleteRecords(ranges);
}

bool TDialogViewPositionRecords::Offers(TListCommand command) const {
  const TPositionListLinks& links = PositionListLinks();
  // Printing is offered only if the function for this window's own kind is installed; the other
  // kind's function does not count.
  const bool canPrint =
      mKind == TPositionListKind::kSelections ? bool(links.mPrintSelections) : bool(links.mPrintAverages);
  switch (command) {
    case TListCommand::kPrintFile:
    case TListCommand::kPrintSelection: return canPrint;
    case TListCommand::kSaveSelection:
    // Offered without asking IsWritable, so read-only windows have both commands too.
    case TListCommand::kAttachSelection: return true;
    default: return TDialogViewAbstract::Offers(command);
  }
}

void TDialogViewPositionRecords::RunKindCommand(TListCommand command) {
  switch (command) {
    case TListCommand::kPrintFile: Print(false); break;
    case TListCommand::kPrintSelection: Print(true); break;
    case TListCommand::kAttachSelection: AttachSelectionSet(); break;
    case TListCommand::kSaveSelection: SaveSelectionSetAs(); break;
    // Only the four commands above are handled; others are ignored.
    default: break;
  }
}

void TDialogViewPositionRecords::Print(bool selectionOnly) {
  const TPositionListLinks& links = PositionListLinks();
  const auto& print = mKind == TPositionListKind::kSelections ? links.mPrintSelections : links.mPrintAverages;
  // Tested here as well, because calling an empty std::function would throw.
  if (!print) return;
  const TClassSelectionList selection = Selection().ToSelectionList();
  TPositionListPrintRequest request;
  request.mOwner = this;
  request.mConfig = &Config();
  request.mFile = mFile.get();
  // Null means the whole file. Otherwise the request points to the local list above, so the print
  // function must not keep that pointer after it returns.
  request.mSelection = selectionOnly ? &selection : nullptr;
  request.mModData = mModData;
  request.mOfsData = mOfsData;
  request.mGraData = mGraData;
  print(request);
}

QString TDialogViewPositionRecords::ChooseFile(bool forAttach) {
  return ChooseFileForListedRecords(this, Config(),
                                    mKind == TPositionListKind::kSelections ? TRecordPreviewKind::kSelections
                                                                            : TRecordPreviewKind::kPositionalAverages,
                                    mFile->GetFileName(), forAttach);
}

void TDialogViewPositionRecords::AttachSelectionSet() {
  AttachSelectionToChosenFile([this] { return ChooseFile(true); },
                              [this](const QString& name) { return NewFileOfKind(name, false); });
}

void TDialogViewPositionRecords::SaveSelectionSetAs() {
  SaveSelectionToChosenFile([this] { return ChooseFile(false); });
}

void RegisterPositionListWindow(TRecordChooserKind kind, TPositionListProbe probe, TPositionListOpen open) {
  TRecordChooserServices services;
  // The lambdas hold copies of probe and open because the services outlive this call. The probe
  // must return an object, as its result is used untested; that object is destroyed on return and
  // only the three values remain.
  services.probe = [probe](TPlanet planet, const QString& fileName, bool readOnly, bool create) {
    const auto file = probe(planet, fileName, readOnly, create);
    return TRecordFileProbe{file->IsValid(), file->GetLength(), file->GetFilePlanet()};
  };
  services.openList = [open](const QString& fileName, bool readOnly, int recordIndex, bool withModData) {
    TClassConfig* config = TClassConfig::Global();
    // Without a global configuration the request is dropped silently.
    if (!config) return;
    const int planet = config->mGlobalData.mApplicationPlanet;
    // A pointer into the body's own listing settings, not a copy. Null is passed when the opener
    // does not ask for it or the current planet is not a real one, which also keeps Data() from
    // being called for such a value.
    TClassObjectPositionModification* modData =
        withModData && IsRealPlanet(planet) ? &config->Data(planet).mListingConfig->mModData : nullptr;
    imaging_ui::ShowAsChildWindow(open(*config, fileName, readOnly, recordIndex, modData));
  };
  services.openResult = [open](const QString& fileName, TClassObjectPositionModification* modData) {
    TClassConfig* config = TClassConfig::Global();
    if (!config) return;
    // Results open read-only with no particular record to mark (-1), and with the caller's
    // modification instead of the one from the settings.
    imaging_ui::ShowAsChildWindow(open(*config, fileName, true, -1, modData));
  };
  SetRecordChooserServices(kind, std::move(services));
}
