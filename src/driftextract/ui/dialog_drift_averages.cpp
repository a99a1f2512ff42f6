/*
 * Lets the user average several drift-data files into one output file, interactively or as a macro
 * step. The window works on its own copy of the configuration; the averages settings in that copy
 * are shared by the controls, the table model and the cell editor. ControlsToSettings and
 * SettingsToControls carry data between fields and settings, and CheckValid decides whether a run
 * may start. ButtonStartClick hands a TClassDriftAveraging object to a progress runner, and
 * RunFinished collects its result. The destructor writes the settings back to the global
 * configuration, where the next window finds them.
 */
#include "driftextract/ui/dialog_drift_averages.h"

#include "base/menu_images.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/sound_player.h"
#include "driftextract/drift_averaging.h"
#include "driftextract/ui/save_name_request.h"
#include "drifts/ui/drift_data_file_dialogs.h"
#include "records/drift_data_files.h"
#include "imaging/ui/computation_window_support.h"
#include "settings/config.h"
#include "settings/config_drift_extraction_averages.h"
#include "views/ui/file_choosers.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Rows other than the current one get the lighter colour; the current row gets the darker one and
// bold text.
const QColor kFileRowColour(211, 182, 188);
const QColor kCurrentRowColour(188, 149, 157);

// The object name is the fixed handle of the button; its caption comes later from SetDialogTexts,
// which runs again when the language changes.
QPushButton* Button(QWidget* parent, const char* name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

// The dD editor: a text that is not a number in the current unit keeps the
// editor open with its text selected, on Enter and when it loses the focus.
class TDeltaDriftDelegate : public QStyledItemDelegate {
 public:
  // The settings are held by reference, here and in the model, so the object that Settings() gave
  // when the window was built must stay in place. Loading and resetting therefore work on that
  // object instead of putting another in its stead.
  TDeltaDriftDelegate(QObject* parent, const TClassConfigDriftExtractionAverages& settings, QTableView* view)
      : QStyledItemDelegate(parent), mSettings(settings), mView(view) {}

  // Colours a cell by whether its row is the view's current row, not by its selection state, so
  // both columns of a row look alike. Because the look hangs on the current row, a change of row
  // needs a repaint of the old row as well as the new one; Connect sees to that.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const bool current = mView->currentIndex().isValid() && mView->currentIndex().row() == index.row();
    option->backgroundBrush = current ? kCurrentRowColour : kFileRowColour;
    option->palette.setColor(QPalette::Text, Qt::black);
    option->palette.setColor(QPalette::HighlightedText, Qt::black);
    // The highlight takes the colour of the current row, so that a style painting the selection
    // over the background does not bring in a third colour.
    option->palette.setColor(QPalette::Highlight, kCurrentRowColour);
    option->font.setBold(current);
  }

 protected:
  // The view installs its delegate as event filter on the open editor, so keys and focus changes
  // pass here first. Returning true withholds the event from the base class, which would otherwise
  // commit the text and close the editor. Other keys go on to the base class, Escape among them,
  // which leaves without writing; whatever is committed by another key is still checked in
  // setData.
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (editor) {
      const bool enter =
          event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
      if ((enter || event->type() == QEvent::FocusOut) && !Parses(editor->text())) {
        editor->selectAll();
        // By the time FocusOut arrives the focus has already gone, so it has to be fetched back;
        // on Enter the editor still has it.
        if (event->type() == QEvent::FocusOut) editor->setFocus();
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  // Uses the same conversion as the model's setData, so a text that passes here is accepted there
  // too. The number itself is thrown away.
  bool Parses(const QString& text) const {
    double value = 0;
    return mSettings.GetDeltaDriftInDegPerDayFromString(text, value);
  }

  const TClassConfigDriftExtractionAverages& mSettings;
  QTableView* mView;
};

}  // namespace

// ---------------------------------------------------------------- model

TDriftAveragesSourceModel::TDriftAveragesSourceModel(QObject* parent, const TClassConfig& config,
                                                     TClassConfigDriftExtractionAverages& settings)
    : QAbstractTableModel(parent), mConfig(config), mSettings(settings) {}

// A table has no child rows, hence 0 below a valid parent. The count is read straight from the
// settings list, so whoever changes that list must call Rebuild afterwards, or the view goes on
// with the old number of rows.
int TDriftAveragesSourceModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(mSettings.mSourceFilesList.size());
}

int TDriftAveragesSourceModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

// Column 0 gives the file's name, column 1 its drift correction. The edit role returns the same
// text as the display role, so the editor opens with what the cell shows and setData can parse it
// again unchanged.
QVariant TDriftAveragesSourceModel::data(const QModelIndex& index, int role) const {
  // The list is changed outside the model before Rebuild tells the view, so an index may point at
  // a row that has gone; it yields an empty value instead of reaching past the end.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto& element = *mSettings.mSourceFilesList[size_t(index.row())];
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    // The folder and the last extension are dropped: a stored "sub/run.02.txt" is shown as
    // "RUN.02".
    if (index.column() == 0)
      return QFileInfo(ResolveStoredPathAgainst(mConfig.GetDataPath(), element.mFilePathAndNameRelative_WIDE))
          .completeBaseName()
          .toUpper();
    return mSettings.GetDeltaDriftString(element.mData.mDeltaDriftInDegPerDay);
  }
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

// Takes over an edited correction. The text is read in the unit now chosen, but the element keeps
// degrees per day whatever the unit, so switching the unit converts nothing in the list. A text
// that does not parse returns false and leaves the old value.
bool TDriftAveragesSourceModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.column() != 1 || index.row() >= rowCount()) return false;
  double degPerDay = 0;
  if (!mSettings.GetDeltaDriftInDegPerDayFromString(value.toString(), degPerDay)) return false;
  mSettings.mSourceFilesList[size_t(index.row())]->mData.mDeltaDriftInDegPerDay = degPerDay;
  // The signal also reaches the window, which runs CheckValid for the current row.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), 1));
  return true;
}

Qt::ItemFlags TDriftAveragesSourceModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.column() == 1) f |= Qt::ItemIsEditable;
  return f;
}

// The title of column 1 names the unit of the chosen drift type, with degrees per day for a value
// that matches neither of the other two. This is why a change of the drift type has to end in
// Rebuild.
QVariant TDriftAveragesSourceModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  if (section == 0) return mConfig.GetIDString(_DlgGraphic14);
  switch (mSettings.mData2.mDriftType) {
    case _odtDriftInDegPerMonth: return mConfig.GetIDString(_DlgDriftGraphic15b);
    case _odtMetricVelocity: return mConfig.GetIDString(_DlgDriftGraphic15c);
    default: return mConfig.GetIDString(_DlgDriftGraphic15a);
  }
}

// To be called after a change to the list, to its values or to the drift type that did not go
// through setData. A reset makes the view forget its current cell, so callers that want to keep
// the row read CurrentRow() first and call SetCurrentRow() afterwards. The element count stored
// with the settings is brought into step here too.
void TDriftAveragesSourceModel::Rebuild() {
  beginResetModel();
  mSettings.mData2.mNumberOfSourceFilesListElements = int32_t(mSettings.mSourceFilesList.size());
  endResetModel();
}

// ---------------------------------------------------------------- window

