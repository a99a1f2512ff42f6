/*
 * Lets code on any thread put a question to the user in a given window, and opens the column
 * dialog that fits a record kind. Both functions block until the user has finished.
 */
#include "admin/ui/admin_window_helpers.h"

#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "settings/config.h"
#include "views/ui/dialog_visibility_columns.h"

#include <QMetaObject>
#include <QThread>
#include <QWidget>

#include <type_traits>

TOverwriteAnswer AskInWindow(QWidget* window, const TDialogEnvironment* config, const QString& caption,
                             const QString& question, bool withCancel, bool yesIsDefault) {
  int answer = mrNo;
  // The lambda uses the locals by reference, which works because both ways of calling it below
  // finish before the function returns.
  auto ask = [&] {
    // While the program ends, no one is left to answer.
    if (TWindowProgressRunner::Exiting()) {
      answer = withCancel ? mrCancel : mrNo;
      return;
    }
    const TTaliskorButton byDefault = yesIsDefault ? tkbYes : tkbNo;
    answer = withCancel ? AskYesYesToAllNoCancel(config, caption, question, byDefault)
                        : AskYesYesToAllNo(config, caption, question, byDefault);
  };
  // A blocking queued call to the caller's own thread would wait for itself forever, so on the
  // window's thread the lambda is called directly.
  if (QThread::currentThread() == window->thread())
    ask();
  else
    QMetaObject::invokeMethod(window, ask, Qt::BlockingQueuedConnection);
  switch (answer) {
    case mrYes: return TOverwriteAnswer::Yes;
    case mrYesToAll: return TOverwriteAnswer::YesToAll;
    case mrCancel: return withCancel ? TOverwriteAnswer::Cancel : TOverwriteAnswer::No;
    default: return TOverwriteAnswer::No;
  }
}

void EditRecordColumns(QWidget* owner, TClassConfig& config, TRecordWizardKind kind,
                       TClassVisibilityColumnsAbstract& set, bool comparison) {
  // The second argument is a null pointer that only carries the dialog's type.
  auto edit = [&](auto& typed, auto* dialogType) {
    using TDialog = std::remove_pointer_t<decltype(dialogType)>;
    typed.SetOldFormat(false);
    TDialog(owner, config, typed, comparison).exec();
  };
  // The casts are unchecked: set must really be the column class that belongs to kind.
  switch (kind) {
    case TRecordWizardKind::kMeasurements:
      edit(static_cast<TClassVisibilityMeasurementsColumns&>(set), static_cast<TDialogVisibilityMEAColumns*>(nullptr));
      break;
    case TRecordWizardKind::kCentralMeridianTimings:
      edit(static_cast<TClassVisibilityCentralMeridianTimingColumns&>(set),
           static_cast<TDialogVisibilityCMTColumns*>(nullptr));
      break;
    case TRecordWizardKind::kSelections:
      edit(static_cast<TClassVisibilitySelectionsColumns&>(set), static_cast<TDialogVisibilityWSEColumns*>(nullptr));
      break;
    case TRecordWizardKind::kPositionalAverages:
      edit(static_cast<TClassVisibilityPositionalAveragesColumns&>(set),
           static_cast<TDialogVisibilityPAVColumns*>(nullptr));
      break;
  }
}
