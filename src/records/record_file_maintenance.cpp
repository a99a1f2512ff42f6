/*
 * Tests, repairs, copies and renames whole record files and reads a file's time, as members of the
 * record file object. The operations close the object before they read or move its file. Repair
 * and copy gather the new record bytes in memory and hand them to ReplaceRecordFile in one go, so
 * a stop among the records writes none of them. Testing and repairing weigh a record by the same
 * rule table, which sorts the codes from IsValid into errors and warnings. Protocol lines and
 * counts go into objects of the caller, who can carry them from file to file.
 */
#include "records/record_file_maintenance.h"

#include "base/binary_io.h"
#include "base/paths.h"
#include "base/progress.h"
#include "base/safe_file.h"
#include "base/text_format.h"
#include "records/measurement_files.h"
#include "records/record_file_rewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>
#include <optional>

namespace {

// The last value depends on the file: a warning when its planet is Saturn, an error for the
// others.
enum class TSeverity { kError, kWarning, kWarningForSaturn };

// Ties a code to its switch in the test set, its severity and the number its text shows. The
// switch is a pointer to member, so several rows can share one, as the three longitude rows do.
struct TFindingRule {
  TObjectErrorCode mCode;
  bool TObjectTestSet::*mMember;  // none: always written
  TSeverity mSeverity;
  std::optional<double> mValue;
  // Written only when this code was not written (a warning under its error).
  std::optional<TObjectErrorCode> mUnless;
};

// In the order in which the findings of one record are written.
const TFindingRule kFindingRules[] = {
    {_ecJDError, &TObjectTestSet::mWithEcJDError, TSeverity::kError, {}, {}},
    {_ecJDDateTimeInconsistentError, &TObjectTestSet::mWithEcJDConsistentError, TSeverity::kWarning, 0.000011574, {}},
    {_ecLongitude1Error, &TObjectTestSet::mWithEcLongitudeError, TSeverity::kWarning, 1, {}},
    {_ecLongitude2Error, &TObjectTestSet::mWithEcLongitudeError, TSeverity::kWarning, 2, {}},
    {_ecLongitude3Error, &TObjectTestSet::mWithEcLongitudeError, TSeverity::kWarning, 3, {}},
    {_ecLongitudesInconsistentCMTError,
     &TObjectTestSet::mWithEcLongitudesInconsistentError,
     TSeverity::kError,
     CMTLongitudeErrorLimit,
     {}},
    {_ecLongitudesInconsistentCMTWarning, &TObjectTestSet::mWithEcLongitudesInconsistentWarning, TSeverity::kWarning,
     CMTLongitudeWarningLimit, _ecLongitudesInconsistentCMTError},
    {_ecLongitudesInconsistentMEAError,
     &TObjectTestSet::mWithEcLongitudesInconsistentError,
     TSeverity::kError,
     MEASystemErrorLimit,
     {}},
    {_ecLongitudesInconsistentMEAWarning, &TObjectTestSet::mWithEcLongitudesInconsistentWarning, TSeverity::kWarning,
     MEASystemWarningLimit, _ecLongitudesInconsistentMEAError},
    {_ecObjectNotVisible, &TObjectTestSet::mWithEcObjectNotVisible, TSeverity::kError, {}, {}},
    {_ecLongErrorError, &TObjectTestSet::mWithEcLongErrorError, TSeverity::kError, {}, {}},
    {_ecLatitudeError, &TObjectTestSet::mWithEcLatitudeError, TSeverity::kError, {}, {}},
    {_ecLatErrorError, &TObjectTestSet::mWithEcLatErrorError, TSeverity::kError, {}, {}},
    {_ecSystemError, &TObjectTestSet::mWithEcSystemError, TSeverity::kError, {}, {}},
    {_ecObjectCodeError, &TObjectTestSet::mWithEcObjectCodeError, TSeverity::kError, {}, {}},
    {_ecRegionCodeError, &TObjectTestSet::mWithEcRegionCodeError, TSeverity::kError, {}, {}},
    {_ecObjectRegionError, &TObjectTestSet::mWithEcObjectRegionError, TSeverity::kError, {}, {}},
    {_ecRegionSystemError, &TObjectTestSet::mWithEcRegionSystemError, TSeverity::kWarning, {}, {}},
    {_ecRegionLatitude, &TObjectTestSet::mWithEcRegionLatitude, TSeverity::kWarningForSaturn, {}, {}},
    {_ecPhaseError, &TObjectTestSet::mWithEcPhaseError, TSeverity::kWarning, PhaseTolerance, {}},
    {_ecInstrumentError, &TObjectTestSet::mWithEcInstrumentError, TSeverity::kError, {}, {}},
    {_ecMagnificationError, &TObjectTestSet::mWithEcMagnificationError, TSeverity::kError, {}, {}},
    {_ecImageOrientationError, &TObjectTestSet::mWithEcImageOrientationError, TSeverity::kError, {}, {}},
    // No test selects these: a text that is no plain ANSI text, and a text
    // that was longer than its field and had to be cut when read.
    {_ecASCIIError, nullptr, TSeverity::kError, {}, {}},
    {_ecInvalidRecord, nullptr, TSeverity::kError, {}, {}},
};

QString RecordLine(const TRecordTextContext& config, TStringID format, int n, const QString& what) {
  return FormatText(config.text(format), {QString::number(n), what});
}

// One list entry per line of text: "a\nb" adds two entries, and an empty text still adds one empty
// entry.
void AddLines(QStringList& protocol, const QString& text) { protocol << text.split(QLatin1Char('\n')); }

}  // namespace

