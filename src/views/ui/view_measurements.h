#pragma once
// The list window of a measurement file (".mea" and the older ".mes",
// ".sme"): which columns each list format shows, the cells of a record, the
// caption with the observer, and the date of the marked record in the date
// field.

#include "lists/ui/dialog_view_abstract.h"

#include <memory>

class TClassObjectFileMEA;

class TDialogViewMeasurements : public TDialogViewAbstract {
  Q_OBJECT

 public:
  // gotoIndex: the record to mark first (-1: the first record).
  TDialogViewMeasurements(TClassConfig& globalConfig, const QString& fileName, bool readOnly, int gotoIndex,
                          TClassObjectPositionModification* modData = nullptr, QWidget* parent = nullptr);
  ~TDialogViewMeasurements() override;

  // Makes the window known to the file choosers and the file-opening
  // messages of the main window.
  static void RegisterWithChoosers();

 protected:
  void SetListColumns() override;
  void FillList() override;
  void PaintControls() override;
  void UpdateRecordPointer() override;
  void ContextHelpCall() override;
  bool Offers(TListCommand command) const override;
  void RunKindCommand(TListCommand command) override;

 private:
  void FillRow(int row, const TClassObjectPositionAbstract& record, bool longMod);
  // The editor for new records, appended or inserted before the marked one,
  // opened again after each record saved.
  void EnterNewRecords(bool insertBefore);
  void EditSelectedRecords();

  std::unique_ptr<TClassObjectFileMEA> mFile;
};
