/*
 * Builds the text lines that describe a record file before it is opened for work.
 * FillRecordFilePreview opens the file as the requested kind for the current body and passes a
 * valid one to one of two layouts: observer data for measurements and timings, a description for
 * selections and averages. A file that is not valid but belongs to another body gets a message
 * naming that body. Text callbacks in the context may be missing, in which case their part stays
 * empty.
 */
#include "views/record_file_preview.h"

#include "records/measurement_files.h"

#include <memory>

namespace {

std::unique_ptr<TClassObjectFileAbstract> OpenFileOfKind(TRecordPreviewKind kind, TPlanet body, const QString& name) {
  switch (kind) {
    case TRecordPreviewKind::kMeasurements:
      return std::make_unique<TClassObjectFileMEA>(body, name, true, false, false);
    case TRecordPreviewKind::kCentralMeridianTimings:
      return std::make_unique<TClassObjectFileCMT>(body, name, true, false, false);
    case TRecordPreviewKind::kSelections: return std::make_unique<TClassObjectFileWSE>(body, name, true, false, false);
    case TRecordPreviewKind::kPositionalAverages:
      return std::make_unique<TClassObjectFilePAV>(body, name, true, false, false);
  }
  // Reached only by a value outside the enumeration; the caller turns the null pointer into false.
  return nullptr;
}

TStringID OtherBodyText(TRecordPreviewKind kind) {
  switch (kind) {
    case TRecordPreviewKind::kMeasurements: return _DlgSaveObjectPosition08;
    case TRecordPreviewKind::kCentralMeridianTimings: return _DlgSaveCmt08;
    case TRecordPreviewKind::kSelections: return _DlgSelection44;
    case TRecordPreviewKind::kPositionalAverages: return _DlgPositionalAverages44;
  }
  return _DlgSaveObjectPosition08;
}

// Without a text callback the label is a single blank, so the number of lines stays the same.
QString Label(const TRecordPreviewContext& c, TStringID id) {
  return QLatin1Char(' ') + (c.mText.text ? c.mText.text(id) : QString());
}

QString DateLine(const TRecordPreviewContext& c, double jd) {
  const QString date = c.mText.dateText ? c.mText.dateText(jd) : QString();
  const QString ut = c.mText.utText ? c.mText.utText(jd) : QString();
  return QStringLiteral("    ") + date + QStringLiteral("  ") + ut;
}

// Both ends must be valid: with only one usable date the previews leave out both date lines.
bool DatesValid(const TClassObjectFileAbstract& f) {
  return TClassObjectFileAbstract::IsJulianDateValid(f.GetMinJulianDate()) &&
         TClassObjectFileAbstract::IsJulianDateValid(f.GetMaxJulianDate());
}

void ObserverPreview(const TClassObjectFileAbstract& f, bool currentFormat, const TRecordPreviewContext& c,
                     QStringList& memo) {
  memo << Label(c, _DlgOpenSaveMesFile_02) << QStringLiteral("    ") + f.GetHeaderName() << QStringLiteral(" ");
  memo << Label(c, _DlgOpenSaveMesFile_03);
  if (currentFormat) {
    // The address is one text with its own line breaks, so it goes into the list as a single entry
    // that may span several lines.
    memo << IndentTextLines(f.GetHeaderAddress(), QStringLiteral("    "));
  } else {
    QString l1, l2, l3;
    // Other file types give the address in three parts, which always take three entries, even when
    // a part is empty.
    f.GetSplitedAddressStrings(l1, l2, l3);
    memo << QStringLiteral("    ") + l1 << QStringLiteral("    ") + l2 << QStringLiteral("    ") + l3;
  }
  memo << QStringLiteral(" ") << Label(c, _DlgOpenSaveMesFile_04) << QStringLiteral("    %1").arg(f.GetLength());
  if (DatesValid(f)) {
    memo << Label(c, _DlgOpenSaveMesFile_05) << DateLine(c, f.GetMinJulianDate());
    memo << Label(c, _DlgOpenSaveMesFile_06) << DateLine(c, f.GetMaxJulianDate());
  }
}

void DescriptionPreview(const TClassObjectFileAbstract& f, const TRecordPreviewContext& c, QStringList& memo) {
  memo << Label(c, _DlgOpenSaveSelFile_01) << QStringLiteral("    %1").arg(f.GetLength());
  if (DatesValid(f)) {
    memo << Label(c, _DlgOpenSaveSelFile_02) << DateLine(c, f.GetMinJulianDate());
    memo << Label(c, _DlgOpenSaveSelFile_03) << DateLine(c, f.GetMaxJulianDate());
  }
  // The field that holds the observer's address in the other preview is shown here as the
  // description.
  memo << QStringLiteral(" ") << Label(c, _DlgOpenSaveSelFile_05)
       << IndentTextLines(f.GetHeaderAddress(), QStringLiteral(" "));
}

}  // namespace

// The first line is indented by the prefix, the others by the replacement: "a\r\nb" with two
// blanks becomes "  a\r\n  b". A lone "\n" gets no indent after it, and an empty text yields just
// the indent.
QString IndentTextLines(const QString& text, const QString& indent) {
  QString out = indent + text;
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\r\n") + indent);
  return out;
}

bool FillRecordFilePreview(TRecordPreviewKind kind, const QString& fileName, const TRecordPreviewContext& context,
                           QStringList& memo) {
  memo.clear();
  // For measurements an empty name is a success with no lines, decided before any file object is
  // created. The other kinds go on and try to open it.
  if (fileName.isEmpty() && kind == TRecordPreviewKind::kMeasurements) return true;
  const auto file = OpenFileOfKind(kind, context.mBody, fileName);
  if (!file) return false;
  if (file->IsValid()) {
    if (kind == TRecordPreviewKind::kMeasurements || kind == TRecordPreviewKind::kCentralMeridianTimings) {
      const TTaliskorFileType current = kind == TRecordPreviewKind::kMeasurements ? _ftTaliskorMea : _ftTaliskorCmt;
      // The file's own type, not the requested kind, tells whether the address is one text or
      // three parts.
      ObserverPreview(*file, file->GetFileType() == current, context, memo);
    } else {
      DescriptionPreview(*file, context, memo);
    }
    return true;
  }
  // The planet is asked for although the file is not valid, because a different body may be the
  // very reason.
  const TPlanet other = file->GetFilePlanet();
  // With Jupiter current and a Saturn file, the lines are the message, an empty line and the name
  // of Saturn. If the body is the same or not a real planet, the mismatch explains nothing and the
  // call fails with an empty list.
  if (IsRealPlanet(other) && other != context.mBody) {
    memo << Label(context, OtherBodyText(kind)) << QString()
         << QLatin1Char(' ') + (context.mPlanetName ? context.mPlanetName(other).trimmed() : QString());
    return true;
  }
  return false;
}
