#include <gtest/gtest.h>

#include "imaging/image_mono16.h"
#include "imaging/image_t.h"

#include <FreeImage.h>

#include <cstring>
#include <numbers>
#include <utility>

namespace {

int64_t Word(const ImageT& img, int32_t x, int32_t y) {
  int64_t p;
  img.GetPoint(x, y, p);
  return p;
}

// The raw 64-bit word as it lies in memory.
uint64_t RawWord(const ImageT& img, int32_t x, int32_t y) {
  uint64_t w;
  std::memcpy(&w, img._getImageMatrixPointer() + (img.Zeilen - 1 - y) * img._getByteIncrScanLine() + 8 * int64_t{x}, 8);
  return w;
}

}  // namespace

TEST(ImageT, NewImageIsBlackUnmaskedAndReadsZeroOutside) {
  ImageT img;
  EXPECT_EQ(img.BildName, "Init");
  EXPECT_TRUE(img.Empty());
  ASSERT_TRUE(img.CreateImage(3, 2));
  EXPECT_EQ(img.BildName, "Neues Bild");
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      int64_t c;
      bool r;
      img.GetPointInfo(x, y, c, r);
      EXPECT_EQ(c, 0);
      EXPECT_FALSE(r);
    }
  }
  EXPECT_EQ(Word(img, 3, 0), 0);
  EXPECT_EQ(Word(img, -1, 0), 0);
  int64_t c = 5;
  bool r = false;
  img.GetPointInfo(0, 2, c, r);  // row 2 is outside
  EXPECT_EQ(c, 0);
  EXPECT_TRUE(r);
  img.SetPoint(3, 0, 123);  // ignored
  img.SetPointInfo(0, -1, 123, true);
  EXPECT_EQ(Word(img, 2, 0), 0);
}

// A large picture is cleared in bands; the heap hands back the block of the
// picture freed just before, still holding its words. Sizes around the band
// (1 MB: 131072 words) and a last band cut short.
TEST(ImageT, NewLargeImageIsBlackWhereTheHeapHandsBackAnOldOne) {
  for (const auto& [w, h] : {std::pair{2000, 2000}, std::pair{512, 256}, std::pair{1031, 129}, std::pair{511, 256}}) {
    for (int round = 0; round < 2; ++round) {
      {
        ImageT used;
        ASSERT_TRUE(used.CreateImage(w, h));
        std::memset(used._getImageMatrixPointer(), 0x5A, size_t(w) * size_t(h) * 8);
      }
      ImageT img;
      ASSERT_TRUE(img.CreateImage(w, h));
      const uint8_t* bytes = img._getImageMatrixPointer();
      size_t dirty = 0;
      for (size_t i = 0; i < size_t(w) * size_t(h) * 8; ++i) dirty += bytes[i] != 0;
      EXPECT_EQ(dirty, 0u) << w << " x " << h << " round " << round;
    }
  }
}

TEST(ImageT, CreateImageRefusesNonPositiveSizes) {
  ImageT img;
  ASSERT_TRUE(img.CreateImage(4, 4));
  EXPECT_FALSE(img.CreateImage(0, 5));
  EXPECT_TRUE(img.Empty());
  EXPECT_EQ(img.BildName, "Init");
  EXPECT_FALSE(img.CreateImage(5, -1));
  EXPECT_EQ(img.GetPixelEx(0, 0), 0);
}

TEST(ImageT, RowsLieBottomUpAndWordsRedLowest) {
  ImageT img;
  ASSERT_TRUE(img.CreateImage(3, 4));
  img.SetPoint(0, 0, ImageT::RGBPoint(0x1111, 0x2222, 0x3333));
  img.SetPoint(0, 3, ImageT::RGBPoint(7, 8, 9));
  const uint8_t* bits = img._getImageMatrixPointer();
  EXPECT_EQ(img._getByteIncrScanLine(), 24);
  // Top-left pixel: last row in memory; little-endian words red, green, blue, top.
  const uint8_t expectTop[8] = {0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0, 0};
  EXPECT_EQ(std::memcmp(bits + 3 * 24, expectTop, 8), 0);
  // Bottom-left pixel: first row in memory.
  const uint8_t expectBottom[8] = {7, 0, 8, 0, 9, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bits, expectBottom, 8), 0);
}

