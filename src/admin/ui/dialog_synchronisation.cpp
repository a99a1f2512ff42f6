/*
 * Shows a window in which the user picks a template settings file, lists destination files and
 * ticks what is to be brought into line with the template, then has RunSynchronisation work
 * through the list on a worker. The window edits its own configuration copy, mConfig:
 * TransferToWindow fills the controls from it, TransferFromWindow writes them back, and closeEvent
 * hands the set-up to the global configuration. UpdateDialog derives captions, visibility and
 * enabling from the template's kind and from mSychronisationInProgress. That flag is set before
 * the worker starts and cleared in RunEnded; while it is set, the editing handlers return at once.
 */
#include "admin/ui/dialog_synchronisation.h"

#include "admin/ui/run_window_support.h"
#include "admin/ui/wizard_pages.h"

#include "base/menu_images.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "base/ui/file_dialog.h"
#include "base/ui/key_preview.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/sound_player.h"
#include "records/file_types.h"
#include "settings/config.h"
#include "settings/config_synchronisation.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Smallest window size at scale factor 1. SetDialogTexts multiplies both values by the current
// factor and rounds them, so a factor of 1.25 gives 800 by 588.
constexpr int kMinWidth96 = 640;
constexpr int kMinHeight96 = 470;

// Indexes of the ten option check boxes, in the order of the stored flags.
enum TCheck {
  kDataTypes,
  kDirectories,
  kFilesOnOff,
  kFileParameters,
  kLongitudeRanges,
  kDateRanges,
  kPhaseCorrections,
  kNilErrorBars,
  kChartSize,
  kChartLayout,
};

// Returns a pointer into d, so the same call serves for reading a flag in TransferToWindow and for
// writing it in TransferFromWindow. The array must keep the order of TCheck: i = 4 is
// kLongitudeRanges and has to yield mCheckLongitudeRanges. There is no range check, so i must lie
// between 0 and 9, and a new check box needs an entry in both places.
bool* Flag(TSynchronisationSettings& d, int i) {
  bool* flags[] = {&d.mCheckActivationStatusOfDataTypes,
                   &d.mCheckDirectoriesOfDataTypes,
                   &d.mCheckActivationStatusOfFiles,
                   &d.mCheckParameterOfFiles,
                   &d.mCheckLongitudeRanges,
                   &d.mCheckDateRanges,
                   &d.mCheckPhaseCorrections,
                   &d.mCheckNilErrorBars,
                   &d.mCheckDriftChartSize,
                   &d.mCheckDriftChartLayout};
  return flags[i];
}

// Only for these two bodies does the user decide about mDistinguishDifferentFileExtension;
// elsewhere the check box is hidden and the flag is held at true.
bool HasOldEditions(TPlanet body) { return body == _Jupiter || body == _Saturn; }

// Menu-style captions mark their shortcut letter with an ampersand, which a tool tip would show as
// a plain character.
QString WithoutAmpersands(QString text) { return text.remove(QLatin1Char('&')); }

// The open dialog's texts of a template's kind group.
struct TAddTexts {
  // AddTextsOf fills these by position, so the order of the members matters: the file filters for
  // Jupiter, Saturn and other bodies, then the default extension and the dialog title.
  TStringID jupiter, saturn, other, ext, title;
};

