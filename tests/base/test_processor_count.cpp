#include <gtest/gtest.h>

#include "platform/process_info.h"

#include <sched.h>

#include <thread>
#include <vector>

namespace {

// A program started on a few cores (taskset, a container's share) counts
// those, not every core of the machine: it would start a thread for each and
// cut its loops for them.
TEST(ProcessorCount, CountsTheProcessorsTheProcessMayRunOn) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<int> allowed;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &all)) allowed.push_back(cpu);
  EXPECT_EQ(platform::LogicalProcessorCount(), int(allowed.size()));
  // The mask is the calling thread's: a thread limited to one or two of
  // them counts one or two.
  for (size_t n : {size_t(1), size_t(2)}) {
    if (allowed.size() < n) continue;
    int counted = 0;
    std::thread([&] {
      cpu_set_t some;
      CPU_ZERO(&some);
      for (size_t i = 0; i < n; ++i) CPU_SET(allowed[i], &some);
      if (sched_setaffinity(0, sizeof some, &some) == 0) counted = platform::LogicalProcessorCount();
    }).join();
    EXPECT_EQ(counted, int(n));
  }
}

}  // namespace
