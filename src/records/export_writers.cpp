// The export writers: file names, opening, the dBASE III table, fixed-column
// text and CSV.

#include "records/export_writers.h"

#include "base/language.h"
#include "base/system_helpers.h"
#include "numerics/clock_time.h"
#include "numerics/julian_date.h"
#include "platform/codepage.h"
#include "platform/format_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

namespace {

// Turns column definitions and ready-made cell texts into dBASE III, fixed-column or CSV files,
// and holds the file handling that the formats share. OpenExportFile has to come first, then the
// header, the records and the close. Bytes pass through Put, whose failure flag stays set until
// the next opening, and the close puts the file in place only if nothing failed. The dBASE writer
// also counts its records so that its close can correct the header. Export names are derived from
// the source name, and a shared registry can keep shortened table names apart.
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// A title as the fixed-column and CSV files show it: the short name, held in
// the OEM code page, turned into the file's ANSI code page.
QString Title(const TExportColumnDescriptionRecord& c) { return c.ShortName(); }

// A row with fewer texts than columns gives empty cells for the rest, so the column count of the
// line stays right.
QString CellText(const TExportRecordTexts& texts, size_t i) { return i < texts.size() ? texts[i].Text() : QString(); }

}  // namespace

// --- Columns, names ---

TExportColumnDescriptionRecord TExportColumnDescriptionRecord::Make(const QString& shortName, char type, int width,
                                                                    int decimals, const QString& nameForPrinting) {
  TExportColumnDescriptionRecord c;
  // The cut comes after the conversion because the field holds 11 bytes. A shorter name leaves the
  // zeros that the array was created with.
  const QByteArray oem = platform::UnicodeToOem(shortName).left(11);
  std::copy(oem.begin(), oem.end(), c.mDbfHeader.mName.begin());
  c.mDbfHeader.mTyp = type;
  // The descriptor has one byte for the length, so a width of 300 becomes 255 and a negative one
  // 0, where a plain cast would wrap around.
  c.mDbfHeader.mVKStellen = uint8_t(qBound(0, width, 255));
  c.mDbfHeader.mNKStellen = type == 'C' ? 0 : uint8_t(qBound(0, decimals, 255));
  c.mNameForPrinting = nameForPrinting;
  return c;
}

QString TExportColumnDescriptionRecord::ShortName() const {
  const auto& n = mDbfHeader.mName;
  // A name that fills all 11 bytes has no zero; find then returns the end and the whole array is
  // taken.
  const auto end = std::find(n.begin(), n.end(), '\0');
  return platform::OemToUnicode(QByteArray(n.data(), end - n.begin()));
}

