/*
 * Lets the user pick the timing and measurement files of a selection and give them longitude
 * shifts per orientation. BuildFilesList scans the folders into mSelFilesList, whose index is the
 * grid row, and matches the files by name with the settings' own list. Toggles and shift commands
 * write to the row's entry and to its twin in the settings, then redraw. A changed folder, a
 * switched kind or a watcher's notice leads back to BuildFilesList. Two flags, mDlgInitialisierung
 * and mFilling, keep signals raised by the code from being taken for user input.
 */
#include "selection/ui/dialog_selection_files.h"

#include "base/ui/form_helpers.h"
#include "base/file_watch.h"
#include "selection/ui/tool_window_support.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/message_box.h"
#include "lists/ui/dialog_file_info.h"
#include "records/file_types.h"
#include "records/measurement_files.h"
#include "records/position_modification.h"
#include "selection/selection_inputs.h"
#include "settings/config.h"
#include "views/ui/view_cmt.h"
#include "views/ui/view_measurements.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// An orientation k runs from 0 to 4 and stands in grid column k + 2, on key F5 + k. Index 4 is the
// one shift that measurement files have too; the others apply to timings.
constexpr int kShiftColumns = 5;
// The orientation columns: SR, SV, NR, NV and the class IR.
const char* const kOrientationTexts[kShiftColumns] = {"SR", "SV", "NR", "NV", "*"};

// Returns a reference, so callers can read and set the switch. k is not checked here and must lie
// in 0 to 4; the order has to match kOrientationTexts and ShiftOf.
bool& SwitchOf(TSelFileData& d, int k) {
  bool* switches[] = {&d.mUseOfsSR, &d.mUseOfsSV, &d.mUseOfsNR, &d.mUseOfsNV, &d.mUseOfsIR};
  return *switches[k];
}

// The shift in degrees that belongs to SwitchOf with the same k, under the same precondition.
double& ShiftOf(TSelFileData& d, int k) {
  double* shifts[] = {&d.mOfsSR_Deg, &d.mOfsSV_Deg, &d.mOfsNR_Deg, &d.mOfsNV_Deg, &d.mOfsIR_Deg};
  return *shifts[k];
}

// The shift cells' editor: Enter on a shift that is no number from -360 to
// 360 keeps the editor open with what was typed, and the status line says why.
class TShiftEditDelegate : public QStyledItemDelegate {
 public:
  // What happens on a refusal is the caller's affair; the dialog passes a function that writes to
  // its status line.
  TShiftEditDelegate(QObject* parent, std::function<void()> refused)
      : QStyledItemDelegate(parent), mRefused(std::move(refused)) {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      auto* editor = qobject_cast<QLineEdit*>(object);
      double value = 0.0;
      // Returning true swallows the key, so the base delegate never sees the Enter that would
      // commit and close the editor. Text committed in another way, such as by leaving the cell,
      // is checked again in SetShift.
      if (editor && (key == Qt::Key_Return || key == Qt::Key_Enter) && !ParseShift(editor->text(), value)) {
        mRefused();
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  std::function<void()> mRefused;
};

// The second colour of each pair is the darker one, for the current row.
const QColor kTimingOn(188, 207, 184), kTimingOnCurrent(153, 182, 146);
const QColor kMeasurementOn(211, 182, 188), kMeasurementOnCurrent(188, 149, 157);

}  // namespace

// The order matters: the controls must exist before the settings are shown in them, the watchers
// read their folders from the filled fields, and the file list comes last.
TDialogSelectionFiles::TDialogSelectionFiles(QWidget* owner, TClassConfig& config, TClassConfig& globalConfig,
                                             TClassClipboard* globalClipboard, const QPoint& position,
                                             TClassObjectPositionModification* modData)
    : TSelectionSubDialog(owner, config, position),
      mGlobalConfig(globalConfig),
      mGlobalClipboard(globalClipboard),
      mModData(modData) {
  BuildControls();
  BuildMenu();
  SetCaption();
  mConfig->ScaleDialog(this);
  TransferToControls();
  // Must come before BuildFilesList, which returns at once while this flag is set.
  mDlgInitialisierung = false;
  StartWatcher(true);
  StartWatcher(false);
  BuildFilesList();
  // The cursor starts on the first file in use: with off, on, on it is row 1. When none is in use
  // it is row 0.
  int first = 0;
  for (int i = 0; i < int(mSelFilesList.size()); ++i) {
    if (mSelFilesList[size_t(i)]->mData.mUse) {
      first = i;
      break;
    }
  }
  if (!mSelFilesList.empty()) mDataFilesList->setCurrentCell(first, 1);
  // With an empty list this clears the status line.
  ShowFilePath(first);
}

TDialogSelectionFiles::~TDialogSelectionFiles() = default;

// Decides on the timing folder, the five shift columns and the menu entries for shifts.
bool TDialogSelectionFiles::IsJS() const { return Body() == _Jupiter || Body() == _Saturn; }

// Tells timings from measurements by the file type, which BuildFilesList derives from the file
// name. The answer selects the folder of a file and the shifts it may have.
bool TDialogSelectionFiles::IsTiming(const TClassSelFilesListElement& e) {
  return e.mFileType == _ftPcKIRVAZmp || e.mFileType == _ftPcDOLTAZmp || e.mFileType == _ftTaliskorCmt;
}

// The twin of a row's entry in the settings, found by file name without folder. Callers test the
// result for null.
TClassSelFilesListElement* TDialogSelectionFiles::SettingsEntry(const TClassSelFilesListElement& e) {
  return Settings().getSelDataFileSorted(e.mFileName_WIDE);
}

// The connections come last, since they use the widgets made before. The status line is created
// with the button row, after the grid whose editor writes to it, which works because that happens
// only during editing.
void TDialogSelectionFiles::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  BuildFolderRows(layout);
  BuildFileList(layout);
  BuildButtonRow(layout);
  ConnectFolderControls();
  ConnectFileList();
}

