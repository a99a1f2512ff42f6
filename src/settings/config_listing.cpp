/*
 * Loads, saves, resets, copies and merges the listing settings of one body, including the nested
 * list-printing settings. A block starts with a head record, followed by the rotation
 * modification, print settings, column flags and file names. ReadData skips the parts an older
 * version lacks, while WriteData writes the newest layout. Loading goes through a temporary object
 * and CopyData, so a failed read leaves the settings as they were. TakeChangesFrom is a three-way
 * merge built on TakeIfChanged.
 */
#include "settings/config_listing.h"

#include "base/repair_references.h"
#include "base/aligned_fields.h"

namespace {
constexpr char kListingMark[] = "**LIS**";
constexpr char kPrintMark[] = "**LPS**";

// The print record after mark and version.
template <class IO, class D>
void PrintFields(IO& io, D& d) {
  // Reader and writer share this sequence, which makes it the file layout: a field moved or added
  // here changes how existing blocks are read.
  io.Field(d.mNoOfCopies), io.Field(d.mPortrait), io.Field(d.mFontSize), io.Field(d.mPosTopMM);
  io.Field(d.mPosBottomMM), io.Field(d.mPosLeftMM), io.Field(d.mPosRightMM), io.Field(d.mWithPageNumbers);
  io.Field(d.mDoublePage), io.Field(d.mPrintAll), io.Field(d.mPrintPagesFrom), io.Field(d.mPrintPagesTo);
  io.Enum(d.mPrintPagesType, _OddPages);
}

// The positional-average set's second flag record, one byte per flag.
constexpr std::array<bool TVisibilityPositionalAveragesColumns2::*, 4> kPavFlags2 = {
    &TVisibilityPositionalAveragesColumns2::mViewObjectCode, &TVisibilityPositionalAveragesColumns2::mViewRegionCode,
    &TVisibilityPositionalAveragesColumns2::mViewObjectId_ANSI,
    &TVisibilityPositionalAveragesColumns2::mViewNumberOfObjPosLat};

// Reads into a copy, in the order of kPavFlags2, and assigns it only after the last read has
// succeeded, so a short file cannot leave half-changed flags.
bool ReadPavFlags2(TBinaryReader& file, TVisibilityPositionalAveragesColumns2& flags) {
  TVisibilityPositionalAveragesColumns2 tmp = flags;
  for (bool TVisibilityPositionalAveragesColumns2::*m : kPavFlags2) {
    if (!file.Read(tmp.*m)) return false;
  }
  flags = tmp;
  return true;
}

// Walks the same table as ReadPavFlags2. A version 7 block holds exactly these four flags, so a
// further one needs its own version step in ReadData.
void WritePavFlags2(TBinaryWriter& file, const TVisibilityPositionalAveragesColumns2& flags) {
  for (bool TVisibilityPositionalAveragesColumns2::*m : kPavFlags2) file.Write(flags.*m);
}
}  // namespace

// ---------------------------------------------------------------- list printing

TClassConfigListPrinting::TClassConfigListPrinting() { ResetData(); }

void TClassConfigListPrinting::ResetData() {
  mData = TListPrintData{};
  mPrinterName_WIDE.clear();
  mFontName_WIDE = QStringLiteral("Courier New");
}

bool TClassConfigListPrinting::ReadData(TBinaryReader& file) {
  TListPrintData d;
  file.BeginRecord();
  if (!ReadHead(file, kPrintMark, kMarkCapacity, d.mLPSVersion)) return false;
  TAlignedFieldReader in(file);
  PrintFields(in, d);
  if (!file.EndRecord()) return false;
  QString printer, font;
  if (!LoadWideString(file, printer) || !LoadWideString(file, font)) return false;
  // Nothing is assigned before the record and both strings are read, so a broken block keeps the
  // earlier print settings.
  mData = d;
  mPrinterName_WIDE = printer;
  mFontName_WIDE = font;
  return true;
}

bool TClassConfigListPrinting::WriteData(TBinaryWriter& file) const {
  const TListPrintData& d = mData;
  file.BeginRecord();
  // Writes kVersion rather than the version kept in mData, because the fields that follow are in
  // the current layout whatever was loaded before.
  WriteHead(file, kPrintMark, kMarkCapacity, kVersion);
  TAlignedFieldWriter out(file);
  PrintFields(out, d);
  file.EndRecord();
  return SaveWideString(file, mPrinterName_WIDE) && SaveWideString(file, mFontName_WIDE);
}

