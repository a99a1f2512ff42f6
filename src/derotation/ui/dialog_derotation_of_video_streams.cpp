/*
 * Turns an AVI or SER recording of a planet into a de-rotated video, a stacked image or both, from
 * a window holding the inputs, time span, calibration frames and output choices. UpdateDialog
 * carries values between controls and settings, UpdateOutputNames derives file names and reference
 * time from the settings, and UpdateControls then enables what the current state permits. Methods
 * that refill controls raise mDlgInitialisierung so that change handlers do not store half-filled
 * values. ButtonExecuteClick settles the outputs, copies the configuration and runs the engine on
 * a worker, while mCancel and the atomic mNumberOfThreads remain reachable from the window. Macro
 * runs use the same method but leave their failure text in mRetStr.
 */
#include "derotation/ui/dialog_derotation_of_video_streams.h"

#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/menu_images.h"
#include "base/mru_list.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "base/ui/file_dialog.h"
#include "base/ui/form_helpers.h"
#include "base/ui/mask_edit.h"
#include "base/ui/message_box.h"
#include "base/ui/mru_menu.h"
#include "base/ui/progress_runner.h"
#include "base/ui/sound_player.h"
#include "derotation/derotation_of_video_streams.h"
#include "derotation/ui/derotation_options_dialogs.h"
#include "imaging/avi_reader.h"
#include "imaging/freeimage_support.h"
#include "imaging/image_file_names.h"
#include "imaging/image_io.h"
#include "imaging/ser_file.h"
#include "imaging/ui/avi_player.h"
#include "imaging/ui/computation_window_support.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "imaging/ui/ser_player.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_derotation_of_video_streams.h"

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
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Empty until assigned. OpenImageMeasurementClick tests it before the call, so without a hook the
// measurement still goes into the global configuration but no window is opened.
std::function<void(TClassConfig&, QWidget*)> TDialogDeRotationOfVideoStreams::sOpenImageMeasurement;
// When assigned, it replaces the plain file dialog inside the default mChooseIms; an empty result
// means that nothing was chosen.
std::function<QString(QWidget*, const TClassConfig&, const QString&)> TDialogDeRotationOfVideoStreams::sChooseImsFile;

namespace {

// Maps a calibration row to its stored name: 0 dark, 1 flat, anything else offset. The same order
// is used by EditFrameFileName, the frame buttons and the labels of the calibration panel. An
// index out of range would silently reach the offset field, so callers must keep to 0..2. The
// result is a reference because callers also assign through it.
QString& FrameField(TClassConfigDeRotationOfVideoStreams& s, int which) {
  return which == 0   ? s.mDarkFrameFileNameRelativ_WIDE
         : which == 1 ? s.mFlatFrameFileNameRelativ_WIDE
                      : s.mOffsFrameFileNameRelativ_WIDE;
}

constexpr TImageFileType kStackTypeOfLine[] = {_itFITS, _itPNG, _itTIFF};

}  // namespace

// ---------------------------------------------------------------- options

TDialog_DeRotationOfVideoStreams_Options::TDialog_DeRotationOfVideoStreams_Options(QWidget* owner, TClassConfig& config)
    : QDialog(owner), mConfig(config) {
  // setWindowFlags replaces the whole set of flags, so Qt::Dialog has to be named again; without
  // it the options would lose their dialog window type.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  QFont font = this->font();
  config.ApplyDialogFont(font);
  setFont(font);
  setWindowTitle(WithoutAcceleratorMark(config.GetIDString(_DlgVideoDeRotating_01)) + QStringLiteral(" - ") +
                 WithoutAcceleratorMark(config.GetIDString(_DlgProgramSettings34)));
  auto* top = new QVBoxLayout(this);
  CheckBoxCorrectionForPlanetaryRotation = new QCheckBox(config.GetIDString(_DlgVideoDeRotating_40), this);
  CheckBoxCorrectionForAltazimuthMount = new QCheckBox(config.GetIDString(_DlgVideoDeRotating_30), this);
  CheckBoxAccurateSingleFrameCalibration = new QCheckBox(config.GetIDString(_DlgVideoDeRotating_38), this);
  top->addWidget(CheckBoxCorrectionForPlanetaryRotation);
  top->addWidget(CheckBoxCorrectionForAltazimuthMount);
  top->addWidget(CheckBoxAccurateSingleFrameCalibration);
  MoonsAndRings = new TDeRotationMoonsAndRingsRows(this, config);
  MoonsAndRings->SetPlanet(config.mGlobalData.mApplicationPlanet);
  top->addWidget(MoonsAndRings);
  auto* row = new QHBoxLayout;
  row->addStretch();
  CloseBtn = new QPushButton(config.GetIDString(_DlgInfo01), this);
  // As the default button it also answers the Enter key, which then takes the same path through
  // accept as a click.
  CloseBtn->setDefault(true);
  CancelBtn = new QPushButton(config.GetIDString(_DlgUTfuerZM10), this);
  ButtonHelp = new QPushButton(config.GetIDString(_DlgEphemHelpCaption), this);
  row->addWidget(CloseBtn);
  row->addWidget(CancelBtn);
  row->addWidget(ButtonHelp);
  top->addLayout(row);
  // The click reaches the accept override below, which writes the settings. Cancel goes to reject,
  // and since nothing is stored before accept, the settings then remain as they were.
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // The lambda keeps a reference to the caller's configuration, which therefore has to outlive
  // this dialog.
  connect(ButtonHelp, &QPushButton::clicked, this,
          [&config] { config.CallHelpTopic(QStringLiteral("DeRotationOfVideoStreams")); });
  UpdateDialog(true);
}

// Copies in one direction per call: true fills the controls from the settings of the application
// planet, false stores the controls. A new option has to be added to both halves, or it will be
// shown without being saved, or the reverse.
void TDialog_DeRotationOfVideoStreams_Options::UpdateDialog(bool toControls) {
  TClassConfigDeRotationOfVideoStreams& s =
      *mConfig.Data(mConfig.mGlobalData.mApplicationPlanet).mDeRotationOfVideoStreamsConfig;
  if (toControls) {
    // The setting is stored in the negative sense while the box asks the positive question, so the
    // value is inverted here and inverted back when it is stored.
    CheckBoxCorrectionForPlanetaryRotation->setChecked(!s.mData.mDoNotCorrectPlanetaryRotation);
    CheckBoxCorrectionForAltazimuthMount->setChecked(s.mData.mCorrectionForAltazimuthMount);
    CheckBoxAccurateSingleFrameCalibration->setChecked(s.mData.mAcurateSingleFrameCalibration);
    MoonsAndRings->Load(s.mData.mCorrectMoonsAndShadows, s.mData.mPixelRadiusPSF, s.mData3.mDeRotatePlanetaryRings);
    MoonsAndRings->UpdateControls();
    return;
  }
  s.mData.mDoNotCorrectPlanetaryRotation = !CheckBoxCorrectionForPlanetaryRotation->isChecked();
  s.mData.mCorrectionForAltazimuthMount = CheckBoxCorrectionForAltazimuthMount->isChecked();
  s.mData.mAcurateSingleFrameCalibration = CheckBoxAccurateSingleFrameCalibration->isChecked();
  s.mData.mCorrectMoonsAndShadows = MoonsAndRings->CorrectMoons();
  // Clamped before the narrowing to eight bits: a radius of 300 is stored as 255, where a bare
  // cast would wrap it to 44.
  s.mData.mPixelRadiusPSF = uint8_t(std::clamp(MoonsAndRings->PixelRadiusPSF(), 0, 255));
  s.mData3.mDeRotatePlanetaryRings = MoonsAndRings->DeRotateRings();
}

// Stores the controls before the base class ends the modal loop, so the caller finds the new
// settings as soon as exec returns.
void TDialog_DeRotationOfVideoStreams_Options::accept() {
  UpdateDialog(false);
  QDialog::accept();
}

// ---------------------------------------------------------------- the window

TDialogDeRotationOfVideoStreams::TDialogDeRotationOfVideoStreams(QWidget* parent, TClassConfig& globalConfig,
                                                                 TClassClipboard* globalClipboard,
                                                                 const QString& settingsFile,
                                                                 bool overwriteOutputFilesInMacroMode)
    : TDeRotationWindowBase(parent, globalConfig, globalClipboard, settingsFile, overwriteOutputFilesInMacroMode) {
  // The choosers and viewers are function members, so they can be replaced without touching the
  // click handlers. Each chooser returns an empty string when the dialog is cancelled, which the
  // handlers take as no change.
  mChooseVideo = [this](const QString& title, const QString& filter, const QString& start) {
    TOpenPictureDialogEx dialog(this);
    TFileDialogRequest request;
    request.mMode = TFileDialogRequest::OpenFile;
    request.mTitle = title;
    request.mFilter = filter;
    request.mInitialFolder = start;
    request.mFileMustExist = true;
    return RunFileDialogWithPreview(dialog, request) && !request.mFiles.isEmpty() ? request.mFiles.front() : QString();
  };
  // Goes through mChooseVideo with the image title and filter, so a replacement of mChooseVideo
  // answers for calibration frames too, unless mChooseFrame is itself replaced.
  mChooseFrame = [this](const QString& start) {
    return mChooseVideo(Text(_DlgMeasurementOpenPictureDialogTitle),
                        Text(_DlgMeasurementOpenPictureDialogFilter) + TClassConfig::GetImagesFilterListEx(), start);
  };
  mChooseIms = [this](const QString& start) {
    if (sChooseImsFile) return sChooseImsFile(this, mGlobalConfig, start);
    TFileDialogRequest request;
    request.mMode = TFileDialogRequest::OpenFile;
    request.mTitle = Text(_DlgMeasurement03);
    request.mFilter = Text(_DlgMeasurementOpenDialogSettingsFilter);
    request.mDefaultExtension = Text(_DlgMeasurementOpenDialogSettingsDefaultExt);
    request.mInitialFolder = start;
    request.mFileMustExist = true;
    return RunFileDialog(this, request) && !request.mFiles.isEmpty() ? request.mFiles.front() : QString();
  };
  mChooseSettingsFile = [this](const QString& proposal, bool save) {
    TFileDialogRequest request;
    request.mMode = save ? TFileDialogRequest::SaveFile : TFileDialogRequest::OpenFile;
    request.mTitle = Text(save ? _DlgVideoDeRotating_24 : _DlgVideoDeRotating_23);
    request.mFilter = Text(_DlgVideoDeRotating_22);
    request.mDefaultExtension = QStringLiteral("drs");
    // A proposal without a folder starts in the data folder. One with a folder starts there, and
    // the next line offers its bare file name.
    request.mInitialFolder = ExtractFilePath(proposal).isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(proposal);
    request.mFileName = QFileInfo(proposal).fileName();
    // A file to be loaded must exist, while a file to be saved may be new. The overwrite question
    // for saving is asked later by SaveSettingsClick.
    request.mFileMustExist = !save;
    return RunFileDialog(this, request) && !request.mFiles.isEmpty() ? request.mFiles.front() : QString();
  };
  mPlayVideo = [this](const QString& file) {
    // The file extension alone selects the player, without regard to case: "a.SER" opens the SER
    // player in the child area, and any other name goes to the AVI player.
    if (file.endsWith(QStringLiteral(".ser"), Qt::CaseInsensitive))
      OpenInChildArea(new TDialogSerPlayer(file));
    else
      TDialogAviPlayer::Show(file, mConfig->mGlobalData3.mUseOldVideoForWindows);
  };
  mShowImageFile = [this](const QString& name) { ShowImageFileInViewer(name); };
  // Has to come first: the progress runner takes ProgressBar, SetDialogTexts looks the labels up
  // by name, and UpdateDialog fills edits, all of which are created here.
  BuildControls();
  DropLimitsWhileMinimised(this);
  setWindowIcon(PlanetIcon(Planet()));
  mRunner = new TWindowProgressRunner(this, mProgress, ProgressBar);
  SetDialogTexts();
  UpdateDialog(true);
  // The calibration panel starts open when one of the three frames is set, so a frame that would
  // take part in the run is not hidden from the user. This needs the edits already filled by
  // UpdateDialog.
  mExtendedDialog = false;
  for (QLineEdit* e : EditFrameFileName)
    if (!e->text().isEmpty()) mExtendedDialog = true;
  // Ends the start phase. The change handlers return early while this flag is up; from here on,
  // edits reach the settings.
  mDlgInitialisierung = false;
  // Keeps the start time that came with the settings, and refreshes the end where the video file
  // provides timing.
  UpdateTimeSpan(true);
  SetProcessorCount(TClassDeRotationOfVideoStreams::SlotCount());
  // Has to run before the resize below, because the ApplyMinimumSize at its end sets the minimum
  // width and height used there.
  UpdateControls();
  // As short as the controls allow; as wide as they like to be.
  resize(std::max(minimumWidth(), sizeHint().width()), minimumHeight());
}

