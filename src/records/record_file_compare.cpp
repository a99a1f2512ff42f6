/*
 * Pairs the files of two lists by name, compares the records of each pair and writes the findings
 * as text lines. Compare drives the run: PartnerOf picks the second file, and ComparePair opens
 * both and hands them to CompareOrdered or, read whole, to CompareAsMultisets. One TRun travels
 * through these steps with the options, the output lists and the counters, from which Summary
 * writes the closing lines. The derived classes supply the file class and say whether dates take
 * part, which decides how partners are searched.
 */
#include "records/record_file_compare.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "base/text_format.h"
#include "records/measurement_files.h"
#include "records/visibility_columns.h"

namespace {
// Every kind accepts dates closer than 12 s (1/7200 day) as equal at most; a
// one-minute window around a record's date therefore holds all its possible
// partners, and the record's own comparison decides among them.
constexpr double kPartnerDateWindow = 1.0 / 1440.0;

// Folder, last extension and case do not count: "/a/Jup1.old" and "/b/JUP1.new" both give "JUP1",
// while "x.1.old" keeps its inner dot as "X.1".
QString Key(const QString& fileName) { return QFileInfo(fileName).completeBaseName().toUpper(); }

// A NaN compares false with everything and would break the ordering that the sort and the binary
// search rely on. As infinity, undated records gather at the end, where they can still partner
// each other.
double SortableDate(const TClassObjectPositionAbstract& r) {
  const double jd = r.GetJulianDate();
  return std::isnan(jd) ? std::numeric_limits<double>::infinity() : jd;
}
}  // namespace

// Counters of the whole run and of the pair in hand.
struct TClassObjectFileCompare::TRun {
  const QStringList& files1;
  bool withDifTaliskor;
  bool full;
  bool comparesDate;
  const TClassVisibilityColumnsAbstract* columns;
  QStringList& protocol;
  QStringList& display;
  int& filesCompared;
  TProgress& progress;
  int recordsRead = 0, differing = 0, withoutPartner = 0, errors = 0, countProblems = 0;
  // Reset by ComparePair for each pair, while the counters above add up over the run.
  int pairDiffering = 0, pairWithoutPartner = 0, pairUnreadable = 0;
  bool pairMismatch = false;
  bool cancelled = false;
};

QString TClassObjectFileCompare::Text(TStringID id, const QStringList& values) const {
  return FormatText(mConfig.text ? mConfig.text(id) : QString(), values);
}

bool TClassObjectFileCompare::Compare(const QStringList& files1, const QStringList& files2, bool withDifTaliskor,
                                      bool fullFileCompare, const TClassVisibilityColumnsAbstract* columsToCompare,
                                      QStringList& protocol, QStringList& display, int& filesCompared,
                                      TProgress& progress) {
  filesCompared = 0;
  TRun run{files1,  withDifTaliskor, fullFileCompare, ComparesJulianDate(columsToCompare), columsToCompare, protocol,
           display, filesCompared,   progress};
  protocol << QString();
  if (files1.isEmpty() || files2.isEmpty()) {
    protocol << Text(files1.isEmpty() ? _DlgComparision_21 : _DlgComparision_22);
    ++run.countProblems;
    Summary(run);
    return false;
  }
  progress.SetMaximum(files1.size());
  for (int i = 0; i < files1.size() && !run.cancelled; ++i) {
    progress.SetPosition(i);
    const QString partner = PartnerOf(files1[i], files1, files2);
    if (partner.isEmpty()) {
      // A file without partner raises no counter; in the summary it shows only in the gap between
      // files compared and files given, and it does not make the result false.
      for (QStringList* out : {&protocol, &display}) *out << QString() << Text(_DlgComparision_33, {files1[i]});
      DisplayChanged(run);
      continue;
    }
    ComparePair(files1[i], partner, run);
  }
  Summary(run);
  return !run.cancelled;
}

// Keys may repeat: the first match in files2 wins, and several files of the first list can get the
// same partner. An empty result means none was found.
QString TClassObjectFileCompare::PartnerOf(const QString& file1, const QStringList& files1,
                                           const QStringList& files2) const {
  if (files1.size() == 1 && files2.size() == 1) return files2.first();
  const QString key = Key(file1);
  for (const QString& f : files2)
    if (Key(f) == key) return f;
  return QString();
}

void TClassObjectFileCompare::ReportInvalid(const TClassObjectFileAbstract& file, QStringList& protocol,
                                            QStringList& display) const {
  const TPlanet planet = file.GetFilePlanet();
  QString line;
  if (planet != mConfig.currentPlanet && planet != _Unknown)
    line = Text(_DlgSelection05) + file.GetFileName() +
           Text(_DlgSelection06a, {mConfig.planetName ? mConfig.planetName(planet) : QString()});
  else
    line = Text(_DlgComparision_32) + file.GetFileName();
  for (QStringList* out : {&protocol, &display}) *out << QString() << line;
}

