#pragma once
// Restoring and minimizing windows without losing their size limits. A widget
// shown inside the main window's multiple-document area is handled through
// its sub-window frame, which carries the state and the limits there.

class QWidget;

// The widget that carries the window state of form: its QMdiSubWindow when
// it lives in one, else the form itself.
QWidget* FormFrame(QWidget* form);

// Minimizes the form unless it is minimized already; its minimum width and
// height become 0 first (and stay 0), so a minimized child needs no room.
void MinimizeForm(QWidget* form);

// Brings a minimized or maximized form back to its normal state and puts its
// minimum width and height back as they were before.
void RestoreFormNormal(QWidget* form);

// Scales a form designed at its recorded pixels per inch (96 unless recorded)
// to 96 * guiScaleFactor: hand-placed children move and grow, children in a
// layout get their limits scaled; the new value is recorded on the form.
void ScaleForm(QWidget* form, double guiScaleFactor);

class QLabel;

// The status line at the bottom of a tool window: bold text in a panel frame.
QLabel* NewStatusLine(QWidget* window);
