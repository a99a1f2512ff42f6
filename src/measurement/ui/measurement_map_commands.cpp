// The measurement window's map commands: the map template (chosen, forgotten,
// opened in the map window), the map of the current image (F12) and the
// transmission archive that bundles the image, its settings and a map of it.

#include "measurement/ui/image_measurement_window.h"

#include "base/paths.h"
#include "base/safe_file.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "maps/map_outputs.h"
#include "maps/ui/dialog_map_computation.h"
#include "maps/ui/map_settings_dialogs.h"
#include "measurement/transmission_archive.h"
#include "measurement/ui/measurement_interaction.h"
#include "measurement/window_tools.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_map_computation.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// A map-settings file that will not load, named with the reason: another body, or unreadable.
QString UnreadableMapSettingsText(const TClassConfig& config, const TClassConfigMapComputation& map,
                                  const QString& file) {
  // The body is read from the file separately because the failed load alone does not tell the two
  // cases apart. The message about another body needs a readable, real planet that differs from
  // the map's own.
  TPlanet other = _Unknown;
  if (map.ReadPlanet(file, other) && other != map.GetPlanet() && IsRealPlanet(other)) {
    return config.GetIDString(_DlgSelection05) + file +
           FormatText(config.GetIDString(_DlgSelection06a), {config.PlanetName(other)});
  }
  return FormatText(config.GetIDString(_DlgMeasurementMapTemplateUnreadable), {file});
}

QString NotWrittenText(const TClassConfig& config, const QString& file) {
  return config.GetIDString(_DlgMapComputation09) + file + config.GetIDString(_DlgMapComputation10);
}

// Runs one step of the archive on the runner's worker and waits for it while
// the window goes on; false with the step's message on failure.
bool RunArchiveStep(TWindowProgressRunner& runner, TProgress& progress, int firstStep,
                    const std::function<bool(QString&)>& work, QString& error) {
  // The callbacks capture these locals by reference, so this function must not return while the
  // worker can still touch them; the loop below holds it here until the finish callback has run.
  bool ok = false, done = false;
  QString text;
  QEventLoop loop;
  const bool started = runner.Start(
      [&] {
        // Both archive steps share one scale of five: the exports start at 0, the zip step at 4,
        // and the map computation between them stands at 3.
        progress.SetMaximum(5);
        progress.SetPosition(firstStep);
        ok = work(text);
      },
      {},
      [&] {
        done = true;
        loop.quit();
      });
  if (!started) return false;
  // If the finish callback has already run inside Start, its quit found no running loop, and exec
  // would then wait forever.
  if (!done) loop.exec();
  // A failure reported by the runner overrides whatever the work returned. The question mark keeps
  // the text from being empty, because the archive command shows no message for an empty error.
  if (runner.Failure()) {
    ok = false;
    if (text.isEmpty()) text = QStringLiteral("?");
  }
  error = text;
  return ok;
}

}  // namespace

