/*
 * Runs the drift extraction from a window: two inputs and an output are chosen, checked and stored
 * in a private copy of the configuration, which a worker then reads while it computes. Field
 * changes go through CheckInput, which decides whether a run may start, and ExchangeData, which
 * moves names between fields and settings; a flag keeps programmatic filling from being taken for
 * typing. The worker only queues protocol lines under a mutex, and the window's own thread shows
 * them. The settings return to the program's configuration when the window is destroyed. With a
 * macro file the same start and finish paths run without the closing sound and viewer.
 */
#include "driftextract/ui/drift_extraction_window.h"

#include "base/menu_images.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_file_codec.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "imaging/ui/computation_window_support.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/sound_player.h"
#include "base/ui/text_view.h"
#include "driftextract/drift_extraction_run.h"
#include "driftextract/ui/drift_extraction_options_dialog.h"
#include "driftextract/ui/drift_extraction_settings_dialogs.h"
#include "driftextract/ui/save_name_request.h"
#include "drifts/ui/drift_data_file_dialogs.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/ims_file_dialogs.h"
#include "records/config_image_measurement.h"
#include "records/drift_data_files.h"
#include "records/drift_extraction_protocol.h"
#include "settings/config.h"
#include "settings/config_drift_extraction.h"
#include "viewer/graphic_transformation.h"
#include "views/ui/file_choosers.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The longitude system of a map (from its transformation file), 0 when the
// file is no map; kNoTransformation / kNotCorrected when it cannot serve.
constexpr int kNoTransformation = -1;
// Both codes are negative so that they cannot be mistaken for a longitude system; callers that
// only need the system clamp them to 0, while SetChosenInput tells them apart to pick its message.
constexpr int kNotCorrected = -2;

// Loads the transformation stored for the image and accepts it only if it describes a map in a
// corrected projection. The order matters: the view type and the projection say something only
// after the load has succeeded.
int MapSystemOf(const QString& fileName, int body) {
  TClassGraphicTransformation transformation(TPlanet(body), nullptr);
  if (!transformation.LoadData(TClassGraphicTransformation::GetTransRefFilename(fileName)) ||
      transformation.GetViewType() != _Map)
    return kNoTransformation;
  if (!transformation.IsCorrectedMapProjection()) return kNotCorrected;
  return transformation.mData.mMapComputationSettings.mMapLongitudeSystem;
}

// The suffix is what follows the last dot, compared in upper case, so "a.b.ims" and "A.IMS" both
// count. Only the name is looked at; the file need not exist.
bool IsMeasurementFile(const QString& fileName) {
  return QFileInfo(fileName).suffix().toUpper() == QStringLiteral("IMS");
}

QToolButton* SmallButton(QWidget* parent, const QString& text, const char* name) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setObjectName(QLatin1String(name));
  return button;
}

// The protocol field, wide enough at first for a line of the drift table in
// its font: the table is read across its columns, and a row broken in two
// reads as two rows. Narrower, it wraps every line, the table's too.
class TProtocolField : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  // A drift line: the latitudes, three drift columns, the velocity, its error and the significance.
  static constexpr int kTableLineChars = 64;
  // The width is that of 64 zeros plus what surrounds the text, but not less than the base class
  // asks for. With zeros 8 pixels wide, a margin of 4, a frame of 1 and a scroll bar of 16 that is
  // 512 + 8 + 2 + 16 + 2 = 540 pixels. Counting zeros fits a number font in which the digits are
  // equally wide.
  QSize sizeHint() const override {
    QSize size = QPlainTextEdit::sizeHint();
    const int text = fontMetrics().horizontalAdvance(QString(kTableLineChars, QLatin1Char('0')));
    // The document's margins, the frame and the vertical scroll bar, which
    // comes as soon as the table fills the field, and the cursor's pixel.
    const int around = 2 * int(std::ceil(document()->documentMargin())) + 2 * frameWidth() +
                       verticalScrollBar()->sizeHint().width() + 2;
    size.setWidth(std::max(size.width(), text + around));
    return size;
  }

 protected:
  // The hint depends on the font, and SetDialogTexts sets the number font after the field is
  // already in its layout. Without updateGeometry the layout would keep the width worked out for
  // the old font.
  void changeEvent(QEvent* event) override {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) updateGeometry();
  }
};

QPushButton* Button(QWidget* parent, const char* name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

}  // namespace

TDialogDriftExtraction::TDialogDriftExtraction(QWidget* parent, TClassConfig& globalConfig,
                                               TClassClipboard* globalClipboard, const QString& macroFile,
                                               bool overwriteOutputFilesInMacroMode)
    : QWidget(parent),
      mGlobalConfig(globalConfig),
      mGlobalClipboard(globalClipboard),
      mConfig(std::make_unique<TClassConfig>(false, true)),
      mMacroFile(macroFile),
      mMacroMode(!macroFile.trimmed().isEmpty()),
      mOverwriteOutputFilesInMacroMode(overwriteOutputFilesInMacroMode) {
  // Outside macro mode the window deletes itself on closing. In macro mode it outlives a close, so
  // that whoever made it can still read the result and has to delete it.
  setAttribute(Qt::WA_DeleteOnClose, !mMacroMode);
  // The private copy has to be filled before the controls are built and labelled, since texts,
  // fonts, the current body and its settings are all read from it.
  mConfig->CopyData(mGlobalConfig);
  BuildControls();
  Connect();
  SetDialogTexts();
  mProgressBar->hide();
  // The fields are filled and checked before the flag is lowered, so the handlers connected above
  // ignore these changes. CheckInput leaves the buttons alone while the flag is up, hence the
  // UpdateControls of its own afterwards.
  ExchangeData(true, false);
  CheckInput();
  mDlgInitialisierung = false;
  UpdateControls();
  if (IsRealPlanet(Body())) setWindowIcon(PlanetIcon(Body()));
}

TDialogDriftExtraction::~TDialogDriftExtraction() {
  // The worker reads the settings and reports into this window: it ends first
  // (a paused one is let go so that it sees the stop).
  mProgress.RequestStop();
  if (mRun) mRun->Resume();
  // The runner goes before the run object, because the work it was given calls mRun->Execute().
  // The other way round the worker could use a run that is already gone.
  delete mRunner;
  mRunner = nullptr;
  mRun.reset();
  // ExchangeData stores nothing while this flag is up, so it is lowered first; otherwise the last
  // names in the fields could be lost.
  mDlgInitialisierung = false;
  ExchangeData(false, true);
  const int body = Body();
  // Only the drift-extraction block and its file name go back, not the whole copy, so other
  // settings changed in the program meanwhile stay as they are. The program's configuration must
  // therefore outlive this window.
  if (IsRealPlanet(body)) {
    mGlobalConfig.Data(body).mDriftExtractionSettingsFileNameRelativ_WIDE =
        mConfig->Data(body).mDriftExtractionSettingsFileNameRelativ_WIDE;
    mGlobalConfig.Data(body).mDriftExtractionConfig->CopyData(Settings());
  }
}

