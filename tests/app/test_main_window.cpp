/*
 * Drives the program's main frame window through its named menu commands and checks what follows
 * in the menu, the caption, the configuration, the message boxes and the child windows. A test
 * prepares a program folder, and usually portable mode, before it builds the window, because the
 * constructor already reads the language file and the stored configuration. Tests about lasting
 * settings build a second window in the same folder after the first has left its scope, so they
 * see what was stored, not what was in memory. Answers to message boxes are queued before the step
 * that shows the box, which blocks until it is answered.
 */
#include <gtest/gtest.h>

#include "settings/config.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "app/ui/main_menu.h"
#include "app/ui/main_window.h"
#include "app/ui/program_settings_dialog.h"
#include "frame_test_util.h"
#include "platform/ui/visual_style.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPalette>
#include <QTimer>

#include <memory>
#include <set>
#include <string>

namespace {

using frametest::BoxAnswerer;
using frametest::PortableRun;
using frametest::ProgramFolder;

// Finds a menu item by its name. A missing one is recorded as a failure but null is still
// returned, so a loop that wants to go on past it has to test the pointer itself.
QAction* Item(const TDialogHauptfenster& w, const char* name) {
  QAction* a = w.MainMenu()->Item(QLatin1String(name));
  EXPECT_NE(a, nullptr) << name;
  return a;
}

// Puts a small plain widget into the MDI area and shows it. The widget gets no parent here because
// addSubWindow wraps it in a subwindow that belongs to the area, so the caller has nothing to
// delete.
QMdiSubWindow* AddChild(TDialogHauptfenster& w, const QString& title) {
  auto* widget = new QWidget;
  widget->setWindowTitle(title);
  widget->resize(200, 150);
  QMdiSubWindow* sub = w.MdiArea()->addSubWindow(widget);
  sub->show();
  return sub;
}

// Compares the whole menu table with the actions that were built from it, in the state before any
// body has been chosen.
TEST(MainWindow, OpensAsMultipleDocumentFrameWithTheEnglishMenu) {
  ProgramFolder program;
  PortableRun portable;
  TDialogHauptfenster w;
  w.show();
  EXPECT_FALSE(w.IsClosed());
  ASSERT_NE(w.MdiArea(), nullptr);
  ASSERT_NE(w.Config(), nullptr);
  // Code that asks for the global configuration must reach the very object the window owns, not a
  // second copy.
  EXPECT_EQ(TClassConfig::Global(), w.Config());
  // No body chosen yet: program name and version, no body name.
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Taliskor ") + TClassConfig::GetApplicationVersionString() +
                                 w.Config()->GetIDString(_MainCaptionStrTaliskor));
  // An entry with a textId of 0 or more takes its caption from the language file; a negative one
  // carries the caption itself as UTF-8.
  for (const TMainMenuEntry& e : MainMenuEntries()) {
    QAction* a = Item(w, e.name);
    // Item has already recorded the failure, so the loop can go on to the remaining entries.
    if (!a) continue;
    const QString expected =
        e.textId >= 0 ? program.language()->GetIDString(TStringID(e.textId), _ENGLISH) : QString::fromUtf8(e.caption);
    EXPECT_EQ(a->text(), expected) << e.name;
    // Without this check an empty text in the language file would match an equally empty caption
    // and pass.
    EXPECT_FALSE(expected.isEmpty()) << e.name;
  }
  EXPECT_EQ(Item(w, "AviToSerConversion")->text(), QStringLiteral("AVI to SER conversion"));
  EXPECT_TRUE(w.close());
}

// The lambda edits the language file's XML before the window reads it, which shows that captions
// are not built in. The entity in the XML turns into a plain ampersand in the action's text.
TEST(MainWindow, CaptionsComeFromTheLanguageFile) {
  ProgramFolder program([](QByteArray& xml) {
    const QByteArray from = "id=\"_PDMainMenu51\" text=\"&amp;Selection...\"";
    // If the entry were worded differently, replace would change nothing and the failure would
    // only show up later as a puzzling caption.
    ASSERT_TRUE(xml.contains(from));
    xml.replace(from, "id=\"_PDMainMenu51\" text=\"&amp;Choose records...\"");
  });
  PortableRun portable;
  TDialogHauptfenster w;
  EXPECT_EQ(Item(w, "Selektion")->text(), QStringLiteral("&Choose records..."));
  // An entry that was not edited keeps the text of the file.
  EXPECT_EQ(Item(w, "Mittelwertsrechnung")->text(), QStringLiteral("&Positional averages..."));
}

