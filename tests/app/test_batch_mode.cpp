/*
 * Checks the command-line question for central meridians, from the formatting of one answer up to
 * the built program. Most tests hand EvaluateCommandLineBatch an argument list, a stored body and
 * a set of service functions, and examine the outcome: its kind, the body used, the answers in
 * order and the error text. FakeServices replaces the readers, the ephemeris and the texts with
 * fixed values, so those tests depend on neither real dates nor a language. The last tests start
 * real processes; they need the built programs one folder above the test program, and readelf.
 */
#include "app/batch_mode.h"

#include "platform/format_settings.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace {

// Jupiter and Saturn get three systems, Venus two and the others a single value. The Sun and the
// Moon show two decimals, the rest one, and the altitude is a whole number shown only on request.
TEST(BatchMode, AnswerLineFormatsPerBody) {
  const QString d = QString(QChar(0x00B0));
  const struct {
    TPlanet body;
    bool alt;
    QChar sep;
    QString line;
  } cases[] = {
      {_Jupiter, false, '.', "CM I = 12.3" + d + " CM II = 200.0" + d + " CM III = 359.9" + d},
      {_Saturn, true, ',', "CM I = 12,3" + d + " CM II = 200,0" + d + " CM III = 359,9" + d + " Alt. = -8" + d},
      {_Venus, false, '.', "CM I = 12.3" + d + " CM II = 200.0" + d},
      {_Sun, false, '.', "CM = 12.35" + d},
      {_Moon, true, ',', "CM = 12,35" + d + " Alt. = -8" + d},
      {_Mars, false, '.', "CM = 12.3" + d},
      {_Pluto, false, '.', "CM = 12.3" + d},
  };
  for (const auto& c : cases) {
    // The same input serves every row and sits near rounding steps: 12.3456 becomes 12.3 or 12.35,
    // 199.96 carries over to 200.0, 359.94 stays at 359.9 and -7.6 becomes -8.
    const TCentralMeridianValues v{c.body, 12.3456, 199.96, 359.94, -7.6};
    EXPECT_EQ(FormatCentralMeridianLine(v, c.alt, c.sep), c.line) << int(c.body);
  }
}

TEST(BatchMode, BodyNamesInAnyCaseTheLastWins) {
  TPlanet body = _Unknown;
  EXPECT_FALSE(ScanCommandLineBody({"/portable", "x.mea"}, body));
  // A scan that finds no body leaves the variable as it was, so a caller can preset a fallback.
  EXPECT_EQ(body, _Unknown);
  EXPECT_TRUE(ScanCommandLineBody({"moon"}, body));
  EXPECT_EQ(body, _Moon);
  EXPECT_TRUE(ScanCommandLineBody({"Mars", "x", "VENUS"}, body));
  EXPECT_EQ(body, _Venus);
  // Only whole names count: "Jupiter2" is not taken for Jupiter.
  EXPECT_FALSE(ScanCommandLineBody({"Jupiter2", "Earth"}, body));
}

// Stand-in readers: the date and time shapes the real readers accept.
TBatchServices FakeServices(double* askedJD = nullptr, double* askedLat = nullptr, double* askedLong = nullptr) {
  TBatchServices s;
  s.readTime = [](const QString& t, double& f) {
    // The comma expression sets the output and returns true in one go; an unlisted text returns
    // false with the output untouched. The 0.75 is not the real day fraction of 21:30 (about
    // 0.896), just a value that can be recognised once it is added to the date.
    if (t == "21:30:00") return f = 0.75, true;
    if (t == "12:00.0") return f = 0.5, true;
    return false;
  };
  s.readDate = [](const QString& t, double& jd) {
    if (t == "2024-05-01") return jd = 2460431.5, true;
    return false;
  };
  // The pointers are captured by value, so the variables behind them must outlive the returned
  // services. Tests pass them to see which moment and place were asked for.
  s.ephemeris = [=](TPlanet body, double jd, double lon, double lat, TCentralMeridianValues& v) {
    if (askedJD) *askedJD = jd;
    if (askedLat) *askedLat = lat;
    if (askedLong) *askedLong = lon;
    // Four different numbers, so a value printed in the wrong place shows up in the line.
    v = {body, 1, 2, 3, 4};
    return true;
  };
  // Each text becomes its identifier followed by two slots, so an expected error shows which
  // message was chosen and what was put into it. A message with one insert leaves the second slot
  // empty, as in "_BatchBadQuery[/GETCM:bad|]".
  s.text = [](TStringID id) { return QString::fromLatin1(StringIDName(id)) + QStringLiteral("[%s|%s]"); };
  return s;
}

