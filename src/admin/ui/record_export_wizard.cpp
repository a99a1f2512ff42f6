/*
 * Lets the user pick a format, a target folder and columns, then writes the chosen record or drift
 * files out in that form. The options page writes each choice straight into the admin settings of
 * the current body through the pointers that Settings() hands out, so there is no apply step.
 * Before a run, PrepareRun gathers those settings into the options and context, and Work passes
 * them to the record or the drift export and keeps the result. An optional drift kind decides in
 * nearly every method which set of texts, folders and settings applies; when it is empty, the
 * record kind decides.
 */
#include "admin/ui/record_export_wizard.h"

#include "admin/ui/admin_window_helpers.h"

#include "base/paths.h"
#include "base/ui/file_dialog.h"
#include "drifts/ui/dialog_visibility_drift_columns.h"
#include "drifts/ui/drift_data_file_dialogs.h"
#include "drifts/ui/drift_file_dialogs.h"
#include "base/ui/message_box.h"
#include "lists/ui/dialog_export_selected_records.h"
#include "settings/config.h"
#include "settings/config_admin_tools.h"
#include "settings/export_settings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

namespace {
// The index links three arrays: kFormats[i] is the type, kFormatTexts[i] its caption and
// mFormats[i] its radio button. Index 2, for example, is _ExportCSV with the text _DlgExport_07. A
// new format has to be added at the same place in both lists, and the size of mFormats has to grow
// with them.
constexpr std::array<TExportType, 4> kFormats{_ExportPRT, _ExportTXT, _ExportCSV, _ExportDBF};
constexpr std::array<TStringID, 4> kFormatTexts{_DlgExport_06a, _DlgExport_06, _DlgExport_07, _DlgExport_08};
constexpr TRecordWizardLook kExportLook{.mStartText = _DlgSortierung_10,
                                        .mRunPageTitle = _DlgExport_03,
                                        .mFileListLabel = _DlgExport_04,
                                        .mOptionsPageTitle = _DlgExport_02,
                                        .mProgressLabel = _DlgSortierung_11};

// Positional averages leave the switch and get the final return, which also gives the function a
// value on every path. Without a default label the compiler can warn when a new kind is not
// handled.
TObjectDataType DataTypeOf(TRecordWizardKind kind) {
  switch (kind) {
    case TRecordWizardKind::kMeasurements: return _odMeasurement;
    case TRecordWizardKind::kCentralMeridianTimings: return _odCentralMeridianTiming;
    case TRecordWizardKind::kSelections: return _odSelection;
    case TRecordWizardKind::kPositionalAverages: break;
  }
  return _odMeanPosition;
}
}  // namespace

TDialogExport::TDialogExport(TClassConfig& globalConfig, TRecordWizardKind kind)
    : TDialogRecordWizard(globalConfig, kind, kExportLook) {
  // Called here and not from the frame's constructor, because virtual calls made while the base is
  // still being constructed would not reach this class's overrides.
  Initialise();
  ButtonShowProtocol()->hide();
}

TDialogExport* TDialogExport::ShowForCurrentBody(TClassConfig& globalConfig, TRecordWizardKind kind) {
  return ShowNewForCurrentBody<TDialogExport>(globalConfig, kind);
}

// mDriftKind is set in the initialiser list, so it already holds its value when Initialise runs
// and the overrides can branch on it.
TDialogExport::TDialogExport(TClassConfig& globalConfig, TDriftExportKind kind)
    // The frame's record kind goes unused: the drift kind opens the files.
    : TDialogRecordWizard(globalConfig, TRecordWizardKind::kMeasurements, kExportLook), mDriftKind(kind) {
  Initialise();
  ButtonShowProtocol()->hide();
}

TDialogExport* TDialogExport::ShowForCurrentBody(TClassConfig& globalConfig, TDriftExportKind kind) {
  return ShowNewForCurrentBody<TDialogExport>(globalConfig, kind);
}

