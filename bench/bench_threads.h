#pragma once
// The same work on one thread and on several, held to what this machine does
// with that work: N independent one-thread copies of it run at once in one
// process (N the threads of the row), each on its own thread with its own
// inputs and outputs, so that they share nothing but the machine. Their
// combined rate is the machine's own limit for that arithmetic and memory
// traffic on N processors; the row is held to at least 0.85 of it
// (vs_independent: the row's rate over the copies'). A serial part, threads
// that wait on each other or pieces handed out unevenly fall short of it;
// a limit of the machine (memory, shared arithmetic units) slows the copies
// as much as the row. Processors held by other programs slow both, but not
// alike: a call waits for the last piece of a thread the machine took away,
// where the copies' rate only loses that thread's share, so on a machine
// loaded several times over, calls of a few milliseconds read 0.6-0.8.
//
// A virtual machine's host does the same with whole processors: `stolen` is
// the share of the time of the processors the row may use that the host
// gave to others during the rounds its figures are read on (QuietRounds:
// those it took less than a twentieth from; `stolen_all` is the whole
// row's). On all fifteen processors the host took 0.13-0.28 of the time in
// bursts of tens of seconds, through the rows that keep every processor
// busy: counting every round, five rows read 0.62-0.82 of their copies; on
// their quiet rounds, an hour later, 0.86-0.92. Measured on four processors
// of a shared virtual machine (taskset, the host taking 0.1-0.5 of their time): the
// row's pieces took as long as the copies' (medians within 3 %: no loss to
// memory traffic or shared caches); a call lost time at its start (its
// caller began its first piece a median 2.7 ms, one time slice, after
// opening it), at its end (1-6 % of the processors' time, waiting for a
// last piece whose processor the host had taken), and while two of its
// threads shared one processor and another ran none of them (a quarter to
// a half of the time, in calls of 8-45 ms). So a thread of a call that
// finds itself on a processor another of the call's threads holds now
// moves to one none of them holds (numerics/parallel_for.cpp). That ended
// the sharing and raised the polarisation fit's row from 0.72-0.77 to
// 0.84-0.92 and the turned copy's from 0.74-0.88 to 0.93. The processor it
// moves to may be busy with another program; it then shares that one
// instead of one of its own call's, which leaves the call more, not less.
// Medians of runs of one build with the move switched off and on:
// - nothing else on the four processors and the host taking none of their
//   time (two runs each): the turned copy 0.81 and 0.99, the de-rotation
//   1.04 and 1.06, the map 0.94 and 0.96, profiles 0.99 and 1.02,
//   polarisation 0.76 and 1.03, stack 0.71 and 0.82;
// - two busy processes of another program on the same four processors
//   (three runs each): the six rows 0.56-0.80 of their copies staying,
//   0.93-1.33 moving; one such process: 0.58-0.84 staying, 0.70-0.97
//   moving, each row higher;
// - the host taking 0.2-0.4 of the processors' time and nothing else on
//   them (seven runs each): the turned copy 0.69 and 0.75, the de-rotation
//   0.76 and 0.83, the rest within 0.02 (map 0.78 both, profiles 0.84 and
//   0.82, polarisation 0.66 and 0.67, stack 0.57 and 0.56). A call then
//   waits mostly for threads the host stopped, which no placement helps;
//   workers that poll 3 ms instead of 50 us before they sleep gained
//   nothing there either.
// The move costs about a microsecond a call where the work is nothing
// (eight empty indices: a median 1.4 us a call staying, 2.2 moving).
// Waking the workers one by one, lowering their priority, or waking them
// just before the call did not gain.
//
// On all fifteen processors of the same machine, quiet (the host taking
// none of their time), the rows read 0.6-0.7 where four processors read
// 0.85-0.98, and the loss is in waking the pool. A probe of every call's
// threads (the turned copy: 128 pieces, a median 180 us each, a call about
// 3 ms; the polarisation fit alike) found, while sleeping workers were free
// to wake on any processor:
// - Between a row's calls the workers sleep: the calls are 55-150 ms apart
//   in the rounds, far beyond the 50 us they poll. Of the 14 woken at once,
//   9-10 return from their wait 75-200 us after the call opened; the other
//   four or five only after 0.6-3 ms, when the call is nearly over. A
//   median of 10-11 of the 15 threads runs a piece of a call (a tenth of
//   the calls 9). 177 of 191 late ones came back on a processor where
//   another thread of the same call was working: queued behind it for a
//   time slice of the scheduler. On four processors the third worker is
//   late the same way (a median 1.6 ms into a 6 ms call), which costs a
//   share of four, not of fifteen.
// - The pieces are not too coarse: with the workers kept polling (300 ms,
//   for the probe only) all 15 start within 7 us, a call takes a median
//   2.33 ms instead of 3.06 and its threads spend 0.90 of its time in
//   pieces; a caller waits a median 130 us after its last piece.
// - Over all seven rows' calls: calls of 13-34 ms had all 15 threads, 0.85
//   and 0.94 of the threads' time in pieces; calls of 1.5-4 ms had 10-12
//   threads and 0.53-0.60, calls of 6.5 ms 15 (four of them late) and 0.71.
// - The moves of a thread beside another: 4 a call (median, 54 us each, a
//   tenth over 0.7 ms), 2.0 ms of the call's 45 ms of threads' time.
// Medians of three runs of one build, turned copy and polarisation fit, on
// 15 processors and on 4 (taskset -c 11-14):
// - as it was then: 0.672 and 0.602; 0.927 and 0.855;
// - without the move: 0.608 and 0.548; 0.732 and 0.688;
// - each thread of a call giving way (sched_yield) once, from its 15th
//   piece on, while woken workers have not yet run: 0.640 and 0.592; 0.974
//   and 0.884. All 15 threads then join and the last one wakes by 0.66 ms
//   instead of 2.9, but it then moves off the processor it was given and
//   starts its first piece a tenth of the time 2.3 ms after waking;
// - workers that move, before they sleep, off a processor another sleeping
//   or working thread holds (sleeping on 12-14 processors instead of 8-12),
//   and a caller that moves off a sleeper's before it wakes them: 0.647 and
//   0.607; 0.902 and 0.818. The late ones still come back on a processor
//   other than the one they slept on;
// - the row's call 200 ms after the rest of its round (processors idle
//   longer before the wake): 0.45 and 0.51.
// So a worker now sleeps bound to a processor of its own, one that no other
// sleeper and no working thread of the pool holds, and takes its processors
// back as soon as it wakes; a caller about to wake them first rebinds the
// one that sleeps on its own processor. A probe of calls 60 ms apart (128
// pieces of 180 us on 7 processors, 64 on 4; 150 calls, the host taking
// 0.1-0.3 of the processors' time) had all the threads in the median call
// (7 of 7 and 4 of 4, where free sleepers gave 6 and 3), the calls a
// median 6.7-8.0 ms on 7 (9.0-9.8 free) and 4.7-6.0 on 4 (5.9-6.3). The
// rows, medians of three runs beside the build before it in the same hour
// (the host taking up to 0.3 of the time, `stolen` in each run), on 4
// processors (11-14): the turned copy 0.88 (0.83 free), the de-rotation
// 0.98 (0.97), the map 1.02 (0.91), profiles 0.99 (1.03), polarisation
// 0.94 (0.84), stack 0.83 (0.71), video 0.99 (1.00); in the run with the
// least stolen (0.01) the stack read 0.94 where it read 0.79 free, with
// 3.7 of its 4 processors busy instead of 3.3. On 7 (8-14), five runs
// each, half of them with 0.1-0.3 stolen: medians of all runs the turned
// copy 0.62 (0.57), de-rotation 0.67 (0.78), map 0.70 (0.76), profiles
// 0.86 (0.93), polarisation 0.67 (0.71), stack 0.67 (0.60), video 0.97
// (0.97); of the runs with at most 0.1 stolen the turned copy 0.76 (0.65),
// de-rotation 0.86 (0.83), map 0.76 (0.76), profiles 0.89 (0.94),
// polarisation 0.81 (0.83), stack 0.79 (0.65), video 0.97 (0.97).
// A sleeper's processor may be taken by another program when the call
// comes: it then waits there for a time slice where a free one could have
// gone to an idle processor. With two busy processes of another program on
// the same four processors (three runs each) the rows read 1.23-1.47 of
// their copies bound and 1.23-1.51 free (the copies lose more), but the
// short calls took longer: the stack a median 3.67 ms bound against 3.33,
// the turned copy 14.5 against 13.8; the rows of 13-190 ms within 4 %
// either way, while the probe above (its pieces timed by the clock, so
// that only the waking counts) had calls of a median 3.1-3.6 ms bound and
// 7.0-7.2 free, 0.2-0.3 threads a call joining later than 0.5 ms against
// 0.7-0.9. Not yet tried: a caller that, after its first piece, gives a
// worker still bound back its processors (the scheduler may then pull it
// to one that goes idle).
//
// Beside it stay the parallel efficiency (the speed-up divided by the
// processors the machine gave the run) and the band copy (vs_copy: the
// work's speed-up over a band copy of its bytes timed in the same rounds).
// Neither is the goal: on the 8-processor build machine eight independent
// copies of an arithmetic-bound fit reach about 5.4 of its 8 processors,
// and rows that move 0.5-3 GB/s on one thread are not limited by the memory
// the band copy moves at 34 GB/s.
//
// The processors given are measured by a probe, not by the run itself: the
// processor time a run takes says how busy its own threads were, so a run
// whose threads wait on each other would seem to be given fewer processors
// and its efficiency would look better, not worse. Right after each run the
// probe keeps as many threads as the run had busy for about as long and
// counts the processor time they received per second. An efficiency above
// 1 means the probe saw fewer processors than the run had: the machine was
// loaded.
//
// A shared machine only ever adds time: each side is timed as the lowest
// quartile of its rounds (the minimum with fewer than eight), not their
// median, so that two runs agree although other programs come and go; the
// copies' rate is read at its upper quartile, the processors given at
// theirs.

