// The extraction and averaging protocols beside drift-data files: names,
// the lines of a run, appending, reading, renaming and deleting.

#include "astro/ephemeris_parameter.h"
#include "settings/output_drift_type.h"
#include "platform/format_settings.h"
#include "records/drift_averaging_protocol.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes extraction and averaging protocols into a temporary directory and compares them line by
// line. The fixture replaces clock, texts and date formats by fixed functions, and this one
// supplies the strings, so the expected lines do not depend on language or time. A test makes a
// log reference from the name of a data file, writes through it and reads the result back with
// Lines. The remaining tests append, rename, delete and copy such files.
QString ProtocolText(TStringID id) {
  switch (id) {
    // The places are filled in order with program name, version, planet and time. A changed order
    // here would no longer fit the arguments of the writer.
    case _LogDriftExtraction01: return QStringLiteral("%s %s - drift extraction for %s - %s");
    case _LogDriftExtractionAverages01: return QStringLiteral("%s %s - averages of %s - %s");
    case _LogDriftExtraction03: return QStringLiteral("%.4f days = %.2f hours");
    case _DlgDriftExtraction59: return QStringLiteral("CM in system %d: %.2f°");
    case _DlgSelection98: return QStringLiteral("%s°");
    // The ampersand marks a keyboard shortcut in a dialog; the protocol is expected to show the
    // text without it.
    case _DlgDriftExtraction63: return QStringLiteral("&Longitudes");
    // Other strings come back as their own ID name in brackets, so an expected line names the
    // string the writer asked for.
    default: return QStringLiteral("[") + QString::fromLatin1(StringIDName(id)) + QStringLiteral("]");
  }
}

class DriftProtocols : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDecimalSeparator('.');
    mContext.programVersion = "1.2.3";
    mContext.text = ProtocolText;
    mContext.planetName = [](TPlanet) { return QStringLiteral("Jupiter"); };
    mContext.nowLocalJD = [] { return 2460384.5; };
    // The letters T, D and F tell the formatters apart, so a line shows which of them the writer
    // called.
    mContext.dateTimeText = [](double jd) { return QStringLiteral("T%1").arg(jd, 0, 'f', 1); };
    mContext.fullDateAndDecimalDayText = [](double jd) { return QStringLiteral("D%1").arg(jd, 0, 'f', 3); };
    mContext.fullDateText = [](double jd) { return QStringLiteral("F%1").arg(jd, 0, 'f', 0); };
    mContext.utText = [](double) { return QStringLiteral("12:00"); };
    mSettings.mSettingsFileName = "/s/x.des";
    mSettings.mImage1FileName = "/m/a.png";
    mSettings.mImage2FileName = "/m/b.png";
    // The two times lie 1.5 days apart, which gives the 36 hours in the expected protocol.
    mMap1.mJD = 2460000.5;
    mMap2.mJD = 2460002.0;
  }
  void TearDown() override { platform::SetDecimalSeparator(QChar()); }

  QString Data(const QString& name) const { return mDir.filePath(name); }
  // Reads a protocol and checks its form on the way: a UTF-8 byte order mark at the start, CR LF
  // at the end and no single LF between. A file that cannot be opened gives an empty list, which
  // then fails in the comparison of the caller.
  QStringList Lines(const QString& file) const {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(b.endsWith("\r\n"));
    EXPECT_FALSE(b.mid(3).replace("\r\n", "").contains('\n'));
    QStringList lines = QString::fromUtf8(b.mid(3)).split("\r\n");
    // The text ends with CR LF, so the split leaves an empty entry behind the last line.
    lines.removeLast();
    return lines;
  }

  QTemporaryDir mDir;
  TDriftLogContext mContext;
  TDriftExtractionLogSettings mSettings;
  TDriftLogInput mMap1, mMap2;
};

}  // namespace

TEST_F(DriftProtocols, ProtocolNamesFollowTheDataFile) {
  EXPECT_EQ(TClassDriftExtractionLogReference(_Jupiter, "/d/jupiter.DDF").getLogFileName(), "/d/jupiter.ded");
  // The extension is replaced, not added, and a dot in a directory name must not be taken for it.
  // The next case has no extension at all and backslashes as separators, so the dot in d.x must be
  // passed over there too.
  EXPECT_EQ(TClassDriftExtractionAveragesLogReference(_Jupiter, "/d.x/avg.DAF").getLogFileName(), "/d.x/avg.dad");
  EXPECT_EQ(TClassDriftExtractionLogReference(_Jupiter, "C:\\d.x\\j").getLogFileName(), "C:\\d.x\\j.ded");
  // A name of blanks gives a reference that is not valid. Its methods then return an empty text or
  // false, so callers need no check of their own.
  TClassDriftExtractionLogReference none(_Jupiter, "  ");
  EXPECT_FALSE(none.mValid);
  EXPECT_EQ(none.getLogFileName(), "");
  EXPECT_FALSE(none.isLogFileValid());
  EXPECT_EQ(none.readLogFile(), "");
  EXPECT_FALSE(none.writeLogFile(mContext, mSettings, &mMap1, &mMap2, false));
  EXPECT_FALSE(none.deleteLogFile());
}

