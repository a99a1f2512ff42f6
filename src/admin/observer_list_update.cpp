/*
 * Brings an observer list up to date in one run over an in-memory copy. RunObserverListUpdate
 * reads the lists, then calls the steps of TListUpdateRun, which share the entries, the changed
 * flag and the result counts. Merge and Refresh alter only the copy, WriteChanges puts it on disk,
 * and Compact writes it again without the emptied entries. Sort works on the file itself, so it
 * has to come after both writes. A stop sets mCancelled, which skips the refresh and the sort,
 * while writing, compaction and summary are still called.
 */
#include "admin/observer_list_update.h"

#include "base/paths.h"
#include "platform/codepage.h"
#include "base/text_format.h"
#include "records/observer_list.h"
#include "records/measurement_files.h"
#include "records/record_file.h"
#include "records/file_types.h"
#include "records/record_file_handle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

using TEntries = std::vector<TObserverListEntry>;

// Decodes the file as a row of entries of fixed size. The output is cleared only after the whole
// file has been read, so a failed read leaves it as it was. An empty file gives an empty list and
// succeeds; trailing bytes too few for an entry are ignored, so two entries and a half give two.
bool ReadEntries(const QString& path, TEntries& entries) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) return false;
  entries.clear();
  for (qsizetype at = 0; at + kObserverListEntrySize <= bytes.size(); at += kObserverListEntrySize)
    entries.push_back(DecodeObserverListEntry(bytes.constData() + at));
  return true;
}

// The whole list in one rewrite: a failure leaves the previous list whole.
bool WriteEntries(const QString& path, const TEntries& entries) {
  QByteArray bytes;
  for (const TObserverListEntry& e : entries) bytes += EncodeObserverListEntry(e);
  return RewriteRecordFile(path, [&](TRecordFileHandle& out) { return out.Write(bytes); });
}

// The list keeps its texts as OEM bytes. They are converted only for showing; comparisons and
// copies work on the stored bytes.
QString Shown(const TRecordWizardContext&, const QByteArray& oem) { return platform::OemToUnicode(oem); }

QString NameAndAddress(const TRecordWizardContext& ctx, const TObserverListEntry& e) {
  return QStringLiteral("%1, %2, %3, %4")
      .arg(Shown(ctx, e.mName.Bytes()), Shown(ctx, e.mAddress1.Bytes()), Shown(ctx, e.mAddress2.Bytes()),
           Shown(ctx, e.mAddress3.Bytes()));
}

// A single ampersand in label text marks a shortcut key and vanishes from view; doubled, it shows
// as one. "Miller & Son" becomes "Miller && Son".
QString DoubleAmp(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// Compares the stored bytes, so a difference in case or spacing alone also leads to a question in
// Merge.
bool SameNameAndAddress(const TObserverListEntry& a, const TObserverListEntry& b) {
  return a.mName.Bytes() == b.mName.Bytes() && a.mAddress1.Bytes() == b.mAddress1.Bytes() &&
         a.mAddress2.Bytes() == b.mAddress2.Bytes() && a.mAddress3.Bytes() == b.mAddress3.Bytes();
}

// Yes to all holds for the rest of a pass.
bool Agreed(const std::function<TOverwriteAnswer(const QString&)>& ask, const QString& question, bool& yesToAll) {
  if (yesToAll) return true;
  // Without a callback the answer is No, so an unattended run replaces no addresses and removes no
  // entries.
  const TOverwriteAnswer a = ask ? ask(question) : TOverwriteAnswer::No;
  if (a == TOverwriteAnswer::YesToAll) yesToAll = true;
  return a == TOverwriteAnswer::Yes || a == TOverwriteAnswer::YesToAll;
}

}  // namespace

std::optional<TTaliskorFileType> ObserverListKind(const QString& listPath) {
  // Only the file name decides, not the folder: "list_mes.beo" in any folder gives _ftPcKIRVAMes.
  const QString name = QFileInfo(listPath).fileName().toUpper();
  if (name == QLatin1String("LIST_MES.BEO")) return _ftPcKIRVAMes;
  if (name == QLatin1String("LIST_SME.BEO")) return _ftPcDOLTAMes;
  if (name == QLatin1String("LIST_ZMP.BEO")) return _ftPcKIRVAZmp;
  if (name == QLatin1String("LIST_SZM.BEO")) return _ftPcDOLTAZmp;
  return std::nullopt;
}

