/*
 * Writes the record files that the chart tests draw from and reads colours back from a drawn
 * image. Each position becomes one record, an average or a selection depending on the ending of
 * the file name, and is appended to a file made anew in the fixture's folder; drift spans go into
 * a single-drift file in the same way. Failures are gtest's fatal assertions, which leave only the
 * writing function, so the calling test runs on.
 */
#include "chart_fixture.h"

#include "records/average_record.h"
#include "records/selection_record.h"
#include "records/single_drift_file.h"

#include <QFile>

namespace charttest {

namespace {
std::unique_ptr<TClassObjectPositionAbstract> MakeRecord(bool average, const Position& p, TPlanet body) {
  std::unique_ptr<TClassObjectPositionGeneric> r;
  if (average) {
    auto a = std::make_unique<TClassObjectPositionPositionalAverages>(body, _PlanetEarth);
    a->mData.mRecordType = _PositionalAveragesRecord;
    TAverageTail tail = a->Average();
    tail.mAvLat = p.lat ? float(*p.lat) : float(kNoLatitude);
    tail.mAvErrLat = float(p.errLat);
    a->SetAverage(tail);
    r = std::move(a);
  } else {
    auto s = std::make_unique<TClassObjectPositionSelection>(body, _PlanetEarth);
    s->mData.mRecordType = _SelectionRecord;
    // Without a latitude the selection keeps its default tail and measurement source, so it is not
    // marked as a measurement.
    if (p.lat) {
      TSelectionTail tail = s->Selection();
      tail.mSelectionRecordType = _MeasurementRecord;
      s->SetSelection(tail);
      TSelectionMeasurementSource source = s->MeasurementSource();
      source.mLat = float(*p.lat);
      source.mErrLat = float(p.errLat);
      s->SetMeasurementSource(source);
    }
    r = std::move(s);
  }
  r->mData.mSystem = 1;
  r->SetJulianDate(p.jd);
  // All three systems get the same longitude, so a test may draw in any of them and expect the
  // same place.
  for (int k = 1; k <= 3; ++k) r->SetLongitudeInSystem(k, p.lon, true);
  r->mData.mErrLong = float(p.errLon);
  return r;
}
}  // namespace

void ChartFixture::WriteFile(const QString& name, const std::vector<Position>& positions, TPlanet body) const {
  const QString file = path(name);
  QFile::remove(file);
  auto objectFile = CreateObjectFileForName(body, file, false, true, false);
  ASSERT_TRUE(objectFile && objectFile->OpenObjectFile()) << name.toStdString();
  // The comparison is case-sensitive: a name ending in ".PAV" would be filled with selection
  // records.
  const bool average = name.endsWith(QLatin1String(".pav"));
  for (const Position& p : positions) ASSERT_TRUE(objectFile->AppendObject(*MakeRecord(average, p, body)));
  ASSERT_TRUE(objectFile->CloseObjectFile());
}

void ChartFixture::WriteDrifts(const QString& name, const std::vector<DriftSpan>& drifts, TPlanet body) const {
  const QString file = path(name);
  QFile::remove(file);
  TClassSingleDriftFile f(body, file, false, true);
  ASSERT_TRUE(f.IsValid() && f.OpenSingleDriftFileForWrite());
  for (const DriftSpan& d : drifts) {
    TClassClipboardDriftData r(body);
    r.setDrift("RS1WOS", "S3", d.jd0, d.jdMin, d.jdMax, d.value0, d.rate, d.system, !d.longitude, d.jd0, d.jdMin,
               d.jdMax, d.value0, d.rate, 0, 0, 0, 0, "drift", 2, 2);
    r.mData.mLongValid = d.longitude ? 1 : 0;
    ASSERT_TRUE(f.AppendSingleDriftRecord(r));
  }
  ASSERT_TRUE(f.CloseSingleDriftFile());
}

TColor PixelColor(const QImage& image, int x, int y) { return QColorToColor(image.pixelColor(x, y)); }

int CountColor(const QImage& image, const QRect& area, TColor color) {
  int n = 0;
  // Clipping keeps pixelColor inside the image; an area wholly outside gives an empty rectangle
  // and the count 0.
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += PixelColor(image, x, y) == color;
  return n;
}

}  // namespace charttest
