/*
 * Shows the selection files of one folder as a grid with an on/off mark per file and hands the
 * result to an averaging tool's settings. A name is kept in two places: the settings' list holds
 * the flags by file name, and mSelFilesList holds what the folder contains now, with its index
 * equal to the grid row. BuildFilesList joins the two, and SetFileUse writes a changed flag to
 * both and redraws the row. The settings' list has to be in name order before the first lookup, so
 * the constructor sorts it before it builds the list. Work happens on mConfig until done() copies
 * it to the caller.
 */
#include "averages/ui/dialog_averages_files.h"

#include "base/ui/form_helpers.h"
#include "base/file_watch.h"
#include "base/menu_images.h"
#include "selection/ui/tool_window_support.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/message_box.h"
#include "lists/ui/dialog_file_info.h"
#include "records/data_files_list.h"
#include "records/file_types.h"
#include "records/measurement_files.h"
#include "settings/config.h"
#include "settings/config_error_computation.h"
#include "settings/config_positional_averages.h"
#include "views/ui/view_selections.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The settings' list of either tool, in name order.
template <class E>
void SortByName(TFilesList<E>& list) {
  // Uses CompareDataFileNames, the comparison that also orders the shown list in BuildFilesList.
  // Entries that compare equal keep their relative order.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return CompareDataFileNames(a->mFileName_WIDE, b->mFileName_WIDE) < 0;
  });
}

// Looks the entry up by name: a known name gets just the new flag and keeps its stored file type,
// an unknown one is added at its sorted place. The list must already be in name order.
template <class E>
void StoreInto(TFilesList<E>& list, const TDialogAveragesFiles::TEntry& entry) {
  if (E* stored = GetDataFileSorted(list, entry.mFileName)) {
    stored->mUse = entry.mUse;
    return;
  }
  // The list takes ownership of the new entry, so fresh must not be used after the move.
  auto fresh = std::make_unique<E>();
  fresh->mFileType = entry.mFileType;
  fresh->mFileName_WIDE = entry.mFileName;
  fresh->mUse = entry.mUse;
  AddDataFileSorted(list, std::move(fresh));
}

}  // namespace

// The order of the steps matters: the settings are copied before anything asks for the body or a
// text, and the controls exist before the folder, the watcher and the list are set up.
TDialogAveragesFiles::TDialogAveragesFiles(TAveragesTool tool, QWidget* owner, TClassConfig& config,
                                           TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                                           const QPoint& position, TClassObjectPositionModification* modData)
    : QDialog(owner),
      mTool(tool),
      mCaller(config),
      mConfig(std::make_unique<TClassConfig>(false, true)),
      mGlobalConfig(globalConfig),
      mGlobalClipboard(globalClipboard),
      mModData(modData) {
  // Body(), Text(), the folder and the flags are read from this copy, so it has to be filled
  // before the first of them is used.
  mConfig->CopyData(config);
  setModal(true);
  setWindowIcon(PlanetIcon(Body()));
  BuildControls();
  mConfig->ScaleDialog(this);
  const double s = mConfig->GetScaleFactor();
  // The sizes are for scale 1; at 1.5 they become 624 by 704, since 703.5 is rounded up.
  setMinimumSize(int(std::lround(416 * s)), int(std::lround(469 * s)));
  QString caption = Text(Shifts() ? _DlgErrorComputation01 : _DlgPositionalAverages01) + mConfig->PlanetName(Body());
  const TConfigData& data = mConfig->Data(Body());
  // Drops just the last extension, so a settings file named mars.2020.avs appears as mars.2020.
  // Without a settings file the title ends with the planet's name.
  QString name = QFileInfo(Shifts() ? data.mErrorComputationSettingsFileNameRelativ_WIDE
                                    : data.mPositionalAveragesSettingsFileNameRelativ_WIDE)
                     .completeBaseName();
  if (!name.isEmpty()) caption += QStringLiteral("  ") + name + QLatin1Char(' ');
  setWindowTitle(caption);
  // Sets the edit field directly instead of calling SetFolder, which would write the setting back
  // and build the list before the settings' list is sorted. An empty folder stays empty text,
  // which StartWatcher takes as nothing to watch.
  const QString folder = FolderRelative();
  mEditWSEDir->setText(folder.trimmed().isEmpty() ? QString()
                                                  : QDir::toNativeSeparators(RelativeToAbsolutePath(folder)));
  // The watcher reads its folder from the edit field filled just above. Sorting comes before
  // BuildFilesList because that looks up the flag of each file found by name.
  StartWatcher();
  SortSettingsList();
  BuildFilesList();
  // The cursor starts on the first file that is on, or on the first row when none is.
  int first = 0;
  for (int i = 0; i < int(mSelFilesList.size()); ++i) {
    if (mSelFilesList[size_t(i)].mUse) {
      first = i;
      break;
    }
  }
  // Moving the cursor already shows the path through currentCellChanged; the direct call below
  // also covers an empty list, where it clears the status line.
  if (!mSelFilesList.empty()) mDataFilesList->setCurrentCell(first, 1);
  ShowFilePath(first);
  // A point counts as null when both coordinates are 0, so (0, 0) leaves the placement to Qt.
  if (!position.isNull()) move(position);
}

