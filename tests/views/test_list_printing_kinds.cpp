// The printed lists of timing, selection and positional-average files: their
// headings and cells, the records that take no line, the description of a
// modification, the Sun columns of Mars, and files left untouched.

#include "views/list_printing_cmt.h"
#include "views/list_printing_mea.h"
#include "views/list_printing_pav.h"
#include "views/list_printing_sel.h"

#include "list_print_test_env.h"
#include "records/measurement_files.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QImage>

namespace {

// Julian date of record 0 in the test files; record i is dated i days later.
constexpr double kDay0 = 2451545.0;

// Both ends are zero-based and included: Range(0, 3) covers four records.
TClassSelectionList Range(int from, int to) {
  TClassSelectionList s;
  s.SetGlobalRange(from, to);
  return s;
}

// The longitude is given in system 2 for Jupiter and in system 1 for other bodies, as 20 + i
// degrees. An enlargement of 0 stands for an unknown magnification and prints as blanks. The
// longitude error is in degrees and is shown as a time.
TClassObjectPositionCentralMeridianTiming Timing(TPlanet body, int i, float errLong, int16_t enlargement) {
  TClassObjectPositionCentralMeridianTiming t(body);
  t.mData.mJulianDate = kDay0 + i;
  t.mData.mObjectCode.SetBytes("WSZ 12345");
  t.mData.mRegionCode.SetBytes("EZ");
  t.mData.mSystem = body == _Jupiter ? 2 : 1;
  t.SetLongitudeInSystem(t.mData.mSystem, 20 + i, false);
  t.mData.mErrLong = errLong;
  t.mData.mInstrument.SetBytes("R200");
  t.mData.mEnlargement = enlargement;
  t.mData.mOrientation = _NV;
  t.mData.mChannel_ANSI.SetBytes("R");
  return t;
}

// The values are chosen to be recognised in the printed cells: latitude with one decimal, an error
// of 0.5 and a note. The measurer code has a leading blank, which the list removes.
TClassObjectPositionMeasurement Measurement(TPlanet body, int i, float lat) {
  TClassObjectPositionMeasurement m(body, _PlanetEarth);
  m.SetJulianDate(kDay0 + i);
  m.mData.mObjectCode.SetBytes("SEB  ");
  m.mData.mSystem = 1;
  m.SetLongitudeInSystem(1, 30 + i, false);
  m.mData.mLat = lat;
  m.mData.mErrLat = 0.5f;
  m.mData.mMeasurerCode_ANSI.SetBytes(" AB");
  m.mData.mNote_WIDE.SetText(QStringLiteral("a note"));
  return m;
}

// An average of a feature at a latitude, from counts of positions.
TClassObjectPositionPositionalAverages Average(TPlanet body, int i, float lat) {
  TClassObjectPositionPositionalAverages a(body, _PlanetEarth);
  // The record's own data is written directly, but the averaged values live in a tail that is
  // copied out, changed and set again. The counts 5 for longitude and 3 for latitude differ so
  // that swapped columns would show.
  a.mData.mJulianDate = kDay0 + i;
  a.mData.mSystem = 1;
  a.SetLongitudeInSystem(1, 40 + i, false);
  TAverageTail t = a.Average();
  t.mAvLat = lat;
  t.mAvErrLat = 0.4f;
  t.mNumberOfObsLong = 5;
  t.mNumberOfObsLat = 3;
  t.mAvRegionCode.SetBytes("NT");
  a.SetAverage(t);
  return a;
}

// Every record of a selection file, as read for a list.
std::vector<TClassObjectPositionSelection> ReadSelections(const QString& path, TPlanet body) {
  // The records are copied out one by one, as they must outlive the file object. A record of
  // another class would make the reference dynamic_cast throw. The position in the vector equals
  // the record's index in the file.
  std::vector<TClassObjectPositionSelection> records;
  TClassObjectFileWSE file(body, path, true, false, false);
  EXPECT_TRUE(file.OpenObjectFileForRead());
  for (int i = 0; i < file.GetLength(); ++i)
    records.push_back(dynamic_cast<const TClassObjectPositionSelection&>(*file.GetObjectPosition(i)));
  file.CloseObjectFile();
  return records;
}

// Clears mData only. The averages keep more flags in mData2, so their tests must clear that as
// well to begin with an empty column set.
template <class Columns>
Columns NoColumns(TPlanet body) {
  Columns c(body, false, true);
  c.mData = {};
  return c;
}

// Writes small files of each kind, hands them to the printers and offers a common way to print
// pages to a PDF and get their text back. Modification, offsets and chart shift are handed over as
// pointers, and a null pointer means that none applies.
class PrintedKinds : public testing::Test {
 protected:
  // Makes a new file, lets the given function append records while it is open, and closes it, so
  // that a printer can open the path afterwards.
  template <class File, class Write>
  QString WriteFile(const QString& name, TPlanet body, Write write) {
    const QString path = mDir.file(name);
    File file(body, path, false, true, false);
    EXPECT_TRUE(file.OpenObjectFile());
    write(file);
    EXPECT_TRUE(file.CloseObjectFile());
    return path;
  }
  // Measurement, timing, an additional position, measurement.
  QString SelectionFile(const QString& name, TPlanet body) {
    // Indices 0 and 3 come from measurements, 1 from a timing, and 2 is the record that takes no
    // line. The tests rely on this order, for instance when they expect the printed numbers 1, 2
    // and 4.
    return WriteFile<TClassObjectFileWSE>(name, body, [body](TClassObjectFileWSE& f) {
      EXPECT_TRUE(f.AppendObjectPositionMEA(Measurement(body, 0, -21.5f), QStringLiteral("OBS")));
      EXPECT_TRUE(f.AppendObjectPositionCMT(Timing(body, 1, 0.5f, 250), QStringLiteral("OBS")));
      TClassObjectPositionSelection extra(body, _PlanetEarth);
      extra.mData.mRecordType = _AdditionalPositionRecord;
      extra.mData.mJulianDate = kDay0 + 2;
      EXPECT_TRUE(f.AppendObject(extra));
      EXPECT_TRUE(f.AppendObjectPositionMEA(Measurement(body, 3, 12.0f), QStringLiteral("OBS")));
    });
  }
  // Average, a selection record, average.
  QString AverageFile(const QString& name, TPlanet body, float lat0 = 12.5f, float lat2 = -30.0f) {
    return WriteFile<TClassObjectFilePAV>(name, body, [=](TClassObjectFilePAV& f) {
      EXPECT_TRUE(f.AppendObject(Average(body, 0, lat0)));
      // Built as a complete average and changed only in its record type, so that the type alone
      // decides whether it is printed.
      TClassObjectPositionPositionalAverages other = Average(body, 1, 0);
      other.mData.mRecordType = _SelectionRecord;
      EXPECT_TRUE(f.AppendObject(other));
      EXPECT_TRUE(f.AppendObject(Average(body, 2, lat2)));
    });
  }
  // The columns go in by reference because printing may mark them as old-format, and some tests
  // read that mark. The number n is how many records go on a page. Repeated calls in one test
  // write to the same out.pdf.
  template <class Printer>
  QStringList Print(Printer& printer, typename Printer::TColumns& columns, const std::vector<int>& pages, int n) {
    return PrintToPdf(printer, columns, pages, n, mDir.file(QStringLiteral("out.pdf")));
  }

