#pragma once
// The print dialog of a measurement file, whole or as the records selected
// in its list window.

#include "views/list_printing_mea.h"
#include "views/ui/dialog_list_printing_kind.h"
#include "views/ui/dialog_visibility_columns.h"

using TDialogListPrintingMEA =
    TDialogListPrintingOfKind<TMeasurementListPrinter, &TClassConfigListing::mPrintMeasurementsColumns,
                              TDialogVisibilityMEAColumns, _DlgPrintMEAFileCaption, _DlgPrintMEASelectedRecordsCaption>;