// Only the first placeholder is filled; a text without one comes back unchanged, which lets
// RecordFindings pass empty texts through here.
QString FormatFindingValue(const QString& text, double value) {
  static const QRegularExpression kPlaceholder(QStringLiteral("%(?:\\.(\\d+))?([df])"));
  const QRegularExpressionMatch m = kPlaceholder.match(text);
  if (!m.hasMatch()) return text;
  // %d rounds to a whole number, %.2f turns 0.5 into 0.50, and a plain %f gets six decimals as in
  // printf, so 0.000011574 becomes 0.000012.
  const QString number = m.captured(2) == QLatin1String("d")
                             ? QString::number(qRound64(value))
                             : QString::number(value, 'f', m.captured(1).isEmpty() ? 6 : m.captured(1).toInt());
  QString out = text;
  return out.replace(m.capturedStart(), m.capturedLength(), number);
}

// Walks the rule table rather than the codes, so the table alone fixes the order of the findings.
// An empty text function is allowed and gives findings without text, enough for counting.
std::vector<TRecordFinding> RecordFindings(TObjectErrorCodes codes, const TObjectTestSet& testSet, TPlanet filePlanet,
                                           const std::function<QString(TStringID)>& text) {
  std::vector<TRecordFinding> out;
  TObjectErrorCodes written;
  for (const TFindingRule& rule : kFindingRules) {
    if (!codes.Contains(rule.mCode) || (rule.mMember && !(testSet.*rule.mMember))) continue;
    // Looks at what was written, not at what was found: with the error switched off in the test
    // set, its warning appears after all. This needs the error's row to stand before the warning's
    // row in the table.
    if (rule.mUnless && written.Contains(*rule.mUnless)) continue;
    written.Include(rule.mCode);
    const bool isError = rule.mSeverity == TSeverity::kError ||
                         (rule.mSeverity == TSeverity::kWarningForSaturn && filePlanet != _Saturn);
    QString finding = text ? text(ObjectErrorCodeTextID(rule.mCode)) : QString();
    if (rule.mValue) finding = FormatFindingValue(finding, *rule.mValue);
    out.push_back({rule.mCode, isError, finding});
  }
  return out;
}

// Qt's Julian day number belongs to noon of the date, so midnight is half a day less: 1899-12-30
// 0h has day number 2415019 and gives 2415018.5.
double LocalFileTimeToJulianDate(const QDateTime& local) {
  // Integer division drops the milliseconds and then the odd second: 12:00:01.999 becomes 43201,
  // then 43200 seconds, which is exactly half a day.
  const int seconds = local.time().msecsSinceStartOfDay() / 1000 / 2 * 2;
  return double(local.date().toJulianDay()) - 0.5 + seconds / 86400.0;
}

// ---------------------------------------------------------------- testing