  testutil::TempFolder mDir;
  TTestPrintEnvironment mEnv;
  TClassObjectPositionModification mMod{_Jupiter};
  TRecordOrientationOffsets mOfs;
  TRecordChartShift mShift;
};

}  // namespace

// ---------------------------------------------------------------- timings

TEST_F(PrintedKinds, TimingColumnsAndCells) {
  const QString path = WriteFile<TClassObjectFileCMT>(QStringLiteral("t.cmt"), _Jupiter, [](TClassObjectFileCMT& f) {
    EXPECT_TRUE(f.AppendObject(Timing(_Jupiter, 0, 0.01f, 0)));
    EXPECT_TRUE(f.AppendObject(Timing(_Jupiter, 1, 2.0f, 12)));
  });
  TCentralMeridianTimingListPrinter printer(mEnv, _Jupiter, path, Range(0, 1), &mMod, nullptr, nullptr);
  auto columns = NoColumns<TClassVisibilityCentralMeridianTimingColumns>(_Jupiter);
  auto& c = columns.mData;
  // Nine columns are switched on, which with the record number makes ten cells. The order of the
  // cells follows the heading, not the order of these flags.
  c.mViewRegionCode = c.mViewErrUT = c.mViewLongSy1 = c.mViewLongSy2 = c.mViewSystem = true;
  c.mViewInstrument = c.mViewEnlargement = c.mViewOrientation = c.mViewChannel_ANSI = true;
  EXPECT_EQ(printer.HeadingLine(columns),
            QStringLiteral("     No.  Rg  ±UT       L1       L2  S  Chan  Inst  Magn  Or  "));
  const auto small = printer.RecordCells(0, Timing(_Jupiter, 0, 0.01f, 0), columns);
  // Kept in a variable because the expected time error is computed from the same record further
  // down.
  const auto t1 = Timing(_Jupiter, 1, 2.0f, 12);
  const auto large = printer.RecordCells(1, t1, columns);
  ASSERT_EQ(small.size(), 10u);
  ASSERT_EQ(large.size(), 10u);
  EXPECT_EQ(small[1].first, QStringLiteral("EZ  "));
  EXPECT_EQ(small[2].first, QStringLiteral("     "));  // an error of 0.01 degrees has no time
  // The expected text comes from the record's own conversion of degrees into minutes. The next
  // check makes sure it is not blank, which would mean the error was too small to show.
  EXPECT_EQ(large[2].first, QString::asprintf("%3.1f  ", t1.GetErrorMinuteUT()));
  EXPECT_NE(large[2].first.trimmed(), QString());
  // The second part of a cell marks the longitude in the system the timing was made in; the other
  // system's value is only converted.
  EXPECT_FALSE(large[3].second);  // L1
  EXPECT_TRUE(large[4].second);   // L2, the timing's system
  EXPECT_EQ(large[5].first, QStringLiteral("2  "));
  EXPECT_EQ(large[6].first, QStringLiteral("   R  "));
  EXPECT_EQ(large[7].first, QStringLiteral("R200  "));
  EXPECT_EQ(small[8].first, QStringLiteral("      "));  // no magnification
  EXPECT_EQ(large[8].first, QStringLiteral("  12  "));
  EXPECT_EQ(large[9].first, QStringLiteral("NV  "));
  const QStringList pages = Print(printer, columns, {1}, 4);
  // Two records at up to 4 per page fit on one page.
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Central meridian timings"))) << pages[0].toStdString();
  EXPECT_TRUE(pages[0].contains(QStringLiteral("File: t.cmt, 2 records")));
  EXPECT_EQ(RecordNumbers(pages[0]), (QList<int>{1, 2}));
}

