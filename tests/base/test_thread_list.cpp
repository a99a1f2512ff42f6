#include "base/thread_list.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct GroupCase {
  int count;
  int processors;
  std::vector<std::pair<int, int>> groups;
};

TEST(ThreadListGroups, SplitsByProcessorCountWithRemainderInLastGroup) {
  const GroupCase cases[] = {
      {0, 4, {}},
      {3, 4, {{0, 3}}},
      {4, 4, {{0, 4}}},
      {8, 4, {{0, 4}, {4, 4}}},
      {9, 4, {{0, 4}, {4, 5}}},
      {10, 4, {{0, 4}, {4, 6}}},
      {5, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
  };
  for (const GroupCase& c : cases) {
    EXPECT_EQ(ThreadListGroups(c.count, c.processors), c.groups) << c.count << " on " << c.processors;
  }
}

// Records which threads run at the same time.
struct Tracker {
  std::mutex lock;
  int running = 0;
  std::vector<int> startOrder;
  std::vector<std::vector<int>> overlaps;  // for each start, who else ran
  std::vector<int> active;
};

class TrackedThread : public QThread {
 public:
  TrackedThread(Tracker& t, int id) : mTracker(t), mId(id) {}

 protected:
  void run() override {
    {
      std::lock_guard g(mTracker.lock);
      mTracker.startOrder.push_back(mId);
      mTracker.overlaps.push_back(mTracker.active);
      mTracker.active.push_back(mId);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::lock_guard g(mTracker.lock);
    std::erase(mTracker.active, mId);
  }

 private:
  Tracker& mTracker;
  int mId;
};

TEST(RunThreadList, RunsGroupsOneAfterAnotherAndStepsOncePerThread) {
  Tracker tracker;
  TOList<QThread> list;
  for (int i = 0; i < 9; ++i) list.Add(std::make_unique<TrackedThread>(tracker, i));
  int steps = 0;
  RunThreadList(
      &list, [&] { ++steps; }, 4);

  EXPECT_EQ(steps, 9);
  ASSERT_EQ(list.Count(), 9);  // the caller still owns every thread
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(list.Items(i)->isFinished());
  // Threads 0-3 form the first group, 4-8 the second: no thread of the second
  // group ever runs beside one of the first.
  ASSERT_EQ(tracker.startOrder.size(), 9u);
  for (size_t k = 0; k < tracker.startOrder.size(); ++k) {
    const int id = tracker.startOrder[k];
    for (int other : tracker.overlaps[k]) EXPECT_EQ(id < 4, other < 4) << id << " ran beside " << other;
  }
}

TEST(RunThreadList, EmptyOrMissingListReturnsWithoutProgress) {
  int steps = 0;
  TOList<QThread> empty;
  RunThreadList(
      &empty, [&] { ++steps; }, 4);
  RunThreadList(
      nullptr, [&] { ++steps; }, 4);
  EXPECT_EQ(steps, 0);
}

// A worker that can only end after the main thread has handled a queued call:
// the runner must keep processing the application's events while it waits.
TEST(RunThreadList, ProcessesEventsWhileWaiting) {
  std::atomic<bool> released{false};
  TOList<QThread> list;
  list.Add(std::unique_ptr<QThread>(QThread::create([&] {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { released = true; }, Qt::QueuedConnection);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!released && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  })));
  RunThreadList(&list, {}, 2);
  EXPECT_TRUE(released.load());
}

}  // namespace
