/*
 * Runs the program's main frame: it builds the menu and the area for child windows, ties menu item
 * names to commands, and looks after the start, the switches of body, language and style, and the
 * end of the program. A menu click arrives as an item name in RunMenuCommand, which looks it up in
 * mCommands, a table filled while the frame is built. Most commands hand over the shared
 * configuration and the shared drift clipboard. The switches write their choice into mConfig first
 * and then refresh the menu from it, so mConfig must exist before the menu does and must outlive
 * the child windows. Closing passes through FormCloseQuery, which may put the close off until
 * running work has ended.
 */
#include "app/ui/main_window.h"

#include "settings/config.h"
#include "base/menu_images.h"
#include "app/model_data_file.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "app/update_check.h"
#include "views/ui/file_choosers.h"
#include "app/ui/macro_tools_wiring.h"
#include "app/ui/record_list_wiring.h"
#include "base/ui/form_helpers.h"
#include "app/ui/main_menu.h"
#include "charts/ui/dialog_graphic.h"
#include "selection/ui/dialog_selection.h"
#include "averages/ui/dialog_averages_tool.h"
#include "driftextract/ui/dialog_drift_averages.h"
#include "driftextract/ui/dialog_drift_graphic.h"
#include "driftextract/ui/drift_extraction_window.h"
#include "maps/ui/dialog_map_computation.h"
#include "maps/polarisation/ui/dialog_polarisation_computation.h"
#include "app/ui/map_window_wiring.h"
#include "app/ui/derotation_window_wiring.h"
#include "derotation/ui/dialog_derotation_of_images.h"
#include "derotation/ui/dialog_derotation_of_rgb_frames.h"
#include "derotation/ui/dialog_derotation_of_video_streams.h"
#include "base/ui/text_view.h"
#include "base/ui/message_box.h"
#include "base/ui/repaint_windows.h"
#include "base/ui/progress_runner.h"
#include "settings/ui/help_window.h"
#include "base/ui/window_prop_apply.h"
#include "imaging/avi_reader.h"
#include "imaging/image_io.h"
#include "imaging/ser_file.h"
#include "imaging/ui/avi_player.h"
#include "imaging/ui/avi_to_ser_dialog.h"
#include "imaging/ui/imaging_ui_services.h"
#include "imaging/ui/ser_player.h"
#include "ephemwin/ui/calculator_windows.h"
#include "ephemwin/ui/calendar_calculator.h"
#include "ephemwin/ui/ephemeris_window.h"
#include "ephemwin/ui/observation_planning_window.h"
#include "charts/ui/export_to_period_window.h"
#include "platform/ui/screen_fit.h"
#include "platform/ui/visual_style.h"
#include "app/open_by_extension.h"
#include "records/drift_clipboard.h"
#include "settings/image_stamps.h"
#include "settings/observing_places.h"
#include "drifts/ui/dialog_clipboard.h"
#include "drifts/ui/drift_pick.h"
#include "driftcomp/ui/dialog_drift_converter.h"
#include "drifts/ui/drift_data_file_dialogs.h"
#include "drifts/ui/view_drift_data.h"
#include "records/drift_file_body.h"
#include "records/measurement_files.h"
#include "measurement/ui/measurement_links.h"
#include "measurement/ui/image_measurement_window.h"
#include "lists/ui/dialog_file_allocation.h"
#include "views/ui/column_dialogs.h"
#include "viewer/ui/image_view_openers.h"
#include "admin/ui/macro_runner_window.h"
#include "admin/ui/observer_list_update_wizard.h"
#include "admin/ui/observer_list_window.h"
#include "admin/ui/record_compare_wizard.h"
#include "admin/ui/record_convert_wizard.h"
#include "admin/ui/record_export_wizard.h"
#include "admin/ui/dialog_repair_data_directory.h"
#include "admin/ui/dialog_synchronisation.h"
#include "admin/ui/record_rename_dialog.h"
#include "admin/ui/record_repair_wizard.h"
#include "admin/ui/record_sort_wizard.h"
#include "admin/ui/record_test_wizard.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// The language object lives for the rest of the run once a main window has
// made it, so texts stay available to whatever outlives the window.
std::unique_ptr<TClassLanguage>& OwnedLanguage() {
  // Made empty on the first call and destroyed after main ends. SetUpLanguageAndConfiguration
  // fills it only when no language object is set yet, so a second main window in the same run uses
  // the one already there.
  static std::unique_ptr<TClassLanguage> language;
  return language;
}

// Problems met by the language store or the configuration's file reach the
// user through the program's message box, on the user-interface thread.
void ShowProblem(const QString& text) {
  // The text is copied into the lambda, because a queued call runs after ShowProblem has returned.
  // The configuration is looked up when the box is shown, not when the problem is met.
  auto show = [text] { ShowErrorBox(TClassConfig::Global(), kProductName, text); };
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object there is no thread to show a box on, and the message is dropped.
  if (!app) return;
  if (QThread::currentThread() == app->thread()) {
    show();
  } else {
    // A worker thread does not wait for the box: the call is put into the event queue of the
    // application's thread and the worker goes on at once.
    QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
  }
}

}  // namespace

// The steps depend on each other. The configuration comes first, then the frame with its command
// table, then the style and the start choices, which set what the captions show. CheckDataPath may
// run a menu command and so needs the table from BuildFrame. The drift clipboard is made last, in
// FormCreate, so until then mClipboard is null and code that can run earlier must allow for that.
TDialogHauptfenster::TDialogHauptfenster(QWidget* parent, bool askForFirstBody)
    : QMainWindow(parent), mAskForFirstBody(askForFirstBody) {
  SetUpLanguageAndConfiguration();
  // The global drift clipboard, observing places and image stamps open last
  // (FormCreate), once the body is chosen and the frame stands.
  mClosed = false;
  BuildFrame();

  // The configured style.
  FixUpAndActivateStyle();

  // A body named on the command line, else the first-start choice.
  // (The central-meridian question is answered before any window exists.)
  RunStartChoices();

  SetMenuCaptions();
  ApplyDialogFont();
  SetWindowProp(mConfig->mWindowProp, this);

  // The menu pictures at the screen's resolution, again when it changes.
  RescaleMenuImages();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // With this as the context object the connection ends together with the window, so a later
    // change of resolution cannot reach a destroyed frame.
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this] { RescaleMenuImages(); });
  }

  // Tool tips are on in Qt by default; the window menu follows the active child.
  connect(mMdiArea, &QMdiArea::subWindowActivated, this, [this] { UpdateMenuItems(); });
  // The signal above comes only when a child is activated. This first call sets the window
  // commands for a frame that has no children yet.
  UpdateMenuItems();

  // May open a message box and then a dialog from within the constructor, so the frame must be
  // usable by now.
  CheckDataPath();

  // The model data file is copied into the data folder once; the updater
  // may still fetch it when the program folder has none.
  CopyModelDataFileIfMissing(GetProgramPath(), GetDefaultDataPath());

  // The update check, the quiet model-data update and the files named on the
  // command line.
  StartFrameServices();

  FormCreate();
}

