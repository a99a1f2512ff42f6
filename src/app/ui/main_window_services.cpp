// The main window's frame services: the commands of the program settings,
// the reset, the viewers' and the help menu's items, the files opened by
// extension (command line, drops, the start-with-file messages), the choice
// of the body at start, and the background update jobs.

#include "app/ui/main_window.h"

#include "app/batch_mode.h"
#include "settings/config.h"
#include "app/maker_addresses.h"
#include "app/model_data_file.h"
#include "app/open_by_extension.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "app/update_check.h"
#include "app/ui/about_box.h"
#include "views/ui/file_choosers.h"
#include "app/ui/first_start_dialog.h"
#include "base/ui/message_box.h"
#include "app/ui/program_settings_dialog.h"
#include "platform/app_messages.h"
#include "platform/process_info.h"
#include "records/drift_clipboard.h"

#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrlQuery>

#include <utility>

namespace {

// The update jobs ask and report through the program's message box.
class TMessageBoxUpdateUi : public TUpdateUserInterface {
 public:
  QString Text(TStringID id) override {
    // Without a global configuration there is no text table to read, so the text comes back empty.
    const TClassConfig* c = TClassConfig::Global();
    return c ? c->GetIDString(id) : QString();
  }
  bool AskYesNo(const QString& caption, const QString& text) override {
    // Only an explicit yes counts; every other result of the box is taken as no.
    return ::AskYesNo(TClassConfig::Global(), caption, text, tkbNo) == mrYes;
  }
  void ShowInformation(const QString& caption, const QString& text) override {
    ShowInformationBox(TClassConfig::Global(), caption, text);
  }
  void OpenUrl(const QUrl& url) override { QDesktopServices::openUrl(url); }
};

TUpdateSettings UpdateSettingsOf(const TClassConfig&) {
  return {MakerAddresses().mUpdateServer_WIDE, TClassConfig::GetApplicationVersionString(), GetDefaultDataPath()};
}

// The menu command each tool-opening message runs.
const char* MenuItemOfMessage(int message) {
  // The names returned are keys of mCommands, spelled exactly as registered. A null result means
  // that the message has no menu command here and must be handled by its own case in
  // HandleAppMessage.
  switch (message) {
    case appmsg::kOpenSelection: return "Selektion";
    case appmsg::kOpenPositionalAverages: return "Mittelwertsrechnung";
    case appmsg::kOpenErrorComputation: return "Fehlerrechnung";
    case appmsg::kOpenGraphic: return "Grafik";
    case appmsg::kOpenMapComputation: return "Kartenberechnung";
    case appmsg::kOpenDriftExtraction: return "DriftExtraction";
    case appmsg::kOpenDriftExtractionAverages: return "DriftExtractionAverages";
    case appmsg::kOpenDriftGraphic: return "DriftGraphics";
    case appmsg::kOpenMacro: return "Makro";
    case appmsg::kOpenSynchronisation: return "SynchronizeSettingsFiles";
    case appmsg::kOpenExportToPeriod: return "ExportToPeriodDataFile";
    case appmsg::kOpenDeRotationOfImages: return "DeRotationOfImages";
    case appmsg::kOpenDeRotationOfRGBFrames: return "DeRotationOfRGBFrames";
    case appmsg::kOpenDeRotationOfVideoStreams: return "DeRotationOfVideoStreams";
    case appmsg::kOpenPolarisationComputation: return "PolarisationComputation";
    default: return nullptr;
  }
}

// The file type whose stored name a message opens.
int FileTypeOfMessage(int message) {
  // Searched from the top, so the first match wins. For example, kOpenGraphic gives 15, the type
  // whose stored name HandleAppMessage then looks up.
  static const std::pair<int, int> table[] = {
      {appmsg::kOpenImageMeasurement, 38},
      {appmsg::kOpenCentralMeridianTimingList, 6},
      {appmsg::kOpenMeasurementList, 3},
      {appmsg::kOpenSelectionList, 9},
      {appmsg::kOpenPositionalAveragesList, 21},
      {appmsg::kOpenSingleDriftList, 37},
      {appmsg::kOpenDriftDataList, 32},
      {appmsg::kOpenDriftAveragesList, 33},
      {appmsg::kOpenSelection, 12},
      {appmsg::kOpenPositionalAverages, 24},
      {appmsg::kOpenErrorComputation, 28},
      {appmsg::kOpenGraphic, 15},
      {appmsg::kOpenMapComputation, 34},
      {appmsg::kOpenDriftExtraction, 29},
      {appmsg::kOpenDriftExtractionAverages, 17},
      {appmsg::kOpenDriftGraphic, 41},
      {appmsg::kOpenMacro, 18},
      {appmsg::kOpenSynchronisation, 43},
      {appmsg::kOpenExportToPeriod, 40},
      {appmsg::kOpenDeRotationOfImages, 48},
      {appmsg::kOpenDeRotationOfRGBFrames, 35},
      {appmsg::kOpenDeRotationOfVideoStreams, 47},
      {appmsg::kOpenPolarisationComputation, 49},
      {appmsg::kOpenImageViewer, 50},
      {appmsg::kOpenTextViewer, 51},
  };
  for (const auto& [m, t] : table) {
    if (m == message) return t;
  }
  // No entry matched; 0 stands for no file type.
  return 0;
}

}  // namespace

