#pragma once
// The frame of every record list window: a paged grid over one record file
// (only the rows on screen are read), its own scroll bar over the record
// index, status bar, go-to fields, list formats, the marked and selected
// records with their keys, mouse and popup menus, the delete, sort and
// select-all commands, and the watcher that refreshes or closes the window
// when the file changes on disk. A kind (measurements, timings, selections,
// averages) fills the columns and rows and supplies its own commands.

#include "base/string_id.h"
#include "base/ui/repaint_windows.h"
#include "lists/cell_painting.h"
#include "lists/list_columns.h"
#include "lists/list_paging.h"
#include "lists/list_record_source.h"
#include "lists/list_selection.h"
#include "lists/modification_text.h"
#include "records/position_modification.h"

#include <QByteArray>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTableView;
class QTimer;
class TClassConfig;
class TClassConfigListing;
class TClassObjectFileAbstract;
class TConfigViewerEnvironment;
class TFileWatch;
class TRecordListModel;
struct TSortResult;

enum TListAspect : uint8_t { _Short = 0, _Normal = 1, _Long = 2 };

// How the kind could open its file at creation.
enum class TListFileMode : uint8_t { kClosed, kCreated, kReadOnly, kWritable };

// The commands of the two popup menus.
enum class TListCommand {
  kEditRecord,
  kDeleteRecords,
  kNewRecordBefore,
  kNewRecordAppend,
  kSelectAll,
  kPrintSelection,
  kSaveSelection,
  kAttachSelection,
  kExportSelection,
  kDriftComputation,
  kFileInfo,
  kSortChronologically,
  kEditLongModData,
  kPrintFile,
  kExportFile,
};
constexpr int kListCommandCount = int(TListCommand::kExportFile) + 1;
// How long typing in the record-number field rests before the list jumps.
constexpr int kGoToRecordPauseMs = 700;

