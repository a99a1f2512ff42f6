/*
 * Keeps the settings of one body's drift chart, moves them to and from a binary stream, and
 * decides which drift files may feed the chart. Reading fills a temporary object and copies it
 * over only once everything has been accepted, so a failed read leaves the current settings as
 * they were. Reader and writer run through the same field templates, whose order is the stored
 * layout. The body given at construction decides the defaults and which files and settings are
 * accepted. The file checks depend on the chart kind, colour channel and longitude system in
 * mData, so these must be set before the checks run.
 */
#include "settings/config_drift_graphic.h"

#include "base/owning_lists.h"
#include "astro/drift_conversions.h"

#include "base/paths.h"
#include "base/repair_references.h"
#include "records/drift_data_files.h"
#include "base/aligned_fields.h"
#include "records/single_drift_file.h"

#include <QFileInfo>

#include <cmath>

namespace {
// An empty string still takes this much, which lets ReadData work out the least size of a stored
// element.
constexpr int kMinTaggedStringSize = 8;  // tag and count

// An element's record after its mark and version.
template <class IO, class D>
void ElementFields(IO& io, D& d) {
  // The order of these calls is the stored layout, for reading and writing alike. Moving, adding
  // or dropping one makes existing files unreadable. The second argument of Enum is the last
  // enumerator, so it must follow when an enumeration grows.
  io.Field(d.mUse), io.Field(d.mFilePositionIndex), io.Field(d.mWithDriftDataPointText);
  io.Field(d.mWithLongDataPointText), io.Field(d.mWithLatDataPointText), io.Field(d.mWithNameDataPointText);
  io.Field(d.mDeltaDriftInDegPerDay), io.Enum(d.mMarkerTypeGlobalDrift, _gdmWinkelUnterkante);
  io.Field(d.mMarkerColorGlobalDrift), io.Field(d.mMarkerSizeGlobalDrift), io.Field(d.mWithErrorIndicatorGlobalDrift);
  io.Enum(d.mMarkerTypeMinMax, _mmmMittelwertMitLinie), io.Field(d.mMarkerColorMin), io.Field(d.mMarkerColorMax);
  io.Field(d.mMarkerColorMinMaxBar), io.Field(d.mMarkerSizeMinMax);
  io.Enum(d.mMarkerTypeSingleValues, _svmWinkelUnterkante), io.Field(d.mMarkerSizeSingleValues);
  io.Field(d.mSingleValuesWithPolygon), io.Field(d.mSingleValuesPolygonStyle), io.Field(d.mSingleValuesPolygonWidth);
}

// The chart's head record after mark, version and body.
template <class IO, class D>
void HeadFields(IO& io, D& d) {
  // Version and body are missing here because ReadData and WriteData handle them just before this
  // call. mNumberOfDataFiles does pass through, and ReadData must check it before it trusts the
  // list that follows.
  io.Enum(d.mDataType, _dgdDriftsInLongitudeRanges), io.Enum(d.mDataColourChannel, _Graubild);
  io.Field(d.mDataLongitudeSystem), io.Field(d.mNumberOfDataFiles), io.Enum(d.mGraphicTypeNormal, _Drift_Latitude);
  io.Enum(d.mOutputDriftType, _odtMetricVelocity), io.Field(d.mOutputDriftSystem), io.Field(d.mWidthInPixel);
  io.Field(d.mHeightInPixel), io.Field(d.mFromLatidudeInDeg), io.Field(d.mToLatidudeInDeg);
  io.Field(d.mFromDriftInDegPerDay), io.Field(d.mToDriftInDegPerDay), io.Field(d.mFromLongitudeInDeg);
  io.Field(d.mToLongitudeInDeg), io.Field(d.mSiteBackgroundColor), io.Field(d.mDriftGraphicBackgroundColor);
  io.Field(d.mGridWidthForDriftInDegPerDay), io.Field(d.mGridWidthForLogitudeInDeg);
  io.Field(d.mGridWidthForLatitudeInDeg), io.Field(d.mGridColor), io.Field(d.mWithGridX), io.Field(d.mWithGridY);
  io.Field(d.mScaleSizeInPixel), io.Field(d.mScalesColor), io.Field(d.mWithTitelText), io.Field(d.mWithLimits);
  io.Field(d.mWithLegend), io.Field(d.mWithXAxisText), io.Field(d.mWithYAxisText), io.Field(d.mWithCopyrightText);
  io.Field(d.mDummyBool_1), io.Field(d.mDummyBool_2);
}

// The record that files have from version 2 on. It follows the chart file name, not the head, so
// that the part shared with version 1 keeps its place.
template <class IO, class D>
void SecondFields(IO& io, D& d) {
  io.Field(d.mDummyBool_3), io.Field(d.mWithDataPointText);
  io.Enum(d.mGraphicTypeLongitudeRanges, _Drift_Longitude), io.Field(d.mGridWidthForDriftInDegPerMonth);
  io.Field(d.mGridWidthForDriftInMeterPerSecond), io.Field(d.mFromDriftInMeterPerSecond);
  io.Field(d.mToDriftInMeterPerSecond), io.Enum(d.mLatitudeType, _ML_Planetographisch);
  io.Field(d.mInvertXAxis), io.Field(d.mInvertYAxis);
}

// A function template cannot be passed as an argument without fixing its types. This generic
// lambda can, so the reading and the writing call share one field list.
constexpr auto kSecond = [](auto& io, auto& d) { SecondFields(io, d); };

// Cuts behind the last backslash, slash or drive colon, whichever comes last: "C:\a\b.ddf" and
// "C:b.ddf" both give "b.ddf". With no separator both searches give -1, and mid(0) returns the
// whole text.
QString NameWithoutFolder(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  return path.mid(std::max(slash, path.lastIndexOf(QLatin1Char(':'))) + 1);
}
}  // namespace

