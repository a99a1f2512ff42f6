// Exports of whole record files and of selected records: the column lists of
// each kind, the files named by the export rules, the tables read back by
// independent readers, and a stopped export that leaves nothing behind.

#include "export_test_support.h"
#include "platform/format_settings.h"
#include "record_bytes.h"
#include "record_file_fixtures.h"
#include "records/position_modification.h"
#include "records/record_file_export.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exporttest;

namespace {

// A field name as the ID's own tail ("_ExportDBF_Long1" -> "LONG1"), so that
// the names say which column they are, and long ones show the 11-byte cut.
QString ColumnText(TStringID id) {
  const QString name = QString::fromLatin1(StringIDName(id));
  // The prefix has 11 characters, hence mid(11). Any other ID comes back in brackets, so it cannot
  // be mistaken for a column name in a comparison.
  if (name.startsWith("_ExportDBF_")) return name.mid(11).toUpper();
  return QStringLiteral("[") + name + QStringLiteral("]");
}

TExportColumnCaptions Captions() { return {ColumnText, QStringLiteral("dd.mm.yyyy"), QStringLiteral("hh:mm.m")}; }

// Short fixed texts that do not depend on regional settings: 2451545.25 becomes D2451545 as the
// date and U25 as the time, the hundredths of a day after the decimal point.
TRecordTextContext Texts() {
  TRecordTextContext t;
  t.dateText = [](double jd) { return QStringLiteral("D%1").arg(int(jd)); };
  t.utText = [](double jd) { return QStringLiteral("U%1").arg(int((jd - std::floor(jd)) * 100)); };
  t.text = ColumnText;
  return t;
}

// kFields lists pointers to the bool members of mData, so one template serves the column sets of
// different kinds. A member missing from kFields would keep the value its constructor gave it.
template <class Set>
void ShowAll(Set& set) {
  for (auto field : std::remove_reference_t<decltype(set.mData)>::kFields) set.mData.*field = true;
}

std::unique_ptr<TClassVisibilityColumnsAbstract> AllColumns(TObjectDataType kind, TPlanet planet) {
  switch (kind) {
    case _odMeasurement: {
      auto s = std::make_unique<TClassVisibilityMeasurementsColumns>(planet, false, true);
      ShowAll(*s);
      return s;
    }
    case _odCentralMeridianTiming: {
      auto s = std::make_unique<TClassVisibilityCentralMeridianTimingColumns>(planet, false, true);
      ShowAll(*s);
      return s;
    }
    case _odSelection: {
      auto s = std::make_unique<TClassVisibilitySelectionsColumns>(planet, false, true);
      ShowAll(*s);
      return s;
    }
    // Positional averages, and any kind not named above, end here. Their set has a second group of
    // switches, mData2, which ShowAll does not reach because it walks mData only, so it is filled
    // by hand.
    default: {
      auto s = std::make_unique<TClassVisibilityPositionalAveragesColumns>(planet, false, true);
      ShowAll(*s);
      s->mData2 = {true, true, true, true};
      return s;
    }
  }
}

QStringList Names(const TExportColumnList& list) {
  QStringList names;
  for (const auto& c : list) names << c.ShortName();
  return names;
}

// A record of the kind the file name says, of the body.
std::unique_ptr<TClassObjectPositionAbstract> MakeRecord(const QString& fileName, double jd, TPlanet planet) {
  // Only the part after the last dot decides the kind, so a.b.c.mea still gives a measurement. An
  // extension not listed below ends as a positional average.
  const QString ext = fileName.section('.', -1);
  std::unique_ptr<TClassObjectPositionAbstract> r;
  if (ext == "mea" || ext == "mes") {
    auto m = std::make_unique<TClassObjectPositionMeasurement>(planet, _PlanetEarth);
    m->mData.mObjectCode.SetBytes("WSZ 12345");
    r = std::move(m);
  } else if (ext == "cmt" || ext == "zmp") {
    r = std::make_unique<TClassObjectPositionCentralMeridianTiming>(planet);
  } else if (ext == "wse") {
    auto sel = std::make_unique<TClassObjectPositionSelection>(planet, _PlanetEarth);
    sel->mData.mRecordType = _SelectionRecord;
    r = std::move(sel);
  } else {
    r = std::make_unique<TClassObjectPositionPositionalAverages>(planet, _PlanetEarth);
  }
  r->SetJulianDate(jd);
  // The longitude grows by one degree per day from 10, so records of different dates differ in
  // more than their date: kDay0 + 1.25 gets 11.25.
  r->SetLongitudeInSystem(1, 10 + jd - recordfiles::kDay0, false);
  return r;
}

// The texts the first record of the file gives for its export.
std::vector<TRecordStringItem> FirstRecordTexts(TClassObjectFileAbstract& file,
                                                TClassVisibilityColumnsAbstract& columns) {
  std::vector<TRecordStringItem> texts;
  if (!file.OpenObjectFileForRead()) return texts;
  // The record is owned by the unique_ptr, so the file can be closed before its texts are taken.
  // If the read gives null, each cast below gives null too and the list stays empty, which then
  // fails the size comparison in the tests.
  auto record = file.GetObjectPosition(0);
  file.CloseObjectFile();
  const TClassObjectPositionModification mod(file.GetPlanet());
  // GetRecordStringList is called through the concrete record type, which is why the casts below
  // pass typed pointers to this generic lambda. The first argument is the record number, counted
  // from 1.
  auto of = [&](const auto* r) {
    return r->GetRecordStringList(1, _ExportCSV, columns, mod, nullptr, nullptr, Texts());
  };
  if (auto* m = dynamic_cast<TClassObjectPositionMeasurement*>(record.get())) texts = of(m);
  if (auto* t = dynamic_cast<TClassObjectPositionCentralMeridianTiming*>(record.get())) texts = of(t);
  if (auto* s = dynamic_cast<TClassObjectPositionSelection*>(record.get())) texts = of(s);
  if (auto* a = dynamic_cast<TClassObjectPositionPositionalAverages*>(record.get())) texts = of(a);
  return texts;
}

class RecordFileExport : public ::testing::Test {
 protected:
  // The decimal separator is a setting outside the fixture, and the CSV test changes it to a
  // comma. Resetting it after each test keeps that comma out of the tests that follow.
  void TearDown() override { platform::SetDecimalSeparator(QChar()); }
  QString Path(const QString& name) const { return mDir.filePath(name); }
  // A file of the kind the name says, with records 0..count-1 a day apart.
  std::unique_ptr<TClassObjectFileAbstract> Fixture(const QString& name, int count, TPlanet planet = _Jupiter) {
    // A file left under this name by an earlier call would otherwise still be there when the new
    // one is built. The records are written and closed through one file object, and the caller
    // gets a second one opened on the finished file.
    QFile::remove(Path(name));
    auto file = CreateObjectFileForName(planet, Path(name), false, true, false);
    EXPECT_TRUE(file && file->OpenObjectFile());
    for (int i = 0; i < count; ++i) {
      auto r = MakeRecord(name, recordfiles::kDay0 + i + 0.25, planet);
      if (auto* m = dynamic_cast<TClassObjectPositionMeasurement*>(r.get())) {
        // The comma and the quotation marks are there for the CSV export, which has to quote such
        // a cell so that a reader gets the same text back.
        m->mData.mNote_WIDE.SetText(QStringLiteral("note %1, \"quoted\"").arg(i));
        m->mData.mLat = float(-20 + i);
      }
      EXPECT_TRUE(file->AppendObject(*r));
    }
    EXPECT_TRUE(file->CloseObjectFile());
    return CreateObjectFileForName(planet, Path(name), true, false, false);
  }
  // The job keeps a plain pointer to the column set, so the caller's columns must live until the
  // export has run. The folder out need not exist beforehand, since the export creates it.
  TRecordExportJob Job(TClassObjectFileAbstract& file, TExportType type, TClassVisibilityColumnsAbstract& columns) {
    TRecordExportJob job;
    job.exportType = type;
    job.destDir = Path("out");
    job.columns = &columns;
    job.captions = Captions();
    job.texts = Texts();
    (void)file;
    return job;
  }
  QTemporaryDir mDir;
  TExportContext mContext = Context();
};

}  // namespace

