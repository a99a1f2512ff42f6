/*
 * Lets the user pick one criterion in each of three groups of radio buttons. BuildControls creates
 * the buttons with the criterion's enum value as button id, and the later steps use that id to get
 * from button to criterion and back. PaintControls then adds texts, checks the criteria handed in
 * and hides those that do not suit the kind and the planet. OK writes the checked ids into
 * mCriterion1 to mCriterion3 before the dialog closes, whereas Cancel leaves them as they were
 * handed in.
 */
#include "lists/ui/dialog_sorting_criteria.h"

#include "base/ui/form_helpers.h"
#include "settings/config.h"
#include "base/menu_images.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Object names of the radio buttons, after "SK<group>_".
const char* ButtonNameSuffix(TSortingCriterion criterion) {
  // With its prefix, _scLatitude in the first group becomes "SK1_Breite". A value without a case
  // gets the empty suffix.
  switch (criterion) {
    case _scJD: return "JD";
    case _scLatitude: return "Breite";
    case _scRegionCode: return "Region";
    case _scObjectCode: return "Objektcode";
    case _scLongitude: return "Longitude";
    case _scSystem: return "Rotationssystem";
    case _scMeasurer: return "Auswerter";
    case _scColourChannel: return "Kanal";
    case _scObserverCode: return "Beobachter";
    case _scNoCriterion: return "NoCriterion";
  }
  return "";
}

// Indexed by group, so the order here is the order of the groups on screen.
constexpr TStringID kGroupCaptions[TDialogDefineSortingCriteria::kGroups] = {
    _DlgSortierungKrit_01, _DlgSortierungKrit_02, _DlgSortierungKrit_03};

}  // namespace

TDialogDefineSortingCriteria::TDialogDefineSortingCriteria(TSortingDialogKind kind, QWidget* owner,
                                                           const TClassConfig& config, TSortingCriterion criterion1,
                                                           TSortingCriterion criterion2, TSortingCriterion criterion3)
    : QDialog(owner),
      mCriterion1(criterion1),
      mCriterion2(criterion2),
      mCriterion3(criterion3),
      mKind(kind),
      mConfig(config) {
  // PaintControls works on the groups and buttons created here, so the order of the two calls is
  // fixed.
  BuildControls();
  PaintControls();
}

// kSEL leaves the switch and shares the final return with any value that has no case.
QString TDialogDefineSortingCriteria::GetKindCaption() const {
  switch (mKind) {
    case TSortingDialogKind::kMEA: return mConfig.GetIDString(_DlgSortierungKrit_09);
    case TSortingDialogKind::kCMT: return mConfig.GetIDString(_DlgSortierungKrit_08);
    case TSortingDialogKind::kSEL: break;
  }
  return mConfig.GetIDString(_DlgSortierungKrit_11);
}

// The box belongs to the dialog, and the button group and radio buttons belong to the box. The
// group number counts from 0 while object names count from 1.
QGroupBox* TDialogDefineSortingCriteria::BuildGroup(int group) {
  auto* box = new QGroupBox(this);
  box->setObjectName(QStringLiteral("GroupSortKrit%1").arg(group + 1));
  auto* column = new QVBoxLayout(box);
  mButtonGroups[group] = new QButtonGroup(box);
  // Buttons are made for the shown criteria whatever the kind; SetCriteriaVisibility decides later
  // which of them can be seen.
  for (TSortingCriterion criterion : kSortingCriteriaShown) {
    if (group == 0 && criterion == _scNoCriterion) continue;  // the first criterion is always set
    auto* button = new QRadioButton(box);
    button->setObjectName(QStringLiteral("SK%1_%2").arg(group + 1).arg(QLatin1String(ButtonNameSuffix(criterion))));
    // The id is the criterion itself. Qt replaces an id of -1 with one of its own choosing, so no
    // criterion shown here may have that value.
    mButtonGroups[group]->addButton(button, criterion);
    column->addWidget(button);
  }
  column->addStretch(1);
  return box;
}

