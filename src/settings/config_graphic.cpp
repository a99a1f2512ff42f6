/*
 * Holds the settings of one chart for a fixed planet: head data, fonts, folders, data files and
 * auxiliary lines. Reading builds a temporary object and hands it to CopyData only when complete,
 * then removes doubled data files; writing stores the same sequence but leaves out entries that
 * KeepDataFileEntry rejects. The list functions come in a linear and a sorted form, and the sorted
 * ones rely on the list being ordered by CompareNames. Drawing order is kept apart from list
 * order, as a 1-based index inside each entry.
 */
#include "settings/config_graphic.h"

#include "base/owning_lists.h"

#include "base/repair_references.h"

#include "base/paths.h"
#include "base/aligned_fields.h"

#include <QFileInfo>

namespace {
constexpr int kMinTaggedStringSize = 8;  // tag and count

// Names are compared without regard to case and by the rules of the current locale. Both helpers
// use the same comparison, so the linear and the binary search agree on what counts as equal.
bool SameName(const QString& a, const QString& b) { return QString::localeAwareCompare(a.toUpper(), b.toUpper()) == 0; }
int CompareNames(const QString& a, const QString& b) { return QString::localeAwareCompare(a.toUpper(), b.toUpper()); }

// A data file's record after its mark and version.
template <class IO, class D>
void EntryFields(IO& io, D& d) {
  // Used for reading and writing alike: the order of these calls is the layout of the record, and
  // a field added on one line changes both directions at once.
  io.Field(d.mUse), io.Field(d.mFilePositionIndex), io.Enum(d.mMarkerType, _WinkelUnterkante);
  io.Field(d.mMarkerColor), io.Field(d.mMarkerSize), io.Field(d.mWithErrorIndicator), io.Field(d.mWithChronPolygon);
  io.Field(d.mPolygonColor), io.Field(d.mWithJDDataPointText), io.Field(d.mWithLongDataPointText);
  io.Field(d.mWithLatDataPointText), io.Field(d.mLongitudeShiftInDeg), io.Field(d.mLatitudeShiftInDeg);
}

// An auxiliary line's record after its mark and version.
template <class IO, class D>
void HelpLineFields(IO& io, D& d) {
  // As with the data file record, this order is the stored layout. The two drift flags are not
  // part of it; they follow the record separately.
  io.Field(d.mUse), io.Field(d.mLineColor), io.Field(d.mLineStyle), io.Field(d.mLineWidth);
  io.Enum(d.mType, _Latitude), io.Field(d.mL0), io.Field(d.mDriftL_DegPerDay), io.Field(d.mSystem);
  io.Field(d.mB0), io.Field(d.mDriftB_DegPerDay), io.Field(d.mJD0), io.Field(d.mJDmin), io.Field(d.mJDmax);
}

// The chart's head record after mark, version and body.
template <class IO, class D>
void HeadFields(IO& io, D& d) {
  // The two counts come first in this part of the head, but the lists they describe follow much
  // later, so ReadData keeps them in the temporary object until then.
  io.Field(d.mNumberOfDataFiles), io.Field(d.mNumberOfHelpLines), io.Enum(d.mType, _Latitude_Longitude);
  io.Field(d.mShowTimAsJD), io.Field(d.mWidth), io.Field(d.mHeight), io.Field(d.mSiteBackgroundColor);
  io.Field(d.mGraphicBackgroundColor), io.Enum(d.mGridWidthForTime, _100Years), io.Field(d.mGridWidthForLogitude);
  io.Field(d.mGridWidthForLatitude), io.Field(d.mGridColor), io.Field(d.mWithGridX), io.Field(d.mWithGridY);
  io.Field(d.mScaleSize), io.Field(d.mScalesColor), io.Field(d.mWithTitelText), io.Field(d.mWithModRotSystemText);
  io.Field(d.mWithUsedLongLatIntervalls), io.Field(d.mWithLegend), io.Field(d.mWithXAxisText);
  io.Field(d.mWithYAxisText), io.Field(d.mWithDataPointText), io.Field(d.mWithCopyrightText);
  io.Field(d.mUseSelectionsFiles), io.Field(d.mUseMeansFiles), io.Field(d.mDummyBoolean);
}
}  // namespace

