/*
 * Opens a chart's data file in one of two list windows and ties the lifetime of the shifts handed
 * over to that window.
 */
#include "charts/ui/chart_record_list.h"

#include "records/object_position_types.h"
#include "views/ui/view_averages.h"
#include "views/ui/view_selections.h"

#include <memory>

void OpenChartRecordList(QWidget* parent, TClassConfig& globalConfig, const QString& path, bool selection,
                         TClassObjectPositionModification* modData, double longitudeShift, double latitudeShift,
                         std::function<void()> onClosed) {
  // On the heap because the window keeps running after this function has returned.
  auto* shift = new TRecordChartShift;
  shift->mLongitudeShiftInDeg = longitudeShift;
  shift->mLatitudeShiftInDeg = latitudeShift;
  QWidget* view = nullptr;
  if (selection)
    view = new TDialogViewSelections(globalConfig, path, true, -1, modData, nullptr, shift, true, parent);
  else
    view = new TDialogViewPositionalAverages(globalConfig, path, true, -1, modData, nullptr, shift, true, parent);
  // destroyed is emitted from the QObject base destructor, after the window's own destructor has
  // run, so the shifts outlast it.
  QObject::connect(view, &QObject::destroyed, [shift, onClosed] {
    delete shift;
    if (onClosed) onClosed();
  });
  view->setAttribute(Qt::WA_DeleteOnClose);
  view->setWindowFlag(Qt::Window);
  view->setWindowModality(Qt::ApplicationModal);
  view->show();
}
