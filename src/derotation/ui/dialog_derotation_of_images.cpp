/*
 * Drives the window that combines measured images of one body into a de-rotated image, or into a
 * series of them at evenly spaced times. Controls write into the window's private settings; their
 * handlers then refresh the engine's description, the output name, the list and the preview as the
 * change requires. A run gives a copy of the configuration to a second engine on a worker, then
 * saves and shows the outcome from the window's own code. mVideoFrameReferenceJD is negative
 * outside a series and tells the shared run, save and status code which of the two is going on.
 */
#include "derotation/ui/dialog_derotation_of_images.h"

#include "astro/planet_constants.h"
#include "base/ui/form_helpers.h"
#include "base/edit_mask.h"
#include "base/menu_images.h"
#include "base/mru_list.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "base/ui/file_dialog.h"
#include "base/ui/mask_edit.h"
#include "base/ui/message_box.h"
#include "base/ui/mru_menu.h"
#include "base/ui/progress_runner.h"
#include "derotation/derotation_of_images.h"
#include "derotation/derotation_pixels.h"
#include "derotation/ui/derotation_image_list.h"
#include "derotation/ui/derotation_options_dialogs.h"
#include "derotation/ui/derotation_settings_dialogs.h"
#include "imaging/fits_file.h"
#include "imaging/freeimage_support.h"
#include "imaging/image_io.h"
#include "imaging/image_t.h"
#include "maps/quiet_image_services.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_derotation_of_images.h"
#include "viewer/ui/image_view.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

std::function<QStringList(QWidget*, const TClassConfig&, const QString&)> TDialogDeRotationOfImages::sChooseImsFiles;
std::function<void(TClassConfig&, QWidget*)> TDialogDeRotationOfImages::sOpenImageMeasurement;

namespace {

// A folder as the start of a file dialog, which starts in the folder part.
QString WithTrailingSlash(const QString& folder) {
  // Without the slash the last folder would count as a file name and be cut off: "C:/data/jup"
  // would start the dialog in "C:/data/". An empty folder stays empty, so that the dialog can fall
  // back to the data path.
  return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

TDialogDeRotationOfImages::TDialogDeRotationOfImages(QWidget* parent, TClassConfig& globalConfig,
                                                     TClassClipboard* globalClipboard, const QString& settingsFile,
                                                     bool overwriteOutputFilesInMacroMode)
    : TDeRotationResultWindow(parent, globalConfig, globalClipboard, settingsFile, overwriteOutputFilesInMacroMode) {
  // This engine serves the descriptions, reference times and preview of the window; it must exist
  // before UpdateDialog and CheckValid below, which call it. Runs use an engine of their own.
  mDeRotationOfImages = std::make_unique<TClassDeRotationOfImages>(*mConfig, mProgress);
  mShowWarning = [this](const QString& text) { ShowWarningBox(mConfig.get(), QString(), text); };
  // Returns false on cancel and leaves numberOfFrames alone; CompileVideoClick then makes no
  // series.
  mChooseNumberOfFrames = [this](double span, int& numberOfFrames) {
    TDialog_DeRotationOfImages_VideoOptions dialog(this, *mConfig, span);
    if (dialog.exec() != QDialog::Accepted) return false;
    numberOfFrames = dialog.mNumberOfFrames;
    return true;
  };
  BuildControls();
  setWindowIcon(PlanetIcon(Planet()));
  resize(793, 636);
  // The runner takes ProgressBar, which is null until BuildControls has made it.
  mRunner = new TWindowProgressRunner(this, mProgress, ProgressBar);
  SetDialogTexts();
  UpdateDialog(true);
  CheckValid();
  // Until here the change handlers return early, so filling the fields does not count as input by
  // the user.
  mDlgInitialisierung = false;
  UpdatePreview();
}

TDialogDeRotationOfImages::~TDialogDeRotationOfImages() {
  // Comes first, so that no run is still going while the list and its model are taken down.
  const auto [from, to] = StopAndHandBack();
  // The list reads the settings of mConfig: it goes before they do.
  delete ImageMeasurementList;
  ImageMeasurementList = nullptr;
  delete mListModel;
  mListModel = nullptr;
  // Nothing goes back without a source record, as after a macro run, whose loaded settings must
  // not replace the program's.
  if (!from) return;
  // The settings and the name of their file travel together; otherwise the program would show one
  // file's name over another's values.
  to->mDeRotationOfImagesConfig->CopyData(*from->mDeRotationOfImagesConfig);
  to->mDeRotationOfImagesSettingsFileNameRelativ_WIDE = from->mDeRotationOfImagesSettingsFileNameRelativ_WIDE;
}

TDialogDeRotationOfImages* TDialogDeRotationOfImages::Open(TClassConfig& globalConfig,
                                                           TClassClipboard* globalClipboard) {
  return OpenNew<TDialogDeRotationOfImages>(globalConfig, globalClipboard);
}

TClassConfigDeRotationOfImages& TDialogDeRotationOfImages::Settings() const {
  // Looks the settings up in the private configuration at each call. Handlers change them here,
  // and the program's own copy follows when the window closes.
  return *mConfig->Data(Planet()).mDeRotationOfImagesConfig;
}

TDeRotationResultWindow::TResultFields TDialogDeRotationOfImages::ResultFields() const {
  TClassConfigDeRotationOfImages& s = Settings();
  // The order must follow TResultFields. Neighbouring members share a type, such as the three
  // strings or the two flags after the image type, so swapped lines would still compile and put
  // values into the wrong settings.
  return {&s.mDestinationDirRelativ_WIDE,
          &s.mObserver_WIDE,
          &s.mImageInfo_WIDE,
          &s.mData.mImageSizeInPixel,
          &s.mData.mImageFileType,
          &s.mData.mNorthAtTop,
          &s.mData.mStretchLuminToMaximumDynamic,
          &s.mOutputNamingConvention,
          &s.mData.mResultImageMeasurementIsValid};
}

QString TDialogDeRotationOfImages::ResultImageFile() const { return Settings().getFullImageFileName(); }

QString TDialogDeRotationOfImages::DefaultDestinationFolder() {
  // The description is brought up to date before the engine is asked for its folder, the same
  // order as in AddImageMeasurement.
  mDeRotationOfImages->calculateImageDescriptionRecord();
  return mDeRotationOfImages->getDefaultDestinationDirectory();
}

// ---------------------------------------------------------------- controls

void TDialogDeRotationOfImages::BuildControls() {
  // The order matters: BuildPreview is the step that hangs the upper row into the window, so the
  // list goes into that row first. ConnectControls comes last because it dereferences the widgets
  // and menus made before it.
  auto* top = new QVBoxLayout(this);
  auto* upper = new QHBoxLayout;
  BuildImageList(upper);
  BuildPreview(top, upper);
  top->addWidget(BuildOutputGroup());
  BuildBottomRow(top);
  BuildPopupMenus();
  ConnectControls();
}

// The measured images with their list and option buttons.
void TDialogDeRotationOfImages::BuildImageList(QHBoxLayout* upper) {
  ImageMeasurementsGroup = new QGroupBox(this);
  auto* listLayout = new QVBoxLayout(ImageMeasurementsGroup);
  ImageMeasurementList = new QTableView(ImageMeasurementsGroup);
  // The model gets a function instead of a reference, so it reaches the settings through
  // Settings() whenever it asks for them.
  mListModel = new TDeRotationImageListModel(
      *mConfig, [this]() -> TClassConfigDeRotationOfImages& { return Settings(); }, this);
  ImageMeasurementList->setModel(mListModel);
  // Single cells are selected, not rows, because the current column decides which value the arrows
  // step.
  ImageMeasurementList->setSelectionBehavior(QAbstractItemView::SelectItems);
  ImageMeasurementList->setSelectionMode(QAbstractItemView::SingleSelection);
  ImageMeasurementList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ImageMeasurementList->verticalHeader()->hide();
  ImageMeasurementList->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  ImageMeasurementList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  ImageMeasurementList->horizontalHeader()->setStretchLastSection(false);
  ImageMeasurementList->horizontalHeader()->setSectionResizeMode(TDeRotationImageListModel::kName,
                                                                 QHeaderView::Stretch);
  ImageMeasurementList->setContextMenuPolicy(Qt::CustomContextMenu);
  // The filter sees the keys before the table does; otherwise the table would use Shift or Ctrl
  // with an arrow key to move or extend the selection instead of stepping a value.
  ImageMeasurementList->installEventFilter(this);
  ImageMeasurementList->setMinimumHeight(ImageMeasurementList->verticalHeader()->defaultSectionSize() * 5);
  ImageMeasurementList->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
  // The arrows are a child of the table and not of its viewport, so they can also lie over the
  // header. PlaceSpinButton converts its rectangles to the table's coordinates for that reason.
  GridInputSpinButton = new TStepArrows(ImageMeasurementList, [this](bool up) { StepCellValue(up); });
  GridInputSpinButton->hide();
  listLayout->addWidget(ImageMeasurementList, 1);
  auto* listButtons = new QHBoxLayout;
  ListEditBtn = new QPushButton(ImageMeasurementsGroup);
  ButtonOptions = new QPushButton(ImageMeasurementsGroup);
  listButtons->addWidget(ListEditBtn);
  listButtons->addStretch();
  listButtons->addWidget(ButtonOptions);
  listLayout->addLayout(listButtons);
  upper->addWidget(ImageMeasurementsGroup, 1);
  // Widgets in mIdleControls are those that UpdateResultControls governs by whether a run is
  // going.
  mIdleControls << ImageMeasurementsGroup;
}

void TDialogDeRotationOfImages::BuildPreview(QVBoxLayout* top, QHBoxLayout* upper) {
  auto* previewPanel = new QFrame(this);
  previewPanel->setFrameShape(QFrame::StyledPanel);
  auto* pl = new QVBoxLayout(previewPanel);
  PreviewImage = new QLabel(previewPanel);
  const int side = fontMetrics().height() * 11;
  PreviewImage->setFixedSize(side, side);
  PreviewImage->setAlignment(Qt::AlignCenter);
  pl->addWidget(PreviewImage);
  upper->addWidget(previewPanel);
  // The row with list and preview takes the spare height of the window; the groups below keep
  // theirs.
  top->addLayout(upper, 1);
}

// Settings buttons, progress, the two runs, close and help, and the status line.
void TDialogDeRotationOfImages::BuildBottomRow(QVBoxLayout* top) {
  auto* bottom = new QHBoxLayout;
  SettingsGroup = new QGroupBox(this);
  auto* sl = new QHBoxLayout(SettingsGroup);
  Reset = new QPushButton(SettingsGroup);
  SaveSettings = new QPushButton(SettingsGroup);
  LoadSettings = new QPushButton(SettingsGroup);
  sl->addWidget(Reset);
  sl->addWidget(SaveSettings);
  sl->addWidget(LoadSettings);
  bottom->addWidget(SettingsGroup);
  mIdleControls << SettingsGroup;
  ProgressBar = new QProgressBar(this);
  ProgressBar->setTextVisible(false);
  ProgressBar->hide();
  bottom->addWidget(ProgressBar, 1);
  bottom->addStretch();
  CompileImage = new QPushButton(this);
  CompileImage->setDefault(true);
  CompileVideo = new QPushButton(this);
  ButtonClose = new QPushButton(this);
  ButtonHelp = new QPushButton(this);
  auto* runButtons = new QVBoxLayout;
  auto* runRow = new QHBoxLayout;
  runRow->addWidget(CompileImage);
  runRow->addWidget(CompileVideo);
  auto* closeRow = new QHBoxLayout;
  closeRow->addWidget(ButtonClose);
  closeRow->addWidget(ButtonHelp);
  runButtons->addLayout(runRow);
  runButtons->addLayout(closeRow);
  bottom->addLayout(runButtons);
  // CompileImage is left out on purpose: during a run the same button stops it and has to stay
  // usable.
  mIdleControls << CompileVideo << ButtonClose << ButtonHelp;
  top->addLayout(bottom);
  StatusBar = NewStatusLine(this);
  top->addWidget(StatusBar);
}

void TDialogDeRotationOfImages::ConnectControls() {
  connect(ListEditBtn, &QPushButton::clicked, this,
          [this] { MeasurementsPopUp->popup(ListEditBtn->mapToGlobal(QPoint(0, ListEditBtn->height()))); });
  // For a scroll area the signal's point is in viewport coordinates; mapping it from the table
  // itself would shift the menu by the height of the header.
  connect(ImageMeasurementList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { MeasurementsPopUp->popup(ImageMeasurementList->viewport()->mapToGlobal(p)); });
  connect(ImageMeasurementList->horizontalHeader(), &QHeaderView::sectionPressed, this,
          [this](int column) { StartResetAllMode(column); });
  // The second press of a quick double click arrives as this signal and not as sectionPressed, so
  // both lead to the same mode.
  connect(ImageMeasurementList->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
          [this](int column) { StartResetAllMode(column); });
  connect(ImageMeasurementList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    // Rows without an entry and the value columns do not open anything.
    if (index.column() == TDeRotationImageListModel::kName && mListModel->Entry(index.row())) CommandOpenClick();
  });
  connect(ImageMeasurementList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    // Moving to another cell ends the mode in which a step changes a whole column.
    // StartResetAllMode moves the cell itself and raises mMovingToHeader so that its own move is
    // not taken for the user's.
    if (!mMovingToHeader) mResetGammaInProgress = mResetLCValueInProgress = false;
    PlaceSpinButton();
  });
  // The arrows are placed by hand and not by a layout, so they have to follow a column whose width
  // changes.
  connect(ImageMeasurementList->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PlaceSpinButton(); });
  connect(ButtonOptions, &QPushButton::clicked, this, &TDialogDeRotationOfImages::ButtonOptionsClick);
  connect(Reset, &QPushButton::clicked, this, &TDialogDeRotationOfImages::ResetClick);
  connect(SaveSettings, &QPushButton::clicked, this, &TDialogDeRotationOfImages::SaveSettingsClick);
  connect(LoadSettings, &QPushButton::clicked, this, &TDialogDeRotationOfImages::LoadSettingsClick);
  connect(CompileImage, &QPushButton::clicked, this, &TDialogDeRotationOfImages::CompileImageClick);
  connect(CompileVideo, &QPushButton::clicked, this, &TDialogDeRotationOfImages::CompileVideoClick);
  connect(ButtonHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("DeRotationOfImages")); });
  connect(ButtonClose, &QPushButton::clicked, this, &TDialogDeRotationOfImages::CloseWindow);
}

