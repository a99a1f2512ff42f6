#include "base/ui/mask_edit.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// Lives as a child of its edit and watches the edit's clicks.
class TMaskCursorPlacer : public QObject {
 public:
  explicit TMaskCursorPlacer(QLineEdit* edit) : QObject(edit), mEdit(edit) {
    setObjectName(Name());
    edit->installEventFilter(this);
  }
  static QString Name() { return QStringLiteral("maskCursorPlacer"); }
  TEditMask mMask;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The press has placed the cursor by then; a drag or a double click
    // that selected text keeps its selection.
    if (watched == mEdit && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !mEdit->hasSelectedText()) {
      const int free = FirstFreeMaskPosition(mMask, mEdit->displayText());
      if (free >= 0 && mEdit->cursorPosition() > free) mEdit->setCursorPosition(free);
    }
    return false;
  }

 private:
  QLineEdit* mEdit;
};

}  // namespace

void SetEditMask(QLineEdit* edit, const TEditMask& mask) {
  auto* placer =
      static_cast<TMaskCursorPlacer*>(edit->findChild<QObject*>(TMaskCursorPlacer::Name(), Qt::FindDirectChildrenOnly));
  if (!placer) placer = new TMaskCursorPlacer(edit);
  placer->mMask = mask;
  edit->setInputMask(mask.mQtMask);
}

void SetEditMask(QLineEdit* edit, const QString& storedMask) { SetEditMask(edit, TranslateEditMask(storedMask)); }