// Timing and measurement folders; timings exist for Jupiter and Saturn only.
void TDialogSelectionFiles::BuildFolderRows(QVBoxLayout* layout) {
  auto* folders = new QGridLayout();
  mCheckShowCMT = new QCheckBox(Text(_DlgSelection16), this);
  mEditCMTDir = new QLineEdit(this);
  ShowReadOnly(mEditCMTDir);
  mButtonSelectCMTDir = new QToolButton(this);
  mButtonSelectCMTDir->setText(QStringLiteral("..."));
  mButtonSelectCMTDir->setToolTip(Text(_DlgSelectDirectory_CMT));
  mCheckShowMEA = new QCheckBox(Text(_DlgSelection22), this);
  mEditMEADir = new QLineEdit(this);
  ShowReadOnly(mEditMEADir);
  mButtonSelectMEADir = new QToolButton(this);
  mButtonSelectMEADir->setText(QStringLiteral("..."));
  mButtonSelectMEADir->setToolTip(Text(_DlgSelectDirectory_MEA));
  folders->addWidget(mCheckShowCMT, 0, 0, 1, 2);
  folders->addWidget(mEditCMTDir, 1, 0);
  folders->addWidget(mButtonSelectCMTDir, 1, 1);
  folders->addWidget(mCheckShowMEA, 2, 0, 1, 2);
  folders->addWidget(mEditMEADir, 3, 0);
  folders->addWidget(mButtonSelectMEADir, 3, 1);
  // The timing controls are hidden and not left out for other bodies, so the remaining methods can
  // use their pointers without a test.
  const bool js = IsJS();
  for (QWidget* w : {static_cast<QWidget*>(mCheckShowCMT), static_cast<QWidget*>(mEditCMTDir),
                     static_cast<QWidget*>(mButtonSelectCMTDir)})
    w->setVisible(js);
  layout->addLayout(folders);
}

// Go-to field and the file grid with a shift column per orientation (Jupiter and Saturn).
void TDialogSelectionFiles::BuildFileList(QVBoxLayout* layout) {
  const bool js = IsJS();
  auto* goTo = new QHBoxLayout();
  auto* labelGoTo = new QLabel(Text(_DlgSelection97), this);
  mEditGoToObserver = new QLineEdit(this);
  goTo->addWidget(labelGoTo);
  goTo->addWidget(mEditGoToObserver);
  goTo->addStretch();
  layout->addLayout(goTo);
  // Column 0 is the check mark and column 1 the name; Jupiter and Saturn add columns 2 to 6, which
  // makes seven.
  mDataFilesList = new QTableWidget(0, js ? 2 + kShiftColumns : 2, this);
  QStringList headers{QStringLiteral("+"), Text(_DlgSelection07)};
  if (js) {
    for (const char* o : kOrientationTexts) headers << QLatin1String(o);
  }
  mDataFilesList->setHorizontalHeaderLabels(headers);
  mDataFilesList->setSelectionMode(QAbstractItemView::SingleSelection);
  // These triggers take effect only on cells marked editable, and FillGridRow marks just the shift
  // cells that show a value.
  mDataFilesList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
  mDataFilesList->verticalHeader()->setVisible(false);
  mDataFilesList->setContextMenuPolicy(Qt::CustomContextMenu);
  // Widths are given for scale 1 and rounded after scaling: at 1.5 the columns of 28 and 150
  // become 42 and 225.
  const double s = mConfig->GetScaleFactor();
  mDataFilesList->setColumnWidth(0, int(std::lround(28 * s)));
  mDataFilesList->setColumnWidth(1, int(std::lround(150 * s)));
  for (int c = 2; c < mDataFilesList->columnCount(); ++c) mDataFilesList->setColumnWidth(c, int(std::lround(48 * s)));
  // Without shift columns the name is the last column and takes up the rest of the width.
  mDataFilesList->horizontalHeader()->setStretchLastSection(!js);
  mDataFilesList->setMinimumSize(int(std::lround((js ? 440 : 300) * s)), int(std::lround(220 * s)));
  // Keys arrive at the table itself but mouse events at its viewport, so eventFilter has to watch
  // both.
  mDataFilesList->installEventFilter(this);
  mDataFilesList->viewport()->installEventFilter(this);
  // The refusal is written in bold; ShowFilePath returns the line to normal weight.
  mDataFilesList->setItemDelegate(new TShiftEditDelegate(mDataFilesList, [this] {
    QFont f = mStatusBar->font();
    f.setBold(true);
    mStatusBar->setFont(f);
    mStatusBar->setText(QLatin1Char(' ') + Text(_DlgSelection23));
  }));
  layout->addWidget(mDataFilesList, 1);
}

void TDialogSelectionFiles::BuildButtonRow(QVBoxLayout* layout) {
  auto* buttons = new QHBoxLayout();
  auto* ok = new QPushButton(Text(_DlgSelection51), this);
  auto* cancel = new QPushButton(Text(_DlgSelection52), this);
  auto* help = new QPushButton(Text(_DlgSelection20), this);
  buttons->addStretch();
  for (QPushButton* b : {ok, cancel, help}) {
    // Otherwise a dialog's push buttons could take Enter as a click, while here Enter belongs to
    // the grid and the go-to field.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  mStatusBar = NewStatusBar(this);
  mStatusBar->setWordWrap(false);
  layout->addWidget(mStatusBar);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { mConfig->CallHelpTopic(QStringLiteral("SelectionFiles")); });
}

