// The measurement file of the window: its watcher (another writer appends,
// the window collects again), assigning and creating the file, and deleting
// the record under the mouse only after a question and only while the file
// still holds that record at that index.

#include "measurement/mea_file_watch.h"
#include "measurement/measurement_file_commands.h"
#include "measurement_window_fixture.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <thread>

namespace {

using meastest::CommandWindow;

// Only the date and the System 2 longitude differ between records, so two calls with the same
// arguments give records of equal identity. The delete tests rely on this: they rebuild a stored
// record to get its identity.
std::unique_ptr<TClassObjectPositionMeasurement> Record(double jd, double longitude) {
  auto r = std::make_unique<TClassObjectPositionMeasurement>(_Jupiter, _PlanetEarth);
  r->SetJulianDate(jd);
  r->SetLongitudeInSystem(2, longitude, false);
  return r;
}

// Stops at the first step that fails and returns false. It also creates the file when there is
// none yet, which the first Append of a test relies on. All objects are local to the call, so it
// can run on a writer thread.
bool Append(const QString& file, double jd, double longitude) {
  TClassObjectFileMEA mea(_Jupiter, file, false, true, false);
  return mea.IsValid() && mea.OpenObjectFile() && mea.AppendObject(*Record(jd, longitude)) && mea.CloseObjectFile();
}

// Opens the file through a new object for each call, so the length is the one on disk now, whoever
// wrote last.
int Count(const QString& file) { return TClassObjectFileMEA(_Jupiter, file, true, false, false).GetLength(); }

// A scan that counts the file's records on its thread, as the real one
// collects them.
std::atomic<int> gScannedCount{-1};
class TCountingScan : public TPositionScan {
 public:
  // Both arguments are captured by value because the thread goes on after the constructor has
  // returned.
  TCountingScan(const QString& file, std::function<void()> ready)
      : mThread([file, ready] {
          // Stored before ready() is called, so that whoever reacts to the notice already finds
          // the new count.
          gScannedCount = Count(file);
          ready();
        }) {}
  // A std::thread that is still joinable when destroyed ends the program, so the scan is joined
  // first.
  ~TCountingScan() override { WaitFor(); }
  void Terminate() override {}
  // May be called more than once: after the first join the thread is no longer joinable and the
  // call returns at once.
  void WaitFor() override {
    if (mThread.joinable()) mThread.join();
  }
  bool IsValid() const override { return true; }

