/*
 * Runs the file choosers and passes the chosen names to window openers registered by other
 * subsystems. The registrations sit in two function-local statics that the choosers and the Open
 * functions share, so registering has to come before a command can do anything. A chooser turns
 * the stored relative path into a proposal, runs the dialog and stores the path of each file it
 * goes on to open, so the last one is proposed next time. Record files are also probed before
 * their window opens; the other kinds go straight to their opener.
 */
#include "views/ui/file_choosers.h"

#include "settings/config.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "base/ui/text_view.h"
#include "settings/config_listing.h"
#include "records/file_type.h"
#include "records/file_types.h"
#include "views/ui/record_open_dialogs.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// Created on first use, so a registration made during static initialization elsewhere still finds
// a constructed table.
QHash<int, TRecordChooserServices>& Services() {
  static QHash<int, TRecordChooserServices> services;
  return services;
}

TViewerOpeners& Openers() {
  static TViewerOpeners openers;
  return openers;
}

// The data that makes one ChooseRecordFiles serve five kinds. TextsOf fills it by position, so a
// new or moved field means changing each initializer there.
struct TChooserTexts {
  TStringID titleListing, titleNew;
  TStringID filterJupiter, filterSaturn, filterDefault;
  TStringID extension;
  bool invalidIsError;    // else an information box
  bool bothModes;         // listing and new entries; else listing only
  bool checksMissing;     // asks about a missing file, appends the extension
  bool dosNames;          // older editions' kinds get their 8.3 name for new entries
  bool lastRecord;        // the list opens at the last record, else at none
  bool modDataInListing;  // the list carries the body's modification settings
};

TChooserTexts TextsOf(TRecordChooserKind kind) {
  switch (kind) {
    case TRecordChooserKind::Measurements:
      return {_DlgSaveObjectPosition18,
              _DlgSaveObjectPosition18_New,
              _DlgSaveObjectPosition19Jupiter,
              _DlgSaveObjectPosition19Saturn,
              _DlgSaveObjectPosition19Default,
              _DlgSaveObjectPosition20,
              false,
              true,
              true,
              true,
              true,
              true};
    // Differs from measurements in two flags: an invalid file brings an error box, and the list
    // opens with no record chosen.
    case TRecordChooserKind::CentralMeridianTimings:
      return {_DlgSaveObjectPosition32,
              _DlgSaveObjectPosition32_New,
              _DlgSaveObjectPosition33Jupiter,
              _DlgSaveObjectPosition33Saturn,
              _DlgSaveObjectPosition33Default,
              _DlgSaveObjectPosition34,
              true,
              true,
              true,
              true,
              false,
              true};
    // Listing only: the title for new entries repeats the listing title and is not reached,
    // because ChooseRecordFiles resets forNewEntries when bothModes is false.
    case TRecordChooserKind::Selections:
      return {_DlgOpenSaveSelFile_04,
              _DlgOpenSaveSelFile_04,
              _DlgOpenSaveSelFile_FilerJupiter,
              _DlgOpenSaveSelFile_FilerSaturn,
              _DlgOpenSaveSelFile_FilerDefault,
              _DlgOpenSaveSelFile_Exttension,
              true,
              false,
              false,
              false,
              false,
              true};
    case TRecordChooserKind::PositionalAverages:
      return {_DlgOpenSavePavFile_04,
              _DlgOpenSavePavFile_04,
              _DlgOpenSavePavFile_FilerJupiter,
              _DlgOpenSavePavFile_FilerSaturn,
              _DlgOpenSavePavFile_FilerDefault,
              _DlgOpenSavePavFile_Exttension,
              true,
              false,
              false,
              false,
              false,
              true};
    // Leaves the switch for the return below, which also gives the function a result for a value
    // outside the enumeration. Its filter is the same for each body, hence the three equal
    // entries.
    case TRecordChooserKind::SingleDrifts: break;
  }
  return {_DlgViewSingleDrifts80a,
          _DlgViewSingleDrifts80a_New,
          _DlgViewSingleDrifts81,
          _DlgViewSingleDrifts81,
          _DlgViewSingleDrifts81,
          _DlgViewSingleDrifts82,
          false,
          true,
          true,
          false,
          true,
          false};
}

