/*
 * Lets the user edit the drift correction settings of the current planet on a private copy of the
 * configuration. The constructor takes the copy, builds the controls, connects them and fills them
 * last, so that a signal sent while filling finds its widgets in place. Changes to the controls
 * run CheckInput, which sets mValid and the status line and then has UpdateEnabled adjust the
 * map-shifting fields and the OK button. OK merely sets mSaveSettings and closes. The destructor
 * then reads the controls and copies the configuration back, so the caller sees the result only
 * once the dialog is destroyed.
 */
#include "maps/ui/dialog_map_drift_correction.h"

#include "astro/ephemeris_parameter.h"
#include "base/paths.h"
#include "base/ui/file_dialog.h"
#include "base/ui/form_helpers.h"
#include "base/ui/mask_edit.h"
#include "maps/map_engine.h"
#include "settings/config.h"
#include "settings/config_map_computation.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeySequence>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Captions carry '&' as the access-key mark, which a window title would show as a plain character.
QString Stripped(QString text) { return text.remove(QLatin1Char('&')); }
}  // namespace

TDialogMapComputationDriftCorrection::TDialogMapComputationDriftCorrection(QWidget* parent, TClassConfig& config,
                                                                           TClassMapComputation& mapComputation)
    : QDialog(parent),
      mGlobalConfig(config),
      mConfig(std::make_unique<TClassConfig>(false, true)),
      mMapComputation(mapComputation) {
  // Text, Settings and GetDateMask all read from mConfig, so the copy is filled before the first
  // caption is asked for.
  mConfig->CopyData(mGlobalConfig);
  setWindowTitle(Stripped(Text(_DlgMeasurementGroupMapComputationCaption)) + QStringLiteral(" - ") +
                 Stripped(Text(_DlgMapComputation102)));
  auto* top = new QVBoxLayout(this);
  CheckDriftCorrection = new QCheckBox(Text(_DlgMapComputation102), this);
  top->addWidget(CheckDriftCorrection);
  GroupMapShifting = new QGroupBox(Text(_DlgMapComputation104), this);
  auto* gl = new QGridLayout(GroupMapShifting);
  CheckMapShifting = new QCheckBox(Text(_DlgMapComputation105), GroupMapShifting);
  EditMapShiftDataFileName = new QLineEdit(GroupMapShifting);
  EditMapShiftDataFileName->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
  SelectMapShiftDataFile = new QToolButton(GroupMapShifting);
  SelectMapShiftDataFile->setText(QStringLiteral("..."));
  DeleteMapShiftDataFile = new QToolButton(GroupMapShifting);
  DeleteMapShiftDataFile->setText(QStringLiteral("X"));
  DateMaskEdit = new QLineEdit(GroupMapShifting);
  SetEditMask(DateMaskEdit, mConfig->GetDateMask());
  QFont numbers = DateMaskEdit->font();
  numbers.setStyleHint(QFont::Monospace);
  DateMaskEdit->setFont(numbers);
  gl->addWidget(CheckMapShifting, 0, 0, 1, 4);
  // Labels lead to their fields (their access keys too).
  auto* fileLabel = new QLabel(Text(_DlgMapComputation106), GroupMapShifting);
  fileLabel->setBuddy(EditMapShiftDataFileName);
  gl->addWidget(fileLabel, 1, 0, 1, 4);
  gl->addWidget(EditMapShiftDataFileName, 2, 0, 1, 2);
  gl->addWidget(SelectMapShiftDataFile, 2, 2);
  gl->addWidget(DeleteMapShiftDataFile, 2, 3);
  auto* dateLabel = new QLabel(Text(_DlgMapComputation107), GroupMapShifting);
  dateLabel->setBuddy(DateMaskEdit);
  gl->addWidget(dateLabel, 3, 0);
  gl->addWidget(DateMaskEdit, 3, 1);
  gl->addWidget(new QLabel(mConfig->GetDateMaskDescr(), GroupMapShifting), 3, 2, 1, 2);
  top->addWidget(GroupMapShifting);
  ButtonCancel = new QPushButton(Text(_DlgProgramSettings06), this);
  ButtonOK = new QPushButton(Text(_DlgProgramSettings05), this);
  ButtonOK->setDefault(true);
  ButtonHelp = new QPushButton(Text(_DlgMapComputation76), this);
  ButtonHelp->setShortcut(QKeySequence(Qt::Key_F1));
  connect(ButtonHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("MapComputationDriftCorrection")); });
  AddButtonRow(top, {}, {ButtonHelp, ButtonCancel, ButtonOK});
  // CheckInput writes to this label, so it has to exist before Fill runs at the end of the
  // constructor.
  StatusBar = AddStatusBar(this, top);

  connect(CheckDriftCorrection, &QCheckBox::toggled, this, &TDialogMapComputationDriftCorrection::CheckInput);
  connect(CheckMapShifting, &QCheckBox::toggled, this, &TDialogMapComputationDriftCorrection::CheckInput);
  connect(EditMapShiftDataFileName, &QLineEdit::textChanged, this, &TDialogMapComputationDriftCorrection::CheckInput);
  connect(DateMaskEdit, &QLineEdit::textChanged, this, &TDialogMapComputationDriftCorrection::CheckInput);
  connect(SelectMapShiftDataFile, &QToolButton::clicked, this,
          &TDialogMapComputationDriftCorrection::SelectMapShiftDataFileClick);
  // Clearing a filled field emits textChanged, which brings CheckInput in without a handler of its
  // own.
  connect(DeleteMapShiftDataFile, &QToolButton::clicked, EditMapShiftDataFileName, &QLineEdit::clear);
  connect(ButtonOK, &QPushButton::clicked, this, &TDialogMapComputationDriftCorrection::ButtonOKClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  Fill();
}

