/*
 * Keeps one process-wide callback to the single-drift editor and runs it on a computed drift. The
 * callback starts empty, so SaveDriftThroughEditor returns an unaccepted result until
 * SetComputedDriftEditorLink has stored one.
 */
#include "driftcomp/ui/single_drift_editor_link.h"

#include "base/paths.h"
#include "settings/config.h"

namespace {
TComputedDriftEditorLink& Link() {
  static TComputedDriftEditorLink link;
  return link;
}
}  // namespace

void SetComputedDriftEditorLink(TComputedDriftEditorLink link) { Link() = std::move(link); }
const TComputedDriftEditorLink& ComputedDriftEditorLink() { return Link(); }

TComputedDriftEditorResult SaveDriftThroughEditor(QWidget* owner, TClassConfig& config, TClassClipboard* clipboard,
                                                  TClassClipboardDriftData& drift) {
  if (!Link()) return {};
  const int body = config.mGlobalData.mApplicationPlanet;
  // Tested before config.Data is asked for this body's settings.
  if (body < 0 || body >= kPlanetCount) return {};
  TConfigData& data = config.Data(body);
  const QString stored = data.mDriftComputationSingleDriftFileNameRelativ_WIDE;
  TComputedDriftEditorRequest request;
  request.owner = owner;
  request.config = &config;
  request.clipboard = clipboard;
  request.fileName = stored.trimmed().isEmpty() ? QString() : ResolveStoredPathAgainst(config.GetDataPath(), stored);
  request.drift = &drift;
  const TComputedDriftEditorResult result = Link()(request);
  // A blank name keeps the stored one. The name is kept even when accepted is false, so the next
  // run offers it first.
  if (!result.fileName.trimmed().isEmpty())
    data.mDriftComputationSingleDriftFileNameRelativ_WIDE = RelativePathAgainst(config.GetDataPath(), result.fileName);
  return result;
}
