// The column dialogs of drift printouts and exports.

#include "drifts/ui/dialog_visibility_drift_columns.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/ui/message_box.h"
#include "settings/config.h"

namespace {

using SD = TVisibilitySingleDriftsColumns;
using DD = TVisibilityDriftDataColumns;

// Ties a check box to the flag it edits through a pointer to member. Loading and storing walk the
// same table, so a new column needs just one new row.
struct TSingleDriftBox {
  const char* name;
  bool SD::*flag;
  TStringID caption;
};

// The row order fixes the place in the two-column grid. Names must be unique within the table,
// because Box() returns the first match.
const TSingleDriftBox kSingleDriftBoxes[] = {
    {"Objektcode", &SD::mViewObject, _DlgPrintListColumnsObjectCode},
    {"Regionencode", &SD::mViewRegion, _DlgPrintListColumnsRegionCode},
    {"L_T0", &SD::mViewL0, _DlgSingleDriftColums_LongT0},
    {"L_T0_Err", &SD::mViewErrorL0, _DlgSingleDriftColums_LongT0Err},
    {"System", &SD::mViewSystem, _DlgPrintListColumnsSystem},
    {"T0_L", &SD::mViewJD0L, _DlgSingleDriftColums_T0L_T0},
    {"Drift_L", &SD::mViewDriftL_DegPerDay, _DlgSingleDriftColums_DriftL},
    {"Drift_L_Err", &SD::mViewErrorDriftL_DegPerDay, _DlgSingleDriftColums_DriftLErr},
    {"Drift_L_FromDate", &SD::mViewJDminL, _DlgSingleDriftColums_DriftL_FromT},
    {"Drift_L_ToDate", &SD::mViewJDmaxL, _DlgSingleDriftColums_DriftL_ToT},
    {"B_T0", &SD::mViewB0, _DlgSingleDriftColums_LatT0},
    {"B_T0_Err", &SD::mViewErrorB0, _DlgSingleDriftColums_LatT0Err},
    {"T0_B", &SD::mViewJD0B, _DlgSingleDriftColums_T0B_T0},
    {"Drift_B", &SD::mViewDriftB_DegPerDay, _DlgSingleDriftColums_DriftB},
    {"Drift_B_Err", &SD::mViewErrorDriftB_DegPerDay, _DlgSingleDriftColums_DriftBErr},
    {"Drift_B_FromDate", &SD::mViewJDminB, _DlgSingleDriftColums_DriftB_FromT},
    {"Drift_B_ToDate", &SD::mViewJDmaxB, _DlgSingleDriftColums_DriftB_ToT},
    {"Description", &SD::mViewDescription_WIDE, _DlgSingleDriftColums_Description},
    {"NumberOfLongDriftRecords", &SD::mViewNumberOfLongDriftRecords, _DlgPrintListColumnsNumberOfObjPosLong},
    {"NumberOfLatDriftRecords", &SD::mViewNumberOfLatDriftRecords, _DlgPrintListColumnsNumberOfObjPosLat},
};

// The part of the dialog a box belongs to. kLatitudes has no group box of its own; those boxes sit
// directly in the outer column group.
enum TDriftDataGroup { kLatitudes, kGlobal, kMinMax };

struct TDriftDataBox {
  const char* name;
  bool DD::*flag;
  TStringID caption;
  TDriftDataGroup group;
};

// Boxes appear within their group in this order. As with the single drifts, the names are the
// lookup keys when storing and must stay unique.
const TDriftDataBox kDriftDataBoxes[] = {
    {"ShowPlanetocentricLatitude", &DD::mViewPlanetocenticLatitudeInDeg, _DlgPrintListColumnsPlanetocentricLatitude,
     kLatitudes},
    {"ShowPlanetographicLatitude", &DD::mViewPlanetographicLatitudeInDeg, _DlgPrintListColumnsPlanetographicLatitude,
     kLatitudes},
    {"ShowDriftInCurrentSystem", &DD::mViewDriftInCurrentSystemInDegPerDay, _DlgPrintListColumnsDriftInCurrentSystem,
     kGlobal},
    {"ShowDriftInGlobalSystem", &DD::mViewDriftInGlobalSystemInDegPerDay, _DlgPrintListColumnsDriftInGlobalSystem,
     kGlobal},
    {"ShowMinDriftError", &DD::mViewMinDriftErrorInDegPerDay, _DlgPrintListColumnsMinDriftError, kGlobal},
    {"ShowMetricVelocityInGlobalsystem", &DD::mViewMetricVelocityInGlobalSystemInMeterPerSecond,
     _DlgPrintListColumnsMetricVelocityInGlobalsystem, kGlobal},
    {"ShowMinMetricVelocityError", &DD::mViewMinMetricVelocityErrorInMeterPerSecond,
     _DlgPrintListColumnsMinMetricVelocityError, kGlobal},
    {"ShowQualityValue", &DD::mViewQualityValue, _DlgPrintListColumnsQualityValue, kGlobal},
    {"ShowMinDriftInCurrentSystem", &DD::mViewMinDriftInCurrentSystemInDegPerDay,
     _DlgPrintListColumnsMinDriftInCurrentSystem, kMinMax},
    {"ShowMaxDriftInCurrentSystem", &DD::mViewMaxDriftInCurrentSystemInDegPerDay,
     _DlgPrintListColumnsMaxDriftInCurrentSystem, kMinMax},
    {"ShowMinDriftInGlobalSystem", &DD::mViewMinDriftInGlobalSystemInDegPerDay,
     _DlgPrintListColumnsMinDriftInGlobalSystem, kMinMax},
    {"ShowMaxDriftInGlobalsystem", &DD::mViewMaxDriftInGlobalSystemInDegPerDay,
     _DlgPrintListColumnsMaxDriftInGlobalsystem, kMinMax},
    {"ShowMinMetricVelocityInGlobalSystem", &DD::mViewMinMetricVelocityInGlobalSystemInMeterPerSecond,
     _DlgPrintListColumnsMinMetricVelocityInGlobalSystem, kMinMax},
    {"ShowMaxMetricVelocityInGlobalSystem", &DD::mViewMaxMetricVelocityInGlobalSystemInMeterPerSecond,
     _DlgPrintListColumnsMaxMetricVelocityInGlobalSystem, kMinMax},
};

// The index is the stored value: item i is saved as TOutputValueForSingularValueComputation(i).
// Reordering the captions would change what a saved setting means.
const TStringID kRangeItems[] = {_DlgPrintListColumnsLongDriftInCurrentSystem,
                                 _DlgPrintListColumnsLongDriftInDefaultSystem,
                                 _DlgPrintListColumnsMetricVelocityInCurrentSystem};

}  // namespace

