/*
 * Builds the widgets that wizards share and switches them as a run moves from idle to running to
 * finished. AddWizardRunPage and AddWizardButtons create them once and return plain pointers,
 * which the other functions take back as arguments; no state is kept here. SetWizardTexts writes
 * the fixed captions, while ShowWizardButtons writes those that depend on the page and the run.
 */
#include "admin/ui/wizard_pages.h"

#include "settings/config.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

// The widgets are children of the page and the page is a child of pages, so Qt deletes them; the
// returned struct owns nothing and must not be used after pages is gone.
TWizardRunPage AddWizardRunPage(QTabWidget* pages, bool withShowProtocol) {
  TWizardRunPage run;
  run.mPage = new QWidget(pages);
  run.mMemo = new QPlainTextEdit(run.mPage);
  run.mMemo->setReadOnly(true);
  run.mMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  run.mLabProgress = new QLabel(run.mPage);
  run.mProgressBar = new QProgressBar(run.mPage);
  run.mProgressBar->setTextVisible(false);
  run.mLabProgress->setBuddy(run.mProgressBar);
  run.mStartHint = new QLabel(run.mPage);
  run.mStartHint->setWordWrap(true);
  run.mStartHint->setVisible(false);
  if (withShowProtocol) run.mButtonShowProtocol = new QPushButton(run.mPage);
  run.mButtonSaveProtocol = new QPushButton(run.mPage);
  // With the show button, the bar, show and save take columns 0, 1 and 2; without it, save moves
  // to column 1, so no gap is left.
  const int columns = withShowProtocol ? 3 : 2;
  auto* grid = new QGridLayout(run.mPage);
  grid->addWidget(run.mMemo, 0, 0, 1, columns);
  grid->addWidget(run.mLabProgress, 1, 0, 1, columns);
  grid->addWidget(run.mProgressBar, 2, 0);
  if (run.mButtonShowProtocol) grid->addWidget(run.mButtonShowProtocol, 2, 1);
  grid->addWidget(run.mButtonSaveProtocol, 2, columns - 1);
  grid->addWidget(run.mStartHint, 3, 0, 1, columns);
  // The memo row takes spare height and the bar's column spare width, so the buttons keep their
  // size when the window grows.
  grid->setRowStretch(0, 1);
  grid->setColumnStretch(0, 1);
  // The tab title stays empty for the caller to set; SetWizardTexts does not fill it either.
  pages->addTab(run.mPage, QString());
  return run;
}

TWizardButtons AddWizardButtons(QWidget* window, QTabWidget* pages) {
  TWizardButtons b;
  b.mBack = new QPushButton(window);
  b.mNext = new QPushButton(window);
  b.mNext->setDefault(true);
  b.mCancel = new QPushButton(window);
  b.mHelp = new QPushButton(window);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  for (QPushButton* button : {b.mBack, b.mNext, b.mCancel, b.mHelp}) row->addWidget(button);
  // This becomes the window's top-level layout, so window must not have one already; Qt does not
  // replace an existing layout.
  auto* main = new QVBoxLayout(window);
  main->addWidget(pages, 1);
  main->addLayout(row);
  return b;
}

// Next and Cancel are left out because their captions change with the run; after a change of
// language ShowWizardButtons has to be called as well.
void SetWizardTexts(const TWizardButtons& buttons, const TWizardRunPage& run, const TClassConfig& c) {
  buttons.mHelp->setText(c.GetIDString(_DlgConverting_25));
  buttons.mBack->setText(c.GetIDString(_DlgConverting_08));
  run.mButtonSaveProtocol->setText(c.GetIDString(_DlgConverting_28));
  if (run.mButtonShowProtocol) run.mButtonShowProtocol->setText(c.GetIDString(_DlgConverting_11a));
}

namespace {

void SetProtocolButtons(const TWizardRunPage& run, bool on) {
  if (run.mButtonShowProtocol) run.mButtonShowProtocol->setEnabled(on);
  run.mButtonSaveProtocol->setEnabled(on);
}

}  // namespace

void ShowWizardButtons(const TWizardButtons& buttons, const TWizardRunPage& run, const TClassConfig& c, bool onRunPage,
                       bool onFirstPage, TWizardRunState state, TStringID startText, bool startable,
                       bool protocolAvailable) {
  QPushButton* next = buttons.mNext;
  auto setNext = [next, &c](TStringID text, QStyle::StandardPixmap glyph, bool glyphRight) {
    next->setText(c.GetIDString(text));
    next->setIcon(next->style()->standardIcon(glyph));
    // A button draws its icon at the leading edge, so right-to-left direction puts the arrow after
    // the text.
    next->setLayoutDirection(glyphRight ? Qt::RightToLeft : Qt::LeftToRight);
  };
  // Off the run page the state, startText and startable play no part, and the protocol buttons
  // keep their last setting.
  if (!onRunPage) {
    buttons.mBack->setEnabled(!onFirstPage);
    setNext(_DlgConverting_06, QStyle::SP_ArrowForward, true);
    next->setEnabled(true);
    buttons.mCancel->setEnabled(true);
    buttons.mCancel->setText(c.GetIDString(_DlgConverting_22));
    return;
  }
  switch (state) {
    // Next is only disabled and keeps its earlier caption and icon. Cancel stays enabled with a
    // caption of its own, as the way to stop the run.
    case TWizardRunState::kRunning:
      buttons.mBack->setEnabled(false);
      next->setEnabled(false);
      buttons.mCancel->setText(c.GetIDString(_DlgConverting_22a));
      buttons.mCancel->setEnabled(true);
      SetProtocolButtons(run, false);
      break;
    // Cancel gets its normal caption back but is disabled, since no run is left to cancel.
    case TWizardRunState::kFinished:
      buttons.mBack->setEnabled(true);
      setNext(_DlgConverting_16, QStyle::SP_DialogCloseButton, false);
      next->setEnabled(true);
      buttons.mCancel->setText(c.GetIDString(_DlgConverting_22));
      buttons.mCancel->setEnabled(false);
      SetProtocolButtons(run, true);
      break;
    case TWizardRunState::kIdle:
      buttons.mBack->setEnabled(true);
      setNext(startText, QStyle::SP_MediaPlay, false);
      next->setEnabled(startable);
      buttons.mCancel->setText(c.GetIDString(_DlgConverting_22));
      buttons.mCancel->setEnabled(true);
      SetProtocolButtons(run, protocolAvailable);
      break;
  }
}

// When no run is going on, the event is left untouched, so the caller still decides whether to
// accept it.
bool RefuseCloseDuringRun(QCloseEvent* event, bool running) {
  if (running) event->ignore();
  return running;
}
