#pragma once
// The list window of a central-meridian timing file (".cmt" and the older
// ".zmp", ".szm"): which columns each list format shows, the cells of a
// timing, the caption with the observer, the ephemeris window at the marked
// timing, and saving or attaching the selected timings to another file. The
// record editor and the printed list are reached through links the program
// installs; until then their commands are not offered.

#include "lists/ui/dialog_view_abstract.h"
#include "base/ui/dialog_position.h"
#include "astro/observing_place.h"

#include <functional>
#include <memory>

class QAction;
class TClassObjectFileCMT;
class TClassObjectPositionCentralMeridianTiming;

// The windows of other parts of the program this list opens.
struct TCmtListLinks {
  // The record editor on new records, prefilled from record, which receives
  // each record saved: appended when insertIndex is -1, else inserted before
  // it. Returns the dialog's result (QDialog::Accepted after a save).
  std::function<int(QWidget* owner, TClassConfig& config, const QString& fileName, int insertIndex,
                    TClassDlgPosition& position, TClassObjectPositionCentralMeridianTiming& record)>
      newRecords;
  // The record editor on the selected records of the file, changed together.
  std::function<int(QWidget* owner, TClassConfig& config, const QString& fileName, const TClassSelectionList& selection,
                    TClassDlgPosition& position)>
      editRecords;
  // The print dialog of the whole file (selection null) or of the selection.
  std::function<void(QWidget* owner, TClassConfig& config, const TClassObjectFileAbstract& file,
                     const TClassSelectionList* selection, const TClassObjectPositionModification* modData,
                     const TRecordOrientationOffsets* ofsData, const TRecordChartShift* graData)>
      print;
  // The ephemeris window of the configuration's current body at the date of
  // its ephemeris settings, for an observer at place.
  std::function<void(QWidget* owner, TClassConfig& config, TObservingPlace place)> ephemeris;
};

class TDialogViewCentralMeridianTimings : public TDialogViewAbstract {
  Q_OBJECT

 public:
  // gotoIndex: the record to mark first (-1: the last record).
  TDialogViewCentralMeridianTimings(TClassConfig& globalConfig, const QString& fileName, bool readOnly,
                                    int gotoIndex = -1, TClassObjectPositionModification* modData = nullptr,
                                    TRecordOrientationOffsets* ofsData = nullptr, TRecordChartShift* graData = nullptr,
                                    QWidget* parent = nullptr);
  ~TDialogViewCentralMeridianTimings() override;

  static void SetLinks(TCmtListLinks links);
  static const TCmtListLinks& Links();
  // Makes the window known to the file choosers and the file-opening
  // messages of the main window.
  static void RegisterWithChoosers();

  // The popup item of the ephemeris window at the marked record.
  QAction* EphemerisAction() const { return mSubEphemeriden; }
  void SubEphemeridenClick();

 protected:
  void SetListColumns() override;
  void FillList() override;
  void PaintControls() override;
  void UpdateRecordPointer() override;
  void ContextHelpCall() override;
  void MouseDoubleClickCall() override;
  bool DeleteRecords(const TClassSelectionList& ranges) override;
  QString GetSortingCaption() const override;
  bool Offers(TListCommand command) const override;
  void RunKindCommand(TListCommand command) override;

 private:
  void UpdateEphemerisItem();
  // The marked record becomes the template of new records, when it reads.
  void TakeMarkedAsTemplate();
  void EnterNewRecords(bool insertBefore);
  void EditSelectedRecords();
  void Print(bool selectionOnly);
  // The record-file dialog of this kind, in this file's folder.
  QString ChooseOtherFile(bool forAttach);
  void AttachSelection();
  void SaveSelectionAs();

  TClassConfig& mGlobal;
  std::unique_ptr<TClassObjectFileCMT> mFile;
  std::unique_ptr<TClassObjectPositionCentralMeridianTiming> mObjectPositionToEdit;
  TClassDlgPosition mEditDlgPos{100, 100};
  QAction* mSubEphemeriden = nullptr;
};
