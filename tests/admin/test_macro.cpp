// Macro files and their entries: the bytes on disk, what a reader refuses,
// the stepping of drift charts and runs against stand-in tools.

#include "admin/macro_file.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "frame_test_util.h"
#include "settings/config.h"
#include "settings/config_graphic.h"
#include "settings/config_selection.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Spaces in the text just group the digits and are removed before decoding, so "01 0000" gives the
// three bytes 01, 00 and 00.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// Serialises one object into a fresh buffer. The check is an EXPECT because a fatal ASSERT cannot
// be used in a function that returns a value; after a failed write the caller still gets the bytes
// written so far.
QByteArray Written(const TClassSerializeableAbstract& object) {
  TBinaryWriter w;
  EXPECT_TRUE(object.WriteData(w));
  return w.Data();
}

// Hands back the reader's verdict unchecked, so a caller can expect a refusal as well as a
// success. Bytes left over behind the object are not looked at here.
bool ReadInto(TClassSerializeableAbstract& object, const QByteArray& bytes) {
  TBinaryReader r(bytes);
  return object.ReadData(r);
}

// Builds the stored form of a path by hand, independent of the writer under test: a four-byte tag,
// a 32-bit length, then the UTF-16 units without a terminator. The length counts bytes, not
// characters: "c.grs" has 5 characters, so the length is 10 and the whole block 4 + 4 + 10 = 18
// bytes.
QByteArray TaggedPath(const QString& path) {
  QByteArray b("*WS*");
  // Both the length and the units are copied in the byte order of the machine. The hex texts these
  // blocks are joined with are little-endian, so the comparisons hold on a little-endian host.
  const int32_t n = int32_t(path.size() * 2);
  b.append(reinterpret_cast<const char*>(&n), 4);
  for (QChar c : path) {
    const uint16_t u = c.unicode();
    b.append(reinterpret_cast<const char*>(&u), 2);
  }
  return b;
}

// Pins the size and content of a macro without entries. The groups in the hex text add up to 1 + 7
// + 4 + 1 + 3 + 4 + 1 + 3 = 24 bytes, the offset at which the first entry starts in the tests
// below.
TEST(MacroFile, AnEmptyMacroIsTheTwentyFourByteHead) {
  TClassConfigMacroExecution macro(_Jupiter);
  EXPECT_EQ(Written(macro), Hex("07 2A2A544B4D2A2A 02000000 05 000000 00000000 01 000000"));
}

// Compares against bytes put together by hand, in both directions. A round trip alone would not
// notice a writer and a reader that changed the format in the same way.
TEST(MacroFile, ASelectionEntryIsWrittenAndReadByteForByte) {
  TClassConfigMacroExecution macro(_Jupiter);
  auto entry = std::make_unique<TClassSelectionSettingsFileToExecute>(_Jupiter);
  entry->mSettigsFileToExecuteRelativ_WIDE = QStringLiteral("sel\\a.ses");
  macro.mMacroList.push_back(std::move(entry));
  // The entry count in the head is 1 here, and a single type byte stands between the head and the
  // entry's own record.
  const QByteArray expected = Hex("07 2A2A544B4D2A2A 02000000 05 000000 01000000 01 000000") + Hex("00") +
                              Hex("07 2A2A5345452A2A 01000000 05 01 0000") + TaggedPath("sel\\a.ses");
  // Checks the hand-made expectation before it is used: 24 bytes of head, 1 type byte, 16 bytes of
  // entry header and 26 bytes of path (4 + 4 + 9 characters of 2 bytes) make 67.
  ASSERT_EQ(expected.size(), 67);
  EXPECT_EQ(Written(macro), expected);

  TClassConfigMacroExecution back(_Jupiter);
  ASSERT_TRUE(ReadInto(back, expected));
  ASSERT_EQ(back.mMacroList.size(), 1u);
  EXPECT_EQ(back.mMacroList[0]->Type(), _MacroSelection);
  EXPECT_TRUE(back.mMacroList[0]->IsActive());
  EXPECT_EQ(back.mMacroList[0]->mSettigsFileToExecuteRelativ_WIDE, QStringLiteral("sel\\a.ses"));
  EXPECT_EQ(Written(back), expected);
}