// Takes one text out of the language file and expects two things: a single error box naming its
// id, and a placeholder as the caption of the item that needed it.
TEST(MainWindow, ProblemsOfTheLanguageFileReachTheMessageBox) {
  ProgramFolder program([](QByteArray& xml) {
    const int start = xml.indexOf("<String id=\"_MainMenu24\"");
    ASSERT_GE(start, 0);
    // Cuts the element from its opening bracket up to and including the next closing one. With
    // start at 100 and the bracket at 150 that is 50 + 1 = 51 bytes.
    xml.remove(start, xml.indexOf('>', start) - start + 1);
  });
  PortableRun portable;
  BoxAnswerer answerer;
  // The box comes up while the window is being constructed, so the click has to be queued before
  // that.
  answerer.ThenClick(tkbOK);
  TDialogHauptfenster w;
  ASSERT_EQ(answerer.seen().size(), 1u);
  EXPECT_EQ(answerer.seen()[0].caption, QStringLiteral("Taliskor"));
  EXPECT_EQ(answerer.seen()[0].ikon, tkiError);
  EXPECT_TRUE(answerer.seen()[0].text.contains(QStringLiteral("_MainMenu24")));
  EXPECT_EQ(Item(w, "SystemClose")->text(), kMissingText);
}

// Keeps the menu table and the registered commands in step: an entry marked available must have a
// command, and one not marked must be disabled and state in waitsFor what it is waiting for.
TEST(MainWindow, ItemsRunExactlyWhenTheirCommandExists) {
  ProgramFolder program;
  PortableRun portable;
  TDialogHauptfenster w;
  for (const TMainMenuEntry& e : MainMenuEntries()) {
    const QString name = QLatin1String(e.name);
    // A submenu only opens its items and has no command of its own to compare.
    if (IsSubmenu(name)) continue;
    EXPECT_EQ(e.available, w.HasMenuCommand(name)) << e.name;
    if (!e.available) {
      EXPECT_FALSE(Item(w, e.name)->isEnabled()) << e.name;
      EXPECT_NE(e.waitsFor, nullptr) << e.name;
      // Running a command that does not exist reports false instead of failing, for a known item
      // here and for an unknown name after the loop.
      EXPECT_FALSE(w.RunMenuCommand(name)) << e.name;
    }
  }
  EXPECT_FALSE(w.RunMenuCommand(QStringLiteral("NoSuchItem")));
}

