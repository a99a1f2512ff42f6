#include "charts/ui/chart_worker_run.h"

#include "base/progress.h"
#include "base/ui/progress_runner.h"

#include <QEventLoop>

#include <exception>

void RunChartOnWorker(QObject* window, TProgress& progress, QProgressBar* bar, const bool* cancel,
                      const std::function<void()>& work) {
  TWindowProgressRunner runner(window, progress, bar);
  QEventLoop loop;
  bool done = false;
  runner.Start(work,
               [&] {
                 if (*cancel) runner.RequestStop();
               },
               [&] {
                 done = true;
                 loop.quit();
               });
  // The runner clears the progress when it starts: a stop asked before is
  // passed on only now.
  if (*cancel) runner.RequestStop();
  if (!done) loop.exec();
  if (runner.Failure()) std::rethrow_exception(runner.Failure());
}