// Gives each field a value that differs from zero or from its neighbour, so that a byte which is
// dropped, swapped or reset on the way shows up. The loop relies on the entry types being numbered
// from 0 to kMacroEntryTypes - 1 without a gap.
TEST(MacroFile, ReservedBytesAndEveryEntryKindSurviveARoundTrip) {
  TClassConfigMacroExecution macro(_Saturn);
  macro.mData.mReserved1 = {1, 2, 3};
  macro.mData.mReserved2 = {4, 5, 6};
  macro.mData.mOverwriteExistingFiles = false;
  for (int type = 0; type < kMacroEntryTypes; ++type) {
    auto entry = CreateMacroEntry(type, _Saturn);
    entry->mSettigsFileToExecuteRelativ_WIDE = QStringLiteral("f%1.x").arg(type);
    // Even types are active and odd ones inactive, so both states pass through the file.
    entry->SetActive(type % 2 == 0);
    entry->mData.mReserved = {uint8_t(type), 7};
    macro.mMacroList.push_back(std::move(entry));
  }
  const QByteArray bytes = Written(macro);
  TClassConfigMacroExecution back(_Saturn);
  ASSERT_TRUE(ReadInto(back, bytes));
  ASSERT_EQ(back.mMacroList.size(), size_t(kMacroEntryTypes));
  for (int type = 0; type < kMacroEntryTypes; ++type) EXPECT_EQ(back.mMacroList[type]->Type(), type);
  // Writing the copy again covers what is not compared field by field: file names, active flags,
  // the overwrite option and the reserved bytes.
  EXPECT_EQ(Written(back), bytes);
}

// Damages one good file in several ways and expects the same outcome each time: the read fails and
// no entry is left in the list, even when an entry in front of the damage was readable.
TEST(MacroFile, AReaderRefusesTheWholeMacroOrNothing) {
  TClassConfigMacroExecution one(_Jupiter);
  auto entry = std::make_unique<TClassSelectionSettingsFileToExecute>(_Jupiter);
  entry->mSettigsFileToExecuteRelativ_WIDE = QStringLiteral("a.ses");
  one.mMacroList.push_back(std::move(entry));
  const QByteArray good = Written(one);

  QByteArray twoClaimed = good;
  // Byte 16 is the low byte of the entry count. The file now promises two entries but ends after
  // the first, so the reader runs out of data only after one entry was read well.
  twoClaimed[16] = 2;
  QByteArray badType = good;
  // Byte 24 is the first one behind the head, the type byte of the first entry.
  badType[24] = 10;
  QByteArray badVersion = good;
  // Byte 8 is the low byte of the version, which a macro writes as 2.
  badVersion[8] = 3;
  const struct {
    const char* what;
    QByteArray bytes;
    TPlanet reader;
  } cases[] = {
      {"head of two entries holding one", twoClaimed, _Jupiter},
      {"type byte 10", badType, _Jupiter},
      {"another body", good, _Saturn},
      {"version 3", badVersion, _Jupiter},
      {"cut inside the head", good.left(20), _Jupiter},
  };
  for (const auto& c : cases) {
    TClassConfigMacroExecution macro(c.reader);
    macro.mData.mOverwriteExistingFiles = false;  // a refused head leaves the old head
    EXPECT_FALSE(ReadInto(macro, c.bytes)) << c.what;
    EXPECT_TRUE(macro.mMacroList.empty()) << c.what;
  }
}

// Here an entry is read on its own, without a macro around it. A refused read has to leave path
// and active flag as they were, which matters to a caller that goes on using the object.
TEST(MacroEntries, APlainEntryOfAnotherVersionOrBodyKeepsItsContents) {
  TClassSelectionSettingsFileToExecute source(_Jupiter);
  source.mSettigsFileToExecuteRelativ_WIDE = QStringLiteral("new.ses");
  QByteArray version2 = Written(source);
  // An entry has its version at byte 8 too. The selection entry writes version 1, so 2 is a
  // version its reader does not take.
  version2[8] = 2;
  TClassSelectionSettingsFileToExecute saturn(_Saturn);
  saturn.mSettigsFileToExecuteRelativ_WIDE = QStringLiteral("new.ses");
  for (const QByteArray& bytes : {version2, Written(saturn)}) {
    TClassSelectionSettingsFileToExecute entry(_Jupiter);
    entry.mSettigsFileToExecuteRelativ_WIDE = QStringLiteral("old.ses");
    // A new entry is active, and the refused bytes hold an active one. Switching this one off
    // first makes it visible if the reader took over the header before refusing.
    entry.SetActive(false);
    EXPECT_FALSE(ReadInto(entry, bytes));
    EXPECT_EQ(entry.mSettigsFileToExecuteRelativ_WIDE, QStringLiteral("old.ses"));
    EXPECT_FALSE(entry.IsActive());
  }
}

