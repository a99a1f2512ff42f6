/*
 * Lets the user assign measured images to red, green, blue and luminance channels and has an
 * engine de-rotate and combine them into one colour picture. Edits go into the settings held in
 * mConfig; UpdateDialog(true) then lets the engine derive the image description and output name
 * and refills the controls, while CheckValid and UpdatePreview follow where the input itself
 * changed. A run computes on a copy of the configuration on a worker, copies the result's
 * measurement back and writes the image, its ".ims" and an XML file. Commands that change channels
 * or settings return at once while mRunInProgress is set, and the destructor hands the settings
 * back.
 */
#include "derotation/ui/dialog_derotation_of_rgb_frames.h"

#include "astro/planet_constants.h"
#include "base/menu_images.h"
#include "base/mru_list.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "base/ui/form_helpers.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "base/ui/mru_menu.h"
#include "base/ui/progress_runner.h"
#include "derotation/derotation_of_rgb_frames.h"
#include "derotation/derotation_pixels.h"
#include "derotation/ui/derotation_rgb_dialogs.h"
#include "imaging/freeimage_support.h"
#include "imaging/image_io.h"
#include "imaging/image_t.h"
#include "imaging/ui/computation_window_support.h"
#include "maps/quiet_image_services.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_derotation_of_rgb_frames.h"
#include "viewer/ui/image_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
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
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Both hooks are shared by all windows of this class and start out empty. Without sChooseImsFile,
// ChooseChannelMeasurement falls back to its own file dialog; without the second hook, opening a
// measurement only fills the global configuration.
std::function<QString(QWidget*, const TClassConfig&, const QString&, const QString&)>
    TDialogDeRotationOfRGBFrames::sChooseImsFile;
std::function<void(TClassConfig&, QWidget*)> TDialogDeRotationOfRGBFrames::sOpenImageMeasurement;

namespace {

// One gamma step: eight of them make a factor of 1.22.
const double kGammaStep = std::pow(1.22, 0.125);

// ChooseChannelMeasurement passes its start through ExtractFilePath, which would take the last
// folder of "/data/jup" for a file name, so folders go in as "/data/jup/". An empty folder stays
// empty, because a lone slash would mean the root.
QString WithTrailingSlash(const QString& folder) {
  return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Pads to five characters, so 0.5 becomes " 0.50" and 12.3 becomes "12.30". asprintf ignores the
// locale, so the decimal separator is a point everywhere.
QString TwoDecimals(double v) { return QString::asprintf("%5.2f", v); }

}  // namespace

// The order matters. The engine needs mConfig, which the base class provides, and the runner needs
// the ProgressBar that BuildControls creates. SetDialogTexts clears the status line, so CheckValid
// has to come after it to leave its message there. mDlgInitialisierung is cleared only after the
// controls are filled, so that filling them does not count as an edit by the user.
TDialogDeRotationOfRGBFrames::TDialogDeRotationOfRGBFrames(QWidget* parent, TClassConfig& globalConfig,
                                                           TClassClipboard* globalClipboard,
                                                           const QString& settingsFile,
                                                           bool overwriteOutputFilesInMacroMode)
    : TDeRotationResultWindow(parent, globalConfig, globalClipboard, settingsFile, overwriteOutputFilesInMacroMode) {
  mDeRotationOfRGBFrames = std::make_unique<TClassDeRotationOfRGBFrames>(*mConfig, mProgress);
  // The dialog's return code is the answer: SetChannelMeasurement reads 1, 2 and 3 as red, green
  // and blue, and any other code leaves the luminance at _Rank_Value. Being a replaceable
  // function, it can be answered without a dialog.
  mChooseLuminChannel = [this] {
    TDialogLumineszenzkanal dialog(this, *mConfig);
    return dialog.exec();
  };
  BuildControls();
  setWindowIcon(PlanetIcon(Planet()));
  setMinimumSize(814, 580);
  mRunner = new TWindowProgressRunner(this, mProgress, ProgressBar);
  SetDialogTexts();
  UpdateDialog(true);
  CheckValid();
  mDlgInitialisierung = false;
  UpdatePreview();
}

// Hands back only this window's share of the configuration: the settings of the current pair and
// the name of their settings file. Without a source from StopAndHandBack nothing is copied, and
// the target keeps what it had.
TDialogDeRotationOfRGBFrames::~TDialogDeRotationOfRGBFrames() {
  const auto [from, to] = StopAndHandBack();
  if (!from) return;
  to->mDeRotationOfRGBFramesConfig->CopyData(*from->mDeRotationOfRGBFramesConfig);
  to->mDeRotationOfRGBFramesSettingsFileNameRelativ_WIDE = from->mDeRotationOfRGBFramesSettingsFileNameRelativ_WIDE;
}

TDialogDeRotationOfRGBFrames* TDialogDeRotationOfRGBFrames::Open(TClassConfig& globalConfig,
                                                                 TClassClipboard* globalClipboard) {
  return OpenNew<TDialogDeRotationOfRGBFrames>(globalConfig, globalClipboard);
}

// Looked up again on each call, so the reference belongs to the body that Planet() names at that
// moment. The method is const, yet callers may change the settings through it.
TClassConfigDeRotationOfRGBFrames& TDialogDeRotationOfRGBFrames::Settings() const {
  return *mConfig->Data(Planet()).mDeRotationOfRGBFramesConfig;
}

// Returns a reference so that callers can both read and replace the stored path. The path is in
// its stored form: it goes through StoredToAbsolute before a file is opened and through
// AbsoluteToStored before it is assigned here. A number other than red, green or blue ends up at
// the luminance.
QString& TDialogDeRotationOfRGBFrames::ChannelFile(int channel) const {
  TClassConfigDeRotationOfRGBFrames& s = Settings();
  switch (channel) {
    case kRed: return s.mRedChannelImageMeasurementSettingsFileRelativ_WIDE;
    case kGreen: return s.mGreenChannelImageMeasurementSettingsFileRelativ_WIDE;
    case kBlue: return s.mBlueChannelImageMeasurementSettingsFileRelativ_WIDE;
    default: return s.mLuminChannelImageMeasurementSettingsFileRelativ_WIDE;
  }
}

namespace {

// The cases use the plain numbers 0, 1 and 2 for red, green and blue and must stay in step with
// kRed, kGreen and kBlue, which index the same rows. The reference lets StepValue change the
// setting in place.
double& LDCorValOf(TClassConfigDeRotationOfRGBFrames& s, int channel) {
  switch (channel) {
    case 0: return s.mData.mLDCorValRed;
    case 1: return s.mData.mLDCorValGreen;
    case 2: return s.mData.mLDCorValBlue;
    default: return s.mData.mLDCorValLumin;
  }
}

// Gamma of red, green and blue; the luminance's weighting.
double& GammaValOf(TClassConfigDeRotationOfRGBFrames& s, int channel) {
  switch (channel) {
    case 0: return s.mData2.mGammaValRed;
    case 1: return s.mData2.mGammaValGreen;
    case 2: return s.mData2.mGammaValBlue;
    default: return s.mData2.mWeightingValLumin;
  }
}

float& OffsetOf(TClassConfigDeRotationOfRGBFrames& s, int channel, bool y) {
  float* offsets = &s.mData8.mXOffsetRed;  // x, y per channel: red, green, blue, luminance
  // Two entries per channel, x first: blue's y is channel 2, so 2 * 2 + 1 gives index 5.
  // Reordering the offset fields of mData8 or putting another one between them would shift the
  // channels.
  return offsets[2 * channel + (y ? 1 : 0)];
}

// Counts on the time-reference values following _trRedImage in channel order: channel 2 gives
// _trRedImage + 2. A value inserted among them would mark the wrong image as the reference.
TTimeReference TimeReferenceOf(int channel) { return TTimeReference(_trRedImage + channel); }

}  // namespace

// The braces fill the result by position, so the order of these pointers must match the fields of
// TResultFields. They point into the settings of the current body, not into copies.
TDeRotationResultWindow::TResultFields TDialogDeRotationOfRGBFrames::ResultFields() const {
  TClassConfigDeRotationOfRGBFrames& s = Settings();
  return {&s.mDestinationDirRelativ_WIDE,   &s.mObserver_WIDE,          &s.mImageInfo_WIDE,
          &s.mData.mImageSizeInPixel,       &s.mData.mImageFileType,    &s.mData.mNorthAtTop,
          &s.mStretchLuminToMaximumDynamic, &s.mOutputNamingConvention, &s.mData.mResultImageMeasurementIsValid};
}

QString TDialogDeRotationOfRGBFrames::ResultImageFile() const { return Settings().getFullImageFileName(); }

QString TDialogDeRotationOfRGBFrames::DefaultDestinationFolder() {
  return mDeRotationOfRGBFrames->getDefaultDestinationDirectory();
}

// ---------------------------------------------------------------- controls

void TDialogDeRotationOfRGBFrames::BuildControls() {
  auto* top = new QVBoxLayout(this);
  top->addWidget(BuildChannelGroup());
  top->addWidget(BuildOutputGroup(), 1);

  const TComputationButtonRow bottom = AddComputationButtonRow(this, top);
  SettingsGroup = bottom.settingsGroup;
  Reset = bottom.reset;
  SaveSettings = bottom.save;
  LoadSettings = bottom.load;
  ProgressBar = bottom.progress;
  CompileImage = bottom.run;
  ButtonClose = bottom.close;
  ButtonHelp = bottom.help;
  mIdleControls << SettingsGroup << ButtonClose << ButtonHelp;
  StatusBar = NewStatusLine(this);
  top->addWidget(StatusBar);

  BuildPopupMenus();

  connect(ButtonOptions, &QPushButton::clicked, this, &TDialogDeRotationOfRGBFrames::ButtonOptionsClick);
  connect(Reset, &QPushButton::clicked, this, &TDialogDeRotationOfRGBFrames::ResetClick);
  connect(SaveSettings, &QPushButton::clicked, this, &TDialogDeRotationOfRGBFrames::SaveSettingsClick);
  connect(LoadSettings, &QPushButton::clicked, this, &TDialogDeRotationOfRGBFrames::LoadSettingsClick);
  connect(CompileImage, &QPushButton::clicked, this, &TDialogDeRotationOfRGBFrames::CompileImageClick);
  connect(ButtonHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("DeRotationOfRGBFrames")); });
  connect(ButtonClose, &QPushButton::clicked, this, &TDialogDeRotationOfRGBFrames::CloseWindow);
}

