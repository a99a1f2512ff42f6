#pragma once
// The list window of a drift-data file (".DDF") or drift-averages file
// (".DAF"): a kind of the record list frame whose columns follow the file's
// data type (global drifts, min/max drifts or one column per longitude range
// of the first record), with the drifts in the body's drift unit, a choice of
// the value the range columns show, deletion of records and of single range
// cells, the protocol as file information, printing and export.

#include "drifts/drift_data_list.h"
#include "lists/ui/dialog_view_abstract.h"

#include <functional>
#include <memory>

class QAction;

class TDialogViewDriftData : public TDialogViewAbstract {
  Q_OBJECT

 public:
  // The file as OpenDriftDataFileOfEitherKind gave it (never null). The
  // window lists it read-only; deleting opens it for writing itself.
  TDialogViewDriftData(TClassConfig& globalConfig, std::unique_ptr<TClassDriftDataFile> file,
                       QWidget* parent = nullptr);
  ~TDialogViewDriftData() override;

  // Opens the window on fileName, or tells (with the file's name) that it is
  // neither a drift-data nor a drift-averages file and returns null.
  static TDialogViewDriftData* Open(TClassConfig& globalConfig, const QString& fileName, QWidget* parent = nullptr);

  TClassDriftDataFile& File() const { return *mFile; }
  // The line above the grid that names what the range columns show.
  QString DataFormatText() const { return ModificationsText(); }
  QAction* CellDeleteAction() const { return mSubCellDelete; }
  QAction* RangeValueAction(TOutputValueForSingularValueComputation value) const {
    return mRangeValueActions[size_t(value)];
  }
  TOutputValueForSingularValueComputation RangeValue() const;
  void SetRangeValue(TOutputValueForSingularValueComputation value);
  // Resets the range cell of the record shown in dataRow at grid column
  // gridColumn (the range columns follow the three fixed ones).
  bool DeleteCellAt(int32_t index, int gridColumn);
  // The command of the cell menu: the cell of the last click.
  void SubCellDeleteClick();
  bool IsCommandEnabled(TListCommand command) const override;

 protected:
  void SetListColumns() override;
  void FillList() override;
  void PaintControls() override;
  void UpdateRecordPointer() override;
  QString ColumnHeader(int slot, const TListHeaderState& state) const override;
  bool Offers(TListCommand command) const override;
  void RunKindCommand(TListCommand command) override;

 private:
  bool IsRangeFile() const;
  TDriftUnit Unit() const;
  QString UnitText() const;
  void UpdateLabelDataFormat();
  void UpdateMenuItems();

  std::unique_ptr<TClassDriftDataFile> mFile;
  std::unique_ptr<TDriftDataRecordSource> mSource;
  std::unique_ptr<TClassDriftDataRecord> mFirstRecord;  // its ranges name the range columns
  QAction* mSubCellDelete = nullptr;
  QAction* mRangeSeparator = nullptr;
  std::array<QAction*, 3> mRangeValueActions{};
};
