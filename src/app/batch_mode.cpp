/*
 * Answers central-meridian questions from the command line in text form. RunCentralMeridianQuery
 * sets up language, stored body and services, passes them to EvaluateCommandLineBatch and prints
 * the outcome. The evaluation first scans all arguments for the body and the altitude switch, then
 * checks the place and body shared by the questions, and only then reads and computes the
 * questions one by one. Dates, times, ephemeris and texts come in through TBatchServices, so the
 * evaluation itself neither prints nor loads the configuration.
 */
#include "app/batch_mode.h"

#include "settings/config.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "astro/ephemeris_engine.h"
#include "platform/format_settings.h"

#include <cmath>
#include <memory>

namespace {

// BodyFromName casts the index straight to TPlanet, so the order here must match the values of
// that enum.
const char* const kBodyNames[kPlanetCount] = {"Sun",     "Mercury", "Venus",  "Moon",    "Mars",
                                              "Jupiter", "Saturn",  "Uranus", "Neptune", "Pluto"};

// The switches that end in a colon carry a value, which is cut off by the constant's length;
// /GETALT is a plain flag. All are matched as prefixes, ignoring case.
const QString kCmSwitch = QStringLiteral("/GETCM:");
const QString kAltSwitch = QStringLiteral("/GETALT");
const QString kLatSwitch = QStringLiteral("/GEOLAT:");
const QString kLongSwitch = QStringLiteral("/GEOLONG:");

bool StartsWithSwitch(const QString& argument, const QString& sw) {
  return argument.startsWith(sw, Qt::CaseInsensitive);
}

// A geographic value after its switch: the whole text must read as a number
// ("." or the locale's separator) within the limit.
bool ReadAngle(const QString& text, double limit, double& value) {
  bool ok = false;
  const double v = TrimToPointDecimal(text.left(255)).toDouble(&ok);
  if (!ok || !std::isfinite(v) || v < -limit || v > limit) return false;
  value = v;
  return true;
}

// asprintf writes a point whatever the locale, so replacing it is enough: 123.456 with 2 decimals
// and a comma gives "123,46".
QString Fixed(double value, int decimals, QChar separator) {
  QString s = QString::asprintf("%.*f", decimals, value);
  s.replace(QLatin1Char('.'), separator);
  return s;
}

}  // namespace

bool BodyFromName(const QString& text, TPlanet& body) {
  for (int b = 0; b < kPlanetCount; ++b) {
    if (text.compare(QLatin1String(kBodyNames[b]), Qt::CaseInsensitive) == 0) {
      body = TPlanet(b);
      return true;
    }
  }
  return false;
}

bool ScanCommandLineBody(const QStringList& arguments, TPlanet& body) {
  bool given = false;
  for (const QString& a : arguments) {
    if (BodyFromName(a, body)) given = true;
  }
  return given;
}

bool HasCentralMeridianQuery(const QStringList& arguments) {
  for (const QString& a : arguments) {
    if (StartsWithSwitch(a, kCmSwitch)) return true;
  }
  return false;
}

QString FormatCentralMeridianLine(const TCentralMeridianValues& v, bool withAltitude, QChar sep) {
  const QString deg = QString(QChar(0x00B0));
  QString line;
  switch (v.mPlanet) {
    case _Sun:
    case _Moon: line = QStringLiteral("CM = ") + Fixed(v.mL1Deg, 2, sep) + deg; break;
    case _Venus:
      line = QStringLiteral("CM I = ") + Fixed(v.mL1Deg, 1, sep) + deg + QStringLiteral(" CM II = ") +
             Fixed(v.mL2Deg, 1, sep) + deg;
      break;
    case _Jupiter:
    case _Saturn:
      line = QStringLiteral("CM I = ") + Fixed(v.mL1Deg, 1, sep) + deg + QStringLiteral(" CM II = ") +
             Fixed(v.mL2Deg, 1, sep) + deg + QStringLiteral(" CM III = ") + Fixed(v.mL3Deg, 1, sep) + deg;
      break;
    default: line = QStringLiteral("CM = ") + Fixed(v.mL1Deg, 1, sep) + deg; break;
  }
  if (withAltitude) line += QStringLiteral(" Alt. = ") + Fixed(v.mJuhoDeg, 0, sep) + deg;
  return line;
}

