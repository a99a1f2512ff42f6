/*
 * Specialises the general position record list for positional averages: it supplies the file
 * class, the caption and the registration, and leaves listing and commands to the base class. The
 * constructor hands an opened file object to the base, which can ask for further files of the same
 * kind through the factory method.
 */
#include "views/ui/view_averages.h"

#include "settings/config.h"
#include "views/ui/file_choosers.h"
#include "records/measurement_files.h"

TDialogViewPositionalAverages::TDialogViewPositionalAverages(TClassConfig& globalConfig, const QString& fileName,
                                                             bool readOnly, int gotoIndex,
                                                             TClassObjectPositionModification* modData,
                                                             TRecordOrientationOffsets* ofsData,
                                                             TRecordChartShift* graData, bool modal, QWidget* parent)
    : TDialogViewPositionRecords(globalConfig, TPositionListKind::kAverages, modal, modData, ofsData, graData, parent) {
  // Done here and not in the base constructor, because virtual calls made while the base is being
  // built would not reach the overrides of this class.
  OpenFile(std::make_unique<TClassObjectFilePAV>(globalConfig.mGlobalData.mApplicationPlanet, fileName, readOnly, false,
                                                 false),
           readOnly, gotoIndex);
}

std::unique_ptr<TClassObjectFileAbstract> TDialogViewPositionalAverages::NewFileOfKind(const QString& fileName,
                                                                                       bool create) const {
  // Opened for writing (readOnly is false); create is passed on as the caller gave it.
  return std::make_unique<TClassObjectFilePAV>(Config().mGlobalData.mApplicationPlanet, fileName, false, create, false);
}

void TDialogViewPositionalAverages::PaintControls() {
  TDialogViewPositionRecords::PaintControls();
  // Set after the base has painted, so that this caption is the one that stays.
  SetCaption(_DlgViewPositionalAverages01);
}

void TDialogViewPositionalAverages::RegisterWithChoosers() {
  RegisterPositionListWindowOf<TClassObjectFilePAV, TDialogViewPositionalAverages>(
      TRecordChooserKind::PositionalAverages);
}
