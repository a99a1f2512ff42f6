/*
 * Builds a text report on the observation files of a folder, either one block per file or one line
 * per measurer code. ObserverReport derives the masks from the kind of record and the planet,
 * writes the heading, and lets AnalyseFiles append a block for each mask. Sorting and measurer
 * totals are kept within one mask, so a code found under two masks appears in both blocks. The
 * progress is shared by all masks, and a stop in any of them discards the whole report.
 */
#include "admin/observer_report.h"

#include "base/paths.h"
#include "records/measurement_record.h"
#include "records/record_file.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

struct TFileItem {
  QString mName;  // without folder, at most 31 characters
  QString mObserver;
  QString mAddress;
  int mCount = 0;
  // Julian dates of the earliest and latest observation.
  double mFirst = 0, mLast = 0;
};

// The running total of one measurer code over the files of one mask.
struct TMeasurerItem {
  QString mCode;
  int mCount = 0;
  double mFirst = 0, mLast = 0;
};

// Equal within 1e-12 of the smaller magnitude (at least 1e-12).
bool Same(double a, double b) {
  // For Julian dates near 2450000 the tolerance is about 2.45e-6 days, or 0.2 seconds.
  return std::fabs(a - b) <= std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
}
// Dates that differ only by rounding are not before one another, so the stable sort leaves them in
// reading order.
bool Before(double a, double b) { return !Same(a, b) && a < b; }

// A measurer code of at most 3 characters as one number, a to z capitalised:
// counting in a hash of numbers keeps the report near the cost of reading.
uint32_t MeasurerKey(const TClassObjectPositionAbstract& record) {
  auto pack = [](const char* chars, int length) {
    const int n = std::min(3, length);
    // The length fills the lowest byte and the characters the three above it: "ab" gives
    // 0x00424102. With the length included, codes of different lengths get different keys.
    uint32_t key = uint32_t(n);
    for (int i = 0; i < n; ++i) {
      // The unsigned byte keeps characters above 127 from spreading their sign into the other
      // bytes of the key.
      uint8_t c = uint8_t(chars[i]);
      if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
      key |= uint32_t(c) << (8 * (i + 1));
    }
    return key;
  };
  // Reads the characters straight from the record and so saves building a string per observation.
  // The stored length is limited to the capacity, so a wrong one cannot lead past the array. Other
  // record classes take the way through GetMeasurerCode.
  if (auto* m = dynamic_cast<const TClassObjectPositionMeasurement*>(&record)) {
    const auto& code = m->mData.mMeasurerCode_ANSI;
    return pack(code.mChars.data(), std::min<int>(code.mLength, code.kCapacity));
  }
  const QByteArray bytes = record.GetMeasurerCode().toLatin1();
  return pack(bytes.constData(), int(bytes.size()));
}

// Only widens: longer text is not cut, so callers that need a fixed column shorten it with left()
// first.
QString Pad(const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' ')); }

QString DateText(const TObserverReportRequest& request, double first, double last) {
  auto inWindow = [](double jd) { return jd >= kValidJulianDateMin && jd <= kValidJulianDateMax; };
  // One date outside the window blanks the whole range.
  if (!inWindow(first) || !inWindow(last)) return QString();
  return request.mFullDate(first) + QStringLiteral(" - ") + request.mFullDate(last);
}

QStringList AddressLines(const QString& address) {
  if (address.isEmpty()) return {};
  // The pair "\r\n" stands first so that it counts as one break. "A\r\nB\r\n" splits into "A", "B"
  // and an empty text, which is then dropped.
  QStringList lines = address.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  if (lines.last().isEmpty()) lines.removeLast();
  return lines;
}

