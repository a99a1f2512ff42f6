// The remembered export choices of each record kind.

#include "settings/export_settings.h"

#include "settings/config_admin_tools.h"

// The result holds pointers into s, so writing through them changes the settings directly, and s
// must outlive the result.
std::optional<TExportKindSettings> ExportSettingsOfKind(TClassConfigAdminTools& s, TObjectDataType kind) {
  switch (kind) {
    case _odMeasurement:
      return TExportKindSettings{&s.mData2.mExportTypeMEA, &s.mExport_MEA_DestDirAbsolut_WIDE,
                                 &s.mExportMeasurementsColumns};
    case _odCentralMeridianTiming:
      return TExportKindSettings{&s.mData2.mExportTypeCMT, &s.mExport_CMT_DestDirAbsolut_WIDE,
                                 &s.mExportCentralMeridianTimingColumns};
    case _odSelection:
      return TExportKindSettings{&s.mData2.mExportTypeSEL, &s.mExport_SEL_DestDirAbsolut_WIDE,
                                 &s.mExportSelectionsColumns};
    case _odMeanPosition:
      return TExportKindSettings{&s.mData2.mExportTypePAV, &s.mExport_PAV_DestDirAbsolut_WIDE,
                                 &s.mExportPositionalAveragesColumns};
    // Callers must test the optional before using it, as other kinds have no remembered choices.
    default: return std::nullopt;
  }
}

TClassSelectionList WholeFileSelection(int32_t count) {
  TClassSelectionList all;
  // The range includes both ends: 5 records give 0 to 4. Without the test, a count of 0 would ask
  // for 0 to -1.
  if (count > 0) all.SetGlobalRange(0, count - 1);
  return all;
}
