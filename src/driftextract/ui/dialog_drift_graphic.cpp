/*
 * Lets the user set up, check, draw and save drift charts of the current body while editing a
 * private copy of the configuration. Values pass between that copy and the controls through
 * SettingsToControls and ControlsToSettings, and CheckValid decides whether a run may start.
 * StartGrafikClick has the chart drawn on a worker, then saves it and hands it to a viewer;
 * ExecuteMacro takes the same path and leaves its messages in mRetStr. mDlgInitialisierung
 * silences the change handlers while controls are filled, and mGrafikInProgress locks the window
 * during a run. The destructor returns the settings to the global configuration.
 */
#include "driftextract/ui/dialog_drift_graphic.h"

#include "astro/drift_conversions.h"
#include "astro/planet_constants.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "base/ui/colour_chooser.h"
#include "base/ui/dialog_font_and_text.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "base/ui/window_growth.h"
#include "charts/chart_window_support.h"
#include "charts/ui/chart_window_run.h"
#include "driftextract/drift_averaging.h"
#include "driftextract/drift_chart.h"
#include "driftextract/ui/dialog_drift_graphic_files.h"
#include "driftextract/ui/drift_graphic_settings_dialogs.h"
#include "driftextract/ui/save_name_request.h"
#include "imaging/ui/computation_window_support.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "settings/config.h"
#include "settings/config_drift_graphic.h"
#include "viewer/graphic_transformation.h"
#include "viewer/ui/config_viewer_environment.h"
#include "viewer/ui/image_view.h"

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
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Writes value only when the whole text is a finite number. Callers rely on that: after a failure
// their variable still holds what it had, so a half-typed edit leaves the stored setting alone.
bool ReadNumber(const QLineEdit* edit, double& value) {
  bool ok = false;
  const double v = TrimToPointDecimal(edit->text()).toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// What is shown is rounded, and ControlsToSettings reads the shown text back. A stored 0.126 shown
// with 2 decimals therefore returns as 0.13 once the controls are taken over.
QString Fixed(double value, int decimals) { return FormatFixed(value, 0, decimals).trimmed(); }
QString Signed(double value, int decimals) { return SignedFloatStr(value, 0, decimals, QStringLiteral("+")).trimmed(); }

// Controls of the form, named for the settings and text tables.
QToolButton* NewTool(QWidget* form, const char* name, QStyle::StandardPixmap icon) {
  auto* b = new QToolButton(form);
  b->setObjectName(QLatin1String(name));
  // SP_CustomBase stands for "no icon" here; the caller then gives the button a text or a colour
  // swatch.
  if (icon != QStyle::SP_CustomBase) b->setIcon(form->style()->standardIcon(icon));
  return b;
}

QLineEdit* NewEdit(QWidget* form, const char* name) {
  auto* e = new QLineEdit(form);
  e->setObjectName(QLatin1String(name));
  // A first bound only: SetDialogTexts replaces it with one measured in the number font.
  e->setMaximumWidth(form->fontMetrics().averageCharWidth() * 12);
  return e;
}

QLabel* NewLabel(QWidget* form, const char* name) {
  auto* l = new QLabel(form);
  l->setObjectName(QLatin1String(name));
  return l;
}

QCheckBox* NewCheck(QWidget* form, const char* name) {
  auto* c = new QCheckBox(form);
  c->setObjectName(QLatin1String(name));
  return c;
}

QPushButton* NewButton(QWidget* form, const char* name) {
  auto* b = new QPushButton(form);
  b->setObjectName(QLatin1String(name));
  return b;
}

// Fills the caller's array, which must have room for n buttons. The buttons share the group box as
// parent, and that makes them exclude each other. Their texts are set later by SetDialogTexts or
// UpdateControls, and their position in the array is what the handlers turn into an enum value.
QGroupBox* NewRadioGroup(QWidget* form, const char* name, QRadioButton** buttons, int n) {
  auto* g = new QGroupBox(form);
  g->setObjectName(QLatin1String(name));
  auto* l = new QVBoxLayout(g);
  for (int i = 0; i < n; ++i) {
    buttons[i] = new QRadioButton(g);
    l->addWidget(buttons[i]);
  }
  return g;
}

}  // namespace

// The order of the steps matters: the configuration is copied before anything reads the body or
// its settings, the controls exist before texts and values go into them, and the signals are
// connected last so that filling the controls triggers no handler.
TDialogDriftGraphic::TDialogDriftGraphic(QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                                         bool macroMode, bool overwriteOutputFilesInMacroMode)
    : QWidget(parent),
      mGlobalConfig(globalConfig),
      mGlobalClipboard(globalClipboard),
      mConfig(std::make_unique<TClassConfig>(false, true)),
      mMacroMode(macroMode),
      mOverwriteOutputFilesInMacroMode(overwriteOutputFilesInMacroMode) {
  // A macro run's window must outlive its closing, because its creator still reads the result
  // text; that creator deletes it.
  setAttribute(Qt::WA_DeleteOnClose, !mMacroMode);
  mConfig->CopyData(mGlobalConfig);
  // The viewer environment refers to the private configuration, so it is made after the copy. Both
  // belong to this window.
  mViewerEnv = std::make_unique<TConfigViewerEnvironment>(*mConfig);
  BuildControls();
  SetDialogTexts();
  ProgressBar->hide();
  SettingsToControls();
  CheckValid();
  mClassDriftGraphic = std::make_unique<TClassDriftGraphic>(*mConfig, mViewerEnv.get());
  // Cleared before Connect because the handlers, and ControlsToSettings itself, do nothing while
  // it is set.
  mDlgInitialisierung = false;
  Connect();
  UpdateControls();
  // Body may be no real planet here. The same test guards the destructor, ExecuteMacro and Repaint
  // before they use the body's settings.
  if (IsRealPlanet(Body())) setWindowIcon(PlanetIcon(Body()));
}

// The viewer is told first, while the viewer environment it was given still exists.
TDialogDriftGraphic::~TDialogDriftGraphic() {
  if (mDlgImagePreview) mDlgImagePreview->ParentClosed();
  const int body = Body();
  if (!IsRealPlanet(body)) return;
  // Limits, sizes and grid widths are only checked while they are typed, so the last edits reach
  // the private copy here. Without this call they would be lost when the copy goes back to the
  // global configuration.
  ControlsToSettings();
  mGlobalConfig.Data(body).mDriftGraphicSettingsFileNameRelativ_WIDE = SettingsFileName();
  mGlobalConfig.Data(body).mDriftGraphicConfig->CopyData(Settings());
}

// Returns null when the program's current body is no real planet, so the caller must test the
// result.
TDialogDriftGraphic* TDialogDriftGraphic::Open(TClassConfig& globalConfig, TClassClipboard* globalClipboard) {
  if (!IsRealPlanet(globalConfig.mGlobalData.mApplicationPlanet)) return nullptr;
  auto* window = new TDialogDriftGraphic(nullptr, globalConfig, globalClipboard);
  OpenInChildArea(window);
  return window;
}

int TDialogDriftGraphic::Body() const { return mConfig->mGlobalData.mApplicationPlanet; }
// Looks the settings up in the private copy at each call. The reference stays within this window's
// configuration, so changes made through it reach the global one only in the destructor.
TClassConfigDriftGraphic& TDialogDriftGraphic::Settings() const { return *mConfig->Data(Body()).mDriftGraphicConfig; }
// Returns a reference to the stored name although the method is const, because loading, saving,
// resetting and macros assign through it. The name is kept relative to the data path and is empty
// when no settings file is in use.
QString& TDialogDriftGraphic::SettingsFileName() const {
  return mConfig->Data(Body()).mDriftGraphicSettingsFileNameRelativ_WIDE;
}
QString TDialogDriftGraphic::Text(TStringID id) const { return mConfig->GetIDString(id); }
QString TDialogDriftGraphic::StatusText() const { return StatusBar->text().trimmed(); }
TDialogImageView* TDialogDriftGraphic::Viewer() const { return mDlgImagePreview.data(); }

bool TDialogDriftGraphic::IsValidOutputImageName(const QString& name) {
  return IsChartOutputFileNameValid(name.trimmed());
}

// ---------------------------------------------------------------- building

void TDialogDriftGraphic::BuildControls() {
  auto* top = new QVBoxLayout(this);
  // The output rows come first because they yield the bold font that the status line in the bottom
  // row uses as well.
  const QFont bold = BuildOutputRows(top);
  auto* middle = new QHBoxLayout();
  BuildChoiceColumn(middle);
  BuildLimitsGroup(middle);
  BuildLayoutGroup(middle);
  top->addLayout(middle);
  BuildBottomRow(top, bold);
}

// Output image and data files.
QFont TDialogDriftGraphic::BuildOutputRows(QVBoxLayout* top) {
  auto* output = new QGridLayout();
  auto* labelGraFileName = NewLabel(this, "LabelGraFileName");
  labelGraFileName->setProperty("textId", int(_DlgDriftGraphic20));
  EditGraFileName = new QLineEdit(this);
  EditGraFileName->setObjectName(QStringLiteral("EditGraFileName"));
  EditGraFileName->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
  ButtonSelectGraFile = NewTool(this, "ButtonSelectGraFile", QStyle::SP_CustomBase);
  ButtonSelectGraFile->setText(QStringLiteral("..."));
  ButtonDeleteOutputFile = NewTool(this, "ButtonDeleteOutputFile", QStyle::SP_DialogDiscardButton);
  ButtonViewOutputFile = NewTool(this, "ButtonViewOutputFile", QStyle::SP_FileDialogContentsView);
  output->addWidget(labelGraFileName, 0, 0, 1, 4);
  output->addWidget(EditGraFileName, 1, 0);
  output->addWidget(ButtonSelectGraFile, 1, 1);
  output->addWidget(ButtonDeleteOutputFile, 1, 2);
  output->addWidget(ButtonViewOutputFile, 1, 3);
  ButtonSelectDataFiles = NewButton(this, "ButtonSelectDataFiles");
  LabelNumberOfDataFiles = NewLabel(this, "LabelNumberOfDataFiles");
  // A copy of the label's font made bold; it is returned so that the status line looks the same.
  QFont bold = LabelNumberOfDataFiles->font();
  bold.setBold(true);
  LabelNumberOfDataFiles->setFont(bold);
  output->addWidget(ButtonSelectDataFiles, 2, 0, Qt::AlignLeft);
  output->addWidget(LabelNumberOfDataFiles, 3, 0, 1, 4);
  output->setColumnStretch(0, 1);
  top->addLayout(output);
  mLabelGraFileName = labelGraFileName;
  return bold;
}

