// The dBASE III tables of the export run read back by another reader (the
// dbfread module of Python): field and record counts, distinct table names
// within a run, and every field equal to the same column of the CSV export.

#include "admin/record_export_run.h"

#include "../records/record_file_fixtures.h"
#include "frame_test_util.h"
#include "lists/ui/dialog_export_selected_records.h"
#include "records/export_writers.h"
#include "records/visibility_columns.h"
#include "settings/config.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <optional>

namespace {

using recordfiles::Days;
using recordfiles::WriteFixture;

// Prints {"fields": [...], "records": [[...], ...]} of the table named by the
// first argument: field names, and each field's raw text (OEM code page).
constexpr char kReadDbf[] = R"(
import json, sys
import dbfread
table = dbfread.DBF(sys.argv[1], raw=True, encoding='cp850')
fields = [f.name for f in table.fields]
records = [[r[n].decode('cp850').strip() for n in fields] for r in table]
print(json.dumps({'fields': fields, 'records': records}))
)";

// A python3 that has the dbfread module (the one on PATH may be another
// installation than the system's, which python3-dbfread serves).
std::optional<QString> PythonWithDbfread() {
  for (const QString& python : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QStringLiteral("import dbfread")});
    if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return python;
  }
  return std::nullopt;
}

QJsonObject ReadDbf(const QString& python, const QString& table) {
  QProcess p;
  p.start(python, {QStringLiteral("-c"), QString::fromLatin1(kReadDbf), table});
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The CSV export's rows below its title row, each field unquoted and trimmed.
std::vector<QStringList> CsvRows(const QString& fileName) {
  QFile f(fileName);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  std::vector<QStringList> rows;
  for (int i = 1; i < lines.size(); ++i) {
    QStringList fields = lines[i].split(CsvSeparator());
    for (QString& field : fields) {
      field = field.trimmed();
      if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
        field = field.mid(1, field.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\"")).trimmed();
    }
    rows.push_back(fields);
  }
  return rows;
}

class RecordExportDbf : public ::testing::Test {
 protected:
  void SetUp() override {
    mDest = mFolder.path() + QStringLiteral("exp");
    ASSERT_TRUE(QDir().mkpath(mDest));
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
  }
  TExportRunResult Export(TExportType type, const QStringList& files) {
    const TRecordWizardContext ctx = MakeRecordWizardContext(mConfig, TRecordWizardKind::kMeasurements, true);
    TExportContext context = ExportContext(mConfig);
    context.skipOverwriteQuestions = true;
    TExportRunOptions options;
    options.mType = type;
    options.mDestDir = mDest;
    options.mColumns = &mColumns;
    options.mCaptions = {context.text, mConfig.GetDateMaskDescrWithoutBraces(), mConfig.GetUTMaskDescrWithoutBraces()};
    TRecordWizardLog log;
    TProgress progress;
    return RunRecordExport(ctx, context, files, options, log, progress);
  }
  QString Out(const QString& name) const { return QDir(mDest).filePath(name); }

  frametest::ProgramFolder mProgram;
  TClassConfig mConfig{false, false};
  TClassVisibilityMeasurementsColumns mColumns{_Jupiter, false, true};
  testutil::TempFolder mFolder;
  QString mDest;
};

}  // namespace

TEST_F(RecordExportDbf, TablesReadBackWithTheFieldsOfTheCsvExport) {
  const std::optional<QString> python = PythonWithDbfread();
  if (!python) GTEST_SKIP() << "no python3 with the dbfread module (Debian package python3-dbfread)";

  const QString a = mFolder.file(QStringLiteral("JUPITER.2021.MEA"));
  const QString b = mFolder.file(QStringLiteral("JUPITER.2022.MEA"));
  ASSERT_TRUE(WriteFixture(a, Days({0, 1, 2})));
  ASSERT_TRUE(WriteFixture(b, Days({3})));
  EXPECT_EQ(Export(_ExportDBF, {a, b}).mExported, 2);
  EXPECT_EQ(Export(_ExportCSV, {a}).mExported, 1);

  const QJsonObject first = ReadDbf(*python, Out(QStringLiteral("JUPITER_.DBF")));
  const QJsonObject second = ReadDbf(*python, Out(QStringLiteral("JUPITE~1.DBF")));
  EXPECT_EQ(second.value(QStringLiteral("records")).toArray().size(), 1);

  const QJsonArray fields = first.value(QStringLiteral("fields")).toArray();
  const QJsonArray records = first.value(QStringLiteral("records")).toArray();
  const std::vector<QStringList> csv = CsvRows(Out(QStringLiteral("JUPITER_2021_MEA.CSV")));
  ASSERT_EQ(records.size(), 3);
  ASSERT_EQ(csv.size(), 3u);
  ASSERT_GT(fields.size(), 3);
  EXPECT_EQ(fields, second.value(QStringLiteral("fields")).toArray());
  QStringList names;
  for (const QJsonValue& f : fields) {
    const QString name = f.toString();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_LE(name.size(), 10);
    EXPECT_FALSE(names.contains(name)) << name.toStdString();
    names << name;
  }
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    const QJsonArray row = records[r].toArray();
    ASSERT_EQ(row.size(), fields.size());
    EXPECT_EQ(row[0].toString(), QString::number(r + 1));  // the record number
    ASSERT_EQ(csv[size_t(r)].size(), fields.size());
    for (int c = 0; c < fields.size(); ++c) EXPECT_EQ(row[c].toString(), csv[size_t(r)][c]) << names[c].toStdString();
  }
  // The records differ by their dates: the rows are not one row thrice.
  EXPECT_NE(records[0].toArray(), records[1].toArray());
}
