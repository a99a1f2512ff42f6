#pragma once
// The print dialog of a selection file, whole or as the records selected in
// its list window.

#include "views/list_printing_sel.h"
#include "views/ui/dialog_list_printing_kind.h"
#include "views/ui/dialog_visibility_columns.h"

using TDialogListPrintingWSE =
    TDialogListPrintingOfKind<TSelectionListPrinter, &TClassConfigListing::mPrintSelectionsColumns,
                              TDialogVisibilityWSEColumns, _DlgPrintWSEFileCaption, _DlgPrintWSESelectedRecordsCaption>;
