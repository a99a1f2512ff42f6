#pragma once
// What the chart windows do alike around their renderer: the run on a
// worker bound to the window's progress bar while the window's events go on,
// and the viewer that shows a drawn or saved chart.

#include <QString>

#include <functional>

class QImage;
class QObject;
class QProgressBar;
class TClassGraphicTransformation;
class TDialogImageView;
class TProgress;
class TViewerEnvironment;

// Runs work on a worker and returns once it has returned. cancel is the stop
// flag the window watches (its own, or a macro's while a macro drives the
// window): raised before the start or during the run, it stops the progress.
// An exception of the work is thrown again here, on the window's thread.
void RunChartOnWorker(QObject* window, TProgress& progress, QProgressBar* bar, const bool* cancel,
                      const std::function<void()>& work);

// Shows a chart in viewer when that takes the new image (and raises it), else
// in a new viewer window of owner (none: the viewer outlives the window).
// Returns the new viewer for the caller's connections; null when the old one
// took the image or no viewer opened. t null: no coordinates.
TDialogImageView* ShowChartInViewer(TDialogImageView* viewer, const QImage& bitmap, const QString& imageName,
                                    const TClassGraphicTransformation* t, const TViewerEnvironment* env,
                                    QObject* owner);

// Shows the chart image saved at imageName through show, with its reference
// file when that belongs to a chart of this size; a reference file of another
// size gives no coordinates. Nothing is shown when the image does not load.
using TShowChart = std::function<void(const QImage&, const QString&, const TClassGraphicTransformation*)>;
void ViewSavedChart(QString imageName, const TViewerEnvironment* env, const TShowChart& show);