TEST_F(PrintedKinds, OldTimingFilesPrintNoIdDescriptionOrChannel) {
  const QString path = WriteFile<TClassObjectFileCMT>(QStringLiteral("t.zmp"), _Saturn, [](TClassObjectFileCMT& f) {
    EXPECT_TRUE(f.AppendObject(Timing(_Saturn, 0, 0.5f, 100)));
  });
  TCentralMeridianTimingListPrinter printer(mEnv, _Saturn, path, Range(0, 0), nullptr, nullptr, nullptr);
  ASSERT_TRUE(printer.IsOldFormat());
  auto columns = NoColumns<TClassVisibilityCentralMeridianTimingColumns>(_Saturn);
  // Three columns are switched on that an old timing file does not have, so the heading must come
  // out with the record number alone.
  columns.mData.mViewObjectId_ANSI = columns.mData.mViewObjectDscr_ANSI = columns.mData.mViewChannel_ANSI = true;
  // Printing has to come before the heading is checked: it marks the columns as old-format, and
  // the heading depends on that mark.
  Print(printer, columns, {1}, 4);
  EXPECT_TRUE(columns.IsOldFormat());  // marked while the page was drawn
  EXPECT_EQ(printer.HeadingLine(columns), QStringLiteral("     No.  "));
}

// Offsets in use and not 0 are named in their order; IR in use but 0 is not.
TEST_F(PrintedKinds, TimingDescriptionNamesOffsetsAndPhaseCorrection) {
  const QString path = WriteFile<TClassObjectFileCMT>(QStringLiteral("o.cmt"), _Jupiter, [](TClassObjectFileCMT& f) {
    EXPECT_TRUE(f.AppendObject(Timing(_Jupiter, 0, 0.5f, 100)));
  });
  mOfs.mUseOfsSR = mOfs.mUseOfsNV = mOfs.mUseOfsIR = true;
  // SR and NV get values while IR is in use but stays at 0, so only the first two may appear in
  // the description.
  mOfs.mOfsSR_Deg = 5;
  mOfs.mOfsNV_Deg = -2;
  mMod.mData.mModUsePhaseCorrCMT = true;
  // 0.125 is 12.5 percent and appears in the description without decimals, as 12%.
  mMod.mData.mModPhaseCorrectionCMT = 0.125;
  TCentralMeridianTimingListPrinter printer(mEnv, _Jupiter, path, Range(0, 0), &mMod, &mOfs, nullptr);
  ASSERT_TRUE(printer.LongitudesModified());
  EXPECT_EQ(printer.GetModificationsDescription(),
            QStringLiteral("Modified: Phase correction 12%, SR +5.0°, NV -2.0°"));
  auto columns = NoColumns<TClassVisibilityCentralMeridianTimingColumns>(_Jupiter);
  // With modified longitudes the separate system columns make way for one "L mod" column, and the
  // S column goes too, although its flag is on.
  columns.mData.mViewLongSy2 = columns.mData.mViewSystem = true;
  EXPECT_EQ(printer.HeadingLine(columns), QStringLiteral("     No.    L mod  "));
  const QStringList pages = Print(printer, columns, {1}, 4);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Modified: Phase correction 12%, SR +5.0°, NV -2.0°")));
}

