#pragma once
// A window that sees every key before its controls: a key pressed in any
// control inside the window, also in one created after the window was built,
// goes to the window's key map first; what the map uses never reaches the
// control. Dialogs and menus the window opens are windows of their own and
// keep their keys.

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

class TKeyPreview : public QObject {
 public:
  // handler gets the control the key was typed in (or the window) and says
  // whether it used the key. Lives as long as window.
  TKeyPreview(QWidget* window, std::function<bool(QWidget* target, QKeyEvent* key)> handler);
  ~TKeyPreview() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* mWindow;
  std::function<bool(QWidget*, QKeyEvent*)> mHandler;
};

// True for the key right of P on an English keyboard (the Windows key code
// 219), known by its place on the keyboard, whatever the layout types there
// ("[" in English, "ü" in German, "^" in French). A key event the program
// made itself has no place: it counts when it types "[" or "{".
bool IsLeftBracketKey(const QKeyEvent* key);
