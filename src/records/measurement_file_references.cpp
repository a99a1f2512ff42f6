// Measurement files and their image references: copying the references of
// records taken over from another file, and repairing the links between
// records, reference entries and the files the entries name.

#include "records/measurement_files.h"

#include "base/paths.h"
#include "base/repair_references.h"
#include "base/text_format.h"
#include "records/file_types.h"
#include "records/measurement_record.h"
#include "records/reference_repair.h"

#include <QFileInfo>

#include <cmath>

namespace {
// Reduces a stored path to the bare file name, so that names can be compared regardless of folder.
QString NamePart(const QString& path) { return QFileInfo(FromStoredPath(path)).fileName(); }

}  // namespace

// Returns the number of records whose reference could not be copied, or -1 if the source does not
// open. idOf tells two cases apart: false means the record is unusable and counts as failed, true
// with ID 0 means it has no image and is passed over. Both reference lists stay loaded during the
// walk and are freed after it.
int CopyReferencesOfSelectedRecords(TClassObjectFileAbstract& source, TClassImageMeasurementReferences& from,
                                    TClassImageMeasurementReferences& to, const TClassSelectionList& selectedRecords,
                                    const std::function<bool(const TClassObjectPositionAbstract*, uint32_t&)>& idOf,
                                    const std::function<void(TClassConfigImageMeasurement&)>& adjust,
                                    std::vector<int32_t>& lostRecords) {
  lostRecords.clear();
  // Leaves with lostRecords empty, so a caller must look at the -1 and not at the list to notice
  // this failure.
  if (!source.OpenObjectFileForRead()) return -1;
  from.ReadReferenceInfoList();
  to.ReadReferenceInfoList();
  TClassConfigImageMeasurement settings(source.GetPlanet());
  int failed = 0;
  ForEachSelectedIndex(selectedRecords, [&](int32_t index) {
    auto record = source.GetObjectPosition(index);
    uint32_t id = 0;
    const bool known = idOf(record.get(), id);
    if (known && id == 0) return true;  // a record without image has nothing to copy
    if (!known || !from.GetReferenceInfo(id, settings)) {
      ++failed;
      // The list holds record numbers counted from 1, so index 0 is reported as 1.
      lostRecords.push_back(index + 1);
      return true;
    }
    // Runs before the entry is stored, so what the caller changes, such as the name of the
    // measurement file, reaches the target.
    if (adjust) adjust(settings);
    if (!to.SetReferenceInfo(id, settings)) {
      ++failed;
      lostRecords.push_back(index + 1);
    }
    // The list is loaded again if storing has left it unloaded, so the next record finds it ready.
    if (!to.IsReferenceInfoListLoaded()) to.ReadReferenceInfoList();
    return true;
  });
  source.CloseObjectFile();
  from.FreeReferenceInfoList();
  to.FreeReferenceInfoList();
  return failed;
}

// Accepts only a different measurement file of the current format and the same planet. False can
// also mean a partial copy: references stored before or after a failed one stay in place.
bool TClassObjectFileMEA::AttachSelectedObjectsReferencesFrom(TClassObjectFileAbstract& objectFile,
                                                              const TClassSelectionList& selectedRecords) {
  mLostReferenceRecords.clear();
  auto* source = dynamic_cast<TClassObjectFileMEA*>(&objectFile);
  if (!source || source->GetFileType() != _ftTaliskorMea || source->GetPlanet() != mPlanet ||
      source->GetFileName() == mFileName)
    return false;
  const QString relativeName = AbsoluteToRelativePath(mFileName);
  const int failed = CopyReferencesOfSelectedRecords(
      *source, *source->mImageReferences, *mImageReferences, selectedRecords,
      [](const TClassObjectPositionAbstract* r, uint32_t& id) {
        const auto* m = dynamic_cast<const TClassObjectPositionMeasurement*>(r);
        if (m) id = m->mData.mImageRefID;
        return m != nullptr;
      },
      [&](TClassConfigImageMeasurement& s) { s.mMeaFileNameRelative_WIDE = relativeName; }, mLostReferenceRecords);
  // Both -1 and a positive count give false; mLostReferenceRecords names records only in the
  // second case.
  return failed == 0;
}