// ---------------------------------------------------------------- element

TClassDriftGraFilesListElement::TClassDriftGraFilesListElement() { ResetData(); }

void TClassDriftGraFilesListElement::ResetData() {
  mData = TDriftGraFileData();
  mFileType = _ftUnknown;
  mFilePathAndNameRelative_WIDE.clear();
  mIsValid = false;
  mDataType = _feUnknown;
}

// Takes over the check results too. After ReadData these come from a fresh element, so a newly
// read one counts as unchecked until getNumberOfUsedDriftDataFiles has run.
void TClassDriftGraFilesListElement::CopyData(const TClassDriftGraFilesListElement& other) {
  mData = other.mData;
  mFileType = other.mFileType;
  mFilePathAndNameRelative_WIDE = other.mFilePathAndNameRelative_WIDE;
  mIsValid = other.mIsValid;
  mDataType = other.mDataType;
}

// mData is replaced as a whole and only mUse is put back, so the drift correction and the drawing
// index are taken over along with markers and colours.
void TClassDriftGraFilesListElement::CopyOnlyParameterData(const TClassDriftGraFilesListElement& other) {
  const bool use = mData.mUse;
  mData = other.mData;
  mData.mUse = use;
}

// Reads into a temporary element, so that a stream that breaks off halfway leaves this one
// untouched.
bool TClassDriftGraFilesListElement::ReadData(TBinaryReader& file) {
  TClassDriftGraFilesListElement tmp;
  TDriftGraFileData& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mVersion)) return false;
  TAlignedFieldReader in(file);
  ElementFields(in, d);
  // File type and path lie behind the fixed-size record, so the record has to be closed before
  // they are read.
  if (!file.EndRecord() || !file.ReadEnum(tmp.mFileType, kLastTaliskorFileType) ||
      !LoadWideString(file, tmp.mFilePathAndNameRelative_WIDE))
    return false;
  // Versions 3 and 4 share one layout, so an element read as version 3 can simply be marked, and
  // later written, as version 4.
  d.mVersion = kVersion;
  CopyData(tmp);
  return true;
}