void TDialogHauptfenster::SetUpLanguageAndConfiguration() {
  // The language texts come first: everything after may show a text.
  if (!GetLanguageObject()) {
    OwnedLanguage() = std::make_unique<TClassLanguage>();
    // Only the raw pointer is handed over. Ownership stays with OwnedLanguage, which is why the
    // destructor of the window does not take the language object back.
    SetLanguageObject(OwnedLanguage().get());
  }
  // The handlers are set before the configuration is made, so problems met while its file is
  // loaded already reach the user.
  SetLanguageMessageHandler(ShowProblem);
  TClassConfig::SetMessageHandler(ShowProblem);

  // The global configuration, which every later step reads. It loads its
  // file, or writes a fresh one with the defaults; setting its fonts computes
  // the scale factor.
  mConfig = std::make_unique<TClassConfig>(true, true);
  mConfig->ValidateEphemTextureFiles();
  FixUpLanguage();
  // A lost reference with several equally good finds is put to the user;
  // once the program is ending no one is left to answer, as if cancelled.
  SetReferenceChoiceHandler([this](const TReferenceChoiceRequest& request) {
    // The lambda holds this and reads mConfig when it is called. The destructor therefore removes
    // the handler before it resets mConfig.
    return TWindowProgressRunner::Exiting() ? -1 : AskFileAllocation(this, *mConfig, request);
  });
}

// The frame itself with its menu.
void TDialogHauptfenster::BuildFrame() {
  setWindowTitle(kProductName);
  mMdiArea = new QMdiArea(this);
  mMdiArea->setViewMode(QMdiArea::SubWindowView);
  mMdiArea->setBackground(platform::MdiAreaBackground());
  setCentralWidget(mMdiArea);
  // The callback carries just the item's name, and RunMenuCommand looks the command up at the time
  // of the click. That is why the menu can be built before RegisterMenuCommands fills the table.
  mMainMenu = std::make_unique<TMainMenu>(menuBar(), [this](const QString& name) { RunMenuCommand(name); });
  RegisterMenuCommands();
  if (QMenu* windowMenu = mMainMenu->Submenu(QStringLiteral("WindowMenu"))) {
    // The list of open windows is rebuilt each time the menu is about to open, so a child's
    // changed title or a closed child needs no update of its own.
    connect(windowMenu, &QMenu::aboutToShow, this, [this] {
      UpdateMenuItems();
      UpdateWindowList();
    });
  }
  // Every dialog opens within the screen, whatever the fonts and scale factor.
  platform::InstallScreenFitting();
  resize(1024, 720);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect g = screen->availableGeometry();
    // Puts the middle of the window on the middle of the free screen area. With a free area of
    // 1920 x 1040 at the origin the centres are (959, 519) and (511, 359), so the window moves to
    // (448, 160). The constructor applies the stored window properties after this.
    move(g.center() - rect().center());
  }
  // Kept at their original size. RescaleMenuImages scales from this list each time, so repeated
  // changes of resolution do not wear the pictures down.
  mSavedImageList = CreateMenuImages();
}

// Takes things down against the order in which they depend on each other: services and tools that
// use the configuration or clipboard first, then the child windows, then the clipboard and lists,
// and the configuration last. Moving mConfig.reset() further up would leave the steps before it
// with a dead reference.
TDialogHauptfenster::~TDialogHauptfenster() {
  EndFrameServices();
  // The installed tools hold this window's configuration and clipboard.
  ClearMacroTools();
  // Reads the window's properties into mConfig and cuts the area's signals, so both must still
  // exist here.
  FormDestroy();
  mClosed = true;
  // The tool windows in the frame may use the configuration while they close,
  // so they go first. Saving at exit may still report; with the window going,
  // that goes to stderr.
  delete mMdiArea;
  // ChildWindows and WindowCloseAllItemClick test for this null and then do nothing, so a late
  // call does not touch the deleted area.
  mMdiArea = nullptr;
  // The picker was installed with a reference to the clipboard, so it is removed before the
  // clipboard goes.
  SetDriftPicker(nullptr);
  mClipboard.reset();
  mObservingPlaces.reset();
  mImageStamps.reset();
  SetLanguageMessageHandler(nullptr);
  TClassConfig::SetMessageHandler(nullptr);
  SetReferenceChoiceHandler(nullptr);
  mConfig.reset();
  // Ends the exit state that StopAllForExit began. FormCloseQuery makes the same call when a close
  // is refused after the runs were stopped.
  TWindowProgressRunner::ExitEnded();
}

// The last step of the constructor. The clipboard is opened before the program's lists, and a
// failure to read it can already be reported, because the configuration and the language are
// ready.
void TDialogHauptfenster::FormCreate() {
  setWindowIcon(PlanetIcon(mConfig->mGlobalData.mApplicationPlanet));
  setAcceptDrops(true);
  OpenDriftClipboard();
  OpenProgramLists();
}

void TDialogHauptfenster::OpenDriftClipboard() {
  // Made before the links and tools below are installed: the picker takes a reference to it and
  // the macro tools take its pointer.
  mClipboard = std::make_unique<TClassClipboard>(true);
  // The tools' paste commands pick from it.
  InstallDriftClipboardPicker(*mConfig, *mClipboard);
  // The planning window gets a plain function without access to this frame. The function reaches
  // the clipboard through the picker installed above, restricts the choice to _OnlyLongitudes and
  // passes on just the drift from the result.
  TDialogObservationalPlanning::SetDriftPaste([](QWidget* owner) {
    return PickDriftFromClipboard(owner, {_OnlyLongitudes, false}).drift;
  });
  InstallMapWindowLinks();
  InstallDeRotationWindowLinks();
  InstallMacroTools(*mConfig, mClipboard.get());
  const QString file = QDir::toNativeSeparators(mClipboard->GetGlobalFileName());
  // The two failures need different messages. A file set aside has a second name, which the user
  // is told along with the first. A file that was refused but kept stays under its own name, and
  // SaveDriftClipboard then leaves it alone.
  if (mClipboard->GetLoadResult() == TClipboardLoad::SetAside) {
    ShowErrorBox(mConfig.get(), kProductName,
                 FormatText(mConfig->GetIDString(_ClipboardFileSetAside),
                            {file, QDir::toNativeSeparators(mClipboard->GetSetAsideFileName())}));
  } else if (mClipboard->GetLoadResult() == TClipboardLoad::RefusedKept) {
    ShowErrorBox(mConfig.get(), kProductName, FormatText(mConfig->GetIDString(_ClipboardFileRefusedKept), {file}));
  }
}

