/*
 * Runs the modal dialog in which drift records are added to a file, inserted, taken over from a
 * drift computation or edited as a selection. RunSingleDriftEditor picks a factory by handle type,
 * and the factory hands a TSingleDriftEditor to the dialog, which owns it and keeps no second copy
 * of the values. ExchangeData moves values between the fields and the editor's record; nearly
 * every change by the user reads the fields back, checks the record and refreshes the controls.
 * mUpdateInProgress holds that loop still while the window writes its own fields. Controls and
 * masks must exist before the first ExchangeData, which InitDialog ensures.
 */
#include "drifts/ui/dialog_edit_single_drift.h"

#include "astro/planet_constants.h"
#include "base/edit_mask.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/dialog_position.h"
#include "base/ui/file_dialog.h"
#include "base/ui/mask_edit.h"
#include "base/ui/message_box.h"
#include "drifts/ui/drift_file_dialogs.h"
#include "platform/format_settings.h"
#include "settings/config.h"
#include "settings/config_listing.h"
#include "views/measurement_editor_rules.h"
#include "views/ui/record_editor_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <initializer_list>
#include <tuple>

using record_editor::NewEdit;
using record_editor::NewLabel;
using Type = TDialogEditSingleDriftHandleType;

namespace {

// One opener is shared by all dialogs of the process. It is a function-local static, so it is
// constructed on first use and a caller may install it during start-up. Until then it is empty,
// which UpdateControls and ButtonEditFileClick test before using it.
TDialogEditSingleDrifts::TListOpener& InstalledListOpener() {
  static TDialogEditSingleDrifts::TListOpener opener;
  return opener;
}

// The hourglass while a selection is read or written.
class TBusyCursor {
 public:
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair to
  // a scope keeps it balanced on early returns and exceptions too. With on == false neither call
  // is made, which lets callers write the condition inline.
  explicit TBusyCursor(bool on) : mOn(on) {
    if (mOn) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TBusyCursor() {
    if (mOn) QApplication::restoreOverrideCursor();
  }

 private:
  bool mOn;
};

// Push buttons inside a QDialog are auto-default unless told otherwise, and Enter in a field would
// then click one of them. With this off, Enter is left to keyPressEvent.
QPushButton* NewButton(QWidget* parent, const char* name) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// Replaces the opener for dialogs already open as well, but their ButtonEditFile follows only at
// the next UpdateControls. An empty opener disables that button.
void TDialogEditSingleDrifts::SetListOpener(TListOpener opener) { InstalledListOpener() = std::move(opener); }

// Prepares only what the later steps depend on. The field masks are fixed here from the
// application planet, the decimal separator and the planet's drift unit, so a change of these
// settings does not reach a dialog that already exists. No widget is created yet; that is the work
// of InitDialog.
TDialogEditSingleDrifts::TDialogEditSingleDrifts(QWidget* owner, TClassConfig& config, TClassClipboard* clipboard,
                                                 TClassDlgPosition* dlgPos, std::unique_ptr<TSingleDriftEditor> editor)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      mGlobalConfig(config),
      mGlobalClipboard(clipboard),
      mDlgPos(dlgPos),
      mEditor(std::move(editor)) {
  setObjectName(QStringLiteral("DialogEditSingleDrifts"));
  const int body = config.mGlobalData.mApplicationPlanet;
  mMasks = SingleDriftFieldMasks(body, platform::DecimalSeparator(), config.Data(body).mDriftUnit);
}

TDialogEditSingleDrifts::~TDialogEditSingleDrifts() = default;

// The common end of the four factories. Construction has two stages: the constructor stores the
// editor and the masks, then InitDialog creates and fills the widgets. A dialog that skipped the
// second stage would have null or unset control pointers, so new factories should go through here
// as well.
std::unique_ptr<TDialogEditSingleDrifts> TDialogEditSingleDrifts::Make(QWidget* owner, TClassConfig& config,
                                                                       TClassClipboard* clipboard,
                                                                       TClassDlgPosition* dlgPos,
                                                                       std::unique_ptr<TSingleDriftEditor> editor) {
  std::unique_ptr<TDialogEditSingleDrifts> d(
      new TDialogEditSingleDrifts(owner, config, clipboard, dlgPos, std::move(editor)));
  d->InitDialog();
  return d;
}

// Starts a record that goes to the end of the file. No insert position is given to the editor,
// unlike in CreateInsertEmptyRecordBefore.
std::unique_ptr<TDialogEditSingleDrifts> TDialogEditSingleDrifts::CreateAddEmptyRecord(
    QWidget* owner, TClassConfig& config, TClassClipboard* clipboard, const QString& fileName,
    TClassDlgPosition* dlgPos, TClassClipboardDriftData& record) {
  const TPlanet body = TPlanet(config.mGlobalData.mApplicationPlanet);
  return Make(owner, config, clipboard, dlgPos,
              std::make_unique<TSingleDriftEditor>(body, Type::_AddRecordToFile, fileName, record));
}

// Differs from adding only in the handle type and in insertBefore, which is passed to the editor
// unchanged.
std::unique_ptr<TDialogEditSingleDrifts> TDialogEditSingleDrifts::CreateInsertEmptyRecordBefore(
    QWidget* owner, TClassConfig& config, TClassClipboard* clipboard, const QString& fileName, int insertBefore,
    TClassDlgPosition* dlgPos, TClassClipboardDriftData& record) {
  const TPlanet body = TPlanet(config.mGlobalData.mApplicationPlanet);
  return Make(owner, config, clipboard, dlgPos,
              std::make_unique<TSingleDriftEditor>(body, Type::_InsertRecordInFile, fileName, record, insertBefore));
}

// Takes a selection instead of a record, and uses the editor constructor without a handle type.
// The busy cursor is set before the editor is created and lasts until Make has returned, so it
// covers reading the selection as well as filling and first checking the dialog.
std::unique_ptr<TDialogEditSingleDrifts> TDialogEditSingleDrifts::CreateEditSelectionSetFromFile(
    QWidget* owner, TClassConfig& config, TClassClipboard* clipboard, const QString& fileName,
    const TClassSelectionList& selection, TClassDlgPosition* dlgPos) {
  const TPlanet body = TPlanet(config.mGlobalData.mApplicationPlanet);
  TBusyCursor busy(true);
  return Make(owner, config, clipboard, dlgPos, std::make_unique<TSingleDriftEditor>(body, fileName, selection));
}

// The handle type given here is what unlocks ButtonSelectFile and ButtonEditFile and gives the
// Cancel button its other caption. In the other modes the target file stays as the caller chose
// it.
std::unique_ptr<TDialogEditSingleDrifts> TDialogEditSingleDrifts::CreateAddRecordFromDriftComputation(
    QWidget* owner, TClassConfig& config, TClassClipboard* clipboard, const QString& fileName,
    TClassDlgPosition* dlgPos, TClassClipboardDriftData& record) {
  const TPlanet body = TPlanet(config.mGlobalData.mApplicationPlanet);
  return Make(owner, config, clipboard, dlgPos,
              std::make_unique<TSingleDriftEditor>(body, Type::_AddRecordFromDriftComputation, fileName, record));
}

// ---------------------------------------------------------------- construction

void TDialogEditSingleDrifts::BuildControls() {
  // SetFieldOrder has to come last, because it links widgets made by both BuildRecordGroup and
  // BuildButtonRow.
  auto* layout = new QVBoxLayout(this);
  BuildFileGroup(layout);
  BuildRecordGroup(layout);
  BuildButtonRow(layout);
  SetFieldOrder();
}

// The file name and the record number are display fields. Besides being fixed they refuse the
// focus, so neither Tab nor a mouse click lands on them. The name changes only through
// ExchangeData after the editor has taken another file.
void TDialogEditSingleDrifts::BuildFileGroup(QVBoxLayout* layout) {
  GroupFile = new QGroupBox(this);
  GroupFile->setObjectName(QStringLiteral("GroupFile"));
  auto* fileGrid = new QGridLayout(GroupFile);
  LabFileName = NewLabel(GroupFile, "LabFileName");
  EditFileName = NewEdit(GroupFile, "EditFileName", 40);
  record_editor::SetFixed(EditFileName, true);
  EditFileName->setFocusPolicy(Qt::NoFocus);
  LabRecordNumber = NewLabel(GroupFile, "LabRecordNumber");
  EditRecordNumber = NewEdit(GroupFile, "EditRecordNumber", 7);
  record_editor::SetFixed(EditRecordNumber, true);
  EditRecordNumber->setFocusPolicy(Qt::NoFocus);
  ButtonSelectFile = NewButton(GroupFile, "ButtonSelectFile");
  ButtonEditFile = NewButton(GroupFile, "ButtonEditFile");
  fileGrid->addWidget(LabFileName, 0, 0);
  fileGrid->addWidget(EditFileName, 0, 1, 1, 3);
  fileGrid->addWidget(ButtonSelectFile, 0, 4);
  fileGrid->addWidget(LabRecordNumber, 1, 0);
  fileGrid->addWidget(EditRecordNumber, 1, 1);
  fileGrid->addWidget(ButtonEditFile, 1, 4);
  fileGrid->setColumnStretch(3, 1);
  layout->addWidget(GroupFile);
}

void TDialogEditSingleDrifts::BuildRecordGroup(QVBoxLayout* layout) {
  QWidget* g = GroupRecord = new QGroupBox(this);
  GroupRecord->setObjectName(QStringLiteral("GroupRecord"));
  auto* grid = new QGridLayout(GroupRecord);
  // Sun and Moon get a wider longitude field, 7 instead of 5 characters. The body is the one the
  // masks were built for, so width and mask go together.
  const bool sunOrMoon = mMasks.mBody == _Sun || mMasks.mBody == _Moon;
  LabObjectCode = NewLabel(g, "LabObjectCode");
  EditObjectCode = NewEdit(g, "EditObjectCode", 10);
  MaskObjectCode = NewLabel(g, "MaskObjectCode");
  LabRegionCode = NewLabel(g, "LabRegionCode");
  EditRegionCode = NewEdit(g, "EditRegionCode", 2);
  MaskRegionCode = NewLabel(g, "MaskRegionCode");
  LabDescription = NewLabel(g, "LabDescription");
  EditDescription = NewEdit(g, "EditDescription", 40);
  // The same limit of 64 characters is applied again when ExchangeData stores the text. Change
  // both together.
  EditDescription->setMaxLength(64);
  CreateLongitudeFields(g, sunOrMoon);
  CreateLatitudeFields(g);
  ArrangeRecordGrid(grid);
  layout->addWidget(GroupRecord);
}

// The longitude half of the record. Its widgets have a twin in CreateLatitudeFields, except for
// the longitude system, which exists only here. FillDrift, ReadDrift and UpdateControls list these
// widgets again, so a new field has to be entered there too.
void TDialogEditSingleDrifts::CreateLongitudeFields(QWidget* g, bool sunOrMoon) {
  CheckUseLongDrift = new QCheckBox(g);
  CheckUseLongDrift->setObjectName(QStringLiteral("CheckUseLongDrift"));
  LabLong = NewLabel(g, "LabLong");
  EditLong = NewEdit(g, "EditLong", sunOrMoon ? 7 : 5);
  MaskLong = NewLabel(g, "MaskLong");
  LabLongError = NewLabel(g, "LabLongError");
  EditLongError = NewEdit(g, "EditLongError", 4);
  LabSystem = NewLabel(g, "LabSystem");
  EditSystem = NewEdit(g, "EditSystem", 1);
  LabRefDateL = NewLabel(g, "LabRefDateL");
  EditRefDateL = NewEdit(g, "EditRefDateL", 10);
  MaskRefDateL = NewLabel(g, "MaskRefDateL");
  LabRefUTL = NewLabel(g, "LabRefUTL");
  EditRefUTL = NewEdit(g, "EditRefUTL", 7);
  MaskRefUTL = NewLabel(g, "MaskRefUTL");
  LabLongDrift = NewLabel(g, "LabLongDrift");
  EditLongDrift = NewEdit(g, "EditLongDrift", 9);
  LabLongDriftError = NewLabel(g, "LabLongDriftError");
  EditLongDriftError = NewEdit(g, "EditLongDriftError", 7);
  LabFromDateL = NewLabel(g, "LabFromDateL");
  EditFromDateL = NewEdit(g, "EditFromDateL", 10);
  MaskFromDateL = NewLabel(g, "MaskFromDateL");
  LabToDateL = NewLabel(g, "LabToDateL");
  EditToDateL = NewEdit(g, "EditToDateL", 10);
  MaskToDateL = NewLabel(g, "MaskToDateL");
  LabelLongRecords = NewLabel(g, "LabelLongRecords");
  EditLongRecords = NewEdit(g, "EditLongRecords", 6);
}

void TDialogEditSingleDrifts::CreateLatitudeFields(QWidget* g) {
  CheckUseLatDrift = new QCheckBox(g);
  CheckUseLatDrift->setObjectName(QStringLiteral("CheckUseLatDrift"));
  LabLat = NewLabel(g, "LabLat");
  EditLat = NewEdit(g, "EditLat", 6);
  MaskLat = NewLabel(g, "MaskLat");
  LabLatErr = NewLabel(g, "LabLatErr");
  EditLatError = NewEdit(g, "EditLatError", 4);
  LabRefDateB = NewLabel(g, "LabRefDateB");
  EditRefDateB = NewEdit(g, "EditRefDateB", 10);
  MaskRefDateB = NewLabel(g, "MaskRefDateB");
  LabRefUTB = NewLabel(g, "LabRefUTB");
  EditRefUTB = NewEdit(g, "EditRefUTB", 7);
  MaskRefUTB = NewLabel(g, "MaskRefUTB");
  LabLatDrift = NewLabel(g, "LabLatDrift");
  EditLatDrift = NewEdit(g, "EditLatDrift", 9);
  LabLatDriftError = NewLabel(g, "LabLatDriftError");
  EditLatDriftError = NewEdit(g, "EditLatDriftError", 7);
  LabFromDateB = NewLabel(g, "LabFromDateB");
  EditFromDateB = NewEdit(g, "EditFromDateB", 10);
  MaskFromDateB = NewLabel(g, "MaskFromDateB");
  LabToDateB = NewLabel(g, "LabToDateB");
  EditToDateB = NewEdit(g, "EditToDateB", 10);
  MaskToDateB = NewLabel(g, "MaskToDateB");
  LabelLatRecords = NewLabel(g, "LabelLatRecords");
  EditLatRecords = NewEdit(g, "EditLatRecords", 6);
}

// Label, field and mask label, three times a row; the fields keep their width.
void TDialogEditSingleDrifts::ArrangeRecordGrid(QGridLayout* grid) {
  // Places a row of widgets from column 0 on. A nullptr holds the place of a mask label that the
  // row lacks: in row 5 the drift has none, so its error label still stands in the same column as
  // the UT label of row 4.
  auto row = [grid](int r, std::initializer_list<QWidget*> cells) {
    record_editor::AddGridRow(grid, r, cells, Qt::AlignLeft | Qt::AlignVCenter);
  };
  row(0, {LabObjectCode, EditObjectCode, MaskObjectCode, LabRegionCode, EditRegionCode, MaskRegionCode});
  grid->addWidget(LabDescription, 1, 0);
  grid->addWidget(EditDescription, 1, 1, 1, 8);
  grid->addWidget(CheckUseLongDrift, 2, 0, 1, 9);
  row(3, {LabLong, EditLong, MaskLong, LabLongError, EditLongError, nullptr, LabSystem, EditSystem});
  row(4, {LabRefDateL, EditRefDateL, MaskRefDateL, LabRefUTL, EditRefUTL, MaskRefUTL});
  row(5, {LabLongDrift, EditLongDrift, nullptr, LabLongDriftError, EditLongDriftError});
  row(6, {LabFromDateL, EditFromDateL, MaskFromDateL, LabToDateL, EditToDateL, MaskToDateL});
  row(7, {LabelLongRecords, EditLongRecords});
  grid->addWidget(CheckUseLatDrift, 8, 0, 1, 9);
  row(9, {LabLat, EditLat, MaskLat, LabLatErr, EditLatError});
  row(10, {LabRefDateB, EditRefDateB, MaskRefDateB, LabRefUTB, EditRefUTB, MaskRefUTB});
  row(11, {LabLatDrift, EditLatDrift, nullptr, LabLatDriftError, EditLatDriftError});
  row(12, {LabFromDateB, EditFromDateB, MaskFromDateB, LabToDateB, EditToDateB, MaskToDateB});
  row(13, {LabelLatRecords, EditLatRecords});
  // The widest rows span columns 0 to 8. Only the last one stretches, so spare width gathers at
  // the right and does not pull the short fields apart.
  grid->setColumnStretch(8, 1);
}

// Help, Cancel and Save, and the status line.
void TDialogEditSingleDrifts::BuildButtonRow(QVBoxLayout* layout) {
  auto* buttons = new QHBoxLayout;
  ButtonHelp = NewButton(this, "ButtonHelp");
  ButtonCancel = NewButton(this, "ButtonCancel");
  ButtonSave = NewButton(this, "ButtonSave");
  buttons->addWidget(ButtonHelp);
  buttons->addStretch(1);
  buttons->addWidget(ButtonCancel);
  buttons->addWidget(ButtonSave);
  layout->addLayout(buttons);
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  layout->addWidget(StatusBar);
  // Ties the window to its size hint. When UpdateControls hides the longitude or latitude rows,
  // the dialog shrinks by itself, and it grows again when they return; the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Up and Down walk the fields in this order, as Tab does.
void TDialogEditSingleDrifts::SetFieldOrder() {
  QWidget* previous = nullptr;
  for (QWidget* w : std::initializer_list<QWidget*>{
           EditObjectCode, EditRegionCode,  EditDescription,   CheckUseLongDrift, EditLong,           EditLongError,
           EditSystem,     EditRefDateL,    EditRefUTL,        EditLongDrift,     EditLongDriftError, EditFromDateL,
           EditToDateL,    EditLongRecords, CheckUseLatDrift,  EditLat,           EditLatError,       EditRefDateB,
           EditRefUTB,     EditLatDrift,    EditLatDriftError, EditFromDateB,     EditToDateB,        EditLatRecords,
           ButtonCancel,   ButtonSave}) {
    // Qt sets the tab order pair by pair, so the chain is right only when each call starts from
    // the widget that ended the call before.
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
    // Only line edits get the filter that turns arrow keys into focus steps. Check boxes and
    // buttons keep Qt's own handling of these keys.
    if (qobject_cast<QLineEdit*>(w)) w->installEventFilter(this);
  }
}

// Sets the texts in two passes: a table for captions that are the same in every mode, then the
// ones that depend on handle type, planet or drift unit. The second pass covers the widgets left
// out of the table, such as ButtonCancel, LabLat and the labels of the two drifts.
void TDialogEditSingleDrifts::SetCaptions() {
  const TClassConfig& c = mGlobalConfig;
  const int body = mMasks.mBody;
  // Indexed by the numeric value of the handle type, so the order of the titles has to follow the
  // order of the enum. A further handle type needs an entry here, or the lookup below runs past
  // the end.
  const TStringID titles[4] = {_DlgEditSingleDriftRecord01a, _DlgEditSingleDriftRecord01b, _DlgEditSingleDriftRecord01c,
                               _DlgEditSingleDriftRecord01};
  setWindowTitle(c.GetIDString(titles[int(mEditor->HandleType())]));
  const std::pair<QWidget*, TStringID> texts[] = {
      {ButtonSave, _DlgSaveObjectPosition17},
      {ButtonHelp, _DlgSaveObjectPosition35},
      {ButtonEditFile, _DlgSaveObjectPosition11},
      {ButtonSelectFile, _DlgSaveObjectPosition10},
      {GroupFile, _DlgEditSingleDriftRecord02},
      {GroupRecord, _DlgEditSingleDriftRecord03},
      {CheckUseLongDrift, _DlgEditSingleDriftRecord04},
      {CheckUseLatDrift, _DlgEditSingleDriftRecord05},
      {LabFileName, _DlgSaveObjectPosition09},
      {LabObjectCode, _DlgSaveObjectPosition13},
      {MaskObjectCode, _DlgSaveObjectPosition14},
      {LabRegionCode, _DlgSaveObjectPosition15},
      {MaskRegionCode, _DlgSaveObjectPosition16},
      {LabDescription, _DlgSaveObjectPosition05},
      {LabRecordNumber, _DlgSaveObjectPosition24},
      {LabLong, _DlgSaveObjectPosition29},
      {LabSystem, _DlgSaveObjectPosition30},
      {LabLongError, _DlgSaveObjectPosition26},
      {LabLatErr, _DlgSaveObjectPosition26},
      {LabLongDriftError, _DlgSaveObjectPosition26},
      {LabLatDriftError, _DlgSaveObjectPosition26},
      {LabRefDateL, _DlgSelection69},
      {LabRefDateB, _DlgSelection69},
      {LabRefUTL, _DlgSaveObjectPosition27},
      {LabRefUTB, _DlgSaveObjectPosition27},
      {LabFromDateL, _DlgSelection74},
      {LabFromDateB, _DlgSelection74},
      {LabToDateL, _DlgSelection75},
      {LabToDateB, _DlgSelection75},
      {LabelLongRecords, _DlgEditSingleDriftRecord06},
      {LabelLatRecords, _DlgEditSingleDriftRecord06},
  };
  // QWidget has no common way to set a caption, so the widget's class decides between setText and
  // setTitle. A widget of any other class in the table would be passed over without notice.
  for (const auto& [w, id] : texts) {
    const QString text = c.GetIDString(id);
    if (auto* l = qobject_cast<QLabel*>(w))
      l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
      b->setText(text);
    else if (auto* gb = qobject_cast<QGroupBox*>(w))
      gb->setTitle(text);
  }
  ButtonCancel->setText(c.GetIDString(mEditor->HandleType() == Type::_AddRecordFromDriftComputation
                                          ? _DlgSaveObjectPosition36
                                          : _DlgSaveObjectPosition38));
  // Jupiter, Saturn, Uranus and Neptune have their own caption for the latitude; the other bodies
  // share the second one.
  const bool giant = body == _Jupiter || body == _Saturn || body == _Uranus || body == _Neptune;
  LabLat->setText(c.GetIDString(giant ? _DlgSaveObjectPosition31 : _DlgSaveObjectPosition31b));
  // The unit in the caption comes from the same mMasks that convert the drift values, so label and
  // number agree. The finished text is used for latitude too.
  const QString unit = c.GetIDString(mMasks.mPerMonth ? _DlgDriftComputation13 : _DlgDriftComputation12);
  LabLongDrift->setText(c.GetIDString(_DlgSelection68) + QLatin1Char(' ') + unit);
  LabLatDrift->setText(LabLongDrift->text());
  for (QLabel* l : {MaskRefDateL, MaskRefDateB, MaskFromDateL, MaskToDateL, MaskFromDateB, MaskToDateB})
    l->setText(c.GetDateMaskDescr());
  MaskRefUTL->setText(c.GetUTMaskDescr());
  MaskRefUTB->setText(c.GetUTMaskDescr());
  const bool sunOrMoon = body == _Sun || body == _Moon;
  // The stored mask descriptions are written with a point and are shown with the decimal separator
  // in use, as the fields themselves expect it. Sun and Moon share a latitude mask but have
  // separate ones for longitude.
  MaskLat->setText(
      PointToDecimalSeparator(c.GetIDString(sunOrMoon ? _DlgSaveObjectPosition31c : _DlgSaveObjectPosition31a)));
  MaskLong->setText(PointToDecimalSeparator(c.GetIDString(body == _Sun    ? _DlgSaveObjectPosition31e
                                                          : body == _Moon ? _DlgSaveObjectPosition31f
                                                                          : _DlgSaveObjectPosition31d)));
}

// The mask is applied to the field and also kept, because FieldText needs it to read the field
// back. It must be applied before the move, which leaves the local pointer empty. Setting a second
// mask on the same field replaces the kept one.
void TDialogEditSingleDrifts::SetMask(QLineEdit* edit, const QString& storedMask) {
  auto mask = std::make_unique<TEditMask>(TranslateEditMask(storedMask));
  SetEditMask(edit, *mask);
  mEditMasks[edit] = std::move(mask);
}

// Gives a mask to each field that the user can type in, except the description, which stays free
// text. Field pairs for longitude and latitude share their date, time, error, drift and count
// masks; only the two position values differ.
void TDialogEditSingleDrifts::SetMasks() {
  const TClassConfig& c = mGlobalConfig;
  SetMask(EditObjectCode, QLatin1String(kObjectCodeMask));
  SetMask(EditRegionCode, QLatin1String(kRegionCodeMask));
  SetMask(EditSystem, QLatin1String(kSystemMask));
  const QString date = WildcardDateMask(c.GetDateMask());
  const QString ut = WildcardDateMask(c.GetUTMask());
  for (QLineEdit* e : {EditRefDateL, EditFromDateL, EditToDateL, EditRefDateB, EditFromDateB, EditToDateB})
    SetMask(e, date);
  SetMask(EditRefUTL, ut);
  SetMask(EditRefUTB, ut);
  SetMask(EditLong, mMasks.mLong);
  SetMask(EditLat, mMasks.mLat);
  SetMask(EditLongError, mMasks.mPositionError);
  SetMask(EditLatError, mMasks.mPositionError);
  SetMask(EditLongDrift, mMasks.mDrift);
  SetMask(EditLatDrift, mMasks.mDrift);
  SetMask(EditLongDriftError, mMasks.mDriftError);
  SetMask(EditLatDriftError, mMasks.mDriftError);
  SetMask(EditLongRecords, QLatin1String(kSingleDriftCountMask));
  SetMask(EditLatRecords, QLatin1String(kSingleDriftCountMask));
}

// Maps a field to its changed flag in the editor's state and returns a reference, so the caller
// can set it directly. Reference date and reference time share one flag, because together they
// make up one moment: typing in EditRefUTL sets mJD0L just as typing in EditRefDateL does.
bool& TDialogEditSingleDrifts::ChangedFlagOf(const QLineEdit* e) {
  TSingleDriftChangedFlags& c = mEditor->State().mChanged;
  if (e == EditLong) return c.mL0;
  if (e == EditLongError) return c.mL0Error;
  if (e == EditLongDrift) return c.mDL;
  if (e == EditLongDriftError) return c.mDLError;
  if (e == EditLat) return c.mB0;
  if (e == EditLatError) return c.mB0Error;
  if (e == EditLatDrift) return c.mDB;
  if (e == EditLatDriftError) return c.mDBError;
  if (e == EditRefDateL || e == EditRefUTL) return c.mJD0L;
  if (e == EditFromDateL) return c.mJDminL;
  if (e == EditToDateL) return c.mJDmaxL;
  if (e == EditRefDateB || e == EditRefUTB) return c.mJD0B;
  if (e == EditFromDateB) return c.mJDminB;
  if (e == EditToDateB) return c.mJDmaxB;
  // Region, description, system and record counts have no flag of their own. They get this spare
  // one, so the caller can write without testing for a missing flag.
  return mNoChangeFlag;
}

// Two signals with different jobs are used here. textChanged also fires for setText and drives
// reading back and checking, while textEdited fires for user input alone. The object code has a
// handler of its own because it may also change the region.
void TDialogEditSingleDrifts::Connect() {
  connect(EditObjectCode, &QLineEdit::textChanged, this, [this] { EditObjectCodeChange(); });
  for (QLineEdit* e :
       {EditRegionCode, EditDescription, EditLong,           EditLongError, EditSystem,   EditRefDateL,
        EditRefUTL,     EditLongDrift,   EditLongDriftError, EditFromDateL, EditToDateL,  EditLongRecords,
        EditLat,        EditLatError,    EditRefDateB,       EditRefUTB,    EditLatDrift, EditLatDriftError,
        EditFromDateB,  EditToDateB,     EditLatRecords}) {
    connect(e, &QLineEdit::textChanged, this, [this, e] { EditLongChange(e); });
    // Only what the user types counts as changed (never the window's own writes).
    connect(e, &QLineEdit::textEdited, this, [this, e] { ChangedFlagOf(e) = true; });
  }
  // clicked comes from the user only, so the setCheckState calls in FillDrift do not start a
  // read-back.
  for (QCheckBox* b : {CheckUseLongDrift, CheckUseLatDrift})
    connect(b, &QCheckBox::clicked, this, [this] { EditLongChange(nullptr); });
  connect(ButtonSave, &QPushButton::clicked, this, &TDialogEditSingleDrifts::ButtonSaveClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonSelectFile, &QPushButton::clicked, this, &TDialogEditSingleDrifts::ButtonSelectFileClick);
  connect(ButtonEditFile, &QPushButton::clicked, this, &TDialogEditSingleDrifts::ButtonEditFileClick);
  connect(ButtonHelp, &QPushButton::clicked, this, &TDialogEditSingleDrifts::ButtonHelpClick);
}

// The order matters. The guard goes up first, because setting masks and filling fields sends
// textChanged once Connect has run, and a read-back at that point would overwrite the record from
// half-filled fields. Masks must be in place before ExchangeData writes texts shaped for them.
// DeriveRegionCode comes after the guard is lifted, so a region it writes does reach the record.
void TDialogEditSingleDrifts::InitDialog() {
  mUpdateInProgress = true;
  BuildControls();
  const TClassConfig& c = mGlobalConfig;
  setWindowIcon(PlanetIcon(mMasks.mBody));
  QFont dialogFont = font();
  c.mDialogFont.CopyToFont(dialogFont);
  setFont(dialogFont);
  // Starts as a copy of the dialog font, so whatever CopyToFont leaves alone stays the same as in
  // the rest of the window.
  QFont numberFont = dialogFont;
  c.mNumberFont.CopyToFont(numberFont);
  for (QWidget* w : findChildren<QLineEdit*>()) {
    if (w != EditFileName) w->setFont(numberFont);
  }
  // Mask labels are found by their object name, which has to begin with "Mask". They share the
  // number font with the fields, so pattern and entry look alike.
  for (QLabel* l : findChildren<QLabel*>()) {
    if (l->objectName().startsWith(QLatin1String("Mask"))) l->setFont(numberFont);
  }
  QFont bold = StatusBar->font();
  bold.setBold(true);
  StatusBar->setFont(bold);
  SetCaptions();
  SetMasks();
  StatusBar->clearMessage();
  ButtonHelp->setEnabled(false);  // the help topic opens with F1
  Connect();
  c.ScaleDialog(this);
  ExchangeData(true);
  mUpdateInProgress = false;
  // Editing begins with no field marked as changed, whatever the state held before.
  mEditor->State().mChanged = TSingleDriftChangedFlags();
  DeriveRegionCode();
}

// ---------------------------------------------------------------- fields

QString TDialogEditSingleDrifts::FieldText(const QLineEdit* edit) const {
  const auto it = mEditMasks.find(edit);
  return it == mEditMasks.end() ? edit->text() : MaskedText(*it->second, edit->displayText());
}

// Writes only on a real difference, since setText puts the cursor at the end and may send
// textChanged. Both forms are compared because they can differ under a mask: a field whose
// displayed text already matches but whose text() lacks the blanks is written again.
void TDialogEditSingleDrifts::SetText(QLineEdit* edit, const QString& text) {
  if (edit->displayText() != text || edit->text() != text) edit->setText(text);
}

// Writes the longitude or the latitude half of the record into its fields. The state flag tells
// whether the validity applies to all records being edited; if it does not, the check box shows
// the third state and the values are still shown. Callers hold mUpdateInProgress, as otherwise the
// first field written would cause the remaining old ones to be read back.
void TDialogEditSingleDrifts::FillDrift(bool lat) {
  const TClassClipboardDriftData& r = mEditor->Edited();
  const TSingleDriftEditState& s = mEditor->State();
  const TClipboardDriftData& d = r.mData;
  const bool forAll = lat ? s.mLatDriftStateIsForAllRecords : s.mLongDriftStateIsForAllRecords;
  const bool valid = lat ? r.isLatDriftValid() : r.isLongDriftValid();
  QCheckBox* box = lat ? CheckUseLatDrift : CheckUseLongDrift;
  // The third state is on offer only where the records disagree, so the user can go back to it
  // after a click. For example, with forAll true and a valid drift the box is checked; with forAll
  // false it is partially checked whatever valid says.
  box->setTristate(!forAll);
  box->setCheckState(!forAll ? Qt::PartiallyChecked : valid ? Qt::Checked : Qt::Unchecked);
  QLineEdit* value = lat ? EditLat : EditLong;
  QLineEdit* error = lat ? EditLatError : EditLongError;
  QLineEdit* refDate = lat ? EditRefDateB : EditRefDateL;
  QLineEdit* refUT = lat ? EditRefUTB : EditRefUTL;
  QLineEdit* drift = lat ? EditLatDrift : EditLongDrift;
  QLineEdit* driftError = lat ? EditLatDriftError : EditLongDriftError;
  QLineEdit* from = lat ? EditFromDateB : EditFromDateL;
  QLineEdit* to = lat ? EditToDateB : EditToDateL;
  QLineEdit* count = lat ? EditLatRecords : EditLongRecords;
  const TClassConfig& c = mGlobalConfig;
  if (valid || !forAll) {
    const TDateTimeTexts ref = ReferenceTimeTexts(lat ? d.mJD0B : d.mJD0L, c);
    SetText(refDate, ref.mDate);
    SetText(refUT, ref.mUT);
    SetText(from, DayText(lat ? d.mJDminB : d.mJDminL, c));
    SetText(to, DayText(lat ? d.mJDmaxB : d.mJDmaxL, c));
    SetText(value, lat ? LatitudeText(d.mB0, mMasks) : LongitudeText(d.mL0, mMasks));
    SetText(error, PositionErrorText(lat ? r.mData2.mErrorB0 : r.mData2.mErrorL0, mMasks));
    SetText(drift, DriftText(lat ? d.mDriftB_DegPerDay : d.mDriftL_DegPerDay, mMasks));
    SetText(driftError,
            DriftErrorText(lat ? r.mData2.mErrorDriftB_DegPerDay : r.mData2.mErrorDriftL_DegPerDay, mMasks));
    SetText(count, CountText(lat ? r.mData4.mNumberOfLatDriftRecords : r.mData4.mNumberOfLongDriftRecords));
    if (!lat) SetText(EditSystem, DriftSystemText(d.mSystem));
  } else {
    // A drift that is absent for all records gets the blank form of each mask rather than empty
    // text, so the separators stay in place. The count becomes empty and the system a single
    // blank.
    SetText(refDate, c.GetDateBlankMask());
    SetText(refUT, c.GetUTBlankMask());
    SetText(from, c.GetDateBlankMask());
    SetText(to, c.GetDateBlankMask());
    SetText(value, lat ? mMasks.mLatBlank : mMasks.mLongBlank);
    SetText(error, mMasks.mPositionErrorBlank);
    SetText(drift, mMasks.mDriftBlank);
    SetText(driftError, mMasks.mDriftErrorBlank);
    SetText(count, QString());
    if (!lat) SetText(EditSystem, QStringLiteral(" "));
  }
}

// The reverse of FillDrift. Each text goes through FieldText so that blanks keep their place, and
// the conversions get the same mMasks as when writing, so format and unit match in both
// directions. ExchangeData calls this only for a half that is in use, and the numbers of an unused
// half stay in the record.
void TDialogEditSingleDrifts::ReadDrift(bool lat) {
  TClassClipboardDriftData& r = mEditor->Edited();
  TClipboardDriftData& d = r.mData;
  const TClassConfig& c = mGlobalConfig;
  const double ref =
      ReferenceTimeFromTexts(FieldText(lat ? EditRefDateB : EditRefDateL), FieldText(lat ? EditRefUTB : EditRefUTL), c);
  const double from = DayFromText(FieldText(lat ? EditFromDateB : EditFromDateL), c);
  const double to = DayFromText(FieldText(lat ? EditToDateB : EditToDateL), c);
  const double error = PositionErrorFromText(FieldText(lat ? EditLatError : EditLongError), mMasks);
  const double drift = DriftFromText(FieldText(lat ? EditLatDrift : EditLongDrift), mMasks);
  const double driftError = DriftErrorFromText(FieldText(lat ? EditLatDriftError : EditLongDriftError), mMasks);
  const int count = CountFromText(FieldText(lat ? EditLatRecords : EditLongRecords));
  if (lat) {
    d.mB0 = LatitudeFromText(FieldText(EditLat), mMasks);
    r.mData2.mErrorB0 = error;
    d.mJD0B = ref;
    d.mDriftB_DegPerDay = drift;
    r.mData2.mErrorDriftB_DegPerDay = driftError;
    d.mJDminB = from;
    d.mJDmaxB = to;
    r.mData4.mNumberOfLatDriftRecords = count;
  } else {
    d.mL0 = LongitudeFromText(FieldText(EditLong), mMasks);
    r.mData2.mErrorL0 = error;
    d.mSystem = DriftSystemFromText(FieldText(EditSystem));
    d.mJD0L = ref;
    d.mDriftL_DegPerDay = drift;
    r.mData2.mErrorDriftL_DegPerDay = driftError;
    d.mJDminL = from;
    d.mJDmaxL = to;
    r.mData4.mNumberOfLongDriftRecords = count;
  }
}

// With toFields true the record is written to the window and the controls are refreshed; with
// false the fields are read into the record. Reading does not check anything, so callers follow it
// with UpdateControls or a check where they need one.
void TDialogEditSingleDrifts::ExchangeData(bool toFields) {
  TClassClipboardDriftData& r = mEditor->Edited();
  TSingleDriftEditState& s = mEditor->State();
  if (toFields) {
    // The old value is restored rather than set to false, because InitDialog calls this with the
    // guard already up and needs it to stay up afterwards.
    const bool wasUpdating = mUpdateInProgress;
    mUpdateInProgress = true;
    const int n = mEditor->RecordNumberToEdit();
    // The editor counts from 0 and the window from 1: record 0 is shown as 1. A negative number
    // means there is no record number to show, and a star appears instead.
    EditRecordNumber->setText(n < 0 ? QStringLiteral("*") : QString::number(n + 1));
    SetText(EditObjectCode, ObjectCodeFieldText(r.mData.mObject.Text()));
    SetText(EditRegionCode, r.mData.mRegion.Text());
    EditFileName->setText(mEditor->File().GetFileName());
    FillDrift(false);
    FillDrift(true);
    SetText(EditDescription, r.getDescription());
    UpdateControls();
    mUpdateInProgress = wasUpdating;
    return;
  }
  // While the window is filling itself the fields are a mix of old and new, so reading them would
  // damage the record.
  if (mUpdateInProgress) return;
  // The tuples hold pointers into the record and the state, so the loop writes to the originals.
  // Both boxes are handled before the drift values, because the conditions further down decide
  // from these flags which half is read.
  for (const auto& [box, flag, forAll] :
       {std::tuple{CheckUseLongDrift, &r.mData.mLongValid, &s.mLongDriftStateIsForAllRecords},
        std::tuple{CheckUseLatDrift, &r.mData.mLatValid, &s.mLatDriftStateIsForAllRecords}}) {
    // The third state leaves the validity flag as it is and only notes that it does not stand for
    // all records. A definite state sets the flag to 1 or 0 and makes it count for all of them.
    if (box->checkState() == Qt::PartiallyChecked) {
      *forAll = false;
    } else {
      *flag = box->checkState() == Qt::Checked ? 1 : 0;
      *forAll = true;
    }
  }
  // StoredObjectCode undoes the form that ObjectCodeFieldText gave the code for the field. The
  // cuts to 2 characters for the region and 64 for the description keep the stored texts within
  // their limits.
  r.mData.mObject.SetText(StoredObjectCode(FieldText(EditObjectCode)));
  r.mData.mRegion.SetText(FieldText(EditRegionCode).left(2));
  if (r.isLongDriftValid() || !s.mLongDriftStateIsForAllRecords) ReadDrift(false);
  if (r.isLatDriftValid() || !s.mLatDriftStateIsForAllRecords) ReadDrift(true);
  r.mData3.mDescription_WIDE.SetText(EditDescription->text().left(64));
}

// ---------------------------------------------------------------- state

void TDialogEditSingleDrifts::EditLongChange(QLineEdit*) {
  if (mUpdateInProgress) return;
  ExchangeData(false);
  UpdateControls();
}

// Reads the new code into the record first, since the region is derived from the record.
// UpdateControls is not missing here: DeriveRegionCode ends with it.
void TDialogEditSingleDrifts::EditObjectCodeChange() {
  if (mUpdateInProgress) return;
  ExchangeData(false);
  DeriveRegionCode();
}

void TDialogEditSingleDrifts::DeriveRegionCode() {
  QString region;
  // Writing the region reads the fields back through its change handler.
  if (DerivedRegionCode(mEditor->Edited(), region)) SetText(EditRegionCode, region);
  // Needed even after a region was written: SetText does nothing when the region is already right,
  // and then no change handler has refreshed the controls.
  UpdateControls();
}

// Brings the record up to date before checking, so a caller gets the errors of what is on the
// screen. The busy cursor appears only for a selection.
bool TDialogEditSingleDrifts::CheckData(TObjectErrorCodes& errors) {
  ExchangeData(false);
  TBusyCursor busy(mEditor->HandleType() == Type::_EditSelectionSetFromFile);
  return mEditor->CheckData(errors);
}

// Derives visibility, enabled buttons and the status line from the record, the state and the file.
// It writes no field text, so it cannot set off the change handlers and may be called from them.
// The record has to be current when it runs.
void TDialogEditSingleDrifts::UpdateControls() {
  const TClassClipboardDriftData& r = mEditor->Edited();
  const TSingleDriftEditState& s = mEditor->State();
  // The planet of the file, not the one the masks were made for, decides whether the system and
  // region fields are shown.
  const int fileBody = mEditor->File().GetPlanet();
  // A half stays visible if its drift is valid or if the records disagree about it, the same
  // condition under which ExchangeData reads it. Hidden fields keep their text, so unchecking and
  // checking the box again brings the entries back.
  const bool showLong = r.isLongDriftValid() || !s.mLongDriftStateIsForAllRecords;
  const bool showLat = r.isLatDriftValid() || !s.mLatDriftStateIsForAllRecords;
  for (QWidget* w : std::initializer_list<QWidget*>{
           EditLong,     LabLong,         MaskLong,        EditLongError,      LabLongError,
           LabRefDateL,  EditRefDateL,    MaskRefDateL,    LabRefUTL,          EditRefUTL,
           MaskRefUTL,   EditLongDrift,   LabLongDrift,    EditLongDriftError, LabLongDriftError,
           LabFromDateL, EditFromDateL,   MaskFromDateL,   LabToDateL,         EditToDateL,
           MaskToDateL,  EditLongRecords, LabelLongRecords})
    w->setVisible(showLong);
  // The system can be chosen only where the planet has more than one, and it goes with the
  // longitude half.
  const bool systems = showLong && NumberOfLongitudeSystems(fileBody) > 1;
  EditSystem->setVisible(systems);
  LabSystem->setVisible(systems);
  for (QWidget* w : std::initializer_list<QWidget*>{
           EditLat,          LabLat,         MaskLat,       EditLatError,  LabLatErr,    LabRefDateB, EditRefDateB,
           MaskRefDateB,     LabRefUTB,      EditRefUTB,    MaskRefUTB,    EditLatDrift, LabLatDrift, EditLatDriftError,
           LabLatDriftError, LabFromDateB,   EditFromDateB, MaskFromDateB, LabToDateB,   EditToDateB, MaskToDateB,
           EditLatRecords,   LabelLatRecords})
    w->setVisible(showLat);
  const bool regions = fileBody == _Jupiter || fileBody == _Saturn;
  for (QWidget* w : std::initializer_list<QWidget*>{LabRegionCode, MaskRegionCode, EditRegionCode})
    w->setVisible(regions);

  // The check fills errors, which serves both the Save button and the message below.
  TObjectErrorCodes errors;
  const bool ok = mEditor->CheckData(errors);
  ButtonSave->setEnabled(ok);
  const bool fromComputation = mEditor->HandleType() == Type::_AddRecordFromDriftComputation;
  // Three conditions must hold: a valid file, a record from a drift computation and an installed
  // opener. ButtonEditFileClick tests the last two again.
  ButtonEditFile->setEnabled(mEditor->File().IsValid() && fromComputation && bool(InstalledListOpener()));
  ButtonSelectFile->setEnabled(fromComputation);
  const QString name = EditFileName->text();
  // A file that is missing or not named takes precedence over errors in the entries, so the user
  // sees that message first. With no error the line is blank.
  TStringID message = SingleDriftErrorMessage(errors);
  if (name.isEmpty() || !QFileInfo(name).isFile()) message = _DriftDataError_InvalidOutputFile;
  StatusBar->showMessage(QLatin1Char(' ') +
                         (message == _ObjectcodeError_NoError ? QString() : mGlobalConfig.GetIDString(message)));
}

// ---------------------------------------------------------------- commands

void TDialogEditSingleDrifts::ButtonSaveClick() {
  if (!ButtonSave->isEnabled()) return;
  ButtonSave->setEnabled(false);
  ExchangeData(false);
  {
    TBusyCursor busy(mEditor->HandleType() == Type::_EditSelectionSetFromFile);
    mLastSave = mEditor->Save();
  }
  const TClassConfig& c = mGlobalConfig;
  using R = TSingleDriftEditor::TSaveResult;
  // After a failed save the dialog stays open with the entries intact, and the button is enabled
  // again for another try.
  if (mLastSave == R::Failed) {
    ShowErrorBox(&c, c.GetIDString(_DlgSaveObjectPosition01), c.GetIDString(_DlgSaveObjectPosition21));
    ButtonSave->setEnabled(true);
    return;
  }
  // Three results are confirmed with a message of their own; any other successful result closes
  // the dialog without one.
  if (mLastSave == R::Replaced)
    ShowInformationBox(&c, c.GetIDString(_DlgSaveObjectPosition01a), c.GetIDString(_DlgSaveObjectPosition23));
  else if (mLastSave == R::Inserted)
    ShowInformationBox(&c, c.GetIDString(_DlgSaveObjectPosition01b), c.GetIDString(_DlgSaveObjectPosition23a));
  else if (mLastSave == R::SelectionSaved)
    ShowInformationBox(&c, c.GetIDString(_DlgSaveObjectPosition01c), c.GetIDString(_DlgSaveObjectPosition23b));
  ButtonSave->setEnabled(true);
  // Leads through done, which saves the window position and reads the fields once more.
  accept();
}

// Lets the user pick another target file for a computed drift. The editor has to accept the file
// first; only then are the configuration and the fields changed, so a refused file leaves both as
// they were.
void TDialogEditSingleDrifts::ButtonSelectFileClick() {
  if (mEditor->HandleType() != Type::_AddRecordFromDriftComputation) return;
  TClassConfig& c = mGlobalConfig;
  TClassConfigListing& listing = *c.Data(mMasks.mBody).mListingConfig;
  // The dialog starts at the current file. If there is none, the file last stored in the
  // configuration is used, which is kept as a relative path and has to be made absolute first.
  QString preselected = EditFileName->text();
  if (preselected.isEmpty() && !listing.mSingleDriftsFileNameRelativ_WIDE.isEmpty())
    preselected = RelativeToAbsolutePath(listing.mSingleDriftsFileNameRelativ_WIDE);
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFile;
  request.mTitle = c.GetIDString(_DlgViewSingleDrifts80a);
  request.mFilter = c.GetIDString(_DlgViewSingleDrifts81);
  request.mDefaultExtension = c.GetIDString(_DlgViewSingleDrifts82);
  request.mInitialFolder = preselected.isEmpty() ? QString() : ExtractFilePath(preselected);
  request.mFileName = preselected;
  // A name that does not exist yet may be entered, and whether it can be used is left to
  // ChangeFile.
  request.mFileMustExist = false;
  // Runs a drift file dialog with a preview in place of the plain one. Capturing the configuration
  // by reference is sound because the request is used up within this method.
  request.mShowDialog = [&c](QWidget* parent, TFileDialogRequest& r) {
    TDialogOpenSingleDriftFile dialog(parent, c, r.mFileName);
    return RunFileDialogWithPreview(dialog, r);
  };
  if (!RunFileDialog(this, request) || request.mFiles.isEmpty()) return;
  QString name = request.mFiles.first();
  // Works on the local name, so the completed form is the one used for opening, for messages and
  // for the configuration.
  AddDefaultFileExt(request.mDefaultExtension, name);
  TPlanet fileBody = _Unknown;
  // On failure fileBody tells the reason apart. If it names another planet, the message contains
  // the file name and that planet; if it is still _Unknown, the general message with the file name
  // is shown.
  if (!mEditor->ChangeFile(name, fileBody)) {
    const QString text = fileBody != _Unknown && c.IsOtherPlanet(fileBody)
                             ? c.GetIDString(_DlgSelection05) + name +
                                   FormatText(c.GetIDString(_DlgSelection06a), {c.PlanetName(fileBody)})
                             : c.GetIDString(_DlgViewMeasurements26) + name;
    ShowErrorBox(&c, QString(), text);
    return;
  }
  listing.mSingleDriftsFileNameRelativ_WIDE = AbsoluteToRelativePath(name);
  ExchangeData(true);
}

// Hands the current file to the installed list window, together with the file's length. The list
// may have changed the file, so it is reloaded before the fields are written again; the other way
// round, the window would show the state from before the visit. The entries survive, as the record
// was kept current while typing.
void TDialogEditSingleDrifts::ButtonEditFileClick() {
  if (mEditor->HandleType() != Type::_AddRecordFromDriftComputation || !InstalledListOpener()) return;
  InstalledListOpener()(this, mGlobalConfig, mGlobalClipboard, EditFileName->text(), mEditor->File().GetLength());
  mEditor->ReloadFile();
  ExchangeData(true);
}

void TDialogEditSingleDrifts::ButtonHelpClick() { mGlobalConfig.CallHelpTopic(QStringLiteral("SaveSingleDrift")); }

// ---------------------------------------------------------------- window events

void TDialogEditSingleDrifts::showEvent(QShowEvent* event) {
  if (mDlgPos) mDlgPos->RestorePosition(this);
  QDialog::showEvent(event);
}

// Saving, cancelling and closing the window all pass through here, so position and entries are
// handled in one place. The position is taken before QDialog::done hides the window.
void TDialogEditSingleDrifts::done(int result) {
  if (mDlgPos) mDlgPos->SavePosition(this);
  // The caller's record keeps the last entries, saved or not.
  ExchangeData(false);
  QDialog::done(result);
}

// The shared editor keys come first, with saving and help passed in as callbacks, and the
// configuration decides whether Esc closes the window. Only keys not handled there reach QDialog.
void TDialogEditSingleDrifts::keyPressEvent(QKeyEvent* event) {
  if (record_editor::HandleEditorKey(
          this, event, mGlobalConfig.mGlobalData9.mCloseWindowWithESCKey, [this] { ButtonSaveClick(); },
          [this] { ButtonHelpClick(); }))
    return;
  QDialog::keyPressEvent(event);
}

// Sees the events of the line edits registered in SetFieldOrder. A step above 0 moves to the next
// field and one below 0 to the previous one, along the tab order. Returning true keeps the key
// from the field itself; a step of 0 passes the event on.
bool TDialogEditSingleDrifts::eventFilter(QObject* watched, QEvent* event) {
  if (const int step = record_editor::ArrowFocusStep(event)) {
    focusNextPrevChild(step > 0);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- entry

bool RunSingleDriftEditor(QWidget* owner, TClassConfig& config, TClassClipboard* clipboard,
                          TDialogEditSingleDriftHandleType type, QString& fileName, TClassClipboardDriftData* record,
                          const TClassSelectionList* selection, int insertBefore, TClassDlgPosition* dlgPos) {
  // Stays null when the pointer that the type needs was not given: record for adding, inserting
  // and computed drifts, selection for editing a selection. The function then returns false
  // without showing anything and leaves fileName alone.
  std::unique_ptr<TDialogEditSingleDrifts> d;
  switch (type) {
    case Type::_AddRecordToFile:
      if (record)
        d = TDialogEditSingleDrifts::CreateAddEmptyRecord(owner, config, clipboard, fileName, dlgPos, *record);
      break;
    case Type::_InsertRecordInFile:
      if (record)
        d = TDialogEditSingleDrifts::CreateInsertEmptyRecordBefore(owner, config, clipboard, fileName, insertBefore,
                                                                   dlgPos, *record);
      break;
    case Type::_EditSelectionSetFromFile:
      if (selection)
        d = TDialogEditSingleDrifts::CreateEditSelectionSetFromFile(owner, config, clipboard, fileName, *selection,
                                                                    dlgPos);
      break;
    case Type::_AddRecordFromDriftComputation:
      if (record)
        d = TDialogEditSingleDrifts::CreateAddRecordFromDriftComputation(owner, config, clipboard, fileName, dlgPos,
                                                                         *record);
      break;
  }
  if (!d) return false;
  const bool saved = d->exec() == QDialog::Accepted;
  // Written back after cancelling as well, because the user may have picked another file before
  // closing. A caller must therefore take the return value, not a changed name, as the sign that
  // something was saved.
  fileName = d->EditFileName->text();
  return saved;
}