// Returns nullptr and opens nothing when the program's current body is not a real planet, so the
// result has to be tested before use.
TDialogDriftExtraction* TDialogDriftExtraction::Open(TClassConfig& globalConfig, TClassClipboard* globalClipboard) {
  if (!IsRealPlanet(globalConfig.mGlobalData.mApplicationPlanet)) return nullptr;
  auto* window = new TDialogDriftExtraction(nullptr, globalConfig, globalClipboard);
  OpenInChildArea(window);
  return window;
}

// The body comes from the private copy, so switching the program to another body does not redirect
// an open window to that body's settings.
int TDialogDriftExtraction::Body() const { return mConfig->mGlobalData.mApplicationPlanet; }

// Gives a changeable reference into the private copy even from const methods. What is written
// through it counts for this window at once and reaches the program's configuration only in the
// destructor.
TClassConfigDriftExtraction& TDialogDriftExtraction::Settings() const {
  return *mConfig->Data(Body()).mDriftExtractionConfig;
}

QString TDialogDriftExtraction::Text(TStringID id) const { return mConfig->GetIDString(id); }

// For these six bodies an input may also be an image measurement file; for the others only maps
// are offered. The same answer selects the wording of labels, messages and file filters.
bool TDialogDriftExtraction::IsSixBodies() const {
  const int body = Body();
  return body == _Sun || body == _Jupiter || body == _Saturn || body == _Uranus || body == _Neptune || body == _Pluto;
}

QString TDialogDriftExtraction::StatusText() const { return mStatusBar->text().trimmed(); }

// The run object exists only from the start of a run until RunFinished, so without one the answer
// is simply false.
bool TDialogDriftExtraction::IsPaused() const { return mRun && mRun->IsPaused(); }

// Asks for more than IsPaused: the run must report that it is held, and the queue must be empty,
// so that the lines it has delivered have been taken over for display. The lock is needed because
// the worker appends to the same queue.
bool TDialogDriftExtraction::IsHeld() const {
  if (!mRun || !mRun->IsHeld()) return false;
  std::lock_guard<std::mutex> lock(mLinesMutex);
  return mPendingLines.isEmpty();
}

// ---------------------------------------------------------------- building

void TDialogDriftExtraction::BuildControls() {
  auto* top = new QVBoxLayout(this);
  BuildFileRows(top);
  BuildProtocolRows(top);
  BuildBottomRow(top);
  // Made last because the runner is given the progress bar, which BuildProtocolRows creates.
  mRunner = new TWindowProgressRunner(this, mProgress, mProgressBar);
}

// The two maps and the output file, each with choose, view and delete.
void TDialogDriftExtraction::BuildFileRows(QVBoxLayout* top) {
  auto* grid = new QGridLayout();
  // The pointers are taken by reference, so the lambda fills the window's members directly. Each
  // call uses two grid rows, the label in the given one and the field with its buttons in the
  // next, which is why the calls below pass 0, 2 and 4.
  const auto inputRow = [&](int row, QLabel*& label, QLineEdit*& edit, QToolButton*& choose, QToolButton*& view,
                            QToolButton*& remove, const char* names[4]) {
    label = new QLabel(this);
    label->setObjectName(QLatin1String(names[0]));
    edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(names[1]));
    edit->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    choose = SmallButton(this, QStringLiteral("..."), names[2]);
    view = SmallButton(this, QString(), names[3]);
    view->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    remove = SmallButton(this, QString(), "Delete");
    remove->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    grid->addWidget(label, row, 0, 1, 5);
    grid->addWidget(edit, row + 1, 0);
    grid->addWidget(choose, row + 1, 1);
    grid->addWidget(view, row + 1, 2);
    grid->addWidget(remove, row + 1, 3);
  };
  // The four names stand in the order in which the lambda reads them: label, field, choose button,
  // view button. The delete buttons share one name at first and receive their own after the calls.
  const char* map1[4] = {"LabMap1", "EditMap1", "BtnMap1", "BtnViewMap1"};
  const char* map2[4] = {"LabMap2", "EditMap2", "BtnMap2", "BtnViewMap2"};
  const char* out[4] = {"LabelOutputFile", "EditOutputFile", "ButtonSelectOutputFile", "ButtonViewOutputFile"};
  inputRow(0, mLabMap1, mEditMap1, mBtnMap1, mBtnViewMap1, mDeleteMap1, map1);
  inputRow(2, mLabMap2, mEditMap2, mBtnMap2, mBtnViewMap2, mDeleteMap2, map2);
  inputRow(4, mLabelOutputFile, mEditOutputFile, mButtonSelectOutputFile, mButtonViewOutputFile, mDeleteOutputFile,
           out);
  mDeleteMap1->setObjectName(QStringLiteral("DeleteMap1"));
  mDeleteMap2->setObjectName(QStringLiteral("DeleteMap2"));
  mDeleteOutputFile->setObjectName(QStringLiteral("DeleteOutputFile"));
  mButtonShowProtocol = SmallButton(this, QString(), "ButtonShowProtocol");
  mButtonShowProtocol->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  // Row 5 is the field row of the output, whose label is in row 4; column 4 lies behind the four
  // columns that the lambda fills, so only the output has this extra button.
  grid->addWidget(mButtonShowProtocol, 5, 4);
  grid->setColumnStretch(0, 1);
  top->addLayout(grid);
}

// Options, the protocol with its progress and export buttons.
void TDialogDriftExtraction::BuildProtocolRows(QVBoxLayout* top) {
  auto* optionsRow = new QHBoxLayout();
  mCheckAddToExistingOutputFile = new QCheckBox(this);
  mCheckAddToExistingOutputFile->setObjectName(QStringLiteral("CheckAddToExistingOutputFile"));
  mButtonOptions = Button(this, "ButtonOptions");
  optionsRow->addWidget(mCheckAddToExistingOutputFile, 1);
  optionsRow->addWidget(mButtonOptions);
  top->addLayout(optionsRow);

  mProgressProtocol = new TProtocolField(this);
  mProgressProtocol->setObjectName(QStringLiteral("ProgressProtocol"));
  mProgressProtocol->setReadOnly(true);
  // Every line wrapped to the field's width, whatever the font and scale: a
  // reason or a rule cut behind a sideways scroll bar was never read whole.
  mProgressProtocol->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  mProgressProtocol->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  mProgressProtocol->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mProgressProtocol->setMinimumHeight(fontMetrics().height() * 14);
  top->addWidget(mProgressProtocol, 1);

  auto* protocolRow = new QHBoxLayout();
  mProgressBar = new QProgressBar(this);
  mProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  mBtnCopyToClipboard = Button(this, "BtnCopyToClipboard");
  mBtnSaveToTextFile = Button(this, "BtnSaveToTextFile");
  protocolRow->addWidget(mProgressBar, 1);
  protocolRow->addStretch();
  protocolRow->addWidget(mBtnCopyToClipboard);
  protocolRow->addWidget(mBtnSaveToTextFile);
  top->addLayout(protocolRow);
}