TDialogDriftExtractionAverages::TDialogDriftExtractionAverages(QWidget* parent, TClassConfig& globalConfig,
                                                               TClassClipboard* globalClipboard,
                                                               const QString& macroFile,
                                                               bool overwriteOutputFilesInMacroMode)
    : QWidget(parent),
      mGlobalConfig(globalConfig),
      mGlobalClipboard(globalClipboard),
      mConfig(std::make_unique<TClassConfig>(false, true)),
      mMacroFile(macroFile),
      mMacroMode(!TrimBlanksAndControls(macroFile).isEmpty()),
      mOverwriteOutputFilesInMacroMode(overwriteOutputFilesInMacroMode) {
  // An interactive window deletes itself when closed. In macro mode it survives closing, so the
  // outcome can still be read from it, and its creator has to delete it.
  setAttribute(Qt::WA_DeleteOnClose, !mMacroMode);
  // Has to come before BuildControls: Body() and Settings() read this copy, and the model and the
  // editor are bound to Settings() while the controls are built.
  mConfig->CopyData(mGlobalConfig);
  BuildControls();
  Connect();
  mEditOutputFile->clear();
  SetDialogTexts();
  SettingsToControls();
  CheckValid();
  // From here on the change handlers act on edits. Until now CheckValid has left out its call of
  // UpdateControls, hence the explicit one that follows.
  mDlgInitialisierung = false;
  UpdateControls();
  mModel->Rebuild();
  ControlsToSettings();
  if (IsRealPlanet(Body())) setWindowIcon(PlanetIcon(Body()));
}

TDialogDriftExtractionAverages::~TDialogDriftExtractionAverages() {
  // The worker reads the run's copy of the settings: it ends first.
  mProgress.RequestStop();
  // The worker calls into mRun, so the runner must be gone before mRun is released below.
  delete mRunner;
  mRunner = nullptr;
  mRun.reset();
  const int body = Body();
  if (!IsRealPlanet(body)) return;
  // The fields can still be read at this point, since Qt deletes child widgets in the QWidget
  // destructor, after this body has run.
  ControlsToSettings();
  // Hands the settings and the name of their file back to the global configuration, which the
  // constructor copies from. This happens for a macro window as well, which then leaves behind the
  // settings it loaded.
  mGlobalConfig.Data(body).mDriftExtractionAveragesSettingsFileNameRelativ_WIDE =
      mConfig->Data(body).mDriftExtractionAveragesSettingsFileNameRelativ_WIDE;
  mGlobalConfig.Data(body).mDriftExtractionAveragesConfig->CopyData(Settings());
}

// Opens the interactive window. Returns null when the application's planet is not a real one,
// since there are then no settings to work on; callers must be ready for that.
TDialogDriftExtractionAverages* TDialogDriftExtractionAverages::Open(TClassConfig& globalConfig,
                                                                     TClassClipboard* globalClipboard) {
  if (!IsRealPlanet(globalConfig.mGlobalData.mApplicationPlanet)) return nullptr;
  auto* window = new TDialogDriftExtractionAverages(nullptr, globalConfig, globalClipboard);
  OpenInChildArea(window);
  return window;
}

// Read from the window's own copy of the configuration, so the window stays with the body it was
// opened for even if another planet is chosen in the application.
int TDialogDriftExtractionAverages::Body() const { return mConfig->mGlobalData.mApplicationPlanet; }

// Gives a mutable reference although the method is const: the object belongs to mConfig, and what
// callers change through it is the window's live state. Must not be called for a body that is not
// a real planet, which is why the destructor, Open, Repaint and ExecuteMacro test that first.
TClassConfigDriftExtractionAverages& TDialogDriftExtractionAverages::Settings() const {
  return *mConfig->Data(Body()).mDriftExtractionAveragesConfig;
}

QString TDialogDriftExtractionAverages::Text(TStringID id) const { return mConfig->GetIDString(id); }

QString TDialogDriftExtractionAverages::StatusText() const { return mStatusBar->text().trimmed(); }

bool TDialogDriftExtractionAverages::StatusIsBold() const { return mStatusBar->font().bold(); }

int TDialogDriftExtractionAverages::CurrentRow() const {
  const QModelIndex index = mDataFilesList->currentIndex();
  return index.isValid() ? index.row() : -1;
}

// Rows outside the table, -1 included, are ignored, so callers may pass "size - 1" of an empty
// list or a row remembered when none was current. Column 0 becomes the current cell, which means
// that Enter then opens the file and does not edit the correction.
void TDialogDriftExtractionAverages::SetCurrentRow(int row) {
  if (row < 0 || row >= mModel->rowCount()) return;
  mDataFilesList->setCurrentIndex(mModel->index(row, 0));
}

// Full path of a source file, or an empty string for an index outside the list. Callers rely on
// that and pass CurrentRow() without testing it for -1.
QString TDialogDriftExtractionAverages::SourcePath(int index) const {
  const auto& list = Settings().mSourceFilesList;
  if (index < 0 || index >= int(list.size())) return QString();
  return ResolveStoredPathAgainst(mConfig->GetDataPath(), list[size_t(index)]->mFilePathAndNameRelative_WIDE);
}

QString TDialogDriftExtractionAverages::OutputPath() const { return mEditOutputFile->text().trimmed(); }

// ---------------------------------------------------------------- building

void TDialogDriftExtractionAverages::BuildControls() {
  auto* top = new QVBoxLayout(this);
  // The parts are stacked in the order of these calls. All of them must have run before Connect,
  // which uses the widgets and the table's selection model.
  BuildOutputAndIntervalRows(top);
  BuildSourceList(top);
  BuildSourceListMenu();
  BuildBottomRows(top);
}

// Creates the widgets without captions; SetDialogTexts fills those in, so that a change of
// language needs no rebuilding.
void TDialogDriftExtractionAverages::BuildOutputAndIntervalRows(QVBoxLayout* top) {
  auto* outputRow = new QGridLayout();
  mLabelOutputFile = new QLabel(this);
  mLabelOutputFile->setObjectName(QStringLiteral("LabelOutputFile"));
  mEditOutputFile = new QLineEdit(this);
  mEditOutputFile->setObjectName(QStringLiteral("EditOutputFile"));
  mLabelOutputFile->setBuddy(mEditOutputFile);
  mEditOutputFile->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
  mButtonSelectOutputFile = new QToolButton(this);
  mButtonSelectOutputFile->setObjectName(QStringLiteral("ButtonSelectOutputFile"));
  mButtonSelectOutputFile->setText(QStringLiteral("..."));
  mButtonViewOutputFile = new QToolButton(this);
  mButtonViewOutputFile->setObjectName(QStringLiteral("ButtonViewOutputFile"));
  mButtonViewOutputFile->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  outputRow->addWidget(mLabelOutputFile, 0, 0, 1, 3);
  outputRow->addWidget(mEditOutputFile, 1, 0);
  outputRow->addWidget(mButtonSelectOutputFile, 1, 1);
  outputRow->addWidget(mButtonViewOutputFile, 1, 2);
  // The path field alone takes up extra width; the two tool buttons keep theirs.
  outputRow->setColumnStretch(0, 1);
  top->addLayout(outputRow);

  auto* intervalRow = new QHBoxLayout();
  mLabelLatInterval = new QLabel(this);
  mLabelLatInterval->setObjectName(QStringLiteral("LabelLatInterval"));
  mLabelIntervalPre = new QLabel(this);
  mLabelIntervalPre->setObjectName(QStringLiteral("LabelIntervalPre"));
  mEditLatInterval = new QLineEdit(this);
  mEditLatInterval->setObjectName(QStringLiteral("EditLatInterval"));
  mEditLatInterval->setMaximumWidth(fontMetrics().averageCharWidth() * 10);
  mLabelLatIntervalMeas = new QLabel(QStringLiteral("°"), this);
  mLabelLatIntervalMeas->setObjectName(QStringLiteral("LabelLatIntervalMeas"));
  intervalRow->addWidget(mLabelLatInterval);
  intervalRow->addWidget(mLabelIntervalPre);
  intervalRow->addWidget(mEditLatInterval);
  intervalRow->addWidget(mLabelLatIntervalMeas);
  intervalRow->addStretch();
  top->addLayout(intervalRow);
}

