#pragma once
// The command-line question the program answers without a window: the
// central meridian (and the altitude) of a body at a given UT, printed as one
// line, and the scan that lets a body name on the command line choose the
// current body for an ordinary start.
//
//   taliskor <Body> /GETCM:yyyy-mm-dd_hh:mm:ss [/GETALT] [/GEOLAT:d] [/GEOLONG:d]
//
// A "/GETCM:" argument that does not read, and an unreadable "/GEOLAT:" or
// "/GEOLONG:" value given with it, end the program with a message on standard
// error instead of starting the window or silently taking 0.

#include "base/planet.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>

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
};

struct TBatchOutcome {
  enum TKind { NoQuery, Answered, Failed } mKind = NoQuery;
  bool mBodyGiven = false;
  TPlanet mBody = _Unknown;  // the current body after the scan
  QString mLine;             // Answered: the line to print
  QString mError;            // Failed: what was wrong
};

// Runs both passes. body is the current body before the scan (used when no
// body name is given). With no "/GETCM:" argument the result is NoQuery.
TBatchOutcome EvaluateCommandLineBatch(const QStringList& arguments, TPlanet body, const TBatchServices& services);

// The date and time readers of the configuration's services and the ephemeris engine.
TBatchServices StandardBatchServices();

// Answers the question of the arguments: the line to out and 0, or a message
// to err and a non-zero code. Needs no window system.
int RunCentralMeridianQuery(const QStringList& arguments, std::FILE* out, std::FILE* err);
