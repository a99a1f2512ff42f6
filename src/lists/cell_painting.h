#pragma once
// How a record list paints its cells: background and text colours of fixed,
// selected, marked, unselected, read-only and out-of-limits rows, the tinted
// columns, the bold longitude and latitude columns, and where the text of a
// cell starts.

#include "lists/list_columns.h"

#include <QColor>
#include <QString>

struct TCellColors {
  QColor mBackground;
  QColor mText;
  bool mBold = false;
  bool mEmpty = false;  // a row below the last record: grid colour, no text
};

inline const QColor kTintColor(220, 230, 220);
inline const QColor kFixedColor(240, 240, 240);
inline const QColor kMarkedColor(128, 0, 0);
inline const QColor kReadOnlyColor(255, 251, 240);
inline const QColor kOutsideLimitsText(128, 128, 128);
inline const QColor kOutsideLimitsBackground(192, 192, 192);

// One data cell (row >= 1, column >= 1) as the list sees it.
struct TCellState {
  int mSlot = 0;
  // The slot's entry in a list's own column set; null: the record lists' slot,
  // with their bold longitude and latitude rule.
  const TListSlot* mSlotInfo = nullptr;
  bool mBeyondLastRecord = false;
  bool mSelected = false;
  bool mMarked = false;
  bool mOutsideLimits = false;  // the row marker
  bool mWritable = false;       // the list was opened for writing
  bool mLongitudesModified = false;
  QString mSystemText;  // "1", "2", "3" or empty
};

// Header row and first column: fixed colour, black; headers bold while the
// list has the focus, first-column cells never.
TCellColors FixedCellColors(bool headerRow, bool listFocused);
TCellColors DataCellColors(const TCellState& state);
// The record's system text for the bold rule: "1" for a body with one system,
// else the text of the row's system cell.
QString BoldSystemText(TPlanet currentBody, const QString& systemCellText);
bool IsBoldSlot(int slot, bool longitudesModified, const QString& systemText);
// Left edge of a cell's text by the slot's alignment.
int CellTextLeft(int alignment, int left, int right, int textWidth);
