/*
 * Lets the user choose measurement files from two folders and set how each is drawn: use, drawing
 * position, marker, colours, texts and shifts. The dialog edits mConfig, a private copy of the
 * parent's settings; RebuildList scans the folders into mGraFilesList, whose entry i is grid row
 * i, and pairs each file by name with a lasting entry in the settings. An edit changes the working
 * entry, then StoreRow copies it to the settings and FillRow redraws the row. mDlgInitialisierung
 * blocks reading and rebuilding while controls are being filled. The destructor writes the result
 * back to the parent.
 */
#include "charts/ui/dialog_graphic_files.h"

#include "base/file_watch.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/colour_chooser.h"
#include "base/ui/file_dialog.h"
#include "base/ui/form_helpers.h"
#include "base/ui/grid_fitting.h"
#include "base/ui/message_box.h"
#include "charts/graphic_tools.h"
#include "charts/ui/chart_grid_delegates.h"
#include "charts/ui/chart_record_list.h"
#include "lists/ui/dialog_file_info.h"
#include "records/file_types.h"
#include "records/measurement_files.h"
#include "records/position_modification.h"
#include "selection/selection_inputs.h"
#include "settings/config.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QTableWidget>
#include <vector>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The index is the grid column, and the same numbers are used in BoolField, FillRow, StepCell,
// HeaderAction and the menu. A column inserted in the middle has to be carried through all of
// them; an initialiser that is too short still compiles and leaves zeros at the end.
constexpr TStringID kHeaders[TDialogGraphicFiles::kColumns] = {
    _DlgGraphic13, _DlgGraphic14, _DlgGraphic29, _DlgGraphic16, _DlgGraphic15,  _DlgGraphic17, _DlgGraphic18,
    _DlgGraphic19, _DlgGraphic20, _DlgGraphic23, _DlgGraphic24, _DlgGraphic24a, _DlgGraphic25, _DlgGraphic26};
// Shares of a base width of 768 scaled pixels, used in SetTexts. At scale 1 column 0 starts with
// 0.0337 * 768 = 25.9, so 26 pixels, and columns 12 and 13 with 67 each.
constexpr double kColumnShare[TDialogGraphicFiles::kColumns] = {0.0337, 0.123,  0.0607, 0.0729, 0.0607, 0.0607, 0.0687,
                                                                0.0687, 0.0607, 0.0687, 0.0687, 0.0687, 0.0875, 0.0875};
// Upper limit for every clamp of a marker kind here and the last item offered by the marker
// editor, so a kind added after it stays out of reach until this constant moves.
constexpr int kLastMarkerKind = int(_WinkelUnterkante);

// Has to name the same columns as BoolField: this one decides which cells get the yes/no editor,
// the other which field that editor changes.
bool IsYesNoColumn(int column) { return column == 6 || column == 7 || (column >= 9 && column <= 11); }

// Returns a pointer into d, valid only as long as d itself, and null for a column without a
// switch. Whether it is null depends on the column alone, which HeaderAction relies on.
bool* BoolField(TGraFileData& d, int column) {
  switch (column) {
    case 6: return &d.mWithErrorIndicator;
    case 7: return &d.mWithChronPolygon;
    case 9: return &d.mWithJDDataPointText;
    case 10: return &d.mWithLongDataPointText;
    case 11: return &d.mWithLatDataPointText;
    default: return nullptr;
  }
}

// The marker of a kind as the grid shows it: kind 0 as a small circle, the
// edge kinds moved to their edge.
QPixmap MarkerGlyph(int kind, TColor outer, TColor inner, TColor background, double scale) {
  // The glyph is a square of side 2 * s10 with the marker in the middle. At scale 1 that is 20 by
  // 20 pixels, centre (10, 10) and marker size 5.
  const int s5 = qRound(5 * scale), s10 = qRound(10 * scale);
  QPixmap pixmap(2 * s10, 2 * s10);
  pixmap.fill(ColorToQColor(background));
  QPainter p(&pixmap);
  int x = s10, y = s10, size = s5;
  // Clamped before the cast, so a number outside the known kinds still draws a marker.
  TGraphicMarkerType type = TGraphicMarkerType(std::clamp(kind, 0, kLastMarkerKind));
  if (type == _Point) {
    type = _CircleFull;
    size = qRound(2 * scale);
  }
  // Integer halves of the marker size: at scale 1 kind 11 moves from x = 10 to 8, kind 12 to 12,
  // kind 13 from y = 10 to 12 and kind 14 to 8.
  if (kind == 11) x -= size / 2;
  if (kind == 12) x += size / 2;
  if (kind == 13) y += size / 2;
  if (kind == 14) y -= size / 2;
  TClassGraphicTools::DrawMarkerAt(p, x, y, type, size, outer, inner, _Normal, qRound(6 * scale));
  return pixmap;
}

// A colour swatch with a frame; for a file not in use both frame and filling are the same grey, so
// the stored colour is hidden but not lost.
QPixmap ColourGlyph(TColor colour, bool used, QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(used ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0));
  p.setBrush(used ? ColorToQColor(colour) : QColor(0xC0, 0xC0, 0xC0));
  // drawRect with a one pixel pen covers one pixel more than the width and height given, hence the
  // minus 1 to keep the right and lower edges inside the pixmap.
  p.drawRect(0, 0, size.width() - 1, size.height() - 1);
  return pixmap;
}

}  // namespace

// Takes both configurations by reference. The parent one is written in the destructor, so it has
// to outlive the dialog.
TDialogGraphicFiles::TDialogGraphicFiles(QWidget* parent, TClassConfig& parentConfig, TClassConfig& globalConfig,
                                         TClassClipboard* globalClipboard,
                                         const TClassObjectPositionModification* modData)
    : QDialog(parent),
      mParentConfig(parentConfig),
      mGlobalConfig(globalConfig),
      mGlobalClipboard(globalClipboard),
      mConfig(std::make_unique<TClassConfig>(false, true)) {
  setObjectName(QStringLiteral("DialogGraphicFiles"));
  // Comes before the first call of Body(), which reads the body from mConfig and not from the
  // parent.
  mConfig->CopyData(mParentConfig);
  setWindowIcon(PlanetIcon(Body()));
  // Created even without modData, because OpenFile passes it on in either case. mModDataValid
  // remembers whether the caller gave any, and only then is it saved.
  mModData = std::make_unique<TClassObjectPositionModification>(TPlanet(Body()));
  if (modData) {
    mModData->CopyData(*modData);
    mModDataValid = true;
  }
  BuildControls();
  SetTexts();
  FillForm();
  // Cleared before RebuildList, which returns at once while the flag is set and would leave the
  // grid empty.
  mDlgInitialisierung = false;
  RebuildList();
  // Starts on the first file in use, or on row 0 when none is.
  int first = 0;
  for (int i = 0; i < RowCount(); ++i) {
    if (Row(i).mData.mUse) {
      first = i;
      break;
    }
  }
  if (RowCount() > 0) {
    DataFilesList->setCurrentCell(first, 1);
    mOldMarkedRow = first;
    ShowPath(first);
  }
}

