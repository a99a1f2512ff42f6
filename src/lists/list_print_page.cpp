/*
 * Draws one page of a printed list and picks the selected records that belong on it. The
 * constructor prepares fonts, clipping and the line step, and DrawHeader returns the slot after
 * the header. For each further line BeginLine must come first, because Cell continues from the
 * position it sets. ForEachIndexOfPage passes the page's record indices to a callback. The painter
 * is borrowed and must outlive the page object, whose destructor restores its state.
 */
#include "lists/list_print_page.h"

#include "base/progress.h"
#include "base/text_format.h"
#include "records/selection_ranges.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QFont PrintFont(const QString& fontName) {
  QFont font(fontName);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  // Kerning would change the advance of character pairs and break the column alignment.
  font.setKerning(false);
  return font;
}

}  // namespace

int FittedPrintFontHeight(const QString& fontName, int sizePt, double ppi, int areaWidth, int lineChars) {
  const int chosen = PrintFontHeight(sizePt, ppi);
  if (lineChars <= 0 || areaWidth <= 0) return chosen;
  // The advance of a fixed-pitch character grows with the font's height.
  constexpr int kProbeHeight = 1000;
  QFont probe = PrintFont(fontName);
  probe.setPixelSize(kProbeHeight);
  const double advance = QFontMetricsF(probe).horizontalAdvance(QString(lineChars, QLatin1Char('0')));
  if (advance <= 0) return chosen;
  // A little room for the rounding of glyph advances at the device's size.
  const int fitting = int(std::floor(0.98 * areaWidth * kProbeHeight / advance));
  // For 80 characters whose probe advance is 48000 and an area 2500 wide, 51 pixels fit; a chosen
  // height of 60 shrinks to 51, while 42 stays.
  return std::max(1, std::min(chosen, fitting));
}

TListPrintPage::TListPrintPage(QPainter& painter, const TPrintRect& area, double ppi, const QString& fontName,
                               int fontSizePt, int recordsPerPage, const TListPrintEnvironment& env, int lineChars)
    : mPainter(painter), mArea(area), mEnv(env) {
  const int height = FittedPrintFontHeight(fontName, fontSizePt, ppi, area.Width(), lineChars);
  mFont = PrintFont(fontName);
  mFont.setPixelSize(std::max(1, height));
  env.SetCanvasFontCharSet(mFont);
  // The bold font is copied only now, so that it shares the size and character set.
  mBold = mFont;
  mBold.setBold(true);
  mStep = double(area.Height()) / double(recordsPerPage + kListHeaderLines);
  mRuleLift = RoundHalfEven(height * 1.3) / 2;
  // Saved before clip, pen and font change, so that the destructor can undo them.
  mPainter.save();
  mPainter.setClipRect(QRect(area.left, area.top, area.Width(), area.Height()));
  mPainter.fillRect(QRect(area.left, area.top, area.Width(), area.Height()), Qt::white);
  mPainter.setPen(Qt::black);
  mPainter.setFont(mFont);
}

TListPrintPage::~TListPrintPage() { mPainter.restore(); }

// Rounding each slot from the unrounded step keeps errors from adding up: with step 54.6 slot 3
// lies at 164, not at 3 x 55 = 165.
int TListPrintPage::SlotY(int slot) const { return mArea.top + RoundHalfEven(slot * mStep); }

void TListPrintPage::Rule(int slot) {
  // Text stands on the slot's line, so lifting the rule by half a line height puts it through the
  // middle of the slot.
  const int y = SlotY(slot) - mRuleLift;
  mPainter.drawLine(mArea.left, y, mArea.right, y);
}

// Texts stand on the slot's line with their lowest pixels, as the canvas
// aligns them by their bottom edge.
void TListPrintPage::Text(int slot, const QString& text) {
  mPainter.setFont(mFont);
  const QFontMetrics fm(mFont, mPainter.device());
  mPainter.drawText(mArea.left, SlotY(slot) - fm.descent(), text);
}

