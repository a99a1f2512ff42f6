#pragma once
// The update of an old observer list ("LIST_MES.BEO" and its kin) as a
// whole, free of windows: names and addresses taken over from another list
// of the kind (merge), every entry's count and period read again from its
// data file (refresh), entries emptied on the user's word dropped
// (compaction), and the list sorted by code. Lines go to the log's memo,
// which is the protocol.

#include "admin/record_wizard_runs.h"
#include "records/export_writers.h"  // TOverwriteAnswer
#include "records/file_type.h"

#include <functional>
#include <optional>

// The kind of a list by its file name (ignoring case); none for other names.
std::optional<TTaliskorFileType> ObserverListKind(const QString& listPath);

struct TObserverListUpdateOptions {
  QString mList;
  QString mOtherList;  // empty: refresh only
  // Asked on a differing name or address (merge) and on a missing data file
  // (refresh); Yes to all holds for the rest of the pass, no answer is No.
  std::function<TOverwriteAnswer(const QString& question)> mAskReplace;
  std::function<TOverwriteAnswer(const QString& question)> mAskRemove;
};

struct TObserverListUpdateResult {
  int mUpdated = 0, mAdded = 0, mRefreshed = 0, mRemoved = 0, mErrors = 0;
  int mEntries = 0;  // at the start
  bool mCancelled = false;
  bool mStarted = false;  // false: a list could not be opened (nothing done)
};

TObserverListUpdateResult RunObserverListUpdate(const TRecordWizardContext& ctx,
                                                const TObserverListUpdateOptions& options, TRecordWizardLog& log,
                                                TProgress& progress);
// The saved protocol: head, the option, then the memo.
QStringList ObserverListUpdateProtocolFile(const TRecordWizardContext& ctx, bool fromOtherList,
                                           const QStringList& memo);