void TDialogHauptfenster::RegisterFrameServiceCommands() {
  // The handlers capture this and are held by the window's own table, so they must not be copied
  // to anything that outlives the window. A later insert under the same name replaces the handler.
  mCommands.insert(QStringLiteral("SystemSettings"), [this] { SystemSettingsClick(); });
  mCommands.insert(QStringLiteral("ProgramReset"), [this] { ProgramResetClick(); });
  mCommands.insert(QStringLiteral("UpdateObjectPositionsData"), [this] { UpdateObjectPositionsDataClick(); });
  mCommands.insert(QStringLiteral("TextViewer"), [this] { TextViewerClick(); });
  mCommands.insert(QStringLiteral("Homepage"), [this] { HomepageClick(); });
  mCommands.insert(QStringLiteral("eMail"), [this] { eMailClick(); });
  mCommands.insert(QStringLiteral("Version"), [this] { VersionClick(); });
}

// ---------------------------------------------------------------- start and end

void TDialogHauptfenster::RunStartChoices() {
  // Starts from the configured body; the scan replaces it through the reference when the command
  // line names one.
  TPlanet body = mConfig->mGlobalData.mApplicationPlanet;
  if (ScanCommandLineBody(platform::CommandLineParameters(), body)) {
    // A body given on the command line settles the choice, so the question below is not asked.
    mConfig->mGlobalData.mApplicationPlanet = body;
    return;
  }
  // Declining leaves by exception with exit code 1, so whatever follows this call in the window's
  // start does not run.
  if (mAskForFirstBody && !ChooseFirstBody(*mConfig)) throw TProgramEndRequest{1};
}

// The order matters: the update jobs ask and report through the interface set first, and the
// window must be the target for associated files before the command-line files are started, since
// their windows open through messages sent to it.
void TDialogHauptfenster::StartFrameServices() {
  SetUpdateUserInterface(std::make_shared<TMessageBoxUpdateUi>());
  StartUpdateCheck(UpdateSettingsOf(*mConfig));
  StartModelDataUpdate(UpdateSettingsOf(*mConfig), true);
  // The window is ready for the start-with-file threads from here on.
  SetAssociatedFileTarget(this);
  OpenCommandLineFilesOrSay();
}

// Both lists are set afresh, so problems from an earlier run are not reported again.
void TDialogHauptfenster::OpenCommandLineFilesOrSay() {
  mCommandLineFiles = CommandLineFiles(platform::CommandLineParameters());
  mCommandLineProblems.clear();
  OpenNextCommandLineFile();
}

// Works as a loop spread over several events: it returns as soon as one file has started, and
// event() calls it again once that file's message has been handled. With a missing, a good and
// another good file, the first call notes the problem and starts the second file, the next call
// starts the third, and the last call finds the list empty and shows the one problem.
void TDialogHauptfenster::OpenNextCommandLineFile() {
  // A file named on the command line either opens or is reported: missing,
  // of a kind that does not open this way, unreadable, or of another body.
  while (!mCommandLineFiles.isEmpty()) {
    // Taken off the list before it is tried, so no file is tried twice when the method is entered
    // again.
    const QString f = mCommandLineFiles.takeFirst();
    if (!QFileInfo::exists(f)) {
      mCommandLineProblems << CommandLineFileProblemText(*mConfig, f);
      continue;
    }
    // Filled in by the attempt and needed only for the text about a file of another body.
    TPlanet body = _Unknown;
    const TOpenFileResult result = TryOpenFileByExtension(f, &body);
    if (result == TOpenFileResult::Started) {
      // Set before returning; event() resumes the remaining files only while this flag is set.
      mAwaitingCommandLineFile = true;
      return;
    }
    // A KindNotBuilt result adds nothing here, because TryOpenFileByExtension has already told the
    // user about it.
    if (result == TOpenFileResult::OtherBody)
      mCommandLineProblems << CommandLineFileOtherBodyText(*mConfig, f, body);
    else if (result != TOpenFileResult::KindNotBuilt)
      mCommandLineProblems << CommandLineFileProblemText(*mConfig, f);
  }
  // The member is emptied before the box opens, so a call arriving while the box is shown cannot
  // report the same problems twice.
  const QStringList problems = std::exchange(mCommandLineProblems, {});
  if (!problems.isEmpty()) ShowErrorBox(mConfig.get(), kProductName, problems.join(QStringLiteral("\n\n")));
}

