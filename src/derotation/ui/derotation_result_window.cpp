/*
 * Holds the shared part of windows that compute a de-rotated result image: settings handling, the
 * result controls, the overwrite question, the start/stop button and macro runs. A window works on
 * a private copy of the program's configuration, and StopAndHandBack names the data to carry back.
 * Derived windows supply ResultFields, whose pointers lead to the settings in use; the control
 * slots write through them, mark the old result measurement invalid and refresh the controls.
 * AddResultRows has to run before ConnectResultControls, and BuildNamingMenu before
 * SetResultTexts. CompileImageClick both starts and stops a run, and RunMacro drives it without a
 * user. While mDlgInitialisierung is set, the slots do not store what the program itself puts into
 * the controls.
 */
#include "derotation/ui/derotation_result_window.h"

#include "astro/planet_constants.h"
#include "base/paths.h"
#include "base/serializeable.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "imaging/freeimage_support.h"
#include "imaging/image_io.h"
#include "maps/quiet_image_services.h"
#include "settings/config.h"
#include "viewer/ui/image_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

namespace {

// The output types in the order of the type list.
constexpr TImageFileType kTypeOfLine[] = {_itBMP, _itFITS, _itGIF, _itJPEG, _itPCX, _itJPEG2000, _itPNG, _itTIFF};
// Taken from the array, so adding a type needs no second edit here, but the type list given to
// AddResultRows has to gain its line at the same position.
constexpr int kTypeLines = int(sizeof(kTypeOfLine) / sizeof(kTypeOfLine[0]));

}  // namespace

// Copies the whole program configuration into a private one, so edits here stay local until they
// are handed back, apart from the locked image size, which is written to both. A macro window is
// not deleted on closing, so its results outlive the close and its owner has to free it.
TDeRotationWindowBase::TDeRotationWindowBase(QWidget* parent, TClassConfig& globalConfig,
                                             TClassClipboard* globalClipboard, const QString& settingsFile,
                                             bool overwriteOutputFilesInMacroMode)
    : QWidget(parent),
      mGlobalConfig(globalConfig),
      mGlobalClipboard(globalClipboard),
      mConfig(std::make_unique<TClassConfig>(false, true)),
      mMacroFile(settingsFile),
      mMacroMode(NamesMacroFile(settingsFile)),
      mOverwriteOutputFilesInMacroMode(overwriteOutputFilesInMacroMode) {
  setAttribute(Qt::WA_DeleteOnClose, !mMacroMode);
  mConfig->CopyData(mGlobalConfig);
  // The two callbacks capture this and use the private configuration, so they must not be called
  // once the window is gone.
  mShowError = [this](const QString& text) { ShowErrorBox(mConfig.get(), QString(), text); };
  mAskYesNo = [this](const QString& text, bool yesIsDefault) {
    return AskYesNo(mConfig.get(), windowTitle(), text, yesIsDefault ? tkbYes : tkbNo) == mrYes;
  };
}

TDeRotationWindowBase::~TDeRotationWindowBase() = default;

// Stops a run and returns a pair: the private data of the window's body first, the program's data
// for the same body second. Two null pointers mean there is nothing to carry over. The first
// pointer leads into mConfig, which the window owns, so it has to be used before the window is
// destroyed.
std::pair<TConfigData*, TConfigData*> TDeRotationWindowBase::StopAndHandBack() {
  // A run still going is stopped and waited for before anything is freed.
  delete mRunner;
  // Cleared so that a second call deletes a null pointer, which does nothing.
  mRunner = nullptr;
  if (mMacroMode) return {nullptr, nullptr};  // a macro's settings never replace the program's
  const int body = Planet();
  // Without a real planet there is no body whose data could be paired up.
  if (!IsRealPlanet(body)) return {nullptr, nullptr};
  return {&mConfig->Data(body), &mGlobalConfig.Data(body)};
}

// Read from the private copy, so the window keeps its own body when another one is chosen in the
// program.
int TDeRotationWindowBase::Planet() const { return mConfig->mGlobalData.mApplicationPlanet; }

