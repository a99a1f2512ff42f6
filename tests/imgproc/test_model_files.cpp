/*
 * Writes small model files into a temporary folder, reads them with the model classes, and
 * compares the records, counts and reported errors with values worked out by hand. The fixture
 * gives each of its tests a fresh folder and a sink that keeps the errors, so a test clears the
 * sink itself before it provokes a second error. Wrong lines are checked in three ways: the result
 * is false, the records before the line stay, and one message names the line. The band edges, text
 * forms and text decoding are tested directly, without the fixture. The band edge table is shared
 * by the whole process, so the test that changes it has to reset it.
 */
#include <gtest/gtest.h>

#include "imgproc/feature_band_model.h"
#include "imgproc/fit_models.h"
#include "imgproc/model_data.h"
#include "imgproc/model_file_text.h"
#include "imgproc/object_model.h"
#include "imgproc/write_out.h"
#include "numerics/julian_date.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// Keeps each error as a pair of caption and message, in the order reported, so that a test can
// check both the number and the wording.
struct RecordingSink : TWriteOutBase {
  std::vector<std::pair<QString, QString>> errors;
  void WriteError(const QString& caption, const QString& message) override { errors.emplace_back(caption, message); }
};

class ModelFiles : public ::testing::Test {
 protected:
  // Returns the full path for the reader to open. The file is closed when f goes out of scope, so
  // the text is on disk before the caller goes on. A failed open is an EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  QString Write(const char* name, const QByteArray& text) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
  }
  // The folder and its files are deleted with the fixture, so no test sees the files of another.
  QTemporaryDir dir;
  RecordingSink sink;
};

// Noon of 1 January 2005 as a Julian date. A date without a time in the model files is read as
// noon, which is why this is a whole number.
const double kJan2005 = 2453372.0;

// The message of a wrong line, in whatever language is loaded.
QString LineMessage(int index, const QString& path) {
  return OrbelText(nullptr, _OrbelStr01) + QString::number(index) + OrbelText(nullptr, _OrbelStr02) + path +
         OrbelText(nullptr, _OrbelStr03);
}

// --- band model ---

TEST(FeatureBandModel, RegionFromLatitudeFollowsEquatorialBandEdges) {
  // Start from the model edges, whatever an earlier test left in the shared table.
  ResetBandEdgeTable();
  EXPECT_EQ(GetRegionFromLatitude(-4), _K2);
  EXPECT_EQ(GetRegionFromLatitude(4), _L1);
  // The scale takes in its south end but not its north end: -90 is still A1, 90 has no region.
  EXPECT_EQ(GetRegionFromLatitude(90), _RegionUnbekannt);
  EXPECT_EQ(GetRegionFromLatitude(-90), _A1);
  EXPECT_EQ(GetRegionFromLatitude(-90.5), _RegionUnbekannt);
  EXPECT_EQ(GetRegionFromLatitude(-29), _C2);
  EXPECT_EQ(GetRegionFromLatitude(56), _V3);
  // Measured edges go before the model edges. With row 7 measured from -2.5 to 3.1, latitude -4
  // falls outside it and changes from K2 to K1.
  BandEdgeTable()[7].measuredSouth = -2.5f;
  BandEdgeTable()[7].measuredNorth = 3.1f;
  EXPECT_EQ(GetRegionFromLatitude(-4), _K1);
  ResetBandEdgeTable();
  // After the reset the measured edge is -100, which no latitude can reach, and the model edges
  // are as before.
  EXPECT_EQ(BandEdgeTable()[7].measuredSouth, -100.0f);
  EXPECT_EQ(BandEdgeTable()[4].modelSouth, -32.0f);
}

