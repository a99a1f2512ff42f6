#pragma once
// The print dialog of one rendered picture on one page: printer choice
// (a PDF file where no printer is set up), copies, the picture's position and
// size on the paper in millimetres with centring and fitting, an info line
// under the picture and its font, and a live page preview. What is printed
// comes from a subclass: the picture at printer resolution, the job's title
// and the info text.

#include <QDialog>
#include <QImage>
#include <memory>

#include "base/progress.h"
#include "ephemwin/image_print_placement.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;
class TClassConfig;

class TDialogPrinting : public QDialog {
 public:
  // previewImage gives the picture's shape and the page preview; config is
  // the calling window's configuration, whose print settings the dialog keeps.
  TDialogPrinting(QWidget* parent, const QImage& previewImage, TClassConfig& config);
  ~TDialogPrinting() override;

  // Renders the picture into bitmap (already of the target size); false when
  // it cannot be drawn or progress was stopped. Runs on a worker thread.
  virtual bool RenderPrintImage(QImage& bitmap, TProgress& progress) = 0;
  virtual QString GetPrintTitle() const = 0;
  virtual QString GetImageInfoText() const = 0;

  TPageGeometryMM GetPageGeometryMM() const;
  TImagePlacementMM GetImagePlacementMM() const;
  double Aspect() const;
  bool PrintsToPdf() const;
  // The PDF file written when no printer exists (asked for when empty).
  void SetPdfOutputFile(const QString& fileName) { mPdfOutputFile = fileName; }
  // Prints; false (with a message saying why, unless cancelled) on failure.
  bool Print();
  void OK_ButtonClick();
  void Cancel_ButtonClick();
  // Why the last print failed; empty after a success.
  const QString& LastFailure() const { return mLastFailure; }
  QPrinter* Printer() const { return mPrinter.get(); }

  // ----- controls (named as the designer knows them)
  QComboBox *PrinterList, *FontList;
  QPushButton *PrinterSettings_Button, *OK_Button, *Cancel_Button;
  QSpinBox *NumberOfCopies, *PosObenEdit, *PosLinksEdit, *SizeWidthEdit, *SizeHeightEdit, *FontSizeEdit;
  QCheckBox *HorizontalZentrieren, *VertikalZentrieren, *HoeheAnpassen, *BreiteAnpassen, *InfoText;
  QLabel* Vorschaubild;
  QGroupBox *PositionGroup, *SizeGroup;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  TClassConfig& mConfig;
  // The subclass calls this at the end of its constructor: the page preview
  // shows the info text, which only the subclass knows.
  void UpdatePreviewNow() {
    mReady = true;
    UpdatePreview();
  }

 private:
  void BuildControls();
  void Connect();
  void SetTexts();
  void FillPrinterList();
  void SelectPrinter(const QString& name);
  void FillFontList(const QString& fontName, int fontSize);
  void ShowPlacement(const TImagePlacementMM& p);
  void SizeWidthEditChange();
  void SizeHeightEditChange();
  void CentreClick();
  void FitClick(bool height);
  void PrinterSettingsClick();
  void UpdatePreview();
  QImage DrawPagePreview(QSize size) const;
  void StoreSettings();
  bool ChoosePdfFile();
  bool PrintOnPrinter(QString& failure);

  QLabel *mPrinterLabel, *mCopiesLabel, *mPosLabels[2], *mSizeLabels[2], *mUnitLabels[4], *mFontLabels[2];
  QImage mPreviewImage;
  std::unique_ptr<QPrinter> mPrinter;
  QString mPdfOutputFile;
  QString mLastFailure;
  TProgress mProgress;
  bool mNoPrinterInstalled = false;
  bool mSaveSettings = false;
  bool mUpdateValue = false;
  bool mPrinting = false;
  bool mReady = false;
};
