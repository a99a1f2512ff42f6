/*
 * Builds the two option boxes of the image de-rotation and the group of moon and ring controls
 * used in the first. The options box works on a copy: a binding reads the settings into it on
 * opening, the controls show it, and accept carries the controls back through the copy into the
 * settings, so cancelling changes nothing. The frame-series box works the same way with a single
 * number kept in the dialog itself. Controls that do not apply are hidden but keep their state.
 * Both constructors set the look first, then title and controls, then the room for the title,
 * because each step measures what the earlier ones set.
 */
#include "derotation/ui/derotation_options_dialogs.h"

#include "astro/planet_constants.h"
#include "base/planet.h"
#include "settings/config.h"
#include "settings/config_derotation_of_images.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

// Window titles show an ampersand as it is, while labels and buttons take it as the mark of the
// shortcut letter. Each ampersand goes, so a doubled one leaves nothing behind either. The text is
// taken by value because remove works in place.
QString WithoutAcceleratorMark(QString text) { return text.remove(QLatin1Char('&')); }

namespace {

// A planet with a moon and its shadow, each inside the dashed circle by
// which the radius widens it.
QPixmap PSFIllustration(int height) {
  // All lengths are fractions of the height, so the picture scales with the font. At height 60 it
  // is 120 wide: the planet has radius 25.2 around (42, 30), the moon radius 4.8 around (98.4,
  // 21), and the dashed circles radius 8.64. The shadow's circle stays on the planet and the
  // moon's stays clear of it.
  const int w = height * 2;
  QPixmap picture(w, height);
  picture.fill(Qt::black);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const double r = height * 0.42;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 170, 120));
  p.drawEllipse(QPointF(w * 0.35, height / 2.0), r, r);
  const double m = height * 0.08;
  const QPointF moon(w * 0.82, height * 0.35), shadow(w * 0.30, height * 0.55);
  p.setBrush(QColor(235, 235, 235));
  p.drawEllipse(moon, m, m);
  p.setBrush(Qt::black);
  p.drawEllipse(shadow, m, m);
  QPen dashed(QColor(255, 80, 80));
  dashed.setStyle(Qt::DashLine);
  // One pixel up to height 60, then growing in step: 2 at height 120.
  dashed.setWidthF(std::max(1.0, height / 60.0));
  p.setPen(dashed);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(moon, m * 1.8, m * 1.8);
  p.drawEllipse(shadow, m * 1.8, m * 1.8);
  return picture;
}

// Decides whether the moon rows are shown at all; for other planets the check box and its radius
// stay hidden.
bool HasMoonsToCorrect(int planet) {
  return planet == _Mars || planet == _Jupiter || planet == _Saturn || planet == _Uranus || planet == _Neptune;
}

}  // namespace

// Both functions hold a reference to settings, which must outlive the binding and the dialog that
// uses it. The two lists of fields mirror each other: an option added to one but not the other
// would be shown without being stored, or stored without having been read.
TDeRotationOptionsBinding ImageDeRotationOptionsBinding(TClassConfigDeRotationOfImages& settings) {
  TDeRotationOptionsBinding b;
  b.mRead = [&settings] {
    TDeRotationOptions o;
    o.mOptimizeOutlineFrames = settings.mOptimizeOutlineFrames;
    o.mOptimizeOutlineFramesType = settings.mOptimizeOutlineFramesType;
    o.mSaveOptimizedImageMeasurements = settings.mSaveOptimizedImageMeasurements;
    o.mCorrectMoonsAndShadows = settings.mData9.mCorrectMoonsAndShadows;
    o.mPixelRadiusPSF = settings.mData9.mPixelRadiusPSF;
    o.mDeRotatePlanetaryRings = settings.mDeRotatePlanetaryRings;
    return o;
  };
  // Overwrites these six values and leaves the rest of the settings alone.
  b.mWrite = [&settings](const TDeRotationOptions& o) {
    settings.mOptimizeOutlineFrames = o.mOptimizeOutlineFrames;
    settings.mOptimizeOutlineFramesType = o.mOptimizeOutlineFramesType;
    settings.mSaveOptimizedImageMeasurements = o.mSaveOptimizedImageMeasurements;
    settings.mData9.mCorrectMoonsAndShadows = o.mCorrectMoonsAndShadows;
    settings.mData9.mPixelRadiusPSF = o.mPixelRadiusPSF;
    settings.mDeRotatePlanetaryRings = o.mDeRotatePlanetaryRings;
  };
  return b;
}

