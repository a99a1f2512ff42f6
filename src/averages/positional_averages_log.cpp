/*
 * Turns the settings and outcome of one run into report lines and hands them to the log reference
 * for saving. The settings are taken from config at the time of the call, so config must still
 * hold those the run used. The sections are appended in print order to one shared line collector,
 * which also looks up the labels. The selection files are opened again here, but only to test them
 * and to quote their header address.
 */
#include "averages/positional_averages_log.h"

#include "astro/ephemeris_parameter.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "numerics/clock_time.h"
#include "records/measurement_files.h"
#include "records/record_log_reference.h"
#include "settings/config.h"
#include "settings/config_positional_averages.h"

#include <QDir>

#include <cmath>

namespace {

// Collects the report in print order and shares the text lookups between the sections. It keeps a
// reference to config and so must not outlive it; the finished list is taken straight from mLines.
class TLogLines {
 public:
  explicit TLogLines(const TClassConfig& config) : mConfig(config) {}
  void Add(const QString& text) { mLines << text; }
  // An empty line, the label, then the content.
  void Block(const QString& label, const QString& content) { mLines << QString() << label << content; }
  QString Text(TStringID id) const { return mConfig.GetIDString(id); }
  QString Plain(TStringID id) const { return mConfig.GetIDStringWithoutUnderline(id); }
  QString YesNo(bool on) const { return Text(on ? _LogSelection13 : _LogSelection14); }
  QStringList mLines;

 private:
  const TClassConfig& mConfig;
};

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Rounds to a whole number and prints it without an exponent. In the default rounding mode halves
// go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
QString WholeDays(double days) { return QString::number(std::nearbyint(days), 'f', 0); }

// Names the averaging type in quotes. Distance and interval are printed in the default branch
// alone, because the other two types do not place their windows by them; a type value without a
// case of its own is reported there too.
void AddAveraging(TLogLines& log, const TClassConfigPositionalAverages& s) {
  log.Add(QString());
  log.Add(log.Plain(_DlgPositionalAverages26));
  switch (s.mData2.mAveragingType) {
    case _atAll: log.Add(Quoted(log.Plain(_DlgPositionalAverages28))); break;
    case _atOpposition: log.Add(Quoted(log.Plain(_DlgPositionalAverages29))); break;
    default:
      log.Add(Quoted(log.Plain(_DlgPositionalAverages27)));
      log.Add(QStringLiteral("  ") + log.Plain(_DlgPositionalAverages20));
      log.Add(QStringLiteral("  %1 %2").arg(WholeDays(s.mData.mDistanceInDays), log.Text(_DlgPositionalAverages21)));
      log.Add(QStringLiteral("  ") + log.Plain(_DlgPositionalAverages22));
      log.Add(QStringLiteral("  %1 %2 %3")
                  .arg(log.Text(_DlgPositionalAverages25), WholeDays(s.mData.mIntervalInDays),
                       log.Text(_DlgPositionalAverages21)));
      break;
  }
}

void AddInputFiles(TLogLines& log, TPlanet planet, const QString& folder, const QStringList& names) {
  // The lines are gathered before anything is logged because the count stands above the names and
  // covers only files that pass IsValid: three names with one invalid file give a count of 2 and
  // two lines.
  QStringList lines;
  for (const QString& name : names) {
    TClassObjectFileWSE file(planet, QDir(folder).filePath(name), true, false, false);
    if (!file.IsValid()) continue;
    QString address = file.GetHeaderAddress();
    // The two-character line end has to go first: replacing the line feed alone would leave a
    // carriage return in the text. An address on two lines thus becomes one line with a space
    // between its parts.
    address.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    lines << (address.trimmed().isEmpty() ? name : name + QLatin1Char(' ') + Quoted(address));
  }
  log.Add(FormatText(log.Text(_LogPositionalAverages02), {QString::number(lines.size())}));
  log.Add(QString());
  for (const QString& line : lines) log.Add(line);
}

}  // namespace

