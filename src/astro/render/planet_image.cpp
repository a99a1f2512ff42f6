// The planet view: placement and zoom, the fixed drawing order of disc,
// rings, moons, shadows, marks and labels, and the band workers.

#include "astro/render/planet_image.h"

#include <QFileInfo>
#include <QPainter>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <latch>
#include <memory>

#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "imaging/bitmap_helpers.h"
#include "base/paths.h"
#include "base/progress.h"
#include "imaging/image_io.h"
#include "imaging/image_matrix24.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/coordinates.h"

namespace {

// An image that is already BGR888 comes back as a shared handle without copying pixels; other
// formats go through a conversion.
QImage Bgr(const QImage& image) {
  return image.format() == QImage::Format_BGR888 ? image : image.convertToFormat(QImage::Format_BGR888);
}

// A negative size counts as 0 and gives a null image. The fill is needed because a new QImage
// holds undefined pixels, and the drawing code paints only where there is something to show.
QImage BlackBitmap(int width, int height) {
  QImage image(std::max(0, width), std::max(0, height), QImage::Format_BGR888);
  image.fill(Qt::black);
  return image;
}

// A worker's own engine: the same records, not recomputed, so that every band
// draws from exactly the numbers the caller holds.
std::unique_ptr<TClassEphem> CopyRecords(const TClassEphem& source) {
  // CreateNew supplies the engine for the same body and site; its own parameter record is then
  // overwritten with the source's values.
  auto copy = TClassEphem::CreateNew(source.mParameter->mPlanet, source.mParameter->mObservingPlace);
  *copy->mParameter = *source.mParameter;
  // Each record is copied as a new object, so no pointer is shared between engines. An empty slot
  // in the source is skipped, not dereferenced.
  for (size_t i = 0; i < source.mEPlanParam.size(); ++i) {
    if (source.mEPlanParam[i])
      copy->mEPlanParam[i] = std::make_unique<TClassEphemeridenParameter>(*source.mEPlanParam[i]);
  }
  return copy;
}

}  // namespace

QString TClassGraphicEphPlanet::GetMoonTextureName(int planet, int moon) {
  static const char* const kMars[] = {"phobos_m.jpg", "deimos_m.jpg"};
  static const char* const kJupiter[] = {"io_m.jpg", "europa_m.jpg", "ganymede_m.jpg", "callisto_m.jpg"};
  static const char* const kSaturn[] = {"mimas_m.jpg", "encaladus_m.jpg", "tethys_m.jpg",   "dione_m.jpg",
                                        "rhea_m.jpg",  "titan_m.jpg",     "hyperion_m.jpg", "japetus_m.jpg"};
  static const char* const kUranus[] = {"miranda_m.jpg", "ariel_m.jpg", "umbriel_m.jpg", "titania_m.jpg",
                                        "oberon_m.jpg"};
  // Moon numbers start at 1, so Jupiter's moon 3 reads names[2], "ganymede_m.jpg", while 0 or 5
  // gives an empty name. The n passed in must equal the length of the table, as it is the only
  // bounds check.
  auto pick = [moon](const char* const* names, int n) {
    return moon >= 1 && moon <= n ? QString(names[moon - 1]) : QString();
  };
  switch (planet) {
    case _Mars: return pick(kMars, 2);
    case _Jupiter: return pick(kJupiter, 4);
    case _Saturn: return pick(kSaturn, 8);
    case _Uranus: return pick(kUranus, 5);
    case _Neptune: return moon == 1 ? QStringLiteral("triton_m.jpg") : QString();
    default: return QString();
  }
}

// n is held between 1 and the height, so an image with rows never gets an empty band. The last
// band takes the remainder: height 10 in 3 bands gives (0, 3), (3, 3), (6, 4). The bands are in
// row order and cover each row once.
std::vector<std::pair<int, int>> TClassGraphicEphPlanet::BandSplit(int height, int n) {
  n = std::max(1, std::min(n, std::max(1, height)));
  const int h = height / n;
  std::vector<std::pair<int, int>> bands;
  for (int i = 0; i < n; ++i) bands.emplace_back(i * h, i == n - 1 ? height - (n - 1) * h : h);
  return bands;
}

QImage TClassGraphicEphPlanet::LoadPlanetTexture(const TBodyViewSettings& body, bool& isGrey) {
  isGrey = false;
  QString file = body.mTexturBild_WIDE;
  if (file.isEmpty()) return QImage();
  if (!QFileInfo::exists(file))
    file = GetProgramPath() + kTexturesFolderName + QLatin1Char('/') + QFileInfo(file).fileName();
  if (!QFileInfo::exists(file)) return QImage();
  return Bgr(LoadImageFileAs24BitBitmap(file, nullptr, isGrey));
}

