#pragma once
// What the wizard windows of the administration tools build alike: the run
// page (memo, bar with its label, protocol buttons), the row of Back, Next,
// Cancel and Help under the pages, and the state of those buttons.

#include "base/string_id.h"

class QCloseEvent;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;
class TClassConfig;

struct TWizardRunPage {
  QWidget* mPage = nullptr;
  QPlainTextEdit* mMemo = nullptr;
  QLabel* mLabProgress = nullptr;
  QProgressBar* mProgressBar = nullptr;
  // Under the bar: why the run cannot start (hidden while it can).
  QLabel* mStartHint = nullptr;
  // Null where the wizard shows no protocol window of its own.
  QPushButton* mButtonShowProtocol = nullptr;
  QPushButton* mButtonSaveProtocol = nullptr;
};

// Adds the run page to pages: the read-only memo, the bar's label, the bar
// and beside it the protocol buttons.
TWizardRunPage AddWizardRunPage(QTabWidget* pages, bool withShowProtocol);

struct TWizardButtons {
  QPushButton* mBack = nullptr;
  QPushButton* mNext = nullptr;
  QPushButton* mCancel = nullptr;
  QPushButton* mHelp = nullptr;
};

// Lays window out: pages above, the button row below (Next the default).
TWizardButtons AddWizardButtons(QWidget* window, QTabWidget* pages);

// The texts the wizards share on the run page and the button row.
void SetWizardTexts(const TWizardButtons& buttons, const TWizardRunPage& run, const TClassConfig& c);

enum class TWizardRunState { kIdle, kRunning, kFinished };

// Sets the buttons for the page shown and the state of the run. Before the
// run page: Back on all but the first page, Next pages on. On the run page:
// Next starts (startable), stops nothing while running, closes when
// finished; the protocol buttons are off during a run, on after it, and
// follow protocolAvailable while idle.
void ShowWizardButtons(const TWizardButtons& buttons, const TWizardRunPage& run, const TClassConfig& c, bool onRunPage,
                       bool onFirstPage, TWizardRunState state, TStringID startText, bool startable,
                       bool protocolAvailable);

// A window with a run going on refuses to close: true when event was refused.
bool RefuseCloseDuringRun(QCloseEvent* event, bool running);
