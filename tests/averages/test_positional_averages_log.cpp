/*
 * Checks the text log that describes a computed averages file, both as a list of lines and as
 * bytes on disk. The tests change the configuration held by the fixture, then either build the
 * lines through a shared helper or let the writer create the log file. Settings and input files
 * must be in place before that call. Expected labels are looked up in the same string table by
 * their id, so the tests depend on the order and format of the lines and not on the wording.
 */
#include "averages/positional_averages_log.h"

#include "../lists/english_texts.h"
#include "averages_fixture.h"
#include "records/record_log_reference.h"
#include "settings/config_positional_averages.h"

#include <gtest/gtest.h>

using namespace avgtest;

namespace {

class AveragesLog : public DataFolder {
 protected:
  // Hands out a reference into mConfig, so a change made through it stays in force for later calls
  // of Lines in the same test.
  TClassConfigPositionalAverages& Settings(TPlanet planet) { return *mConfig->Data(planet).mPositionalAveragesConfig; }
  // Selects the body on each call, so one test can ask for the logs of several planets in turn.
  QStringList Lines(TPlanet planet) {
    SetBody(planet);
    Settings(planet).mSelectionsFilesDirRelativ_WIDE = ToStoredPath(mDir.path() + QStringLiteral("sel"));
    return PositionalAveragesLogLines(*mConfig, planet, Out(QStringLiteral("avg.pav")), 7);
  }
  // Only adds the entry to the list, which takes ownership. No file is created, so a test can name
  // an input that does not exist.
  void AddInput(TPlanet planet, const QString& name, bool use) {
    auto e = std::make_unique<TClassPAVFilesListElement>();
    e->mFileType = _ftTaliskorWse;
    e->mFileName_WIDE = name;
    e->mUse = use;
    Settings(planet).mDataFilesList.push_back(std::move(e));
  }
  QString Text(TStringID id) const { return mConfig->GetIDStringWithoutUnderline(id); }

  TEnglishTexts mEnglish;  // labels that differ from each other
};

}  // namespace

TEST_F(AveragesLog, AveragingLinesByType) {
  struct Case {
    TAveragingType type;
    QStringList lines;  // after the averaging label
  };
  const QString q = QStringLiteral("\"");
  const Case cases[] = {
      {_atAll, {q + Text(_DlgPositionalAverages28) + q}},
      {_atOpposition, {q + Text(_DlgPositionalAverages29) + q}},
      {_atDistanceInterval,
       {q + Text(_DlgPositionalAverages27) + q, QStringLiteral("  ") + Text(_DlgPositionalAverages20),
        QStringLiteral("  20 ") + Text(_DlgPositionalAverages21), QStringLiteral("  ") + Text(_DlgPositionalAverages22),
        QStringLiteral("  ") + Text(_DlgPositionalAverages25) + QStringLiteral(" 10 ") +
            Text(_DlgPositionalAverages21)}},
  };
  for (const Case& c : cases) {
    // Only the type is set here. The 20 and 10 expected for the distance interval are values the
    // configuration already holds.
    Settings(_Jupiter).mData2.mAveragingType = c.type;
    const QStringList lines = Lines(_Jupiter);
    const int at = lines.indexOf(Text(_DlgPositionalAverages26));
    // indexOf gives -1 for a missing label, and the checks below would then compare the wrong
    // lines.
    ASSERT_GT(at, 0);
    EXPECT_EQ(lines.mid(at + 1, c.lines.size()), c.lines) << int(c.type);
    // An empty line and the next label must follow, so a surplus line is noticed: with five
    // expected lines they sit at at + 6 and at + 7. The label check matters because value() also
    // returns an empty string past the end.
    EXPECT_EQ(lines.value(at + 1 + c.lines.size()), QString()) << int(c.type);
    EXPECT_EQ(lines.value(at + 2 + c.lines.size()), Text(_DlgPositionalAverages24)) << int(c.type);
  }
}