TDialogDeRotationOfVideoStreams::~TDialogDeRotationOfVideoStreams() {
  // A null first pointer means that there is nothing to hand back. Otherwise the controls are
  // stored once more, which also picks up the check boxes, and the settings are copied to the
  // target together with the name of their file. The child controls still exist at this point,
  // since the widget base class destroys them after this body.
  const auto [from, to] = StopAndHandBack();
  if (!from) return;
  UpdateDialog(false);
  to->mDeRotationOfVideoStreamsConfig->CopyData(*from->mDeRotationOfVideoStreamsConfig);
  to->mDeRotationOfVideoStreamsSettingsFileNameRelativ_WIDE =
      from->mDeRotationOfVideoStreamsSettingsFileNameRelativ_WIDE;
}

TDialogDeRotationOfVideoStreams* TDialogDeRotationOfVideoStreams::Open(TClassConfig& globalConfig,
                                                                       TClassClipboard* globalClipboard) {
  return OpenNew<TDialogDeRotationOfVideoStreams>(globalConfig, globalClipboard);
}

TClassConfigDeRotationOfVideoStreams& TDialogDeRotationOfVideoStreams::Settings() const {
  // Looked up on each call for the current planet, so callers always work on the settings object
  // that mConfig holds at that moment.
  return *mConfig->Data(Planet()).mDeRotationOfVideoStreamsConfig;
}

QString TDialogDeRotationOfVideoStreams::StoredToAbsolute(const QString& stored) const {
  // Paths are stored relative to the planet and shown as absolute ones. A blank name stays blank
  // in both directions; otherwise an unset file could be resolved into a folder and look as if it
  // had been chosen.
  return stored.trimmed().isEmpty() ? QString() : PlanetRelativeToAbsolutePath(stored, Planet());
}

QString TDialogDeRotationOfVideoStreams::AbsoluteToStored(const QString& path) const {
  return path.trimmed().isEmpty() ? QString() : AbsoluteToPlanetRelativePath(path, Planet());
}

QString TDialogDeRotationOfVideoStreams::SourceVideo() const { return EditAVIFileName->text().trimmed(); }

// Converts a percentage into a thread count by dividing it by the share of one processor. With 8
// processors the step is 100 / 8 = 12, so 100 gives 8.33 and thus 8 threads, 88 gives 7 and 12
// gives 1. With 16 the step is 6 and 100 gives 17, which the clamp cuts to 16. The result is at
// least 1 and at most the processor count.
int TDialogDeRotationOfVideoStreams::ThreadsForShare(int share, int processors) {
  processors = std::clamp(processors, 1, 128);
  const int step = std::max(1, 100 / processors);
  return std::clamp(int(std::nearbyint(double(share) / step)), 1, processors);
}

void TDialogDeRotationOfVideoStreams::SetProcessorCount(int processors) {
  mProcessors = std::clamp(processors, 1, 128);
  // Integer division gives 0 above 100 processors, so the step is held at 1 or more;
  // ThreadsForShare applies the same rule and both have to stay alike.
  mShareStep = std::max(1, 100 / mProcessors);
  // The earlier value is kept and put back, not simply cleared, so that a call made while the flag
  // is already up does not lower it too soon for its caller. The other methods that refill
  // controls follow the same pattern.
  const bool wasInit = mDlgInitialisierung;
  mDlgInitialisierung = true;
  EditNumberOfThreads->setRange(mShareStep, 100);
  EditNumberOfThreads->setSingleStep(mShareStep);
  EditNumberOfThreads->setValue(100);
  mDlgInitialisierung = wasInit;
  // Stored directly as well, since setValue sends no signal when the box already holds 100. It
  // also gives the full count above 100 processors: with 128 the handler of the box would arrive
  // at 100 threads.
  mNumberOfThreads.store(mProcessors);
  // With a single processor there is nothing to share out, so the box and its labels are hidden
  // and the thread count stays 1.
  const bool shown = mProcessors > 1;
  LabelNumberOfCores->setVisible(shown);
  EditNumberOfThreads->setVisible(shown);
  LabelNumberOfThreadsPercent->setVisible(shown);
}

// ---------------------------------------------------------------- controls

void TDialogDeRotationOfVideoStreams::BuildControls() {
  auto* top = new QVBoxLayout(this);
  // The order of the builders is the order of the rows from top to bottom. BuildComputationRow has
  // to follow the other three because it collects their widgets in mIdleControls, and the connect
  // methods come last because they use widgets from all builders.
  BuildSourceRows(top);
  BuildCalibrationPanel(top);
  BuildOutputGroup(top);
  BuildComputationRow(top);
  BuildNamingConventionMenu();
  ConnectFileControls();
  ConnectTimeEdits();
  ConnectOutputEdits();
}

// Video, time span, measurement file and the calibration switch.
void TDialogDeRotationOfVideoStreams::BuildSourceRows(QVBoxLayout* top) {
  auto* in = new QGridLayout;
  int row = 0;
  // The labels are not kept in members. SetDialogTexts finds them again by object name, so a name
  // changed here has to be changed there too, or the label stays without text.
  auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    return l;
  };
  auto tool = [this](const QString& text) {
    auto* b = new QToolButton(this);
    b->setText(text);
    return b;
  };
  EditAVIFileName = new QLineEdit(this);
  // Read-only because a new video has to pass through SetVideoFile, which also works out the time
  // span and the output names. Typing a path would skip those steps.
  EditAVIFileName->setReadOnly(true);
  ButtonSelectAVIFileName = tool(QStringLiteral("..."));
  ButtonViewSourceVideo = tool(QStringLiteral(">"));
  in->addWidget(label("LabAVIFileName"), row, 0);
  in->addWidget(EditAVIFileName, row, 1, 1, 4);
  in->addWidget(ButtonSelectAVIFileName, row, 5);
  in->addWidget(ButtonViewSourceVideo, row++, 6);

  MaskEditDateFrom = new QLineEdit(this);
  MaskEditUTFrom = new QLineEdit(this);
  MaskEditDateTo = new QLineEdit(this);
  MaskEditUTTo = new QLineEdit(this);
  in->addWidget(label("LabelDatFrom"), row, 0);
  in->addWidget(MaskEditDateFrom, row, 1);
  in->addWidget(MaskEditUTFrom, row, 2);
  in->addWidget(label("LabelDateTo"), row, 3);
  in->addWidget(MaskEditDateTo, row, 4);
  in->addWidget(MaskEditUTTo, row++, 5, 1, 2);
  in->addWidget(label("LabelDateMeas"), row, 1);
  in->addWidget(label("LabelUTMeas"), row++, 2);

  EditIMSFileName = new QLineEdit(this);
  EditIMSFileName->setReadOnly(true);
  ButtonSelectIMSFileName = tool(QStringLiteral("..."));
  Open_IMS_MRU_List = tool(QStringLiteral("v"));
  ButtonOpenImageMeasurement = tool(QStringLiteral("ims"));
  PopupMenuFileList = new QMenu(this);
  in->addWidget(label("LabIMSFileName"), row, 0);
  in->addWidget(EditIMSFileName, row, 1, 1, 3);
  in->addWidget(Open_IMS_MRU_List, row, 4, Qt::AlignLeft);
  in->addWidget(ButtonSelectIMSFileName, row, 5);
  in->addWidget(ButtonOpenImageMeasurement, row++, 6);
  ButtonImageCalibration = new QPushButton(this);
  in->addWidget(ButtonImageCalibration, row++, 0, 1, 2, Qt::AlignLeft);
  in->setColumnStretch(1, 1);
  in->setColumnStretch(4, 1);
  top->addLayout(in);
}

