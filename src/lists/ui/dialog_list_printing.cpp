/*
 * Lets the user choose printer, font, margins, page range and copies for one planet's list, shows
 * a thumbnail of the first page to print, and prints to a printer or a PDF. The dialog edits a
 * private copy of the configuration, and the destructor hands changed listing settings back.
 * FormCreate fills the controls after construction. From then on a control's handler writes to the
 * settings and UpdateControls refreshes what depends on them, while mUpdateValue mutes the
 * handlers when code sets the controls. PrintList stores the settings, freezes the font and runs
 * the pages on a worker while mPrinting blocks closing.
 */
#include "lists/ui/dialog_list_printing.h"

#include "settings/config.h"
#include "settings/config_listing.h"
#include "viewer/ui/image_view_openers.h"
#include "base/menu_images.h"
#include "base/progress.h"
#include "base/text_format.h"
#include "base/ui/printer_choice.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Fonts tried, in order, when the stored one is not installed: the stored
// default "Courier New" is drawn with the metric-compatible Liberation Mono.
const QStringList kFallbackFonts = {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                                    QStringLiteral("DejaVu Sans Mono")};

// Captions mark their shortcut key with an ampersand. A window title would show it literally, so
// "&Print" becomes "Print" here.
QString WithoutAccelerator(QString text) { return text.remove(QLatin1Char('&')); }

}  // namespace

// ---------------------------------------------------------------- environment

QString TConfigListPrintEnvironment::Text(TStringID id) const { return mConfig.GetIDString(id); }
QString TConfigListPrintEnvironment::PlanetName(int planet) const { return mConfig.PlanetName(planet); }
QString TConfigListPrintEnvironment::DateText(double jd) const { return mConfig.GetDatumStr(jd); }
QString TConfigListPrintEnvironment::UTText(double jd) const { return mConfig.GetUTStr(jd); }
QString TConfigListPrintEnvironment::DateHeading() const { return mConfig.GetDateMaskDescrWithoutBraces(); }
QString TConfigListPrintEnvironment::UTHeading() const { return mConfig.GetUTMaskDescrWithoutBraces(); }
QString TConfigListPrintEnvironment::DateAndTimeText(double jd) const { return mConfig.JD2Dat(jd, true); }
QString TConfigListPrintEnvironment::FullDateAndDecimalDayText(double jd) const {
  return mConfig.GetFullDatumAndDecimalDayStr(jd);
}
// The planet is tested first, so that Data() is asked for a real planet only; anything else counts
// as not per month.
bool TConfigListPrintEnvironment::DriftPerMonth(int planet) const {
  return IsRealPlanet(planet) && mConfig.Data(planet).mDriftUnit == _DegreePerMonth;
}
QString TConfigListPrintEnvironment::ProgramVersion() const { return TClassConfig::GetApplicationVersionString(); }
double TConfigListPrintEnvironment::NowLocalJD() const { return LocalJulianDate(QDateTime::currentDateTime()); }
void TConfigListPrintEnvironment::SetCanvasFontCharSet(QFont& font) const { mConfig.SetCanvasFontCharSet(font); }

// ---------------------------------------------------------------- creation

TDialogListPrinting::TDialogListPrinting(QWidget* parent, TClassConfig& config)
    : QDialog(parent), mGlobalConfig(config) {
  // All edits go to this copy. The caller's configuration stays untouched until the destructor
  // runs, and the environment is built on the copy, so printed text follows the copy too.
  mConfig = std::make_unique<TClassConfig>(false, true);
  mConfig->CopyData(config);
  mEnv = std::make_unique<TConfigListPrintEnvironment>(*mConfig);
  mBody = mConfig->mGlobalData.mApplicationPlanet;
  if (IsRealPlanet(mBody)) {
    // Snapshot of the listing settings before any edit. The destructor passes it along with the
    // edited ones so that the difference can be told. Without a real planet it stays null and
    // nothing is written back.
    mListingAtOpen = std::make_unique<TClassConfigListing>(mBody);
    mListingAtOpen->CopyData(*mConfig->Data(mBody).mListingConfig);
  }
  mPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // The canvas starts at the paper's corner; the margins alone place the list.
  mPrinter->setFullPage(true);
  // The widgets must exist before Connect() uses their pointers. They have no captions or stored
  // values yet; FormCreate() supplies both.
  BuildControls();
  Connect();
}

// Settings changed here reach the caller however the dialog was closed; only
// those, so that changes made meanwhile elsewhere are kept.
TDialogListPrinting::~TDialogListPrinting() {
  if (mSaveSettings && mListingAtOpen)
    mGlobalConfig.Data(mBody).mListingConfig->TakeChangesFrom(*mListingAtOpen, *mConfig->Data(mBody).mListingConfig);
}

// Without a real planet the reference goes to one static object, so callers need no null test.
// What is stored there never reaches the caller's configuration, because the destructor then has
// no snapshot.
TClassConfigListPrinting& TDialogListPrinting::ListPrinting() const {
  static TClassConfigListPrinting none;
  return IsRealPlanet(mBody) ? mConfig->Data(mBody).mListingConfig->mListPrintData : none;
}