TDialogAveragesFiles::~TDialogAveragesFiles() = default;

// Taken from the private copy; done() uses this same index for both the copy and the caller's
// settings.
int TDialogAveragesFiles::Body() const { return mConfig->mGlobalData.mApplicationPlanet; }

QString TDialogAveragesFiles::HelpTopic() const {
  return Shifts() ? QStringLiteral("ErrorComputationFiles") : QStringLiteral("PositionalAveragesFiles");
}

QString TDialogAveragesFiles::Text(TStringID id) const { return mConfig->GetIDString(id); }

// Returns a reference into the private copy, so SetFolder can assign through it. The two tools
// have separate folder settings.
QString& TDialogAveragesFiles::FolderRelative() {
  TConfigData& data = mConfig->Data(Body());
  return Shifts() ? data.mErrorComputationConfig->mSelectionsFilesDirRelativ_WIDE
                  : data.mPositionalAveragesConfig->mSelectionsFilesDirRelativ_WIDE;
}

// Extensions without the dot; BuildFilesList turns them into patterns. Averages for Saturn, for
// example, list *.wse and *.sse, while shifts for Saturn list *.wse alone.
QStringList TDialogAveragesFiles::Extensions() const {
  QStringList ext{QStringLiteral("wse")};
  if (Body() == _Jupiter) ext << QStringLiteral("sel");
  if (Body() == _Saturn && !Shifts()) ext << QStringLiteral("sse");
  return ext;
}

// When no entry exists, use keeps the value it came with, so the caller has to initialise it.
bool TDialogAveragesFiles::StoredUse(const QString& name, bool& use) const {
  const TConfigData& data = mConfig->Data(Body());
  if (Shifts()) {
    const auto* e = data.mErrorComputationConfig->getSelDataFileSorted(name);
    if (e) use = e->mUse;
    return e != nullptr;
  }
  const auto* e = data.mPositionalAveragesConfig->getSelDataFileSorted(name);
  if (e) use = e->mUse;
  return e != nullptr;
}

// The two lists hold different entry types, which is why the work is done in a template. The
// caller's settings are not touched here.
void TDialogAveragesFiles::StoreUse(const TEntry& e) {
  TConfigData& data = mConfig->Data(Body());
  if (Shifts())
    StoreInto(data.mErrorComputationConfig->mDataFilesList, e);
  else
    StoreInto(data.mPositionalAveragesConfig->mDataFilesList, e);
}

// One sort at opening is enough, because StoreInto adds later entries through AddDataFileSorted.
void TDialogAveragesFiles::SortSettingsList() {
  TConfigData& data = mConfig->Data(Body());
  if (Shifts())
    SortByName(data.mErrorComputationConfig->mDataFilesList);
  else
    SortByName(data.mPositionalAveragesConfig->mDataFilesList);
}

// ---------------------------------------------------------------- building