// Returns a reference into the application planet's listing settings, so the same function reads
// the proposal and stores the new choice. The planet must be a real one, which ChooseRecordFiles
// checks first.
QString& LastFileSetting(TClassConfig& config, TRecordChooserKind kind) {
  TClassConfigListing& l = *config.Data(config.mGlobalData.mApplicationPlanet).mListingConfig;
  switch (kind) {
    case TRecordChooserKind::Measurements: return l.mMeasurementsFileNameRelativ_WIDE;
    case TRecordChooserKind::CentralMeridianTimings: return l.mCentralMeridianTimingsFileNameRelativ_WIDE;
    case TRecordChooserKind::Selections: return l.mSelectionsFileNameRelativ_WIDE;
    case TRecordChooserKind::PositionalAverages: return l.mMeansFileNameRelativ_WIDE;
    case TRecordChooserKind::SingleDrifts: break;
  }
  return l.mSingleDriftsFileNameRelativ_WIDE;
}

bool IsOlderEditionKind(int type) {
  switch (type) {
    case _ftPcKIRVAMes:
    case _ftPcDOLTAMes:
    case _ftPcKIRVAZmp:
    case _ftPcDOLTAZmp:
    case _ftPcKIRVASel:
    case _ftPcDOLTASel:
    case _ftPcKIRVAMit:
    case _ftPcDOLTAMit:
    case _ftPcKIRVAErr: return true;
    default: return false;
  }
}

// A blank setting stays an empty string instead of being resolved to some path; the choosers take
// empty to mean that no file was used yet.
QString Absolute(const QString& stored) {
  return stored.trimmed().isEmpty() ? QString() : RelativeToAbsolutePath(stored);
}

QString FolderOf(const QString& path) { return path.isEmpty() ? QString() : QFileInfo(path).absolutePath(); }

// Sets the order in which windows open, and with it which file is remembered: b, A, c are opened
// as A, b, c, and c is stored last. The stable sort keeps names that differ only in case in the
// order the dialog gave.
QStringList SortedCaseInsensitive(QStringList names) {
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return names;
}

}  // namespace

// Replaces the kind's whole entry, so a later call has to pass all its functions again and not
// just the changed one.
void SetRecordChooserServices(TRecordChooserKind kind, TRecordChooserServices services) {
  Services().insert(int(kind), std::move(services));
}

// The kind counts as present when both probe and openList are set. The other two functions are
// optional and are tested where they are used.
bool HasRecordChooserServices(TRecordChooserKind kind) {
  const auto it = Services().constFind(int(kind));
  return it != Services().cend() && it->probe && it->openList;
}

// Replaces all viewer openers at once; one left empty here switches off the viewer that was
// registered before.
void SetViewerOpeners(TViewerOpeners openers) { Openers() = std::move(openers); }

bool OpenRecordListWindow(TRecordChooserKind kind, const QString& fileName, bool readOnly, int recordIndex,
                          bool withModData) {
  if (!HasRecordChooserServices(kind)) return false;
  Services().value(int(kind)).openList(fileName, readOnly, recordIndex, withModData);
  return true;
}

// Falls back to openList as read-only, with no record chosen (-1) and no modification settings;
// modData is not used in that case.
bool OpenResultListWindow(TRecordChooserKind kind, const QString& fileName, TClassObjectPositionModification* modData) {
  if (!HasRecordChooserServices(kind)) return false;
  const TRecordChooserServices services = Services().value(int(kind));
  if (services.openResult)
    services.openResult(fileName, modData);
  else
    services.openList(fileName, true, -1, false);
  return true;
}

