/*
 * Resets, stores, copies and merges the wizard settings of one body as a single versioned block.
 * ItemStrings maps an item number to its group of strings, and resetting, copying, merging,
 * reading and writing all go through it, so they agree on which strings belong together and in
 * which order. ReadData fills a temporary object and passes it to CopyData only once every part
 * has been read, so a failed read leaves the present settings alone. No item numbers are written
 * to the stream, so ReadData and WriteData must keep exactly the same sequence of parts. The body
 * is fixed at construction, and reading, copying and merging refuse data of another one.
 */
#include "settings/config_admin_tools.h"

#include <tuple>

namespace {
// Lists the item numbers for which ItemStrings has strings. ResetData, CopyData and
// CopyChangesFrom walk this list, so a new case there must be entered here too, or those three
// would pass over its strings.
constexpr int kStringItems[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 18, 19, 23, 24};

// Reads into a copy and assigns it only after all four flags have arrived, so a stream that ends
// early leaves d unchanged.
bool ReadFlags(TBinaryReader& file, TVisibilityPositionalAveragesColumns2& d) {
  TVisibilityPositionalAveragesColumns2 tmp = d;
  // The order is part of the stored format and must match WriteFlags below.
  for (bool* v : {&tmp.mViewObjectCode, &tmp.mViewRegionCode, &tmp.mViewObjectId_ANSI, &tmp.mViewNumberOfObjPosLat})
    if (!file.Read(*v)) return false;
  d = tmp;
  return true;
}

void WriteFlags(TBinaryWriter& file, const TVisibilityPositionalAveragesColumns2& d) {
  for (bool v : {d.mViewObjectCode, d.mViewRegionCode, d.mViewObjectId_ANSI, d.mViewNumberOfObjPosLat}) file.Write(v);
}
}  // namespace