// Without a /GETCM argument nothing else is judged, so even "/GEOLAT:x" gives NoQuery. Once a
// question is there, a single bad question, latitude or longitude makes the outcome Failed. Option
// names are accepted in either case, and date and time may be joined by "_" or "T".
TEST(BatchMode, ArgumentTable) {
  const struct {
    QStringList args;
    TBatchOutcome::TKind kind;
    TPlanet body;
  } cases[] = {
      {{"Jupiter"}, TBatchOutcome::NoQuery, _Jupiter},
      {{"Jupiter", "/GETALT"}, TBatchOutcome::NoQuery, _Jupiter},
      {{"Jupiter", "/GEOLAT:x"}, TBatchOutcome::NoQuery, _Jupiter},  // no question: the window starts
      {{"Jupiter", "/GETCM:2024-05-01_21:30:00"}, TBatchOutcome::Answered, _Jupiter},
      {{"/getcm:2024-05-01T12:00.0", "saturn"}, TBatchOutcome::Answered, _Saturn},
      {{"Mars", "Venus", "/GETCM:2024-05-01_21:30:00"}, TBatchOutcome::Answered, _Venus},
      {{"Jupiter", "/GETCM:2024-13-45_21:30:00"}, TBatchOutcome::Failed, _Jupiter},
      {{"Jupiter", "/GETCM:2024-05-01_25:30:00"}, TBatchOutcome::Failed, _Jupiter},
      {{"Jupiter", "/GETCM:2024-05-01"}, TBatchOutcome::Failed, _Jupiter},
      {{"Jupiter", "/GETCM:2024-05-01_21:30:00junk"}, TBatchOutcome::Failed, _Jupiter},
      {{"Jupiter", "/GETCM:bad", "/GETCM:2024-05-01_21:30:00"}, TBatchOutcome::Failed, _Jupiter},
      {{"Jupiter", "/GETCM:2024-05-01_21:30:00", "/GEOLAT:north"}, TBatchOutcome::Failed, _Jupiter},
      {{"Jupiter", "/GETCM:2024-05-01_21:30:00", "/GEOLAT:91"}, TBatchOutcome::Failed, _Jupiter},
      {{"Jupiter", "/GETCM:2024-05-01_21:30:00", "/GEOLONG:"}, TBatchOutcome::Failed, _Jupiter},
      {{"/GETCM:2024-05-01_21:30:00"}, TBatchOutcome::Failed, _Unknown},  // no body anywhere
  };
  for (const auto& c : cases) {
    // The stored body is _Unknown, so a body in the outcome can only come from the arguments.
    const TBatchOutcome o = EvaluateCommandLineBatch(c.args, _Unknown, FakeServices());
    EXPECT_EQ(o.mKind, c.kind) << c.args.join(' ').toStdString();
    EXPECT_EQ(o.mBody, c.body) << c.args.join(' ').toStdString();
    // The error text is filled exactly when the outcome is Failed.
    EXPECT_EQ(o.mError.isEmpty(), c.kind != TBatchOutcome::Failed) << c.args.join(' ').toStdString();
  }
}