// Settings buttons, pause, run, close and help, and the status line.
void TDialogDriftExtraction::BuildBottomRow(QVBoxLayout* top) {
  auto* bottom = new QHBoxLayout();
  mSettingsGroup = new QGroupBox(this);
  mSettingsGroup->setObjectName(QStringLiteral("SettingsGroup"));
  auto* settingsRow = new QHBoxLayout(mSettingsGroup);
  mReset = Button(mSettingsGroup, "Reset");
  mSaveSettings = Button(mSettingsGroup, "SaveSettings");
  mLoadSettings = Button(mSettingsGroup, "LoadSettings");
  settingsRow->addWidget(mReset);
  settingsRow->addWidget(mSaveSettings);
  settingsRow->addWidget(mLoadSettings);
  bottom->addWidget(mSettingsGroup);
  bottom->addStretch();
  mButtonSuspendThread = Button(this, "ButtonSuspendThread");
  mButtonStart = Button(this, "ButtonStart");
  mButtonClose = Button(this, "ButtonClose");
  mContextHelp = Button(this, "ContextHelp");
  auto* buttons = new QVBoxLayout();
  auto* runRow = new QHBoxLayout();
  runRow->addWidget(mButtonSuspendThread);
  runRow->addWidget(mButtonStart);
  auto* closeRow = new QHBoxLayout();
  closeRow->addWidget(mButtonClose);
  closeRow->addWidget(mContextHelp);
  buttons->addLayout(runRow);
  buttons->addLayout(closeRow);
  bottom->addLayout(buttons);
  top->addLayout(bottom);

  mStatusBar = new QLabel(this);
  mStatusBar->setObjectName(QStringLiteral("StatusBar"));
  mStatusBar->setFrameShape(QFrame::StyledPanel);
  QFont bold = mStatusBar->font();
  bold.setBold(true);
  mStatusBar->setFont(bold);
  top->addWidget(mStatusBar);
}

void TDialogDriftExtraction::Connect() {
  connect(mBtnMap1, &QToolButton::clicked, this, [this] { BtnMap1Click(); });
  connect(mBtnMap2, &QToolButton::clicked, this, [this] { BtnMap2Click(); });
  connect(mBtnViewMap1, &QToolButton::clicked, this, [this] { ViewInputFile(TypedPath(mEditMap1)); });
  connect(mBtnViewMap2, &QToolButton::clicked, this, [this] { ViewInputFile(TypedPath(mEditMap2)); });
  // The system is set to 0 before the field is cleared, because clear() sends textChanged at once
  // and CheckInput then builds the label from the system. In the other order the label would still
  // show the system of the removed map.
  connect(mDeleteMap1, &QToolButton::clicked, this, [this] {
    mMapLongitudeSystem1 = 0;
    mEditMap1->clear();
  });
  connect(mDeleteMap2, &QToolButton::clicked, this, [this] {
    mMapLongitudeSystem2 = 0;
    mEditMap2->clear();
  });
  // Shared by both input fields. While the window fills the fields itself the handler does
  // nothing, since it stores all three names and would put texts not yet replaced back into the
  // settings.
  const auto inputChanged = [this] {
    if (mDlgInitialisierung) return;
    CheckInput();
    ExchangeData(false, true);
  };
  connect(mEditMap1, &QLineEdit::textChanged, this, inputChanged);
  connect(mEditMap2, &QLineEdit::textChanged, this, inputChanged);
  connect(mEditOutputFile, &QLineEdit::textChanged, this, [this] {
    if (mDlgInitialisierung) return;
    ExchangeData(false, true);
    CheckInput();
  });
  connect(mButtonSelectOutputFile, &QToolButton::clicked, this, [this] { ButtonSelectOutputFileClick(); });
  connect(mButtonViewOutputFile, &QToolButton::clicked, this, [this] { ButtonViewOutputFileClick(); });
  connect(mDeleteOutputFile, &QToolButton::clicked, this, [this] { DeleteOutputFileClick(); });
  connect(mButtonShowProtocol, &QToolButton::clicked, this, [this] { ButtonShowProtocolClick(); });
  connect(mButtonOptions, &QPushButton::clicked, this, [this] { ButtonOptionsClick(); });
  connect(mBtnCopyToClipboard, &QPushButton::clicked, this, [this] { BtnCopyToClipboardClick(); });
  connect(mBtnSaveToTextFile, &QPushButton::clicked, this, [this] { BtnSaveToTextFileClick(); });
  connect(mReset, &QPushButton::clicked, this, [this] { ResetClick(); });
  connect(mSaveSettings, &QPushButton::clicked, this, [this] { SaveSettingsClick(); });
  connect(mLoadSettings, &QPushButton::clicked, this, [this] { LoadSettingsClick(); });
  connect(mButtonStart, &QPushButton::clicked, this, [this] { ButtonStartClick(); });
  connect(mButtonSuspendThread, &QPushButton::clicked, this, [this] { ButtonSuspendThreadClick(); });
  connect(mButtonClose, &QPushButton::clicked, this, [this] { close(); });
  connect(mContextHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("DriftExtraction")); });
}

// Runs at construction and again from Repaint after the language or the fonts have changed. The
// labels of the two inputs are missing here because CheckInput composes them with the longitude
// systems.
void TDialogDriftExtraction::SetDialogTexts() {
  mSettingsGroup->setTitle(Text(_DlgSelection21));
  mLoadSettings->setText(Text(_DlgSelection02));
  mSaveSettings->setText(Text(_DlgSelection03));
  mReset->setText(Text(_DlgSelection17));
  mButtonClose->setText(Text(_DlgSelection19));
  mContextHelp->setText(Text(_DlgSelection20));
  mButtonOptions->setText(Text(_DlgDriftExtraction77));
  mBtnCopyToClipboard->setText(Text(_DlgDriftExtraction09));
  mBtnSaveToTextFile->setText(Text(_DlgDriftExtraction52));
  mLabelOutputFile->setText(Text(_DlgDriftExtraction19));
  mCheckAddToExistingOutputFile->setText(Text(_DlgDriftExtraction83));
  mButtonShowProtocol->setToolTip(Text(_LogFileViewHint));
  // The protocol's columns line up in the number font.
  QFont numbers = mProgressProtocol->font();
  // The settings are applied to a copy of the field's present font. Setting it back raises the
  // font change on which TProtocolField renews its size.
  mConfig->mNumberFont.CopyToFont(numbers);
  mProgressProtocol->setFont(numbers);
  // This also wipes a pending message, so callers have to run CheckInput afterwards, as the
  // constructor and Repaint do.
  mStatusBar->clear();
  UpdateControls();
}

// Adds the base name of the settings file to the title: a stored "sets/run.a.des" gives the title,
// two blanks and "run.a". Only the last suffix is dropped, and with no stored file the title
// stands alone.
QString TDialogDriftExtraction::Caption() const {
  QString caption = Text(_DlgDriftExtraction04);
  const QString stored = mConfig->Data(Body()).mDriftExtractionSettingsFileNameRelativ_WIDE.trimmed();
  const QString settingsName =
      stored.isEmpty() ? QString()
                       : QFileInfo(ResolveStoredPathAgainst(mConfig->GetDataPath(), stored)).completeBaseName();
  if (!settingsName.isEmpty()) caption += QStringLiteral("  ") + settingsName + QLatin1Char(' ');
  return caption;
}