void TDialogAveragesFiles::BuildControls() {
  // The controls are children of the dialog, so Qt deletes them with it and the member pointers
  // own nothing.
  auto* top = new QVBoxLayout(this);
  auto* folderRow = new QGridLayout();
  auto* labelDir = new QLabel(Text(_DlgSelectDirectory_WSE), this);
  mEditWSEDir = new QLineEdit(this);
  ShowReadOnly(mEditWSEDir);
  mButtonSelectWSEDir = new QToolButton(this);
  mButtonSelectWSEDir->setText(QStringLiteral("..."));
  mButtonSelectWSEDir->setToolTip(mConfig->GetIDStringWithoutUnderline(_DlgSelectDirectory_WSE));
  // The label's shortcut key leads to the browse button, since the field next to it is read-only.
  labelDir->setBuddy(mButtonSelectWSEDir);
  folderRow->addWidget(labelDir, 0, 0, 1, 2);
  folderRow->addWidget(mEditWSEDir, 1, 0);
  folderRow->addWidget(mButtonSelectWSEDir, 1, 1);
  auto* labelGoTo = new QLabel(Text(_DlgGraphic07), this);
  mEditGoToFile = new QLineEdit(this);
  labelGoTo->setBuddy(mEditGoToFile);
  folderRow->addWidget(labelGoTo, 2, 0, 1, 2);
  folderRow->addWidget(mEditGoToFile, 3, 0, 1, 2);
  top->addLayout(folderRow);

  mDataFilesList = new QTableWidget(0, 2, this);
  mDataFilesList->setHorizontalHeaderLabels({QStringLiteral("+"), Text(_DlgGraphic14)});
  mDataFilesList->verticalHeader()->setVisible(false);
  mDataFilesList->horizontalHeader()->setStretchLastSection(true);
  mDataFilesList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  mDataFilesList->setSelectionMode(QAbstractItemView::SingleSelection);
  mDataFilesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  mDataFilesList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mDataFilesList->setContextMenuPolicy(Qt::CustomContextMenu);
  // Both filters are needed: key presses arrive at the table itself, mouse events at its viewport.
  // eventFilter tells the two apart.
  mDataFilesList->installEventFilter(this);
  mDataFilesList->viewport()->installEventFilter(this);
  mDataFilesList->setMinimumHeight(260);
  top->addWidget(mDataFilesList, 1);

  auto* buttons = new QHBoxLayout();
  auto* ok = mButtonOK = new QPushButton(Text(_DlgSelection51), this);
  auto* cancel = new QPushButton(Text(_DlgSelection52), this);
  auto* help = new QPushButton(Text(_DlgSelection20), this);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
  // one of them while the user works in another control.
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);
  help->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  top->addLayout(buttons);
  mStatusBar = new QLabel(this);
  mStatusBar->setFrameShape(QFrame::StyledPanel);
  top->addWidget(mStatusBar);

  mPopupMenuFileList = new QMenu(this);
  // An empty key leaves the menu entry without a shortcut text.
  const auto add = [this](TStringID id, const QString& key, std::function<void()> f) {
    QAction* a = mPopupMenuFileList->addAction(Text(id), this, std::move(f));
    if (!key.isEmpty()) a->setShortcut(QKeySequence(key));
    a->setShortcutContext(Qt::WidgetShortcut);  // the grid's key handler acts; the menu only shows the keys
    return a;
  };
  QAction* open = add(_DlgSelection25, QString(), [this] { OpenCurrentFile(); });
  // The default entry matches a double click on the name column.
  mPopupMenuFileList->setDefaultAction(open);
  add(_DlgSelection26, QStringLiteral("Ctrl+F1"), [this] { ShowFileInfo(); });
  add(_DlgSelection27, QString(), [this] { ToggleFile(CurrentIndex()); });
  mPopupMenuFileList->addSeparator();
  add(_DlgSelection28, QStringLiteral("F10"), [this] { ToggleAllFiles(); });

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { mConfig->CallHelpTopic(HelpTopic()); });
  // Browsing starts at the shown folder, or at the data path when none is set. A cancelled dialog
  // returns an empty string, which must not clear the folder.
  connect(mButtonSelectWSEDir, &QToolButton::clicked, this, [this] {
    const QString start = mEditWSEDir->text().trimmed().isEmpty() ? mConfig->GetDataPath() : mEditWSEDir->text();
    const QString folder =
        QFileDialog::getExistingDirectory(this, mConfig->GetIDStringWithoutUnderline(_DlgSelectDirectory_WSE), start);
    if (!folder.isEmpty()) SetFolder(folder);
  });
  connect(mEditGoToFile, &QLineEdit::textChanged, this, [this](const QString& t) { GoTo(t); });
  // Changes made while the grid is being filled are ignored, so they disturb neither the status
  // line nor the remembered row. The previous row is kept for FilesListClick, which gets it in
  // eventFilter.
  connect(mDataFilesList, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
    if (mFilling) return;
    mOldMarkedRow = previous;
    ShowFilePath(row);
  });
  // The first column holds the mark, so a double click there switches the file. Elsewhere it opens
  // the current file, which is the clicked one because the press has already moved the cursor.
  connect(mDataFilesList, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
    if (column == 0)
      ToggleFile(row);
    else
      OpenCurrentFile();
  });
  connect(mDataFilesList->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int section) {
    if (section == 0) ToggleAllFiles();
  });
  // With an empty list the menu still opens, but its entries are disabled. The point is in
  // viewport coordinates, hence the mapping through the viewport.
  connect(mDataFilesList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const bool any = !mSelFilesList.empty();
    for (QAction* a : mPopupMenuFileList->actions()) a->setEnabled(any);
    mPopupMenuFileList->popup(mDataFilesList->viewport()->mapToGlobal(at));
  });
}

