// The drift averaging window: the checks of its inputs, the corrections in
// the chosen unit, the source list and its menu, the run with its questions,
// the settings files and macro runs.

#include <gtest/gtest.h>

#include <cmath>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "frame_test_util.h"
#include "../lists/english_texts.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/sound_player.h"
#include "driftextract/ui/dialog_drift_averages.h"
#include "platform/format_settings.h"
#include "records/drift_data_files.h"
#include "settings/config.h"
#include "settings/config_drift_extraction_averages.h"
#include "test_util.h"
#include "views/ui/file_choosers.h"

using frametest::BoxAnswerer;

namespace {

// Works the averaging window from outside: source files are written into a temporary folder,
// sources and output go into the program's settings, and a window built on that configuration is
// driven through its edits, buttons, list model or macro entry. Results are read from the window's
// own settings, the boxes it put up and the files on disk. The window edits its settings apart and
// hands them back when it is destroyed, so what a test reads from the program's settings depends
// on whether the window is still alive. Settings must therefore be prepared before a window is
// built, and cases sharing one fixture can influence each other.
constexpr double kJD1 = 2460000.5, kJD2 = 2460002.5;

class DriftAveragesWindow : public ::testing::Test {
 protected:
  // Overwrite questions start switched on, so a run over an existing output asks first unless a
  // test turns that off. The temporary folder is also the data folder, which is why expected
  // relative paths are computed against mDir.
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mConfig.mGlobalData.mSkipOverwriteQuestions = false;
    mConfig.SetDataPath(mDir.path());
    // The sound and viewer callbacks write into the fixture's lists, so a test can check that a
    // run chimed once, or not at all, and which file it asked to have shown.
    SetProgramSoundHook([this](TProgramSound sound) { mSounds << int(sound); });
    TViewerOpeners openers;
    openers.driftData = [this](const QString& name) { mOpened << name; };
    SetViewerOpeners(openers);
  }
  // The hooks and the decimal separator are set through free functions, not through mConfig, so
  // they could outlive the fixture. Two of the callbacks hold this, and file dialog hooks of
  // single tests hold locals by reference; left in place they would point at destroyed objects.
  void TearDown() override {
    SetProgramSoundHook({});
    SetViewerOpeners(TViewerOpeners{});
    SetFileDialogHook(nullptr);
    platform::SetDecimalSeparator(QLatin1Char('.'));
  }
  // Returns the program's settings of the body, not the copy a window is working on. Edits in an
  // open window appear here after that window has gone.
  TClassConfigDriftExtractionAverages& Global(int body = _Jupiter) {
    return *mConfig.Data(body).mDriftExtractionAveragesConfig;
  }
  QString Text(TStringID id) const { return mConfig.GetIDString(id); }
  QString Output() const { return mDir.file(QStringLiteral("mean.daf")); }
  QString File(const char* name) const { return mDir.file(QString::fromLatin1(name)); }

  // A drift-data file of Jupiter with one record per latitude.
  void WriteDdf(const char* name, std::vector<double> latitudes, TDriftDataType type = _GlobalDrift) {
    // Tests write the same name again with another drift type, so the earlier file is taken away
    // first and the new one starts empty.
    QFile::remove(File(name));
    TClassOriginalDriftDataFile f(_Jupiter, File(name), false, true);
    // An ASSERT in a helper leaves the helper, not the calling test: after a failure here the test
    // goes on with a partial file, and its later failures are consequences of this one.
    ASSERT_TRUE(f.OpenDriftDataFileForWrite());
    // The type is fixed before the first record, and each record below is built with the same type
    // and the same 3 and 2.
    ASSERT_TRUE(f.SetDriftDataType(type, 3, 2, kJD1, kJD2, false, 4));
    for (double b : latitudes) {
      // A latitude b becomes a record given b and b + 0.5, so -20 is stored with -20 and -19.5.
      TClassDriftDataRecord r(_Jupiter, type, 3, 2, b, b + 0.5);
      if (type == _GlobalDrift)
        r.SetGlobalDriftData(1.0, 0.75, 0.01, 0, 0.1, 5);
      else
        r.SetMinMaxData(0, 2, -0.25, 1.75, 0, 0);
      ASSERT_TRUE(f.AppendDriftDataRecord(r));
    }
    ASSERT_TRUE(f.CloseDriftDataFile());
  }
  // Appends to the program's settings without looking at the disk, so a missing file can be listed
  // on purpose. Call it before the window is built, since the window works on its own settings
  // from then on.
  void AddSource(const char* name, double deltaDrift = 0) {
    auto e = std::make_unique<TClassDriftExtractionAveragesFilesListElement>();
    e->mFilePathAndNameRelative_WIDE = ToStoredPath(File(name));
    e->mData.mDeltaDriftInDegPerDay = deltaDrift;
    Global().mSourceFilesList.push_back(std::move(e));
  }
  // Two valid sources and the output.
  void UseTwoSources() {
    WriteDdf("a.ddf", {-20, 0, 20});
    WriteDdf("b.ddf", {10});
    AddSource("a.ddf");
    AddSource("b.ddf");
    Global().mOutputFileNameRelativ_WIDE = ToStoredPath(Output());
  }
  // Reads a cell through the model as the view would, formatted and with its sign. Column 0 holds
  // the source name, column 1 the drift correction in the chosen unit.
  static QString Cell(const TDialogDriftExtractionAverages& w, int row, int column) {
    return w.Model()->data(w.Model()->index(row, column), Qt::DisplayRole).toString();
  }

