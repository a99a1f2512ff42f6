/*
 * Runs the export of selected drift records from a dialog: the user picks format, folder and
 * columns, and OK writes the file on a worker behind a progress window. The base class holds the
 * controls, the overwrite question, the run and the report, while two derived classes supply the
 * file name, the export call and the column editor for drift data and for single drifts. Each
 * derived constructor must call Finish, which loads the current body's settings before the
 * controls are built from them. While the dialog is open, edits go to mExportType and mDestDir,
 * and the destructor copies them back to the settings if OK ran to its end.
 */
#include "drifts/ui/dialog_export_drift_records.h"

#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/sound_player.h"
#include "base/ui/text_view.h"
#include "drifts/drift_data_list.h"
#include "drifts/ui/dialog_visibility_drift_columns.h"
#include "lists/ui/dialog_export_selected_records.h"
#include "records/drift_data_export.h"
#include "settings/config.h"
#include "settings/config_admin_tools.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Only stores its arguments; the control pointers stay null until Finish has run. The selection is
// held by reference, so it must outlive the dialog.
TDialogExportSelectedDriftRecordsBase::TDialogExportSelectedDriftRecordsBase(QWidget* owner, TClassConfig& globalConfig,
                                                                             const TClassSelectionList& selectedRecords,
                                                                             bool showOutputModal)
    : QDialog(owner),
      mGlobalConfig(globalConfig),
      mSelectedRecords(selectedRecords),
      mShowOutputModal(showOutputModal) {}

// The write-back goes through pointers into the administration settings, so those must still exist
// when the dialog is destroyed. Without such settings both pointers are null and the choices are
// dropped.
TDialogExportSelectedDriftRecordsBase::~TDialogExportSelectedDriftRecordsBase() {
  if (mSaveSettigs && mSettingsExportType) {
    *mSettingsExportType = mExportType;
    *mSettingsDestDir = mDestDir;
  }
}

// The body is looked up at each call and checked with IsRealPlanet before its data is read.
// Callers must handle null.
TClassConfigAdminTools* TDialogExportSelectedDriftRecordsBase::Admin() const {
  const int body = mGlobalConfig.mGlobalData.mApplicationPlanet;
  return IsRealPlanet(body) ? mGlobalConfig.Data(body).mAdminToolsConfig.get() : nullptr;
}

// Both pointers are given together or both are null, since only exportType is tested before the
// two are read. With null the dialog starts with the printable format and an empty folder.
void TDialogExportSelectedDriftRecordsBase::Finish(TExportType* exportType, QString* destDir) {
  mSettingsExportType = exportType;
  mSettingsDestDir = destDir;
  if (exportType) {
    mExportType = *exportType;
    mDestDir = *destDir;
  }
  // The controls read mExportType and mDestDir, so the settings must be loaded by now. Connecting
  // last keeps the initial values from triggering the handlers.
  BuildControls();
  Connect();
}

void TDialogExportSelectedDriftRecordsBase::BuildControls() {
  auto text = [this](TStringID id) { return mGlobalConfig.GetIDString(id); };
  setWindowTitle(text(_DlgExport_18));
  RadioBtnExportTXTPrintable = new QRadioButton(text(_DlgExport_06a), this);
  RadioBtnExportTXT = new QRadioButton(text(_DlgExport_06), this);
  RadioBtnExportCSV = new QRadioButton(text(_DlgExport_07), this);
  RadioBtnExportDBF = new QRadioButton(text(_DlgExport_08), this);
  BtnDefListColumns = new QPushButton(text(_DlgExport_09), this);
  // The columns are part of the administration settings; without them there is nothing to edit.
  BtnDefListColumns->setEnabled(Admin() != nullptr);
  LabZielVerz = new QLabel(text(_DlgExport_10), this);
  EditZielVerz = new QLineEdit(mDestDir, this);
  LabZielVerz->setBuddy(EditZielVerz);
  ButtonSelect = new QPushButton(text(_DlgExport_11), this);
  ButtonOK = new QPushButton(text(_DlgSortierung_10), this);
  ButtonCancel = new QPushButton(text(_DlgConverting_22), this);
  ButtonHelp = new QPushButton(text(_DlgConverting_25), this);
  ButtonOK->setDefault(true);
  // A stored type outside the four formats gives null here, and then no button starts out checked.
  if (QRadioButton* checked = FormatButton(mExportType)) checked->setChecked(true);

  auto* formats = new QGridLayout;
  formats->addWidget(RadioBtnExportTXTPrintable, 0, 0);
  formats->addWidget(RadioBtnExportTXT, 1, 0);
  formats->addWidget(RadioBtnExportCSV, 2, 0);
  formats->addWidget(RadioBtnExportDBF, 3, 0);
  formats->addWidget(BtnDefListColumns, 0, 1, Qt::AlignRight | Qt::AlignTop);
  auto* folder = new QHBoxLayout;
  folder->addWidget(EditZielVerz, 1);
  folder->addWidget(ButtonSelect);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {ButtonOK, ButtonCancel, ButtonHelp}) buttons->addWidget(b);
  auto* all = new QVBoxLayout(this);
  all->addLayout(formats);
  all->addSpacing(8);
  all->addWidget(LabZielVerz);
  all->addLayout(folder);
  all->addSpacing(8);
  all->addLayout(buttons);
  QFont font = this->font();
  mGlobalConfig.ApplyDialogFont(font);
  setFont(font);
  mGlobalConfig.ScaleDialog(this);
  // Measured after the font is set, so that the width of 60 average characters follows the
  // configured font.
  setMinimumWidth(fontMetrics().averageCharWidth() * 60);
}