void TListPrintPage::TextRight(int slot, const QString& text) {
  mPainter.setFont(mFont);
  const QFontMetrics fm(mFont, mPainter.device());
  mPainter.drawText(mArea.right - fm.horizontalAdvance(text), SlotY(slot) - fm.descent(), text);
}

// Returns 8 without a modification line and 9 with one.
int TListPrintPage::DrawHeader(const TListPageHeader& h, int page, int pages) {
  int slot = 1;
  Rule(slot++);
  Text(slot, ListTitleLine(mEnv, h.body, h.listText));
  TextRight(slot++, FormatText(mEnv.Text(_DlgPrintListHeaderPages), {QString::number(page), QString::number(pages)}));
  Text(slot++, FormatText(mEnv.Text(_DlgPrintListHeaderFile),
                          {h.printTitle, QString::number(h.recordCount), mEnv.DateAndTimeText(h.fileTimeJD)}));
  if (!h.modificationLine.isEmpty()) Text(slot++, h.modificationLine);
  Rule(slot++);
  ++slot;  // an empty line
  Text(slot++, h.headingLine);
  Rule(slot++);
  return slot;
}

void TListPrintPage::BeginLine(int slot) {
  mLineY = SlotY(slot);
  mX = mArea.left;
}

// Each cell starts where the one before ended, so the lines of a fixed-pitch
// font line up column by column.
void TListPrintPage::Cell(const QString& text, bool bold) {
  const QFont& font = bold ? mBold : mFont;
  mPainter.setFont(font);
  const QFontMetrics fm(font, mPainter.device());
  mPainter.drawText(mX, mLineY - fm.descent(), text);
  mX += fm.horizontalAdvance(text);
}

QString PrintTitleOf(const QString& fileName) {
  // lastIndexOf gives -1 for a missing separator, so a bare name is kept whole.
  const qsizetype cut = std::max({fileName.lastIndexOf(QLatin1Char('\\')), fileName.lastIndexOf(QLatin1Char('/')),
                                  fileName.lastIndexOf(QLatin1Char(':'))});
  return fileName.mid(cut + 1);
}

QString ListTitleLine(const TListPrintEnvironment& env, TPlanet body, const QString& listText) {
  return QStringLiteral("Taliskor %1 (%2), %3, %4")
      .arg(env.ProgramVersion(), env.PlanetName(body), listText, env.DateAndTimeText(env.NowLocalJD()));
}

double LocalJulianDate(const QDateTime& time) {
  const QDateTime local = time.toLocalTime();
  // The local clock reading is relabelled as UTC, so the milliseconds count local time. Day
  // 2440587.5 is the start of 1970, so local noon on that day gives 2440588.0.
  const QDateTime asUtc(local.date(), local.time(), Qt::UTC);
  return 2440587.5 + double(asUtc.toMSecsSinceEpoch()) / 86400000.0;
}

int ListPageCount(int64_t selectedCount, int recordsPerPage) {
  const int n = std::max(recordsPerPage, 1);
  // 101 records at 50 per page need 3 pages; an empty selection needs none.
  return int(selectedCount / n + (selectedCount % n > 0 ? 1 : 0));
}

bool ForEachIndexOfPage(const TClassSelectionList& selection, int page, int recordsPerPage, const TProgress* stop,
                        const std::function<void(int32_t index)>& visit) {
  const int n = std::max(recordsPerPage, 1);
  // The page's records are the selected indices counted from its first one.
  const int64_t firstOnPage = int64_t(n) * (page - 1);
  // Positions count from 0: with 50 per page and 73 selected records, page 2 covers 50 to 72.
  const int64_t lastOnPage = std::min<int64_t>(int64_t(n) * page, selection.GetNumberOfSelectedRecords()) - 1;
  int64_t c = -1;
  bool stopped = false;
  ForEachSelectedIndex(selection, [&](int32_t i) {
    if (++c < firstOnPage) return true;
    if (c > lastOnPage) return false;
    // The stop request is looked at only from the page's first record on. Reaching the page's end
    // also ends the walk, but only a stop makes the result false.
    if (stop && stop->Stopped()) {
      stopped = true;
      return false;
    }
    visit(i);
    return true;
  });
  return !stopped;
}