// An older record is accepted, its missing flag takes the value false, and the object counts as
// version 2 from then on. Saving a macro with such an entry therefore writes the newer, one byte
// longer record.
TEST(MacroEntries, ADriftChartRecordOfVersionOneIsWrittenAsVersionTwo) {
  TClassDriftChartSettingsFileToExecute chart(_Jupiter);
  // Set to true so that the flag's byte in the new record differs from the false expected after
  // reading the old one.
  chart.mDriftChartSettings2.mShowOutputFile = true;
  chart.mDriftChartSettings.mLatitudeStep = 3.5;
  chart.mSettigsFileToExecuteRelativ_WIDE = QStringLiteral("c.grs");
  const QByteArray v2 = Written(chart);
  // The flag sits between the settings and the path: 16 bytes of header, 96 of settings, 1 flag
  // and 18 of path make 131 bytes. The old record is the same with byte 112 taken out, hence 130.
  ASSERT_EQ(v2.size(), 16 + 96 + 1 + TaggedPath("c.grs").size());
  // Version 1: the same without the show flag.
  QByteArray v1 = v2.left(16 + 96) + v2.mid(16 + 96 + 1);
  v1[8] = 1;

  TClassDriftChartSettingsFileToExecute back(_Jupiter);
  ASSERT_TRUE(ReadInto(back, v1));
  EXPECT_FALSE(back.mDriftChartSettings2.mShowOutputFile);
  EXPECT_EQ(back.mDriftChartSettings.mLatitudeStep, 3.5);
  EXPECT_EQ(back.mData.mVersion, 2);
  QByteArray expected = v2;
  // The rewritten record equals the new one except for the flag, which the old record could not
  // carry.
  expected[16 + 96] = 0;
  EXPECT_EQ(Written(back), expected);
}

// The record is 16 + 18 + 36 = 70 bytes long, the last part being the window block. With 69 bytes
// the read must fail and leave the window at its starting value of -90 instead of the stored -40.
TEST(MacroEntries, TheDriftExtractionEntryNeedsItsWholeWindowBlock) {
  TClassDriftExtractionSettingsFileToExecute entry(_Mars);
  entry.mDriftExtractionSettings.mLatFromDeg = -40;
  entry.mSettigsFileToExecuteRelativ_WIDE = QStringLiteral("d.des");
  const QByteArray bytes = Written(entry);
  EXPECT_EQ(bytes.size(), 16 + TaggedPath("d.des").size() + 36);
  TClassDriftExtractionSettingsFileToExecute back(_Mars);
  EXPECT_FALSE(ReadInto(back, bytes.left(bytes.size() - 1)));
  EXPECT_EQ(back.mDriftExtractionSettings.mLatFromDeg, -90);
  ASSERT_TRUE(ReadInto(back, bytes));
  EXPECT_EQ(back.mDriftExtractionSettings.mLatFromDeg, -40);
  EXPECT_EQ(Written(back), bytes);
}

// Checks the lists a chart entry steps through. Both ends belong to the range: a window counts as
// long as its upper edge does not pass the end, and a drift rate equal to the end value is still
// drawn.
TEST(MacroDriftChart, LatitudeWindowsAndDriftRatesStepByRepeatedAddition) {
  TClassConfigGraphic settings(_Jupiter);
  settings.mModData.mData.mSelLatFrom = -30;
  settings.mModData.mData.mSelLatTo = 30;
  TClassDriftChartSettingsFileToExecute entry(_Jupiter);
  entry.mDriftChartSettings.mUseLatitudeSteps = true;
  entry.mDriftChartSettings.mLatitudeInterval = 20;
  entry.mDriftChartSettings.mLatitudeStep = 10;
  // The start moves on by the step of 10, not by the width of 20, so neighbours overlap by half.
  // The next window after {10, 30} would be {20, 40}, which leaves the range, and so there are
  // five.
  const auto windows = entry.LatitudeWindows(settings);
  const std::vector<std::pair<double, double>> expected = {{-30, -10}, {-20, 0}, {-10, 10}, {0, 20}, {10, 30}};
  EXPECT_EQ(windows, expected);

  TClassDriftChartSettingsFileToExecute drifts(_Jupiter);
  // With the default drift switched off, the entry's own from, to and step are used. From -1 to 1
  // in steps of 0.5 that gives -1, -0.5, 0, 0.5 and 1.
  drifts.mDriftChartSettings.mUseDefaultDrift = false;
  drifts.mDriftChartSettings.mDriftFrom = -1.0;
  drifts.mDriftChartSettings.mDriftTo = 1.0;
  drifts.mDriftChartSettings.mDriftStep = 0.5;
  const auto rates = drifts.DriftRates(settings);
  ASSERT_EQ(rates.size(), 5u);
  EXPECT_DOUBLE_EQ(rates.back(), 1.0);
  // 0.1 in ten steps falls short of 1.0 by rounding: the tolerance keeps it.
  drifts.mDriftChartSettings.mDriftFrom = 0.0;
  drifts.mDriftChartSettings.mDriftStep = 0.1;
  EXPECT_EQ(drifts.DriftRates(settings).size(), 11u);

  // A step of zero or below would never arrive at the end value. Such steps are reported as
  // invalid and give an empty list instead of an endless loop.
  for (double step : {0.0, -0.5}) {
    drifts.mDriftChartSettings.mDriftStep = step;
    EXPECT_TRUE(drifts.HasInvalidSteps());
    EXPECT_TRUE(drifts.DriftRates(settings).empty());
  }
}

