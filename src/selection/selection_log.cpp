/*
 * Builds the text report of a selection run and saves it beside the selection. SelectionLogLines
 * creates one TLogLines, and the Add... helpers append their sections to it in a fixed order, so
 * the order of the calls is the layout of the log. The texts come from the configuration's string
 * table, and the values from the stored settings, not from the engine's working copy. writeLogFile
 * hands the finished lines to the log reference, and its result decides whether the engine goes
 * on.
 */
#include "selection/selection_log.h"

#include "astro/ephemeris_parameter.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "numerics/clock_time.h"
#include "records/data_files_list.h"
#include "records/record_log_reference.h"
#include "settings/config.h"
#include "settings/config_selection.h"

#include <QLocale>

namespace {

bool IsJupiterOrSaturn(int planet) { return planet == _Jupiter || planet == _Saturn; }

// The report as lines: a text is added as a new line or appended to the last.
class TLogLines {
 public:
  explicit TLogLines(const TClassConfig& config) : mConfig(config) {}
  void Add(const QString& text) { mLines << text; }
  // Starts a first line when there is none, since last() must not be called on an empty list.
  // AddFiles uses it to build a row piece by piece after adding an empty line.
  void Append(const QString& text) {
    if (mLines.isEmpty()) mLines << QString();
    mLines.last() += text;
  }
  void Add(TStringID id) { Add(mConfig.GetIDString(id)); }
  // An empty line, the heading, then the content.
  void Block(TStringID heading, const QString& content) {
    Add(QString());
    Add(heading);
    Add(content);
  }
  QString YesNo(bool value) const { return mConfig.GetIDString(value ? _LogSelection13 : _LogSelection14); }
  QString Degrees(const QString& value) const { return FormatText(mConfig.GetIDString(_DlgSelection98), {value}); }
  // Read directly by SelectionLogLines, which returns it as the finished report.
  QStringList mLines;