void TDialogImageMeasurements::ButtonMapComputationTemplateFileSelectClick() {
  // The template name is stored relative and made absolute for the dialog. With none stored,
  // browsing starts in the data folder with no file preselected.
  const QString stored = mConfig->Data(mPlanet).mMapComputationTemplateSettingsFilenameRelative_WIDE;
  const QString current = stored.isEmpty() ? QString() : RelativeToAbsolutePath(stored);
  TDialogOpenMapComputationSettings dialog(this, *mConfig, current);
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFile;
  request.mTitle = mConfig->GetIDString(_DlgMapComputation03);
  request.mFilter = mConfig->GetIDString(_DlgMapComputationOpenDialogSettingsFilter);
  request.mDefaultExtension = QStringLiteral("MCS");
  request.mInitialFolder = current.isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(current);
  request.mFileName = current;
  request.mFileMustExist = true;
  request.mShowDialog = [&dialog](QWidget*, TFileDialogRequest& r) { return RunFileDialogWithPreview(dialog, r); };
  if (!RunFileDialog(this, request) || request.mFiles.isEmpty()) return;
  const QString file = request.mFiles.first();
  // A trial load into a throwaway object for this window's body. The stored name changes only
  // after it succeeds, so a bad choice leaves the previous template in place.
  TClassConfigMapComputation map(mPlanet);
  if (!map.LoadData(file)) {
    TPlanet other = _Unknown;
    if (map.ReadPlanet(file, other) && IsRealPlanet(other) && other != mPlanet) {
      mShowError(windowTitle(), mConfig->GetIDString(_DlgSelection05) + file +
                                    FormatText(mConfig->GetIDString(_DlgSelection06a), {mConfig->PlanetName(other)}));
    } else {
      mShowError(windowTitle(),
                 mConfig->GetIDString(_DlgMeasurement05) + file + mConfig->GetIDString(_DlgMeasurement06));
    }
    return;
  }
  mConfig->Data(mPlanet).mMapComputationTemplateSettingsFilenameRelative_WIDE = AbsoluteToRelativePath(file);
  ExchangeSettings(true);
  ShowMapTemplateName();
  Interaction().RefreshControlStates();
}

void TDialogImageMeasurements::ButtonResetMapComputationSettingsClick() {
  // An empty name is what stands for "no template"; the start command tests for it and returns.
  mConfig->Data(mPlanet).mMapComputationTemplateSettingsFilenameRelative_WIDE.clear();
  ExchangeSettings(true);
  ShowMapTemplateName();
  Interaction().RefreshControlStates();
}

void TDialogImageMeasurements::ButtonMapComputationTemplateFileOpenClick() {
  if (!IsMeasurementToolAvailable(TMeasurementTool::kMapComputation) || !mGlobalConfig) return;
  const QString stored = mConfig->Data(mPlanet).mMapComputationTemplateSettingsFilenameRelative_WIDE;
  const QString file = RelativeToAbsolutePath(stored);
  TConfigData& global = mGlobalConfig->Data(mPlanet);
  // Loads straight into the global configuration's map settings, because the map window below is
  // opened on that configuration and not on this window's own. The global file name follows only
  // once the load has succeeded.
  if (stored.isEmpty() || !global.mMapComputationConfig || !global.mMapComputationConfig->LoadData(file)) {
    mShowError(windowTitle(), FormatText(mConfig->GetIDString(_DlgMeasurementMapTemplateUnreadable), {file}));
    return;
  }
  global.mMapComputationSettingsFileNameRelativ_WIDE = stored;
  TDialogMapComputation::Open(*mGlobalConfig, mGlobalClipboard);
}

