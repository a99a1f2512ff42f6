/*
 * A dialog that repairs a chosen data folder and then the configuration in memory. ButtonOKClick
 * hands RepairDataFolder to the runner, and RunEnded takes up its result. Two flags,
 * mProcessInProgress and mFinished, lead from waiting through running to finished, and there is no
 * way back, so each dialog does one run. While it runs, closing is refused and the cancel button
 * asks for a stop; before and after, that button closes the dialog.
 */
#include "admin/ui/dialog_repair_data_directory.h"

#include "base/menu_images.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/key_preview.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/sound_player.h"
#include "settings/config.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kWidth96 = 520;

// Either kind of slash counts as a separator: "D:\data\" stays as it is, while "D:/data" becomes
// "D:/data/".
QString WithTrailingSeparator(QString folder) {
  if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('/');
  return folder;
}
}  // namespace

TDialogRepairTaliskorDataDirectory::TDialogRepairTaliskorDataDirectory(QWidget* parent, TClassConfig& config)
    : QDialog(parent), mConfig(config) {
  // Must come first, as the texts and sizes below are set on the controls it creates.
  BuildControls();
  const TPlanet body = mConfig.mGlobalData.mApplicationPlanet;
  setWindowIcon(PlanetIcon(body));
  mConfig.ScaleDialog(this);
  QFont dialogFont = font();
  mConfig.ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  setWindowTitle(mConfig.GetIDString(_DlgRepairTaliskorDataDirectory_01));
  const QString dataPath = WithTrailingSeparator(mConfig.GetDataPath());
  const QString twoBreaks = QStringLiteral("\n\n");
  // Only the first text and the path placeholder go through FormatText. The other three texts are
  // added afterwards, so a percent sign in them is not taken for a placeholder.
  mLabelDescription->setText(
      FormatText(mConfig.GetIDString(_DlgRepairTaliskorDataDirectory_02) + twoBreaks + QStringLiteral("%s"),
                 {mConfig.PlanetName(body), dataPath}) +
      twoBreaks + mConfig.GetIDString(_DlgRepairTaliskorDataDirectory_03) + twoBreaks +
      mConfig.GetIDString(_DlgRepairTaliskorDataDirectory_04) + twoBreaks +
      mConfig.GetIDString(_DlgRepairTaliskorDataDirectory_05));
  mButtonOK->setText(mConfig.GetIDString(_DlgRenameFile03));
  mButtonCancel->setText(mConfig.GetIDString(_DlgRenameFile04));
  mLabelSubDirectory->setText(mConfig.GetIDString(_DlgRepairTaliskorDataDirectory_08) + QStringLiteral(" :"));
  mEditSubDirectory->setText(dataPath);
  // The base width grows with the scale factor: at 1.5, 520 becomes 780.
  setMinimumWidth(int(std::lround(kWidth96 * mConfig.GetScaleFactor())));
  adjustSize();
}

void TDialogRepairTaliskorDataDirectory::showEvent(QShowEvent* event) {
  // The wrapped explanation needs its full height at the width the dialog
  // has when shown: fonts and scale are final only then.
  const int needed = layout()->totalHeightForWidth(width());
  // The height is only ever raised, so a dialog that is already tall enough keeps its size when
  // shown again.
  if (needed > minimumHeight()) setMinimumHeight(needed);
  if (needed > height()) resize(width(), needed);
  QDialog::showEvent(event);
}

TDialogRepairTaliskorDataDirectory::~TDialogRepairTaliskorDataDirectory() {
  // The runner works with mProgress and the progress bar. It is deleted here because members are
  // destroyed before QDialog's destructor would remove child objects.
  delete mRunner;
  mRunner = nullptr;
}

