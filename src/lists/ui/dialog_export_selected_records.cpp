// The export dialog of the record list windows.

#include "lists/ui/dialog_export_selected_records.h"

#include "records/record_file_damage.h"

#include <QDir>

#include "settings/config_admin_tools.h"
#include "settings/config.h"
#include "base/ui/text_view.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/sound_player.h"
#include "records/measurement_files.h"
#include "records/record_file.h"
#include "records/record_file_export.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Holds the one column dialog that all export dialogs share. As a local static it is created on
// first use, so SetColumnDialog does not depend on the order in which other static objects are
// initialised.
TDialogExportSelectedRecords::TColumnDialog& ColumnDialog() {
  static TDialogExportSelectedRecords::TColumnDialog dialog;
  return dialog;
}

// Export settings are looked up by body. When the application planet is not a real one, the file's
// own planet chooses them.
TPlanet SettingsBody(const TClassConfig& config, const TClassObjectFileAbstract& file) {
  const TPlanet body = config.mGlobalData.mApplicationPlanet;
  return IsRealPlanet(body) ? body : file.GetPlanet();
}

}  // namespace

TExportContext ExportContext(TClassConfig& config) {
  TExportContext c;
  const TPlanet body = config.mGlobalData.mApplicationPlanet;
  c.programVersion = QStringLiteral(TALISKOR_VERSION);
  c.planetName = config.PlanetName(body);
  c.currentPlanet = body;
  // IsRealPlanet is tested first, so the configuration is asked for a body's data only when there
  // is such a body.
  c.driftPerMonth = IsRealPlanet(body) && config.Data(body).mDriftUnit == _DegreePerMonth;
  c.skipOverwriteQuestions = config.mGlobalData.mSkipOverwriteQuestions;
  // The three functions hold config by reference, so the context must not outlive it.
  c.text = [&config](TStringID id) { return config.GetIDString(id); };
  c.dateTimeText = [&config](double jd) { return config.JD2Dat(jd, true); };
  c.fullDateAndDecimalDayText = [&config](double jd) { return config.GetFullDatumAndDecimalDayStr(jd); };
  return c;
}

namespace {}  // namespace

// Has to run before an export dialog is constructed, because BuildControls looks only once whether
// a column dialog exists when it enables the button.
void TDialogExportSelectedRecords::SetColumnDialog(TColumnDialog dialog) { ColumnDialog() = std::move(dialog); }

// The modification pointers are handed on when the export starts, so what they point to must live
// at least until then. The settings are read before BuildControls, which fills the controls from
// mDestDir and mExportType.
TDialogExportSelectedRecords::TDialogExportSelectedRecords(QWidget* owner, TClassConfig& globalConfig,
                                                           TClassObjectFileAbstract& objectFile,
                                                           const TClassSelectionList& selectedRecords,
                                                           const TClassObjectPositionModification* ModData,
                                                           const TRecordOrientationOffsets* OfsData,
                                                           const TRecordChartShift* GraData, bool showOutputModal)
    : QDialog(owner),
      mGlobalConfig(globalConfig),
      mObjectFile(objectFile),
      mSelectedRecords(selectedRecords),
      mModData(ModData),
      mOfsData(OfsData),
      mGraData(GraData),
      mShowOutputModal(showOutputModal) {
  TClassConfigAdminTools& admin = *mGlobalConfig.Data(SettingsBody(mGlobalConfig, mObjectFile)).mAdminToolsConfig;
  mSettings = ExportSettingsOfKind(admin, mObjectFile.GetObjectType()).value_or(TExportKindSettings{});
  // exportType answers for destDir as well: here and in the destructor destDir is used without a
  // check of its own, so the two must be set together.
  if (mSettings.exportType) {
    mExportType = *mSettings.exportType;
    mDestDir = *mSettings.destDir;
  }
  BuildControls();
  Connect();
}

