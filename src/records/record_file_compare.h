#pragma once
// Comparing record files of one kind pairwise, record by record on the
// columns the user chose: in file order, or as whole files whatever the
// order (every record of the first file needs its own partner in the second).
// Writes a protocol of the differences and a shorter running display.
//
// Each file is read once: side by side in file order, or whole into memory
// for the order-free comparison, which looks for partners among the second
// file's records sorted by date. Two files of 100,000 records compare in
// well under a second instead of reading the second file once per record of
// the first.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "base/planet.h"
#include "base/progress.h"
#include "base/string_id.h"
#include "records/record_file.h"

class TClassVisibilityColumnsAbstract;

// What the comparison needs of the program's configuration.
struct TRecordFileCompareContext {
  std::function<QString(TStringID id)> text;
  std::function<QString(TPlanet planet)> planetName;
  TPlanet currentPlanet = _Jupiter;  // the body files are opened for
};

class TClassObjectFileCompare {
 public:
  explicit TClassObjectFileCompare(TRecordFileCompareContext context) : mConfig(std::move(context)) {}
  virtual ~TClassObjectFileCompare() = default;

  // A read-only file object of the comparer's kind for the current body.
  virtual std::unique_ptr<TClassObjectFileAbstract> CreateObjectFile(const QString& fileName) const = 0;
  // Whether the column set compares dates (then partners are sought among
  // records of about the same date only).
  virtual bool ComparesJulianDate(const TClassVisibilityColumnsAbstract* columns) const = 0;

  // Compares each file of files1 with its partner in files2 (the one with the
  // same name; with one file in each list, the two whatever their names).
  // progress: position = index in files1; a stop request ends the run with
  // the summary of what was done. False for an empty list or a stop.
  bool Compare(const QStringList& files1, const QStringList& files2, bool withDifTaliskor, bool fullFileCompare,
               const TClassVisibilityColumnsAbstract* columsToCompare, QStringList& protocol, QStringList& display,
               int& filesCompared, TProgress& progress);
  // Called on the comparing thread with the whole display each time it has
  // grown or its last line has changed, so that a window can show it live.
  void SetDisplayHook(std::function<void(const QStringList& display)> hook) { mDisplayHook = std::move(hook); }

 private:
  struct TRun;
  using TRecords = std::vector<std::unique_ptr<TClassObjectPositionAbstract>>;

  QString Text(TStringID id, const QStringList& values = {}) const;
  QString PartnerOf(const QString& file1, const QStringList& files1, const QStringList& files2) const;
  void ReportInvalid(const TClassObjectFileAbstract& file, QStringList& protocol, QStringList& display) const;
  bool ComparePair(const QString& name1, const QString& name2, TRun& run);
  // Every record of an open file in order; unreadable ones are empty.
  static TRecords ReadAll(TClassObjectFileAbstract& file, TProgress& progress);
  void CompareOrdered(TClassObjectFileAbstract& f1, TClassObjectFileAbstract& f2, TRun& run) const;
  void CompareAsMultisets(const TRecords& a, const TRecords& b, TRun& run) const;
  void Summary(TRun& run) const;
  void DisplayChanged(const TRun& run) const;
  std::function<void(const QStringList& display)> mDisplayHook;

 protected:
  TRecordFileCompareContext mConfig;
};

// The comparers of the four kinds.
class TClassObjectFileCompareMes : public TClassObjectFileCompare {
 public:
  using TClassObjectFileCompare::TClassObjectFileCompare;
  std::unique_ptr<TClassObjectFileAbstract> CreateObjectFile(const QString& fileName) const override;
  bool ComparesJulianDate(const TClassVisibilityColumnsAbstract* columns) const override;
};
class TClassObjectFileCompareCmt : public TClassObjectFileCompare {
 public:
  using TClassObjectFileCompare::TClassObjectFileCompare;
  std::unique_ptr<TClassObjectFileAbstract> CreateObjectFile(const QString& fileName) const override;
  bool ComparesJulianDate(const TClassVisibilityColumnsAbstract* columns) const override;
};
class TClassObjectFileCompareSel : public TClassObjectFileCompare {
 public:
  using TClassObjectFileCompare::TClassObjectFileCompare;
  std::unique_ptr<TClassObjectFileAbstract> CreateObjectFile(const QString& fileName) const override;
  bool ComparesJulianDate(const TClassVisibilityColumnsAbstract* columns) const override;
};
class TClassObjectFileComparePav : public TClassObjectFileCompare {
 public:
  using TClassObjectFileCompare::TClassObjectFileCompare;
  std::unique_ptr<TClassObjectFileAbstract> CreateObjectFile(const QString& fileName) const override;
  bool ComparesJulianDate(const TClassVisibilityColumnsAbstract* columns) const override;
};
