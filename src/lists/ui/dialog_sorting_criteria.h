#pragma once
// The sorting-criteria dialog: the user ranks up to three sort keys of a
// record file (the first always set, the second and third optionally none).
// The caller hands in the current criteria and reads the chosen ones back
// after OK; the dialog itself sorts nothing. One kind per record file kind,
// differing in caption and in the criteria offered.

#include "lists/sorting_criteria_choice.h"

#include <QDialog>

#include <array>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TClassConfig;

class TDialogDefineSortingCriteria : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kGroups = 3;

  TSortingCriterion mCriterion1;
  TSortingCriterion mCriterion2;
  TSortingCriterion mCriterion3;

  // The radio button of criterion in group (0..2); null where the group has none.
  QRadioButton* CriterionButton(int group, TSortingCriterion criterion) const;
  QGroupBox* Group(int group) const { return mGroups[group]; }
  QPushButton* ButtonOk() const { return mButtonOk; }
  QPushButton* ButtonCancel() const { return mButtonCancel; }
  QPushButton* ButtonHelp() const { return mButtonHelp; }

 protected:
  // config is not owned and must outlive the dialog.
  TDialogDefineSortingCriteria(TSortingDialogKind kind, QWidget* owner, const TClassConfig& config,
                               TSortingCriterion criterion1, TSortingCriterion criterion2,
                               TSortingCriterion criterion3);
  QString GetKindCaption() const;
  TSortingDialogKind Kind() const { return mKind; }
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  QGroupBox* BuildGroup(int group);
  // Caption, checked buttons and visibility of the kind.
  void PaintControls();
  void SetCriteriaVisibility();
  void ButtonOkClick();

  const TSortingDialogKind mKind;
  const TClassConfig& mConfig;
  std::array<QGroupBox*, kGroups> mGroups{};
  std::array<QButtonGroup*, kGroups> mButtonGroups{};
  QPushButton* mButtonOk = nullptr;
  QPushButton* mButtonCancel = nullptr;
  QPushButton* mButtonHelp = nullptr;
};

// The dialog of one kind of record file; the kinds differ only in caption and
// in the criteria offered, both of which follow from the kind.
template <TSortingDialogKind K>
class TDialogDefineSortingCriteriaOfKind final : public TDialogDefineSortingCriteria {
 public:
  TDialogDefineSortingCriteriaOfKind(QWidget* owner, const TClassConfig& config, TSortingCriterion criterion1,
                                     TSortingCriterion criterion2, TSortingCriterion criterion3)
      : TDialogDefineSortingCriteria(K, owner, config, criterion1, criterion2, criterion3) {}
};
// Measurement files: no observer code.
using TDialogDefineSortingCriteriaMEA = TDialogDefineSortingCriteriaOfKind<TSortingDialogKind::kMEA>;
// Central-meridian timing files: no measurer, no observer code.
using TDialogDefineSortingCriteriaCMT = TDialogDefineSortingCriteriaOfKind<TSortingDialogKind::kCMT>;
// The sorting of a selection's output: every criterion.
using TDialogDefineSortingCriteriaSEL = TDialogDefineSortingCriteriaOfKind<TSortingDialogKind::kSEL>;

// Creates the dialog of the kind, for callers that choose the kind at run time.
std::unique_ptr<TDialogDefineSortingCriteria> CreateSortingCriteriaDialog(TSortingDialogKind kind, QWidget* owner,
                                                                          const TClassConfig& config,
                                                                          TSortingCriterion criterion1,
                                                                          TSortingCriterion criterion2,
                                                                          TSortingCriterion criterion3);