// Returns pointers into the live settings of the current body, not copies: writing through them
// changes the configuration at once. The const_cast is there because PrivateConfig() is needed
// from a const method. Callers dereference the pointers without a check, so a new record kind also
// needs its entry in ExportSettingsOfKind.
TExportKindSettings TDialogExport::Settings() const {
  TClassConfigAdminTools& s = *const_cast<TDialogExport*>(this)->PrivateConfig().Data(Body()).mAdminToolsConfig;
  // Drift data and drift averages share their choices.
  if (mDriftKind == TDriftExportKind::kSingleDrifts)
    return {&s.mData4.mExportTypeSingleDrifts, &s.mExport_SingleDrifts_DestDirAbsolut_WIDE,
            &s.mExportSingleDriftsColumns};
  // Single drifts have already returned above, so this test catches the two remaining drift kinds.
  // Swapping the two tests would give single drifts the settings of the drift data.
  if (mDriftKind)
    return {&s.mData3.mExportTypeDriftData, &s.mExport_DriftData_DestDirAbsolut_WIDE, &s.mExportDriftDataColumns};
  return ExportSettingsOfKind(s, DataTypeOf(Kind())).value_or(TExportKindSettings{});
}

QString TDialogExport::GetDialogCaption() const {
  if (mDriftKind) {
    // Indexed by the numeric value of the drift kind, so the order of the texts must follow the
    // order of TDriftExportKind. The titles in OpenDialogTitle depend on the same order.
    constexpr TStringID captions[] = {_DlgExport_DDF, _DlgExport_DAF, _DlgExport_SDF};
    return Config().GetIDString(captions[int(*mDriftKind)]);
  }
  switch (Kind()) {
    case TRecordWizardKind::kMeasurements: return Config().GetIDString(_DlgExport_MEA);
    case TRecordWizardKind::kCentralMeridianTimings: return Config().GetIDString(_DlgExport_CMT);
    case TRecordWizardKind::kSelections: return Config().GetIDString(_DlgExport_WSE);
    case TRecordWizardKind::kPositionalAverages: break;
  }
  return Config().GetIDString(_DlgExport_PAV);
}

TStringID TDialogExport::OpenDialogTitle() const {
  if (mDriftKind) {
    constexpr TStringID titles[] = {_DlgDriftExtraction80a, _DlgDriftExtractionAverages80a, _DlgViewSingleDrifts80a};
    return titles[int(*mDriftKind)];
  }
  switch (Kind()) {
    case TRecordWizardKind::kMeasurements: return _DlgExport_20;
    case TRecordWizardKind::kCentralMeridianTimings: return _DlgExport_21;
    case TRecordWizardKind::kSelections: return _DlgOpenSaveSelFile_04;
    case TRecordWizardKind::kPositionalAverages: break;
  }
  return _DlgOpenSavePavFile_04;
}

// Hands out a reference so that the caller can read and replace the folder in place. Drift data
// and drift averages share one source folder, while single drifts and each record kind have their
// own.
QString& TDialogExport::RememberedFolder(TClassConfigAdminTools& s) const {
  if (mDriftKind == TDriftExportKind::kSingleDrifts) return s.mExport_SingleDrifts_DirAbsolut_WIDE;
  if (mDriftKind) return s.mExport_DriftData_DirAbsolut_WIDE;
  switch (Kind()) {
    case TRecordWizardKind::kMeasurements: return s.mExport_MEA_DirAbsolut_WIDE;
    case TRecordWizardKind::kCentralMeridianTimings: return s.mExport_CMT_DirAbsolut_WIDE;
    case TRecordWizardKind::kSelections: return s.mExport_SEL_DirAbsolut_WIDE;
    case TRecordWizardKind::kPositionalAverages: break;
  }
  return s.mExport_PAV_DirAbsolut_WIDE;
}

// Searches kFormats for the type and returns the button at the same index, or null for a type the
// wizard doesn't offer.
QRadioButton* TDialogExport::FormatButton(TExportType type) const {
  for (size_t i = 0; i < kFormats.size(); ++i)
    if (kFormats[i] == type) return mFormats[i];
  return nullptr;
}

// Read from the settings and not from the buttons; the two agree because each click stores its
// type.
TExportType TDialogExport::ExportType() const { return *Settings().exportType; }

