/*
 * Builds and runs a modal editor for an ordered list of settings files, working on an in-memory
 * macro that is written to disk when OK succeeds. Each list operation changes the macro's entry
 * list first, then rebuilds the table from it and selects a row, so the table is a view and not a
 * second store. The options on screen are written back to the current entry before a row change, a
 * move or a file choice, because showing another entry replaces them. Two flags silence the
 * signals that the code's own changes raise: mDlgInitialisierung while the window is being set up
 * and mSwitchingRows while the table's rows or current cell are being set.
 */
#include "admin/ui/macro_editor.h"

#include "base/menu_images.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/key_preview.h"
#include "base/ui/message_box.h"
#include "settings/config.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Column 0 shows the active mark of the row's entry, centred.
class TActiveMarkDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Paints the cell completely by itself, without the base class, so no focus or selection look
  // appears. The background comes from the item's brush, which ColourRows sets.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
    const QVariant mark = index.data(Qt::CheckStateRole);
    // A row without an entry carries an invalid check state from FillGridRow, so it gets its
    // background but no box.
    if (!mark.isValid()) return;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    QStyleOptionButton box;
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, option.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, option.widget);
    // Centres the box on the cell: an indicator 14 pixels wide starts 7 pixels left of the cell's
    // centre.
    box.rect = QRect(option.rect.center().x() - w / 2, option.rect.center().y() - h / 2, w, h);
    box.state = QStyle::State_Enabled | (mark.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
  }
};

}  // namespace

// ---------------------------------------------------------------- creation

TDialogEditMacroNew::TDialogEditMacroNew(QWidget* parent, TClassConfig& config, const QString& macroFileName)
    : QDialog(parent), mConfig(config), mBody(config.mGlobalData.mApplicationPlanet), mMacroFileName(macroFileName) {
  // The macro object has to exist before the controls, since the check box, the grid and the row
  // selection below all read from it.
  mConfigMacroExecution = std::make_unique<TClassConfigMacroExecution>(mBody);
  // A failed load does not stop the editor. The flag is kept so that ButtonOKClick asks before it
  // replaces a file that exists under this name.
  if (!mConfigMacroExecution->LoadData(macroFileName)) {
    mLoadFailed = true;
    ShowErrorBox(&mConfig, mConfig.GetIDString(_ExecuteMacro01),
                 FormatText(mConfig.GetIDString(_DlgConverting_15), {macroFileName}));
  }
  // The controls must exist before Connect attaches to them and SetDialogTexts writes on them.
  // During these calls mDlgInitialisierung is still true, so the text, naming and row handlers
  // ignore the signals raised by the set-up.
  BuildControls();
  Connect();
  setWindowIcon(PlanetIcon(mBody));
  SetDialogTexts();
  // Must be cleared before RefreshGrid, which returns at once while the flag is set and would
  // leave the table without rows.
  mDlgInitialisierung = false;
  mCheckOvervrite->setChecked(mConfigMacroExecution->mData.mOverwriteExistingFiles);
  RefreshGrid(true);
  SelectRowQuietly(1);
  UpdateDriftChartControls(mCurrentRow);
}

TDialogEditMacroNew::~TDialogEditMacroNew() = default;