// Builds one grid row per channel below a header row, with the reference system and the options
// button in a last row. The name, limb-darkening and gamma fields are read-only: they change
// through the menu and the arrows, and UpdateDialog writes their text. The header labels get
// object names because SetDialogTexts finds them by name to set their captions.
QWidget* TDialogDeRotationOfRGBFrames::BuildChannelGroup() {
  ImageMeasurementsGroup = new QGroupBox(this);
  auto* g = new QGridLayout(ImageMeasurementsGroup);
  const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("00000.00"));
  for (const auto& [name, column] : {std::pair{"LabLDCorVal", 3}, std::pair{"LabGammaVal", 5},
                                     std::pair{"LabelXOfs", 7}, std::pair{"LabelYOfs", 8}}) {
    auto* l = new QLabel(ImageMeasurementsGroup);
    l->setObjectName(QLatin1String(name));
    // Limb darkening and gamma each take a value column and an arrow column, so their headers span
    // two (3 to 4 and 5 to 6); the offsets at 7 and 8 take one each.
    g->addWidget(l, 0, column, 1, column < 7 ? 2 : 1);
  }
  for (int c = 0; c < kChannels; ++c) {
    TChannelRow& r = Row[c];
    const int row = c + 1;
    r.Label = new QLabel(ImageMeasurementsGroup);
    // QLabel has no double-click signal, so the window watches the label itself; eventFilter turns
    // the double click into a change of the time reference.
    r.Label->installEventFilter(this);
    r.Edit = new QLineEdit(ImageMeasurementsGroup);
    r.Edit->setReadOnly(true);
    r.Edit->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
    r.MenuButton = new QToolButton(ImageMeasurementsGroup);
    r.MenuButton->setText(QStringLiteral("..."));
    r.LDCorVal = new QLineEdit(ImageMeasurementsGroup);
    r.LDCorVal->setReadOnly(true);
    r.LDCorVal->setFixedWidth(numberWidth);
    r.LDCorValUpDown =
        new TStepArrows(ImageMeasurementsGroup, [this, c](bool up) { StepValue(c, kLimbDarkening, up); });
    r.GammaVal = new QLineEdit(ImageMeasurementsGroup);
    r.GammaVal->setReadOnly(true);
    r.GammaVal->setFixedWidth(numberWidth);
    r.GammaValUpDown =
        new TStepArrows(ImageMeasurementsGroup, [this, c](bool up) { StepValue(c, kGammaOrWeighting, up); });
    r.SpinEditXOfs = new QSpinBox(ImageMeasurementsGroup);
    r.SpinEditYOfs = new QSpinBox(ImageMeasurementsGroup);
    for (QSpinBox* s : {r.SpinEditXOfs, r.SpinEditYOfs}) s->setRange(-10, 10);
    g->addWidget(r.Label, row, 0);
    g->addWidget(r.Edit, row, 1);
    g->addWidget(r.MenuButton, row, 2);
    g->addWidget(r.LDCorVal, row, 3);
    g->addWidget(r.LDCorValUpDown, row, 4, Qt::AlignLeft);
    g->addWidget(r.GammaVal, row, 5);
    g->addWidget(r.GammaValUpDown, row, 6, Qt::AlignLeft);
    g->addWidget(r.SpinEditXOfs, row, 7);
    g->addWidget(r.SpinEditYOfs, row, 8);
    // The handlers capture the channel number and look the row up when clicked. The menu does not
    // exist yet at this point; BuildPopupMenus creates it later, before any click can arrive.
    connect(r.MenuButton, &QToolButton::clicked, this,
            [this, c] { Row[c].Menu->popup(Row[c].MenuButton->mapToGlobal(QPoint(0, Row[c].MenuButton->height()))); });
    // Offsets go straight into the settings on every change of value, which is why
    // UpdateDialog(false) does not collect them. With c = 1 and y set, the value lands in entry 3,
    // green's y.
    for (bool y : {false, true})
      connect(y ? r.SpinEditYOfs : r.SpinEditXOfs, &QSpinBox::valueChanged, this,
              [this, c, y](int v) { OffsetOf(Settings(), c, y) = float(v); });
  }
  g->setColumnStretch(1, 1);
  auto* lastRow = new QHBoxLayout;
  LabelSystem = new QLabel(ImageMeasurementsGroup);
  EditSystem = new QLineEdit(ImageMeasurementsGroup);
  EditSystem->setReadOnly(true);
  EditSystem->setMaximumWidth(fontMetrics().averageCharWidth() * 4);
  SpinEditSystem = new QSpinBox(ImageMeasurementsGroup);
  SpinEditSystem->setMinimum(1);
  SpinEditSystem->setMaximumWidth(fontMetrics().averageCharWidth() * 6);
  ButtonOptions = new QPushButton(ImageMeasurementsGroup);
  lastRow->addWidget(LabelSystem);
  lastRow->addWidget(EditSystem);
  lastRow->addWidget(SpinEditSystem);
  lastRow->addStretch();
  lastRow->addWidget(ButtonOptions);
  g->addLayout(lastRow, kChannels + 1, 0, 1, 9);
  mIdleControls << ImageMeasurementsGroup;
  // The read-only text follows every change, even while UpdateDialog fills the box. The rest is
  // for changes by the user: the setting is stored first because the preview is made from it, and
  // the earlier result is then marked invalid.
  connect(SpinEditSystem, &QSpinBox::valueChanged, this, [this](int system) {
    EditSystem->setText(QString::number(system));
    if (mDlgInitialisierung) return;
    Settings().mReferenceSystem = system;
    UpdatePreview();
    ResultInvalid();
    UpdateControls();
  });
  return ImageMeasurementsGroup;
}