// The compact name replaces the file name but keeps folder and extension. It joins both latitudes,
// the drift in tenths of a degree per day with three digits, and the system number. A drift of
// -0.25 is -2.5 tenths, which rounds to the even neighbour -2 and is written as -002.
TEST(MacroDriftChart, TheCompactNameRoundsHalvesToEven) {
  frametest::ProgramFolder program;
  TClassConfig config(false, false);
  TClassConfigGraphic settings(_Jupiter);
  settings.mModData.mData.mSelLatFrom = -10.0;
  settings.mModData.mData.mSelLatTo = 25.0;
  settings.mModData.mData.mModDriftDegPerDay = -0.25;
  settings.mModData.mData.mModSystem = 2;
  TClassDriftChartSettingsFileToExecute entry(_Jupiter);
  entry.mDriftChartSettings.mNamesType = 1;
  EXPECT_EQ(entry.StepFileName(config, settings, QStringLiteral("charts\\my chart.png")),
            QStringLiteral("charts\\-10+25-002_2.png"));
  // The blank in the folder name turns into an underscore as well, so the replacement covers the
  // whole path and not just the last part.
  EXPECT_EQ(entry.StepFileName(config, settings, QStringLiteral("my dir/c.png")),
            QStringLiteral("my_dir/-10+25-002_2.png"));
  // Names type 2 passes the chart's own file name through unchanged.
  entry.mDriftChartSettings.mNamesType = 2;
  EXPECT_EQ(entry.StepFileName(config, settings, QStringLiteral("c.png")), QStringLiteral("c.png"));
}

// A folder of settings files and stand-in tools that record what they were asked.
class MacroRunTest : public ::testing::Test {
 protected:
  // The folder holds three settings files and one other file that "*.ses" must not pick up. The
  // upper-case A.SES shows that matching ignores case while the reported name stays as it is on
  // disk.
  void SetUp() override {
    for (const char* name : {"b.ses", "A.SES", "c.ses"}) {
      TClassConfigSelection settings(_Jupiter);
      ASSERT_TRUE(settings.SaveData(mFolder.file(QString::fromLatin1(name))));
    }
    mFolder.write(QStringLiteral("notes.txt"), "x");
    for (auto& slot : mTools.mRun) {
      slot = [this](const QString& file, bool, TProgress& stop) {
        mRuns << file;
        if (mStopAt == mRuns.size()) stop.RequestStop();
        TMacroToolResult r;
        r.mSucceeded = !mFailing.contains(ExtractFileName(file));
        if (!r.mSucceeded) r.mText = QStringLiteral("tool says no");
        return r;
      };
    }
  }

  // Each call starts with error and process counts of its own, while lines and steps go to the
  // fixture's mProtocol and mProgress and add up over several runs.
  TMacroRun Run() { return TMacroRun{mConfig, mTools, mProtocol, mProgress}; }

  // Builds an active Jupiter entry with an absolute path, so no data folder has a part in finding
  // the files.
  std::unique_ptr<TClassSettingsFileToExecuteAbstract> Entry(const QString& pattern, int type = _MacroSelection) {
    auto entry = CreateMacroEntry(type, _Jupiter);
    entry->mSettigsFileToExecuteRelativ_WIDE = mFolder.file(pattern);
    return entry;
  }

  QString Text(TStringID id) const { return mConfig.GetIDString(id); }

  // Members are constructed in this order and destroyed in reverse, so the program folder exists
  // before mConfig is created and outlives it.
  frametest::ProgramFolder mProgram;
  TClassConfig mConfig{false, false};
  testutil::TempFolder mFolder;
  TMacroTools mTools;
  TMacroProtocol mProtocol;
  TProgress mProgress;
  QStringList mRuns;
  QStringList mFailing;
  int mStopAt = -1;
};

