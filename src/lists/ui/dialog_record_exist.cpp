/*
 * Sets two records side by side as text lines and brings back one of three answers. The
 * constructor builds the widgets, applies the fonts and then fills in texts that depend on the
 * file type. A click on a button goes through Answer, which stores the result in mResult before it
 * ends the modal loop, and AskRecordExists reads mResult after that. Since mResult starts as
 * drCancel, a dialog closed in some other way counts as not saving.
 */
#include "lists/ui/dialog_record_exist.h"

#include "settings/config.h"
#include "base/menu_images.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The parent owns the label. Mouse selection lets the user copy a record line out of the question.
QLabel* LineLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);  // an "&" stays an "&"
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

TDialogRecordExist::TDialogRecordExist(QWidget* owner, const TClassObjectPositionAbstract* objectPosition,
                                       const TClassObjectPositionAbstract* newObjectPosition,
                                       TTaliskorFileType posdatFileType, const TClassConfig& config)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      mConfig(config) {
  // The labels and buttons are null until this has run, and everything below works on them.
  BuildControls();
  QFont dialogFont = font();
  config.mDialogFont.CopyToFont(dialogFont);
  setFont(dialogFont);
  QFont numberFont = dialogFont;
  config.mNumberFont.CopyToFont(numberFont);
  // The description and both record lines share one font, so a column of the description stands
  // above the same column of the records. A font set on a label takes precedence over the one it
  // inherits from the dialog.
  for (QLabel* l : {mRecordLine, mRecordLineNew, mRecordLineDscr}) l->setFont(numberFont);
  setWindowIcon(PlanetIcon(config.mGlobalData.mApplicationPlanet));

  const bool measurement = IsRecordExistMeasurementKind(posdatFileType);
  const bool timing = IsRecordExistTimingKind(posdatFileType);
  // A file type of neither kind leaves the title unset.
  if (measurement || timing) setWindowTitle(config.GetIDString(measurement ? _DlgRecordExist01 : _DlgRecordExist01a));
  mText1->setText(config.GetIDString(_DlgRecordExist02));
  mRecordLine->setText(GetRecordLine(objectPosition, posdatFileType, config));
  mText3->setText(config.GetIDString(_DlgRecordExist09));
  mRecordLineNew->setText(GetRecordLine(newObjectPosition, posdatFileType, config));
  // The description line has to match the file type that GetRecordLine formats for. Types without
  // a case here leave it empty, while the two record lines are still filled.
  switch (posdatFileType) {
    case _ftPcKIRVAMes:
    case _ftPcDOLTAMes: mRecordLineDscr->setText(config.GetMESPositionsMask()); break;
    case _ftTaliskorMea: mRecordLineDscr->setText(config.GetMEAPositionsMask()); break;
    case _ftPcKIRVAZmp:
    case _ftPcDOLTAZmp: mRecordLineDscr->setText(config.GetZMPPositionsMask()); break;
    case _ftTaliskorCmt: mRecordLineDscr->setText(config.GetCMTPositionsMask()); break;
    default: break;
  }
  mText2->setText(config.GetIDString(_DlgRecordExist05));
  mButtonReplace->setText(config.GetIDString(_DlgRecordExist06));
  mButtonAdd->setText(config.GetIDString(_DlgRecordExist07));
  mButtonCancel->setText(config.GetIDString(_DlgRecordExist08));
  config.ScaleDialog(this);
  // Ties the dialog to the size hint of its layout: the user cannot resize it, and a long record
  // line makes it wider.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TDialogRecordExist::BuildControls() {
  mText1 = new QLabel(this);
  mRecordLineDscr = LineLabel(this, "RecordLineDscr");
  mRecordLine = LineLabel(this, "RecordLine");
  mText3 = new QLabel(this);
  mRecordLineNew = LineLabel(this, "RecordLineNew");
  // A label does not paint its own background by default, so without this the Window colour set
  // below would not show.
  mRecordLineNew->setAutoFillBackground(true);
  QPalette p = mRecordLineNew->palette();
  p.setColor(QPalette::Window, p.color(QPalette::HighlightedText));
  mRecordLineNew->setPalette(p);
  mText2 = new QLabel(this);
  mButtonReplace = new QPushButton(this);
  mButtonReplace->setObjectName(QStringLiteral("ButtonReplace"));
  mButtonAdd = new QPushButton(this);
  mButtonAdd->setObjectName(QStringLiteral("ButtonAdd"));
  mButtonCancel = new QPushButton(this);
  mButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  mButtonCancel->setDefault(true);
  mButtonCancel->setAutoDefault(true);
  // The dialog opens with the focus on Cancel, so a stray Enter changes
  // nothing; Replace and Add take a click or their own key.
  for (QPushButton* b : {mButtonReplace, mButtonAdd}) b->setAutoDefault(false);
  mButtonCancel->setFocus();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {mButtonReplace, mButtonAdd, mButtonCancel}) buttons->addWidget(b);
  auto* main = new QVBoxLayout(this);
  main->addWidget(mText1);
  main->addWidget(mRecordLineDscr);
  main->addWidget(mRecordLine);
  main->addSpacing(6);
  main->addWidget(mText3);
  main->addWidget(mRecordLineNew);
  main->addSpacing(6);
  main->addWidget(mText2);
  main->addLayout(buttons);

  connect(mButtonReplace, &QPushButton::clicked, this, [this] { Answer(drOverwrite); });
  connect(mButtonAdd, &QPushButton::clicked, this, [this] { Answer(drAdd); });
  connect(mButtonCancel, &QPushButton::clicked, this, [this] { Answer(drCancel); });
}

// The result is stored first because accept and reject end exec, after which the caller reads it.
// The close box reaches reject without passing here and so leaves drCancel in place.
void TDialogRecordExist::Answer(TDialogRecordExistResults result) {
  mResult = result;
  if (result == drCancel)
    reject();
  else
    accept();
}

// Escape never reaches QDialog, which would reject on it whatever the configuration says. Plain
// Escape cancels if the setting allows it; Shift+Escape, for instance, is swallowed.
void TDialogRecordExist::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (event->modifiers() == Qt::NoModifier && mConfig.mGlobalData9.mCloseWindowWithESCKey) Answer(drCancel);
    event->accept();  // otherwise Escape does nothing
    return;
  }
  QDialog::keyPressEvent(event);
}

// Static, so the same text can be had without opening a dialog.
QString TDialogRecordExist::GetRecordLine(const TClassObjectPositionAbstract* record, TTaliskorFileType fileType,
                                          const TClassConfig& config) {
  return GetRecordExistLine(record, fileType, config.GetRecordTextContext());
}

TDialogRecordExistResults AskRecordExists(QWidget* owner, const TClassObjectPositionAbstract& existing,
                                          const TClassObjectPositionAbstract& newRecord, TTaliskorFileType fileType,
                                          const TClassConfig& config) {
  // The dialog lives on the stack and turns both records into text while it is constructed, so the
  // addresses passed here are not needed after the call.
  TDialogRecordExist dialog(owner, &existing, &newRecord, fileType, config);
  dialog.exec();
  return dialog.mResult;
}