// A spin box cut down to its two arrows: the text field is hidden and takes no focus, and steps go
// to the callback instead of changing a value held here.
TStepArrows::TStepArrows(QWidget* parent, std::function<void(bool up)> step)
    : QAbstractSpinBox(parent), mStep(std::move(step)) {
  setReadOnly(true);
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setFocusPolicy(Qt::NoFocus);
  lineEdit()->hide();
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Turns a step count into single calls, so the callback needs to know the direction and nothing
// else: -3 calls mStep(false) three times, and 0 calls nothing.
void TStepArrows::stepBy(int steps) {
  for (int i = 0; i < std::abs(steps); ++i) mStep(steps > 0);
}

QSize TStepArrows::sizeHint() const {
  // The style's arrows keep their width whatever the box's; from one pixel
  // left of them (their dividing line, which becomes the box's left edge).
  QStyleOptionSpinBox opt;
  // Fills in the widget's state first, since the style may place the arrows differently depending
  // on it; the rectangle is replaced afterwards by a trial box 100 pixels wide.
  initStyleOption(&opt);
  const int height = QAbstractSpinBox::sizeHint().height();
  opt.rect = QRect(0, 0, 100, height);
  const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, this);
  // If the up arrow starts at 84 in the trial box, the width is 100 - 84 + 1 = 17. The clamp keeps
  // it at 8 or more and no wider than the box is high, in case a style reports an unusual
  // rectangle.
  return QSize(std::clamp(opt.rect.width() - up.left() + 1, 8, height), height);
}

QString TDeRotationWindowBase::Text(TStringID id) const { return mConfig->GetIDString(id); }

// A button that is neither running nor startable gets an empty icon, which removes a glyph left
// from an earlier state.
void TDeRotationWindowBase::ShowRunGlyph(QAbstractButton* button, bool running, bool withStartGlyph) const {
  if (running)
    button->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  else if (withStartGlyph)
    button->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  else
    button->setIcon(QIcon());
}

TDeRotationResultWindow::TDeRotationResultWindow(QWidget* parent, TClassConfig& globalConfig,
                                                 TClassClipboard* globalClipboard, const QString& settingsFile,
                                                 bool overwriteOutputFilesInMacroMode)
    : TDeRotationWindowBase(parent, globalConfig, globalClipboard, settingsFile, overwriteOutputFilesInMacroMode) {}

TDeRotationResultWindow::~TDeRotationResultWindow() = default;

// A line outside the list, such as the -1 of a combo box without a selection, gives PNG.
TImageFileType TDeRotationResultWindow::ImageTypeOfLine(int line) {
  return line >= 0 && line < kTypeLines ? kTypeOfLine[line] : _itPNG;
}

int TDeRotationResultWindow::LineOfImageType(TImageFileType type) {
  for (int i = 0; i < kTypeLines; ++i)
    if (kTypeOfLine[i] == type) return i;
  return 6;
}

// The ".ims" files are kept against the data folder, as the engines read them.
QString TDeRotationResultWindow::StoredToAbsolute(const QString& stored) const {
  // An empty or blank name stays empty instead of being resolved against the data folder, so "no
  // file" remains recognisable.
  return stored.trimmed().isEmpty() ? QString() : ResolveStoredPathAgainst(mConfig->GetDataPath(), stored);
}

// Loads the macro's settings, shows them in the controls and runs the computation as a click on
// the start button would. Outside macro mode it does nothing. The outcome is left in mSucceeded
// and mRetStr, and the window is hidden whether or not loading worked.
void TDeRotationResultWindow::RunMacro(TClassSerializeableAbstract& settings, QString& storedName, bool* cancel) {
  if (!mMacroMode) return;
  // Cleared before loading, because a failed load never reaches CompileImageClick, which would
  // otherwise reset it.
  mSucceeded = false;
  if (settings.LoadData(mMacroFile)) {
    storedName = AbsoluteToStored(mMacroFile);
    UpdateDialog(true);
    CheckValid();
    // The caller's cancel flag is watched for the duration of the run, so a macro can be stopped
    // from outside the window.
    mCancel.WatchWhile(cancel, [this] { CompileImageClick(); });
  } else {
    mRetStr = MacroSettingsNotLoadedText(*mConfig, mMacroFile);
  }
  hide();
}

