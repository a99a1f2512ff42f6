/*
 * Checks a single drift, meaning a longitude drift, a latitude drift or both for one object,
 * through its whole life: filling by setters or from bytes, validation, conversion between
 * rotation systems, text lines, list cells and writing. Binary tests start from a hand-built
 * record of 286 bytes and change single bytes or cut it short. Text tests start from SampleDrift,
 * whose four bodies cover both parts, longitude only and latitude only. They take their templates
 * and date formats from a text context made here, so the expected strings do not depend on program
 * settings.
 */
#include "records/single_drift.h"

#include "astro/ephemeris_engine.h"
#include "base/binary_io.h"
#include "numerics/angles.h"
#include "record_bytes.h"
#include "records/visibility_columns.h"

#include <gtest/gtest.h>

#include <map>

using namespace recordbytes;

namespace {

// A Jupiter drift with both parts, laid out by the 286-byte offsets.
QByteArray JupiterDriftRecord(int32_t version = 7) {
  QByteArray b(286, '\0');
  // The mark takes eight bytes, a length byte and seven characters, which is why the version
  // follows at offset 8. The tests for wrong marks change one of these bytes.
  PutShort(b, 0, "**CDD**");
  Put<int32_t>(b, 8, version);
  b[12] = 5;
  PutShort(b, 14, "RS1WOS   ");
  PutShort(b, 24, "S3");
  b[27] = 1;
  Put<double>(b, 28, 123.5);
  Put<double>(b, 36, -0.125);
  // The rotation system of the longitude drift. The reader accepts it only as a valid index, so 0
  // and 4 are used later as bad values.
  Put<int32_t>(b, 44, 2);
  Put<double>(b, 48, 2455000.5);
  Put<double>(b, 56, 2454990.5);
  Put<double>(b, 64, 2455010.5);
  b[72] = 1;
  b[74] = 'r';  // reserved bytes are carried along
  Put<double>(b, 76, -22.5);
  Put<double>(b, 84, 0.001);
  Put<double>(b, 92, 2455001.5);
  Put<double>(b, 100, 2454991.5);
  Put<double>(b, 108, 2455011.5);
  Put<double>(b, 116, 0.5);
  Put<double>(b, 124, 0.01);
  Put<double>(b, 132, 0.25);
  Put<double>(b, 140, 0.0005);
  PutWide(b, 148, QStringLiteral("oval BA, fitted from 40 positions of the 2009 apparition"));
  Put<int32_t>(b, 278, 40);
  Put<int32_t>(b, 282, 35);
  return b;
}

QByteArray Written(const TClassClipboardDriftData& d) {
  TBinaryWriter out;
  EXPECT_TRUE(d.WriteData(out));
  return out.Data();
}

// The English templates of the drift lines; dates as their Julian dates.
TRecordTextContext DriftTextContext(bool perMonth) {
  // A static table lets the lambda below use it without a capture and stay valid after this
  // function has returned. An identifier missing from it makes at() throw, so an unexpected
  // template ends the test instead of giving empty text.
  static const std::map<TStringID, QString> texts = {
      {_ViewModObjectPositions03, "%s°/day"},
      {_ViewModObjectPositions04, "%s°/30 days"},
      {_ViewModObjectPositions12, "L%d = %s°, drift %s, at %s (%s to %s)"},
      {_ViewModObjectPositions12a, "L%d = %s°, drift %s, at %s"},
      {_ViewModObjectPositions12b, "L = %s°, drift %s, at %s (%s to %s)"},
      {_ViewModObjectPositions12c, "L = %s°, drift %s, at %s"},
      {_ViewModObjectPositions13, "B = %s° (pc), drift %s, at %s (%s to %s)"},
      {_ViewModObjectPositions13a, "B = %s° (pc), drift %s, at %s"},
      {_ViewModObjectPositions13b, "B = %s° (pg), drift %s, at %s (%s to %s)"},
      {_ViewModObjectPositions13c, "B = %s° (pg), drift %s, at %s"},
  };
  TRecordTextContext ctx;
  ctx.text = [](TStringID id) { return texts.at(id); };
  // Dates appear as plain Julian dates with one decimal, which keeps calendar and language formats
  // out of the expected lines.
  ctx.fullDateAndDecimalDayText = [](double jd) { return QString::number(jd, 'f', 1); };
  ctx.dateText = [](double jd) { return QString::number(jd, 'f', 1); };
  ctx.utText = [](double) { return QStringLiteral("00:00.0"); };
  ctx.driftPerMonth = perMonth;
  return ctx;
}

QStringList Texts(const std::vector<TRecordStringItem>& cells) {
  QStringList out;
  for (const TRecordStringItem& c : cells) out << c.Text();
  return out;
}

// Jupiter with both drifts, Mars (one system, planetocentric) with both, the
// Moon with a longitude drift only and Saturn with a latitude drift only.
TClassClipboardDriftData SampleDrift(TPlanet body) {
  TClassClipboardDriftData d(body);
  switch (body) {
    case _Jupiter:
      d.setDrift("RS1WOS", "S3", 2455000.5, 2454990.5, 2455010.5, 123.5, -0.125, 2, true, 2455001.5, 2454991.5,
                 2455011.5, -22.5, 0.001, 0.5, 0.01, 0.3, 0.0005, "BA", 40, 35);
      break;
    case _Mars:
      // Errors, description and the number of longitude positions are left at zero or empty on
      // purpose, to show which cells go blank for them.
      d.setDrift("D", "", 2455000.5, 2454990.5, 2455010.5, 7.3, 0.02, 1, true, 2455001.5, 2454991.5, 2455011.5, 12.34,
                 -0.001, 0, 0, 0, 0, "", 0, 6);
      break;
    case _Moon:
      d.setLongDrift("CRATER", "", 2455000.5, 2454990.5, 2455010.5, -45.5, 0.25, 1, 0.1, 0.002, "", 12);
      break;
    // 40.25 has an exact binary form halfway between two one-decimal values, and the expected
    // texts show it as 40.2.
    default: d.setLatDrift("WS", "NT", 2455000.5, 2454990.5, 2455010.5, 40.25, 0.003, 0.2, 0.0001, "storm", 9); break;
  }
  return d;
}

}  // namespace

