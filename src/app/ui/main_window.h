#pragma once
// The program's main window: a multiple-document frame in which every tool
// opens as a child window, or over which it opens as a modal dialog. It owns
// the global configuration and carries the main menu with the switching of
// the body, the language and the visual style.

#include "base/language.h"
#include "base/planet.h"
#include "base/ui/child_window_host.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class TClassClipboard;
class TClassImageStamps;
class TClassObservingPlaces;
class TClassConfig;
class TMainMenu;

enum class TOpenFileResult;
class QDragEnterEvent;
class QDropEvent;

// Thrown out of the main window's start when the program is to end at once.
struct TProgramEndRequest {
  int mExitCode;
};

class TDialogHauptfenster : public QMainWindow, public TChildWindowHost {
  Q_OBJECT

 public:
  // askForFirstBody: the program's start, which asks for the body while none
  // is chosen (the window then throws TProgramEndRequest when the user declines).
  explicit TDialogHauptfenster(QWidget* parent = nullptr, bool askForFirstBody = false);
  ~TDialogHauptfenster() override;

  QMdiArea* MdiArea() const { return mMdiArea; }
  QMdiArea* ChildWindowArea() const override { return mClosed ? nullptr : mMdiArea; }
  TClassConfig* Config() const { return mConfig.get(); }
  TMainMenu* MainMenu() const { return mMainMenu.get(); }
  bool IsClosed() const { return mClosed; }

  // Runs the command behind a menu item; false when no command is registered
  // for the item or the name is unknown.
  bool RunMenuCommand(const QString& itemName);
  // keepSettings: opened for a settings file, whose settings are in place.
  bool OpenImageMeasurementWindow(bool keepSettings, bool startWithPosFrame = false, bool startMaximized = true);
  bool HasMenuCommand(const QString& itemName) const { return mCommands.contains(itemName); }

  // Menu state.
  void SetMenuCaptions();
  void UpdatePlanetDependentItems();
  void UpdatePlanetMenuTicks();
  void UpdateLanguageMenuTicks();
  void UpdateDesignMenuTicks();
  void ApplyDialogFont();
  void UpdateMenuItems();
  void RescaleMenuImages();

  // Switching (the handlers of the body, language and style items).
  void SwitchPlanet(TPlanet planet);
  void SwitchLanguage(TProgrammSprache language);
  void SwitchDesign(const QString& styleName);

  void CheckDataPath();
  void ReapplyStyle();

  // The window menu.
  void WindowCascadeItemClick();
  void FensterNebeneinanderClick();
  void FensterUntereinanderClick();
  void WindowMinimizeItemClick();
  void WindowArrangeItemClick();
  void NextWindowClick();
  void PreviousWindowClick();
  void WindowCloseAllItemClick();

  void SystemCloseClick();
  void SystemHelpClick();

  // The child windows, the active one first.
  QList<QMdiSubWindow*> ChildWindows() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

  // ----- Frame services: commands, files opened by extension, the program's
  // start and end (main_window_services.cpp) -----
 public:
  bool OpenFileByExtension(const QString& fileName);
  void SystemSettingsClick();
  void ProgramResetClick();
  void HomepageClick();
  void eMailClick();
  void VersionClick();
  void TextViewerClick();
  void UpdateObjectPositionsDataClick();

 protected:
  bool event(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void RegisterFrameServiceCommands();
  void RunStartChoices();
  void StartFrameServices();
  void EndFrameServices();
  void HandleAppMessage(int message, quintptr wParam);
  TOpenFileResult TryOpenFileByExtension(const QString& fileName, TPlanet* fileBody = nullptr);
  void OpenCommandLineFilesOrSay();
  // Opens the command-line files one after the other: each waits until the
  // window of the one before has opened, since both take their name from the
  // same setting. At the end, every file that did not open is named.
  void OpenNextCommandLineFile();
  void ReportNotBuilt(const QString& fileName);
  bool mAskForFirstBody = false;
  QStringList mCommandLineFiles;
  QStringList mCommandLineProblems;
  bool mAwaitingCommandLineFile = false;
  // ----- end of the frame services -----

 private:
  void FormCreate();
  void FormDestroy();
  bool FormCloseQuery();
  void OpenDriftClipboard();
  void SaveDriftClipboard();
  void OpenProgramLists();
  void SaveProgramLists();
  void SetUpLanguageAndConfiguration();
  void BuildFrame();
  void RegisterMenuCommands();
  void RegisterSwitchCommands();
  void RegisterCalculatorCommands();
  void InstallViewerOpeners();
  void InstallRecordFileServices();
  void RegisterRecordChoosers();
  void RegisterToolWindowCommands();
  void RegisterRecordFileToolCommands();
  void RegisterWindowCommands();
  void FixUpAndActivateStyle();
  void FixUpLanguage();
  void UpdateWindowList();

  // The global configuration; freed last, which saves it.
  std::unique_ptr<TClassConfig> mConfig;
  // The program's drift clipboard: read at start-up, saved when the window closes.
  std::unique_ptr<TClassClipboard> mClipboard;
  // The program-wide observing places and image stamps, created after the
  // clipboard and freed after it, in this order; saved when the window closes.
  std::unique_ptr<TClassObservingPlaces> mObservingPlaces;
  std::unique_ptr<TClassImageStamps> mImageStamps;
  // Nothing is done by the window-menu update once destruction has begun.
  bool mClosed = true;
  // The user chose to end the program during a run: it closes once the runs have stopped.
  bool mExitPending = false;
  // The unscaled menu pictures, the source of every rescaling.
  QList<QImage> mSavedImageList;
  QMdiArea* mMdiArea = nullptr;
  std::unique_ptr<TMainMenu> mMainMenu;
  QHash<QString, std::function<void()>> mCommands;
  QList<QAction*> mWindowListActions;
};
