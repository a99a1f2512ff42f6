/*
 * Computes planet pictures over a time range or one full rotation and writes them as a sequence
 * file such as SER, AVI or GIF. The window edits a private copy of the configuration, and its
 * destructor hands the sequence settings back to the global one. OK_ButtonClick checks and stores
 * the input, plans the frames and starts mRunner; the job draws each frame with the function from
 * MakeRenderer, and a locked slot passes the newest one to the window until RunDone finishes up.
 * mDlgAtStart holds handlers back while controls are filled, and mImageComputationInProgress locks
 * inputs and window during a run.
 */
#include "ephemwin/ui/dialog_saving_planet_video.h"
#include "ephemwin/ui/dialog_saving_planet_image.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMutexLocker>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "astro/central_meridian_times.h"
#include "astro/config_ephem.h"
#include "astro/ephemeris_engine.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/dialog_font_and_text.h"
#include "base/ui/file_dialog.h"
#include "base/ui/form_helpers.h"
#include "base/ui/mask_edit.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/window_growth.h"
#include "ephemwin/planet_image_output.h"
#include "ephemwin/planet_view_settings.h"
#include "imaging/ui/avi_player.h"
#include "imaging/ui/imaging_ui_services.h"
#include "imaging/ui/ser_player.h"
#include "settings/config.h"
#include "viewer/ui/image_view_openers.h"

namespace {
constexpr double kMinRangeDays = 6.944444444444444e-5;  // a tenth of a minute

// The whole text as a number, with the locale's decimal separator allowed.
bool ReadNumber(const QString& text, double& value) {
  bool ok = false;
  value = TrimToPointDecimal(text.trimmed()).toDouble(&ok);
  return ok && std::isfinite(value);
}
}  // namespace

// The window works on its own configuration, ephemeris and a deep copy of the map, so later
// changes in the calling window do not reach a sequence being set up or computed. Only
// globalConfig is held by reference and must outlive this window.
TDialogSavingPlanetVideo::TDialogSavingPlanetVideo(QWidget* parent, const TClassEphem& ephem,
                                                   TClassConfig& globalConfig, const QImage& planetenkarte,
                                                   bool planetenkarteIstGrau, TGraphicsOrientation orientation,
                                                   bool texturieren, int centerMoon)
    : QWidget(parent),
      mConfig(std::make_unique<TClassConfig>(false, true)),
      mGlobalConfig(globalConfig),
      mPlanetenkarte(planetenkarte.copy()),
      mOrientation(orientation),
      mTexturieren(texturieren),
      mCenterMoon(centerMoon) {
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  mEphem = std::make_unique<TClassEphem>(p.mPlanet, p.mJd, p.mLgeoDeg, p.mBgeoDeg, p.mObservingPlace, true);
  mEphem->BerechneAlleAnderenPlanetenEphemeriden();
  mConfig->CopyData(globalConfig);
  if (mTexturieren && mPlanetenkarte.isNull()) {
    TPlanetViewConfig view;
    FillPlanetViewConfig(*mConfig, view);
    mPlanetenkarte = TClassGraphicEphPlanet::LoadPlanetTexture(view.Body(p.mPlanet), planetenkarteIstGrau);
  }
  TEphemData3& d3 = Settings().mData3;
  // With a full rotation chosen, the stored range may belong to another moment. It is replaced by
  // one rotation from the current time, so that the disabled date fields show a matching range.
  if (d3.mFullRotation) {
    d3.mFromJD = Settings().mData.mJD;
    d3.mToJD = JDAfterOneRotation(p.mPlanet, p.mLgeoDeg, p.mBgeoDeg, d3.mFromJD,
                                  Settings().mData.mTexturLaengeLinksSystem, true, p.mObservingPlace);
  }
  // Closing deletes the window, and the destructor is where the settings get saved. The object
  // must therefore be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  BuildControls();
  ApplyTexts();
  // The controls are filled before Connect, so no handler stores values from a half-filled form.
  TransferSettings(true);
  Connect();
  UpdateControls();
  // UpdatePreview returns at once while this flag is set, so it has to drop before the first
  // preview is drawn.
  mDlgAtStart = false;
  UpdatePreview();
}

// The runner goes first, because its functions use this window's members. The widgets are still
// alive at this point, so their last valid input can be read and passed on. Only the image
// sequence data is copied to the global configuration; other changes in the private copy end with
// it.
TDialogSavingPlanetVideo::~TDialogSavingPlanetVideo() {
  delete mRunner;  // asks a running computation to stop and waits for it
  mRunner = nullptr;
  TransferSettings(false);
  const TPlanet planet = mEphem->mParameter->mPlanet;
  mGlobalConfig.Data(planet).mEphemConfig->CopyImageSequenceData(Settings());
}

// Leads into the private copy, so writes stay invisible to the rest of the program until the
// destructor copies them.
TClassConfigEphem& TDialogSavingPlanetVideo::Settings() const {
  return *mConfig->Data(mEphem->mParameter->mPlanet).mEphemConfig;
}

