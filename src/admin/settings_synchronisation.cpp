/*
 * Brings destination settings files in line with a template, one file at a time.
 * RunSynchronisation picks the settings class from the template's file type. RunFor loads the
 * template once and walks the destinations, and LoadAndSynchronize checks, backs up, loads,
 * changes and saves each one. In all four kinds the data-file list passes through BaseList and
 * StoreList; selection and chart settings put TakeParameters between them. The order matters,
 * because the parameter step may still read the destination's old list, which StoreList destroys.
 * The template object is only read, so one loaded copy serves the whole run.
 */
#include "admin/settings_synchronisation.h"

#include "base/binary_io.h"
#include "base/paths.h"
#include "base/progress.h"
#include "base/safe_file.h"
#include "records/file_types.h"
#include "settings/config_error_computation.h"
#include "settings/config_graphic.h"
#include "settings/config_positional_averages.h"
#include "settings/config_selection.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The data-file groups an entry of a settings list can belong to.
enum TDataGroup { _dgNone, _dgTimings, _dgMeasurements, _dgSelections, _dgAverages };

// Old and current editions of a data file land in the same group, which is what lets SameFileKey
// match them when extensions do not count. A type that fits no test gives _dgNone, and such an
// entry gets no counterpart.
TDataGroup DataGroupOf(int t) {
  if (IsMeasurementFileType(t)) return _dgMeasurements;
  if (t == _ftPcKIRVAZmp || t == _ftPcDOLTAZmp || t == _ftTaliskorCmt) return _dgTimings;
  if (IsSelectionFileType(t)) return _dgSelections;
  if (IsChartMeansFileType(t)) return _dgAverages;
  return _dgNone;
}

// Tells which groups a settings kind may list, and so which entries BaseList doubles. A selection
// file listed in chart settings gets a counterpart, while the same type in selection settings does
// not.
bool GroupBelongsTo(TDataGroup g, TSyncKindGroup kind) {
  switch (kind) {
    case TSyncKindGroup::Selection: return g == _dgTimings || g == _dgMeasurements;
    case TSyncKindGroup::Graphic: return g == _dgSelections || g == _dgAverages;
    case TSyncKindGroup::PositionalAverages:
    case TSyncKindGroup::ErrorComputation: return g == _dgSelections;
    case TSyncKindGroup::None: break;
  }
  return false;
}

// The name after the last "\", "/" or ":" without its extension.
QString BaseName(const QString& name) {
  // With no separator all three searches give -1, so mid(0) keeps the whole name. The dot is
  // looked for only after this cut, so dots in folder names do no harm: "C:\obs.old\jup.1.mes"
  // becomes "jup.1".
  const qsizetype cut = std::max(
      {name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char(':'))});
  QString base = name.mid(cut + 1);
  const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) base.truncate(dot);
  return base;
}

// Entry access that differs between the four list-element classes.
bool& UseOf(TClassSelFilesListElement& e) { return e.mData.mUse; }
bool& UseOf(TClassGraFilesListElement& e) { return e.mData.mUse; }
bool& UseOf(TClassPAVFilesListElement& e) { return e.mUse; }
bool& UseOf(TClassWEDFilesListElement& e) { return e.mUse; }

template <class E>
std::unique_ptr<E> CopyOf(const E& source) {
  // The lists own their entries through unique_ptr, so an entry has to be cloned into a new
  // object. The source list stays whole and can still serve as the reference in TakeParameters.
  auto copy = std::make_unique<E>();
  copy->CopyData(source);
  return copy;
}

