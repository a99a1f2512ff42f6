// Clipped samples of an image pair through the drift-extraction window: a
// colour picture overexposed in some channels is clipped in every channel
// the comparison reads that mixes them, and the protocol says so, with the
// reason an image pair has.

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../lists/english_texts.h"
#include "drift_truth_road.h"
#include "map_fixture.h"
#include "rendered_jupiter.h"
#include "settings/config_drift_extraction.h"

using maptest::kJD;
using maptest::TMapFixture;

namespace {

// A rendered disc made a colour picture overexposed as a camera set too long
// leaves it: red at full scale on `red` of the disc, green on `green`, blue
// nowhere.
QImage Overexposed(const QImage& grey, const TClassConfigImageMeasurement& ims, double red, double green) {
  const double cx = ims.mData.mUmrandung_xOrg, cy = ims.mData.mUmrandung_yOrg, r = ims.mData.mUmrandung_rOrg;
  std::vector<double> disc;
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x)
      if (std::hypot(x - cx, y - cy) < r) disc.push_back(grey.pixelColor(x, y).redF() * 65535);
  std::sort(disc.begin(), disc.end());
  const auto gainFor = [&](double share) { return 65535 / disc[size_t(double(disc.size() - 1) * (1 - share))]; };
  const double gains[3] = {gainFor(red), gainFor(green), 0.5};
  QImage picture(grey.size(), QImage::Format_RGBX64);
  for (int y = 0; y < grey.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgba64*>(grey.constScanLine(y));
    auto* out = reinterpret_cast<QRgba64*>(picture.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      quint16 c[3];
      for (int k = 0; k < 3; ++k) c[k] = quint16(std::min(65535.0, std::round(in[x].red() * gains[k])));
      out[x] = QRgba64::fromRgba64(c[0], c[1], c[2], 65535);
    }
  }
  return picture;
}

}  // namespace

// Red at full scale on 22 % of the disc and green on 10 %: in the grey
// channel, which mixes both, those samples are clipped as in the red one,
// and the reason is an overexposed picture, not a limb correction that an
// image pair never had.
TEST(MapDriftClipping, AnOverexposedColourImagePairTellsItsClippedSamplesInGreyAndRed) {
  TEnglishTexts english;
  TMapFixture f;
  const double nights[2] = {kJD, jupitertruth::SecondNight()};
  const double ovalLongitude = f.CM2(kJD) + 20;
  jupitertruth::TCamera camera;
  camera.minnaertK = 0.8;
  for (int night = 0; night < 2; ++night) {
    const double days = nights[night] - kJD;
    camera.seed = 11 + uint64_t(night);
    f.AddImage(
        QStringLiteral("over%1").arg(night), nights[night],
        [&](double lon, double lat) { return jupitertruth::DriftingBandsAt(lon, lat, days, ovalLongitude, 1.5); }, 300,
        120, 1000,
        [&](const TClassConfigImageMeasurement& ims, const maptest::TSurface& s, int n, double sky) {
          return Overexposed(jupitertruth::RenderJupiter(ims, s, n, sky, camera), ims, 0.22, 0.10);
        });
  }
  const QString lambert = f.Config().GetIDString(_DlgDriftExtractionClippedWhy);
  const QString overexposed = f.Config().GetIDString(_DlgDriftExtractionClippedOverexposed);
  for (const TBildKanal channel : {_Graubild, _Rotkanal}) {
    QStringList protocol;
    const auto records = jupitertruth::ExtractThroughWindow(
        f, f.ImsPath(QStringLiteral("over0")), f.ImsPath(QStringLiteral("over1")),
        [&](TClassConfigDriftExtraction& s) { s.mData.mChannel = channel; }, &protocol);
    const std::string all = protocol.join(QLatin1Char('\n')).toStdString();
    for (const int input : {1, 2}) {
      const QRegularExpression line(
          QStringLiteral("^Input %1: (\\d+\\.\\d+)% of its samples lay at full scale and were left out\\.$")
              .arg(input));
      const auto at =
          std::find_if(protocol.begin(), protocol.end(), [&](const QString& l) { return line.match(l).hasMatch(); });
      ASSERT_NE(at, protocol.end()) << "channel " << int(channel) << ", input " << input << "\n" << all;
      // Along the latitudes' strips (+-60 degrees of the central meridian),
      // a share of the same order as the disc's.
      const double share = line.match(*at).captured(1).toDouble();
      EXPECT_GT(share, 5) << int(channel) << ", input " << input;
      EXPECT_LT(share, 40) << int(channel) << ", input " << input;
    }
    EXPECT_TRUE(protocol.contains(QStringLiteral("  ") + overexposed)) << all;
    EXPECT_FALSE(protocol.contains(QStringLiteral("  ") + lambert)) << all;
    const jupitertruth::TTally t = jupitertruth::Tally(
        records, [](double lat) { return jupitertruth::BandsTruth(lat, 1.5); }, 3);
    // What is left gives true drifts only.
    EXPECT_EQ(t.outside, 0) << t.notes.toStdString();
    EXPECT_EQ(t.plain, 0) << t.notes.toStdString();
  }
}
