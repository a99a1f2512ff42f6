/*
 * Keeps a chart window alive while its renderer works, and puts the resulting image on screen. The
 * run blocks its caller in a nested event loop until the worker has finished, then passes on a
 * failure. A shown image goes to the existing viewer if that accepts it, otherwise to a new one; a
 * saved image is loaded first and handed to the caller's show function.
 */
#include "charts/ui/chart_window_run.h"

#include "base/progress.h"
#include "base/ui/progress_runner.h"
#include "imaging/freeimage_support.h"
#include "imaging/image_io.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "imaging/ui/imaging_ui_services.h"
#include "viewer/graphic_transformation.h"
#include "viewer/ui/image_view.h"

#include <QEventLoop>
#include <QImage>

#include <exception>

void RunChartOnWorker(QObject* window, TProgress& progress, QProgressBar* bar, const bool* cancel,
                      const std::function<void()>& work) {
  TWindowProgressRunner runner(window, progress, bar);
  QEventLoop loop;
  // If the finish callback runs before exec, its quit has no loop to end; without this flag exec
  // would then wait forever.
  bool done = false;
  runner.Start(
      work,
      [&] {
        if (*cancel) runner.RequestStop();
      },
      [&] {
        done = true;
        loop.quit();
      },
      *cancel);
  if (!done) loop.exec();
  if (runner.Failure()) std::rethrow_exception(runner.Failure());
}

TDialogImageView* ShowChartInViewer(TDialogImageView* viewer, const QImage& bitmap, const QString& imageName,
                                    const TClassGraphicTransformation* t, const TViewerEnvironment* env,
                                    QObject* owner) {
  if (viewer && viewer->SetNewBitmap(bitmap, imageName, t)) {
    viewer->raise();
    return nullptr;
  }
  FreeImagePtr converted;
  BitmapToFreeBitmap(bitmap, converted);
  TClassGraphicTransformation none(env);
  TDialogImageView* view =
      TDialogImageView::CreateGraphic16(std::move(converted), imageName, true, t ? *t : none, owner);
  if (!view) return nullptr;
  imaging_ui::ShowAsChildWindow(view);
  view->FitToMainWindow();
  return view;
}

void ViewSavedChart(QString imageName, const TViewerEnvironment* env, const TShowChart& show) {
  QImage bitmap;
  bool grey = false, cancel = false;
  if (!LoadImageFileToBitmap(WindowImageFileServices(), imageName, QString(), false, bitmap, nullptr, grey, cancel) ||
      bitmap.isNull())
    return;
  TClassGraphicTransformation t(env);
  // Coordinates of another size would map pixels to wrong positions, so width and height must both
  // match.
  const bool fits = t.LoadData(TClassGraphicTransformation::GetTransRefFilename(imageName)) &&
                    t.mData.mGraWidth == bitmap.width() && t.mData.mGraHeight == bitmap.height();
  TClassGraphicTransformation none(env);
  show(bitmap, imageName, fits ? &t : &none);
}