void AddProtocolLine(QStringList& protocol, const TRecordTextContext& config, int index, TStringID what) {
  protocol << QString();
  protocol << FormatText(config.text(_DlgConverting_27f), {QString::number(index + 1), config.text(what)});
}

// The result says whether to go on, not whether the file was found: false comes only with
// breakProcess set. A file that stays missing is written to the protocol, marks the state
// erroneous and still returns true, so the other repairs of the record can be saved.
bool CheckReferencedFile(QString& reference, const QString& referenceFile, TRecordRepair& state, bool& breakProcess,
                         QStringList& protocol, const TRecordTextContext& config, int index, TStringID missing,
                         TStringID missingPath) {
  if (QFileInfo::exists(RelativeToAbsolutePath(reference))) return true;
  QStringList finds;
  FindFileInDataPath(reference, finds, breakProcess);
  if (breakProcess) return false;
  int chosen = -1;
  // A single find is taken without asking; the user is asked only when several files could be
  // meant.
  if (finds.size() == 1) {
    chosen = 0;
  } else if (finds.size() > 1) {
    // The same file re-allocation question as the repair of settings files.
    chosen = AskReferenceChoice({referenceFile, reference, finds});
    // -1 from the question ends the whole repair, unlike the -1 set further down, which only
    // leaves this reference as it is.
    if (chosen == -1) {
      breakProcess = true;
      return false;
    }
    if (chosen >= finds.size()) chosen = -1;  // nobody to ask: left as it is, and named below
  }
  if (chosen >= 0) {
    // Changes the caller's settings in memory only; referenceChanged makes
    // RepairImageReferencesOfRecords store them.
    reference = finds[chosen];
    state.referenceChanged = state.repaired = true;
    return true;
  }
  AddProtocolLine(protocol, config, index, missing);
  protocol << FormatText(config.text(missingPath), {reference});
  state.erroneous = true;
  return true;
}

// Looks a record's reference up (or finds it among the candidates) and
// brings time and measurement file in line; false when it has no settings.
bool TClassObjectFileMEA::FindRecordReference(int index, TClassObjectPositionMeasurement& record,
                                              TClassConfigImageMeasurement& settings, TRecordRepair& state,
                                              QStringList& protocol, const TRecordTextContext& config) {
  const QString ownName = QFileInfo(mFileName).fileName();
  if (mImageReferences->GetReferenceInfo(record.mData.mImageRefID, settings)) {
    // The record's time wins over that of the entry. The new time has to be in the settings before
    // GenerateID reads them, and as the record then carries a new ID, record and entry must both
    // be saved.
    if (std::fabs(settings.mData.mJD - record.GetJulianDate()) >= kReferenceTimeTolerance) {
      settings.mData.mJD = record.GetJulianDate();
      record.mData.mImageRefID = TClassImageMeasurementReferences::GenerateID(&settings);
      state.recordChanged = state.referenceChanged = state.repaired = true;
    }
    // Only the bare names are compared, ignoring case, so an entry that differs just in its folder
    // is left to CheckReferencedFile.
    if (NamePart(settings.mMeaFileNameRelative_WIDE).compare(ownName, Qt::CaseInsensitive) != 0) {
      settings.mMeaFileNameRelative_WIDE = AbsoluteToRelativePath(mFileName);
      state.referenceChanged = state.repaired = true;
    }
    return true;
  }
  TImageReferenceList candidates;
  mImageReferences->GetReferenceInfo(record, ownName, candidates);
  // The link is restored only when exactly one entry fits. With none or several the record stays
  // unchanged, and the protocol tells the two cases apart.
  if (candidates.size() == 1) {
    record.mData.mImageRefID = candidates[0]->mData.mImageRefID;
    settings.CopyData(*candidates[0]->mData.mImageMeasurement, false);
    state.recordChanged = state.referenceChanged = state.repaired = true;
    return true;
  }
  AddProtocolLine(protocol, config, index, candidates.empty() ? _DlgRepair_35 : _DlgRepair_34);
  state.erroneous = true;
  return false;
}