// The result reaches the parent here and not when OK is pressed, so a caller sees the new settings
// only once the dialog object is gone. Without mSaveSettings the private copy is simply dropped.
TDialogGraphicFiles::~TDialogGraphicFiles() {
  // ReadForm does nothing while the flag is set. The edits it reads still exist at this point,
  // since child widgets are deleted later, in the base class destructor.
  mDlgInitialisierung = false;
  ReadForm();
  if (mSaveSettings) {
    const int body = Body();
    mParentConfig.Data(body).mGraphicSettingsFileNameRelativ_WIDE =
        mConfig->Data(body).mGraphicSettingsFileNameRelativ_WIDE;
    // Put into the working settings first, because the next statement copies those to the parent
    // as a whole.
    if (mModDataValid) Settings().mModData.CopyData(*mModData);
    mParentConfig.Data(body).mGraphicConfig->CopyData(Settings());
  }
}

int TDialogGraphicFiles::Body() const { return mConfig->mGlobalData.mApplicationPlanet; }
TClassConfigGraphic& TDialogGraphicFiles::Settings() { return *mConfig->Data(Body()).mGraphicConfig; }
QString TDialogGraphicFiles::Text(TStringID id) const { return mConfig->GetIDString(id); }
QString TDialogGraphicFiles::StatusText() const { return StatusBar->text().trimmed(); }

// ---------------------------------------------------------------- building

void TDialogGraphicFiles::BuildControls() {
  auto* top = new QVBoxLayout(this);
  BuildFoldersAndList(top);
  BuildGoToRow(top);
  BuildFileListMenu();
  ConnectFolderControls();
  ConnectFileList();
}

// The two folder rows, the file grid and its cell editors.
void TDialogGraphicFiles::BuildFoldersAndList(QVBoxLayout* top) {
  auto* folders = new QGridLayout();
  // The controls are passed as references to the member pointers, so each call fills three members
  // as well as one layout row.
  const auto folderRow = [&](int row, QCheckBox*& check, QLineEdit*& edit, QToolButton*& button) {
    check = new QCheckBox(this);
    edit = new QLineEdit(this);
    button = new QToolButton(this);
    button->setText(QStringLiteral("..."));
    folders->addWidget(check, row, 0);
    folders->addWidget(edit, row, 1);
    folders->addWidget(button, row, 2);
  };
  folderRow(0, CheckShowWSE, EditWSEDir, ButtonSelectWSEDir);
  folderRow(1, CheckShowMNS, EditMNSDir, ButtonSelectMNSDir);
  top->addLayout(folders);
  DataFilesList = new QTableWidget(0, kColumns, this);
  DataFilesList->setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt opens no editor on its own; editors come up through UpdateCellEditor or an explicit
  // editItem, which keeps Space, Insert and typed keys free for GridKey.
  DataFilesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DataFilesList->verticalHeader()->hide();
  DataFilesList->setContextMenuPolicy(Qt::CustomContextMenu);
  // Both are needed: key and focus events arrive at the table, mouse presses at its viewport.
  // eventFilter tells them apart by the watched object.
  DataFilesList->installEventFilter(this);
  DataFilesList->viewport()->installEventFilter(this);
  top->addWidget(DataFilesList, 1);
  // Takes what is left below the grid when it is cut to whole rows.
  mBelowGrid = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
  top->addItem(mBelowGrid);
  BuildCellEditors();
}

// Go-to field, OK, Cancel and Help, and the status line.
void TDialogGraphicFiles::BuildGoToRow(QVBoxLayout* top) {
  auto* go = new QHBoxLayout();
  LabelGoToFile = new QLabel(this);
  EditGoToFile = new QLineEdit(this);
  LabelGoToFile->setBuddy(EditGoToFile);
  go->addWidget(LabelGoToFile);
  go->addWidget(EditGoToFile);
  go->addStretch();
  ButtonOK = new QPushButton(this);
  ButtonCancel = new QPushButton(this);
  ContextHelp = new QPushButton(this);
  go->addWidget(ButtonOK);
  go->addWidget(ButtonCancel);
  go->addWidget(ContextHelp);
  top->addLayout(go);
  StatusBar = new QLabel(this);
  StatusBar->setFrameShape(QFrame::StyledPanel);
  top->addWidget(StatusBar);
}

// The commands look up the current row when they run, not when the menu is built, and the
// functions they call refuse row -1.
void TDialogGraphicFiles::BuildFileListMenu() {
  PopupMenuFileList = new QMenu(this);
  // Every item carries its own caption ID, so an item added or moved cannot
  // give the others' captions to the wrong commands.
  const auto item = [this](TStringID caption, std::function<void()> run) {
    PopupMenuFileList->addAction(QString(), this, std::move(run))->setData(int(caption));
  };
  item(_DlgGraphic08, [this] { OpenFile(DataFilesList->currentRow()); });
  item(_DlgGraphic09, [this] { ShowFileInfo(DataFilesList->currentRow()); });
  item(_DlgGraphic10, [this] { ToggleUse(DataFilesList->currentRow()); });
  item(_DlgGraphic11, [this] { AllFilesOnOff(); });
  // Columns 2..13 in order: their header commands.
  const TStringID columnItems[] = {_DlgGraphic30, _DlgGraphic31,  _DlgGraphic32, _DlgGraphic33,
                                   _DlgGraphic34, _DlgGraphic35,  _DlgGraphic36, _DlgGraphic37,
                                   _DlgGraphic38, _DlgGraphic38a, _DlgGraphic39, _DlgGraphic40};
  for (int column = 2; column < kColumns; ++column)
    item(columnItems[column - 2], [this, column] { HeaderAction(column); });
}

