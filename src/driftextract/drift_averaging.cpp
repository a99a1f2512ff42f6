#include "driftextract/drift_averaging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <future>

#include <unistd.h>

#include "astro/planet_constants.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "base/text_format.h"
#include "driftextract/drift_log_context.h"
#include "imaging/pixel_types.h"
#include "records/drift_averaging_protocol.h"
#include "records/drift_data_files.h"
#include "settings/config.h"
#include "settings/config_drift_extraction_averages.h"

namespace {
// Source dates closer than this count as the same.
constexpr double kSameDateDays = 1e-7;

// Puts a written file's contents on the disc before it replaces another.
bool SyncToDisk(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) && ::fsync(file.handle()) == 0;
}

// A new file of these bytes, on the disc when true is returned.
bool WriteNewFile(const QString& fileName, const QByteArray& bytes, QFileDevice::Permissions permissions) {
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  const bool ok = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
  file.close();
  return ok && file.error() == QFileDevice::NoError && file.setPermissions(permissions);
}
}  // namespace

void DriftAveragingBins(double latitude, double halfWidth, int& first, int& last) {
  first = 1;
  last = 0;
  const double h = std::fabs(halfWidth);
  if (!std::isfinite(latitude) || !std::isfinite(h)) return;
  const auto inside = [&](int i) {
    const double l = i / 10.0;
    return l - h <= latitude && latitude <= l + h;
  };
  // One bin of margin on each side absorbs the rounding of the direct
  // computation; the ends are then settled by the exact comparison.
  const auto clampBin = [](double v) { return std::clamp(v, -2000.0, 2000.0); };
  int lo = int(std::ceil(clampBin((latitude - h) * 10))) - 1;
  int hi = int(std::floor(clampBin((latitude + h) * 10))) + 1;
  lo = std::max(lo, kDriftAveragingBinMin);
  hi = std::min(hi, kDriftAveragingBinMax);
  while (lo <= hi && !inside(lo)) ++lo;
  while (hi >= lo && !inside(hi)) --hi;
  first = lo;
  last = hi;
}

QStringList UnusableCorrectionValues(const QString& sourceFileName, double deltaDriftInDegPerDay) {
  return {QDir::toNativeSeparators(sourceFileName), QString::number(deltaDriftInDegPerDay),
          QString::number(-kMaxDeltaDriftInDegPerDay),
          QStringLiteral("+") + QString::number(kMaxDeltaDriftInDegPerDay)};
}

QString RefusedCorrectionMessage(const QString& format, const QString& settingsFileName, const QString& dataPath,
                                 const QString& storedSource, double deltaDriftInDegPerDay) {
  return FormatText(
      format, QStringList{QDir::toNativeSeparators(settingsFileName)} +
                  UnusableCorrectionValues(ResolveStoredPathAgainst(dataPath, storedSource), deltaDriftInDegPerDay));
}

TDriftDataType AveragedDriftDataType(TDriftDataType source) {
  return DriftDataFamily(source) >= 0 && source % 2 == 0 ? TDriftDataType(source + 1) : source;
}

// What the first valid source file sets and the later ones must match.
struct TClassDriftAveraging::TReference {
  TDriftDataType type = _GlobalDrift;
  int32_t globalSystem = 1;
  int32_t currentSystem = 1;
  double jd1 = 0, jd2 = 0;        // of the first valid file
  double sumJd1 = 0, sumJd2 = 0;  // over the valid files
  uint8_t channel = 0;
  bool indifferentJd = false;
  int validFiles = 0;
};

TClassDriftAveraging::TClassDriftAveraging(const TClassConfig& config, TProgress& progress)
    : mConfig(std::make_unique<TClassConfig>(false, false)), mProgress(progress) {
  mConfig->CopyData(config);
  mBody = mConfig->mGlobalData.mApplicationPlanet;
  if (IsPlanetIndex(mBody)) mSettings = mConfig->Data(mBody).mDriftExtractionAveragesConfig.get();
}

TClassDriftAveraging::~TClassDriftAveraging() = default;

