/*
 * Lets the user edit the settings of a drift chart, checks them, and loads, saves or resets them
 * as files. The window works on its own copy of the program's configuration, which the destructor
 * hands back. TransferSettings is the hub: it fills the controls from the settings or reads them
 * back, and mDlgInitialisierung blocks the reading while controls are being built or filled.
 * Actions that change settings directly first read the controls, then change the data, then fill
 * the controls again, so typed values survive. CheckInput judges the texts as typed and decides
 * whether a chart may be started.
 */
#include "charts/ui/dialog_graphic.h"

#include "astro/central_meridian_times.h"
#include "astro/ephemeris_parameter.h"
#include "base/edit_mask.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/form_helpers.h"
#include "base/ui/child_window_host.h"
#include "base/ui/colour_chooser.h"
#include "base/ui/dialog_font_and_text.h"
#include "base/ui/mask_edit.h"
#include "charts/ui/chart_settings_dialogs.h"
#include "charts/ui/dialog_graphic_files.h"
#include "charts/ui/dialog_graphic_help_lines.h"
#include "drifts/ui/drift_pick.h"
#include "base/ui/message_box.h"
#include "base/ui/window_growth.h"
#include "charts/chart_window_support.h"
#include "charts/position_chart.h"
#include "records/drift_clipboard.h"
#include "selection/selection_inputs.h"
#include "settings/config.h"
#include "settings/config_graphic.h"
#include "viewer/ui/config_viewer_environment.h"
#include "viewer/ui/image_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <algorithm>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Rotation systems per body, indexed by the body number and in the same order as kNativeGraphic:
// entries 5 and 6, Jupiter and Saturn, have three. Check IsRealPlanet before indexing either
// table.
constexpr int kSystemsPerBody[] = {1, 1, 2, 1, 1, 3, 3, 1, 1, 1};
// Bodies whose own latitudes are planetographic: Jupiter, Saturn, Uranus, Neptune.
constexpr bool kNativeGraphic[] = {false, false, false, false, false, true, true, true, true, false};
// The window's smallest size at 96 dots per inch.
constexpr int kMinWidth96 = 793;
constexpr int kMinHeight96 = 623;

// Anything that is not a real planet counts as having one system, which also keeps the index
// inside the table. The result bounds the system spin box and hides it when it is 1.
int NumberOfSystems(int body) { return IsRealPlanet(body) ? kSystemsPerBody[body] : 1; }

// The width is only a lower bound. Date fields are made here as well and get their mask and a
// wider minimum later, in ApplyFonts.
QLineEdit* NumberEdit(QWidget* parent, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setMinimumWidth(width);
  return edit;
}

// The object name is the only handle to these labels, as no member keeps them. SetNamedText looks
// them up by it, so a name changed here must be changed there too, or the label stays empty.
QLabel* NamedLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

}  // namespace

// The order of the steps matters: the configuration is copied before anything asks for the body,
// the controls exist before they are connected, and texts and masks are set before values are
// filled in. The initialising flag is cleared last, once control contents may be read back.
TDialogGraphic::TDialogGraphic(QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                               bool macroMode, bool overwriteOutputFilesInMacroMode, bool showOutputFileInMacroMode)
    : QWidget(parent),
      mGlobalConfig(globalConfig),
      mGlobalClipboard(globalClipboard),
      mConfig(std::make_unique<TClassConfig>(false, true)),
      mMacroMode(macroMode),
      mOverwriteOutputFilesInMacroMode(overwriteOutputFilesInMacroMode),
      mShowOutputFileInMacroMode(showOutputFileInMacroMode) {
  setObjectName(QStringLiteral("DialogGraphic"));
  // One owner: the macro runner deletes a macro window, the menu's window itself.
  setAttribute(Qt::WA_DeleteOnClose, !mMacroMode);
  // Body(), Settings() and Text() all read this copy, so it has to be filled before the icon, the
  // controls and the caption are made.
  mConfig->CopyData(mGlobalConfig);
  setWindowIcon(PlanetIcon(Body()));
  mViewerEnv = std::make_unique<TConfigViewerEnvironment>(*mConfig);
  mShowError = [this](const QString& text) { ShowErrorBox(mConfig.get(), windowTitle(), text); };
  // The second argument chooses the preselected button. Questions that discard something, such as
  // reset or removing the output name, pass false, so that a hasty Enter answers No.
  mAskYesNo = [this](const QString& text, bool yesIsDefault) {
    return AskYesNo(mConfig.get(), windowTitle(), text, yesIsDefault ? tkbYes : tkbNo) == mrYes;
  };
  mAskYesNoCancel = [this](const QString& text) { return AskYesNoCancel(mConfig.get(), windowTitle(), text, tkbYes); };
  mConfirmStop = [this] { return AskYesNo(mConfig.get(), windowTitle(), Text(_DlgSelection90), tkbNo) == mrYes; };
  BuildControls();
  Connect();
  SetTextsAndFonts();
  TransferSettings(true);
  CheckInput();
  // Created after the controls are filled, because TransferSettings takes a null mClassGraphic as
  // the sign that the window is still being constructed.
  mClassGraphic = std::make_unique<TClassGraphic>(*mConfig, TPlanet(Body()), mViewerEnv.get());
  mDlgInitialisierung = false;
  UpdateControls();
  DropLimitsWhileMinimised(this);
}

TDialogGraphic::~TDialogGraphic() {
  // The settings as they stand, and the last settings file, go back to the program.
  mDlgInitialisierung = false;
  // Reads the controls one last time, which works only because the flag was cleared just above;
  // otherwise the last typed values would be lost.
  TransferSettings(false);
  const int body = Body();
  // With mSaveSettings unset the program's settings stay as they were. The planet check comes
  // first because the per-body data may be touched for real planets only.
  if (IsRealPlanet(body) && mSaveSettings) {
    mGlobalConfig.Data(body).mGraphicSettingsFileNameRelativ_WIDE = SettingsFileName();
    mGlobalConfig.Data(body).mGraphicConfig->CopyData(Settings());
  }
  // The viewer stays open without its drift and L0 steps.
  if (mDlgImagePreview) mDlgImagePreview->ParentClosed();
}

// Gives null when the program's current body is not a real planet. The window deletes itself on
// closing, so the caller must not delete the returned pointer nor use it after that.
TDialogGraphic* TDialogGraphic::Open(TClassConfig& globalConfig, TClassClipboard* globalClipboard) {
  if (!IsRealPlanet(globalConfig.mGlobalData.mApplicationPlanet)) return nullptr;
  QMdiArea* area = FindChildWindowArea();
  auto* window = new TDialogGraphic(nullptr, globalConfig, globalClipboard);
  if (area) {
    QMdiSubWindow* sub = area->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(window->windowIcon());
    sub->move(0, 0);
    // Shown before measuring, since the viewport size read next is meaningful only once the window
    // has been laid out.
    sub->show();
    // As tall as the settings want, as far as the area allows; the rest scrolls.
    const QSize extra = (window->mContent->sizeHint() - window->mScroll->viewport()->size()).expandedTo(QSize(0, 0));
    // The growth is cut to the area first and raised to the minimum size last, so the minimum wins
    // in a small area. For example, content 900 high in a viewport of 600 asks for 300 more;
    // content that already fits asks for 0, never for less.
    sub->resize((sub->size() + extra).boundedTo(area->viewport()->size()).expandedTo(sub->minimumSize()));
  } else {
    window->show();
  }
  return window;
}

int TDialogGraphic::Body() const { return mConfig->mGlobalData.mApplicationPlanet; }
bool TDialogGraphic::PerMonth() const {
  return IsRealPlanet(Body()) && mConfig->Data(Body()).mDriftUnit == _DegreePerMonth;
}
// A reference into the window's own copy: changes made through it reach the program's
// configuration only when the destructor copies them back. Needs a real planet as body.
TClassConfigGraphic& TDialogGraphic::Settings() { return *mConfig->Data(Body()).mGraphicConfig; }
// The name is kept relative to the program's paths and is empty while the settings belong to no
// file. Callers assign through the reference, so convert with AbsoluteToRelativePath before
// storing.
QString& TDialogGraphic::SettingsFileName() { return mConfig->Data(Body()).mGraphicSettingsFileNameRelativ_WIDE; }
QString TDialogGraphic::Text(TStringID id) const { return mConfig->GetIDString(id); }
// The trimming removes the blank that CheckInput puts before its message, so valid input gives an
// empty text.
QString TDialogGraphic::StatusText() const { return StatusBar->text().trimmed(); }
TDialogImageView* TDialogGraphic::Viewer() const { return mDlgImagePreview.data(); }

// ---------------------------------------------------------------- building

QWidget* TDialogGraphic::BuildLeftColumn() {
  // The builders append to the layout in the order shown on screen. The final stretch takes up
  // spare height, which keeps the groups together at the top.
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  BuildSettingsAndFileRows(column, layout);
  BuildRotationSystemGroup(column, layout);
  BuildLimitsGroup(column, layout);
  layout->addStretch();
  return column;
}

