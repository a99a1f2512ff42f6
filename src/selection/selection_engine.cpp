/*
 * Drives a selection run from settings to finished files. doIt checks the settings, takes a
 * working copy of the modification data and opens an output under a temporary name; TSelectionRun
 * then walks the file list, tests records as read, corrects them in place and stores a converted
 * copy. Without centre forming or sorting the store is flushed in blocks while reading; otherwise
 * it is held whole, passed through Reorder and flushed once. Header and log follow, and the swap
 * of names comes last, so giving up before it means just removing the temporaries. Gather must
 * come before Flush, which writes to the output Gather remembered.
 */
#include "selection/selection_engine.h"

#include "base/paths.h"
#include "base/safe_file.h"
#include "base/text_format.h"
#include "numerics/angles.h"
#include "records/file_types.h"
#include "records/measurement_files.h"
#include "records/record_file_damage.h"
#include "records/record_file_sort.h"
#include "selection/centre_forming.h"
#include "selection/date_window.h"
#include "selection/selection_log.h"
#include "settings/config.h"
#include "settings/config_selection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>

namespace {

bool IsJupiterOrSaturn(TPlanet planet) { return planet == _Jupiter || planet == _Saturn; }

// The limit test sees a record before its longitudes are corrected, so the file's shifts are
// handed to it separately, each with its switch.
TRecordOrientationOffsets OffsetsOf(const TSelFileData& d) {
  TRecordOrientationOffsets o;
  o.mUseOfsSR = d.mUseOfsSR, o.mUseOfsSV = d.mUseOfsSV, o.mUseOfsNR = d.mUseOfsNR;
  o.mUseOfsNV = d.mUseOfsNV, o.mUseOfsIR = d.mUseOfsIR;
  o.mOfsSR_Deg = d.mOfsSR_Deg, o.mOfsSV_Deg = d.mOfsSV_Deg, o.mOfsNR_Deg = d.mOfsNR_Deg;
  o.mOfsNV_Deg = d.mOfsNV_Deg, o.mOfsIR_Deg = d.mOfsIR_Deg;
  return o;
}

// The shift of a timing's orientation when its switch is on; IR, NAV and DIF
// take the IR pair.
double OrientationShift(const TSelFileData& d, uint8_t orientation) {
  // A switched-off shift counts as 0.0 and so adds nothing to the sum TakeTiming builds.
  switch (orientation) {
    case _SR: return d.mUseOfsSR ? d.mOfsSR_Deg : 0.0;
    case _SV: return d.mUseOfsSV ? d.mOfsSV_Deg : 0.0;
    case _NR: return d.mUseOfsNR ? d.mOfsNR_Deg : 0.0;
    case _NV: return d.mUseOfsNV ? d.mOfsNV_Deg : 0.0;
    default: return d.mUseOfsIR ? d.mOfsIR_Deg : 0.0;
  }
}

// Stable sort by up to three criteria, as the record files sort themselves.
void SortRecords(TSelectionRecords& records, const std::array<TSortingCriterion, 3>& criteria) {
  // Sorts small items of an index and three keys, then takes the records over in item order, so no
  // record is touched while the sort compares. An unused criterion gives 0.0 for every record and
  // therefore never decides between two.
  std::vector<TSortItem> items(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    items[i].mIndex = int32_t(i);
    for (size_t k = 0; k < 3; ++k)
      items[i].mValue[k] = criteria[k] == _scNoCriterion ? 0.0 : records[i].GetSortingValue(criteria[k]);
  }
  SortItems(items);
  TSelectionRecords sorted;
  sorted.reserve(records.size());
  // The indexes must name each record exactly once, because a record is moved from as it is taken
  // over.
  for (const TSortItem& item : items) sorted.push_back(std::move(records[size_t(item.mIndex)]));
  records = std::move(sorted);
}

// The names a run writes: the selection file, its image references and its
// log, each under a temporary name first.
struct TOutputNames {
  QString mFile, mReferences, mLog;