// Step 1: the base list, from the template or the destination, each entry
// followed by its counterpart when old and current editions count as one.
template <class E>
std::vector<std::unique_ptr<E>> BaseList(const std::vector<std::unique_ptr<E>>& t,
                                         const std::vector<std::unique_ptr<E>>& d, const TSynchronisationOptions& o,
                                         TSyncKindGroup kind) {
  // With the activation flag set, the template decides which files are listed; otherwise the
  // destination keeps its own selection of files.
  const auto& source = o.flags.mCheckActivationStatusOfFiles ? t : d;
  // Counterparts exist only for these two planets, and only when extensions are not told apart.
  const bool twin = !o.distinguish && (o.planet == _Jupiter || o.planet == _Saturn);
  std::vector<std::unique_ptr<E>> list;
  for (const auto& entry : source) {
    // Null entries are dropped here, so the later steps can dereference each element of the new
    // list.
    if (entry == nullptr) continue;
    list.push_back(CopyOf(*entry));
    const int other = twin && GroupBelongsTo(DataGroupOf(entry->mFileType), kind)
                          ? CounterpartFileType(entry->mFileType, o.planet)
                          : int(_ftUnknown);
    if (other == _ftUnknown) continue;
    auto counterpart = CopyOf(*entry);
    counterpart->mFileType = TTaliskorFileType(other);
    // The counterpart gets a bare file name: the folder part and the old extension go, and the
    // extension of the other type is added. Whether such a file exists is settled later, in
    // StoreList.
    counterpart->mFileName_WIDE =
        BaseName(entry->mFileName_WIDE) + QLatin1Char('.') + GetExtensionFromFileType(TTaliskorFileType(other));
    list.push_back(std::move(counterpart));
  }
  return list;
}

// What makes two entries the same data file, as one hash key.
QString SameFileKey(const QString& name, int type, bool distinguish) {
  // Upper case makes the comparison ignore case. With distinguish, "a.mes" of type 5 gives
  // "A.MES|5", and any folder part stays in the key. Without it, folder and extension fall away
  // and the group replaces the type, so measurement files "x/a.mes" and "a.mea" both give "A|2".
  if (distinguish) return name.toUpper() + QLatin1Char('|') + QString::number(type);
  return BaseName(name).toUpper() + QLatin1Char('|') + QString::number(int(DataGroupOf(type)));
}

// Step 2: every entry takes the parameters of the last reference entry that
// names the same data file, keeping its own on/off flag. The reference list is
// indexed once, so the step costs one look-up per entry.
template <class E>
bool TakeParameters(std::vector<std::unique_ptr<E>>& list, const std::vector<std::unique_ptr<E>>& reference,
                    bool distinguish, const TProgress* progress) {
  // The map holds plain pointers into the reference list, so that list must stay unchanged until
  // the loop below is done. Inserting an existing key overwrites it, which is how the last
  // reference entry wins.
  QHash<QString, const E*> lastByKey;
  for (const auto& y : reference) {
    if (y != nullptr) lastByKey.insert(SameFileKey(y->mFileName_WIDE, y->mFileType, distinguish), y.get());
  }
  for (auto& x : list) {
    // A stop leaves the list half updated. That does no harm to the destination's entries, since
    // the list is a working copy that the caller then throws away.
    if (progress != nullptr && progress->Stopped()) return false;
    // An entry without a match in the reference keeps the parameters it was copied with.
    const E* y = lastByKey.value(SameFileKey(x->mFileName_WIDE, x->mFileType, distinguish), nullptr);
    if (y != nullptr && y != x.get()) x->CopyOnlyParameterData(*y);
  }
  return true;
}

// Step 3: the destination's list becomes the new one; with old and current
// editions counted as one, only entries whose files exist in the
// destination's folder of their group stay.
template <class E, class FolderOf>
void StoreList(std::vector<std::unique_ptr<E>>& list, std::vector<std::unique_ptr<E>>& target, bool distinguish,
               FolderOf folderOf) {
  // This destroys the old entries, so no pointer into the target may be used afterwards. The new
  // list must already hold copies of its own.
  target.clear();
  for (auto& entry : list) {
    if (!distinguish) {
      // The group is taken from the entry's type, so both editions of a file are looked for in the
      // same folder. If only the current edition of a pair is there, only that entry stays. A
      // group without a folder loses its entries too.
      const QString* folder = folderOf(DataGroupOf(entry->mFileType));
      if (folder == nullptr || !DataFileExistsInFolder(*folder, entry->mFileName_WIDE)) continue;
    }
    target.push_back(std::move(entry));
  }
  // Entries moved to the target leave null pointers behind; clearing removes them together with
  // the entries that were not kept.
  list.clear();
}

