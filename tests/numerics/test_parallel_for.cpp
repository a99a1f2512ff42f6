#include <gtest/gtest.h>

#include "numerics/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace {

using Chunks = std::vector<std::pair<int32_t, int32_t>>;

TEST(ParallelFor, RangeSplitsIntoRoundedEqualChunksOnePerProcessor) {
  struct Case {
    int32_t from, to;
    int procs;
    Chunks chunks;
  };
  const Case cases[] = {
      {0, 10, 4, {{0, 1}, {2, 4}, {5, 7}, {8, 10}}},
      {0, 10, 2, {{0, 4}, {5, 10}}},
      {0, 10, 8, {{0, 0}, {1, 1}, {2, 3}, {4, 4}, {5, 5}, {6, 7}, {8, 8}, {9, 10}}},
      {0, 10, 16, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 10}}},
      {0, 1, 8, {{0, 1}}},
      {3, 3, 8, {{3, 3}}},
      {5, 4, 8, {}},
      {0, 8, 8, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 8}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParallelForChunks(c.from, c.to, c.procs), c.chunks) << c.from << ".." << c.to << " on " << c.procs;
}

TEST(ParallelFor, ChunksCoverNegativeAndLargeRangesExactly) {
  for (int procs : {1, 2, 3, 4, 7, 8, 16, 64, 200}) {
    for (auto [from, to] : {std::pair<int32_t, int32_t>{-5, 5}, {0, 1079}, {-1000, 999}, {7, 8}}) {
      const auto chunks = ParallelForChunks(from, to, procs);
      ASSERT_FALSE(chunks.empty());
      EXPECT_LE(chunks.size(), 64u);
      EXPECT_EQ(chunks.front().first, from);
      EXPECT_EQ(chunks.back().second, to);
      for (size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_LE(chunks[i].first, chunks[i].second);
        if (i > 0) {
          EXPECT_EQ(chunks[i].first, chunks[i - 1].second + 1);
        }
      }
    }
  }
}

TEST(ParallelFor, EveryIndexExactlyOnce) {
  for (int procs : {1, 3, 8, 32}) {
    std::vector<std::atomic<int>> hits(2001);
    ParallelFor(
        -1000, 1000, [&](int32_t i) { hits[static_cast<size_t>(i + 1000)]++; }, procs);
    for (size_t i = 0; i < hits.size(); ++i) ASSERT_EQ(hits[i].load(), 1) << i;
  }
  int calls = 0;
  ParallelFor(1, 0, [&](int32_t) { ++calls; });
  EXPECT_EQ(calls, 0);
  ParallelFor(7, 7, [&](int32_t i) { calls += i; });
  EXPECT_EQ(calls, 7);
}

TEST(ParallelFor, ExtremeBoundsDoNotOverflow) {
  std::atomic<int> calls{0};
  ParallelFor(
      INT32_MAX - 3, INT32_MAX, [&](int32_t) { calls++; }, 4);
  EXPECT_EQ(calls.load(), 4);
}

TEST(ParallelFor, ErrorInAChunkReachesCallerAfterAllChunksEnd) {
  std::vector<std::atomic<int>> hits(100);
  EXPECT_THROW(ParallelFor(
                   0, 99,
                   [&](int32_t i) {
                     if (i == 10) throw std::runtime_error("bad row");
                     hits[static_cast<size_t>(i)]++;
                   },
                   4),
               std::runtime_error);
  // Chunk 0..23 stopped at 10; every other chunk ran to its end.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(hits[i].load(), 1);
  for (int i = 10; i < 24; ++i) EXPECT_EQ(hits[i].load(), 0) << i;
  for (int i = 25; i < 100; ++i) EXPECT_EQ(hits[i].load(), 1) << i;
}

TEST(ParallelFor, NestedCallsAreIndependent) {
  std::atomic<int> sum{0};
  ParallelFor(0, 7, [&](int32_t) { ParallelFor(0, 9, [&](int32_t j) { sum += j; }); });
  EXPECT_EQ(sum.load(), 8 * 45);
}

