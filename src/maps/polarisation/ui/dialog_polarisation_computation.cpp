/*
 * Lets the user gather image measurements of one body, set each one's polariser angle and
 * correction value, and compute three result images from them. The window works on its own copy of
 * the configuration: TransferSettings moves values between that copy and the controls, CheckInput
 * then judges the controls, and UpdateControls enables what is possible. A run takes a further
 * copy and computes on a worker while the window waits in RunPolarisation; WriteResults then saves
 * and shows the images. The same path serves a macro, where outcomes go to mRetStr instead of
 * message boxes. The polarisation settings return to the program's configuration in the
 * destructor, and not for a macro.
 */
#include "maps/polarisation/ui/dialog_polarisation_computation.h"

#include "base/ui/form_helpers.h"
#include "base/mru_list.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/window_growth.h"
#include "imaging/freeimage_support.h"
#include "imaging/image_io.h"
#include "imaging/image_t.h"
#include "maps/polarisation/polarisation_engine.h"
#include "maps/polarisation/polarisation_outputs.h"
#include "maps/polarisation/ui/polarisation_settings_dialogs.h"
#include "maps/quiet_image_services.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_polarisation_computation.h"
#include "viewer/ui/image_view.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

// Both hooks are static and may be unset. Their callers test them first: without sChooseImsFiles
// adding images does nothing, and without sOpenImageMeasurement the measurement is still copied
// into the global configuration but no window is opened for it.
std::function<void(TClassConfig&, QWidget*)> TDialogPolarisationComputation::sOpenImageMeasurement;
std::function<QStringList(QWidget*, const TClassConfig&, const QString&)>
    TDialogPolarisationComputation::sChooseImsFiles;

namespace {
// The same limits serve the spin box, CheckInput and the size derived from an added image, so a
// change here reaches all three together.
constexpr int kMinImageSize = 1, kMaxImageSize = 16000;
// Degrees, allowed in both directions and inclusive: -90 and 90 pass, 90.1 is refused, both while
// typing and on commit.
constexpr double kAngleLimit = 90.0;
// The order is a contract with the run: RunPolarisation hands images[0], [1] and [2] to the
// engine, and WriteResults pairs images[i] with entry i here. Reordering this list alone would
// save an image under another kind's name.
const TPolarisationFileNameType kResultKinds[3] = {_pfntPolarisation, _pfntPolarisationStandardDeviation,
                                                   _pfntPolarisationAngle};

// A number typed in the user's way or with a point; false for anything else.
bool ParseNumber(QString text, double& value) {
  // The user's decimal sign and any comma become a point before the conversion. A comma is
  // therefore never a group separator: "12,5" gives 12.5 and "1,234" gives 1.234, while "1.234,5"
  // turns into "1.234.5" and is refused.
  text = text.trimmed();
  text.replace(QLocale().decimalPoint(), QStringLiteral("."));
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  value = text.toDouble(&ok);
  return ok && std::isfinite(value);
}

// Outline radius r of an added image gives the result size: room for the
// disc, and for Saturn for the ring.
int32_t ImageSizeForRadius(double r, int body) {
  // With r = 100 an ordinary body gets 2.4 * 100 = 240 pixels, and Saturn 2 * 100 * 2.265 * 1.2 =
  // 543.6, which is rounded to 544.
  const double size = body == _Saturn ? 2 * r * 2.265 * 1.2 : 2.4 * r;
  // The clamp comes before the cast, so a huge radius ends at 16000 instead of overflowing the
  // integer, and a radius of 0 still gives 1 pixel.
  return int32_t(std::clamp(std::nearbyint(size), double(kMinImageSize), double(kMaxImageSize)));
}

// The indexes follow the order in which BuildResultGroup fills the combo box: FITS, PNG, TIFF. A
// type that is neither FITS nor PNG is shown as TIFF, and the next transfer from the controls then
// stores it as TIFF.
int TypeIndex(int type) { return type == _itFITS ? 0 : type == _itPNG ? 1 : 2; }
TImageFileType TypeOfIndex(int index) { return index == 0 ? _itFITS : index == 1 ? _itPNG : _itTIFF; }
}  // namespace

// The order of the steps matters: the engine refers to mConfig, so the copy is filled first;
// Connect and SetTexts need the controls from BuildControls; and the runner is given the
// ProgressBar that is made there.
TDialogPolarisationComputation::TDialogPolarisationComputation(QWidget* parent, TClassConfig& globalConfig,
                                                               TClassClipboard* globalClipboard,
                                                               const QString& macroFile,
                                                               bool overwriteOutputFilesInMacroMode)
    : QWidget(parent),
      mGlobalConfig(globalConfig),
      mGlobalClipboard(globalClipboard),
      mConfig(std::make_unique<TClassConfig>(false, true)),
      mMacroFile(macroFile),
      mOverwriteOutputFilesInMacroMode(overwriteOutputFilesInMacroMode) {
  // A name of nothing but blanks counts as no macro. This flag decides much of what follows:
  // whether the window deletes itself, whether messages are shown and whether the settings are
  // kept at the end.
  mMacroMode = !mMacroFile.trimmed().isEmpty();
  // A macro's window outlives its closing, so mRetStr can still be read from it; its creator or
  // its parent has to delete it.
  setAttribute(Qt::WA_DeleteOnClose, !mMacroMode);
  mConfig->CopyData(mGlobalConfig);
  mPolarisationComputation = std::make_unique<TClassPolarisationComputation>(*mConfig, mProgress);
  // Messages and questions go through replaceable function members, so the rest of the class never
  // opens a message box directly.
  mShowError = [this](const QString& text) { ShowErrorBox(mConfig.get(), QString(), text); };
  mShowWarning = [this](const QString& text) { ShowWarningBox(mConfig.get(), windowTitle(), text); };
  // Only an explicit yes counts: whatever else ends the question is taken as no.
  mAskYesNo = [this](const QString& text, bool yesIsDefault) {
    return AskYesNo(mConfig.get(), windowTitle(), text, yesIsDefault ? tkbYes : tkbNo) == mrYes;
  };
  BuildControls();
  Connect();
  SetTexts();
  mRunner = new TWindowProgressRunner(this, mProgress, ProgressBar);
  // The flag has to be down before the transfer. TransferSettings(true) restores the state it
  // found, so with the flag still up every edit would be ignored afterwards and DrawPreview would
  // return at once.
  mDlgInitialisierung = false;
  TransferSettings(true);
  CheckInput();
  DrawPreview();
}

TDialogPolarisationComputation::~TDialogPolarisationComputation() {
  delete mRunner;  // a run still going is stopped and waited for
  mRunner = nullptr;
  // TransferSettings(false) does nothing while this flag is up, and the last values in the
  // controls would be lost. The controls can still be read here because Qt deletes child widgets
  // later, in the base class destructor.
  mDlgInitialisierung = false;
  TransferSettings(false);
  if (mMacroMode) return;  // a macro's settings never replace the program's
  // The body is that of the window's own copy, so the settings go back to the planet they were
  // made for even if the program has switched to another one meanwhile.
  const int body = Planet();
  if (!IsRealPlanet(body)) return;
  TConfigData& from = mConfig->Data(body);
  TConfigData& to = mGlobalConfig.Data(body);
  to.mPolarisationComputationSettingsFileNameRelativ_WIDE = from.mPolarisationComputationSettingsFileNameRelativ_WIDE;
  to.mPolarisationComputationConfig->CopyData(*from.mPolarisationComputationConfig);
}

TDialogPolarisationComputation* TDialogPolarisationComputation::Open(TClassConfig& globalConfig,
                                                                     TClassClipboard* globalClipboard) {
  auto* window = new TDialogPolarisationComputation(nullptr, globalConfig, globalClipboard);
  OpenInChildArea(window);
  return window;
}

int TDialogPolarisationComputation::Planet() const { return mConfig->mGlobalData.mApplicationPlanet; }

// Resolves the planet's settings inside mConfig on each call and hands them out for writing
// although the method is const. The engine of a run does not see such changes: it works on the
// copy made in RunPolarisation.
TClassConfigPolarisationComputation& TDialogPolarisationComputation::Settings() const {
  return *mConfig->Data(Planet()).mPolarisationComputationConfig;
}

QString TDialogPolarisationComputation::Text(TStringID id) const { return mConfig->GetIDString(id); }

// An empty stored path stays empty rather than becoming the data folder, so callers can still tell
// "not set" from a real place. AbsoluteToStored is the way back.
QString TDialogPolarisationComputation::StoredToAbsolute(const QString& stored) const {
  return stored.trimmed().isEmpty() ? QString() : ResolveStoredPathAgainst(mConfig->GetDataPath(), stored);
}