// True means that an opener was called, not that the file could be loaded. OpenImageViewer returns
// its result in the same sense.
bool OpenDriftDataViewer(const QString& fileName) {
  if (!Openers().driftData) return false;
  Openers().driftData(fileName);
  return true;
}

bool OpenImageViewer(const QString& fileName) {
  if (!Openers().image) return false;
  Openers().image(fileName);
  return true;
}

void ChooseRecordFiles(QWidget* owner, TClassConfig& config, TRecordChooserKind kind, bool forNewEntries) {
  const int planet = config.mGlobalData.mApplicationPlanet;
  if (!IsRealPlanet(planet) || !HasRecordChooserServices(kind)) return;
  const TRecordChooserServices services = Services().value(int(kind));
  const TChooserTexts t = TextsOf(kind);
  // Has to precede readOnly, which is derived from the corrected value.
  if (!t.bothModes) forNewEntries = false;
  const bool readOnly = !forNewEntries;

  const QString last = Absolute(LastFileSetting(config, kind));
  const QString defaultExt = config.GetIDString(t.extension);
  TFileDialogRequest r;
  r.mMode = TFileDialogRequest::OpenFiles;
  r.mTitle = config.GetIDString(forNewEntries ? t.titleNew : t.titleListing);
  r.mFilter = config.GetIDString(planet == _Jupiter  ? t.filterJupiter
                                 : planet == _Saturn ? t.filterSaturn
                                                     : t.filterDefault);
  // Keeps the extension of the last file, so after a.xyz the dialog proposes xyz. Single drifts,
  // and a last name without an extension, use the kind's own default.
  r.mDefaultExtension = kind == TRecordChooserKind::SingleDrifts || QFileInfo(last).suffix().isEmpty()
                            ? defaultExt
                            : QFileInfo(last).suffix();
  r.mInitialFolder = FolderOf(last);
  r.mFileName = kind == TRecordChooserKind::SingleDrifts ? QFileInfo(last).fileName() : last;
  // For new entries a name that does not exist yet may be entered; the question about a missing
  // file below deals with it.
  r.mFileMustExist = readOnly;
  if (kind != TRecordChooserKind::SingleDrifts) {
    const TRecordPreviewKind preview =
        kind == TRecordChooserKind::Measurements             ? TRecordPreviewKind::kMeasurements
        : kind == TRecordChooserKind::CentralMeridianTimings ? TRecordPreviewKind::kCentralMeridianTimings
        : kind == TRecordChooserKind::Selections             ? TRecordPreviewKind::kSelections
                                                             : TRecordPreviewKind::kPositionalAverages;
    UseRecordFilePreview(r, config, preview);
  } else if (services.preview) {
    services.preview(r, config);
  }

  bool again = true;
  // Repeats the dialog after the answer No. With A, B and C chosen and B missing, A is already
  // open by then, C is dropped, and the dialog comes back with the same request. Cancel ends the
  // command and also leaves A open.
  while (again) {
    again = false;
    if (!RunFileDialog(owner, r)) return;
    for (QString name : SortedCaseInsensitive(r.mFiles)) {
      if (t.checksMissing) {
        AddDefaultFileExt(defaultExt, name);
        // The short name is made before the existence test, so the question, the probe and the
        // list window all work with the name that will be used.
        if (forNewEntries && t.dosNames && IsOlderEditionKind(GetFileTypeFromFileName(name))) {
          name = MakeDosFileName(name);
        }
        if (!QFileInfo::exists(name)) {
          const int answer = AskYesNoCancel(&config, QString(),
                                            FormatText(config.GetIDString(_DlgSaveObjectPosition39), {name}), tkbYes);
          if (answer == mrCancel) return;
          if (answer == mrNo) {
            again = true;
            break;
          }
        }
      }
      // Taken before the probe, because the probe may create a missing file when it runs for new
      // entries. Afterwards a new file could not be told from one that was there and is invalid.
      const bool exists = QFileInfo::exists(name);
      const TRecordFileProbe probe = services.probe(TPlanet(planet), name, readOnly, forNewEntries);
      if (!probe.mValid && exists) {
        // An invalid file that names another real body gets a message with that body's name;
        // otherwise the kind decides between an error and an information box.
        if (IsRealPlanet(probe.mFilePlanet) && config.IsOtherPlanet(probe.mFilePlanet)) {
          ShowErrorBox(&config, QString(),
                       config.GetIDString(_DlgSelection05) + name +
                           FormatText(config.GetIDString(_DlgSelection06a), {config.PlanetName(probe.mFilePlanet)}));
        } else if (t.invalidIsError) {
          ShowErrorBox(&config, QString(), config.GetIDString(_DlgViewMeasurements26) + name);
        } else {
          ShowInformationBox(&config, QString(), config.GetIDString(_DlgViewMeasurements26) + name);
        }
        // Skips this file alone: the remaining ones are still handled, and the remembered file is
        // not changed.
        continue;
      }
      LastFileSetting(config, kind) = AbsoluteToRelativePath(name);
      // Index of the last record: 12 records give 11. An empty file gives -1, the same value that
      // stands for no record.
      const int recordIndex = t.lastRecord ? probe.mLength - 1 : -1;
      // Modification settings go with listings only; a list opened for new entries gets false
      // whatever the kind.
      services.openList(name, readOnly, recordIndex, readOnly && t.modDataInListing);
    }
  }
}