// Walks through all ten bodies and compares the complete set of hidden items for each, so an item
// hidden by mistake is noticed as well as one left visible.
TEST(MainWindow, BodySwitchHidesTheItemsOfOtherBodies) {
  ProgramFolder program;
  PortableRun portable;
  TDialogHauptfenster w;
  // Items that are hidden for every body in the table below except Jupiter and Saturn.
  const std::set<std::string> cmt = {"NeuZentralmeridianpassagen",
                                     "ListCmt",
                                     "ConvertCmt",
                                     "TestCmt",
                                     "RepCmt",
                                     "CompCmt",
                                     "SortCmt",
                                     "ExportCMT",
                                     "UpdateBEO",
                                     "N4",
                                     "ListOfObserversCMT"};
  // Takes the set by value, so the shared base set stays unchanged while each row adds its own
  // names.
  auto with = [](std::set<std::string> s, std::initializer_list<const char*> more) {
    for (const char* m : more) s.insert(m);
    return s;
  };
  // The index is the body number, the same one that indexes kPlanetMenuItems and is stored as
  // mApplicationPlanet.
  const std::set<std::string> hidden[10] = {
      with(cmt, {"LatitudeCalculator", "DeRotationOfVideoStreams", "Fehlerrechnung", "Pluto1"}),  // Sun
      with(cmt, {"LatitudeCalculator", "DeRotationOfVideoStreams", "Fehlerrechnung", "Pluto1"}),  // Mercury
      with(cmt, {"LatitudeCalculator", "Fehlerrechnung", "Pluto1"}),                              // Venus
      with(cmt, {"Planningofobservations1", "LatitudeCalculator", "Fehlerrechnung", "Pluto1"}),   // Moon
      with(cmt, {"LatitudeCalculator", "Fehlerrechnung", "Pluto1"}),                              // Mars
      {"Pluto1"},                                                                                 // Jupiter
      {"Pluto1"},                                                                                 // Saturn
      with(cmt, {"Fehlerrechnung", "Pluto1"}),                                                    // Uranus
      with(cmt, {"Fehlerrechnung", "Pluto1"}),                                                    // Neptune
      with(cmt, {"LatitudeCalculator", "DeRotationOfVideoStreams", "Fehlerrechnung", "Pluto1"}),  // Pluto
  };
  // Moon, then Mars as in the issue, then every other body.
  for (int b : {3, 4, 5, 0, 1, 2, 6, 7, 8, 9}) {
    // The window stays the same for all bodies, so items hidden by one must come back for the
    // next. The Moon, body 3, hides Planningofobservations1, and Mars, body 4, right after it has
    // to show it again.
    ASSERT_TRUE(w.RunMenuCommand(QLatin1String(kPlanetMenuItems[b])));
    EXPECT_EQ(w.Config()->mGlobalData.mApplicationPlanet, b);
    std::set<std::string> seenHidden;
    for (const TMainMenuEntry& e : MainMenuEntries()) {
      if (!Item(w, e.name)->isVisible()) seenHidden.insert(e.name);
    }
    // Asked for by name in addition to the loop; inserting a name twice does no harm in a set.
    if (!Item(w, "N4")->isVisible()) seenHidden.insert("N4");
    // The maker's home page and mail items stay hidden while no address is set.
    std::set<std::string> expected = hidden[b];
    expected.insert({"Homepage", "eMail"});
    EXPECT_EQ(seenHidden, expected) << "body " << b;
    // Exactly one body item carries the tick. For b = 4 the item at index 4 has the tick image and
    // the other nine report -1, which stands for no image.
    for (int p = 0; p < 10; ++p) {
      EXPECT_EQ(TMainMenu::ItemImage(Item(w, kPlanetMenuItems[p])), p == b ? kMenuImageTick : -1);
    }
    // The submenu itself shows the picture of the chosen body. The pictures follow each other in
    // body order, so body 3 uses the first one plus 3.
    EXPECT_EQ(TMainMenu::ItemImage(Item(w, "CelestialObject")), kMenuImageFirstPlanet + b);
    EXPECT_TRUE(w.windowTitle().endsWith(w.Config()->PlanetName(b))) << w.windowTitle().toStdString();
  }
}

// The caption shows the name of the body's settings file without folder and extension, so
// settings\Jupiter2024.tks appears as Jupiter2024 in brackets behind the body's name.
TEST(MainWindow, CaptionNamesTheBodySettingsFile) {
  ProgramFolder program;
  PortableRun portable;
  TDialogHauptfenster w;
  // Set before the body command, so that the caption checked after it can include the name.
  w.Config()->Data(_Jupiter).mSettingsFileNameRelativ_WIDE = QStringLiteral("settings\\Jupiter2024.tks");
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("Jupiter  [ Jupiter2024 ]"))) << w.windowTitle().toStdString();
}

// Covers a refused language, an accepted one and the memory of the choice across a restart.
TEST(MainWindow, LanguageSwitchKeepsEnglishWhenTheFileIsMissingAndIsKept) {
  ProgramFolder program;
  // Japanese gets a file of its own while German has none, which makes the German command below
  // the failing case.
  program.AddLanguageAsEnglishCopy(_JAPANESE);
  PortableRun portable;
  {
    TDialogHauptfenster w;
    BoxAnswerer answerer;
    answerer.ThenClick(tkbOK);
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Deutsch")));
    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_TRUE(answerer.seen()[0].text.contains(QStringLiteral("Taliskor_German.xml")));
    // A refused switch changes neither the stored language nor the tick.
    EXPECT_EQ(w.Config()->mGlobalData.mSprache, _ENGLISH);
    EXPECT_EQ(TMainMenu::ItemImage(Item(w, "Englisch")), kMenuImageTick);
    EXPECT_EQ(TMainMenu::ItemImage(Item(w, "Deutsch")), -1);

    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Japanisch")));
    EXPECT_EQ(w.Config()->mGlobalData.mSprache, _JAPANESE);
    // Choosing Japanese also sets the fixed pitch flag of both fonts.
    EXPECT_TRUE(w.Config()->mUnispaceTextFont.mData2.mIsFixed);
    EXPECT_TRUE(w.Config()->mNumberFont.mData2.mIsFixed);
    EXPECT_EQ(TMainMenu::ItemImage(Item(w, "Japanisch")), kMenuImageTick);
    EXPECT_EQ(TMainMenu::ItemImage(Item(w, "Language")), MenuImageIndexOfLanguage(_JAPANESE));
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Englisch")));
    // The fixed pitch stays once set.
    EXPECT_TRUE(w.Config()->mNumberFont.mData2.mIsFixed);
    // Goes back to Japanese before the window leaves its scope, so the next start has something
    // other than English to find.
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Japanisch")));
  }
  // Kept in the configuration file for the next start.
  TDialogHauptfenster again;
  // This second window knows the choice only from what the first one stored.
  EXPECT_EQ(again.Config()->mGlobalData.mSprache, _JAPANESE);
  EXPECT_EQ(TMainMenu::ItemImage(Item(again, "Japanisch")), kMenuImageTick);
}

