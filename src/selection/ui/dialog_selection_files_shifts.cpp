// The files dialog's longitude shifts to and from longitude-shift data files.
#include "selection/ui/dialog_selection_files.h"

#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/message_box.h"
#include "records/longitude_shift_files.h"
#include "selection/longitude_shift_transfer.h"
#include "selection/selection_inputs.h"
#include "selection/ui/dialog_select_error_data_set.h"
#include "selection/ui/longitude_shift_file_dialogs.h"
#include "selection/ui/tool_window_support.h"
#include "settings/config.h"
#include "settings/config_listing.h"

#include <QFileInfo>

namespace {

// Returns a reference into the given configuration, so the same helper reads the name and assigns
// it: done() uses it on both sides to copy from the private settings to the caller's. The name is
// kept per body and in relative form, so writers pass it through AbsoluteToRelativePath first.
QString& RememberedShiftFile(TClassConfig& config, int body) {
  return config.Data(body).mListingConfig->mErrorFileNameRelativ_WIDE;
}

}  // namespace

// An empty badFile means that no single file is to blame and there is nothing to save; otherwise
// the name goes on a second line below the message.
QString TDialogSelectionFiles::ShiftsNotStorableText(const QString& badFile) const {
  // A shift below -50 degrees would be read back as "none determined".
  return badFile.isEmpty() ? Text(_DlgSelection112) : Text(_DlgSelectionShiftTooLow) + QStringLiteral("\n") + badFile;
}

QString TDialogSelectionFiles::LastShiftFile() const {
  // A stored name of blanks counts as none. Callers test the result with isEmpty() to fall back to
  // the data folder, so it must be empty then and not a path made from blanks.
  const QString stored = mConfig->Data(Body()).mListingConfig->mErrorFileNameRelativ_WIDE;
  return stored.trimmed().isEmpty() ? QString() : RelativeToAbsolutePath(stored);
}

void TDialogSelectionFiles::SaveShiftsClick() {
  QString badFile;
  // A trial conversion whose result is dropped: it reports shifts that cannot be stored before the
  // user has to choose a file name. SaveShiftsTo converts again for the real save. With an empty
  // list the conversion is skipped, badFile stays empty and the "nothing to save" text appears.
  if (mSelFilesList.empty() || !ShiftsToErrorDataFile(TPlanet(Body()), mSelFilesList, badFile)) {
    ShowErrorBox(mConfig.get(), windowTitle(), ShiftsNotStorableText(badFile));
    return;
  }
  const QString proposal = LastShiftFile();
  TDialogSaveErrorDataFile dialog(this, *mConfig, proposal);
  dialog.SetFilter(Text(_DlgOpenSaveWEDFile_FilerDefault));
  const QString ext = Text(_DlgOpenSaveWEDFile_Exttension);
  dialog.SetDefaultExt(ext);
  dialog.SetTitle(Text(_DlgOpenSaveWEDFile_05));
  dialog.SetInitialDir(proposal.isEmpty() ? mConfig->GetDataPath() : QFileInfo(proposal).absolutePath());
  dialog.SetFileName(proposal.isEmpty() ? QString() : QFileInfo(proposal).fileName());
  QString name;
  if (!ChooseSettingsFileToSave(dialog, mGlobalConfig, *mConfig, windowTitle(), ext, name)) return;
  SaveShiftsTo(name);
}

// Also callable without the file dialog, so it repeats the check for storable shifts and reports
// failures itself. True only once the file has been written.
bool TDialogSelectionFiles::SaveShiftsTo(const QString& fileName) {
  QString badFile;
  std::unique_ptr<TClassErrorDataFile> file = ShiftsToErrorDataFile(TPlanet(Body()), mSelFilesList, badFile);
  if (!file) {
    ShowErrorBox(mConfig.get(), windowTitle(), ShiftsNotStorableText(badFile));
    return false;
  }
  // Goes into the private settings only; done() hands it to the caller on OK.
  RememberedShiftFile(*mConfig, Body()) = AbsoluteToRelativePath(fileName);
  // The data set takes the file's name without folder and last suffix: "a/b.c.txt" gives "b.c".
  file->mErrorDataSetList.front()->mName = QFileInfo(fileName).completeBaseName();
  // Written through a temporary file: a failed save leaves an earlier file as it was.
  if (!file->SaveData(fileName)) {
    ShowErrorBox(mConfig.get(), windowTitle(), Text(_DlgSelection13) + fileName + Text(_DlgSelection14));
    return false;
  }
  return true;
}