TEST(ImageT, InfoBitAndWeightRules) {
  ImageT img;
  ASSERT_TRUE(img.CreateImage(2, 2));
  const int64_t v = ImageT::RGBPoint(100, 200, 300);
  int64_t c;
  bool r;

  // SetPoint keeps a set info flag and takes the RGB part.
  img.SetPointInfo(0, 0, ImageT::RGBPoint(1, 2, 3), true);
  img.SetPoint(0, 0, v);
  img.GetPointInfo(0, 0, c, r);
  EXPECT_TRUE(r);
  EXPECT_EQ(c, v);
  EXPECT_EQ(RawWord(img, 0, 0), static_cast<uint64_t>(v) | ImageT::kInfoBit);

  // SetPointInfo with a clear flag clears the whole top field.
  img.SetRGBPointWithWeight(1, 0, v, 0x7FFF);
  img.SetPointInfo(1, 0, v, false);
  EXPECT_EQ(RawWord(img, 1, 0), static_cast<uint64_t>(v));

  struct Case {
    uint16_t weight;
    bool readsMasked;
  };
  for (const Case& k : {Case{0, false}, Case{1000, false}, Case{32767, false}, Case{32768, true}, Case{40000, true},
                        Case{65535, true}}) {
    img.SetRGBPointWithWeight(0, 1, v, k.weight);
    int64_t p;
    uint16_t w;
    img.GetRGBPointWithWeight(0, 1, p, w);
    EXPECT_EQ(p, v);
    EXPECT_EQ(w, k.weight);
    img.GetPointInfo(0, 1, c, r);
    EXPECT_EQ(r, k.readsMasked) << k.weight;
    EXPECT_EQ(Word(img, 0, 1), v);  // GetPoint gives the RGB part only
  }
  // A plain RGB value written with SetPoint clears the weight bits 48-62 but
  // keeps bit 63 (the last weight 65535 set it).
  img.SetPoint(0, 1, v);
  int64_t p;
  uint16_t w;
  img.GetRGBPointWithWeight(0, 1, p, w);
  EXPECT_EQ(w, 0x8000);

  img.GetRGBPointWithWeight(5, 5, p, w);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(w, 0);
}

TEST(ImageT, ColourHelpers) {
  const int64_t p = ImageT::RGBPoint(300, 600, 900);
  EXPECT_EQ(p, (int64_t{900} << 32) | (600 << 16) | 300);
  EXPECT_EQ(ImageT::RedValue(p), 300);
  EXPECT_EQ(ImageT::GreenValue(p), 600);
  EXPECT_EQ(ImageT::BlueValue(p), 900);
  EXPECT_EQ(ImageT::RankValue(p), 600);
  EXPECT_EQ(ImageT::RankValue(ImageT::RGBPoint(1, 1, 2)), 1);
  EXPECT_EQ(ImageT::GreyValue(ImageT::RGBPoint(65535, 65535, 65535)), 65535);
  EXPECT_EQ(ImageT::GreyValue(ImageT::RGBPoint(1, 1, 0)), 0);  // 89 / 100 truncates
  EXPECT_EQ(static_cast<uint64_t>(ImageT::RGBAPoint(1, 2, 3, 0xFFFF)) >> 48, 0xFFFFu);

  struct Case {
    int64_t word;
    bool magenta;
  };
  for (const Case& k : {Case{0x0000FFFF0000FFFFLL, true}, Case{0x0000FF000000FF00LL, true},
                        Case{0x0001FFFF0000FFFFLL, false}, Case{static_cast<int64_t>(0x8000FFFF0000FFFFULL), false},
                        Case{0x0000FFFF0001FFFFLL, false}, Case{0x0000FFFF0000FFFELL, false}}) {
    EXPECT_EQ(ImageT::isMagenta(k.word), k.magenta) << std::hex << k.word;
  }
}

