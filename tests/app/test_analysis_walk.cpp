// The analysis road walked from the main menu over timing files the test
// writes: a selection, its positional averages, the observers' longitude
// shifts, and a second selection that takes those shifts in through the
// selection's files dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <functional>
#include <map>

#include "app/ui/main_window.h"
#include "averages/ui/dialog_averages_tool.h"
#include "base/paths.h"
#include "base/ui/message_box.h"
#include "frame_test_util.h"
#include "records/data_files_list.h"
#include "records/longitude_shift_files.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"
#include "selection/ui/dialog_select_error_data_set.h"
#include "selection/ui/dialog_selection.h"
#include "selection/ui/dialog_selection_files.h"
#include "settings/config.h"
#include "settings/config_error_computation.h"
#include "settings/config_positional_averages.h"
#include "test_util.h"

namespace {

using frametest::BoxAnswerer;
using frametest::OnModal;
using testutil::WaitFor;

// Day zero of the written timings. Record i is dated kJD + i, and Longitudes subtracts kJD again
// to get i back.
constexpr double kJD = 2459000.5;

// Goes through the sub-windows and returns the first whose content is a T. Null means none is
// open, so callers poll it both for a window to appear and for one to be gone.
template <class T>
T* OpenedWindow(TDialogHauptfenster& w) {
  for (QMdiSubWindow* s : w.MdiArea()->subWindowList())
    if (auto* t = dynamic_cast<T*>(s->widget())) return t;
  return nullptr;
}

// Timings of one observer: a spot drifting 0.1 degree a day from start.
void WriteTimings(const QString& file, double start) {
  TClassObjectFileCMT cmt(_Jupiter, file, false, true, false);
  ASSERT_TRUE(cmt.OpenObjectFile());
  // One record a day for thirty days; two observers therefore give the 60 records the test counts
  // in each selection.
  for (int i = 0; i < 30; ++i) {
    TClassObjectPositionCentralMeridianTiming t(_Jupiter);
    t.mData.mObjectCode.SetText(QStringLiteral("RS SPOT"));
    t.mData.mRegionCode.SetText(QStringLiteral("S3"));
    t.mData.mErrLong = 0.5f;
    t.mData.mOrientation = _SR;
    t.SetJulianDate(kJD + i);
    // All three systems get the same longitude, so the comparison does not hang on the system read
    // back: start 100 and i = 3 give 100.3 in each.
    for (int s = 1; s <= 3; ++s) t.SetLongitudeInSystem(s, start + 0.1 * i, true);
    ASSERT_TRUE(cmt.AppendObject(t));
  }
  ASSERT_TRUE(cmt.CloseObjectFile());
}

// The settings' list of selection files holds the one name, in use.
template <class Element>
void UseOnly(TFilesList<Element>& list, const QString& name) {
  auto e = std::make_unique<Element>();
  e->mFileType = _ftTaliskorWse;
  // Callers pass a bare file name; the folder is set apart from it, in
  // mSelectionsFilesDirRelativ_WIDE.
  e->mFileName_WIDE = name;
  e->mUse = true;
  // Whatever the settings listed before is dropped, otherwise the computation could take in
  // further selections.
  list.clear();
  list.push_back(std::move(e));
}

// The System II longitude of every record of a selection file, by observer and day.
std::map<std::pair<QString, int>, double> Longitudes(const QString& wse) {
  std::map<std::pair<QString, int>, double> out;
  TClassObjectFileWSE file(_Jupiter, wse, true, false, false);
  // A file that cannot be opened gives an empty map, and the caller's check for 60 records then
  // fails.
  if (!file.OpenObjectFile()) return out;
  for (int i = 0; i < file.GetLength(); ++i) {
    auto r = file.GetObjectPosition(i);
    auto* sel = dynamic_cast<TClassObjectPositionSelection*>(r.get());
    if (!sel) continue;
    // The observer is put in upper case so that a lookup of "AAA" does not depend on how the code
    // was stored. The date is rounded to the nearest whole day, so a tiny error in the Julian date
    // cannot miss the key. Two records of one observer on one day would share an entry, the later
    // one winning, and the count would fall below 60.
    out[{sel->Selection().mObserverCode_WIDE.Text().toUpper(), int(std::lround(sel->GetJulianDate() - kJD))}] =
        sel->GetLongitudeInSystem(2, true);
  }
  file.CloseObjectFile();
  return out;
}

class AnalysisWalk : public ::testing::Test {
 protected:
  // The name is joined on without a separator, so the program folder's path has to end in a slash.
  QString Path(const QString& name) const { return mProgram.path() + QStringLiteral("walk/") + name; }