QWidget* TDialogDeRotationOfRGBFrames::BuildOutputGroup() {
  RgbImageGroup = new QGroupBox(this);
  auto* outer = new QHBoxLayout(RgbImageGroup);
  auto* g = new QGridLayout;
  int row = 0;

  // AddResultRows returns the next free row; giving that empty row the stretch keeps the controls
  // together at the top when the window grows.
  row = AddResultRows(g, row, TClassConfig::GetImagesTypeList(), true);
  g->setRowStretch(row, 1);
  outer->addLayout(g, 1);

  auto* previewPanel = new QFrame(RgbImageGroup);
  previewPanel->setObjectName(QStringLiteral("ReviewPanel"));
  previewPanel->setFrameShape(QFrame::StyledPanel);
  auto* pl = new QVBoxLayout(previewPanel);
  PreviewImage = new QLabel(previewPanel);
  // A square ten text lines high, so the preview scales with the font: a line height of 16 pixels
  // gives 160 by 160.
  const int side = fontMetrics().height() * 10;
  PreviewImage->setFixedSize(side, side);
  PreviewImage->setAlignment(Qt::AlignCenter);
  pl->addWidget(PreviewImage);
  outer->addWidget(previewPanel);
  mIdleControls << RgbImageGroup;

  ConnectResultControls(false);
  return RgbImageGroup;
}

// Gives each channel its own menu, with actions that carry the channel number. The captions stay
// empty here; SetDialogTexts fills them in by object name, so a renamed action would be left
// without text.
void TDialogDeRotationOfRGBFrames::BuildPopupMenus() {
  for (int c = 0; c < kChannels; ++c) {
    TChannelRow& r = Row[c];
    r.Menu = new QMenu(this);
    QAction* open = r.Menu->addAction(QString());
    open->setObjectName(QStringLiteral("CommandOpen"));
    QFont bold = open->font();
    bold.setBold(true);
    open->setFont(bold);
    QAction* add = r.Menu->addAction(QString());
    add->setObjectName(QStringLiteral("CommandAdd"));
    r.AddMRU = r.Menu->addMenu(QString());
    r.AddMRU->setObjectName(QStringLiteral("CommandAddMRU"));
    QAction* remove = r.Menu->addAction(QString());
    remove->setObjectName(QStringLiteral("CommandDelete"));
    connect(open, &QAction::triggered, this, [this, c] { OpenChannelClick(c); });
    connect(add, &QAction::triggered, this, [this, c] { AddChannelClick(c); });
    connect(remove, &QAction::triggered, this, [this, c] { DeleteChannelClick(c); });
    // Visibility and the recent files are worked out each time the menu opens. Opening and
    // deleting are offered only for a channel with a file, and the list comes from the global
    // configuration, so files added since the last time appear.
    connect(r.Menu, &QMenu::aboutToShow, this, [this, c, open, remove] {
      const bool has = !Row[c].Edit->text().isEmpty();
      open->setVisible(has);
      remove->setVisible(has);
      QMenu* mruMenu = Row[c].AddMRU;
      mruMenu->clear();
      TClassMRUFileList* mru = mGlobalConfig.Data(Planet()).mImageMeasurementConfigMRUList.get();
      if (!mru) return;
      BuildMenu(
          *mru, mruMenu, false,
          [this, c](QAction* a) {
            // Menu texts carry a doubled ampersand because Qt takes a single one as a shortcut
            // mark. "Mars && Co.ims" must become "Mars & Co.ims" again before it can serve as a
            // path.
            QString stored = a->text();
            stored.replace(QStringLiteral("&&"), QStringLiteral("&"));
            const QString path = PlanetRelativeToAbsolutePath(stored, Planet());
            // Entries with the data value 1 stand for a folder and open the file chooser there;
            // the others are measurement files and are taken over directly.
            if (a->data().toInt() == 1) {
              ChooseChannelMeasurement(c, WithTrailingSlash(path));
              return;
            }
            TClassMRUFileList* list = mGlobalConfig.Data(Planet()).mImageMeasurementConfigMRUList.get();
            // A file that is accepted is added to the list again. One that SetChannelMeasurement
            // refuses, for whatever reason, is removed from it.
            if (SetChannelMeasurement(c, path)) {
              if (list) list->Add(path);
            } else if (list) {
              list->Remove(path);
            }
          },
          false);
    });
  }

  BuildNamingMenu();
}

