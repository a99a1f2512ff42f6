#pragma once
// Menu entries for the recently used files and folders of a body.

#include <functional>

class QAction;
class QMenu;
class TClassMRUFileList;

// Fills menu with one entry per existing recent file (data 0) and, behind a
// separator, one per recent folder (data 1); the caption is the full path in
// the system's own spelling (the list stores names relative to the body's data
// folder, which a reader cannot place) and a click calls onClick with the entry. Without
// withLoadTemplateEntry the menu is cleared first; with it the entries go
// behind the items already there. isPopupMenu adds a separator before the files.
void BuildMenu(TClassMRUFileList& list, QMenu* menu, bool isPopupMenu, const std::function<void(QAction*)>& onClick,
               bool withLoadTemplateEntry);
