// The lines of the drift clipboard window.

#include "drifts/clipboard_lines.h"

#include <algorithm>

bool IsDriftListed(const TClassClipboardDriftData& drift, TClbViewType viewType) {
  switch (viewType) {
    case _OnlyLongitudes: return drift.isLongDriftValid();
    case _OnlyLatitudes: return drift.isLatDriftValid();
    case _Both: return drift.isLongDriftValid() || drift.isLatDriftValid();
  }
  // Reached only for a value outside the three views; such a view lists nothing.
  return false;
}

QString DriftLineText(const TClassClipboardDriftData& drift, TClbViewType viewType, const TRecordTextContext& context) {
  if (!IsDriftListed(drift, viewType)) return QString();
  if (viewType == _OnlyLatitudes) return drift.getRecordLineTextLat(context, false);
  // The longitude line is used only when the drift has no latitude drift; with both, the longitude
  // view shows the full line. The latitude view above uses its short form even for a drift with
  // both.
  if (viewType == _OnlyLongitudes && !drift.isLatDriftValid()) return drift.getRecordLineTextLong(context, false);
  return drift.getRecordLineText(context, false);
}

std::vector<int> ListedDriftIndices(const TClassClipboard& clipboard, TPlanet body, TClbViewType viewType) {
  std::vector<int> indices;
  const auto& drifts = clipboard.Drifts(body);
  for (int i = 0; i < int(drifts.size()); ++i) {
    if (IsDriftListed(*drifts[size_t(i)], viewType)) indices.push_back(i);
  }
  return indices;
}

QStringList DriftLines(const TClassClipboard& clipboard, TPlanet body, TClbViewType viewType,
                       const TRecordTextContext& context) {
  QStringList lines;
  const auto& drifts = clipboard.Drifts(body);
  for (int i : ListedDriftIndices(clipboard, body, viewType)) {
    lines << DriftLineText(*drifts[size_t(i)], viewType, context);
  }
  return lines;
}

int DeleteDriftsOfLines(TClassClipboard& clipboard, TPlanet body, TClbViewType viewType,
                        const std::vector<int>& selectedLines) {
  const std::vector<int> listed = ListedDriftIndices(clipboard, body, viewType);
  // From the last line to the first, so the positions of those still to go stay put.
  int removed = 0;
  for (int line = int(listed.size()) - 1; line >= 0; --line) {
    if (std::find(selectedLines.begin(), selectedLines.end(), line) == selectedLines.end()) continue;
    if (clipboard.DeleteDrift(body, listed[size_t(line)])) ++removed;
  }
  return removed;
}

const TClassClipboardDriftData* DriftOfFirstSelectedLine(const TClassClipboard& clipboard, TPlanet body,
                                                         TClbViewType viewType, const std::vector<int>& selectedLines) {
  const std::vector<int> listed = ListedDriftIndices(clipboard, body, viewType);
  for (int line = 0; line < int(listed.size()); ++line) {
    // The lines are tried in ascending order, so the order of selectedLines does not matter. The
    // clipboard keeps ownership of the drift returned.
    if (std::find(selectedLines.begin(), selectedLines.end(), line) != selectedLines.end())
      return clipboard.Drifts(body)[size_t(listed[size_t(line)])].get();
  }
  return nullptr;
}

QString LinesAsText(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  return text;
}

QString SampleDriftLine(TPlanet body, TClbViewType viewType, const TRecordTextContext& context) {
  TClassClipboardDriftData sample(body);
  sample.setDrift(QStringLiteral("WC1WOS-DE"), QStringLiteral("C3"), 0, 0, 0, 0, 0, 1, true, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                  QString(), 0, 0);
  // The longitude view is measured with the full line too, because DriftLineText uses that form
  // there for drifts that also have a latitude drift.
  return viewType == _OnlyLatitudes ? sample.getRecordLineTextLat(context, false)
                                    : sample.getRecordLineText(context, false);
}