// The one place that turns the state of the window into enabled, visible and labelled controls.
// Call it after any change of the run, the pause, the validity or the fields; it changes none of
// them, so calling it once too often does no harm.
void TDialogDriftExtraction::UpdateControls() {
  // Allows a call before the controls exist.
  if (!mButtonStart) return;
  const bool running = mDriftExtractionInProgress;
  mButtonStart->setText(Text(running ? _DlgDriftExtraction45 : _DlgDriftExtraction06));
  mButtonStart->setIcon(style()->standardIcon(running ? QStyle::SP_DialogCancelButton : QStyle::SP_MediaPlay));
  // The button starts a run and cancels it too, so during a run it must stay usable whatever
  // CheckInput last found.
  mButtonStart->setEnabled(running || mValid);
  mProgressBar->setVisible(running);
  mButtonSuspendThread->setVisible(running);
  const bool paused = IsPaused();
  mButtonSuspendThread->setText(Text(paused ? _DlgDriftExtraction79 : _DlgDriftExtraction78));
  mButtonSuspendThread->setToolTip(mButtonSuspendThread->text());
  mButtonSuspendThread->setIcon(style()->standardIcon(paused ? QStyle::SP_MediaPlay : QStyle::SP_MediaPause));
  // During a run the fields and settings are locked, because the worker reads the configuration
  // they write to. Looking at the inputs stays possible, since their view buttons depend only on
  // the field having text.
  const bool idle = !running;
  for (QWidget* w : std::initializer_list<QWidget*>{mSettingsGroup, mReset, mSaveSettings, mLoadSettings, mButtonClose,
                                                    mEditMap1, mBtnMap1, mEditMap2, mBtnMap2, mBtnCopyToClipboard,
                                                    mBtnSaveToTextFile, mEditOutputFile, mButtonSelectOutputFile,
                                                    mButtonOptions, mCheckAddToExistingOutputFile})
    w->setEnabled(idle);
  mDeleteMap1->setEnabled(idle && !mEditMap1->text().isEmpty());
  mDeleteMap2->setEnabled(idle && !mEditMap2->text().isEmpty());
  mBtnViewMap1->setEnabled(!mEditMap1->text().isEmpty());
  mBtnViewMap2->setEnabled(!mEditMap2->text().isEmpty());
  const bool hasOutput = !mEditOutputFile->text().trimmed().isEmpty();
  mDeleteOutputFile->setEnabled(idle && hasOutput);
  mButtonViewOutputFile->setEnabled(idle && hasOutput);
  // The protocol is looked for only while idle; during a run the first condition already settles
  // it.
  mButtonShowProtocol->setEnabled(idle && IsProtocolFileAvailable());
}

// With toDialog the private settings fill the window, otherwise the three names go from the fields
// to the settings. Paths are resolved against the data folder for display and made relative to it
// for storing. The remaining extraction settings have no fields here and are edited in the options
// dialog.
void TDialogDriftExtraction::ExchangeData(bool toDialog, bool keepProtocol) {
  TClassConfigDriftExtraction& s = Settings();
  if (toDialog) {
    // The flag's former value is kept and put back, so callers that raised it themselves still
    // find it raised. It must be up while the fields are filled: the new text of the first field
    // would otherwise trigger a store that writes the old text of the second over the setting
    // about to be shown.
    const bool wasInit = mDlgInitialisierung;
    mDlgInitialisierung = true;
    setWindowTitle(Caption());
    mEditMap1->setText(s.mImage1FileNameRelativ_WIDE.trimmed().isEmpty()
                           ? QString()
                           : ResolveStoredPathAgainst(mConfig->GetDataPath(), s.mImage1FileNameRelativ_WIDE));
    mEditMap2->setText(s.mImage2FileNameRelativ_WIDE.trimmed().isEmpty()
                           ? QString()
                           : ResolveStoredPathAgainst(mConfig->GetDataPath(), s.mImage2FileNameRelativ_WIDE));
    mEditOutputFile->setText(s.mResultFileNameRelativ_WIDE.trimmed().isEmpty()
                                 ? QString()
                                 : ResolveStoredPathAgainst(mConfig->GetDataPath(), s.mResultFileNameRelativ_WIDE));
    int* systems[2] = {&mMapLongitudeSystem1, &mMapLongitudeSystem2};
    const QString names[2] = {mEditMap1->text(), mEditMap2->text()};
    // Empty names and measurement files have no system and give 0, as do the two negative codes. A
    // system above 0 is also written to the settings; with maps in systems 1 and 2 the second pass
    // leaves 2 there, and CheckInput then reports that the two differ.
    for (int i = 0; i < 2; ++i) {
      const int system = names[i].isEmpty() || IsMeasurementFile(names[i]) ? 0 : MapSystemOf(names[i], Body());
      *systems[i] = std::max(system, 0);
      if (system > 0) s.mData.mSystem = system;
    }
    // The protocol belongs to the settings shown before, so loading or resetting empties it;
    // Repaint asks for it to be kept.
    if (!keepProtocol) mProgressProtocol->clear();
    mDlgInitialisierung = wasInit;
    return;
  }
  // While the fields are being filled they do not yet agree with the settings, so nothing is read
  // back.
  if (mDlgInitialisierung) return;
  s.mImage1FileNameRelativ_WIDE = RelativePathAgainst(mConfig->GetDataPath(), mEditMap1->text());
  s.mImage2FileNameRelativ_WIDE = RelativePathAgainst(mConfig->GetDataPath(), mEditMap2->text());
  const QString output = mEditOutputFile->text().trimmed();
  // An empty output is stored as an empty string and not made into a relative path, because other
  // methods take an empty name as "no output chosen".
  s.mResultFileNameRelativ_WIDE = output.isEmpty() ? QString() : RelativePathAgainst(mConfig->GetDataPath(), output);
}

// Writes the labels, then looks for the first thing that prevents a run: first input, second
// input, differing systems, output. Only that one is named in the status line, and an empty
// message is what makes the input valid. The names are tested for being present, not for pointing
// to existing files.
void TDialogDriftExtraction::CheckInput() {
  const bool six = IsSixBodies();
  QString label1 = Text(six ? _DlgDriftExtraction07 : _DlgDriftExtraction47);
  QString label2 = Text(six ? _DlgDriftExtraction08 : _DlgDriftExtraction48);
  // The system is added only when one is known; 0 stands for a measurement file, an empty field or
  // a map without a usable system.
  if (mMapLongitudeSystem1 > 0)
    label1 += FormatText(Text(_DlgDriftExtraction91), {QString::number(mMapLongitudeSystem1)});
  if (mMapLongitudeSystem2 > 0)
    label2 += FormatText(Text(_DlgDriftExtraction91), {QString::number(mMapLongitudeSystem2)});
  mLabMap1->setText(label1);
  mLabMap2->setText(label2);
  QString message;
  if (mEditMap1->text().trimmed().isEmpty())
    message = Text(six ? _DlgDriftExtraction26 : _DlgDriftExtraction49);
  else if (mEditMap2->text().trimmed().isEmpty())
    message = Text(six ? _DlgDriftExtraction27 : _DlgDriftExtraction50);
  else if (mMapLongitudeSystem1 > 0 && mMapLongitudeSystem2 > 0 && mMapLongitudeSystem1 != mMapLongitudeSystem2)
    message = Text(_DlgDriftExtraction90);
  else if (mEditOutputFile->text().trimmed().isEmpty())
    // A run without an output has nowhere to put its records.
    message = Text(_DlgDriftExtractionAverages08);
  mValid = message.isEmpty();
  mStatusBar->setText(message.isEmpty() ? QString() : QLatin1Char(' ') + message);
  // While the fields are being filled the buttons are left alone; whoever raised the flag has to
  // lower it and then call this method or UpdateControls.
  if (!mDlgInitialisierung) UpdateControls();
}

