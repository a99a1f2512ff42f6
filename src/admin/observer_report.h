#pragma once
// The report of who contributed to a folder of record files: per file the
// observer's name and address from the header, the record count and the date
// range; or, for measurements, per measurer code the number of measurements
// and their date range. Free of windows.

#include "admin/record_wizard_runs.h"
#include "settings/config_list_of_observers.h"

#include <functional>

// The masks searched, in order: the current kind, then the old kind of
// Jupiter or Saturn ("mea" then "mes" or "sme"; "cmt" then "zmp" or "szm").
QStringList ObserverReportMasks(const QString& folder, TRecordWizardKind kind, TPlanet body);
// Every entry matching the masks counts (ignoring case).
int CountObserverReportFiles(const QStringList& masks);

struct TObserverReportRequest {
  QString mFolder;
  TListOfObserversSortionOptions mOption = _ObserverName;
  QString mCaption;  // the window's caption, named in the head
  std::function<QString(double jd)> mFullDate;
};

// The whole report; empty when the progress was stopped. The progress counts
// the matching entries.
QStringList ObserverReport(const TRecordWizardContext& ctx, const TObserverReportRequest& request, TProgress& progress);

// The text of a sort option in the report and the window.
TStringID ObserverSortText(TListOfObserversSortionOptions option);
