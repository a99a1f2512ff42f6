#pragma once
// One positional average: the weighted mean position of a feature over a
// window of dates. Kept as the 218-byte generic record with the average tail;
// the 81-byte record of the old header-less average files is converted on
// reading and writing.

#include "records/generic_record.h"

class TClassObjectPositionPositionalAverages : public TClassObjectPositionGeneric {
 public:
  TClassObjectPositionPositionalAverages(TPlanet planet, TObservingPlace observingPlace);

  void ResetData() override;
  std::unique_ptr<TClassObjectPositionAbstract> GetClone() const override;

  bool ReadFromPAVFile(TBinaryReader& file, bool checkError);
  bool WriteToPAVFile(TBinaryWriter& file) const;
  bool ReadFromMITFile(TBinaryReader& file, bool checkError);
  bool WriteToMITFile(TBinaryWriter& file) const;

  bool IsValidWithoutVisibility(TObjectErrorCodes& fehlerCodes) const override;
  bool IsValid(TObjectErrorCodes& fehlerCodes) const override { return IsValidWithoutVisibility(fehlerCodes); }
  bool IsEquallyOrSimilarly(const TClassObjectPositionAbstract& toObjectPosition, double dMinJd, double dMinLong,
                            double dMinLat) const override;
  bool IsEqually(const TClassObjectPositionAbstract& toObjectPosition, bool withDifTaliskor,
                 const TClassVisibilityColumnsAbstract* columsToCompare) const override;
  QString GetProtocolLine(bool fullFormat) const override;
  double GetSortingValue(TSortingCriterion criterion) const override;
  bool IsInModSystemLimits(const TClassObjectPositionModification& modData, const TRecordOrientationOffsets* offsetData,
                           const TRecordChartShift& graData) const override;
  bool IsInMeasurerCode(const TRecordObjectFilter&) const override { return true; }
  // The cells of one row (none for a record that is no average); columns must
  // be an average column set (its old-format flag is set from the record).
  std::vector<TRecordStringItem> GetRecordStringList(int recordNumber, TExportType exportType,
                                                     TClassVisibilityColumnsAbstract& columns,
                                                     const TClassObjectPositionModification& ModData,
                                                     const TRecordOrientationOffsets* OfsData,
                                                     const TRecordChartShift* GraData,
                                                     const TRecordTextContext& config) const override;
};
