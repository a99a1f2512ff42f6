// Comparing record files: pairs by name, ordered and order-free comparison
// (partners reserved), count lines, unreadable files, cancelling and the
// summary.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "record_file_fixtures.h"
#include "records/record_file_compare.h"
#include "records/visibility_columns.h"

using namespace recordfiles;

namespace {
// Runs the record file comparison on small files written to a temporary folder and judges it by
// the text lines it leaves. Context gives the captions short, recognisable phrases, so a test can
// find a summary line by its first word instead of by its position. Run builds a fresh comparer
// and column set for each call and returns the success flag, the number of compared pairs and both
// line lists, from which Line picks a single line. The progress object belongs to the fixture, so
// a stop requested before Run reaches the comparison.
TRecordFileCompareContext Context() {
  TRecordFileCompareContext c;
  c.text = [](TStringID id) -> QString {
    switch (id) {
      case _DlgComparision_24: return QStringLiteral("pair %s %s");
      case _DlgComparision_25: return QStringLiteral("count %d %d");
      case _DlgComparision_28: return QStringLiteral("differs %d");
      case _DlgComparision_33: return QStringLiteral("alone %s");
      case _DlgComparision_34: return QStringLiteral("files %d of %d");
      case _DlgConverting_21d: return QStringLiteral("read %d");
      case _DlgComparision_35: return QStringLiteral("differing %d");
      case _DlgComparision_36: return QStringLiteral("without %d");
      case _DlgComparision_37: return QStringLiteral("errors %d");
      case _DlgComparision_38: return QStringLiteral("counts %d");
      case _DlgComparision_26: return QStringLiteral("cancelled");
      case _DlgComparision_32: return QStringLiteral("unreadable ");
      case _DlgConverting_OK: return QStringLiteral(" OK");
      case _DlgConverting_Done: return QStringLiteral(" done");
      // A caption without a phrase of its own comes out as T and its number. The empty-list test
      // builds the same text to recognise _DlgComparision_21.
      default: return QStringLiteral("T%1").arg(int(id));
    }
  };
  c.currentPlanet = kBody;
  return c;
}

class CompareFiles : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return mDir.filePath(name); }
  // The summary numbers: differing, without partner, errors, count problems.
  struct Result {
    bool ok;
    int compared;
    QStringList protocol;
    QStringList display;
  };
  Result Run(const QStringList& a, const QStringList& b, bool full, bool viewDate = true) {
    TClassObjectFileCompareMes comparer(Context());
    TClassVisibilityMeasurementsColumns columns(kBody, false, true);
    columns.mData.mViewJulianDate = viewDate;
    Result r{};
    r.ok = comparer.Compare(a, b, false, full, &columns, r.protocol, r.display, r.compared, mProgress);
    return r;
  }
  // Gives the first protocol line with this start, or a null string if there is none. Qt treats
  // null and empty strings as equal, so an empty expectation in the table below means that the
  // line must be absent.
  static QString Line(const Result& r, const QString& start) {
    for (const QString& l : r.protocol)
      if (l.startsWith(start)) return l;
    return QString();
  }
  QTemporaryDir mDir;
  TProgress mProgress;
};
}  // namespace

TEST_F(CompareFiles, TableOfOrderedAndOrderFreeComparisons) {
  struct Case {
    const char* what;
    std::vector<double> first, second;
    bool full;
    bool viewDate;
    const char* differing;
    const char* without;  // empty: no line
    const char* counts;
  };
  // Ordered comparison goes by position: days 0,1,2 against 2,0,1 differ in all three places,
  // while the full one finds a partner for each. In [A,A] against [A,B] the first A takes the only
  // A, so the second counts as without partner, not as differing. Surplus records of the first
  // file count as without partner; a surplus in the second shows in the counts line alone.
  const Case cases[] = {
      {"identical", Days({0, 1, 2}), Days({0, 1, 2}), false, true, "differing 0", "", ""},
      {"other order, ordered", Days({0, 1, 2}), Days({2, 0, 1}), false, true, "differing 3", "", ""},
      {"other order, full", Days({0, 1, 2}), Days({2, 0, 1}), true, true, "differing 0", "", ""},
      {"other order, full, dates not compared", Days({0, 1, 2}), Days({2, 0, 1}), true, false, "differing 0", "", ""},
      {"[A,A] against [A,B] is no match", Days({0, 0}), Days({0, 1}), true, true, "differing 0", "without 1", ""},
      {"[A,A] against [A,B] without dates", Days({0, 0}), Days({0, 1}), true, false, "differing 0", "without 1", ""},
      {"[A,B] against [A,A]", Days({0, 1}), Days({0, 0}), true, true, "differing 0", "without 1", ""},
      {"second shorter, ordered", Days({0, 1, 2}), Days({0}), false, true, "differing 0", "without 2", "counts 1"},
      {"second longer, full", Days({0}), Days({0, 5}), true, true, "differing 0", "", "counts 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFixture(Path("one.mea"), c.first));
    ASSERT_TRUE(WriteFixture(Path("two.mea"), c.second));
    const Result r = Run({Path("one.mea")}, {Path("two.mea")}, c.full, c.viewDate);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.compared, 1);
    EXPECT_EQ(Line(r, "differing"), QString(c.differing));
    EXPECT_EQ(Line(r, "without"), QString(c.without));
    EXPECT_EQ(Line(r, "counts"), QString(c.counts));
  }
}