bool TClassConfigListPrinting::CopyData(const TClassConfigListPrinting& fromConfig) {
  mData = fromConfig.mData;
  mPrinterName_WIDE = fromConfig.mPrinterName_WIDE;
  mFontName_WIDE = fromConfig.mFontName_WIDE;
  return true;
}

namespace {

// Compares mine with the value at opening, not with the target. With font size 10 at opening, 12
// in mine and 11 in the target, the target becomes 12; if mine is still 10, the target keeps 11.
// Where both sides changed a value, mine wins.
template <class T>
void TakeIfChanged(T& target, const T& atOpen, const T& mine) {
  if (!(mine == atOpen)) target = mine;
}

// Applies the rule to each flag by itself, so changes to different columns made on both sides are
// all kept.
template <class D, size_t N>
void TakeChangedFlags(D& target, const D& atOpen, const D& mine, const std::array<bool D::*, N>& fields) {
  for (bool D::*f : fields) TakeIfChanged(target.*f, atOpen.*f, mine.*f);
}

// Serves the column sets that have mOldFormat besides their flags. A flag missing from kFields
// would keep the target's value even if mine changed it.
template <class Set>
void TakeChangedColumns(Set& target, const Set& atOpen, const Set& mine) {
  TakeIfChanged(target.mOldFormat, atOpen.mOldFormat, mine.mOldFormat);
  TakeChangedFlags(target.mData, atOpen.mData, mine.mData, decltype(target.mData)::kFields);
}

template <class Set>
void TakeChangedDriftColumns(Set& target, const Set& atOpen, const Set& mine) {
  TakeChangedFlags(target.mData, atOpen.mData, mine.mData, decltype(target.mData)::kFields);
}

// Here t is the target, o the state at opening and m mine. Fields are named singly, so a new print
// field must be added here as well as in PrintFields, or a merge loses changes to it. The version
// is left out.
void TakeChangedPrintData(TListPrintData& t, const TListPrintData& o, const TListPrintData& m) {
  TakeIfChanged(t.mNoOfCopies, o.mNoOfCopies, m.mNoOfCopies);
  TakeIfChanged(t.mPortrait, o.mPortrait, m.mPortrait);
  TakeIfChanged(t.mFontSize, o.mFontSize, m.mFontSize);
  TakeIfChanged(t.mPosTopMM, o.mPosTopMM, m.mPosTopMM);
  TakeIfChanged(t.mPosBottomMM, o.mPosBottomMM, m.mPosBottomMM);
  TakeIfChanged(t.mPosLeftMM, o.mPosLeftMM, m.mPosLeftMM);
  TakeIfChanged(t.mPosRightMM, o.mPosRightMM, m.mPosRightMM);
  TakeIfChanged(t.mWithPageNumbers, o.mWithPageNumbers, m.mWithPageNumbers);
  TakeIfChanged(t.mDoublePage, o.mDoublePage, m.mDoublePage);
  TakeIfChanged(t.mPrintAll, o.mPrintAll, m.mPrintAll);
  TakeIfChanged(t.mPrintPagesFrom, o.mPrintPagesFrom, m.mPrintPagesFrom);
  TakeIfChanged(t.mPrintPagesTo, o.mPrintPagesTo, m.mPrintPagesTo);
  TakeIfChanged(t.mPrintPagesType, o.mPrintPagesType, m.mPrintPagesType);
}

}  // namespace

// ---------------------------------------------------------------- listing

TClassConfigListing::TClassConfigListing(TPlanet forPlanet)
    : mModData(forPlanet),
      mPrintCentralMeridianTimingColumns(forPlanet, false, true),
      mPrintMeasurementsColumns(forPlanet, false, true),
      mPrintSelectionsColumns(forPlanet, false, true),
      mPrintPositionalAveragesColumns(forPlanet, false, true),
      mPrintDriftDataColumns(forPlanet, true),
      mPrintSingleDriftsColumns(forPlanet, true),
      mPlanetPrivate(forPlanet) {
  // Also enters the body into mData, which the initialisers above do not do; mPlanetPrivate is
  // already set at this point.
  ResetData();
}