// Saved while the window can still say that the save failed.
void TDialogHauptfenster::SaveDriftClipboard() {
  // After RefusedKept the file on disk is still the one that could not be taken over. Saving now
  // would replace it with the clipboard of this run, so nothing is written and no message appears.
  if (!mClipboard || mClipboard->GetLoadResult() == TClipboardLoad::RefusedKept) return;
  if (!mClipboard->SaveGlobal()) {
    ShowErrorBox(mConfig.get(), kProductName,
                 FormatText(mConfig->GetIDString(_ClipboardSaveFailed),
                            {QDir::toNativeSeparators(mClipboard->GetGlobalFileName())}));
  }
}

// The counterpart of FormCreate, called by the destructor. Both tests allow for a member that is
// already gone.
void TDialogHauptfenster::FormDestroy() {
  if (mConfig) GetWindowProp(mConfig->mWindowProp, this);
  // Deleting the area closes its children and may still send subWindowActivated. Without this line
  // UpdateMenuItems would run in the middle of the teardown.
  if (mMdiArea) disconnect(mMdiArea, nullptr, this, nullptr);
  setAcceptDrops(false);
}

// Tells whether the window may close now. While work is running it asks the user, stops the runs
// and answers false; a timer then calls close() again, which comes back here and finds nothing
// running. So one user request can pass through this method twice, and code added here must bear
// that.
bool TDialogHauptfenster::FormCloseQuery() {
  // Refused silently while the model data file is being replaced.
  if (!ModelDataUpdateAllowsClose()) return false;
  // Both kinds of work are asked for here and again in the timer below. A new kind of background
  // run has to be added in both places.
  if (!TWindowProgressRunner::AnyRunning() && !TDialogExecuteMacroNew::AnyRunInProgress()) return true;
  // The runs end first, so that no window goes while its worker still uses it
  // or waits for an answer; the window closes when the last has ended.
  if (mExitPending) return false;
  // The last argument is tkbNo, and any answer but mrYes, such as closing the box, keeps the
  // program open with the runs untouched.
  if (AskYesNo(mConfig.get(), kProductName, mConfig->GetIDString(_MainExitStopsRuns), tkbNo) != mrYes) return false;
  // Set before the runs are stopped. Another attempt to close while they are still ending returns
  // false above without asking the question again.
  mExitPending = true;
  TWindowProgressRunner::StopAllForExit();
  auto* wait = new QTimer(this);
  // Checks every 50 ms and returns until the last run has ended. Waiting through the event loop
  // instead of a blocking loop lets the workers' messages to the user interface still be
  // delivered.
  connect(wait, &QTimer::timeout, this, [this, wait] {
    if (TWindowProgressRunner::AnyRunning() || TDialogExecuteMacroNew::AnyRunInProgress()) return;
    wait->deleteLater();
    // close() can still be refused, for instance when a replacement of the model data file has
    // begun meanwhile. The exit state is then taken back, so that new runs and a later attempt to
    // close work as before.
    if (!close()) {
      mExitPending = false;
      TWindowProgressRunner::ExitEnded();
    }
  });
  wait->start(50);
  return false;
}

void TDialogHauptfenster::closeEvent(QCloseEvent* event) {
  if (FormCloseQuery()) {
    // The saves happen only once the close is certain. A refused close leaves the files as they
    // were.
    SaveDriftClipboard();
    SaveProgramLists();
    // Saved while every window is still there: the changes are kept even
    // when tearing the windows down does not come to an end.
    mConfig->SaveGlobalFile();
    // The help window has no owner: left open, it would keep the program running.
    if (THelpWindow* help = THelpWindow::Current()) help->close();
    event->accept();
  } else {
    event->ignore();
  }
}

// ---------------------------------------------------------------- start-up fix-ups

void TDialogHauptfenster::FixUpLanguage() {
  // A language whose file is missing would show every text as a placeholder;
  // the program then speaks English and says why.
  const TProgrammSprache language = mConfig->mGlobalData.mSprache;
  // English is accepted without looking for its file, since it is the language to fall back on and
  // there is nothing further to change to.
  if (language == _ENGLISH || QFileInfo::exists(TClassLanguage::GetLanguageFilePath(language))) return;
  // Changed before the message is put together, so GetIDString gives an English text. The local
  // variable still holds the configured language, whose file path the message names.
  mConfig->mGlobalData.mSprache = _ENGLISH;
  ShowErrorBox(mConfig.get(), kProductName,
               FormatText(mConfig->GetIDString(_MainLanguageFileMissingEnglish),
                          {TClassLanguage::GetLanguageFilePath(language)}));
}

void TDialogHauptfenster::FixUpAndActivateStyle() {
  // A reference into the configuration: the replaced names below are stored there and so get
  // saved, not just used for this start.
  QString& name = mConfig->mDesignName_WIDE;
  if (IsWindows8OrLater() && name == QLatin1String("Carbon")) name = platform::kStyleTaliskorDark;
  if (name == QLatin1String("Aqua Light Slate")) name = platform::kStyleWindows;
  // A style that cannot be activated leaves the system style; the name stays.
  platform::TrySetStyle(name);
}

// ---------------------------------------------------------------- menu commands

void TDialogHauptfenster::RegisterMenuCommands() {
  // Called from BuildFrame, before the clipboard exists. The commands may therefore use mClipboard
  // when they run, but must not read it while they are being registered. Two of the steps install
  // services for other windows rather than menu commands.
  RegisterSwitchCommands();
  RegisterCalculatorCommands();
  InstallViewerOpeners();
  InstallRecordFileServices();
  RegisterRecordChoosers();
  RegisterToolWindowCommands();
  RegisterRecordFileToolCommands();
  RegisterWindowCommands();
}

// Body, language and design switches.
void TDialogHauptfenster::RegisterSwitchCommands() {
  // The body's number is also its index in kPlanetMenuItems, so _Sun to _Pluto must stay within
  // its ten entries and in the same order. The lambda copies p, because the loop variable is gone
  // by the time of a click.
  for (int p = _Sun; p <= _Pluto; ++p) {
    mCommands.insert(QLatin1String(kPlanetMenuItems[p]), [this, p] { SwitchPlanet(TPlanet(p)); });
  }
  // As with the bodies, the language's number is its index in kLanguageMenuItems. A new language
  // needs an entry at the matching place in that array.
  for (int l = 0; l < kLanguageCount; ++l) {
    mCommands.insert(QLatin1String(kLanguageMenuItems[l]), [this, l] { SwitchLanguage(TProgrammSprache(l)); });
  }
  for (const TDesignMenuItem& d : kDesignMenuItems) {
    // Ties the item to a style name, not to a position, so the design items can be reordered in
    // their table without a change here.
    const QString style = QLatin1String(d.styleName);
    mCommands.insert(QLatin1String(d.name), [this, style] { SwitchDesign(style); });
  }
}