TEST_F(AveragesLog, DriftPerMonthAndNilErrorPrecision) {
  // The drift is stored per day and shown in the chosen unit, with a month of 30 days: 0.5 * 30
  // gives 15.000.
  Settings(_Jupiter).mModData.mData.mModDriftDegPerDay = 0.5;
  Settings(_Jupiter).mData3.mNilErrorValue = 1.2;
  Settings(_Moon).mData3.mNilErrorValue = 1.2;
  mConfig->Data(_Jupiter).mDriftUnit = _DegreePerMonth;
  const QStringList jupiter = Lines(_Jupiter);
  EXPECT_TRUE(jupiter.contains(QStringLiteral("15.000") + mConfig->GetIDString(_DlgSelection61)));
  const QString pm = mConfig->GetIDString(_DlgPositionalAverages25),
                deg = mConfig->GetIDString(_DlgPositionalAverages115);
  EXPECT_TRUE(jupiter.contains(pm + QStringLiteral("1.2") + deg));
  // The same 1.2 is printed with two decimals for the Moon and with one for Jupiter.
  EXPECT_TRUE(Lines(_Moon).contains(pm + QStringLiteral("1.20") + deg));
  EXPECT_EQ(jupiter.value(4), mConfig->GetIDString(_DlgPositionalAverages44));
  EXPECT_EQ(jupiter.value(5), Out(QStringLiteral("avg.pav")));
  EXPECT_EQ(jupiter.last(), QString(80, QLatin1Char('-')));
}

TEST_F(AveragesLog, ListsTheUsedFilesThatExist) {
  TClassObjectFileWSE file(_Jupiter, In(QStringLiteral("a.wse")), false, true, false);
  ASSERT_TRUE(file.OpenObjectFile());
  // The line break in the address must come out as a space, as the log gives each file a single
  // line.
  file.SetHeaderAddress(QStringLiteral("Team\nnorth"));
  ASSERT_TRUE(file.WriteFileData());
  file.CloseObjectFile();
  ASSERT_TRUE(WriteSelectionFile(In(QStringLiteral("b.wse")), _Jupiter, {}));
  AddInput(_Jupiter, QStringLiteral("a.wse"), true);
  AddInput(_Jupiter, QStringLiteral("b.wse"), false);  // switched off
  AddInput(_Jupiter, QStringLiteral("c.wse"), true);   // missing
  const QStringList lines = Lines(_Jupiter);
  // Of the three inputs only a.wse is both switched on and present, so the count in the heading is
  // 1.
  const int at =
      lines.indexOf(mConfig->GetIDString(_LogPositionalAverages02).replace(QStringLiteral("%d"), QStringLiteral("1")));
  ASSERT_GT(at, 0);
  // mid without a length runs to the end of the log, which also proves that b.wse and c.wse are
  // not listed.
  EXPECT_EQ(lines.mid(at + 1),
            QStringList({QString(), QStringLiteral("a.wse \"Team north\""), QString(80, QLatin1Char('-'))}));
}

TEST_F(AveragesLog, LogBesideTheFileOrInComments) {
  // The name of the averages file decides place and encoding of the log: .pav gets a .wad beside
  // it that starts with the UTF-8 byte order mark, .MIT a .doc under COMMENTS in the DOS code
  // page.
  const TClassPositionalAveragesLogReference current(_Jupiter, Out(QStringLiteral("jup2005.pav")));
  EXPECT_EQ(current.getLogFileName(), Out(QStringLiteral("jup2005.wad")));
  ASSERT_TRUE(writePositionalAveragesLog(current, *mConfig, Out(QStringLiteral("jup2005.pav")), 3));
  EXPECT_TRUE(ReadBytes(Out(QStringLiteral("jup2005.wad"))).startsWith("\xEF\xBB\xBF"));

  SetBody(_Jupiter);
  mConfig->Data(_Jupiter).mPositionalAveragesConfig->mComment_WIDE = QStringLiteral("Straße");
  const TClassPositionalAveragesLogReference old(_Jupiter, Out(QStringLiteral("JUP05.MIT")));
  EXPECT_EQ(old.getLogFileName(), Out(QStringLiteral("COMMENTS/JUP05.doc")));
  ASSERT_TRUE(writePositionalAveragesLog(old, *mConfig, Out(QStringLiteral("JUP05.MIT")), 3));
  const QByteArray dos = ReadBytes(Out(QStringLiteral("COMMENTS/JUP05.doc")));
  EXPECT_TRUE(
      dos.contains("Stra\xE1"
                   "e"));  // CP850
}
