// The measured image of the drift extraction: a painted ".ims" image and a
// map the engine computed, saved with its ".GTS".

#include "drift_truth_road.h"
#include "map_fixture.h"

#include "astro/disc_coordinates.h"
#include "astro/planet_constants.h"
#include "imaging/image_t.h"
#include "imgproc/orbel.h"
#include "maps/map_engine.h"
#include "maps/measurement_image.h"
#include "numerics/angles.h"
#include "viewer/graphic_transformation.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using maptest::kJD;

namespace {

double Flat(double, double) { return 30000.0; }

// The page as a 16-bit PNG beside its transformation file.
QString SaveMap(const ImageT& map, const TClassGraphicTransformation& t, const QString& file) {
  QImage picture(map.Width(), map.Height(), QImage::Format_RGBX64);
  for (int y = 0; y < map.Height(); ++y) {
    auto* row = reinterpret_cast<QRgba64*>(picture.scanLine(y));
    for (int x = 0; x < map.Width(); ++x) {
      int64_t p = 0;
      map.GetPoint(x, y, p);
      row[x] = QRgba64::fromRgba64(quint16(ImageT::RedValue(p)), quint16(ImageT::GreenValue(p)),
                                   quint16(ImageT::BlueValue(p)), 65535);
    }
  }
  picture.save(file);
  t.SaveData(TClassGraphicTransformation::GetTransRefFilename(file));
  return file;
}

// One flat image mapped at the given width and saved as "map.png"; the
// engine stays for changes to its transformation.
QString ComputedMap(maptest::TMapFixture& f, int width, std::unique_ptr<TClassMapComputation>& engine) {
  f.AddImage(QStringLiteral("flat"), kJD, Flat);
  f.Map().mData.mMapWidth = width;
  engine = std::make_unique<TClassMapComputation>(f.Config(), nullptr);
  ImageT map;
  QString error;
  if (!engine->getImage(map, false, false, error)) return {};
  return SaveMap(map, *engine->mTransformation, f.DataPath() + QStringLiteral("map.png"));
}

// Stripes along the meridians, six degrees apart: a tap one map column off
// reads a clearly other value.
double Stripes(double lon, double phaseDeg) { return 30000 + 20000 * std::sin((lon + phaseDeg) * M_PI / 3); }

// A disc whose three colours show the stripes at other phases, so that a
// channel read from another shows.
QImage ColouredStripes(const TClassConfigImageMeasurement& ims, const maptest::TSurface&, int size, double sky) {
  const auto channel = [&](double phase) {
    return maptest::PaintDisc(
        _Jupiter, ims, [phase](double lon, double) { return Stripes(lon, phase); }, size, sky);
  };
  QImage picture = channel(0);
  const QImage green = channel(1.5), blue = channel(3);
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<QRgba64*>(picture.scanLine(y));
    const auto* g = reinterpret_cast<const QRgba64*>(green.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgba64*>(blue.constScanLine(y));
    for (int x = 0; x < size; ++x) row[x] = QRgba64::fromRgba64(row[x].red(), g[x].red(), b[x].red(), 65535);
  }
  return picture;
}

}  // namespace

TEST(MeasurementImage, MeasuredImageGivesValuesOnlyNearTheCentralMeridian) {
  maptest::TMapFixture f;
  f.AddImage(QStringLiteral("flat"), kJD, Flat);
  TClassMeasurementImage image(f.Config(), f.ImsPath(QStringLiteral("flat")), _Graubild, 60.0);
  ASSERT_TRUE(image.IsValid());
  EXPECT_TRUE(image.IsImageMeasurement());
  EXPECT_FALSE(image.IsDriftCorrectedMap());
  EXPECT_DOUBLE_EQ(image.GetJD(), kJD);
  const double cm = f.CM2(kJD);
  double got = 0;
  ASSERT_TRUE(image.GetCMLongitude(2, got));
  EXPECT_DOUBLE_EQ(got, cm);
  // Neutral tone settings and no shading correction: the painted value.
  EXPECT_NEAR(image.GetIntensityValue(cm + 10, 5, 2, 0, false, false), 30000, 2);
  EXPECT_EQ(image.GetIntensityValue(cm + 70, 5, 2, 0, false, false), -1);   // beyond 60 degrees
  EXPECT_EQ(image.GetIntensityValue(cm + 180, 5, 2, 0, false, false), -1);  // far side
  TClassMeasurementImage colour(f.Config(), f.ImsPath(QStringLiteral("flat")), _Farbbild, 60.0);
  EXPECT_EQ(colour.GetIntensityValue(cm, 0, 2, 0, false, false), -1);
  // Jupiter without a model data file: nothing is excluded.
  EXPECT_FALSE(image.BlendOut(cm, 2, -22));
  // One degree 30 degrees from the central meridian spans about r cos 30 pi / 180 pixels.
  const double err = image.GetLongErrForPixelDif(0, 1);
  EXPECT_NEAR(err, 180.0 / (M_PI * 120.0 * std::cos(M_PI / 6)), 0.05);
}

