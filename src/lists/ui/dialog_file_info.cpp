/*
 * Shows the header data, record count, date range and path of one record file, and lets the user
 * edit name and address for measurement and timing files. The constructor sorts the file type into
 * a group, and that group decides the title, the visible controls and whether closing may write.
 * FillFromFile loads the controls, and ButtonCloseClick writes changed header fields straight back
 * to the file. Selection, average and shift files get a protocol button instead of the name, with
 * the protocol's path supplied by a replaceable provider function. Address text has LF line ends
 * on screen and CR LF in the header, so it is converted on each way.
 */
#include "lists/ui/dialog_file_info.h"

#include "settings/config.h"
#include "base/ui/text_view.h"
#include "base/menu_images.h"
#include "base/text_format.h"
#include "base/ui/message_box.h"
#include "records/measurement_files.h"
#include "records/record_file.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Selection files of the current format keep their protocol beside them as
// ".wsd"; the protocols of the other kinds are named by their tools.
QString DefaultProtocolFileName(const TClassObjectFileAbstract& file) {
  // An empty result means that no protocol is known, which leaves the protocol button disabled.
  if (file.GetFileType() != _ftTaliskorWse) return {};
  const QFileInfo info(file.GetFileName());
  // completeBaseName drops only the last suffix, so "/data/run.2.wse" gives "/data/run.2.wsd".
  return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".wsd");
}

// One provider is shared by all dialogs of the process. The local static is set up on first use,
// so installing another provider does not depend on the initialisation order of other globals.
TDialogFileInfo::TProtocolFileName& ProtocolProvider() {
  static TDialogFileInfo::TProtocolFileName provider = DefaultProtocolFileName;
  return provider;
}

// The header keeps the address lines joined by CR LF.
QString StoredAddress(const QString& shown) {
  QString s = shown;
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return s;
}

QString ShownAddress(const QString& stored) {
  QString s = stored;
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

enum class TInfoGroup { kMeasurements, kTimings, kSelections, kAverages, kShiftData, kOther };

// Puts the file types of the different formats that hold the same kind of data into one group.
// Types not listed become kOther, which gets the plain "Info" title and neither the name field nor
// the protocol button.
TInfoGroup GroupOf(TTaliskorFileType type) {
  switch (type) {
    case _ftPcKIRVAMes:
    case _ftPcDOLTAMes:
    case _ftTaliskorMea: return TInfoGroup::kMeasurements;
    case _ftPcKIRVAZmp:
    case _ftPcDOLTAZmp:
    case _ftTaliskorCmt: return TInfoGroup::kTimings;
    case _ftPcKIRVASel:
    case _ftPcDOLTASel:
    case _ftTaliskorWse: return TInfoGroup::kSelections;
    case _ftPcKIRVAMit:
    case _ftPcDOLTAMit:
    case _ftTaliskorPav: return TInfoGroup::kAverages;
    case _ftPcKIRVAErr:
    case _ftTaliskorWed: return TInfoGroup::kShiftData;
    default: return TInfoGroup::kOther;
  }
}

// Read-only edits are cream-coloured and skipped by the Tab key.
void MakeReadOnly(QWidget* edit) {
  QPalette p = edit->palette();
  p.setColor(QPalette::Base, QColor(255, 251, 240));
  edit->setPalette(p);
  edit->setFocusPolicy(Qt::ClickFocus);
}

}  // namespace

void TDialogFileInfo::SetProtocolFileNameProvider(TProtocolFileName provider) {
  // Affects dialogs built afterwards, since FillFromFile asks the provider once during
  // construction. An empty function is allowed and leaves the protocol button disabled.
  ProtocolProvider() = std::move(provider);
}

