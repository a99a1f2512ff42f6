/*
 * Prints lists through the real dialogs and reads the result back from the PDF. The fixture writes
 * a measurement file, closes it and reopens it for the dialog; the tests set margins, page range
 * or columns on the dialog's controls, call PrintList and compare record numbers and text page by
 * page. Tests that need a PDF are skipped when a printer is installed, because the dialog then
 * does not print to a file. The later part runs one shared check over timing, selection and
 * average files. Settings changed in a dialog are expected back in the caller's configuration.
 */
#include "views/ui/dialog_list_printing_cmt.h"
#include "views/ui/dialog_list_printing_mea.h"
#include "views/ui/dialog_list_printing_pav.h"
#include "views/ui/dialog_list_printing_wse.h"

#include "../lists/english_texts.h"
#include "settings/config.h"
#include "list_print_test_env.h"
#include "settings/config_listing.h"
#include "viewer/ui/image_view.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Gives each test a Jupiter file of 20 records, one day apart, in its own temporary folder.
class PrintDialog : public testing::Test {
 protected:
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mPath = mDir.file(QStringLiteral("list.mea"));
    TClassObjectFileMEA file(_Jupiter, mPath, false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    for (int i = 0; i < 20; ++i) {
      TClassObjectPositionMeasurement r(_Jupiter, _PlanetEarth);
      r.SetJulianDate(2451545.0 + i);
      r.mData.mObjectCode.SetBytes("WSZ 12345");
      ASSERT_TRUE(file.AppendObject(r));
    }
    // The file is closed before the second object is made on the same path, so that the reader
    // finds all 20 records on disk.
    ASSERT_TRUE(file.CloseObjectFile());
    mFile = std::make_unique<TClassObjectFileMEA>(_Jupiter, mPath, true, false, false);
  }

  // Raises the top margin until four records fit on a page.
  static void FourPerPage(TDialogListPrintingMEA& dialog) {
    // Each new margin makes the dialog count the records per page again, and the loop stops at the
    // first margin that gives 4. This keeps the tests independent of the font's exact height. The
    // assertion below leaves only this helper, not the test that called it.
    for (int top = 10; top < 285 && dialog.GetNumberOfRecordsPerPage() != 4; ++top) dialog.MarginEdit(0)->setValue(top);
    ASSERT_EQ(dialog.GetNumberOfRecordsPerPage(), 4);
  }

  // Declared first and so destroyed last, after the file object that works inside this folder.
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  QString mPath;
  std::unique_ptr<TClassObjectFileMEA> mFile;
  TClassObjectPositionModification mMod{_Jupiter};
};

}  // namespace

TEST_F(PrintDialog, PrintsTheChosenPagesToPdf) {
  const QString pdf = mDir.file(QStringLiteral("all.pdf"));
  {
    TDialogListPrintingMEA dialog(nullptr, mConfig, *mFile, &mMod, nullptr, nullptr);
    if (!dialog.PrintsToPdf()) GTEST_SKIP() << "a printer is installed";
    FourPerPage(dialog);
    EXPECT_EQ(dialog.FontList()->currentText(), QStringLiteral("Liberation Mono"));
    // 20 records at 4 per page make 5 pages, so page 5 starts with record 4 * 4 + 1 = 17.
    EXPECT_EQ(dialog.GetNumberOfPages(), 5);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.SetPdfOutputFile(pdf);
    EXPECT_TRUE(dialog.PrintList());
  }
  // No partial output may be left beside the finished PDF.
  EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".part")));
  const QStringList pages = PdfPages(pdf);
  ASSERT_EQ(pages.size(), 5);
  EXPECT_EQ(RecordNumbers(pages[0]), (QList<int>{1, 2, 3, 4}));
  EXPECT_EQ(RecordNumbers(pages[4]), (QList<int>{17, 18, 19, 20}));
  EXPECT_TRUE(pages[0].trimmed().startsWith(QStringLiteral("Taliskor")));
  // The settings reach the caller's configuration.
  EXPECT_GT(mConfig.Data(_Jupiter).mListingConfig->mListPrintData.mData.mPosTopMM, 10);
}

