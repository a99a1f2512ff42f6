#include "app/ui/record_list_wiring.h"

#include "settings/config.h"
#include "base/ui/child_window_host.h"
#include "views/ui/file_choosers.h"
#include "drifts/ui/dialog_edit_single_drift.h"
#include "drifts/ui/view_single_drifts.h"
#include "ephemwin/ui/ephemeris_window.h"
#include "imaging/ui/imaging_ui_services.h"
#include "measurement/ui/image_measurement_window.h"
#include "views/ui/dialog_edit_cmt.h"
#include "views/ui/dialog_list_printing_cmt.h"
#include "views/ui/dialog_list_printing_pav.h"
#include "views/ui/dialog_list_printing_wse.h"
#include "views/ui/position_list_links.h"
#include "views/ui/view_averages.h"
#include "views/ui/view_cmt.h"
#include "views/ui/view_measurements.h"
#include "views/ui/view_selections.h"
#include "driftcomp/ui/dialog_chart_drift.h"
#include "driftcomp/ui/dialog_drift_of_selection.h"
#include "driftcomp/ui/dialog_long_mod_data.h"
#include "driftcomp/ui/single_drift_editor_link.h"
#include "lists/ui/list_drift_tools.h"
#include "records/drift_clipboard.h"
#include "viewer/ui/viewer_drift_links.h"
#include "viewer/ui/viewer_record_links.h"

#include <QApplication>

