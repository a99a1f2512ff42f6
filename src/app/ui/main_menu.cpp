/*
 * Describes the whole main menu in one constant table and builds the Qt menu bar from it. The
 * constructor walks the table once, creates the menus and actions and files them by name; the
 * later calls find them by that name, and a triggered item passes its name to a single callback.
 * Captions are empty until SetCaptions runs. ApplyPlanetVisibility has to come before
 * UpdateSubmenuStates, because the second reads the visibility that the first sets.
 */
#include "app/ui/main_menu.h"

#include "app/maker_addresses.h"
#include "base/string_id.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

namespace {

// Submenus and many commands carry this null pointer, so code that reads the field must test it
// before using it as text.
constexpr const char* kFrame = nullptr;
constexpr const char* kSettingsDialog = "program settings dialog";
constexpr const char* kProgramReset = "program reset with the drift clipboard";
constexpr const char* kClipboardDialog = "drift clipboard dialog";
constexpr const char* kChoosers = "record-file and viewer file choosers";
constexpr const char* kMeasurement = "image measurement window";
constexpr const char* kSelection = "selection window";
constexpr const char* kAverages = "positional averages and longitude shifts";
constexpr const char* kCharts = "position charts and PERIOD export";
constexpr const char* kMaps = "map computation and polarisation";
constexpr const char* kDriftExtraction = "drift extraction and drift-rate charts";
constexpr const char* kAdmin = "administration tools and macros";
constexpr const char* kUpdater = "model-data updater";
constexpr const char* kEphemeris = "ephemeris window, calculators and observation planning";
constexpr const char* kDriftComputation = "drift computation";
constexpr const char* kDeRotation = "de-rotation";
constexpr const char* kWebCommands = "home page and e-mail commands";
constexpr const char* kAboutBox = "about box";

// name, parent, text ID, fixed caption, separator before, separator name, available, waits for
#define ITEM(name, parent, id, available, waits) \
  { name, parent, id, nullptr, false, nullptr, available, waits }
// The separator goes above the item, and it has no name, so it cannot be looked up or hidden
// later.
#define ITEM_SEP(name, parent, id, available, waits) \
  { name, parent, id, nullptr, true, nullptr, available, waits }
// A submenu is always entered as available; whether it can be opened is worked out at run time
// from its children.
#define MENU(name, parent, id) \
  { name, parent, id, nullptr, false, nullptr, true, kFrame }
#define MENU_SEP(name, parent, id) \
  { name, parent, id, nullptr, true, nullptr, true, kFrame }

// The order of the rows is the order on screen, and a parent must stand above its children, since
// the constructor looks the parent up among the menus already made. Names are the lookup keys and
// must be unique: a second row of the same name would take the first one's place in the lookup.
// Text IDs may repeat, as _PDMainMenu521 does under several submenus. Rows written out in braces
// need something the macros lack, such as the separator name "N4" or a fixed caption with the text
// ID -1.
const TMainMenuEntry kEntries[] = {
    MENU("SystemMenu", nullptr, _MainMenu2),
    MENU("CelestialObject", "SystemMenu", _MainMenu23),
    ITEM("Sonne1", "CelestialObject", _MainMenu00, true, kFrame),
    ITEM("Merkur1", "CelestialObject", _MainMenu01, true, kFrame),
    ITEM("Venus1", "CelestialObject", _MainMenu02, true, kFrame),
    ITEM("Mond1", "CelestialObject", _MainMenu03, true, kFrame),
    ITEM("Mars1", "CelestialObject", _MainMenu04, true, kFrame),
    ITEM("Jupiter1", "CelestialObject", _MainMenu05, true, kFrame),
    ITEM("Saturn1", "CelestialObject", _MainMenu06, true, kFrame),
    ITEM("Uranus1", "CelestialObject", _MainMenu07, true, kFrame),
    ITEM("Neptun1", "CelestialObject", _MainMenu08, true, kFrame),
    ITEM("Pluto1", "CelestialObject", _MainMenu09, true, kFrame),
    MENU("Language", "SystemMenu", _MainMenu22),
    ITEM("Englisch", "Language", _MainMenu221, true, kFrame),
    ITEM("France", "Language", _MainMenu223, true, kFrame),
    ITEM("Deutsch", "Language", _MainMenu220, true, kFrame),
    ITEM("Portugiesisch", "Language", _MainMenu222, true, kFrame),
    ITEM("Spanisch", "Language", _MainMenu224, true, kFrame),
    ITEM("Japanisch", "Language", _MainMenu225, true, kFrame),
    ITEM("Chinesisch", "Language", _MainMenu226, true, kFrame),
    ITEM("Chinesisch_traditionell", "Language", _MainMenu227, true, kFrame),
    MENU("Design", "SystemMenu", _MainMenuDesign),
    ITEM("DesignDefault", "Design", _MainMenuDesignDefault, true, kFrame),
    ITEM("DesignLight", "Design", _MainMenuDesignLight, true, kFrame),
    ITEM("DesignDark", "Design", _MainMenuDesignDark, true, kFrame),
    ITEM("DesignBlack", "Design", _MainMenuDesignBlack, true, kFrame),
    ITEM("SystemSettings", "SystemMenu", _MainMenuSettings, true, kSettingsDialog),
    ITEM("ProgramReset", "SystemMenu", _MainMenuReset, true, kProgramReset),
    ITEM_SEP("ProgramClipboard", "SystemMenu", _MainMenuClipboard, true, kClipboardDialog),
    ITEM_SEP("SystemClose", "SystemMenu", _MainMenu24, true, kFrame),

    MENU("Erfassung", nullptr, _PDMainMenu4),
    ITEM("NeuZentralmeridianpassagen", "Erfassung", _PDMainMenu41, true, kChoosers),
    ITEM("NeuAusmessungen", "Erfassung", _PDMainMenu40, true, kChoosers),
    ITEM_SEP("NewSingleDrifts", "Erfassung", _PDMainMenu11, true, kChoosers),
    ITEM_SEP("ImageMeasurement", "Erfassung", _PDMainMenu10, true, kMeasurement),

    MENU("Verarbeitung", nullptr, _PDMainMenu5),
    ITEM("Selektion", "Verarbeitung", _PDMainMenu51, true, kSelection),
    ITEM("Mittelwertsrechnung", "Verarbeitung", _PDMainMenu54, true, kAverages),
    ITEM("Fehlerrechnung", "Verarbeitung", _PDMainMenu55, true, kAverages),
    ITEM("Grafik", "Verarbeitung", _PDMainMenu56, true, kCharts),
    ITEM_SEP("Kartenberechnung", "Verarbeitung", _PDMainMenu01, true, kMaps),
    ITEM_SEP("DriftExtraction", "Verarbeitung", _PDMainMenu58, true, kDriftExtraction),
    ITEM("DriftExtractionAverages", "Verarbeitung", _PDMainMenu59, true, kDriftExtraction),
    ITEM("DriftGraphics", "Verarbeitung", _PDMainMenu59a, true, kDriftExtraction),

    MENU("List", nullptr, _PDMainMenu52),
    ITEM("ListCmt", "List", _PDMainMenu521, true, kChoosers),
    ITEM("ListMeasurements", "List", _PDMainMenu522, true, kChoosers),
    ITEM("ListSelections", "List", _PDMainMenu523, true, kChoosers),
    ITEM("ListMittelwerte", "List", _PDMainMenu525, true, kChoosers),
    MENU_SEP("Beobachterlisten", "List", _PDMainMenu57),
    ITEM("ListOfObserversCMT", "Beobachterlisten", _PDMainMenu521, true, kAdmin),
    ITEM("ListOfObserversMEA", "Beobachterlisten", _PDMainMenu522, true, kAdmin),
    ITEM_SEP("ListSingleDrifts", "List", _PDMainMenu12, true, kChoosers),
    ITEM("ListDriftData", "List", _PDMainMenu_ListDriftData, true, kChoosers),
    ITEM("ListDriftAverages", "List", _PDMainMenu_ListDriftAverages, true, kChoosers),

    MENU("Administration", nullptr, _PDMainMenu6),
    MENU("Integritaetstest", "Administration", _PDMainMenu61),
    ITEM("TestCmt", "Integritaetstest", _PDMainMenu521, true, kAdmin),
    ITEM("TestMea", "Integritaetstest", _PDMainMenu522, true, kAdmin),
    ITEM("TestSel", "Integritaetstest", _PDMainMenu523, true, kAdmin),
    ITEM("TestPav", "Integritaetstest", _PDMainMenu525, true, kAdmin),
    MENU("Reparatur", "Administration", _PDMainMenu62),
    ITEM("RepCmt", "Reparatur", _PDMainMenu521, true, kAdmin),
    ITEM("RepMea", "Reparatur", _PDMainMenu522, true, kAdmin),
    ITEM("RepSel", "Reparatur", _PDMainMenu523, true, kAdmin),
    ITEM_SEP("CommandRepairTaliskorDataDirectory", "Reparatur", _PDMainMenu_Repair_Taliskor_data_directory, true,
             kAdmin),
    MENU("Konvertierung", "Administration", _PDMainMenu60),
    ITEM("ConvertCmt", "Konvertierung", _PDMainMenu521, true, kAdmin),
    ITEM("ConvertMea", "Konvertierung", _PDMainMenu522, true, kAdmin),
    ITEM("ConvertSel", "Konvertierung", _PDMainMenu523, true, kAdmin),
    ITEM("ConvertPAV", "Konvertierung", _PDMainMenu525, true, kAdmin),
    MENU("Vergleichen", "Administration", _PDMainMenu63),
    ITEM("CompCmt", "Vergleichen", _PDMainMenu521, true, kAdmin),
    ITEM("CompMea", "Vergleichen", _PDMainMenu522, true, kAdmin),
    ITEM("CompSel", "Vergleichen", _PDMainMenu523, true, kAdmin),
    ITEM("CompPav", "Vergleichen", _PDMainMenu525, true, kAdmin),
    MENU_SEP("Sortieren", "Administration", _PDMainMenu64),
    ITEM("SortCmt", "Sortieren", _PDMainMenu521, true, kAdmin),
    ITEM("SortMea", "Sortieren", _PDMainMenu522, true, kAdmin),
    MENU("ExportFiles", "Administration", _PDMainMenu67),
    ITEM("ExportCMT", "ExportFiles", _PDMainMenu521, true, kAdmin),
    ITEM("ExportMEA", "ExportFiles", _PDMainMenu522, true, kAdmin),
    ITEM("ExportSEL", "ExportFiles", _PDMainMenu523, true, kAdmin),
    ITEM("ExportPAV", "ExportFiles", _PDMainMenu525, true, kAdmin),
    ITEM_SEP("ExportSingleDriftData", "ExportFiles", _PDMainMenu12, true, kAdmin),
    ITEM("ExportDriftData", "ExportFiles", _PDMainMenu_ListDriftData, true, kAdmin),
    ITEM("ExportDriftAverages", "ExportFiles", _PDMainMenu_ListDriftAverages, true, kAdmin),
    ITEM_SEP("ExportToPeriodDataFile", "ExportFiles", _PDMainMenu_ExportToPeriodDataFile, true, kCharts),
    ITEM("DateiUmbenennen", "Administration", _PDMainMenu66, true, kAdmin),
    {"UpdateBEO", "Administration", _PDMainMenu65, nullptr, true, "N4", true, kAdmin},
    ITEM_SEP("Makro", "Administration", _MainMenuMakro, true, kAdmin),
    ITEM_SEP("SynchronizeSettingsFiles", "Administration", _PDMainMenu69, true, kAdmin),
    ITEM_SEP("UpdateObjectPositionsData", "Administration", _PDMainMenu_UpdateObjectPositionsData, true, kUpdater),

    MENU("Tools", nullptr, _PDMainMenu0),
    ITEM("Ephemeridenrechnung", "Tools", _PDMainMenu00, true, kEphemeris),
    ITEM("Planningofobservations1", "Tools", _PDMainMenu04, true, kEphemeris),
    ITEM_SEP("Driftrechnung", "Tools", _PDMainMenu53, true, kDriftComputation),
    ITEM("LatitudeCalculator", "Tools", _PDMainMenu06, true, kEphemeris),
    ITEM("CalendarCalculator", "Tools", _PDMainMenu09, true, kEphemeris),
    ITEM("DistanceCalculator", "Tools", _PDMainMenu08, true, kEphemeris),
    ITEM_SEP("TextViewer", "Tools", _PDMainMenu07, true, kChoosers),
    ITEM("ImageViewer", "Tools", _PDMainMenu03, true, kChoosers),
    ITEM("VideoViewer", "Tools", _PDMainMenu05, true, kFrame),
    ITEM_SEP("DeRotationOfImages", "Tools", _PDMainMenu02a, true, kDeRotation),
    ITEM("DeRotationOfRGBFrames", "Tools", _PDMainMenu02, true, kDeRotation),
    ITEM("DeRotationOfVideoStreams", "Tools", _PDMainMenu02b, true, kDeRotation),
    {"AviToSerConversion", "Tools", -1, "AVI to SER conversion", true, nullptr, true, kFrame},
    ITEM("PolarisationComputation", "Tools", _PDMainMenu70, true, kMaps),

    MENU("WindowMenu", nullptr, _MainMenu3),
    ITEM("Overlaped", "WindowMenu", _MainMenu30, true, kFrame),
    ITEM("FensterNebeneinander", "WindowMenu", _MainMenu37, true, kFrame),
    ITEM("FensterUntereinander", "WindowMenu", _MainMenu38, true, kFrame),
    ITEM("MinimizeAll", "WindowMenu", _MainMenu31, true, kFrame),
    ITEM("AsIcons", "WindowMenu", _MainMenu32, true, kFrame),
    ITEM_SEP("NextWindow", "WindowMenu", _MainMenu35, true, kFrame),
    ITEM("PreviousWindow", "WindowMenu", _MainMenu36, true, kFrame),
    ITEM_SEP("CloseAll", "WindowMenu", _MainMenu34, true, kFrame),

    MENU("HelpMenu", nullptr, _MainMenu4),
    ITEM("SystemHelp", "HelpMenu", _MainMenu20, true, kFrame),
    ITEM_SEP("Homepage", "HelpMenu", _MainMenuHomepage, true, kWebCommands),
    ITEM("eMail", "HelpMenu", _MainMenuEMail, true, kWebCommands),
    ITEM_SEP("Version", "HelpMenu", _MainMenu21, true, kAboutBox),
};

#undef ITEM
#undef ITEM_SEP
#undef MENU
#undef MENU_SEP

// Items that belong to central-meridian timings, shown for Jupiter and Saturn only.
const char* const kCentralMeridianItems[] = {"NeuZentralmeridianpassagen",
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

}  // namespace

// The index is the body's number as IsMainMenuItemVisible uses it: "Jupiter1" stands at 5 and
// "Saturn1" at 6, so entries cannot be reordered or dropped.
const char* const kPlanetMenuItems[10] = {"Sonne1",   "Merkur1", "Venus1",  "Mond1",   "Mars1",
                                          "Jupiter1", "Saturn1", "Uranus1", "Neptun1", "Pluto1"};
// The order follows the rows of the "Language" submenu, and each name must match its row exactly
// to be found.
const char* const kLanguageMenuItems[8] = {"Englisch", "France",    "Deutsch",    "Portugiesisch",
                                           "Spanisch", "Japanisch", "Chinesisch", "Chinesisch_traditionell"};
// Each pair joins a menu item's name to the name of the design it stands for; the first must match
// a row of the table.
const TDesignMenuItem kDesignMenuItems[4] = {{"DesignDefault", "Windows"},
                                             {"DesignLight", "Aqua Light Slate"},
                                             {"DesignDark", "Taliskor Dark"},
                                             {"DesignBlack", "Taliskor Black Night"}};

// The span points at the constant table, so it stays valid for the whole run of the program.
std::span<const TMainMenuEntry> MainMenuEntries() { return kEntries; }

// The comparison is exact, including case. Only row names are searched, so the separator name "N4"
// gives null although Item() finds it.
const TMainMenuEntry* FindMainMenuEntry(const QString& name) {
  for (const TMainMenuEntry& e : kEntries) {
    if (name == QLatin1String(e.name)) return &e;
  }
  return nullptr;
}

// A row is a submenu when some other row names it as parent. A MENU row without children would
// therefore be built as a plain command.
bool IsSubmenu(const QString& name) {
  for (const TMainMenuEntry& e : kEntries) {
    if (e.parent && name == QLatin1String(e.parent)) return true;
  }
  return false;
}

// The rules are tried from the top and the first match decides; a name that no rule mentions is
// visible. Planet numbers are indexes into kPlanetMenuItems.
bool IsMainMenuItemVisible(const QString& name, int planet) {
  // The item is hidden for each planet, but its row and action exist, so index 9 of
  // kPlanetMenuItems still leads to an action.
  if (name == QLatin1String("Pluto1")) return false;
  // No address of the maker is built in: these show once the user has set one.
  if (name == QLatin1String("Homepage")) return !MakerAddresses().mMakerWebPage_WIDE.trimmed().isEmpty();
  if (name == QLatin1String("eMail")) return !MakerAddresses().mMakerMail_WIDE.trimmed().isEmpty();
  // The list also holds the separator "N4", which disappears together with "UpdateBEO" below it
  // and leaves no stray line.
  for (const char* item : kCentralMeridianItems) {
    if (name == QLatin1String(item)) return planet == 5 || planet == 6;
  }
  // 3 is the entry "Mond1", the only body for which this item is hidden.
  if (name == QLatin1String("Planningofobservations1")) return planet != 3;
  // 5 to 8 runs from "Jupiter1" to "Neptun1".
  if (name == QLatin1String("LatitudeCalculator")) return planet >= 5 && planet <= 8;
  // 2 to 8 runs from "Venus1" to "Neptun1" and includes "Mond1" at 3; 0, 1 and 9 are left out.
  if (name == QLatin1String("DeRotationOfVideoStreams")) return planet >= 2 && planet <= 8;
  if (name == QLatin1String("Fehlerrechnung")) return planet == 5 || planet == 6;
  return true;
}

TMainMenu::TMainMenu(QMenuBar* bar, std::function<void(const QString& name)> onCommand) {
  for (const TMainMenuEntry& e : kEntries) {
    const QString name = QLatin1String(e.name);
    QWidget* container = bar;
    // An unknown parent, or one that comes later in the table, gives null here. The assertion
    // below reports that in debug builds only.
    if (e.parent) container = mMenus.value(QLatin1String(e.parent));
    Q_ASSERT(container);
    // This is null for top-level rows, whose container is the menu bar; a separator asked for
    // there is skipped.
    auto* parentMenu = qobject_cast<QMenu*>(container);
    if (e.separatorBefore && parentMenu) {
      QAction* separator = parentMenu->addSeparator();
      // Only a named separator enters mActions, which is what lets ApplyPlanetVisibility hide it.
      if (e.separatorName) {
        separator->setObjectName(QLatin1String(e.separatorName));
        mActions.insert(QLatin1String(e.separatorName), separator);
      }
    }
    QAction* action = nullptr;
    if (IsSubmenu(name)) {
      auto* menu = new QMenu(container);
      menu->setObjectName(name);
      // The menu's own action represents the submenu in mActions, so text, icon and visibility are
      // set the same way for submenus and commands.
      action = menu->menuAction();
      if (parentMenu) {
        parentMenu->addMenu(menu);
      } else {
        bar->addMenu(menu);
      }
      mMenus.insert(name, menu);
    } else {
      // The container is made the parent because addAction() does not take ownership of an
      // existing action.
      action = new QAction(container);
      container->addAction(action);
      action->setEnabled(e.available);
      // Each connection keeps its own copies of the callback and the name, so neither has to
      // outlive the constructor call. Whatever the callback itself refers to must live as long as
      // the menu. An item that is not available gets no connection, so enabling it later would not
      // make it work.
      if (e.available) QObject::connect(action, &QAction::triggered, action, [onCommand, name] { onCommand(name); });
    }
    action->setObjectName(name);
    action->setText(e.caption ? QString::fromUtf8(e.caption) : QString());
    // -1 means no image; SetItemImage stores the real index here.
    action->setProperty("imageIndex", -1);
    mActions.insert(name, action);
  }
}

// Finds commands, submenus and the named separator alike; an unknown name gives null, which
// callers have to test.
QAction* TMainMenu::Item(const QString& name) const { return mActions.value(name, nullptr); }

QMenu* TMainMenu::Submenu(const QString& name) const { return mMenus.value(name, nullptr); }

void TMainMenu::SetCaptions(const std::function<QString(int textId)>& text) {
  for (const TMainMenuEntry& e : kEntries) {
    // Rows with the text ID -1 keep their fixed caption. The others are overwritten at each call,
    // so calling again with another text source changes the menu's language.
    if (e.textId >= 0) {
      if (QAction* a = Item(QLatin1String(e.name))) a->setText(text(e.textId));
    }
  }
}

// Sets the state of each named action anew, so a change of planet also brings back items hidden
// before. With planet 4, "SortCmt" is hidden and "SortMea" stays; with planet 5 both show.
// Visibility set elsewhere on these actions is overwritten.
void TMainMenu::ApplyPlanetVisibility(int planet) {
  for (auto it = mActions.cbegin(); it != mActions.cend(); ++it) {
    it.value()->setVisible(IsMainMenuItemVisible(it.key(), planet));
  }
}

void TMainMenu::UpdateSubmenuStates() {
  // Children follow their submenu in the table: from the end, inner submenus
  // are settled before the ones that hold them.
  const std::span<const TMainMenuEntry> entries = MainMenuEntries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    // Top-level menus are skipped and keep their enabled state even when nothing in them can be
    // used.
    if (!it->parent) continue;
    QMenu* menu = Submenu(QLatin1String(it->name));
    if (!menu) continue;
    bool anyEnabled = false;
    for (const QAction* a : menu->actions()) {
      // An item counts only if it is both visible and enabled. An inner submenu is judged by its
      // own menu action, which is why it must have been settled before.
      anyEnabled = anyEnabled || (!a->isSeparator() && a->isVisible() && a->isEnabled());
    }
    // The state is set in both directions, so a submenu greyed out earlier opens again once one of
    // its items can be used.
    menu->menuAction()->setEnabled(anyEnabled);
  }
}

// Only the pictures are exchanged: each action keeps its stored index, and its icon is made again
// from the new list. The named separator has no index yet and simply gets -1.
void TMainMenu::SetImages(const QList<QImage>& images) {
  mImages = images;
  for (auto it = mActions.cbegin(); it != mActions.cend(); ++it) SetItemImage(it.key(), ItemImage(it.value()));
}

void TMainMenu::SetItemImage(const QString& name, int index) {
  QAction* action = Item(name);
  if (!action) return;
  // The index is stored even when the list has no such image. An index of 7 set while the list is
  // empty shows no icon at first, but the icon appears once SetImages brings at least eight
  // images.
  action->setProperty("imageIndex", index);
  if (index >= 0 && index < mImages.size()) {
    action->setIcon(QIcon(QPixmap::fromImage(mImages.at(index))));
  } else {
    // An empty icon removes the earlier one, so -1 serves to clear an item's image.
    action->setIcon(QIcon());
  }
}

// Gives -1 for a null action and for one without the property, because toInt() then reports
// failure; the caller needs no check of its own.
int TMainMenu::ItemImage(const QAction* action) {
  if (!action) return -1;
  bool ok = false;
  const int index = action->property("imageIndex").toInt(&ok);
  return ok ? index : -1;
}
