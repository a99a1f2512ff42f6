#pragma once
// Saving a tool's protocol under a name the user chooses: the save dialog with
// the protocol texts, the text extension added when the name has none, the
// overwrite question (unless the configuration skips it; No shows the dialog
// again), then UTF-8 with byte-order mark and CR LF through a temporary file.
// A file that cannot be written is reported and the old one stays whole.

#include <QString>
#include <QStringList>

class QWidget;
class TTextViewHost;

// False when the user cancelled or the file could not be written (after the
// error box); *savedName gets the file written.
bool SaveProtocolUnderAName(QWidget* parent, const TTextViewHost& config, const QString& initialFolder,
                            const QStringList& lines, QString* savedName = nullptr);