 private:
  const TClassConfig& mConfig;
};

// The list separator of the user's locale, as the system names it: ";" where
// the comma is the decimal separator.
QString ListSeparator() {
  // A locale with a decimal comma, such as German, gives ";", one with a decimal point ",".
  return QLocale().decimalPoint() == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(",");
}

// Resolves a stored path as the engine does, so the log names the folders the run read from.
QString Absolute(const TClassConfig& config, const QString& stored) {
  return ResolveStoredPathAgainst(config.GetDataPath(), stored);
}

void AddFilters(TLogLines& log, const TClassConfig& config, const TClassConfigSelection& s) {
  QStringList objects;
  // The heading line and the list appear only when an object is in use; otherwise a single text
  // line stands in their place.
  if (s.mObjects.getNumberOfUsedObjects() > 0) {
    objects << config.GetIDString(_LogSelection06);
    for (const TSelObjectElement& e : s.mObjects.mObjectList) {
      // Fixed columns of 2, 6, 2 and 16 characters with a blank between them, 29 in all.
      // leftJustified pads but does not cut, so a longer code pushes the rest of its row to the
      // right.
      const QString line = e.mMPointCode.leftJustified(2) + QLatin1Char(' ') + e.mObjectCode.leftJustified(6) +
                           QLatin1Char(' ') + e.mRegionCode.leftJustified(2) + QLatin1Char(' ') +
                           e.mObjectID.leftJustified(16);
      // An entry with four blank codes gives a row of blanks and is left out.
      if (!line.trimmed().isEmpty()) objects << line;
    }
  } else {
    objects << config.GetIDString(_DlgSelection89c);
  }
  log.Add(QString());
  log.Add(_DlgSelection62);
  for (const QString& line : objects) log.Add(line);
  log.Block(_DlgSelection82, log.YesNo(s.mObjects.mData.mWithMoonsAndShadows));
  log.Block(_DlgSelection82a, log.YesNo(s.mObjects.mData.mWithBeltsAndZones));
  const QString measurer = s.mObjects.mData.mMeasurerCode.trimmed();
  // Three cases: a blank code is shown as "***", the code "___" gets its own text, and any other
  // code is printed as stored, with its blanks.
  log.Block(_DlgPrintListColumnsMeasurer, measurer.isEmpty() ? QStringLiteral("***")
                                          : measurer == QLatin1String("___")
                                              ? config.GetIDStringWithoutUnderline(_DlgSaveObjectPosition13a)
                                              : s.mObjects.mData.mMeasurerCode);
  QString channels;
  // No channel in use is shown as "****", so the line is never empty.
  if (s.mChannels.GetNumberOfUsedChannels() < 1) {
    channels = QStringLiteral("****");
  } else {
    bool first = true;
    for (const auto& c : s.mChannels.mChannelList) {
      if (!c->mData.mUse) continue;
      // The separator goes between used channels only, and each code brings its own leading blank:
      // R and B give " R, B" or " R; B".
      if (!first) channels += ListSeparator();
      first = false;
      const QString code = c->mData.mChannel.trimmed();
      // A used channel without a code still shows, as " __".
      channels += code.isEmpty() ? QStringLiteral(" __") : QLatin1Char(' ') + code;
    }
  }
  log.Block(_DlgPrintListColumnsChannel, channels);
  log.Add(QString());
}

void AddCentreForming(TLogLines& log, const TClassConfig& config, const TClassConfigSelection& s) {
  const TSelectionSettings& d = s.mData;
  // Both tables are indexed by the enumeration value, so their order must follow the enumerators,
  // and a new enumerator needs its text at the same position.
  static constexpr TStringID kPCF[] = {_DlgSelection88a, _DlgSelection88b, _DlgSelection88c, _DlgSelection88d,
                                       _DlgSelection88e, _DlgSelection88f, _DlgSelection88g};
  static constexpr TStringID kPCF_C[] = {_DlgSelection89a, _DlgSelection89b, _DlgSelection89c};
  log.Add(_DlgSelection84);
  // A value above the last known type falls back to the first entry instead of reading past the
  // table.
  log.Add(kPCF[d.mPCF_Type <= _N_S_Difference_as_LatitudeValue ? d.mPCF_Type : 0]);
  log.Add(QString());
  // The kind of centre and the weighting are left out for the two difference types, which give a
  // distance rather than a centre.
  if (d.mPCF_Type != _NoPCF && d.mPCF_Type != _P_F_Difference_as_LongitudeValue &&
      d.mPCF_Type != _N_S_Difference_as_LatitudeValue) {
    log.Add(_DlgSelection85);
    log.Add(kPCF_C[d.mPCF_C_Type <= _all ? d.mPCF_C_Type : 0]);
    log.Block(_DlgSelection86, log.YesNo(d.mPCF_WithWeighting));
    log.Add(QString());
  }
  // The maximum distance applies to every type of forming, the difference types included. It is
  // rounded to whole degrees, and 0x00B0 is the degree sign.
  if (d.mPCF_Type != _NoPCF) {
    log.Add(_DlgSelection87);
    log.Add(QString::asprintf("%.0f", d.mPCF_MaxDistance) + QChar(0x00B0));
    log.Add(QString());
  }
  log.Add(_DlgSelection66);
  log.Add(QString::asprintf("%d", int(s.mModData.mData.mModSystem)));
  log.Add(QString());
  (void)config;
}

void AddModifiedSystemAndLimits(TLogLines& log, const TClassConfig& config, TPlanet planet,
                                const TClassConfigSelection& s) {
  // These are the limits as set. The engine wraps a range across 0 in its own copy, so 350..10 is
  // logged as 350 and 10, not as -10 and 10.
  const TObjectPositionModificationData& m = s.mModData.mData;
  log.Add(_DlgSelection67);
  log.Add(log.Degrees(FormatLongitude(m.mModLongNull, planet, false, true)));
  // The drift is stored per day and a month counts as 30 days: 0.1 per day is shown as 3.000 per
  // month or as 0.1000 per day.
  const bool perMonth = config.Data(planet).mDriftUnit == _DegreePerMonth;
  log.Block(_DlgSelection68,
            perMonth ? QString::asprintf("%.3f", 30.0 * m.mModDriftDegPerDay) + config.GetIDString(_DlgSelection61)
                     : QString::asprintf("%.4f", m.mModDriftDegPerDay) + config.GetIDString(_DlgSelection60));
  log.Block(_DlgSelection69, config.GetDatumStr(m.mModJDNull));
  log.Block(_DlgSelection72, log.Degrees(FormatLatitude(m.mSelLatFrom, planet, false)));
  log.Block(_DlgSelection73, log.Degrees(FormatLatitude(m.mSelLatTo, planet, false)));
  log.Block(_DlgSelection70, log.Degrees(FormatLongitude(m.mSelLongFrom, planet, false, false)));
  log.Block(_DlgSelection71, log.Degrees(FormatLongitude(m.mSelLongTo, planet, false, false)));
  // An open end is logged as a text, as the stored date is not used then.
  log.Block(_DlgSelection74, m.mSelJDFromMin ? config.GetIDString(_DlgSelection74a) : config.GetDatumStr(m.mSelJDFrom));
  log.Block(_DlgSelection75, m.mSelJDToMax ? config.GetIDString(_DlgSelection75a) : config.GetDatumStr(m.mSelJDTo));
}

void AddSorting(TLogLines& log, const TClassConfig& config, const TClassConfigSelection& s) {
  const TSelectionSettings& d = s.mData;
  // Fills the three criteria into one sentence of the string table; the sorting types differ only
  // in what they pass.
  auto criteria = [&](const QString& a, const QString& b, const QString& c) {
    return FormatText(config.GetIDString(_DlgSortierung_37a), {a, b, c});
  };
  auto text = [&](TSortingCriterion c) { return config.GetSortingCriterionDescription(c); };
  log.Add(QString());
  log.Add(_DlgSelection78);
  // The criteria named here must match those Reorder in the engine sorts by, or the log would
  // describe another order than the file has.
  switch (d.mSortingType) {
    case _PCKIRVASorting:
      log.Add(config.GetIDStringWithoutUnderline(_DlgSortierung_33a));
      // Only the date sorts here, so dashes fill the other two places.
      log.Add(criteria(text(_scJD), QStringLiteral(" -"), QStringLiteral(" -  ")));
      break;
    case _TaliskorSorting:
      log.Add(config.GetIDStringWithoutUnderline(_DlgSortierung_33b));
      log.Add(criteria(text(_scJD), text(_scLatitude), text(_scLongitude)));
      break;
    case _ExtendedSorting:
      log.Add(config.GetIDStringWithoutUnderline(_DlgSortierung_34));
      log.Add(criteria(text(d.mExtSortingCriterion1), text(d.mExtSortingCriterion2), text(d.mExtSortingCriterion3)));
      break;
    default: log.Add(config.GetIDStringWithoutUnderline(_DlgSelection54)); break;
  }
  log.Add(QString());
}

void AddCorrections(TLogLines& log, const TClassConfig& config, TPlanet planet, const TClassConfigSelection& s) {
  const TObjectPositionModificationData& m = s.mModData.mData;
  // The phase lines appear for Jupiter and Saturn only, as the engine clears the phase correction
  // for other bodies.
  if (IsJupiterOrSaturn(config.mGlobalData.mApplicationPlanet)) {
    auto phase = [&](bool on, double coefficient) {
      // The coefficient is stored as a fraction and shown in percent: 0.5 becomes 50.0. A
      // correction that is off is logged as "no".
      return on ? FormatText(config.GetIDString(_LogSelection26),
                             {QString::asprintf("%.1f", 100.0 * coefficient), QStringLiteral("%")})
                : log.YesNo(false);
    };
    log.Add(_DlgSelection79);
    log.Add(phase(m.mModUsePhaseCorrCMT, m.mModPhaseCorrectionCMT));
    log.Block(_DlgSelection80, phase(m.mModUsePhaseCorrMEA, m.mModPhaseCorrectionMEA));
    log.Add(QString());
  }
  auto zero = [&](bool on, double value) {
    // Shows the value that replaces an error of 0, or "no" when the replacement is off.
    return on ? log.Degrees(FormatPositionError(value, planet, false, true)) : log.YesNo(false);
  };
  log.Add(_DlgSelection81);
  log.Add(zero(s.mData.mWithZeroErrorCorrection, s.mData.mZeroErrorValue));
  log.Block(_DlgSelection81a, zero(s.mData2.mWithZeroErrorCorrectionLat, s.mData2.mZeroErrorValueLat));
  log.Add(QString());
}

QString Shift(const TClassConfig& config, bool on, double shift, bool last) {
  // The dashes are seven characters wide and, except in the last column, followed by two blanks,
  // so a column takes nine.
  if (!on) return last ? QStringLiteral("-------") : QStringLiteral("-------  ");
  // The string table supplies the printf format, so that text must hold exactly one conversion,
  // for a double. The UTF-8 buffer lives until the end of this statement, which covers the call.
  QString text = QString::asprintf(config.GetIDString(_DlgSelection99).toUtf8().constData(), shift);
  return last ? text : text + QStringLiteral("  ");
}

void AddFiles(TLogLines& log, const TClassConfig& config, TPlanet planet, const TClassConfigSelection& s) {
  const QString timingFolder = Absolute(config, s.mCentralMeridianTimingsFilesDirRelativ_WIDE);
  const QString measurementFolder = Absolute(config, s.mMeasurementsFilesDirRelativ_WIDE);
  const bool js = IsJupiterOrSaturn(config.mGlobalData.mApplicationPlanet);
  if (js) {
    log.Add(_LogSelection40);
    log.Add(timingFolder);
    log.Add(QString());
  }
  log.Add(_LogSelection41);
  log.Add(measurementFolder);
  log.Add(QString());
  int used = 0;
  for (const auto& e : s.mDataFilesList) {
    const bool timing = IsCentralMeridianTimingFileType(e->mFileType);
    // Counts checked files of a known kind that are present in their folder. The rows below list
    // all checked entries, so there can be more rows than this number.
    if (e->mData.mUse && (timing || IsMeasurementFileType(e->mFileType)) &&
        DataFileExistsInFolder(
            timing ? s.mCentralMeridianTimingsFilesDirRelativ_WIDE : s.mMeasurementsFilesDirRelativ_WIDE,
            e->mFileName_WIDE))
      ++used;
  }
  const bool jsBody = IsJupiterOrSaturn(planet);
  if (jsBody) {
    log.Add(FormatText(config.GetIDString(_LogSelection36), {QString::number(used)}));
    log.Add(_LogSelection38);
  } else {
    log.Add(FormatText(config.GetIDString(_LogSelection36a), {QString::number(used)}));
  }
  for (const auto& e : s.mDataFilesList) {
    if (!e->mData.mUse) continue;
    const TSelFileData& f = e->mData;
    log.Add(QString());
    // Names are padded to 20 characters and followed by two blanks, so the shift columns start at
    // the same place unless a name is longer.
    log.Append(e->mFileName_WIDE.leftJustified(20) + QStringLiteral("  "));
    if (IsMeasurementFileType(e->mFileType)) {
      // Shifts do not apply to other bodies, so the row ends after the name.
      if (!jsBody) continue;
      // A measurement has only the IR shift. The text padded to 35 plus one blank is 36 wide, the
      // same as four timing columns of nine, so the shift lands in the last column.
      log.Append(config.GetIDString(_LogSelection39).leftJustified(35) + QLatin1Char(' '));
      log.Append(Shift(config, f.mUseOfsIR, f.mOfsIR_Deg, true));
    } else {
      // The columns run SR, SV, NR, NV, IR and must stay in that order to fit the heading line
      // above the rows.
      log.Append(Shift(config, f.mUseOfsSR, f.mOfsSR_Deg, false));
      log.Append(Shift(config, f.mUseOfsSV, f.mOfsSV_Deg, false));
      log.Append(Shift(config, f.mUseOfsNR, f.mOfsNR_Deg, false));
      log.Append(Shift(config, f.mUseOfsNV, f.mOfsNV_Deg, false));
      log.Append(Shift(config, f.mUseOfsIR, f.mOfsIR_Deg, true));
    }
  }
}

}  // namespace

