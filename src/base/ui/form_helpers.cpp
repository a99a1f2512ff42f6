/*
 * Helpers that forms call to handle their window state, size limits, scaling and common controls.
 * The state functions first ask FormFrame for the widget that really carries the state, then act
 * on that one. A watcher object attached to a form takes its limits away on minimising and puts
 * them back afterwards. Scaling records its result as a property on the form, so a later call
 * works from the size already reached. The remaining functions set up or wire single controls of a
 * dialog.
 */
#include "base/ui/form_helpers.h"

#include "platform/ui/visual_style.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

#include <cmath>

QWidget* FormFrame(QWidget* form) {
  if (!form) return nullptr;
  if (qobject_cast<QMdiSubWindow*>(form)) return form;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) return sub;
  return form;
}

namespace {

// Watches a form and the frame it is shown in for state changes.
class TMinimisedLimits : public QObject {
 public:
  // As a child of the form, the watcher is deleted with it, so nobody has to keep the pointer.
  explicit TMinimisedLimits(QWidget* form) : QObject(form), mForm(form) { form->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // A form may be put into a sub-window after the watcher was made, so the frame is looked up
    // again on these events. A frame already watched is not taken twice.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
      QWidget* frame = FormFrame(mForm);
      if (frame != mForm && frame != mFrame) {
        mFrame = frame;
        frame->installEventFilter(this);
      }
    }
    if (event->type() == QEvent::WindowStateChange && (watched == mForm || watched == mFrame.data())) StateChanged();
    // The watcher only looks on; false lets the event reach its widget.
    return false;
  }

 private:
  // Form and frame can both report the same change. mDropped lets only the first report save the
  // limits; a second would save the zeros just set.
  void StateChanged() {
    QWidget* frame = FormFrame(mForm);
    if (frame->isMinimized()) {
      // The style is asked only when dropping. Limits once dropped come back even if the style has
      // changed in the meantime.
      if (mDropped || !platform::IsCustomStyleActive()) return;
      mDropped = true;
      mFormLimits = mForm->minimumSize();
      mFrameLimits = frame->minimumSize();
      if (mForm->layout()) {
        mConstraint = mForm->layout()->sizeConstraint();
        // With its usual constraint the layout could put a minimum size back on the form, so it is
        // switched off before the limits are cleared.
        mForm->layout()->setSizeConstraint(QLayout::SetNoConstraint);
      }
      mForm->setMinimumSize(0, 0);
      if (frame != mForm) frame->setMinimumSize(0, 0);
      return;
    }
    if (!mDropped) return;
    mDropped = false;
    if (mForm->layout()) mForm->layout()->setSizeConstraint(mConstraint);
    mForm->setMinimumSize(mFormLimits);
    if (frame != mForm) frame->setMinimumSize(mFrameLimits);
  }

  QWidget* mForm;
  // Guarded pointer, because the frame can be destroyed while the form lives on in another parent.
  QPointer<QWidget> mFrame;
  bool mDropped = false;
  QSize mFormLimits, mFrameLimits;
  QLayout::SizeConstraint mConstraint = QLayout::SetDefaultConstraint;
};

}  // namespace

void DropLimitsWhileMinimised(QWidget* form) { new TMinimisedLimits(form); }

void MinimizeForm(QWidget* form) {
  QWidget* frame = FormFrame(form);
  if (!frame || frame->isMinimized()) return;
  frame->setMinimumSize(0, 0);
  frame->showMinimized();
}

