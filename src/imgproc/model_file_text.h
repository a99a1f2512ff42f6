#pragma once
// The line discipline shared by the text model files of the image-processing
// core: loading the lines, the comment rule, fields, dates and numbers, and
// the messages for a file that cannot be read or a line that is wrong.

#include "base/string_id.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class TDialogEnvironment;
class TWriteOutBase;

namespace modelfile {

inline constexpr double kMinDate = 1.0;     // "MIN"
inline constexpr double kMaxDate = 1.0e20;  // "MAX"

// The lines of a model file's bytes: a byte-order mark selects UTF-8 or
// UTF-16, else Windows-1252; line ends "\r\n" or "\n".
QStringList DecodeLines(const QByteArray& data);
// The lines of a file as above; false when the file cannot be read.
bool LoadLines(const QString& fileName, QStringList& lines);

// The line upper-cased and stripped of leading blanks; false for a comment
// (shorter than two characters, or beginning with "!", "@" or "#").
bool DataLine(const QString& raw, QString& line);

// The fields of a data line, split at runs of blanks; Field gives "" past the end.
QStringList Fields(const QString& line);
inline QString Field(const QStringList& fields, qsizetype i) { return i < fields.size() ? fields[i] : QString(); }

// "MIN", "MAX" or YYYYMMDD (extra characters ignored) at 12:00 UT; 0 when unreadable.
double ReadDate(const QString& field);

// A decimal number with a point, the whole field; false otherwise.
bool ReadNumber(const QString& field, double& value);
bool ReadInteger(const QString& field, int& value);

// Reports a wrong line: its index counted from 0 and the file name.
void ReportLine(TWriteOutBase* output, const TDialogEnvironment* config, qsizetype index, const QString& fileName);
// Reports a file that cannot be read, naming it.
void ReportMissing(TWriteOutBase* output, const TDialogEnvironment* config, const QString& fileName);

}  // namespace modelfile

// Shared reading of a model file: lines counted from 0, the first wrong line
// reported with its index and the file name, the records before it kept. A
// file that cannot be read is reported with its name.
template <typename Record>
class TextModelT {
 public:
  TextModelT(TWriteOutBase* output, const TDialogEnvironment* config) : mOutput(output), mConfig(config) {}
  virtual ~TextModelT() = default;

  bool Einlesen(const QString& FileName) {
    QStringList lines;
    if (!modelfile::LoadLines(FileName, lines)) {
      modelfile::ReportMissing(mOutput, mConfig, FileName);
      return false;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
      QString line;
      if (!modelfile::DataLine(lines[i], line)) continue;
      Record record;
      if (!ReadLine(line, record)) {
        modelfile::ReportLine(mOutput, mConfig, i, FileName);
        return false;
      }
      mRecords.push_back(record);
    }
    return true;
  }
  int ModellNum() const { return int(mRecords.size()); }
  // In file order.
  const std::vector<Record>& Records() const { return mRecords; }
  // The records for a search that fills in what a record leaves open.
  std::vector<Record>& EditRecords() { return mRecords; }

 protected:
  virtual bool ReadLine(const QString& line, Record& record) const = 0;

  // Where a search towards the first line starts: the last record for
  // nullptr, the one before `after` when it is held, else -1 (nothing).
  qsizetype SearchStart(const Record* after) const {
    if (after == nullptr) return mRecords.size() - 1;
    for (qsizetype i = 0; i < qsizetype(mRecords.size()); ++i) {
      if (&mRecords[i] == after) return i - 1;
    }
    return -1;
  }

 private:
  std::vector<Record> mRecords;
  TWriteOutBase* mOutput;             // not owned
  const TDialogEnvironment* mConfig;  // not owned
};