// Settings buttons, the output file and the data files.
void TDialogGraphic::BuildSettingsAndFileRows(QWidget* column, QVBoxLayout* layout) {
  auto* settings = new QGroupBox(column);
  settings->setObjectName(QStringLiteral("SettingsGroup"));
  auto* sl = new QHBoxLayout(settings);
  Reset = new QPushButton(settings);
  SaveSettings = new QPushButton(settings);
  LoadSettings = new QPushButton(settings);
  for (QPushButton* b : {Reset, SaveSettings, LoadSettings}) sl->addWidget(b);
  layout->addWidget(settings);

  auto* out = new QGridLayout();
  out->addWidget(NamedLabel(column, "LabelGraFileName"), 0, 0, 1, 4);
  EditGraFileName = new QLineEdit(column);
  ButtonSelectGraFile = new QToolButton(column);
  // The three file buttons carry signs instead of words; what they do is told by the tool tips
  // that SetToolTipsAndMenuTexts sets.
  ButtonSelectGraFile->setText(QStringLiteral("..."));
  ButtonDeleteOutputFile = new QToolButton(column);
  ButtonDeleteOutputFile->setText(QStringLiteral("\u2715"));
  ButtonViewOutputFile = new QToolButton(column);
  ButtonViewOutputFile->setText(QStringLiteral("\u25a3"));
  out->addWidget(EditGraFileName, 1, 0);
  out->addWidget(ButtonSelectGraFile, 1, 1);
  out->addWidget(ButtonDeleteOutputFile, 1, 2);
  out->addWidget(ButtonViewOutputFile, 1, 3);
  CheckSaveObjectPositions = new QCheckBox(column);
  out->addWidget(CheckSaveObjectPositions, 2, 0, 1, 4);
  layout->addLayout(out);

  auto* files = new QHBoxLayout();
  ButtonSelectDataFiles = new QPushButton(column);
  LabelNumberOfDataFiles = new QLabel(column);
  ButtonDefineHelpLines = new QPushButton(column);
  files->addWidget(ButtonSelectDataFiles);
  files->addWidget(LabelNumberOfDataFiles, 1);
  layout->addLayout(files);
  layout->addWidget(ButtonDefineHelpLines);
}

// System, zero longitude, drift and its reference date.
void TDialogGraphic::BuildRotationSystemGroup(QWidget* column, QVBoxLayout* layout) {
  auto* groupMod = new QGroupBox(column);
  groupMod->setObjectName(QStringLiteral("GroupModRotSystem"));
  auto* mod = new QGridLayout(groupMod);
  LabelSystem = new QLabel(groupMod);
  // The range is not set here because it depends on the body; FillControls sets it each time it
  // shows the settings.
  SpinEditSystem = new QSpinBox(groupMod);
  EditL0 = NumberEdit(groupMod, 70);
  EditDrift = NumberEdit(groupMod, 70);
  MaskEditDateRef = NumberEdit(groupMod, 90);
  ButtonPopUp = new QToolButton(groupMod);
  ButtonPopUp->setText(QStringLiteral("\u25bc"));
  mod->addWidget(LabelSystem, 0, 0);
  mod->addWidget(SpinEditSystem, 0, 1);
  mod->addWidget(ButtonPopUp, 0, 2);
  // The three arrays run in parallel: entry i of each forms row i + 1, below the system row. A new
  // line needs an entry at the same place in all of them.
  const char* modLabels[] = {"LabelLongNull", "LabelDrift", "LabelDateRef"};
  const char* modUnits[] = {"LabelL0Meas", "LabelDriftMeas", "LabelDateRefMeas"};
  QWidget* modEdits[] = {EditL0, EditDrift, MaskEditDateRef};
  for (int i = 0; i < 3; ++i) {
    mod->addWidget(NamedLabel(groupMod, modLabels[i]), i + 1, 0);
    mod->addWidget(modEdits[i], i + 1, 1);
    mod->addWidget(NamedLabel(groupMod, modUnits[i]), i + 1, 2);
  }
  mod->addWidget(NamedLabel(groupMod, "LabelDateRefDescr"), 4, 1, 1, 2);
  layout->addWidget(groupMod);
}

void TDialogGraphic::BuildLimitsGroup(QWidget* column, QVBoxLayout* layout) {
  auto* groupLimits = new QGroupBox(column);
  groupLimits->setObjectName(QStringLiteral("GroupLimits"));
  auto* lim = new QGridLayout(groupLimits);
  EditLongFrom = NumberEdit(groupLimits, 60);
  EditLongTo = NumberEdit(groupLimits, 60);
  EditLatFrom = NumberEdit(groupLimits, 60);
  EditLatTo = NumberEdit(groupLimits, 60);
  MaskEditDateFrom = NumberEdit(groupLimits, 90);
  MaskEditDateTo = NumberEdit(groupLimits, 90);
  CheckFromDateMin = new QCheckBox(groupLimits);
  CheckToDateMax = new QCheckBox(groupLimits);
  // Parallel arrays again, here with entry i in row i. The dates are entries 4 and 5, and the two
  // check boxes below rely on those row numbers to stand beside them.
  const char* limLabels[] = {"LabelLongFrom", "LabelLongTo",  "LabelLatFrom",
                             "LabelLatTo",    "LabelDatFrom", "LabelDateTo"};
  const char* limUnits[] = {"LabelLongFromMeas", "LabelLongToMeas", "LabelLatFromMeas",
                            "LabelLatToMeas",    "LabelDateMeas",   "LabelDateMeas2"};
  QWidget* limEdits[] = {EditLongFrom, EditLongTo, EditLatFrom, EditLatTo, MaskEditDateFrom, MaskEditDateTo};
  for (int i = 0; i < 6; ++i) {
    lim->addWidget(NamedLabel(groupLimits, limLabels[i]), i, 0);
    lim->addWidget(limEdits[i], i, 1);
    lim->addWidget(NamedLabel(groupLimits, limUnits[i]), i, 2);
  }
  lim->addWidget(CheckFromDateMin, 4, 3);
  lim->addWidget(CheckToDateMax, 5, 3);
  QLabel* longDescr = NamedLabel(groupLimits, "LabelLongLimitsDescr");
  // Wrapping lets the long explanation grow in height; on one line it would set the minimum width
  // of the whole column.
  longDescr->setWordWrap(true);
  lim->addWidget(longDescr, 6, 0, 1, 4);
  layout->addWidget(groupLimits);
}

QWidget* TDialogGraphic::BuildRightColumn() {
  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("GroupLayout"));
  auto* layout = new QVBoxLayout(group);
  BuildPageLayoutBox(group, layout);
  BuildGridBox(group, layout);
  BuildTypeRow(group, layout);
  BuildTextChoices(group, layout);
  layout->addStretch();
  return group;
}

void TDialogGraphic::BuildPageLayoutBox(QWidget* group, QVBoxLayout* layout) {
  auto* page = new QGroupBox(group);
  page->setObjectName(QStringLiteral("GroupBoxPageLayout"));
  auto* pl = new QGridLayout(page);
  PageBkColorButton = new QPushButton(page);
  GrafikBkColorButton = new QPushButton(page);
  ScaleColorButton = new QPushButton(page);
  EditGrafikWidth = NumberEdit(page, 60);
  EditGrafikHeight = NumberEdit(page, 60);
  ScalesSizeEdit = new QSpinBox(page);
  // CheckInput hands the minimum and maximum of this spin box to the check, so a range changed
  // here is carried on without a second edit.
  ScalesSizeEdit->setRange(3, 100);
  pl->addWidget(NamedLabel(page, "LabelEditGrafikWidth"), 0, 0);
  pl->addWidget(EditGrafikWidth, 0, 1);
  pl->addWidget(NamedLabel(page, "LabelEditGrafikWidthDscr"), 0, 2);
  pl->addWidget(NamedLabel(page, "LabelEditGrafikHeight"), 1, 0);
  pl->addWidget(EditGrafikHeight, 1, 1);
  pl->addWidget(NamedLabel(page, "LabelEditGrafikHeightDscr"), 1, 2);
  pl->addWidget(NamedLabel(page, "ScaleSize_DSC"), 2, 0);
  pl->addWidget(ScalesSizeEdit, 2, 1);
  pl->addWidget(PageBkColorButton, 3, 0, 1, 3);
  pl->addWidget(GrafikBkColorButton, 4, 0, 1, 3);
  pl->addWidget(ScaleColorButton, 5, 0, 1, 3);
  layout->addWidget(page);
}

void TDialogGraphic::BuildGridBox(QWidget* group, QVBoxLayout* layout) {
  auto* grid = new QGroupBox(group);
  grid->setObjectName(QStringLiteral("GroupBoxGrid"));
  auto* gl = new QGridLayout(grid);
  WithXGrid = new QCheckBox(grid);
  WithYGrid = new QCheckBox(grid);
  GridColorButton = new QPushButton(grid);
  EditGridWidthLong = NumberEdit(grid, 60);
  EditGridWidthLat = NumberEdit(grid, 60);
  EditGridWidthTime = new QComboBox(grid);
  // Empty entries only, since setItemText in SetLayoutTexts can rename items but not create them.
  // The six must match the six texts there and the clamp to 0 to 5 in FillControls.
  for (int i = 0; i < 6; ++i) EditGridWidthTime->addItem(QString());
  gl->addWidget(WithXGrid, 0, 0, 1, 3);
  gl->addWidget(WithYGrid, 1, 0, 1, 3);
  gl->addWidget(GridColorButton, 2, 0, 1, 3);
  gl->addWidget(NamedLabel(grid, "LabelGridWidthLong"), 3, 0);
  gl->addWidget(EditGridWidthLong, 3, 1);
  gl->addWidget(NamedLabel(grid, "DescrGridWidthLong"), 3, 2);
  gl->addWidget(NamedLabel(grid, "LabelGridWidthLat"), 4, 0);
  gl->addWidget(EditGridWidthLat, 4, 1);
  gl->addWidget(NamedLabel(grid, "DescrGridWidthLat"), 4, 2);
  gl->addWidget(NamedLabel(grid, "LabelGridWidthTime"), 5, 0);
  gl->addWidget(EditGridWidthTime, 5, 1, 1, 2);
  layout->addWidget(grid);
}