// Copies the chosen range together with its outer limits, so that the two stay consistent.
// Selection and chart settings also take mModJDNull; positional averages and error computation
// call this with withNull false and keep their own.
void CopyDateRanges(TObjectPositionModificationData& d, const TObjectPositionModificationData& t, bool withNull) {
  d.mSelJDFrom = t.mSelJDFrom;
  d.mSelJDTo = t.mSelJDTo;
  d.mSelJDFromMin = t.mSelJDFromMin;
  d.mSelJDToMax = t.mSelJDToMax;
  if (withNull) d.mModJDNull = t.mModJDNull;
}

void CopyLongitudeRanges(TObjectPositionModificationData& d, const TObjectPositionModificationData& t) {
  d.mSelLongFrom = t.mSelLongFrom;
  d.mSelLongTo = t.mSelLongTo;
}

void CopyChartLayout(const TClassConfigGraphic& t, TClassConfigGraphic& d) {
  d.mTitelText.CopyLayout(t.mTitelText);
  d.mXAxisText.CopyLayout(t.mXAxisText);
  d.mYAxisText.CopyLayout(t.mYAxisText);
  d.mLegendText.CopyLayout(t.mLegendText);
  d.mCopyrightText.CopyLayout(t.mCopyrightText);
  d.mDataPointText.CopyLayout(t.mDataPointText);
  d.mTitelText.mText_WIDE = t.mTitelText.mText_WIDE;
  d.mCopyrightText.mText_WIDE = t.mCopyrightText.mText_WIDE;
  const TGraphicSettings& s = t.mData;
  TGraphicSettings& g = d.mData;
  g.mSiteBackgroundColor = s.mSiteBackgroundColor;
  g.mGraphicBackgroundColor = s.mGraphicBackgroundColor;
  g.mGridColor = s.mGridColor;
  g.mScaleSize = s.mScaleSize;
  g.mScalesColor = s.mScalesColor;
  g.mWithTitelText = s.mWithTitelText;
  g.mWithCopyrightText = s.mWithCopyrightText;
  g.mWithXAxisText = s.mWithXAxisText;
  g.mWithYAxisText = s.mWithYAxisText;
  g.mWithLegend = s.mWithLegend;
  g.mWithDataPointText = s.mWithDataPointText;
  g.mShowTimAsJD = s.mShowTimAsJD;
  g.mWithGridX = s.mWithGridX;
  g.mWithGridY = s.mWithGridY;
  g.mGridWidthForTime = s.mGridWidthForTime;
  g.mGridWidthForLogitude = s.mGridWidthForLogitude;
  g.mGridWidthForLatitude = s.mGridWidthForLatitude;
  d.mData2 = t.mData2;  // latitude type and both axis inversions
}

// Chart entries are drawn in the order of their position numbers: the list
// is sorted by them (stable) and numbered 1, 2, 3 ...
void RenumberPositions(TGraFilesList& list) {
  // Positions 3, 1, 3 are sorted to 1, 3, 3 and then numbered 1, 2, 3; the two entries that shared
  // a 3 keep their order in the list. Entries must not be null, which BaseList ensures.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return a->mData.mFilePositionIndex < b->mData.mFilePositionIndex;
  });
  int32_t position = 1;
  for (auto& e : list) e->mData.mFilePositionIndex = position++;
}

// Writes an untouched object and keeps the first 12 bytes: 8 bytes of mark and 4 of version. The
// expected head thus comes from the class's own writer and needs no second table that could drift
// from it.
QByteArray HeadOf(const TClassSerializeableAbstract& fresh) {
  TBinaryWriter writer;
  fresh.WriteData(writer);
  return writer.Data().left(12);
}

// Handles one destination. Any false result means the file was not saved, and cancelled is set
// only when the copy step was stopped, so that RunFor can end the run instead of listing the file
// as skipped.
template <class C>
bool LoadAndSynchronize(const C& t, const QString& name, const TSynchronisationOptions& o, TProgress* progress,
                        bool& cancelled, bool (*copy)(const C&, C&, const TSynchronisationOptions&, const TProgress*)) {
  C d(o.planet);
  const QByteArray head = HeadOf(d);
  int32_t version = 0;
  // The version follows the 8 mark bytes. Copying the bytes avoids reading an integer through a
  // pointer that may not be aligned for it.
  std::memcpy(&version, head.constData() + 8, sizeof version);
  // This comes before the backup, so a file from a newer program is left alone and an existing
  // backup of it is not replaced.
  if (IsSettingsFileNewer(name, head.left(8), version)) return false;
  // Without a backup nothing is changed. Because the backup comes before loading, a file that then
  // fails to load still leaves one behind.
  if (!MakeBackupCopy(name, SynchronisationBackupName(name))) return false;
  if (!d.LoadData(name)) return false;
  // After a stop d may be partly changed, so it is dropped without saving and the file on disk
  // stays as it was.
  if (!copy(t, d, o, progress)) {
    cancelled = true;
    return false;
  }
  return d.SaveData(name);
}

