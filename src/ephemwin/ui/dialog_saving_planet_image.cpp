/*
 * Renders one planet picture at a chosen pixel size and writes it to an image file with a
 * measurement file beside it. The controls and the planet's TClassConfigEphem hold the same
 * values; TransferSettings moves them either way. MakeRenderer turns them into a drawing function,
 * used directly for the small preview and under a progress display for the full picture in
 * OK_ButtonClick. mImageComputationInProgress marks that run: while it is set, the inputs are
 * disabled and closing is refused.
 */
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
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "astro/config_ephem.h"
#include "astro/ephemeris_engine.h"
#include "astro/map_types.h"
#include "base/menu_images.h"
#include "base/mru_list.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/dialog_font_and_text.h"
#include "base/ui/file_dialog.h"
#include "base/ui/form_helpers.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "ephemwin/planet_image_output.h"
#include "ephemwin/planet_view_settings.h"
#include "ephemwin/ui/dialog_printing_planet_image.h"
#include "imaging/image_io.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "imaging/ui/imaging_ui_services.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "viewer/ui/image_view.h"

// The out parameters are filled by index, 0 for width and 1 for height. The labels stay empty
// until the calling dialog sets its texts. The lower limit of 1 matters beyond the input itself:
// the previews of both dialogs divide by the width or the height.
void BuildPictureSizeRows(QGroupBox* group, QWidget* owner, QSpinBox*& width, QSpinBox*& height,
                          QLabel* (&sizeLabels)[2], QLabel* (&unitLabels)[2]) {
  auto* sg = new QGridLayout(group);
  width = new QSpinBox(owner);
  height = new QSpinBox(owner);
  QSpinBox* edits[2] = {width, height};
  for (int i = 0; i < 2; ++i) {
    edits[i]->setRange(1, 10000);
    sizeLabels[i] = new QLabel(owner);
    unitLabels[i] = new QLabel(owner);
    sg->addWidget(sizeLabels[i], i, 0);
    sg->addWidget(edits[i], i, 1);
    sg->addWidget(unitLabels[i], i, 2);
  }
}

// The ephemeris is copied and owned here, while config is only referenced: it must outlive the
// dialog, and settings changed here go straight into it. A map is loaded only when texturing is
// wanted and the caller passed a null image.
TDialogSavingPlanetImage::TDialogSavingPlanetImage(QWidget* parent, const TClassGraphicEphPlanet& planetenGrafik,
                                                   const TClassEphem& ephem, TClassConfig& config,
                                                   const QImage& planetenkarte, bool planetenkarteIstGrau,
                                                   TGraphicsOrientation orientation, bool texturieren)
    : QDialog(parent),
      mPlanetenGrafik(planetenGrafik),
      mEphem(TClassEphem::CreateCopy(ephem)),
      mConfig(config),
      mPlanetenkarte(planetenkarte),
      mOrientation(orientation),
      mTexturieren(texturieren) {
  // Taken once: the preview and the final picture both draw from this state, and the texture
  // lookup below needs it filled.
  FillPlanetViewConfig(config, mViewConfig);
  bool grey = planetenkarteIstGrau;
  if (mTexturieren && mPlanetenkarte.isNull())
    mPlanetenkarte = TClassGraphicEphPlanet::LoadPlanetTexture(mViewConfig.Body(mEphem->mParameter->mPlanet), grey);
  BuildControls();
  ApplyTexts();
  // The controls are filled before Connect, so that setting them does not fire handlers that would
  // store values back and draw the preview several times during the setup.
  TransferSettings(true);
  Connect();
  UpdateControls();
  UpdatePreview();
}

// Defined here because the header only forward-declares TClassEphem, and the unique_ptr needs the
// complete type to delete it.
TDialogSavingPlanetImage::~TDialogSavingPlanetImage() = default;