void TDialogExportSelectedDriftRecordsBase::Connect() {
  const std::pair<QRadioButton*, TExportType> formats[] = {{RadioBtnExportTXTPrintable, _ExportPRT},
                                                           {RadioBtnExportTXT, _ExportTXT},
                                                           {RadioBtnExportCSV, _ExportCSV},
                                                           {RadioBtnExportDBF, _ExportDBF}};
  // The init capture gives each handler its own copy of the type, as the loop's binding is gone by
  // the time a button is clicked.
  for (const auto& [button, type] : formats)
    connect(button, &QRadioButton::clicked, this, [this, type = type] { mExportType = type; });
  // textChanged also fires on setText, so a folder picked with ButtonSelect reaches mDestDir by
  // the same path as typed text.
  connect(EditZielVerz, &QLineEdit::textChanged, this, [this](const QString& t) { mDestDir = t; });
  connect(ButtonSelect, &QPushButton::clicked, this, &TDialogExportSelectedDriftRecordsBase::ButtonSelectClick);
  connect(BtnDefListColumns, &QPushButton::clicked, this, [this] { EditColumns(); });
  connect(ButtonOK, &QPushButton::clicked, this, &TDialogExportSelectedDriftRecordsBase::ButtonOKClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &TDialogExportSelectedDriftRecordsBase::ButtonCancelClick);
  connect(ButtonHelp, &QPushButton::clicked, this,
          [this] { mGlobalConfig.CallHelpTopic(QStringLiteral("AdminExport")); });
}

QRadioButton* TDialogExportSelectedDriftRecordsBase::FormatButton(TExportType type) const {
  switch (type) {
    case _ExportPRT: return RadioBtnExportTXTPrintable;
    case _ExportTXT: return RadioBtnExportTXT;
    case _ExportCSV: return RadioBtnExportCSV;
    case _ExportDBF: return RadioBtnExportDBF;
  }
  return nullptr;
}

void TDialogExportSelectedDriftRecordsBase::ButtonSelectClick() {
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::SelectFolder;
  // The title reuses the caption of the folder label, whose & only marks a shortcut key and would
  // show up in a title.
  request.mTitle = mGlobalConfig.GetIDString(_DlgExport_10).remove(QLatin1Char('&'));
  request.mInitialFolder = EditZielVerz->text().isEmpty() ? mGlobalConfig.GetDataPath() : EditZielVerz->text();
  if (RunFileDialog(this, request) && !request.mFiles.isEmpty()) EditZielVerz->setText(request.mFiles.first());
}

// Decides before the run whether the target may be written: yes if questions are switched off or
// no such file exists, otherwise only on Yes or Yes to all. No is the preselected answer.
bool TDialogExportSelectedDriftRecordsBase::MayWriteExportFile(const TExportContext& context) {
  const QString fileName = ExportFileName(context, mExportType);
  if (context.skipOverwriteQuestions || !QFileInfo::exists(fileName)) return true;
  const QString question = OverwriteQuestion(&mGlobalConfig, fileName);
  const int answer = AskYesYesToAllNoCancel(&mGlobalConfig, QString(), question, tkbNo);
  return answer == mrYes || answer == mrYesToAll;
}