// This wrapper and CopyEcs add the unused progress parameter, because RunFor takes a pointer to a
// function with exactly four parameters. The selection and chart functions already have that form
// and are passed directly.
bool CopyPav(const TClassConfigPositionalAverages& t, TClassConfigPositionalAverages& d,
             const TSynchronisationOptions& o, const TProgress*) {
  return SynchronizePositionalAveragesSettings(t, d, o);
}
bool CopyEcs(const TClassConfigErrorComputation& t, TClassConfigErrorComputation& d, const TSynchronisationOptions& o,
             const TProgress*) {
  return SynchronizeErrorComputationSettings(t, d, o);
}

template <class C>
TSynchronisationResult RunFor(const QString& templateName, const QStringList& destinations,
                              const TSynchronisationOptions& o, TProgress* progress,
                              bool (*copy)(const C&, C&, const TSynchronisationOptions&, const TProgress*)) {
  TSynchronisationResult result;
  // Set before the template is loaded, so that a failed load still reports how many destinations
  // there were, with templateLoaded false and nothing saved or skipped.
  result.total = int(destinations.size());
  C t(o.planet);
  if (!t.LoadData(templateName)) return result;
  result.templateLoaded = true;
  // Destinations must match this exact file type, not merely its group: an old-edition selection
  // settings file is skipped when the template is of the current edition.
  const int kind = GetFileTypeFromFileName(templateName);
  QSet<QString> done;
  for (const QString& name : destinations) {
    if (progress != nullptr && progress->Stopped()) {
      result.cancelled = true;
      return result;
    }
    bool ok = false;
    // A second listing of one file would replace its backup by a copy of the
    // file already synchronised.
    const QString key = QFileInfo(name).absoluteFilePath();
    if (GetFileTypeFromFileName(name) == kind && name != templateName && !done.contains(key)) {
      done.insert(key);
      bool cancelled = false;
      ok = LoadAndSynchronize<C>(t, name, o, progress, cancelled, copy);
      // The destination being worked on when the stop came counts neither as saved nor as skipped.
      if (cancelled) {
        result.cancelled = true;
        return result;
      }
    }
    // Each pass ends in exactly one of the two branches, so in a run that is not cancelled saved
    // plus the number skipped equals total. Five destinations that include the template and one
    // repeated name give at most 3 saved and at least 2 skipped.
    if (ok) {
      ++result.saved;
    } else {
      result.skipped.append(name);
    }
    // Skipped files advance the progress too, as the maximum is the number of all destinations.
    if (progress != nullptr) progress->Step();
  }
  return result;
}

}  // namespace

TSyncKindGroup SyncKindGroupOf(int t) {
  switch (t) {
    case _ftPcKIRVASpd:
    case _ftPcDOLTASps:
    case _ftTaliskorSes: return TSyncKindGroup::Selection;
    case _ftPcKIRVAGpd:
    case _ftPcDOLTAGps:
    case _ftTaliskorGrs: return TSyncKindGroup::Graphic;
    case _ftPcKIRVAMpd:
    case _ftPcDOLTAMps:
    case _ftTaliskorAvs: return TSyncKindGroup::PositionalAverages;
    case _ftPcKIRVAFpd:
    case _ftTaliskorEcs: return TSyncKindGroup::ErrorComputation;
    default: return TSyncKindGroup::None;
  }
}

TSyncKindGroup SyncKindGroupOfFile(const QString& fileName) {
  return SyncKindGroupOf(GetFileTypeFromFileName(fileName));
}

bool IsSynchronisationPossible(const QString& templateFileName, int destinationCount) {
  return SyncKindGroupOfFile(templateFileName) != TSyncKindGroup::None && destinationCount > 0;
}

