#pragma once
// What the administration windows share: asking from a worker in the
// window, and the column dialog of a record kind.

#include "admin/record_wizard_runs.h"
#include "records/export_writers.h"  // TOverwriteAnswer

class QWidget;
class TClassConfig;
class TClassVisibilityColumnsAbstract;
class TDialogEnvironment;

// Asks Yes, Yes to all, No (and Cancel when withCancel) on window's thread;
// a worker waits for the answer. No is the default unless yesIsDefault.
TOverwriteAnswer AskInWindow(QWidget* window, const TDialogEnvironment* config, const QString& caption,
                             const QString& question, bool withCancel, bool yesIsDefault = false);

// The column dialog of the kind on set (the current format: object ID and
// description offered); the choice lands in set on OK.
void EditRecordColumns(QWidget* owner, TClassConfig& config, TRecordWizardKind kind,
                       TClassVisibilityColumnsAbstract& set, bool comparison);