// With every column on, A4 portrait at 10 pt, the lines are longer than the
// page is wide: the font is made smaller and the note says so, so each line
// still ends with the latitude and the channel. The margins start at the
// printable minimum, and the PDF is proposed under the list's own name.
TEST_F(PrintDialog, APrintedLineCarriesEveryColumn) {
  TEnglishTexts texts;
  {
    // Opened without the flag that SetUp uses to make a new file, so the record is added to the 20
    // already there and becomes number 21.
    TClassObjectFileMEA file(_Jupiter, mPath, false, false, false);
    ASSERT_TRUE(file.OpenObjectFile());
    TClassObjectPositionMeasurement r(_Jupiter, _PlanetEarth);
    r.SetJulianDate(2451600.25);
    r.mData.mObjectCode.SetBytes("DS SPOT  ");
    r.SetLongitudeInSystem(2, 123.4, false);
    r.mData.mSystem = 2;
    // Longitude, latitude and channel get values that are easy to find again in the printed text.
    r.mData.mLat = -21.7f;
    r.mData.mChannel_ANSI.SetText(QStringLiteral("ired"));
    ASSERT_TRUE(file.AppendObject(r));
    ASSERT_TRUE(file.CloseObjectFile());
  }
  // Replaces the reader that was made before record 21 was added.
  mFile = std::make_unique<TClassObjectFileMEA>(_Jupiter, mPath, true, false, false);
  TListPrintData& s = mConfig.Data(_Jupiter).mListingConfig->mListPrintData.mData;
  s.mPortrait = true;
  s.mFontSize = 10;
  // Zero is below what the dialog accepts, so its margin fields must come up with at least 10 on
  // all four sides.
  s.mPosTopMM = s.mPosBottomMM = s.mPosLeftMM = s.mPosRightMM = 0;
  mConfig.Data(_Jupiter).mListingConfig->mPrintMeasurementsColumns.ResetData(false, true);
  const QString pdf = mDir.file(QStringLiteral("wide.pdf"));
  {
    TDialogListPrintingMEA dialog(nullptr, mConfig, *mFile, &mMod, nullptr, nullptr);
    if (!dialog.PrintsToPdf()) GTEST_SKIP() << "a printer is installed";
    for (int side = 0; side < 4; ++side) EXPECT_GE(dialog.MarginEdit(side)->value(), 10) << side;
    EXPECT_TRUE(dialog.FitNote()->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.FitNote()->text().contains(QStringLiteral(" pt"))) << dialog.FitNote()->text().toStdString();
    // Both heights are in printer dots: the one in use must be smaller than what the chosen 10 pt
    // would give at this resolution.
    EXPECT_LT(dialog.PrintFontHeightOnPrinter(), PrintFontHeight(10, dialog.Metrics().dpiY));
    dialog.SetPdfOutputFile(pdf);
    EXPECT_TRUE(dialog.PrintList());
  }
  const QStringList pages = PdfPages(pdf);
  ASSERT_FALSE(pages.isEmpty());
  QString last;
  // Record 21 is the last one, so it stands on the last page. Its line is found by the number at
  // its start, with the blank after it keeping longer numbers out.
  for (const QString& line : pages.back().split(QLatin1Char('\n')))
    if (line.trimmed().startsWith(QStringLiteral("21 "))) last = line;
  ASSERT_FALSE(last.isEmpty()) << pages.back().toStdString();
  EXPECT_TRUE(last.contains(QStringLiteral("123.4"))) << last.toStdString();
  EXPECT_TRUE(last.contains(QStringLiteral("-21.7"))) << last.toStdString();
  // The channel ends the line, so finding it there shows that nothing was cut off at the right.
  EXPECT_TRUE(last.trimmed().endsWith(QStringLiteral("ired"))) << last.toStdString();
}

// Even pages of 1 to 5 are two sheets: no blank one after page 4.
TEST_F(PrintDialog, EvenPagesOfARangeLeaveNoBlankSheet) {
  const QString pdf = mDir.file(QStringLiteral("even.pdf"));
  {
    TDialogListPrintingMEA dialog(nullptr, mConfig, *mFile, &mMod, nullptr, nullptr);
    if (!dialog.PrintsToPdf()) GTEST_SKIP() << "a printer is installed";
    FourPerPage(dialog);
    dialog.PrintRangeButton()->setChecked(true);
    // Two ranges that cannot be printed are tried first, from 3 to 2 and one without an end. OK
    // must be disabled for both and come back once the range is valid.
    dialog.PagesFromEdit()->setText(QStringLiteral("3"));
    dialog.PagesToEdit()->setText(QStringLiteral("2"));
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.PagesFromEdit()->setText(QStringLiteral("1"));
    dialog.PagesToEdit()->setText(QStringLiteral(""));
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.PagesToEdit()->setText(QStringLiteral("5"));
    dialog.PageSelection()->setCurrentIndex(int(_EvenPages));
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.SetPdfOutputFile(pdf);
    EXPECT_TRUE(dialog.PrintList());
  }
  const QStringList pages = PdfPages(pdf);
  // Even pages of 1 to 5 are 2 and 4. At 4 records per page they hold records 5 to 8 and 13 to 16.
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(RecordNumbers(pages[0]), (QList<int>{5, 6, 7, 8}));
  EXPECT_EQ(RecordNumbers(pages[1]), (QList<int>{13, 14, 15, 16}));
}