// Chart and drift kinds, systems, colour scheme and latitude kind.
void TDialogDriftGraphic::BuildChoiceColumn(QHBoxLayout* middle) {
  auto* left = new QVBoxLayout();
  RadioGroupDriftChartType = NewRadioGroup(this, "RadioGroupDriftChartType", ChartTypeButtons, 2);
  left->addWidget(RadioGroupDriftChartType);
  // A button's position is its value: the handler and ControlsToSettings cast the index to
  // TOutputDriftType, and UpdateControls picks the unit text by the same number. Moving a button
  // means changing all of these together.
  RadioGroupDriftType = NewRadioGroup(this, "RadioGroupDriftType", DriftTypeButtons, 3);
  left->addWidget(RadioGroupDriftType);
  auto* systems = new QGridLayout();
  LabelSystemOutputDrift = NewLabel(this, "LabelSystemOutputDrift");
  UpDownSystemOutputDrift = new QSpinBox(this);
  UpDownSystemOutputDrift->setObjectName(QStringLiteral("UpDownSystemOutputDrift"));
  LabelSystemLongitudeRanges = NewLabel(this, "LabelSystemLongitudeRanges");
  UpDownSystemLongitudeRanges = new QSpinBox(this);
  UpDownSystemLongitudeRanges->setObjectName(QStringLiteral("UpDownSystemLongitudeRanges"));
  // Systems count from 1. The upper end depends on the body and is set in SettingsToControls.
  for (QSpinBox* s : {UpDownSystemOutputDrift, UpDownSystemLongitudeRanges}) s->setMinimum(1);
  systems->addWidget(LabelSystemOutputDrift, 0, 0);
  systems->addWidget(UpDownSystemOutputDrift, 0, 1);
  systems->addWidget(LabelSystemLongitudeRanges, 1, 0);
  systems->addWidget(UpDownSystemLongitudeRanges, 1, 1);
  FarbwahlDsc = NewLabel(this, "FarbwahlDsc");
  Farbwahl = new QComboBox(this);
  Farbwahl->setObjectName(QStringLiteral("Farbwahl"));
  // As wide as its longest item in the language of the moment ("Tous les canaux").
  Farbwahl->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Five empty items hold the places; SetDialogTexts fills in the words for the current language.
  // The index of an item is cast to TBildKanal, so number and order must stay as they are.
  for (int i = 0; i < 5; ++i) Farbwahl->addItem(QString());
  systems->addWidget(FarbwahlDsc, 2, 0);
  systems->addWidget(Farbwahl, 2, 1);
  left->addLayout(systems);
  BreitenartGruppe = NewRadioGroup(this, "BreitenartGruppe", LatitudeButtons, 2);
  left->addWidget(BreitenartGruppe);
  left->addStretch();
  middle->addLayout(left);
}

// Longitude, latitude and drift limits with the grid widths below them.
void TDialogDriftGraphic::BuildLimitsGroup(QHBoxLayout* middle) {
  auto* limits = new QGroupBox(this);
  limits->setObjectName(QStringLiteral("GroupLimits"));
  limits->setProperty("textId", int(_DlgSelection65));
  auto* lg = new QGridLayout(limits);
  // The helpers make these controls as children of the window, but adding them to the group's
  // layout below moves them into the group box. UpdateControls depends on that when it locks the
  // direct children only.
  LabelLongFrom = NewLabel(this, "LabelLongFrom");
  LabelLongTo = NewLabel(this, "LabelLongTo");
  LabelLatFrom = NewLabel(this, "LabelLatFrom");
  LabelLatTo = NewLabel(this, "LabelLatTo");
  LabelDriftFrom = NewLabel(this, "LabelDriftFrom");
  LabelDriftTo = NewLabel(this, "LabelDriftTo");
  LabelDriftFromMeas = NewLabel(this, "LabelDriftFromMeas");
  LabelDriftToMeas = NewLabel(this, "LabelDriftToMeas");
  EditLongFrom = NewEdit(this, "EditLongFrom");
  EditLongTo = NewEdit(this, "EditLongTo");
  EditLatFrom = NewEdit(this, "EditLatFrom");
  EditLatTo = NewEdit(this, "EditLatTo");
  EditDriftFrom = NewEdit(this, "EditDriftFrom");
  EditDriftTo = NewEdit(this, "EditDriftTo");
  QLabel* degrees[4];
  for (auto& d : degrees) d = new QLabel(QStringLiteral("°"), limits);
  QLabel* rowLabels[6] = {LabelLongFrom, LabelLongTo, LabelLatFrom, LabelLatTo, LabelDriftFrom, LabelDriftTo};
  QLineEdit* rowEdits[6] = {EditLongFrom, EditLongTo, EditLatFrom, EditLatTo, EditDriftFrom, EditDriftTo};
  // The four degree signs are fixed. The two drift units are empty labels here and get their text
  // from UpdateControls whenever the drift unit changes.
  QLabel* rowUnits[6] = {degrees[0], degrees[1], degrees[2], degrees[3], LabelDriftFromMeas, LabelDriftToMeas};
  for (int i = 0; i < 6; ++i) {
    lg->addWidget(rowLabels[i], i, 0);
    lg->addWidget(rowEdits[i], i, 1);
    lg->addWidget(rowUnits[i], i, 2);
  }
  // The first two degree signs are kept because they must disappear together with the longitude
  // edits when the chart kind has no longitude ranges. Those of the latitude rows always stay
  // visible.
  mLongitudeRow[0] = degrees[0];
  mLongitudeRow[1] = degrees[1];
  // Grid widths below the limits.
  LabelGridWidthLong = NewLabel(this, "LabelGridWidthLong");
  LabelGridWidthLat = NewLabel(this, "LabelGridWidthLat");
  LabelGridWidthDrift = NewLabel(this, "LabelGridWidthDrift");
  DescrGridWidthDrift = NewLabel(this, "DescrGridWidthDrift");
  EditGridWidthLong = NewEdit(this, "EditGridWidthLong");
  EditGridWidthLat = NewEdit(this, "EditGridWidthLat");
  EditGridWidthDrift = NewEdit(this, "EditGridWidthDrift");
  mGridUnits[0] = new QLabel(QStringLiteral("°"), limits);
  mGridUnits[1] = new QLabel(QStringLiteral("°"), limits);
  lg->addWidget(LabelGridWidthLong, 6, 0);
  lg->addWidget(EditGridWidthLong, 6, 1);
  lg->addWidget(mGridUnits[0], 6, 2);
  lg->addWidget(LabelGridWidthLat, 7, 0);
  lg->addWidget(EditGridWidthLat, 7, 1);
  lg->addWidget(mGridUnits[1], 7, 2);
  lg->addWidget(LabelGridWidthDrift, 8, 0);
  lg->addWidget(EditGridWidthDrift, 8, 1);
  lg->addWidget(DescrGridWidthDrift, 8, 2);
  middle->addWidget(limits);
  mGroupLimits = limits;
}

// Layout, colours and texts.
void TDialogDriftGraphic::BuildLayoutGroup(QHBoxLayout* middle) {
  auto* layout = new QGroupBox(this);
  layout->setObjectName(QStringLiteral("GroupLayout"));
  auto* ly = new QGridLayout(layout);
  // One pair of buttons serves both chart kinds. UpdateControls changes their texts with the kind,
  // and the choice is stored in mGraphicTypeNormal for one kind and in mGraphicTypeLongitudeRanges
  // for the other.
  RadioGroupGrafikType = NewRadioGroup(this, "RadioGroupGrafikType", GrafikTypeButtons, 2);
  ly->addWidget(RadioGroupGrafikType, 0, 0, 1, 3);
  mLabelWidth = NewLabel(this, "LabelEditGrafikWidth");
  mLabelHeight = NewLabel(this, "LabelEditGrafikHeight");
  EditGrafikWidth = NewEdit(this, "EditGrafikWidth");
  EditGrafikHeight = NewEdit(this, "EditGrafikHeight");
  ly->addWidget(mLabelWidth, 1, 0);
  ly->addWidget(EditGrafikWidth, 1, 1);
  ly->addWidget(mLabelHeight, 2, 0);
  ly->addWidget(EditGrafikHeight, 2, 1);
  CheckBoxInvertXAxis = NewCheck(this, "CheckBoxInvertXAxis");
  CheckBoxInvertYAxis = NewCheck(this, "CheckBoxInvertYAxis");
  ly->addWidget(CheckBoxInvertXAxis, 3, 0, 1, 2);
  ly->addWidget(CheckBoxInvertYAxis, 4, 0, 1, 2);
  GrafikBkColorButton = NewTool(this, "GrafikBkColorButton", QStyle::SP_CustomBase);
  PageBkColorButton = NewTool(this, "PageBkColorButton", QStyle::SP_CustomBase);
  GridColorButton = NewTool(this, "GridColorButton", QStyle::SP_CustomBase);
  ScaleColorButton = NewTool(this, "ScaleColorButton", QStyle::SP_CustomBase);
  for (QToolButton* b : {GrafikBkColorButton, PageBkColorButton, GridColorButton, ScaleColorButton})
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  ly->addWidget(GrafikBkColorButton, 5, 0, 1, 2);
  ly->addWidget(PageBkColorButton, 6, 0, 1, 2);
  WithXGrid = NewCheck(this, "WithXGrid");
  WithYGrid = NewCheck(this, "WithYGrid");
  ly->addWidget(WithXGrid, 7, 0);
  ly->addWidget(WithYGrid, 7, 1);
  ly->addWidget(GridColorButton, 8, 0, 1, 2);
  mLabelScaleSize = NewLabel(this, "ScaleSize_DSC");
  ScalesSizeEdit = new QSpinBox(this);
  ScalesSizeEdit->setObjectName(QStringLiteral("ScalesSizeEdit"));
  // The same limits as CheckValid tests for the scale size; change both together.
  ScalesSizeEdit->setRange(3, 100);
  ly->addWidget(mLabelScaleSize, 9, 0);
  ly->addWidget(ScalesSizeEdit, 9, 1);
  ly->addWidget(ScaleColorButton, 10, 0, 1, 2);
  BuildTextChoices(ly);
  middle->addWidget(layout);
  mGroupLayout = layout;
}

