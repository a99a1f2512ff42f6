/*
 * Turns the stored recent names into menu actions with full paths, files first, then folders
 * behind a separator, each tagged so that the click handler can tell them apart.
 */
#include "base/ui/mru_menu.h"

#include "base/mru_list.h"
#include "base/paths.h"

#include <QAction>
#include <QDir>
#include <QMenu>

void BuildMenu(TClassMRUFileList& list, QMenu* menu, bool isPopupMenu, const std::function<void(QAction*)>& onClick,
               bool withLoadTemplateEntry) {
  if (!menu) return;
  if (!withLoadTemplateEntry) menu->clear();
  const TClassMRUFileList::TMenuEntries e = list.CollectMenuEntries();
  auto add = [&](const QString& stored, int tag) {
    QAction* a = menu->addAction(QDir::toNativeSeparators(PlanetRelativeToAbsolutePath(stored, list.mData.mPlanet)));
    a->setData(tag);
    // The handler is copied into the connection, because the reference ends with this call and
    // clicks come later.
    if (onClick) QObject::connect(a, &QAction::triggered, menu, [onClick, a] { onClick(a); });
  };
  if (!e.files.isEmpty() && isPopupMenu && !withLoadTemplateEntry) menu->addSeparator();
  for (const QString& f : e.files) add(f, 0);
  if (!e.folders.isEmpty()) {
    menu->addSeparator();
    for (const QString& f : e.folders) add(f, 1);
  }
}