// The source files with their drift corrections, the drift kind and the list editor.
void TDialogDriftExtractionAverages::BuildSourceList(QVBoxLayout* top) {
  mGroupSourceFiles = new QLabel(this);
  mGroupSourceFiles->setObjectName(QStringLiteral("GroupSourceFiles"));
  top->addWidget(mGroupSourceFiles);

  auto* listRow = new QHBoxLayout();
  mDataFilesList = new QTableView(this);
  mDataFilesList->setObjectName(QStringLiteral("DataFilesList"));
  mModel = new TDriftAveragesSourceModel(this, *mConfig, Settings());
  mDataFilesList->setModel(mModel);
  // The delegate gets the view as well as the settings, because it has to ask which row is current
  // while painting.
  mDataFilesList->setItemDelegate(new TDeltaDriftDelegate(mDataFilesList, Settings(), mDataFilesList));
  mDataFilesList->setSelectionBehavior(QAbstractItemView::SelectRows);
  mDataFilesList->setSelectionMode(QAbstractItemView::SingleSelection);
  // Typing into a correction cell starts editing at once. Column 0 does not react to these
  // triggers, as the model marks just column 1 as editable.
  mDataFilesList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
  mDataFilesList->verticalHeader()->hide();
  mDataFilesList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  mDataFilesList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
  mDataFilesList->setContextMenuPolicy(Qt::CustomContextMenu);
  mDataFilesList->setMinimumHeight(fontMetrics().height() * 10);
  // Lets the window see the keys of the table before the table does, for Insert, Delete and Enter.
  mDataFilesList->installEventFilter(this);
  listRow->addWidget(mDataFilesList, 1);

  auto* side = new QVBoxLayout();
  mRadioGroupDriftType = new QGroupBox(this);
  mRadioGroupDriftType->setObjectName(QStringLiteral("RadioGroupDriftType"));
  auto* radios = new QVBoxLayout(mRadioGroupDriftType);
  // A button's place in this array is the numeric value of the drift type it stands for;
  // ControlsToSettings casts the index back. Reordering the buttons or their captions would change
  // the meaning of the stored setting.
  for (auto& button : mDriftTypeButtons) {
    button = new QRadioButton(mRadioGroupDriftType);
    radios->addWidget(button);
  }
  side->addWidget(mRadioGroupDriftType);
  mListEditBtn = Button(this, "ListEditBtn");
  side->addWidget(mListEditBtn);
  side->addStretch();
  listRow->addLayout(side);
  top->addLayout(listRow, 1);
}

// The actions start without text. UpdateListMenu gives them text and state each time before the
// menu opens, for the button beside the list and for a right click alike.
void TDialogDriftExtractionAverages::BuildSourceListMenu() {
  mDataFilesListPopUp = new QMenu(this);
  mDataFilesListPopUp->setObjectName(QStringLiteral("DataFilesListPopUp"));
  mCommandOpen = mDataFilesListPopUp->addAction(QString());
  mCommandAdd = mDataFilesListPopUp->addAction(QString());
  mCommandDelete = mDataFilesListPopUp->addAction(QString());
  mCommandDeleteAll = mDataFilesListPopUp->addAction(QString());
  mSetOptimumDriftCorrectionValue = mDataFilesListPopUp->addAction(QString());
  mDataFilesListPopUp->addSeparator();
  mSetAllOptimumDriftCorrectionValue = mDataFilesListPopUp->addAction(QString());
  mCommandResetAllDriftCorrectionValues = mDataFilesListPopUp->addAction(QString());
}

// Progress, settings buttons, run and close, and the status line.
void TDialogDriftExtractionAverages::BuildBottomRows(QVBoxLayout* top) {
  mProgressBar = new QProgressBar(this);
  mProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  top->addWidget(mProgressBar);

  auto* bottom = new QHBoxLayout();
  mGroupSettings = new QGroupBox(this);
  mGroupSettings->setObjectName(QStringLiteral("GroupSettings"));
  auto* settingsRow = new QHBoxLayout(mGroupSettings);
  mButtonSaveSettings = Button(mGroupSettings, "ButtonSaveSettings");
  mButtonLoadSettings = Button(mGroupSettings, "ButtonLoadSettings");
  mButtonResetSettings = Button(mGroupSettings, "ButtonResetSettings");
  settingsRow->addWidget(mButtonSaveSettings);
  settingsRow->addWidget(mButtonLoadSettings);
  settingsRow->addWidget(mButtonResetSettings);
  bottom->addWidget(mGroupSettings);
  bottom->addStretch();
  auto* buttons = new QVBoxLayout();
  mButtonStart = Button(this, "ButtonStart");
  auto* closeRow = new QHBoxLayout();
  mButtonClose = Button(this, "ButtonClose");
  mButtonHelp = Button(this, "ButtonHelp");
  closeRow->addWidget(mButtonClose);
  closeRow->addWidget(mButtonHelp);
  buttons->addWidget(mButtonStart);
  buttons->addLayout(closeRow);
  bottom->addLayout(buttons);
  top->addLayout(bottom);

  mStatusBar = new QLabel(this);
  mStatusBar->setObjectName(QStringLiteral("StatusBar"));
  mStatusBar->setFrameShape(QFrame::StyledPanel);
  top->addWidget(mStatusBar);

  // Made after the progress bar it drives. The bar stays hidden until UpdateControls finds a run
  // in progress.
  mRunner = new TWindowProgressRunner(this, mProgress, mProgressBar);
  mProgressBar->hide();
}

