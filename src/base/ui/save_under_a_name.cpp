/*
 * Builds the two user questions as callbacks and runs the ask-again loop over them, so the loop
 * itself needs no window.
 */
#include "base/ui/save_under_a_name.h"

#include "base/text_format.h"
#include "base/ui/message_box.h"
#include "base/ui/string_input_query.h"

TSaveUnderANameQuestions SaveUnderANameQuestions(const TDialogEnvironment* config, const QWidget* below,
                                                 const QString& caption, const QString& prompt,
                                                 const QString& replaceQuestion) {
  TSaveUnderANameQuestions q;
  q.askName = [below, caption, prompt](QString& name) {
    // Worked out at each asking, so the input follows a moved window; below is captured as a bare
    // pointer and must outlive the callbacks.
    const QPoint at = BelowWidget(below);
    return ShowStringInputQuery(caption, prompt, at.x(), at.y(), name);
  };
  q.confirmReplace = [config, caption, replaceQuestion](const QString& name) {
    return AskYesNoWarning(config, caption, FormatText(replaceQuestion, {name}), tkbNo) == mrYes;
  };
  return q;
}

int AskSaveUnderAName(const QStringList& names, bool skipOverwriteQuestions, const TSaveUnderANameQuestions& ask,
                      QString& name) {
  for (;;) {
    if (!ask.askName(name)) return kSaveUnderANameCancelled;
    // For names A, B, A the answer A gives 2. After a refusal, name keeps its text for the next
    // round.
    const int index = int(names.lastIndexOf(name));
    if (index < 0) return kSaveUnderANewName;
    if (skipOverwriteQuestions || ask.confirmReplace(name)) return index;
  }
}