// Returns false and leaves t untouched when the template belongs to no known group; the caller
// then opens no file dialog.
bool AddTextsOf(TSyncKindGroup group, TAddTexts& t) {
  switch (group) {
    case TSyncKindGroup::Selection:
      t = {_DlgSelectionOpenDialogSettingsFilterWithPCKIRVA, _DlgSelectionOpenDialogSettingsFilterWithPCDOLTA,
           _DlgSelectionOpenDialogSettingsFilter, _DlgSelectionOpenDialogSettingsDefaultExt, _DlgSelection04};
      return true;
    case TSyncKindGroup::Graphic:
      t = {_DlgGraphicOpenDialogSettingsFilterWithPCKIRVA, _DlgGraphicOpenDialogSettingsFilterWithPCDOLTA,
           _DlgGraphicOpenDialogSettingsFilter, _DlgGraphicOpenDialogSettingsDefaultExt, _DlgGraphic85};
      return true;
    case TSyncKindGroup::PositionalAverages:
      t = {_DlgPositionalAveragesOpenDialogSettingsFilterWithPCKIRVA,
           _DlgPositionalAveragesOpenDialogSettingsFilterWithPCDOLTA, _DlgPositionalAveragesOpenDialogSettingsFilter,
           _DlgPositionalAveragesOpenDialogSettingsDefaultExt, _DlgPositionalAverages04};
      return true;
    case TSyncKindGroup::ErrorComputation:
      // Error computation has a separate filter for Jupiter only, so the general one is given
      // twice, for Saturn and for the other bodies.
      t = {_DlgErrorComputationOpenDialogSettingsFilterWithPCKIRVA, _DlgErrorComputationOpenDialogSettingsFilter,
           _DlgErrorComputationOpenDialogSettingsFilter, _DlgErrorComputationOpenDialogSettingsDefaultExt,
           _DlgErrorComputation04};
      return true;
    case TSyncKindGroup::None: break;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- creation

TDialogSynchronisation::TDialogSynchronisation(QWidget* parent, TClassConfig& globalConfig)
    : QWidget(parent), mGlobalConfig(globalConfig), mBody(globalConfig.mGlobalData.mApplicationPlanet) {
  // The order of these steps matters. Texts and scaling are read from mConfig, so the copy comes
  // first; SetDialogTexts and TransferToWindow both end in UpdateDialog, which touches nearly
  // every control, so the controls must exist by then. The resize comes last because
  // SetDialogTexts sets the minimum size it uses.
  mConfig = CopyOfProgramSettings(globalConfig);
  BuildControls();
  Connect();
  setWindowIcon(PlanetIcon(mBody));
  SetDialogTexts();
  TransferToWindow();
  resize(minimumSize());
}

// Members such as mProgress and mRunResult are destroyed after this body has run, so the runner
// has to be deleted here and not left to a later stage of the destruction.
TDialogSynchronisation::~TDialogSynchronisation() {
  // The worker reads the window's run data: it ends before they go.
  delete mRunner;
  mRunner = nullptr;
}

// Returns nullptr without creating a window when the current application planet is not a real one,
// so callers must check the result. The window is created without a parent and then handed to
// ShowInChildArea.
TDialogSynchronisation* TDialogSynchronisation::ShowForCurrentBody(TClassConfig& globalConfig) {
  if (!IsRealPlanet(globalConfig.mGlobalData.mApplicationPlanet)) return nullptr;
  auto* window = new TDialogSynchronisation(nullptr, globalConfig);
  ShowInChildArea(window);
  return window;
}

void TDialogSynchronisation::BuildControls() {
  mLabelTemplateFile = new QLabel(this);
  mEditTemplateFile = new QLineEdit(this);
  mEditTemplateFile->setReadOnly(true);
  // Click focus keeps the read-only field out of the Tab order, while its text can still be
  // selected and copied with the mouse.
  mEditTemplateFile->setFocusPolicy(Qt::ClickFocus);
  QPalette cream = mEditTemplateFile->palette();
  cream.setColor(QPalette::Base, QColor(255, 251, 240));
  cream.setColor(QPalette::Text, Qt::black);
  mEditTemplateFile->setPalette(cream);
  mLabelTemplateFile->setBuddy(mEditTemplateFile);
  mButtonTemplateFile = new QToolButton(this);
  mButtonTemplateFile->setText(QStringLiteral("..."));

  mGroupParameters = new QGroupBox(this);
  mGroupDataFiles = new QGroupBox(mGroupParameters);
  // The loop variable is a reference, so the new boxes land in mChecks itself, where they are
  // addressed by the TCheck indexes.
  for (auto& check : mChecks) check = new QCheckBox(mGroupParameters);
  mCheckDistinguish = new QCheckBox(mGroupParameters);
  mCheckSavePositions = new QCheckBox(mGroupParameters);
  auto* dataFiles = new QVBoxLayout(mGroupDataFiles);
  for (int i : {kDataTypes, kDirectories, kFilesOnOff, kFileParameters}) dataFiles->addWidget(mChecks[size_t(i)]);
  dataFiles->addWidget(mCheckDistinguish);
  auto* options = new QGridLayout(mGroupParameters);
  // The data files group spans rows 0 to 3 of the first column, next to the four boxes of the
  // second column. In the third column the two chart boxes take rows 0 and 1, which leaves row at
  // 2 for mCheckSavePositions. Row 4 is empty and takes up spare height.
  options->addWidget(mGroupDataFiles, 0, 0, 4, 1);
  int row = 0;
  for (int i : {kLongitudeRanges, kDateRanges, kPhaseCorrections, kNilErrorBars})
    options->addWidget(mChecks[size_t(i)], row++, 1);
  row = 0;
  for (int i : {kChartSize, kChartLayout}) options->addWidget(mChecks[size_t(i)], row++, 2);
  options->addWidget(mCheckSavePositions, row, 2);
  options->setRowStretch(4, 1);

  mGroupList = new QGroupBox(this);
  mList = new QListWidget(mGroupList);
  mList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // With sorting on, an added item goes to its place in the alphabet, so the list order, and with
  // it the order of destinations handed to a run, does not depend on the order of adding.
  mList->setSortingEnabled(true);
  mList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mButtonAdd = new QPushButton(mGroupList);
  mButtonDelete = new QPushButton(mGroupList);
  mButtonResetList = new QPushButton(mGroupList);
  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(mButtonAdd);
  listButtons->addWidget(mButtonDelete);
  listButtons->addWidget(mButtonResetList);
  listButtons->addStretch(1);
  auto* listLayout = new QVBoxLayout(mGroupList);
  listLayout->addWidget(mList, 1);
  listLayout->addLayout(listButtons);

  mButtonSynchronize = new QPushButton(this);
  mProgressBar = new QProgressBar(this);
  mProgressBar->setTextVisible(false);
  mButtonClose = new QPushButton(this);
  mButtonHelp = new QPushButton(this);
  mGroupSettings = new QGroupBox(this);
  mButtonSaveSettings = new QPushButton(mGroupSettings);
  mButtonLoadSettings = new QPushButton(mGroupSettings);
  mButtonResetSettings = new QPushButton(mGroupSettings);
  auto* settings = new QVBoxLayout(mGroupSettings);
  settings->addWidget(mButtonSaveSettings);
  settings->addWidget(mButtonLoadSettings);
  settings->addWidget(mButtonResetSettings);

  auto* side = new QVBoxLayout;
  side->addWidget(mButtonSynchronize);
  side->addWidget(mProgressBar);
  side->addWidget(mButtonClose);
  side->addWidget(mButtonHelp);
  side->addStretch(1);
  side->addWidget(mGroupSettings);

  auto* templateRow = new QHBoxLayout;
  templateRow->addWidget(mLabelTemplateFile);
  templateRow->addWidget(mEditTemplateFile, 1);
  templateRow->addWidget(mButtonTemplateFile);
  auto* main = new QVBoxLayout;
  main->addLayout(templateRow);
  main->addWidget(mGroupList, 1);
  main->addWidget(mGroupParameters);
  auto* all = new QHBoxLayout(this);
  all->addLayout(main, 1);
  all->addLayout(side);
  mRunner = new TWindowProgressRunner(this, mProgress, mProgressBar);
  mKeys = new TKeyPreview(this, [this](QWidget*, QKeyEvent* key) { return HandleKey(key); });
}

void TDialogSynchronisation::Connect() {
  connect(mButtonTemplateFile, &QToolButton::clicked, this, [this] { ButtonTemplateFileClick(); });
  connect(mButtonAdd, &QPushButton::clicked, this, [this] { ButtonAddFilesToSynchronizedClick(); });
  connect(mButtonDelete, &QPushButton::clicked, this, [this] { ButtonDeleteFilesToSynchronizedClick(); });
  connect(mButtonResetList, &QPushButton::clicked, this, [this] { ButtonResetFilesToSynchronizedClick(); });
  // Whether the delete button is enabled depends on the selection, so a change of it has to
  // refresh the state.
  connect(mList, &QListWidget::itemSelectionChanged, this, [this] { UpdateDialog(); });
  connect(mButtonSynchronize, &QPushButton::clicked, this, [this] { ButtonSynchronizeClick(); });
  connect(mButtonClose, &QPushButton::clicked, this, [this] { CloseWindow(); });
  connect(mButtonHelp, &QPushButton::clicked, this, [this] { ButtonHelpClick(); });
  connect(mButtonSaveSettings, &QPushButton::clicked, this, [this] { ButtonSaveSettingsClick(); });
  connect(mButtonLoadSettings, &QPushButton::clicked, this, [this] { ButtonLoadSettingsClick(); });
  connect(mButtonResetSettings, &QPushButton::clicked, this, [this] { ButtonResetSettingsClick(); });
}

// ---------------------------------------------------------------- texts and state

void TDialogSynchronisation::Repaint() {
  // A language or font chosen during a run waits for its end, as in the other run windows.
  mRepaintWhenRunEnds = mSychronisationInProgress;
  // The window works on its own copy, so a new language and new fonts must be fetched from the
  // global configuration. The controls are saved first because TransferToWindow below refills them
  // from mConfig and would otherwise bring back older values. During a run this is passed over and
  // the texts are set again in the old language; RunEnded calls Repaint once more.
  if (!mSychronisationInProgress) {
    TransferFromWindow();
    mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
    mConfig->CopyFonts(mGlobalConfig);
  }
  update();
  SetDialogTexts();
  if (!mSychronisationInProgress) TransferToWindow();
}

// Applies scale, font and language from mConfig, so it can be called again whenever one of them
// changes. It finishes with UpdateDialog, which sets the captions that depend on the template or
// on a run.
void TDialogSynchronisation::SetDialogTexts() {
  const double scale = mConfig->GetScaleFactor();
  mConfig->ScaleDialog(this);
  setMinimumSize(int(std::lround(kMinWidth96 * scale)), int(std::lround(kMinHeight96 * scale)));
  QFont dialogFont = font();
  mConfig->ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  mList->setFont(dialogFont);

  auto t = [this](TStringID id) { return mConfig->GetIDString(id); };
  setWindowTitle(t(_DlgSyncSettingsFiles01));
  mLabelTemplateFile->setText(t(_DlgSyncSettingsFiles02));
  mButtonTemplateFile->setToolTip(WithoutAmpersands(t(_DlgSyncSettingsFiles02)));
  mGroupParameters->setTitle(t(_DlgSyncSettingsFiles07));
  mGroupDataFiles->setTitle(t(_DlgSyncSettingsFiles08));
  // kDataTypes is left out on purpose: its wording depends on the kind of the template and is set
  // in UpdateDialog.
  const std::pair<int, TStringID> captions[] = {
      {kDirectories, _DlgSyncSettingsFiles10},    {kFilesOnOff, _DlgSyncSettingsFiles22},
      {kFileParameters, _DlgSyncSettingsFiles23}, {kLongitudeRanges, _DlgSyncSettingsFiles11},
      {kDateRanges, _DlgSyncSettingsFiles12},     {kPhaseCorrections, _DlgSyncSettingsFiles13},
      {kNilErrorBars, _DlgSyncSettingsFiles14},   {kChartSize, _DlgSyncSettingsFiles24},
      {kChartLayout, _DlgSyncSettingsFiles25},
  };
  for (const auto& [i, id] : captions) mChecks[size_t(i)]->setText(t(id));
  mCheckDistinguish->setText(t(_DlgSyncSettingsFiles36));
  mCheckSavePositions->setText(t(_DlgSyncSettingsFiles37));
  mGroupList->setTitle(t(_DlgSyncSettingsFiles03));
  mButtonAdd->setText(t(_DlgSyncSettingsFiles04));
  mButtonDelete->setText(t(_DlgSyncSettingsFiles05));
  mButtonResetList->setText(t(_DlgSyncSettingsFiles06));
  mButtonClose->setText(t(_DlgSyncSettingsFiles16));
  mButtonHelp->setText(t(_DlgSyncSettingsFiles17));
  mGroupSettings->setTitle(t(_DlgMeasurementSettingsGroupCaption));
  mButtonSaveSettings->setText(t(_DlgMapComputation57));
  mButtonLoadSettings->setText(t(_DlgMapComputation58));
  mButtonResetSettings->setText(t(_DlgSyncSettingsFiles06));
  UpdateDialog();
}

// Recomputes the state of the controls from the template name, the list and the running flag,
// without changing mConfig, so it may be called at any time after BuildControls. Hiding a check
// box does not untick it: TransferFromWindow still stores the value of a box that the present
// template does not show.
void TDialogSynchronisation::UpdateDialog() {
  const QString templateName = mEditTemplateFile->text();
  const TSyncKindGroup group = SyncKindGroupOfFile(templateName);
  const bool running = mSychronisationInProgress;
  switch (group) {
    case TSyncKindGroup::Selection:
      mChecks[kDataTypes]->setText(mConfig->GetIDString(_DlgSyncSettingsFiles09_ses));
      break;
    case TSyncKindGroup::Graphic:
      mChecks[kDataTypes]->setText(mConfig->GetIDString(_DlgSyncSettingsFiles09_grs));
      break;
    case TSyncKindGroup::PositionalAverages:
    case TSyncKindGroup::ErrorComputation:
      mChecks[kDataTypes]->setText(mConfig->GetIDString(_DlgSyncSettingsFiles09_pav));
      break;
    case TSyncKindGroup::None: mChecks[kDataTypes]->setText(QString()); break;
  }
  const bool selection = group == TSyncKindGroup::Selection;
  const bool chart = group == TSyncKindGroup::Graphic;
  const bool averages = group == TSyncKindGroup::PositionalAverages || group == TSyncKindGroup::ErrorComputation;
  mChecks[kPhaseCorrections]->setVisible(selection);
  mChecks[kNilErrorBars]->setVisible(selection);
  mChecks[kChartSize]->setVisible(chart);
  mChecks[kChartLayout]->setVisible(chart);
  mCheckSavePositions->setVisible(chart);
  mChecks[kDataTypes]->setVisible(!averages);
  mChecks[kFileParameters]->setVisible(!averages);

  // The running state plays no part here, because during a run this same button carries the stop
  // caption and has to stay usable.
  mButtonSynchronize->setEnabled(IsSynchronisationPossible(templateName, mList->count()));
  mButtonDelete->setEnabled(!mList->selectedItems().isEmpty() && !running);
  mButtonAdd->setEnabled(!templateName.isEmpty() && !running);
  mButtonResetList->setEnabled(!templateName.isEmpty() && !running);
  mGroupParameters->setVisible(!templateName.isEmpty());
  mButtonSynchronize->setText(mConfig->GetIDString(running ? _DlgSyncSettingsFiles35 : _DlgSyncSettingsFiles15));
  mButtonSynchronize->setIcon(style()->standardIcon(running ? QStyle::SP_BrowserStop : QStyle::SP_MediaPlay));
  // Disabling a group box disables its children too, so the list, its buttons and the option boxes
  // are locked with their groups. The help button is not listed and stays usable during a run.
  for (QWidget* w : std::initializer_list<QWidget*>{mLabelTemplateFile, mEditTemplateFile, mButtonTemplateFile,
                                                    mGroupParameters, mGroupList, mButtonClose, mGroupSettings})
    w->setEnabled(!running);
  mCheckDistinguish->setVisible(HasOldEditions(mBody));
  mProgressBar->setVisible(running);
}

// Overwrites the controls with the set-up in mConfig, so edits not yet stored by
// TransferFromWindow are lost. File names are stored relative to the planet's folder and shown as
// absolute paths; an empty template name stays empty and is not turned into a folder path.
void TDialogSynchronisation::TransferToWindow() {
  if (!IsRealPlanet(mBody)) return;
  TClassConfigSynchronisation& s = *mConfig->Data(mBody).mSynchronisationConfig;
  const QString templateName = s.mTemplateFileNameRelativ_WIDE.isEmpty()
                                   ? QString()
                                   : PlanetRelativeToAbsolutePath(s.mTemplateFileNameRelativ_WIDE, mBody);
  mEditTemplateFile->setText(templateName);
  mList->clear();
  for (const QString& name : s.mDestinationFilesListRelativ_WIDE)
    mList->addItem(PlanetRelativeToAbsolutePath(name, mBody));
  for (int i = 0; i < int(mChecks.size()); ++i) mChecks[size_t(i)]->setChecked(*Flag(s.mData, i));
  // Corrects the stored value as well as the display, so a set-up loaded with false still ends up
  // as true for a body without the choice.
  if (!HasOldEditions(mBody)) s.mData2.mDistinguishDifferentFileExtension = true;
  mCheckDistinguish->setChecked(s.mData2.mDistinguishDifferentFileExtension);
  mCheckSavePositions->setChecked(s.mData3.mCheckDriftChartSaveObjectPositions);
  UpdateDialog();
}

// Counterpart of TransferToWindow: it rebuilds the stored list from the shown one and turns
// absolute paths back into relative ones. Handlers that change the template or the list call it at
// their end, and saving, starting a run and closing call it first, so that they work with what the
// window shows.
void TDialogSynchronisation::TransferFromWindow() {
  if (!IsRealPlanet(mBody)) return;
  TClassConfigSynchronisation& s = *mConfig->Data(mBody).mSynchronisationConfig;
  const QString templateName = mEditTemplateFile->text();
  s.mTemplateFileNameRelativ_WIDE =
      templateName.isEmpty() ? QString() : AbsoluteToPlanetRelativePath(templateName, mBody);
  s.mDestinationFilesListRelativ_WIDE.clear();
  for (int i = 0; i < mList->count(); ++i)
    s.mDestinationFilesListRelativ_WIDE << AbsoluteToPlanetRelativePath(mList->item(i)->text(), mBody);
  for (int i = 0; i < int(mChecks.size()); ++i) *Flag(s.mData, i) = mChecks[size_t(i)]->isChecked();
  // For bodies other than Jupiter and Saturn the left side is true, so the state of the hidden
  // check box does not count.
  s.mData2.mDistinguishDifferentFileExtension = !HasOldEditions(mBody) || mCheckDistinguish->isChecked();
  s.mData3.mCheckDriftChartSaveObjectPositions = mCheckSavePositions->isChecked();
  UpdateDialog();
}

// Returns true when the key has been dealt with here. Escape has two meanings: during a run it
// takes the path of the stop button, otherwise it closes the window if the configuration allows
// that.
bool TDialogSynchronisation::HandleKey(QKeyEvent* key) {
  const int k = key->key();
  if (k == Qt::Key_Control) return false;
  if (k == Qt::Key_Escape) {
    if (mSychronisationInProgress) {
      ButtonSynchronizeClick();
      return true;
    }
    if (mConfig->EscapeClosesWindows()) {
      CloseWindow();
      return true;
    }
    return false;
  }
  if (k == Qt::Key_F1) {
    ButtonHelpClick();
    return true;
  }
  if (k == Qt::Key_F2 || k == Qt::Key_F3) {
    // During a run both keys do nothing but still count as handled.
    if (!mSychronisationInProgress) (k == Qt::Key_F2) ? ButtonSaveSettingsClick() : ButtonLoadSettingsClick();
    return true;
  }
  // F12 only starts a run. Without the test it would reach the stop question, since
  // ButtonSynchronizeClick serves both purposes.
  if (k == Qt::Key_F12 && !mSychronisationInProgress) {
    ButtonSynchronizeClick();
    return true;
  }
  return false;
}

void TDialogSynchronisation::closeEvent(QCloseEvent* event) {
  // Leaving here during a run keeps the window, and the data the worker uses, alive, and nothing
  // is copied to the global configuration.
  if (RefuseCloseDuringRun(event, mSychronisationInProgress)) return;
  TransferFromWindow();
  if (IsRealPlanet(mBody)) {
    // Only now do the edits of this window reach the global configuration, and only the set-up and
    // its file name for mBody; other parts of the working copy, such as fonts, are not written
    // back.
    mGlobalConfig.Data(mBody).mSynchronisationSettingsFileNameRelativ_WIDE =
        mConfig->Data(mBody).mSynchronisationSettingsFileNameRelativ_WIDE;
    mGlobalConfig.Data(mBody).mSynchronisationConfig->CopyData(*mConfig->Data(mBody).mSynchronisationConfig);
  }
  QWidget::closeEvent(event);
}

void TDialogSynchronisation::CloseWindow() {
  // Inside an MDI area the frame is closed, not just its content, which would leave an empty frame
  // behind. The frame in turn asks this widget to close, so closeEvent still runs.
  if (QWidget* frame = parentWidget(); frame && qobject_cast<QMdiSubWindow*>(frame)) {
    frame->close();
  } else {
    close();
  }
}

void TDialogSynchronisation::ButtonHelpClick() {
  mConfig->CallHelpTopic(QStringLiteral("AdminSynchroniseSettingsFiles"));
}

// ---------------------------------------------------------------- template and list

void TDialogSynchronisation::ButtonTemplateFileClick() {
  if (mSychronisationInProgress) return;
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFile;
  request.mFilter = mConfig->GetIDString(mBody == _Jupiter  ? _DlgSyncSettingsFiles19
                                         : mBody == _Saturn ? _DlgSyncSettingsFiles20
                                                            : _DlgSyncSettingsFiles21);
  request.mTitle = mConfig->GetIDString(_DlgSyncSettingsFiles18);
  request.mFileMustExist = true;
  const QString current = mEditTemplateFile->text();
  request.mInitialFolder = current.isEmpty() ? mConfig->GetDataPath(mBody) : ExtractFilePath(current);
  if (RunFileDialog(this, request) && !request.mFiles.isEmpty()) {
    const QString chosen = request.mFiles.first();
    // The listed destinations were chosen to suit the old template's file type, so a template of
    // another type starts with an empty list. This must come before the field is overwritten, as
    // current is compared with the new choice.
    if (GetFileTypeFromFileName(chosen) != GetFileTypeFromFileName(current)) mList->clear();
    mEditTemplateFile->setText(chosen);
  }
  UpdateDialog();
  TransferFromWindow();
}

// Adds the names that are neither the template nor already listed, and reports the latter in one
// message at the end. With template A and B in the list, adding A, B and C lists C, names B as a
// duplicate and passes over A silently. The sorting gives the message an alphabetical order
// regardless of case.
void TDialogSynchronisation::AddDestinations(const QStringList& names) {
  QStringList sorted = names;
  std::sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  QStringList duplicates;
  for (const QString& name : sorted) {
    if (name == mEditTemplateFile->text()) continue;
    // A second listing would replace the first backup by a copy of the file
    // already synchronised.
    if (!mList->findItems(name, Qt::MatchExactly).isEmpty()) {
      duplicates << name;
      continue;
    }
    mList->addItem(name);
  }
  if (!duplicates.isEmpty()) {
    ShowInformationBox(
        mConfig.get(), windowTitle(),
        FormatText(mConfig->GetIDString(_DlgSyncSettingsFilesDuplicate), {duplicates.join(QStringLiteral(", "))}));
  }
}

void TDialogSynchronisation::ButtonAddFilesToSynchronizedClick() {
  if (mSychronisationInProgress) return;
  TAddTexts texts{};
  // The template's kind decides which files are offered, so without a recognised template nothing
  // can be added.
  if (!AddTextsOf(SyncKindGroupOfFile(mEditTemplateFile->text()), texts)) return;
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFiles;
  request.mFilter = mConfig->GetIDString(mBody == _Jupiter  ? texts.jupiter
                                         : mBody == _Saturn ? texts.saturn
                                                            : texts.other);
  request.mDefaultExtension = mConfig->GetIDString(texts.ext);
  request.mTitle = mConfig->GetIDString(texts.title);
  request.mFileMustExist = true;
  request.mInitialFolder = ExtractFilePath(mEditTemplateFile->text());
  if (RunFileDialog(this, request) && !request.mFiles.isEmpty()) AddDestinations(request.mFiles);
  UpdateDialog();
  TransferFromWindow();
}

void TDialogSynchronisation::ButtonDeleteFilesToSynchronizedClick() {
  if (mSychronisationInProgress) return;
  // Runs from the end because takeItem moves later rows up. Going forwards with rows 1 and 2
  // selected, taking row 1 would move the other to row 1 while the loop went on to row 2. takeItem
  // also gives up ownership of the item, hence the delete.
  for (int i = mList->count() - 1; i >= 0; --i) {
    if (mList->item(i)->isSelected()) delete mList->takeItem(i);
  }
  UpdateDialog();
  TransferFromWindow();
}

void TDialogSynchronisation::ButtonResetFilesToSynchronizedClick() {
  if (mSychronisationInProgress) return;
  mList->clear();
  UpdateDialog();
  TransferFromWindow();
}

// ---------------------------------------------------------------- the run

void TDialogSynchronisation::ButtonSynchronizeClick() {
  // The same button starts and stops. While the question below is open, the window can still
  // receive events, so mCancelProcess marks it as pending and keeps a second press from opening
  // another one.
  if (mSychronisationInProgress) {
    // The question is asked here, on the window's thread; the run stops
    // before its next destination or comparison once the answer is Yes.
    if (mCancelProcess) return;
    mCancelProcess = true;
    if (AskYesNo(mConfig.get(), QString(), mConfig->GetIDString(_DlgSelection90), tkbNo) == mrYes) {
      mRunner->RequestStop();
    }
    mCancelProcess = false;
    return;
  }
  TransferFromWindow();
  // Checked again because F12 calls this method directly, even when the button is disabled.
  if (!IsSynchronisationPossible(mEditTemplateFile->text(), mList->count())) return;
  if (AskYesNo(mConfig.get(), windowTitle(), mConfig->GetIDString(_DlgSyncSettingsFiles26), tkbNo) != mrYes) return;
  // Options, template name and destinations are collected here and copied into the worker's
  // function, so the worker does not have to read controls or mConfig, which belong to the
  // window's thread.
  const TSynchronisationOptions options = OptionsFrom(*mConfig->Data(mBody).mSynchronisationConfig, mBody);
  mRunTemplate = mEditTemplateFile->text();
  QStringList destinations;
  for (int i = 0; i < mList->count(); ++i) destinations << mList->item(i)->text();
  mCancelProcess = false;
  // Clears the outcome of the previous run, so RunEnded cannot report old counts or skipped files.
  mRunResult = TSynchronisationResult();
  // Must be set before UpdateDialog, which locks the controls and shows the progress bar on the
  // strength of it. The bar's range is the number of destinations.
  mSychronisationInProgress = true;
  mProgressBar->setRange(0, int(destinations.size()));
  mProgressBar->setValue(0);
  UpdateDialog();
  const QString templateName = mRunTemplate;
  // The work function fills mRunResult and reports through mProgress, both members of this window,
  // so the window must outlive the run; closeEvent and the destructor see to that. RunEnded reads
  // the result only after the work is over.
  mRunner->Start([this, templateName, destinations,
                  options] { mRunResult = RunSynchronisation(templateName, destinations, options, &mProgress); },
                 [] {}, [this] { RunEnded(); });
}

void TDialogSynchronisation::RunEnded() {
  // Both flags are cleared before Repaint, which takes over a new language or font only when no
  // run is in progress.
  mSychronisationInProgress = false;
  mCancelProcess = false;
  // Before the outcome is told, so that it comes in the language just chosen.
  if (std::exchange(mRepaintWhenRunEnds, false)) Repaint();
  // Needed even after no Repaint, to unlock the controls and turn the stop button back into the
  // start button.
  UpdateDialog();
  const TSynchronisationResult& r = mRunResult;
  // There are three outcomes: a template that could not be loaded gives an error, a cancelled run
  // ends without a message, and a completed one is kept in mLastResult and reported with its
  // counts, for example 4 saved of 5. mLastResult therefore still holds the last completed run
  // after a failure or a stop.
  if (!r.templateLoaded) {
    ShowErrorBox(mConfig.get(), windowTitle(),
                 mConfig->GetIDString(_DlgSelection05) + mRunTemplate + mConfig->GetIDString(_DlgSelection06));
  } else if (!r.cancelled) {
    mLastResult = r;
    PlayProgramSound(TProgramSound::kChimes);
    QString text =
        FormatText(mConfig->GetIDString(_DlgSyncSettingsFiles27), {QString::number(r.saved), QString::number(r.total)});
    // Destinations that were passed over are named, so none is missed unseen.
    if (!r.skipped.isEmpty())
      text += QStringLiteral("\n\n") + mConfig->GetIDString(_DlgSyncSettingsFilesSkipped) + QLatin1Char('\n') +
              r.skipped.join(QLatin1Char('\n'));
    ShowInformationBox(mConfig.get(), windowTitle(), text);
  }
  // Sent for each of the three outcomes, after any message has been shown, so a listener has to
  // look at the results to tell them apart.
  emit RunFinished();
}

// ---------------------------------------------------------------- the set-up

TFileDialogRequest TDialogSynchronisation::SettingsFileRequest(int mode, TStringID title) const {
  // Prepares the dialog for both saving and loading. It starts from the settings file last used
  // for this body; if there is none, it opens in the body's data folder. Callers add what differs,
  // such as mFileMustExist for loading.
  const QString& last = mConfig->Data(mBody).mSynchronisationSettingsFileNameRelativ_WIDE;
  const QString current = last.isEmpty() ? QString() : PlanetRelativeToAbsolutePath(last, mBody);
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::TMode(mode);
  request.mFilter = mConfig->GetIDString(_DlgSyncSettingsFiles29);
  request.mDefaultExtension = mConfig->GetIDString(_DlgSyncSettingsFiles30);
  request.mTitle = mConfig->GetIDString(title);
  request.mInitialFolder = current.isEmpty() ? mConfig->GetDataPath(mBody) : ExtractFilePath(current);
  request.mFileName = ExtractFileName(current);
  return request;
}

void TDialogSynchronisation::ButtonSaveSettingsClick() {
  if (mSychronisationInProgress || !IsRealPlanet(mBody)) return;
  // SaveData writes what mConfig holds, so the state of the controls has to be stored there first.
  TransferFromWindow();
  TConfigData& d = mConfig->Data(mBody);
  TFileDialogRequest request = SettingsFileRequest(TFileDialogRequest::SaveFile, _DlgSyncSettingsFiles33);
  QString chosen;
  const QString ext = request.mDefaultExtension;
  if (!ChooseNameToWrite(
          this, request, mConfig.get(), mGlobalConfig.mGlobalData.mSkipOverwriteQuestions,
          [ext](const QString& name) {
            // Completes a name typed without extension, working on a copy because the argument is
            // const.
            QString n = name;
            AddDefaultFileExt(ext, n);
            return n;
          },
          chosen))
    return;
  if (d.mSynchronisationConfig->SaveData(chosen)) {
    // The name is remembered only after a successful write, so a failed attempt does not change
    // which file the next dialog proposes.
    d.mSynchronisationSettingsFileNameRelativ_WIDE = AbsoluteToPlanetRelativePath(chosen, mBody);
  } else {
    ShowErrorBox(mConfig.get(), windowTitle(), FormatText(mConfig->GetIDString(_DlgSyncSettingsFiles34), {chosen}));
  }
}

// Returns true once the set-up in mConfig has been replaced; the caller must then refresh the
// controls. A file for another body or of a newer version gets its own message and returns
// directly, while the other failures leave the switch by break and share the general error at the
// end.
bool TDialogSynchronisation::LoadSettingsFile(const QString& name) {
  TConfigData& d = mConfig->Data(mBody);
  TPlanet stored = _Unknown;
  int32_t version = 0;
  switch (CheckSynchronisationFile(name, mBody, stored, version)) {
    case TSysFileCheck::Ok:
      if (d.mSynchronisationConfig->LoadData(name)) return true;
      break;
    case TSysFileCheck::OtherBody:
      ShowErrorBox(mConfig.get(), windowTitle(),
                   FormatText(mConfig->GetIDString(_DlgSyncSettingsFilesOtherBody),
                              {name, mConfig->PlanetName(stored), mConfig->PlanetName(mBody)}));
      return false;
    case TSysFileCheck::Newer:
      ShowErrorBox(
          mConfig.get(), windowTitle(),
          FormatText(mConfig->GetIDString(_DlgSyncSettingsFilesNewerVersion),
                     {name, QString::number(version), QString::number(TClassConfigSynchronisation::kVersion)}));
      return false;
    case TSysFileCheck::NotSynchronisationSettings: {
      // A whole-program settings file carries every body's set-up.
      TClassConfig whole(false, true);
      // The file is loaded into a temporary configuration that starts as a copy of mConfig, and
      // only the set-up for mBody is taken from it. Loading into mConfig directly would replace
      // the window's other settings too.
      whole.CopyData(*mConfig);
      if (whole.LoadData(name) && d.mSynchronisationConfig->CopyData(*whole.Data(mBody).mSynchronisationConfig))
        return true;
      break;
    }
  }
  ShowErrorBox(mConfig.get(), windowTitle(), FormatText(mConfig->GetIDString(_DlgSyncSettingsFiles32), {name}));
  return false;
}

void TDialogSynchronisation::ButtonLoadSettingsClick() {
  if (mSychronisationInProgress || !IsRealPlanet(mBody)) return;
  TConfigData& d = mConfig->Data(mBody);
  TFileDialogRequest request = SettingsFileRequest(TFileDialogRequest::OpenFile, _DlgSyncSettingsFiles31);
  request.mFileMustExist = true;
  if (!RunFileDialog(this, request) || request.mFiles.isEmpty()) return;
  const QString name = request.mFiles.first();
  // On failure LoadSettingsFile has already told the user, and neither the remembered name nor the
  // controls are touched.
  if (!LoadSettingsFile(name)) return;
  d.mSynchronisationSettingsFileNameRelativ_WIDE = AbsoluteToPlanetRelativePath(name, mBody);
  TransferToWindow();
}

void TDialogSynchronisation::ButtonResetSettingsClick() {
  if (mSychronisationInProgress || !IsRealPlanet(mBody)) return;
  if (AskYesNo(mConfig.get(), QString(), mConfig->GetIDString(_DlgSyncSettingsFiles28), tkbNo) != mrYes) return;
  TConfigData& d = mConfig->Data(mBody);
  // Forgetting the name keeps the next save from proposing the old file for the reset set-up. The
  // reset applies to the working copy and reaches the global configuration when the window closes.
  d.mSynchronisationSettingsFileNameRelativ_WIDE.clear();
  d.mSynchronisationConfig->ResetData();
  TransferToWindow();
}