QString TDialogPolarisationComputation::AbsoluteToStored(const QString& path) const {
  return AbsoluteToPlanetRelativePath(path, Planet());
}

// No is the default answer, so a careless Enter deletes or resets nothing. The overwrite questions
// bypass this helper and choose their own default.
bool TDialogPolarisationComputation::Ask(TStringID id) const { return mAskYesNo(Text(id), false); }

QString TDialogPolarisationComputation::StatusText() const { return mStatusMessage; }

// The two parts are joined as they stand, so the path must already end in a separator. An empty
// result means that no file can be named, and callers treat it like a file that does not exist.
QString TDialogPolarisationComputation::ResultFileName(TPolarisationFileNameType kind) const {
  const QString name = mPolarisationComputation->getImageFileName(kind);
  const QString path = Settings().getFullImageFilePath();
  return name.isEmpty() || path.isEmpty() ? QString() : path + name;
}

// ---------------------------------------------------------------- controls

void TDialogPolarisationComputation::BuildControls() {
  // The controls get no translated words here; SetTexts adds those and can be run again when the
  // language changes. Group boxes and labels that have no member of their own carry an object name
  // by which SetTexts finds them.
  auto* root = new QGridLayout(this);
  auto* listGroup = new QGroupBox(this);
  listGroup->setObjectName(QStringLiteral("ImageMeasurementsGroup"));
  auto* listLayout = new QVBoxLayout(listGroup);
  ImageMeasurementList = new QTableWidget(1, 3, listGroup);
  ImageMeasurementList->setSelectionBehavior(QAbstractItemView::SelectItems);
  ImageMeasurementList->setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt's own cell editing is off. Angles are typed into an overlaid line edit and correction
  // values stepped with overlaid arrows, and both end up in the cell texts, from which
  // TransferSettings reads.
  ImageMeasurementList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ImageMeasurementList->verticalHeader()->hide();
  ImageMeasurementList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  // The current column's title is drawn bold: its width is measured so, in every language.
  for (int column : {1, 2})
    ImageMeasurementList->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  ImageMeasurementList->horizontalHeader()->setSectionsClickable(true);
  // The filter lets eventFilter see Insert, Delete, Enter and the arrow keys before the table uses
  // them for its own navigation.
  ImageMeasurementList->installEventFilter(this);
  listLayout->addWidget(ImageMeasurementList);
  // Four rows stay in view however small the window is made.
  ImageMeasurementList->setMinimumHeight(4 * ImageMeasurementList->verticalHeader()->defaultSectionSize() +
                                         ImageMeasurementList->horizontalHeader()->sizeHint().height() +
                                         2 * ImageMeasurementList->frameWidth() + 2);
  // The overlay editors are children of the table itself, not of its viewport, because in all-rows
  // mode they lie over the column header. PlaceGridEditors therefore has to shift cell positions
  // from viewport to table coordinates.
  GridInputMaskEdit = new QLineEdit(ImageMeasurementList);
  GridInputMaskEdit->hide();
  GridInputMaskEdit->installEventFilter(this);
  GridInputSpinButton = new QWidget(ImageMeasurementList);
  auto* spinLayout = new QVBoxLayout(GridInputSpinButton);
  spinLayout->setContentsMargins(0, 0, 0, 0);
  spinLayout->setSpacing(0);
  for (int step : {1, -1}) {
    auto* arrow = new QToolButton(GridInputSpinButton);
    arrow->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
    // The expanding vertical policy lets the two arrows share whatever height PlaceGridEditors
    // gives their container, be it a row or the header.
    arrow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    connect(arrow, &QToolButton::clicked, this, [this, step] { StepCorrectionValue(step); });
    spinLayout->addWidget(arrow);
  }
  GridInputSpinButton->hide();
  ListEditBtn = new QPushButton(listGroup);
  MeasurementsPopUp = new QMenu(this);
  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(ListEditBtn);
  listButtons->addStretch();
  listLayout->addLayout(listButtons);
  root->addWidget(listGroup, 0, 0, 1, 2);

  root->addWidget(BuildResultGroup(), 1, 0);
  auto* review = new QGroupBox(this);
  review->setObjectName(QStringLiteral("ReviewPanel"));
  auto* reviewLayout = new QVBoxLayout(review);
  PreviewImage = new QLabel(review);
  // The size is fixed because DrawPreview asks the engine for an image of the label's height; a
  // label that grew with its content would change the next request.
  PreviewImage->setFixedSize(180, 180);
  PreviewImage->setAlignment(Qt::AlignCenter);
  reviewLayout->addWidget(PreviewImage);
  auto* settingsGroup = new QGroupBox(this);
  settingsGroup->setObjectName(QStringLiteral("SettingsGroup"));
  auto* settingsLayout = new QHBoxLayout(settingsGroup);
  Reset = new QPushButton(settingsGroup);
  SaveSettings = new QPushButton(settingsGroup);
  LoadSettings = new QPushButton(settingsGroup);
  for (QPushButton* b : {Reset, SaveSettings, LoadSettings}) settingsLayout->addWidget(b);
  reviewLayout->addWidget(settingsGroup);
  root->addWidget(review, 1, 1);

  ProgressBar = new QProgressBar(this);
  ProgressBar->hide();
  root->addWidget(ProgressBar, 2, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  CompileImage = new QPushButton(this);
  ButtonClose = new QPushButton(this);
  ButtonHelp = new QPushButton(this);
  buttons->addWidget(CompileImage);
  buttons->addStretch();
  buttons->addWidget(ButtonClose);
  buttons->addWidget(ButtonHelp);
  root->addLayout(buttons, 3, 0, 1, 2);
  StatusBar = NewStatusLine(this);
  root->addWidget(StatusBar, 4, 0, 1, 2);
  root->setRowStretch(0, 1);
  // These are switched off while a run is going and on again afterwards. CompileImage is left out
  // on purpose, since it is the Stop button during a run. A new control that changes settings
  // belongs in this list.
  mIdleControls = {ImageMeasurementList,
                   ListEditBtn,
                   EditDestDir,
                   ButtonDestDir,
                   EditObserver,
                   EditImageInfo,
                   EditFileName,
                   ButtonNamingConvention,
                   EditRgbImageSize,
                   Orientation[0],
                   Orientation[1],
                   ImageType,
                   EditMaximumPolarisationInDestinationImages,
                   BtnViewResultImage,
                   BtnOpenResultImageMeasurement,
                   Reset,
                   SaveSettings,
                   LoadSettings,
                   ButtonClose,
                   ButtonHelp};
}

QWidget* TDialogPolarisationComputation::BuildResultGroup() {
  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("RgbImageGroup"));
  auto* g = new QGridLayout(group);
  // Names the label so that SetTexts can fill it. A name that differs between the two places
  // raises no error; the label just stays empty.
  auto label = [group](const char* name) {
    auto* l = new QLabel(group);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  EditDestDir = new QLineEdit(group);
  ButtonDestDir = new QToolButton(group);
  ButtonDestDir->setText(QStringLiteral("..."));
  g->addWidget(label("LabDestDir"), 0, 0);
  g->addWidget(EditDestDir, 0, 1, 1, 3);
  g->addWidget(ButtonDestDir, 0, 4);
  EditObserver = new QLineEdit(group);
  EditImageInfo = new QLineEdit(group);
  g->addWidget(label("LabObserver"), 1, 0);
  g->addWidget(EditObserver, 1, 1);
  g->addWidget(label("LabImageInfo"), 1, 2);
  g->addWidget(EditImageInfo, 1, 3, 1, 2);
  EditFileName = new QLineEdit(group);
  ButtonNamingConvention = new QToolButton(group);
  ButtonNamingConvention->setText(QStringLiteral("..."));
  PopupMenuNamingConvention = new QMenu(this);
  g->addWidget(label("LabFileName"), 2, 0);
  g->addWidget(EditFileName, 2, 1, 1, 3);
  g->addWidget(ButtonNamingConvention, 2, 4);
  EditRgbImageSize = new QSpinBox(group);
  // The spin box clips what it is given: a stored size of 20000 is shown as 16000, and the next
  // transfer from the controls stores 16000.
  EditRgbImageSize->setRange(kMinImageSize, kMaxImageSize);
  g->addWidget(label("LabRgbImageSize"), 3, 0);
  g->addWidget(EditRgbImageSize, 3, 1);
  g->addWidget(label("DscrRgbImageSize"), 3, 2);
  auto* orientation = new QGroupBox(group);
  orientation->setObjectName(QStringLiteral("ImageOrientationGroup"));
  auto* ol = new QHBoxLayout(orientation);
  // The loop variable is a reference to the array slot, so the assignment fills the member while
  // the button is being added. Slot 0 stands for north at the top, as TransferSettings relies on.
  for (auto*& r : Orientation) ol->addWidget(r = new QRadioButton(orientation));
  g->addWidget(orientation, 4, 0, 1, 3);
  auto* typeGroup = new QGroupBox(group);
  typeGroup->setObjectName(QStringLiteral("ImageTypeGroup"));
  auto* tl = new QHBoxLayout(typeGroup);
  ImageType = new QComboBox(typeGroup);
  // The order of the entries must match TypeIndex and TypeOfIndex, which translate by position.
  ImageType->addItems({QStringLiteral("FITS"), QStringLiteral("PNG"), QStringLiteral("TIFF")});
  tl->addWidget(ImageType);
  g->addWidget(typeGroup, 4, 3, 1, 2);
  EditMaximumPolarisationInDestinationImages = new QLineEdit(group);
  g->addWidget(label("LabelMaximumPolarisationInDestinationImages"), 5, 0, 1, 2);
  g->addWidget(EditMaximumPolarisationInDestinationImages, 5, 2);
  auto* percent = label("LabelPercent");
  percent->setText(QStringLiteral("%"));
  g->addWidget(percent, 5, 3);
  auto* results = new QHBoxLayout;
  BtnViewResultImage = new QToolButton(group);
  BtnOpenResultImageMeasurement = new QToolButton(group);
  BtnViewResultImage->setText(QStringLiteral("F4"));
  BtnOpenResultImageMeasurement->setText(QStringLiteral("+"));
  results->addStretch();
  results->addWidget(BtnViewResultImage);
  results->addWidget(BtnOpenResultImageMeasurement);
  g->addLayout(results, 6, 0, 1, 5);
  return group;
}

void TDialogPolarisationComputation::Connect() {
  connect(ListEditBtn, &QPushButton::clicked, this,
          [this] { MeasurementsPopUp->popup(ListEditBtn->mapToGlobal(QPoint(0, ListEditBtn->height()))); });
  // With an empty list only adding makes sense. The action is recognised by its object name, not
  // its text, so this works in every language.
  connect(MeasurementsPopUp, &QMenu::aboutToShow, this, [this] {
    const bool any = !Settings().mImageMeasurementList.empty();
    for (QAction* a : MeasurementsPopUp->actions())
      if (a->objectName() != QLatin1String("CommandAdd")) a->setEnabled(any);
  });
  connect(ButtonNamingConvention, &QToolButton::clicked, this, [this] {
    const auto actions = PopupMenuNamingConvention->actions();
    // The tick is found by comparing an action's position with the stored convention, so the menu
    // must be filled in the order of the enumerators' values, starting at 0.
    for (int i = 0; i < actions.size(); ++i) actions[i]->setChecked(i == Settings().mData.mOutputNamingConvention);
    PopupMenuNamingConvention->popup(ButtonNamingConvention->mapToGlobal(QPoint(0, ButtonNamingConvention->height())));
  });
  // Moving to another cell ends the all-rows mode; otherwise the editor would stay over the header
  // and the next commit would change every row instead of the chosen one.
  connect(ImageMeasurementList, &QTableWidget::currentCellChanged, this, [this] {
    mResetPolarizerAngleInProgress = mResetLCValueInProgress = false;
    PlaceGridEditors();
  });
  connect(ImageMeasurementList, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
    if (column == 0) CommandOpenClick();
  });
  connect(ImageMeasurementList->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { StartAllRowsMode(column); });
  // Typing only switches the hint in the status line on and off. The value reaches the grid and
  // the settings when Enter is pressed, so a half-typed number is never stored.
  connect(GridInputMaskEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    double v;
    const bool ok = ParseNumber(text, v) && std::fabs(v) <= kAngleLimit;
    StatusBar->setText(ok ? QStringLiteral(" ") + mStatusMessage : QStringLiteral(" ") + Text(_DlgImageComputation61));
  });
  connect(GridInputMaskEdit, &QLineEdit::returnPressed, this, [this] { CommitAngleEditor(); });
  // The common reaction to an edit. invalidates drops the link to the last result, rename derives
  // the file name again from the description, and preview redraws the small image. The controls
  // are stored first, because the name and the preview are made from the settings.
  auto edited = [this](bool invalidates, bool rename, bool preview) {
    // Filling the controls from the settings also fires signals such as valueChanged and toggled.
    // Without this test a half-filled window would be read back and overwrite the settings being
    // shown.
    if (mDlgInitialisierung) return;
    TransferSettings(false);
    if (invalidates) MarkResultInvalid();
    if (rename) {
      RefreshDescription();
      mDlgInitialisierung = true;
      EditFileName->setText(Settings().mImageFileName_WIDE);
      mDlgInitialisierung = false;
    }
    CheckInput();
    if (preview) DrawPreview();
  };
  connect(EditDestDir, &QLineEdit::textEdited, this, [edited] { edited(true, false, false); });
  connect(EditFileName, &QLineEdit::textEdited, this, [edited] { edited(true, false, false); });
  connect(EditObserver, &QLineEdit::textEdited, this, [edited] { edited(false, true, false); });
  connect(EditImageInfo, &QLineEdit::textEdited, this, [edited] { edited(false, true, false); });
  connect(ImageType, &QComboBox::currentIndexChanged, this, [edited] { edited(false, true, false); });
  connect(EditRgbImageSize, &QSpinBox::valueChanged, this, [edited] { edited(true, false, true); });
  for (QRadioButton* r : Orientation)
    connect(r, &QRadioButton::toggled, this, [edited](bool on) {
      // Both buttons report a change, one going off and one going on. Acting on the one going on
      // alone handles each switch once.
      if (on) edited(true, false, true);
    });
  connect(EditMaximumPolarisationInDestinationImages, &QLineEdit::textEdited, this,
          [edited] { edited(false, false, false); });
  connect(ButtonDestDir, &QToolButton::clicked, this, [this] { ChooseDestDirClick(); });
  connect(BtnViewResultImage, &QToolButton::clicked, this, [this] { ViewResultImageClick(); });
  connect(BtnOpenResultImageMeasurement, &QToolButton::clicked, this, [this] { OpenResultImageMeasurementClick(); });
  connect(Reset, &QPushButton::clicked, this, [this] { ResetClick(); });
  connect(SaveSettings, &QPushButton::clicked, this, [this] { SaveSettingsClick(); });
  connect(LoadSettings, &QPushButton::clicked, this, [this] { LoadSettingsClick(); });
  connect(CompileImage, &QPushButton::clicked, this, [this] { CompileImageClick(); });
  connect(ButtonClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
  connect(ButtonHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("PolarisationComputation")); });
}