QString ExportFileNamePart(const QString& fullName) {
  // With no separator the cut stays at -1 and mid(0) returns the whole name.
  qsizetype cut = -1;
  for (QChar sep : {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
    cut = std::max(cut, fullName.lastIndexOf(sep));
  return fullName.mid(cut + 1);
}

QString ExportBaseName(const QString& sourceFileName) {
  QString name = ExportFileNamePart(sourceFileName);
  // Keeping the extension as part of the name separates sources that differ only there: jup.mea
  // gives jup_mea and jup.cmt gives jup_cmt.
  name.replace(QLatin1Char('.'), QLatin1Char('_'));
  return name;
}

QString JoinExportPath(const QString& destDir, const QString& name) {
  QString dir = TrimBlanksAndControls(destDir);
  // An empty folder must not get a separator, which would turn the bare name into a path from the
  // root.
  if (dir.isEmpty()) return name;
  if (!dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\'))) {
    // A folder written the Windows way keeps its own separator.
    const bool windowsStyle = dir.contains(QLatin1Char('\\')) && !dir.contains(QLatin1Char('/'));
    dir += windowsStyle ? QLatin1Char('\\') : QLatin1Char('/');
  }
  return dir + name;
}

QString TExportNameRegistry::Claim(const QString& sourceFileName, const QString& exportFileName) {
  // A source that asks again gets the name it was given before, whatever export name comes with
  // the second call.
  if (auto it = mBySource.constFind(sourceFileName); it != mBySource.constEnd()) return it.value();
  QString name = exportFileName;
  const QFileInfo info(exportFileName);
  const QString dir = exportFileName.left(exportFileName.size() - info.fileName().size());
  const QString stem = info.completeBaseName(), ext = info.suffix();
  // Names are compared in upper case, so two that differ only in case count as the same. If
  // JUPITER_.DBF is taken, the next source gets six characters of the stem and the tail,
  // JUPITE~1.DBF; from ~10 on only five characters remain, which keeps the stem within eight.
  for (int n = 1; mByName.contains(name.toUpper()); ++n) {
    const QString tail = QStringLiteral("~%1").arg(n);
    name = dir + stem.left(std::max<qsizetype>(1, 8 - tail.size())) + tail + QLatin1Char('.') + ext;
  }
  mBySource.insert(sourceFileName, name);
  mByName.insert(name.toUpper(), sourceFileName);
  return name;
}

QChar CsvSeparator() { return platform::DecimalSeparator() == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(','); }

QByteArray DbfFieldName(const QString& shortName, std::vector<QByteArray>& used) {
  QByteArray name;
  for (QChar ch : shortName.toUpper()) {
    const char c = ch.toLatin1();
    // Letters outside A to Z, umlauts among them, become "_", as do blanks and signs.
    name += ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) ? c : '_';
  }
  name = name.left(10);
  if (name.isEmpty()) name = "F";
  const QByteArray base = name;
  // The tail replaces the end of the name to stay within 10 characters. "Longitude 1" gives
  // LONGITUDE_, and "Longitude 2" would give the same, so it becomes LONGITUD_1. Each try starts
  // from base, so tails do not pile up.
  for (int n = 1; std::find(used.begin(), used.end(), name) != used.end(); ++n) {
    const QByteArray tail = '_' + QByteArray::number(n);
    name = base.left(10 - tail.size()) + tail;
  }
  used.push_back(name);
  return name;
}

// --- The writer base ---

bool TExportWriter::OpenExportFile(const QString& fileName, bool& cancel, bool& cancelAll, bool& overwriteAll) {
  cancel = false;
  // The question is asked only if the file exists, a callback is there and neither the context nor
  // an earlier "yes to all" has settled it.
  if (!mContext.skipOverwriteQuestions && !overwriteAll && QFileInfo::exists(fileName) && mContext.askOverwrite) {
    const QString question = Text(_DlgMapComputation05) + DoubleAmpersands(fileName) + Text(_DlgMapComputation10a);
    // Both refusals return before the folder or the file is touched. They set different flags, so
    // a caller can skip one file or end the whole run.
    switch (mContext.askOverwrite(question)) {
      case TOverwriteAnswer::No: cancel = true; return false;
      case TOverwriteAnswer::Cancel: cancelAll = true; return false;
      case TOverwriteAnswer::YesToAll: overwriteAll = true; break;
      case TOverwriteAnswer::Yes: break;
    }
  }
  const QString folder = QFileInfo(fileName).path();
  if (!folder.isEmpty() && !QDir().mkpath(folder)) return false;
  // Written beside the target and put in place at the close, so a crash or a
  // full disk never leaves a half-written file under the export's name.
  mFile = std::make_unique<QSaveFile>(fileName);
  mFailed = false;
  if (!mFile->open(QIODevice::WriteOnly)) {
    mFile.reset();
    return false;
  }
  // Comes last because the first bytes of a format go through Put, which needs the open file and a
  // cleared failure flag.
  return Started();
}

bool TExportWriter::CloseExportFile() {
  if (!mFile) return false;
  // After a failed write commit is not even tried, and the target keeps its earlier content. The
  // file object is released either way, so a second close returns false.
  const bool ok = !mFailed && mFile->commit();
  if (!ok) mFile->cancelWriting();
  mFile.reset();
  return ok;
}

void TExportWriter::DiscardExportFile() {
  if (mFile) mFile->cancelWriting();
  mFile.reset();
}

bool TExportWriter::Put(const QByteArray& bytes) {
  // The comma expression sets the flag and returns false. Once a write has failed or no file is
  // open, later bytes are refused, so nothing is written after a gap.
  if (!mFile || mFailed) return mFailed = true, false;
  // A write that takes fewer bytes than given counts as failed too.
  if (mFile->write(bytes) != bytes.size()) mFailed = true;
  return !mFailed;
}

double TExportWriter::NowLocal() const { return mContext.nowLocalJD ? mContext.nowLocalJD() : JDNowLocal(); }

QString TExportWriter::Text(TStringID id, const QStringList& values) const {
  return FormatTextOrId(mContext.text ? mContext.text(id) : kMissingText, id, values);
}

// --- dBASE III ---

namespace {
constexpr uint8_t kDbfLanguageDriverCp850 = 0x02;  // the rows are written in CP850
}  // namespace

QString TExportDbfWriter::GetExportFileName(const QString& destDir, const QString& sourceFileName) const {
  const QString name = JoinExportPath(destDir, ExportBaseName(sourceFileName).left(8).toUpper() + ".DBF");
  // The registry is changed through its pointer although this method is const. Without one, two
  // sources with the same first eight characters get the same table name.
  return mContext.dbfNames ? mContext.dbfNames->Claim(sourceFileName, name) : name;
}

bool TExportDbfWriter::WriteHeader(const TExportColumnList& columns, uint32_t numberOfRecords, const QString&, int32_t,
                                   double) {
  int day = 1, month = 1, year = 1900, hour = 0, minute = 0, tenth = 0;
  JDToDateTimeTenths(NowLocal(), false, day, month, year, hour, minute, tenth);
  // Starts at 1 for the deletion mark, the blank that WriteRecord puts before each row.
  uint32_t recordLength = 1;
  for (const auto& c : columns) recordLength += c.Width();
  // 32 bytes of fixed header, 32 per column and one end byte: five columns give 160 + 33 = 193.
  const uint32_t headerLength = 32 * uint32_t(columns.size()) + 33;
  // Both lengths go into 16-bit fields, and the casts below would silently drop the higher bits of
  // a larger value.
  if (recordLength > 0xFFFF || headerLength > 0xFFFF) return false;

  QByteArray head(32, '\0');
  head[0] = 0x03;
  // The year is held as one byte counted from 1900, so 2024 is stored as 124.
  head[1] = char(qBound(0, year - 1900, 255));
  head[2] = char(month);
  head[3] = char(day);
  // This is the announced count; CloseExportFile writes over the same four bytes at offset 4 when
  // fewer rows came.
  qToLittleEndian<uint32_t>(numberOfRecords, head.data() + 4);
  qToLittleEndian<uint16_t>(uint16_t(headerLength), head.data() + 8);
  qToLittleEndian<uint16_t>(uint16_t(recordLength), head.data() + 10);
  // The language driver of the rows' code page, so that readers decode the
  // texts without being told.
  head[29] = char(kDbfLanguageDriverCp850);
  // Field names as every dBASE reader expects them, whatever the column's
  // short name holds.
  std::vector<QByteArray> used;
  for (const auto& c : columns) {
    TDbfExportColumnDescriptionRecord d = c.mDbfHeader;
    // The whole name is cleared first, so no rest of the old short name stays behind a shorter
    // one. The new name has at most 10 characters and leaves a closing zero in the 11-byte field.
    d.mName.fill('\0');
    const QByteArray name = DbfFieldName(c.ShortName(), used);
    std::copy(name.begin(), name.end(), d.mName.begin());
    std::array<char, kDbfColumnDescriptorSize> bytes;
    TPackedBytesWriter out(bytes.data());
    kDbfColumnFields(out, d);
    head.append(bytes.data(), bytes.size());
  }
  head.append('\x0D');
  mHeaderWritten = true;
  mAnnounced = numberOfRecords;
  mWritten = 0;
  return Put(head);
}

bool TExportDbfWriter::WriteRecord(const TExportColumnList& columns, const TExportRecordTexts& texts) {
  // The code page has one byte per character, so the field is cut and filled
  // by characters and the row converted at once.
  QString row(1, QLatin1Char(' '));
  for (size_t i = 0; i < columns.size(); ++i) {
    const int width = columns[i].Width();
    const QString cell = CellText(texts, i);
    row += QStringView(cell).left(width);
    // Each field gets exactly its width: with width 5, "abc" gains two blanks and "abcdefg" is cut
    // to "abcde". Readers find records by the length in the header, so one wrong field would shift
    // all rows after it.
    row.append(QString(width - std::min<qsizetype>(cell.size(), width), QLatin1Char(' ')));
  }
  if (!Put(platform::UnicodeToOem(row))) return false;
  // Counted only after a successful write, since the close compares this number with the announced
  // one.
  ++mWritten;
  return true;
}

bool TExportDbfWriter::CloseExportFile() {
  if (!mFile) return false;
  Put(QByteArrayLiteral("\x1A"));
  // An export stopped early holds fewer records than it announced.
  if (mHeaderWritten && mWritten != mAnnounced && !Failed()) {
    QByteArray count(4, '\0');
    qToLittleEndian<uint32_t>(mWritten, count.data());
    // With 500 records announced and 120 written, the 120 goes over the count at offset 4, and the
    // position then returns to the end. A failed seek must set the flag itself, because only Put
    // does so on its own.
    const qint64 end = mFile->pos();
    if (!mFile->seek(4) || !Put(count) || !mFile->seek(end)) SetFailed();
  }
  return TExportWriter::CloseExportFile();
}

// --- Fixed-column text ---

QString TExportFormattedTextWriter::GetExportFileName(const QString& destDir, const QString& sourceFileName) const {
  return JoinExportPath(destDir, ExportBaseName(sourceFileName) + ".TXT");
}

bool TExportFormattedTextWriter::WriteHeader(const TExportColumnList& columns, uint32_t, const QString&, int32_t,
                                             double) {
  QString line;
  for (size_t i = 0; i < columns.size(); ++i) {
    const QString title = Title(columns[i]);
    // A title is not cut here, so a column is as wide as the longer of its title and its width.
    const int width = std::max<int>(title.size(), columns[i].Width());
    if (i > 0) line += QLatin1Char(' ');
    line += columns[i].IsText() ? title.leftJustified(width) : title.rightJustified(width);
  }
  return Put(platform::UnicodeToAnsi(line) + kCrLf);
}

bool TExportFormattedTextWriter::WriteRecord(const TExportColumnList& columns, const TExportRecordTexts& texts) {
  // The lengths are found at the first record and renewed only when the number of columns changes,
  // so one writer must keep to one column list.
  if (mTitleLengths.size() != columns.size()) {
    mTitleLengths.clear();
    for (const auto& c : columns) mTitleLengths.push_back(int(Title(c).size()));
  }
  QString line;
  for (size_t i = 0; i < columns.size(); ++i) {
    const QString cell = CellText(texts, i);
    if (i > 0) line += QLatin1Char(' ');
    // Padding goes up to the title's length only, and on the left. A title of 8 over a cell of 5
    // adds three blanks; a longer cell stays whole. The columns line up only if the texts arrive
    // at their column's width.
    line.append(QString(std::max<qsizetype>(0, mTitleLengths[i] - cell.size()), QLatin1Char(' ')));
    line += cell;
  }
  return Put(platform::UnicodeToAnsi(line) + kCrLf);
}

// --- CSV ---

namespace {

// The string is taken by value because replace changes it in place.
QString Quoted(QString s) { return QLatin1Char('"') + s.replace(QLatin1Char('"'), QLatin1String("\"\"")) + '"'; }

// Appends one cell, between quotation marks (inner ones doubled) when quote
// is set or when it holds the separator, a quotation mark or a line break, so
// that every reader splits the line as written.
void AppendCell(QString& line, QStringView cell, bool quote, QChar separator) {
  for (QChar c : cell)
    if (c == separator || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) quote = true;
  if (!quote) {
    line += cell;
    return;
  }
  line += QLatin1Char('"');
  for (QChar c : cell) {
    if (c == QLatin1Char('"')) line += QLatin1Char('"');
    line += c;
  }
  line += QLatin1Char('"');
}

}  // namespace

QString TExportCsvWriter::GetExportFileName(const QString& destDir, const QString& sourceFileName) const {
  return JoinExportPath(destDir, ExportBaseName(sourceFileName) + ".CSV");
}

bool TExportCsvWriter::WriteHeader(const TExportColumnList& columns, uint32_t, const QString&, int32_t, double) {
  QStringList cells;
  // Titles are quoted in every case, so a separator inside one cannot split the line.
  for (const auto& c : columns) cells << Quoted(Title(c));
  return Put(platform::UnicodeToAnsi(cells.join(CsvSeparator())) + kCrLf);
}

bool TExportCsvWriter::WriteRecord(const TExportColumnList& columns, const TExportRecordTexts& texts) {
  const QChar separator = CsvSeparator();
  QString line;
  for (size_t i = 0; i < columns.size(); ++i) {
    const QString cell = CellText(texts, i);
    // Trimming comes before quoting, so a line break at the end of a cell does not force quotation
    // marks. A cell of blanks only shrinks to nothing.
    qsizetype b = 0, e = cell.size();  // blanks and control characters around the text go
    while (b < e && cell[b].unicode() <= 32) ++b;
    while (e > b && cell[e - 1].unicode() <= 32) --e;
    if (i > 0) line += separator;
    // A text column is quoted even when empty. A number such as 12,5 stays bare, because the
    // separator is ";" wherever the decimal sign is a comma.
    AppendCell(line, QStringView(cell).mid(b, e - b), columns[i].IsText(), separator);
  }
  return Put(platform::UnicodeToAnsi(line) + kCrLf);
}