// Images beyond 2 GiB of pixels must not wrap a 32-bit offset: the top-right
// pixel of 16400 x 16400 lies past byte 2^31.
TEST(ImageT, LargeImageUsesSixtyFourBitOffsets) {
  ImageT img;
  if (!img.CreateImage(16400, 16400)) GTEST_SKIP() << "not enough memory for a 2 GiB image";
  const int64_t a = ImageT::RGBPoint(11, 22, 33), b = ImageT::RGBPoint(44, 55, 66);
  img.SetPoint(16399, 0, a);
  img.SetPoint(0, 16399, b);
  EXPECT_EQ(Word(img, 16399, 0), a);
  EXPECT_EQ(Word(img, 0, 16399), b);
  EXPECT_EQ(Word(img, 16398, 0), 0);
  EXPECT_EQ(Word(img, 0, 16398), 0);
  EXPECT_GT((img.Zeilen - 1) * img._getByteIncrScanLine() + 8 * 16399, int64_t{1} << 31);
  EXPECT_EQ(RawWord(img, 16399, 0), static_cast<uint64_t>(a));
}

TEST(ImageT, InterpolPointAtAndBetweenGridPoints) {
  ImageT img;
  ASSERT_TRUE(img.CreateImage(6, 6));
  img.SetPoint(2, 3, ImageT::RGBPoint(65535, 1000, 1));
  img.SetPoint(1, 1, ImageT::RGBPoint(40000, 0, 0));
  img.SetPoint(2, 0, ImageT::RGBPoint(2, 0, 0));
  img.SetPoint(4, 0, ImageT::RGBPoint(4, 0, 0));
  img.SetPoint(0, 5, ImageT::RGBPoint(40000, 0, 0));
  struct Case {
    double x, y;
    TInterpolationTyp kind;
    int64_t r, g, b;
  };
  const Case cases[] = {
      // Fixed-point bilinear reads up to 2 counts low at a grid point.
      {2.0, 3.0, _Bilinear, 65533, 998, 0},
      // Half-way between 40000 and 0 along x: (32768 * 40000) >> 16, then scaled by 65535 >> 16.
      {1.5, 1.0, _Bilinear, 19999, 0, 0},
      // A negative fraction wraps into the fixed-point weight: 3/4 of column 0.
      {-0.25, 5.0, _Bilinear, 29999, 0, 0},
      {2.5, 0.0, _NoInterpolation, 2, 0, 0},  // Round(2.5) = 2
      {3.5, 0.0, _NoInterpolation, 4, 0, 0},  // Round(3.5) = 4
      {2.0, 3.0, _Bikubisch, 65535, 1000, 1},
      {-3.0, 0.0, _NoInterpolation, 0, 0, 0},
  };
  for (const Case& k : cases) {
    int64_t p = -1;
    img.GetInterpolPoint(k.x, k.y, p, k.kind);
    EXPECT_EQ(p, ImageT::RGBPoint(k.r, k.g, k.b)) << k.x << "," << k.y << " kind " << int(k.kind);
  }
}

TEST(ImageT, BicubicOvershootIsClamped) {
  ImageT img;
  ASSERT_TRUE(img.CreateImage(8, 4));
  for (int y = 0; y < 4; ++y) {
    for (int x = 3; x < 8; ++x) img.SetPoint(x, y, ImageT::RGBPoint(65535, 65535, 65535));
  }
  int64_t p;
  img.GetInterpolPoint(1.5, 1.0, p, _Bikubisch);  // weight -0.0625 on the step: below 0
  EXPECT_EQ(p, 0);
  img.GetInterpolPoint(3.5, 1.0, p, _Bikubisch);  // weights sum to 1.0625 over full pixels
  EXPECT_EQ(p, ImageT::RGBPoint(65535, 65535, 65535));
  img.GetInterpolPoint(2.5, 1.0, p, _Bikubisch);  // symmetric: exactly half-way
  EXPECT_EQ(ImageT::RedValue(p), 32768);          // 32767.5 to even
}