// Runs at construction and again from Repaint, so it must stand repetition: texts are replaced,
// and both menus are emptied and built anew.
void TDialogPolarisationComputation::SetTexts() {
  auto group = [this](const char* name, TStringID id) {
    // The search by object name skips a missing control silently, so a renamed group is noticed
    // only by its empty title.
    if (auto* g = findChild<QGroupBox*>(QString::fromLatin1(name))) g->setTitle(Text(id));
  };
  auto label = [this](const char* name, TStringID id) {
    if (auto* l = findChild<QLabel*>(QString::fromLatin1(name))) l->setText(Text(id));
  };
  group("ImageMeasurementsGroup", _DlgImageComputation11);
  group("RgbImageGroup", _DlgImageComputation01);
  group("ImageOrientationGroup", _DlgImageComputation03);
  group("SettingsGroup", _DlgImageComputation04);
  group("ImageTypeGroup", _DlgImageComputation22);
  label("LabDestDir", _DlgImageComputation02);
  label("LabRgbImageSize", _DlgImageComputation09);
  label("DscrRgbImageSize", _DlgImageComputation10);
  label("LabObserver", _DlgImageComputation16);
  label("LabImageInfo", _DlgImageComputation17);
  label("LabFileName", _DlgImageComputation18);
  label("LabelMaximumPolarisationInDestinationImages", _DlgImageComputation62);
  Orientation[0]->setText(Text(_DlgImageComputation03a));
  Orientation[1]->setText(Text(_DlgImageComputation03b));
  ListEditBtn->setText(Text(_DlgMapComputation49a));
  Reset->setText(Text(_DlgImageComputation05));
  SaveSettings->setText(Text(_DlgImageComputation06));
  LoadSettings->setText(Text(_DlgImageComputation07));
  ButtonClose->setText(Text(_DlgImageComputation20));
  ButtonHelp->setText(Text(_DlgImageComputation21));
  BtnOpenResultImageMeasurement->setToolTip(Text(_DlgImageComputation40));
  BtnViewResultImage->setToolTip(Text(_DlgImageComputation39));
  ButtonDestDir->setToolTip(Text(_DlgImageComputation28));
  ButtonNamingConvention->setToolTip(Text(_DlgImageComputation53));
  ImageMeasurementList->setHorizontalHeaderLabels(
      {Text(_DlgMapComputation11), Text(_DlgImageComputation60), Text(_DlgImageComputation34)});
  // The sense of the angle is not visible anywhere else, and the wrong one doubles the frame's rotation.
  ImageMeasurementList->horizontalHeaderItem(1)->setToolTip(Text(_DlgPolarisationAngleDirection));
  GridInputMaskEdit->setToolTip(Text(_DlgPolarisationAngleDirection));
  MeasurementsPopUp->clear();
  struct Item {
    const char* name;
    TStringID id;
    void (TDialogPolarisationComputation::*slot)();
    QKeySequence key;
  };
  const Item items[] = {{"CommandOpen", _DlgMapComputation51c, &TDialogPolarisationComputation::CommandOpenClick, {}},
                        {"CommandAdd", _DlgMapComputation50, &TDialogPolarisationComputation::AddImageClick,
                         QKeySequence(Qt::Key_Insert)},
                        {"CommandDelete", _DlgMapComputation51, &TDialogPolarisationComputation::DeleteImageClick,
                         QKeySequence(Qt::Key_Delete)},
                        {"AllDelete", _DlgMapComputation91, &TDialogPolarisationComputation::AllDeleteClick, {}}};
  for (const Item& i : items) {
    QAction* a = MeasurementsPopUp->addAction(Text(i.id), this, i.slot);
    a->setObjectName(QString::fromLatin1(i.name));
    if (!i.key.isEmpty()) a->setShortcut(i.key);
  }
  // The first action, opening the measurement, is marked as the default, in line with a double
  // click in the first column.
  MeasurementsPopUp->setDefaultAction(MeasurementsPopUp->actions().front());
  PopupMenuNamingConvention->clear();
  for (int c : {int(_ncTaliskor), int(_ncPVOL)}) {
    QAction* a =
        PopupMenuNamingConvention->addAction(Text(c == _ncPVOL ? _DlgImageComputation55 : _DlgImageComputation54), this,
                                             [this, c] { SetNamingConvention(c); });
    a->setCheckable(true);
  }
  // The text of CompileImage depends on whether a run is going, so it is set there and not with
  // the fixed texts above.
  UpdateControls();
}

