#pragma once
// The grid of the map window's images: one row per entry of the map
// settings' image list, one column per per-image value. The model reads and
// writes the entries' values directly, so showing and editing never round a
// value through its cell text; what a cell shows is for display only.

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QTableView>

#include <functional>

class QWidget;
class TClassConfig;
class TClassConfigMapComputation;
class TConfigMapComputationImageMeasurementSettings;

class TMapImageGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum TColumn {
    kNumber = 0,
    kName,
    kChannel,
    kBrightness,
    kContrast,
    kGamma,
    kLimbCorrection,
    kLimbMeasure,
    kLongitudeFrom,
    kLongitudeTo,
    kCentralMeridian,
    kSystem,
    kLatitudeFrom,
    kLatitudeTo,
    kColumnCount
  };

  // settings() gives the list shown; it may be replaced as a whole (load, reset).
  TMapImageGridModel(const TClassConfig& config, std::function<TClassConfigMapComputation&()> settings,
                     QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Edit role: the channel or yes/no index, a number, or a longitude or
  // latitude text; a value out of its range is refused (false).
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The list changed as a whole: rows and texts are read again.
  void Reload();
  bool IsImageActive(int row) const;
  void ToggleActive(int row);
  // One step of a spin column (brightness, contrast, gamma, limb measure) on
  // row; with allRows the row's new value goes to every entry. False for
  // another column or an inactive or missing row.
  bool ChangeSpinCell(int row, int column, bool up, bool fast, bool allRows);
  // Sets column of every entry to value (as setData would for one row).
  bool SetAllRows(int column, const QVariant& value);

  // The display texts of the drop-down columns.
  // The channel and yes/no texts in the configuration's language of the moment.
  void SetTexts();
  const QStringList& ChannelTexts() const { return mChannelTexts; }
  const QStringList& YesNoTexts() const { return mYesNoTexts; }
  static bool IsEditable(int column);
  static bool IsSpinColumn(int column);
  static bool IsChoiceColumn(int column) { return column == kChannel || column == kLimbCorrection; }
  static bool IsRangeColumn(int column);

  // What the cell colours depend on besides the entry: the grid's current
  // cell (its row is the selected one), a run going on, and whether the grid
  // has the keyboard (the header's colours).
  void SetCurrentCell(int row, int column);
  void SetRunning(bool running);
  void SetGridFocused(bool focused);

  // Values changed by an edit (the window checks its input again).
  std::function<void()> mOnEdited;

 private:
  TConfigMapComputationImageMeasurementSettings* Entry(int row) const;
  QString Text(int row, int column) const;
  bool SetValue(TConfigMapComputationImageMeasurementSettings& entry, int column, const QVariant& value) const;
  void RowChanged(int row);
  QColor Background(int row, int column, bool active) const;
  QColor Foreground(int row, int column, bool active) const;

  const TClassConfig& mConfig;
  std::function<TClassConfigMapComputation&()> mSettings;
  QStringList mChannelTexts, mYesNoTexts;
  int mRows = 0;
  int mCurrentRow = -1, mCurrentColumn = -1;
  bool mRunning = false, mGridFocused = false;
};

// The grid's column widths from its design width of 791 pixels (times the
// GUI scale): fixed shares for every column but the name, which takes what
// the grid has beyond that width. arrowWidth: the width of a scroll bar's
// arrow. The widths are set again whenever the grid is resized.
void SetMapGridColumnWidths(QTableView* view, double scale, int arrowWidth);

// Lays a cell editor over the column's header cell (a column set for all
// rows at once): a spin button (keepWidth) keeps its width at the cell's right
// edge with the header's height, any other editor covers the header cell.
// The editor's parent may be any widget of the grid's window.
void PlaceEditorOverHeader(QTableView* view, QWidget* editor, int column, bool keepWidth);

// The grid's view: it asks for the height of kStartRows whole rows, so the
// window opens with that many images in sight.
class TMapImageGridView : public QTableView {
  Q_OBJECT

 public:
  static constexpr int kStartRows = 7;
  using QTableView::QTableView;
  QSize sizeHint() const override;
};