// Works through files: the template is loaded, its measurement list is replaced by a single entry
// made from the current image, and the result is saved as temporary settings that the map macro is
// then given.
void TDialogImageMeasurements::ButtonMapComputationStartClick() {
  if (!IsMeasurementToolAvailable(TMeasurementTool::kMapComputation) || !mGlobalConfig) return;
  // One map at a time: the map window lets events through while it computes.
  if (mMapComputationInProgress) return;
  // Without a template the command is off (its button is disabled).
  if (mConfig->Data(mPlanet).mMapComputationTemplateSettingsFilenameRelative_WIDE.isEmpty()) return;
  // Every exit from here on must clear this flag, through fail or after the macro, or the command
  // stays blocked. The archive command tests the same flag, so the two exclude each other.
  mMapComputationInProgress = true;
  const QString storedTemplate = mConfig->Data(mPlanet).mMapComputationTemplateSettingsFilenameRelative_WIDE;
  const QString templateFile = storedTemplate.isEmpty() ? QString() : RelativeToAbsolutePath(storedTemplate);
  ExchangeSettings(false);
  const QString storedImage = Settings().mImageFileNameRelative_WIDE;
  const QString image = storedImage.isEmpty() ? QString() : RelativeToAbsolutePath(storedImage);
  const auto fail = [this](const QString& text) {
    mMapComputationInProgress = false;
    mShowError(windowTitle(), text);
  };
  if (image.isEmpty() || mView.mBitmap.Empty()) return fail(mConfig->GetIDString(_DlgMeasurementMapNoImage));
  TClassConfigMapComputation map(mPlanet);
  if (templateFile.isEmpty() || !map.LoadData(templateFile))
    return fail(UnreadableMapSettingsText(*mConfig, map, templateFile));
  auto entry = std::make_unique<TConfigMapComputationImageMeasurementSettings>(mPlanet);
  // The entry needs the template's longitude system, so the template has to be loaded before this
  // point.
  if (!FillMapEntryFromMeasurement(*entry, Settings(), map.mData.mMapLongitudeSystem))
    return fail(mConfig->GetIDString(_DlgMeasurementMapNoImage));
  entry->mImageMeasurementSettingsFileNameRelativ_WIDE.clear();
  // The template's own measurements are dropped. The list and the count stored beside it must
  // agree, hence one entry and a count of 1.
  map.mImageMeasurementList.clear();
  map.mImageMeasurementList.push_back(std::move(entry));
  map.mData.mNumberOfImageMeasurements = 1;
  // No drift correction, epoch J2000.0.
  map.mData7.mModLongNull = 0;
  map.mData7.mModDriftDegPerDay = 0;
  map.mData7.mModJDNull = 2451545.0;
  const QFileInfo imageInfo(image);
  // The template's map name decides the folder, so it is read before being overwritten below; when
  // blank, the map goes beside the image. Image jup.png with template Polar.mcs gives
  // jup_Polar.png: the suffix comes from the image, not from the template.
  const QString mapFolder = map.mMapFileNameRelativ_WIDE.trimmed().isEmpty()
                                ? ExtractFilePath(image)
                                : ExtractFilePath(RelativeToAbsolutePath(map.mMapFileNameRelativ_WIDE));
  const QString mapFile = mapFolder + imageInfo.completeBaseName() + QLatin1Char('_') +
                          QFileInfo(templateFile).completeBaseName() + QLatin1Char('.') + imageInfo.suffix();
  map.mMapFileNameRelativ_WIDE = mapFile;
  const QString settingsFile =
      RelativeToAbsolutePath(mapFolder + imageInfo.completeBaseName() + QStringLiteral("_$_TEMP_$.mcs"));
  // A failed save can leave a partial file behind, so it is removed before the message.
  if (!map.SaveData(settingsFile)) {
    QFile::remove(settingsFile);
    return fail(NotWrittenText(*mConfig, settingsFile));
  }
  bool cancelled = false;
  // The returned text is empty when there was no error, and cancelling is reported separately, so
  // the map is shown only if both are clear. The global configuration can be dereferenced because
  // the first check of this method returned without one.
  const QString retStr = mRunMapMacro(*mGlobalConfig, settingsFile, true, false, false, cancelled);
  // Removed before the result is examined, so the error and cancel paths leave no temporary
  // settings behind either.
  QFile::remove(settingsFile);
  mMapComputationInProgress = false;
  if (!retStr.isEmpty()) {
    mShowError(windowTitle(), retStr);
    return;
  }
  if (!cancelled && mShowMap) mShowMap(mapFile);
}

void TDialogImageMeasurements::ShowProgressText(const QString& text) { SetStatus(1, text); }

