/*
 * Divides a thread list into groups and runs them one after another. The groups are computed once
 * from the list's count, and event handlers run during the waits, so the list must not change
 * until the call returns.
 */
#include "base/thread_list.h"

#include "base/system_helpers.h"

#include <algorithm>

std::vector<std::pair<int, int>> ThreadListGroups(int count, int processors) {
  std::vector<std::pair<int, int>> groups;
  if (count <= 0) return groups;
  // At least one processor is assumed, which keeps the division valid.
  const int p = std::max(1, processors);
  const int n = count / p;
  if (n == 0) {
    groups.emplace_back(0, count);
    return groups;
  }
  for (int g = 0; g < n; ++g) {
    const int size = g == n - 1 ? p + count % p : p;
    groups.emplace_back(g * p, size);
  }
  return groups;
}

void RunThreadList(TOList<QThread>* list, const std::function<void()>& stepProgress, int processors) {
  if (list == nullptr || list->Count() == 0) return;
  for (const auto& [first, size] : ThreadListGroups(list->Count(), processors)) {
    for (int i = first; i < first + size; ++i) {
      if (QThread* thread = list->Items(i)) {
        thread->start();
        if (stepProgress) stepProgress();
      }
    }
    // Waiting begins only after the whole group has started, so its threads run side by side.
    for (int i = first; i < first + size; ++i) {
      if (QThread* thread = list->Items(i)) WaitWithMessages(thread);
    }
  }
}

void RunThreadList(TOList<QThread>* list, const std::function<void()>& stepProgress) {
  RunThreadList(list, stepProgress, GetProcessorCount());
}