// Creates the controls without any visible text; SetDialogTexts supplies captions and fonts
// afterwards. Qt's parent links own the widgets, so the raw pointers in the class are never
// deleted here.
void TDialogEditMacroNew::BuildControls() {
  mLabelListCation = new QLabel(this);
  mListEditBtn = new QPushButton(this);
  mSettingsFilesList = new QTableWidget(this);
  mSettingsFilesList->setColumnCount(2);
  mSettingsFilesList->verticalHeader()->hide();
  mSettingsFilesList->setSelectionMode(QAbstractItemView::NoSelection);
  mSettingsFilesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The table does not take ownership of a delegate set this way, so the delegate gets the table
  // as its parent and is deleted with it.
  mSettingsFilesList->setItemDelegateForColumn(0, new TActiveMarkDelegate(mSettingsFilesList));
  mSettingsFilesList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  mSettingsFilesList->horizontalHeader()->setStretchLastSection(true);
  mSettingsFilesList->horizontalHeader()->setHighlightSections(false);
  mSettingsFilesList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  mPopup = new QMenu(this);
  // These names become the actions' object names, the keys by which MenuAction finds them. The
  // same strings are used in Connect, SetDialogTexts and PreparePopup, so a rename must be made in
  // all of them. A null pointer stands for a separator.
  const char* names[] = {"AddSettings",
                         "EditSetting",
                         "DeleteSettings",
                         "DeActivateSettings",
                         nullptr,
                         "SettingTop",
                         "SettingUp",
                         "SettingDown",
                         "SettingBottom",
                         nullptr,
                         "DeActivateAllSettings",
                         "DeleteAllSettings"};
  for (const char* name : names) {
    if (!name) {
      mPopup->addSeparator();
      continue;
    }
    QAction* a = mPopup->addAction(QString());
    a->setObjectName(QLatin1String(name));
  }

  mGroupOutputFiles = new QGroupBox(this);
  mCheckOvervrite = new QCheckBox(mGroupOutputFiles);
  mCheckShowOutputFile = new QCheckBox(mGroupOutputFiles);
  auto* outputLayout = new QVBoxLayout(mGroupOutputFiles);
  outputLayout->addWidget(mCheckOvervrite);
  outputLayout->addWidget(mCheckShowOutputFile);

  mPanel = BuildDriftChartPanel();
  // The window keeps its shape while the chart options are hidden.
  QSizePolicy keep = mPanel->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  mPanel->setSizePolicy(keep);
  mStatusBar = new QLabel(this);
  QFont bold = mStatusBar->font();
  bold.setBold(true);
  mStatusBar->setFont(bold);
  mStatusBar->setFrameShape(QFrame::StyledPanel);
  mButtonOK = new QPushButton(this);
  mButtonOK->setDefault(true);
  mButtonCancel = new QPushButton(this);
  mButtonHelp = new QPushButton(this);

  LayOutControls();

  mKeys = new TKeyPreview(this, [this](QWidget* target, QKeyEvent* key) { return HandleKey(target, key); });
}

void TDialogEditMacroNew::LayOutControls() {
  auto* top = new QHBoxLayout();
  // A long caption wraps instead of running under the Edit button.
  mLabelListCation->setWordWrap(true);
  top->addWidget(mLabelListCation, 1);
  top->addWidget(mListEditBtn);
  auto* buttons = new QVBoxLayout();
  buttons->addWidget(mGroupOutputFiles);
  buttons->addStretch(1);
  buttons->addWidget(mButtonOK);
  buttons->addWidget(mButtonCancel);
  buttons->addWidget(mButtonHelp);
  // The buttons beside the list, the chart options below both: narrow
  // enough for a small screen at a large scale.
  auto* middle = new QHBoxLayout();
  // The list keeps room for a settings file's name beside the buttons.
  mSettingsFilesList->setMinimumWidth(mSettingsFilesList->fontMetrics().averageCharWidth() * 30);
  middle->addWidget(mSettingsFilesList, 1);
  middle->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  layout->addWidget(mPanel);
  layout->addWidget(mStatusBar);
}

