#include "measurement/tone_map.h"

#include "imaging/image_t.h"
#include "numerics/parallel_for.h"

#include <cmath>

namespace {

// Floor division by 2^18 of a product that is never positive here.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

void BuildToneMapTable(double gamma, double helligkeit, double kontrast, TToneMapTable& table) {
  const int64_t brightness = static_cast<int64_t>(std::nearbyint(helligkeit));
  const int64_t contrast = static_cast<int64_t>(std::nearbyint(kontrast * 1024.0));
  table[0] = 0;
  for (int32_t i = 1; i < 65536; ++i) {
    // Gamma 1 is exact: exp(ln(x)) falls just below some integers and would
    // drop their level by one.
    const double f = gamma == 1.0 ? i : std::trunc(65535.0 * std::pow(i / 65535.0, 1.0 / gamma));
    const int64_t v = brightness + 255 + FloorDiv(contrast * (static_cast<int64_t>(f) - 65535), 262144);
    table[size_t(i)] = static_cast<int32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
}

QImage ToneMapImage(const ImageT& src, const TToneMapTable& table, TBildKanal channel) {
  QImage out;
  ToneMapImageInto(src, table, channel, out);
  return out;
}

void ToneMapImageInto(const ImageT& src, const TToneMapTable& table, TBildKanal channel, QImage& out) {
  if (src.Empty()) return;
  const int32_t w = src.Width(), h = src.Height();
  if (out.size() != QSize(w, h) || out.format() != QImage::Format_RGB32) {
    QImage fresh(w, h, QImage::Format_RGB32);
    if (fresh.isNull()) return;
    out = std::move(fresh);
  }
  const uint8_t* pixels = src._getImageMatrixPointer();
  const int64_t stride = src._getByteIncrScanLine();
  const int32_t* t = table.data();
  // Detached here, once: the rows then write into a picture nobody shares.
  uchar* bits = out.bits();
  const qsizetype bytesPerLine = out.bytesPerLine();
  ParallelFor(0, h - 1, [&](int32_t y) {
    // Bottom-up storage: display row y is stored row h - 1 - y.
    const auto* in = reinterpret_cast<const uint64_t*>(pixels + (int64_t(h) - 1 - y) * stride);
    auto* line = reinterpret_cast<uint32_t*>(bits + y * bytesPerLine);
    for (int32_t x = 0; x < w; ++x) {
      const uint64_t p = in[x];
      const int32_t r = t[p & 0xFFFF], g = t[(p >> 16) & 0xFFFF], b = t[(p >> 32) & 0xFFFF];
      uint32_t v;
      switch (channel) {
        case _Rotkanal: v = uint32_t(r) * 0x010101u; break;
        case _Gruenkanal: v = uint32_t(g) * 0x010101u; break;
        case _Blaukanal: v = uint32_t(b) * 0x010101u; break;
        case _Graubild: v = uint32_t((30 * r + 59 * g + 11 * b) / 100) * 0x010101u; break;
        default: v = (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); break;
      }
      line[x] = 0xFF000000u | v;
    }
  });
}