bool TDeRotationResultWindow::MayWriteResult(const QString& name,
                                             const std::function<bool(const QString& question)>& ask) {
  // Both are reset on each call, so a file kept earlier does not colour the message for the next
  // one.
  mSkippedText.clear();
  mOutputKept = false;
  const bool noQuestion =
      (mMacroMode && mOverwriteOutputFilesInMacroMode) || mConfig->mGlobalData.mSkipOverwriteQuestions;
  // An existing file is replaced without asking if a macro was started with overwriting allowed or
  // the user has switched these questions off; a new file needs no question in either mode.
  if (noQuestion || !QFileInfo::exists(name)) return true;
  // The caller's question is used outside macros; a macro asks its own below, since it needs a
  // third answer that ends the macro.
  if (!mMacroMode) return ask(OverwriteQuestion(mConfig.get(), name));
  const int answer = AskYesNoCancel(mConfig.get(), windowTitle(), OverwriteQuestion(mConfig.get(), name), tkbYes);
  if (answer == mrCancel) mCancel.Raise();
  // No and Cancel both return false but differ: No keeps the file and prepares the skipped text,
  // while Cancel raises the stop flag and leaves mOutputKept false.
  mOutputKept = answer == mrNo;
  if (mOutputKept) mSkippedText = FormatText(Text(_MacroOutputKeptEntrySkipped), {name});
  return answer == mrYes;
}

// Prefers the text left by the last MayWriteResult, so a file kept on purpose is reported as
// skipped and not as a failed write.
QString TDeRotationResultWindow::NotWrittenText(const QString& name) const {
  return !mSkippedText.isEmpty() ? mSkippedText : FormatText(Text(_DlgImageComputationImageNotWritten), {name});
}

// The counterpart of StoredToAbsolute: paths are stored relative to the data folder, and a blank
// one stays empty.
QString TDeRotationResultWindow::AbsoluteToStored(const QString& path) const {
  return path.trimmed().isEmpty() ? QString() : RelativePathAgainst(mConfig->GetDataPath(), path);
}

QString TDeRotationResultWindow::DestinationFolder() const {
  // The destination is stored relative to the planet, unlike the measurement files, so it needs
  // the planet-specific conversion.
  const QString stored = *ResultFields().destinationDir;
  return stored.trimmed().isEmpty() ? QString() : PlanetRelativeToAbsolutePath(stored, Planet());
}

// ---------------------------------------------------------------- result group