// Builds the whole report without writing anything. The settings pointer of planet is dereferenced
// untested, so the body must have positional-averages settings.
QStringList PositionalAveragesLogLines(const TClassConfig& config, TPlanet planet, const QString& averagesFileName,
                                       int numberOfRecords, const QStringList& inputReport) {
  const TConfigData& data = config.Data(planet);
  const TClassConfigPositionalAverages& s = *data.mPositionalAveragesConfig;
  const TObjectPositionModificationData& m = s.mModData.mData;
  const QString dataPath = config.GetDataPath(planet);
  TLogLines log(config);
  log.Add(
      FormatText(log.Text(_LogPositionalAverages03), {kProductName, TClassConfig::GetApplicationVersionString(),
                                                      config.PlanetName(planet), config.JD2Dat(JDNowLocal(), true)}));
  log.Add(QString());
  log.Add(QString(80, QLatin1Char('-')));
  log.Add(QString());
  log.Add(log.Text(_DlgPositionalAverages44));
  log.Add(averagesFileName);
  log.Block(log.Text(_DlgSelection83), s.mComment_WIDE);
  log.Block(log.Text(_LogSelection04), QString::number(numberOfRecords));
  log.Block(log.Text(_LogSelection05),
            ResolveStoredPathAgainst(dataPath, data.mPositionalAveragesSettingsFileNameRelativ_WIDE));
  log.Block(log.Text(_DlgSelection66), QString::number(int(m.mModSystem)));
  // The drift is stored per day and only its display follows the chosen unit, a month counting as
  // 30 days: 0.1 is printed as 3.000 per month or as 0.1000 per day.
  log.Block(log.Text(_DlgSelection68),
            data.mDriftUnit == _DegreePerMonth
                ? QString::asprintf("%.3f", 30.0 * m.mModDriftDegPerDay) + log.Text(_DlgSelection61)
                : QString::asprintf("%.4f", m.mModDriftDegPerDay) + log.Text(_DlgSelection60));
  // A set min or max flag wins over the stored date, which is then not printed.
  log.Block(log.Text(_DlgSelection74), m.mSelJDFromMin ? log.Text(_DlgSelection74a) : config.GetDatumStr(m.mSelJDFrom));
  log.Block(log.Text(_DlgSelection75), m.mSelJDToMax ? log.Text(_DlgSelection75a) : config.GetDatumStr(m.mSelJDTo));
  AddAveraging(log, s);
  log.Block(log.Plain(_DlgPositionalAverages24), log.YesNo(s.mData.mWithEquidistance));
  log.Block(log.Plain(_DlgPositionalAverages113), QString::number(s.mData3.mMinNumberOfRecordsForAveraging));
  log.Block(log.Plain(_DlgPositionalAverages23), log.YesNo(s.mData.mWithWeightiness));
  log.Block(log.Plain(_DlgPositionalAverages114),
            log.Text(_DlgPositionalAverages25) +
                FormatPositionError(s.mData3.mNilErrorValue, planet, false, true).trimmed() +
                log.Text(_DlgPositionalAverages115));
  // A stored relative folder is resolved against the body's data path, so the report shows the
  // folder the names below are looked up in.
  const QString folder = ResolveStoredPathAgainst(dataPath, s.mSelectionsFilesDirRelativ_WIDE);
  log.Block(log.Text(_LogPositionalAverages01), folder);
  log.Add(QString());
  AddInputFiles(log, planet, folder, s.getUsedSelectionsFileNames());
  if (!inputReport.isEmpty()) {
    log.Add(QString());
    // One message can span several lines; splitting it keeps each entry of the returned list a
    // single line.
    for (const QString& message : inputReport)
      for (const QString& line : message.split(QLatin1Char('\n'))) log.Add(line);
  }
  log.Add(QString(80, QLatin1Char('-')));
  return log.mLines;
}

bool writePositionalAveragesLog(const TRecordFileLogReference& reference, const TClassConfig& config,
                                const QString& averagesFileName, int numberOfRecords, const QStringList& inputReport) {
  // Tested first so that no report is built, and no selection file opened, for a reference without
  // a log.
  if (!reference.mValid) return false;
  return reference.SaveLines(
      PositionalAveragesLogLines(config, reference.mPlanet, averagesFileName, numberOfRecords, inputReport));
}