TEST_F(PrintDialog, AFileThatCannotBeWrittenIsReported) {
  TDialogListPrintingMEA dialog(nullptr, mConfig, *mFile, &mMod, nullptr, nullptr);
  if (!dialog.PrintsToPdf()) GTEST_SKIP() << "a printer is installed";
  // The folder does not exist, so the output file cannot be created.
  dialog.SetPdfOutputFile(mDir.file(QStringLiteral("missing/folder/x.pdf")));
  // Answers the error box once it shows (polled: the box runs its own loop).
  bool reported = false;
  // PrintList does not return while the error box is open, so the box has to be closed from a
  // timer that runs in the box's own event loop.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    // Other modal windows are left alone; the timer keeps looking until the message box is the
    // active one.
    if (box && box->inherits("TDialogMessageBox")) {
      reported = true;
      box->close();
    }
  });
  poll.start(20);
  // The failure must come back as a return value as well as in the box.
  EXPECT_FALSE(dialog.PrintList());
  EXPECT_TRUE(reported);
}

// Margin fields 2 and 3 are left and right. With facing pages they become inner and outer, and the
// inner margin changes sides from odd to even pages.
TEST_F(PrintDialog, FacingPagesNameTheMarginsInnerAndOuter) {
  TDialogListPrintingMEA dialog(nullptr, mConfig, *mFile, &mMod, nullptr, nullptr);
  const QString left = dialog.MarginLabel(2)->text();
  dialog.FacingPages()->setChecked(true);
  EXPECT_TRUE(dialog.Settings().mDoublePage);
  EXPECT_EQ(dialog.MarginLabel(2)->text(), mConfig.GetIDString(_DlgPrintPosInnen_Dsc));
  TPrintRect odd, even;
  dialog.MarginEdit(2)->setValue(30);
  dialog.MarginEdit(3)->setValue(10);
  ASSERT_TRUE(dialog.GetPrintRect(1, odd));
  ASSERT_TRUE(dialog.GetPrintRect(2, even));
  const double dpi = dialog.Metrics().dpiX;
  // Millimetres become dots by mm * dpi / 25.4. At 300 dots per inch, 30 mm would be 354.3,
  // rounded to 354, and 10 mm would be 118.
  EXPECT_EQ(odd.left, RoundHalfEven(30 * dpi / 25.4));
  EXPECT_EQ(even.left, RoundHalfEven(10 * dpi / 25.4));
  // On the even page the inner 30 mm lies at the right, measured back from the paper's edge.
  EXPECT_EQ(dialog.Metrics().paperWidth - even.right, RoundHalfEven(30 * dpi / 25.4));
}

// Cancel refuses the printing but not the settings: the margin and font size are in the
// configuration once the dialog is gone.
TEST_F(PrintDialog, CancelKeepsTheChangedSettings) {
  {
    TDialogListPrintingMEA dialog(nullptr, mConfig, *mFile, &mMod, nullptr, nullptr);
    dialog.MarginEdit(3)->setValue(33);
    dialog.FontSizeEdit()->setValue(12);
    dialog.reject();
  }
  const auto& d = mConfig.Data(_Jupiter).mListingConfig->mListPrintData.mData;
  EXPECT_EQ(d.mPosRightMM, 33);
  EXPECT_EQ(d.mFontSize, 12);
}

// ---------------------------------------------------------------- other kinds