void TDialogSelectionFiles::ConnectFolderControls() {
  for (bool timing : {true, false}) {
    QToolButton* button = timing ? mButtonSelectCMTDir : mButtonSelectMEADir;
    connect(button, &QToolButton::clicked, this, [this, timing] {
      QLineEdit* edit = timing ? mEditCMTDir : mEditMEADir;
      const QString start = edit->text().trimmed().isEmpty() ? mConfig->GetDataPath() : edit->text();
      const QString folder = QFileDialog::getExistingDirectory(
          this, Text(timing ? _DlgSelectDirectory_CMT : _DlgSelectDirectory_MEA), start);
      // A cancelled folder dialog returns an empty string, and the old folder stays.
      if (!folder.isEmpty()) SetFolder(timing, folder);
    });
    QCheckBox* check = timing ? mCheckShowCMT : mCheckShowMEA;
    connect(check, &QCheckBox::toggled, this, [this, timing](bool on) {
      // The check box also emits this signal when TransferToControls or SetKindUsed sets it; the
      // flag keeps that from rebuilding the list a second time.
      if (!mDlgInitialisierung) SetKindUsed(timing, on);
    });
  }
}

void TDialogSelectionFiles::ConnectFileList() {
  // The cursor follows each typed character; Enter in the field also moves the focus to the grid.
  connect(mEditGoToObserver, &QLineEdit::textChanged, this, [this](const QString& t) { GoTo(t); });
  connect(mEditGoToObserver, &QLineEdit::returnPressed, this, [this] {
    GoTo(mEditGoToObserver->text());
    mDataFilesList->setFocus();
  });
  connect(mDataFilesList, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
    // Refilling the grid can move the cursor without the user, so such changes do not count.
    // Otherwise the row left behind is kept for the mouse handling, which gets it as the previous
    // row.
    if (mFilling) return;
    mOldMarkedRow = previousRow;
    ShowFilePath(row);
  });
  connect(mDataFilesList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // The signal also comes when FillGridRow puts new items in; without the test each redraw would
    // be taken for typed shifts.
    if (!mFilling) CommitShiftEdit(item);
  });
  connect(mDataFilesList, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
    // A double click on a shift column is left to the table, which opens the cell editor.
    if (column == 0)
      ToggleFile(row);
    else if (column == 1)
      OpenCurrentFile();
  });
  connect(mDataFilesList->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int column) {
    // A double click on a header acts on all files: column 2 is orientation 0, column 6
    // orientation 4.
    if (column == 0)
      ToggleAllFiles();
    else if (column >= 2)
      ToggleSwitchOfAll(column - 2);
  });
  // The position arrives in viewport coordinates, hence the mapping from the viewport and not from
  // the table.
  connect(mDataFilesList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { mPopupMenuFileList->exec(mDataFilesList->viewport()->mapToGlobal(p)); });
}

void TDialogSelectionFiles::BuildMenu() {
  mPopupMenuFileList = new QMenu(this);
  const bool js = IsJS();
  const auto add = [this](TStringID id, const QString& key, std::function<void()> f) {
    QAction* a = mPopupMenuFileList->addAction(Text(id), this, std::move(f));
    if (!key.isEmpty()) a->setShortcut(QKeySequence(key));
    a->setShortcutContext(Qt::WidgetShortcut);  // the grid's key handler acts; the menu only shows the keys
    return a;
  };
  QAction* open = add(_DlgSelection25, QString(), [this] { OpenCurrentFile(); });
  mPopupMenuFileList->setDefaultAction(open);
  add(_DlgSelection26, QStringLiteral("Ctrl+F1"), [this] { ShowFileInfo(); });
  add(_DlgSelection27, QString(), [this] { ToggleFile(CurrentIndex()); });
  add(_DlgSelection28, QStringLiteral("F10"), [this] { ToggleAllFiles(); });
  QList<QAction*> jsOnly;
  mPopupMenuFileList->addSeparator();
  const TStringID fileSwitch[] = {_DlgSelection29, _DlgSelection30, _DlgSelection31, _DlgSelection32, _DlgSelection33};
  const TStringID columnSwitch[] = {_DlgSelection34, _DlgSelection35, _DlgSelection36, _DlgSelection37,
                                    _DlgSelection38};
  // k = 0 gives F5 and k = 4 gives F9, with Ctrl for the whole column. GridKey does the same sum
  // backwards, so a changed key has to be changed in both places.
  for (int k = 0; k < kShiftColumns; ++k)
    jsOnly << add(fileSwitch[k], QStringLiteral("F%1").arg(5 + k), [this, k] { ToggleSwitch(CurrentIndex(), k); });
  for (int k = 0; k < kShiftColumns; ++k)
    jsOnly << add(columnSwitch[k], QStringLiteral("Ctrl+F%1").arg(5 + k), [this, k] { ToggleSwitchOfAll(k); });
  jsOnly << add(_DlgSelection39, QStringLiteral("Shift+F10"), [this] { ToggleAllSwitches(); });
  mPopupMenuFileList->addSeparator();
  jsOnly << add(_DlgSelection40a, QStringLiteral("F2"), [this] { SaveShiftsClick(); });
  jsOnly << add(_DlgSelection40, QStringLiteral("F4"), [this] { LoadShiftsClick(); });
  jsOnly << add(_DlgSelection41, QStringLiteral("Shift+F4"), [this] { ResetAllShifts(); });
  // This entry must stay the last of the menu: GridKey starts it for Ctrl+F4 as the last action
  // and not by name.
  jsOnly << add(_DlgSelection42, QStringLiteral("Ctrl+F4"), [this] {
    // Asks again after text that is no valid shift, until one is accepted or the user cancels.
    for (;;) {
      bool ok = false;
      const QString text = QInputDialog::getText(this, Text(_DlgSelection42), Text(_DlgSelection50), QLineEdit::Normal,
                                                 QStringLiteral("0.0"), &ok);
      if (!ok || AddGlobalShift(text)) return;
      ShowErrorBox(mConfig.get(), windowTitle(), Text(_DlgSelection23));
    }
  });
  for (QAction* a : jsOnly) a->setVisible(js);
  // Looked at each time the menu opens, since the list may have become empty or filled in the
  // meantime.
  connect(mPopupMenuFileList, &QMenu::aboutToShow, this, [this] {
    const bool any = !mSelFilesList.empty();
    for (QAction* a : mPopupMenuFileList->actions()) a->setEnabled(any);
  });
}