// Needs the controls and menus to exist, because it looks several of them up by object name. It
// also empties the status line, so a validity message has to be set again afterwards.
void TDialogDeRotationOfRGBFrames::SetDialogTexts() {
  QFont font = this->font();
  mConfig->ApplyDialogFont(font);
  setFont(font);
  SetResultTexts();
  const auto set = [this](QWidget* w, TStringID id) { SetCaption(w, id); };
  const TStringID labels[] = {_DlgImageComputation12, _DlgImageComputation14, _DlgImageComputation15,
                              _DlgImageComputation15a};
  for (int c = 0; c < kChannels; ++c) {
    set(Row[c].Label, labels[c]);
    Row[c].MenuButton->setToolTip(Text(_DlgMapComputation49a));
    for (QAction* a : Row[c].Menu->actions()) {
      if (a->objectName() == QLatin1String("CommandOpen")) a->setText(Text(_DlgMapComputation51c));
      if (a->objectName() == QLatin1String("CommandAdd")) a->setText(Text(_DlgMapComputation50));
      if (a->objectName() == QLatin1String("CommandDelete")) a->setText(Text(_DlgMapComputation51));
    }
    Row[c].AddMRU->setTitle(Text(_DlgMapComputation50a));
  }
  set(findChild<QLabel*>(QStringLiteral("LabLDCorVal")), _DlgImageComputation34);
  set(findChild<QLabel*>(QStringLiteral("LabGammaVal")), _DlgImageComputation42);
  // The column has two meanings, so its header joins two texts: gamma for the red, green and blue
  // rows, weighting for the luminance row.
  findChild<QLabel*>(QStringLiteral("LabGammaVal"))
      ->setText(Text(_DlgImageComputation42) + QStringLiteral(" / ") + Text(_DlgImageComputation49));
  findChild<QLabel*>(QStringLiteral("LabelXOfs"))->setText(QStringLiteral("x"));
  findChild<QLabel*>(QStringLiteral("LabelYOfs"))->setText(QStringLiteral("y"));
  QFont numbers = EditSystem->font();
  mConfig->mNumberFont.CopyToFont(numbers);
  EditSystem->setFont(numbers);
  StatusBar->clear();
  UpdateTitle();
}

// Shows the bare name of the settings file: ".../jup.ics" appears as "jup". The extension is cut
// whatever its case; without a settings file only the window's caption remains.
void TDialogDeRotationOfRGBFrames::UpdateTitle() {
  QString name = FromStoredPath(mConfig->Data(Planet()).mDeRotationOfRGBFramesSettingsFileNameRelativ_WIDE);
  name = QFileInfo(name).fileName();
  if (name.endsWith(QStringLiteral(".ics"), Qt::CaseInsensitive)) name.chop(4);
  setWindowTitle(WithoutAcceleratorMark(Text(_DlgImageComputation23)) + QStringLiteral("  ") + name);
}

// ---------------------------------------------------------------- settings and controls

void TDialogDeRotationOfRGBFrames::UpdateDialog(bool toControls) {
  TClassConfigDeRotationOfRGBFrames& s = Settings();
  if (!toControls) {
    if (!mDlgInitialisierung) s.mReferenceSystem = SpinEditSystem->value();
    return;
  }
  // The earlier state is put back at the end rather than simply cleared, because the constructor
  // calls this while the flag must stay set. Without the flag, filling SpinEditSystem would look
  // like a user's choice and invalidate the result.
  const bool wasInit = mDlgInitialisierung;
  mDlgInitialisierung = true;
  const TConfigData& body = mConfig->Data(Planet());
  UpdateTitle();
  SpeedButtonLockImageSize->setChecked(body.mFixImageSize);
  for (int c = 0; c < kChannels; ++c) {
    TChannelRow& r = Row[c];
    QFont font = r.Label->font();
    font.setBold(false);
    QString text;
    const QString& file = ChannelFile(c);
    if (!file.trimmed().isEmpty()) {
      text = QFileInfo(FromStoredPath(file)).fileName();
      // The luminance row also names the colour it was taken from, since its file may be a colour
      // picture.
      if (c == kLumin) {
        switch (s.mLuminChannel) {
          case _Rank_Value: text += Text(_DlgImageComputation43); break;
          case _Red_Channel: text += Text(_DlgImageComputation44); break;
          case _Green_Channel: text += Text(_DlgImageComputation45); break;
          case _Blue_Channel: text += Text(_DlgImageComputation46); break;
          default: break;
        }
      }
      // The time reference is shown by a bold label and a note after the file name, and only for a
      // channel that has a file.
      if (s.mTimeReference == TimeReferenceOf(c)) {
        text += QStringLiteral("  (") + Text(_DlgImageComputation52) + QLatin1Char(')');
        font.setBold(true);
      }
    }
    r.Label->setFont(font);
    r.Edit->setText(text);
    r.LDCorVal->setText(TwoDecimals(LDCorValOf(s, c)));
    r.GammaVal->setText(TwoDecimals(GammaValOf(s, c)));
    // Offsets are stored as floats but edited as whole numbers; rounding shows 2.6 as 3, where a
    // plain conversion would cut it to 2.
    r.SpinEditXOfs->setValue(int(std::nearbyint(OffsetOf(s, c, false))));
    r.SpinEditYOfs->setValue(int(std::nearbyint(OffsetOf(s, c, true))));
  }
  EditDestDir->setText(DestinationFolder());
  // The record must be calculated before its image type and the file name are read, or both would
  // describe the previous channels.
  mDeRotationOfRGBFrames->calculateImageDescriptionRecord();
  s.mImageInfo_WIDE = mDeRotationOfRGBFrames->ImageDescriptionRecord().mImageType;
  s.mImageFileName_WIDE = mDeRotationOfRGBFrames->getImageFileName();
  EditFileName->setText(s.mImageFileName_WIDE);
  ShowResultFields();
  // The upper limit comes before the value, because a spin box clamps a value to its current
  // range. The limit stays at least 1, the box's minimum, even for a body with no longitude
  // systems.
  SpinEditSystem->setMaximum(std::max(1, NumberOfLongitudeSystems(Planet())));
  SpinEditSystem->setValue(s.mReferenceSystem);
  // Set by hand because valueChanged is not emitted when the box already held this number.
  EditSystem->setText(QString::number(SpinEditSystem->value()));
  mDlgInitialisierung = wasInit;
  UpdateControls();
}