QWidget* TDialogDeRotationOfImages::BuildOutputGroup() {
  RgbImageGroup = new QGroupBox(this);
  auto* g = new QGridLayout(RgbImageGroup);
  int row = 0;

  LabelRefJD = new QLabel(RgbImageGroup);
  MaskEditRefDate = new QLineEdit(RgbImageGroup);
  MaskEditRefTime = new QLineEdit(RgbImageGroup);
  LabelRefDate = new QLabel(RgbImageGroup);
  LabelRefTime = new QLabel(RgbImageGroup);
  ButtonResetReferenceTime = new QToolButton(RgbImageGroup);
  ButtonResetReferenceTime->setText(QStringLiteral("X"));
  LabelSystem = new QLabel(RgbImageGroup);
  EditSystem = new QLineEdit(RgbImageGroup);
  // A display of the number in SpinEditSystem, not an input; the spin box writes it.
  EditSystem->setReadOnly(true);
  EditSystem->setMaximumWidth(fontMetrics().averageCharWidth() * 4);
  SpinEditSystem = new QSpinBox(RgbImageGroup);
  SpinEditSystem->setMinimum(1);
  SpinEditSystem->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  SpinEditSystem->setMaximumWidth(fontMetrics().averageCharWidth() * 6);
  auto* refRow = new QHBoxLayout;
  refRow->addWidget(MaskEditRefDate);
  refRow->addWidget(LabelRefDate);
  refRow->addWidget(MaskEditRefTime);
  refRow->addWidget(LabelRefTime);
  refRow->addWidget(ButtonResetReferenceTime);
  refRow->addSpacing(fontMetrics().averageCharWidth() * 2);
  refRow->addWidget(LabelSystem);
  refRow->addWidget(EditSystem);
  refRow->addWidget(SpinEditSystem);
  refRow->addStretch();
  g->addWidget(LabelRefJD, row, 0);
  g->addLayout(refRow, row++, 1, 1, 3);

  // The list includes the FITS type, which SaveResultImage writes by a path of its own. The last
  // argument leaves the image info editable.
  row = AddResultRows(g, row, TClassConfig::GetImagesTypeListWithFITS32bitFloat(), false);
  mIdleControls << RgbImageGroup;

  // textChanged also fires when the program fills the field, so ReferenceFieldChanged checks
  // mDlgInitialisierung first.
  connect(MaskEditRefDate, &QLineEdit::textChanged, this, [this] { ReferenceFieldChanged(); });
  connect(MaskEditRefTime, &QLineEdit::textChanged, this, [this] { ReferenceFieldChanged(); });
  // The filter adds Up, Down and Escape to the two fields, see eventFilter.
  MaskEditRefDate->installEventFilter(this);
  MaskEditRefTime->installEventFilter(this);
  connect(ButtonResetReferenceTime, &QToolButton::clicked, this, &TDialogDeRotationOfImages::ResetReferenceTimeClick);
  connect(SpinEditSystem, &QSpinBox::valueChanged, this, [this](int system) {
    // Stands before the early return, so the display also follows values that UpdateDialog puts
    // into the spin box.
    EditSystem->setText(QString::number(system));
    if (mDlgInitialisierung) return;
    Settings().mReferenceSystem = system;
    UpdatePreview();
    ResultInvalid();
    UpdateControls();
  });
  // With true, a change of observer or info also works out the output name again.
  ConnectResultControls(true);
  return RgbImageGroup;
}

