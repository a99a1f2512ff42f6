#pragma once
// Finding the help page of a topic: a folder of pages named after the help
// file beside the program comes first, then the program's own pages of the
// language, then the English ones; a topic without a page leads to the
// contents page with a note.

#include "base/language.h"

#include <QString>
#include <QUrl>

struct THelpPage {
  enum class TNote { kNone, kInEnglish, kTopicMissing };
  QString file;  // absolute path of the page; empty when no help is installed
  TNote note = TNote::kNone;
};

// The folder of a language's pages below "_help" ("en", "fr", ...).
QString HelpLanguageFolder(TProgrammSprache language);

// A topic names a page only when it is a plain word: anything else (a path, a
// dot) could reach files outside the help and counts as missing.
bool IsHelpTopicName(const QString& topic);

// The page of a topic (empty: the contents page). helpFile is the help file of
// the configuration relative to programFolder ("_help/Taliskor_E.CHM"); pages
// in "<help file without extension>/html/<topic>.htm" replace the program's.
THelpPage FindHelpPage(const QString& programFolder, const QString& helpFile, TProgrammSprache language,
                       const QString& topic);

// The text of a page with a note as its first paragraph, and with a base that
// keeps its relative links and its stylesheet leading into pageFolder when the
// text is shown from elsewhere.
QString HelpPageWithNote(const QString& html, const QString& note, const QUrl& pageFolder);
