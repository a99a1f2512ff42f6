#pragma once
// What the viewer takes from the record windows above it to open the records
// behind a plotted chart point. The program's frame installs the links; an
// entry whose link is missing is not offered.

#include <QString>

#include <functional>

class QWidget;

struct TViewerRecordLinks {
  // The list window of a selection file (averages false) or a
  // positional-average file, read-only, on the record of 0-based index.
  std::function<void(QWidget* parent, const QString& fileName, bool averages, int index)> mOpenPositionList;
  // The measurement list of the file, editable, on the record of index.
  std::function<void(QWidget* parent, const QString& fileName, int index)> mOpenMeasurementList;
  // Image measurement of the current body with the settings the global
  // configuration holds for it, on its position page; true when it opened.
  std::function<bool(QWidget* parent)> mOpenImageMeasurement;
};

TViewerRecordLinks& ViewerRecordLinks();