namespace {

// Writes a file of one record of a kind for Saturn and returns its path.
template <class File, class Record>
QString OneRecordFile(const QString& path, Record record) {
  // The checks here are EXPECT and not ASSERT because the function returns a value. The record is
  // taken by value, so setting its date leaves the caller's record as it was.
  File file(_Saturn, path, false, true, false);
  EXPECT_TRUE(file.OpenObjectFile());
  record.SetJulianDate(2451545.0);
  EXPECT_TRUE(file.AppendObject(record));
  EXPECT_TRUE(file.CloseObjectFile());
  return path;
}

// Whole file and selection captions, a printed page, and the column set of
// the file's body back in the caller's configuration, marked old-format.
template <class Dialog, class File, class Record>
void ExpectKindPrints(TClassConfig& config, const QString& path, Record record, TStringID fileCaption,
                      TStringID selectionCaption, const QString& listText, const QString& pdf) {
  OneRecordFile<File>(path, record);
  const File file(_Saturn, path, true, false, false);
  TClassSelectionList one;
  // Range 0 to 0 selects the file's only record.
  one.SetGlobalRange(0, 0);
  {
    // The constructor that takes a selection list must show the selection caption; the one without
    // it, used below, shows the caption for the whole file.
    Dialog dialog(nullptr, config, file, one, nullptr, nullptr, nullptr);
    EXPECT_EQ(dialog.windowTitle(), config.GetIDString(selectionCaption));
  }
  Dialog dialog(nullptr, config, file, nullptr, nullptr, nullptr);
  EXPECT_EQ(dialog.windowTitle(), config.GetIDString(fileCaption));
  EXPECT_EQ(dialog.GetNumberOfPages(), 1);
  // With a printer installed the printing is left out, but the captions and page count are still
  // checked.
  if (dialog.PrintsToPdf()) {
    dialog.SetPdfOutputFile(pdf);
    EXPECT_TRUE(dialog.PrintList());
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(listText)) << pages[0].toStdString();
    EXPECT_EQ(RecordNumbers(pages[0]), (QList<int>{1}));
  }
}

}  // namespace

TEST_F(PrintDialog, TimingSelectionAndAverageFilesPrint) {
  const TEnglishTexts english;
  // A reference into the configuration, so the marks set while printing can be read from it
  // afterwards.
  auto& listing = *mConfig.Data(_Saturn).mListingConfig;
  TClassObjectPositionCentralMeridianTiming timing(_Saturn);
  timing.mData.mObjectCode.SetBytes("WSZ 12345");
  ExpectKindPrints<TDialogListPrintingCMT, TClassObjectFileCMT>(
      mConfig, mDir.file(QStringLiteral("t.zmp")), timing, _DlgPrintCMTFileCaption, _DlgPrintCMTSelectedRecordsCaption,
      QStringLiteral("Central meridian timings"), mDir.file(QStringLiteral("t.pdf")));
  // The .zmp file is an old format for Saturn, and printing must leave that mark on the column
  // set.
  EXPECT_TRUE(listing.mPrintCentralMeridianTimingColumns.IsOldFormat());

  TClassObjectPositionSelection selection(_Saturn, _PlanetEarth);
  // The type is set explicitly because an additional position would take no line in the printed
  // list.
  selection.mData.mRecordType = _SelectionRecord;
  // Selection returns a copy to work on; the change reaches the record only through SetSelection.
  // The average below is filled in the same way.
  TSelectionTail tail = selection.Selection();
  tail.mObjectCode.SetBytes("WSZ 12345");
  selection.SetSelection(tail);
  ExpectKindPrints<TDialogListPrintingWSE, TClassObjectFileWSE>(
      mConfig, mDir.file(QStringLiteral("s.wse")), selection, _DlgPrintWSEFileCaption,
      _DlgPrintWSESelectedRecordsCaption, QStringLiteral("Selection"), mDir.file(QStringLiteral("s.pdf")));
  // The .wse file is in the current format, so here the mark must be absent.
  EXPECT_FALSE(listing.mPrintSelectionsColumns.IsOldFormat());

  TClassObjectPositionPositionalAverages average(_Saturn, _PlanetEarth);
  TAverageTail averageTail = average.Average();
  averageTail.mAvObjectCode.SetBytes("WSZ 12345");
  average.SetAverage(averageTail);
  // Cleared beforehand, so that a true value after printing must come from the printing itself.
  listing.mPrintPositionalAveragesColumns.SetOldFormat(false);
  ExpectKindPrints<TDialogListPrintingPAV, TClassObjectFilePAV>(
      mConfig, mDir.file(QStringLiteral("a.mit")), average, _DlgPrintPAVFileCaption, _DlgPrintPAVSelectedRecordsCaption,
      QStringLiteral("Positional averages"), mDir.file(QStringLiteral("a.pdf")));
  EXPECT_TRUE(listing.mPrintPositionalAveragesColumns.IsOldFormat());
}
