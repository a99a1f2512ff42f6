#include <gtest/gtest.h>

#include "settings/help_pages.h"
#include "settings/ui/help_window.h"
#include "test_util.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

const char kPage[] =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>T</title>"
    "<link rel=\"stylesheet\" href=\"help.css\"></head>\n<body class=\"page\"><h1>%1</h1>"
    "<p><a href=\"Second.html\">second page</a></p></body></html>\n";

// A program folder with English pages, a German page and contents, a folder of
// pages beside the German help file, and a page outside the language folders.
struct HelpFixture {
  testutil::TempFolder program;
  HelpFixture() {
    for (const char* name :
         {"_help/en/index.html", "_help/en/Alpha.html", "_help/en/Second.html", "_help/de/index.html",
          "_help/de/Alpha.html", "_help/secret.html", "_help/Taliskor_D/html/Beta.htm"}) {
      Write(QLatin1String(name), QFileInfo(QLatin1String(name)).completeBaseName());
    }
  }
  void Write(const QString& name, const QString& heading) const {
    program.write(name, QString::fromLatin1(kPage).arg(heading).toUtf8());
  }
  QString File(const char* name) const { return QFileInfo(program.file(QLatin1String(name))).absoluteFilePath(); }
};

TEST(HelpPages, TopicLeadsToLanguagePageEnglishPageOrContents) {
  HelpFixture fx;
  using N = THelpPage::TNote;
  const struct {
    TProgrammSprache language;
    const char* helpFile;
    const char* topic;
    const char* file;
    N note;
  } cases[] = {
      {_ENGLISH, "_help/Taliskor_E.CHM", "Alpha", "_help/en/Alpha.html", N::kNone},
      {_GERMAN, "_help/Taliskor_D.CHM", "Alpha", "_help/de/Alpha.html", N::kNone},
      // No French page: the English one, which says so.
      {_FRENCH, "_help/Taliskor_F.CHM", "Alpha", "_help/en/Alpha.html", N::kInEnglish},
      {_GERMAN, "_help/Taliskor_D.CHM", "Second", "_help/en/Second.html", N::kInEnglish},
      // The folder beside the configured help file comes first.
      {_GERMAN, "_help/Taliskor_D.CHM", "Beta", "_help/Taliskor_D/html/Beta.htm", N::kNone},
      {_ENGLISH, "_help/Taliskor_E.CHM", "Beta", "_help/en/index.html", N::kTopicMissing},
      // A topic without a page: the contents of the language, else the English ones.
      {_ENGLISH, "_help/Taliskor_E.CHM", "NoSuchTopic", "_help/en/index.html", N::kTopicMissing},
      {_GERMAN, "_help/Taliskor_D.CHM", "NoSuchTopic", "_help/de/index.html", N::kTopicMissing},
      {_JAPANESE, "_help/Taliskor_J.CHM", "NoSuchTopic", "_help/en/index.html", N::kTopicMissing},
      // The contents themselves.
      {_GERMAN, "_help/Taliskor_D.CHM", "", "_help/de/index.html", N::kNone},
      {_SPANISH, "_help/Taliskor_S.CHM", "", "_help/en/index.html", N::kInEnglish},
      // A topic that is not a plain word never reaches a file outside the pages.
      {_ENGLISH, "_help/Taliskor_E.CHM", "../secret", "_help/en/index.html", N::kTopicMissing},
      {_ENGLISH, "_help/Taliskor_E.CHM", "en/Alpha", "_help/en/index.html", N::kTopicMissing},
      {_ENGLISH, "_help/Taliskor_E.CHM", "Alpha.html", "_help/en/index.html", N::kTopicMissing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.topic) + " in language " + std::to_string(int(c.language)));
    const THelpPage page =
        FindHelpPage(fx.program.path(), QLatin1String(c.helpFile), c.language, QLatin1String(c.topic));
    EXPECT_EQ(page.file, fx.File(c.file));
    EXPECT_EQ(page.note, c.note);
  }
}

TEST(HelpPages, NothingInstalledGivesNoPage) {
  testutil::TempFolder program;
  for (const char* topic : {"Alpha", ""}) {
    const THelpPage page =
        FindHelpPage(program.path(), QStringLiteral("_help/Taliskor_E.CHM"), _ENGLISH, QLatin1String(topic));
    EXPECT_TRUE(page.file.isEmpty());
  }
}

TEST(HelpPages, LanguageFolders) {
  const char* expected[] = {"en", "fr", "de", "pt", "es", "ja", "zh_CN", "zh_TW"};
  for (int i = 0; i < kLanguageCount; ++i)
    EXPECT_EQ(HelpLanguageFolder(TProgrammSprache(i)), QLatin1String(expected[i]));
  EXPECT_EQ(HelpLanguageFolder(TProgrammSprache(12)), QStringLiteral("en"));
}