// ---------------------------------------------------------------- data file

TClassGraFilesListElement::TClassGraFilesListElement() { ResetData(); }

void TClassGraFilesListElement::ResetData() {
  mData = TGraFileData();
  mDataPointText.ResetData();
  mFileType = _ftUnknown;
  mFileName_WIDE.clear();
}

void TClassGraFilesListElement::CopyData(const TClassGraFilesListElement& other) {
  mData = other.mData;
  mFileType = other.mFileType;
  mFileName_WIDE = other.mFileName_WIDE;
  mDataPointText.CopyData(other.mDataPointText);
}

// Takes over the look of another entry while this one stays the same file: name, file type and use
// flag are kept. Everything else in mData is copied, the drawing position included.
void TClassGraFilesListElement::CopyOnlyParameterData(const TClassGraFilesListElement& other) {
  const bool use = mData.mUse;
  mData = other.mData;
  mData.mUse = use;
  mDataPointText.CopyData(other.mDataPointText);
}

bool TClassGraFilesListElement::ReadData(TBinaryReader& file) {
  TClassGraFilesListElement tmp;
  TGraFileData& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mVersion)) return false;
  TAlignedFieldReader in(file);
  EntryFields(in, d);
  if (!file.EndRecord() || !file.ReadEnum(tmp.mFileType, kLastTaliskorFileType) ||
      !LoadWideString(file, tmp.mFileName_WIDE) || !tmp.mDataPointText.ReadData(file))
    return false;
  // Reached only when record, type, name and text were all read, so a failed read leaves this
  // entry as it was.
  CopyData(tmp);
  return true;
}

bool TClassGraFilesListElement::WriteData(TBinaryWriter& file) const {
  const TGraFileData& d = mData;
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, d.mVersion);
  TAlignedFieldWriter out(file);
  EntryFields(out, d);
  file.EndRecord();
  file.WriteEnum(mFileType);
  SaveWideString(file, mFileName_WIDE);
  return mDataPointText.WriteData(file);
}

// Uses the same ordering as getGraDataFileSorted, so a list sorted with this function can be
// searched there.
int CompareGraFilesByName(const TClassGraFilesListElement& a, const TClassGraFilesListElement& b) {
  return CompareNames(a.mFileName_WIDE, b.mFileName_WIDE);
}

// ---------------------------------------------------------------- auxiliary line

TClassGraHelpLinesListElement::TClassGraHelpLinesListElement(TGraphicHelpLineType lineType) : mCreateType(lineType) {
  ResetData();
}

// Goes back to the type the line was created with, which may differ from the type it holds now
// after a CopyData or ReadData.
void TClassGraHelpLinesListElement::ResetData() {
  mData = TGraHelpLineData();
  mData.mType = mCreateType;
  mData2 = TGraHelpLineData2();
}

// mCreateType is not copied. A line created as _Longitude that receives a _Latitude line here
// becomes _Longitude again on the next ResetData.
void TClassGraHelpLinesListElement::CopyData(const TClassGraHelpLinesListElement& other) {
  mData = other.mData;
  mData2 = other.mData2;
}

