/*
 * Asks for a record or drift file and a new name, then has the file renamed and reports how it
 * went. A file enters through SetFileToBeRenamed, whether picked in the open dialog or handed in
 * by a caller, and that fills both fields. ButtonOKClick checks the input again, calls
 * RenameRecordFileTo and turns its outcome into a message and a modal result. The configuration
 * supplies texts, scaling and the last used file of the current body.
 */
#include "admin/ui/record_rename_dialog.h"

#include "admin/record_rename.h"
#include "admin/ui/objects_file_open_dialog.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/form_helpers.h"
#include "base/ui/key_preview.h"
#include "base/ui/message_box.h"
#include "base/ui/sound_player.h"
#include "settings/config.h"
#include "settings/config_admin_tools.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {
// Width at scale factor 1; at a factor of 1.5 the minimum width becomes 720.
constexpr int kWidth96 = 480;
}  // namespace

// The order matters: the controls must exist before they get texts, the labels must have their
// texts before accelerators are removed from them, and the size comes last because sizeHint
// depends on the font and the texts.
TDialogRenameFile::TDialogRenameFile(QWidget* parent, TClassConfig& config) : QDialog(parent), mConfig(config) {
  BuildControls();
  mConfig.ScaleDialog(this);
  QFont dialogFont = font();
  mConfig.ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  setWindowIcon(PlanetIcon(mConfig.mGlobalData.mApplicationPlanet));
  setWindowTitle(mConfig.GetIDStringWithoutUnderline(_PDMainMenu66));
  mButtonOK->setText(mConfig.GetIDString(_DlgRenameFile03));
  mButtonCancel->setText(mConfig.GetIDString(_DlgRenameFile04));
  mButtonHelp->setText(mConfig.GetIDString(_DlgRenameFile05));
  mLabelFileToBeRenamed->setText(mConfig.GetIDString(_DlgRenameFile01));
  mButtonSelectFileToBeRenamed->setText(mConfig.GetIDString(_DlgRenameFile06));
  mLabelNewFileName->setText(mConfig.GetIDString(_DlgRenameFile02));
  // The chosen file is shown, not typed: its label has no key of its own.
  RemoveAcceleratorsOfLabelsWithoutBuddy(this);
  setMinimumWidth(int(std::lround(kWidth96 * mConfig.GetScaleFactor())));
  // The height is pinned to what the layout asks for, so the user can stretch the dialog in width
  // but not in height.
  setFixedHeight(sizeHint().height());
}