TListPrintData& TDialogListPrinting::Settings() const { return ListPrinting().mData; }

// Creates and places the widgets without any text. Captions that only need a text ID are collected
// in mCaptions, and SetCaptions() fills them in one pass.
void TDialogListPrinting::BuildControls() {
  mPrinterList = new QComboBox(this);
  mPrinterSettings = new QPushButton(this);
  mFontList = new QComboBox(this);
  mFontSizeEdit = new QSpinBox(this);
  // A spin box clamps what it is given: a stored size of 2 shows as 4, and StoreFromControls()
  // then stores the 4.
  mFontSizeEdit->setRange(4, 72);
  mSeitenformat = new QComboBox(this);
  mNumberOfCopies = new QSpinBox(this);
  mNumberOfCopies->setRange(1, 999);
  mVorschaubild = new QLabel(this);
  mVorschaubild->setFixedSize(120, 170);
  mVorschaubild->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so eventFilter() catches the mouse release and opens the large
  // preview.
  mVorschaubild->installEventFilter(this);
  mPreviewBtn = new QPushButton(this);
  mListColumnsButton = new QPushButton(this);
  OK_Button = new QPushButton(this);
  OK_Button->setDefault(true);
  Cancel_Button = new QPushButton(this);
  auto* form = new QFormLayout;
  // Adds one form row and makes the field the label's buddy, so that the shortcut key in the
  // caption moves the focus to the field.
  auto label = [this, form](TStringID id, QWidget* field) {
    auto* l = new QLabel(this);
    l->setBuddy(field);
    mCaptions.push_back({l, id});
    form->addRow(l, field);
  };
  auto* printerRow = new QHBoxLayout;
  printerRow->addWidget(mPrinterList, 1);
  printerRow->addWidget(mPrinterSettings);
  // The printer row is built by hand because its field is a layout of two widgets, while the buddy
  // has to be a widget: the combo box.
  auto* printerLabel = new QLabel(this);
  printerLabel->setBuddy(mPrinterList);
  mCaptions.push_back({printerLabel, _DlgPrintPrinter_Dsc});
  form->addRow(printerLabel, printerRow);
  label(_DlgPrintFont_Dsc, mFontList);
  label(_DlgPrintFontSize_Dsc, mFontSizeEdit);
  label(_DlgPrintPageFormatGroup, mSeitenformat);
  label(_DlgPrintNumberOfCopies, mNumberOfCopies);
  // Says when the font is made smaller so that every column fits.
  mFitNote = new QLabel(this);
  mFitNote->setObjectName(QStringLiteral("FitNote"));
  mFitNote->setWordWrap(true);
  mFitNote->hide();
  auto* left = new QVBoxLayout;
  left->addLayout(form);
  left->addWidget(BuildMarginGroup());
  left->addWidget(BuildRangeGroup());
  left->addWidget(mFitNote);
  auto* right = new QVBoxLayout;
  right->addWidget(mVorschaubild, 0, Qt::AlignHCenter);
  for (QPushButton* b : {mPreviewBtn, mListColumnsButton}) right->addWidget(b);
  right->addStretch(1);
  for (QPushButton* b : {OK_Button, Cancel_Button}) right->addWidget(b);
  auto* main = new QHBoxLayout(this);
  main->addLayout(left, 1);
  main->addLayout(right);
}

QGroupBox* TDialogListPrinting::BuildMarginGroup() {
  auto* group = new QGroupBox(this);
  mCaptions.push_back({group, _DlgPrintMarginsGroup});
  auto* grid = new QGridLayout(group);
  const TStringID units[4] = {_DlgPrintEinheitOben_Dsc, _DlgPrintEinheitUnten_Dsc, _DlgPrintEinheitLinks_Dsc,
                              _DlgPrintEinheitRechts_Dsc};
  // The index order top, bottom, left, right is shared with Connect(), ShowMargins(),
  // StoreFromControls(), UpdateControls() and the margin arrays in FormCreate() and
  // PrinterListChange(). Changing it here means changing it there.
  for (int i = 0; i < 4; ++i) {
    mMarginLabels[size_t(i)] = new QLabel(group);
    mMarginEdits[size_t(i)] = new QSpinBox(group);
    mMarginEdits[size_t(i)]->setRange(0, 999);
    mMarginLabels[size_t(i)]->setBuddy(mMarginEdits[size_t(i)]);
    auto* unit = new QLabel(group);
    mCaptions.push_back({unit, units[i]});
    // Two margins per row, three columns each: index 3 lands in row 1 with its label in column 3,
    // the edit in 4 and the unit in 5. The check box below therefore spans six columns.
    grid->addWidget(mMarginLabels[size_t(i)], i / 2, (i % 2) * 3);
    grid->addWidget(mMarginEdits[size_t(i)], i / 2, (i % 2) * 3 + 1);
    grid->addWidget(unit, i / 2, (i % 2) * 3 + 2);
  }
  mGenueberliegendeSeiten = new QCheckBox(group);
  mCaptions.push_back({mGenueberliegendeSeiten, _DlgPrintGenueberliegendeSeiten_Check});
  grid->addWidget(mGenueberliegendeSeiten, 2, 0, 1, 6);
  return group;
}