// Self is the class or its const form, so P becomes QString* or const QString* and one table
// serves both readers and writers of the strings. The return type is deduced, which means the
// definition has to stand before its first use, and each branch must return the same vector type.
// The pointers lead into s and are valid only as long as s lives.
template <class Self>
auto TClassConfigAdminTools::ItemStrings(Self& s, int item) {
  using P = decltype(&s.mDataTest_CMT_DirAbsolut_WIDE);
  switch (item) {
    case 6:
      return std::vector<P>{&s.mDataTest_CMT_DirAbsolut_WIDE, &s.mDataTest_MEA_DirAbsolut_WIDE,
                            &s.mDataTest_PAV_DirAbsolut_WIDE, &s.mDataTest_SEL_DirAbsolut_WIDE};
    case 7:
      return std::vector<P>{&s.mDataRepair_CMT_DirAbsolut_WIDE, &s.mDataRepair_MEA_DirAbsolut_WIDE,
                            &s.mDataRepair_PAV_DirAbsolut_WIDE, &s.mDataRepair_SEL_DirAbsolut_WIDE};
    case 8:
      return std::vector<P>{&s.mDataConversion_CMT_SourceDirAbsolut_WIDE, &s.mDataConversion_MEA_SourceDirAbsolut_WIDE,
                            &s.mDataConversion_PAV_SourceDirAbsolut_WIDE, &s.mDataConversion_SEL_SourceDirAbsolut_WIDE};
    case 9:
      return std::vector<P>{&s.mDataConversion_CMT_DestDirAbsolut_WIDE, &s.mDataConversion_MEA_DestDirAbsolut_WIDE,
                            &s.mDataConversion_PAV_DestDirAbsolut_WIDE, &s.mDataConversion_SEL_DestDirAbsolut_WIDE};
    case 10:
      return std::vector<P>{&s.mDataCompare_CMT_Dir1Absolut_WIDE, &s.mDataCompare_MEA_Dir1Absolut_WIDE,
                            &s.mDataCompare_PAV_Dir1Absolut_WIDE, &s.mDataCompare_SEL_Dir1Absolut_WIDE};
    case 11:
      return std::vector<P>{&s.mDataCompare_CMT_Dir2Absolut_WIDE, &s.mDataCompare_MEA_Dir2Absolut_WIDE,
                            &s.mDataCompare_PAV_Dir2Absolut_WIDE, &s.mDataCompare_SEL_Dir2Absolut_WIDE};
    // Sorting has no SEL folder, so this group has three strings where the folder groups above
    // have four.
    case 12:
      return std::vector<P>{&s.mFileSorting_CMT_DirAbsolut_WIDE, &s.mFileSorting_MEA_DirAbsolut_WIDE,
                            &s.mFileSorting_PAV_DirAbsolut_WIDE};
    case 13:
      return std::vector<P>{&s.mBeobListNameCurrentAbsolut_WIDE, &s.mBeobListNameOtherAbsolut_WIDE,
                            &s.mLastRenamedFileAbsolut_WIDE};
    // Items 14 and 18 go CMT, PAV, MEA, SEL, while items 6 to 11 go CMT, MEA, PAV, SEL. This is
    // the stored order; making them alike would put the folders of existing data under the wrong
    // kind.
    case 14:
      return std::vector<P>{&s.mExport_CMT_DirAbsolut_WIDE, &s.mExport_PAV_DirAbsolut_WIDE,
                            &s.mExport_MEA_DirAbsolut_WIDE, &s.mExport_SEL_DirAbsolut_WIDE};
    case 18:
      return std::vector<P>{&s.mExport_CMT_DestDirAbsolut_WIDE, &s.mExport_PAV_DestDirAbsolut_WIDE,
                            &s.mExport_MEA_DestDirAbsolut_WIDE, &s.mExport_SEL_DestDirAbsolut_WIDE};
    case 19:
      return std::vector<P>{&s.mCentralMeridianTimingsFilesDirRelativ_WIDE,
                            &s.mMeasurementsFilesDirRelativ_WIDE,
                            &s.mSelectionsFilesDirRelativ_WIDE,
                            &s.mAdditionalPositionsFilesDirRelativ_WIDE,
                            &s.mMeansFilesDirRelativ_WIDE,
                            &s.mErrorFilesDirRelativ_WIDE};
    case 23: return std::vector<P>{&s.mExport_DriftData_DirAbsolut_WIDE, &s.mExport_DriftData_DestDirAbsolut_WIDE};
    case 24:
      return std::vector<P>{&s.mExport_SingleDrifts_DirAbsolut_WIDE, &s.mExport_SingleDrifts_DestDirAbsolut_WIDE};
    // An unknown number gives an empty list, so a loop over it does nothing and readStrings
    // reports success without reading.
    default: return std::vector<P>{};
  }
}

// The column sets are built from the parameter, not from mPlanetPrivate: that member is declared
// last and therefore initialised last, whatever the order written here. ResetData needs it and so
// runs in the body, when all members exist.
TClassConfigAdminTools::TClassConfigAdminTools(TPlanet forPlanet)
    : mExportCentralMeridianTimingColumns(forPlanet, false, true),
      mExportMeasurementsColumns(forPlanet, false, true),
      mExportSelectionsColumns(forPlanet, false, true),
      mExportPositionalAveragesColumns(forPlanet, false, true),
      mCompareCentralMeridianTimingColumns(forPlanet, false, true),
      mCompareMeasurementsColumns(forPlanet, false, true),
      mCompareSelectionsColumns(forPlanet, false, true),
      mComparePositionalAveragesColumns(forPlanet, false, true),
      mExportDriftDataColumns(forPlanet, true),
      mExportSingleDriftsColumns(forPlanet, true),
      mPlanetPrivate(forPlanet) {
  ResetData();
}

void TClassConfigAdminTools::ResetData() {
  mData = TAdminToolsSettings();
  // A fresh TAdminToolsSettings holds _Unknown, so the body has to be put back. WriteData stores
  // this value, and ReadData would refuse a block carrying another body.
  mData.mPlanet = mPlanetPrivate;
  mData2 = TAdminToolsSettings2();
  mData3 = TAdminToolsSettings3();
  mData4 = TAdminToolsSettings4();
  for (int item : kStringItems)
    for (QString* s : ItemStrings(*this, item)) s->clear();
  // The arguments repeat those given to the constructors after the body, so the two places should
  // be changed together.
  mExportCentralMeridianTimingColumns.ResetData(false, true);
  mExportMeasurementsColumns.ResetData(false, true);
  mExportSelectionsColumns.ResetData(false, true);
  mExportPositionalAveragesColumns.ResetData(false, true);
  mCompareCentralMeridianTimingColumns.ResetData(false, true);
  mCompareMeasurementsColumns.ResetData(false, true);
  mCompareSelectionsColumns.ResetData(false, true);
  mComparePositionalAveragesColumns.ResetData(false, true);
  mExportDriftDataColumns.ResetData(true);
  mExportSingleDriftsColumns.ResetData(true);
}