// One body for two file types: averages switches the texts, the remembered setting and the
// preview, while both use the same driftData opener.
void ChooseDriftDataFiles(QWidget* owner, TClassConfig& config, bool averages) {
  const int planet = config.mGlobalData.mApplicationPlanet;
  if (!IsRealPlanet(planet) || !Openers().driftData) return;
  TClassConfigListing& l = *config.Data(planet).mListingConfig;
  QString& setting = averages ? l.mDriftAveragesFileNameRelativ_WIDE : l.mDriftDataFileNameRelativ_WIDE;
  const QString last = Absolute(setting);
  TFileDialogRequest r;
  r.mMode = TFileDialogRequest::OpenFiles;
  r.mFilter = config.GetIDString(averages ? _DlgDriftExtractionAverages81 : _DlgDriftExtraction81);
  r.mDefaultExtension = config.GetIDString(averages ? _DlgDriftExtractionAverages82 : _DlgDriftExtraction82);
  r.mTitle = config.GetIDString(averages ? _DlgDriftExtractionAverages80a : _DlgDriftExtraction80a);
  r.mFileName = last;
  r.mInitialFolder = FolderOf(last);
  r.mFileMustExist = true;
  // The preview is optional and is attached last, when the request already holds its texts and
  // paths.
  if (Openers().driftDataPreview) Openers().driftDataPreview(r, config, averages);
  if (!RunFileDialog(owner, r)) return;
  for (const QString& name : SortedCaseInsensitive(r.mFiles)) {
    // Stored through the reference before the viewer runs, so the choice is remembered whatever
    // the viewer makes of the file.
    setting = AbsoluteToRelativePath(name);
    Openers().driftData(name);
  }
}

void ImageViewerClick(QWidget* owner, TClassConfig& config) {
  const int planet = config.mGlobalData.mApplicationPlanet;
  if (!IsRealPlanet(planet) || !Openers().image) return;
  QString& setting = config.Data(planet).mImageViewFileNameRelativ_WIDE;
  const QString last = Absolute(setting);
  TFileDialogRequest r;
  r.mMode = TFileDialogRequest::OpenFiles;
  r.mFilter = config.GetIDString(_DlgMeasurementOpenPictureDialogFilter) + TClassConfig::GetImagesFilterListEx();
  // The last image supplies just the folder, and no file name is preset. Without one the dialog
  // starts in the data path.
  r.mInitialFolder = last.isEmpty() ? config.GetDataPath() : FolderOf(last);
  r.mTitle = config.GetIDString(_DlgMeasurementOpenPictureDialogTitle);
  r.mFileMustExist = true;
  if (!RunFileDialog(owner, r)) return;
  for (const QString& name : SortedCaseInsensitive(r.mFiles)) {
    setting = AbsoluteToRelativePath(name);
    Openers().image(name);
  }
}