// Fills the controls from the stored settings before the signals are connected, so that opening
// the page neither writes the settings nor resets the process.
void TDialogExport::BuildOptionsPage(QWidget* page) {
  mLabZielVerz = new QLabel(page);
  mEditZielVerz = new QLineEdit(page);
  mLabZielVerz->setBuddy(mEditZielVerz);
  mButtonSelect = new QPushButton(page);
  auto* group = new QGroupBox(page);
  auto* formats = new QVBoxLayout(group);
  const TExportKindSettings settings = Settings();
  for (size_t i = 0; i < kFormats.size(); ++i) {
    mFormats[i] = new QRadioButton(group);
    mFormats[i]->setChecked(*settings.exportType == kFormats[i]);
    formats->addWidget(mFormats[i]);
    // A copy per pass of the loop, because the handler runs long after the loop variable is gone.
    const TExportType type = kFormats[i];
    // The clicked signal comes from the chosen button alone. With toggled, a change from text to
    // CSV would also call the handler of the text button as it goes off, and that could store the
    // old format again.
    connect(mFormats[i], &QRadioButton::clicked, this, [this, type] {
      *Settings().exportType = type;
      ResetProcess();
    });
  }
  mBtnDefListColumns = new QPushButton(page);
  auto* layout = new QGridLayout(page);
  layout->addWidget(mLabZielVerz, 0, 0, 1, 2);
  layout->addWidget(mEditZielVerz, 1, 0);
  layout->addWidget(mButtonSelect, 1, 1);
  layout->addWidget(group, 2, 0);
  layout->addWidget(mBtnDefListColumns, 2, 1, Qt::AlignTop);
  layout->setRowStretch(3, 1);
  layout->setColumnStretch(0, 1);
  mEditZielVerz->setText(*settings.destDir);
  // Fires for typed text and for setText alike, so a folder picked in ButtonSelectClick is stored
  // through this handler too.
  connect(mEditZielVerz, &QLineEdit::textChanged, this, [this](const QString& text) {
    *Settings().destDir = text;
    ResetProcess();
  });
  connect(mButtonSelect, &QPushButton::clicked, this, [this] { ButtonSelectClick(); });
  connect(mBtnDefListColumns, &QPushButton::clicked, this, [this] { BtnDefListColumnsClick(); });
}

void TDialogExport::SetOwnTexts() {
  const TClassConfig& c = Config();
  for (size_t i = 0; i < kFormats.size(); ++i) mFormats[i]->setText(c.GetIDString(kFormatTexts[i]));
  mBtnDefListColumns->setText(c.GetIDString(_DlgExport_09));
  mLabZielVerz->setText(c.GetIDString(_DlgExport_10));
  mButtonSelect->setText(c.GetIDString(_DlgExport_11));
  ButtonAdd()->setText(c.GetIDString(_DlgExport_05));
  PageControl()->setTabText(0, c.GetIDString(_DlgExport_01));
}

// The button is null until BuildOptionsPage has run, so an earlier call returns here and touches
// no missing control. After that, all options are locked while a run is going on.
void TDialogExport::UpdateOptions() {
  if (!mButtonSelect) return;
  const bool idle = !IsRunning();
  // The casts give all entries one pointer type; a braced list of mixed widget types could not be
  // deduced in a range-based for.
  for (QWidget* w : {static_cast<QWidget*>(mLabZielVerz), static_cast<QWidget*>(mEditZielVerz),
                     static_cast<QWidget*>(mButtonSelect), static_cast<QWidget*>(mBtnDefListColumns)})
    w->setEnabled(idle);
  for (QRadioButton* b : mFormats) b->setEnabled(idle);
}

bool TDialogExport::OwnStartConditionsMet() const {
  // Without a folder the files would land wherever the program happens to run.
  return mEditZielVerz && !mEditZielVerz->text().trimmed().isEmpty();
}

// Starts in the folder already entered, or in the data folder of the body when the field is empty.
// Cancelling the dialog leaves the field as it was.
void TDialogExport::ButtonSelectClick() {
  if (IsRunning()) return;
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::SelectFolder;
  request.mTitle = Config().GetIDStringWithoutUnderline(_DlgExport_10);
  request.mInitialFolder = mEditZielVerz->text().isEmpty() ? Config().GetDataPath(Body()) : mEditZielVerz->text();
  if (RunFileDialog(this, request) && !request.mFiles.isEmpty()) mEditZielVerz->setText(request.mFiles.first());
  UpdateDialog();
}

// Each dialog gets a reference to the live column settings of its kind. The process is reset
// afterwards whether or not the user changed something, as the result of the dialog is not looked
// at.
void TDialogExport::BtnDefListColumnsClick() {
  if (IsRunning()) return;
  TClassConfigAdminTools& s = *PrivateConfig().Data(Body()).mAdminToolsConfig;
  if (mDriftKind == TDriftExportKind::kSingleDrifts) {
    TDialogVisibilitySingleDriftColumns dialog(this, PrivateConfig(), s.mExportSingleDriftsColumns);
    dialog.exec();
  } else if (mDriftKind) {
    TDialogVisibilityDriftDataColumns dialog(this, PrivateConfig(), s.mExportDriftDataColumns, _GlobalDrift, true);
    dialog.exec();
  } else {
    EditRecordColumns(this, PrivateConfig(), Kind(), *Settings().columns, false);
  }
  ResetProcess();
}