void TDialogHauptfenster::RegisterCalculatorCommands() {
  mCommands.insert(QStringLiteral("AviToSerConversion"), [] { TDialogAviToSerConversion::Show(); });
  mCommands.insert(QStringLiteral("Ephemeridenrechnung"), [this] { TDialogEphemeriden::ShowForCurrentBody(*mConfig); });
  // mClipboard.get() is evaluated at the click and not at registration. The command thus passes on
  // the clipboard that OpenDriftClipboard made later. The other commands that hand over the
  // clipboard work the same way.
  mCommands.insert(QStringLiteral("Planningofobservations1"),
                   [this] { TDialogObservationalPlanning::Show(*mConfig, mClipboard.get()); });
  mCommands.insert(QStringLiteral("Driftrechnung"), [this] { TDialogDriftrechnung::Show(*mConfig, mClipboard.get()); });
  mCommands.insert(QStringLiteral("LatitudeCalculator"), [this] { TDialogLatitudeCalculator::Show(*mConfig); });
  mCommands.insert(QStringLiteral("CalendarCalculator"), [this] { TDialogCalendarCalculator::Show(*mConfig); });
  mCommands.insert(QStringLiteral("DistanceCalculator"), [this] { TDialogDistanceCalculator::Show(*mConfig); });
  mCommands.insert(QStringLiteral("ExportToPeriodDataFile"), [this] { TDialogExportToPeriod::Show(*mConfig); });
}

void TDialogHauptfenster::InstallViewerOpeners() {
  // The players of image sequences; the animated-GIF viewer joins them here.
  TViewerOpeners openers;
  openers.avi = [](const QString& fileName) {
    // These openers hold no pointer to this window. They ask for the global configuration on each
    // call and cope with there being none: the player then starts without the old video interface.
    const TClassConfig* config = TClassConfig::Global();
    TDialogAviPlayer::Show(fileName, config != nullptr && config->mGlobalData3.mUseOldVideoForWindows);
  };
  openers.ser = [](const QString& fileName) { TDialogSerPlayer::Show(fileName); };
  openers.gif = [](const QString& fileName) { OpenAnimatedGifInViewer(fileName); };
  openers.image = [](const QString& fileName) { OpenImageFileInViewer(fileName); };
  openers.driftData = [](const QString& fileName) {
    if (TClassConfig* config = TClassConfig::Global()) {
      // Open may return null, for which no child window is shown.
      if (auto* window = TDialogViewDriftData::Open(*config, fileName)) imaging_ui::ShowAsChildWindow(window);
    }
  };
  openers.driftDataPreview = [](TFileDialogRequest& request, TClassConfig& config, bool averages) {
    UseDriftDataFilePreview(request, config,
                            averages ? TDriftFileKind::DriftAverages : TDriftFileKind::OriginalDriftData);
  };
  SetViewerOpeners(std::move(openers));
}

void TDialogHauptfenster::InstallRecordFileServices() {
  // Registers two commands in two passes: false gives ListDriftData and true gives
  // ListDriftAverages, each with its own copy of the flag.
  for (const bool averages : {false, true}) {
    mCommands.insert(averages ? QStringLiteral("ListDriftAverages") : QStringLiteral("ListDriftData"),
                     [this, averages] { ChooseDriftDataFiles(this, *mConfig, averages); });
  }
  InstallRecordListWindows();
  InstallExportColumnDialogs();
  InstallImageMeasurementLinks();
  // Record and drift files name their body in their header.
  SetFileBodyReader([](int fileType, const QString& fileName, TPlanet& body) {
    // The three drift types go through ReadDriftFileBody and the four record types through a file
    // object further down. Another type is answered with KindNotBuilt, which keeps "cannot tell
    // for this type" apart from "the file could not be read".
    if (fileType == _ftTaliskorSdf || fileType == _ftTaliskorDdf || fileType == _ftTaliskorDaf) {
      const TDriftFileKind kind = fileType == _ftTaliskorSdf   ? TDriftFileKind::SingleDrifts
                                  : fileType == _ftTaliskorDdf ? TDriftFileKind::OriginalDriftData
                                                               : TDriftFileKind::DriftAverages;
      return ReadDriftFileBody(kind, fileName, body) ? TFileBodyRead::Read : TFileBodyRead::Unreadable;
    }
    if (fileType != _ftTaliskorMea && fileType != _ftTaliskorCmt && fileType != _ftTaliskorWse &&
        fileType != _ftTaliskorPav) {
      return TFileBodyRead::KindNotBuilt;
    }
    // A file object of another body refuses the header but still reports the body it names.
    const auto file = CreateObjectFileForName(_Unknown, fileName, true, false, false);
    // Without a file object the body becomes _Unknown. The result depends only on whether a real
    // body came out, so callers should look at the returned value before they use body.
    body = file ? file->GetFilePlanet() : _Unknown;
    return IsRealPlanet(body) ? TFileBodyRead::Read : TFileBodyRead::Unreadable;
  });
}

void TDialogHauptfenster::RegisterRecordChoosers() {
  // The record lists open through their chooser: for reading, or for new entries.
  const struct {
    const char* item;
    TRecordChooserKind kind;
    bool forNewEntries;
  } choosers[] = {{"ListMeasurements", TRecordChooserKind::Measurements, false},
                  {"NeuAusmessungen", TRecordChooserKind::Measurements, true},
                  {"ListSelections", TRecordChooserKind::Selections, false},
                  {"ListMittelwerte", TRecordChooserKind::PositionalAverages, false},
                  {"ListCmt", TRecordChooserKind::CentralMeridianTimings, false},
                  {"NeuZentralmeridianpassagen", TRecordChooserKind::CentralMeridianTimings, true},
                  {"ListSingleDrifts", TRecordChooserKind::SingleDrifts, false},
                  {"NewSingleDrifts", TRecordChooserKind::SingleDrifts, true}};
  // One row makes one command. ListMeasurements and NeuAusmessungen, for example, open the same
  // chooser with the kind Measurements, the first for reading and the second for new entries. The
  // row is copied into the lambda, and its item name is a string literal that lasts for the whole
  // run.
  for (const auto& c : choosers) {
    mCommands.insert(QLatin1String(c.item), [this, c] { ChooseRecordFiles(this, *mConfig, c.kind, c.forNewEntries); });
  }
  RegisterImageViewers();
  // Viewers hand over a title and a text, and the frame decides where they appear: as a child
  // window in its own area.
  SetViewerTextShower([this](const QString& title, const QString& text) {
    TDialogTextView::CreateWithText(this, title, text, mConfig.get(), false, true, true, QString(), true)
        ->ShowAsChild(mMdiArea);
  });
  // The image loaders take the first frame of a video through its reader.
  SetVideoFrameReader(QStringLiteral(".SER"), [](const QString& fileName, bool, QImage& frame) {
    // An empty picture counts as a failure even when the reader reports success. The unnamed flag
    // is the choice of video interface, which matters only for the AVI reader below.
    return GetSERFrameAsBitmap(fileName, 0, frame) && !frame.isNull();
  });
  SetVideoFrameReader(QStringLiteral(".AVI"), [](const QString& fileName, bool useVfW, QImage& frame) {
    return GetAVIFrameAsBitmap(fileName, 0, frame, useVfW);
  });
}