// A blank folder does nothing; the folder as typed goes to the export.
void TDialogExportSelectedDriftRecordsBase::ButtonOKClick() {
  // The flag stops a second start while a run is under way. Trimming serves this test only: a
  // folder of three blanks counts as empty, but mDestDir itself is not changed.
  if (mProcessInProgress || TrimBlanksAndControls(mDestDir).isEmpty()) return;
  ButtonOK->setEnabled(false);
  mProcessInProgress = true;
  mAbbruch = false;
  // Taken once, so that the overwrite question, the export and the report all work from the same
  // context.
  const TExportContext context = ExportContext(mGlobalConfig);
  bool ok = false;
  // The question about an existing file is asked here: the worker asks nothing.
  if (!MayWriteExportFile(context)) {
    mAbbruch = true;
  } else {
    // overwriteAll starts as true because the question has been settled above. The worker writes
    // to these locals by reference, so they must live until RunWithProgress returns.
    bool cancel = false, overwriteAll = true;
    RunWithProgress(
        this, mGlobalConfig.GetIDString(_DlgExport_18), mProgress, [&] { ok = Export(context, cancel, overwriteAll); },
        &mGlobalConfig);
    // This replaces whatever ButtonCancelClick put into mAbbruch during the run; a stop counts
    // here through cancel or mProgress.
    mAbbruch = cancel || mProgress.Stopped();
  }
  ButtonOK->setEnabled(true);
  mProcessInProgress = false;
  // Three outcomes: success is reported, a failure without a stop shows the error box, and a
  // stopped or refused export ends silently. Refusing the overwrite, for example, leaves ok false
  // and mAbbruch true, so neither branch runs.
  if (ok) {
    PlayProgramSound(TProgramSound::kChimes);
    ReportSuccess(context);
  } else if (!mAbbruch) {
    PlayProgramSound(TProgramSound::kChord);
    ShowErrorBox(&mGlobalConfig, QString(),
                 FormatText(mGlobalConfig.GetIDString(_DlgExport_Error), {SourceFileName()}));
  }
  // Reached after each of these outcomes, so format and folder are kept and the dialog closes even
  // when nothing was exported.
  mSaveSettigs = true;
  accept();
}

void TDialogExportSelectedDriftRecordsBase::ReportSuccess(const TExportContext& context) {
  // Only the printable text is offered for viewing; the other formats end with a plain message.
  if (mExportType != _ExportPRT) {
    ShowInformationBox(&mGlobalConfig, QString(),
                       FormatText(mGlobalConfig.GetIDString(_DlgExport_Ok), {SourceFileName()}));
    return;
  }
  const QString fileName = ExportFileName(context, _ExportPRT);
  if (AskYesNo(&mGlobalConfig, QString(), FormatText(mGlobalConfig.GetIDString(_DlgSaveMovie09), {fileName}), tkbYes) !=
      mrYes)
    return;
  // A modal viewer closes before this dialog; otherwise it lives on its own.
  QWidget* parent = mShowOutputModal ? static_cast<QWidget*>(this) : parentWidget();
  TDialogTextView* view = TDialogTextView::CreateWithFilename(parent, QString(), fileName, &mGlobalConfig,
                                                              mShowOutputModal, true, true, true);
  if (!view) return;
  if (mShowOutputModal) {
    // exec blocks until the viewer is closed, so it can be deleted right after. The modeless
    // viewer below outlasts this call and deletes itself on closing.
    view->exec();
    delete view;
  } else {
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->show();
  }
}

// During a run this only asks the worker to stop and leaves the dialog open; ButtonOKClick then
// finishes and closes it. Otherwise the dialog is rejected and the settings stay as they were.
void TDialogExportSelectedDriftRecordsBase::ButtonCancelClick() {
  if (mProcessInProgress) {
    mAbbruch = true;
    mProgress.RequestStop();
    return;
  }
  mSaveSettigs = false;
  reject();
}