QStringList TClassDriftAveraging::SkippedFileMessages() const {
  QStringList messages;
  for (const QString& name : mSkippedFiles)
    messages << FormatText(mConfig->GetIDString(_DlgDriftExtractionAveragesSkipped), {QDir::toNativeSeparators(name)});
  return messages;
}

QString TClassDriftAveraging::SourceName(int index) const { return mSourceNames[index]; }

void TClassDriftAveraging::FailOnOutput(int messageId, const QString& fileName) {
  mErrorText = FormatText(mConfig->GetIDString(TStringID(messageId)), {QDir::toNativeSeparators(fileName)});
}

bool TClassDriftAveraging::ComputeDriftAverages() {
  mErrorText.clear();
  mSkippedFiles.clear();
  mCutFileMessages.clear();
  mCancelled = false;
  mWrittenRecords = 0;
  bool ok = false;
  try {
    ok = Run();
  } catch (...) {
    mErrorText = QStringLiteral("Exception in Dialog_DriftExtractionAverages\n\n") +
                 mConfig->GetIDString(_DlgDriftExtractionAveragesExceptionHint);
    ok = false;
  }
  mBins.clear();
  mSums.clear();
  mCounts.clear();
  return ok;
}

bool TClassDriftAveraging::Run() {
  if (!mSettings) return false;
  mHalfWidth = std::fabs(mSettings->mData.mDeltaLatDeg);
  mDataPath = mConfig->GetDataPath();
  mOutputFileName = ResolveStoredPathAgainst(mDataPath, mSettings->mOutputFileNameRelativ_WIDE);
  mSourceNames.clear();
  for (const auto& source : mSettings->mSourceFilesList)
    mSourceNames << ResolveStoredPathAgainst(mDataPath, source->mFilePathAndNameRelative_WIDE);
  // Settings that reached the run without a file load (a configuration, a
  // caller's own) are held to the same bound as a loaded file.
  if (const int bad = mSettings->FirstUnusableCorrection(); bad >= 0) {
    mErrorText =
        FormatText(mConfig->GetIDString(_DlgDriftAveragesBadCorrection),
                   UnusableCorrectionValues(SourceName(bad),
                                            mSettings->mSourceFilesList[size_t(bad)]->mData.mDeltaDriftInDegPerDay));
    return false;
  }
  mProgress.SetMaximum(int64_t(mSettings->mSourceFilesList.size()) + 5);
  mProgress.SetPosition(0);
  mProgress.Step();

  TReference ref;
  if (!CheckSources(ref)) return false;
  if (ref.validFiles == 0) return false;
  mProgress.Step();
  if (!Accumulate(ref)) return false;

  mProgress.Step();
  // The means are taken as the bins are written.
  mProgress.Step();
  if (!WriteOutput(ref)) return false;
  mProgress.Step();
  return true;
}

bool TClassDriftAveraging::CheckSources(TReference& ref) {
  const TPlanet body = TPlanet(mBody);
  mSources.clear();
  for (int i = 0; i < int(mSettings->mSourceFilesList.size()); ++i) {
    const QString name = SourceName(i);
    // An empty file would pass as a file of the default kind.
    auto checked = std::make_unique<TClassOriginalDriftDataFile>(body, name, true, false);
    if (!checked->IsValid() || QFileInfo(name).size() <= 0) {
      mSources.push_back(nullptr);
      mSkippedFiles << name;
      continue;
    }
    // A cut file gives the records it still holds, and is named.
    const QString cut = checked->GetCountCheckMessage([this](TStringID id) { return mConfig->GetIDString(id); });
    if (!cut.isEmpty()) mCutFileMessages << cut;
    const TClassOriginalDriftDataFile& file = *mSources.emplace_back(std::move(checked));
    if (ref.validFiles == 0) {
      ref.type = file.GetDriftDataType();
      ref.globalSystem = file.GetGlobalDriftSystem();
      ref.currentSystem = file.GetCurrentDriftSystem();
      ref.jd1 = file.GetJulianDateImage1();
      ref.jd2 = file.GetJulianDateImage2();
      ref.channel = file.GetUsedColourChannel();
    } else {
      if (file.GetDriftDataType() != ref.type || file.GetGlobalDriftSystem() != ref.globalSystem ||
          file.GetCurrentDriftSystem() != ref.currentSystem) {
        mErrorText = mConfig->GetIDString(_DlgDriftExtractionAverages14);
        return false;
      }
      if (std::fabs(file.GetJulianDateImage1() - ref.jd1) > kSameDateDays ||
          std::fabs(file.GetJulianDateImage2() - ref.jd2) > kSameDateDays)
        ref.indifferentJd = true;
      if (file.GetUsedColourChannel() != ref.channel) ref.channel = uint8_t(_Farbbild);
    }
    ref.sumJd1 += file.GetJulianDateImage1();
    ref.sumJd2 += file.GetJulianDateImage2();
    ++ref.validFiles;
  }
  return true;
}

