#pragma once
// The run of a chart window's renderer: the work goes to a worker bound to
// the window's progress bar, and the window's events go on while it waits.

#include <functional>

class QObject;
class QProgressBar;
class TProgress;

// Runs work on a worker and returns once it has returned. cancel is the stop
// flag the window watches (its own, or a macro's while a macro drives the
// window): raised before the start or during the run, it stops the progress.
// An exception of the work is thrown again here, on the window's thread.
void RunChartOnWorker(QObject* window, TProgress& progress, QProgressBar* bar, const bool* cancel,
                      const std::function<void()>& work);
