#pragma once
// Letting a window grow to its contents after its texts or fonts changed.

class QWidget;

// Grows window (its sub-window in the program's area) to what its contents
// now need, after longer texts, more lines or a larger font; it never
// shrinks.
void GrowWindowToContents(QWidget* window);
