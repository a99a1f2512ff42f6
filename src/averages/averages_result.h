#pragma once
// What a run of the averaging tools reports to its window or macro: done,
// stopped, a question to ask, or a failure with its text. Nothing is shown
// by the engines themselves.

#include "base/string_id.h"

#include <QString>
#include <QStringList>

#include <cstdint>

struct TAveragesResult {
  enum TStatus : uint8_t {
    kDone,
    kStopped,
    // The output file exists: the caller asks whether to replace it and runs
    // again with overwriting allowed.
    kOverwriteQuestion,
    kFailed,
  };
  TStatus mStatus = kFailed;
  // The message of a failure; on kDone _LastElement, or a message to show as
  // an error (no window held enough records).
  TStringID mText = _LastElement;
  QStringList mTextValues;     // what the text's placeholders stand for
  QString mFileName;           // the output file (absolute)
  QStringList mSkippedFiles;   // input files that are missing or no selection files of the body
  int mNumberOfRecords = 0;    // averages written, or input records of a longitude-shift run
};
