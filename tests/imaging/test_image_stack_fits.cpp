/*
 * Adds small frames to a TImageStack and checks the floating-point FITS images made from it. Each
 * cell's colour sums are divided either by that cell's own weight or by one weight common to all
 * cells. One test also writes the result to a temporary folder, runs a verifier on it and reads it
 * back.
 */
#include "imaging/image_stack_fits.h"

#include "fits_test_util.h"
#include "imaging/fits_file.h"
#include "imaging/image_matrix24.h"
#include "imaging/image_matrix48.h"
#include "imaging/image_stack.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace {

// Takes red first, whereas the TRGBTriple initialisers below list blue first.
void ExpectColor(const TFITSColor& c, double r, double g, double b) {
  EXPECT_DOUBLE_EQ(c.mRed, r);
  EXPECT_DOUBLE_EQ(c.mGreen, g);
  EXPECT_DOUBLE_EQ(c.mBlue, b);
}

}  // namespace

// 8-bit frames keep their 0..255 averages (no scaling by 255) although the
// header says DATAMAX 65535; FITS row 0 is the bottom row of the stack.
TEST(ImageStackFits, AveragesAsFloatsWithRowsFromTheBottom) {
  TImageStack s(2, 2);
  TImageMatrix24 f1(2, 2), f2(2, 2);
  f1.SetPoint(0, 0, TRGBTriple{0, 255, 100});  // blue, green, red
  f2.SetPoint(0, 0, TRGBTriple{1, 255, 101});
  f1.SetPoint(1, 1, TRGBTriple{10, 20, 30});
  f2.SetPoint(1, 1, TRGBTriple{10, 20, 30});
  s.AddImageMatrix24(f1, 0, 0, _NoInterpolation);
  s.AddImageMatrix24(f2, 0, 0, _NoInterpolation);
  // The Grayscale variant must return the same three-channel colours, so both share these
  // expectations.
  for (const auto& fits : {GetStackedFITSImageFloat32(s), GetStackedFITSImageFloat32Grayscale(s)}) {
    ASSERT_EQ(fits->GetSampleType(), TFITSImage::kFloat32);
    EXPECT_FALSE(fits->IsGrayScale());
    // Red (100 + 101) / 2 = 100.5, blue (0 + 1) / 2 = 0.5; stack row 0 of 2 becomes FITS row 1.
    ExpectColor(fits->GetPixelFITS(0, 1), 100.5, 255, 0.5);  // stack (0, 0)
    ExpectColor(fits->GetPixelFITS(1, 0), 30, 20, 10);       // stack (1, 1)
    bool min = false, max = false;
    for (const auto& card : fits->GetHeaderCards()) {
      // A FITS card is 80 characters, so the length is explicit instead of relying on a
      // terminator.
      const QByteArray text(card.data(), 80);
      min |= text == fitstest::Num("DATAMIN", "0");
      max |= text == fitstest::Num("DATAMAX", "65535");
    }
    EXPECT_TRUE(min && max);
  }

  testutil::TempFolder dir;
  auto fits = GetStackedFITSImageFloat32(s);
  ASSERT_TRUE(fits->WriteFITSFile(dir.file("stack.fits"), nullptr, false, 2459000.5));
  bool available = false;
  const QString report = fitstest::RunFitsVerify(dir.file("stack.fits"), &available);
  EXPECT_TRUE(report.isEmpty()) << report.toStdString();
  TFITSImage back;
  ASSERT_TRUE(back.ReadFITSFile(dir.file("stack.fits"), nullptr));
  ExpectColor(back.GetPixelFITS(0, 1), 100.5, 255, 0.5);
}

TEST(ImageStackFits, CommonWeightUsesTheTopLeftCellWhenNoneIsGiven) {
  TImageStack s(2, 1);
  s.AddImageMatrix48(TImageMatrix48(2, 1, TRGBTriple48{300, 200, 1000, 65535}), 0, 0, _NoInterpolation);
  ExpectColor(GetWeightedStackedFITSImageFloat32(s, 0)->GetPixelFITS(1, 0), 1000, 200, 300);
  // Red 1000 * 65535 / (4 * 65535) = 250.
  ExpectColor(GetWeightedStackedFITSImageFloat32(s, 4 * 65535.0)->GetPixelFITS(0, 0), 250, 50, 75);

  TImageStack empty(2, 1);
  // The top-left weight is 0 too, so the fallback divisor must yield black, not NaN.
  ExpectColor(GetWeightedStackedFITSImageFloat32(empty, 0)->GetPixelFITS(0, 0), 0, 0, 0);
  ExpectColor(GetStackedFITSImageFloat32(empty)->GetPixelFITS(1, 0), 0, 0, 0);
  EXPECT_FALSE(GetStackedFITSImageFloat32(TImageStack(0, 3))->HasPixels());
}