// ---------------------------------------------------------------- the folder and the list

void TDialogAveragesFiles::StartWatcher() {
  // The former watcher goes first, so a folder that was left sends no more notices. The pointer is
  // reset because an empty folder returns early, and OpenCurrentFile tests it.
  delete mWSEDirWatch;
  mWSEDirWatch = nullptr;
  const QString folder = mEditWSEDir->text().trimmed();
  if (folder.isEmpty()) return;
  // A child of the window: it goes with the window, so no notice reaches it while it is destroyed.
  mWSEDirWatch = new TFileWatch(folder, this, TFileWatch::TMode::kFolder);
  connect(mWSEDirWatch, &TFileWatch::FileChanged, this, &TDialogAveragesFiles::Refresh);
}

// Field, setting, watcher and list have to change together and in this order: StartWatcher reads
// the field, BuildFilesList reads the setting. On Windows, D:/obs/../jup/ is cleaned and shown as
// D:\jup.
void TDialogAveragesFiles::SetFolder(const QString& folder) {
  const QString clean = folder.trimmed().isEmpty() ? QString() : QDir::toNativeSeparators(QDir::cleanPath(folder));
  mEditWSEDir->setText(clean);
  // The entries of the former folder stay: a file of the same name takes its flag.
  FolderRelative() = clean.isEmpty() ? QString() : AbsoluteToRelativePath(clean);
  StartWatcher();
  BuildFilesList();
}

// Rebuilds mSelFilesList from the folder and takes each flag from the settings by file name. A
// file the settings do not know starts off and gets its entry at once.
void TDialogAveragesFiles::BuildFilesList() {
  mSelFilesList.clear();
  const QString folder = FolderRelative();
  // No folder lists nothing (not the root of the drive).
  const QDir dir(RelativeToAbsolutePath(folder));
  if (!folder.trimmed().isEmpty() && dir.exists()) {
    QStringList patterns;
    for (const QString& e : Extensions()) patterns << QStringLiteral("*.") + e;
    // Hidden and system files have to be asked for, or QDir leaves them out. The names come
    // without a path, and the patterns ignore case.
    for (const QString& name : dir.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System)) {
      TEntry entry;
      entry.mFileName = name;
      entry.mFileType = TTaliskorFileType(GetFileTypeFromFileName(name));
      bool use = false;
      if (StoredUse(name, use)) {
        entry.mUse = use;
      } else {
        StoreUse(entry);
      }
      mSelFilesList.push_back(entry);
    }
  }
  // The grid row is used as the index into this vector, so the order must be final before FillGrid
  // runs.
  std::stable_sort(mSelFilesList.begin(), mSelFilesList.end(),
                   [](const TEntry& a, const TEntry& b) { return CompareDataFileNames(a.mFileName, b.mFileName) < 0; });
  // Counts the settings' entries, not the rows: with 5 files in the folder and 3 more entries kept
  // from elsewhere the number is 8.
  TConfigData& data = mConfig->Data(Body());
  if (Shifts())
    data.mErrorComputationConfig->mData.mNumberOfDataFiles =
        int32_t(data.mErrorComputationConfig->mDataFilesList.size());
  else
    data.mPositionalAveragesConfig->mData.mNumberOfDataFiles =
        int32_t(data.mPositionalAveragesConfig->mDataFilesList.size());
  FillGrid();
}