// The reference leads into the caller's configuration, so a write through it takes effect at once,
// whether the dialog ends with OK or Cancel.
TClassConfigEphem& TDialogSavingPlanetImage::Settings() const {
  return *mConfig.Data(mEphem->mParameter->mPlanet).mEphemConfig;
}

void TDialogSavingPlanetImage::BuildControls() {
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
  middle->addLayout(left);
  auto* sizeGroup = new QGroupBox(this);
  // ApplyTexts finds the group by this object name and uses the result without a null check, so
  // both strings have to stay equal.
  sizeGroup->setObjectName(QStringLiteral("SizeGroup"));
  BuildPictureSizeRows(sizeGroup, this, SizeWidthEdit, SizeHeightEdit, mSizeLabels, mUnitLabels);
  left->addWidget(sizeGroup);
  CheckBoxWithImageInfo = new QCheckBox(this);
  BitBtnDefCopyright = new QPushButton(this);
  left->addWidget(CheckBoxWithImageInfo);
  left->addWidget(BitBtnDefCopyright);
  left->addStretch(1);
  Vorschaubild = new QLabel(this);
  Vorschaubild->setFixedSize(232, 232);
  Vorschaubild->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  middle->addWidget(Vorschaubild);
  auto* buttons = new QHBoxLayout;
  OK_Button = new QPushButton(this);
  Cancel_Button = new QPushButton(this);
  OK_Button->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(OK_Button);
  buttons->addWidget(Cancel_Button);
  top->addLayout(buttons);
}

void TDialogSavingPlanetImage::ApplyTexts() {
  auto t = [this](TStringID id) { return mConfig.GetIDString(id); };
  QFont font = this->font();
  mConfig.ApplyDialogFont(font);
  setFont(font);
  setWindowIcon(PlanetIcon(mEphem->mParameter->mPlanet));
  setWindowTitle(mConfig.GetIDStringWithoutUnderline(_DlgSaveEphemGraphic01));
  LabelGraFileName->setText(t(_DlgSaveEphemGraphic02));
  CheckBoxWithImageInfo->setText(t(_DlgSaveEphemGraphic03));
  OK_Button->setText(t(_DlgSaveEphemGraphic04));
  Cancel_Button->setText(t(_DlgSaveEphemGraphic09));
  findChild<QGroupBox*>(QStringLiteral("SizeGroup"))->setTitle(mConfig.GetIDStringWithoutUnderline(_DlgPrintSizeGroup));
  mSizeLabels[0]->setText(t(_DlgPrintSizeWidth_Dsc));
  mSizeLabels[1]->setText(t(_DlgPrintSizeHeight_Dsc));
  mUnitLabels[0]->setText(t(_DlgSaveEphemGraphic10));
  mUnitLabels[1]->setText(t(_DlgSaveEphemGraphic10));
  BitBtnDefCopyright->setText(mConfig.GetIDString(_DlgSaveEphemGraphic07));
  ButtonSelectGraFile->setToolTip(mConfig.GetIDStringWithoutUnderline(_DlgSaveEphemGraphic02));
  RemoveAcceleratorsOfLabelsWithoutBuddy(this);
}

void TDialogSavingPlanetImage::Connect() {
  connect(ButtonSelectGraFile, &QPushButton::clicked, this, [this] { ButtonSelectGraFileClick(); });
  connect(BitBtnDefCopyright, &QPushButton::clicked, this, [this] { BitBtnDefCopyrightClick(); });
  connect(SizeWidthEdit, &QSpinBox::valueChanged, this, [this](int v) {
    Settings().mData2.mImageWidth = v;
    UpdatePreview();
  });
  connect(SizeHeightEdit, &QSpinBox::valueChanged, this, [this](int v) {
    Settings().mData2.mImageHeight = v;
    UpdatePreview();
  });
  connect(CheckBoxWithImageInfo, &QCheckBox::toggled, this, [this] {
    UpdateControls();
    UpdatePreview();
  });
  connect(OK_Button, &QPushButton::clicked, this, [this] { OK_ButtonClick(); });
  // Cancel gives up the picture, not the inputs: they are stored before reject().
  connect(Cancel_Button, &QPushButton::clicked, this, [this] {
    if (mImageComputationInProgress) return;
    TransferSettings(false);
    reject();
  });
}