// Replaces two message texts in the language file and provokes both messages, which proves that
// the boxes use the file's wording and put the file name in place of %s.
TEST(MainWindow, FrameMessagesComeFromTheLanguageFile) {
  ProgramFolder program([](QByteArray& xml) {
    for (const char* id : {"_MainLanguageFileMissingKeep", "_ConfigNewerVersion"}) {
      const QByteArray tag = QByteArray("<String id=\"") + id + "\" text=\"";
      const int start = xml.indexOf(tag);
      ASSERT_GE(start, 0) << id;
      const int end = xml.indexOf('"', start + tag.size());
      // Swaps only the value between the quotes. With the tag found at 10, a tag length of 40 and
      // the closing quote at 70, the 70 - 10 - 40 = 20 bytes from position 50 on are replaced.
      xml.replace(start + tag.size(), end - start - tag.size(), QByteArray("edited ") + id + " %s");
    }
  });
  PortableRun portable;
  {
    // Builds a valid configuration file first and then raises only its version, so the version is
    // the one thing the program can object to.
    TClassConfig newer(false, false);
    TBinaryWriter writer;
    ASSERT_TRUE(newer.WriteData(writer));
    QByteArray bytes = writer.Data();
    bytes[12] = 90;  // the file version
    QFile f(program.path() + QStringLiteral("Taliskor.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file object ends with this block, which flushes and closes it before the window reads
    // the configuration.
    f.write(bytes);
  }
  BoxAnswerer answerer;
  // Two clicks are needed: one for the version message during construction, one for the missing
  // German file.
  answerer.ThenClick(tkbOK);
  answerer.ThenClick(tkbOK);
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Deutsch")));
  ASSERT_EQ(answerer.seen().size(), 2u);
  EXPECT_EQ(answerer.seen()[0].text, QStringLiteral("edited _ConfigNewerVersion ") + program.path() + "Taliskor.INI");
  EXPECT_EQ(answerer.seen()[1].text,
            QStringLiteral("edited _MainLanguageFileMissingKeep ") + program.path() + "_lang/Taliskor_German.xml");
  // After a configuration of a higher version has been met, the configuration is marked read-only
  // for this run.
  EXPECT_TRUE(w.Config()->IsReadOnlyThisRun());
}

// The language was valid when it was stored, but its file has disappeared by the next start. The
// user is told once and the menu comes up in English.
TEST(MainWindow, StoredLanguageWithoutItsFileFallsBackToEnglish) {
  ProgramFolder program;
  program.AddLanguageAsEnglishCopy(_FRENCH);
  PortableRun portable;
  {
    TDialogHauptfenster w;
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("France")));
  }
  // Removed between the two windows, when the first has stored French and the second has not read
  // it yet.
  QFile::remove(program.path() + QStringLiteral("_lang/Taliskor_French.xml"));
  BoxAnswerer answerer;
  answerer.ThenClick(tkbOK);
  TDialogHauptfenster w;
  ASSERT_EQ(answerer.seen().size(), 1u);
  EXPECT_TRUE(answerer.seen()[0].text.contains(QStringLiteral("Taliskor_French.xml")));
  EXPECT_EQ(w.Config()->mGlobalData.mSprache, _ENGLISH);
  EXPECT_EQ(Item(w, "SystemClose")->text(), QStringLiteral("E&xit"));
}

