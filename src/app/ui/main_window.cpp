#include "app/ui/main_window.h"

#include "app/config.h"
#include "app/model_data_file.h"
#include "app/paths.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>

TDialogHauptfenster::TDialogHauptfenster(QWidget* parent) : QMainWindow(parent) {
  // The start-up order matters: the language texts come first, then the global
  // configuration (which every later step reads), then the program-wide
  // clipboard, observing places and image stamps. Each joins this sequence as
  // its subsystem is built.

  mClosed = false;

  // Problems with the configuration file are told once the window is up.
  QPointer<TDialogHauptfenster> self(this);
  TClassConfig::SetMessageHandler([self](const QString& text) {
    QTimer::singleShot(0, self, [self, text] {
      if (self) QMessageBox::warning(self, kProductName, text);
    });
  });
  mConfig = std::make_unique<TClassConfig>(true, true);
  mConfig->ValidateEphemTextureFiles();

  // The frame itself.
  setWindowTitle(kProductName);
  mMdiArea = new QMdiArea(this);
  mMdiArea->setViewMode(QMdiArea::SubWindowView);
  setCentralWidget(mMdiArea);
  resize(1024, 720);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect g = screen->availableGeometry();
    move(g.center() - rect().center());
  }

  // Hints for every window of the program (tool tips are on by default in Qt).

  // The model data file is copied into the data folder once; the updater may
  // still fetch it when the program folder has none.
  CopyModelDataFileIfMissing(GetProgramPath(), GetDefaultDataPath());

  FormCreate();
}

TDialogHauptfenster::~TDialogHauptfenster() {
  FormDestroy();
  mClosed = true;
  // The tool windows in the frame may use the configuration while they close,
  // so they go first. Saving at exit may still report; with the window going,
  // that goes to stderr.
  delete mMdiArea;
  mMdiArea = nullptr;
  TClassConfig::SetMessageHandler(nullptr);
  mConfig.reset();
}

void TDialogHauptfenster::FormCreate() { setAcceptDrops(true); }

void TDialogHauptfenster::FormDestroy() { setAcceptDrops(false); }

bool TDialogHauptfenster::FormCloseQuery() { return true; }

void TDialogHauptfenster::closeEvent(QCloseEvent* event) {
  if (FormCloseQuery()) {
    event->accept();
  } else {
    event->ignore();
  }
}
