#include "settings/ui/help_window.h"

#include "base/dialog_environment.h"
#include "base/safe_file.h"
#include "base/ui/form_helpers.h"
#include "base/ui/message_box.h"
#include "settings/help_pages.h"

#include <QApplication>
#include <QColor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Whether the desktop has something that opens a page. Only the X11 and
// Wayland platforms hand a page on, and they look for these programs; where
// there is none, asking would only print a complaint on the program's output
// before the program's own window shows the page anyway.
bool DesktopOpensPages() {
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) return false;
  for (const char* program : {"xdg-open", "kfmclient", "gnome-open", "google-chrome", "firefox", "mozilla", "opera"})
    if (!QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) return true;
  return false;
}

THelpBrowserLauncher& Launcher() {
  static THelpBrowserLauncher launcher = DesktopHelpBrowserLauncher();
  return launcher;
}

QPointer<THelpWindow>& CurrentWindow() {
  static QPointer<THelpWindow> window;
  return window;
}

// The page with its note, written where the browser can read it; empty when
// it cannot be written (the page is then shown without the note).
QString WritePageWithNote(const QString& file, const QString& note) {
  QByteArray html;
  if (!ReadWholeFile(file, html, qint64(16) << 20)) return QString();
  // A private folder of this run (not a fixed name in the shared temporary
  // folder, which another user could have prepared); it lives until the end.
  static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/taliskor-help-XXXXXX"));
  if (!folder.isValid()) return QString();
  const QString target = folder.filePath(QFileInfo(file).fileName());
  const QString text =
      HelpPageWithNote(QString::fromUtf8(html), note, QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
  return WriteFileSafely(target, text.toUtf8()) ? target : QString();
}

}  // namespace

void SetHelpBrowserLauncher(THelpBrowserLauncher launcher) { Launcher() = std::move(launcher); }

THelpBrowserLauncher DesktopHelpBrowserLauncher() {
  return [](const QUrl& page) { return DesktopOpensPages() && QDesktopServices::openUrl(page); };
}

void ShowHelpPage(const TDialogEnvironment* environment, const QString& file, const QString& note) {
  QString shown = file;
  if (!note.isEmpty()) {
    const QString withNote = WritePageWithNote(file, note);
    if (!withNote.isEmpty()) shown = withNote;
  }
  if (Launcher() && Launcher()(QUrl::fromLocalFile(shown))) return;

  // No browser answers: the program's own window, above the window that asked.
  QWidget* owner = QApplication::activeModalWidget();
  QPointer<THelpWindow>& window = CurrentWindow();
  if (window && window->parentWidget() != owner) window->deleteLater();
  if (!window || window->parentWidget() != owner) {
    window = new THelpWindow(owner, environment);
    window->setAttribute(Qt::WA_DeleteOnClose);
  }
  window->ShowPage(file, note);
  window->show();
  window->raise();
  window->activateWindow();
}

THelpWindow* THelpWindow::Current() { return CurrentWindow().data(); }

THelpWindow::THelpWindow(QWidget* owner, const TDialogEnvironment* environment) : QDialog(owner, Qt::Window) {
  const TDialogEnvironment* env = environment ? environment : TDialogEnvironment::Global();
  setWindowTitle(TextOf(env, _HelpWindowCaption));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  mBack = new QPushButton(TextOf(env, _HelpWindowBack), this);
  mForward = new QPushButton(TextOf(env, _HelpWindowForward), this);
  auto* contents = new QPushButton(TextOf(env, _HelpWindowContents), this);
  auto* close = new QPushButton(TextOf(env, _HelpWindowClose), this);
  mBack->setObjectName(QStringLiteral("HelpBack"));
  mForward->setObjectName(QStringLiteral("HelpForward"));
  contents->setObjectName(QStringLiteral("HelpContents"));
  close->setObjectName(QStringLiteral("HelpClose"));
  row->addWidget(mBack);
  row->addWidget(mForward);
  row->addWidget(contents);
  row->addStretch(1);
  row->addWidget(close);
  layout->addLayout(row);
  mBrowser = new QTextBrowser(this);
  // Links of the pages stay inside the help; the pages have no others.
  mBrowser->setOpenExternalLinks(false);
  mBrowser->setOpenLinks(true);
  layout->addWidget(mBrowser, 1);
  mBack->setEnabled(false);
  mForward->setEnabled(false);
  connect(mBrowser, &QTextBrowser::backwardAvailable, mBack, &QWidget::setEnabled);
  connect(mBrowser, &QTextBrowser::forwardAvailable, mForward, &QWidget::setEnabled);
  connect(mBack, &QPushButton::clicked, mBrowser, &QTextBrowser::backward);
  connect(mForward, &QPushButton::clicked, mBrowser, &QTextBrowser::forward);
  connect(contents, &QPushButton::clicked, this, [this] {
    if (mContents.isValid()) mBrowser->setSource(mContents);
  });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  resize(640, 720);
  if (env) {
    QFont font = this->font();
    env->ApplyDialogFont(font);
    setFont(font);
    ScaleForm(this, env->GuiScaleFactor());
  }
}

void THelpWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Its first size, scaled, may exceed a small or highly scaled screen,
  // where the page's last lines and the scroll bar's end would lie beyond
  // the screen's edge: the window is held to the screen.
  const QScreen* on = screen();
  if (!on) return;
  const QRect room = on->availableGeometry();
  const QSize frame = frameGeometry().size() - size();
  const QSize fitted = size().boundedTo(room.size() - frame);
  if (fitted != size()) resize(fitted);
  const QRect outer = frameGeometry();
  const int x = std::clamp(outer.x(), room.left(), std::max(room.left(), room.right() + 1 - outer.width()));
  const int y = std::clamp(outer.y(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height()));
  if (x != outer.x() || y != outer.y()) move(x, y);
}

void THelpWindow::ShowPage(const QString& file, const QString& note) {
  const QFileInfo info(file);
  mContents = QUrl::fromLocalFile(info.dir().filePath(QStringLiteral("index.html")));
  if (!QFileInfo(mContents.toLocalFile()).isFile()) mContents = QUrl();
  mBrowser->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
  if (!note.isEmpty()) {
    // A block of its own before the page, so that neither its colour nor the
    // page's first link runs into the other.
    QTextCursor cursor(mBrowser->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertBlock();
    cursor.movePosition(QTextCursor::Start);
    QTextBlockFormat block;
    block.setBackground(QColor(0xff, 0xf4, 0xc2));
    block.setBottomMargin(8);
    cursor.setBlockFormat(block);
    QTextCharFormat chars;
    chars.setFontWeight(QFont::Bold);
    cursor.insertText(note, chars);
  }
}
