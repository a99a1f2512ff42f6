#pragma once
// What a full read of a record file finds wrong with it, for the window or
// tool that opens the file to tell the user once: a stored count that
// disagrees with the records held, a cut record at the end, records the file
// may not hold (another body, kind or record version, an outdated tag), and
// records whose texts were longer than their fields.

#include "base/string_id.h"
#include "records/record_file.h"

#include <QString>

#include <functional>
#include <vector>

struct TRecordFileDamage {
  TRecordCountCheck mCountCheck;
  std::vector<int32_t> mRefused;       // record numbers from 1
  std::vector<int32_t> mClampedTexts;  // record numbers from 1
  bool Any() const;
};

// Reads every record of the file (opening and closing it; nothing is
// written). An invalid file gives only its count check.
TRecordFileDamage CheckRecordFile(TClassObjectFileAbstract& file);

// One message naming everything found, a line per finding; empty when
// nothing was.
QString RecordFileDamageMessage(const TClassObjectFileAbstract& file, const TRecordFileDamage& damage,
                                const std::function<QString(TStringID)>& text);

// What a tool that reads a record file as its input tells about the file: a
// stored count that disagrees with the records held, a cut record at the end,
// and records without a valid date (none of them used); empty for a sound file.
QString InputFileDamageMessage(const TClassObjectFileAbstract& file, int undatedRecords,
                               const std::function<QString(TStringID)>& text);

// Record numbers as a short list ("3, 5, 7"); after the first limit numbers
// the count of the rest ("3, 5, 7 and 12 more" in the words of text).
QString RecordNumberList(const std::vector<int32_t>& numbers, const std::function<QString(TStringID)>& text,
                         size_t limit = 20);
