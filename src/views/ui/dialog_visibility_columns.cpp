/*
 * Builds the dialog's widgets and carries check-box states between them and the column rules. The
 * base constructor lays out the buttons beside an empty group box; the derived template then calls
 * BuildBoxes and SetBoxStates, because the rules are a member of that class. States travel as
 * plain bool vectors indexed like the rules, so boxes, rules and vectors must keep one order. The
 * preset buttons change box states, and the caller's set is written when ButtonOKClick runs.
 */
#include "views/ui/dialog_visibility_columns.h"

#include "settings/config.h"
#include "astro/planet_constants.h"
#include "base/menu_images.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TDialogVisibilityColumnsBase::TDialogVisibilityColumnsBase(QWidget* parent, TClassConfig& config, TStringID caption,
                                                           bool comparison)
    : QDialog(parent), mGlobalConfig(config), mForComparision(comparison) {
  setWindowTitle(config.GetIDString(caption));
  setWindowIcon(PlanetIcon(config.mGlobalData.mApplicationPlanet));
  mSpaltenGruppe = new QGroupBox(
      config.GetIDString(comparison ? _DlgPrintListColumnsGroupCompare : _DlgPrintListColumnsGroup), this);
  auto makeButton = [this, &config](TStringID id) { return new QPushButton(config.GetIDString(id), this); };
  mButtonOK = makeButton(_DlgInfo01);
  mButtonOK->setDefault(true);
  mButtonCancel = makeButton(_DlgPrintCancel_Button);
  mButtonShortVersion = makeButton(_DlgPrintShortVersion_Button);
  mButtonAll = makeButton(_DlgPrintAll_Button);
  mButtonAllActiv = makeButton(_DlgPrintListColumnsAllActiv);
  mButtonAllDeactiv = makeButton(_DlgPrintListColumnsAllDeactiv);
  auto* side = new QVBoxLayout;
  for (QPushButton* b : {mButtonOK, mButtonCancel}) side->addWidget(b);
  side->addSpacing(12);
  for (QPushButton* b : {mButtonShortVersion, mButtonAll, mButtonAllActiv, mButtonAllDeactiv}) side->addWidget(b);
  side->addStretch(1);
  auto* main = new QHBoxLayout(this);
  main->addWidget(mSpaltenGruppe, 1);
  main->addLayout(side);
  connect(mButtonOK, &QPushButton::clicked, this, &TDialogVisibilityColumnsBase::ButtonOKClick);
  connect(mButtonCancel, &QPushButton::clicked, this, &TDialogVisibilityColumnsBase::ButtonCancelClick);
  // The handlers call the virtual ApplyPreset at click time, when the derived object is complete.
  // Called directly from this constructor, it would still be pure virtual.
  connect(mButtonShortVersion, &QPushButton::clicked, this, [this] { ApplyPreset(TColumnPreset::kShort); });
  connect(mButtonAll, &QPushButton::clicked, this, [this] { ApplyPreset(TColumnPreset::kLong); });
  connect(mButtonAllActiv, &QPushButton::clicked, this, [this] { ApplyPreset(TColumnPreset::kAllOn); });
  connect(mButtonAllDeactiv, &QPushButton::clicked, this, [this] { ApplyPreset(TColumnPreset::kAllOff); });
}

// Must run once per dialog: a second call would append to mBoxes again, and the box index would no
// longer match the rule index.
void TDialogVisibilityColumnsBase::BuildBoxes(const std::vector<TBoxEntry>& boxes, const TColumnButtons& buttons) {
  auto* grid = new QGridLayout(mSpaltenGruppe);
  int shownCount = 0;
  for (const TBoxEntry& entry : boxes) shownCount += entry.shown ? 1 : 0;
  // Rounds up so that the first column takes the odd box: 7 shown boxes give 4 rows, and the box
  // with at = 4 lands in row 0 of column 1. Hidden boxes are not counted and leave no gaps.
  const int rows = (shownCount + 1) / 2;
  int at = 0;
  for (const TBoxEntry& entry : boxes) {
    auto* box = new QCheckBox(entry.caption, mSpaltenGruppe);
    box->setObjectName(QString::fromLatin1(entry.name));
    box->setVisible(entry.shown);
    if (entry.shown) {
      grid->addWidget(box, at % std::max(rows, 1), at / std::max(rows, 1));
      ++at;
    }
    // Hidden boxes are stored too, though they get no grid cell. Leaving them out would shift the
    // later boxes against their rules.
    mBoxes.push_back(box);
  }
  mButtonShortVersion->setVisible(buttons.shortVersion);
  mButtonAll->setVisible(buttons.longVersion);
  mButtonAllActiv->setVisible(buttons.allOn);
  mButtonAllDeactiv->setVisible(buttons.allOff);
  QFont f = font();
  mGlobalConfig.mDialogFont.CopyToFont(f);
  setFont(f);
  mGlobalConfig.ScaleDialog(this);
}