class TDialogViewAbstract : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  // modData, ofsData, graData: what the opener applies to the shown
  // positions; null for none (the window then makes its own).
  // A given modification is the opener's: the window's editor of the
  // modified longitude system changes it in place.
  TDialogViewAbstract(TClassConfig& globalConfig, TClassObjectPositionModification* modData,
                      TRecordOrientationOffsets* ofsData, TRecordChartShift* graData, QWidget* parent = nullptr);
  ~TDialogViewAbstract() override;

  // --- What the user sees and does (also for tests) ---
  int32_t MarkedIndex() const { return mCursor.marked; }
  const TListSelection& Selection() const { return mCursor.selection; }
  int32_t ListFromPos() const { return mListFromPos; }
  int32_t RecordCount() const;
  int GridRows() const;  // header included
  QScrollBar* ListScrollBar() const { return mScrollBar; }
  QTableView* AbstractList() const { return mList; }
  QString StatusText(int panel) const;
  QString ModificationsText() const;
  // The text of a visible slot in a data row (0-based); empty when hidden.
  QString SlotText(int dataRow, int slot) const;
  QString SlotHeader(int slot) const;
  // The record of the data row lies outside the modification's limits.
  bool RowOutsideLimits(int dataRow) const;
  virtual bool IsCommandEnabled(TListCommand command) const;
  QAction* CommandAction(TListCommand command) const { return mActions[size_t(command)]; }
  TListAspect ListAspect() const { return mListAspect; }
  void SetListAspect(TListAspect aspect);
  QSize sizeHint() const override;

  void GoToRecordIndex(int32_t index);
  // Appends the selected records to another file of the same body (a new
  // one for Save); reports the outcome in a message box.
  bool AttachSelectedRecordsToFile(TClassObjectFileAbstract& target);
  bool SaveSelectedRecordsToFile(TClassObjectFileAbstract& newFile);
  // Save as: asks chooseTarget for a file (empty: cancelled) until it is
  // usable (never the listed file; an existing one only after Yes), then
  // writes the selected records there whole; an old target stays as its
  // backup. Reports the outcome in a message box.
  void SaveSelectionToChosenFile(const std::function<QString()>& chooseTarget);
  // Attach: appends the selected records to the existing file chooseTarget
  // names (empty: cancelled), opened by openTarget as the list's kind. The
  // listed file is refused, as is a file of another kind or body.
  using TTargetOpener = std::function<std::unique_ptr<TClassObjectFileAbstract>(const QString& fileName)>;
  void AttachSelectionToChosenFile(const std::function<QString()>& chooseTarget, const TTargetOpener& openTarget);
  void SelectAllRecords();
  void RunCommand(TListCommand command);
  // Re-reads the file's header and the shown page (the watcher calls it).
  virtual void RefreshList();
  // Takes the program's language, the body's drift unit and the fonts, and
  // shows texts, columns and rows again.
  void Repaint() override;
  // Closes the window (its child window in the main window's area too).
  void CloseWindow();
  // What the window told about the file when it opened (empty: nothing was wrong).
  const QString& DamageMessage() const { return mDamageMessage; }

 protected:
  // Tells a message about the file once the window has opened (none when empty).
  void TellDamage(const QString& message);
  // --- Hooks of the kinds ---
  virtual void SetListColumns() = 0;
  // Reads the records from ListFromPos on into the data rows.
  virtual void FillList() = 0;
  virtual void UpdateRecordPointer();
  virtual void PaintControls();
  // The window's caption: the title text, the current body and, after a
  // dash, name (the observer or the file) when there is one.
  void SetListCaption(TStringID title, const QString& name);
  virtual int GetIndexNextOfJulianDate(double jd);
  virtual bool DeleteRecords(const TClassSelectionList& ranges);
  // Sorts the file by the kind's list criteria on a worker, with a progress
  // window whose Cancel stops it; reports a failure in a message box.
  virtual bool SortRecordsChronologically();
  // Asked before a sort; kinds whose sort opens a dialog of its own skip the question.
  virtual bool ConfirmSort();
  // The sound and message at the end of a sort.
  void ReportSortResult(const TSortResult& result);
  virtual void MouseDoubleClickCall() {}
  virtual void ContextHelpCall() {}
  virtual QString GetSortingCaption() const;
  // Whether the kind has this command at all; the frame's rules decide when.
  virtual bool Offers(TListCommand command) const;
  // Commands the kind runs itself (edit, new, print, export, ...).
  virtual void RunKindCommand(TListCommand) {}

  // --- For the kinds ---
  // Opens the file as asked (for reading, or for writing where it can) and
  // closes it again: the mode it reached.
  static TListFileMode ProbeFileMode(TClassObjectFileAbstract& file, bool readOnly);
  // The file and the mode reached when the kind opened it at creation.
  void SetObjectFile(TClassObjectFileAbstract* file, TListFileMode modeReached);
  // A file that is not an object-position record file: the frame pages,
  // selects, deletes and watches through source; the kind stays its owner.
  void SetRecordSource(TListRecordSource* source, TListFileMode modeReached);
  TListRecordSource* RecordSource() const { return mSource; }
  // Another column set than the record lists' (before SetListColumns shows slots).
  void SetColumnSet(const TListColumnSet& set) { mColumns.SetColumnSet(set); }
  // The header text of a visible slot; the record lists' headers by default.
  virtual QString ColumnHeader(int slot, const TListHeaderState& state) const;
  // After the kind's constructor: columns, first fill, the cursor on
  // gotoIndex (-1: none), and the watcher on the file.
  void FinishConstruction(int32_t gotoIndex);
  void SetSlotVisible(int slot, bool visible) {
    if (slot >= 0 && slot < mColumns.SlotCount()) mColumns.mVisible[size_t(slot)] = visible;
  }
  bool SlotShown(int slot) const { return slot >= 0 && slot < mColumns.SlotCount() && mColumns.mVisible[size_t(slot)]; }
  // The slot of a grid column (the record number is grid column 0); -1 for none.
  int SlotOfGridColumn(int gridColumn) const { return mColumns.SlotOf(gridColumn); }
  int DataRows() const;
  void SetCell(int dataRow, int slot, const QString& text);
  void SetRowMarker(int dataRow, bool outsideLimits);
  void ClearRow(int dataRow);
  void SetModificationsDescription(const QString& text);
  // Lists of files without dates or list formats: no go-to fields, list
  // format buttons or help button; the line above the grid stays for the kind.
  void HideRecordListControls();
  // Lists of files without dates: no go-to-date field nor the line above the grid.
  void HideDateControls();
  // The grid column (record number: 0) of the last click in a data row; -1 before any.
  int CurrentGridColumn() const { return mCurrentGridColumn; }
  QString GetModificationsDescription(TObjectDataType dataType, double value) const;
  bool LongitudesModified() const;
  bool IsWritable() const {
    return mFileModeIfOpen == TListFileMode::kCreated || mFileModeIfOpen == TListFileMode::kWritable;
  }
  void SetDateFieldText(const QString& text);
  void FormResize();
  void UpdateStatusBar();
  // A note in the status bar's middle panel, for lists whose files know no
  // sort state (a record of the page that could not be read); empty: none.
  void SetStatusNote(const QString& note);
  TFileWatch* FileWatch() const { return mWatcher; }
  // Runs work (a dialog reading the window's file) with the watcher paused, so
  // that the list is not refreshed from the file meanwhile.
  void WithWatcherPaused(const std::function<void()>& work);
  // The records a command acts on: the selected ones, or the whole file.
  TClassSelectionList CommandSelection(bool wholeFile) const;

  TClassConfig& Config() const { return *mConfig; }
  // The program's configuration the window was opened with (Config() is its copy).
  TClassConfig& GlobalConfig() const { return mGlobalConfig; }
  const TConfigViewerEnvironment& Env() const { return *mEnv; }
  TClassObjectFileAbstract* mObjectFile = nullptr;
  TListFileMode mFileModeIfOpen = TListFileMode::kClosed;
  TClassObjectPositionModification* mModData = nullptr;
  TRecordOrientationOffsets* mOfsData = nullptr;  // none unless a selection's input file was given
  TRecordChartShift* mGraData = nullptr;
  TListAspect mListAspect = _Short;
  bool mFormCreationInProgress = true;
  bool mFormResizeInProgress = false;
  bool mFormDestroyInProgress = false;
  bool mUpdateDatePointer = false;
  QMenu* mPopupMenuRecords = nullptr;
  QMenu* mPopupMenuFile = nullptr;

  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildGrid();
  // Columns, texts and rows anew; fitWidth: the window takes the columns' width.
  void RebuildList(bool fitWidth);
  void LayOutControls(QPushButton* help);
  void BuildMenus();
  void Connect();
  void StartWatcher();
  void TellDamage();
  void SetListHeader();
  int SetColumnWidths(double factor);
  void LayOutColumns();
  void OnScroll(int value);
  void SetPosition(int32_t position);
  void RefreshPointer();
  void UpdateCommandStates();
  bool ListKeyPressed(QKeyEvent* event);
  void ListClicked(const QPoint& viewportPos, Qt::KeyboardModifiers modifiers);
  void RowClicked(int dataRow, Qt::KeyboardModifiers modifiers);
  void GoToRecordButtonClick();
  void GoToDateButtonClick();
  void DeleteSelected();
  void SortChronologically();
  // The export dialog on the selected records or on the whole file.
  void ExportRecords(bool wholeFile);
  void ShowFileInfo();
  // The drift tools the frame installed (lists/ui/list_drift_tools.h).
  void RunDriftOfSelection();
  void EditLongModData();
  void WriteBackListingSettings();
  TListView View() const;
  TCellColors CellColorsAt(int dataRow, int gridColumn) const;

  TClassConfig& mGlobalConfig;
  std::unique_ptr<TClassConfig> mConfig;
  std::unique_ptr<TConfigViewerEnvironment> mEnv;
  TPlanet mBody;  // the body whose listing settings this window uses
  std::unique_ptr<TClassConfigListing> mListingAtOpen;
  std::unique_ptr<TClassObjectPositionModification> mOwnModData;
  std::unique_ptr<TRecordChartShift> mOwnGraData;
  TClassObjectPositionModification* mGivenModData = nullptr;
  std::unique_ptr<TClassObjectPositionModification> mGivenModAtOpen;

  TListColumns mColumns;
  std::unique_ptr<TObjectFileRecordSource> mOwnSource;
  TListRecordSource* mSource = nullptr;
  TListCursor mCursor;
  int32_t mListFromPos = 0;
  int mListWidthNormal = 1000000;
  double mDpiScale = 1.0;
  bool mUpdateListPointer = false;
  bool mListFocused = false;
  // A record number is typed: the jump waits for Enter or a pause, and the
  // jump it makes leaves the typed text as it stands.
  QTimer* mGoToRecordTimer = nullptr;
  bool mGoToRecordFromField = false;
  int mCurrentGridColumn = -1;

  TRecordListModel* mModel = nullptr;
  QTableView* mList = nullptr;
  QScrollBar* mScrollBar = nullptr;
  QLabel* mStatus[3] = {};
  QLabel* mGotoRecordDsc = nullptr;
  QLineEdit* mRecordNoMaskEdit = nullptr;
  QLabel* mGotoDateDsc = nullptr;
  QLineEdit* mGoToDatEdit = nullptr;
  QLabel* mGotoDateFormat = nullptr;
  QLineEdit* mDescrModifications = nullptr;
  QPushButton* mBtnFileMenu = nullptr;
  QPushButton* mBtnRecordsMenu = nullptr;
  QPushButton* mAspectButtons[3] = {};
  QPushButton* mButtonClose = nullptr;
  std::array<QAction*, kListCommandCount> mActions{};
  TFileWatch* mWatcher = nullptr;
  QString mDamageMessage;
  QString mStatusNote;
};