TEST(ImageT, MapAccessWrapsXAndClampsY) {
  ImageT img;
  ASSERT_TRUE(img.CreateImage(5, 8));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 5; ++x) img.SetPoint(x, y, ImageT::RGBPoint(x, y, 0));
  }
  struct Case {
    int32_t x, y, col, row;
  };
  for (const Case& k : {Case{-1, 5, 4, 5}, Case{2, -3, 2, 0}, Case{2, 18, 2, 7}, Case{5, 1, 0, 1}, Case{-11, 1, 4, 1},
                        Case{12, 1, 2, 1}}) {
    EXPECT_EQ(img.GetPixelEx(k.x, k.y), ImageT::RGBPoint(k.col, k.row, 0)) << k.x << "," << k.y;
  }
  for (TInterpolationTyp kind : {_Bilinear, _Bikubisch}) {
    EXPECT_EQ(img.GetInterpolPixelEx(-0.25, 3.5, kind), img.GetInterpolPixelEx(4.75, 3.5, kind));
    EXPECT_EQ(img.GetInterpolPixelEx(-5.25, 3.5, kind), img.GetInterpolPixelEx(4.75, 3.5, kind));
  }
  // Double bilinear rounds properly: between columns 1 and 2 of row 3.
  EXPECT_EQ(img.GetInterpolPixelEx(1.5, 3.0, _Bilinear), ImageT::RGBPoint(2, 3, 0));  // 1.5 to even
  EXPECT_EQ(img.GetInterpolPixelEx(1.25, -4.0, _Bilinear), ImageT::RGBPoint(1, 0, 0));
  // The wrap of the last column: half-way between column 4 and column 0.
  EXPECT_EQ(ImageT::RedValue(img.GetInterpolPixelEx(4.5, 0.0, _Bilinear)), 2);

  ImageT none;
  EXPECT_EQ(none.GetPixelEx(-3, 0), 0);
  EXPECT_EQ(none.GetInterpolPixelEx(-3.5, 0, _Bilinear), 0);
}

TEST(ImageT, MagentaDetectionAndYSampling) {
  ImageT img;
  ASSERT_TRUE(img.CreateImage(4, 20));
  for (int x = 0; x < 4; ++x) {
    img.SetPoint(x, 9, ImageT::RGBPoint(1000, 0, 0));
    img.SetPoint(x, 10, ImageT::RGBPoint(2000, 0, 0));
    img.SetPoint(x, 11, ImageT::RGBPoint(4000, 0, 0));
  }
  int64_t p = -1;
  // Rows 9, 10, 11 with weights 0.5, 1, 0.5: (500 + 2000 + 2000) / 2.
  ASSERT_TRUE(img.GetYSampledPixelEx(1.0, 10.0, 0.5, true, p, _Bilinear));
  EXPECT_EQ(p, ImageT::RGBPoint(2250, 0, 0));

  // A magenta neighbour: the bilinear and bicubic tests see it, the sample skips it.
  img.SetPoint(2, 14, ImageT::kMagenta16);
  EXPECT_TRUE(img.InterpolPixelHasMagentaEx(1.5, 13.5, _Bilinear));
  EXPECT_FALSE(img.InterpolPixelHasMagentaEx(0.5, 13.5, _Bilinear));
  EXPECT_TRUE(img.InterpolPixelHasMagentaEx(0.5, 13.5, _Bikubisch));
  EXPECT_FALSE(img.InterpolPixelHasMagentaEx(1.5, 13.5, _NoInterpolation));
  p = 77;
  EXPECT_FALSE(img.GetYSampledPixelEx(1.5, 13.5, 0.0, true, p, _Bilinear));
  EXPECT_EQ(p, 77);
  EXPECT_TRUE(img.GetYSampledPixelEx(1.5, 13.5, 0.0, false, p, _Bilinear));

  // Every sampled pixel magenta: false and p unchanged.
  for (int y = 16; y < 20; ++y) {
    for (int x = 0; x < 4; ++x) img.SetPoint(x, y, ImageT::kMagenta8);
  }
  p = 77;
  EXPECT_FALSE(img.GetYSampledPixelEx(1.5, 18.0, 1.0, true, p, _Bilinear));
  EXPECT_EQ(p, 77);
  // The samplers read the RGB part, so a flagged magenta pixel still counts.
  img.SetPointInfo(1, 18, ImageT::kMagenta8, true);
  EXPECT_TRUE(ImageT::isMagenta(img.GetPixelEx(1, 18)));
}

