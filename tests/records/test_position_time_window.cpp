// Positions in a time window: the window's width, the visibility test, the
// sorted and unsorted scans, indexes carried in the collected records, and
// stopping (nothing reported, nothing kept).

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>

#include "record_file_fixtures.h"
#include "records/position_time_window.h"

using namespace recordfiles;

namespace {
constexpr double kAt = 2451545.5;
constexpr double kMinute = 1.0 / 1440.0;

// Uses EXPECT, not ASSERT, because ASSERT needs a function that returns void. A failed computation
// is reported, and the caller still gets a disc.
TVisibleDisc DiscAt(double jd) {
  TVisibleDisc disc;
  EXPECT_TRUE(ComputeVisibleDisc(kBody, jd, 0, 0, _PlanetEarth, disc));
  return disc;
}

// A measurement in system 2, dLong degrees from the central meridian.
TClassObjectPositionMeasurement Position(double jd, double dLong, double lat = 0) {
  TClassObjectPositionMeasurement m(kBody, _PlanetEarth);
  m.mData.mJulianDate = jd;
  m.mData.mSystem = 2;
  // The meridian is the one at kAt whatever jd is, so dLong counts from the centre of the disc at
  // kAt even for a record dated a day away. Index 1 of the array belongs to system 2.
  m.SetLongitudeInSystem(2, DiscAt(kAt).mCentralMeridianDeg[1] + dLong, true);
  m.mData.mLat = float(lat);
  // A marker that must not survive: the scan replaces it with the record's index in the file, so a
  // 999 in a result means the index was not set.
  m.mData.mImageRefID = 999;
  return m;
}

bool WritePositions(const QString& name, const std::vector<TClassObjectPositionMeasurement>& records,
                    bool sorted = false) {
  QFile::remove(name);
  TClassObjectFileMEA file(kBody, name, false, true, false);
  if (!file.OpenObjectFile()) return false;
  for (const auto& r : records)
    if (!file.AppendObject(r)) return false;
  // Has to follow the appends, because each append clears the sorted flag. The changed flag then
  // gets the header written even when records is empty.
  file.SetSorted(sorted);
  file.SetChangedFlag(true);
  return file.CloseObjectFile();
}

// Waits (at most 10 s) for the collection's callback.
struct TNotified {
  // Guards count, which the callback raises while the test waits. The callback keeps a pointer to
  // this object, so declare it before the thread object, which is then destroyed first.
  std::mutex mutex;
  std::condition_variable cv;
  int count = 0;
  std::function<void()> Callback() {
    return [this] {
      std::lock_guard<std::mutex> lock(mutex);
      ++count;
      cv.notify_all();
    };
  }
  bool Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate also covers a callback that came before the wait began; without it that
    // notification would be lost and the wait would run its full 10 s.
    return cv.wait_for(lock, std::chrono::seconds(10), [this] { return count > 0; });
  }
};

class PositionTimeWindow : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return mDir.filePath(name); }
  std::unique_ptr<TGetAllObjectPositionsInTimeThread> Start(const QString& name, double minutes, TNotified& n) {
    return std::make_unique<TGetAllObjectPositionsInTimeThread>(
        std::make_unique<TClassObjectFileMEA>(kBody, name, true, false, false), kAt, minutes, n.Callback(), 0, 0,
        _PlanetEarth);
  }
  QTemporaryDir mDir;
};
}  // namespace

TEST_F(PositionTimeWindow, TheWindowIsAtLeastOneMinuteEachWay) {
  ASSERT_TRUE(WritePositions(Path("w.mea"), {}));
  // 0, -5 and 0.5 minutes are all raised to one minute each way; 30 minutes stays as given,
  // 30/1440 = 0.0208333 days.
  const struct { double minutes, half; } cases[] = {{0, kMinute}, {-5, kMinute}, {30, 30 * kMinute}, {0.5, kMinute}};
  for (const auto& c : cases) {
    TNotified n;
    auto t = Start(Path("w.mea"), c.minutes, n);
    EXPECT_DOUBLE_EQ(t->GetJDMin(), kAt - c.half);
    EXPECT_DOUBLE_EQ(t->GetJDMax(), kAt + c.half);
    EXPECT_NEAR(c.half, c.minutes == 30 ? 0.0208333 : 0.000694, 1e-6);
  }
}

TEST_F(PositionTimeWindow, PositionsBehindOrOffTheDiscAreNotVisible) {
  const TVisibleDisc disc = DiscAt(kAt);
  // The limb lies near 90 degrees from the central meridian: -89 is still in view, 100 is not.
  // Latitude 80 on the meridian is in view too.
  const struct {
    double dLong, lat;
    bool visible;
  } cases[] = {{0, 0, true},     {60, 0, true},   {-89, 0, true}, {100, 0, false},
               {-100, 0, false}, {180, 0, false}, {0, 80, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dLong);
    EXPECT_EQ(IsRecordVisible(Position(kAt, c.dLong, c.lat), disc), c.visible);
  }
}

