/*
 * Provides the base dialog of the record editors and the small field helpers they use.
 * BuildCommonControls creates the controls, and until it has run their pointers are null, so
 * layout, captions, masks and channel codes all have to follow it. SetMask registers a field's
 * mask, which FieldText needs to read that field by character position; the object code, date and
 * time methods build on this. Keys arrive through keyPressEvent and eventFilter and lead to the
 * save, help and ephemeris methods that each editor supplies. The ephemeris opener is one function
 * shared by all editors.
 */
#include "views/ui/record_editor_dialog.h"

#include "settings/config.h"
#include "base/ui/mask_edit.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/dialog_position.h"
#include "base/ui/message_box.h"
#include "records/record_region_tables.h"
#include "views/measurement_editor_rules.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

namespace record_editor {

// A const at namespace scope is private to its source file unless declared extern first; the
// declaration in the header is what lets other files link to this one.
const QColor kCream(0xFF, 0xFB, 0xF0);

// The width is measured with the letter W, two more than asked for: 10 characters reserve the room
// of 12. It is a minimum width only and does not limit what can be typed. The parent owns the
// edit.
QLineEdit* NewEdit(QWidget* parent, const char* name, int chars) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  // Room for the characters of the mask in the font in use, at any scale.
  const int width = edit->fontMetrics().horizontalAdvance(QString(chars + 2, QLatin1Char('W')));
  edit->setMinimumWidth(width);
  return edit;
}

// The label starts without text; SetCaptionTexts can fill it later.
QLabel* NewLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

// Only the Base role changes, the background behind the text; the other colours of the widget's
// palette are carried over.
void Paint(QWidget* w, const QColor& color) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, color);
  w->setPalette(p);
}

// A fixed field still takes the focus by mouse, so its text can be selected and copied. Tab skips
// it, and so do Up and Down, which follow the same chain.
void SetFixed(QLineEdit* edit, bool fixed) {
  edit->setReadOnly(fixed);
  edit->setFocusPolicy(fixed ? Qt::ClickFocus : Qt::StrongFocus);
  Paint(edit, fixed ? kCream : QColor(Qt::white));
}

// Ends at the first text that fails; an empty list passes.
bool ArePrintable(std::initializer_list<QString> texts) {
  for (const QString& t : texts) {
    if (!IsPrintableAscii(t)) return false;
  }
  return true;
}

}  // namespace record_editor

// Creates no controls. The configuration is held by reference and has to outlive the dialog;
// dlgPos may be null, and the position is then neither restored nor kept.
TRecordEditorDialog::TRecordEditorDialog(QWidget* owner, TClassConfig& config, TClassDlgPosition* dlgPos)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      mGlobalConfig(config),
      mDlgPos(dlgPos) {}

namespace {
// A static inside the function is built at first use, so the opener can be installed at any point
// of the program's start. It is empty until then.
TRecordEditorDialog::TEphemerisOpener& InstalledEphemerisOpener() {
  static TRecordEditorDialog::TEphemerisOpener opener;
  return opener;
}
}  // namespace

void TRecordEditorDialog::SetEphemerisOpener(TEphemerisOpener opener) {
  InstalledEphemerisOpener() = std::move(opener);
}

// May return an empty function, and calling one throws, so test it first as CallEphemeridesWindow
// does.
const TRecordEditorDialog::TEphemerisOpener& TRecordEditorDialog::EphemerisOpener() {
  return InstalledEphemerisOpener();
}

