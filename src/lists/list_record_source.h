#pragma once
// What the record list frame needs of the file it lists, whatever its kind:
// the number of records, the file's name and sort state, re-reading its
// header after a change on disk, and deleting ranges of records. The kinds
// read their pages themselves; the frame never touches records.

#include <QString>

#include <cstdint>

class TClassObjectFileAbstract;
class TClassSelectionList;

class TListRecordSource {
 public:
  virtual ~TListRecordSource() = default;
  virtual int32_t RecordCount() const = 0;
  virtual QString FileName() const = 0;
  // Whether the file keeps a sort state at all (the status bar tells it then).
  virtual bool KnowsSorting() const { return false; }
  virtual bool IsSorted() const { return false; }
  virtual void ReReadHeader() = 0;
  // Opens the file for writing itself; false when it cannot or the deletion fails.
  virtual bool DeleteRanges(const TClassSelectionList& ranges) = 0;
};

// The object-position record files of the measurement, timing, selection
// and averages lists.
class TObjectFileRecordSource : public TListRecordSource {
 public:
  explicit TObjectFileRecordSource(TClassObjectFileAbstract& file) : mFile(file) {}
  int32_t RecordCount() const override;
  QString FileName() const override;
  bool KnowsSorting() const override { return true; }
  bool IsSorted() const override;
  void ReReadHeader() override;
  bool DeleteRanges(const TClassSelectionList& ranges) override;

 private:
  TClassObjectFileAbstract& mFile;
};
