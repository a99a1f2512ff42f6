#pragma once
// The drift-rate chart window: the current body's chart settings (kind of
// chart, drift unit and systems, limits, size, layout, colours, grid, texts,
// data files and the output image) edited in a private copy of the
// configuration, loaded, saved and reset as ".dgs" files; the chart drawn on
// a worker, saved with its transformation file and shown in the viewer. When
// the window goes, the settings return to the global configuration.

#include "base/ui/repaint_windows.h"
#include "base/color.h"
#include "base/progress.h"
#include "base/string_id.h"
#include "driftextract/ui/drift_macro_run.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class TClassClipboard;
class TClassConfig;
class TClassConfigDriftGraphic;
class TClassDriftGraphic;
class TClassGraphicTransformation;
class TClassTextInfo;
class TConfigViewerEnvironment;
class TDialogImageView;

class TDialogDriftGraphic : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  TDialogDriftGraphic(QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                      bool macroMode = false, bool overwriteOutputFilesInMacroMode = false);
  ~TDialogDriftGraphic() override;

  // The menu's window inside the frame's child area (or on its own without one).
  static TDialogDriftGraphic* Open(TClassConfig& globalConfig, TClassClipboard* globalClipboard);

  // Draws macroSettings (of the window's body) while the caller waits; the
  // outcome text is left in RetStr (empty: done unless cancelled).
  void ExecuteMacro(const TClassConfigDriftGraphic& macroSettings, const QString& macroFile, bool* breakProcess);
  const QString& RetStr() const { return mRetStr; }

  void Repaint() override;

  // --- Commands (buttons and keys; also for tests) ---
  void StartGrafikClick();
  void ButtonSelectGraFileClick();
  void ButtonDeleteOutputFileClick();
  void ButtonViewOutputFileClick();
  void ButtonSelectDataFilesClick();
  void LoadSettingsClick();
  void SaveSettingsClick();
  void ResetClick();
  bool LoadSettingsFile(const QString& fileName);
  bool SaveSettingsFile(const QString& fileName);
  void EditTextInfo(TClassTextInfo& text, TColor background, const QString& description, bool editable,
                    bool showOwnText);
  void SelectColor(TColor& field, QToolButton* button);

  bool IsValid() const { return mValid; }
  bool IsRunning() const { return mGrafikInProgress; }
  QString StatusText() const;
  TClassConfig& Config() { return *mConfig; }
  TClassConfigDriftGraphic& Settings() const;
  TDialogImageView* Viewer() const;
  // Whether an output name is accepted (empty, or an image extension the
  // chart writer knows).
  static bool IsValidOutputImageName(const QString& name);

  // Controls, for tests.
  QLineEdit* EditGraFileName = nullptr;
  QToolButton *ButtonSelectGraFile = nullptr, *ButtonDeleteOutputFile = nullptr, *ButtonViewOutputFile = nullptr;
  QPushButton* ButtonSelectDataFiles = nullptr;
  QLabel* LabelNumberOfDataFiles = nullptr;
  QGroupBox* RadioGroupDriftChartType = nullptr;
  QRadioButton* ChartTypeButtons[2] = {};
  QGroupBox* RadioGroupDriftType = nullptr;
  QRadioButton* DriftTypeButtons[3] = {};
  QLabel* LabelSystemOutputDrift = nullptr;
  QSpinBox* UpDownSystemOutputDrift = nullptr;
  QLabel *LabelLongFrom = nullptr, *LabelLongTo = nullptr, *LabelLatFrom = nullptr, *LabelLatTo = nullptr,
         *LabelDriftFrom = nullptr, *LabelDriftTo = nullptr, *LabelDriftFromMeas = nullptr, *LabelDriftToMeas = nullptr;
  QLineEdit *EditLongFrom = nullptr, *EditLongTo = nullptr, *EditLatFrom = nullptr, *EditLatTo = nullptr,
            *EditDriftFrom = nullptr, *EditDriftTo = nullptr;
  QLabel* FarbwahlDsc = nullptr;
  QComboBox* Farbwahl = nullptr;
  QLabel* LabelSystemLongitudeRanges = nullptr;
  QSpinBox* UpDownSystemLongitudeRanges = nullptr;
  QGroupBox* BreitenartGruppe = nullptr;
  QRadioButton* LatitudeButtons[2] = {};
  QGroupBox* RadioGroupGrafikType = nullptr;
  QRadioButton* GrafikTypeButtons[2] = {};
  QLineEdit *EditGrafikWidth = nullptr, *EditGrafikHeight = nullptr;
  QCheckBox *CheckBoxInvertXAxis = nullptr, *CheckBoxInvertYAxis = nullptr;
  QToolButton *GrafikBkColorButton = nullptr, *GridColorButton = nullptr, *PageBkColorButton = nullptr,
              *ScaleColorButton = nullptr;
  QCheckBox *WithXGrid = nullptr, *WithYGrid = nullptr;
  QLabel *LabelGridWidthLong = nullptr, *LabelGridWidthLat = nullptr, *LabelGridWidthDrift = nullptr,
         *DescrGridWidthDrift = nullptr;
  QLineEdit *EditGridWidthLong = nullptr, *EditGridWidthLat = nullptr, *EditGridWidthDrift = nullptr;
  QSpinBox* ScalesSizeEdit = nullptr;
  QCheckBox *CheckBoxWithTitelText = nullptr, *CheckBoxWithXAxisText = nullptr, *CheckBoxWithYAxisText = nullptr,
            *CheckBoxWithCopyright = nullptr, *CheckBoxWithLegend = nullptr, *CheckBoxWithLimits = nullptr,
            *CheckDataPointText = nullptr;
  QPushButton *BitBtnDefTitelText = nullptr, *BitBtnDefXAxis = nullptr, *BitBtnDefCopyright = nullptr,
              *BitBtnDefStandardText = nullptr, *BitBtnDefDataPointText = nullptr;
  QGroupBox* SettingsGroup = nullptr;
  QPushButton *Reset = nullptr, *SaveSettings = nullptr, *LoadSettings = nullptr;
  QPushButton *StartGrafik = nullptr, *ButtonClose = nullptr, *ContextHelp = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QLabel* StatusBar = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  QFont BuildOutputRows(QVBoxLayout* top);
  void BuildChoiceColumn(QHBoxLayout* middle);
  void BuildLimitsGroup(QHBoxLayout* middle);
  void BuildLayoutGroup(QHBoxLayout* middle);
  void BuildTextChoices(QGridLayout* ly);
  void BuildBottomRow(QVBoxLayout* top, const QFont& bold);
  void Connect();
  void ConnectInputs();
  void ConnectButtons();
  void SetDialogTexts();
  void FitChannelChooser();
  // The largest drift limit taken, in the unit shown: 150 degrees per day.
  double DriftLimitBound() const;
  void UpdateControls();
  void SettingsToControls();
  void ControlsToSettings();
  void CheckValid();
  void UpdateNumberOfDataFiles();
  void DriftToControls();
  void DriftFromControls();
  void PaintColorGlyphs();
  void ShowChart(const class QImage& bitmap, const QString& imageName, const TClassGraphicTransformation* t);
  QString Caption() const;
  QString Text(TStringID id) const;
  int Body() const;
  QString& SettingsFileName() const;

  QLabel* mLongitudeRow[2] = {};  // the degree signs of the longitude limits
  QLabel* mGridUnits[2] = {};
  QLabel *mLabelWidth = nullptr, *mLabelHeight = nullptr, *mLabelScaleSize = nullptr, *mLabelGraFileName = nullptr;
  QCheckBox* mCheckBoxScalesText = nullptr;
  QGroupBox *mGroupLimits = nullptr, *mGroupLayout = nullptr;

  TClassConfig& mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  std::unique_ptr<TClassConfig> mConfig;
  std::unique_ptr<TConfigViewerEnvironment> mViewerEnv;
  std::unique_ptr<TClassDriftGraphic> mClassDriftGraphic;
  QPointer<TDialogImageView> mDlgImagePreview;
  TProgress mProgress;
  bool mGrafikInProgress = false;
  bool mDlgInitialisierung = true;
  bool mValid = false;
  bool mMacroMode;
  bool mOverwriteOutputFilesInMacroMode;
  int mShownDriftType = 0;  // the unit the drift edits show
  QString mRetStr;
  TDriftMacroRun mMacroRun;
};
