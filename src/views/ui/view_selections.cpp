/*
 * Lists selected positions and turns the one marked record into input for other windows. The
 * constructor builds the record actions and then hands the file to the base class, keeping a plain
 * pointer for the image references. Moving the mark or opening the menu refreshes which actions
 * are enabled. ReadMarkedReference serves both image commands and, where it succeeds, the
 * ephemeris command. Image measurement and ephemeris first write into the shared global
 * configuration and then call the opener held in PositionListLinks.
 */
#include "views/ui/view_selections.h"

#include "settings/config.h"
#include "views/ui/file_choosers.h"
#include "astro/config_ephem.h"
#include "astro/disc_coordinates.h"
#include "astro/planet_constants.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "imaging/ui/imaging_ui_services.h"
#include "records/config_image_measurement.h"
#include "records/image_references.h"
#include "records/measurement_files.h"
#include "records/selection_record.h"
#include "views/ui/position_list_links.h"
#include "views/ui/view_measurements.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTableView>

#include <cmath>

TDialogViewSelections::TDialogViewSelections(TClassConfig& globalConfig, const QString& fileName, bool readOnly,
                                             int gotoIndex, TClassObjectPositionModification* modData,
                                             TRecordOrientationOffsets* ofsData, TRecordChartShift* graData, bool modal,
                                             QWidget* parent)
    : TDialogViewPositionRecords(globalConfig, TPositionListKind::kSelections, modal, modData, ofsData, graData,
                                 parent) {
  auto file = std::make_unique<TClassObjectFileWSE>(globalConfig.mGlobalData.mApplicationPlanet, fileName, readOnly,
                                                    false, false);
  // Ownership moves into OpenFile below, so the typed pointer is taken while the unique_ptr still
  // holds the file.
  mSelectionsObject = file.get();
  // The actions must exist before the file opens, since PaintControls relies on mSubEphemeriden
  // being set.
  BuildRecordActions();
  OpenFile(std::move(file), readOnly, gotoIndex);
}

TDialogViewSelections::~TDialogViewSelections() = default;

std::unique_ptr<TClassObjectFileAbstract> TDialogViewSelections::NewFileOfKind(const QString& fileName,
                                                                               bool create) const {
  return std::make_unique<TClassObjectFileWSE>(Config().mGlobalData.mApplicationPlanet, fileName, false, create, false);
}

// The image commands exist only where the window is no modal one: they open
// child windows that would sit behind it.
void TDialogViewSelections::BuildRecordActions() {
  mPopupMenuRecords->addSeparator();
  // In a modal window both image action pointers stay null, so code that uses them has to test
  // them or leave first.
  if (!IsModal()) {
    mSubImageMeasurement =
        mPopupMenuRecords->addAction(QString(), this, [this] { OpenImageMeasurementOfMarkedRecord(); });
    mSubImageMeasurement->setShortcut(QKeySequence(Qt::Key_F4));
    mSubOpenMeasurementsFile =
        mPopupMenuRecords->addAction(QString(), this, [this] { OpenMeasurementsFileOfMarkedRecord(); });
  }
  mSubEphemeriden = mPopupMenuRecords->addAction(QString(), this, [this] { OpenEphemerisOfMarkedRecord(); });
  mSubEphemeriden->setShortcut(QKeySequence(Qt::Key_F8));
  // A WidgetShortcut fires only while a widget holding the action has the focus, so both actions
  // join the list as well as the menu.
  for (QAction* a : {mSubImageMeasurement, mSubEphemeriden}) {
    if (!a) continue;
    a->setShortcutContext(Qt::WidgetShortcut);
    AbstractList()->addAction(a);
  }
  connect(mPopupMenuRecords, &QMenu::aboutToShow, this, [this] { UpdateRecordActions(true); });
}