// Ties the controls to the settings. Handlers of fields that SettingsToControls fills return at
// once while mDlgInitialisierung is set; otherwise filling one field would write the others, still
// showing old values, back into the settings.
void TDialogDriftExtractionAverages::Connect() {
  connect(mEditOutputFile, &QLineEdit::textChanged, this, [this] {
    if (mDlgInitialisierung) return;
    ControlsToSettings();
    CheckValid();
  });
  connect(mEditLatInterval, &QLineEdit::textChanged, this, [this] {
    if (mDlgInitialisierung) return;
    ControlsToSettings();
    CheckValid();
  });
  // A change of drift type makes two buttons toggle, one off and one on. Reacting to the one that
  // goes on handles the change once, and after the new button is checked, so ControlsToSettings
  // finds the right type.
  for (QRadioButton* button : mDriftTypeButtons)
    connect(button, &QRadioButton::toggled, this, [this](bool on) {
      if (!on || mDlgInitialisierung) return;
      ControlsToSettings();
      // Both the column title and the corrections are shown in the chosen unit, so the whole table
      // is read anew.
      mModel->Rebuild();
    });
  connect(mButtonSelectOutputFile, &QToolButton::clicked, this, [this] { ButtonSelectOutputFileClick(); });
  connect(mButtonViewOutputFile, &QToolButton::clicked, this, [this] { ButtonViewOutputFileClick(); });
  connect(mButtonStart, &QPushButton::clicked, this, [this] { ButtonStartClick(); });
  connect(mButtonSaveSettings, &QPushButton::clicked, this, [this] { ButtonSaveSettingsClick(); });
  connect(mButtonLoadSettings, &QPushButton::clicked, this, [this] { ButtonLoadSettingsClick(); });
  connect(mButtonResetSettings, &QPushButton::clicked, this, [this] { ButtonResetSettingsClick(); });
  connect(mButtonClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
  connect(mButtonHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("DriftExtractionAverages")); });
  connect(mListEditBtn, &QPushButton::clicked, this, [this] {
    UpdateListMenu();
    mDataFilesListPopUp->popup(mListEditBtn->mapToGlobal(QPoint(0, mListEditBtn->height())));
  });
  // For a scroll area Qt reports this position relative to the viewport, not to the widget with
  // its header, hence the mapping through viewport().
  connect(mDataFilesList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    UpdateListMenu();
    mDataFilesListPopUp->popup(mDataFilesList->viewport()->mapToGlobal(at));
  });
  connect(mDataFilesListPopUp, &QMenu::aboutToShow, this, [this] { UpdateListMenu(); });
  connect(mCommandOpen, &QAction::triggered, this, [this] { ButtonViewSourceFileClick(); });
  connect(mCommandAdd, &QAction::triggered, this, [this] { ButtonAddSourceFilesClick(); });
  connect(mCommandDelete, &QAction::triggered, this, [this] { ButtonDeleteSourceFilesClick(); });
  connect(mCommandDeleteAll, &QAction::triggered, this, [this] { ButtonResetSourceFilesClick(); });
  connect(mSetOptimumDriftCorrectionValue, &QAction::triggered, this,
          [this] { SetOptimumDriftCorrectionValue(false); });
  connect(mSetAllOptimumDriftCorrectionValue, &QAction::triggered, this,
          [this] { SetOptimumDriftCorrectionValue(true); });
  connect(mCommandResetAllDriftCorrectionValues, &QAction::triggered, this,
          [this] { ResetAllDriftCorrectionValues(); });
  // A double click on the name opens the file. On the correction it is left to the view, whose
  // edit trigger opens the editor.
  connect(mDataFilesList, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.column() == 0) ButtonViewSourceFileClick();
  });
  // The selection model exists from setModel on and belongs to that model; giving the table
  // another model would silently cut this connection.
  connect(mDataFilesList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!mDlgInitialisierung) CheckValid(current.isValid() ? current.row() : -1);
            // Repaints all visible rows, since the row that has just ceased to be current must
            // lose its colour and bold text too.
            mDataFilesList->viewport()->update();
          });
  connect(mModel, &QAbstractItemModel::dataChanged, this, [this] {
    if (!mDlgInitialisierung) CheckValid(CurrentRow());
  });
}

// Sets fonts, sizes and captions; runs at the start and again from Repaint. Fonts come first
// because the row height and the column width are measured with them. The status line is emptied
// at the end, so both callers run CheckValid afterwards to fill it again.
void TDialogDriftExtractionAverages::SetDialogTexts() {
  QFont dialogFont = font();
  mConfig->ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  QFont listFont = mDataFilesList->font();
  mConfig->ApplyListFont(listFont);
  mDataFilesList->setFont(listFont);
  QFont numbers = mEditLatInterval->font();
  mConfig->mNumberFont.CopyToFont(numbers);
  for (QWidget* w : std::initializer_list<QWidget*>{mLabelIntervalPre, mEditLatInterval, mLabelLatIntervalMeas})
    w->setFont(numbers);
  // A scale factor of zero or less counts as 1, or rows and column would collapse.
  const double scale = mConfig->GuiScaleFactor() > 0 ? mConfig->GuiScaleFactor() : 1.0;
  // The row height is 18 pixels times the scale, plus whatever the list font is taller than 14.
  // With scale 1.5 and a font 20 pixels high that makes 27 + 6 = 33; a font of 13 pixels adds
  // nothing.
  mDataFilesList->verticalHeader()->setDefaultSectionSize(int(std::nearbyint(18 * scale)) +
                                                          std::max(0, QFontMetrics(listFont).height() - 14));
  // The width is 80 pixels times the scale plus half the width of a long number in the list font:
  // at scale 1, with the number 60 pixels wide, 80 + 30 = 110.
  mDataFilesList->setColumnWidth(
      1, int(std::nearbyint(80 * scale)) + QFontMetrics(listFont).horizontalAdvance(QStringLiteral("+000.0000")) / 2);
  mLabelOutputFile->setText(Text(_DlgDriftExtractionAverages01));
  mButtonViewOutputFile->setToolTip(Text(_DlgDriftExtractionAverages11));
  mLabelLatInterval->setText(Text(_DlgDriftExtractionAverages03));
  mLabelIntervalPre->setText(Text(_DlgPositionalAverages25));
  mGroupSourceFiles->setText(Text(_DlgDriftExtractionAverages02));
  mRadioGroupDriftType->setTitle(Text(_DlgDriftExtractionAverages84));
  mDriftTypeButtons[0]->setText(Text(_DlgDriftGraphic32));
  mDriftTypeButtons[1]->setText(Text(_DlgDriftGraphic33));
  mDriftTypeButtons[2]->setText(Text(_DlgDriftGraphic34));
  mListEditBtn->setText(Text(_DlgMapComputation49a));
  mGroupSettings->setTitle(Text(_DlgMeasurementSettingsGroupCaption));
  mButtonSaveSettings->setText(Text(_DlgMapComputation57));
  mButtonLoadSettings->setText(Text(_DlgMapComputation58));
  mButtonResetSettings->setText(Text(_DlgSyncSettingsFiles06));
  mButtonClose->setText(Text(_DlgSyncSettingsFiles16));
  mButtonHelp->setText(Text(_DlgSyncSettingsFiles17));
  mStatusBar->clear();
  mModel->Rebuild();
  UpdateListMenu();
  UpdateControls();
}

void TDialogDriftExtractionAverages::UpdateListMenu() {
  const bool any = !Settings().mSourceFilesList.empty();
  // The optimum correction is offered for Jupiter and Saturn and for no other body;
  // SetOptimumDriftCorrectionValue makes the same test, and the two must stay in step.
  const bool optimum = any && (Body() == _Jupiter || Body() == _Saturn);
  mCommandOpen->setText(Text(_DlgDriftAveragesOpenFile));
  mCommandAdd->setText(Text(_DlgSyncSettingsFiles04));
  mCommandDelete->setText(Text(_DlgSyncSettingsFiles05));
  mCommandDeleteAll->setText(Text(_DlgDriftAveragesRemoveAllFiles));
  mSetOptimumDriftCorrectionValue->setText(Text(_DlgDriftGraphic71));
  mSetAllOptimumDriftCorrectionValue->setText(Text(_DlgDriftGraphic72));
  mCommandResetAllDriftCorrectionValues->setText(Text(_DlgDriftExtractionAverages85));
  // The entries for a single file depend on the list having entries, not on a current row. Without
  // a current row their handlers do nothing.
  mCommandOpen->setEnabled(any);
  mCommandAdd->setEnabled(true);
  mCommandDelete->setEnabled(any);
  mCommandDeleteAll->setEnabled(any);
  mSetOptimumDriftCorrectionValue->setEnabled(optimum);
  mSetAllOptimumDriftCorrectionValue->setEnabled(optimum);
  mCommandResetAllDriftCorrectionValues->setEnabled(any);
}