bool TClassGraHelpLinesListElement::ReadData(TBinaryReader& file) {
  TClassGraHelpLinesListElement tmp(mCreateType);
  TGraHelpLineData& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mVersion)) return false;
  TAlignedFieldReader in(file);
  HelpLineFields(in, d);
  if (!file.EndRecord()) return false;
  // Lines before version 5 carry no drift flags. They are derived from the type instead: a
  // _Longitude line gets a valid longitude drift and no valid latitude drift, a _Latitude line the
  // reverse.
  if (d.mVersion >= 5) {
    if (!file.Read(tmp.mData2.mLongDriftDataValid) || !file.Read(tmp.mData2.mLatDriftDataValid)) return false;
  } else {
    tmp.mData2.mLongDriftDataValid = d.mType == _Longitude;
    tmp.mData2.mLatDriftDataValid = d.mType == _Latitude;
  }
  // WriteData stores this version and always appends both flags. If an old line kept, say, version
  // 4, the next read would skip its flags and take their bytes for the data that follows.
  d.mVersion = kVersion;
  CopyData(tmp);
  return true;
}

bool TClassGraHelpLinesListElement::WriteData(TBinaryWriter& file) const {
  const TGraHelpLineData& d = mData;
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, d.mVersion);
  TAlignedFieldWriter out(file);
  HelpLineFields(out, d);
  file.EndRecord();
  file.Write(mData2.mLongDriftDataValid);
  file.Write(mData2.mLatDriftDataValid);
  return true;
}

// ---------------------------------------------------------------- chart settings

TClassConfigGraphic::TClassConfigGraphic(TPlanet forPlanet) : mModData(forPlanet), mPlanetPrivate(forPlanet) {
  ResetData();
}

void TClassConfigGraphic::ResetData() {
  mData = TGraphicSettings();
  mData.mPlanet = mPlanetPrivate;
  mData2 = TGraphicSettings2();
  // The latitude type depends on the planet: planetographic for Jupiter, Saturn, Uranus and
  // Neptune, planetocentric for all others. Files before version 13 do not store it and so keep
  // this choice.
  mData2.mLatitudeType = (mPlanetPrivate == _Jupiter || mPlanetPrivate == _Saturn || mPlanetPrivate == _Uranus ||
                          mPlanetPrivate == _Neptune)
                             ? _ML_Planetographisch
                             : _ML_Planetozentrisch;
  mData3 = TGraphicSettings3();
  mModData.ResetData();
  // Must come after mModData.ResetData(), which would otherwise replace the Moon's range of -180
  // to 180 degrees with the general default.
  if (mPlanetPrivate == _Moon) {
    mModData.mData.mSelLongFrom = -180.0;
    mModData.mData.mSelLongTo = 180.0;
  }
  struct Font {
    TClassTextInfo* text;
    int size;
    bool bold;
  } fonts[] = {{&mTitelText, 14, false}, {&mXAxisText, 10, true},     {&mYAxisText, 10, true},
               {&mLegendText, 9, false}, {&mCopyrightText, 8, false}, {&mDataPointText, 7, false}};
  // Each text is reset first and gets its size and weight afterwards, so that the reset cannot
  // undo them.
  for (const Font& f : fonts) {
    f.text->ResetData();
    f.text->mData.mSize = f.size;
    f.text->mData.mIsBold = f.bold;
  }
  mSelectionsFilesDirRelativ_WIDE.clear();
  mMeansFilesDirRelativ_WIDE.clear();
  mDummy_WIDE.clear();
  mGraphicFileNameRelativ_WIDE.clear();
  mDataFilesList.clear();
  mHelpLinesList.clear();
}