// Must mirror ReadData step by step: the record with mark, version and fields, then the file type,
// then the path.
bool TClassDriftGraFilesListElement::WriteData(TBinaryWriter& file) const {
  const TDriftGraFileData& d = mData;
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, d.mVersion);
  TAlignedFieldWriter out(file);
  ElementFields(out, d);
  file.EndRecord();
  file.WriteEnum(mFileType);
  SaveWideString(file, mFilePathAndNameRelative_WIDE);
  return true;
}

// Files of the same name in different folders compare as equal, so their order among each other is
// left to the sorting. "z\A.ddf" comes before "a\b.ddf", as the folder has no say.
int CompareDriftGraFilesByName(const TClassDriftGraFilesListElement& a, const TClassDriftGraFilesListElement& b) {
  return QString::localeAwareCompare(NameWithoutFolder(a.mFilePathAndNameRelative_WIDE).toUpper(),
                                     NameWithoutFolder(b.mFilePathAndNameRelative_WIDE).toUpper());
}

// ---------------------------------------------------------------- settings

TClassConfigDriftGraphic::TClassConfigDriftGraphic(TPlanet forPlanet) : mPlanetPrivate(forPlanet) { ResetData(); }

// Works from mPlanetPrivate, which the constructor therefore sets before calling this. The list is
// emptied along with mData, whose default count of 0 then matches it.
void TClassConfigDriftGraphic::ResetData() {
  const int body = mPlanetPrivate;
  mData = TDriftGraphicSettings();
  mData.mPlanet = mPlanetPrivate;
  mData.mDataLongitudeSystem = GlobalDriftSystems(body);
  mData.mOutputDriftSystem = GlobalDriftSystems(body);
  mData.mFromDriftInDegPerDay = MinDriftInDegPerDay(body);
  mData.mToDriftInDegPerDay = MaxDriftInDegPerDay(body);
  // The other bodies keep the default of 0 to 360 degrees; the Moon's longitudes are charted
  // around its zero meridian.
  if (mPlanetPrivate == _Moon) {
    mData.mFromLongitudeInDeg = -180.0;
    mData.mToLongitudeInDeg = 180.0;
  }
  mData2 = TDriftGraphicSettings2();
  // A positive drift is a negative speed: the speed range starts at the
  // speed of the highest drift.
  mData2.mFromDriftInMeterPerSecond = std::floor(DriftToWindSpeed(body, MaxDriftInDegPerDay(body), 0.0));
  // Rounding the lower end down and the upper end up widens the range to whole metres per second,
  // so the body's full drift range still fits: -45.2 to 12.3 would become -46 to 13.
  mData2.mToDriftInMeterPerSecond = std::ceil(DriftToWindSpeed(body, MinDriftInDegPerDay(body), 0.0));
  mData2.mLatitudeType = DefaultLatitudeType(body);

  mDummyWideString_1.clear();
  mDummyWideString_2.clear();
  mDummyWideString_3.clear();
  mDataFilesList.clear();
  struct Font {
    TClassTextInfo* text;
    int size;
    bool bold;
  } fonts[] = {{&mTitelText, 14, false}, {&mXAxisText, 10, true},     {&mYAxisText, 10, true},
               {&mLegendText, 9, false}, {&mCopyrightText, 8, false}, {&mDataPointText, 7, false}};
  // Each text is reset first and then given its own size and weight; the other way round the reset
  // would wipe them out.
  for (const Font& f : fonts) {
    f.text->ResetData();
    f.text->mData.mSize = f.size;
    f.text->mData.mIsBold = f.bold;
  }
  mDriftGraphicFileNameRelativ_WIDE.clear();
}