int TDeRotationResultWindow::AddResultRows(QGridLayout* g, int row, const QString& typeList, bool infoReadOnly) {
  // The rows go into a grid of four columns inside RgbImageGroup, which has to exist already.
  // Counting starts at the given row, and the next free row is returned so the caller can add more
  // below.
  QWidget* group = RgbImageGroup;
  auto* destLabel = new QLabel(group);
  // The label has no member of its own; SetResultTexts finds it by this object name, so the two
  // have to be changed together. The other named labels and the orientation box work the same way.
  destLabel->setObjectName(QStringLiteral("LabDestDir"));
  EditDestDir = new QLineEdit(group);
  ButtonDestDir = new QToolButton(group);
  ButtonDestDir->setText(QStringLiteral("..."));
  auto* destRow = new QHBoxLayout;
  destRow->addWidget(EditDestDir, 1);
  destRow->addWidget(ButtonDestDir);
  g->addWidget(destLabel, row, 0);
  g->addLayout(destRow, row++, 1, 1, 3);

  auto* nameLabel = new QLabel(group);
  nameLabel->setObjectName(QStringLiteral("LabFileName"));
  EditFileName = new QLineEdit(group);
  EditFileName->setReadOnly(true);
  ButtonNamingConvention = new QToolButton(group);
  ButtonNamingConvention->setText(QStringLiteral("..."));
  BtnOpenResultImageMeasurement = new QToolButton(group);
  BtnOpenResultImageMeasurement->setText(QStringLiteral("ims"));
  BtnViewResultImage = new QToolButton(group);
  BtnViewResultImage->setText(QStringLiteral("F4"));
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(EditFileName, 1);
  nameRow->addWidget(ButtonNamingConvention);
  nameRow->addWidget(BtnOpenResultImageMeasurement);
  nameRow->addWidget(BtnViewResultImage);
  g->addWidget(nameLabel, row, 0);
  g->addLayout(nameRow, row++, 1, 1, 3);

  auto* observerLabel = new QLabel(group);
  observerLabel->setObjectName(QStringLiteral("LabObserver"));
  EditObserver = new QLineEdit(group);
  auto* infoLabel = new QLabel(group);
  infoLabel->setObjectName(QStringLiteral("LabImageInfo"));
  EditImageInfo = new QLineEdit(group);
  EditImageInfo->setReadOnly(infoReadOnly);
  g->addWidget(observerLabel, row, 0);
  g->addWidget(EditObserver, row, 1);
  g->addWidget(infoLabel, row, 2);
  g->addWidget(EditImageInfo, row++, 3);

  auto* sizeLabel = new QLabel(group);
  sizeLabel->setObjectName(QStringLiteral("LabRgbImageSize"));
  EditRgbImageSize = new QSpinBox(group);
  // ResultFieldsMessage checks the same limits, so a change has to be made in both places.
  EditRgbImageSize->setRange(1, 16000);
  auto* sizeUnit = new QLabel(group);
  sizeUnit->setObjectName(QStringLiteral("DscrRgbImageSize"));
  SpeedButtonLockImageSize = new QToolButton(group);
  SpeedButtonLockImageSize->setCheckable(true);
  SpeedButtonLockImageSize->setText(QStringLiteral("#"));
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(EditRgbImageSize);
  sizeRow->addWidget(sizeUnit);
  sizeRow->addWidget(SpeedButtonLockImageSize);
  sizeRow->addStretch();
  auto* typeLabel = new QLabel(group);
  typeLabel->setObjectName(QStringLiteral("ImageTypeGroup"));
  ImageType = new QComboBox(group);
  // The lines have to stand in the order of kTypeOfLine, because the chosen index is turned into a
  // type through that array.
  ImageType->addItems(typeList.split(QLatin1Char('\n')));
  g->addWidget(sizeLabel, row, 0);
  g->addLayout(sizeRow, row, 1);
  g->addWidget(typeLabel, row, 2);
  g->addWidget(ImageType, row++, 3);

  auto* orientation = new QGroupBox(group);
  orientation->setObjectName(QStringLiteral("ImageOrientationGroup"));
  auto* ol = new QHBoxLayout(orientation);
  // The loop variable is a reference to the pointer, so the new buttons land in the
  // ImageOrientation array. Sharing one parent makes them exclude each other.
  for (auto*& b : ImageOrientation) {
    b = new QRadioButton(orientation);
    ol->addWidget(b);
  }
  ol->addStretch();
  CheckStretchLuminToMaximumDynamic = new QCheckBox(group);
  g->addWidget(orientation, row, 0, 1, 2);
  g->addWidget(CheckStretchLuminToMaximumDynamic, row++, 2, 1, 2);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);
  return row;
}