// The texts drawn into the chart, each beside the button that edits its font and text.
void TDialogDriftGraphic::BuildTextChoices(QGridLayout* ly) {
  CheckBoxWithTitelText = NewCheck(this, "CheckBoxWithTitelText");
  CheckBoxWithXAxisText = NewCheck(this, "CheckBoxWithXAxisText");
  CheckBoxWithYAxisText = NewCheck(this, "CheckBoxWithYAxisText");
  CheckBoxWithCopyright = NewCheck(this, "CheckBoxWithCopyright");
  CheckBoxWithLegend = NewCheck(this, "CheckBoxWithLegend");
  CheckBoxWithLimits = NewCheck(this, "CheckBoxWithLimits");
  CheckDataPointText = NewCheck(this, "CheckDataPointText");
  mCheckBoxScalesText = NewCheck(this, "CheckBoxScalesText");
  mCheckBoxScalesText->setCheckState(Qt::PartiallyChecked);
  mCheckBoxScalesText->setEnabled(false);  // the scale labels are always drawn
  BitBtnDefTitelText = NewButton(this, "BitBtnDefTitelText");
  BitBtnDefXAxis = NewButton(this, "BitBtnDefXAxis");
  BitBtnDefCopyright = NewButton(this, "BitBtnDefCopyright");
  BitBtnDefStandardText = NewButton(this, "BitBtnDefStandardText");
  BitBtnDefDataPointText = NewButton(this, "BitBtnDefDataPointText");
  for (QPushButton* b :
       {BitBtnDefTitelText, BitBtnDefXAxis, BitBtnDefCopyright, BitBtnDefStandardText, BitBtnDefDataPointText})
    b->setText(QStringLiteral("A"));
  // A null button leaves column 4 of that row empty. The limits and the scale labels have none
  // because the button beside the legend edits the one text format whose sample names all three.
  const std::pair<QCheckBox*, QPushButton*> texts[] = {{CheckBoxWithTitelText, BitBtnDefTitelText},
                                                       {CheckBoxWithXAxisText, BitBtnDefXAxis},
                                                       {CheckBoxWithYAxisText, nullptr},
                                                       {CheckBoxWithCopyright, BitBtnDefCopyright},
                                                       {CheckBoxWithLegend, BitBtnDefStandardText},
                                                       {CheckBoxWithLimits, nullptr},
                                                       {mCheckBoxScalesText, nullptr},
                                                       {CheckDataPointText, BitBtnDefDataPointText}};
  // The texts start again at row 0, in columns 3 and 4 to the right of the sizes, colours and
  // grids, which take columns 0 to 2.
  int row = 0;
  for (const auto& [c, b] : texts) {
    ly->addWidget(c, row, 3);
    if (b) ly->addWidget(b, row, 4);
    ++row;
  }
}

// Settings buttons, progress, run and close, and the status line.
void TDialogDriftGraphic::BuildBottomRow(QVBoxLayout* top, const QFont& bold) {
  auto* bottom = new QHBoxLayout();
  SettingsGroup = new QGroupBox(this);
  SettingsGroup->setObjectName(QStringLiteral("SettingsGroup"));
  auto* sg = new QHBoxLayout(SettingsGroup);
  Reset = NewButton(this, "Reset");
  SaveSettings = NewButton(this, "SaveSettings");
  LoadSettings = NewButton(this, "LoadSettings");
  sg->addWidget(Reset);
  sg->addWidget(SaveSettings);
  sg->addWidget(LoadSettings);
  bottom->addWidget(SettingsGroup);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  // The bar takes the free width between the settings group and the run button. It is visible only
  // during a run.
  bottom->addWidget(ProgressBar, 1);
  StartGrafik = NewButton(this, "StartGrafik");
  ButtonClose = NewButton(this, "ButtonClose");
  ContextHelp = NewButton(this, "ContextHelp");
  bottom->addWidget(StartGrafik);
  bottom->addWidget(ButtonClose);
  bottom->addWidget(ContextHelp);
  top->addLayout(bottom);
  StatusBar = NewLabel(this, "StatusBar");
  StatusBar->setFrameShape(QFrame::StyledPanel);
  StatusBar->setFont(bold);
  top->addWidget(StatusBar);
}

void TDialogDriftGraphic::Connect() {
  ConnectInputs();
  ConnectButtons();
}

// Edits, kinds and choices: checked and taken into the settings as they change.
void TDialogDriftGraphic::ConnectInputs() {
  // Typing in these edits only renews the check and the status line. Their values reach the
  // settings when ControlsToSettings runs, for example before a run, a save or the choice of data
  // files.
  const auto check = [this] {
    if (!mDlgInitialisierung) CheckValid();
  };
  for (QLineEdit* e : {EditGrafikWidth, EditGrafikHeight, EditGridWidthLat, EditGridWidthDrift, EditLongFrom,
                       EditLongTo, EditLatFrom, EditLatTo, EditDriftFrom, EditDriftTo, EditGridWidthLong})
    connect(e, &QLineEdit::textChanged, this, check);
  connect(EditGraFileName, &QLineEdit::textChanged, this, [this] {
    if (mDlgInitialisierung) return;
    const QString name = EditGraFileName->text().trimmed();
    // The output name is stored at once, relative to the data path, while the edit shows the full
    // path. An empty edit stays an empty name instead of becoming the path of the data folder.
    Settings().mDriftGraphicFileNameRelativ_WIDE =
        name.isEmpty() ? QString() : RelativePathAgainst(mConfig->GetDataPath(), name);
    CheckValid();
    // The buttons for viewing and clearing the output depend on the name, so they are renewed with
    // each change of the text.
    UpdateControls();
  });
  for (int i = 0; i < 3; ++i)
    connect(DriftTypeButtons[i], &QRadioButton::toggled, this, [this, i](bool on) {
      // A change of choice sends toggled twice, once for the button that goes off and once for the
      // one that goes on. Only the latter is handled.
      if (!on || mDlgInitialisierung) return;
      // Must come before the new unit is shown, or the typed limits would be lost. With 0.5 typed
      // in degrees per day and a change to degrees per month, 0.5 is stored here and
      // DriftToControls then shows +15.0. Metric limits have fields of their own, so a change to
      // them shows the stored speeds and not a conversion.
      DriftFromControls();  // into the fields of the old unit
      Settings().mData.mOutputDriftType = TOutputDriftType(i);
      DriftToControls();
      UpdateControls();
      // Comes last because the allowed bound depends on the new unit and the limits are read from
      // the edits just refilled.
      CheckValid();
    });
  for (int i = 0; i < 2; ++i)
    connect(ChartTypeButtons[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (!on || mDlgInitialisierung) return;
      TClassConfigDriftGraphic& s = Settings();
      // The chosen sub-type still belongs to the kind shown so far, so it is stored there before
      // mDataType changes. Each kind thus gets its own last choice back when the user returns to
      // it.
      const int sub = GrafikTypeButtons[1]->isChecked() ? 1 : 0;
      if (s.mData.mDataType == _dgdDriftVersusLatitute)
        s.mData.mGraphicTypeNormal = TDriftGraphicTypeNormal(sub);
      else
        s.mData2.mGraphicTypeLongitudeRanges = TDriftGraphicTypeLongitudeRanges(sub);
      s.mData.mDataType = TDriftGraphicDataType(i);
      const int next = i == 0 ? int(s.mData.mGraphicTypeNormal) : int(s.mData2.mGraphicTypeLongitudeRanges);
      mDlgInitialisierung = true;
      GrafikTypeButtons[next]->setChecked(true);
      mDlgInitialisierung = false;
      // Works only once the flag is cleared again, and only after the sub-type button of the new
      // kind is set, because ControlsToSettings reads the sub-type back from that button.
      ControlsToSettings();
      UpdateControls();
      UpdateNumberOfDataFiles();
    });
  connect(Farbwahl, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The index is -1 when the chooser has no current item, which is no channel.
    if (mDlgInitialisierung || index < 0) return;
    // The setting is stored first, because the count of the files in use is taken from the
    // settings and not from the controls.
    Settings().mData.mDataColourChannel = TBildKanal(index);
    UpdateNumberOfDataFiles();
  });
  connect(UpDownSystemLongitudeRanges, &QSpinBox::valueChanged, this, [this](int v) {
    if (mDlgInitialisierung) return;
    Settings().mData.mDataLongitudeSystem = v;
    UpdateNumberOfDataFiles();
  });
  connect(ScalesSizeEdit, &QSpinBox::valueChanged, this, [this] {
    if (!mDlgInitialisierung) ControlsToSettings();
  });
}

void TDialogDriftGraphic::ConnectButtons() {
  connect(ButtonSelectGraFile, &QToolButton::clicked, this, [this] { ButtonSelectGraFileClick(); });
  connect(ButtonDeleteOutputFile, &QToolButton::clicked, this, [this] { ButtonDeleteOutputFileClick(); });
  connect(ButtonViewOutputFile, &QToolButton::clicked, this, [this] { ButtonViewOutputFileClick(); });
  connect(ButtonSelectDataFiles, &QPushButton::clicked, this, [this] { ButtonSelectDataFilesClick(); });
  // Settings() is called at the click and not when connecting, so the colour field belongs to the
  // settings valid at that moment. The same holds for the other colour and text buttons.
  connect(GrafikBkColorButton, &QToolButton::clicked, this,
          [this] { SelectColor(Settings().mData.mDriftGraphicBackgroundColor, GrafikBkColorButton); });
  connect(PageBkColorButton, &QToolButton::clicked, this,
          [this] { SelectColor(Settings().mData.mSiteBackgroundColor, PageBkColorButton); });
  connect(GridColorButton, &QToolButton::clicked, this,
          [this] { SelectColor(Settings().mData.mGridColor, GridColorButton); });
  connect(ScaleColorButton, &QToolButton::clicked, this,
          [this] { SelectColor(Settings().mData.mScalesColor, ScaleColorButton); });
  connect(mCheckBoxScalesText, &QCheckBox::clicked, this,
          [this] { mCheckBoxScalesText->setCheckState(Qt::PartiallyChecked); });
  const auto noAmp = [this](TStringID id) { return mConfig->GetIDStringWithoutUnderline(id); };
  connect(BitBtnDefTitelText, &QPushButton::clicked, this, [this, noAmp] {
    EditTextInfo(Settings().mTitelText, Settings().mData.mSiteBackgroundColor, noAmp(_DlgGraphic63), true, false);
  });
  connect(BitBtnDefXAxis, &QPushButton::clicked, this, [this, noAmp] {
    EditTextInfo(Settings().mXAxisText, Settings().mData.mSiteBackgroundColor, noAmp(_DlgGraphic65a), false, false);
  });
  connect(BitBtnDefCopyright, &QPushButton::clicked, this, [this, noAmp] {
    EditTextInfo(Settings().mCopyrightText, Settings().mData.mDriftGraphicBackgroundColor, noAmp(_DlgGraphic66), true,
                 false);
  });
  connect(BitBtnDefStandardText, &QPushButton::clicked, this, [this, noAmp] {
    // Legend, limits and scale labels share one font setting. The dialog gets their three captions
    // in the current language as sample lines, which replace whatever text was stored there
    // before.
    const QStringList parts = {noAmp(_DlgGraphic67), noAmp(_DlgGraphic69), noAmp(_DlgMapComputation40)};
    Settings().mLegendText.mText_WIDE = parts.join(QStringLiteral("\r\n"));
    EditTextInfo(Settings().mLegendText, Settings().mData.mSiteBackgroundColor, parts.join(QLatin1Char('/')), false,
                 true);
  });
  connect(BitBtnDefDataPointText, &QPushButton::clicked, this, [this, noAmp] {
    EditTextInfo(Settings().mDataPointText, Settings().mData.mDriftGraphicBackgroundColor, noAmp(_DlgGraphic93), false,
                 false);
  });
  connect(Reset, &QPushButton::clicked, this, [this] { ResetClick(); });
  connect(SaveSettings, &QPushButton::clicked, this, [this] { SaveSettingsClick(); });
  connect(LoadSettings, &QPushButton::clicked, this, [this] { LoadSettingsClick(); });
  connect(StartGrafik, &QPushButton::clicked, this, [this] { StartGrafikClick(); });
  connect(ButtonClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
  connect(ContextHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("DriftExtractionDriftCharts")); });
}