TEST(MeasurementImage, InvalidSourcesGiveTheNeutralAnswers) {
  maptest::TMapFixture f;
  TClassMeasurementImage missing(f.Config(), f.DataPath() + QStringLiteral("none.ims"), _Graubild, 60.0);
  EXPECT_FALSE(missing.IsValid());
  EXPECT_EQ(missing.GetJD(), 0.0);
  EXPECT_EQ(missing.GetJDMinusLightTime(kJD), kJD);
  EXPECT_EQ(missing.GetIntensityValue(0, 0, 2, 0, false, false), -1);
  EXPECT_EQ(missing.GetLongErrForPixelDif(0, 1), -1.0);
  int system = 7;
  missing.GetLongSyst(system);
  EXPECT_EQ(system, 7);
  double cm = 0, dt = 0;
  EXPECT_FALSE(missing.GetCMLongitude(1, cm));
  EXPECT_FALSE(missing.GetMeanTimeIntervalTo(&missing, 0, dt));
}

TEST(MeasurementImage, TimeIntervalBetweenTwoImagesIsTheirLightCorrectedDifference) {
  maptest::TMapFixture f;
  f.AddImage(QStringLiteral("a"), kJD, Flat);
  f.AddImage(QStringLiteral("b"), kJD + 0.25, Flat);
  TClassMeasurementImage a(f.Config(), f.ImsPath(QStringLiteral("a")), _Graubild, 60.0);
  TClassMeasurementImage b(f.Config(), f.ImsPath(QStringLiteral("b")), _Graubild, 60.0);
  ASSERT_TRUE(a.IsValid() && b.IsValid());
  TClassEphem e(_Jupiter, kJD, 15, 50, _PlanetEarth, false);
  EXPECT_NEAR(a.GetJDMinusLightTime(kJD), kJD - 0.0057755183 * e.mParameter->mDerdplaAE, 1e-12);
  double dt = 0;
  ASSERT_TRUE(a.GetMeanTimeIntervalTo(&b, 0, dt));
  EXPECT_NEAR(dt, b.GetJDMinusLightTime(kJD + 0.25) - a.GetJDMinusLightTime(kJD), 1e-12);
}

TEST(MeasurementImage, MapSourceAnswersInItsOwnSystem) {
  maptest::TMapFixture f;
  std::unique_ptr<TClassMapComputation> engine;
  const QString file = ComputedMap(f, 720, engine);
  ASSERT_FALSE(file.isEmpty());
  TClassMeasurementImage image(f.Config(), file, _Rotkanal, 60.0);
  ASSERT_TRUE(image.IsValid());
  EXPECT_FALSE(image.IsImageMeasurement());
  // Half a degree a column, but the map's one image of radius 120 spans
  // more than that a pixel: the map places features no finer than it.
  TClassMeasurementImage source(f.Config(), f.ImsPath(QStringLiteral("flat")), _Rotkanal, 60.0);
  EXPECT_DOUBLE_EQ(image.GetLongErrForPixelDif(0, 1), source.GetLongErrForPixelDif(0, 1));
  EXPECT_GT(image.GetLongErrForPixelDif(0, 1), 0.5);
  int system = 0;
  image.GetLongSyst(system);
  EXPECT_EQ(system, 2);
  const double cm = f.CM2(kJD);
  EXPECT_NEAR(image.GetIntensityValue(cm, 0, 2, 0, false, false), 30000, 2);
  EXPECT_NEAR(image.GetIntensityValue(cm, 0, 2, 4, true, false), 30000, 2);
  EXPECT_EQ(image.GetIntensityValue(cm, 0, 1, 0, false, false), -1);  // another system
  EXPECT_DOUBLE_EQ(image.GetJD(), kJD);

  // A transformation of another size does not describe this picture.
  engine->mTransformation->mData.mGraWidth += 1;
  engine->mTransformation->SaveData(TClassGraphicTransformation::GetTransRefFilename(file));
  EXPECT_FALSE(TClassMeasurementImage(f.Config(), file, _Rotkanal, 60.0).IsValid());
}

