#pragma once
// The comparison run, free of windows: each file of the first list compared
// record by record with its partner of the second list on the chosen
// columns; the findings go to the protocol, the running lines to the memo.

#include "admin/record_wizard_runs.h"

class TClassVisibilityColumnsAbstract;

// One line per compared column of the kind: the mark and the column title.
QStringList CompareColumnLines(const TRecordWizardContext& ctx, const TClassVisibilityColumnsAbstract& columns);
QStringList CompareProtocolHead(const TRecordWizardContext& ctx, bool fullCompare, bool compareTaliskor,
                                const TClassVisibilityColumnsAbstract& columns);

struct TCompareRunResult {
  int mFilesCompared = 0;
  bool mCancelled = false;
};
TCompareRunResult RunRecordCompare(const TRecordWizardContext& ctx, const QStringList& files1,
                                   const QStringList& files2, bool fullCompare, bool compareTaliskor,
                                   const TClassVisibilityColumnsAbstract& columns, TRecordWizardLog& log,
                                   TProgress& progress);