TEST(BatchMode, EachQuestionIsAnsweredOrNamedInItsPlace) {
  const TBatchOutcome o =
      EvaluateCommandLineBatch({"Jupiter", "/GETCM:2024-13-45_21:30:00", "/GETCM:2024-05-01_21:30:00", "/GETCM:bad",
                                "/GETCM:2024-05-01_12:00.0"},
                               _Unknown, FakeServices());
  EXPECT_EQ(o.mKind, TBatchOutcome::Failed);  // the exit status tells of the two problems
  ASSERT_EQ(o.mAnswers.size(), 4u);
  EXPECT_FALSE(o.mAnswers[0].mAnswered);
  // This question has the right shape but a date the reader refuses, so it gets the date message;
  // "/GETCM:bad" below lacks the shape and gets the query message.
  EXPECT_EQ(o.mAnswers[0].mText, QStringLiteral("_BatchBadDate[/GETCM:2024-13-45_21:30:00|]"));
  EXPECT_TRUE(o.mAnswers[1].mAnswered);
  EXPECT_EQ(o.mAnswers[1].mText, QString::fromUtf8("CM I = 1.0° CM II = 2.0° CM III = 3.0°"));
  EXPECT_FALSE(o.mAnswers[2].mAnswered);
  EXPECT_EQ(o.mAnswers[2].mText, QStringLiteral("_BatchBadQuery[/GETCM:bad|]"));
  EXPECT_TRUE(o.mAnswers[3].mAnswered);
}

// The stored body may stand in only when no unknown word could have been meant as a body name.
// With "Jupitr" on the line, the stored Moon must not answer, since the user would get figures for
// the wrong body. The message lists the valid names instead.
TEST(BatchMode, MisspelledBodyIsNamedAndNeverAnsweredForTheStoredBody) {
  const QString all = QStringLiteral("Sun, Mercury, Venus, Moon, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto");
  const struct {
    QStringList args;
    TPlanet stored;
    QString error;
  } cases[] = {
      {{"Jupitr", "/GETCM:2024-05-01_21:30:00"}, _Unknown, "_BatchUnknownBody[Jupitr|" + all + "]"},
      {{"Jupitr", "/GETCM:2024-05-01_21:30:00"}, _Moon, "_BatchUnknownBody[Jupitr|" + all + "]"},
      {{"/GETCM:2024-05-01_21:30:00", "Satrun", "Jupitr"}, _Moon, "_BatchUnknownBody[Satrun\", \"Jupitr|" + all + "]"},
      {{"/GETCM:2024-05-01_21:30:00"}, _Unknown, "_BatchNoBody[" + all + "|]"},
  };
  for (const auto& c : cases) {
    const TBatchOutcome o = EvaluateCommandLineBatch(c.args, c.stored, FakeServices());
    EXPECT_EQ(o.mKind, TBatchOutcome::Failed) << c.args.join(' ').toStdString();
    ASSERT_EQ(o.mAnswers.size(), 1u) << c.args.join(' ').toStdString();
    EXPECT_EQ(o.mAnswers[0].mText, c.error) << c.args.join(' ').toStdString();
  }
  // A word beside a body name is ignored, as file names are.
  EXPECT_EQ(EvaluateCommandLineBatch({"Jupiter", "notes", "/GETCM:2024-05-01_21:30:00"}, _Moon, FakeServices()).mKind,
            TBatchOutcome::Answered);
}

TEST(BatchMode, AnswerUsesDateTimePlaceAndLocaleSeparator) {
  platform::SetDecimalSeparator(QLatin1Char(','));
  double jd = 0, lat = 0, lon = 0;
  const TBatchOutcome o =
      EvaluateCommandLineBatch({"/GETALT", "Jupiter", "/GEOLAT:48,5", "/GEOLONG:-11.25", "/GETCM:2024-05-01_21:30:00"},
                               _Mars, FakeServices(&jd, &lat, &lon));
  // Put back before the first ASSERT, which would leave the test at once and let the comma reach
  // the tests after it.
  platform::SetDecimalSeparator(QChar());
  ASSERT_EQ(o.mKind, TBatchOutcome::Answered) << o.mError.toStdString();
  // The fake date 2460431.5 plus the fake time 0.75 must reach the ephemeris as 2460432.25.
  EXPECT_DOUBLE_EQ(jd, 2460431.5 + 0.75);
  // With a comma as the separator, "48,5" is read as 48.5, and the "-11.25" below, written with a
  // point, is still accepted.
  EXPECT_DOUBLE_EQ(lat, 48.5);
  EXPECT_DOUBLE_EQ(lon, -11.25);
  EXPECT_EQ(o.mLine, QString::fromUtf8("CM I = 1,0° CM II = 2,0° CM III = 3,0° Alt. = 4°"));
}