TEST(FeatureBandModel, TextsAndRanges) {
  // The padded text is six characters wide. A number is added to MOON only: SHAD with -1 and OVAL
  // with 3 come out without one.
  EXPECT_EQ(ObjectCodeToPaddedText(_MOON, 3), QStringLiteral("MOON3 "));
  EXPECT_EQ(ObjectCodeToPaddedText(_SHAD, -1), QStringLiteral("SHAD  "));
  EXPECT_EQ(ObjectCodeToPaddedText(_OVAL, 3), QStringLiteral("OVAL  "));
  EXPECT_EQ(ObjectCodeToText(_KeinObjekt), QStringLiteral("?"));
  EXPECT_EQ(RegionToText(_RegionUnbekannt), QStringLiteral(" ?"));
  EXPECT_EQ(RegionToText(_V3), QStringLiteral("V3"));
  BandRegionT r;
  // Region names are case sensitive here. The unknown region is read from "?", though RegionToText
  // writes it with a blank in front.
  EXPECT_FALSE(RegionFromText(QStringLiteral("a1"), r));
  ASSERT_TRUE(RegionFromText(QStringLiteral("?"), r));
  EXPECT_EQ(r, _RegionUnbekannt);
  ObjektT o;
  EXPECT_FALSE(ObjectCodeFromText(QStringLiteral("MOON"), o));
  ASSERT_TRUE(ObjectCodeFromText(QStringLiteral("WOS-BC"), o));
  EXPECT_EQ(o, _WOS_BC);
  double s, n;
  GetRegionLatitudeRange(_K1, s, n);
  // K1 lies evenly about the equator, so the latitude taken from its middle is 0.
  EXPECT_EQ(s + n, 0.0);
  GetRegionLatitudeRange(_P1, s, n);
  EXPECT_EQ(s, 22.5);
  EXPECT_FALSE(LatitudeNotExcluded(24));
  EXPECT_TRUE(LatitudeNotExcluded(-12.5));
  // An oval cannot be dark, but an unknown brightness rules nothing out. Lines such as "DC OVAL"
  // below are wrong for this reason.
  EXPECT_FALSE(ObjectAllowedWithBrightness(_D, _OVAL));
  EXPECT_TRUE(ObjectAllowedWithBrightness(_HelligkeitUnbekannt, _OVAL));
}

// --- orbel.dat ---

TEST_F(ModelFiles, ModelDataReadsBothKindFormsAndDefaultsLatitude) {
  // The kind may be one word with a visibility digit ("wc1rs") or two words without it ("WC RS"),
  // in either case of letters. The lone "W" is skipped like a comment, whereas "WC" alone counts
  // as a wrong line in the next test.
  const QString path = Write("orbel.dat",
                             "# 3\n"
                             "   ! a comment\n"
                             "W\n"
                             "wc1rs  e1 min max 20050101 100.5 2 -0.25\n"
                             "WC RS ? 20050101 20061231 20050101 10 2 0.0 -22.5\n"
                             "?C OVAL C2 MIN MAX MIN 0 1 1E-1\n");
  ModelldatenT data(&sink, nullptr);
  ASSERT_TRUE(data.Einlesen(path));
  EXPECT_TRUE(sink.errors.empty());
  ASSERT_EQ(data.ModellNum(), 3);
  const ModellDatenListT& a = data.Records()[0];
  EXPECT_EQ(a.Helligk, _W);
  EXPECT_EQ(a.MessP, _C);
  EXPECT_EQ(a.Sichtb, _1);
  EXPECT_EQ(a.Objekt, _RS);
  EXPECT_EQ(a.Region, _E1);
  // MIN and MAX stand for an open span and are read as 1 and 1e20, so date comparisons need no
  // special case.
  EXPECT_EQ(a.JDa, 1.0);
  EXPECT_EQ(a.JDe, 1.0e20);
  EXPECT_EQ(a.JD0, kJan2005);
  EXPECT_EQ(a.L0, 100.5);
  EXPECT_EQ(a.System, _Sy2);
  EXPECT_EQ(a.Drift, -0.25);
  EXPECT_EQ(a.Breite, -23.0);  // middle of E1
  const ModellDatenListT& b = data.Records()[1];
  // The two-word form has no digit, so the visibility stays unknown. The latitude given in the
  // line is kept even though the region is unknown.
  EXPECT_EQ(b.Sichtb, _SichtbarkeitUnbekannt);
  EXPECT_EQ(b.Region, _RegionUnbekannt);
  EXPECT_EQ(b.Breite, -22.5);
  EXPECT_EQ(data.Records()[2].Breite, -29.5);
  EXPECT_NEAR(data.Records()[2].Drift, 0.1, 1e-15);
}