// ---------------------------------------------------------------- settings and folders

void TDialogSelectionFiles::TransferToControls() {
  TClassConfigSelection& s = Settings();
  // The earlier state of the flag is restored at the end and not simply cleared, so a call during
  // construction leaves the dialog in its initial phase.
  const bool saved = mDlgInitialisierung;
  mDlgInitialisierung = true;
  // Other bodies have no timings. Clearing the switch in the settings themselves also keeps
  // BuildFilesList from scanning the timing folder.
  if (!IsJS()) s.mData.mUseCentralMeridianTimingsFiles = false;
  mEditCMTDir->setText(RelativeToAbsolutePath(s.mCentralMeridianTimingsFilesDirRelativ_WIDE));
  mEditMEADir->setText(RelativeToAbsolutePath(s.mMeasurementsFilesDirRelativ_WIDE));
  mCheckShowCMT->setChecked(s.mData.mUseCentralMeridianTimingsFiles);
  mCheckShowMEA->setChecked(s.mData.mUseMeasurementsFiles);
  // A folder can be chosen only while its kind of file is switched on.
  mEditCMTDir->setEnabled(mCheckShowCMT->isChecked());
  mButtonSelectCMTDir->setEnabled(mCheckShowCMT->isChecked());
  mEditMEADir->setEnabled(mCheckShowMEA->isChecked());
  mButtonSelectMEADir->setEnabled(mCheckShowMEA->isChecked());
  mDlgInitialisierung = saved;
}

// Takes the two check boxes into the settings. The folders are not read here, as SetFolder stores
// them at once.
void TDialogSelectionFiles::TransferFromControls() {
  if (mDlgInitialisierung) return;
  TClassConfigSelection& s = Settings();
  s.mData.mUseCentralMeridianTimingsFiles = IsJS() && mCheckShowCMT->isChecked();
  s.mData.mUseMeasurementsFiles = mCheckShowMEA->isChecked();
}

void TDialogSelectionFiles::StartWatcher(bool timing) {
  // A reference to the member pointer, so that deleting and replacing below act on the watcher of
  // the right kind.
  TFileWatch*& watch = timing ? mCMTDirWatch : mMEADirWatch;
  delete watch;
  // Must be null when no new watcher follows, because an empty folder ends the method here and
  // OpenCurrentFile tests the pointer.
  watch = nullptr;
  const QString folder = (timing ? mEditCMTDir : mEditMEADir)->text().trimmed();
  if (folder.isEmpty()) return;
  // A child of the window: it goes with the window, so no notice reaches it while it is destroyed.
  watch = new TFileWatch(folder, this, TFileWatch::TMode::kFolder);
  connect(watch, &TFileWatch::FileChanged, this, &TDialogSelectionFiles::Refresh);
}

// Changes one folder and starts its files afresh. The field shows the cleaned absolute path, while
// the settings get the relative one, or an empty string for a blank folder.
void TDialogSelectionFiles::SetFolder(bool timing, const QString& folder) {
  QLineEdit* edit = timing ? mEditCMTDir : mEditMEADir;
  edit->setText(QDir::toNativeSeparators(QDir::cleanPath(folder)));
  QString& stored =
      timing ? Settings().mCentralMeridianTimingsFilesDirRelativ_WIDE : Settings().mMeasurementsFilesDirRelativ_WIDE;
  stored = folder.trimmed().isEmpty() ? QString() : AbsoluteToRelativePath(edit->text());
  StartWatcher(timing);
  // Has to come before the new scan. Files are matched by name alone, so a file of the same name
  // in the new folder would otherwise inherit the use and shifts of the old one.
  RemoveEntriesOfKind(timing);
  BuildFilesList();
}

// Switches one kind of file on or off. It serves the check box, which then already has the new
// state, and direct calls, which set the box here under the flag. Entries of the kind are dropped
// either way, so switching it off and on again starts with fresh ones.
void TDialogSelectionFiles::SetKindUsed(bool timing, bool used) {
  QCheckBox* check = timing ? mCheckShowCMT : mCheckShowMEA;
  if (check->isChecked() != used) {
    const bool saved = mDlgInitialisierung;
    mDlgInitialisierung = true;
    check->setChecked(used);
    mDlgInitialisierung = saved;
  }
  TransferFromControls();
  RemoveEntriesOfKind(timing);
  // Enables or disables the folder controls to match the new state.
  TransferToControls();
  BuildFilesList();
}