// ---------------------------------------------------------------- inputs

void TDialogDriftExtraction::ChooseInput(int which) {
  QLineEdit* own = which == 1 ? mEditMap1 : mEditMap2;
  QLineEdit* other = which == 1 ? mEditMap2 : mEditMap1;
  // The dialog starts in the folder of this input, otherwise in that of the other one, otherwise
  // in the data folder, since two maps to be compared often lie together.
  const QString start = own->text().isEmpty() ? TypedPath(other) : TypedPath(own);
  TDialogOpenImageOrImageMeasurementSettings dialog(this, mConfig.get(), QString());
  const QString images = TClassConfig::GetImagesFilterList();
  if (IsSixBodies()) {
    dialog.SetFilter(Text(_DlgDriftExtraction01) + images + QStringLiteral(";*.IMS|") + Text(_DlgDriftExtraction02) +
                     images + QLatin1Char('|') + Text(_DlgMeasurementOpenDialogSettingsFilter));
    dialog.SetTitle(Text(_DlgDriftExtraction03));
  } else {
    dialog.SetFilter(Text(_DlgDriftExtraction02) + images);
    dialog.SetTitle(Text(_DlgDriftExtraction46));
  }
  dialog.SetInitialDir(start.isEmpty() ? mConfig->GetDataPath() : QFileInfo(start).absolutePath());
  // A refused file brings the dialog back after the error box; the loop ends with an accepted file
  // or a cancelled dialog.
  for (;;) {
    if (!dialog.Execute()) return;
    if (SetChosenInput(which, dialog.FileName())) return;
  }
}

// Checks a chosen file and enters it as the first or second input. On false an error has been
// shown and the fields, systems and settings are unchanged, so the caller can simply ask again.
bool TDialogDriftExtraction::SetChosenInput(int which, const QString& fileName) {
  int system = 0;
  // A measurement file is taken without a map test for the six bodies and gets system 0. For the
  // other bodies it must pass the same test as an image.
  if (!IsMeasurementFile(fileName) || !IsSixBodies()) {
    system = MapSystemOf(fileName, Body());
    if (system == kNoTransformation) {
      ShowErrorBox(mConfig.get(), windowTitle(),
                   FormatText(Text(_DlgDriftExtraction44), {mConfig->PlanetName(Body())}));
      return false;
    }
    if (system == kNotCorrected) {
      ShowErrorBox(mConfig.get(), windowTitle(), Text(_DlgDriftExtraction43));
      return false;
    }
  }
  (which == 1 ? mMapLongitudeSystem1 : mMapLongitudeSystem2) = system;
  // Only a known system is carried into the settings; with 0 the one set before stays in force.
  if (system > 0) Settings().mData.mSystem = system;
  QLineEdit* edit = which == 1 ? mEditMap1 : mEditMap2;
  if (edit->text() == fileName) CheckInput();  // the same name: only the system may have changed
  // A new text sends textChanged, whose handler checks and stores the input, so the system has to
  // be set before this line. An unchanged text sends nothing, which is why the line above checks
  // by itself.
  edit->setText(fileName);
  return true;
}

// Turns what stands in a field into a path to work with. An empty field stays empty instead of
// being resolved to the data folder, so callers can test for "nothing entered".
QString TDialogDriftExtraction::TypedPath(const QLineEdit* edit) const {
  const QString typed = edit->text().trimmed();
  return typed.isEmpty() ? QString() : ResolveStoredPathAgainst(mConfig->GetDataPath(), typed);
}

void TDialogDriftExtraction::ViewInputFile(const QString& fileName) {
  // The field may hold a half-typed or outdated name, so a name that is no existing file is passed
  // over silently.
  if (!QFileInfo(fileName).isFile()) return;
  if (!IsMeasurementFile(fileName)) {
    OpenImageViewer(fileName);
    return;
  }
  // A measured image opens in the measurement window, which works on the
  // program's measurement settings: they take the file's, in the extraction's channel.
  const int body = Body();
  // The file is read into a separate object first; if that fails, the program's measurement
  // settings have not been touched.
  TClassConfigImageMeasurement settings{TPlanet(body)};
  if (!settings.LoadData(fileName)) return;
  // Here the program's configuration is changed and not the private copy, because the measurement
  // window is opened on the former.
  TConfigData& data = mGlobalConfig.Data(body);
  data.mImageMeasurementConfig->CopyData(settings, false);
  data.mImageMeasurementSettingsFileNameRelativ_WIDE = AbsoluteToRelativePath(fileName);
  // Set after the copy, so that the extraction's channel and not the file's has the last word.
  data.mImageMeasurementConfig->mData.mColorChannel = Settings().mData.mChannel;
  TDialogImageMeasurements::Open(FindChildWindowArea(), &mGlobalConfig, mGlobalClipboard, false, false, true);
}

// ---------------------------------------------------------------- output

void TDialogDriftExtraction::ButtonSelectOutputFileClick() {
  const QString current = TypedPath(mEditOutputFile);
  TDialogSaveDriftDataFile dialog(this, *mConfig, QFileInfo(current).fileName());
  dialog.SetTitle(Text(_DlgDriftExtraction80));
  dialog.SetDefaultExt(Text(_DlgDriftExtraction82));
  dialog.SetFilter(Text(_DlgDriftExtraction81));
  dialog.SetInitialDir(current.isEmpty() ? mConfig->GetDataPath() : QFileInfo(current).absolutePath());
  dialog.SetFileName(current.isEmpty() ? QString() : QFileInfo(current).fileName());
  if (!dialog.Execute()) return;
  QString name = dialog.FileName();
  // The extension is added before the name goes into the field, because setText stores the name
  // and runs the check at once.
  AddDefaultFileExt(Text(_DlgDriftExtraction82), name);
  mEditOutputFile->setText(name);
}

void TDialogDriftExtraction::DeleteOutputFileClick() {
  if (mEditOutputFile->text().trimmed().isEmpty()) return;
  // Only the field is emptied; the file on disk stays. Clearing it triggers the field's handler,
  // so the settings lose the name too and, with both inputs in order, the status line now asks for
  // an output.
  if (AskYesNo(mConfig.get(), windowTitle(), Text(_DlgDriftExtraction37), tkbNo) == mrYes) mEditOutputFile->clear();
}

void TDialogDriftExtraction::ButtonViewOutputFileClick() {
  const QString name = TypedPath(mEditOutputFile);
  // Also reached by F4, where no disabled button stands in the way, so the file is tested here.
  if (QFileInfo(name).isFile()) OpenDriftDataViewer(name);
}

// Tells whether the output named in the field has a usable protocol beside it; UpdateControls uses
// it for the button.
bool TDialogDriftExtraction::IsProtocolFileAvailable() const {
  const QString name = TypedPath(mEditOutputFile);
  if (name.isEmpty()) return false;
  return TClassDriftExtractionLogReference(TPlanet(Body()), name).isLogFileValid();
}