TEST(SingleDrift, TextLinesFollowSystemsLatitudeKindAndDriftUnit) {
  // The rows pair each body with a drift unit and with or without time limits. Jupiter names its
  // system (L2), while Mars and the Moon show a plain L. Latitudes are marked pg for Jupiter and
  // Saturn and pc for Mars. Per month the daily drift is multiplied by 30 and shown with three
  // decimals: -0.125 becomes -3.750.
  struct Case {
    TPlanet body;
    bool perMonth, withTimeLimits;
    const char *longLine, *latLine, *line;
  } cases[] = {
      {_Jupiter, false, true, "RS1WOS S3 :  L2 = 123.5°, drift - 0.1250°/day, at 2455000.5 (2454990.5 to 2455010.5)",
       "RS1WOS S3 :  B = -22.5° (pg), drift + 0.0010°/day, at 2455001.5 (2454991.5 to 2455011.5)",
       "RS1WOS S3 :  L2 = 123.5°, drift - 0.1250°/day, at 2455000.5 (2454990.5 to 2455010.5)"
       "  B = -22.5° (pg), drift + 0.0010°/day, at 2455001.5 (2454991.5 to 2455011.5)"},
      {_Jupiter, true, false, "RS1WOS S3 :  L2 = 123.5°, drift -  3.750°/30 days, at 2455000.5",
       "RS1WOS S3 :  B = -22.5° (pg), drift +  0.030°/30 days, at 2455001.5",
       "RS1WOS S3 :  L2 = 123.5°, drift -  3.750°/30 days, at 2455000.5"
       "  B = -22.5° (pg), drift +  0.030°/30 days, at 2455001.5"},
      {_Mars, true, false, "D  :  L =   7.3°, drift +  0.600°/30 days, at 2455000.5",
       "D  :  B = +12.3° (pc), drift -  0.030°/30 days, at 2455001.5",
       "D  :  L =   7.3°, drift +  0.600°/30 days, at 2455000.5"
       "  B = +12.3° (pc), drift -  0.030°/30 days, at 2455001.5"},
      {_Mars, false, true, "D  :  L =   7.3°, drift + 0.0200°/day, at 2455000.5 (2454990.5 to 2455010.5)",
       "D  :  B = +12.3° (pc), drift - 0.0010°/day, at 2455001.5 (2454991.5 to 2455011.5)",
       "D  :  L =   7.3°, drift + 0.0200°/day, at 2455000.5 (2454990.5 to 2455010.5)"
       "  B = +12.3° (pc), drift - 0.0010°/day, at 2455001.5 (2454991.5 to 2455011.5)"},
      {_Moon, false, false, "CRATER  :  L =  -45.50°, drift + 0.2500°/day, at 2455000.5", "",
       "CRATER  :  L =  -45.50°, drift + 0.2500°/day, at 2455000.5"},
      {_Saturn, true, true, "",
       "WS NT :  B = +40.2° (pg), drift +  0.090°/30 days, at 2455000.5 (2454990.5 to 2455010.5)",
       "WS NT :  B = +40.2° (pg), drift +  0.090°/30 days, at 2455000.5 (2454990.5 to 2455010.5)"},
  };
  for (const Case& c : cases) {
    const TClassClipboardDriftData d = SampleDrift(c.body);
    const TRecordTextContext ctx = DriftTextContext(c.perMonth);
    // The expected strings hold the degree sign as UTF-8 bytes, so they are decoded explicitly
    // before the comparison.
    EXPECT_EQ(d.getRecordLineTextLong(ctx, c.withTimeLimits), QString::fromUtf8(c.longLine)) << int(c.body);
    EXPECT_EQ(d.getRecordLineTextLat(ctx, c.withTimeLimits), QString::fromUtf8(c.latLine)) << int(c.body);
    // The combined line names the object once: the latitude part is appended after two blanks
    // without its prefix. With only one drift it equals that drift's own line.
    EXPECT_EQ(d.getRecordLineText(ctx, c.withTimeLimits), QString::fromUtf8(c.line)) << int(c.body);
  }
  // The settings' body decides the form: a Jupiter drift shown while Mars is current.
  TRecordTextContext mars = DriftTextContext(false);
  mars.currentPlanet = _Mars;
  EXPECT_EQ(SampleDrift(_Jupiter).getRecordLineText(mars, false),
            QStringLiteral("RS1WOS S3 :  L = 123.5°, drift - 0.1250°/day, at 2455000.5"
                           "  B = -22.5° (pc), drift + 0.0010°/day, at 2455001.5"));
  // Without a valid drift not even the object prefix is written.
  EXPECT_TRUE(TClassClipboardDriftData(_Jupiter).getRecordLineText(mars, true).isEmpty());
}

