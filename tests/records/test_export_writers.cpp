// The export writers: file names, the dBASE III bytes and an independent
// reader, CSV read back by Python's csv module, the fixed-column and the
// printable layouts, the overwrite question and failures.

#include "astro/ephemeris_parameter.h"
#include "export_test_support.h"
#include "platform/format_settings.h"
#include "record_bytes.h"
#include "records/position_modification.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

using namespace exporttest;

namespace {

TExportColumnList TwoColumns() {
  return {TExportColumnDescriptionRecord::Make("Nr", 'N', 4, 0, "Number"),
          TExportColumnDescriptionRecord::Make("Note", 'C', 6, 0, "A note")};
}

// Gives each test its own folder and its own export context, so a question, text function or
// planet set in one test does not reach the next.
class ExportWriters : public ::testing::Test {
 protected:
  // The decimal separator lives outside the fixture, so a test that sets it would otherwise change
  // the numbers and CSV separators of later tests. The null character withdraws that choice.
  void TearDown() override { platform::SetDecimalSeparator(QChar()); }
  QString Path(const QString& name) const { return mDir.filePath(name); }
  // QTemporaryDir deletes the folder with its contents when the fixture is destroyed, so files
  // left by a failed test need no cleanup.
  QTemporaryDir mDir;
  TExportContext mContext = Context();
};

}  // namespace

// The dots of the source name turn into underscores, and its folder or drive prefix is dropped.
// DBF names are also put in upper case and cut to eight characters: "2024-01-05.mea" becomes
// "2024-01-05_mea" and then "2024-01-". Blanks around the target folder are ignored, its separator
// style is kept and not doubled, and an empty folder yields a bare file name.
TEST_F(ExportWriters, FileNamesFollowTheSourceNameInEveryFormat) {
  struct Case {
    TExportType type;
    QString dir, source, expected;
  } cases[] = {
      {_ExportPRT, "D:\\out", "C:\\data\\2024-01-05.mea", "D:\\out\\2024-01-05_mea_UTF8.TXT"},
      {_ExportTXT, "D:\\out", "C:\\data\\2024-01-05.mea", "D:\\out\\2024-01-05_mea.TXT"},
      {_ExportCSV, "D:\\out\\", "C:\\data\\2024-01-05.mea", "D:\\out\\2024-01-05_mea.CSV"},
      {_ExportDBF, "D:\\out", "C:\\data\\2024-01-05.mea", "D:\\out\\2024-01-.DBF"},
      {_ExportDBF, "", "a.b.c.mea", "A_B_C_ME.DBF"},
      {_ExportDBF, " /tmp/x ", "/home/u/ab.mea", "/tmp/x/AB_MEA.DBF"},
      {_ExportTXT, "", "a.b.c.mea", "a_b_c_mea.TXT"},
      {_ExportCSV, "/out/", "C:a.b.c.mea", "/out/a_b_c_mea.CSV"},
      {_ExportPRT, "/out", "/x/a.b.c.mea", "/out/a_b_c_mea_UTF8.TXT"},
  };
  for (const Case& c : cases) {
    auto writer = NewObjectPositionExportWriter(c.type, mContext, _odMeasurement, nullptr, nullptr, nullptr);
    EXPECT_EQ(writer->GetExportFileName(c.dir, c.source), c.expected) << c.source.toStdString();
  }
}

// Daily files differ only after the eighth character, so cutting alone would give them all
// "2024-01-". A later source keeps six characters and takes "~1", "~2" and so on, which again
// makes eight.
TEST_F(ExportWriters, DbfNamesOfOneRunNeverCollide) {
  TExportNameRegistry names;
  // The registry belongs to the test and the context only points to it, so it is declared before
  // the writer and outlives it.
  mContext.dbfNames = &names;
  TExportDbfWriter writer(mContext);
  EXPECT_EQ(writer.GetExportFileName("/o", "/d/2024-01-05.mea"), "/o/2024-01-.DBF");
  EXPECT_EQ(writer.GetExportFileName("/o", "/d/2024-01-06.mea"), "/o/2024-0~1.DBF");
  EXPECT_EQ(writer.GetExportFileName("/o", "/d/2024-01-07.mea"), "/o/2024-0~2.DBF");
  // Asking again for a source gives the name it already has.
  EXPECT_EQ(writer.GetExportFileName("/o", "/d/2024-01-05.mea"), "/o/2024-01-.DBF");
  EXPECT_EQ(writer.GetExportFileName("/o", "/d/2024-01-06.mea"), "/o/2024-0~1.DBF");
}

