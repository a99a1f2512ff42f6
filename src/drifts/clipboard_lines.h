#pragma once
// The lines of the drift clipboard window: which of a body's drifts a view
// lists, the text of each line, and the drifts behind chosen lines. The n-th
// line belongs to the n-th listed drift; drifts a view does not list keep
// their place in the body's list but have no line.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "records/drift_clipboard.h"

// What a window that takes a drift can use.
enum TClbViewType : uint8_t { _OnlyLongitudes = 0, _OnlyLatitudes = 1, _Both = 2 };

// Whether the view lists the drift: one with a longitude drift, with a
// latitude drift, or with either.
bool IsDriftListed(const TClassClipboardDriftData& drift, TClbViewType viewType);

// The drift's line in the view: the full line, or the longitude or latitude
// line where the view and the drift ask for it; empty when not listed.
QString DriftLineText(const TClassClipboardDriftData& drift, TClbViewType viewType, const TRecordTextContext& context);

// The positions in the body's list of the listed drifts, in list order.
std::vector<int> ListedDriftIndices(const TClassClipboard& clipboard, TPlanet body, TClbViewType viewType);

// The lines of the body's listed drifts.
QStringList DriftLines(const TClassClipboard& clipboard, TPlanet body, TClbViewType viewType,
                       const TRecordTextContext& context);

// Removes the drifts of the selected lines (line numbers in any order;
// numbers without a line are ignored); returns how many were removed.
int DeleteDriftsOfLines(TClassClipboard& clipboard, TPlanet body, TClbViewType viewType,
                        const std::vector<int>& selectedLines);

// The drift of the first selected line in list order; null when no line is
// selected.
const TClassClipboardDriftData* DriftOfFirstSelectedLine(const TClassClipboard& clipboard, TPlanet body,
                                                         TClbViewType viewType, const std::vector<int>& selectedLines);

// The lines joined, each followed by CR LF.
QString LinesAsText(const QStringList& lines);

// The line of a sample drift with every field at its widest, in the view's
// line form: it sets the list's scroll width.
QString SampleDriftLine(TPlanet body, TClbViewType viewType, const TRecordTextContext& context);