// The chooser keeps the smallest width it first had; its items in another
// language ("Tous les canaux") need their own.
void TDialogDriftGraphic::FitChannelChooser() {
  // Measures the widest item in the chooser's own font; the item texts must therefore be set
  // before, as SetDialogTexts does.
  int widest = 0;
  for (int i = 0; i < Farbwahl->count(); ++i)
    widest = std::max(widest, Farbwahl->fontMetrics().horizontalAdvance(Farbwahl->itemText(i)));
  // The style adds the frame and the drop-down arrow to the width of the text. With the bare text
  // width the longest item would be cut.
  QStyleOptionComboBox option;
  option.initFrom(Farbwahl);
  const QSize contents(widest, Farbwahl->fontMetrics().height());
  Farbwahl->setMinimumWidth(
      Farbwahl->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, Farbwahl).width());
}

// Runs when the window is built and again from Repaint, so everything that depends on language or
// font belongs here. The status line ends up empty; both callers run CheckValid afterwards to fill
// it again.
void TDialogDriftGraphic::SetDialogTexts() {
  QFont dialogFont = font();
  mConfig->ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  QFont numbers = EditLongFrom->font();
  mConfig->mNumberFont.CopyToFont(numbers);
  for (QWidget* w : std::initializer_list<QWidget*>{UpDownSystemOutputDrift, UpDownSystemLongitudeRanges, EditLongFrom,
                                                    EditLongTo, EditLatFrom, EditLatTo, EditDriftFrom, EditDriftTo,
                                                    LabelDriftFromMeas, LabelDriftToMeas, ScalesSizeEdit,
                                                    DescrGridWidthDrift, mGridUnits[0], mGridUnits[1]})
    w->setFont(numbers);
  // The number edits fit their longest values.
  const int numberWidth = QFontMetrics(numbers).horizontalAdvance(QStringLiteral("-00000.000")) + 12;
  // Both bounds replace the earlier ones, so the edits follow a change of the number font in
  // either direction. An edit may grow to twice the width of the sample value.
  for (QLineEdit* e : {EditLongFrom, EditLongTo, EditLatFrom, EditLatTo, EditDriftFrom, EditDriftTo, EditGridWidthLong,
                       EditGridWidthLat, EditGridWidthDrift, EditGrafikWidth, EditGrafikHeight}) {
    e->setMinimumWidth(numberWidth);
    e->setMaximumWidth(numberWidth * 2);
  }
  mLabelGraFileName->setText(Text(_DlgDriftGraphic20));
  ButtonSelectGraFile->setToolTip(Text(_DlgDriftGraphic23));
  ButtonDeleteOutputFile->setToolTip(Text(_DlgDriftGraphic24));
  ButtonViewOutputFile->setToolTip(Text(_DlgDriftGraphic25));
  ButtonSelectDataFiles->setText(Text(_DlgSelection63));
  RadioGroupDriftChartType->setTitle(Text(_DlgDriftGraphic26));
  ChartTypeButtons[0]->setText(Text(_DlgDriftGraphic27));
  ChartTypeButtons[1]->setText(Text(_DlgDriftGraphic29));
  RadioGroupDriftType->setTitle(Text(_DlgDriftGraphic31));
  DriftTypeButtons[0]->setText(Text(_DlgDriftGraphic32));
  DriftTypeButtons[1]->setText(Text(_DlgDriftGraphic33));
  DriftTypeButtons[2]->setText(Text(_DlgDriftGraphic34));
  LabelSystemOutputDrift->setText(Text(_DlgDriftGraphic21));
  mGroupLimits->setTitle(Text(_DlgSelection65));
  LabelLongFrom->setText(Text(_DlgSelection70));
  LabelLongTo->setText(Text(_DlgSelection71));
  LabelLatFrom->setText(Text(_DlgSelection72));
  LabelLatTo->setText(Text(_DlgSelection73));
  LabelDriftFrom->setText(Text(_DlgEditMacro17));
  LabelDriftTo->setText(Text(_DlgEditMacro18));
  FarbwahlDsc->setText(Text(_DlgDriftGraphic35));
  // In the order of the TBildKanal values that the handler casts the index to; the first entry is
  // the one the settings store as 0.
  const TStringID channels[5] = {_DlgDriftGraphic36, _DlgMeasurementFarbwahlRed, _DlgMeasurementFarbwahlGreen,
                                 _DlgMeasurementFarbwahlBlue, _DlgMeasurementFarbwahlGrey};
  for (int i = 0; i < 5; ++i) Farbwahl->setItemText(i, Text(channels[i]));
  FitChannelChooser();
  LabelSystemLongitudeRanges->setText(Text(_DlgDriftGraphic22));
  BreitenartGruppe->setTitle(Text(_DlgMapComputation36));
  LatitudeButtons[0]->setText(Text(_DlgMapComputationPlanetocentric));
  LatitudeButtons[1]->setText(Text(_DlgMapComputationPlanetographic));
  // Overwrites one of the two texts set just before with the same word plus a suffix: the
  // planetographic button for bodies where HasPlanetographicLatitudes is true, else the
  // planetocentric one.
  LatitudeButtons[HasPlanetographicLatitudes(Body()) ? 1 : 0]->setText(
      Text(HasPlanetographicLatitudes(Body()) ? _DlgMapComputationPlanetographic : _DlgMapComputationPlanetocentric) +
      Text(_DlgGraphic120));
  mGroupLayout->setTitle(Text(_DlgGraphic45));
  RadioGroupGrafikType->setTitle(Text(_DlgGraphic59));
  mLabelWidth->setText(Text(_DlgGraphic51));
  mLabelHeight->setText(Text(_DlgGraphic54));
  CheckBoxInvertXAxis->setText(Text(_DlgGraphic118));
  CheckBoxInvertYAxis->setText(Text(_DlgGraphic119));
  GrafikBkColorButton->setText(Text(_DlgGraphic73));
  WithXGrid->setText(Text(_DlgGraphic48));
  WithYGrid->setText(Text(_DlgGraphic49));
  GridColorButton->setText(Text(_DlgGraphic50));
  LabelGridWidthLong->setText(Text(_DlgGraphic56));
  LabelGridWidthLat->setText(Text(_DlgGraphic57));
  LabelGridWidthDrift->setText(Text(_DlgEditMacro16));
  PageBkColorButton->setText(Text(_DlgGraphic60));
  mLabelScaleSize->setText(Text(_DlgGraphic61));
  ScaleColorButton->setText(Text(_DlgGraphic62));
  CheckBoxWithTitelText->setText(Text(_DlgGraphic63));
  CheckBoxWithXAxisText->setText(Text(_DlgGraphic64));
  CheckBoxWithYAxisText->setText(Text(_DlgGraphic65));
  CheckBoxWithCopyright->setText(Text(_DlgGraphic66));
  CheckBoxWithLegend->setText(Text(_DlgGraphic67));
  CheckBoxWithLimits->setText(Text(_DlgGraphic69));
  mCheckBoxScalesText->setText(Text(_DlgMapComputation40));
  CheckDataPointText->setText(Text(_DlgGraphic93));
  SettingsGroup->setTitle(Text(_DlgSelection21));
  Reset->setText(Text(_DlgSelection17));
  SaveSettings->setText(Text(_DlgSelection03));
  LoadSettings->setText(Text(_DlgSelection02));
  ButtonClose->setText(Text(_DlgSelection19));
  ContextHelp->setText(Text(_DlgSelection20));
  // A message in the former language must not stay behind.
  StatusBar->clear();
  UpdateControls();
}

// Joins the window's name, the body and, if there is one, the settings file without folder and
// last extension: a file "a.b.ext" appears as "a.b". The result is the window title and so also
// the title of the message boxes.
QString TDialogDriftGraphic::Caption() const {
  QString caption = Text(_DlgDriftGraphic18) + mConfig->PlanetName(Body());
  const QString stored = SettingsFileName().trimmed();
  if (!stored.isEmpty())
    caption += QStringLiteral("  ") +
               QFileInfo(ResolveStoredPathAgainst(mConfig->GetDataPath(), stored)).completeBaseName() +
               QLatin1Char(' ');
  return caption;
}