// The title of the window followed, after two spaces, by the name of the settings file without
// folder and extension. It is built from the stored name, so it must be set again whenever that
// name changes.
QString TDialogDriftExtractionAverages::Caption() const {
  QString caption = Text(_DlgDriftExtractionAverages16);
  const QString stored = mConfig->Data(Body()).mDriftExtractionAveragesSettingsFileNameRelativ_WIDE.trimmed();
  if (!stored.isEmpty())
    caption +=
        QStringLiteral("  ") + QFileInfo(ResolveStoredPathAgainst(mConfig->GetDataPath(), stored)).completeBaseName();
  return caption;
}

// Shows the settings in the fields, the counterpart of ControlsToSettings. The table is rebuilt on
// the way, so the current row is lost, and text in the fields that was not stored is overwritten.
void TDialogDriftExtractionAverages::SettingsToControls() {
  const TClassConfigDriftExtractionAverages& s = Settings();
  const bool wasInit = mDlgInitialisierung;
  // Silences the change handlers while the fields are filled. Without it the first setText would
  // run ControlsToSettings, which would read the old latitude interval and drift type from fields
  // not yet filled and put them over the new settings.
  mDlgInitialisierung = true;
  setWindowTitle(Caption());
  // A blank name stays blank; resolving it would risk showing a folder as if it were the output
  // file.
  mEditOutputFile->setText(s.mOutputFileNameRelativ_WIDE.trimmed().isEmpty()
                               ? QString()
                               : ResolveStoredPathAgainst(mConfig->GetDataPath(), s.mOutputFileNameRelativ_WIDE));
  mEditLatInterval->setText(FormatFixed(s.mData.mDeltaLatDeg, 0, 1));
  // Keeps the index within the three buttons whatever the settings hold: a stored 7 checks the
  // button of type 2.
  const int type = std::clamp(int(s.mData2.mDriftType), 0, 2);
  mDriftTypeButtons[type]->setChecked(true);
  mModel->Rebuild();
  // Puts back the former state instead of plain false, because the constructor calls this method
  // while its own initialisation is still going on.
  mDlgInitialisierung = wasInit;
  UpdateControls();
}

// Reads the fields into the settings. A number that cannot be used is passed over without a
// message; telling the user is the task of CheckValid.
void TDialogDriftExtractionAverages::ControlsToSettings() {
  TClassConfigDriftExtractionAverages& s = Settings();
  const QString output = OutputPath();
  s.mOutputFileNameRelativ_WIDE = output.isEmpty() ? QString() : RelativePathAgainst(mConfig->GetDataPath(), output);
  bool ok = false;
  const double half = TrimToPointDecimal(mEditLatInterval->text()).toDouble(&ok);
  // Just a finite number above zero is stored, otherwise the last good one stays. If the field
  // goes from "1.5" to "0", the settings keep 1.5 while CheckValid blocks the start.
  if (ok && std::isfinite(half) && half > 0) s.mData.mDeltaLatDeg = half;
  for (int i = 0; i < 3; ++i)
    if (mDriftTypeButtons[i]->isChecked()) s.mData2.mDriftType = TOutputDriftType(i);
  s.mData2.mNumberOfSourceFilesListElements = int32_t(s.mSourceFilesList.size());
  UpdateControls();
}

// Finds the first thing that stands in the way of a run: no source files, then an unusable
// latitude interval, then no output file. The interval is judged from the field, not from the
// settings, as these still hold the last good number. With an empty list and an interval of "0",
// the message is the one about the source files.
void TDialogDriftExtractionAverages::CheckValid(int row) {
  bool ok = false;
  const double half = TrimToPointDecimal(mEditLatInterval->text()).toDouble(&ok);
  QString message;
  if (Settings().mSourceFilesList.empty())
    message = Text(_DlgDriftExtractionAverages09);
  else if (!ok || !std::isfinite(half) || half <= 0)
    message = Text(_DlgDriftExtractionAverages07);
  else if (OutputPath().isEmpty())
    message = Text(_DlgDriftExtractionAverages08);
  mIsValid = message.isEmpty();
  QFont statusFont = mStatusBar->font();
  statusFont.setBold(!mIsValid);
  mStatusBar->setFont(statusFont);
  // When all is well, the status line shows the path of the given source row, or a mere blank for
  // a row outside the list.
  if (mIsValid)
    mStatusBar->setText(QLatin1Char(' ') + QDir::toNativeSeparators(SourcePath(row)));
  else
    mStatusBar->setText(QLatin1Char(' ') + message);
  if (!mDlgInitialisierung) UpdateControls();
}

// Brings the state of the controls into line with mInProgress and mIsValid. During a run nearly
// everything is disabled, which keeps the user from changing the settings or starting a second
// run.
void TDialogDriftExtractionAverages::UpdateControls() {
  // The start button is created in the last building step; an earlier call would meet widgets that
  // do not exist yet.
  if (!mButtonStart) return;
  const bool running = mInProgress;
  // The button stays enabled during a run whatever mIsValid says, since it then serves to cancel.
  mButtonStart->setEnabled(running || mIsValid);
  mButtonStart->setText(Text(running ? _DlgSyncSettingsFiles35 : _DlgDriftExtractionAverages04));
  mButtonStart->setIcon(style()->standardIcon(running ? QStyle::SP_DialogCancelButton : QStyle::SP_MediaPlay));
  const bool idle = !running;
  for (QWidget* w : std::initializer_list<QWidget*>{
           mLabelLatInterval, mEditLatInterval, mLabelIntervalPre, mLabelLatIntervalMeas, mLabelOutputFile,
           mEditOutputFile, mButtonSelectOutputFile, mButtonClose, mGroupSourceFiles, mDataFilesList, mGroupSettings,
           mButtonSaveSettings, mButtonLoadSettings, mButtonResetSettings, mRadioGroupDriftType, mListEditBtn})
    w->setEnabled(idle);
  // Asks the file system at each call, so the button comes alive when RunFinished calls this after
  // the output has been written.
  mButtonViewOutputFile->setEnabled(idle && !OutputPath().isEmpty() && QFileInfo(OutputPath()).isFile());
  mProgressBar->setVisible(running);
}

// ---------------------------------------------------------------- settings files

bool TDialogDriftExtractionAverages::LoadSettingsFile(const QString& fileName) {
  // The file is read straight into the live settings object. If that fails, the reason is looked
  // for from the most to the least specific: a refused drift correction, a file made for another
  // planet, and last a general message.
  if (Settings().LoadData(fileName)) {
    // The name must be stored before SettingsToControls, which builds the window title from it.
    mConfig->Data(Body()).mDriftExtractionAveragesSettingsFileNameRelativ_WIDE =
        RelativePathAgainst(mConfig->GetDataPath(), fileName);
    SettingsToControls();
    CheckValid();
    return true;
  }
  if (!Settings().RefusedCorrectionSource().isEmpty()) {
    ShowErrorBox(mConfig.get(), windowTitle(),
                 RefusedCorrectionMessage(Text(_DlgDriftSettingsBadCorrection), fileName, mConfig->GetDataPath(),
                                          Settings().RefusedCorrectionSource(), Settings().RefusedCorrection()));
    return false;
  }
  TPlanet other = _Unknown;
  const QString head = Text(_DlgSelection05) + fileName;
  if (Settings().ReadPlanet(fileName, other) && IsRealPlanet(other) && mConfig->IsOtherPlanet(other))
    ShowErrorBox(mConfig.get(), windowTitle(), head + FormatText(Text(_DlgSelection06a), {mConfig->PlanetName(other)}));
  else
    ShowErrorBox(mConfig.get(), windowTitle(), head + Text(_DlgSelection06));
  return false;
}

