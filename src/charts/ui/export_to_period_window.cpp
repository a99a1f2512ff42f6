/*
 * Lets the user choose source files, a single-drift file and an output file, runs the period
 * export on them and reports the outcome. TransferSettings carries values between the controls and
 * mSettings, turning stored relative names into absolute ones for display and back again. A run
 * goes from ButtonExportClick through RunExport to ReportRun, and mExportInProgress blocks a
 * second run and closing until it ends. The window works on a copy of the body's stored settings,
 * which closeEvent writes back.
 */
#include "charts/ui/export_to_period_window.h"

#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/sound_player.h"
#include "drifts/ui/drift_file_dialogs.h"
#include "settings/config.h"
#include "views/ui/record_open_dialogs.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The window's smallest size at 96 dots per inch.
constexpr int kMinWidth96 = 579;
constexpr int kMinHeight96 = 437;

// An empty name gives an empty folder; SettingsFileRequest then puts the planet's data folder in
// its place.
QString FolderOf(const QString& fileName) {
  return fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath();
}

// The dialog of one file, at fileName and in its folder.
TFileDialogRequest OneFileRequest(const QString& title, const QString& filter, const QString& extension,
                                  const QString& fileName, bool mustExist) {
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFile;
  request.mTitle = title;
  request.mFilter = filter;
  request.mDefaultExtension = extension;
  request.mFileName = fileName;
  request.mInitialFolder = FolderOf(fileName);
  request.mFileMustExist = mustExist;
  return request;
}
}  // namespace

// The planet is read once here, so loading, saving and closing keep to the same body even if the
// application's planet changes later. mSettings is built from mPlanet, so mPlanet has to be
// declared before it in the class.
TDialogExportToPeriod::TDialogExportToPeriod(QWidget* parent, TClassConfig& globalConfig)
    : QWidget(parent),
      mGlobalConfig(globalConfig),
      mPlanet(globalConfig.mGlobalData.mApplicationPlanet),
      mSettings(mPlanet) {
  setObjectName(QStringLiteral("DialogExportToPeriod"));
  const TConfigData& data = mGlobalConfig.Data(mPlanet);
  // Only a working copy: edits, resets and loaded files reach the configuration when the window
  // closes.
  mSettings.CopyData(*data.mExportToPeriodConfig);
  mSettingsFileName = data.mExportToPeriodSettingsFileNameRelativ_WIDE;
  // Messages and questions go through these members, which can be replaced. The title is read at
  // each call and so follows a later SetTexts.
  mShowInformation = [this](const QString& text) { ShowInformationBox(&mGlobalConfig, windowTitle(), text); };
  mShowError = [this](const QString& text) { ShowErrorBox(&mGlobalConfig, windowTitle(), text); };
  mAskYesNo = [this](const QString& text, bool yesIsDefault) {
    return AskYesNo(&mGlobalConfig, windowTitle(), text, yesIsDefault ? tkbYes : tkbNo) == mrYes;
  };
  // The order matters: SetTexts writes to the controls and needs them built. Filling them comes
  // last, when the signals are connected, and relies on the guard in TransferSettings.
  BuildControls();
  SetTexts();
  Connect();
  TransferSettings(true);
}

// Opens a window for the application's planet, or returns null when that is not a real planet. The
// window deletes itself on closing, so the caller must not delete the result or keep it beyond
// that.
TDialogExportToPeriod* TDialogExportToPeriod::Show(TClassConfig& globalConfig) {
  if (!IsRealPlanet(globalConfig.mGlobalData.mApplicationPlanet)) return nullptr;
  auto* window = new TDialogExportToPeriod(nullptr, globalConfig);
  window->setAttribute(Qt::WA_DeleteOnClose);
  if (QMdiArea* area = FindChildWindowArea()) {
    QMdiSubWindow* sub = area->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The size hint is raised to the window's minimum, then cut to the visible area, which wins.
    // With a minimum width of 579, a hint of 500 gives 579, but 560 in an area 560 wide.
    sub->resize(sub->sizeHint().expandedTo(window->minimumSize()).boundedTo(area->viewport()->size()));
    sub->show();
  } else {
    window->show();
  }
  return window;
}

