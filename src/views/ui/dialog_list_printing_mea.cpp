/*
 * Prints the records of a measurement file, whole or by selection, from a dialog whose title, page
 * count and page drawing come from a list printer built in the constructor. The print columns live
 * in the listing settings, one set per body, and drawing, column editing and write-back reach them
 * through ColumnsOf. Edits stay in the dialog's own settings until the destructor, which copies
 * back the set of the file's body if settings are to be saved.
 */
#include "views/ui/dialog_list_printing_mea.h"

#include "app/config.h"
#include "lists/config_listing.h"
#include "records/record_file.h"
#include "views/ui/dialog_visibility_columns.h"

namespace {
// The range includes both ends: 5 records give 0 to 4. An empty file leaves the selection empty,
// as its last index would be -1.
TClassSelectionList WholeFile(const TClassObjectFileAbstract& file) {
  TClassSelectionList all;
  if (file.GetLength() > 0) all.SetGlobalRange(0, file.GetLength() - 1);
  return all;
}
}  // namespace

TDialogListPrintingMEA::TDialogListPrintingMEA(QWidget* parent, TClassConfig& config,
                                               const TClassObjectFileAbstract& objectFileMEA,
                                               const TClassSelectionList& selectedRecords,
                                               const TClassObjectPositionModification* modData,
                                               const TRecordOrientationOffsets* ofsData,
                                               const TRecordChartShift* graData)
    : TDialogListPrinting(parent, config), mFileBody(objectFileMEA.GetPlanet()) {
  mPrinter = std::make_unique<TMeasurementListPrinter>(Env(), mFileBody, objectFileMEA.GetFileName(), selectedRecords,
                                                       modData, ofsData, graData);
  // Needs the printer built above. Without the test, a file with no real planet would mark
  // Jupiter's columns, the fallback of ColumnsOf.
  if (IsRealPlanet(mFileBody)) ColumnsOf(mFileBody).SetOldFormat(mPrinter->IsOldFormat());
  FormCreate();
  setWindowTitle(Config().GetIDString(_DlgPrintMEASelectedRecordsCaption));
}

TDialogListPrintingMEA::TDialogListPrintingMEA(QWidget* parent, TClassConfig& config,
                                               const TClassObjectFileAbstract& objectFileMEA,
                                               const TClassObjectPositionModification* modData,
                                               const TRecordOrientationOffsets* ofsData,
                                               const TRecordChartShift* graData)
    : TDialogListPrintingMEA(parent, config, objectFileMEA, WholeFile(objectFileMEA), modData, ofsData, graData) {
  // The delegated constructor has already set the caption for selected records; this replaces it.
  setWindowTitle(Config().GetIDString(_DlgPrintMEAFileCaption));
}

// The column set of the file's body goes back to the caller before the
// listing settings of the current body do.
TDialogListPrintingMEA::~TDialogListPrintingMEA() {
  if (mSaveSettings && IsRealPlanet(mFileBody))
    mGlobalConfig.Data(mFileBody).mListingConfig->mPrintMeasurementsColumns.CopyData(ColumnsOf(mFileBody));
}

TClassVisibilityMeasurementsColumns& TDialogListPrintingMEA::ColumnsOf(TPlanet planet) const {
  // Falls back in two steps: the planet asked for, then the file's body, then Jupiter, so the
  // lookup always uses a real planet.
  const TPlanet body = IsRealPlanet(planet) ? planet : mFileBody;
  return Config().Data(IsRealPlanet(body) ? body : _Jupiter).mListingConfig->mPrintMeasurementsColumns;
}

QString TDialogListPrintingMEA::GetPrintTitle() const { return mPrinter->GetPrintTitle(); }

int TDialogListPrintingMEA::GetNumberOfPages() const {
  return mPrinter->GetNumberOfPages(GetNumberOfRecordsPerPage());
}

bool TDialogListPrintingMEA::PrintPage(int page, QPainter& painter, const TPrintRect& area, double ppi,
                                       const TProgress* stop) {
  const auto columnsOf = [this](TPlanet planet) -> TClassVisibilityMeasurementsColumns& { return ColumnsOf(planet); };
  return mPrinter->PrintPage(page, painter, area, ppi, PrintFontName(), PrintFontSize(), GetNumberOfRecordsPerPage(),
                             columnsOf, stop);
}

void TDialogListPrintingMEA::ListColumnsClick() {
  if (IsRealPlanet(mFileBody)) ColumnsOf(mFileBody).SetOldFormat(mPrinter->IsOldFormat());
  const TPlanet current = Config().mGlobalData.mApplicationPlanet;
  if (!IsRealPlanet(current)) return;
  // Edits the columns of the current body, which may differ from the file's. Pages are refreshed
  // only when the dialog is accepted.
  TDialogVisibilityMEAColumns dialog(this, Config(), ColumnsOf(current), false);
  if (dialog.exec() == 1) UpdateControls();
}