TEST_F(ModelFiles, ModelDataWrongLinesStopReadingWithTheirIndex) {
  // Each line breaks one rule: too few fields, a dark oval, a short date, a date with hyphens, an
  // end before the start, a decimal comma, system 4, an unknown region, visibility digit 4, and a
  // drift that is no number.
  const struct {
    const char* line;
  } cases[] = {{"WC"},
               {"DC OVAL C2 MIN MAX MIN 0 1 0"},
               {"WC RS E1 2005 MAX MIN 0 1 0"},
               {"WC RS E1 2005-01-01 MAX MIN 0 1 0"},
               {"WC RS E1 20050101 20041231 MIN 0 1 0"},
               {"WC RS E1 MIN MAX MIN 1,5 1 0"},
               {"WC RS E1 MIN MAX MIN 0 4 0"},
               {"WC RS X9 MIN MAX MIN 0 1 0"},
               {"WC4RS E1 MIN MAX MIN 0 1 0"},
               {"WC RS E1 MIN MAX MIN 0 1 fast"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    sink.errors.clear();
    const QString path = Write("bad.dat", QByteArray("# 1\nWC RS E1 MIN MAX MIN 0 2 0\n\n") + c.line + "\n");
    ModelldatenT data(&sink, nullptr);
    EXPECT_FALSE(data.Einlesen(path));
    // The good line read before the wrong one is kept although the result is false.
    EXPECT_EQ(data.ModellNum(), 1);
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0].second, LineMessage(3, path));
    EXPECT_EQ(sink.errors[0].first, OrbelText(nullptr, _OrbelError));
  }
}

TEST_F(ModelFiles, MissingFileIsNamedAndEmptyFileReadsEmpty) {
  ModelldatenT data(&sink, nullptr);
  const QString missing = dir.filePath(QStringLiteral("none.dat"));
  EXPECT_FALSE(data.Einlesen(missing));
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_TRUE(sink.errors[0].second.contains(missing));
  sink.errors.clear();
  // A file without data lines is valid. Lines starting with @, # or ! add no record and no error.
  EXPECT_TRUE(data.Einlesen(Write("empty.dat", "")));
  EXPECT_TRUE(data.Einlesen(Write("comments.dat", "@ 2026\n# 1\n! x\n")));
  EXPECT_EQ(data.ModellNum(), 0);
  EXPECT_TRUE(sink.errors.empty());
}