void TDialogExportToPeriod::Repaint() { SetTexts(); }

QString TDialogExportToPeriod::Text(TStringID id) const { return mGlobalConfig.GetIDString(id); }

// ---------------------------------------------------------------- controls

QWidget* TDialogExportToPeriod::BuildSourceGroup() {
  LabelFilesToExported = new QGroupBox(this);
  auto* layout = new QHBoxLayout(LabelFilesToExported);
  ListFilesToExported = new QListWidget(LabelFilesToExported);
  ListFilesToExported->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListFilesToExported->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  layout->addWidget(ListFilesToExported, 1);
  auto* buttons = new QVBoxLayout();
  ButtonAddFilesToExported = new QPushButton(LabelFilesToExported);
  ButtonDeleteFilesToExported = new QPushButton(LabelFilesToExported);
  ButtonResetFilesToExported = new QPushButton(LabelFilesToExported);
  for (QPushButton* b : {ButtonAddFilesToExported, ButtonDeleteFilesToExported, ButtonResetFilesToExported})
    buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);
  return LabelFilesToExported;
}

QWidget* TDialogExportToPeriod::BuildBottomRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  RadioGroupExportType = new QGroupBox(row);
  auto* radios = new QVBoxLayout(RadioGroupExportType);
  // Both buttons share one parent, so Qt makes them exclusive: checking one unchecks the other.
  // Connect therefore needs to watch only the longitude button.
  RadioTimeLongitude = new QRadioButton(RadioGroupExportType);
  RadioTimeLatitude = new QRadioButton(RadioGroupExportType);
  radios->addWidget(RadioTimeLongitude);
  radios->addWidget(RadioTimeLatitude);
  GroupSettings = new QGroupBox(row);
  auto* settings = new QVBoxLayout(GroupSettings);
  ButtonResetSettings = new QPushButton(GroupSettings);
  ButtonSaveSettings = new QPushButton(GroupSettings);
  ButtonLoadSettings = new QPushButton(GroupSettings);
  for (QPushButton* b : {ButtonResetSettings, ButtonSaveSettings, ButtonLoadSettings}) settings->addWidget(b);
  auto* run = new QVBoxLayout();
  ButtonExport = new QPushButton(row);
  ButtonClose = new QPushButton(row);
  run->addWidget(ButtonExport);
  run->addStretch();
  run->addWidget(ButtonClose);
  layout->addWidget(RadioGroupExportType, 1);
  layout->addWidget(GroupSettings);
  layout->addLayout(run);
  return row;
}

void TDialogExportToPeriod::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildSourceGroup(), 1);
  auto* files = new QGridLayout();
  LabelSingleDriftDataFile = new QLabel(this);
  EditSingleDriftDataFile = new QLineEdit(this);
  // The name can come only from the file dialog or the settings, so no text signal is connected
  // and ChooseSingleDriftFile stores it itself.
  EditSingleDriftDataFile->setReadOnly(true);
  ButtonSingleDriftDataFile = new QPushButton(QStringLiteral("..."), this);
  LabelOutputFile = new QLabel(this);
  EditOutputFile = new QLineEdit(this);
  ButtonSelectOutputFile = new QPushButton(QStringLiteral("..."), this);
  files->addWidget(LabelSingleDriftDataFile, 0, 0, 1, 2);
  files->addWidget(EditSingleDriftDataFile, 1, 0);
  files->addWidget(ButtonSingleDriftDataFile, 1, 1);
  files->addWidget(LabelOutputFile, 2, 0, 1, 2);
  files->addWidget(EditOutputFile, 3, 0);
  files->addWidget(ButtonSelectOutputFile, 3, 1);
  LabelSingleDriftDataFile->setBuddy(EditSingleDriftDataFile);
  LabelOutputFile->setBuddy(EditOutputFile);
  layout->addLayout(files);
  layout->addWidget(BuildBottomRow());
}

