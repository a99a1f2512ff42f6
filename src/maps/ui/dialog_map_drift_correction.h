#pragma once
// The drift correction of a map and, for Jupiter, the forecast map shifted
// to a target date with a map-shift data file. Edited on a private copy of
// the configuration that replaces the caller's only on OK.

#include "base/string_id.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TClassConfig;
class TClassConfigMapComputation;
class TClassMapComputation;

class TDialogMapComputationDriftCorrection : public QDialog {
  Q_OBJECT

 public:
  TDialogMapComputationDriftCorrection(QWidget* parent, TClassConfig& config, TClassMapComputation& mapComputation);
  ~TDialogMapComputationDriftCorrection() override;

  void CheckInput();
  bool IsValid() const { return mValid; }
  void ButtonOKClick();
  void SelectMapShiftDataFileClick();
  TClassConfigMapComputation& Settings() const;
  QString StatusText() const;

  QCheckBox* CheckDriftCorrection = nullptr;
  QGroupBox* GroupMapShifting = nullptr;
  QCheckBox* CheckMapShifting = nullptr;
  QLineEdit* EditMapShiftDataFileName = nullptr;
  QToolButton *SelectMapShiftDataFile = nullptr, *DeleteMapShiftDataFile = nullptr;
  QLineEdit* DateMaskEdit = nullptr;
  QPushButton *ButtonOK = nullptr, *ButtonCancel = nullptr, *ButtonHelp = nullptr;
  QLabel* StatusBar = nullptr;

 private:
  void Fill();
  void TakeOverControls();
  void UpdateEnabled();
  QString Text(TStringID id) const;

  TClassConfig& mGlobalConfig;
  std::unique_ptr<TClassConfig> mConfig;
  TClassMapComputation& mMapComputation;
  bool mSaveSettings = false;
  bool mValid = true;
};