void TDialogSavingPlanetVideo::BuildControls() {
  auto* top = new QVBoxLayout(this);
  auto* fileRow = new QHBoxLayout;
  LabelGraFileName = new QLabel(this);
  EditGraFileName = new QLineEdit(this);
  EditGraFileName->setReadOnly(true);
  ButtonSelectGraFile = new QPushButton(QStringLiteral("..."), this);
  fileRow->addWidget(LabelGraFileName);
  fileRow->addWidget(EditGraFileName, 1);
  fileRow->addWidget(ButtonSelectGraFile);
  top->addLayout(fileRow);
  auto* middle = new QHBoxLayout;
  top->addLayout(middle, 1);
  auto* left = new QVBoxLayout;
  middle->addLayout(left, 1);

  GroupTime = new QGroupBox(this);
  auto* tg = new QGridLayout(GroupTime);
  LabelDatFrom = new QLabel(this);
  LabelDateTo = new QLabel(this);
  LabelDateMeas = new QLabel(this);
  LabelUTMeas = new QLabel(this);
  MaskEditDateFrom = new QLineEdit(this);
  MaskEditUTFrom = new QLineEdit(this);
  MaskEditDateTo = new QLineEdit(this);
  MaskEditUTTo = new QLineEdit(this);
  CheckFullRotation = new QCheckBox(this);
  LabelStepMinute = new QLabel(this);
  EditStepMinute = new QLineEdit(this);
  // Wide enough for the ten decimals with which TransferSettings shows the step.
  EditStepMinute->setMinimumWidth(EditStepMinute->fontMetrics().horizontalAdvance(QStringLiteral("0000.0000000000")));
  tg->addWidget(CheckFullRotation, 0, 0, 1, 3);
  tg->addWidget(LabelDateMeas, 1, 1);
  tg->addWidget(LabelUTMeas, 1, 2);
  tg->addWidget(LabelDatFrom, 2, 0);
  tg->addWidget(MaskEditDateFrom, 2, 1);
  tg->addWidget(MaskEditUTFrom, 2, 2);
  tg->addWidget(LabelDateTo, 3, 0);
  tg->addWidget(MaskEditDateTo, 3, 1);
  tg->addWidget(MaskEditUTTo, 3, 2);
  tg->addWidget(LabelStepMinute, 4, 0);
  tg->addWidget(EditStepMinute, 4, 1);
  left->addWidget(GroupTime);

  SizeGroup = new QGroupBox(this);
  BuildPictureSizeRows(SizeGroup, this, SizeWidthEdit, SizeHeightEdit, mSizeLabels, mUnitLabels);
  left->addWidget(SizeGroup);

  GroupImageSequence = new QGroupBox(this);
  auto* ig = new QGridLayout(GroupImageSequence);
  CheckImageTransparent = new QCheckBox(this);
  LabelImageFrequence = new QLabel(this);
  EditImageFrequence = new QLineEdit(this);
  ig->addWidget(CheckImageTransparent, 0, 0, 1, 2);
  ig->addWidget(LabelImageFrequence, 1, 0);
  ig->addWidget(EditImageFrequence, 1, 1);
  left->addWidget(GroupImageSequence);
  CheckShowMoons = new QCheckBox(this);
  CheckBoxWithImageInfo = new QCheckBox(this);
  BitBtnDefCopyright = new QPushButton(this);
  left->addWidget(CheckShowMoons);
  left->addWidget(CheckBoxWithImageInfo);
  left->addWidget(BitBtnDefCopyright);
  left->addStretch(1);

  Vorschaubild = new QLabel(this);
  Vorschaubild->setFixedSize(232, 232);
  Vorschaubild->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  middle->addWidget(Vorschaubild, 0, Qt::AlignTop);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setVisible(false);
  top->addWidget(ProgressBar);
  auto* buttons = new QHBoxLayout;
  OK_Button = new QPushButton(this);
  Cancel_Button = new QPushButton(this);
  buttons->addStretch(1);
  buttons->addWidget(OK_Button);
  buttons->addWidget(Cancel_Button);
  top->addLayout(buttons);
  // Created without a parent, so Qt does not delete it with the window; the destructor has to do
  // so.
  mRunner = new TWindowProgressRunner(nullptr, mProgress, ProgressBar);
}