TDialogFileInfo::TDialogFileInfo(QWidget* parent, TClassConfig& config, TClassObjectFileAbstract* objectsFile,
                                 bool readOnly)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mConfig(config),
      mObjectsFile(objectsFile) {
  if (mObjectsFile) {
    const TTaliskorFileType type = mObjectsFile->GetFileType();
    const TInfoGroup group = GroupOf(type);
    // Only these two groups show the observer name and may write the header back.
    mObserverKind = group == TInfoGroup::kMeasurements || group == TInfoGroup::kTimings;
    mThreeLineKind = mObserverKind && IsHeaderLessFileType(type);
  }
  BuildControls();
  // Connected before FillFromFile, so the address loaded from the file also passes through
  // LimitAddress.
  Connect();
  QFont f = font();
  mConfig.mDialogFont.CopyToFont(f);
  setFont(f);
  mConfig.ScaleDialog(this);
  setWindowIcon(PlanetIcon(mConfig.mGlobalData.mApplicationPlanet));
  SetTexts(readOnly);
  // The flag itself is not kept. ButtonCloseClick later asks the observer edit whether it is
  // read-only, so this state is also what prevents writing.
  if (readOnly) {
    mEditObserver->setReadOnly(true);
    mEditAddress->setReadOnly(true);
    MakeReadOnly(mEditObserver);
    MakeReadOnly(mEditAddress);
  }
  FillFromFile();
}

void TDialogFileInfo::BuildControls() {
  mLabObserver = new QLabel(this);
  mLabAddress = new QLabel(this);
  mLabRecordsDscr = new QLabel(this);
  mLabRecords = new QLabel(this);
  mLabFromDateDscr = new QLabel(this);
  mLabFromDate = new QLabel(this);
  mLabToDateDscr = new QLabel(this);
  mLabToDate = new QLabel(this);
  mLabFileName = new QLabel(this);
  mLabFileName->setTextFormat(Qt::PlainText);
  mLabFileName->setMinimumWidth(200);
  // The path's length must not set the width of the dialog: the label takes the width it is given,
  // and ShowFileName shortens the text to fit.
  mLabFileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  mEditObserver = new QLineEdit(this);
  mEditObserver->setMaxLength(kMaxObserverChars);
  mEditAddress = new QPlainTextEdit(this);
  // Tab moves on to the next control instead of putting a tab character into the address.
  mEditAddress->setTabChangesFocus(true);
  // Key presses go to the focused edit first, so the line limit has to be applied by a filter and
  // not in the dialog's keyPressEvent.
  mEditAddress->installEventFilter(this);
  mButtonShowProtocoll = new QPushButton(this);
  mButtonClose = new QPushButton(this);
  mButtonClose->setDefault(true);
  mButtonCancel = new QPushButton(this);
  mButtonHelp = new QPushButton(this);

  auto* grid = new QGridLayout;
  mLabObserver->setBuddy(mEditObserver);
  mLabAddress->setBuddy(mEditAddress);
  grid->addWidget(mLabObserver, 0, 0);
  grid->addWidget(mEditObserver, 0, 1);
  grid->addWidget(mLabAddress, 1, 0, Qt::AlignTop);
  grid->addWidget(mEditAddress, 1, 1);
  grid->addWidget(mButtonShowProtocoll, 2, 1, Qt::AlignLeft);
  // The count reads before its word: "30 records".
  auto* records = new QHBoxLayout;
  records->addWidget(mLabRecords);
  records->addWidget(mLabRecordsDscr);
  records->addStretch(1);
  grid->addLayout(records, 3, 0, 1, 2);
  grid->addWidget(mLabFromDateDscr, 4, 0);
  grid->addWidget(mLabFromDate, 4, 1);
  grid->addWidget(mLabToDateDscr, 5, 0);
  grid->addWidget(mLabToDate, 5, 1);
  grid->addWidget(mLabFileName, 6, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {mButtonClose, mButtonCancel, mButtonHelp}) buttons->addWidget(b);
  auto* main = new QVBoxLayout(this);
  main->addLayout(grid, 1);
  main->addLayout(buttons);
  resize(460, 330);
}