TEST(HelpPages, NoteGoesFirstAndLinksStillLeadIntoTheHelp) {
  const QString page = QString::fromLatin1(kPage).arg(QStringLiteral("Alpha"));
  const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/opt/taliskor/_help/en"));
  const QString text = HelpPageWithNote(page, QStringLiteral("No page for \"A<b>\" & co"), folder);
  EXPECT_TRUE(
      text.contains(QStringLiteral("<head><base href=\"file:///opt/taliskor/_help/en/\"><meta charset=\"utf-8\">")));
  EXPECT_TRUE(text.contains(QStringLiteral(
      "<body class=\"page\"><p class=\"note\">No page for &quot;A&lt;b&gt;&quot; &amp; co</p><h1>Alpha</h1>")));
  // A fragment without head or body still gets both, in that order.
  const QString bare = HelpPageWithNote(QStringLiteral("<p>x</p>"), QStringLiteral("n"), folder);
  EXPECT_EQ(bare, QStringLiteral("<base href=\"file:///opt/taliskor/_help/en/\"><p class=\"note\">n</p><p>x</p>"));
  // A folder whose name needs escaping keeps the base usable.
  const QString spaced =
      HelpPageWithNote(page, QStringLiteral("n"), QUrl::fromLocalFile(QStringLiteral("/a b/_help/en/")));
  EXPECT_TRUE(spaced.contains(QStringLiteral("<base href=\"file:///a%20b/_help/en/\">")));
}

// The launcher a test puts in place of the system's browser.
struct LauncherSpy {
  QList<QUrl> urls;
  bool answers = true;
  LauncherSpy() {
    SetHelpBrowserLauncher([this](const QUrl& url) {
      urls.append(url);
      return answers;
    });
  }
  ~LauncherSpy() {
    SetHelpBrowserLauncher([](const QUrl&) { return true; });
    if (THelpWindow* w = THelpWindow::Current()) delete w;
  }
};

TEST(HelpWindow, BrowserGetsThePageOrACopyWithItsNote) {
  HelpFixture fx;
  LauncherSpy spy;
  ShowHelpPage(nullptr, fx.File("_help/en/Alpha.html"), QString());
  ASSERT_EQ(spy.urls.size(), 1);
  EXPECT_EQ(spy.urls[0], QUrl::fromLocalFile(fx.File("_help/en/Alpha.html")));

  ShowHelpPage(nullptr, fx.File("_help/en/index.html"), QStringLiteral("There is no page for \"Gamma\"."));
  ASSERT_EQ(spy.urls.size(), 2);
  const QString copy = spy.urls[1].toLocalFile();
  EXPECT_NE(copy, fx.File("_help/en/index.html"));
  QFile f(copy);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(
      text.contains(QStringLiteral("<p class=\"note\">There is no page for &quot;Gamma&quot;.</p><h1>index</h1>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<base href=\"") +
                            QUrl::fromLocalFile(fx.File("_help/en")).toString(QUrl::FullyEncoded) +
                            QStringLiteral("/\">")));
  // The original page is untouched.
  EXPECT_FALSE(fx.program.read(QStringLiteral("_help/en/index.html")).contains("note"));
  EXPECT_EQ(THelpWindow::Current(), nullptr);
}

TEST(HelpWindow, WithoutABrowserTheProgramsWindowShowsPageNoteAndFollowsLinks) {
  HelpFixture fx;
  LauncherSpy spy;
  spy.answers = false;
  ShowHelpPage(nullptr, fx.File("_help/en/Alpha.html"), QStringLiteral("This page is in English."));
  THelpWindow* window = THelpWindow::Current();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(testutil::WaitFor([&] { return window->isVisible(); }));
  QTextBrowser* browser = window->Browser();
  const QString shown = browser->toPlainText();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("This page is in English.")));
  EXPECT_TRUE(shown.contains(QStringLiteral("Alpha")));
  EXPECT_EQ(browser->source(), QUrl::fromLocalFile(fx.File("_help/en/Alpha.html")));

  // A link of the page leads to its neighbour; Back returns, Contents opens the index.
  browser->setSource(browser->source().resolved(QUrl(QStringLiteral("Second.html"))));
  EXPECT_TRUE(testutil::WaitFor([&] { return browser->toPlainText().contains(QStringLiteral("Second")); }));
  auto* back = window->findChild<QPushButton*>(QStringLiteral("HelpBack"));
  auto* contents = window->findChild<QPushButton*>(QStringLiteral("HelpContents"));
  ASSERT_TRUE(back && contents);
  EXPECT_TRUE(back->isEnabled());
  back->click();
  EXPECT_EQ(browser->source(), QUrl::fromLocalFile(fx.File("_help/en/Alpha.html")));
  contents->click();
  EXPECT_EQ(browser->source(), QUrl::fromLocalFile(fx.File("_help/en/index.html")));

  // The whole window on the screen, whatever the screen's size and scale:
  // the offscreen screen is less high than the window's first size.
  const QRect room = window->screen()->availableGeometry();
  EXPECT_TRUE(room.contains(window->frameGeometry()))
      << window->frameGeometry().width() << "x" << window->frameGeometry().height() << "+" << window->x() << "+"
      << window->y() << " on a screen of " << room.width() << "x" << room.height();

  // The next topic reuses the window.
  ShowHelpPage(nullptr, fx.File("_help/en/Second.html"), QString());
  EXPECT_EQ(THelpWindow::Current(), window);
  EXPECT_FALSE(browser->toPlainText().contains(QStringLiteral("English")));
  EXPECT_EQ(spy.urls.size(), 2);
}

}  // namespace
