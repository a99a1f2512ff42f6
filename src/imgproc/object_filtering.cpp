// Correlation of an image region with an object filter kernel, and the run of
// one object class from kernel to labelled regions.
#include "imgproc/object_filter.h"

#include "imgproc/region_labelling.h"
#include "imgproc/write_out.h"
#include "numerics/angles.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// In the default rounding mode a tie goes to the even integer, so 2.5 gives 2 and 3.5 gives 4.
int Round(double v) { return int(std::nearbyint(v)); }

// One non-zero kernel weight at offset i, j. The quadrant is also the slot within a channel's five
// sums, so its numbering has to match the layout that ChannelResponse reads.
struct Tap {
  int i, j;
  float w;
  int quadrant;  // 0 positive, 1..4 the quadrant of a negative weight, -1 none
};

// Each half-axis belongs to exactly one quadrant, so no weight counts twice: (0, 3) is in 1, (-3,
// 0) in 2, (0, -3) in 3 and (3, 0) in 4. Only the centre (0, 0) gives -1.
int QuadrantOf(int i, int j) {
  if (i >= 0 && j >= 1) return 1;
  if (i < 0 && j >= 0) return 2;
  if (i <= 0 && j < 0) return 3;
  if (i >= 1 && j <= 0) return 4;
  return -1;
}

// Geometric mean of the factors, 0 when one is not positive.
int Mean(std::initializer_list<double> factors) {
  double product = 1;
  for (double f : factors) {
    if (f <= 0) return 0;
    product *= f;
  }
  if (factors.size() == 2) return Round(std::sqrt(product));
  return Round(PowerPositive(product, factors.size() == 3 ? 0.33333 : 0.25));
}

// The response of the chosen channel and its code; of equal responses the
// later channel wins (green before red, blue before green).
ChannelT ChooseChannel(const int r[3], ChannelT FChannel, int& value) {
  ChannelT code = FChannel;
  auto pick = [&](std::initializer_list<int> channels) {
    // Starting below 0 lets a channel be selected even when all responses are 0. For responses 40,
    // 55, 55 over all three channels the result is 55 with the blue code.
    value = -1;
    for (int k : channels) {
      if (r[k] >= value) {
        value = r[k];
        code = ChannelT(_Red_Channel + k);
      }
    }
  };
  switch (FChannel) {
    case _Green_Channel: value = r[1]; break;
    case _Blue_Channel: value = r[2]; break;
    case _Best_Channel: pick({0, 1, 2}); break;
    case _RG_Channels: pick({0, 1}); break;
    case _RB_Channels: pick({0, 2}); break;
    case _GB_Channels: pick({1, 2}); break;
    default: value = r[0]; break;
  }
  return code;
}

// Level 0..255 of a 16-bit channel value: its high byte.
int Level(int64_t v) { return int(std::min<int64_t>(v >> 8, 255)); }

}  // namespace

// Adds the negative sum of each quadrant to the positive sum P and takes the geometric mean, so
// one quadrant that cancels P brings the full mean to 0. With P 100 and quadrant sums -20, -20,
// -20, -90 the factors are 80, 80, 80, 10 and the mean is 48.
int FilterT::ChannelResponse(const float* sums, int channel, FArtT FArt, int32_t sw1) const {
  // sums: [P, Q1..Q4] per channel, or the plain sum in P.
  const float* s = sums + channel * 5;
  if (GleicheVolumen) return std::clamp(Round(s[0]), 0, 255);
  const double P = s[0], a = P + s[1], b = P + s[2], c = P + s[3], d = P + s[4];
  int r = Mean({a, b, c, d});
  // Means over fewer quadrants can only raise the result, and they are tried only when the full
  // mean exceeds sw1. With factors 80, 80, 80, 10 and sw1 below 48, the first three alone give 80.
  if (FArt == _Teilweise && r > sw1) {
    for (int partial :
         {Mean({a, b, c}), Mean({b, c, d}), Mean({c, d, a}), Mean({a, b}), Mean({b, c}), Mean({c, d}), Mean({d, a})}) {
      r = std::max(r, partial);
    }
  }
  return std::clamp(r, 0, 255);
}

