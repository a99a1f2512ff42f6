/*
 * Lets the user pick one named data set out of a longitude-shift data file. The constructor fills
 * the combo box from the file's set list, and accept copies the chosen text so that the caller can
 * read it once the dialog is closed. Config and file are kept as references, so both must outlive
 * the dialog.
 */
#include "selection/ui/dialog_select_error_data_set.h"

#include "base/menu_images.h"
#include "base/ui/form_helpers.h"
#include "base/ui/text_view.h"
#include "records/longitude_shift_files.h"
#include "selection/ui/tool_window_support.h"
#include "settings/config.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TDialogSelectErrorDataSet::TDialogSelectErrorDataSet(QWidget* owner, const TClassConfig& config,
                                                     const TClassErrorDataFile& file)
    : QDialog(owner), mConfig(config), mWedFile(file) {
  setModal(true);
  setWindowTitle(config.GetIDString(_DlgChooseErrorDataSet01));
  auto* top = new QVBoxLayout(this);
  top->addWidget(new QLabel(config.GetIDString(_DlgChooseErrorDataSet02), this));
  auto* row = new QHBoxLayout();
  mComboBoxSelectErrordataSet = new QComboBox(this);
  mComboBoxSelectErrordataSet->setEditable(false);
  for (const auto& set : file.mErrorDataSetList) mComboBoxSelectErrordataSet->addItem(set->mName);
  mComboBoxSelectErrordataSet->setCurrentIndex(0);
  mShowLogFile = new QToolButton(this);
  mShowLogFile->setText(QStringLiteral("\u2630"));
  mShowLogFile->setToolTip(config.GetIDString(_DlgChooseErrorDataSet03));
  // The report button works only when the file holds log lines to show.
  mShowLogFile->setEnabled(!file.mLogData.isEmpty());
  row->addWidget(mComboBoxSelectErrordataSet, 1);
  row->addWidget(mShowLogFile);
  top->addLayout(row);
  auto* buttons = new QHBoxLayout();
  mButtonOK = new QPushButton(config.GetIDString(_DlgRenameFile03), this);
  mButtonOK->setDefault(true);
  auto* cancel = new QPushButton(config.GetIDString(_DlgRenameFile04), this);
  buttons->addStretch();
  buttons->addWidget(mButtonOK);
  buttons->addWidget(cancel);
  top->addLayout(buttons);
  QFont f = font();
  config.mDialogFont.CopyToFont(f);
  setFont(f);
  // A fixed size, the body's icon, over the middle of the main window.
  setWindowIcon(PlanetIcon(config.mGlobalData.mApplicationPlanet));
  // The font is set before this, so the size is computed for the final text; adjustSize has to
  // come before the move, which uses the dialog's own size.
  top->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  QWidget* main = owner;
  while (main && main->parentWidget()) main = main->parentWidget();
  // For a main window of 1000 x 800 at (100, 100) and a dialog of 300 x 120 this gives (599, 499)
  // - (149, 59) = (450, 440). Without an owner nothing is moved.
  if (main) move(main->geometry().center() - rect().center());
  connect(mButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(mShowLogFile, &QToolButton::clicked, this, [this] {
    TDialogTextView* view =
        TDialogTextView::CreateWithText(this, mWedFile.GetFileName(), mWedFile.mLogData, TClassConfig::Global(), true,
                                        !IsOldDosFileKind(mWedFile.GetFileName()), true, QString(), true);
    if (!view) return;
    view->exec();
    // The view has this dialog as its parent and would otherwise stay in memory until the dialog
    // goes, one more for each click.
    delete view;
  });
}

void TDialogSelectErrorDataSet::accept() {
  // Stored only here, so the name stays empty after Cancel.
  mErrorDataSetName = mComboBoxSelectErrordataSet->currentText();
  QDialog::accept();
}

void TDialogSelectErrorDataSet::keyPressEvent(QKeyEvent* event) {
  if (HandleEscapeKey(this, event, mConfig.mGlobalData9.mCloseWindowWithESCKey)) return;
  QDialog::keyPressEvent(event);
}
