#pragma once
// The window whose area holds the program's child windows, as the tools see
// it: the main window implements this, so a tool opens its window inside the
// frame without knowing the frame.

class QMdiArea;

class TChildWindowHost {
 public:
  virtual ~TChildWindowHost() = default;
  // The area child windows open in; null once the host is closing.
  virtual QMdiArea* ChildWindowArea() const = 0;
};

// The area of the first open host among the top-level windows; null without one.
QMdiArea* FindChildWindowArea();

class QWidget;

// Shows window inside the program's child area (its sub-window freeing
// itself when closed, unless subWindowDeletesOnClose is false), or on its
// own where the program has no such area. The window keeps its own size and
// place, and whether it frees itself is left to it (the viewer's and
// players' imaging_ui::ShowAsChildWindow fits them into the area instead).
void OpenInChildArea(QWidget* window, bool subWindowDeletesOnClose = true);

// Shows window as an application-modal window of its own above owner and
// returns once it is gone; window must delete itself when closed.
void RunAsModalWindow(QWidget* window, QWidget* owner);

// Closes window's sub-window in the child area, or window itself when it
// stands on its own.
void CloseChildWindow(QWidget* window);
