/*
 * Converts a list of record files into a target folder, with optional testing and repair of the
 * data, as a variant of the shared wizard frame. PrepareRun turns the state of the controls into a
 * TConvertOptions, and Work passes that to RunRecordConversion and keeps the result. The target
 * folder is held both in a read-only field and in the private settings; BuildOptionsPage fills the
 * field from the settings, and ButtonSelectClick updates the two together.
 */
#include "admin/ui/record_convert_wizard.h"

#include "admin/ui/admin_window_helpers.h"

#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "settings/config.h"
#include "settings/config_admin_tools.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {
// Text ids that differ by kind: the caption of the window and the title of the dialog that opens
// files.
struct TConvertKindTexts {
  TStringID caption;
  TStringID title;
};
TConvertKindTexts KindTexts(TRecordWizardKind kind) {
  switch (kind) {
    case TRecordWizardKind::kMeasurements: return {_DlgConverting_17, _DlgConverting_19};
    case TRecordWizardKind::kCentralMeridianTimings: return {_DlgConverting_18, _DlgConverting_20};
    case TRecordWizardKind::kSelections: return {_DlgConverting_23, _DlgConverting_24};
    case TRecordWizardKind::kPositionalAverages: break;
  }
  return {_DlgConverting_38, _DlgConverting_39};
}
}  // namespace

TDialogKonvertierung::TDialogKonvertierung(TClassConfig& globalConfig, TRecordWizardKind kind)
    : TDialogRecordWizard(globalConfig, kind,
                          {.mStartText = _DlgConverting_10,
                           .mRunPageTitle = _DlgConverting_03,
                           .mFileListLabel = _DlgConverting_04,
                           .mOptionsPageTitle = _DlgConverting_02}) {
  // Has to wait for this constructor body: during the base constructor the overrides below are not
  // yet in effect and the members of this class are not yet initialised.
  Initialise();
}

TDialogKonvertierung* TDialogKonvertierung::ShowForCurrentBody(TClassConfig& globalConfig, TRecordWizardKind kind) {
  return ShowNewForCurrentBody<TDialogKonvertierung>(globalConfig, kind);
}

QString TDialogKonvertierung::GetDialogCaption() const { return Config().GetIDString(KindTexts(Kind()).caption); }

TStringID TDialogKonvertierung::OpenDialogTitle() const { return KindTexts(Kind()).title; }

QString& TDialogKonvertierung::RememberedFolder(TClassConfigAdminTools& s) const {
  switch (Kind()) {
    case TRecordWizardKind::kMeasurements: return s.mDataConversion_MEA_SourceDirAbsolut_WIDE;
    case TRecordWizardKind::kCentralMeridianTimings: return s.mDataConversion_CMT_SourceDirAbsolut_WIDE;
    case TRecordWizardKind::kSelections: return s.mDataConversion_SEL_SourceDirAbsolut_WIDE;
    case TRecordWizardKind::kPositionalAverages: break;
  }
  return s.mDataConversion_PAV_SourceDirAbsolut_WIDE;
}

// Writable reference into the private settings, one folder per kind; the const_cast is needed
// because PrivateConfig is not const.
QString& TDialogKonvertierung::TargetFolder() const {
  TClassConfigAdminTools& s = *const_cast<TDialogKonvertierung*>(this)->PrivateConfig().Data(Body()).mAdminToolsConfig;
  switch (Kind()) {
    case TRecordWizardKind::kMeasurements: return s.mDataConversion_MEA_DestDirAbsolut_WIDE;
    case TRecordWizardKind::kCentralMeridianTimings: return s.mDataConversion_CMT_DestDirAbsolut_WIDE;
    case TRecordWizardKind::kSelections: return s.mDataConversion_SEL_DestDirAbsolut_WIDE;
    case TRecordWizardKind::kPositionalAverages: break;
  }
  return s.mDataConversion_PAV_DestDirAbsolut_WIDE;
}

