#pragma once
// The measurement record editor: one record entered by hand (appended or
// inserted), a new measurement handed over by image measurement, or the
// selected records of a file changed in one go. Every field has its mask;
// every change runs the record tests, the status bar names the first error
// and saving stays off until the input passes. Saving asks the record-exists
// question for a nearly equal record and stores the record (with its image
// reference for a new measurement).

#include "records/selection_ranges.h"
#include "views/measurement_editor_rules.h"
#include "views/measurement_store.h"
#include "views/ui/record_editor_dialog.h"

#include <memory>
#include <optional>

class TDialogEditMeasurements : public TRecordEditorDialog {
  Q_OBJECT

 public:
  // A hand-typed record appended to the file; record stays the caller's.
  static std::unique_ptr<TDialogEditMeasurements> CreateAddEmptyRecord(QWidget* owner, TClassConfig& config,
                                                                       const QString& fileName,
                                                                       TClassDlgPosition* dlgPos,
                                                                       TClassObjectPositionMeasurement& record);
  // A hand-typed record inserted before index.
  static std::unique_ptr<TDialogEditMeasurements> CreateInsertEmptyRecordBefore(
      QWidget* owner, TClassConfig& config, const QString& fileName, int index, TClassDlgPosition* dlgPos,
      TClassObjectPositionMeasurement& record);
  // The selected records of the file, changed together.
  static std::unique_ptr<TDialogEditMeasurements> CreateEditSelectionSetFromFile(QWidget* owner, TClassConfig& config,
                                                                                 const QString& fileName,
                                                                                 const TClassSelectionList& selection,
                                                                                 TClassDlgPosition* dlgPos);
  // A new measurement of image measurement: the longitudes in the three
  // systems, latitude and phase at the image's time; settings receive the
  // user's entries.
  static std::unique_ptr<TDialogEditMeasurements> CreateNewMeasurement(QWidget* owner, TClassConfig& config,
                                                                       TClassDlgPosition* dlgPos, double longSy1Deg,
                                                                       double longSy2Deg, double longSy3Deg,
                                                                       double latDeg, double phaseDeg,
                                                                       TClassConfigImageMeasurement& settings);
  ~TDialogEditMeasurements() override;

  // --- Operations (also for tests) ---
  void TransferData(bool toControls);
  bool GetJulianDateFromControls(double& jd) const;
  bool CheckInput(TObjectErrorCodes& errors);
  void UpdateControls();
  void SavePositionClick() override;
  void ChooseMesFileNameClick();
  void EditMeaFileClick();
  void CallEphemeridesWindow() override;
  void ContextHelpClick() override;
  // The help topic for the focused field.
  QString HelpTopic() const;

  const TClassObjectPositionMeasurement& Record() const { return *mObjectPositionToEdit; }
  TClassObjectFileMEA* File() const { return mMeaFileObject.get(); }
  const TSaveOutcome& LastOutcome() const { return mLastOutcome; }

  // --- Controls of a measurement (the others are the base's) ---
  QGroupBox *MeaFileGroupBox = nullptr, *GroupBoxImageMeasurement = nullptr;
  QLabel *LabFileName = nullptr, *LabObserver = nullptr, *LongitudeEditDscr = nullptr, *LabLatitude = nullptr;
  QLabel *LatitudeEditDscr = nullptr, *LabErrorPM2 = nullptr, *LabMeasurerCode = nullptr, *LabInfo = nullptr;
  QLineEdit *MeaFileNameEdit = nullptr, *ObserverEdit = nullptr, *LongErrorEdit = nullptr, *LatitudeEdit = nullptr;
  QLineEdit *LatErrorEdit = nullptr, *MeasurerCodeEdit = nullptr, *InfoEdit = nullptr;
  QPushButton *EditMeaFile = nullptr, *ChooseMesFileName = nullptr;

 protected:
  void done(int result) override;

 private:
  TDialogEditMeasurements(QWidget* owner, TClassConfig& config, TClassDlgPosition* dlgPos,
                          TDialogEditObjectPositionHandleType task);
  // A hand-typed record appended (no insertBefore) or inserted.
  static std::unique_ptr<TDialogEditMeasurements> CreateHandTyped(QWidget* owner, TClassConfig& config,
                                                                  const QString& fileName,
                                                                  std::optional<int> insertBefore,
                                                                  TClassDlgPosition* dlgPos,
                                                                  TClassObjectPositionMeasurement& record);
  void OpenFile(const QString& fileName);
  void BuildControls();
  void BuildFileGroup();
  void BuildObjectGroup();
  void BuildImageGroup();
  void Connect();
  void InitDialog();
  void SetCaptions();
  void TransferIntoFields();
  void TransferFromFields();
  void ReadLongitudeField();
  void EnableByFileKind();
  void EnableByTask();
  void ShowStatus(const TObjectErrorCodes& errors);
  void ObjectCodeEditChange();
  void RegionCodeEditChange();
  TSelectionEdit SelectionEdit() const;
  TObserverSite RecordSite() const;
  bool TextsArePrintable() const;

  TDialogEditObjectPositionHandleType mHandleType;
  std::unique_ptr<TClassObjectFileMEA> mMeaFileObject;
  int mPosdatFileType = 0;
  TClassObjectPositionMeasurement* mObjectPositionToEdit = nullptr;
  std::unique_ptr<TClassObjectPositionMeasurement> mLocalRecord;
  int mRecordNumberToEdit = -1;
  TClassConfigImageMeasurement* mImageMeasurementConfig = nullptr;
  TClassSelectionList mSelectionSet;
  double mMeaLongSy1Deg = 0, mMeaLongSy2Deg = 0, mMeaLongSy3Deg = 0, mMeaLatDeg = 0, mMeaPhaseDeg = 0;
  bool mUpdateInProgress = true;
  bool mLaengenWertGeaendert = false, mSystemGeaendert = false, mJDGeaendert = false, mBreitenWertGeaendert = false;
  TMeasurementNumberMasks mNumberMasks;
  TSaveOutcome mLastOutcome;
};