  // A selection run from the selection window over the timing folder into wse.
  void RunSelection(TDialogHauptfenster& w, const QString& wse,
                    const std::function<void(TDialogSelectionFiles&)>& files) {
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Selektion")));
    TDialogSelection* sel = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (sel = OpenedWindow<TDialogSelection>(w)) != nullptr; }));
    {
      // The handler is in place before the click, because the dialog must have been filled in and
      // accepted by the time click() returns: done() is checked straight after it.
      OnModal<TDialogSelectionFiles> chooser([&](TDialogSelectionFiles& d) {
        files(d);
        d.accept();
      });
      sel->mButtonSelectDataFiles->click();
      ASSERT_TRUE(chooser.done());
    }
    sel->mEditSelFileName->setText(wse);
    ASSERT_TRUE(sel->IsValid()) << sel->StatusText().toStdString();
    BoxAnswerer boxes;
    boxes.ThenClick(tkbNo);  // no list at the end
    sel->mStartSelektion->click();
    // Both conditions are needed: a selection that is not running proves nothing by itself, as
    // that also holds when no output was written.
    ASSERT_TRUE(WaitFor([&] { return !sel->IsRunning() && QFileInfo::exists(wse); }, 60000));
    w.MdiArea()->closeAllSubWindows();
    // The old window must be gone before the next call, or OpenedWindow could return it instead of
    // the newly opened one.
    ASSERT_TRUE(WaitFor([&] { return OpenedWindow<TDialogSelection>(w) == nullptr; }));
  }

  frametest::ProgramFolder mProgram;
  frametest::PortableRun mPortable;
};