void TDialogDeRotationOfVideoStreams::BuildCalibrationPanel(QVBoxLayout* top) {
  PanelCalibration = new QFrame(this);
  PanelCalibration->setFrameShape(QFrame::StyledPanel);
  auto* cal = new QGridLayout(PanelCalibration);
  // The order dark, flat, offset is the index that FrameField and the click handlers expect.
  const char* frameLabels[] = {"LabDarkFrame", "LabFlatFrame", "LabOffsFrame"};
  for (int i = 0; i < 3; ++i) {
    auto* l = new QLabel(PanelCalibration);
    l->setObjectName(QLatin1String(frameLabels[i]));
    EditFrameFileName[i] = new QLineEdit(PanelCalibration);
    EditFrameFileName[i]->setReadOnly(true);
    ButtonSelectFrame[i] = new QToolButton(PanelCalibration);
    ButtonSelectFrame[i]->setText(QStringLiteral("..."));
    ButtonViewFrame[i] = new QToolButton(PanelCalibration);
    ButtonViewFrame[i]->setText(QStringLiteral(">"));
    ButtonDeleteFrame[i] = new QToolButton(PanelCalibration);
    ButtonDeleteFrame[i]->setText(QStringLiteral("X"));
    cal->addWidget(l, i, 0);
    cal->addWidget(EditFrameFileName[i], i, 1);
    cal->addWidget(ButtonSelectFrame[i], i, 2);
    cal->addWidget(ButtonViewFrame[i], i, 3);
    cal->addWidget(ButtonDeleteFrame[i], i, 4);
    // The row index is captured by value, because the click comes long after the loop variable is
    // gone.
    connect(ButtonSelectFrame[i], &QToolButton::clicked, this, [this, i] { SelectFrameClick(i); });
    connect(ButtonViewFrame[i], &QToolButton::clicked, this, [this, i] { ViewFrameClick(i); });
    // Clears the edit alone. The stored name follows with the next UpdateDialog(false), which runs
    // before an interactive start and before settings are saved.
    connect(ButtonDeleteFrame[i], &QToolButton::clicked, this, [this, i] {
      EditFrameFileName[i]->clear();
      UpdateControls();
    });
  }
  cal->setColumnStretch(1, 1);
  top->addWidget(PanelCalibration);
}

// Output kinds and the reference instant; the file rows follow.
void TDialogDeRotationOfVideoStreams::BuildOutputGroup(QVBoxLayout* top) {
  GroupBoxOutput = new QGroupBox(this);
  auto* out = new QGridLayout(GroupBoxOutput);
  int row = 0;
  // These are check boxes despite their names, so both outputs can be chosen for one run. With
  // neither checked, UpdateDialog stores _drNone and UpdateControls keeps the start button
  // disabled.
  RadioButtonOutputVideo = new QCheckBox(GroupBoxOutput);
  RadioButtonStackedImage = new QCheckBox(GroupBoxOutput);
  CheckSaveVideoWithBayerMosaic = new QCheckBox(GroupBoxOutput);
  out->addWidget(RadioButtonOutputVideo, row, 0);
  out->addWidget(RadioButtonStackedImage, row, 1);
  out->addWidget(CheckSaveVideoWithBayerMosaic, row++, 2, 1, 2);
  MaskEditRefDateOutputVideo = new QLineEdit(GroupBoxOutput);
  MaskEditRefTimeOutputVideo = new QLineEdit(GroupBoxOutput);
  // The reference instant is a result, not an input: UpdateOutputNames fills both edits from
  // GetOutputJD, or with blank masks when there is none.
  MaskEditRefDateOutputVideo->setReadOnly(true);
  MaskEditRefTimeOutputVideo->setReadOnly(true);
  LabelSystem = new QLabel(GroupBoxOutput);
  EditSystem = new QLineEdit(GroupBoxOutput);
  EditSystem->setReadOnly(true);
  EditSystem->setMaximumWidth(fontMetrics().averageCharWidth() * 4);
  SpinEditSystem = new QSpinBox(GroupBoxOutput);
  // Longitude systems count from 1. The upper limit depends on the planet and is set by
  // UpdateDialog before the value.
  SpinEditSystem->setMinimum(1);
  SpinEditSystem->setMaximumWidth(fontMetrics().averageCharWidth() * 6);
  auto* refRow = new QHBoxLayout;
  refRow->addWidget(MaskEditRefDateOutputVideo);
  refRow->addWidget(MaskEditRefTimeOutputVideo);
  refRow->addWidget(LabelSystem);
  refRow->addWidget(EditSystem);
  refRow->addWidget(SpinEditSystem);
  refRow->addStretch();
  auto* refLabel = new QLabel(GroupBoxOutput);
  refLabel->setObjectName(QStringLiteral("LabelRefJDOutputVideo"));
  out->addWidget(refLabel, row, 0);
  out->addLayout(refRow, row++, 1, 1, 3);
  // The row counter is handed on so that the file rows continue directly below the reference
  // instant in the same grid.
  BuildOutputFileRows(top, out, row);
}

void TDialogDeRotationOfVideoStreams::BuildOutputFileRows(QVBoxLayout* top, QGridLayout* out, int row) {
  EditOutputVideo = new QLineEdit(GroupBoxOutput);
  EditOutputVideo->setReadOnly(true);
  ButtonViewOutputVideo = new QToolButton(GroupBoxOutput);
  ButtonViewOutputVideo->setText(QStringLiteral(">"));
  out->addWidget(EditOutputVideo, row, 0, 1, 3);
  out->addWidget(ButtonViewOutputVideo, row++, 3);
  EditOutputImage = new QLineEdit(GroupBoxOutput);
  EditOutputImage->setReadOnly(true);
  ButtonViewOutputImage = new QToolButton(GroupBoxOutput);
  ButtonViewOutputImage->setText(QStringLiteral(">"));
  out->addWidget(EditOutputImage, row, 0, 1, 3);
  out->addWidget(ButtonViewOutputImage, row++, 3);
  EditDestDir = new QLineEdit(GroupBoxOutput);
  ButtonDestDir = new QToolButton(GroupBoxOutput);
  ButtonDestDir->setText(QStringLiteral("..."));
  auto* destLabel = new QLabel(GroupBoxOutput);
  destLabel->setObjectName(QStringLiteral("LabDestDir"));
  out->addWidget(destLabel, row, 0);
  out->addWidget(EditDestDir, row, 1, 1, 2);
  out->addWidget(ButtonDestDir, row++, 3);
  EditFileName = new QLineEdit(GroupBoxOutput);
  // The name is composed by the settings from the time, observer and other fields, and would be
  // overwritten by the next UpdateOutputNames, so it cannot be typed. The destination folder above
  // stays editable.
  EditFileName->setReadOnly(true);
  ButtonNamingConvention = new QToolButton(GroupBoxOutput);
  ButtonNamingConvention->setText(QStringLiteral("..."));
  auto* nameLabel = new QLabel(GroupBoxOutput);
  nameLabel->setObjectName(QStringLiteral("LabFileName"));
  out->addWidget(nameLabel, row, 0);
  out->addWidget(EditFileName, row, 1, 1, 2);
  out->addWidget(ButtonNamingConvention, row++, 3);
  EditObserver = new QLineEdit(GroupBoxOutput);
  EditImageInfo = new QLineEdit(GroupBoxOutput);
  auto* obsLabel = new QLabel(GroupBoxOutput);
  obsLabel->setObjectName(QStringLiteral("LabObserver"));
  auto* infoLabel = new QLabel(GroupBoxOutput);
  infoLabel->setObjectName(QStringLiteral("LabImageInfo"));
  out->addWidget(obsLabel, row, 0);
  out->addWidget(EditObserver, row, 1);
  out->addWidget(infoLabel, row, 2);
  out->addWidget(EditImageInfo, row++, 3);
  ImageType = new QComboBox(GroupBoxOutput);
  auto* typeLabel = new QLabel(GroupBoxOutput);
  typeLabel->setObjectName(QStringLiteral("ImageTypeGroup"));
  ButtonOptions = new QPushButton(GroupBoxOutput);
  out->addWidget(typeLabel, row, 0);
  out->addWidget(ImageType, row, 1);
  out->addWidget(ButtonOptions, row++, 3);
  out->setColumnStretch(1, 1);
  out->setColumnStretch(2, 1);
  top->addWidget(GroupBoxOutput, 1);
}

void TDialogDeRotationOfVideoStreams::BuildComputationRow(QVBoxLayout* top) {
  const TComputationButtonRow bottom = AddComputationButtonRow(this, top);
  SettingsGroup = bottom.settingsGroup;
  ResetSettings = bottom.reset;
  SaveSettings = bottom.save;
  RestoreSettings = bottom.load;
  ProgressBar = bottom.progress;
  ButtonExecute = bottom.run;
  ButtonClose = bottom.close;
  ButtonHelp = bottom.help;
  // The processor share sits between the settings and the progress.
  LabelNumberOfCores = new QLabel(this);
  EditNumberOfThreads = new QSpinBox(this);
  LabelNumberOfThreadsPercent = new QLabel(QStringLiteral("%"), this);
  // The positions count from the left, with the settings group at 0. A widget added to the front
  // of that row elsewhere would shift the place of these three.
  bottom.row->insertWidget(1, LabelNumberOfCores);
  bottom.row->insertWidget(2, EditNumberOfThreads);
  bottom.row->insertWidget(3, LabelNumberOfThreadsPercent);
  // Tab order follows creation order by default, and this box is created after the buttons of the
  // row. Without this line it would be reached after them instead of following the load button.
  setTabOrder(RestoreSettings, EditNumberOfThreads);

  // These are disabled during a run. The panel and the group boxes stand for everything inside
  // them, since a disabled parent disables its children. The start button, the help button and the
  // thread share are left out on purpose of use: they have to answer while frames are processed.
  mIdleControls << EditAVIFileName << ButtonSelectAVIFileName << ButtonViewSourceVideo << MaskEditDateFrom
                << MaskEditUTFrom << MaskEditDateTo << MaskEditUTTo << EditIMSFileName << ButtonSelectIMSFileName
                << Open_IMS_MRU_List << ButtonOpenImageMeasurement << ButtonImageCalibration << PanelCalibration
                << GroupBoxOutput << SettingsGroup << ButtonClose;
}

void TDialogDeRotationOfVideoStreams::BuildNamingConventionMenu() {
  PopupMenuNamingConvention = new QMenu(this);
  // The actions are addressed by position from here on, in the two handlers, in the check marks
  // and in SetDialogTexts, so their order is fixed.
  for (const char* name : {"PopUpNamingConvention_Taliskor", "PopUpNamingConvention_PVOL"}) {
    QAction* a = PopupMenuNamingConvention->addAction(QString());
    a->setObjectName(QLatin1String(name));
    a->setCheckable(true);
  }
  const auto naming = PopupMenuNamingConvention->actions();
  connect(naming[0], &QAction::triggered, this, [this] { SetNamingConvention(_ncTaliskor); });
  connect(naming[1], &QAction::triggered, this, [this] { SetNamingConvention(_ncPVOL); });
  // A checkable action flips its own mark when clicked, so choosing the current convention again
  // would clear it. The marks are therefore set from the settings each time the menu opens.
  connect(PopupMenuNamingConvention, &QMenu::aboutToShow, this, [this] {
    const auto actions = PopupMenuNamingConvention->actions();
    actions[0]->setChecked(Settings().mData2.mOutputNamingConvention == _ncTaliskor);
    actions[1]->setChecked(Settings().mData2.mOutputNamingConvention == _ncPVOL);
  });
  connect(ButtonNamingConvention, &QToolButton::clicked, this, [this] {
    PopupMenuNamingConvention->popup(ButtonNamingConvention->mapToGlobal(QPoint(0, ButtonNamingConvention->height())));
  });
}