TEST(ImageT, AddImageSaturatesAndLeavesUncoveredPixels) {
  ImageT a, b;
  ASSERT_TRUE(a.CreateImage(3, 3));
  ASSERT_TRUE(b.CreateImage(2, 2));
  a.Fill(ImageT::RGBPoint(40000, 10, 0));
  a.SetPointInfo(0, 0, ImageT::RGBPoint(40000, 10, 0), true);
  b.Fill(ImageT::RGBPoint(40000, 20, 5));
  EXPECT_TRUE(a.AddImage(b));
  int64_t c;
  bool r;
  a.GetPointInfo(0, 0, c, r);
  EXPECT_EQ(c, ImageT::RGBPoint(65535, 30, 5));
  EXPECT_TRUE(r);  // own info bit kept
  EXPECT_EQ(Word(a, 1, 1), ImageT::RGBPoint(65535, 30, 5));
  EXPECT_EQ(Word(a, 2, 1), ImageT::RGBPoint(40000, 10, 0));
  EXPECT_EQ(Word(a, 0, 2), ImageT::RGBPoint(40000, 10, 0));
}

TEST(ImageT, RoIHelpers) {
  ImageT img;
  ASSERT_TRUE(img.CreateImage(640, 480));
  RoIT roi{0, 5000, -3, 10};
  img.ClipRoI(roi);
  EXPECT_EQ(roi, (RoIT{1, 640, 1, 10}));
  img.GetFullRoI(roi);
  EXPECT_EQ(roi, (RoIT{1, 640, 1, 480}));
}

TEST(ImageT, DeleteIrrelevantObjectsKeepsNearestRegion) {
  ImageT img;
  ASSERT_TRUE(img.CreateImage(100, 100));
  auto fill = [&](std::initializer_list<std::array<float, 3>> regions) {
    ASSERT_TRUE(img.InitRegionenparameter());
    int i = 0;
    for (const auto& r : regions) {
      auto reg = std::make_unique<RegionenT>();
      reg->xs = r[0];
      reg->ys = r[1];
      reg->hs = r[2];
      reg->xmin = static_cast<int32_t>(r[0]) - 2;
      reg->xmax = static_cast<int32_t>(r[0]) + 2;
      reg->ymin = static_cast<int32_t>(r[1]) - 2;
      reg->ymax = static_cast<int32_t>(r[1]) + 2;
      (*img.Regionenparameter)[i++] = std::move(reg);
    }
    img.RegionenAnz = i;
  };
  auto hs = [&](int i) { return (*img.Regionenparameter)[i]->hs; };
  const RoIT roi{11, 51, 11, 51};  // centre (31, 31)

  // Slots 1 and 2 lie at equal distance; slot 0 is nearer but absent (hs 0).
  fill({{31, 31, 0}, {21, 31, 5}, {41, 31, 7}, {80, 80, 9}});
  img.DeleteIrrelevantObjects(roi, false);
  EXPECT_EQ(hs(0), 0);
  EXPECT_EQ(hs(1), 5);
  EXPECT_EQ(hs(2), 0);
  EXPECT_EQ(hs(3), 0);

  // The kept region touches the RoI's left border: with KeineRaender none stays.
  fill({{13, 31, 5}, {80, 80, 9}});
  (*img.Regionenparameter)[0]->xmin = 11;
  img.DeleteIrrelevantObjects(roi, true);
  EXPECT_EQ(hs(0), 0);
  EXPECT_EQ(hs(1), 0);

  img.DisposeRegionenparameter();
  EXPECT_EQ(img.RegionenAnz, 0);
  img.DeleteIrrelevantObjects(roi, true);  // no table: nothing happens
}

