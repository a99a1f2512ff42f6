#pragma once
// The single-drift editor: one drift typed into masked fields and added to a
// single-drift file, inserted before a record, or the selected records of a
// file changed together (values in which they differ show their wildcard and
// stay each record's own). Every change reads the fields and runs the check;
// the status line names the first error and Save stays off until all pass.
// A drift from a drift computation may go to a file chosen in the window.

#include "drifts/single_drift_editing.h"

#include <QDialog>

#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QVBoxLayout;
class TClassClipboard;
class TClassConfig;
class TClassDlgPosition;
struct TEditMask;

class TDialogEditSingleDrifts : public QDialog {
  Q_OBJECT

 public:
  // A new record appended to the file; record stays the caller's and holds
  // the last entries after the run.
  static std::unique_ptr<TDialogEditSingleDrifts> CreateAddEmptyRecord(QWidget* owner, TClassConfig& config,
                                                                       TClassClipboard* clipboard,
                                                                       const QString& fileName,
                                                                       TClassDlgPosition* dlgPos,
                                                                       TClassClipboardDriftData& record);
  // A new record inserted before index insertBefore.
  static std::unique_ptr<TDialogEditSingleDrifts> CreateInsertEmptyRecordBefore(
      QWidget* owner, TClassConfig& config, TClassClipboard* clipboard, const QString& fileName, int insertBefore,
      TClassDlgPosition* dlgPos, TClassClipboardDriftData& record);
  // The selected records of the file, changed together.
  static std::unique_ptr<TDialogEditSingleDrifts> CreateEditSelectionSetFromFile(QWidget* owner, TClassConfig& config,
                                                                                 TClassClipboard* clipboard,
                                                                                 const QString& fileName,
                                                                                 const TClassSelectionList& selection,
                                                                                 TClassDlgPosition* dlgPos);
  // A computed drift, appended to a file that may be chosen in the window.
  static std::unique_ptr<TDialogEditSingleDrifts> CreateAddRecordFromDriftComputation(
      QWidget* owner, TClassConfig& config, TClassClipboard* clipboard, const QString& fileName,
      TClassDlgPosition* dlgPos, TClassClipboardDriftData& record);
  ~TDialogEditSingleDrifts() override;

  // Opens the single-drift list of a file modally, placed behind its last
  // record (installed by the program's frame; the file button stays off
  // without it).
  using TListOpener = std::function<void(QWidget* parent, TClassConfig& config, TClassClipboard* clipboard,
                                         const QString& fileName, int position)>;
  static void SetListOpener(TListOpener opener);

  // --- Operations (also for tests) ---
  void ExchangeData(bool toFields);
  void UpdateControls();
  bool CheckData(TObjectErrorCodes& errors);
  void ButtonSaveClick();
  void ButtonSelectFileClick();
  void ButtonEditFileClick();
  void ButtonHelpClick();
  // The text of a masked field as the record reads it.
  QString FieldText(const QLineEdit* edit) const;
  TSingleDriftEditor& Editor() { return *mEditor; }
  TSingleDriftEditor::TSaveResult LastSaveResult() const { return mLastSave; }