bool TClassConfigGraphic::CopyData(const TClassConfigGraphic& fromConfig) {
  // Settings of another planet are refused before anything is changed.
  if (fromConfig.GetPlanet() != mPlanetPrivate) return false;
  // Without this test a copy onto itself would clear mHelpLinesList and then loop over the list it
  // had just emptied.
  if (&fromConfig == this) return true;
  mData = fromConfig.mData;
  mData2 = fromConfig.mData2;
  mData3 = fromConfig.mData3;
  mModData.CopyData(fromConfig.mModData);
  mSelectionsFilesDirRelativ_WIDE = fromConfig.mSelectionsFilesDirRelativ_WIDE;
  mMeansFilesDirRelativ_WIDE = fromConfig.mMeansFilesDirRelativ_WIDE;
  mDummy_WIDE = fromConfig.mDummy_WIDE;
  mGraphicFileNameRelativ_WIDE = fromConfig.mGraphicFileNameRelativ_WIDE;
  mTitelText.CopyData(fromConfig.mTitelText);
  mXAxisText.CopyData(fromConfig.mXAxisText);
  mYAxisText.CopyData(fromConfig.mYAxisText);
  mLegendText.CopyData(fromConfig.mLegendText);
  mCopyrightText.CopyData(fromConfig.mCopyrightText);
  mDataPointText.CopyData(fromConfig.mDataPointText);
  CopyOwnedItems(mDataFilesList, fromConfig.mDataFilesList);
  mHelpLinesList.clear();
  for (const auto& e : fromConfig.mHelpLinesList) {
    // The copy is created with the line's current type, so a later ResetData of the copy returns
    // to that type and not to the one the source was created with.
    auto copy = std::make_unique<TClassGraHelpLinesListElement>(e->mData.mType);
    copy->CopyData(*e);
    mHelpLinesList.push_back(std::move(copy));
  }
  // The counts are taken from the lists just built, because the copied ones may be out of date in
  // the source.
  mData.mNumberOfDataFiles = int32_t(mDataFilesList.size());
  mData.mNumberOfHelpLines = int32_t(mHelpLinesList.size());
  return true;
}

// Everything is read into tmp, whose constructor has set the planet's defaults; fields that an old
// file lacks keep those defaults. The order of the steps is the file layout and has to match
// WriteData.
bool TClassConfigGraphic::ReadData(TBinaryReader& file) {
  TClassConfigGraphic tmp(mPlanetPrivate);
  TGraphicSettings& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mGRSVersion) || !file.ReadPlanet(d.mPlanet, false)) return false;
  TAlignedFieldReader in(file);
  HeadFields(in, d);
  if (!file.EndRecord() || d.mPlanet != mPlanetPrivate) return false;

  if (!tmp.mModData.ReadData(file) || !LoadWideString(file, tmp.mSelectionsFilesDirRelativ_WIDE) ||
      !LoadWideString(file, tmp.mMeansFilesDirRelativ_WIDE) || !LoadWideString(file, tmp.mDummy_WIDE))
    return false;

  // The smallest possible entry is its record, a type byte and an empty name; the text behind it
  // is not counted. The limit is therefore loose, but it stops a damaged count before entries are
  // allocated.
  constexpr int kMinDataFileSize = TClassGraFilesListElement::kRecordSize + 1 + kMinTaggedStringSize;
  if (d.mNumberOfDataFiles < 0 || d.mNumberOfDataFiles > file.Remaining() / kMinDataFileSize) {
    file.SetFailed();
    return false;
  }
  for (int32_t i = 0; i < d.mNumberOfDataFiles; ++i) {
    auto entry = std::make_unique<TClassGraFilesListElement>();
    if (!entry->ReadData(file)) return false;
    tmp.mDataFilesList.push_back(std::move(entry));
  }
  // The six texts lie between the data files and the auxiliary lines, in this fixed order, which
  // WriteData repeats.
  for (TClassTextInfo* t :
       {&tmp.mTitelText, &tmp.mXAxisText, &tmp.mYAxisText, &tmp.mLegendText, &tmp.mCopyrightText, &tmp.mDataPointText})
    if (!t->ReadData(file)) return false;

  constexpr int kMinHelpLineSize = TClassGraHelpLinesListElement::kRecordSize;
  if (d.mNumberOfHelpLines < 0 || d.mNumberOfHelpLines > file.Remaining() / kMinHelpLineSize) {
    file.SetFailed();
    return false;
  }
  for (int32_t i = 0; i < d.mNumberOfHelpLines; ++i) {
    // _Longitude is only a starting value. ReadData replaces the line's type, and the final
    // CopyData creates each line anew with the type that was read.
    auto line = std::make_unique<TClassGraHelpLinesListElement>(_Longitude);
    if (!line->ReadData(file)) return false;
    tmp.mHelpLinesList.push_back(std::move(line));
  }
  if (!LoadWideString(file, tmp.mGraphicFileNameRelativ_WIDE)) return false;
  // The tail grew with the versions: a version 12 file ends before these three values, a version
  // 13 file has them but not mSaveObjectPositions, and a version 14 file has all four.
  if (d.mGRSVersion >= 13 && (!file.ReadEnum(tmp.mData2.mLatitudeType, _ML_Planetographisch) ||
                              !file.Read(tmp.mData2.mInvertXAxis) || !file.Read(tmp.mData2.mInvertYAxis)))
    return false;
  if (d.mGRSVersion >= 14 && !file.Read(tmp.mData3.mSaveObjectPositions)) return false;

  // WriteData stores this version together with the complete tail, so an older number must not
  // survive the read.
  d.mGRSVersion = kVersion;
  if (!CopyData(tmp)) return false;
  // Doubles are removed only after the copy. This can leave mNumberOfDataFiles above the list size
  // until the next CopyData; WriteData counts for itself.
  DeleteDoubleEntriesInDataFilesList();
  return true;
}

