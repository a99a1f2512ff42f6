#pragma once
// What the file dialogs of drift-data (".DDF") and drift-average (".DAF")
// files show of the highlighted file: its record count and latitude range, or
// the body it belongs to when that is another one; and where its protocol
// (".DED", ".DAD") lies. The dialog that adds files to a drift-rate chart
// takes all three drift kinds and tells them apart by the extension. Nothing
// here changes a file.

#include <QString>
#include <QStringList>

#include "records/drift_file_body.h"

class TClassConfig;

// A file of the kind (OriginalDriftData or DriftAverages); false (lines
// empty) when it is none of the current body and names no other body.
bool FillDriftDataFilePreview(TDriftFileKind kind, const QString& fileName, const TClassConfig& config,
                              QStringList& lines);

// The protocol of a file of the kind when it exists, else empty; and its text.
QString DriftDataProtocolFile(TDriftFileKind kind, const QString& fileName, const TClassConfig& config);
QString DriftDataProtocolText(TDriftFileKind kind, const QString& fileName, const TClassConfig& config);

// The drift-rate chart's dialog: a ".DDF", ".DAF" or ".SDF" file by its
// extension (the drift type and system as well; for single drifts the count
// of those with both drifts); false for any other kind.
bool FillDriftFilesPreview(const QString& fileName, const TClassConfig& config, QStringList& lines);

// The kind a name's extension names; false for none of the three.
bool DriftFileKindOfName(const QString& fileName, TDriftFileKind& kind);