// Chart type beside the latitude kind and the axis inversions.
void TDialogGraphic::BuildTypeRow(QWidget* group, QVBoxLayout* layout) {
  auto* typeRow = new QHBoxLayout();
  RadioGroupGrafikType = new QGroupBox(group);
  auto* tl = new QVBoxLayout(RadioGroupGrafikType);
  // The loop variable is a reference to the pointer, so the member array itself is filled. The
  // position in the array is the number of the chart type that FillControls and ReadBackControls
  // convert.
  for (QRadioButton*& r : RadioGrafikType) {
    r = new QRadioButton(RadioGroupGrafikType);
    tl->addWidget(r);
  }
  typeRow->addWidget(RadioGroupGrafikType, 1);
  auto* right = new QVBoxLayout();
  // A group box of its own matters here: radio buttons exclude each other within one parent, so
  // the latitude kind can be chosen independently of the chart type.
  BreitenartGruppe = new QGroupBox(group);
  auto* bl = new QVBoxLayout(BreitenartGruppe);
  RadioCentric = new QRadioButton(BreitenartGruppe);
  RadioGraphic = new QRadioButton(BreitenartGruppe);
  bl->addWidget(RadioCentric);
  bl->addWidget(RadioGraphic);
  right->addWidget(BreitenartGruppe);
  CheckBoxInvertXAxis = new QCheckBox(group);
  CheckBoxInvertYAxis = new QCheckBox(group);
  right->addWidget(CheckBoxInvertXAxis);
  right->addWidget(CheckBoxInvertYAxis);
  right->addStretch();
  typeRow->addLayout(right, 1);
  layout->addLayout(typeRow);
}

// The texts drawn into the chart, each beside the button that edits its font and text.
void TDialogGraphic::BuildTextChoices(QWidget* group, QVBoxLayout* layout) {
  auto* texts = new QGridLayout();
  const auto textButton = [group]() {
    auto* b = new QToolButton(group);
    b->setText(QStringLiteral("A"));
    return b;
  };
  CheckBoxWithTitelText = new QCheckBox(group);
  CheckBoxWithXAxisText = new QCheckBox(group);
  CheckBoxWithYAxisText = new QCheckBox(group);
  CheckBoxWithCopyright = new QCheckBox(group);
  CheckBoxWithLegend = new QCheckBox(group);
  CheckBoxWithModSystem = new QCheckBox(group);
  CheckBoxWithLimits = new QCheckBox(group);
  CheckShowTimeAsJD = new QCheckBox(group);
  CheckDataPointText = new QCheckBox(group);
  BitBtnDefTitelText = textButton();
  BitBtnDefXAxis = textButton();
  BitBtnDefCopyright = textButton();
  BitBtnDefStandardText = textButton();
  BitBtnDefDataPointText = textButton();
  texts->addWidget(CheckBoxWithTitelText, 0, 0);
  texts->addWidget(BitBtnDefTitelText, 0, 1);
  texts->addWidget(CheckBoxWithXAxisText, 1, 0);
  // Spans the rows of both axis texts, as one button serves the X and the Y axis.
  texts->addWidget(BitBtnDefXAxis, 1, 1, 2, 1);
  texts->addWidget(CheckBoxWithYAxisText, 2, 0);
  texts->addWidget(CheckBoxWithCopyright, 3, 0);
  texts->addWidget(BitBtnDefCopyright, 3, 1);
  // A check box used as a mere caption beside its font button. A click would change its state, so
  // the handler puts it back to partially checked; ReadBackControls does not read it.
  LabelScalesText = new QCheckBox(group);
  LabelScalesText->setObjectName(QStringLiteral("LabelScalesText"));
  LabelScalesText->setTristate(true);
  LabelScalesText->setCheckState(Qt::PartiallyChecked);
  connect(LabelScalesText, &QCheckBox::clicked, LabelScalesText,
          [box = LabelScalesText] { box->setCheckState(Qt::PartiallyChecked); });
  texts->addWidget(LabelScalesText, 0, 2);
  texts->addWidget(BitBtnDefStandardText, 0, 3);
  texts->addWidget(CheckBoxWithLegend, 1, 2);
  texts->addWidget(CheckBoxWithModSystem, 2, 2);
  texts->addWidget(CheckBoxWithLimits, 3, 2);
  texts->addWidget(CheckShowTimeAsJD, 4, 0);
  texts->addWidget(CheckDataPointText, 4, 2);
  texts->addWidget(BitBtnDefDataPointText, 4, 3);
  layout->addLayout(texts);
}

