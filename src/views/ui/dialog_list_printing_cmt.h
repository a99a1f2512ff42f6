#pragma once
// The print dialog of a central-meridian timing file, whole or as the
// records selected in its list window.

#include "views/list_printing_cmt.h"
#include "views/ui/dialog_list_printing_kind.h"
#include "views/ui/dialog_visibility_columns.h"

using TDialogListPrintingCMT =
    TDialogListPrintingOfKind<TCentralMeridianTimingListPrinter,
                              &TClassConfigListing::mPrintCentralMeridianTimingColumns, TDialogVisibilityCMTColumns,
                              _DlgPrintCMTFileCaption, _DlgPrintCMTSelectedRecordsCaption>;