// Settings of another body are refused before anything changes. Copying onto itself ends early, so
// the owned list is never rebuilt from itself. The refused correction is not part of the copy.
bool TClassConfigDriftGraphic::CopyData(const TClassConfigDriftGraphic& fromConfig) {
  if (fromConfig.GetPlanet() != mPlanetPrivate) return false;
  if (&fromConfig == this) return true;
  mData = fromConfig.mData;
  mData2 = fromConfig.mData2;
  mDummyWideString_1 = fromConfig.mDummyWideString_1;
  mDummyWideString_2 = fromConfig.mDummyWideString_2;
  mDummyWideString_3 = fromConfig.mDummyWideString_3;
  mDriftGraphicFileNameRelativ_WIDE = fromConfig.mDriftGraphicFileNameRelativ_WIDE;
  mTitelText.CopyData(fromConfig.mTitelText);
  mXAxisText.CopyData(fromConfig.mXAxisText);
  mYAxisText.CopyData(fromConfig.mYAxisText);
  mLegendText.CopyData(fromConfig.mLegendText);
  mCopyrightText.CopyData(fromConfig.mCopyrightText);
  mDataPointText.CopyData(fromConfig.mDataPointText);
  CopyOwnedItems(mDataFilesList, fromConfig.mDataFilesList);
  // The count follows the list actually copied, whatever number the source carried.
  mData.mNumberOfDataFiles = int32_t(mDataFilesList.size());
  return true;
}

// Fills temporary settings of the same body and hands them to CopyData at the end. Each early
// return therefore leaves this object unchanged.
bool TClassConfigDriftGraphic::ReadData(TBinaryReader& file) {
  TClassConfigDriftGraphic tmp(mPlanetPrivate);
  TDriftGraphicSettings& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mDGSVersion) || !file.ReadPlanet(d.mPlanet, false)) return false;
  TAlignedFieldReader in(file);
  HeadFields(in, d);
  if (!file.EndRecord() || d.mPlanet != mPlanetPrivate) return false;

  if (!LoadWideString(file, tmp.mDummyWideString_1) || !LoadWideString(file, tmp.mDummyWideString_2)) return false;
  const int32_t n = d.mNumberOfDataFiles;
  constexpr int kMinElementSize = TClassDriftGraFilesListElement::kRecordSize + 1 + kMinTaggedStringSize;
  // An element takes at least 84 + 1 + 8 = 93 bytes, so 900 remaining bytes can hold 9 at most and
  // a count of 10 is refused. This stops a damaged count before any element is created.
  if (n < 0 || n > file.Remaining() / kMinElementSize) {
    file.SetFailed();
    return false;
  }
  for (int32_t i = 0; i < n; ++i) {
    auto element = std::make_unique<TClassDriftGraFilesListElement>();
    if (!element->ReadData(file)) return false;
    tmp.mDataFilesList.push_back(std::move(element));
  }
  // The data-point text is not among these five, because it is stored further back, in the part
  // that version 1 lacks.
  for (TClassTextInfo* t : {&tmp.mTitelText, &tmp.mXAxisText, &tmp.mYAxisText, &tmp.mLegendText, &tmp.mCopyrightText})
    if (!t->ReadData(file)) return false;
  if (!LoadWideString(file, tmp.mDriftGraphicFileNameRelativ_WIDE)) return false;

  // For version 1 the second record, the third string and the data-point text keep the defaults
  // that the constructor of tmp gave them.
  if (d.mDGSVersion >= 2) {
    if (!ReadAlignedRecord(file, kSecond, tmp.mData2) || !LoadWideString(file, tmp.mDummyWideString_3) ||
        !tmp.mDataPointText.ReadData(file))
      return false;
  }
  // WriteData always writes the later part, so the version kept in memory must not stay at 1;
  // otherwise a rewritten file would announce a layout that it does not have.
  d.mDGSVersion = kVersion;
  return CopyData(tmp);
}

