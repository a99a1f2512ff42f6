/*
 * Exercises the reading of a DXF drawing into polygon and point lists at three levels: number text
 * and line splitting, the parser working on a list of lines, and the numbered store that loads a
 * file and hands out pointers to its lists. The parser tests feed hand-written lines in which a
 * group code and its value follow each other, and the blanks before a code count. The store keeps
 * its state between calls, so its tests run in a fixture that resets it.
 */
#include "numerics/mars_polygons.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Gives the parser its input one element per line, so a case can leave out or misplace a single
// line without going through SplitDxfLines.
QStringList Lines(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* line : lines) {
    out.append(QString::fromLatin1(line));
  }
  return out;
}

// Three vertices of a polyline, the way a drawing program writes them.
QStringList ThreeVertexPolyline() {
  // Nothing follows the last y here, so a caller must append another line for the polyline to end;
  // without one the parse fails. The " 90" count is not needed: polylines below leave it out and
  // still parse.
  return Lines(
      {"AcDbPolyline", " 90", "3", " 10", "1.5", " 20", "2.5", " 10", "3", " 20", "4", " 10", "5.25", " 20", "-6.75"});
}

// A set once loaded is not read again, so one left over from another test would answer the next
// load with old data. Hence the reset on both sides of each test.
class MarsPolygonStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMarsPolygonsForTest(); }
  void TearDown() override { ResetMarsPolygonsForTest(); }
};

}  // namespace

TEST(DxfNumberTest, ReadsThePrefixThatFormsANumber) {
  struct Case {
    const char* text;
    double value;
  };
  // Reading stops at the first character that cannot continue the number: "1,5" gives 1, and "12e"
  // gives 12 because the exponent has no digits. Text without a number and a value too large for a
  // double both give 0, so a 0 alone does not tell bad text from a true zero.
  const Case cases[] = {
      {"12.5", 12.5},     {"  -7.25", -7.25},   {"+3", 3.0},     {"1.5E+1", 15.0}, {"2e-2", 0.02},
      {".5", 0.5},        {"4.", 4.0},          {"12abc", 12.0}, {"12e", 12.0},    {"1,5", 1.0},
      {"", 0.0},          {"abc", 0.0},         {"-", 0.0},      {".", 0.0},       {"1e999", 0.0},
      {"372.08", 372.08}, {"-0.0001", -0.0001},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(DxfNumber(QString::fromLatin1(c.text)), c.value) << c.text;
  }
}

TEST(DxfLinesTest, SplitsAtEveryKindOfLineBreak) {
  // The pair "\r\n" has to count as one break, or an empty line would appear between a and b.
  EXPECT_EQ(SplitDxfLines("a\r\nb\nc\rd"), Lines({"a", "b", "c", "d"}));
  // A final line break adds no empty line; an empty line inside stays.
  EXPECT_EQ(SplitDxfLines("a\r\n\r\nb\r\n"), Lines({"a", "", "b"}));
  EXPECT_TRUE(SplitDxfLines("").isEmpty());
  // Byte-order marks choose the encoding; without one the bytes are Windows-1252.
  EXPECT_EQ(SplitDxfLines("\xEF\xBB\xBF 10\n1"), Lines({" 10", "1"}));
  // The length 10 is given because UTF-16 text holds zero bytes, at which a plain C string would
  // end. The literal is split so that "\0" and a following digit are not read together as one
  // octal escape.
  EXPECT_EQ(SplitDxfLines(QByteArray("\xFF\xFE \0"
                                     "1\0"
                                     "0\0\n\0",
                                     10)),
            Lines({" 10"}));
  // The byte 0xB0 alone is not valid UTF-8; in Windows-1252 it is the degree sign, U+00B0.
  EXPECT_EQ(SplitDxfLines("\xB0"), QStringList{QString(QChar(0x00B0))});
}

TEST(DxfParseTest, PolylineEndsAtTheFirstOtherGroupCode) {
  QStringList lines = ThreeVertexPolyline();
  // This line makes the parse succeed: the same polyline without it is the first failing case of
  // the next test.
  lines << "  0";
  TMarsPolygonList polygons;
  TMarsPointList points;
  ASSERT_TRUE(ParseMarsPolygonsDxf(lines, polygons, points));
  ASSERT_EQ(polygons.size(), 1U);
  EXPECT_TRUE(points.empty());
  ASSERT_EQ(polygons[0].size(), 3U);
  EXPECT_FLOAT_EQ(polygons[0][0].l_deg, 1.5F);
  EXPECT_FLOAT_EQ(polygons[0][0].b_deg, 2.5F);
  EXPECT_FLOAT_EQ(polygons[0][2].l_deg, 5.25F);
  EXPECT_FLOAT_EQ(polygons[0][2].b_deg, -6.75F);
}

