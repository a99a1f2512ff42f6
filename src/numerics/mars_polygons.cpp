/*
 * Reads point and polyline entities from a DXF drawing and keeps them in one process-wide store. A
 * load request reads the file, decodes and splits it into lines, parses them into temporary lists
 * and moves these into the store only when the whole parse succeeded. The getters hand out
 * pointers into that store, so a load has to come before them. One mutex guards the store's
 * members.
 */
#include "numerics/mars_polygons.h"

#include "platform/codepage.h"

#include <QFile>
#include <QStringDecoder>

#include <charconv>
#include <memory>
#include <mutex>
#include <string>

namespace {

// mMutex guards the other members. mLoaded becomes true only after a complete parse, so the lists
// can exist and still be empty.
struct TMarsPolygonStore {
  std::mutex mMutex;
  // Created on the first request and kept at the same address afterwards, so
  // a caller's pointer stays valid when a failed read is retried.
  std::unique_ptr<TMarsPolygonList> mPolygons;
  std::unique_ptr<TMarsPointList> mPoints;
  bool mLoaded = false;
};

// A function-local static is built on first use, and the language makes that construction
// thread-safe, so the mutex exists before anyone locks it.
TMarsPolygonStore& Store() {
  static TMarsPolygonStore store;
  return store;
}

const QString kPointMarker = QStringLiteral("AcDbPoint");
const QString kPolylineMarker = QStringLiteral("AcDbPolyline");
// Group codes are compared as whole lines, so the leading blank is part of the match.
const QString kXCode = QStringLiteral(" 10");
const QString kYCode = QStringLiteral(" 20");

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// A byte order mark selects UTF-8 or UTF-16 and is cut off before decoding, so it cannot become
// part of the first line; bytes without one go through the ANSI code page.
QStringList SplitDxfLines(const QByteArray& bytes) {
  QString text;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    text = QString::fromUtf8(bytes.mid(3));
  } else if (bytes.startsWith("\xFF\xFE")) {
    QStringDecoder decoder(QStringDecoder::Utf16LE);
    text = decoder(bytes.mid(2));
  } else if (bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(QStringDecoder::Utf16BE);
    text = decoder(bytes.mid(2));
  } else {
    text = platform::AnsiToUnicode(bytes);
  }

  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  qsizetype k = 0;
  while (k < n) {
    const QChar c = text.at(k);
    if (c == u'\r' || c == u'\n') {
      lines.append(text.mid(start, k - start));
      // CR LF counts as one break, while CR or LF alone also ends a line. Empty lines are kept
      // because the parser addresses values by line offset: "a\r\n\nb" gives "a", "" and "b".
      if (c == u'\r' && k + 1 < n && text.at(k + 1) == u'\n') {
        ++k;
      }
      start = k + 1;
    }
    ++k;
  }
  // A last line without a break is kept; a text that ends in a break gets no extra empty line.
  if (start < n) {
    lines.append(text.mid(start));
  }
  return lines;
}

// Collects the longest numeric start of the line and ignores what follows: " 12.5abc" gives 12.5,
// "-3e" gives -3, and a line without digits gives 0.
double DxfNumber(const QString& line) {
  const qsizetype n = line.size();
  qsizetype k = 0;
  while (k < n && line.at(k) == u' ') {
    ++k;
  }
  std::string number;
  // A plus sign is skipped but not copied, because std::from_chars does not accept a leading one.
  if (k < n && (line.at(k) == u'+' || line.at(k) == u'-')) {
    if (line.at(k) == u'-') {
      number.push_back('-');
    }
    ++k;
  }
  bool digits = false;
  while (k < n && IsDigit(line.at(k).unicode())) {
    number.push_back(static_cast<char>(line.at(k).unicode()));
    digits = true;
    ++k;
  }
  if (k < n && line.at(k) == u'.') {
    std::string fraction = ".";
    qsizetype f = k + 1;
    while (f < n && IsDigit(line.at(f).unicode())) {
      fraction.push_back(static_cast<char>(line.at(f).unicode()));
      ++f;
    }
    // Accepts both "5." and ".5"; a point with no digit on either side is not a number.
    if (digits || fraction.size() > 1) {
      number += fraction;
      digits = true;
      k = f;
    }
  }
  if (!digits) {
    return 0.0;
  }
  if (k < n && (line.at(k) == u'e' || line.at(k) == u'E')) {
    std::string exponent = "e";
    qsizetype e = k + 1;
    if (e < n && (line.at(e) == u'+' || line.at(e) == u'-')) {
      exponent.push_back(static_cast<char>(line.at(e).unicode()));
      ++e;
    }
    const size_t before = exponent.size();
    while (e < n && IsDigit(line.at(e).unicode())) {
      exponent.push_back(static_cast<char>(line.at(e).unicode()));
      ++e;
    }
    // An exponent mark without digits is not part of the number.
    if (exponent.size() > before) {
      number += exponent;
    }
  }
  double value = 0.0;
  // std::from_chars ignores the locale, so the decimal separator is a point on every system.
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec != std::errc()) {
    return 0.0;  // out of the double range: no usable number
  }
  return value;
}