// The image reference is looked up only when the menu opens: a lookup reads
// the reference file, too slow for every move of the mark. The keys reach
// the commands meanwhile, and they find no reference themselves.
void TDialogViewSelections::UpdateRecordActions(bool lookUpReference) {
  if (!mSubEphemeriden || !mObjectFile) return;
  const bool one = OneRecordSelected();
  const TPositionListLinks& links = PositionListLinks();
  // This return keeps the null image actions from being used. The selection is not tested, because
  // OpenEphemerisOfMarkedRecord reads the marked record in a modal window even when several are
  // selected.
  if (IsModal()) {
    mSubEphemeriden->setEnabled(bool(links.mEphemeris));
    return;
  }
  // Without a lookup a single selected record counts as having a reference, so F4 can be enabled
  // for one that has none; the command then returns false.
  const bool reference = one && (!lookUpReference || HasMarkedRecordImageReference());
  mSubImageMeasurement->setEnabled(reference && bool(links.mImageMeasurement));
  mSubOpenMeasurementsFile->setEnabled(reference);
  mSubEphemeriden->setEnabled(one && bool(links.mEphemeris));
}

void TDialogViewSelections::PaintControls() {
  TDialogViewPositionRecords::PaintControls();
  SetCaption(_DlgViewSelections01);
  if (mSubImageMeasurement) mSubImageMeasurement->setText(Config().GetIDString(_DlgViewMeasurements25));
  if (mSubOpenMeasurementsFile) mSubOpenMeasurementsFile->setText(Config().GetIDString(_DlgImageView34));
  mSubEphemeriden->setText(Config().GetIDString(_DlgViewMeasurements25a));
}

void TDialogViewSelections::UpdateRecordPointer() {
  TDialogViewPositionRecords::UpdateRecordPointer();
  UpdateRecordActions(false);
}

bool TDialogViewSelections::OneRecordSelected() const {
  // Equal ends of the selected range mean one record: 4 to 4 passes, 4 to 6 does not.
  return RecordCount() > 0 && !Selection().IsEmpty() && Selection().MinIndex() == Selection().MaxIndex();
}

bool TDialogViewSelections::ReadMarkedReference(TClassObjectPositionSelection& record,
                                                TClassConfigImageMeasurement& settings) const {
  const auto any = OneRecordSelected() ? ReadMarkedRecord() : nullptr;
  const auto* s = dynamic_cast<const TClassObjectPositionSelection*>(any.get());
  // The cast also yields null when no record was read, so this test covers an empty or multiple
  // selection too. Neither output has been touched at this point.
  if (!s || !s->IsSelection() || !s->IsFromMeasurement()) return false;
  record.CopyData(*s);
  // record is already filled even if this lookup fails, so callers use it only after a true
  // result.
  return mSelectionsObject->GetImageReferences()->GetReferenceInfo(s->MeasurementSource().mImageRefID, settings);
}

bool TDialogViewSelections::HasMarkedRecordImageReference() const {
  const TPlanet body = Config().mGlobalData.mApplicationPlanet;
  TClassObjectPositionSelection record(body, _PlanetEarth);
  TClassConfigImageMeasurement settings(body);
  return ReadMarkedReference(record, settings);
}

TDialogViewMeasurements* TDialogViewSelections::OpenMeasurementsFileOfMarkedRecord() {
  const TPlanet body = Config().mGlobalData.mApplicationPlanet;
  TClassObjectPositionSelection record(body, _PlanetEarth);
  TClassConfigImageMeasurement settings(body);
  if (IsModal() || !ReadMarkedReference(record, settings)) return nullptr;
  const QString name = RelativeToAbsolutePath(settings.mMeaFileNameRelative_WIDE);
  int index = -1;
  {
    // Opened read-only just to find the index; the inner scope destroys this object before the
    // window opens the same file for editing.
    TClassObjectFileMEA source(body, name, true, false, false);
    if (!source.IsValid()) return nullptr;
    index = source.GetIndexNextOfJulianDate(record.GetJulianDate());
  }
  auto* window = new TDialogViewMeasurements(GlobalConfig(), name, false, index);
  imaging_ui::ShowAsChildWindow(window);
  return window;
}