// Needs the controls of AddResultRows. Most slots store the value and then invalidate the result
// or build a new output name; recalculateOnText is passed on to NewOutputName when the observer or
// the info text changes.
void TDeRotationResultWindow::ConnectResultControls(bool recalculateOnText) {
  connect(EditDestDir, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Runs before the guard, so validity is also brought up to date while the program fills the
    // field.
    CheckValid();
    if (mDlgInitialisierung) return;
    *ResultFields().destinationDir =
        text.trimmed().isEmpty() ? QString() : AbsoluteToPlanetRelativePath(text.trimmed(), Planet());
    ResultInvalid();
    UpdateControls();
  });
  connect(ButtonDestDir, &QToolButton::clicked, this, &TDeRotationResultWindow::ChooseDestinationFolderClick);
  connect(ButtonNamingConvention, &QToolButton::clicked, this, [this] {
    PopupMenuNamingConvention->popup(ButtonNamingConvention->mapToGlobal(QPoint(0, ButtonNamingConvention->height())));
  });
  connect(BtnOpenResultImageMeasurement, &QToolButton::clicked, this,
          &TDeRotationResultWindow::OpenResultImageMeasurementClick);
  connect(BtnViewResultImage, &QToolButton::clicked, this, &TDeRotationResultWindow::ViewResultImageClick);
  for (bool observer : {true, false})
    connect(observer ? EditObserver : EditImageInfo, &QLineEdit::textChanged, this,
            [this, observer, recalculateOnText](const QString& text) {
              if (mDlgInitialisierung) return;
              // Fetched when the text changes and not when connecting, so the pointers are those
              // valid at that moment.
              const TResultFields f = ResultFields();
              *(observer ? f.observer : f.imageInfo) = text;
              NewOutputName(recalculateOnText);
            });
  // The field is read-only, so this reacts to names set by the program; a new name means the last
  // result no longer belongs to these settings.
  connect(EditFileName, &QLineEdit::textChanged, this, [this] {
    CheckValid();
    if (mDlgInitialisierung) return;
    ResultInvalid();
    UpdateControls();
  });
  connect(EditRgbImageSize, &QSpinBox::valueChanged, this, [this](int size) {
    CheckValid();
    if (mDlgInitialisierung) return;
    *ResultFields().imageSize = size;
    // With a locked size, a new value becomes the body's fixed size at once, both in the private
    // copy and in the program's configuration.
    if (mConfig->Data(Planet()).mFixImageSize) {
      mConfig->Data(Planet()).mFixImageSizeInPixel = size;
      mGlobalConfig.Data(Planet()).mFixImageSizeInPixel = size;
    }
    UpdatePreview();
    ResultInvalid();
    UpdateControls();
  });
  connect(SpeedButtonLockImageSize, &QToolButton::clicked, this, &TDeRotationResultWindow::LockImageSizeClick);
  connect(ImageType, &QComboBox::currentIndexChanged, this, [this](int line) {
    // A combo box reports -1 when it loses its selection, which must not be used as an index.
    if (mDlgInitialisierung || line < 0 || line >= kTypeLines) return;
    *ResultFields().imageType = kTypeOfLine[line];
    NewOutputName(false);
  });
  for (int i = 0; i < 2; ++i)
    connect(ImageOrientation[i], &QRadioButton::toggled, this, [this, i](bool on) {
      // One click toggles both buttons; ignoring the one switched off stores the orientation and
      // redraws the preview once.
      if (!on || mDlgInitialisierung) return;
      *ResultFields().northAtTop = i == 0;
      UpdatePreview();
      ResultInvalid();
      UpdateControls();
    });
  connect(CheckStretchLuminToMaximumDynamic, &QCheckBox::toggled, this, [this](bool on) {
    if (!mDlgInitialisierung) *ResultFields().stretchLuminToMaximumDynamic = on;
  });
}

// The order of the two items matters: the slot below and SetResultTexts address them as 0 and 1.
// Their texts stay empty until SetResultTexts fills them.
void TDeRotationResultWindow::BuildNamingMenu() {
  PopupMenuNamingConvention = new QMenu(this);
  auto item = [this](const char* name) {
    QAction* a = PopupMenuNamingConvention->addAction(QString());
    a->setObjectName(QLatin1String(name));
    a->setCheckable(true);
    return a;
  };
  connect(item("PopUpNamingConvention_Taliskor"), &QAction::triggered, this,
          [this] { SetNamingConvention(_ncTaliskor); });
  connect(item("PopUpNamingConvention_PVOL"), &QAction::triggered, this, [this] { SetNamingConvention(_ncPVOL); });
  // The marks are set anew at each opening, since triggering a checkable item toggles its own mark
  // whatever convention is stored.
  connect(PopupMenuNamingConvention, &QMenu::aboutToShow, this, [this] {
    const auto actions = PopupMenuNamingConvention->actions();
    const TNamingConvention current = *ResultFields().namingConvention;
    actions[0]->setChecked(current == _ncTaliskor);
    actions[1]->setChecked(current == _ncPVOL);
  });
}

