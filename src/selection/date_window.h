#pragma once
// Which records of a record file to read for a window of dates: a file marked
// as sorted by date is read only around its records next to the limits, any
// other file whole.

class TClassObjectFileAbstract;

struct TRecordIndexWindow {
  int mFirst = 0;
  int mLast = -1;  // below mFirst: nothing to read
};

// The records from and to [from, to] of an open file. The search in a sorted
// file trusts every date it probes, and a record whose date is no number
// misleads it; so each end is widened until the record beyond it has a date
// outside the limits. A sorted file then holds no record of the window (nor
// an undated one among them) beyond the ends.
TRecordIndexWindow DateWindowOfFile(TClassObjectFileAbstract& file, double from, double to);