TEST_F(RecordFileExport, EachKindListsItsColumnsInTheOrderOfItsTexts) {
  struct Case {
    const char* file;
    QString names;
  } cases[] = {
      {"m.mea",
       "RECORD OBJECT REGION ID DESCR DATE UT JD LONG1 LONG2 LONG3 LONGCUR ERRLONG SYSTEM PHASE LAT ERRLAT IMAGEINFO "
       "MEASURER CHANNEL"},
      {"c.cmt",
       "RECORD OBJECT REGION ID DESCR DATE UT ERRUT JD LONG1 LONG2 LONG3 LONGCUR ERRLONG SYSTEM PHASE CHANNEL INSTR "
       "MAGN ORIE"},
      {"s.wse",
       "RECORD OBJECT REGION ID DESCR DATE UT ERRUT JD LONG1 LONG2 LONG3 LONGCUR ERRLONG SYSTEM PHASE LAT ERRLAT "
       "IMAGEINFO MEASURER CHANNEL INSTR MAGN ORIE OBSERVER"},
      {"a.pav",
       "RECORD OBJECT REGION ID DATE UT JD LONG1 LONG2 LONG3 LONGCUR ERRLONG SYSTEM PHASE NUMBEROFOBJ LAT ERRLAT "
       "NUMBEROFOBJ"},
      // Old files store neither object ID nor description; old timings no channel.
      {"m.mes",
       "RECORD OBJECT REGION DATE UT JD LONG1 LONG2 LONG3 LONGCUR ERRLONG SYSTEM PHASE LAT ERRLAT IMAGEINFO MEASURER "
       "CHANNEL"},
      {"c.zmp", "RECORD OBJECT REGION DATE UT ERRUT JD LONG1 LONG2 LONG3 LONGCUR ERRLONG SYSTEM PHASE INSTR MAGN ORIE"},
  };
  for (const Case& c : cases) {
    auto file = Fixture(c.file, 3);
    ASSERT_TRUE(file && file->IsValid()) << c.file;
    auto columns = AllColumns(file->GetObjectType(), _Jupiter);
    const auto list = GetExportColumnDefList(*file, Captions(), *columns, nullptr, nullptr, nullptr);
    ASSERT_TRUE(list) << c.file;
    EXPECT_EQ(Names(*list).join(' '), c.names) << c.file;
    // Columns and cells come from two separate calls. Were one list longer than the other, values
    // would stand under the wrong headings or without any, so both must agree for each kind.
    EXPECT_EQ(FirstRecordTexts(*file, *columns).size(), list->size()) << c.file;
  }
}