// Sets the mirror signs, radius, centre and rotation that the drawing methods work with, so it has
// to run before Compute. The offsets are measured in disc radii, not pixels, which keeps the same
// framing at any image size.
void TClassGraphicEphPlanet::Place(const TClassEphemeridenParameter& e, const TEphemData& d, int width, int height,
                                   bool integerHalves, TGraphicsOrientation orientation) {
  mdx = mdy = 1;
  double ox = d.mSavexab, oy = d.mSaveyab;
  const double turn = orientation == _goEquatorial ? e.mPoswDeg : orientation == _goHorizontally ? e.mHposwDeg : 0.0;
  // In a turned view the offset vector is rotated by the opposite angle about a zero centre. The
  // real centre is assigned only further down, from the rotated offsets.
  if (turn != 0) {
    mx0 = my0 = 0;
    setRotationParameter(-turn);
    rotatePoint(ox, oy);
  }
  switch (d.mOrientierung) {
    case _SR: mdx = -1, mdy = -1; break;
    case _SV: mdx = 1, mdy = -1; break;
    case _NV: mdx = -1, mdy = 1; break;
    default: mdx = 1, mdy = 1; break;
  }
  // The radius depends on the height alone: 600 rows at zoom 1 give 200 pixels.
  mPR = height / 3.0 * d.mSavegr;
  // Integer halves put the centre of a 601-row image at 300, the other branch at 300.5, before
  // offsets are added.
  if (integerHalves) {
    my0 = (height / 2) - oy * mdy * mPR;
    mx0 = (width / 2) + ox * mdx * mPR;
  } else {
    my0 = height / 2.0 - oy * mdy * mPR;
    mx0 = width / 2.0 + ox * mdx * mPR;
  }
  // Replaces the temporary opposite rotation used for the offsets; it must stay the last step.
  setRotationParameter(turn);
}

bool TClassGraphicEphPlanet::BerechneGrafik(const TClassEphem& e, QImage& g, TPlanetViewConfig& config,
                                            QImage& planetenkarte, bool& planetenkarteIstGrau,
                                            TGraphicsOrientation orientation, bool texturieren, TProgress& progress,
                                            int bands, bool withMoonsAndShadows) {
  const TClassEphemeridenParameter& p = *e.mParameter;
  TEphemData& d = config.Body(p.mPlanet).mData;
  // The limit tables are indexed by planet; a body that is not a real planet uses entry 0.
  const int b = IsRealPlanet(p.mPlanet) ? p.mPlanet : 0;
  d.mSavegr = std::clamp(d.mSavegr, PlanetViewZoomMin[b], PlanetViewZoomMax[b]);
  d.mSavexab = std::clamp(d.mSavexab, -PlanetViewOffsetMaxX[b], PlanetViewOffsetMaxX[b]);
  d.mSaveyab = std::clamp(d.mSaveyab, -PlanetViewOffsetMaxY[b], PlanetViewOffsetMaxY[b]);
  Place(p, d, g.width(), g.height(), true, orientation);
  progress.Reset();
  // The loaded map stays in the caller's image, so later calls skip the loading. The caller must
  // empty it when the body or its texture changes.
  if (texturieren && planetenkarte.isNull())
    planetenkarte = LoadPlanetTexture(config.Body(p.mPlanet), planetenkarteIstGrau);
  return Compute(e, g, config, planetenkarte, texturieren, progress, bands, withMoonsAndShadows);
}