TEST(MeasurementImage, OtherBodiesExcludeNothing) {
  maptest::TMapFixture f(_Mars);
  f.AddImage(QStringLiteral("mars"), kJD, Flat);
  TClassMeasurementImage image(f.Config(), f.ImsPath(QStringLiteral("mars")), _Graubild, 60.0);
  ASSERT_TRUE(image.IsValid());
  for (double l = 0; l < 360; l += 30) EXPECT_FALSE(image.BlendOut(l, 1, 0));
}

TEST(MeasurementImage, RedSpotAreaWrapsThroughZero) {
  maptest::TMapFixture f;
  std::unique_ptr<TClassMapComputation> engine;
  const QString file = ComputedMap(f, 360, engine);
  ASSERT_FALSE(file.isEmpty());
  // A model data file with the Red Spot at 355 degrees (system II), latitude -22.5.
  QFile model(f.DataPath() + QStringLiteral("Orbel.dat"));
  ASSERT_TRUE(model.open(QIODevice::WriteOnly));
  model.write("WC RS ? MIN MAX MIN 355 2 0 -22.5\n");
  model.close();
  OrbelT::SetModelFolders(f.DataPath(), f.DataPath());
  TClassMeasurementImage image(f.Config(), file, _Rotkanal, 60.0);
  OrbelT::SetModelFolders({}, {});
  ASSERT_TRUE(image.IsValid());
  const double lat = GraphicToCentricLatitude(-22.5, 1 / 1.069375);
  EXPECT_TRUE(image.BlendOut(3, 2, lat));
  EXPECT_TRUE(image.BlendOut(350, 2, lat));
  EXPECT_FALSE(image.BlendOut(20, 2, lat));
  EXPECT_FALSE(image.BlendOut(3, 2, lat + 10));
}

// A strip map spans a full turn: across the meridian of its left and right
// edges its values go on as they do inside the map, without the page around
// it, in every channel and every way of sampling.
TEST(MeasurementImage, StripMapsContinueAcrossTheMeridianOfTheirEdges) {
  maptest::TMapFixture f;
  const double edge = std::round(f.CM2(kJD));
  // The page of a user's map: scales and texts around the map.
  f.Map().ResetData();
  f.Map().mData.mMapLongitudeSystem = 2;
  f.Map().mData.mMapWidth = 721;  // half a degree a column
  f.AddImage(QStringLiteral("stripes"), kJD, {}, 300, 120, 1000, ColouredStripes);
  struct TStrip {
    TMapProjection projection;
    TMapOrientation orientation;
  };
  struct TSampling {
    double latInterval;
    bool averaged, hideMagenta;
  };
  const TSampling samplings[] = {{0, false, false}, {0, false, true}, {4, true, false}, {4, true, true}};
  for (const TStrip strip :
       {TStrip{_MP_Zylinderprojektion, _MO_SuedOben}, TStrip{_MP_QuadratischePlattkarte, _MO_NordOben}}) {
    f.Map().mData.mMapProjectionType = strip.projection;
    f.Map().mData.mMapOrientation = strip.orientation;
    // The same image with the central meridian at the map's edge and in its middle.
    const auto map = [&](double left, const QString& name) {
      f.Map().mData.mMapLongitudeLeft = left;
      TClassMapComputation engine(f.Config(), nullptr);
      ImageT picture;
      QString error;
      if (!engine.getImage(picture, false, false, error)) return QString();
      return SaveMap(picture, *engine.mTransformation, f.DataPath() + name);
    };
    const QString atEdge = map(edge, QStringLiteral("edge.png"));
    const QString inside = map(Mod360(edge + 180), QStringLiteral("inside.png"));
    ASSERT_FALSE(atEdge.isEmpty() || inside.isEmpty());
    for (const TBildKanal channel : {_Rotkanal, _Gruenkanal, _Blaukanal, _Graubild}) {
      TClassMeasurementImage edgeMap(f.Config(), atEdge, channel, 60.0), insideMap(f.Config(), inside, channel, 60.0);
      ASSERT_TRUE(edgeMap.IsValid() && insideMap.IsValid());
      for (const TSampling& s : samplings) {
        for (const double d : {-1.5, -1.0, -0.75, -0.6, -0.3, -0.1, 0.0, 0.1, 0.3, 0.6, 0.75, 1.0, 1.5}) {
          const double l = Mod360(edge + d);
          const int32_t expected = insideMap.GetIntensityValue(l, 5, 2, s.latInterval, s.averaged, s.hideMagenta);
          ASSERT_GT(expected, 0);
          EXPECT_NEAR(edgeMap.GetIntensityValue(l, 5, 2, s.latInterval, s.averaged, s.hideMagenta), expected, 1)
              << "projection " << int(strip.projection) << ", channel " << int(channel) << ", " << d
              << " degrees from the edge, averaged " << s.averaged << ", magenta hidden " << s.hideMagenta;
        }
      }
    }
  }
}