  TOutputNames(TPlanet planet, const QString& file) : mFile(file) {
    // References and log names are derived from the selection file name, so a temporary and a
    // target set built here correspond piece by piece. mReferences stays empty when no reference
    // file is used.
    const TClassImageMeasurementReferences references(planet, file);
    if (references.UsesReferenceFile()) mReferences = references.GetReferenceInfoFileName();
    mLog = TClassSelectionLogReference(planet, file).getLogFileName();
  }
  // Can be called at any stage of the output: removing a name that has no file yet merely fails,
  // and that result is ignored.
  void Remove() const {
    for (const QString& name : {mFile, mReferences, mLog})
      if (!name.isEmpty()) QFile::remove(name);
  }
};

// One run: the records gathered in memory and written at the end, or, when
// nothing reorders them, written to the open output a block at a time as they
// come (the store then stays small and is reused).
class TSelectionRun {
 public:
  TSelectionRun(const TClassConfig& config, TPlanet planet, const TClassConfigSelection& settings,
                TClassObjectPositionModification& modData, TProgress& progress, bool streaming)
      : mConfig(config),
        mPlanet(planet),
        mSettings(settings),
        mModData(modData),
        mProgress(progress),
        mStreaming(streaming) {}

  // Reads every used input file into output, which is open; false when
  // stopped or a block could not be written.
  bool Gather(TClassObjectFileWSE& output, TSelectionResult& result);
  // Writes the records held to the output of Gather; false on a write failure.
  bool Flush();
  // Tells a failed write from a stop, since Gather returns false for both.
  bool WriteFailed() const { return mWriteFailed; }
  int NumberWritten() const { return mWritten; }
  TSelectionRecords& Records() { return mRecords; }

 private:
  bool GatherFile(const TClassSelFilesListElement& entry, TClassObjectFileWSE& output, TSelectionResult& result);
  bool Passes(const TClassObjectPositionAbstract& record, const TRecordOrientationOffsets& offsets);
  void TakeTiming(TClassObjectPositionCentralMeridianTiming& record, const TSelFileData& d, const QString& observer);
  void TakeMeasurement(TClassObjectPositionMeasurement& record, const TSelFileData& d, const QString& observer,
                       TClassImageMeasurementReferences* from, TClassImageMeasurementReferences* to);
  void CorrectLongitudes(TClassObjectPositionAbstract& record, double sum) const;
  void CorrectLongitudeError(float& errLong) const;