QStringList SelectionLogLines(const TClassConfig& config, TPlanet planet, const QString& selectionFileName,
                              int numberOfRecords, const QStringList& inputReport) {
  const TConfigData& data = config.Data(planet);
  const TClassConfigSelection& s = *data.mSelectionConfig;
  TLogLines log(config);
  // The local time is taken here, so the heading shows when the log was built, after the records
  // were written.
  log.Add(
      FormatText(config.GetIDString(_LogSelection01), {kProductName, TClassConfig::GetApplicationVersionString(),
                                                       config.PlanetName(planet), config.JD2Dat(JDNowLocal(), true)}));
  log.Add(QString());
  log.Add(QString(78, QLatin1Char('-')));
  log.Add(QString());
  log.Add(_DlgSelection44);
  log.Add(selectionFileName);
  log.Block(_DlgSelection83, s.mComment_WIDE);
  log.Block(_LogSelection04, QString::asprintf("%d", numberOfRecords));
  log.Block(_LogSelection05, Absolute(config, data.mSelectionSettingsFileNameRelativ_WIDE));
  AddFilters(log, config, s);
  // Centre forming is left out for other bodies, as the engine does not form centres there.
  if (IsJupiterOrSaturn(s.GetPlanet())) AddCentreForming(log, config, s);
  AddModifiedSystemAndLimits(log, config, planet, s);
  AddSorting(log, config, s);
  AddCorrections(log, config, planet, s);
  AddFiles(log, config, planet, s);
  // A message may span several lines; it is split so that each element of the result is one line
  // of the file. An empty report adds nothing, not even the blank line.
  if (!inputReport.isEmpty()) {
    log.Add(QString());
    for (const QString& message : inputReport)
      for (const QString& line : message.split(QLatin1Char('\n'))) log.Add(line);
  }
  log.Add(QString(78, QLatin1Char('-')));
  return log.mLines;
}

bool writeLogFile(const TRecordFileLogReference& reference, const TClassConfig& config,
                  const QString& selectionFileName, int numberOfRecords, const QStringList& inputReport) {
  // An invalid reference fails before any text is built, and doIt then removes its temporaries and
  // reports that the log was not written.
  if (!reference.mValid) return false;
  // The reference decides where the log goes, while selectionFileName is what the text shows;
  // during a run the first is still a temporary name.
  return reference.SaveLines(
      SelectionLogLines(config, reference.mPlanet, selectionFileName, numberOfRecords, inputReport));
}