// File names are stored relative and shown absolute. An empty stored name is shown as empty rather
// than resolved, since UpdateControls takes any non-blank field as a chosen file and enables OK.
void TDialogSavingPlanetImage::TransferSettings(bool toControls) {
  TClassConfigEphem& s = Settings();
  if (toControls) {
    EditGraFileName->setText(
        s.mImageFilenameRelativ_WIDE.isEmpty() ? QString() : RelativeToAbsolutePath(s.mImageFilenameRelativ_WIDE));
    SizeWidthEdit->setValue(s.mData2.mImageWidth);
    SizeHeightEdit->setValue(s.mData2.mImageHeight);
    CheckBoxWithImageInfo->setChecked(s.mData2.mWithImageInfo);
  } else {
    s.mImageFilenameRelativ_WIDE = AbsoluteToRelativePath(EditGraFileName->text());
    s.mData2.mImageWidth = SizeWidthEdit->value();
    s.mData2.mImageHeight = SizeHeightEdit->value();
    s.mData2.mWithImageInfo = CheckBoxWithImageInfo->isChecked();
  }
}

// The loop first gives every input the same state; the idle path then narrows it, so the order
// matters: OK needs a file name, and the text button needs the info box checked. The idle path
// also stores the controls as a side effect. A run returns before that and keeps the settings it
// was started with.
void TDialogSavingPlanetImage::UpdateControls() {
  const bool busy = mImageComputationInProgress;
  for (QWidget* w : std::initializer_list<QWidget*>{ButtonSelectGraFile, SizeWidthEdit, SizeHeightEdit,
                                                    CheckBoxWithImageInfo, BitBtnDefCopyright, OK_Button})
    w->setEnabled(!busy);
  Cancel_Button->setText(mConfig.GetIDString(busy ? _DlgSaveEphemGraphic05 : _DlgSaveEphemGraphic09));
  if (busy) return;
  TransferSettings(false);
  OK_Button->setEnabled(!EditGraFileName->text().trimmed().isEmpty());
  BitBtnDefCopyright->setEnabled(CheckBoxWithImageInfo->isChecked());
}

// Widget states, texts and font are captured by value, but the planet graphic, ephemeris, view
// settings, map and mProgress are reached through this, so the dialog must outlive every call of
// the returned function. It returns false when the drawing fails, and then adds no text.
std::function<bool(QImage&, TPlanetImageFrame*)> TDialogSavingPlanetImage::MakeRenderer(bool preview,
                                                                                        double textScale) {
  // Everything the drawing reads is taken here, on the window's thread.
  auto font = std::make_shared<TClassTextInfo>();
  font->CopyData(Settings().mImageInfoText);
  // The text shrinks with the picture: at 800 x 600 the preview is 174 pixels high, so the scale
  // is 0.29 and size 20 becomes lround(5.8) = 6. The lower limit keeps a small preview from asking
  // for size 0.
  font->mData.mSize = std::max(1, int(std::lround(font->mData.mSize * textScale)));
  const bool withInfo = CheckBoxWithImageInfo->isChecked();
  const int orie = Settings().mData.mOrientierung;
  const QString line = GetImageInfoLine(mConfig, *mEphem, orie), site = GetSiteText(mConfig, *mEphem);
  const bool texture = mTexturieren && !preview;
  return [this, font, withInfo, line, site, texture](QImage& bitmap, TPlanetImageFrame* frame) {
    if (!RenderPlanetPicture(mPlanetenGrafik, *mEphem, bitmap, mViewConfig, mPlanetenkarte, mOrientation, texture, true,
                             mProgress, frame))
      return false;
    if (withInfo) DrawImageInfoText(bitmap, *font, line, site);
    return true;
  };
}