// Brings visibility, texts and the enabled state in line with the settings and the two states
// mValid and mGrafikInProgress. It changes no setting and ignores mDlgInitialisierung, so it can
// be called at any time once the controls exist.
void TDialogDriftGraphic::UpdateControls() {
  if (!StartGrafik) return;
  const TClassConfigDriftGraphic& s = Settings();
  // A body with a single longitude system offers no choice for the output. The selector for the
  // longitude ranges follows the chart kind further down instead.
  const bool systems = NumberOfLongitudeSystems(Body()) > 1;
  LabelSystemOutputDrift->setVisible(systems);
  UpDownSystemOutputDrift->setVisible(systems);
  const TStringID units[3] = {_DlgDriftComputation12, _DlgDriftComputation13, _DlgDriftComputation11};
  // The clamp keeps the index inside the array when the settings hold a value outside the three
  // kinds.
  const QString unit = Text(units[std::clamp(int(s.mData.mOutputDriftType), 0, 2)]);
  LabelDriftFromMeas->setText(unit);
  LabelDriftToMeas->setText(unit);
  DescrGridWidthDrift->setText(unit);
  const bool ranges = s.mData.mDataType == _dgdDriftsInLongitudeRanges;
  GrafikTypeButtons[0]->setText(Text(ranges ? _DlgDriftGraphic39 : _DlgDriftGraphic37));
  GrafikTypeButtons[1]->setText(Text(ranges ? _DlgDriftGraphic40 : _DlgDriftGraphic38));
  for (QWidget* w :
       std::initializer_list<QWidget*>{LabelLongFrom, EditLongFrom, mLongitudeRow[0], LabelLongTo, EditLongTo,
                                       mLongitudeRow[1], LabelSystemLongitudeRanges, UpDownSystemLongitudeRanges,
                                       LabelGridWidthLong, EditGridWidthLong, mGridUnits[0]})
    w->setVisible(ranges);
  const bool running = mGrafikInProgress;
  StartGrafik->setText(Text(running ? _DlgSelection52 : _DlgDriftGraphic19));
  StartGrafik->setIcon(style()->standardIcon(running ? QStyle::SP_DialogCancelButton : QStyle::SP_MediaPlay));
  // During a run the button stops the chart, so it must stay usable even if the check of the
  // fields has failed.
  StartGrafik->setEnabled(running || mValid);
  ProgressBar->setVisible(running);
  // Locking a group box locks all it contains, so the direct children suffice. The run button, the
  // bar and the status line stay alive; everything else is locked because the worker reads the
  // settings these controls change.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != StartGrafik && w != ProgressBar && w != StatusBar) w->setEnabled(!running);
  const QString name = EditGraFileName->text().trimmed();
  // These two must follow the loop above, which has just enabled them along with the rest. Viewing
  // needs a file that exists, clearing the name only needs a name.
  ButtonViewOutputFile->setEnabled(!running && !name.isEmpty() && QFileInfo(name).isFile());
  ButtonDeleteOutputFile->setEnabled(!running && !name.isEmpty());
  mCheckBoxScalesText->setEnabled(false);
}

// Shows the limits and the grid width in the current unit and remembers that unit in
// mShownDriftType. DriftFromControls goes by the remembered unit, so each change of these three
// edits for another unit must pass through here.
void TDialogDriftGraphic::DriftToControls() {
  const TClassConfigDriftGraphic& s = Settings();
  mShownDriftType = std::clamp(int(s.mData.mOutputDriftType), 0, 2);
  switch (mShownDriftType) {
    case _odtDriftInDegPerMonth:
      // The limits per month have no field of their own: they are the daily ones times 30, so 1.5
      // degrees per day appears as +45.0. The grid width, however, is stored separately for each
      // unit.
      EditDriftFrom->setText(Signed(s.mData.mFromDriftInDegPerDay * 30, 1));
      EditDriftTo->setText(Signed(s.mData.mToDriftInDegPerDay * 30, 1));
      EditGridWidthDrift->setText(Fixed(s.mData2.mGridWidthForDriftInDegPerMonth, 1));
      break;
    case _odtMetricVelocity:
      EditDriftFrom->setText(Signed(s.mData2.mFromDriftInMeterPerSecond, 1));
      EditDriftTo->setText(Signed(s.mData2.mToDriftInMeterPerSecond, 1));
      EditGridWidthDrift->setText(Fixed(s.mData2.mGridWidthForDriftInMeterPerSecond, 1));
      break;
    default:
      EditDriftFrom->setText(Signed(s.mData.mFromDriftInDegPerDay, 2));
      EditDriftTo->setText(Signed(s.mData.mToDriftInDegPerDay, 2));
      EditGridWidthDrift->setText(Fixed(s.mData.mGridWidthForDriftInDegPerDay, 2));
      break;
  }
}

// The counterpart of DriftToControls. It reads the edits in the unit they were filled with, not in
// the one the settings name now, since the two differ while the unit is being changed. A text that
// is no number leaves its field as it was.
void TDialogDriftGraphic::DriftFromControls() {
  TClassConfigDriftGraphic& s = Settings();
  double from = 0, to = 0, grid = 0;
  const bool hasFrom = ReadNumber(EditDriftFrom, from), hasTo = ReadNumber(EditDriftTo, to),
             hasGrid = ReadNumber(EditGridWidthDrift, grid);
  switch (mShownDriftType) {
    case _odtDriftInDegPerMonth:
      // Undoes the factor 30 of the display: 45.0 becomes 1.5 degrees per day. The display has one
      // decimal, so 0.1234 per day is shown as +3.7 and comes back as about 0.1233.
      if (hasFrom) s.mData.mFromDriftInDegPerDay = from / 30;
      if (hasTo) s.mData.mToDriftInDegPerDay = to / 30;
      if (hasGrid) s.mData2.mGridWidthForDriftInDegPerMonth = grid;
      break;
    case _odtMetricVelocity:
      if (hasFrom) s.mData2.mFromDriftInMeterPerSecond = from;
      if (hasTo) s.mData2.mToDriftInMeterPerSecond = to;
      if (hasGrid) s.mData2.mGridWidthForDriftInMeterPerSecond = grid;
      break;
    default:
      if (hasFrom) s.mData.mFromDriftInDegPerDay = from;
      if (hasTo) s.mData.mToDriftInDegPerDay = to;
      if (hasGrid) s.mData.mGridWidthForDriftInDegPerDay = grid;
      break;
  }
}

void TDialogDriftGraphic::PaintColorGlyphs() {
  const TClassConfigDriftGraphic& s = Settings();
  ShowColourSwatches({{GrafikBkColorButton, s.mData.mDriftGraphicBackgroundColor},
                      {PageBkColorButton, s.mData.mSiteBackgroundColor},
                      {GridColorButton, s.mData.mGridColor},
                      {ScaleColorButton, s.mData.mScalesColor}},
                     mConfig->GuiScaleFactor());
}

void TDialogDriftGraphic::SettingsToControls() {
  // The flag is put back to its former value, not simply cleared: the call from the constructor
  // must leave it set until the signals are connected.
  const bool wasInit = mDlgInitialisierung;
  // Without the flag the first control filled could have its handler write the other controls,
  // still holding old values, into the settings.
  mDlgInitialisierung = true;
  TClassConfigDriftGraphic& s = Settings();
  const int body = Body();
  setWindowTitle(Caption());
  const QString stored = s.mDriftGraphicFileNameRelativ_WIDE.trimmed();
  // The edit shows the full path, the settings keep it relative to the data path. An empty name is
  // kept empty instead of being resolved to the folder.
  EditGraFileName->setText(stored.isEmpty() ? QString() : ResolveStoredPathAgainst(mConfig->GetDataPath(), stored));
  ChartTypeButtons[std::clamp(int(s.mData.mDataType), 0, 1)]->setChecked(true);
  DriftTypeButtons[std::clamp(int(s.mData.mOutputDriftType), 0, 2)]->setChecked(true);
  const int systems = std::max(1, NumberOfLongitudeSystems(body));
  // The maximum goes first, because a spin box cuts a value to its range at that moment. With two
  // systems allowed, a stored 3 is shown as 2.
  UpDownSystemOutputDrift->setMaximum(systems);
  UpDownSystemLongitudeRanges->setMaximum(systems);
  UpDownSystemOutputDrift->setValue(s.mData.mOutputDriftSystem);
  UpDownSystemLongitudeRanges->setValue(s.mData.mDataLongitudeSystem);
  DriftToControls();
  // The Moon's longitudes run to both sides of zero and are shown with their sign. Other bodies
  // count from 0 upwards, with two decimals for the Sun and one for the rest.
  if (body == _Moon) {
    EditLongFrom->setText(Signed(s.mData.mFromLongitudeInDeg, 2));
    EditLongTo->setText(Signed(s.mData.mToLongitudeInDeg, 2));
  } else {
    const int decimals = body == _Sun ? 2 : 1;
    EditLongFrom->setText(Fixed(s.mData.mFromLongitudeInDeg, decimals));
    EditLongTo->setText(Fixed(s.mData.mToLongitudeInDeg, decimals));
  }
  EditLatFrom->setText(Signed(s.mData.mFromLatidudeInDeg, 2));
  EditLatTo->setText(Signed(s.mData.mToLatidudeInDeg, 2));
  Farbwahl->setCurrentIndex(std::clamp(int(s.mData.mDataColourChannel), 0, 4));
  PaintColorGlyphs();
  EditGrafikWidth->setText(QString::number(s.mData.mWidthInPixel));
  EditGrafikHeight->setText(QString::number(s.mData.mHeightInPixel));
  EditGridWidthLong->setText(Fixed(s.mData.mGridWidthForLogitudeInDeg, 1));
  EditGridWidthLat->setText(Fixed(s.mData.mGridWidthForLatitudeInDeg, 1));
  // The sub-type comes from the field of the chart kind in force; the other kind's choice stays in
  // its own field.
  const int sub = s.mData.mDataType == _dgdDriftVersusLatitute ? int(s.mData.mGraphicTypeNormal)
                                                               : int(s.mData2.mGraphicTypeLongitudeRanges);
  GrafikTypeButtons[std::clamp(sub, 0, 1)]->setChecked(true);
  ScalesSizeEdit->setValue(s.mData.mScaleSizeInPixel);
  WithXGrid->setChecked(s.mData.mWithGridX);
  WithYGrid->setChecked(s.mData.mWithGridY);
  CheckBoxWithTitelText->setChecked(s.mData.mWithTitelText);
  CheckBoxWithXAxisText->setChecked(s.mData.mWithXAxisText);
  CheckBoxWithYAxisText->setChecked(s.mData.mWithYAxisText);
  CheckBoxWithCopyright->setChecked(s.mData.mWithCopyrightText);
  CheckBoxWithLegend->setChecked(s.mData.mWithLegend);
  CheckBoxWithLimits->setChecked(s.mData.mWithLimits);
  CheckDataPointText->setChecked(s.mData2.mWithDataPointText);
  CheckBoxInvertXAxis->setChecked(s.mData2.mInvertXAxis);
  CheckBoxInvertYAxis->setChecked(s.mData2.mInvertYAxis);
  LatitudeButtons[std::clamp(int(s.mData2.mLatitudeType), 0, 1)]->setChecked(true);
  UpdateNumberOfDataFiles();
  // Called directly because the edits' handlers are silent at this point. It must run before
  // UpdateControls, which enables the run button by mValid.
  CheckValid();
  mDlgInitialisierung = wasInit;
  UpdateControls();
}