void TDialogDriftExtraction::ButtonShowProtocolClick() {
  const QString name = TypedPath(mEditOutputFile);
  TClassDriftExtractionLogReference log(TPlanet(Body()), name);
  // Tested again at the click, since the protocol may have been removed after the button was last
  // updated.
  if (name.isEmpty() || !log.isLogFileValid()) return;
  TDialogTextView* view = TDialogTextView::CreateWithText(nullptr, log.getLogFileName(), log.readLogFile(),
                                                          mConfig.get(), false, true, true, QString(), true);
  view->ShowAsChild(FindChildWindowArea());
}

// ---------------------------------------------------------------- settings

void TDialogDriftExtraction::ButtonOptionsClick() {
  // The dialog is given the private copy as its configuration, so its OK changes this window's
  // settings and not yet the program's. That is why the result of exec() is not needed here.
  TDialogDriftExtractionOptions dialog(this, *mConfig);
  dialog.exec();
}

void TDialogDriftExtraction::ResetClick() {
  if (AskYesNo(mConfig.get(), windowTitle(), Text(_DlgDriftExtraction25), tkbNo) != mrYes) return;
  // The link to the settings file is dropped along with the values, so the title no longer names a
  // file that the settings do not match. The file itself is not changed.
  mConfig->Data(Body()).mDriftExtractionSettingsFileNameRelativ_WIDE.clear();
  Settings().ResetData();
  mDlgInitialisierung = true;
  ExchangeData(true, false);
  mDlgInitialisierung = false;
  // Comes after the flag is lowered, because only then does the check also update the buttons.
  CheckInput();
}

// Replaces the settings by those of a file and returns whether that worked. On success the file
// becomes the current one, named in the title, and the fields are refilled with an empty protocol.
bool TDialogDriftExtraction::LoadSettingsFile(const QString& fileName) {
  if (Settings().LoadData(fileName)) {
    mConfig->Data(Body()).mDriftExtractionSettingsFileNameRelativ_WIDE =
        RelativePathAgainst(mConfig->GetDataPath(), fileName);
    mDlgInitialisierung = true;
    ExchangeData(true, false);
    mDlgInitialisierung = false;
    CheckInput();
    return true;
  }
  TPlanet other = _Unknown;
  const QString head = Text(_DlgSelection05) + fileName;
  // After a failed load the file is asked for its body. If that is another real planet the message
  // can name it, which helps more than the general text used for a file that cannot be read.
  if (Settings().ReadPlanet(fileName, other) && IsRealPlanet(other) && mConfig->IsOtherPlanet(other))
    ShowErrorBox(mConfig.get(), windowTitle(), head + FormatText(Text(_DlgSelection06a), {mConfig->PlanetName(other)}));
  else
    ShowErrorBox(mConfig.get(), windowTitle(), head + Text(_DlgSelection06));
  return false;
}

void TDialogDriftExtraction::LoadSettingsClick() {
  const QString stored = mConfig->Data(Body()).mDriftExtractionSettingsFileNameRelativ_WIDE;
  const QString current =
      stored.trimmed().isEmpty() ? QString() : ResolveStoredPathAgainst(mConfig->GetDataPath(), stored);
  // The dialog is set to the current settings file and its folder; without one it starts in the
  // data folder with no name.
  TDialogOpenDriftExtractionSettings dialog(this, *mConfig, QFileInfo(current).fileName());
  dialog.SetDefaultExt(QStringLiteral("des"));
  dialog.SetFilter(Text(_DlgDriftExtraction22));
  dialog.SetTitle(Text(_DlgDriftExtraction23));
  dialog.SetInitialDir(current.isEmpty() ? mConfig->GetDataPath() : QFileInfo(current).absolutePath());
  dialog.SetFileName(current.isEmpty() ? QString() : QFileInfo(current).fileName());
  if (dialog.Execute()) LoadSettingsFile(dialog.FileName());
}

// Names the settings after the output but keeps them in the folder of the current settings file.
// With the output "out/jup.dat" and the current file "/sets/old.des" the proposal is
// "/sets/jup.des". Without an output the current file is proposed, and without either the result
// is empty.
QString TDialogDriftExtraction::SuggestedSettingsPath() const {
  const QString stored = mConfig->Data(Body()).mDriftExtractionSettingsFileNameRelativ_WIDE.trimmed();
  const QString current = stored.isEmpty() ? QString() : ResolveStoredPathAgainst(mConfig->GetDataPath(), stored);
  const QString result = Settings().mResultFileNameRelativ_WIDE.trimmed();
  const QString suggested =
      result.isEmpty() ? QString()
                       : QFileInfo(ResolveStoredPathAgainst(mConfig->GetDataPath(), result)).completeBaseName();
  if (suggested.isEmpty()) return current;
  const QString folder = current.isEmpty() ? mConfig->GetDataPath() : QFileInfo(current).absolutePath();
  return QDir(folder).filePath(suggested + QStringLiteral(".des"));
}

// On failure the current file name and the title stay as they were; only a successful save makes
// the new file the current one.
bool TDialogDriftExtraction::SaveSettingsFile(const QString& fileName) {
  if (!Settings().SaveData(fileName)) {
    ShowErrorBox(mConfig.get(), windowTitle(), Text(_DlgSelection13) + fileName + Text(_DlgSelection14));
    return false;
  }
  mConfig->Data(Body()).mDriftExtractionSettingsFileNameRelativ_WIDE =
      RelativePathAgainst(mConfig->GetDataPath(), fileName);
  setWindowTitle(Caption());
  return true;
}

void TDialogDriftExtraction::SaveSettingsClick() {
  CheckInput();
  // The fields are stored before the proposal is formed, because SuggestedSettingsPath reads the
  // output name from the settings and not from the field.
  ExchangeData(false, true);
  const QString proposal = SuggestedSettingsPath();
  TDialogSaveDriftExtractionSettings dialog(this, *mConfig, QFileInfo(proposal).fileName());
  dialog.SetFilter(Text(_DlgDriftExtraction22));
  dialog.SetDefaultExt(QStringLiteral("des"));
  dialog.SetTitle(Text(_DlgDriftExtraction24));
  dialog.SetInitialDir(proposal.isEmpty() ? mConfig->GetDataPath() : QFileInfo(proposal).absolutePath());
  dialog.SetFileName(proposal.isEmpty() ? QString() : QFileInfo(proposal).fileName());
  // Declining to overwrite leads back to the dialog for another name. The loop is left by
  // cancelling or after one attempt to save, whether or not it succeeds.
  for (;;) {
    if (!dialog.Execute()) return;
    QString name = dialog.FileName();
    // The extension comes before the existence test, so the question is about the very name that
    // will be written.
    AddDefaultFileExt(QStringLiteral("des"), name);
    if (!mGlobalConfig.mGlobalData.mSkipOverwriteQuestions && QFileInfo::exists(name) &&
        AskYesNo(mConfig.get(), windowTitle(), OverwriteQuestion(mConfig.get(), name), tkbYes) != mrYes)
      continue;
    SaveSettingsFile(name);
    return;
  }
}

// ---------------------------------------------------------------- protocol

