// The selection window and its sub-dialogs, offscreen: input checks, the
// files dialog over watched folders, a run with Stop, and the macro entry.

#include "selection/ui/dialog_selection.h"

#include "astro/central_meridian_times.h"
#include "base/file_watch.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "base/text_format.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/sound_player.h"
#include "platform/format_settings.h"
#include "records/measurement_files.h"
#include "records/record_file.h"
#include "records/record_log_reference.h"
#include "selection/selection_engine.h"
#include "selection/selection_inputs.h"
#include "drifts/ui/drift_pick.h"
#include "records/single_drift.h"
#include "selection/ui/dialog_selection_channels.h"
#include "selection/ui/dialog_selection_files.h"
#include "selection/ui/dialog_selection_objects.h"
#include "selection/ui/dialog_selection_sorting.h"
#include "selection/ui/dialog_select_error_data_set.h"
#include "records/longitude_shift_files.h"
#include "settings/config_listing.h"
#include "selection/ui/selection_settings_dialogs.h"
#include "settings/config.h"
#include "settings/config_selection.h"
#include "settings/ui/help_window.h"
#include "file_dialog_answer.h"
#include "frame_test_util.h"
#include "test_util.h"
#include "views/ui/file_choosers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QToolButton>

#include <atomic>
#include <stdexcept>
#include <functional>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

using testutil::ProcessEventsFor;
using testutil::WaitFor;

namespace {

// One fixed date is enough here: the window tests are about files, entries and settings, not about
// which dates pass.
constexpr double kJD = 2459000.5;

// ---------------------------------------------------------------- the input checks

struct TInputCase {
  const char* name;
  int planet;
  // Edits a copy of the good inputs, so each case differs from valid input only in what it
  // changes.
  std::function<void(TSelectionInputTexts&)> change;
  bool valid;
  // Compared only when the input is refused. The rows that are expected to pass carry
  // _DlgSelection107 as a filler.
  TStringID message;
};

// A complete set of inputs that passes the check, so that any refusal in the table comes from the
// one change of its row. From and to are the same day, which is still a valid range of one day,
// and the zero errors stay blank because they are switched off.
TSelectionInputTexts GoodInputs() {
  TSelectionInputTexts in;
  in.mL0 = QStringLiteral("0.0");
  in.mDrift = QStringLiteral("0.0000");
  in.mDateRef = QStringLiteral("2000/01/01");
  in.mLongFrom = QStringLiteral("0.0");
  in.mLongTo = QStringLiteral("360.0");
  in.mLatFrom = QStringLiteral("-90.0");
  in.mLatTo = QStringLiteral("+90.0");
  in.mDateFrom = QStringLiteral("2020/05/01");
  in.mDateTo = QStringLiteral("2020/05/01");
  in.mPhaseCMT = QStringLiteral("12");
  in.mPhaseMEA = QStringLiteral("6");
  in.mOutputFile = QStringLiteral("/tmp/a.wse");
  return in;
}

// Each row takes the good inputs, changes one or two fields and expects either acceptance or a
// particular message. The rows come in pairs around a limit, such as 100 and 100.5 for the phase,
// or switch the same value on and off.
TEST(SelectionInputs, ChecksInTheWindowsOrder) {
  TClassConfig config(false, false);
  const TInputCase cases[] = {
      {"defaults with one whole day", _Jupiter, [](auto&) {}, true, _DlgSelection107},
      {"from a day after to", _Jupiter, [](auto& in) { in.mDateFrom = QStringLiteral("2020/05/02"); }, false,
       _DlgEditMacro31},
      {"min and max skip the order", _Jupiter,
       [](auto& in) {
         // The same date was refused in the row above. With mFromMin set the typed date no longer
         // counts, so its order against the other does not either.
         in.mDateFrom = QStringLiteral("2020/05/02");
         in.mFromMin = true;
       },
       true, _DlgSelection107},
      {"L0 360", _Jupiter, [](auto& in) { in.mL0 = QStringLiteral("360"); }, true, _DlgSelection107},
      {"L0 -10", _Jupiter, [](auto& in) { in.mL0 = QStringLiteral("-10"); }, false, _DlgGraphicHelpLines32},
      {"Moon L0 -10", _Moon, [](auto& in) { in.mL0 = QStringLiteral("-10"); }, true, _DlgSelection107},
      {"Moon L0 190", _Moon, [](auto& in) { in.mL0 = QStringLiteral("190"); }, false, _DlgGraphicHelpLines32a},
      {"latitude -90.01", _Jupiter, [](auto& in) { in.mLatFrom = QStringLiteral("-90.01"); }, false, _DlgEditMacro32},
      {"latitude +90.01", _Jupiter, [](auto& in) { in.mLatTo = QStringLiteral("90.01"); }, false, _DlgEditMacro33},
      {"longitudes across 0", _Jupiter,
       [](auto& in) {
         // 350 to 10 is a valid range of 20 degrees across 0. Only equal ends, as in the next row,
         // are refused as empty.
         in.mLongFrom = QStringLiteral("350");
         in.mLongTo = QStringLiteral("10");
       },
       true, _DlgSelection107},
      {"empty longitude range", _Jupiter, [](auto& in) { in.mLongFrom = in.mLongTo = QStringLiteral("10"); }, false,
       _DlgSelection102},
      {"phase 100", _Jupiter,
       [](auto& in) {
         // 100 is the highest value taken. The next two rows show that 100.5 is refused while the
         // correction is on and ignored while it is off.
         in.mPhaseCMTOn = true;
         in.mPhaseCMT = QStringLiteral("100");
       },
       true, _DlgSelection107},
      {"phase 100.5 on", _Jupiter,
       [](auto& in) {
         in.mPhaseMEAOn = true;
         in.mPhaseMEA = QStringLiteral("100.5");
       },
       false, _DlgSelection104},
      {"phase 100.5 off", _Jupiter, [](auto& in) { in.mPhaseMEA = QStringLiteral("100.5"); }, true, _DlgSelection107},
      {"zero error on while blank", _Jupiter, [](auto& in) { in.mZeroLOn = true; }, false, _DlgSelection105},
      {"zero error in latitude 91", _Jupiter,
       [](auto& in) {
         // A latitude error is held to its own limit, and only while it is switched on; 91 lies
         // just beyond 90.
         in.mZeroBOn = true;
         in.mZeroB = QStringLiteral("91");
       },
       false, _DlgSelection106},
      {"a.WSE", _Mars, [](auto& in) { in.mOutputFile = QStringLiteral("/tmp/a.WSE"); }, true, _DlgSelection107},
      {"a.sel for Jupiter", _Jupiter, [](auto& in) { in.mOutputFile = QStringLiteral("/tmp/a.sel"); }, true,
       _DlgSelection107},
      {"a.sel for Saturn", _Saturn, [](auto& in) { in.mOutputFile = QStringLiteral("/tmp/a.sel"); }, false,
       _DlgSelection107},
      {"a.sse for Saturn", _Saturn, [](auto& in) { in.mOutputFile = QStringLiteral("/tmp/a.sse"); }, true,
       _DlgSelection107},
      {"only the extension", _Jupiter, [](auto& in) { in.mOutputFile = QStringLiteral("/tmp/.wse"); }, false,
       _DlgSelection107},
      {"a.txt", _Jupiter, [](auto& in) { in.mOutputFile = QStringLiteral("/tmp/a.txt"); }, false, _DlgSelection107},
      {"drift not a number", _Jupiter, [](auto& in) { in.mDrift = QStringLiteral("1.2.3"); }, false, _DlgPlanning25},
  };
  for (const TInputCase& c : cases) {
    TSelectionInputTexts in = GoodInputs();
    c.change(in);
    // The message is an output of the check and is looked at only when the input was refused.
    TStringID message = _DlgSelection107;
    EXPECT_EQ(CheckSelectionInputs(config, c.planet, in, message), c.valid) << c.name;
    if (!c.valid) {
      EXPECT_EQ(message, c.message) << c.name;
    }
  }
}

// Formatting keeps a sign column: plus, minus, or a blank for what rounds to zero, so 0.04 becomes
// " 0.0". Parsing takes up to 360 and refuses anything left over after the number.
TEST(SelectionInputs, ShiftsAreShownAndTypedAsTheListWants) {
  EXPECT_EQ(FormatShift(12.5), QStringLiteral("+12.5"));
  EXPECT_EQ(FormatShift(0.04), QStringLiteral(" 0.0"));
  EXPECT_EQ(FormatShift(-3.0), QStringLiteral("-3.0"));
  double v = 0.0;
  EXPECT_TRUE(ParseShift(QStringLiteral("360"), v));
  EXPECT_FALSE(ParseShift(QStringLiteral("360.1"), v));
  EXPECT_FALSE(ParseShift(QStringLiteral("12.5x"), v));
  // The decimal separator belongs to the whole program, so it is saved and put back straight after
  // the one call that needs the comma. The value is checked afterwards.
  const QChar separator = platform::DecimalSeparator();
  platform::SetDecimalSeparator(QLatin1Char(','));
  EXPECT_TRUE(ParseShift(QStringLiteral(" 12,5 "), v));
  platform::SetDecimalSeparator(separator);
  EXPECT_DOUBLE_EQ(v, 12.5);
}

// ---------------------------------------------------------------- the folder watcher

TEST(FolderWatch, FollowsFilesOfTheFolderButNotItsSubfolders) {
  testutil::TempFolder dir;
  // The subfolder is made before the watch starts, so that its creation is not counted as a
  // change.
  QDir().mkpath(dir.path() + QStringLiteral("sub"));
  QObject owner;
  auto* watch = new TFileWatch(dir.path(), &owner, TFileWatch::TMode::kFolder);
  int notices = 0;
  QObject::connect(watch, &TFileWatch::FileChanged, &owner, [&notices] { ++notices; });
  ASSERT_TRUE(dir.write(QStringLiteral("a.mea"), "one"));
  // Each step waits for its own notice before the next change is made. Changes that follow too
  // closely could be reported together, and the count would no longer tell them apart.
  ASSERT_TRUE(WaitFor([&] { return notices == 1; }, 5000));
  QFile file(dir.file(QStringLiteral("a.mea")));
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("more");
  file.close();
  ASSERT_TRUE(WaitFor([&] { return notices == 2; }, 5000)) << "an append is seen";
  ASSERT_TRUE(QFile::rename(dir.file(QStringLiteral("a.mea")), dir.file(QStringLiteral("b.mea"))));
  ASSERT_TRUE(WaitFor([&] { return notices == 3; }, 5000)) << "a rename is seen";
  ASSERT_TRUE(dir.write(QStringLiteral("sub/c.mea"), "x"));
  // Nothing signals that no notice is coming, so the test can only let events run for a fixed time
  // and then look at the count.
  ProcessEventsFor(1500);
  EXPECT_EQ(notices, 3) << "a change inside a subfolder is not";
}

// ---------------------------------------------------------------- the window

TClassObjectPositionMeasurement Measurement(double jd, double longitude) {
  TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
  m.mData.mObjectCode.SetText(QStringLiteral("RP SPOT"));
  m.mData.mRegionCode.SetText(QStringLiteral("S3"));
  m.mData.mLat = -20.0f;
  m.SetJulianDate(jd);
  // The longitude is the same in all three systems, so the system chosen in the window does not
  // decide whether the record passes.
  for (int s = 1; s <= 3; ++s) m.SetLongitudeInSystem(s, longitude, true);
  return m;
}

// Answers every message box of the program with the button of kind answer,
// and counts them.
class TBoxAnswerer {
 public:
  // A modal box holds up the code that opened it, but its own event loop still runs timers. The
  // answerer therefore looks every 20 ms for an active box and clicks it, which lets a test call a
  // function that asks questions and simply get control back.
  explicit TBoxAnswerer(TTaliskorButton answer) : mAnswer(answer) {
    QObject::connect(&mTimer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<TDialogMessageBox*>(QApplication::activeModalWidget());
      // A box already answered can stay active for a moment while it closes; without the check
      // against mLast it would be clicked and counted twice.
      if (!box || box == mLast) return;
      // If no button is of the wanted kind the box stays open and is not remembered, so a later
      // tick can still answer it once mAnswer has changed.
      for (int i = 0; i < 4; ++i) {
        if (box->Button(i) && box->ButtonKind(i) == mAnswer) {
          // The box is noted and its text taken before the click, because the click closes it and
          // may run further code before it returns.
          mLast = box;
          mTexts << box->MessageText()->text();
          box->Button(i)->click();
          return;
        }
      }
    });
    mTimer.start(20);
  }
  // Public and read at each tick, so a test can change the answer between two boxes of the same
  // run.
  TTaliskorButton mAnswer;
  QStringList mTexts;