void TDialogFileInfo::Connect() {
  connect(mButtonClose, &QPushButton::clicked, this, &TDialogFileInfo::ButtonCloseClick);
  connect(mButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(mButtonHelp, &QPushButton::clicked, this, [this] { mConfig.CallHelpTopic(QStringLiteral("ListsFileInfo")); });
  connect(mButtonShowProtocoll, &QPushButton::clicked, this, &TDialogFileInfo::ButtonShowProtocollClick);
  connect(mEditAddress, &QPlainTextEdit::textChanged, this, &TDialogFileInfo::LimitAddress);
}

void TDialogFileInfo::SetTexts(bool readOnly) {
  const TClassConfig& c = mConfig;
  mLabObserver->setText(c.GetIDString(_DlgFileInfo03));
  mLabAddress->setText(c.GetIDString(_DlgFileInfo04));
  mLabRecordsDscr->setText(c.GetIDString(_DlgFileInfo05));
  mLabFromDateDscr->setText(c.GetIDString(_DlgFileInfo06));
  mLabToDateDscr->setText(c.GetIDString(_DlgFileInfo07));
  mButtonClose->setText(c.GetIDString(_DlgFileInfo08));
  mButtonHelp->setText(c.GetIDString(_DlgFileInfo09));
  mButtonCancel->setText(c.GetIDString(_DlgFileInfo10));
  // A read-only dialog has nothing to discard, so the close button alone is enough.
  mButtonCancel->setVisible(!readOnly);
  QString title = QStringLiteral("Info");
  if (mObjectsFile) {
    switch (GroupOf(mObjectsFile->GetFileType())) {
      case TInfoGroup::kMeasurements: title = c.GetIDString(_DlgFileInfo01) + c.GetIDString(_DlgFileInfo01a); break;
      case TInfoGroup::kTimings: title = c.GetIDString(_DlgFileInfo01) + c.GetIDString(_DlgFileInfo01b); break;
      case TInfoGroup::kSelections: title = c.GetIDString(_DlgFileInfo01) + c.GetIDString(_DlgFileInfo01c); break;
      case TInfoGroup::kAverages: title = c.GetIDString(_DlgFileInfo01) + c.GetIDString(_DlgFileInfo01d); break;
      default: break;
    }
  }
  setWindowTitle(title);
}

// Starts from the state without a file: protocol button hidden, other fields untouched. With a
// file, the count starts at 0 and the date labels stay empty unless there are records and both
// ends of the range are valid.
void TDialogFileInfo::FillFromFile() {
  mButtonShowProtocoll->hide();
  if (!mObjectsFile) return;
  const TClassObjectFileAbstract& file = *mObjectsFile;
  mLabRecords->setText(QStringLiteral("0"));
  if (mObserverKind) {
    mEditObserver->setText(file.GetHeaderName());
  } else {
    mLabObserver->hide();
    mEditObserver->hide();
    mLabAddress->setText(mConfig.GetIDString(_DlgOpenSaveSelFile_05));
    const TInfoGroup group = GroupOf(file.GetFileType());
    if (group == TInfoGroup::kSelections || group == TInfoGroup::kAverages || group == TInfoGroup::kShiftData) {
      mButtonShowProtocoll->setText(mConfig.GetIDString(_DlgFileInfo11));
      mButtonShowProtocoll->show();
      if (ProtocolProvider()) mProtocolFileName = ProtocolProvider()(file);
      // The button stays visible but disabled when the provider gives no name or the file does not
      // exist at this moment.
      mButtonShowProtocoll->setEnabled(!mProtocolFileName.isEmpty() && QFileInfo::exists(mProtocolFileName));
    }
  }
  mEditAddress->setPlainText(ShownAddress(file.GetHeaderAddress()));
  mFileName = file.GetFileName();
  ShowFileName();
  if (file.GetLength() > 0) {
    mLabRecords->setText(QString::number(file.GetLength()));
    const double from = file.GetMinJulianDate();
    const double to = file.GetMaxJulianDate();
    // One invalid end suppresses both dates, so no half range is shown; the record count remains.
    if (TClassObjectFileAbstract::IsJulianDateValid(from) && TClassObjectFileAbstract::IsJulianDateValid(to)) {
      mLabFromDate->setText(mConfig.GetDatumStr(from) + QStringLiteral("  ") + mConfig.GetUTStr(from));
      mLabToDate->setText(mConfig.GetDatumStr(to) + QStringLiteral("  ") + mConfig.GetUTStr(to));
    }
  }
}

// A long path loses its middle to an ellipsis, so both the folder's start and
// the file's own name stay readable.
void TDialogFileInfo::ShowFileName() {
  // The full path stays in mFileName and the label only gets a shortened copy, so each call can
  // start afresh after a change of width. The minimum width is the lower bound for the
  // calculation.
  const int width = std::max(mLabFileName->width(), mLabFileName->minimumWidth());
  mLabFileName->setText(mLabFileName->fontMetrics().elidedText(mFileName, Qt::ElideMiddle, width));
  mLabFileName->setToolTip(mFileName);
}

void TDialogFileInfo::LimitAddress() {
  // The limit applies to the stored form, where each line break takes two characters: "a" and "b"
  // on two lines are 3 characters on screen but 4 in the header.
  const QString stored = StoredAddress(mEditAddress->toPlainText());
  if (stored.size() <= kMaxAddressChars) return;
  // setPlainText would emit textChanged and call this method again.
  QSignalBlocker block(mEditAddress);
  QString kept = stored.left(kMaxAddressChars);
  // The cut can fall between CR and LF; the lone CR left at the end is removed so that no half
  // line break remains.
  if (kept.endsWith(QLatin1Char('\r'))) kept.chop(1);
  mEditAddress->setPlainText(ShownAddress(kept));
  // setPlainText puts the cursor at the start, so it is moved to the end for further typing.
  mEditAddress->moveCursor(QTextCursor::End);
}

void TDialogFileInfo::ButtonCloseClick() {
  if (mObjectsFile && mObserverKind && !mEditObserver->isReadOnly()) {
    TClassObjectFileAbstract& file = *mObjectsFile;
    const QString name = mEditObserver->text().left(kMaxObserverChars);
    const QString address = StoredAddress(mEditAddress->toPlainText()).left(kMaxAddressChars);
    // Both sides are compared in stored form. An unchanged header causes no write and leaves the
    // changed flag alone.
    if (name != file.GetHeaderName() || address != file.GetHeaderAddress()) {
      file.SetHeaderName(name);
      file.SetHeaderAddress(address);
      file.SetChangedFlag(true);
      // The header is written at once; a failure must not pass for success.
      if (file.WriteFileData()) {
        // Cleared only after a successful write; after a failure the file object stays marked as
        // changed.
        file.SetChangedFlag(false);
      } else {
        ShowErrorBox(&mConfig, windowTitle(),
                     FormatText(mConfig.GetIDString(_DlgProgramSettings22), {file.GetFileName()}));
      }
    }
  }
  done(mrOk);
}

void TDialogFileInfo::ButtonShowProtocollClick() {
  if (mProtocolFileName.isEmpty() || !mObjectsFile) return;
  const bool old = IsHeaderLessFileType(mObjectsFile->GetFileType());
  QString error;
  // A null result means the view could not be created; the reason is then in error and is shown
  // instead.
  std::unique_ptr<TDialogTextView> view(TDialogTextView::CreateWithFilename(this, mProtocolFileName, mProtocolFileName,
                                                                            &mConfig, true, !old, true, true, &error));
  if (!view) {
    ShowErrorBox(&mConfig, windowTitle(), error);
    return;
  }
  view->exec();
}

void TDialogFileInfo::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F1) {
    mConfig.CallHelpTopic(QStringLiteral("ListsFileInfo"));
    return;
  }
  // Escape is not passed on, because QDialog would close the window regardless of the setting.
  if (event->key() == Qt::Key_Escape) {
    if (event->modifiers() == Qt::NoModifier && mConfig.mGlobalData9.mCloseWindowWithESCKey) done(mrCancel);
    return;
  }
  QDialog::keyPressEvent(event);
}

void TDialogFileInfo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (mObserverKind && mEditObserver->isVisible()) {
    mEditObserver->setFocus(Qt::OtherFocusReason);
    // The window's activation selects the text afterwards: undo that once it settled.
    QTimer::singleShot(0, mEditObserver, [edit = mEditObserver] {
      edit->deselect();
      edit->end(false);
    });
  }
  // The label's width may have changed since the constructor shortened the path, so it is fitted
  // again.
  ShowFileName();
}

void TDialogFileInfo::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ShowFileName();
}

// Older measurement and timing files keep an address of three lines.
bool TDialogFileInfo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mEditAddress && event->type() == QEvent::KeyPress && mThreeLineKind) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool lineBreak = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Returning true swallows the key, so Return adds no further line once the limit is reached.
    // Each line is one block of the document, and an empty line counts too.
    if (lineBreak && mEditAddress->document()->blockCount() >= kOldFormatAddressLines) return true;
  }
  return QDialog::eventFilter(watched, event);
}
