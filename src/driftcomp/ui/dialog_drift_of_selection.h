#pragma once
// The drift of the records selected in a record list: the reference system,
// target drift and reference date are the input; the result shows reference
// longitudes and drifts in every system, the latitude drift, errors, velocities
// and the rotation period. The result can become the list's modified longitude
// system, go to the drift clipboard, or be saved through the single-drift
// editor. The records are read once when the window opens; every change of the
// input fits them again from memory.

#include "driftcomp/drift_of_selection.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TClassClipboard;
class TClassConfig;
class TClassObjectFileAbstract;
class TClassObjectPositionModification;
class TClassSelectionList;

class TDialogDriftrechnungSelSet : public QDialog {
  Q_OBJECT

 public:
  // samples: the selected records of a file of body named fileName. modData is
  // the list's modification; modificationChanged refreshes the list after the
  // window changed it.
  TDialogDriftrechnungSelSet(QWidget* owner, TClassConfig& config, TClassClipboard* clipboard,
                             std::vector<TDriftSample> samples, int body, const QString& fileName,
                             TClassObjectPositionModification& modData, std::function<void()> modificationChanged);
  ~TDialogDriftrechnungSelSet() override;

  // Reads the selected records (with a progress window and Stop for a large
  // selection) and shows the window modally. An unreadable file is reported in
  // an error box; a stopped reading opens nothing.
  static void Run(QWidget* owner, TClassConfig& config, TClassObjectFileAbstract& file,
                  const TClassSelectionList& selection, TClassObjectPositionModification& modData,
                  const std::function<void()>& modificationChanged);

  void CheckInput();
  void ComputeDrift();
  void ApplyModRotSystemClick();
  void ResetModRotSystemClick();
  void ButtonCopyDataClick();
  void ButtonSaveDataClick();

  bool IsValid() const { return mValid; }
  const TDriftOfSelection& Result() const { return mResult; }
  bool ComputedDriftValid() const { return mComputedDriftValid; }
  QString StatusText() const;
  QString ResultText() const;
  // The single drift the copy and save commands hand on; none without a result.
  std::unique_ptr<TClassClipboardDriftData> BuildSingleDrift() const;

  QSpinBox* EditSystem = nullptr;
  QLineEdit* EditDrift = nullptr;
  QLineEdit* MaskEditDateRef = nullptr;
  QLineEdit* EditJD = nullptr;
  QPlainTextEdit* DriftComputationResult = nullptr;
  QPushButton *ResetModRotSystem = nullptr, *ApplyModRotSystem = nullptr;
  QPushButton *ButtonCopyData = nullptr, *ButtonSaveData = nullptr, *ButtonHelp = nullptr, *CloseBtn = nullptr;
  QLabel* StatusBar = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void Connect();
  void SetInitialInput();
  void SetDriftField(double driftDegPerDay);
  bool ReadTargetDrift(double& drift) const;
  bool ReadReferenceJD(double& jd) const;
  void InputChanged();
  void DateRefChanged();
  void JDChanged();
  void UpdateButtons();
  void ClearResult();

  TClassConfig& mConfig;
  TClassClipboard* mGlobalClipboard;
  std::vector<TDriftSample> mSamples;
  int mBody;
  QString mFileName;
  TClassObjectPositionModification& mModData;
  std::function<void()> mModificationChanged;
  QString mObject, mRegion;
  TDriftOfSelection mResult;
  bool mValid = false;
  bool mComputedDriftValid = false;
  bool mInit = true;
  bool mJDChanged = false, mDateRefChanged = false;
};
