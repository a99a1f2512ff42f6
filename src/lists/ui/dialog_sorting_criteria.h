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
  TDialogDefineSortingCriteria(QWidget* owner, const TClassConfig& config, TSortingCriterion criterion1,
                               TSortingCriterion criterion2, TSortingCriterion criterion3);

  const TClassConfig& Config() const { return mConfig; }
  virtual QString GetKindCaption() const = 0;
  virtual TSortingDialogKind Kind() const = 0;
  // Caption, checked buttons and visibility of the kind; called by each kind's constructor.
  void PaintControls();
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  QGroupBox* BuildGroup(int group);
  void SetCriteriaVisibility();
  void ButtonOkClick();

  const TClassConfig& mConfig;
  std::array<QGroupBox*, kGroups> mGroups{};
  std::array<QButtonGroup*, kGroups> mButtonGroups{};
  QPushButton* mButtonOk = nullptr;
  QPushButton* mButtonCancel = nullptr;
  QPushButton* mButtonHelp = nullptr;
};

// Measurement files: no observer code.
class TDialogDefineSortingCriteriaMEA final : public TDialogDefineSortingCriteria {
 public:
  TDialogDefineSortingCriteriaMEA(QWidget* owner, const TClassConfig& config, TSortingCriterion criterion1,
                                  TSortingCriterion criterion2, TSortingCriterion criterion3);

 protected:
  QString GetKindCaption() const override;
  TSortingDialogKind Kind() const override { return TSortingDialogKind::kMEA; }
};

// Central-meridian timing files: no measurer, no observer code.
class TDialogDefineSortingCriteriaCMT final : public TDialogDefineSortingCriteria {
 public:
  TDialogDefineSortingCriteriaCMT(QWidget* owner, const TClassConfig& config, TSortingCriterion criterion1,
                                  TSortingCriterion criterion2, TSortingCriterion criterion3);

 protected:
  QString GetKindCaption() const override;
  TSortingDialogKind Kind() const override { return TSortingDialogKind::kCMT; }
};

// The sorting of a selection's output: every criterion.
class TDialogDefineSortingCriteriaSEL final : public TDialogDefineSortingCriteria {
 public:
  TDialogDefineSortingCriteriaSEL(QWidget* owner, const TClassConfig& config, TSortingCriterion criterion1,
                                  TSortingCriterion criterion2, TSortingCriterion criterion3);

 protected:
  QString GetKindCaption() const override;
  TSortingDialogKind Kind() const override { return TSortingDialogKind::kSEL; }
};

// Creates the dialog of the kind, for callers that choose the kind at run time.
std::unique_ptr<TDialogDefineSortingCriteria> CreateSortingCriteriaDialog(TSortingDialogKind kind, QWidget* owner,
                                                                          const TClassConfig& config,
                                                                          TSortingCriterion criterion1,
                                                                          TSortingCriterion criterion2,
                                                                          TSortingCriterion criterion3);