// ---------------------------------------------------------------- selections

// A record from a measurement fills latitude, note and measurer; one from a
// timing fills instrument, magnification and orientation; the rest is blank.
TEST_F(PrintedKinds, SelectionCellsFollowTheSource) {
  const QString path = SelectionFile(QStringLiteral("s.wse"), _Jupiter);
  TSelectionListPrinter printer(mEnv, _Jupiter, path, Range(0, 3), &mMod, nullptr, nullptr);
  auto columns = NoColumns<TClassVisibilitySelectionsColumns>(_Jupiter);
  auto& c = columns.mData;
  // The flags cover cells that only a measurement fills, cells that only a timing fills, and the
  // observer, which both kinds have.
  c.mViewLatitude = c.mViewLatError = c.mViewImageInfo = c.mViewMeasurer = true;
  c.mViewInstrument = c.mViewEnlargement = c.mViewOrientation = c.mViewObserverCode = true;
  EXPECT_EQ(printer.HeadingLine(columns),
            QStringLiteral("     No.    B pg    ±B  Note                              Meas  Inst  Magn  Or  "
                           "Observer          "));
  const auto records = ReadSelections(path, _Jupiter);
  ASSERT_EQ(records.size(), 4u);
  const auto& m = records[0];
  const auto& t = records[1];
  // The cells have fixed widths. The note is padded to 32 characters and followed by two blanks,
  // which is why the timing's empty note below is 34 blanks. An empty cell must keep its width or
  // the columns after it would shift.
  const QStringList fromMeasurement = {
      "       1  ", " -21.5  ", " 0.5  ", QString("a note").leftJustified(32) + "  ", "AB    ",
      "      ",     "      ",   "    ",   QString("OBS").leftJustified(16) + "  "};
  const QStringList fromTiming = {"       2  ",     "        ", "      ",
                                  QString(34, ' '), "      ",   "R200  ",
                                  " 250  ",         "NV  ",     QString("OBS").leftJustified(16) + "  "};
  QStringList got;
  for (const auto& cell : printer.RecordCells(0, m, columns)) got << cell.first;
  EXPECT_EQ(got, fromMeasurement);
  // Emptied before the second record, since the loop only appends.
  got.clear();
  for (const auto& cell : printer.RecordCells(1, t, columns)) got << cell.first;
  EXPECT_EQ(got, fromTiming);
  // No cells at all is how a record says that it takes no line.
  EXPECT_TRUE(printer.RecordCells(2, records[2], columns).empty());
}

// The additional position counts for the page ranges but takes no line.
TEST_F(PrintedKinds, AnAdditionalPositionLeavesItsPageOneLineShort) {
  const QString path = SelectionFile(QStringLiteral("s.wse"), _Jupiter);
  TSelectionListPrinter printer(mEnv, _Jupiter, path, Range(0, 3), &mMod, nullptr, nullptr);
  // Four records at 2 per page give 2 pages. The second page covers records 3 and 4, but record 3
  // is the additional position, so only number 4 is printed.
  ASSERT_EQ(printer.GetNumberOfPages(2), 2);
  TClassVisibilitySelectionsColumns columns(_Jupiter, false, true);
  const QStringList pages = Print(printer, columns, {1, 2}, 2);
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(RecordNumbers(pages[0]), (QList<int>{1, 2}));
  EXPECT_EQ(RecordNumbers(pages[1]), (QList<int>{4}));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("Selection")));
  // The page count follows the records of the range, not the lines that are printed.
  EXPECT_TRUE(pages[1].contains(QStringLiteral("Page 2 of 2")));
}