// The number announced beforehand, the processes counted and the final progress position must
// agree, or the bar would end short of its end or past it.
TEST_F(MacroRunTest, APatternRunsTheToolOncePerMatchInNameOrder) {
  const auto entry = Entry(QStringLiteral("*.ses"));
  EXPECT_EQ(entry->GetNumberOfProcessesToExecute(), 3);
  TMacroRun run = Run();
  EXPECT_TRUE(entry->Execute(run, true));
  EXPECT_EQ(mRuns, QStringList({mFolder.file("A.SES"), mFolder.file("b.ses"), mFolder.file("c.ses")}));
  EXPECT_EQ(run.mProcesses, 3);
  EXPECT_EQ(run.mErrors, 0);
  EXPECT_EQ(mProgress.Position(), 3);
  // value() gives an empty string when the line does not exist, so a short protocol fails the
  // comparison instead of reading past the list.
  EXPECT_EQ(mProtocol.Lines().value(1), mFolder.file("b.ses") + " ... " + Text(_ExecuteMacro11));
}

// A pattern without a match is neither a process nor an error, and Execute returns true so that
// the macro goes on with its next entry.
TEST_F(MacroRunTest, NoMatchWritesOneLineAndCountsNothing) {
  const auto entry = Entry(QStringLiteral("*.avs"));
  TMacroRun run = Run();
  EXPECT_TRUE(entry->Execute(run, true));
  ASSERT_EQ(mProtocol.Lines().size(), 1);
  EXPECT_EQ(mProtocol.Lines()[0], FormatText(Text(_ExecuteMacro17), {mFolder.file("*.avs")}));
  EXPECT_EQ(run.mProcesses + run.mErrors, 0);
  // A drift-chart entry says nothing when nothing matches.
  const auto chart = Entry(QStringLiteral("*.grs"), _MacroDriftChart);
  // The same run is used again, so the protocol still holds the one line from before if the chart
  // entry adds none.
  EXPECT_TRUE(chart->Execute(run, true));
  EXPECT_EQ(mProtocol.Lines().size(), 1);
}

// A failure does not end the entry: Execute returns true and c.ses is still to come. On the
// failing file's line the tool's text takes the place of the success text.
TEST_F(MacroRunTest, AFailingToolIsAnErrorWithItsOwnText) {
  mFailing << QStringLiteral("b.ses");
  const auto entry = Entry(QStringLiteral("*.ses"));
  TMacroRun run = Run();
  EXPECT_TRUE(entry->Execute(run, true));
  EXPECT_EQ(run.mErrors, 1);
  EXPECT_EQ(mProtocol.Lines()[1], mFolder.file("b.ses") + " ... tool says no");
}

TEST_F(MacroRunTest, SuccessMustBeSaidNotOnlyAnEmptyText) {
  // A default result has no text and is not marked as succeeded. Judged by the empty text alone it
  // would pass for a success.
  mTools.mRun[_MacroSelection] = [](const QString&, bool, TProgress&) { return TMacroToolResult{}; };
  // An empty slot must be noticed before it is called; the file gets a line and an error of its
  // own.
  mTools.mRun[_MacroMapComputation] = nullptr;
  TMacroRun run = Run();
  Entry(QStringLiteral("a.ses"))->Execute(run, true);
  Entry(QStringLiteral("a.ses"), _MacroMapComputation)->Execute(run, true);
  EXPECT_EQ(run.mErrors, 2);
  EXPECT_EQ(mProtocol.Lines()[0], mFolder.file("A.SES") + " ... " + Text(_ExecuteMacroToolFailed));
  EXPECT_EQ(mProtocol.Lines()[1], mFolder.file("A.SES") + " ... " + Text(_ExecuteMacroToolMissing));
}

// A macro that runs nothing says why instead of ending as a clean run.
TEST_F(MacroRunTest, AMacroThatRunsNothingSaysWhy) {
  const struct {
    const char* what;
    QList<bool> entries;  // active or not, one per entry
    TStringID said;
  } cases[] = {
      {"no entries", {}, _ExecuteMacroNoEntries},
      {"every entry switched off", {false, false}, _ExecuteMacroNoActiveEntries},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMacroProtocol protocol;
    TClassConfigMacroExecution macro(_Jupiter);
    for (bool active : c.entries) {
      // The pattern does match files in the folder, so in the second case the switched-off entries
      // are the one reason why nothing runs.
      macro.mMacroList.push_back(Entry(QStringLiteral("*.ses")));
      macro.mMacroList.back()->SetActive(active);
    }
    TMacroRun run{mConfig, mTools, protocol, mProgress};
    EXPECT_TRUE(macro.Execute(run));
    EXPECT_EQ(protocol.Lines(), QStringList({Text(c.said)}));
    EXPECT_EQ(run.mProcesses + run.mErrors, 0);
    EXPECT_TRUE(mRuns.isEmpty());
  }
}