#include "bench_paired.h"
#include "goal_summary.h"

#include "numerics/parallel_for.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <time.h>

// Processor time of all threads of the process so far.
inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The processors the machine gives `threads` busy threads over `seconds`.
inline double ProcessorsGiven(int threads, double seconds) {
  using Clock = std::chrono::steady_clock;
  std::atomic<bool> go{false};
  std::vector<std::thread> spinners;
  Clock::time_point end;
  for (int i = 0; i < threads; ++i) {
    spinners.emplace_back([&] {
      while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
      volatile uint64_t sink = 0;
      while (Clock::now() < end) {
        for (int k = 0; k < 1000; ++k) sink = sink + uint64_t(k);
      }
    });
  }
  const double cpu0 = ProcessCpuSeconds();
  const Clock::time_point start = Clock::now();
  end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  go.store(true, std::memory_order_release);
  for (std::thread& t : spinners) t.join();
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  return wall > 0 ? (ProcessCpuSeconds() - cpu0) / wall : 0;
}

// The text of /proc/stat (empty where there is none).
inline std::string ProcStat() {
  std::ifstream file("/proc/stat");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The processors this process may run on.
inline std::vector<int> AllowedProcessors() {
  std::vector<int> cpus;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
  return cpus;
}

// The least part of the independent copies' rate a thread row must reach.
constexpr double kGoalVsIndependent = 0.85;

// The one-thread work of a row as independent copies: `make` runs on each
// copy's own thread and returns that copy's work, which owns its inputs and
// outputs; one call of it does `share` of the row's call (1 unless the
// copies run a shorter form of the same work).
struct TCopyWork {
  std::function<std::function<void()>()> make;
  double share = 1;
};

// Copies that each build their own T from `args` and run `run` on it.
template <class T, class Run, class... Args>
TCopyWork EachOwn(Run run, Args... args) {
  return {[=] {
    auto own = std::make_shared<T>(args...);
    return std::function<void()>([own, run] { run(*own); });
  }};
}

// N copies of a row's one-thread work, run at once round by round.
class TIndependentCopies {
 public:
  TIndependentCopies(int copies, const TCopyWork& work) : mWork(size_t(std::max(copies, 1))), mShare(work.share) {
    // Each copy builds its inputs on its own thread (in parallel, and its
    // pages first touched where it runs).
    std::vector<std::thread> builders;
    for (size_t i = 0; i < mWork.size(); ++i) builders.emplace_back([&, i] { mWork[i] = work.make(); });
    for (std::thread& t : builders) t.join();
  }

  int Copies() const { return int(mWork.size()); }

  // One round, in row calls a second. The copies start together and each
  // calls its work over and over until every copy has ended one call; only
  // calls that ended by then count, so each counted call ran while all N
  // copies were busy. A copy's rate is its counted calls over the time to
  // the end of its last one; the round's is their sum.
  double Round() const {
    using Clock = std::chrono::steady_clock;
    const int n = Copies();
    std::atomic<int> ready{0}, ended{0};
    std::atomic<bool> go{false}, stop{false};
    std::vector<double> rates(mWork.size());
    Clock::time_point start;
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i) {
      threads.emplace_back([&, i] {
        TParallelForLimit limit(1);
        ready.fetch_add(1);
        while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
        int calls = 0;
        double last = 0;
        for (;;) {
          mWork[size_t(i)]();
          const double t = std::chrono::duration<double>(Clock::now() - start).count();
          if (stop.load()) break;
          ++calls, last = t;
          if (calls == 1 && ended.fetch_add(1) + 1 == n) stop.store(true);
        }
        rates[size_t(i)] = last > 0 ? calls / last : 0;
      });
    }
    while (ready.load() < n) std::this_thread::yield();
    start = Clock::now();
    go.store(true, std::memory_order_release);
    for (std::thread& t : threads) t.join();
    double sum = 0;
    for (double r : rates) sum += r;
    return sum * mShare;
  }

 private:
  std::vector<std::function<void()>> mWork;
  double mShare;
};