namespace {

// One update run: the lists, where their data files lie, the protocol and the
// counts. The steps run in the order of RunObserverListUpdate.
struct TListUpdateRun {
  // The first seven fields are filled by position in RunObserverListUpdate, so their order must
  // match the initialiser there. The references point at that function's arguments and result;
  // counts made here reach the caller through r.
  const TRecordWizardContext& ctx;
  const TObserverListUpdateOptions& options;
  TRecordWizardLog& log;
  TProgress& progress;
  TObserverListUpdateResult& r;
  QString folder, ext;
  // The entries are the working copy that the steps change; the other list is only read.
  TEntries entries, other;
  // Set by Merge and Refresh, and read by WriteChanges to spare an unchanged list the rewrite.
  bool changed = false;

  QString DataFile(const TObserverListEntry& e) const {
    // Codes are stored in capitals; the files may be named in any case.
    const QString name = platform::OemToUnicode(e.mCode.Bytes()) + QLatin1Char('.') + ext;
    const QString found = FindFileCaseInsensitive(folder, name);
    // Without a match the composed path is returned, so the caller still has a name to put in the
    // protocol and to test for existence.
    return found.isEmpty() ? QDir(folder).filePath(name) : found;
  }
  void Add(const QString& line) { log.AddMemo(line); }
  void Done() { log.AppendToLastMemo(ctx.Text(_DlgConverting_Done)); }
  // Each call after a stop adds the protocol lines again, so a loop has to leave at the first
  // true.
  bool Stopped() {
    if (!progress.Stopped()) return false;
    Add(QString());
    Add(ctx.Text(_DlgRefreshObserverList_20));
    r.mCancelled = true;
    return true;
  }
  void Merge();
  void Refresh();
  void WriteChanges();
  void Compact();
  void Sort();
  void Summarize();
};

// Takes the other list's observers: changed names and addresses on consent, new
// ones when their data file lies beside the list.
void TListUpdateRun::Merge() {
  Add(QString());
  Add(ctx.Format(_DlgRefreshObserverList_22, {options.mOtherList}));
  // Positions count from 0, so five entries give a maximum of 4. The caller runs Merge only for a
  // list that is not empty, which keeps this from becoming -1.
  progress.SetMaximum(int(other.size()) - 1);
  bool yesToAll = false;
  const int errorsBefore = r.mErrors;
  bool wasStopped = false;
  for (size_t i = 0; i < other.size(); ++i) {
    if (Stopped()) {
      wasStopped = true;
      break;
    }
    progress.SetPosition(int(i));
    const TObserverListEntry& e = other[i];
    // The search also covers entries added earlier in this pass. A code that occurs twice in the
    // other list is therefore added once, and its second occurrence is treated as a known
    // observer.
    auto same = std::find_if(entries.begin(), entries.end(),
                             [&](const TObserverListEntry& l) { return l.mCode.Bytes() == e.mCode.Bytes(); });
    if (same != entries.end()) {
      if (SameNameAndAddress(*same, e)) continue;
      const QString question =
          DoubleAmp(ctx.Text(_DlgRefreshObserverList_17) + QStringLiteral("\n\n") + NameAndAddress(ctx, *same) +
                    QStringLiteral("\n\n") + ctx.Text(_DlgRefreshObserverList_18) + QStringLiteral("\n\n") +
                    NameAndAddress(ctx, e) + QStringLiteral("\n\n") + ctx.Text(_DlgRefreshObserverList_19));
      if (!Agreed(options.mAskReplace, question, yesToAll)) continue;
      // Only name and address are taken over. Period and record count stay, as Refresh reads them
      // from the data file.
      same->mName = e.mName;
      same->mAddress1 = e.mAddress1;
      same->mAddress2 = e.mAddress2;
      same->mAddress3 = e.mAddress3;
      ++r.mUpdated;
      changed = true;
      continue;
    }
    // Only observers whose data file lies beside the list join it.
    auto file = CreateObjectFileForName(ctx.mBody, DataFile(e), true, false, false);
    // An observer without a usable data file is passed over without a protocol line and without
    // counting as an error.
    if (!file || !file->IsValid()) continue;
    entries.push_back(e);
    ++r.mAdded;
    changed = true;
  }
  if (!wasStopped) {
    if (r.mErrors > errorsBefore) Add(QStringLiteral("... "));
    Done();
    if (r.mErrors > errorsBefore) Add(QString());
  }
}

// Renews each entry's period and record count from its data file; an entry
// without one goes on consent.
void TListUpdateRun::Refresh() {
  Add(QString());
  Add(ctx.Format(_DlgRefreshObserverList_23, {options.mList}));
  // The list may be empty here, and the lower bound turns -1 into 0.
  progress.SetMaximum(std::max(0, int(entries.size()) - 1));
  bool yesToAll = false;
  // Entries are emptied in place and not erased, so the indexes and the progress maximum hold for
  // the whole loop.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (Stopped()) break;
    progress.SetPosition(int(i));
    TObserverListEntry& l = entries[i];
    if (l.mCode.mLength == 0) continue;  // already emptied
    const QString path = DataFile(l);
    Add(ctx.Format(_DlgRefreshObserverList_26, {path}));
    // A missing file and one that is not valid take the same way below: both lead to the question
    // whether to remove the entry.
    auto file = QFileInfo::exists(path) ? CreateObjectFileForName(ctx.mBody, path, true, false, false) : nullptr;
    if (file && file->IsValid()) {
      if (file->ReadFileData(true)) {
        Done();
        auto* old = dynamic_cast<TClassObjectFileWithOldObserverListFunctions*>(file.get());
        // File classes without the old list functions get the placeholder period. The text is cut
        // to kOldVonBisChars before it goes into the field.
        const QString vonBis =
            old ? old->GetOldVonBisString(file->GetMinJulianDate(), file->GetMaxJulianDate()) : kNoOldVonBis;
        l.mVonBis.SetBytes(vonBis.left(kOldVonBisChars).toLatin1());
        l.mNumberOfRecords = file->GetLength();
        ++r.mRefreshed;
        changed = true;
      } else {
        // The file is there but does not read: the entry keeps its earlier period and count, and
        // removal is not offered.
        ++r.mErrors;
        Add(QString());
        Add(ctx.Text(_DlgRefreshObserverList_27));
      }
      continue;
    }
    Add(QString());
    Add(ctx.Text(_DlgRefreshObserverList_27));
    const QString question =
        DoubleAmp(ctx.Format(_DlgRefreshObserverList_32, {Shown(ctx, l.mCode.Bytes())}) + QStringLiteral("\n\n") +
                  NameAndAddress(ctx, l) + QStringLiteral("\n\n") + ctx.Text(_DlgRefreshObserverList_33));
    if (Agreed(options.mAskRemove, question, yesToAll)) {
      // Not counted here, since Compact takes mRemoved from the entries it really drops.
      l = TObserverListEntry();  // emptied: the compaction drops it
      changed = true;
    } else {
      // Keeping an entry whose data file is missing counts as an error, as its figures could not
      // be renewed.
      ++r.mErrors;
    }
  }
}