 private:
  QTimer mTimer;
  // A QPointer becomes null when its box is deleted, so a new box that happens to get the same
  // address is not mistaken for the old one.
  QPointer<TDialogMessageBox> mLast;
};

// Gives the window tests five measurement files of one record each, an empty timing file and a
// configuration that points at their folder. Tests work with two sets of settings: Global()
// belongs to the program's configuration, while window.Settings() is the window's own copy, which
// dialogs change first.
class SelectionWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString p = mDir.path();
    SetDataPathProvider([p](int) { return p; });
    QDir().mkpath(p + QStringLiteral("mea"));
    QDir().mkpath(p + QStringLiteral("cmt"));
    for (const char* name : {"abc", "def", "ghi", "jkl", "mno"}) WriteMea(QString::fromLatin1(name));
    // The timing file shares its base name with def.mea and has no records. Together with the five
    // measurement files it makes the six rows the dialog tests count on.
    TClassObjectFileCMT cmt(_Jupiter, p + QStringLiteral("cmt/def.cmt"), false, true, false);
    ASSERT_TRUE(cmt.OpenObjectFile());
    cmt.CloseObjectFile();
    mConfig = std::make_unique<TClassConfig>(false, false);
    mConfig->mGlobalData.mApplicationPlanet = _Jupiter;
    // The overwrite question must come up, as the tests of Stop and of a failed replacement answer
    // it.
    mConfig->mGlobalData.mSkipOverwriteQuestions = false;
    // The engine resolves stored names against the configuration's data folder.
    for (int b = _Sun; b <= _Pluto; ++b) mConfig->Data(b).mDataPathRelativ_WIDE = ToStoredPath(p);
    // Sounds are noted instead of played. The hook refers to the fixture, so TearDown has to
    // remove it before the fixture goes.
    SetProgramSoundHook([this](TProgramSound s) { mSounds << int(s); });
  }
  void TearDown() override {
    SetProgramSoundHook({});
    SetDataPathProvider(nullptr);
  }
  // Writes a file with a single record at longitude 100, enough for the file to be listed and for
  // a run to select something.
  void WriteMea(const QString& name) {
    TClassObjectFileMEA file(_Jupiter, mDir.path() + QStringLiteral("mea/") + name + QStringLiteral(".mea"), false,
                             true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    ASSERT_TRUE(file.AppendObject(Measurement(kJD, 100.0)));
    file.CloseObjectFile();
  }
  // The program's settings. While a window is open they do not show what is being edited in it;
  // for that use window.Settings().
  TClassConfigSelection& Global() { return *mConfig->Data(_Jupiter).mSelectionConfig; }
  QString Output() const { return mDir.path() + QStringLiteral("out.wse"); }

  // The window's files dialog with both folders chosen.
  std::unique_ptr<TDialogSelectionFiles> FilesDialog(TDialogSelection& window) {
    // The dialog receives the window's configuration as well as the global one. The last argument
    // lets list views opened from it change the modified system of the window directly.
    auto dialog = std::make_unique<TDialogSelectionFiles>(&window, window.Config(), *mConfig, nullptr, QPoint(),
                                                          &window.Settings().mModData);
    // In these calls true stands for timing files and false for measurement files. Both kinds are
    // switched on and both folders set, which fills the list.
    dialog->SetKindUsed(true, true);
    dialog->SetKindUsed(false, true);
    dialog->SetFolder(true, mDir.path() + QStringLiteral("cmt"));
    dialog->SetFolder(false, mDir.path() + QStringLiteral("mea"));
    return dialog;
  }

  // Every input file on and the output named: a run can start.
  void ReadyToRun(TDialogSelection& window) {
    auto files = FilesDialog(window);
    // All files are off in a new list, so one toggle switches them all on. accept then takes the
    // list over into the window's settings, where the run will look for it.
    files->ToggleAllFiles();
    files->accept();
    window.mEditSelFileName->setText(Output());
  }

  testutil::TempFolder mDir;
  std::unique_ptr<TClassConfig> mConfig;
  QList<int> mSounds;
};

// The summary counts the files in the folders and the used entries whose file
// is still there, not the entries of the list.
TEST_F(SelectionWindow, FilesSummaryCountsTheFoldersAndTheUsedFilesInThem) {
  TClassConfigSelection& s = Global();
  s.mData.mUseMeasurementsFiles = true;
  s.mData.mUseCentralMeridianTimingsFiles = true;
  s.mMeasurementsFilesDirRelativ_WIDE = ToStoredPath(mDir.path() + QStringLiteral("mea"));
  s.mCentralMeridianTimingsFilesDirRelativ_WIDE = ToStoredPath(mDir.path() + QStringLiteral("cmt"));
  // Three measurement entries are used, but gone.mea is not in the folder. The summary must
  // therefore say 2 of the 5 files present, not 3.
  const std::pair<TTaliskorFileType, const char*> entries[] = {{_ftTaliskorMea, "abc.mea"},
                                                               {_ftTaliskorMea, "def.mea"},
                                                               {_ftTaliskorMea, "gone.mea"},
                                                               {_ftTaliskorCmt, "def.cmt"}};
  for (const auto& [type, name] : entries) {
    auto e = std::make_unique<TClassSelFilesListElement>();
    e->mFileType = type;
    e->mFileName_WIDE = QString::fromLatin1(name);
    e->mData.mUse = true;
    s.mDataFilesList.push_back(std::move(e));
  }
  TDialogSelection window(nullptr, *mConfig, nullptr);
  EXPECT_EQ(window.mLabelNumberOfDataFiles->text(),
            mConfig->GetIDString(_DlgSelection93CMT) + QLatin1Char('\n') +
                FormatText(mConfig->GetIDString(_DlgSelection94MEA), {QStringLiteral("2"), QStringLiteral("5")}));
}

// Goes through the ways to change the list from code: a range, all at once, jumping to an observer
// and typing a shift. At the end it follows one shift through accept into the window's settings.
TEST_F(SelectionWindow, FilesDialogSwitchesRangesGoesToNamesAndTakesShifts) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  auto files = FilesDialog(window);
  // Timing and measurement files of the same observer are two rows: def.cmt and def.mea.
  ASSERT_EQ(files->Files().size(), 6u);
  // Both ends belong to the range, so rows 1 to 4 go on while 0 and 5 stay off.
  files->SwitchRange(1, 4);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(files->Files()[size_t(i)]->mData.mUse, i >= 1 && i <= 4) << i;
  // Two rows are off, so the toggle switches everything on. Only when all are on does it switch
  // them off, as the next call shows.
  files->ToggleAllFiles();
  for (const auto& e : files->Files()) EXPECT_TRUE(e->mData.mUse) << "F10 with one off switches all on";
  files->ToggleAllFiles();
  for (const auto& e : files->Files()) EXPECT_FALSE(e->mData.mUse);
  files->GoTo(QStringLiteral("d"));
  EXPECT_EQ(files->mDataFilesList->item(files->CurrentIndex(), 1)->text(), QStringLiteral("DEF"));
  // No observer starts with z or comes after it, so the jump ends on the last row.
  files->GoTo(QStringLiteral("z"));
  EXPECT_EQ(files->CurrentIndex(), 5);

  // def.cmt: shifts of a timing file that is on.
  int cmtRow = -1;
  // The row of the timing file is found by its type, so the test does not depend on how the two
  // DEF rows are ordered.
  for (int i = 0; i < 6; ++i) {
    if (files->Files()[size_t(i)]->mFileType == _ftTaliskorCmt) cmtRow = i;
  }
  ASSERT_GE(cmtRow, 0);
  files->SetFileUse(cmtRow, true);
  const QChar separator = platform::DecimalSeparator();
  platform::SetDecimalSeparator(QLatin1Char(','));
  // Column 2 holds the SR shift. It is typed with a comma while that is the separator; the
  // separator is back when the cell is read, so the cell shows +12.5.
  EXPECT_TRUE(files->SetShift(cmtRow, 2, QStringLiteral("12,5")));
  platform::SetDecimalSeparator(separator);
  EXPECT_EQ(files->mDataFilesList->item(cmtRow, 2)->text(), QStringLiteral("+12.5"));
  // 360.1 is beyond the limit: the call reports failure and the reason appears in the status bar,
  // without a box.
  EXPECT_FALSE(files->SetShift(cmtRow, 3, QStringLiteral("360.1")));
  EXPECT_TRUE(files->mStatusBar->text().contains(window.Config().GetIDString(_DlgSelection23)));
  files->accept();
  const TClassSelFilesListElement* stored = window.Settings().getSelDataFile(QStringLiteral("def.cmt"));
  ASSERT_NE(stored, nullptr);
  EXPECT_DOUBLE_EQ(stored->mData.mOfsSR_Deg, 12.5);
  EXPECT_TRUE(stored->mData.mUse);
}