bool TDialogViewSelections::LocateImage(TClassConfigImageMeasurement& settings, uint32_t imageRefID) {
  const QString image = RelativeToAbsolutePath(settings.mImageFileNameRelative_WIDE);
  if (QFileInfo::exists(image)) return true;
  const int answer =
      AskYesNo(&Config(), QString(), FormatText(Config().GetIDString(_ClassConfigStr06), {image}), tkbNo);
  // No goes on with the missing image, Yes leads to the file dialog, and any other answer stops
  // the command.
  if (answer == mrNo) return true;
  if (answer != mrYes) return false;
  TFileDialogRequest r;
  r.mMode = TFileDialogRequest::OpenFile;
  r.mFilter = Config().GetIDString(_DlgMeasurementOpenPictureDialogFilter) + TClassConfig::GetImagesFilterListEx();
  r.mInitialFolder = QFileInfo(image).absolutePath();
  r.mFileMustExist = true;
  // The reference is rewritten only for an image the user chose, and never
  // behind a window that opened its file read-only.
  if (RunFileDialog(this, r) && !r.mFiles.isEmpty()) {
    // settings changes even in a read-only window, so the caller gets the chosen image while the
    // stored reference keeps its path.
    settings.mImageFileNameRelative_WIDE = AbsoluteToRelativePath(r.mFiles.first());
    if (IsWritable()) mSelectionsObject->GetImageReferences()->SetReferenceInfo(imageRefID, settings);
  }
  // Cancelling the file dialog also ends here with the old path, so true does not promise that the
  // image exists.
  return true;
}

bool TDialogViewSelections::OpenImageMeasurementOfMarkedRecord() {
  const TPlanet body = Config().mGlobalData.mApplicationPlanet;
  TClassObjectPositionSelection record(body, _PlanetEarth);
  TClassConfigImageMeasurement s(body);
  const auto& open = PositionListLinks().mImageMeasurement;
  if (IsModal() || !open || !ReadMarkedReference(record, s)) return false;
  TakeSelectionIntoImageMeasurementSettings(record, s);
  // The question comes before the global settings are touched, so closing it leaves them as they
  // were.
  if (!LocateImage(s, record.MeasurementSource().mImageRefID)) return false;
  TConfigData& global = GlobalConfig().Data(body);
  global.mImageMeasurementConfig->CopyData(s, false);
  // The settings now come from the record, so the name of an earlier settings file must not stay
  // attached to them.
  global.mImageMeasurementSettingsFileNameRelativ_WIDE.clear();
  open(this, GlobalConfig());
  return true;
}

void TDialogViewSelections::OpenEphemerisOfMarkedRecord() {
  const auto& open = PositionListLinks().mEphemeris;
  const auto any = OneRecordSelected() || IsModal() ? ReadMarkedRecord() : nullptr;
  if (!open || !any) return;
  const TPlanet body = Config().mGlobalData.mApplicationPlanet;
  // e refers to the global settings, so the values outlast this call. The time is replaced for
  // every record that was read, but place and orientation only with a readable image reference;
  // otherwise they keep their earlier values.
  TEphemData& e = GlobalConfig().Data(body).mEphemConfig->mData;
  e.mJD = any->GetJulianDate();
  TClassObjectPositionSelection record(body, _PlanetEarth);
  TClassConfigImageMeasurement s(body);
  if (ReadMarkedReference(record, s)) {
    e.mGLongDeg = s.mData.mGLongDeg;
    e.mGLatDeg = s.mData.mGLatDeg;
    e.mOrientierung = s.GetCurrentBildorientierung();
  }
  open(this, GlobalConfig(), any->GetObservingPlace(), IsModal());
}

void TDialogViewSelections::RegisterWithChoosers() {
  RegisterPositionListWindowOf<TClassObjectFileWSE, TDialogViewSelections>(TRecordChooserKind::Selections);
}
