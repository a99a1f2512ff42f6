// The measurement window's settings files (".ims" with its ".ims.xml"
// description), its recently used files, templates, and its measurement
// file: choosing, forgetting, opening its list and deleting the record under
// the mouse.

#include "settings/config.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "base/mru_list.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/ui/message_box.h"
#include "base/ui/mru_menu.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_interaction.h"
#include "measurement/ui/ims_file_dialogs.h"
#include "numerics/julian_date.h"
#include "records/config_image_measurement.h"
#include "records/selection_ranges.h"
#include "views/ui/dialog_edit_measurements.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <numbers>

namespace {

// An empty path is answered here rather than handed to QFileInfo, so callers can test the result
// for empty. A trailing slash matters: "/data/a/x.ims" and "/data/a/" both give "/data/a".
QString FolderOf(const QString& path) { return path.isEmpty() ? QString() : QFileInfo(path).absolutePath(); }

}  // namespace

// Answers with the chosen path, or with an empty string when the user cancels; the callers take
// empty as the sign to stop.
QString TDialogImageMeasurements::ChooseSettingsFile(bool save, const QString& title, const QString& folder,
                                                     const QString& name) {
  // A callback set in mChooseSettingsFile takes the place of the dialog altogether and gets the
  // same four values.
  if (mChooseSettingsFile) return mChooseSettingsFile(save, title, folder, name);
  // A file is preselected only when both parts are known: folder "/d" and name "a.ims" give
  // "/d/a.ims", while a missing part leaves the string empty.
  const QString preselected = folder.isEmpty() || name.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
  std::unique_ptr<TOpenDialogWithPreview> dialog;
  if (save)
    dialog = std::make_unique<TDialogSaveImageMeasurementSettings>(this, mConfig.get(), preselected);
  else
    dialog = std::make_unique<TDialogOpenImageMeasurementSettings>(this, mConfig.get(), preselected);
  dialog->SetTitle(title);
  dialog->SetFilter(
      mConfig->GetIDString(save ? _DlgMeasurementSaveDialogSettingsFilter : _DlgMeasurementOpenDialogSettingsFilter));
  dialog->SetDefaultExt(mConfig->GetIDString(save ? _DlgMeasurementSaveDialogSettingsDefaultExt
                                                  : _DlgMeasurementOpenDialogSettingsDefaultExt));
  dialog->SetInitialDir(folder);
  dialog->SetFileName(name);
  return dialog->Execute() ? dialog->FileName() : QString();
}

// Loads straight into the window's own settings and then brings controls, picture and position
// scan into line with them. The return value lets the callers add the file to the recent list or
// drop it from there; the error message has already been shown when it is false.
bool TDialogImageMeasurements::LoadSettingsFile(const QString& fileName) {
  if (Settings().LoadData(fileName)) {
    const QString relative = AbsoluteToRelativePath(fileName);
    mConfig->Data(mPlanet).mImageMeasurementSettingsFileNameRelativ_WIDE = relative;
    // The global configuration learns the new file name at once, whereas the settings themselves
    // reach it when FormDestroy copies them.
    if (mGlobalConfig) mGlobalConfig->Data(mPlanet).mImageMeasurementSettingsFileNameRelativ_WIDE = relative;
    // The controls must be filled before RestartPositionScan below, because the scan takes its
    // time and place from the edit fields.
    ExchangeSettings(true);
    ImageCanvasPaint();
    // ImageCanvasPaint can set this flag itself, so it is cleared after the painting; in the other
    // order it could stay set.
    mBitmapPaintedFirst = false;
    const TClassEphemeridenParameter& e = *mEphem->mParameter;
    // Equatorial diameter and position angle are remembered only from a valid ephemeris, so an
    // invalid one leaves the previous values in place.
    if (e.mPlanetenEphemeridenGueltig) mLastValid.Remember(e.mAequDurchmDegSec, e.mHposwDeg);
    RestartPositionScan();
    return true;
  }
  TPlanet other = _Unknown;
  QString text;
  // Loading has failed; the planet stored in the file decides the message. A readable file of
  // another real planet is reported with that planet's name, anything else as a file that could
  // not be loaded.
  if (Settings().ReadPlanet(fileName, other) && other != mPlanet && IsRealPlanet(other)) {
    text = mConfig->GetIDString(_DlgSelection05) + fileName +
           mConfig->GetIDString(_DlgSelection06a).replace(QLatin1String("%s"), mConfig->PlanetName(other));
  } else {
    text = mConfig->GetIDString(_DlgMeasurement05) + fileName + mConfig->GetIDString(_DlgMeasurement06);
  }
  mShowError(windowTitle(), text);
  return false;
}