// Going there and back need not return the starting type, since both old editions lead to the same
// current one. For Jupiter, _ftPcDOLTAMes gives _ftTaliskorMea, and that gives _ftPcKIRVAMes.
int CounterpartFileType(int t, TPlanet planet) {
  if (planet != _Jupiter && planet != _Saturn) return _ftUnknown;
  const bool jupiter = planet == _Jupiter;
  switch (t) {
    case _ftPcKIRVAZmp:
    case _ftPcDOLTAZmp: return _ftTaliskorCmt;
    case _ftTaliskorCmt: return jupiter ? _ftPcKIRVAZmp : _ftPcDOLTAZmp;
    case _ftPcKIRVAMes:
    case _ftPcDOLTAMes: return _ftTaliskorMea;
    case _ftTaliskorMea: return jupiter ? _ftPcKIRVAMes : _ftPcDOLTAMes;
    case _ftPcKIRVASel:
    case _ftPcDOLTASel: return _ftTaliskorWse;
    case _ftTaliskorWse: return jupiter ? _ftPcKIRVASel : _ftPcDOLTASel;
    case _ftPcKIRVAMit:
    case _ftPcDOLTAMit: return _ftTaliskorPav;
    case _ftTaliskorPav: return jupiter ? _ftPcKIRVAMit : _ftPcDOLTAMit;
    default: return _ftUnknown;
  }
}

TSynchronisationOptions OptionsFrom(const TClassConfigSynchronisation& settings, TPlanet planet) {
  TSynchronisationOptions o;
  o.flags = settings.mData;
  o.planet = planet;
  // For other bodies the stored choice is ignored. They have no counterpart types, and a false
  // value would make StoreList drop entries whose files are not in the folder.
  o.distinguish = (planet == _Jupiter || planet == _Saturn) ? settings.mData2.mDistinguishDifferentFileExtension : true;
  o.savePositions = settings.mData3.mCheckDriftChartSaveObjectPositions;
  return o;
}

namespace {

// One of the two data kinds of the selection and the chart settings: its use
// flag, its folder and the data group of its files.
template <class TSettings>
struct TSyncDataKind {
  // Points into the type of the settings' mData member, whereas mFolder points into the settings
  // class itself. This lets one function serve two classes whose fields have different names.
  bool decltype(TSettings::mData)::*mUse;
  QString TSettings::*mFolder;
  int mGroup;
};

// What the selection and the chart settings take alike: the use and folder of
// their two data kinds, the file list, the longitude and the date ranges.
// False when a stop ends the parameter step.
template <class TSettings>
bool SynchronizeDataKindsAndFiles(const TSettings& t, TSettings& d, const TSynchronisationOptions& o,
                                  const TProgress* progress, TSyncKindGroup group,
                                  const std::array<TSyncDataKind<TSettings>, 2>& kinds) {
  const TSynchronisationSettings& f = o.flags;
  for (const TSyncDataKind<TSettings>& k : kinds) {
    if (f.mCheckActivationStatusOfDataTypes) d.mData.*k.mUse = t.mData.*k.mUse;
    // Folders are copied before the list is built because StoreList checks for files in the
    // destination's folder as it stands then, which may by now be the template's.
    if (f.mCheckDirectoriesOfDataTypes) d.*k.mFolder = t.*k.mFolder;
  }
  auto list = BaseList(t.mDataFilesList, d.mDataFilesList, o, group);
  // When parameters are not to be copied, the destination's own old list is the reference. Entries
  // taken over from the template then get back the parameters this destination had for the same
  // file.
  if (!TakeParameters(list, f.mCheckParameterOfFiles ? t.mDataFilesList : d.mDataFilesList, o.distinguish, progress))
    return false;
  StoreList(list, d.mDataFilesList, o.distinguish, [&d, &kinds](int g) -> const QString* {
    for (const TSyncDataKind<TSettings>& k : kinds)
      if (g == k.mGroup) return &(d.*k.mFolder);
    return nullptr;
  });
  // The stored count must follow the list, whose length may have changed through counterparts and
  // missing files.
  d.mData.mNumberOfDataFiles = int32_t(d.mDataFilesList.size());
  if (f.mCheckLongitudeRanges) CopyLongitudeRanges(d.mModData.mData, t.mModData.mData);
  if (f.mCheckDateRanges) CopyDateRanges(d.mModData.mData, t.mModData.mData, true);
  return true;
}

}  // namespace