TEST(DxfParseTest, TextEndingWhereAnEntityNeedsALineFails) {
  struct Case {
    const char* name;
    QStringList lines;
    // What was finished before the text ran out stays in the lists although the parse returns
    // false. A point is kept once its y is read, even with nothing after it, while a polyline
    // needs a further line to end it; so the lone point counts 1 and the three full vertices count
    // 0.
    size_t polygonsKept;
    size_t pointsKept;
  };
  const Case cases[] = {
      // After the last vertex the reader looks at the next line.
      {"no line after the last vertex", ThreeVertexPolyline(), 0, 0},
      {"x without its line", Lines({"AcDbPolyline", " 10"}), 0, 0},
      {"y code without its value", Lines({"AcDbPolyline", " 10", "1", " 20"}), 0, 0},
      // "10" without the blank is not a vertex code: the search runs to the end.
      {"unblanked group codes", Lines({"AcDbPolyline", "10", "1", "20", "2", "  0", "EOF"}), 0, 0},
      {"point without y", Lines({"AcDbPoint", " 10", "1", " 20"}), 0, 0},
      {"nothing after a point", Lines({"AcDbPoint", " 10", "1", " 20", "2"}), 0, 1},
      // A complete polyline stays; the one cut short is dropped.
      {"second polyline cut short",
       ThreeVertexPolyline() + Lines({"  0", "LWPOLYLINE", "AcDbPolyline", " 10", "7", " 20", "8"}), 1, 0},
  };
  for (const Case& c : cases) {
    TMarsPolygonList polygons;
    TMarsPointList points;
    QString problem;
    EXPECT_FALSE(ParseMarsPolygonsDxf(c.lines, polygons, points, &problem)) << c.name;
    EXPECT_FALSE(problem.isEmpty()) << c.name;
    EXPECT_EQ(polygons.size(), c.polygonsKept) << c.name;
    EXPECT_EQ(points.size(), c.pointsKept) << c.name;
  }
}

TEST(DxfParseTest, PointsAndVerticesWithoutY) {
  TMarsPolygonList polygons;
  TMarsPointList points;
  ASSERT_TRUE(
      ParseMarsPolygonsDxf(Lines({"AcDbPoint", " 10", "12.5", " 20", "-7.25", " 30", "0.0"}), polygons, points));
  EXPECT_TRUE(polygons.empty());
  ASSERT_EQ(points.size(), 1U);
  EXPECT_FLOAT_EQ(points[0].l_deg, 12.5F);
  EXPECT_FLOAT_EQ(points[0].b_deg, -7.25F);

  // A vertex whose x is not followed by " 20" adds nothing; the list goes on.
  polygons.clear();
  points.clear();
  // The x of 1 is dropped because " 42" follows it instead of " 20". The next pair gives the one
  // vertex (2, 3), and "  0" ends the polyline.
  ASSERT_TRUE(ParseMarsPolygonsDxf(Lines({"AcDbPolyline", " 10", "1", " 42", " 10", "2", " 20", "3", "  0"}), polygons,
                                   points));
  ASSERT_EQ(polygons.size(), 1U);
  ASSERT_EQ(polygons[0].size(), 1U);
  EXPECT_FLOAT_EQ(polygons[0][0].l_deg, 2.0F);

  // Markers match exactly: case and surrounding blanks count.
  polygons.clear();
  // Running out of lines while still looking for a marker is a success with nothing found; it is
  // an error once an entity has begun.
  ASSERT_TRUE(
      ParseMarsPolygonsDxf(Lines({"acdbpolyline", " 10", "1", " 20", "2", "AcDbPoint ", "x"}), polygons, points));
  EXPECT_TRUE(polygons.empty());
}

