/*
 * Splits the dialog into a plain base class, which owns the widgets, and a template over the
 * column set, which holds the rules and the data. The split is needed because Qt's moc does not
 * accept Q_OBJECT in a class template. On construction the template copies the caller's set, turns
 * it into box states through the rules and hands these to the base. On OK the base calls back
 * through StoreIntoCallersSet, and the states take the same way in reverse.
 */
#pragma once
// The column dialogs of the four record kinds: one check box per column of a
// list, the short, long, all-on and all-off presets, OK and Cancel. They edit
// a working copy of the caller's column set; OK writes it back.

#include "views/visibility_column_rules.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QGroupBox;
class QPushButton;
class TClassConfig;

class TDialogVisibilityColumnsBase : public QDialog {
  Q_OBJECT

 public:
  QCheckBox* Box(const char* name) const;
  const std::vector<QCheckBox*>& Boxes() const { return mBoxes; }
  QPushButton* ButtonOK() const { return mButtonOK; }
  QPushButton* ButtonCancel() const { return mButtonCancel; }
  QPushButton* ButtonShortVersion() const { return mButtonShortVersion; }
  QPushButton* ButtonAll() const { return mButtonAll; }
  QPushButton* ButtonAllActiv() const { return mButtonAllActiv; }
  QPushButton* ButtonAllDeactiv() const { return mButtonAllDeactiv; }
  // True after OK. It stays false after Cancel and also when the window is closed in some other
  // way, because false is the initial value.
  bool SaveSettings() const { return mSaveSettings; }

  void ButtonOKClick();
  void ButtonCancelClick();
  virtual void ApplyPreset(TColumnPreset preset) = 0;

 protected:
  TDialogVisibilityColumnsBase(QWidget* parent, TClassConfig& config, TStringID caption, bool comparison);
  // What BuildBoxes needs for one rule: name becomes the object name that Box looks up, and shown
  // = false makes a box that exists but is not laid out.
  struct TBoxEntry {
    const char* name;
    QString caption;
    bool shown;
  };
  // Fills the group box and sets the buttons' visibility.
  void BuildBoxes(const std::vector<TBoxEntry>& boxes, const TColumnButtons& buttons);
  void SetBoxStates(const std::vector<bool>& states);
  std::vector<bool> BoxStates() const;
  // Longitude 1 is just "longitude" for a body with one longitude system.
  QString ColumnCaption(TStringID caption, TPlanet planet) const;
  // The caller's set receives the working copy.
  virtual void StoreIntoCallersSet() = 0;
  void keyPressEvent(QKeyEvent* event) override;

  TClassConfig& mGlobalConfig;
  bool mForComparision;

 private:
  bool mSaveSettings = false;
  QGroupBox* mSpaltenGruppe = nullptr;
  // One box per rule, in rule order. The group box is their Qt parent and deletes them.
  std::vector<QCheckBox*> mBoxes;
  QPushButton* mButtonOK = nullptr;
  QPushButton* mButtonCancel = nullptr;
  QPushButton* mButtonShortVersion = nullptr;
  QPushButton* mButtonAll = nullptr;
  QPushButton* mButtonAllActiv = nullptr;
  QPushButton* mButtonAllDeactiv = nullptr;
};

template <class TSet>
class TDialogVisibilityColumnsOf : public TDialogVisibilityColumnsBase {
 public:
  // Changes the check boxes and leaves mVisibility alone, so a preset can still be corrected by
  // hand or dropped with Cancel.
  void ApplyPreset(TColumnPreset preset) override { SetBoxStates(PresetColumnBoxes(mRules, preset, mContext)); }
  // Holds the values loaded at construction until OK; box clicks and presets do not show up here
  // before StoreIntoCallersSet runs.
  const TSet& WorkingCopy() const { return mVisibility; }

 protected:
  // Both columns and rules are kept as references, so the caller's set and the rule vector have to
  // outlive the dialog. A temporary vector passed as rules would leave mRules dangling.
  TDialogVisibilityColumnsOf(QWidget* parent, TClassConfig& config, TSet& columns, bool comparison,
                             const std::vector<TColumnBoxRule<TSet>>& rules, TStringID caption,
                             const TColumnButtons& buttons)
      : TDialogVisibilityColumnsBase(parent, config, caption, comparison),
        mGlobalColumns(columns),
        mVisibility(columns.GetPlanet(), columns.IsOldFormat(), true),
        mRules(rules),
        mContext{columns.GetPlanet(), columns.IsOldFormat(), comparison} {
    // The copy has to come before LoadColumnBoxes, which reads the box states from mVisibility.
    mVisibility.CopyData(columns);
    const std::vector<bool> shown = ShownColumnBoxes(mRules, mContext);
    std::vector<TBoxEntry> entries;
    for (size_t i = 0; i < mRules.size(); ++i)
      entries.push_back({mRules[i].name, ColumnCaption(mRules[i].caption, mContext.planet), shown[i]});
    BuildBoxes(entries, buttons);
    // Needs the boxes made by BuildBoxes; with mBoxes still empty, SetBoxStates would do nothing.
    SetBoxStates(LoadColumnBoxes(mRules, mVisibility, mContext));
  }

  // Goes through the working copy in two steps: the rules translate the box states into
  // mVisibility, then the whole set is copied to the caller.
  void StoreIntoCallersSet() override {
    StoreColumnBoxes(mRules, BoxStates(), mVisibility, mContext);
    mGlobalColumns.CopyData(mVisibility);
  }

 private:
  TSet& mGlobalColumns;
  TSet mVisibility;
  // The same vector serves for captions, presets, loading and storing, which keeps one index valid
  // for all of them.
  const std::vector<TColumnBoxRule<TSet>>& mRules;
  TColumnContext mContext;
};

class TDialogVisibilityMEAColumns : public TDialogVisibilityColumnsOf<TClassVisibilityMeasurementsColumns> {
 public:
  TDialogVisibilityMEAColumns(QWidget* parent, TClassConfig& config, TClassVisibilityMeasurementsColumns& columns,
                              bool forComparision);
};

class TDialogVisibilityCMTColumns : public TDialogVisibilityColumnsOf<TClassVisibilityCentralMeridianTimingColumns> {
 public:
  TDialogVisibilityCMTColumns(QWidget* parent, TClassConfig& config,
                              TClassVisibilityCentralMeridianTimingColumns& columns, bool forComparision);
};

class TDialogVisibilityWSEColumns : public TDialogVisibilityColumnsOf<TClassVisibilitySelectionsColumns> {
 public:
  TDialogVisibilityWSEColumns(QWidget* parent, TClassConfig& config, TClassVisibilitySelectionsColumns& columns,
                              bool forComparision);
};

class TDialogVisibilityPAVColumns : public TDialogVisibilityColumnsOf<TClassVisibilityPositionalAveragesColumns> {
 public:
  TDialogVisibilityPAVColumns(QWidget* parent, TClassConfig& config, TClassVisibilityPositionalAveragesColumns& columns,
                              bool forComparision);
};
