#pragma once
// The dialog that prints a record list: printer, fixed-pitch font and size,
// orientation, margins, facing pages, page range, even or odd pages and
// copies, with a thumbnail of the first page to print and a larger preview.
// A kind of list derives from it and draws its pages. Without an installed
// printer the list goes to a PDF file.

#include "lists/list_print_layout.h"
#include "lists/list_print_page.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TClassConfig;
class TClassConfigListPrinting;
class TClassConfigListing;

// The configuration's texts, dates and fonts for the printed lists.
class TConfigListPrintEnvironment : public TListPrintEnvironment {
 public:
  explicit TConfigListPrintEnvironment(const TClassConfig& config) : mConfig(config) {}
  QString Text(TStringID id) const override;
  QString PlanetName(int planet) const override;
  QString DateText(double jd) const override;
  QString UTText(double jd) const override;
  QString DateHeading() const override;
  QString UTHeading() const override;
  QString DateAndTimeText(double jd) const override;
  QString FullDateAndDecimalDayText(double jd) const override;
  bool DriftPerMonth(int planet) const override;
  QString ProgramVersion() const override;
  double NowLocalJD() const override;
  void SetCanvasFontCharSet(QFont& font) const override;

 private:
  const TClassConfig& mConfig;
};

class TDialogListPrinting : public QDialog {
  Q_OBJECT

 public:
  ~TDialogListPrinting() override;

  // The settings being edited: the current body's, in the dialog's own copy.
  TListPrintData& Settings() const;
  const TPrinterMetrics& Metrics() const { return mMetrics; }
  bool GetPrintRect(int page, TPrintRect& rect) const;
  int GetFirstPage() const;
  int GetLastPage() const;
  bool CanPrint() const;
  void UpdateControls();
  // The font the pages are printed with.
  QString PrintFontName() const;
  int PrintFontSize() const;
  // How many record lines fit on a page with a header of headerLines, in
  // the font fitted to the line length.
  int GetNumberOfRecordsPerPage(int headerLines) const;
  // The character height the pages are printed with on the printer: the
  // chosen size, or smaller so that every column fits the print area.
  int PrintFontHeightOnPrinter() const;
  QLabel* FitNote() const { return mFitNote; }
  // Printing to PDF (no printer installed): the file, else asked for on OK.
  void SetPdfOutputFile(const QString& fileName);
  bool PrintsToPdf() const;
  // OK: prints the chosen pages and closes. False when nothing was printed
  // (cancelled, or failed with a message).
  bool PrintList();
  void ShowPreview();
  QImage PreviewImage() const { return mPreviewImage; }

  QPushButton* OkButton() const { return OK_Button; }
  QComboBox* FontList() const { return mFontList; }
  QSpinBox* FontSizeEdit() const { return mFontSizeEdit; }
  QSpinBox* MarginEdit(int side) const { return mMarginEdits[size_t(side)]; }  // top, bottom, left, right
  QCheckBox* FacingPages() const { return mGenueberliegendeSeiten; }
  QRadioButton* PrintAllButton() const { return mDruckenAlles; }
  QRadioButton* PrintRangeButton() const { return mDruckenSeiten; }
  QLineEdit* PagesFromEdit() const { return mEditSeitenVon; }
  QLineEdit* PagesToEdit() const { return mEditSeitenBis; }
  QComboBox* PageSelection() const { return mSeitenWahl; }
  QLabel* PageCountLabel() const { return mSeitenVonBis; }
  QLabel* MarginLabel(int side) const { return mMarginLabels[size_t(side)]; }

 protected:
  TDialogListPrinting(QWidget* parent, TClassConfig& config);
  // Fills the controls; a kind calls it at the end of its constructor, once
  // it can count and draw its pages.
  void FormCreate();

  virtual QString GetPrintTitle() const = 0;
  virtual int GetNumberOfPages() const = 0;
  // Draws a page (from 1) into area; false stops printing.
  virtual bool PrintPage(int page, QPainter& painter, const TPrintRect& area, double ppi, const TProgress* stop) = 0;
  virtual void ListColumnsClick() = 0;
  // How many characters a printed line takes; 0: not known, the font stays.
  virtual int GetLineLength() const { return 0; }

  TClassConfig& Config() const { return *mConfig; }
  const TListPrintEnvironment& Env() const { return *mEnv; }
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  TClassConfig& mGlobalConfig;
  bool mSaveSettings = true;

 private:
  void BuildControls();
  QGroupBox* BuildMarginGroup();
  QGroupBox* BuildRangeGroup();
  void Connect();
  void SetCaptions();
  void FillPrinterList();
  void SelectPrinter(const QString& name);
  void FillFontList(const QString& fontName, int fontSize);
  void ReadPrinterMetrics();
  void StoreFromControls();
  void ShowMargins(const int margins[4]);
  void PrinterListChange();
  void PrinterSettingsClick();
  void PaintPreview();
  bool ChoosePdfFile();
  bool RunPrintJob(const std::vector<int>& pages, QString& failure);
  TClassConfigListPrinting& ListPrinting() const;

  std::unique_ptr<TClassConfig> mConfig;
  std::unique_ptr<TConfigListPrintEnvironment> mEnv;
  std::unique_ptr<QPrinter> mPrinter;
  TPrinterMetrics mMetrics;
  TPlanet mBody;
  std::unique_ptr<TClassConfigListing> mListingAtOpen;  // as copied when the dialog opened
  bool mNoPrinterInstalled = false;
  bool mUpdateValue = true;
  bool mPrinting = false;
  // The font of the running printout, taken from the controls when it starts.
  QString mJobFontName;
  int mJobFontSize = 0;
  QString mPdfOutputFile;
  QImage mPreviewImage;
  static constexpr int kPreviewScaleFactor = 10;

  QComboBox* mPrinterList = nullptr;
  QPushButton* mPrinterSettings = nullptr;
  QComboBox* mFontList = nullptr;
  QSpinBox* mFontSizeEdit = nullptr;
  QComboBox* mSeitenformat = nullptr;
  std::array<QSpinBox*, 4> mMarginEdits{};
  std::array<QLabel*, 4> mMarginLabels{};
  QCheckBox* mGenueberliegendeSeiten = nullptr;
  QRadioButton* mDruckenAlles = nullptr;
  QRadioButton* mDruckenSeiten = nullptr;
  QLineEdit* mEditSeitenVon = nullptr;
  QLineEdit* mEditSeitenBis = nullptr;
  QLabel* mSeitenVonBis = nullptr;
  QComboBox* mSeitenWahl = nullptr;
  QSpinBox* mNumberOfCopies = nullptr;
  QLabel* mVorschaubild = nullptr;
  QLabel* mFitNote = nullptr;
  QPushButton* mPreviewBtn = nullptr;
  QPushButton* mListColumnsButton = nullptr;
  QPushButton* OK_Button = nullptr;
  QPushButton* Cancel_Button = nullptr;
  std::vector<std::pair<QWidget*, TStringID>> mCaptions;
};
