#pragma once
// Fixtures of the frame tests: a program folder with the shipped English
// texts and a fresh language object, and an answerer for the modal boxes the
// code under test opens.

#include "base/language.h"
#include "base/ui/message_box.h"
#include "platform/format_settings.h"
#include "platform/process_info.h"
#include "test_util.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

namespace frametest {

inline QString ShippedEnglishFile() {
  return QDir::cleanPath(testutil::TestDataDir() + QStringLiteral("../../resources/_lang/Taliskor_English.xml"));
}

// A program folder holding "_lang/Taliskor_English.xml" (optionally edited),
// made the program folder, with a language object of its own while it lives.
class ProgramFolder {
 public:
  explicit ProgramFolder(const std::function<void(QByteArray&)>& editEnglish = {}) {
    QFile f(ShippedEnglishFile());
    f.open(QIODevice::ReadOnly);
    QByteArray bytes = f.readAll();
    if (editEnglish) editEnglish(bytes);
    mFolder.write(QStringLiteral("_lang/Taliskor_English.xml"), bytes);
    platform::OverrideProgramFolder(mFolder.path());
    mPrevious = GetLanguageObject();
    mLanguage = std::make_unique<TClassLanguage>();
    SetLanguageObject(mLanguage.get());
  }
  ~ProgramFolder() {
    SetLanguageObject(mPrevious);
    platform::OverrideProgramFolder(QString());
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  QString path() const { return mFolder.path(); }
  // Installs the English file under another language's file name.
  void AddLanguageAsEnglishCopy(TProgrammSprache language) const {
    QFile::copy(mFolder.file(QStringLiteral("_lang/Taliskor_English.xml")),
                mFolder.path() + QStringLiteral("_lang/") + LanguageFileName(language));
  }
  TClassLanguage* language() const { return mLanguage.get(); }
  // Installs every shipped language file beside the English one.
  void AddShippedLanguages() const {
    const QDir shipped = QFileInfo(ShippedEnglishFile()).absoluteDir();
    for (const QString& file : shipped.entryList({QStringLiteral("Taliskor_*.xml")}))
      QFile::copy(shipped.filePath(file), mFolder.path() + QStringLiteral("_lang/") + file);
  }

 private:
  testutil::TempFolder mFolder;
  TClassLanguage* mPrevious = nullptr;
  std::unique_ptr<TClassLanguage> mLanguage;
};

// The captions of window's labels, buttons and group boxes that are shown
// narrower than their texts, each with its shown and needed width.
inline QStringList CutCaptions(const QWidget& window) {
  QStringList cut;
  auto check = [&cut](const QWidget* w, const QString& text, int needed) {
    if (w->isVisible() && !text.isEmpty() && w->width() < needed)
      cut << QStringLiteral("%1 (%2 < %3)").arg(text).arg(w->width()).arg(needed);
  };
  for (const QLabel* l : window.findChildren<QLabel*>()) check(l, l->text(), l->sizeHint().width());
  for (const QAbstractButton* b : window.findChildren<QAbstractButton*>()) check(b, b->text(), b->sizeHint().width());
  for (const QGroupBox* g : window.findChildren<QGroupBox*>()) check(g, g->title(), g->minimumSizeHint().width());
  return cut;
}

// The captions of window's labels, buttons and group boxes that are shown
// lower than their texts need (a layout short of room squeezes them), each
// with its shown and needed height.
inline QStringList SqueezedCaptions(const QWidget& window) {
  QStringList squeezed;
  auto check = [&squeezed](const QWidget* w, const QString& text, int needed) {
    if (w->isVisible() && !text.isEmpty() && w->height() < needed)
      squeezed << QStringLiteral("%1 (%2 < %3)").arg(text).arg(w->height()).arg(needed);
  };
  for (const QLabel* l : window.findChildren<QLabel*>())
    check(l, l->text(), l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height());
  for (const QAbstractButton* b : window.findChildren<QAbstractButton*>()) check(b, b->text(), b->sizeHint().height());
  for (const QGroupBox* g : window.findChildren<QGroupBox*>()) check(g, g->title(), g->minimumSizeHint().height());
  return squeezed;
}

// Starts the program in portable mode for the life of the object, so the
// configuration is read from and written to the program folder.
class PortableRun {
 public:
  PortableRun() { platform::SetCommandLine(QStringList{QStringLiteral("taliskor"), QStringLiteral("/portable")}); }
  ~PortableRun() { platform::SetCommandLine(QStringList{QStringLiteral("taliskor")}); }
};

// What the answerer saw of one box.
struct SeenBox {
  QString caption;
  QString text;
  TTaliskorIkon ikon = tkiNoIkon;
  QString focusedButton;
};

// Answers the program's message boxes as they open, one action per box in
// order: the action gets the box and ends it (a click, a key, a close).
class BoxAnswerer {
 public:
  using Action = std::function<void(TDialogMessageBox&)>;

