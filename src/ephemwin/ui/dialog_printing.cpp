/*
 * Places one picture on one page in millimetres, previews the page live and prints it to a printer
 * or a PDF file. The four position and size spin boxes hold the placement itself: preview,
 * printing and the stored settings read it from there through GetImagePlacementMM. An edit reads
 * the boxes, recalculates the dependent values, writes them back through ShowPlacement with
 * mUpdateValue set and redraws the preview. mPrinting locks the dialog's actions while a job runs.
 * No preview is drawn until the subclass constructor has called UpdatePreviewNow. OK stores the
 * settings first and prints afterwards.
 */
#include "ephemwin/ui/dialog_printing.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/text_format.h"
#include "base/ui/form_helpers.h"
#include "base/ui/message_box.h"
#include "base/ui/printer_choice.h"
#include "base/ui/progress_runner.h"
#include "settings/config.h"
#include "settings/config_image_printing.h"

namespace {
// The stored default font, and the font that stands in for it here.
const QStringList kFallbackFonts = {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")};

// QSpinBox clamps setValue to its range, so a calculated size of 0 shown in a box made with 1 to
// 10000 becomes 1.
QSpinBox* Spin(QWidget* parent, int lo, int hi) {
  auto* s = new QSpinBox(parent);
  s->setRange(lo, hi);
  return s;
}
}  // namespace

// The order matters: stored values go into the controls before Connect, so no handler answers
// them, while the check boxes follow after it because their handlers have work to do. The preview
// image is deep-copied, which makes the dialog independent of the caller's pixels.
TDialogPrinting::TDialogPrinting(QWidget* parent, const QImage& previewImage, TClassConfig& config)
    : QDialog(parent), mConfig(config), mPreviewImage(previewImage.copy()) {
  mPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  BuildControls();
  SetTexts();
  const TClassConfigImagePrinting& s = *mConfig.mImagePrintData;
  mUpdateValue = true;
  FillPrinterList();
  // Always one copy to start with, whatever was printed last time.
  mPrinter->setCopyCount(1);
  NumberOfCopies->setValue(1);
  mPrinter->setPageOrientation(s.mData.mPortrait ? QPageLayout::Portrait : QPageLayout::Landscape);
  // A stored placement belongs to the printer it was made for. If that printer is no longer
  // listed, or none is installed, the default placement for the current page is used instead.
  const bool storedPrinterFound = !mNoPrinterInstalled && PrinterList->findText(s.mPrinterName_WIDE) >= 0;
  if (storedPrinterFound) SelectPrinter(s.mPrinterName_WIDE);
  mUpdateValue = false;
  TImagePlacementMM p;
  if (storedPrinterFound) {
    // The width follows the shape of the picture printed now; the stored height is kept.
    p = {s.mData.mPosLeftMM, s.mData.mPosTopMM, s.mData.mSizeWidthMM, s.mData.mSizeHeightMM};
    p.width = WidthFromHeight(p.height, Aspect());
  } else {
    p = DefaultPlacement(GetPageGeometryMM(), Aspect(), mPrinter->pageLayout().orientation() == QPageLayout::Portrait);
  }
  ShowPlacement(p);
  FillFontList(s.mFontName_WIDE, s.mData.mFontSize);
  Connect();
  // These calls come after Connect on purpose: ticking a box runs CentreClick or FitClick, which
  // recalculates the placement for the present page and disables the boxes it governs. A stored
  // false changes nothing and emits no signal. Should both fits be stored as true, the second call
  // unticks the first, so the width fit wins.
  HorizontalZentrieren->setChecked(s.mData.mCentersHorizontal);
  VertikalZentrieren->setChecked(s.mData.mCentersVertical);
  HoeheAnpassen->setChecked(s.mData.mFitOnSiteHeight);
  BreiteAnpassen->setChecked(s.mData.mFitOnSiteWitdh);
  InfoText->setChecked(s.mData.mPrintImageInfo);
}

TDialogPrinting::~TDialogPrinting() = default;

// Creates the controls and their layouts without texts or signals; SetTexts and Connect add those
// later. Qt's parent-child ownership deletes the widgets with the dialog.
void TDialogPrinting::BuildControls() {
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  top->addLayout(left, 1);
  auto* grid = new QGridLayout;
  left->addLayout(grid);
  PrinterList = new QComboBox(this);
  PrinterSettings_Button = new QPushButton(this);
  NumberOfCopies = Spin(this, 1, 10000);
  mPrinterLabel = new QLabel(this);
  mCopiesLabel = new QLabel(this);
  grid->addWidget(mPrinterLabel, 0, 0);
  grid->addWidget(PrinterList, 0, 1);
  grid->addWidget(PrinterSettings_Button, 0, 2);
  grid->addWidget(mCopiesLabel, 1, 0);
  grid->addWidget(NumberOfCopies, 1, 1);

  PositionGroup = new QGroupBox(this);
  auto* pg = new QGridLayout(PositionGroup);
  // Negative positions are allowed, so the picture may begin beyond the left or top edge of the
  // paper.
  PosObenEdit = Spin(this, -10000, 10000);
  PosLinksEdit = Spin(this, -10000, 10000);
  HorizontalZentrieren = new QCheckBox(this);
  VertikalZentrieren = new QCheckBox(this);
  // All four unit labels are made here, although the size group below uses numbers 2 and 3.
  for (int i = 0; i < 4; ++i) mUnitLabels[i] = new QLabel(this);
  mPosLabels[0] = new QLabel(this);
  mPosLabels[1] = new QLabel(this);
  pg->addWidget(mPosLabels[0], 0, 0);
  pg->addWidget(PosObenEdit, 0, 1);
  pg->addWidget(mUnitLabels[0], 0, 2);
  pg->addWidget(VertikalZentrieren, 0, 3);
  pg->addWidget(mPosLabels[1], 1, 0);
  pg->addWidget(PosLinksEdit, 1, 1);
  pg->addWidget(mUnitLabels[1], 1, 2);
  pg->addWidget(HorizontalZentrieren, 1, 3);
  left->addWidget(PositionGroup);

  SizeGroup = new QGroupBox(this);
  auto* sg = new QGridLayout(SizeGroup);
  SizeWidthEdit = Spin(this, 1, 10000);
  SizeHeightEdit = Spin(this, 1, 10000);
  HoeheAnpassen = new QCheckBox(this);
  BreiteAnpassen = new QCheckBox(this);
  mSizeLabels[0] = new QLabel(this);
  mSizeLabels[1] = new QLabel(this);
  sg->addWidget(mSizeLabels[0], 0, 0);
  sg->addWidget(SizeWidthEdit, 0, 1);
  sg->addWidget(mUnitLabels[2], 0, 2);
  sg->addWidget(BreiteAnpassen, 0, 3);
  sg->addWidget(mSizeLabels[1], 1, 0);
  sg->addWidget(SizeHeightEdit, 1, 1);
  sg->addWidget(mUnitLabels[3], 1, 2);
  sg->addWidget(HoeheAnpassen, 1, 3);
  left->addWidget(SizeGroup);

  auto* fg = new QGridLayout;
  FontList = new QComboBox(this);
  FontSizeEdit = Spin(this, 3, 1000);
  FontSizeEdit->setValue(10);
  InfoText = new QCheckBox(this);
  mFontLabels[0] = new QLabel(this);
  mFontLabels[1] = new QLabel(this);
  fg->addWidget(InfoText, 0, 0, 1, 2);
  fg->addWidget(mFontLabels[0], 1, 0);
  fg->addWidget(FontList, 1, 1);
  fg->addWidget(mFontLabels[1], 2, 0);
  fg->addWidget(FontSizeEdit, 2, 1);
  left->addLayout(fg);
  left->addStretch(1);

  auto* right = new QVBoxLayout;
  top->addLayout(right);
  Vorschaubild = new QLabel(this);
  Vorschaubild->setMinimumSize(256, 259);
  Vorschaubild->setAlignment(Qt::AlignCenter);
  right->addWidget(Vorschaubild, 1);
  auto* buttons = new QHBoxLayout;
  OK_Button = new QPushButton(this);
  Cancel_Button = new QPushButton(this);
  OK_Button->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(OK_Button);
  buttons->addWidget(Cancel_Button);
  right->addLayout(buttons);
}

void TDialogPrinting::SetTexts() {
  auto t = [this](TStringID id) { return mConfig.GetIDString(id); };
  QFont font = this->font();
  mConfig.ApplyDialogFont(font);
  setFont(font);
  setWindowTitle(mConfig.GetIDStringWithoutUnderline(_DlgPrintCaption));
  OK_Button->setText(t(_DlgPrintOK_Button));
  Cancel_Button->setText(t(_DlgPrintCancel_Button));
  mPrinterLabel->setText(t(_DlgPrintPrinter_Dsc));
  PrinterSettings_Button->setText(t(_DlgPrintPrinterSettings_Button));
  PositionGroup->setTitle(mConfig.GetIDStringWithoutUnderline(_DlgPrintPositionGroup));
  mPosLabels[0]->setText(t(_DlgPrintPosOben_Dsc));
  mUnitLabels[0]->setText(t(_DlgPrintEinheitOben_Dsc));
  mPosLabels[1]->setText(t(_DlgPrintPosLinks_Dsc));
  mUnitLabels[1]->setText(t(_DlgPrintEinheitLinks_Dsc));
  HorizontalZentrieren->setText(t(_DlgPrintHorizontalZentrieren));
  SizeGroup->setTitle(mConfig.GetIDStringWithoutUnderline(_DlgPrintSizeGroup));
  mSizeLabels[0]->setText(t(_DlgPrintSizeWidth_Dsc));
  mUnitLabels[2]->setText(t(_DlgPrintEinheitWidth_Dsc));
  mSizeLabels[1]->setText(t(_DlgPrintSizeHeight_Dsc));
  mUnitLabels[3]->setText(t(_DlgPrintEinheitHeight_Dsc));
  HoeheAnpassen->setText(t(_DlgPrintHoeheAnpassen));
  VertikalZentrieren->setText(t(_DlgPrintVertikalZentrieren));
  BreiteAnpassen->setText(t(_DlgPrintBreiteAnpassen));
  mFontLabels[0]->setText(t(_DlgPrintFont_Dsc));
  mFontLabels[1]->setText(t(_DlgPrintFontSize_Dsc));
  InfoText->setText(t(_DlgPrintInfoText));
  mCopiesLabel->setText(t(_DlgPrintNumberOfCopies));
  RemoveAcceleratorsOfLabelsWithoutBuddy(this);
}

// Qt emits these value signals for changes made by code as well as by the user, hence the
// mUpdateValue tests and signal blockers throughout the class. Must run once only, since a second
// call would run each handler twice per change.
void TDialogPrinting::Connect() {
  connect(PrinterList, &QComboBox::currentIndexChanged, this, [this] {
    if (mUpdateValue) return;
    SelectPrinter(PrinterList->currentText());
    // Refills the fonts after the printer change while keeping the font and size chosen so far.
    FillFontList(FontList->currentText(), FontSizeEdit->value());
    UpdatePreview();
  });
  connect(PrinterSettings_Button, &QPushButton::clicked, this, [this] { PrinterSettingsClick(); });
  connect(SizeWidthEdit, &QSpinBox::valueChanged, this, [this] { SizeWidthEditChange(); });
  connect(SizeHeightEdit, &QSpinBox::valueChanged, this, [this] { SizeHeightEditChange(); });
  // Position and font size affect no other value, so a redraw is enough; width and height have
  // handlers of their own because each determines the other.
  for (QSpinBox* s : {PosObenEdit, PosLinksEdit, FontSizeEdit})
    connect(s, &QSpinBox::valueChanged, this, [this] {
      if (!mUpdateValue) UpdatePreview();
    });
  connect(HorizontalZentrieren, &QCheckBox::toggled, this, [this] { CentreClick(); });
  connect(VertikalZentrieren, &QCheckBox::toggled, this, [this] { CentreClick(); });
  connect(HoeheAnpassen, &QCheckBox::toggled, this, [this] { FitClick(true); });
  connect(BreiteAnpassen, &QCheckBox::toggled, this, [this] { FitClick(false); });
  connect(InfoText, &QCheckBox::toggled, this, [this] { UpdatePreview(); });
  connect(FontList, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
  connect(OK_Button, &QPushButton::clicked, this, [this] { OK_ButtonClick(); });
  connect(Cancel_Button, &QPushButton::clicked, this, [this] { Cancel_ButtonClick(); });
}

// ---------------------------------------------------------------- printer

void TDialogPrinting::FillPrinterList() {
  const QSignalBlocker block(PrinterList);
  mNoPrinterInstalled = FillPrinterChoice(PrinterList, *mPrinter);
  if (mNoPrinterInstalled) {
    // 300 dots per inch are as fine as paper shows; the picture is drawn at this size.
    mPrinter->setResolution(300);
    // A PDF page keeps the border a printer would need.
    mPrinter->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  }
}

// Without the blocker, a changed list index would run the handler set in Connect, which calls this
// method again.
void TDialogPrinting::SelectPrinter(const QString& name) {
  const QSignalBlocker block(PrinterList);
  SelectPrinterChoice(PrinterList, *mPrinter, name, mNoPrinterInstalled);
}

// Asks the printer object rather than mNoPrinterInstalled, so the answer follows the output format
// really set.
bool TDialogPrinting::PrintsToPdf() const { return mPrinter->outputFormat() == QPrinter::PdfFormat; }

// Selects the named font by exact match, otherwise the first installed one of kFallbackFonts. If
// "Courier New" is stored but only "Liberation Mono" exists, the latter is selected. If none is
// found the index stays -1 and currentText is empty, which PrintOnPrinter and StoreSettings allow
// for. Both controls are blocked, so the caller has to redraw the preview.
void TDialogPrinting::FillFontList(const QString& fontName, int fontSize) {
  const QSignalBlocker block(FontList);
  FontList->clear();
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  FontList->addItems(families);
  int index = -1;
  for (int i = 0; i < FontList->count(); ++i)
    if (FontList->itemText(i) == fontName) index = i;
  for (int k = 0; index < 0 && k < kFallbackFonts.size(); ++k) index = FontList->findText(kFallbackFonts[k]);
  FontList->setCurrentIndex(index);
  const QSignalBlocker blockSize(FontSizeEdit);
  FontSizeEdit->setValue(fontSize);
}

// The page setup dialog works directly on mPrinter and can change paper, margins or orientation,
// so the preview is redrawn even if the printer stayed the same.
void TDialogPrinting::PrinterSettingsClick() {
  if (mPrinting) return;
  QPageSetupDialog setup(mPrinter.get(), this);
  if (setup.exec() != QDialog::Accepted) return;
  mUpdateValue = true;
  if (!mNoPrinterInstalled) SelectPrinter(mPrinter->printerName());
  mUpdateValue = false;
  FillFontList(FontList->currentText(), FontSizeEdit->value());
  UpdatePreview();
}

// ---------------------------------------------------------------- geometry

TPageGeometryMM TDialogPrinting::GetPageGeometryMM() const {
  TPageGeometryMM g;
  if (!mPrinter || mPrinter->resolution() <= 0) return g;
  const QRectF paint = mPrinter->pageLayout().paintRect(QPageLayout::Millimeter);
  if (paint.width() <= 0 || paint.height() <= 0) return g;
  g.offX = RoundHalfEven(paint.left());
  g.offY = RoundHalfEven(paint.top());
  g.W = int(paint.width());
  g.H = int(paint.height());
  return g;
}

TImagePlacementMM TDialogPrinting::GetImagePlacementMM() const {
  return {PosLinksEdit->value(), PosObenEdit->value(), SizeWidthEdit->value(), SizeHeightEdit->value()};
}

// Height divided by width: a picture of 1200 by 900 pixels gives 0.75, so 160 mm of width go with
// 120 mm of height. A null picture gives 0.
double TDialogPrinting::Aspect() const {
  return mPreviewImage.isNull() || mPreviewImage.width() <= 0 ? 0.0
                                                              : double(mPreviewImage.height()) / mPreviewImage.width();
}

// Without the flag, setting the width would run SizeWidthEditChange, which recalculates the height
// and redraws while the other boxes still hold old values. The former flag is put back instead of
// false, so a call from an already guarded section leaves that section guarded.
void TDialogPrinting::ShowPlacement(const TImagePlacementMM& p) {
  const bool was = mUpdateValue;
  mUpdateValue = true;
  PosObenEdit->setValue(p.top);
  PosLinksEdit->setValue(p.left);
  SizeWidthEdit->setValue(p.width);
  SizeHeightEdit->setValue(p.height);
  mUpdateValue = was;
}

// The typed width stays and the height follows from the picture's shape. A centred direction is
// then recalculated, because the changed size moves the left or top edge.
void TDialogPrinting::SizeWidthEditChange() {
  if (mUpdateValue) return;
  TImagePlacementMM p = GetImagePlacementMM();
  const TPageGeometryMM g = GetPageGeometryMM();
  p.height = HeightFromWidth(p.width, Aspect());
  if (VertikalZentrieren->isChecked()) p.top = CentredTop(g, p.height);
  if (HorizontalZentrieren->isChecked()) p.left = CentredLeft(g, p.width);
  ShowPlacement(p);
  UpdatePreview();
}

// The counterpart of SizeWidthEditChange: here the typed height leads. Keeping the two apart
// prevents rounding from altering the number the user is typing.
void TDialogPrinting::SizeHeightEditChange() {
  if (mUpdateValue) return;
  TImagePlacementMM p = GetImagePlacementMM();
  const TPageGeometryMM g = GetPageGeometryMM();
  p.width = WidthFromHeight(p.height, Aspect());
  if (VertikalZentrieren->isChecked()) p.top = CentredTop(g, p.height);
  if (HorizontalZentrieren->isChecked()) p.left = CentredLeft(g, p.width);
  ShowPlacement(p);
  UpdatePreview();
}

// Serves both centring boxes and so recalculates both directions. A centred direction locks its
// position box; unticking unlocks it and leaves the last centred value as the starting point.
void TDialogPrinting::CentreClick() {
  TImagePlacementMM p = GetImagePlacementMM();
  const TPageGeometryMM g = GetPageGeometryMM();
  if (HorizontalZentrieren->isChecked()) p.left = CentredLeft(g, p.width);
  if (VertikalZentrieren->isChecked()) p.top = CentredTop(g, p.height);
  PosLinksEdit->setEnabled(!HorizontalZentrieren->isChecked());
  PosObenEdit->setEnabled(!VertikalZentrieren->isChecked());
  ShowPlacement(p);
  UpdatePreview();
}

// height selects the box that was toggled: true for HoeheAnpassen, false for BreiteAnpassen. While
// either fit is ticked both size boxes are locked, as the page determines the size. Unticking only
// unlocks them and keeps the size reached.
void TDialogPrinting::FitClick(bool height) {
  QCheckBox* box = height ? HoeheAnpassen : BreiteAnpassen;
  QCheckBox* other = height ? BreiteAnpassen : HoeheAnpassen;
  const bool locked = HoeheAnpassen->isChecked() || BreiteAnpassen->isChecked();
  SizeWidthEdit->setEnabled(!locked);
  SizeHeightEdit->setEnabled(!locked);
  if (!box->isChecked() || mUpdateValue) return;
  const TPageGeometryMM g = GetPageGeometryMM();
  const bool h = HorizontalZentrieren->isChecked(), v = VertikalZentrieren->isChecked();
  const TImagePlacementMM p = height ? FitToHeight(g, GetImagePlacementMM(), Aspect(), h, v)
                                     : FitToWidth(g, GetImagePlacementMM(), Aspect(), h, v);
  {
    // Only one fit can hold, because the other dimension follows from the picture's shape. The
    // other box is unticked silently, so its handler does not run in the middle of this one.
    const QSignalBlocker block(other);
    other->setChecked(false);
  }
  ShowPlacement(p);
  SizeWidthEdit->setEnabled(false);
  SizeHeightEdit->setEnabled(false);
  UpdatePreview();
}

// ---------------------------------------------------------------- preview

QImage TDialogPrinting::DrawPagePreview(QSize size) const {
  QImage img(size, QImage::Format_RGB32);
  img.fill(palette().color(QPalette::Button));
  const TPageGeometryMM g = GetPageGeometryMM();
  const TImagePlacementMM p = GetImagePlacementMM();
  // The full sheet is the printable area plus the margins, taking the right and bottom ones as
  // equal to the left and top. Margins of 10 mm around 190 by 277 mm give 210 by 297 mm.
  const double PW = 2.0 * g.offX + g.W, PH = 2.0 * g.offY + g.H;
  const double aspect = PH / PW;
  const int VW = size.width(), VH = size.height();
  QRect page;
  if (mPrinter->pageLayout().orientation() == QPageLayout::Portrait) {
    // Portrait fills the height and is centred across. For 210 by 297 mm in a 256 by 259 pixel
    // preview the page becomes 183 pixels wide and starts at x = 128 - 91 = 37.
    const int pw = RoundHalfEven(VH / aspect);
    page = QRect(VW / 2 - pw / 2, 0, pw, VH);
  } else {
    const int ph = RoundHalfEven(VW * aspect);
    page = QRect(0, VH / 2 - ph / 2, VW, ph);
  }
  QPainter painter(&img);
  painter.setPen(QColor(128, 128, 128));
  painter.setBrush(Qt::white);
  // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's size, so it is reduced
  // by one to keep the outline inside the page.
  painter.drawRect(page.adjusted(0, 0, -1, -1));
  const double pw = page.width(), ph = page.height();
  // Positions count from the edge of the paper, not of the printable area. With the 183 pixel page
  // at x = 37 standing for 210 mm, a picture 150 mm wide at 30 mm runs from x = 63 to 194. The
  // edges are rounded, and the width results from them.
  const int x1 = RoundHalfEven(page.left() + pw * p.left / PW);
  const int x2 = RoundHalfEven(page.left() + pw * (p.left + p.width) / PW);
  const int y1 = RoundHalfEven(page.top() + ph * p.top / PH);
  const int y2 = RoundHalfEven(page.top() + ph * (p.top + p.height) / PH);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!mPreviewImage.isNull()) painter.drawImage(QRect(x1, y1, x2 - x1, y2 - y1), mPreviewImage);
  painter.setPen(Qt::gray);
  painter.setBrush(Qt::NoBrush);
  // Drawn after the picture and without a brush, so the limit of the printable area stays visible
  // on top of it.
  painter.drawRect(QRectF(page.left() + pw * g.offX / PW, page.top() + ph * g.offY / PH, pw * g.W / PW, ph * g.H / PH));
  if (InfoText->isChecked()) {
    // Points become millimetres and then preview pixels: 10 points are 3.53 mm, which on a 297 mm
    // page shown 259 pixels high gives 3 pixels. The lower limit of 1 is needed because QFont
    // accepts no pixel size of 0.
    QFont f(FontList->currentText());
    // The info line at its size on the paper, scaled with the page.
    f.setPixelSize(std::max(1, RoundHalfEven(FontSizeEdit->value() * 25.4 / 72.0 * ph / PH)));
    painter.setFont(f);
    painter.setPen(Qt::black);
    const QFontMetrics m(f);
    const QString text = GetImageInfoText();
    painter.drawText((x1 + x2) / 2 - m.horizontalAdvance(text) / 2, y2 + m.height() + m.ascent(), text);
  }
  return img;
}

// The mReady test is essential: the base constructor's check box calls already lead here, and
// DrawPagePreview may call GetImageInfoText, which is pure virtual until the subclass is
// constructed.
void TDialogPrinting::UpdatePreview() {
  if (mUpdateValue || !mReady) return;
  // Before the layout has run the label can still be smaller than its minimum, so that minimum is
  // used as the lower bound.
  const QSize size = Vorschaubild->size().expandedTo(QSize(256, 259));
  Vorschaubild->setPixmap(QPixmap::fromImage(DrawPagePreview(size)));
}

// ---------------------------------------------------------------- printing

bool TDialogPrinting::ChoosePdfFile() {
  // A name set by SetPdfOutputFile or chosen for an earlier print is used again without asking.
  if (!mPdfOutputFile.isEmpty()) return true;
  // The title holds the date with the locale's separators ("/" among them):
  // the proposal keeps no character that a file name may not hold.
  QString proposal = GetPrintTitle().trimmed();
  // A time such as 12:30 in the title becomes 12-30 in the proposed name.
  for (QChar& c : proposal)
    if (QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char('-');
  mPdfOutputFile = ChoosePdfFileName(this, mConfig.GetIDStringWithoutUnderline(_DlgPrinting01), proposal);
  return !mPdfOutputFile.isEmpty();
}

// Renders the picture, then sends picture and info line to the printer. A false result with an
// empty failure means the user stopped it; otherwise failure holds the reason that Print shows.
bool TDialogPrinting::PrintOnPrinter(QString& failure) {
  const TPageGeometryMM g = GetPageGeometryMM();
  const TImagePlacementMM p = GetImagePlacementMM();
  const int dpi = mPrinter->resolution();
  const QRect target = PrintTargetRect(g, p, dpi, dpi);
  if (target.width() <= 0 || target.height() <= 0) {
    failure = mConfig.GetIDString(_DlgPrintFailedNoPicture);
    return false;
  }
  // The bitmap has one pixel per printer dot, so drawImage below need not scale it. At 300 dpi,
  // 150 by 100 mm need about 1770 by 1180 pixels of three bytes each, and doubling the resolution
  // quadruples that.
  QImage bitmap(target.size(), QImage::Format_BGR888);
  bitmap.fill(Qt::black);
  bool rendered = false;
  const QString message = mConfig.GetIDString(_DlgPrinting02);
  const bool finished = RunWithProgress(
      this, mConfig.GetIDStringWithoutUnderline(_DlgPrinting01), mProgress,
      [&] { rendered = RenderPrintImage(bitmap, mProgress); }, &mConfig, [message] { return message; });
  if (!finished) return false;  // stopped by the user: no message
  if (!rendered) {
    failure = mConfig.GetIDString(_DlgPrintFailedNoPicture);
    return false;
  }
  // The job begins only after the picture is complete, so a stopped or failed rendering sends
  // nothing to the printer.
  QPainter painter;
  if (!painter.begin(mPrinter.get())) {
    failure = mConfig.GetIDString(_DlgPrintFailedNoJob);
    return false;
  }
  painter.drawImage(target, bitmap);
  if (InfoText->isChecked()) {
    // Without a selected font the list's text is empty, so a fixed family is named here.
    QFont f(FontList->currentIndex() >= 0 ? FontList->currentText() : kFallbackFonts[1]);
    f.setPointSize(FontSizeEdit->value());
    painter.setFont(f);
    painter.setPen(Qt::black);
    // The metrics must be made for the printer: at screen resolution the text would be measured
    // too narrow and would not be centred.
    const QFontMetrics m(f, mPrinter.get());
    const QString text = GetImageInfoText();
    // One line below the picture, centred under it.
    const int x = (target.left() + target.right() + 1) / 2 - m.horizontalAdvance(text) / 2;
    // QRect::bottom() is the last row inside the rectangle: top 100 and height 200 give 299, so
    // adding 1 yields the first row below the picture. The ascent leads from the top of the text
    // to its baseline.
    painter.drawText(x, target.bottom() + 1 + m.height() + m.ascent(), text);
  }
  // Some output errors show only when the job is closed, so both the result of end() and the
  // printer's state count.
  if (!painter.end() || mPrinter->printerState() == QPrinter::Error) {
    failure = mConfig.GetIDString(_DlgPrintFailedOutput);
    return false;
  }
  return true;
}

// Can be called without the OK button. Cancelling the file choice or stopping the rendering
// returns false with LastFailure empty and no message box.
bool TDialogPrinting::Print() {
  mLastFailure.clear();
  if (mPrinting) return false;
  if (mPreviewImage.isNull()) {
    mLastFailure = mConfig.GetIDString(_DlgPrintFailedNoPicture);
    ShowErrorBox(&mConfig, windowTitle(), FormatText(mConfig.GetIDString(_DlgPrintFailed), {mLastFailure}));
    return false;
  }
  if (PrintsToPdf() && !ChoosePdfFile()) return false;
  mPrinter->setDocName(GetPrintTitle());
  mPrinter->setCopyCount(NumberOfCopies->value());
  // Set only after the file name is chosen and reset before the error box appears. In between, OK,
  // Cancel, closing, page setup and a second Print are refused.
  mPrinting = true;
  QString failure;
  bool printed = false;
  if (PrintsToPdf()) {
    bool replaceFailed = false;
    printed = PrintThroughTemporaryPdf(
        *mPrinter, mPdfOutputFile, [&] { return PrintOnPrinter(failure); }, replaceFailed);
    // The pages were produced but the target file could not be replaced, so the message names that
    // file.
    if (replaceFailed) failure = mConfig.GetIDString(_DlgPrintFailedOutput) + QLatin1Char(' ') + mPdfOutputFile;
  } else {
    printed = PrintOnPrinter(failure);
  }
  mPrinting = false;
  mLastFailure = failure;
  if (!failure.isEmpty())
    ShowErrorBox(&mConfig, windowTitle(), FormatText(mConfig.GetIDString(_DlgPrintFailed), {failure}));
  return printed;
}

// Writes the controls into the shared configuration. Without an installed printer the stored name
// is empty, and without a selected font the stored one is kept. The number of copies is stored
// too, although the constructor starts with one.
void TDialogPrinting::StoreSettings() {
  TClassConfigImagePrinting& s = *mConfig.mImagePrintData;
  s.mPrinterName_WIDE = mNoPrinterInstalled ? QString() : PrinterList->currentText();
  s.mData.mPortrait = mPrinter->pageLayout().orientation() == QPageLayout::Portrait;
  s.mData.mNoOfCopies = NumberOfCopies->value();
  if (FontList->currentIndex() >= 0) s.mFontName_WIDE = FontList->currentText();
  s.mData.mFontSize = FontSizeEdit->value();
  const TImagePlacementMM p = GetImagePlacementMM();
  s.mData.mPosTopMM = p.top;
  s.mData.mPosLeftMM = p.left;
  s.mData.mSizeWidthMM = p.width;
  s.mData.mSizeHeightMM = p.height;
  s.mData.mCentersHorizontal = HorizontalZentrieren->isChecked();
  s.mData.mCentersVertical = VertikalZentrieren->isChecked();
  s.mData.mFitOnSiteHeight = HoeheAnpassen->isChecked();
  s.mData.mFitOnSiteWitdh = BreiteAnpassen->isChecked();
  s.mData.mPrintImageInfo = InfoText->isChecked();
}

// Settings are stored before printing, so they survive a failed or stopped print. The dialog
// closes whatever Print returns, since Print has already shown any failure.
void TDialogPrinting::OK_ButtonClick() {
  if (mPrinting) return;
  mSaveSettings = true;
  StoreSettings();
  Print();
  accept();
}

// The configuration stays as it was, because only StoreSettings writes to it.
void TDialogPrinting::Cancel_ButtonClick() {
  if (mPrinting) return;
  mSaveSettings = false;
  reject();
}

// A running print still uses mPrinter, mProgress and the controls, so the window must not close
// under it.
void TDialogPrinting::closeEvent(QCloseEvent* event) {
  if (mPrinting) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// QDialog would close on Escape by itself. The key is therefore consumed in either case, and
// closing depends on the configuration and goes through the mPrinting test in Cancel_ButtonClick.
void TDialogPrinting::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (mConfig.EscapeClosesWindows()) Cancel_ButtonClick();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