TEST_F(DriftProtocols, ARunOfTwoMapsGivesTheSettingsWithoutMeasurementLines) {
  // The directory sub does not exist yet; the writer has to create it.
  TClassDriftExtractionLogReference log(_Jupiter, Data("sub/jupiter.DDF"));
  mSettings.mChannel = 0;  // colour image: no channel line, its empty line stays
  // For a drift-corrected map the line with its date is replaced by a line of two texts, as the
  // second image block below shows.
  mMap2.mIsDriftCorrectedMap = true;
  ASSERT_TRUE(log.writeLogFile(mContext, mSettings, &mMap1, &mMap2, false));
  // Without the second map there is nothing to compare, so the call fails. The file of the first
  // call must survive it, as the comparison at the end reads that file.
  EXPECT_FALSE(log.writeLogFile(mContext, mSettings, &mMap1, nullptr, false));
  // The limits come from the same formatters the program uses, trimmed because they may be padded,
  // so the test does not repeat their format.
  const QString l0 = FormatLongitude(0, _Jupiter, false, false).trimmed();
  const QString l360 = FormatLongitude(360, _Jupiter, false, false).trimmed();
  const QString b1 = FormatLatitude(-90, _Jupiter, false).trimmed(), b2 = FormatLatitude(90, _Jupiter, false).trimmed();
  const QString step = FormatLatitude(0.5, _Jupiter, false).trimmed();
  const QString pc = " ([_DlgMapComputationPlanetocentric])";
  // Apart from the file names and the channel, the settings keep their defaults, so a changed
  // default shows up in this list. Empty lines belong to the layout: the one of the omitted
  // channel line stays.
  const QStringList expected{"Taliskor 1.2.3 - drift extraction for Jupiter - T2460384.5",
                             QString(78, '-'),
                             "",
                             "[_DlgDriftExtraction19]",
                             Data("sub/jupiter.DDF"),
                             "",
                             "[_LogSelection05]",
                             "/s/x.des",
                             "",
                             "[_DlgDriftExtraction07]",
                             "/m/a.png",
                             "D2460000.500",
                             "",
                             "[_DlgDriftExtraction08]",
                             "/m/b.png",
                             "[_DlgMapComputation102] [_DlgMapComputation103]",
                             "",
                             "[_LogDriftExtraction02]",
                             "1.5000 days = 36.00 hours",
                             "",
                             "Longitudes",
                             "",
                             "[_DlgDriftExtraction54]",
                             "0.10°",
                             "",
                             "[_DlgSelection70]",
                             l0 + "°",
                             "",
                             "[_DlgSelection71]",
                             l360 + "°",
                             "",
                             "[_DlgDriftExtraction68]",
                             "[_No]",
                             "",
                             "[_DlgDriftExtraction66]",
                             "",
                             "[_DlgSelection72]",
                             b1 + "°" + pc,
                             "",
                             "[_DlgSelection73]",
                             b2 + "°" + pc,
                             "",
                             "[_DlgDriftExtraction53]",
                             step + "°",
                             "",
                             "[_DlgDriftExtraction61]",
                             "[_No]",
                             "",
                             "[_DlgDriftExtraction67]",
                             "",
                             "[_DlgDriftExtraction18]",
                             "",
                             "[_DlgDriftExtraction10]",
                             "25[_DlgDriftExtraction14]",
                             "",
                             "[_DlgDriftExtraction11]",
                             "3.0[_DlgDriftExtraction13]",
                             "",
                             "[_DlgDriftExtraction12]",
                             "30°",
                             "",
                             "[_DlgDriftExtraction56]",
                             "[_Yes]",
                             "",
                             "[_DlgDriftExtraction60]",
                             "[_No]",
                             "",
                             QString(78, '-')};
  EXPECT_EQ(Lines(log.getLogFileName()).join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST_F(DriftProtocols, OptionalBlocksFollowTheSettingsAndInputs) {
  // Each case switches on one combination of inputs and names lines that must appear and lines
  // that must not. The first two put the measurement on one map each, the last two change how the
  // running intervals are put out.
  struct Case {
    bool measurement1, measurement2, running, allValues;
    QStringList present, absent;
  } cases[] = {
      {true,
       false,
       false,
       false,
       {"CM in system 2: 123.46°", "[_DlgDriftExtraction16]", "[_DlgDriftExtraction73]"},
       {"[_DlgDriftExtraction17]", "[_DlgDriftExtraction69]"}},
      {false,
       true,
       true,
       false,
       {"[_DlgDriftExtraction17]", "±40°", "[_DlgDriftExtraction64]:", "[_DlgDriftExtraction71]"},
       {"[_DlgDriftExtraction16]", "[_DlgDriftExtraction87]"}},
      {false,
       false,
       true,
       true,
       {"[_DlgDriftExtraction72]", "[_DlgDriftExtraction87]"},
       {"[_DlgDriftExtraction65]", "[_DlgDriftExtraction71]"}},
  };
  for (const Case& c : cases) {
    mMap1.mIsImageMeasurement = c.measurement1;
    // Set in each case, but expected just where the first map is an image measurement; two
    // decimals turn 123.456 into 123.46.
    mMap1.mCMLongitude = 123.456;
    mMap2.mIsImageMeasurement = c.measurement2;
    mSettings.mSystem = 2;
    mSettings.mComputeRunningLongIntervals = c.running;
    mSettings.mOutputTypeForLongIntervalResults = c.allValues ? _otLogAllValues : _otLogMinMaxValues;
    mSettings.mOutputValueForSingularValueComputation = _ovLongDriftInDefaultSystem;
    TClassDriftExtractionLogReference log(_Jupiter, Data("j.DDF"));
    // Each case writes to the same file without appending, so lines of the case before cannot
    // satisfy this one.
    ASSERT_TRUE(log.writeLogFile(mContext, mSettings, &mMap1, &mMap2, false));
    const QStringList lines = Lines(log.getLogFileName());
    // The list compares whole lines, so a text that is part of a longer line does not count as
    // present.
    for (const QString& p : c.present) EXPECT_TRUE(lines.contains(p)) << p.toStdString();
    for (const QString& a : c.absent) EXPECT_FALSE(lines.contains(a)) << a.toStdString();
  }
}

TEST_F(DriftProtocols, AppendingKeepsTheOlderProtocolFirst) {
  TClassDriftExtractionLogReference log(_Jupiter, Data("j.DDF"));
  // Appending to a file that does not exist yet must simply create it.
  ASSERT_TRUE(log.writeLogFile(mContext, mSettings, &mMap1, &mMap2, true));
  const QStringList once = Lines(log.getLogFileName());
  // Moves the second map to 2.5 days after the first, so that the newer protocol can be told from
  // the older one by its 60 hours.
  mMap2.mJD += 1.0;
  ASSERT_TRUE(log.writeLogFile(mContext, mSettings, &mMap1, &mMap2, true));
  const QStringList twice = Lines(log.getLogFileName());
  ASSERT_EQ(twice.size(), 2 * once.size());
  EXPECT_EQ(twice.mid(0, once.size()), once);
  EXPECT_TRUE(twice.mid(once.size()).contains("2.5000 days = 60.00 hours"));
  // readLogFile gives every line with its CR LF.
  EXPECT_EQ(log.readLogFile(), twice.join("\r\n") + "\r\n");
}

TEST_F(DriftProtocols, RenamingMovesTheProtocolOrKeepsEverythingOnFailure) {
  TClassDriftExtractionLogReference none(_Jupiter, Data("a.DDF"));
  // With no file on disk the rename still succeeds and the reference takes the new name, so a data
  // file without a protocol can be renamed as well.
  EXPECT_TRUE(none.renameLogFileTo(Data("b.DDF")));  // nothing to move
  EXPECT_EQ(none.getLogFileName(), Data("b.ded"));

  TClassDriftExtractionLogReference log(_Jupiter, Data("c.DDF"));
  ASSERT_TRUE(log.writeLogFile(mContext, mSettings, &mMap1, &mMap2, false));
  // Unlike writing, renaming does not create the missing directory. The reference must keep its
  // old name then, or it would point to a file that is not there.
  EXPECT_FALSE(log.renameLogFileTo(Data("missing/d.DDF")));
  EXPECT_EQ(log.getLogFileName(), Data("c.ded"));
  EXPECT_TRUE(log.isLogFileValid());
  ASSERT_TRUE(log.renameLogFileTo(Data("e.DDF")));
  EXPECT_FALSE(QFile::exists(Data("c.ded")));
  EXPECT_TRUE(log.isLogFileValid());
  // After a successful move the name of the data file changes together with that of the protocol.
  EXPECT_EQ(log.mParentFileName, Data("e.DDF"));
  EXPECT_TRUE(log.deleteLogFile());
  EXPECT_FALSE(log.isLogFileValid());
  // The second call finds no file and reports false, so true means that a file was really removed.
  EXPECT_FALSE(log.deleteLogFile());
}

TEST_F(DriftProtocols, AveragingListsSourcesAndCopiesTheirProtocols) {
  // Just the second of the two sources gets a protocol. The first stands for a data file without
  // one, which must still be listed.
  TClassDriftExtractionLogReference second(_Jupiter, Data("two.DDF"));
  ASSERT_TRUE(second.writeLogFile(mContext, mSettings, &mMap1, &mMap2, false));
  TDriftAveragingLogSettings a;
  a.mSettingsFileName = "/s/avg.das";
  a.mDriftType = _odtDriftInDegPerMonth;
  // The offset is given per day and shown in the unit of the protocol: 0.0125 * 30 = 0.375 per
  // month with three decimals. The sign is written for zero too.
  a.mSources = {{Data("one.DDF"), DeltaDriftString(_Jupiter, _odtDriftInDegPerMonth, 0.0125)},
                {Data("two.DDF"), DeltaDriftString(_Jupiter, _odtDriftInDegPerMonth, 0.0)}};
  TClassDriftExtractionAveragesLogReference log(_Jupiter, Data("avg.DAF"));
  ASSERT_TRUE(log.writeLogFile(mContext, a));
  const QStringList lines = Lines(log.getLogFileName());
  const QStringList head{"Taliskor 1.2.3 - averages of Jupiter - T2460384.5",
                         QString(78, '-'),
                         "",
                         "[_DlgDriftExtractionAverages06]",
                         Data("avg.DAF"),
                         "",
                         "[_LogSelection05]",
                         "/s/avg.das",
                         "",
                         "[_DlgDriftExtractionAverages03]",
                         "± 0.4°",
                         "",
                         "[_LogDriftExtractionAverages02]",
                         "",
                         Data("one.DDF"),
                         "[_DlgDriftGraphic15b] = +0.375",
                         "",
                         Data("two.DDF"),
                         "[_DlgDriftGraphic15b] = +0.000",
                         "",
                         "[_LogDriftExtractionAverages02]",
                         "",
                         QString(78, '*'),
                         ""};
  ASSERT_GT(lines.size(), head.size());
  EXPECT_EQ(lines.mid(0, head.size()), head);
  const QStringList copied = Lines(second.getLogFileName());
  // The protocol of the source is copied line by line with its own head and closing rule; its byte
  // order mark must not end up in the middle of the new file.
  EXPECT_EQ(lines.mid(head.size(), copied.size()), copied);
  EXPECT_EQ(lines.mid(head.size() + copied.size()), QStringList({"", QString(78, '*'), "", QString(78, '-')}));
  // One rule of stars before the copied protocol and one after it: the source without a protocol
  // adds none.
  EXPECT_EQ(lines.count(QString(78, '*')), 2);
  EXPECT_EQ(DeltaDriftString(_Jupiter, _odtDriftInDegPerDay, 0.0125), "+0.0125");

  // A second averaging replaces the protocol; without sources only the head and the rule.
  a.mSources.clear();
  ASSERT_TRUE(log.writeLogFile(mContext, a));
  // The first twelve lines of the head end with the empty line after the limit; the list of
  // sources with its heading is left out. An exact match also proves that nothing of the first
  // averaging remains.
  EXPECT_EQ(Lines(log.getLogFileName()), head.mid(0, 12) + QStringList{QString(78, '-')});
  // A copy of the protocol under another averages file.
  TClassDriftExtractionAveragesLogReference copy(_Jupiter, Data("other/avg2.DAF"));
  // The target lies in a directory that does not exist yet. The text is taken over as it is, so
  // the copy still names avg.DAF as its data file.
  ASSERT_TRUE(copy.writeLogFileFrom(log));
  EXPECT_EQ(copy.readLogFile(), log.readLogFile());
  // A source without a protocol file has nothing to copy, and the call must report that.
  EXPECT_FALSE(copy.writeLogFileFrom(TClassDriftExtractionAveragesLogReference(_Jupiter, Data("none.DAF"))));
}
