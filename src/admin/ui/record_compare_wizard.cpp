/*
 * Adds to the shared wizard frame what a comparison needs: a second list of files, two switches
 * and a choice of columns. PrepareRun copies the switches and the second list into plain members,
 * and Work hands these, with the first list, to RunRecordCompare and keeps the outcome in mResult.
 * A change of this input ends in ResetProcess, and neither the second file choice nor the column
 * editor opens during a run. Folders and columns live in the private settings, separately for each
 * kind of record.
 */
#include "admin/ui/record_compare_wizard.h"

#include "admin/ui/admin_window_helpers.h"

#include "base/paths.h"
#include "base/ui/file_dialog.h"
#include "settings/config.h"
#include "settings/config_admin_tools.h"
#include "views/ui/record_open_dialogs.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
struct TCompareKindTexts {
  TStringID caption;
  TStringID title;
};
// Averages leave the switch and use the final return, which also gives unexpected values a result.
// Without a default label, compilers can warn when a new kind is not handled.
TCompareKindTexts KindTexts(TRecordWizardKind kind) {
  switch (kind) {
    case TRecordWizardKind::kMeasurements: return {_DlgComparision_09, _DlgComparision_12};
    case TRecordWizardKind::kCentralMeridianTimings: return {_DlgComparision_10, _DlgComparision_13};
    case TRecordWizardKind::kSelections: return {_DlgComparision_11, _DlgComparision_14};
    case TRecordWizardKind::kPositionalAverages: break;
  }
  return {_DlgComparision_18, _DlgComparision_17};
}
}  // namespace

TDialogVergleich::TDialogVergleich(TClassConfig& globalConfig, TRecordWizardKind kind)
    : TDialogRecordWizard(globalConfig, kind,
                          {.mStartText = _DlgComparision_39,
                           .mRunPageTitle = _DlgComparision_04,
                           .mFileListLabel = _DlgComparision_05,
                           .mOptionsPageTitle = _DlgComparision_03}) {
  // Called here and not in the base constructor, where virtual calls would not yet reach the
  // overrides of this class and where the null initialisers of the widget pointers would still be
  // to come.
  Initialise();
}

TDialogVergleich* TDialogVergleich::ShowForCurrentBody(TClassConfig& globalConfig, TRecordWizardKind kind) {
  return ShowNewForCurrentBody<TDialogVergleich>(globalConfig, kind);
}

QString TDialogVergleich::GetDialogCaption() const { return Config().GetIDString(KindTexts(Kind()).caption); }

TStringID TDialogVergleich::OpenDialogTitle() const { return KindTexts(Kind()).title; }

QString& TDialogVergleich::RememberedFolder(TClassConfigAdminTools& s) const {
  switch (Kind()) {
    case TRecordWizardKind::kMeasurements: return s.mDataCompare_MEA_Dir1Absolut_WIDE;
    case TRecordWizardKind::kCentralMeridianTimings: return s.mDataCompare_CMT_Dir1Absolut_WIDE;
    case TRecordWizardKind::kSelections: return s.mDataCompare_SEL_Dir1Absolut_WIDE;
    case TRecordWizardKind::kPositionalAverages: break;
  }
  return s.mDataCompare_PAV_Dir1Absolut_WIDE;
}

// The const_cast reaches the non-const PrivateConfig from a const method. The result refers into
// those settings, so ButtonAdd2Click reads the last folder and stores the new one through the same
// call.
QString& TDialogVergleich::RememberedFolder2() const {
  TClassConfigAdminTools& s = *const_cast<TDialogVergleich*>(this)->PrivateConfig().Data(Body()).mAdminToolsConfig;
  switch (Kind()) {
    case TRecordWizardKind::kMeasurements: return s.mDataCompare_MEA_Dir2Absolut_WIDE;
    case TRecordWizardKind::kCentralMeridianTimings: return s.mDataCompare_CMT_Dir2Absolut_WIDE;
    case TRecordWizardKind::kSelections: return s.mDataCompare_SEL_Dir2Absolut_WIDE;
    case TRecordWizardKind::kPositionalAverages: break;
  }
  return s.mDataCompare_PAV_Dir2Absolut_WIDE;
}

