/*
 * Builds three side-by-side groups of radio buttons from one table of sort keys and hands the
 * ticked choices back through public members. The constructor drops keys that do not apply to the
 * current body and ticks the ones it was given. Each button's id in its QButtonGroup is the key
 * itself, so lookup and reading back need no second mapping. The criterion members change only on
 * OK; after Cancel they still hold the values passed in.
 */
#include "drifts/ui/dialog_sorting_criteria_single_drift.h"

#include "base/ui/form_helpers.h"
#include "base/menu_images.h"
#include "drifts/single_drift_list.h"
#include "settings/config.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One selectable key: its value doubles as the button id, and name is the fixed, untranslated part
// of the button's object name.
struct TKeyButton {
  TSortingCriterionSingleDrift key;
  const char* name;
  TStringID caption;
};

// The row order is the order of the buttons in each group. The region and rotation-system rows are
// left out for bodies that do not offer them.
constexpr TKeyButton kKeys[] = {
    {_scsdNoCriterion, "NoCriterion", _DlgSortierung_scNoCriterion},
    {_scsdLatitude, "Latitude", _DlgSingleDriftColums_LatT0},
    {_scsdRegionCode, "Region", _DlgSortierung_scRegionCode},
    {_scsdLongitude, "Longitude", _DlgSingleDriftColums_LongT0},
    {_scsdSystem, "Rotationssystem", _DlgSortierung_scSystem},
    {_scsdReferenceDate, "ReferenceDate", _DlgGraphicHelpLines10},
    {_scsdObjectCode, "Objektcode", _DlgSortierung_scObjectCode},
    {_scsdLongitudeDrift, "LongDrift", _DlgSingleDriftColums_DriftL},
    {_scsdLatitudeDrift, "LatDrift", _DlgSingleDriftColums_DriftB},
    {_scsdDescription, "Description", _DlgSingleDriftColums_Description},
};

// Indexed by group, so it needs one caption for each of the kGroups groups.
constexpr TStringID kGroupCaptions[] = {_DlgSortierungKrit_01, _DlgSortierungKrit_02, _DlgSortierungKrit_03};

}  // namespace

TDialogDefineSortingCriteriaSingleDrift::TDialogDefineSortingCriteriaSingleDrift(
    QWidget* owner, const TClassConfig& config, TSortingCriterionSingleDrift criterion1,
    TSortingCriterionSingleDrift criterion2, TSortingCriterionSingleDrift criterion3)
    : QDialog(owner), mCriterion1(criterion1), mCriterion2(criterion2), mCriterion3(criterion3), mConfig(config) {
  setObjectName(QStringLiteral("DialogDefineSortingCriteriaSingleDrift"));
  QFont dialogFont = font();
  mConfig.mDialogFont.CopyToFont(dialogFont);
  setFont(dialogFont);
  setWindowIcon(PlanetIcon(mConfig.mGlobalData.mApplicationPlanet));
  setWindowTitle(mConfig.GetIDString(_DlgSortingCriteriaSingleDriftsCaprion));

  // Asked once for the application's current body, so all three groups hide the same keys.
  const TSingleDriftSortKeys offered = SingleDriftSortKeys(mConfig.mGlobalData.mApplicationPlanet);
  const TSortingCriterionSingleDrift given[kGroups] = {mCriterion1, mCriterion2, mCriterion3};
  auto* groups = new QHBoxLayout;
  for (int g = 0; g < kGroups; ++g) {
    mGroups[g] = new QGroupBox(mConfig.GetIDString(kGroupCaptions[g]), this);
    mGroups[g]->setObjectName(QStringLiteral("GroupSortKrit%1").arg(g + 1));
    auto* column = new QVBoxLayout(mGroups[g]);
    mButtonGroups[g] = new QButtonGroup(mGroups[g]);
    for (const TKeyButton& k : kKeys) {
      if (g == 0 && k.key == _scsdNoCriterion) continue;  // the first key is always set
      const bool hidden = (k.key == _scsdRegionCode && !offered.region) || (k.key == _scsdSystem && !offered.system);
      if (hidden) continue;  // a preselected hidden key leaves its group unticked
      auto* button = new QRadioButton(mConfig.GetIDString(k.caption), mGroups[g]);
      button->setObjectName(QStringLiteral("SK%1_%2").arg(g + 1).arg(QLatin1String(k.name)));
      // Qt reserves the id -1 for "assign one automatically", so no key may have that value.
      mButtonGroups[g]->addButton(button, k.key);
      // With latitude, none, none given, this ticks SK1_Latitude, SK2_NoCriterion and
      // SK3_NoCriterion. A first criterion of _scsdNoCriterion finds no button and leaves group 1
      // unticked.
      button->setChecked(k.key == given[g]);
      column->addWidget(button);
    }
    column->addStretch(1);
    groups->addWidget(mGroups[g]);
  }
  mButtonOk = new QPushButton(mConfig.GetIDString(_DlgSortierungKrit_05), this);
  mButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  mButtonOk->setDefault(true);
  mButtonCancel = new QPushButton(mConfig.GetIDString(_DlgSortierungKrit_06), this);
  mButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  mButtonHelp = new QPushButton(mConfig.GetIDString(_DlgSortierungKrit_07), this);
  mButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {mButtonOk, mButtonCancel, mButtonHelp}) buttons->addWidget(b);
  auto* main = new QVBoxLayout(this);
  main->addLayout(groups);
  main->addLayout(buttons);
  connect(mButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
  connect(mButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(mButtonHelp, &QPushButton::clicked, this,
          [this] { mConfig.CallHelpTopic(QStringLiteral("ListsSingleDrifts")); });
  mConfig.ScaleDialog(this);
  // Ties the window to its layout's size hint, so the user cannot resize it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QRadioButton* TDialogDefineSortingCriteriaSingleDrift::CriterionButton(int group,
                                                                       TSortingCriterionSingleDrift key) const {
  if (group < 0 || group >= kGroups) return nullptr;
  // An id that was never added gives null, and the cast passes null on. That covers hidden keys as
  // well as _scsdNoCriterion in group 0.
  return qobject_cast<QRadioButton*>(mButtonGroups[group]->button(key));
}

void TDialogDefineSortingCriteriaSingleDrift::ButtonOkClick() {
  // The pointers stand in group order, so entry g belongs to button group g. This runs before
  // accept(), whose signals may already make a listener read the members.
  TakeCheckedIds(mButtonGroups,
                 std::array<TSortingCriterionSingleDrift*, kGroups>{&mCriterion1, &mCriterion2, &mCriterion3});
  accept();
}

void TDialogDefineSortingCriteriaSingleDrift::keyPressEvent(QKeyEvent* event) {
  // A key handled here must not go on to QDialog, which has its own reaction to Escape.
  if (HandleEscapeKey(this, event, mConfig.mGlobalData9.mCloseWindowWithESCKey)) return;
  QDialog::keyPressEvent(event);
}