  // Members are built from top to bottom and destroyed in reverse, so the configuration goes
  // before the temporary folder its data path names.
  TEnglishTexts mEnglish;
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  QList<int> mSounds;
  QStringList mOpened;
};

}  // namespace

TEST_F(DriftAveragesWindow, HalfWidthIsCheckedAndOnlyAValidOneStored) {
  UseTwoSources();
  // The order of the cases matters. A window with a valid edit hands its value back on closing, so
  // the rejected texts, which expect the untouched 0.4, stand before 0,5 and 1.5.
  const struct {
    QChar separator;
    const char* text;
    bool valid;
    double stored;
  } cases[] = {
      {'.', "0", false, 0.4}, {'.', "-1", false, 0.4}, {'.', "x", false, 0.4},
      {'.', "", false, 0.4},  {',', "0,5", true, 0.5}, {'.', "1.5", true, 1.5},
  };
  for (const auto& c : cases) {
    // Set before the window is built, so its first texts and the typed one are read under the same
    // separator. With a comma, "0,5" must be taken as 0.5.
    platform::SetDecimalSeparator(c.separator);
    TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
    ASSERT_TRUE(w.IsValid());
    w.mEditLatInterval->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(w.IsValid(), c.valid) << c.text;
    EXPECT_EQ(w.mButtonStart->isEnabled(), c.valid) << c.text;
    if (!c.valid) {
      EXPECT_EQ(w.StatusText(), Text(_DlgDriftExtractionAverages07)) << c.text;
      EXPECT_TRUE(w.StatusIsBold());
    } else {
      EXPECT_FALSE(w.StatusIsBold());
    }
    // Rejected text blocks the start but does not reach the settings: after "x" the edit is
    // invalid while the stored half width is still 0.4.
    EXPECT_DOUBLE_EQ(w.Settings().mData.mDeltaLatDeg, c.stored) << c.text;
  }
}

TEST_F(DriftAveragesWindow, ChecksInOrderAndTheStatusNamesTheCurrentFile) {
  // Nothing is listed and no output is named, so two checks would fail; the message about the
  // sources wins, which fixes the order of the checks. The message about the output appears once a
  // file is listed.
  TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
  EXPECT_EQ(w.StatusText(), Text(_DlgDriftExtractionAverages09));
  WriteDdf("a.ddf", {0});
  w.AddSourceFiles({File("a.ddf")});
  EXPECT_EQ(w.StatusText(), Text(_DlgDriftExtractionAverages08)) << "no output yet";
  w.mEditOutputFile->setText(Output());
  EXPECT_TRUE(w.IsValid());
  EXPECT_TRUE(w.StatusText().isEmpty()) << "checked without a row";
  // The added file becomes the current one, and the status names it.
  w.AddSourceFiles({File("a.ddf")});
  EXPECT_EQ(w.CurrentRow(), 1);
  EXPECT_EQ(w.StatusText(), QDir::toNativeSeparators(File("a.ddf")));
  // Two entries of the same file are listed, so it takes two deletions to empty the list. The
  // output name is still set afterwards, and the message about missing sources returns.
  w.ButtonDeleteSourceFilesClick();
  // Deleting the last file leaves nothing to average.
  w.ButtonDeleteSourceFilesClick();
  EXPECT_EQ(w.Model()->rowCount(), 0);
  EXPECT_FALSE(w.IsValid());
  EXPECT_EQ(w.StatusText(), Text(_DlgDriftExtractionAverages09));
  EXPECT_FALSE(w.mButtonStart->isEnabled());
}

