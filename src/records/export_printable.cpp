// The printable UTF-8 export, the three writer families and the export run.

#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/system_helpers.h"
#include "records/export_writers.h"
#include "records/file_types.h"
#include "records/position_modification.h"

#include <cmath>

namespace {

// Lays exported records out as ruled UTF-8 text, builds the writer for a chosen format and runs an
// export from open to close. RunExport uses just the writer interface, so one loop serves all four
// formats. In the printable layout a byte-order mark comes first, then one header, the record
// lines and a closing rule, each written through the base class's Put, which remembers a failure.
// The printable families differ in the kind text of the title line, and the object-position family
// can add a line describing how its positions were modified.
const QString kGap = QStringLiteral("  ");

// Counts the two blanks of kGap between neighbouring columns but none at the ends: widths 10, 5
// and 3 give 18 + 2 * 2 = 22. The 2 has to follow the length of kGap, or the rules no longer match
// the title line.
int RuleWidth(const TExportColumnList& columns) {
  int w = 0;
  for (const auto& c : columns) w += c.Width();
  return columns.empty() ? 0 : w + 2 * int(columns.size() - 1);
}

QString TitleLine(const TExportColumnList& columns) {
  QStringList titles;
  for (const auto& c : columns) {
    // A title longer than its column is cut, since it would push the titles after it out of place.
    const QString t = TrimBlanksAndControls(c.mNameForPrinting).left(c.Width());
    titles << (c.IsText() ? t.leftJustified(c.Width()) : t.rightJustified(c.Width()));
  }
  return titles.join(kGap);
}

}  // namespace

QString TExportPrintableWriter::GetExportFileName(const QString& destDir, const QString& sourceFileName) const {
  return JoinExportPath(destDir, ExportBaseName(sourceFileName) + "_UTF8.TXT");
}

// Runs at the end of OpenExportFile, so the mark is in the file before the header.
bool TExportPrintableWriter::Started() { return Put(QByteArrayLiteral("\xEF\xBB\xBF")); }

bool TExportPrintableWriter::PutLine(const QString& line) { return Put(line.toUtf8() + "\r\n"); }

bool TExportPrintableWriter::WriteHeader(const TExportColumnList& columns, uint32_t, const QString& fileName,
                                         int32_t recordNumber, double fileTimeJD) {
  // The date callback is optional; without it the dates in the header stay empty.
  auto dateTime = [&](double jd) { return mContext.dateTimeText ? mContext.dateTimeText(jd) : QString(); };
  const QString rule(RuleWidth(columns), QLatin1Char('-'));
  QStringList lines;
  lines << rule;
  // One arg() call fills all five places in a single pass, so a percent sign and digit inside a
  // name are not taken for a place marker. A file type that KindText does not know leaves nothing
  // between its two commas.
  lines << QStringLiteral("%1 %2 (%3), %4, %5")
               .arg(mContext.programName, mContext.programVersion, mContext.planetName, KindText(fileName),
                    dateTime(NowLocal()));
  lines << Text(_DlgPrintListHeaderFile,
                {ExportFileNamePart(fileName), QString::number(recordNumber), dateTime(fileTimeJD)});
  // No value means no line at all, while an empty string would still give a blank line.
  if (const std::optional<QString> extra = ExtraHeaderLine()) lines << *extra;
  lines << rule << QString() << TitleLine(columns) << rule << QString();
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
  return Put(bytes);
}

bool TExportPrintableWriter::WriteRecord(const TExportColumnList&, const TExportRecordTexts& texts) {
  QStringList cells;
  // Cells are joined as they come, neither padded nor cut, so they stand under their titles only
  // if each text already has its column's width.
  for (const auto& item : texts) cells << item.Text();
  return PutLine(cells.join(kGap));
}

bool TExportPrintableWriter::WriteEnd(const TExportColumnList& columns, uint32_t) {
  return PutLine(QString()) && PutLine(QString(RuleWidth(columns), QLatin1Char('-')));
}

// --- Families ---

QString TClassExportFile_PrintableText::KindText(const QString& sourceFileName) const {
  // The type is found from the file name alone, and an unlisted one gives an empty text, not an
  // error.
  switch (GetFileTypeFromFileName(sourceFileName)) {
    case _ftPcKIRVAMes:
    case _ftPcDOLTAMes:
    case _ftTaliskorMea: return Text(_DlgPrintListHeaderPrintoutMEA);
    case _ftPcKIRVAZmp:
    case _ftPcDOLTAZmp:
    case _ftTaliskorCmt: return Text(_DlgPrintListHeaderPrintoutCMT);
    case _ftPcKIRVASel:
    case _ftPcDOLTASel:
    case _ftTaliskorWse: return Text(_DlgPrintListHeaderPrintoutWSE);
    case _ftPcKIRVAMit:
    case _ftPcDOLTAMit:
    case _ftTaliskorPav: return Text(_DlgPrintListHeaderPrintoutPAV);
    default: return QString();
  }
}

