#pragma once
// Letting a window grow to its contents after its texts or fonts changed.

class QWidget;

// Grows window (its sub-window in the program's area) to what its contents
// now need, after longer texts, more lines or a larger font; it never
// shrinks.
void GrowWindowToContents(QWidget* window);

// Moves window's frame (its sub-window in the program's area, or the window
// itself) up and left as far as it reaches past its workspace (the child
// area, or the screen's free area), and makes it no larger than that.
void KeepWindowInsideWorkspace(QWidget* window);