TEST_F(DriftAveragesWindow, CorrectionsShowAndParseInTheChosenUnit) {
  UseTwoSources();
  // Set in the program's settings before the window exists, always in degrees per day. The month
  // column multiplies by 30, so 0.1 shows as +3.000, and typed values are divided by 30 again.
  Global().mSourceFilesList[0]->mData.mDeltaDriftInDegPerDay = 0.1;
  TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
  EXPECT_EQ(Cell(w, 0, 0), QStringLiteral("A"));
  EXPECT_EQ(Cell(w, 0, 1), QStringLiteral("+0.1000"));
  EXPECT_EQ(Cell(w, 1, 1), QStringLiteral("+0.0000"));
  EXPECT_EQ(w.Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), Text(_DlgDriftGraphic15a));

  w.mDriftTypeButtons[1]->setChecked(true);  // degrees per month
  EXPECT_EQ(w.Settings().mData2.mDriftType, _odtDriftInDegPerMonth);
  EXPECT_EQ(w.Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), Text(_DlgDriftGraphic15b));
  EXPECT_EQ(Cell(w, 0, 1), QStringLiteral("+3.000"));
  EXPECT_DOUBLE_EQ(w.Settings().mSourceFilesList[0]->mData.mDeltaDriftInDegPerDay, 0.1) << "stored per day";

  // The edits build on each other. -3 per month is stored as -0.1 per day, and the rejected texts
  // after it must leave that value and its display alone; 0 comes last because it is accepted. The
  // words nan and inf need cases of their own, since a plain conversion to a number can accept
  // them.
  const struct {
    const char* text;
    bool accepted;
    double perDay;
    const char* shown;
  } edits[] = {
      {"-3", true, -0.1, "-3.000"},   {"x", false, -0.1, "-3.000"},    {"nan", false, -0.1, "-3.000"},
      {"inf", false, -0.1, "-3.000"}, {"-inf", false, -0.1, "-3.000"}, {"", false, -0.1, "-3.000"},
      {"0", true, 0.0, "+0.000"},
  };
  for (const auto& e : edits) {
    EXPECT_EQ(w.Model()->setData(w.Model()->index(1, 1), QString::fromLatin1(e.text), Qt::EditRole), e.accepted)
        << e.text;
    // Compared with a tolerance because the value has been through the conversion from months to
    // days.
    EXPECT_NEAR(w.Settings().mSourceFilesList[1]->mData.mDeltaDriftInDegPerDay, e.perDay, 1e-12) << e.text;
    EXPECT_EQ(Cell(w, 1, 1), QString::fromLatin1(e.shown)) << e.text;
  }
  // The file-name column is not edited.
  EXPECT_FALSE(w.Model()->flags(w.Model()->index(0, 0)) & Qt::ItemIsEditable);
  // The flags merely tell a view not to open an editor; a direct call must be turned down by the
  // model itself.
  EXPECT_FALSE(w.Model()->setData(w.Model()->index(0, 0), QStringLiteral("1"), Qt::EditRole));
}

TEST_F(DriftAveragesWindow, AddedFilesAreSortedAppendedAndMayRepeat) {
  WriteDdf("b.ddf", {0});
  WriteDdf("A2.ddf", {0});
  WriteDdf("c.ddf", {0});
  TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
  // The hook stands in for the file dialog: it fills in the chosen files and returns true for OK.
  // The files are handed over out of order, so the order in the list must come from the window.
  SetFileDialogHook([this](TFileDialogRequest& r) {
    EXPECT_EQ(r.mMode, TFileDialogRequest::OpenFiles);
    r.mFiles = {File("c.ddf"), File("b.ddf"), File("A2.ddf")};
    return true;
  });
  w.ButtonAddSourceFilesClick();
  // A second addition goes to the end and is not sorted into the earlier ones, and a file already
  // listed is taken again. That gives A2, B, C and then B once more.
  w.AddSourceFiles({File("b.ddf")});
  ASSERT_EQ(w.Model()->rowCount(), 4);
  const char* names[] = {"A2", "B", "C", "B"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Cell(w, i, 0), QString::fromLatin1(names[i])) << i;
  // The stored count has to follow the list, repeated entries included.
  EXPECT_EQ(w.Settings().mData2.mNumberOfSourceFilesListElements, 4);
  EXPECT_EQ(w.Settings().mSourceFilesList[0]->mFilePathAndNameRelative_WIDE,
            RelativePathAgainst(mDir.path(), File("A2.ddf")))
      << "kept relative to the data folder";
  for (const auto& e : w.Settings().mSourceFilesList) EXPECT_EQ(e->mData.mDeltaDriftInDegPerDay, 0.0);
}

