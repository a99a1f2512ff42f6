/*
 * Computes page areas, page ranges and line heights for list printing from plain numbers.
 * AreaOnPaper turns the margins into paper pixels; GetPrintRect then shifts them to the canvas
 * origin, and GetPreviewRects scales them onto a thumbnail. A chosen end page is compared with the
 * number of pages in CanPrint, not in GetLastPage.
 */
#include "lists/list_print_layout.h"

#include <cmath>

// Halves go to even under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double value) { return int(std::nearbyint(value)); }

TPrinterMinimumMargins GetPrinterMinimumMargins(const TPrinterMetrics& p) {
  TPrinterMinimumMargins m;
  if (!p.valid || p.dpiX <= 0 || p.dpiY <= 0) return m;
  m.left = RoundHalfEven(p.minLeftMM);
  m.top = RoundHalfEven(p.minTopMM);
  // The printable size is cut, not rounded, so that CanPrint does not allow a fraction of a
  // millimetre too much.
  m.printableWidth = int(p.printableWidthMM);
  m.printableHeight = int(p.printableHeightMM);
  return m;
}

namespace {
// The area in paper pixels, before the canvas offset.
TPrintRect AreaOnPaper(const TPrinterMetrics& p, const TListPrintData& s, int page) {
  const double kx = p.dpiX / 25.4;
  const double ky = p.dpiY / 25.4;
  TPrintRect r;
  const bool swap = s.mDoublePage && page % 2 == 0;
  const int leftMM = swap ? s.mPosRightMM : s.mPosLeftMM;
  const int rightMM = swap ? s.mPosLeftMM : s.mPosRightMM;
  r.left = RoundHalfEven(leftMM * kx);
  r.right = p.paperWidth - RoundHalfEven(rightMM * kx);
  r.top = RoundHalfEven(s.mPosTopMM * ky);
  r.bottom = p.paperHeight - RoundHalfEven(s.mPosBottomMM * ky);
  return r;
}
}  // namespace

bool GetPrintRect(const TPrinterMetrics& p, const TListPrintData& s, int page, TPrintRect& rect) {
  rect = {};
  if (!p.valid) return false;
  rect = AreaOnPaper(p, s, page);
  // The offset moves the origin from the paper's corner to the canvas: a left edge 200 pixels into
  // the paper with offsetX 50 lies at 150.
  rect.left -= p.offsetX;
  rect.right -= p.offsetX;
  rect.top -= p.offsetY;
  rect.bottom -= p.offsetY;
  return true;
}

bool GetPreviewRects(const TPrinterMetrics& p, const TListPrintData& s, int page, int w, int h, TPrintRect& paper,
                     TPrintRect& area) {
  if (!p.valid || p.paperWidth <= 0 || p.paperHeight <= 0) return false;
  const TPrintRect a = AreaOnPaper(p, s, page);
  const double ratio = double(p.paperHeight) / p.paperWidth;
  // Landscape fills the width and centres the height. Paper of 3000 x 2100 on a 200 x 200
  // thumbnail gets e = 140 and runs from 30 to 170.
  if (!s.mPortrait) {
    const int e = RoundHalfEven(w * ratio);
    paper = {0, h / 2 - e / 2, w, h / 2 - e / 2 + e};
  } else {
    const int e = RoundHalfEven(h / ratio);
    paper = {w / 2 - e / 2, 0, w / 2 - e / 2 + e, h};
  }
  const double sx = double(paper.Width()) / p.paperWidth;
  const double sy = double(paper.Height()) / p.paperHeight;
  area = {paper.left + RoundHalfEven(a.left * sx), paper.top + RoundHalfEven(a.top * sy),
          paper.left + RoundHalfEven(a.right * sx), paper.top + RoundHalfEven(a.bottom * sy)};
  return true;
}

int GetFirstPage(const TListPrintData& s) {
  if (s.mPrintAll) return 1;
  if (s.mPrintPagesFrom > 0 && s.mPrintPagesFrom <= s.mPrintPagesTo) return s.mPrintPagesFrom;
  return 1;
}

int GetLastPage(const TListPrintData& s, int numberOfPages) {
  if (s.mPrintAll) return numberOfPages;
  const int first = GetFirstPage(s);
  // The last page is never below the first, so at least one page remains: from 0 and to 0 give
  // page 1 for both.
  return s.mPrintPagesTo > first ? s.mPrintPagesTo : first;
}

bool CanPrint(const TListPrintData& s, int numberOfPages, const TPrinterMinimumMargins& m) {
  const bool range = s.mPrintAll || (s.mPrintPagesFrom >= 1 && s.mPrintPagesTo >= 1 &&
                                     s.mPrintPagesFrom <= s.mPrintPagesTo && s.mPrintPagesTo <= numberOfPages);
  // The right and bottom margins are held against the left and top minimum, since no separate
  // minimum exists for them.
  const bool margins = s.mPosTopMM >= m.top && s.mPosBottomMM >= m.top && s.mPosLeftMM >= m.left &&
                       s.mPosRightMM >= m.left && s.mPosLeftMM + s.mPosRightMM < m.printableWidth &&
                       s.mPosTopMM + s.mPosBottomMM < m.printableHeight;
  return range && margins;
}

std::vector<int> PagesToPrint(int firstPage, int lastPage, TPagePrinting type) {
  std::vector<int> pages;
  for (int p = firstPage; p <= lastPage; ++p) {
    if (type == _EvenPages && p % 2 != 0) continue;
    if (type == _OddPages && p % 2 == 0) continue;
    pages.push_back(p);
  }
  return pages;
}

int PrintFontHeight(int sizePt, double ppi) { return RoundHalfEven(sizePt * ppi / 72.0); }

// Rounding happens twice: 10 pt at 300 ppi gives 42 pixels, then 54.6 becomes 55.
int PrintLineHeight(int sizePt, double ppi) { return RoundHalfEven(PrintFontHeight(sizePt, ppi) * 1.3); }

int RecordsPerPage(int areaHeight, int lineHeight, int headerLines) {
  if (lineHeight <= 0) return 1;
  const int n = areaHeight / lineHeight - headerLines;
  return n > 0 ? n : 1;
}