void TDialogPolarisationComputation::Repaint() {
  // While a run is going the window keeps its old fonts and language.
  if (mPolarisationComputationInProgress) return;
  // What the user has typed is stored first, since the later transfer to the controls would
  // overwrite it. From the global configuration only fonts and language are taken; the window's
  // own settings stay.
  TransferSettings(false);
  mConfig->CopyFonts(mGlobalConfig);
  mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
  SetTexts();
  TransferSettings(true);
  CheckInput();
  // The window was sized for the earlier words: longer ones would be cut.
  GrowWindowToContents(this);
}

// ---------------------------------------------------------------- settings and controls

void TDialogPolarisationComputation::RefreshDescription() {
  // The description record has to be computed before the name is asked for, because the base name
  // is made from it.
  mPolarisationComputation->calculateImageDescriptionRecord();
  Settings().mImageFileName_WIDE = mPolarisationComputation->getImageFileName(_pfntBase);
}

void TDialogPolarisationComputation::FillGrid() {
  const auto& list = Settings().mImageMeasurementList;
  // An empty list still shows one blank row, so the table has something to select: 0 entries give
  // 1 row, 3 entries give 3. CurrentRow reports that blank row as -1.
  const int rows = std::max<int>(1, int(list.size()));
  ImageMeasurementList->setRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    QString cells[3];
    if (r < int(list.size())) {
      const auto& e = *list[size_t(r)];
      cells[0] = QFileInfo(StoredToAbsolute(e.mImageMeasurementSettingsFileRelativ_WIDE)).completeBaseName();
      // asprintf writes a point in every language. These two formats must stay the same as those
      // in TransferSettings, which recognises an untouched cell by formatting the stored value
      // again.
      cells[1] = QString::asprintf("%.1f", e.mData2.mAngleSensorYAxisToPolarisationAxisInDeg);
      cells[2] = QString::asprintf("%.2f", e.mData.mLDCorVal);
    }
    for (int c = 0; c < 3; ++c) {
      auto* item = ImageMeasurementList->item(r, c);
      // Items are made once and reused. Every cell of every row has one, and PlaceGridEditors and
      // CommitAngleEditor rely on that when they use item() without testing for null.
      if (!item) ImageMeasurementList->setItem(r, c, item = new QTableWidgetItem);
      item->setText(cells[c]);
    }
  }
}

// Rows and list entries are matched by index. Code that changes the list must therefore first call
// this with false, to collect the controls while both still agree, and then with true, to rebuild
// the grid.
void TDialogPolarisationComputation::TransferSettings(bool toControls) {
  TClassConfigPolarisationComputation& s = Settings();
  if (toControls) {
    // The earlier state is remembered instead of simply clearing the flag at the end, so a call
    // made during initialisation does not end that initialisation.
    const bool was = mDlgInitialisierung;
    mDlgInitialisierung = true;
    QString name =
        QFileInfo(StoredToAbsolute(mConfig->Data(Planet()).mPolarisationComputationSettingsFileNameRelativ_WIDE))
            .fileName();
    name.remove(QRegularExpression(QStringLiteral("\\.pcs$"), QRegularExpression::CaseInsensitiveOption));
    setWindowTitle(Text(_DlgImageComputation23Polarisation) + QStringLiteral("  ") + name);
    FillGrid();
    EditDestDir->setText(StoredToAbsolute(s.mDestinationDirRelativ_WIDE));
    // Has to stand before the file name is shown, as it rewrites the stored name from the current
    // settings.
    RefreshDescription();
    EditFileName->setText(s.mImageFileName_WIDE);
    EditObserver->setText(s.mObserver_WIDE);
    EditImageInfo->setText(s.mImageInfo_WIDE);
    EditRgbImageSize->setValue(s.mData.mImageSizeInPixel);
    Orientation[s.mData.mNorthAtTop ? 0 : 1]->setChecked(true);
    ImageType->setCurrentIndex(TypeIndex(s.mData.mImageFileType));
    // The settings hold a fraction, the control a percentage: 0.25 appears as "25.0", and 25 typed
    // by the user is divided by 100 on the way back.
    EditMaximumPolarisationInDestinationImages->setText(
        QString::asprintf("%.1f", s.mData2.mMaximumPolarisationValueInDestImage * 100));
    mDlgInitialisierung = was;
    UpdateControls();
    return;
  }
  // While the controls are being filled they do not yet hold the user's values and must not be
  // read.
  if (mDlgInitialisierung) return;
  const QString dir = EditDestDir->text().trimmed();
  s.mDestinationDirRelativ_WIDE = dir.isEmpty() ? QString() : AbsoluteToStored(dir);
  s.mObserver_WIDE = EditObserver->text();
  s.mImageInfo_WIDE = EditImageInfo->text();
  s.mData.mImageSizeInPixel = EditRgbImageSize->value();
  s.mData.mNorthAtTop = Orientation[0]->isChecked();
  s.mData.mImageFileType = TypeOfIndex(ImageType->currentIndex());
  double percent;
  // Text that is no number, or lies outside the range above 0 up to 100, leaves the stored value
  // as it was; telling the user is left to CheckInput.
  if (ParseNumber(EditMaximumPolarisationInDestinationImages->text(), percent) && percent > 0 && percent <= 100)
    s.mData2.mMaximumPolarisationValueInDestImage = percent / 100;
  auto& list = s.mImageMeasurementList;
  // A cell still showing its value as formatted leaves the finer stored value alone.
  auto take = [](const QTableWidgetItem* item, const char* format, double& value) {
    double v;
    // With 12.34 stored the cell shows "12.3". As long as that text stands, 12.34 is kept; "12.5"
    // replaces it by 12.5. Text that cannot be read changes nothing.
    if (item && item->text() != QString::asprintf(format, value) && ParseNumber(item->text(), v)) value = v;
  };
  // Both limits are needed: an empty list still has its one blank row, which must not be taken for
  // an entry.
  for (int r = 0; r < int(list.size()) && r < ImageMeasurementList->rowCount(); ++r) {
    take(ImageMeasurementList->item(r, 1), "%.1f", list[size_t(r)]->mData2.mAngleSensorYAxisToPolarisationAxisInDeg);
    take(ImageMeasurementList->item(r, 2), "%.2f", list[size_t(r)]->mData.mLDCorVal);
  }
  s.mData.mNumberOfImageMeasurements = int32_t(list.size());
}