// ---------------------------------------------------------------- moons and rings

TDeRotationMoonsAndRingsRows::TDeRotationMoonsAndRingsRows(QWidget* parent, const TClassConfig& config)
    : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  CheckBoxCorrectionOfMoonsAndShadows = new QCheckBox(config.GetIDString(_DlgVideoDeRotating_43), this);
  LabelPixelSizeOfPSF = new QLabel(config.GetIDString(_DlgVideoDeRotating_44), this);
  EditPixelRadiusOfPSF = new QSpinBox(this);
  // The spin box clamps what Load gives it: a stored 300 would show as 255, and 255 is what
  // PixelRadiusPSF then returns.
  EditPixelRadiusOfPSF->setRange(0, 255);
  // A shortcut letter in the label moves the focus to the spin box, since a label takes no input
  // itself.
  LabelPixelSizeOfPSF->setBuddy(EditPixelRadiusOfPSF);
  ImagePSF = new QLabel(this);
  // Four text lines high and twice as wide, measured once in the font the widget has at this
  // moment; the parent's font must be set before.
  ImagePSF->setPixmap(PSFIllustration(fontMetrics().height() * 4));
  CheckBoxDeRotationOfPlanetaryRings = new QCheckBox(config.GetIDString(_DlgVideoDeRotating_45), this);
  grid->addWidget(CheckBoxCorrectionOfMoonsAndShadows, 0, 0, 1, 3);
  grid->addWidget(LabelPixelSizeOfPSF, 1, 0);
  grid->addWidget(EditPixelRadiusOfPSF, 1, 1);
  grid->addWidget(ImagePSF, 1, 2, Qt::AlignLeft);
  grid->addWidget(CheckBoxDeRotationOfPlanetaryRings, 2, 0, 1, 3);
  grid->setColumnStretch(2, 1);
  // Only a change of the check box triggers this. The first state of the rows comes from SetPlanet
  // or Load, which update explicitly.
  connect(CheckBoxCorrectionOfMoonsAndShadows, &QCheckBox::toggled, this, [this] { UpdateControls(); });
}

void TDeRotationMoonsAndRingsRows::SetPlanet(int planet) {
  mPlanet = planet;
  UpdateControls();
}

// The closing update is needed because setChecked emits toggled only when the state changes:
// loading false into an unchecked box would otherwise leave the rows as they were.
void TDeRotationMoonsAndRingsRows::Load(bool correctMoons, int pixelRadiusPSF, bool deRotateRings) {
  CheckBoxCorrectionOfMoonsAndShadows->setChecked(correctMoons);
  EditPixelRadiusOfPSF->setValue(pixelRadiusPSF);
  CheckBoxDeRotationOfPlanetaryRings->setChecked(deRotateRings);
  UpdateControls();
}

// These read the controls whether they are visible or not, so values loaded for a planet without
// moons or rings come back unchanged.
bool TDeRotationMoonsAndRingsRows::CorrectMoons() const { return CheckBoxCorrectionOfMoonsAndShadows->isChecked(); }
int TDeRotationMoonsAndRingsRows::PixelRadiusPSF() const { return EditPixelRadiusOfPSF->value(); }
bool TDeRotationMoonsAndRingsRows::DeRotateRings() const { return CheckBoxDeRotationOfPlanetaryRings->isChecked(); }

void TDeRotationMoonsAndRingsRows::UpdateControls() {
  const bool moons = HasMoonsToCorrect(mPlanet);
  CheckBoxCorrectionOfMoonsAndShadows->setVisible(moons);
  CheckBoxDeRotationOfPlanetaryRings->setVisible(mPlanet == _Saturn);
  // Asks for isChecked and the planet rather than the check box's visibility, which is false for
  // every child until the dialog is on screen.
  const bool radius = moons && CheckBoxCorrectionOfMoonsAndShadows->isChecked();
  LabelPixelSizeOfPSF->setVisible(radius);
  EditPixelRadiusOfPSF->setVisible(radius);
  ImagePSF->setVisible(radius);
}

// ---------------------------------------------------------------- buttons shared by both dialogs