// The first row is narrower than its columns and the second wider, so one file shows both padding
// and cutting.
TEST_F(ExportWriters, DbfBytesFollowTheTableLayout) {
  TExportDbfWriter writer(mContext);
  ASSERT_TRUE(Export(writer, Path("t.dbf"), TwoColumns(), {{"  12", "ab"}, {"12345", "abcdefgh"}}));
  const QByteArray b = ReadAll(Path("t.dbf"));
  // 32 header bytes, two descriptors of 32, the mark that ends them, two records of 11 and the end
  // mark: 120 bytes in all.
  ASSERT_EQ(b.size(), 32 + 2 * 32 + 1 + 2 * 11 + 1);
  using recordbytes::Get;
  EXPECT_EQ(uint8_t(b[0]), 0x03);
  // The year is stored as its distance from 1900: 2024 gives 124, which is 0x7C, followed by month
  // 3 and day 15.
  EXPECT_EQ(QByteArray(b.constData() + 1, 3), QByteArray("\x7C\x03\x0F"));  // 2024-03-15
  EXPECT_EQ(Get<uint32_t>(b, 4), 2u);
  // The header length includes the descriptors and their end mark, 64 + 33 = 97, and so is also
  // the offset of the first record.
  EXPECT_EQ(Get<uint16_t>(b, 8), 2 * 32 + 33);
  // The extra byte is the deletion flag in front of every record; a reader that steps by 10
  // instead of 11 would drift out of place.
  EXPECT_EQ(Get<uint16_t>(b, 10), 1 + 4 + 6);
  EXPECT_EQ(b.mid(12, 17), QByteArray(17, '\0'));
  EXPECT_EQ(uint8_t(b[29]), 0x02);  // language driver: code page 850, as the rows are written
  EXPECT_EQ(b.mid(30, 2), QByteArray(2, '\0'));
  // Descriptor of "Nr": name, type, length, decimals.
  EXPECT_EQ(b.mid(32, 11), QByteArray("NR\0\0\0\0\0\0\0\0\0", 11));
  // Within a descriptor the type is at offset 11, the length at 16 and the decimals at 17. The
  // first descriptor starts at 32, which gives 43, 48 and 49; the second starts at 64, which gives
  // 75 and 80.
  EXPECT_EQ(b[43], 'N');
  EXPECT_EQ(uint8_t(b[48]), 4);
  EXPECT_EQ(uint8_t(b[49]), 0);
  EXPECT_EQ(b.mid(64, 11), QByteArray("NOTE\0\0\0\0\0\0\0", 11));
  EXPECT_EQ(b[75], 'C');
  EXPECT_EQ(uint8_t(b[80]), 6);
  EXPECT_EQ(b[96], '\x0D');
  // The leading blank is the deletion flag of a live record. "ab" is filled with blanks to its six
  // characters.
  EXPECT_EQ(b.mid(97, 11), QByteArray("   12ab    "));
  // Cells that are too long lose their end, numbers included: "12345" is stored as "1234" in the
  // column of width 4. Letting it run over would shift every later field.
  EXPECT_EQ(b.mid(108, 11), QByteArray(" 1234abcdef"));
  EXPECT_EQ(b.back(), '\x1A');
}

