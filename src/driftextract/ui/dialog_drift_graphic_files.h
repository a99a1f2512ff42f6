#pragma once
// The data files of a drift-rate chart: drift-data, drift-averages and
// single-drift files in a table, one row per file, with whether and where it
// is drawn, its markers, sizes, colours, error bars, polyline, labels and
// drift correction. The dialog edits a copy of the chart window's
// configuration; OK hands the chart settings back, Cancel changes nothing.

#include "base/color.h"
#include "base/string_id.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QVBoxLayout;
class TClassClipboard;
class TClassConfig;
class TClassConfigDriftGraphic;
class TClassDriftGraFilesListElement;

// The columns of the file table.
enum TDriftGraFilesColumn : int {
  kDgfUse = 0,
  kDgfName,
  kDgfPosition,
  kDgfMarker,
  kDgfMarkerSize,
  kDgfMarkerColour,
  kDgfErrorBars,
  kDgfMinColour,
  kDgfMaxColour,
  kDgfSingleMarker,
  kDgfSingleSize,
  kDgfPolyline,
  kDgfLineStyle,
  kDgfLineWidth,
  kDgfDriftLabel,
  kDgfLongLabel,
  kDgfLatLabel,
  kDgfNameLabel,
  kDgfCorrection,
  kDgfColumns
};

// The list of the chart settings as a table. A list without files shows one
// empty row. The cell texts are made from the entries; the file check of
// every entry runs in Refresh, not while painting.
class TDriftGraphicFilesModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Item role: the entry's number value of a cell (marker kind, size, colour).
  static constexpr int kValueRole = Qt::UserRole + 1;

  TDriftGraphicFilesModel(QObject* parent, const TClassConfig& config, TClassConfigDriftGraphic& settings);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Runs the file check of every entry and shows the rows again; rebuild:
  // the number or order of the rows changed.
  void Refresh(bool rebuild);
  QString CellText(int row, int column) const;
  QString PathOf(int row) const;
  TClassDriftGraFilesListElement* Entry(int row) const;
  // Whether a column applies to the chart kind (other columns are hidden).
  bool IsColumnShown(int column) const;
  // Whether the entry's value in a cell can be edited (a switched-on, valid
  // file and a column that applies to its kind).
  bool IsEditable(int row, int column) const;
  void SetCurrentRow(int row) { mCurrentRow = row; }
  int CurrentRow() const { return mCurrentRow; }

 private:
  const TClassConfig& mConfig;
  TClassConfigDriftGraphic& mSettings;
  int mCurrentRow = -1;
};

class TDialogDriftGraphicFiles : public QDialog {
  Q_OBJECT

 public:
  // parentConfig: the chart window's configuration, which takes the chart
  // settings of its body after OK.
  TDialogDriftGraphicFiles(QWidget* parent, TClassConfig& parentConfig, TClassConfig& globalConfig,
                           TClassClipboard* globalClipboard);
  ~TDialogDriftGraphicFiles() override;

  // After the program's language or fonts changed.
  void Repaint();

  // --- Commands (keys, mouse, menu; also for tests) ---
  void CommandAddFilesClick();
  // Appends the files, sorted by name with case ignored: on, at the next positions.
  void AddFiles(QStringList fileNames);
  void CommandDeleteFileClick();
  void CommandDeleteAllFilesClick();
  void ToggleUse(int row);
  void AllFilesOnOff();
  void ResetFileNameOrder();
  void ResetDrawingOrder();
  void SetOptimumDriftCorrectionValue();
  void OpenFile(int row);
  void ShowFileInfo(int row);
  // A value picked for a cell: a marker kind, line style or Yes (1) / No (0).
  void SetCellValue(int row, int column, int value);
  // One step of a number or kind: delta +1 (up) or -1 (down), kept in range.
  void StepCell(int row, int column, int delta);
  // A typed drift correction in the chart's unit; false (nothing stored) when
  // it is not a number.
  bool SetDriftCorrection(int row, const QString& text);
  void SetColour(int row, int column, TColor colour);
  void PickCellColour(int row, int column);
  // The reset and on/off commands of the menu and of the header's double click.
  void HeaderCommand(int column);
  void UpdatePopupMenu();
  // The drift-correction editor's text changed: the status bar tells whether
  // it is a number.
  void CheckDriftCorrectionInput(const QString& text);

  int RowCount() const;
  int CurrentRow() const;
  void SetCurrentRow(int row);
  TClassConfigDriftGraphic& Settings() const;
  TDriftGraphicFilesModel* Model() const { return mModel; }
  QString StatusText() const;
  bool StatusIsBold() const;

  QTableView* DataFilesList = nullptr;
  QLabel* StatusBar = nullptr;
  QPushButton *ButtonOK = nullptr, *ButtonCancel = nullptr, *ContextHelp = nullptr, *ListEditBtn = nullptr;
  QMenu* PopupMenuFileList = nullptr;
  QAction *DateiOeffnen1 = nullptr, *DateiInfo1 = nullptr, *CommandAddFiles = nullptr, *CommandDeleteFile = nullptr,
          *Dateiaktivieren1 = nullptr, *SetOptimumDriftCorrection = nullptr, *CommandDeleteAllFiles = nullptr,
          *AllFilesOnOffAction = nullptr, *ResetFileNameOrderAction = nullptr, *ResetDrawingOrderAction = nullptr;
  // The reset and on/off family, by the column whose header runs the same command.
  QAction* mResetActions[kDgfColumns] = {};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void BuildFileGrid(QVBoxLayout* top);
  void BuildButtonRow(QVBoxLayout* top);
  void BuildFileListMenu();
  void ConnectControls();
  void SetDialogTexts();
  void UpdateDialog();
  void ShowFileInStatusBar();
  void Refresh(bool rebuild);
  bool GridKey(QKeyEvent* key);
  QString Text(TStringID id) const;
  int Body() const;

  TClassConfig& mParentConfig;
  TClassConfig& mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  std::unique_ptr<TClassConfig> mConfig;
  TDriftGraphicFilesModel* mModel = nullptr;
  bool mDlgInitialisierung = true;
  bool mSaveSettings = false;
};