void TClassConfigListing::ResetData() {
  mData = TListingData{};
  mData.mPlanet = mPlanetPrivate;
  mModData.ResetData();
  mListPrintData.ResetData();
  mPrintCentralMeridianTimingColumns.ResetData(false, true);
  mPrintMeasurementsColumns.ResetData(false, true);
  mPrintSelectionsColumns.ResetData(false, true);
  mPrintPositionalAveragesColumns.ResetData(false, true);
  mPrintDriftDataColumns.ResetData(true);
  mPrintSingleDriftsColumns.ResetData(true);
  for (QString* s :
       {&mMeasurementsFileNameRelativ_WIDE, &mCentralMeridianTimingsFileNameRelativ_WIDE,
        &mSelectionsFileNameRelativ_WIDE, &mMeansFileNameRelativ_WIDE, &mErrorFileNameRelativ_WIDE,
        &mDriftDataFileNameRelativ_WIDE, &mDriftAveragesFileNameRelativ_WIDE, &mSingleDriftsFileNameRelativ_WIDE})
    s->clear();
}

bool TClassConfigListing::ReadData(TBinaryReader& file) {
  // The temporary object starts out reset, so parts missing from an older version end up at their
  // defaults, not at this object's present values.
  TClassConfigListing tmp(mPlanetPrivate);
  int32_t version = 0;
  TPlanet planet = _Unknown;
  file.BeginRecord();
  if (!ReadHead(file, kListingMark, kWideMarkCapacity, version) || !file.ReadPlanet(planet, true) || !file.EndRecord())
    return false;
  if (planet != mPlanetPrivate) {
    // The rest of the block is still unread, so the reader is marked as failed to keep it from
    // being used further from the middle of a block.
    file.SetFailed();
    return false;
  }
  bool ok = tmp.mModData.ReadData(file);
  // The call stands before "&& ok" so that it runs even after an earlier failure; the other way
  // round, the first failure would skip the reads that follow.
  ok = tmp.mListPrintData.ReadData(file) && ok;
  ok = tmp.mPrintCentralMeridianTimingColumns.ReadFlags(file) && ok;
  ok = tmp.mPrintMeasurementsColumns.ReadFlags(file) && ok;
  ok = tmp.mPrintSelectionsColumns.ReadFlags(file) && ok;
  // The version decides which parts exist. A version 5 block, for example, has five column sets,
  // seven file names and no second flag record; version 7 has six sets, eight names and the four
  // extra flags.
  if (version >= 4) ok = tmp.mPrintPositionalAveragesColumns.ReadFlags(file) && ok;
  if (version >= 5) ok = tmp.mPrintDriftDataColumns.ReadFlags(file) && ok;
  if (version >= 6) ok = tmp.mPrintSingleDriftsColumns.ReadFlags(file) && ok;
  // The names come in file order, with drift data ahead of means and errors, unlike in ResetData.
  // WriteData has to keep the same order.
  for (QString* s : {&tmp.mMeasurementsFileNameRelativ_WIDE, &tmp.mCentralMeridianTimingsFileNameRelativ_WIDE,
                     &tmp.mSelectionsFileNameRelativ_WIDE, &tmp.mDriftDataFileNameRelativ_WIDE,
                     &tmp.mMeansFileNameRelativ_WIDE, &tmp.mErrorFileNameRelativ_WIDE})
    ok = LoadWideString(file, *s) && ok;
  if (version >= 5) ok = LoadWideString(file, tmp.mDriftAveragesFileNameRelativ_WIDE) && ok;
  if (version >= 6) ok = LoadWideString(file, tmp.mSingleDriftsFileNameRelativ_WIDE) && ok;
  if (version >= 7) ok = ReadPavFlags2(file, tmp.mPrintPositionalAveragesColumns.mData2) && ok;
  if (!ok || !file.Ok()) return false;
  // Settings from an older block count as current once loaded, matching the version WriteData puts
  // in the head.
  tmp.mData.mLISVersion = kVersion;
  return CopyData(tmp);
}

