#include "base/ui/grid_fitting.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QPalette>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QTableView>

void ShowHeaderFocus(QTableView* view, bool focused) {
  QHeaderView* header = view->horizontalHeader();
  const QPalette base = view->palette();
  QPalette colours = base;
  if (focused) {
    colours.setColor(QPalette::Button, base.color(QPalette::Highlight));
    colours.setColor(QPalette::Window, base.color(QPalette::Highlight));
    colours.setColor(QPalette::ButtonText, base.color(QPalette::HighlightedText));
  } else {
    colours.setColor(QPalette::ButtonText, Qt::black);
  }
  header->setPalette(colours);
  header->viewport()->update();
}

int ColumnTitleWidth(const QTableView* view, int column) {
  const QHeaderView* header = view->horizontalHeader();
  // The title's text plus the section's margins on both sides.
  const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
  const QString title = view->model() ? view->model()->headerData(column, Qt::Horizontal).toString() : QString();
  // The style draws the title of a column holding the selection in bold.
  QFont bold = header->font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(title) + margins;
}

void SetColumnWidthsShowingTitles(QTableView* view, const std::vector<int>& designWidths) {
  int total = 0;
  for (int c = 0; c < int(designWidths.size()); ++c) {
    const int width = std::max(designWidths[size_t(c)], ColumnTitleWidth(view, c));
    view->setColumnWidth(c, width);
    if (!view->isColumnHidden(c)) total += width;
  }
  const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
  view->setMinimumWidth(total + 2 * view->frameWidth() + scrollBar);
}

namespace {

// Everything of the grid's height that is not data rows.
int GridChrome(const QTableView* view) {
  const QHeaderView* header = view->horizontalHeader();
  const QScrollBar* bar = view->horizontalScrollBar();
  const int headerHeight = header->isHidden() ? 0 : std::max(header->height(), header->sizeHint().height());
  return headerHeight + 2 * view->frameWidth() + (bar->isVisible() ? bar->height() : 0);
}

}  // namespace

int GridHeightForRows(const QTableView* view, int rows) {
  return rows * std::max(1, view->verticalHeader()->defaultSectionSize()) + GridChrome(view);
}

void FitGridToWholeRows(QTableView* view, QSpacerItem* below) {
  QWidget* window = view->parentWidget();
  if (!below || !window || !window->layout()) return;
  QLayout* layout = window->layout();
  layout->activate();
  // A window resized while hidden (a child window the frame maximises is)
  // gets its resize event only when shown again, after the one of the window
  // it lies in: its layout has not placed the grid and the spacer for the new
  // size yet, so it does that here.
  const QRect area = window->testAttribute(Qt::WA_LayoutOnEntireRect) ? window->rect() : window->contentsRect();
  if (layout->geometry() != area) layout->setGeometry(area);
  const int slot = view->height() + below->geometry().height();
  const int rowHeight = std::max(1, view->verticalHeader()->defaultSectionSize());
  const int chrome = GridChrome(view);
  const int rows = std::max(1, (slot - chrome) / rowHeight);
  const int height = std::min(slot, rows * rowHeight + chrome);
  if (view->maximumHeight() != height) view->setMaximumHeight(height);
}