void TDialogSavingPlanetVideo::ApplyTexts() {
  TClassConfig& c = *mConfig;
  auto t = [&c](TStringID id) { return c.GetIDString(id); };
  QFont font = this->font();
  c.ApplyDialogFont(font);
  setFont(font);
  setWindowIcon(PlanetIcon(mEphem->mParameter->mPlanet));
  setWindowTitle(c.GetIDStringWithoutUnderline(_DlgSaveMovie01));
  LabelGraFileName->setText(t(_DlgSaveEphemGraphic02));
  CheckBoxWithImageInfo->setText(t(_DlgSaveEphemGraphic03));
  CheckShowMoons->setText(t(_DlgSaveEphemGraphic11));
  OK_Button->setText(t(_DlgSaveMovie08));
  Cancel_Button->setText(t(_DlgSaveEphemGraphic09));
  SizeGroup->setTitle(c.GetIDStringWithoutUnderline(_DlgPrintSizeGroup));
  mSizeLabels[0]->setText(t(_DlgPrintSizeWidth_Dsc));
  mSizeLabels[1]->setText(t(_DlgPrintSizeHeight_Dsc));
  mUnitLabels[0]->setText(t(_DlgSaveEphemGraphic10));
  mUnitLabels[1]->setText(t(_DlgSaveEphemGraphic10));
  GroupTime->setTitle(c.GetIDStringWithoutUnderline(_DlgSaveMovie02));
  CheckFullRotation->setText(t(_DlgSaveMovie03));
  LabelDatFrom->setText(t(_DlgSelection74));
  LabelDateTo->setText(t(_DlgSelection75));
  LabelDateMeas->setText(c.GetDateMaskDescr());
  LabelUTMeas->setText(c.GetUTMaskDescr());
  LabelStepMinute->setText(t(_DlgSaveMovie04));
  GroupImageSequence->setTitle(c.GetIDStringWithoutUnderline(_DlgSaveMovie05));
  CheckImageTransparent->setText(t(_DlgSaveMovie06));
  LabelImageFrequence->setText(t(_DlgSaveMovie07));
  BitBtnDefCopyright->setText(t(_DlgSaveEphemGraphic07));
  ButtonSelectGraFile->setToolTip(c.GetIDStringWithoutUnderline(_DlgSaveEphemGraphic02));
  // The masks follow the language of mConfig, so after a language change the date and time fields
  // must be filled again, as Repaint does.
  for (QLineEdit* e : {MaskEditDateFrom, MaskEditDateTo}) SetEditMask(e, c.GetDateMask());
  for (QLineEdit* e : {MaskEditUTFrom, MaskEditUTTo}) SetEditMask(e, c.GetUTMask());
  QFont numbers = font;
  c.mNumberFont.CopyToFont(numbers);
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEditDateFrom, MaskEditDateTo, MaskEditUTFrom, MaskEditUTTo,
                                                    LabelDateMeas, LabelUTMeas})
    w->setFont(numbers);
  RemoveAcceleratorsOfLabelsWithoutBuddy(this);
}

void TDialogSavingPlanetVideo::Repaint() {
  // Dates are shown and typed in the language's format: read in the old one,
  // shown again in the new. A run renders from copies, so it may go on.
  TransferSettings(false);
  // Only language and fonts are taken over from the global configuration; everything entered in
  // this window stays in the private copy.
  mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
  mConfig->CopyFonts(mGlobalConfig);
  ApplyTexts();
  // Refilling can fire the connected handlers. With the flag raised, the check box handlers do not
  // store a half-filled form and no preview is drawn. The earlier value is restored rather than
  // set to false, so a call during setup would not end that phase too soon.
  const bool atStart = std::exchange(mDlgAtStart, true);
  TransferSettings(true);
  mDlgAtStart = atStart;
  UpdateControls();
  GrowWindowToContents(this);
}

