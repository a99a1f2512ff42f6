#pragma once
// The central-meridian timing editor: one timing entered and appended to a
// timing file or inserted before a record, or the selected timings of a file
// changed together. The longitudes are never typed: they are the central
// meridians of the body at the entered time (a Jupiter object code fills the
// region, the region the system). Every change runs the record tests, the
// status bar names the first fault and saving stays off until none is left;
// saving asks the record-exists question for a nearly equal timing.

#include "records/selection_ranges.h"
#include "views/cmt_store.h"
#include "views/ui/record_editor_dialog.h"

#include <memory>

class TClassObjectFileCMT;

class TDialogEditCentralMeridianTiming : public TRecordEditorDialog {
  Q_OBJECT

 public:
  // A timing appended to the file; record is the caller's template, filled
  // with the last entries when the editor closes (also on Cancel).
  static std::unique_ptr<TDialogEditCentralMeridianTiming> CreateAddEmptyRecord(
      QWidget* owner, TClassConfig& config, const QString& fileName, TClassDlgPosition* dlgPos,
      TClassObjectPositionCentralMeridianTiming& record);
  // A timing inserted before index insertBefore.
  static std::unique_ptr<TDialogEditCentralMeridianTiming> CreateInsertEmptyRecordBefore(
      QWidget* owner, TClassConfig& config, const QString& fileName, int insertBefore, TClassDlgPosition* dlgPos,
      TClassObjectPositionCentralMeridianTiming& record);
  // The selected timings of the file, changed together.
  static std::unique_ptr<TDialogEditCentralMeridianTiming> CreateEditSelectionSetFromFile(
      QWidget* owner, TClassConfig& config, const QString& fileName, const TClassSelectionList& selectionSet,
      TClassDlgPosition* dlgPos);
  ~TDialogEditCentralMeridianTiming() override;

  // --- Operations (also for tests) ---
  void UpdateData(bool toControls);
  bool GetJulianDateFromFields(double& jd) const;
  bool IsDataValid(TObjectErrorCodes& errors);
  void UpdateControls();
  void UpdateLongitudeField();
  void SavePositionClick() override;
  void ContextHelpClick() override;
  void CallEphemeridesWindow() override;
  QString HelpTopic() const;

  const TClassObjectPositionCentralMeridianTiming& Record() const { return *mObjectPositionToEdit; }
  const TSaveOutcome& LastOutcome() const { return mLastOutcome; }

  // --- Controls of the timing (the others are the base's) ---
  QLabel *UTErrEditDsc = nullptr, *LabInstr = nullptr, *LabVerg = nullptr, *LabOrie = nullptr;
  QLineEdit *UTErrorEdit = nullptr, *InstrMaskEdit = nullptr, *VergMaskEdit = nullptr, *OrieMaskEdit = nullptr;

 protected:
  void done(int result) override;

 private:
  TDialogEditCentralMeridianTiming(QWidget* owner, TClassConfig& config, TClassDlgPosition* dlgPos,
                                   TDialogEditObjectPositionHandleType task, const QString& fileName);
  void BuildControls();
  void BuildFieldGrid();
  void Connect();
  void InitDialog();
  void SetCaptions();
  void SetMasks();
  void ApplyFonts();
  void RecordToFields();
  void FieldsToRecord();
  void EnableByFileKind();
  void ShowStatus(const TObjectErrorCodes& errors);
  void ObjectCodeEditChange();
  void RegionCodeEditChange();
  TCmtSelectionEdit SelectionEdit() const;
  bool TextsArePrintable() const;
  int Body() const;

  TDialogEditObjectPositionHandleType mHandleType;
  std::unique_ptr<TClassObjectFileCMT> mCmtFileObject;
  int mPosdatFileType = 0;
  TClassObjectPositionCentralMeridianTiming* mObjectPositionToEdit = nullptr;
  std::unique_ptr<TClassObjectPositionCentralMeridianTiming> mLocalRecord;  // the template of a selection
  int mRecordNumberToEdit = -1;
  TClassSelectionList mSelectionSet;
  bool mUpdateInProgress = true;
  TCmtNumberMasks mNumberMasks;
  TSaveOutcome mLastOutcome;
};