// Takes over all controls at once. An edit whose text is no number keeps its earlier setting, but
// ranges are not tested here: a readable value outside its limits is stored, and CheckValid is
// what keeps a run from starting with it.
void TDialogDriftGraphic::ControlsToSettings() {
  // While the controls are being filled they show a mixture of old and new values, which must not
  // get into the settings.
  if (mDlgInitialisierung) return;
  TClassConfigDriftGraphic& s = Settings();
  const QString name = EditGraFileName->text().trimmed();
  s.mDriftGraphicFileNameRelativ_WIDE = name.isEmpty() ? QString() : RelativePathAgainst(mConfig->GetDataPath(), name);
  // Set before the sub-type is stored below, because the kind decides which of the two fields
  // receives it.
  s.mData.mDataType = ChartTypeButtons[1]->isChecked() ? _dgdDriftsInLongitudeRanges : _dgdDriftVersusLatitute;
  DriftFromControls();
  for (int i = 0; i < 3; ++i)
    if (DriftTypeButtons[i]->isChecked()) s.mData.mOutputDriftType = TOutputDriftType(i);
  s.mData.mOutputDriftSystem = UpDownSystemOutputDrift->value();
  s.mData.mDataLongitudeSystem = UpDownSystemLongitudeRanges->value();
  double v = 0;
  if (ReadNumber(EditLongFrom, v)) s.mData.mFromLongitudeInDeg = v;
  if (ReadNumber(EditLongTo, v)) s.mData.mToLongitudeInDeg = v;
  if (ReadNumber(EditLatFrom, v)) s.mData.mFromLatidudeInDeg = v;
  if (ReadNumber(EditLatTo, v)) s.mData.mToLatidudeInDeg = v;
  // A chooser without a current item gives -1, which is taken as the first entry.
  s.mData.mDataColourChannel = TBildKanal(std::max(0, Farbwahl->currentIndex()));
  // The bound keeps the conversion to a 32-bit integer defined for very large inputs. Decimals are
  // cut off, so 800.7 becomes 800.
  if (ReadNumber(EditGrafikWidth, v) && std::fabs(v) < 1e9) s.mData.mWidthInPixel = int32_t(v);
  if (ReadNumber(EditGrafikHeight, v) && std::fabs(v) < 1e9) s.mData.mHeightInPixel = int32_t(v);
  if (ReadNumber(EditGridWidthLong, v)) s.mData.mGridWidthForLogitudeInDeg = v;
  if (ReadNumber(EditGridWidthLat, v)) s.mData.mGridWidthForLatitudeInDeg = v;
  const int sub = GrafikTypeButtons[1]->isChecked() ? 1 : 0;
  if (s.mData.mDataType == _dgdDriftVersusLatitute)
    s.mData.mGraphicTypeNormal = TDriftGraphicTypeNormal(sub);
  else
    s.mData2.mGraphicTypeLongitudeRanges = TDriftGraphicTypeLongitudeRanges(sub);
  s.mData.mScaleSizeInPixel = ScalesSizeEdit->value();
  s.mData.mWithGridX = WithXGrid->isChecked();
  s.mData.mWithGridY = WithYGrid->isChecked();
  s.mData.mWithTitelText = CheckBoxWithTitelText->isChecked();
  s.mData.mWithXAxisText = CheckBoxWithXAxisText->isChecked();
  s.mData.mWithYAxisText = CheckBoxWithYAxisText->isChecked();
  s.mData.mWithCopyrightText = CheckBoxWithCopyright->isChecked();
  s.mData.mWithLegend = CheckBoxWithLegend->isChecked();
  s.mData.mWithLimits = CheckBoxWithLimits->isChecked();
  s.mData2.mWithDataPointText = CheckDataPointText->isChecked();
  s.mData2.mInvertXAxis = CheckBoxInvertXAxis->isChecked();
  s.mData2.mInvertYAxis = CheckBoxInvertYAxis->isChecked();
  s.mData2.mLatitudeType = LatitudeButtons[1]->isChecked() ? _ML_Planetographisch : _ML_Planetozentrisch;
}

// Tests the texts in the edits, not the stored settings, and reports the first rule broken. The
// result goes to mValid, the status line and the run button; no setting is changed.
void TDialogDriftGraphic::CheckValid() {
  const bool moon = Settings().GetPlanet() == _Moon;
  double longFrom = 0, longTo = 0, latFrom = 0, latTo = 0, driftFrom = 0, driftTo = 0, w = 0, h = 0, gLong = 0,
         gLat = 0, gDrift = 0;
  // A value that can't be read stays 0. The comparisons below may then fail as well, but the
  // message about the unreadable field comes first and is kept.
  const bool hasLongFrom = ReadNumber(EditLongFrom, longFrom), hasLongTo = ReadNumber(EditLongTo, longTo),
             hasLatFrom = ReadNumber(EditLatFrom, latFrom), hasLatTo = ReadNumber(EditLatTo, latTo),
             hasDriftFrom = ReadNumber(EditDriftFrom, driftFrom), hasDriftTo = ReadNumber(EditDriftTo, driftTo);
  const int scale = ScalesSizeEdit->value();
  TStringID message = TStringID(-1);
  // Keeps the first message only, so the order of the calls is the order in which the user is led
  // through the fields. The arguments are evaluated each time, so later values are read even after
  // an earlier failure.
  const auto fail = [&message](bool failed, TStringID id) {
    if (failed && message == TStringID(-1)) message = id;
  };
  fail(!hasLongFrom || longFrom < (moon ? -180 : 0) || longFrom > (moon ? 180 : 360),
       moon ? _DlgDriftGraphic60a : _DlgDriftGraphic60);
  // The end may lie a full turn beyond the highest start, so that a range can cross the end of the
  // longitude circle: 300 to 420 spans 120 degrees. For the Moon the highest start is 180 and the
  // highest end 540.
  fail(!hasLongTo || longTo < (moon ? -180 : 0) || longTo > (moon ? 540 : 720),
       moon ? _DlgDriftGraphic61a : _DlgDriftGraphic61);
  // Written as "not smaller" so that equal limits fail too: an axis from 10 to 10 has no extent.
  fail(!(longFrom < longTo), _DlgSelection102);
  fail(!hasLatFrom || latFrom < -90 || latFrom > 90, _DlgEditMacro32);
  fail(!hasLatTo || latTo < -90 || latTo > 90, _DlgEditMacro33);
  fail(!(latFrom < latTo), _DlgEditMacro34);
  fail(!hasDriftFrom, _DlgEditMacro37);
  fail(!hasDriftTo, _DlgEditMacro38);
  // Limits beyond any drift a body shows leave the axis without a scale.
  const double bound = DriftLimitBound();
  // The bound is in the unit now set, so mOutputDriftType must already match the unit shown in the
  // edits when this runs.
  fail(std::fabs(driftFrom) > bound || std::fabs(driftTo) > bound, _DlgDriftChartLimitsOutOfRange);
  fail(!(driftFrom < driftTo), _DlgEditMacro39);
  fail(scale < 3 || scale > 100, _DlgMapComputation89);
  // The transformation of a chart needs at least 3 pixels each way.
  fail(!ReadNumber(EditGrafikWidth, w) || w < 3 || w > 16000, _DlgGraphic111);
  fail(!ReadNumber(EditGrafikHeight, h) || h < 3 || h > 16000, _DlgGraphic112);
  fail(!ReadNumber(EditGridWidthLong, gLong) || gLong < 0.1 || gLong > 100, _DlgDriftGraphic58);
  fail(!ReadNumber(EditGridWidthLat, gLat) || gLat < 0.1 || gLat > 90, _DlgDriftGraphic59);
  fail(!ReadNumber(EditGridWidthDrift, gDrift) || gDrift < 0.0001 || gDrift > 2000, _DlgDriftGraphic55);
  fail(!IsValidOutputImageName(EditGraFileName->text()), _DlgDriftGraphic56);
  mValid = message == TStringID(-1);
  QString text = mValid ? QString() : Text(message);
  // This message alone has places for values. It gets the bound with both signs and the unit, so
  // the user sees the range allowed in the unit on display.
  if (message == _DlgDriftChartLimitsOutOfRange) {
    const TOutputDriftType type = Settings().mData.mOutputDriftType;
    const QString unit = QLatin1Char(' ') + Text(type == _odtDriftInDegPerDay     ? _DlgDriftComputation12
                                                 : type == _odtDriftInDegPerMonth ? _DlgDriftComputation13
                                                                                  : _DlgDriftComputation11);
    text = FormatText(
        text, {QString::number(-bound, 'f', 1) + unit, QStringLiteral("+") + QString::number(bound, 'f', 1) + unit});
  }
  // The leading blank sets the text off from the frame; StatusText trims it away again.
  StatusBar->setText(QLatin1Char(' ') + text);
  if (StartGrafik) StartGrafik->setEnabled(mGrafikInProgress || mValid);
}

// The largest drift limit allowed on either side of zero, in the output unit: the daily bound
// itself, 30 times that per month, or the wind speed it corresponds to for this body.
double TDialogDriftGraphic::DriftLimitBound() const {
  switch (Settings().mData.mOutputDriftType) {
    case _odtDriftInDegPerDay: return kMaxDeltaDriftInDegPerDay;
    case _odtDriftInDegPerMonth: return kMaxDeltaDriftInDegPerDay * 30.0;
    // The conversion may give a negative speed. Without the absolute value the comparison in
    // CheckValid would then refuse every limit.
    default: return std::fabs(DriftToWindSpeed(Settings().GetPlanet(), kMaxDeltaDriftInDegPerDay, 0.0));
  }
}

// Counts from the settings, so a changed channel, system or file list must be stored before the
// call. The label shows a single line when no file is used, otherwise one line for each of the
// three kinds of file.
void TDialogDriftGraphic::UpdateNumberOfDataFiles() {
  int nDDF = 0, nDAF = 0, nSDF = 0;
  Settings().getNumberOfUsedDriftDataFiles(mConfig->GetDataPath(), nDDF, nDAF, nSDF);
  if (nDDF == 0 && nDAF == 0 && nSDF == 0) {
    LabelNumberOfDataFiles->setText(Text(_DlgDriftGraphic69));
  } else {
    LabelNumberOfDataFiles->setText(FormatText(Text(_DlgDriftGraphic45), {QString::number(nDDF)}) + QLatin1Char('\n') +
                                    FormatText(Text(_DlgDriftGraphic48), {QString::number(nDAF)}) + QLatin1Char('\n') +
                                    FormatText(Text(_DlgDriftGraphic51), {QString::number(nSDF)}));
  }
  // Three lines instead of one would squeeze the controls below them.
  if (isVisible()) GrowWindowToContents(this);
}