void TDialogSelectionFiles::RemoveEntriesOfKind(bool timing) {
  if (mDlgInitialisierung) return;
  TClassConfigSelection& s = Settings();
  auto& list = s.mDataFilesList;
  // Entries of the other kind stay, in their order; this kind starts afresh.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [timing](const auto& e) {
                              const bool isTiming = IsTiming(*e);
                              const bool isMeasurement = e->mFileType == _ftPcKIRVAMes ||
                                                         e->mFileType == _ftPcDOLTAMes ||
                                                         e->mFileType == _ftTaliskorMea;
                              // The test keeps what is surely of the other kind, so entries of
                              // neither kind are dropped as well.
                              return timing ? !isMeasurement : !isTiming;
                            }),
             list.end());
  s.mData.mNumberOfDataFiles = int32_t(list.size());
  // The rows are gone while the grid still shows them, so callers go straight on to
  // BuildFilesList.
  mSelFilesList.clear();
}

// Scans the folders of the kinds switched on and makes one row per file found. A known file takes
// over its stored use and shifts; a new one is added to the settings. A stored entry whose file is
// not found gets no row but stays in the settings.
void TDialogSelectionFiles::BuildFilesList() {
  if (mDlgInitialisierung) return;
  TClassConfigSelection& s = Settings();
  mSelFilesList.clear();
  const auto byName = [](const auto& a, const auto& b) { return CompareSelFilesListElementsByName(*a, *b) < 0; };
  // Sorted before the scan, because the lookup and the insertion below work on a list in name
  // order.
  std::sort(s.mDataFilesList.begin(), s.mDataFilesList.end(), byName);
  const auto scan = [&](const QString& folder, const QStringList& extensions) {
    const QDir dir(RelativeToAbsolutePath(folder));
    // A blank or vanished folder contributes no rows and raises no message.
    if (folder.trimmed().isEmpty() || !dir.exists()) return;
    QStringList patterns;
    for (const QString& e : extensions) patterns << QStringLiteral("*.") + e;
    for (const QString& name : dir.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System)) {
      auto entry = std::make_unique<TClassSelFilesListElement>();
      entry->mFileName_WIDE = name;
      entry->mFileType = GetFileTypeFromFileName(name);
      if (const TClassSelFilesListElement* stored = s.getSelDataFileSorted(name)) {
        entry->CopyData(*stored);
      } else {
        // The row and the settings each own their object, so a new file needs two copies. This is
        // why later commands have to write to both.
        auto fresh = std::make_unique<TClassSelFilesListElement>();
        fresh->CopyData(*entry);
        s.addSelDataFileSorted(std::move(fresh));
      }
      mSelFilesList.push_back(std::move(entry));
    }
  };
  const int body = Body();
  if (s.mData.mUseCentralMeridianTimingsFiles) {
    // For Jupiter this looks for *.cmt and *.zmp, for Saturn for *.cmt and *.szm; the measurements
    // below follow the same pattern.
    QStringList ext{QStringLiteral("cmt")};
    if (body == _Jupiter) ext << QStringLiteral("zmp");
    if (body == _Saturn) ext << QStringLiteral("szm");
    scan(s.mCentralMeridianTimingsFilesDirRelativ_WIDE, ext);
  }
  if (s.mData.mUseMeasurementsFiles) {
    QStringList ext{QStringLiteral("mea")};
    if (body == _Jupiter) ext << QStringLiteral("mes");
    if (body == _Saturn) ext << QStringLiteral("sme");
    scan(s.mMeasurementsFilesDirRelativ_WIDE, ext);
  }
  s.mData.mNumberOfDataFiles = int32_t(s.mDataFilesList.size());
  std::sort(s.mDataFilesList.begin(), s.mDataFilesList.end(), byName);
  // Brings timings and measurements into one order by name. Being stable, the sort leaves entries
  // that compare equal in the order of the scan, timings first. GoTo depends on this order.
  std::stable_sort(mSelFilesList.begin(), mSelFilesList.end(), byName);
  FillGrid();
}

// Answers a watcher's notice by reading the folders again. The cursor goes back to the same row
// number, provided the new list still has that row.
void TDialogSelectionFiles::Refresh() {
  ++mRefreshCount;
  const int current = CurrentIndex();
  TransferFromControls();
  BuildFilesList();
  if (current >= 0 && current < int(mSelFilesList.size())) mDataFilesList->setCurrentCell(current, 1);
}

// ---------------------------------------------------------------- the grid

void TDialogSelectionFiles::FillGrid() {
  mFilling = true;
  mDataFilesList->setRowCount(int(mSelFilesList.size()));
  for (int i = 0; i < int(mSelFilesList.size()); ++i) FillGridRow(i);
  mFilling = false;
}

void TDialogSelectionFiles::FillGridRow(int index) {
  if (index < 0 || index >= int(mSelFilesList.size())) return;
  // Saved and restored, because FillGrid calls this with the flag already set and still needs it
  // for the rows that follow.
  const bool saved = mFilling;
  mFilling = true;
  TClassSelFilesListElement& e = *mSelFilesList[size_t(index)];
  const bool on = e.mData.mUse;
  const bool timing = IsTiming(e);
  const bool current = index == mDataFilesList->currentRow();
  const QColor background = !on      ? (current ? QColor(220, 220, 220) : QColor(Qt::white))
                            : timing ? (current ? kTimingOnCurrent : kTimingOn)
                                     : (current ? kMeasurementOnCurrent : kMeasurementOn);
  const QColor foreground = on ? QColor(Qt::black) : QColor(128, 128, 128);
  // The name is shown in capitals without folder and last suffix: ab.2001.cmt appears as AB.2001.
  // GoTo searches these shown names.
  QString name = QFileInfo(e.mFileName_WIDE).completeBaseName().toUpper();
  QStringList cells{on ? QStringLiteral("\u2611") : QStringLiteral("\u2610"), name};
  if (IsJS()) {
    for (int k = 0; k < kShiftColumns; ++k) {
      // A shift appears only for a file in use whose switch is on, and for a measurement file only
      // in the last column. A hidden shift keeps its value and comes back when switched on again.
      const bool shown = on && SwitchOf(e.mData, k) && (timing || k == 4);
      cells << (shown ? FormatShift(ShiftOf(e.mData, k)) : QString());
    }
  }
  for (int c = 0; c < cells.size(); ++c) {
    auto* item = new QTableWidgetItem(cells[c]);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // An empty cell is not editable, so a shift has to be switched on before it can be typed.
    if (c >= 2 && !cells[c].isEmpty()) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    item->setBackground(background);
    item->setForeground(foreground);
    if (c == 0) item->setTextAlignment(Qt::AlignCenter);
    // The table takes ownership of the item and deletes the one that was there.
    mDataFilesList->setItem(index, c, item);
  }
  mFilling = saved;
}

