#pragma once
// The column dialogs of drift printouts and exports: which optional columns
// of single drifts or of drift data are shown. Each edits a working copy of
// the caller's column set; OK writes it back, Cancel, Escape and the window's
// close button leave the caller's set as it was.

#include <QDialog>

#include <vector>

#include "records/drift_data_record.h"
#include "records/visibility_columns.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TClassConfig;

class TDialogVisibilityDriftColumnsBase : public QDialog {
  Q_OBJECT

 public:
  QCheckBox* Box(const char* name) const;
  QGroupBox* SpaltenGruppe() const { return mSpaltenGruppe; }
  QPushButton* ButtonOK() const { return mButtonOK; }
  QPushButton* ButtonCancel() const { return mButtonCancel; }
  void ButtonOKClick();
  void ButtonCancelClick();

 public slots:
  void reject() override;

 protected:
  // escapeWithModifiers: Escape cancels whatever modifier keys are held.
  TDialogVisibilityDriftColumnsBase(QWidget* parent, TClassConfig& config, bool escapeWithModifiers);
  // A named check box with its caption, in the group box or in group.
  QCheckBox* AddBox(const char* name, TStringID caption, QWidget* group = nullptr);
  // Lays the boxes out and puts the fonts, scaling and captions on.
  void Finish();
  // The controls' states into the caller's set.
  virtual void StoreIntoCallersSet() = 0;
  void keyPressEvent(QKeyEvent* event) override;

  TClassConfig& mGlobalConfig;
  QGroupBox* mSpaltenGruppe = nullptr;

 private:
  bool mEscapeWithModifiers;
  std::vector<QCheckBox*> mBoxes;
  QPushButton* mButtonOK = nullptr;
  QPushButton* mButtonCancel = nullptr;
};

class TDialogVisibilitySingleDriftColumns : public TDialogVisibilityDriftColumnsBase {
  Q_OBJECT

 public:
  TDialogVisibilitySingleDriftColumns(QWidget* parent, TClassConfig& config,
                                      TClassVisibilitySingleDriftsColumns& columns);

 protected:
  void StoreIntoCallersSet() override;

 private:
  TClassVisibilitySingleDriftsColumns& mGlobalColumns;
  TClassVisibilitySingleDriftsColumns mVisibility;
};

class TDialogVisibilityDriftDataColumns : public TDialogVisibilityDriftColumnsBase {
  Q_OBJECT

 public:
  // allTypes: the groups of every record kind, else those of driftDataType.
  TDialogVisibilityDriftDataColumns(QWidget* parent, TClassConfig& config, TClassVisibilityDriftDataColumns& columns,
                                    TDriftDataType driftDataType, bool allTypes);

  QGroupBox* GroupGlobalDrift() const { return mGroupGlobalDrift; }
  QGroupBox* GroupMinMaxDrift() const { return mGroupMinMaxDrift; }
  QGroupBox* GroupDriftsInLongitudeRanges() const { return mGroupDriftsInLongitudeRanges; }
  QRadioButton* RangeItem(int index) const { return mRangeItems[size_t(index)]; }

 protected:
  void StoreIntoCallersSet() override;

 private:
  TClassVisibilityDriftDataColumns& mGlobalColumns;
  TClassVisibilityDriftDataColumns mVisibility;
  TDriftDataType mDriftDataType;
  bool mAllDriftDataTypes;
  QGroupBox* mGroupGlobalDrift = nullptr;
  QGroupBox* mGroupMinMaxDrift = nullptr;
  QGroupBox* mGroupDriftsInLongitudeRanges = nullptr;
  std::array<QRadioButton*, 3> mRangeItems{};
};
