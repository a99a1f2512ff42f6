/*
 * Compares two lists of record files and turns the outcome into log text. RunRecordCompare first
 * writes a protocol head with both options and a check-marked line per column, then picks a
 * comparer by ctx.mKind and lets it work through the lists. Meanwhile a display hook passes new
 * lines on to the memo, whereas the findings are gathered in a list of their own and reach the
 * protocol only after Compare returns. The column lines come from the visibility object handed in,
 * whose class decides which rows exist and in what order.
 */
#include "admin/record_compare_run.h"

#include "records/record_file_compare.h"
#include "records/visibility_columns.h"

#include <utility>
#include <vector>

namespace {

using TRow = std::pair<TStringID, bool>;

// Builds the rows in the order they are printed. A group appears only if its flag is set and TData
// has the members: the requires test drops the access at compile time for a type without them, so
// one template serves data structs of different shape.
template <class TData>
std::vector<TRow> PositionRows(const TData& d, bool latitude, bool imageAndMeasurer, bool instrument, bool observer) {
  std::vector<TRow> rows{{_DlgPrintListColumnsObjectCode, d.mViewObjectCode},
                         {_DlgPrintListColumnsRegionCode, d.mViewRegionCode},
                         {_DlgPrintListColumnsObjectId, d.mViewObjectId_ANSI},
                         {_DlgPrintListColumnsObjectDescr, d.mViewObjectDscr_ANSI},
                         {_DlgPrintListColumnsJD, d.mViewJulianDate},
                         {_DlgPrintListColumnsLong1, d.mViewLongSy1},
                         {_DlgPrintListColumnsLong2, d.mViewLongSy2},
                         {_DlgPrintListColumnsLong3, d.mViewLongSy3},
                         {_DlgPrintListColumnsLongError, d.mViewErrLong},
                         {_DlgPrintListColumnsSystem, d.mViewSystem},
                         {_DlgPrintListColumnsPhase, d.mViewPhase}};
  if constexpr (requires { d.mViewLatitude; }) {
    if (latitude)
      rows.insert(rows.end(),
                  {{_DlgPrintListColumnsLatitude, d.mViewLatitude}, {_DlgPrintListColumnsLatError, d.mViewLatError}});
  }
  if constexpr (requires { d.mViewImageInfo; }) {
    if (imageAndMeasurer)
      rows.insert(rows.end(),
                  {{_DlgPrintListColumnsImageInfo, d.mViewImageInfo}, {_DlgPrintListColumnsMeasurer, d.mViewMeasurer}});
  }
  // Channel depends on no flag. For timings it follows the phase directly, because the latitude,
  // image and measurer rows are switched off, and any instrument rows come after it.
  rows.push_back({_DlgPrintListColumnsChannel, d.mViewChannel_ANSI});
  if constexpr (requires { d.mViewInstrument; }) {
    if (instrument)
      rows.insert(rows.end(), {{_DlgPrintListColumnsInstrument, d.mViewInstrument},
                               {_DlgPrintListColumnsMagnification, d.mViewEnlargement},
                               {_DlgPrintListColumnsOrientation, d.mViewOrientation}});
  }
  if constexpr (requires { d.mViewObserverCode; }) {
    if (observer) rows.push_back({_DlgPrintListColumnsObserver, d.mViewObserverCode});
  }
  return rows;
}

std::vector<TRow> RowsOf(const TClassVisibilityColumnsAbstract& columns) {
  // The dynamic type of columns picks the rows, while NewComparer goes by ctx.mKind, so callers
  // must pass columns that belong to the kind.
  if (auto* m = dynamic_cast<const TClassVisibilityMeasurementsColumns*>(&columns))
    return PositionRows(m->mData, true, true, false, false);
  if (auto* c = dynamic_cast<const TClassVisibilityCentralMeridianTimingColumns*>(&columns))
    return PositionRows(c->mData, false, false, true, false);
  if (auto* s = dynamic_cast<const TClassVisibilitySelectionsColumns*>(&columns))
    return PositionRows(s->mData, true, true, true, true);
  if (auto* p = dynamic_cast<const TClassVisibilityPositionalAveragesColumns*>(&columns)) {
    // The flags of this kind are spread over two structs, and the printed order alternates between
    // them. That is why the list is written out here instead of going through PositionRows.
    const auto& d = p->mData;
    const auto& d2 = p->mData2;
    return {{_DlgPrintListColumnsObjectCode, d2.mViewObjectCode},
            {_DlgPrintListColumnsRegionCode, d2.mViewRegionCode},
            {_DlgPrintListColumnsObjectId, d2.mViewObjectId_ANSI},
            {_DlgPrintListColumnsJD, d.mViewJulianDate},
            {_DlgPrintListColumnsLong1, d.mViewLongSy1},
            {_DlgPrintListColumnsLong2, d.mViewLongSy2},
            {_DlgPrintListColumnsLong3, d.mViewLongSy3},
            {_DlgPrintListColumnsLongCurent, d.mViewCurrentLong},
            {_DlgPrintListColumnsLongError, d.mViewErrLong},
            {_DlgPrintListColumnsSystem, d.mViewSystem},
            {_DlgPrintListColumnsPhase, d.mViewPhase},
            {_DlgPrintListColumnsNumberOfObjPosLong, d.mViewNumberOfObjPosLong},
            {_DlgPrintListColumnsLatitude, d.mViewLatitude},
            {_DlgPrintListColumnsLatError, d.mViewLatError},
            {_DlgPrintListColumnsNumberOfObjPosLat, d2.mViewNumberOfObjPosLat}};
  }
  // A class that matches none of the casts yields no rows, and the head then simply has no column
  // lines.
  return {};
}

std::unique_ptr<TClassObjectFileCompare> NewComparer(const TRecordWizardContext& ctx) {
  TRecordFileCompareContext c{ctx.mText, ctx.mPlanetName, ctx.mBody};
  switch (ctx.mKind) {
    case TRecordWizardKind::kMeasurements: return std::make_unique<TClassObjectFileCompareMes>(c);
    case TRecordWizardKind::kCentralMeridianTimings: return std::make_unique<TClassObjectFileCompareCmt>(c);
    case TRecordWizardKind::kSelections: return std::make_unique<TClassObjectFileCompareSel>(c);
    // Leaves the switch for the return below it, which also gives the function a result for a
    // value outside the enumerators.
    case TRecordWizardKind::kPositionalAverages: break;
  }
  return std::make_unique<TClassObjectFileComparePav>(c);
}

}  // namespace