// Lets the user pick a settings file, starting from the folder and name in initialPath. An empty
// path starts in the data folder, and a path ending in a slash gives a folder without a
// preselected name.
void TDialogImageMeasurements::RestoreSettingsFromDialog(const QString& initialPath) {
  const QString folder = initialPath.isEmpty() ? mConfig->GetDataPath() : FolderOf(initialPath);
  const QString file =
      ChooseSettingsFile(false, mConfig->GetIDString(_DlgMeasurement03), folder, QFileInfo(initialPath).fileName());
  if (!file.isEmpty()) {
    TClassMRUFileList* mru =
        mGlobalConfig ? mGlobalConfig->Data(mPlanet).mImageMeasurementConfigMRUList.get() : nullptr;
    const bool ok = LoadSettingsFile(file);
    // A file that fails to load leaves the recent list, so it is not offered again. Without a
    // global configuration there is no list to keep.
    if (mru) ok ? mru->Add(file) : mru->Remove(file);
  }
}

void TDialogImageMeasurements::RestoreSettingsClick() {
  const QString& current = mConfig->Data(mPlanet).mImageMeasurementSettingsFileNameRelativ_WIDE;
  RestoreSettingsFromDialog(current.isEmpty() ? QString() : RelativeToAbsolutePath(current));
}

// Rebuilds the whole menu each time it opens, so the recent files reflect loads and saves made
// since.
void TDialogImageMeasurements::PopupMenuFileListPopup() {
  PopupMenuFileList->clear();
  PopupMenuFileList->addSeparator();
  QAction* templ = PopupMenuFileList->addAction(mConfig->GetIDString(_DlgMeasurement03a));
  // The value 2 is neither of the two codes that RecentSettingsItemClick acts on; the template
  // action has its own handler.
  templ->setData(2);
  connect(templ, &QAction::triggered, this, [this] { LoadTemplateSettingsClick(); });
  PopupMenuFileList->addSeparator();
  // The recent files live in the global configuration, so a window without one offers just the
  // template command.
  if (!mGlobalConfig) return;
  BuildMenu(
      *mGlobalConfig->Data(mPlanet).mImageMeasurementConfigMRUList, PopupMenuFileList, true,
      [this](QAction* a) { RecentSettingsItemClick(a); }, true);
}

// The action's data tells what its text means: 1 is a folder to browse, 0 a file to load, and
// other values are ignored.
void TDialogImageMeasurements::RecentSettingsItemClick(QAction* action) {
  // The list keeps its names relative to the body's data folder.
  const QString path = PlanetRelativeToAbsolutePath(action->text(), mPlanet);
  if (action->data().toInt() == 1) {
    // The slash makes the last part count as a folder: "/d/2020/" opens the dialog in "/d/2020"
    // with no name, while "/d/2020" would open "/d" with "2020" as the file name.
    RestoreSettingsFromDialog(path + QLatin1Char('/'));
    return;
  }
  if (action->data().toInt() != 0 || !mGlobalConfig) return;
  TClassMRUFileList& mru = *mGlobalConfig->Data(mPlanet).mImageMeasurementConfigMRUList;
  LoadSettingsFile(path) ? mru.Add(path) : mru.Remove(path);
}

// Takes over settings from another file without making it the current one: the remembered file
// name and the recent list stay as they are. Cancelling or a file that cannot be used ends the
// command without a message.
void TDialogImageMeasurements::LoadTemplateSettingsClick() {
  const QString current = RelativeToAbsolutePath(mConfig->Data(mPlanet).mImageMeasurementSettingsFileNameRelativ_WIDE);
  const QString file = ChooseSettingsFile(false, mConfig->GetIDString(_DlgMeasurement03a), FolderOf(current), {});
  TPlanet planet = _Unknown;
  // The file's planet is read first because the temporary object has to be built for it; it may
  // differ from the window's planet.
  if (file.isEmpty() || !Settings().ReadPlanet(file, planet) || !IsRealPlanet(planet)) return;
  // Loading goes into a separate object, so a file that fails to load does not touch the window's
  // settings.
  TClassConfigImageMeasurement templ(planet);
  if (!templ.LoadData(file) || !Settings().CopyData(templ, true)) return;
  ExchangeSettings(true);
  ImageCanvasPaint();
  mBitmapPaintedFirst = false;
}