// Deeper nesting than the pool has places for loops: the innermost calls run
// alone on their callers, every index still once, errors still delivered.
// Three chunks of one index each, on any machine: an error skips no index.
void NestDeep(int depth, std::atomic<int>& visits) {
  ParallelFor(
      0, 2,
      [&](int32_t i) {
        ++visits;
        if (i == 0 && depth > 1) NestDeep(depth - 1, visits);
        if (i == 2 && depth == 1) throw std::runtime_error("innermost");
      },
      3);
}

TEST(ParallelFor, NestingDeeperThanThePoolStillRunsEveryIndexOnce) {
  std::atomic<int> visits{0};
  EXPECT_THROW(NestDeep(90, visits), std::runtime_error);
  EXPECT_EQ(visits.load(), 90 * 3);
  visits = 0;
  ParallelFor(0, 99, [&](int32_t) { ++visits; });  // the places are free again
  EXPECT_EQ(visits.load(), 100);
}

TEST(ParallelFor, CallsFromSeveralThreadsAtOnceAllComplete) {
  // The pool is shared: callers on other threads, and nested calls inside
  // them, must neither lose chunks nor wait on each other for ever.
  std::vector<std::thread> callers;
  std::vector<int64_t> sums(4, 0);
  for (size_t t = 0; t < sums.size(); ++t) {
    callers.emplace_back([&sums, t] {
      for (int round = 0; round < 50; ++round) {
        std::atomic<int64_t> sum{0};
        ParallelFor(0, 999, [&](int32_t i) {
          if (i % 250 == 0) ParallelFor(0, 3, [&](int32_t j) { sum += j; });
          sum += i;
        });
        sums[t] += sum.load();
      }
    });
  }
  for (auto& c : callers) c.join();
  for (int64_t s : sums) EXPECT_EQ(s, 50 * (499500 + 4 * 6));
}

TEST(ParallelFor, LimitKeepsCallsOnTheCallingThreadUntilItEnds) {
  const auto self = std::this_thread::get_id();
  std::atomic<int> elsewhere{0};
  {
    TParallelForLimit one(1);
    ParallelFor(0, 999, [&](int32_t) { elsewhere += std::this_thread::get_id() != self; });
    {
      TParallelForLimit two(2);  // ends before the next call: the limit of one is back
      ParallelFor(0, 9, [](int32_t) {});
    }
    ParallelFor(0, 999, [&](int32_t) { elsewhere += std::this_thread::get_id() != self; });
  }
  EXPECT_EQ(elsewhere.load(), 0);
  // Without the limit every index still runs exactly once.
  std::vector<std::atomic<int>> hits(1000);
  ParallelFor(0, 999, [&](int32_t i) { hits[static_cast<size_t>(i)]++; });
  for (const auto& h : hits) EXPECT_EQ(h.load(), 1);
}