TEST_F(RecordFileExport, WidthsFollowTheBodyAndMarsAddsTheSolarColumns) {
  struct Case {
    const char* file;
    TPlanet planet;
    QString longName;
    int width, decimals;
    bool mars;
  } cases[] = {
      {"sun.mea", _Sun, "LONG", 6, 2, false},      {"moon.mea", _Moon, "LONG", 7, 2, false},
      {"jup.mea", _Jupiter, "LONG1", 5, 1, false}, {"mars.mea", _Mars, "LONG", 5, 1, true},
      {"mars.pav", _Mars, "LONG", 5, 1, true},     {"mars.cmt", _Mars, "LONG", 5, 1, false},
  };
  for (const Case& c : cases) {
    auto file = Fixture(c.file, 1, c.planet);
    ASSERT_TRUE(file && file->IsValid()) << c.file;
    auto columns = AllColumns(file->GetObjectType(), c.planet);
    const auto list = GetExportColumnDefList(*file, Captions(), *columns, nullptr, nullptr, nullptr);
    ASSERT_TRUE(list);
    const QStringList names = Names(*list);
    // indexOf gives -1 for a missing name, and the assertion below must stop the test before that
    // is converted to an unsigned index.
    const auto at = names.indexOf(c.longName);
    ASSERT_GE(at, 0) << c.file << " " << names.join(' ').toStdString();
    // The width includes the decimal point and the decimals: 359.9 fills 5 places with 1 decimal,
    // 359.99 fills 6 with 2. The Moon's column has one place more than the Sun's.
    EXPECT_EQ((*list)[size_t(at)].Width(), c.width) << c.file;
    EXPECT_EQ((*list)[size_t(at)].mDbfHeader.mNKStellen, c.decimals) << c.file;
    // On a string list, endsWith compares the whole last element, so this asks whether LS is the
    // final column. Mars timings are the exception in the table: they get no solar columns.
    EXPECT_EQ(names.endsWith("LS"), c.mars) << c.file;
    // The records give the Sun's three cells exactly where the columns are.
    EXPECT_EQ(FirstRecordTexts(*file, *columns).size(), list->size()) << c.file;
    if (c.mars) {
      EXPECT_EQ(names.mid(names.size() - 3).join(' '), "TS HS LS");
      EXPECT_EQ(list->back().mNameForPrinting, " Ls  ");
      EXPECT_EQ((*list)[list->size() - 3].mNameForPrinting, "   tS  ");
    }
  }
}