bool TClassObjectFileCompare::ComparePair(const QString& name1, const QString& name2, TRun& run) {
  auto f1 = CreateObjectFile(name1);
  auto f2 = CreateObjectFile(name2);
  for (TClassObjectFileAbstract* f : {f1.get(), f2.get()}) {
    // Both files must be valid and open before the pair counts as compared; the first failure is
    // reported and gives up the pair, not the run.
    if (f->IsValid() && f->OpenObjectFileForRead()) continue;
    ++run.errors;
    ReportInvalid(*f, run.protocol, run.display);
    DisplayChanged(run);
    return false;
  }
  ++run.filesCompared;
  for (QStringList* out : {&run.protocol, &run.display}) *out << Text(_DlgComparision_24, {name1, name2});
  DisplayChanged(run);
  run.pairDiffering = run.pairWithoutPartner = run.pairUnreadable = 0;
  // Differing lengths are reported here for both modes, because the record loops go through the
  // first file and do not report surplus records of the second.
  run.pairMismatch = f1->GetLength() != f2->GetLength();
  if (run.pairMismatch) {
    ++run.countProblems;
    run.protocol << QString()
                 << Text(_DlgComparision_25, {QString::number(f1->GetLength()), QString::number(f2->GetLength())});
  }
  if (run.full)
    CompareAsMultisets(ReadAll(*f1, run.progress), ReadAll(*f2, run.progress), run);
  else
    CompareOrdered(*f1, *f2, run);
  f1->CloseObjectFile();
  f2->CloseObjectFile();
  if (run.cancelled) {
    for (QStringList* out : {&run.protocol, &run.display}) *out << QString() << Text(_DlgComparision_26);
    DisplayChanged(run);
    return false;
  }
  // The last display line is still the heading written above, since the record loops write to the
  // protocol only.
  run.display.last() += Text(_DlgConverting_Done);
  DisplayChanged(run);
  // With no finding the heading is also the protocol's last line and takes the closing text;
  // otherwise that text gets a line of its own.
  if (run.pairDiffering || run.pairWithoutPartner || run.pairUnreadable || run.pairMismatch)
    run.protocol << QString() << QStringLiteral("... ") + Text(_DlgConverting_OK) << QString();
  else
    run.protocol.last() += Text(_DlgConverting_OK);
  return true;
}

TClassObjectFileCompare::TRecords TClassObjectFileCompare::ReadAll(TClassObjectFileAbstract& file,
                                                                   TProgress& progress) {
  TRecords records(file.GetLength());
  // A stop leaves the remaining entries null. CompareAsMultisets asks for the stop before it looks
  // at an entry, so these are not reported as unreadable.
  for (int i = 0; i < int(records.size()) && !progress.Stopped(); ++i) records[i] = file.GetObjectPosition(i);
  return records;
}

// Both files are read side by side, one record of each at a time.
void TClassObjectFileCompare::CompareOrdered(TClassObjectFileAbstract& f1, TClassObjectFileAbstract& f2,
                                             TRun& run) const {
  for (int i = 0; i < f1.GetLength(); ++i) {
    if (run.progress.Stopped()) {
      run.cancelled = true;
      return;
    }
    const QString number = QString::number(i + 1);
    const auto a = f1.GetObjectPosition(i);
    if (!a) {
      ++run.errors, ++run.pairUnreadable;
      run.protocol << QString() << Text(_DlgComparision_29, {number});
      continue;
    }
    ++run.recordsRead;
    // A second file that is too short and one whose record cannot be read both give null here and
    // count as a missing partner. With 5 records against 3, records 4 and 5 have none.
    const auto other = i < f2.GetLength() ? f2.GetObjectPosition(i) : nullptr;
    if (!other) {
      ++run.withoutPartner, ++run.pairWithoutPartner;
    } else if (!a->IsEqually(*other, run.withDifTaliskor, run.columns)) {
      ++run.differing, ++run.pairDiffering;
      run.protocol << QString() << Text(_DlgComparision_28, {number}) << a->GetProtocolLine(true)
                   << other->GetProtocolLine(true);
    }
  }
}