TEST_F(MarsPolygonStoreTest, ReadsTheDrawingBesideTheProgram) {
  const QString file = testutil::TestDataDir() + "dxf/" + kMarsRegionsFileName;
  // Null means that no load was tried. After a failed load the getters return empty lists instead.
  EXPECT_EQ(GetMarsPolygonList(1), nullptr);
  EXPECT_EQ(GetMarsPointList(1), nullptr);
  ASSERT_TRUE(LoadMarsPolygons(1, file));
  const TMarsPolygonList* polygons = GetMarsPolygonList(1);
  const TMarsPointList* points = GetMarsPointList(1);
  ASSERT_NE(polygons, nullptr);
  ASSERT_NE(points, nullptr);
  ASSERT_EQ(polygons->size(), 2U);
  ASSERT_EQ((*polygons)[0].size(), 3U);
  EXPECT_FLOAT_EQ((*polygons)[0][0].l_deg, 150.0044F);
  EXPECT_FLOAT_EQ((*polygons)[0][0].b_deg, 61.2859F);
  EXPECT_FLOAT_EQ((*polygons)[0][2].b_deg, 61.1116F);
  // A region across the zero meridian continues past 360 degrees.
  ASSERT_EQ((*polygons)[1].size(), 4U);
  EXPECT_FLOAT_EQ((*polygons)[1][2].b_deg, -15.0F);
  // The longitude stays 372.08 and is not reduced to 12.08.
  EXPECT_FLOAT_EQ((*polygons)[1][3].l_deg, 372.08F);
  ASSERT_EQ(points->size(), 1U);
  EXPECT_FLOAT_EQ((*points)[0].l_deg, 12.5F);

  // Read once: another file later does not replace the set.
  testutil::TempFolder folder;
  // This drawing has one point and no polygon, so a second reading would show as a polygon count
  // of 0. The point count would be 1 either way.
  ASSERT_TRUE(folder.write("other.dxf", "AcDbPoint\n 10\n1\n 20\n2\n 30\n0\n"));
  EXPECT_TRUE(LoadMarsPolygons(1, folder.file("other.dxf")));
  EXPECT_EQ(GetMarsPolygonList(1), polygons);
  EXPECT_EQ(polygons->size(), 2U);
  EXPECT_EQ(points->size(), 1U);
}

// The numbers 0 and 2 lie on either side of the one accepted set. They stay null even after set 1
// is filled, so a wrong number never yields that set's lists.
TEST_F(MarsPolygonStoreTest, OnlyTheFileSetExists) {
  const QString file = testutil::TestDataDir() + "dxf/" + kMarsRegionsFileName;
  EXPECT_FALSE(LoadMarsPolygons(0, file));
  EXPECT_FALSE(LoadMarsPolygons(2, file));
  EXPECT_EQ(GetMarsPolygonList(0), nullptr);
  EXPECT_EQ(GetMarsPointList(0), nullptr);
  ASSERT_TRUE(LoadMarsPolygons(1, file));
  EXPECT_EQ(GetMarsPolygonList(0), nullptr);
  EXPECT_EQ(GetMarsPolygonList(2), nullptr);
  EXPECT_EQ(GetMarsPointList(0), nullptr);
  EXPECT_EQ(GetMarsPointList(2), nullptr);
}

TEST_F(MarsPolygonStoreTest, MissingOrTruncatedFileGivesAnEmptySetThatCanBeReadAgain) {
  testutil::TempFolder folder;
  const QString file = folder.file(kMarsRegionsFileName);

  QString problem;
  // The folder is still empty, so opening fails, and the message has to name the file.
  EXPECT_FALSE(LoadMarsPolygons(1, file, &problem));
  EXPECT_TRUE(problem.contains(kMarsRegionsFileName)) << problem.toStdString();
  ASSERT_NE(GetMarsPolygonList(1), nullptr);
  EXPECT_TRUE(GetMarsPolygonList(1)->empty());
  EXPECT_TRUE(GetMarsPointList(1)->empty());

  // Cut off right after a complete polyline's last vertex and a point.
  QByteArray whole;
  {
    QFile fixture(testutil::TestDataDir() + "dxf/" + kMarsRegionsFileName);
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    whole = fixture.readAll();
  }
  // The 7 covers the five characters of "-10.0" and the CR LF, so the cut falls right behind that
  // line. The fixture must therefore keep this text and its CR LF line ends.
  const qsizetype cut = whole.indexOf("-10.0\r\n") + 7;
  ASSERT_TRUE(folder.write(kMarsRegionsFileName, whole.left(cut)));
  problem.clear();
  EXPECT_FALSE(LoadMarsPolygons(1, file, &problem));
  EXPECT_FALSE(problem.isEmpty());
  // The parser itself keeps entities completed before the cut; the store empties both lists, so no
  // partial set is handed out.
  EXPECT_TRUE(GetMarsPolygonList(1)->empty());
  EXPECT_TRUE(GetMarsPointList(1)->empty());

  // Once the file is whole, the next request reads it into the same lists.
  const TMarsPolygonList* polygons = GetMarsPolygonList(1);
  ASSERT_TRUE(folder.write(kMarsRegionsFileName, whole));
  EXPECT_TRUE(LoadMarsPolygons(1, file));
  // The lists are filled in place: a pointer taken while the set was empty sees the new content.
  EXPECT_EQ(GetMarsPolygonList(1), polygons);
  EXPECT_EQ(polygons->size(), 2U);
  EXPECT_EQ(GetMarsPointList(1)->size(), 1U);
}