std::unique_ptr<ImageT> FilterT::Bild_Filtern(const ImageT* Quelle, const RoIT& RoI, ChannelT FChannel,
                                              FHelligkeitsT Helligk, FArtT FArt, int32_t sw1, int32_t sw2) const {
  if (Quelle == nullptr) return nullptr;
  auto result = std::make_unique<ImageT>();
  if (!result->CreateImage(Quelle->Width(), Quelle->Height())) return nullptr;
  result->Fill(0);
  if (FChannel == _RGB_Channels) return result;
  std::vector<Tap> taps;
  for (int j = ymin; j <= ymax; ++j) {
    for (int i = xmin; i <= xmax; ++i) {
      const float w = F(i, j);
      // An equal-volume kernel puts negative weights into slot 0 too, because ChannelResponse then
      // reads nothing but the plain sum.
      if (w != 0) taps.push_back({i, j, w, (GleicheVolumen || w > 0) ? 0 : QuadrantOf(i, j)});
    }
  }
  // RoI is in result coordinates. The loops run over it shifted back by x_auf and y_auf, which are
  // added again where the result is written.
  for (int32_t y = RoI.ymin - y_auf; y <= RoI.ymax - y_auf; ++y) {
    for (int32_t x = RoI.xmin - x_auf; x <= RoI.xmax - x_auf; ++x) {
      float sums[15] = {};
      for (const Tap& t : taps) {
        if (t.quadrant < 0) continue;
        int64_t p;
        Quelle->GetPoint(x + t.i, y + t.j, p);
        int v[3] = {Level(ImageT::RedValue(p)), Level(ImageT::GreenValue(p)), Level(ImageT::BlueValue(p))};
        if (FChannel == _Rank_Value) v[0] = v[1] = v[2] = Level(ImageT::RankValue(p));
        for (int k = 0; k < 3; ++k) {
          // Inverting the level for dark objects lets the same kernel give a high response on a
          // dark feature as on a bright one.
          const int level = Helligk == _Dunkel ? 255 - v[k] : v[k];
          sums[k * 5 + t.quadrant] += float(level) * t.w;
        }
      }
      int r[3];
      for (int k = 0; k < 3; ++k) {
        r[k] = ChannelResponse(sums, k, FArt, sw1);
        if (r[k] < sw2) r[k] = 0;
      }
      int value = 0;
      const ChannelT code = ChooseChannel(r, FChannel, value);
      // Brings the response 0..255 to the 16-bit scale, so 200 is stored as 51000. The chosen
      // channel's code travels along as the weight of the point.
      const int64_t level = int64_t(value) * 255;
      const int32_t ox = x + x_auf, oy = y + y_auf;
      if (ox >= 0 && oy >= 0 && ox < result->Width() && oy < result->Height()) {
        result->SetRGBPointWithWeight(ox, oy, ImageT::RGBPoint(level, level, level), uint16_t(code));
      }
    }
  }
  return result;
}

// Needs two passes, since the maximum must be known before anything is cleared. Pixels that tie
// for the maximum all stay. Red stands for the whole pixel because Bild_Filtern writes equal
// components.
void KeepBrightestPixels(ImageT& image, const RoIT& RoI) {
  int64_t most = 0;
  for (int32_t y = RoI.ymin; y <= RoI.ymax; ++y) {
    for (int32_t x = RoI.xmin; x <= RoI.xmax; ++x) {
      int64_t p;
      image.GetPoint(x, y, p);
      most = std::max(most, ImageT::RedValue(p));
    }
  }
  for (int32_t y = RoI.ymin; y <= RoI.ymax; ++y) {
    for (int32_t x = RoI.xmin; x <= RoI.xmax; ++x) {
      int64_t p;
      image.GetPoint(x, y, p);
      if (ImageT::RedValue(p) < most) image.SetRGBPointWithWeight(x, y, 0, 0);
    }
  }
}

bool FilterObjectClass(const ImageT* image, std::unique_ptr<ImageT>& Regionen, ChannelT channel, const RoIT& RoI,
                       const FilterparameterT& FilterParam, double Aspekt, FHelligkeitsT Helligk, FArtT FArt,
                       int32_t sw1, int32_t sw2, WichtungsT Wichtung, const QString& name, TWriteOutBase* output,
                       const TDialogEnvironment* config) {
  if (output != nullptr) output->WriteString(QStringLiteral("Filterberechnung fuer ") + name + QStringLiteral(" ... "));
  const std::unique_ptr<FilterT> filter = FilterT::Create(FilterParam, Aspekt, output, config);
  if (filter == nullptr) return false;
  if (output != nullptr) output->WriteString(QStringLiteral("Filterung nach ") + name + QStringLiteral(" ... "));
  std::unique_ptr<ImageT> response = filter->Bild_Filtern(image, RoI, channel, Helligk, FArt, sw1, sw2);
  if (response == nullptr) return false;
  if (Wichtung == _SchwerpunktMaximum) KeepBrightestPixels(*response, RoI);
  if (output != nullptr) output->WriteString(QStringLiteral("Objektermittlung ") + name + QStringLiteral(" ..."));
  // Up to here a failure leaves the caller's Regionen as it was; from here on a failure leaves it
  // empty.
  Regionen.reset();
  Regionen = CreateRegionImage(response.get(), RoI, _Rank_Value, 0, 0, false, Wichtung, output, config);
  return Regionen != nullptr;
}