TEST_F(ModelFiles, LookupReturnsLaterLinesFirstAndHonoursVisibility) {
  // The first two spans overlap in the second half of 2005, the third has system 0, and the last
  // has neither a region nor a latitude.
  const QString path = Write("orbel.dat",
                             "WC RS E1 20050101 20061231 20050101 10 2 0.5\n"
                             "WC RS E1 20050601 20051231 20050101 20 2 0\n"
                             "WC RS E1 20070101 20071231 20050101 20 0 0\n"
                             "WC WOS-BC ? MIN MAX MIN 300 2 0\n");
  ModelldatenT data(&sink, nullptr);
  ASSERT_TRUE(data.Einlesen(path));
  const ModellDatenListT* found = nullptr;
  ModellPositionT pos;
  BandRegionT region = _RegionUnbekannt;
  // 200 days on is 20 July 2005, inside the spans of both of the first two lines.
  const double jd = kJan2005 + 200;
  // found is both the start and the result: null begins at the last line, a record continues with
  // the lines before it. The 20 is the central meridian that counts for these records, as they are
  // in system II.
  ASSERT_TRUE(data.ObjektInModelldaten(found, _Einzelobjekt, _W, _C, _RS, region, jd, 0, 20, 0, pos, false));
  EXPECT_EQ(found, &data.Records()[1]);
  EXPECT_NEAR(pos.l, 20.0, 1e-9);
  EXPECT_EQ(region, _E1);
  EXPECT_EQ(pos.system, _Sy2);
  ASSERT_TRUE(data.ObjektInModelldaten(found, _Einzelobjekt, _W, _C, _RS, region, jd, 0, 20, 0, pos, true));
  EXPECT_EQ(found, &data.Records()[0]);
  // The drift runs from the reference date of the line: 10 + 0.5 * 200 days = 110.
  EXPECT_NEAR(pos.l, 110.0, 1e-9);
  EXPECT_EQ(pos.b, -23.0);
  // 110 is 90 degrees from the central meridian 20: not seen unless for a map.
  found = &data.Records()[1];
  EXPECT_FALSE(data.ObjektInModelldaten(found, _Einzelobjekt, _W, _C, _RS, region, jd, 0, 20, 0, pos, false));
  EXPECT_FALSE(pos.sichtbar);
  // The search writes to found, so it is set back to start from the same record again.
  found = &data.Records()[1];
  EXPECT_TRUE(data.ObjektInModelldaten(found, _Einzelobjekt, _W, _C, _RS, region, jd, 0, 20, 0, pos, true));
  // Boundary of visibility: 62 degrees seen, 63 not.
  found = nullptr;
  EXPECT_TRUE(data.ObjektInModelldaten(found, _Einzelobjekt, _W, _C, _RS, region, jd, 0, 82, 0, pos, false));
  found = nullptr;
  // The later line at 20 is 63 degrees from the meridian 83 and ends the search. The earlier line
  // at 110 would be only 27 degrees away, but a hidden later record does not give way to an older
  // one.
  EXPECT_FALSE(data.ObjektInModelldaten(found, _Einzelobjekt, _W, _C, _RS, region, jd, 0, 83, 0, pos, false));
  // System 0: the feature does not exist in that span.
  found = nullptr;
  // Day 800 is in March 2007, in the span with system 0. Even a search for a map finds nothing,
  // and sichtbar is false to tell this from having no record.
  EXPECT_FALSE(
      data.ObjektInModelldaten(found, _Einzelobjekt, _W, _C, _RS, region, kJan2005 + 800, 0, 20, 0, pos, true));
  EXPECT_FALSE(pos.sichtbar);
  // Nothing valid: not found but visible.
  found = nullptr;
  EXPECT_FALSE(data.ObjektInModelldaten(found, _Einzelobjekt, _W, _C, _RS, region, kJan2005 - 10, 0, 0, 0, pos, true));
  EXPECT_TRUE(pos.sichtbar);
  // No latitude in the record: the caller's region fills it when the caller's b is invalid.
  found = nullptr;
  region = _C2;
  pos.b = -100;
  EXPECT_FALSE(data.ObjektInModelldaten(found, _Einzelobjekt, _W, _C, _WOS_BC, region, jd, 0, 300, 0, pos, true));
  // The record names no region, so the search for C2 misses it and the one with the unknown region
  // finds it. The latitude is then 0 in place of the -100.
  region = _RegionUnbekannt;
  ASSERT_TRUE(data.ObjektInModelldaten(found, _Einzelobjekt, _W, _C, _WOS_BC, region, jd, 0, 300, 0, pos, true));
  EXPECT_EQ(pos.b, 0.0);
}

// --- orbel.vmk and orbel.opt ---

TEST_F(ModelFiles, BeltEdgeModelReadsReferenceLongitudesAndSortsLatitudes) {
  // A line holds two dates, two latitudes, two longitude limits and the system. Text after the
  // system is ignored, and the single "X" is skipped.
  const QString path = Write("orbel.vmk",
                             "@ 2026-01-01\n# 4\nX\n"
                             "MIN MAX -30 -20 RS-15 RS+15 2 trailing text\n"
                             "20050101 20051231 10 -5 100.5 WOS-BC+3 1\n");
  KantenModellT model(&sink, nullptr);
  ASSERT_TRUE(model.Einlesen(path));
  ASSERT_EQ(model.ModellNum(), 2);
  const KantenModellListT& a = model.Records()[0];
  EXPECT_EQ(a.JDa, 1.0);
  EXPECT_EQ(a.JDe, 1.0e20);
  EXPECT_EQ(a.ba, -30.0);
  EXPECT_EQ(a.be, -20.0);
  EXPECT_EQ(a.BezugsObjekt_ZMa, _RS);
  EXPECT_EQ(a.ZMa, -15.0);
  EXPECT_EQ(a.ZMe, 15.0);
  EXPECT_EQ(a.System, _Sy2);
  const KantenModellListT& b = model.Records()[1];
  // The latitudes 10 and -5 are swapped so that ba is the southern one.
  EXPECT_EQ(b.ba, -5.0);
  EXPECT_EQ(b.be, 10.0);
  // Each limit has its own reference: here the first is a plain longitude and the second an offset
  // of 3 from WOS-BC.
  EXPECT_EQ(b.BezugsObjekt_ZMa, _KeinObjekt);
  EXPECT_EQ(b.ZMa, 100.5);
  EXPECT_EQ(b.BezugsObjekt_ZMe, _WOS_BC);
  EXPECT_EQ(b.System, _Sy1);
  EXPECT_EQ(b.JDa, kJan2005);
}