TEST_F(ExportWriters, AnEmptyDbfExportIsHeaderDescriptorsAndMarks) {
  TExportDbfWriter writer(mContext);
  ASSERT_TRUE(Export(writer, Path("e.dbf"), TwoColumns(), {}));
  const QByteArray b = ReadAll(Path("e.dbf"));
  // 32 + 64 + 1 + 1 = 98 bytes; the later tests use the same sum as the size of a file before its
  // records.
  EXPECT_EQ(b.size(), 32 * 2 + 34);
  EXPECT_EQ(recordbytes::Get<uint32_t>(b, 4), 0u);
  EXPECT_EQ(b.right(2), QByteArray("\x0D\x1A"));
}

TEST_F(ExportWriters, AStoppedDbfExportCountsTheRecordsItHolds) {
  TExportDbfWriter writer(mContext);
  // Three announced, the source gives only one: the export stops early.
  EXPECT_FALSE(Export(writer, Path("s.dbf"), TwoColumns(), {{"1", "x"}}, "/d/a.mea", 3));
  const QByteArray b = ReadAll(Path("s.dbf"));
  // The count in the header is that of the records written, not the three announced; otherwise a
  // reader would look for records beyond the end of the file.
  EXPECT_EQ(recordbytes::Get<uint32_t>(b, 4), 1u);
  EXPECT_EQ(b.size(), 32 * 2 + 34 + 11);
}

// Names are put in upper case, characters other than letters, digits and underscores become
// underscores, and ten characters are the limit. The calls share one list and depend on their
// order, since each name returned counts as taken for the next.
TEST_F(ExportWriters, DbfFieldNamesAreValidAndUnique) {
  std::vector<QByteArray> used;
  EXPECT_EQ(DbfFieldName("-10.0_10.0", used), "_10_0_10_0");
  // A repeated name gets "_1", and the stem is shortened to make room: "_10_0_10" has eight
  // characters, so the result has exactly ten.
  EXPECT_EQ(DbfFieldName("-10.0_10.0", used), "_10_0_10_1");
  EXPECT_EQ(DbfFieldName("Lat.", used), "LAT_");
  EXPECT_EQ(DbfFieldName("ABCDEFGHIJK", used), "ABCDEFGHIJ");
  // An empty title still needs a field name, so a plain "F" stands in.
  EXPECT_EQ(DbfFieldName("", used), "F");
  EXPECT_EQ(DbfFieldName("Länge", used), "L_NGE");
}

TEST_F(ExportWriters, DbfReadsBackInAnIndependentReader) {
  const QString python = PythonWith("dbfread");
  if (python.isEmpty()) GTEST_SKIP() << "python3-dbfread is not installed (scripts/install-deps.sh installs it)";
  TExportColumnList columns{TExportColumnDescriptionRecord::Make("-5.0_5.0", 'N', 9, 3, "Drift"),
                            TExportColumnDescriptionRecord::Make("-5.0_5.0", 'N', 9, 3, "Drift"),
                            TExportColumnDescriptionRecord::Make("Object", 'C', 10, 0, "Object")};
  TExportDbfWriter writer(mContext);
  // The two drift columns share a title on purpose. The reader keeps each record as a dictionary,
  // so without distinct field names one of the two values would be lost. The "ä" comes back only
  // if the language driver byte and the encoding of the rows agree.
  ASSERT_TRUE(Export(writer, Path("r.dbf"), columns,
                     {{"   -1.250", "    0.500", "GRS  ä"}, {"    2.000", "  -12.125", "WOS"}}));
  const QString script = R"(
import sys, dbfread
t = dbfread.DBF(sys.argv[1])  # the code page comes from the file's language driver
print(len(t), t.field_names)
for r in t: print(list(r.values()))
)";
  // "_5_0_5_0" has eight characters, so the suffix "_1" fits without shortening the stem. The
  // blanks inside "GRS  ä" survive, while the padding at the end of the field is removed by the
  // reader.
  EXPECT_EQ(RunPython(python, script, {Path("r.dbf")}).toStdString(),
            "2 ['_5_0_5_0', '_5_0_5_0_1', 'OBJECT']\n"
            "[-1.25, 0.5, 'GRS  ä']\n"
            "[2.0, -12.125, 'WOS']\n");
}