// Builds a name from the image time and, where filled in, observer and image info. For 5 March
// 2024, 21:07.4 with observer "AB" and no info it gives "2024-03-05-2107.4-AB"; a blank field adds
// no hyphen. The time comes from the settings but the texts from the controls, so
// SaveSettingsAsClick exchanges the settings first.
QString TDialogImageMeasurements::GetDefaultSettingsFileName() const {
  int day, month, year, hour, minute, tenth;
  JDToDateTimeTenths(Settings().mData.mJD, false, day, month, year, hour, minute, tenth);
  QString name = QString::asprintf("%.4d-%.2d-%.2d-%.2d%.2d.%1d", year, month, day, hour, minute, tenth);
  if (!EditObserver->text().trimmed().isEmpty()) name += QLatin1Char('-') + EditObserver->text();
  if (!ImageInfo->text().trimmed().isEmpty()) name += QLatin1Char('-') + ImageInfo->text();
  return name;
}

// The tests run from cheap to intrusive: the question appears only if it is not switched off and
// the file exists. The global configuration's switch takes precedence over the window's copy,
// which may be out of date.
bool TDialogImageMeasurements::MayWriteOver(const QString& file) {
  const bool skip =
      mGlobalConfig ? mGlobalConfig->mGlobalData.mSkipOverwriteQuestions : mConfig->mGlobalData.mSkipOverwriteQuestions;
  return skip || !QFileInfo::exists(file) || mAskYesNo(OverwriteQuestion(mConfig.get(), file), true);
}

void TDialogImageMeasurements::SaveSettingsAsClick() {
  // Brings the entries in the controls into the settings, which the default name and the saved
  // files are made from.
  ExchangeSettings(false);
  const TClassConfigImageMeasurement& s = Settings();
  QString path = RelativeToAbsolutePath(mConfig->Data(mPlanet).mImageMeasurementSettingsFileNameRelativ_WIDE);
  // The image's folder is proposed if the user wants it so, or if no settings file has been named
  // yet.
  if (mConfig->mGlobalData11.mSaveIMSInImageFolder || path.isEmpty()) {
    path = RelativeToAbsolutePath(s.mImageFileNameRelative_WIDE);
  }
  const QString folder = FolderOf(path);
  const QString ext = mConfig->GetIDString(_DlgMeasurementSaveDialogSettingsDefaultExt);
  const QString name = GetDefaultSettingsFileName() + QLatin1Char('.') + ext;
  // Declining to overwrite leads back to the dialog with the same proposal; cancelling the dialog
  // ends the command.
  while (true) {
    QString file = ChooseSettingsFile(true, mConfig->GetIDString(_DlgMeasurement07), folder, name);
    if (file.isEmpty()) return;
    // The extension is completed before the overwrite test, so that the test sees the name that
    // will really be written.
    AddDefaultFileExt(ext, file);
    if (!MayWriteOver(file)) continue;
    SaveSettingsAs(file);
    return;
  }
}

// Writes the settings as "x.ims" and their description as "x.ims.xml". The second is attempted
// only after the first succeeded, and the file name, recent list and window title change only when
// both are written.
bool TDialogImageMeasurements::SaveSettingsAs(const QString& file) {
  // Both files go through a temporary file and a rename: a failed save never
  // costs the previous settings.
  const TClassConfigImageMeasurement& s = Settings();
  if (!s.SaveData(file) || !s.SaveAsXMLFile(file + QStringLiteral(".xml"), true, -1, -1.0)) {
    mShowError(windowTitle(), mConfig->GetIDString(_DlgMeasurement09) + file + mConfig->GetIDString(_DlgMeasurement10));
    return false;
  }
  mConfig->Data(mPlanet).mImageMeasurementSettingsFileNameRelativ_WIDE = AbsoluteToRelativePath(file);
  if (mGlobalConfig) mGlobalConfig->Data(mPlanet).mImageMeasurementConfigMRUList->Add(file);
  QString shown = QFileInfo(file).fileName();
  // Cuts the four characters of the extension in any case: "Mars.IMS" and "Mars.ims" both appear
  // as "Mars" in the title.
  if (shown.endsWith(QLatin1String(".IMS"), Qt::CaseInsensitive)) shown.chop(4);
  setWindowTitle(mConfig->GetIDString(_DlgMeasurement01) + mConfig->PlanetName(mPlanet) +
                 mConfig->GetIDString(_DlgMeasurement02) + QStringLiteral("  ") + shown + QLatin1Char(' '));
  ImageCanvasPaint();
  return true;
}

