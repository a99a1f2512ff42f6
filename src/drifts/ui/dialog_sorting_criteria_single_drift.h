#pragma once
// The sorting-criteria dialog of single-drift files: the user ranks up to
// three sort keys (the first always set). Region keys are offered for Jupiter
// and Saturn only, rotation-system keys for bodies with several systems. The
// caller reads the keys back after OK; the dialog sorts nothing.

#include "records/single_drift.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TClassConfig;

class TDialogDefineSortingCriteriaSingleDrift : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kGroups = 3;

  // config is not owned and must outlive the dialog.
  TDialogDefineSortingCriteriaSingleDrift(QWidget* owner, const TClassConfig& config,
                                          TSortingCriterionSingleDrift criterion1,
                                          TSortingCriterionSingleDrift criterion2,
                                          TSortingCriterionSingleDrift criterion3);

  TSortingCriterionSingleDrift mCriterion1;
  TSortingCriterionSingleDrift mCriterion2;
  TSortingCriterionSingleDrift mCriterion3;

  // The radio button of key in group (0..2); null where the group has none.
  QRadioButton* CriterionButton(int group, TSortingCriterionSingleDrift key) const;
  QPushButton* ButtonOk() const { return mButtonOk; }
  QPushButton* ButtonCancel() const { return mButtonCancel; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ButtonOkClick();

  const TClassConfig& mConfig;
  std::array<QGroupBox*, kGroups> mGroups{};
  std::array<QButtonGroup*, kGroups> mButtonGroups{};
  QPushButton* mButtonOk = nullptr;
  QPushButton* mButtonCancel = nullptr;
  QPushButton* mButtonHelp = nullptr;
};