namespace {

double Centric(double latG) { return GraphicToCentricLatitude(latG, 1 / AxisRatioOf(_Jupiter)); }

// A night of flat images, ten minutes apart, of the radii given, mapped
// through the map window.
QString FlatNightMap(maptest::TMapFixture& f, const QString& name, double jd0, const std::vector<double>& radii) {
  QStringList ims;
  for (size_t i = 0; i < radii.size(); ++i) {
    const QString image = name + QString::number(i);
    const int size = int(2.5 * radii[i]);
    f.AddImage(image, jd0 + double(i) * 10 / 1440, Flat, size, radii[i]);
    ims << f.ImsPath(image);
  }
  return jupitertruth::MapThroughWindow(f, ims, name);
}

}  // namespace

// The stated longitude error of a pair of maps grows with the latitude as
// their images' pixels span ever more longitude there: 640-pixel maps of
// images of radius 120, two nights 2.07 days apart, a record's error in
// degrees a day at planetographic latitudes 0, 45, 60 and 73.
TEST(MeasurementImage, MapLongitudeErrorGrowsWithLatitudeAsItsImagesPixels) {
  maptest::TMapFixture f;
  const QString a = FlatNightMap(f, QStringLiteral("a"), kJD, {120, 120});
  const QString b = FlatNightMap(f, QStringLiteral("b"), jupitertruth::SecondNight(), {120, 120});
  ASSERT_FALSE(a.isEmpty() || b.isEmpty());
  TClassMeasurementImage first(f.Config(), a, _Rotkanal, 60.0), second(f.Config(), b, _Rotkanal, 60.0);
  ASSERT_TRUE(first.IsValid() && second.IsValid());
  double dt = 0;
  ASSERT_TRUE(first.GetMeanTimeIntervalTo(&second, 0, dt));
  EXPECT_NEAR(dt, 2.07, 0.01);
  const struct { double latG, perDay; } worked[] = {{0, 0.27}, {45, 0.37}, {60, 0.51}, {73, 0.86}};
  for (const auto& w : worked) {
    const double e1 = first.GetLongErrForPixelDif(Centric(w.latG), 0.5);
    const double e2 = second.GetLongErrForPixelDif(Centric(w.latG), 0.5);
    EXPECT_NEAR((e1 + e2) / dt, w.perDay, 0.006) << "latitude " << w.latG;
    // Never below half a map pixel, 360 / 640 / 2 degrees.
    EXPECT_GE(e1, 360.0 / 640 / 2 - 1e-12) << "latitude " << w.latG;
  }

  // Of images of several sizes the finest counts: beside an image of radius
  // 240 the map's error at 73 degrees is half that of radius 120 alone.
  const QString c = FlatNightMap(f, QStringLiteral("c"), jupitertruth::SecondNight(), {120, 240});
  ASSERT_FALSE(c.isEmpty());
  TClassMeasurementImage mixed(f.Config(), c, _Rotkanal, 60.0);
  ASSERT_TRUE(mixed.IsValid());
  EXPECT_NEAR(mixed.GetLongErrForPixelDif(Centric(73), 0.5), second.GetLongErrForPixelDif(Centric(73), 0.5) / 2, 0.005);

  // A side file that holds no image: half a map pixel over the cosine of the
  // latitude.
  TClassGraphicTransformation t(_Jupiter, nullptr);
  const QString side = TClassGraphicTransformation::GetTransRefFilename(b);
  ASSERT_TRUE(t.LoadData(side));
  ASSERT_TRUE(t.SetMap(t.mData.mMapComputationSettings, t.mMapModifiedRotSystem, t.mData.mGraRect, t.mData.mGraWidth,
                       t.mData.mGraHeight, {}));
  ASSERT_TRUE(t.SaveData(side));
  TClassMeasurementImage older(f.Config(), b, _Rotkanal, 60.0);
  ASSERT_TRUE(older.IsValid());
  for (const auto& w : worked)
    EXPECT_NEAR(older.GetLongErrForPixelDif(Centric(w.latG), 0.5), 360.0 / 640 / 2 / std::cos(w.latG * M_PI / 180),
                1e-9)
        << "latitude " << w.latG;
}