void TDialogGraphicFiles::ConnectFolderControls() {
  // mSaveSettings is handed over for the two buttons to decide; the destructor reads it later.
  ConnectOkCancel(this, ButtonOK, ButtonCancel, mSaveSettings);
  connect(ContextHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("DriftChartsFiles")); });
  connect(EditWSEDir, &QLineEdit::textChanged, this, [this] { FolderChanged(true); });
  connect(EditMNSDir, &QLineEdit::textChanged, this, [this] { FolderChanged(false); });
  // Connected to clicked, which setChecked does not emit, so filling the form does not count as a
  // change by the user.
  for (QCheckBox* c : {CheckShowWSE, CheckShowMNS}) {
    connect(c, &QCheckBox::clicked, this, [this, c] {
      const bool selections = c == CheckShowWSE;
      (selections ? Settings().mData.mUseSelectionsFiles : Settings().mData.mUseMeansFiles) = c->isChecked();
      FolderChanged(selections);
    });
  }
  for (QToolButton* b : {ButtonSelectWSEDir, ButtonSelectMNSDir}) {
    connect(b, &QToolButton::clicked, this, [this, b] {
      QLineEdit* edit = b == ButtonSelectWSEDir ? EditWSEDir : EditMNSDir;
      // With a blank field the dialog starts in the data path instead of wherever the process
      // happens to run.
      const QString start = edit->text().trimmed().isEmpty() ? mConfig->GetDataPath() : edit->text().trimmed();
      TFileDialogRequest request;
      request.mMode = TFileDialogRequest::SelectFolder;
      // The same text labels the check box, where the ampersand marks the shortcut letter; a
      // window title would show it as a character.
      request.mTitle =
          Text(b == ButtonSelectWSEDir ? _DlgSelectDirectory_WSE : _DlgSelectDirectory_MNS).remove(QLatin1Char('&'));
      request.mInitialFolder = start;
      // Setting the text is enough: textChanged leads to FolderChanged. Choosing the folder
      // already shown changes no text, so its per-file settings are kept.
      if (RunFileDialog(this, request) && !request.mFiles.isEmpty()) edit->setText(request.mFiles.first());
    });
  }
}

void TDialogGraphicFiles::ConnectFileList() {
  // An emptied field leaves the selection where it is, which also keeps the clear() in FillForm
  // from moving it. Otherwise the grid follows with each typed letter.
  connect(EditGoToFile, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!t.isEmpty()) GoToFile(t);
  });
  connect(EditGoToFile, &QLineEdit::returnPressed, this, [this] {
    GoToFile(EditGoToFile->text());
    DataFilesList->setFocus();
  });
  // Moving sideways within a row keeps the path shown, but the cell editor has to move with every
  // change of cell, so UpdateCellEditor is outside the condition.
  connect(DataFilesList, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int previous, int previousColumn) {
            if (row >= 0 && row != previous) {
              mOldMarkedRow = previous >= 0 ? previous : row;
              ShowPath(row);
            }
            UpdateCellEditor(previous, previousColumn);
          });
  // Also emitted by GridKey for the colour columns. The row indexes the working list without a
  // check here, so whoever emits the signal has to pass an existing row.
  connect(DataFilesList, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
    if (column == 0)
      ToggleUse(row);
    else if (column == 1)
      OpenFile(row);
    else if ((column == 4 || column == 8) && Row(row).mData.mUse) {
      // A copy is edited, so a cancelled chooser leaves the entry untouched; SetColour then writes
      // and stores the accepted one.
      TColor colour = column == 4 ? Row(row).mData.mMarkerColor : Row(row).mData.mPolygonColor;
      if (ChooseColour(this, colour, mConfig->mCustomColors)) {
        // Goes straight to the global configuration, so the custom colours are kept even when the
        // dialog itself is cancelled later.
        mGlobalConfig.mCustomColors = mConfig->mCustomColors;
        SetColour(row, column, colour);
      }
    } else if (column == 12 || column == 13) {
      // On a file not in use this opens nothing, because FillRow gives the cell no editable flag.
      DataFilesList->editItem(DataFilesList->item(row, column));
    }
  });
  connect(DataFilesList->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
          [this](int column) { HeaderAction(column); });
  connect(DataFilesList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    for (QAction* a : PopupMenuFileList->actions()) a->setEnabled(RowCount() > 0);
    // For a scroll area the position of this signal is in viewport coordinates, so it is mapped
    // from the viewport and not from the table with its header.
    PopupMenuFileList->popup(DataFilesList->viewport()->mapToGlobal(at));
  });
}