TEST_F(CompareFiles, IdenticalFilesGetOkOnThePairLineAndNoOptionalLines) {
  ASSERT_TRUE(WriteFixture(Path("a.mea"), Days({0, 1})));
  ASSERT_TRUE(WriteFixture(Path("b.mea"), Days({0, 1})));
  const Result r = Run({Path("a.mea")}, {Path("b.mea")}, false);
  const QString pair = QStringLiteral("pair %1 %2").arg(Path("a.mea"), Path("b.mea"));
  // The whole list is compared, so an unexpected without, errors or counts line fails here. Those
  // appear only when there is something to report, whereas differing is written even for 0.
  EXPECT_EQ(r.protocol,
            QStringList({"", pair + " OK", "", QString(78, '-'), "", "files 1 of 1", "read 2", "differing 0"}));
  EXPECT_EQ(r.display.first(), pair + " done");
}

TEST_F(CompareFiles, ADifferingRecordIsListedWithBothProtocolLines) {
  ASSERT_TRUE(WriteFixture(Path("a.mea"), Days({0, 1})));
  ASSERT_TRUE(WriteFixture(Path("b.mea"), Days({0, 3})));
  const Result r = Run({Path("a.mea")}, {Path("b.mea")}, false);
  // Record numbers in the protocol start at 1: the files differ at index 1, day 1 against day 3,
  // so the line says 2. A missing line gives -1, which the next check stops before it serves as an
  // index.
  const int at = int(r.protocol.indexOf("differs 2"));
  ASSERT_GT(at, 0);
  ASSERT_GT(r.protocol.size(), at + 3);
  EXPECT_NE(r.protocol[at + 1], r.protocol[at + 2]);
  EXPECT_EQ(r.protocol[at + 4], "...  OK");
}

TEST_F(CompareFiles, FilesPairByNameWhenTheListsHoldSeveral) {
  // The folder of its own keeps SECOND.mea apart from second.mea on file systems that ignore case.
  QDir().mkpath(Path("x"));
  ASSERT_TRUE(WriteFixture(Path("first.mea"), Days({0})));
  ASSERT_TRUE(WriteFixture(Path("second.mea"), Days({0})));
  ASSERT_TRUE(WriteFixture(Path("x/SECOND.mea"), Days({0})));
  // Pairing ignores folder and letter case, so second.mea finds x/SECOND.mea. The file left over
  // is named in both lists but does not make the run fail.
  const Result r = Run({Path("first.mea"), Path("second.mea")}, {Path("x/SECOND.mea")}, false);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.compared, 1);
  EXPECT_TRUE(r.protocol.contains("alone " + Path("first.mea")));
  EXPECT_TRUE(r.display.contains("alone " + Path("first.mea")));
  // One file in each list: compared whatever their names.
  EXPECT_EQ(Run({Path("first.mea")}, {Path("x/SECOND.mea")}, false).compared, 1);
}

TEST_F(CompareFiles, UnreadableFilesAndEmptyListsAreCounted) {
  ASSERT_TRUE(WriteFixture(Path("a.mea"), Days({0})));
  PutBytes(Path("b.mea"), "not a record file");
  Result r = Run({Path("a.mea")}, {Path("b.mea")}, false);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.compared, 0);
  EXPECT_TRUE(r.protocol.contains("unreadable " + Path("b.mea")));
  EXPECT_EQ(Line(r, "errors"), "errors 1");
  // Unlike an unreadable file, which is only counted as an error, an empty list makes the whole
  // comparison return false.
  r = Run({}, {Path("b.mea")}, false);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.protocol[1], QStringLiteral("T%1").arg(int(_DlgComparision_21)));
  EXPECT_EQ(Line(r, "counts"), "counts 1");
}

TEST_F(CompareFiles, AStopEndsTheRunWithTheSummarySoFar) {
  ASSERT_TRUE(WriteFixture(Path("a.mea"), Days({0, 1})));
  ASSERT_TRUE(WriteFixture(Path("b.mea"), Days({0, 1})));
  // Requested before the run starts, the stop needs no second thread or timing. It takes effect
  // only as long as Compare does not reset the progress object it is given.
  mProgress.RequestStop();
  const Result r = Run({Path("a.mea")}, {Path("b.mea")}, true);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.protocol.contains("cancelled"));
  EXPECT_TRUE(r.display.contains("cancelled"));
  EXPECT_EQ(r.protocol.last(), "differing 0");
  EXPECT_EQ(Line(r, "files"), "files 1 of 1");
}
