#pragma once
// What the administration wizards of one body remember between runs: folders
// per wizard and file kind, export formats and columns, compared columns,
// the observer lists of the list update and the file last renamed. Kept only
// inside the global configuration file.

#include "base/serializeable.h"
#include "records/object_position_types.h"
#include "records/visibility_columns.h"

#include <vector>

struct TAdminToolsSettings {
  int32_t mATSVersion = 14;
  TPlanet mPlanet = _Unknown;
};

struct TAdminToolsSettings2 {
  TExportType mExportTypeCMT = _ExportPRT;
  TExportType mExportTypeMEA = _ExportPRT;
  TExportType mExportTypePAV = _ExportPRT;
  TExportType mExportTypeSEL = _ExportPRT;
};

struct TAdminToolsSettings3 {
  TExportType mExportTypeDriftData = _ExportPRT;
};

struct TAdminToolsSettings4 {
  TExportType mExportTypeSingleDrifts = _ExportPRT;
};

class TClassConfigAdminTools : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**ATS**";
  static constexpr int32_t kVersion = 14;

  explicit TClassConfigAdminTools(TPlanet forPlanet);
  TClassConfigAdminTools(const TClassConfigAdminTools&) = delete;
  TClassConfigAdminTools& operator=(const TClassConfigAdminTools&) = delete;

  void ResetData() override;
  // Versions 9 to 14 of the own body; later ones are read like 14.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  // The block is never a file of its own.
  bool IsVersionValid(int32_t version) const override { return version >= 9; }

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigAdminTools& fromConfig);
  // Takes over from after every field that differs from before and keeps
  // the others: a window that worked on a copy hands back only what it
  // changed, so two windows open at once do not undo each other's changes.
  // False (nothing copied) when the bodies differ.
  bool CopyChangesFrom(const TClassConfigAdminTools& before, const TClassConfigAdminTools& after);

  TAdminToolsSettings mData;
  TAdminToolsSettings2 mData2;
  TAdminToolsSettings3 mData3;
  TAdminToolsSettings4 mData4;

  QString mDataTest_CMT_DirAbsolut_WIDE, mDataTest_MEA_DirAbsolut_WIDE, mDataTest_PAV_DirAbsolut_WIDE,
      mDataTest_SEL_DirAbsolut_WIDE;
  QString mDataRepair_CMT_DirAbsolut_WIDE, mDataRepair_MEA_DirAbsolut_WIDE, mDataRepair_PAV_DirAbsolut_WIDE,
      mDataRepair_SEL_DirAbsolut_WIDE;
  QString mDataConversion_CMT_SourceDirAbsolut_WIDE, mDataConversion_MEA_SourceDirAbsolut_WIDE,
      mDataConversion_PAV_SourceDirAbsolut_WIDE, mDataConversion_SEL_SourceDirAbsolut_WIDE;
  QString mDataConversion_CMT_DestDirAbsolut_WIDE, mDataConversion_MEA_DestDirAbsolut_WIDE,
      mDataConversion_PAV_DestDirAbsolut_WIDE, mDataConversion_SEL_DestDirAbsolut_WIDE;
  QString mDataCompare_CMT_Dir1Absolut_WIDE, mDataCompare_MEA_Dir1Absolut_WIDE, mDataCompare_PAV_Dir1Absolut_WIDE,
      mDataCompare_SEL_Dir1Absolut_WIDE;
  QString mDataCompare_CMT_Dir2Absolut_WIDE, mDataCompare_MEA_Dir2Absolut_WIDE, mDataCompare_PAV_Dir2Absolut_WIDE,
      mDataCompare_SEL_Dir2Absolut_WIDE;
  QString mFileSorting_CMT_DirAbsolut_WIDE, mFileSorting_MEA_DirAbsolut_WIDE, mFileSorting_PAV_DirAbsolut_WIDE;
  QString mBeobListNameCurrentAbsolut_WIDE, mBeobListNameOtherAbsolut_WIDE, mLastRenamedFileAbsolut_WIDE;
  QString mExport_CMT_DirAbsolut_WIDE, mExport_PAV_DirAbsolut_WIDE, mExport_MEA_DirAbsolut_WIDE,
      mExport_SEL_DirAbsolut_WIDE;
  QString mExport_CMT_DestDirAbsolut_WIDE, mExport_PAV_DestDirAbsolut_WIDE, mExport_MEA_DestDirAbsolut_WIDE,
      mExport_SEL_DestDirAbsolut_WIDE;
  TClassVisibilityCentralMeridianTimingColumns mExportCentralMeridianTimingColumns;
  TClassVisibilityMeasurementsColumns mExportMeasurementsColumns;
  TClassVisibilitySelectionsColumns mExportSelectionsColumns;
  TClassVisibilityPositionalAveragesColumns mExportPositionalAveragesColumns;
  QString mCentralMeridianTimingsFilesDirRelativ_WIDE, mMeasurementsFilesDirRelativ_WIDE,
      mSelectionsFilesDirRelativ_WIDE, mAdditionalPositionsFilesDirRelativ_WIDE, mMeansFilesDirRelativ_WIDE,
      mErrorFilesDirRelativ_WIDE;
  TClassVisibilityCentralMeridianTimingColumns mCompareCentralMeridianTimingColumns;
  TClassVisibilityMeasurementsColumns mCompareMeasurementsColumns;
  TClassVisibilitySelectionsColumns mCompareSelectionsColumns;
  TClassVisibilityPositionalAveragesColumns mComparePositionalAveragesColumns;
  QString mExport_DriftData_DirAbsolut_WIDE, mExport_DriftData_DestDirAbsolut_WIDE;
  TClassVisibilityDriftDataColumns mExportDriftDataColumns;
  QString mExport_SingleDrifts_DirAbsolut_WIDE, mExport_SingleDrifts_DestDirAbsolut_WIDE;
  TClassVisibilitySingleDriftsColumns mExportSingleDriftsColumns;

 private:
  // The strings of one item of the stored block, in stored order.
  template <class Self>
  static auto ItemStrings(Self& self, int item);

  TPlanet mPlanetPrivate;
};
