#pragma once
// Rich-text edits exchanged as RTF text: the RTF of an edit's document and
// an edit filled from RTF, through the program's own RTF codec.

#include <QString>

class QTextDocument;
class QTextEdit;
struct TRtfDocument;

TRtfDocument RtfFromTextDocument(const QTextDocument& doc);
void RtfToTextDocument(const TRtfDocument& rtf, QTextDocument& doc);

QString GetRichEditRTF(const QTextEdit* edit);
// Text that is no RTF is shown as plain text.
void SetRichEditRTF(QTextEdit* edit, const QString& text);