// Scans for the two marker lines and appends what it finds to the lists. On false the entities
// read before the break remain in them, so the caller should pass lists it can discard. A drawing
// with no such entities succeeds with nothing added.
bool ParseMarsPolygonsDxf(const QStringList& lines, TMarsPolygonList& polygons, TMarsPointList& points,
                          QString* problem) {
  const qsizetype n = lines.size();
  // Returns false itself, so each place that runs out of lines can report and leave in one
  // statement.
  auto truncated = [&](const char* entity) {
    if (problem != nullptr) {
      *problem = QStringLiteral("The file ends inside a %1 (after line %2).").arg(QLatin1String(entity)).arg(n);
    }
    return false;
  };
  auto vertex = [](double x, double y) { return TPolygonPoint{static_cast<float>(x), static_cast<float>(y)}; };

  qsizetype i = 0;
  while (i < n) {
    if (lines.at(i) == kPointMarker) {
      // A point takes five lines: the marker, then a code line and x, a code line and y. The
      // values are taken by position, at i + 2 and i + 4.
      if (i + 4 >= n) {
        return truncated("point");
      }
      points.push_back(vertex(DxfNumber(lines.at(i + 2)), DxfNumber(lines.at(i + 4))));
      i += 5;
      // The line after the point is looked at as a possible polyline start.
      if (i >= n) {
        return truncated("point");
      }
    }
    if (lines.at(i) == kPolylineMarker) {
      TMarsPolygon polygon;
      do {
        // Skips the polyline's other properties up to its first x code.
        ++i;
        if (i >= n) {
          return truncated("polyline");
        }
      } while (lines.at(i) != kXCode);
      while (lines.at(i) == kXCode) {
        if (i + 2 >= n) {
          return truncated("polyline");
        }
        const double x = DxfNumber(lines.at(i + 1));
        // A full vertex is four lines: x code, x, y code, y. If the third line is not the y code,
        // the three lines are passed over and no vertex is stored.
        if (lines.at(i + 2) == kYCode) {
          if (i + 3 >= n) {
            return truncated("polyline");
          }
          polygon.push_back(vertex(x, DxfNumber(lines.at(i + 3))));
          i += 4;
        } else {
          i += 3;
        }
        // The vertex list ends at the first group code that is not " 10":
        // that line has to exist.
        if (i >= n) {
          return truncated("polyline");
        }
      }
      polygons.push_back(std::move(polygon));
    }
    ++i;
  }
  return true;
}

bool LoadMarsPolygons(int set, const QString& fileName, QString* problem) {
  if (set != kMarsPolygonsFileSet) {
    return false;
  }
  TMarsPolygonStore& store = Store();
  // Held through reading and parsing, so a second thread waits and then finds the set loaded
  // instead of reading the file again.
  std::lock_guard<std::mutex> lock(store.mMutex);
  if (!store.mPolygons) {
    store.mPolygons = std::make_unique<TMarsPolygonList>();
    store.mPoints = std::make_unique<TMarsPointList>();
  }
  // After one success later calls return at once, whatever file name they pass.
  if (store.mLoaded) {
    return true;
  }

  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    if (problem != nullptr) {
      *problem = QStringLiteral("The file \"%1\" cannot be opened: %2").arg(fileName, file.errorString());
    }
    return false;
  }
  const QByteArray bytes = file.readAll();
  // readAll returns whatever bytes it obtained, so a read that broke off shows only in the file's
  // error state.
  const bool readFailed = file.error() != QFileDevice::NoError;
  file.close();
  if (readFailed) {
    if (problem != nullptr) {
      *problem = QStringLiteral("The file \"%1\" cannot be read.").arg(fileName);
    }
    return false;
  }

  TMarsPolygonList polygons;
  TMarsPointList points;
  QString parseProblem;
  if (!ParseMarsPolygonsDxf(SplitDxfLines(bytes), polygons, points, &parseProblem)) {
    // A half-read drawing would show regions that silently lack parts: keep
    // the set empty and let a later request read the file again.
    if (problem != nullptr) {
      *problem = QStringLiteral("\"%1\": %2").arg(fileName, parseProblem);
    }
    return false;
  }
  *store.mPolygons = std::move(polygons);
  *store.mPoints = std::move(points);
  store.mLoaded = true;
  return true;
}

// Null until the first load request for this set; after a failed one, an empty list. The lock
// covers only fetching the pointer, so the contents should be read after a load has returned true.
const TMarsPolygonList* GetMarsPolygonList(int set) {
  if (set != kMarsPolygonsFileSet) {
    return nullptr;
  }
  TMarsPolygonStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mMutex);
  return store.mPolygons.get();
}

const TMarsPointList* GetMarsPointList(int set) {
  if (set != kMarsPolygonsFileSet) {
    return nullptr;
  }
  TMarsPolygonStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mMutex);
  return store.mPoints.get();
}

// Destroys the lists, so pointers obtained earlier become invalid and the next load reads its file
// afresh.
void ResetMarsPolygonsForTest() {
  TMarsPolygonStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mMutex);
  store.mPolygons.reset();
  store.mPoints.reset();
  store.mLoaded = false;
}