namespace {

QString BodyNameList() {
  QStringList names;
  for (const char* n : kBodyNames) names << QLatin1String(n);
  return names.join(QStringLiteral(", "));
}

QString BatchText(const TBatchServices& services, TStringID id, const QStringList& values) {
  // Calling an empty std::function would throw, so an unset text service is treated like a missing
  // text.
  return FormatTextOrId(services.text ? services.text(id) : kMissingText, id, values);
}

// The words that are neither a switch nor a body name: with no body name
// given, each is taken for a misspelled one.
QStringList UnknownWords(const QStringList& arguments) {
  QStringList words;
  TPlanet ignored = _Unknown;
  for (const QString& a : arguments) {
    // Words with a leading slash are passed over, so an unknown switch is not reported as a
    // misspelled body.
    if (!a.startsWith(QLatin1Char('/')) && !BodyFromName(a, ignored)) words << a;
  }
  return words;
}

// Reads one question: the Julian date (UT) or the problem's text.
bool ReadQuestion(const QString& argument, const TBatchServices& services, double& jd, QString& problem) {
  const QString rest = argument.mid(kCmSwitch.size());
  double day = 0, fraction = 0;
  // yyyy-mm-dd, one separator, then hh:mm:ss (or hh:mm.t) and nothing more.
  const bool shapeOk = rest.size() == 18 || rest.size() == 19;
  const bool timeOk = shapeOk && services.readTime && services.readTime(rest.mid(11, 8), fraction);
  const bool dateOk = shapeOk && services.readDate && services.readDate(rest.left(10), day);
  // The shape and time are judged before the date, so a question with both wrong gets just the one
  // message about its form.
  if (!shapeOk || !timeOk) {
    problem = BatchText(services, _BatchBadQuery, {argument});
    return false;
  }
  if (!dateOk) {
    problem = BatchText(services, _BatchBadDate, {argument});
    return false;
  }
  // The date reader gives the Julian date of 0 h: 2024-01-15 is 2460324.5, and 12:00:00 adds 0.5,
  // which makes 2460325.0.
  jd = day + fraction;
  return true;
}

// The problems that leave every question unanswered: an unreadable place, no body.
QStringList CommonProblems(const QStringList& arguments, const TBatchOutcome& out, const TBatchServices& services,
                           double& latitude, double& longitude) {
  // latitude and longitude are changed only by values that read, so without their switches they
  // keep what the caller set. Where a switch is repeated, the last readable value stays, but an
  // unreadable one is still a problem.
  QStringList problems;
  for (const QString& a : arguments) {
    if (StartsWithSwitch(a, kLatSwitch) && !ReadAngle(a.mid(kLatSwitch.size()), 90.0, latitude)) {
      problems << BatchText(services, _BatchBadLatitude, {a});
    }
    if (StartsWithSwitch(a, kLongSwitch) && !ReadAngle(a.mid(kLongSwitch.size()), 180.0, longitude)) {
      problems << BatchText(services, _BatchBadLongitude, {a});
    }
  }
  // A misspelled body must not silently give the answer for the stored one.
  const QStringList unknown = out.mBodyGiven ? QStringList() : UnknownWords(arguments);
  if (!unknown.isEmpty()) {
    // The joiner closes one quote and opens the next between two words; the outermost quotes are
    // left to the message text.
    problems << BatchText(services, _BatchUnknownBody, {unknown.join(QStringLiteral("\", \"")), BodyNameList()});
  } else if (!IsRealPlanet(out.mBody)) {
    problems << BatchText(services, _BatchNoBody, {BodyNameList()});
  }
  return problems;
}

}  // namespace

TBatchOutcome EvaluateCommandLineBatch(const QStringList& arguments, TPlanet body, const TBatchServices& services) {
  TBatchOutcome out;
  out.mBody = body;
  bool withAltitude = false;
  // The whole list is scanned before any question is read, so a body name or /GETALT also counts
  // when it stands after the question.
  for (const QString& a : arguments) {
    if (BodyFromName(a, out.mBody)) out.mBodyGiven = true;
    if (StartsWithSwitch(a, kAltSwitch)) withAltitude = true;
  }
  // The kind stays NoQuery here, but mBody and mBodyGiven already hold the scan's result for an
  // ordinary start.
  if (!HasCentralMeridianQuery(arguments)) return out;

  // Without the place switches the observer is at latitude 0, longitude 0.
  double latitude = 0, longitude = 0;
  for (const QString& problem : CommonProblems(arguments, out, services, latitude, longitude)) {
    out.mAnswers.push_back({false, problem});
  }
  if (out.mAnswers.empty()) {
    for (const QString& a : arguments) {
      if (!StartsWithSwitch(a, kCmSwitch)) continue;
      TBatchAnswer answer;
      double jd = 0;
      TCentralMeridianValues values;
      // On failure ReadQuestion has put the problem into answer.mText, and mAnswered is still
      // false, so the entry is pushed as a problem in the question's place.
      if (ReadQuestion(a, services, jd, answer.mText)) {
        // Longitude goes before latitude here, the reverse of CommonProblems; both are doubles, so
        // the compiler would not notice a swap.
        if (services.ephemeris && services.ephemeris(out.mBody, jd, longitude, latitude, values)) {
          answer = {true, FormatCentralMeridianLine(values, withAltitude, platform::DecimalSeparator())};
        } else {
          answer.mText = BatchText(services, _BatchNoEphemeris, {a});
        }
      }
      out.mAnswers.push_back(answer);
    }
  }
  QStringList problems;
  // With three questions of which the second fails, mAnswers has three entries, mLine is the first
  // answer, mError holds one line and the kind is Failed.
  for (const TBatchAnswer& a : out.mAnswers) {
    if (!a.mAnswered) problems << a.mText;
    if (a.mAnswered && out.mLine.isEmpty()) out.mLine = a.mText;
  }
  out.mError = problems.join(QLatin1Char('\n'));
  out.mKind = problems.isEmpty() ? TBatchOutcome::Answered : TBatchOutcome::Failed;
  return out;
}