// Threads asleep on one word, woken together as the pool's workers are: the
// machine's own time from the wake to the last of them running. A virtual
// machine's idle processors are halted, and each wake costs the waker a
// call into the host: on fifteen processors of one, 14 such threads took a
// median 150-190 us to wake (the waker's own call), the last ran 240-280 us
// after it. A call of the pool that finds its workers asleep cannot start
// its work on them sooner.
class TSleepingThreads {
 public:
  explicit TSleepingThreads(int count) : mRan(size_t(std::max(count, 0))) {
    for (size_t i = 0; i < mRan.size(); ++i)
      mThreads.emplace_back([this, i] {
        for (uint32_t seen = 0;;) {
          mPosted.wait(seen);
          seen = mPosted.load();
          if (mQuit.load()) return;
          mRan[i].store(true, std::memory_order_release);
        }
      });
  }
  TSleepingThreads(const TSleepingThreads&) = delete;
  TSleepingThreads& operator=(const TSleepingThreads&) = delete;
  ~TSleepingThreads() {
    mQuit.store(true);
    mPosted.fetch_add(1);
    mPosted.notify_all();
    for (std::thread& t : mThreads) t.join();
  }

  int Count() const { return int(mRan.size()); }

  // Wakes them all; the seconds until the last one ran. They should have
  // slept for some milliseconds (the machine halts idle processors after
  // tens of microseconds of polling).
  double Wake() {
    if (mRan.empty()) return 0;
    for (std::atomic<bool>& r : mRan) r.store(false);
    const auto start = std::chrono::steady_clock::now();
    mPosted.fetch_add(1);
    mPosted.notify_all();
    for (std::atomic<bool>& r : mRan)
      while (!r.load(std::memory_order_acquire)) __builtin_ia32_pause();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  std::vector<std::atomic<bool>> mRan;
  std::atomic<uint32_t> mPosted{0};
  std::atomic<bool> mQuit{false};
  std::vector<std::thread> mThreads;
};

// A call shorter than this is also timed as one of calls one after another
// (frames of a video stacked in turn), where the pool's workers are awake:
// what waking them costs such a call shows between the two.
constexpr double kAwakeBelowSeconds = 0.02;

struct TThreadRounds {
  std::vector<double> one, all, used, given, awake;
  int threads = 1;