void TDialogDeRotationOfRGBFrames::UpdateControls() {
  UpdateResultControls(mRunInProgress, mDeRotationOfRGBFrames->isValid());
}

void TDialogDeRotationOfRGBFrames::CheckValid() {
  const QString message = ResultFieldsMessage();
  mValid = message.isEmpty();
  mStatusMessage = message;
  StatusBar->setText(QLatin1Char(' ') + mStatusMessage);
  UpdateControls();
}

bool TDialogDeRotationOfRGBFrames::PreviewPicture(QImage& picture, int size) {
  return mDeRotationOfRGBFrames->getPreviewImage(picture, size);
}

// With recalculate the engine first renews the image description. Callers that changed nothing the
// description depends on can leave that out and only have the name formed again.
void TDialogDeRotationOfRGBFrames::NewOutputName(bool recalculate) {
  if (recalculate) mDeRotationOfRGBFrames->calculateImageDescriptionRecord();
  Settings().mImageFileName_WIDE = mDeRotationOfRGBFrames->getImageFileName();
  EditFileName->setText(Settings().mImageFileName_WIDE);
}

// Proposes the output image's name in the folder of the current settings file, or in the data path
// without one. With "/data/old.ics" loaded and "jup.png" as output this gives "/data/jup";
// SaveSettingsClick supplies the missing extension.
QString TDialogDeRotationOfRGBFrames::GetDefaultSettingsFileName() const {
  const QString current = StoredToAbsolute(mConfig->Data(Planet()).mDeRotationOfRGBFramesSettingsFileNameRelativ_WIDE);
  const QString folder = current.isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(current);
  return QDir(folder).filePath(QFileInfo(Settings().mImageFileName_WIDE).completeBaseName());
}

// Takes the folder of the first channel that has a file, in the order red, green, blue, luminance,
// and the destination folder when none has one.
QString TDialogDeRotationOfRGBFrames::GetMeasurementStartFolder() const {
  for (int c = 0; c < kChannels; ++c)
    if (!ChannelFile(c).trimmed().isEmpty())
      return WithTrailingSlash(ExtractFilePath(StoredToAbsolute(ChannelFile(c))));
  return WithTrailingSlash(DestinationFolder());
}

// ---------------------------------------------------------------- channels

void TDialogDeRotationOfRGBFrames::ReportUnloadable(const QString& file, bool settingsFile) {
  TPlanet other = _Unknown;
  bool read = false;
  if (settingsFile) {
    TClassConfigDeRotationOfRGBFrames probe{TPlanet(Planet())};
    read = probe.ReadPlanet(file, other);
  } else {
    TClassConfigImageMeasurement probe{TPlanet(Planet())};
    read = probe.ReadPlanet(file, other);
  }
  if (read && other != Planet() && other != _Unknown)
    mShowError(Text(_DlgSelection05) + file + FormatText(Text(_DlgSelection06a), {mConfig->PlanetName(other)}));
  else
    mShowError(Text(_DlgMeasurement05) + file + Text(_DlgMeasurement06));
}

// Makes every check before it touches the settings, so a refused file leaves the channel as it
// was. A file is refused when it does not load for the current body, was not observed from Earth,
// or has an outline radius from which no image size can be derived. On success the stored path and
// limb darkening are replaced, the earlier result becomes invalid and the controls, status and
// preview are renewed.
bool TDialogDeRotationOfRGBFrames::SetChannelMeasurement(int channel, const QString& imsFile) {
  if (mRunInProgress || channel < 0 || channel >= kChannels) return false;
  const TPlanet body = TPlanet(Planet());
  TClassConfigImageMeasurement ims(body);
  if (!ims.LoadData(imsFile)) {
    ReportUnloadable(imsFile, false);
    return false;
  }
  if (ims.mData3.mObservingPlace != _PlanetEarth) {
    mShowError(FormatText(Text(_DlgImageComputation38), {imsFile}));
    return false;
  }
  int32_t size = 0;
  if (!ImageSizeForOutlineRadius(ims.mData.mUmrandung_rOrg, body, size)) {
    mShowError(FormatText(Text(_DlgDeRotationImsRadiusUnusable), {imsFile}));
    return false;
  }
  TClassConfigDeRotationOfRGBFrames& s = Settings();
  ChannelFile(channel) = AbsoluteToStored(imsFile);
  LDCorValOf(s, channel) = ims.mData2.mShadingMasz;
  // Must follow the new path: the default destination folder and the image type used below are
  // asked of the engine after this.
  mDeRotationOfRGBFrames->calculateImageDescriptionRecord();
  // The red image sets the defaults for the whole result: the folder and observer only where none
  // is given yet, and the image size unless it is locked.
  if (channel == kRed) {
    if (s.mDestinationDirRelativ_WIDE.trimmed().isEmpty()) {
      const QString folder =
          AbsoluteToPlanetRelativePath(mDeRotationOfRGBFrames->getDefaultDestinationDirectory(), body);
      // An empty relative folder would count as not set, and the next red measurement would choose
      // a folder again; ".\\" keeps the choice.
      s.mDestinationDirRelativ_WIDE = folder.isEmpty() ? QStringLiteral(".\\") : folder;
    }
    if (!SpeedButtonLockImageSize->isChecked()) s.mData.mImageSizeInPixel = size;
    if (s.mObserver_WIDE.isEmpty()) s.mObserver_WIDE = ims.mBeobachter_WIDE;
  }
  if (channel == kLumin) {
    // The fallback for measurements that are not of a single colour; it also holds when the colour
    // picture does not load, proves to be mono or gets no answer.
    s.mLuminChannel = _Rank_Value;
    switch (ims.mData.mColorChannel) {
      case _Rotkanal: s.mLuminChannel = _Red_Channel; break;
      case _Gruenkanal: s.mLuminChannel = _Green_Channel; break;
      case _Blaukanal: s.mLuminChannel = _Blue_Channel; break;
      case _Farbbild: {
        // Only a colour picture that loads asks which of its colours to use.
        QString image = StoredToAbsolute(ims.mImageFileNameRelative_WIDE);
        TQuietImageServices services(*mConfig, nullptr);
        FreeImagePtr bitmap;
        bool mono = false, is8 = false, cancel = false;
        if (!image.isEmpty() &&
            LoadImageFileToFreeBitmap(&services, image, ExtractFilePath(imsFile), false, bitmap, nullptr, mono, is8,
                                      cancel) &&
            bitmap && !mono) {
          const int choice = mChooseLuminChannel ? mChooseLuminChannel() : 0;
          if (choice == 1) s.mLuminChannel = _Red_Channel;
          if (choice == 2) s.mLuminChannel = _Green_Channel;
          if (choice == 3) s.mLuminChannel = _Blue_Channel;
        }
        break;
      }
      default: break;
    }
  }
  s.mImageInfo_WIDE = mDeRotationOfRGBFrames->ImageDescriptionRecord().mImageType;
  ResultInvalid();
  UpdateDialog(true);
  CheckValid();
  UpdatePreview();
  return true;
}