// --- The frame of both ---

TDialogVisibilityDriftColumnsBase::TDialogVisibilityDriftColumnsBase(QWidget* parent, TClassConfig& config,
                                                                     bool escapeWithModifiers)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mGlobalConfig(config),
      mEscapeWithModifiers(escapeWithModifiers) {
  // Created here because the derived constructors install their layout in this group and add boxes
  // to it. Captions are left to Finish().
  mSpaltenGruppe = new QGroupBox(this);
  mButtonOK = new QPushButton(this);
  mButtonOK->setDefault(true);
  mButtonCancel = new QPushButton(this);
  connect(mButtonOK, &QPushButton::clicked, this, &TDialogVisibilityDriftColumnsBase::ButtonOKClick);
  connect(mButtonCancel, &QPushButton::clicked, this, &TDialogVisibilityDriftColumnsBase::ButtonCancelClick);
}

QCheckBox* TDialogVisibilityDriftColumnsBase::AddBox(const char* name, TStringID caption, QWidget* group) {
  // The parent widget owns the box; mBoxes only keeps a plain pointer for lookup by name. Placing
  // the box in a layout is left to the caller.
  auto* box = new QCheckBox(mGlobalConfig.GetIDString(caption), group ? group : mSpaltenGruppe);
  box->setObjectName(QLatin1String(name));
  mBoxes.push_back(box);
  return box;
}

// Linear search by exact object name, null when nothing matches. The storing methods use the
// result unchecked, which holds as long as every table row went through AddBox() in the
// constructor.
QCheckBox* TDialogVisibilityDriftColumnsBase::Box(const char* name) const {
  for (QCheckBox* b : mBoxes) {
    if (b->objectName() == QLatin1String(name)) return b;
  }
  return nullptr;
}

