/*
 * Gives a job window its own settings copy and its place, look and output. CopyOfProgramSettings
 * makes the copy, and TAdminSettingsHandBack takes a snapshot of one body's part of it and merges
 * the window's edits back on destruction. Between the two, FollowProgramSettings refreshes
 * language and fonts, which ApplyScaleAndFonts then puts on the widgets.
 */
#include "admin/ui/run_window_support.h"

#include "base/ui/child_window_host.h"
#include "base/ui/text_view.h"
#include "settings/config.h"
#include "settings/config_admin_tools.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QWidget>

#include <cmath>

std::unique_ptr<TClassConfig> CopyOfProgramSettings(const TClassConfig& program) {
  auto copy = std::make_unique<TClassConfig>(false, true);
  copy->CopyData(program);
  return copy;
}

// The snapshot comes from the copy, not from the program, so it must be taken before the window
// edits the copy; an edit made earlier would not count as a change.
TAdminSettingsHandBack::TAdminSettingsHandBack(TClassConfig& program, const TClassConfig& copy, TPlanet body)
    : mProgram(program), mCopy(copy), mBody(body), mAtStart(std::make_unique<TClassConfigAdminTools>(body)) {
  mAtStart->CopyData(*copy.Data(body).mAdminToolsConfig);
}

TAdminSettingsHandBack::~TAdminSettingsHandBack() {
  mProgram.Data(mBody).mAdminToolsConfig->CopyChangesFrom(*mAtStart, *mCopy.Data(mBody).mAdminToolsConfig);
}

void ShowInChildArea(QWidget* window) {
  window->setAttribute(Qt::WA_DeleteOnClose);
  if (QMdiArea* area = FindChildWindowArea()) {
    QMdiSubWindow* sub = area->addSubWindow(window);
    // Qt wraps window in a frame of its own; without this attribute, closing would only hide the
    // frame.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(window->windowIcon());
    sub->resize(sub->sizeHint().expandedTo(sub->minimumSizeHint()));
    sub->move(0, 0);
    sub->show();
  } else {
    window->show();
  }
}

void FollowProgramSettings(TClassConfig& copy, const TClassConfig& program, bool runInProgress) {
  if (runInProgress) return;
  copy.mGlobalData.mSprache = program.mGlobalData.mSprache;
  copy.CopyFonts(program);
}

void ApplyScaleAndFonts(QWidget* window, const TClassConfig& config, int minWidth96, int minHeight96,
                        std::initializer_list<QWidget*> listControls) {
  const double scale = config.GetScaleFactor();
  config.ScaleDialog(window);
  // Rounds to the nearest pixel: 501 at a scale of 1.5 is 751.5 and becomes 752.
  window->setMinimumSize(int(std::lround(minWidth96 * scale)), int(std::lround(minHeight96 * scale)));
  QFont dialogFont = window->font();
  config.ApplyDialogFont(dialogFont);
  window->setFont(dialogFont);
  // The next line dereferences begin(), which an empty list does not allow.
  if (listControls.size() == 0) return;
  QFont listFont = (*listControls.begin())->font();
  config.ApplyListFont(listFont);
  for (QWidget* w : listControls) w->setFont(listFont);
}

void ReplaceLastMemoLine(QPlainTextEdit* memo, const QString& line) {
  // A cursor of its own leaves the user's cursor in the memo alone. The selection stops before the
  // block's end, so earlier lines stay; an empty memo still has one empty block to fill.
  QTextCursor cursor(memo->document()->lastBlock());
  cursor.movePosition(QTextCursor::StartOfBlock);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(line);
}

void ShowProtocolWindow(const std::function<QString()>& caption, const QStringList& protocol, TClassConfig& program) {
  TDialogTextView* view = TDialogTextView::CreateWithText(nullptr, QString(), protocol.join(QLatin1Char('\n')),
                                                          &program, false, true, false, QString(), true);
  // The view keeps this function after the call returns: caption is captured by value, but program
  // by reference, so program must outlive the view.
  view->SetTitleSource([caption, &program] {
    return caption() + QStringLiteral(" - ") + program.GetIDStringWithoutUnderline(_DlgConverting_11a);
  });
  view->ShowAsChild(FindChildWindowArea());
}