// The fields become children of the group box, the buttons and the status bar children of the
// dialog. Creation order is also the Tab order until SetTabOrder changes it. To be called once,
// before anything that uses the controls.
void TRecordEditorDialog::BuildCommonControls() {
  using record_editor::NewEdit;
  using record_editor::NewLabel;
  QWidget* g = ObjectCodeGroupBox = new QGroupBox(this);
  ObjectCodeGroupBox->setObjectName(QStringLiteral("ObjectCodeGroupBox"));
  LabObjectCode = NewLabel(g, "LabObjectCode");
  ObjectCodeEdit = NewEdit(g, "ObjectCodeEdit", 10);
  LabObjectCodeDigits = NewLabel(g, "LabObjectCodeDigits");
  ObjectCodeChoices = new QToolButton(g);
  ObjectCodeChoices->setObjectName(QStringLiteral("ObjectCodeChoices"));
  ObjectCodeChoices->setArrowType(Qt::DownArrow);
  ObjectCodeChoices->setPopupMode(QToolButton::InstantPopup);
  // Clicking the arrow leaves the focus where it is, and Tab does not stop here.
  ObjectCodeChoices->setFocusPolicy(Qt::NoFocus);
  ObjectCodeChoices->setToolTip(mGlobalConfig.GetIDString(_DlgObjectCodeChoices));
  auto* choices = new QMenu(ObjectCodeChoices);
  choices->setObjectName(QStringLiteral("ObjectCodeChoicesMenu"));
  ObjectCodeChoices->setMenu(choices);
  // Filled at each opening and not once, because the kinds offered depend on the letter typed by
  // then.
  connect(choices, &QMenu::aboutToShow, this, [this, choices] { FillObjectCodeChoices(choices); });
  LabRegionCode = NewLabel(g, "LabRegionCode");
  RegionCodeEdit = NewEdit(g, "RegionCodeEdit", 2);
  LabRegionCodeDigits = NewLabel(g, "LabRegionCodeDigits");
  LabObjectID = NewLabel(g, "LabObjectID");
  ObjectIDEdit = NewEdit(g, "ObjectIDEdit", 16);
  // The 16 above sets only the visible width; this is the limit on what can be entered.
  ObjectIDEdit->setMaxLength(kObjectIdCapacity);
  LabRecordNumber = NewLabel(g, "LabRecordNumber");
  RecordNumber = NewEdit(g, "RecordNumber", 7);
  RecordNumber->setReadOnly(true);
  RecordNumber->setFocusPolicy(Qt::NoFocus);
  LabColorChannelInfo = NewLabel(g, "LabColorChannelInfo");
  ObjectDscrEdit = NewEdit(g, "ObjectDscrEdit", 32);
  ObjectDscrEdit->setMaxLength(kObjectDscrCapacity);
  LabDate = NewLabel(g, "LabDate");
  DateEdit = NewEdit(g, "DateEdit", 10);
  DateMaskEditDsc = NewLabel(g, "DateMaskEditDsc");
  LabUT = NewLabel(g, "LabUT");
  UtEdit = NewEdit(g, "UtEdit", 7);
  UTMaskEditDsc = NewLabel(g, "UTMaskEditDsc");
  LabLongitude = NewLabel(g, "LabLongitude");
  LongitudeEdit = NewEdit(g, "LongitudeEdit", 7);
  LabErrorPM1 = NewLabel(g, "LabErrorPM1");
  LabSystem = NewLabel(g, "LabSystem");
  LongSystemEdit = NewEdit(g, "LongSystemEdit", 1);
  LabColorChannelCode = NewLabel(g, "LabColorChannelCode");
  ColorChannelCodeComboBox = new QComboBox(g);
  ColorChannelCodeComboBox->setObjectName(QStringLiteral("ColorChannelCodeComboBox"));
  ColorChannelCodeComboBox->setEditable(true);
  // A typed code stays in the field as text. Without this, pressing Enter would add it to the
  // list.
  ColorChannelCodeComboBox->setInsertPolicy(QComboBox::NoInsert);
  auto button = [this](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  EphemeridenBtn = button("EphemeridenBtn");
  ContextHelp = button("ContextHelp");
  ButtonCancel = button("ButtonCancel");
  SavePosition = button("SavePosition");
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
}

// The layout returned has no parent; the caller has to add it to its own layout, which then owns
// it.
QHBoxLayout* TRecordEditorDialog::ButtonRow() const {
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(EphemeridenBtn);
  buttons->addWidget(ContextHelp);
  buttons->addStretch(1);
  buttons->addWidget(ButtonCancel);
  buttons->addWidget(SavePosition);
  return buttons;
}

void record_editor::AddGridRow(QGridLayout* grid, int r, std::initializer_list<QWidget*> cells,
                               Qt::Alignment alignment) {
  int col = 0;
  for (QWidget* cell : cells) {
    if (cell) grid->addWidget(cell, r, col, alignment);
    // Null cells count too: in row 0 of the common fields the null keeps column 2 free and puts
    // LabRegionCode into column 3.
    ++col;
  }
}

bool record_editor::HandleEditorKey(QDialog* dialog, QKeyEvent* event, bool escapeCloses,
                                    const std::function<void()>& save, const std::function<void()>& help) {
  const int key = event->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  // Only Shift is tested, so further modifiers do not prevent the save, and the Enter key of the
  // number pad counts as well.
  if (enter && (event->modifiers() & Qt::ShiftModifier)) {
    save();
  } else if (key == Qt::Key_Escape) {
    // Escape counts as used even when it may not close the dialog; passed on, QDialog would close
    // it anyway.
    if (escapeCloses) dialog->reject();
  } else if (key == Qt::Key_F1) {
    help();
  } else if (!enter) {
    // A plain Enter does not return here but is accepted below without effect, since QDialog would
    // otherwise press its default button.
    return false;
  }
  event->accept();
  return true;
}

int record_editor::ArrowFocusStep(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return 0;
  const auto* key = static_cast<const QKeyEvent*>(event);
  // Only these three modifiers are looked at, because arrow keys can carry the keypad modifier and
  // still have to work.
  const bool plain = (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
  if (!plain) return 0;
  if (key->key() == Qt::Key_Down) return 1;
  if (key->key() == Qt::Key_Up) return -1;
  return 0;
}

// Fills the grid the editor passes in. In row 4 only column 5 is taken, which leaves columns 0 to
// 4 to the editor.
void TRecordEditorDialog::LayOutCommonFields(QGridLayout* grid) const {
  AddGridRow(grid, 0, {LabObjectCode, ObjectCodeEdit, nullptr, LabRegionCode, RegionCodeEdit, LabRegionCodeDigits});
  auto* digits = new QHBoxLayout;
  digits->addWidget(ObjectCodeChoices);
  digits->addWidget(LabObjectCodeDigits, 1);
  // The picker and the digits label share column 2, the cell left null in the row above.
  grid->addLayout(digits, 0, 2);
  AddGridRow(grid, 1, {LabObjectID, ObjectIDEdit, nullptr, LabRecordNumber, RecordNumber});
  grid->addWidget(LabColorChannelInfo, 2, 0);
  // Spans columns 1 to 5, the rest of the row.
  grid->addWidget(ObjectDscrEdit, 2, 1, 1, 5);
  AddGridRow(grid, 3, {LabDate, DateEdit, DateMaskEditDsc, LabUT, UtEdit, UTMaskEditDsc});
  auto* system = new QHBoxLayout;
  system->addWidget(LabSystem);
  system->addWidget(LongSystemEdit);
  system->addStretch(1);
  grid->addLayout(system, 4, 5);
  // Columns 2 and 5 take up spare width, so the edit fields do not grow with it.
  grid->setColumnStretch(2, 1);
  grid->setColumnStretch(5, 1);
}

// ---------------------------------------------------------------- object codes

void TRecordEditorDialog::FillObjectCodeChoices(QMenu* menu) {
  // Runs at each opening, so the entries of the previous one have to go first.
  menu->clear();
  const TPlanet body = TPlanet(mGlobalConfig.mGlobalData.mApplicationPlanet);
  const QString code = FieldText(ObjectCodeEdit);
  // The kinds follow descriptor letter 1 once a valid one is typed.
  const QChar letter1 = code.isEmpty() ? QChar() : code[0];
  // With no letter or an invalid one, the kinds below are requested with a null character, so they
  // are not narrowed down to a letter.
  const bool known = !letter1.isNull() && record_regions::DescriptorLetters(0, mObjectCodeKind).contains(letter1);
  for (int position = 0; position < 3; ++position) {
    QMenu* letters =
        menu->addMenu(FormatText(mGlobalConfig.GetIDString(_DlgObjectCodeLetter), {QString::number(position + 1)}));
    for (const QChar c : record_regions::DescriptorLetters(position, mObjectCodeKind)) {
      // A blank is a valid letter in some positions but would be invisible as a menu entry, so it
      // is shown by a word. The action still puts in the blank itself.
      const QString shown = c == u' ' ? mGlobalConfig.GetIDString(_DlgObjectCodeBlank) : QString(c);
      letters->addAction(shown, this, [this, position, c] { PutIntoObjectCode(position, QString(c)); });
    }
  }
  menu->addSeparator();
  for (const QString& kind : record_regions::ObjectKinds(body, mObjectCodeKind, known ? letter1 : QChar()))
    menu->addAction(kind, this, [this, kind] { PutIntoObjectCode(3, kind); });
}

// Padding to 10 characters first makes each position exist, even in an empty field. From "abc
// def", position 1 with "x" gives "axc def", and position 3 with "gh" gives "abc gh"; the old kind
// is replaced whole, so no rest of a longer one remains.
void TRecordEditorDialog::PutIntoObjectCode(int position, const QString& text) {
  // The field reads "ccc cccccc": three descriptor letters, the separator, the kind.
  QString code = FieldText(ObjectCodeEdit).leftJustified(10, QLatin1Char(' '), true);
  if (position < 3)
    code[position] = text.isEmpty() ? QChar(u' ') : text[0];
  else
    code = code.left(4) + text.leftJustified(6, QLatin1Char(' '), true);
  ObjectCodeEdit->setText(code);
  ObjectCodeEdit->setFocus();
  // Behind the text just put in: 2 after the letter at position 1, 6 after a kind of two
  // characters.
  ObjectCodeEdit->setCursorPosition(position < 3 ? position + 1 : 4 + int(text.size()));
}

// Object-code errors get a text built from the letters and kinds of the body; every other message
// is its stored text with a system number or tolerance filled in where it has one.
QString TRecordEditorDialog::StatusText(const TEditorStatusMessage& m) const {
  const TClassConfig& c = mGlobalConfig;
  if (m.mId == _ObjectcodeError_ObjectCode) {
    const TPlanet body = TPlanet(c.mGlobalData.mApplicationPlanet);
    auto spaced = [&c](QString letters) {
      QStringList shown;
      for (const QChar l : letters) shown << (l == u' ' ? c.GetIDString(_DlgObjectCodeBlank) : QString(l));
      return shown.join(QLatin1Char(' '));
    };
    // A code begun with a gap where a descriptor letter belongs names that letter.
    const QString code = FieldText(ObjectCodeEdit);
    if (!code.trimmed().isEmpty()) {
      // Looks for the first position whose letter is not accepted. If it is blank there, the
      // message names that position and its letters; if a wrong letter stands there, the loop ends
      // and the general form is shown.
      for (int position = 0; position < 3; ++position) {
        // A short code is read as if padded with blanks: after "a" alone, positions 1 and 2 are
        // blank.
        const QChar letter = position < code.size() ? code[position] : QChar(u' ');
        const QString accepted = record_regions::DescriptorLetters(position, mObjectCodeKind);
        if (accepted.contains(letter)) continue;
        if (letter == u' ')
          return FormatText(c.GetIDString(_ObjectcodeError_DescriptorLetterMissing),
                            {QString::number(position + 1), spaced(accepted)});
        break;
      }
    }
    // The first three kinds serve as examples in the message; a shorter list is simply shown
    // whole.
    const QStringList kinds = record_regions::ObjectKinds(body, mObjectCodeKind);
    return FormatText(
        c.GetIDString(_ObjectcodeError_ObjectCodeForm),
        {spaced(record_regions::DescriptorLetters(0, mObjectCodeKind)),
         spaced(record_regions::DescriptorLetters(1, mObjectCodeKind)),
         spaced(record_regions::DescriptorLetters(2, mObjectCodeKind)), kinds.mid(0, 3).join(QStringLiteral(", "))});
  }
  QString text = c.GetIDString(m.mId);
  if (m.mSystem > 0) text = FormatText(text, {QString::number(m.mSystem)});
  // The phase message always names its tolerance, 0 included.
  if (m.mId == _ObjectcodeError_PhaseError) text = FormatText(text, {QString::number(m.mTolerance, 'f', 2)});
  return text;
}

// With an input mask, QLineEdit's text() drops the blanks, which would shift later characters to
// the left. The display text keeps them, and code such as PutIntoObjectCode relies on fixed
// positions. A field without a registered mask is read as it is.
QString TRecordEditorDialog::FieldText(const QLineEdit* edit) const {
  const auto it = mMasks.find(edit);
  return it == mMasks.end() ? edit->text() : MaskedText(it->second, edit->displayText());
}

// The map and the widget have to hold the same mask, so masks should be changed only through here.
// A second call for a field replaces its mask.
void TRecordEditorDialog::SetMask(QLineEdit* edit, const QString& storedMask) {
  const TEditMask mask = TranslateEditMask(storedMask);
  mMasks[edit] = mask;
  SetEditMask(edit, mask);
}

// Column 0 holds the code and column 1 its name, left empty when ChannelCodeNameId answers
// _LastElement.
void TRecordEditorDialog::FillChannelCodes(const QStringList& codes) {
  auto* model = new QStandardItemModel(int(codes.size()), 2, ColorChannelCodeComboBox);
  for (int row = 0; row < codes.size(); ++row) {
    model->setItem(row, 0, new QStandardItem(codes[row]));
    const TStringID name = ChannelCodeNameId(codes[row]);
    model->setItem(row, 1, new QStandardItem(name == _LastElement ? QString() : mGlobalConfig.GetIDString(name)));
  }
  auto* view = new QTreeView(ColorChannelCodeComboBox);
  view->setHeaderHidden(true);
  view->setRootIsDecorated(false);
  view->setAllColumnsShowFocus(true);
  view->setItemsExpandable(false);
  ColorChannelCodeComboBox->setModel(model);
  ColorChannelCodeComboBox->setView(view);
  // Makes column 0 alone supply the field's text when a row is picked.
  ColorChannelCodeComboBox->setModelColumn(0);
  view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // A stretched last column would take its width from the popup, and the measuring below needs its
  // width from the contents.
  view->header()->setStretchLastSection(false);
  // The popup is as wide as code and name together, whatever the field's width.
  view->resizeColumnToContents(0);
  view->resizeColumnToContents(1);
  // Both columns, the frame on either side and room for a scroll bar: columns of 40 and 160, a
  // frame of 1 and a bar of 17 give 219.
  view->setMinimumWidth(view->header()->sectionSize(0) + view->header()->sectionSize(1) + 2 * view->frameWidth() +
                        view->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  ColorChannelCodeComboBox->setMaxVisibleItems(int(codes.size()));
  // A typed code names itself in the field's tip.
  connect(ColorChannelCodeComboBox, &QComboBox::editTextChanged, this, [this](const QString& code) {
    // A code without a name clears the tip, so the name of an earlier code does not linger.
    const TStringID name = ChannelCodeNameId(code);
    ColorChannelCodeComboBox->setToolTip(name == _LastElement ? QString() : mGlobalConfig.GetIDString(name));
  });
}

// The cast finds out how a widget takes its text; a widget that is none of the three kinds is
// passed over silently.
void TRecordEditorDialog::SetCaptionTexts(std::initializer_list<std::pair<QWidget*, TStringID>> texts) const {
  for (const auto& [widget, id] : texts) {
    const QString text = mGlobalConfig.GetIDString(id);
    if (auto* l = qobject_cast<QLabel*>(widget))
      l->setText(text);
    else if (auto* b = qobject_cast<QPushButton*>(widget))
      b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(widget))
      g->setTitle(text);
  }
}

// Goes by the field that has the focus at the moment of the call, so it has to be asked before the
// focus moves.
QString TRecordEditorDialog::CodeFieldHelpTopic(const QWidget* objectCodeEdit, const QWidget* regionCodeEdit) const {
  const int body = mGlobalConfig.mGlobalData.mApplicationPlanet;
  if (body != _Jupiter && body != _Saturn) return QString();
  // Whole names, so that the help pages can be checked against the code.
  const bool saturn = body == _Saturn;
  if (objectCodeEdit->hasFocus())
    return saturn ? QStringLiteral("ImageMeasurementObjectCodeSaturn")
                  : QStringLiteral("ImageMeasurementObjectCodeJupiter");
  if (regionCodeEdit->hasFocus())
    return saturn ? QStringLiteral("ImageMeasurementRegionCodeSaturn")
                  : QStringLiteral("ImageMeasurementRegionCodeJupiter");
  return QString();
}

void TRecordEditorDialog::ShowJulianDate(const TClassObjectPositionAbstract& record, QLineEdit* dateEdit,
                                         QLineEdit* utEdit) const {
  const TClassConfig& c = mGlobalConfig;
  TObjectErrorCodes jdErrors;
  const double jd = record.GetJulianDate();
  // The test comes first and only its verdict counts here, not the error codes. The value for
  // "differs" is a marker and not a date, which is why it is compared exactly.
  if (record.Test_JD(jdErrors)) {
    dateEdit->setText(c.GetDatumStr(jd));
    utEdit->setText(c.GetUTStr(jd));
  } else if (jd == kJulianDateDiffers) {
    dateEdit->setText(c.GetDateWildCardMask());
    utEdit->setText(c.GetUTWildCardMask());
  } else {
    dateEdit->setText(c.GetDateBlankMask());
    utEdit->setText(c.GetUTBlankMask());
  }
}

bool TRecordEditorDialog::JulianDateFromFields(const QLineEdit* dateEdit, const QLineEdit* utEdit, double& jd) const {
  double day = 0;
  double time = 0;
  jd = 0;
  if (!mGlobalConfig.GetJD_FromDatumStr(FieldText(dateEdit), day, true, false)) return false;
  if (!mGlobalConfig.GetJD_FromUTStr(FieldText(utEdit), time)) return false;
  // The date gives the Julian day at midnight, ending in .5, and the time a fraction of a day:
  // 2488069.5 with 6 hours UT gives 2488069.75.
  jd = day + time;
  return true;
}

QString TRecordEditorDialog::DateMaskFor(QString mask, bool selection) {
  if (!selection) return mask;
  const qsizetype end = mask.indexOf(QLatin1Char(';')) < 0 ? mask.size() : mask.indexOf(QLatin1Char(';'));
  // Only the part before the first semicolon describes characters; a 0 behind it is a setting of
  // the mask and has to stay. "99.99;0;_" becomes "cc.cc;0;_".
  for (qsizetype i = 0; i < end; ++i)
    if (mask[i] == QLatin1Char('9') || mask[i] == QLatin1Char('0')) mask[i] = QLatin1Char('c');
  return mask;
}

// An outcome that is neither saved nor failed shows no box.
void TRecordEditorDialog::ShowOutcome(const TSaveOutcome& o) {
  const QString caption = mGlobalConfig.GetIDString(o.mCaption);
  const QString text = FormatText(mGlobalConfig.GetIDString(o.mText), o.mTextArgs);
  if (o.mKind == TSaveOutcome::kSaved)
    ShowInformationBox(&mGlobalConfig, caption, text);
  else if (o.mKind == TSaveOutcome::kFailed)
    ShowErrorBox(&mGlobalConfig, caption, text);
}

void TRecordEditorDialog::KeepPosition() {
  if (mDlgPos) mDlgPos->SavePosition(this);
}

void TRecordEditorDialog::showEvent(QShowEvent* event) {
  // Done before the base class handles the event, and again each time the dialog is shown.
  if (mDlgPos) mDlgPos->RestorePosition(this);
  QDialog::showEvent(event);
}

// Gets the keys that the focused field has not used up itself. F8 is handled apart because
// HandleEditorKey does not know it; what neither takes goes on to QDialog.
void TRecordEditorDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F8) {
    CallEphemeridesWindow();
    event->accept();
    return;
  }
  if (record_editor::HandleEditorKey(
          this, event, mGlobalConfig.mGlobalData9.mCloseWindowWithESCKey, [this] { SavePositionClick(); },
          [this] { ContextHelpClick(); }))
    return;
  QDialog::keyPressEvent(event);
}

void TRecordEditorDialog::SetTabOrder(std::initializer_list<QWidget*> widgets) {
  QWidget* previous = nullptr;
  for (QWidget* w : widgets) {
    // Qt links two widgets per call, so a list a, b, c needs the pairs a-b and b-c, in this order.
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

// The dialog sees the events of these fields before the fields do; eventFilter then picks out the
// arrow keys.
void TRecordEditorDialog::MoveFocusWithArrows(std::initializer_list<QWidget*> fields) {
  for (QWidget* w : fields) w->installEventFilter(this);
}

bool TRecordEditorDialog::eventFilter(QObject* watched, QEvent* event) {
  if (const int step = record_editor::ArrowFocusStep(event)) {
    // Follows the Tab order, so SetTabOrder decides where Up and Down lead. Returning true keeps
    // the key from the field; the channel combo box would otherwise also change its selected code.
    focusNextPrevChild(step > 0);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