TEST_F(ModelFiles, FitModelWrongLinesAreReportedWithFileAndIndex) {
  // The first line of each text is good and the second is wrong, hence index 1 and one record. The
  // flag picks the reader. System 0, which orbel.dat accepts, is an error in the edge model, and
  // so is a feature name without an offset.
  const struct {
    bool edge;
    const char* text;
  } cases[] = {
      {true, "MIN MAX 1 2 3 4 2\n20050101 20041231 1 2 3 4 2\n"},
      {true, "MIN MAX 1 2 3 4 2\nMIN MAX 1 2 RS 4 2\n"},
      {true, "MIN MAX 1 2 3 4 2\nMIN MAX 1 2 3 4 0\n"},
      {true, "MIN MAX 1 2 3 4 2\nMIN MAX 1 2 3 4\n"},
      {false, "MIN MAX 20.5\nMIN MAX north\n"},
      {false, "MIN MAX 20.5\n2005 MAX 3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    sink.errors.clear();
    const QString path = Write("model.txt", c.text);
    KantenModellT edge(&sink, nullptr);
    OptimierungsModellT opt(&sink, nullptr);
    EXPECT_FALSE(c.edge ? edge.Einlesen(path) : opt.Einlesen(path));
    EXPECT_EQ(c.edge ? edge.ModellNum() : opt.ModellNum(), 1);
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0].second, LineMessage(1, path));
  }
}

TEST_F(ModelFiles, OptimisationModelReadsLatitudes) {
  OptimierungsModellT opt(&sink, nullptr);
  // "max" in lower case is accepted here too.
  ASSERT_TRUE(opt.Einlesen(Write("orbel.opt", "# 2\nMIN MAX 20.5\n20050101 max -7\n")));
  ASSERT_EQ(opt.ModellNum(), 2);
  EXPECT_EQ(opt.Records()[0].bopt, 20.5);
  EXPECT_EQ(opt.Records()[1].JDa, kJan2005);
  EXPECT_EQ(opt.Records()[1].bopt, -7.0);
}

// --- orbel.mod ---

TEST_F(ModelFiles, ObjectModelReadsTheFullLineInBothForms) {
  // The second line is the first in lower case with the kind and object run together, and has to
  // give the same record. The third has a date of seven digits and a channel name that is not
  // known.
  const QString path = Write("orbel.mod",
                             "# 1\n"
                             "MIN MAX OKL WP OVAL C2 2 ? SPTN 1 2 3 4 5 6 10 5 100 200 C U ALL\n"
                             "min max okl wpoval c2 2 ? sptn 1 2 3 4 5 6 10 5 100 200 c u all\n"
                             "2005011 MAX SIO DC RS E1 1 -22 BARN 1 2 3 4 5 6 10 5 -1 2 P M XYZ\n");
  ObjektModellT model(&sink, nullptr);
  ASSERT_TRUE(model.Einlesen(path));
  ASSERT_EQ(model.ModellNum(), 3);
  const ObjektModellListElementT& m = model.Records()[0];
  EXPECT_EQ(m.JDa, 1.0);
  EXPECT_EQ(m.JDe, 1.0e20);
  EXPECT_EQ(m.Objektklasse, _Objektklasse);
  EXPECT_EQ(m.Helligk, _W);
  EXPECT_EQ(m.MessP, _P);
  EXPECT_EQ(m.Objekt, _OVAL);
  EXPECT_EQ(m.Region, _C2);
  EXPECT_EQ(m.System, _Sy2);
  // With "?" as latitude the middle of the region is used, -29.5 for C2.
  EXPECT_EQ(m.Breite, -29.5);
  EXPECT_EQ(m.FilterParam.FilterTyp, _SPTNF);
  // The numbers after the filter name fill p1 to p4, then UG, PB, IntL, IntB and the two whole
  // numbers sw1 and sw2.
  EXPECT_EQ(m.FilterParam.p1, 1.0);
  EXPECT_EQ(m.FilterParam.p4, 4.0);
  EXPECT_EQ(m.FilterParam.UG, 5.0);
  EXPECT_EQ(m.FilterParam.PB, 6.0);
  EXPECT_EQ(m.IntL, 10.0);
  EXPECT_EQ(m.IntB, 5.0);
  EXPECT_EQ(m.sw1, 100);
  EXPECT_EQ(m.sw2, 200);
  EXPECT_EQ(m.FilterArt, _Vollstaendig);
  EXPECT_EQ(m.WichtungsTyp, _SchwerpunktUngewichtet);
  EXPECT_EQ(m.Channel, _Rank_Value);
  const ObjektModellListElementT& m2 = model.Records()[1];
  EXPECT_EQ(m2.Objekt, _OVAL);
  EXPECT_EQ(m2.Breite, -29.5);
  EXPECT_EQ(m2.Channel, _Rank_Value);
  const ObjektModellListElementT& s = model.Records()[2];
  // "2005011" is read as 1 January 2005: the day may have one digit.
  EXPECT_EQ(s.JDa, DateTimeToJD(2005, 1, 1, 12, 0.0, false));
  EXPECT_EQ(s.Objektklasse, _Einzelobjekt);
  EXPECT_EQ(s.Helligk, _D);
  EXPECT_EQ(s.FilterParam.FilterTyp, _BARNF);
  EXPECT_EQ(s.sw1, -1);
  EXPECT_EQ(s.FilterArt, _Teilweise);
  EXPECT_EQ(s.WichtungsTyp, _SchwerpunktMaximum);
  // An unknown channel name is no error but means the best channel.
  EXPECT_EQ(s.Channel, _Best_Channel);
}