void TDialogKonvertierung::BuildOptionsPage(QWidget* page) {
  mLabZielVerz = new QLabel(page);
  mEditZielVerz = new QLineEdit(page);
  // Typing is ruled out, so the field cannot drift from the stored folder.
  mEditZielVerz->setReadOnly(true);
  mLabZielVerz->setBuddy(mEditZielVerz);
  mButtonSelect = new QPushButton(page);
  mCheckTestData = new QCheckBox(page);
  mCheckRepairData = new QCheckBox(page);
  auto* layout = new QGridLayout(page);
  layout->addWidget(mLabZielVerz, 0, 0, 1, 2);
  layout->addWidget(mEditZielVerz, 1, 0);
  layout->addWidget(mButtonSelect, 1, 1);
  layout->addWidget(mCheckTestData, 2, 0, 1, 2);
  layout->addWidget(mCheckRepairData, 3, 0, 1, 2);
  layout->setRowStretch(4, 1);
  layout->setColumnStretch(0, 1);
  mEditZielVerz->setText(TargetFolder());
  // Averages are neither tested nor repaired here.
  const bool withOptions = Kind() != TRecordWizardKind::kPositionalAverages;
  // The boxes are hidden for averages but still created, so SetOwnTexts and UpdateOptions can use
  // them without asking for the kind.
  mCheckTestData->setVisible(withOptions);
  mCheckRepairData->setVisible(withOptions);
  connect(mButtonSelect, &QPushButton::clicked, this, [this] { ButtonSelectClick(); });
  connect(mCheckTestData, &QCheckBox::clicked, this, [this] { ResetProcess(); });
  connect(mCheckRepairData, &QCheckBox::clicked, this, [this] { ResetProcess(); });
}

void TDialogKonvertierung::SetOwnTexts() {
  const TClassConfig& c = Config();
  mLabZielVerz->setText(c.GetIDString(_DlgConverting_07));
  mButtonSelect->setText(c.GetIDString(_DlgConverting_09));
  mCheckRepairData->setText(c.GetIDString(_DlgConverting_33));
  mCheckTestData->setText(c.GetIDString(_DlgConverting_34));
}

void TDialogKonvertierung::UpdateOptions() {
  // Null until BuildOptionsPage has run. That method creates the other three widgets in the same
  // pass, so this one test covers them.
  if (!mButtonSelect) return;
  const bool idle = !IsRunning();
  for (QWidget* w : {static_cast<QWidget*>(mButtonSelect), static_cast<QWidget*>(mCheckRepairData),
                     static_cast<QWidget*>(mCheckTestData), static_cast<QWidget*>(mEditZielVerz)})
    w->setEnabled(idle);
}

bool TDialogKonvertierung::OwnStartConditionsMet() const {
  // A missing page or a blank target folder prevents the start.
  return mEditZielVerz && !mEditZielVerz->text().trimmed().isEmpty();
}

// The same text that PrepareRun takes as the target folder, so the two agree. There is no null
// check: the options page must exist by now.
QString TDialogKonvertierung::ProtocolFolder() const { return mEditZielVerz->text(); }

void TDialogKonvertierung::ButtonSelectClick() {
  if (IsRunning()) return;
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::SelectFolder;
  request.mTitle = Config().GetIDString(_DlgConverting_02);
  request.mInitialFolder = mEditZielVerz->text().isEmpty() ? Config().GetDataPath(Body()) : mEditZielVerz->text();
  // A cancelled dialog or an empty path changes neither the field nor the settings and does not
  // reset the wizard.
  if (RunFileDialog(this, request) && !request.mFiles.isEmpty() && !request.mFiles.first().isEmpty()) {
    mEditZielVerz->setText(request.mFiles.first());
    TargetFolder() = mEditZielVerz->text();
    ResetProcess();
  }
  UpdateDialog();
}

void TDialogKonvertierung::PrepareRun() {
  // Starts from fresh options, so nothing carries over from an earlier run.
  mOptions = TConvertOptions();
  mOptions.mTargetFolder = mEditZielVerz->text();
  const bool withOptions = Kind() != TRecordWizardKind::kPositionalAverages;
  // The kind is tested again because a hidden box still has a state: for averages both options are
  // false even if a box were checked.
  mOptions.mTestData = withOptions && mCheckTestData->isChecked();
  mOptions.mRepairData = withOptions && mCheckRepairData->isChecked();
  mOptions.mSkipOverwriteQuestions = Config().mGlobalData.mSkipOverwriteQuestions;
  // The conversion asks about overwriting through this callback, which puts the question in a box
  // titled with the window caption. It captures this, so a copy of the options must not be used
  // after the window is gone.
  mOptions.mAskOverwrite = [this](const QString& question) {
    return AskInWindow(this, &Config(), GetDialogCaption(), question, true);
  };
  // Cleared so that the result of an earlier run is not taken for this one before Work has
  // finished.
  mResult = TConvertRunResult();
}

void TDialogKonvertierung::Work(const TRecordWizardContext& ctx, const QStringList& files, TRecordWizardLog& log,
                                TProgress& progress) {
  // Takes the options fixed by PrepareRun and not the current state of the controls.
  mResult = RunRecordConversion(ctx, files, mOptions, log, progress);
}
