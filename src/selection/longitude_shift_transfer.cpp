/*
 * Carries longitude shifts from the input files of a selection into an error data file and back.
 * Both ways join an input file and a stored result by a code made from the file name. Writing out
 * turns each shift other than zero into one result; taking over puts the results of a named set
 * into the matching entries and then updates their counterparts in the settings.
 */
#include "selection/longitude_shift_transfer.h"

#include "records/data_files_list.h"
#include "records/file_type.h"
#include "records/longitude_shift_files.h"
#include "numerics/image_orientation.h"
#include "records/object_position_types.h"
#include "settings/config_selection.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kCodeLength = 16;

bool IsTimingKind(int type) { return type == _ftPcKIRVAZmp || type == _ftPcDOLTAZmp || type == _ftTaliskorCmt; }

bool IsMeasurementKind(int type) { return type == _ftPcKIRVAMes || type == _ftPcDOLTAMes || type == _ftTaliskorMea; }

// The code of an input file: its name without extension, as a code field holds it.
QString CodeOf(const TClassSelFilesListElement& e) {
  TWideArray<kObserverCodeUnits> code;
  code.SetText(QFileInfo(e.mFileName_WIDE).completeBaseName().left(kCodeLength));
  return code.Text();
}

// Files whose names agree in the first 16 characters match the same results, whatever their folder
// or letter case.
bool SameCode(const QString& a, const QString& b) {
  return a.left(kCodeLength).compare(b.left(kCodeLength), Qt::CaseInsensitive) == 0;
}

// k must be 0 to 4 and is not checked. Indices 0 to 3 are also written and read as orientation
// numbers, so this order must stay.
double* ShiftOf(TSelFileData& d, int k) {
  double* shifts[] = {&d.mOfsSR_Deg, &d.mOfsSV_Deg, &d.mOfsNR_Deg, &d.mOfsNV_Deg, &d.mOfsIR_Deg};
  return shifts[k];
}

}  // namespace

std::unique_ptr<TClassErrorDataFile> ShiftsToErrorDataFile(TPlanet planet, const TSelFilesEntries& entries,
                                                           QString& badFile) {
  badFile.clear();
  auto file = std::make_unique<TClassErrorDataFile>(planet, QString());
  auto set = std::make_unique<TClassErrorDataSet>(planet);
  for (const auto& e : entries) {
    const bool timing = IsTimingKind(e->mFileType);
    const QString code = CodeOf(*e);
    for (int k = 0; k < 5; ++k) {
      const double shift = *ShiftOf(e->mData, k);
      if (shift == 0.0) continue;
      if (shift < kLowestStorableShift) {
        // It would be written, and then passed over as "none determined" when read.
        badFile = e->mFileName_WIDE;
        return nullptr;
      }
      auto result = std::make_unique<TClassErrorData>(planet);
      result->mData.mCode.SetText(code);
      result->mData.mType = uint8_t(e->mFileType);
      // The fifth shift is stored as _IR for timings and as _NAV for the other kinds;
      // ApplyErrorDataSet puts both back into mOfsIR_Deg.
      result->mData.mOrientation = uint8_t(k < 4 ? k : timing ? int(_IR) : int(_NAV));
      result->mData.mLongitudinalShift = float(shift);
      set->mErrorDataList.push_back(std::move(result));
    }
  }
  // Null with an empty badFile means there was nothing to store; null with a name means that a
  // shift was too low.
  if (set->mErrorDataList.empty()) return nullptr;
  file->mErrorDataSetList.push_back(std::move(set));
  return file;
}

int ApplyErrorDataSet(const TClassErrorDataFile& file, const QString& setName, TSelFilesEntries& entries,
                      TSelFilesEntries& settingsEntries) {
  // One mark per entry, so the returned number counts files, not shifts taken.
  std::vector<bool> changed(entries.size(), false);
  for (const auto& set : file.mErrorDataSetList) {
    if (set->mName.compare(setName, Qt::CaseInsensitive) != 0) continue;
    for (const auto& result : set->mErrorDataList) {
      if (!result->IsValid()) continue;
      const TErrorDataData& r = result->mData;
      const QString code = r.mCode.Text();
      for (size_t i = 0; i < entries.size(); ++i) {
        TClassSelFilesListElement& e = *entries[i];
        if (!SameCode(CodeOf(e), code)) continue;
        const double shift = double(r.mLongitudinalShift);
        bool took = false;
        // The kinds need only agree in being timings or measurements, not in the exact file type.
        if (IsTimingKind(e.mFileType) && IsTimingKind(r.mType)) {
          if (r.mOrientation <= _NV) {
            *ShiftOf(e.mData, r.mOrientation) = shift;
            took = true;
          } else if (r.mOrientation == _IR || r.mOrientation == _NAV) {
            e.mData.mOfsIR_Deg = shift;
            took = true;
          }
        } else if (IsMeasurementKind(e.mFileType) && IsMeasurementKind(r.mType) && r.mOrientation == _NAV) {
          e.mData.mOfsIR_Deg = shift;
          took = true;
        }
        if (!took) continue;
        changed[i] = true;
        // Runs after e has its new shift; when a later result overwrites the same shift, the
        // stored entry is updated again.
        for (auto& stored : settingsEntries) {
          if (SameDataFileName(stored->mFileName_WIDE, e.mFileName_WIDE)) stored->CopyData(e);
        }
      }
    }
  }
  return int(std::count(changed.begin(), changed.end(), true));
}
