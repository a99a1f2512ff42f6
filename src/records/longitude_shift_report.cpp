// The text report of a longitude-shift computation: its settings, the
// selection files it read and, per time window, the shift of every class.

#include <QDir>
#include <cmath>

#include "astro/map_types.h"
#include "base/text_format.h"
#include "records/file_type.h"
#include "records/longitude_shift_files.h"
#include "records/measurement_files.h"

namespace {
// Gathers the report as a list of lines without line ends; GenerateLogData joins them once at the
// end. It keeps only a reference to the context, so the context must outlive it.
class TReportLines {
 public:
  explicit TReportLines(const TErrorReportContext& c) : mC(c) {}
  // A context without a text function gives an empty template, so the report is still built, only
  // without its wording.
  QString Text(TStringID id, const QStringList& values = {}) const {
    return FormatText(mC.text ? mC.text(id) : QString(), values);
  }
  // Many labels come from the dialog, where '&' marks a shortcut key; every '&' is removed so that
  // none shows in the report.
  QString Plain(TStringID id) const { return Text(id).remove(QLatin1Char('&')); }
  void Add(const QString& line) { mLines << line; }
  void Block(const QString& label, const QString& value) { mLines << label << value << QString(); }
  void Switch(TStringID label, bool on) { Block(Plain(label), Text(on ? _LogSelection13 : _LogSelection14)); }
  QStringList mLines;

 private:
  const TErrorReportContext& mC;
};

QString Dashes(int n) { return QString(n, QLatin1Char('-')); }

// These kinds are singled out for ResultLine, which prints no orientation for them when it is the
// default 5.
bool IsTimingKind(uint8_t type) { return type == _ftPcKIRVAZmp || type == _ftPcDOLTAZmp || type == _ftTaliskorCmt; }

// Formats one class in one of three layouts whose columns must stay aligned: standard class, class
// with a shift, class without one.
QString ResultLine(const TClassErrorData& r) {
  const TErrorDataData& d = r.mData;
  QString orientation = OrientationText(d.mOrientation);
  if (d.mOrientation == 5 && IsTimingKind(d.mType)) orientation = QStringLiteral("--");
  // The byte arrays are named locals because asprintf gets bare pointers into them, which must
  // stay valid until the line is formatted.
  const QByteArray code = d.mCode.Text().toUtf8();
  const QByteArray o = orientation.toUtf8();
  // Tested before IsValid, so the standard class shows its shift whatever the value. Its single
  // count is followed by 12 blanks, the width of " / %5d" and the four blanks in the layout below
  // (3 + 5 + 4), which keeps the shift column in place.
  if (d.mIsStandardClass)
    return QString::asprintf("%-16s %2s    %5d            %5.1f°", code.constData(), o.constData(),
                             d.mNumberOfObservations, double(d.mLongitudinalShift));
  if (r.IsValid())
    return QString::asprintf("%-16s %2s    %5d / %5d    %5.1f°", code.constData(), o.constData(),
                             d.mNumberOfObservations, d.mNumberOfAllObservations, double(d.mLongitudinalShift));
  return QString::asprintf("%-16s %2s    %5d / %5d    ------", code.constData(), o.constData(), d.mNumberOfObservations,
                           d.mNumberOfAllObservations);
}

void AddSettings(TReportLines& out, const TErrorReportContext& c) {
  out.Block(out.Text(_LogSelection05), c.settingsFileName);
  // One text holds all orientation names, one per line, and the code is the index: 5 picks the
  // sixth line. value() gives an empty string for a code beyond the list.
  const QStringList orientations = out.Text(_DlgErrorComputation22).split(QLatin1Char('\n'));
  const QString standard =
      c.allMeasurementsAreStandardClass
          ? out.Text(_DlgErrorComputation39)
          : QStringLiteral("%1, %2").arg(c.standardClass, orientations.value(c.standardClassOrientation));
  out.Block(out.Text(_DlgErrorComputation19), standard);
  const TObjectPositionModificationData& m = c.modification;
  out.Block(out.Text(_DlgSelection66), QString::number(m.mModSystem));
  // The drift is held per day. 0.01 degrees per day prints as "0.0100" with the daily unit, or as
  // 30 * 0.01 = "0.300" with the monthly one.
  out.Block(out.Text(_DlgSelection68),
            c.driftPerMonth ? QString::asprintf("%.3f", 30 * m.mModDriftDegPerDay) + out.Text(_DlgSelection61)
                            : QString::asprintf("%.4f", m.mModDriftDegPerDay) + out.Text(_DlgSelection60));
  auto date = [&](double jd) { return c.dateText ? c.dateText(jd) : QString::number(jd, 'f', 1); };
  // The flag for an open end wins over the date stored beside it, here and for the upper end
  // below.
  out.Block(out.Text(_DlgSelection74), m.mSelJDFromMin ? out.Text(_DlgSelection74a) : date(m.mSelJDFrom));
  out.Block(out.Text(_DlgSelection75), m.mSelJDToMax ? out.Text(_DlgSelection75a) : date(m.mSelJDTo));
  out.Block(out.Plain(_DlgPositionalAverages20),
            QStringLiteral("%1 %2").arg(qRound(c.distanceInDays)).arg(out.Text(_DlgPositionalAverages21)));
  out.Block(out.Plain(_DlgPositionalAverages22), QStringLiteral("%1%2 %3")
                                                     .arg(out.Text(_DlgPositionalAverages25))
                                                     .arg(qRound(c.intervalInDays))
                                                     .arg(out.Text(_DlgPositionalAverages21)));
  out.Block(out.Plain(_DlgErrorComputation27),
            QString::asprintf("%.2f", c.stepInDeg) + out.Text(_DlgErrorComputation28));
  out.Block(out.Plain(_DlgErrorComputation29), out.Text(_DlgPositionalAverages25) +
                                                   QString::asprintf("%.1f", c.maxShiftInDeg) +
                                                   out.Text(_DlgErrorComputation28));
  out.Switch(_DlgPositionalAverages23, c.withWeightiness);
  out.Switch(_DlgErrorComputation35, c.withCulmination);
  out.Switch(_DlgErrorComputation36, c.withThreePhasesMeans);
  // This label and the next are taken with Text and not Plain, so Switch, which strips '&', does
  // not serve for them.
  out.Block(out.Text(_DlgErrorComputation38),
            out.Text(c.allMeasurementsAsOneClass ? _LogSelection13 : _LogSelection14));
  out.Block(out.Text(_DlgErrorComputation111),
            out.Text(c.ignoreCmtWithoutOrientation ? _LogSelection13 : _LogSelection14));
}

void AddSelectionFiles(TReportLines& out, const TErrorReportContext& c, TPlanet planet) {
  out.Block(out.Text(_LogPositionalAverages01), c.selectionsFolder);
  // The number is that of all names handed in; the loop below leaves out files that are not valid,
  // so fewer lines can follow.
  out.Add(out.Text(_LogPositionalAverages02, {QString::number(c.usedSelectionFiles.size())}));
  out.Add(Dashes(46));
  for (const QString& name : c.usedSelectionFiles) {
    TClassObjectFileWSE file(planet, QDir(c.selectionsFolder).filePath(name), true, false, false);
    if (!file.IsValid()) continue;
    // The pair "\r\n" must be replaced first: it becomes one blank, whereas replacing '\n' first
    // would leave the '\r' in the line.
    const QString address = file.GetHeaderAddress()
                                .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                                .replace(QLatin1Char('\n'), QLatin1Char(' '));
    out.Add(address.trimmed().isEmpty() ? name : QStringLiteral("%1 \"%2\"").arg(name, address));
  }
  out.Add(Dashes(46));
  out.Add(QString());
}
}  // namespace