void TDialogSavingPlanetVideo::Connect() {
  connect(ButtonSelectGraFile, &QPushButton::clicked, this, [this] { ButtonSelectGraFileClick(); });
  connect(BitBtnDefCopyright, &QPushButton::clicked, this, [this] { BitBtnDefCopyrightClick(); });
  // Typing only revalidates and switches the OK button. The values themselves are stored later,
  // when TransferSettings(false) runs.
  for (QLineEdit* e :
       {MaskEditDateFrom, MaskEditUTFrom, MaskEditDateTo, MaskEditUTTo, EditStepMinute, EditImageFrequence})
    connect(e, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
  connect(CheckFullRotation, &QCheckBox::toggled, this, [this] { UpdateControls(); });
  connect(CheckImageTransparent, &QCheckBox::toggled, this, [this] { UpdateControls(); });
  // The settings are stored first, since the text drawn into the preview takes its font from them.
  connect(CheckBoxWithImageInfo, &QCheckBox::toggled, this, [this] {
    if (mDlgAtStart) return;
    TransferSettings(false);
    UpdateControls();
    UpdatePreview();
  });
  connect(CheckShowMoons, &QCheckBox::toggled, this, [this] {
    if (mDlgAtStart) return;
    TransferSettings(false);
    UpdatePreview();
  });
  // The preview is redrawn although its longer side stays the same: the proportions and the scale
  // of the info text depend on the size.
  connect(SizeWidthEdit, &QSpinBox::valueChanged, this, [this](int v) {
    Settings().mData3.mImageWidth = v;
    UpdatePreview();
  });
  connect(SizeHeightEdit, &QSpinBox::valueChanged, this, [this](int v) {
    Settings().mData3.mImageHeight = v;
    UpdatePreview();
  });
  connect(OK_Button, &QPushButton::clicked, this, [this] { OK_ButtonClick(); });
  connect(Cancel_Button, &QPushButton::clicked, this, [this] { Cancel_ButtonClick(); });
}

// ---------------------------------------------------------------- input

bool TDialogSavingPlanetVideo::GetFromJD(double& jd) const {
  // Date and time are read separately and added: a day of 2460310.5 and a time of 0.25 give
  // 2460310.75. If either text cannot be read, jd stays untouched, which TransferSettings relies
  // on to keep the stored value.
  double day = 0, time = 0;
  if (!mConfig->GetJD_FromDatumStr(MaskEditDateFrom->text(), day, true, false) ||
      !mConfig->GetJD_FromUTStr(MaskEditUTFrom->text(), time))
    return false;
  jd = day + time;
  return true;
}

bool TDialogSavingPlanetVideo::GetToJD(double& jd) const {
  double day = 0, time = 0;
  if (!mConfig->GetJD_FromDatumStr(MaskEditDateTo->text(), day, true, false) ||
      !mConfig->GetJD_FromUTStr(MaskEditUTTo->text(), time))
    return false;
  jd = day + time;
  return true;
}

// Decides whether OK is available and is asked again when OK is clicked. The step may lie between
// 0.0001 and 5.256e7 minutes, the latter being 36500 days, and the rate between 0.0001 and 200.
bool TDialogSavingPlanetVideo::IsInputValid() const {
  double s = 0, f = 0;
  if (!ReadNumber(EditStepMinute->text(), s) || s < 0.0001 || s > 5.256e7) return false;
  if (!ReadNumber(EditImageFrequence->text(), f) || f < 0.0001 || f > 200) return false;
  if (EditGraFileName->text().trimmed().isEmpty()) return false;
  // A full rotation computes its own range, so the date fields are not looked at. Otherwise one
  // comparison covers unreadable, equal and reversed times, as an end before the start gives a
  // negative difference.
  if (!CheckFullRotation->isChecked()) {
    double from = 0, to = 0;
    if (!GetFromJD(from) || !GetToJD(to) || to - from < kMinRangeDays) return false;
  }
  return true;
}

// The step is stored in days but shown in minutes: 5 minutes are kept as 5 / 1440 = 0.00347 days.
void TDialogSavingPlanetVideo::TransferSettings(bool toControls) {
  TClassConfigEphem& s = Settings();
  TEphemData3& d = s.mData3;
  if (toControls) {
    EditGraFileName->setText(s.mImageSequenceFilenameRelativ_WIDE.isEmpty()
                                 ? QString()
                                 : RelativeToAbsolutePath(s.mImageSequenceFilenameRelativ_WIDE));
    SizeWidthEdit->setValue(d.mImageWidth);
    SizeHeightEdit->setValue(d.mImageHeight);
    CheckBoxWithImageInfo->setChecked(d.mWithImageInfo);
    MaskEditDateFrom->setText(mConfig->GetDatumStr(d.mFromJD));
    MaskEditUTFrom->setText(mConfig->GetUTStr(d.mFromJD));
    MaskEditDateTo->setText(mConfig->GetDatumStr(d.mToJD));
    MaskEditUTTo->setText(mConfig->GetUTStr(d.mToJD));
    CheckFullRotation->setChecked(d.mFullRotation);
    CheckImageTransparent->setChecked(d.mBackgroundTransparent);
    EditStepMinute->setText(QString::asprintf("%.10f", d.mStepJD * 1440.0));
    EditImageFrequence->setText(QString::asprintf("%.4f", d.mImageFrequency));
    CheckShowMoons->setChecked(s.mData4.mShowMoonsAndShadows);
    return;
  }
  s.mImageSequenceFilenameRelativ_WIDE = AbsoluteToRelativePath(EditGraFileName->text());
  d.mImageWidth = SizeWidthEdit->value();
  d.mImageHeight = SizeHeightEdit->value();
  d.mWithImageInfo = CheckBoxWithImageInfo->isChecked();
  double jd = 0;
  // Each field is stored only if it can be read, so an incomplete date or number leaves the last
  // good value in place. These tests are looser than IsInputValid, which alone decides whether a
  // run may start.
  if (GetFromJD(jd)) d.mFromJD = jd;
  if (GetToJD(jd)) d.mToJD = jd;
  d.mFullRotation = CheckFullRotation->isChecked();
  d.mBackgroundTransparent = CheckImageTransparent->isChecked();
  double v = 0;
  if (ReadNumber(EditStepMinute->text(), v) && v > 0) d.mStepJD = v / 1440.0;
  if (ReadNumber(EditImageFrequence->text(), v) && v > 0) d.mImageFrequency = v;
  s.mData4.mShowMoonsAndShadows = CheckShowMoons->isChecked();
}

void TDialogSavingPlanetVideo::UpdateControls() {
  const bool busy = mImageComputationInProgress;
  // The cancel button, the progress bar and the preview are left out, because they are needed
  // during a run. All other inputs get the same state first; the idle part below then switches off
  // what does not apply, so it has to come second.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (w == Cancel_Button || w == ProgressBar || qobject_cast<QLabel*>(w) == Vorschaubild) continue;
    if (qobject_cast<QGroupBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w) ||
        qobject_cast<QPushButton*>(w) || qobject_cast<QSpinBox*>(w) || qobject_cast<QLabel*>(w))
      w->setEnabled(!busy);
  }
  Cancel_Button->setText(mConfig->GetIDString(busy ? _DlgSaveEphemGraphic05 : _DlgSaveEphemGraphic09));
  if (busy) return;
  // A full rotation leaves only the date and time fields without use; the step still counts.
  const bool range = !CheckFullRotation->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{LabelDatFrom, LabelDateTo, MaskEditDateFrom, MaskEditDateTo,
                                                    LabelDateMeas, MaskEditUTTo, LabelUTMeas, MaskEditUTFrom})
    w->setEnabled(range);
  BitBtnDefCopyright->setEnabled(CheckBoxWithImageInfo->isChecked());
  OK_Button->setEnabled(IsInputValid());
}