TEST(ImageT, ChannelFramesSplitAndJoin) {
  ImageT img;
  ASSERT_TRUE(img.CreateImage(3, 2));
  img.SetPoint(0, 0, ImageT::RGBPoint(100, 200, 600));
  img.SetPointInfo(1, 0, ImageT::RGBPoint(7, 8, 9), true);
  img.SetRGBPointWithWeight(2, 1, ImageT::RGBPoint(30, 60, 90), 500);

  struct Case {
    ChannelT channel;
    uint16_t at00;
  };
  for (const Case& k :
       {Case{_Rank_Value, 300}, Case{_Red_Channel, 100}, Case{_Green_Channel, 200}, Case{_Blue_Channel, 600}}) {
    auto frame = img.GetChannelFrame(k.channel);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->mWidth, 3);
    EXPECT_EQ(frame->mHeight, 2);
    EXPECT_EQ(frame->GetPoint(0, 0), k.at00);
    EXPECT_FALSE(frame->GetIsMasked(0, 0));
    EXPECT_TRUE(frame->GetIsMasked(1, 0));
    EXPECT_FALSE(frame->GetIsMasked(2, 1));  // a small weight is not a mask
  }
  EXPECT_FALSE(img.GetChannelFrame(_Best_Channel));
  EXPECT_FALSE(img.GetChannelFrame(_RGB_Channels));
  EXPECT_FALSE(ImageT().GetChannelFrame(_Red_Channel));

  auto r = img.GetChannelFrame(_Red_Channel), g = img.GetChannelFrame(_Green_Channel),
       b = img.GetChannelFrame(_Blue_Channel);
  ImageT joined;
  ASSERT_TRUE(joined.CreateFromRGBFrames(r.get(), g.get(), b.get()));
  EXPECT_EQ(Word(joined, 0, 0), ImageT::RGBPoint(100, 200, 600));
  EXPECT_EQ(Word(joined, 2, 1), ImageT::RGBPoint(30, 60, 90));
  int64_t c;
  bool m;
  joined.GetPointInfo(1, 0, c, m);  // masked in all three
  EXPECT_TRUE(m);
  EXPECT_EQ(c, ImageT::kMagenta16);

  // Masked only in green: magenta with the info flag.
  TImageMatrixMono16 rr(2, 1), gg(2, 1), bb(2, 1);
  rr.SetPoint(0, 0, 10), gg.SetPoint(0, 0, 20), bb.SetPoint(0, 0, 30);
  gg.SetIsMasked(0, 0, true);
  ASSERT_TRUE(joined.CreateFromRGBFrames(&rr, &gg, &bb));
  joined.GetPointInfo(0, 0, c, m);
  EXPECT_TRUE(m);
  EXPECT_EQ(c, ImageT::RGBPoint(65535, 0, 65535));
  joined.GetPointInfo(1, 0, c, m);
  EXPECT_FALSE(m);
  EXPECT_FALSE(joined.CreateFromRGBFrames(&rr, nullptr, &bb));
}

TEST(ImageT, MonoMatrixBounds) {
  TImageMatrixMono16 m(3, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_FALSE(m.GetIsMasked(x, y));
  }
  m.SetPoint(3, 0, 5);
  m.SetIsMasked(-1, 0, true);
  EXPECT_EQ(m.GetPoint(3, 0), 0);
  EXPECT_FALSE(m.GetIsMasked(-1, 0));
  m.SetPoint(2, 1, 65535);
  m.SetIsMasked(2, 1, true);
  TImageMatrixMono16 copy(&m);
  EXPECT_EQ(copy.GetPoint(2, 1), 65535);
  EXPECT_TRUE(copy.GetIsMasked(2, 1));
  TImageMatrixMono16 none(nullptr);
  EXPECT_EQ(none.mWidth, 0);
  EXPECT_EQ(none.GetPoint(0, 0), 0);
}