void TDialogExportToPeriod::SetTexts() {
  // The text is shared with the main menu; its shortcut marker would show up as a plain character
  // in a title.
  setWindowTitle(Text(_PDMainMenu_ExportToPeriodDataFile).remove(QLatin1Char('&')));
  const double scale = mGlobalConfig.GuiScaleFactor();
  // The minimum grows with the interface scale and is rounded to whole pixels: at 1.5 the width
  // 579 becomes 869 and the height 437 becomes 656.
  setMinimumSize(qRound(kMinWidth96 * scale), qRound(kMinHeight96 * scale));
  QFont font = this->font();
  mGlobalConfig.ApplyDialogFont(font);
  setFont(font);
  LabelFilesToExported->setTitle(Text(_DlgExportToPeriod_01));
  ButtonAddFilesToExported->setText(Text(_DlgSyncSettingsFiles04));
  ButtonDeleteFilesToExported->setText(Text(_DlgSyncSettingsFiles05));
  ButtonResetFilesToExported->setText(Text(_DlgSyncSettingsFiles06));
  LabelSingleDriftDataFile->setText(Text(_DlgExportToPeriod_02));
  LabelOutputFile->setText(Text(_DlgExportToPeriod_03));
  RadioGroupExportType->setTitle(Text(_DlgExportToPeriod_04));
  RadioTimeLongitude->setText(Text(_DlgExportToPeriod_05));
  RadioTimeLatitude->setText(Text(_DlgExportToPeriod_06));
  GroupSettings->setTitle(Text(_DlgMeasurementSettingsGroupCaption));
  ButtonResetSettings->setText(Text(_DlgSyncSettingsFiles06));
  ButtonSaveSettings->setText(Text(_DlgMapComputation57));
  ButtonLoadSettings->setText(Text(_DlgMapComputation58));
  ButtonExport->setText(Text(_DlgExportToPeriod_07));
  ButtonClose->setText(Text(_DlgSyncSettingsFiles16));
  UpdateControls();
}