// ---------------------------------------------------------------- rendering

std::function<bool(const TClassEphem&, QImage&, TProgress&, TPlanetImageFrame*)> TDialogSavingPlanetVideo::MakeRenderer(
    bool preview, double textScale) {
  // Every value the frames need is copied here, on the window's thread.
  auto view = std::make_shared<TPlanetViewConfig>();
  // A fresh view, drawer and font are made on each call, so a preview never touches the objects of
  // a running sequence. Copies of one returned function do share them, and the function changes
  // the view, so calls to the same renderer must not overlap. It uses no member of the window.
  FillPlanetViewConfig(*mConfig, *view);
  auto drawer = std::make_shared<TClassGraphicEphPlanet>();
  auto font = std::make_shared<TClassTextInfo>();
  font->CopyData(Settings().mImageSequenceInfoText);
  font->mData.mSize = std::max(1, int(std::lround(font->mData.mSize * textScale)));
  const bool withInfo = CheckBoxWithImageInfo->isChecked();
  // The parts of the info line that depend on the configuration are fetched now; the renderer only
  // adds the time of each frame.
  const TImageInfoTexts texts = GetImageInfoTexts(*mConfig, *mEphem, Settings().mData.mOrientierung);
  const QString site = GetSiteText(*mConfig, *mEphem);
  const QImage texture = mPlanetenkarte;
  const TGraphicsOrientation orientation = mOrientation;
  const bool texturieren = mTexturieren && !preview;
  const bool moons = CheckShowMoons->isChecked();
  const int centre = mCenterMoon;
  return [=](const TClassEphem& e, QImage& bitmap, TProgress& progress, TPlanetImageFrame* frame) {
    const TClassEphemeridenParameter& p = *e.mParameter;
    // The moon number counts from 1, hence the index centre - 1. Zero, a negative number or one
    // beyond the planet's moons leaves the configured position alone. The shift is the moon's
    // negated position: a moon at x = 3.2 needs -3.2 to reach the middle.
    if (centre > 0 && centre <= p.AnzahlMonde()) {
      // Every frame centred on the chosen moon.
      TEphemData& d = view->Body(p.mPlanet).mData;
      d.mSavexab = -p.mXmon[centre - 1];
      d.mSaveyab = -p.mYmon[centre - 1];
    }
    // Without valid positions there is nothing to draw. For Jupiter and Saturn the moon positions
    // have to be valid as well, even when the moons are not shown.
    if (!p.mPlanetenEphemeridenGueltig) return false;
    if ((p.mPlanet == _Jupiter || p.mPlanet == _Saturn) && !p.mPlanetenMondEphemeridenGueltig) return false;
    // Frames are drawn in bands on every core; the sequence itself runs one frame at a time.
    if (!drawer->BerechneDruckbild(e, bitmap, *view, texture, orientation, texturieren, progress, moons,
                                   std::max(1, QThread::idealThreadCount()), frame))
      return false;
    // Uses the frame's own time, so the line advances through the sequence while the site text
    // stays fixed.
    if (withInfo) DrawImageInfoText(bitmap, *font, ImageInfoLineAt(texts, p.mJd), site);
    return true;
  };
}

void TDialogSavingPlanetVideo::UpdatePreview() {
  if (mDlgAtStart) return;
  const int w = SizeWidthEdit->value(), h = SizeHeightEdit->value();
  const int cw = Vorschaubild->width();
  // Drawn at the preview's size: the output size could take seconds.
  const QSize size = h > w ? QSize(std::max(1, int(std::lround(double(w) / h * cw))), cw)
                           : QSize(cw, std::max(1, int(std::lround(double(h) / w * cw))));
  QImage bitmap(size, QImage::Format_BGR888);
  bitmap.fill(Qt::black);
  // A local progress object keeps the preview independent of mProgress, which belongs to the
  // sequence run.
  TProgress progress;
  // The info text is scaled by preview height over output height, so it takes the same share of
  // the picture as in the finished frames.
  if (MakeRenderer(true, double(size.height()) / h)(*mEphem, bitmap, progress, nullptr))
    ShowFrame(bitmap);
  else
    ShowFrame(QImage());
}