// Judges the controls, not the settings, in a fixed order: size, file name, folder, maximum. The
// first failure supplies the message, so the user sees one problem at a time.
void TDialogPolarisationComputation::CheckInput() {
  QString message;
  double percent = 0;
  const int size = EditRgbImageSize->value();
  if (size < kMinImageSize || size > kMaxImageSize)
    message = Text(_DlgImageComputation35);
  else if (EditFileName->text().trimmed().isEmpty())
    message = Text(_DlgImageComputation37);
  else if (EditDestDir->text().trimmed().isEmpty())
    message = Text(_DlgImageComputation36);
  else if (!ParseNumber(EditMaximumPolarisationInDestinationImages->text(), percent) || percent <= 0 || percent > 100)
    message = Text(_DlgImageComputation63);
  // This is only half of the condition for a run. The engine's own isValid is asked separately in
  // UpdateControls and again in CompileImageClick.
  mValid = message.isEmpty();
  mStatusMessage = message;
  StatusBar->setText(QStringLiteral(" ") + message);
  UpdateControls();
}

void TDialogPolarisationComputation::UpdateControls() {
  // Guards against a call before BuildControls has made the button.
  if (!CompileImage) return;
  const bool running = mPolarisationComputationInProgress;
  const bool ready = mValid && mPolarisationComputation->isValid();
  ProgressBar->setVisible(running);
  CompileImage->setText(Text(running ? _DlgMapComputation64 : _DlgImageComputation08Polarisation));
  // During a run the button means Stop and must stay usable, whatever CheckInput said last.
  CompileImage->setEnabled(running || ready);
  // Comes before the finer tests below, because it enables everything in the list alike; the two
  // result buttons are then narrowed to what really exists.
  for (QWidget* w : mIdleControls) w->setEnabled(!running);
  // The overlay editors are not in mIdleControls, so they are taken away here, and the all-rows
  // mode ends with them. The search for result files is skipped until the run is over.
  if (running) {
    mResetPolarizerAngleInProgress = mResetLCValueInProgress = false;
    GridInputMaskEdit->hide();
    GridInputSpinButton->hide();
    return;
  }
  // One of the three files is enough, since ViewResultImageClick passes over those that are
  // missing.
  bool anyResult = false;
  for (TPolarisationFileNameType kind : kResultKinds) {
    const QString file = ResultFileName(kind);
    anyResult = anyResult || (!file.isEmpty() && QFileInfo(file).isFile());
  }
  BtnViewResultImage->setEnabled(anyResult);
  BtnOpenResultImageMeasurement->setEnabled(Settings().mData.mResultImageMeasurementIsValid);
  ImageMeasurementList->viewport()->update();
}

// Only lowers the flag. The button that depends on it follows at the next UpdateControls, so
// callers go on to CheckInput, which ends with that call.
void TDialogPolarisationComputation::MarkResultInvalid() { Settings().mData.mResultImageMeasurementIsValid = false; }

void TDialogPolarisationComputation::SetNamingConvention(int convention) {
  // The controls are stored first and shown again afterwards; the second transfer also derives the
  // file name anew under the chosen convention.
  TransferSettings(false);
  Settings().mData.mOutputNamingConvention = TNamingConvention(convention == _ncPVOL ? _ncPVOL : _ncTaliskor);
  TransferSettings(true);
  CheckInput();
}

// If the engine can make no preview, the old picture is removed, so it does not stand beside
// settings it no longer fits.
void TDialogPolarisationComputation::DrawPreview() {
  if (mPolarisationComputationInProgress || mDlgInitialisierung) return;
  QImage bitmap;
  if (mPolarisationComputation->getPreviewImage(bitmap, PreviewImage->height())) {
    PreviewImage->setPixmap(QPixmap::fromImage(bitmap));
    PreviewImage->show();
  } else {
    PreviewImage->clear();
  }
}

void TDialogPolarisationComputation::ChooseDestDirClick() {
  // The dialog starts in the folder already entered, else in the engine's default, else in the
  // data folder.
  QString start = EditDestDir->text().trimmed();
  if (start.isEmpty()) start = mPolarisationComputation->getDefaultDestinationDirectory();
  if (start.isEmpty()) start = mConfig->GetDataPath();
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::SelectFolder;
  request.mTitle = Text(_DlgImageComputation28);
  request.mInitialFolder = start;
  if (!RunFileDialog(this, request) || request.mFiles.isEmpty()) return;
  // setText does not emit textEdited, so the steps that typing a folder would trigger are carried
  // out here one by one.
  EditDestDir->setText(request.mFiles.front());
  TransferSettings(false);
  MarkResultInvalid();
  CheckInput();
}

// ---------------------------------------------------------------- the image list

int TDialogPolarisationComputation::CurrentRow() const {
  // Gives a valid list index or -1. The blank row of an empty list and a table without a current
  // cell both give -1, so callers need only one test before indexing.
  const int row = ImageMeasurementList->currentRow();
  return row >= 0 && row < int(Settings().mImageMeasurementList.size()) ? row : -1;
}

// The editors are placed explicitly because Qt sends no currentCellChanged when the requested cell
// is already the current one.
void TDialogPolarisationComputation::SetCurrentCell(int row, int column) {
  ImageMeasurementList->setCurrentCell(row, column);
  PlaceGridEditors();
}

void TDialogPolarisationComputation::ReportRefused(const QString& file, int reason) const {
  // reason: 0 unreadable, 1 another body, 2 not seen from the Earth.
  TPlanet other = _Unknown;
  // Only reason 2 is told apart by its number. For the others the probe reads the body from the
  // file itself, so a file of another planet is reported as such even when the caller passes 0, as
  // AddImageMeasurement does. If no other real planet is found, the file counts as unreadable.
  TClassConfigImageMeasurement probe{static_cast<TPlanet>(Planet())};
  if (reason == 2)
    mShowError(FormatText(Text(_DlgImageComputation38), {file}));
  else if (probe.ReadPlanet(file, other) && IsRealPlanet(other) && other != Planet())
    mShowError(Text(_DlgSelection05) + file + FormatText(Text(_DlgSelection06a), {mConfig->PlanetName(other)}));
  else
    mShowError(Text(_DlgMeasurement05) + file + Text(_DlgMeasurement06));
}

// Takes one measurement into the list and derives the result settings from it. Both refusals come
// before anything is changed, so a refused file leaves list and controls as they were.
bool TDialogPolarisationComputation::AddImageMeasurement(const QString& imsFile) {
  const TPlanet body = TPlanet(Planet());
  TClassConfigImageMeasurement ims(body);
  if (!ims.LoadData(imsFile)) {
    ReportRefused(imsFile, 0);
    return false;
  }
  if (ims.mData3.mObservingPlace != _PlanetEarth) {
    ReportRefused(imsFile, 2);
    return false;
  }
  // Must precede push_back: afterwards the list has an entry for which the grid has no row yet,
  // and pending values have to be collected while the two match.
  TransferSettings(false);
  TClassConfigPolarisationComputation& s = Settings();
  auto e = std::make_unique<TClassPolarisationComputationListElement>();
  e->mImageMeasurementSettingsFileRelativ_WIDE = AbsoluteToStored(imsFile);
  // The correction value starts from the one in the measurement. From then on the entry has its
  // own, which the arrows change without touching the file.
  e->mData.mLDCorVal = ims.mData2.mShadingMasz;
  e->mData2.mAngleSensorYAxisToPolarisationAxisInDeg = 0;
  s.mImageMeasurementList.push_back(std::move(e));
  s.mData.mNumberOfImageMeasurements = int32_t(s.mImageMeasurementList.size());
  // Each added image sets the size again, so after several the radius of the last one decides.
  s.mData.mImageSizeInPixel = ImageSizeForRadius(ims.mData.mUmrandung_rOrg, body);
  // The default folder is asked for after the description record has been computed from the
  // enlarged list.
  mPolarisationComputation->calculateImageDescriptionRecord();
  const QString folder = mPolarisationComputation->getDefaultDestinationDirectory();
  s.mDestinationDirRelativ_WIDE = folder.isEmpty() ? QStringLiteral(".\\") : AbsoluteToStored(folder);
  s.mObserver_WIDE = ims.mBeobachter_WIDE;
  MarkResultInvalid();
  TransferSettings(true);
  CheckInput();
  DrawPreview();
  return true;
}