bool TClassConfigListing::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  WriteHead(file, kListingMark, kWideMarkCapacity, kVersion);
  file.WriteEnum(mPlanetPrivate);
  file.EndRecord();
  bool ok = mModData.WriteData(file);
  ok = mListPrintData.WriteData(file) && ok;
  mPrintCentralMeridianTimingColumns.WriteFlags(file);
  mPrintMeasurementsColumns.WriteFlags(file);
  mPrintSelectionsColumns.WriteFlags(file);
  mPrintPositionalAveragesColumns.WriteFlags(file);
  mPrintDriftDataColumns.WriteFlags(file);
  mPrintSingleDriftsColumns.WriteFlags(file);
  for (const QString* s :
       {&mMeasurementsFileNameRelativ_WIDE, &mCentralMeridianTimingsFileNameRelativ_WIDE,
        &mSelectionsFileNameRelativ_WIDE, &mDriftDataFileNameRelativ_WIDE, &mMeansFileNameRelativ_WIDE,
        &mErrorFileNameRelativ_WIDE, &mDriftAveragesFileNameRelativ_WIDE, &mSingleDriftsFileNameRelativ_WIDE})
    ok = SaveWideString(file, *s) && ok;
  // Stands after the names because ReadData expects it there; the bytes before it are laid out as
  // in version 6.
  WritePavFlags2(file, mPrintPositionalAveragesColumns.mData2);
  return ok;
}

// With loadFile set, the settings are loaded from the file, repaired and saved back. Without it,
// only the object in memory is repaired, and saving is left to the caller.
bool TClassConfigListing::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  for (QString* s :
       {&mMeasurementsFileNameRelativ_WIDE, &mCentralMeridianTimingsFileNameRelativ_WIDE,
        &mSelectionsFileNameRelativ_WIDE, &mMeansFileNameRelativ_WIDE, &mErrorFileNameRelativ_WIDE,
        &mDriftDataFileNameRelativ_WIDE, &mDriftAveragesFileNameRelativ_WIDE, &mSingleDriftsFileNameRelativ_WIDE}) {
    RepairFileReference(fileName, *s, breakProcess);
    // Stopping here skips SaveData, so the repairs are not written back, though names already
    // repaired stay changed in this object.
    if (breakProcess) return false;
  }
  return loadFile ? SaveData(fileName) : true;
}

// This object holds the current settings, atOpen the state before editing and mine the edited
// result. Whatever mine left alone keeps the value this object has now. All three must belong to
// the same body, which is checked before the first change. The listing's own mData is not merged.
bool TClassConfigListing::TakeChangesFrom(const TClassConfigListing& atOpen, const TClassConfigListing& mine) {
  if (atOpen.mPlanetPrivate != mPlanetPrivate || mine.mPlanetPrivate != mPlanetPrivate) return false;
  // The modification travels as CopyData copies it: system, reference
  // longitude, drift and date.
  TObjectPositionModificationData& mod = mModData.mData;
  const TObjectPositionModificationData &o = atOpen.mModData.mData, &m = mine.mModData.mData;
  TakeIfChanged(mod.mModSystem, o.mModSystem, m.mModSystem);
  TakeIfChanged(mod.mModLongNull, o.mModLongNull, m.mModLongNull);
  TakeIfChanged(mod.mModDriftDegPerDay, o.mModDriftDegPerDay, m.mModDriftDegPerDay);
  TakeIfChanged(mod.mModJDNull, o.mModJDNull, m.mModJDNull);
  const TClassConfigListPrinting &po = atOpen.mListPrintData, &pm = mine.mListPrintData;
  TakeChangedPrintData(mListPrintData.mData, po.mData, pm.mData);
  TakeIfChanged(mListPrintData.mPrinterName_WIDE, po.mPrinterName_WIDE, pm.mPrinterName_WIDE);
  TakeIfChanged(mListPrintData.mFontName_WIDE, po.mFontName_WIDE, pm.mFontName_WIDE);
  TakeChangedColumns(mPrintCentralMeridianTimingColumns, atOpen.mPrintCentralMeridianTimingColumns,
                     mine.mPrintCentralMeridianTimingColumns);
  TakeChangedColumns(mPrintMeasurementsColumns, atOpen.mPrintMeasurementsColumns, mine.mPrintMeasurementsColumns);
  TakeChangedColumns(mPrintSelectionsColumns, atOpen.mPrintSelectionsColumns, mine.mPrintSelectionsColumns);
  TakeChangedColumns(mPrintPositionalAveragesColumns, atOpen.mPrintPositionalAveragesColumns,
                     mine.mPrintPositionalAveragesColumns);
  const TVisibilityPositionalAveragesColumns2 &ao = atOpen.mPrintPositionalAveragesColumns.mData2,
                                              &am = mine.mPrintPositionalAveragesColumns.mData2;
  // TakeChangedColumns does not look at mData2, so its flags are merged here one by one; a flag
  // added to kPavFlags2 needs a line here too.
  TVisibilityPositionalAveragesColumns2& a = mPrintPositionalAveragesColumns.mData2;
  TakeIfChanged(a.mViewObjectCode, ao.mViewObjectCode, am.mViewObjectCode);
  TakeIfChanged(a.mViewRegionCode, ao.mViewRegionCode, am.mViewRegionCode);
  TakeIfChanged(a.mViewObjectId_ANSI, ao.mViewObjectId_ANSI, am.mViewObjectId_ANSI);
  TakeIfChanged(a.mViewNumberOfObjPosLat, ao.mViewNumberOfObjPosLat, am.mViewNumberOfObjPosLat);
  TakeChangedDriftColumns(mPrintDriftDataColumns, atOpen.mPrintDriftDataColumns, mine.mPrintDriftDataColumns);
  // TakeChangedDriftColumns handles just the bool members listed in kFields, so this setting is
  // merged on its own.
  TakeIfChanged(mPrintDriftDataColumns.mData.mViewDataTypeForLongitudeRanges,
                atOpen.mPrintDriftDataColumns.mData.mViewDataTypeForLongitudeRanges,
                mine.mPrintDriftDataColumns.mData.mViewDataTypeForLongitudeRanges);
  TakeChangedDriftColumns(mPrintSingleDriftsColumns, atOpen.mPrintSingleDriftsColumns, mine.mPrintSingleDriftsColumns);
  QString TClassConfigListing::*const names[] = {&TClassConfigListing::mMeasurementsFileNameRelativ_WIDE,
                                                 &TClassConfigListing::mCentralMeridianTimingsFileNameRelativ_WIDE,
                                                 &TClassConfigListing::mSelectionsFileNameRelativ_WIDE,
                                                 &TClassConfigListing::mMeansFileNameRelativ_WIDE,
                                                 &TClassConfigListing::mErrorFileNameRelativ_WIDE,
                                                 &TClassConfigListing::mDriftDataFileNameRelativ_WIDE,
                                                 &TClassConfigListing::mDriftAveragesFileNameRelativ_WIDE,
                                                 &TClassConfigListing::mSingleDriftsFileNameRelativ_WIDE};
  // Pointers to members let one loop pick the same name out of all three objects.
  for (QString TClassConfigListing::*name : names) TakeIfChanged(this->*name, atOpen.*name, mine.*name);
  return true;
}

