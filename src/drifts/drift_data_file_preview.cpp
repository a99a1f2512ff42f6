// Preview texts of drift-data and drift-average files.

#include "drifts/drift_data_file_preview.h"

#include <QRegularExpression>

#include <memory>

#include "base/system_helpers.h"
#include "records/drift_averaging_protocol.h"
#include "records/drift_data_files.h"
#include "records/drift_extraction_protocol.h"
#include "records/file_types.h"
#include "records/single_drift_file.h"
#include "settings/config.h"

namespace {

// The language texts write the latitude range as "%.1f° to %.1f°".
QString FormatFloats(const QString& format, std::initializer_list<double> values) {
  // Matches a one-digit precision and captures the digit, which becomes the number of decimals.
  static const QRegularExpression placeholder(QStringLiteral("%\\.(\\d)f"));
  QString out;
  qsizetype from = 0;
  auto value = values.begin();
  for (auto it = placeholder.globalMatch(format); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // Copies the text since the previous placeholder. In "%.1f° to %.1f°" the first match copies
    // nothing, the second copies "° to ", and the return adds the closing "°".
    out += format.mid(from, m.capturedStart() - from);
    // A placeholder beyond the last value is dropped from the text, and values beyond the last
    // placeholder are ignored.
    if (value != values.end()) out += FormatFixed(*value++, 0, m.captured(1).toInt());
    from = m.capturedEnd();
  }
  return out + format.mid(from);
}

std::unique_ptr<TClassDriftDataFile> OpenForPreview(TDriftFileKind kind, const QString& fileName,
                                                    const TClassConfig& config) {
  const TPlanet body = config.mGlobalData.mApplicationPlanet;
  // Every kind but the averages opens as original drift data, so single-drift files must be sorted
  // out before this call, as FillDriftFilesPreview does.
  if (kind == TDriftFileKind::DriftAverages)
    return std::make_unique<TClassDriftAveragesFile>(body, fileName, true, false);
  return std::make_unique<TClassOriginalDriftDataFile>(body, fileName, true, false);
}

TStringID BodyText(TDriftFileKind kind) {
  return kind == TDriftFileKind::DriftAverages ? _DlgDriftExtractionAverages83 : _DlgDriftExtraction89;
}

QString CountLine(const TClassConfig& config, int count, TStringID what) {
  return QStringLiteral("%1 %2").arg(count).arg(config.GetIDString(what));
}

void AddLatitudeRange(const TClassDriftDataFile& file, const TClassConfig& config, QStringList& lines) {
  lines << config.GetIDString(_DlgDriftExtraction84)
        << FormatFloats(config.GetIDString(_DlgDriftExtraction85),
                        {file.GetMinPlanetocentricLatitude(), file.GetMaxPlanetocentricLatitude()});
}

// An unknown extension also yields OriginalDriftData, so the returned kind means something only
// when known is true.
TDriftFileKind KindOfName(const QString& fileName, bool& known) {
  const int type = GetFileTypeFromFileName(fileName);
  known = type == _ftTaliskorDdf || type == _ftTaliskorDaf || type == _ftTaliskorSdf;
  return type == _ftTaliskorDaf   ? TDriftFileKind::DriftAverages
         : type == _ftTaliskorSdf ? TDriftFileKind::SingleDrifts
                                  : TDriftFileKind::OriginalDriftData;
}

void AddDriftType(const TClassDriftDataFile& file, const TClassConfig& config, QStringList& lines) {
  // Only family 2, the drifts in longitude ranges, adds a second line with the drift system. A
  // type of no listed family adds nothing.
  switch (DriftDataFamily(file.GetDriftDataType())) {
    case 0: lines << config.GetIDString(_DlgPrintListColumnsGroupGlobalDrift); break;
    case 1: lines << config.GetIDString(_DlgPrintListColumnsGroupMinMaxDrift); break;
    case 2:
      lines << config.GetIDString(_DlgPrintListColumnsGroupDriftsInLongitudeRanges)
            << config.GetIDString(_DlgDriftGraphic21) + QStringLiteral(" %1").arg(file.GetCurrentDriftSystem());
      break;
    default: break;
  }
}

bool FillSingleDriftCount(const QString& fileName, const TClassConfig& config, QStringList& lines) {
  TClassSingleDriftFile file(config.mGlobalData.mApplicationPlanet, fileName, true, false);
  if (!file.OpenSingleDriftFileForRead()) return false;
  // Counts only the drifts with both a longitude and a latitude drift, so the number can be below
  // the file's length. A record that comes back null is skipped.
  int both = 0;
  for (int i = 0; i < file.GetLength(); ++i) {
    const auto drift = file.GetSingleDriftRecord(i);
    if (drift && drift->isLongDriftValid() && drift->isLatDriftValid()) ++both;
  }
  file.CloseSingleDriftFile();
  lines << QString() << CountLine(config, both, _DlgFileInfo12);
  return true;
}

}  // namespace