bool TClassObjectFileAbstract::TestRecords(QStringList& protocolFile, const TRecordTextContext& config,
                                           int& numberOfRecords, int& numberOfErrors, int& numberOfWarnings,
                                           const TObjectTestSet& testSet, TProgress& progress) {
  // A file that cannot be read is an error of the file, never a clean result.
  if (!mIsValid || !CloseObjectFile() || !OpenObjectFileForRead()) {
    // Counts one error for the whole file and no records. The false returned here is also the
    // result of a stopped run, so callers tell the two apart by the protocol or the progress.
    ++numberOfErrors;
    protocolFile << config.text(_DlgViewMeasurements26).trimmed() << QDir::toNativeSeparators(mFileName);
    return false;
  }
  const int count = GetLength();
  progress.SetMaximum(count);
  bool stopped = false;
  for (int n = 1; n <= count && !stopped; ++n) {
    ++numberOfRecords;
    progress.SetPosition(n);
    const auto record = ReadObjectPosition(true);
    // An unreadable record still uses up its number, so the numbers in the protocol stay those of
    // the places in the file.
    if (!record) {
      ++numberOfErrors;
      protocolFile << RecordLine(config, _DlgConverting_27f, n, config.text(_ObjectcodeError_InvalidRecord));
      continue;
    }
    if ((stopped = progress.Stopped())) break;
    TObjectErrorCodes codes;
    if (record->IsValid(codes)) continue;
    const auto findings = RecordFindings(codes, testSet, mPlanet, config.text);
    // A record whose findings are all switched off leaves no trace, neither in the counts nor in
    // the protocol.
    if (findings.empty()) continue;
    // The empty line sets the record's block apart: its findings first, then the record itself
    // once.
    protocolFile << QString();
    for (const TRecordFinding& f : findings) {
      ++(f.mIsError ? numberOfErrors : numberOfWarnings);
      protocolFile << RecordLine(config, f.mIsError ? _DlgConverting_27f : _DlgConverting_27w, n, f.mText);
    }
    AddLines(protocolFile, record->GetProtocolLine(true));
  }
  CloseObjectFile();
  return !stopped;
}

// ---------------------------------------------------------------- repairing

namespace {
struct TSeverityCounts {
  int errors = 0;
  int warnings = 0;
};

// Every finding counts here, whatever a test selection would show.
TSeverityCounts CountFindings(const TClassObjectPositionAbstract& record, TPlanet filePlanet) {
  TObjectErrorCodes codes;
  TSeverityCounts counts;
  if (record.IsValid(codes)) return counts;
  // A default test set has every switch on, and no text function is passed because only the
  // severities matter.
  for (const TRecordFinding& f : RecordFindings(codes, TObjectTestSet(), filePlanet, {}))
    ++(f.mIsError ? counts.errors : counts.warnings);
  return counts;
}

// Judges the record before and after RepairData and books the difference. With 2 errors before and
// 1 after, 1 counts as repaired and 1 as not repaired. The record is changed in place; writing it
// is left to the caller.
void RepairRecord(TClassObjectPositionAbstract& record, TPlanet filePlanet, TRecordRepairCounts& counts) {
  const TSeverityCounts before = CountFindings(record, filePlanet);
  TObjectErrorCodes repaired;
  record.RepairData(repaired);
  const TSeverityCounts after = CountFindings(record, filePlanet);
  counts.numberOfRepairedWarnings += before.warnings - after.warnings;
  counts.numberOfRepairedErrors += before.errors - after.errors;
  counts.numberOfNotRepairedWarnings += after.warnings;
  counts.numberOfNotRepairedErrors += after.errors;
}
}  // namespace