// These controls are added to the window's own layout, outside the scroll area, so start,
// progress, close and status stay in view while the settings scroll.
void TDialogGraphic::BuildBottomRow(QVBoxLayout* top) {
  auto* row = new QHBoxLayout();
  StartGrafik = new QPushButton(this);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setRange(0, 100);
  ButtonClose = new QPushButton(this);
  ContextHelp = new QPushButton(this);
  row->addWidget(StartGrafik);
  row->addWidget(ProgressBar, 1);
  row->addStretch();
  row->addWidget(ButtonClose);
  row->addWidget(ContextHelp);
  top->addLayout(row);
  StatusBar = new QLabel(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setFrameShape(QFrame::StyledPanel);
  top->addWidget(StatusBar);
}

void TDialogGraphic::BuildControls() {
  auto* top = new QVBoxLayout(this);
  mScroll = new QScrollArea(this);
  // Lets the content widget follow the width and height of the viewport; without it the columns
  // would keep their own size when the window is enlarged.
  mScroll->setWidgetResizable(true);
  mScroll->setFrameShape(QFrame::NoFrame);
  mContent = new QWidget(mScroll);
  auto* columns = new QHBoxLayout(mContent);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->addWidget(BuildLeftColumn(), 1);
  columns->addWidget(BuildRightColumn(), 1);
  mScroll->setWidget(mContent);
  top->addWidget(mScroll, 1);
  BuildBottomRow(top);
  // The menu entries are addressed by position elsewhere: 0 copies, 1 pastes, 2 is the separator
  // and 3 resets. A new entry in between shifts the texts and the enabling of paste.
  PopupMenuDriftData = new QMenu(this);
  PopupMenuDriftData->addAction(QString(), this, [this] { CopyDriftData(); });
  PopupMenuDriftData->addAction(QString(), this, [this] { PasteDriftData(); });
  PopupMenuDriftData->addSeparator();
  PopupMenuDriftData->addAction(QString(), this, [this] { ResetDriftData(); });
}

// Runs before the controls are first filled, so handlers of changed values already fire during the
// filling. A handler that writes settings therefore has to respect mDlgInitialisierung.
void TDialogGraphic::Connect() {
  // Editing a field only checks it. The value enters the settings later, when some action calls
  // TransferSettings(false).
  const auto check = [this] { CheckInput(); };
  for (QLineEdit* e :
       {EditL0, EditDrift, MaskEditDateRef, EditLongFrom, EditLongTo, EditLatFrom, EditLatTo, MaskEditDateFrom,
        MaskEditDateTo, EditGrafikWidth, EditGrafikHeight, EditGridWidthLong, EditGridWidthLat})
    connect(e, &QLineEdit::textChanged, this, check);
  connect(ScalesSizeEdit, &QSpinBox::valueChanged, this, check);
  // Unlike the other fields, the output name is stored as soon as it changes. The flag test keeps
  // the filling of the controls from writing it back, and UpdateControls follows because the view
  // and delete buttons depend on the name.
  connect(EditGraFileName, &QLineEdit::textChanged, this, [this] {
    if (mDlgInitialisierung) return;
    const QString name = EditGraFileName->text().trimmed();
    Settings().mGraphicFileNameRelativ_WIDE = name.isEmpty() ? QString() : AbsoluteToRelativePath(name);
    CheckInput();
    UpdateControls();
  });
  // Connected to clicked, which setChecked does not emit, so filling the controls does not start a
  // read-back. The settings are read first, then the date fields are enabled or disabled to suit.
  for (QCheckBox* c : {CheckFromDateMin, CheckToDateMax})
    connect(c, &QCheckBox::clicked, this, [this] {
      TransferSettings(false);
      UpdateControls();
      CheckInput();
    });
  connect(StartGrafik, &QPushButton::clicked, this, [this] { StartGrafikClick(); });
  connect(Reset, &QPushButton::clicked, this, [this] { ResetClick(); });
  connect(SaveSettings, &QPushButton::clicked, this, [this] { SaveSettingsClick(); });
  connect(LoadSettings, &QPushButton::clicked, this, [this] { LoadSettingsClick(); });
  connect(ButtonClose, &QPushButton::clicked, this, [this] {
    // Set before closing, because the destructor looks at it. Inside the child window area the
    // parent is the enclosing sub-window, and that is what has to close; a free window closes
    // itself.
    mSaveSettings = true;
    (parentWidget() ? parentWidget() : this)->close();
  });
  connect(ContextHelp, &QPushButton::clicked, this, [this] { mConfig->CallHelpTopic(QStringLiteral("DriftCharts")); });
  connect(ButtonSelectGraFile, &QToolButton::clicked, this, [this] { ButtonSelectGraFileClick(); });
  connect(ButtonDeleteOutputFile, &QToolButton::clicked, this, [this] { ButtonDeleteOutputFileClick(); });
  connect(ButtonViewOutputFile, &QToolButton::clicked, this, [this] { ButtonViewOutputFileClick(); });
  connect(ButtonSelectDataFiles, &QPushButton::clicked, this, [this] { ButtonSelectDataFilesClick(); });
  connect(ButtonDefineHelpLines, &QPushButton::clicked, this, [this] { ButtonDefineHelpLinesClick(); });
  connect(SpinEditSystem, &QSpinBox::valueChanged, this, check);
  // The position in this array is the number SelectColor receives and must agree with the cases in
  // ColourField: page, scales, chart area, grid.
  QPushButton* colours[] = {PageBkColorButton, ScaleColorButton, GrafikBkColorButton, GridColorButton};
  for (int i = 0; i < 4; ++i) connect(colours[i], &QPushButton::clicked, this, [this, i] { SelectColor(i); });
  QToolButton* texts[] = {BitBtnDefTitelText, BitBtnDefXAxis, BitBtnDefCopyright, BitBtnDefStandardText,
                          BitBtnDefDataPointText};
  for (int i = 0; i < 5; ++i) connect(texts[i], &QToolButton::clicked, this, [this, i] { EditTextInfo(i); });
  connect(ButtonPopUp, &QToolButton::clicked, this, [this] {
    const int body = Body();
    // Decided each time the menu opens, since the clipboard may have changed meanwhile. Pasting
    // needs a clipboard, a real planet and at least one valid longitude drift for it.
    PopupMenuDriftData->actions()[1]->setEnabled(mGlobalClipboard && IsRealPlanet(body) &&
                                                 mGlobalClipboard->GetNumberOfValidLongDriftEntries(TPlanet(body)) > 0);
    PopupMenuDriftData->popup(ButtonPopUp->mapToGlobal(QPoint(0, ButtonPopUp->height())));
  });
}

// The text of a label or the title of a group box found by its object name.
void TDialogGraphic::SetNamedText(const char* name, TStringID id) {
  // Only labels and group boxes get a text. An unknown name or another kind of widget is passed
  // over silently, so a mistyped name shows up as a missing text and not as an error.
  if (auto* w = findChild<QWidget*>(QLatin1String(name))) {
    if (auto* l = qobject_cast<QLabel*>(w))
      l->setText(Text(id));
    else if (auto* g = qobject_cast<QGroupBox*>(w))
      g->setTitle(Text(id));
  }
}

// Fonts and texts come before FitWidthToTexts, which measures both. The closing UpdateControls
// sets the start button's text, which changes with the running state and so is not among the fixed
// texts.
void TDialogGraphic::SetTextsAndFonts() {
  ApplyFonts();
  SetSettingsAndLimitTexts();
  SetLayoutTexts();
  FitWidthToTexts();
  SetToolTipsAndMenuTexts();
  UpdateControls();
}

// Scaling, the dialog and number fonts, bold status lines and the date masks.
void TDialogGraphic::ApplyFonts() {
  mConfig->ScaleDialog(this);
  const double scale = mConfig->GuiScaleFactor();
  // At a scale of 1.5 this gives 1190 by 935. It also takes back a wider minimum left from earlier
  // texts, so FitWidthToTexts must run afterwards.
  setMinimumSize(qRound(kMinWidth96 * scale), qRound(kMinHeight96 * scale));
  QFont dialogFont = font();
  mConfig->mDialogFont.CopyToFont(dialogFont);
  setFont(dialogFont);
  QFont numberFont = dialogFont;
  mConfig->mNumberFont.CopyToFont(numberFont);
  // findChildren searches the whole tree, so the fields inside the groups and the scroll area are
  // reached too. Only the output file name keeps the dialog font.
  for (QLineEdit* e : findChildren<QLineEdit*>()) {
    if (e != EditGraFileName) e->setFont(numberFont);
  }
  ScalesSizeEdit->setFont(numberFont);
  for (QLabel* l : {LabelNumberOfDataFiles, StatusBar}) {
    QFont f = dialogFont;
    f.setBold(true);
    l->setFont(f);
  }
  // Any message still shown is in the former language. Callers of SetTextsAndFonts have to run
  // CheckInput afterwards to bring the current one back; the constructor and Repaint both do.
  StatusBar->clear();
  for (QLineEdit* e : {MaskEditDateRef, MaskEditDateFrom, MaskEditDateTo}) {
    // The mask follows the configured date format, while the width is measured from ten characters
    // in the number font plus 16 pixels for the frame, so a large font does not cut the date.
    SetEditMask(e, mConfig->GetDateMask());
    e->setMinimumWidth(QFontMetrics(numberFont).horizontalAdvance(QStringLiteral("0000/00/00")) + 16);
  }
}

void TDialogGraphic::SetSettingsAndLimitTexts() {
  LoadSettings->setText(Text(_DlgSelection02));
  SaveSettings->setText(Text(_DlgSelection03));
  Reset->setText(Text(_DlgSelection17));
  ButtonClose->setText(Text(_DlgSelection19));
  ContextHelp->setText(Text(_DlgSelection20));
  SetNamedText("SettingsGroup", _DlgSelection21);
  SetNamedText("LabelGraFileName", _DlgGraphic43);
  CheckSaveObjectPositions->setText(Text(_DlgGraphic121));
  ButtonSelectDataFiles->setText(Text(_DlgSelection63));
  SetNamedText("GroupModRotSystem", _DlgSelection64);
  SetNamedText("GroupLimits", _DlgSelection65);
  LabelSystem->setText(Text(_DlgSelection66));
  SetNamedText("LabelLongNull", _DlgSelection67);
  SetNamedText("LabelDrift", _DlgSelection68);
  SetNamedText("LabelDateRef", _DlgSelection69);
  SetNamedText("LabelDateRefDescr", _Drift01);
  for (const char* n : {"LabelDateRefMeas", "LabelDateMeas", "LabelDateMeas2"}) {
    if (auto* l = findChild<QLabel*>(QLatin1String(n))) l->setText(mConfig->GetDateMaskDescr());
  }
  for (const char* n : {"LabelL0Meas", "LabelLongFromMeas", "LabelLongToMeas", "LabelLatFromMeas", "LabelLatToMeas"})
    SetNamedText(n, _DlgSelection57);
  // The unit shown must follow the same PerMonth test as FillControls and ReadBackControls: a
  // drift of 0.5 per day stands in the field as 15.000 when the unit is per month.
  SetNamedText("LabelDriftMeas", PerMonth() ? _DlgSelection61 : _DlgSelection60);
  SetNamedText("LabelLongFrom", _DlgSelection70);
  SetNamedText("LabelLongTo", _DlgSelection71);
  SetNamedText("LabelLatFrom", _DlgSelection72);
  SetNamedText("LabelLatTo", _DlgSelection73);
  SetNamedText("LabelDatFrom", _DlgSelection74);
  SetNamedText("LabelDateTo", _DlgSelection75);
  CheckFromDateMin->setText(Text(_DlgSelection74a));
  CheckToDateMax->setText(Text(_DlgSelection75a));
  SetNamedText("LabelLongLimitsDescr", _DlgSelection76);
  ButtonDefineHelpLines->setText(Text(_DlgGraphic44));
}

void TDialogGraphic::SetLayoutTexts() {
  SetNamedText("GroupLayout", _DlgGraphic45);
  SetNamedText("GroupBoxPageLayout", _DlgGraphic46);
  SetNamedText("GroupBoxGrid", _DlgGraphic47);
  WithXGrid->setText(Text(_DlgGraphic48));
  WithYGrid->setText(Text(_DlgGraphic49));
  GridColorButton->setText(Text(_DlgGraphic50));
  SetNamedText("LabelEditGrafikWidth", _DlgGraphic51);
  SetNamedText("LabelEditGrafikWidthDscr", _DlgGraphic52);
  SetNamedText("LabelEditGrafikHeightDscr", _DlgGraphic53);
  SetNamedText("LabelEditGrafikHeight", _DlgGraphic54);
  SetNamedText("LabelGridWidthLong", _DlgGraphic56);
  SetNamedText("LabelGridWidthLat", _DlgGraphic57);
  SetNamedText("LabelGridWidthTime", _DlgGraphic58);
  RadioGroupGrafikType->setTitle(Text(_DlgGraphic59));
  // The order of these texts is the numbering of the chart types, since ReadBackControls turns the
  // index of the checked button directly into a TGraphicType.
  const TStringID types[] = {_DlgGraphic59a, _DlgGraphic59b, _DlgGraphic59c,
                             _DlgGraphic59d, _DlgGraphic59e, _DlgGraphic59f};
  for (int i = 0; i < 6; ++i) RadioGrafikType[i]->setText(Text(types[i]));
  // Likewise the list position is converted to the time step, so these texts must stay in the
  // order of TGraphicGridDateIntervall.
  const TStringID steps[] = {_DlgGraphic58a, _DlgGraphic58b, _DlgGraphic58c,
                             _DlgGraphic58d, _DlgGraphic58e, _DlgGraphic58f};
  for (int i = 0; i < 6; ++i) EditGridWidthTime->setItemText(i, Text(steps[i]));
  PageBkColorButton->setText(Text(_DlgGraphic60));
  SetNamedText("ScaleSize_DSC", _DlgGraphic61);
  ScaleColorButton->setText(Text(_DlgGraphic62));
  LabelScalesText->setText(Text(_DlgMapComputation40));
  CheckBoxWithTitelText->setText(Text(_DlgGraphic63));
  CheckBoxWithXAxisText->setText(Text(_DlgGraphic64));
  CheckBoxWithYAxisText->setText(Text(_DlgGraphic65));
  CheckBoxWithCopyright->setText(Text(_DlgGraphic66));
  CheckBoxWithLegend->setText(Text(_DlgGraphic67));
  CheckBoxWithModSystem->setText(Text(_DlgGraphic68));
  CheckBoxWithLimits->setText(Text(_DlgGraphic69));
  SetNamedText("DescrGridWidthLong", _DlgGraphic70);
  SetNamedText("DescrGridWidthLat", _DlgGraphic71);
  GrafikBkColorButton->setText(Text(_DlgGraphic73));
  CheckShowTimeAsJD->setText(Text(_DlgGraphic74));
  CheckDataPointText->setText(Text(_DlgGraphic93));
  BreitenartGruppe->setTitle(Text(_DlgMapComputation36));
  const int body = Body();
  // The added text marks the latitude kind native to the body. For Jupiter it goes to the
  // planetographic button, for a body marked false in the table to the planetocentric one, and to
  // just one of the two in each case.
  const bool nativeGraphic = IsRealPlanet(body) && kNativeGraphic[body];
  RadioCentric->setText(Text(_DlgMapComputationPlanetocentric) + (nativeGraphic ? QString() : Text(_DlgGraphic120)));
  RadioGraphic->setText(Text(_DlgMapComputationPlanetographic) + (nativeGraphic ? Text(_DlgGraphic120) : QString()));
  CheckBoxInvertXAxis->setText(Text(_DlgGraphic118));
  CheckBoxInvertYAxis->setText(Text(_DlgGraphic119));
}

// The designed width, or more when the texts of this language need it, so
// that only the height ever scrolls.
void TDialogGraphic::FitWidthToTexts() {
  if (layout() && mContent) {
    // The hints still hold the earlier words and fonts until each layout is asked again.
    for (QLayout* l : findChildren<QLayout*>()) l->invalidate();
    // Makes the layout recalculate at once; otherwise the size hint read below could still belong
    // to the former texts.
    layout()->activate();
    const QMargins m = layout()->contentsMargins();
    // The width of the vertical scroll bar is counted even when it is hidden, because its
    // appearance would narrow the viewport and bring up a horizontal bar. For example, content
    // 820, bar 17 and margins of 9 on each side need 855.
    const int needed =
        mContent->minimumSizeHint().width() + mScroll->verticalScrollBar()->sizeHint().width() + m.left() + m.right();
    // Only ever raises the minimum, so a second call does no harm. Shrinking back to the designed
    // width is left to ApplyFonts.
    setMinimumWidth(std::max(minimumWidth(), needed));
  }
}

void TDialogGraphic::SetToolTipsAndMenuTexts() {
  ButtonPopUp->setToolTip(Text(_DlgSelection109));
  ButtonSelectGraFile->setToolTip(Text(_DlgOpenGraphicDialogTitle));
  ButtonDeleteOutputFile->setToolTip(Text(_DlgGraphic115));
  ButtonViewOutputFile->setToolTip(Text(_DlgGraphic42));
  // Index 2 is skipped on purpose: it is the separator added in BuildControls.
  const QList<QAction*> actions = PopupMenuDriftData->actions();
  actions[0]->setText(Text(_DlgPlanning22));
  actions[1]->setText(Text(_DlgPlanning23));
  actions[3]->setText(Text(_DlgPrintReset_Button));
}

// Takes over the language, drift unit and fonts from the program's configuration while keeping
// what the user has typed. Nothing happens during a run, because the settings must not be
// rewritten under the renderer.
void TDialogGraphic::Repaint() {
  if (!IsRealPlanet(Body()) || mGrafikInProgress) return;
  // Reading back would form the relative name anew from the absolute path in the field; the stored
  // one is kept over that step.
  const QString output = Settings().mGraphicFileNameRelativ_WIDE;
  // Has to happen before the unit and language change. A field holding 15.000 per month means 0.5
  // per day, but read after a switch to degrees per day it would be taken as 15. The date fields
  // likewise have to be read in the format they were written in.
  TransferSettings(false);
  Settings().mGraphicFileNameRelativ_WIDE = output;
  mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
  mConfig->Data(Body()).mDriftUnit = mGlobalConfig.Data(Body()).mDriftUnit;
  mConfig->CopyFonts(mGlobalConfig);
  // Sets the new date masks and unit labels first, so that the filling that follows writes its
  // values into fields already prepared for them.
  SetTextsAndFonts();
  TransferSettings(true);
  CheckInput();
  // The window was sized for the earlier words: longer ones would be cut or
  // scroll sideways. The settings' own texts (units, date formats) are in now.
  FitWidthToTexts();
  GrowWindowToContents(this);
}

// ---------------------------------------------------------------- settings and controls

QString TDialogGraphic::DateText(const QLineEdit* edit) const {
  // With an input mask, QLineEdit::text() leaves out positions not yet filled in, whereas
  // displayText() keeps them. The date parts thus stay at their places for the parser.
  return MaskedText(TranslateEditMask(mConfig->GetDateMask()), edit->displayText());
}

// Joins the window title, the planet's name and the settings file's name without folder and
// default extension. Without a settings file the caption ends after the planet.
void TDialogGraphic::UpdateCaption() {
  QString caption = Text(_DlgGraphic12) + mConfig->PlanetName(Body());
  QString name = QFileInfo(SettingsFileName()).fileName();
  DeleteNamedFileExt(name, Text(_DlgGraphicOpenDialogSettingsDefaultExt));
  if (!name.isEmpty()) caption += QStringLiteral("  ") + name + QLatin1Char(' ');
  setWindowTitle(caption);
}

// The single way between settings and controls: true fills the controls, false reads them back.
// Does nothing without a real planet, as there is no per-body data to use.
void TDialogGraphic::TransferSettings(bool toControls) {
  if (!IsRealPlanet(Body())) return;
  if (toControls) {
    // The flag is raised during the filling because each setText emits a change signal, and the
    // output name handler would store a value from a half-filled window.
    const bool before = mDlgInitialisierung;
    mDlgInitialisierung = true;
    FillControls();
    ShowNumberOfDataFiles();
    CheckInput();
    // Restores the flag only during construction. The first filling starts with true and no
    // mClassGraphic, so it stays true; once the object exists the result is false whatever it was
    // before.
    mDlgInitialisierung = before && mClassGraphic == nullptr;
  } else if (!mDlgInitialisierung) {
    ReadBackControls();
  }
}

// Writes every control from the settings and needs a real planet. Call it through
// TransferSettings, which guards both the planet and the change signals this causes.
void TDialogGraphic::FillControls() {
  const int body = Body();
  TClassConfigGraphic& s = Settings();
  const TObjectPositionModificationData& m = s.mModData.mData;
  UpdateCaption();
  const QString out = s.mGraphicFileNameRelativ_WIDE;
  EditGraFileName->setText(out.trimmed().isEmpty() ? QString() : RelativeToAbsolutePath(out));
  CheckSaveObjectPositions->setChecked(s.mData3.mSaveObjectPositions);
  // The range comes before the value, because QSpinBox forces a value into the range in force at
  // that moment. A stored system beyond the body's count is shown as the highest one it has.
  SpinEditSystem->setRange(1, NumberOfSystems(body));
  SpinEditSystem->setValue(m.mModSystem);
  EditL0->setText(FormatLongitude(m.mModLongNull, body, false, true).trimmed());
  // Settings always hold degrees per day. With the monthly unit the factor is 30, so 0.5 shows as
  // 15.000, otherwise as 0.5000; ReadBackControls divides by the same 30.
  EditDrift->setText(PerMonth() ? QString::asprintf("%.3f", 30.0 * m.mModDriftDegPerDay)
                                : QString::asprintf("%.4f", m.mModDriftDegPerDay));
  MaskEditDateRef->setText(mConfig->GetDatumStr(m.mModJDNull));
  EditLongFrom->setText(FormatLongitude(m.mSelLongFrom, body, false, false).trimmed());
  EditLongTo->setText(FormatLongitude(m.mSelLongTo, body, false, false).trimmed());
  EditLatFrom->setText(FormatLatitude(m.mSelLatFrom, body, false).trimmed());
  EditLatTo->setText(FormatLatitude(m.mSelLatTo, body, false).trimmed());
  MaskEditDateFrom->setText(mConfig->GetDatumStr(m.mSelJDFrom));
  // The end date uses the 24 UT form and the begin date the plain one. ReadBackControls uses the
  // matching parser for each, and the pairs must be changed together.
  MaskEditDateTo->setText(mConfig->GetDatumStr_24UT(m.mSelJDTo));
  CheckFromDateMin->setChecked(m.mSelJDFromMin);
  CheckToDateMax->setChecked(m.mSelJDToMax);
  EditGrafikWidth->setText(QString::number(s.mData.mWidth));
  EditGrafikHeight->setText(QString::number(s.mData.mHeight));
  EditGridWidthLong->setText(QString::asprintf("%.1f", s.mData.mGridWidthForLogitude));
  EditGridWidthLat->setText(QString::asprintf("%.1f", s.mData.mGridWidthForLatitude));
  // A number from a settings file may lie outside the list, and QComboBox would then show no
  // selection. It is forced to the nearest entry: 9 becomes 5, -1 becomes 0.
  EditGridWidthTime->setCurrentIndex(std::clamp(int(s.mData.mGridWidthForTime), 0, 5));
  // Here the clamp also protects the array access. Checking one button unchecks the others of the
  // group, so they need no separate call.
  RadioGrafikType[std::clamp(int(s.mData.mType), 0, 5)]->setChecked(true);
  ScalesSizeEdit->setValue(s.mData.mScaleSize);
  WithXGrid->setChecked(s.mData.mWithGridX);
  WithYGrid->setChecked(s.mData.mWithGridY);
  CheckBoxWithTitelText->setChecked(s.mData.mWithTitelText);
  CheckBoxWithXAxisText->setChecked(s.mData.mWithXAxisText);
  CheckBoxWithYAxisText->setChecked(s.mData.mWithYAxisText);
  CheckBoxWithCopyright->setChecked(s.mData.mWithCopyrightText);
  CheckBoxWithLegend->setChecked(s.mData.mWithLegend);
  CheckBoxWithModSystem->setChecked(s.mData.mWithModRotSystemText);
  CheckBoxWithLimits->setChecked(s.mData.mWithUsedLongLatIntervalls);
  CheckShowTimeAsJD->setChecked(s.mData.mShowTimAsJD);
  CheckDataPointText->setChecked(s.mData.mWithDataPointText);
  (s.mData2.mLatitudeType == _ML_Planetographisch ? RadioGraphic : RadioCentric)->setChecked(true);
  CheckBoxInvertXAxis->setChecked(s.mData2.mInvertXAxis);
  CheckBoxInvertYAxis->setChecked(s.mData2.mInvertYAxis);
  PaintColorGlyphs();
}

// A text that does not parse leaves its field as it was.
void TDialogGraphic::ReadBackControls() {
  // v and jd are shared scratch variables. Each is stored only inside the condition that has just
  // parsed it, so a failed parse can never carry over the number of an earlier field.
  TClassConfigGraphic& s = Settings();
  TObjectPositionModificationData& m = s.mModData.mData;
  const QString out = EditGraFileName->text().trimmed();
  s.mGraphicFileNameRelativ_WIDE = out.isEmpty() ? QString() : AbsoluteToRelativePath(out);
  s.mData3.mSaveObjectPositions = CheckSaveObjectPositions->isChecked();
  m.mModSystem = uint8_t(SpinEditSystem->value());
  double v = 0.0, jd = 0.0;
  // Brings the longitude into the range from 0 up to 360: -10 becomes 350, since floor(-10/360) is
  // -1, and 725 becomes 5.
  if (ParseTypedNumber(EditL0->text(), v)) m.mModLongNull = v - 360.0 * std::floor(v / 360.0);
  if (ParseTypedNumber(EditDrift->text(), v)) m.mModDriftDegPerDay = PerMonth() ? v / 30.0 : v;
  if (mConfig->GetJD_12UT_FromDatumStr(DateText(MaskEditDateRef), jd)) m.mModJDNull = jd;
  if (ParseTypedNumber(EditLongFrom->text(), v)) m.mSelLongFrom = v;
  if (ParseTypedNumber(EditLongTo->text(), v)) m.mSelLongTo = v;
  if (ParseTypedNumber(EditLatFrom->text(), v)) m.mSelLatFrom = v;
  if (ParseTypedNumber(EditLatTo->text(), v)) m.mSelLatTo = v;
  if (mConfig->GetJD_FromDatumStr(DateText(MaskEditDateFrom), jd, true, false)) m.mSelJDFrom = jd;
  if (mConfig->GetJD_24UT_FromDatumStr(DateText(MaskEditDateTo), jd)) m.mSelJDTo = jd;
  m.mSelJDFromMin = CheckFromDateMin->isChecked();
  m.mSelJDToMax = CheckToDateMax->isChecked();
  // Zero, negative sizes and sizes above 16000 leave the stored width alone. A fraction is cut
  // off, so 800.9 becomes 800; the height follows the same rule.
  if (ParseTypedNumber(EditGrafikWidth->text(), v) && v > 0 && v <= 16000) s.mData.mWidth = int32_t(v);
  if (ParseTypedNumber(EditGrafikHeight->text(), v) && v > 0 && v <= 16000) s.mData.mHeight = int32_t(v);
  // Rounded to tenths to agree with the single decimal that FillControls shows: 12.34 is stored as
  // 12.3.
  if (ParseTypedNumber(EditGridWidthLong->text(), v)) s.mData.mGridWidthForLogitude = std::round(v * 10.0) / 10.0;
  if (ParseTypedNumber(EditGridWidthLat->text(), v)) s.mData.mGridWidthForLatitude = std::round(v * 10.0) / 10.0;
  s.mData.mGridWidthForTime = TGraphicGridDateIntervall(EditGridWidthTime->currentIndex());
  // Button i stands for chart type i. Should none be checked, the stored type stays.
  for (int i = 0; i < 6; ++i) {
    if (RadioGrafikType[i]->isChecked()) s.mData.mType = TGraphicType(i);
  }
  s.mData.mScaleSize = ScalesSizeEdit->value();
  s.mData.mWithGridX = WithXGrid->isChecked();
  s.mData.mWithGridY = WithYGrid->isChecked();
  s.mData.mWithTitelText = CheckBoxWithTitelText->isChecked();
  s.mData.mWithXAxisText = CheckBoxWithXAxisText->isChecked();
  s.mData.mWithYAxisText = CheckBoxWithYAxisText->isChecked();
  s.mData.mWithCopyrightText = CheckBoxWithCopyright->isChecked();
  s.mData.mWithLegend = CheckBoxWithLegend->isChecked();
  s.mData.mWithModRotSystemText = CheckBoxWithModSystem->isChecked();
  s.mData.mWithUsedLongLatIntervalls = CheckBoxWithLimits->isChecked();
  s.mData.mShowTimAsJD = CheckShowTimeAsJD->isChecked();
  s.mData.mWithDataPointText = CheckDataPointText->isChecked();
  s.mData2.mLatitudeType = RadioGraphic->isChecked() ? _ML_Planetographisch : _ML_Planetozentrisch;
  // The latitude kind is held twice, for the chart and for the selection of object positions. Both
  // must agree, so the one choice in the window sets both.
  s.mModData.mData2.mLatitudeType = s.mData2.mLatitudeType;
  s.mData2.mInvertXAxis = CheckBoxInvertXAxis->isChecked();
  s.mData2.mInvertYAxis = CheckBoxInvertYAxis->isChecked();
}

// Collects the texts as they stand in the controls, not the settings: ReadBackControls drops what
// it cannot parse, so a mistake would not be visible there. The result goes to mValid, the status
// line and the start button.
void TDialogGraphic::CheckInput() {
  // Change signals can ask for a check before the window is complete. The status line is made
  // after the input fields, so its presence means they can be read.
  if (!StatusBar) return;
  TChartInputTexts in;
  in.mL0 = EditL0->text();
  in.mDrift = EditDrift->text();
  // Date fields go through DateText here as in ReadBackControls, so that check and storage see the
  // same text.
  in.mDateRef = DateText(MaskEditDateRef);
  in.mLongFrom = EditLongFrom->text();
  in.mLongTo = EditLongTo->text();
  in.mLatFrom = EditLatFrom->text();
  in.mLatTo = EditLatTo->text();
  in.mDateFrom = DateText(MaskEditDateFrom);
  in.mDateTo = DateText(MaskEditDateTo);
  in.mFromMin = CheckFromDateMin->isChecked();
  in.mToMax = CheckToDateMax->isChecked();
  in.mScaleSize = ScalesSizeEdit->value();
  in.mScaleSizeMin = ScalesSizeEdit->minimum();
  in.mScaleSizeMax = ScalesSizeEdit->maximum();
  in.mWidth = EditGrafikWidth->text();
  in.mHeight = EditGrafikHeight->text();
  in.mGridLong = EditGridWidthLong->text();
  in.mGridLat = EditGridWidthLat->text();
  in.mOutputFile = EditGraFileName->text();
  TStringID message = _DlgGraphic117;
  mValid = CheckChartInputs(*mConfig, Body(), in, message);
  StatusBar->setText(QLatin1Char(' ') + (mValid ? QString() : Text(message)));
  // During a run this button stops the chart and must stay enabled whatever the fields contain.
  // UpdateControls applies the same rule.
  if (!mGrafikInProgress) StartGrafik->setEnabled(mValid);
}

void TDialogGraphic::ShowNumberOfDataFiles() {
  int all = 0, used = 0;
  // Captures the two counters by reference, so each call describes the latest query. With 3 of 5
  // files used it gives the text with both numbers, with 5 of 5 the one for all, and with none
  // used or none present the one for nothing.
  const auto line = [this, &all, &used](TStringID none, TStringID same, TStringID some) {
    if (all == 0 || used == 0) return Text(none);
    if (all == used) return Text(same);
    return FormatText(Text(some), {QString::number(used), QString::number(all)});
  };
  Settings().getNumberOfSelectionsFiles(all, used);
  // Formed at once, before the next query overwrites the counters.
  const QString first = line(_DlgGraphic76, _DlgGraphic77, _DlgGraphic78);
  Settings().getNumberOfMeansFiles(all, used);
  LabelNumberOfDataFiles->setText(first + QLatin1Char('\n') + line(_DlgGraphic79, _DlgGraphic80, _DlgGraphic81));
}

// Brings enabling and visibility in line with three things: whether a chart is running, whether
// the input is valid and whether an output file is named. Call it after changing any of them.
void TDialogGraphic::UpdateControls() {
  if (!StartGrafik) return;
  const bool idle = !mGrafikInProgress;
  // A choice of system makes sense only for bodies with two or more; otherwise the label and the
  // spin box are hidden together.
  LabelSystem->setVisible(NumberOfSystems(Body()) >= 2);
  SpinEditSystem->setVisible(NumberOfSystems(Body()) >= 2);
  for (QWidget* w : findChildren<QWidget*>()) {
    // Group boxes are left out because disabling a parent disables its children in Qt as well,
    // labels included. The start button and the progress bar are treated separately below.
    if (w == StartGrafik || w == ProgressBar || w == StatusBar || qobject_cast<QLabel*>(w) ||
        qobject_cast<QGroupBox*>(w) || qobject_cast<QMenu*>(w))
      continue;
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QSpinBox*>(w) ||
        qobject_cast<QComboBox*>(w))
      w->setEnabled(idle);
  }
  // Must follow the loop, which has just enabled all line edits. A date replaced by its check box
  // stays locked even when no chart is running.
  MaskEditDateFrom->setEnabled(idle && !CheckFromDateMin->isChecked());
  MaskEditDateTo->setEnabled(idle && !CheckToDateMax->isChecked());
  StartGrafik->setText(Text(idle ? _DlgGraphic41 : _DlgSelection52));
  StartGrafik->setEnabled(!idle || mValid);
  ProgressBar->setVisible(!idle);
  if (idle) {
    const QString out = EditGraFileName->text().trimmed();
    // Viewing needs an existing file, deleting only a name, since just the name is cleared. While
    // a chart runs both stay disabled by the loop above.
    ButtonViewOutputFile->setEnabled(!out.isEmpty() && QFileInfo(out).isFile());
    ButtonDeleteOutputFile->setEnabled(!out.isEmpty());
  }
}

