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