namespace {

// The print dialog of a kind over the whole file (selection null) or the selected records.
template <class Dialog>
void ShowListPrintDialog(QWidget* owner, TClassConfig& config, const TClassObjectFileAbstract& file,
                         const TClassSelectionList* selection, const TClassObjectPositionModification* modData,
                         const TRecordOrientationOffsets* ofsData, const TRecordChartShift* graData) {
  if (selection) {
    Dialog(owner, config, file, *selection, modData, ofsData, graData).exec();
  } else {
    Dialog(owner, config, file, modData, ofsData, graData).exec();
  }
}

template <class Dialog>
void ShowPositionListPrintDialog(const TPositionListPrintRequest& r) {
  if (!r.mConfig || !r.mFile) return;
  ShowListPrintDialog<Dialog>(r.mOwner, *r.mConfig, *r.mFile, r.mSelection, r.mModData, r.mOfsData, r.mGraData);
}

// The ephemeris window of body for an observer at place; modal: a window of
// its own that blocks owner until it is closed. So too when a modal dialog
// blocks the main window, where a child window could not be used.
void ShowEphemerisWindow(QWidget* owner, TClassConfig& config, TPlanet body, TObservingPlace place, bool modal) {
  if (!IsRealPlanet(body)) return;
  if (modal || (owner && QApplication::activeModalWidget() != nullptr)) {
    TDialogEphemeriden::ShowAbove(owner, config, body, place);
  } else {
    TDialogEphemeriden::ShowForBody(config, body, place);
  }
}

void ShowEphemerisOfCurrentBody(QWidget* owner, TClassConfig& config, TObservingPlace place, bool modal = false) {
  ShowEphemerisWindow(owner, config, config.mGlobalData.mApplicationPlanet, place, modal);
}

// Image measurement opened from a list: on its page of measured positions, with
// the settings the list has put in place.
TDialogImageMeasurements* OpenImageMeasurementFromList(TClassConfig& config) {
  return OpenLinkedImageMeasurementWindow(imaging_ui::ChildArea(), config, true, true, false);
}

void InstallMeasurementListTools() {
  TMeasurementListTools tools;
  tools.openEphemeris = &ShowEphemerisWindow;
  tools.openImageMeasurement = [](QWidget*, TClassConfig& config) {
    return OpenImageMeasurementFromList(config) != nullptr;
  };
  TDialogViewMeasurements::SetTools(std::move(tools));
}

void InstallCentralMeridianTimingLinks() {
  TCmtListLinks links = TDialogViewCentralMeridianTimings::Links();
  links.ephemeris = [](QWidget* owner, TClassConfig& config, TObservingPlace place) {
    ShowEphemerisOfCurrentBody(owner, config, place);
  };
  links.newRecords = [](QWidget* owner, TClassConfig& config, const QString& fileName, int insertIndex,
                        TClassDlgPosition& position, TClassObjectPositionCentralMeridianTiming& record) {
    const auto editor = insertIndex < 0 ? TDialogEditCentralMeridianTiming::CreateAddEmptyRecord(
                                              owner, config, fileName, &position, record)
                                        : TDialogEditCentralMeridianTiming::CreateInsertEmptyRecordBefore(
                                              owner, config, fileName, insertIndex, &position, record);
    return editor ? editor->exec() : int(QDialog::Rejected);
  };
  links.editRecords = [](QWidget* owner, TClassConfig& config, const QString& fileName,
                         const TClassSelectionList& selection, TClassDlgPosition& position) {
    const auto editor =
        TDialogEditCentralMeridianTiming::CreateEditSelectionSetFromFile(owner, config, fileName, selection, &position);
    return editor ? editor->exec() : int(QDialog::Rejected);
  };
  links.print = &ShowListPrintDialog<TDialogListPrintingCMT>;
  TDialogViewCentralMeridianTimings::SetLinks(std::move(links));
}

void InstallPositionListLinks() {
  TPositionListLinks& links = PositionListLinks();
  links.mPrintSelections = &ShowPositionListPrintDialog<TDialogListPrintingWSE>;
  links.mPrintAverages = &ShowPositionListPrintDialog<TDialogListPrintingPAV>;
  links.mEphemeris = [](QWidget* owner, TClassConfig& config, TObservingPlace place, bool modal) {
    ShowEphemerisOfCurrentBody(owner, config, place, modal);
  };
  links.mImageMeasurement = [](QWidget*, TClassConfig& config) { OpenImageMeasurementFromList(config); };
}

// The viewer opens the records behind a chart point through the list
// windows and image measurement.
void InstallViewerRecordLinks() {
  TViewerRecordLinks& links = ViewerRecordLinks();
  links.mOpenPositionList = [](QWidget*, const QString& fileName, bool averages, int index) {
    OpenRecordListWindow(averages ? TRecordChooserKind::PositionalAverages : TRecordChooserKind::Selections, fileName,
                         true, index, false);
  };
  links.mOpenMeasurementList = [](QWidget*, const QString& fileName, int index) {
    OpenRecordListWindow(TRecordChooserKind::Measurements, fileName, false, index, true);
  };
  links.mOpenImageMeasurement = [](QWidget*) {
    TClassConfig* config = TClassConfig::Global();
    return config && OpenLinkedImageMeasurementWindow(imaging_ui::ChildArea(), *config, true, true, false);
  };
}

// The lists open the drift of their selected records and the editor of their
// modified longitude system; the viewer opens the drift of chart points.
void InstallDriftComputationLinks() {
  TListDriftTools& tools = ListDriftTools();
  tools.driftOfSelection = &TDialogDriftrechnungSelSet::Run;
  tools.editLongModData = [](QWidget* owner, TClassConfig& config, TClassObjectPositionModification& modData) {
    TDialogLongModData editor(owner, config, TClassClipboard::Global(), modData);
    return editor.exec() == QDialog::Accepted;
  };
  ViewerChartDriftDialog() = [](TViewerDriftRequest& r) {
    TClassConfig* config = TClassConfig::Global();
    if (!config || !r.transformation) return;
    const TChartWindowLink chart{r.chartExists, r.applyDrift};
    std::unique_ptr<TDialogDriftrechnungDriftchart> dialog;
    if (r.drift) {
      dialog = std::make_unique<TDialogDriftrechnungDriftchart>(r.owner, *config, TClassClipboard::Global(), *r.drift,
                                                                r.transformation, chart, r.screenPosition);
    } else {
      dialog = std::make_unique<TDialogDriftrechnungDriftchart>(r.owner, *config, TClassClipboard::Global(),
                                                                *r.transformation, r.p1, r.p2, chart, r.screenPosition,
                                                                r.object, r.region, r.latitude);
    }
    dialog->exec();
    r.object = dialog->Object();
    r.region = dialog->Region();
    r.latitude = dialog->Latitude();
  };
}

}  // namespace