TEST_F(ModelFiles, ObjectModelRejectsInconsistentLines) {
  const char* good = "MIN MAX OKL WP OVAL C2 2 ? SPTN 1 2 3 4 5 6 10 5 100 200 C U ALL";
  // Each line differs from the good one in one point: an oval as a single object, a dark oval,
  // reversed dates, a kind of one letter, a single object without region or without system, an
  // unknown filter, a fraction in a whole number, an unknown letter, and a missing last field.
  const char* cases[] = {
      "MIN MAX SIO WP OVAL C2 2 ? SPTN 1 2 3 4 5 6 10 5 100 200 C U ALL",
      "MIN MAX OKL DP OVAL C2 2 ? SPTN 1 2 3 4 5 6 10 5 100 200 C U ALL",
      "20050102 20050101 OKL WP OVAL C2 2 ? SPTN 1 2 3 4 5 6 10 5 100 200 C U ALL",
      "MIN MAX OKL W OVAL C2 2 ? SPTN 1 2 3 4 5 6 10 5 100 200 C U ALL",
      "MIN MAX SIO WC RS ? 2 ? SPTN 1 2 3 4 5 6 10 5 100 200 C U ALL",
      "MIN MAX SIO WC RS E1 ? ? SPTN 1 2 3 4 5 6 10 5 100 200 C U ALL",
      "MIN MAX OKL WP OVAL C2 2 ? DISC 1 2 3 4 5 6 10 5 100 200 C U ALL",
      "MIN MAX OKL WP OVAL C2 2 ? SPTN 1 2 3 4 5 6 10 5 100.5 200 C U ALL",
      "MIN MAX OKL WP OVAL C2 2 ? SPTN 1 2 3 4 5 6 10 5 100 200 X U ALL",
      "MIN MAX OKL WP OVAL C2 2 ? SPTN 1 2 3 4 5 6 10 5 100 200 C",
  };
  for (const char* line : cases) {
    SCOPED_TRACE(line);
    sink.errors.clear();
    // A good line follows the wrong one, so a count of 1 shows that reading stopped there and did
    // not just skip the line.
    const QString path = Write("orbel.mod", QByteArray(good) + "\n! c\n" + line + "\n" + good + "\n");
    ObjektModellT model(&sink, nullptr);
    EXPECT_FALSE(model.Einlesen(path));
    EXPECT_EQ(model.ModellNum(), 1);
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0].second, LineMessage(2, path));
  }
}