bool TClassConfigGraphic::WriteData(TBinaryWriter& file) const {
  // The entries to store are chosen before the head is written, because the head holds their
  // count. The pointers do not own anything and stay valid as long as mDataFilesList is unchanged;
  // the list itself is not pruned here.
  std::vector<const TClassGraFilesListElement*> dataFiles;
  for (const auto& e : mDataFilesList)
    if (KeepDataFileEntry(*e)) dataFiles.push_back(e.get());

  // The stored counts are those of the lists written behind the head.
  TGraphicSettings d = mData;
  d.mNumberOfDataFiles = int32_t(dataFiles.size());
  d.mNumberOfHelpLines = int32_t(mHelpLinesList.size());
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, d.mGRSVersion);
  file.WriteEnum(d.mPlanet);
  TAlignedFieldWriter out(file);
  HeadFields(out, d);
  file.EndRecord();

  bool ok = mModData.WriteData(file);
  SaveWideString(file, mSelectionsFilesDirRelativ_WIDE);
  SaveWideString(file, mMeansFilesDirRelativ_WIDE);
  SaveWideString(file, mDummy_WIDE);
  // The write stands left of && here and below, so that each part is still written after a failure
  // and ok only remembers it.
  for (const TClassGraFilesListElement* e : dataFiles) ok = e->WriteData(file) && ok;
  for (const TClassTextInfo* t :
       {&mTitelText, &mXAxisText, &mYAxisText, &mLegendText, &mCopyrightText, &mDataPointText})
    ok = t->WriteData(file) && ok;
  for (const auto& line : mHelpLinesList) ok = line->WriteData(file) && ok;
  SaveWideString(file, mGraphicFileNameRelativ_WIDE);
  file.WriteEnum(mData2.mLatitudeType);
  file.Write(mData2.mInvertXAxis);
  file.Write(mData2.mInvertYAxis);
  file.Write(mData3.mSaveObjectPositions);
  return ok;
}

// The file type decides the reader. The two old formats carry a fixed planet, and an unknown type
// returns false with the settings untouched.
bool TClassConfigGraphic::LoadData(const QString& fileName) {
  switch (GetFileTypeFromFileName(fileName)) {
    case _ftPcKIRVAGpd: return LoadOldGraphicData(fileName, _Jupiter);
    case _ftPcDOLTAGps: return LoadOldGraphicData(fileName, _Saturn);
    // The class name is needed: an unqualified call would come back to this override and recurse
    // without end.
    case _ftTaliskorGrs: return TClassSerializeableAbstract::LoadData(fileName);
    default: return false;
  }
}

bool TClassConfigGraphic::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  // Set first, so that the caller gets a defined value when the file is too short. A file that
  // does not exist has size 0 and ends here too.
  planet = _Unknown;
  if (QFileInfo(fileName).size() < kHeadSize) return false;
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet);
}

