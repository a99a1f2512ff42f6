#pragma once
// The list window of a measurement file (".mea" and the older ".mes",
// ".sme"): which columns each list format shows, the cells of a record, the
// caption with the observer, the date of the marked record in the date
// field, and the commands of this kind: new, inserted and edited records,
// save as and attach, image measurement and the ephemeris window at the
// marked record, and the correction of the selected records' time.

#include "astro/observing_place.h"
#include "base/planet.h"
#include "lists/ui/dialog_view_abstract.h"

#include <array>
#include <functional>
#include <memory>

class TClassConfigImageMeasurement;
class TClassObjectFileMEA;
class TClassObjectPositionMeasurement;

// The commands only measurement lists have.
enum class TMeasurementCommand { kImageMeasurement, kEphemeris, kChangeTime };

// The windows of tools on higher floors that the list opens; the program's frame
// installs them. A command whose tool is missing stays disabled.
struct TMeasurementListTools {
  // The ephemeris window for body at the date and site of globalConfig's
  // ephemeris settings; modal: shown modally over parent.
  std::function<void(QWidget* parent, TClassConfig& globalConfig, TPlanet body, TObservingPlace place, bool modal)>
      openEphemeris;
  // Image measurement with globalConfig's image-measurement settings of the
  // current body, opened on its page of measured positions; false when it
  // could not be opened.
  std::function<bool(QWidget* parent, TClassConfig& globalConfig)> openImageMeasurement;
};

struct TRecordOrientationOffsets;

class TDialogViewMeasurements : public TDialogViewAbstract {
  Q_OBJECT

 public:
  // gotoIndex: the record to mark first (-1: the first record).
  // ofsData: the orientation shifts of a selection's input file, or none.
  TDialogViewMeasurements(TClassConfig& globalConfig, const QString& fileName, bool readOnly, int gotoIndex,
                          TClassObjectPositionModification* modData = nullptr, QWidget* parent = nullptr,
                          TRecordOrientationOffsets* ofsData = nullptr);
  ~TDialogViewMeasurements() override;

  // Makes the window known to the file choosers and the file-opening
  // messages of the main window.
  static void RegisterWithChoosers();
  static void SetTools(TMeasurementListTools tools);

  // --- The kind's own commands (also for tests) ---
  QAction* MeasurementAction(TMeasurementCommand command) const { return mKindActions[size_t(command)]; }
  // Whether the command exists in this window (modal windows have no image
  // measurement, read-only ones no change of time).
  bool HasMeasurementCommand(TMeasurementCommand command) const;
  bool IsMeasurementCommandEnabled(TMeasurementCommand command) const;
  void RunMeasurementCommand(TMeasurementCommand command);
  // The marked record's image-reference entry exists.
  bool HasMarkedRecordImageReference() const;
  // Sets up the image measurement on the marked record; false when nothing opened.
  bool OpenImageMeasurementOfMarkedRecord();

 protected:
  void SetListColumns() override;
  void FillList() override;
  void PaintControls() override;
  void UpdateRecordPointer() override;
  void ContextHelpCall() override;
  void MouseDoubleClickCall() override;
  bool Offers(TListCommand command) const override;
  void RunKindCommand(TListCommand command) override;

 private:
  void FillRow(int row, const TClassObjectPositionAbstract& record, bool longMod);
  void BuildKindMenu();
  // The enabling rules without the image-reference test, which reads the
  // file's references and runs only when the menu opens or a command runs.
  bool KindCommandAllowed(TMeasurementCommand command) const;
  void UpdateKindCommandStates();
  // The editor for new records, appended or inserted before the marked one,
  // opened again after each record saved.
  void EnterNewRecords(bool insertBefore);
  void EditSelectedRecords();
  // The measurement file chosen for save as or attach (extension added);
  // empty when the dialog was cancelled.
  QString ChooseTargetFile(bool forAttach);
  void SaveSelectionAs();
  void AttachSelection();
  void ShowEphemerisOfMarkedRecord();
  void ChangeTimeOfSelectedRecords();
  // Asks for the new time until it is within the allowed shift of every
  // selected record; false when the user gives up.
  bool AskNewObservingTime(double oldJD, double& newJD);
  std::unique_ptr<TClassObjectPositionMeasurement> ReadMarkedRecord() const;
  // The marked record's image settings; false without an entry.
  bool MarkedRecordReference(const TClassObjectPositionMeasurement& record, TClassConfigImageMeasurement& s) const;
  // For a missing image: lets the user pick it; false when the command ends.
  bool LocateMissingImage(const TClassObjectPositionMeasurement& record, TClassConfigImageMeasurement& s);

  TClassConfig& mGlobal;
  std::unique_ptr<TClassObjectFileMEA> mFile;
  // The editor's template for new records: the marked record's data.
  std::unique_ptr<TClassObjectPositionMeasurement> mObjectPositionToEdit;
  std::array<QAction*, 3> mKindActions{};
  QAction* mSeparator2 = nullptr;
};
