/*
 * Tests, repairs or sorts a list of record files one after another and reports into a shared log
 * that another thread may read meanwhile. The context supplies the texts and opens the files; the
 * record-file objects do the work on the records, and the runs here count, announce and sum up.
 * Test and repair share one walk over the files and write both memo and protocol, while the sort
 * has its own loop and writes the memo alone. The runs append to the log without clearing it, so
 * Clear has to come first if earlier lines are not to stay.
 */
#include "admin/record_wizard_runs.h"

#include "base/paths.h"
#include "base/text_format.h"
#include "records/record_file.h"
#include "records/measurement_files.h"
#include "records/record_file_sort.h"
#include "numerics/clock_time.h"
#include "settings/config.h"

QString GetCheckMark(bool checked) { return checked ? QStringLiteral("    [x] ") : QStringLiteral("    [ ] "); }

const QString& ProtocolSeparator() {
  static const QString line(78, QLatin1Char('-'));
  return line;
}

// ---------------------------------------------------------------- log

void TRecordWizardLog::Clear() {
  std::lock_guard lock(mMutex);
  mMemo.clear();
  mProtocol.clear();
  mFailures.clear();
  // The index is atomic and read without the mutex, so a reader may see it change apart from the
  // lists.
  mFileIndex.store(0);
}

void TRecordWizardLog::AddMemo(const QString& line) {
  std::lock_guard lock(mMutex);
  mMemo << line;
}

// This changes a line already in the memo. A reader that fetches just the lines after those it has
// will miss the added text, so it must fetch its last line again.
void TRecordWizardLog::AppendToLastMemo(const QString& text) {
  std::lock_guard lock(mMutex);
  // last() needs an element, so an empty memo first gets an empty line.
  if (mMemo.isEmpty()) mMemo << QString();
  mMemo.last() += text;
}

void TRecordWizardLog::AddProtocol(const QString& line) {
  std::lock_guard lock(mMutex);
  mProtocol << line;
}

// The whole block goes in under one lock, so no other line can get between its lines.
void TRecordWizardLog::AddProtocolLines(QStringList lines) {
  std::lock_guard lock(mMutex);
  if (mProtocol.isEmpty())
    mProtocol = std::move(lines);
  else
    mProtocol.append(std::move(lines));
}

void TRecordWizardLog::AppendToLastProtocol(const QString& text) {
  std::lock_guard lock(mMutex);
  if (mProtocol.isEmpty()) mProtocol << QString();
  mProtocol.last() += text;
}

// The memo can grow between a call of MemoCount and this one, so a reader should advance by the
// number of lines it received. An index at or past the end gives an empty list.
QStringList TRecordWizardLog::MemoFrom(int from) const {
  std::lock_guard lock(mMutex);
  return mMemo.mid(from);
}

int TRecordWizardLog::MemoCount() const {
  std::lock_guard lock(mMutex);
  return int(mMemo.size());
}

QStringList TRecordWizardLog::Memo() const {
  std::lock_guard lock(mMutex);
  return mMemo;
}

QStringList TRecordWizardLog::Protocol() const {
  std::lock_guard lock(mMutex);
  return mProtocol;
}

void TRecordWizardLog::AddFailure(const QString& text) {
  std::lock_guard lock(mMutex);
  mFailures << text;
}

// The swap empties the list under the same lock, so each message is handed out once and one added
// meanwhile waits for the next call.
QStringList TRecordWizardLog::TakeFailures() {
  std::lock_guard lock(mMutex);
  QStringList out;
  out.swap(mFailures);
  return out;
}

// ---------------------------------------------------------------- context

QString TRecordWizardContext::TextWithoutAmpersand(TStringID id) const {
  QString text = mText(id);
  // A doubled ampersand stands for a real one and is parked as the character 1 while the single
  // marks are removed: "A && &B" becomes "A & B". Removing the single marks first would lose both.
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text;
}

QString TRecordWizardContext::Format(TStringID id, const QStringList& args) const {
  return FormatText(mText(id), args);
}

QString TRecordWizardContext::HeadLine(TStringID id) const {
  // The order of the arguments is part of the contract with the language texts. The time is the
  // one stored in the context, so head lines made from one context agree.
  return Format(id, {kProductName, mVersionText, mPlanetName(mBody), mNowText});
}

QString UnreadableFileMessage(const TRecordWizardContext& ctx, const TClassObjectFileAbstract& file,
                              const QString& fileName) {
  return UnreadableFileMessage(ctx, file.GetFilePlanet(), fileName);
}