// Shows both the preview and the newest frame of a run. Frames arrive at output size and are
// scaled so that the longer side fills the label: 1920 x 1080 becomes 232 x 131. A null image
// clears the label to the button colour.
void TDialogSavingPlanetVideo::ShowFrame(const QImage& frame) {
  QImage shown(Vorschaubild->size(), QImage::Format_RGB32);
  shown.fill(palette().color(QPalette::Button));
  if (!frame.isNull() && frame.width() > 0 && frame.height() > 0) {
    const int cw = Vorschaubild->width();
    const QSize size = frame.height() > frame.width()
                           ? QSize(int(std::lround(double(frame.width()) / frame.height() * cw)), cw)
                           : QSize(cw, int(std::lround(double(frame.height()) / frame.width() * cw)));
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), frame);
  }
  Vorschaubild->setPixmap(QPixmap::fromImage(shown));
}

// The name is built for the start of the sequence, not for the moment the window was opened with,
// so an ephemeris for the From time is made. If that time cannot be read, the suggestion is empty.
QString TDialogSavingPlanetVideo::GetDefaultFileName() const {
  double jd = 0;
  if (!GetFromJD(jd)) return QString();
  const TClassEphemeridenParameter& p = *mEphem->mParameter;
  TClassEphem at(p.mPlanet, jd, p.mLgeoDeg, p.mBgeoDeg, p.mObservingPlace, false);
  return GetDefaultImageFileName(*mConfig, at, Settings().mData.mOrientierung, QStringLiteral("ser"));
}

void TDialogSavingPlanetVideo::ButtonSelectGraFileClick() {
  const QString current = EditGraFileName->text().trimmed();
  TFileDialogRequest r;
  r.mMode = TFileDialogRequest::SaveFile;
  r.mTitle = mConfig->GetIDString(_DlgSaveEphemGraphic06);
  r.mFilter = mConfig->GetMoviesFilterListEx();
  r.mDefaultExtension = QStringLiteral("ser");
  r.mInitialFolder = current.isEmpty() ? mConfig->GetDataPath() : QFileInfo(current).absolutePath();
  r.mFileName = GetDefaultFileName();
  if (RunFileDialog(this, r) && !r.mFiles.isEmpty()) {
    QString name = r.mFiles.front();
    // The extension is more than decoration: OK_ButtonClick derives the output format from it, so
    // a name typed without one becomes a SER file.
    if (QFileInfo(name).suffix().isEmpty()) name += QLatin1Char('.') + r.mDefaultExtension;
    EditGraFileName->setText(name);
  }
  UpdateControls();
}

void TDialogSavingPlanetVideo::BitBtnDefCopyrightClick() {
  TClassTextInfo& info = Settings().mImageSequenceInfoText;
  // Each click rebuilds the text from version, info line and site before the dialog opens; the
  // other fields of info stay as stored.
  info.mText_WIDE = QStringLiteral("Taliskor ") + TClassConfig::GetApplicationVersionString() + QStringLiteral("\r\n") +
                    GetImageInfoLine(*mConfig, *mEphem, Settings().mData.mOrientierung) + QStringLiteral("\r\n") +
                    GetSiteText(*mConfig, *mEphem);
  TDialogFontAndTextSelection dialog(this, mConfig.get(), info, QColorToColor(palette().color(QPalette::Base)),
                                     mConfig->GetIDString(_DlgSaveEphemGraphic07), false, true, true, false);
  dialog.exec();
  UpdatePreview();
}

// ---------------------------------------------------------------- computing

bool TDialogSavingPlanetVideo::RangeOf(double& start, double& rangeMinutes) const {
  // For a full rotation the end is computed anew from the ephemeris time. Otherwise the range
  // comes from the settings, not from the widgets, so TransferSettings(false) has to run first.
  // Days become minutes here: 0.25 days are 360.
  const TClassEphemeridenParameter& p = *mEphem->mParameter;
  if (CheckFullRotation->isChecked()) {
    start = p.mJd;
    const double end = JDAfterOneRotation(p.mPlanet, p.mLgeoDeg, p.mBgeoDeg, start,
                                          Settings().mData.mTexturLaengeLinksSystem, true, p.mObservingPlace);
    rangeMinutes = (end - start) * 1440.0;
    return true;
  }
  const TEphemData3& d = Settings().mData3;
  start = d.mFromJD;
  rangeMinutes = (d.mToJD - d.mFromJD) * 1440.0;
  return true;
}