// Follows the shifts through a file and back: refused while all are 0, refused below -50, then
// saved, cleared and loaded again. After that it covers a file with two data sets and one made for
// another body.
TEST_F(SelectionWindow, FilesDialogSavesAndLoadsShiftsThroughALongitudeShiftFile) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  auto files = FilesDialog(window);
  int cmtRow = -1;
  for (int i = 0; i < int(files->Files().size()); ++i) {
    if (files->Files()[size_t(i)]->mFileType == _ftTaliskorCmt) cmtRow = i;
  }
  ASSERT_GE(cmtRow, 0);
  files->SetFileUse(cmtRow, true);
  const QString wed = mDir.path() + QStringLiteral("def.wed");
  {
    TBoxAnswerer ok(tkbOK);
    EXPECT_FALSE(files->SaveShiftsTo(wed)) << "all shifts 0";
    ASSERT_EQ(ok.mTexts.size(), 1);
    EXPECT_EQ(ok.mTexts[0], mConfig->GetIDString(_DlgSelection112));
  }
  // This part runs only if the list itself takes -60. The limit checked here belongs to the file,
  // not to the list.
  if (files->SetShift(cmtRow, 2, QStringLiteral("-60"))) {
    // Read back, a shift below -50 would mean "none determined": refused, naming the file.
    TBoxAnswerer ok(tkbOK);
    EXPECT_FALSE(files->SaveShiftsTo(wed));
    ASSERT_EQ(ok.mTexts.size(), 1);
    EXPECT_TRUE(ok.mTexts[0].startsWith(mConfig->GetIDString(_DlgSelectionShiftTooLow)));
    EXPECT_TRUE(ok.mTexts[0].endsWith(files->Files()[size_t(cmtRow)]->mFileName_WIDE));
    EXPECT_FALSE(QFileInfo::exists(wed));
  }
  ASSERT_TRUE(files->SetShift(cmtRow, 2, QStringLiteral("2.5")));
  ASSERT_TRUE(files->SaveShiftsTo(wed));
  // The shifts are cleared before loading, so the 2.5 found afterwards can only have come from the
  // file.
  files->ResetAllShifts(false);
  EXPECT_DOUBLE_EQ(files->Files()[size_t(cmtRow)]->mData.mOfsSR_Deg, 0.0);
  // One data set applies at once.
  ASSERT_TRUE(files->LoadShiftsFrom(wed));
  EXPECT_DOUBLE_EQ(files->Files()[size_t(cmtRow)]->mData.mOfsSR_Deg, 2.5);
  // Two sets ask which; the first is offered.
  TClassErrorDataFile two(_Jupiter, wed);
  ASSERT_TRUE(two.LoadData(wed));
  // The second set is a copy of the first with 9.0 in place of 2.5 and a name of its own. The
  // value found after loading thus tells which set was applied.
  auto second = std::make_unique<TClassErrorDataSet>(_Jupiter);
  second->CopyData(*two.mErrorDataSetList.front());
  second->mName = QStringLiteral("B");
  second->mErrorDataList.front()->mData.mLongitudinalShift = 9.0f;
  two.mErrorDataSetList.front()->mName = QStringLiteral("A");
  two.mErrorDataSetList.push_back(std::move(second));
  ASSERT_TRUE(two.SaveData(wed));
  files->ResetAllShifts(false);
  bool asked = false;
  QTimer chooser;
  // The question for the data set is modal too, so a timer accepts it. Nothing is chosen in it
  // first, which makes the result the set offered by default.
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<TDialogSelectErrorDataSet*>(QApplication::activeModalWidget())) {
      asked = true;
      d->accept();
    }
  });
  chooser.start(20);
  ASSERT_TRUE(files->LoadShiftsFrom(wed));
  EXPECT_TRUE(asked);
  EXPECT_DOUBLE_EQ(files->Files()[size_t(cmtRow)]->mData.mOfsSR_Deg, 2.5) << "set A";
  // Another body's file is named, and nothing changes.
  TClassErrorDataFile saturn(_Saturn, QString());
  const QString other = mDir.path() + QStringLiteral("saturn.wed");
  // The file for the other body needs no data; its planet alone is reason enough to refuse it.
  ASSERT_TRUE(saturn.SaveData(other));
  {
    TBoxAnswerer ok(tkbOK);
    EXPECT_FALSE(files->LoadShiftsFrom(other));
    ASSERT_EQ(ok.mTexts.size(), 1);
    EXPECT_EQ(ok.mTexts[0], mConfig->GetIDString(_DlgSelection05) + other +
                                FormatText(mConfig->GetIDString(_DlgSelection06a), {mConfig->PlanetName(_Saturn)}));
  }
  // The refused file is not remembered as the last one. accept then carries the remembered name
  // into the window's listing settings.
  EXPECT_EQ(files->LastShiftFile(), wed);
  files->accept();
  EXPECT_EQ(RelativeToAbsolutePath(window.Config().Data(_Jupiter).mListingConfig->mErrorFileNameRelativ_WIDE), wed)
      << "the last file goes back with OK";
}

TEST_F(SelectionWindow, FilesDialogOkKeepsTheModifiedSystemItsListViewsChanged) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  auto files = FilesDialog(window);
  // A list view opened from the dialog edits the caller's modified system.
  window.Settings().mModData.mData.mModSystem = 3;
  window.Settings().mModData.mData.mModLongNull = 123.0;
  files->accept();
  EXPECT_EQ(window.Settings().mModData.mData.mModSystem, 3);
  EXPECT_DOUBLE_EQ(window.Settings().mModData.mData.mModLongNull, 123.0);
}

TEST_F(SelectionWindow, EnterOnABadShiftKeepsTheEditorAndWhatWasTyped) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  auto files = FilesDialog(window);
  files->show();
  int cmtRow = -1;
  for (int i = 0; i < int(files->Files().size()); ++i) {
    if (files->Files()[size_t(i)]->mFileType == _ftTaliskorCmt) cmtRow = i;
  }
  ASSERT_GE(cmtRow, 0);
  files->SetFileUse(cmtRow, true);
  // Gives the cell a known good value, so that the refused entry can be seen to change nothing.
  ASSERT_TRUE(files->SetShift(cmtRow, 2, QStringLiteral("1")));
  QTableWidgetItem* cell = files->mDataFilesList->item(cmtRow, 2);
  ASSERT_TRUE(cell->flags() & Qt::ItemIsEditable);
  files->mDataFilesList->setCurrentItem(cell);
  files->mDataFilesList->editItem(cell);
  QLineEdit* editor = nullptr;
  // The editor is created inside the table's viewport, and that is where it is looked for.
  ASSERT_TRUE(
      WaitFor([&] { return (editor = files->mDataFilesList->viewport()->findChild<QLineEdit*>()) != nullptr; }, 5000));
  editor->setText(QStringLiteral("400"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  // Lets events that were queued by the key take effect, since closing an editor could be one of
  // them. Only then does a visible editor mean that the entry was really held back.
  QApplication::processEvents();
  QPointer<QLineEdit> still(editor);
  ASSERT_FALSE(still.isNull());
  EXPECT_TRUE(still->isVisible()) << "the editor stays open";
  EXPECT_EQ(still->text(), QStringLiteral("400"));
  EXPECT_TRUE(files->mStatusBar->text().contains(mConfig->GetIDString(_DlgSelection23)));
  EXPECT_DOUBLE_EQ(files->Files()[size_t(cmtRow)]->mData.mOfsSR_Deg, 1.0);
  // The editor is still in use, so the correction is typed into the same one and Return now stores
  // 12.
  still->setText(QStringLiteral("12"));
  QKeyEvent enter2(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(still, &enter2);
  ASSERT_TRUE(WaitFor([&] { return files->Files()[size_t(cmtRow)]->mData.mOfsSR_Deg == 12.0; }, 5000));
}

// The folders are chosen with "...", never typed: the fields take no keys and
// are drawn on the window's colour, not as fields to type in.
TEST_F(SelectionWindow, FilesDialogFolderFieldsAreShownReadOnly) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  auto files = FilesDialog(window);
  files->show();
  for (QLineEdit* field : {files->mEditCMTDir, files->mEditMEADir}) {
    // The picture taken below needs a field that is shown and has its final size, so the layout is
    // waited for.
    ASSERT_TRUE(testutil::WaitFor([&] { return field->isVisible() && field->width() > 20; }));
    const QString shown = field->text();
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, QStringLiteral("/elsewhere/"));
    EXPECT_EQ(field->text(), shown);
    EXPECT_TRUE(field->isReadOnly());
    // An ordinary field with the same parent and size serves as the comparison: the read-only one
    // must look like the window and not like this one.
    QLineEdit editable(field->parentWidget());
    editable.resize(field->size());
    // Takes one pixel near the right edge at half height, where neither the frame nor a text from
    // the left should be.
    const auto background = [](QLineEdit* edit) {
      const QImage image = edit->grab().toImage();
      return image.pixelColor(image.width() - 6, image.height() / 2);
    };
    EXPECT_EQ(background(field), field->palette().color(QPalette::Window));
    EXPECT_NE(background(field), background(&editable));
  }
  files->reject();
}