bool TClassObjectFileAbstract::RepairAndSave(QStringList& protocolFile, const TRecordTextContext& config,
                                             TRecordRepairCounts& counts, TProgress& progress, bool& abortAll) {
  // The object has to be closed here, since ReadRecordBytes opens the file by itself.
  if (mReadOnly || !mIsValid || !CloseObjectFile()) return false;
  QByteArray records;
  if (!ReadRecordBytes(*this, records)) return false;
  const int count = GetLength();
  const int size = GetRecordSize();
  TRecordFileLayout layout{mHeader, IsHeaderLess(), size};
  // The date range is built anew from the records, because a repair may move the date that set the
  // old limit. The sorted mark is taken over from the old header and can only be cleared below.
  layout.header.mMinJulianDate = kNoMinJulianDate;
  layout.header.mMaxJulianDate = kNoMaxJulianDate;
  layout.header.mNumberOfObjects = count;
  bool changed = false;
  progress.SetMaximum(count);
  // The repaired records are collected first and written in one go: a stop
  // or a failure leaves the file untouched.
  for (int i = 0; i < count; ++i) {
    if (progress.Stopped()) {
      abortAll = true;
      return false;
    }
    progress.SetPosition(i);
    // Widened before multiplying: 30 million records of 100 bytes lie beyond the range of a 32-bit
    // int.
    const qsizetype at = qsizetype(i) * size;
    TBinaryReader reader(records);
    reader.Seek(at);
    auto record = DecodeObjectPosition(reader, true);
    // Such a record is not counted as repaired or unrepaired and adds nothing to the date range,
    // but it keeps its place, so the number of records stays right.
    if (!record) continue;  // kept byte for byte
    ++counts.numberOfRecords;
    const double jd = record->GetJulianDate();
    RepairRecord(*record, mPlanet, counts);
    TBinaryWriter bytes;
    // The length must match exactly, as the bytes are put back over the old ones and a different
    // length would shift every record behind. Nothing has been written yet, so giving up leaves
    // the file as it was.
    if (!EncodeObjectPosition(*record, bytes) || bytes.Data().size() != size) return false;
    // Compares the encoded bytes, not the repaired codes: a repair that makes no difference in the
    // file's format does not cause a rewrite.
    if (std::memcmp(bytes.Data().constData(), records.constData() + at, size_t(size)) != 0) {
      records.replace(at, size, bytes.Data());
      changed = true;
    }
    // Any moved date clears the mark, without checking whether the order still holds. The new
    // header reaches the file only if some record's bytes changed.
    if (record->GetJulianDate() != jd) layout.header.mIsSorted = 0;
    WidenDateRange(layout.header, record->GetJulianDate());
  }
  // Without a change the file is neither rewritten nor backed up, and the work goes straight on to
  // the references.
  if (changed) {
    QString backupName;
    if (!GetBakFileName(mFileName, backupName) || backupName.isEmpty()) return false;
    const auto write = [&](TRecordWriteBuffer& out) { return out.Add(records); };
    if (ReplaceRecordFile(mFileName, backupName, layout, write) != TReplaceFailure::kNone) return false;
    // The object still holds the data of the replaced file, so it is read again before the
    // references are handled.
    mIsValid = ReadFileData(false);
  }
  // Carries a stop in both directions: one requested by now is handed to the reference repair, and
  // one raised there is passed back to the progress.
  bool breakProcess = progress.Stopped();
  const bool referencesOk = RepairReferencesAndSave(protocolFile, config, counts.numberOfValidReferences,
                                                    counts.numberOfRepairedRecordsReferences,
                                                    counts.numberOfErroneousReferences, breakProcess, abortAll);
  if (breakProcess) progress.RequestStop();
  return referencesOk;
}

// ---------------------------------------------------------------- rewriting into another file