void TDeRotationResultWindow::ShowResultFields() {
  // The setters below fire the slots of ConnectResultControls, which write the values back unless
  // mDlgInitialisierung is set.
  const TResultFields f = ResultFields();
  const TConfigData& body = mConfig->Data(Planet());
  EditObserver->setText(*f.observer);
  EditImageInfo->setText(*f.imageInfo);
  // A locked size takes precedence over the one in the settings: with 800 locked and 600 stored,
  // the field shows 800.
  EditRgbImageSize->setValue(body.mFixImageSize ? body.mFixImageSizeInPixel : *f.imageSize);
  ImageOrientation[*f.northAtTop ? 0 : 1]->setChecked(true);
  ImageType->setCurrentIndex(LineOfImageType(*f.imageType));
  CheckStretchLuminToMaximumDynamic->setChecked(*f.stretchLuminToMaximumDynamic);
}

// The flag also controls the button that opens the result measurement, which is greyed out at the
// next UpdateResultControls.
void TDeRotationResultWindow::ResultInvalid() { *ResultFields().resultImageMeasurementIsValid = false; }

void TDeRotationResultWindow::UpdateResultControls(bool running, bool engineValid) {
  ProgressBar->setVisible(running);
  // The choice of system is shown for Venus alone, and there only if more than one longitude
  // system is available.
  const bool system = Planet() == _Venus && NumberOfLongitudeSystems(Planet()) > 1;
  LabelSystem->setVisible(system);
  EditSystem->setVisible(system);
  SpinEditSystem->setVisible(system);
  for (QWidget* w : mIdleControls) w->setEnabled(!running);
  if (running) {
    // Comes after the loop, so the button stays usable for stopping even if it is among
    // mIdleControls.
    CompileImage->setEnabled(true);
    CompileImage->setText(Text(_DlgMapComputation64));
  } else {
    CompileImage->setText(Text(_DlgImageComputation08));
    CompileImage->setEnabled(mValid && engineValid);
  }
  // Has to follow the enabling above, because the start glyph depends on whether the button is
  // enabled.
  ShowRunGlyph(CompileImage, running, CompileImage->isEnabled());
  const QString result = ResultImageFile();
  // The file is looked up on disk each time, so the button goes grey if the image has been deleted
  // or moved.
  BtnViewResultImage->setEnabled(!running && !result.isEmpty() && QFileInfo(result).isFile());
  BtnOpenResultImageMeasurement->setEnabled(!running && *ResultFields().resultImageMeasurementIsValid);
}

// Returns the first problem found, in the order size, file name, folder; an empty text means these
// fields are in order.
QString TDeRotationResultWindow::ResultFieldsMessage() const {
  const int size = EditRgbImageSize->value();
  if (size < 1 || size > 16000) return Text(_DlgImageComputation35);
  if (EditFileName->text().trimmed().isEmpty()) return Text(_DlgImageComputation37);
  if (EditDestDir->text().trimmed().isEmpty()) return Text(_DlgImageComputation36);
  return QString();
}

void TDeRotationResultWindow::UpdatePreview() {
  // Skipped while the controls are being filled, which would otherwise redraw for each value set,
  // and during a run.
  if (IsRunning() || mDlgInitialisierung) return;
  QImage picture;
  if (PreviewPicture(picture, PreviewImage->height())) {
    PreviewImage->setPixmap(QPixmap::fromImage(picture));
    PreviewImage->setVisible(true);
  } else {
    // The old picture is dropped as well as hidden, so it cannot reappear with settings it does
    // not match.
    PreviewImage->setPixmap(QPixmap());
    PreviewImage->setVisible(false);
  }
}

// Casts the widget to find the right setter; QAbstractButton covers push, tool, radio and check
// buttons. A null pointer, as findChild gives for an unknown name, fails every cast and is
// ignored.
void TDeRotationResultWindow::SetCaption(QWidget* w, TStringID id) {
  if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(Text(id));
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    g->setTitle(Text(id));
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(Text(id));
}

