#include "drifts/ui/dialog_list_printing_single_drifts.h"

#include "drifts/ui/dialog_visibility_drift_columns.h"
#include "settings/config.h"
#include "settings/config_listing.h"

namespace {

TClassSelectionList WholeFile(const TClassSingleDriftFile& file) {
  TClassSelectionList all;
  if (file.GetLength() > 0) all.SetGlobalRange(0, file.GetLength() - 1);
  return all;
}

}  // namespace

TDialogListPrintingSingleDriftsFile::TDialogListPrintingSingleDriftsFile(QWidget* parent, TClassConfig& config,
                                                                         TClassSingleDriftFile& file,
                                                                         const TClassSelectionList& selectedRecords)
    : TDialogListPrinting(parent, config), mFile(file) {
  mPrinter = std::make_unique<TSingleDriftListPrinter>(Env(), file, selectedRecords);
  FormCreate();
  setWindowTitle(Config().GetIDString(_DlgPrintSingleDriftsSelectedRecordsCaption));
}

TDialogListPrintingSingleDriftsFile::TDialogListPrintingSingleDriftsFile(QWidget* parent, TClassConfig& config,
                                                                         TClassSingleDriftFile& file)
    : TDialogListPrintingSingleDriftsFile(parent, config, file, WholeFile(file)) {
  setWindowTitle(Config().GetIDString(_DlgPrintSingleDriftsCaption));
}

TPlanet TDialogListPrintingSingleDriftsFile::CurrentBody() const {
  const int body = Config().mGlobalData.mApplicationPlanet;
  return IsRealPlanet(body) ? TPlanet(body) : mFile.GetPlanet();
}

TSingleDriftListPrinter::TColumnsOf TDialogListPrintingSingleDriftsFile::ColumnsOf() const {
  return [this](TPlanet planet) -> TClassVisibilitySingleDriftsColumns& {
    const TPlanet body = IsRealPlanet(planet) ? planet : IsRealPlanet(mFile.GetPlanet()) ? mFile.GetPlanet() : _Jupiter;
    return Config().Data(body).mListingConfig->mPrintSingleDriftsColumns;
  };
}

int TDialogListPrintingSingleDriftsFile::GetNumberOfPages() const {
  return mPrinter->GetNumberOfPages(GetNumberOfRecordsPerPage(kListHeaderLines));
}

bool TDialogListPrintingSingleDriftsFile::PrintPage(int page, QPainter& painter, const TPrintRect& area, double ppi,
                                                    const TProgress* stop) {
  return mPrinter->PrintPage(page, painter, area, ppi, PrintFontName(), PrintFontSize(),
                             GetNumberOfRecordsPerPage(kListHeaderLines), ColumnsOf(), CurrentBody(), stop,
                             GetLineLength());
}

void TDialogListPrintingSingleDriftsFile::ListColumnsClick() {
  TDialogVisibilitySingleDriftColumns dialog(this, Config(), ColumnsOf()(CurrentBody()));
  if (dialog.exec() == QDialog::Accepted) {
    mLineChars = -1;
    UpdateControls();
  }
}

int TDialogListPrintingSingleDriftsFile::GetLineLength() const {
  if (mLineChars < 0) mLineChars = mPrinter->LineLength(ColumnsOf(), CurrentBody());
  return mLineChars;
}
