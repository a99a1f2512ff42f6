#pragma once
// The print dialog of a positional-average file, whole or as the records
// selected in its list window.

#include "views/list_printing_pav.h"
#include "views/ui/dialog_list_printing_kind.h"
#include "views/ui/dialog_visibility_columns.h"

using TDialogListPrintingPAV =
    TDialogListPrintingOfKind<TPositionalAveragesListPrinter, &TClassConfigListing::mPrintPositionalAveragesColumns,
                              TDialogVisibilityPAVColumns, _DlgPrintPAVFileCaption, _DlgPrintPAVSelectedRecordsCaption>;