// What the merge and the refresh changed lands even when the run stops here.
void TListUpdateRun::WriteChanges() {
  if (changed && !WriteEntries(options.mList, entries)) {
    ++r.mErrors;
    Add(QString());
    Add(ctx.Format(_DlgRefreshObserverList_21, {options.mList}));
  }
}

// Only entries without a code go; a placeholder period stays.
void TListUpdateRun::Compact() {
  Add(QString());
  Add(ctx.Format(_DlgRefreshObserverList_34, {options.mList}));
  // Asks the progress directly instead of calling Stopped(), because this step has its own
  // message. After a stop, emptied entries that WriteChanges stored remain in the file.
  if (progress.Stopped()) {
    Add(QString());
    Add(ctx.Text(_DlgRefreshObserverList_35));
    r.mCancelled = true;
  } else {
    TEntries kept;
    for (const TObserverListEntry& e : entries)
      if (e.mCode.mLength > 0) kept.push_back(e);
    // Entries that had no code when the list was read count too. With 40 entries of which 2 have
    // no code, 38 are kept and mRemoved is 2; with none to drop the file is not written again.
    r.mRemoved = int(entries.size() - kept.size());
    if (r.mRemoved == 0 || WriteEntries(options.mList, kept)) {
      Done();
    } else {
      // The rewrite failed, so nothing left the file and the summary must not report removals.
      r.mRemoved = 0;
      ++r.mErrors;
      Add(QString());
      Add(ctx.Text(_DlgRefreshObserverList_36));
    }
  }
}