TBatchServices StandardBatchServices() {
  // The readers of typed dates and times live in the configuration's services;
  // a configuration that is not the global one reads and writes no file.
  auto config = std::make_shared<TClassConfig>(false, false);
  TBatchServices s;
  s.readTime = [config](const QString& text, double& f) { return config->GetJD_FromUTStr(text, f); };
  s.readDate = [config](const QString& text, double& jd) { return config->GetJD_FromDatumStr(text, jd, true, false); };
  s.ephemeris = [](TPlanet body, double jd, double lon, double lat, TCentralMeridianValues& out) {
    TClassEphem ephem(body, jd, lon, lat, _PlanetEarth, false);
    // p refers into the local ephem, so the values are copied to out before the function returns.
    const TClassEphemeridenParameter& p = *ephem.mParameter;
    if (!p.mPlanetenEphemeridenGueltig) return false;
    out = {p.mPlanet, p.mL1Deg, p.mL2Deg, p.mL3Deg, p.mJuhoDeg};
    return true;
  };
  return s;
}

int RunCentralMeridianQuery(const QStringList& arguments, std::FILE* out, std::FILE* err) {
  // The messages speak the configured language; texts need the language store.
  std::unique_ptr<TClassLanguage> ownLanguage;
  // A language store is installed only if there is none yet, so an existing one stays in place and
  // is not cleared at the end.
  if (GetLanguageObject() == nullptr) {
    ownLanguage = std::make_unique<TClassLanguage>();
    SetLanguageObject(ownLanguage.get());
  }
  TClassConfig stored(false, false);
  const bool haveStored = stored.LoadData(TClassConfig::GetConfigFilePath());
  TPlanet body = _Unknown;
  // Without a body name the configured current body is asked for.
  if (!ScanCommandLineBody(arguments, body) && haveStored) body = stored.mGlobalData.mApplicationPlanet;
  TBatchServices services = StandardBatchServices();
  const TProgrammSprache language = stored.mGlobalData.mSprache;
  // language is captured by value; a text missing in that language is looked up in English.
  services.text = [language](TStringID id) {
    const QString text = GetLanguageObject()->GetIDString(id, language);
    return text == kMissingText ? GetLanguageObject()->GetIDString(id, _ENGLISH) : text;
  };

  const TBatchOutcome o = EvaluateCommandLineBatch(arguments, body, services);
  bool written = true;
  for (const TBatchAnswer& a : o.mAnswers) {
    // Both streams are flushed after each line, so that where they meet (a
    // terminal) every problem stands in the place of its question.
    const QByteArray line =
        (a.mAnswered ? a.mText : kProductName.toLower() + QStringLiteral(": ") + a.mText).toUtf8() + '\n';
    std::FILE* stream = a.mAnswered ? out : err;
    // written stands last in the condition, so a line is still attempted after an earlier one
    // failed, while the failure is remembered. The size counts UTF-8 bytes, in which the degree
    // sign takes two.
    written = std::fwrite(line.constData(), 1, size_t(line.size()), stream) == size_t(line.size()) && written;
    written = std::fflush(stream) == 0 && written;
  }
  // This has to come after the last text lookup and before ownLanguage is destroyed on return, or
  // the global pointer would be left dangling.
  if (ownLanguage) SetLanguageObject(nullptr);
  // An unanswered question takes precedence over a failed write, so status 3 means that the
  // answers were complete but could not all be written.
  if (o.mKind != TBatchOutcome::Answered) return 2;
  return written ? 0 : 3;
}