// The body is compared before anything is assigned, so a refusal leaves this object untouched.
bool TClassConfigAdminTools::CopyData(const TClassConfigAdminTools& fromConfig) {
  if (fromConfig.GetPlanet() != mPlanetPrivate) return false;
  mData = fromConfig.mData;
  mData2 = fromConfig.mData2;
  mData3 = fromConfig.mData3;
  mData4 = fromConfig.mData4;
  for (int item : kStringItems) {
    // The source yields const pointers and the target writable ones. Both lists come from the same
    // case, so they have equal length and index i means the same field in both.
    const auto from = ItemStrings(fromConfig, item);
    const auto to = ItemStrings(*this, item);
    for (size_t i = 0; i < to.size(); ++i) *to[i] = *from[i];
  }
  mExportCentralMeridianTimingColumns.CopyData(fromConfig.mExportCentralMeridianTimingColumns);
  mExportMeasurementsColumns.CopyData(fromConfig.mExportMeasurementsColumns);
  mExportSelectionsColumns.CopyData(fromConfig.mExportSelectionsColumns);
  mExportPositionalAveragesColumns.CopyData(fromConfig.mExportPositionalAveragesColumns);
  mCompareCentralMeridianTimingColumns.CopyData(fromConfig.mCompareCentralMeridianTimingColumns);
  mCompareMeasurementsColumns.CopyData(fromConfig.mCompareMeasurementsColumns);
  mCompareSelectionsColumns.CopyData(fromConfig.mCompareSelectionsColumns);
  mComparePositionalAveragesColumns.CopyData(fromConfig.mComparePositionalAveragesColumns);
  mExportDriftDataColumns.CopyData(fromConfig.mExportDriftDataColumns);
  mExportSingleDriftsColumns.CopyData(fromConfig.mExportSingleDriftsColumns);
  return true;
}

// The head and the body form a record of their own; the other parts follow it without one. The
// temporary starts with the defaults, which stay in force for each part that the stored version
// does not have.
bool TClassConfigAdminTools::ReadData(TBinaryReader& file) {
  TClassConfigAdminTools tmp(mPlanetPrivate);
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, tmp.mData.mATSVersion) || !file.ReadPlanet(tmp.mData.mPlanet, false) ||
      !file.EndRecord() || tmp.mData.mPlanet != mPlanetPrivate)
    return false;
  const int32_t version = tmp.mData.mATSVersion;
  TAdminToolsSettings2& d2 = tmp.mData2;
  if (!file.ReadEnum(d2.mExportTypeCMT, _ExportDBF) || !file.ReadEnum(d2.mExportTypeMEA, _ExportDBF) ||
      !file.ReadEnum(d2.mExportTypePAV, _ExportDBF) || !file.ReadEnum(d2.mExportTypeSEL, _ExportDBF))
    return false;

  // Stops at the first string that fails. Those already read are in tmp only and vanish with it.
  auto readStrings = [&](int item) {
    for (QString* s : ItemStrings(tmp, item))
      if (!LoadWideString(file, *s)) return false;
    return true;
  };
  for (int item : {6, 7, 8, 9, 10, 11, 12, 13, 14})
    if (!readStrings(item)) return false;
  if (!tmp.mExportCentralMeridianTimingColumns.ReadFlags(file) || !tmp.mExportMeasurementsColumns.ReadFlags(file) ||
      !tmp.mExportSelectionsColumns.ReadFlags(file) || !readStrings(18) || !readStrings(19))
    return false;
  // Newer parts were appended, so each version test continues where the one before ended, and the
  // tests must stay in ascending order. A block of version 12, for example, is read up to the
  // second part of the averages' columns; the drift data are skipped and their format stays
  // _ExportPRT.
  if (version >= 10 &&
      (!tmp.mCompareCentralMeridianTimingColumns.ReadFlags(file) || !tmp.mCompareMeasurementsColumns.ReadFlags(file) ||
       !tmp.mCompareSelectionsColumns.ReadFlags(file)))
    return false;
  if (version >= 11 &&
      (!tmp.mExportPositionalAveragesColumns.ReadFlags(file) || !tmp.mComparePositionalAveragesColumns.ReadFlags(file)))
    return false;
  // The second part of both averages' sets came one version after their flags, so it is stored
  // behind both sets and not next to each.
  if (version >= 12 && (!ReadFlags(file, tmp.mExportPositionalAveragesColumns.mData2) ||
                        !ReadFlags(file, tmp.mComparePositionalAveragesColumns.mData2)))
    return false;
  if (version >= 13 && (!file.ReadEnum(tmp.mData3.mExportTypeDriftData, _ExportDBF) ||
                        !tmp.mExportDriftDataColumns.ReadFlags(file) || !readStrings(23)))
    return false;
  if (version >= 14 && (!file.ReadEnum(tmp.mData4.mExportTypeSingleDrifts, _ExportDBF) ||
                        !tmp.mExportSingleDriftsColumns.ReadFlags(file) || !readStrings(24)))
    return false;
  // The settings now have the current layout whatever the stored version was, so a block read as
  // version 10 carries 14 from here on.
  tmp.mData.mATSVersion = kVersion;
  // Both objects were built for the same body, so the check in CopyData passes.
  return CopyData(tmp);
}