void TDialogDriftGraphic::SelectColor(TColor& field, QToolButton*) {
  // The chooser works on a copy, so cancelling leaves the setting as it was.
  TColor colour = field;
  if (!ChooseColour(this, colour, mConfig->mCustomColors)) return;
  field = colour;
  PaintColorGlyphs();
}

void TDialogDriftGraphic::EditTextInfo(TClassTextInfo& text, TColor background, const QString& description,
                                       bool editable, bool showOwnText) {
  TDialogFontAndTextSelection dialog(this, mConfig.get(), text, background, description, editable, showOwnText, true,
                                     false);
  dialog.exec();
}

// ---------------------------------------------------------------- the run

void TDialogDriftGraphic::StartGrafikClick() {
  // A second call during a run comes from the user, since the window stays responsive while the
  // worker draws. It means stop.
  if (mGrafikInProgress) {
    // The start button is the stop button while the chart is drawn.
    if (!mMacroMode && AskYesNo(mConfig.get(), windowTitle(), Text(_DlgSelection90), tkbNo) != mrYes) return;
    // The question lets events through, so the run may have ended meanwhile; a stop raised now
    // would hit the next run.
    if (!mGrafikInProgress) return;  // done while the question was open
    // Two flags are needed: the progress object tells the worker to stop, and the run's own flag
    // keeps a chart finished just before from being saved or shown.
    mMacroRun.Raise();
    mProgress.RequestStop();
    return;
  }
  // The button is disabled while the fields are invalid, but the F12 key and a macro arrive here
  // without it.
  CheckValid();
  if (!mValid) {
    mRetStr = Text(_DlgGraphic89);
    return;
  }
  // Set before the controls are updated, because UpdateControls locks the window by this flag. The
  // edits are taken over first of all, so that the worker draws what is on screen.
  mGrafikInProgress = true;
  ControlsToSettings();
  UpdateControls();
  // In a macro the flag is left as it is, because a stop requested by the macro's caller must not
  // be wiped out.
  if (!mMacroMode) mMacroRun.Lower();
  try {
    TDriftChartRunResult result;
    const TClassConfigDriftGraphic& settings = Settings();
    // Returns once the worker has finished, so the worker may safely refer to the local result and
    // settings. The settings don't change meanwhile, as the controls that edit them are locked.
    RunChartOnWorker(this, mProgress, ProgressBar, mMacroRun.Flag(),
                     [&] { result = mClassDriftGraphic->getImage(settings, mProgress); });
    // A stop that reached only the progress object is carried over, so that the chart is dropped
    // and a macro learns of it.
    if (mProgress.Stopped()) mMacroRun.Raise();
    // The worker sees the settings as constant. What it found out about the order of the files is
    // applied here, after it has ended.
    ApplyDriftChartOrder(Settings().mDataFilesList, result.mEntries);
    // A message about the whole run takes precedence; otherwise the skipped files are listed, one
    // per line. Such a report doesn't rule out a chart, so the code goes on to save and show one
    // if it was drawn.
    QString report = result.mMessage;
    if (report.isEmpty() && !result.mSkippedFileMessages.isEmpty())
      report = result.mSkippedFileMessages.join(QLatin1Char('\n'));
    if (!report.isEmpty()) {
      if (mMacroMode)
        mRetStr = report;
      else
        ShowErrorBox(mConfig.get(), windowTitle(), report);
    }
    // A stop drops the chart even if the image was completed.
    if (result.mState == _DriftChartDrawn && result.mImage && !mMacroRun.Raised()) {
      QString imageName;
      const QString stored = Settings().mDriftGraphicFileNameRelativ_WIDE.trimmed();
      if (!stored.isEmpty()) imageName = ResolveStoredPathAgainst(mConfig->GetDataPath(), stored);
      bool show = !mMacroMode;
      // The question is asked only for an existing file, and not if the program is set to skip
      // such questions or the macro was told to overwrite. A macro without that permission does
      // ask.
      if (!imageName.isEmpty() && QFileInfo::exists(imageName) &&
          !(mGlobalConfig.mGlobalData.mSkipOverwriteQuestions || (mMacroMode && mOverwriteOutputFilesInMacroMode))) {
        const int answer = AskYesNoCancel(
            mConfig.get(), windowTitle(),
            Text(_DlgMapComputation05) + DoubleAmpersands(imageName) + Text(_DlgMapComputation10a), tkbYes);
        // In a macro, No skips this chart and says so; Cancel ends the macro.
        if (answer == mrNo && mMacroMode) mRetStr = FormatText(Text(_MacroOutputKeptEntrySkipped), {imageName});
        // Any answer but Yes empties the name and so prevents the saving. Outside a macro the
        // chart is still shown, as an image without a file name.
        if (answer != mrYes) imageName.clear();
        if (answer == mrCancel && mMacroMode) mMacroRun.Raise();
      }
      // The image and its transformation file are written together: an
      // earlier pair stays until both new files are complete.
      std::vector<TEarlierFileAside> aside;
      if (!imageName.isEmpty() &&
          !SaveChartWithReference(*result.mImage, mClassDriftGraphic->Transformation(), imageName, &aside)) {
        QString text = FormatText(Text(_DlgProgramSettings22), {imageName});
        // If earlier files were set aside and not put back, the user learns where they are, one
        // line for each.
        for (const QString& line : EarlierFilesAsideMessages(aside, Text(_FileEarlierKeptAside)))
          text += QLatin1Char('\n') + line;
        if (mMacroMode)
          mRetStr = text;
        else
          ShowErrorBox(mConfig.get(), windowTitle(), text);
        // The viewer must not name a file that was not written.
        imageName.clear();
      }
      // The transformation goes along so that the viewer receives the chart's coordinates together
      // with its pixels. A macro run shows no viewer.
      if (show) ShowChart(*result.mImage, imageName, &mClassDriftGraphic->Transformation());
    }
  } catch (...) {
    // The text is kept in both modes; a macro has no other way to learn of the failure, while the
    // window also shows a box.
    mRetStr = QStringLiteral("Exception in Dialog_DriftGraphic\n\n") + Text(_DlgSelection95);
    if (!mMacroMode)
      ShowErrorBox(mConfig.get(), QStringLiteral("Exception in Dialog_DriftGraphic"), Text(_DlgSelection95));
  }
  // Reached after success, stop and exception alike. If the flag stayed set, the controls would
  // remain locked and the window would refuse to close.
  mProgress.Reset();
  mGrafikInProgress = false;
  UpdateControls();
  CheckValid();
  // Counted again, because the list of files may have changed with the order taken from the run.
  UpdateNumberOfDataFiles();
}

void TDialogDriftGraphic::ShowChart(const QImage& bitmap, const QString& imageName,
                                    const TClassGraphicTransformation* t) {
  // Passes the viewer used so far, if there is one, and may return null; in that case the stored
  // pointer is left alone.
  TDialogImageView* view = ShowChartInViewer(mDlgImagePreview, bitmap, imageName, t, mViewerEnv.get(), this);
  if (!view) return;
  mDlgImagePreview = view;
  // Once the viewer is closed it is forgotten, so the destructor doesn't notify a viewer that has
  // gone.
  connect(view, &TDialogImageView::ImageViewClosed, this, [this] { mDlgImagePreview = nullptr; });
}

// ---------------------------------------------------------------- output and files

void TDialogDriftGraphic::ButtonSelectGraFileClick() {
  const QString current = EditGraFileName->text().trimmed();
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::SaveFile;
  request.mTitle = Text(_DlgDriftGraphic54);
  request.mFilter = Text(_DlgDriftGraphic53) + TClassConfig::GetImagesFilterListEx();
  const QString ext = QFileInfo(current).suffix();
  // The extension of the present name carries over, so after "map.png" a new name typed as "belt"
  // becomes "belt.png". Without a present name it is gif.
  request.mDefaultExtension = ext.isEmpty() ? QStringLiteral("gif") : ext;
  request.mInitialFolder = current.isEmpty() ? mConfig->GetDataPath() : QFileInfo(current).absolutePath();
  request.mFileName = current.isEmpty() ? QString() : QFileInfo(current).fileName();
  request.mShowDialog = [](QWidget* parent, TFileDialogRequest& r) {
    TOpenPictureDialogEx dialog(parent, QString());
    return RunFileDialogWithPreview(dialog, r);
  };
  if (!RunFileDialog(this, request) || request.mFiles.isEmpty()) return;
  QString name = request.mFiles.first();
  AddDefaultFileExt(request.mDefaultExtension, name);
  // Setting the text runs the edit's handler, which stores the relative path. The handler stays
  // silent if the same name was chosen again, hence the separate check that follows.
  EditGraFileName->setText(name);
  CheckValid();
}

void TDialogDriftGraphic::ButtonDeleteOutputFileClick() {
  // Only the name goes; the file stays on disk.
  if (AskYesNo(mConfig.get(), windowTitle(), Text(_DlgDriftGraphic57), tkbNo) == mrYes) EditGraFileName->clear();
}

void TDialogDriftGraphic::ButtonViewOutputFileClick() {
  const QString imageName = EditGraFileName->text().trimmed();
  if (imageName.isEmpty()) return;
  ViewSavedChart(imageName, mViewerEnv.get(),
                 [this](const QImage& bitmap, const QString& name, const TClassGraphicTransformation* t) {
                   ShowChart(bitmap, name, t);
                 });
}

void TDialogDriftGraphic::ButtonSelectDataFilesClick() {
  // The list works on the private configuration and SettingsToControls refills every control after
  // OK. Values typed but not yet stored would be replaced by the old ones without this step.
  ControlsToSettings();
  bool accepted = false;
  {
    // The list hands its settings to this window when it goes, after OK only.
    TDialogDriftGraphicFiles dialog(this, *mConfig, mGlobalConfig, mGlobalClipboard);
    dialog.move(ButtonSelectDataFiles->mapToGlobal(QPoint(0, ButtonSelectDataFiles->height())));
    accepted = dialog.exec() == QDialog::Accepted;
  }
  // Tested after the inner block has ended, because the dialog hands over its list when it is
  // destroyed; reading the settings any earlier would miss it.
  if (!accepted) return;
  SettingsToControls();
  UpdateNumberOfDataFiles();
}