TEST_F(SelectionWindow, FilesDialogFollowsItsFoldersAndCancelKeepsTheSettings) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  {
    // This first dialog only puts folders and one used file into the window's settings. They are
    // the state that Cancel must preserve later.
    auto files = FilesDialog(window);
    files->SetFileUse(0, true);
    files->accept();
  }
  TClassConfigSelection before(_Jupiter);
  before.CopyData(window.Settings());
  // Built directly and not by FilesDialog, so that the folders come from the settings stored a
  // moment ago.
  auto files = std::make_unique<TDialogSelectionFiles>(&window, window.Config(), *mConfig, nullptr, QPoint(),
                                                       &window.Settings().mModData);
  ASSERT_EQ(files->Files().size(), 6u);
  // The new name sorts after the others, so the file can be expected at the end of the list. The
  // same holds for the name it is given next.
  ASSERT_TRUE(QFile::copy(mDir.path() + QStringLiteral("mea/abc.mea"), mDir.path() + QStringLiteral("mea/pqr.mea")));
  ASSERT_TRUE(WaitFor([&] { return files->Files().size() == 7u; }, 5000)) << "a copied file appears";
  EXPECT_FALSE(files->Files().back()->mData.mUse) << "new files come off";
  ASSERT_TRUE(QFile::rename(mDir.path() + QStringLiteral("mea/pqr.mea"), mDir.path() + QStringLiteral("mea/stu.mea")));
  ASSERT_TRUE(WaitFor(
      [&] { return files->Files().size() == 7u && files->Files().back()->mFileName_WIDE == QLatin1String("stu.mea"); },
      5000))
      << "a renamed file follows";
  // These two calls change only the dialog's own settings and give Cancel something to throw away.
  files->ToggleSwitchOfAll(4);
  files->AddGlobalShift(QStringLiteral("3"));
  ASSERT_TRUE(QDir(mDir.path() + QStringLiteral("mea")).removeRecursively());
  // Only the timing file is left in the list. Its entries for the vanished folder are kept in the
  // settings, so their shifts are not lost if the folder comes back.
  ASSERT_TRUE(WaitFor([&] { return files->Files().size() == 1u; }, 5000)) << "a removed folder empties its part";
  EXPECT_NE(files->Config().Data(_Jupiter).mSelectionConfig->getSelDataFile(QStringLiteral("abc.mea")), nullptr)
      << "the entries stay";
  files->reject();
  files.reset();
  // The window's settings are compared entry by entry with the copy taken before the dialog
  // opened: neither the switches nor the global shift may have reached them.
  EXPECT_EQ(window.Settings().mDataFilesList.size(), before.mDataFilesList.size());
  for (size_t i = 0; i < before.mDataFilesList.size(); ++i) {
    const TSelFileData& a = before.mDataFilesList[i]->mData;
    const TSelFileData& b = window.Settings().mDataFilesList[i]->mData;
    EXPECT_EQ(a.mUse, b.mUse);
    EXPECT_EQ(a.mUseOfsIR, b.mUseOfsIR);
    EXPECT_DOUBLE_EQ(a.mOfsIR_Deg, b.mOfsIR_Deg);
  }
  EXPECT_EQ(window.Settings().mMeasurementsFilesDirRelativ_WIDE, before.mMeasurementsFilesDirRelativ_WIDE);
}

TEST_F(SelectionWindow, AnOpenListViewPausesTheWatchers) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  auto files = FilesDialog(window);
  files->mDataFilesList->setCurrentCell(0, 1);
  files->OpenCurrentFile();
  QWidget* view = nullptr;
  // The list view is not handed out by the dialog, so it is looked for among the top-level
  // windows: visible, modal to the application and a child of this dialog.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->windowModality() == Qt::ApplicationModal && w->parentWidget() == files.get()) view = w;
  }
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(files->Watcher(false)->IsSuspended());
  EXPECT_TRUE(files->Watcher(true)->IsSuspended());
  view->close();
  // An unreadable file is named, and no list opens.
  ASSERT_TRUE(mDir.write(QStringLiteral("mea/abc.mea"), "not a record file"));
  {
    TBoxAnswerer ok(tkbOK);
    files->mDataFilesList->setCurrentCell(0, 1);
    files->OpenCurrentFile();
    ASSERT_EQ(ok.mTexts.size(), 1);
    EXPECT_TRUE(ok.mTexts[0].contains(QStringLiteral("abc.mea")));
  }
  // The watchers stay suspended until the closed view is really gone. Its deletion is only queued,
  // and the waiting loop would not carry it out by itself, so such events are sent by hand.
  ASSERT_TRUE(WaitFor([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !files->Watcher(false)->IsSuspended();
  }));
  EXPECT_FALSE(files->Watcher(true)->IsSuspended());
}

// Both dialogs edit copies. The test accepts and rejects each kind of change and looks at the
// window's settings after the dialog has gone.
TEST_F(SelectionWindow, ObjectsAndSortingWriteBackOnOkOnly) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  window.Settings().mData.mPCF_MaxDistance = 12.4;
  {
    TDialogSelectionObjects objects(&window, window.Config());
    EXPECT_EQ(objects.mEditPFDistance->text(), QStringLiteral("12"));
    // The code is stored in upper case and cut to six characters, so "rp spot" arrives as "RP
    // SPO".
    objects.mObjectList->setItem(0, 1, new QTableWidgetItem(QStringLiteral("rp spot")));
    objects.accept();
  }
  EXPECT_DOUBLE_EQ(window.Settings().mData.mPCF_MaxDistance, 12.4) << "a distance shown rounded stays as stored";
  EXPECT_EQ(window.Settings().mObjects.mObjectList[0].mObjectCode, QStringLiteral("RP SPO"));
  {
    TDialogSelectionObjects objects(&window, window.Config());
    // 180 is the largest distance. Beyond it OK is disabled, so such a value cannot be accepted at
    // all.
    objects.mEditPFDistance->setText(QStringLiteral("180.5"));
    EXPECT_FALSE(objects.mButtonOk->isEnabled());
    objects.mEditPFDistance->setText(QStringLiteral("180"));
    EXPECT_TRUE(objects.mButtonOk->isEnabled());
    objects.reject();
  }
  {
    TDialogSelectionSorting sorting(&window, window.Config());
    sorting.mRadio[2]->setChecked(true);
    sorting.reject();
  }
  EXPECT_EQ(window.Settings().mData.mSortingType, _NoSorting);
  {
    TDialogSelectionSorting sorting(&window, window.Config());
    // The fourth button stands for the extended sorting, which is also when the button for its
    // criteria becomes available.
    sorting.mRadio[3]->setChecked(true);
    EXPECT_TRUE(sorting.mBtnDefExtSortCrit->isEnabled());
    sorting.accept();
  }
  EXPECT_EQ(window.Settings().mData.mSortingType, _ExtendedSorting);
}

TEST_F(SelectionWindow, ObjectFilterShowsAllTenEntries) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  TDialogSelectionObjects objects(&window, window.Config());
  objects.show();
  QTableWidget* list = objects.mObjectList;
  // The viewport has no height until the dialog has been laid out, and the comparison would fail
  // for that reason alone.
  ASSERT_TRUE(testutil::WaitFor([&] { return list->viewport()->height() > 0; }, 30000));
  EXPECT_GE(list->viewport()->height(), list->verticalHeader()->length()) << "no row cut, no scroll bar";
  objects.reject();
}

// Return in the object grid, in a cell being typed or on the grid itself,
// takes the code and moves the focus on: it never reaches the dialog's
// default button.
TEST_F(SelectionWindow, ReturnInTheObjectGridMovesTheFocusOn) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  TDialogSelectionObjects objects(&window, window.Config());
  objects.show();
  // Keyboard focus can only be checked in an active window, so the test waits for that before it
  // types.
  objects.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&objects));
  QTableWidget* list = objects.mObjectList;
  const QModelIndex cell = list->model()->index(0, 1);
  list->setCurrentIndex(cell);
  list->edit(cell);
  auto* editor = qobject_cast<QLineEdit*>(list->indexWidget(cell));
  ASSERT_NE(editor, nullptr);
  editor->setFocus();
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("spot"));
  QTest::keyClick(editor, Qt::Key_Return);
  // The editor is removed after the key has been handled, not during it. Its absence shows that
  // the code was taken.
  ASSERT_TRUE(testutil::WaitFor([&] { return list->indexWidget(cell) == nullptr; }, 30000));
  ProcessEventsFor(50);
  EXPECT_TRUE(objects.isVisible()) << "the dialog stays open";
  // The result is still 0, so Return did not accept the dialog through its default button.
  EXPECT_EQ(objects.result(), 0);
  EXPECT_EQ(list->item(0, 1)->text(), QStringLiteral("SPOT"));
  EXPECT_EQ(QApplication::focusWidget(), objects.mCheckMoonAndShad) << "the focus went on";

  // The same key again, now with no editor open, where the grid itself has to catch it.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Return);
  ProcessEventsFor(50);
  EXPECT_TRUE(objects.isVisible());
  EXPECT_EQ(objects.result(), 0);
  EXPECT_EQ(QApplication::focusWidget(), objects.mCheckMoonAndShad);
  objects.reject();
}

// The object filter as the engine compiles it: what decides which records pass.
std::vector<std::tuple<bool, int, int, QString>> CompiledObjects(const TClassSelObjects& objects) {
  // Turns the object list into plain tuples that can be compared with ==. Two lists that give
  // equal tuples let the same records pass, even if their texts differ in blanks.
  TRecordObjectFilter filter;
  objects.Objektaufbereitung(filter);
  std::vector<std::tuple<bool, int, int, QString>> cells;
  for (const auto& entry : filter.mEntries)
    for (const TRecordFilterCriterion& c : entry) cells.emplace_back(c.mUse, c.mStart, c.mCount, c.mText);
  return cells;
}

