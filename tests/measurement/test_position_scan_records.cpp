// The measurement window's position scan over a real measurement file: the
// positions arrive through a queued call, a scan stopped early reports
// nothing, and a window closed meanwhile is never touched.

#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>
#include <atomic>

#include "measurement/position_scan_records.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"
#include "test_util.h"

namespace {
constexpr double kAt = 2451545.5;

// A measurement file of n Jupiter positions at the image's time, all on the
// central meridian of system 2.
QString WriteFile(const testutil::TempFolder& dir, int n) {
  const QString name = dir.file("scan.mea");
  TVisibleDisc disc;
  EXPECT_TRUE(ComputeVisibleDisc(_Jupiter, kAt, 0, 0, _PlanetEarth, disc));
  TClassObjectFileMEA file(_Jupiter, name, false, true, false);
  EXPECT_TRUE(file.OpenObjectFile());
  for (int i = 0; i < n; ++i) {
    TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
    m.mData.mJulianDate = kAt;
    m.mData.mSystem = 2;
    m.SetLongitudeInSystem(2, disc.mCentralMeridianDeg[1], true);
    m.mData.mLat = 0;
    EXPECT_TRUE(file.AppendObject(m));
  }
  file.CloseObjectFile();
  return name;
}

TPositionScanRequest Request(const QString& name) {
  TPositionScanRequest r;
  r.mMeaFileName = name;
  r.mPlanet = _Jupiter;
  r.mJD = kAt;
  r.mMinutes = 5;
  return r;
}

// Stands in for the window: it is told through a queued call, as the
// measurement window is.
class TWindowStandIn : public QObject {
 public:
  int mReady = 0;
};

std::function<void()> QueuedTo(TWindowStandIn* window) {
  QPointer<TWindowStandIn> target(window);
  return [target] {
    if (target)
      QMetaObject::invokeMethod(
          target, [w = target.data()] { ++w->mReady; }, Qt::QueuedConnection);
  };
}
}  // namespace

TEST(PositionScanRecords, AScanDeliversThePositionsThroughAQueuedCall) {
  testutil::TempFolder dir;
  const QString name = WriteFile(dir, 3);
  TWindowStandIn window;
  auto scan = RecordsPositionScanStarter()(Request(name), QueuedTo(&window));
  ASSERT_TRUE(scan);
  ASSERT_TRUE(testutil::WaitFor([&] { return window.mReady == 1; }));
  ASSERT_TRUE(scan->IsValid());
  auto& records = static_cast<TRecordsPositionScan&>(*scan).GetObjectPositions();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(static_cast<TClassObjectPositionMeasurement&>(*records[2]).mData.mImageRefID, 2u);
  scan->Terminate();
  scan->WaitFor();
}

// The box beside a stored position holds the record's description lines: its
// number in the file first, then codes, texts and position; a record of the
// image's own time has no date line.
TEST(PositionScanRecords, StoredPositionsAreDescribedByTheirDescriptionLines) {
  testutil::TempFolder dir;
  const QString name = WriteFile(dir, 2);
  TWindowStandIn window;
  auto scan = RecordsPositionScanStarter()(Request(name), QueuedTo(&window));
  ASSERT_TRUE(scan);
  ASSERT_TRUE(testutil::WaitFor([&] { return window.mReady == 1; }));
  const std::vector<TStoredPosition> positions = scan->StoredPositions();
  ASSERT_EQ(positions.size(), 2u);
  const auto& records = static_cast<TRecordsPositionScan&>(*scan).GetObjectPositions();
  const auto& second = static_cast<const TClassObjectPositionMeasurement&>(*records[1]);
  EXPECT_EQ(positions[1].mDescription, second.GetDescriptionLine(false, TRecordTextContext()).join(QLatin1Char('\n')));
  EXPECT_TRUE(positions[1].mDescription.startsWith(QStringLiteral("2\n")));
  EXPECT_EQ(positions[1].mDescription.count(QLatin1Char('\n')), 4);  // five lines: no date line
  scan->Terminate();
  scan->WaitFor();
}

TEST(PositionScanRecords, NoScanForAFileThatIsNoMeasurementFileOfTheBody) {
  testutil::TempFolder dir;
  const QString name = WriteFile(dir, 1);
  TPositionScanRequest r = Request(name);
  r.mPlanet = _Saturn;
  EXPECT_FALSE(RecordsPositionScanStarter()(r, [] {}));
  ASSERT_TRUE(dir.write("junk.mea", "not a record file"));
  EXPECT_FALSE(RecordsPositionScanStarter()(Request(dir.file("junk.mea")), [] {}));
}

TEST(PositionScanRecords, AWindowClosedDuringTheScanIsNotTouched) {
  testutil::TempFolder dir;
  const QString name = WriteFile(dir, 20000);
  std::atomic<int> calledAfterStop{0};
  std::atomic<bool> stopped{false};
  auto* window = new TWindowStandIn;
  auto queued = QueuedTo(window);
  auto scan = RecordsPositionScanStarter()(Request(name), [&, queued] {
    if (stopped) ++calledAfterStop;
    queued();
  });
  ASSERT_TRUE(scan);
  // The window closes: it stops the scan, waits for it and goes.
  scan->Terminate();
  stopped = true;
  scan->WaitFor();
  delete window;
  scan.reset();
  testutil::ProcessEventsFor(50);
  EXPECT_EQ(calledAfterStop, 0);
}