TEST_F(RecordFileExport, ModifiedLongitudesCollapseIntoOneColumnWithoutSystem) {
  auto file = Fixture("m.wse", 1);
  TClassVisibilitySelectionsColumns columns(_Jupiter, false, true);
  ShowAll(columns);
  TClassObjectPositionModification mod(_Jupiter);
  // A drift other than zero is what makes the longitudes modified ones. The three system columns
  // and the current one then give way to LONGMOD, and the system column is dropped.
  mod.mData.mModDriftDegPerDay = 1.0;
  TRecordChartShift shift{0.0, 2.0};
  const auto list = GetExportColumnDefList(*file, Captions(), columns, &mod, nullptr, &shift);
  ASSERT_TRUE(list);
  const QStringList names = Names(*list);
  EXPECT_TRUE(names.contains("LONGMOD"));
  EXPECT_FALSE(names.contains("LONG1") || names.contains("LONGCUR") || names.contains("SYSTEM"));
  EXPECT_TRUE(names.contains("LATMOD"));  // a selection takes the chart's latitude shift
  // A measurement file keeps its plain latitude column.
  auto mea = Fixture("m.mea", 1);
  TClassVisibilityMeasurementsColumns meaColumns(_Jupiter, false, true);
  ShowAll(meaColumns);
  EXPECT_TRUE(Names(*GetExportColumnDefList(*mea, Captions(), meaColumns, &mod, nullptr, &shift)).contains("LAT"));
  // A column set of another kind gives no list.
  EXPECT_FALSE(GetExportColumnDefList(*mea, Captions(), columns, nullptr, nullptr, nullptr));
}

TEST_F(RecordFileExport, AWholeFileGoesIntoTheFilesNamedByTheRules) {
  // DBF names are cut to eight characters, so 2024-01-05_mea and 2024-01-06_mea both start as
  // 2024-01-. The registry lets the second get 2024-0~1 instead, which depends on the first file
  // being asked for earlier in the table. Dots inside a name become underscores: a.b.c.mea gives
  // A_B_C_ME.
  TExportNameRegistry names;
  mContext.dbfNames = &names;
  auto first = Fixture("2024-01-05.mea", 4);
  auto second = Fixture("2024-01-06.mea", 2);
  auto dotted = Fixture("a.b.c.mea", 1);
  TClassVisibilityMeasurementsColumns columns(_Jupiter, false, true);
  struct Case {
    TClassObjectFileAbstract* file;
    TExportType type;
    const char* name;
  } cases[] = {
      {first.get(), _ExportPRT, "2024-01-05_mea_UTF8.TXT"}, {first.get(), _ExportTXT, "2024-01-05_mea.TXT"},
      {first.get(), _ExportCSV, "2024-01-05_mea.CSV"},      {first.get(), _ExportDBF, "2024-01-.DBF"},
      {second.get(), _ExportDBF, "2024-0~1.DBF"},           {dotted.get(), _ExportDBF, "A_B_C_ME.DBF"},
  };
  for (const Case& c : cases) {
    const TRecordExportJob job = Job(*c.file, c.type, columns);
    // The name is asked for here and needed again by the export, so the registry must give the
    // same file the same name both times. Otherwise the existence check below would look for a
    // file that was never written.
    EXPECT_EQ(GetExportFileName(*c.file, mContext, job.destDir, c.type), Path("out/") + c.name);
    bool abbruch = false, overwriteAll = false;
    EXPECT_TRUE(ExportSelectedObjectsTo(*c.file, mContext, job, abbruch, overwriteAll)) << c.name;
    EXPECT_TRUE(QFileInfo::exists(Path("out/") + c.name)) << c.name;
  }
  // The second file's table did not replace the first one's.
  EXPECT_EQ(recordbytes::Get<uint32_t>(ReadAll(Path("out/2024-01-.DBF")), 4), 4u);
  // A dBASE header holds the number of records as a 32-bit value at offset 4. The values 4 and 2
  // are the lengths of the two fixtures, so each table kept its own content.
  EXPECT_EQ(recordbytes::Get<uint32_t>(ReadAll(Path("out/2024-0~1.DBF")), 4), 2u);
}