TEST_F(DriftAveragesWindow, ListMenuItemsFollowTheListAndTheBody) {
  const struct {
    TPlanet body;
    bool withFiles;
    bool optimum;
  } cases[] = {
      {_Jupiter, true, true}, {_Saturn, true, true},    {_Mars, true, false},
      {_Sun, true, false},    {_Jupiter, false, false},
  };
  for (const auto& c : cases) {
    mConfig.mGlobalData.mApplicationPlanet = c.body;
    // Each body has its own settings, but Jupiter occurs twice. Without the clearing, its last
    // case would still hold the entry of the first and would not test an empty list.
    Global(c.body).mSourceFilesList.clear();
    if (c.withFiles) {
      auto e = std::make_unique<TClassDriftExtractionAveragesFilesListElement>();
      // No such file is written: the menu states are expected from the list entry alone.
      e->mFilePathAndNameRelative_WIDE = QStringLiteral("x.ddf");
      Global(c.body).mSourceFilesList.push_back(std::move(e));
    }
    TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
    w.UpdateListMenu();
    EXPECT_TRUE(w.mCommandAdd->isEnabled());
    EXPECT_EQ(w.mCommandOpen->isEnabled(), c.withFiles);
    EXPECT_EQ(w.mCommandDelete->isEnabled(), c.withFiles);
    EXPECT_EQ(w.mCommandDeleteAll->isEnabled(), c.withFiles);
    EXPECT_EQ(w.mCommandResetAllDriftCorrectionValues->isEnabled(), c.withFiles);
    // The optimum commands need a listed file and a suitable body. Jupiter with a file has them,
    // Jupiter with an empty list does not, and neither do Mars or the Sun with a file.
    EXPECT_EQ(w.mSetOptimumDriftCorrectionValue->isEnabled(), c.optimum) << c.body;
    EXPECT_EQ(w.mSetAllOptimumDriftCorrectionValue->isEnabled(), c.optimum) << c.body;
  }
}

TEST_F(DriftAveragesWindow, RunWritesTheAveragesChimesAndOffersTheList) {
  UseTwoSources();
  TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
  BoxAnswerer boxes;
  // Answers are queued before the start because the box comes up while the test is waiting further
  // down. Yes leads to the viewer callback, checked through mOpened.
  boxes.ThenClick(tkbYes);  // show the result
  w.ButtonStartClick();
  // Both conditions are needed: the run may be over while its closing box is still to be answered,
  // and checking earlier would miss the box or the opened file.
  ASSERT_TRUE(testutil::WaitFor([&] { return !w.IsRunning() && boxes.done(); }, 60000));
  EXPECT_TRUE(w.Succeeded());
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].text, Text(_DlgDriftExtractionAverages05));
  EXPECT_EQ(mSounds, QList<int>{int(TProgramSound::kChimes)});
  EXPECT_EQ(mOpened, QStringList{Output()});
  TClassDriftAveragesFile result(_Jupiter, Output(), true, false);
  ASSERT_TRUE(result.IsValid());
  // The sources hold the latitudes -20, 0, 20 and 10. They lie at least 10 degrees apart against a
  // half width of 0.4, so no two are merged and four averages remain.
  EXPECT_EQ(result.GetLength(), 4);
  EXPECT_TRUE(QFileInfo::exists(mDir.file(QStringLiteral("mean.dad"))));
}