QStringList CompareColumnLines(const TRecordWizardContext& ctx, const TClassVisibilityColumnsAbstract& columns) {
  QStringList lines;
  for (const auto& [title, shown] : RowsOf(columns)) lines << GetCheckMark(shown) + ctx.TextWithoutAmpersand(title);
  return lines;
}

QStringList CompareProtocolHead(const TRecordWizardContext& ctx, bool fullCompare, bool compareTaliskor,
                                const TClassVisibilityColumnsAbstract& columns) {
  QStringList head{ctx.HeadLine(_DlgComparision_16),
                   QString(),
                   ctx.Text(_DlgComparision_03),
                   QString(),
                   GetCheckMark(fullCompare) + ctx.TextWithoutAmpersand(_DlgComparision_07),
                   GetCheckMark(compareTaliskor) + ctx.TextWithoutAmpersand(_DlgComparision_08),
                   QString(),
                   ctx.TextWithoutAmpersand(_DlgPrintListColumnsGroupCompare),
                   QString()};
  head << CompareColumnLines(ctx, columns) << QString() << ProtocolSeparator();
  return head;
}

TCompareRunResult RunRecordCompare(const TRecordWizardContext& ctx, const QStringList& files1,
                                   const QStringList& files2, bool fullCompare, bool compareTaliskor,
                                   const TClassVisibilityColumnsAbstract& columns, TRecordWizardLog& log,
                                   TProgress& progress) {
  TCompareRunResult r;
  log.AddProtocolLines(CompareProtocolHead(ctx, fullCompare, compareTaliskor, columns));
  QStringList protocol, display;
  auto comparer = NewComparer(ctx);
  // The memo follows the display as the lines are found: a pair's "done"
  // joins the line shown when the pair began.
  int shown = 0;
  // The last line as it was when sent; the hook compares against it to find text added since.
  QString lastShown;
  // The hook relies on getting the whole display list at each call, with the lines already sent
  // still in place. Say "A" was sent, so shown is 1. A call with "A done" and "B" appends " done"
  // to the last memo line, adds "B", and leaves shown at 2. The append has to come first, because
  // afterwards "B" would be the last memo line.
  comparer->SetDisplayHook([&](const QStringList& lines) {
    // mid() skips as many characters as were sent before, so a line may only grow at its end.
    if (shown > 0 && lines[shown - 1] != lastShown) log.AppendToLastMemo(lines[shown - 1].mid(lastShown.size()));
    for (; shown < lines.size(); ++shown) log.AddMemo(lines[shown]);
    if (shown > 0) lastShown = lines[shown - 1];
  });
  const bool done = comparer->Compare(files1, files2, compareTaliskor, fullCompare, &columns, protocol, display,
                                      r.mFilesCompared, progress);
  // The max keeps the index at 0 when the first list is empty.
  log.SetFileIndex(std::max(0, int(files1.size()) - 1));
  log.AddProtocolLines(std::move(protocol));
  // A false from Compare counts as cancelled only if the progress was stopped.
  r.mCancelled = !done && progress.Stopped();
  return r;
}