// Follows a style from the menu command into the active style, the palette, the ticks and the
// configuration, then through a restart.
TEST(MainWindow, StyleSwitchIsAppliedTickedAndKept) {
  ProgramFolder program;
  PortableRun portable;
  {
    TDialogHauptfenster w;
    AddChild(w, QStringLiteral("child"));
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("DesignDark")));
    EXPECT_EQ(platform::ActiveStyleName(), platform::kStyleTaliskorDark);
    EXPECT_EQ(w.Config()->mDesignName_WIDE, platform::kStyleTaliskorDark);
    // Lightness runs from 0 to 255, so the limits of 80 and 200 tell dark from light without
    // fixing exact colours.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 80);
    // The MDI area has a background brush of its own, so it is checked apart from the palette.
    EXPECT_LT(w.MdiArea()->background().color().lightness(), 80);
    EXPECT_TRUE(w.MdiArea()->subWindowList().isEmpty());  // a style switch closes the children
    EXPECT_EQ(TMainMenu::ItemImage(Item(w, "DesignDark")), kMenuImageTick);
    EXPECT_EQ(TMainMenu::ItemImage(Item(w, "DesignDefault")), -1);

    // The light slate style: light windows with slate-blue selections, no message.
    BoxAnswerer answerer;
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("DesignLight")));
    // No click is queued for this part; the answerer only serves to show that no box appeared.
    EXPECT_TRUE(answerer.seen().empty());
    EXPECT_EQ(platform::ActiveStyleName(), platform::kStyleAquaLightSlate);
    EXPECT_EQ(w.Config()->mDesignName_WIDE, platform::kStyleAquaLightSlate);
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 200);
    EXPECT_LT(QApplication::palette().color(QPalette::WindowText).lightness(), 60);
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    EXPECT_GT(highlight.blue(), highlight.red());
    EXPECT_EQ(TMainMenu::ItemImage(Item(w, "DesignLight")), kMenuImageTick);
    EXPECT_EQ(TMainMenu::ItemImage(Item(w, "DesignDark")), -1);

    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("DesignBlack")));
    EXPECT_EQ(TMainMenu::ItemImage(Item(w, "DesignBlack")), kMenuImageTick);
    // Under a custom style a body switch closes the children.
    AddChild(w, QStringLiteral("child"));
    // The tick and the child handling are separate: the style stays the black one while the body
    // switch empties the area.
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
    EXPECT_TRUE(w.MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(platform::ActiveStyleName(), platform::kStyleTaliskorBlackNight);
  }
  {
    // No style command has run in this window yet, so the style can only come from the stored
    // name.
    TDialogHauptfenster w;
    EXPECT_EQ(platform::ActiveStyleName(), platform::kStyleTaliskorBlackNight);
    EXPECT_LT(w.MdiArea()->background().color().lightness(), 80);
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("DesignDefault")));
    EXPECT_EQ(platform::ActiveStyleName(), platform::kStyleWindows);
    EXPECT_GT(w.MdiArea()->background().color().lightness(), 120);
    // Under the system style a body switch leaves the children open.
    AddChild(w, QStringLiteral("child"));
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Mars1")));
    EXPECT_EQ(w.MdiArea()->subWindowList().size(), 1);
  }
}

// Each case uses three windows: the first stores a style name, the second shows which style
// becomes active, and the third shows which name is in the configuration afterwards.
TEST(MainWindow, StoredStyleNamesOfStylesNotShippedAreMapped) {
  ProgramFolder program;
  PortableRun portable;
  struct {
    const char* stored;
    QString active;
    QString kept;
  } const cases[] = {
      {"Aqua Light Slate", platform::kStyleWindows, platform::kStyleWindows},
      {"Carbon", platform::kStyleTaliskorDark, platform::kStyleTaliskorDark},
      // An unknown style leaves the system style; its name stays.
      {"Emerald", platform::kStyleWindows, QStringLiteral("Emerald")},
  };
  for (const auto& c : cases) {
    {
      TDialogHauptfenster w;
      // Running the command first gives every case the same start; the name is then overwritten in
      // the configuration alone, without applying a style.
      w.RunMenuCommand(QStringLiteral("DesignDefault"));
      w.Config()->mDesignName_WIDE = QString::fromUtf8(c.stored);
    }
    {
      TDialogHauptfenster w;
      EXPECT_EQ(platform::ActiveStyleName(), c.active) << c.stored;
    }
    // Looks at the name one start later. Carbon has by then become the dark style's name, while
    // Emerald is still Emerald although the system style was used.
    TDialogHauptfenster w;
    EXPECT_EQ(w.Config()->mDesignName_WIDE, c.kept) << c.stored;
    w.RunMenuCommand(QStringLiteral("DesignDefault"));
  }
}