// The index is read first, because the rebuild changes the list it is checked against. The row
// number is carried over, not the file name, so after a file above has come or gone the cursor
// stands on a neighbour.
void TDialogAveragesFiles::Refresh() {
  const int current = CurrentIndex();
  BuildFilesList();
  if (current >= 0 && current < int(mSelFilesList.size())) mDataFilesList->setCurrentCell(current, 1);
}

// setRowCount can move the current cell when rows vanish; mFilling keeps the cell handler quiet
// until the rows match the list again.
void TDialogAveragesFiles::FillGrid() {
  mFilling = true;
  mDataFilesList->setRowCount(int(mSelFilesList.size()));
  for (int i = 0; i < int(mSelFilesList.size()); ++i) FillGridRow(i);
  mFilling = false;
}

void TDialogAveragesFiles::FillGridRow(int index) {
  if (index < 0 || index >= int(mSelFilesList.size())) return;
  // Saved and restored rather than cleared, so that a call from within FillGrid does not lift the
  // guard after the first row.
  const bool saved = mFilling;
  mFilling = true;
  const TEntry& e = mSelFilesList[size_t(index)];
  // The mark is plain text, not an item check state, so a changed flag shows after the row is
  // filled again. The name loses its last extension and is in capitals: m2003a.wse appears as
  // M2003A.
  const QStringList cells{e.mUse ? QStringLiteral("\u2611") : QStringLiteral("\u2610"),
                          QFileInfo(e.mFileName).completeBaseName().toUpper()};
  for (int c = 0; c < 2; ++c) {
    auto* item = new QTableWidgetItem(cells[c]);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setForeground(e.mUse ? QColor(Qt::black) : QColor(128, 128, 128));
    if (c == 0) item->setTextAlignment(Qt::AlignCenter);
    // The table owns the new item and deletes the one it replaces.
    mDataFilesList->setItem(index, c, item);
  }
  mFilling = saved;
}

// Returns -1 when no row is current or the row lies outside the list, so callers need one test
// before they use the index.
int TDialogAveragesFiles::CurrentIndex() const {
  const int row = mDataFilesList->currentRow();
  return row >= 0 && row < int(mSelFilesList.size()) ? row : -1;
}

// Does not check the index; the callers do that first. The folder is the absolute one shown in the
// field, not the relative one from the settings.
QString TDialogAveragesFiles::PathOf(int index) const {
  return mEditWSEDir->text() + QDir::separator() + mSelFilesList[size_t(index)].mFileName;
}

void TDialogAveragesFiles::ShowFilePath(int index) {
  if (index < 0 || index >= int(mSelFilesList.size())) {
    mStatusBar->setText(QString());
    return;
  }
  mStatusBar->setText(QLatin1Char(' ') + PathOf(index));
}

// ---------------------------------------------------------------- switching files

void TDialogAveragesFiles::SetFileUse(int index, bool on) {
  // The switching commands end here, so that the entry, the private settings and the drawn row
  // agree. An index outside the list is ignored, which lets callers pass -1.
  if (index < 0 || index >= int(mSelFilesList.size())) return;
  TEntry& e = mSelFilesList[size_t(index)];
  e.mUse = on;
  StoreUse(e);
  FillGridRow(index);
}

void TDialogAveragesFiles::ToggleFile(int index) {
  if (index < 0 || index >= int(mSelFilesList.size())) return;
  SetFileUse(index, !mSelFilesList[size_t(index)].mUse);
}

void TDialogAveragesFiles::ToggleAllFiles() {
  // Switches everything on unless everything is on already: with 3 of 5 files on, the first call
  // gives 5 on and the second gives none.
  const bool allOn = std::all_of(mSelFilesList.begin(), mSelFilesList.end(), [](const TEntry& e) { return e.mUse; });
  for (int i = 0; i < int(mSelFilesList.size()); ++i) SetFileUse(i, !allOn);
}