  const TClassConfig& mConfig;
  TPlanet mPlanet;
  const TClassConfigSelection& mSettings;
  TClassObjectPositionModification& mModData;
  TProgress& mProgress;
  TRecordObjectFilter mObjects;
  TRecordChannelFilter mChannels;
  const TRecordChartShift mNoChartShift;
  // True only when the order of reading is the final order, because flushed records can no longer
  // be sorted or paired.
  const bool mStreaming;
  // Not owned; Gather sets it, and the output must stay alive until the last Flush.
  TClassObjectFileWSE* mOutput = nullptr;
  TSelectionRecords mRecords;
  bool mWriteFailed = false;
  // Added up in Flush, which empties mRecords, so the size of the store cannot give the total.
  int mWritten = 0;
  std::map<uint32_t, uint32_t> mReferenceIds;  // of the current input file: its ID -> the selection's
};

bool TSelectionRun::Gather(TClassObjectFileWSE& output, TSelectionResult& result) {
  mOutput = &output;
  // Both filters are prepared before the first file, as Passes reads them for the records of all
  // files.
  mSettings.mObjects.Objektaufbereitung(mObjects);
  mChannels = mSettings.mChannels.GetRecordChannelFilter();
  const int n = int(mSettings.mDataFilesList.size());
  // Progress counts list entries, unchecked ones included, so the position can jump ahead over
  // them.
  mProgress.SetMaximum(n);
  for (int k = 0; k < n; ++k) {
    mProgress.SetPosition(k + 1);
    const auto& entry = mSettings.mDataFilesList[size_t(k)];
    if (!entry || !entry->mData.mUse) continue;
    // False means a stop or a failed write; a file that was passed over returns true and the run
    // goes on.
    if (!GatherFile(*entry, output, result)) return false;
  }
  return true;
}

// Records written per block when streaming: large enough for few writes,
// small enough for the store to stay in cache.
constexpr size_t kStreamBlock = 4096;

bool TSelectionRun::Flush() {
  // After one failed write nothing more is appended, so the file cannot continue behind a gap.
  if (mWriteFailed) return false;
  // Nothing to write is a success: a run in which no record passed still gives a selection file.
  if (!mOutput || mRecords.empty()) return true;
  // The block points into mRecords, so the store must not change between here and the append.
  std::vector<const TClassObjectPositionAbstract*> block;
  block.reserve(mRecords.size());
  for (const auto& r : mRecords) block.push_back(&r);
  if (!mOutput->AppendObjects(block)) mWriteFailed = true;
  mWritten += int(mRecords.size());
  // Clearing keeps the vector's memory, which the next block then fills without growing it again.
  mRecords.clear();
  return !mWriteFailed;
}

// The record must still be uncorrected here: the offsets are passed along, and shifts already
// added to its longitudes would reach the test a second time.
bool TSelectionRun::Passes(const TClassObjectPositionAbstract& record, const TRecordOrientationOffsets& offsets) {
  return record.IsInModSystemLimits(mModData, &offsets, mNoChartShift) && record.IsInObjectList(mObjects) &&
         record.IsInMeasurerCode(mObjects) && record.IsInChannelList(mChannels);
}

void TSelectionRun::CorrectLongitudeError(float& errLong) const {
  // Only an error of exactly 0 is replaced; a small one such as 0.01 stays.
  if (mSettings.mData.mWithZeroErrorCorrection && errLong == 0.0f) errLong = float(mSettings.mData.mZeroErrorValue);
}

void TSelectionRun::CorrectLongitudes(TClassObjectPositionAbstract& record, double sum) const {
  // With nothing to add, the longitudes stay exactly as read.
  if (sum == 0.0) return;
  // The same sum goes to all three systems and is wrapped into one turn: 355.0 with a sum of 12.5
  // gives 367.5, stored as 7.5.
  for (int s = 1; s <= 3; ++s) record.SetLongitudeInSystem(s, Mod360(record.GetLongitudeInSystem(s, true) + sum), true);
}

void TSelectionRun::TakeTiming(TClassObjectPositionCentralMeridianTiming& record, const TSelFileData& d,
                               const QString& observer) {
  const TObjectPositionModificationData& m = mModData.mData;
  // File shift and phase correction are added up first and applied together: a shift of 2.0, a
  // phase of 10.0 and a coefficient of 0.5 give 2.0 + 5.0 = 7.0 degrees.
  double sum = OrientationShift(d, record.mData.mOrientation);
  if (m.mModUsePhaseCorrCMT) sum += record.mData.mPhase * m.mModPhaseCorrectionCMT;
  CorrectLongitudeError(record.mData.mErrLong);
  CorrectLongitudes(record, sum);
  // Converted after the corrections, so that the stored record carries them; the input record
  // itself is overwritten by the next read.
  mRecords.push_back(SelectionFromTiming(mPlanet, record, observer));
}

void TSelectionRun::TakeMeasurement(TClassObjectPositionMeasurement& record, const TSelFileData& d,
                                    const QString& observer, TClassImageMeasurementReferences* from,
                                    TClassImageMeasurementReferences* to) {
  const TObjectPositionModificationData& m = mModData.mData;
  // A measurement takes the IR pair whatever its orientation; the other four shifts are not looked
  // at.
  double sum = d.mUseOfsIR ? d.mOfsIR_Deg : 0.0;
  if (m.mModUsePhaseCorrMEA) sum += record.mData.mPhase * m.mModPhaseCorrectionMEA;
  CorrectLongitudeError(record.mData.mErrLong);
  if (mSettings.mData2.mWithZeroErrorCorrectionLat && record.mData.mErrLat == 0.0f)
    record.mData.mErrLat = float(mSettings.mData2.mZeroErrorValueLat);
  CorrectLongitudes(record, sum);
  // The image references go along; a record whose reference cannot be
  // copied keeps its ID.
  const uint32_t id = record.mData.mImageRefID;
  // ID 0 stands for no reference, and without a reference file on the output side there is nowhere
  // to copy to.
  if (id != 0 && from && to && to->UsesReferenceFile()) {
    auto known = mReferenceIds.find(id);
    // The first record with an ID copies the reference and later ones reuse the new ID, so a
    // reference shared by many records is stored once per input file. A failed copy is not
    // remembered, so the next record with that ID tries again.
    if (known == mReferenceIds.end()) {
      TClassConfigImageMeasurement buffer(mPlanet);
      uint32_t usedId = 0;
      if (from->GetReferenceInfo(id, buffer) && to->AppendReferenceInfo(buffer, &usedId) && usedId != 0)
        known = mReferenceIds.emplace(id, usedId).first;
    }
    if (known != mReferenceIds.end()) record.mData.mImageRefID = known->second;
  }
  mRecords.push_back(SelectionFromMeasurement(mPlanet, record, observer));
}

bool TSelectionRun::GatherFile(const TClassSelFilesListElement& entry, TClassObjectFileWSE& output,
                               TSelectionResult& result) {
  // A copy, because the shifts may be cleared below while the settings must keep them.
  TSelFileData d = entry.mData;
  if (!IsJupiterOrSaturn(mPlanet)) {
    // Shifts and phase corrections belong to Jupiter and Saturn only.
    TClassSelFilesListElement neutral;
    neutral.CopyData(entry);
    neutral.ResetLongitudinalShifts();
    d = neutral.mData;
    // Clears the run's working copy of the modification data, not the settings. It has to happen
    // before a record is taken, since TakeTiming and TakeMeasurement read the phase switches from
    // there.
    mModData.ResetPhaseCorrection();
  }
  // An entry that is neither kind leaves file null and ends up among the skipped files.
  const bool timing = IsCentralMeridianTimingFileType(entry.mFileType);
  const bool measurement = IsMeasurementFileType(entry.mFileType);
  const QString folder =
      ResolveStoredPathAgainst(mConfig.GetDataPath(), timing ? mSettings.mCentralMeridianTimingsFilesDirRelativ_WIDE
                                                             : mSettings.mMeasurementsFilesDirRelativ_WIDE);
  const QString path = QDir(folder).filePath(entry.mFileName_WIDE);
  std::unique_ptr<TClassObjectFileAbstract> file;
  TClassObjectFileMEA* mea = nullptr;
  if (timing) {
    file = std::make_unique<TClassObjectFileCMT>(mPlanet, path, true, false, false);
  } else if (measurement) {
    auto m = std::make_unique<TClassObjectFileMEA>(mPlanet, path, true, false, false);
    // Kept as a second, non-owning pointer because the image references are reached through the
    // measurement class, while file holds the abstract type.
    mea = m.get();
    file = std::move(m);
  }
  // The null test must come first, as the later ones use file. A file whose body is _Unknown is
  // accepted; one that names another body is not.
  if (!file || !QFileInfo::exists(path) || !file->IsValid() || !file->OpenObjectFileForRead() ||
      (file->GetFilePlanet() != mPlanet && file->GetFilePlanet() != _Unknown)) {
    result.mSkippedFiles << path;
    return true;
  }
  // The list is read before the records, which look up their references by ID.
  if (mea && mea->GetImageReferences()) mea->GetImageReferences()->ReadReferenceInfoList();
  // IDs are local to their input file: ID 3 of one file and ID 3 of the next are different
  // references.
  mReferenceIds.clear();
  const TObjectPositionModificationData& m = mModData.mData;
  // An open end is replaced by the outermost valid date, so the window search needs no special
  // case.
  const double jdFrom = m.mSelJDFromMin ? MinValidJulianDate : m.mSelJDFrom;
  const double jdTo = m.mSelJDToMax ? MaxValidJulianDate : m.mSelJDTo;
  // Both ends of the window are inclusive. An empty one has last below first; the count then
  // becomes 0 and the loop does not run.
  const TRecordIndexWindow window = DateWindowOfFile(*file, jdFrom, jdTo);
  const int first = window.mFirst, last = window.mLast;
  const QString observer = file->GetObserverCode();
  const TRecordOrientationOffsets offsets = OffsetsOf(d);
  int undated = 0;
  if (file->SeekObjectFile(first)) {
    // Selection records copy rather than move: grow the store once per file.
    const size_t count = size_t(std::max(0, last - first + 1));
    mRecords.reserve(mRecords.size() + (mStreaming ? std::min(count, kStreamBlock) : count));
    // One record read into again and again: a file of many records makes no
    // record of its own per record.
    const auto record = file->NewObjectPosition();
    for (int i = first; i <= last; ++i) {
      if (mProgress.Stopped()) return false;
      // Checked before the next read, so the store never holds more than one block. What is left
      // at the end of a file stays and is joined by records of the next; the final Flush in doIt
      // writes the rest.
      if (mStreaming && mRecords.size() >= kStreamBlock && !Flush()) return false;
      if (!file->ReadObjectPositionInto(*record, true)) continue;
      // Counted before the filters, so an undated record is reported even if it is then filtered
      // out.
      if (!std::isfinite(record->GetJulianDate())) ++undated;
      if (!Passes(*record, offsets)) continue;
      // The casts rely on the file class chosen above, whose NewObjectPosition made the record.
      if (timing)
        TakeTiming(static_cast<TClassObjectPositionCentralMeridianTiming&>(*record), d, observer);
      else
        TakeMeasurement(static_cast<TClassObjectPositionMeasurement&>(*record), d, observer,
                        mea ? mea->GetImageReferences() : nullptr, output.GetImageReferences());
    }
  }
  file->CloseObjectFile();
  const QString damage =
      InputFileDamageMessage(*file, undated, [this](TStringID id) { return mConfig.GetIDString(id); });
  if (!damage.isEmpty()) result.mDamagedFiles << damage;
  return true;
}

// Centre forming (planet _Unknown: none) and the settings' sorting, in the
// store; false when stopped. sortedByDate tells whether the result runs by date.
bool Reorder(TSelectionRecords& records, const TSelectionSettings& d, const TCentreFormingSettings& forming,
             TPlanet formingPlanet, TProgress& progress, bool& sortedByDate) {
  sortedByDate = false;
  if (formingPlanet != _Unknown) {
    // Pairing starts from records in order of date and longitude. The formed records are put in
    // that order again, which is what makes the flag below true.
    SortRecords(records, {_scJD, _scLongitude, _scNoCriterion});
    const bool formed = forming.mType == _N_S_Difference_as_LatitudeValue
                            ? FormNSDistances(records, forming, progress)
                            : FormPCFCentres(records, forming, formingPlanet, progress);
    if (!formed) return false;
    SortRecords(records, {_scJD, _scLongitude, _scNoCriterion});
    sortedByDate = true;
  }
  switch (d.mSortingType) {
    // Records of equal date keep their order from the input files, as the sort is stable.
    case _PCKIRVASorting: SortRecords(records, {_scJD, _scNoCriterion, _scNoCriterion}); break;
    case _TaliskorSorting: SortRecords(records, {_scJD, _scLatitude, _scLongitude}); break;
    case _ExtendedSorting:
      SortRecords(records, {d.mExtSortingCriterion1, d.mExtSortingCriterion2, d.mExtSortingCriterion3});
      break;
    default: break;
  }
  // Without sorting, the flag from centre forming stands. Any other sorting decides anew: an
  // extended sorting led by latitude makes it false even after centres were formed.
  if (d.mSortingType != _NoSorting)
    sortedByDate = d.mSortingType != _ExtendedSorting || d.mExtSortingCriterion1 == _scJD;
  return true;
}

}  // namespace

