#pragma once
// Keys and clicks as the grid of a record list window gets them from the user.

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>

namespace listinput {

// A key as the list gets it: shortcuts first, then the key press.
inline void Key(QTableView* list, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent override(QEvent::ShortcutOverride, key, mods);
  QApplication::sendEvent(list, &override);
  QKeyEvent press(QEvent::KeyPress, key, mods);
  if (!override.isAccepted()) QApplication::sendEvent(list, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods);
  QApplication::sendEvent(list, &release);
}

// A left click on a data row of the shown page.
inline void ClickRow(QTableView* list, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
  const QPointF global = list->viewport()->mapToGlobal(QPointF(at));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, mods);
  QApplication::sendEvent(list->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, mods);
  QApplication::sendEvent(list->viewport(), &release);
}

}  // namespace listinput