bool SynchronizeSelectionSettings(const TClassConfigSelection& t, TClassConfigSelection& d,
                                  const TSynchronisationOptions& o, const TProgress* progress) {
  using TKind = TSyncDataKind<TClassConfigSelection>;
  if (!SynchronizeDataKindsAndFiles(
          t, d, o, progress, TSyncKindGroup::Selection,
          {TKind{&TSelectionSettings::mUseCentralMeridianTimingsFiles,
                 &TClassConfigSelection::mCentralMeridianTimingsFilesDirRelativ_WIDE, _dgTimings},
           TKind{&TSelectionSettings::mUseMeasurementsFiles, &TClassConfigSelection::mMeasurementsFilesDirRelativ_WIDE,
                 _dgMeasurements}}))
    return false;
  const TSynchronisationSettings& f = o.flags;
  // Each correction value travels with its switch, so the destination never gets one without the
  // other.
  if (f.mCheckPhaseCorrections) {
    TObjectPositionModificationData& m = d.mModData.mData;
    const TObjectPositionModificationData& s = t.mModData.mData;
    m.mModUsePhaseCorrCMT = s.mModUsePhaseCorrCMT;
    m.mModPhaseCorrectionCMT = s.mModPhaseCorrectionCMT;
    m.mModUsePhaseCorrMEA = s.mModUsePhaseCorrMEA;
    m.mModPhaseCorrectionMEA = s.mModPhaseCorrectionMEA;
  }
  if (f.mCheckNilErrorBars) {
    d.mData.mWithZeroErrorCorrection = t.mData.mWithZeroErrorCorrection;
    d.mData.mZeroErrorValue = t.mData.mZeroErrorValue;
    d.mData2 = t.mData2;  // the latitude's zero-error correction and value
  }
  return true;
}

bool SynchronizeGraphicSettings(const TClassConfigGraphic& t, TClassConfigGraphic& d, const TSynchronisationOptions& o,
                                const TProgress* progress) {
  using TKind = TSyncDataKind<TClassConfigGraphic>;
  if (!SynchronizeDataKindsAndFiles(
          t, d, o, progress, TSyncKindGroup::Graphic,
          {TKind{&TGraphicSettings::mUseSelectionsFiles, &TClassConfigGraphic::mSelectionsFilesDirRelativ_WIDE,
                 _dgSelections},
           TKind{&TGraphicSettings::mUseMeansFiles, &TClassConfigGraphic::mMeansFilesDirRelativ_WIDE, _dgAverages}}))
    return false;
  // Runs whichever flags are set, and only after the list is final: if the second of three files
  // was dropped, positions 1 and 3 become 1 and 2.
  RenumberPositions(d.mDataFilesList);
  const TSynchronisationSettings& f = o.flags;
  if (f.mCheckDriftChartSize) {
    d.mData.mWidth = t.mData.mWidth;
    d.mData.mHeight = t.mData.mHeight;
  }
  if (f.mCheckDriftChartLayout) CopyChartLayout(t, d);
  if (o.savePositions) d.mData3.mSaveObjectPositions = t.mData3.mSaveObjectPositions;
  return true;
}

namespace {
// These kinds have one data kind, the selections, and no parameter step. There is therefore no
// point at which a stop could take effect, and both callers return true.
template <class C>
void SynchronizeSelectionsOnly(const C& t, C& d, const TSynchronisationOptions& o, TSyncKindGroup kind) {
  const TSynchronisationSettings& f = o.flags;
  if (f.mCheckDirectoriesOfDataTypes) d.mSelectionsFilesDirRelativ_WIDE = t.mSelectionsFilesDirRelativ_WIDE;
  auto list = BaseList(t.mDataFilesList, d.mDataFilesList, o, kind);
  StoreList(list, d.mDataFilesList, o.distinguish, [&d](int g) -> const QString* {
    return g == _dgSelections ? &d.mSelectionsFilesDirRelativ_WIDE : nullptr;
  });
  d.mData.mNumberOfDataFiles = int32_t(d.mDataFilesList.size());
  // The longitude range is offered for these kinds but travels with none of them.
  if (f.mCheckDateRanges) CopyDateRanges(d.mModData.mData, t.mModData.mData, false);
}
}  // namespace