// A picture clipped at full scale (here a band of meridians painted brighter
// than the range holds, as a limb correction that overshoots leaves them)
// shows the bound, not the planet: the image and its map give no value where
// a tap of the sample is clipped, and their values elsewhere, also just
// below full scale.
TEST(MeasurementImage, ClippedPixelsGiveNoValue) {
  maptest::TMapFixture f;
  const double cm = f.CM2(kJD);
  const auto surface = [cm](double lon, double) {
    const double d = Mod180(lon - cm);
    return d > 10 && d < 20 ? 70000.0 : d > -20 && d < -10 ? 65534.0 : 30000.0;
  };
  f.AddImage(QStringLiteral("clipped"), kJD, surface);
  f.Map().mData.mMapWidth = 720;
  TClassMapComputation engine(f.Config(), nullptr);
  ImageT picture;
  QString error;
  ASSERT_TRUE(engine.getImage(picture, false, false, error)) << error.toStdString();
  const QString map = SaveMap(picture, *engine.mTransformation, f.DataPath() + QStringLiteral("map.png"));
  TClassMeasurementImage image(f.Config(), f.ImsPath(QStringLiteral("clipped")), _Rotkanal, 60.0);
  TClassMeasurementImage mapped(f.Config(), map, _Rotkanal, 60.0);
  ASSERT_TRUE(image.IsValid() && mapped.IsValid());
  const struct {
    double latInterval;
    bool averaged;
  } samplings[] = {{0, false}, {4, true}};
  for (const TClassMeasurementImage* source : {&image, &mapped})
    for (const auto& s : samplings) {
      const auto at = [&](double d) {
        return source->GetIntensityValue(cm + d, 5, 2, s.latInterval, s.averaged, false);
      };
      const char* name = source == &image ? "image" : "map";
      EXPECT_EQ(at(15), TClassMeasurementImage::kClippedSample) << name << ", averaged " << s.averaged;
      EXPECT_NEAR(at(-15), 65534, 2) << name << ", averaged " << s.averaged;
      EXPECT_NEAR(at(0), 30000, 2) << name << ", averaged " << s.averaged;
      EXPECT_NEAR(at(5), 30000, 2) << name << ", averaged " << s.averaged;
    }
  // An 8-bit picture is clipped at 255, which reads 65280.
  f.AddImage(QStringLiteral("clipped8"), kJD, surface, 300, 120, 1000,
             [](const TClassConfigImageMeasurement& ims, const maptest::TSurface& paint, int size, double sky) {
               return maptest::PaintDisc(_Jupiter, ims, paint, size, sky).convertToFormat(QImage::Format_Grayscale8);
             });
  TClassMeasurementImage eightBit(f.Config(), f.ImsPath(QStringLiteral("clipped8")), _Rotkanal, 60.0);
  ASSERT_TRUE(eightBit.IsValid());
  EXPECT_EQ(eightBit.GetIntensityValue(cm + 15, 5, 2, 0, false, false), TClassMeasurementImage::kClippedSample);
  EXPECT_NEAR(eightBit.GetIntensityValue(cm, 5, 2, 0, false, false), 30000, 300);
}
