#pragma once
// Runs a prepared list of worker threads in groups as large as the number of
// processors, keeping the application's events flowing while it waits.

#include "base/owning_lists.h"

#include <QThread>

#include <functional>
#include <utility>
#include <vector>

// The groups (first index, size) in which RunThreadList starts `count` threads
// on `processors` processors: groups of P, the last one taking the remainder
// too (10 on 4 run as 4 and 6); fewer threads than processors form one group.
std::vector<std::pair<int, int>> ThreadListGroups(int count, int processors);

// Starts every thread of a group in list order, calling stepProgress once per
// started thread, then waits for each of the group's threads in list order
// (processing events) before the next group starts. Returns when all have
// finished; the threads stay in the list and belong to the caller. No list or
// an empty one returns at once without calling stepProgress. Empty entries
// are skipped.
void RunThreadList(TOList<QThread>* list, const std::function<void()>& stepProgress = {});
void RunThreadList(TOList<QThread>* list, const std::function<void()>& stepProgress, int processors);