void TDialogDefineSortingCriteria::BuildControls() {
  auto* groups = new QHBoxLayout;
  for (int g = 0; g < kGroups; ++g) {
    mGroups[g] = BuildGroup(g);
    groups->addWidget(mGroups[g]);
  }
  mButtonOk = new QPushButton(this);
  mButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  mButtonOk->setDefault(true);
  mButtonCancel = new QPushButton(this);
  mButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  mButtonHelp = new QPushButton(this);
  mButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {mButtonOk, mButtonCancel, mButtonHelp}) buttons->addWidget(b);
  auto* main = new QVBoxLayout(this);
  main->addLayout(groups);
  main->addLayout(buttons);

  connect(mButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
  connect(mButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Help leaves the dialog open and the choice untouched.
  connect(mButtonHelp, &QPushButton::clicked, this, [this] { mConfig.CallHelpTopic(QStringLiteral("AdminSorting")); });
}

// Texts and visibility come before the scaling and the size constraint, so that the dialog is
// sized for what it finally shows.
void TDialogDefineSortingCriteria::PaintControls() {
  QFont dialogFont = font();
  mConfig.mDialogFont.CopyToFont(dialogFont);
  setFont(dialogFont);
  setWindowIcon(PlanetIcon(mConfig.mGlobalData.mApplicationPlanet));
  setWindowTitle(GetKindCaption());
  for (int g = 0; g < kGroups; ++g) {
    mGroups[g]->setTitle(mConfig.GetIDString(kGroupCaptions[g]));
    for (QAbstractButton* b : mButtonGroups[g]->buttons())
      b->setText(mConfig.GetSortingCriterionDescription(TSortingCriterion(mButtonGroups[g]->id(b))));
  }
  mButtonOk->setText(mConfig.GetIDString(_DlgSortierungKrit_05));
  mButtonCancel->setText(mConfig.GetIDString(_DlgSortierungKrit_06));
  mButtonHelp->setText(mConfig.GetIDString(_DlgSortierungKrit_07));
  // In group order, so that given[g] belongs to mButtonGroups[g].
  const TSortingCriterion given[kGroups] = {mCriterion1, mCriterion2, mCriterion3};
  for (int g = 0; g < kGroups; ++g) {
    // A first criterion of "none" has no button and leaves group 1 unchecked.
    if (QAbstractButton* b = mButtonGroups[g]->button(given[g])) b->setChecked(true);
  }
  SetCriteriaVisibility();
  mConfig.ScaleDialog(this);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The same rule applies to the three groups, since it depends on the kind, the criterion and the
// planet but not on the rank. A hidden button stays in its group and keeps its id.
void TDialogDefineSortingCriteria::SetCriteriaVisibility() {
  const TPlanet body = mConfig.mGlobalData.mApplicationPlanet;
  for (int g = 0; g < kGroups; ++g) {
    for (QAbstractButton* b : mButtonGroups[g]->buttons())
      b->setVisible(SortingCriterionOffered(Kind(), TSortingCriterion(mButtonGroups[g]->id(b)), body));
  }
}

// The range is checked first because the array access does not check it. A button that is hidden
// for this kind is still returned; callers who care must ask for its visibility.
QRadioButton* TDialogDefineSortingCriteria::CriterionButton(int group, TSortingCriterion criterion) const {
  if (group < 0 || group >= kGroups) return nullptr;
  return qobject_cast<QRadioButton*>(mButtonGroups[group]->button(criterion));
}

void TDialogDefineSortingCriteria::ButtonOkClick() {
  // The pointers stand in group order, so the button checked in the first group ends up in
  // mCriterion1. This happens before accept, because the caller reads the members once the dialog
  // has ended.
  TakeCheckedIds(mButtonGroups, std::array<TSortingCriterion*, kGroups>{&mCriterion1, &mCriterion2, &mCriterion3});
  accept();
}

// A key that the helper reports as handled must not reach QDialog, whose own Escape handling would
// reject regardless of the setting.
void TDialogDefineSortingCriteria::keyPressEvent(QKeyEvent* event) {
  if (HandleEscapeKey(this, event, mConfig.mGlobalData9.mCloseWindowWithESCKey)) return;
  QDialog::keyPressEvent(event);
}

std::unique_ptr<TDialogDefineSortingCriteria> CreateSortingCriteriaDialog(TSortingDialogKind kind, QWidget* owner,
                                                                          const TClassConfig& config,
                                                                          TSortingCriterion criterion1,
                                                                          TSortingCriterion criterion2,
                                                                          TSortingCriterion criterion3) {
  // kSEL has no return of its own here and ends at the last line, as would a value without a case.
  // The caller owns the dialog in addition to any owner widget, so it has to release it before
  // that widget is destroyed.
  switch (kind) {
    case TSortingDialogKind::kMEA:
      return std::make_unique<TDialogDefineSortingCriteriaMEA>(owner, config, criterion1, criterion2, criterion3);
    case TSortingDialogKind::kCMT:
      return std::make_unique<TDialogDefineSortingCriteriaCMT>(owner, config, criterion1, criterion2, criterion3);
    case TSortingDialogKind::kSEL: break;
  }
  return std::make_unique<TDialogDefineSortingCriteriaSEL>(owner, config, criterion1, criterion2, criterion3);
}