TEST(SingleDrift, ListCellsBlankTheMissingDrift) {
  const QString ut = QStringLiteral("00:00.0");
  // The description cell is padded to 32 characters, and an empty description still fills 32
  // blanks.
  const QString description = QStringLiteral("BA").leftJustified(32);
  // Each row has 23 cells whichever drifts exist, so a missing part leaves blank cells of the
  // usual width and the columns stay aligned. For Mars the zero position errors go blank, while
  // its zero drift errors are still printed as 0.0000.
  struct Case {
    TPlanet body;
    bool perMonth;
    QStringList cells;
  } cases[] = {
      {_Jupiter, false, {"       3",     "RS1_WOS   ", "S3",           "123.5",        "0.5",        "2",
                         "2455000.5 ",   ut,           "     -0.1250", "      0.0100", "2454990.5 ", "2455010.5 ",
                         "    40",       "-22.5",      "0.3",          "2455001.5 ",   ut,           "      0.0010",
                         "      0.0005", "2454991.5 ", "2455011.5 ",   "    35",       description}},
      // No errors and no longitude positions: blank cells, not zeros.
      {_Mars,
       true,
       {"       3",     "D_        ", "  ",         "  7.3",  "   ",           "1",   "2455000.5 ", ut, "      0.6000",
        "      0.0000", "2454990.5 ", "2455010.5 ", "      ", "+12.3",         "   ", "2455001.5 ", ut, "     -0.0300",
        "      0.0000", "2454991.5 ", "2455011.5 ", "     6", QString(32, ' ')}},
      // Longitude only: the latitude cells keep the Moon's widths.
      {_Moon, false, {"       3",     "CRA_TER   ", "  ",           " -45.50",      "0.10",          "1",
                      "2455000.5 ",   ut,           "      0.2500", "      0.0020", "2454990.5 ",    "2455010.5 ",
                      "    12",       "      ",     "    ",         "          ",   "       ",       "            ",
                      "            ", "          ", "          ",   "      ",       QString(32, ' ')}},
  };
  for (const Case& c : cases) {
    TClassVisibilitySingleDriftsColumns all(c.body, true);
    // The monthly unit changes the drift cells too: for Mars 0.02 a day becomes 0.6000 in a cell
    // of the same width.
    const auto cells = SampleDrift(c.body).GetRecordStringList(3, _ExportDBF, all, DriftTextContext(c.perMonth));
    EXPECT_EQ(Texts(cells), c.cells) << int(c.body);
  }
  // Only the shown columns; the record number always.
  TClassVisibilitySingleDriftsColumns some(_Saturn, false);
  // Three switches give five cells: the record number comes first, and the latitude's reference
  // date brings both a date and a time cell. The longitude cell is blank because Saturn has only a
  // latitude drift here.
  some.mData.mViewL0 = some.mData.mViewB0 = some.mData.mViewJD0B = true;
  const auto cells = SampleDrift(_Saturn).GetRecordStringList(12, _ExportTXT, some, DriftTextContext(false));
  EXPECT_EQ(Texts(cells), QStringList({"      12", "     ", "+40.2", "2455000.5 ", ut}));
}