void TDialogEditMacroNew::Connect() {
  // Opens the menu under the lower left corner of the button. PreparePopup also runs on
  // aboutToShow, which does no harm as it just sets enabled states from the present list.
  connect(mListEditBtn, &QPushButton::clicked, this, [this] {
    PreparePopup();
    mPopup->exec(mListEditBtn->mapToGlobal(QPoint(0, mListEditBtn->height())));
  });
  connect(mPopup, &QMenu::aboutToShow, this, [this] { PreparePopup(); });
  const std::pair<const char*, void (TDialogEditMacroNew::*)()> actions[] = {
      {"AddSettings", &TDialogEditMacroNew::AddSettingsClick},
      {"EditSetting", &TDialogEditMacroNew::EditSettingClick},
      {"DeleteSettings", &TDialogEditMacroNew::DeleteSettingsClick},
      {"DeActivateSettings", &TDialogEditMacroNew::DeActivateSettingsClick},
      {"SettingTop", &TDialogEditMacroNew::SettingTopClick},
      {"SettingUp", &TDialogEditMacroNew::SettingUpClick},
      {"SettingDown", &TDialogEditMacroNew::SettingDownClick},
      {"SettingBottom", &TDialogEditMacroNew::SettingBottomClick},
      {"DeActivateAllSettings", &TDialogEditMacroNew::DeActivateAllSettingsClick},
      {"DeleteAllSettings", &TDialogEditMacroNew::DeleteAllSettingsClick},
  };
  for (const auto& [name, handler] : actions) {
    // The handler is copied into the lambda because the actions array is gone once Connect
    // returns.
    connect(MenuAction(name), &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
  }
  connect(mSettingsFilesList, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int, int) { CurrentCellChanged(row); });
  // The table counts rows from 0, SelectRow from 1. If invalid options hold the old row, SelectRow
  // returns false and the double click has no effect, so it never acts on the wrong entry. In
  // column 0 it switches the entry on or off, elsewhere it changes the file.
  connect(mSettingsFilesList, &QTableWidget::cellDoubleClicked, this, [this](int tableRow, int column) {
    if (!SelectRow(tableRow + 1)) return;
    if (column == 0) {
      DeActivateSettingsClick();
    } else {
      EditSettingClick();
    }
  });
  connect(mSettingsFilesList->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int section) {
    if (section == 0) DeActivateAllSettingsClick();
  });
  // The three range switches rebuild the naming list, which depends on them.
  for (QCheckBox* box : {mCheckSpecialJD, mCheckSpecialLatitudes, mCheckUseDriftInterval}) {
    // The clicked signal comes from the user and not from setChecked, so filling the boxes from an
    // entry does not trigger this handler.
    connect(box, &QCheckBox::clicked, this, [this] { OptionBoxClicked(true); });
  }
  for (QCheckBox* box : {mCheckUseLatSteps, mCheckCenterDriftCharts}) {
    connect(box, &QCheckBox::clicked, this, [this] { OptionBoxClicked(false); });
  }
  for (QLineEdit* edit : {mMaskEditDateFrom, mMaskEditDateTo, mEditLatFrom, mEditLatTo, mEditLatInterval, mEditLatStep,
                          mEditFromDrift, mEditToDrift, mEditStepDrift}) {
    // Unlike clicked, textChanged also fires when the program sets the text, hence the test of the
    // flag.
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (!mDlgInitialisierung) CheckDriftChartOptions();
    });
  }
  // A new naming choice goes into the current entry at once, without waiting for the row to be
  // left.
  connect(mListOutputFileNames, &QComboBox::currentIndexChanged, this, [this] {
    if (!mDlgInitialisierung) StoreEntry(mCurrentRow);
  });
  connect(mButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(mButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  connect(mButtonHelp, &QPushButton::clicked, this, [this] { ButtonHelpClick(); });
}

// Returns null for a name that BuildControls did not give to an action. The callers in this class
// use the result unchecked, so their names must match exactly.
QAction* TDialogEditMacroNew::MenuAction(const char* name) const {
  return mPopup->findChild<QAction*>(QLatin1String(name));
}

// Sets the fonts first, since the row height and the window size further down are measured from
// them.
void TDialogEditMacroNew::SetDialogTexts() {
  mConfig.ScaleDialog(this);
  QFont dialogFont = font();
  mConfig.ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  QFont listFont = mSettingsFilesList->font();
  mConfig.ApplyListFont(listFont);
  mSettingsFilesList->setFont(listFont);
  SetDriftChartFonts();

  const double scale = mConfig.GetScaleFactor();
  // The row height follows the scale but never cuts off the text. At scale 1.5 the first value is
  // 27; a font 20 pixels high needs 24, so 27 is used, while one 30 pixels high needs 34 and wins.
  mSettingsFilesList->verticalHeader()->setDefaultSectionSize(
      std::max(int(std::lround(scale * 18)), mSettingsFilesList->fontMetrics().height() + 4));
  mSettingsFilesList->setColumnWidth(0, int(std::lround(30 * scale)));

  auto text = [this](TStringID id) { return mConfig.GetIDString(id); };
  setWindowTitle(FormatText(text(_DlgEditMacro01), {FileNameWithoutExt(ExtractFileName(mMacroFileName))}));
  mLabelListCation->setText(text(_DlgEditMacro02));
  mListEditBtn->setText(text(_DlgMapComputation49a));
  mButtonCancel->setText(text(_DlgGraphic04));
  mButtonOK->setText(text(_DlgGraphic05));
  mButtonHelp->setText(text(_DlgGraphic06));
  const std::pair<const char*, TStringID> items[] = {
      {"AddSettings", _DlgEditMacro47},
      {"EditSetting", _DlgEditMacro48},
      {"DeleteSettings", _DlgSelectionChannels08},
      {"DeActivateSettings", _DlgSelectionChannels09},
      {"DeActivateAllSettings", _DlgSelectionChannels10},
      {"DeleteAllSettings", _DlgSelectionChannels11},
      {"SettingTop", _DlgEditMacro03},
      {"SettingUp", _DlgEditMacro04},
      {"SettingDown", _DlgEditMacro05},
      {"SettingBottom", _DlgEditMacro06},
  };
  for (const auto& [name, id] : items) MenuAction(name)->setText(text(id));
  mGroupOutputFiles->setTitle(text(_DlgEditMacro07));
  mCheckOvervrite->setText(text(_DlgEditMacro09));
  mCheckShowOutputFile->setText(text(_DlgEditMacro49));
  SetDriftChartTexts();
  mSettingsFilesList->setHorizontalHeaderLabels({text(_DlgEditMacro22), text(_DlgEditMacro23)});

  // The layout keeps the window as large as its controls need, whatever the
  // fonts; it opens at least at its designed size, with room for the chart options.
  const bool panelHidden = mPanel->isHidden();
  mPanel->setHidden(false);
  // Takes the larger width and the larger height of the present size, the scaled design size and
  // the layout's need, so this call never shrinks the window. At scale 1.25 the design size is 800
  // by 600.
  resize(size().expandedTo(QSize(int(std::lround(640 * scale)), int(std::lround(480 * scale)))).expandedTo(sizeHint()));
  mPanel->setHidden(panelHidden);
}

// ---------------------------------------------------------------- the grid

int TDialogEditMacroNew::RowCount() const { return mSettingsFilesList->rowCount() + 1; }

// Turns a row counted from 1 into an entry, or null outside the list. An empty list still shows
// one blank row, so null for row 1 is normal and callers must test for it. The list keeps
// ownership, and the pointer is good until the entry is erased.
TClassSettingsFileToExecuteAbstract* TDialogEditMacroNew::EntryOfRow(int row) const {
  const auto& list = mConfigMacroExecution->mMacroList;
  return row >= 1 && row <= int(list.size()) ? list[size_t(row - 1)].get() : nullptr;
}

// The type test guards the static_cast; rows without an entry and entries of other types both give
// null.
TClassDriftChartSettingsFileToExecute* TDialogEditMacroNew::DriftChartOfRow(int row) const {
  TClassSettingsFileToExecuteAbstract* entry = EntryOfRow(row);
  return entry && entry->Type() == _MacroDriftChart ? static_cast<TClassDriftChartSettingsFileToExecute*>(entry)
                                                    : nullptr;
}

// Pass true when the number of entries has changed, so that the table gets new rows; false is
// enough after a move or a change of active marks. The current row is not chosen here: callers
// that resize must select a row afterwards.
void TDialogEditMacroNew::RefreshGrid(bool resize) {
  if (mDlgInitialisierung) return;
  const int n = int(mConfigMacroExecution->mMacroList.size());
  if (resize) {
    // Changing the row count can move the table's current cell and raise currentCellChanged. The
    // flag stops that from storing the screen options into a wrong entry, and restoring the old
    // value keeps nested use correct.
    const bool was = std::exchange(mSwitchingRows, true);
    mSettingsFilesList->clearContents();
    // An empty list keeps one blank row, so row 1 can always be current.
    mSettingsFilesList->setRowCount(std::max(n, 1));
    mSwitchingRows = was;
  }
  for (int row = 1; row <= std::max(n, 1); ++row) FillGridRow(row);
  ColourRows();
}

void TDialogEditMacroNew::FillGridRow(int row) {
  for (int column = 0; column < 2; ++column) {
    // Clearing the table deletes its items, so they are created again here when missing. The table
    // owns them.
    if (!mSettingsFilesList->item(row - 1, column)) mSettingsFilesList->setItem(row - 1, column, new QTableWidgetItem);
  }
  QTableWidgetItem* mark = mSettingsFilesList->item(row - 1, 0);
  QTableWidgetItem* name = mSettingsFilesList->item(row - 1, 1);
  if (const TClassSettingsFileToExecuteAbstract* entry = EntryOfRow(row)) {
    mark->setData(Qt::CheckStateRole, entry->IsActive() ? Qt::Checked : Qt::Unchecked);
    // Entries store a path relative to the body's folder; the list shows it as an absolute one.
    name->setText(PlanetRelativeToAbsolutePath(entry->mSettigsFileToExecuteRelativ_WIDE, mBody));
  } else {
    mark->setData(Qt::CheckStateRole, QVariant());
    name->setText(QString());
  }
}

// Must run after each change of mCurrentRow or of an active mark. The table's own selection is
// switched off, so these colours are what marks the current row.
void TDialogEditMacroNew::ColourRows() {
  // Active entries black on cream, inactive grey; the current row stands out.
  const QColor cream(255, 251, 240);
  const QColor maroon(128, 0, 0);
  const QColor inactiveCurrent(220, 220, 220);
  const QPalette p = palette();
  for (int row = 1; row <= mSettingsFilesList->rowCount(); ++row) {
    const TClassSettingsFileToExecuteAbstract* entry = EntryOfRow(row);
    const bool current = row == mCurrentRow;
    // A row without an entry keeps the button colour, even when it is current.
    QColor back = p.color(QPalette::Button);
    QColor fore = Qt::black;
    if (entry && entry->IsActive()) {
      back = current ? maroon : cream;
      fore = current ? Qt::white : Qt::black;
    } else if (entry) {
      back = current ? inactiveCurrent : p.color(QPalette::Base);
      fore = Qt::gray;
    }
    for (int column = 0; column < 2; ++column) {
      if (QTableWidgetItem* item = mSettingsFilesList->item(row - 1, column)) {
        item->setBackground(back);
        item->setForeground(fore);
      }
    }
  }
}

void TDialogEditMacroNew::SelectRowQuietly(int row) {
  // Brings the row into the table's range: with three rows, 5 becomes 3 and 0 becomes 1.
  row = std::clamp(row, 1, std::max(1, mSettingsFilesList->rowCount()));
  const bool was = std::exchange(mSwitchingRows, true);
  // The table reports column -1 while no cell is current, so column 0 is used then.
  mSettingsFilesList->setCurrentCell(row - 1, std::max(0, mSettingsFilesList->currentColumn()));
  mSwitchingRows = was;
  mCurrentRow = row;
  ColourRows();
  ShowEntry(row);
  UpdateDriftChartControls(row);
}

bool TDialogEditMacroNew::SelectRow(int row) {
  if (row < 1 || row > mSettingsFilesList->rowCount()) return false;
  // Setting the cell calls CurrentCellChanged before it returns. That either accepts the row and
  // updates mCurrentRow or puts the old cell back, so the comparison below tells which happened.
  if (row != mCurrentRow) mSettingsFilesList->setCurrentCell(row - 1, std::max(0, mSettingsFilesList->currentColumn()));
  return mCurrentRow == row;
}

// Handles row changes made through the table, by mouse, keys or SelectRow. It ignores changes the
// code makes under its flags, the loss of the current cell (row -1) and a move between columns of
// the same row.
void TDialogEditMacroNew::CurrentCellChanged(int tableRow) {
  if (mSwitchingRows || mDlgInitialisierung || tableRow < 0) return;
  const int row = tableRow + 1;
  if (row == mCurrentRow) return;
  // The options on screen belong to the row being left.
  StoreEntry(mCurrentRow);
  CheckDriftChartOptions();
  if (!mValid) {
    // The table has already moved, so its current cell is set back to the row with the invalid
    // options. The flag keeps this second change from being handled as another attempt to leave
    // the row.
    const bool was = std::exchange(mSwitchingRows, true);
    mSettingsFilesList->setCurrentCell(mCurrentRow - 1, std::max(0, mSettingsFilesList->currentColumn()));
    mSwitchingRows = was;
    return;
  }
  mCurrentRow = row;
  ColourRows();
  ShowEntry(row);
  UpdateDriftChartControls(row);
}

// ---------------------------------------------------------------- list operations

void TDialogEditMacroNew::AddSettingsClick() { ChooseSettingsFiles(true); }

void TDialogEditMacroNew::EditSettingClick() { ChooseSettingsFiles(false); }

// Serves both Add, which inserts new entries, and Edit, which gives the current entry another file
// and keeps the entry object. The options on screen are stored first because the final
// SelectRowQuietly shows the entry again, also after a cancelled dialog.
void TDialogEditMacroNew::ChooseSettingsFiles(bool add) {
  const int startRow = mCurrentRow;
  StoreEntry(startRow);
  TClassSettingsFileToExecuteAbstract* current = EntryOfRow(startRow);
  if (!current) add = true;  // Edit without an entry adds
  TFileDialogRequest request;
  request.mMode = add ? TFileDialogRequest::OpenFiles : TFileDialogRequest::OpenFile;
  request.mFileMustExist = true;
  request.mFilter = mConfig.GetIDString(mBody == _Jupiter  ? _DlgEditMacro26
                                        : mBody == _Saturn ? _DlgEditMacro27
                                                           : _DlgEditMacro28);
  request.mTitle = mConfig.GetIDString(_DlgEditMacro46);
  request.mInitialFolder = mConfig.GetDataPath(mBody);
  // The dialog starts in the folder of the current entry's file if it has one, otherwise in the
  // body's data folder. The file name is filled in for Edit alone.
  if (current && !current->mSettigsFileToExecuteRelativ_WIDE.trimmed().isEmpty()) {
    const QString absolute = PlanetRelativeToAbsolutePath(current->mSettigsFileToExecuteRelativ_WIDE, mBody);
    request.mInitialFolder = ExtractFilePath(absolute);
    if (!add) request.mFileName = absolute;
  }
  if (RunFileDialog(this, request)) {
    // In the order the user chose: a settings file may read what one before it writes.
    const QStringList names = request.mFiles;
    auto& list = mConfigMacroExecution->mMacroList;
    // A row counted from 1 equals the index just behind its entry. With A, B, C and row 2 current,
    // adding X and Y inserts at 2 and then 3, giving A, B, X, Y, C. In an empty list the start
    // value 1 is cut to 0 at the insertion.
    size_t insertAt = size_t(startRow);
    for (const QString& name : names) {
      if (!add) {
        current->mSettigsFileToExecuteRelativ_WIDE = AbsoluteToPlanetRelativePath(name, mBody);
        break;
      }
      // The file decides the kind of entry. A file without a matching kind is reported and
      // skipped, and the remaining files are still added without a gap.
      auto entry = CreateMacroEntry(MacroEntryTypeOfFile(name), mBody);
      if (!entry) {
        ShowErrorBox(&mConfig, mConfig.GetIDString(_DlgProgramSettings19),
                     FormatText(mConfig.GetIDString(_DlgProgramSettings18), {name}));
        continue;
      }
      entry->mSettigsFileToExecuteRelativ_WIDE = AbsoluteToPlanetRelativePath(name, mBody);
      // Behind the current entry, in the order chosen.
      list.insert(list.begin() + std::ptrdiff_t(std::min(insertAt, list.size())), std::move(entry));
      ++insertAt;
    }
    // The stored count must agree with the list, so each operation that inserts or erases entries
    // sets it again.
    mConfigMacroExecution->mData.mNumberOfEntries = int32_t(list.size());
    RefreshGrid(true);
  }
  SelectRowQuietly(startRow);
}

void TDialogEditMacroNew::DeleteSettingsClick() {
  if (!EntryOfRow(mCurrentRow)) return;
  if (AskYesNo(&mConfig, QString(), mConfig.GetIDString(_DlgEditMacro24), tkbNo) != mrYes) return;
  const int row = mCurrentRow;
  auto& list = mConfigMacroExecution->mMacroList;
  list.erase(list.begin() + (row - 1));
  mConfigMacroExecution->mData.mNumberOfEntries = int32_t(list.size());
  RefreshGrid(true);
  // The row number stays, so the entry that moved up becomes current. Deleting row 3 of 3 gives
  // row 2, and deleting the last remaining entry gives the blank row 1. Selecting quietly matters:
  // the usual way would store the deleted entry's options into its successor.
  SelectRowQuietly(std::min(row, std::max(1, int(list.size()))));
}

void TDialogEditMacroNew::DeleteAllSettingsClick() {
  if (mConfigMacroExecution->mMacroList.empty()) return;
  if (AskYesNo(&mConfig, QString(), mConfig.GetIDString(_DlgEditMacro25), tkbNo) != mrYes) return;
  mConfigMacroExecution->mMacroList.clear();
  mConfigMacroExecution->mData.mNumberOfEntries = 0;
  RefreshGrid(true);
  SelectRowQuietly(1);
}

void TDialogEditMacroNew::DeActivateSettingsClick() {
  TClassSettingsFileToExecuteAbstract* entry = EntryOfRow(mCurrentRow);
  if (!entry) return;
  StoreEntry(mCurrentRow);
  entry->SetActive(!entry->IsActive());
  // Neither order nor count changes, so refilling this one row is enough. The chart controls are
  // updated too, as the entry's active state has changed.
  FillGridRow(mCurrentRow);
  ColourRows();
  UpdateDriftChartControls(mCurrentRow);
}

bool TDialogEditMacroNew::AreAllEntriesActive() const {
  const auto& list = mConfigMacroExecution->mMacroList;
  return std::all_of(list.begin(), list.end(), [](const auto& e) { return e->IsActive(); });
}

void TDialogEditMacroNew::SetAllEntriesActive(bool active) {
  for (const auto& e : mConfigMacroExecution->mMacroList) e->SetActive(active);
}

void TDialogEditMacroNew::DeActivateAllSettingsClick() {
  StoreEntry(mCurrentRow);
  // A mixed list becomes fully active first; only a list that is active throughout is switched
  // off. With A on and B off, the first call turns both on and the second turns both off.
  SetAllEntriesActive(!AreAllEntriesActive());
  RefreshGrid(false);
  UpdateDriftChartControls(mCurrentRow);
}

// Expects an entry in the current row and a toIndex from 0 to the entry count minus 1; the callers
// check this. The index counts from 0 and is the entry's place in the finished list.
void TDialogEditMacroNew::MoveCurrentEntry(int toIndex) {
  // The options on screen go into their entry before it moves.
  StoreEntry(mCurrentRow);
  auto& list = mConfigMacroExecution->mMacroList;
  const int from = mCurrentRow - 1;
  auto entry = std::move(list[size_t(from)]);
  list.erase(list.begin() + from);
  // The entry is taken out before it is inserted, so toIndex needs no correction for either
  // direction. Moving B in A, B, C, D to index 2 leaves A, C, D and then gives A, C, B, D.
  list.insert(list.begin() + toIndex, std::move(entry));
  RefreshGrid(false);
  SelectRowQuietly(toIndex + 1);
}

void TDialogEditMacroNew::SettingUpClick() {
  // Row r holds index r - 1, so one place up is r - 2: from row 3 the entry goes to index 1, shown
  // as row 2.
  if (mCurrentRow >= 2 && EntryOfRow(mCurrentRow)) MoveCurrentEntry(mCurrentRow - 2);
}

void TDialogEditMacroNew::SettingDownClick() {
  // The current row number is also the index one place down. An entry in the next row proves that
  // the current one is not the last.
  if (EntryOfRow(mCurrentRow + 1)) MoveCurrentEntry(mCurrentRow);
}

void TDialogEditMacroNew::SettingTopClick() {
  if (mCurrentRow >= 2 && EntryOfRow(mCurrentRow)) MoveCurrentEntry(0);
}

void TDialogEditMacroNew::SettingBottomClick() {
  const int n = int(mConfigMacroExecution->mMacroList.size());
  if (EntryOfRow(mCurrentRow) && mCurrentRow < n) MoveCurrentEntry(n - 1);
}

// Greys out what cannot be done with the present list and row. The click handlers test the row
// themselves as well, since they are public and the keys reach some of them without the menu.
void TDialogEditMacroNew::PreparePopup() {
  const int n = int(mConfigMacroExecution->mMacroList.size());
  const bool any = n > 0;
  MenuAction("AddSettings")->setEnabled(true);
  for (const char* name :
       {"EditSetting", "DeleteSettings", "DeActivateSettings", "DeActivateAllSettings", "DeleteAllSettings"})
    MenuAction(name)->setEnabled(any);
  MenuAction("SettingTop")->setEnabled(any && mCurrentRow > 1);
  MenuAction("SettingUp")->setEnabled(any && mCurrentRow > 1);
  // An empty list needs no extra test here: the current row is 1 and n is 0, so the comparison is
  // false.
  MenuAction("SettingDown")->setEnabled(mCurrentRow < n);
  MenuAction("SettingBottom")->setEnabled(mCurrentRow < n);
}

// ---------------------------------------------------------------- keys and buttons

bool TDialogEditMacroNew::HandleKey(QWidget* target, QKeyEvent* key) {
  // Other modifier flags are dropped, above all the keypad flag, so that Enter on the number pad
  // counts as unmodified.
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (key->key() == Qt::Key_Escape) {
    // Escape closes only where the configuration says so.
    if (mConfig.EscapeClosesWindows()) ButtonCancelClick();
    // Escape is reported as handled even when it does nothing, because QDialog closes on Escape by
    // its own default.
    return true;
  }
  if (key->key() == Qt::Key_F1 && mods == Qt::NoModifier) {
    ButtonHelpClick();
    return true;
  }
  // The target may be the table or a child of it, such as its viewport. Outside the list the keys
  // below keep their usual effect, such as Space on a check box or Enter for the default OK
  // button.
  const bool inGrid = target == mSettingsFilesList || mSettingsFilesList->isAncestorOf(target);
  if (!inGrid) return false;
  if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
    EditSettingClick();
    return true;
  }
  if (key->key() == Qt::Key_Space && mods == Qt::NoModifier) {
    DeActivateSettingsClick();
    return true;
  }
  if ((key->key() == Qt::Key_A && mods == Qt::ControlModifier) ||
      (key->key() == Qt::Key_F10 && mods == Qt::NoModifier)) {
    DeActivateAllSettingsClick();
    return true;
  }
  return false;
}