TEST_F(ExportWriters, CsvCellsReadBackUnchanged) {
  const QString python = PythonWith("csv");
  // The csv module belongs to Python's standard library, so its absence is a failure here and not
  // a reason to skip, unlike dbfread above.
  ASSERT_FALSE(python.isEmpty());
  struct Case {
    QChar decimal, separator;
  } cases[] = {{'.', ','}, {',', ';'}};
  // With a decimal comma the cells are separated by semicolons, so that 1,5 is not read as two
  // cells.
  for (const Case& c : cases) {
    platform::SetDecimalSeparator(c.decimal);
    EXPECT_EQ(CsvSeparator(), c.separator);
    TExportCsvWriter writer(mContext);
    // The leading blanks imitate a number padded to its column width. They are expected to be gone
    // when read back, while the text cells must return character for character.
    const QString number = QStringLiteral("  1") + c.decimal + QStringLiteral("5");
    ASSERT_TRUE(Export(writer, Path("c.csv"), TwoColumns(),
                       {{number, "a,b;c"}, {"7", "say \"hi\""}, {"8", "two\r\nlines"}, {"9", ""}}));
    // Opening with newline='' stops Python from translating line ends, so the CR LF inside the
    // cell "two\r\nlines" reaches the csv reader as it was written.
    const QString script = QStringLiteral(R"(
import sys, csv
with open(sys.argv[1], newline='', encoding='cp1252') as f:
  for row in csv.reader(f, delimiter='%1'): print(repr(row))
)")
                               .arg(c.separator);
    EXPECT_EQ(RunPython(python, script, {Path("c.csv")}),
              QStringLiteral("['Nr', 'Note']\n['1") + c.decimal +
                  QStringLiteral("5', 'a,b;c']\n['7', 'say \"hi\"']\n['8', 'two\\r\\nlines']\n['9', '']\n"));
    const QByteArray raw = ReadAll(Path("c.csv"));
    // The parsed result cannot show whether a cell was quoted, so the raw bytes are checked as
    // well: titles stand in quotes, and a quote inside a cell is doubled.
    EXPECT_TRUE(raw.contains(QStringLiteral("\"Nr\"%1\"Note\"\r\n").arg(c.separator).toLatin1()));
    EXPECT_TRUE(raw.contains("\"say \"\"hi\"\"\""));
  }
}

// Each column is as wide as the larger of its declared width and its title, here 4, 9 and 11, with
// one blank between columns and everything aligned to the right.
TEST_F(ExportWriters, FixedColumnTextAlignsTitlesAndCells) {
  TExportColumnList columns{TExportColumnDescriptionRecord::Make("Nr", 'N', 4, 0, "Number"),
                            TExportColumnDescriptionRecord::Make("LongTitle", 'C', 3, 0, "x"),
                            TExportColumnDescriptionRecord::Make("ExactlyElev", 'N', 2, 0, "")};
  TExportFormattedTextWriter writer(mContext);
  ASSERT_TRUE(Export(writer, Path("f.txt"), columns, {{"  12", "ab ", "7"}, {"123456", "Ü", "12"}}));
  // "ab " keeps its trailing blank and gets six blanks in front to fill nine places. "123456" is
  // wider than its four places but is not cut, as it would be in a DBF file; the rest of that line
  // moves two places to the right. "Ü" is written as the single byte 0xDC.
  EXPECT_EQ(ReadAll(Path("f.txt")), QByteArray("  Nr LongTitle ExactlyElev\r\n"
                                               "  12       ab            7\r\n"
                                               "123456         \xDC          12\r\n"));
}