// Returns -1 without a current row, or when the grid's row lies beyond the list. The commands
// check their index and ignore that value.
int TDialogSelectionFiles::CurrentIndex() const {
  const int row = mDataFilesList->currentRow();
  return row >= 0 && row < int(mSelFilesList.size()) ? row : -1;
}

void TDialogSelectionFiles::ShowFilePath(int index) {
  // Takes back the bold type left by a refused shift.
  QFont f = mStatusBar->font();
  f.setBold(false);
  mStatusBar->setFont(f);
  if (index < 0 || index >= int(mSelFilesList.size())) {
    mStatusBar->setText(QString());
    return;
  }
  const TClassSelFilesListElement& e = *mSelFilesList[size_t(index)];
  // The folder comes from the field of the file's kind, as an entry holds the bare file name.
  mStatusBar->setText((IsTiming(e) ? mEditCMTDir : mEditMEADir)->text() + QDir::separator() + e.mFileName_WIDE);
}

void TDialogSelectionFiles::CommitShiftEdit(QTableWidgetItem* item) {
  const int index = item->row();
  const int column = item->column();
  if (column < 2 || index < 0 || index >= int(mSelFilesList.size())) return;
  // A refused value leaves the typed text in the cell, so the row is drawn again from the stored
  // shift. On success SetShift has redrawn it already.
  if (!SetShift(index, column, item->text())) FillGridRow(index);
}

// ---------------------------------------------------------------- commands

void TDialogSelectionFiles::SetFileUse(int index, bool on) {
  if (index < 0 || index >= int(mSelFilesList.size())) return;
  TClassSelFilesListElement& e = *mSelFilesList[size_t(index)];
  e.mData.mUse = on;
  if (TClassSelFilesListElement* s = SettingsEntry(e)) s->mData.mUse = on;
  FillGridRow(index);
}

void TDialogSelectionFiles::ToggleFile(int index) {
  if (index < 0 || index >= int(mSelFilesList.size())) return;
  SetFileUse(index, !mSelFilesList[size_t(index)]->mData.mUse);
}

// Goes by the whole list: with on, off, on all files are switched on, and only when all are on
// does it switch them off.
void TDialogSelectionFiles::ToggleAllFiles() {
  bool allOn = true;
  for (const auto& e : mSelFilesList) allOn = allOn && e->mData.mUse;
  for (int i = 0; i < int(mSelFilesList.size()); ++i) SetFileUse(i, !allOn);
}

// Leaves exactly the rows from one end to the other in use and switches the rest off. The ends may
// come in either order: 5 and 2 give rows 2 to 5.
void TDialogSelectionFiles::SwitchRange(int from, int to) {
  if (mSelFilesList.empty() || from < 0 || to < 0) return;
  if (from > to) std::swap(from, to);
  for (int i = 0; i < int(mSelFilesList.size()); ++i) SetFileUse(i, i >= from && i <= to);
}

// Turns one orientation's shift on or off for a file; the value itself is not changed. For a
// measurement file any k but 4 is ignored.
void TDialogSelectionFiles::ToggleSwitch(int index, int k) {
  if (index < 0 || index >= int(mSelFilesList.size()) || k < 0 || k >= kShiftColumns) return;
  TClassSelFilesListElement& e = *mSelFilesList[size_t(index)];
  if (!IsTiming(e) && k != 4) return;
  bool& sw = SwitchOf(e.mData, k);
  sw = !sw;
  if (TClassSelFilesListElement* s = SettingsEntry(e)) SwitchOf(s->mData, k) = sw;
  FillGridRow(index);
}

void TDialogSelectionFiles::ToggleSwitchOfAll(int k) {
  if (k < 0 || k >= kShiftColumns) return;
  bool allOn = true;
  for (const auto& e : mSelFilesList) allOn = allOn && SwitchOf(e->mData, k);
  const bool value = mSelFilesList.empty() ? false : !allOn;
  for (auto& e : mSelFilesList) {
    // The rule of ToggleSwitch: a measurement file has the last orientation only.
    if (!IsTiming(*e) && k != 4) continue;
    SwitchOf(e->mData, k) = value;
    if (TClassSelFilesListElement* s = SettingsEntry(*e)) SwitchOf(s->mData, k) = value;
  }
  FillGrid();
}

void TDialogSelectionFiles::ToggleAllSwitches() {
  bool allOn = true;
  for (const auto& e : mSelFilesList) {
    for (int k = 0; k < kShiftColumns; ++k) allOn = allOn && SwitchOf(e->mData, k);
  }
  for (auto& e : mSelFilesList) {
    for (int k = 0; k < kShiftColumns; ++k) {
      if (!IsTiming(*e) && k != 4) continue;
      SwitchOf(e->mData, k) = !allOn;
      if (TClassSelFilesListElement* s = SettingsEntry(*e)) SwitchOf(s->mData, k) = !allOn;
    }
  }
  FillGrid();
}

