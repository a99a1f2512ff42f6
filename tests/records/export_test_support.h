#pragma once
// Shared pieces of the export tests: a context with fixed texts and clock, a
// column list, reading files back, and the independent Python readers.

#include "records/export_writers.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace exporttest {

// 2024-03-15 10:00 local time.
constexpr double kNowJD = 2460384.5 + 10.0 / 24.0;

inline QString TestText(TStringID id) {
  switch (id) {
    case _DlgPrintListHeaderFile: return QStringLiteral("File: %s, %d records, last changed %s");
    case _DlgMapComputation05: return QStringLiteral("Replace \"");
    case _DlgMapComputation10a: return QStringLiteral("\"?");
    default: return QStringLiteral("[") + QString::fromLatin1(StringIDName(id)) + QStringLiteral("]");
  }
}

inline TExportContext Context() {
  TExportContext c;
  c.programVersion = QStringLiteral("1.2.3");
  c.planetName = QStringLiteral("Jupiter");
  c.text = TestText;
  c.dateTimeText = [](double jd) { return QStringLiteral("JD%1").arg(jd, 0, 'f', 3); };
  c.fullDateAndDecimalDayText = [](double jd) { return QStringLiteral("D%1").arg(jd, 0, 'f', 2); };
  c.nowLocalJD = [] { return kNowJD; };
  return c;
}

inline QByteArray ReadAll(const QString& fileName) {
  QFile f(fileName);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline TExportRecordTexts Row(const QStringList& cells) {
  TExportRecordTexts row;
  for (const QString& c : cells) row.push_back(NewRecordStringItem(c));
  return row;
}

// Writes the rows through a writer of the given kind into fileName.
inline bool Export(TExportWriter& writer, const QString& fileName, const TExportColumnList& columns,
                   const std::vector<QStringList>& rows, const QString& source = QStringLiteral("/data/2024.mea"),
                   uint32_t announced = UINT32_MAX) {
  bool cancel = false, overwriteAll = false;
  const TExportSource src{source, 42, 2460000.5};
  const uint32_t count = announced == UINT32_MAX ? uint32_t(rows.size()) : announced;
  return RunExport(
      writer, fileName, columns, count, src,
      [&](uint32_t i) -> std::optional<TExportRecordTexts> {
        if (i >= rows.size()) return std::nullopt;
        return Row(rows[i]);
      },
      cancel, overwriteAll);
}

// The first interpreter that can import module, or empty. The system's own
// comes first: it is where the distribution's packages are installed.
inline QString PythonWith(const QString& module) {
  for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QStringLiteral("import ") + module});
    if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return python;
  }
  return QString();
}

// Runs a Python script with the arguments; its standard output (UTF-8).
inline QString RunPython(const QString& python, const QString& script, const QStringList& args) {
  QProcess p;
  p.start(python, QStringList{QStringLiteral("-c"), script} + args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

}  // namespace exporttest