void TDialogDeRotationOfVideoStreams::ConnectFileControls() {
  // Rebuilt at each opening, from the list in the global configuration, so it shows measurements
  // that were added or removed since the last time. Without a list the menu stays empty.
  connect(PopupMenuFileList, &QMenu::aboutToShow, this, [this] {
    PopupMenuFileList->clear();
    TClassMRUFileList* mru = mGlobalConfig.Data(Planet()).mImageMeasurementConfigMRUList.get();
    if (!mru) return;
    BuildMenu(
        *mru, PopupMenuFileList, false,
        [this](QAction* a) {
          // Menu texts double an ampersand so that it is not taken for an accelerator mark. "M1 &&
          // M2" has to become "M1 & M2" again before it can serve as a path.
          QString stored = a->text();
          stored.replace(QStringLiteral("&&"), QStringLiteral("&"));
          const QString path = PlanetRelativeToAbsolutePath(stored, Planet());
          // Entries whose data is 1 stand for a folder: they open the chooser there, with a slash
          // added when the path has none at its end. Other entries are taken as the measurement
          // file itself.
          if (a->data().toInt() == 1) {
            const QString file = mChooseIms(path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/'));
            if (!file.isEmpty()) SetImsFile(file);
            return;
          }
          SetImsFile(path);
        },
        false);
  });
  connect(Open_IMS_MRU_List, &QToolButton::clicked, this,
          [this] { PopupMenuFileList->popup(EditIMSFileName->mapToGlobal(QPoint(0, EditIMSFileName->height()))); });
  connect(ButtonSelectAVIFileName, &QToolButton::clicked, this, &TDialogDeRotationOfVideoStreams::SelectVideoClick);
  connect(ButtonViewSourceVideo, &QToolButton::clicked, this, &TDialogDeRotationOfVideoStreams::ViewSourceVideoClick);
  connect(ButtonSelectIMSFileName, &QToolButton::clicked, this, &TDialogDeRotationOfVideoStreams::SelectImsClick);
  connect(ButtonOpenImageMeasurement, &QToolButton::clicked, this,
          &TDialogDeRotationOfVideoStreams::OpenImageMeasurementClick);
  connect(ButtonImageCalibration, &QPushButton::clicked, this,
          &TDialogDeRotationOfVideoStreams::ButtonImageCalibrationClick);
  connect(ButtonViewOutputVideo, &QToolButton::clicked, this, &TDialogDeRotationOfVideoStreams::ViewOutputVideoClick);
  connect(ButtonViewOutputImage, &QToolButton::clicked, this, &TDialogDeRotationOfVideoStreams::ViewOutputImageClick);
  connect(ResetSettings, &QPushButton::clicked, this, &TDialogDeRotationOfVideoStreams::ResetClick);
  connect(SaveSettings, &QPushButton::clicked, this, &TDialogDeRotationOfVideoStreams::SaveSettingsClick);
  connect(RestoreSettings, &QPushButton::clicked, this, &TDialogDeRotationOfVideoStreams::LoadSettingsClick);
  connect(ButtonOptions, &QPushButton::clicked, this, &TDialogDeRotationOfVideoStreams::ButtonOptionsClick);
  connect(ButtonExecute, &QPushButton::clicked, this, &TDialogDeRotationOfVideoStreams::ButtonExecuteClick);
  connect(ButtonClose, &QPushButton::clicked, this, &TDialogDeRotationOfVideoStreams::CloseWindow);
  connect(ButtonHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("DeRotationOfVideoStreams")); });
}

// Edits write the settings at once and refresh the output names.
void TDialogDeRotationOfVideoStreams::ConnectTimeEdits() {
  for (QLineEdit* e : {MaskEditDateFrom, MaskEditUTFrom}) {
    // The event filter moves the focus between the four time edits with the Up and Down keys.
    e->installEventFilter(this);
    connect(e, &QLineEdit::textChanged, this, [this] {
      if (mDlgInitialisierung) return;
      // A new start time moves the end time along for a video whose length is known.
      // UpdateTimeSpan raises the flag while it writes the other edits, so this handler is not
      // entered again, and it stores both times itself.
      UpdateTimeSpan(true);
      UpdateOutputNames();
      UpdateControls();
    });
  }
  for (QLineEdit* e : {MaskEditDateTo, MaskEditUTTo}) {
    e->installEventFilter(this);
    connect(e, &QLineEdit::textChanged, this, [this] {
      if (mDlgInitialisierung) return;
      double jd = 0;
      // A time that cannot be read yet, such as a half-typed one, is stored as 0. ShowTime turns 0
      // back into a blank mask, so 0 serves as "not set" throughout.
      Settings().mData.mSourceVideoToJD = GetEndJD(jd) ? jd : 0;
      UpdateOutputNames();
      UpdateControls();
    });
  }
}

void TDialogDeRotationOfVideoStreams::ConnectOutputEdits() {
  connect(EditDestDir, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (mDlgInitialisierung) return;
    // Stored before UpdateOutputNames runs, since that method composes the names from the settings
    // and not from the edits. The other handlers here keep the same order.
    Settings().mDestinationDirRelativ_WIDE = AbsoluteToStored(text.trimmed());
    UpdateOutputNames();
    UpdateControls();
  });
  connect(ButtonDestDir, &QToolButton::clicked, this, [this] {
    TFileDialogRequest request;
    request.mMode = TFileDialogRequest::SelectFolder;
    request.mTitle = Text(_DlgImageComputation28);
    request.mInitialFolder = EditDestDir->text().trimmed().isEmpty() ? mConfig->GetDataPath() : EditDestDir->text();
    // Setting the text fires the handler above, which stores the folder and refreshes the names,
    // so nothing more is needed here.
    if (RunFileDialog(this, request) && !request.mFiles.isEmpty()) EditDestDir->setText(request.mFiles.front());
  });
  connect(EditObserver, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (mDlgInitialisierung) return;
    Settings().mObserver_WIDE = text;
    UpdateOutputNames();
    UpdateControls();
  });
  connect(EditImageInfo, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (mDlgInitialisierung) return;
    Settings().mImageInfo_WIDE = text;
    UpdateOutputNames();
    UpdateControls();
  });
  connect(ImageType, &QComboBox::currentIndexChanged, this, [this](int line) {
    // Qt reports -1 when the box is emptied, and the table has three entries, so the line is
    // checked before it is used as an index.
    if (mDlgInitialisierung || line < 0 || line > 2) return;
    Settings().mData2.mImageFileType = kStackTypeOfLine[line];
    UpdateOutputNames();
    UpdateControls();
  });
  // Works without the flag check, so the read-only number also follows while settings are being
  // loaded. The value itself is stored by UpdateDialog(false).
  connect(SpinEditSystem, &QSpinBox::valueChanged, this,
          [this](int system) { EditSystem->setText(QString::number(system)); });
  // Toggling refreshes the controls but does not store the choice; UpdateDialog(false) combines
  // the boxes into one output type before a run or a save.
  for (QCheckBox* b : {RadioButtonOutputVideo, RadioButtonStackedImage, CheckSaveVideoWithBayerMosaic})
    connect(b, &QCheckBox::toggled, this, [this] {
      if (mDlgInitialisierung) return;
      UpdateControls();
    });
  // The share stays usable while a run goes on: it applies once the frames
  // in hand are done.
  connect(EditNumberOfThreads, &QSpinBox::valueChanged, this,
          [this](int share) { mNumberOfThreads.store(ThreadsForShare(share, mProcessors)); });
}

void TDialogDeRotationOfVideoStreams::SetDialogTexts() {
  QFont font = this->font();
  mConfig->ApplyDialogFont(font);
  setFont(font);
  // Sets the text of a label by its object name and passes over a name that is not found.
  auto set = [this](const char* name, TStringID id) {
    if (auto* l = findChild<QLabel*>(QLatin1String(name))) l->setText(Text(id));
  };
  set("LabAVIFileName", _DlgVideoDeRotating_07);
  set("LabelDatFrom", _DlgVideoDeRotating_08);
  set("LabelDateTo", _DlgVideoDeRotating_09);
  findChild<QLabel*>(QStringLiteral("LabelDateMeas"))->setText(mConfig->GetDateMaskDescr());
  findChild<QLabel*>(QStringLiteral("LabelUTMeas"))->setText(mConfig->GetUTSecMaskDescr());
  set("LabIMSFileName", _DlgVideoDeRotating_10);
  set("LabDarkFrame", _DlgVideoDeRotating_31);
  set("LabFlatFrame", _DlgVideoDeRotating_32);
  set("LabOffsFrame", _DlgVideoDeRotating_35);
  set("LabelRefJDOutputVideo", _DlgVideoDeRotating_12);
  set("LabDestDir", _DlgImageComputation02);
  set("LabFileName", _DlgImageComputation18);
  set("LabObserver", _DlgImageComputation16);
  set("LabImageInfo", _DlgImageComputation17);
  set("ImageTypeGroup", _DlgImageComputation22);
  Open_IMS_MRU_List->setToolTip(Text(_DlgMapComputation50a));
  ButtonImageCalibration->setText(Text(_DlgVideoDeRotating_37));
  LabelNumberOfCores->setText(Text(_DlgVideoDeRotating_25));
  // The same button starts a run and stops it, so its text depends on the state, here as in
  // UpdateControls.
  ButtonExecute->setText(Text(mProcessInProgress ? _DlgConverting_22 : _DlgVideoDeRotating_02));
  SettingsGroup->setTitle(Text(_DlgMeasurementSettingsGroupCaption));
  ResetSettings->setText(Text(_DlgImageComputation05));
  SaveSettings->setText(Text(_DlgMeasurementSaveSettingsCaption));
  RestoreSettings->setText(Text(_DlgMeasurementRestoreSettingsCaption));
  GroupBoxOutput->setTitle(Text(_DlgVideoDeRotating_27));
  RadioButtonOutputVideo->setText(Text(_DlgVideoDeRotating_11));
  RadioButtonStackedImage->setText(Text(_DlgVideoDeRotating_26));
  CheckSaveVideoWithBayerMosaic->setText(Text(_DlgVideoDeRotating_41));
  ButtonDestDir->setToolTip(Text(_DlgImageComputation28));
  ButtonNamingConvention->setToolTip(Text(_DlgImageComputation53));
  LabelSystem->setText(Text(_DlgSelection66));
  ButtonOptions->setText(Text(_DlgProgramSettings34));
  ButtonHelp->setText(Text(_DlgEphemHelpCaption));
  ButtonClose->setText(Text(_DlgImageComputation20));
  const auto naming = PopupMenuNamingConvention->actions();
  naming[0]->setText(Text(_DlgImageComputation54));
  naming[1]->setText(Text(_DlgImageComputation55));
  const bool wasInit = mDlgInitialisierung;
  mDlgInitialisierung = true;
  const int line = ImageType->currentIndex();
  ImageType->clear();
  ImageType->addItems(TClassConfig::GetImagesTypeListFor16BitImages().split(QLatin1Char('\n')));
  ImageType->setCurrentIndex(std::max(0, line));
  for (QLineEdit* e : {MaskEditDateFrom, MaskEditDateTo, MaskEditRefDateOutputVideo})
    SetEditMask(e, mConfig->GetDateMask());
  for (QLineEdit* e : {MaskEditUTFrom, MaskEditUTTo, MaskEditRefTimeOutputVideo})
    SetEditMask(e, mConfig->GetUTSecMask());
  QFont numbers = MaskEditDateFrom->font();
  mConfig->mNumberFont.CopyToFont(numbers);
  // The casts give the braced list one element type; with a mix of line edits and a spin box the
  // loop would not compile.
  for (QWidget* w :
       {static_cast<QWidget*>(MaskEditDateFrom), static_cast<QWidget*>(MaskEditUTFrom),
        static_cast<QWidget*>(MaskEditDateTo), static_cast<QWidget*>(MaskEditUTTo),
        static_cast<QWidget*>(MaskEditRefDateOutputVideo), static_cast<QWidget*>(MaskEditRefTimeOutputVideo),
        static_cast<QWidget*>(EditNumberOfThreads), static_cast<QWidget*>(EditSystem)})
    w->setFont(numbers);
  // The date and time edits keep room for their whole text in a narrow window.
  const QFontMetrics digits(numbers);
  const int room = digits.averageCharWidth() * 2 + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  // Just a valid date for measuring: the width of its formatted text, plus the margin above,
  // becomes the minimum width of the edits.
  const double sample = 2451545.0;
  for (QLineEdit* e : {MaskEditDateFrom, MaskEditDateTo, MaskEditRefDateOutputVideo})
    e->setMinimumWidth(digits.horizontalAdvance(mConfig->GetDatumStrForIntSec(sample)) + room);
  for (QLineEdit* e : {MaskEditUTFrom, MaskEditUTTo, MaskEditRefTimeOutputVideo})
    e->setMinimumWidth(digits.horizontalAdvance(mConfig->GetUTStrForIntSec(sample)) + room);
  mDlgInitialisierung = wasInit;
  UpdateTitle();
}