TEST_F(ExportWriters, PrintableTextHasItsHeaderRecordsAndClosingRule) {
  TClassExportFile_PrintableText writer(mContext, _odMeasurement, nullptr, nullptr, nullptr);
  ASSERT_TRUE(Export(writer, Path("p.txt"), TwoColumns(), {{"  12", "Größe "}, {"   3", "x"}}, "C:\\d\\x.mea"));
  const QByteArray b = ReadAll(Path("p.txt"));
  // The UTF-8 byte order mark takes three bytes, which is why the text is read from offset 3 here
  // and in the tests below.
  ASSERT_TRUE(b.startsWith("\xEF\xBB\xBF"));
  const QString text = QString::fromUtf8(b.mid(3));
  // Columns are two blanks apart and the rules are 12 characters long. "Number" is cut to "Numb"
  // to fit its column, and the short last cell "x" is not padded.
  EXPECT_EQ(text, QStringLiteral("------------\r\n"
                                 "Taliskor 1.2.3 (Jupiter), [_DlgPrintListHeaderPrintoutMEA], JD2460384.917\r\n"
                                 "File: x.mea, 42 records, last changed JD2460000.500\r\n"
                                 "------------\r\n"
                                 "\r\n"
                                 "Numb  A note\r\n"
                                 "------------\r\n"
                                 "\r\n"
                                 "  12  Größe \r\n"
                                 "   3  x\r\n"
                                 "\r\n"
                                 "------------\r\n"));
}

// Guards against a line buffer of fixed size and against cutting a line in the middle of a
// multi-byte character.
TEST_F(ExportWriters, PrintableLinesOfManyColumnsStayWhole) {
  TExportColumnList columns;
  QStringList cells;
  for (int i = 0; i < 31; ++i) {
    columns.push_back(TExportColumnDescriptionRecord::Make(QString("C%1").arg(i), 'C', 32, 0, "Ω"));
    cells << QString(32, QChar(0x20AC));  // three UTF-8 bytes each
  }
  TClassExportDriftDataFile_PrintableText writer(mContext);
  ASSERT_TRUE(Export(writer, Path("w.txt"), columns, {cells}, "/d/f.xyz"));
  const QStringList lines = QString::fromUtf8(ReadAll(Path("w.txt")).mid(3)).split("\r\n");
  // 992 characters of cells and 60 of gaps make 1052. The rule counts characters, not UTF-8 bytes,
  // or it would be far longer than the lines it frames.
  const int w = 31 * 32 + 30 * 2;
  EXPECT_EQ(lines[0], QString(w, '-'));
  EXPECT_EQ(lines[1], "Taliskor 1.2.3 (Jupiter), , JD2460384.917");  // no kind for an unknown file
  EXPECT_EQ(lines[5], (QStringList(31, "Ω" + QString(31, ' '))).join("  "));
  EXPECT_EQ(lines[8], cells.join("  "));
  // The line takes 992 * 3 + 60 = 3036 bytes, so the comparison above really covers a line beyond
  // 2047 bytes.
  EXPECT_GT(lines[8].toUtf8().size(), 2047);
}

// Single drifts are named by the choice of writer, even for a .mea source; for drift data the
// extension of the source decides, in either case of letters.
TEST_F(ExportWriters, DriftFamiliesNameTheirKindAndHaveNoModificationLine) {
  struct Case {
    bool singleDrift;
    QString source, kind;
  } cases[] = {
      {true, "/d/x.mea", "[_DlgPrintListHeaderPrintoutSingleDrifts]"},
      {false, "/d/x.DDF", "[_DlgPrintListHeaderPrintoutDriftData]"},
      {false, "/d/x.daf", "[_DlgPrintListHeaderPrintoutDriftAverages]"},
  };
  for (const Case& c : cases) {
    auto writer = c.singleDrift ? NewSingleDriftExportWriter(_ExportPRT, mContext)
                                : NewDriftDataExportWriter(_ExportPRT, mContext);
    ASSERT_TRUE(Export(*writer, Path("d.txt"), TwoColumns(), {}, c.source));
    const QStringList lines = QString::fromUtf8(ReadAll(Path("d.txt")).mid(3)).split("\r\n");
    EXPECT_EQ(lines[1], "Taliskor 1.2.3 (Jupiter), " + c.kind + ", JD2460384.917");
    // A modification line would stand at index 3 and push the titles to index 6.
    EXPECT_EQ(lines[5], "Numb  A note");  // the titles are the sixth line
  }
}

