#pragma once
// The tree of the main window's menu: every item with its name, the text ID
// of its caption, its place, whether its command can run yet, and which items
// show only for some bodies.

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <span>

class QAction;
class QMenu;
class QMenuBar;

struct TMainMenuEntry {
  const char* name;     // the item's name, also the QAction's objectName
  const char* parent;   // the submenu it belongs to; nullptr on the menu bar
  int textId;           // caption text ID; -1: the caption below stays
  const char* caption;  // fixed caption of an item without text ID
  bool separatorBefore;
  const char* separatorName;  // name of that separator when it is shown and hidden with items
  // The command behind the item can run; an item whose command cannot run
  // stays in the menu, disabled.
  bool available;
  const char* waitsFor;  // the tool an unavailable item waits for
};

// Every item in menu order: a submenu is followed by its items.
std::span<const TMainMenuEntry> MainMenuEntries();
const TMainMenuEntry* FindMainMenuEntry(const QString& name);
bool IsSubmenu(const QString& name);

// Whether an item (or named separator) is shown for a body (10: none chosen).
bool IsMainMenuItemVisible(const QString& name, int planet);

// The body items Sonne1 .. Pluto1 in body order, the language items in
// language order, the style items with the style names they choose.
extern const char* const kPlanetMenuItems[10];
extern const char* const kLanguageMenuItems[8];
struct TDesignMenuItem {
  const char* name;
  const char* styleName;
};
extern const TDesignMenuItem kDesignMenuItems[4];

// The built menu. Actions and submenus belong to the menu bar.
class TMainMenu {
 public:
  // Builds every item into bar; each command item calls onCommand with its
  // name. Unavailable items are disabled.
  TMainMenu(QMenuBar* bar, std::function<void(const QString& name)> onCommand);

  QAction* Item(const QString& name) const;  // nullptr for an unknown name
  QMenu* Submenu(const QString& name) const;

  // Sets every caption from its text ID.
  void SetCaptions(const std::function<QString(int textId)>& text);
  // Shows and hides the body-dependent items.
  void ApplyPlanetVisibility(int planet);
  // Disables each submenu whose shown items are all disabled (or that shows
  // none), and enables the others; run after items change.
  void UpdateSubmenuStates();

  // Pictures: index into images, -1 for none. The index is kept as the
  // action's "imageIndex" property so the state can be read back.
  void SetImages(const QList<QImage>& images);
  void SetItemImage(const QString& name, int index);
  static int ItemImage(const QAction* action);

 private:
  QHash<QString, QAction*> mActions;
  QHash<QString, QMenu*> mMenus;
  QList<QImage> mImages;
};
