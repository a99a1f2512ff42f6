#pragma once
// Sorting a record file by up to three criteria: the sort values of every
// record are collected in memory, ordered stably (records equal in all three
// values keep their order) and the file is written once in the new order
// through a temporary file; the previous file stays under the kind's backup
// name. The sort runs on a worker and stops between records when asked.

#include "base/string_id.h"
#include "records/record_file.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

// How a sort ended. On any failure and on a stop the file is as it was.
struct TSortResult {
  bool mOk = false;
  bool mStopped = false;
  TStringID mError = _ApplicationName;  // the message of a failure (not for a stop)
  int mRecordIndex = -1;                // the first record that cannot be read
};

// The words of a failed sort for the caller's error box; empty for success
// and for a stop.
QString SortFailureText(const TSortResult& result, const std::function<QString(TStringID)>& text);

// One record's place in the file and its three sort values.
struct TSortItem {
  int32_t mIndex = 0;
  std::array<double, 3> mValue{};
};

// Ascending by the first, then the second, then the third value; a value that
// is no number sorts after every number. Equal items keep their order.
void SortItems(std::vector<TSortItem>& items);

// The criteria of the record list windows: date, latitude and longitude; for
// central-meridian timings date, latitude and object code.
std::array<TSortingCriterion, 3> ListSortingCriteria(TObjectDataType type);
