/*
 * Lets the user choose one of four sort orders and, for the last of them, the criteria to sort by.
 * The position of a radio button in mRadio is the stored sorting type, both when the constructor
 * selects a button and when StoreControls reads it back. Each toggle runs RefreshDescription,
 * which rewrites the criteria text and enables it together with its button. The criteria go into
 * Settings() as soon as their own dialog is accepted, the sorting type only in StoreControls.
 */
#include "selection/ui/dialog_selection_sorting.h"

#include "base/text_format.h"
#include "lists/ui/dialog_sorting_criteria.h"
#include "settings/config.h"
#include "settings/config_selection.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TDialogSelectionSorting::TDialogSelectionSorting(QWidget* owner, TClassConfig& config, const QPoint& position)
    : TSelectionSubDialog(owner, config, position) {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(Text(_DlgSelection53), this);
  auto* g = new QVBoxLayout(group);
  const bool js = Body() == _Jupiter || Body() == _Saturn;
  // The order must match the TSelSorting values, because the index is cast to that type. Only the
  // caption of the third button depends on the body.
  const TStringID captions[] = {_DlgSelection54, _DlgSortierung_33, js ? _DlgSelection55 : _DlgSelection55a,
                                _DlgSortierung_34};
  for (int i = 0; i < 4; ++i) {
    mRadio[i] = new QRadioButton(Text(captions[i]), group);
    g->addWidget(mRadio[i]);
    // The slot uses the description field and the button created further down. This works because
    // no radio button is toggled before both exist; a setChecked inside this loop would reach null
    // pointers.
    connect(mRadio[i], &QRadioButton::toggled, this, [this] { RefreshDescription(); });
  }
  auto* description = new QLabel(Text(_DlgSortierung_36), group);
  description->setWordWrap(true);
  g->addWidget(description);
  mExtSortingCtritDscr = new QPlainTextEdit(group);
  mExtSortingCtritDscr->setReadOnly(true);
  mExtSortingCtritDscr->setMinimumHeight(fontMetrics().lineSpacing() * 5);
  g->addWidget(mExtSortingCtritDscr);
  mBtnDefExtSortCrit = new QPushButton(Text(_DlgSortierung_35), group);
  g->addWidget(mBtnDefExtSortCrit);
  layout->addWidget(group);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(Text(_DlgSelection51), QDialogButtonBox::AcceptRole);
  buttons->addButton(Text(_DlgSelection52), QDialogButtonBox::RejectRole);
  QPushButton* help = buttons->addButton(Text(_DlgSelection20), QDialogButtonBox::HelpRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { mConfig->CallHelpTopic(QStringLiteral("SelectionSorting")); });
  connect(mBtnDefExtSortCrit, &QPushButton::clicked, this, [this] { BtnDefExtSortCritClick(); });
  SetCaption();
  mConfig->ScaleDialog(this);
  const int type = Settings().mData.mSortingType;
  // A stored type outside 0 to 3 falls back to the first button; a 7, for instance, selects button
  // 0.
  mRadio[type >= 0 && type < 4 ? type : 0]->setChecked(true);
  RefreshDescription();
}

void TDialogSelectionSorting::RefreshDescription() {
  const TSelectionSettings& d = Settings().mData;
  mExtSortingCtritDscr->setPlainText(
      QLatin1Char('\n') +
      FormatText(Text(_DlgSortierung_37),
                 {mConfig->GetSortingCriterionDescription(d.mExtSortingCriterion1) + QLatin1Char('\n'),
                  mConfig->GetSortingCriterionDescription(d.mExtSortingCriterion2) + QLatin1Char('\n'),
                  mConfig->GetSortingCriterionDescription(d.mExtSortingCriterion3)}));
  // The criteria stay readable with the other three orders, but greyed out and without access to
  // the dialog that changes them.
  const bool extended = mRadio[3]->isChecked();
  mBtnDefExtSortCrit->setEnabled(extended);
  mExtSortingCtritDscr->setEnabled(extended);
}

void TDialogSelectionSorting::BtnDefExtSortCritClick() {
  TSelectionSettings& d = Settings().mData;
  TDialogDefineSortingCriteriaSEL dialog(this, *mConfig, d.mExtSortingCriterion1, d.mExtSortingCriterion2,
                                         d.mExtSortingCriterion3);
  // After a cancel the three criteria remain as they were, and the refresh below shows the same
  // text again.
  if (dialog.exec() == QDialog::Accepted) {
    d.mExtSortingCriterion1 = dialog.mCriterion1;
    d.mExtSortingCriterion2 = dialog.mCriterion2;
    d.mExtSortingCriterion3 = dialog.mCriterion3;
  }
  RefreshDescription();
}

void TDialogSelectionSorting::StoreControls() {
  for (int i = 0; i < 4; ++i) {
    // Radio buttons in one group exclude each other, so at most one index is stored; with none
    // checked the old type would remain.
    if (mRadio[i]->isChecked()) Settings().mData.mSortingType = TSelSorting(i);
  }
}