  // --- Controls ---
  QGroupBox *GroupFile = nullptr, *GroupRecord = nullptr;
  QLabel *LabFileName = nullptr, *LabRecordNumber = nullptr, *LabObjectCode = nullptr, *MaskObjectCode = nullptr;
  QLabel *LabRegionCode = nullptr, *MaskRegionCode = nullptr, *LabDescription = nullptr;
  QLabel *LabLong = nullptr, *MaskLong = nullptr, *LabLongError = nullptr, *LabSystem = nullptr;
  QLabel *LabRefDateL = nullptr, *MaskRefDateL = nullptr, *LabRefUTL = nullptr, *MaskRefUTL = nullptr;
  QLabel *LabLongDrift = nullptr, *LabLongDriftError = nullptr, *LabFromDateL = nullptr, *MaskFromDateL = nullptr;
  QLabel *LabToDateL = nullptr, *MaskToDateL = nullptr, *LabelLongRecords = nullptr;
  QLabel *LabLat = nullptr, *MaskLat = nullptr, *LabLatErr = nullptr, *LabRefDateB = nullptr, *MaskRefDateB = nullptr;
  QLabel *LabRefUTB = nullptr, *MaskRefUTB = nullptr, *LabLatDrift = nullptr, *LabLatDriftError = nullptr;
  QLabel *LabFromDateB = nullptr, *MaskFromDateB = nullptr, *LabToDateB = nullptr, *MaskToDateB = nullptr;
  QLabel* LabelLatRecords = nullptr;
  QLineEdit *EditFileName = nullptr, *EditRecordNumber = nullptr, *EditObjectCode = nullptr, *EditRegionCode = nullptr;
  QLineEdit *EditDescription = nullptr, *EditLong = nullptr, *EditLongError = nullptr, *EditSystem = nullptr;
  QLineEdit *EditRefDateL = nullptr, *EditRefUTL = nullptr, *EditLongDrift = nullptr, *EditLongDriftError = nullptr;
  QLineEdit *EditFromDateL = nullptr, *EditToDateL = nullptr, *EditLongRecords = nullptr;
  QLineEdit *EditLat = nullptr, *EditLatError = nullptr, *EditRefDateB = nullptr, *EditRefUTB = nullptr;
  QLineEdit *EditLatDrift = nullptr, *EditLatDriftError = nullptr, *EditFromDateB = nullptr, *EditToDateB = nullptr;
  QLineEdit* EditLatRecords = nullptr;
  QCheckBox *CheckUseLongDrift = nullptr, *CheckUseLatDrift = nullptr;
  QPushButton *ButtonEditFile = nullptr, *ButtonSelectFile = nullptr, *ButtonSave = nullptr;
  QPushButton *ButtonCancel = nullptr, *ButtonHelp = nullptr;
  QStatusBar* StatusBar = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  TDialogEditSingleDrifts(QWidget* owner, TClassConfig& config, TClassClipboard* clipboard, TClassDlgPosition* dlgPos,
                          std::unique_ptr<TSingleDriftEditor> editor);
  static std::unique_ptr<TDialogEditSingleDrifts> Make(QWidget* owner, TClassConfig& config, TClassClipboard* clipboard,
                                                       TClassDlgPosition* dlgPos,
                                                       std::unique_ptr<TSingleDriftEditor> editor);
  void BuildControls();
  void BuildFileGroup(QVBoxLayout* layout);
  void BuildRecordGroup(QVBoxLayout* layout);
  void CreateLongitudeFields(QWidget* g, bool sunOrMoon);
  void CreateLatitudeFields(QWidget* g);
  void ArrangeRecordGrid(QGridLayout* grid);
  void BuildButtonRow(QVBoxLayout* layout);
  void SetFieldOrder();
  void SetCaptions();
  void SetMasks();
  void Connect();
  void InitDialog();
  void SetMask(QLineEdit* edit, const QString& storedMask);
  void SetText(QLineEdit* edit, const QString& text);
  void FillDrift(bool latitude);
  void ReadDrift(bool latitude);
  void EditLongChange(QLineEdit* sender);
  void EditObjectCodeChange();
  void DeriveRegionCode();
  bool& ChangedFlagOf(const QLineEdit* edit);

  TClassConfig& mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  TClassDlgPosition* mDlgPos;
  std::unique_ptr<TSingleDriftEditor> mEditor;
  TSingleDriftFieldMasks mMasks;
  std::map<const QLineEdit*, std::unique_ptr<TEditMask>> mEditMasks;
  bool mUpdateInProgress = true;
  bool mNoChangeFlag = false;
  TSingleDriftEditor::TSaveResult mLastSave = TSingleDriftEditor::TSaveResult::Failed;
};

// The program's entry to the editor for the list and the drift computations:
// runs it modally. record is the caller's (types 0, 1, 3), selection the
// list's (type 2), insertBefore the index for type 1. fileName receives the
// target the window ended with (type 3 may choose another). True after a save.
bool RunSingleDriftEditor(QWidget* owner, TClassConfig& config, TClassClipboard* clipboard,
                          TDialogEditSingleDriftHandleType type, QString& fileName, TClassClipboardDriftData* record,
                          const TClassSelectionList* selection, int insertBefore, TClassDlgPosition* dlgPos);
