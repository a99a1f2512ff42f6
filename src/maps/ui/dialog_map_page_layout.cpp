/*
 * Edits the page layout of a map on a private copy of the configuration. The constructor builds
 * the two groups and the button row, connects the controls and then fills them from Settings. Tick
 * boxes, spacings, overlap and scale size stay in the controls until TakeOverControls checks and
 * stores them, whereas colours and text styles go into the private copy as soon as their own
 * dialogs are done. OK stores the controls and sets mSaveSettings, and the destructor copies the
 * configuration back to the caller. Reset changes the private copy and refills the controls, so
 * Cancel still undoes it.
 */
#include "maps/ui/dialog_map_page_layout.h"

#include "base/text_format.h"
#include "base/ui/colour_chooser.h"
#include "base/ui/dialog_font_and_text.h"
#include "base/ui/form_helpers.h"
#include "maps/map_engine.h"
#include "settings/config.h"
#include "settings/config_map_computation.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QKeySequence>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A whole number within [low, high]; "7.5" and "1000" are no such number.
bool ReadWholeNumber(const QString& text, int low, int high, double& value) {
  // The value is written only on success, so the caller's number stays untouched when the text is
  // refused. Empty text is refused as well, since toInt fails on it.
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok || v < low || v > high) return false;
  value = v;
  return true;
}

// Decides only whether CheckGrid shows a message. It is looser than ReadWholeNumber: fractions and
// 0 pass, and both ends of the range are allowed.
bool ReadSpacing(const QString& text, double high) {
  QString t = text.trimmed();
  t.replace(QLocale().decimalPoint(), QStringLiteral("."));
  bool ok = false;
  const double v = t.toDouble(&ok);
  // A text such as "nan" can be parsed as a number, but it fails both comparisons and is refused.
  return ok && v >= 0 && v <= high;
}

QString Stripped(QString text) { return text.remove(QLatin1Char('&')); }

}  // namespace

TDialogMapComputationPageLayout::TDialogMapComputationPageLayout(QWidget* parent, TClassConfig& config,
                                                                 TClassMapComputation& mapComputation)
    : QDialog(parent),
      mGlobalConfig(config),
      mConfig(std::make_unique<TClassConfig>(false, true)),
      mMapComputation(mapComputation) {
  // The captions, the settings and the custom colours used below come from mConfig, so it is
  // filled before any control is built.
  mConfig->CopyData(mGlobalConfig);
  setWindowTitle(Stripped(Text(_DlgMeasurementGroupMapComputationCaption)) + QStringLiteral(" - ") +
                 Stripped(Text(_DlgGraphic46)));
  auto* top = new QVBoxLayout(this);
  QGroupBox* page = BuildPageGroup();
  QGroupBox* mapGroup = BuildMapGroup();
  auto* groups = new QHBoxLayout;
  groups->addWidget(page);
  groups->addWidget(mapGroup);
  top->addLayout(groups);
  BuildButtonRow(top);
  // The Build methods must have created all controls by now, since connecting needs valid
  // pointers. Fill comes last and may then set off the connected checks.
  ConnectControls();
  Fill();
}