// Has to be the last step of a derived constructor, when its boxes are in place. It must run once
// only, since a widget accepts a single top-level layout.
void TDialogVisibilityDriftColumnsBase::Finish() {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(mButtonOK);
  buttons->addWidget(mButtonCancel);
  auto* main = new QVBoxLayout(this);
  main->addWidget(mSpaltenGruppe, 1);
  main->addLayout(buttons);
  QFont f = font();
  mGlobalConfig.mDialogFont.CopyToFont(f);
  setFont(f);
  mGlobalConfig.ScaleDialog(this);
  setWindowTitle(mGlobalConfig.GetIDString(_DlgPrintListColumnsCaptionDriftData));
  mSpaltenGruppe->setTitle(mGlobalConfig.GetIDString(_DlgPrintListColumnsGroup));
  mButtonOK->setText(mGlobalConfig.GetIDString(_DlgInfo01));
  mButtonCancel->setText(mGlobalConfig.GetIDString(_DlgPrintCancel_Button));
  // The window follows the layout's size hint and cannot be resized by hand. Hidden groups take up
  // no room in it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TDialogVisibilityDriftColumnsBase::ButtonOKClick() {
  // The derived class writes the caller's set before the dialog ends, so code that runs after
  // exec() already sees the new columns.
  StoreIntoCallersSet();
  // Callers compare the result of exec() with QDialog::Accepted, so mrOk has to equal that value.
  done(mrOk);
}

void TDialogVisibilityDriftColumnsBase::ButtonCancelClick() { done(mrCancel); }

// QDialog calls reject() when the window's close button is used, so that path ends with mrCancel
// like the Cancel button. ButtonCancelClick() calls done() and not reject(), which avoids endless
// recursion.
void TDialogVisibilityDriftColumnsBase::reject() { ButtonCancelClick(); }

void TDialogVisibilityDriftColumnsBase::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Only Shift, Ctrl and Alt count as held; other modifier bits, such as the keypad flag, are
    // masked out.
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Shift+Escape cancels the drift-data dialog, which passes true for escapeWithModifiers, but
    // not the single-drift dialog, which passes false. With the setting off, Escape cancels
    // neither.
    if (mGlobalConfig.mGlobalData9.mCloseWindowWithESCKey && (mEscapeWithModifiers || held == Qt::NoModifier))
      ButtonCancelClick();
    // Returns even when Escape was ignored; otherwise QDialog would close the dialog despite the
    // setting.
    return;
  }
  QDialog::keyPressEvent(event);
}

// --- Single drifts ---

TDialogVisibilitySingleDriftColumns::TDialogVisibilitySingleDriftColumns(QWidget* parent, TClassConfig& config,
                                                                         TClassVisibilitySingleDriftsColumns& columns)
    : TDialogVisibilityDriftColumnsBase(parent, config, false),
      mGlobalColumns(columns),
      mVisibility(columns.GetPlanet(), true) {
  // The boxes are loaded from this private copy, and the caller's set is not written until OK.
  mVisibility.CopyData(columns);
  auto* grid = new QGridLayout(mSpaltenGruppe);
  // Rounds up so that an odd count puts the extra box in the first column. The 20 rows of the
  // table give (20 + 1) / 2 = 10.
  const int rows = (int(std::size(kSingleDriftBoxes)) + 1) / 2;
  for (int i = 0; i < int(std::size(kSingleDriftBoxes)); ++i) {
    const TSingleDriftBox& b = kSingleDriftBoxes[i];
    QCheckBox* box = AddBox(b.name, b.caption);
    box->setChecked(mVisibility.mData.*b.flag);
    // Fills column by column: with 10 rows, box 9 is the last of the first column, box 10 starts
    // the second, and box 12 lands in row 2, column 1.
    grid->addWidget(box, i % rows, i / rows);
  }
  Finish();
}

void TDialogVisibilitySingleDriftColumns::StoreIntoCallersSet() {
  // Overwrites just the flags that have a box; anything else in the working copy goes back as it
  // was loaded.
  for (const TSingleDriftBox& b : kSingleDriftBoxes) mVisibility.mData.*b.flag = Box(b.name)->isChecked();
  mGlobalColumns.CopyData(mVisibility);
}

// --- Drift data ---