// Each stage reads what an earlier one left on disk: first.wse feeds the averages and the shifts,
// and shift.wed feeds the second selection. All stages share one main window and its
// configuration, so their order is fixed.
TEST_F(AnalysisWalk, SelectionAveragesShiftsAndASecondSelectionThatTakesTheShifts) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  QDir().mkpath(Path(QStringLiteral("cmt")));
  QDir().mkpath(Path(QStringLiteral("sel")));
  QDir().mkpath(Path(QStringLiteral("out")));
  // BBB sees the spot 1 degree east of AAA every day.
  WriteTimings(Path(QStringLiteral("cmt/aaa.cmt")), 100.0);
  WriteTimings(Path(QStringLiteral("cmt/bbb.cmt")), 101.0);

  const QString first = Path(QStringLiteral("sel/first.wse"));
  const auto allTimings = [&](TDialogSelectionFiles& d) {
    d.SetKindUsed(true, true);
    d.SetKindUsed(false, false);
    d.SetFolder(true, Path(QStringLiteral("cmt")));
    // The folder must list just aaa.cmt and bbb.cmt before the toggle acts on the whole list.
    ASSERT_EQ(d.Files().size(), 2u);
    d.ToggleAllFiles();
  };
  RunSelection(w, first, allTimings);
  auto before = Longitudes(first);
  ASSERT_EQ(before.size(), 60u);
  // operator[] adds a missing key with the value 0, which is why the maps are not const and why
  // their size is checked before any lookup.
  const auto at = [](auto& records, const char* observer, int day) {
    return records[{QString::fromLatin1(observer), day}];
  };
  // Written as 101.3 and 100.3 on day 3, so the difference is 1.0.
  EXPECT_NEAR(at(before, "BBB", 3) - at(before, "AAA", 3), 1.0, 1e-3);

  // Positional averages of that selection; the list opens on the result.
  TClassConfig& config = *w.Config();
  // A reference into the main window's own configuration: the values are in place before the menu
  // command opens the window.
  TClassConfigPositionalAverages& a = *config.Data(_Jupiter).mPositionalAveragesConfig;
  a.mSelectionsFilesDirRelativ_WIDE = ToStoredPath(Path(QStringLiteral("sel")));
  a.mPositionalAveragesFileRelativ_WIDE = ToStoredPath(Path(QStringLiteral("out/avg.pav")));
  a.mData3.mMinNumberOfRecordsForAveraging = 1;
  UseOnly(a.mDataFilesList, QStringLiteral("first.wse"));
  {
    // Counted before the window opens, so the two extra windows expected later are the averages
    // window and its list.
    const int windows = w.MdiArea()->subWindowList().size();
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Mittelwertsrechnung")));
    TDialogPositionalAverages* avg = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (avg = OpenedWindow<TDialogPositionalAverages>(w)) != nullptr; }));
    ASSERT_TRUE(avg->IsValid()) << avg->StatusText().toStdString();
    BoxAnswerer boxes;
    boxes.ThenClick(tkbYes);  // open the list
    avg->mStart->click();
    ASSERT_TRUE(WaitFor([&] { return !avg->IsRunning() && boxes.done(); }, 60000));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("out/avg.pav"))));
    // Only avg.pav is named in the settings; the same run has to leave avg.wad beside it.
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("out/avg.wad"))));
    EXPECT_TRUE(WaitFor([&] { return w.MdiArea()->subWindowList().size() == windows + 2; }))
        << "the averages list opens beside the window";
    w.MdiArea()->closeAllSubWindows();
  }

  // The observers' longitude shifts against AAA.
  TClassConfigErrorComputation& s = *config.Data(_Jupiter).mErrorComputationConfig;
  s.mSelectionsFilesDirRelativ_WIDE = ToStoredPath(Path(QStringLiteral("sel")));
  s.mErrorComputationFileRelativ_WIDE = ToStoredPath(Path(QStringLiteral("out/shift.wed")));
  s.mData.mStandardClass = QStringLiteral("AAA");
  // The same orientation WriteTimings gives its records.
  s.mData.mStandardClassOrie = _SR;
  UseOnly(s.mDataFilesList, QStringLiteral("first.wse"));
  const QString wed = Path(QStringLiteral("out/shift.wed"));
  {
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Fehlerrechnung")));
    TDialogErrorComputation* shifts = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (shifts = OpenedWindow<TDialogErrorComputation>(w)) != nullptr; }));
    ASSERT_TRUE(shifts->IsValid()) << shifts->StatusText().toStdString();
    BoxAnswerer boxes;
    boxes.ThenClick(tkbNo);  // no report
    shifts->mStart->click();
    ASSERT_TRUE(WaitFor([&] { return !shifts->IsRunning() && boxes.done(); }, 60000));
    w.MdiArea()->closeAllSubWindows();
  }
  TClassErrorDataFile found(_Jupiter, wed);
  ASSERT_TRUE(found.LoadData(wed));

  // The second selection takes the shifts in through the files dialog.
  const QString second = Path(QStringLiteral("sel/second.wse"));
  // LoadShiftsFrom is expected to ask for a data set in a modal dialog while the files dialog is
  // still open. The repeating timer looks every 20 ms and accepts that dialog; the cast leaves
  // other modal windows alone.
  QTimer chooseSet;
  QObject::connect(&chooseSet, &QTimer::timeout, [] {
    if (auto* d = qobject_cast<TDialogSelectErrorDataSet*>(QApplication::activeModalWidget())) d->accept();
  });
  chooseSet.start(20);
  RunSelection(w, second, [&](TDialogSelectionFiles& d) {
    // Folder and files are not chosen again: the two files must still be listed from the first
    // selection.
    ASSERT_EQ(d.Files().size(), 2u);
    ASSERT_TRUE(d.LoadShiftsFrom(wed));
  });
  auto after = Longitudes(second);
  ASSERT_EQ(after.size(), 60u);
  for (int day : {0, 10, 29}) {
    EXPECT_NEAR(at(after, "AAA", day), at(before, "AAA", day), 1e-3) << day;
    // On day 10 AAA was written at 101.0 and BBB at 102.0. Without the shift BBB would be a whole
    // degree off, far beyond the 0.11 allowed.
    EXPECT_NEAR(at(after, "BBB", day), at(before, "AAA", day), 0.11) << day;
  }
}

}  // namespace