// Gives the live column set, not a copy: the column editor and the comparison are both passed this
// same object.
TClassVisibilityColumnsAbstract& TDialogVergleich::GetCompareColumns() {
  TClassConfigAdminTools& s = *PrivateConfig().Data(Body()).mAdminToolsConfig;
  switch (Kind()) {
    case TRecordWizardKind::kMeasurements: return s.mCompareMeasurementsColumns;
    case TRecordWizardKind::kCentralMeridianTimings: return s.mCompareCentralMeridianTimingColumns;
    case TRecordWizardKind::kSelections: return s.mCompareSelectionsColumns;
    case TRecordWizardKind::kPositionalAverages: break;
  }
  return s.mComparePositionalAveragesColumns;
}

QWidget* TDialogVergleich::BuildSecondFilesPage(QWidget* pageControl) {
  auto* page = new QWidget(pageControl);
  mLabFileList2 = new QLabel(page);
  mFileList2 = new QListWidget(page);
  // The widget sorts the bare names by its own rule, while mFilesToCompare2 is sorted by full path
  // without regard to case. A row number is therefore no index into that list.
  mFileList2->setSortingEnabled(true);
  mLabFileList2->setBuddy(mFileList2);
  mMemoCurVerz2 = new QLineEdit(page);
  mMemoCurVerz2->setReadOnly(true);
  mButtonAdd2 = new QPushButton(page);
  auto* files = new QGridLayout(page);
  files->addWidget(mLabFileList2, 0, 0);
  files->addWidget(mFileList2, 1, 0);
  auto* addColumn = new QVBoxLayout();
  addColumn->addWidget(mButtonAdd2);
  addColumn->addStretch(1);
  files->addLayout(addColumn, 1, 1);
  files->addWidget(mMemoCurVerz2, 2, 0, 1, 2);
  files->setRowStretch(1, 1);
  files->setColumnStretch(0, 1);
  connect(mButtonAdd2, &QPushButton::clicked, this, [this] { ButtonAdd2Click(); });
  return page;
}

void TDialogVergleich::BuildOptionsPage(QWidget* page) {
  mCheckFullCompare = new QCheckBox(page);
  mCheckCompareTaliskor = new QCheckBox(page);
  mBtnDefListColumns = new QPushButton(page);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(mCheckFullCompare);
  layout->addWidget(mCheckCompareTaliskor);
  auto* row = new QHBoxLayout();
  row->addWidget(mBtnDefListColumns);
  row->addStretch(1);
  layout->addLayout(row);
  layout->addStretch(1);
  // The clicked signal comes from user action and not from setChecked, so setting a box in code
  // would not reset the wizard.
  connect(mCheckFullCompare, &QCheckBox::clicked, this, [this] { ResetProcess(); });
  connect(mCheckCompareTaliskor, &QCheckBox::clicked, this, [this] { ResetProcess(); });
  connect(mBtnDefListColumns, &QPushButton::clicked, this, [this] { BtnDefListColumnsClick(); });
}

void TDialogVergleich::SetOwnTexts() {
  const TClassConfig& c = Config();
  QFont listFont = mFileList2->font();
  c.ApplyListFont(listFont);
  mFileList2->setFont(listFont);
  mMemoCurVerz2->setFont(listFont);
  // Tabs are addressed by position, so these two texts rely on the frame keeping the matching
  // pages at 0 and 1.
  PageControl()->setTabText(0, c.GetIDString(_DlgComparision_01));
  PageControl()->setTabText(1, c.GetIDString(_DlgComparision_02));
  mLabFileList2->setText(c.GetIDString(_DlgComparision_06));
  mButtonAdd2->setText(c.GetIDString(_DlgConverting_05));
  mCheckFullCompare->setText(c.GetIDString(_DlgComparision_07));
  mCheckCompareTaliskor->setText(c.GetIDString(_DlgComparision_08));
  mBtnDefListColumns->setText(c.GetIDString(_DlgPrintListColumnsGroupCompare));
}

