/*
 * Sorts the chosen measurement or timing files by up to three criteria, using one of two fixed
 * orders or an order the user defines. The radio buttons set three flags, and PrepareRun turns
 * these into the criteria that Work hands to the sort. The criteria are shared state: the options
 * page describes them, the criteria dialog edits them and the protocol prints them.
 */
#include "admin/ui/record_sort_wizard.h"

#include "base/ui/message_box.h"
#include "lists/ui/dialog_sorting_criteria.h"
#include "settings/config.h"
#include "settings/config_admin_tools.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TDialogSortierung::TDialogSortierung(TClassConfig& globalConfig, TRecordWizardKind kind)
    : TDialogRecordWizard(globalConfig, kind,
                          {.mStartText = _DlgSortierung_10,
                           .mRunPageTitle = _DlgSortierung_03,
                           .mFileListLabel = _DlgSortierung_04,
                           .mOptionsPageTitle = _DlgSortierung_02,
                           .mProgressLabel = _DlgSortierung_11,
                           .mReadOnlyFiles = false}),
      mCriteria(StandardSortingKeys(kind)) {
  Initialise();
}

TDialogSortierung* TDialogSortierung::ShowForCurrentBody(TClassConfig& globalConfig, TRecordWizardKind kind) {
  return ShowNewForCurrentBody<TDialogSortierung>(globalConfig, kind);
}

// The one distinction between kinds in this wizard: whatever is not a timing gets the texts,
// folder and criteria dialog of the measurements.
bool TDialogSortierung::IsTimings() const { return Kind() == TRecordWizardKind::kCentralMeridianTimings; }

QString TDialogSortierung::GetDialogCaption() const {
  return Config().GetIDString(IsTimings() ? _DlgSortierung_18 : _DlgSortierung_17);
}

TStringID TDialogSortierung::OpenDialogTitle() const { return IsTimings() ? _DlgSortierung_20 : _DlgSortierung_19; }

QString& TDialogSortierung::RememberedFolder(TClassConfigAdminTools& s) const {
  return IsTimings() ? s.mFileSorting_CMT_DirAbsolut_WIDE : s.mFileSorting_MEA_DirAbsolut_WIDE;
}

// Timings have one caption for all bodies. For measurements, Jupiter and Saturn share a caption
// and every other body gets the second one.
TStringID TDialogSortierung::GetStandardSortingCaption() const {
  if (IsTimings()) return _DlgSortierung_33CMT;
  return Body() == _Jupiter || Body() == _Saturn ? _DlgSortierung_33MEA : _DlgSortierung_33MEAa;
}

