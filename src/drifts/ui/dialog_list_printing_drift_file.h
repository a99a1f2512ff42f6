#pragma once
// What the print dialogs of the drift lists share: the list-printing dialog
// over one of the drift list printers, whose print columns are kept per body
// in the listing settings (field names which set of them).

#include "lists/ui/dialog_list_printing.h"
#include "records/selection_ranges.h"
#include "settings/config.h"
#include "settings/config_listing.h"

#include <memory>

template <class TPrinter, class TFile, class TColumns>
class TDialogListPrintingDriftFile : public TDialogListPrinting {
 public:
  using TColumnsField = TColumns TClassConfigListing::*;

  QString GetPrintTitle() const override { return mPrinter->GetPrintTitle(); }
  int GetNumberOfPages() const override {
    return mPrinter->GetNumberOfPages(GetNumberOfRecordsPerPage(kListHeaderLines));
  }
  bool PrintPage(int page, QPainter& painter, const TPrintRect& area, double ppi, const TProgress* stop) override {
    return mPrinter->PrintPage(page, painter, area, ppi, PrintFontName(), PrintFontSize(),
                               GetNumberOfRecordsPerPage(kListHeaderLines), ColumnsOf(), CurrentBody(), stop,
                               GetLineLength());
  }
  int GetLineLength() const override {
    if (mLineChars < 0) mLineChars = mPrinter->LineLength(ColumnsOf(), CurrentBody());
    return mLineChars;
  }

 protected:
  TDialogListPrintingDriftFile(QWidget* parent, TClassConfig& config, TFile& file,
                               const TClassSelectionList& selectedRecords, TColumnsField columns)
      : TDialogListPrinting(parent, config), mFile(file), mColumns(columns) {
    mPrinter = std::make_unique<TPrinter>(Env(), file, selectedRecords);
    FormCreate();
  }

  static TClassSelectionList WholeFile(const TFile& file) {
    TClassSelectionList all;
    if (file.GetLength() > 0) all.SetGlobalRange(0, file.GetLength() - 1);
    return all;
  }

  TPlanet CurrentBody() const {
    const int body = Config().mGlobalData.mApplicationPlanet;
    return IsRealPlanet(body) ? TPlanet(body) : mFile.GetPlanet();
  }

  // A record of no real body prints with the file's columns, a file of none
  // with Jupiter's.
  typename TPrinter::TColumnsOf ColumnsOf() const {
    return [this](TPlanet planet) -> TColumns& {
      const TPlanet body = IsRealPlanet(planet)              ? planet
                           : IsRealPlanet(mFile.GetPlanet()) ? mFile.GetPlanet()
                                                             : _Jupiter;
      return (*Config().Data(body).mListingConfig).*mColumns;
    };
  }

  // After the column dialog was accepted: the line is measured anew.
  void ColumnsChanged() {
    mLineChars = -1;
    UpdateControls();
  }

  TFile& mFile;

 private:
  TColumnsField mColumns;
  std::unique_ptr<TPrinter> mPrinter;
  mutable int mLineChars = -1;
};