// Runs at the start and again from each Repaint, so it sets captions, fonts and sizes only and
// leaves the folder edits and the settings alone.
void TDialogGraphicFiles::SetTexts() {
  mConfig->ScaleDialog(this);
  const double scale = mConfig->GuiScaleFactor();
  QFont dialogFont = font();
  mConfig->mDialogFont.CopyToFont(dialogFont);
  setFont(dialogFont);
  QFont listFont = dialogFont;
  mConfig->mListFont.CopyToFont(listFont);
  DataFilesList->setFont(listFont);
  EditGoToFile->setFont(listFont);
  CheckShowWSE->setText(Text(_DlgSelectDirectory_WSE));
  CheckShowMNS->setText(Text(_DlgSelectDirectory_MNS));
  ButtonSelectWSEDir->setToolTip(Text(_DlgSelectDirectory_WSE));
  ButtonSelectMNSDir->setToolTip(Text(_DlgSelectDirectory_MNS));
  ButtonCancel->setText(Text(_DlgGraphic04));
  ButtonOK->setText(Text(_DlgGraphic05));
  ContextHelp->setText(Text(_DlgGraphic06));
  LabelGoToFile->setText(Text(_DlgGraphic07));
  QStringList headers;
  for (TStringID id : kHeaders) headers << Text(id);
  // Creates the header items, so it must come before the alignment below, which finds none
  // otherwise. The column widths are set after font and titles, since both affect how much room a
  // title needs.
  DataFilesList->setHorizontalHeaderLabels(headers);
  for (int c = 0; c < kColumns; ++c) {
    if (QTableWidgetItem* header = DataFilesList->horizontalHeaderItem(c))
      header->setTextAlignment(c == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
  }
  ShowHeaderFocus(DataFilesList, DataFilesList->hasFocus());
  const int width0 = qRound(768 * scale);
  std::vector<int> widths;
  for (int c = 0; c < kColumns; ++c) widths.push_back(qRound(kColumnShare[c] * width0));
  SetColumnWidthsShowingTitles(DataFilesList, widths);
  // Column 1 takes the width the others leave, so its share in kColumnShare is only a starting
  // value.
  DataFilesList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  DataFilesList->verticalHeader()->setDefaultSectionSize(qRound(22 * scale));
  DataFilesList->setIconSize(QSize(qRound(20 * scale), qRound(20 * scale)));
  // Each action finds its caption by the ID stored as its data in BuildFileListMenu.
  for (QAction* a : PopupMenuFileList->actions()) a->setText(Text(TStringID(a->data().toInt())));
  setMinimumSize(qRound(760 * scale), qRound(420 * scale));
  StatusBar->clear();
}

// Shows the settings in the form. The flag matters here: setText emits textChanged, and without it
// FolderChanged would throw away the stored per-file settings of that kind while the dialog is
// still opening.
void TDialogGraphicFiles::FillForm() {
  // The old value is put back at the end instead of plain false, so a call from within another
  // guarded stretch does not lift the guard too early.
  const bool before = mDlgInitialisierung;
  mDlgInitialisierung = true;
  QString caption = Text(_DlgGraphic12) + mConfig->PlanetName(Body());
  QString name = QFileInfo(mConfig->Data(Body()).mGraphicSettingsFileNameRelativ_WIDE).fileName();
  DeleteNamedFileExt(name, Text(_DlgGraphicOpenDialogSettingsDefaultExt));
  if (!name.isEmpty()) caption += QStringLiteral("  ") + name + QLatin1Char(' ');
  setWindowTitle(caption);
  const TClassConfigGraphic& s = Settings();
  // A blank entry stays blank, so "no folder" is not turned into a path. ReadForm does the same in
  // the other direction.
  const auto absolute = [](const QString& r) { return r.trimmed().isEmpty() ? QString() : RelativeToAbsolutePath(r); };
  EditWSEDir->setText(absolute(s.mSelectionsFilesDirRelativ_WIDE));
  EditMNSDir->setText(absolute(s.mMeansFilesDirRelativ_WIDE));
  CheckShowWSE->setChecked(s.mData.mUseSelectionsFiles);
  CheckShowMNS->setChecked(s.mData.mUseMeansFiles);
  EditWSEDir->setEnabled(CheckShowWSE->isChecked());
  ButtonSelectWSEDir->setEnabled(CheckShowWSE->isChecked());
  EditMNSDir->setEnabled(CheckShowMNS->isChecked());
  ButtonSelectMNSDir->setEnabled(CheckShowMNS->isChecked());
  EditGoToFile->clear();
  // Called by hand, since FolderChanged, which otherwise renews the watchers, is blocked by the
  // flag here.
  WatchFolder(true);
  WatchFolder(false);
  mDlgInitialisierung = before;
}

void TDialogGraphicFiles::ReadForm() {
  // While the form is being filled the edits hold only part of the settings, and reading them back
  // would overwrite the rest with blanks.
  if (mDlgInitialisierung) return;
  TClassConfigGraphic& s = Settings();
  const auto relative = [](const QString& a) {
    return a.trimmed().isEmpty() ? QString() : AbsoluteToRelativePath(a.trimmed());
  };
  s.mSelectionsFilesDirRelativ_WIDE = relative(EditWSEDir->text());
  s.mMeansFilesDirRelativ_WIDE = relative(EditMNSDir->text());
  s.mData.mUseSelectionsFiles = CheckShowWSE->isChecked();
  s.mData.mUseMeansFiles = CheckShowMNS->isChecked();
}

// One watcher per folder, a child of the window: it dies with it.
void TDialogGraphicFiles::WatchFolder(bool selections) {
  TFileWatch*& watch = selections ? mWSEDirWatch : mMNSDirWatch;
  delete watch;
  watch = nullptr;
  const QString folder = (selections ? EditWSEDir : EditMNSDir)->text().trimmed();
  if (folder.isEmpty()) return;
  watch = new TFileWatch(folder, this, TFileWatch::TMode::kFolder);
  connect(watch, &TFileWatch::FileChanged, this, [this] { Repaint(); });
}

// A new folder (or switch) starts the per-file settings of its kinds afresh.
void TDialogGraphicFiles::FolderChanged(bool selections) {
  if (mDlgInitialisierung) return;
  ReadForm();
  WatchFolder(selections);
  TGraFilesList& list = Settings().mDataFilesList;
  // Only entries of this kind go; the files of the other folder keep their markers, colours and
  // shifts.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [selections](const std::unique_ptr<TClassGraFilesListElement>& e) {
                              return selections ? IsChartSelectionFileType(e->mFileType)
                                                : IsChartMeansFileType(e->mFileType);
                            }),
             list.end());
  Settings().mData.mNumberOfDataFiles = int32_t(list.size());
  QLineEdit* edit = selections ? EditWSEDir : EditMNSDir;
  QToolButton* button = selections ? ButtonSelectWSEDir : ButtonSelectMNSDir;
  const bool on = (selections ? CheckShowWSE : CheckShowMNS)->isChecked();
  edit->setEnabled(on);
  button->setEnabled(on);
  RebuildList();
}

// Answers a change in a watched folder. Unlike FolderChanged it removes no stored entries, so
// known files keep their settings.
void TDialogGraphicFiles::Repaint() {
  if (mDlgInitialisierung) return;
  ReadForm();
  // Captions come from the private copy, so mSprache is brought up to date before SetTexts reads
  // them.
  mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
  SetTexts();
  RebuildList();
}

// ---------------------------------------------------------------- the list

