#include "imgproc/histogram.h"

#include "imaging/image_loading.h"
#include "imgproc/pixel_rows.h"

#include "numerics/parallel_for.h"

#include <algorithm>
#include <cmath>
#include <mutex>

using namespace imgproc;

namespace {

// Pixels of one band of rows of a count (a band per thread at a time): the
// work of about 100 us, far more than handing it out costs.
constexpr int32_t kPixelsPerBand = 1 << 17;

template <int kShift>
void CountShifted(const uint64_t* row, int32_t x0, int32_t x1, int64_t* c0, int64_t* c1) {
  // Two tables halve the store-to-load stalls on runs of equal levels.
  int32_t x = x0;
  for (; x + 1 <= x1; x += 2) {
    ++c0[(row[x] >> (kShift + 8)) & 0xFF];
    ++c1[(row[x + 1] >> (kShift + 8)) & 0xFF];
  }
  if (x <= x1) ++c0[(row[x] >> (kShift + 8)) & 0xFF];
}

}  // namespace

void CountLevels(const ImageT& image, const RoIT& roiIn, ChannelT channel, std::array<int64_t, 256>& counts) {
  counts.fill(0);
  if (roiIn.xmax < roiIn.xmin || roiIn.ymax < roiIn.ymin) return;
  RoIT roi = roiIn;
  const int64_t all = (int64_t(roiIn.xmax) - roiIn.xmin + 1) * (int64_t(roiIn.ymax) - roiIn.ymin + 1);
  int64_t inside = 0;
  if (IsValueChannel(channel) && ClipToImage(image, roi)) {
    // Bands of rows counted apart and added up: whole counts, the same in
    // any order. A large region is counted on whichever threads are free.
    const int32_t bandRows = std::max<int32_t>(1, kPixelsPerBand / (roi.xmax - roi.xmin + 1));
    const int32_t bands = (roi.ymax - roi.ymin) / bandRows + 1;
    std::mutex merge;
    ParallelForPieces(0, bands - 1, 1, [&](int32_t band) {
      int64_t c0[256] = {}, c1[256] = {};
      const int32_t last = std::min(roi.ymax, roi.ymin + (band + 1) * bandRows - 1);
      for (int32_t y = roi.ymin + band * bandRows; y <= last; ++y) {
        const uint64_t* row = RowOf(image, y);
        switch (channel) {
          case _Red_Channel: CountShifted<0>(row, roi.xmin, roi.xmax, c0, c1); break;
          case _Green_Channel: CountShifted<16>(row, roi.xmin, roi.xmax, c0, c1); break;
          case _Blue_Channel: CountShifted<32>(row, roi.xmin, roi.xmax, c0, c1); break;
          default:
            for (int32_t x = roi.xmin; x <= roi.xmax; ++x) ++c0[Rank(row[x]) >> 8];
        }
      }
      const std::lock_guard<std::mutex> lock(merge);
      for (int i = 0; i < 256; ++i) counts[size_t(i)] += c0[i] + c1[i];
    });
    inside = (int64_t(roi.xmax) - roi.xmin + 1) * (int64_t(roi.ymax) - roi.ymin + 1);
  }
  // Outside the image reads as black; a selector without a value counts nothing.
  if (IsValueChannel(channel)) counts[0] += all - inside;
}

void HistogrammT::BerechneHistogramm(const ImageT* Quelle, const RoIT& RoI, ChannelT Channel) {
  if (Quelle == nullptr) return;
  const RoIT zeroBased{RoI.xmin - 1, RoI.xmax - 1, RoI.ymin - 1, RoI.ymax - 1};
  std::array<int64_t, 256> counts{};
  CountLevels(*Quelle, zeroBased, Channel, counts);
  SetzeHistogramm(counts);
}

void HistogrammT::SetzeHistogramm(const std::array<int64_t, 256>& counts) {
  for (size_t i = 0; i < 256; ++i) H[i] = static_cast<double>(counts[i]);
  FindRange();
  FindPeak();
}

void HistogrammT::SetzeGeglaettetesHistogramm(const std::array<int64_t, 256>& counts, int32_t Weite) {
  if (Weite <= 0 || Weite >= 255) return;
  SetzeHistogramm(counts);
  Smooth(Weite);
}

void HistogrammT::BerechneGeglaettetesHistogramm(const ImageT* Quelle, const RoIT& RoI, int32_t Weite,
                                                 ChannelT Channel) {
  if (Quelle == nullptr || Weite <= 0 || Weite >= 255) return;
  BerechneHistogramm(Quelle, RoI, Channel);
  Smooth(Weite);
}

void HistogrammT::Smooth(int32_t Weite) {
  const double a = 2.0 * (Weite / 3.0) * (Weite / 3.0);
  std::array<double, 256> g{};
  double s = 0;
  for (int32_t i = 0; i <= Weite; ++i) {
    g[size_t(i)] = 100.0 * std::exp(-double(i) * i / a);
    s += g[size_t(i)];
  }
  s *= 2;  // the centre weight counts twice in the normaliser, once in the sum
  std::array<double, 256> h{};
  for (int32_t b = 0; b <= 255; ++b) {
    double sum = 0;
    for (int32_t k = -Weite; k <= Weite; ++k) sum += g[size_t(std::abs(k))] * GetHistogrammValue(b + k);
    h[size_t(b)] = sum / s;
  }
  H = h;
  FindPeak();
  FindRange();
}

void HistogrammT::FindPeak() {
  Hmax = -1;
  HmaxIndex = -1;
  for (int32_t i = 0; i <= 255; ++i) {
    if (H[size_t(i)] > Hmax) {
      Hmax = H[size_t(i)];
      HmaxIndex = i;
    }
  }
}

void HistogrammT::FindRange() {
  // An empty histogram keeps the search inside the table: 0..255.
  IndexMin = 0;
  while (IndexMin < 255 && H[size_t(IndexMin)] == 0) ++IndexMin;
  IndexMax = 255;
  while (IndexMax > 0 && H[size_t(IndexMax)] == 0) --IndexMax;
  if (IndexMax < IndexMin) {
    IndexMin = 0;
    IndexMax = 255;
  }
}

QImage HistogrammT::Bitmap(int32_t sw) const {
  QImage bitmap(256, 256, QImage::Format_RGB888);
  bitmap.fill(Qt::white);
  const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0);
  if (Hmax > 0) {
    for (int32_t i = 0; i < 256; ++i) {
      const int32_t height = int32_t(std::nearbyint(H[size_t(i)] / (Hmax / 256)));
      for (int32_t y = 255; y > 255 - height && y >= 0; --y) bitmap.setPixel(i, y, red);
    }
  }
  if (sw >= 0 && sw < 256)
    for (int32_t y = 0; y < 256; ++y) bitmap.setPixel(sw, y, green);
  return bitmap;
}

void HistogrammT::Draw(int32_t sw, const QString& Ausschrift) const { ShowInImageViewer(Bitmap(sw), Ausschrift); }