// A file whose existing output the user kept is passed over by choice, not
// counted as an error; the inputs a run met damaged or passed over are
// warnings under its line, whatever its outcome; a chart entry says the same.
TEST_F(MacroRunTest, AKeptOutputIsNoErrorAndWarningsStandUnderTheFile) {
  const auto tool = [](const QString& file, bool, TProgress&) {
    TMacroToolResult r;
    if (file.endsWith(QLatin1String("b.ses"))) {
      r.mOutputKept = true;
      r.mText = QStringLiteral("kept b.wse");
    } else {
      r.mSucceeded = !file.endsWith(QLatin1String("c.ses"));
      if (!r.mSucceeded) r.mText = QStringLiteral("tool says no");
      r.mWarnings = {QStringLiteral("damaged x\nmore on x"), QStringLiteral("skipped y")};
    }
    return r;
  };
  mTools.mRun[_MacroSelection] = tool;
  TClassConfigGraphic chart(_Jupiter);
  chart.mGraphicFileNameRelativ_WIDE = mFolder.file("c.png");
  ASSERT_TRUE(chart.SaveData(mFolder.file("c.grs")));
  mTools.mChart = [](TClassConfigGraphic&, const QString&, bool, bool, TProgress&) {
    TMacroToolResult r;
    r.mOutputKept = true;
    r.mText = QStringLiteral("kept c.png");
    r.mWarnings = {QStringLiteral("skipped z")};
    return r;
  };
  TMacroRun run = Run();
  EXPECT_TRUE(Entry(QStringLiteral("*.ses"))->Execute(run, false));
  EXPECT_TRUE(Entry(QStringLiteral("c.grs"), _MacroDriftChart)->Execute(run, false));
  // Builds the expected line for one warning. A warning of two lines must appear as two such
  // lines, so "damaged x" and "more on x" are each formatted separately.
  const auto warning = [this](const char* text) {
    return FormatText(Text(_ExecuteMacroWarning), {QLatin1String(text)});
  };
  EXPECT_EQ(mProtocol.Lines(), QStringList({
                                   mFolder.file("A.SES") + " ... " + Text(_ExecuteMacro11),
                                   warning("damaged x"),
                                   warning("more on x"),
                                   warning("skipped y"),
                                   mFolder.file("b.ses") + " ... kept b.wse",
                                   mFolder.file("c.ses") + " ... tool says no",
                                   warning("damaged x"),
                                   warning("more on x"),
                                   warning("skipped y"),
                                   mFolder.file("c.grs") + " ... ",
                                   QStringLiteral("kept c.png"),
                                   warning("skipped z"),
                               }));
  // Three selection files and one chart file count as processes, whatever became of them.
  EXPECT_EQ(run.mProcesses, 4);
  EXPECT_EQ(run.mErrors, 1) << "only the tool that failed";
}

// The stop comes in the second of four possible calls. The interrupted file keeps its line without
// an outcome and counts as the one error, and the second entry is not begun.
TEST_F(MacroRunTest, StoppingInTheSecondOfThreeEndsTheMacro) {
  mStopAt = 2;
  TClassConfigMacroExecution macro(_Jupiter);
  macro.mMacroList.push_back(Entry(QStringLiteral("*.ses")));
  macro.mMacroList.push_back(Entry(QStringLiteral("a.ses")));
  TMacroRun run = Run();
  EXPECT_FALSE(macro.Execute(run));
  EXPECT_EQ(mRuns.size(), 2);
  EXPECT_EQ(run.mErrors, 1);
  const QStringList lines = mProtocol.Lines();
  // The lines are A.SES with its success, b.ses without an outcome, an empty line and the text for
  // a stopped macro.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[1], mFolder.file("b.ses") + " ... ");
  EXPECT_EQ(lines[2], QString());
  EXPECT_EQ(lines[3], Text(_ExecuteMacro07));
}

TEST_F(MacroRunTest, AnInactiveEntryWritesAndCountsNothing) {
  const auto entry = Entry(QStringLiteral("*.ses"));
  entry->SetActive(false);
  TMacroRun run = Run();
  EXPECT_EQ(entry->GetNumberOfProcessesToExecute(), 0);
  EXPECT_TRUE(entry->Execute(run, true));
  EXPECT_TRUE(mProtocol.Lines().isEmpty());
  EXPECT_TRUE(mRuns.isEmpty());
}

