#pragma once
// Storing a value under a name the user gives (observing places, image
// stamps): the name is asked below the button that asked; of the entries with
// exactly that name (case counts) the last one is replaced after a warning
// whose default is No; No asks for the name again with the rejected name
// filled in; a new name appends.

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TDialogEnvironment;

constexpr int kSaveUnderANameCancelled = -2;
constexpr int kSaveUnderANewName = -1;

struct TSaveUnderANameQuestions {
  // Asks for the name, name holding the previous answer; false on Cancel.
  std::function<bool(QString& name)> askName;
  // Asks whether the entry of that name may be replaced; true for Yes.
  std::function<bool(const QString& name)> confirmReplace;
};

// The questions as the program asks them: the one-line input at the
// bottom-left corner of below, caption and prompt as given, then the warning
// replaceQuestion (a language text with "%s" for the name), default No.
TSaveUnderANameQuestions SaveUnderANameQuestions(const TDialogEnvironment* config, const QWidget* below,
                                                 const QString& caption, const QString& prompt,
                                                 const QString& replaceQuestion);

// Runs the rule over the names of the list. Returns kSaveUnderANameCancelled,
// kSaveUnderANewName (append under name) or the index of the entry to
// replace. With skipOverwriteQuestions an existing name is replaced unasked.
int AskSaveUnderAName(const QStringList& names, bool skipOverwriteQuestions, const TSaveUnderANameQuestions& ask,
                      QString& name);