// Writes the newest layout without conditions: the parts that ReadData makes depend on the version
// are all present under kVersion. A new part belongs at the end, with a higher kVersion and a
// matching test in ReadData.
bool TClassConfigAdminTools::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteEnum(mData.mPlanet);
  file.EndRecord();
  file.WriteEnum(mData2.mExportTypeCMT);
  file.WriteEnum(mData2.mExportTypeMEA);
  file.WriteEnum(mData2.mExportTypePAV);
  file.WriteEnum(mData2.mExportTypeSEL);
  auto writeStrings = [&](int item) {
    for (const QString* s : ItemStrings(*this, item)) SaveWideString(file, *s);
  };
  for (int item : {6, 7, 8, 9, 10, 11, 12, 13, 14}) writeStrings(item);
  mExportCentralMeridianTimingColumns.WriteFlags(file);
  mExportMeasurementsColumns.WriteFlags(file);
  mExportSelectionsColumns.WriteFlags(file);
  // Items 18 and 19 stand between the exported and the compared columns, so they cannot join the
  // loop over items 6 to 14.
  writeStrings(18);
  writeStrings(19);
  mCompareCentralMeridianTimingColumns.WriteFlags(file);
  mCompareMeasurementsColumns.WriteFlags(file);
  mCompareSelectionsColumns.WriteFlags(file);
  mExportPositionalAveragesColumns.WriteFlags(file);
  mComparePositionalAveragesColumns.WriteFlags(file);
  WriteFlags(file, mExportPositionalAveragesColumns.mData2);
  WriteFlags(file, mComparePositionalAveragesColumns.mData2);
  file.WriteEnum(mData3.mExportTypeDriftData);
  mExportDriftDataColumns.WriteFlags(file);
  writeStrings(23);
  file.WriteEnum(mData4.mExportTypeSingleDrifts);
  mExportSingleDriftsColumns.WriteFlags(file);
  writeStrings(24);
  return true;
}