void TDialogDriftExtractionAverages::ButtonLoadSettingsClick() {
  const QString stored = mConfig->Data(Body()).mDriftExtractionAveragesSettingsFileNameRelativ_WIDE.trimmed();
  const QString current = stored.isEmpty() ? QString() : ResolveStoredPathAgainst(mConfig->GetDataPath(), stored);
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFile;
  request.mFileMustExist = true;
  request.mTitle = Text(_DlgDriftExtractionAverages31);
  request.mFilter = Text(_DlgDriftExtractionAverages29);
  request.mDefaultExtension = QStringLiteral("das");
  // The dialog opens where the current settings file lies, or in the data folder when there is
  // none.
  request.mInitialFolder = current.isEmpty() ? mConfig->GetDataPath() : QFileInfo(current).absolutePath();
  request.mFileName = current.isEmpty() ? QString() : QFileInfo(current).fileName();
  if (!RunFileDialog(this, request) || request.mFiles.isEmpty()) return;
  LoadSettingsFile(request.mFiles.first());
}

// Proposes the output file's name with the extension of a settings file, in the folder of the
// current settings file. With output "/out/avg.txt" and settings "/set/old.das" the proposal is
// "/set/avg.das". Without an output name it is the current settings file, which may be empty.
QString TDialogDriftExtractionAverages::SuggestedSettingsPath() const {
  const QString stored = mConfig->Data(Body()).mDriftExtractionAveragesSettingsFileNameRelativ_WIDE.trimmed();
  const QString current = stored.isEmpty() ? QString() : ResolveStoredPathAgainst(mConfig->GetDataPath(), stored);
  const QString output = OutputPath();
  if (output.isEmpty()) return current;
  const QString folder = current.isEmpty() ? mConfig->GetDataPath() : QFileInfo(current).absolutePath();
  return QDir(folder).filePath(QFileInfo(output).completeBaseName() + QStringLiteral(".das"));
}

bool TDialogDriftExtractionAverages::SaveSettingsFile(const QString& fileName) {
  // The remembered name and the title change after a successful save alone; a failed one leaves
  // both as they were.
  if (!Settings().SaveData(fileName)) {
    ShowErrorBox(mConfig.get(), windowTitle(), FormatText(Text(_DlgDriftExtractionAverages34), {fileName}));
    return false;
  }
  // Stored relative to the data folder, as every tool keeps its settings file.
  mConfig->Data(Body()).mDriftExtractionAveragesSettingsFileNameRelativ_WIDE =
      RelativePathAgainst(mConfig->GetDataPath(), fileName);
  setWindowTitle(Caption());
  return true;
}

void TDialogDriftExtractionAverages::ButtonSaveSettingsClick() {
  CheckValid();
  // Takes the fields over before writing. An invalid state does not prevent saving: an unusable
  // interval in the field simply means that the last good one goes into the file.
  ControlsToSettings();
  const QString proposal = SuggestedSettingsPath();
  TFileDialogRequest request;
  request.mTitle = Text(_DlgDriftExtractionAverages33);
  request.mFilter = Text(_DlgDriftExtractionAverages29);
  request.mDefaultExtension = QStringLiteral("das");
  QString name;
  // Whether to ask before overwriting is read from the global configuration, not from the window's
  // copy, so a change of that option counts at once.
  if (!ChooseNameToWriteFrom(this, request, mConfig.get(), mConfig->GetDataPath(),
                             mGlobalConfig.mGlobalData.mSkipOverwriteQuestions, proposal, name))
    return;
  SaveSettingsFile(name);
}

void TDialogDriftExtractionAverages::ButtonResetSettingsClick() {
  if (AskYesNo(mConfig.get(), windowTitle(), Text(_DlgDriftExtractionAverages28), tkbNo) != mrYes) return;
  // Forgotten before SettingsToControls renews the title, which would otherwise still name the old
  // file.
  mConfig->Data(Body()).mDriftExtractionAveragesSettingsFileNameRelativ_WIDE.clear();
  Settings().ResetData();
  SettingsToControls();
  CheckValid();
}

// ---------------------------------------------------------------- output and sources

void TDialogDriftExtractionAverages::ButtonSelectOutputFileClick() {
  const QString current = OutputPath();
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::SaveFile;
  request.mTitle = Text(_DlgDriftExtractionAverages80);
  request.mFilter = Text(_DlgDriftExtractionAverages81);
  request.mDefaultExtension = Text(_DlgDriftExtractionAverages82);
  // The dialog starts from the current output file if there is one, else in the folder of the
  // current source file with its base name as proposal, else in the data folder.
  if (!current.isEmpty()) {
    request.mInitialFolder = QFileInfo(current).absolutePath();
    request.mFileName = QFileInfo(current).fileName();
  } else if (CurrentRow() >= 0) {
    const QString source = SourcePath(CurrentRow());
    request.mInitialFolder = QFileInfo(source).absolutePath();
    request.mFileName = QFileInfo(source).completeBaseName();
  } else {
    request.mInitialFolder = mConfig->GetDataPath();
  }
  UseDriftDataFilePreview(request, *mConfig, TDriftFileKind::DriftAverages);
  if (!RunFileDialog(this, request) || request.mFiles.isEmpty()) return;
  QString name = request.mFiles.first();
  AddDefaultFileExt(request.mDefaultExtension, name);
  // Setting a changed text triggers the handler in Connect, which stores it and runs CheckValid.
  // An unchanged text triggers nothing, so the calls below are what refreshes the controls in that
  // case.
  mEditOutputFile->setText(name);
  UpdateControls();
  ControlsToSettings();
}

void TDialogDriftExtractionAverages::ButtonViewOutputFileClick() {
  const QString name = OutputPath();
  // Tests what UpdateControls tests for the button, because F4 gets here without passing through
  // the button.
  if (!name.isEmpty() && QFileInfo(name).isFile()) OpenDriftDataViewer(name);
}

void TDialogDriftExtractionAverages::ButtonAddSourceFilesClick() {
  ControlsToSettings();
  const QString current = SourcePath(CurrentRow());
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFiles;
  request.mFileMustExist = true;
  request.mTitle = Text(_DlgDriftExtraction80a);
  request.mFilter = Text(_DlgDriftExtraction81);
  request.mDefaultExtension = Text(_DlgDriftExtraction82);
  request.mInitialFolder = current.isEmpty() ? mConfig->GetDataPath() : QFileInfo(current).absolutePath();
  UseDriftDataFilePreview(request, *mConfig, TDriftFileKind::OriginalDriftData);
  if (!RunFileDialog(this, request)) return;
  AddSourceFiles(request.mFiles);
}