// ---------------------------------------------------------------- settings files

bool TDialogDriftGraphic::LoadSettingsFile(const QString& fileName) {
  if (Settings().LoadData(fileName)) {
    // Stored before SettingsToControls, which builds the window title from this name.
    SettingsFileName() = RelativePathAgainst(mConfig->GetDataPath(), fileName);
    // A chart copied with its settings: the image beside the file is the one meant.
    const QString stored = Settings().mDriftGraphicFileNameRelativ_WIDE.trimmed();
    if (!stored.isEmpty()) {
      const QString image = ResolveStoredPathAgainst(mConfig->GetDataPath(), stored);
      const QString beside = QFileInfo(fileName).absoluteDir().filePath(QFileInfo(image).fileName());
      // The image beside the settings file is taken only if the stored one is missing. If the
      // settings name "charts/a.gif", which is gone, and were loaded from a folder that holds an
      // "a.gif", the name now points there.
      if (!QFileInfo::exists(image) && QFileInfo::exists(beside))
        Settings().mDriftGraphicFileNameRelativ_WIDE = RelativePathAgainst(mConfig->GetDataPath(), beside);
    }
    SettingsToControls();
    CheckValid();
    UpdateControls();
    return true;
  }
  // The reasons are tried from the most specific to the most general: a refused correction with
  // its source and text, a file made for another body, and last the plain message that loading
  // failed.
  if (!Settings().RefusedCorrectionSource().isEmpty()) {
    ShowErrorBox(mConfig.get(), windowTitle(),
                 RefusedCorrectionMessage(Text(_DlgDriftSettingsBadCorrection), fileName, mConfig->GetDataPath(),
                                          Settings().RefusedCorrectionSource(), Settings().RefusedCorrection()));
    return false;
  }
  TPlanet other = _Unknown;
  const QString head = Text(_DlgSelection05) + fileName;
  // The file is read once more just for its body, so that the message can name the planet the
  // settings belong to.
  if (Settings().ReadPlanet(fileName, other) && IsRealPlanet(other) && mConfig->IsOtherPlanet(other))
    ShowErrorBox(mConfig.get(), windowTitle(), head + FormatText(Text(_DlgSelection06a), {mConfig->PlanetName(other)}));
  else
    ShowErrorBox(mConfig.get(), windowTitle(), head + Text(_DlgSelection06));
  return false;
}

void TDialogDriftGraphic::LoadSettingsClick() {
  const QString stored = SettingsFileName().trimmed();
  const QString current = stored.isEmpty() ? QString() : ResolveStoredPathAgainst(mConfig->GetDataPath(), stored);
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFile;
  request.mFileMustExist = true;
  request.mTitle = Text(_DlgDriftGraphic41);
  request.mFilter = Text(_DlgDriftGraphicOpenDialogSettingsFilter);
  request.mDefaultExtension = Text(_DlgDriftGraphicOpenDialogSettingsDefaultExt);
  // The dialog opens where the last settings file lies, or in the data folder if there is none.
  request.mInitialFolder = current.isEmpty() ? mConfig->GetDataPath() : QFileInfo(current).absolutePath();
  request.mFileName = current.isEmpty() ? QString() : QFileInfo(current).fileName();
  const TClassConfig& config = *mConfig;
  // Captured by reference: the configuration belongs to the window, and the dialog runs and ends
  // within this method.
  request.mShowDialog = [&config](QWidget* parent, TFileDialogRequest& r) {
    TDialogOpenDriftGraphicSettings dialog(parent, config, r.mFileName);
    return RunFileDialogWithPreview(dialog, r);
  };
  if (!RunFileDialog(this, request) || request.mFiles.isEmpty()) return;
  LoadSettingsFile(request.mFiles.first());
}

bool TDialogDriftGraphic::SaveSettingsFile(const QString& fileName) {
  // Name and title change only after the file was written, so a failed save leaves the window tied
  // to its earlier settings file.
  if (!Settings().SaveData(fileName)) {
    ShowErrorBox(mConfig.get(), windowTitle(), Text(_DlgSelection13) + fileName + Text(_DlgSelection14));
    return false;
  }
  SettingsFileName() = RelativePathAgainst(mConfig->GetDataPath(), fileName);
  setWindowTitle(Caption());
  return true;
}

void TDialogDriftGraphic::SaveSettingsClick() {
  // Only renews the status line. The result isn't asked for, so unfinished settings can be saved
  // too.
  CheckValid();
  ControlsToSettings();
  const QString ext = Text(_DlgDriftGraphicOpenDialogSettingsDefaultExt);
  const QString stored = SettingsFileName().trimmed();
  const QString current = stored.isEmpty() ? QString() : ResolveStoredPathAgainst(mConfig->GetDataPath(), stored);
  const QString image = EditGraFileName->text().trimmed();
  QString proposal = current;
  if (!image.isEmpty()) {
    const QString folder = current.isEmpty() ? mConfig->GetDataPath() : QFileInfo(current).absolutePath();
    // The proposal pairs the settings with the chart: the image's base name in the folder of the
    // last settings file. With image "/out/belt.gif" and last settings in "/set", it is
    // "/set/belt" plus the settings extension. Without an image name the last settings file itself
    // is proposed.
    proposal = QDir(folder).filePath(QFileInfo(image).completeBaseName() + QLatin1Char('.') + ext);
  }
  TFileDialogRequest request;
  request.mTitle = Text(_DlgDriftGraphic42);
  request.mFilter = Text(_DlgDriftGraphicOpenDialogSettingsFilter);
  request.mDefaultExtension = ext;
  const TClassConfig& config = *mConfig;
  request.mShowDialog = [&config](QWidget* parent, TFileDialogRequest& r) {
    TDialogSaveDriftGraphicSettings dialog(parent, config, r.mFileName);
    return RunFileDialogWithPreview(dialog, r);
  };
  QString name;
  // False means that no name was settled on, and nothing is written.
  if (!ChooseNameToWriteFrom(this, request, mConfig.get(), mConfig->GetDataPath(),
                             mGlobalConfig.mGlobalData.mSkipOverwriteQuestions, proposal, name))
    return;
  SaveSettingsFile(name);
}

void TDialogDriftGraphic::ResetClick() {
  if (AskYesNo(mConfig.get(), windowTitle(), Text(_DlgDriftGraphic52), tkbNo) != mrYes) return;
  // The defaults no longer come from that file, so its name leaves the title and the next save
  // doesn't propose it.
  SettingsFileName().clear();
  Settings().ResetData();
  SettingsToControls();
}

// ---------------------------------------------------------------- macro and window

void TDialogDriftGraphic::ExecuteMacro(const TClassConfigDriftGraphic& macroSettings, const QString& macroFile,
                                       bool* breakProcess) {
  // Meant for a window made in macro mode; any other window ignores the call. Afterwards mRetStr
  // is empty if there was nothing to report.
  if (!mMacroMode) return;
  mRetStr.clear();
  // The body is tested first, so the settings are looked up only for a real planet. Settings that
  // can't be copied give the same message as a file that can't be loaded.
  if (!IsRealPlanet(Body()) || !Settings().CopyData(macroSettings)) {
    mRetStr = Text(_DlgSelection05) + macroFile + Text(_DlgSelection06);
    return;
  }
  SettingsFileName() = macroFile.isEmpty() ? QString() : RelativePathAgainst(mConfig->GetDataPath(), macroFile);
  // The controls must be filled before the run, since StartGrafikClick checks the edits and takes
  // the settings from them again.
  SettingsToControls();
  UpdateNumberOfDataFiles();
  CheckValid();
  // The chart is drawn before StartGrafikClick returns: nothing is left to wait for.
  mMacroRun.RunAndWait(
      breakProcess, [this] { StartGrafikClick(); }, [] { return false; });
}

void TDialogDriftGraphic::Repaint() {
  // During a run the worker reads the settings that this method would rewrite.
  if (!IsRealPlanet(Body()) || mGrafikInProgress) return;
  // ControlsToSettings builds the output name anew from the full path in the edit. The stored form
  // is kept aside and put back, so that a mere repaint doesn't alter it.
  const QString output = Settings().mDriftGraphicFileNameRelativ_WIDE;
  ControlsToSettings();
  Settings().mDriftGraphicFileNameRelativ_WIDE = output;
  // Only language, drift unit and fonts come from the global configuration; the settings edited in
  // this window stay as they are.
  mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
  mConfig->Data(Body()).mDriftUnit = mGlobalConfig.Data(Body()).mDriftUnit;
  mConfig->CopyFonts(mGlobalConfig);
  // The texts come first, because they empty the status line and set the fonts; the values and the
  // check then fill in the rest.
  SetDialogTexts();
  SettingsToControls();
  CheckValid();
  // The window was sized for the earlier words: longer ones would be cut.
  GrowWindowToContents(this);
  update();
}

void TDialogDriftGraphic::keyPressEvent(QKeyEvent* event) {
  // The Control key alone is the start of a key combination and is dropped here.
  if (event->key() == Qt::Key_Control) return;
  TComputationWindowKeys keys;
  keys.running = mGrafikInProgress;
  keys.closeWithEscape = mGlobalConfig.mGlobalData9.mCloseWindowWithESCKey;
  // Leads to the same method as the start button, which treats a call during a run as the wish to
  // stop and asks first.
  keys.stop = [this] { StartGrafikClick(); };
  // Goes through the button on purpose of its state: click does nothing on a disabled button, and
  // UpdateControls disables this one during a run.
  keys.close = [this] { ButtonClose->click(); };
  keys.functionKeys = {
      {Qt::Key_F1, [this] { mConfig->CallHelpTopic(QStringLiteral("DriftExtractionDriftCharts")); }},
      {Qt::Key_F2, [this] { SaveSettingsClick(); }},
      {Qt::Key_F3, [this] { LoadSettingsClick(); }},
      {Qt::Key_F4, [this] { ButtonViewOutputFileClick(); }},
      {Qt::Key_F12, [this] { StartGrafikClick(); }},
  };
  // Help is the only one of the function keys listed for use while a chart is being drawn; the
  // others would change or replace what the run works with.
  keys.whileRunning = {Qt::Key_F1};
  if (!HandleComputationWindowKey(event, keys)) QWidget::keyPressEvent(event);
}

void TDialogDriftGraphic::closeEvent(QCloseEvent* event) {
  // The worker uses the settings and the progress object of this window, so the window must not go
  // before the run has ended.
  if (!IgnoreCloseDuringRun(event, mGrafikInProgress)) QWidget::closeEvent(event);
}