namespace {

// The count and latitude lines of a valid file (after its body and type when
// withKind), the body line of another body's file, or nothing.
bool FillDriftDataLines(TDriftFileKind kind, const QString& fileName, const TClassConfig& config, bool withKind,
                        QStringList& lines) {
  lines.clear();
  const auto file = OpenForPreview(kind, fileName, config);
  // Built before the validity check because both outcomes need it: a valid file shows it when
  // withKind is set, and a file of another body shows nothing else.
  const QString bodyLine = config.GetIDString(BodyText(kind)) + config.PlanetName(file->GetFilePlanet());
  if (file->IsValid()) {
    if (withKind) {
      lines << bodyLine;
      AddDriftType(*file, config, lines);
    }
    // Without withKind the preview has five lines: a blank, the count, a blank, the latitude title
    // and the range.
    lines << QString() << CountLine(config, file->GetLength(), _DlgFileInfo05) << QString();
    AddLatitudeRange(*file, config, lines);
    return true;
  }
  // The result is true for another body's file as well, with the body line alone, so true does not
  // mean that the file can be used for the current body.
  if (!config.IsOtherPlanet(file->GetFilePlanet())) return false;
  lines << bodyLine;
  return true;
}

}  // namespace

bool FillDriftDataFilePreview(TDriftFileKind kind, const QString& fileName, const TClassConfig& config,
                              QStringList& lines) {
  return FillDriftDataLines(kind, fileName, config, false, lines);
}

namespace {

// Gives null for single drifts, which have no protocol here, so callers test the pointer before
// using it.
std::unique_ptr<TDriftLogReference> ProtocolOf(TDriftFileKind kind, const QString& fileName,
                                               const TClassConfig& config) {
  const TPlanet body = config.mGlobalData.mApplicationPlanet;
  if (kind == TDriftFileKind::DriftAverages)
    return std::make_unique<TClassDriftExtractionAveragesLogReference>(body, fileName);
  if (kind == TDriftFileKind::OriginalDriftData)
    return std::make_unique<TClassDriftExtractionLogReference>(body, fileName);
  return nullptr;
}

}  // namespace

QString DriftDataProtocolFile(TDriftFileKind kind, const QString& fileName, const TClassConfig& config) {
  const auto log = ProtocolOf(kind, fileName, config);
  // Empty both for a kind without protocol and for a log that is not valid; the caller cannot tell
  // the two apart. DriftDataProtocolText follows the same rule.
  return log && log->isLogFileValid() ? log->getLogFileName() : QString();
}

QString DriftDataProtocolText(TDriftFileKind kind, const QString& fileName, const TClassConfig& config) {
  const auto log = ProtocolOf(kind, fileName, config);
  return log && log->isLogFileValid() ? log->readLogFile() : QString();
}

bool FillDriftFilesPreview(const QString& fileName, const TClassConfig& config, QStringList& lines) {
  // Cleared before the extension is looked at, so an unknown kind or a single-drift file that
  // fails to open leaves no lines of an earlier file.
  lines.clear();
  bool known = false;
  const TDriftFileKind kind = KindOfName(fileName, known);
  if (!known) return false;
  // Single drifts branch off here because FillDriftDataLines would open them as original drift
  // data.
  if (kind == TDriftFileKind::SingleDrifts) return FillSingleDriftCount(fileName, config, lines);
  return FillDriftDataLines(kind, fileName, config, true, lines);
}

bool DriftFileKindOfName(const QString& fileName, TDriftFileKind& kind) {
  bool known = false;
  // The caller's kind is overwritten even when the answer is false.
  kind = KindOfName(fileName, known);
  return known;
}