void RestoreFormNormal(QWidget* form) {
  QWidget* frame = FormFrame(form);
  if (!frame) return;
  if (!(frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) return;
  // A minimized sub-window carries the limits of its shaded frame; it keeps
  // its own and puts them back itself.
  if (qobject_cast<QMdiSubWindow*>(frame) && frame->isMinimized()) {
    frame->showNormal();
    return;
  }
  // Read before showNormal(), so that whatever the state change does to the minimum size is undone
  // afterwards.
  const int minHeight = frame->minimumHeight();
  const int minWidth = frame->minimumWidth();
  frame->showNormal();
  frame->setMinimumHeight(minHeight);
  frame->setMinimumWidth(minWidth);
}

namespace {

// Designed pixels per inch of a window; scaling records the new value here.
constexpr const char* kPixelsPerInchProperty = "pixelsPerInch";

// Works in double, so the product cannot overflow an int. In the default rounding mode halves go
// to the even number: 5 * 144 / 96 = 7.5 gives 8, 3 * 144 / 96 = 4.5 gives 4.
int MulDiv(int value, int numerator, int denominator) {
  return int(std::nearbyint(double(value) * numerator / denominator));
}

// A minimum of 0 and a maximum of QWIDGETSIZE_MAX mean "no limit" in Qt and stay as they are.
void ScaleConstraints(QWidget* w, int n, int d) {
  if (w->minimumWidth() > 0) w->setMinimumWidth(MulDiv(w->minimumWidth(), n, d));
  if (w->minimumHeight() > 0) w->setMinimumHeight(MulDiv(w->minimumHeight(), n, d));
  if (w->maximumWidth() < QWIDGETSIZE_MAX) w->setMaximumWidth(MulDiv(w->maximumWidth(), n, d));
  if (w->maximumHeight() < QWIDGETSIZE_MAX) w->setMaximumHeight(MulDiv(w->maximumHeight(), n, d));
}

bool IsPlacedByLayout(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  return parent && parent->layout() && parent->layout()->indexOf(const_cast<QWidget*>(w)) >= 0;
}

}  // namespace

void ScaleForm(QWidget* form, double guiScaleFactor) {
  if (!form) return;
  const QVariant stored = form->property(kPixelsPerInchProperty);
  const int designed = stored.isValid() && stored.toInt() > 0 ? stored.toInt() : 96;
  // The factor is n / 96. An unrecorded form at 1.5 gives n = 144, so a width of 200 becomes 300
  // and 144 is recorded. A second call at 1.5 gives n = 96 and changes nothing; one at 1.0 gives n
  // = 64 and returns to 200.
  const int n = int(std::nearbyint(96.0 / designed * 96.0 * guiScaleFactor));
  if (n > 0 && n != 96) {
    // Children placed by hand move and grow with the window; those in a
    // layout follow their layout, which only needs their limits scaled.
    const QList<QWidget*> children = form->findChildren<QWidget*>();
    for (QWidget* child : children) {
      if (child->isWindow()) continue;
      // Taken before the limits change, since a new minimum or maximum can resize the child at
      // once and it would then be scaled twice. The form's own size below is taken early for the
      // same reason.
      const QRect g = child->geometry();
      ScaleConstraints(child, n, 96);
      if (!IsPlacedByLayout(child)) {
        child->setGeometry(MulDiv(g.x(), n, 96), MulDiv(g.y(), n, 96), MulDiv(g.width(), n, 96),
                           MulDiv(g.height(), n, 96));
      }
    }
    const QSize size(MulDiv(form->width(), n, 96), MulDiv(form->height(), n, 96));
    ScaleConstraints(form, n, 96);
    form->resize(size);
  }
  form->setProperty(kPixelsPerInchProperty, int(std::nearbyint(guiScaleFactor * 96.0)));
}

// Set the buddies before this call; a label that gets one later has already lost its mark.
void RemoveAcceleratorsOfLabelsWithoutBuddy(QWidget* form) {
  for (QLabel* l : form->findChildren<QLabel*>())
    if (!l->buddy() && l->text().contains(QLatin1Char('&'))) l->setText(l->text().remove(QLatin1Char('&')));
}

bool HandleEscapeKey(QDialog* dialog, QKeyEvent* event, bool escapeCloses) {
  if (event->key() != Qt::Key_Escape) return false;
  if (escapeCloses) dialog->reject();
  // Accepted even when Escape may not close, so the key goes no further. On false the caller still
  // has to pass the event on.
  event->accept();
  return true;
}

void AddButtonRow(QBoxLayout* layout, std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right) {
  auto* row = new QHBoxLayout;
  for (QWidget* w : left) row->addWidget(w);
  row->addStretch();
  for (QWidget* w : right) row->addWidget(w);
  layout->addLayout(row);
}

// The handlers keep a reference to saveSettings, so it must live as long as the dialog can be
// clicked; a member of the dialog fits. It is set before accept() or reject(), so code run by the
// closing already sees it. Closing in another way leaves it unchanged.
void ConnectOkCancel(QDialog* dialog, QPushButton* ok, QPushButton* cancel, bool& saveSettings) {
  QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, &saveSettings] {
    saveSettings = true;
    dialog->accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog, &saveSettings] {
    saveSettings = false;
    dialog->reject();
  });
}

QLabel* AddStatusBar(QWidget* form, QBoxLayout* layout) {
  QLabel* status = NewStatusLine(form);
  layout->addWidget(status);
  return status;
}

QLabel* NewStatusLine(QWidget* window) {
  auto* line = new QLabel(window);
  QFont bold = line->font();
  bold.setBold(true);
  line->setFont(bold);
  line->setFrameShape(QFrame::StyledPanel);
  return line;
}

void ShowReadOnly(QLineEdit* edit) {
  edit->setReadOnly(true);
  edit->setStyleSheet(QStringLiteral("QLineEdit:read-only { background: palette(window); }"));
}
