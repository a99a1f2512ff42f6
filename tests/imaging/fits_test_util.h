#pragma once
// Hand-made FITS files for the reader tests, and a check of written files by
// the independent verifier fitsverify when it is installed.

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <vector>

namespace fitstest {

// One 80-column card: keyword padded to 8, "= ", value as given from column 11.
inline QByteArray Card(const QByteArray& key, const QByteArray& value) {
  QByteArray card = key.leftJustified(8, ' ', true);
  if (!value.isNull()) card += "= " + value;
  return card.leftJustified(80, ' ', true);
}
// A number right-justified to column 30.
inline QByteArray Num(const QByteArray& key, const QByteArray& number) {
  return Card(key, number.rightJustified(20, ' '));
}
inline QByteArray Str(const QByteArray& key, const QByteArray& text) { return Card(key, "'" + text + "'"); }
inline QByteArray EndCard() { return QByteArray("END").leftJustified(80, ' '); }

// Cards padded with spaces to whole blocks.
inline QByteArray Header(const std::vector<QByteArray>& cards) {
  QByteArray h;
  for (const QByteArray& c : cards) h += c;
  if (h.size() % 2880 != 0) h += QByteArray(2880 - h.size() % 2880, ' ');
  return h;
}

// Big-endian 16-bit samples padded with zeros to whole blocks.
inline QByteArray Data16(const std::vector<int16_t>& samples) {
  QByteArray d(static_cast<qsizetype>(samples.size() * 2), '\0');
  for (size_t i = 0; i < samples.size(); ++i) qToBigEndian(samples[i], d.data() + 2 * i);
  if (d.size() % 2880 != 0) d += QByteArray(2880 - d.size() % 2880, '\0');
  return d;
}

// The standard cards of a 16-bit image; BZERO 0 unless given.
inline std::vector<QByteArray> Cards16(int width, int height, int planes = 0) {
  std::vector<QByteArray> cards = {Num("SIMPLE", "T"), Num("BITPIX", "16"), Num("NAXIS", planes > 0 ? "3" : "2"),
                                   Num("NAXIS1", QByteArray::number(width)), Num("NAXIS2", QByteArray::number(height))};
  if (planes > 0) cards.push_back(Num("NAXIS3", QByteArray::number(planes)));
  return cards;
}

// The card text (80 characters) at a card index of a file's bytes.
inline QByteArray CardAt(const QByteArray& file, int index) { return file.mid(index * 80, 80); }

// fitsverify's verdict: empty when the file passes, else its report. Sets
// *available false when the program is not installed.
inline QString RunFitsVerify(const QString& fileName, bool* available) {
  const QString exe = QStandardPaths::findExecutable(QStringLiteral("fitsverify"));
  *available = !exe.isEmpty();
  if (exe.isEmpty()) return QString();
  QProcess p;
  p.start(exe, {fileName});
  p.waitForFinished(30000);
  const QString out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 ||
      !out.contains(QStringLiteral("0 warning(s) and 0 error(s)"))) {
    return out.isEmpty() ? QStringLiteral("fitsverify failed") : out;
  }
  return QString();
}

}  // namespace fitstest