void TDialogPolarisationComputation::AddImageClick() {
  if (mPolarisationComputationInProgress || !sChooseImsFiles) return;
  const int row = CurrentRow();
  QString start;
  if (row >= 0) {
    // The file dialog starts at the current row's file, provided that file still exists; otherwise
    // it gets no starting point.
    start = StoredToAbsolute(Settings().mImageMeasurementList[size_t(row)]->mImageMeasurementSettingsFileRelativ_WIDE);
    if (!QFileInfo(start).isFile()) start.clear();
  }
  QStringList files = sChooseImsFiles(this, *mConfig, start);
  // Sorting without regard to case fixes the order of the list: "b", "A", "c" are added as A, b,
  // c, and c then sets the image size. A refused file is reported and the others are still added.
  std::sort(files.begin(), files.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  for (const QString& f : files) AddImageMeasurement(f);
}

void TDialogPolarisationComputation::DeleteImageClick() {
  const int row = CurrentRow();
  if (mPolarisationComputationInProgress || row < 0) return;
  // Collects the grid while rows and entries still match. After the erase every later row would be
  // paired with its predecessor's entry.
  TransferSettings(false);
  if (!Ask(_DlgMapComputation23)) return;
  auto& list = Settings().mImageMeasurementList;
  list.erase(list.begin() + row);
  Settings().mData.mNumberOfImageMeasurements = int32_t(list.size());
  MarkResultInvalid();
  TransferSettings(true);
  CheckInput();
  DrawPreview();
}

void TDialogPolarisationComputation::AllDeleteClick() {
  if (mPolarisationComputationInProgress || Settings().mImageMeasurementList.empty() || !Ask(_DlgMapComputation93))
    return;
  // Needs no transfer of the grid beforehand, because all the values it holds go with the entries.
  Settings().mImageMeasurementList.clear();
  Settings().mData.mNumberOfImageMeasurements = 0;
  MarkResultInvalid();
  TransferSettings(true);
  CheckInput();
  DrawPreview();
}

void TDialogPolarisationComputation::CommandOpenClick() {
  const int row = CurrentRow();
  if (row < 0) return;
  const auto& e = *Settings().mImageMeasurementList[size_t(row)];
  const QString file = StoredToAbsolute(e.mImageMeasurementSettingsFileRelativ_WIDE);
  TConfigData& global = mGlobalConfig.Data(Planet());
  // Loaded into a local object first, so a file that cannot be read leaves the program's current
  // measurement untouched.
  TClassConfigImageMeasurement ims{TPlanet(Planet())};
  if (!ims.LoadData(file)) return;
  global.mImageMeasurementConfig->CopyData(ims, false);
  global.mImageMeasurementSettingsFileNameRelativ_WIDE = e.mImageMeasurementSettingsFileRelativ_WIDE;
  // Has to follow CopyData, which would otherwise put the file's own value back. The measurement
  // thus opens with the correction value shown in this list.
  global.mImageMeasurementConfig->mData2.mShadingMasz = e.mData.mLDCorVal;
  if (sOpenImageMeasurement) sOpenImageMeasurement(mGlobalConfig, this);
}

void TDialogPolarisationComputation::ResetClick() {
  if (mPolarisationComputationInProgress || !Ask(_DlgImageComputation29)) return;
  // Cleared so that the title, which TransferSettings builds from this name, no longer shows a
  // file the settings do not come from.
  mConfig->Data(Planet()).mPolarisationComputationSettingsFileNameRelativ_WIDE.clear();
  Settings().ResetData();
  TransferSettings(true);
  CheckInput();
  DrawPreview();
}

// ---------------------------------------------------------------- inline editors

void TDialogPolarisationComputation::PlaceGridEditors() {
  // Both editors are hidden first and at most one is shown again, so every path out of this method
  // leaves a consistent state.
  GridInputMaskEdit->hide();
  GridInputSpinButton->hide();
  if (mPolarisationComputationInProgress) return;
  QHeaderView* header = ImageMeasurementList->horizontalHeader();
  auto over = [&](QWidget* w, QRect r) {
    w->setGeometry(r);
    w->show();
    w->raise();
  };
  // visualRect counts from the viewport's corner while the editors are positioned in the table,
  // which also contains the header. This offset makes up the difference.
  const QPoint viewport = ImageMeasurementList->viewport()->geometry().topLeft();
  // In all-rows mode the editor covers the column's title. For the angle it begins with the first
  // row's value; that item exists because StartAllRowsMode refuses an empty list.
  if (mResetPolarizerAngleInProgress || mResetLCValueInProgress) {
    const int column = mResetPolarizerAngleInProgress ? 1 : 2;
    const QRect r(header->geometry().left() + header->sectionViewportPosition(column), header->geometry().top(),
                  header->sectionSize(column), header->height());
    if (column == 1) {
      over(GridInputMaskEdit, r);
      GridInputMaskEdit->setText(ImageMeasurementList->item(0, 1)->text());
    } else {
      over(GridInputSpinButton, QRect(r.right() - 16, r.top(), 16, r.height()));
    }
    return;
  }
  const int row = CurrentRow(), column = ImageMeasurementList->currentColumn();
  if (row < 0 || (column != 1 && column != 2)) return;
  const QRect cell =
      ImageMeasurementList->visualRect(ImageMeasurementList->model()->index(row, column)).translated(viewport);
  if (column == 1) {
    over(GridInputMaskEdit, cell);
    GridInputMaskEdit->setText(ImageMeasurementList->item(row, 1)->text());
  } else {
    // The arrows take 16 pixels at the right edge and leave the number visible. In a cell from x =
    // 0 to 99 they lie at 83 to 98.
    over(GridInputSpinButton, QRect(cell.right() - 16, cell.top(), 16, cell.height()));
  }
}

void TDialogPolarisationComputation::StartAllRowsMode(int column) {
  if (mPolarisationComputationInProgress || Settings().mImageMeasurementList.empty() || (column != 1 && column != 2))
    return;
  // Both flags are set from the column, so starting the mode for one column ends it for the other.
  mResetPolarizerAngleInProgress = column == 1;
  mResetLCValueInProgress = column == 2;
  PlaceGridEditors();
  if (column == 1) {
    GridInputMaskEdit->setFocus();
    GridInputMaskEdit->selectAll();
  }
}

void TDialogPolarisationComputation::CommitAngleEditor() {
  double v;
  // A refused value keeps the editor open with its text selected and the hint in the status line,
  // so the user can type over it. Nothing has been written to the grid yet.
  if (!ParseNumber(GridInputMaskEdit->text(), v) || std::fabs(v) > kAngleLimit) {
    StatusBar->setText(QStringLiteral(" ") + Text(_DlgImageComputation61));
    GridInputMaskEdit->setFocus();
    GridInputMaskEdit->selectAll();
    return;
  }
  // The angle is kept to one decimal: 12.34 goes into the cell as "12.3", and from there
  // TransferSettings stores 12.3 if the cell showed something else before.
  const QString text = QString::asprintf("%.1f", v);
  const int n = int(Settings().mImageMeasurementList.size());
  if (mResetPolarizerAngleInProgress) {
    for (int r = 0; r < n; ++r) ImageMeasurementList->item(r, 1)->setText(text);
    // Lowered before PlaceGridEditors runs below, which then moves the editor from the header back
    // to the current cell.
    mResetPolarizerAngleInProgress = false;
  } else if (CurrentRow() >= 0) {
    ImageMeasurementList->item(CurrentRow(), 1)->setText(text);
  }
  TransferSettings(false);
  CheckInput();
  ImageMeasurementList->setFocus();
  PlaceGridEditors();
}

void TDialogPolarisationComputation::CancelAngleEditor() {
  mResetPolarizerAngleInProgress = false;
  // Puts the ordinary status message back in place of the hint that an unreadable angle may have
  // left there.
  CheckInput();
  ImageMeasurementList->setFocus();
  PlaceGridEditors();
}

void TDialogPolarisationComputation::StepCorrectionValue(int steps) {
  if (mPolarisationComputationInProgress) return;
  // Collects pending cell texts first, since FillGrid at the end rewrites all cells from the
  // settings.
  TransferSettings(false);
  auto& list = Settings().mImageMeasurementList;
  // Steps the stored value, not the rounded one on display: 0.953 goes up to 0.963 and is shown as
  // 0.96. Downwards it stops at zero, so 0.005 becomes 0 rather than -0.005.
  auto step = [steps](double v) { return std::max(0.0, v + 0.01 * steps); };
  if (mResetLCValueInProgress) {
    for (auto& e : list) e->mData.mLDCorVal = step(e->mData.mLDCorVal);
  } else if (CurrentRow() >= 0) {
    auto& e = *list[size_t(CurrentRow())];
    e.mData.mLDCorVal = step(e.mData.mLDCorVal);
  }
  // Bringing the cells into line with the new values keeps the next transfer from reading an old
  // text back as if the user had typed it.
  FillGrid();
}

// Returns true when the key is used up and the table must not see it. A plain arrow is not taken
// and goes on moving the selection.
bool TDialogPolarisationComputation::GridKey(QKeyEvent* event) {
  const int column = ImageMeasurementList->currentColumn();
  const int key = event->key();
  const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
  // With Shift or Ctrl, Up and Right raise the correction value by one step, Down and Left lower
  // it. In the angle column the combination is swallowed without effect.
  if (arrow && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) && (column == 1 || column == 2)) {
    if (column == 2) StepCorrectionValue(key == Qt::Key_Up || key == Qt::Key_Right ? 1 : -1);
    return true;
  }
  // Enter opens the measurement in the first column and goes into the editor in the second. In the
  // third it has no meaning here and is passed on.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && CurrentRow() >= 0) {
    if (column == 0) {
      CommandOpenClick();
      return true;
    }
    if (column == 1) {
      PlaceGridEditors();
      GridInputMaskEdit->setFocus();
      GridInputMaskEdit->selectAll();
      return true;
    }
  }
  return false;
}

