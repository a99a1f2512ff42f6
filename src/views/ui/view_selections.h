#pragma once
// The list window of a selection file (".wse" and the older ".sel", ".sse"):
// the positions the selection tool took over from measurements and
// central-meridian timings, with three commands on the marked record: image
// measurement of its image, the measurement file it came from at its time,
// and the ephemeris window at its time.

#include "views/ui/view_position_records.h"

class QAction;
class TClassConfigImageMeasurement;
class TClassObjectFileWSE;
class TClassObjectPositionSelection;
class TDialogViewMeasurements;

class TDialogViewSelections : public TDialogViewPositionRecords {
  Q_OBJECT

 public:
  // gotoIndex: the record to mark (-1: none). modData, ofsData, graData: the
  // opening tool's modification of the shown positions, or none.
  TDialogViewSelections(TClassConfig& globalConfig, const QString& fileName, bool readOnly, int gotoIndex,
                        TClassObjectPositionModification* modData = nullptr,
                        TRecordOrientationOffsets* ofsData = nullptr, TRecordChartShift* graData = nullptr,
                        bool modal = false, QWidget* parent = nullptr);
  ~TDialogViewSelections() override;

  // Makes the window known to the file choosers and the file-opening
  // messages of the main window.
  static void RegisterWithChoosers();

  // --- The commands on the marked record (also for tests) ---
  // The marked record came from a measurement whose image reference exists.
  bool HasMarkedRecordImageReference() const;
  // The measurement list of the record's source file, writable, at the
  // record nearest the record's time; none when that file is gone.
  TDialogViewMeasurements* OpenMeasurementsFileOfMarkedRecord();
  // Image measurement set up on the record's image and position; false when
  // nothing was opened.
  bool OpenImageMeasurementOfMarkedRecord();
  void OpenEphemerisOfMarkedRecord();
  // Enables the three commands as the record menu shows them; lookUpReference:
  // the image commands also need the marked record's image reference.
  void UpdateRecordActions(bool lookUpReference);
  QAction* ImageMeasurementAction() const { return mSubImageMeasurement; }
  QAction* OpenMeasurementsFileAction() const { return mSubOpenMeasurementsFile; }
  QAction* EphemerisAction() const { return mSubEphemeriden; }

 protected:
  void PaintControls() override;
  void UpdateRecordPointer() override;
  std::unique_ptr<TClassObjectFileAbstract> NewFileOfKind(const QString& fileName, bool create) const override;

 private:
  void BuildRecordActions();
  // The commands on the marked record need it to be the only one selected.
  bool OneRecordSelected() const;
  // The image-measurement settings of the marked record's image reference.
  bool ReadMarkedReference(TClassObjectPositionSelection& record, TClassConfigImageMeasurement& settings) const;
  // Where the image lies; false when the user closed the question.
  bool LocateImage(TClassConfigImageMeasurement& settings, uint32_t imageRefID);

  TClassObjectFileWSE* mSelectionsObject = nullptr;
  QAction* mSubImageMeasurement = nullptr;
  QAction* mSubOpenMeasurementsFile = nullptr;
  QAction* mSubEphemeriden = nullptr;
};