  // One round of the run on `threads` threads: its time, the processor time
  // it took per second, and the processors the probe was given right after;
  // for a short call, the same call after another one.
  template <class Work>
  void TimeAll(int runThreads, Work&& work) {
    threads = runThreads;
    const double cpu0 = ProcessCpuSeconds();
    all.push_back(Seconds(work));
    // The kernel adds a running thread's time up when it stops: read the
    // clock once the workers have gone to sleep (their polling included).
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    used.push_back((ProcessCpuSeconds() - cpu0) / all.back());
    // A short probe finds its threads not yet spread over the processors:
    // it runs at least 50 ms, and the run's own use counts as given too.
    given.push_back(std::max(used.back(), ProcessorsGiven(threads, std::clamp(all.back(), 0.05, 0.2))));
    if (all.front() < kAwakeBelowSeconds) {
      work();
      awake.push_back(Seconds([&] {
                        work();
                        work();
                      }) /
                      2);
    }
  }

  // The row's counters: times (lowest quartiles, with the medians beside),
  // speed-up, processors used and given, and the efficiency. The processors
  // counted are at least one and at most the threads the run had.
  void Report(benchmark::State& state) const {
    const double m1 = LowQuartile(one), mn = LowQuartile(all), got = HighQuartile(given);
    const double speedUp = mn > 0 ? m1 / mn : 0;
    state.counters["one_ms"] = m1 * 1e3;
    state.counters["all_ms"] = mn * 1e3;
    state.counters["one_ms_median"] = Median(one) * 1e3;
    state.counters["all_ms_median"] = Median(all) * 1e3;
    state.counters["threads"] = threads;
    state.counters["speedup"] = speedUp;
    state.counters["cpus_used"] = Median(used);
    state.counters["cpus_got"] = got;
    state.counters["efficiency"] = speedUp / std::clamp(got, 1.0, double(threads));
  }
};

// A copy of `bytes` bytes cut into bands, each band a piece for whichever
// thread is free: the machine's own memory-bandwidth scaling over threads.
struct BandCopy {
  static constexpr int kBands = 256;
  std::vector<uint8_t> from, to;
  explicit BandCopy(size_t bytes) : from(bytes, 1), to(bytes, 2) {}
  void operator()() {
    const size_t band = (from.size() + kBands - 1) / kBands;
    ParallelForPieces(0, kBands - 1, 1, [&](int32_t i) {
      const size_t lo = std::min(from.size(), size_t(i) * band), hi = std::min(from.size(), lo + band);
      std::memcpy(to.data() + lo, from.data() + lo, hi - lo);
    });
    benchmark::ClobberMemory();
  }
};

// The rounds of a thread row: `one` runs the work on one thread, `all` on
// `threads`, each followed by a band copy under the same thread limit, then
// `copies` (as many as `threads`) run at once. The band copy is of the
// call's traffic (bytes read and written), or of `copyBytes` when a call
// moves more than memory holds. Besides TThreadRounds' counters: the band
// copy's times, speed-up and vs_copy; the copies' speed-up over one thread
// alone (copies_x) and vs_independent with its goal; the rates (bytes over
// time) of the work and of the band copy; the label says them in words.
// Every figure is read on the rounds QuietRounds keeps (`stolen` is their
// mean share, `stolen_all` the whole row's).
template <class One, class All>
void ThreadRoundsWithCopy(benchmark::State& state, size_t trafficBytes, int threads, One&& one, All&& all,
                          const TCopyWork& copies, size_t copyBytes = 0) {
  if (copyBytes == 0) copyBytes = trafficBytes;
  BandCopy copy(copyBytes);
  const TIndependentCopies independent(threads, copies);
  TSleepingThreads sleepers(threads - 1);
  TThreadRounds rounds;
  std::vector<double> copyOne, copyAll, independentRates, stolen, wakes;
  const std::vector<int> cpus = AllowedProcessors();
  TStealTicks whole;
  for (auto _ : state) {
    const std::string statBefore = ProcStat();
    rounds.one.push_back(Seconds(one));
    {
      TParallelForLimit limit(1);
      copyOne.push_back(Seconds(copy));
    }
    rounds.TimeAll(threads, all);
    {
      TParallelForLimit limit(threads);
      copyAll.push_back(Seconds(copy));
    }
    independentRates.push_back(independent.Round());
    wakes.push_back(sleepers.Wake());
    // On a virtual machine: the share of its processors' time the host gave
    // to others (0 elsewhere).
    const TStealTicks ticks = StealTicks(statBefore, ProcStat(), cpus);
    stolen.push_back(ticks.total > 0 ? ticks.stolen / ticks.total : 0);
    whole.stolen += ticks.stolen, whole.total += ticks.total;
  }
  const std::vector<size_t> quiet = QuietRounds(stolen);
  const size_t allRounds = stolen.size();
  const auto keep = [&](std::vector<double>& v) {
    std::vector<double> kept;
    for (size_t i : quiet) kept.push_back(v[i]);
    v = std::move(kept);
  };
  for (std::vector<double>* v :
       {&rounds.one, &rounds.all, &rounds.used, &rounds.given, &copyOne, &copyAll, &independentRates, &stolen, &wakes})
    keep(*v);
  if (!rounds.awake.empty()) keep(rounds.awake);
  double stolenQuiet = 0;
  for (double s : stolen) stolenQuiet += s;
  state.counters["stolen"] = stolen.empty() ? 0 : stolenQuiet / double(stolen.size());
  state.counters["stolen_all"] = whole.total > 0 ? whole.stolen / whole.total : 0;
  state.counters["rounds"] = double(allRounds);
  state.counters["quiet_rounds"] = double(quiet.size());
  rounds.Report(state);
  const double c1 = LowQuartile(copyOne), cn = LowQuartile(copyAll), speedUp = state.counters["speedup"];
  const double copySpeedUp = cn > 0 ? c1 / cn : 0;
  state.counters["copy_one_ms"] = c1 * 1e3;
  state.counters["copy_all_ms"] = cn * 1e3;
  state.counters["copy_speedup"] = copySpeedUp;
  state.counters["vs_copy"] = copySpeedUp > 0 ? speedUp / copySpeedUp : 0;
  const double gb = double(trafficBytes) * 1e-9, copyGb = double(copyBytes) * 1e-9;
  const double m1 = state.counters["one_ms"] * 1e-3, mn = state.counters["all_ms"] * 1e-3;
  state.counters["traffic_MB"] = double(trafficBytes) * 1e-6;
  state.counters["one_GBps"] = m1 > 0 ? gb / m1 : 0;
  state.counters["all_GBps"] = mn > 0 ? gb / mn : 0;
  // The copy reads and writes its bytes.
  state.counters["copy_one_GBps"] = c1 > 0 ? 2 * copyGb / c1 : 0;
  state.counters["copy_all_GBps"] = cn > 0 ? 2 * copyGb / cn : 0;
  const TIndependentFigures figures = IndependentFigures(rounds.one, rounds.all, independentRates);
  state.counters["copies"] = independent.Copies();
  state.counters["copies_x"] = figures.copiesX;
  state.counters["vs_independent"] = figures.vsIndependent;
  state.counters["goal_min_vs_independent"] = kGoalVsIndependent;
  state.counters["wake_ms"] = LowQuartile(wakes) * 1e3;
  state.counters["woken"] = sleepers.Count();
  if (!rounds.awake.empty()) {
    state.counters["awake_ms"] = LowQuartile(rounds.awake) * 1e3;
    state.counters["vs_independent_awake"] =
        IndependentFigures(rounds.one, rounds.awake, independentRates).vsIndependent;
  }
  char label[240];
  std::snprintf(label, sizeof label,
                "%d one-thread copies at once %.1fx one alone; %.0f MB a call, %.3g GB/s on one thread, %.3g on "
                "all; band copy %.3g and %.3g",
                independent.Copies(), double(state.counters["copies_x"]), double(state.counters["traffic_MB"]),
                double(state.counters["one_GBps"]), double(state.counters["all_GBps"]),
                double(state.counters["copy_one_GBps"]), double(state.counters["copy_all_GBps"]));
  state.SetLabel(label);
}

// The same work under a limit of one thread and under none, and `copies` of
// its one-thread form.
template <class Work>
void SpeedUp(benchmark::State& state, size_t trafficBytes, Work&& work, const TCopyWork& copies) {
  ThreadRoundsWithCopy(
      state, trafficBytes, ParallelForProcessors(),
      [&] {
        TParallelForLimit limit(1);
        work();
      },
      work, copies);
}