// A chart's longitude shift alone reads "Longitudes shifted by"; its
// latitude shift changes the heading and the measured latitudes only.
TEST_F(PrintedKinds, SelectionUnderChartShifts) {
  const QString path = SelectionFile(QStringLiteral("s.wse"), _Jupiter);
  mShift.mLongitudeShiftInDeg = 2.5;
  TSelectionListPrinter printer(mEnv, _Jupiter, path, Range(0, 3), &mMod, nullptr, &mShift);
  ASSERT_TRUE(printer.LongitudesModified());
  EXPECT_EQ(printer.GetModificationsDescription(), QStringLiteral("Modified: Longitudes shifted by  +2.5°"));
  // Shift and modification are changed after the printer was made. The new description shows that
  // the printer reads them through the pointers it was given and keeps no copy.
  mShift.mLatitudeShiftInDeg = 1.5;
  // A reference longitude changes the wording: the modified system is named first, with its drift
  // and date, and the chart's shift is added to it.
  mMod.mData.mModLongNull = 100;
  EXPECT_EQ(printer.GetModificationsDescription(),
            QStringLiteral("Modified: System 1: L0 = 100.0°, drift + 0.0000°/day, at 1.1.2025 shifted by  +2.5°, "
                           "Planetographic latitudes shifted by  +1.5°"));
  auto columns = NoColumns<TClassVisibilitySelectionsColumns>(_Jupiter);
  columns.mData.mViewLatitude = true;
  EXPECT_EQ(printer.HeadingLine(columns), QStringLiteral("     No.   B mod  "));
  const auto records = ReadSelections(path, _Jupiter);
  ASSERT_EQ(records.size(), 4u);
  // The record from a measurement, whose unshifted latitude is -21.5.
  const auto& ms = records[0];
  const auto shifted = printer.RecordCells(0, ms, columns);
  ASSERT_EQ(shifted.size(), 2u);
  // The expected value is computed as the list should do it. The check that follows makes sure the
  // shift really changed the text, since two unshifted values would agree as well.
  EXPECT_EQ(shifted[1].first,
            FormatLatitude(ms.GetModifiedLatitude(mShift, mMod), _Jupiter, false).rightJustified(6) + "  ");
  EXPECT_NE(shifted[1].first, QStringLiteral(" -21.5  "));
  // A timing has no measured latitude, so the shift must not fill its cell with a number; the cell
  // stays blank at its full width.
  const auto blank = printer.RecordCells(1, records[1], columns);
  EXPECT_EQ(blank[1].first, QStringLiteral("        "));
}

TEST_F(PrintedKinds, OldSelectionFilesKeepTheChannel) {
  const QString path = WriteFile<TClassObjectFileWSE>(QStringLiteral("s.sel"), _Saturn, [](TClassObjectFileWSE& f) {
    EXPECT_TRUE(f.AppendObjectPositionCMT(Timing(_Saturn, 0, 0.5f, 100), QStringLiteral("OBS")));
  });
  TSelectionListPrinter printer(mEnv, _Saturn, path, Range(0, 0), nullptr, nullptr, nullptr);
  ASSERT_TRUE(printer.IsOldFormat());
  auto columns = NoColumns<TClassVisibilitySelectionsColumns>(_Saturn);
  // Of these old-format cases the channel is where selections differ from timings: the id and
  // description are dropped here too, but the channel stays.
  columns.mData.mViewObjectId_ANSI = columns.mData.mViewObjectDscr_ANSI = columns.mData.mViewChannel_ANSI = true;
  columns.mData.mViewObjectCode = true;
  // The page is printed first because printing sets the old-format mark that the heading below
  // depends on.
  const QStringList pages = Print(printer, columns, {1}, 4);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(printer.HeadingLine(columns), QStringLiteral("     No.   Obj. code  Chan  "));
  EXPECT_EQ(RecordNumbers(pages[0]), (QList<int>{1}));
}

// ---------------------------------------------------------------- averages