bool TDialogPolarisationComputation::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == ImageMeasurementList && !mPolarisationComputationInProgress &&
        HandleImageListKey(
            key, [this] { AddImageClick(); }, [this] { DeleteImageClick(); }))
      return true;
    // Comes after the shared list keys, so Insert and Delete are dealt with before the grid's own
    // keys are looked at.
    if (watched == ImageMeasurementList && GridKey(key)) return true;
    // Caught at the editor, so Escape drops the typed angle and does not reach keyPressEvent,
    // where it may close the window.
    if (watched == GridInputMaskEdit && key->key() == Qt::Key_Escape) {
      CancelAngleEditor();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- settings files

bool TDialogPolarisationComputation::LoadSettingsFile(const QString& fileName) {
  if (!Settings().LoadData(fileName)) {
    mShowError(FileNotLoadedText(*mConfig, Settings(), fileName, Planet()));
    return false;
  }
  // The name is recorded before the transfer, because the title is built from it.
  mConfig->Data(Planet()).mPolarisationComputationSettingsFileNameRelativ_WIDE = AbsoluteToStored(fileName);
  TransferSettings(true);
  CheckInput();
  DrawPreview();
  return true;
}

void TDialogPolarisationComputation::LoadSettingsClick() {
  if (mPolarisationComputationInProgress) return;
  const QString record = StoredToAbsolute(mConfig->Data(Planet()).mPolarisationComputationSettingsFileNameRelativ_WIDE);
  TDialogOpenPolarisationComputationSettings dialog(this, *mConfig, record);
  PrepareSettingsOpenDialog(dialog, *mConfig, record, QStringLiteral("pcs"),
                            Text(_DlgImageComputationOpenDialogSettingsFilterPolarisation));
  if (dialog.Execute()) LoadSettingsFile(dialog.FileName());
}

bool TDialogPolarisationComputation::SaveSettingsFile(const QString& fileName) {
  TransferSettings(false);
  if (!Settings().SaveData(fileName)) {
    mShowError(Text(_DlgMapComputation09) + fileName + Text(_DlgMapComputation10));
    return false;
  }
  mConfig->Data(Planet()).mPolarisationComputationSettingsFileNameRelativ_WIDE = AbsoluteToStored(fileName);
  // Shows the new file name in the title; the settings themselves are the ones just saved.
  TransferSettings(true);
  return true;
}

void TDialogPolarisationComputation::SaveSettingsClick() {
  if (mPolarisationComputationInProgress) return;
  CheckInput();
  TransferSettings(false);
  const QString record = StoredToAbsolute(mConfig->Data(Planet()).mPolarisationComputationSettingsFileNameRelativ_WIDE);
  // Proposes the folder of the last settings file, else the data folder. The proposed name is that
  // of the result image without its last extension, so "a.b.png" gives "a.b".
  const QString folder = record.isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(record);
  const QString stem = QFileInfo(Settings().mImageFileName_WIDE).completeBaseName();
  TDialogSavePolarisationComputationSettings dialog(this, *mConfig, stem.isEmpty() ? QString() : folder + stem);
  dialog.SetFilter(Text(_DlgImageComputationOpenDialogSettingsFilterPolarisation));
  dialog.SetDefaultExt(QStringLiteral("pcs"));
  dialog.SetInitialDir(folder);
  dialog.SetFileName(stem);
  dialog.SetTitle(Text(_DlgMapComputation07));
  QString name;
  if (ChooseFileToSave(
          dialog, mGlobalConfig.mGlobalData.mSkipOverwriteQuestions, QStringLiteral("pcs"),
          [this](const QString& file) { return mAskYesNo(OverwriteQuestion(mConfig.get(), file), true); }, name))
    SaveSettingsFile(name);
}

// ---------------------------------------------------------------- the run

void TDialogPolarisationComputation::CompileImageClick() {
  // One button both starts and stops. The click can arrive during a run because RunPolarisation
  // keeps handling events while it waits; the flag tells the two meanings apart.
  if (mPolarisationComputationInProgress) {
    mCancel.Raise();
    mProgress.RequestStop();
    return;
  }
  TransferSettings(false);
  CheckInput();
  if (!mValid || !mPolarisationComputation->isValid()) {
    // No message is shown here, since the button is normally disabled in this state; the text is
    // for a macro, which calls this method directly.
    mRetStr = Text(_DlgGraphic89);
    return;
  }
  RunPolarisation();
}

// The engine of the runs, over a copy of the settings (the window's stay as
// they are while it runs), and the images it writes its results into. Both
// are kept from run to run: the engine's results and these images are
// written over, so a series of runs maps their pages once. The worker holds
// a share while it runs.
struct TDialogPolarisationComputation::TKeptRun {
  explicit TKeptRun(TProgress& progress) : engine(config, progress) {}
  // Must be declared before engine, which is built with a reference to it: members are made in the
  // order of declaration and destroyed in reverse.
  TClassConfig config{false, false};
  TClassPolarisationComputation engine;
  std::array<std::unique_ptr<ImageT>, 3> images;
};

void TDialogPolarisationComputation::RunPolarisation() {
  mRetStr.clear();
  // A stop left over from an earlier run would end this one at once. In a macro the step is
  // omitted, so a stop that has been raised stays in force.
  if (!mMacroMode) mCancel.LowerOwn();
  if (!mKeptRun) mKeptRun = std::make_shared<TKeptRun>(mProgress);
  // The local share keeps engine and images alive to the end of this method, even after mKeptRun
  // has been reset on a failure below.
  const std::shared_ptr<TKeptRun> run = mKeptRun;
  // The engine is kept but its settings are copied anew for each run, so it sees what the window
  // holds at the start and nothing changed later.
  run->config.CopyData(*mConfig);
  auto result = std::make_shared<bool>(false);
  auto text = std::make_shared<QString>();
  mPolarisationComputationInProgress = true;
  UpdateControls();
  if (mMacroMode && isVisible()) showMinimized();
  // Captures the shared objects by value and not this, so the worker writes to no control and to
  // none of the window's settings. The engine still refers to mProgress, which is why the
  // destructor ends the run before the members go.
  const auto work = [run, result, text] {
    *result = run->engine.getPolarisationImage(run->images[0], run->images[1], run->images[2], *text);
  };
  // The window stays responsive (Stop, Esc) while the engine works.
  if (!RunOnWorkerAndWait(*mRunner, mProgress, mCancel, work)) {
    // Nothing of the run is taken over on this path; the window only returns to its idle state.
    mPolarisationComputationInProgress = false;
    UpdateControls();
    return;
  }
  mPolarisationComputationInProgress = false;
  // The engine wrote its result measurement into the run's copy, so that and its validity flag are
  // brought back. This happens before success is tested, so after a failed run the window holds
  // that run's flag, not the earlier one.
  TClassConfigPolarisationComputation& theirs = *run->config.Data(Planet()).mPolarisationComputationConfig;
  Settings().mResultImageMeasurementConfig.CopyData(theirs.mResultImageMeasurementConfig, false);
  Settings().mData.mResultImageMeasurementIsValid = theirs.mData.mResultImageMeasurementIsValid;
  if (mRunner->Failure()) {
    mKeptRun.reset();  // the next run starts from nothing a failed one may have left
    mRetStr = Text(_DlgImageComputation47);
    mShowError(mRetStr);
  } else if (!*result) {
    // The engine's own text is preferred, and a general one fills in if it gave none, so a macro
    // does not find mRetStr empty after a refusal.
    mRetStr = text->isEmpty() ? Text(_DlgGraphic89) : *text;
    // A stop in a macro is passed on through mCancel. In the ordinary window a stop is the user's
    // own doing and shows no error.
    if (mProgress.Stopped() && mMacroMode) mCancel.Raise();
    if (!mMacroMode && !mProgress.Stopped()) mShowError(mRetStr);
  } else {
    const QStringList& warnings = run->engine.Warnings();
    if (!mMacroMode && !warnings.isEmpty()) mShowWarning(warnings.join(QLatin1Char('\n')));
    // Earlier files are replaced without a question on this account only when a macro runs and was
    // started with that option; the program's own setting is looked at in WriteResults.
    WriteResults(run->engine, run->images.data(), mMacroMode && mOverwriteOutputFilesInMacroMode);
  }
  UpdateControls();
  CheckInput();
}

// Handles the three results independently: one that is kept or cannot be written does not prevent
// the others. The images stay with the kept run and are only read here.
void TDialogPolarisationComputation::WriteResults(TClassPolarisationComputation& engine,
                                                  std::unique_ptr<ImageT> images[3], bool overwrite) {
  TClassConfigPolarisationComputation& s = Settings();
  TQuietImageServices services(*mConfig, nullptr);
  QStringList unwritten, kept;
  for (int i = 0; i < 3; ++i) {
    const TPolarisationFileNameType kind = kResultKinds[i];
    const QString name = engine.getImageFileName(kind);
    // Stays empty if the engine gives no name or no folder is set. Such a result is not written,
    // but outside a macro it is still shown.
    QString file = name.isEmpty() || s.getFullImageFilePath().isEmpty() ? QString() : s.getFullImageFilePath() + name;
    bool written = false;
    std::vector<TEarlierFileAside> aside;
    if (!file.isEmpty() && images[i]) {
      // An earlier result the user keeps is the user's choice, not a failure.
      if (QFileInfo::exists(file) && !overwrite && !mConfig->mGlobalData.mSkipOverwriteQuestions &&
          !mAskYesNo(OverwriteQuestion(mConfig.get(), file), false)) {
        kept.append(FormatText(Text(_MacroOutputKeptEntrySkipped), {file}));
      } else if (WritePolarisationResult(&services, *images[i], kind, file,
                                         s.mData2.mMaximumPolarisationValueInDestImage,
                                         engine.ImageDescriptionRecord().mJD, s.mResultImageMeasurementConfig,
                                         engine.getImageInfo(kind), Planet(), &aside)) {
        written = true;
        if (TClassMRUFileList* mru = mGlobalConfig.Data(Planet()).mImageMeasurementConfigMRUList.get())
          mru->Add(PolarisationResultImsName(file));
      } else {
        unwritten.append(FormatText(Text(_DlgProgramSettings22), {file}));
        // An earlier file that stays under another name is named where it is.
        unwritten.append(EarlierFilesAsideMessages(aside, Text(_FileEarlierKeptAside)));
      }
    }
    // The viewer must not carry the name of a file that does not contain this image, for example
    // an earlier result the user chose to keep.
    if (!written) file.clear();
    if (!mMacroMode && images[i]) OpenViewer(images[i].get(), file);
  }
  // Failures take precedence: if one file was not written and another was kept, mRetStr reports
  // only the failure.
  if (!unwritten.isEmpty()) {
    mRetStr = unwritten.join(QLatin1Char('\n'));
    if (!mMacroMode) mShowError(mRetStr);
  } else if (mMacroMode && !kept.isEmpty()) {
    // A macro learns that the entry kept earlier results, as from the other tools.
    mRetStr = kept.join(QLatin1Char('\n'));
  }
}

void TDialogPolarisationComputation::OpenViewer(const ImageT* image, const QString& fileName) {
  if (image == nullptr) return;
  // A set mShowResult replaces the viewer window. It gets a reference to an image that the next
  // run writes over, so a receiver that needs it longer has to copy it.
  if (mShowResult) {
    mShowResult(*image, fileName);
    return;
  }
  // The viewer gets a bitmap of its own, whose ownership is moved to it. It therefore keeps its
  // picture when a later run reuses the image.
  FreeImagePtr bitmap(image->CreateRGBA16Bitmap());
  if (!bitmap) return;
  if (TDialogImageView* view = TDialogImageView::Create16(std::move(bitmap), fileName, true, false, _Farbbild))
    ShowViewer(view);
}

void TDialogPolarisationComputation::ShowViewer(QWidget* view) {
  // A viewer on its own frees itself too when closed.
  if (FindChildWindowArea() == nullptr) view->setAttribute(Qt::WA_DeleteOnClose);
  OpenInChildArea(view);
}

void TDialogPolarisationComputation::ViewResultImageClick() {
  if (mPolarisationComputationInProgress) return;
  TQuietImageServices services(*mConfig, nullptr);
  for (TPolarisationFileNameType kind : kResultKinds) {
    QString file = ResultFileName(kind);
    // Works from the files on disk, not from the last run, so results of an earlier session can be
    // viewed too. Missing or unreadable ones are passed over without a message.
    if (file.isEmpty() || !QFileInfo(file).isFile()) continue;
    FreeImagePtr bitmap;
    bool mono = false, is8 = false, cancel = false;
    if (!LoadImageFileToFreeBitmap(&services, file, QString(), false, bitmap, nullptr, mono, is8, cancel)) continue;
    if (mShowResult) {
      // Lives only for this round of the loop, so the receiver may use the reference during the
      // call but not keep it.
      ImageT image;
      if (image.SetPixelsFromRGBA16Bitmap(bitmap.get())) mShowResult(image, file);
      continue;
    }
    if (TDialogImageView* view = TDialogImageView::Create16(std::move(bitmap), file, true, false, _Farbbild))
      ShowViewer(view);
  }
}

void TDialogPolarisationComputation::OpenResultImageMeasurementClick() {
  TClassConfigPolarisationComputation& s = Settings();
  if (mPolarisationComputationInProgress || !s.mData.mResultImageMeasurementIsValid) return;
  TConfigData& global = mGlobalConfig.Data(Planet());
  for (TPolarisationFileNameType kind : kResultKinds) {
    // The three results share one measurement; only file name and info text are exchanged for each
    // kind. The global measurement is overwritten in every round, so the hook has to take what it
    // needs before it returns.
    s.mResultImageMeasurementConfig.mImageFileNameRelative_WIDE = AbsoluteToStored(ResultFileName(kind));
    s.mResultImageMeasurementConfig.mBildInfo_WIDE = mPolarisationComputation->getImageInfo(kind);
    global.mImageMeasurementSettingsFileNameRelativ_WIDE.clear();
    global.mImageMeasurementConfig->CopyData(s.mResultImageMeasurementConfig, false);
    if (sOpenImageMeasurement) sOpenImageMeasurement(mGlobalConfig, this);
  }
}

void TDialogPolarisationComputation::ExecuteMacro(bool* breakProcess) {
  if (!mMacroMode) return;
  // The body is tested before loading, as there are settings only for a real planet. If either
  // condition fails, no run is started and mRetStr names the macro file.
  if (IsRealPlanet(Planet()) && Settings().LoadData(mMacroFile)) {
    mConfig->Data(Planet()).mPolarisationComputationSettingsFileNameRelativ_WIDE = AbsoluteToStored(mMacroFile);
    TransferSettings(true);
    CheckInput();
    // Watches the caller's break flag for the length of the run. CompileImageClick returns only
    // when the run is over, so mRetStr is final afterwards.
    mCancel.WatchWhile(breakProcess, [this] { CompileImageClick(); });
  } else {
    mRetStr = MacroSettingsNotLoadedText(*mConfig, mMacroFile);
  }
  hide();
}

// ---------------------------------------------------------------- keys and closing

void TDialogPolarisationComputation::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Ctrl on its own is the start of a combination and is not handed to the key handling below.
  if (key == Qt::Key_Control) return;
  // Help is not for the time of a run: F1 then goes on to the frame.
  if (key == Qt::Key_F1 && mPolarisationComputationInProgress) {
    QWidget::keyPressEvent(event);
    return;
  }
  TComputationWindowKeys keys;
  keys.running = mPolarisationComputationInProgress;
  // Escape in the angle editor ends the editing, not the window.
  keys.closeWithEscape = mConfig->mGlobalData9.mCloseWindowWithESCKey && !GridInputMaskEdit->isVisible();
  // During a run CompileImageClick takes its stop branch, so the key does the same as the button.
  keys.stop = [this] { CompileImageClick(); };
  // Goes through the button because click() does nothing on a disabled one, and the Close button
  // is disabled while a run is going.
  keys.close = [this] { ButtonClose->click(); };
  keys.functionKeys = {{Qt::Key_F1, [this] { ButtonHelp->click(); }},
                       {Qt::Key_F2, [this] { SaveSettingsClick(); }},
                       {Qt::Key_F3, [this] { LoadSettingsClick(); }},
                       {Qt::Key_F4, [this] { ViewResultImageClick(); }},
                       {Qt::Key_F12, [this] { CompileImageClick(); }}};
  if (!HandleComputationWindowKey(event, keys)) QWidget::keyPressEvent(event);
}

void TDialogPolarisationComputation::closeEvent(QCloseEvent* event) {
  // The base class sees the event only if the shared helper has not refused it because of a run.
  if (!IgnoreCloseDuringRun(event, mPolarisationComputationInProgress)) QWidget::closeEvent(event);
}