// ------------------------------------------------------------ measurement file

void TDialogImageMeasurements::CommandMeasFileChooseClick() {
  TClassConfigImageMeasurement& s = Settings();
  const QString current =
      s.mMeaFileNameRelative_WIDE.isEmpty() ? QString() : RelativeToAbsolutePath(s.mMeaFileNameRelative_WIDE);
  // Jupiter and Saturn have their own file filters and default names; the other planets share one
  // pair.
  const TStringID filter = mPlanet == _Jupiter  ? _DlgSaveObjectPosition19Jupiter
                           : mPlanet == _Saturn ? _DlgSaveObjectPosition19Saturn
                                                : _DlgSaveObjectPosition19Default;
  const TStringID defaultName = mPlanet == _Jupiter  ? _DlgSaveObjectPosition20Jupiter
                                : mPlanet == _Saturn ? _DlgSaveObjectPosition20Saturn
                                                     : _DlgSaveObjectPosition20Default;
  QString folder = FolderOf(current);
  if (folder.isEmpty()) folder = mConfig->GetDataPath();
  const QString name = current.isEmpty() ? mConfig->GetIDString(defaultName) : QFileInfo(current).fileName();
  // An existing file is assigned at once. For a new name the user is asked whether to create it:
  // Yes creates it, No shows the dialog again, and any other answer leaves the current file
  // assigned.
  while (true) {
    TOpenDialogWithTypeChange dialog(this);
    dialog.SetTitle(mConfig->GetIDString(_DlgSaveObjectPosition18));
    dialog.SetFilter(mConfig->GetIDString(filter));
    dialog.SetInitialDir(folder);
    dialog.SetFileName(name);
    // AnyFile lets the user type a name that does not exist yet, which is how a new measurement
    // file is made.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString picked = mChooseSettingsFile ? mChooseSettingsFile(false, QString(), folder, name)
                                               : (dialog.Execute() ? dialog.FileName() : QString());
    if (picked.isEmpty()) return;
    QString file = picked;
    AddDefaultFileExt(mConfig->GetIDString(_DlgSaveObjectPosition20), file);
    if (QFileInfo::exists(file)) {
      AssignMeasurementFile(file, false);
      return;
    }
    const int answer =
        AskYesNoCancel(mConfig.get(), windowTitle(),
                       mConfig->GetIDString(_DlgSaveObjectPosition39).replace(QLatin1String("%s"), file), tkbYes);
    if (answer == mrYes) {
      AssignMeasurementFile(file, true);
      return;
    }
    if (answer != mrNo) return;
  }
}

// The settings change only if CheckMeasurementFile finds the file valid for this planet; otherwise
// a message is shown and the previous file stays assigned. With create set, the check is also
// asked to make the file.
bool TDialogImageMeasurements::AssignMeasurementFile(const QString& fileName, bool create) {
  TPlanet filePlanet = _Unknown;
  switch (CheckMeasurementFile(mPlanet, fileName, create, filePlanet)) {
    case TMeaFileCheck::kValid:
      Settings().mMeaFileNameRelative_WIDE = AbsoluteToRelativePath(fileName);
      LabelMeasFile->setText(QFileInfo(fileName).fileName());
      // The running scan and file watcher belong to the previous file and have to be replaced.
      RestartPositionScan();
      return true;
    case TMeaFileCheck::kOtherPlanet:
      mShowError(
          windowTitle(),
          mConfig->GetIDString(_DlgSelection05) + fileName +
              mConfig->GetIDString(_DlgSelection06a).replace(QLatin1String("%s"), mConfig->PlanetName(filePlanet)));
      return false;
    case TMeaFileCheck::kInvalid: break;
  }
  mShowError(windowTitle(), mConfig->GetIDString(_DlgViewMeasurements26) + fileName);
  return false;
}

