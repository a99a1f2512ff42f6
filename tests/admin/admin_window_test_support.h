#pragma once
// What the tests of the admin windows share: answers for the file dialogs,
// given in order, and a count of the chimes that end a run.

#include "base/ui/file_dialog.h"
#include "base/ui/sound_player.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace admintest {

// Answers the file dialogs in order with the files given; a dialog asked
// after the last answer is cancelled.
class DialogAnswers {
 public:
  DialogAnswers() {
    SetFileDialogHook([this](TFileDialogRequest& r) {
      mRequests.push_back(r);
      if (mAnswers.empty()) return false;
      r.mFiles = mAnswers.front();
      mAnswers.pop_front();
      return true;
    });
  }
  ~DialogAnswers() { SetFileDialogHook(nullptr); }
  DialogAnswers(const DialogAnswers&) = delete;
  DialogAnswers& operator=(const DialogAnswers&) = delete;
  void Then(const QStringList& files) { mAnswers.push_back(files); }
  const std::vector<TFileDialogRequest>& requests() const { return mRequests; }

 private:
  std::deque<QStringList> mAnswers;
  std::vector<TFileDialogRequest> mRequests;
};

class Chimes {
 public:
  Chimes() {
    SetProgramSoundHook([this](TProgramSound s) {
      if (s == TProgramSound::kChimes) ++mCount;
    });
  }
  ~Chimes() { SetProgramSoundHook(nullptr); }
  Chimes(const Chimes&) = delete;
  Chimes& operator=(const Chimes&) = delete;
  int count() const { return mCount; }

 private:
  int mCount = 0;
};

}  // namespace admintest