// --- data-file list ---

TClassGraFilesListElement* TClassConfigGraphic::getGraDataFile(const QString& fileName) const {
  // Works for a list in any order and returns the first match.
  for (const auto& e : mDataFilesList)
    if (SameName(fileName, e->mFileName_WIDE)) return e.get();
  return nullptr;
}

// Binary search, valid only while the list is ordered by CompareNames. Looking for "b" among A, B,
// C, D gives mid 2 (C), then hi 1 and mid 1 (B), a match. For an empty list hi starts at -1 and
// the result is null.
TClassGraFilesListElement* TClassConfigGraphic::getGraDataFileSorted(const QString& fileName) const {
  int lo = 0;
  int hi = int(mDataFilesList.size()) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi + 1) / 2;  // the upper middle
    const int c = CompareNames(fileName, mDataFilesList[mid]->mFileName_WIDE);
    if (c == 0) return mDataFilesList[mid].get();
    if (c > 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return nullptr;
}

// Changes an existing entry only; an unknown name is ignored, not added.
void TClassConfigGraphic::setGraDataFile(const TClassGraFilesListElement& entry) {
  if (TClassGraFilesListElement* e = getGraDataFile(entry.mFileName_WIDE)) e->CopyData(entry);
}

void TClassConfigGraphic::setGraDataFileSorted(const TClassGraFilesListElement& entry) {
  if (TClassGraFilesListElement* e = getGraDataFileSorted(entry.mFileName_WIDE)) e->CopyData(entry);
}

// Appends without regard to order, so the sorted functions may be used afterwards only if the name
// belongs at the end or the list is sorted again. The entry must not be null, since the list
// functions dereference each one.
void TClassConfigGraphic::addGraDataFile(std::unique_ptr<TClassGraFilesListElement> entry) {
  mDataFilesList.push_back(std::move(entry));
}

// Returns the position of the first entry that is not before fileName, or -1 if it belongs at the
// end or the list is empty. With B, D, F, "A" gives 0, "C" and "D" give 1, and "G" gives -1.
int TClassConfigGraphic::getNextOfGraDataFileSorted(const QString& fileName) const {
  const int n = int(mDataFilesList.size());
  if (n == 0) return -1;
  if (CompareNames(fileName, mDataFilesList.front()->mFileName_WIDE) <= 0) return 0;
  if (CompareNames(fileName, mDataFilesList.back()->mFileName_WIDE) > 0) return -1;
  // The tests above leave a name that is after the front entry and not after the back one, so some
  // neighbouring pair must enclose it.
  for (int i = 0; i + 1 < n; ++i) {
    if (CompareNames(fileName, mDataFilesList[i]->mFileName_WIDE) > 0 &&
        CompareNames(fileName, mDataFilesList[i + 1]->mFileName_WIDE) <= 0)
      return i + 1;
  }
  return -1;
}

void TClassConfigGraphic::addGraDataFileSorted(std::unique_ptr<TClassGraFilesListElement> entry) {
  // The position is found before the entry is moved, as its name is needed for the search. An
  // equal name is not refused: the new entry lands in front of the old one.
  const int at = getNextOfGraDataFileSorted(entry->mFileName_WIDE);
  if (at < 0)
    mDataFilesList.push_back(std::move(entry));
  else
    mDataFilesList.insert(mDataFilesList.begin() + at, std::move(entry));
}

// The entry's type selects the folder; a type that is neither selection nor means gives an empty
// path, which KeepDataFileEntry takes as a reason to drop the entry. An empty stored folder stands
// for the planet's data path.
QString TClassConfigGraphic::GetDataFilePath(const TClassGraFilesListElement& entry) const {
  QString folder;
  if (IsChartSelectionFileType(entry.mFileType))
    folder = mSelectionsFilesDirRelativ_WIDE;
  else if (IsChartMeansFileType(entry.mFileType))
    folder = mMeansFilesDirRelativ_WIDE;
  else
    return QString();
  folder = folder.isEmpty() ? GetPlanetDataPath(mPlanetPrivate) : PlanetRelativeToAbsolutePath(folder, mPlanetPrivate);
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder + entry.mFileName_WIDE;
}

