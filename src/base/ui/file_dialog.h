#pragma once
// The open and save dialogs of the frame's commands, described as a request so
// that one place runs the platform's dialog (and tests can answer instead).
//
// Filters come from the language files in the form "Text files (*.txt)|*.txt|
// All files (*.*)|*.*": pairs of a description and patterns.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

struct TFileDialogRequest {
  enum TMode { OpenFile, OpenFiles, SaveFile, SelectFolder } mMode = OpenFile;
  QString mTitle;
  QString mFilter;            // "description|patterns|..." as in the language files
  QString mDefaultExtension;  // without dot; empty for none
  QString mInitialFolder;
  QString mFileName;  // proposed name (a name part, or a full path)
  bool mPathMustExist = true;
  bool mFileMustExist = false;  // open modes
  QStringList mFiles;           // the chosen files (absolute), filled on success
  // A dialog of the caller's own (one with a file preview) shown in place of
  // the plain one; it fills mFiles. The test hook still answers first.
  std::function<bool(QWidget* parent, TFileDialogRequest& request)> mShowDialog;
};

// The pairs of a filter text as Qt's "description (patterns);;..." list, the
// patterns separated by blanks; a description that lists patterns in its
// last brackets shows those of the pattern field there instead.
QString QtFilterFromFilterText(const QString& filter);

// Shows the dialog; false when the user cancelled. The save dialog neither
// asks about overwriting (the callers ask in their own words) nor appends an
// extension (the callers do).
bool RunFileDialog(QWidget* parent, TFileDialogRequest& request);

class TDialogEnvironment;
// The "save under a name" question: shows the save dialog until the user picks
// a name that may be written. normalise turns the picked name into the one
// that will be written (an extension added, say); an existing file is written
// only after Yes, unless overwrite questions are skipped, and No shows the
// dialog again. False when the user cancels.
bool ChooseNameToWrite(QWidget* parent, TFileDialogRequest& request, const TDialogEnvironment* environment,
                       bool skipOverwriteQuestion, const std::function<QString(const QString&)>& normalise,
                       QString& chosen);

// Tests answer the dialogs through this hook; nullptr restores the real dialog.
using TFileDialogHook = std::function<bool(TFileDialogRequest& request)>;
void SetFileDialogHook(TFileDialogHook hook);