void TDialogGraphic::PaintColorGlyphs() {
  const TClassConfigGraphic& s = Settings();
  ShowColourSwatches({{PageBkColorButton, s.mData.mSiteBackgroundColor},
                      {ScaleColorButton, s.mData.mScalesColor},
                      {GrafikBkColorButton, s.mData.mGraphicBackgroundColor},
                      {GridColorButton, s.mData.mGridColor}},
                     mConfig->GuiScaleFactor());
}

// Returns a pointer into the current settings, so writing through it changes the setting itself.
// Other numbers give null, which the caller has to test.
TColor* TDialogGraphic::ColourField(int which) {
  TGraphicSettings& d = Settings().mData;
  switch (which) {
    case 0: return &d.mSiteBackgroundColor;
    case 1: return &d.mScalesColor;
    case 2: return &d.mGraphicBackgroundColor;
    case 3: return &d.mGridColor;
    default: return nullptr;
  }
}

void TDialogGraphic::SelectColor(int which) {
  TColor* field = ColourField(which);
  if (!field) return;
  // The chooser works on a local colour, so a cancelled choice leaves the setting and its swatch
  // unchanged.
  TColor colour = *field;
  if (!ChooseColour(this, colour, mConfig->mCustomColors)) return;
  *field = colour;
  // The next window starts with these custom colours too.
  mGlobalConfig.mCustomColors = mConfig->mCustomColors;
  PaintColorGlyphs();
}