// File names are appended directly to the folder, so it must end with a slash. For image x.png the
// temporary settings are called $_x.png_MAP_$.mcs. Each false return comes with a text in error.
bool TDialogImageMeasurements::ComputeTransmitMap(const QString& folder, const QString& imageFile,
                                                  const QString& mapFile, bool saveAs8BitImage, QString& error) {
  TClassConfigMapComputation map(mPlanet);
  auto entry = std::make_unique<TConfigMapComputationImageMeasurementSettings>(mPlanet);
  if (!FillMapEntryFromMeasurement(*entry, Settings(), TransmitMapLongitudeSystem(mPlanet))) {
    error = mConfig->GetIDString(_DlgMeasurementMapNoImage);
    return false;
  }
  PrepareTransmitMapSettings(map, std::move(entry), Settings().mData.mUmrandung_rOrg, imageFile, mapFile,
                             TClassConfig::GetApplicationVersionString());
  const QString settingsFile =
      folder + QStringLiteral("$_") + ExtractFileName(imageFile) + QStringLiteral("_MAP_$.mcs");
  if (!map.SaveData(settingsFile)) {
    QFile::remove(settingsFile);
    error = NotWrittenText(*mConfig, settingsFile);
    return false;
  }
  // The map's texts in English, whatever the program's language.
  TClassConfig english(false, true);
  // A local copy, so switching language and body does not touch the configuration the window works
  // with. Both are set after the copy, so that it cannot overwrite them.
  english.CopyData(mGlobalConfig ? *mGlobalConfig : *mConfig);
  english.mGlobalData.mSprache = _ENGLISH;
  english.mGlobalData.mApplicationPlanet = mPlanet;
  bool cancelled = false;
  error = mRunMapMacro(english, settingsFile, false, true, saveAs8BitImage, cancelled);
  QFile::remove(settingsFile);
  // No error text is not enough: a cancelled run or an absent map file also becomes an error,
  // since the archive step needs the map on disk.
  if (error.isEmpty() && (cancelled || !QFileInfo::exists(mapFile))) {
    error = FormatText(mConfig->GetIDString(_DlgMeasurementETransmitErrorWriting), {mapFile});
  }
  return error.isEmpty();
}