void TDeRotationResultWindow::SetResultTexts() {
  const auto set = [this](QWidget* w, TStringID id) { SetCaption(w, id); };
  set(ImageMeasurementsGroup, _DlgImageComputation11);
  set(ButtonOptions, _DlgProgramSettings34);
  set(RgbImageGroup, _DlgImageComputation01);
  set(LabelSystem, _DlgSelection66);
  set(findChild<QLabel*>(QStringLiteral("LabDestDir")), _DlgImageComputation02);
  ButtonDestDir->setToolTip(Text(_DlgImageComputation28));
  set(findChild<QLabel*>(QStringLiteral("LabFileName")), _DlgImageComputation18);
  ButtonNamingConvention->setToolTip(Text(_DlgImageComputation53));
  BtnOpenResultImageMeasurement->setToolTip(Text(_DlgImageComputation40));
  BtnViewResultImage->setToolTip(Text(_DlgImageComputation39));
  set(findChild<QLabel*>(QStringLiteral("LabObserver")), _DlgImageComputation16);
  set(findChild<QLabel*>(QStringLiteral("LabImageInfo")), _DlgImageComputation17);
  set(findChild<QLabel*>(QStringLiteral("LabRgbImageSize")), _DlgImageComputation09);
  set(findChild<QLabel*>(QStringLiteral("DscrRgbImageSize")), _DlgImageComputation10);
  SpeedButtonLockImageSize->setToolTip(Text(_DlgImageComputation78));
  set(findChild<QLabel*>(QStringLiteral("ImageTypeGroup")), _DlgImageComputation22);
  set(findChild<QGroupBox*>(QStringLiteral("ImageOrientationGroup")), _DlgImageComputation03);
  set(ImageOrientation[0], _DlgImageComputation03a);
  set(ImageOrientation[1], _DlgImageComputation03b);
  set(CheckStretchLuminToMaximumDynamic, _DlgImageComputation48);
  set(SettingsGroup, _DlgImageComputation04);
  set(Reset, _DlgImageComputation05);
  set(SaveSettings, _DlgImageComputation06);
  set(LoadSettings, _DlgImageComputation07);
  set(ButtonClose, _DlgImageComputation20);
  set(ButtonHelp, _DlgImageComputation21);
  // Relies on BuildNamingMenu having created the items in this order.
  const auto naming = PopupMenuNamingConvention->actions();
  naming[0]->setText(Text(_DlgImageComputation54));
  naming[1]->setText(Text(_DlgImageComputation55));
}

// Takes over the program's fonts and language. The controls are saved to the settings first and
// filled from them again afterwards, so entries not yet stored survive the new texts. Skipped
// during a run, which uses those settings.
void TDeRotationResultWindow::Repaint() {
  if (mRunInProgress) return;
  UpdateDialog(false);
  mConfig->CopyFonts(mGlobalConfig);
  mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
  // The previous value is put back instead of false, so a call made while the dialog is already
  // being filled does not end that state early.
  const bool wasInit = mDlgInitialisierung;
  mDlgInitialisierung = true;
  SetDialogTexts();
  mDlgInitialisierung = wasInit;
  UpdateDialog(true);
  CheckValid();
}

// ---------------------------------------------------------------- commands

void TDeRotationResultWindow::CompileImageClick() {
  // During a run this is a request to stop: it sets the flags and returns, and the call that
  // started the run finishes it after RunComputation returns.
  if (mRunInProgress) {
    mCancel.Raise();
    mProgress.RequestStop();
    return;
  }
  mSucceeded = false;
  mLastImageFile.clear();
  CheckValid();
  // Checked here as well, since F12 and a macro get here without passing the enabled state of the
  // button.
  if (!mValid) {
    mRetStr = Text(_DlgGraphic89);
    return;
  }
  mRetStr.clear();
  UpdateDialog(false);
  // The run makes the size the field shows, also while the size is locked.
  *ResultFields().imageSize = EditRgbImageSize->value();
  // Set before UpdateControls so the controls switch to their running state, and cleared before
  // the later UpdateControls so they switch back.
  mRunInProgress = true;
  UpdateControls();
  if (mMacroMode && isVisible()) showMinimized();
  // Clears a stop request left from an earlier run. In a macro it is left alone, so a cancel
  // already raised still holds.
  if (!mMacroMode) mCancel.LowerOwn();
  RunComputation();
  mRunInProgress = false;
  DescribeResult();
  UpdateControls();
}