void TDialogGraphicFiles::RebuildList() {
  if (mDlgInitialisierung) return;
  TClassConfigGraphic& s = Settings();
  const int keepRow = DataFilesList->currentRow();
  // Remembered by name, since files added or removed shift the row numbers. It is taken before the
  // list is cleared.
  const QString keepName = keepRow >= 0 && keepRow < RowCount() ? Row(keepRow).mFileName_WIDE : QString();
  mGraFilesList.clear();
  // Sorted before the scan, which looks up and adds entries by name in this list.
  std::stable_sort(s.mDataFilesList.begin(), s.mDataFilesList.end(),
                   [](const auto& a, const auto& b) { return CompareGraFilesByName(*a, *b) < 0; });
  const int body = Body();
  const auto scan = [&](const QString& folder, QStringList extensions) {
    if (folder.trimmed().isEmpty()) return;
    QStringList patterns;
    for (const QString& e : extensions) {
      // Bodies without an older kind have no second extension: "*." alone would list any dotted name.
      if (!e.isEmpty()) patterns << QStringLiteral("*.") + e;
    }
    const QDir dir(RelativeToAbsolutePath(folder));
    // Qt compares name filters without regard to case unless told otherwise, so a file ending in
    // .WSE is listed as well.
    for (const QString& name : dir.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
      auto entry = std::make_unique<TClassGraFilesListElement>();
      entry->mFileName_WIDE = name;
      entry->mFileType = GetFileTypeFromFileName(name);
      // A known file gives its stored values to the working entry. A new one gets a second,
      // separate object in the settings, so that StoreRow later finds an entry of that name.
      if (const TClassGraFilesListElement* stored = s.getGraDataFileSorted(name)) {
        entry->CopyData(*stored);
      } else {
        auto added = std::make_unique<TClassGraFilesListElement>();
        added->mFileName_WIDE = name;
        added->mFileType = entry->mFileType;
        s.addGraDataFileSorted(std::move(added));
      }
      mGraFilesList.push_back(std::move(entry));
    }
  };
  // Jupiter lists *.wse and *.sel, Saturn *.wse and *.sse, and other bodies *.wse alone. An
  // unticked kind adds no rows.
  if (s.mData.mUseSelectionsFiles)
    scan(s.mSelectionsFilesDirRelativ_WIDE, {QStringLiteral("wse"), body == _Jupiter  ? QStringLiteral("sel")
                                                                    : body == _Saturn ? QStringLiteral("sse")
                                                                                      : QString()});
  if (s.mData.mUseMeansFiles)
    scan(s.mMeansFilesDirRelativ_WIDE, {QStringLiteral("pav"), body == _Jupiter  ? QStringLiteral("mit")
                                                               : body == _Saturn ? QStringLiteral("smi")
                                                                                 : QString()});
  // Counts the stored entries, which can be more than the rows shown.
  s.mData.mNumberOfDataFiles = int32_t(s.mDataFilesList.size());
  const auto byName = [](const auto& a, const auto& b) { return CompareGraFilesByName(*a, *b) < 0; };
  std::stable_sort(s.mDataFilesList.begin(), s.mDataFilesList.end(), byName);
  std::stable_sort(mGraFilesList.begin(), mGraFilesList.end(), byName);
  // Checked on the shown files only. A reset changes the working entries, so they are copied back
  // at once to keep the settings in step.
  if (!TClassConfigGraphic::IsDrawingIndexConsistent(mGraFilesList)) {
    TClassConfigGraphic::ResetDrawingIndex(mGraFilesList);
    for (int i = 0; i < RowCount(); ++i) StoreRow(i);
  }
  const bool before = mDlgInitialisierung;
  mDlgInitialisierung = true;
  // Under the guard, so signals from changing rows cannot start another rebuild. The working list
  // is already complete here, and row checks made by the handlers see the new count.
  DataFilesList->setRowCount(RowCount());
  for (int i = 0; i < RowCount(); ++i) FillRow(i);
  mDlgInitialisierung = before;
  for (int i = 0; i < RowCount(); ++i) {
    if (Row(i).mFileName_WIDE == keepName)
      DataFilesList->setCurrentCell(i, std::max(0, DataFilesList->currentColumn()));
  }
}

// Builds the row from its working entry with new items; setItem takes ownership and deletes the
// old ones. It only draws, so a changed entry also needs StoreRow.
void TDialogGraphicFiles::FillRow(int row) {
  const TClassGraFilesListElement& e = Row(row);
  const TGraFileData& d = e.mData;
  const double scale = mConfig->GuiScaleFactor();
  const bool selection = IsChartSelectionFileType(e.mFileType);
  // A file in use is coloured by kind, selections reddish and means bluish; one not in use has the
  // plain base colour and grey text.
  const QColor background = !d.mUse     ? palette().color(QPalette::Base)
                            : selection ? QColor(248, 186, 196)
                                        : QColor(180, 210, 245);
  const QColor text = d.mUse ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80);
  const QString yes = Text(_DlgGraphic27), no = Text(_DlgGraphic28);
  // In column order. The colour columns 4 and 8 have no text and show a swatch instead. Shifts
  // appear with one decimal, while the entry keeps the value as it was parsed.
  const QString cells[kColumns] = {d.mUse ? QStringLiteral("\u2611") : QStringLiteral("\u2610"),
                                   e.mFileName_WIDE.toUpper(),
                                   QString::number(d.mFilePositionIndex),
                                   QString::number(int(d.mMarkerType)),
                                   QString(),
                                   QString::number(d.mMarkerSize),
                                   d.mWithErrorIndicator ? yes : no,
                                   d.mWithChronPolygon ? yes : no,
                                   QString(),
                                   d.mWithJDDataPointText ? yes : no,
                                   d.mWithLongDataPointText ? yes : no,
                                   d.mWithLatDataPointText ? yes : no,
                                   QString::asprintf("%.1f", d.mLongitudeShiftInDeg),
                                   QString::asprintf("%.1f", d.mLatitudeShiftInDeg)};
  const bool before = mDlgInitialisierung;
  mDlgInitialisierung = true;
  for (int c = 0; c < kColumns; ++c) {
    auto* item = new QTableWidgetItem(cells[c]);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The shifts can be edited only for a file in use, which is what stops editItem on the other
    // rows.
    if ((c == 12 || c == 13) && d.mUse) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    item->setBackground(background);
    item->setForeground(text);
    if (c == 0) item->setTextAlignment(Qt::AlignCenter);
    const TColor chartBackground = Settings().mData.mGraphicBackgroundColor;
    // A file in use shows its marker as on the chart, on the chart's background; otherwise the
    // colours are fixed greys on white.
    if (c == 3)
      item->setIcon(d.mUse ? MarkerGlyph(int(d.mMarkerType), d.mMarkerColor, chartBackground, chartBackground, scale)
                           : MarkerGlyph(int(d.mMarkerType), 0x808080, 0xC0C0C0, 0xFFFFFF, scale));
    if (c == 4 || c == 8)
      item->setIcon(ColourGlyph(c == 4 ? d.mMarkerColor : d.mPolygonColor, d.mUse,
                                QSize(qRound(30 * scale), qRound(12 * scale))));
    DataFilesList->setItem(row, c, item);
  }
  mDlgInitialisierung = before;
  // Renewed because the flags and values under the open editor may have changed, for instance when
  // the file was switched off. -1 stands for no previous cell.
  if (row == DataFilesList->currentRow()) UpdateCellEditor(-1, -1);
}