TEST(SingleDrift, RecordRoundTripIsByteIdentical) {
  const QByteArray bytes = JupiterDriftRecord();
  TClassClipboardDriftData d(_Jupiter);
  TBinaryReader in(bytes);
  ASSERT_TRUE(d.ReadDataFromFile(in));
  EXPECT_TRUE(d.isLongDriftValid());
  EXPECT_TRUE(d.isLatDriftValid());
  EXPECT_EQ(d.GetFormatedObjectCode(), QStringLiteral("RS1_WOS   "));
  // The name joins the nine-character code with its padding, one blank and the region, hence four
  // blanks before S3.
  EXPECT_EQ(d.GetObjectName(), QStringLiteral("RS1WOS    S3"));
  EXPECT_EQ(d.getSystem(), 2);
  EXPECT_EQ(d.mData4.mNumberOfLatDriftRecords, 35);
  // Comparing all the bytes also covers the reserved ones, which no getter shows.
  EXPECT_EQ(Written(d), bytes);
  EXPECT_EQ(TClassClipboardDriftData::GetRecordSize(), 286);
}

TEST(SingleDrift, VersionsOfTheClipboardAndOfFiles) {
  // Version 4: only the 116-byte base part; the rest keeps its defaults.
  TClassClipboardDriftData d(_Jupiter);
  // The record is cut to 116 bytes, so a reader that asked for the later parts of a version 4
  // record would run out of data and fail.
  TBinaryReader v4(JupiterDriftRecord(4).left(116));
  ASSERT_TRUE(d.ReadData(v4));
  // The object reports version 7 after taking in version 4 data, so the number read is not kept.
  EXPECT_EQ(d.mData.mVersion, 7);
  EXPECT_EQ(d.mData2.mErrorL0, 0.0);
  EXPECT_TRUE(d.getDescription().isEmpty());
  EXPECT_EQ(d.mData4.mNumberOfLongDriftRecords, 0);
  // ReadData accepts version 6 from the clipboard but ReadDataFromFile does not. Both refuse 3,
  // and both accept 8, so a later version alone is no reason to refuse.
  struct Case {
    int32_t version;
    bool clipboardOk, fileOk;
  } cases[] = {{3, false, false}, {6, true, false}, {7, true, true}, {8, true, true}};
  for (const Case& c : cases) {
    // Each read consumes its stream and may fill its object, so the two readers get separate ones.
    TClassClipboardDriftData a(_Jupiter), b(_Jupiter);
    TBinaryReader in1(JupiterDriftRecord(c.version)), in2(JupiterDriftRecord(c.version));
    EXPECT_EQ(a.ReadData(in1), c.clipboardOk) << c.version;
    EXPECT_EQ(b.ReadDataFromFile(in2), c.fileOk) << c.version;
  }
  // Wrong mark, another body, a short record, a system that is no index.
  struct Bad {
    int offset;
    char value;
  } bad[] = {{1, 'x'}, {0, 6}, {12, 6}, {44, 0}, {44, 4}};
  for (const Bad& c : bad) {
    QByteArray bytes = JupiterDriftRecord();
    bytes[c.offset] = c.value;
    TClassClipboardDriftData r(_Jupiter);
    TBinaryReader in(bytes);
    EXPECT_FALSE(r.ReadDataFromFile(in)) << c.offset;
    EXPECT_FALSE(r.isLongDriftValid());  // unchanged
  }
  TClassClipboardDriftData r(_Jupiter);
  // One byte less than the full 286 is enough for a refusal, and the object must not be left half
  // filled.
  TBinaryReader shortRecord(JupiterDriftRecord().left(285));
  EXPECT_FALSE(r.ReadDataFromFile(shortRecord));
  EXPECT_FALSE(r.isLongDriftValid());
}