void SortFiles(std::vector<TFileItem>& items, TListOfObserversSortionOptions option) {
  // Count, time range and end sort in descending order, begin and name in ascending order.
  // Swapping the arguments of Before gives the descending order: a range of 100 days comes ahead
  // of one of 30.
  auto key = [option](const TFileItem& a, const TFileItem& b) {
    switch (option) {
      case _NumberOfObservations: return a.mCount > b.mCount;
      case _BeginOfObservations: return Before(a.mFirst, b.mFirst);
      case _TimeRangeOfObservations: return Before(b.mLast - b.mFirst, a.mLast - a.mFirst);
      case _EndOfObservations: return Before(b.mLast, a.mLast);
      default:
        // Character codes, as stored.
        return a.mName < b.mName;
    }
  };
  std::stable_sort(items.begin(), items.end(), key);
}

// One mask's block; false when stopped (the block is then dropped).
bool AnalyseFiles(const TRecordWizardContext& ctx, const TObserverReportRequest& request, const QString& mask,
                  QStringList& report, TProgress& progress) {
  std::vector<TFileItem> files;
  std::vector<TMeasurerItem> measurers;
  // Holds indexes and not pointers, because the vector may move its items when it grows.
  QHash<uint32_t, size_t> measurerAt;  // MeasurerKey -> index
  for (const QString& entry : FindMatchingEntries(mask)) {
    if (progress.Stopped()) return false;
    // Steps before the file is opened, so skipped files also count towards the maximum, which was
    // taken from the same matches.
    progress.Step();
    auto file = ctx.mCreateObjectFile(entry);
    if (!file || !file->IsValid()) continue;
    // The reports by file need only header data and totals; single records are read here only for
    // the measurer report.
    if (request.mOption != _MeasurerName) {
      TFileItem item;
      item.mName = QFileInfo(entry).fileName().left(31);
      item.mObserver = file->GetHeaderName();
      item.mAddress = file->GetHeaderAddress();
      item.mCount = file->GetLength();
      item.mFirst = file->GetMinJulianDate();
      item.mLast = file->GetMaxJulianDate();
      files.push_back(item);
      continue;
    }
    if (!file->OpenObjectFileForRead() || !file->SeekObjectFile(0)) continue;
    for (int i = 0; i < file->GetLength(); ++i) {
      auto record = file->ReadObjectPosition(true);
      // A record that cannot be read ends this file, but those before it stay counted.
      if (!record) break;
      const double jd = record->GetJulianDate();
      const uint32_t key = MeasurerKey(*record);
      auto it = measurerAt.constFind(key);
      size_t at;
      if (it == measurerAt.constEnd()) {
        at = measurers.size();
        measurerAt.insert(key, at);
        // Starts at a count of 0 because the shared lines below add this first record. The code is
        // shown as first read, though later spellings in other case share its key.
        measurers.push_back({record->GetMeasurerCode().left(3), 0, jd, jd});
      } else {
        at = it.value();
      }
      TMeasurerItem& m = measurers[at];
      ++m.mCount;
      m.mFirst = std::min(m.mFirst, jd);
      m.mLast = std::max(m.mLast, jd);
    }
    file->CloseObjectFile();
  }
  if (request.mOption == _MeasurerName) {
    // Most observations first; equal counts stay in the order in which the codes were met.
    std::stable_sort(measurers.begin(), measurers.end(),
                     [](const TMeasurerItem& a, const TMeasurerItem& b) { return a.mCount > b.mCount; });
    for (const TMeasurerItem& m : measurers)
      report << Pad(m.mCode, 20) + QStringLiteral("  ") + QString::number(m.mCount).rightJustified(7) +
                    QStringLiteral("     ") + DateText(request, m.mFirst, m.mLast);
    return true;
  }
  SortFiles(files, request.mOption);
  const QString empty20(20, QLatin1Char(' '));
  for (const TFileItem& f : files) {
    // The columns take 20 + 2 + 30 + 1 + 7 + 5 = 65 characters before the dates. The blank line
    // for a missing address and the first address line have the same width.
    report << Pad(f.mName.left(20), 20) + QStringLiteral("  ") + Pad(f.mObserver.left(30), 30) + QLatin1Char(' ') +
                  QString::number(f.mCount).rightJustified(7) + QStringLiteral("     ") +
                  DateText(request, f.mFirst, f.mLast);
    const QStringList address = AddressLines(f.mAddress);
    if (address.isEmpty()) {
      report << QString(65, QLatin1Char(' '));
    } else {
      report << empty20 + QStringLiteral("  ") + Pad(address[0], 30) + QLatin1Char(' ') + QString(7, QLatin1Char(' ')) +
                    QStringLiteral("     ");
      // Further address lines end after the observer column.
      for (qsizetype i = 1; i < address.size(); ++i) report << empty20 + QStringLiteral("  ") + Pad(address[i], 30);
    }
    report << QString();
  }
  return true;
}

}  // namespace