void VideoViewerClick(QWidget* owner, TClassConfig& config) {
  const int planet = config.mGlobalData.mApplicationPlanet;
  if (!IsRealPlanet(planet)) return;
  const TViewerOpeners& o = Openers();
  // One registered viewer is enough to offer the dialog; which one is called is settled for each
  // file by its extension.
  if (!o.gif && !o.avi && !o.ser) return;
  QString& setting = config.Data(planet).mMovieViewFileNameRelativ_WIDE;
  const QString last = Absolute(setting);
  TFileDialogRequest r;
  r.mMode = TFileDialogRequest::OpenFiles;
  r.mFilter = config.GetMoviesFilterListEx();
  r.mInitialFolder = last.isEmpty() ? config.GetDataPath() : FolderOf(last);
  r.mTitle = config.GetIDString(_DlgSaveEphemGraphic06);
  r.mFileMustExist = true;
  if (!RunFileDialog(owner, r)) return;
  for (const QString& name : SortedCaseInsensitive(r.mFiles)) {
    // Upper case makes the comparison independent of spelling, so clip.avi gives .AVI. For a name
    // with several dots the part after the last one counts.
    const QString ext = QLatin1Char('.') + QFileInfo(name).suffix().toUpper();
    setting = AbsoluteToRelativePath(name);
    if (ext == QLatin1String(".GIF") && o.gif)
      o.gif(name);
    else if (ext == QLatin1String(".AVI") && o.avi)
      o.avi(name);
    else if (ext == QLatin1String(".SER") && o.ser)
      o.ser(name);
  }
}

// A null view means failure, with the reason in error; the box shows the file name on the first
// line and the reason below it.
bool OpenTextViewerOnFile(QWidget* owner, TClassConfig& config, QMdiArea* mdiArea, const QString& fileName) {
  QString error;
  TDialogTextView* view =
      TDialogTextView::CreateWithFilename(owner, QString(), fileName, &config, false, true, true, true, &error);
  if (view == nullptr) {
    ShowErrorBox(&config, QString(), fileName + QStringLiteral("\n") + error);
    return false;
  }
  view->ShowAsChild(mdiArea);
  return true;
}

void TextViewerClick(QWidget* owner, TClassConfig& config, QMdiArea* mdiArea) {
  const int planet = config.mGlobalData.mApplicationPlanet;
  if (!IsRealPlanet(planet)) return;
  QString& setting = config.Data(planet).mTextViewFileNameRelativ_WIDE;
  const QString last = Absolute(setting);
  TFileDialogRequest r;
  r.mMode = TFileDialogRequest::OpenFile;
  r.mTitle = config.GetIDString(_TextViewer01);
  r.mFilter = config.GetIDString(_TextViewer02);
  r.mFileMustExist = true;
  // Folder and bare file name are passed separately here. With no remembered file the name stays
  // empty and the data path is the start folder.
  if (!last.isEmpty()) {
    r.mInitialFolder = FolderOf(last);
    r.mFileName = QFileInfo(last).fileName();
  } else {
    r.mInitialFolder = config.GetDataPath();
  }
  if (!RunFileDialog(owner, r)) return;
  // Relies on RunFileDialog returning true only with a file chosen, since first() needs a
  // non-empty list.
  const QString name = r.mFiles.first();
  setting = AbsoluteToRelativePath(name);
  // The viewer is created without an owner; this function's owner serves as the parent for the
  // file dialog.
  OpenTextViewerOnFile(nullptr, config, mdiArea, name);
}