QString UnreadableFileMessage(const TRecordWizardContext& ctx, TPlanet found, const QString& fileName) {
  // The other body is named only if the file gives a real one that differs from the wizard's; an
  // unknown body or the right one leads to the general message.
  if (IsRealPlanet(found) && found != ctx.mBody)
    return ctx.Text(_DlgSelection05) + fileName + ctx.Format(_DlgSelection06a, {ctx.mPlanetName(found)});
  return ctx.Format(_DlgConverting_15, {fileName});
}

namespace {

void AddBoth(TRecordWizardLog& log, const QString& line) {
  log.AddMemo(line);
  log.AddProtocol(line);
}

// The summary goes first into the memo, then the same block into the protocol.
void AddSummary(TRecordWizardLog& log, const QStringList& lines, bool toProtocol = true) {
  const QStringList block = QStringList{QString(), ProtocolSeparator(), QString()} + lines;
  // The memo takes the block line by line, so a reader may see part of it, whereas the protocol
  // gets it in one step.
  for (const QString& l : block) log.AddMemo(l);
  if (toProtocol) log.AddProtocolLines(block);
}

QString Num(int n) { return QString::number(n); }

// The run's file name; null when it cannot be read, the reason then told
// after an empty line in the memo and, with inProtocol, in the protocol.
std::unique_ptr<TClassObjectFileAbstract> OpenRunFile(const TRecordWizardContext& ctx, const QString& name,
                                                      TRecordWizardLog& log, bool inProtocol) {
  // The caller owns the returned object. One that opened but is not valid is destroyed here, after
  // it has been asked for its planet.
  auto file = ctx.mCreateObjectFile(name);
  if (file && file->IsValid()) return file;
  // Without an object there is no planet to ask for, so the general message is used.
  const QString failure = file ? UnreadableFileMessage(ctx, *file, name) : ctx.Format(_DlgConverting_15, {name});
  for (const QString& line : {QString(), failure}) {
    log.AddMemo(line);
    if (inProtocol) log.AddProtocol(line);
  }
  return nullptr;
}

// Visits the files in order, the log's file index set, each announced with
// startText in the memo and the protocol; an unreadable one is told there and
// passed over. A visit that returns false ends the walk.
void ForEachReadableFile(const TRecordWizardContext& ctx, const QStringList& files, TRecordWizardLog& log,
                         TStringID startText,
                         const std::function<bool(const QString& name, TClassObjectFileAbstract& file)>& visit) {
  for (int i = 0; i < files.size(); ++i) {
    // Set before the file is opened, so that unreadable files move the position on as well.
    log.SetFileIndex(i);
    const QString& name = files[i];
    // Opened before it is announced: an unreadable file gets its failure lines and no start line.
    // The object lasts for one turn of the loop, so it is gone before the next file is opened.
    auto file = OpenRunFile(ctx, name, log, true);
    if (!file) continue;
    AddBoth(log, ctx.Format(startText, {name}));
    // The walk does not look at the progress itself; a stop takes effect through a visit returning
    // false.
    if (!visit(name, *file)) return;
  }
}

// The line naming a record the file's end cuts short (empty when none): such
// a record is never read, so no record test sees it.
QString CutRecordLine(const TRecordWizardContext& ctx, const TClassObjectFileAbstract& file, TStringID text) {
  const TRecordCountCheck& check = file.GetCountCheck();
  if (check.mExtraBytes == 0) return QString();
  // The cut record is numbered after the whole ones: 12 records and 5 extra bytes give 13 and 5.
  return ctx.Format(text, {Num(int(check.mRecordsInFile + 1)), Num(int(check.mExtraBytes))});
}

// A stopped run ends its memo with stopText after an empty line, and its
// protocol with stopText.
void AddStopped(TRecordWizardLog& log, const QString& stopText) {
  log.AddMemo(QString());
  log.AddMemo(stopText);
  log.AddProtocol(stopText);
}

}  // namespace

// ---------------------------------------------------------------- test