// A leading blank is part of a code because it moves the letter to the second place; a trailing
// one has no effect. So " P" has to stay and "P " may be stored as "P". The table covers loading,
// opening a cell without changing it, and typing.
TEST_F(SelectionWindow, ObjectCodesKeepTheirLeadingBlankTypedOrLoaded) {
  struct TCase {
    const char* name;
    int column;         // 0 measuring point, 2 region (Jupiter)
    const char* typed;  // keys typed into the cell; nullptr: the entry is loaded
    const char* loaded;
    const char* stored;
  };
  const TCase cases[] = {
      {"loaded blank-P", 0, nullptr, " P", " P"},
      {"loaded P-blank", 0, nullptr, "P ", "P"},
      {"loaded blank-E region", 2, nullptr, " E", " E"},
      {"loaded blank-P, edited unchanged", 0, "", " P", " P"},
      {"typed blank-p", 0, " p", "", " P"},
      {"typed p-blank", 0, "p ", "", "P"},
      {"typed blank-e region", 2, " e", "", " E"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDialogSelection window(nullptr, *mConfig, nullptr);
    TSelObjectElement& entry = window.Settings().mObjects.mObjectList[0];
    (c.column == 0 ? entry.mMPointCode : entry.mRegionCode) = QString::fromLatin1(c.loaded);
    entry.mObjectCode = QStringLiteral("SPOT");
    // What the user meant: the code loaded, or the keys typed (upper case).
    TClassSelObjects meant;
    // Keeps what the user meant before the dialog can touch it. The comparison at the end of the
    // pass is made with this copy.
    meant.CopyData(window.Settings().mObjects);
    if (c.typed && *c.typed) {
      TSelObjectElement& typed = meant.mObjectList[0];
      (c.column == 0 ? typed.mMPointCode : typed.mRegionCode) = QString::fromLatin1(c.typed).toUpper();
    }
    {
      TDialogSelectionObjects objects(&window, window.Config());
      if (c.typed) {
        QTableWidgetItem* item = objects.mObjectList->item(0, c.column);
        objects.mObjectList->setCurrentItem(item);
        objects.mObjectList->editItem(item);
        auto* editor = qobject_cast<QLineEdit*>(
            objects.mObjectList->indexWidget(objects.mObjectList->model()->index(0, c.column)));
        ASSERT_NE(editor, nullptr);
        // An empty text means that the cell is opened and left with Return unchanged, which must
        // not cost the loaded code its blank.
        if (*c.typed) {
          editor->selectAll();
          QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        }
        QTest::keyClick(editor, Qt::Key_Return);
        // Return hands the text over once the editor has had its turn.
        ASSERT_TRUE(testutil::WaitFor(
            [&] {
              return objects.mObjectList->indexWidget(objects.mObjectList->model()->index(0, c.column)) == nullptr;
            },
            30000));
      }
      objects.accept();
    }
    const TSelObjectElement& stored = window.Settings().mObjects.mObjectList[0];
    EXPECT_EQ(c.column == 0 ? stored.mMPointCode : stored.mRegionCode, QString::fromLatin1(c.stored));
    // The stored text alone would not prove enough: "P " becomes "P", and only the compiled filter
    // shows that this changes nothing for the records.
    EXPECT_EQ(CompiledObjects(window.Settings().mObjects), CompiledObjects(meant)) << "the same records pass";
  }
  // " P" tests the second character: a P point passes, a P in the first place does not.
  TClassSelObjects objects;
  objects.mObjectList[0].mMPointCode = QStringLiteral(" P");
  TRecordObjectFilter filter;
  objects.Objektaufbereitung(filter);
  TClassObjectPositionMeasurement record = Measurement(kJD, 100.0);
  record.mData.mObjectCode.SetText(QStringLiteral("RP SPOT"));
  // The second character of RP SPOT is P, so it passes. In PR SPOT the P comes first and the
  // second character is R.
  EXPECT_TRUE(record.IsInObjectList(filter));
  record.mData.mObjectCode.SetText(QStringLiteral("PR SPOT"));
  EXPECT_FALSE(record.IsInObjectList(filter));
}

// Channels and measurer code are edited in one dialog but stored in two places, the channel list
// and the object filter. Both must arrive on OK, and a later Cancel must not undo them.
TEST_F(SelectionWindow, FurtherFiltersEditChannelsAndTheMeasurerCode) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  {
    TDialogSelectionChannels channels(&window, window.Config());
    for (int i = 0; i < 5; ++i) channels.AddChannel();
    // The ends are given in reverse order and still mean rows 1 to 4.
    channels.SwitchRange(4, 1);
    const auto& list = channels.Settings().mChannels.mChannelList;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list[size_t(i)]->mData.mUse, i >= 1 && i <= 4) << i;
    channels.ToggleAll();
    for (const auto& c : list) EXPECT_TRUE(c->mData.mUse) << "one off: all on";
    // A letter beyond plain ASCII disables OK; the valid code enables it again.
    channels.mMeasurerCodeEdit->setText(QStringLiteral("M\u00e4R"));
    EXPECT_FALSE(channels.mButtonOK->isEnabled());
    channels.mMeasurerCodeEdit->setText(QStringLiteral("MAR"));
    EXPECT_TRUE(channels.mButtonOK->isEnabled());
    channels.mRadioButtonWithoutThisChannels->setChecked(true);
    channels.accept();
  }
  EXPECT_EQ(window.Settings().mChannels.mChannelList.size(), 5u);
  EXPECT_FALSE(window.Settings().mChannels.mData.mSelectAllListElemnts);
  EXPECT_EQ(window.Settings().mObjects.mData.mMeasurerCode, QStringLiteral("MAR"));
  {
    TDialogSelectionChannels channels(&window, window.Config());
    channels.DeleteAllChannels(false);
    channels.reject();
  }
  EXPECT_EQ(window.Settings().mChannels.mChannelList.size(), 5u) << "Cancel keeps them";
}

TEST_F(SelectionWindow, FurtherFiltersRefuseAnUnprintableCodeAndSwitchByMouse) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  TDialogSelectionChannels channels(&window, window.Config());
  channels.show();
  // Seven rows leave room to widen a range and still have a row outside it.
  for (int i = 0; i < 7; ++i) channels.AddChannel();
  const auto& list = channels.Settings().mChannels.mChannelList;
  QTableWidget* grid = channels.mDataFilesList;
  const auto status = [&] { return channels.mStatusBar->text().trimmed(); };

  // A code with an umlaut: the message, OK disabled, the editor keeps what was typed.
  QTableWidgetItem* code = grid->item(0, 1);
  grid->setCurrentItem(code);
  grid->editItem(code);
  auto* editor = qobject_cast<QComboBox*>(grid->indexWidget(grid->model()->index(0, 1)));
  ASSERT_NE(editor, nullptr);
  editor->setEditText(QStringLiteral("R\u00c4"));
  EXPECT_EQ(status(), mConfig->GetIDString(_DlgSelectionChannels20));
  EXPECT_FALSE(channels.mButtonOK->isEnabled());
  // Return must not commit the refused code: the same editor stays open with its text, and the
  // stored channel is still empty.
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_EQ(grid->indexWidget(grid->model()->index(0, 1)), editor) << "the code cannot be committed";
  EXPECT_EQ(editor->currentText(), QStringLiteral("R\u00c4"));
  EXPECT_EQ(list[0]->mData.mChannel, QString());
  // Five characters are accepted while typing, but only four are stored: RGB12 becomes RGB1.
  editor->setEditText(QStringLiteral("RGB12"));
  EXPECT_TRUE(channels.mButtonOK->isEnabled());
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(testutil::WaitFor([&] { return grid->indexWidget(grid->model()->index(0, 1)) == nullptr; }));
  EXPECT_EQ(list[0]->mData.mChannel, QStringLiteral("RGB1")) << "four characters are kept";
  EXPECT_EQ(status(), QString());

  // Gives the middle of a cell in viewport coordinates, which is what the mouse functions expect.
  const auto cellCentre = [grid](int row, int column) {
    return grid->visualItemRect(grid->item(row, column)).center();
  };
  // Shows the switches of all rows as one text, a digit for each row, so a failed check tells at a
  // glance which rows are wrong.
  const auto uses = [&] {
    QString on;
    for (const auto& c : list) on += c->mData.mUse ? QLatin1Char('1') : QLatin1Char('0');
    return on;
  };
  // Shift+click: rows 2 to 5 from row 2, then to 7 from the same row 2.
  grid->setCurrentCell(1, 0);
  // Rows count from 0 here: from the current row 1 to the clicked row 4. Row 1 is current again
  // afterwards, so the next click with Shift widens the same range to row 6.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(4, 0));
  EXPECT_EQ(uses(), QStringLiteral("0111100"));
  EXPECT_EQ(grid->currentRow(), 1) << "the first row of the range is current again";
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(6, 0));
  EXPECT_EQ(uses(), QStringLiteral("0111111"));
  // A plain click on a check mark switches nothing; a double click on a check
  // cell makes its row current and switches its channel, on the header's
  // check cell all of them, on a code cell nothing. A real double click comes
  // as press, release, double click (QTest's double click alone has no press).
  const auto doubleClick = [](QWidget* on, const QPoint& at) {
    QTest::mouseClick(on, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(on, Qt::LeftButton, Qt::NoModifier, at);
  };
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(2, 0));
  EXPECT_EQ(uses(), QStringLiteral("0111111"));
  grid->setCurrentCell(0, 1);
  // Row 5 was on and goes off, once only, although the helper sends a click before the double
  // click.
  doubleClick(grid->viewport(), cellCentre(5, 0));
  EXPECT_EQ(uses(), QStringLiteral("0111101"));
  EXPECT_EQ(grid->currentRow(), 5);
  QHeaderView* header = grid->horizontalHeader();
  doubleClick(header->viewport(),
              QPoint(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2));
  EXPECT_EQ(uses(), QStringLiteral("1111111")) << "some were off: all on";
  doubleClick(grid->viewport(), cellCentre(3, 1));
  EXPECT_EQ(uses(), QStringLiteral("1111111"));
  channels.reject();
}