void TDialogDriftExtractionAverages::AddSourceFiles(QStringList fileNames) {
  // Only drift-data files of the body can be averaged; any other file is
  // named and left out.
  QStringList refused;
  // Walks backwards so that removing a name does not shift those still to be visited: with three
  // names i takes the values 2, 1 and 0. Prepending to the refused list restores the original
  // order for the message.
  for (qsizetype i = fileNames.size(); i-- > 0;) {
    if (TClassOriginalDriftDataFile(TPlanet(Body()), fileNames[i], true, false).IsValid()) continue;
    refused.prepend(QDir::toNativeSeparators(fileNames[i]));
    fileNames.removeAt(i);
  }
  if (!refused.isEmpty())
    ShowErrorBox(mConfig.get(), windowTitle(),
                 FormatText(Text(_DlgDriftExtractionAveragesSkipped), {refused.join(QLatin1Char('\n'))}));
  if (fileNames.isEmpty()) return;
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Sorts the newly chosen files by name without folder, ignoring case and following the locale.
  // Entries already in the list keep their places, and the new ones are appended after them.
  std::stable_sort(fileNames.begin(), fileNames.end(), [&collator](const QString& a, const QString& b) {
    return collator.compare(QFileInfo(a).fileName().toUpper(), QFileInfo(b).fileName().toUpper()) < 0;
  });
  auto& list = Settings().mSourceFilesList;
  for (const QString& name : fileNames) {
    auto element = std::make_unique<TClassDriftExtractionAveragesFilesListElement>();
    // A new source starts without a correction until the user enters one or asks for the optimum.
    element->mData.mDeltaDriftInDegPerDay = 0;
    element->mFilePathAndNameRelative_WIDE = RelativePathAgainst(mConfig->GetDataPath(), name);
    list.push_back(std::move(element));
  }
  mModel->Rebuild();
  // Rebuild has dropped the current row, so the last file added is made current.
  SetCurrentRow(int(list.size()) - 1);
  CheckValid(CurrentRow());
}

// Removes the current entry from the list; the file on disk is not touched. The fields are stored
// first because SettingsToControls then fills them again from the settings.
void TDialogDriftExtractionAverages::ButtonDeleteSourceFilesClick() {
  ControlsToSettings();
  const int row = CurrentRow();
  auto& list = Settings().mSourceFilesList;
  if (row < 0 || row >= int(list.size())) return;
  list.erase(list.begin() + row);
  SettingsToControls();
  // The entry after the deleted one moves up and becomes current. Deleting row 2 of three gives
  // min(2, 1) = 1, the new last row; deleting the sole entry gives -1, which SetCurrentRow
  // ignores.
  SetCurrentRow(std::min(row, int(list.size()) - 1));
  CheckValid();
}

void TDialogDriftExtractionAverages::ButtonResetSourceFilesClick() {
  if (AskYesNo(mConfig.get(), windowTitle(), Text(_DlgDriftExtractionAverages86), tkbNo) != mrYes) return;
  Settings().mSourceFilesList.clear();
  SettingsToControls();
  CheckValid();
}

void TDialogDriftExtractionAverages::ButtonViewSourceFileClick() {
  const QString name = SourcePath(CurrentRow());
  if (!name.isEmpty() && QFileInfo(name).isFile()) OpenDriftDataViewer(name);
}

// Computes the optimum correction for the current row or for all rows, writing it into the list
// elements themselves. This happens in the GUI thread, so the window does not react until it is
// done, hence the wait cursor. With no current row and all being false, nothing is computed.
void TDialogDriftExtractionAverages::SetOptimumDriftCorrectionValue(bool all) {
  if (Body() != _Jupiter && Body() != _Saturn) return;
  auto& list = Settings().mSourceFilesList;
  if (list.empty()) return;
  const int row = CurrentRow();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (int i = 0; i < int(list.size()); ++i)
    if (all || i == row) TClassDriftAveraging::ComputeOptimumDeltaDrift(*mConfig, list[size_t(i)].get());
  QApplication::restoreOverrideCursor();
  // The elements were changed behind the model's back, without dataChanged, so the table has to be
  // read again and the row made current once more.
  mModel->Rebuild();
  SetCurrentRow(row);
}

void TDialogDriftExtractionAverages::ResetAllDriftCorrectionValues() {
  const int row = CurrentRow();
  for (auto& element : Settings().mSourceFilesList) element->mData.mDeltaDriftInDegPerDay = 0;
  mModel->Rebuild();
  SetCurrentRow(row);
}

// ---------------------------------------------------------------- the run

void TDialogDriftExtractionAverages::ButtonStartClick() {
  // The same button, and F12, starts a run or offers to cancel the one under way.
  if (mInProgress) {
    AskToCancel();
    return;
  }
  // The results of the previous run are wiped before the first check, so a start that is turned
  // down below cannot be taken for a success.
  mSucceeded = false;
  mOutputKept = false;
  mRunWarnings.clear();
  // The button is disabled in this state, but F12 and a macro get here all the same. No box is
  // shown; the reason is left in mRetStr.
  if (!mIsValid) {
    mRetStr = Text(_DlgGraphic89);
    return;
  }
  ControlsToSettings();
  if (Settings().mSourceFilesList.empty()) return;
  if (mMacroMode)
    showMinimized();
  else
    mMacroRun.Lower();
  // An existing output is replaced only when the new one is complete: the
  // question stays, the file is kept until then.
  const QString output = OutputPath();
  // The question is left out if the global option says so, or in a macro that was told to
  // overwrite.
  if (QFileInfo::exists(output) && !mGlobalConfig.mGlobalData.mSkipOverwriteQuestions &&
      !(mMacroMode && mOverwriteOutputFilesInMacroMode)) {
    const QString question = Text(_DlgMapComputation05) + DoubleAmpersands(output) + Text(_DlgMapComputation10a);
    if (!mMacroMode) {
      if (AskYesNo(mConfig.get(), windowTitle(), question, tkbYes) != mrYes) return;
    } else {
      // In a macro, No skips this entry and says so; Cancel ends the macro.
      const int answer = AskYesNoCancel(mConfig.get(), windowTitle(), question, tkbYes);
      // Lets the caller of a macro tell an entry skipped on purpose from one that failed.
      mOutputKept = answer == mrNo;
      if (answer == mrNo) mRetStr = FormatText(Text(_MacroOutputKeptEntrySkipped), {output});
      if (answer == mrCancel) mMacroRun.Raise();
      if (answer != mrYes) return;
    }
  }
  mRetStr.clear();
  mRunWarnings.clear();
  // Set before the runner starts, so that the controls are already locked while the worker reads
  // and RunFinished can clear it however soon the run ends.
  mInProgress = true;
  mRunResult = false;
  UpdateControls();
  // Created after ControlsToSettings so that it works with what the fields show. It must live
  // until RunFinished has read its messages.
  mRun = std::make_unique<TClassDriftAveraging>(*mConfig, mProgress);
  // The first function does the computation and leaves its result in mRunResult; RunFinished
  // evaluates it once the work has ended.
  mMacroRun.Start(
      *mRunner, mProgress, [this] { mRunResult = mRun->ComputeDriftAverages(); }, {}, [this] { RunFinished(); });
}