// Undoes the start from the outside in: the window stops being a target before the file threads
// are ended, and the update interface goes last because the jobs may use it until they have ended.
void TDialogHauptfenster::EndFrameServices() {
  SetAssociatedFileTarget(nullptr);
  EndAssociatedFileThreads();
  EndUpdateJobs();
  SetUpdateUserInterface(nullptr);
}

// ---------------------------------------------------------------- commands

void TDialogHauptfenster::SystemSettingsClick() {
  // A loaded settings file changes everything but the language and the body.
  const TProgrammSprache language = mConfig->mGlobalData.mSprache;
  // Both values are saved before the dialog can touch the configuration and are put back whatever
  // way it is closed.
  const TPlanet planet = mConfig->mGlobalData.mApplicationPlanet;
  int result = 0;
  {
    // The inner block destroys the dialog before the language and body are restored, so the
    // restored values are the last ones written.
    TDialogProgrammeinstellungen dialog(this, mConfig.get());
    result = dialog.exec();
  }
  mConfig->mGlobalData.mSprache = language;
  mConfig->mGlobalData.mApplicationPlanet = planet;
  // 1 is the result of an accepted Qt dialog; only then do the menu items and the font need
  // refreshing.
  if (result == 1) {
    UpdatePlanetDependentItems();
    ApplyDialogFont();
  }
}

void TDialogHauptfenster::ProgramResetClick() {
  // Anything but yes leaves the configuration, the clipboard and the model data file untouched.
  if (AskYesNo(mConfig.get(), QString(), mConfig->GetIDString(_MainResetQuestion), tkbNo) != mrYes) return;
  mConfig->ResetDataForProgramReset();
  if (mClipboard) mClipboard->ResetData();
  // The model data file shipped with the program comes back unless the one in
  // use is at least as new (the updater may have fetched a later one).
  RestoreShippedModelDataFile(GetProgramPath(), GetDefaultDataPath());
}

void TDialogHauptfenster::UpdateObjectPositionsDataClick() { StartModelDataUpdate(UpdateSettingsOf(*mConfig), false); }

void TDialogHauptfenster::TextViewerClick() { ::TextViewerClick(this, *mConfig, mMdiArea); }

void TDialogHauptfenster::HomepageClick() {
  // An invalid address makes the command do nothing instead of handing a broken URL to the
  // desktop.
  const QUrl page = UpdateResourceUrl(MakerAddresses().mMakerWebPage_WIDE, kUpdateDownloadPagePath);
  if (page.isValid()) QDesktopServices::openUrl(page);
}

void TDialogHauptfenster::eMailClick() {
  const QString address = MakerAddresses().mMakerMail_WIDE.trimmed();
  // In a mailto URL, a question mark begins the query and an ampersand separates its fields, so an
  // address containing either would mix with the subject and body added below.
  if (address.isEmpty() || address.contains(QLatin1Char('?')) || address.contains(QLatin1Char('&'))) return;
  QUrl mail(QStringLiteral("mailto:") + address);
  QUrlQuery query;
  // Built as a query so that the space between name and version, and any special characters, are
  // encoded. The result has the form mailto:address?subject=name%20version&Body=.
  query.addQueryItem(QStringLiteral("subject"),
                     kProductName + QLatin1Char(' ') + TClassConfig::GetApplicationVersionString());
  query.addQueryItem(QStringLiteral("Body"), QString());
  mail.setQuery(query);
  QDesktopServices::openUrl(mail);
}

void TDialogHauptfenster::VersionClick() {
  // Modal and on the stack: exec returns when the box is closed, and the box is destroyed with the
  // method.
  TDialogInfo info(this, this, mConfig.get());
  info.exec();
}

// ---------------------------------------------------------------- files by extension

bool TDialogHauptfenster::OpenFileByExtension(const QString& fileName) {
  // True means that the opening has been started, not that the window is already there; it follows
  // with a later message.
  return TryOpenFileByExtension(fileName) == TOpenFileResult::Started;
}

TOpenFileResult TDialogHauptfenster::TryOpenFileByExtension(const QString& fileName, TPlanet* fileBody) {
  // The leading :: selects the free function, as the member of the same name would otherwise be
  // found. It is told whether child windows are open and gets StartAssociatedFile as the callback
  // that begins the opening. fileBody may be null when the caller does not need the body.
  const TOpenFileResult result = ::OpenFileByExtension(
      *mConfig, fileName, !ChildWindows().isEmpty(), FileBodyReader(),
      [](int fileType, TPlanet body) { StartAssociatedFile(fileType, body); }, fileBody);
  if (result == TOpenFileResult::KindNotBuilt) ReportNotBuilt(fileName);
  return result;
}

