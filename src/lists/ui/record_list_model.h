#pragma once
// The grid of a record list window: a table model that holds only the cells
// of the rows on screen (the page the window's kind filled), and the delegate
// that paints each cell with the list's colours.

#include <QAbstractTableModel>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

struct TCellColors;

// Grid column 0 (the record number) is the vertical header; model column c
// is grid column c + 1. Model row r is data row r (grid row r + 1).
class TRecordListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  // New shape; every cell empty, no markers.
  void Reshape(int dataRows, int gridColumns);
  int DataRows() const { return int(mCells.size()); }
  int GridColumns() const { return mGridColumns; }

  void SetCell(int dataRow, int gridColumn, const QString& text);
  QString Cell(int dataRow, int gridColumn) const;
  void SetMarker(int dataRow, bool outsideLimits);
  bool Marker(int dataRow) const;
  void ClearRow(int dataRow);
  void SetHeaders(const QStringList& gridHeaders);
  QString Header(int gridColumn) const { return mHeaders.value(gridColumn); }
  // Tells the views that the page was filled anew.
  void PageChanged();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<QStringList> mCells;
  std::vector<bool> mMarkers;
  QStringList mHeaders;
  int mGridColumns = 1;
};

// Paints a data cell with the colours its list gives for (data row, grid
// column), the text placed by the column's alignment and clipped to the cell.
class TRecordListDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using TColorsOf = std::function<TCellColors(int dataRow, int gridColumn)>;
  using TAlignmentOf = std::function<int(int gridColumn)>;
  TRecordListDelegate(TColorsOf colors, TAlignmentOf alignment, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TColorsOf mColors;
  TAlignmentOf mAlignment;
};