// The controls can still be read here, because Qt deletes child widgets in the base class
// destructors, which run after this body. After Cancel or a plain close mSaveSettings is still
// false, and the private copy is dropped.
TDialogMapComputationDriftCorrection::~TDialogMapComputationDriftCorrection() {
  if (!mSaveSettings) return;
  if (mValid) TakeOverControls();
  mGlobalConfig.CopyData(*mConfig);
}

QString TDialogMapComputationDriftCorrection::Text(TStringID id) const { return mConfig->GetIDString(id); }

// The reference points into the private copy, so writing through it leaves the caller's
// configuration alone until the destructor copies it back.
TClassConfigMapComputation& TDialogMapComputationDriftCorrection::Settings() const {
  return *mConfig->Data(mConfig->mGlobalData.mApplicationPlanet).mMapComputationConfig;
}

// Trimming takes off the blank that CheckInput puts before each message, so the result is empty
// when there is nothing to report.
QString TDialogMapComputationDriftCorrection::StatusText() const { return StatusBar->text().trimmed(); }

void TDialogMapComputationDriftCorrection::Fill() {
  TClassConfigMapComputation& s = Settings();
  CheckDriftCorrection->setChecked(s.mData5.mApplyDriftCorrection);
  CheckMapShifting->setChecked(s.mData6.mApplyMapShifting);
  // The settings keep the file name relative to the data folder, while the field shows it
  // resolved. TakeOverControls turns it back. An empty name stays empty here, as resolving it
  // would put a path into the field.
  const QString stored = s.mMapShiftDataFileNameRelativ_WIDE;
  EditMapShiftDataFileName->setText(
      stored.trimmed().isEmpty() ? QString() : ResolveStoredPathAgainst(mConfig->GetDataPath(), stored));
  DateMaskEdit->clear();
  // A stored date outside the ephemeris range gives way to the reference date of the map
  // computation. If that one is out of range too, the date field stays empty.
  if (!IsJDInEphemerisRange(s.mData6.mMapShiftingReferenceJD))
    s.mData6.mMapShiftingReferenceJD = mMapComputation.GetReferenceJD();
  if (IsJDInEphemerisRange(s.mData6.mMapShiftingReferenceJD))
    DateMaskEdit->setText(mConfig->GetDatumStr(s.mData6.mMapShiftingReferenceJD));
  // Setting a control to the value it already has sends no signal, so the check is called once
  // directly to bring mValid, the status line and the enabled states up to date.
  CheckInput();
}

