#pragma once
// The data files of a position chart: every selection and positional-average
// file of the chart's two folders in a grid, one row per file, with whether
// it is drawn and how (drawing order, marker, colours, error bars, polyline,
// labels, shifts). The window edits a copy of the configuration and hands
// the chart settings back on OK. Both folders are watched: files that appear
// or vanish show at once; a folder that is gone shows an empty list and the
// settings keep their entries.

#include "base/string_id.h"
#include "settings/config_graphic.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpacerItem;
class QTableWidget;
class QToolButton;
class QVBoxLayout;
class TGridChoiceDelegate;
class TGridStepDelegate;
class TClassClipboard;
class TClassConfig;
class TClassObjectPositionModification;
class TFileWatch;

class TDialogGraphicFiles : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kColumns = 14;

  // parentConfig: the chart window's configuration, which takes the result
  // after OK. modData: the chart's modified system, for the list views.
  TDialogGraphicFiles(QWidget* parent, TClassConfig& parentConfig, TClassConfig& globalConfig,
                      TClassClipboard* globalClipboard, const TClassObjectPositionModification* modData);
  ~TDialogGraphicFiles() override;

  // Reads the folders again (the watchers call it).
  void Repaint();
  void RebuildList();

  // --- Commands (keys, mouse, popup menu; also for tests) ---
  void ToggleUse(int row);
  void SetUse(int row, bool use);
  void AllFilesOnOff();
  // Rows from..to on, all others off (a Shift-click after a row was selected).
  void UseRange(int from, int to);
  // Ctrl + arrow: delta -1 for Down/Left, +1 for Up/Right, on the current cell.
  void StepCell(int row, int column, int delta);
  // A typed shift for column 12 or 13; false (nothing stored) when refused.
  bool SetShift(int row, int column, const QString& text);
  void SetColour(int row, int column, TColor colour);
  // The popup menu's action of a column header (0 and 2..13).
  void HeaderAction(int column);
  void GoToFile(const QString& typed);
  void OpenFile(int row);
  void ShowFileInfo(int row);

  int RowCount() const { return int(mGraFilesList.size()); }
  const TClassGraFilesListElement& Row(int row) const { return *mGraFilesList[size_t(row)]; }
  TClassConfigGraphic& Settings();
  TFileWatch* SelectionsWatch() const { return mWSEDirWatch; }
  TFileWatch* MeansWatch() const { return mMNSDirWatch; }
  QString StatusText() const;

  QLineEdit *EditWSEDir = nullptr, *EditMNSDir = nullptr, *EditGoToFile = nullptr;
  QToolButton *ButtonSelectWSEDir = nullptr, *ButtonSelectMNSDir = nullptr;
  QCheckBox *CheckShowWSE = nullptr, *CheckShowMNS = nullptr;
  QTableWidget* DataFilesList = nullptr;
  QLabel *LabelGoToFile = nullptr, *StatusBar = nullptr;
  QPushButton *ButtonOK = nullptr, *ButtonCancel = nullptr, *ContextHelp = nullptr;
  QMenu* PopupMenuFileList = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  void BuildFoldersAndList(QVBoxLayout* top);
  void BuildGoToRow(QVBoxLayout* top);
  void BuildFileListMenu();
  void ConnectFolderControls();
  void ConnectFileList();
  void SetTexts();
  void FillForm();
  void ReadForm();
  void FolderChanged(bool selections);
  void WatchFolder(bool selections);
  void FillRow(int row);
  void StoreRow(int row);
  void StoreAll();
  void ShowPath(int row);
  bool GridKey(class QKeyEvent* key);
  void BuildCellEditors();
  void ShowShiftRefused();
  // The current cell's in-place editor: shown on a row in use, hidden otherwise.
  void UpdateCellEditor(int previousRow, int previousColumn);
  QString PathOf(const TClassGraFilesListElement& entry) const;
  QString Text(TStringID id) const;
  int Body() const;

  TClassConfig& mParentConfig;
  TClassConfig& mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  std::unique_ptr<TClassConfig> mConfig;
  TGraFilesList mGraFilesList;
  std::unique_ptr<TClassObjectPositionModification> mModData;
  bool mModDataValid = false;
  TFileWatch* mWSEDirWatch = nullptr;
  TFileWatch* mMNSDirWatch = nullptr;
  bool mDlgInitialisierung = true;
  bool mSaveSettings = false;
  int mOldMarkedRow = -1;
  TGridChoiceDelegate* mMarkerEditor = nullptr;
  TGridChoiceDelegate* mYesNoEditor = nullptr;
  TGridStepDelegate* mSpinEditor = nullptr;
  class TGridMaskedTextDelegate* mShiftEditor = nullptr;
  QSpacerItem* mBelowGrid = nullptr;
};