// Frame and scales, the texts and the page colour.
QGroupBox* TDialogMapComputationPageLayout::BuildPageGroup() {
  auto* page = new QGroupBox(Text(_DlgGraphic46), this);
  auto* pl = new QGridLayout(page);
  CheckFrameAndScales = new QCheckBox(Text(_DlgMapComputation39), page);
  ScalesSizeEdit = new QSpinBox(page);
  // The spin box clamps what Fill puts in: a stored size of 0 is shown as 1, and OK then stores 1.
  ScalesSizeEdit->setRange(1, 100);
  ButtonScalesColor = new QPushButton(Text(_DlgMapComputation54), page);
  CheckScalesText = new QCheckBox(Text(_DlgMapComputation40), page);
  ButtonDefineScalesText = new QPushButton(QStringLiteral("..."), page);
  CheckCaptionText = new QCheckBox(Text(_DlgGraphic63), page);
  ButtonDefineCaptionText = new QPushButton(QStringLiteral("..."), page);
  CheckLegendText = new QCheckBox(Text(_DlgMapComputation94), page);
  ButtonDefineLegendText = new QPushButton(QStringLiteral("..."), page);
  CheckCopyrightText = new QCheckBox(Text(_DlgGraphic66), page);
  ButtonDefineCopyrightText = new QPushButton(QStringLiteral("..."), page);
  ButtonPageBkColor = new QPushButton(Text(_DlgMapComputation56), page);
  auto* sizeLabel = new QLabel(Text(_DlgMapComputation44), page);
  sizeLabel->setObjectName(QStringLiteral("ScaleSize_DSC"));
  pl->addWidget(CheckFrameAndScales, 0, 0, 1, 2);
  sizeLabel->setBuddy(ScalesSizeEdit);
  pl->addWidget(sizeLabel, 1, 0);
  pl->addWidget(ScalesSizeEdit, 1, 1);
  pl->addWidget(ButtonScalesColor, 2, 0, 1, 2);
  pl->addWidget(CheckScalesText, 3, 0);
  pl->addWidget(ButtonDefineScalesText, 3, 1);
  pl->addWidget(CheckCaptionText, 4, 0);
  pl->addWidget(ButtonDefineCaptionText, 4, 1);
  pl->addWidget(CheckLegendText, 5, 0);
  pl->addWidget(ButtonDefineLegendText, 5, 1);
  pl->addWidget(CheckCopyrightText, 6, 0);
  pl->addWidget(ButtonDefineCopyrightText, 6, 1);
  pl->addWidget(ButtonPageBkColor, 7, 0, 1, 2);
  return page;
}

// Map colour, grid and tile overlap.
QGroupBox* TDialogMapComputationPageLayout::BuildMapGroup() {
  auto* mapGroup = new QGroupBox(Text(_DlgGraphic45), this);
  auto* ml = new QGridLayout(mapGroup);
  MapBkColorButton = new QPushButton(Text(_DlgMapComputation55), mapGroup);
  MapWithGrid = new QCheckBox(Text(_DlgMapComputation38), mapGroup);
  RasterweiteLongitudesEdit = new QLineEdit(mapGroup);
  RasterweiteLatitudesEdit = new QLineEdit(mapGroup);
  EditTileOverlapping = new QLineEdit(mapGroup);
  GridColorButton = new QPushButton(Text(_DlgMapComputation53), mapGroup);
  ml->addWidget(MapBkColorButton, 0, 0, 1, 3);
  ml->addWidget(MapWithGrid, 1, 0, 1, 3);
  // Labels lead to their fields (their access keys too).
  auto* spacingLabel = new QLabel(Text(_DlgMapComputation41), mapGroup);
  spacingLabel->setBuddy(RasterweiteLongitudesEdit);
  ml->addWidget(spacingLabel, 2, 0);
  ml->addWidget(RasterweiteLongitudesEdit, 2, 1);
  ml->addWidget(new QLabel(Text(_DlgMapComputation47a), mapGroup), 2, 2);
  ml->addWidget(RasterweiteLatitudesEdit, 3, 1);
  ml->addWidget(new QLabel(Text(_DlgMapComputation47a), mapGroup), 3, 2);
  ml->addWidget(GridColorButton, 4, 0, 1, 3);
  auto* overlapLabel = new QLabel(Text(_DlgMapComputation112), mapGroup);
  overlapLabel->setBuddy(EditTileOverlapping);
  ml->addWidget(overlapLabel, 5, 0);
  ml->addWidget(EditTileOverlapping, 5, 1);
  ml->addWidget(new QLabel(Text(_DlgMapComputation47a), mapGroup), 5, 2);
  // The empty row below the fields takes the spare height, so the rows above stay together when
  // the page group is the taller one.
  ml->setRowStretch(6, 1);
  return mapGroup;
}

// Reset, Help, Cancel and OK, and the status line.
void TDialogMapComputationPageLayout::BuildButtonRow(QVBoxLayout* top) {
  ButtonReset = new QPushButton(Text(_DlgMapComputation52), this);
  ButtonCancel = new QPushButton(Text(_DlgProgramSettings06), this);
  ButtonOK = new QPushButton(Text(_DlgProgramSettings05), this);
  ButtonOK->setDefault(true);
  ButtonHelp = new QPushButton(Text(_DlgMapComputation76), this);
  ButtonHelp->setShortcut(QKeySequence(Qt::Key_F1));
  connect(ButtonHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("MapComputationPageLayout")); });
  AddButtonRow(top, {ButtonReset}, {ButtonHelp, ButtonCancel, ButtonOK});
  // CheckGrid and TakeOverControls both write to this label, so it is created before the controls
  // are connected and filled.
  StatusBar = AddStatusBar(this, top);
}