bool TClassDriftAveraging::Accumulate(const TReference& ref) {
  mOutType = AveragedDriftDataType(ref.type);
  mRanges = DriftDataFamily(ref.type) == 2;
  const int n = kDriftAveragingBinMax - kDriftAveragingBinMin + 1;
  mBins.clear();
  mSums.assign(mRanges ? 0 : size_t(n), TBinSum());
  // Records of global and min/max drifts are summed field by field in plain
  // numbers, in the order the records' own addition would take; ranges need
  // the records' range-by-range addition.
  if (mRanges) {
    mBins.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
      mBins.push_back(std::make_unique<TClassDriftDataRecord>(TPlanet(mBody), mOutType, ref.globalSystem,
                                                              ref.currentSystem, 0.0, 0.0));
  }
  mCounts.assign(size_t(n), 0);
  for (int i = 0; i < int(mSettings->mSourceFilesList.size()); ++i) {
    mProgress.Step();
    const double deltaDrift = mSettings->mSourceFilesList[size_t(i)]->mData.mDeltaDriftInDegPerDay;
    const bool read = AddFile(mSources[size_t(i)].get(), deltaDrift);
    mSources[size_t(i)].reset();
    if (!read) {
      mCancelled = true;
      return false;
    }
  }
  return true;
}

bool TClassDriftAveraging::AddFile(TClassOriginalDriftDataFile* file, double deltaDrift) {
  if (!file || !file->OpenDriftDataFileForRead()) return true;
  while (true) {
    if (mProgress.Stopped()) return false;
    std::unique_ptr<TClassDriftDataRecord> record = file->ReadDriftDataRecord();
    if (!record) break;
    record->CorrectDriftValues(deltaDrift);
    AddRecord(*record);
  }
  file->CloseDriftDataFile();
  return true;
}

void TClassDriftAveraging::AddRecord(const TClassDriftDataRecord& record) {
  int first = 0, last = 0;
  DriftAveragingBins(record.GetPlanetocentricLatitudeInDeg(), mHalfWidth, first, last);
  if (mRanges) {
    for (int i = first; i <= last; ++i) {
      const size_t bin = size_t(i - kDriftAveragingBinMin);
      if (mBins[bin]->Add(record)) ++mCounts[bin];
    }
    return;
  }
  // Every record of the valid files has their common type.
  if (DriftDataFamily(record.GetDriftDataType()) != DriftDataFamily(mOutType)) return;
  double values[6];
  for (int k = 0; k < 6; ++k) values[k] = record.mData.Value(k);
  const double centric = record.GetPlanetocentricLatitudeInDeg(), graphic = record.GetPlanetographicLatitudeInDeg();
  for (int i = first; i <= last; ++i) {
    const size_t bin = size_t(i - kDriftAveragingBinMin);
    TBinSum& sum = mSums[bin];
    sum.latitudes[0] += centric;
    sum.latitudes[1] += graphic;
    for (int k = 0; k < 6; ++k) sum.values[k] += values[k];
    ++mCounts[bin];
  }
}

