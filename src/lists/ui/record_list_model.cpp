/*
 * Holds the texts and outside-limits markers of one page of rows and paints its cells. Reshape has
 * to set the size first; SetCell and SetMarker then fill the page silently, and PageChanged makes
 * the views read it again. Column 0 leaves through the vertical header, the others through data().
 * The delegate takes the text from the model and the colours and alignment from its two callbacks.
 */
#include "lists/ui/record_list_model.h"

#include "lists/cell_painting.h"

#include <QPainter>

void TRecordListModel::Reshape(int dataRows, int gridColumns) {
  beginResetModel();
  // At least column 0 remains, so columnCount cannot become negative.
  mGridColumns = std::max(gridColumns, 1);
  mCells.assign(size_t(std::max(dataRows, 0)), QStringList());
  for (QStringList& row : mCells) row.resize(mGridColumns);
  mMarkers.assign(mCells.size(), false);
  mHeaders.resize(mGridColumns);
  endResetModel();
}

void TRecordListModel::SetCell(int dataRow, int gridColumn, const QString& text) {
  // Cells outside the page are ignored, so callers need not check the shape.
  if (dataRow < 0 || dataRow >= DataRows() || gridColumn < 0 || gridColumn >= mGridColumns) return;
  mCells[size_t(dataRow)][gridColumn] = text;
}

QString TRecordListModel::Cell(int dataRow, int gridColumn) const {
  if (dataRow < 0 || dataRow >= DataRows()) return {};
  // value() returns an empty text for a column out of range, so only the row needs a check.
  return mCells[size_t(dataRow)].value(gridColumn);
}

void TRecordListModel::SetMarker(int dataRow, bool outsideLimits) {
  if (dataRow >= 0 && dataRow < DataRows()) mMarkers[size_t(dataRow)] = outsideLimits;
}

bool TRecordListModel::Marker(int dataRow) const {
  return dataRow >= 0 && dataRow < DataRows() && mMarkers[size_t(dataRow)];
}

void TRecordListModel::ClearRow(int dataRow) {
  if (dataRow < 0 || dataRow >= DataRows()) return;
  for (QString& cell : mCells[size_t(dataRow)]) cell.clear();
  mMarkers[size_t(dataRow)] = false;
}

void TRecordListModel::SetHeaders(const QStringList& gridHeaders) {
  mHeaders = gridHeaders;
  mHeaders.resize(mGridColumns);
  // Five grid columns make model columns 0 to 3, hence the last one is mGridColumns - 2.
  if (mGridColumns > 1) emit headerDataChanged(Qt::Horizontal, 0, mGridColumns - 2);
}

void TRecordListModel::PageChanged() {
  if (DataRows() == 0) return;
  if (mGridColumns > 1) emit dataChanged(index(0, 0), index(DataRows() - 1, mGridColumns - 2));
  emit headerDataChanged(Qt::Vertical, 0, DataRows() - 1);
}

// The table is flat: a valid parent has no children.
int TRecordListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : DataRows(); }

int TRecordListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : mGridColumns - 1; }

QVariant TRecordListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  return Cell(index.row(), index.column() + 1);
}

QVariant TRecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return mHeaders.value(section + 1);
  return Cell(section, 0);
}

TRecordListDelegate::TRecordListDelegate(TColorsOf colors, TAlignmentOf alignment, QObject* parent)
    : QStyledItemDelegate(parent), mColors(std::move(colors)), mAlignment(std::move(alignment)) {}

void TRecordListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int gridColumn = index.column() + 1;
  const TCellColors c = mColors(index.row(), gridColumn);
  const QRect r = option.rect;
  if (r.isEmpty()) return;
  painter->save();
  // An empty cell gets the window colour, so it looks like background. Both exits restore the
  // painter.
  if (c.mEmpty) {
    painter->fillRect(r, option.palette.window());
    painter->restore();
    return;
  }
  painter->fillRect(r, c.mBackground);
  QFont font = option.font;
  font.setBold(c.mBold);
  painter->setFont(font);
  painter->setPen(c.mText);
  const QString text = index.data(Qt::DisplayRole).toString();
  const QFontMetrics metrics(font);
  const int left = CellTextLeft(mAlignment(gridColumn), r.left(), r.right(), metrics.horizontalAdvance(text));
  painter->setClipRect(r);
  // drawText expects the baseline: top 40 and ascent 12 give y = 54, which leaves 2 pixels above
  // the text.
  painter->drawText(QPoint(left, r.top() + 2 + metrics.ascent()), text);
  painter->restore();
}
