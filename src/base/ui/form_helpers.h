#pragma once
// Restoring and minimizing windows without losing their size limits. A widget
// shown inside the main window's multiple-document area is handled through
// its sub-window frame, which carries the state and the limits there. Also
// the small touches every form applies after its texts are set.

#include <QButtonGroup>

#include <array>
#include <cstddef>
#include <initializer_list>

class QBoxLayout;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QKeyEvent;
class QWidget;

// The widget that carries the window state of form: its QMdiSubWindow when
// it lives in one, else the form itself.
QWidget* FormFrame(QWidget* form);

// Minimizes the form unless it is minimized already; its minimum width and
// height become 0 first (and stay 0), so a minimized child needs no room.
void MinimizeForm(QWidget* form);

// Under the program's own styles a minimised frame keeps the form's minimum
// size: while the form (or its frame in the child area) is minimised, its
// limits are dropped, and they come back with the normal state. Under the
// system style nothing changes.
void DropLimitsWhileMinimised(QWidget* form);

// Brings a minimized or maximized form back to its normal state and puts its
// minimum width and height back as they were before.
void RestoreFormNormal(QWidget* form);

// Scales a form designed at its recorded pixels per inch (96 unless recorded)
// to 96 * guiScaleFactor: hand-placed children move and grow, children in a
// layout get their limits scaled; the new value is recorded on the form.
void ScaleForm(QWidget* form, double guiScaleFactor);

// Labels of form without a partner control show their texts without
// accelerator marks: an "&" there would underline a key that leads nowhere.
void RemoveAcceleratorsOfLabelsWithoutBuddy(QWidget* form);

// Escape closes dialog (as Cancel) where the settings allow it and otherwise
// does nothing; true when event was Escape, which is then used up.
bool HandleEscapeKey(QDialog* dialog, QKeyEvent* event, bool escapeCloses);

// Each group's ticked button id, as its field's value; a group without a
// ticked button (also one whose ticked button is hidden) keeps its field.
template <class T, std::size_t N>
void TakeCheckedIds(const std::array<QButtonGroup*, N>& groups, const std::array<T*, N>& fields) {
  for (std::size_t g = 0; g < N; ++g) {
    const int id = groups[g]->checkedId();
    if (id >= 0) *fields[g] = T(id);
  }
}

// OK accepts dialog and Cancel rejects it; saveSettings tells afterwards
// which of the two closed it (the dialog hands its settings back only after OK).
void ConnectOkCancel(QDialog* dialog, QPushButton* ok, QPushButton* cancel, bool& saveSettings);

// A row of buttons at the end of layout: left ones, a stretch, right ones.
void AddButtonRow(QBoxLayout* layout, std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right);

// The status line at the end of layout: bold text in a sunken panel.
QLabel* AddStatusBar(QWidget* form, QBoxLayout* layout);

// The status line at the bottom of a tool window: bold text in a panel frame.
QLabel* NewStatusLine(QWidget* window);

// An edit that only shows a value set by other means (a folder chosen with
// its "..." button): read-only, on the window's own colour, so it does not
// look as if it took typing.
void ShowReadOnly(QLineEdit* edit);