// Loaders hand over FIT_RGBA16 bitmaps whose fourth word is 0xFFFF (or 0xFF00
// from 8-bit files). That word is coverage, not a mask: the adopted picture
// must read unmasked and unweighted.
TEST(ImageT, AdoptedLoaderBitmapIsUnmasked) {
  FIBITMAP* bmp = FreeImage_AllocateT(FIT_RGBA16, 2, 3, 64);
  ASSERT_NE(bmp, nullptr);
  for (int line = 0; line < 3; ++line) {
    auto* px = reinterpret_cast<FIRGBA16*>(FreeImage_GetScanLine(bmp, line));
    for (int x = 0; x < 2; ++x)
      px[x] = FIRGBA16{static_cast<WORD>(100 * line + x), 2, 3, static_cast<WORD>(line == 0 ? 0xFF00 : 0xFFFF)};
  }
  ImageT img;
  img.BildName = "keep";
  ASSERT_TRUE(img.SetPixelsFromRGBA16Bitmap(bmp));
  EXPECT_EQ(img.BildName, "keep");
  EXPECT_EQ(img.Width(), 2);
  EXPECT_EQ(img.Height(), 3);
  EXPECT_EQ(Word(img, 1, 2), ImageT::RGBPoint(1, 2, 3));  // scan line 0 is the bottom row
  EXPECT_EQ(Word(img, 0, 0), ImageT::RGBPoint(200, 2, 3));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 2; ++x) {
      int64_t c;
      bool r;
      img.GetPointInfo(x, y, c, r);
      EXPECT_FALSE(r);
      uint16_t w;
      img.GetRGBPointWithWeight(x, y, c, w);
      EXPECT_EQ(w, 0);
    }
  }
  auto mask = img.GetChannelFrame(_Rank_Value);
  EXPECT_FALSE(mask->GetIsMasked(0, 0));

  // And back to a bitmap for the savers: same words, same orientation.
  img.SetRGBPointWithWeight(1, 0, ImageT::RGBPoint(9, 8, 7), 1234);
  FIBITMAP* out = img.CreateRGBA16Bitmap();
  ASSERT_NE(out, nullptr);
  const auto* top = reinterpret_cast<const FIRGBA16*>(FreeImage_GetScanLine(out, 2));
  EXPECT_EQ(top[1].red, 9);
  EXPECT_EQ(top[1].blue, 7);
  EXPECT_EQ(top[1].alpha, 1234);
  FreeImage_Unload(out);

  FIBITMAP* rgb = FreeImage_AllocateT(FIT_RGB16, 2, 2, 48);
  EXPECT_FALSE(img.SetPixelsFromRGBA16Bitmap(rgb));
  EXPECT_FALSE(img.SetPixelsFromRGBA16Bitmap(nullptr));
  EXPECT_EQ(img.Width(), 2);
  EXPECT_EQ(img.Height(), 3);
  FreeImage_Unload(rgb);
  FreeImage_Unload(bmp);
}