void TDialogVergleich::UpdateOptions() {
  // Null until BuildOptionsPage has run, so an early call does nothing. mButtonAdd2 is not tested,
  // so the second files page has to be built before the options page.
  if (!mCheckFullCompare) return;
  const bool idle = !IsRunning();
  for (QWidget* w : {static_cast<QWidget*>(mButtonAdd2), static_cast<QWidget*>(mCheckFullCompare),
                     static_cast<QWidget*>(mCheckCompareTaliskor), static_cast<QWidget*>(mBtnDefListColumns)})
    w->setEnabled(idle);
}

bool TDialogVergleich::OwnStartConditionsMet() const {
  // Needs both a folder and at least one file. BuildSecondFilesPage creates mFileList2 before
  // mMemoCurVerz2, so the one null check covers both.
  return mMemoCurVerz2 && !mMemoCurVerz2->text().isEmpty() && mFileList2->count() > 0;
}

void TDialogVergleich::ButtonAdd2Click() {
  if (IsRunning()) return;
  const QString remembered = RememberedFolder2();
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFiles;
  request.mTitle = Config().GetIDString(OpenDialogTitle());
  request.mFilter = Config().GetIDString(RecordFileFilter(PreviewKind(), Body()));
  request.mInitialFolder = remembered.isEmpty() ? Config().GetDataPath(Body()) : remembered;
  request.mFileMustExist = true;
  UseRecordFilePreview(request, Config(), PreviewKind());
  // Cancelling keeps the earlier second list. An accepted dialog replaces it: three files followed
  // by a choice of two leaves two.
  if (!RunFileDialog(this, request)) {
    UpdateDialog();
    return;
  }
  mFileList2->clear();
  mMemoCurVerz2->clear();
  mFilesToCompare2.clear();
  if (!request.mFiles.isEmpty()) {
    for (const QString& name : request.mFiles) {
      // The list shows the bare name, while the full path is kept for the run.
      mFileList2->addItem(QFileInfo(name).fileName());
      mFilesToCompare2 << name;
    }
    mFilesToCompare2.sort(Qt::CaseInsensitive);
    const QString folder = ExtractFilePath(QFileInfo(request.mFiles.first()).absoluteFilePath());
    mMemoCurVerz2->setText(folder);
    RememberedFolder2() = folder;
  }
  // Also reached when the dialog was accepted without files; the list and folder are then empty
  // and OwnStartConditionsMet returns false.
  ResetProcess();
}

void TDialogVergleich::BtnDefListColumnsClick() {
  // Work takes the columns straight from the settings, so they must not be edited until the run
  // has ended.
  if (IsRunning()) return;
  EditRecordColumns(this, PrivateConfig(), Kind(), GetCompareColumns(), true);
  ResetProcess();
}

// Fixes the input of the run, so Work need not read the widgets. Clearing mResult also drops a
// cancelled mark from an earlier run, which RunWasCompleted would otherwise still see.
void TDialogVergleich::PrepareRun() {
  mFullCompare = mCheckFullCompare->isChecked();
  mCompareTaliskor = mCheckCompareTaliskor->isChecked();
  mRunFiles2 = mFilesToCompare2;
  mResult = TCompareRunResult();
}

void TDialogVergleich::Work(const TRecordWizardContext& ctx, const QStringList& files, TRecordWizardLog& log,
                            TProgress& progress) {
  mResult =
      RunRecordCompare(ctx, files, mRunFiles2, mFullCompare, mCompareTaliskor, GetCompareColumns(), log, progress);
}

// Right only as long as the comparison counts its progress in files.
int TDialogVergleich::RunFileIndex() const { return int(Progress().Position()); }
