/*
 * Chooses colours, weight and text start of list cells from plain state values. DataCellColors
 * settles its cases in order: past the last record, then selected, then all others. It takes the
 * weight from IsBoldSlot, which compares against a system text of the form BoldSystemText returns.
 */
#include "lists/cell_painting.h"

#include "astro/planet_constants.h"

TCellColors FixedCellColors(bool headerRow, bool listFocused) {
  return {kFixedColor, Qt::black, headerRow && listFocused, false};
}

bool IsBoldSlot(int slot, bool longitudesModified, const QString& systemText) {
  if (slot == 17 || slot == 12) return true;
  if (slot < 9 || slot > 11) return false;
  if (longitudesModified) return true;
  // Slot 10 is bold for system text "2", since 10 - 8 = 2.
  return systemText == QString::number(slot - 8);
}

QString BoldSystemText(TPlanet currentBody, const QString& systemCellText) {
  return NumberOfLongitudeSystems(currentBody) < 2 ? QStringLiteral("1") : systemCellText.trimmed();
}

TCellColors DataCellColors(const TCellState& s) {
  TCellColors c;
  if (s.mBeyondLastRecord) {
    c.mEmpty = true;
    return c;
  }
  c.mBold = !s.mSlotInfo && IsBoldSlot(s.mSlot, s.mLongitudesModified, s.mSystemText);
  if (s.mSelected) {
    if (s.mOutsideLimits) {
      c.mBackground = kOutsideLimitsBackground;
      c.mText = kOutsideLimitsText;
    } else {
      c.mBackground = s.mMarked ? kMarkedColor : QColor(Qt::black);
      c.mText = Qt::white;
    }
    return c;
  }
  const bool tinted = s.mSlotInfo ? s.mSlotInfo->mTinted : ListSlot(s.mSlot).mTinted;
  c.mBackground = tinted ? kTintColor : (s.mWritable ? QColor(Qt::white) : kReadOnlyColor);
  c.mText = s.mOutsideLimits ? kOutsideLimitsBackground : QColor(Qt::black);
  return c;
}

int CellTextLeft(int alignment, int left, int right, int textWidth) {
  switch (alignment) {
    case kAlignLeft: return left + 3;
    // With edges 10 and 60 and a text 20 wide, the text starts at 10 + 25 - 10 = 25.
    case kAlignCentre: return left + (right - left) / 2 - textWidth / 2;
    case kAlignRight: return right - textWidth - 4;
    default: return left + 2;
  }
}