void TDialogGraphic::EditTextInfo(int which) {
  TransferSettings(false);
  TClassConfigGraphic& s = Settings();
  // One row for each text button. info points into the settings, so the dialog works on the
  // window's data directly; background is the colour of the area the text belongs to, page or
  // chart.
  struct TTextRow {
    TClassTextInfo* info;
    TColor background;
    QString description;
    bool withTextSelection;
    bool useTextInfoText;
  };
  // The legend button covers four kinds of text with a single font, so its description joins their
  // names with slashes. The same string supplies the sample text below.
  const QString legendTexts = mConfig->GetIDStringWithoutUnderline(_DlgGraphic67) + QLatin1Char('/') +
                              mConfig->GetIDStringWithoutUnderline(_DlgGraphic68) + QLatin1Char('/') +
                              mConfig->GetIDStringWithoutUnderline(_DlgGraphic69) + QLatin1Char('/') +
                              mConfig->GetIDStringWithoutUnderline(_DlgMapComputation40);
  const TTextRow rows[] = {
      {&s.mTitelText, s.mData.mSiteBackgroundColor, mConfig->GetIDStringWithoutUnderline(_DlgGraphic63), true, false},
      {&s.mXAxisText, s.mData.mSiteBackgroundColor, mConfig->GetIDStringWithoutUnderline(_DlgGraphic65a), false, false},
      {&s.mCopyrightText, s.mData.mGraphicBackgroundColor, mConfig->GetIDStringWithoutUnderline(_DlgGraphic66), true,
       false},
      {&s.mLegendText, s.mData.mSiteBackgroundColor, legendTexts, false, true},
      {&s.mDataPointText, s.mData.mGraphicBackgroundColor, mConfig->GetIDStringWithoutUnderline(_DlgGraphic93), false,
       false},
  };
  // Checked before the table is indexed; the limits have to grow with the number of rows.
  if (which < 0 || which > 4) return;
  const TTextRow& row = rows[which];
  // The legend has no text of its own to edit, so the four names are put in as a sample, each on a
  // line: A/B/C/D becomes four lines.
  if (which == 3) row.info->mText_WIDE = QString(legendTexts).replace(QLatin1Char('/'), QStringLiteral("\r\n"));
  TDialogFontAndTextSelection dialog(this, mConfig.get(), *row.info, row.background, row.description,
                                     row.withTextSelection, row.useTextInfoText, true, false);
  dialog.SetCustomColours(&mConfig->mCustomColors);
  dialog.exec();
}

