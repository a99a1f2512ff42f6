#pragma once
// Open windows following the program's settings: a window that shows texts,
// fonts or units of the program's configuration implements TRepaintableWindow,
// and the frame calls RepaintOpenWindows once after a change of language,
// fonts or any program setting (the drift unit among them), so every such
// window takes the change by the same path.

class TRepaintableWindow {
 public:
  virtual ~TRepaintableWindow() = default;
  // Takes the language, fonts and units from the program's configuration
  // into the window's own settings and shows its texts and values again.
  virtual void Repaint() = 0;
};

// Repaint on every open window that implements it: child windows in the
// program's area and windows of their own.
void RepaintOpenWindows();