void TDialogDeRotationOfVideoStreams::UpdateTitle() {
  QString name = FromStoredPath(mConfig->Data(Planet()).mDeRotationOfVideoStreamsSettingsFileNameRelativ_WIDE);
  // Removes the folder and the last suffix: "night/run.2.drs" appears in the title as "run.2".
  // Without a settings file the title is the plain caption.
  name = QFileInfo(name).completeBaseName();
  setWindowTitle(WithoutAcceleratorMark(Text(_DlgVideoDeRotating_01)) +
                 (name.isEmpty() ? QString() : QStringLiteral("  ") + name + QLatin1Char(' ')));
}

// ---------------------------------------------------------------- settings and controls

void TDialogDeRotationOfVideoStreams::ShowTime(QLineEdit* date, QLineEdit* time, double jd) {
  // Shows a Julian date in the two edits, or blank masks when it is 0, negative or outside the
  // ephemeris range. The text has whole seconds, so reading it back can differ from the given
  // value by a fraction of a second.
  if (jd > 0 && IsJDInEphemerisRange(jd)) {
    date->setText(mConfig->GetDatumStrForIntSec(jd));
    time->setText(mConfig->GetUTStrForIntSec(jd));
  } else {
    date->setText(mConfig->GetDateBlankMask());
    time->setText(mConfig->GetUTSecBlankMask());
  }
}

// Reads the start edits into a Julian date: the date part plus the time of day as a fraction of a
// day, so 2460000.5 with 06:00 gives 2460000.75. When either part cannot be read it returns false
// and leaves jd as it was, which is why callers pick their own fallback.
bool TDialogDeRotationOfVideoStreams::GetStartJD(double& jd) const {
  double date = 0, time = 0;
  if (!mConfig->GetJD_FromDatumStr(MaskEditDateFrom->text(), date, true, false) ||
      !mConfig->GetJD_FromUTStr(MaskEditUTFrom->text(), time))
    return false;
  jd = date + time;
  return true;
}

// The counterpart for the end edits, with the same rule that jd is left alone on failure.
bool TDialogDeRotationOfVideoStreams::GetEndJD(double& jd) const {
  double date = 0, time = 0;
  if (!mConfig->GetJD_FromDatumStr(MaskEditDateTo->text(), date, true, false) ||
      !mConfig->GetJD_FromUTStr(MaskEditUTTo->text(), time))
    return false;
  jd = date + time;
  return true;
}

void TDialogDeRotationOfVideoStreams::UpdateDialog(bool toControls) {
  TClassConfigDeRotationOfVideoStreams& s = Settings();
  if (!toControls) {
    // While the controls are being filled they hold a mix of old and new values, so storing them
    // is refused.
    if (mDlgInitialisierung) return;
    // Folder, observer, image info and image type are not stored here because their change
    // handlers do so at each edit. The rest is collected from the controls.
    s.mSourceVideoFileNameRelativ_WIDE = AbsoluteToStored(EditAVIFileName->text());
    s.mSourceImageMesurementSettigsFileNameRelativ_WIDE = AbsoluteToStored(EditIMSFileName->text());
    for (int i = 0; i < 3; ++i) FrameField(s, i) = AbsoluteToStored(EditFrameFileName[i]->text());
    double jd = 0;
    s.mData.mSourceVideoFromJD = GetStartJD(jd) ? jd : 0;
    s.mData.mSourceVideoToJD = GetEndJD(jd) ? jd : 0;
    const bool video = RadioButtonOutputVideo->isChecked(), stack = RadioButtonStackedImage->isChecked();
    // Two check boxes become one of four values: both, video alone, stack alone or none. The
    // reverse step below sets each box from the two values that include it.
    s.mData.mDeRotationOutputType = video && stack ? _drStackedImage_and_Video
                                    : video        ? _drVideo
                                    : stack        ? _drStackedImage
                                                   : _drNone;
    s.mData.mSaveVideoWithBayerMosaic = CheckSaveVideoWithBayerMosaic->isChecked();
    s.mData.mReferenceSystem = uint8_t(SpinEditSystem->value());
    return;
  }
  const bool wasInit = mDlgInitialisierung;
  mDlgInitialisierung = true;
  UpdateTitle();
  EditAVIFileName->setText(StoredToAbsolute(s.mSourceVideoFileNameRelativ_WIDE));
  EditIMSFileName->setText(StoredToAbsolute(s.mSourceImageMesurementSettigsFileNameRelativ_WIDE));
  for (int i = 0; i < 3; ++i) EditFrameFileName[i]->setText(StoredToAbsolute(FrameField(s, i)));
  ShowTime(MaskEditDateFrom, MaskEditUTFrom, s.mData.mSourceVideoFromJD);
  ShowTime(MaskEditDateTo, MaskEditUTTo, s.mData.mSourceVideoToJD);
  const TDeRotationOutputType type = s.mData.mDeRotationOutputType;
  RadioButtonOutputVideo->setChecked(type == _drVideo || type == _drStackedImage_and_Video);
  RadioButtonStackedImage->setChecked(type == _drStackedImage || type == _drStackedImage_and_Video);
  CheckSaveVideoWithBayerMosaic->setChecked(s.mData.mSaveVideoWithBayerMosaic);
  EditDestDir->setText(StoredToAbsolute(s.mDestinationDirRelativ_WIDE));
  EditFileName->setText(s.mImageFileName_WIDE);
  EditObserver->setText(s.mObserver_WIDE);
  EditImageInfo->setText(s.mImageInfo_WIDE);
  // The reverse of kStackTypeOfLine: a type that is neither PNG nor TIFF is shown as the first
  // line, FITS.
  ImageType->setCurrentIndex(s.mData2.mImageFileType == _itPNG ? 1 : s.mData2.mImageFileType == _itTIFF ? 2 : 0);
  // The limit is set before the value, since a spin box cuts a value to its current range: system
  // 3 would show as 2 if the limit of a planet with two systems were still in force. At least 1
  // keeps the range valid when the planet has no system.
  SpinEditSystem->setMaximum(std::max(1, NumberOfLongitudeSystems(Planet())));
  SpinEditSystem->setValue(s.mData.mReferenceSystem);
  // Written directly because the spin box sends no change signal when it already held this value.
  EditSystem->setText(QString::number(SpinEditSystem->value()));
  UpdateOutputNames();
  mDlgInitialisierung = wasInit;
}