void TDialogSelectionFiles::LoadShiftsClick() {
  const QString proposal = LastShiftFile();
  TDialogOpenErrorDataFile dialog(this, *mConfig, proposal);
  dialog.SetTitle(Text(_DlgOpenSaveWEDFile_04));
  dialog.SetFilter(Text(Body() == _Jupiter ? _DlgOpenSaveWEDFile_FilerJupiter : _DlgOpenSaveWEDFile_FilerDefault));
  const QString suffix = QFileInfo(proposal).suffix();
  // The suffix of the last file is kept as the default, so "x.txt" proposes "txt"; without a last
  // file, or with one that has no suffix, the standard extension is used.
  dialog.SetDefaultExt(suffix.isEmpty() ? Text(_DlgOpenSaveWEDFile_Exttension) : suffix);
  dialog.SetInitialDir(proposal.isEmpty() ? mConfig->GetDataPath() : QFileInfo(proposal).absolutePath());
  dialog.SetFileName(proposal);
  if (dialog.Execute()) LoadShiftsFrom(dialog.FileName());
}

// True means that the file was accepted, not that shifts changed: it is also returned when
// PickErrorDataSet yields nothing, as after a cancelled choice, and the list then stays as it was.
// A name that does not exist is accepted and remembered as well; false is left for an existing
// file that fails to load.
bool TDialogSelectionFiles::LoadShiftsFrom(const QString& fileName) {
  const TPlanet body = TPlanet(Body());
  TClassErrorDataFile file(body, fileName);
  if (file.LoadData(fileName) || !QFileInfo::exists(fileName)) {
    RememberedShiftFile(*mConfig, Body()) = AbsoluteToRelativePath(fileName);
    QString name;
    if (PickErrorDataSet(file, name)) {
      // The data set is applied with both the displayed list and the list in the settings at hand;
      // the grid shows the new shifts only after FillGrid.
      ApplyErrorDataSet(file, name, mSelFilesList, Settings().mDataFilesList);
      FillGrid();
    }
    return true;
  }
  // The load failed, so the planet is read separately to choose the message. The order of the
  // tests matters: other holds a usable value only after ReadPlanet has succeeded, and its name is
  // looked up only for a real planet.
  TPlanet other = _Unknown;
  if (file.ReadPlanet(fileName, other) && IsRealPlanet(other) && mConfig->IsOtherPlanet(other))
    ShowErrorBox(mConfig.get(), windowTitle(),
                 Text(_DlgSelection05) + fileName + FormatText(Text(_DlgSelection06a), {mConfig->PlanetName(other)}));
  else
    ShowErrorBox(mConfig.get(), windowTitle(), Text(_DlgViewMeasurements26) + fileName);
  return false;
}

// The name is cleared first, so it is empty whenever false is returned. A single data set is taken
// without asking; the dialog opens only for two or more.
bool TDialogSelectionFiles::PickErrorDataSet(const TClassErrorDataFile& file, QString& name) {
  name.clear();
  if (file.mErrorDataSetList.empty()) return false;
  if (file.mErrorDataSetList.size() == 1) {
    name = file.mErrorDataSetList.front()->mName;
    return true;
  }
  TDialogSelectErrorDataSet dialog(this, *mConfig, file);
  if (dialog.exec() != QDialog::Accepted) return false;
  name = dialog.ErrorDataSetName();
  return true;
}

// Runs for OK and for Cancel alike, but copies only on OK. The copying comes before the base class
// call, which ends the dialog.
void TDialogSelectionFiles::done(int result) {
  if (result == QDialog::Accepted) {
    // The last settings file and the last longitude-shift file go back with the settings.
    const int body = Body();
    mCaller.Data(body).mSelectionSettingsFileNameRelativ_WIDE =
        mConfig->Data(body).mSelectionSettingsFileNameRelativ_WIDE;
    RememberedShiftFile(mCaller, body) = RememberedShiftFile(*mConfig, body);
    // A list view opened from here may have changed the caller's modified
    // system: it goes back as it is now, not as it was at the start.
    if (mModData) Settings().mModData.CopyData(*mModData);
  }
  TSelectionSubDialog::done(result);
}