TEST(BatchMode, CurrentBodyServesWithoutBodyName) {
  const TBatchOutcome o = EvaluateCommandLineBatch({"/GETCM:2024-05-01_21:30:00"}, _Moon, FakeServices());
  EXPECT_EQ(o.mKind, TBatchOutcome::Answered);
  // The Moon answers here, but mBodyGiven still tells that it came from the stored body and not
  // from the arguments.
  EXPECT_FALSE(o.mBodyGiven);
  EXPECT_EQ(o.mLine, QString::fromUtf8("CM = 1.00°"));
}

}  // namespace

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// The rows sit on both sides of each limit: the first day of 1583 and the last of 2099 are
// answered, the days just outside are not. 29 February of a common year, hour 24, minute 60 and
// second 60 are refused too.
TEST(BatchMode, RealReadersKeepTheProgramsDateLimits) {
  const TBatchServices s = StandardBatchServices();
  const struct {
    const char* arg;
    bool answered;
  } cases[] = {
      {"/GETCM:2024-05-01_21:30:00", true},  {"/GETCM:2024-05-01_21:30.5", true},
      {"/GETCM:1583-01-01_00:00:00", true},  {"/GETCM:2099-12-31_23:59:59", true},
      {"/GETCM:1582-12-31_12:00:00", false}, {"/GETCM:2100-01-01_00:00:00", false},
      {"/GETCM:2023-02-29_12:00:00", false}, {"/GETCM:2024-05-01_24:00:00", false},
      {"/GETCM:2024-05-01_12:60:00", false}, {"/GETCM:2024-05-01_12:30:60", false},
  };
  for (const auto& c : cases) {
    const TBatchOutcome o = EvaluateCommandLineBatch({"Jupiter", c.arg}, _Unknown, s);
    EXPECT_EQ(o.mKind == TBatchOutcome::Answered, c.answered) << c.arg << " " << o.mError.toStdString();
  }
}

TEST(BatchMode, ProgramAnswersWithoutADisplay) {
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../taliskor");
  ASSERT_TRUE(QFileInfo::exists(program)) << program.toStdString();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // With these variables gone the program has no display to connect to, so an answer shows that it
  // needs none.
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(v));
  // The patterns below expect a decimal point and English wording, whatever the locale of the
  // machine.
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  // No stored configuration: its current body would answer where none is named.
  testutil::TempFolder home;
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
  auto run = [&](const QStringList& args, QByteArray& out, QByteArray& err, bool merged = false) {
    QProcess p;
    p.setProcessEnvironment(env);
    // Merged channels keep errors and answers in the order they were written, which two separate
    // buffers could not show; err then stays empty.
    if (merged) p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000));
    out = p.readAllStandardOutput();
    err = p.readAllStandardError();
    // A crash gives -1, so it can never pass for the success status 0.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  };
  QByteArray out, err;
  EXPECT_EQ(run({"Jupiter", "/GETCM:2024-05-01_21:30:00"}, out, err), 0) << err.toStdString();
  const QRegularExpression line(
      QString::fromUtf8("^CM I = \\d{1,3}\\.\\d° CM II = \\d{1,3}\\.\\d° CM III = \\d{1,3}\\.\\d°\\n$"));
  EXPECT_TRUE(line.match(QString::fromUtf8(out)).hasMatch()) << out.toStdString();

  EXPECT_EQ(run({"jupiter", "/GETALT", "/GETCM:2024-05-01_21:30:00"}, out, err), 0);
  EXPECT_TRUE(QString::fromUtf8(out).contains(QString::fromUtf8(" Alt. = "))) << out.toStdString();

  EXPECT_NE(run({"Jupiter", "/GETCM:2024-13-45_21:30:00"}, out, err), 0);
  // Problems go to the error channel alone, so a script reading the output never takes one for an
  // answer.
  EXPECT_TRUE(out.isEmpty());
  EXPECT_TRUE(err.contains("2024-13-45")) << err.toStdString();
  EXPECT_NE(run({"Jupiter", "/GETCM:2024-05-01_21:30:00", "/GEOLAT:abc"}, out, err), 0);
  EXPECT_TRUE(err.contains("GEOLAT")) << err.toStdString();

  // The first question malformed, the second answered: the problem stands in
  // its place, lines end in LF, and the status tells of the problem.
  EXPECT_NE(run({"Jupiter", "/GETCM:2024-13-45_21:30:00", "/GETCM:2024-05-01_21:30:00"}, out, err, true), 0);
  const QList<QByteArray> lines = out.split('\n');
  // Two lines, each ended by LF, split into three pieces, the last one empty.
  ASSERT_EQ(lines.size(), 3) << out.toStdString();
  EXPECT_TRUE(lines[0].contains("2024-13-45")) << out.toStdString();
  // The split removed the LF that the pattern asks for, so it is added again.
  EXPECT_TRUE(line.match(QString::fromUtf8(lines[1] + '\n')).hasMatch()) << out.toStdString();
  EXPECT_TRUE(lines[2].isEmpty());
  EXPECT_FALSE(out.contains('\r'));

  EXPECT_NE(run({"Jupitr", "/GETCM:2024-05-01_21:30:00"}, out, err), 0);
  EXPECT_TRUE(out.isEmpty());
  EXPECT_TRUE(err.contains("\"Jupitr\"")) << err.toStdString();
  // A misspelled name must be reported as such, without the message for a missing one.
  EXPECT_FALSE(err.contains("No body given")) << err.toStdString();
}

}  // namespace