// Checks which window commands are enabled with no child, with one minimized child and with two
// normal ones, then runs two of them.
TEST(MainWindow, WindowMenuFollowsTheChildren) {
  ProgramFolder program;
  PortableRun portable;
  TDialogHauptfenster w;
  w.show();
  const char* items[] = {
      "Overlaped",  "AsIcons",       "MinimizeAll", "CloseAll", "FensterNebeneinander", "FensterUntereinander",
      "NextWindow", "PreviousWindow"};
  // Collects the names of the enabled items. The menu is brought up to date first, so the set
  // reflects the children as they are at the call.
  auto enabled = [&] {
    w.UpdateMenuItems();
    std::set<std::string> on;
    for (const char* i : items) {
      if (Item(w, i)->isEnabled()) on.insert(i);
    }
    return on;
  };
  EXPECT_TRUE(enabled().empty());
  QMdiSubWindow* first = AddChild(w, QStringLiteral("one"));
  first->showMinimized();
  // One minimized child can be arranged and closed, but tiling and stepping to another window stay
  // disabled.
  EXPECT_EQ(enabled(), (std::set<std::string>{"Overlaped", "AsIcons", "MinimizeAll", "CloseAll"}));
  first->showNormal();
  AddChild(w, QStringLiteral("two"));
  EXPECT_EQ(enabled(), (std::set<std::string>(std::begin(items), std::end(items))));

  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("MinimizeAll")));
  for (QMdiSubWindow* c : w.ChildWindows()) {
    EXPECT_TRUE(c->isMinimized());
    // A minimized child must give up its minimum width; the tiling test checks that the width
    // comes back on restoring.
    EXPECT_EQ(c->minimumWidth(), 0);
  }
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("CloseAll")));
  EXPECT_TRUE(w.MdiArea()->subWindowList().isEmpty());
}

// Checks exact geometry, so the area's width is fixed first. Tiling leaves 4 pixels of the width
// and height free: 904 - 4 = 900, which divides evenly by two and by three.
TEST(MainWindow, TilingAndCascading) {
  ProgramFolder program;
  PortableRun portable;
  TDialogHauptfenster w;
  w.show();
  // A client area 904 pixels wide.
  for (int i = 0; i < 3; ++i) {
    const QSize vp = w.MdiArea()->viewport()->size();
    // Corrects the window by the area's error: if the viewport is 884 wide, the window grows by
    // 20. Repeated because the layout settles only after events have been processed.
    w.resize(w.width() + 904 - vp.width(), w.height());
    QApplication::processEvents();
  }
  ASSERT_EQ(w.MdiArea()->viewport()->width(), 904);
  const int clientHeight = w.MdiArea()->viewport()->height();
  // A small explicit minimum keeps the children from resisting a tile of 300 pixels, and its value
  // is looked for again at the end.
  for (const char* t : {"a", "b", "c"}) AddChild(w, QLatin1String(t))->setMinimumWidth(50);

  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("FensterNebeneinander")));
  QList<QMdiSubWindow*> children = w.ChildWindows();
  ASSERT_EQ(children.size(), 3);
  for (int a = 0; a < 3; ++a) {
    // Three children side by side get 900 / 3 = 300 pixels each, at x = 0, 300 and 600.
    EXPECT_EQ(children[a]->geometry(), QRect(300 * a, 0, 300, clientHeight - 4)) << a;
  }
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("FensterUntereinander")));
  // Whole-number division, so up to two further pixels may stay free at the bottom.
  const int h = (clientHeight - 4) / 3;
  for (int a = 0; a < 3; ++a) EXPECT_EQ(children[a]->geometry(), QRect(0, h * a, 900, h)) << a;

  // A minimized child keeps out of the tiling.
  children[2]->showMinimized();
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("FensterNebeneinander")));
  children = w.ChildWindows();
  // Counts the children that take part; the two left over share the width as 900 / 2 = 450.
  int placed = 0;
  for (QMdiSubWindow* c : children) {
    if (c->isMinimized()) continue;
    EXPECT_EQ(c->geometry(), QRect(450 * placed, 0, 450, clientHeight - 4));
    ++placed;
  }
  EXPECT_EQ(placed, 2);

  // Cascading also brings back the minimized child, unlike tiling.
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Overlaped")));
  children = w.ChildWindows();
  for (QMdiSubWindow* c : children) EXPECT_FALSE(c->isMinimized());
  const int count = int(children.size());
  // The step below is read from the last but one child, which needs at least two.
  ASSERT_GE(count, 2);
  // The step is taken from the result instead of being fixed here. With three children the
  // positions are 2d, d and 0, so the last in the list sits in the corner.
  const int d = children[count - 2]->pos().x();
  EXPECT_GT(d, 0);
  for (int n = 0; n < count; ++n) {
    EXPECT_EQ(children[n]->pos(), QPoint(d * (count - 1 - n), d * (count - 1 - n))) << n;
  }
  // The minimum width survived restoring and cascading.
  for (QMdiSubWindow* c : children) EXPECT_EQ(c->minimumWidth(), 50);
}