// Works on a copy of the head, since the method is const and the count may have to be corrected.
// The order of all parts must match ReadData.
bool TClassConfigDriftGraphic::WriteData(TBinaryWriter& file) const {
  // The stored count is that of the list written behind the head.
  TDriftGraphicSettings d = mData;
  d.mNumberOfDataFiles = int32_t(mDataFilesList.size());
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, d.mDGSVersion);
  file.WriteEnum(d.mPlanet);
  TAlignedFieldWriter out(file);
  HeadFields(out, d);
  file.EndRecord();

  SaveWideString(file, mDummyWideString_1);
  SaveWideString(file, mDummyWideString_2);
  for (const auto& e : mDataFilesList) e->WriteData(file);
  for (const TClassTextInfo* t : {&mTitelText, &mXAxisText, &mYAxisText, &mLegendText, &mCopyrightText})
    t->WriteData(file);
  SaveWideString(file, mDriftGraphicFileNameRelativ_WIDE);

  WriteAlignedRecord(file, kSecond, mData2);
  SaveWideString(file, mDummyWideString_3);
  mDataPointText.WriteData(file);
  return true;
}

// Clearing the refused path first lets a caller tell a refused correction from other failures.
// mRefusedValue is not cleared and means something only after such a refusal.
bool TClassConfigDriftGraphic::LoadData(const QString& fileName) {
  mRefusedSource.clear();
  TClassConfigDriftGraphic tmp(mPlanetPrivate);
  // The qualified call runs the base class's loading; a plain tmp.LoadData would enter this
  // override again without end.
  if (!tmp.TClassSerializeableAbstract::LoadData(fileName)) return false;
  // ReadData lets an unusable correction pass, so the test is made here, before the current
  // settings are replaced.
  if (const int bad = tmp.FirstUnusableCorrection(); bad >= 0) {
    mRefusedSource = tmp.mDataFilesList[size_t(bad)]->mFilePathAndNameRelative_WIDE;
    mRefusedValue = tmp.mDataFilesList[size_t(bad)]->mData.mDeltaDriftInDegPerDay;
    return false;
  }
  return CopyData(tmp);
}

// Elements that are not in use are tested as well, so a single bad one is enough for LoadData to
// refuse the file.
int TClassConfigDriftGraphic::FirstUnusableCorrection() const {
  for (size_t i = 0; i < mDataFilesList.size(); ++i)
    if (!IsUsableDeltaDrift(mDataFilesList[i]->mData.mDeltaDriftInDegPerDay)) return int(i);
  return -1;
}

// Looks only at the head and loads nothing. A file that does not exist has size 0 and fails the
// size test; planet is _Unknown by then.
bool TClassConfigDriftGraphic::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  planet = _Unknown;
  if (QFileInfo(fileName).size() < kHeadSize) return false;
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet);
}

// Two passes share one running index. Elements with use no, yes, no, yes get 3, 1, 4, 2, which is
// always a complete 1 to n.
void TClassConfigDriftGraphic::ResetDrawingIndex(TDriftGraFilesList& graFilesList) {
  int32_t index = 1;
  for (bool inUse : {true, false})
    for (auto& e : graFilesList)
      if (e->mData.mUse == inUse) e->mData.mFilePositionIndex = index++;
}

// Swapping keeps a consistent numbering consistent: with 1, 2, 3, giving element 0 the index 3
// yields 3, 2, 1. An index that no other element holds is ignored, so no gap or number outside the
// range can arise.
void TClassConfigDriftGraphic::SetDrawingIndex(TDriftGraFilesList& graFilesList, int fileIndex, int drawingIndex) {
  if (fileIndex < 0 || fileIndex >= int(graFilesList.size())) return;
  int other = -1;
  for (int i = 0; i < int(graFilesList.size()); ++i)
    if (i != fileIndex && graFilesList[i]->mData.mFilePositionIndex == drawingIndex) other = i;
  if (other < 0) return;
  graFilesList[other]->mData.mFilePositionIndex = graFilesList[fileIndex]->mData.mFilePositionIndex;
  graFilesList[fileIndex]->mData.mFilePositionIndex = drawingIndex;
}