// The checks run from cheap to disruptive, and each may end the call before anything is created or
// locked. True means that the run has started, not that it has succeeded; the outcome arrives
// later in RunDone.
bool TDialogSavingPlanetVideo::OK_ButtonClick() {
  if (mImageComputationInProgress || mRunner->Running() || !IsInputValid()) return false;
  // Stored before anything else, because file name, range and plan are all read from the settings.
  TransferSettings(false);
  const TClassConfigEphem& s = Settings();
  const QString fileName = RelativeToAbsolutePath(s.mImageSequenceFilenameRelativ_WIDE);
  const TSequenceFormat format = SequenceFormatOf(fileName);
  TClassConfig& c = *mConfig;
  // A GIF frame delay is a 16-bit count of hundredths of a second, at most 655.35 s, while the
  // input allows 0.0001 frames per second, which is 10000 s per frame.
  if (format == TSequenceFormat::GIF && !GifFrameRateExpressible(s.mData3.mImageFrequency)) {
    ShowErrorBox(&c, windowTitle(), c.GetIDString(_DlgSaveMovieGifRateTooLow));
    return false;
  }
  double start = 0, range = 0;
  RangeOf(start, range);
  // Range and step are both passed in minutes.
  const TImageSequencePlan plan = PlanImageSequence(range, s.mData3.mStepJD * 1440.0, s.mData3.mImageFrequency);
  if (plan.FrameCount() == 0) {
    ShowInformationBox(&c, windowTitle(), c.GetIDString(_DlgSaveMovieNoFrames));
    return false;
  }
  if (plan.FrameCount() > kImageSequenceFramesAsked) {
    // The estimate is a double and may exceed what qint64 can hold, about 9.22e18. Converting such
    // a value would be undefined, so it is capped at 9.0e18 below.
    const double bytes = EstimatedSequenceBytes(format, s.mData3.mImageWidth, s.mData3.mImageHeight, plan.FrameCount());
    const QString question = FormatText(c.GetIDString(_DlgSaveMovieManyFrames),
                                        {QLocale().toString(qlonglong(plan.FrameCount())),
                                         QLocale().formattedDataSize(qint64(std::min(bytes, 9.0e18)))});
    // The preselected answer is No, so a stray Enter does not start a very long run; the overwrite
    // question below preselects Yes.
    if (AskYesNo(&c, windowTitle(), question, tkbNo) != ModalResultOf(tkbYes)) return false;
  }
  // Read from the global configuration, so a change of this option made while the window is open
  // counts.
  if (!mGlobalConfig.SkipOverwriteQuestions() && QFileInfo::exists(fileName)) {
    const QString q = OverwriteQuestion(&c, fileName);
    if (AskYesNo(&c, windowTitle(), q, tkbYes) != ModalResultOf(tkbYes)) return false;
  }
  const TClassEphemeridenParameter& p = *mEphem->mParameter;
  // Starting from an empty job keeps values of an earlier run out of this one. Everything the run
  // needs is copied in, so Repaint may change texts and settings meanwhile.
  mJob = TImageSequenceJob();
  mJob.mFileName = fileName;
  mJob.mPlanet = p.mPlanet;
  mJob.mLongitudeDeg = p.mLgeoDeg;
  mJob.mLatitudeDeg = p.mBgeoDeg;
  mJob.mObservingPlace = p.mObservingPlace;
  mJob.mStartJD = start;
  mJob.mPlan = plan;
  mJob.mWidth = s.mData3.mImageWidth;
  mJob.mHeight = s.mData3.mImageHeight;
  mJob.mFrameRate = s.mData3.mImageFrequency;
  mJob.mBackgroundTransparent = s.mData3.mBackgroundTransparent;
  mJob.mSERVersion2 = mGlobalConfig.mGlobalData6.mWriteSERFilesVersion2;
  mJob.mWithMoonsAndShadows = s.mData4.mShowMoonsAndShadows;
  // Scale 1.0 keeps the info text at its stored size.
  mJob.mRender = MakeRenderer(false, 1.0);
  // Only the newest frame is kept: if several are finished before the window looks, the older ones
  // are overwritten and just not shown. copy() detaches the pixels, so the window does not depend
  // on what happens to frame afterwards.
  mJob.mFrameDone = [this](const QImage& frame, int64_t, double jd) {
    QMutexLocker lock(&mFrameLock);
    mNewestFrame = frame.copy();
    mNewestJD = jd;
  };
  mImageComputationInProgress = true;
  ProgressBar->setVisible(true);
  UpdateControls();
  // The result is shared by the function that computes and the one that reports the end, so it
  // lives as long as either needs it.
  auto result = std::make_shared<TImageSequenceResult>();
  const TImageSequenceJob job = mJob;
  mRunner->Start([this, job, result] { *result = WriteImageSequence(job, mProgress); },
                 [this] {
                   QImage frame;
                   double jd = 0;
                   {
                     // Swapping with a null image takes the frame and marks the slot as empty, so
                     // a call without a new frame returns below. The lock covers just this
                     // exchange; scaling and painting happen outside it and do not hold up the
                     // computation.
                     QMutexLocker lock(&mFrameLock);
                     frame.swap(mNewestFrame);
                     jd = mNewestJD;
                   }
                   if (frame.isNull()) return;
                   ShowFrame(frame);
                   setWindowTitle(mConfig->GetIDStringWithoutUnderline(_DlgSaveMovie01) + QStringLiteral("  ") +
                                  mConfig->GetDatumStr(jd) + QStringLiteral("  ") + mConfig->GetUTStr(jd) +
                                  QLatin1Char(' '));
                 },
                 [this, result] {
                   mLastResult = *result;
                   RunDone();
                 });
  return true;
}