TEST_F(DriftAveragesWindow, AnExistingOutputIsKeptUntilANewOneIsComplete) {
  UseTwoSources();
  // The content is no real averages file, just bytes that are easy to recognise, so an untouched
  // output can be told from a rewritten one.
  ASSERT_TRUE(mDir.write(QStringLiteral("mean.daf"), QByteArray("earlier averages")));
  {
    // No to the question: nothing happens, the file stays.
    TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
    BoxAnswerer boxes;
    boxes.ThenClick(tkbNo);
    w.ButtonStartClick();
    ASSERT_TRUE(testutil::WaitFor([&] { return boxes.done(); }));
    EXPECT_EQ(boxes.seen()[0].text,
              Text(_DlgMapComputation05) + DoubleAmpersands(Output()) + Text(_DlgMapComputation10a));
    EXPECT_FALSE(w.IsRunning());
    EXPECT_EQ(mDir.read(QStringLiteral("mean.daf")), QByteArray("earlier averages"));
  }
  {
    // Yes, but the sources do not match: the error is shown, the old file
    // lives on and there is no chime.
    WriteDdf("b.ddf", {10}, _MinMaxDrift);
    TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
    BoxAnswerer boxes;
    // The overwrite question comes before the sources are compared, so Yes is used up first and OK
    // closes the error. Here a.ddf holds global drifts and b.ddf min-max drifts.
    boxes.ThenClick(tkbYes);
    boxes.ThenClick(tkbOK);
    w.ButtonStartClick();
    ASSERT_TRUE(testutil::WaitFor([&] { return !w.IsRunning() && boxes.done(); }, 60000));
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.seen()[1].text, Text(_DlgDriftExtractionAverages14));
    EXPECT_EQ(w.RetStr(), Text(_DlgDriftExtractionAverages14));
    EXPECT_FALSE(w.Succeeded());
    // The user had agreed to the replacement, yet the old bytes must survive, so a failing run may
    // not empty or remove the output beforehand.
    EXPECT_EQ(mDir.read(QStringLiteral("mean.daf")), QByteArray("earlier averages"));
    EXPECT_TRUE(mSounds.isEmpty());
  }
  {
    // Questions skipped: the file is replaced without one.
    WriteDdf("b.ddf", {10});
    mConfig.mGlobalData.mSkipOverwriteQuestions = true;
    TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
    BoxAnswerer boxes;
    boxes.ThenClick(tkbNo);  // only the offer to show the result
    w.ButtonStartClick();
    ASSERT_TRUE(testutil::WaitFor([&] { return !w.IsRunning() && boxes.done(); }, 60000));
    EXPECT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(w.Succeeded());
    EXPECT_NE(mDir.read(QStringLiteral("mean.daf")), QByteArray("earlier averages"));
  }
}