void TDialogSavingPlanetImage::UpdatePreview() {
  // The preview is drawn at its own size: a large picture would take seconds.
  const int w = SizeWidthEdit->value(), h = SizeHeightEdit->value();
  const int cw = Vorschaubild->width();
  // The longer side takes the label's full 232 pixels and the other follows: 800 x 600 gives 232 x
  // 174, and 600 x 800 gives 174 x 232. For 10000 x 1 the height would round to 0 and leave a null
  // image, hence the minimum of 1.
  const QSize size = h > w ? QSize(std::max(1, int(std::lround(double(w) / h * cw))), cw)
                           : QSize(cw, std::max(1, int(std::lround(double(h) / w * cw))));
  QImage bitmap(size, QImage::Format_BGR888);
  bitmap.fill(Qt::black);
  // mProgress is shared with the run behind OK, so whatever state it was left in is cleared before
  // drawing.
  mProgress.Reset();
  QImage shown(Vorschaubild->size(), QImage::Format_RGB32);
  shown.fill(palette().color(QPalette::Button));
  // Where the picture does not cover the square label, the button colour remains. On failure only
  // that colour is shown, and mPreviewPicture becomes null instead of keeping an outdated picture.
  if (MakeRenderer(true, double(size.height()) / h)(bitmap, nullptr)) {
    QPainter(&shown).drawImage(0, 0, bitmap);
    mPreviewPicture = bitmap;
  } else {
    mPreviewPicture = QImage();
  }
  Vorschaubild->setPixmap(QPixmap::fromImage(shown));
}

QString TDialogSavingPlanetImage::GetDefaultFileName() const {
  return GetDefaultImageFileName(mConfig, *mEphem, Settings().mData.mOrientierung, QStringLiteral("png"));
}

void TDialogSavingPlanetImage::ButtonSelectGraFileClick() {
  const QString current = EditGraFileName->text().trimmed();
  TFileDialogRequest r;
  r.mMode = TFileDialogRequest::SaveFile;
  r.mTitle = mConfig.GetIDString(_DlgSaveEphemGraphic06);
  r.mFilter = mConfig.GetIDString(_DlgMeasurementOpenPictureDialogFilter) + TClassConfig::GetImagesFilterListEx();
  r.mInitialFolder = current.isEmpty() ? mConfig.GetDataPath() : QFileInfo(current).absolutePath();
  r.mFileName = GetDefaultFileName();
  // The extension of the current file is offered again, png if there is none. It is appended only
  // to a name without one: with "tif" in use, "jupiter" becomes "jupiter.tif".
  const QString ext = QFileInfo(current).suffix();
  r.mDefaultExtension = ext.isEmpty() ? QStringLiteral("png") : ext;
  if (RunFileDialog(this, r) && !r.mFiles.isEmpty()) {
    QString name = r.mFiles.front();
    if (QFileInfo(name).suffix().isEmpty()) name += QLatin1Char('.') + r.mDefaultExtension;
    EditGraFileName->setText(name);
  }
  UpdateControls();
}

void TDialogSavingPlanetImage::BitBtnDefCopyrightClick() {
  TClassTextInfo& info = Settings().mImageInfoText;
  const int orie = Settings().mData.mOrientierung;
  // The text is rebuilt on each click, before the dialog opens; the other fields of info stay as
  // stored.
  info.mText_WIDE = QStringLiteral("Taliskor ") + TClassConfig::GetApplicationVersionString() + QStringLiteral("\r\n") +
                    GetImageInfoLine(mConfig, *mEphem, orie) + QStringLiteral("\r\n") + GetSiteText(mConfig, *mEphem);
  TDialogFontAndTextSelection dialog(this, &mConfig, info, QColorToColor(palette().color(QPalette::Base)),
                                     mConfig.GetIDString(_DlgSaveEphemGraphic07), false, true, true, false);
  dialog.exec();
  UpdatePreview();
}

