/*
 * Offers the findings a record test can look for as tick boxes and runs the test with the ticked
 * ones. The rows of TestBoxes() drive everything: one row number stands for a table entry, its box
 * in mBoxes and its flag in mOptions, so the three must keep the same order. The frame calls the
 * overrides: it builds and labels the boxes once, has PrepareRun copy the ticks on the window's
 * thread, then lets Work run on the worker with that copy. Work leaves its outcome in mResult,
 * which is read after the run to decide whether it was completed.
 */
#include "admin/ui/record_test_wizard.h"

#include "settings/config.h"
#include "settings/config_admin_tools.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {
struct TTestKindTexts {
  TStringID caption;
  TStringID title;
};
// Positional averages leave the switch by break and get the pair after it, as would any value
// without a case.
TTestKindTexts KindTexts(TRecordWizardKind kind) {
  switch (kind) {
    case TRecordWizardKind::kMeasurements: return {_DlgTest_17, _DlgTest_19};
    case TRecordWizardKind::kCentralMeridianTimings: return {_DlgTest_18, _DlgTest_20};
    case TRecordWizardKind::kSelections: return {_DlgTest_23, _DlgTest_24};
    case TRecordWizardKind::kPositionalAverages: break;
  }
  return {_DlgTest_27, _DlgTest_28};
}
}  // namespace

TDialogTest::TDialogTest(TClassConfig& globalConfig, TRecordWizardKind kind)
    : TDialogRecordWizard(globalConfig, kind,
                          {.mStartText = _DlgTest_10,
                           .mRunPageTitle = _DlgTest_03,
                           .mFileListLabel = _DlgTest_04,
                           .mMinWidth96 = 563,
                           .mMinHeight96 = 460}) {
  // Called here and not in the frame's constructor, because it calls overrides of this class,
  // which are not yet in place while the base is being constructed.
  Initialise();
}

TDialogTest* TDialogTest::ShowForCurrentBody(TClassConfig& globalConfig, TRecordWizardKind kind) {
  return ShowNewForCurrentBody<TDialogTest>(globalConfig, kind);
}

QString TDialogTest::GetDialogCaption() const { return Config().GetIDString(KindTexts(Kind()).caption); }

TStringID TDialogTest::OpenDialogTitle() const { return KindTexts(Kind()).title; }

// Gives a reference, since the frame both reads the folder to open the dialog and writes the new
// one through it.
QString& TDialogTest::RememberedFolder(TClassConfigAdminTools& s) const {
  switch (Kind()) {
    case TRecordWizardKind::kMeasurements: return s.mDataTest_MEA_DirAbsolut_WIDE;
    case TRecordWizardKind::kCentralMeridianTimings: return s.mDataTest_CMT_DirAbsolut_WIDE;
    case TRecordWizardKind::kSelections: return s.mDataTest_SEL_DirAbsolut_WIDE;
    case TRecordWizardKind::kPositionalAverages: break;
  }
  return s.mDataTest_PAV_DirAbsolut_WIDE;
}

void TDialogTest::BuildOptionsPage(QWidget* page) {
  mCheckErrorsBox = new QCheckBox(page);
  mCheckWarningsBox = new QCheckBox(page);
  mGroupErrors = new QGroupBox(page);
  mGroupWarnings = new QGroupBox(page);
  auto* errors = new QGridLayout(mGroupErrors);
  auto* warnings = new QGridLayout(mGroupWarnings);
  int errorCell = 0, warningCell = 0;
  const auto& table = TestBoxes();
  // Every row gets a box, even one that is not shown, so SetOwnTexts and PrepareRun can go through
  // mBoxes without testing for null.
  for (int i = 0; i < kTestBoxes; ++i) {
    const bool inErrors = table[size_t(i)].mErrorsGroup;
    auto* box = new QCheckBox(inErrors ? mGroupErrors : mGroupWarnings);
    box->setObjectName(QString::fromLatin1(table[size_t(i)].mName));
    box->setChecked(true);
    mBoxes[size_t(i)] = box;
    const bool shown = IsTestBoxShown(i, Kind(), Body());
    // A box left out of the layout must be hidden explicitly, or it would appear with its group.
    // It stays ticked, so PrepareRun passes it on as checked.
    box->setVisible(shown);
    if (!shown) continue;
    // Each group counts its own cells and fills two columns row by row: cell 0 goes to row 0,
    // column 0, cell 1 to row 0, column 1, and cell 5 to row 2, column 1.
    int& cell = inErrors ? errorCell : warningCell;
    (inErrors ? errors : warnings)->addWidget(box, cell / 2, cell % 2);
    ++cell;
    // A changed tick makes the last result out of date. The clicked signal comes from the user
    // only, so setChecked above resets nothing.
    connect(box, &QCheckBox::clicked, this, [this] { ResetProcess(); });
  }
  mCheckErrorsBox->setChecked(mCheckErrors);
  mCheckWarningsBox->setChecked(mCheckWarnings);
  connect(mCheckErrorsBox, &QCheckBox::clicked, this, [this](bool on) {
    mCheckErrors = on;
    ResetProcess();
  });
  connect(mCheckWarningsBox, &QCheckBox::clicked, this, [this](bool on) {
    mCheckWarnings = on;
    ResetProcess();
  });
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(mCheckErrorsBox);
  layout->addWidget(mGroupErrors);
  layout->addWidget(mCheckWarningsBox);
  layout->addWidget(mGroupWarnings);
  layout->addStretch(1);
}

void TDialogTest::SetOwnTexts() {
  const TClassConfig& c = Config();
  mGroupErrors->setTitle(c.GetIDString(_DlgConverting_35));
  mGroupWarnings->setTitle(c.GetIDString(_DlgConverting_36));
  mCheckErrorsBox->setText(c.GetIDString(_DlgTest_CheckErrors));
  mCheckWarningsBox->setText(c.GetIDString(_DlgTest_CheckWarnings));
  for (int i = 0; i < kTestBoxes; ++i) mBoxes[size_t(i)]->setText(c.GetIDString(TestBoxes()[size_t(i)].mText));
}

void TDialogTest::UpdateOptions() {
  if (!mCheckErrorsBox) return;
  const bool idle = !IsRunning();
  mCheckErrorsBox->setEnabled(idle);
  mCheckWarningsBox->setEnabled(idle);
  // A group's boxes follow it and keep their ticks.
  mGroupErrors->setEnabled(idle && mCheckErrorsBox->isChecked());
  mGroupWarnings->setEnabled(idle && mCheckWarningsBox->isChecked());
}

void TDialogTest::PrepareRun() {
  mOptions.mCheckErrors = mCheckErrors;
  mOptions.mCheckWarnings = mCheckWarnings;
  // Ticks are copied even when their group is switched off; the two group flags travel separately.
  for (int i = 0; i < kTestBoxes; ++i) mOptions.mChecked[size_t(i)] = mBoxes[size_t(i)]->isChecked();
  // Drops the previous outcome, so that a run ended by an exception is not judged by the result of
  // the one before.
  mResult = TTestRunResult();
}

void TDialogTest::Work(const TRecordWizardContext& ctx, const QStringList& files, TRecordWizardLog& log,
                       TProgress& progress) {
  mResult = RunRecordTest(ctx, files, mOptions, log, progress);
}