// Keys on the further-filters grid: Return alone stays in the grid (no
// button of the dialog is pressed), F1 opens the dialog's help page.
TEST_F(SelectionWindow, FurtherFiltersGridKeepsReturnAndOpensHelpOnF1) {
  frametest::ProgramFolder program;
  // The help pages are linked into the temporary program folder, as F1 must find a page there
  // before it asks for a browser.
  ASSERT_TRUE(QFile::link(QDir(QStringLiteral(TALISKOR_TEST_DATA_DIR "/../../resources/_help")).absolutePath(),
                          program.path() + QStringLiteral("_help")));
  QStringList opened;
  // Notes the page instead of starting a browser. It refers to a local list, so the test replaces
  // it at its end with one that refers to nothing.
  SetHelpBrowserLauncher([&opened](const QUrl& url) {
    opened << url.fileName();
    return true;
  });
  // A menu or box that Return might open is closed and counted, never waited on.
  int popups = 0;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&popups] {
    // Looks for anything that Return may have opened, except the dialog under test, which would
    // otherwise be closed by its own test.
    for (QWidget* w : {QApplication::activePopupWidget(), QApplication::activeModalWidget()}) {
      if (w && !qobject_cast<TDialogSelectionChannels*>(w)) {
        ++popups;
        w->close();
      }
    }
  });
  closer.start(20);
  TDialogSelection window(nullptr, *mConfig, nullptr);
  TDialogSelectionChannels channels(&window, window.Config());
  channels.show();
  channels.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&channels));
  channels.AddChannel();
  QTableWidget* grid = channels.mDataFilesList;
  grid->setCurrentCell(0, 0);
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Return);
  // Gives the timer several ticks to catch a menu or box before the count is read.
  ProcessEventsFor(100);
  EXPECT_EQ(popups, 0) << "Return pressed a button of the dialog";
  EXPECT_TRUE(channels.isVisible());
  EXPECT_EQ(channels.result(), 0);
  EXPECT_EQ(QApplication::focusWidget(), grid);
  QTest::keyClick(grid, Qt::Key_F1);
  EXPECT_EQ(opened, QStringList{QStringLiteral("SelectionFilters.html")});
  channels.reject();
  SetHelpBrowserLauncher([](const QUrl&) { return true; });
}

// The field shows fewer decimals than are stored: 123.46 appears as 123.5. If the window wrote
// back what it shows, each opening would change the value.
TEST_F(SelectionWindow, StoresOnlyWhatWasTyped) {
  Global().mModData.mData.mModLongNull = 123.46;
  {
    TDialogSelection window(nullptr, *mConfig, nullptr);
    EXPECT_EQ(window.mEditL0->text(), QStringLiteral("123.5"));
  }
  EXPECT_DOUBLE_EQ(Global().mModData.mData.mModLongNull, 123.46);
  {
    TDialogSelection window(nullptr, *mConfig, nullptr);
    window.mEditL0->setText(QStringLiteral("10"));
    // setText does not send textEdited, the signal for typing by a user, so the test sends it
    // itself. Without it the window would not treat the text as typed.
    emit window.mEditL0->textEdited(window.mEditL0->text());
  }
  EXPECT_DOUBLE_EQ(Global().mModData.mData.mModLongNull, 10.0);
}

TEST_F(SelectionWindow, PageUpMovesTheDatesByApparitions) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  // A reference into the window's settings, so it shows the new dates after each step without
  // being fetched again.
  TObjectPositionModificationData& m = window.Settings().mModData.mData;
  m.mSelJDFrom = 2459000.5;
  m.mSelJDTo = 2459300.5;
  double from = m.mSelJDFrom, to = m.mSelJDTo, middle = (from + to) / 2.0;
  // The expected dates are worked out with the same function that knows the apparitions, from the
  // dates before the step. The checks allow about a day of difference.
  ASSERT_TRUE(GetApparition(_Jupiter, 0, from, middle, to));
  ASSERT_TRUE(window.StepApparition(0));
  EXPECT_NEAR(m.mSelJDFrom, from, 1.0);
  EXPECT_NEAR(m.mSelJDTo, to, 1.5);
  double from10 = m.mSelJDFrom, to10 = m.mSelJDTo, middle10 = (from10 + to10) / 2.0;
  ASSERT_TRUE(GetApparition(_Jupiter, 2, from10, middle10, to10));
  ASSERT_TRUE(window.StepApparition(2));
  EXPECT_NEAR(m.mSelJDFrom, from10, 1.0);
  // Dates so far ahead that the larger step leaves the known range. The call must fail and leave
  // the dates as they were.
  m.mSelJDFrom = 2487000.5;
  m.mSelJDTo = 2487300.5;
  EXPECT_FALSE(window.StepApparition(2)) << "ten apparitions beyond the range";
  EXPECT_DOUBLE_EQ(m.mSelJDFrom, 2487000.5);
}

TEST_F(SelectionWindow, RunWithStopAsksAndStopsOnYesOnly) {
  QString listed;
  TRecordChooserServices services;
  services.probe = [](TPlanet, const QString&, bool, bool) { return TRecordFileProbe{true, 1, _Jupiter}; };
  services.openList = [&listed](const QString& fileName, bool, int, bool) { listed = fileName; };
  SetRecordChooserServices(TRecordChooserKind::Selections, services);
  TDialogSelection window(nullptr, *mConfig, nullptr);
  ReadyToRun(window);
  ASSERT_TRUE(window.IsValid()) << window.StatusText().toStdString();
  {
    TBoxAnswerer yes(tkbYes);  // open the list at the end
    window.mStartSelektion->click();
    EXPECT_TRUE(QFileInfo::exists(Output()));
    EXPECT_EQ(listed, Output()) << "the selection list opens on the new file";
  }
  EXPECT_EQ(mSounds, QList<int>{int(TProgramSound::kChimes)});
  // Both answers to Stop's question are tried on the same window: No must finish and replace the
  // file, Yes must leave the earlier one alone.
  for (const TTaliskorButton stopAnswer : {tkbNo, tkbYes}) {
    // Dated back, so a replacement shows in the time stamp without waiting.
    {
      // The time stamp can only be set on an open file, hence the block, which closes it again
      // before the run.
      QFile output(Output());
      ASSERT_TRUE(output.open(QIODevice::ReadWrite));
      ASSERT_TRUE(
          output.setFileTime(QFileInfo(Output()).lastModified().addSecs(-60), QFileDevice::FileModificationTime));
    }
    const QDateTime earlier = QFileInfo(Output()).lastModified();
    // Atomic because the hook and the timer need not run on the same thread. inHook tells that the
    // run has reached the hook, release lets it go on.
    std::atomic<bool> inHook{false}, release{false};
    window.Engine().SetBeforeReplaceHook([&] {
      inHook = true;
      // Holds the run just before the replacement until Stop and its question have been dealt
      // with, for a minute at most. So the answer always comes before the files are replaced.
      testutil::WaitFor([&] { return release.load(); }, 60000);
      return true;
    });
    // The overwrite question, Stop and its question, and the final question.
    TBoxAnswerer answers(tkbYes);
    QTimer stopper;
    bool stopped = false;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
      auto* progress = qobject_cast<TProgressWindow*>(QApplication::activeModalWidget());
      if (!progress || !inHook || stopped) return;
      // Set before the click, because the click opens a question with its own event loop, in which
      // this timer goes on firing.
      stopped = true;
      EXPECT_FALSE(window.close()) << "closing is refused while the run goes on";
      // Up to here the answer was Yes, for the overwrite question. Now it becomes the one under
      // test, and after the click No, so that the list is not opened at the end.
      answers.mAnswer = stopAnswer;
      progress->StopButton()->click();
      // Stop's question has been answered when click returns.
      answers.mAnswer = tkbNo;
      // From here on the hook returns and the run either sees the stop or goes on to replace the
      // file.
      release = true;
    });
    stopper.start(20);
    // Returns only when the run and its questions are over, so the checks below need no waiting.
    window.StartSelektionClick();
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(window.IsRunning());
    if (stopAnswer == tkbYes) {
      EXPECT_EQ(QFileInfo(Output()).lastModified(), earlier) << "Yes stops and leaves the earlier file";
    } else {
      EXPECT_NE(QFileInfo(Output()).lastModified(), earlier) << "No goes on and replaces it";
    }
    // The hook refers to variables of this pass, so it is removed before they go.
    window.Engine().SetBeforeReplaceHook({});
  }
}

// A measurement file cut in the middle of a record: after the run the window
// names it in an information box, before it offers the result.
TEST_F(SelectionWindow, ARunOverACutFileNamesItInAnInformationBox) {
  const QString cut = mDir.path() + QStringLiteral("mea/abc.mea");
  int recordSize = 0;
  {
    // Replaces the fixture's one-record file by one of ten records, which can be cut in the middle
    // and still keep whole ones.
    ASSERT_TRUE(QFile::remove(cut));
    TClassObjectFileMEA file(_Jupiter, cut, false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(file.AppendObject(Measurement(kJD + i, 100.0)));
    recordSize = file.GetRecordSize();
    file.CloseObjectFile();
  }
  // The header still counts ten records; five and a half are left.
  ASSERT_TRUE(QFile::resize(cut, kObjectFileHeaderSize + 5 * recordSize + recordSize / 2));
  TDialogSelection window(nullptr, *mConfig, nullptr);
  ReadyToRun(window);
  ASSERT_TRUE(window.IsValid()) << window.StatusText().toStdString();
  // Unlike TBoxAnswerer this one follows a script: the boxes are answered in the order given, so
  // the order itself is tested as well.
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);  // the damaged file
  boxes.ThenClick(tkbNo);  // no list of the result
  window.StartSelektionClick();
  EXPECT_TRUE(boxes.done());
  ASSERT_EQ(boxes.seen().size(), 2u);
  const auto text = [this](TStringID id) { return mConfig->GetIDString(id); };
  EXPECT_EQ(boxes.seen()[0].ikon, tkiInformation);
  // Ten records by the header against five found, then the size of the half record in bytes, in
  // one text with a line for each.
  EXPECT_EQ(boxes.seen()[0].text,
            FormatText(text(_RecordFileCountMismatch), {cut, QStringLiteral("10"), QStringLiteral("5")}) +
                QLatin1Char('\n') + FormatText(text(_RecordFilePartialRecord), {cut, QString::number(recordSize / 2)}));
  EXPECT_EQ(boxes.seen()[1].text, text(_DlgSelection91));
  EXPECT_TRUE(QFileInfo::exists(Output()));
}