// The file and the date matter only while map shifting is ticked; otherwise the input counts as
// valid whatever the fields hold. If both are wrong, the date message replaces the file message,
// as there is room for one.
void TDialogMapComputationDriftCorrection::CheckInput() {
  QString message;
  if (CheckMapShifting->isChecked()) {
    const QString file = EditMapShiftDataFileName->text().trimmed();
    if (file.isEmpty() || !QFileInfo(file).isFile()) message = Text(_DlgMapComputation108);
    double jd = 0;
    if (!mConfig->GetJD_FromDatumStr(DateMaskEdit->text(), jd, true, false)) message = Text(_DlgMapComputation109);
  }
  mValid = message.isEmpty();
  StatusBar->setText(QLatin1Char(' ') + message);
  UpdateEnabled();
}

void TDialogMapComputationDriftCorrection::UpdateEnabled() {
  const bool jupiter = mConfig->mGlobalData.mApplicationPlanet == _Jupiter;
  GroupMapShifting->setVisible(jupiter);
  CheckMapShifting->setEnabled(jupiter);
  const bool shifting = jupiter && CheckMapShifting->isChecked();
  // The tick box itself is left out of the loop: unticking it would otherwise disable it, and it
  // could not be ticked again. The labels are found as child widgets too, so they grey out with
  // their fields.
  for (QWidget* w : GroupMapShifting->findChildren<QWidget*>())
    if (w != CheckMapShifting) w->setEnabled(shifting);
  ButtonOK->setEnabled(mValid);
}

void TDialogMapComputationDriftCorrection::TakeOverControls() {
  TClassConfigMapComputation& s = Settings();
  s.mData5.mApplyDriftCorrection = CheckDriftCorrection->isChecked();
  s.mData6.mApplyMapShifting = CheckMapShifting->isChecked();
  const QString file = EditMapShiftDataFileName->text().trimmed();
  s.mMapShiftDataFileNameRelativ_WIDE = file.isEmpty() ? QString() : RelativePathAgainst(mConfig->GetDataPath(), file);
  double jd = 0;
  // With map shifting unticked the dialog can be accepted with an unfinished date. The stored
  // reference date is then kept.
  if (mConfig->GetJD_FromDatumStr(DateMaskEdit->text(), jd, true, false)) s.mData6.mMapShiftingReferenceJD = jd;
}

void TDialogMapComputationDriftCorrection::ButtonOKClick() {
  // This method is public and can be called without the button, so the disabled OK button alone
  // would not keep invalid input out.
  if (!mValid) return;
  mSaveSettings = true;
  accept();
}

void TDialogMapComputationDriftCorrection::SelectMapShiftDataFileClick() {
  const QString current = EditMapShiftDataFileName->text().trimmed();
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFile;
  request.mTitle = Text(_DlgMapComputation110);
  request.mFilter = Text(_TextViewer03);
  // The file dialog starts at the file already chosen, or in the data folder when the field is
  // empty.
  request.mInitialFolder = current.isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(current);
  request.mFileName = current.isEmpty() ? QString() : ExtractFileName(current);
  request.mFileMustExist = true;
  // A cancelled file dialog leaves the field as it was. A new name reaches CheckInput through
  // textChanged.
  if (RunFileDialog(this, request) && !request.mFiles.isEmpty())
    EditMapShiftDataFileName->setText(request.mFiles.front());
}
