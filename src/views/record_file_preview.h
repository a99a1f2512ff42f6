#pragma once
// The short description of a record file that the open dialogs show beside
// the file list: observer and address (or description), number of records and
// the time they span, or the notice that the file belongs to another body.

#include "records/object_position.h"

#include <QString>
#include <QStringList>

#include <functional>

enum class TRecordPreviewKind { kMeasurements, kCentralMeridianTimings, kSelections, kPositionalAverages };

struct TRecordPreviewContext {
  TPlanet mBody = _Unknown;                      // the current body: files of others get the notice
  TRecordTextContext mText;                      // dateText, utText and text(id) are used
  std::function<QString(int body)> mPlanetName;  // the body's name in the user's language
};

// Puts indent in front of text and after every CR LF inside it.
QString IndentTextLines(const QString& text, const QString& indent);

// The lines of the preview of fileName; false when there is nothing to show
// (an unreadable file or one of another kind). An empty name gives an empty
// preview: true for measurements, false for the other kinds.
bool FillRecordFilePreview(TRecordPreviewKind kind, const QString& fileName, const TRecordPreviewContext& context,
                           QStringList& memo);