  BoxAnswerer() {
    QObject::connect(&mTimer, &QTimer::timeout, [this] { Poll(); });
    mTimer.start(5);
  }

  void Then(Action action) { mActions.push_back(std::move(action)); }
  // Presses the first visible button of this kind.
  void ThenClick(TTaliskorButton kind) {
    Then([kind](TDialogMessageBox& box) {
      for (int i = 0; i < 4; ++i) {
        if (box.ButtonKind(i) == kind && !box.Button(i)->isHidden()) {
          box.Button(i)->click();
          return;
        }
      }
    });
  }
  void ThenKey(int key) {
    Then([key](TDialogMessageBox& box) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(&box, &press);
    });
  }

  // A box that opens after the last action is seen and closed as its close
  // button would (Cancel where there is one), so that a test waiting on the
  // code under test fails on what it saw instead of hanging on the box.
  void CloseUnexpected() { mCloseUnexpected = true; }

  const std::vector<SeenBox>& seen() const { return mSeen; }
  bool done() const { return mActions.empty(); }

 private:
  void Poll() {
    auto* box = qobject_cast<TDialogMessageBox*>(QApplication::activeModalWidget());
    if (!box || (mActions.empty() && !mCloseUnexpected) || !box->isVisible()) return;
    if (box->property("frametestAnswered").toBool()) return;
    box->setProperty("frametestAnswered", true);
    if (mActions.empty()) Then([](TDialogMessageBox& unexpected) { unexpected.reject(); });
    SeenBox s;
    s.caption = box->windowTitle();
    s.text = box->MessageText()->text();
    s.ikon = box->Ikon();
    if (auto* b = qobject_cast<QPushButton*>(box->focusWidget())) s.focusedButton = b->text();
    mSeen.push_back(s);
    Action action = std::move(mActions.front());
    mActions.pop_front();
    action(*box);
    // A box that stayed open (Escape switched off) may take the next action.
    if (box->isVisible()) box->setProperty("frametestAnswered", false);
  }

  QTimer mTimer;
  std::deque<Action> mActions;
  std::vector<SeenBox> mSeen;
  bool mCloseUnexpected = false;
};

// Runs action once on the first modal window of type T that opens (a dialog
// the code under test shows with exec()).
template <class T>
class OnModal {
 public:
  explicit OnModal(std::function<void(T&)> action) : mAction(std::move(action)) {
    QObject::connect(&mTimer, &QTimer::timeout, [this] {
      if (auto* w = dynamic_cast<T*>(QApplication::activeModalWidget()); w && !mDone) {
        mDone = true;
        mAction(*w);
      }
    });
    mTimer.start(5);
  }
  bool done() const { return mDone; }

 private:
  std::function<void(T&)> mAction;
  QTimer mTimer;
  bool mDone = false;
};

// Point, hyphen and colon as the decimal, date and time separators while it
// lives (the expected texts are written with them), the system's afterwards.
// A fixture holds it as its last member, so that it is set after the others
// are made and reset before they go.
class FixedSeparators {
 public:
  FixedSeparators() {
    platform::SetDecimalSeparator(QLatin1Char('.'));
    platform::SetDateSeparator(QLatin1Char('-'));
    platform::SetTimeSeparator(QLatin1Char(':'));
  }
  ~FixedSeparators() {
    platform::SetDecimalSeparator(QChar());
    platform::SetDateSeparator(QChar());
    platform::SetTimeSeparator(QChar());
  }
  FixedSeparators(const FixedSeparators&) = delete;
  FixedSeparators& operator=(const FixedSeparators&) = delete;
};

}  // namespace frametest