TEST_F(MacroRunTest, DriftChartsRunPerWindowAndDriftAndRefuseBadSteps) {
  TClassConfigGraphic settings(_Jupiter);
  settings.mModData.mData.mSelLatFrom = -30;
  settings.mModData.mData.mSelLatTo = 30;
  settings.mModData.mData.mModLongNull = 100;
  settings.mModData.mData.mSelJDFrom = 2451545.0;
  settings.mModData.mData.mSelJDTo = 2451565.0;
  settings.mModData.mData.mModJDNull = 2451545.0;  // tm - JD0 = 10
  settings.mGraphicFileNameRelativ_WIDE = mFolder.file("chart.png");
  ASSERT_TRUE(settings.SaveData(mFolder.file("c.grs")));
  std::vector<std::tuple<double, double, double, double>> charts;  // lat from, lat to, drift, L0
  QStringList names;
  // The tool receives settings already adjusted for the step, so recording them shows the window,
  // drift, longitude and file name each chart would be drawn with.
  mTools.mChart = [&](TClassConfigGraphic& c, const QString&, bool, bool, TProgress&) {
    const auto& m = c.mModData.mData;
    charts.emplace_back(m.mSelLatFrom, m.mSelLatTo, m.mModDriftDegPerDay, m.mModLongNull);
    names << c.mGraphicFileNameRelativ_WIDE;
    return TMacroToolResult{true, {}};
  };
  auto entry = std::make_unique<TClassDriftChartSettingsFileToExecute>(_Jupiter);
  entry->mSettigsFileToExecuteRelativ_WIDE = mFolder.file("c.grs");
  auto& d = entry->mDriftChartSettings;
  d.mUseLatitudeSteps = true;
  d.mLatitudeInterval = 20;
  d.mLatitudeStep = 10;
  d.mUseDefaultDrift = false;
  d.mDriftFrom = 0.5;
  // From and to are equal, which still gives one drift rate. Five latitude windows times one rate
  // make the five charts.
  d.mDriftTo = 0.5;
  d.mDriftStep = 1;
  d.mCenterDriftChart = true;
  d.mNamesType = 1;
  EXPECT_EQ(entry->GetNumberOfProcessesToExecute(), 5);
  TMacroRun run = Run();
  EXPECT_TRUE(entry->Execute(run, true));
  ASSERT_EQ(charts.size(), 5u);
  // Centring moves the longitude by the drift up to the middle of the period. The middle, 2451555,
  // lies 10 days after the reference date, and 100 - 0.5 * 10 is 95.
  EXPECT_DOUBLE_EQ(std::get<3>(charts[0]), 95.0);
  EXPECT_EQ(names[0], mFolder.file("-30-10+005_1.png"));
  EXPECT_EQ(run.mErrors, 0);
  // One line names the settings file, one follows for each of the five charts, and one closes the
  // file with its outcome.
  EXPECT_EQ(mProtocol.Lines().size(), 1 + 5 + 1);
  EXPECT_EQ(mProtocol.Lines().last(), Text(_ExecuteMacro11));

  // The chart's own name for several charts would overwrite them: refused.
  d.mNamesType = 2;
  charts.clear();
  EXPECT_TRUE(entry->Execute(run, true));
  EXPECT_TRUE(charts.empty());
  EXPECT_EQ(mProtocol.Lines().last(), Text(_ExecuteMacroSameOutputName));
  // A refused file counts as one error, however many charts it would have made.
  EXPECT_EQ(run.mErrors, 1);

  // A step of zero would never end: refused before anything runs.
  d.mNamesType = 1;
  d.mDriftStep = 0;
  EXPECT_EQ(entry->GetNumberOfProcessesToExecute(), 0);
  EXPECT_TRUE(entry->Execute(run, true));
  EXPECT_TRUE(charts.empty());
  EXPECT_EQ(run.mErrors, 2);
}