// Both ways of choosing end in SetChannelMeasurement, and only an accepted file enters the recent
// list. The titles are indexed by channel, so they must stay in channel order.
void TDialogDeRotationOfRGBFrames::ChooseChannelMeasurement(int channel, const QString& start) {
  if (mRunInProgress) return;
  const TStringID titles[] = {_DlgImageComputation25, _DlgImageComputation26, _DlgImageComputation27,
                              _DlgImageComputation27a};
  const QString title = Text(titles[channel]);
  QString file;
  if (sChooseImsFile) {
    file = sChooseImsFile(this, mGlobalConfig, start, title);
  } else {
    TFileDialogRequest request;
    request.mMode = TFileDialogRequest::OpenFile;
    request.mTitle = title;
    request.mFilter = Text(_DlgMeasurementOpenDialogSettingsFilter);
    request.mDefaultExtension = Text(_DlgMeasurementOpenDialogSettingsDefaultExt);
    request.mInitialFolder = start.trimmed().isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(start);
    request.mFileMustExist = true;
    if (RunFileDialog(this, request) && !request.mFiles.isEmpty()) file = request.mFiles.front();
  }
  if (file.isEmpty() || !SetChannelMeasurement(channel, file)) return;
  if (auto* mru = mGlobalConfig.Data(Planet()).mImageMeasurementConfigMRUList.get()) mru->Add(file);
}

void TDialogDeRotationOfRGBFrames::AddChannelClick(int channel) {
  const QString current = StoredToAbsolute(ChannelFile(channel));
  ChooseChannelMeasurement(channel, current.isEmpty() ? GetMeasurementStartFolder() : current);
}

// Copies the channel's measurement into the global configuration, because that is where the
// measurement window takes it from. The file is loaded afresh, so edits saved to it since it was
// assigned are included; if it no longer loads, nothing happens.
void TDialogDeRotationOfRGBFrames::OpenChannelClick(int channel) {
  if (mRunInProgress) return;
  const QString stored = ChannelFile(channel);
  const QString file = StoredToAbsolute(stored);
  TClassConfigImageMeasurement ims{TPlanet(Planet())};
  if (file.isEmpty() || !ims.LoadData(file)) return;
  // Reverses the mapping of SetChannelMeasurement, so the measurement opens with the colour this
  // window uses for the luminance. _Rank_Value becomes a grey image.
  if (channel == kLumin) {
    switch (Settings().mLuminChannel) {
      case _Red_Channel: ims.mData.mColorChannel = _Rotkanal; break;
      case _Green_Channel: ims.mData.mColorChannel = _Gruenkanal; break;
      case _Blue_Channel: ims.mData.mColorChannel = _Blaukanal; break;
      default: ims.mData.mColorChannel = _Graubild; break;
    }
  }
  TConfigData& global = mGlobalConfig.Data(Planet());
  if (global.mImageMeasurementConfigMRUList) global.mImageMeasurementConfigMRUList->Add(file);
  global.mImageMeasurementConfig->CopyData(ims, false);
  global.mImageMeasurementSettingsFileNameRelativ_WIDE = stored;
  if (sOpenImageMeasurement) sOpenImageMeasurement(mGlobalConfig, this);
}

// Removes only the file. Gamma and offsets of the row stay for the next measurement, while limb
// darkening is replaced when one is assigned.
void TDialogDeRotationOfRGBFrames::DeleteChannelClick(int channel) {
  if (mRunInProgress) return;
  ChannelFile(channel).clear();
  ResultInvalid();
  UpdateDialog(true);
  CheckValid();
  UpdatePreview();
}

// Toggles the time reference: a second double click on the marked channel goes back to automatic.
// There is a single setting, so marking one channel unmarks the other. A channel without a file
// cannot be marked.
void TDialogDeRotationOfRGBFrames::ChannelLabelDoubleClick(int channel) {
  if (mRunInProgress) return;
  TClassConfigDeRotationOfRGBFrames& s = Settings();
  const bool hasFile = !Row[channel].Edit->text().isEmpty();
  if (channel == kLumin) {
    if (!hasFile) return;
    s.mTimeReference = s.mTimeReference == _trLuminImage ? _trAutomatic : _trLuminImage;
  } else if (s.mTimeReference == TimeReferenceOf(channel)) {
    s.mTimeReference = _trAutomatic;
  } else if (hasFile) {
    s.mTimeReference = TimeReferenceOf(channel);
  }
  UpdateDialog(true);
}

// One arrow click on a value. Limb darkening moves by 0.01 between 0.01 and 9.99, the luminance
// weighting by 0.1 between 0 and 1, and gamma is multiplied or divided by a constant factor, so
// one step down undoes one step up.
void TDialogDeRotationOfRGBFrames::StepValue(int channel, int column, bool up) {
  if (mRunInProgress || channel < 0 || channel >= kChannels) return;
  TClassConfigDeRotationOfRGBFrames& s = Settings();
  if (column == kLimbDarkening) {
    double& v = LDCorValOf(s, channel);
    // Two decimals as shown: 9.985 up gives 9.99, not a hair above it.
    v = std::clamp(std::nearbyint((v + (up ? 0.01 : -0.01)) * 100.0) / 100.0, 0.01, 9.99);
  } else if (channel == kLumin) {
    double& v = s.mData2.mWeightingValLumin;
    // Rounded first and clamped afterwards: 0.95 up gives 1.05 and ends at 1.0, while 0.05 down
    // gives -0.05 and ends at 0.
    v = std::clamp(std::nearbyint((v + (up ? 0.1 : -0.1)) * 100.0) / 100.0, 0.0, 1.0);
  } else {
    double& v = GammaValOf(s, channel);
    v = up ? v * kGammaStep : v / kGammaStep;
  }
  UpdateDialog(true);
}

