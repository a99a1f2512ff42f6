#pragma once
// The input files of a positional-averages or longitude-shift run: the folder
// of the selection files and which of its files are on. The folder is
// watched, so the list follows files that are written, added, removed or
// renamed; the settings keep the flags of files that leave the folder, so a
// file that comes back is on again. Everything goes into a private copy of
// the caller's settings and back only with OK.

#include "averages/averages_inputs.h"
#include "base/string_id.h"
#include "records/file_type.h"

#include <QDialog>
#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QToolButton;
class TClassClipboard;
class TClassConfig;
class TClassObjectPositionModification;
class TFileWatch;

class TDialogAveragesFiles : public QDialog {
  Q_OBJECT

 public:
  struct TEntry {
    TTaliskorFileType mFileType = _ftUnknown;
    QString mFileName;
    bool mUse = false;
  };

  // config receives the tool's settings after OK; modData are the caller's
  // modification data (for the selection view of a listed file).
  TDialogAveragesFiles(TAveragesTool tool, QWidget* owner, TClassConfig& config, TClassConfig& globalConfig,
                       TClassClipboard* globalClipboard, const QPoint& position,
                       TClassObjectPositionModification* modData);
  ~TDialogAveragesFiles() override;

  void done(int result) override;

  // --- Commands (menu, keys, mouse; also for tests) ---
  void SetFolder(const QString& folder);
  void ToggleFile(int index);
  void SetFileUse(int index, bool on);
  void ToggleAllFiles();
  // Files from..to (either order) on, all others off.
  void SwitchRange(int from, int to);
  void GoTo(const QString& text);
  void OpenCurrentFile();
  void ShowFileInfo();
  // Rebuilds the list from the folder (the watcher calls it).
  void Refresh();

  const std::vector<TEntry>& Files() const { return mSelFilesList; }
  int CurrentIndex() const;
  TFileWatch* Watcher() const { return mWSEDirWatch; }
  TClassConfig& Config() { return *mConfig; }

  QLineEdit* mEditWSEDir = nullptr;
  QToolButton* mButtonSelectWSEDir = nullptr;
  QLineEdit* mEditGoToFile = nullptr;
  QTableWidget* mDataFilesList = nullptr;
  QLabel* mStatusBar = nullptr;
  QMenu* mPopupMenuFileList = nullptr;
  QPushButton* mButtonOK = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool Shifts() const { return mTool == TAveragesTool::kLongitudeShifts; }
  int Body() const;
  QString HelpTopic() const;
  QString& FolderRelative();
  QString Text(TStringID id) const;
  QStringList Extensions() const;
  // The flag the settings keep for a name, and whether they keep one.
  bool StoredUse(const QString& name, bool& use) const;
  void StoreUse(const TEntry& e);
  void SortSettingsList();
  void BuildControls();
  void BuildFilesList();
  void FillGrid();
  void FillGridRow(int index);
  void ShowFilePath(int index);
  void StartWatcher();
  bool GridKey(QKeyEvent* key);
  QString PathOf(int index) const;

  const TAveragesTool mTool;
  TClassConfig& mCaller;
  std::unique_ptr<TClassConfig> mConfig;
  TClassConfig& mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  TClassObjectPositionModification* mModData;
  std::vector<TEntry> mSelFilesList;
  TFileWatch* mWSEDirWatch = nullptr;
  bool mFilling = false;
  int mOldMarkedRow = -1;
};
