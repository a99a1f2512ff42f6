#include "selection/date_window.h"

#include "records/record_file.h"

#include <memory>

namespace {

// Whether the record at index lies surely before from (before true) or
// surely after to: a record that cannot be read or has no date does not.
bool SurelyOutside(TClassObjectFileAbstract& file, TClassObjectPositionAbstract& record, int index, double limit,
                   bool before) {
  if (!file.SeekObjectFile(index) || !file.ReadObjectPositionInto(record, true)) return false;
  const double jd = record.GetJulianDate();
  return before ? jd < limit : jd > limit;
}

}  // namespace

TRecordIndexWindow DateWindowOfFile(TClassObjectFileAbstract& file, double from, double to) {
  TRecordIndexWindow window;
  const int count = file.GetLength();
  window.mLast = count - 1;
  if (!file.IsSorted() || count <= 0) return window;
  int first = file.GetIndexNextOfJulianDate(from);
  int last = file.GetIndexNextOfJulianDate(to);
  if (first < 0 || last < 0 || first >= count || last >= count) return window;
  const auto record = file.NewObjectPosition();
  while (first > 0 && !SurelyOutside(file, *record, first - 1, from, true)) --first;
  while (last < count - 1 && !SurelyOutside(file, *record, last + 1, to, false)) ++last;
  window.mFirst = first;
  window.mLast = last;
  return window;
}