// ---------------------------------------------------------------- window commands

void TDialogDeRotationOfRGBFrames::ButtonOptionsClick() {
  if (mRunInProgress) return;
  TDialog_DeRotationOfRGBFrames_Options dialog(this, *mConfig);
  dialog.exec();
}

// Also forgets the settings file, so the title shows no name and the next save is proposed in the
// data path. A locked image size has to be fetched before ResetData, which would otherwise replace
// it.
void TDialogDeRotationOfRGBFrames::ResetClick() {
  if (mRunInProgress || !mAskYesNo(Text(_DlgImageComputation29), false)) return;
  mConfig->Data(Planet()).mDeRotationOfRGBFramesSettingsFileNameRelativ_WIDE.clear();
  const int32_t size = Settings().mData.mImageSizeInPixel;
  Settings().ResetData();
  if (SpeedButtonLockImageSize->isChecked()) Settings().mData.mImageSizeInPixel = size;
  UpdateDialog(true);
  CheckValid();
  UpdatePreview();
}

// Reads the controls back first so that the file holds what is shown. The file becomes the current
// one, in the title too, only after it was written.
bool TDialogDeRotationOfRGBFrames::SaveSettingsFile(const QString& fileName) {
  UpdateDialog(false);
  if (!Settings().SaveData(fileName)) {
    mShowError(Text(_DlgMapComputation09) + fileName + Text(_DlgMapComputation10));
    return false;
  }
  mConfig->Data(Planet()).mDeRotationOfRGBFramesSettingsFileNameRelativ_WIDE = AbsoluteToStored(fileName);
  UpdateTitle();
  return true;
}

void TDialogDeRotationOfRGBFrames::SaveSettingsClick() {
  if (mRunInProgress) return;
  CheckValid();
  UpdateDialog(false);
  const QString proposal = GetDefaultSettingsFileName();
  TDialogSaveDeRotationOfRGBFramesSettings dialog(this, mGlobalConfig, proposal);
  dialog.SetDefaultExt(QStringLiteral("ics"));
  dialog.SetFilter(Text(_DlgImageComputationOpenDialogSettingsFilter));
  dialog.SetInitialDir(ExtractFilePath(proposal).isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(proposal));
  dialog.SetFileName(QFileInfo(proposal).fileName());
  dialog.SetTitle(Text(_DlgMapComputation07));
  // Refusing to overwrite returns to the choice of a name; cancelling that choice ends the command
  // without saving.
  for (;;) {
    QString name;
    if (mChooseSettingsFileToSave) {
      name = mChooseSettingsFileToSave(proposal);
      if (name.isEmpty()) return;
    } else {
      if (!dialog.Execute()) return;
      name = dialog.FileName();
    }
    // Added before the check for an existing file, so that the question concerns the file that
    // will be written: "jup" is checked as "jup.ics".
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".ics");
    if (!mGlobalConfig.mGlobalData.mSkipOverwriteQuestions && QFileInfo::exists(name) &&
        !mAskYesNo(Text(_DlgMapComputation05) + DoubleAmpersands(name) + Text(_DlgMapComputation10a), true))
      continue;
    SaveSettingsFile(name);
    return;
  }
}

// The file name is recorded before UpdateDialog runs, because the title is made from it. A file
// that does not load is reported and the recorded name stays.
bool TDialogDeRotationOfRGBFrames::LoadSettingsFile(const QString& fileName) {
  if (!Settings().LoadData(fileName)) {
    ReportUnloadable(fileName, true);
    return false;
  }
  mConfig->Data(Planet()).mDeRotationOfRGBFramesSettingsFileNameRelativ_WIDE = AbsoluteToStored(fileName);
  UpdateDialog(true);
  CheckValid();
  UpdatePreview();
  return true;
}

void TDialogDeRotationOfRGBFrames::LoadSettingsClick() {
  if (mRunInProgress) return;
  const QString record = StoredToAbsolute(mConfig->Data(Planet()).mDeRotationOfRGBFramesSettingsFileNameRelativ_WIDE);
  TDialogOpenDeRotationOfRGBFramesSettings dialog(this, mGlobalConfig, QString());
  dialog.SetDefaultExt(QStringLiteral("ICS"));
  dialog.SetFilter(Text(_DlgImageComputationOpenDialogSettingsFilter));
  dialog.SetInitialDir(record.isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(record));
  dialog.SetTitle(Text(_DlgMapComputation03));
  if (dialog.Execute()) LoadSettingsFile(dialog.FileName());
}

void TDialogDeRotationOfRGBFrames::OpenResultImageMeasurementClick() {
  if (mRunInProgress || !Settings().mData.mResultImageMeasurementIsValid) return;
  TConfigData& global = mGlobalConfig.Data(Planet());
  // The name is cleared so that the result's measurement is not paired with the file of a
  // measurement opened earlier.
  global.mImageMeasurementSettingsFileNameRelativ_WIDE.clear();
  global.mImageMeasurementConfig->CopyData(Settings().mResultImageMeasurementConfig, false);
  if (sOpenImageMeasurement) sOpenImageMeasurement(mGlobalConfig, this);
}

// ---------------------------------------------------------------- runs

void TDialogDeRotationOfRGBFrames::DescribeResult() { mDeRotationOfRGBFrames->calculateImageDescriptionRecord(); }