const std::array<TTestBox, kTestBoxes>& TestBoxes() {
  using S = TObjectTestSet;
  // The position of a row is its index in TTestOptions::mChecked and must agree with
  // kRegionLatitudeBox (13) and kRegionLatitudeSaturnBox (19), so a row inserted above them shifts
  // both. Rows 0 to 13 belong to the errors group, 14 to 19 to the warnings group. Rows 13 and 19
  // share one text and one member, since the same test counts as an error or a warning depending
  // on the body.
  static const std::array<TTestBox, kTestBoxes> boxes{{
      {"CheckObjectCodeError", _DlgTest_CheckObjectCodeError, &S::mWithEcObjectCodeError, true},
      {"CheckRegionCodeError", _DlgTest_CheckRegionCodeError, &S::mWithEcRegionCodeError, true},
      {"CheckObjectRegionError", _DlgTest_CheckObjectRegionError, &S::mWithEcObjectRegionError, true},
      {"CheckJDError", _DlgTest_CheckJDError, &S::mWithEcJDError, true},
      {"CheckLongitudeInconsistentError", _DlgTest_CheckLongitudeInconsistentError,
       &S::mWithEcLongitudesInconsistentError, true},
      {"CheckLongErrorError", _DlgTest_CheckLongErrorError, &S::mWithEcLongErrorError, true},
      {"CheckSystemError", _DlgTest_CheckSystemError, &S::mWithEcSystemError, true},
      {"CheckLatitudeError", _DlgTest_CheckLatitudeError, &S::mWithEcLatitudeError, true},
      {"CheckLatErrorError", _DlgTest_CheckLatErrorError, &S::mWithEcLatErrorError, true},
      {"CheckObjectNotVisible", _DlgTest_CheckObjectNotVisible, &S::mWithEcObjectNotVisible, true},
      {"CheckInstrumentError", _DlgTest_CheckInstrumentError, &S::mWithEcInstrumentError, true},
      {"CheckMagnificationError", _DlgTest_CheckMagnificationError, &S::mWithEcMagnificationError, true},
      {"CheckImageOrientationError", _DlgTest_CheckImageOrientationError, &S::mWithEcImageOrientationError, true},
      {"CheckRegionLatitude", _DlgTest_CheckRegionLatitude, &S::mWithEcRegionLatitude, true},
      {"CheckRegionSystemError", _DlgTest_CheckRegionSystemError, &S::mWithEcRegionSystemError, false},
      {"CheckLongitudeError", _DlgTest_CheckLongitudeError, &S::mWithEcLongitudeError, false},
      {"CheckLongitudeInconsistentWarning", _DlgTest_CheckLongitudeInconsistentWarning,
       &S::mWithEcLongitudesInconsistentWarning, false},
      {"CheckPhase", _DlgTest_CheckPhaseError, &S::mWithEcPhaseError, false},
      {"CheckJDConsistent", _DlgTest_CheckJDConsistent, &S::mWithEcJDConsistentError, false},
      {"CheckRegionLatitudeSaturn", _DlgTest_CheckRegionLatitude, &S::mWithEcRegionLatitude, false},
  }};
  return boxes;
}

bool IsTestBoxShown(int box, TRecordWizardKind kind, TPlanet body) {
  // The two region latitude boxes depend on the body alone, so this is settled before the kind is
  // looked at; exactly one of them is shown for any body and kind.
  if (box == kRegionLatitudeBox) return body != _Saturn;
  if (box == kRegionLatitudeSaturnBox) return body == _Saturn;
  // The names serve as keys here, so renaming a row of the table without changing these
  // comparisons alters which boxes are shown.
  const QString name = QString::fromLatin1(TestBoxes()[box].mName);
  switch (kind) {
    case TRecordWizardKind::kMeasurements:
      return name != "CheckInstrumentError" && name != "CheckMagnificationError" &&
             name != "CheckImageOrientationError";
    case TRecordWizardKind::kCentralMeridianTimings:
      return name != "CheckLatitudeError" && name != "CheckLatErrorError" && name != "CheckObjectNotVisible";
    case TRecordWizardKind::kSelections: return true;
    case TRecordWizardKind::kPositionalAverages:
      // This kind lists what it shows, the others what they hide: a new row of the table appears
      // for the others by itself, but here only when added.
      return name == "CheckJDError" || name == "CheckJDConsistent" || name == "CheckLongitudeError" ||
             name == "CheckLongitudeInconsistentWarning" || name == "CheckLongitudeInconsistentError" ||
             name == "CheckLatitudeError" || name == "CheckSystemError" || name == "CheckPhase";
  }
  return false;
}

