#pragma once
// One selected position: a copy of a measurement or of a central-meridian
// timing taken into a selection file, with the observer code of its source
// file. Kept as the 218-byte generic record; the 81-byte record of the old
// header-less selection files is converted on reading and writing.

#include "records/generic_record.h"

class TClassObjectPositionSelection : public TClassObjectPositionGeneric {
 public:
  TClassObjectPositionSelection(TPlanet planet, TObservingPlace observingPlace);

  void ResetData() override;
  std::unique_ptr<TClassObjectPositionAbstract> GetClone() const override;
  bool IsImageRefIDValid() const { return IsFromMeasurement() && MeasurementSource().mImageRefID != 0; }
  void SetImageRefIDInvalid();
  void SetLongitudeShift(double longShiftInDeg);
  // Records without a latitude keep their mark: there is nothing to shift.
  void SetLatitudeShift(double latShiftInDeg);
  // The longitude error as minutes of time and back; 0 without a rotation rate.
  double GetErrorMinuteUT() const;
  double GetErrorLong(double errorMinuteUT) const;

  bool IsValidWithoutVisibility(TObjectErrorCodes& fehlerCodes) const override;
  bool IsValid(TObjectErrorCodes& fehlerCodes) const override;

  bool ReadFromWSEFile(TBinaryReader& file, bool checkError);
  bool WriteToWSEFile(TBinaryWriter& file) const;
  bool ReadFromSELFile(TBinaryReader& file, bool checkError);
  bool WriteToSELFile(TBinaryWriter& file) const;

  // --- Comparison, texts, sort keys and filters ---
  bool IsEquallyOrSimilarly(const TClassObjectPositionAbstract& toObjectPosition, double dMinJd, double dMinLong,
                            double dMinLat) const override;
  bool IsEqually(const TClassObjectPositionAbstract& toObjectPosition, bool withDifTaliskor,
                 const TClassVisibilityColumnsAbstract* columsToCompare) const override;
  QString GetProtocolLine(bool fullFormat) const override;
  double GetSortingValue(TSortingCriterion criterion) const override;
  bool IsInModSystemLimits(const TClassObjectPositionModification& modData, const TRecordOrientationOffsets* offsetData,
                           const TRecordChartShift& graData) const override;
  bool IsInMeasurerCode(const TRecordObjectFilter& selObjects) const override;
  // The cells of one row (none for a record that is no selection); columns
  // must be a selection column set (its old-format flag is set from the record).
  std::vector<TRecordStringItem> GetRecordStringList(int recordNumber, TExportType exportType,
                                                     TClassVisibilityColumnsAbstract& columns,
                                                     const TClassObjectPositionModification& ModData,
                                                     const TRecordOrientationOffsets* OfsData,
                                                     const TRecordChartShift* GraData,
                                                     const TRecordTextContext& config) const override;

 private:
  void ConvertOldSource(const QByteArray& observer, uint8_t source, const std::array<char, 17>& bytes);
  bool HasRegionOrOwnLatitude() const;
  bool OrientationUsed(const TRecordOrientationOffsets& o) const;
};