void TDialogExportToPeriod::Connect() {
  // Run after each edit by the user. It also fires while TransferSettings fills the controls; the
  // inner transfer then returns at once and only the enabling is refreshed.
  const auto changed = [this] {
    UpdateControls();
    TransferSettings(false);
  };
  connect(ButtonExport, &QPushButton::clicked, this, [this] { ButtonExportClick(); });
  // In an MDI area the parent is the subwindow, which has to close along with its content; it asks
  // this widget first, so closeEvent can still refuse. A window without a parent closes itself.
  connect(ButtonClose, &QPushButton::clicked, this, [this] { (parentWidget() ? parentWidget() : this)->close(); });
  connect(ButtonAddFilesToExported, &QPushButton::clicked, this, [this] { ChooseSourceFiles(); });
  connect(ButtonDeleteFilesToExported, &QPushButton::clicked, this, [this, changed] {
    // Deleting an item also takes it out of the list widget. selectedItems returns its own list,
    // so the loop is not disturbed by the removals.
    for (QListWidgetItem* item : ListFilesToExported->selectedItems()) delete item;
    changed();
  });
  connect(ButtonResetFilesToExported, &QPushButton::clicked, this, [this, changed] {
    ListFilesToExported->clear();
    changed();
  });
  // A changed selection affects only the delete button, so nothing is stored.
  connect(ListFilesToExported, &QListWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
  connect(ButtonSingleDriftDataFile, &QPushButton::clicked, this, [this] { ChooseSingleDriftFile(); });
  connect(ButtonSelectOutputFile, &QPushButton::clicked, this, [this] { ChooseOutputFile(); });
  connect(EditOutputFile, &QLineEdit::textChanged, this, changed);
  connect(RadioTimeLongitude, &QRadioButton::toggled, this, changed);
  connect(ButtonResetSettings, &QPushButton::clicked, this, [this] { ResetSettings(); });
  connect(ButtonSaveSettings, &QPushButton::clicked, this, [this] { SaveSettings(); });
  connect(ButtonLoadSettings, &QPushButton::clicked, this, [this] { LoadSettings(); });
}

// Tests only that all three inputs are filled in, not that the files exist; an unreadable drift
// file comes to light in RunExport.
bool TDialogExportToPeriod::IsInputComplete() const {
  return !EditSingleDriftDataFile->text().isEmpty() && !EditOutputFile->text().isEmpty() &&
         ListFilesToExported->count() > 0;
}

void TDialogExportToPeriod::UpdateControls() {
  ButtonExport->setEnabled(IsInputComplete() && !mExportInProgress);
  for (QWidget* w : std::initializer_list<QWidget*>{
           LabelFilesToExported, LabelSingleDriftDataFile, EditSingleDriftDataFile, ButtonSingleDriftDataFile,
           LabelOutputFile, EditOutputFile, ButtonSelectOutputFile, RadioGroupExportType, ButtonClose})
    w->setEnabled(!mExportInProgress);
  // Must follow the loop above, which only switches the group as a whole; this button also needs a
  // selected row.
  ButtonDeleteFilesToExported->setEnabled(!mExportInProgress && !ListFilesToExported->selectedItems().isEmpty());
}

// Copies the settings to the controls (true) or the controls to the settings (false). Setting the
// output name fires a change signal that asks for a transfer back while the list still holds its
// old rows. Without the guard, those rows would replace the sources about to be shown.
void TDialogExportToPeriod::TransferSettings(bool toControls) {
  if (mTransferring) return;
  mTransferring = true;
  if (toControls) {
    const QString& drift = mSettings.mSingleDriftDataFileNameRelative_WIDE;
    const QString& output = mSettings.mPeriodDataFileNameRelativ_WIDE;
    // An empty name is kept empty, since resolving it could produce a path and make the input look
    // complete.
    EditSingleDriftDataFile->setText(drift.isEmpty() ? QString() : RelativeToAbsolutePath(drift));
    EditOutputFile->setText(output.isEmpty() ? QString() : RelativeToAbsolutePath(output));
    ListFilesToExported->clear();
    for (const QString& source : mSettings.mSourceFilesListRelativ_WIDE)
      ListFilesToExported->addItem(RelativeToAbsolutePath(source));
    (mSettings.mData.mExportDataType == _TimeLongitude ? RadioTimeLongitude : RadioTimeLatitude)->setChecked(true);
  } else {
    // Mirrors the other direction: an empty name is stored as empty and never converted.
    const auto stored = [](const QString& name) { return name.isEmpty() ? QString() : AbsoluteToRelativePath(name); };
    mSettings.mSingleDriftDataFileNameRelative_WIDE = stored(EditSingleDriftDataFile->text());
    mSettings.mPeriodDataFileNameRelativ_WIDE = stored(EditOutputFile->text());
    mSettings.mSourceFilesListRelativ_WIDE.clear();
    for (int i = 0; i < ListFilesToExported->count(); ++i)
      mSettings.mSourceFilesListRelativ_WIDE << stored(ListFilesToExported->item(i)->text());
    // The stored count has to match the list, so it is set anew with each transfer: three rows
    // give 3, a cleared list gives 0.
    mSettings.mData.mNumberOfSourceFiles = int32_t(mSettings.mSourceFilesListRelativ_WIDE.size());
    // One of two values is stored. In the other direction, whatever is not _TimeLongitude selects
    // the latitude button.
    mSettings.mData.mExportDataType = RadioTimeLongitude->isChecked() ? _TimeLongitude : _TimeLatitude;
  }
  mTransferring = false;
  // Some controls changed here have no signal connected, such as the drift file name, so the
  // export button is brought up to date explicitly.
  UpdateControls();
}

// ---------------------------------------------------------------- files

// The list stays in name order (ignoring case), the order of the export; a
// name given twice is listed twice, the single-drift file itself not at all.
void TDialogExportToPeriod::AddSourceFiles(QStringList names) {
  // Rows already listed come first and the sort is stable, so names that differ only in case keep
  // the order in which they were added. Whole paths are compared, which keeps files of one folder
  // prefix together.
  QStringList all;
  for (int i = 0; i < ListFilesToExported->count(); ++i) all << ListFilesToExported->item(i)->text();
  for (const QString& name : names)
    if (name != EditSingleDriftDataFile->text()) all << name;
  std::stable_sort(all.begin(), all.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  // The list is rebuilt, which drops the selection; UpdateControls then disables the delete
  // button.
  ListFilesToExported->clear();
  ListFilesToExported->addItems(all);
  UpdateControls();
  TransferSettings(false);
}

void TDialogExportToPeriod::ChooseSourceFiles() {
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFiles;
  request.mTitle = LabelFilesToExported->title();
  request.mFilter = Text(RecordFileFilter(TRecordPreviewKind::kSelections, mPlanet));
  request.mFileMustExist = true;
  const QListWidgetItem* current = ListFilesToExported->currentItem();
  // Starts in the folder of the current row, or in the planet's data folder when there is none.
  request.mInitialFolder = current ? FolderOf(current->text()) : GetPlanetDataPath(mPlanet);
  UseRecordFilePreview(request, mGlobalConfig, TRecordPreviewKind::kSelections);
  if (RunFileDialog(this, request)) AddSourceFiles(request.mFiles);
}

void TDialogExportToPeriod::ChooseSingleDriftFile() {
  TFileDialogRequest request = OneFileRequest(Text(_DlgViewSingleDrifts80a), Text(_DlgViewSingleDrifts81),
                                              Text(_DlgViewSingleDrifts82), EditSingleDriftDataFile->text(), true);
  // Supplies the dialog for single-drift files. It is built from the request handed in, not from
  // the outer one, so it sees any changes made to it before the call.
  request.mShowDialog = [this](QWidget* parent, TFileDialogRequest& r) {
    TDialogOpenSingleDriftFile dialog(parent, mGlobalConfig, r.mFileName);
    return RunFileDialogWithPreview(dialog, r);
  };
  // Cancelling leaves the previous name and settings as they were.
  if (!RunFileDialog(this, request) || request.mFiles.isEmpty()) return;
  EditSingleDriftDataFile->setText(request.mFiles.first());
  // Needed because this edit's text signal is not connected; it also refreshes the export button.
  TransferSettings(false);
}

void TDialogExportToPeriod::ChooseOutputFile() {
  // The file need not exist: the export creates it.
  TFileDialogRequest request = OneFileRequest(Text(_DlgExportToPeriod_11), Text(_DlgExportToPeriod_09),
                                              Text(_DlgExportToPeriod_10), EditOutputFile->text(), false);
  // Setting the text fires the connected signal, which stores the name, so no transfer is needed
  // here. A name typed by hand takes the same path.
  if (RunFileDialog(this, request) && !request.mFiles.isEmpty()) EditOutputFile->setText(request.mFiles.first());
}

// ---------------------------------------------------------------- settings files

void TDialogExportToPeriod::ResetSettings() {
  // No is the default answer, as the reset discards the files and options entered so far.
  if (!mAskYesNo(Text(_DlgExportToPeriod_12), false)) return;
  // Forgetting the settings file makes the next save or load start in the planet's data folder.
  mSettingsFileName.clear();
  mSettings.ResetData();
  TransferSettings(true);
}

// The dialog of ".pes" files, at the settings file last saved or loaded.
TFileDialogRequest TDialogExportToPeriod::SettingsFileRequest(int mode, TStringID title) const {
  // The name is kept relative to the planet's folder and needs the matching conversion, not the
  // general one used for data files.
  const QString stored =
      mSettingsFileName.isEmpty() ? QString() : PlanetRelativeToAbsolutePath(mSettingsFileName, mPlanet);
  TFileDialogRequest request =
      OneFileRequest(Text(title), Text(_DlgExportToPeriod_13), Text(_DlgExportToPeriod_14), stored, true);
  // Replaces the open mode preset by OneFileRequest, so one request serves both saving and
  // loading.
  request.mMode = TFileDialogRequest::TMode(mode);
  if (stored.isEmpty()) request.mInitialFolder = GetPlanetDataPath(mPlanet);
  return request;
}

void TDialogExportToPeriod::SaveSettings() {
  TransferSettings(false);
  TFileDialogRequest request = SettingsFileRequest(TFileDialogRequest::SaveFile, _DlgExportToPeriod_15);
  // Proposed: the output file's name, in the folder of the last settings file.
  const QString outputName = QFileInfo(EditOutputFile->text()).completeBaseName();
  if (!outputName.isEmpty())
    request.mFileName = request.mInitialFolder + QLatin1Char('/') + outputName + QStringLiteral(".pes");
  const QString ext = request.mDefaultExtension;
  QString chosen;
  if (!ChooseNameToWrite(
          this, request, &mGlobalConfig, mGlobalConfig.mGlobalData.mSkipOverwriteQuestions,
          [ext](const QString& name) {
            QString n = name;
            AddDefaultFileExt(ext, n);
            return n;
          },
          chosen))
    return;
  // After a failure mSettingsFileName keeps pointing to the last file that was saved or loaded.
  if (!mSettings.SaveData(chosen)) {
    mShowError(FormatText(Text(_DlgSyncSettingsFiles34), {chosen}));
    return;
  }
  mSettingsFileName = AbsoluteToPlanetRelativePath(chosen, mPlanet);
}

void TDialogExportToPeriod::LoadSettings() {
  TFileDialogRequest request = SettingsFileRequest(TFileDialogRequest::OpenFile, _DlgExportToPeriod_16);
  if (!RunFileDialog(this, request) || request.mFiles.isEmpty()) return;
  const QString name = request.mFiles.first();
  TPlanet body = _Unknown;
  // The body is checked before LoadData, so a file for another planet leaves the current settings
  // untouched. If the planet cannot be read, LoadData decides whether the file is usable.
  if (mSettings.ReadPlanet(name, body) && body != mPlanet) {
    mShowError(Text(_DlgSelection05) + name +
               FormatText(Text(_DlgSelection06a), {mGlobalConfig.PlanetName(body).trimmed()}));
    return;
  }
  if (!mSettings.LoadData(name)) {
    mShowError(FormatText(Text(_DlgSyncSettingsFiles32), {name}));
    return;
  }
  mSettingsFileName = AbsoluteToPlanetRelativePath(name, mPlanet);
  // Shows the loaded values; until this call the controls still hold the old ones, and a transfer
  // the other way would overwrite what was loaded.
  TransferSettings(true);
}

// ---------------------------------------------------------------- export run

bool TDialogExportToPeriod::MayOverwrite(const QString& fileName) const {
  // No question is asked when the user has switched such questions off or when there is nothing to
  // overwrite. Otherwise Yes is the default.
  if (mGlobalConfig.mGlobalData.mSkipOverwriteQuestions || !QFileInfo::exists(fileName)) return true;
  return mAskYesNo(OverwriteQuestion(&mGlobalConfig, fileName), true);
}

QString TDialogExportToPeriod::FileWithReason(const QString& fileName, TStringID reason) const {
  return Text(_DlgSelection05) + fileName + Text(reason);
}

void TDialogExportToPeriod::ButtonExportClick() {
  // Checked again although the button is disabled in these cases, because the F12 key calls this
  // method directly.
  if (mExportInProgress || !IsInputComplete()) return;
  TransferSettings(false);
  const QString typed = EditOutputFile->text();
  // A relative name typed by hand is resolved first, so that the overwrite question and the export
  // refer to the same file.
  const QString output = QFileInfo(typed).isAbsolute() ? typed : RelativeToAbsolutePath(typed);
  if (!MayOverwrite(output)) return;
  // Set before the run and cleared after it here, not in RunExport, so that its early return also
  // unlocks the window.
  mExportInProgress = true;
  UpdateControls();
  RunExport(output);
  mExportInProgress = false;
  UpdateControls();
}

// Loads the drifts first and stops if that fails, before the output file is touched. Otherwise it
// runs the export with a progress display and passes the result to ReportRun.
void TDialogExportToPeriod::RunExport(const QString& outputFile) {
  TClassPeriodExport exporter(mPlanet, mSettings.mData.mExportDataType);
  const QString driftFile = EditSingleDriftDataFile->text();
  if (!exporter.LoadDrifts(driftFile)) {
    // The report is emptied first so that no counts of an earlier run remain beside the new
    // result.
    mLastReport = {};
    mLastReport.mResult = TClassPeriodExport::TResult::kDriftFileUnreadable;
    PlayProgramSound(TProgramSound::kChord);
    mShowError(FileWithReason(driftFile, _DlgSelection06));
    return;
  }
  // The names are copied out beforehand, in the order of the list, so the export lambda touches no
  // widgets.
  QStringList sources;
  for (int i = 0; i < ListFilesToExported->count(); ++i) sources << ListFilesToExported->item(i)->text();
  TProgress progress;
  // The lambda refers to locals of this method and fills mLastReport, which ReportRun reads next;
  // the call must not return before the export has ended.
  RunWithProgress(
      this, windowTitle(), progress, [&] { mLastReport = exporter.Run(sources, outputFile, progress); }, &mGlobalConfig,
      {}, [this] { return mAskYesNo(Text(_DlgSelection90), false); });
  ReportRun(outputFile);
}

// Only kDone goes on to the summary below; the other results show their message and return.
void TDialogExportToPeriod::ReportRun(const QString& outputFile) {
  using R = TClassPeriodExport::TResult;
  switch (mLastReport.mResult) {
    case R::kDone: break;
    // The user asked for the stop, so it is told as information and without the error sound.
    case R::kStopped: mShowInformation(Text(_DlgExport_12)); return;
    case R::kCreateFailed:
    case R::kWriteFailed:
    case R::kDriftFileUnreadable:
      // Failure to create the file has its own text; the other results of this group share the one
      // for a failed write. A drift file that LoadDrifts refuses is reported by RunExport, which
      // then does not come here.
      PlayProgramSound(TProgramSound::kChord);
      mShowError(FormatText(
          Text(mLastReport.mResult == R::kCreateFailed ? _DlgExportToPeriod_17 : _DlgExportToPeriodWriteFailed),
          {outputFile}));
      return;
  }
  PlayProgramSound(TProgramSound::kChimes);
  // The summary starts with the number written and gets a further line only for something left
  // out. With 120 written, 3 without latitude and no skipped source it has two lines.
  QString text = FormatText(Text(_DlgExportToPeriod_18), {QString::number(mLastReport.mWritten)});
  if (mLastReport.mWithoutLatitude > 0)
    text += QStringLiteral("\n") +
            FormatText(Text(_DlgExportToPeriodNoLatitude), {QString::number(mLastReport.mWithoutLatitude)});
  if (!mLastReport.mSkippedSources.isEmpty())
    text += QStringLiteral("\n") +
            FormatText(Text(_DlgGraphicSkippedFiles), {mLastReport.mSkippedSources.join(QStringLiteral(", "))});
  mShowInformation(text);
}

// ---------------------------------------------------------------- window

void TDialogExportToPeriod::keyPressEvent(QKeyEvent* event) {
  // The key is taken even with incomplete input; ButtonExportClick then returns without doing
  // anything.
  if (event->key() == Qt::Key_F12 && !mExportInProgress) {
    ButtonExportClick();
    return;
  }
  // Esc closes the window only if the program option allows it. During an export it goes to the
  // base class like other unhandled keys.
  if (event->key() == Qt::Key_Escape && !mExportInProgress && mGlobalConfig.mGlobalData9.mCloseWindowWithESCKey) {
    (parentWidget() ? parentWidget() : this)->close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// The next window of this body starts with these settings.
void TDialogExportToPeriod::closeEvent(QCloseEvent* event) {
  // RunExport still uses this window's members, and the window deletes itself on closing, so
  // closing has to wait for the end of the run.
  if (mExportInProgress) {
    event->ignore();
    return;
  }
  // The controls are read once more so that the stored copy matches what was on display.
  TransferSettings(false);
  TConfigData& data = mGlobalConfig.Data(mPlanet);
  // The values are copied into the configuration's own object, because mSettings is destroyed with
  // the window.
  data.mExportToPeriodConfig->CopyData(mSettings);
  data.mExportToPeriodSettingsFileNameRelativ_WIDE = mSettingsFileName;
  QWidget::closeEvent(event);
}