namespace {

// The single-drift list adds, inserts and edits through the editor, the drift
// computations save through it, and the editor's "show file" opens the list.
void InstallSingleDriftEditorLinks() {
  SetSingleDriftEditorLink([](const TSingleDriftEditRequest& r) {
    if (!r.globalConfig) return false;
    using T = TDialogEditSingleDriftHandleType;
    const T type = r.mode == TSingleDriftEditMode::kAdd      ? T::_AddRecordToFile
                   : r.mode == TSingleDriftEditMode::kInsert ? T::_InsertRecordInFile
                                                             : T::_EditSelectionSetFromFile;
    // The editor works on the list's template itself: it keeps the values last
    // entered, and the next record of a series starts from them.
    TClassClipboardDriftData blank(TPlanet(r.globalConfig->mGlobalData.mApplicationPlanet));
    TClassClipboardDriftData* record = r.templateRecord ? r.templateRecord : &blank;
    QString fileName = r.fileName;
    return RunSingleDriftEditor(r.owner, *r.globalConfig, TClassClipboard::Global(), type, fileName,
                                r.mode == TSingleDriftEditMode::kEdit ? nullptr : record,
                                r.mode == TSingleDriftEditMode::kEdit ? &r.selection : nullptr, r.insertBefore,
                                nullptr);
  });
  // A computed drift is saved through the editor, which may choose another file.
  SetComputedDriftEditorLink([](const TComputedDriftEditorRequest& r) {
    TComputedDriftEditorResult result;
    if (!r.config || !r.drift) return result;
    QString fileName = r.fileName;
    result.accepted = RunSingleDriftEditor(r.owner, *r.config, r.clipboard,
                                           TDialogEditSingleDriftHandleType::_AddRecordFromDriftComputation, fileName,
                                           r.drift, nullptr, -1, nullptr);
    result.fileName = fileName;
    return result;
  });
  // The editor is modal, so the list runs modally above it; the editor reads
  // the file again once the list is closed.
  TDialogEditSingleDrifts::SetListOpener(
      [](QWidget* editor, TClassConfig& config, TClassClipboard* clipboard, const QString& fileName, int position) {
        auto* list = new TDialogViewSingleDrifts(config, fileName, false, position);
        if (clipboard) list->SetClipboard(clipboard);
        RunAsModalWindow(list, editor);
      });
}

}  // namespace

void InstallRecordListWindows() {
  TDialogViewMeasurements::RegisterWithChoosers();
  TDialogViewCentralMeridianTimings::RegisterWithChoosers();
  TDialogViewSelections::RegisterWithChoosers();
  TDialogViewPositionalAverages::RegisterWithChoosers();
  RegisterSingleDriftListWindow();
  InstallSingleDriftEditorLinks();
  InstallMeasurementListTools();
  InstallCentralMeridianTimingLinks();
  InstallPositionListLinks();
  InstallViewerRecordLinks();
  InstallDriftComputationLinks();
  // Both record editors open the ephemeris window at the date they show.
  TRecordEditorDialog::SetEphemerisOpener([](QWidget* owner, TClassConfig& config, TObservingPlace place) {
    ShowEphemerisOfCurrentBody(owner, config, place);
  });
}

TDialogImageMeasurements* OpenLinkedImageMeasurementWindow(QMdiArea* area, TClassConfig& config, bool keepSettings,
                                                           bool startWithPosFrame, bool startMaximized) {
  TDialogImageMeasurements* window =
      TDialogImageMeasurements::Open(area, &config, nullptr, startWithPosFrame, startMaximized, keepSettings);
  if (!window) return nullptr;
  // The window asks for its measurement file's list and the ephemeris window; the frame opens them.
  QObject::connect(window, &TDialogImageMeasurements::openMeasurementFileRequested, window,
                   [](const QString& file, int recordIndex) {
                     OpenRecordListWindow(TRecordChooserKind::Measurements, file, false, recordIndex, true);
                   });
  QObject::connect(window, &TDialogImageMeasurements::ephemerisWindowRequested, window,
                   [&config](int body, int observingPlace) {
                     ShowEphemerisWindow(nullptr, config, TPlanet(body), TObservingPlace(observingPlace), false);
                   });
  return window;
}