void TDialogRepairTaliskorDataDirectory::BuildControls() {
  mLabelDescription = new QLabel(this);
  mLabelDescription->setWordWrap(true);
  mLabelSubDirectory = new QLabel(this);
  mEditSubDirectory = new QLineEdit(this);
  // The folder can be changed only through the folder dialog, so no half-typed path reaches the
  // repair.
  mEditSubDirectory->setReadOnly(true);
  QPalette cream = mEditSubDirectory->palette();
  cream.setColor(QPalette::Base, QColor(255, 251, 240));
  cream.setColor(QPalette::Text, Qt::black);
  mEditSubDirectory->setPalette(cream);
  mButtonSelectSubDirectory = new QToolButton(this);
  mButtonSelectSubDirectory->setText(QStringLiteral("..."));
  mProgressBar = new QProgressBar(this);
  mProgressBar->setTextVisible(false);
  mProgressBar->hide();
  mButtonOK = new QPushButton(this);
  mButtonOK->setDefault(true);
  mButtonCancel = new QPushButton(this);

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(mEditSubDirectory, 1);
  folderRow->addWidget(mButtonSelectSubDirectory);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(mButtonOK);
  buttons->addWidget(mButtonCancel);
  auto* all = new QVBoxLayout(this);
  all->addWidget(mLabelDescription);
  all->addWidget(mLabelSubDirectory);
  all->addLayout(folderRow);
  all->addWidget(mProgressBar);
  all->addStretch(1);
  all->addLayout(buttons);

  mRunner = new TWindowProgressRunner(this, mProgress, mProgressBar);
  connect(mButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(mButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  connect(mButtonSelectSubDirectory, &QToolButton::clicked, this, [this] { ButtonSelectSubDirectoryClick(); });
  mKeys = new TKeyPreview(this, [this](QWidget*, QKeyEvent* key) {
    if (key->key() == Qt::Key_Escape) {
      // During a run Escape asks for a stop even if the user has turned off closing windows with
      // Escape.
      if (mConfig.EscapeClosesWindows() || mProcessInProgress) ButtonCancelClick();
      return true;  // Escape never closes the dialog past the rules above
    }
    return false;
  });
}

void TDialogRepairTaliskorDataDirectory::ButtonSelectSubDirectoryClick() {
  if (mProcessInProgress || mFinished) return;
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::SelectFolder;
  request.mTitle = mConfig.GetIDString(_DlgRepairTaliskorDataDirectory_08);
  const QString current = mEditSubDirectory->text().trimmed();
  // The folder dialog opens at the folder now shown, or at the data path if the field is empty.
  request.mInitialFolder = current.isEmpty() ? mConfig.GetDataPath() : current;
  if (RunFileDialog(this, request) && !request.mFiles.isEmpty())
    mEditSubDirectory->setText(WithTrailingSeparator(request.mFiles.first()));
}

void TDialogRepairTaliskorDataDirectory::ButtonOKClick() {
  // Refuses a second start during a run and after it.
  if (mProcessInProgress || mFinished) return;
  mButtonOK->hide();
  mButtonSelectSubDirectory->setEnabled(false);
  // Set before the runner starts, so that no attempt to close can slip in while the run is
  // beginning.
  mProcessInProgress = true;
  mProgressBar->show();
  // Folder and body are read here and captured by value, so the job needs neither the line edit
  // nor the configuration.
  const QString folder = mEditSubDirectory->text().trimmed();
  const TPlanet body = mConfig.mGlobalData.mApplicationPlanet;
  mRunner->Start([this, folder, body] { mResult = RepairDataFolder(folder, body, mProgress); }, [] {},
                 [this] { RunEnded(); });
}

void TDialogRepairTaliskorDataDirectory::RunEnded() {
  // The configuration in memory is repaired here, on the window's thread,
  // only after a whole walk of a folder that held anything.
  if (!mResult.cancelled && mResult.entries > 0) {
    bool breakProcess = false;
    mConfig.RepairReferences(mConfig.GetIDString(_DlgRepairTaliskorDataDirectory_06), false, breakProcess);
    mConfigRepaired = true;
  }
  mProgressBar->hide();
  mProcessInProgress = false;
  mFinished = true;
  // The cancel button takes the hidden OK button's icon and a new caption. With mProcessInProgress
  // cleared, a click on it now closes the dialog.
  mButtonCancel->setIcon(mButtonOK->icon());
  mButtonCancel->setText(mConfig.GetIDString(_DlgRepairTaliskorDataDirectory_07));
  mButtonCancel->setDefault(true);
  mButtonCancel->setFocus();
  PlayProgramSound(TProgramSound::kChimes);
  // The counts appear only together with failures, whose names follow one per line; a run without
  // failures ends with the sound alone.
  if (!mResult.failed.isEmpty()) {
    ShowWarningBox(&mConfig, windowTitle(),
                   FormatText(mConfig.GetIDString(_DlgRepairTaliskorDataDirectory_Result),
                              {QString::number(mResult.settingsFiles), QString::number(mResult.rewritten)}) +
                       QStringLiteral("\n\n") + mConfig.GetIDString(_DlgRepairTaliskorDataDirectory_Failed) +
                       QLatin1Char('\n') + mResult.failed.join(QLatin1Char('\n')));
  }
  // Sent last, when the flags, the result and mConfigRepaired already have their final values.
  emit RunFinished();
}

void TDialogRepairTaliskorDataDirectory::ButtonCancelClick() {
  if (mProcessInProgress) {
    // This only asks for the stop. The dialog stays open until RunEnded has cleared the flag.
    mRunner->RequestStop();
    return;
  }
  // The dialog ends as Rejected even after a successful repair, so its result code does not tell
  // whether anything was done.
  done(QDialog::Rejected);
}

void TDialogRepairTaliskorDataDirectory::reject() {
  if (mProcessInProgress) return;  // closing is refused during a run
  QDialog::reject();
}

// Covers closing through the window frame, as reject() covers the dialog's own way out; both must
// refuse while the job still uses this object's members.
void TDialogRepairTaliskorDataDirectory::closeEvent(QCloseEvent* event) {
  if (mProcessInProgress) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}