// ---------------------------------------------------------------- settings files

void TDialogGraphic::ResetClick() {
  if (!mAskYesNo(Text(_DlgGraphic106), false)) return;
  // The settings no longer belong to the file they came from. Clearing the name also takes it out
  // of the caption when the controls are filled.
  SettingsFileName().clear();
  Settings().ResetData();
  TransferSettings(true);
  UpdateControls();
}

// Returns true only when the file was read and taken over; a failure is reported to the user here,
// so callers need not show anything. The remembered file name changes on success only.
bool TDialogGraphic::LoadSettingsFile(const QString& fileName) {
  // Loaded into a copy: a file that does not load leaves the settings as they were.
  TClassConfigGraphic loaded{TPlanet(Body())};
  if (loaded.LoadData(fileName) && Settings().CopyData(loaded)) {
    SettingsFileName() = AbsoluteToRelativePath(fileName);
    // Fills the controls from the new settings without reading them first, so values typed before
    // the loading are given up.
    TransferSettings(true);
    CheckInput();
    UpdateControls();
    return true;
  }
  TPlanet other = _Unknown;
  const QString head = Text(_DlgSelection05) + fileName;
  // Looks at the file again just to explain the failure: if it names a different real planet, the
  // message says which one, otherwise the general text is shown.
  if (loaded.ReadPlanet(fileName, other) && IsRealPlanet(other) && mConfig->IsOtherPlanet(other))
    mShowError(head + FormatText(Text(_DlgSelection06a), {mConfig->PlanetName(other)}));
  else
    mShowError(head + Text(_DlgSelection06));
  return false;
}

void TDialogGraphic::LoadSettingsClick() {
  const int body = Body();
  const QString stored = SettingsFileName();
  // A relative name is stored, but the dialog needs a full path. Without a stored name it starts
  // in the data folder.
  const QString proposal = stored.trimmed().isEmpty() ? QString() : RelativeToAbsolutePath(stored);
  TDialogOpenGraphicSettings dialog(this, *mConfig, proposal);
  dialog.SetDefaultExt(Text(_DlgGraphicOpenDialogSettingsDefaultExt));
  // Jupiter and Saturn offer an extended filter with further file kinds; other bodies get the
  // plain one. Saving uses the plain filter for every body.
  dialog.SetFilter(Text(body == _Jupiter  ? _DlgGraphicOpenDialogSettingsFilterWithPCKIRVA
                        : body == _Saturn ? _DlgGraphicOpenDialogSettingsFilterWithPCDOLTA
                                          : _DlgGraphicOpenDialogSettingsFilter));
  dialog.SetInitialDir(proposal.isEmpty() ? mConfig->GetDataPath() : QFileInfo(proposal).absolutePath());
  dialog.SetTitle(Text(_DlgGraphic85));
  if (dialog.Execute()) LoadSettingsFile(dialog.FileName());
}