bool TClassConfigDriftGraphic::IsDrawingIndexConsistent(const TDriftGraFilesList& graFilesList) {
  // A sum test would accept 1, 1, 4: every index from 1 to n must occur once.
  const size_t n = graFilesList.size();
  // One slot more than elements, so that an index can be used directly; slot 0 stays unused.
  std::vector<bool> seen(n + 1, false);
  for (const auto& e : graFilesList) {
    const int32_t i = e->mData.mFilePositionIndex;
    // The test for values below 1 must come first, as the default of -1 would turn into a huge
    // position. As n values within 1 to n without a repeat fill the range, no final check is
    // needed; an empty list is consistent.
    if (i < 1 || size_t(i) > n || seen[size_t(i)]) return false;
    seen[size_t(i)] = true;
  }
  return true;
}

namespace {
// The chart kind each drift-data type feeds and what the list calls it;
// _feUnknown for a type no chart shows.
TDriftDataTypeFileListElement KindOfDriftDataType(TDriftDataType type, bool averages) {
  const int family = DriftDataFamily(type);
  // Odd type numbers stand for averages, even ones for drift data. A type whose parity does not
  // match the kind of file asked for is rejected.
  if (family < 0 || (type % 2 == 1) != averages) return _feUnknown;
  return family == 0 ? _feGlobalDrift : family == 1 ? _feMinMaxDrift : _feDriftsInLongitudeRanges;
}
}  // namespace

// The extension alone selects the check. With any other extension dataTyp is left as the caller
// passed it.
bool TClassConfigDriftGraphic::isValidFile(const QString& fileName, TDriftDataTypeFileListElement& dataTyp) const {
  switch (GetFileTypeFromFileName(fileName)) {
    case _ftTaliskorDdf: return isValidDriftDataFile(fileName, dataTyp);
    case _ftTaliskorDaf: return isValidDriftAveragesFile(fileName, dataTyp);
    case _ftTaliskorSdf: return isValidTaliskorSingleDriftFile(fileName, dataTyp);
    default: return false;
  }
}

namespace {
// Sets dataTyp before testing the fit to the chart, so a caller can still see what an intact but
// unsuitable file holds. It stays untouched when the file is invalid or of a kind no chart shows.
bool CheckDriftFile(const TClassConfigDriftGraphic& c, TClassDriftDataFile& file, bool averages,
                    TDriftDataTypeFileListElement& dataTyp) {
  if (!file.IsValid()) return false;
  const TDriftDataTypeFileListElement kind = KindOfDriftDataType(file.GetDriftDataType(), averages);
  if (kind == _feUnknown) return false;
  dataTyp = kind;
  const bool rangesChart = c.mData.mDataType == _dgdDriftsInLongitudeRanges;
  // Both sides must agree: longitude-range drifts need the range chart, and global or min-max
  // drifts need the other one.
  bool ok = (kind == _feDriftsInLongitudeRanges) == rangesChart;
  // _Farbbild as the chart's channel means no filter; any other value must equal the file's
  // channel.
  if (c.mData.mDataColourChannel != _Farbbild && file.GetUsedColourChannel() != uint8_t(c.mData.mDataColourChannel))
    ok = false;
  if (kind == _feDriftsInLongitudeRanges && file.GetCurrentDriftSystem() != c.mData.mDataLongitudeSystem) ok = false;
  return ok;
}
}  // namespace

bool TClassConfigDriftGraphic::isValidDriftDataFile(const QString& fileName,
                                                    TDriftDataTypeFileListElement& dataTyp) const {
  // Tested again although isValidFile has already done so, because getNumberOfUsedDriftDataFiles
  // calls this method directly.
  if (GetFileTypeFromFileName(fileName) != _ftTaliskorDdf) return false;
  TClassOriginalDriftDataFile file(mPlanetPrivate, fileName, true, false);
  return CheckDriftFile(*this, file, false, dataTyp);
}