TEST(SingleDrift, EqualityUsesTheDriftTolerance) {
  TClassClipboardDriftData a(_Jupiter), b(_Jupiter);
  TBinaryReader in1(JupiterDriftRecord()), in2(JupiterDriftRecord());
  ASSERT_TRUE(a.ReadDataFromFile(in1));
  ASSERT_TRUE(b.ReadDataFromFile(in2));
  EXPECT_TRUE(a.IsEqually(a));
  EXPECT_TRUE(a.IsEqually(b));
  b.mData.mDriftL_DegPerDay += 3e-05;
  EXPECT_TRUE(a.IsEqually(b));
  // The two additions add up: a total of 3e-05 degree per day still counts as equal, 5e-05 does
  // not.
  b.mData.mDriftL_DegPerDay += 2e-05;
  EXPECT_FALSE(a.IsEqually(b));
  TClassClipboardDriftData saturn(_Saturn);
  // Data of another body is refused, because a drift object stays with the body it was made for.
  EXPECT_FALSE(saturn.CopyData(a));
}

TEST(SingleDrift, LongitudeDriftInAnotherSystem) {
  TClassClipboardDriftData d(_Jupiter);
  d.setLongDrift("RS1WOS", "S3", 2455000.5, 2454990.5, 2455010.5, 123.5, -0.125, 2, 0.5, 0.01, "BA", 40);
  TClassEphem ephem(_Jupiter, 2455000.5, 0, 0, _PlanetEarth, true);
  QString code, region;
  double jd0 = 0, jdMin = 0, jdMax = 0, l0 = 0, drift = 0;
  // The system is passed by reference: it asks for a system on the way in and reports the one used
  // on the way out.
  int system = 1;
  ASSERT_TRUE(d.getLongDrift(code, region, jd0, jdMin, jdMax, l0, drift, system));
  EXPECT_NEAR(drift, -0.125 + 7.63, 1e-9);
  EXPECT_NEAR(l0, Mod360(ephem.mParameter->mL1Deg + 123.5 - ephem.mParameter->mL2Deg), 1e-9);
  double converted = 0;
  ASSERT_TRUE(d.GetLongitudeDriftInDegPerDayInSystem(1, converted));
  EXPECT_NEAR(converted, drift, 1e-12);
  // A system outside 1 to 3 is refused here, whereas getLongDrift below falls back to the stored
  // system.
  EXPECT_FALSE(d.GetLongitudeDriftInDegPerDayInSystem(4, converted));
  system = 0;  // not a system: the stored one
  ASSERT_TRUE(d.getLongDrift(code, region, jd0, jdMin, jdMax, l0, drift, system));
  // The fallback is reported back, so the caller learns that the values belong to System II.
  EXPECT_EQ(system, 2);
  EXPECT_NEAR(drift, -0.125, 1e-12);
  EXPECT_NEAR(l0, 123.5, 1e-9);

  // Venus: both conversions follow the central meridians.
  TClassClipboardDriftData venus(_Venus);
  venus.setLongDrift("A", "", 2455000.5, 2454990.5, 2455010.5, 10, 1.0, 1, 0, 0, "", 3);
  ASSERT_TRUE(venus.GetLongitudeDriftInDegPerDayInSystem(2, converted));
  // The stored drift of 1.0 in the first system changes by the difference of the two rates and
  // comes to about -83.2329 in the second.
  EXPECT_NEAR(converted, 1.0 - 85.7142857 + 1.4813688, 1e-9);
  // The Moon has no rate: the stored drift stays.
  TClassClipboardDriftData moon(_Moon);
  moon.setLongDrift("A", "", 2455000.5, 2454990.5, 2455010.5, 10, 0.5, 1, 0, 0, "", 3);
  ASSERT_TRUE(moon.GetLongitudeDriftInDegPerDayInSystem(1, converted));
  EXPECT_NEAR(converted, 0.5, 1e-12);
  TClassClipboardDriftData latOnly(_Jupiter);
  latOnly.setLatDrift("A", "", 2455000.5, 2454990.5, 2455010.5, 10, 0.5, 0, 0, "", 3);
  // With only a latitude drift there is nothing to convert, and both methods return false.
  EXPECT_FALSE(latOnly.GetLongitudeDriftInDegPerDayInSystem(1, converted));
  EXPECT_FALSE(latOnly.getLongDrift(code, region, jd0, jdMin, jdMax, l0, drift, system));
}