TEST_F(DriftAveragesWindow, SettingsFilesAreStoredRelativeAndReturnOnClosing) {
  UseTwoSources();
  const QString das = mDir.file(QStringLiteral("set/avg.das"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(das).absolutePath()));
  {
    TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
    // The suggestion takes folder and base name from the output: mean.daf gives mean.das.
    EXPECT_EQ(w.SuggestedSettingsPath(), mDir.file(QStringLiteral("mean.das")));
    SetFileDialogHook([&](TFileDialogRequest& r) {
      EXPECT_EQ(r.mMode, TFileDialogRequest::SaveFile);
      // The name is given without an extension; the file checked below is avg.das, so saving has
      // to append it.
      r.mFiles = {mDir.file(QStringLiteral("set/avg"))};
      return true;
    });
    w.ButtonSaveSettingsClick();
    ASSERT_TRUE(QFileInfo::exists(das));
    EXPECT_EQ(w.Config().Data(_Jupiter).mDriftExtractionAveragesSettingsFileNameRelativ_WIDE,
              RelativePathAgainst(mDir.path(), das));
    EXPECT_FALSE(QDir::isAbsolutePath(w.Config().Data(_Jupiter).mDriftExtractionAveragesSettingsFileNameRelativ_WIDE));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("  avg")));
    // Changed after saving, so the two values part: the file keeps 0.4, while the window carries
    // 2.5 into the program's settings when the block ends.
    w.mEditLatInterval->setText(QStringLiteral("2.5"));
  }
  // The window's settings and file name are the global ones now.
  EXPECT_DOUBLE_EQ(Global().mData.mDeltaLatDeg, 2.5);
  EXPECT_EQ(mConfig.Data(_Jupiter).mDriftExtractionAveragesSettingsFileNameRelativ_WIDE,
            RelativePathAgainst(mDir.path(), das));

  // Loading: another body's file names that body; a damaged one is refused.
  TClassConfigDriftExtractionAverages saturn(_Saturn);
  const QString other = mDir.file(QStringLiteral("sat.das"));
  ASSERT_TRUE(saturn.SaveData(other));
  ASSERT_TRUE(mDir.write(QStringLiteral("bad.das"), QByteArray("**DAS** damaged")));
  TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
  BoxAnswerer boxes;
  // Answers are used in order, so the first OK belongs to the file of Saturn and the second to the
  // damaged one.
  boxes.ThenClick(tkbOK);
  boxes.ThenClick(tkbOK);
  EXPECT_FALSE(w.LoadSettingsFile(other));
  EXPECT_FALSE(w.LoadSettingsFile(mDir.file(QStringLiteral("bad.das"))));
  ASSERT_TRUE(testutil::WaitFor([&] { return boxes.done(); }));
  EXPECT_EQ(boxes.seen()[0].text,
            Text(_DlgSelection05) + other + FormatText(Text(_DlgSelection06a), {mConfig.PlanetName(_Saturn)}));
  EXPECT_EQ(boxes.seen()[1].text, Text(_DlgSelection05) + mDir.file(QStringLiteral("bad.das")) + Text(_DlgSelection06));
  EXPECT_EQ(w.Model()->rowCount(), 2) << "settings unchanged";
  // This window started from the handed-back 2.5, so reading 0.4 afterwards shows that the file's
  // value replaced it, in the edit too.
  EXPECT_TRUE(w.LoadSettingsFile(das));
  EXPECT_EQ(w.mEditLatInterval->text(), QStringLiteral("0.4")) << "the file's half width, saved before the edit";
}

TEST_F(DriftAveragesWindow, MacroRunsWriteTheOutputOrReportWithoutABox) {
  UseTwoSources();
  const QString das = mDir.file(QStringLiteral("run.das"));
  ASSERT_TRUE(Global().SaveData(das));
  // Has no answers queued and lives through the whole test, so a box from one of the macro runs
  // would show up in the last check.
  BoxAnswerer none;
  {
    TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr, das, true);
    bool cancel = false;
    // The macro runs to its end inside this call, so the results are read at once without waiting.
    // An empty RetStr means there is nothing to report; errors come back as text.
    w.ExecuteMacro(&cancel);
    EXPECT_EQ(w.RetStr(), QString());
    EXPECT_TRUE(w.Succeeded());
    EXPECT_FALSE(w.IsRunning());
  }
  EXPECT_TRUE(QFileInfo::exists(Output()));
  EXPECT_TRUE(QFileInfo::exists(mDir.file(QStringLiteral("mean.dad"))));
  EXPECT_TRUE(mSounds.isEmpty());
  EXPECT_TRUE(mOpened.isEmpty());
  // The macro's settings file becomes the remembered one for the body once the window has closed.
  EXPECT_EQ(mConfig.Data(_Jupiter).mDriftExtractionAveragesSettingsFileNameRelativ_WIDE,
            RelativePathAgainst(mDir.path(), das));

  const QByteArray written = mDir.read(QStringLiteral("mean.daf"));
  {
    // The runner's stop before the first record: no text, no success, the file as it was.
    TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr, das, true);
    // The flag works in both directions: the runner sets it to stop the window, and it must still
    // be set afterwards so that the runner sees the stop.
    bool cancel = true;
    w.ExecuteMacro(&cancel);
    EXPECT_EQ(w.RetStr(), QString());
    EXPECT_FALSE(w.Succeeded());
    EXPECT_TRUE(cancel);
  }
  EXPECT_EQ(mDir.read(QStringLiteral("mean.daf")), written);
  WriteDdf("b.ddf", {10}, _MinMaxDrift);
  {
    TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr, das, true);
    bool cancel = false;
    w.ExecuteMacro(&cancel);
    EXPECT_EQ(w.RetStr(), Text(_DlgDriftExtractionAverages14));
    EXPECT_FALSE(w.Succeeded());
  }
  EXPECT_EQ(mDir.read(QStringLiteral("mean.daf")), written);

  ASSERT_TRUE(mDir.write(QStringLiteral("bad.das"), QByteArray("**DAS**")));
  {
    const QString bad = mDir.file(QStringLiteral("bad.das"));
    TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr, bad, true);
    bool cancel = false;
    w.ExecuteMacro(&cancel);
    EXPECT_EQ(w.RetStr(), Text(_DlgSelection05) + bad + Text(_DlgSelection06));
    EXPECT_FALSE(w.Succeeded());
  }
  EXPECT_TRUE(none.seen().empty()) << "no box in macro mode";
}

