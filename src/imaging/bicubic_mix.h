#pragma once
// The bicubic value at (x, y) of a 48-bit RGB picture, each of the sixteen
// taps read by read(px, py): one sum for every reader of the taps (plain,
// wrapping or clamping), so they all round alike.

#include <cstdint>

#include "imaging/image_t.h"
#include "imaging/pixel_types.h"

template <class Read>
inline int64_t BicubicMix(double x, double y, Read&& read) {
  double sr = 0, sg = 0, sb = 0;
  pixmath::ForEachBicubicTap(x, y, [&](int32_t px, int32_t py, double w) {
    const int64_t p = read(px, py);
    sr += w * static_cast<double>(ImageT::RedValue(p));
    sg += w * static_cast<double>(ImageT::GreenValue(p));
    sb += w * static_cast<double>(ImageT::BlueValue(p));
  });
  return ImageT::RGBPoint(pixmath::ClampRound(sr, 65535), pixmath::ClampRound(sg, 65535),
                          pixmath::ClampRound(sb, 65535));
}