void TDialogAveragesFiles::SwitchRange(int from, int to) {
  // With 8 files, SwitchRange(5, 2) leaves rows 2 to 5 on and 0, 1, 6 and 7 off. The loop runs
  // over existing rows, so a bound outside the list does no harm.
  if (from > to) std::swap(from, to);
  for (int i = 0; i < int(mSelFilesList.size()); ++i) SetFileUse(i, i >= from && i <= to);
}

void TDialogAveragesFiles::GoTo(const QString& text) {
  const int n = int(mSelFilesList.size());
  // Emptying the field leaves the cursor where it is.
  if (n == 0 || text.isEmpty()) return;
  // The first file whose shown name is not below the text; the last when none.
  int found = n - 1;
  for (int i = 0; i < n; ++i) {
    // Compares the text as the grid shows it, in capitals and without the extension. With A1, B2
    // and C3 listed, typing b goes to B2 and z goes to C3.
    const QString shown = QFileInfo(mSelFilesList[size_t(i)].mFileName).completeBaseName().toUpper();
    if (QString::localeAwareCompare(shown, text.toUpper()) >= 0) {
      found = i;
      break;
    }
  }
  mDataFilesList->setCurrentCell(found, 1);
}

// ---------------------------------------------------------------- the current file

void TDialogAveragesFiles::OpenCurrentFile() {
  const int index = CurrentIndex();
  if (index < 0) return;
  const QString path = PathOf(index);
  const TPlanet body = TPlanet(Body());
  // An existing file has to load as valid before the view opens. If it belongs to another planet,
  // the message names that planet; otherwise a general text is shown with the path.
  if (QFileInfo(path).isFile()) {
    TClassObjectFileWSE file(body, path, true, false, false);
    if (!file.IsValid()) {
      const TPlanet filePlanet = file.GetFilePlanet();
      if (IsRealPlanet(filePlanet) && mConfig->IsOtherPlanet(filePlanet))
        ShowErrorBox(
            mConfig.get(), QString(),
            Text(_DlgSelection05) + path + FormatText(Text(_DlgSelection06a), {mConfig->PlanetName(filePlanet)}));
      else
        ShowErrorBox(mConfig.get(), QString(), Text(_DlgViewMeasurements26) + path);
      return;
    }
  }
  // The view works with the program's settings and the caller's modification data, not with this
  // dialog's private copy.
  auto* view = new TDialogViewSelections(mGlobalConfig, path, true, -1, mModData, nullptr, nullptr, false, this);
  // The folder is not read again under the open list.
  if (mWSEDirWatch) mWSEDirWatch->Suspend();
  // StartWatcher may replace the watcher while the view exists. The guarded pointer then reads
  // null and Resume is skipped, where a plain pointer would dangle.
  QPointer<TFileWatch> watch(mWSEDirWatch);
  connect(view, &QObject::destroyed, this, [watch] {
    if (watch) watch->Resume();
  });
  // Without this, closing would just hide the view; destroyed would not come and the watcher would
  // stay suspended. show() returns at once, so the resuming cannot simply follow it.
  view->setAttribute(Qt::WA_DeleteOnClose);
  view->setWindowFlag(Qt::Window);
  view->setWindowModality(Qt::ApplicationModal);
  view->show();
}

void TDialogAveragesFiles::ShowFileInfo() {
  const int index = CurrentIndex();
  if (index < 0) return;
  // The file object lives on the stack and the dialog gets its address; exec() blocks until the
  // dialog is closed, so the object outlives its use.
  TClassObjectFileWSE file(TPlanet(Body()), PathOf(index), true, false, false);
  TDialogFileInfo dialog(this, *mConfig, &file, true);
  dialog.exec();
}

// ---------------------------------------------------------------- keys and mouse

