#pragma once
// The list window of a positional-average file (".pav" and the older
// ".mit", ".smi"): the mean positions of features with their errors and the
// numbers of observations behind them.

#include "views/ui/view_position_records.h"

class TDialogViewPositionalAverages : public TDialogViewPositionRecords {
  Q_OBJECT

 public:
  // gotoIndex: the record to mark (-1: none). modData, ofsData, graData: the
  // opening tool's modification of the shown positions, or none.
  TDialogViewPositionalAverages(TClassConfig& globalConfig, const QString& fileName, bool readOnly, int gotoIndex,
                                TClassObjectPositionModification* modData = nullptr,
                                TRecordOrientationOffsets* ofsData = nullptr, TRecordChartShift* graData = nullptr,
                                bool modal = false, QWidget* parent = nullptr);

  // Makes the window known to the file choosers and the file-opening
  // messages of the main window.
  static void RegisterWithChoosers();

 protected:
  void PaintControls() override;
  std::unique_ptr<TClassObjectFileAbstract> NewFileOfKind(const QString& fileName, bool create) const override;
};
