#pragma once
// Applying a stored window position to a window and taking it from one.

class QWidget;
class TClassWindowProp;

// Applies the stored bounds when they fit the screen; otherwise puts the
// window full-screen when the property was made with that default, or leaves
// it as designed. The window ends in the normal state with its minimum size kept.
void SetWindowProp(const TClassWindowProp& prop, QWidget* window);
// Stores top, left, width, height and state (0 normal, 1 minimised, 2 maximised).
void GetWindowProp(TClassWindowProp& prop, const QWidget* window);
// Moves the window to the stored top-left corner when both are set.
void SetWindowPos(const TClassWindowProp& prop, QWidget* window);
void GetWindowPos(TClassWindowProp& prop, const QWidget* window);