TEST_F(PrintedKinds, AverageColumnsAndOnlyAveragesTakeALine) {
  const QString path = AverageFile(QStringLiteral("a.pav"), _Jupiter);
  TPositionalAveragesListPrinter printer(mEnv, _Jupiter, path, Range(0, 2), &mMod, nullptr, nullptr);
  auto columns = NoColumns<TClassVisibilityPositionalAveragesColumns>(_Jupiter);
  // NoColumns leaves the flags in mData2 alone, so they are cleared here before two of them are
  // switched on.
  columns.mData2 = {};
  columns.mData2.mViewRegionCode = columns.mData2.mViewNumberOfObjPosLat = true;
  columns.mData.mViewNumberOfObjPosLong = columns.mData.mViewLatitude = columns.mData.mViewLatError = true;
  EXPECT_EQ(printer.HeadingLine(columns), QStringLiteral("     No.  Rg     n L    B pg    ±B     n B  "));
  QStringList got;
  // The cells are made from an average built in memory; the file is needed for the pages further
  // down.
  for (const auto& cell : printer.RecordCells(0, Average(_Jupiter, 0, 12.5f), columns)) got << cell.first;
  // Both counts appear, 5 for longitude and 3 for latitude, and a positive latitude is printed
  // with its sign.
  EXPECT_EQ(got, (QStringList{"       1  ", "NT  ", "     5  ", " +12.5  ", " 0.4  ", "     3  "}));
  const QStringList pages = Print(printer, columns, {1}, 4);
  ASSERT_EQ(pages.size(), 1);
  // The numbers are positions in the file, so the skipped record leaves a gap between 1 and 3. The
  // header line still counts all 3 records.
  EXPECT_EQ(RecordNumbers(pages[0]), (QList<int>{1, 3}));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Positional averages")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("File: a.pav, 3 records")));
}

TEST_F(PrintedKinds, AverageLatitudeUnderAChartShift) {
  const QString path = AverageFile(QStringLiteral("a.pav"), _Mars);
  mShift.mLatitudeShiftInDeg = 2;
  // The fixture's modification belongs to Jupiter, so Mars needs one of its own.
  TClassObjectPositionModification mod(_Mars);
  TPositionalAveragesListPrinter printer(mEnv, _Mars, path, Range(0, 2), &mod, nullptr, &mShift);
  // A latitude shift alone leaves the longitudes unmodified, yet there is still a description to
  // print. For Mars it says "Latitudes", where Jupiter has "Planetographic latitudes".
  EXPECT_FALSE(printer.LongitudesModified());
  EXPECT_EQ(printer.GetModificationsDescription(), QStringLiteral("Modified: Latitudes shifted by  +2.0°"));
  auto columns = NoColumns<TClassVisibilityPositionalAveragesColumns>(_Mars);
  columns.mData2 = {};
  columns.mData.mViewLatitude = true;
  // Only the latitude was switched on. For Mars the columns tS, hS and Ls follow without any flag,
  // which makes five cells with the record number.
  EXPECT_EQ(printer.HeadingLine(columns), QStringLiteral("     No.   B mod     tS   hS   Ls  "));
  const auto a = Average(_Mars, 0, 12.5f);
  const auto cells = printer.RecordCells(0, a, columns);
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(cells[1].first, FormatLatitude(a.GetModifiedLatitude(mShift, mod), _Mars, false).rightJustified(6) + "  ");
}

TEST_F(PrintedKinds, OldAverageFilesDropOnlyTheObjectId) {
  const QString path = WriteFile<TClassObjectFilePAV>(QStringLiteral("a.mit"), _Saturn, [](TClassObjectFilePAV& f) {
    EXPECT_TRUE(f.AppendObject(Average(_Saturn, 0, 10)));
  });
  TPositionalAveragesListPrinter printer(mEnv, _Saturn, path, Range(0, 0), nullptr, nullptr, nullptr);
  ASSERT_TRUE(printer.IsOldFormat());
  auto columns = NoColumns<TClassVisibilityPositionalAveragesColumns>(_Saturn);
  // Three of the four flags are on, but the heading shows only the object code and the region. The
  // third, the object id, is dropped for the old format.
  columns.mData2 = {true, true, true, false};
  Print(printer, columns, {1}, 4);
  EXPECT_EQ(printer.HeadingLine(columns), QStringLiteral("     No.   Obj. code  Rg  "));
}

// ---------------------------------------------------------------- shared rules