TEST_F(RecordFileExport, DbfOfEveryKindReadsBackInAnIndependentReader) {
  const QString python = PythonWith("dbfread");
  if (python.isEmpty()) GTEST_SKIP() << "python3-dbfread is not installed (scripts/install-deps.sh installs it)";
  // Prints two lines for the comparison below: record count, field count and the first and last
  // field name, then the first and last record number and the Julian date of the second row.
  const QString script = R"(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp850')
rows = list(t)
print(len(t), len(t.field_names), t.field_names[0], t.field_names[-1])
print(rows[0]['RECORD'], rows[-1]['RECORD'], rows[1]['JD'])
)";
  for (const char* name : {"k.mea", "k.cmt", "k.wse", "k.pav", "k.mes", "k.zmp"}) {
    auto file = Fixture(name, 5);
    const QString stem = QString::fromLatin1(name).replace('.', '_');
    EXPECT_EQ(GetExportFileName(*file, mContext, Path("out"), _ExportCSV), Path("out/") + stem + ".CSV");
    EXPECT_EQ(GetExportFileName(*file, mContext, Path("out"), _ExportPRT), Path("out/") + stem + "_UTF8.TXT");
    EXPECT_EQ(GetExportFileName(*file, mContext, Path("out"), _ExportDBF), Path("out/") + stem.toUpper() + ".DBF");
    auto columns = AllColumns(file->GetObjectType(), _Jupiter);
    const auto list = GetExportColumnDefList(*file, Captions(), *columns, nullptr, nullptr, nullptr);
    TRecordExportJob job = Job(*file, _ExportDBF, *columns);
    bool abbruch = false, overwriteAll = true;
    ASSERT_TRUE(ExportSelectedObjectsTo(*file, mContext, job, abbruch, overwriteAll)) << name;
    const QString out = GetExportFileName(*file, mContext, job.destDir, _ExportDBF);
    // Field names as a dBASE reader wants them: two "NUMBEROFOBJ" become NUMBEROFOB and NUMBEROF_1.
    std::vector<QByteArray> used;
    // The names have to be passed in column order, because a field name is made unique against
    // those already in used. The last entry is then the name the reader reports for the last
    // field.
    for (const QString& n : Names(*list)) DbfFieldName(n, used);
    // Five records numbered 1 to 5 are expected. The second row's date is 2451546.25; two decimals
    // are enough because Python prints the number without trailing zeros.
    const QString expected = QStringLiteral("5 %1 RECORD %2\n1 5 %3\n")
                                 .arg(list->size())
                                 .arg(QString::fromLatin1(used.back()))
                                 .arg(recordfiles::kDay0 + 1.25, 0, 'f', 2);
    EXPECT_EQ(RunPython(python, script, {out}).toStdString(), expected.toStdString()) << name;
  }
}