bool TClassGraphicEphPlanet::BerechneDruckbild(const TClassEphem& e, QImage& b, const TPlanetViewConfig& config,
                                               const QImage& planetenkarte, TGraphicsOrientation orientation,
                                               bool texturieren, TProgress& progress, bool withMoonsAndShadows,
                                               int bands, TPlanetImageFrame* frame) {
  const TClassEphemeridenParameter& p = *e.mParameter;
  const TEphemData& d = config.Body(p.mPlanet).mData;
  Place(p, d, b.width(), b.height(), false, orientation);
  const bool finished = Compute(e, b, config, planetenkarte, texturieren, progress, bands, withMoonsAndShadows);
  // The frame is filled even when drawing was stopped, from the values Place has set.
  if (frame) {
    frame->mJD = p.mJd, frame->mLongitudeDeg = p.mLgeoDeg, frame->mLatitudeDeg = p.mBgeoDeg;
    frame->mObservingPlace = p.mObservingPlace;
    frame->mX0 = mx0, frame->mY0 = my0, frame->mRadius = mPR;
    double rot = orientation == _goEquatorial     ? p.mPoswDeg * kDeg
                 : orientation == _goHorizontally ? p.mHposwDeg * kDeg
                                                  : 0;
    // One negative sign out of mdx and mdy is a reflection. With both negative (_SR) the picture
    // is only turned by half a circle.
    frame->mMirrored = d.mOrientierung == _SV || d.mOrientierung == _NV;
    // _SV is a half turn combined with a left-right mirror, so it needs the added pi as well. A
    // turn of 30 degrees becomes 210 and is wrapped to -150; a result of exactly -pi is moved to
    // pi.
    if (d.mOrientierung == _SR || d.mOrientierung == _SV) {
      rot += M_PI;
      rot = std::remainder(rot, 2 * M_PI);
      if (rot <= -M_PI) rot += 2 * M_PI;
    }
    frame->mRotationRad = rot;
    if (p.mPlanet == _Jupiter) frame->mShadingMasz = 0.7;
  }
  return finished;
}

// Draws into a separate image and hands it to g at the end, also after a stop, when g receives the
// partial picture.
bool TClassGraphicEphPlanet::Compute(const TClassEphem& e, QImage& g, const TPlanetViewConfig& config,
                                     const QImage& texture, bool texturieren, TProgress& progress, int bands,
                                     bool withMoonsAndShadows) {
  if (g.width() <= 0 || g.height() <= 0) return !progress.Stopped();
  const TEphemData& d = config.Body(e.mParameter->mPlanet).mData;
  int n = bands <= 0 ? DefaultBandCount() : bands;
  // Names and marks span the bands.
  if (!texturieren || d.mMondnamen_anzeigen || d.mZM_anzeigen) n = 1;
  QImage work = BlackBitmap(g.width(), g.height());
  const std::vector<std::pair<int, int>> split = BandSplit(g.height(), n);
  progress.SetMaximum(static_cast<int64_t>(split.size()));
  progress.SetPosition(0);
  if (split.size() == 1) {
    // DrawPlanetView may load a map into its texture argument, so it gets a local handle and the
    // caller's const image stays unchanged.
    QImage tex = texture;
    DrawPlanetView(*e.mParameter, e, work, config, texturieren, true, mx0, my0, mPR, 0, tex, progress,
                   withMoonsAndShadows);
    progress.Step();
  } else {
    std::vector<QImage> out(split.size());
    // The tasks refer to this function's locals, so it must not return before every band has
    // counted down.
    std::latch done(static_cast<std::ptrdiff_t>(split.size()));
    for (size_t i = 0; i < split.size(); ++i) {
      QThreadPool::globalInstance()->start([&, i] {
        // Declared first in the task and therefore destroyed last, after the band's own copies are
        // released.
        struct CountDown {
          std::latch& l;
          ~CountDown() { l.count_down(); }
        } guard{done};
        // Own copies of everything a band reads.
        const std::unique_ptr<TClassEphem> ephem = CopyRecords(e);
        const TPlanetViewConfig ownConfig = config;
        QImage ownTexture = texture.copy();
        TClassGraphicEphPlanet drawer;
        drawer.copyParams(*this);
        // Only the vertical centre moves. With 600 rows in two bands and the centre at 300, the
        // second band draws around row 0.
        drawer.my0 = my0 - split[i].first;
        out[i] = BlackBitmap(g.width(), split[i].second);
        drawer.DrawPlanetView(*ephem->mParameter, *ephem, out[i], ownConfig, texturieren, true, drawer.mx0, drawer.my0,
                              drawer.mPR, 0, ownTexture, progress, withMoonsAndShadows);
        progress.Step();
      });
    }
    done.wait();
    // The bands are joined on the calling thread after the wait, when no worker writes to them any
    // more.
    QPainter p(&work);
    for (size_t i = 0; i < split.size(); ++i) p.drawImage(0, split[i].first, out[i]);
  }
  {
    // The frame goes on after joining, so no lines appear between bands. The block ends this
    // painter before the image is assigned to g.
    QPainter p(&work);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges at x + width and y + height, hence the -1
    // to keep them inside.
    p.drawRect(0, 0, work.width() - 1, work.height() - 1);
  }
  g = work;
  return !progress.Stopped();
}