bool TClassConfigListing::CopyData(const TClassConfigListing& fromConfig) {
  if (fromConfig.mPlanetPrivate != mPlanetPrivate) return false;
  mData = fromConfig.mData;
  // Takes over the rotation system part, not the whole modification. ReadData ends in this method,
  // so modification values outside that part do not reach the object from a file either.
  mModData.CopyDataModRotSystem(fromConfig.mModData);
  mListPrintData.CopyData(fromConfig.mListPrintData);
  mPrintCentralMeridianTimingColumns.CopyData(fromConfig.mPrintCentralMeridianTimingColumns);
  mPrintMeasurementsColumns.CopyData(fromConfig.mPrintMeasurementsColumns);
  mPrintSelectionsColumns.CopyData(fromConfig.mPrintSelectionsColumns);
  mPrintPositionalAveragesColumns.CopyData(fromConfig.mPrintPositionalAveragesColumns);
  mPrintDriftDataColumns.CopyData(fromConfig.mPrintDriftDataColumns);
  mPrintSingleDriftsColumns.CopyData(fromConfig.mPrintSingleDriftsColumns);
  mMeasurementsFileNameRelativ_WIDE = fromConfig.mMeasurementsFileNameRelativ_WIDE;
  mCentralMeridianTimingsFileNameRelativ_WIDE = fromConfig.mCentralMeridianTimingsFileNameRelativ_WIDE;
  mSelectionsFileNameRelativ_WIDE = fromConfig.mSelectionsFileNameRelativ_WIDE;
  mMeansFileNameRelativ_WIDE = fromConfig.mMeansFileNameRelativ_WIDE;
  mErrorFileNameRelativ_WIDE = fromConfig.mErrorFileNameRelativ_WIDE;
  mDriftDataFileNameRelativ_WIDE = fromConfig.mDriftDataFileNameRelativ_WIDE;
  mDriftAveragesFileNameRelativ_WIDE = fromConfig.mDriftAveragesFileNameRelativ_WIDE;
  mSingleDriftsFileNameRelativ_WIDE = fromConfig.mSingleDriftsFileNameRelativ_WIDE;
  return true;
}