QString TDialogDriftExtraction::ProtocolForClipboard() const {
  // Gathers the protocol block by block, which keeps its lines as they were reported; the wrapping
  // on screen adds no breaks.
  QStringList lines;
  for (QTextBlock block = mProgressProtocol->document()->begin(); block.isValid(); block = block.next())
    lines << block.text();
  // An empty document still has one empty block, which must not count as a line. With a single
  // line there is no table to copy either, so the result is empty.
  if (lines.size() == 1 && lines.first().isEmpty()) lines.clear();
  if (lines.size() <= 1) return QString();
  // The closing line of dashes stays out, and so does the line of dashes under
  // the heading (with all interval values: the title and the empty line too,
  // so that the row of interval centres heads the table).
  const bool allValues = Settings().mData3.mOutputTypeForLongIntervalResults == _otAllValues;
  QString text;
  for (int i = 0; i <= lines.size() - 2; ++i) {
    if (allValues ? (i == 0 || i == 1 || i == 3) : i == 1) continue;
    text += lines[i] + QLatin1Char('\n');
  }
  return text;
}

void TDialogDriftExtraction::BtnCopyToClipboardClick() {
  QApplication::clipboard()->clear();
  QApplication::clipboard()->setText(ProtocolForClipboard());
}

// Proposes a text file beside the output: "/d/run.a.dat" gives "/d/run.a.txt". Without an output
// there is no proposal.
QString TDialogDriftExtraction::SuggestedProtocolName() const {
  const QString output = TypedPath(mEditOutputFile);
  if (output.isEmpty()) return QString();
  QFileInfo info(output);
  return QDir(info.absolutePath()).filePath(info.completeBaseName() + QStringLiteral(".txt"));
}

// Writes the whole protocol, including the lines that the clipboard version leaves out, and
// returns whether it was written.
bool TDialogDriftExtraction::SaveProtocolFile(const QString& fileName) {
  const QString output = TypedPath(mEditOutputFile);
  // Both names are made absolute before they are compared, so a relative spelling of the output is
  // recognised as well. A match is handled like a failed write: nothing is written and the error
  // box appears.
  const bool overOutput =
      !output.isEmpty() && QFileInfo(fileName).absoluteFilePath() == QFileInfo(output).absoluteFilePath();
  QStringList lines;
  for (QTextBlock block = mProgressProtocol->document()->begin(); block.isValid(); block = block.next())
    lines << block.text();
  const QString text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool written = !overOutput && WriteTextFile(fileName, text, kNewTextFileFormat);
  // The wait cursor is taken back before a possible error box, so that the box is not shown with
  // it.
  QApplication::restoreOverrideCursor();
  if (!written) ShowErrorBox(mConfig.get(), windowTitle(), Text(_DlgSelection13) + fileName + Text(_DlgSelection14));
  return written;
}

void TDialogDriftExtraction::BtnSaveToTextFileClick() {
  // A text file of its own: the drift-data output is never replaced by it.
  const QString proposal = SuggestedProtocolName();
  TFileDialogRequest request;
  request.mTitle = Text(_DlgConverting_29);
  request.mFilter = Text(_DlgConverting_30);
  request.mDefaultExtension = Text(_DlgConverting_31);
  QString name;
  // False means that no name was settled on, and then nothing is written.
  if (!ChooseNameToWriteFrom(this, request, mConfig.get(), mConfig->GetDataPath(),
                             mGlobalConfig.mGlobalData.mSkipOverwriteQuestions, proposal, name))
    return;
  SaveProtocolFile(name);
}

// ---------------------------------------------------------------- the run

void TDialogDriftExtraction::ButtonStartClick() {
  // The same button starts and cancels, so a click during a run leads to the cancel question.
  if (mDriftExtractionInProgress) {
    AskToCancel();
    return;
  }
  const QString output = TypedPath(mEditOutputFile);
  const bool exists = !output.isEmpty() && QFileInfo::exists(output);
  // The question comes only when something would be replaced: the output exists, overwriting is
  // not generally allowed, the records are not to be added to the file, and a macro was not told
  // to overwrite.
  if (exists && !mGlobalConfig.mGlobalData.mSkipOverwriteQuestions && !mCheckAddToExistingOutputFile->isChecked() &&
      (!mMacroMode || !mOverwriteOutputFilesInMacroMode)) {
    const int answer = AskYesNoCancel(mConfig.get(), windowTitle(), OverwriteQuestion(mConfig.get(), output), tkbYes);
    if (answer != mrYes) {
      // In a macro, No skips this entry and says so; Cancel ends the macro.
      mOutputKept = mMacroMode && answer == mrNo;
      if (mOutputKept)
        mRetStr = FormatText(Text(_MacroOutputKeptEntrySkipped), {output});
      else if (mMacroMode)
        mMacroRun.Raise();
      return;
    }
  }
  // Forgets a cancel left from an earlier run, which would otherwise make this one look incomplete
  // in RunFinished. In a macro the mark is left alone, because it speaks for the whole macro.
  if (!mMacroMode) mMacroRun.Lower();
  mProgressProtocol->clear();
  // The run is built from the private copy, so the names in the fields have to be stored there
  // first.
  ExchangeData(false, true);
  {
    // Lines left over from an earlier run must not appear at the head of the new protocol.
    std::lock_guard<std::mutex> lock(mLinesMutex);
    mPendingLines.clear();
  }
  mRunError = false;
  mRunErrorText.clear();
  // The line callback is called from the worker, so it touches no widget and only appends to the
  // queue under the lock; ShowNewProtocolLines brings the lines to the screen later.
  mRun = std::make_unique<TClassDriftExtractionRun>(
      *mConfig, mProgress,
      [this](const QString& line) {
        std::lock_guard<std::mutex> lock(mLinesMutex);
        mPendingLines << line;
      },
      mMacroMode, mCheckAddToExistingOutputFile->isChecked());
  // Raised before the start, because the macro's waiting loop and the buttons both go by this
  // flag.
  mDriftExtractionInProgress = true;
  UpdateControls();
  // The worker executes the run while the window regularly fetches new lines; the third function
  // handles the end and the last one a stop request.
  mMacroRun.Start(
      *mRunner, mProgress, [this] { mRun->Execute(); }, [this] { ShowNewProtocolLines(); },
      [this] {
        // Fetches what was reported since the last regular call, so that the closing lines are not
        // missing.
        ShowNewProtocolLines();
        // Result and text are copied out of the run here, because RunFinished destroys it.
        bool error = mRun->Error();
        QString text = mRun->ErrorText();
        // A failure noticed by the runner counts as an error even if the run reported none; the
        // general text is used only when the run left no text of its own.
        if (mRunner->Failure()) {
          error = true;
          if (text.isEmpty()) text = Text(_DlgDriftExtraction41);
        }
        // A run can also report itself cancelled; the mark keeps RunFinished from treating its
        // output as complete.
        if (mRun->Cancelled()) mMacroRun.Raise();
        RunFinished(error, text);
      },
      [this] {
        // A paused run is let go so that it sees the stop.
        if (mRun) mRun->Resume();
      });
}