// When the new selection cannot take its place and its earlier log cannot be
// put back either (two renames refused in one folder), the earlier log stays
// whole where it waited and the error says where that is.
TEST_F(SelectionWindow, AnEarlierLogThatCannotBePutBackIsNamedWhereItIs) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  ReadyToRun(window);
  ASSERT_TRUE(window.IsValid()) << window.StatusText().toStdString();
  {
    // The first run makes the earlier selection and log. No output exists yet, so there is no
    // overwrite question and the only box is the offer of the list.
    frametest::BoxAnswerer boxes;
    boxes.ThenClick(tkbNo);  // no list of the result
    window.StartSelektionClick();
    ASSERT_TRUE(boxes.done());
  }
  const QString log = TClassSelectionLogReference(_Jupiter, Output()).getLogFileName();
  QFile earlierLog(log);
  ASSERT_TRUE(earlierLog.open(QIODevice::ReadOnly)) << log.toStdString();
  const QByteArray earlier = earlierLog.readAll();
  earlierLog.close();
  QString aside;
  // Stands between the program and its renames; returning true refuses one. Only two are refused,
  // the new selection taking its name and the old log returning to its own. Others, such as moving
  // the old log out of the way, go through.
  SetRenameRefusalForTests([&](const QString& from, const QString& to) {
    if (to == Output()) return true;  // the new selection cannot take its place
    if (to == log && QFileInfo(from).fileName().startsWith(QStringLiteral("~old"))) {
      // The name under which the old log waits is not known beforehand, so it is picked up here
      // and expected in the message later.
      aside = from;  // nor can the earlier log come back
      return true;
    }
    return false;
  });
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbYes);  // replace the earlier selection
  boxes.ThenClick(tkbOK);   // the failure
  window.StartSelektionClick();
  // The refusal refers to local variables and applies to any rename in the program, so it is
  // removed as soon as the run is over.
  SetRenameRefusalForTests(nullptr);
  EXPECT_TRUE(boxes.done());
  ASSERT_EQ(boxes.seen().size(), 2u);
  ASSERT_FALSE(aside.isEmpty());
  const QString told = mConfig->GetIDString(_DlgSelection96) + QLatin1Char('\n') +
                       FormatText(mConfig->GetIDString(_FileEarlierKeptAside), {log, aside});
  EXPECT_EQ(boxes.seen()[1].ikon, tkiError);
  EXPECT_EQ(boxes.seen()[1].text, told);
  QFile kept(aside);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // Not only the name in the message must be right: the file there must still hold the whole
  // earlier log.
  EXPECT_EQ(kept.readAll(), earlier);
}

// Files in the folders but none of them checked: the run says so and writes
// no selection file.
TEST_F(SelectionWindow, ARunWithNoFileCheckedSaysSoAndWritesNothing) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  {
    auto files = FilesDialog(window);
    ASSERT_FALSE(files->Files().empty());
    // The list is accepted as it is, so its entries are stored but none is used. That is a
    // different case from an empty list, which has a message of its own.
    files->accept();
  }
  ASSERT_FALSE(window.Settings().mDataFilesList.empty());
  window.mEditSelFileName->setText(Output());
  // The window accepts these settings; that no file is checked comes to light only when the run
  // starts.
  ASSERT_TRUE(window.IsValid()) << window.StatusText().toStdString();
  frametest::BoxAnswerer boxes;
  // Whatever box comes is closed with OK or No, so the test never waits on it.
  boxes.Then([](TDialogMessageBox& box) {
    // OK is tried before No, and hidden buttons are passed over.
    for (TTaliskorButton kind : {tkbOK, tkbNo})
      for (int i = 0; i < 4; ++i)
        if (box.Button(i) && box.ButtonKind(i) == kind && !box.Button(i)->isHidden()) {
          box.Button(i)->click();
          return;
        }
  });
  window.StartSelektionClick();
  EXPECT_TRUE(boxes.done());
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].ikon, tkiError);
  EXPECT_EQ(boxes.seen()[0].text, mConfig->GetIDString(_DlgSelectionNoFileChecked));
  // The message is also kept as the window's return text, so a caller can read it after the box
  // has gone.
  EXPECT_EQ(window.RetStr(), mConfig->GetIDString(_DlgSelectionNoFileChecked));
  EXPECT_FALSE(QFileInfo::exists(Output()));
  EXPECT_FALSE(mSounds.contains(int(TProgramSound::kChimes)));
}

TEST_F(SelectionWindow, TheResultListShowsTheRunsModifiedSystem) {
  TClassObjectPositionModification* shown = nullptr;
  TObjectPositionModificationData seen;
  TRecordChooserServices services;
  services.probe = [](TPlanet, const QString&, bool, bool) { return TRecordFileProbe{true, 1, _Jupiter}; };
  // When openResult is set it has to be used for the result of a run; a call of the plain list is
  // reported as a failure.
  services.openList = [](const QString&, bool, int, bool) { ADD_FAILURE() << "the plain list opened"; };
  services.openResult = [&](const QString&, TClassObjectPositionModification* modData) {
    shown = modData;
    // The data is copied during the call, because nothing says how long the pointer stays valid.
    // The pointer itself is later only compared with null.
    if (modData) seen = modData->mData;
  };
  SetRecordChooserServices(TRecordChooserKind::Selections, services);
  TDialogSelection window(nullptr, *mConfig, nullptr);
  ReadyToRun(window);
  window.mSpinEditSystem->setValue(2);
  window.mEditL0->setText(QStringLiteral("30.0"));
  emit window.mEditL0->textEdited(window.mEditL0->text());
  // The click switches the phase correction on for the run. The result list must get it switched
  // off, or longitudes that already contain the correction would be corrected twice.
  window.mCheckPhaseCorrMEA->click();
  ASSERT_TRUE(window.IsValid()) << window.StatusText().toStdString();
  TBoxAnswerer yes(tkbYes);
  window.StartSelektionClick();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(seen.mModSystem, 2);
  EXPECT_DOUBLE_EQ(seen.mModLongNull, 30.0);
  EXPECT_FALSE(seen.mModUsePhaseCorrMEA) << "the phase corrections are in the selected longitudes";
  // The run's system goes to three places: the list, the global settings and the window. Only the
  // list gets the phase correction cleared.
  EXPECT_EQ(Global().mModData.mData.mModSystem, 2) << "the global settings take the run's system";
  EXPECT_TRUE(window.Settings().mModData.mData.mModUsePhaseCorrMEA) << "the window's settings keep theirs";
  SetRecordChooserServices(TRecordChooserKind::Selections, TRecordChooserServices{});
}

TEST_F(SelectionWindow, AnExceptionOfTheRunIsShownAndLeavesTheWindowIdle) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  ReadyToRun(window);
  // The return type is written out because a lambda that only throws would otherwise return
  // nothing and not fit the hook.
  window.Engine().SetBeforeReplaceHook([]() -> bool { throw std::runtime_error("disk on fire"); });
  TBoxAnswerer ok(tkbOK);
  window.StartSelektionClick();
  ASSERT_EQ(ok.mTexts.size(), 1);
  // The box shows the program's general message, not the text of the exception. The checks below
  // make sure that the window can be used again and that no output was written.
  EXPECT_EQ(ok.mTexts[0], mConfig->GetIDString(_DlgSelection95));
  EXPECT_EQ(window.RetStr(), mConfig->GetIDString(_DlgSelection95));
  EXPECT_FALSE(window.IsRunning());
  EXPECT_TRUE(window.mStartSelektion->isEnabled());
  EXPECT_TRUE(window.mButtonSelectDataFiles->isEnabled());
  EXPECT_FALSE(QFileInfo::exists(Output()));
}

TEST_F(SelectionWindow, PasteTakesTheChosenDriftInTheModifiedSystem) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  window.mSpinEditSystem->setValue(2);
  // Stands in for the dialog that lets the user choose a drift and returns a fixed one, in system
  // 2 as set in the window.
  SetDriftPicker([](QWidget*, const TDriftPickRequest& request) {
    EXPECT_EQ(request.viewType, _OnlyLongitudes);
    TDriftPick pick;
    pick.drift = std::make_unique<TClassClipboardDriftData>(_Jupiter);
    pick.drift->setLongDrift(QStringLiteral("RS"), QStringLiteral("S3"), 2459000.3, 2458000.5, 2460000.5, 40.0, -0.5, 2,
                             0.0, 0.0, QString(), 3);
    return pick;
  });
  window.PasteDriftData();
  SetDriftPicker({});
  // Refers to the window's settings and not to a copy, so the same name shows the values after
  // pasting and again after the reset.
  const TObjectPositionModificationData& m = window.Settings().mModData.mData;
  EXPECT_DOUBLE_EQ(m.mModLongNull, 40.0);
  EXPECT_DOUBLE_EQ(m.mModDriftDegPerDay, -0.5);
  EXPECT_EQ(window.mEditL0->text(), QStringLiteral("40.0"));
  EXPECT_EQ(window.mMaskEditDateRef->text(), mConfig->GetDatumStr(2459000.3));
  window.ResetDriftData();
  EXPECT_DOUBLE_EQ(m.mModLongNull, 0.0);
  EXPECT_DOUBLE_EQ(m.mModDriftDegPerDay, 0.0);
}

TEST_F(SelectionWindow, ShiftClickSwitchesOnTheRangeFromTheFirstRow) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  auto files = FilesDialog(window);
  files->show();
  QTableWidget* grid = files->mDataFilesList;
  // Builds press and release by hand with the wanted modifier and sends them straight to the
  // viewport, where the grid receives its mouse events.
  const auto click = [grid](int row, Qt::KeyboardModifiers mods) {
    const QPointF at = grid->visualItemRect(grid->item(row, 1)).center();
    const QPointF global = grid->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(grid->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(grid->viewport(), &release);
  };
  const auto key = [](QWidget* to, int code, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
  };
  click(1, Qt::NoModifier);
  click(4, Qt::ShiftModifier);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(files->Files()[size_t(i)]->mData.mUse, i >= 1 && i <= 4) << i;
  // The range starts again from row 1 and not from the row clicked last, so it now covers rows 1
  // to 5.
  click(5, Qt::ShiftModifier);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(files->Files()[size_t(i)]->mData.mUse, i >= 1) << i;
  // Row 0 is still off, so the first F10 switches all on and only the second switches all off.
  key(grid, Qt::Key_F10);
  for (const auto& e : files->Files()) EXPECT_TRUE(e->mData.mUse);
  key(grid, Qt::Key_F10);
  for (const auto& e : files->Files()) EXPECT_FALSE(e->mData.mUse);
  // Typing into the field jumps at once, without Return.
  key(files->mEditGoToObserver, Qt::Key_D, QStringLiteral("d"));
  EXPECT_EQ(files->mEditGoToObserver->text(), QStringLiteral("d"));
  EXPECT_EQ(grid->item(files->CurrentIndex(), 1)->text(), QStringLiteral("DEF"));
}