TEST(SingleDrift, ValidityBits) {
  TClassClipboardDriftData none(_Jupiter);
  TObjectErrorCodes fcs;
  EXPECT_FALSE(none.isValid(fcs));
  TObjectErrorCodes only;
  only.Include(_ecNoValidDriftData);
  // Comparing the whole bit sets shows that the missing drift is the only error reported, with no
  // follow-up errors from the empty fields.
  EXPECT_EQ(fcs.bits, only.bits);
  // Both ends of the accepted date range belong to it, and a tenth of a day past the upper end is
  // refused.
  EXPECT_TRUE(TClassClipboardDriftData::isJulianDateValid(2299238.5));
  EXPECT_TRUE(TClassClipboardDriftData::isJulianDateValid(2488069.5));
  EXPECT_FALSE(TClassClipboardDriftData::isJulianDateValid(2488069.6));

  TClassClipboardDriftData d(_Mars);
  // One drift with five errors: longitude 370, drift 12000, a negative drift error, a first date
  // after the last one and a record count of -1. Finding all five codes shows that isValid goes on
  // after the first error.
  d.setLongDrift("A", "", 2455000.5, 2455010.5, 2455000.5, 370, 12000, 1, 0, -1, "", -1);
  EXPECT_FALSE(d.isValid(fcs));
  for (TObjectErrorCode c : {_ecL0Error, _ecLongDriftError, _ecLongDriftErrorError, _ecLongMaxIsLessThanMinJDError,
                             _ecLongDriftRecordsError})
    EXPECT_TRUE(fcs.Contains(c)) << int(c);
  // The reference date is a valid date by itself, so the swapped limits must not be blamed on it.
  EXPECT_FALSE(fcs.Contains(_ecLongRefJDError));
  TClassClipboardDriftData lat(_Mars);
  // A latitude of 95 lies beyond the pole.
  lat.setLatDrift("A", "", 2455000.5, 2454990.5, 2455010.5, 95, 0, 0, 0, "", 3);
  EXPECT_FALSE(lat.isValid(fcs));
  EXPECT_TRUE(fcs.Contains(_ecB0Error));
}

TEST(SingleDrift, SettersStartFromTheDefaults) {
  TClassClipboardDriftData d(_Jupiter);
  d.setDrift("RS1WOS", "S3", 2455000.5, 2454990.5, 2455010.5, 1, 2, 2, true, 2455000.5, 2454990.5, 2455010.5, -20, 0.1,
             0.5, 0.01, 0.2, 0.002, QString(40, QLatin1Char('d')), 5, 6);
  EXPECT_TRUE(d.isLatDriftValid());
  // Setting only the longitude drift after both were set must remove the latitude part completely:
  // its validity, its value and its error. Otherwise the old latitude would stay attached to the
  // new drift.
  d.setLongDrift("RS1WOS", "S3", 2455000.5, 2454990.5, 2455010.5, 1, 2, 2, 0.5, 0.01, "x", 5);
  EXPECT_FALSE(d.isLatDriftValid());
  EXPECT_EQ(d.mData.mB0, 0.0);
  EXPECT_EQ(d.mData2.mErrorB0, 0.0);
  // The one-character text replaces the forty characters set before, with nothing left of the
  // longer one.
  EXPECT_EQ(d.getDescription(), QStringLiteral("x"));
  EXPECT_DOUBLE_EQ(d.GetSortingValue(_scsdLongitude), 1.0);
  // A missing latitude drift sorts as 0, the same as an object on the equator.
  EXPECT_DOUBLE_EQ(d.GetSortingValue(_scsdLatitude), 0.0);
  EXPECT_DOUBLE_EQ(d.GetSortingValue(_scsdReferenceDate), 2455000.5);
}