TStringID ObserverSortText(TListOfObserversSortionOptions option) {
  switch (option) {
    case _NumberOfObservations: return _DlgListOfObservers04;
    case _BeginOfObservations: return _DlgListOfObservers05;
    case _TimeRangeOfObservations: return _DlgListOfObservers05a;
    case _EndOfObservations: return _DlgListOfObservers05b;
    case _MeasurerName: return _DlgListOfObservers05c;
    // Covers sorting by name, in line with the default case of SortFiles.
    default: return _DlgListOfObservers03;
  }
}

QStringList ObserverReportMasks(const QString& folder, TRecordWizardKind kind, TPlanet body) {
  const bool timings = kind == TRecordWizardKind::kCentralMeridianTimings;
  QStringList exts{timings ? QStringLiteral("cmt") : QStringLiteral("mea")};
  if (body == _Jupiter) exts << (timings ? QStringLiteral("zmp") : QStringLiteral("mes"));
  if (body == _Saturn) exts << (timings ? QStringLiteral("szm") : QStringLiteral("sme"));
  QString base = folder;
  // An empty folder gets no slash, which would turn the masks into paths from the root.
  if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char('\\')))
    base += QLatin1Char('/');
  QStringList masks;
  for (const QString& ext : exts) masks << base + QStringLiteral("*.") + ext;
  return masks;
}

int CountObserverReportFiles(const QStringList& masks) {
  int n = 0;
  for (const QString& mask : masks) n += int(FindMatchingEntries(mask).size());
  return n;
}

QStringList ObserverReport(const TRecordWizardContext& ctx, const TObserverReportRequest& request,
                           TProgress& progress) {
  const QStringList masks = ObserverReportMasks(request.mFolder, ctx.mKind, ctx.mBody);
  // The files are counted ahead of reading, as both the progress maximum and the heading need the
  // number.
  const int count = CountObserverReportFiles(masks);
  progress.SetMaximum(count);
  progress.SetPosition(0);
  const QString columns = ctx.Text(request.mOption == _MeasurerName ? _DlgListOfObservers12 : _DlgListOfObservers11);
  // The rule takes its length from the column text of the file report in both cases, so it is
  // equally long for the measurer report.
  const QString line(int(ctx.Text(_DlgListOfObservers11).size()), QLatin1Char('-'));
  QStringList report{
      line,
      QStringLiteral("%1 %2 (%3), %4, %5")
          .arg(kProductName, ctx.mVersionText, ctx.mPlanetName(ctx.mBody), request.mCaption, ctx.mNowText),
      ctx.Format(_DlgListOfObservers10, {ctx.Text(_DlgListOfObservers01), request.mFolder, QString::number(count)}),
      ctx.Text(_DlgListOfObservers02) + QStringLiteral(": ") + ctx.Text(ObserverSortText(request.mOption)),
      line,
      QString(),
      columns,
      line,
      QString()};
  // A finished report holds at least its heading, so an empty list tells the caller that the run
  // was stopped.
  for (const QString& mask : masks)
    if (!AnalyseFiles(ctx, request, mask, report, progress)) return {};
  report << line;
  return report;
}