TEST_F(SelectionWindow, OutputChooserTakesANameThatDoesNotExistYet) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  window.SetChosenOutputFile(Output());
  const QString fresh = mDir.path() + QStringLiteral("fresh.wse");
  // Set up before the click, because the file dialog is modal and click returns only after it has
  // been closed.
  testutil::TFileDialogAnswer answer(fresh);
  window.mButtonSelectSelFile->click();
  EXPECT_TRUE(answer.Typed());
  EXPECT_FALSE(answer.Refused()) << "a new output name is the usual case";
  EXPECT_EQ(window.mEditSelFileName->text(), fresh);
  EXPECT_TRUE(window.IsValid());
  EXPECT_FALSE(QFileInfo::exists(fresh)) << "choosing writes nothing";
}

TEST_F(SelectionWindow, OutputNamesOfOldFormatsTakeTheirShortForm) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  // Old formats take a base name of at most eight characters, so averylongname becomes averylon;
  // the folder is left as it is. The .wse name below is not shortened.
  window.SetChosenOutputFile(mDir.path() + QStringLiteral("averylongname.sel"));
  EXPECT_EQ(QFileInfo(window.mEditSelFileName->text()).fileName(), QStringLiteral("averylon.sel"));
  EXPECT_EQ(QFileInfo(window.mEditSelFileName->text()).absolutePath() + QLatin1Char('/'), mDir.path());
  EXPECT_TRUE(window.IsValid());
  window.SetChosenOutputFile(mDir.path() + QStringLiteral("averylongname.wse"));
  EXPECT_EQ(QFileInfo(window.mEditSelFileName->text()).fileName(), QStringLiteral("averylongname.wse"));
}

TEST_F(SelectionWindow, SettingsFilesPreviewTheirOutputAndItsLog) {
  TClassConfigSelection& s = Global();
  s.mSelectionsFileRelativ_WIDE = ToStoredPath(Output());
  s.mComment_WIDE = QStringLiteral("Oval BA 2020");
  const QString ses = mDir.path() + QStringLiteral("p.ses");
  ASSERT_TRUE(s.SaveData(ses));
  // Shows a settings file as text and tells whether the selection it names has a log. That second
  // answer depends on what is on disk, so it changes after the run at the end although the
  // settings file stays the same.
  TClassSelectionSettingsPreviewGenerator preview(*mConfig);
  QString text;
  ASSERT_TRUE(preview.FillPreviewText(ses, text));
  EXPECT_TRUE(text.contains(QStringLiteral("Oval BA 2020")));
  EXPECT_TRUE(text.contains(mConfig->GetIDString(_DlgSelection44)));
  EXPECT_FALSE(preview.IsLogFileValid(ses)) << "no selection file yet";
  TClassConfigSelection saturn(_Saturn);
  const QString other = mDir.path() + QStringLiteral("s.ses");
  ASSERT_TRUE(saturn.SaveData(other));
  ASSERT_TRUE(preview.FillPreviewText(other, text));
  // A settings file for another body can still be previewed, but it has no log to show.
  EXPECT_TRUE(text.contains(mConfig->PlanetName(_Saturn)));
  EXPECT_FALSE(preview.IsLogFileValid(other));
  // The text still holds the last preview, so finding it empty shows that a refused file clears
  // it.
  EXPECT_FALSE(preview.FillPreviewText(mDir.path() + QStringLiteral("mea/abc.mea"), text));
  EXPECT_TRUE(text.isEmpty());

  // After a run the selection file and its log exist.
  s.mData.mUseMeasurementsFiles = true;
  s.mMeasurementsFilesDirRelativ_WIDE = ToStoredPath(mDir.path() + QStringLiteral("mea"));
  auto e = std::make_unique<TClassSelFilesListElement>();
  e->mFileType = _ftTaliskorMea;
  e->mFileName_WIDE = QStringLiteral("abc.mea");
  e->mData.mUse = true;
  s.mDataFilesList.push_back(std::move(e));
  // The engine is run directly and not through the window; only its output is needed here.
  TClassSelection engine(*mConfig);
  TProgress progress;
  ASSERT_EQ(engine.doIt(true, progress).mStatus, TSelectionResult::kDone);
  EXPECT_TRUE(preview.IsLogFileValid(ses));
}

TEST_F(SelectionWindow, SettingsFilesThatDoNotLoadOrSaveAreNamed) {
  TDialogSelection window(nullptr, *mConfig, nullptr);
  window.Settings().mComment_WIDE = QStringLiteral("kept");
  TClassConfigSelection saturn(_Saturn);
  const QString other = mDir.path() + QStringLiteral("saturn.ses");
  ASSERT_TRUE(saturn.SaveData(other));
  // A file that begins like a settings file and then ends, so that it fails while being loaded and
  // not for its name.
  ASSERT_TRUE(mDir.write(QStringLiteral("damaged.ses"), "**SES**"));
  const QString unwritable = mDir.path() + QStringLiteral("no/such/folder/x.ses");
  // The same answerer closes the three boxes and keeps their texts in order, one for each failed
  // call.
  TBoxAnswerer ok(tkbOK);
  EXPECT_FALSE(window.LoadSettingsFile(other));
  EXPECT_FALSE(window.LoadSettingsFile(mDir.file(QStringLiteral("damaged.ses"))));
  EXPECT_FALSE(window.SaveSettingsFile(unwritable));
  const TClassConfig& c = *mConfig;
  ASSERT_EQ(ok.mTexts.size(), 3);
  // A file for another body is answered with the name of that body, a damaged one only with the
  // general text.
  EXPECT_EQ(ok.mTexts[0], c.GetIDString(_DlgSelection05) + other +
                              FormatText(c.GetIDString(_DlgSelection06a), {c.PlanetName(_Saturn)}));
  EXPECT_EQ(ok.mTexts[1],
            c.GetIDString(_DlgSelection05) + mDir.file(QStringLiteral("damaged.ses")) + c.GetIDString(_DlgSelection06));
  EXPECT_EQ(ok.mTexts[2], c.GetIDString(_DlgSelection13) + unwritable + c.GetIDString(_DlgSelection14));
  EXPECT_EQ(window.Settings().mComment_WIDE, QStringLiteral("kept"));
  // A file that could not be loaded or saved is not remembered as the current settings file, and
  // the comment set at the start is still there.
  EXPECT_TRUE(window.Config().Data(_Jupiter).mSelectionSettingsFileNameRelativ_WIDE.isEmpty());
}

TEST_F(SelectionWindow, MacroRunsSettingsFilesAndReportsInItsText) {
  TClassConfigSelection& s = Global();
  s.mData.mUseMeasurementsFiles = true;
  s.mMeasurementsFilesDirRelativ_WIDE = ToStoredPath(mDir.path() + QStringLiteral("mea"));
  s.mSelectionsFileRelativ_WIDE = ToStoredPath(Output());
  auto e = std::make_unique<TClassSelFilesListElement>();
  e->mFileType = _ftTaliskorMea;
  e->mFileName_WIDE = QStringLiteral("abc.mea");
  e->mData.mUse = true;
  s.mDataFilesList.push_back(std::move(e));
  const QString ses = mDir.path() + QStringLiteral("run.ses");
  ASSERT_TRUE(s.SaveData(ses));
  // The program's settings are emptied after saving, so the run can succeed only with what the
  // macro loads from the file.
  s.ResetData();

  bool cancel = false;
  {
    TDialogSelection window(nullptr, *mConfig, nullptr, ses, true);
    // No answerer is at work here, so a message box would hold the test. The macro has to put its
    // result into RetStr, where an empty text means success.
    window.ExecuteMacro(&cancel);
    EXPECT_EQ(window.RetStr(), QString());
  }
  EXPECT_TRUE(QFileInfo::exists(Output()));
  EXPECT_EQ(RelativeToAbsolutePath(Global().mSelectionsFileRelativ_WIDE), Output()) << "the macro's settings stay";
  EXPECT_EQ(RelativeToAbsolutePath(mConfig->Data(_Jupiter).mSelectionSettingsFileNameRelativ_WIDE), ses);

  TClassConfigSelection saturn(_Saturn);
  const QString other = mDir.path() + QStringLiteral("saturn.ses");
  ASSERT_TRUE(saturn.SaveData(other));
  {
    TDialogSelection window(nullptr, *mConfig, nullptr, other, true);
    window.ExecuteMacro(&cancel);
    // The macro reports a file for another body with the general ending, whereas the window names
    // the planet.
    EXPECT_EQ(window.RetStr(), mConfig->GetIDString(_DlgSelection05) + other + mConfig->GetIDString(_DlgSelection06));
  }
  // The settings load well this time but name an output with an extension that no selection has,
  // so the refusal comes from the check of the inputs.
  Global().mSelectionsFileRelativ_WIDE = ToStoredPath(mDir.path() + QStringLiteral("a.txt"));
  const QString bad = mDir.path() + QStringLiteral("bad.ses");
  ASSERT_TRUE(Global().SaveData(bad));
  {
    TDialogSelection window(nullptr, *mConfig, nullptr, bad, true);
    window.ExecuteMacro(&cancel);
    EXPECT_EQ(window.RetStr(), mConfig->GetIDString(_DlgGraphic89));
  }
  // The one flag was passed to all three macros. Neither the success nor the two failures may
  // count as a cancel by the user.
  EXPECT_FALSE(cancel);
}

}  // namespace