// Runs the engine, then takes over the measurement and writes the files in the window's own
// thread. Every way out that falls short leaves its reason in mRetStr, which is how a macro learns
// of it; boxes for a failed computation or unwritten files are left out in macro mode.
void TDialogDeRotationOfRGBFrames::RunComputation() {
  // The engine works on a copy: the window's settings stay as they are while
  // it runs, and the result's measurement comes back afterwards.
  auto runConfig = std::make_shared<TClassConfig>(false, false);
  runConfig->CopyData(*mConfig);
  auto engine = std::make_shared<TClassDeRotationOfRGBFrames>(*runConfig, mProgress);
  engine->calculateImageDescriptionRecord();
  // The worker fills these three through shared pointers; they are read only after
  // RunOnWorkerAndWait has returned, so they need no lock.
  auto image = std::make_shared<std::unique_ptr<ImageT>>();
  auto result = std::make_shared<bool>(false);
  auto text = std::make_shared<QString>();
  const auto work = [engine, image, result, text] { *result = engine->computeDerotatedImage(*image, *text); };
  // The window stays responsive (Stop, Esc) while the engine works.
  if (!RunOnWorkerAndWait(*mRunner, mProgress, mCancel, work, mOnRunStarted)) {
    mRetStr = Text(_DlgImageComputationNotComputed);
    return;
  }
  if (mRunner->Failure()) {
    mRetStr = Text(_DlgImageComputation47);
    mShowError(mRetStr);
    return;
  }
  TClassConfigDeRotationOfRGBFrames& s = Settings();
  const TClassConfigDeRotationOfRGBFrames& ran = *runConfig->Data(Planet()).mDeRotationOfRGBFramesConfig;
  // A stopped or failed run writes nothing and says why.
  const bool stopped = mProgress.Stopped() || mCancel.Raised();
  if (stopped || !*result || !*image) {
    // A stop may have come through mProgress alone; raising mCancel passes it on to whoever
    // watches that flag. A stop is the user's own wish and therefore shows no box.
    if (stopped) mCancel.Raise();
    mRetStr =
        stopped ? Text(_DlgImageComputationStopped) : (text->isEmpty() ? Text(_DlgImageComputationNotComputed) : *text);
    if (!stopped && !mMacroMode) mShowError(mRetStr);
    return;
  }
  // The engine wrote into the copy, so the measurement and its validity flag are fetched from
  // there. This has to happen before SaveData below, which would otherwise write the previous
  // measurement.
  s.mResultImageMeasurementConfig.CopyData(ran.mResultImageMeasurementConfig, false);
  s.mData.mResultImageMeasurementIsValid = ran.mData.mResultImageMeasurementIsValid;
  try {
    const QString name = s.getFullImageFileName();
    const double jd = engine->ImageDescriptionRecord().mJD;
    // False for an empty name, a refused overwrite or a failed write. The measurement is not
    // written then, so no ".ims" appears without its image.
    const bool saved = !name.isEmpty() && SaveResultImage(name, **image, jd);
    bool imsSaved = false;
    if (saved) {
      const QFileInfo info(name);
      // The measurement goes beside the image under the same base name: "/out/jup.png" gives
      // "/out/jup.ims" and then "/out/jup.ims.xml".
      const QString ims = QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".ims"));
      if (s.mResultImageMeasurementConfig.SaveData(ims)) {
        if (auto* mru = mGlobalConfig.Data(Planet()).mImageMeasurementConfigMRUList.get()) mru->Add(ims);
        imsSaved = s.mResultImageMeasurementConfig.SaveAsXMLFile(ims + QStringLiteral(".xml"), true, -1, -1);
        if (!imsSaved) {
          mRetStr = FormatText(Text(_DlgImsNotWritten), {ims + QStringLiteral(".xml")});
          if (!mMacroMode) mShowError(mRetStr);
        }
      } else {
        mRetStr = FormatText(Text(_DlgImsNotWritten), {ims});
        if (!mMacroMode) mShowError(mRetStr);
      }
      mLastImageFile = name;
    } else {
      mRetStr = NotWrittenText(name);
    }
    // Success needs the image, the ".ims" and the XML file. When only the XML fails, the other two
    // stay on disk and in use, but the run still counts as failed.
    mSucceeded = saved && imsSaved;
    // The picture is shown even when it was not saved, so the computation is not lost to view; the
    // empty name marks it as having no file.
    if (!mMacroMode) ShowImage(**image, saved ? name : QString());
  } catch (...) {
    // Nothing may escape from here, since Qt does not support exceptions passing through its event
    // handling. An error while writing or showing therefore ends as a failed run with a message.
    mSucceeded = false;
    mRetStr = Text(_DlgImageComputation47);
    mShowError(mRetStr);
  }
}

// A handler in mShowImage takes the place of the viewer altogether. Otherwise the image becomes a
// 16-bit bitmap whose ownership moves to the view, and nothing opens if the view cannot be
// created.
void TDialogDeRotationOfRGBFrames::ShowImage(const ImageT& image, const QString& name) {
  if (mShowImage) {
    mShowImage(image, name);
    return;
  }
  FreeImagePtr bitmap(image.CreateRGBA16Bitmap());
  if (TDialogImageView* view = TDialogImageView::Create16(std::move(bitmap), name, true, false, _Farbbild))
    OpenInChildArea(view);
}

// Returns false when the user keeps an existing file as well as when writing fails. Messages
// raised while saving are collected in notes and shown together in one box, and only after a
// failure outside macro mode.
bool TDialogDeRotationOfRGBFrames::SaveResultImage(const QString& name, const ImageT& image, double jd) {
  if (!MayWriteResult(name, [this](const QString& question) { return mAskYesNo(question, true); })) return false;
  QStringList notes;
  TQuietImageServices services(*mConfig, &notes);
  FreeImagePtr bitmap(image.CreateRGBA16Bitmap());
  const bool saved = bitmap && SaveImage48ToImageFile(&services, name, bitmap.get(), nullptr, false, true, jd);
  if (!saved && !mMacroMode && !notes.isEmpty()) mShowError(notes.join(QLatin1Char('\n')));
  return saved;
}

void TDialogDeRotationOfRGBFrames::ExecuteMacro(bool* cancel) {
  RunMacro(Settings(), mConfig->Data(Planet()).mDeRotationOfRGBFramesSettingsFileNameRelativ_WIDE, cancel);
}

// ---------------------------------------------------------------- keys and closing

bool TDialogDeRotationOfRGBFrames::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick)
    for (int c = 0; c < kChannels; ++c)
      if (watched == Row[c].Label) {
        ChannelLabelDoubleClick(c);
        return true;
      }
  return QWidget::eventFilter(watched, event);
}

// Keys known to the computation windows come first; only those not handled there reach the default
// handling.
void TDialogDeRotationOfRGBFrames::keyPressEvent(QKeyEvent* event) {
  if (HandleComputationWindowKey(event, WindowKeys())) return;
  QWidget::keyPressEvent(event);
}

// IgnoreCloseDuringRun gets the event first and decides by mRunInProgress; the default handling
// follows only when it returns false.
void TDialogDeRotationOfRGBFrames::closeEvent(QCloseEvent* event) {
  if (!IgnoreCloseDuringRun(event, mRunInProgress)) QWidget::closeEvent(event);
}