void TDialogSortierung::BuildOptionsPage(QWidget* page) {
  auto* group = new QGroupBox(page);
  mRadioPCKIRVA = new QRadioButton(group);
  mRadioTaliskor = new QRadioButton(group);
  mRadioExtended = new QRadioButton(group);
  mBtnDefExtSortCrit = new QPushButton(group);
  mExtSortingCtritDscr = new QPlainTextEdit(group);
  mExtSortingCtritDscr->setReadOnly(true);
  mExtSortingCtritDscr->setLineWrapMode(QPlainTextEdit::NoWrap);
  mDescriptionSorting = new QLabel(page);
  mDescriptionSorting->setWordWrap(true);
  auto* grid = new QGridLayout(group);
  grid->addWidget(mRadioPCKIRVA, 0, 0, 1, 2);
  grid->addWidget(mRadioTaliskor, 1, 0, 1, 2);
  grid->addWidget(mRadioExtended, 2, 0);
  grid->addWidget(mBtnDefExtSortCrit, 2, 1);
  grid->addWidget(mExtSortingCtritDscr, 3, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(group, 1);
  layout->addWidget(mDescriptionSorting);
  // The buttons start from the flags, which are the lasting state. Setting them in code doesn't
  // emit clicked, so no reset is triggered.
  mRadioPCKIRVA->setChecked(mPCKIRVASorting);
  mRadioTaliskor->setChecked(mTaliskorSorting);
  mRadioExtended->setChecked(mExtendedSorting);
  for (QRadioButton* r : {mRadioPCKIRVA, mRadioTaliskor, mRadioExtended})
    connect(r, &QRadioButton::clicked, this, [this] { RadioClick(); });
  connect(mBtnDefExtSortCrit, &QPushButton::clicked, this, [this] { BtnDefExtSortCritClick(); });
}

// Reads all three buttons, because a click that checks one also unchecks another in the same group
// box.
void TDialogSortierung::RadioClick() {
  mPCKIRVASorting = mRadioPCKIRVA->isChecked();
  mTaliskorSorting = mRadioTaliskor->isChecked();
  mExtendedSorting = mRadioExtended->isChecked();
  ResetProcess();
}

void TDialogSortierung::BtnDefExtSortCritClick() {
  if (IsRunning()) return;
  auto dialog = CreateSortingCriteriaDialog(IsTimings() ? TSortingDialogKind::kCMT : TSortingDialogKind::kMEA, this,
                                            Config(), mCriteria[0], mCriteria[1], mCriteria[2]);
  // The criteria change as a set of three and only when the dialog is accepted; the reset below
  // follows in either case.
  if (dialog->exec() == QDialog::Accepted) mCriteria = {dialog->mCriterion1, dialog->mCriterion2, dialog->mCriterion3};
  ResetProcess();
}

// The line break at the front sets the text off from the top edge of the read-only field.
QString TDialogSortierung::GetCriteriaDescription() const {
  const TRecordWizardContext ctx = MakeRecordWizardContext(Config(), Kind(), true);
  return QLatin1Char('\n') + SortingKeysText(ctx, mCriteria, [this](TSortingCriterion c) {
           return Config().GetSortingCriterionDescription(c);
         });
}

void TDialogSortierung::SetOwnTexts() {
  const TClassConfig& c = Config();
  mRadioPCKIRVA->setText(c.GetIDString(_DlgSortierung_33));
  mRadioTaliskor->setText(c.GetIDString(GetStandardSortingCaption()));
  mRadioExtended->setText(c.GetIDString(_DlgSortierung_34));
  mBtnDefExtSortCrit->setText(c.GetIDString(_DlgSortierung_35));
  mDescriptionSorting->setText(c.GetIDString(_DlgSortierung_36));
  ButtonShowProtocol()->hide();
}

// The radio button is null until BuildOptionsPage has run. The description is written anew on each
// call, so it follows a change of the criteria; it is greyed out unless the extended order is
// chosen, and the button beside it also needs the wizard to be idle.
void TDialogSortierung::UpdateOptions() {
  if (!mRadioPCKIRVA) return;
  const bool idle = !IsRunning();
  for (QRadioButton* r : {mRadioPCKIRVA, mRadioTaliskor, mRadioExtended}) r->setEnabled(idle);
  mExtSortingCtritDscr->setPlainText(GetCriteriaDescription());
  mExtSortingCtritDscr->setEnabled(mRadioExtended->isChecked());
  mBtnDefExtSortCrit->setEnabled(mRadioExtended->isChecked() && idle);
}

// A fixed order overwrites the criteria just before the run, and the description is refreshed to
// match. The extended choice keeps the criteria as the user set them. With neither PCKIRVA nor
// extended selected, the standard keys of the kind apply. After a run with a fixed order, the
// criteria dialog therefore starts from those fixed keys.
void TDialogSortierung::PrepareRun() {
  if (!mExtendedSorting) {
    mCriteria = mPCKIRVASorting ? PCKIRVASortingKeys() : StandardSortingKeys(Kind());
    mExtSortingCtritDscr->setPlainText(GetCriteriaDescription());
  }
  // RunWasCompleted depends on this result, so it must not still hold that of an earlier run.
  mResult = TSortRunResult();
}

void TDialogSortierung::Work(const TRecordWizardContext& ctx, const QStringList& files, TRecordWizardLog& log,
                             TProgress& progress) {
  mResult = RunRecordSort(ctx, files, mCriteria, log, progress);
}

// Only a clear yes confirms the stop; any other answer counts as no.
bool TDialogSortierung::ConfirmStop() {
  return AskYesNo(&Config(), GetDialogCaption(), Config().GetIDString(_DlgSelection90), tkbNo) == mrYes;
}

// Uses the criteria as PrepareRun left them, so after a run the protocol names the keys it sorted
// by. The keys are formatted without the leading line break that GetCriteriaDescription adds for
// the screen.
QStringList TDialogSortierung::ProtocolFile() const {
  const TRecordWizardContext ctx = MakeRecordWizardContext(Config(), Kind(), true);
  const QString keys = SortingKeysText(
      ctx, mCriteria, [this](TSortingCriterion c) { return Config().GetSortingCriterionDescription(c); });
  return SortProtocolFile(ctx, keys, RunMemo()->toPlainText().split(QLatin1Char('\n')));
}