QString TDialogVisibilityColumnsBase::ColumnCaption(TStringID caption, TPlanet planet) const {
  if (caption == _DlgPrintListColumnsLong1 && NumberOfLongitudeSystems(planet) < 2)
    caption = _DlgPrintListColumnsLong1a;
  return mGlobalConfig.GetIDString(caption);
}

// Finds hidden boxes as well as shown ones. The result is null for a name that no box carries, so
// a caller has to test it.
QCheckBox* TDialogVisibilityColumnsBase::Box(const char* name) const {
  for (QCheckBox* b : mBoxes) {
    if (b->objectName() == QLatin1String(name)) return b;
  }
  return nullptr;
}

// Stops at the shorter of the two lists: 8 states for 10 boxes leave boxes 8 and 9 as they were,
// and surplus states are ignored.
void TDialogVisibilityColumnsBase::SetBoxStates(const std::vector<bool>& states) {
  for (size_t i = 0; i < mBoxes.size() && i < states.size(); ++i) mBoxes[i]->setChecked(states[i]);
}

// Returns one state per box, hidden ones included, in the order StoreColumnBoxes expects. A hidden
// box reports whatever was last set by loading or by a preset.
std::vector<bool> TDialogVisibilityColumnsBase::BoxStates() const {
  std::vector<bool> out;
  for (const QCheckBox* b : mBoxes) out.push_back(b->isChecked());
  return out;
}

void TDialogVisibilityColumnsBase::ButtonOKClick() {
  mSaveSettings = true;
  // The set is written before done ends the dialog, so a caller waiting on the result finds its
  // columns already updated.
  StoreIntoCallersSet();
  done(1);
}

// Ends with 2, which is neither QDialog::Accepted (1) nor QDialog::Rejected (0). A caller should
// compare with 1 or ask SaveSettings rather than test for nonzero.
void TDialogVisibilityColumnsBase::ButtonCancelClick() {
  mSaveSettings = false;
  done(2);
}

// Escape must not reach QDialog, which would reject the dialog by itself. With the setting off the
// key is swallowed; with it on it acts like the Cancel button. Other keys keep the QDialog
// handling, such as Enter for the default button.
void TDialogVisibilityColumnsBase::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (mGlobalConfig.mGlobalData9.mCloseWindowWithESCKey) ButtonCancelClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

TDialogVisibilityMEAColumns::TDialogVisibilityMEAColumns(QWidget* parent, TClassConfig& config,
                                                         TClassVisibilityMeasurementsColumns& columns,
                                                         bool forComparision)
    : TDialogVisibilityColumnsOf(parent, config, columns, forComparision, MeasurementColumnRules(),
                                 _DlgPrintListColumnsCaptionMEA, RecordColumnButtons(forComparision)) {}

TDialogVisibilityCMTColumns::TDialogVisibilityCMTColumns(QWidget* parent, TClassConfig& config,
                                                         TClassVisibilityCentralMeridianTimingColumns& columns,
                                                         bool forComparision)
    : TDialogVisibilityColumnsOf(parent, config, columns, forComparision, TimingColumnRules(),
                                 _DlgPrintListColumnsCaptionCMT, RecordColumnButtons(forComparision)) {}

TDialogVisibilityWSEColumns::TDialogVisibilityWSEColumns(QWidget* parent, TClassConfig& config,
                                                         TClassVisibilitySelectionsColumns& columns,
                                                         bool forComparision)
    : TDialogVisibilityColumnsOf(parent, config, columns, forComparision, SelectionColumnRules(),
                                 _DlgPrintListColumnsCaptionWSE, RecordColumnButtons(forComparision)) {}

// Takes its preset buttons from AverageColumnButtons, while the other three kinds share
// RecordColumnButtons.
TDialogVisibilityPAVColumns::TDialogVisibilityPAVColumns(QWidget* parent, TClassConfig& config,
                                                         TClassVisibilityPositionalAveragesColumns& columns,
                                                         bool forComparision)
    : TDialogVisibilityColumnsOf(parent, config, columns, forComparision, AverageColumnRules(),
                                 _DlgPrintListColumnsCaptionPAV, AverageColumnButtons(forComparision)) {}
