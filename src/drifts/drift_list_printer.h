#pragma once
// What the printed drift lists share: the file (the caller's), the selected
// records, the title and the page count.

#include "lists/list_print_page.h"
#include "records/selection_ranges.h"

#include <QString>

template <class TFile>
class TDriftListPrinter {
 public:
  // The file stays the caller's; selectedRecords is copied.
  TDriftListPrinter(const TListPrintEnvironment& env, TFile& file, const TClassSelectionList& selectedRecords)
      : mEnv(env), mFile(file) {
    mSelected.CopyFrom(selectedRecords);
  }
  QString GetPrintTitle() const { return PrintTitleOf(mFile.GetFileName()); }
  int GetNumberOfPages(int recordsPerPage) const {
    return ListPageCount(mSelected.GetNumberOfSelectedRecords(), recordsPerPage);
  }

 protected:
  const TListPrintEnvironment& mEnv;
  TFile& mFile;
  TClassSelectionList mSelected;
};