TEST_F(RecordFileExport, CsvCellsReadBackAsTheRecordsGiveThem) {
  const QString python = PythonWith("csv");
  // The csv module belongs to Python's standard library, so an empty result here is a failure and
  // no reason to skip, unlike with dbfread.
  ASSERT_FALSE(python.isEmpty());
  platform::SetDecimalSeparator(QLatin1Char(','));
  auto file = Fixture("n.mea", 3);
  // With false as its last argument the set starts with its columns switched off. Only the three
  // enabled on the next line appear, after the record number.
  TClassVisibilityMeasurementsColumns columns(_Jupiter, false, false);
  columns.mData.mViewJulianDate = columns.mData.mViewLatitude = columns.mData.mViewImageInfo = true;
  TRecordExportJob job = Job(*file, _ExportCSV, columns);
  bool abbruch = false, overwriteAll = false;
  ASSERT_TRUE(ExportSelectedObjectsTo(*file, mContext, job, abbruch, overwriteAll));
  // The reader splits at semicolons, which leaves the decimal commas inside their cells, and it
  // undoes the quoting. Printing with repr makes stray blanks or quotation marks visible in the
  // comparison.
  const QString script = R"(
import sys, csv
with open(sys.argv[1], newline='', encoding='cp1252') as f:
  for row in csv.reader(f, delimiter=';'): print(repr(row))
)";
  EXPECT_EQ(RunPython(python, script, {GetExportFileName(*file, mContext, job.destDir, _ExportCSV)}),
            "['RECORD', 'JD', 'LAT', 'IMAGEINFO']\n"
            "['1', '2451545,25000', '-20,0', 'note 0, \"quoted\"']\n"
            "['2', '2451546,25000', '-19,0', 'note 1, \"quoted\"']\n"
            "['3', '2451547,25000', '-18,0', 'note 2, \"quoted\"']\n");
}

TEST_F(RecordFileExport, OnlyTheSelectedRecordsAreWrittenWithTheirOwnNumbers) {
  auto file = Fixture("ten.cmt", 10);
  TClassVisibilityCentralMeridianTimingColumns columns(_Jupiter, false, false);
  // Ranges are given as indexes from 0 with both ends included, while the export writes numbers
  // from 1. Indexes 2 to 4, 7 and 9 therefore become 3 4 5 8 10: sorted, the overlap at 3 written
  // once, and 10 to 12 dropped because the file ends at index 9.
  TClassSelectionList selected;
  selected.AddRange(7, 7);
  selected.AddRange(2, 4);
  selected.AddRange(3, 3);   // overlapping
  selected.AddRange(9, 12);  // beyond the end
  TRecordExportJob job = Job(*file, _ExportTXT, columns);
  job.selectedRecords = &selected;
  bool abbruch = false, overwriteAll = false;
  ASSERT_TRUE(ExportSelectedObjectsTo(*file, mContext, job, abbruch, overwriteAll));
  const QStringList lines = QString::fromLatin1(ReadAll(GetExportFileName(*file, mContext, job.destDir, _ExportTXT)))
                                .split("\r\n", Qt::SkipEmptyParts);
  QStringList numbers;
  // No column is switched on, so a row holds nothing but its record number once the blanks are
  // trimmed. The first line is skipped because it carries the headings.
  for (const QString& l : lines.mid(1)) numbers << l.trimmed();
  EXPECT_EQ(numbers.join(' '), "3 4 5 8 10");
}

TEST_F(RecordFileExport, AStoppedExportLeavesNoFileAndKeepsTheEarlierOne) {
  auto file = Fixture("s.mea", 50);
  TClassVisibilityMeasurementsColumns columns(_Jupiter, false, true);
  for (TExportType type : {_ExportPRT, _ExportTXT, _ExportCSV, _ExportDBF}) {
    TRecordExportJob job = Job(*file, type, columns);
    const QString out = GetExportFileName(*file, mContext, job.destDir, type);
    QFile::remove(out);
    TProgress progress;
    job.progress = &progress;
    // The texts of the fifth row ask to stop, as the Cancel button would.
    job.texts.dateText = [&](double jd) {
      // The records lie at kDay0 + 0.25, 1.25 and so on, so the fifth, at 4.25, is the first to
      // pass this limit. By then four rows have been processed, and the export has to discard
      // them.
      if (jd > recordfiles::kDay0 + 4) progress.RequestStop();
      return QStringLiteral("d");
    };
    bool abbruch = false, overwriteAll = true;
    EXPECT_FALSE(ExportSelectedObjectsTo(*file, mContext, job, abbruch, overwriteAll));
    EXPECT_TRUE(abbruch);
    EXPECT_FALSE(QFileInfo::exists(out)) << out.toStdString();
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files).size(), 0) << "no temporary file stays";
    // An earlier export of that name stays as it was.
    QDir().mkpath(Path("out"));
    QFile earlier(out);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    // Clears the first stop request before the export is called again. Overwriting is allowed by
    // overwriteAll, so the earlier content must survive because the export did not finish, not
    // because replacing was forbidden.
    progress.Reset();
    EXPECT_FALSE(ExportSelectedObjectsTo(*file, mContext, job, abbruch, overwriteAll));
    EXPECT_EQ(ReadAll(out), QByteArray("earlier"));
    // The check for an empty folder counts files of every type, so this one has to go before the
    // next export type is tried.
    QFile::remove(out);
  }
}