TDialogExportSelectedRecords::~TDialogExportSelectedRecords() {
  // The choices are written back through the settings pointers only after ButtonOKClick has set
  // the flag; a cancelled dialog leaves the stored values alone. The settings must therefore still
  // exist when the dialog is destroyed.
  if (mSaveSettigs && mSettings.exportType) {
    *mSettings.exportType = mExportType;
    *mSettings.destDir = mDestDir;
  }
}

void TDialogExportSelectedRecords::BuildControls() {
  auto text = [this](TStringID id) { return mGlobalConfig.GetIDString(id); };
  setWindowTitle(text(_DlgExport_18));
  RadioBtnExportTXTPrintable = new QRadioButton(text(_DlgExport_06a), this);
  RadioBtnExportTXT = new QRadioButton(text(_DlgExport_06), this);
  RadioBtnExportCSV = new QRadioButton(text(_DlgExport_07), this);
  RadioBtnExportDBF = new QRadioButton(text(_DlgExport_08), this);
  BtnDefListColumns = new QPushButton(text(_DlgExport_09), this);
  BtnDefListColumns->setEnabled(bool(ColumnDialog()) && mSettings.columns);
  LabZielVerz = new QLabel(text(_DlgExport_10), this);
  EditZielVerz = new QLineEdit(mDestDir, this);
  LabZielVerz->setBuddy(EditZielVerz);
  ButtonSelect = new QPushButton(text(_DlgExport_11), this);
  ButtonOK = new QPushButton(text(_DlgSortierung_10), this);
  ButtonCancel = new QPushButton(text(_DlgConverting_22), this);
  ButtonHelp = new QPushButton(text(_DlgConverting_25), this);
  ButtonOK->setDefault(true);
  // A value outside the four formats finds no button, and the dialog then opens with none checked
  // by this line.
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
  // Measured after the configured font is set, so the width of 60 average characters follows that
  // font.
  setMinimumWidth(fontMetrics().averageCharWidth() * 60);
}

void TDialogExportSelectedRecords::Connect() {
  const std::pair<QRadioButton*, TExportType> formats[] = {{RadioBtnExportTXTPrintable, _ExportPRT},
                                                           {RadioBtnExportTXT, _ExportTXT},
                                                           {RadioBtnExportCSV, _ExportCSV},
                                                           {RadioBtnExportDBF, _ExportDBF}};
  // The capture type = type makes a copy for each button; before C++20 a structured binding cannot
  // be captured by its name alone. Qt emits clicked for the user's clicks and not for setChecked,
  // so checking a button in code does not change mExportType.
  for (const auto& [button, type] : formats)
    connect(button, &QRadioButton::clicked, this, [this, type = type] { mExportType = type; });
  connect(EditZielVerz, &QLineEdit::textChanged, this, [this](const QString& t) { mDestDir = t; });
  connect(ButtonSelect, &QPushButton::clicked, this, &TDialogExportSelectedRecords::ButtonSelectClick);
  connect(BtnDefListColumns, &QPushButton::clicked, this, &TDialogExportSelectedRecords::EditExportColumns);
  connect(ButtonOK, &QPushButton::clicked, this, &TDialogExportSelectedRecords::ButtonOKClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &TDialogExportSelectedRecords::ButtonCancelClick);
  connect(ButtonHelp, &QPushButton::clicked, this, &TDialogExportSelectedRecords::ButtonHelpClick);
}

QRadioButton* TDialogExportSelectedRecords::FormatButton(TExportType type) const {
  switch (type) {
    case _ExportPRT: return RadioBtnExportTXTPrintable;
    case _ExportTXT: return RadioBtnExportTXT;
    case _ExportCSV: return RadioBtnExportCSV;
    case _ExportDBF: return RadioBtnExportDBF;
  }
  return nullptr;
}