QGroupBox* TDialogListPrinting::BuildRangeGroup() {
  auto* group = new QGroupBox(this);
  mCaptions.push_back({group, _DlgPrintDruckbereichGroup});
  auto* grid = new QGridLayout(group);
  // Both radio buttons have the group box as parent, which makes them exclude each other without a
  // button group.
  mDruckenAlles = new QRadioButton(group);
  mDruckenSeiten = new QRadioButton(group);
  mEditSeitenVon = new QLineEdit(group);
  mEditSeitenBis = new QLineEdit(group);
  mSeitenVonBis = new QLabel(group);
  mSeitenWahl = new QComboBox(group);
  auto* from = new QLabel(group);
  auto* to = new QLabel(group);
  auto* choice = new QLabel(group);
  from->setBuddy(mEditSeitenVon);
  to->setBuddy(mEditSeitenBis);
  choice->setBuddy(mSeitenWahl);
  mCaptions.insert(mCaptions.end(), {{mDruckenAlles, _DlgPrintDruckenAlles},
                                     {mDruckenSeiten, _DlgPrintDruckenSeiten},
                                     {from, _DlgPrintSeitenVon_Dsc},
                                     {to, _DlgPrintSeitenBis_Dcs},
                                     {choice, _DlgPrintSeitenWahl_Dsc}});
  grid->addWidget(mDruckenAlles, 0, 0, 1, 2);
  grid->addWidget(mSeitenVonBis, 0, 2, 1, 3);
  grid->addWidget(mDruckenSeiten, 1, 0);
  grid->addWidget(from, 1, 1);
  grid->addWidget(mEditSeitenVon, 1, 2);
  grid->addWidget(to, 1, 3);
  grid->addWidget(mEditSeitenBis, 1, 4);
  grid->addWidget(choice, 2, 0);
  grid->addWidget(mSeitenWahl, 2, 1, 1, 4);
  return group;
}