// The worker function below captures bitmap, frame and rendered by reference, which relies on
// RunWithProgress returning only after the drawing has ended. The dialog closes after a stopped or
// failed run too, so the return value is what tells a caller whether a picture was written.
bool TDialogSavingPlanetImage::OK_ButtonClick() {
  if (mImageComputationInProgress) return false;
  TransferSettings(false);
  TClassConfigEphem& s = Settings();
  const QString fileName = RelativeToAbsolutePath(s.mImageFilenameRelativ_WIDE);
  if (fileName.trimmed().isEmpty()) return false;
  mImageComputationInProgress = true;
  UpdateControls();
  QImage bitmap(s.mData2.mImageWidth, s.mData2.mImageHeight, QImage::Format_BGR888);
  bitmap.fill(Qt::black);
  TPlanetImageFrame frame;
  bool rendered = false;
  // Created before the run starts, because MakeRenderer reads widgets and settings. The scale 1.0
  // keeps the info text at its stored size.
  const auto render = MakeRenderer(false, 1.0);
  RunWithProgress(
      this, mConfig.GetIDStringWithoutUnderline(_DlgSaveEphemGraphic01), mProgress,
      [&] { rendered = render(bitmap, &frame); }, &mConfig);
  bool saved = false;
  // Both tests are needed: a stopped run must not write a partly drawn picture.
  if (rendered && !mProgress.Stopped()) {
    saved = SaveBitmapToImageFile(WindowImageFileServices(), fileName, bitmap, nullptr, false, false,
                                  mEphem->mParameter->mJd);
  }
  if (saved) {
    const QString ims = MeasurementFileNameFor(fileName);
    const TPlanet planet = mEphem->mParameter->mPlanet;
    TClassConfigImageMeasurement written{planet};
    // The measurement comes from frame, which the renderer filled for this very bitmap. A failure
    // here only brings a message: the picture is already on disk, and the viewer still opens. The
    // .ims name enters the recent list even when just the XML form could not be written.
    if (WriteSyntheticMeasurement(ims, planet, frame, AbsoluteToRelativePath(fileName), mConfig.PlanetName(planet),
                                  OrientationText(s.mData.mOrientierung), &written)) {
      if (!written.SaveAsXMLFile(ims + QStringLiteral(".xml"), true, -1, -1.0))
        ShowErrorBox(&mConfig, windowTitle(), FormatText(mConfig.GetIDString(_DlgImsNotWritten), {ims + ".xml"}));
      mConfig.Data(planet).mImageMeasurementConfigMRUList->Add(ims);
    } else {
      ShowErrorBox(&mConfig, windowTitle(), FormatText(mConfig.GetIDString(_DlgImsNotWritten), {ims}));
    }
    if (mOpenViewer) {
      auto* view = TDialogImageView::Create(bitmap, fileName, true, false, _Farbbild);
      imaging_ui::ShowAsChildWindow(view);
      view->FitToMainWindow();
    }
  }
  // Cleared before the two calls below: UpdateControls would otherwise leave the inputs disabled,
  // and closeEvent refuses to close while the flag is set.
  mImageComputationInProgress = false;
  UpdateControls();
  accept();
  return saved;
}

void TDialogSavingPlanetImage::closeEvent(QCloseEvent* event) {
  // The drawing works on members of this dialog, so the window has to stay until it ends.
  if (mImageComputationInProgress) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TDialogSavingPlanetImage::keyPressEvent(QKeyEvent* event) {
  // Escape never reaches QDialog, whose own handling would reject the dialog without storing the
  // inputs as the Cancel button does. With EscapeClosesWindows off, the key is swallowed.
  if (event->key() == Qt::Key_Escape) {
    if (mConfig.EscapeClosesWindows()) Cancel_Button->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