// Three steps in a fixed order, each using files of the one before: image and settings are
// exported on the worker, the map is computed from the exported image, and everything is zipped
// under a temporary name that finally replaces the target.
void TDialogImageMeasurements::CmdSaveETransmitProjectClick() {
  TConfigData& own = mConfig->Data(mPlanet);
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::SelectFolder;
  request.mTitle = mConfig->GetIDString(_DlgMeasurementChooseETransmitFolder);
  request.mInitialFolder = own.mETransmitDirNameRelativ_WIDE.isEmpty()
                               ? mConfig->GetDataPath()
                               : RelativeToAbsolutePath(own.mETransmitDirNameRelativ_WIDE);
  if (!RunFileDialog(this, request) || request.mFiles.isEmpty()) return;
  QString folder = request.mFiles.first();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  // Remembered at once, so the choice is kept even if the archive fails or a running map stops the
  // command on the next line.
  own.mETransmitDirNameRelativ_WIDE = AbsoluteToRelativePath(folder);
  if (mMapComputationInProgress) return;
  mMapComputationInProgress = true;
  CmdSaveETransmitProject->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString keptStatus = StatusText(1);
  ProgressBarAutoAdj->setRange(0, 5);
  ProgressBarAutoAdj->setValue(0);
  ProgressBarAutoAdj->setVisible(true);
  ExchangeSettings(false);
  if (!mArchiveRunner) mArchiveRunner = new TWindowProgressRunner(this, mArchiveProgress, ProgressBarAutoAdj);

  const TTransmissionArchiveNames names =
      TransmissionArchiveNames(EnglishBodyName(mPlanet) + QLatin1Char('_') + GetDefaultSettingsFileName());
  const QString target = folder + names.archive;
  QString error;
  // Everything but the archive is written into a private folder: the
  // chosen folder sees only the finished archive.
  QTemporaryDir stagingDir;
  const QString staging = stagingDir.path() + QLatin1Char('/');
  const QString image = staging + names.image, xml = staging + names.xml, ims = staging + names.ims,
                map = staging + names.map;
  const QString source = RelativeToAbsolutePath(Settings().mImageFileNameRelative_WIDE);
  const QString alternate = ExtractFilePath(RelativeToAbsolutePath(own.mImageMeasurementSettingsFileNameRelativ_WIDE));
  const double jd = Settings().mData.mJD;
  // The worker reads this copy rather than the window's settings, because the window keeps
  // handling events during the step.
  auto settings = std::make_shared<TClassConfigImageMeasurement>(mPlanet);
  settings->CopyData(Settings(), false);
  const TClassConfig& config = *mConfig;
  // Filled in by the image export and passed on to the map step, which therefore has to come
  // second.
  bool is8Bit = true;
  // Each step runs only while ok holds, so the first error survives to the message, and the
  // clean-up at the end is reached either way.
  bool ok = stagingDir.isValid();
  if (!ok) error = FormatText(config.GetIDString(_DlgMeasurementETransmitErrorWriting), {staging});
  if (ok) {
    ShowProgressText(FormatText(config.GetIDString(_DlgMeasurementETransmitLoad), {source}));
    ok = RunArchiveStep(
        *mArchiveRunner, mArchiveProgress, 0,
        [&](QString& e) {
          if (!ExportImageForTransmission(config, source, alternate, image, jd, &is8Bit, e)) return false;
          mArchiveProgress.SetPosition(2);
          if (!ExportSettingsForTransmission(config, *settings, names.image, xml, ims, e)) return false;
          mArchiveProgress.SetPosition(3);
          return true;
        },
        error);
  }
  if (ok) {
    ProgressBarAutoAdj->setValue(3);
    ShowProgressText(FormatText(config.GetIDString(_DlgMeasurementETransmitCompute), {folder + names.map}));
    ok = ComputeTransmitMap(staging, image, map, is8Bit, error);
  }
  QString temporary;
  if (ok) {
    ProgressBarAutoAdj->setValue(4);
    ShowProgressText(FormatText(config.GetIDString(_DlgMeasurementETransmitSave), {target}));
    // Written beside the target under a unique name, so the final rename stays within one folder
    // and a half-written archive never bears the target's name.
    temporary = UniqueSiblingName(target, QStringLiteral(".etransmit~"));
    // Each pair is the staged file and its name inside the archive. The paths of the last two are
    // derived from the map's path.
    const std::vector<TArchiveEntry> entries = {{image, names.image},
                                                {xml, names.xml},
                                                {ims, names.ims},
                                                {map, names.map},
                                                {MapXmlFileName(map), names.mapXml},
                                                {MapTransformationFileName(map), names.mapTransformation}};
    ok = RunArchiveStep(
        *mArchiveRunner, mArchiveProgress, 4,
        [&](QString& e) {
          QString reason;
          if (WriteZipArchive(temporary, entries, reason)) return true;
          // Names the target, not the temporary file, which means nothing to the user.
          e = FormatText(config.GetIDString(_DlgMeasurementETransmitErrorWriting), {target});
          return false;
        },
        error);
  }
  // Override cursors stack, so the one set above needs exactly one restore; success and failure
  // both pass here.
  QApplication::restoreOverrideCursor();
  // When MayWriteOver says no, ok stays true: no error is shown, the existing target is kept and
  // the new archive is discarded below.
  if (ok && MayWriteOver(target) && !RenameFileOver(temporary, target)) {
    ok = false;
    error = FormatText(config.GetIDString(_DlgMeasurementETransmitErrorWriting), {target});
  }
  // After a successful rename nothing is left under this name, and the removal has no effect.
  if (!temporary.isEmpty()) QFile::remove(temporary);
  ProgressBarAutoAdj->setVisible(false);
  if (!ok && !error.isEmpty()) {
    // The button's caption serves as the message title, without its line breaks and the ampersand
    // that marks the shortcut key.
    QString caption = ReplaceLineBreaks(config.GetIDString(_DlgMeasurementButtonSaveETransmitProject));
    caption.remove(QLatin1Char('&'));
    mShowError(caption, error);
  }
  SetStatus(1, keptStatus);
  mMapComputationInProgress = false;
  CmdSaveETransmitProject->setEnabled(true);
}