// The Sun's altitude needs the record's own latitude: the measured one of a
// selection, the averaged one of an average. A timing has none (the bytes in
// its place are instrument data), so only its local time is shown.
TEST_F(PrintedKinds, MarsSunColumnsTakeTheRecordsOwnLatitude) {
  const QString sel = SelectionFile(QStringLiteral("m.wse"), _Mars);
  TClassObjectPositionModification mod(_Mars);
  TSelectionListPrinter selections(mEnv, _Mars, sel, Range(0, 3), &mod, nullptr, nullptr);
  // No column is switched on, so the record number and the three Mars columns remain: index 1 is
  // tS, 2 is hS and 3 is Ls.
  auto wse = NoColumns<TClassVisibilitySelectionsColumns>(_Mars);
  EXPECT_EQ(selections.HeadingLine(wse), QStringLiteral("     No.     tS   hS   Ls  "));
  const auto records = ReadSelections(sel, _Mars);
  ASSERT_EQ(records.size(), 4u);
  const auto measured = selections.RecordCells(0, records[0], wse);
  const auto timed = selections.RecordCells(1, records[1], wse);
  ASSERT_EQ(measured.size(), 4u);
  ASSERT_EQ(timed.size(), 4u);
  // The measurement has a latitude and so gets an altitude, while the timing gets a local time and
  // a blank altitude.
  EXPECT_NE(measured[2].first.trimmed(), QString());
  EXPECT_NE(timed[1].first.trimmed(), QString());
  EXPECT_EQ(timed[2].first, QStringLiteral("     "));

  TPositionalAveragesListPrinter averages(mEnv, _Mars, AverageFile(QStringLiteral("m.pav"), _Mars), Range(0, 2), &mod,
                                          nullptr, nullptr);
  auto pav = NoColumns<TClassVisibilityPositionalAveragesColumns>(_Mars);
  pav.mData2 = {};
  // Only the latitude changes between calls, so a different altitude can come from nothing else.
  const auto altitudeAt = [&](float lat) { return averages.RecordCells(0, Average(_Mars, 0, lat), pav)[2].first; };
  EXPECT_NE(altitudeAt(0), altitudeAt(60));
  // 10000 cannot be a latitude, so the altitude is left blank. The local time does not depend on
  // latitude and must be the same as for a valid one.
  EXPECT_EQ(altitudeAt(10000), QStringLiteral("     "));
  EXPECT_EQ(averages.RecordCells(0, Average(_Mars, 0, 10000), pav)[1].first,
            averages.RecordCells(0, Average(_Mars, 0, 60), pav)[1].first);
}

// A reference longitude is an angle: 360 and 720 modify nothing, 359.95 does,
// alike for the page's columns and its description line.
TEST_F(PrintedKinds, AReferenceLongitudeOf360IsNoModification) {
  const QString path = SelectionFile(QStringLiteral("s.wse"), _Jupiter);
  auto columns = NoColumns<TClassVisibilitySelectionsColumns>(_Jupiter);
  columns.mData.mViewLongSy1 = columns.mData.mViewSystem = true;
  const struct {
    double longNull;
    bool modified;
  } cases[] = {{0, false}, {360, false}, {359.95, true}, {720, false}};
  for (const auto& c : cases) {
    // Set before both printers are made, so that each pass begins with its own reference
    // longitude.
    mMod.mData.mModLongNull = c.longNull;
    TSelectionListPrinter printer(mEnv, _Jupiter, path, Range(0, 3), &mMod, nullptr, nullptr);
    // This printer is asked only whether longitudes are modified and prints nothing, so the
    // selection file's path serves for it as well.
    TCentralMeridianTimingListPrinter timings(mEnv, _Jupiter, path, Range(0, 0), &mMod, nullptr, nullptr);
    EXPECT_EQ(printer.LongitudesModified(), c.modified) << c.longNull;
    EXPECT_EQ(timings.LongitudesModified(), c.modified) << c.longNull;
    // Without a modification the L1 and S columns stay; with one they are replaced by "L mod". A
    // full turn must therefore not change the heading.
    EXPECT_EQ(printer.HeadingLine(columns),
              c.modified ? QStringLiteral("     No.    L mod  ") : QStringLiteral("     No.       L1  S  "));
    const QStringList pages = Print(printer, columns, {1}, 4);
    ASSERT_EQ(pages.size(), 1);
    // The description line has to agree with the heading, or a page could show modified columns
    // without saying so.
    EXPECT_EQ(pages[0].contains(QStringLiteral("Modified:")), c.modified) << c.longNull;
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Positions not modified"))) << c.longNull;
  }
}