QStringList InputFilesReport(const TSelectionResult& result, const std::function<QString(TStringID)>& text) {
  QStringList lines;
  for (const QString& f : result.mSkippedFiles)
    lines << FormatText(text(_DlgSelectionFileSkipped), {QDir::toNativeSeparators(f)});
  // Damage messages already name their file, so they are added unchanged.
  return lines + result.mDamagedFiles;
}

namespace {

// Takes the result so far, so that the file name and the lists of skipped and damaged files
// survive the failure.
TSelectionResult Failed(TStringID text, TSelectionResult result) {
  result.mStatus = TSelectionResult::kFailed;
  result.mText = text;
  return result;
}

// Moves the outputs from their temporary names over the earlier ones; an
// earlier image-reference file that the new selection does not replace goes.
bool ReplaceOutputs(const TOutputNames& temporary, const TOutputNames& target,
                    std::vector<TEarlierFileAside>& earlierAside) {
  // Decided by the file on disk, not by the name alone: a run without copied references may leave
  // no temporary file. The source name is then empty while the target stays named.
  const bool newReferences = !temporary.mReferences.isEmpty() && QFileInfo::exists(temporary.mReferences);
  return ReplaceFileWithSideFiles(temporary.mFile, target.mFile,
                                  {{newReferences ? temporary.mReferences : QString(), target.mReferences},
                                   {temporary.mLog, temporary.mLog.isEmpty() ? QString() : target.mLog}},
                                  &earlierAside);
}

}  // namespace