namespace {

// The libraries a program names as NEEDED in its dynamic section.
QStringList NeededLibraries(const QString& program) {
  QProcess p;
  p.start(QStringLiteral("readelf"), {QStringLiteral("-d"), program});
  // Any failure of readelf gives an empty list, which the caller catches by looking for the Qt
  // core library.
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  QStringList needed;
  // Captures the name between the brackets: "(NEEDED) Shared library: [libQt6Core.so.6]" gives
  // libQt6Core.so.6. Only libraries the program is linked to directly have such entries, not those
  // they load in turn.
  const QRegularExpression entry(QStringLiteral("\\(NEEDED\\)\\s+Shared library: \\[([^\\]]+)\\]"));
  for (auto m = entry.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); m.hasNext();)
    needed << m.next().captured(1);
  return needed;
}

// Those of the image, video and window libraries.
QStringList PictureLibraries(const QStringList& needed) {
  // Compared as beginnings of names, so version numbers do not matter: "libpng" also finds
  // libpng16.so.16.
  static const char* const kPrefixes[] = {
      "libQt6Gui",  "libQt6Widgets", "libQt6PrintSupport", "libQt6Multimedia", "libQt6OpenGL", "libGL",   "libEGL",
      "libX11",     "libxcb",        "libfreeimage",       "libtiff",          "libpng",       "libjpeg", "libavformat",
      "libavcodec", "libavutil",     "libswscale",         "libswresample"};
  QStringList found;
  for (const QString& library : needed)
    for (const char* prefix : kPrefixes)
      if (library.startsWith(QLatin1String(prefix))) found << library;
  return found;
}

// The batch question starts fast only while its program loads none of the
// libraries that read pictures or videos or draw windows; the program with the
// windows, beside it, shows that the check sees them.
TEST(BatchMode, ProgramLoadsNoImageVideoOrWindowLibrary) {
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../");
  const struct {
    const char* program;
    bool picturesExpected;
  } cases[] = {{"taliskor", false}, {"taliskor-windows", true}};
  for (const auto& c : cases) {
    const QString program = folder + QLatin1String(c.program);
    ASSERT_TRUE(QFileInfo::exists(program)) << program.toStdString();
    const QStringList needed = NeededLibraries(program);
    // Without this check an empty list from a failed readelf would look like a program free of
    // picture libraries, and the first row would pass for the wrong reason.
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Core.so.6")))
        << c.program << ": readelf gave " << needed.join(' ').toStdString();
    const QStringList pictures = PictureLibraries(needed);
    EXPECT_EQ(!pictures.isEmpty(), c.picturesExpected) << c.program << ": " << pictures.join(' ').toStdString();
  }
}

}  // namespace