// Needs the sets to be filled beforehand, since it only reads them. The text is built aside and
// replaces the former report in the last step.
bool TClassErrorDataFile::GenerateLogData(const TErrorReportContext& c) {
  TReportLines out(c);
  out.Add(out.Text(_LogErrorComputation03, {c.programName, c.programVersion,
                                            c.planetName ? c.planetName(mPlanetPrivate) : QString(), c.nowText}));
  out.Add(QString());
  out.Add(Dashes(84));
  out.Add(QString());
  out.Block(out.Text(_DlgErrorComputation44), QDir::cleanPath(QDir().absoluteFilePath(mFileName)));
  AddSettings(out, c);
  AddSelectionFiles(out, c, mPlanetPrivate);
  out.Add(out.Text(_LogErrorComputation20));
  out.Add(Dashes(46));
  for (const auto& set : mErrorDataSetList) {
    out.Add(QString());
    out.Add(set->mName);
    out.Add(QString());
    out.Add(out.Text(_LogErrorComputation21));
    out.Add(Dashes(46));
    // A time window without classes still gets its heading and rules, with this text in place of
    // the rows.
    if (set->mErrorDataList.empty()) out.Add(out.Text(_LogErrorComputation11));
    for (const auto& r : set->mErrorDataList) out.Add(ResultLine(*r));
    out.Add(Dashes(46));
    out.Add(QString());
  }
  // CRLF stands between lines only. With at least one set the last line is empty, so the report
  // then ends in a line break.
  mLogData = out.mLines.join(QStringLiteral("\r\n"));
  return true;
}