TClassSelection::TClassSelection(const TClassConfig& config)
    : mConfig(config), mSelModData(config.mGlobalData.mApplicationPlanet) {}

TSelectionResult TClassSelection::doIt(bool overwriteOutputFiles, TProgress& progress) {
  TSelectionResult result;
  if (progress.Stopped()) {
    result.mStatus = TSelectionResult::kStopped;
    return result;
  }
  const TPlanet planet = mConfig.mGlobalData.mApplicationPlanet;
  if (!IsRealPlanet(planet)) return Failed(_DlgSelection96, result);
  const TClassConfigSelection& s = *mConfig.Data(planet).mSelectionConfig;
  if (s.mDataFilesList.empty()) return Failed(_DlgSelectionNoDataFiles, result);
  // Files listed but none checked would give an empty selection reported as done.
  if (std::none_of(s.mDataFilesList.begin(), s.mDataFilesList.end(), [](const auto& e) { return e && e->mData.mUse; }))
    return Failed(_DlgSelectionNoFileChecked, result);

  // The limits and phase switches are changed during the run, so it works on a copy and the
  // settings stay as the user left them.
  mSelModData.CopyData(s.mModData);
  TObjectPositionModificationData& m = mSelModData.mData;
  // The wrap below divides by 360 and rounds up, so both limits must be finite. It takes off as
  // many whole turns as needed: 700..10 loses two and becomes -20..10.
  if (!std::isfinite(m.mSelLongFrom) || !std::isfinite(m.mSelLongTo)) return Failed(_DlgSelectionBadLimits, result);
  // A pair like 350..10 means the 20 degrees around 0: -10..10.
  if (m.mSelLongFrom > m.mSelLongTo) m.mSelLongFrom -= 360.0 * std::ceil((m.mSelLongFrom - m.mSelLongTo) / 360.0);

  result.mFileName = ResolveStoredPathAgainst(mConfig.GetDataPath(), s.mSelectionsFileRelativ_WIDE);
  const TTaliskorFileType kind = GetFileTypeFromFileName(result.mFileName);
  // The two older kinds are bound to one body each; the .wse kind is open to every real planet.
  const bool legacy = (kind == _ftPcKIRVASel && planet == _Jupiter) || (kind == _ftPcDOLTASel && planet == _Saturn);
  if (kind != _ftTaliskorWse && !legacy) return Failed(_DlgSelection107, result);
  // Asked before any file is created, so the caller can simply run again after the answer.
  if (QFileInfo::exists(result.mFileName) && !overwriteOutputFiles) {
    result.mStatus = TSelectionResult::kOverwriteQuestion;
    return result;
  }

  const TOutputNames target(planet, result.mFileName);
  const TOutputNames temporary(planet, UniqueSiblingName(result.mFileName, QStringLiteral("~sel")));
  const TSelectionSettings& d = s.mData;
  // Settings of another body may still name a centre type; it is ignored there, which also keeps
  // streaming possible.
  const bool forming = d.mPCF_Type != _NoPCF && IsJupiterOrSaturn(planet);
  {
    // The surrounding block ends this object before the log is written and the names are swapped.
    TClassObjectFileWSE output(planet, temporary.mFile, false, true, true);
    // The output is closed before its temporaries go, so nothing is written after.
    auto abandon = [&](bool stopped, TStringID text) {
      output.SetChangedFlag(false);
      output.CloseObjectFile();
      temporary.Remove();
      if (!stopped) return Failed(text, result);
      result.mStatus = TSelectionResult::kStopped;
      return result;
    };
    if (!output.IsValid() || !output.OpenObjectFile()) return abandon(false, _DlgSelection96);
    TSelectionRun run(mConfig, planet, s, mSelModData, progress, !forming && d.mSortingType == _NoSorting);
    // False without a failed write can only be a stop.
    if (!run.Gather(output, result)) return abandon(!run.WriteFailed(), _DlgSelection96);
    bool sortedByDate = false;
    if (!Reorder(run.Records(), d,
                 TCentreFormingSettings{d.mPCF_Type, d.mPCF_C_Type, d.mPCF_WithWeighting, d.mPCF_MaxDistance, legacy},
                 forming ? planet : _Unknown, progress, sortedByDate))
      return abandon(true, _DlgSelection96);
    // Writes the last partial block when streaming, or the whole reordered store otherwise.
    bool written = run.Flush();
    output.SetSorted(sortedByDate);
    output.SetHeaderAddress(s.mComment_WIDE.left(94));
    written = written && output.WriteFileData();
    // When a stop and a failed write come together, the stop is reported.
    if (!written || progress.Stopped()) return abandon(progress.Stopped(), _DlgSelection96);
    output.SetChangedFlag(false);
    // Closing is checked as well, because buffered data may fail to reach the disk only now.
    if (!output.CloseObjectFile()) return abandon(false, _DlgSelection96);
    result.mNumberOfRecords = run.NumberWritten();
  }
  // The log file gets a temporary name too, but its text names the final selection file.
  const TClassSelectionLogReference log(planet, temporary.mFile);
  if (!writeLogFile(log, mConfig, result.mFileName, result.mNumberOfRecords,
                    InputFilesReport(result, [this](TStringID id) { return mConfig.GetIDString(id); }))) {
    temporary.Remove();
    return Failed(_DlgSelectionLogNotWritten, result);
  }
  const bool failedBefore = mBeforeReplace && !mBeforeReplace();
  // The last point at which a stop counts; from here on the replacement runs through. A failing
  // hook takes precedence and is reported as a failure.
  if (!failedBefore && progress.Stopped()) {
    temporary.Remove();
    result.mStatus = TSelectionResult::kStopped;
    return result;
  }
  // On failure mEarlierAside tells the caller where earlier files wait that could not be put back.
  if (failedBefore || !ReplaceOutputs(temporary, target, result.mEarlierAside)) {
    temporary.Remove();
    return Failed(_DlgSelection96, result);
  }
  result.mStatus = TSelectionResult::kDone;
  return result;
}