std::unique_ptr<TClassDriftDataRecord> TClassDriftAveraging::MeanOfBin(size_t bin, const TReference& ref) {
  const int n = mCounts[bin];
  if (mRanges) {
    std::unique_ptr<TClassDriftDataRecord> mean = std::move(mBins[bin]);
    mean->DivBy(n);
    return mean;
  }
  const TBinSum& sum = mSums[bin];
  auto mean = std::make_unique<TClassDriftDataRecord>(TPlanet(mBody), mOutType, ref.globalSystem, ref.currentSystem,
                                                      sum.latitudes[0] / n, sum.latitudes[1] / n);
  for (int k = 0; k < 6; ++k) mean->mData.SetValue(k, sum.values[k] / n);
  return mean;
}

namespace {
// What putting the new pair in place came to: nothing failed (messageId 0),
// or the message of what failed; earlierAside names where the earlier
// records stay when they could not be put back.
struct TReplaceOutcome {
  int messageId = 0;
  QString earlierAside;
};

// The new records take their place first, their protocol after them; when
// the protocol cannot follow, the earlier records come back (or the new ones
// go), so a protocol always describes the records beside it.
TReplaceOutcome ReplaceRecordsThenProtocol(const QString& work, const QString& output, const QString& workLog,
                                           const QString& logName) {
  QString earlier;
  if (QFileInfo::exists(output)) {
    earlier = UniqueSiblingName(output, QStringLiteral(".averaging-earlier-"));
    if (!MakeBackupCopy(output, earlier)) return {_DlgDriftExtractionAveragesNotWritten, {}};
  }
  if (!RenameFileOver(work, output)) {
    if (!earlier.isEmpty()) QFile::remove(earlier);
    return {_DlgDriftExtractionAveragesNotWritten, {}};
  }
  if (!RenameFileOver(workLog, logName)) {
    if (earlier.isEmpty()) {
      QFile::remove(output);
    } else if (!RenameFileOver(earlier, output)) {
      // The earlier records stay where they wait: the user must learn where.
      return {_DlgDriftExtractionAveragesEarlierAside, earlier};
    }
    return {_DlgDriftExtractionAveragesProtocolNotWritten, {}};
  }
  if (!earlier.isEmpty()) QFile::remove(earlier);
  return {};
}
}  // namespace