// Walks all records: steps.find links a record to its settings, then the image and the measurement
// file are checked, then the changes are written. Returns false if the file is read-only, does not
// open or the user breaks off; without valid references there is nothing to do and the result is
// true.
bool RepairImageReferencesOfRecords(TClassObjectFileAbstract& file, TClassImageMeasurementReferences& references,
                                    const TReferenceRepairSteps& steps, QStringList& protocol,
                                    const TRecordTextContext& config, TReferenceRepairCounters counters,
                                    bool& breakProcess, bool& abortAll) {
  if (file.IsReadOnly()) return false;
  if (!references.IsValid()) return true;
  if (!file.OpenObjectFile()) return false;
  references.ReadReferenceInfoList();
  const QString referenceFile = references.GetReferenceInfoFileName();
  for (int index = 0; index < file.GetLength() && !breakProcess; ++index) {
    auto record = file.GetObjectPosition(index);
    if (!record || steps.idOf(*record) == 0) continue;
    // Counts every record that has an image ID, before anything is checked, so erroneous ones are
    // included.
    ++counters.valid;
    TRecordRepair state;
    TClassConfigImageMeasurement settings(file.GetPlanet());
    if (steps.find(index, *record, settings, state) &&
        CheckReferencedFile(settings.mImageFileNameRelative_WIDE, referenceFile, state, breakProcess, protocol, config,
                            index, _DlgRepair_36, _DlgRepair_38) &&
        CheckReferencedFile(settings.mMeaFileNameRelative_WIDE, referenceFile, state, breakProcess, protocol, config,
                            index, _DlgRepair_37, _DlgRepair_39) &&
        !breakProcess) {
      // idOf is asked again here because find may have given the record a new ID. The entry is
      // written before the record that points to it.
      if (state.referenceChanged && !references.SetReferenceInfo(steps.idOf(*record), settings)) state.erroneous = true;
      if (!references.IsReferenceInfoListLoaded()) references.ReadReferenceInfoList();
      if (state.recordChanged && !file.SetObjectPosition(index, *record)) state.erroneous = true;
    }
    // The record at which the process stopped is neither written nor counted as repaired or
    // erroneous; records before it keep their repairs.
    if (breakProcess) break;
    counters.repaired += state.repaired ? 1 : 0;
    counters.erroneous += state.erroneous ? 1 : 0;
  }
  // Passes the stop on to the caller's wider run. Closing and freeing below happen in this case
  // too.
  if (breakProcess) abortAll = true;
  file.CloseObjectFile();
  references.FreeReferenceInfoList();
  return !breakProcess;
}

bool TClassObjectFileMEA::RepairReferencesAndSave(QStringList& protocol, const TRecordTextContext& config,
                                                  int& numberOfValidReferences, int& numberOfRepairedRecordsReferences,
                                                  int& numberOfErroneousReferences, bool& breakProcess,
                                                  bool& abortAll) {
  TReferenceRepairSteps steps;
  steps.idOf = [](const TClassObjectPositionAbstract& r) {
    const auto* m = dynamic_cast<const TClassObjectPositionMeasurement*>(&r);
    // ID 0 for a record of another class makes the walk skip it.
    return m ? m->mData.mImageRefID : 0u;
  };
  steps.find = [&](int index, TClassObjectPositionAbstract& r, TClassConfigImageMeasurement& settings,
                   TRecordRepair& state) {
    // The static cast relies on the walk calling find only after idOf gave a nonzero ID, which the
    // lambda above does for measurement records alone.
    return FindRecordReference(index, static_cast<TClassObjectPositionMeasurement&>(r), settings, state, protocol,
                               config);
  };
  return RepairImageReferencesOfRecords(
      *this, *mImageReferences, steps, protocol, config,
      {numberOfValidReferences, numberOfRepairedRecordsReferences, numberOfErroneousReferences}, breakProcess,
      abortAll);
}