bool TClassConfigGraphic::KeepDataFileEntry(const TClassGraFilesListElement& entry) const {
  const QString path = GetDataFilePath(entry);
  if (path.isEmpty()) return false;
  // A folder that is not there (an unmounted drive) says nothing about its
  // files: their entries keep their look until the folder can be looked at.
  return QFileInfo(path).isFile() || !QFileInfo(QFileInfo(path).absolutePath()).isDir();
}

// Applies the same test as WriteData, but removes the rejected entries from the list for good. The
// moves leave null pointers behind, so the old list must be replaced as a whole.
void TClassConfigGraphic::SynchronizeDataFilesList() {
  TGraFilesList kept;
  for (auto& e : mDataFilesList)
    if (KeepDataFileEntry(*e)) kept.push_back(std::move(e));
  mDataFilesList = std::move(kept);
}

void TClassConfigGraphic::DeleteDoubleEntriesInDataFilesList() {
  TGraFilesList kept;
  for (auto& e : mDataFilesList) {
    bool twice = false;
    // Only names are compared, not file types. The first entry of a name wins with its settings,
    // and the remaining order is kept.
    for (const auto& k : kept) twice = twice || SameName(k->mFileName_WIDE, e->mFileName_WIDE);
    if (!twice) kept.push_back(std::move(e));
  }
  mDataFilesList = std::move(kept);
}

QStringList TClassConfigGraphic::GetUsedSelectionsFileNames() const {
  QStringList names;
  for (const auto& e : mDataFilesList)
    if (e->mData.mUse && IsChartSelectionFileType(e->mFileType)) names << e->mFileName_WIDE;
  return names;
}

QStringList TClassConfigGraphic::GetUsedMeansFileNames() const {
  QStringList names;
  for (const auto& e : mDataFilesList)
    if (e->mData.mUse && IsChartMeansFileType(e->mFileType)) names << e->mFileName_WIDE;
  return names;
}

// Counts only lines that fit the chart's coordinate. A _Date_Longitude chart with two used
// longitude lines and one used latitude line gives 2; a chart without a date axis gives 0.
int TClassConfigGraphic::getNumberOfUsedHelpLines() const {
  TGraphicHelpLineType wanted;
  switch (mData.mType) {
    case _Date_Longitude:
    case _Longitude_Date: wanted = _Longitude; break;
    case _Date_Latitude:
    case _Latitude_Date: wanted = _Latitude; break;
    default: return 0;
  }
  int n = 0;
  for (const auto& line : mHelpLinesList)
    if (line->mData.mUse && line->mData.mType == wanted) ++n;
  return n;
}

namespace {
// The two counts have different sources: nAll comes from the folder, by extension, and nUsed from
// the list, for entries in use whose file is in that folder. An extension given twice would be
// counted twice.
void CountFiles(const QString& storedFolder, int body, const QStringList& extensions, const TGraFilesList& entries,
                bool (*isKind)(int), int& nAll, int& nUsed) {
  nAll = 0;
  nUsed = 0;
  QString folder = storedFolder.isEmpty() ? GetPlanetDataPath(body) : PlanetRelativeToAbsolutePath(storedFolder, body);
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  for (const QString& ext : extensions) nAll += CountMatchingFiles(folder + QStringLiteral("*.") + ext);
  for (const auto& e : entries)
    if (e->mData.mUse && isKind(e->mFileType) && QFileInfo(folder + e->mFileName_WIDE).isFile()) ++nUsed;
}
// These wrappers give both type tests the int signature that CountFiles expects.
bool IsSelectionKind(int t) { return IsChartSelectionFileType(t); }
bool IsMeansKind(int t) { return IsChartMeansFileType(t); }
}  // namespace