bool TDialogAveragesFiles::GridKey(QKeyEvent* key) {
  // Returns true when the key is used up; with false the table handles it itself. The keypad flag
  // is masked out, so Enter on the keypad counts as a plain Enter.
  const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool none = mods == Qt::NoModifier, ctrl = mods == Qt::ControlModifier;
  const int index = CurrentIndex();
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (ctrl) {
        // Moves the focus to OK but does not accept the dialog.
        mButtonOK->setFocus();
        return true;
      }
      if (!none) return false;
      OpenCurrentFile();
      return true;
    case Qt::Key_F1:
      if (none) mConfig->CallHelpTopic(HelpTopic());
      if (ctrl) ShowFileInfo();
      return none || ctrl;
    case Qt::Key_Space:
      if (!none) return false;
      // Without a current file the index is -1 and ToggleFile does nothing, yet the key still
      // counts as used.
      ToggleFile(index);
      return true;
    case Qt::Key_Insert:
    case Qt::Key_Delete:
      if (!none || index < 0) return false;
      // Insert switches on, Delete switches off, and the cursor then moves down, so repeated
      // presses run through the list. On the last row it stays put.
      SetFileUse(index, key->key() == Qt::Key_Insert);
      if (index + 1 < int(mSelFilesList.size())) mDataFilesList->setCurrentCell(index + 1, 1);
      return true;
    case Qt::Key_A:
      if (!ctrl) return false;
      ToggleAllFiles();
      return true;
    case Qt::Key_F10:
      if (!none) return false;
      ToggleAllFiles();
      return true;
    default: return false;
  }
}

// Key presses used by GridKey stop here. A mouse release is passed on after FilesListClick has
// seen it, so the table can finish its own handling.
bool TDialogAveragesFiles::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mDataFilesList && event->type() == QEvent::KeyPress) {
    if (GridKey(static_cast<QKeyEvent*>(event))) return true;
  }
  if (watched == mDataFilesList->viewport() && event->type() == QEvent::MouseButtonRelease) {
    FilesListClick(
        mDataFilesList, static_cast<QMouseEvent*>(event), CurrentIndex(), mOldMarkedRow, mFilling,
        [this](int index) { ToggleFile(index); }, [this](int from, int to) { SwitchRange(from, to); });
  }
  return QDialog::eventFilter(watched, event);
}

// Receives the keys the focused control did not use. The keypad flag is removed so that it does
// not count as a modifier for F3.
void TDialogAveragesFiles::keyPressEvent(QKeyEvent* event) {
  const auto mods = event->modifiers() & ~Qt::KeypadModifier;
  if (event->key() == Qt::Key_F3 && mods == Qt::NoModifier) {
    mEditGoToFile->setFocus();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    // QDialog would close on Escape by itself, so the key is accepted here even when the setting
    // forbids closing.
    if (mConfig->mGlobalData9.mCloseWindowWithESCKey) reject();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;  // no default button
  QDialog::keyPressEvent(event);
}

// OK, Cancel and Escape meet here, since accept() and reject() both end in done(). With any result
// but Accepted the private copy is simply dropped.
void TDialogAveragesFiles::done(int result) {
  if (result == QDialog::Accepted) {
    // The folder, the flags (also of files that left the folder) and the
    // rest of the tool's settings go back; the caller's modification data
    // stay as they are now.
    const int body = Body();
    TConfigData& mine = mConfig->Data(body);
    TConfigData& theirs = mCaller.Data(body);
    if (Shifts()) {
      theirs.mErrorComputationSettingsFileNameRelativ_WIDE = mine.mErrorComputationSettingsFileNameRelativ_WIDE;
      // CopyData below carries the whole settings object, modification data included. Putting the
      // current data into the copy first keeps it from bringing back those from the opening of the
      // dialog.
      if (mModData) mine.mErrorComputationConfig->mModData.CopyData(*mModData);
      theirs.mErrorComputationConfig->CopyData(*mine.mErrorComputationConfig);
    } else {
      theirs.mPositionalAveragesSettingsFileNameRelativ_WIDE = mine.mPositionalAveragesSettingsFileNameRelativ_WIDE;
      if (mModData) mine.mPositionalAveragesConfig->mModData.CopyData(*mModData);
      theirs.mPositionalAveragesConfig->CopyData(*mine.mPositionalAveragesConfig);
    }
  }
  // Closes the dialog after the settings are back, so code that continues after exec() already
  // finds them.
  QDialog::done(result);
}