// The working entry goes into the settings entry of its name (none: only the
// working entry changes).
void TDialogGraphicFiles::StoreRow(int row) {
  const TClassGraFilesListElement& e = Row(row);
  if (TClassGraFilesListElement* stored = Settings().getGraDataFileSorted(e.mFileName_WIDE)) stored->CopyData(e);
}

// For changes that touch several rows at once; single edits use StoreRow and FillRow for their row
// alone.
void TDialogGraphicFiles::StoreAll() {
  for (int i = 0; i < RowCount(); ++i) {
    StoreRow(i);
    FillRow(i);
  }
}

// Uses the folder as it stands in the edit of the file's kind, since entries hold only the bare
// name.
QString TDialogGraphicFiles::PathOf(const TClassGraFilesListElement& entry) const {
  const QString folder = (IsChartSelectionFileType(entry.mFileType) ? EditWSEDir : EditMNSDir)->text();
  return QDir(folder).filePath(entry.mFileName_WIDE);
}

void TDialogGraphicFiles::ShowPath(int row) {
  if (row < 0 || row >= RowCount()) return;
  // Takes back the bold type that ShowShiftRefused may have left.
  QFont f = StatusBar->font();
  f.setBold(false);
  StatusBar->setFont(f);
  StatusBar->setText(QLatin1Char(' ') + QDir::toNativeSeparators(PathOf(Row(row))));
}

// ---------------------------------------------------------------- editing

void TDialogGraphicFiles::SetUse(int row, bool use) {
  if (row < 0 || row >= RowCount()) return;
  mGraFilesList[size_t(row)]->mData.mUse = use;
  StoreRow(row);
  FillRow(row);
}

void TDialogGraphicFiles::ToggleUse(int row) {
  if (row >= 0 && row < RowCount()) SetUse(row, !Row(row).mData.mUse);
}

// Switches all files off only when every one is on. With on, off, on the first call gives three
// times on and the second three times off.
void TDialogGraphicFiles::AllFilesOnOff() {
  const bool allOn =
      std::all_of(mGraFilesList.begin(), mGraFilesList.end(), [](const auto& e) { return e->mData.mUse; });
  for (auto& e : mGraFilesList) e->mData.mUse = !allOn;
  StoreAll();
}

// Uses exactly the files between the two rows, in either order, and switches off the rest: from 5
// to 2 leaves rows 2 to 5 on. Without a current row, from is -1 and nothing changes.
void TDialogGraphicFiles::UseRange(int from, int to) {
  if (RowCount() == 0 || from < 0) return;
  const int low = std::min(from, to), high = std::max(from, to);
  for (int i = 0; i < RowCount(); ++i) mGraFilesList[size_t(i)]->mData.mUse = i >= low && i <= high;
  StoreAll();
}

// Shared by the Ctrl+arrow keys and the step buttons of the cell editor, so both keep the same
// limits. On a yes/no column either direction flips the value.
void TDialogGraphicFiles::StepCell(int row, int column, int delta) {
  if (row < 0 || row >= RowCount()) return;
  TGraFileData& d = mGraFilesList[size_t(row)]->mData;
  if (bool* flag = BoolField(d, column)) {
    *flag = !*flag;
  } else if (column == 3) {
    // Down gives the next kind, up the previous one.
    d.mMarkerType = TGraphicMarkerType(std::clamp(int(d.mMarkerType) - delta, 0, kLastMarkerKind));
  } else if (column == 5) {
    // Held between 1 and 20, so a step up at 20 or down at 1 changes nothing.
    d.mMarkerSize = std::clamp(d.mMarkerSize + delta, 1, 20);
  } else if (column == 2) {
    // Positions start at 1. The new one is set on the whole list, so all rows are stored and
    // redrawn, not just this one.
    const int value = std::max(1, d.mFilePositionIndex + delta);
    TClassConfigGraphic::SetDrawingIndex(mGraFilesList, row, value);
    StoreAll();
    return;
  } else {
    return;
  }
  StoreRow(row);
  FillRow(row);
}

// Returns false when the text is refused or the cell is not a shift; the old value then stays.
// Column 12 is longitude, column 13 latitude.
bool TDialogGraphicFiles::SetShift(int row, int column, const QString& text) {
  if (row < 0 || row >= RowCount() || (column != 12 && column != 13)) return false;
  double value = 0.0;
  if (!ParseShift(text, value)) {
    ShowShiftRefused();
    return false;
  }
  TGraFileData& d = mGraFilesList[size_t(row)]->mData;
  (column == 12 ? d.mLongitudeShiftInDeg : d.mLatitudeShiftInDeg) = value;
  StoreRow(row);
  FillRow(row);
  // Replaces a refusal shown while typing with the file's path.
  ShowPath(row);
  return true;
}

// The message stays until ShowPath writes the next path, which happens with a good value or on
// another row.
void TDialogGraphicFiles::ShowShiftRefused() {
  QFont f = StatusBar->font();
  f.setBold(true);
  StatusBar->setFont(f);
  StatusBar->setText(QLatin1Char(' ') + Text(_DlgSelection23));
}

// Column 4 means the marker; any other column is taken as the polygon, so callers pass only 4 or
// 8.
void TDialogGraphicFiles::SetColour(int row, int column, TColor colour) {
  if (row < 0 || row >= RowCount()) return;
  TGraFileData& d = mGraFilesList[size_t(row)]->mData;
  (column == 4 ? d.mMarkerColor : d.mPolygonColor) = colour;
  StoreRow(row);
  FillRow(row);
}

// Gives one column the same value in all files, used or not. Most cases fall through to StoreAll;
// column 0 returns directly because AllFilesOnOff has stored already.
void TDialogGraphicFiles::HeaderAction(int column) {
  if (RowCount() == 0) return;
  const TGraFileData first = Row(0).mData;
  switch (column) {
    case 0: AllFilesOnOff(); return;
    case 2: TClassConfigGraphic::ResetDrawingIndex(mGraFilesList); break;
    case 3:
      for (auto& e : mGraFilesList) e->mData.mMarkerType = _Point;
      break;
    case 4:
      for (auto& e : mGraFilesList)
        e->mData.mMarkerColor = Settings().mData.mGraphicBackgroundColor != 0 ? 0 : 0xFFFFFF;
      break;
    case 5:
      for (auto& e : mGraFilesList) e->mData.mMarkerSize = 2;
      break;
    case 8:
      for (auto& e : mGraFilesList) e->mData.mPolygonColor = 0xC0C0C0;
      break;
    case 12:
      for (auto& e : mGraFilesList) e->mData.mLongitudeShiftInDeg = 0.0;
      break;
    case 13:
      for (auto& e : mGraFilesList) e->mData.mLatitudeShiftInDeg = 0.0;
      break;
    // Yes/no columns take the opposite of the first row: if row 0 says yes, all files get no,
    // whatever they had. A column without a switch, such as the name, ends here unchanged.
    default: {
      TGraFileData copy = first;
      bool* flag = BoolField(copy, column);
      if (!flag) return;
      const bool value = !*flag;
      // Dereferenced without a check, since the test on the copy has shown that this column has a
      // field.
      for (auto& e : mGraFilesList) *BoolField(e->mData, column) = value;
    }
  }
  StoreAll();
}