void TDialogExportSelectedRecords::ButtonSelectClick() {
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::SelectFolder;
  // The folder label's text serves as the title. Its '&' marks a shortcut key in the label and
  // would be out of place in a title.
  request.mTitle = mGlobalConfig.GetIDString(_DlgExport_10).remove(QLatin1Char('&'));
  request.mInitialFolder = EditZielVerz->text().isEmpty() ? mGlobalConfig.GetDataPath() : EditZielVerz->text();
  // Only the edit field is set: its textChanged signal carries the folder on to mDestDir, so the
  // field and the member cannot differ.
  if (RunFileDialog(this, request) && !request.mFiles.isEmpty()) EditZielVerz->setText(request.mFiles.first());
}

void TDialogExportSelectedRecords::EditExportColumns() {
  // The same two conditions enable the button; they are repeated because both are used in the call
  // below.
  if (!ColumnDialog() || !mSettings.columns) return;
  ColumnDialog()(this, mGlobalConfig, *mSettings.columns);
}

bool TDialogExportSelectedRecords::MayWriteExportFile(const TExportContext& context) {
  const QString fileName = GetExportFileName(mObjectFile, context, mDestDir, mExportType);
  // The question comes up only when the target exists and the configuration has not switched such
  // questions off.
  if (context.skipOverwriteQuestions || !QFileInfo::exists(fileName)) return true;
  const QString question = OverwriteQuestion(&mGlobalConfig, fileName);
  const int answer = AskYesYesToAllNoCancel(&mGlobalConfig, QString(), question, tkbNo);
  // Yes to all counts as a plain Yes here, and any other answer, Cancel included, prevents the
  // export.
  return answer == mrYes || answer == mrYesToAll;
}

// False means stopped or failed, and mAbbruch tells the two apart: ButtonOKClick shows the error
// box only when it is not set. Declining to overwrite therefore counts as a stop.
bool TDialogExportSelectedRecords::RunExport(const TExportContext& context) {
  // The question about an existing file is asked here: the worker asks nothing.
  if (!MayWriteExportFile(context)) {
    mAbbruch = true;
    return false;
  }
  TRecordExportJob job;
  job.exportType = mExportType;
  job.destDir = mDestDir;
  job.columns = mSettings.columns;
  job.selectedRecords = &mSelectedRecords;
  job.modData = mModData;
  job.ofsData = mOfsData;
  job.graData = mGraData;
  job.captions = {context.text, mGlobalConfig.GetDateMaskDescrWithoutBraces(),
                  mGlobalConfig.GetUTMaskDescrWithoutBraces()};
  job.texts = mGlobalConfig.GetRecordTextContext();
  job.progress = &mProgress;
  // Emptied before each run, because the job gets a pointer to this list and ButtonOKClick reports
  // whatever it holds afterwards.
  mSkipped.clear();
  job.skippedRecords = &mSkipped;
  // The worker reads through a file object of its own: the list window may
  // read its page of the file meanwhile (a resize, a repaint).
  const std::unique_ptr<TClassObjectFileAbstract> file =
      CreateObjectFileForName(mObjectFile.GetPlanet(), mObjectFile.GetFileName(), true, false, false);
  // mAbbruch is still false here, so a file that cannot be opened is reported as an error.
  if (!file || !file->IsValid()) return false;
  // overwriteAll starts as true because MayWriteExportFile has already settled the question for
  // this export.
  bool ok = false, overwriteAll = true, abbruch = false;
  // The work captures local variables by reference and its results are read right after the call,
  // so it must have ended when RunWithProgress returns.
  RunWithProgress(
      this, mGlobalConfig.GetIDString(_DlgExport_18), mProgress,
      [&] { ok = ExportSelectedObjectsTo(*file, context, job, abbruch, overwriteAll); }, &mGlobalConfig);
  // A stop can be reported by the export itself or requested through the progress object; either
  // one suppresses the error message.
  mAbbruch = abbruch || mProgress.Stopped();
  return ok;
}

