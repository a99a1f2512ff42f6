#pragma once
// The geometry of a printed record list, free of any printer: the print area
// of a page from the margins (facing pages swap them on even pages), the
// thumbnail's paper and area, the page range and which pages of it are
// printed, and how many record lines fit on a page.

#include "settings/config_listing.h"

#include <vector>

// A rectangle by its edges; right and bottom lie just outside, as with the
// canvas coordinates of a page.
struct TPrintRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const TPrintRect&) const = default;
};

// What a printer reports, in its device pixels.
struct TPrinterMetrics {
  bool valid = false;
  double dpiX = 0, dpiY = 0;
  int paperWidth = 0, paperHeight = 0;  // the physical page
  int offsetX = 0, offsetY = 0;         // the canvas origin from the paper's corner
  double minLeftMM = 0, minTopMM = 0;   // the unprintable border
  double printableWidthMM = 0, printableHeightMM = 0;
};

// Whole millimetres; the fallbacks hold without a printer.
struct TPrinterMinimumMargins {
  int left = 10, top = 10, printableWidth = 190, printableHeight = 276;
};

// Rounds to the nearest integer, halves to even.
int RoundHalfEven(double value);

TPrinterMinimumMargins GetPrinterMinimumMargins(const TPrinterMetrics& printer);
// The print area of a page (from 1) in canvas pixels; false without a printer.
bool GetPrintRect(const TPrinterMetrics& printer, const TListPrintData& settings, int page, TPrintRect& rect);
// The paper and the print area of a page on a thumbnail of the given size.
bool GetPreviewRects(const TPrinterMetrics& printer, const TListPrintData& settings, int page, int thumbWidth,
                     int thumbHeight, TPrintRect& paper, TPrintRect& area);

int GetFirstPage(const TListPrintData& settings);
int GetLastPage(const TListPrintData& settings, int numberOfPages);
bool CanPrint(const TListPrintData& settings, int numberOfPages, const TPrinterMinimumMargins& minimum);
// The pages of the range that the even/odd choice lets through, in order.
std::vector<int> PagesToPrint(int firstPage, int lastPage, TPagePrinting type);

// The character height in pixels of a font size at a resolution, and the
// line height of the printed lists (1.3 lines).
int PrintFontHeight(int sizePt, double ppi);
int PrintLineHeight(int sizePt, double ppi);
// Record lines on a page whose area is areaHeight high, at least 1.
int RecordsPerPage(int areaHeight, int lineHeight, int headerLines);
