/*
 * Asks the user to pick one path from a list and hands back its index, or -1. AskFileAllocation
 * builds the dialog from the request and runs it modally. The constructor creates the controls,
 * fills them, scales and labels them, and restores the stored window bounds last; the destructor
 * stores the bounds again. The list selection drives the OK button, and the two button handlers
 * set the result before they close the window.
 */
#include "lists/ui/dialog_file_allocation.h"

#include "settings/config.h"
#include "base/menu_images.h"
#include "base/ui/window_prop_apply.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

TDialogDateiZuordnung::TDialogDateiZuordnung(QWidget* owner, TClassConfig& config, const QString& curFileName,
                                             const QString& oldRelativPath, const QStringList& newRelativePathes)
    : QDialog(owner),
      mConfig(config),
      mCurFileName(curFileName),
      mOldRelativPath(oldRelativPath),
      mDpiScale(config.GetScaleFactor()) {
  BuildControls();
  mEditVerz->setText(mOldRelativPath);
  mListNewPathes->addItems(newRelativePathes);
  PaintControls();
  // After the scaling of the form, which would scale a limit set before it once more.
  setMinimumSize(int(std::lround(kMinWidth * mDpiScale)), int(std::lround(kMinHeight * mDpiScale)));
  // Width and height are compared separately. At a scale of 1.5 the minimum is 630 x 390, so a
  // size hint of 500 x 450 gives a window of 630 x 450.
  resize(minimumSize().expandedTo(sizeHint()));
  mButtonOK->setEnabled(false);
  // Must follow the default size above, so that bounds kept from an earlier use win over it.
  SetWindowProp(mConfig.mFileAllocationWindowProp, this);
}

TDialogDateiZuordnung::~TDialogDateiZuordnung() {
  // Kept in the configuration (not in its file) for the next repair of this run.
  GetWindowProp(mConfig.mFileAllocationWindowProp, this);
}

void TDialogDateiZuordnung::BuildControls() {
  mLabelSourceFile = new QLabel(this);
  mLabelSourceFile->setObjectName(QStringLiteral("LabelSourceFile"));
  // A file name with angle brackets in it could otherwise be taken for rich text.
  mLabelSourceFile->setTextFormat(Qt::PlainText);
  mLabelSourceFile->setWordWrap(true);
  mLabelVerzName = new QLabel(this);
  mEditVerz = new QLineEdit(this);
  mEditVerz->setObjectName(QStringLiteral("EditVerz"));
  mEditVerz->setReadOnly(true);  // shown for reference; only a candidate can be chosen
  mLabelVerzName->setBuddy(mEditVerz);
  mLabelNewPathes = new QLabel(this);
  mListNewPathes = new QListWidget(this);
  mListNewPathes->setObjectName(QStringLiteral("ListNewPathes"));
  mListNewPathes->setSelectionMode(QAbstractItemView::SingleSelection);
  mLabelNewPathes->setBuddy(mListNewPathes);
  mButtonOK = new QPushButton(this);
  mButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  mButtonOK->setDefault(true);
  mButtonCancel = new QPushButton(this);
  mButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(mButtonOK);
  buttons->addWidget(mButtonCancel);
  auto* main = new QVBoxLayout(this);
  main->addWidget(mLabelSourceFile);
  main->addWidget(mLabelVerzName);
  main->addWidget(mEditVerz);
  main->addWidget(mLabelNewPathes);
  main->addWidget(mListNewPathes, 1);
  main->addLayout(buttons);

  // Follows the selection both ways: OK turns grey again when the selection is cleared.
  connect(mListNewPathes, &QListWidget::itemSelectionChanged, this,
          [this] { mButtonOK->setEnabled(!mListNewPathes->selectedItems().isEmpty()); });
  connect(mButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(mButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
}

void TDialogDateiZuordnung::PaintControls() {
  mConfig.ScaleDialog(this);
  QFont dialogFont = font();
  mConfig.mDialogFont.CopyToFont(dialogFont);
  setFont(dialogFont);
  setWindowIcon(PlanetIcon(mConfig.mGlobalData.mApplicationPlanet));
  setWindowTitle(mConfig.GetIDString(_DlgDateiZuordnung_01));
  mLabelSourceFile->setText(mCurFileName);
  mButtonOK->setText(mConfig.GetIDString(_DlgDateiZuordnung_02));
  mButtonCancel->setText(mConfig.GetIDString(_DlgSelectDirectory_03));
  mLabelVerzName->setText(mConfig.GetIDString(_DlgDateiZuordnung_03));
  mLabelNewPathes->setText(mConfig.GetIDString(_DlgDateiZuordnung_04));
}

void TDialogDateiZuordnung::ButtonOKClick() {
  const QList<QListWidgetItem*> selected = mListNewPathes->selectedItems();
  if (selected.isEmpty()) return;  // OK is disabled then; a result always names a candidate
  // The row equals the index in the caller's list because addItems keeps the order and the list is
  // not sorted.
  mIndex = mListNewPathes->row(selected.first());
  accept();
}

void TDialogDateiZuordnung::ButtonCancelClick() {
  mIndex = -1;
  reject();
}

// QDialog would reject on Escape by itself, so the key is handled completely here and the setting
// decides whether it cancels.
void TDialogDateiZuordnung::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (event->modifiers() == Qt::NoModifier && mConfig.mGlobalData9.mCloseWindowWithESCKey) ButtonCancelClick();
    event->accept();  // otherwise Escape does nothing
    return;
  }
  QDialog::keyPressEvent(event);
}

int AskFileAllocation(QWidget* owner, TClassConfig& config, const TReferenceChoiceRequest& request) {
  TDialogDateiZuordnung dialog(owner, config, request.settingsFileName, request.oldReference, request.candidates);
  // The index is read while the dialog still exists; leaving the function then runs the
  // destructor, which stores the bounds.
  return dialog.exec() == QDialog::Accepted ? dialog.mIndex : -1;
}