void TClassConfigGraphic::getNumberOfSelectionsFiles(int& nAll, int& nUsed) const {
  // Each planet has "wse" files; Jupiter and Saturn add one extension of their own. A Jupiter
  // folder with 3 "wse" and 2 "sel" files gives nAll 5.
  QStringList ext{QStringLiteral("wse")};
  if (mPlanetPrivate == _Jupiter) ext << QStringLiteral("sel");
  if (mPlanetPrivate == _Saturn) ext << QStringLiteral("sse");
  CountFiles(mSelectionsFilesDirRelativ_WIDE, mPlanetPrivate, ext, mDataFilesList, IsSelectionKind, nAll, nUsed);
}

void TClassConfigGraphic::getNumberOfMeansFiles(int& nAll, int& nUsed) const {
  QStringList ext{QStringLiteral("pav")};
  if (mPlanetPrivate == _Jupiter) ext << QStringLiteral("mit");
  if (mPlanetPrivate == _Saturn) ext << QStringLiteral("smi");
  CountFiles(mMeansFilesDirRelativ_WIDE, mPlanetPrivate, ext, mDataFilesList, IsMeansKind, nAll, nUsed);
}

// --- drawing order ---

bool TClassConfigGraphic::IsDrawingIndexConsistent(const TGraFilesList& graFilesList) {
  // Compares the sum of the indices with 1 + 2 + ... + n; for four entries that is 6 + 4 = 10. An
  // empty list passes with 0. The 64-bit sum cannot overflow from adding 32-bit indices.
  int64_t sum = 0;
  for (const auto& e : graFilesList) sum += e->mData.mFilePositionIndex;
  const int64_t n = int64_t(graFilesList.size());
  return sum == n * (n - 1) / 2 + n;
}

void TClassConfigGraphic::ResetDrawingIndex(TGraFilesList& graFilesList) {
  // Numbers the entries in use first and the others behind them, each group in list order. Use
  // flags yes, no, yes give the indices 1, 3, 2.
  int32_t index = 1;
  for (bool inUse : {true, false})
    for (auto& e : graFilesList)
      if (e->mData.mUse == inUse) e->mData.mFilePositionIndex = index++;
}

// Here index is a 0-based list position and drawingIndex a 1-based drawing position. The two
// entries swap, so the numbers stay the same set: with 1, 2, 3, moving entry 0 to 3 gives 3, 2, 1.
// If no other entry holds drawingIndex, nothing changes.
void TClassConfigGraphic::SetDrawingIndex(TGraFilesList& graFilesList, int index, int drawingIndex) {
  if (index < 0 || index >= int(graFilesList.size())) return;
  int other = -1;
  for (int i = 0; i < int(graFilesList.size()); ++i)
    if (i != index && graFilesList[i]->mData.mFilePositionIndex == drawingIndex) other = i;
  if (other < 0) return;
  // The other entry has to take the old number before the next line overwrites it.
  graFilesList[other]->mData.mFilePositionIndex = graFilesList[index]->mData.mFilePositionIndex;
  graFilesList[index]->mData.mFilePositionIndex = drawingIndex;
}

// Repairs the output file, then the selections folder, then the means folder, and stops without
// saving at the first break. Saving comes last because WriteData checks the entries against these
// folders and should see the repaired ones.
bool TClassConfigGraphic::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  RepairFileReference(fileName, mGraphicFileNameRelativ_WIDE, breakProcess);
  if (breakProcess) return false;
  RepairFolderReference(fileName, mSelectionsFilesDirRelativ_WIDE, GetUsedSelectionsFileNames(), breakProcess);
  if (breakProcess) return false;
  RepairFolderReference(fileName, mMeansFilesDirRelativ_WIDE, GetUsedMeansFileNames(), breakProcess);
  if (breakProcess) return false;
  return loadFile ? SaveData(fileName) : true;
}