namespace {
// False when the user keeps the existing target (No) or stops the run (Cancel).
bool MayOverwrite(const QString& fileName, const TRecordTextContext& config, const TWriteToFileOptions& options,
                  bool& overwriteAll, bool& abortAll) {
  // An earlier "yes to all", a run without prompts or the program's setting answers the question
  // before it is asked.
  if (overwriteAll || !options.overwritePrompt || options.skipOverwriteQuestions) return true;
  QString shown = fileName;
  // Qt widgets take a single & as the mark of a shortcut key; doubled, it shows as itself, so
  // "A&B" is passed as "A&&B".
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  const QString question = config.text(_DlgMapComputation05) + shown + config.text(_DlgMapComputation10a);
  switch (options.askOverwrite ? options.askOverwrite(question) : TOverwriteAnswer::No) {
    case TOverwriteAnswer::Cancel: abortAll = true; return false;
    case TOverwriteAnswer::No: return false;
    // The flag belongs to the caller, so the answer holds for the later files of the run as well.
    case TOverwriteAnswer::YesToAll: overwriteAll = true; return true;
    default: return true;
  }
}

// Holds references only, so it must not outlive the WriteToFile call whose objects it names.
struct TCopyRun {
  TClassObjectFileAbstract& source;
  const TClassObjectFileAbstract& target;  // encodes in the target's format
  const TRecordTextContext& config;
  bool repairData;
  QStringList& protocol;
  TWriteToFileCounts& counts;
  TProgress& progress;
};

// Three kinds of repair are named and counted as errors. Other repairs show only through the
// record's own lines at the end, which give it as it is after the repair.
void ProtocolRepairs(TCopyRun& run, int n, const TClassObjectPositionAbstract& record, TObjectErrorCodes repaired) {
  if (repaired.Empty()) return;
  run.protocol << QString();
  const std::pair<TObjectErrorCode, std::optional<double>> kReported[] = {
      {_ecJDError, {}},
      {_ecLongitudesInconsistentCMTError, CMTLongitudeErrorLimit},
      {_ecLongitudesInconsistentMEAError, MEASystemErrorLimit}};
  for (const auto& [code, value] : kReported) {
    if (!repaired.Contains(code)) continue;
    ++run.counts.numberOfErrors;
    QString text = run.config.text(ObjectErrorCodeTextID(code));
    if (value) text = FormatFindingValue(text, *value);
    run.protocol << RecordLine(run.config, _DlgConverting_27f, n, text);
  }
  AddLines(run.protocol, record.GetProtocolLine(true));
}

// Reads every record of the open source in order, repairs it when asked and
// encodes it for the target. A record that cannot be read or encoded is
// reported by its number and left out. The number of records copied; -1 when stopped.
int CopyRecords(TCopyRun& run, QByteArray& out, TObjectFileHeader& header) {
  const int count = run.source.GetLength();
  int copied = 0;
  run.progress.SetMaximum(count);
  for (int n = 1; n <= count; ++n) {
    if (run.progress.Stopped()) return -1;
    run.progress.SetPosition(n);
    // Record numbers count from 1, file positions from 0. Seeking before each read keeps a record
    // that failed to read from displacing the next one.
    run.source.SeekObjectFile(n - 1);
    auto record = run.source.ReadObjectPosition(true);
    if (!record) {
      ++run.counts.numberOfErrorsWhileSaving;
      run.protocol << RecordLine(run.config, _DlgConverting_27f, n, run.config.text(_ObjectcodeError_InvalidRecord));
      continue;
    }
    if (run.repairData) {
      const double jd = record->GetJulianDate();
      TObjectErrorCodes repaired;
      record->RepairData(repaired);
      ProtocolRepairs(run, n, *record, repaired);
      if (record->GetJulianDate() != jd) header.mIsSorted = 0;
    }
    TBinaryWriter bytes;
    // Every record must have exactly the target's record size, or the size check in
    // ReplaceRecordFile would refuse the whole file.
    if (!run.target.EncodeObjectPosition(*record, bytes) || bytes.Data().size() != run.target.GetRecordSize()) {
      ++run.counts.numberOfErrorsWhileSaving;
      run.protocol << FormatText(run.config.text(_DlgConverting_37), {QString::number(n)});
      continue;
    }
    out += bytes.Data();
    // Reached only by records that are copied, so the range in the header does not cover those
    // left out.
    WidenDateRange(header, record->GetJulianDate());
    ++copied;
  }
  return copied;
}
}  // namespace

bool TClassObjectFileAbstract::WriteToFile(const QString& fileName, const TRecordTextContext& config,
                                           const TWriteToFileOptions& options, QStringList& protocolFile,
                                           TWriteToFileCounts& counts, TProgress& progress, bool& overwriteAll,
                                           bool& abortAll) {
  abortAll = false;
  const bool exists = QFileInfo::exists(fileName);
  // Writing a file over itself would lose its records while they are read.
  if (!mIsValid || fileName.isEmpty() || (exists && IsSameFile(mFileName, fileName))) return false;
  if (exists && !MayOverwrite(fileName, config, options, overwriteAll, abortAll)) return false;
  // A replaced target always survives as its backup.
  QString backupName;
  if (!GetBakFileName(fileName, backupName) || (exists && backupName.isEmpty())) return false;
  // Serves as encoder and as the source of the layout; the records are not written through it. Its
  // object type must equal this file's, otherwise nothing is copied.
  const auto target = CreateObjectFileForName(mPlanet, fileName, true, false, false);
  if (!target || target->GetObjectType() != GetObjectType() || !CloseObjectFile() || !OpenObjectFileForRead())
    return false;
  // Header values come from the source, while the record size and the presence of a header follow
  // the target's format.
  TRecordFileLayout layout{mHeader, target->IsHeaderLess(), target->GetRecordSize()};
  layout.header.mMinJulianDate = kNoMinJulianDate;
  layout.header.mMaxJulianDate = kNoMaxJulianDate;
  QByteArray records;
  TCopyRun run{*this, *target, config, options.repairData, protocolFile, counts, progress};
  const int copied = CopyRecords(run, records, layout.header);
  CloseObjectFile();
  if (copied < 0) {
    abortAll = true;
    return false;
  }
  // The number actually copied, not the source's: with 2 of 100 records left out, the header says
  // 98.
  layout.header.mNumberOfObjects = copied;
  const auto write = [&](TRecordWriteBuffer& out) { return out.Add(records); };
  if (ReplaceRecordFile(fileName, backupName, layout, write) != TReplaceFailure::kNone) return false;
  counts.numberOfRecords += copied;
  // The written file's own side data: the observer list entry of an old
  // kind, the log of a selection or average file.
  auto written = CreateFileOfSameType(fileName, false);
  bool sideDataOk = written->IsValid();
  if (sideDataOk && HasOldObserverListFileType(written->GetFileType())) sideDataOk = written->WriteFileData();
  if (sideDataOk) written->WriteReferencInfoFrom(*this);
  counts.sideDataFailed = !sideDataOk;
  // False does not mean that no file was written: after 98 of 100 records the target exists and
  // counts.numberOfRecords has grown by 98.
  return sideDataOk && copied == GetLength();
}