// A binary search over the names shown in column 1, so the rows must be in ascending order. With
// rows A, B, C, D and "c" typed it looks at B, then at C, and stops on row 2.
void TDialogGraphicFiles::GoToFile(const QString& typed) {
  if (RowCount() == 0) return;
  int low = 0, high = RowCount() - 1;
  // The first shown name not less than the typed text; the last row when all are less.
  while (low < high) {
    const int middle = (low + high) / 2;
    // The typed text is raised to upper case because FillRow shows the names that way.
    if (DataFilesList->item(middle, 1)->text().localeAwareCompare(typed.toUpper()) < 0)
      low = middle + 1;
    else
      high = middle;
  }
  DataFilesList->setCurrentCell(low, std::max(0, DataFilesList->currentColumn()));
}

// ---------------------------------------------------------------- files

void TDialogGraphicFiles::OpenFile(int row) {
  if (row < 0 || row >= RowCount()) return;
  TClassGraFilesListElement& e = *mGraFilesList[size_t(row)];
  const QString path = PathOf(e);
  {
    // The block releases the file object before the record list opens the same path.
    auto file = CreateObjectFileForName(TPlanet(Body()), path, true, false, false);
    if (!file || !file->IsValid()) {
      const TPlanet filePlanet = file ? file->GetFilePlanet() : _Unknown;
      if (!QFileInfo(path).isFile()) return;
      if (IsRealPlanet(filePlanet) && mConfig->IsOtherPlanet(filePlanet))
        ShowErrorBox(
            mConfig.get(), windowTitle(),
            Text(_DlgSelection05) + path + FormatText(Text(_DlgSelection06a), {mConfig->PlanetName(filePlanet)}));
      else
        ShowErrorBox(mConfig.get(), windowTitle(), Text(_DlgViewMeasurements26) + path);
      return;
    }
  }
  // The folders are not read again under the open list; it shows the
  // positions with this file's shifts.
  for (TFileWatch* w : {mWSEDirWatch, mMNSDirWatch}) {
    if (w) w->Suspend();
  }
  // The list may still be open when a watcher has been deleted or replaced by a new folder;
  // QPointer then turns null and the callback skips it.
  QPointer<TFileWatch> a(mWSEDirWatch), b(mMNSDirWatch);
  OpenChartRecordList(this, mGlobalConfig, path, IsChartSelectionFileType(e.mFileType), mModData.get(),
                      e.mData.mLongitudeShiftInDeg, e.mData.mLatitudeShiftInDeg, [a, b] {
                        for (TFileWatch* w : {a.data(), b.data()}) {
                          if (w) w->Resume();
                        }
                      });
}

void TDialogGraphicFiles::ShowFileInfo(int row) {
  if (row < 0 || row >= RowCount()) return;
  // Declared before the dialog, so it is destroyed after it and the pointer handed over stays
  // valid throughout.
  auto file = CreateObjectFileForName(TPlanet(Body()), PathOf(Row(row)), true, false, false);
  TDialogFileInfo dialog(this, *mConfig, file.get(), true);
  dialog.exec();
}

// ---------------------------------------------------------------- keys and mouse

bool TDialogGraphicFiles::GridKey(QKeyEvent* key) {
  // Only these three count. Qt also reports a keypad modifier, which would otherwise make the
  // Enter key of the number pad look modified.
  const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool none = mods == Qt::NoModifier, ctrl = mods == Qt::ControlModifier;
  const int row = DataFilesList->currentRow(), column = DataFilesList->currentColumn();
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (ctrl) {
        ButtonOK->setFocus();
        return true;
      }
      if (none && (column == 0 || column == 1))
        OpenFile(row);
      else if (none && (column == 12 || column == 13) && row >= 0)
        DataFilesList->editItem(DataFilesList->item(row, column));
      // A plain Enter is used up in every column, even where it does nothing, so that it does not
      // travel on to the grid.
      return none;
    case Qt::Key_Space:
      if (!none) return false;
      ToggleUse(row);
      return true;
    case Qt::Key_Insert:
    case Qt::Key_Delete:
      if (!none) return false;
      SetUse(row, key->key() == Qt::Key_Insert);
      // Moves on one row, so holding the key switches a run of files; on the last row the
      // selection stays.
      if (row + 1 < RowCount()) DataFilesList->setCurrentCell(row + 1, column);
      return true;
    case Qt::Key_A:
      if (!ctrl) return false;
      AllFilesOnOff();
      return true;
    case Qt::Key_F10: AllFilesOnOff(); return true;
    case Qt::Key_F1:
      if (ctrl)
        ShowFileInfo(row);
      else
        mConfig->CallHelpTopic(QStringLiteral("DriftChartsFiles"));
      return true;
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Right:
      if (!ctrl) return false;
      // Up and Right give +1, Down and Left -1; StepCell decides what that means for the column.
      StepCell(row, column, key->key() == Qt::Key_Up || key->key() == Qt::Key_Right ? 1 : -1);
      return true;
    default:
      // A key that yields text opens the colour chooser by way of the double click handler, which
      // also checks that the file is in use.
      if ((column == 4 || column == 8) && row >= 0 && !key->text().isEmpty()) {
        emit DataFilesList->cellDoubleClicked(row, column);
        return true;
      }
      return false;
  }
}

