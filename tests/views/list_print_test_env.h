#pragma once
// A print environment for the tests: the English texts of the language
// sources, fixed date texts, and a fixed clock.

#include "lists/list_print_page.h"
#include "test_util.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <gtest/gtest.h>

#include <vector>

class TTestPrintEnvironment : public TListPrintEnvironment {
 public:
  TTestPrintEnvironment() {
    const QDir dir(testutil::TestDataDir() + QStringLiteral("../../resources/lang_src/english"));
    for (const QString& name : dir.entryList({QStringLiteral("*.tsv")})) {
      QFile f(dir.filePath(name));
      if (!f.open(QIODevice::ReadOnly)) continue;
      for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0) mTexts.insert(QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1)));
      }
    }
  }
  QString Text(TStringID id) const override { return mTexts.value(QString::fromLatin1(StringIDName(id))); }
  QString PlanetName(int planet) const override {
    return planet == _Mars ? QStringLiteral("Mars") : QStringLiteral("Jupiter");
  }
  QString DateText(double jd) const override { return QString::asprintf("D%.0f", jd - 2451000); }
  QString UTText(double) const override { return QStringLiteral("12:00"); }
  QString DateHeading() const override { return QStringLiteral("DD.MM.YYYY"); }
  QString UTHeading() const override { return QStringLiteral("hh:mm"); }
  QString DateAndTimeText(double) const override { return QStringLiteral("1.1.2025 10:00"); }
  QString FullDateAndDecimalDayText(double) const override { return QStringLiteral("1.1.2025"); }
  bool DriftPerMonth(int) const override { return false; }
  QString ProgramVersion() const override { return QStringLiteral("1.2.3"); }
  double NowLocalJD() const override { return 2460676.5; }
  void SetCanvasFontCharSet(QFont&) const override {}

 private:
  QHash<QString, QString> mTexts;
};

// The text of a PDF, pages separated by form feeds.
inline QString PdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(30000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages of a PDF's text (the text after the last form feed is dropped).
inline QStringList PdfPages(const QString& pdf) {
  QStringList pages = PdfText(pdf).split(QLatin1Char('\f'));
  if (!pages.isEmpty()) pages.removeLast();
  return pages;
}

// The record numbers printed at the start of the lines of a page.
inline QList<int> RecordNumbers(const QString& page) {
  QList<int> numbers;
  for (const QString& line : page.split(QLatin1Char('\n'))) {
    const QString t = line.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    bool ok = false;
    const int n = t.left(blank < 0 ? t.size() : blank).toInt(&ok);
    if (ok && blank > 0 && !t.startsWith(QStringLiteral("Taliskor"))) numbers.push_back(n);
  }
  return numbers;
}

// Prints the pages into a PDF of A4 at 600 dots per inch with 20 mm margins
// and returns the text of its pages; every page of one column set.
template <class Printer>
QStringList PrintToPdf(Printer& printer, typename Printer::TColumns& columns, const std::vector<int>& pages,
                       int perPage, const QString& pdf) {
  {
    QPdfWriter writer(pdf);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    const TPrintRect area{472, 472, writer.width() - 472, writer.height() - 472};
    for (size_t i = 0; i < pages.size(); ++i) {
      if (i > 0) writer.newPage();
      EXPECT_TRUE(printer.PrintPage(
          pages[i], painter, area, 600, QStringLiteral("Liberation Mono"), 8, perPage,
          [&columns](TPlanet) -> typename Printer::TColumns& { return columns; }, nullptr));
    }
  }
  return PdfPages(pdf);
}