// Record kinds take the frame's request unchanged. Drift kinds set the folder, filter, extension
// and preview themselves, since the frame was built with kMeasurements for them and would prepare
// the request for that kind.
void TDialogExport::PrepareOpenRequest(TFileDialogRequest& request) {
  if (!mDriftKind) {
    TDialogRecordWizard::PrepareOpenRequest(request);
    return;
  }
  // A remembered folder may be stored relative to the data folder.
  const QString remembered = RememberedFolder(*PrivateConfig().Data(Body()).mAdminToolsConfig);
  // With nothing remembered, the request keeps the initial folder it came with.
  if (!remembered.isEmpty())
    request.mInitialFolder = ResolveStoredPathAgainst(PrivateConfig().GetDataPath(Body()), remembered);
  TClassConfig& config = PrivateConfig();
  switch (*mDriftKind) {
    case TDriftExportKind::kDriftData:
      request.mFilter = config.GetIDString(_DlgDriftExtraction81);
      request.mDefaultExtension = config.GetIDString(_DlgDriftExtraction82);
      UseDriftDataFilePreview(request, config, TDriftFileKind::OriginalDriftData);
      break;
    case TDriftExportKind::kDriftAverages:
      request.mFilter = config.GetIDString(_DlgDriftExtractionAverages81);
      request.mDefaultExtension = config.GetIDString(_DlgDriftExtractionAverages82);
      UseDriftDataFilePreview(request, config, TDriftFileKind::DriftAverages);
      break;
    case TDriftExportKind::kSingleDrifts:
      request.mFilter = config.GetIDString(_DlgViewSingleDrifts81);
      request.mDefaultExtension = config.GetIDString(_DlgViewSingleDrifts82);
      UseSingleDriftFilePreview(request, config);
      break;
  }
}

// Builds the options anew for each run, so nothing is left over from the last one. Type and folder
// are copied, but the columns are pointers into the settings; BtnDefListColumnsClick refuses to
// open while a run is going on, which keeps them steady. Both drift column sets are passed
// whatever the kind.
void TDialogExport::PrepareRun() {
  const TExportKindSettings settings = Settings();
  TClassConfig& config = PrivateConfig();
  mOptions = TExportRunOptions();
  mOptions.mType = *settings.exportType;
  mOptions.mDestDir = mEditZielVerz->text();
  mOptions.mColumns = settings.columns;
  TClassConfigAdminTools& s = *config.Data(Body()).mAdminToolsConfig;
  mOptions.mDriftDataColumns = &s.mExportDriftDataColumns;
  mOptions.mSingleDriftColumns = &s.mExportSingleDriftsColumns;
  // Replaces the whole context, so the overwrite question must be attached after it and the
  // captions, which read mContext.text, must be built after it as well.
  mContext = ExportContext(config);
  // The callback holds this and asks in the wizard's own window, so the wizard has to live as long
  // as the context is in use.
  mContext.askOverwrite = [this](const QString& question) {
    return AskInWindow(this, &Config(), QString(), question, true);
  };
  mOptions.mCaptions = {mContext.text, config.GetDateMaskDescrWithoutBraces(), config.GetUTMaskDescrWithoutBraces()};
  // RunWasCompleted reads mCancelled from this result, so a cancelled earlier run must not leave
  // its mark on the new one.
  mResult = TExportRunResult();
}

void TDialogExport::Work(const TRecordWizardContext& ctx, const QStringList& files, TRecordWizardLog& log,
                         TProgress& progress) {
  mResult = mDriftKind ? RunDriftExport(ctx, *mDriftKind, mContext, files, mOptions, log, progress)
                       : RunRecordExport(ctx, mContext, files, mOptions, log, progress);
}

QStringList TDialogExport::ProtocolFile() const {
  const QString memo = RunMemo()->toPlainText();
  // Splitting an empty text would give a list with one empty line, so an empty memo is passed as
  // an empty list instead. A memo of "a" and "b" on two lines gives two entries.
  return ExportProtocolFile(MakeRecordWizardContext(Config(), Kind(), true),
                            memo.isEmpty() ? QStringList() : memo.split(QLatin1Char('\n')));
}
