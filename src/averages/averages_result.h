#pragma once
// What a run of the averaging tools reports to its window or macro: done,
// stopped, a question to ask, or a failure with its text, as a selection run
// does. Nothing is shown by the engines themselves.

#include "selection/selection_engine.h"

struct TAveragesResult : TSelectionResult {
  // No text on success, or a message to show as an error on kDone when no
  // window held enough records. mNumberOfRecords counts the averages
  // written, or the input records of a longitude-shift run.
  TAveragesResult() { mText = _LastElement; }
  QStringList mTextValues;  // what the text's placeholders stand for
};