void TListUpdateRun::Sort() {
  Add(QString());
  Add(ctx.Format(_DlgRefreshObserverList_24, {options.mList}));
  // The sorter is bound to a name in the list's folder, but the file it sorts is options.mList.
  // The entries in memory keep their old order and must not be written back afterwards.
  TClassObjectFileCMT sorter(ctx.mBody, QDir(folder).filePath(QStringLiteral("~.zmp")), true, false, true);
  if (sorter.SortOldObserverList(options.mList)) {
    Done();
  } else {
    ++r.mErrors;
    Add(ctx.Text(_DlgRefreshObserverList_25));
  }
}

void TListUpdateRun::Summarize() {
  // Also reached after a stop, so the counts cover what was done up to then.
  for (const QString& line :
       {QString(), ProtocolSeparator(), QString(),
        ctx.Format(_DlgRefreshObserverList_29, {QString::number(r.mUpdated)}),
        ctx.Format(_DlgRefreshObserverList_28, {QString::number(r.mAdded)}),
        ctx.Format(_DlgRefreshObserverList_37, {QString::number(r.mRemoved)}),
        ctx.Format(_DlgRefreshObserverList_09, {QString::number(r.mRefreshed), QString::number(r.mEntries)}),
        ctx.Format(_DlgRefreshObserverList_10, {QString::number(r.mErrors)})})
    Add(line);
}

}  // namespace

TObserverListUpdateResult RunObserverListUpdate(const TRecordWizardContext& ctx,
                                                const TObserverListUpdateOptions& options, TRecordWizardLog& log,
                                                TProgress& progress) {
  TObserverListUpdateResult r;
  const std::optional<TTaliskorFileType> kind = ObserverListKind(options.mList);
  // An unknown list name returns with mStarted false and, unlike a failed read, without a line in
  // the log.
  if (!kind) return r;
  TListUpdateRun run{
      ctx, options, log, progress, r, QFileInfo(options.mList).absolutePath(), GetExtensionFromFileType(*kind), {}, {}};
  if (!ReadEntries(options.mList, run.entries)) {
    log.AddFailure(ctx.Format(_DlgRefreshObserverList_15, {options.mList}));
    return r;
  }
  // Both lists are read before any step runs, so a failure here leaves the list on disk untouched.
  if (!options.mOtherList.isEmpty() && !ReadEntries(options.mOtherList, run.other)) {
    log.AddFailure(ctx.Format(_DlgRefreshObserverList_15, {options.mOtherList}));
    return r;
  }
  r.mStarted = true;
  r.mEntries = int(run.entries.size());
  if (!options.mOtherList.isEmpty() && !run.other.empty()) run.Merge();
  if (!r.mCancelled) run.Refresh();
  // Not tied to mCancelled: consent already given in a stopped pass is still stored.
  run.WriteChanges();
  run.Compact();
  if (!r.mCancelled) run.Sort();
  run.Summarize();
  return r;
}

QStringList ObserverListUpdateProtocolFile(const TRecordWizardContext& ctx, bool fromOtherList,
                                           const QStringList& memo) {
  return QStringList{ctx.HeadLine(_DlgRefreshObserverList_30),
                     QString(),
                     ctx.Text(_DlgRefreshObserverList_31),
                     QString(),
                     (fromOtherList ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                         ctx.TextWithoutAmpersand(_DlgRefreshObserverList_13),
                     QString(),
                     ProtocolSeparator()} +
         memo;
}
