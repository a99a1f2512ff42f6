/*
 * Checks the text of the selection log without running a selection. The fixture fills a
 * configuration with a comment, one object filter, a drift, a used timing file and an unused
 * measurement file; the number of records is simply passed in. The first test looks at the lines
 * in memory, the second at the bytes that writeLogFile puts on disk, whose place and encoding
 * follow from the kind of selection file.
 */
#include "selection/selection_log.h"

#include "base/paths.h"
#include "records/record_log_reference.h"
#include "settings/config.h"
#include "settings/config_selection.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace {

class SelectionLog : public ::testing::Test {
 protected:
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    TClassConfigSelection& s = Settings();
    s.mComment_WIDE = QStringLiteral("Zeile \u00E4");
    // The entry stands fourth with blank ones around it, so the test also shows that blank entries
    // leave no trace.
    s.mObjects.mObjectList[3] =
        TSelObjectElement{QStringLiteral("RP"), QStringLiteral("SPOT"), QStringLiteral("E1"), QString()};
    s.mModData.mData.mModDriftDegPerDay = 0.5;
    auto e = std::make_unique<TClassSelFilesListElement>();
    e->mFileType = _ftTaliskorCmt;
    e->mFileName_WIDE = QStringLiteral("obs.cmt");
    e->mData.mUse = true;
    e->mData.mUseOfsSV = false;
    e->mData.mOfsSR_Deg = 1.5;
    s.mDataFilesList.push_back(std::move(e));
    // This entry never has its use switched on, and the log must not mention it.
    auto off = std::make_unique<TClassSelFilesListElement>();
    off->mFileType = _ftTaliskorMea;
    off->mFileName_WIDE = QStringLiteral("unused.mea");
    s.mDataFilesList.push_back(std::move(off));
  }
  TClassConfigSelection& Settings() { return *mConfig.Data(_Jupiter).mSelectionConfig; }

  TClassConfig mConfig{false, false};
};

}  // namespace

TEST_F(SelectionLog, EntriesCodesAndDrift) {
  mConfig.Data(_Jupiter).mDriftUnit = _DegreePerMonth;
  // The file name and the count of 12 are only printed; no such selection has to exist.
  QStringList lines = SelectionLogLines(mConfig, _Jupiter, QStringLiteral("/data/x.wse"), 12);
  EXPECT_EQ(lines.value(2), QString(78, QLatin1Char('-')));
  EXPECT_EQ(lines.value(5), QStringLiteral("/data/x.wse"));
  EXPECT_TRUE(lines.contains(QStringLiteral("12")));
  // "%-2s %-6s %-2s %-16s"; the blank entries give no line.
  EXPECT_TRUE(lines.contains(QStringLiteral("RP SPOT   E1 ") + QString(16, QLatin1Char(' '))));
  EXPECT_TRUE(lines.contains(QStringLiteral("***")));   // no measurer code
  EXPECT_TRUE(lines.contains(QStringLiteral("****")));  // no channel in use
  bool monthly = false;
  for (const QString& l : lines) monthly = monthly || l.startsWith(QStringLiteral("15.000"));
  EXPECT_TRUE(monthly);  // 0.5 degrees a day is 15 per 30 days
  // The used timing file with its shifts: SR on, SV off; the unused file is absent.
  bool fileLine = false;
  for (const QString& l : lines) {
    if (!l.startsWith(QStringLiteral("obs.cmt"))) continue;
    fileLine = true;
    // The name is padded to 20 characters, 7 for obs.cmt and 13 blanks, with two more before the
    // next column. The dashes checked below stand for a shift that is switched off.
    EXPECT_TRUE(l.startsWith(QStringLiteral("obs.cmt") + QString(13, QLatin1Char(' ')) + QStringLiteral("  ")));
    EXPECT_TRUE(l.contains(QStringLiteral("-------  ")));
  }
  EXPECT_TRUE(fileLine);
  EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("unused.mea")));
  EXPECT_EQ(lines.last(), QString(78, QLatin1Char('-')));

  // A day unit gives four decimals.
  mConfig.Data(_Jupiter).mDriftUnit = _DegreePerDay;
  // The lines must be built anew, since the unit is applied while they are formatted: 0.5 a day
  // now appears with four decimals, where the monthly value had three.
  lines = SelectionLogLines(mConfig, _Jupiter, QStringLiteral("/data/x.wse"), 12);
  bool daily = false;
  for (const QString& l : lines) daily = daily || l.startsWith(QStringLiteral("0.5000"));
  EXPECT_TRUE(daily);
}

TEST_F(SelectionLog, OldSelectionFilesKeepAnOemLogInComments) {
  testutil::TempFolder dir;
  const QString sel = dir.file(QStringLiteral("old.sel"));
  // The reference works out from the selection's name where its log belongs: for an old .sel file
  // a .doc in the COMMENTS folder, for a .wse file a .wsd beside it.
  const TClassSelectionLogReference reference(_Jupiter, sel);
  ASSERT_TRUE(writeLogFile(reference, mConfig, sel, 3));
  const QByteArray bytes = dir.read(QStringLiteral("COMMENTS/old.doc"));
  ASSERT_FALSE(bytes.isEmpty());
  EXPECT_TRUE(bytes.contains("Zeile \x84"));  // CP850
  EXPECT_TRUE(bytes.contains("\r\n"));

  const QString wse = dir.file(QStringLiteral("new.wse"));
  ASSERT_TRUE(writeLogFile(TClassSelectionLogReference(_Jupiter, wse), mConfig, wse, 3));
  EXPECT_TRUE(dir.read(QStringLiteral("new.wsd")).contains("Zeile \xC3\xA4"));  // UTF-8
  // A file of no selection kind has no log.
  EXPECT_FALSE(
      writeLogFile(TClassSelectionLogReference(_Jupiter, dir.file(QStringLiteral("x.mea"))), mConfig, QString(), 0));
}
