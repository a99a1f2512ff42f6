#pragma once
// The print dialog of a measurement file, whole or as the records selected
// in its list window.

#include "lists/ui/dialog_list_printing.h"
#include "views/list_printing_mea.h"

class TClassObjectFileAbstract;

class TDialogListPrintingMEA : public TDialogListPrinting {
  Q_OBJECT

 public:
  // The selected records (file indices from 0); the list later changes nothing here.
  TDialogListPrintingMEA(QWidget* parent, TClassConfig& config, const TClassObjectFileAbstract& objectFileMEA,
                         const TClassSelectionList& selectedRecords, const TClassObjectPositionModification* modData,
                         const TRecordOrientationOffsets* ofsData, const TRecordChartShift* graData);
  // The whole file.
  TDialogListPrintingMEA(QWidget* parent, TClassConfig& config, const TClassObjectFileAbstract& objectFileMEA,
                         const TClassObjectPositionModification* modData, const TRecordOrientationOffsets* ofsData,
                         const TRecordChartShift* graData);
  ~TDialogListPrintingMEA() override;

  QString GetPrintTitle() const override;
  int GetNumberOfPages() const override;
  int GetNumberOfRecordsPerPage() const { return TDialogListPrinting::GetNumberOfRecordsPerPage(kListHeaderLines); }
  bool PrintPage(int page, QPainter& painter, const TPrintRect& area, double ppi, const TProgress* stop) override;
  void ListColumnsClick() override;
  const TMeasurementListPrinter& ListPrinter() const { return *mPrinter; }

 private:
  TClassVisibilityMeasurementsColumns& ColumnsOf(TPlanet planet) const;

  TPlanet mFileBody;
  std::unique_ptr<TMeasurementListPrinter> mPrinter;
};
