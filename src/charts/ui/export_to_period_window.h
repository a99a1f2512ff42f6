#pragma once
// The window of the PERIOD export: the selection files to export, the
// single-drift file giving the drifts, the PERIOD data file to write and the
// quantity exported, with its settings saved and loaded as ".pes" files. The
// export runs on a worker with a progress window; the window keeps its
// settings for the body and hands them to the configuration when it closes.

#include "base/string_id.h"
#include "base/ui/repaint_windows.h"
#include "charts/period/period_export.h"
#include "settings/config_period_export.h"

#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TClassConfig;
struct TFileDialogRequest;

class TDialogExportToPeriod : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  TDialogExportToPeriod(QWidget* parent, TClassConfig& globalConfig);
  // Opens the window for the current body as a child window of the frame.
  static TDialogExportToPeriod* Show(TClassConfig& globalConfig);

  // After the program's language or fonts changed: texts and fonts anew.
  void Repaint() override;

  // Starts an export when the input is complete.
  void ButtonExportClick();
  bool IsInputComplete() const;
  // true: settings into the controls; false: the controls into the settings.
  void TransferSettings(bool toControls);
  void UpdateControls();
  void AddSourceFiles(QStringList names);
  void ChooseSourceFiles();
  void ChooseSingleDriftFile();
  void ChooseOutputFile();
  void ResetSettings();
  void SaveSettings();
  void LoadSettings();
  const TClassConfigPeriodExport& Settings() const { return mSettings; }
  const TClassPeriodExport::TReport& LastReport() const { return mLastReport; }

  // How messages and questions reach the user; tests replace them.
  std::function<void(const QString& text)> mShowInformation;
  std::function<void(const QString& text)> mShowError;
  std::function<bool(const QString& text, bool yesIsDefault)> mAskYesNo;

  QGroupBox* LabelFilesToExported = nullptr;
  QListWidget* ListFilesToExported = nullptr;
  QPushButton *ButtonAddFilesToExported = nullptr, *ButtonDeleteFilesToExported = nullptr,
              *ButtonResetFilesToExported = nullptr;
  QLabel *LabelSingleDriftDataFile = nullptr, *LabelOutputFile = nullptr;
  QLineEdit *EditSingleDriftDataFile = nullptr, *EditOutputFile = nullptr;
  QPushButton *ButtonSingleDriftDataFile = nullptr, *ButtonSelectOutputFile = nullptr;
  QGroupBox* RadioGroupExportType = nullptr;
  QRadioButton *RadioTimeLongitude = nullptr, *RadioTimeLatitude = nullptr;
  QGroupBox* GroupSettings = nullptr;
  QPushButton *ButtonResetSettings = nullptr, *ButtonSaveSettings = nullptr, *ButtonLoadSettings = nullptr;
  QPushButton *ButtonExport = nullptr, *ButtonClose = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  QWidget* BuildSourceGroup();
  QWidget* BuildBottomRow();
  void Connect();
  void SetTexts();
  QString Text(TStringID id) const;
  bool MayOverwrite(const QString& fileName) const;
  void RunExport(const QString& outputFile);
  void ReportRun(const QString& outputFile);
  TFileDialogRequest SettingsFileRequest(int mode, TStringID title) const;
  QString FileWithReason(const QString& fileName, TStringID reason) const;

  TClassConfig& mGlobalConfig;
  TPlanet mPlanet;
  TClassConfigPeriodExport mSettings;
  QString mSettingsFileName;  // the ".pes" last saved or loaded
  bool mTransferring = false;
  bool mExportInProgress = false;
  TClassPeriodExport::TReport mLastReport;
};