void TDialogHauptfenster::RegisterToolWindowCommands() {
  mCommands.insert(QStringLiteral("ProgramClipboard"), [this] {
    // The command can be triggered before FormCreate has made the clipboard, and the dialog needs
    // a reference to a real one.
    if (!mClipboard) return;
    TDialogClipboard dialog(this, *mConfig, *mClipboard, _Both, true, false);
    // exec() blocks until the dialog is closed, so it can live on the stack. The dialogs opened
    // with Open or Show in this method are different: they are not owned by their command.
    dialog.exec();
  });
  mCommands.insert(QStringLiteral("ImageMeasurement"), [this] { OpenImageMeasurementWindow(false); });
  mCommands.insert(QStringLiteral("Selektion"), [this] { TDialogSelection::Open(*mConfig, mClipboard.get()); });
  mCommands.insert(QStringLiteral("Grafik"), [this] { TDialogGraphic::Open(*mConfig, mClipboard.get()); });
  mCommands.insert(QStringLiteral("Mittelwertsrechnung"), [this] {
    TDialogAveragesTool::Open(TAveragesTool::kPositionalAverages, *mConfig, mClipboard.get());
  });
  mCommands.insert(QStringLiteral("Fehlerrechnung"),
                   [this] { TDialogAveragesTool::Open(TAveragesTool::kLongitudeShifts, *mConfig, mClipboard.get()); });
  mCommands.insert(QStringLiteral("DriftExtraction"),
                   [this] { TDialogDriftExtraction::Open(*mConfig, mClipboard.get()); });
  mCommands.insert(QStringLiteral("DriftExtractionAverages"),
                   [this] { TDialogDriftExtractionAverages::Open(*mConfig, mClipboard.get()); });
  mCommands.insert(QStringLiteral("DriftGraphics"), [this] { TDialogDriftGraphic::Open(*mConfig, mClipboard.get()); });
  mCommands.insert(QStringLiteral("Kartenberechnung"),
                   [this] { TDialogMapComputation::Open(*mConfig, mClipboard.get()); });
  mCommands.insert(QStringLiteral("DeRotationOfImages"),
                   [this] { TDialogDeRotationOfImages::Open(*mConfig, mClipboard.get()); });
  mCommands.insert(QStringLiteral("DeRotationOfRGBFrames"),
                   [this] { TDialogDeRotationOfRGBFrames::Open(*mConfig, mClipboard.get()); });
  mCommands.insert(QStringLiteral("DeRotationOfVideoStreams"),
                   [this] { TDialogDeRotationOfVideoStreams::Open(*mConfig, mClipboard.get()); });
  mCommands.insert(QStringLiteral("PolarisationComputation"),
                   [this] { TDialogPolarisationComputation::Open(*mConfig, mClipboard.get()); });
  mCommands.insert(QStringLiteral("Makro"), [this] { TDialogExecuteMacroNew::ShowForCurrentBody(*mConfig); });
  mCommands.insert(QStringLiteral("UpdateBEO"),
                   [this] { TDialogBeobachterlisteAktualisieren::ShowForCurrentBody(*mConfig); });
  mCommands.insert(QStringLiteral("ListOfObserversCMT"), [this] {
    TDialogListOfObservers::ShowForCurrentBody(*mConfig, TRecordWizardKind::kCentralMeridianTimings);
  });
  mCommands.insert(QStringLiteral("ListOfObserversMEA"),
                   [this] { TDialogListOfObservers::ShowForCurrentBody(*mConfig, TRecordWizardKind::kMeasurements); });
  mCommands.insert(QStringLiteral("SynchronizeSettingsFiles"),
                   [this] { TDialogSynchronisation::ShowForCurrentBody(*mConfig); });
  mCommands.insert(QStringLiteral("CommandRepairTaliskorDataDirectory"), [this] {
    TDialogRepairTaliskorDataDirectory dialog(this, *mConfig);
    dialog.exec();
  });
  mCommands.insert(QStringLiteral("DateiUmbenennen"), [this] {
    TDialogRenameFile dialog(this, *mConfig);
    dialog.exec();
  });
}

// Test, repair, conversion, comparison, export and sorting of the record and drift files.
void TDialogHauptfenster::RegisterRecordFileToolCommands() {
  using K = TRecordWizardKind;
  const std::pair<const char*, K> kinds[] = {{"Cmt", K::kCentralMeridianTimings},
                                             {"Mea", K::kMeasurements},
                                             {"Sel", K::kSelections},
                                             {"Pav", K::kPositionalAverages}};
  // Builds the item names from the suffix. "Cmt" gives TestCmt, RepCmt, ConvertCmt, CompCmt,
  // ExportCMT and SortCmt, while "Pav" gives TestPav, ConvertPAV, CompPav and ExportPAV. The names
  // must match the menu table letter for letter; on a mismatch RunMenuCommand finds no command.
  for (const auto& [suffix, kind] : kinds) {
    const QString s = QString::fromLatin1(suffix);
    mCommands.insert(QStringLiteral("Test") + s, [this, kind] { TDialogTest::ShowForCurrentBody(*mConfig, kind); });
    // Positional averages get no repair command here.
    if (kind != K::kPositionalAverages)
      mCommands.insert(QStringLiteral("Rep") + s,
                       [this, kind] { TDialogReparatur::ShowForCurrentBody(*mConfig, kind); });
    // The addition binds more tightly than the choice, so the suffix is added to "Convert" alone
    // and ConvertPAV keeps its capitals.
    mCommands.insert(kind == K::kPositionalAverages ? QStringLiteral("ConvertPAV") : QStringLiteral("Convert") + s,
                     [this, kind] { TDialogKonvertierung::ShowForCurrentBody(*mConfig, kind); });
    mCommands.insert(QStringLiteral("Comp") + s,
                     [this, kind] { TDialogVergleich::ShowForCurrentBody(*mConfig, kind); });
    mCommands.insert(QStringLiteral("Export") + s.toUpper(),
                     [this, kind] { TDialogExport::ShowForCurrentBody(*mConfig, kind); });
    // Sorting is offered for timings and measurements only.
    if (kind == K::kCentralMeridianTimings || kind == K::kMeasurements)
      mCommands.insert(QStringLiteral("Sort") + s,
                       [this, kind] { TDialogSortierung::ShowForCurrentBody(*mConfig, kind); });
  }
  // Drift files use their own kind type, so these three cannot join the table above, although they
  // open the same export window.
  for (const auto& [command, kind] : {std::pair{"ExportDriftData", TDriftExportKind::kDriftData},
                                      std::pair{"ExportDriftAverages", TDriftExportKind::kDriftAverages},
                                      std::pair{"ExportSingleDriftData", TDriftExportKind::kSingleDrifts}})
    mCommands.insert(QString::fromLatin1(command), [this, kind] { TDialogExport::ShowForCurrentBody(*mConfig, kind); });
}