// Stores a typed shift, with the column counted as in the grid, 2 to 6. It returns false and
// changes nothing for a bad position, for text that ParseShift refuses, or for an orientation the
// file does not have; only the refused text is reported in the status line.
bool TDialogSelectionFiles::SetShift(int index, int column, const QString& text) {
  if (index < 0 || index >= int(mSelFilesList.size()) || column < 2 || column >= 2 + kShiftColumns) return false;
  double value = 0.0;
  if (!ParseShift(text, value)) {
    QFont f = mStatusBar->font();
    f.setBold(true);
    mStatusBar->setFont(f);
    mStatusBar->setText(QLatin1Char(' ') + Text(_DlgSelection23));
    return false;
  }
  TClassSelFilesListElement& e = *mSelFilesList[size_t(index)];
  const int k = column - 2;
  if (!IsTiming(e) && k != 4) return false;
  ShiftOf(e.mData, k) = value;
  if (TClassSelFilesListElement* s = SettingsEntry(e)) ShiftOf(s->mData, k) = value;
  FillGridRow(index);
  // Replaces the message of an earlier refusal with the file's path.
  ShowFilePath(index);
  return true;
}

// Sets all shifts to zero, those switched off included, and leaves the switches as they are.
// Called with ask false it does not put the question.
void TDialogSelectionFiles::ResetAllShifts(bool ask) {
  if (ask && AskYesNo(mConfig.get(), windowTitle(), Text(_DlgSelection24), tkbNo) != mrYes) return;
  for (auto& e : mSelFilesList) {
    for (int k = 0; k < kShiftColumns; ++k) {
      ShiftOf(e->mData, k) = 0.0;
      if (TClassSelFilesListElement* s = SettingsEntry(*e)) ShiftOf(s->mData, k) = 0.0;
    }
  }
  FillGrid();
}

// Adds one value to every shift, also to those switched off: 10.5 with -0.5 becomes 10. Text that
// does not parse returns false before anything is changed, and the menu's loop then asks again.
bool TDialogSelectionFiles::AddGlobalShift(const QString& text) {
  double value = 0.0;
  if (!ParseShift(text, value)) return false;
  for (auto& e : mSelFilesList) {
    for (int k = 0; k < kShiftColumns; ++k) {
      ShiftOf(e->mData, k) += value;
      if (TClassSelFilesListElement* s = SettingsEntry(*e)) ShiftOf(s->mData, k) += value;
    }
  }
  FillGrid();
  return true;
}

// Moves the cursor by binary search, which needs the rows in name order. With AB, CD, EF, GH and
// the text d, row 1 is less, so the search goes on in rows 2 and 3; row 2 is not less, and the
// cursor lands on EF. For z it stays on the last row.
void TDialogSelectionFiles::GoTo(const QString& text) {
  if (text.isEmpty() || mSelFilesList.empty()) return;
  const QString key = text.toUpper();
  int low = 0, high = int(mSelFilesList.size()) - 1;
  // The first row whose shown name is not less than the text; the last one when all are less.
  int found = high;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const QString name = mDataFilesList->item(mid, 1) ? mDataFilesList->item(mid, 1)->text() : QString();
    if (QString::compare(name, key, Qt::CaseInsensitive) < 0) {
      low = mid + 1;
    } else {
      found = mid;
      high = mid - 1;
    }
  }
  mDataFilesList->setCurrentCell(found, 1);
}

void TDialogSelectionFiles::OpenCurrentFile() {
  const int index = CurrentIndex();
  if (index < 0) return;
  TClassSelFilesListElement& e = *mSelFilesList[size_t(index)];
  const bool timing = IsTiming(e);
  const QString path = (timing ? mEditCMTDir : mEditMEADir)->text() + QDir::separator() + e.mFileName_WIDE;
  {
    // A file that does not read as a record file of the body is named, and no list opens.
    const int body = mGlobalConfig.mGlobalData.mApplicationPlanet;
    auto file = CreateObjectFileForName(TPlanet(body), path, true, false, false);
    if (!file || !file->IsValid()) {
      const TPlanet filePlanet = file ? file->GetFilePlanet() : _Unknown;
      // The planet has been read from the file by now; the file is released before the message box
      // waits for the user.
      file.reset();
      if (IsRealPlanet(filePlanet) && mConfig->IsOtherPlanet(filePlanet))
        ShowErrorBox(
            mConfig.get(), windowTitle(),
            Text(_DlgSelection05) + path + FormatText(Text(_DlgSelection06a), {mConfig->PlanetName(filePlanet)}));
      else
        ShowErrorBox(mConfig.get(), windowTitle(), Text(_DlgViewMeasurements26) + path);
      return;
    }
  }
  // Other bodies have no shift columns, so the list gets all orientations switched on with their
  // shifts reset. This touches the row's entry and not the settings.
  if (!IsJS()) {
    e.mData.mUseOfsSR = e.mData.mUseOfsSV = e.mData.mUseOfsNR = e.mData.mUseOfsNV = e.mData.mUseOfsIR = true;
    e.ResetLongitudinalShifts();
  }
  // The list shows the positions with this file's orientation shifts.
  mOpenViewOffsets = TRecordOrientationOffsets{
      e.mData.mUseOfsSR,  e.mData.mUseOfsSV,  e.mData.mUseOfsNR,  e.mData.mUseOfsNV,  e.mData.mUseOfsIR,
      e.mData.mOfsSR_Deg, e.mData.mOfsSV_Deg, e.mData.mOfsNR_Deg, e.mData.mOfsNV_Deg, e.mData.mOfsIR_Deg};
  // The list window gets the address of mOpenViewOffsets and stays open after this method returns,
  // which is why the shifts sit in a member and not in a local variable.
  QWidget* view = nullptr;
  if (timing) {
    view = new TDialogViewCentralMeridianTimings(mGlobalConfig, path, true, -1, mModData, &mOpenViewOffsets, nullptr,
                                                 this);
  } else {
    view = new TDialogViewMeasurements(mGlobalConfig, path, true, -1, mModData, this, &mOpenViewOffsets);
  }
  // The folders are not read again under the open list.
  for (TFileWatch* w : {mCMTDirWatch, mMEADirWatch}) {
    if (w) w->Suspend();
  }
  // Guarded pointers, since a watcher may have been deleted by the time the list closes; such a
  // pointer then reads as null and is skipped.
  QPointer<TFileWatch> cmtWatch(mCMTDirWatch), meaWatch(mMEADirWatch);
  connect(view, &QObject::destroyed, this, [cmtWatch, meaWatch] {
    for (TFileWatch* w : {cmtWatch.data(), meaWatch.data()}) {
      if (w) w->Resume();
    }
  });
  // Closing must delete the window, because its destroyed signal is what sets the watchers going
  // again.
  view->setAttribute(Qt::WA_DeleteOnClose);
  view->setWindowFlag(Qt::Window);
  // Blocks this dialog while the list is open, although show returns at once.
  view->setWindowModality(Qt::ApplicationModal);
  view->show();
}

