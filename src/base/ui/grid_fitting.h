#pragma once

// Sizing of a window's grid (a QTableView): column titles that are never cut,
// the header's colours following the keyboard, and a height of whole rows.

#include <vector>

class QSpacerItem;
class QTableView;

// The grid's column titles in the caption colours while the grid has the
// keyboard, in the button colours otherwise.
void ShowHeaderFocus(QTableView* view, bool focused);

// The width a column needs to show its title uncut, also in bold: the title's
// text plus the header section's margins.
int ColumnTitleWidth(const QTableView* view, int column);

// Sets the columns to their design widths, widened where a title would be cut,
// and keeps the grid wide enough to show them all without scrolling.
void SetColumnWidthsShowingTitles(QTableView* view, const std::vector<int>& designWidths);

// The grid's height for `rows` whole data rows: the header, the frame and a
// visible horizontal scroll bar included.
int GridHeightForRows(const QTableView* view, int rows);

// Cuts the grid's height to whole rows; `below` (a spacer right under the grid
// in the same layout) takes the rest.
void FitGridToWholeRows(QTableView* view, QSpacerItem* below);