TEST_F(ExportWriters, TheOverwriteQuestionDecidesWhatHappens) {
  struct Case {
    TOverwriteAnswer answer;
    bool opened, cancel, cancelAll, overwriteAll;
  } cases[] = {
      {TOverwriteAnswer::Yes, true, false, false, false},
      {TOverwriteAnswer::YesToAll, true, false, false, true},
      {TOverwriteAnswer::No, false, true, false, false},
      {TOverwriteAnswer::Cancel, false, false, true, false},
  };
  for (const Case& c : cases) {
    // The file is written anew for each case because the accepted answers replace it.
    QFile old(Path("o.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QString asked;
    // The function holds references to this pass's variables, so it must be set again in each pass
    // and not be called after it.
    mContext.askOverwrite = [&](const QString& q) { return asked = q, c.answer; };
    TExportCsvWriter writer(mContext);
    // The flag starts as true to prove that OpenExportFile clears it; Yes, YesToAll and Cancel
    // must all leave it false.
    bool cancel = true, cancelAll = false, overwriteAll = false;
    EXPECT_EQ(writer.OpenExportFile(Path("o.csv"), cancel, cancelAll, overwriteAll), c.opened);
    EXPECT_EQ(asked, "Replace \"" + Path("o.csv") + "\"?");
    EXPECT_EQ(cancel, c.cancel);
    EXPECT_EQ(cancelAll, c.cancelAll);
    EXPECT_EQ(overwriteAll, c.overwriteAll);
    // Opening alone does not touch the old file; the new content takes its place at the close. The
    // header makes sure that it differs from "old".
    if (c.opened) {
      ASSERT_TRUE(writer.WriteHeader(TwoColumns(), 0, "", 0, 0));
      ASSERT_TRUE(writer.CloseExportFile());
    }
    EXPECT_EQ(ReadAll(Path("o.csv")) == "old", !c.opened);
  }
  // Without a question when told to skip it or when overwriting all.
  int questions = 0;
  // The answer No would make the opening fail, so a question asked by mistake shows both in the
  // result and in the count.
  mContext.askOverwrite = [&](const QString&) { return ++questions, TOverwriteAnswer::No; };
  bool cancel = false, cancelAll = false, overwriteAll = true;
  EXPECT_TRUE(TExportCsvWriter(mContext).OpenExportFile(Path("o.csv"), cancel, cancelAll, overwriteAll));
  mContext.skipOverwriteQuestions = true;
  overwriteAll = false;
  EXPECT_TRUE(TExportCsvWriter(mContext).OpenExportFile(Path("o.csv"), cancel, cancelAll, overwriteAll));
  EXPECT_EQ(questions, 0);
}

// New content goes under the final name only when the close succeeds, so every way of ending
// before that must leave the earlier file readable.
TEST_F(ExportWriters, AFailedExportNeverReplacesTheEarlierFile) {
  QFile old(Path("k.TXT"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("earlier export");
  old.close();
  {
    // A writer dropped before its close (a crash, an exception) leaves the old file.
    TExportFormattedTextWriter writer(mContext);
    bool cancel = false, cancelAll = false, overwriteAll = true;
    ASSERT_TRUE(writer.OpenExportFile(Path("k.TXT"), cancel, cancelAll, overwriteAll));
    ASSERT_TRUE(writer.WriteHeader(TwoColumns(), 0, "", 0, 0));
  }
  EXPECT_EQ(ReadAll(Path("k.TXT")), "earlier export");
  // A missing folder is made; one that cannot be made reports the failure at once.
  TExportFormattedTextWriter writer(mContext);
  bool cancel = false, cancelAll = false, overwriteAll = true;
  ASSERT_TRUE(writer.OpenExportFile(Path("new/dir/k.TXT"), cancel, cancelAll, overwriteAll));
  // A close without a header or a record still succeeds and leaves a file in the new folder.
  EXPECT_TRUE(writer.CloseExportFile());
  EXPECT_TRUE(QFile::exists(Path("new/dir/k.TXT")));
  // "k.TXT" is an ordinary file, so no folder can be made below it. The later calls on the writer
  // must then report failure too, so that a caller who checks only the close still learns of it.
  EXPECT_FALSE(writer.OpenExportFile(Path("k.TXT/below/k.TXT"), cancel, cancelAll, overwriteAll));
  EXPECT_FALSE(writer.WriteRecord(TwoColumns(), Row({"1", "2"})));
  EXPECT_FALSE(writer.CloseExportFile());
}

// Entries are joined by commas in a fixed order, and a flag alone is not enough: an offset in use
// but equal to zero is left out. The longitude shift of the chart closes the line.
TEST_F(ExportWriters, TheModificationLineListsEveryModificationInForce) {
  platform::SetDecimalSeparator('.');
  TClassObjectPositionModification mod(_Jupiter);
  mod.mData.mModUsePhaseCorrCMT = true;
  mod.mData.mModPhaseCorrectionCMT = 0.125;  // 12.5 % rounds to the even 12
  TRecordOrientationOffsets ofs;
  ofs.mUseOfsSV = true;
  ofs.mOfsSV_Deg = -1.5;
  ofs.mUseOfsNR = true;  // zero: not listed
  ofs.mUseOfsIR = true;
  ofs.mOfsIR_Deg = 2.0;
  TRecordChartShift gra;
  gra.mLongitudeShiftInDeg = 3.0;
  // Only two texts get real placeholders, to show how numbers are filled in. The others return
  // their own identifier in brackets, which makes the order of the parts visible.
  mContext.text = [](TStringID id) -> QString {
    if (id == _ViewModObjectPositions02a) return "Phase %d%s";
    if (id == _ViewModObjectPositions07) return "SV %s";
    return TestText(id);
  };
  TClassExportFile_PrintableText writer(mContext, _odCentralMeridianTiming, &mod, &ofs, &gra);
  EXPECT_EQ(writer.GetModificationsDescription().toStdString(),
            "[_ViewModObjectPositions01a] Phase 12[_ViewModObjectPositions05], "
            "SV -1.5, [_ViewModObjectPositions10]"
            "[_ViewModObjectPositions14][_ViewModObjectPositions15]");
  // A file without any modification has no modification line at all.
  TClassExportFile_PrintableText plain(mContext, _odMeasurement, nullptr, nullptr, nullptr);
  ASSERT_TRUE(Export(plain, Path("m.txt"), TwoColumns(), {}));
  // Index 3 holds the rule directly after the file line, where the modification line would
  // otherwise stand.
  EXPECT_EQ(QString::fromUtf8(ReadAll(Path("m.txt")).mid(3)).split("\r\n")[3], "------------");
}

TEST_F(ExportWriters, AStopRequestEndsTheExportWithATrueCount) {
  TProgress progress;
  TExportDbfWriter writer(mContext);
  bool cancel = false, overwriteAll = false;
  const TExportSource source{"/d/a.mea", 10, 0};
  EXPECT_FALSE(RunExport(
      writer, Path("stop.dbf"), TwoColumns(), 10, source,
      [&](uint32_t i) -> std::optional<TExportRecordTexts> {
        // The stop is requested while row 2 is being fetched. That row is still written and the
        // export ends before row 3, so rows 0, 1 and 2 make three records.
        if (i == 2) progress.RequestStop();
        return Row({QString::number(i), "x"});
      },
      cancel, overwriteAll, &progress));
  const QByteArray b = ReadAll(Path("stop.dbf"));
  // The header, the file size of 98 + 33 = 131 bytes and the progress position must all agree on
  // three, although ten were announced.
  EXPECT_EQ(recordbytes::Get<uint32_t>(b, 4), 3u);
  EXPECT_EQ(b.size(), 32 * 2 + 34 + 3 * 11);
  EXPECT_EQ(progress.Position(), 3);
  EXPECT_EQ(progress.Maximum(), 10);
}

// A disk that fills up mid-export: the file-size limit makes every write
// beyond it fail, as a full disk would.
TEST_F(ExportWriters, AWriteFailureIsReportedAndKeepsTheEarlierFile) {
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default this signal ends the process when a write passes the limit. Ignoring it makes the
  // write return an error instead, which the writer can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Even the 11-byte DBF records add up to 220000 bytes, well past the limit of 65536, so each
  // format is sure to run into it.
  std::vector<QStringList> rows(20000, QStringList{"1234", "abcdef"});
  for (TExportType type : {_ExportPRT, _ExportTXT, _ExportCSV, _ExportDBF}) {
    QFile earlier(Path("full.out"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    struct rlimit small = old;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto writer = NewObjectPositionExportWriter(type, mContext, _odMeasurement, nullptr, nullptr, nullptr);
    const bool ok = Export(*writer, Path("full.out"), TwoColumns(), rows);
    // The limit holds for every file the process writes, so it is lifted before results are
    // reported or further files are made.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    EXPECT_FALSE(ok) << int(type);
    EXPECT_EQ(ReadAll(Path("full.out")), "earlier") << int(type);
  }
  std::signal(SIGXFSZ, oldHandler);
}

// Jupiter's text names the longitude system, while the text for Mars has no place for it. The
// wording of the latitude shift differs by body as well.
TEST_F(ExportWriters, TheModificationLineNamesDriftSystemAndLatitudeShiftByBody) {
  platform::SetDecimalSeparator('.');
  mContext.text = [](TStringID id) -> QString {
    // The placeholders are filled in order: system, longitude, drift, date. The drift is itself
    // built first from the daily or the monthly text.
    switch (id) {
      case _ViewModObjectPositions03: return "%s/d";
      case _ViewModObjectPositions04: return "%s/m";
      case _ViewModObjectPositions11: return "S%s L%s %s @%s";
      case _ViewModObjectPositions11a: return "L%s %s @%s";
      case _ViewModObjectPositions15: return "dL%s";
      case _ViewModObjectPositions16: return "dB%s";
      case _ViewModObjectPositions16a: return "dB'%s";
      default: return TestText(id);
    }
  };
  struct Case {
    TPlanet body;
    bool perMonth;
    std::string expected;
  } cases[] = {
      {_Jupiter, false,
       "[_ViewModObjectPositions01a] S2 L" + FormatLongitude(350, _Jupiter, false, true).trimmed().toStdString() +
           " + 0.1250/d @D2460000.50dL -2.5, dB' +1.0"},
      {_Mars, true,
       "[_ViewModObjectPositions01a] L" + FormatLongitude(350, _Mars, false, true).trimmed().toStdString() +
           " +  3.750/m @D2460000.50dL -2.5, dB +1.0"},
  };
  for (const Case& c : cases) {
    mContext.currentPlanet = c.body;
    // The monthly drift counts 30 days: 0.125 degrees a day becomes 3.750.
    mContext.driftPerMonth = c.perMonth;
    TClassObjectPositionModification mod(c.body);
    mod.mData.mModSystem = 2;
    // The longitude is shown within one turn, so -10 appears as 350.
    mod.mData.mModLongNull = -10.0;
    mod.mData.mModDriftDegPerDay = 0.125;
    mod.mData.mModJDNull = 2460000.5;
    TRecordChartShift gra{-2.5, 1.0};
    TClassExportFile_PrintableText writer(mContext, _odSelection, &mod, nullptr, &gra);
    EXPECT_EQ(writer.GetModificationsDescription().toStdString(), c.expected);
  }
}
