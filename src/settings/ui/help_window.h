#pragma once
// Showing a help page: in the system's browser, or where none answers, in the
// program's own small help window.

#include <QDialog>
#include <QUrl>

#include <functional>

class QPushButton;
class QTextBrowser;
class TDialogEnvironment;

// Opens a page in the system's browser; false when no browser could be started.
using THelpBrowserLauncher = std::function<bool(const QUrl& page)>;

// The launcher help uses (the desktop's by default); tests put their own.
void SetHelpBrowserLauncher(THelpBrowserLauncher launcher);

// The desktop's launcher, the one help uses unless told otherwise.
THelpBrowserLauncher DesktopHelpBrowserLauncher();

// Shows the page file with note (if not empty) as its first line: in the
// browser, the page with its note is written to a temporary file that links
// back into the help folder; in the program's window, the note goes on top.
void ShowHelpPage(const TDialogEnvironment* environment, const QString& file, const QString& note);

class THelpWindow : public QDialog {
  Q_OBJECT

 public:
  THelpWindow(QWidget* owner, const TDialogEnvironment* environment);

  void ShowPage(const QString& file, const QString& note);
  QTextBrowser* Browser() const { return mBrowser; }

  // The program's help window while one is open.
  static THelpWindow* Current();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QTextBrowser* mBrowser = nullptr;
  QPushButton* mBack = nullptr;
  QPushButton* mForward = nullptr;
  QUrl mContents;
};