void TDialogHauptfenster::ReportNotBuilt(const QString& fileName) {
  ShowInformationBox(mConfig.get(), kProductName, FormatText(mConfig->GetIDString(_MainFileKindNotBuilt), {fileName}));
}

void TDialogHauptfenster::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers a drop only after the drag was accepted here, so drags without URLs never reach
  // dropEvent.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TDialogHauptfenster::dropEvent(QDropEvent* event) {
  // Only a single file is opened; a drop of several opens nothing.
  const QString file = SingleDroppedFile(event->mimeData()->urls());
  // The drop is accepted even when no single file results from it.
  event->acceptProposedAction();
  if (!file.isEmpty()) OpenFileByExtension(file);
}

// MessageOf gives 0 for events that are not application messages, and those go on to QMainWindow.
// After an opening message the waiting flag is cleared, whether or not the window opened, and the
// next command-line file is queued, so it starts only after this event has been left. A body
// switch does not clear the flag, because the opening message of the same file may still follow.
bool TDialogHauptfenster::event(QEvent* event) {
  if (const int message = TAppMessageEvent::MessageOf(event)) {
    // The range test relies on the order of the message constants: kSwitchPlanet must stay the
    // lowest and kOpenTextViewer the highest of those handled here.
    if (message >= appmsg::kSwitchPlanet && message <= appmsg::kOpenTextViewer) {
      HandleAppMessage(message, static_cast<TAppMessageEvent*>(event)->WParam());
      // The window of a command-line file is open: the next file may go.
      if (message != appmsg::kSwitchPlanet && std::exchange(mAwaitingCommandLineFile, false))
        QMetaObject::invokeMethod(
            this, [this] { OpenNextCommandLineFile(); }, Qt::QueuedConnection);
      return true;
    }
  }
  return QMainWindow::event(event);
}

void TDialogHauptfenster::HandleAppMessage(int message, quintptr wParam) {
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  if (message == appmsg::kSwitchPlanet) {
    // The range is checked on the unsigned value before the cast, so a very large parameter cannot
    // turn into a negative body. A switch to the current body is ignored.
    if (wParam <= quintptr(_Pluto) && int(wParam) != body) SwitchPlanet(TPlanet(wParam));
    return;
  }
  // Without a real body there is no stored name to look up, so the message is dropped without a
  // report.
  if (!IsRealPlanet(body)) return;
  QString fileName;
  // The name comes from the settings, not from the message: the file type and the current body
  // select the entry. With none, fileName stays empty; otherwise the stored path is made absolute.
  if (const QString* stored = AssociatedNameSetting(*mConfig, FileTypeOfMessage(message), body)) {
    fileName = RelativeToAbsolutePath(*stored);
  }
  // Stays false unless a case succeeds, so a message with neither a case nor a menu command ends
  // in the report below.
  bool opened = false;
  switch (message) {
    case appmsg::kOpenCentralMeridianTimingList:
      opened = OpenRecordListWindow(TRecordChooserKind::CentralMeridianTimings, fileName, true, -1, true);
      break;
    case appmsg::kOpenMeasurementList:
      opened = OpenRecordListWindow(TRecordChooserKind::Measurements, fileName, true, 0, true);
      break;
    case appmsg::kOpenSelectionList:
      opened = OpenRecordListWindow(TRecordChooserKind::Selections, fileName, true, 0, true);
      break;
    case appmsg::kOpenPositionalAveragesList:
      opened = OpenRecordListWindow(TRecordChooserKind::PositionalAverages, fileName, true, 0, true);
      break;
    case appmsg::kOpenSingleDriftList:
      opened = OpenRecordListWindow(TRecordChooserKind::SingleDrifts, fileName, true, 0, false);
      break;
    // Both kinds use the same viewer; they differ only in the stored name fetched above, from type
    // 32 or 33.
    case appmsg::kOpenDriftDataList:
    case appmsg::kOpenDriftAveragesList: opened = OpenDriftDataViewer(fileName); break;
    case appmsg::kOpenImageViewer: opened = OpenImageViewer(fileName); break;
    // Returns at once because no result is taken from this call, and falling through would report
    // the file as not opened.
    case appmsg::kOpenTextViewer: OpenTextViewerOnFile(this, *mConfig, mMdiArea, fileName); return;
    case appmsg::kOpenImageMeasurement:
      // The file's settings are in place already: the window keeps them even
      // when the configuration starts the menu's window empty.
      opened = OpenImageMeasurementWindow(true);
      break;
    default:
      // The menu command is not given fileName, which here serves only the report if the command
      // fails or is not registered.
      if (const char* item = MenuItemOfMessage(message)) opened = RunMenuCommand(QLatin1String(item));
      break;
  }
  if (!opened) ReportNotBuilt(fileName);
}