TDialogVisibilityDriftDataColumns::TDialogVisibilityDriftDataColumns(QWidget* parent, TClassConfig& config,
                                                                     TClassVisibilityDriftDataColumns& columns,
                                                                     TDriftDataType driftDataType, bool allTypes)
    : TDialogVisibilityDriftColumnsBase(parent, config, true),
      mGlobalColumns(columns),
      mVisibility(columns.GetPlanet(), true),
      mDriftDataType(driftDataType),
      mAllDriftDataTypes(allTypes) {
  mVisibility.CopyData(columns);
  auto* main = new QVBoxLayout(mSpaltenGruppe);
  mGroupGlobalDrift = new QGroupBox(config.GetIDString(_DlgPrintListColumnsGroupGlobalDrift), mSpaltenGruppe);
  mGroupMinMaxDrift = new QGroupBox(config.GetIDString(_DlgPrintListColumnsGroupMinMaxDrift), mSpaltenGruppe);
  mGroupDriftsInLongitudeRanges =
      new QGroupBox(config.GetIDString(_DlgPrintListColumnsGroupDriftsInLongitudeRanges), mSpaltenGruppe);
  auto* globalLayout = new QVBoxLayout(mGroupGlobalDrift);
  auto* minMaxLayout = new QVBoxLayout(mGroupMinMaxDrift);
  for (const TDriftDataBox& b : kDriftDataBoxes) {
    // A null group makes AddBox() fall back to the outer column group, which is where the latitude
    // boxes belong.
    QWidget* group = b.group == kGlobal ? mGroupGlobalDrift : b.group == kMinMax ? mGroupMinMaxDrift : nullptr;
    QCheckBox* box = AddBox(b.name, b.caption, group);
    box->setChecked(mVisibility.mData.*b.flag);
    if (b.group == kGlobal)
      globalLayout->addWidget(box);
    else if (b.group == kMinMax)
      minMaxLayout->addWidget(box);
    else
      main->addWidget(box);
  }
  auto* rangeLayout = new QVBoxLayout(mGroupDriftsInLongitudeRanges);
  for (int i = 0; i < 3; ++i) {
    // Radio buttons with the same parent exclude one another by default, so no QButtonGroup is
    // needed.
    mRangeItems[size_t(i)] = new QRadioButton(config.GetIDString(kRangeItems[i]), mGroupDriftsInLongitudeRanges);
    rangeLayout->addWidget(mRangeItems[size_t(i)]);
  }
  // Keeps a stored value outside the three items from indexing past the array: 5 becomes 2 and -1
  // becomes 0. After OK the clamped value is what gets saved.
  const int range = std::clamp(int(mVisibility.mData.mViewDataTypeForLongitudeRanges), 0, 2);
  mRangeItems[size_t(range)]->setChecked(true);
  // The two drift groups side by side keep the dialog low enough for large scales.
  auto* drifts = new QHBoxLayout;
  drifts->addWidget(mGroupGlobalDrift);
  drifts->addWidget(mGroupMinMaxDrift);
  main->addLayout(drifts);
  main->addWidget(mGroupDriftsInLongitudeRanges);
  // Only the groups of the file's record kind, unless every kind is offered.
  const int family = DriftDataFamily(driftDataType);
  // Family 0 shows the global drifts, 1 the minimum and maximum drifts, 2 the longitude ranges.
  // The latitude boxes belong to no such group and stay visible for every family.
  mGroupGlobalDrift->setVisible(allTypes || family == 0);
  mGroupMinMaxDrift->setVisible(allTypes || family == 1);
  mGroupDriftsInLongitudeRanges->setVisible(allTypes || family == 2);
  Finish();
}

void TDialogVisibilityDriftDataColumns::StoreIntoCallersSet() {
  // Boxes in hidden groups exist too and still carry their loaded state, so storing them leaves
  // those columns unchanged.
  for (const TDriftDataBox& b : kDriftDataBoxes) mVisibility.mData.*b.flag = Box(b.name)->isChecked();
  // The loop index is the value to store, matching the order of kRangeItems. With no item ticked,
  // the loaded value would stay.
  for (int i = 0; i < 3; ++i) {
    if (mRangeItems[size_t(i)]->isChecked())
      mVisibility.mData.mViewDataTypeForLongitudeRanges = TOutputValueForSingularValueComputation(i);
  }
  mGlobalColumns.CopyData(mVisibility);
}