void TDeRotationResultWindow::SetNamingConvention(int convention) {
  *ResultFields().namingConvention = TNamingConvention(convention);
  NewOutputName(true);
}

// Locking takes the size now shown as the body's fixed size, in the private copy and in the
// program's configuration; ShowResultFields then shows it in place of the size in the settings.
void TDeRotationResultWindow::LockImageSizeClick(bool locked) {
  TConfigData& body = mConfig->Data(Planet());
  body.mFixImageSize = locked;
  if (!locked) return;
  body.mFixImageSizeInPixel = EditRgbImageSize->value();
  TConfigData& global = mGlobalConfig.Data(Planet());
  global.mFixImageSize = true;
  global.mFixImageSizeInPixel = body.mFixImageSizeInPixel;
}

void TDeRotationResultWindow::ChooseDestinationFolderClick() {
  // The dialog opens at the folder entered, else at the window's default folder, else at the data
  // folder.
  QString start = EditDestDir->text().trimmed();
  if (start.isEmpty()) start = DefaultDestinationFolder();
  if (start.isEmpty()) start = mConfig->GetDataPath();
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::SelectFolder;
  request.mTitle = Text(_DlgImageComputation28);
  request.mInitialFolder = start;
  // Setting the text fires the slot that stores the folder and invalidates the result, so nothing
  // is stored here; a cancelled dialog changes nothing.
  if (RunFileDialog(this, request) && !request.mFiles.isEmpty()) EditDestDir->setText(request.mFiles.front());
}

void TDeRotationResultWindow::ViewResultImageClick() {
  const QString name = ResultImageFile();
  // Repeats the conditions of the button, because F4 calls this directly.
  if (IsRunning() || name.isEmpty() || !QFileInfo(name).isFile()) return;
  ShowImageFileInViewer(name);
}

void TDeRotationWindowBase::ShowImageFileInViewer(const QString& name) {
  TQuietImageServices services(*mConfig, nullptr);
  QString file = name;
  FreeImagePtr bitmap;
  bool mono = false, is8 = false, cancel = false;
  // A file that cannot be loaded ends the call without opening a viewer.
  if (!LoadImageFileToFreeBitmap(&services, file, QString(), false, bitmap, nullptr, mono, is8, cancel)) return;
  // The bitmap is moved into the viewer, so it must not be used here afterwards.
  if (TDialogImageView* view = TDialogImageView::Create16(std::move(bitmap), file, true, false, _Farbbild))
    OpenInChildArea(view);
}

// ---------------------------------------------------------------- keys and closing

TComputationWindowKeys TDeRotationResultWindow::WindowKeys() {
  TComputationWindowKeys keys;
  keys.running = IsRunning();
  // Read from the program's configuration and not the private copy, so a change made after the
  // window was opened counts.
  keys.closeWithEscape = mGlobalConfig.mGlobalData9.mCloseWindowWithESCKey;
  // The same call starts a run when none is going, so stop must be used only while running is
  // true.
  keys.stop = [this] { CompileImageClick(); };
  keys.close = [this] { CloseWindow(); };
  keys.functionKeys = {{Qt::Key_F1, [this] { ButtonHelp->click(); }},
                       {Qt::Key_F2, [this] { SaveSettingsClick(); }},
                       {Qt::Key_F3, [this] { LoadSettingsClick(); }},
                       {Qt::Key_F4, [this] { ViewResultImageClick(); }},
                       {Qt::Key_F12, [this] { CompileImageClick(); }}};
  // F1 alone is listed for use during a run; stopping goes through keys.stop.
  keys.whileRunning = {Qt::Key_F1};
  return keys;
}

void TDeRotationResultWindow::CloseWindow() { CloseChildWindow(this); }