TObjectTestSet FillTestSet(const TTestOptions& options, TPlanet body) {
  TObjectTestSet set;
  const auto& boxes = TestBoxes();
  for (int i = 0; i < kTestBoxes; ++i) {
    // Both rows write the same member, so in this loop the later one would win. For a body other
    // than Saturn with errors on and warnings off, row 13 would set the test and row 19 would
    // clear it again.
    if (i == kRegionLatitudeBox || i == kRegionLatitudeSaturnBox) continue;
    set.*(boxes[i].mMember) =
        options.mChecked[i] && (boxes[i].mErrorsGroup ? options.mCheckErrors : options.mCheckWarnings);
  }
  set.mWithEcRegionLatitude = body == _Saturn ? options.mChecked[kRegionLatitudeSaturnBox] && options.mCheckWarnings
                                              : options.mChecked[kRegionLatitudeBox] && options.mCheckErrors;
  // The file error test has no box of its own and follows the errors group.
  set.mWithEcFileError = options.mCheckErrors;
  return set;
}

QStringList TestProtocolHead(const TRecordWizardContext& ctx, const TObjectTestSet& set) {
  QStringList head{ctx.HeadLine(_DlgTest_32), QString(), ctx.Text(_DlgTest_02), QString()};
  const auto& boxes = TestBoxes();
  for (bool errors : {true, false}) {
    if (!errors) head << QString();
    head << QStringLiteral("  ") + ctx.TextWithoutAmpersand(errors ? _DlgTest_CheckErrors : _DlgTest_CheckWarnings);
    // The mark shows the test set, not the user's tick: a ticked box whose group is off appears as
    // "[ ]".
    for (int i = 0; i < kTestBoxes; ++i)
      if (boxes[i].mErrorsGroup == errors && IsTestBoxShown(i, ctx.mKind, ctx.mBody))
        head << GetCheckMark(set.*(boxes[i].mMember)) + ctx.TextWithoutAmpersand(boxes[i].mText);
  }
  head << QString() << ProtocolSeparator() << QString();
  return head;
}

TTestRunResult RunRecordTest(const TRecordWizardContext& ctx, const QStringList& files, const TTestOptions& options,
                             TRecordWizardLog& log, TProgress& progress) {
  TTestRunResult r;
  // The same set makes the protocol head and drives the tests, so the head tells what was really
  // tested.
  const TObjectTestSet set = FillTestSet(options, ctx.mBody);
  log.AddMemo(QString());
  log.AddProtocolLines(TestProtocolHead(ctx, set));
  ForEachReadableFile(ctx, files, log, _DlgConverting_26, [&](const QString&, TClassObjectFileAbstract& file) {
    // Counted per file, because the closing line of a file depends on its own findings; the totals
    // are added up below.
    int records = 0, errors = 0, warnings = 0;
    QStringList lines;
    const bool ok = file.TestRecords(lines, ctx.mRecordTexts, records, errors, warnings, set, progress);
    if (const QString cut = CutRecordLine(ctx, file, _DlgTestCutRecord); !cut.isEmpty()) {
      lines << QStringLiteral("  ") + cut;
      // TestRecords does not reach the cut record, so its error has to be counted here.
      ++errors;
    }
    log.AddProtocolLines(std::move(lines));
    // Added before the stop is handled, so the totals include what a stopped file had counted so
    // far, while mTestedFiles leaves that file out.
    r.mRecords += records;
    r.mErrors += errors;
    r.mWarnings += warnings;
    if (!ok) {
      AddStopped(log, ctx.Text(_DlgTest_13));
      r.mCancelled = true;
      return false;
    }
    ++r.mTestedFiles;
    log.AppendToLastMemo(ctx.Text(_DlgConverting_Done));
    // After findings the last protocol line need not be the start line, so the OK gets a line of
    // its own between empty ones. Otherwise it is joined to the last line.
    if ((errors > 0 && options.mCheckErrors) || (warnings > 0 && options.mCheckWarnings))
      log.AddProtocolLines({QString(), QStringLiteral("... ") + ctx.Text(_DlgConverting_OK), QString()});
    else
      log.AppendToLastProtocol(ctx.Text(_DlgConverting_OK));
    return true;
  });
  // The summary is written after a stop too. Its second number is the count of chosen files,
  // unreadable ones included.
  QStringList summary{ctx.Format(_DlgTest_21, {Num(r.mTestedFiles), Num(int(files.size()))}),
                      ctx.Format(_DlgConverting_21d, {Num(r.mRecords)})};
  if (options.mCheckWarnings) summary << ctx.Format(_DlgTest_21b, {Num(r.mWarnings)});
  if (options.mCheckErrors) summary << ctx.Format(_DlgTest_21a, {Num(r.mErrors)});
  AddSummary(log, summary);
  return r;
}