void TDialogListPrinting::Connect() {
  // Wraps a handler for a control: it does nothing while mUpdateValue is set, otherwise it applies
  // the new value to the settings and then refreshes the dependent controls. Without the test,
  // filling the controls from code would write half-finished states into the settings.
  auto changed = [this](auto apply) {
    return [this, apply](auto... args) {
      if (mUpdateValue) return;
      apply(args...);
      UpdateControls();
    };
  };
  // Not wrapped by changed(), because PrinterListChange() ends with its own UpdateControls().
  connect(mPrinterList, &QComboBox::currentIndexChanged, this, [this] {
    if (!mUpdateValue) PrinterListChange();
  });
  connect(mPrinterSettings, &QPushButton::clicked, this, &TDialogListPrinting::PrinterSettingsClick);
  connect(mFontList, &QComboBox::currentIndexChanged, this,
          changed([this](int) { ListPrinting().mFontName_WIDE = mFontList->currentText(); }));
  connect(mFontSizeEdit, &QSpinBox::valueChanged, this, changed([this](int v) { Settings().mFontSize = v; }));
  // The printer must get the new orientation before its metrics are read, since paper width and
  // height swap with it. The refresh that follows then works with the new page.
  connect(mSeitenformat, &QComboBox::currentIndexChanged, this, changed([this](int i) {
            Settings().mPortrait = i == 0;
            mPrinter->setPageOrientation(i == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
            ReadPrinterMetrics();
          }));
  // Pointers to members let one loop connect the four margin edits; each handler keeps its own
  // copy of the pointer.
  int32_t TListPrintData::*margins[4] = {&TListPrintData::mPosTopMM, &TListPrintData::mPosBottomMM,
                                         &TListPrintData::mPosLeftMM, &TListPrintData::mPosRightMM};
  for (int i = 0; i < 4; ++i) {
    auto field = margins[i];
    connect(mMarginEdits[size_t(i)], &QSpinBox::valueChanged, this,
            changed([this, field](int v) { Settings().*field = v; }));
  }
  connect(mGenueberliegendeSeiten, &QCheckBox::toggled, this,
          changed([this](bool on) { Settings().mDoublePage = on; }));
  // Choosing the page range switches this button off, so this one signal reports both choices.
  connect(mDruckenAlles, &QRadioButton::toggled, this, changed([this](bool on) { Settings().mPrintAll = on; }));
  // Turns the typed text into a page number: " 12 " gives 12, while an empty field or "abc" gives
  // -1, the same value FormCreate() uses for no page.
  auto pageNumber = [](const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : -1;
  };
  connect(mEditSeitenVon, &QLineEdit::textChanged, this,
          changed([this, pageNumber](const QString& t) { Settings().mPrintPagesFrom = pageNumber(t); }));
  connect(mEditSeitenBis, &QLineEdit::textChanged, this,
          changed([this, pageNumber](const QString& t) { Settings().mPrintPagesTo = pageNumber(t); }));
  // The clamp keeps the cast within the three choices; a combo box without a selection reports -1,
  // which becomes 0.
  connect(mSeitenWahl, &QComboBox::currentIndexChanged, this,
          changed([this](int i) { Settings().mPrintPagesType = TPagePrinting(std::clamp(i, 0, 2)); }));
  connect(mNumberOfCopies, &QSpinBox::valueChanged, this, changed([this](int v) { Settings().mNoOfCopies = v; }));
  connect(mPreviewBtn, &QPushButton::clicked, this, &TDialogListPrinting::ShowPreview);
  connect(mListColumnsButton, &QPushButton::clicked, this, [this] { ListColumnsClick(); });
  connect(OK_Button, &QPushButton::clicked, this, &TDialogListPrinting::PrintList);
  // Cancel means no printout, but the settings are still kept. It is ignored while the worker is
  // printing.
  connect(Cancel_Button, &QPushButton::clicked, this, [this] {
    if (mPrinting) return;
    mSaveSettings = true;
    reject();
  });
}

// The cast finds out which kind of widget waits for its text, because a group box has a title
// instead of a text. QAbstractButton covers check boxes and radio buttons alike.
void TDialogListPrinting::SetCaptions() {
  const TClassConfig& c = *mConfig;
  for (const auto& [widget, id] : mCaptions) {
    if (auto* l = qobject_cast<QLabel*>(widget))
      l->setText(c.GetIDString(id));
    else if (auto* g = qobject_cast<QGroupBox*>(widget))
      g->setTitle(c.GetIDString(id));
    else if (auto* b = qobject_cast<QAbstractButton*>(widget))
      b->setText(c.GetIDString(id));
  }
  OK_Button->setText(c.GetIDString(_DlgPrintOK_Button));
  Cancel_Button->setText(c.GetIDString(_DlgPrintCancel_Button));
  mPrinterSettings->setText(c.GetIDString(_DlgPrintPrinterSettings_Button));
  mListColumnsButton->setText(c.GetIDString(_DlgPrintListColumns_Button));
  mPreviewBtn->setText(c.GetIDString(_DlgPrintDruckvorschau));
  // Adding the first item to an empty combo box selects it and sends a change signal. FormCreate()
  // has the handlers muted here; otherwise the stored orientation would be overwritten with
  // portrait. A second call would add the items again.
  mSeitenformat->addItems({c.GetIDString(_DlgPrintPageFormatPortrait), c.GetIDString(_DlgPrintPageFormatLandscape)});
  mSeitenWahl->addItems({c.GetIDString(_DlgPrintSeitenWahl_All), c.GetIDString(_DlgPrintSeitenWahl_Even),
                         c.GetIDString(_DlgPrintSeitenWahl_Odd)});
  mSeitenVonBis->setText(FormatText(c.GetIDString(_DlgPrintSeitenVonBis_Dsc), {"0", "0"}));
}

// Fills the dialog from the settings and is to be called once after construction. The order
// matters: printer, font and orientation come first, then the metrics, then the margins that
// depend on them, and last the page numbers that depend on the page count.
void TDialogListPrinting::FormCreate() {
  mUpdateValue = true;
  QFont f = font();
  mConfig->mDialogFont.CopyToFont(f);
  setFont(f);
  mConfig->ScaleDialog(this);
  setWindowIcon(PlanetIcon(mBody));
  SetCaptions();
  TListPrintData& s = Settings();
  FillPrinterList();
  // Each opening starts with one copy, whatever number was stored before.
  mPrinter->setCopyCount(1);
  mNumberOfCopies->setValue(1);
  // True if the stored printer is still in the list. An empty name counts as not found, so it
  // cannot match an entry by accident.
  const bool found =
      !ListPrinting().mPrinterName_WIDE.isEmpty() && mPrinterList->findText(ListPrinting().mPrinterName_WIDE) >= 0;
  if (found) SelectPrinter(ListPrinting().mPrinterName_WIDE);
  FillFontList(ListPrinting().mFontName_WIDE, s.mFontSize);
  mPrinter->setPageOrientation(s.mPortrait ? QPageLayout::Portrait : QPageLayout::Landscape);
  mSeitenformat->setCurrentIndex(s.mPortrait ? 0 : 1);
  ReadPrinterMetrics();
  const TPrinterMinimumMargins m = GetPrinterMinimumMargins(mMetrics);
  const int stored[4] = {s.mPosTopMM, s.mPosBottomMM, s.mPosLeftMM, s.mPosRightMM};
  // Stored margins below the printer's printable area are raised to it.
  const int minimum[4] = {m.top, m.top, m.left, m.left};
  // Stored margins belong to the stored printer. If that one is found, a stored 3 mm with a
  // minimum of 5 mm shows as 5 and a stored 20 stays 20; if not, the minimum replaces them all.
  int shown[4];
  for (int i = 0; i < 4; ++i) shown[i] = found ? std::max(stored[i], minimum[i]) : minimum[i];
  ShowMargins(shown);
  // The handlers are muted, so the values just shown are copied into the settings by hand.
  // GetPrintRect() reads the settings and not the controls, and must see the raised margins.
  StoreFromControls();
  mGenueberliegendeSeiten->setChecked(s.mDoublePage);
  mDruckenAlles->setChecked(s.mPrintAll);
  mDruckenSeiten->setChecked(!s.mPrintAll);
  mSeitenWahl->setCurrentIndex(int(s.mPrintPagesType));
  // One number beyond the end discards both: a stored range of 3 to 12 in a list that now has 8
  // pages becomes -1 and -1, and both fields are shown empty.
  if (s.mPrintPagesFrom > GetNumberOfPages() || s.mPrintPagesTo > GetNumberOfPages())
    s.mPrintPagesFrom = s.mPrintPagesTo = -1;
  mEditSeitenVon->setText(s.mPrintPagesFrom > 0 ? QString::number(s.mPrintPagesFrom) : QString());
  mEditSeitenBis->setText(s.mPrintPagesTo > 0 ? QString::number(s.mPrintPagesTo) : QString());
  UpdateControls();
  mUpdateValue = false;
}

// ---------------------------------------------------------------- printer

void TDialogListPrinting::FillPrinterList() { mNoPrinterInstalled = FillPrinterChoice(mPrinterList, *mPrinter); }

void TDialogListPrinting::SelectPrinter(const QString& name) {
  SelectPrinterChoice(mPrinterList, *mPrinter, name, mNoPrinterInstalled);
}

bool TDialogListPrinting::PrintsToPdf() const { return mPrinter->outputFormat() == QPrinter::PdfFormat; }

void TDialogListPrinting::SetPdfOutputFile(const QString& fileName) {
  mPdfOutputFile = fileName;
  mPrinter->setOutputFileName(fileName);
}

// Takes a snapshot of the paper and its borders into mMetrics, from which the page rectangles,
// font heights and the preview are computed. It has to run again after each change of printer,
// paper or orientation.
void TDialogListPrinting::ReadPrinterMetrics() {
  TPrinterMetrics m;
  const QRect paper = mPrinter->paperRect(QPrinter::DevicePixel).toRect();
  // A printer that reports no paper size or resolution leaves the metrics invalid, and PrintList()
  // then refuses to start.
  m.valid = paper.width() > 0 && paper.height() > 0 && mPrinter->resolution() > 0;
  m.dpiX = m.dpiY = mPrinter->resolution();
  m.paperWidth = paper.width();
  m.paperHeight = paper.height();
  QPageLayout layout = mPrinter->pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  const QMarginsF minimum = layout.minimumMargins();
  // A PDF has no unprintable border; the list keeps the margin a printer
  // would need, so a printout of the PDF loses nothing at the edges.
  const TPrinterMinimumMargins noPrinter;
  m.minLeftMM = PrintsToPdf() ? std::max(minimum.left(), double(noPrinter.left)) : minimum.left();
  m.minTopMM = PrintsToPdf() ? std::max(minimum.top(), double(noPrinter.top)) : minimum.top();
  const QSizeF size = layout.fullRect(QPageLayout::Millimeter).size();
  // Subtracts the borders the page layout itself reports, not the raised PDF values above: a 210
  // mm wide sheet with 5 mm on each side leaves 200 mm.
  m.printableWidthMM = size.width() - minimum.left() - minimum.right();
  m.printableHeightMM = size.height() - minimum.top() - minimum.bottom();
  mMetrics = m;
}

void TDialogListPrinting::FillFontList(const QString& fontName, int fontSize) {
  // Clearing and refilling changes the current index several times. Unblocked, these signals would
  // replace the stored font name with whatever entry happened to be selected.
  QSignalBlocker block(mFontList);
  mFontList->clear();
  for (const QString& family : QFontDatabase::families()) {
    if (QFontDatabase::isFixedPitch(family)) mFontList->addItem(family);
  }
  int index = mFontList->findText(fontName);
  // The loop runs only while nothing is found. If no fallback is in the list either, the index
  // stays -1 and the combo box shows no selection.
  for (int i = 0; index < 0 && i < kFallbackFonts.size(); ++i) index = mFontList->findText(kFallbackFonts[i]);
  mFontList->setCurrentIndex(index);
  QSignalBlocker blockSize(mFontSizeEdit);
  mFontSizeEdit->setValue(fontSize);
}

QString TDialogListPrinting::PrintFontName() const {
  // While printing the pages are drawn on a worker, which must not read the controls.
  if (mPrinting) return mJobFontName;
  if (mFontList->currentIndex() >= 0) return mFontList->currentText();
  // Without a selection the name of the second fallback is used, and the font system picks a
  // substitute if it is not installed.
  return kFallbackFonts[1];
}

int TDialogListPrinting::PrintFontSize() const { return mPrinting ? mJobFontSize : mFontSizeEdit->value(); }

void TDialogListPrinting::ShowMargins(const int margins[4]) {
  // The former state is restored instead of simply cleared, because FormCreate() calls this with
  // the handlers already muted and needs them to stay so.
  const bool was = mUpdateValue;
  mUpdateValue = true;
  for (int i = 0; i < 4; ++i) mMarginEdits[size_t(i)]->setValue(margins[i]);
  mUpdateValue = was;
}

// Copies the current state into the settings in one go, for the places where muted handlers could
// not do it.
void TDialogListPrinting::StoreFromControls() {
  TListPrintData& s = Settings();
  ListPrinting().mPrinterName_WIDE = mNoPrinterInstalled ? QString() : mPrinterList->currentText();
  s.mPortrait = mPrinter->pageLayout().orientation() == QPageLayout::Portrait;
  s.mNoOfCopies = mPrinter->copyCount();
  // Without a selected font the stored name is left as it is, so a missing font does not erase the
  // user's choice.
  if (mFontList->currentIndex() >= 0) ListPrinting().mFontName_WIDE = mFontList->currentText();
  s.mFontSize = mFontSizeEdit->value();
  s.mPosTopMM = mMarginEdits[0]->value();
  s.mPosBottomMM = mMarginEdits[1]->value();
  s.mPosLeftMM = mMarginEdits[2]->value();
  s.mPosRightMM = mMarginEdits[3]->value();
}

// The new printer is selected first, then its metrics are read and the margins raised to its
// minimum. Margins only grow here: 4 mm raised to 6 for one printer stays 6 after switching back.
void TDialogListPrinting::PrinterListChange() {
  SelectPrinter(mPrinterList->currentText());
  FillFontList(ListPrinting().mFontName_WIDE, Settings().mFontSize);
  ReadPrinterMetrics();
  StoreFromControls();
  const TPrinterMinimumMargins m = GetPrinterMinimumMargins(mMetrics);
  TListPrintData& s = Settings();
  const int raised[4] = {std::max(s.mPosTopMM, m.top), std::max(s.mPosBottomMM, m.top), std::max(s.mPosLeftMM, m.left),
                         std::max(s.mPosRightMM, m.left)};
  ShowMargins(raised);
  // ShowMargins() mutes the handlers, so the raised values need this second store before
  // UpdateControls() computes the pages from them.
  StoreFromControls();
  UpdateControls();
}

void TDialogListPrinting::PrinterSettingsClick() {
  if (mPrinting) return;
  QPageSetupDialog setup(mPrinter.get(), this);
  if (setup.exec() != QDialog::Accepted) return;
  const QString before = mPrinterList->currentText();
  // The system dialog has already changed the printer object. Muting keeps the list and
  // orientation handlers from running halfway through while the controls catch up; one refresh
  // follows at the end.
  mUpdateValue = true;
  if (!mNoPrinterInstalled) SelectPrinter(mPrinter->printerName());
  if (mPrinterList->currentText() != before) FillFontList(ListPrinting().mFontName_WIDE, Settings().mFontSize);
  mSeitenformat->setCurrentIndex(mPrinter->pageLayout().orientation() == QPageLayout::Portrait ? 0 : 1);
  ReadPrinterMetrics();
  StoreFromControls();
  mUpdateValue = false;
  UpdateControls();
}

// ---------------------------------------------------------------- pages

bool TDialogListPrinting::GetPrintRect(int page, TPrintRect& rect) const {
  // The leading :: selects the free function. The member of the same name would otherwise hide it,
  // here and in the three methods below.
  return ::GetPrintRect(mMetrics, Settings(), page, rect);
}

int TDialogListPrinting::GetFirstPage() const { return ::GetFirstPage(Settings()); }

int TDialogListPrinting::GetLastPage() const { return ::GetLastPage(Settings(), GetNumberOfPages()); }

bool TDialogListPrinting::CanPrint() const {
  return ::CanPrint(Settings(), GetNumberOfPages(), GetPrinterMinimumMargins(mMetrics));
}

// Height in printer pixels, reduced where needed so that the longest line fits the print width.
// Page 1 stands for all pages. If the margins leave no area, the height of the chosen size is
// returned unfitted.
int TDialogListPrinting::PrintFontHeightOnPrinter() const {
  TPrintRect area;
  if (!GetPrintRect(1, area)) return PrintFontHeight(PrintFontSize(), mMetrics.dpiY);
  return FittedPrintFontHeight(PrintFontName(), PrintFontSize(), mMetrics.dpiY, area.Width(), GetLineLength());
}

// Returns 1 if the margins leave no print area. Otherwise the line spacing is 1.3 times the fitted
// font height, so a font of 50 pixels gives lines of 65 pixels.
int TDialogListPrinting::GetNumberOfRecordsPerPage(int headerLines) const {
  TPrintRect area;
  if (!GetPrintRect(1, area)) return 1;
  return RecordsPerPage(area.Height(), RoundHalfEven(PrintFontHeightOnPrinter() * 1.3), headerLines);
}

// Brings everything derived from the settings up to date: margin captions, page count, preview, OK
// button and font note. It reads the settings, so a handler has to store its value before this
// runs.
void TDialogListPrinting::UpdateControls() {
  const TListPrintData& s = Settings();
  mMarginLabels[0]->setText(mConfig->GetIDString(_DlgPrintPosOben_Dsc));
  mMarginLabels[1]->setText(mConfig->GetIDString(_DlgPrintPosUnten_Dsc));
  // With facing pages left and right change from page to page, so the captions speak of the inner
  // and outer margin instead.
  mMarginLabels[2]->setText(mConfig->GetIDString(s.mDoublePage ? _DlgPrintPosInnen_Dsc : _DlgPrintPosLinks_Dsc));
  mMarginLabels[3]->setText(mConfig->GetIDString(s.mDoublePage ? _DlgPrintPosAussen_Dsc : _DlgPrintPosRechts_Dsc));
  for (QWidget* w : {static_cast<QWidget*>(mEditSeitenVon), static_cast<QWidget*>(mEditSeitenBis)})
    w->setEnabled(!s.mPrintAll);
  mSeitenVonBis->setText(
      FormatText(mConfig->GetIDString(_DlgPrintSeitenVonBis_Dsc), {"1", QString::number(GetNumberOfPages())}));
  PaintPreview();
  OK_Button->setEnabled(CanPrint());
  const int fitted = PrintFontHeightOnPrinter();
  const bool smaller = mMetrics.valid && fitted < PrintFontHeight(PrintFontSize(), mMetrics.dpiY);
  if (smaller) {
    // Converts pixels back to points, 72 to the inch: a fitted height of 75 pixels at 600 dpi is
    // shown as 9.0.
    const double points = fitted * 72.0 / mMetrics.dpiY;
    mFitNote->setText(FormatText(mConfig->GetIDString(_DlgPrintFontFitted),
                                 {QString::number(GetLineLength()), QLocale().toString(points, 'f', 1)}));
  }
  mFitNote->setVisible(smaller);
}

// The first page to print is drawn ten times larger than the thumbnail and
// scaled down smoothly, so that the thumbnail shows the real page's lines.
void TDialogListPrinting::PaintPreview() {
  const QSize thumb = mVorschaubild->size();
  QImage shown(thumb, QImage::Format_RGB32);
  shown.fill(palette().color(QPalette::Button));
  TPrintRect paper, area;
  const int page = GetFirstPage();
  // Without valid rectangles the thumbnail stays a plain area in button colour, and mPreviewImage
  // keeps its former content. ShowPreview() therefore checks the rectangles again.
  if (GetPreviewRects(mMetrics, Settings(), page, thumb.width(), thumb.height(), paper, area)) {
    const int k = kPreviewScaleFactor;
    mPreviewImage = QImage(thumb * k, QImage::Format_Grayscale8);
    mPreviewImage.fill(Qt::black);
    QPainter big(&mPreviewImage);
    big.fillRect(QRect(paper.left * k, paper.top * k, paper.Width() * k, paper.Height() * k), Qt::white);
    // The resolution at which the paper's longer side fills the enlarged image. A 170 pixel high
    // thumbnail enlarged ten times, for paper 7016 pixels high at 600 dpi, gives about 145.
    const double ppi = Settings().mPortrait ? mPreviewImage.height() * mMetrics.dpiY / mMetrics.paperHeight
                                            : mPreviewImage.width() * mMetrics.dpiX / mMetrics.paperWidth;
    const TPrintRect scaled{area.left * k, area.top * k, area.right * k, area.bottom * k};
    // The same routine draws the real pages, which keeps preview and printout alike. There is no
    // progress to report here, hence the null pointer.
    PrintPage(page, big, scaled, ppi, nullptr);
    big.end();
    QPainter small(&shown);
    small.setPen(QColor(128, 128, 128));
    small.setBrush(Qt::white);
    // A one pixel pen draws the right and bottom edge just outside the given size, so width and
    // height are reduced by one.
    small.drawRect(QRect(paper.left, paper.top, paper.Width() - 1, paper.Height() - 1));
    small.setRenderHint(QPainter::SmoothPixmapTransform);
    small.drawImage(QRect(area.left, area.top, area.Width(), area.Height()),
                    mPreviewImage.copy(QRect(scaled.left, scaled.top, scaled.Width(), scaled.Height())));
  }
  mVorschaubild->setPixmap(QPixmap::fromImage(shown));
}

void TDialogListPrinting::ShowPreview() {
  TPrintRect paper, area;
  const QSize thumb = mVorschaubild->size();
  if (mPreviewImage.isNull() ||
      !GetPreviewRects(mMetrics, Settings(), GetFirstPage(), thumb.width(), thumb.height(), paper, area))
    return;
  const int k = kPreviewScaleFactor;
  // Cuts out the paper from the image PaintPreview() left behind; the black surround is dropped
  // and nothing is drawn anew.
  const QImage page = mPreviewImage.copy(QRect(paper.left * k, paper.top * k, paper.Width() * k, paper.Height() * k));
  ShowBitmapInViewerModal(this, page, WithoutAccelerator(mConfig->GetIDString(_DlgPrintDruckvorschau)));
}

// ---------------------------------------------------------------- printing

bool TDialogListPrinting::ChoosePdfFile() {
  // A name that is already set, by an earlier choice or by SetPdfOutputFile(), is used without
  // asking again.
  if (!mPdfOutputFile.isEmpty()) return true;
  // "Jupiter_Measurements.mea" proposes "Jupiter_Measurements.pdf".
  const QString name = ChoosePdfFileName(this, WithoutAccelerator(mConfig->GetIDString(_DlgPrinting01)),
                                         QFileInfo(GetPrintTitle()).completeBaseName());
  if (name.isEmpty()) return false;
  SetPdfOutputFile(name);
  return true;
}

// Runs on the worker: a sheet is started only before a page that is printed,
// so an even or odd choice never leaves a blank sheet at the end.
bool TDialogListPrinting::RunPrintJob(const std::vector<int>& pages, QString& failure) {
  TProgress progress;
  bool stopped = false;
  const double ppi = mMetrics.dpiY;
  // The lambda shares progress, stopped and failure with this method by reference, which works
  // because RunWithProgress() is given them for the time of the call. An empty failure together
  // with stopped means the job ended without an error.
  auto work = [&] {
    progress.SetMaximum(int64_t(pages.size()));
    QPainter painter;
    if (!painter.begin(mPrinter.get())) {
      failure = PrintsToPdf() ? mPdfOutputFile : mPrinter->printerName();
      return;
    }
    for (size_t i = 0; i < pages.size() && !stopped && failure.isEmpty(); ++i) {
      // begin() has already opened the first page, so a new one is requested from the second on.
      if (i > 0 && !mPrinter->newPage()) failure = mPrinter->printerName();
      TPrintRect area;
      // A page that cannot be placed or that PrintPage() breaks off ends the job without a failure
      // text, so PrintList() shows no error box.
      if (failure.isEmpty() && (!GetPrintRect(pages[i], area) || !PrintPage(pages[i], painter, area, ppi, &progress)))
        stopped = true;
      progress.SetPosition(int64_t(i + 1));
    }
    if (stopped || !failure.isEmpty()) {
      // The job is aborted before the painter ends, because ending it normally would complete the
      // document with the pages drawn so far.
      mPrinter->abort();
      painter.end();
      return;
    }
    // Some errors show up only when the document is completed, so the end of painting and the
    // printer state are checked as well.
    if (!painter.end() || mPrinter->printerState() == QPrinter::Error)
      failure = PrintsToPdf() ? mPdfOutputFile : mPrinter->printerName();
  };
  const QString message = mConfig->GetIDString(_DlgPrinting02);
  const bool finished = RunWithProgress(this, WithoutAccelerator(mConfig->GetIDString(_DlgPrinting01)), progress, work,
                                        mConfig.get(), [message] { return message; });
  return finished && !stopped && failure.isEmpty();
}

// Returns true only for a completed printout. A false return may leave the dialog open, when
// printing cannot start or no PDF name is chosen, or closed, when the job itself was stopped or
// failed.
bool TDialogListPrinting::PrintList() {
  if (!mMetrics.valid || mPrinting || !CanPrint()) return false;
  // Set before the file name is asked for, so the settings are kept even if the user cancels that
  // question.
  mSaveSettings = true;
  StoreFromControls();
  if (PrintsToPdf() && !ChoosePdfFile()) return false;
  mPrinter->setDocName(GetPrintTitle());
  mPrinter->setCopyCount(mNumberOfCopies->value());
  const std::vector<int> pages = PagesToPrint(GetFirstPage(), GetLastPage(), Settings().mPrintPagesType);
  // Font name and size must be captured before mPrinting is set, because from then on
  // PrintFontName() and PrintFontSize() return these very copies.
  mJobFontName = PrintFontName();
  mJobFontSize = PrintFontSize();
  GetLineLength();  // computed here, so that the worker only reads it
  mPrinting = true;
  QString failure;
  // A thrown failure ends the job like any other: reported, the printer's
  // state left as after a failed printout.
  auto runJob = [&] {
    // An exception leaving here would skip the reset of mPrinting below, and Cancel, Escape and
    // closing would stay blocked.
    try {
      return RunPrintJob(pages, failure);
    } catch (const std::exception& e) {
      failure = QString::fromLocal8Bit(e.what());
      return false;
    }
  };
  bool printed = false;
  if (PrintsToPdf()) {
    bool replaceFailed = false;
    printed = PrintThroughTemporaryPdf(*mPrinter, mPdfOutputFile, runJob, replaceFailed);
    if (replaceFailed) failure = mPdfOutputFile;
  } else {
    printed = runJob();
  }
  // Cleared before the error box and accept(), so that the dialog can be closed again and the font
  // getters read the controls.
  mPrinting = false;
  // A user's cancel ends quietly; everything else is reported.
  if (!failure.isEmpty())
    ShowErrorBox(mConfig.get(), windowTitle(), FormatText(mConfig->GetIDString(_DlgPrintJobFailed), {failure}));
  accept();
  return printed;
}

// Escape does not reach QDialog, which would close the dialog by itself. It closes here only if
// the configuration allows it and no job runs, and then keeps the settings as Cancel does.
void TDialogListPrinting::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (mConfig->mGlobalData9.mCloseWindowWithESCKey && !mPrinting) {
      mSaveSettings = true;
      reject();
    }
    return;
  }
  QDialog::keyPressEvent(event);
}

void TDialogListPrinting::closeEvent(QCloseEvent* event) {
  // The worker draws with the printer and configuration this dialog owns, so the dialog must
  // outlive the job.
  if (mPrinting) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

bool TDialogListPrinting::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mVorschaubild && event->type() == QEvent::MouseButtonRelease) {
    ShowPreview();
    // Returning true marks the release as handled, so the label does not get it as well.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