// The instrument of a timing has five characters ("S0355"); every export
// keeps all of them.
TEST_F(RecordFileExport, FiveCharacterInstrumentsKeepEveryCharacterInEveryFormat) {
  QFile::remove(Path("i.cmt"));
  {
    // The inner block destroys the writing object before the file is opened again for the export.
    auto file = CreateObjectFileForName(_Jupiter, Path("i.cmt"), false, true, false);
    ASSERT_TRUE(file->OpenObjectFile());
    TClassObjectPositionCentralMeridianTiming t(_Jupiter);
    t.SetJulianDate(recordfiles::kDay0);
    t.mData.mInstrument.SetText(QStringLiteral("S0355"));
    ASSERT_TRUE(file->AppendObject(t));
    ASSERT_TRUE(file->CloseObjectFile());
  }
  auto file = CreateObjectFileForName(_Jupiter, Path("i.cmt"), true, false, false);
  TClassVisibilityCentralMeridianTimingColumns columns(_Jupiter, false, false);
  columns.mData.mViewInstrument = true;
  const auto list = GetExportColumnDefList(*file, Captions(), columns, nullptr, nullptr, nullptr);
  ASSERT_TRUE(list);
  for (const auto& c : *list)
    if (c.ShortName() == QStringLiteral("INSTR")) {
      EXPECT_EQ(c.Width(), 5);
    }
  for (TExportType type : {_ExportDBF, _ExportCSV, _ExportTXT}) {
    TRecordExportJob job = Job(*file, type, columns);
    bool abbruch = false, overwriteAll = true;
    ASSERT_TRUE(ExportSelectedObjectsTo(*file, mContext, job, abbruch, overwriteAll)) << type;
    const QByteArray out = ReadAll(GetExportFileName(*file, mContext, job.destDir, type));
    // The raw bytes are searched, so a field only four characters wide would show up as S035 and
    // fail.
    EXPECT_TRUE(out.contains("S0355")) << type;
  }
}

// A record the file may not hold is left out of the export and named; the
// rest is written and the table counts what it holds.
TEST_F(RecordFileExport, RefusedRecordsAreLeftOutAndNamed) {
  auto file = Fixture("r.mea", 5);
  // The file object is released before the bytes are changed on disk, and a new one is created
  // afterwards, so that it reads the changed records.
  file.reset();
  QByteArray bytes = ReadAll(Path("r.mea"));
  // Each record takes 182 bytes and has its body at offset 2. Writing Saturn into a Jupiter file
  // makes the records at index 1 and 3 unacceptable; for index 1 the byte lies 184 after the
  // header.
  for (int r : {1, 3}) bytes[kObjectFileHeaderSize + r * 182 + 2] = char(_Saturn);
  QFile f(Path("r.mea"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
  f.close();
  file = CreateObjectFileForName(_Jupiter, Path("r.mea"), true, false, false);
  auto columns = AllColumns(_odMeasurement, _Jupiter);
  std::vector<int32_t> skipped;
  TRecordExportJob job = Job(*file, _ExportDBF, *columns);
  job.skippedRecords = &skipped;
  bool abbruch = false, overwriteAll = true;
  ASSERT_TRUE(ExportSelectedObjectsTo(*file, mContext, job, abbruch, overwriteAll));
  // Skipped records are reported by number, counted from 1, so index 1 and 3 appear as 2 and 4. Of
  // the five records three remain, which the table's header must state.
  EXPECT_EQ(skipped, (std::vector<int32_t>{2, 4}));
  const QByteArray table = ReadAll(GetExportFileName(*file, mContext, job.destDir, _ExportDBF));
  EXPECT_EQ(recordbytes::Get<uint32_t>(table, 4), 3u);
}
