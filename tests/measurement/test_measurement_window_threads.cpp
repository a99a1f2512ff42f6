/*
 * Checks when the measurement window starts, restarts and stops the background scan of its
 * measurement file. StarterInstall makes the window create TFakeScan and TFakeWatch instead of the
 * real scan and file watcher, and these keep global counters that the tests read. A change
 * reported by the watcher reaches the window through its event loop, whereas a change of the date
 * edit acts at once. Scans and watches must be gone when the window has closed or been deleted.
 */
#include "settings/config.h"
#include "base/paths.h"
#include "measurement/position_scan.h"
#include "measurement/ui/image_measurement_window.h"
#include "numerics/julian_date.h"
#include "records/config_image_measurement.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <atomic>
#include <thread>

namespace {

// The running counts fall back to zero when their objects go. gStartedScans only rises, so a test
// that reads it resets it first. They are atomic because the scan threads write to them too.
std::atomic<int> gRunningScans{0};
std::atomic<int> gStartedScans{0};
std::atomic<int> gRunningWatches{0};

// A scan that reports once and then runs until it is told to stop, as a
// slow file would.
class TFakeScan : public TPositionScan {
 public:
  TFakeScan(std::function<void()> ready) {
    // Counted before the thread starts, so a test sees the scan as soon as the constructor has
    // returned.
    ++gRunningScans;
    ++gStartedScans;
    mThread = std::thread([this, ready] {
      ready();
      while (!mStop) std::this_thread::yield();
      // The last act of the thread: once WaitFor has joined it, the count no longer includes this
      // scan.
      --gRunningScans;
    });
  }
  // The thread uses mStop through this, so it must be stopped and joined here, before the members
  // are destroyed.
  ~TFakeScan() override {
    Terminate();
    WaitFor();
  }
  void Terminate() override { mStop = true; }
  void WaitFor() override {
    // The check allows a second call, as when the owner has waited already and the destructor
    // waits again.
    if (mThread.joinable()) mThread.join();
  }
  bool IsValid() const override { return true; }

 private:
  std::atomic<bool> mStop{false};
  std::thread mThread;
};

// Has no thread of its own; a test calls Changed() from whichever thread it wants the report to
// come from.
class TFakeWatch : public TMeaFileWatchHandle {
 public:
  explicit TFakeWatch(std::function<void()> changed) : mChanged(std::move(changed)) { ++gRunningWatches; }
  ~TFakeWatch() override { --gRunningWatches; }
  void Terminate() override {}
  void Changed() { mChanged(); }

 private:
  std::function<void()> mChanged;
};

// Not owned: the window holds the watch, so this pointer is good only while that window still
// keeps it.
TFakeWatch* gLastWatch = nullptr;

struct StarterInstall {
  StarterInstall() {
    SetPositionScanStarters(
        [](const TPositionScanRequest& request, std::function<void()> ready) -> std::unique_ptr<TPositionScan> {
          // A null result tells the window that there is no scan for this file.
          if (!request.mMeaFileName.endsWith(QLatin1String(".mea"))) return nullptr;
          return std::make_unique<TFakeScan>(std::move(ready));
        },
        [](const QString&, std::function<void()> changed) -> std::unique_ptr<TMeaFileWatchHandle> {
          auto watch = std::make_unique<TFakeWatch>(std::move(changed));
          gLastWatch = watch.get();
          return watch;
        });
  }
  ~StarterInstall() { SetPositionScanStarters({}, {}); }
};

}  // namespace

TEST(MeasurementWindowThreads, ScanRestartsOnFileChangesAndStopsAtClose) {
  StarterInstall install;
  testutil::TempFolder dir;
  ASSERT_TRUE(dir.write(QStringLiteral("obs.mea"), QByteArray(64, '\0')));
  TClassConfig global(false, true);
  global.mGlobalData.mApplicationPlanet = _Jupiter;
  global.Data(_Jupiter).mImageMeasurementConfig->mMeaFileNameRelative_WIDE =
      AbsoluteToRelativePath(dir.file(QStringLiteral("obs.mea")));
  gStartedScans = 0;
  auto* window = new TDialogImageMeasurements(nullptr, &global, nullptr, false, false);
  window->show();
  EXPECT_TRUE(window->PositionScanRunning());
  EXPECT_EQ(gStartedScans.load(), 1);
  EXPECT_EQ(gRunningWatches.load(), 1);

  // The watcher reports from its own thread; the window restarts the scan in its own.
  std::thread([] { gLastWatch->Changed(); }).join();
  // The reporting thread has ended by now, but the window restarts the scan only when its event
  // loop runs, so the test has to wait.
  EXPECT_TRUE(testutil::WaitFor([] { return gStartedScans.load() == 2; }));
  // One running after two starts means that the first scan was ended and not left beside the
  // second.
  EXPECT_EQ(gRunningScans.load(), 1);

  // A time the edits cannot read starts no scan.
  window->DateMaskEdit->setText(QStringLiteral("2021/13/45"));
  EXPECT_FALSE(window->PositionScanRunning());
  EXPECT_EQ(gRunningScans.load(), 0);
  window->DateMaskEdit->setText(global.GetDatumStr(DateTimeToJD(2021, 8, 20, 0, 0, false)));
  EXPECT_TRUE(window->PositionScanRunning());

  window->close();
  EXPECT_EQ(gRunningScans.load(), 0);
  EXPECT_EQ(gRunningWatches.load(), 0);
  delete window;
}

TEST(MeasurementWindowThreads, NoMeasurementFileStartsNothing) {
  StarterInstall install;
  TClassConfig global(false, true);
  global.mGlobalData.mApplicationPlanet = _Mars;
  // The name ends in .mea, so the fake starter would accept it. A count of zero shows that the
  // window did not ask for a scan of a file that does not exist.
  global.Data(_Mars).mImageMeasurementConfig->mMeaFileNameRelative_WIDE = QStringLiteral("/no/such/file.mea");
  gStartedScans = 0;
  auto* window = new TDialogImageMeasurements(nullptr, &global, nullptr, false, false);
  EXPECT_FALSE(window->PositionScanRunning());
  EXPECT_EQ(gStartedScans.load(), 0);
  delete window;
}

TEST(MeasurementWindowThreads, PositionsReadyAfterCloseIsHarmless) {
  StarterInstall install;
  testutil::TempFolder dir;
  ASSERT_TRUE(dir.write(QStringLiteral("obs.mea"), QByteArray(64, '\0')));
  TClassConfig global(false, true);
  global.mGlobalData.mApplicationPlanet = _Saturn;
  global.Data(_Saturn).mImageMeasurementConfig->mMeaFileNameRelative_WIDE =
      AbsoluteToRelativePath(dir.file(QStringLiteral("obs.mea")));
  auto* window = new TDialogImageMeasurements(nullptr, &global, nullptr, false, false);
  window->PostPositionsReady();
  window->PostMeasurementFileChanged();
  delete window;  // queued messages die with the window
  // Runs the event loop after the deletion, so that a message still queued for the window would be
  // delivered now.
  testutil::ProcessEventsFor(50);
  EXPECT_EQ(gRunningScans.load(), 0);
}