namespace {
// The stored bytes of a column set, to see whether it changed.
template <class Columns>
QByteArray FlagBytes(const Columns& columns) {
  // The writer collects in memory. The comparison sees just what WriteFlags stores, so a setting
  // outside it needs a check of its own, as FlagBytes2 gives for the averages.
  TBinaryWriter w;
  columns.WriteFlags(w);
  return w.TakeData();
}

// A column set is taken over as a whole: one changed flag brings along all the others from after,
// replacing what the target held.
template <class Columns>
void TakeChangedColumns(Columns& to, const Columns& before, const Columns& after) {
  if (FlagBytes(before) != FlagBytes(after)) to.CopyData(after);
}

QByteArray FlagBytes2(const TVisibilityPositionalAveragesColumns2& d) {
  TBinaryWriter w;
  WriteFlags(w, d);
  return w.TakeData();
}

// Compares before with after and never looks at the target. With before "A" and after "A" a target
// "B" stays "B"; with after "C" it becomes "C", so the later hand-back wins where two windows
// changed the same field.
template <class T>
void TakeChanged(T& to, const T& before, const T& after) {
  if (!(before == after)) to = after;
}
}  // namespace

// Formats and strings are merged one by one, columns set by set. mData is left out because its
// body is the same and its version is no user setting.
bool TClassConfigAdminTools::CopyChangesFrom(const TClassConfigAdminTools& before,
                                             const TClassConfigAdminTools& after) {
  if (before.GetPlanet() != mPlanetPrivate || after.GetPlanet() != mPlanetPrivate) return false;
  TakeChanged(mData2.mExportTypeCMT, before.mData2.mExportTypeCMT, after.mData2.mExportTypeCMT);
  TakeChanged(mData2.mExportTypeMEA, before.mData2.mExportTypeMEA, after.mData2.mExportTypeMEA);
  TakeChanged(mData2.mExportTypePAV, before.mData2.mExportTypePAV, after.mData2.mExportTypePAV);
  TakeChanged(mData2.mExportTypeSEL, before.mData2.mExportTypeSEL, after.mData2.mExportTypeSEL);
  TakeChanged(mData3.mExportTypeDriftData, before.mData3.mExportTypeDriftData, after.mData3.mExportTypeDriftData);
  TakeChanged(mData4.mExportTypeSingleDrifts, before.mData4.mExportTypeSingleDrifts,
              after.mData4.mExportTypeSingleDrifts);
  for (int item : kStringItems) {
    const auto from = ItemStrings(after, item);
    const auto old = ItemStrings(before, item);
    const auto to = ItemStrings(*this, item);
    // The three lists come from the same case, so one index picks the same field in the target,
    // the old and the new state.
    for (size_t i = 0; i < to.size(); ++i) TakeChanged(*to[i], *old[i], *from[i]);
  }
  TakeChangedColumns(mExportCentralMeridianTimingColumns, before.mExportCentralMeridianTimingColumns,
                     after.mExportCentralMeridianTimingColumns);
  TakeChangedColumns(mExportMeasurementsColumns, before.mExportMeasurementsColumns, after.mExportMeasurementsColumns);
  TakeChangedColumns(mExportSelectionsColumns, before.mExportSelectionsColumns, after.mExportSelectionsColumns);
  TakeChangedColumns(mCompareCentralMeridianTimingColumns, before.mCompareCentralMeridianTimingColumns,
                     after.mCompareCentralMeridianTimingColumns);
  TakeChangedColumns(mCompareMeasurementsColumns, before.mCompareMeasurementsColumns,
                     after.mCompareMeasurementsColumns);
  TakeChangedColumns(mCompareSelectionsColumns, before.mCompareSelectionsColumns, after.mCompareSelectionsColumns);
  // The averages' sets keep their second part apart from their flags.
  for (auto [to, old, from] : {std::tuple{&mExportPositionalAveragesColumns, &before.mExportPositionalAveragesColumns,
                                          &after.mExportPositionalAveragesColumns},
                               std::tuple{&mComparePositionalAveragesColumns, &before.mComparePositionalAveragesColumns,
                                          &after.mComparePositionalAveragesColumns}}) {
    // A difference in either part copies the set. Testing the flags alone would lose a change made
    // only in mData2.
    if (FlagBytes(*old) != FlagBytes(*from) || FlagBytes2(old->mData2) != FlagBytes2(from->mData2)) to->CopyData(*from);
  }
  TakeChangedColumns(mExportDriftDataColumns, before.mExportDriftDataColumns, after.mExportDriftDataColumns);
  TakeChangedColumns(mExportSingleDriftsColumns, before.mExportSingleDriftsColumns, after.mExportSingleDriftsColumns);
  return true;
}