bool TClassDriftAveraging::WriteOutput(const TReference& ref) {
  const QFileInfo info(mOutputFileName);
  if (mSettings->mOutputFileNameRelativ_WIDE.isEmpty() || !QDir().mkpath(info.absolutePath())) {
    FailOnOutput(_DlgDriftExtractionAveragesNotWritten, mOutputFileName);
    return false;
  }
  // The records go to a name beside the output, replacing it at the end.
  const QString work = UniqueSiblingName(mOutputFileName, QStringLiteral(".averaging-"));
  bool written = false;
  {
    TClassDriftAveragesFile file(TPlanet(mBody), work, false, true);
    const double jd1 = ref.sumJd1 / ref.validFiles, jd2 = ref.sumJd2 / ref.validFiles;
    written = file.IsValid() &&
              file.SetDriftDataType(AveragedDriftDataType(ref.type), ref.globalSystem, ref.currentSystem, jd1, jd2,
                                    ref.indifferentJd, ref.channel) &&
              file.OpenDriftDataFile();
    // The header is written on closing, also when no record follows it.
    if (written) file.SetChangedFlag(true);
    // Neighbouring bins with the same members have equal means: only the
    // first of such a run is written.
    std::vector<std::unique_ptr<TClassDriftDataRecord>> means;
    for (size_t i = 0; written && i < mCounts.size(); ++i) {
      if (mCounts[i] < 1) continue;
      std::unique_ptr<TClassDriftDataRecord> mean = MeanOfBin(i, ref);
      if (!means.empty() && mean->IsEqually(*means.back())) continue;
      means.push_back(std::move(mean));
    }
    std::vector<TClassDriftDataRecord*> records;
    for (auto& m : means) records.push_back(m.get());
    if (written) written = file.AppendDriftDataRecords(records);
    mWrittenRecords = written ? int(records.size()) : 0;
    if (!file.CloseDriftDataFile()) written = false;
  }
  if (!written) {
    QFile::remove(work);
    mWrittenRecords = 0;
    FailOnOutput(_DlgDriftExtractionAveragesNotWritten, mOutputFileName);
    return false;
  }
  // The protocol goes to a name of its own beside the output as well. The
  // records reach the disc while the protocol is written; only when both are
  // complete do they replace the earlier protocol and output.
  std::future<bool> recordsSynced = std::async(std::launch::async, [work] { return SyncToDisk(work); });
  const TClassDriftExtractionAveragesLogReference log(TPlanet(mBody), mOutputFileName);
  const QString logName = log.getLogFileName();
  QByteArray protocol;
  QString workLog;
  bool logWritten =
      !logName.isEmpty() && log.logFileBytes(DriftLogContextOf(*mConfig, TPlanet(mBody)), ProtocolSettings(), protocol);
  if (logWritten) {
    workLog = UniqueSiblingName(logName, QStringLiteral(".averaging-"));
    logWritten = WriteNewFile(workLog, protocol, PermissionsForReplacing(logName));
  }
  const bool synced = recordsSynced.get();
  const auto fail = [&](int messageId, const QString& name) {
    QFile::remove(work);
    if (!workLog.isEmpty()) QFile::remove(workLog);
    mWrittenRecords = 0;
    FailOnOutput(messageId, name);
    return false;
  };
  if (!synced) return fail(_DlgDriftExtractionAveragesNotWritten, mOutputFileName);
  if (!logWritten) return fail(_DlgDriftExtractionAveragesProtocolNotWritten, logName);
  const TReplaceOutcome outcome = ReplaceRecordsThenProtocol(work, mOutputFileName, workLog, logName);
  if (outcome.messageId == _DlgDriftExtractionAveragesEarlierAside) {
    fail(outcome.messageId, logName);
    mErrorText = FormatText(mConfig->GetIDString(_DlgDriftExtractionAveragesEarlierAside),
                            {QDir::toNativeSeparators(logName), QDir::toNativeSeparators(outcome.earlierAside),
                             QDir::toNativeSeparators(mOutputFileName)});
    return false;
  }
  if (outcome.messageId != 0)
    return fail(outcome.messageId,
                outcome.messageId == _DlgDriftExtractionAveragesProtocolNotWritten ? logName : mOutputFileName);
  return true;
}

TDriftAveragingLogSettings TClassDriftAveraging::ProtocolSettings() const {
  const TClassConfig& c = *mConfig;
  TDriftAveragingLogSettings s;
  s.mSettingsFileName =
      ResolveStoredPathAgainst(mDataPath, c.Data(mBody).mDriftExtractionAveragesSettingsFileNameRelativ_WIDE);
  s.mDeltaLatDeg = mSettings->mData.mDeltaLatDeg;
  s.mDriftType = int(mSettings->mData2.mDriftType);
  for (int i = 0; i < int(mSettings->mSourceFilesList.size()); ++i)
    s.mSources.push_back({SourceName(i), mSettings->GetDeltaDriftString(
                                             mSettings->mSourceFilesList[size_t(i)]->mData.mDeltaDriftInDegPerDay)});
  return s;
}

void TClassDriftAveraging::ComputeOptimumDeltaDrift(const TClassConfig& config,
                                                    TClassDriftExtractionAveragesFilesListElement* element) {
  if (!element) return;
  const TPlanet body = config.mGlobalData.mApplicationPlanet;
  const QString name = ResolveStoredPathAgainst(config.GetDataPath(), element->mFilePathAndNameRelative_WIDE);
  TClassOriginalDriftDataFile file(body, name, true, false);
  if (!file.IsValid() || QFileInfo(name).size() <= 0) return;
  element->mData.mDeltaDriftInDegPerDay = file.GetOptimumDeltaDriftInDegPerDay();
}