void TDialogRenameFile::BuildControls() {
  mLabelFileToBeRenamed = new QLabel(this);
  mEditFileToBeRenamed = new QLineEdit(this);
  mEditFileToBeRenamed->setReadOnly(true);
  // Keeps the Tab key and the mouse from putting the focus into a field that can't be edited.
  mEditFileToBeRenamed->setFocusPolicy(Qt::NoFocus);
  QPalette cream = mEditFileToBeRenamed->palette();
  cream.setColor(QPalette::Base, QColor(255, 251, 240));
  // The text colour is set along with the light background, as a dark desktop theme would
  // otherwise put light text on it.
  cream.setColor(QPalette::Text, Qt::black);
  mEditFileToBeRenamed->setPalette(cream);
  mButtonSelectFileToBeRenamed = new QPushButton(this);
  // Push buttons in a QDialog are auto-default, so a focused one would take the Enter key.
  // Switching this off here and on Cancel and Help leaves Enter to the OK button.
  mButtonSelectFileToBeRenamed->setAutoDefault(false);
  mLabelNewFileName = new QLabel(this);
  mEditNewFileName = new QLineEdit(this);
  // The buddy gives the label's accelerator a field to jump to, and it also exempts this label
  // when the constructor strips the accelerators of labels without one.
  mLabelNewFileName->setBuddy(mEditNewFileName);
  mButtonOK = new QPushButton(this);
  mButtonOK->setDefault(true);
  mButtonCancel = new QPushButton(this);
  mButtonCancel->setAutoDefault(false);
  mButtonHelp = new QPushButton(this);
  mButtonHelp->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(mLabelFileToBeRenamed, 0, 0, 1, 2);
  grid->addWidget(mEditFileToBeRenamed, 1, 0);
  grid->addWidget(mButtonSelectFileToBeRenamed, 1, 1);
  grid->addWidget(mLabelNewFileName, 2, 0, 1, 2);
  grid->addWidget(mEditNewFileName, 3, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(mButtonOK);
  buttons->addWidget(mButtonCancel);
  buttons->addWidget(mButtonHelp);
  grid->addLayout(buttons, 4, 0, 1, 2);
  grid->setColumnStretch(0, 1);

  connect(mButtonSelectFileToBeRenamed, &QPushButton::clicked, this, [this] { ButtonSelectFileToBeRenamedClick(); });
  connect(mButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(mButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  connect(mButtonHelp, &QPushButton::clicked, this, [this] { ButtonHelpClick(); });
  // Escape is reported as handled even when the configuration doesn't let it close windows,
  // because QDialog would otherwise reject itself on that key.
  mKeys = new TKeyPreview(this, [this](QWidget*, QKeyEvent* key) {
    if (key->key() != Qt::Key_Escape) return false;
    if (mConfig.EscapeClosesWindows()) ButtonCancelClick();
    return true;
  });
}

// An empty name or a file of a kind that can't be renamed is ignored without a message, and an
// earlier choice stays. Otherwise the new name starts as the old one without folder and extension,
// ready to be edited.
void TDialogRenameFile::SetFileToBeRenamed(const QString& fileName) {
  if (fileName.isEmpty() || !IsRenameableRecordFile(fileName)) return;
  mEditFileToBeRenamed->setText(fileName);
  mEditNewFileName->setText(FileNameWithoutExt(ExtractFileName(fileName)));
  mEditNewFileName->setFocus();
}

// Opens in the folder of the file last remembered for the current body, or in the data folder if
// there is none. When the current body is not a real planet, its settings are not touched and the
// data folder is used.
void TDialogRenameFile::ButtonSelectFileToBeRenamedClick() {
  const TPlanet body = TPlanet(mConfig.mGlobalData.mApplicationPlanet);
  const QString last =
      IsRealPlanet(body) ? mConfig.Data(body).mAdminToolsConfig->mLastRenamedFileAbsolut_WIDE : QString();
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFile;
  request.mTitle = mConfig.GetIDStringWithoutUnderline(_DlgRenameFile01);
  request.mFilter = mConfig.GetIDString(body == _Jupiter  ? _DlgRenameFileFilterJupiter
                                        : body == _Saturn ? _DlgRenameFileFilterSaturn
                                                          : _DlgRenameFileFilterDefault);
  request.mInitialFolder = last.isEmpty() ? mConfig.GetDataPath() : ExtractFilePath(last);
  request.mPathMustExist = true;
  request.mFileMustExist = true;
  // The local reference lets the callback capture the configuration alone and not the whole
  // dialog.
  TClassConfig& config = mConfig;
  request.mShowDialog = [&config](QWidget* parent, TFileDialogRequest& r) {
    TDialogOpenObjectsAndDriftFiles dialog(parent, config, QString());
    return RunFileDialogWithPreview(dialog, r);
  };
  // Goes through SetFileToBeRenamed, so a picked file passes the same check as one handed in by a
  // caller.
  if (RunFileDialog(this, request) && !request.mFiles.isEmpty()) SetFileToBeRenamed(request.mFiles.first());
}

// Unusable input returns quietly and leaves the dialog open. A name already taken gives a message
// and also keeps it open, so that another can be tried. A successful rename closes with Accepted,
// any other failure with kAborted.
void TDialogRenameFile::ButtonOKClick() {
  const QString oldName = mEditFileToBeRenamed->text().trimmed();
  // Checked again here because the file may have been moved or deleted since it was chosen.
  if (oldName.isEmpty() || !QFileInfo(oldName).isFile() || !IsRenameableRecordFile(oldName)) return;
  const QString target = RenameTargetName(oldName, mEditNewFileName->text());
  if (target.isEmpty()) return;
  // Catches the common case before anything is touched. The rename can still report TargetExists,
  // for instance when the file appears after this check, so that outcome is handled below too.
  if (QFileInfo::exists(target)) {
    ShowErrorBox(&mConfig, QString(), FormatText(mConfig.GetIDString(_DlgRenameFile_ErrorFileExists), {target}));
    return;
  }
  const TPlanet body = TPlanet(mConfig.mGlobalData.mApplicationPlanet);
  if (IsRealPlanet(body)) mConfig.Data(body).mAdminToolsConfig->mLastRenamedFileAbsolut_WIDE = target;
  const TRenameResult r = RenameRecordFileTo(oldName, mEditNewFileName->text(), body);
  if (r.outcome == TRenameOutcome::Renamed) {
    PlayProgramSound(TProgramSound::kChimes);
    ShowInformationBox(
        &mConfig, QString(),
        FormatText(mConfig.GetIDString(_DlgRenameFile_Ok), {ExtractFileName(oldName), ExtractFileName(r.newFileName)}));
    done(QDialog::Accepted);
    return;
  }
  PlayProgramSound(TProgramSound::kChord);
  if (r.outcome == TRenameOutcome::TargetExists) {
    ShowErrorBox(&mConfig, QString(), FormatText(mConfig.GetIDString(_DlgRenameFile_ErrorFileExists), {target}));
    return;
  }
  // The file belongs to another planet than the program is working on, so the message names that
  // planet instead of giving the general error.
  if (mConfig.IsOtherPlanet(r.filePlanet)) {
    ShowErrorBox(&mConfig, QString(),
                 mConfig.GetIDString(_DlgSelection05) + oldName +
                     FormatText(mConfig.GetIDString(_DlgSelection06a), {mConfig.PlanetName(r.filePlanet)}));
  } else {
    ShowErrorBox(&mConfig, QString(), FormatText(mConfig.GetIDString(_DlgRenameFile_Error), {oldName, r.newFileName}));
  }
  done(kAborted);
}

void TDialogRenameFile::ButtonCancelClick() { done(QDialog::Rejected); }

void TDialogRenameFile::ButtonHelpClick() { mConfig.CallHelpTopic(QStringLiteral("AdminRename")); }