TEST(ImageT, CopiesAndPastes) {
  ImageT src;
  ASSERT_TRUE(src.CreateImage(4, 3));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) src.SetPoint(x, y, ImageT::RGBPoint(x, y, 1));
  }
  src.Rauschmass = 2.5;
  ASSERT_TRUE(src.InitRegionenparameter());

  ImageT copy;
  ASSERT_TRUE(copy.CopyFrom(src));
  EXPECT_EQ(copy.BildName, "Bitmap");
  EXPECT_EQ(Word(copy, 3, 2), ImageT::RGBPoint(3, 2, 1));
  EXPECT_FALSE(copy.Regionenparameter);
  ImageT empty;
  EXPECT_FALSE(copy.CopyFrom(empty));
  EXPECT_TRUE(copy.Empty());

  ImageT same;
  ASSERT_TRUE(same.CreateImage(4, 3));
  same.BildName = "mine";
  EXPECT_TRUE(same.Copy(src));
  EXPECT_EQ(same.BildName, "mine");
  EXPECT_EQ(Word(same, 1, 1), ImageT::RGBPoint(1, 1, 1));
  ImageT other;
  ASSERT_TRUE(other.CreateImage(3, 4));
  EXPECT_FALSE(other.Copy(src));
  EXPECT_EQ(Word(other, 1, 1), 0);

  // Sub-rectangle [1, 3) x [1, 3): the destination takes the rectangle's size.
  ImageT part;
  ASSERT_TRUE(part.CreateImage(9, 9));
  src.CopyImageTo(1, 1, 3, 3, part);
  EXPECT_EQ(part.Width(), 2);
  EXPECT_EQ(part.Height(), 2);
  EXPECT_EQ(Word(part, 0, 0), ImageT::RGBPoint(1, 1, 1));
  EXPECT_EQ(Word(part, 1, 1), ImageT::RGBPoint(2, 2, 1));
  src.CopyImageTo(2, 0, 5, 1, part);  // reaches past the right edge: nothing
  EXPECT_EQ(part.Width(), 2);

  // Paste at left x, top y + 1.
  ImageT canvas;
  ASSERT_TRUE(canvas.CreateImage(5, 5));
  canvas.DrawImage(2, 0, part);
  EXPECT_EQ(Word(canvas, 2, 1), ImageT::RGBPoint(1, 1, 1));
  EXPECT_EQ(Word(canvas, 3, 2), ImageT::RGBPoint(2, 2, 1));
  EXPECT_EQ(Word(canvas, 2, 0), 0);
  canvas.DrawImage(4, 0, part);  // would not fit: nothing
  EXPECT_EQ(Word(canvas, 4, 1), 0);
}

TEST(ImageT, ParallelogramCopyIdentityAndQuarterTurn) {
  ImageT src, dst;
  ASSERT_TRUE(src.CreateImage(4, 4));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) src.SetPoint(x, y, ImageT::RGBPoint(10 * x + y + 1, 0, 0));
  }
  const std::array<QPointF, 4> corners{QPointF(0, 0), QPointF(3, 0), QPointF(3, 3), QPointF(0, 3)};
  ASSERT_TRUE(dst.CreateImage(4, 4));
  // xOrigin - x0z = -x0c and y0z - yOrigin = y0c map every pixel onto itself.
  _MyPlgBlt_ImageT(src, dst, corners, 0, 0, 1.0, 0.0, 1.5, 1.5, 1.5, 1.5, false, _Bilinear);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Word(dst, x, y), Word(src, x, y));
  }
  // A quarter turn: destination (x, y) reads source (3 - y, x).
  ASSERT_TRUE(dst.CreateImage(4, 4));
  _MyPlgBlt_ImageT(src, dst, corners, 0, 0, 1.0, std::numbers::pi / 2, 1.5, 1.5, 1.5, 1.5, false, _Bilinear);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Word(dst, x, y), Word(src, 3 - y, x)) << x << "," << y;
  }
  // Zoom 0 changes nothing.
  dst.Fill(ImageT::RGBPoint(5, 5, 5));
  _MyPlgBlt_ImageT(src, dst, corners, 0, 0, 0.0, 0.0, 1.5, 1.5, 1.5, 1.5, true, _Bilinear);
  EXPECT_EQ(Word(dst, 2, 2), ImageT::RGBPoint(5, 5, 5));
  // Zoom 0.5 about the centre: outer destination pixels map outside the
  // source's half-pixel border and keep their value; inner ones are read.
  _MyPlgBlt_ImageT(src, dst, corners, 0, 0, 0.5, 0.0, 1.5, 1.5, 1.5, 1.5, true, _Bilinear);
  EXPECT_EQ(Word(dst, 0, 0), ImageT::RGBPoint(5, 5, 5));
  EXPECT_NE(Word(dst, 1, 1), ImageT::RGBPoint(5, 5, 5));
}