void TDialogDeRotationOfImages::BuildPopupMenus() {
  MeasurementsPopUp = new QMenu(this);
  auto add = [this](const char* name, void (TDialogDeRotationOfImages::*slot)(), const QKeySequence& key = {}) {
    // The actions start without text. SetDialogTexts finds them by object name and fills in the
    // current language, so a new action needs an entry in its table too.
    QAction* a = MeasurementsPopUp->addAction(QString());
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  QAction* open = add("CommandOpen", &TDialogDeRotationOfImages::CommandOpenClick);
  QFont bold = open->font();
  bold.setBold(true);
  open->setFont(bold);
  add("CommandAdd", &TDialogDeRotationOfImages::CommandAddClick, QKeySequence(Qt::Key_Insert));
  CommandAddMRU = MeasurementsPopUp->addMenu(QString());
  CommandAddMRU->setObjectName(QStringLiteral("CommandAddMRU"));
  add("CommandDelete", &TDialogDeRotationOfImages::CommandDeleteClick, QKeySequence(Qt::Key_Delete));
  add("AllDelete", &TDialogDeRotationOfImages::AllDeleteClick, QKeySequence(Qt::SHIFT | Qt::Key_Delete));
  MeasurementsPopUp->addSeparator()->setObjectName(QStringLiteral("N1"));
  add("CommandSetAsReference", &TDialogDeRotationOfImages::CommandSetAsReferenceClick);
  add("CommandDeleteTimeReference", &TDialogDeRotationOfImages::CommandDeleteTimeReferenceClick);
  MeasurementsPopUp->addSeparator()->setObjectName(QStringLiteral("N2"));
  add("CommandSetAsOptReference", &TDialogDeRotationOfImages::CommandSetAsOptReferenceClick);
  add("CommandDeleteOptReference", &TDialogDeRotationOfImages::CommandDeleteOptReferenceClick);
  connect(MeasurementsPopUp, &QMenu::aboutToShow, this, [this] {
    // With an empty list only the two ways of adding remain visible; the separators are hidden
    // along with the other commands.
    const bool any = !Settings().mImageMeasurementList.empty();
    for (QAction* a : MeasurementsPopUp->actions()) {
      if (a->objectName() == QLatin1String("CommandAdd") || a->menu() == CommandAddMRU) continue;
      a->setVisible(any);
    }
    // The submenu is built anew each time the menu opens, from the program's recent files and not
    // from the private copy, so it also shows files that other windows added.
    CommandAddMRU->clear();
    TClassMRUFileList* mru = mGlobalConfig.Data(Planet()).mImageMeasurementConfigMRUList.get();
    if (!mru) return;
    BuildMenu(
        *mru, CommandAddMRU, false,
        [this](QAction* a) {
          // Menu texts double an ampersand so that it is not taken as an accelerator mark. Undoing
          // this gives the path back: "Io && Europa.ims" becomes "Io & Europa.ims".
          QString stored = a->text();
          stored.replace(QStringLiteral("&&"), QStringLiteral("&"));
          const QString path = PlanetRelativeToAbsolutePath(stored, Planet());
          // An entry carrying 1 is treated as a folder: it opens the file dialog there instead of
          // adding a file.
          if (a->data().toInt() == 1) {
            AddImageMeasurementsFromDialog(WithTrailingSlash(path));
            return;
          }
          // This runs when an entry is chosen, after the handler that built the menu has returned,
          // so the list is fetched again here.
          TClassMRUFileList* list = mGlobalConfig.Data(Planet()).mImageMeasurementConfigMRUList.get();
          if (AddImageMeasurement(path)) {
            if (list) list->Add(path);
          } else if (list) {
            // A file that AddImageMeasurement turns down, for whatever reason, leaves the recent
            // files; the user has already been told why.
            list->Remove(path);
          }
        },
        false);
  });

  BuildNamingMenu();
  // The separator takes index 2 and the item after it index 3. SetDialogTexts addresses that item
  // by its index, so anything inserted before it means changing the number there.
  PopupMenuNamingConvention->addSeparator();
  QAction* saveAll = PopupMenuNamingConvention->addAction(QString());
  saveAll->setObjectName(QStringLiteral("PopUpSaveAllDerotatedImages"));
  saveAll->setCheckable(true);
  connect(saveAll, &QAction::triggered, this, &TDialogDeRotationOfImages::ToggleSaveAllDerotatedImages);
  // Loading or resetting settings does not touch this action, so its mark is read from the
  // settings when the menu opens.
  connect(PopupMenuNamingConvention, &QMenu::aboutToShow, this,
          [this, saveAll] { saveAll->setChecked(Settings().mSaveAllDerotatedImages); });
}

void TDialogDeRotationOfImages::SetDialogTexts() {
  QFont font = this->font();
  mConfig->ApplyDialogFont(font);
  setFont(font);
  // The shared texts come first, then those this window alone has. The method sets texts and fonts
  // without building anything, so it can run again after a change of language.
  SetResultTexts();
  const auto set = [this](QWidget* w, TStringID id) { SetCaption(w, id); };
  set(ListEditBtn, _DlgMapComputation49a);
  set(LabelRefJD, _DlgVideoDeRotating_12);
  LabelRefDate->setText(mConfig->GetDateMaskDescr());
  LabelRefTime->setText(mConfig->GetUTMaskDescr());
  SetEditMask(MaskEditRefDate, mConfig->GetDateMask());
  SetEditMask(MaskEditRefTime, mConfig->GetUTMask());
  ButtonResetReferenceTime->setToolTip(Text(_DlgImageComputation57));
  set(CompileVideo, _DlgSaveMovie01);
  const std::pair<const char*, TStringID> items[] = {{"CommandOpen", _DlgMapComputation51c},
                                                     {"CommandAdd", _DlgMapComputation50},
                                                     {"CommandDelete", _DlgMapComputation51},
                                                     {"AllDelete", _DlgMapComputation91},
                                                     {"CommandSetAsReference", _DlgImageComputation50},
                                                     {"CommandDeleteTimeReference", _DlgImageComputation51},
                                                     {"CommandSetAsOptReference", _DlgImageComputation66},
                                                     {"CommandDeleteOptReference", _DlgImageComputation67}};
  for (QAction* a : MeasurementsPopUp->actions())
    for (const auto& [name, id] : items)
      if (a->objectName() == QLatin1String(name)) a->setText(Text(id));
  CommandAddMRU->setTitle(Text(_DlgMapComputation50a));
  const auto naming = PopupMenuNamingConvention->actions();
  // Index 3 is the item added behind the separator in BuildPopupMenus.
  naming[3]->setText(Text(_DlgImageComputation56));
  QFont numbers = MaskEditRefDate->font();
  mConfig->mNumberFont.CopyToFont(numbers);
  for (QWidget* w :
       {static_cast<QWidget*>(MaskEditRefDate), static_cast<QWidget*>(MaskEditRefTime),
        static_cast<QWidget*>(LabelRefDate), static_cast<QWidget*>(LabelRefTime), static_cast<QWidget*>(EditSystem)})
    w->setFont(numbers);
  // The signal is emitted by hand: the model cannot know that the language changed, and without it
  // the table would keep the old titles.
  mListModel->headerDataChanged(Qt::Horizontal, 0, TDeRotationImageListModel::kColumnCount - 1);
  // The value columns as wide as their headers, with room for the spin button.
  const QFontMetrics header(ImageMeasurementList->horizontalHeader()->font());
  for (int column : {int(TDeRotationImageListModel::kWeight), int(TDeRotationImageListModel::kLimbDarkening)}) {
    const QString title = mListModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // Whichever is wider, the title or twice a sample number, plus the header's height for the
    // arrows. A title of 50 pixels and a sample of 45 give max(50, 90) = 90, and with a header
    // height of 16 a column of 106.
    ImageMeasurementList->setColumnWidth(
        column, std::max(header.horizontalAdvance(title), header.horizontalAdvance(QStringLiteral("0000.00")) * 2) +
                    header.height());
  }
  StatusBar->clear();
  UpdateTitle();
}

void TDialogDeRotationOfImages::UpdateTitle() {
  QString name = FromStoredPath(mConfig->Data(Planet()).mDeRotationOfImagesSettingsFileNameRelativ_WIDE);
  name = QFileInfo(name).fileName();
  // Takes the four characters of the extension off, in upper or lower case: "jupiter.ICM" gives
  // "jupiter".
  if (name.endsWith(QStringLiteral(".icm"), Qt::CaseInsensitive)) name.chop(4);
  setWindowTitle(WithoutAcceleratorMark(Text(_DlgImageComputation23Mono)) + QStringLiteral("  ") + name);
}

// ---------------------------------------------------------------- settings and controls

void TDialogDeRotationOfImages::UpdateDialog(bool toControls) {
  // The list's values are kept by its model in the settings themselves.
  if (!toControls) return;
  // The former state is put back at the end instead of false, because the constructor calls this
  // while the window is still being set up and the handlers must stay quiet after it returns.
  const bool wasInit = mDlgInitialisierung;
  mDlgInitialisierung = true;
  TClassConfigDeRotationOfImages& s = Settings();
  const TConfigData& body = mConfig->Data(Planet());
  UpdateTitle();
  SpeedButtonLockImageSize->setChecked(body.mFixImageSize);
  // The current cell is noted before Reload and set again afterwards, with the row held inside the
  // list. Row 4 with rowCount() down to 4 becomes row 3; with no rows left the result is -1, which
  // SetCurrentCell ignores.
  const QModelIndex current = ImageMeasurementList->currentIndex();
  mListModel->Reload();
  if (current.isValid()) SetCurrentCell(std::min(current.row(), mListModel->rowCount() - 1), current.column());
  EditDestDir->setText(DestinationFolder());
  mDeRotationOfImages->calculateImageDescriptionRecord();
  // The output name is derived again from the description, so a name that came with loaded
  // settings is replaced here. The description has to be calculated first.
  s.mImageFileName_WIDE = mDeRotationOfImages->getImageFileName();
  EditFileName->setText(s.mImageFileName_WIDE);
  ShowResultFields();
  FillReferenceFields();
  // The maximum is set before the value, since a spin box cuts a value to its range. At least 1 is
  // kept, equal to the minimum, for bodies with no system to choose.
  SpinEditSystem->setMaximum(std::max(1, NumberOfLongitudeSystems(Planet())));
  SpinEditSystem->setValue(s.mReferenceSystem);
  // The spin box reports nothing when the value stays the same, so the display is written here as
  // well.
  EditSystem->setText(QString::number(SpinEditSystem->value()));
  mDlgInitialisierung = wasInit;
  UpdateControls();
}

void TDialogDeRotationOfImages::FillReferenceFields() {
  // With the flag up, the texts set below do not reach ReferenceFieldChanged, which would store
  // the shown time as one typed by the user and clear the marked reference image.
  const bool wasInit = mDlgInitialisierung;
  mDlgInitialisierung = true;
  double jd = 0;
  if (mDeRotationOfImages->getReferenceJD(jd)) {
    MaskEditRefDate->setText(mConfig->GetDatumStr(jd, false));
    MaskEditRefTime->setText(mConfig->GetUTStr(jd, false));
  } else {
    // Without a reference time the fields show the empty masks instead of a stale date.
    MaskEditRefDate->setText(mConfig->GetDateBlankMask());
    MaskEditRefTime->setText(mConfig->GetUTSecBlankMask());
  }
  mDlgInitialisierung = wasInit;
}

void TDialogDeRotationOfImages::UpdateControls() {
  const bool running = mRunInProgress;
  UpdateResultControls(running, mDeRotationOfImages->isValid());
  // A run ends the whole-column mode, so PlaceSpinButton below finds nothing to show while it
  // lasts.
  if (running) mResetGammaInProgress = mResetLCValueInProgress = false;
  mListModel->SetRunning(running);
  PlaceSpinButton();
}

void TDialogDeRotationOfImages::CheckValid() {
  QString message, info;
  double jdRef = 0, jdMin = 0, jdMax = 0;
  int n = 0;
  // The date and time fields are checked only when the engine has a reference time. The info text
  // names the number of images and the span in minutes: 0.0125 days times 1440 gives 18.
  if (mDeRotationOfImages->getReferenceJDInfo(jdRef, jdMin, jdMax, n)) {
    double date = 0, time = 0;
    if (!mConfig->GetJD_FromDatumStr(MaskEditRefDate->text(), date, true, false) ||
        !mConfig->GetJD_FromUTStr(MaskEditRefTime->text(), time))
      message = Text(_DlgImageComputation58);
    else if (date + time < 0)
      message = Text(_DlgImageComputation59);
    else
      info = FormatText(Text(_DlgImageComputation79),
                        {QString::number(n), QString::number(std::nearbyint((jdMax - jdMin) * 1440.0))});
  }
  // A problem with the reference time takes precedence; size, name and folder are looked at when
  // there is none.
  if (message.isEmpty()) message = ResultFieldsMessage();
  mValid = message.isEmpty();
  // During a series the status line shows the frame counter, which CompileVideoClick wrote there,
  // so the message is held back. mValid is still brought up to date.
  if (mVideoFrameReferenceJD < 0) {
    mStatusMessage = mValid ? info : message;
    StatusBar->setText(QLatin1Char(' ') + mStatusMessage);
  }
  UpdateControls();
}

void TDialogDeRotationOfImages::ShowSettings() {
  // The controls are filled before the check, because CheckValid reads the date and time out of
  // their text.
  UpdateDialog(true);
  CheckValid();
  UpdatePreview();
}

bool TDialogDeRotationOfImages::PreviewPicture(QImage& picture, int size) {
  return mDeRotationOfImages->getPreviewImage(picture, size);
}

void TDialogDeRotationOfImages::ClearTimeReference() {
  auto& list = Settings().mImageMeasurementList;
  for (auto& e : list) e->mIsTimeReferenceImage = false;
  // -1 means no fixed time. With an empty list the stored time is kept, so callers that want it
  // gone in that case too must set it themselves, as ResetReferenceTimeClick does.
  if (!list.empty()) Settings().mJDRef = -1;
}

void TDialogDeRotationOfImages::NewOutputName(bool recalculate) {
  // Without recalculation the name comes from the description as it last stood; callers that
  // changed what it depends on pass true.
  if (recalculate) mDeRotationOfImages->calculateImageDescriptionRecord();
  Settings().mImageFileName_WIDE = mDeRotationOfImages->getImageFileName();
  EditFileName->setText(Settings().mImageFileName_WIDE);
}

void TDialogDeRotationOfImages::ReferenceFieldChanged() {
  if (mDlgInitialisierung) return;
  CheckValid();
  // Must come before the new time is stored, since it sets mJDRef to -1 when the list has entries.
  // A date that is still incomplete therefore leaves such a list without a fixed time.
  ClearTimeReference();
  double date = 0, time = 0;
  if (mConfig->GetJD_FromDatumStr(MaskEditRefDate->text(), date, true, false) &&
      mConfig->GetJD_FromUTStr(MaskEditRefTime->text(), time)) {
    // The date counts in days and the time is a fraction of a day: 2460000.5 and 0.25 for 06:00 UT
    // give 2460000.75.
    Settings().mJDRef = date + time;
    ResultInvalid();
    NewOutputName(true);
  }
  // Shows the entries again, as their reference marks were cleared above.
  mListModel->Reload();
  UpdateControls();
  UpdatePreview();
}

void TDialogDeRotationOfImages::ResetReferenceTimeClick() {
  Settings().mJDRef = -1;
  ResultInvalid();
  ClearTimeReference();
  // With the typed time and the marks gone, the description is worked out anew before the fields
  // show the time the engine now gives. CheckValid follows the filling because it parses those
  // fields.
  mDeRotationOfImages->calculateImageDescriptionRecord();
  FillReferenceFields();
  CheckValid();
  NewOutputName(true);
  mListModel->Reload();
  UpdateControls();
  UpdatePreview();
}

QString TDialogDeRotationOfImages::GetDefaultSettingsFileName() const {
  const QString current = StoredToAbsolute(mConfig->Data(Planet()).mDeRotationOfImagesSettingsFileNameRelativ_WIDE);
  const QString folder = current.isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(current);
  // Proposes the image's base name without extension, in the folder of the current settings file
  // or else the data path; the save dialog supplies "icm".
  return QDir(folder).filePath(QFileInfo(Settings().mImageFileName_WIDE).completeBaseName());
}

int TDialogDeRotationOfImages::CurrentRow() const {
  const QModelIndex i = ImageMeasurementList->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void TDialogDeRotationOfImages::SetCurrentCell(int row, int column) {
  if (row < 0) return;
  // The column is held to the three columns 0 to 2 of the list; a negative row, meaning no entry,
  // has returned above.
  ImageMeasurementList->setCurrentIndex(mListModel->index(row, std::clamp(column, 0, 2)));
}

void TDialogDeRotationOfImages::PlaceSpinButton() {
  if (!GridInputSpinButton || !ImageMeasurementList) return;
  // The arrows have two places: over a header while a step applies to the whole column, or in the
  // current cell if its value can be stepped. Otherwise they are hidden.
  const int resetColumn = ResetAllColumn();
  const QModelIndex current = ImageMeasurementList->currentIndex();
  QRect cell;
  if (resetColumn > 0) {
    QHeaderView* header = ImageMeasurementList->horizontalHeader();
    cell = QRect(header->sectionViewportPosition(resetColumn), 0, header->sectionSize(resetColumn), header->height());
    // Section positions count from the header; adding its position gives coordinates in the table,
    // the parent of the arrows.
    cell.translate(header->pos());
  } else if (current.isValid() && TDeRotationImageListModel::IsStepColumn(current.column()) &&
             mListModel->Entry(current.row()) && !mRunInProgress) {
    cell = ImageMeasurementList->visualRect(current).translated(ImageMeasurementList->viewport()->pos());
  } else {
    GridInputSpinButton->hide();
    return;
  }
  const int w = std::min(cell.width(), GridInputSpinButton->sizeHint().width());
  // Sets the arrows against the right edge. QRect's right() is left + width - 1, hence the + 1: a
  // cell from 200 with width 80 ends at 279, and arrows 16 wide start at 264.
  GridInputSpinButton->setGeometry(cell.right() - w + 1, cell.top(), w, cell.height());
  GridInputSpinButton->show();
  // The viewport and the header are siblings of the arrows and could cover them.
  GridInputSpinButton->raise();
}

// ---------------------------------------------------------------- the image list

void TDialogDeRotationOfImages::ReportUnloadable(const QString& file, bool settingsFile) {
  // An empty object of the file's kind goes along with the name, so that the message can be worked
  // out for that kind of settings.
  if (settingsFile) {
    const TClassConfigDeRotationOfImages probe{TPlanet(Planet())};
    mShowError(FileNotLoadedText(*mConfig, probe, file, Planet()));
  } else {
    const TClassConfigImageMeasurement probe{TPlanet(Planet())};
    mShowError(FileNotLoadedText(*mConfig, probe, file, Planet()));
  }
}

bool TDialogDeRotationOfImages::AddImageMeasurement(const QString& imsFile) {
  const TPlanet body = TPlanet(Planet());
  TClassConfigImageMeasurement ims(body);
  // The three checks come before anything is changed: a file that is refused leaves the list and
  // the settings as they were, and the user has seen the reason when false comes back.
  if (!ims.LoadData(imsFile)) {
    ReportUnloadable(imsFile, false);
    return false;
  }
  // Measurements made from a place other than Earth are not accepted.
  if (ims.mData3.mObservingPlace != _PlanetEarth) {
    mShowError(FormatText(Text(_DlgImageComputation38), {imsFile}));
    return false;
  }
  int32_t size = 0;
  // The output size follows from the outline radius in the measurement; a radius that gives no
  // usable size rules the file out.
  if (!ImageSizeForOutlineRadius(ims.mData.mUmrandung_rOrg, body, size)) {
    mShowError(FormatText(Text(_DlgDeRotationImsRadiusUnusable), {imsFile}));
    return false;
  }
  TClassConfigDeRotationOfImages& s = Settings();
  // Taken before the entry is appended, as the list is not empty any more when observer and info
  // are filled in.
  const bool first = s.mImageMeasurementList.empty();
  auto e = std::make_unique<TClassDeRotationOfImagesListElement>();
  e->mImageMeasurementSettingsFileRelativ_WIDE = AbsoluteToStored(imsFile);
  e->mData.mWeightingVal = 1.0;
  // The entry starts with the measurement's own limb value and full weight; from then on the list
  // holds a value of its own that can be stepped without touching the file.
  e->mData.mLDCorVal = ims.mData2.mShadingMasz;
  s.mImageMeasurementList.push_back(std::move(e));
  // The count is stored beside the list and has to follow every change of its length.
  s.mData.mNumberOfImageMeasurements = int32_t(s.mImageMeasurementList.size());
  // Unless the size is locked, an image added later sets it again, so the last one added decides.
  if (!mConfig->Data(body).mFixImageSize) s.mData.mImageSizeInPixel = size;
  // The default folder below depends on the list, so the description is renewed after the entry is
  // in.
  mDeRotationOfImages->calculateImageDescriptionRecord();
  const QString folder = AbsoluteToPlanetRelativePath(mDeRotationOfImages->getDefaultDestinationDirectory(), body);
  // An empty relative path is stored as ".\", so that the setting does not look unset.
  s.mDestinationDirRelativ_WIDE = folder.isEmpty() ? QStringLiteral(".\\") : folder;
  // The first image supplies observer and info; later ones only fill a field that is still empty,
  // so a text the user typed is not overwritten.
  if (first || s.mObserver_WIDE.isEmpty()) s.mObserver_WIDE = ims.mBeobachter_WIDE;
  if (first || s.mImageInfo_WIDE.isEmpty()) s.mImageInfo_WIDE = ims.mBildInfo_WIDE;
  ResultInvalid();
  ShowSettings();
  return true;
}

void TDialogDeRotationOfImages::AddImageMeasurements(QStringList imsFiles) {
  // The order of the names becomes the order of the list, whatever order the file dialog returned.
  // removeDuplicates then drops exact repeats within this choice.
  std::sort(imsFiles.begin(), imsFiles.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  imsFiles.removeDuplicates();
  // Files that were really added go into the program's recent files, which other windows share.
  TClassMRUFileList* mru = mGlobalConfig.Data(Planet()).mImageMeasurementConfigMRUList.get();
  for (const QString& f : imsFiles)
    if (AddImageMeasurement(f) && mru) mru->Add(f);
}

void TDialogDeRotationOfImages::AddImageMeasurementsFromDialog(const QString& start) {
  if (mRunInProgress) return;
  QStringList files;
  // A chooser set from outside takes the place of the file dialog. An empty choice, as after a
  // cancel, adds nothing.
  if (sChooseImsFiles) {
    files = sChooseImsFiles(this, mGlobalConfig, start);
  } else {
    TFileDialogRequest request;
    request.mMode = TFileDialogRequest::OpenFiles;
    request.mTitle = Text(_DlgMapComputation03a);
    request.mFilter = Text(_DlgMeasurementOpenDialogSettingsFilter);
    request.mDefaultExtension = Text(_DlgMeasurementOpenDialogSettingsDefaultExt);
    // A start of nothing but blanks counts as none and leads to the data path.
    request.mInitialFolder = start.trimmed().isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(start);
    request.mFileMustExist = true;
    if (RunFileDialog(this, request)) files = request.mFiles;
  }
  AddImageMeasurements(files);
}

void TDialogDeRotationOfImages::CommandAddClick() {
  const auto* e = mListModel->Entry(CurrentRow());
  // Starts beside the file of the current entry, so that further images of the same session are at
  // hand, or in the destination folder when no entry is current.
  AddImageMeasurementsFromDialog(e ? StoredToAbsolute(e->mImageMeasurementSettingsFileRelativ_WIDE)
                                   : WithTrailingSlash(DestinationFolder()));
}

void TDialogDeRotationOfImages::CommandOpenClick() {
  const auto* e = mListModel->Entry(CurrentRow());
  if (mRunInProgress || !e) return;
  const QString file = StoredToAbsolute(e->mImageMeasurementSettingsFileRelativ_WIDE);
  TClassConfigImageMeasurement ims{TPlanet(Planet())};
  if (!ims.LoadData(file)) return;  // an unreadable entry is passed over
  TConfigData& global = mGlobalConfig.Data(Planet());
  if (global.mImageMeasurementConfigMRUList) global.mImageMeasurementConfigMRUList->Add(file);
  // The measurement window works on the program's configuration, so the entry is loaded into that
  // one and replaces the measurement held there.
  global.mImageMeasurementConfig->CopyData(ims, false);
  global.mImageMeasurementSettingsFileNameRelativ_WIDE = e->mImageMeasurementSettingsFileRelativ_WIDE;
  // Comes after CopyData, which would overwrite it: the limb value stepped in this list takes
  // precedence over the one in the file.
  global.mImageMeasurementConfig->mData2.mShadingMasz = e->mData.mLDCorVal;
  if (sOpenImageMeasurement) sOpenImageMeasurement(mGlobalConfig, this);
}

void TDialogDeRotationOfImages::CommandDeleteClick() {
  const int row = CurrentRow();
  auto& list = Settings().mImageMeasurementList;
  if (mRunInProgress || row < 0 || row >= int(list.size())) return;
  // The second argument makes No the default answer; deleting the whole list below has Yes.
  if (!mAskYesNo(Text(_DlgMapComputation23), false)) return;
  list.erase(list.begin() + row);
  Settings().mData.mNumberOfImageMeasurements = int32_t(list.size());
  ResultInvalid();
  // The image removed may have given the time or the name its values, so the description is
  // renewed before ShowSettings reads it.
  mDeRotationOfImages->calculateImageDescriptionRecord();
  ShowSettings();
}

void TDialogDeRotationOfImages::AllDeleteClick() {
  if (mRunInProgress || Settings().mImageMeasurementList.empty()) return;
  if (!mAskYesNo(Text(_DlgMapComputation93), true)) return;
  Settings().mImageMeasurementList.clear();
  // Keeps the stored count in step with the emptied list.
  Settings().mData.mNumberOfImageMeasurements = 0;
  ResultInvalid();
  ShowSettings();
}

bool TDialogDeRotationOfImages::MarkCurrentEntryOnly(bool TClassDeRotationOfImagesListElement::*mark) {
  const int row = CurrentRow();
  auto& list = Settings().mImageMeasurementList;
  if (mRunInProgress || row < 0 || row >= int(list.size())) return false;
  // Walks the whole list and sets the mark by comparison, so the current entry gets it and the
  // others lose it. Passing the member lets the time and the outline reference share this code.
  for (size_t i = 0; i < list.size(); ++i) (*list[i]).*mark = int(i) == row;
  return true;
}

void TDialogDeRotationOfImages::CommandSetAsReferenceClick() {
  if (!MarkCurrentEntryOnly(&TClassDeRotationOfImagesListElement::mIsTimeReferenceImage)) return;
  // A typed time would compete with the marked image, so it is removed; ShowSettings then puts the
  // time the engine gives into the fields.
  Settings().mJDRef = -1;
  ShowSettings();
}

void TDialogDeRotationOfImages::CommandDeleteTimeReferenceClick() {
  if (mRunInProgress) return;
  ClearTimeReference();
  ShowSettings();
}

void TDialogDeRotationOfImages::CommandSetAsOptReferenceClick() {
  if (!MarkCurrentEntryOnly(&TClassDeRotationOfImagesListElement::mIsOptReferenceImage)) return;
  // The mark for the outline reference leaves the reference time alone, so the validity check that
  // ShowSettings adds is not needed here.
  UpdateDialog(true);
  UpdatePreview();
}

void TDialogDeRotationOfImages::CommandDeleteOptReferenceClick() {
  if (mRunInProgress) return;
  for (auto& e : Settings().mImageMeasurementList) e->mIsOptReferenceImage = false;
  UpdateDialog(true);
  UpdatePreview();
}

void TDialogDeRotationOfImages::StepCellValue(bool up) {
  if (mRunInProgress) return;
  const QModelIndex current = ImageMeasurementList->currentIndex();
  if (!current.isValid()) return;
  const int column = current.column();
  // A step applies to the whole column only while the mode started at that column's own header
  // lasts; in the other column it changes the current row.
  const bool allRows = (column == 1 && mResetGammaInProgress) || (column == 2 && mResetLCValueInProgress);
  mListModel->StepCell(current.row(), column, up, allRows);
}

void TDialogDeRotationOfImages::StartResetAllMode(int column) {
  if (mRunInProgress || Settings().mImageMeasurementList.empty()) return;
  if (!TDeRotationImageListModel::IsStepColumn(column)) return;
  // Keeps the currentChanged handler from treating this move as one by the user. The flag is
  // lowered directly afterwards, so the next real move ends the mode.
  mMovingToHeader = true;
  // Without a current row the first one is taken, because StepCellValue needs a valid cell.
  SetCurrentCell(std::max(0, CurrentRow()), column);
  mMovingToHeader = false;
  // The column equals at most one of the two, so the modes exclude each other.
  mResetGammaInProgress = column == TDeRotationImageListModel::kWeight;
  mResetLCValueInProgress = column == TDeRotationImageListModel::kLimbDarkening;
  PlaceSpinButton();
}

// ---------------------------------------------------------------- window commands

void TDialogDeRotationOfImages::ToggleSaveAllDerotatedImages() {
  // The check mark needs no update here; it is read from this setting when the menu opens.
  Settings().mSaveAllDerotatedImages = !Settings().mSaveAllDerotatedImages;
}

void TDialogDeRotationOfImages::ButtonOptionsClick() {
  if (mRunInProgress) return;
  TDialog_DeRotationOfImages_Options dialog(this, *mConfig);
  dialog.exec();
}

void TDialogDeRotationOfImages::ResetClick() {
  if (mRunInProgress || !mAskYesNo(Text(_DlgImageComputation29), false)) return;
  // The reset values belong to no file any more, so the title must not go on naming the old one.
  mConfig->Data(Planet()).mDeRotationOfImagesSettingsFileNameRelativ_WIDE.clear();
  // ResetData clears the size too. It is kept aside and put back when the size is locked.
  const int32_t size = Settings().mData.mImageSizeInPixel;
  Settings().ResetData();
  if (mConfig->Data(Planet()).mFixImageSize) Settings().mData.mImageSizeInPixel = size;
  ShowSettings();
}

bool TDialogDeRotationOfImages::SaveSettingsFile(const QString& fileName) {
  if (!Settings().SaveData(fileName)) {
    mShowError(Text(_DlgMapComputation09) + fileName + Text(_DlgMapComputation10));
    return false;
  }
  // The file becomes the current one only after it was written; a failed save leaves title and
  // record as they were.
  mConfig->Data(Planet()).mDeRotationOfImagesSettingsFileNameRelativ_WIDE = AbsoluteToStored(fileName);
  UpdateTitle();
  return true;
}

void TDialogDeRotationOfImages::SaveSettingsClick() {
  if (mRunInProgress) return;
  CheckValid();
  const QString proposal = GetDefaultSettingsFileName();
  TDialogSaveDeRotationOfImagesSettings dialog(this, mGlobalConfig, proposal);
  dialog.SetDefaultExt(QStringLiteral("icm"));
  dialog.SetFilter(Text(_DlgImageComputationOpenDialogSettingsFilterMono));
  dialog.SetInitialDir(ExtractFilePath(proposal).isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(proposal));
  dialog.SetFileName(QFileInfo(proposal).fileName());
  dialog.SetTitle(Text(_DlgMapComputation07));
  QString name;
  // Nothing is saved when no name was chosen. The question about replacing a file goes through
  // mAskYesNo, so whoever replaced that function answers it here too.
  if (ChooseFileToSave(
          dialog, mGlobalConfig.mGlobalData.mSkipOverwriteQuestions, QStringLiteral("icm"),
          [this](const QString& file) { return mAskYesNo(OverwriteQuestion(mConfig.get(), file), true); }, name))
    SaveSettingsFile(name);
}

bool TDialogDeRotationOfImages::LoadSettingsFile(const QString& fileName) {
  if (!Settings().LoadData(fileName)) {
    ReportUnloadable(fileName, true);
    return false;
  }
  // Recorded before ShowSettings, because UpdateDialog builds the title from this name.
  mConfig->Data(Planet()).mDeRotationOfImagesSettingsFileNameRelativ_WIDE = AbsoluteToStored(fileName);
  ShowSettings();
  return true;
}

void TDialogDeRotationOfImages::LoadSettingsClick() {
  if (mRunInProgress) return;
  const QString record = StoredToAbsolute(mConfig->Data(Planet()).mDeRotationOfImagesSettingsFileNameRelativ_WIDE);
  TDialogOpenDeRotationOfImagesSettings dialog(this, mGlobalConfig, record);
  PrepareSettingsOpenDialog(dialog, *mConfig, record, QStringLiteral("ICM"),
                            Text(_DlgImageComputationOpenDialogSettingsFilterMono));
  if (dialog.Execute()) LoadSettingsFile(dialog.FileName());
}

void TDialogDeRotationOfImages::OpenResultImageMeasurementClick() {
  if (mRunInProgress || !Settings().mData.mResultImageMeasurementIsValid) return;
  const QString image = Settings().getFullImageFileName();
  if (image.isEmpty()) return;
  // The measurement lies beside the image under the same base name, as RunComputation saves it:
  // "jup.tif" belongs to "jup.ims".
  const QString ims =
      QDir(QFileInfo(image).path()).filePath(QFileInfo(image).completeBaseName() + QStringLiteral(".ims"));
  TConfigData& global = mGlobalConfig.Data(Planet());
  if (global.mImageMeasurementConfigMRUList) global.mImageMeasurementConfigMRUList->Add(ims);
  global.mImageMeasurementSettingsFileNameRelativ_WIDE = AbsoluteToStored(ims);
  // The content comes from the result kept in the settings, not from the file, which is not read
  // here.
  global.mImageMeasurementConfig->CopyData(Settings().mResultImageMeasurementConfig, false);
  if (sOpenImageMeasurement) sOpenImageMeasurement(mGlobalConfig, this);
}

// ---------------------------------------------------------------- runs

void TDialogDeRotationOfImages::DescribeResult() { mDeRotationOfImages->calculateImageDescriptionRecord(); }

void TDialogDeRotationOfImages::RunComputation() {
  // Emptied for this run, since CompileVideoClick ends a series as soon as it finds a text in it.
  mSaveFailure.clear();
  // The engine works on a copy: the window's settings stay as they are while
  // it runs, and the result's measurement comes back afterwards.
  auto runConfig = std::make_shared<TClassConfig>(false, false);
  runConfig->CopyData(*mConfig);
  // The second engine shares mProgress with the window, so the progress bar and Stop act on it
  // although its configuration is a copy.
  auto engine = std::make_shared<TClassDeRotationOfImages>(*runConfig, mProgress);
  engine->calculateImageDescriptionRecord();
  // The outputs are held in shared pointers that the work copies: they stay alive as long as
  // either this method or the work still uses them.
  auto image = std::make_shared<std::unique_ptr<ImageT>>();
  auto fits = std::make_shared<std::unique_ptr<TFITSImage>>();
  auto result = std::make_shared<bool>(false);
  auto text = std::make_shared<QString>();
  // The flags and the time go into the work as values, so the worker does not read members of the
  // window.
  const bool macro = mMacroMode;
  const bool overwrite = mOverwriteOutputFilesInMacroMode;
  const double frameJD = mVideoFrameReferenceJD;
  const auto work = [engine, image, fits, result, text, macro, overwrite, frameJD] {
    *result = engine->computeDerotatedImage(*image, *fits, macro, overwrite, frameJD, *text);
  };
  // The window stays responsive (Stop, Esc) while the engine works.
  if (!RunOnWorkerAndWait(*mRunner, mProgress, mCancel, work, mOnRunStarted)) {
    mRetStr = Text(_DlgImageComputationNotComputed);
    return;
  }
  if (mRunner->Failure()) {
    mRetStr = Text(_DlgImageComputation47);
    if (!mMacroMode) mShowError(mRetStr);
    return;
  }
  TClassConfigDeRotationOfImages& s = Settings();
  const TClassConfigDeRotationOfImages& ran = *runConfig->Data(Planet()).mDeRotationOfImagesConfig;
  s.mResultImageMeasurementConfig.CopyData(ran.mResultImageMeasurementConfig, false);
  s.mData.mResultImageMeasurementIsValid = ran.mData.mResultImageMeasurementIsValid;
  // A run stopped by the user saves nothing, even when the engine was done.
  const bool stopped = mProgress.Stopped() || mCancel.Raised();
  if (stopped || !*result || !*image) {
    // A stop may have come through mProgress alone. Raising the flag makes it visible to
    // CompileVideoClick, which looks only at mCancel.
    if (stopped) mCancel.Raise();
    mRetStr =
        stopped ? Text(_DlgImageComputationStopped) : (text->isEmpty() ? Text(_DlgImageComputationNotComputed) : *text);
    // A frame of a series that could not be computed gets no message box of its own, and a stop
    // needs none, as the user caused it.
    if (!stopped && !mMacroMode && frameJD < 0) mShowError(mRetStr);
    return;
  }
  const bool frame = frameJD > 0;
  try {
    // Each frame gets a name made from its own time, in the folder the settings give; a single
    // image uses the name shown in the window.
    const QString name =
        frame ? s.getFullImageFileNameFromImageFileName(engine->getImageFileName(frameJD)) : s.getFullImageFileName();
    const double jd = engine->ImageDescriptionRecord().mJD;
    bool saved = !name.isEmpty() && SaveResultImage(name, **image, fits->get(), jd, mSaveFailure);
    // Frames have no measurement file, so this part counts as done for them; otherwise mSucceeded
    // below could not become true in a series.
    bool imsSaved = frame;
    if (saved && !frame) {
      const QFileInfo info(name);
      const QString ims = QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".ims"));
      if (s.mResultImageMeasurementConfig.SaveData(ims)) {
        if (auto* mru = mGlobalConfig.Data(Planet()).mImageMeasurementConfigMRUList.get()) mru->Add(ims);
        double jdRef = 0, jdMin = 0, jdMax = 0;
        int n = 0;
        double span = -1;
        // Without reference times both number and span stay at -1 in the XML file. With them the
        // span is in minutes: 0.02 days give 28.8.
        if (engine->getReferenceJDInfo(jdRef, jdMin, jdMax, n))
          span = (jdMax - jdMin) * 1440.0;
        else
          n = -1;
        // The XML name is the whole measurement name with ".xml" behind it: "jup.ims" leads to
        // "jup.ims.xml".
        imsSaved = s.mResultImageMeasurementConfig.SaveAsXMLFile(ims + QStringLiteral(".xml"), true, n, span);
        if (!imsSaved) {
          mRetStr = FormatText(Text(_DlgImsNotWritten), {ims + QStringLiteral(".xml")});
          if (!mMacroMode) mShowError(mRetStr);
        }
      } else {
        mRetStr = FormatText(Text(_DlgImsNotWritten), {ims});
        if (!mMacroMode) mShowError(mRetStr);
      }
    }
    if (!saved) {
      mRetStr = NotWrittenText(name);
      // A frame of a series is told once, by the series.
      if (!mSaveFailure.isEmpty() && !mMacroMode && !frame) mShowError(mSaveFailure);
    }
    // The image counts as the last result even when its measurement could not be written; success
    // below asks for both.
    if (saved) mLastImageFile = name;
    mSucceeded = saved && imsSaved;
    if (!mMacroMode && !frame) {
      if (!engine->Warnings().isEmpty())
        mShowWarning(Text(_DlgImageComputationRunNotes) + QLatin1Char('\n') +
                     engine->Warnings().join(QLatin1Char('\n')));
      // An image that was not saved is still shown, but without a file name.
      const QString shown = saved ? name : QString();
      if (mShowImage) {
        mShowImage(**image, shown);
      } else {
        // The bitmap's owner is moved into the viewer, so it must not be used here afterwards.
        FreeImagePtr bitmap((*image)->CreateRGBA16Bitmap());
        if (TDialogImageView* view = TDialogImageView::Create16(std::move(bitmap), shown, true, false, _Farbbild))
          OpenInChildArea(view);
      }
    }
  } catch (...) {
    // An exception while saving or showing also takes back a success noted just before.
    mSucceeded = false;
    mRetStr = Text(_DlgImageComputation47);
    if (!mMacroMode) mShowError(mRetStr);
  }
}

bool TDialogDeRotationOfImages::SaveResultImage(const QString& name, const ImageT& image, TFITSImage* fits, double jd,
                                                QString& failure) {
  failure.clear();
  // Every type, FITS too, is replaced only as the overwrite rule allows;
  // the frames of a series are replaced without a question.
  const bool frame = mVideoFrameReferenceJD > 0;
  // A refusal leaves failure empty. RunComputation therefore shows no error box, since the user
  // has just answered the question.
  if (!frame && !MayWriteResult(name, [this](const QString& question) { return mAskYesNo(question, true); }))
    return false;
  QStringList notes;
  bool saved = false;
  // FITS is written from the separate FITS image of the engine, which may be missing; the other
  // types go through a 48-bit bitmap made from the result.
  if (Settings().mData.mImageFileType == _itFITS) {
    saved = fits != nullptr && fits->WriteFITSFile(name, nullptr, false, jd);
  } else {
    // Problems met while saving are collected in notes, so that the caller can show them in one
    // message or leave them to the series.
    TQuietImageServices services(*mConfig, &notes);
    FreeImagePtr bitmap(image.CreateRGBA16Bitmap());
    saved = bitmap && SaveImage48ToImageFile(&services, name, bitmap.get(), nullptr, false, true, jd);
  }
  // Where saving failed without a note, the general text about the unwritten file is used, so
  // failure is not empty after a real failure.
  if (!saved) failure = notes.isEmpty() ? NotWrittenText(name) : notes.join(QLatin1Char('\n'));
  return saved;
}

void TDialogDeRotationOfImages::CompileVideoClick() {
  if (mRunInProgress) return;
  double jdRef = 0, jdMin = 0, jdMax = 0;
  int n = 0;
  int frames = 0;
  // The frames lie between the first and the last image: without two times
  // apart there is no series, and the user is told so rather than nothing.
  if (!mDeRotationOfImages->getReferenceJDInfo(jdRef, jdMin, jdMax, n) || n < 2 || (jdMax - jdMin) * 86400.0 <= 0) {
    mShowWarning(Text(_DlgImageComputationSequenceNeedsTwo));
  } else if (mChooseNumberOfFrames && mChooseNumberOfFrames((jdMax - jdMin) * 86400.0, frames) && frames >= 1) {
    int kept = 0;
    for (int i = 0; i < frames; ++i) {
      mVideoFrameNumber = i;
      // The frames include both ends. With a span of 0.04 days and 5 frames the step is 0.04 / 4 =
      // 0.01, so i = 4 falls on jdMax. A single frame is put in the middle, which also avoids
      // dividing by zero.
      mVideoFrameReferenceJD = frames >= 2 ? jdMin + i * (jdMax - jdMin) / (frames - 1) : jdMin + (jdMax - jdMin) / 2;
      StatusBar->setText(QString::asprintf("%d/%d  ", i + 1, frames) +
                         mConfig->GetFullDatumStr(mVideoFrameReferenceJD) + QLatin1Char(' ') +
                         mConfig->GetUTStr(mVideoFrameReferenceJD));
      mSaveFailure.clear();
      // Goes the same way as the button and returns when the frame is finished, so mSucceeded,
      // mSaveFailure and mCancel below speak of this frame.
      CompileImageClick();
      if (mSucceeded) ++kept;
      if (!mSaveFailure.isEmpty()) {
        // Every later frame would fail the same way: one message, and the series ends.
        mRetStr = mSaveFailure + QLatin1Char('\n') +
                  FormatText(Text(_DlgImageComputationFramesKept), {QString::number(kept), QString::number(frames)});
        mShowError(mRetStr);
        break;
      }
      if (mCancel.Raised()) {
        // Asks whether to give up the series, with No as default. After No the loop goes on with
        // the next frame; the stopped one is neither repeated nor counted.
        if (mAskYesNo(Text(_DlgSelection90), false)) {
          // The frames saved so far stay; the user learns how many.
          mRetStr = Text(_DlgImageComputationStopped) + QLatin1Char('\n') +
                    FormatText(Text(_DlgImageComputationFramesKept), {QString::number(kept), QString::number(frames)});
          mShowWarning(mRetStr);
          break;
        }
        // The flag would otherwise still be up at the next frame, which would then count as
        // stopped too.
        mCancel.Lower();
      }
    }
  }
  // Both are set back before CheckValid, which leaves the status line alone while a series time is
  // set.
  mVideoFrameNumber = -1;
  mVideoFrameReferenceJD = -1;
  CheckValid();
}

void TDialogDeRotationOfImages::ExecuteMacro(bool* cancel) {
  // Settings and file name are passed by reference into the private configuration, so RunMacro
  // loads straight into what this window computes from.
  RunMacro(Settings(), mConfig->Data(Planet()).mDeRotationOfImagesSettingsFileNameRelativ_WIDE, cancel);
}

// ---------------------------------------------------------------- keys and closing

bool TDialogDeRotationOfImages::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (watched == MaskEditRefDate || watched == MaskEditRefTime) {
    // Keys with Shift, Ctrl or Alt go on to the field, for instance to select or copy text.
    if (mods != Qt::NoModifier) return false;
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      // The argument chooses the direction: Down moves to the next field and Up to the previous
      // one.
      focusNextPrevChild(key->key() == Qt::Key_Down);
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      CloseWindow();
      return true;
    }
    return false;
  }
  // During a run the list's shortcuts are off and the keys take the ordinary way.
  if (watched != ImageMeasurementList || mRunInProgress) return QWidget::eventFilter(watched, event);
  const QModelIndex current = ImageMeasurementList->currentIndex();
  const bool dataRow = current.isValid() && mListModel->Entry(current.row()) != nullptr;
  // Insert works without a current entry, as the list may still be empty; the keys further down
  // need one or check for it themselves.
  if (key->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
    CommandAddClick();
    return true;
  }
  // Delete with Shift is not taken here, because it stands for deleting the whole list in
  // keyPressEvent.
  if (key->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
    CommandDeleteClick();
    return true;
  }
  if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && dataRow &&
      current.column() == TDeRotationImageListModel::kName) {
    CommandOpenClick();
    return true;
  }
  // Plain arrow keys keep moving the cell; stepping needs Shift, Ctrl or both, and a combination
  // with Alt does not count.
  const bool stepMods =
      mods == Qt::ShiftModifier || mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier);
  // Right steps up like Up, and Left steps down like Down.
  const bool up = key->key() == Qt::Key_Up || key->key() == Qt::Key_Right;
  const bool down = key->key() == Qt::Key_Down || key->key() == Qt::Key_Left;
  if (stepMods && (up || down) && dataRow && TDeRotationImageListModel::IsStepColumn(current.column())) {
    StepCellValue(up);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TDialogDeRotationOfImages::keyPressEvent(QKeyEvent* event) {
  // The keys both result windows share come first; what they do not use is looked at below.
  if (HandleComputationWindowKey(event, WindowKeys())) return;
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (event->key() == Qt::Key_Delete && mods == Qt::ShiftModifier && !mRunInProgress) {
    AllDeleteClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TDialogDeRotationOfImages::closeEvent(QCloseEvent* event) {
  // A close request during a run is turned down, so the window is not destroyed while
  // RunComputation is still waiting inside it.
  if (!IgnoreCloseDuringRun(event, mRunInProgress)) QWidget::closeEvent(event);
}