// ---------------------------------------------------------------- renaming

namespace {
// Accepts both separators on every platform. Without one the index is -1 and the whole name is
// kept; a name ending in a separator gives an empty part, which RenameFileTo refuses.
QString NamePartOf(const QString& name) {
  const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  return name.mid(cut + 1);
}
}  // namespace

bool TClassObjectFileAbstract::RenameFileTo(const QString& newFileName) {
  if (!mIsValid || !CloseObjectFile()) return false;
  const QString namePart = NamePartOf(newFileName);
  if (namePart.isEmpty() || namePart == QLatin1String(".") || namePart == QLatin1String("..")) return false;
  const QFileInfo old(mFileName);
  const QString oldPath = mFileName;
  // The file stays in its folder and keeps its suffix, which is always appended. The new name is
  // therefore given without one: "new" for old.dat becomes new.dat.
  const QString newPath = old.absolutePath() + QLatin1Char('/') + namePart +
                          (old.suffix().isEmpty() ? QString() : QLatin1Char('.') + old.suffix());
  if (newPath == old.absoluteFilePath()) return true;
  // Never over another file, nor over another file's image references.
  QString oldReferences = oldPath, newReferences = newPath;
  SetFileExt(oldReferences, QStringLiteral("imr"));
  SetFileExt(newReferences, QStringLiteral("imr"));
  if (QFileInfo::exists(newPath) || (QFileInfo::exists(oldReferences) && QFileInfo::exists(newReferences)))
    return false;
  // Has to be read before mFileName changes, because the list entry is renamed from this code to
  // the one the object reports afterwards.
  const QString oldCode = GetObserverCode();
  // The file moves first, its companions after it; the old observer list
  // entry is renamed last, so a failure anywhere is undone completely.
  if (!RenameRecordFile(oldPath, newPath)) return false;
  mFileName = newPath;
  // Undoes the steps in reverse order, the file itself last, and always returns false so that a
  // failing step can return it directly. mFileName goes back only if the file did, so it keeps
  // naming the file where it really is.
  const auto moveBack = [&](bool references, bool log) {
    if (log) RenameLogFileTo(oldPath);
    if (references) RenameExternalReferencesTo(oldPath);
    if (RenameRecordFile(newPath, oldPath)) mFileName = oldPath;
    return false;
  };
  // The references are moved back even when their own renaming failed, in case part of them had
  // already moved.
  if (!RenameExternalReferencesTo(newPath)) return moveBack(true, false);
  if (!RenameLogFileTo(newPath)) return moveBack(true, false);
  if (HasOldObserverListFileType(mFileType) &&
      !RenameOldObserverListEntry(oldCode, GetObserverCode(), GetOldObserverListName()))
    return moveBack(true, true);
  return true;
}

// Zero stands for "no time", for an invalid object as well as for a missing file. The object is
// left closed.
double TClassObjectFileAbstract::GetFileTimeJD() {
  if (!mIsValid || !CloseObjectFile()) return 0;
  const QFileInfo info(mFileName);
  if (!info.exists()) return 0;
  return LocalFileTimeToJulianDate(info.lastModified());
}