// Steps finer than the editor takes, or a count of charts no run could
// finish, are refused before anything is built; a refused file counts no
// step, so the bar ends at its end.
TEST_F(MacroRunTest, DriftChartStepsAndTheChartCountAreBounded) {
  TClassConfigGraphic settings(_Jupiter);
  settings.mModData.mData.mSelLatFrom = -30;
  settings.mModData.mData.mSelLatTo = 30;
  settings.mGraphicFileNameRelativ_WIDE = mFolder.file("chart.png");
  ASSERT_TRUE(settings.SaveData(mFolder.file("c.grs")));
  int drawn = 0;
  mTools.mChart = [&](TClassConfigGraphic&, const QString&, bool, bool, TProgress&) {
    ++drawn;
    return TMacroToolResult{true, {}};
  };
  // This refusal names the settings file, because its text has a place for the path.
  const QString tooSmall = FormatText(Text(_ExecuteMacroStepTooSmall), {mFolder.file("c.grs")});
  const QString file = mFolder.file("c.grs") + " ... ";
  // The limits follow from the rows: steps of 0.0001 from 0 to 0.0004 give 5 charts, and from 0 to
  // 1 they give 10001, one above the limit of 10000. For the last but one row 6000 windows of 0.01
  // degrees fit between -30 and 30, and 6000 * 10001 is 60006000.
  const struct {
    const char* what;
    double latStep, driftTo, driftStep;
    uint8_t names;
    int counted;
    QString lastLine;
  } cases[] = {
      {"finest drift step", 0, 0.0004, 0.0001, 1, 5, Text(_ExecuteMacro11)},
      {"finer drift step", 0, 0.0004, 0.00001, 1, 0, tooSmall},
      {"finer latitude step", 0.001, 0, 1, 1, 0, tooSmall},
      {"one chart too many", 0, 1, 0.0001, 1, 0, FormatText(Text(_ExecuteMacroTooManyCharts), {"10001", "10000"})},
      {"millions of charts", 0.01, 1, 0.0001, 1, 0,
       FormatText(Text(_ExecuteMacroTooManyCharts), {"60006000", "10000"})},
      {"own name for several charts", 0, 0.0004, 0.0001, 2, 0, Text(_ExecuteMacroSameOutputName)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TClassDriftChartSettingsFileToExecute entry(_Jupiter);
    entry.mSettigsFileToExecuteRelativ_WIDE = mFolder.file("c.grs");
    auto& d = entry.mDriftChartSettings;
    // A latitude step of 0 in the table stands for a case without latitude windows, not for an
    // invalid step.
    d.mUseLatitudeSteps = c.latStep > 0;
    d.mLatitudeInterval = 0.01;
    d.mLatitudeStep = c.latStep;
    d.mUseDefaultDrift = false;
    d.mDriftFrom = 0;
    d.mDriftTo = c.driftTo;
    d.mDriftStep = c.driftStep;
    d.mNamesType = c.names;
    EXPECT_EQ(entry.GetNumberOfProcessesToExecute(), c.counted);
    TMacroProtocol protocol;
    // The progress object is shared by all cases, so it goes back to the start before its final
    // position is compared.
    mProgress.Reset();
    drawn = 0;
    TMacroRun run{mConfig, mTools, protocol, mProgress};
    EXPECT_TRUE(entry.Execute(run, true));
    EXPECT_EQ(drawn, c.counted);
    EXPECT_EQ(mProgress.Position(), c.counted);
    EXPECT_EQ(run.mErrors, c.counted > 0 ? 0 : 1);
    const QStringList lines = protocol.Lines();
    ASSERT_FALSE(lines.isEmpty());
    // Some refusals stand on a line of their own and others behind the file's name, so both forms
    // are accepted.
    EXPECT_TRUE(lines.last() == c.lastLine || lines.last() == file + c.lastLine) << lines.last().toStdString();
  }
}

// Folders match as well as files, and the order ignores case: dir, One, two. Sorting by character
// code would put One first.
TEST(MatchingEntries, TheLastComponentMatchesFilesAndFoldersIgnoringCase) {
  testutil::TempFolder folder;
  folder.write(QStringLiteral("One.SES"), "x");
  folder.write(QStringLiteral("two.ses"), "x");
  folder.write(QStringLiteral("three.sel"), "x");
  QDir(folder.path()).mkdir(QStringLiteral("dir.ses"));
  EXPECT_EQ(FindMatchingEntries(folder.file("*.ses")),
            QStringList({folder.file("dir.ses"), folder.file("One.SES"), folder.file("two.ses")}));
  EXPECT_EQ(FindMatchingEntries(folder.file("t?o.SES")), QStringList({folder.file("two.ses")}));
  // Patterns may also come with backslashes as separators, here combined with a name whose case
  // differs from the one on disk.
  QString windowsStyle = folder.file("one.ses");
  windowsStyle.replace('/', '\\');
  EXPECT_EQ(FindMatchingEntries(windowsStyle).size(), 1);
  EXPECT_TRUE(FindMatchingEntries(folder.file("missing*.x")).isEmpty());
}

}  // namespace