// Closes the window only after the options are valid, any question about replacing the file is
// answered with yes, and the save has succeeded. Each other outcome returns early with the edits
// still in place.
void TDialogEditMacroNew::ButtonOKClick() {
  StoreAndCheck();
  if (!mValid) return;
  // A file that did not load as a macro is replaced only when the user says so.
  if (mLoadFailed && QFileInfo::exists(mMacroFileName) &&
      AskYesNo(&mConfig, QString(), OverwriteQuestion(&mConfig, mMacroFileName), tkbNo) != mrYes)
    return;
  // The overwrite option belongs to the whole macro and not to a row, so it is taken from the
  // screen here, just before saving.
  mConfigMacroExecution->mData.mOverwriteExistingFiles = mCheckOvervrite->isChecked();
  if (!mConfigMacroExecution->SaveData(mMacroFileName)) {
    ShowErrorBox(&mConfig, mConfig.GetIDString(_ExecuteMacro01),
                 FormatText(mConfig.GetIDString(_DlgProgramSettings22), {mMacroFileName}));
    return;
  }
  mSaveSettings = true;
  accept();
}

// The edits were made to the macro in memory, so closing without SaveData leaves the file as it
// was.
void TDialogEditMacroNew::ButtonCancelClick() {
  mSaveSettings = false;
  reject();
}

void TDialogEditMacroNew::ButtonHelpClick() { mConfig.CallHelpTopic(QStringLiteral("TaliskorMacroExecution")); }