// Writes the settings as they are in memory, so the caller has to read the controls back first, as
// SaveSettingsClick does. A failed save is reported and leaves the remembered name alone.
bool TDialogGraphic::SaveSettingsFile(const QString& fileName) {
  if (!Settings().SaveData(fileName)) {
    mShowError(Text(_DlgSelection13) + fileName + Text(_DlgSelection14));
    return false;
  }
  SettingsFileName() = AbsoluteToRelativePath(fileName);
  UpdateCaption();
  return true;
}

void TDialogGraphic::SaveSettingsClick() {
  CheckInput();
  TransferSettings(false);
  const QString ext = Text(_DlgGraphicOpenDialogSettingsDefaultExt);
  const QString stored = SettingsFileName();
  QString proposal;
  // The name of the output image is preferred for the proposal: with the image a/jup.gif and
  // settings last stored in folder b, the dialog proposes jup with the settings extension in b.
  // Without an image name the stored settings file is proposed again.
  QString outName = QFileInfo(Settings().mGraphicFileNameRelativ_WIDE).fileName();
  if (!outName.trimmed().isEmpty()) {
    SetFileExt(outName, ext);
    // The data path is joined to the name as it stands and so has to end with a separator, whereas
    // one is added to the folder taken from the stored name.
    const QString folder = stored.trimmed().isEmpty()
                               ? mConfig->GetDataPath()
                               : QFileInfo(RelativeToAbsolutePath(stored)).absolutePath() + QLatin1Char('/');
    proposal = folder + outName;
  } else if (!stored.trimmed().isEmpty()) {
    proposal = RelativeToAbsolutePath(stored);
  }
  TDialogSaveGraphicSettings dialog(this, *mConfig, proposal);
  dialog.SetFilter(Text(_DlgGraphicOpenDialogSettingsFilter));
  dialog.SetDefaultExt(ext);
  dialog.SetInitialDir(proposal.isEmpty() ? mConfig->GetDataPath() : QFileInfo(proposal).absolutePath());
  dialog.SetFileName(proposal.isEmpty() ? QString() : QFileInfo(proposal).fileName());
  dialog.SetTitle(Text(_DlgGraphic86));
  // Answering No to the overwrite question leads back to the dialog for another name; cancelling
  // the dialog leaves without saving.
  for (;;) {
    if (!dialog.Execute()) return;
    QString name = dialog.FileName();
    // Added before the existence test, so that the question concerns the file that will really be
    // written.
    if (QFileInfo(name).suffix().isEmpty()) name += QLatin1Char('.') + ext;
    // The switch is read from the program's configuration and not from the window's copy, so a
    // change made while this window is open counts at once.
    if (!mGlobalConfig.mGlobalData.mSkipOverwriteQuestions && QFileInfo::exists(name) &&
        !mAskYesNo(OverwriteQuestion(mConfig.get(), name), true))
      continue;
    // The loop ends after one attempt, successful or not; SaveSettingsFile has already told the
    // user about a failure.
    SaveSettingsFile(name);
    return;
  }
}

// ---------------------------------------------------------------- output image

void TDialogGraphic::ButtonSelectGraFileClick() {
  const QString current = EditGraFileName->text().trimmed();
  TOpenPictureDialogEx dialog(this, current);
  dialog.SetFilter(Text(_DlgOpenGraphicDialogFilter) + QLatin1Char('|') + mConfig->GetImagesFilterListEx());
  if (!current.isEmpty()) {
    dialog.SetInitialDir(QFileInfo(current).absolutePath());
    dialog.SetFileName(QFileInfo(current).fileName());
    // The current format is kept as the default, so a name typed without extension gets that of
    // the present output file.
    dialog.SetDefaultExt(QFileInfo(current).suffix());
  } else {
    dialog.SetInitialDir(mConfig->GetDataPath());
    dialog.SetDefaultExt(QStringLiteral("gif"));
  }
  dialog.SetTitle(Text(_DlgOpenGraphicDialogTitle));
  if (dialog.Execute()) {
    QString name = dialog.FileName();
    if (QFileInfo(name).suffix().isEmpty()) name += QLatin1Char('.') + dialog.DefaultExt();
    // Setting the text is enough: the change handler stores the relative name and updates the
    // buttons.
    EditGraFileName->setText(name);
  }
  CheckInput();
}

// Clearing the field fires its change handler, which empties the stored name and disables the view
// and delete buttons.
void TDialogGraphic::ButtonDeleteOutputFileClick() {
  // Only the name goes: the chart is then shown, not saved.
  if (mAskYesNo(Text(_DlgGraphic116), false)) EditGraFileName->clear();
}

// ---------------------------------------------------------------- the modified system and the drift clipboard

void TDialogGraphic::CopyDriftData() {
  // Typed values are read first, so the clipboard gets what the window shows and not the last
  // stored state.
  TransferSettings(false);
  if (!mGlobalClipboard) return;
  const TObjectPositionModificationData& m = Settings().mModData.mData;
  TClassClipboardDriftData drift{TPlanet(Body())};
  // The chart's modified system has no object or region, so placeholders stand in for both. The
  // two day numbers are the same limits that StepApparition accepts.
  drift.setLongDrift(QStringLiteral("_________"), QStringLiteral("__"), m.mModJDNull, 2299238.5, 2488069.5,
                     m.mModLongNull, m.mModDriftDegPerDay, m.mModSystem, 0.0, 0.0, QString(), 0);
  mGlobalClipboard->AddDrift(drift);
}

void TDialogGraphic::PasteDriftData() {
  // The controls are filled anew at the end, also after a cancelled choice. Without this
  // read-back, values typed in other fields would be lost then.
  TransferSettings(false);
  TDriftPick pick = PickDriftFromClipboard(this, {_OnlyLongitudes, false});
  if (pick.drift) {
    TObjectPositionModificationData& m = Settings().mModData.mData;
    QString object, region;
    double jd0 = 0.0, jdMin = 0.0, jdMax = 0.0, l0 = 0.0, drift = 0.0;
    // Starts with the window's own system. Of what getLongDrift delivers, only the zero longitude,
    // the drift and the reference date are taken over below.
    int system = m.mModSystem;
    if (pick.drift->getLongDrift(object, region, jd0, jdMin, jdMax, l0, drift, system)) {
      m.mModLongNull = l0;
      m.mModDriftDegPerDay = drift;
      m.mModJDNull = jd0;
    }
  }
  TransferSettings(true);
  CheckInput();
}

// Sets only the zero longitude and the drift to zero; the system and the reference date stay as
// they are.
void TDialogGraphic::ResetDriftData() {
  TransferSettings(false);
  Settings().mModData.mData.mModLongNull = 0.0;
  Settings().mModData.mData.mModDriftDegPerDay = 0.0;
  TransferSettings(true);
  CheckInput();
}

// Moves the date limits to the apparition that GetApparition finds for mode, starting from the
// middle of the present limits. Returns false and leaves the limits alone when there is none or it
// exceeds the permitted days.
bool TDialogGraphic::StepApparition(int mode) {
  TransferSettings(false);
  TObjectPositionModificationData& m = Settings().mModData.mData;
  double from = m.mSelJDFrom, to = m.mSelJDTo;
  double middle = (from + to) / 2.0;
  if (!GetApparition(Body(), mode, from, middle, to)) return false;
  // Julian days change at noon, so midnight lies at .5. The limits are widened to whole days: a
  // start of 2460000.2 becomes 2459999.5, and an end of 2460100.9 becomes 2460101.5.
  const double first = std::floor(from - 0.5) + 0.5;
  const double last = std::floor(to - 0.5) + 1.5;
  // Tested before anything is stored, so a refused step cannot leave one limit changed and the
  // other not.
  if (first < 2299238.5 || last > 2488069.5) return false;
  m.mSelJDFrom = first;
  m.mSelJDTo = last;
  TransferSettings(true);
  return true;
}

// ---------------------------------------------------------------- data files and auxiliary lines

void TDialogGraphic::ButtonSelectDataFilesClick() {
  TransferSettings(false);
  // Declared outside the block because the dialog must be destroyed, and so have handed back its
  // settings, before the controls are filled from them.
  bool accepted = false;
  {
    // The window hands its settings back when it goes, after OK only.
    TDialogGraphicFiles dialog(this, *mConfig, mGlobalConfig, mGlobalClipboard, &Settings().mModData);
    dialog.move(ButtonSelectDataFiles->mapToGlobal(QPoint(0, ButtonSelectDataFiles->height())));
    accepted = dialog.exec() == QDialog::Accepted;
  }
  // After a cancel nothing was handed back, so the controls already show the right state.
  if (!accepted) return;
  TransferSettings(true);
  ShowNumberOfDataFiles();
}

void TDialogGraphic::ButtonDefineHelpLinesClick() {
  // The dialog works on the window's configuration, so typed values are brought into it first.
  TransferSettings(false);
  // The window hands the lines back when it goes, after OK only.
  TDialogGraphicHelpLines dialog(this, *mConfig, mGlobalClipboard);
  dialog.move(ButtonSelectDataFiles->mapToGlobal(QPoint(0, ButtonSelectDataFiles->height())));
  // No refilling follows, because this window displays nothing of the auxiliary lines.
  dialog.exec();
}