void TDialogMapComputationPageLayout::ConnectControls() {
  for (QCheckBox* c : {CheckFrameAndScales, CheckScalesText, CheckCaptionText, CheckLegendText, CheckCopyrightText})
    connect(c, &QCheckBox::toggled, this, &TDialogMapComputationPageLayout::UpdateEnabled);
  connect(MapWithGrid, &QCheckBox::toggled, this, &TDialogMapComputationPageLayout::CheckGrid);
  for (QLineEdit* e : {RasterweiteLongitudesEdit, RasterweiteLatitudesEdit, EditTileOverlapping}) {
    connect(e, &QLineEdit::textChanged, this, &TDialogMapComputationPageLayout::CheckGrid);
    // Enter in one of these fields stores all controls in the private copy or shows why a number
    // is refused. The caller's configuration is still changed only by way of ButtonOKClick.
    connect(e, &QLineEdit::returnPressed, this, [this] { TakeOverControls(); });
  }
  // The numbers passed here and to DefineText below must match the order of the cases in those
  // methods.
  connect(ButtonScalesColor, &QPushButton::clicked, this, [this] { ChooseColour(0); });
  connect(ButtonPageBkColor, &QPushButton::clicked, this, [this] { ChooseColour(1); });
  connect(MapBkColorButton, &QPushButton::clicked, this, [this] { ChooseColour(2); });
  connect(GridColorButton, &QPushButton::clicked, this, [this] { ChooseColour(3); });
  connect(ButtonDefineScalesText, &QPushButton::clicked, this, [this] { DefineText(0); });
  connect(ButtonDefineCaptionText, &QPushButton::clicked, this, [this] { DefineText(1); });
  connect(ButtonDefineLegendText, &QPushButton::clicked, this, [this] { DefineText(2); });
  connect(ButtonDefineCopyrightText, &QPushButton::clicked, this, [this] { DefineText(3); });
  connect(ButtonReset, &QPushButton::clicked, this, &TDialogMapComputationPageLayout::ButtonResetClick);
  connect(ButtonOK, &QPushButton::clicked, this, &TDialogMapComputationPageLayout::ButtonOKClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Nothing is read from the controls here, because ButtonOKClick has stored them before it sets
// mSaveSettings. The caller's configuration changes when the dialog is destroyed, not when it
// closes.
TDialogMapComputationPageLayout::~TDialogMapComputationPageLayout() {
  if (mSaveSettings) mGlobalConfig.CopyData(*mConfig);
}

QString TDialogMapComputationPageLayout::Text(TStringID id) const { return mConfig->GetIDString(id); }

// Looks the settings up in the private copy on each call, for the planet the application is set
// to.
TClassConfigMapComputation& TDialogMapComputationPageLayout::Settings() const {
  return *mConfig->Data(mConfig->mGlobalData.mApplicationPlanet).mMapComputationConfig;
}

QString TDialogMapComputationPageLayout::StatusText() const { return StatusBar->text().trimmed(); }

// Runs at the start and again after a reset. Setting the controls may already trigger
// UpdateEnabled and CheckGrid, but a control that keeps its value sends no signal, hence the
// direct calls at the end.
void TDialogMapComputationPageLayout::Fill() {
  const TClassConfigMapComputation& s = Settings();
  CheckFrameAndScales->setChecked(s.mData.mMapWithScales);
  ScalesSizeEdit->setValue(s.mData.mMapScaleSize);
  CheckScalesText->setChecked(s.mData.mMapWithText);
  CheckCaptionText->setChecked(s.mData2.mWithTitelText);
  CheckLegendText->setChecked(s.mData2.mWithLegend);
  CheckCopyrightText->setChecked(s.mData2.mWithCopyrightText);
  MapWithGrid->setChecked(s.mData.mMapWithGrid);
  // TakeOverControls recognises an untouched field by formatting the stored number again and
  // comparing the texts, so the format 'g' with 10 digits must be the same in both places.
  RasterweiteLongitudesEdit->setText(QString::number(s.mData.mMapGridWidthForLongitudes, 'g', 10));
  RasterweiteLatitudesEdit->setText(QString::number(s.mData.mMapGridWidthForLatitudes, 'g', 10));
  EditTileOverlapping->setText(QString::number(s.mData8.mTileOverlappingDeg, 'g', 10));
  UpdateSwatches();
  UpdateEnabled();
  CheckGrid();
}

void TDialogMapComputationPageLayout::UpdateSwatches() {
  const TClassConfigMapComputation& s = Settings();
  // The swatches are drawn for the pixel ratio of the screen, so they stay sharp on a scaled
  // display.
  const double scale = devicePixelRatioF();
  ButtonScalesColor->setIcon(ColourSwatch(s.mData.mMapScalesColor, scale));
  ButtonPageBkColor->setIcon(ColourSwatch(s.mData.mMapSiteBkColor, scale));
  MapBkColorButton->setIcon(ColourSwatch(s.mData.mMapBkColor, scale));
  GridColorButton->setIcon(ColourSwatch(s.mData.mMapGridColor, scale));
}

void TDialogMapComputationPageLayout::UpdateEnabled() {
  const bool scales = CheckFrameAndScales->isChecked();
  CheckScalesText->setEnabled(scales);
  ButtonDefineScalesText->setEnabled(scales && CheckScalesText->isChecked());
  ScalesSizeEdit->setEnabled(scales);
  ButtonScalesColor->setEnabled(scales);
  ButtonDefineCaptionText->setEnabled(CheckCaptionText->isChecked());
  ButtonDefineLegendText->setEnabled(CheckLegendText->isChecked());
  ButtonDefineCopyrightText->setEnabled(CheckCopyrightText->isChecked());
}

// Gives advice while the user types and blocks nothing; TakeOverControls decides what is stored.
// Without the grid the message is cleared, and if both spacings are wrong the one for latitudes is
// shown. The overlap field is connected here as well but is not tested, so typing in it only
// replaces an earlier refusal in the status line.
void TDialogMapComputationPageLayout::CheckGrid() {
  QString message;
  if (MapWithGrid->isChecked()) {
    if (!ReadSpacing(RasterweiteLongitudesEdit->text(), 360)) message = Text(_DlgMapComputation24b);
    if (!ReadSpacing(RasterweiteLatitudesEdit->text(), 180)) message = Text(_DlgMapComputation24c);
  }
  StatusBar->setText(QLatin1Char(' ') + message);
}

// Works in two passes: the loop reads the three number fields into a local table, and the settings
// are written only after all of them have passed. A refusal therefore leaves the private copy as
// it was.
bool TDialogMapComputationPageLayout::TakeOverControls() {
  // Every number field is checked before anything is stored: a refused value
  // is shown, never dropped silently.
  struct TField {
    QLineEdit* edit;
    int high;
    // The order of the table counts: the values are stored by index at the end, 0 for longitudes,
    // 1 for latitudes and 2 for the overlap.
    double value;
  } fields[] = {{RasterweiteLongitudesEdit, 360, 0}, {RasterweiteLatitudesEdit, 180, 0}, {EditTileOverlapping, 180, 0}};
  for (TField& f : fields) {
    if (!ReadWholeNumber(f.edit->text(), 1, f.high, f.value)) {
      // An untouched field keeps its stored value, whatever it is.
      TClassConfigMapComputation& s = Settings();
      const double stored = f.edit == RasterweiteLongitudesEdit  ? s.mData.mMapGridWidthForLongitudes
                            : f.edit == RasterweiteLatitudesEdit ? s.mData.mMapGridWidthForLatitudes
                                                                 : s.mData8.mTileOverlappingDeg;
      // With a stored spacing of 7.5 the field shows "7.5", which is no whole number but equals
      // the formatted stored value, so 7.5 is kept. Changed to "8.5" it matches neither test and
      // is refused with the range 1 to 360.
      if (f.edit->text() == QString::number(stored, 'g', 10)) {
        f.value = stored;
        continue;
      }
      StatusBar->setText(QLatin1Char(' ') + FormatText(Text(_DlgMapComputationWholeNumberRange),
                                                       {QStringLiteral("1"), QString::number(f.high)}));
      // Selecting the text lets the user type straight over the refused value.
      f.edit->selectAll();
      f.edit->setFocus();
      return false;
    }
  }
  TClassConfigMapComputation& s = Settings();
  s.mData.mMapWithScales = CheckFrameAndScales->isChecked();
  s.mData.mMapScaleSize = ScalesSizeEdit->value();
  s.mData.mMapWithText = CheckScalesText->isChecked();
  s.mData2.mWithTitelText = CheckCaptionText->isChecked();
  s.mData2.mWithLegend = CheckLegendText->isChecked();
  s.mData2.mWithCopyrightText = CheckCopyrightText->isChecked();
  s.mData.mMapWithGrid = MapWithGrid->isChecked();
  s.mData.mMapGridWidthForLongitudes = fields[0].value;
  s.mData.mMapGridWidthForLatitudes = fields[1].value;
  s.mData8.mTileOverlappingDeg = fields[2].value;
  return true;
}

// On a refusal the dialog stays open with the field in focus, and mSaveSettings stays false.
void TDialogMapComputationPageLayout::ButtonOKClick() {
  if (!TakeOverControls()) return;
  mSaveSettings = true;
  accept();
}

void TDialogMapComputationPageLayout::ButtonResetClick() {
  // Only the private copy is reset. Fill then has to follow, or the next TakeOverControls would
  // write the old control values back over the reset ones.
  Settings().ResetPageLayout();
  Fill();
}

void TDialogMapComputationPageLayout::ChooseColour(int which) {
  TClassConfigMapComputation& s = Settings();
  // Any number other than 0, 1 or 2 picks the grid colour.
  TColor* field = which == 0   ? &s.mData.mMapScalesColor
                  : which == 1 ? &s.mData.mMapSiteBkColor
                  : which == 2 ? &s.mData.mMapBkColor
                               : &s.mData.mMapGridColor;
  // The chooser works on a local copy, so cancelling it leaves the setting alone.
  TColor colour = *field;
  // The leading :: is needed to reach the free function; without it the name would mean this
  // method. The custom colours live in the private configuration and so reach the caller only with
  // OK.
  if (!::ChooseColour(this, colour, mConfig->mCustomColors)) return;
  *field = colour;
  UpdateSwatches();
}

void TDialogMapComputationPageLayout::DefineText(int which) {
  TClassConfigMapComputation& s = Settings();
  if (which == 0) {
    // The scale labels have no text record of their own in the settings, so one is put together
    // from separate fields. Of the result only the font name and size are taken back. The colour
    // is that of the scales, which has its own button.
    TClassTextInfo info;
    info.mFont_WIDE = s.mMapTextFontName_WIDE;
    info.mData.mSize = s.mData.mMapTextSize;
    info.mData.mColor = s.mData.mMapScalesColor;
    QString axis;
    // The current description of the x axis serves as the text, and one argument of the dialog
    // depends on whether it is empty.
    mMapComputation.getCurrentXAxisDescription(axis);
    info.mText_WIDE = axis;
    {
      // The enclosing block destroys the dialog before info is read, so anything it may still
      // write while being destroyed is included.
      TDialogFontAndTextSelection dialog(this, mConfig.get(), info, s.mData.mMapSiteBkColor,
                                         Stripped(Text(_DlgMapComputation40)), false, !axis.isEmpty(), false, false);
      dialog.SetCustomColours(&mConfig->mCustomColors);
      if (dialog.exec() != QDialog::Accepted) return;
    }
    s.mMapTextFontName_WIDE = info.mFont_WIDE;
    s.mData.mMapTextSize = info.mData.mSize;
    return;
  }
  if (which == 1) {
    // The dialog works directly on the title record in the private copy. Its result is not looked
    // at here, so what a cancel leaves behind is decided by the dialog itself.
    TDialogFontAndTextSelection dialog(this, mConfig.get(), s.mTitelText, s.mData.mMapSiteBkColor, Text(_DlgGraphic63),
                                       true, false, true, false);
    dialog.SetCustomColours(&mConfig->mCustomColors);
    dialog.exec();
  } else if (which == 2) {
    // The legend text is replaced by the fixed caption each time, before the dialog opens, so it
    // follows the texts of the current configuration.
    s.mLegendText.mText_WIDE = Text(_DlgGraphic67);
    TDialogFontAndTextSelection dialog(this, mConfig.get(), s.mLegendText, s.mData.mMapSiteBkColor, Text(_DlgGraphic67),
                                       false, false, true, true);
    dialog.SetCustomColours(&mConfig->mCustomColors);
    dialog.exec();
  } else {
    TDialogFontAndTextSelection dialog(this, mConfig.get(), s.mCopyrightText, s.mData.mMapBkColor, Text(_DlgGraphic66),
                                       true, false, true, false);
    dialog.SetCustomColours(&mConfig->mCustomColors);
    dialog.exec();
  }
}
