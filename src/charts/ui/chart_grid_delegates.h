#pragma once

// In-place editors for grids whose values live outside the view's model (a
// window's own entries): a drop-down of choices, optionally drawn as pictures,
// and a spin button at the cell's right edge. A delegate reads the cell's
// value through `mValue` and hands a change to `mCommit` / `mStep`, which
// store it and refill the row; the editor then shows the stored value again.
// The editors are opened as persistent editors on the current cell
// (ShowCellEditor), so the grid keeps the keyboard focus and its own keys.

#include <QSize>
#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;
class QComboBox;

class TGridChoiceDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The texts of the items, item 0 first (read when an editor opens).
  std::function<QStringList()> mItems;
  // Optional picture of an item for the cell's row; items are drawn as pictures
  // of mIconSize then.
  std::function<QIcon(const QModelIndex& cell, int item)> mIcon;
  QSize mIconSize;
  // The item the cell's value stands for, and storing a chosen item.
  std::function<int(const QModelIndex& cell)> mValue;
  std::function<void(const QModelIndex& cell, int item)> mCommit;
  // How many items the open list shows at once (0: Qt's default).
  int mVisibleItems = 0;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class TGridStepDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // One step up (+1) or down (-1) from the cell's value.
  std::function<void(const QModelIndex& cell, int delta)> mStep;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget*, const QModelIndex&) const override {}
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
};

// A text editor, optionally with a stored edit mask (a date, say); the typed
// text goes into the cell like the plain editor's, where the window checks
// it. mOnTextChanged sees every change while typing (to warn early).
class TGridMaskedTextDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  std::function<QString()> mMask;  // the stored mask, read when an editor opens
  std::function<void(const QModelIndex& cell, const QString& text)> mOnTextChanged;
  // Takes the typed text into the window's values (true) or refuses it
  // (false): then nothing changes, and the editor opens again on the cell
  // with the refused text selected. Without it the text goes into the model.
  std::function<bool(const QModelIndex& cell, const QString& text)> mTake;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  mutable QPersistentModelIndex mRefusedCell;
  mutable QString mRefusedText;
};

// Closes the persistent editor of `previous` (when there is one) and opens the
// column's editor on `current` when `wanted` says so. Returns the editor shown.
QWidget* ShowCellEditor(QAbstractItemView* view, const QModelIndex& previous, const QModelIndex& current, bool wanted);