void TDialogHauptfenster::RegisterWindowCommands() {
  // The leading :: picks the free functions of these names and not members of the class.
  mCommands.insert(QStringLiteral("VideoViewer"), [this] { ::VideoViewerClick(this, *mConfig); });
  mCommands.insert(QStringLiteral("ImageViewer"), [this] { ::ImageViewerClick(this, *mConfig); });
  mCommands.insert(QStringLiteral("SystemClose"), [this] { SystemCloseClick(); });
  mCommands.insert(QStringLiteral("SystemHelp"), [this] { SystemHelpClick(); });
  mCommands.insert(QStringLiteral("Overlaped"), [this] { WindowCascadeItemClick(); });
  mCommands.insert(QStringLiteral("FensterNebeneinander"), [this] { FensterNebeneinanderClick(); });
  mCommands.insert(QStringLiteral("FensterUntereinander"), [this] { FensterUntereinanderClick(); });
  mCommands.insert(QStringLiteral("MinimizeAll"), [this] { WindowMinimizeItemClick(); });
  mCommands.insert(QStringLiteral("AsIcons"), [this] { WindowArrangeItemClick(); });
  mCommands.insert(QStringLiteral("NextWindow"), [this] { NextWindowClick(); });
  mCommands.insert(QStringLiteral("PreviousWindow"), [this] { PreviousWindowClick(); });
  mCommands.insert(QStringLiteral("CloseAll"), [this] { WindowCloseAllItemClick(); });
  RegisterFrameServiceCommands();
}

// Turns the opened window into a yes or no: false means that no measurement window came up.
bool TDialogHauptfenster::OpenImageMeasurementWindow(bool keepSettings, bool startWithPosFrame, bool startMaximized) {
  return OpenLinkedImageMeasurementWindow(mMdiArea, *mConfig, keepSettings, startWithPosFrame, startMaximized) !=
         nullptr;
}

// The one way from an item name to its command, for clicks as well as for calls from code such as
// CheckDataPath. It returns false for an unknown name, an item marked unavailable and an item
// without a registered command.
bool TDialogHauptfenster::RunMenuCommand(const QString& itemName) {
  const TMainMenuEntry* entry = FindMainMenuEntry(itemName);
  if (!entry || !entry->available) return false;
  const auto it = mCommands.constFind(itemName);
  if (it == mCommands.cend()) return false;
  // True means that the command was started, not that it had an effect: ProgramClipboard without a
  // clipboard returns at once and still gives true.
  it.value()();
  return true;
}

// Goes through closeEvent like the window's own close button, so the question about running work
// and the saving take place here too.
void TDialogHauptfenster::SystemCloseClick() { close(); }

void TDialogHauptfenster::SystemHelpClick() { mConfig->CallHelpTopic(QStringLiteral("TaliskorContent")); }

// ---------------------------------------------------------------- captions, ticks, pictures

void TDialogHauptfenster::SetMenuCaptions() {
  // Refreshes the whole menu from the configuration, and is safe to repeat: it runs at the start,
  // after a change of language and after the pictures are rescaled. The parts that depend on the
  // body come first, since they settle which items are shown.
  UpdatePlanetDependentItems();
  mMainMenu->SetItemImage(QStringLiteral("Language"), MenuImageIndexOfLanguage(mConfig->mGlobalData.mSprache));
  mMainMenu->SetCaptions([this](int id) { return mConfig->GetIDString(TStringID(id)); });
  // Comes after UpdatePlanetDependentItems, which applies the visibility by body, so that this has
  // the last word. The command of the item stays registered.
  if (QAction* pluto = mMainMenu->Item(QStringLiteral("Pluto1"))) pluto->setVisible(false);
  UpdateLanguageMenuTicks();
  UpdateDesignMenuTicks();
  ApplyDialogFont();
}

// Brings title, pictures, visible items and icons in line with the body in mConfig. Callers must
// store the new body there first, as SwitchPlanet does.
void TDialogHauptfenster::UpdatePlanetDependentItems() {
  const int b = mConfig->mGlobalData.mApplicationPlanet;
  QString settingsName;
  // Without a chosen body there is no settings entry to read, so the name stays empty and the
  // title gets no bracketed part.
  if (IsRealPlanet(b)) {
    settingsName = QFileInfo(FromStoredPath(mConfig->Data(b).mSettingsFileNameRelativ_WIDE.trimmed())).fileName();
    DeleteFileExt(settingsName);
  }
  QString caption =
      kProductName + QLatin1Char(' ') + TClassConfig::GetApplicationVersionString() + mConfig->GetMainCaptionStr(b);
  if (!settingsName.isEmpty()) caption += QStringLiteral("  [ ") + settingsName + QStringLiteral(" ]");
  setWindowTitle(caption);
  // The body's picture; none while no body is chosen.
  mMainMenu->SetItemImage(QStringLiteral("CelestialObject"), IsRealPlanet(b) ? kMenuImageFirstPlanet + b : -1);
  // Visibility is set before the submenu states are worked out, because a submenu is disabled when
  // its shown items are all disabled or when it shows none.
  mMainMenu->ApplyPlanetVisibility(b);
  mMainMenu->UpdateSubmenuStates();
  UpdatePlanetMenuTicks();
  const QIcon icon = PlanetIcon(b);
  // Set for the application as well as for this window, so windows without an icon of their own
  // take the body's picture too.
  QApplication::setWindowIcon(icon);
  setWindowIcon(icon);
}