// Each record of the second file partners one record of the first at most,
// so [A, A] against [A, B] leaves one A without partner.
void TClassObjectFileCompare::CompareAsMultisets(const TRecords& a, const TRecords& b, TRun& run) const {
  // Holds indices into b of its readable records only, so every later b[order[k]] can be
  // dereferenced.
  std::vector<int> order;
  for (int j = 0; j < int(b.size()); ++j)
    if (b[j]) order.push_back(j);
  if (run.comparesDate)
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return SortableDate(*b[x]) < SortableDate(*b[y]); });
  // Indexed like order, not like b: reserved[k] belongs to b[order[k]].
  std::vector<char> reserved(order.size(), 0);
  // A success also reserves the record, so the search must end at once, or r would take several
  // partners.
  auto tryPartner = [&](const TClassObjectPositionAbstract& r, size_t k) {
    if (reserved[k] || !r.IsEqually(*b[order[k]], run.withDifTaliskor, run.columns)) return false;
    reserved[k] = 1;
    return true;
  };
  for (size_t i = 0; i < a.size(); ++i) {
    if (run.progress.Stopped()) {
      run.cancelled = true;
      return;
    }
    if (!a[i]) {
      ++run.errors, ++run.pairUnreadable;
      run.protocol << QString() << Text(_DlgComparision_29, {QString::number(i + 1)});
      continue;
    }
    ++run.recordsRead;
    bool found = false;
    // Both searches take the first free equal record. In the one without dates the start wraps
    // around: record index 5 against 4 entries tries 1, 2, 3, 0. With no entries the loop ends
    // before the modulo is evaluated.
    if (run.comparesDate) {
      const double jd = SortableDate(*a[i]);
      // Jumps to the first record no earlier than one minute before the date; the loop below
      // leaves at the first one more than a minute after it. For an undated record both limits are
      // infinite, so only undated records are tried.
      auto k = std::lower_bound(order.begin(), order.end(), jd - kPartnerDateWindow,
                                [&](int j, double v) { return SortableDate(*b[j]) < v; }) -
               order.begin();
      for (; !found && size_t(k) < order.size() && SortableDate(*b[order[k]]) <= jd + kPartnerDateWindow; ++k)
        found = tryPartner(*a[i], size_t(k));
    } else {
      // Without dates any record may partner any other: start at the same
      // place in the second file, so files in the same order cost one look each.
      for (size_t n = 0; !found && n < order.size(); ++n) found = tryPartner(*a[i], (i + n) % order.size());
    }
    // Only the missing partner is counted: a changed record cannot be told from a missing one
    // here, so differing stays untouched and no protocol line is written.
    if (!found) ++run.withoutPartner, ++run.pairWithoutPartner;
  }
}

// Also called after an empty list or a stop, so the totals cover what was done up to then.
void TClassObjectFileCompare::Summary(TRun& run) const {
  QStringList lines{QString(),
                    QString(78, QLatin1Char('-')),
                    QString(),
                    Text(_DlgComparision_34, {QString::number(run.filesCompared), QString::number(run.files1.size())}),
                    Text(_DlgConverting_21d, {QString::number(run.recordsRead)}),
                    Text(_DlgComparision_35, {QString::number(run.differing)})};
  if (run.withoutPartner > 0) lines << Text(_DlgComparision_36, {QString::number(run.withoutPartner)});
  if (run.errors > 0) lines << Text(_DlgComparision_37, {QString::number(run.errors)});
  if (run.countProblems > 0) lines << Text(_DlgComparision_38, {QString::number(run.countProblems)});
  run.protocol << lines;
  run.display << lines;
  DisplayChanged(run);
}

void TClassObjectFileCompare::DisplayChanged(const TRun& run) const {
  if (mDisplayHook) mDisplayHook(run.display);
}

// --- The kinds ---

namespace {
template <class File>
std::unique_ptr<TClassObjectFileAbstract> OpenReadOnly(TPlanet planet, const QString& fileName) {
  return std::make_unique<File>(planet, fileName, true, false, false);
}
// A null pointer or a column set of another kind gives false, which makes the full comparison try
// every record instead of those within the date window. True is right only if equality really
// looks at the date; otherwise the window would hide valid partners.
template <class Columns>
bool ViewsJulianDate(const TClassVisibilityColumnsAbstract* columns) {
  const auto* c = dynamic_cast<const Columns*>(columns);
  return c && c->mData.mViewJulianDate;
}
}  // namespace

// Each kind below pairs its file class with the column class of the same kind; ComparePair later
// opens the object made here for reading.
std::unique_ptr<TClassObjectFileAbstract> TClassObjectFileCompareMes::CreateObjectFile(const QString& name) const {
  return OpenReadOnly<TClassObjectFileMEA>(mConfig.currentPlanet, name);
}
bool TClassObjectFileCompareMes::ComparesJulianDate(const TClassVisibilityColumnsAbstract* columns) const {
  return ViewsJulianDate<TClassVisibilityMeasurementsColumns>(columns);
}
std::unique_ptr<TClassObjectFileAbstract> TClassObjectFileCompareCmt::CreateObjectFile(const QString& name) const {
  return OpenReadOnly<TClassObjectFileCMT>(mConfig.currentPlanet, name);
}
bool TClassObjectFileCompareCmt::ComparesJulianDate(const TClassVisibilityColumnsAbstract* columns) const {
  return ViewsJulianDate<TClassVisibilityCentralMeridianTimingColumns>(columns);
}
std::unique_ptr<TClassObjectFileAbstract> TClassObjectFileCompareSel::CreateObjectFile(const QString& name) const {
  return OpenReadOnly<TClassObjectFileWSE>(mConfig.currentPlanet, name);
}
bool TClassObjectFileCompareSel::ComparesJulianDate(const TClassVisibilityColumnsAbstract* columns) const {
  return ViewsJulianDate<TClassVisibilitySelectionsColumns>(columns);
}
std::unique_ptr<TClassObjectFileAbstract> TClassObjectFileComparePav::CreateObjectFile(const QString& name) const {
  return OpenReadOnly<TClassObjectFilePAV>(mConfig.currentPlanet, name);
}
bool TClassObjectFileComparePav::ComparesJulianDate(const TClassVisibilityColumnsAbstract* columns) const {
  return ViewsJulianDate<TClassVisibilityPositionalAveragesColumns>(columns);
}