// A stored drift correction that is no number, infinite or beyond plus and
// minus 150 degrees per day is refused on loading, by the window and by a
// macro, with a message naming the settings file and the source whose dD it
// is; the bounds themselves load. The settings stay as they were.
TEST_F(DriftAveragesWindow, AStoredCorrectionThatIsNoUsableDriftIsRefusedByName) {
  UseTwoSources();
  const struct {
    double dD;
    bool loads;
    const char* shown;
  } cases[] = {
      // The window takes a loaded file back into the program's settings: the
      // files that load come last.
      {std::nan(""), false, "nan"}, {INFINITY, false, "inf"}, {-INFINITY, false, "-inf"}, {1e17, false, "1e+17"},
      {150.001, false, "150.001"},  {150.0, true, ""},        {-150.0, true, ""},
  };
  for (const auto& c : cases) {
    TClassConfigDriftExtractionAverages stored(_Jupiter);
    // A full copy of usable settings with one value changed, so a refusal can come from that value
    // alone. It is the second entry that changes, and the message must name b.ddf, not the first
    // source.
    ASSERT_TRUE(stored.CopyData(Global()));
    stored.mSourceFilesList[1]->mData.mDeltaDriftInDegPerDay = c.dD;
    const QString das = mDir.file(QStringLiteral("stored.das"));
    ASSERT_TRUE(stored.SaveData(das));
    const QString expected = FormatText(Text(_DlgDriftSettingsBadCorrection),
                                        {das, File("b.ddf"), QString::fromLatin1(c.shown), "-150", "+150"});
    {
      TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
      BoxAnswerer boxes;
      // An answer is queued only where a box is expected; 150.0 and -150.0 must load silently,
      // while 150.001 is already refused.
      if (!c.loads) boxes.ThenClick(tkbOK);
      EXPECT_EQ(w.LoadSettingsFile(das), c.loads) << c.dD;
      if (!c.loads) {
        ASSERT_TRUE(testutil::WaitFor([&] { return boxes.done(); }));
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].text, expected);
        EXPECT_EQ(Cell(w, 1, 1), QStringLiteral("+0.0000")) << "settings unchanged";
      } else {
        EXPECT_DOUBLE_EQ(w.Settings().mSourceFilesList[1]->mData.mDeltaDriftInDegPerDay, c.dD);
      }
    }
    // The loadable cases stop here, since a macro run with them could write the output that the
    // check below expects to be absent.
    if (c.loads) continue;
    TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr, das, true);
    bool cancel = false;
    BoxAnswerer none;
    w.ExecuteMacro(&cancel);
    EXPECT_EQ(w.RetStr(), expected);
    EXPECT_FALSE(w.Succeeded());
    EXPECT_FALSE(QFileInfo::exists(Output())) << "nothing averaged";
  }
}

// Settings that reach the run without a file (the program's own) are held
// to the same bound: the run writes nothing and says which source.
TEST_F(DriftAveragesWindow, ARunRefusesACorrectionThatIsNoUsableDrift) {
  UseTwoSources();
  // Put straight into the program's settings, so the check on loading a file never sees it and the
  // run has to find it. It is the first source this time, so a.ddf is named.
  Global().mSourceFilesList[0]->mData.mDeltaDriftInDegPerDay = std::nan("");
  TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
  BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  w.ButtonStartClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return !w.IsRunning() && boxes.done(); }, 60000));
  EXPECT_FALSE(w.Succeeded());
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].text,
            FormatText(Text(_DlgDriftAveragesBadCorrection), {File("a.ddf"), "nan", "-150", "+150"}));
  EXPECT_FALSE(QFileInfo::exists(Output()));
}