void TDialogExportSelectedRecords::ButtonOKClick() {
  // Ignores a second start while an export is running, and does nothing for a record kind without
  // export columns.
  if (mProcessInProgress || !mSettings.columns) return;
  if (TrimBlanksAndControls(mDestDir).isEmpty()) {
    // Nothing to write into: say what is missing instead of doing nothing.
    ShowInformationBox(&mGlobalConfig, QString(), mGlobalConfig.GetIDString(_DlgExportNoFolder));
    EditZielVerz->setFocus();
    return;
  }
  ButtonOK->setEnabled(false);
  // ButtonCancelClick reads this flag to choose between stopping the export and closing the
  // dialog, so it has to be set before RunExport and cleared after it.
  mProcessInProgress = true;
  mAbbruch = false;
  // One context serves the overwrite question, the export and the report, so all three derive the
  // file name from the same values.
  const TExportContext context = ExportContext(mGlobalConfig);
  const bool ok = RunExport(context);
  ButtonOK->setEnabled(true);
  mProcessInProgress = false;
  if (ok) {
    PlayProgramSound(TProgramSound::kChimes);
    // Records the file may not hold were left out: the user is told which.
    if (!mSkipped.empty()) {
      const auto text = [this](TStringID id) { return mGlobalConfig.GetIDString(id); };
      ShowErrorBox(&mGlobalConfig, QString(),
                   FormatText(text(_DlgExportSkippedRecords),
                              {QDir::toNativeSeparators(mObjectFile.GetFileName()), RecordNumberList(mSkipped, text)}));
    }
    ReportSuccess(context);
  } else if (!mAbbruch) {
    PlayProgramSound(TProgramSound::kChord);
    ShowErrorBox(&mGlobalConfig, QString(),
                 FormatText(mGlobalConfig.GetIDString(_DlgExport_Error), {mObjectFile.GetFileName()}));
  }
  // Reached after success, failure and a stop alike: the dialog closes and the destructor stores
  // the format and folder. Only the early returns above keep it open.
  mSaveSettigs = true;
  accept();
}

void TDialogExportSelectedRecords::ReportSuccess(const TExportContext& context) {
  // Only the printable text can be viewed afterwards; the other formats end with a message.
  if (mExportType != _ExportPRT) {
    ShowInformationBox(&mGlobalConfig, QString(),
                       FormatText(mGlobalConfig.GetIDString(_DlgExport_Ok), {mObjectFile.GetFileName()}));
    return;
  }
  const QString fileName = GetExportFileName(mObjectFile, context, mDestDir, _ExportPRT);
  if (AskYesNo(&mGlobalConfig, QString(), FormatText(mGlobalConfig.GetIDString(_DlgSaveMovie09), {fileName}), tkbYes) !=
      mrYes)
    return;
  // A modal viewer closes before this dialog; otherwise it lives on its own.
  QWidget* parent = mShowOutputModal ? static_cast<QWidget*>(this) : parentWidget();
  TDialogTextView* view = TDialogTextView::CreateWithFilename(parent, QString(), fileName, &mGlobalConfig,
                                                              mShowOutputModal, true, true, true);
  if (!view) return;
  // exec returns once the viewer is closed, so it can be deleted here. show returns at once, so
  // that viewer has to delete itself on closing.
  if (mShowOutputModal) {
    view->exec();
    delete view;
  } else {
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->show();
  }
}

void TDialogExportSelectedRecords::ButtonCancelClick() {
  // While an export runs, Cancel only asks it to stop. The dialog stays open until RunExport
  // returns, and ButtonOKClick then closes it.
  if (mProcessInProgress) {
    mAbbruch = true;
    mProgress.RequestStop();
    return;
  }
  mSaveSettigs = false;
  reject();
}

void TDialogExportSelectedRecords::ButtonHelpClick() { mGlobalConfig.CallHelpTopic(QStringLiteral("AdminExport")); }

void TDialogExportSelectedRecords::keyPressEvent(QKeyEvent* event) {
  const bool none = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
  // Escape is accepted even when it does nothing, because QDialog's own handling would reject the
  // dialog regardless of the EscapeClosesWindows setting. Going through ButtonCancelClick makes it
  // stop a running export first, as the button does.
  if (event->key() == Qt::Key_Escape) {
    if (none && mGlobalConfig.EscapeClosesWindows()) ButtonCancelClick();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
