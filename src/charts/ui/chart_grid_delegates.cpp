/*
 * Builds the editors shown inside grid cells and passes what the user enters to callbacks the
 * owning window has set, so the drop-down and the step buttons never write to the view's model.
 * Handlers that run later hold their cell as a persistent index and test it first, because rows
 * may have gone since the editor opened. Masked text has a second path: a refused entry is kept in
 * the delegate, the cell is reopened from the event loop, and filling the new editor uses the kept
 * text up. Opening and closing persistent editors as the current cell moves is left to one free
 * function.
 */
#include "charts/ui/chart_grid_delegates.h"

#include "base/ui/mask_edit.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// After a choice the keyboard goes back to the grid the editor lies on.
void GiveFocusToView(QWidget* editor) {
  // A view's editors are children of its viewport, so the view itself is found only further up the
  // parent chain.
  for (QWidget* w = editor->parentWidget(); w; w = w->parentWidget()) {
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      view->setFocus();
      return;
    }
  }
}

}  // namespace

QWidget* TGridChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const {
  auto* combo = new QComboBox(parent);
  combo->setFont(parent->font());
  const QStringList items = mItems ? mItems() : QStringList();
  for (int i = 0; i < items.size(); ++i) {
    if (mIcon)
      combo->addItem(mIcon(index, i), items[i]);
    else
      combo->addItem(items[i]);
  }
  if (mIcon && mIconSize.isValid()) combo->setIconSize(mIconSize);
  if (mVisibleItems > 0) combo->setMaxVisibleItems(mVisibleItems);
  combo->setFocusPolicy(Qt::StrongFocus);
  // createEditor is const, but an event filter has to be a non-const object, hence the cast.
  combo->installEventFilter(const_cast<TGridChoiceDelegate*>(this));
  // A choice is stored at once; the cell's row is filled again from it.
  const QPersistentModelIndex cell(index);
  // activated comes only from a user's choice, even of the item already shown, so filling the
  // editor by code never stores anything.
  connect(combo, &QComboBox::activated, this, [this, cell, combo](int item) {
    if (cell.isValid() && mCommit) mCommit(cell, item);
    GiveFocusToView(combo);
  });
  return combo;
}

void TGridChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* combo = qobject_cast<QComboBox*>(editor);
  if (!combo || !mValue) return;
  if (mIcon) {
    // The pictures may depend on the row (a marker's colour).
    for (int i = 0; i < combo->count(); ++i) combo->setItemIcon(i, mIcon(index, i));
  }
  // Refilling must not look like a change to listeners; the combo's signals resume when this goes
  // out of scope.
  const QSignalBlocker quiet(combo);
  combo->setCurrentIndex(mValue(index));
}

void TGridChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
  auto* combo = qobject_cast<QComboBox*>(editor);
  // The view may ask for the data of an item that activated has stored already; comparing with the
  // current value avoids storing it twice.
  if (combo && mCommit && mValue && combo->currentIndex() != mValue(index)) mCommit(index, combo->currentIndex());
}

void TGridChoiceDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const {
  editor->setGeometry(option.rect);
}

// Enter and Escape in a drop-down hand the keyboard back to the grid.
bool TGridChoiceDelegate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* combo = qobject_cast<QComboBox*>(watched);
    if (combo && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
      GiveFocusToView(combo);
      return true;
    }
    // Other keys go straight to the combo, past the base class filter, which would take Tab, for
    // example, as the end of editing.
    return false;
  }
  return QStyledItemDelegate::eventFilter(watched, event);
}

QWidget* TGridStepDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("GridStepButton"));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const QPersistentModelIndex cell(index);
  for (const int delta : {1, -1}) {
    auto* button = new QToolButton(box);
    button->setObjectName(delta > 0 ? QStringLiteral("StepUp") : QStringLiteral("StepDown"));
    button->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
    // While a button is held down, clicked repeats, so mStep runs once for each repeat.
    button->setAutoRepeat(true);
    // Clicking a button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(button, &QToolButton::clicked, this, [this, cell, delta] {
      if (cell.isValid() && mStep) mStep(cell, delta);
    });
    layout->addWidget(button);
  }
  return box;
}

// The spin button sits at the cell's right edge, as wide as a scroll bar's arrow.
void TGridStepDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
  // Two thirds of the height, at least 12 pixels but never wider than the cell: height 24 gives
  // 16, height 15 gives 12 instead of 10.
  const int width = std::min(option.rect.width(), std::max(12, option.rect.height() * 2 / 3));
  // QRect's right() is the last pixel inside, hence the + 1: a cell at 100 that is 80 wide ends at
  // 179, and a width of 16 starts at 164.
  editor->setGeometry(option.rect.right() + 1 - width, option.rect.top(), width, option.rect.height());
}

QWidget* TGridMaskedTextDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  auto* edit = qobject_cast<QLineEdit*>(editor);
  if (!edit) return editor;
  // The mask is set before the signal is connected, so a text change it causes is not reported.
  if (mMask) SetEditMask(edit, mMask());
  if (mOnTextChanged) {
    const QPersistentModelIndex cell(index);
    // This also fires when setEditorData fills the editor with a differing text, not just on
    // typing.
    connect(edit, &QLineEdit::textChanged, this, [this, cell](const QString& text) {
      if (cell.isValid()) mOnTextChanged(cell, text);
    });
  }
  return editor;
}

void TGridMaskedTextDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* edit = qobject_cast<QLineEdit*>(editor);
  if (edit && mRefusedCell.isValid() && mRefusedCell == index) {
    edit->setText(mRefusedText);
    // Selected once the view has shown and focused the editor.
    QMetaObject::invokeMethod(
        edit, [edit] { edit->selectAll(); }, Qt::QueuedConnection);
    // Used once: the next edit of this cell starts from the model's value again.
    mRefusedCell = QPersistentModelIndex();
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void TGridMaskedTextDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* edit = qobject_cast<QLineEdit*>(editor);
  if (!edit || !mTake) {
    QStyledItemDelegate::setModelData(editor, model, index);
    return;
  }
  // On success the model is left alone here; the callback has taken the text.
  if (mTake(index, edit->text())) return;
  // Refused: the same cell is edited again, with what was typed.
  mRefusedCell = index;
  mRefusedText = edit->text();
  for (QWidget* w = editor->parentWidget(); w; w = w->parentWidget()) {
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      const QPersistentModelIndex cell(index);
      QPointer<QAbstractItemView> guard(view);
      // Queued because the view is still finishing with the present editor; by the time this runs
      // the view or the cell may have gone, so both are tested.
      QMetaObject::invokeMethod(
          view,
          [guard, cell] {
            if (guard && cell.isValid()) guard->edit(cell);
          },
          Qt::QueuedConnection);
      return;
    }
  }
}

QWidget* ShowCellEditor(QAbstractItemView* view, const QModelIndex& previous, const QModelIndex& current, bool wanted) {
  // An editor already open on an unchanged current cell is kept rather than closed and rebuilt.
  if (previous.isValid() && previous != current && view->isPersistentEditorOpen(previous))
    view->closePersistentEditor(previous);
  if (!current.isValid()) return nullptr;
  if (!wanted) {
    // Covers a cell that stays current but should no longer have an editor.
    if (view->isPersistentEditorOpen(current)) view->closePersistentEditor(current);
    return nullptr;
  }
  if (!view->isPersistentEditorOpen(current)) view->openPersistentEditor(current);
  return view->indexWidget(current);
}