// ---------------------------------------------------------------- repair

bool KindHasImageReferences(TRecordWizardKind kind) {
  return kind == TRecordWizardKind::kMeasurements || kind == TRecordWizardKind::kSelections;
}

TRepairRunResult RunRecordRepair(const TRecordWizardContext& ctx, const QStringList& files, TRecordWizardLog& log,
                                 TProgress& progress) {
  TRepairRunResult r;
  // Outlives the single visit: RepairAndSave can set it through the reference, and the visit then
  // ends the whole walk.
  bool abortAll = false;
  log.AddMemo(QString());
  log.AddProtocolLines({ctx.HeadLine(_DlgRepair_32), QString(), ProtocolSeparator(), QString()});
  ForEachReadableFile(ctx, files, log, _DlgRepair_26, [&](const QString& name, TClassObjectFileAbstract& file) {
    QStringList lines;
    // Made before the repair, so it tells the state in which the file was opened.
    const QString cut = CutRecordLine(ctx, file, _DlgRepairCutRecordLeftOut);
    const bool ok = file.RepairAndSave(lines, ctx.mRecordTexts, r.mCounts, progress, abortAll);
    log.AddProtocolLines(std::move(lines));
    if (ok) {
      ++r.mRepairedFiles;
      log.AppendToLastMemo(ctx.Text(_DlgConverting_Done));
      log.AppendToLastProtocol(ctx.Text(_DlgConverting_OK));
      // Must follow the two appends above, which would otherwise add their text to this line
      // instead of the start line.
      if (!cut.isEmpty()) AddBoth(log, QStringLiteral("  ") + cut);
    } else if (abortAll || progress.Stopped()) {
      AddStopped(log, ctx.Text(_DlgRepair_13));
      r.mCancelled = true;
      return false;
    } else {
      // A failure without a stop concerns this file alone: it is reported and the walk goes on
      // with the next one.
      AddBoth(log, QString());
      AddBoth(log, ctx.Format(_DlgRepair_14, {name}));
    }
    return true;
  });
  // The second number of a pair is the total: 3 repaired and 2 not repaired warnings are reported
  // as 3 and 5.
  const TRecordRepairCounts& c = r.mCounts;
  QStringList summary{
      ctx.Format(_DlgRepair_21, {Num(r.mRepairedFiles), Num(int(files.size()))}),
      ctx.Format(_DlgConverting_21d, {Num(c.numberOfRecords)}),
      ctx.Format(_DlgRepair_numberOfRepairedAndTotalWarnings,
                 {Num(c.numberOfRepairedWarnings), Num(c.numberOfRepairedWarnings + c.numberOfNotRepairedWarnings)}),
      ctx.Format(_DlgRepair_numberOfRepairedAndTotalErrors,
                 {Num(c.numberOfRepairedErrors), Num(c.numberOfRepairedErrors + c.numberOfNotRepairedErrors)})};
  if (KindHasImageReferences(ctx.mKind)) {
    summary << ctx.Format(_DlgConverting_21e,
                          {Num(c.numberOfRepairedRecordsReferences), Num(c.numberOfValidReferences)})
            << ctx.Format(_DlgConverting_21f, {Num(c.numberOfErroneousReferences), Num(c.numberOfValidReferences)});
  }
  AddSummary(log, summary);
  return r;
}

// ---------------------------------------------------------------- sort

TSortingKeys StandardSortingKeys(TRecordWizardKind kind) {
  // Timings take the object code as the third key where the other kinds take the longitude.
  if (kind == TRecordWizardKind::kCentralMeridianTimings) return {_scJD, _scLatitude, _scObjectCode};
  return {_scJD, _scLatitude, _scLongitude};
}

// A key set has three places, so the two unused ones are filled with _scNoCriterion.
TSortingKeys PCKIRVASortingKeys() { return {_scJD, _scNoCriterion, _scNoCriterion}; }

QString SortingKeysText(const TRecordWizardContext& ctx, const TSortingKeys& keys,
                        const std::function<QString(TSortingCriterion)>& description) {
  const QString lf(QLatin1Char('\n'));
  // The line feeds come with the first two arguments, so the template needs none between the keys
  // and the text ends without one.
  return ctx.Format(_DlgSortierung_37, {description(keys[0]) + lf, description(keys[1]) + lf, description(keys[2])});
}