namespace {

// Makes the button row and hands the buttons out through the references. The buttons belong to the
// dialog, but the returned layout has no parent yet: the caller must add it to a layout, which
// then owns it.
QHBoxLayout* OkCancelHelp(QDialog* dialog, const TClassConfig& config, QPushButton*& ok, QPushButton*& cancel,
                          QPushButton*& help) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  ok = new QPushButton(config.GetIDString(_DlgInfo01), dialog);
  ok->setDefault(true);
  cancel = new QPushButton(config.GetIDString(_DlgUTfuerZM10), dialog);
  help = new QPushButton(config.GetIDString(_DlgEphemHelpCaption), dialog);
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  // accept is virtual, so the click reaches the dialog's own override, which reads the controls
  // before closing.
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // Keeps a reference to config, which must live as long as the dialog.
  QObject::connect(help, &QPushButton::clicked, dialog,
                   [&config] { config.CallHelpTopic(QStringLiteral("DeRotationOfImages")); });
  return row;
}

// A box of fixed size is as wide as its controls need; its title must fit as
// well. The window manager draws the title, not the program: it is measured
// in the desktop's font of window titles, bold as most window managers draw
// it (or the program's or the box's font where larger), and the bar's icon and
// three buttons with their gaps take nearly five bar heights (Openbox).
void RoomForTitle(QDialog* dialog, QBoxLayout* top) {
  // Adds an invisible item of zero height whose width is a lower limit for the box; wider rows
  // still win. Title, font and margins must be set before the call, since they are read here once.
  // With a title of 300 pixels, a bar height of 24 and margins of 9 on each side, the item is 300
  // + 120 - 18 = 402 wide, and the margins bring the box to 420.
  int text = 0;
  // The loop works on copies, so making them bold leaves the dialog's own font as it is.
  for (QFont font : {QFontDatabase::systemFont(QFontDatabase::TitleFont), QApplication::font(), dialog->font()}) {
    font.setBold(true);
    text = std::max(text, QFontMetrics(font).horizontalAdvance(dialog->windowTitle()));
  }
  const int bar = dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog);
  const QMargins margins = top->contentsMargins();
  top->addItem(
      new QSpacerItem(text + 5 * bar - margins.left() - margins.right(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

void DialogLook(QDialog* dialog, const TClassConfig& config) {
  // Must run before the dialog is shown, because changing the flags of a visible window hides it.
  dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // The font is adjusted on a copy and set back. This has to come before the controls are laid
  // out: indents, field widths and the illustration are computed from the font metrics at that
  // time.
  QFont font = dialog->font();
  config.ApplyDialogFont(font);
  dialog->setFont(font);
}

}  // namespace

// ---------------------------------------------------------------- options

TDialog_DeRotationOfImages_Options::TDialog_DeRotationOfImages_Options(QWidget* owner, TClassConfig& config)
    : TDialog_DeRotationOfImages_Options(
          owner, config,
          ImageDeRotationOptionsBinding(
              *config.Data(config.mGlobalData.mApplicationPlanet).mDeRotationOfImagesConfig)) {}

TDialog_DeRotationOfImages_Options::TDialog_DeRotationOfImages_Options(QWidget* owner, const TClassConfig& config,
                                                                       TDeRotationOptionsBinding binding)
    : QDialog(owner), mConfig(config), mBinding(std::move(binding)) {
  // First of all, since everything below measures in this font.
  DialogLook(this, config);
  setWindowTitle(WithoutAcceleratorMark(config.GetIDString(_DlgImageComputation23Mono)) + QStringLiteral(" - ") +
                 WithoutAcceleratorMark(config.GetIDString(_DlgProgramSettings34)));
  auto* top = new QVBoxLayout(this);
  CheckOptimizeOutlineFrames = new QCheckBox(config.GetIDString(_DlgImageComputation65), this);
  RadioButtonTranslation = new QRadioButton(config.GetIDString(_DlgImageComputation70), this);
  RadioButtonTranslationScaling = new QRadioButton(config.GetIDString(_DlgImageComputation74), this);
  RadioButtonTranslationRotationScaling = new QRadioButton(config.GetIDString(_DlgImageComputation76), this);
  CheckBoxSaveOptimizedIMS = new QCheckBox(config.GetIDString(_DlgImageComputation77), this);
  top->addWidget(CheckOptimizeOutlineFrames);
  auto* fit = new QVBoxLayout;
  // The indent marks the four controls as depending on the check box above them.
  fit->setContentsMargins(fontMetrics().averageCharWidth() * 4, 0, 0, 0);
  fit->addWidget(RadioButtonTranslation);
  fit->addWidget(RadioButtonTranslationScaling);
  fit->addWidget(RadioButtonTranslationRotationScaling);
  fit->addWidget(CheckBoxSaveOptimizedIMS);
  top->addLayout(fit);
  MoonsAndRings = new TDeRotationMoonsAndRingsRows(this, config);
  top->addWidget(MoonsAndRings);
  top->addStretch();
  top->addLayout(OkCancelHelp(this, config, ButtonOK, ButtonCancel, ButtonHelp));
  RoomForTitle(this, top);
  // Ties the window to the layout's size hint: the box shrinks and grows as UpdateControls hides
  // and shows rows, and the user cannot resize it.
  top->setSizeConstraint(QLayout::SetFixedSize);
  // The planet is taken once, at construction; a later change of it does not reach an open dialog.
  MoonsAndRings->SetPlanet(config.mGlobalData.mApplicationPlanet);
  connect(CheckOptimizeOutlineFrames, &QCheckBox::toggled, this, [this] { UpdateControls(); });
  UpdateDialog(true);
  // Needed besides the connection above: when the stored option is off, the check box does not
  // change, no toggled signal comes, and the dependent controls would stay visible.
  UpdateControls();
}

// One function for both directions, so that the fields shown and the fields read back can be
// compared side by side. With true the binding fills mOptions and the controls follow; with false
// the controls fill mOptions and the binding stores it.
void TDialog_DeRotationOfImages_Options::UpdateDialog(bool toControls) {
  if (toControls) {
    // Without a read function the dialog starts from the default options.
    mOptions = mBinding.mRead ? mBinding.mRead() : TDeRotationOptions();
    CheckOptimizeOutlineFrames->setChecked(mOptions.mOptimizeOutlineFrames);
    // A stored kind this dialog does not offer checks none of the three.
    for (QRadioButton* b :
         {RadioButtonTranslation, RadioButtonTranslationScaling, RadioButtonTranslationRotationScaling})
      b->setAutoExclusive(false), b->setChecked(false), b->setAutoExclusive(true);
    // The buttons were cleared with exclusivity lifted because an auto-exclusive button that is
    // checked cannot be unchecked directly. It is on again here, so checking one works as usual.
    if (mOptions.mOptimizeOutlineFramesType == _TransOpt) RadioButtonTranslation->setChecked(true);
    if (mOptions.mOptimizeOutlineFramesType == _TransScaleOpt) RadioButtonTranslationScaling->setChecked(true);
    if (mOptions.mOptimizeOutlineFramesType == _TransRotScaleOpt)
      RadioButtonTranslationRotationScaling->setChecked(true);
    CheckBoxSaveOptimizedIMS->setChecked(mOptions.mSaveOptimizedImageMeasurements);
    MoonsAndRings->Load(mOptions.mCorrectMoonsAndShadows, mOptions.mPixelRadiusPSF, mOptions.mDeRotatePlanetaryRings);
    return;
  }
  mOptions.mOptimizeOutlineFrames = CheckOptimizeOutlineFrames->isChecked();
  // With none of the three checked, the kind read on opening stays in mOptions, so a kind this
  // dialog does not offer survives OK.
  if (RadioButtonTranslation->isChecked()) mOptions.mOptimizeOutlineFramesType = _TransOpt;
  if (RadioButtonTranslationScaling->isChecked()) mOptions.mOptimizeOutlineFramesType = _TransScaleOpt;
  if (RadioButtonTranslationRotationScaling->isChecked()) mOptions.mOptimizeOutlineFramesType = _TransRotScaleOpt;
  mOptions.mSaveOptimizedImageMeasurements = CheckBoxSaveOptimizedIMS->isChecked();
  mOptions.mCorrectMoonsAndShadows = MoonsAndRings->CorrectMoons();
  mOptions.mPixelRadiusPSF = MoonsAndRings->PixelRadiusPSF();
  mOptions.mDeRotatePlanetaryRings = MoonsAndRings->DeRotateRings();
  // Without a write function the choices remain in mOptions only.
  if (mBinding.mWrite) mBinding.mWrite(mOptions);
}

// Hides without clearing: switching the fit off and on again brings back the same choice, and
// UpdateDialog stores the hidden choices as well.
void TDialog_DeRotationOfImages_Options::UpdateControls() {
  const bool fit = CheckOptimizeOutlineFrames->isChecked();
  RadioButtonTranslation->setVisible(fit);
  RadioButtonTranslationScaling->setVisible(fit);
  RadioButtonTranslationRotationScaling->setVisible(fit);
  CheckBoxSaveOptimizedIMS->setVisible(fit);
  MoonsAndRings->UpdateControls();
}

// The values are stored before the base class closes the dialog, so they are in place when the
// caller sees it accepted. Cancel goes to reject and passes this by.
void TDialog_DeRotationOfImages_Options::accept() {
  UpdateDialog(false);
  QDialog::accept();
}

// ---------------------------------------------------------------- frame series

TDialog_DeRotationOfImages_VideoOptions::TDialog_DeRotationOfImages_VideoOptions(QWidget* owner,
                                                                                 const TClassConfig& config,
                                                                                 double timeSpanInSeconds)
    : QDialog(owner), mTimeSpanInSeconds(timeSpanInSeconds > 0 ? timeSpanInSeconds : 1.0), mConfig(config) {
  // The initialiser has already replaced a span of zero, below zero or not a number by one second,
  // since the comparison with 0 fails for each of them.
  DialogLook(this, config);
  setWindowTitle(WithoutAcceleratorMark(config.GetIDString(_DlgSaveMovie01)) + QStringLiteral(" - ") +
                 WithoutAcceleratorMark(config.GetIDString(_DlgProgramSettings34)));
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto* number = new QLabel(config.GetIDString(_DlgImageComputation80), this);
  EditNumberOfImages = new QLineEdit(this);
  number->setBuddy(EditNumberOfImages);
  auto* span = new QLabel(config.GetIDString(_DlgImageComputation81), this);
  EditTimeSpanInSeconds = new QLineEdit(this);
  EditTimeSpanInSeconds->setReadOnly(true);
  // Keeps the Tab key from stopping at a field that can only be looked at.
  EditTimeSpanInSeconds->setFocusPolicy(Qt::NoFocus);
  QPalette cream = EditTimeSpanInSeconds->palette();
  cream.setColor(QPalette::Base, QColor(255, 251, 240));
  // The text colour is set together with the background; a dark desktop theme could otherwise put
  // light text on the cream.
  cream.setColor(QPalette::Text, Qt::black);
  EditTimeSpanInSeconds->setPalette(cream);
  const int w = fontMetrics().averageCharWidth() * 12;
  EditNumberOfImages->setFixedWidth(w);
  EditTimeSpanInSeconds->setFixedWidth(w);
  grid->addWidget(number, 0, 0);
  grid->addWidget(EditNumberOfImages, 0, 1);
  grid->addWidget(span, 1, 0);
  grid->addWidget(EditTimeSpanInSeconds, 1, 1);
  top->addLayout(grid);
  top->addLayout(OkCancelHelp(this, config, ButtonOK, ButtonCancel, ButtonHelp));
  RoomForTitle(this, top);
  top->setSizeConstraint(QLayout::SetFixedSize);
  UpdateDialog(true);
}

void TDialog_DeRotationOfImages_VideoOptions::UpdateDialog(bool toControls) {
  if (toControls) {
    // Shows the member's initial count, as this dialog has no binding to read from.
    EditNumberOfImages->setText(QString::number(mNumberOfFrames));
    // Rounds the display only: 90.4 shows as 90 while the member keeps 90.4. The other direction
    // never reads this field back.
    EditTimeSpanInSeconds->setText(QString::asprintf("%.0f", mTimeSpanInSeconds));
    return;
  }
  mNumberOfFrames = ReadNumberOfFrames(EditNumberOfImages->text());
}

// Takes whole decimal numbers with blanks around them: " 25 " gives 25, while "12.5", an empty
// text or a number beyond 64 bits gives 0. A count above kMaxNumberOfFrames is cut to it; negative
// ones pass, so "-3" gives -3.
int TDialog_DeRotationOfImages_VideoOptions::ReadNumberOfFrames(const QString& text) {
  bool ok = false;
  const qlonglong n = text.trimmed().toLongLong(&ok, 10);
  if (!ok) return 0;
  // Clamped while still 64 bits wide; the lower bound is there so that the cast to int cannot
  // change the value.
  return int(std::clamp<qlonglong>(n, std::numeric_limits<int>::min(), kMaxNumberOfFrames));
}

// Closes with whatever count the text gives, 0 and negative ones included.
void TDialog_DeRotationOfImages_VideoOptions::accept() {
  UpdateDialog(false);
  QDialog::accept();
}