 private:
  std::thread mThread;
};

// Installs the counting scan together with the real file watch, and takes both out again at the
// end of the scope so that later tests do not inherit them. Declare it before the window: locals
// are destroyed in reverse order, so the window goes while the starters are still set.
struct Starters {
  Starters() {
    SetPositionScanStarters(
        [](const TPositionScanRequest& r, std::function<void()> ready) -> std::unique_ptr<TPositionScan> {
          return std::make_unique<TCountingScan>(r.mMeaFileName, std::move(ready));
        },
        NewMeaFileWatchStarter());
  }
  ~Starters() { SetPositionScanStarters({}, {}); }
};

TEST(MeaFileWatch, AnAppendOfAnotherWriterIsNoticedAndTerminateIsFinal) {
  testutil::TempFolder dir;
  const QString file = dir.file(QStringLiteral("j.mea"));
  ASSERT_TRUE(Append(file, 2459000.5, 10));
  std::atomic<int> notices{0};
  TMeaFileWatch watch(file, [&] { ++notices; });
  ASSERT_TRUE(watch.IsWatching());
  std::thread writer([&] { Append(file, 2459000.6, 20); });
  writer.join();
  // Asks for at least one notice, not exactly one, since a single append may touch the file
  // several times.
  EXPECT_TRUE(testutil::WaitFor([&] { return notices > 0; }));
  watch.Terminate();
  // Taken after Terminate, so a notice that came in during the stop is not counted against the
  // watch.
  const int seen = notices;
  ASSERT_TRUE(Append(file, 2459000.7, 30));
  // Longer than the half second for which changes are gathered, so a watch that was still alive
  // would have reported by now.
  testutil::ProcessEventsFor(800);
  EXPECT_EQ(notices, seen);
}

TEST(MeaFileWatch, AMissingFolderGivesAQuietWatch) {
  TMeaFileWatch watch(QStringLiteral("/no/such/folder/j.mea"), [] {});
  EXPECT_FALSE(watch.IsWatching());
}

TEST(MeaFileWatch, RecordsAppendedElsewhereReachTheWindow) {
  testutil::TempFolder dir;
  const QString file = dir.file(QStringLiteral("jupiter.mea"));
  Starters starters;
  CommandWindow w;
  // The count is global and may hold a value from an earlier scan; -1 makes sure that the 0
  // awaited below comes from this window.
  gScannedCount = -1;
  ASSERT_TRUE(w.window->AssignMeasurementFile(file, true));  // created empty
  EXPECT_EQ(w.window->LabelMeasFile->text(), QStringLiteral("jupiter.mea"));
  // The first scan must have seen the empty file before the other writer starts. Otherwise it
  // could count the new records itself and the test would pass without the watch.
  ASSERT_TRUE(testutil::WaitFor([] { return gScannedCount == 0; }));
  QElapsedTimer clock;
  clock.start();
  std::thread other([&] {
    Append(file, 2459446.5, 100);
    Append(file, 2459446.6, 110);
  });
  other.join();
  // A scan between the two appends may count 1 first; only the final count matters.
  EXPECT_TRUE(testutil::WaitFor([] { return gScannedCount == 2; }));
  EXPECT_LT(clock.elapsed(), 5000);  // half a second of coalescing and the scan
  w.window->CommandMeasFileDeleteClick();
  EXPECT_TRUE(w.window->LabelMeasFile->text().isEmpty());
  EXPECT_TRUE(QFileInfo(file).isFile());  // forgetting leaves the file alone
}

TEST(MeaFileWatch, AFileOfAnotherBodyIsRefused) {
  testutil::TempFolder dir;
  const QString saturn = dir.file(QStringLiteral("s.mea"));
  {
    TClassObjectFileMEA create(_Saturn, saturn, false, true, false);
    TClassObjectPositionMeasurement record(_Saturn, _PlanetEarth);
    record.SetJulianDate(2459000.5);
    ASSERT_TRUE(create.OpenObjectFile() && create.AppendObject(record) && create.CloseObjectFile());
  }
  // Starts as unknown, so Saturn can only have come from the check itself.
  TPlanet filePlanet = _Unknown;
  EXPECT_EQ(CheckMeasurementFile(_Jupiter, saturn, false, filePlanet), TMeaFileCheck::kOtherPlanet);
  EXPECT_EQ(filePlanet, _Saturn);
  CommandWindow w;
  EXPECT_FALSE(w.window->AssignMeasurementFile(saturn, false));
  ASSERT_EQ(w.errors.size(), 1);
  EXPECT_TRUE(w.errors[0].contains(w.global.PlanetName(_Saturn)));
  EXPECT_TRUE(w.Settings().mMeaFileNameRelative_WIDE.isEmpty());
}

TEST(DeleteRecordUnderMouse, OnlyTheRecordThatWasShown) {
  testutil::TempFolder dir;
  const QString file = dir.file(QStringLiteral("d.mea"));
  ASSERT_TRUE(Append(file, 2459000.5, 10));
  ASSERT_TRUE(Append(file, 2459000.6, 20));
  const TRecordIdentity second = IdentityOf(*Record(2459000.6, 20));
  // Another program put a record in front since the positions were read.
  {
    TClassObjectFileMEA mea(_Jupiter, file, false, false, false);
    ASSERT_TRUE(mea.OpenObjectFile());
    // Moves the older records up by one: longitude 10 goes from index 0 to 1, and longitude 20
    // from 1 to 2.
    ASSERT_TRUE(mea.InsertObjectBefore(0, *Record(2459000.4, 5)));
    ASSERT_TRUE(mea.CloseObjectFile());
  }
  // Index 1 was right when the positions were read but now holds the record of longitude 10, so
  // the identity does not match and nothing is deleted.
  EXPECT_EQ(DeleteRecordIfUnchanged(_Jupiter, file, 1, second), TDeleteRecordResult::kRecordChanged);
  EXPECT_EQ(Count(file), 3);
  // An index past the three records counts as a changed record too, not as an invalid file.
  EXPECT_EQ(DeleteRecordIfUnchanged(_Jupiter, file, 7, second), TDeleteRecordResult::kRecordChanged);
  EXPECT_EQ(DeleteRecordIfUnchanged(_Jupiter, dir.file(QStringLiteral("none.mea")), 0, second),
            TDeleteRecordResult::kFileInvalid);
  EXPECT_EQ(DeleteRecordIfUnchanged(_Jupiter, file, 2, second), TDeleteRecordResult::kDeleted);
  EXPECT_EQ(Count(file), 2);
}

TEST(DeleteRecordUnderMouse, TheWindowAsksFirst) {
  testutil::TempFolder dir;
  const QString file = dir.file(QStringLiteral("w.mea"));
  ASSERT_TRUE(Append(file, 2459000.5, 10));
  CommandWindow w;
  ASSERT_TRUE(w.window->AssignMeasurementFile(file, false));
  w.window->SetRecordUnderMouse(0, IdentityOf(*Record(2459000.5, 10)));
  // Answers the first question with No. The second click finds the list used up and is answered
  // Yes, which the empty file at the end shows.
  w.answers = {false};
  w.window->PopUpCommandDeleteRecordClick();
  EXPECT_EQ(w.questions.size(), 1);
  EXPECT_EQ(Count(file), 1);
  // Set again so that the second click does not depend on whether a refused one keeps the record.
  w.window->SetRecordUnderMouse(0, IdentityOf(*Record(2459000.5, 10)));
  w.window->PopUpCommandDeleteRecordClick();
  EXPECT_EQ(Count(file), 0);
  EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join('\n').toStdString();
}

}  // namespace