bool TClassConfigDriftGraphic::isValidDriftAveragesFile(const QString& fileName,
                                                        TDriftDataTypeFileListElement& dataTyp) const {
  if (GetFileTypeFromFileName(fileName) != _ftTaliskorDaf) return false;
  TClassDriftAveragesFile file(mPlanetPrivate, fileName, true, false);
  return CheckDriftFile(*this, file, true, dataTyp);
}

// Beyond being valid, the file must open for reading. Single drifts fit only the chart over
// latitude, and neither colour channel nor longitude system is compared.
bool TClassConfigDriftGraphic::isValidTaliskorSingleDriftFile(const QString& fileName,
                                                              TDriftDataTypeFileListElement& dataTyp) const {
  if (GetFileTypeFromFileName(fileName) != _ftTaliskorSdf) return false;
  TClassSingleDriftFile file(mPlanetPrivate, fileName, true, false);
  if (!file.IsValid() || !file.OpenSingleDriftFileForRead()) return false;
  dataTyp = _feSingleDrifts;
  file.CloseSingleDriftFile();
  return mData.mDataType == _dgdDriftVersusLatitute;
}

// Elements not in use are skipped and keep their earlier check results. The stored file type
// selects the check, which then tests the extension too, so both must agree for a file to count.
void TClassConfigDriftGraphic::getNumberOfUsedDriftDataFiles(const QString& dataFolder, int& nDDF, int& nDAF,
                                                             int& nSDF) {
  nDDF = nDAF = nSDF = 0;
  for (auto& e : mDataFilesList) {
    if (!e->mData.mUse) continue;
    const QString name = ResolveStoredPathAgainst(dataFolder, e->mFilePathAndNameRelative_WIDE);
    switch (e->mFileType) {
      case _ftTaliskorDdf:
        e->mIsValid = isValidDriftDataFile(name, e->mDataType);
        nDDF += e->mIsValid;
        break;
      case _ftTaliskorDaf:
        e->mIsValid = isValidDriftAveragesFile(name, e->mDataType);
        nDAF += e->mIsValid;
        break;
      case _ftTaliskorSdf:
        e->mIsValid = isValidTaliskorSingleDriftFile(name, e->mDataType);
        nSDF += e->mIsValid;
        break;
      default: e->mIsValid = false; break;
    }
  }
}

// The text follows the output drift type chosen for the chart, while the stored correction stays
// in degrees per day.
QString TClassConfigDriftGraphic::GetDeltaDriftString(double deltaDriftInDegPerDay) const {
  return DeltaDriftString(mPlanetPrivate, mData.mOutputDriftType, deltaDriftInDegPerDay);
}

// Reads the text in the current output drift type, so a text made by GetDeltaDriftString must be
// read back before that type changes.
bool TClassConfigDriftGraphic::GetDeltaDriftInDegPerDayFromString(const QString& deltaDriftString,
                                                                  double& deltaDriftInDegPerDay) const {
  return DeltaDriftInDegPerDayFromString(mPlanetPrivate, mData.mOutputDriftType, deltaDriftString,
                                         deltaDriftInDegPerDay);
}

// With loadFile the settings in memory are replaced by those of the file, repaired and saved under
// the same name. If breakProcess gets set, nothing is saved, but paths repaired up to then stay
// changed in memory. Without loadFile only the current settings are repaired.
bool TClassConfigDriftGraphic::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  for (auto& e : mDataFilesList) {
    RepairFileReference(fileName, e->mFilePathAndNameRelative_WIDE, breakProcess);
    if (breakProcess) return false;
  }
  RepairFileReference(fileName, mDriftGraphicFileNameRelativ_WIDE, breakProcess);
  if (breakProcess) return false;
  return loadFile ? SaveData(fileName) : true;
}
