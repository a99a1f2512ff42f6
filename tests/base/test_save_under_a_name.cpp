/*
 * Checks the rule that turns a typed name into a place to save: the index of an entry to replace,
 * or a code for a new name or for cancelling. Scripted answers stand in for the two dialogs, and
 * each case compares what was shown and asked as well as the result.
 */
#include <gtest/gtest.h>

#include "base/ui/save_under_a_name.h"

#include <deque>

namespace {

// Scripted answers: names typed (nullopt-like "\x1b" for Cancel) and Yes/No.
struct Script {
  std::deque<QString> names;
  std::deque<bool> replies;
  QStringList shownNames;  // the text the input showed each time
  QStringList asked;       // the names the warning asked about
  TSaveUnderANameQuestions Questions() {
    TSaveUnderANameQuestions q;
    // The lambda uses this Script's queues, so the Script has to outlive the questions it returns.
    q.askName = [this](QString& name) {
      shownNames << name;
      // An empty queue counts as Cancel, so a rule that asks too often ends instead of looping.
      if (names.empty() || names.front() == QLatin1String("\x1b")) return false;
      name = names.front();
      names.pop_front();
      return true;
    };
    q.confirmReplace = [this](const QString& name) {
      asked << name;
      const bool yes = !replies.empty() && replies.front();
      if (!replies.empty()) replies.pop_front();
      return yes;
    };
    return q;
  }
};

}  // namespace

TEST(SaveUnderAName, Rule) {
  // Home stands at 0 and 2 and home at 3: typing Home must give 2, typing home 3.
  const QStringList names = {"Home", "Club", "Home", "home"};
  struct Case {
    const char* what;
    std::deque<QString> typed;
    std::deque<bool> replies;
    bool skip;
    int result;
    QStringList asked;
    QStringList shown;
  } cases[] = {
      {"new name appends", {"Field"}, {}, false, kSaveUnderANewName, {}, {""}},
      {"case counts", {"HOME"}, {}, false, kSaveUnderANewName, {}, {""}},
      {"Yes replaces the last of equal names", {"Home"}, {true}, false, 2, {"Home"}, {""}},
      {"No asks again with the rejected name",
       {"Home", "Field"},
       {false},
       false,
       kSaveUnderANewName,
       {"Home"},
       {"", "Home"}},
      {"No twice, then Yes",
       {"Club", "home", "home"},
       {false, false, true},
       false,
       3,
       {"Club", "home", "home"},
       {"", "Club", "home"}},
      {"skip setting replaces unasked", {"Club"}, {}, true, 1, {}, {""}},
      {"Cancel ends", {"\x1b"}, {}, false, kSaveUnderANameCancelled, {}, {""}},
      {"Cancel after No ends", {"Home", "\x1b"}, {false}, false, kSaveUnderANameCancelled, {"Home"}, {"", "Home"}},
  };
  for (const Case& c : cases) {
    Script s{c.typed, c.replies, {}, {}};
    // Starts empty, which is why the first text shown is empty in all cases.
    QString name;
    EXPECT_EQ(AskSaveUnderAName(names, c.skip, s.Questions(), name), c.result) << c.what;
    EXPECT_EQ(s.asked, c.asked) << c.what;
    EXPECT_EQ(s.shownNames, c.shown) << c.what;
  }
}