// A source that is no drift-data file (a positional-averages file from a
// loaded list, a missing file) is named after the run beside the cut ones,
// and the list stays for a macro caller.
TEST_F(DriftAveragesWindow, SourcesLeftOutOfARunAreNamed) {
  UseTwoSources();
  ASSERT_TRUE(mDir.write(QStringLiteral("means.pav"), QByteArray(600, '\0')));
  AddSource("means.pav");
  AddSource("gone.ddf");
  const QString das = mDir.file(QStringLiteral("list.das"));
  ASSERT_TRUE(Global().SaveData(das));
  // Clears the program's list after saving, so the sources used below can come only from the
  // settings file.
  Global().ResetData();
  const QStringList named = {FormatText(Text(_DlgDriftExtractionAveragesSkipped), {File("means.pav")}),
                             FormatText(Text(_DlgDriftExtractionAveragesSkipped), {File("gone.ddf")})};
  {
    TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
    ASSERT_TRUE(w.LoadSettingsFile(das));
    BoxAnswerer boxes;
    boxes.ThenClick(tkbOK);  // the warning
    boxes.ThenClick(tkbNo);  // do not show the result
    w.ButtonStartClick();
    ASSERT_TRUE(testutil::WaitFor([&] { return !w.IsRunning() && boxes.done(); }, 60000));
    EXPECT_TRUE(w.Succeeded());
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.seen()[0].ikon, tkiWarning);
    // Both skipped sources share one warning box, one per row in list order. The run goes on with
    // a.ddf and b.ddf and still counts as a success.
    EXPECT_EQ(boxes.seen()[0].text, named.join(QLatin1Char('\n')));
    EXPECT_EQ(w.RunWarnings(), named);
  }
  // Gives the macro run the same start as the first one, without an output in place.
  QFile::remove(Output());
  TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr, das, true);
  bool cancel = false;
  BoxAnswerer none;
  w.ExecuteMacro(&cancel);
  EXPECT_TRUE(w.Succeeded());
  // Skipped sources are no error: RetStr stays empty, and a caller has to ask RunWarnings for
  // them.
  EXPECT_EQ(w.RetStr(), QString());
  EXPECT_EQ(w.RunWarnings(), named);
}

// The list menu speaks of files, not images.
TEST_F(DriftAveragesWindow, ListMenuNamesFiles) {
  TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
  w.UpdateListMenu();
  EXPECT_EQ(w.mCommandOpen->text(), Text(_DlgDriftAveragesOpenFile));
  EXPECT_EQ(w.mCommandDeleteAll->text(), Text(_DlgDriftAveragesRemoveAllFiles));
  for (QAction* a : w.mDataFilesListPopUp->actions())
    EXPECT_FALSE(a->text().contains(QStringLiteral("image"), Qt::CaseInsensitive)) << a->text().toStdString();
}

// A chooser whose field is empty opens where the step before wrote its
// output: the drift extraction's ".ddf" folder for the list of sources,
// not the data folder; with nothing written yet, the data folder.
TEST_F(DriftAveragesWindow, AddingSourcesOpensWhereTheLastDriftDataFileWasWritten) {
  SetDataPathProvider([this](int) { return mConfig.GetDataPath(); });
  QStringList folders;
  SetFileDialogHook([&](TFileDialogRequest& r) {
    folders << r.mInitialFolder;
    // Returning false cancels the dialog, so nothing is added and the folder it would have opened
    // in is the one thing recorded.
    return false;
  });
  TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
  w.ButtonAddSourceFilesClick();
  // A drift-data file put in place in another folder, as a run puts its output.
  const QString elsewhere = mDir.file(QStringLiteral("runs"));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  ASSERT_TRUE(mDir.write(QStringLiteral("runs/.work"), QByteArray("x")));
  // Moving a finished file over its final name is the step that must be noticed. The content does
  // not matter here, just the folder and the .ddf name.
  ASSERT_TRUE(RenameFileOver(mDir.file(QStringLiteral("runs/.work")), mDir.file(QStringLiteral("runs/new.ddf"))));
  w.ButtonAddSourceFilesClick();
  // The provider holds this and TearDown does not remove it, so it is cleared here, ahead of the
  // ASSERT that could leave the test early.
  SetDataPathProvider(nullptr);
  ASSERT_EQ(folders.size(), 2);
  EXPECT_EQ(QDir::cleanPath(folders[0]), QDir::cleanPath(mConfig.GetDataPath()));
  EXPECT_EQ(QDir::cleanPath(folders[1]), QDir::cleanPath(elsewhere));
}
