/*
 * Turns a help topic into an HTML file on disk and can splice a note into a page's text.
 * FindHelpPage vets the topic, lets FindOwnHelpPage try the candidate files in order, and falls
 * back to the contents page when the topic yields nothing. The result travels in a THelpPage: an
 * empty file means nothing was found, and the note tells which substitute was taken.
 * HelpPageWithNote works on text alone and reads no file.
 */
#include "settings/help_pages.h"

#include "base/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The empty string doubles as "not found", which callers test with isEmpty(). A folder with the
// name of a page does not count.
QString ExistingFile(const QString& path) {
  return QFileInfo(path).isFile() ? QFileInfo(path).absoluteFilePath() : QString();
}

}  // namespace

// The table is indexed by the numeric value of the enum, so its order has to follow
// TProgrammSprache. A value outside 0..kLanguageCount-1 gives "en".
QString HelpLanguageFolder(TProgrammSprache language) {
  static const char* const kFolders[kLanguageCount] = {"en", "fr", "de", "pt", "es", "ja", "zh_CN", "zh_TW"};
  const int i = static_cast<int>(language);
  return QLatin1String(i >= 0 && i < kLanguageCount ? kFolders[i] : kFolders[0]);
}

// The empty string does not match, so callers test for the contents page separately.
bool IsHelpTopicName(const QString& topic) {
  static const QRegularExpression kWord(QStringLiteral("^[A-Za-z0-9_]+$"));
  return kWord.match(topic).hasMatch();
}

namespace {

// The page of a topic (a plain word; empty: the contents) without the
// fallback to the contents; empty file when there is none.
THelpPage FindOwnHelpPage(const QString& programFolder, const QString& helpFile, TProgrammSprache language,
                          const QString& topic) {
  const QDir program(programFolder);
  const QString helpFolder = program.filePath(kHelpFolderName);
  const QString own = HelpLanguageFolder(language);
  const QString english = HelpLanguageFolder(_ENGLISH);
  const bool named = !topic.isEmpty();
  const QString wanted = named ? topic : QStringLiteral("index");
  THelpPage page;

  // Only a named topic is looked up here; the contents page comes from the help folder. With
  // helpFile "_help/X.CHM" and topic "Moon" the candidates are "_help/X/html/Moon.htm", then
  // "Moon.html" in the same folder.
  if (named && !helpFile.isEmpty()) {
    // Pages unpacked beside the configured help file.
    const QFileInfo help(program.filePath(helpFile));
    const QString folder = help.dir().filePath(help.completeBaseName() + QStringLiteral("/html/"));
    for (const char* ext : {".htm", ".html"}) {
      page.file = ExistingFile(folder + topic + QLatin1String(ext));
      if (!page.file.isEmpty()) return page;
    }
  }
  page.file = ExistingFile(helpFolder + QLatin1Char('/') + own + QLatin1Char('/') + wanted + QStringLiteral(".html"));
  if (!page.file.isEmpty()) return page;
  page.file =
      ExistingFile(helpFolder + QLatin1Char('/') + english + QLatin1Char('/') + wanted + QStringLiteral(".html"));
  if (!page.file.isEmpty()) {
    // The note is set only if another language was asked for; an unknown language has already
    // become "en" and gets none.
    if (own != english) page.note = THelpPage::TNote::kInEnglish;
    return page;
  }
  return page;
}

}  // namespace

THelpPage FindHelpPage(const QString& programFolder, const QString& helpFile, TProgrammSprache language,
                       const QString& topic) {
  THelpPage page;
  // The topic becomes part of a file path, so anything but a plain word skips the search and goes
  // on to the contents page.
  if (topic.isEmpty() || IsHelpTopicName(topic)) {
    page = FindOwnHelpPage(programFolder, helpFile, language, topic);
    // An empty topic has already searched for the contents page, so its result is final even when
    // no file was found.
    if (!page.file.isEmpty() || topic.isEmpty()) return page;
  }
  // The topic has no page: the contents, saying what was asked for.
  page = FindOwnHelpPage(programFolder, QString(), language, QString());
  // This replaces a kInEnglish note: if the contents page is English too, the caller learns only
  // that the topic is missing. Without a contents page the note stays kNone.
  if (!page.file.isEmpty()) page.note = THelpPage::TNote::kTopicMissing;
  return page;
}

QString HelpPageWithNote(const QString& html, const QString& note, const QUrl& pageFolder) {
  QString text = html;
  QString folder = pageFolder.toString(QUrl::FullyEncoded);
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  const QString base = QStringLiteral("<base href=\"") + folder.toHtmlEscaped() + QStringLiteral("\">");
  const QString paragraph = QStringLiteral("<p class=\"note\">") + note.toHtmlEscaped() + QStringLiteral("</p>");
  // The \b keeps "<header>" from being taken for the head tag.
  static const QRegularExpression kHead(QStringLiteral("<head\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kBody(QStringLiteral("<body\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch head = kHead.match(text);
  if (head.hasMatch())
    text.insert(head.capturedEnd(), base);
  else
    text.prepend(base);
  // The body is matched after the base went in, so its position already includes the inserted
  // characters.
  const QRegularExpressionMatch body = kBody.match(text);
  // Without a body tag the paragraph goes right behind the base. The captured end of the head is
  // still valid then, because the base was inserted at that position and not before it.
  if (body.hasMatch())
    text.insert(body.capturedEnd(), paragraph);
  else
    text.insert(head.hasMatch() ? head.capturedEnd() + base.size() : base.size(), paragraph);
  return text;
}