// Moves the queued lines into the protocol field; it must run in the window's thread because it
// works on the widget.
void TDialogDriftExtraction::ShowNewProtocolLines() {
  QStringList lines;
  {
    // The queue is swapped for an empty list, so the lock is held only for a moment and the worker
    // does not wait while the text is drawn.
    std::lock_guard<std::mutex> lock(mLinesMutex);
    lines.swap(mPendingLines);
  }
  for (const QString& line : lines) mProgressProtocol->appendPlainText(line);
  // Without new lines the view is not moved, so a reader who has scrolled back stays in place
  // until the next line arrives.
  if (lines.isEmpty()) return;
  mProgressProtocol->moveCursor(QTextCursor::End);
  mProgressProtocol->ensureCursorVisible();
}

// Asks first and then requests the stop; the run goes on while the question is open. The running
// state ends only in RunFinished, when the worker has really stopped.
void TDialogDriftExtraction::AskToCancel() {
  if (AskYesNo(mConfig.get(), windowTitle(), Text(_DlgSelection90), tkbNo) != mrYes) return;
  if (!mDriftExtractionInProgress) return;  // ended while the question was open
  // The cancel is marked before the stop is requested, so it is already known when the run ends.
  // The run is resumed because a paused one would not get to see the request.
  mMacroRun.Raise();
  mProgress.RequestStop();
  if (mRun) mRun->Resume();
  UpdateControls();
}

// Toggles between pause and resume. The text and icon of the button follow from the state of the
// run through UpdateControls.
void TDialogDriftExtraction::ButtonSuspendThreadClick() {
  if (!mDriftExtractionInProgress || !mRun) return;
  if (mRun->IsPaused())
    mRun->Resume();
  else
    mRun->Pause();
  UpdateControls();
}

// Ends a run in the window's thread, after the last lines have been shown. Outside a macro a
// complete run is announced by a sound and its result is opened; after an error or a cancel
// neither happens.
void TDialogDriftExtraction::RunFinished(bool error, const QString& errorText) {
  mRetStr = errorText;
  // The box appears while the run still counts as in progress, so closing and repainting the
  // window remain blocked until it is answered. A macro shows no box; its text stays in mRetStr.
  if (error && !mMacroMode) ShowErrorBox(mConfig.get(), windowTitle(), errorText);
  mDriftExtractionInProgress = false;
  // Read before UpdateControls unlocks the field, so this is still the output of the run that has
  // just ended.
  const QString output = TypedPath(mEditOutputFile);
  mRun.reset();
  mProgress.Reset();
  // A macro takes over from here: the wait is told of the end, and its cancel mark stays as it is.
  if (mMacroMode) {
    mMacroRun.Ended();
    return;
  }
  UpdateControls();
  // Has to be worked out before the mark is lowered on the next line, or a cancelled run would
  // pass for a complete one.
  const bool complete = !error && !mMacroRun.Raised();
  mMacroRun.Lower();
  if (complete) {
    PlayProgramSound(TProgramSound::kChimes);
    // A run that accepted no latitude leaves a file without records; its
    // protocol says why, and the viewer would only call the file damaged.
    const TClassOriginalDriftDataFile result(TPlanet(Body()), output, true, false);
    // The viewer opens only for an existing, valid file with at least one record.
    if (QFileInfo(output).isFile() && result.IsValid() && result.GetLength() > 0) OpenDriftDataViewer(output);
  }
}

// Loads the macro file given to the constructor, runs the extraction and waits for its end.
// Without macro mode it does nothing. If the file cannot be loaded nothing is started, and mRetStr
// holds the reason.
void TDialogDriftExtraction::ExecuteMacro(bool* cancel) {
  if (!mMacroMode) return;
  const int body = Body();
  if (!IsRealPlanet(body) || !Settings().LoadData(mMacroFile)) {
    mRetStr = MacroSettingsNotLoadedText(*mConfig, mMacroFile);
    return;
  }
  mConfig->Data(body).mDriftExtractionSettingsFileNameRelativ_WIDE =
      RelativePathAgainst(mConfig->GetDataPath(), mMacroFile);
  mDlgInitialisierung = true;
  ExchangeData(true, false);
  mDlgInitialisierung = false;
  CheckInput();
  // The start may return without a run, for example when the user keeps the existing output. The
  // last function then answers false, as no run is in progress. The text is cleared just before
  // the start, so it can only come from this attempt.
  mMacroRun.RunAndWait(
      cancel,
      [this] {
        mRetStr.clear();
        ButtonStartClick();
      },
      [this] { return mDriftExtractionInProgress; });
}

// ---------------------------------------------------------------- window

void TDialogDriftExtraction::Repaint() {
  const int body = Body();
  // During a run the worker reads the private copy, which the lines below would change, so the
  // window keeps its old language, unit and fonts until a later call.
  if (!IsRealPlanet(body) || mDriftExtractionInProgress) return;
  // The inputs as typed; the output name as the settings hold it.
  const QString output = Settings().mResultFileNameRelativ_WIDE;
  // The names are stored first because the refill below takes them from the settings; without it a
  // typed input could be replaced by an older one.
  ExchangeData(false, true);
  Settings().mResultFileNameRelativ_WIDE = output;
  mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
  mConfig->Data(body).mDriftUnit = mGlobalConfig.Data(body).mDriftUnit;
  mConfig->CopyFonts(mGlobalConfig);
  // The texts come after the language and the fonts, from which they are made, and before
  // CheckInput, which restores the cleared status line.
  SetDialogTexts();
  mDlgInitialisierung = true;
  // The second argument keeps the protocol, since a change of appearance does not make the last
  // run's report outdated.
  ExchangeData(true, true);
  mDlgInitialisierung = false;
  CheckInput();
  update();
}

void TDialogDriftExtraction::keyPressEvent(QKeyEvent* event) {
  // Combinations with Ctrl are left to the base class, so that for instance Ctrl+F4 is not taken
  // for F4.
  if (event->modifiers() & Qt::ControlModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  TComputationWindowKeys keys;
  keys.running = mDriftExtractionInProgress;
  keys.closeWithEscape = mGlobalConfig.mGlobalData9.mCloseWindowWithESCKey;
  keys.stop = [this] { AskToCancel(); };
  keys.close = [this] { close(); };
  keys.functionKeys = {
      {Qt::Key_F1, [this] { mConfig->CallHelpTopic(QStringLiteral("DriftExtraction")); }},
      {Qt::Key_F2, [this] { SaveSettingsClick(); }},
      {Qt::Key_F3, [this] { LoadSettingsClick(); }},
      {Qt::Key_F4, [this] { ButtonViewOutputFileClick(); }},
      {Qt::Key_F12,
       [this] {
         // A key is not held back by the disabled start button, so the validity is tested here as
         // well.
         if (mValid) ButtonStartClick();
       }},
  };
  // Help is the only function key listed for use during a run, because the others would save,
  // load, open or start something.
  keys.whileRunning = {Qt::Key_F1};
  if (!HandleComputationWindowKey(event, keys)) QWidget::keyPressEvent(event);
}

void TDialogDriftExtraction::closeEvent(QCloseEvent* event) {
  // A close during a run is refused and goes no further, so the window stays until the run has
  // ended or been cancelled. Otherwise the base class closes it, which outside macro mode also
  // deletes it.
  if (!IgnoreCloseDuringRun(event, mDriftExtractionInProgress)) QWidget::closeEvent(event);
}