// Escape never reaches QDialog, which would reject the dialog directly and bypass
// ButtonCancelClick. It is consumed even when a modifier is held or the configuration does not let
// it close windows.
void TDialogExportSelectedDriftRecordsBase::keyPressEvent(QKeyEvent* event) {
  const bool none = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
  if (event->key() == Qt::Key_Escape) {
    if (none && mGlobalConfig.EscapeClosesWindows()) ButtonCancelClick();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- drift data

TDialogExportSelectedDriftDataRecords::TDialogExportSelectedDriftDataRecords(QWidget* owner, TClassConfig& globalConfig,
                                                                             TClassDriftDataFile& file,
                                                                             const TClassSelectionList& selectedRecords,
                                                                             bool showOutputModal)
    : TDialogExportSelectedDriftRecordsBase(owner, globalConfig, selectedRecords, showOutputModal), mFile(file) {
  // Finish is called from here because only the derived class knows which settings fields belong
  // to its kind of record.
  TClassConfigAdminTools* admin = Admin();
  Finish(admin ? &admin->mData3.mExportTypeDriftData : nullptr,
         admin ? &admin->mExport_DriftData_DestDirAbsolut_WIDE : nullptr);
}

QString TDialogExportSelectedDriftDataRecords::ExportFileName(const TExportContext& context, TExportType type) const {
  return GetDriftDataExportFileName(mFile, context, mDestDir, type);
}

bool TDialogExportSelectedDriftDataRecords::Export(const TExportContext& context, bool& cancel, bool& overwriteAll) {
  TClassConfigAdminTools* admin = Admin();
  // The list window may read its page of the file meanwhile: the worker reads
  // through a file object of its own.
  const auto file = OpenDriftDataFileOfEitherKind(mFile.GetPlanet(), mFile.GetFileName(), true);
  // A file that cannot be opened, or missing settings, counts as a failed export, and
  // ButtonOKClick shows the error.
  if (!admin || !file) return false;
  return ExportSelectedDriftDataTo(*file, context, mGlobalConfig.GetRecordTextContext(), mDestDir, mExportType,
                                   admin->mExportDriftDataColumns, mSelectedRecords, cancel, overwriteAll, &mProgress);
}

void TDialogExportSelectedDriftDataRecords::EditColumns() {
  if (TClassConfigAdminTools* admin = Admin()) {
    TDialogVisibilityDriftDataColumns dialog(this, mGlobalConfig, admin->mExportDriftDataColumns,
                                             mFile.GetDriftDataType(), false);
    dialog.exec();
  }
}

// ---------------------------------------------------------------- single drifts

TDialogExportSelectedSingleDriftRecords::TDialogExportSelectedSingleDriftRecords(
    QWidget* owner, TClassConfig& globalConfig, TClassSingleDriftFile& file, const TClassSelectionList& selectedRecords,
    bool showOutputModal)
    : TDialogExportSelectedDriftRecordsBase(owner, globalConfig, selectedRecords, showOutputModal), mFile(file) {
  // Same pattern as for drift data, with the format and folder fields of single drifts, so the two
  // kinds remember their choices separately.
  TClassConfigAdminTools* admin = Admin();
  Finish(admin ? &admin->mData4.mExportTypeSingleDrifts : nullptr,
         admin ? &admin->mExport_SingleDrifts_DestDirAbsolut_WIDE : nullptr);
}

QString TDialogExportSelectedSingleDriftRecords::ExportFileName(const TExportContext& context, TExportType type) const {
  return GetSingleDriftExportFileName(mFile, context, mDestDir, type);
}

bool TDialogExportSelectedSingleDriftRecords::Export(const TExportContext& context, bool& cancel, bool& overwriteAll) {
  TClassConfigAdminTools* admin = Admin();
  // A separate object for the worker here too; it lives on the stack and is gone when the export
  // returns.
  TClassSingleDriftFile file(mFile.GetPlanet(), mFile.GetFileName(), true, false);
  if (!admin) return false;
  return ExportSelectedSingleDriftsTo(file, context, mGlobalConfig.GetRecordTextContext(), mDestDir, mExportType,
                                      admin->mExportSingleDriftsColumns, mSelectedRecords, cancel, overwriteAll,
                                      &mProgress);
}

void TDialogExportSelectedSingleDriftRecords::EditColumns() {
  if (TClassConfigAdminTools* admin = Admin()) {
    TDialogVisibilitySingleDriftColumns dialog(this, mGlobalConfig, admin->mExportSingleDriftsColumns);
    dialog.exec();
  }
}
