#include "drifts/ui/dialog_list_printing_drift_data.h"

#include "drifts/ui/dialog_visibility_drift_columns.h"
#include "settings/config.h"
#include "settings/config_listing.h"

namespace {

TClassSelectionList WholeFile(const TClassDriftDataFile& file) {
  TClassSelectionList all;
  if (file.GetLength() > 0) all.SetGlobalRange(0, file.GetLength() - 1);
  return all;
}

}  // namespace

TDialogListPrintingDriftDataFile::TDialogListPrintingDriftDataFile(QWidget* parent, TClassConfig& config,
                                                                   TClassDriftDataFile& file,
                                                                   const TClassSelectionList& selectedRecords)
    : TDialogListPrinting(parent, config), mFile(file) {
  mPrinter = std::make_unique<TDriftDataListPrinter>(Env(), file, selectedRecords);
  FormCreate();
  setWindowTitle(Config().GetIDString(file.IsDriftAveragesFile() ? _DlgPrintDriftAveragesSelectedRecordsCaption
                                                                 : _DlgPrintDriftDataSelectedRecordsCaption));
}

TDialogListPrintingDriftDataFile::TDialogListPrintingDriftDataFile(QWidget* parent, TClassConfig& config,
                                                                   TClassDriftDataFile& file)
    : TDialogListPrintingDriftDataFile(parent, config, file, WholeFile(file)) {
  setWindowTitle(
      Config().GetIDString(file.IsDriftAveragesFile() ? _DlgPrintDriftAveragesCaption : _DlgPrintDriftDataCaption));
}

TPlanet TDialogListPrintingDriftDataFile::CurrentBody() const {
  const int body = Config().mGlobalData.mApplicationPlanet;
  return IsRealPlanet(body) ? TPlanet(body) : mFile.GetPlanet();
}

TDriftDataListPrinter::TColumnsOf TDialogListPrintingDriftDataFile::ColumnsOf() const {
  return [this](TPlanet planet) -> TClassVisibilityDriftDataColumns& {
    const TPlanet body = IsRealPlanet(planet) ? planet : IsRealPlanet(mFile.GetPlanet()) ? mFile.GetPlanet() : _Jupiter;
    return Config().Data(body).mListingConfig->mPrintDriftDataColumns;
  };
}

int TDialogListPrintingDriftDataFile::GetNumberOfPages() const {
  return mPrinter->GetNumberOfPages(GetNumberOfRecordsPerPage(kListHeaderLines));
}

bool TDialogListPrintingDriftDataFile::PrintPage(int page, QPainter& painter, const TPrintRect& area, double ppi,
                                                 const TProgress* stop) {
  return mPrinter->PrintPage(page, painter, area, ppi, PrintFontName(), PrintFontSize(),
                             GetNumberOfRecordsPerPage(kListHeaderLines), ColumnsOf(), CurrentBody(), stop,
                             GetLineLength());
}

void TDialogListPrintingDriftDataFile::ListColumnsClick() {
  TDialogVisibilityDriftDataColumns dialog(this, Config(), ColumnsOf()(CurrentBody()), mFile.GetDriftDataType(),
                                           false);
  if (dialog.exec() == QDialog::Accepted) {
    mLineChars = -1;
    UpdateControls();
  }
}

int TDialogListPrintingDriftDataFile::GetLineLength() const {
  if (mLineChars < 0) mLineChars = mPrinter->LineLength(ColumnsOf(), CurrentBody());
  return mLineChars;
}
