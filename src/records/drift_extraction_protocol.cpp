// The protocol files beside drift-data files and the extraction protocol.

#include "records/drift_extraction_protocol.h"

#include "astro/ephemeris_parameter.h"
#include "base/language.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "base/system_helpers.h"
#include "base/text_file_codec.h"
#include "numerics/clock_time.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Keeps a text protocol beside a drift-data file: its name is derived from the data file's name,
// and it can be read, renamed, copied or deleted along with that file. For an extraction,
// writeLogFile gathers the title, inputs and settings as lines in one list, and SaveLines encodes
// and writes them in one go. The texts come by ID from callbacks in the context, each of which may
// be unset. File operations depend on mValid, which tells that a log name could be formed, not
// that the file exists.
const QString kRule(78, QLatin1Char('-'));

// The protocol name beside a data file; empty when the name has no file part.
QString LogNameFor(const QString& parentFileName, const QString& extension) {
  // The last separator of any of the three sorts ends the folder part: "C:\data\a.x" gives cut =
  // 7, the name "a.x" and the folder "C:\data\". With no separator cut stays -1, so mid(0) takes
  // the whole name and left(0) adds nothing.
  qsizetype cut = -1;
  for (QChar sep : {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
    cut = std::max(cut, parentFileName.lastIndexOf(sep));
  QString name = parentFileName.mid(cut + 1);
  // Just the name part is passed, so a dot in a folder name can't be taken for the start of an
  // extension.
  if (!SetFileExt(name, extension)) return QString();
  return parentFileName.left(cut + 1) + name;
}

// Language texts hold number placeholders ("%d", "%.2f") besides "%s": each
// takes the next value, "%.Nf" with N decimals and the user's decimal separator.
QString FormatNumbers(const QString& format, const std::vector<double>& values) {
  // Group 1 is everything after the percent sign, group 2 the digits, group 3 the type letter;
  // "%.2f" gives ".2f", "2" and "f". For "%%" group 1 is a lone percent sign.
  static const QRegularExpression placeholder(QStringLiteral("%(%|\\.?(\\d*)([dfs]))"));
  QString out;
  qsizetype last = 0, next = 0;
  for (auto it = placeholder.globalMatch(format); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += format.mid(last, m.capturedStart() - last);
    last = m.capturedEnd();
    // "%%" prints one percent sign and uses up no value, so the following placeholders keep their
    // values.
    if (m.captured(1) == QLatin1String("%")) {
      out += QLatin1Char('%');
      continue;
    }
    // With more placeholders than values the rest print as 0; surplus values are ignored.
    const double v = next < qsizetype(values.size()) ? values[size_t(next)] : 0.0;
    ++next;
    if (m.captured(3) == QLatin1String("f")) {
      const int decimals = m.captured(2).isEmpty() ? 2 : m.captured(2).toInt();
      out += FormatFixed(v, 0, decimals);
    } else {
      // Both %d and %s end here, so a %s prints a rounded whole number too: 2.5 becomes "3".
      out += QString::number(qint64(std::llround(v)));
    }
  }
  return out + format.mid(last);
}

// A language text with number placeholders.
QString NumberText(const TDriftLogContext& c, TStringID id, const std::vector<double>& values) {
  const QString format = c.text ? c.text(id) : kMissingText;
  // A missing text has no placeholders to fill, so the values go to FormatTextOrId as plain
  // strings together with the ID.
  if (format != kMissingText) return FormatNumbers(format, values);
  QStringList texts;
  for (double v : values) texts << QString::number(v);
  return FormatTextOrId(format, id, texts);
}

}  // namespace

// --- The binding ---

TDriftLogReference::TDriftLogReference(TPlanet planet, const QString& parentFileName, const QString& extension)
    : mPlanet(planet), mParentFileName(parentFileName), mExtension(extension) {
  mLogFileName = LogNameFor(parentFileName, extension);
  mValid = !mLogFileName.isEmpty();
}

bool TDriftLogReference::isLogFileValid() const { return mValid && QFileInfo(mLogFileName).isFile(); }

// Returns the protocol with every line ended by CR LF. An unreadable file and an empty one both
// give an empty string, so callers can't tell them apart.
QString TDriftLogReference::readLogFile() const {
  if (!mValid) return QString();
  QString text;
  TTextFileFormat format;
  if (!ReadTextFile(mLogFileName, text, format)) return QString();
  QStringList lines = text.split(QLatin1Char('\n'));
  // "a\nb\n" splits into "a", "b" and an empty piece; left in, that piece would become an extra
  // blank line.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the last line's own end
  QString joined;
  for (const QString& line : lines) joined += line + QStringLiteral("\r\n");
  return joined;
}

bool TDriftLogReference::deleteLogFile() { return mValid && QFile::remove(mLogFileName); }

// Moves the protocol along with its data file. The members change after the file has moved, so a
// failed rename leaves the reference on the old name.
bool TDriftLogReference::renameLogFileTo(const QString& newParentFileName) {
  const QString newLog = LogNameFor(newParentFileName, mExtension);
  if (newLog.isEmpty()) return false;
  // A protocol that doesn't exist is no error: the reference just takes the new name, and an
  // invalid reference becomes valid this way.
  if (mValid && QFileInfo::exists(mLogFileName) && !RenameFileOver(mLogFileName, newLog)) return false;
  mParentFileName = newParentFileName;
  mLogFileName = newLog;
  mValid = true;
  return true;
}

bool TDriftLogReference::writeLogFileFrom(const TDriftLogReference& other) {
  if (!mValid) return false;
  const QString text = other.readLogFile();
  // Nothing read means nothing written, so a protocol already at this name is kept.
  if (text.isEmpty()) return false;
  QStringList lines = text.split(QStringLiteral("\r\n"));
  // readLogFile ends its last line with CR LF too, so the split leaves an empty piece at the end;
  // EncodeLines adds the final line end again.
  lines.removeLast();
  return SaveLines(lines);
}

bool TDriftLogReference::SaveLines(const QStringList& lines) const {
  const QString folder = QFileInfo(mLogFileName).path();
  if (!folder.isEmpty() && !QDir().mkpath(folder)) return false;
  QByteArray bytes;
  // Encoding comes first, so a text that can't be encoded leaves the file on disk untouched.
  return EncodeLines(lines, bytes) && WriteFileSafely(mLogFileName, bytes);
}

bool TDriftLogReference::EncodeLines(const QStringList& lines, QByteArray& bytes) {
  // Every line, the last too, ends in CR LF.
  return EncodeTextFile(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'), kNewTextFileFormat, bytes);
}

QString TDriftLogReference::Text(const TDriftLogContext& c, TStringID id, const QStringList& values) const {
  return FormatTextOrId(c.text ? c.text(id) : kMissingText, id, values);
}

// Dialog texts carry & as the mark of a shortcut key, which has no place in a protocol. It is
// removed after the values are inserted, so an & within a value goes as well.
QString TDriftLogReference::Plain(const TDriftLogContext& c, TStringID id, const QStringList& values) const {
  return Text(c, id, values).remove(QLatin1Char('&'));
}

QString TDriftLogReference::TitleLine(const TDriftLogContext& c, TStringID id) const {
  // The context can supply the time; the clock is asked when it doesn't.
  const double now = c.nowLocalJD ? c.nowLocalJD() : JDNowLocal();
  return Text(c, id,
              {c.programName, c.programVersion, c.planetName ? c.planetName(mPlanet) : QString(),
               c.dateTimeText ? c.dateTimeText(now) : QString()});
}

// --- The extraction protocol ---

bool TClassDriftExtractionLogReference::writeLogFile(const TDriftLogContext& c, const TDriftExtractionLogSettings& s,
                                                     const TDriftLogInput* image1, const TDriftLogInput* image2,
                                                     bool addToExistingOutputFile) {
  // Both inputs are needed, for the time difference among others, and are checked before any file
  // is touched.
  if (!mValid || !image1 || !image2) return false;
  QStringList lines;
  // Appending reads the old lines into the list, and SaveLines then writes old and new together as
  // a whole file.
  if (addToExistingOutputFile && QFileInfo::exists(mLogFileName)) {
    QString old;
    TTextFileFormat format;
    if (!ReadTextFile(mLogFileName, old, format)) return false;  // never replace what cannot be read
    lines = old.split(QLatin1Char('\n'));
    // split returns at least one piece, so last() has an element even for an empty file.
    if (lines.last().isEmpty()) lines.removeLast();
  }
  lines << TitleLine(c, _LogDriftExtraction01) << kRule << QString();
  lines << Text(c, _DlgDriftExtraction19) << mParentFileName << QString();
  lines << Text(c, _LogSelection05) << s.mSettingsFileName << QString();
  AddInput(lines, c, s, s.mImage1FileName, *image1, true);
  AddInput(lines, c, s, s.mImage2FileName, *image2, false);
  // Positive when the second image is the later one: 2460000.25 and 2460001.75 give 1.5 days,
  // shown with 36 hours.
  const double days = image2->mJD - image1->mJD;
  lines << Text(c, _LogDriftExtraction02);
  lines << NumberText(c, _LogDriftExtraction03, {days, days * 24.0}) << QString();
  AddLongitudeSettings(lines, c, s, *image1, *image2);
  AddLatitudeAndRestrictions(lines, c, s);
  lines << kRule;
  return SaveLines(lines);
}

void TClassDriftExtractionLogReference::AddInput(QStringList& lines, const TDriftLogContext& c,
                                                 const TDriftExtractionLogSettings& s, const QString& fileName,
                                                 const TDriftLogInput& image, bool first) const {
  const TPlanet body = c.currentPlanet;
  // Selects between two pairs of heading texts; the body is the context's current planet, not
  // mPlanet.
  const bool mapBody =
      body == _Sun || body == _Jupiter || body == _Saturn || body == _Uranus || body == _Neptune || body == _Pluto;
  lines << Text(c, first ? (mapBody ? _DlgDriftExtraction07 : _DlgDriftExtraction47)
                         : (mapBody ? _DlgDriftExtraction08 : _DlgDriftExtraction48));
  lines << fileName;
  // Calling an empty std::function throws, so an unset callback gives an empty text here.
  auto call = [](const std::function<QString(double)>& f, double jd) { return f ? f(jd) : QString(); };
  if (image.mIsDriftCorrectedMap)
    lines << Plain(c, _DlgMapComputation102) + QLatin1Char(' ') +
                 Plain(c, _DlgMapComputation103, {call(c.fullDateText, image.mJD), call(c.utText, image.mJD)});
  else
    lines << call(c.fullDateAndDecimalDayText, image.mJD);
  // The system number is turned into a double because NumberText takes a single list of doubles; a
  // %d prints it whole again.
  if (image.mIsImageMeasurement) lines << NumberText(c, _DlgDriftExtraction59, {double(s.mSystem), image.mCMLongitude});
  lines << QString();
}

void TClassDriftExtractionLogReference::AddLongitudeSettings(QStringList& lines, const TDriftLogContext& c,
                                                             const TDriftExtractionLogSettings& s,
                                                             const TDriftLogInput& image1,
                                                             const TDriftLogInput& image2) const {
  const QString deg = QStringLiteral("°");
  auto yesNo = [&](bool b) { return Plain(c, b ? _Yes : _No); };
  auto longitude = [&](double l) {
    return Plain(c, _DlgSelection98, {FormatLongitude(l, mPlanet, false, false).trimmed()});
  };
  lines << Plain(c, _DlgDriftExtraction63) << QString();
  // Each setting is a caption, a value and a blank line. The + binds tighter than <<, so number
  // and degree sign form one line.
  lines << Plain(c, _DlgDriftExtraction54) << FormatFixed(s.mDeltaLongDeg, 0, 2) + deg << QString();
  lines << Plain(c, _DlgSelection70) << longitude(s.mLongFromDeg) << QString();
  lines << Plain(c, _DlgSelection71) << longitude(s.mLongToDeg) << QString();
  lines << Plain(c, _DlgDriftExtraction68) << yesNo(s.mComputeRunningLongIntervals) << QString();
  // The interval width, increment and output choice are listed just when running intervals were
  // computed.
  if (s.mComputeRunningLongIntervals) {
    lines << Plain(c, _DlgDriftExtraction69) << QStringLiteral("±") + FormatFixed(s.mLongIntervalPMDeg, 0, 0) + deg
          << QString();
    lines << Plain(c, _DlgDriftExtraction70) << FormatFixed(s.mLongIncrementDeg, 0, 0) + deg << QString();
    lines << Plain(c, _DlgDriftExtraction64) + QLatin1Char(':');
    const bool all = s.mOutputTypeForLongIntervalResults == _otLogAllValues;
    lines << Plain(c, all ? _DlgDriftExtraction72 : _DlgDriftExtraction71);
    if (all) {
      const TStringID value[] = {_DlgDriftExtraction86, _DlgDriftExtraction87, _DlgDriftExtraction88};
      // A value above 2 is held at the last of the three texts, which keeps the index inside the
      // array.
      lines << Plain(c, value[std::min<int>(s.mOutputValueForSingularValueComputation, 2)]);
    }
    lines << QString();
  }
  // These captions appear if at least one input is an image measurement: each such image adds its
  // own limit, while the system is written once for both.
  if (image1.mIsImageMeasurement || image2.mIsImageMeasurement) {
    lines << Plain(c, _DlgDriftExtraction65) << QString();
    if (image1.mIsImageMeasurement)
      lines << Plain(c, _DlgDriftExtraction16) << FormatFixed(s.mImage1DeltaLongToCM, 0, 0) + deg << QString();
    if (image2.mIsImageMeasurement)
      lines << Plain(c, _DlgDriftExtraction17) << FormatFixed(s.mImage2DeltaLongToCM, 0, 0) + deg << QString();
    lines << Plain(c, _DlgDriftExtraction73) << QString::number(s.mSystem) << QString();
  }
}

void TClassDriftExtractionLogReference::AddLatitudeAndRestrictions(QStringList& lines, const TDriftLogContext& c,
                                                                   const TDriftExtractionLogSettings& s) const {
  const QString deg = QStringLiteral("°");
  auto yesNo = [&](bool b) { return Plain(c, b ? _Yes : _No); };
  // One latitude type holds for both limits, so the label is fetched once and the lambda below
  // appends it in brackets to each.
  const QString kind = Plain(
      c, s.mLatType == _ML_Planetographisch ? _DlgMapComputationPlanetographic : _DlgMapComputationPlanetocentric);
  auto latitude = [&](double b) {
    return Plain(c, _DlgSelection98, {FormatLatitude(b, mPlanet, false).trimmed()}) + QStringLiteral(" (") + kind +
           QLatin1Char(')');
  };
  lines << Plain(c, _DlgDriftExtraction66) << QString();
  lines << Plain(c, _DlgSelection72) << latitude(s.mLatFromDeg) << QString();
  lines << Plain(c, _DlgSelection73) << latitude(s.mLatToDeg) << QString();
  lines << Plain(c, _DlgDriftExtraction53) << FormatLatitude(s.mLatStepDeg, mPlanet, false).trimmed() + deg
        << QString();
  lines << Plain(c, _DlgDriftExtraction61) << yesNo(s.mUseSupersamplingForLatitudeRange) << QString();
  lines << Plain(c, _DlgDriftExtraction67) << QString();
  lines << Plain(c, _DlgDriftExtraction18);
  const TStringID channel[] = {_DlgMeasurementFarbwahlRed, _DlgMeasurementFarbwahlGreen, _DlgMeasurementFarbwahlBlue,
                               _DlgMeasurementFarbwahlGrey};
  // Channels count from 1 and the array from 0, so channel 4 takes entry 3. Any other number
  // leaves the caption without a channel name.
  if (s.mChannel >= 1 && s.mChannel <= 4) lines << Plain(c, channel[s.mChannel - 1]);
  lines << QString();
  lines << Plain(c, _DlgDriftExtraction10) << QString::number(s.mMinContrast) + Text(c, _DlgDriftExtraction14)
        << QString();
  lines << Plain(c, _DlgDriftExtraction11) << FormatFixed(s.mMinSignifikanz, 0, 1) + Text(c, _DlgDriftExtraction13)
        << QString();
  lines << Plain(c, _DlgDriftExtraction12) << FormatFixed(s.mMinMappingLongitudesDeg, 0, 0) + deg << QString();
  lines << Plain(c, _DlgDriftExtraction56) << yesNo(s.mHideLargeObjects) << QString();
  lines << Plain(c, _DlgDriftExtraction60) << yesNo(s.mHideMagentaAreas) << QString();
}