std::optional<QString> TClassExportFile_PrintableText::ExtraHeaderLine() const {
  // A modification of either coordinate is enough to bring the line into the header.
  if (!HasLongitudeModification(mObjectType, mModData, mOfsData, mGraData) &&
      !HasLatitudeModification(mObjectType, mGraData))
    return std::nullopt;
  return GetModificationsDescription();
}

QString TClassExportFile_PrintableText::GetModificationsDescription() const {
  QString items;
  // Has to run before an item is appended, because it adds the separator only when text is already
  // there. The phase item is the first one and needs no call.
  auto separate = [&] {
    if (!items.isEmpty()) items += CsvSeparator() + QStringLiteral(" ");
  };
  auto signedText = [](double v, int width) { return SignedFloatStrPadded(v, width, 1, QStringLiteral("+")); };
  const bool cmt = mObjectType == _odCentralMeridianTiming, mea = mObjectType == _odMeasurement;
  if (mModData) {
    const TObjectPositionModificationData& m = mModData->mData;
    const bool use = (cmt && m.mModUsePhaseCorrCMT) || (mea && m.mModUsePhaseCorrMEA);
    // Object types other than timings also pick the MEA value, but use is true only for timings
    // and measurements. A correction of 0.125 becomes 12.5 and prints as 12; 0.375 becomes 37.5
    // and prints as 38.
    const double corr = cmt ? m.mModPhaseCorrectionCMT : m.mModPhaseCorrectionMEA;
    if (use)  // nearbyint rounds halves to the even neighbour
      items += Text(_ViewModObjectPositions02a,
                    {QString::number(std::nearbyint(corr * 100.0), 'f', 0), Text(_ViewModObjectPositions05)});
  }
  if (mOfsData && cmt) {
    const TRecordOrientationOffsets& o = *mOfsData;
    const std::array<std::tuple<bool, double, TStringID>, 4> offsets{
        {{o.mUseOfsSR, o.mOfsSR_Deg, _ViewModObjectPositions06},
         {o.mUseOfsSV, o.mOfsSV_Deg, _ViewModObjectPositions07},
         {o.mUseOfsNR, o.mOfsNR_Deg, _ViewModObjectPositions08},
         {o.mUseOfsNV, o.mOfsNV_Deg, _ViewModObjectPositions09}}};
    // An offset that is switched on but zero changes nothing and is left out. The comma operator
    // keeps the separator and the text under the same condition.
    for (const auto& [use, value, id] : offsets)
      if (use && value != 0) separate(), items += Text(id, {signedText(value, 0)});
  }
  // Unlike the four offsets above, this one is listed for measurements too.
  if (mOfsData && (cmt || mea) && mOfsData->mUseOfsIR && mOfsData->mOfsIR_Deg != 0)
    separate(), items += Text(_ViewModObjectPositions10, {signedText(mOfsData->mOfsIR_Deg, 0)});
  const bool longitudeModified = mModData && mModData->IsModifiedLongitude();
  if (longitudeModified) {
    const TObjectPositionModificationData& m = mModData->mData;
    // The drift is held per day and a month counts as 30 days, so 0.5 degrees per day is shown as
    // 15 per month.
    const QString drift =
        mContext.driftPerMonth
            ? Text(_ViewModObjectPositions04, {SignedFloatStr(30.0 * m.mModDriftDegPerDay, 7, 3, QStringLiteral("+"))})
            : Text(_ViewModObjectPositions03, {SignedFloatStr(m.mModDriftDegPerDay, 7, 4, QStringLiteral("+"))});
    const QString l0 = FormatLongitude(m.mModLongNull, mContext.currentPlanet, false, true).trimmed();
    const QString date = mContext.fullDateAndDecimalDayText ? mContext.fullDateAndDecimalDayText(m.mModJDNull) : "";
    separate();
    // The system number is given only for a body with more than one longitude system.
    items += NumberOfLongitudeSystems(mContext.currentPlanet) > 1
                 ? Text(_ViewModObjectPositions11, {QString::number(m.mModSystem), l0, drift, date})
                 : Text(_ViewModObjectPositions11a, {l0, drift, date});
  }
  // After a longitude item the chart shift continues that item; without one, another text leads in
  // to it.
  if (mGraData && mGraData->mLongitudeShiftInDeg != 0) {
    if (!longitudeModified) items += Text(_ViewModObjectPositions14);
    items += Text(_ViewModObjectPositions15, {signedText(mGraData->mLongitudeShiftInDeg, 5)});
  }
  // The helper has to return false for a null mGraData, because the shift is read below without a
  // further test.
  if (HasLatitudeModification(mObjectType, mGraData)) {
    const TPlanet p = mContext.currentPlanet;
    const bool giant = p == _Jupiter || p == _Saturn || p == _Uranus || p == _Neptune;
    separate();
    items += Text(giant ? _ViewModObjectPositions16a : _ViewModObjectPositions16,
                  {signedText(mGraData->mLatitudeShiftInDeg, 5)});
  }
  // The introduction is added last, so that nothing to describe gives an empty string and not a
  // lone heading.
  return items.isEmpty() ? QString() : Text(_ViewModObjectPositions01a) + QLatin1Char(' ') + items;
}