// Makes the window forget its measurement file; the file on disk is not touched.
void TDialogImageMeasurements::CommandMeasFileDeleteClick() {
  Settings().mMeaFileNameRelative_WIDE.clear();
  LabelMeasFile->clear();
  // Without this the delete command would still hold a record number from the file just forgotten.
  mDrawObjectDescriptionOnMausPos = false;
  // With no file name set, the restart stops the old scan and watcher and starts no new ones.
  RestartPositionScan();
  ImageCanvasPaint();
}

void TDialogImageMeasurements::OpenMeaFileClick() {
  // The list window belongs to the record views; the main window opens it
  // for the file (the files named on its command line take the same road).
  if (PageControl->currentIndex() == kPagePositions && Interaction().KreuzGroesse)
    Interaction().KreuzGroesse->setFocus();
  const QString file = RelativeToAbsolutePath(Settings().mMeaFileNameRelative_WIDE);
  if (Settings().mMeaFileNameRelative_WIDE.isEmpty()) return;
  // The list opens at the record of the image's time.
  double jd = Settings().mData.mJD;
  GetJDFromEdits(jd);
  const int index = RecordIndexAtTime(mPlanet, file, jd);
  // A negative index means that no record was found to open at, and no request is sent.
  if (index < 0) return;
  emit openMeasurementFileRequested(file, index);
}

// Keeps what PopUpCommandDeleteRecordClick needs. A negative index means that no record is under
// the mouse; the identity is kept beside the number so that the record can be compared with the
// file before it is deleted.
void TDialogImageMeasurements::SetRecordUnderMouse(int index, const TRecordIdentity& identity) {
  mDrawObjectDescriptionOnMausPos = index >= 0;
  mDrawObjectDescriptionRecNumber = index;
  mDrawObjectDescriptionRecord = identity;
}

void TDialogImageMeasurements::EditStoredRecord(int index) {
  const QString file = RelativeToAbsolutePath(Settings().mMeaFileNameRelative_WIDE);
  if (index < 0 || Settings().mMeaFileNameRelative_WIDE.isEmpty() || !QFileInfo(file).isFile()) return;
  TClassSelectionList selection;
  // The editor works on a set of records, so one record is passed as a range with equal ends.
  selection.AddRange(index, index);
  auto editor = TDialogEditMeasurements::CreateEditSelectionSetFromFile(this, *mConfig, file, selection, nullptr);
  editor->exec();
  // The editor is destroyed before the scan reads the file again.
  editor.reset();
  RestartPositionScan();
}

void TDialogImageMeasurements::PopUpCommandDeleteRecordClick() {
  if (!mDrawObjectDescriptionOnMausPos) return;
  const QString file = RelativeToAbsolutePath(Settings().mMeaFileNameRelative_WIDE);
  const int index = mDrawObjectDescriptionRecNumber;
  const QString question =
      mConfig->GetIDString(_DlgMeasurementDeleteRecordQuestion)
          .replace(QLatin1String("%d"), QString::number(index + 1))
          .replace(QLatin1String("%s"), mConfig->GetDatumStr(mDrawObjectDescriptionRecord.mJD) + QLatin1Char(' ') +
                                            mConfig->GetUTStr(mDrawObjectDescriptionRecord.mJD));
  if (!mAskYesNo(question, false)) return;
  // The positions may be older than the file: the record is compared first.
  const TDeleteRecordResult result = DeleteRecordIfUnchanged(mPlanet, file, index, mDrawObjectDescriptionRecord);
  if (result == TDeleteRecordResult::kRecordChanged) {
    mShowError(windowTitle(), mConfig->GetIDString(_DlgMeasurementRecordChanged));
  } else if (result == TDeleteRecordResult::kWriteFailed) {
    mShowError(windowTitle(), mConfig->GetIDString(_DlgMeasurement09) + file + mConfig->GetIDString(_DlgMeasurement10));
  }
  // Whatever the outcome, the remembered number may no longer fit the file; the command stays idle
  // until a record is marked again.
  mDrawObjectDescriptionOnMausPos = false;
  RestartPositionScan();
}