// Order matters here: the file messages come first, then the offer to play, and only then is the
// window released.
void TDialogSavingPlanetVideo::RunDone() {
  TClassConfig& c = *mConfig;
  const TImageSequenceResult& r = mLastResult;
  ProgressBar->setVisible(false);
  setWindowTitle(c.GetIDStringWithoutUnderline(_DlgSaveMovie01));
  const QString& fileName = mJob.mFileName;
  // Failure of the runner and a failed write get the same message, and no measurement is written
  // for them.
  if (mRunner->Failure() || r.mWriteFailed) {
    ShowErrorBox(&c, QString(), c.GetIDString(_ClassConfigStr03a) + fileName + QStringLiteral("\" ."));
  } else if (r.mWritten && r.mHaveFrame0) {
    // The sequence's measurement settings, from its first frame, only beside a written sequence.
    const QString ims = MeasurementFileNameFor(fileName);
    const TPlanet planet = mJob.mPlanet;
    if (!WriteSyntheticMeasurement(ims, planet, r.mFrame0, QString(), c.PlanetName(planet),
                                   OrientationText(Settings().mData.mOrientierung)))
      ShowErrorBox(&c, windowTitle(), FormatText(c.GetIDString(_DlgImsNotWritten), {ims}));
  }
  QString leftOut;
  if (r.mFramesLeftOut > 0)
    leftOut = FormatText(c.GetIDString(_DlgSaveMovieFramesLeftOut),
                         {QString::number(r.mFramesLeftOut), QString::number(mJob.mPlan.FrameCount())});
  // Playing is offered only for a complete sequence, with the number of left-out frames placed in
  // front of the question. After a stopped or failed run that number is shown alone, so it is not
  // lost. Without mOfferToShow neither box appears.
  if (r.mWritten && !r.mStopped && !r.mWriteFailed && mOfferToShow) {
    QString q = FormatText(c.GetIDString(_DlgSaveMovie09), {fileName});
    if (!leftOut.isEmpty()) q = leftOut + QStringLiteral("\n\n") + q;
    if (AskYesNo(&c, QString(), q, tkbYes) == ModalResultOf(tkbYes)) {
      const TSequenceFormat format = SequenceFormatOf(fileName);
      if (format == TSequenceFormat::GIF) OpenAnimatedGifInViewer(fileName);
      if (format == TSequenceFormat::AVI) TDialogAviPlayer::Show(fileName, c.mGlobalData3.mUseOldVideoForWindows);
      if (format == TSequenceFormat::SER) TDialogSerPlayer::Show(fileName);
    }
  } else if (!leftOut.isEmpty() && mOfferToShow) {
    ShowInformationBox(&c, windowTitle(), leftOut);
  }
  // Held until all boxes are answered: closing the window deletes it, and closeEvent prevents that
  // while the flag is set. It must drop before UpdateControls, which would otherwise keep the
  // inputs disabled.
  mImageComputationInProgress = false;
  // Replaces the last computed frame by the preview of the current settings.
  UpdatePreview();
  UpdateControls();
}

void TDialogSavingPlanetVideo::Cancel_ButtonClick() {
  // During a run this button only requests a stop. The window stays open, and RunDone does the
  // cleaning up once the run has really ended.
  if (mImageComputationInProgress) {
    // The run goes on while the question is open.
    if (AskYesNo(mConfig.get(), windowTitle(), mConfig->GetIDString(_DlgSelection90), tkbNo) == ModalResultOf(tkbYes))
      mRunner->RequestStop();
    return;
  }
  // Cancelling keeps the inputs: close() leads to the destructor, which passes them to the global
  // configuration.
  TransferSettings(false);
  close();
}

void TDialogSavingPlanetVideo::closeEvent(QCloseEvent* event) {
  // Accepting would delete the window, and the destructor would then have to wait for the
  // computation on the window's thread.
  if (mImageComputationInProgress) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TDialogSavingPlanetVideo::keyPressEvent(QKeyEvent* event) {
  // Escape takes the same way as the button, so during a run it brings up the stop question. With
  // EscapeClosesWindows off, the key is swallowed.
  if (event->key() == Qt::Key_Escape) {
    if (mConfig->EscapeClosesWindows()) Cancel_ButtonClick();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}