// Pieces: every index once, each piece on one thread in ascending order,
// whatever the grain (below 1 counts as 1) and near the ends of the range.
TEST(ParallelForPieces, EveryIndexOnceEachPieceInOrderOnOneThread) {
  struct Case {
    int32_t from, to, grain;
  };
  const Case cases[] = {{0, 1079, 8},
                        {-1000, 1000, 1},
                        {0, 9, 100},
                        {5, 5, 3},
                        {0, 99, 0},
                        {0, 99, -7},
                        {INT32_MAX - 9, INT32_MAX, 3},
                        {INT32_MIN, INT32_MIN + 9, 4}};
  for (const Case& c : cases) {
    const auto n = static_cast<size_t>(int64_t{c.to} - c.from + 1);
    std::vector<std::atomic<int>> hits(n);
    std::vector<std::thread::id> who(n);
    std::vector<int64_t> order(n);
    std::atomic<int64_t> clock{0};
    ParallelForPieces(c.from, c.to, c.grain, [&](int32_t i) {
      const auto k = static_cast<size_t>(int64_t{i} - c.from);
      hits[k]++;
      who[k] = std::this_thread::get_id();
      order[k] = clock++;
    });
    const size_t grain = static_cast<size_t>(std::max(c.grain, 1));
    for (size_t k = 0; k < n; ++k) {
      ASSERT_EQ(hits[k].load(), 1) << c.from << ".." << c.to << " index " << k;
      if (k % grain != 0) {
        EXPECT_EQ(who[k], who[k - 1]) << c.from << " grain " << c.grain << " index " << k;
        EXPECT_GT(order[k], order[k - 1]) << c.from << " grain " << c.grain << " index " << k;
      }
    }
  }
  int calls = 0;
  ParallelForPieces(1, 0, 4, [&](int32_t) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(ParallelForPieces, ErrorSkipsTheRestOfItsPieceOnlyAndReachesTheCaller) {
  std::vector<std::atomic<int>> hits(100);
  EXPECT_THROW(ParallelForPieces(0, 99, 10,
                                 [&](int32_t i) {
                                   if (i == 15) throw std::runtime_error("bad row");
                                   hits[static_cast<size_t>(i)]++;
                                 }),
               std::runtime_error);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(hits[i].load(), i >= 15 && i < 20 ? 0 : 1) << i;
}

// A loop opened inside a piece of another holds up that piece: workers busy
// with the outer loop's many short pieces help the inner one first.
TEST(ParallelForPieces, WorkersHelpALoopOpenedInsideAPieceBeforeTheOuterLoopsRest) {
  if (ParallelForProcessors() < 2) GTEST_SKIP() << "one processor: no worker to help";
  using Clock = std::chrono::steady_clock;
  const auto caller = std::this_thread::get_id();
  std::atomic<bool> opened{false}, innerDone{false};
  std::atomic<int> started{0};
  std::mutex m;
  std::set<std::thread::id> innerThreads;
  // Outer pieces spin a fifth of a millisecond each while the inner loop
  // runs: without help the inner loop would wait behind minutes of them.
  ParallelForPieces(0, (1 << 20) - 1, 1, [&](int32_t) {
    if (std::this_thread::get_id() == caller && !opened.exchange(true)) {
      ParallelForPieces(0, 1, 1, [&](int32_t) {
        {
          std::lock_guard<std::mutex> lock(m);
          innerThreads.insert(std::this_thread::get_id());
        }
        // Each inner piece waits (10 s at most) until both have started.
        started.fetch_add(1);
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (started.load() < 2 && Clock::now() < end) std::this_thread::yield();
      });
      innerDone = true;
      return;
    }
    const auto end = Clock::now() + std::chrono::microseconds(200);
    while (!innerDone.load(std::memory_order_relaxed) && Clock::now() < end) {
    }
  });
  EXPECT_EQ(started.load(), 2);
  EXPECT_EQ(innerThreads.size(), 2u);
}

TEST(ParallelForPieces, LimitIsKept) {
  const auto self = std::this_thread::get_id();
  {
    // One processor: the calling thread alone, every index in order.
    TParallelForLimit one(1);
    std::vector<int32_t> seen;
    bool elsewhere = false;
    ParallelForPieces(0, 999, 7, [&](int32_t i) {
      elsewhere |= std::this_thread::get_id() != self;
      if (!elsewhere) seen.push_back(i);
    });
    EXPECT_FALSE(elsewhere);
    ASSERT_EQ(seen.size(), 1000u);
    for (int32_t i = 0; i < 1000; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
  }
  // Two: any two threads may share a call, never more.
  TParallelForLimit two(2);
  std::mutex m;
  for (int round = 0; round < 20; ++round) {
    std::set<std::thread::id> threads;
    ParallelForPieces(0, 999, 1, [&](int32_t) {
      volatile int spin = 0;
      for (int k = 0; k < 2000; ++k) spin = spin + k;
      std::lock_guard<std::mutex> lock(m);
      threads.insert(std::this_thread::get_id());
    });
    EXPECT_LE(threads.size(), 2u) << round;
  }
}

}  // namespace

namespace {

void AllowEveryThread(const cpu_set_t& set) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    sched_setaffinity(std::stoi(task.path().filename()), sizeof set, &set);
}

// The processors the calling thread may run on, as a set and as a list.
std::vector<int> ProcessorsAllowed(cpu_set_t& all) {
  CPU_ZERO(&all);
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof all, &all) != 0) return cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &all)) cpus.push_back(c);
  return cpus;
}

// Waits until every thread but the caller sleeps, as the pool's workers do
// once they have found no work for a while; false after 10 s.
bool WorkersAsleep() {
  const std::string me = std::to_string(gettid());
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    bool asleep = true;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      if (task.path().filename() == me) continue;
      // The state follows the name in parentheses: "tid (name) S ...".
      std::ifstream stat(task.path() / "stat");
      const std::string line(std::istreambuf_iterator<char>(stat), {});
      const size_t close = line.rfind(')');
      asleep = asleep && close != std::string::npos && line.compare(close, 3, ") S") == 0;
    }
    if (asleep) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
}