void TDialogHauptfenster::UpdatePlanetMenuTicks() {
  const int b = mConfig->mGlobalData.mApplicationPlanet;
  // The tick is an item picture and not Qt's check mark, so the old one has to be removed by
  // setting -1. The loop goes over the whole list for that reason. With no body chosen, number 10,
  // no item matches and no tick is left.
  for (int p = _Sun; p <= _Pluto; ++p) {
    mMainMenu->SetItemImage(QLatin1String(kPlanetMenuItems[p]), p == b ? kMenuImageTick : -1);
  }
}

void TDialogHauptfenster::UpdateLanguageMenuTicks() {
  const int language = mConfig->mGlobalData.mSprache;
  for (int l = 0; l < kLanguageCount; ++l) {
    mMainMenu->SetItemImage(QLatin1String(kLanguageMenuItems[l]), l == language ? kMenuImageTick : -1);
  }
}

void TDialogHauptfenster::UpdateDesignMenuTicks() {
  QString active = platform::ActiveStyleName();
  // Carbon has no comparison of its own here: it counts as kStyleTaliskorDark, in line with the
  // replacement made at the start. An active style that is not in the table leaves the items
  // without a tick.
  if (active == QLatin1String("Carbon")) active = platform::kStyleTaliskorDark;
  for (const TDesignMenuItem& d : kDesignMenuItems) {
    mMainMenu->SetItemImage(QLatin1String(d.name), active == QLatin1String(d.styleName) ? kMenuImageTick : -1);
  }
}

void TDialogHauptfenster::ApplyDialogFont() {
  // Starts from the window's present font and lets the configured dialog font change it.
  QFont f = font();
  mConfig->mDialogFont.CopyToFont(f);
  setFont(f);
  // The settings dialog may have changed fonts, the drift unit or anything else open windows show.
  RepaintOpenWindows();
}

void TDialogHauptfenster::RescaleMenuImages() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the size is worked out for 96 dots per inch.
  const int size = MenuImageSize(screen ? screen->logicalDotsPerInch() : 96.0);
  mMainMenu->SetImages(ScaleMenuImageList(mSavedImageList, size));
  // The items refer to pictures by index, so their pictures and ticks are set again once the new
  // list is in place.
  SetMenuCaptions();
}

// ---------------------------------------------------------------- switching

void TDialogHauptfenster::SwitchPlanet(TPlanet planet) {
  // The body is stored first, since the steps after it read it from the configuration.
  // ReapplyStyle comes last and may close the child windows, so whatever is to be taken from them
  // has to happen before.
  mConfig->mGlobalData.mApplicationPlanet = planet;
  UpdatePlanetDependentItems();
  CheckDataPath();
  ReapplyStyle();
}

void TDialogHauptfenster::SwitchLanguage(TProgrammSprache language) {
  const QString file = TClassLanguage::GetLanguageFilePath(language);
  if (!QFileInfo::exists(file)) {
    // Without its file every text would read as a placeholder: keep the
    // language the program speaks now.
    ShowErrorBox(mConfig.get(), kProductName, FormatText(mConfig->GetIDString(_MainLanguageFileMissingKeep), {file}));
    return;
  }
  mConfig->mGlobalData.mSprache = language;
  // For these three languages both text fonts are marked as fixed pitch. This is done before
  // SetMenuCaptions, whose repaint then shows the windows with the changed fonts.
  if (language == _JAPANESE || language == _CHINESE_SIMP || language == _CHINESE_TRAD) {
    mConfig->mUnispaceTextFont.mData2.mIsFixed = true;
    mConfig->mNumberFont.mData2.mIsFixed = true;
  }
  // The captions end with the dialog font, which makes every open window follow.
  SetMenuCaptions();
}

void TDialogHauptfenster::SwitchDesign(const QString& styleName) {
  // The child windows are closed before the style changes, so none of them has to live through the
  // switch.
  WindowCloseAllItemClick();
  QString error;
  if (!platform::TrySetStyle(styleName, &error)) ShowErrorBox(mConfig.get(), QString(), error);
  // Stores the style that is really active. After a failed switch this is not the requested name,
  // so the next start does not try the failing style again.
  mConfig->mDesignName_WIDE = platform::ActiveStyleName();
  UpdateDesignMenuTicks();
}

void TDialogHauptfenster::CheckDataPath() {
  // Without a body (before the first choice) there is no folder to ask for.
  const int b = mConfig->mGlobalData.mApplicationPlanet;
  if (!IsRealPlanet(b)) return;
  const QString folder = ProgramRelativeToAbsolutePath(mConfig->Data(b).mDataPathRelativ_WIDE).trimmed();
  // Asks only when no folder is set and the program is not in portable mode. A folder that is set
  // but does not exist is not noticed here.
  if (!folder.isEmpty() || IsPortableMode()) return;
  ShowInformationBox(mConfig.get(), kProductName, mConfig->GetIDString(_SelectDataPathHint));
  // The program settings dialog opens, where the data folder is chosen.
  RunMenuCommand(QStringLiteral("SystemSettings"));
}

void TDialogHauptfenster::ReapplyStyle() {
  // Runs after a change of body. With the system's own style there is nothing to do and the child
  // windows stay open. With a custom style they are closed and the style is switched to
  // kStyleWindows and back, so that it is set up afresh.
  if (!platform::IsCustomStyleActive()) return;
  WindowCloseAllItemClick();
  platform::TrySetStyle(platform::kStyleWindows);
  platform::TrySetStyle(mConfig->mDesignName_WIDE);
}

// ---------------------------------------------------------------- window menu

QList<QMdiSubWindow*> TDialogHauptfenster::ChildWindows() const {
  if (!mMdiArea) return {};
  QList<QMdiSubWindow*> list = mMdiArea->subWindowList(QMdiArea::StackingOrder);
  // Qt lists the children from the bottom of the stack to the top, so the list is turned round.
  // With A, B, C from bottom to top and B active, the result is B, C, A. Cascading, tiling,
  // minimizing and closing all build on this order.
  std::reverse(list.begin(), list.end());
  // The active child first, then the others from the top of the stack down.
  if (QMdiSubWindow* active = mMdiArea->activeSubWindow()) {
    list.removeAll(active);
    list.prepend(active);
  }
  return list;
}