// Works out when the recording began and ended, from the file name, the AVI frame rate or the SER
// time stamps, and stores the outcome in the settings. With keepStart a start time already shown
// is left as it is and only the end may be refreshed; without it, as for a newly chosen video,
// both are set anew.
void TDialogDeRotationOfVideoStreams::UpdateTimeSpan(bool keepStart) {
  const bool wasInit = mDlgInitialisierung;
  mDlgInitialisierung = true;
  QLineEdit* times[] = {MaskEditDateFrom, MaskEditUTFrom, MaskEditDateTo, MaskEditUTTo};
  // Unlocked first, because the previous video may have locked them and the present one may have
  // no time stamps.
  for (QLineEdit* e : times) e->setReadOnly(false);
  const QString video = SourceVideo();
  const bool exists = !video.isEmpty() && QFileInfo(video).isFile();
  QString observer, filter;
  int year = 0, month = 0, day = 0, hour = 0;
  double minutes = 0, nameJD = -1;
  // A time in the file name counts when the file exists, the name could be parsed and the
  // resulting Julian date is positive.
  const bool nameTime = exists &&
                        GetImageInfoFromFileName(video, observer, year, month, day, hour, minutes, nameJD, filter) &&
                        nameJD > 0;
  bool startKnown = nameTime;
  bool timeInfo = false;
  const TVideoType type = Settings().GetInputVideoType();
  TAVIReader avi(mConfig->mGlobalData3.mUseOldVideoForWindows);
  bool aviOpen = false;
  TClassSERFile ser(video);
  bool serStamps = false;
  int64_t minStamp = 0, maxStamp = 0;
  if (exists && type == _vtAVI) {
    // The frame rate has to be positive because the end time is computed by dividing by it.
    aviOpen = avi.Open(video) && avi.GetFrameRateInFramesPerSecond() > 0;
    timeInfo = aviOpen;
  } else if (exists && type == _vtSER) {
    serStamps = ser.OpenForRead() && ser.HasValidTimeStamps();
    // A valid stamp table is not enough: the first and last stamp also have to be read before the
    // end of the recording counts as known.
    timeInfo = serStamps && ser.GetMinMaxFrameTimeInUTC(minStamp, maxStamp);
    if (serStamps && ser.GetHeaderInfo().mStartTime_UTC > 0) startKnown = true;
  }
  // The end is blanked when it is about to be computed or when the video is new. For a kept start
  // without timing information, an end typed by the user survives.
  if (timeInfo || !keepStart) ShowTime(MaskEditDateTo, MaskEditUTTo, 0);
  if (!keepStart) ShowTime(MaskEditDateFrom, MaskEditUTFrom, nameTime ? nameJD : 0);
  double start = 0;
  // The end is the start plus the running time in days. For example, 3600 frames at 30 per second
  // last 120 seconds, and 120 / 86400 adds about 0.00139 days. Without a readable start the end
  // stays blank.
  if (aviOpen && GetStartJD(start))
    ShowTime(MaskEditDateTo, MaskEditUTTo,
             start + avi.GetNumberOfFrames() / avi.GetFrameRateInFramesPerSecond() / 86400.0);
  if (serStamps) {
    const int64_t headerStart = ser.GetHeaderInfo().mStartTime_UTC;
    // For a new video the SER time replaces the one taken from the file name. The earliest stamp
    // is used when the stamps could be read, otherwise the start time in the header, and a header
    // time of 0 or less leaves the edits as they are.
    if (!keepStart && headerStart > 0)
      ShowTime(MaskEditDateFrom, MaskEditUTFrom, TClassSERFile::GetJDFromFrameTime(timeInfo ? minStamp : headerStart));
    if (timeInfo && GetStartJD(start)) {
      ShowTime(MaskEditDateTo, MaskEditUTTo, TClassSERFile::GetJDFromFrameTime(maxStamp));
      // The stamps give the real times, so the edits are locked against typing.
      for (QLineEdit* e : times) e->setReadOnly(true);
    }
  }
  (void)startKnown;
  double jd = 0;
  // Both times are taken back from the edits, so the settings hold what is shown, in whole
  // seconds, and 0 for a blank or unreadable time.
  Settings().mData.mSourceVideoFromJD = GetStartJD(jd) ? jd : 0;
  Settings().mData.mSourceVideoToJD = GetEndJD(jd) ? jd : 0;
  for (QLineEdit* e : times) {
    QPalette p = e->palette();
    // A locked edit gets a tinted background, while an editable one takes the window's normal base
    // colour, which also removes the tint left by an earlier video.
    p.setColor(QPalette::Base, e->isReadOnly() ? QColor(255, 251, 240) : palette().color(QPalette::Base));
    e->setPalette(p);
  }
  mDlgInitialisierung = wasInit;
}

QString TDialogDeRotationOfVideoStreams::GetOutputVideoBaseName() const {
  const QString name = Settings().GetOutputVideoFileName(mConfig->mGlobalData3.mUseOldVideoForWindows,
                                                         mConfig->mGlobalData6.mWriteSERFilesVersion2);
  return name.isEmpty() ? QString() : QFileInfo(name).completeBaseName();
}

// Derives the reference instant and the output names from the settings, so values have to be
// stored before this is called. It also writes the composed image name back into the settings,
// even when UpdateDialog calls it merely to fill the controls.
void TDialogDeRotationOfVideoStreams::UpdateOutputNames() {
  TClassConfigDeRotationOfVideoStreams& s = Settings();
  const bool wasInit = mDlgInitialisierung;
  mDlgInitialisierung = true;
  double jd = 0;
  if (s.GetOutputJD(jd)) {
    MaskEditRefDateOutputVideo->setText(mConfig->GetDatumStrForIntSec(jd));
    MaskEditRefTimeOutputVideo->setText(mConfig->GetUTStrForIntSec(jd));
  } else {
    MaskEditRefDateOutputVideo->setText(mConfig->GetDateBlankMask());
    MaskEditRefTimeOutputVideo->setText(mConfig->GetUTSecBlankMask());
  }
  s.mImageFileName_WIDE = s.GetOutputImageFileName();
  EditFileName->setText(s.mImageFileName_WIDE);
  EditOutputVideo->setText(s.GetOutputVideoFileName(mConfig->mGlobalData3.mUseOldVideoForWindows,
                                                    mConfig->mGlobalData6.mWriteSERFilesVersion2));
  EditOutputImage->setText(s.GetOutputStackedImageFileName());
  mDlgInitialisierung = wasInit;
}

// Lists the files that a video run writes, for the overwrite check and for the viewer. Usually
// that is one name. A split RGB video with SER version 2 and no Bayer mosaic becomes three, built
// by SplitFileName with the red, green and blue suffixes. The Bayer choice is read from its check
// box and not from the settings, so the controls have to be filled first.
QStringList TDialogDeRotationOfVideoStreams::OutputVideoFiles() const {
  const TClassConfigDeRotationOfVideoStreams& s = Settings();
  const QString name = s.GetOutputVideoFileName(mConfig->mGlobalData3.mUseOldVideoForWindows,
                                                mConfig->mGlobalData6.mWriteSERFilesVersion2);
  if (name.isEmpty()) return {};
  const TVideoType type =
      s.GetOutputVideoType(mConfig->mGlobalData3.mUseOldVideoForWindows, mConfig->mGlobalData6.mWriteSERFilesVersion2);
  if (type == _vtSER_RGB_Split && mConfig->mGlobalData6.mWriteSERFilesVersion2 &&
      !CheckSaveVideoWithBayerMosaic->isChecked()) {
    QStringList files;
    for (const char* suffix : {"-red.ser", "-green.ser", "-blue.ser"})
      files << TClassSERFileWithRGBSplit::SplitFileName(name, QLatin1String(suffix));
    return files;
  }
  return {name};
}

bool TDialogDeRotationOfVideoStreams::OutputVideoExists() const {
  // One existing part of a split video is enough, as the viewer passes over those that are absent.
  for (const QString& f : OutputVideoFiles())
    if (QFileInfo::exists(f)) return true;
  return false;
}