// Printing opens the file for reading only: its bytes and time stay, also
// when the file may not be written at all.
TEST_F(PrintedKinds, PrintingNeverWritesTheFile) {
  const QString wse = SelectionFile(QStringLiteral("s.wse"), _Jupiter);
  const QString pav = AverageFile(QStringLiteral("a.pav"), _Jupiter);
  const QString cmt = WriteFile<TClassObjectFileCMT>(QStringLiteral("t.cmt"), _Jupiter, [](TClassObjectFileCMT& f) {
    EXPECT_TRUE(f.AppendObject(Timing(_Jupiter, 0, 0.5f, 100)));
  });
  // Joins a SHA-256 hash of the contents with the time of last change in milliseconds. The time
  // also reveals a rewrite with identical bytes.
  const auto fingerprint = [](const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex() + ' ' +
           QByteArray::number(QFileInfo(path).lastModified().toMSecsSinceEpoch());
  };
  // The write permission is taken away before the first fingerprint, so a printer that needed
  // write access would fail to read its records.
  for (const QString& path : {wse, pav, cmt}) QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
  const QByteArray before[] = {fingerprint(wse), fingerprint(pav), fingerprint(cmt)};
  TSelectionListPrinter selections(mEnv, _Jupiter, wse, Range(0, 3), &mMod, nullptr, nullptr);
  TClassVisibilitySelectionsColumns wseColumns(_Jupiter, false, true);
  // value(0) gives an empty string when no page came out, so the comparison fails without reading
  // past the end of the list.
  EXPECT_EQ(RecordNumbers(Print(selections, wseColumns, {1}, 10).value(0)), (QList<int>{1, 2, 4}));
  TPositionalAveragesListPrinter averages(mEnv, _Jupiter, pav, Range(0, 2), &mMod, nullptr, nullptr);
  TClassVisibilityPositionalAveragesColumns pavColumns(_Jupiter, false, true);
  EXPECT_EQ(RecordNumbers(Print(averages, pavColumns, {1}, 10).value(0)), (QList<int>{1, 3}));
  TCentralMeridianTimingListPrinter timings(mEnv, _Jupiter, cmt, Range(0, 0), &mMod, nullptr, nullptr);
  TClassVisibilityCentralMeridianTimingColumns cmtColumns(_Jupiter, false, true);
  EXPECT_EQ(RecordNumbers(Print(timings, cmtColumns, {1}, 10).value(0)), (QList<int>{1}));
  EXPECT_EQ(fingerprint(wse), before[0]);
  EXPECT_EQ(fingerprint(pav), before[1]);
  EXPECT_EQ(fingerprint(cmt), before[2]);
}

// A page drawn into an image carries ink: the header, the rules and the lines.
TEST_F(PrintedKinds, APageRendersIntoAnImage) {
  const QString path = SelectionFile(QStringLiteral("s.wse"), _Jupiter);
  TSelectionListPrinter printer(mEnv, _Jupiter, path, Range(0, 3), &mMod, nullptr, nullptr);
  TClassVisibilitySelectionsColumns columns(_Jupiter, false, true);
  QImage image(1240, 1754, QImage::Format_RGB32);  // A4 at 150 dots per inch
  // Qt's gray counts neither as dark nor as white below, so both counts depend on what the printer
  // paints.
  image.fill(Qt::gray);
  {
    // The inner block ends the painter before the pixels are read.
    QPainter painter(&image);
    // The rectangle is the print area in pixels. Its left and top of 118 are 20 mm at 150 dots per
    // inch, as 20 * 150 / 25.4 = 118.1. The function passed in supplies the columns and ignores
    // the planet, since one set serves here.
    ASSERT_TRUE(printer.PrintPage(
        1, painter, {118, 118, 1122, 1636}, 150, QStringLiteral("Liberation Mono"), 8, 10,
        [&columns](TPlanet) -> TClassVisibilitySelectionsColumns& { return columns; }, nullptr));
  }
  int dark = 0, white = 0;
  for (int y = 118; y < 1636; ++y) {
    // An RGB32 image holds one QRgb for each pixel, so a row can be read as an array; this is much
    // faster than calling pixel for each point.
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 118; x < 1122; ++x) {
      dark += qGray(line[x]) < 96;
      white += qGray(line[x]) == 255;
    }
  }
  EXPECT_GT(dark, 2000);                                                 // text and rules
  // The area is 1122 - 118 = 1004 wide and 1636 - 118 = 1518 high. More than half of it must be
  // white, which text on the gray ground alone could not give.
  EXPECT_GT(white, 1004 * 1518 / 2);                                     // the area was filled white
  EXPECT_EQ(qGray(image.pixel(50, 50)), qGray(QColor(Qt::gray).rgb()));  // nothing outside the area
}