// Runs outside portable mode with an empty folder in place of the user's application data, so no
// data folder has been chosen when the body changes.
TEST(MainWindow, MissingDataFolderIsToldOnBodySwitch) {
  ProgramFolder program;
  testutil::TempFolder appData;
  OverrideSpecialFolder(TSpecialFolder::AppData, appData.path());
  {
    TDialogHauptfenster w;
    EXPECT_FALSE(IsPortableMode());
    BoxAnswerer answerer;
    answerer.ThenClick(tkbOK);
    // After the hint the program settings dialog opens; it is cancelled here.
    int settingsShown = 0;
    QTimer closer;
    // The command blocks in the dialog's own event loop, so a timer has to close it from inside. A
    // message box that is active instead fails the cast and is left to the answerer.
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (auto* d = qobject_cast<TDialogProgrammeinstellungen*>(QApplication::activeModalWidget())) {
        ++settingsShown;
        d->done(2);
      }
    });
    closer.start(5);
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Saturn1")));
    EXPECT_EQ(settingsShown, 1);
    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen()[0].caption, QStringLiteral("Taliskor"));
    EXPECT_EQ(answerer.seen()[0].ikon, tkiInformation);
    EXPECT_EQ(answerer.seen()[0].text, w.Config()->GetIDString(_SelectDataPathHint));
    // With a data folder nothing is said.
    w.Config()->SetDataPath(program.path());
    // The same command again: the count must stay at 1, as the data folder is now known.
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Saturn1")));
    EXPECT_EQ(answerer.seen().size(), 1u);
  }
  // Restored only after the window has gone, so that closing it still works in the test's folder.
  OverrideSpecialFolder(TSpecialFolder::AppData, QString());
}

// A submenu whose items are all unavailable cannot be opened; one usable item
// is enough to enable it again.
TEST(MainWindow, SubmenuWithoutUsableItemsIsDisabled) {
  ProgramFolder program;
  PortableRun portable;
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  // A submenu's state sits on its menu action, not on an item of its own.
  auto submenuEnabled = [&](const char* name) {
    return w.MainMenu()->Submenu(QLatin1String(name))->menuAction()->isEnabled();
  };
  EXPECT_TRUE(submenuEnabled("Integritaetstest"));
  EXPECT_TRUE(submenuEnabled("CelestialObject"));
  EXPECT_TRUE(submenuEnabled("Design"));
  // Disables all four items by hand, which leaves the submenu without a usable one.
  for (const char* item : {"ConvertCmt", "ConvertMea", "ConvertSel", "ConvertPAV"}) Item(w, item)->setEnabled(false);
  // The submenu follows on this update, and the states set by hand must survive it, or the submenu
  // would come out enabled.
  w.UpdateMenuItems();
  EXPECT_FALSE(submenuEnabled("Konvertierung"));
  Item(w, "ConvertCmt")->setEnabled(true);
  w.UpdateMenuItems();
  EXPECT_TRUE(submenuEnabled("Konvertierung"));
}

// The first start opens maximised, the frame and its title bar on the screen;
// later starts open where the window was left.
TEST(MainWindow, OpensMaximisedFirstThenWhereItWasLeft) {
  ProgramFolder program;
  PortableRun portable;
  {
    TDialogHauptfenster w;
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    // The maximized state is dropped before moving and sizing, so the values below describe the
    // normal window that the next start has to restore.
    w.setWindowState(Qt::WindowNoState);
    w.move(30, 40);
    w.resize(700, 500);
  }
  TDialogHauptfenster w;
  EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(w.pos(), QPoint(30, 40));
  EXPECT_EQ(w.size(), QSize(700, 500));
}

}  // namespace