// Whether the calling thread may run on exactly the processors of `set`.
bool AllowedIs(const cpu_set_t& set) {
  cpu_set_t now;
  CPU_ZERO(&now);
  return sched_getaffinity(0, sizeof now, &now) == 0 && CPU_EQUAL(&now, &set);
}

}  // namespace

// Two threads of a loop that meet on one processor move apart; the one that
// moves may afterwards run on every processor it could before. Each round
// puts every thread on one processor and then allows a second, so that the
// caller and its one helper start side by side. (Between calls a sleeping
// worker is held to one processor: each piece looks at its own thread.)
TEST(ParallelFor, ThreadsThatMoveApartGetBackEveryProcessorTheyMayUse) {
  cpu_set_t all;
  const std::vector<int> cpus = ProcessorsAllowed(all);
  ASSERT_FALSE(cpus.empty());
  if (cpus.size() < 2) GTEST_SKIP() << "one processor";
  ParallelFor(0, 99, [](int32_t) {});  // the pool's threads exist
  cpu_set_t first, two;
  CPU_ZERO(&first);
  CPU_SET(cpus[0], &first);
  two = first;
  CPU_SET(cpus[1], &two);
  std::atomic<int64_t> sum{0};
  int narrowed = 0;
  {
    TParallelForLimit limit(2);
    for (int round = 0; round < 500; ++round) {
      AllowEveryThread(first);
      AllowEveryThread(two);
      std::atomic<int> held{0};
      ParallelForPieces(0, 199, 10, [&](int32_t i) {
        volatile int spin = 0;
        for (int k = 0; k < 2000; ++k) spin = spin + k;
        sum += i;
        if (i % 10 == 0 && !AllowedIs(two)) held.fetch_add(1);
      });
      narrowed += held.load() > 0;
    }
  }
  AllowEveryThread(all);
  EXPECT_EQ(sum.load(), 500 * 19900);
  EXPECT_EQ(narrowed, 0) << "rounds with a piece run by a thread held to fewer processors";
}

// Workers that went to sleep between calls (held to one processor each while
// they sleep) run the next call's pieces on every processor they may use,
// and threads that another program set while they slept keep what it set.
TEST(ParallelFor, WorkersThatSleptRunOnEveryProcessorTheyMayUse) {
  cpu_set_t all;
  const std::vector<int> cpus = ProcessorsAllowed(all);
  ASSERT_FALSE(cpus.empty());
  if (cpus.size() < 2) GTEST_SKIP() << "one processor";
  cpu_set_t two;
  CPU_ZERO(&two);
  CPU_SET(cpus[0], &two);
  CPU_SET(cpus[1], &two);
  ParallelFor(0, 99, [](int32_t) {});  // the pool's threads exist
  for (int round = 0; round < 40; ++round) {
    const bool outside = round % 2 == 1;  // every thread set to two processors while the workers sleep
    const cpu_set_t& expected = outside ? two : all;
    // Set only once every worker sleeps: one that is going to sleep would
    // take the set for its own, not for what another program set.
    ASSERT_TRUE(WorkersAsleep()) << round;
    if (outside) AllowEveryThread(two);
    std::mutex m;
    std::set<std::thread::id> threads;
    int held = 0;
    auto joined = [&] {
      std::lock_guard<std::mutex> lock(m);
      return threads.size() >= 2;
    };
    ParallelForPieces(0, 4 * int32_t(cpus.size()) - 1, 1, [&](int32_t i) {
      const bool same = AllowedIs(expected);
      {
        std::lock_guard<std::mutex> lock(m);
        threads.insert(std::this_thread::get_id());
        held += !same;
      }
      // The first piece waits for a woken worker to take another.
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (i == 0 && !joined() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    });
    ASSERT_TRUE(WorkersAsleep()) << round;
    AllowEveryThread(all);
    ParallelFor(0, 99, [](int32_t) {});  // woken, they go to sleep held again
    EXPECT_EQ(held, 0) << "round " << round << ": pieces on a thread held to other processors";
    EXPECT_GE(threads.size(), 2u) << round;
  }
}