TSortRunResult RunRecordSort(const TRecordWizardContext& ctx, const QStringList& files, const TSortingKeys& keys,
                             TRecordWizardLog& log, TProgress& progress) {
  TSortRunResult r;
  log.AddMemo(QString());
  for (int i = 0; i < files.size(); ++i) {
    log.SetFileIndex(i);
    // Tested before each file, so after a stop no further file is opened.
    if (progress.Stopped()) {
      log.AddMemo(QString());
      log.AddMemo(ctx.Text(_DlgSortierung_13));
      break;
    }
    const QString& name = files[i];
    auto file = OpenRunFile(ctx, name, log, false);
    // An unreadable file counts neither as sorted nor as failed, so the two sums can stay below
    // the number of files.
    if (!file) continue;
    log.AddMemo(ctx.Format(_DlgSortierung_26, {name}));
    const TSortResult result = file->SortChronologically(keys[0], keys[1], keys[2], progress);
    if (result.mOk) {
      ++r.mSorted;
      log.AppendToLastMemo(ctx.Text(_DlgConverting_Done));
    } else {
      ++r.mFailed;
      const QString failure = SortFailureText(result, ctx.mText);
      // The reason is kept for the window to show after the run; the memo gets just the general
      // failure line. An empty reason adds no message.
      if (!failure.isEmpty()) log.AddFailure(name + QLatin1Char('\n') + failure);
      log.AddMemo(QString());
      log.AddMemo(ctx.Text(_DlgSortierung_27));
    }
  }
  // Asked again after the loop, since a stop during the last file does not meet the test at the
  // loop's head.
  r.mCancelled = progress.Stopped();
  AddSummary(log,
             {ctx.Format(_DlgSortierung_21, {Num(r.mSorted), Num(int(files.size()))}),
              ctx.Format(_DlgSortierung_21a, {Num(r.mFailed)})},
             false);
  return r;
}

QStringList SortProtocolFile(const TRecordWizardContext& ctx, const QString& keysText, const QStringList& memo) {
  QStringList lines{ctx.HeadLine(_DlgSortierung_32),
                    QString(),
                    ctx.Text(_DlgSortierung_02),
                    QString(),
                    ctx.TextWithoutAmpersand(_DlgSortierung_34a) + QStringLiteral("\n\n") + keysText,
                    QString(),
                    ProtocolSeparator()};
  return lines + memo;
}

TRecordWizardContext MakeRecordWizardContext(const TClassConfig& config, TRecordWizardKind kind, bool readOnly) {
  TRecordWizardContext ctx;
  ctx.mBody = config.mGlobalData.mApplicationPlanet;
  ctx.mKind = kind;
  // This function and the next one hold config by reference, so config must outlive the context
  // and every copy of it. They read it at each call, on the thread of the run.
  ctx.mText = [&config](TStringID id) { return config.GetIDString(id); };
  ctx.mPlanetName = [&config](TPlanet p) { return config.PlanetName(p); };
  ctx.mRecordTexts = config.GetRecordTextContext();
  ctx.mVersionText = TClassConfig::GetApplicationVersionString();
  // Fixed here, so the head line tells when the context was made, not when the run ended.
  ctx.mNowText = config.JD2Dat(JDNowLocal(), true);
  const TPlanet body = ctx.mBody;
  // Body and kind are captured by value, so a later change of the application planet does not
  // affect the files this context opens.
  ctx.mCreateObjectFile = [body, kind, readOnly](const QString& name) -> std::unique_ptr<TClassObjectFileAbstract> {
    switch (kind) {
      case TRecordWizardKind::kMeasurements:
        return std::make_unique<TClassObjectFileMEA>(body, name, readOnly, false, false);
      case TRecordWizardKind::kCentralMeridianTimings:
        return std::make_unique<TClassObjectFileCMT>(body, name, readOnly, false, false);
      case TRecordWizardKind::kSelections:
        return std::make_unique<TClassObjectFileWSE>(body, name, readOnly, false, false);
      case TRecordWizardKind::kPositionalAverages:
        return std::make_unique<TClassObjectFilePAV>(body, name, readOnly, false, false);
    }
    // Reached only by a value outside the enumeration; OpenRunFile reports the null as an
    // unreadable file.
    return nullptr;
  };
  return ctx;
}