TEST_F(PositionTimeWindow, ASortedFileIsReadFromTheWindowToTheFirstRecordAfterIt) {
  const double half = 10 * kMinute;
  // Minutes from kAt by index: 0 at -20, 1 at -10, 2 and 3 at 0, 4 at +10, 5 at +20, 6 at +30, 7
  // at +40. Index 3 is inside the window but on the far side.
  std::vector<TClassObjectPositionMeasurement> records = {
      Position(kAt - 2 * half, 0), Position(kAt - half, 0),    Position(kAt, 0),
      Position(kAt, 100),          Position(kAt + half, 5),    Position(kAt + 2 * half, 0),
      Position(kAt + 3 * half, 0), Position(kAt + 4 * half, 0)};
  ASSERT_TRUE(WritePositions(Path("s.mea"), records, true));
  ASSERT_TRUE(TClassObjectFileMEA(kBody, Path("s.mea"), true, false, false).IsSorted());
  TNotified n;
  auto t = Start(Path("s.mea"), 10, n);
  ASSERT_TRUE(n.Wait());
  t->WaitFor();
  ASSERT_TRUE(t->IsValid());
  std::vector<uint32_t> indexes;
  for (const auto& r : t->GetObjectPositions())
    indexes.push_back(static_cast<TClassObjectPositionMeasurement&>(*r).mData.mImageRefID);
  EXPECT_EQ(indexes, (std::vector<uint32_t>{1, 2, 4})) << "bounds included, the far side left out";
  // The five reads are indexes 1 to 5. Index 0 is skipped by the search for the start, and index 5
  // at +20 minutes ends the scan.
  EXPECT_EQ(t->GetRecordsRead(), 5) << "reading stops at the first record after the window";
}

TEST_F(PositionTimeWindow, AnUnsortedFileIsReadWhole) {
  // The first record is already a day past the window, so stopping there as in a sorted file would
  // find nothing. Indexes 1 and 3 lie within the one-minute window.
  ASSERT_TRUE(WritePositions(
      Path("u.mea"), {Position(kAt + 1, 0), Position(kAt, 0), Position(kAt - 1, 0), Position(kAt + 0.5 * kMinute, 0)}));
  ASSERT_FALSE(TClassObjectFileMEA(kBody, Path("u.mea"), true, false, false).IsSorted());
  TNotified n;
  auto t = Start(Path("u.mea"), 0, n);
  ASSERT_TRUE(n.Wait());
  t->WaitFor();
  ASSERT_TRUE(t->IsValid());
  EXPECT_EQ(t->GetObjectPositions().size(), 2u);
  EXPECT_EQ(t->GetRecordsRead(), 4);
}

TEST_F(PositionTimeWindow, NothingInTheWindowIsReportedButNotValid) {
  ASSERT_TRUE(WritePositions(Path("n.mea"), {Position(kAt - 1, 0), Position(kAt + 1, 0)}));
  TNotified n;
  auto t = Start(Path("n.mea"), 30, n);
  // The callback comes although nothing was found, so whoever waits for it is released and must
  // ask IsValid.
  ASSERT_TRUE(n.Wait());
  t->WaitFor();
  EXPECT_FALSE(t->IsValid());
  EXPECT_TRUE(t->GetObjectPositions().empty());
}

namespace {
// A measurement file whose reading waits at its second record until released,
// so a stop request meets the scan in the middle.
class TGatedFile : public TClassObjectFileMEA {
 public:
  using TClassObjectFileMEA::TClassObjectFileMEA;
  std::unique_ptr<TClassObjectPositionAbstract> ReadObjectPosition(bool checkError) override {
    if (++mReads == 2) {
      std::unique_lock<std::mutex> lock(mGate->mutex);
      mGate->reached = true;
      mGate->cv.notify_all();
      // Waiting releases the mutex, which lets the test see reached and later set open.
      mGate->cv.wait(lock, [this] { return mGate->open; });
    }
    return TClassObjectFileMEA::ReadObjectPosition(checkError);
  }
  struct TGate {
    std::mutex mutex;
    std::condition_variable cv;
    bool reached = false, open = false;
  };
  // Shared, because the file object is moved into the thread object while the test still needs the
  // gate to steer the reader.
  std::shared_ptr<TGate> mGate = std::make_shared<TGate>();
  int mReads = 0;
};
}  // namespace

TEST_F(PositionTimeWindow, AStopWhileReadingKeepsNothingAndReportsNothing) {
  ASSERT_TRUE(WritePositions(Path("g.mea"), {Position(kAt, 0), Position(kAt, 1), Position(kAt, 2)}));
  auto file = std::make_unique<TGatedFile>(kBody, Path("g.mea"), true, false, false);
  auto gate = file->mGate;
  TNotified n;
  TGetAllObjectPositionsInTimeThread t(std::move(file), kAt, 10, n.Callback(), 0, 0, _PlanetEarth);
  {
    std::unique_lock<std::mutex> lock(gate->mutex);
    ASSERT_TRUE(gate->cv.wait_for(lock, std::chrono::seconds(10), [&] { return gate->reached; }));
  }
  // Must come while the reader is held at the gate. If the gate opened first, the scan could
  // finish all three records and report them before the stop arrived.
  t.Terminate();
  {
    std::lock_guard<std::mutex> lock(gate->mutex);
    gate->open = true;
  }
  gate->cv.notify_all();
  t.WaitFor();
  EXPECT_FALSE(t.IsValid());
  EXPECT_TRUE(t.GetObjectPositions().empty());
  EXPECT_EQ(n.count, 0);
}
