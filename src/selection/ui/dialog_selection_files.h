#pragma once
// The input files of a selection: the folders of the central-meridian timing
// and measurement files, whether each kind takes part, which files are on,
// and for Jupiter and Saturn the orientation switches and longitude shifts of
// each file. The folders are watched, so the list follows files that are
// written, added, removed or renamed. Everything goes into a private copy of
// the caller's settings and back only with OK.

#include "selection/ui/selection_sub_dialog.h"
#include "records/object_position_types.h"
#include "settings/config_selection.h"

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;
class QVBoxLayout;
class TClassClipboard;
class TClassErrorDataFile;
class TClassObjectPositionModification;
class TFileWatch;

class TDialogSelectionFiles : public TSelectionSubDialog {
  Q_OBJECT

 public:
  TDialogSelectionFiles(QWidget* owner, TClassConfig& config, TClassConfig& globalConfig,
                        TClassClipboard* globalClipboard, const QPoint& position,
                        TClassObjectPositionModification* modData);
  ~TDialogSelectionFiles() override;

  // --- Commands (menu, keys, mouse; also for tests) ---
  void SetFolder(bool timing, const QString& folder);
  void SetKindUsed(bool timing, bool used);
  void ToggleFile(int index);
  void SetFileUse(int index, bool on);
  void ToggleAllFiles();
  // Switch k (0..4: SR, SV, NR, NV, IR) of one file or of all files.
  void ToggleSwitch(int index, int k);
  void ToggleSwitchOfAll(int k);
  void ToggleAllSwitches();
  // Files from..to (either order) on, all others off.
  void SwitchRange(int from, int to);
  // A typed shift of column 2..6 of a row; false when refused.
  bool SetShift(int index, int column, const QString& text);
  void ResetAllShifts(bool ask = true);
  bool AddGlobalShift(const QString& text);
  void GoTo(const QString& text);
  void OpenCurrentFile();
  void ShowFileInfo();
  // F2 / F4: the shifts of the list as a longitude-shift data file, and a
  // data set of such a file onto the list; the halves once a file is chosen.
  void SaveShiftsClick();
  void LoadShiftsClick();
  bool SaveShiftsTo(const QString& fileName);
  bool LoadShiftsFrom(const QString& fileName);
  // The one data set, or the one the user picks of several; false: none.
  bool PickErrorDataSet(const TClassErrorDataFile& file, QString& name);
  // The last longitude-shift file used (absolute).
  QString LastShiftFile() const;
  // Why the shifts cannot be saved: none to save, or the file whose shift lies below -50 degrees.
  QString ShiftsNotStorableText(const QString& badFile) const;
  void done(int result) override;
  // Rebuilds the list from the folders (the watchers call it).
  void Refresh();

  const std::vector<std::unique_ptr<TClassSelFilesListElement>>& Files() const { return mSelFilesList; }
  int CurrentIndex() const;
  TFileWatch* Watcher(bool timing) const { return timing ? mCMTDirWatch : mMEADirWatch; }
  int RefreshCount() const { return mRefreshCount; }

  QCheckBox* mCheckShowCMT = nullptr;
  QLineEdit* mEditCMTDir = nullptr;
  QToolButton* mButtonSelectCMTDir = nullptr;
  QCheckBox* mCheckShowMEA = nullptr;
  QLineEdit* mEditMEADir = nullptr;
  QToolButton* mButtonSelectMEADir = nullptr;
  QLineEdit* mEditGoToObserver = nullptr;
  QTableWidget* mDataFilesList = nullptr;
  QLabel* mStatusBar = nullptr;
  QMenu* mPopupMenuFileList = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void BuildFolderRows(QVBoxLayout* layout);
  void BuildFileList(QVBoxLayout* layout);
  void BuildButtonRow(QVBoxLayout* layout);
  void ConnectFolderControls();
  void ConnectFileList();
  void BuildMenu();
  void TransferToControls();
  void TransferFromControls();
  void RemoveEntriesOfKind(bool timing);
  void BuildFilesList();
  void FillGrid();
  void FillGridRow(int index);
  void ShowFilePath(int index);
  void StartWatcher(bool timing);
  bool GridKey(QKeyEvent* key);
  void CommitShiftEdit(QTableWidgetItem* item);
  TClassSelFilesListElement* SettingsEntry(const TClassSelFilesListElement& e);
  bool IsJS() const;
  static bool IsTiming(const TClassSelFilesListElement& e);

  TClassConfig& mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  TClassObjectPositionModification* mModData;
  std::vector<std::unique_ptr<TClassSelFilesListElement>> mSelFilesList;
  TFileWatch* mCMTDirWatch = nullptr;
  TFileWatch* mMEADirWatch = nullptr;
  bool mDlgInitialisierung = true;
  bool mFilling = false;
  int mOldMarkedRow = -1;
  int mRefreshCount = 0;
  // The orientation shifts of the file whose list is open (one at a time: it is modal).
  TRecordOrientationOffsets mOpenViewOffsets;
};
