#pragma once
// The print dialog of one record kind: the printing dialog with the kind's
// printed list, its print column set (one per body, in the listing settings)
// and its column dialog. Each kind is this template with its own parts.

#include "settings/config.h"
#include "settings/config_listing.h"
#include "lists/ui/dialog_list_printing.h"
#include "records/record_file.h"

// The selection of every record of a file.
inline TClassSelectionList WholeFileSelection(const TClassObjectFileAbstract& file) {
  TClassSelectionList all;
  if (file.GetLength() > 0) all.SetGlobalRange(0, file.GetLength() - 1);
  return all;
}

template <class Printer, auto kColumnSet, class ColumnDialog, TStringID kFileCaption, TStringID kSelectionCaption>
class TDialogListPrintingOfKind : public TDialogListPrinting {
  using Columns = typename Printer::TColumns;

 public:
  // The records selected in a list window (file indices from 0); later
  // changes of the window's selection do not reach the dialog.
  TDialogListPrintingOfKind(QWidget* parent, TClassConfig& config, const TClassObjectFileAbstract& file,
                            const TClassSelectionList& selectedRecords, const TClassObjectPositionModification* modData,
                            const TRecordOrientationOffsets* ofsData, const TRecordChartShift* graData)
      : TDialogListPrinting(parent, config), mFileBody(file.GetPlanet()) {
    mPrinter =
        std::make_unique<Printer>(Env(), mFileBody, file.GetFileName(), selectedRecords, modData, ofsData, graData);
    if (IsRealPlanet(mFileBody)) ColumnsOf(mFileBody).SetOldFormat(mPrinter->IsOldFormat());
    FormCreate();
    setWindowTitle(Config().GetIDString(kSelectionCaption));
  }
  // The whole file.
  TDialogListPrintingOfKind(QWidget* parent, TClassConfig& config, const TClassObjectFileAbstract& file,
                            const TClassObjectPositionModification* modData, const TRecordOrientationOffsets* ofsData,
                            const TRecordChartShift* graData)
      : TDialogListPrintingOfKind(parent, config, file, WholeFileSelection(file), modData, ofsData, graData) {
    setWindowTitle(Config().GetIDString(kFileCaption));
  }
  // The column set of the file's body goes back to the caller before the
  // base returns the listing settings of the current body.
  ~TDialogListPrintingOfKind() override {
    if (mSaveSettings && IsRealPlanet(mFileBody))
      ((*mGlobalConfig.Data(mFileBody).mListingConfig).*kColumnSet).CopyData(ColumnsOf(mFileBody));
  }

  QString GetPrintTitle() const override { return mPrinter->GetPrintTitle(); }
  int GetNumberOfPages() const override { return mPrinter->GetNumberOfPages(GetNumberOfRecordsPerPage()); }
  int GetNumberOfRecordsPerPage() const { return TDialogListPrinting::GetNumberOfRecordsPerPage(kListHeaderLines); }
  bool PrintPage(int page, QPainter& painter, const TPrintRect& area, double ppi, const TProgress* stop) override {
    return mPrinter->PrintPage(page, painter, area, ppi, PrintFontName(), PrintFontSize(), GetNumberOfRecordsPerPage(),
                               ColumnsOfBody(), stop, GetLineLength());
  }
  // Edits the current body's print columns; the pages follow on OK.
  void ListColumnsClick() override {
    if (IsRealPlanet(mFileBody)) ColumnsOf(mFileBody).SetOldFormat(mPrinter->IsOldFormat());
    const TPlanet current = Config().mGlobalData.mApplicationPlanet;
    if (!IsRealPlanet(current)) return;
    ColumnDialog dialog(this, Config(), ColumnsOf(current), false);
    if (dialog.exec() == 1) {
      mLineChars = -1;
      UpdateControls();
    }
  }
  // Every column is printed: the font is fitted to the line this long.
  int GetLineLength() const override {
    if (mLineChars < 0) mLineChars = mPrinter->LineLength(ColumnsOfBody());
    return mLineChars;
  }

 private:
  typename Printer::TColumnsOf ColumnsOfBody() const {
    return [this](TPlanet planet) -> Columns& { return ColumnsOf(planet); };
  }
  Columns& ColumnsOf(TPlanet planet) const {
    const TPlanet body = IsRealPlanet(planet) ? planet : mFileBody;
    return (*Config().Data(IsRealPlanet(body) ? body : _Jupiter).mListingConfig).*kColumnSet;
  }

  TPlanet mFileBody;
  std::unique_ptr<Printer> mPrinter;
  mutable int mLineChars = -1;
};