void TDialogDriftExtractionAverages::AskToCancel() {
  if (AskYesNo(mConfig.get(), windowTitle(), Text(_DlgSelection90), tkbNo) != mrYes) return;
  if (!mInProgress) return;  // ended while the question was open
  mMacroRun.Raise();
  // This merely asks the computation to stop. The run counts as ended when RunFinished is called,
  // where Cancelled() keeps it from being taken as a success.
  mProgress.RequestStop();
}

// Collects the outcome, frees the run and then informs the user. Everything needed from mRun is
// copied out before it is released, and the window is back in its idle state before the first
// message box opens. In macro mode no box appears; the caller finds the outcome in mSucceeded,
// mRetStr and mRunWarnings.
void TDialogDriftExtractionAverages::RunFinished() {
  bool success = mRunResult && !mRun->Cancelled();
  QString error = mRun->ErrorText();
  // A failure reported by the runner overrides the result of the computation. The general text is
  // used just when the run left no message of its own.
  if (mRunner->Failure()) {
    success = false;
    if (error.isEmpty())
      error = QStringLiteral("Exception in Dialog_DriftExtractionAverages\n\n") +
              Text(_DlgDriftExtractionAveragesExceptionHint);
  }
  // Sources left out and files read although cut short are named after the
  // run; the list stays for a macro caller.
  mRunWarnings = mRun->SkippedFileMessages() + mRun->CutFileMessages();
  // ButtonStartClick clears mRunWarnings, so the boxes below work with a copy.
  const QStringList notes = mRunWarnings;
  mRun.reset();
  // The progress object serves every run of this window, so it is reset before another can start.
  mProgress.Reset();
  mInProgress = false;
  mSucceeded = success;
  mRetStr = success ? QString() : error;
  UpdateControls();
  // A run that was stopped without leaving an error text ends without a box.
  if (!success && !error.isEmpty() && !mMacroMode) ShowErrorBox(mConfig.get(), QString(), error);
  if (!notes.isEmpty() && !mMacroMode) ShowWarningBox(mConfig.get(), windowTitle(), notes.join(QLatin1Char('\n')));
  if (success && !mMacroMode) {
    PlayProgramSound(TProgramSound::kChimes);
    const QString output = OutputPath();
    // The offer to view the result is made if the output file is really there.
    if (QFileInfo(output).isFile() &&
        AskYesNo(mConfig.get(), windowTitle(), Text(_DlgDriftExtractionAverages05), tkbYes) == mrYes)
      OpenDriftDataViewer(output);
  }
  if (!mMacroMode) mMacroRun.Lower();
  mMacroRun.Ended();
}

// Runs the window as a macro step: loads the settings file, shows it in the fields and goes
// through the same start as the button. Does nothing unless the window was created with a macro
// file. A file that cannot be loaded raises no box; mSucceeded stays false and mRetStr holds the
// reason.
void TDialogDriftExtractionAverages::ExecuteMacro(bool* cancel) {
  if (!mMacroMode) return;
  mSucceeded = false;
  // The body is tested first, as Settings() may be called for a real planet only.
  if (!IsRealPlanet(Body()) || !Settings().LoadData(mMacroFile)) {
    if (IsRealPlanet(Body()) && !Settings().RefusedCorrectionSource().isEmpty())
      mRetStr = RefusedCorrectionMessage(Text(_DlgDriftSettingsBadCorrection), mMacroFile, mConfig->GetDataPath(),
                                         Settings().RefusedCorrectionSource(), Settings().RefusedCorrection());
    else
      mRetStr = Text(_DlgSelection05) + mMacroFile + Text(_DlgSelection06);
    return;
  }
  mConfig->Data(Body()).mDriftExtractionAveragesSettingsFileNameRelativ_WIDE =
      RelativePathAgainst(mConfig->GetDataPath(), mMacroFile);
  // The fields must show the loaded settings before the start, because ButtonStartClick reads them
  // back and would otherwise replace what was loaded. CheckValid then sets mIsValid, without which
  // the start is refused.
  SettingsToControls();
  CheckValid();
  // The last function tells whether the run is still going. If ButtonStartClick turns the start
  // down, mInProgress stays false and there is nothing to wait for.
  mMacroRun.RunAndWait(
      cancel,
      [this] {
        mRetStr.clear();
        ButtonStartClick();
      },
      [this] { return mInProgress; });
}

// ---------------------------------------------------------------- window

void TDialogDriftExtractionAverages::Repaint() {
  // Left alone during a run, since SettingsToControls would otherwise rewrite the settings' fields
  // in the middle of it.
  if (!IsRealPlanet(Body()) || mInProgress) return;
  // Saves the fields first, as SettingsToControls below fills them again from the settings.
  ControlsToSettings();
  // Just the language and the fonts are taken from the global configuration; copying all of it
  // would discard what was set in this window.
  mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
  mConfig->CopyFonts(mGlobalConfig);
  SetDialogTexts();
  SettingsToControls();
  CheckValid();
  update();
}

// Gives the table its own keys: Insert adds files, Delete removes the current one, Enter opens or
// edits. Returning true keeps the view from handling the same key a second time.
bool TDialogDriftExtractionAverages::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mDataFilesList && event->type() == QEvent::KeyPress && !mInProgress &&
      QApplication::focusWidget() == mDataFilesList) {  // not the in-place editor
    auto* key = static_cast<QKeyEvent*>(event);
    const int row = CurrentRow();
    switch (key->key()) {
      case Qt::Key_Insert: ButtonAddSourceFilesClick(); return true;
      case Qt::Key_Delete: ButtonDeleteSourceFilesClick(); return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (row < 0) return true;
        // Enter follows the current column: on the name it opens the file, on the correction it
        // starts the editor.
        if (mDataFilesList->currentIndex().column() == 0)
          ButtonViewSourceFileClick();
        else
          mDataFilesList->edit(mDataFilesList->currentIndex());
        return true;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TDialogDriftExtractionAverages::keyPressEvent(QKeyEvent* event) {
  // Pressing Ctrl by itself is dropped before any of the handling below sees it.
  if (event->key() == Qt::Key_Control) return;
  TComputationWindowKeys keys;
  keys.running = mInProgress;
  keys.closeWithEscape = mGlobalConfig.mGlobalData9.mCloseWindowWithESCKey;
  keys.stop = [this] { AskToCancel(); };
  // Goes through the button, because click() does nothing while the button is disabled, as it is
  // during a run.
  keys.close = [this] { mButtonClose->click(); };
  // These call the handlers directly, past the enabled state of the buttons, so the handlers must
  // make their own checks.
  keys.functionKeys = {
      {Qt::Key_F1, [this] { mConfig->CallHelpTopic(QStringLiteral("DriftExtractionAverages")); }},
      {Qt::Key_F2, [this] { ButtonSaveSettingsClick(); }},
      {Qt::Key_F3, [this] { ButtonLoadSettingsClick(); }},
      {Qt::Key_F4, [this] { ButtonViewOutputFileClick(); }},
      {Qt::Key_F12, [this] { ButtonStartClick(); }},
  };
  keys.whileRunning = {Qt::Key_F1};
  if (!HandleComputationWindowKey(event, keys)) QWidget::keyPressEvent(event);
}

// A close that is let through deletes an interactive window, and its destructor then saves the
// settings. While a run is going on, IgnoreCloseDuringRun gets to refuse the event first.
void TDialogDriftExtractionAverages::closeEvent(QCloseEvent* event) {
  if (!IgnoreCloseDuringRun(event, mInProgress)) QWidget::closeEvent(event);
}