void TDialogHauptfenster::UpdateMenuItems() {
  const QList<QMdiSubWindow*> children = ChildWindows();
  int notMinimized = 0;
  for (const QMdiSubWindow* child : children) {
    if (!child->isMinimized()) ++notMinimized;
  }
  // Protects against calls that arrive while the window is being taken down or before the menu
  // exists.
  if (mClosed || !mMainMenu) return;
  const int count = int(children.size());
  auto enable = [this](const char* name, bool on) {
    // Item gives null for an unknown name, so a wrong name here is skipped without a message.
    if (QAction* a = mMainMenu->Item(QLatin1String(name))) a->setEnabled(on);
  };
  enable("Overlaped", count >= 1);
  enable("AsIcons", count >= 1);
  enable("MinimizeAll", count >= 1);
  enable("CloseAll", count >= 1);
  // Tiling leaves minimized children out, so it needs one that is not minimized. Stepping to the
  // next or previous window needs two children, the other commands one.
  enable("FensterNebeneinander", notMinimized >= 1);
  enable("FensterUntereinander", notMinimized >= 1);
  enable("NextWindow", count >= 2);
  enable("PreviousWindow", count >= 2);
  // Has to follow the changes above, because a submenu's state is worked out from its items.
  mMainMenu->UpdateSubmenuStates();
}

void TDialogHauptfenster::UpdateWindowList() {
  QMenu* menu = mMainMenu->Submenu(QStringLiteral("WindowMenu"));
  if (!menu) return;
  for (QAction* a : mWindowListActions) {
    menu->removeAction(a);
    // removeAction takes the action out of the menu but does not delete it. Without this line each
    // opening of the menu would leave old actions behind. The separator is in the list too and
    // goes the same way.
    delete a;
  }
  mWindowListActions.clear();
  // Creation order keeps a window's number the same when another one is activated; stacking order
  // would renumber the list at each change.
  const QList<QMdiSubWindow*> children = mMdiArea->subWindowList(QMdiArea::CreationOrder);
  if (children.isEmpty()) return;
  mWindowListActions.append(menu->addSeparator());
  int n = 0;
  for (QMdiSubWindow* child : children) {
    ++n;
    // The & makes the first digit the access key, so the second window is reached with 2. From the
    // tenth window on the first digit repeats an earlier key. The title is put in last, so a
    // percent sign in it is not taken for a placeholder.
    QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(n).arg(child->windowTitle()));
    a->setCheckable(true);
    a->setChecked(child == mMdiArea->activeSubWindow());
    // The child may be gone before the entry is chosen. The guarded pointer is then null and the
    // click does nothing.
    QPointer<QMdiSubWindow> target(child);
    connect(a, &QAction::triggered, this, [this, target] {
      if (target) mMdiArea->setActiveSubWindow(target);
    });
    mWindowListActions.append(a);
  }
}

void TDialogHauptfenster::WindowCascadeItemClick() {
  const QList<QMdiSubWindow*> children = ChildWindows();
  // The step is a title bar plus a frame width, so the title of each window stays visible under
  // the next one.
  const int d = mMdiArea->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, mMdiArea) +
                mMdiArea->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, mMdiArea);
  for (QMdiSubWindow* child : children) RestoreFormNormal(child);
  const int count = int(children.size());
  // Goes from the back of the list to the front. With three children the last one lands at 0, the
  // middle one at one step and the active one, children[0], at two steps, to the right of and
  // below the others.
  for (int n = count - 1; n >= 0; --n) {
    RestoreFormNormal(children[n]);
    children[n]->move(d * (count - 1 - n), d * (count - 1 - n));
  }
}

namespace {

void Tile(const QList<QMdiSubWindow*>& children, const QSize& client, bool sideBySide) {
  QList<QMdiSubWindow*> shown;
  for (QMdiSubWindow* child : children) {
    if (!child->isMinimized()) shown.append(child);
  }
  const int k = int(shown.size());
  // With nothing to arrange the division by k below must not be reached.
  if (k == 0) return;
  for (int a = 0; a < k; ++a) {
    RestoreFormNormal(shown[a]);
    if (sideBySide) {
      // Whole-number division: a width of 1004 with three windows gives 333 each, at 0, 333 and
      // 666, and the pixel left over stays free at the right. The 4 pixels taken off keep the
      // tiles inside the area. The other branch does the same with the height.
      const int w = (client.width() - 4) / k;
      shown[a]->setGeometry(w * a, 0, w, client.height() - 4);
    } else {
      const int h = (client.height() - 4) / k;
      shown[a]->setGeometry(0, h * a, client.width() - 4, h);
    }
  }
}

}  // namespace

// The viewport is the visible part of the area without its scroll bars. The active child is first
// in the list and gets the leftmost place, or the top one in the method below.
void TDialogHauptfenster::FensterNebeneinanderClick() { Tile(ChildWindows(), mMdiArea->viewport()->size(), true); }

void TDialogHauptfenster::FensterUntereinanderClick() { Tile(ChildWindows(), mMdiArea->viewport()->size(), false); }

void TDialogHauptfenster::WindowMinimizeItemClick() {
  const QList<QMdiSubWindow*> children = ChildWindows();
  // Goes from the bottom of the stack up, so the active child is minimized last.
  for (auto it = children.crbegin(); it != children.crend(); ++it) MinimizeForm(*it);
}

void TDialogHauptfenster::WindowArrangeItemClick() {
  // The minimized children in a row along the bottom of the frame.
  const QSize client = mMdiArea->viewport()->size();
  int x = 0;
  int y = client.height();
  for (QMdiSubWindow* child : mMdiArea->subWindowList(QMdiArea::CreationOrder)) {
    if (!child->isMinimized()) continue;
    const QSize s = child->size();
    // Starts a new row above when the next one would not fit. In an area of 500 x 400 with
    // children of 200 x 30, two go to (0, 370) and (200, 370) and the third to (0, 340). The test
    // for x > 0 keeps a child wider than the area in its row, where it would otherwise leave an
    // empty row behind.
    if (x > 0 && x + s.width() > client.width()) {
      x = 0;
      y -= s.height();
    }
    child->move(x, y - s.height());
    x += s.width();
  }
}

// Qt steps in the area's activation order, which is the order of creation unless it is set
// otherwise, and so matches the numbers in the window list.
void TDialogHauptfenster::NextWindowClick() { mMdiArea->activateNextSubWindow(); }

void TDialogHauptfenster::PreviousWindowClick() { mMdiArea->activatePreviousSubWindow(); }

// Also used before the style is changed. A child can refuse to close; it then stays open and the
// loop goes on with the others, so callers cannot count on an empty area afterwards.
void TDialogHauptfenster::WindowCloseAllItemClick() {
  if (!mMdiArea) return;
  const QList<QMdiSubWindow*> children = ChildWindows();
  // Closing one child may destroy others that are still in the list. Guarded pointers turn null in
  // that case and are skipped, where plain ones would dangle.
  QList<QPointer<QMdiSubWindow>> guarded(children.cbegin(), children.cend());
  for (auto it = guarded.crbegin(); it != guarded.crend(); ++it) {
    if (*it) (*it)->close();
  }
}
