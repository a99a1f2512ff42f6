#pragma once
// The further settings of the longitude-drift extraction: every setting of the
// current body's drift-extraction block but the two inputs and the output,
// checked on every change in a fixed order; the first failing check is named
// in the status bar and keeps OK disabled. Works on a private copy of the
// caller's configuration; only OK writes the settings back.

#include <QDialog>
#include <functional>
#include <initializer_list>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class TClassConfig;
class TClassConfigDriftExtraction;

class TDialogDriftExtractionOptions : public QDialog {
  Q_OBJECT

 public:
  TDialogDriftExtractionOptions(QWidget* owner, TClassConfig& config);
  ~TDialogDriftExtractionOptions() override;

  // Fills the controls from the settings (toDialog) or stores them there.
  void ExchangeData(bool toDialog);
  void CheckInput();
  void UpdateControls();
  void ResetClick();
  QString StatusText() const;
  bool IsValid() const { return mValid; }
  double DiffJD() const { return mDiffJD; }
  // The settings being edited (of the private copy).
  TClassConfigDriftExtraction& Settings();

  // Asks whether to reset; tests answer it themselves.
  std::function<bool()> mAskReset;

  QGroupBox *GroupLong = nullptr, *GroupLat = nullptr, *GroupOptions = nullptr, *GroupImageMeasurements = nullptr,
            *GroupOutputType = nullptr;
  QLineEdit *EditLongStep = nullptr, *EditLongFrom = nullptr, *EditLongTo = nullptr, *EditLongInterval = nullptr,
            *EditLongIntervalIncrement = nullptr, *EditDlCMMap1 = nullptr, *EditDlCMMap2 = nullptr;
  QLineEdit *EditLatFrom = nullptr, *EditLatTo = nullptr, *EditLatStep = nullptr;
  QLineEdit *EditMinContrast = nullptr, *EditMinSignifikanz = nullptr, *EditMinMappingLongitudes = nullptr;
  QSpinBox* SpinEditSystem = nullptr;
  QCheckBox *CheckComputeRunningLongIntervals = nullptr, *CheckSupersamplingForLatRange = nullptr,
            *CheckBlendOutLargeObjects = nullptr, *CheckBlendOutMagentaAreas = nullptr;
  QRadioButton *RadioButtonMinMaxValues = nullptr, *RadioButtonSingularValues = nullptr,
               *RadioButtonLongDriftInCurrentSystem = nullptr, *RadioButtonLongDriftInDefaultSystem = nullptr,
               *RadioButtonMetricVelocityInDefaultSystem = nullptr, *RadioLatCentric = nullptr,
               *RadioLatGraphic = nullptr;
  QComboBox* ListColorChannel = nullptr;
  QPushButton *ButtonOk = nullptr, *ButtonCancel = nullptr, *Reset = nullptr, *ContextHelp = nullptr;
  QStatusBar* StatusBar = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  void BuildControls();
  QWidget* BuildLongitudeGroup();
  QWidget* BuildLatitudeGroup();
  QWidget* BuildOptionsGroup();
  // Label, edit field and unit label per row, from row on.
  struct TEditRow {
    QLineEdit** edit;
    const char* editName;
    const char* labelName;
  };
  void AddEditRows(QGroupBox* group, QGridLayout* grid, int& row, std::initializer_list<TEditRow> rows);
  void Connect();
  void SetDialogTexts();
  void ComputeDiffJD();
  // The fields read into a copy of the settings; steps whose text does not convert are marked.
  void ReadFields(TClassConfigDriftExtraction& into, bool failed[16]) const;

  TClassConfig& mGlobalConfig;
  std::unique_ptr<TClassConfig> mConfig;
  bool mValid = false;
  bool mDlgInitialisierung = true;
  double mDiffJD = 0;
  QList<QLabel*> mUnitLabels;
  QLabel *LabMap1DlCM = nullptr, *LabMap2DlCM = nullptr, *MeasDlCMMap1 = nullptr, *MeasDlCMMap2 = nullptr,
         *LabelSystem = nullptr, *LabLongInterval = nullptr, *LabLongIntervalPraefix = nullptr,
         *LabLongIntervalMeas = nullptr, *LabLongIntervalIncrement = nullptr, *LabLongIntervalIncrementMeas = nullptr;
};