void TDialogSelectionFiles::ShowFileInfo() {
  const int index = CurrentIndex();
  if (index < 0) return;
  const TClassSelFilesListElement& e = *mSelFilesList[size_t(index)];
  const QString path = (IsTiming(e) ? mEditCMTDir : mEditMEADir)->text() + QDir::separator() + e.mFileName_WIDE;
  // The file object has to live until the modal dialog below has ended, as the dialog works on a
  // plain pointer to it.
  auto file = CreateObjectFileForName(TPlanet(Body()), path, true, false, false);
  TDialogFileInfo dialog(this, *mConfig, file.get(), true);
  dialog.exec();
}

// ---------------------------------------------------------------- keys and mouse

bool TDialogSelectionFiles::GridKey(QKeyEvent* key) {
  // The keypad modifier is masked out, so Enter on the number pad counts as a key without
  // modifiers.
  const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool none = mods == Qt::NoModifier, shift = mods == Qt::ShiftModifier, ctrl = mods == Qt::ControlModifier;
  const int index = CurrentIndex();
  // F5 gives 0 and F9 gives 4. F4 gives -1 and F10 gives 5, so both go on to the switch below.
  const int k = key->key() - Qt::Key_F5;
  if (k >= 0 && k < kShiftColumns && (none || ctrl)) {
    if (none)
      ToggleSwitch(index, k);
    else
      ToggleSwitchOfAll(k);
    return true;
  }
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (ctrl) {
        focusNextChild();
        return true;
      }
      // On a shift column Enter is left to the table.
      if (none && mDataFilesList->currentColumn() <= 1) {
        OpenCurrentFile();
        return true;
      }
      return false;
    case Qt::Key_Space:
      if (!none) return false;
      ToggleFile(index);
      return true;
    case Qt::Key_Insert:
    case Qt::Key_Delete:
      // Insert switches the file on, Delete switches it off, and the cursor moves down a row, so
      // repeated strokes work through the list. On the last row it stays.
      if (!none || index < 0) return false;
      SetFileUse(index, key->key() == Qt::Key_Insert);
      if (index + 1 < int(mSelFilesList.size()))
        mDataFilesList->setCurrentCell(index + 1, mDataFilesList->currentColumn());
      return true;
    case Qt::Key_A:
      if (!ctrl) return false;
      ToggleAllFiles();
      return true;
    case Qt::Key_F1:
      if (none) mConfig->CallHelpTopic(QStringLiteral("SelectionFiles"));
      if (ctrl) ShowFileInfo();
      return none || ctrl;
    case Qt::Key_F2:
      // Without shifts to save F2 is still used up, so it does not reach the table, where it may
      // be the key that starts editing.
      if (none && IsJS()) SaveShiftsClick();
      return none;
    case Qt::Key_F4:
      if (none && IsJS())
        LoadShiftsClick();
      else if (shift)
        ResetAllShifts();
      else if (ctrl)
        mPopupMenuFileList->actions().last()->trigger();
      return none || shift || ctrl;
    case Qt::Key_F10:
      if (none)
        ToggleAllFiles();
      else if (shift)
        ToggleAllSwitches();
      return none || shift;
    default: return false;
  }
}

bool TDialogSelectionFiles::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mDataFilesList && event->type() == QEvent::KeyPress) {
    if (GridKey(static_cast<QKeyEvent*>(event))) return true;
  }
  // The release is handled in addition to the table's own treatment and not in its place: the
  // event still goes on to the base class.
  if (watched == mDataFilesList->viewport() && event->type() == QEvent::MouseButtonRelease) {
    FilesListClick(
        mDataFilesList, static_cast<QMouseEvent*>(event), CurrentIndex(), mOldMarkedRow, mFilling,
        [this](int index) { ToggleFile(index); }, [this](int from, int to) { SwitchRange(from, to); });
  }
  return TSelectionSubDialog::eventFilter(watched, event);
}

void TDialogSelectionFiles::keyPressEvent(QKeyEvent* event) {
  // F3 jumps to the go-to field from anywhere in the dialog that leaves the key unused.
  if (event->key() == Qt::Key_F3 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    mEditGoToObserver->setFocus();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;  // no default button
  TSelectionSubDialog::keyPressEvent(event);
}