bool TDialogGraphicFiles::eventFilter(QObject* watched, QEvent* event) {
  // Only the header display changes here; the event still goes on to the grid.
  if (watched == DataFilesList && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    ShowHeaderFocus(DataFilesList, event->type() == QEvent::FocusIn);
  if (watched == DataFilesList && event->type() == QEvent::KeyPress) {
    if (GridKey(static_cast<QKeyEvent*>(event))) return true;
  }
  if (watched == DataFilesList->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const int row = DataFilesList->rowAt(int(mouse->position().y()));
    if (mouse->button() == Qt::LeftButton && row >= 0) {
      const auto mods = mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
      // Because the current row does not move, it stays the fixed end of the range: with row 2
      // current, Shift+click on 5 uses 2 to 5, and a following one on 3 uses 2 and 3.
      if (mods == Qt::ShiftModifier) {
        const int previous = DataFilesList->currentRow();
        UseRange(previous, row);
        return true;  // the grid stays on the row selected before
      }
      if (mods == Qt::ControlModifier) {
        ToggleUse(row);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Receives the keys that the focused control has not used.
void TDialogGraphicFiles::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F3) {
    EditGoToFile->setFocus();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    // Leaving goes through the Cancel button, as with a click. When the setting is off the key is
    // swallowed, because QDialog would close the window by itself.
    if (mGlobalConfig.mGlobalData9.mCloseWindowWithESCKey) ButtonCancel->click();
    return;
  }
  // Enter in the go-to field is passed up to the dialog after returnPressed, and QDialog would
  // answer it by pressing its default button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- in-place editors

void TDialogGraphicFiles::BuildCellEditors() {
  const double scale = mConfig->GuiScaleFactor();
  mMarkerEditor = new TGridChoiceDelegate(this);
  mMarkerEditor->mItems = [] {
    QStringList kinds;
    for (int kind = 0; kind <= kLastMarkerKind; ++kind) kinds << QString::number(kind);
    return kinds;
  };
  // The items show the markers in the row's marker colour on the chart's background.
  mMarkerEditor->mIcon = [this, scale](const QModelIndex& cell, int kind) {
    const TColor background = Settings().mData.mGraphicBackgroundColor;
    // The row is compared with the list in each callback, since an editor can ask about a cell
    // whose row is gone after a rebuild.
    const TColor outer = cell.row() < RowCount() ? Row(cell.row()).mData.mMarkerColor : 0;
    return QIcon(MarkerGlyph(kind, outer, background, background, scale));
  };
  mMarkerEditor->mIconSize = QSize(qRound(16 * scale), qRound(16 * scale));
  mMarkerEditor->mVisibleItems = kLastMarkerKind + 1;
  mMarkerEditor->mValue = [this](const QModelIndex& cell) {
    return cell.row() < RowCount() ? int(Row(cell.row()).mData.mMarkerType) : 0;
  };
  mMarkerEditor->mCommit = [this](const QModelIndex& cell, int kind) {
    if (cell.row() >= RowCount()) return;
    mGraFilesList[size_t(cell.row())]->mData.mMarkerType = TGraphicMarkerType(std::clamp(kind, 0, kLastMarkerKind));
    StoreRow(cell.row());
    FillRow(cell.row());
  };
  DataFilesList->setItemDelegateForColumn(3, mMarkerEditor);

  // Item 0 yes, item 1 no.
  mYesNoEditor = new TGridChoiceDelegate(this);
  // Read anew with every call, so the words follow a change of mSprache.
  mYesNoEditor->mItems = [this] { return QStringList{Text(_DlgGraphic27), Text(_DlgGraphic28)}; };
  mYesNoEditor->mValue = [this](const QModelIndex& cell) {
    if (cell.row() >= RowCount()) return 1;
    // A copy, because BoolField wants an entry it may change while Row gives a constant one here;
    // the pointer is used only while the copy lives.
    TGraFileData d = Row(cell.row()).mData;
    const bool* flag = BoolField(d, cell.column());
    return flag && *flag ? 0 : 1;
  };
  mYesNoEditor->mCommit = [this](const QModelIndex& cell, int item) {
    if (cell.row() >= RowCount()) return;
    if (bool* flag = BoolField(mGraFilesList[size_t(cell.row())]->mData, cell.column())) *flag = item == 0;
    StoreRow(cell.row());
    FillRow(cell.row());
  };
  for (int column = 0; column < kColumns; ++column) {
    if (IsYesNoColumn(column)) DataFilesList->setItemDelegateForColumn(column, mYesNoEditor);
  }

  mSpinEditor = new TGridStepDelegate(this);
  // The editor reports only the step; limits, storing and redrawing are left to StepCell.
  mSpinEditor->mStep = [this](const QModelIndex& cell, int delta) { StepCell(cell.row(), cell.column(), delta); };
  DataFilesList->setItemDelegateForColumn(2, mSpinEditor);
  DataFilesList->setItemDelegateForColumn(5, mSpinEditor);

  // A typed shift is checked with every change: a blank and the reason in bold
  // while it is refused, the file's path again once it is good.
  mShiftEditor = new TGridMaskedTextDelegate(this);
  // Only reports while typing; nothing is stored until mTake passes the text to SetShift, which
  // applies the same ParseShift test.
  mShiftEditor->mOnTextChanged = [this](const QModelIndex& cell, const QString& text) {
    double value = 0.0;
    if (ParseShift(text, value)) {
      ShowPath(cell.row());
      return;
    }
    ShowShiftRefused();
  };
  mShiftEditor->mTake = [this](const QModelIndex& cell, const QString& text) {
    return SetShift(cell.row(), cell.column(), text);
  };
  DataFilesList->setItemDelegateForColumn(12, mShiftEditor);
  DataFilesList->setItemDelegateForColumn(13, mShiftEditor);
}

// Moves the permanent editor from the previous cell to the current one. It appears only for a file
// in use and in the columns for position, marker, size and yes/no; shifts and colours open on
// request.
void TDialogGraphicFiles::UpdateCellEditor(int previousRow, int previousColumn) {
  const int row = DataFilesList->currentRow(), column = DataFilesList->currentColumn();
  QAbstractItemModel* model = DataFilesList->model();
  // Negative numbers become an invalid index, which tells ShowCellEditor that there is no cell to
  // leave or enter.
  const QModelIndex previous =
      previousRow >= 0 && previousColumn >= 0 ? model->index(previousRow, previousColumn) : QModelIndex();
  const QModelIndex current = row >= 0 && column >= 0 ? model->index(row, column) : QModelIndex();
  const bool wanted = current.isValid() && row < RowCount() && Row(row).mData.mUse &&
                      (column == 2 || column == 3 || column == 5 || IsYesNoColumn(column));
  ShowCellEditor(DataFilesList, previous, current, wanted);
}

void TDialogGraphicFiles::resizeEvent(QResizeEvent* event) {
  // The base class goes first; the grid is then cut to whole rows and mBelowGrid takes the rest of
  // the height.
  QDialog::resizeEvent(event);
  FitGridToWholeRows(DataFilesList, mBelowGrid);
}
