#pragma once
// The command-line question the program answers without a window: the
// central meridian (and the altitude) of a body at a given UT, printed as one
// line, and the scan that lets a body name on the command line choose the
// current body for an ordinary start.
//
//   taliskor <Body> /GETCM:yyyy-mm-dd_hh:mm:ss [/GETALT] [/GEOLAT:d] [/GEOLONG:d]
//
// Every "/GETCM:" argument is a question of its own: each one that reads is
// answered on standard output, each one that does not is named on standard
// error in its place, and the exit status is non-zero when any did not read.
// An unreadable "/GEOLAT:" or "/GEOLONG:" value given with a question, or a
// word that is no body name where none is given, answers none of them.

#include "base/planet.h"
#include "base/string_id.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <vector>

// The English body name ("Sun" .. "Pluto") matched ignoring case; false for any other text.
bool BodyFromName(const QString& text, TPlanet& body);

// Pass 1 over the arguments (without the program name): body names (the last
// wins). True when at least one argument named a body.
bool ScanCommandLineBody(const QStringList& arguments, TPlanet& body);

// True when any argument begins with "/GETCM:" (any case): the batch question
// is asked and no window may be created.
bool HasCentralMeridianQuery(const QStringList& arguments);

// The values one answer needs from the ephemeris.
struct TCentralMeridianValues {
  TPlanet mPlanet = _Unknown;
  double mL1Deg = 0, mL2Deg = 0, mL3Deg = 0;
  double mJuhoDeg = 0;
};

// The answer line without line end, numbers with the given decimal separator:
// "CM = %.2f°" (Sun, Moon), "CM I = %.1f° CM II = %.1f°" (Venus),
// "CM I = %.1f° CM II = %.1f° CM III = %.1f°" (Jupiter, Saturn), "CM = %.1f°"
// (others), and " Alt. = %.0f°" appended when asked for.
QString FormatCentralMeridianLine(const TCentralMeridianValues& values, bool withAltitude, QChar decimalSeparator);

struct TBatchServices {
  // "hh:mm:ss" or "hh:mm.t" to a fraction of a day.
  std::function<bool(const QString& text, double& dayFraction)> readTime;
  // "yyyy-mm-dd" to the Julian date of 0 h UT, within the program's date limits.
  std::function<bool(const QString& text, double& jd)> readDate;
  // The ephemeris of body at the UT Julian date, east longitude and latitude in
  // degrees, seen from the Earth, without the moons; false when it fails.
  std::function<bool(TPlanet body, double jd, double longitudeDeg, double latitudeDeg, TCentralMeridianValues& out)>
      ephemeris;
  // The message texts by ID, in the user's language.
  std::function<QString(TStringID id)> text;
};

// One question's result, in the order of the arguments: the answer line, or
// what was wrong with it.
struct TBatchAnswer {
  bool mAnswered = false;
  QString mText;
};

struct TBatchOutcome {
  // Answered: every question was answered; Failed: at least one was not.
  enum TKind { NoQuery, Answered, Failed } mKind = NoQuery;
  bool mBodyGiven = false;
  TPlanet mBody = _Unknown;            // the current body after the scan
  std::vector<TBatchAnswer> mAnswers;  // the answers and problems in order
  QString mLine;                       // the first answer line, if any
  QString mError;                      // every problem, one per line
};

// Runs both passes. body is the current body before the scan (used when no
// body name is given). With no "/GETCM:" argument the result is NoQuery.
TBatchOutcome EvaluateCommandLineBatch(const QStringList& arguments, TPlanet body, const TBatchServices& services);

// The date and time readers of the configuration's services and the ephemeris engine.
TBatchServices StandardBatchServices();

// Answers the questions of the arguments: each answer line to out, each
// problem to err in its place, lines ended by "\n"; 0 when every question was
// answered, else non-zero. Needs no window system.
int RunCentralMeridianQuery(const QStringList& arguments, std::FILE* out, std::FILE* err);