QString TClassExportSingleDriftFile_PrintableText::KindText(const QString&) const {
  return Text(_DlgPrintListHeaderPrintoutSingleDrifts);
}

QString TClassExportDriftDataFile_PrintableText::KindText(const QString& sourceFileName) const {
  switch (GetFileTypeFromFileName(sourceFileName)) {
    case _ftTaliskorDdf: return Text(_DlgPrintListHeaderPrintoutDriftData);
    case _ftTaliskorDaf: return Text(_DlgPrintListHeaderPrintoutDriftAverages);
    default: return QString();
  }
}

namespace {

// Only the printable writer takes the extra arguments; the other three need the context alone. A
// type outside the four cases gives nullptr, which a caller has to rule out before passing the
// writer to RunExport by reference.
template <class Printable, class... Args>
std::unique_ptr<TExportWriter> NewWriter(TExportType type, const TExportContext& context, Args... args) {
  switch (type) {
    case _ExportPRT: return std::make_unique<Printable>(context, args...);
    case _ExportTXT: return std::make_unique<TExportFormattedTextWriter>(context);
    case _ExportCSV: return std::make_unique<TExportCsvWriter>(context);
    case _ExportDBF: return std::make_unique<TExportDbfWriter>(context);
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<TExportWriter> NewObjectPositionExportWriter(TExportType type, const TExportContext& context,
                                                             TObjectDataType objectType,
                                                             const TClassObjectPositionModification* modData,
                                                             const TRecordOrientationOffsets* ofsData,
                                                             const TRecordChartShift* graData) {
  // The printable writer keeps these three pointers and reads them when it writes the header, so
  // the data must live at least that long.
  return NewWriter<TClassExportFile_PrintableText>(type, context, objectType, modData, ofsData, graData);
}

std::unique_ptr<TExportWriter> NewSingleDriftExportWriter(TExportType type, const TExportContext& context) {
  return NewWriter<TClassExportSingleDriftFile_PrintableText>(type, context);
}

std::unique_ptr<TExportWriter> NewDriftDataExportWriter(TExportType type, const TExportContext& context) {
  return NewWriter<TClassExportDriftDataFile_PrintableText>(type, context);
}

bool RunExport(TExportWriter& writer, const QString& exportFileName, const TExportColumnList& columns,
               uint32_t numberOfRecords, const TExportSource& source,
               const std::function<std::optional<TExportRecordTexts>(uint32_t index)>& rowTexts, bool& cancel,
               bool& overwriteAll, TProgress* progress, TStoppedExport whenStopped) {
  // The same flag is passed for both answers, so No and Cancel both end up in cancel. The call
  // clears it first, so a value set earlier does not last.
  if (!writer.OpenExportFile(exportFileName, cancel, cancel, overwriteAll)) return false;
  if (progress) progress->SetMaximum(numberOfRecords), progress->SetPosition(0);
  auto stopped = [&] { return cancel || (progress && progress->Stopped()); };
  bool ok = writer.WriteHeader(columns, numberOfRecords, source.fileName, source.recordCount, source.fileTimeJD);
  if (ok) {
    // A stop is looked for before each row is fetched. If it comes during the third of ten rows,
    // that row is still finished and three are written.
    for (uint32_t i = 0; ok && i < numberOfRecords && !stopped(); ++i) {
      const std::optional<TExportRecordTexts> texts = rowTexts(i);
      ok = texts && writer.WriteRecord(columns, *texts);
      if (progress) progress->Step();
    }
    // WriteEnd stands first in the condition so that it also runs after a stop or a failed row;
    // further right, && would skip it.
    ok = writer.WriteEnd(columns, numberOfRecords) && ok && !stopped();
  }
  // Discarding applies only to a stop; other failures go on to the close below.
  if (stopped() && whenStopped == TStoppedExport::kDiscard) {
    writer.DiscardExportFile();
    return false;
  }
  // The close comes before ok for the same reason: the file has to be finished or dropped even
  // when the export has already failed.
  return writer.CloseExportFile() && ok;
}
