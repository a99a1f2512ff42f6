#pragma once
// Test material the benchmarks share: a raw 16-bit frame with some structure
// (not uniform, so no kernel can shortcut anything) and a mono SER video of
// such frames in a temporary folder.

#include "imaging/image_matrix48.h"
#include "imaging/ser_file.h"

#include <QTemporaryDir>

#include <cstdint>

inline TImageMatrix48 BenchRawFrame(int w, int h) {
  TImageMatrix48 m(w, h, TRGBTriple48{});
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const auto v = static_cast<uint16_t>(((x * 37 + y * 11) & 0x7FFF) + (seed >> 20));
      m.Cell(x, y) = TRGBTriple48{v, v, v, 65535};
    }
  }
  return m;
}

// `frames` frames of w x h, `depth` bits per sample.
struct BenchSerVideo {
  QTemporaryDir dir;
  QString name;
  BenchSerVideo(int w, int h, int depth, int frames) {
    name = dir.filePath(QStringLiteral("bench.ser"));
    TSER_Header header = MakeSERHeader();
    header.mImageWidth = w;
    header.mImageHeight = h;
    header.mPixelDepth = depth;
    TClassSERFile out(name);
    out.OpenForWrite(header);
    const TImageMatrix48 m = BenchRawFrame(w, h);
    for (int i = 0; i < frames; ++i) out.WriteFrame(&m, 0, ctALL);
    out.Close();
  }
};