bool SynchronizePositionalAveragesSettings(const TClassConfigPositionalAverages& t, TClassConfigPositionalAverages& d,
                                           const TSynchronisationOptions& o) {
  SynchronizeSelectionsOnly(t, d, o, TSyncKindGroup::PositionalAverages);
  return true;
}

bool SynchronizeErrorComputationSettings(const TClassConfigErrorComputation& t, TClassConfigErrorComputation& d,
                                         const TSynchronisationOptions& o) {
  SynchronizeSelectionsOnly(t, d, o, TSyncKindGroup::ErrorComputation);
  return true;
}

// Keeping the original extension gives files that differ only in their extension separate backups.
QString SynchronisationBackupName(const QString& fileName) { return fileName + QStringLiteral(".bak"); }

bool IsSettingsFileNewer(const QString& fileName, const QByteArray& markBytes, int32_t knownVersion) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(12);
  // A file that cannot be opened, is too short or carries another mark is not called newer. The
  // caller goes on, and backup or loading decides about it.
  if (head.size() < 12 || head.left(8) != markBytes) return false;
  int32_t version = 0;
  std::memcpy(&version, head.constData() + 8, sizeof version);
  // The version is stored in little-endian order. An equal version is not newer: with 4 known, 5
  // gives true and 4 gives false.
  return qFromLittleEndian(version) > knownVersion;
}

TSynchronisationResult RunSynchronisation(const QString& templateFileName, const QStringList& destinations,
                                          const TSynchronisationOptions& options, TProgress* progress) {
  if (progress != nullptr) progress->SetMaximum(destinations.size());
  switch (SyncKindGroupOfFile(templateFileName)) {
    case TSyncKindGroup::Selection:
      return RunFor<TClassConfigSelection>(templateFileName, destinations, options, progress,
                                           &SynchronizeSelectionSettings);
    case TSyncKindGroup::Graphic:
      return RunFor<TClassConfigGraphic>(templateFileName, destinations, options, progress,
                                         &SynchronizeGraphicSettings);
    case TSyncKindGroup::PositionalAverages:
      return RunFor<TClassConfigPositionalAverages>(templateFileName, destinations, options, progress, &CopyPav);
    case TSyncKindGroup::ErrorComputation:
      return RunFor<TClassConfigErrorComputation>(templateFileName, destinations, options, progress, &CopyEcs);
    case TSyncKindGroup::None: break;
  }
  // A template of no known kind gives the same result as one that failed to load: templateLoaded
  // false and only the total filled in.
  TSynchronisationResult result;
  result.total = int(destinations.size());
  return result;
}

TSysFileCheck CheckSynchronisationFile(const QString& fileName, TPlanet planet, TPlanet& storedBody,
                                       int32_t& storedVersion) {
  // Both outputs are set first, so they hold defined values even when the file cannot be read.
  storedBody = _Unknown;
  storedVersion = 0;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return TSysFileCheck::NotSynchronisationSettings;
  const QByteArray head = file.read(TClassConfigSynchronisation::kHeadSize);
  // The first 8 bytes must equal one byte of value 7 followed by kMark. The version takes bytes 8
  // to 11 and the body is byte 12, so kHeadSize must be at least 13.
  const QByteArray mark = QByteArray(1, char(7)) + QByteArray(TClassConfigSynchronisation::kMark);
  if (head.size() < TClassConfigSynchronisation::kHeadSize || head.left(8) != mark)
    return TSysFileCheck::NotSynchronisationSettings;
  std::memcpy(&storedVersion, head.constData() + 8, sizeof storedVersion);
  storedVersion = qFromLittleEndian(storedVersion);
  storedBody = TPlanet(uint8_t(head.at(12)));
  // Tested before the body, so a newer file of another body is reported as Newer. Both stored
  // values are already filled in, and the caller can name them in its message.
  if (storedVersion > TClassConfigSynchronisation::kVersion) return TSysFileCheck::Newer;
  if (storedVersion < 1) return TSysFileCheck::NotSynchronisationSettings;
  if (storedBody != planet) return TSysFileCheck::OtherBody;
  return TSysFileCheck::Ok;
}