void TDialogDeRotationOfVideoStreams::UpdateControls() {
  const bool running = mProcessInProgress;
  double start = 0, end = 0;
  // Both times have to be readable and in order; an equal start and end is accepted.
  const bool times = GetStartJD(start) && GetEndJD(end) && end >= start;
  const bool video = RadioButtonOutputVideo->isChecked(), stack = RadioButtonStackedImage->isChecked();
  const QString ims = EditIMSFileName->text();
  const bool ready =
      times && QFileInfo(SourceVideo()).isFile() && !ims.isEmpty() && QFileInfo(ims).isFile() && (video || stack);
  // The general rule comes first, and the lines below narrow it for single controls. The buttons
  // for the source video and the measurement are in this list too, so the other order would enable
  // them without a file.
  for (QWidget* w : mIdleControls) w->setEnabled(!running);
  // During a run the button has to stay enabled whatever the inputs say, because it is then the
  // way to stop.
  ButtonExecute->setEnabled(running || ready);
  ButtonExecute->setText(Text(running ? _DlgConverting_22 : _DlgVideoDeRotating_02));
  ProgressBar->setVisible(running);
  ButtonViewSourceVideo->setEnabled(!running && QFileInfo(SourceVideo()).isFile());
  // The disk is asked at each refresh, so the view buttons come alive when a finished run has
  // written its files.
  ButtonViewOutputVideo->setEnabled(!running && video && OutputVideoExists());
  ButtonViewOutputImage->setEnabled(!running && stack && QFileInfo(EditOutputImage->text()).isFile());
  for (int i = 0; i < 3; ++i)
    ButtonViewFrame[i]->setEnabled(!running && QFileInfo(EditFrameFileName[i]->text()).isFile());
  ButtonOpenImageMeasurement->setEnabled(!running && !ims.isEmpty() && QFileInfo(ims).isFile());
  PanelCalibration->setVisible(mExtendedDialog);
  ShowRunGlyph(ButtonExecute, running);
  ButtonImageCalibration->setIcon(style()->standardIcon(mExtendedDialog ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
  EditOutputVideo->setEnabled(video && !running);
  EditOutputImage->setEnabled(stack && !running);
  // The longitude system is offered for Venus alone, and there only when it has more than one.
  const bool system = Planet() == _Venus && NumberOfLongitudeSystems(Planet()) > 1;
  LabelSystem->setVisible(system);
  EditSystem->setVisible(system);
  SpinEditSystem->setVisible(system);
  ApplyMinimumSize();
}

void TDialogDeRotationOfVideoStreams::ApplyMinimumSize() {
  // Limits stay off while the window is minimised.
  if (FormFrame(this)->isMinimized()) return;
  // Showing or hiding the calibration panel changes the space needed. Activating the layout makes
  // it recompute at once; otherwise the size read on the next line could still be the old one.
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  layout()->activate();
  setMinimumSize(layout()->totalMinimumSize());
}

// ---------------------------------------------------------------- inputs

void TDialogDeRotationOfVideoStreams::SetVideoFile(const QString& file) {
  // The edit and the settings are both set before UpdateTimeSpan, which reads the path from the
  // edit and asks the settings for the video type. The new times then feed the output names.
  EditAVIFileName->setText(file);
  Settings().mSourceVideoFileNameRelativ_WIDE = AbsoluteToStored(file);
  UpdateTimeSpan(false);
  UpdateOutputNames();
  UpdateControls();
}

void TDialogDeRotationOfVideoStreams::SelectVideoClick() {
  if (mProcessInProgress) return;
  const QString filter = Text(_DlgSaveMovie10) + QStringLiteral("|*.avi;*.ser|") + Text(_DlgSaveMovie11) +
                         QStringLiteral(" (*.avi)|*.avi|") + Text(_DlgSaveMovie12) + QStringLiteral(" (*.ser)|*.ser");
  // The dialog starts in the folder of the current video, or in the data folder when none is set.
  const QString current = SourceVideo();
  const QString file = mChooseVideo(Text(_DlgVideoDeRotating_06), filter,
                                    current.isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(current));
  if (!file.isEmpty()) SetVideoFile(file);
}

// Explains why a measurement was refused. If a planet other than the current one can be read from
// the file, the message names it; if not, a general text is shown.
void TDialogDeRotationOfVideoStreams::ReportUnloadable(const QString& file) {
  TPlanet other = _Unknown;
  TClassConfigImageMeasurement probe{TPlanet(Planet())};
  if (probe.ReadPlanet(file, other) && other != Planet() && other != _Unknown)
    mShowError(Text(_DlgSelection05) + file + FormatText(Text(_DlgSelection06a), {mConfig->PlanetName(other)}));
  else
    mShowError(Text(_DlgMeasurement05) + file + Text(_DlgMeasurement06));
}

// Loads the measurement into a local object simply to find out whether it suits this planet, and
// then keeps its path. A file that fails is reported and dropped from the recent files, and the
// previous choice stays in force; one that loads is added to them.
void TDialogDeRotationOfVideoStreams::SetImsFile(const QString& file) {
  TClassMRUFileList* mru = mGlobalConfig.Data(Planet()).mImageMeasurementConfigMRUList.get();
  TClassConfigImageMeasurement ims{TPlanet(Planet())};
  // Another body's or an unreadable measurement is named and not taken.
  if (!ims.LoadData(file)) {
    ReportUnloadable(file);
    if (mru) mru->Remove(file);
    return;
  }
  EditIMSFileName->setText(file);
  Settings().mSourceImageMesurementSettigsFileNameRelativ_WIDE = AbsoluteToStored(file);
  if (mru) mru->Add(file);
  UpdateOutputNames();
  UpdateControls();
}

void TDialogDeRotationOfVideoStreams::SelectImsClick() {
  if (mProcessInProgress) return;
  const QString current = EditIMSFileName->text();
  // The start folder is that of the current measurement, else that of the video, else the data
  // folder.
  QString start = current.isEmpty() ? SourceVideo() : current;
  start = start.isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(start);
  const QString file = mChooseIms(start);
  if (!file.isEmpty()) SetImsFile(file);
}

void TDialogDeRotationOfVideoStreams::SetCalibrationFrame(int which, const QString& file) {
  // Checked before use, since FrameField would take any larger index for the offset frame and the
  // array of edits has three entries.
  if (which < 0 || which > 2) return;
  EditFrameFileName[which]->setText(file);
  FrameField(Settings(), which) = AbsoluteToStored(file);
  UpdateControls();
}

void TDialogDeRotationOfVideoStreams::SelectFrameClick(int which) {
  if (mProcessInProgress) return;
  const QString current = EditFrameFileName[which]->text();
  const QString base = current.isEmpty() ? SourceVideo() : current;
  const QString file = mChooseFrame(base.isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(base));
  if (!file.isEmpty()) SetCalibrationFrame(which, file);
}

void TDialogDeRotationOfVideoStreams::ViewSourceVideoClick() {
  if (QFileInfo(SourceVideo()).isFile()) mPlayVideo(SourceVideo());
}

void TDialogDeRotationOfVideoStreams::ViewOutputVideoClick() {
  if (mProcessInProgress) return;
  // A split RGB video opens one player for each of its parts that exists.
  for (const QString& f : OutputVideoFiles())
    if (QFileInfo(f).isFile()) mPlayVideo(f);
}

void TDialogDeRotationOfVideoStreams::ViewOutputImageClick() {
  if (!mProcessInProgress && QFileInfo(EditOutputImage->text()).isFile()) mShowImageFile(EditOutputImage->text());
}

void TDialogDeRotationOfVideoStreams::ViewFrameClick(int which) {
  if (QFileInfo(EditFrameFileName[which]->text()).isFile()) mShowImageFile(EditFrameFileName[which]->text());
}

void TDialogDeRotationOfVideoStreams::OpenImageMeasurementClick() {
  const QString file = EditIMSFileName->text();
  TClassConfigImageMeasurement ims{TPlanet(Planet())};
  // The file is read again here, as it may have changed or vanished since it was chosen. Nothing
  // global is touched unless it loads.
  if (mProcessInProgress || file.isEmpty() || !ims.LoadData(file)) return;
  TConfigData& global = mGlobalConfig.Data(Planet());
  if (global.mImageMeasurementConfigMRUList) global.mImageMeasurementConfigMRUList->Add(file);
  // Goes into the global configuration and not into this window's own one, because the global one
  // is what the hook below receives.
  global.mImageMeasurementConfig->CopyData(ims, false);
  global.mImageMeasurementSettingsFileNameRelativ_WIDE = AbsoluteToStored(file);
  if (sOpenImageMeasurement) sOpenImageMeasurement(mGlobalConfig, this);
}

void TDialogDeRotationOfVideoStreams::ButtonImageCalibrationClick() {
  // The window grows or shrinks by the panel; the other controls keep their room.
  QWidget* frame = FormFrame(this);
  // Both heights are taken before the switch, since UpdateControls shows or hides the panel and
  // sets new size limits. A hidden panel has no useful height yet, so its size hint is used.
  const int height = frame->height();
  const int panel =
      (PanelCalibration->isVisible() ? PanelCalibration->height() : PanelCalibration->sizeHint().height()) +
      layout()->spacing();
  mExtendedDialog = !mExtendedDialog;
  UpdateControls();
  // A frame of 600 with a panel of 120 and a spacing of 6 grows to 726 and returns to 600 at the
  // next click. Minimised, maximised and full-screen frames keep their size.
  if (!(frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
    frame->resize(frame->width(), std::max(frame->minimumHeight(), height + (mExtendedDialog ? panel : -panel)));
}

void TDialogDeRotationOfVideoStreams::SetNamingConvention(int convention) {
  Settings().mData2.mOutputNamingConvention = TNamingConvention(convention);
  UpdateOutputNames();
  UpdateControls();
}

void TDialogDeRotationOfVideoStreams::ButtonOptionsClick() {
  if (mProcessInProgress) return;
  TDialog_DeRotationOfVideoStreams_Options dialog(this, *mConfig);
  dialog.exec();
}

// ---------------------------------------------------------------- settings files

void TDialogDeRotationOfVideoStreams::ResetClick() {
  if (mProcessInProgress || !mAskYesNo(Text(_DlgVideoDeRotating_13), false)) return;
  // The reset values no longer belong to the settings file. Its name is cleared before
  // UpdateDialog so that it also disappears from the title.
  mConfig->Data(Planet()).mDeRotationOfVideoStreamsSettingsFileNameRelativ_WIDE.clear();
  Settings().ResetData();
  UpdateDialog(true);
  UpdateControls();
}

// Proposes the name of the output video with the settings suffix, in the folder of the last
// settings file. With "a/old.drs" as last file and "run1" as base name this gives "a/run1.drs".
// Without an output name the last file is proposed again, and that may be empty.
QString TDialogDeRotationOfVideoStreams::GetDefaultSettingsFileName() const {
  const QString last = StoredToAbsolute(mConfig->Data(Planet()).mDeRotationOfVideoStreamsSettingsFileNameRelativ_WIDE);
  const QString base = GetOutputVideoBaseName();
  if (!base.isEmpty()) {
    const QString folder = last.isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(last);
    return QDir(folder).filePath(base + QStringLiteral(".drs"));
  }
  return last;
}

// Collects the controls first, so the file holds what is on the screen. The XML form is tried only
// after the settings file was written, and a failure of either counts as a failure of the whole:
// the current file name then stays as it was.
bool TDialogDeRotationOfVideoStreams::SaveSettingsFile(const QString& fileName) {
  UpdateDialog(false);
  // The settings and their XML form go together, each written under a
  // temporary name first.
  if (!Settings().SaveData(fileName) ||
      !Settings().SaveAsXMLFile(fileName + QStringLiteral(".xml"), TClassConfig::GetApplicationVersionString())) {
    mShowError(Text(_DlgSelection13) + fileName + Text(_DlgSelection14));
    return false;
  }
  mConfig->Data(Planet()).mDeRotationOfVideoStreamsSettingsFileNameRelativ_WIDE = AbsoluteToStored(fileName);
  // Refreshes the title, which shows the name of the file just saved.
  UpdateDialog(true);
  UpdateControls();
  return true;
}

void TDialogDeRotationOfVideoStreams::SaveSettingsClick() {
  if (mProcessInProgress) return;
  // The proposed name is composed from the settings, so the controls have to be stored before it
  // is asked for.
  UpdateDialog(false);
  QString name = mChooseSettingsFile(GetDefaultSettingsFileName(), true);
  if (name.isEmpty()) return;
  // The suffix is added only when there is none: "run1" becomes "run1.drs", while "run1.txt" is
  // left alone.
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".drs");
  if (!mGlobalConfig.mGlobalData.mSkipOverwriteQuestions && QFileInfo::exists(name) &&
      !mAskYesNo(Text(_DlgMapComputation05) + DoubleAmpersands(name) + Text(_DlgMapComputation10a), true))
    return;
  SaveSettingsFile(name);
}

bool TDialogDeRotationOfVideoStreams::LoadSettingsFile(const QString& fileName) {
  if (!Settings().LoadData(fileName)) {
    // A second look at the file separates two cases: it belongs to another planet, which is then
    // named, or it cannot be used at all.
    TPlanet other = _Unknown;
    TClassConfigDeRotationOfVideoStreams probe{TPlanet(Planet())};
    if (probe.ReadPlanet(fileName, other) && IsRealPlanet(other) && other != Planet())
      mShowError(Text(_DlgSelection05) + fileName + FormatText(Text(_DlgSelection06a), {mConfig->PlanetName(other)}));
    else
      mShowError(Text(_DlgSelection05) + fileName + Text(_DlgSelection06));
    return false;
  }
  mConfig->Data(Planet()).mDeRotationOfVideoStreamsSettingsFileNameRelativ_WIDE = AbsoluteToStored(fileName);
  // Fills the controls before the time span is worked out, because UpdateTimeSpan takes the video
  // path and the kept start time from the edits.
  UpdateDialog(true);
  UpdateTimeSpan(true);
  UpdateControls();
  return true;
}

void TDialogDeRotationOfVideoStreams::LoadSettingsClick() {
  if (mProcessInProgress) return;
  const QString last = StoredToAbsolute(mConfig->Data(Planet()).mDeRotationOfVideoStreamsSettingsFileNameRelativ_WIDE);
  const QString name = mChooseSettingsFile(last, false);
  if (!name.isEmpty()) LoadSettingsFile(name);
}

// ---------------------------------------------------------------- runs

bool TDialogDeRotationOfVideoStreams::SettleOutputs(bool& overwrite) {
  // Gathers the files the run would write and decides whether it may go on. False means it must
  // not: mRetStr then has the reason, except for a cancelled macro, where mCancel is raised
  // instead. On true, overwrite tells the engine whether existing files may be replaced.
  const TClassConfigDeRotationOfVideoStreams& s = Settings();
  QStringList outputs;
  if (s.mData.mDeRotationOutputType == _drVideo || s.mData.mDeRotationOutputType == _drStackedImage_and_Video)
    outputs << OutputVideoFiles();
  if (s.mData.mDeRotationOutputType == _drStackedImage || s.mData.mDeRotationOutputType == _drStackedImage_and_Video) {
    const QString stack = s.GetOutputStackedImageFileName();
    outputs << stack;
    // The stacked image is accompanied by a measurement file and its XML form, which are checked
    // like the image itself.
    if (!stack.isEmpty())
      outputs << StackMeasurementFileName(stack) << StackMeasurementFileName(stack) + QStringLiteral(".xml");
  }
  const QString input = SourceVideo();
  const QString sourceIms = StoredToAbsolute(s.mSourceImageMesurementSettigsFileNameRelativ_WIDE);
  overwrite = (mMacroMode && mOverwriteOutputFilesInMacroMode) || mConfig->mGlobalData.mSkipOverwriteQuestions;
  // Comes before the question of overwriting, so that neither a macro option nor the setting that
  // skips the questions can let the run write over its own video or measurement.
  for (const QString& out : outputs) {
    if (!out.isEmpty() && IsSameFile(out, input)) {
      mRetStr = FormatText(Text(_DlgVideoDeRotationOutputIsInput), {out});
      return false;
    }
    if (!out.isEmpty() && IsSameFile(out, sourceIms)) {
      mRetStr = FormatText(Text(_DlgVideoDeRotationOutputIsSourceIms), {out});
      return false;
    }
  }
  if (overwrite) return true;
  bool asked = false;
  for (const QString& out : outputs) {
    // Files that do not exist need no consent, and an empty name stands for an output that is not
    // known yet.
    if (out.isEmpty() || !QFileInfo::exists(out)) continue;
    asked = true;
    const QString question = Text(_DlgMapComputation05) + DoubleAmpersands(out) + Text(_DlgMapComputation10a);
    if (mMacroMode) {
      // As every macro entry asks: No keeps the output and skips the entry,
      // Cancel ends the macro.
      const int answer = AskYesNoCancel(mConfig.get(), windowTitle(), question, tkbYes);
      if (answer == mrYes) continue;
      // No and Cancel both stop this run, but No marks the output as kept and gives a reason,
      // while any other answer raises the cancel flag.
      mOutputKept = answer == mrNo;
      if (mOutputKept)
        mRetStr = FormatText(Text(_MacroOutputKeptEntrySkipped), {out});
      else
        mCancel.Raise();
      return false;
    }
    if (!mAskYesNo(question, true)) {
      mRetStr = FormatText(Text(_DlgVideoDeRotationOutputExists), {out});
      return false;
    }
  }
  // True only when an existing file was found and its replacement agreed to. If no output existed,
  // the engine is told not to overwrite.
  overwrite = asked;
  return true;
}

void TDialogDeRotationOfVideoStreams::ButtonExecuteClick() {
  // A click during a run is a request to stop, confirmed by the user unless this is a macro. It
  // only raises the signals; the call that started the run is still waiting below and does the
  // tidying up.
  if (mProcessInProgress) {
    if (mMacroMode || mAskYesNo(Text(_DlgSelection90), false)) {
      mCancel.Raise();
      mProgress.RequestStop();
    }
    return;
  }
  mRetStr.clear();
  mOutputKept = false;
  // A stop left over from an earlier run must not end this one. In a macro the cancel state is
  // left alone.
  if (!mMacroMode) mCancel.LowerOwn();
  // A macro runs the times stored in its file, not the whole seconds shown.
  if (!mMacroMode) UpdateDialog(false);
  // SettleOutputs takes the names from the settings, so they are derived anew from the values just
  // stored or loaded.
  UpdateOutputNames();
  if (!mMacroMode) UpdateControls();
  // UpdateControls has just judged the inputs and put the result into the button, so its state is
  // the test of readiness, also for a start by key. A macro goes on without this test.
  if (!mMacroMode && !ButtonExecute->isEnabled()) return;
  bool overwrite = false;
  if (!SettleOutputs(overwrite)) {
    if (!mMacroMode) mShowError(mRetStr);
    return;
  }
  // Set before UpdateControls, which reads it to lock the inputs and to turn the start button into
  // the stop button.
  mProcessInProgress = true;
  UpdateControls();
  if (mMacroMode && isVisible()) showMinimized();
  // The engine works on a copy of the configuration; the share reaches it
  // through the atomic, read as the run goes.
  auto runConfig = std::make_shared<TClassConfig>(false, false);
  runConfig->CopyData(*mConfig);
  // The engine, the result and the text are shared pointers copied into the work function, so they
  // live as long as that function does.
  auto engine = std::make_shared<TClassDeRotationOfVideoStreams>(*runConfig, &mGlobalConfig, mProgress);
  auto result = std::make_shared<bool>(false);
  auto text = std::make_shared<QString>();
  const bool macro = mMacroMode;
  std::atomic<int>* threads = &mNumberOfThreads;
  const auto work = [engine, result, text, macro, overwrite, threads] {
    *result = engine->doIt(macro, *threads, overwrite, *text);
  };
  // Three ways to fail each leave a text in mRetStr: the run did not complete, the worker failed,
  // or the engine returned false, whose own text is preferred when it has one. After a success
  // mRetStr stays empty, and the end of this method relies on that.
  if (RunOnWorkerAndWait(*mRunner, mProgress, mCancel, work, mOnRunStarted)) {
    if (mRunner->Failure())
      mRetStr = Text(_DlgImageComputation47);
    else if (!*result)
      mRetStr = text->isEmpty() ? Text(_DlgImageComputationNotComputed) : *text;
  } else {
    mRetStr = Text(_DlgImageComputationNotComputed);
  }
  mProcessInProgress = false;
  if (!mMacroMode) mCancel.LowerOwn();
  // The new output files are on disk now, so the refresh enables their view buttons and unlocks
  // the inputs.
  UpdateOutputNames();
  UpdateControls();
  // A macro gets neither sound nor message box; the reason stays in mRetStr.
  if (mMacroMode) return;
  // The chime only after a run that wrote its outputs; otherwise the reason.
  if (mRetStr.isEmpty())
    PlayProgramSound(TProgramSound::kChimes);
  else
    mShowError(mRetStr);
}

void TDialogDeRotationOfVideoStreams::ExecuteMacro(bool* cancel) {
  // Does nothing in a window that was opened without a macro's settings file.
  if (!mMacroMode) return;
  if (Settings().LoadData(mMacroFile)) {
    mConfig->Data(Planet()).mDeRotationOfVideoStreamsSettingsFileNameRelativ_WIDE = AbsoluteToStored(mMacroFile);
    // The controls have to be filled even though nobody edits them, because the run reads the
    // video path and the Bayer choice from them.
    UpdateDialog(true);
    // Links the caller's cancel flag to the run for the duration of this call, which returns when
    // the run is over.
    mCancel.WatchWhile(cancel, [this] { ButtonExecuteClick(); });
  } else {
    mRetStr = MacroSettingsNotLoadedText(*mConfig, mMacroFile);
  }
  hide();
}

void TDialogDeRotationOfVideoStreams::Repaint() {
  if (mProcessInProgress) return;
  // Stores the edits before texts, masks and fonts change, since the controls are refilled from
  // the settings afterwards.
  UpdateDialog(false);
  // Fonts and language are copied over because this window reads them from its own configuration,
  // where a change of the global one does not show.
  mConfig->CopyFonts(mGlobalConfig);
  mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
  SetDialogTexts();
  // Has to follow SetDialogTexts: dates and times are then written in the format of the new masks.
  UpdateDialog(true);
  UpdateControls();
}

// ---------------------------------------------------------------- keys and closing

void TDialogDeRotationOfVideoStreams::CloseWindow() {
  if (!mProcessInProgress) CloseChildWindow(this);
}

// Serves two kinds of watched objects: the surrounding frame, for its change of state, and the
// four time edits, for their keys. Events other than key presses pass on to the base class.
bool TDialogDeRotationOfVideoStreams::eventFilter(QObject* watched, QEvent* event) {
  // Seen before the frame acts on its new state.
  if (watched == mWatchedFrame && event->type() == QEvent::WindowStateChange) FrameStateChanged();
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // With Shift, Control or Alt held, the key goes to the edit itself, so selecting text and
  // shortcuts work as usual.
  if ((key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != Qt::NoModifier) return false;
  QLineEdit* order[] = {MaskEditDateFrom, MaskEditUTFrom, MaskEditDateTo, MaskEditUTTo};
  for (int i = 0; i < 4; ++i) {
    if (watched != order[i]) continue;
    // Down on the last edit and Up on the first find no neighbour and pass on, so the focus does
    // not wrap around.
    if (key->key() == Qt::Key_Down && i < 3) {
      order[i + 1]->setFocus();
      return true;
    }
    if (key->key() == Qt::Key_Up && i > 0) {
      order[i - 1]->setFocus();
      return true;
    }
    if (key->key() == Qt::Key_Escape && !mProcessInProgress) {
      CloseWindow();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TDialogDeRotationOfVideoStreams::keyPressEvent(QKeyEvent* event) {
  TComputationWindowKeys keys;
  keys.running = mProcessInProgress;
  keys.closeWithEscape = mGlobalConfig.mGlobalData9.mCloseWindowWithESCKey;
  // Stopping by key takes the same path as a click on the button, including the question to the
  // user.
  keys.stop = [this] { ButtonExecuteClick(); };
  keys.close = [this] { CloseWindow(); };
  keys.functionKeys = {{Qt::Key_F1, [this] { ButtonHelp->click(); }},
                       {Qt::Key_F2, [this] { SaveSettingsClick(); }},
                       {Qt::Key_F3, [this] { LoadSettingsClick(); }},
                       {Qt::Key_F12, [this] {
                          // Obeys the state of the button, so the key cannot start a run that the
                          // button would refuse.
                          if (ButtonExecute->isEnabled()) ButtonExecuteClick();
                        }}};
  // Only the settings keys and the start key wait for the run; the other
  // function keys pass on to the parent as before.
  keys.whileRunning = {Qt::Key_F1, Qt::Key_F4, Qt::Key_F5,  Qt::Key_F6, Qt::Key_F7,
                       Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11};
  // True means that the key was dealt with; otherwise the base class gets it and can leave it to
  // the parent.
  if (HandleComputationWindowKey(event, keys)) return;
  QWidget::keyPressEvent(event);
}

void TDialogDeRotationOfVideoStreams::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Inside the child area the frame is minimised, not the window.
  auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
  // The frame is known only once the window is shown inside it. The comparison installs the filter
  // once per frame and picks up a new frame if the window has moved to another.
  if (frame && frame != mWatchedFrame) {
    frame->installEventFilter(this);
    mWatchedFrame = frame;
  }
}

// Covers the window on its own, whose state change arrives here; inside the child area it comes
// through the event filter instead.
void TDialogDeRotationOfVideoStreams::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) FrameStateChanged();
}

void TDialogDeRotationOfVideoStreams::FrameStateChanged() {
  // While minimised the limits are off (DropLimitsWhileMinimised); back in
  // the normal state they follow the layout again.
  if (!FormFrame(this)->isMinimized()) ApplyMinimumSize();
}

// Closing is refused while a run goes on, because the worker still uses the progress object and
// the thread count that belong to this window.
void TDialogDeRotationOfVideoStreams::closeEvent(QCloseEvent* event) {
  if (!IgnoreCloseDuringRun(event, mProcessInProgress)) QWidget::closeEvent(event);
}