TEST_F(ModelFiles, ObjectClassSearchWalksNewestFirst) {
  const QString path = Write("orbel.mod",
                             "MIN MAX OKL WP OVAL C2 2 ? SPTN 1 2 3 4 5 6 10 5 100 200 C U ALL\n"
                             "MIN MAX SIO WC RS E1 2 ? SPTN 1 2 3 4 5 6 10 5 100 200 C U ALL\n"
                             "20050101 20051231 OKL WC OVAL ? ? -20 OVAL 1 2 3 4 5 6 10 5 100 200 C U R\n");
  ObjektModellT model(&sink, nullptr);
  ASSERT_TRUE(model.Einlesen(path));
  // An object class may leave region and system open when the latitude is given.
  EXPECT_EQ(model.Records()[2].Breite, -20.0);
  const ObjektModellListElementT* m = nullptr;
  // m works as a cursor: null starts at the newest line, and each call goes on from the record
  // before. The last line comes first, the single object between is passed over, and when no line
  // is left m is null, so a further call would start again.
  ASSERT_TRUE(model.ObjektklasseInObjektModell(_OVAL, kJan2005, m));
  EXPECT_EQ(m, &model.Records()[2]);
  ASSERT_TRUE(model.ObjektklasseInObjektModell(_OVAL, kJan2005, m));
  EXPECT_EQ(m, &model.Records()[0]);
  EXPECT_FALSE(model.ObjektklasseInObjektModell(_OVAL, kJan2005, m));
  EXPECT_EQ(m, nullptr);
  EXPECT_FALSE(model.ObjektklasseInObjektModell(_RS, kJan2005, m));  // single objects are not classes
}

// The models shipped beside the program read as valid and empty.
TEST(ShippedModels, ReadAsEmptyModels) {
  // The macro has to be a string literal, since it is joined to the text beside it. The case of
  // the file names matters on some file systems.
  const QString folder = QStringLiteral(TALISKOR_TEST_DATA_DIR "/../../resources/");
  RecordingSink sink;
  ModelldatenT data(&sink, nullptr);
  KantenModellT edge(&sink, nullptr);
  OptimierungsModellT opt(&sink, nullptr);
  ObjektModellT objects(&sink, nullptr);
  EXPECT_TRUE(data.Einlesen(folder + QStringLiteral("Orbel.dat")));
  EXPECT_TRUE(edge.Einlesen(folder + QStringLiteral("orbel.vmk")));
  EXPECT_TRUE(opt.Einlesen(folder + QStringLiteral("orbel.opt")));
  EXPECT_TRUE(objects.Einlesen(folder + QStringLiteral("orbel.mod")));
  // Counts cannot be negative, so a sum of 0 means that each model is empty.
  EXPECT_EQ(data.ModellNum() + edge.ModellNum() + opt.ModellNum() + objects.ModellNum(), 0);
  EXPECT_TRUE(sink.errors.empty());
}

}  // namespace

namespace {

TEST(ModelFileText, DecodesByteOrderMarksAndCodePage) {
  const QString expected = QStringLiteral("WC RS M\u00dcNCHEN");
  QByteArray utf16("\xFF\xFE", 2);
  for (QChar c : expected + QStringLiteral("\r\n")) {
    // UTF-16 with the low byte first, to match the mark FF FE.
    utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
  }
  const QByteArray cases[] = {QByteArray("\xEF\xBB\xBFWC RS M\xC3\x9CNCHEN\r\n"), QByteArray("WC RS M\xDCNCHEN\n"),
                              utf16};
  for (const QByteArray& data : cases) {
    const QStringList lines = modelfile::DecodeLines(data);
    // One line only: the line end, with or without a carriage return, leaves neither a trailing
    // character nor an empty last line.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], expected);
  }
  QString line;
  // The marker is recognised after leading blanks. A data line is handed on trimmed and in
  // capitals.
  EXPECT_FALSE(modelfile::DataLine(QStringLiteral("   @ 2026"), line));
  EXPECT_TRUE(modelfile::DataLine(QStringLiteral("  wc rs"), line));
  EXPECT_EQ(line, QStringLiteral("WC RS"));
  EXPECT_EQ(modelfile::ReadDate(QStringLiteral("20050101")), 2453372.0);
  // A date that cannot be read gives 0, which differs from the 1 that stands for MIN.
  EXPECT_EQ(modelfile::ReadDate(QStringLiteral("200501")), 0.0);
  double v = 0;
  // A number may start with the point and have an exponent: -.5E+2 is -50. The whole text has to
  // be a number, so "1.5x" and an empty text fail.
  EXPECT_TRUE(modelfile::ReadNumber(QStringLiteral("-.5E+2"), v));
  EXPECT_EQ(v, -50.0);
  EXPECT_FALSE(modelfile::ReadNumber(QStringLiteral("1.5x"), v));
  EXPECT_FALSE(modelfile::ReadNumber(QString(), v));
}

}  // namespace
