#include "imaging/image_io.h"

#include "base/image_tag_list.h"
#include "fits_test_util.h"
#include "image_io_test_util.h"
#include "imaging/fits_file.h"
#include "imaging/gif_image.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace imgtest;

namespace {

QString Fixture(const char* name) { return testutil::TestDataDir() + "images/" + name; }

// Sorted by name so that the result can be compared with a literal list; a temporary file left
// behind would appear as an extra entry.
QStringList FilesIn(const testutil::TempFolder& dir) { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

// Sampling factors of the first component in the JPEG frame header.
int JpegLumaSampling(const QByteArray& file) {
  for (qsizetype i = 2; i + 10 < file.size(); ++i) {
    // 0xC0 marks a baseline frame and 0xC2 a progressive one.
    if (static_cast<uint8_t>(file[i]) == 0xFF &&
        (static_cast<uint8_t>(file[i + 1]) == 0xC0 || static_cast<uint8_t>(file[i + 1]) == 0xC2)) {
      // After the two marker bytes come length (2), precision (1), height (2), width (2),
      // component count (1) and component id (1), which puts the sampling byte at offset 11. Its
      // high four bits are the horizontal factor, its low four bits the vertical one.
      return static_cast<uint8_t>(file[i + 11]);
    }
  }
  return -1;
}

}  // namespace

// The extension starts at the last dot of the name part and comes back in upper case with its dot.
// Dots in folder names do not count, whichever slash is used, and the folder part keeps its
// closing slash.
TEST(ImageIO, ExtensionRule) {
  EXPECT_EQ(ImageFileExtension("a/b/Jupiter.Fits"), ".FITS");
  EXPECT_EQ(ImageFileExtension("image.tar.gz"), ".GZ");
  EXPECT_EQ(ImageFileExtension("dir.d/Jupiter"), "");
  EXPECT_EQ(ImageFileExtension("C:\\x.y\\name"), "");
  EXPECT_EQ(ImageFileExtensionAsWritten("Planet.gif"), ".gif");
  EXPECT_EQ(ImageFileFolderPart("/a/b/c.png"), "/a/b/");
  EXPECT_EQ(ImageFileNamePart("C:\\a\\c.png"), "c.png");
}

// A failed write leaves the old file and no temporary file; a good one replaces it.
TEST(ImageIO, WritingThroughATemporaryFile) {
  testutil::TempFolder dir;
  ASSERT_TRUE(dir.write("a.Png", "old"));
  QString seen;
  EXPECT_FALSE(WriteThroughTemporaryFile(dir.file("a.Png"), [&](const QString& temp) {
    seen = temp;
    QFile f(temp);
    // The bytes are really written before failure is reported, so a half-finished file exists that
    // has to be removed.
    return f.open(QIODevice::WriteOnly) && f.write("half") == 4 && false;
  }));
  // The temporary file lies beside its target, so replacing the target is a rename within one
  // folder.
  EXPECT_EQ(ImageFileFolderPart(seen), dir.path());
  // The extension is kept as written, so a writer that picks its format by extension picks the
  // same one for the temporary name.
  EXPECT_TRUE(seen.endsWith(".Png"));
  EXPECT_EQ(dir.read("a.Png"), "old");
  EXPECT_EQ(FilesIn(dir), QStringList{"a.Png"});
  EXPECT_TRUE(WriteThroughTemporaryFile(dir.file("a.Png"), [&](const QString& temp) {
    QFile f(temp);
    return f.open(QIODevice::WriteOnly) && f.write("new") == 3;
  }));
  EXPECT_EQ(dir.read("a.Png"), "new");
  EXPECT_EQ(FilesIn(dir), QStringList{"a.Png"});
  // An empty target is refused even though this writer would report success.
  EXPECT_FALSE(WriteThroughTemporaryFile("", [](const QString&) { return true; }));
}

// FITS by any letter case of the extension; a name without extension by its content.
TEST(ImageIO, LoadsByExtensionAndContent) {
  testutil::TempFolder dir;
  for (const char* name : {"Jupiter.fits", "Jupiter.FTS", "Jupiter.Fit"}) {
    ASSERT_TRUE(QFile::copy(Fixture("astropy_u16.fits"), dir.file(name)));
    // Both flags start opposite to the expected result, so a loader that leaves one unset fails
    // the test.
    bool grey = false, eight = true;
    FreeImagePtr dib = LoadImageFileAsRGBA16(dir.file(name), nullptr, grey, eight);
    ASSERT_TRUE(dib) << name;
    EXPECT_TRUE(grey);
    EXPECT_FALSE(eight);
    ASSERT_EQ(FreeImage_GetImageType(dib.get()), FIT_RGBA16);
    // FITS row 0 is scan line 0; values 1000 + 400 y + 50 x stretched from
    // 1000..2000 to the full scale, alpha 0xFFFF.
    const FIRGBA16 p = PixelRGBA16(dib.get(), 4, 2);
    // Pixel (4, 2) holds 1000 + 800 + 200 = 2000, the top of the range, and so becomes 65535.
    EXPECT_EQ(p.red, 65535);
    EXPECT_EQ(p.blue, 65535);
    EXPECT_EQ(p.alpha, 0xFFFF);
    EXPECT_EQ(PixelRGBA16(dib.get(), 0, 0).green, 0);
    // 1500 is halfway: 0.5 * 65535 = 32767.5, which rounds to 32768.
    EXPECT_EQ(PixelRGBA16(dib.get(), 2, 1).green, 32768);  // 1500
  }
  // A PNG without extension is found by its content.
  FreeImagePtr src = MakeRGBA16(3, 2);
  // The last three arguments are: write monochrome, replace an existing file without asking, and
  // the Julian date of observation, which the FITS test below uses.
  ASSERT_TRUE(SaveImage48ToImageFile(nullptr, dir.file("x.png"), src.get(), nullptr, false, true, 0));
  // Renaming takes the extension away while the content stays PNG.
  ASSERT_TRUE(QFile::rename(dir.file("x.png"), dir.file("Jupiter")));
  bool grey = true, eight = true;
  FreeImagePtr dib = LoadImageFileAsRGBA16(dir.file("Jupiter"), nullptr, grey, eight);
  ASSERT_TRUE(dib);
  EXPECT_FALSE(grey);
  EXPECT_FALSE(eight);
  EXPECT_EQ(PixelRGBA16(dib.get(), 2, 1).green, PatternWord(2, 1, 1));
}

TEST(ImageIO, EightBitSourcesGiveWordsTimes256AndAlphaFF00) {
  testutil::TempFolder dir;
  const QImage picture = MakeBitmap(4, 3);
  ASSERT_TRUE(SaveBitmapToImageFile(nullptr, dir.file("p.bmp"), picture, nullptr, false, true, 0));
  bool grey = true, eight = false;
  FreeImagePtr dib = LoadImageFileAsRGBA16(dir.file("p.bmp"), nullptr, grey, eight);
  ASSERT_TRUE(dib);
  EXPECT_TRUE(eight);
  EXPECT_FALSE(grey);
  // Scan line 0 is the bottom row (y = 2).
  const FIRGBA16 p = PixelRGBA16(dib.get(), 3, 0);
  // A byte is shifted into the high half of the word: 31 becomes 7936. Full alpha therefore ends
  // at 0xFF00 and not 0xFFFF.
  EXPECT_EQ(p.red, 31 * 256);
  EXPECT_EQ(p.green, 42 * 256);
  EXPECT_EQ(p.blue, 8 * 256);
  EXPECT_EQ(p.alpha, 0xFF00);

  // An opaque JPEG of one colour: multiples of 256, alpha 0xFF00.
  QImage flat(8, 8, QImage::Format_BGR888);
  flat.fill(QColor(200, 100, 50));
  ASSERT_TRUE(SaveBitmapToImageFile(nullptr, dir.file("f.jpg"), flat, nullptr, false, true, 0));
  dib = LoadImageFileAsRGBA16(dir.file("f.jpg"), nullptr, grey, eight);
  ASSERT_TRUE(dib);
  const FIRGBA16 j = PixelRGBA16(dib.get(), 5, 5);
  // JPEG may change the colour slightly, so the value is only compared within 2, but the low byte
  // must be exactly zero.
  EXPECT_EQ(j.red % 256, 0);
  EXPECT_NEAR(j.red / 256, 200, 2);
  EXPECT_EQ(j.alpha, 0xFF00);

  // A grey 8-bit palette picture is grey.
  QImage greyPicture(4, 4, QImage::Format_Grayscale8);
  greyPicture.fill(77);
  ASSERT_TRUE(SaveBitmapToImageFile(nullptr, dir.file("g.png"), greyPicture, nullptr, false, true, 0));
  FreeImagePtr g(FreeImage_Load(FIF_PNG, QFile::encodeName(dir.file("g.png")).constData(), 0));
  // The library makes and writes this greyscale file itself, so the check does not depend on how
  // SaveBitmapToImageFile stores a grey picture.
  FreeImagePtr g8(FreeImage_ConvertToGreyscale(g.get()));
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, g8.get(), QFile::encodeName(dir.file("g8.png")).constData(), 0));
  ASSERT_TRUE(LoadImageFileAsRGBA16(dir.file("g8.png"), nullptr, grey, eight));
  EXPECT_TRUE(grey);
}

// 16-bit pictures come back word for word from PNG, TIFF and FITS; the
// formats without 16-bit samples keep the high byte.
TEST(ImageIO, SixteenBitSavesRoundTrip) {
  testutil::TempFolder dir;
  FreeImagePtr src = MakeRGBA16(5, 4);
  // A bpp of 0 skips the check of the stored depth, as FITS is not read back through FreeImage
  // here. The 48 and 24 bits of the others show that alpha is not stored. The exact flag tells
  // whether whole words survive or only their high bytes.
  struct Case {
    const char* name;
    unsigned bpp;
    bool exact;
  };
  for (const Case& c :
       {Case{"a.png", 48, true}, Case{"a.tiff", 48, true}, Case{"a.TIF", 48, true}, Case{"a.fits", 0, true},
        Case{"a.bmp", 24, false}, Case{"a.jpeg", 24, false}, Case{"a.pcx", 24, false}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SaveImage48ToImageFile(nullptr, dir.file(c.name), src.get(), nullptr, false, true, 0));
    if (c.bpp != 0) {
      FreeImagePtr raw(FreeImage_Load(FreeImage_GetFileType(QFile::encodeName(dir.file(c.name)).constData(), 0),
                                      QFile::encodeName(dir.file(c.name)).constData(), 0));
      ASSERT_TRUE(raw);
      EXPECT_EQ(FreeImage_GetBPP(raw.get()), c.bpp);
    }
    bool grey, eight;
    FreeImagePtr back = LoadImageFileAsRGBA16(dir.file(c.name), nullptr, grey, eight);
    ASSERT_TRUE(back);
    if (std::string(c.name) == "a.jpeg") continue;  // lossy
    // FITS files are shown with their own range stretched to the full scale.
    int lo = 65535, hi = 0;
    for (int i = 0; i < 5 * 4 * 3; ++i) {
      lo = std::min<int>(lo, PatternWord(i % 5, i / 5 % 4, i / 20));
      hi = std::max<int>(hi, PatternWord(i % 5, i / 5 % 4, i / 20));
    }
    const bool fits = std::string(c.name) == "a.fits";
    auto expected = [&](int x, int line, int channel) -> uint16_t {
      const uint16_t v = PatternWord(x, line, channel);
      // Recomputes the stretch: the smallest sample of the picture maps to 0 and the largest to
      // 65535, with rounding to the nearest whole number.
      if (fits) return static_cast<uint16_t>(std::nearbyint((v - lo) * 65535.0 / (hi - lo)));
      // For the 8-bit formats a word such as 0x12AB comes back as 0x1200.
      return c.exact ? v : static_cast<uint16_t>(v & 0xFF00);
    };
    for (int line = 0; line < 4; ++line) {
      for (int x = 0; x < 5; ++x) {
        const FIRGBA16 p = PixelRGBA16(back.get(), x, line);
        ASSERT_EQ(p.red, expected(x, line, 0)) << x << "," << line;
        ASSERT_EQ(p.green, expected(x, line, 1));
        ASSERT_EQ(p.blue, expected(x, line, 2));
      }
    }
  }
  // The caller's bitmap is unchanged.
  EXPECT_EQ(PixelRGBA16(src.get(), 1, 1).alpha, 0xFFFF);
  EXPECT_EQ(PixelRGBA16(src.get(), 1, 1).red, PatternWord(1, 1, 0));
}

TEST(ImageIO, FitsSaveCarriesTagsAndTimeAndPassesTheVerifier) {
  testutil::TempFolder dir;
  FreeImagePtr src = MakeRGBA16(3, 2);
  TClassImageTagList tags;
  tags.setTagForPolarisationAngleImage();
  ASSERT_TRUE(SaveImage48ToImageFile(nullptr, dir.file("t.fits"), src.get(), &tags, false, true, 2459000.5));
  TFITSImage fits;
  TClassImageTagList read;
  // Read with TFITSImage rather than the general loader, which would stretch the values and not
  // show the sample type or the date.
  ASSERT_TRUE(fits.ReadFITSFile(dir.file("t.fits"), &read));
  EXPECT_EQ(fits.GetSampleType(), TFITSImage::kInt16);
  EXPECT_DOUBLE_EQ(fits.GetJulianDateOfObservation(), 2459000.5);
  EXPECT_TRUE(read.isPolarisationAngleImage());
  bool available = false;
  EXPECT_TRUE(fitstest::RunFitsVerify(dir.file("t.fits"), &available).isEmpty());

  // A 24-bit picture as FITS: 8-bit samples; monochrome writes the red plane.
  ASSERT_TRUE(SaveBitmapToImageFile(nullptr, dir.file("b.fit"), MakeBitmap(4, 3), nullptr, true, true, 0));
  TFITSImage eight;
  ASSERT_TRUE(eight.ReadFITSFile(dir.file("b.fit"), nullptr));
  EXPECT_TRUE(eight.Is8Bit());
  EXPECT_TRUE(eight.IsGrayScale());
  EXPECT_EQ(eight.GetPixelFITS(3, 0).mRed, 31);  // FITS row 0 = bottom row y = 2
  EXPECT_TRUE(fitstest::RunFitsVerify(dir.file("b.fit"), &available).isEmpty());
}

// The two spellings of the extension are not interchangeable: .jpg must keep full colour
// resolution, while .jpeg takes the default flags. 0x22 means the first component is sampled twice
// in each direction relative to components with factor 1.
TEST(ImageIO, JpgAndJpegUseDifferentSaveFlags) {
  testutil::TempFolder dir;
  FreeImagePtr src = MakeRGBA16(32, 32);
  ASSERT_TRUE(SaveImage48ToImageFile(nullptr, dir.file("a.jpg"), src.get(), nullptr, false, true, 0));
  ASSERT_TRUE(SaveImage48ToImageFile(nullptr, dir.file("a.jpeg"), src.get(), nullptr, false, true, 0));
  EXPECT_EQ(JpegLumaSampling(dir.read("a.jpg")), 0x11);   // 4:4:4
  EXPECT_EQ(JpegLumaSampling(dir.read("a.jpeg")), 0x22);  // the library's default 4:2:0
}

TEST(ImageIO, TagsTravelAsXmpThroughPngTiffAndJpeg) {
  testutil::TempFolder dir;
  FreeImagePtr src = MakeRGBA16(8, 8);
  TClassImageTagList tags;
  tags.setTagForPolarisationImage();
  tags.setTagForMaximumPolarisationValue(0.25);
  // The u-umlaut takes two bytes in UTF-8 and the euro sign three; the latter does not exist in
  // Latin-1, so a save through a narrower encoding would lose it.
  tags.AddKeyValuePair("TK_NOTE", QString::fromUtf8("J\xc3\xbcrgen \xe2\x82\xac"));
  for (const char* name : {"t.png", "t.tif", "t.jpg"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(SaveImage48ToImageFile(nullptr, dir.file(name), src.get(), &tags, false, true, 0));
    TClassImageTagList read;
    // A leftover entry that loading must remove; if it stayed, the count below would be one too
    // high.
    read.AddKeyValuePair("OLD", "1");
    bool grey, eight;
    ASSERT_TRUE(LoadImageFileAsRGBA16(dir.file(name), &read, grey, eight));
    // Asserted rather than expected, because the loop indexes both lists up to this count.
    ASSERT_EQ(read.Count(), tags.Count());
    for (int i = 0; i < tags.Count(); ++i) {
      EXPECT_EQ(read.Items(i)->mKey, tags.Items(i)->mKey);
      EXPECT_EQ(read.Items(i)->mValue, tags.Items(i)->mValue);
    }
    // The packet is UTF-8 text.
    FreeImagePtr raw(FreeImage_Load(FreeImage_GetFileType(QFile::encodeName(dir.file(name)).constData(), 0),
                                    QFile::encodeName(dir.file(name)).constData(), 0));
    FITAG* tag = nullptr;
    // The tag belongs to the bitmap, so raw has to stay alive while its value is read, and the tag
    // is not freed here.
    ASSERT_TRUE(FreeImage_GetMetadata(FIMD_XMP, raw.get(), "XMLPacket", &tag));
    EXPECT_TRUE(
        QByteArray(static_cast<const char*>(FreeImage_GetTagValue(tag))).contains("J\xc3\xbcrgen \xe2\x82\xac"));
  }
  // BMP holds no packet: the given list is emptied.
  ASSERT_TRUE(SaveImage48ToImageFile(nullptr, dir.file("t.bmp"), src.get(), &tags, false, true, 0));
  TClassImageTagList read;
  read.AddKeyValuePair("OLD", "1");
  bool grey, eight;
  ASSERT_TRUE(LoadImageFileAsRGBA16(dir.file("t.bmp"), &read, grey, eight));
  EXPECT_EQ(read.Count(), 0);
}

TEST(ImageIO, XmpPacketLayout) {
  FreeImagePtr dib = MakeRGBA16(1, 1);
  TClassImageTagList tags;
  tags.AddKeyValuePair("TK_A", "b");
  ASSERT_TRUE(WriteXMPPacket(dib.get(), &tags));
  EXPECT_FALSE(WriteXMPPacket(dib.get(), nullptr));
  FITAG* tag = nullptr;
  ASSERT_TRUE(FreeImage_GetMetadata(FIMD_XMP, dib.get(), "XMLPacket", &tag));
  const QByteArray xml = tags.getXMLString().toUtf8();
  EXPECT_EQ(FreeImage_GetTagType(tag), FIDT_ASCII);
  // Count and length are in bytes and include the closing zero, so n bytes of UTF-8 text give n +
  // 1. Counting characters would cut off text outside ASCII.
  EXPECT_EQ(FreeImage_GetTagCount(tag), static_cast<DWORD>(xml.size() + 1));
  EXPECT_EQ(FreeImage_GetTagLength(tag), static_cast<DWORD>(xml.size() + 1));
  EXPECT_EQ(QByteArray(static_cast<const char*>(FreeImage_GetTagValue(tag)), xml.size() + 1), xml + '\0');
}

TEST(ImageIO, TypesOutsideTheConversionTableAreLoadErrors) {
  testutil::TempFolder dir;
  FreeImagePtr f(FreeImage_AllocateT(FIT_FLOAT, 2, 2, 32));
  // Saved with FreeImage directly, to get a floating-point file on disk whatever the save
  // functions under test accept.
  ASSERT_TRUE(FreeImage_Save(FIF_TIFF, f.get(), QFile::encodeName(dir.file("f.tif")).constData(), TIFF_NONE));
  RecordingServices s;
  QString name = dir.file("f.tif");
  FreeImagePtr bitmap = MakeRGBA16(1, 1);
  // Comparing the raw pointer shows that the very same bitmap is kept, not an equal copy.
  FIBITMAP* old = bitmap.get();
  bool mono, eight, cancel;
  EXPECT_FALSE(LoadImageFileToFreeBitmap(&s, name, "", false, bitmap, nullptr, mono, eight, cancel));
  EXPECT_FALSE(cancel);
  EXPECT_EQ(s.errors, QStringList{"error[" + name + "]"});
  EXPECT_EQ(bitmap.get(), old);  // the old picture stays

  // 16-bit grey converts; other types do not.
  FreeImagePtr u16(FreeImage_AllocateT(FIT_UINT16, 1, 1, 16));
  // One grey word is copied to red, green and blue unchanged, and alpha is set to 0xFFFF.
  reinterpret_cast<WORD*>(FreeImage_GetScanLine(u16.get(), 0))[0] = 4321;
  ASSERT_TRUE(ConvertFreeBitmapToRGBA16(u16));
  const FIRGBA16 p = PixelRGBA16(u16.get(), 0, 0);
  EXPECT_EQ(p.red, 4321);
  EXPECT_EQ(p.blue, 4321);
  EXPECT_EQ(p.alpha, 0xFFFF);
  FIBITMAP* before = f.get();
  // A failed conversion must leave the caller's bitmap in place, so the pointer is compared again
  // afterwards.
  EXPECT_FALSE(ConvertFreeBitmapToRGBA16(f));
  EXPECT_EQ(f.get(), before);
}

TEST(ImageIO, MissingFilesAreLookedForAndAskedAbout) {
  // The requested names lie in dir, which stays empty; the pictures exist only in the alternate
  // and the data folder.
  testutil::TempFolder dir, alt, data;
  FreeImagePtr src = MakeRGBA16(2, 2);
  ASSERT_TRUE(SaveImage48ToImageFile(nullptr, alt.file("x.png"), src.get(), nullptr, false, true, 0));
  ASSERT_TRUE(SaveImage48ToImageFile(nullptr, data.file("y.png"), src.get(), nullptr, false, true, 0));
  bool mono, eight, cancel;
  {
    RecordingServices s;
    QString name = dir.file("x.png");
    FreeImagePtr bitmap;
    // The fourth argument says whether the user may be asked about a missing file. The name is
    // passed by reference and rewritten to the path at which the picture was found.
    ASSERT_TRUE(LoadImageFileToFreeBitmap(&s, name, alt.path(), false, bitmap, nullptr, mono, eight, cancel));
    EXPECT_EQ(name, alt.file("x.png"));
    EXPECT_TRUE(bitmap);
    // Without an alternate folder the data folder is searched.
    s.dataPath = data.path();
    name = dir.file("y.png");
    ASSERT_TRUE(LoadImageFileToFreeBitmap(&s, name, "", false, bitmap, nullptr, mono, eight, cancel));
    EXPECT_EQ(name, data.file("y.png"));
    EXPECT_TRUE(s.questions.isEmpty());
  }
  {
    // May not ask: cancel, no message.
    RecordingServices s;
    QString name = dir.file("z.png");
    FreeImagePtr bitmap;
    // Without permission to ask, a missing file counts as cancelled. The caller tells this from a
    // load error by the cancel flag, as both return false.
    EXPECT_FALSE(LoadImageFileToFreeBitmap(&s, name, alt.path(), false, bitmap, nullptr, mono, eight, cancel));
    EXPECT_TRUE(cancel);
    EXPECT_TRUE(s.errors.isEmpty());
    EXPECT_TRUE(s.questions.isEmpty());
    // Asked, answered No: the load error message.
    s.yesNoCancel = TImageFileServices::kModalNo;
    EXPECT_FALSE(LoadImageFileToFreeBitmap(&s, name, alt.path(), true, bitmap, nullptr, mono, eight, cancel));
    EXPECT_FALSE(cancel);
    EXPECT_EQ(s.questions, QStringList{"missing " + name + "?"});
    EXPECT_EQ(s.errors.size(), 1);
    // Answered Cancel: cancel, no message.
    s.yesNoCancel = TImageFileServices::kModalCancel;
    EXPECT_FALSE(LoadImageFileToFreeBitmap(&s, name, alt.path(), true, bitmap, nullptr, mono, eight, cancel));
    EXPECT_TRUE(cancel);
    // Still the one message from the answer No; Cancel adds none.
    EXPECT_EQ(s.errors.size(), 1);
    // Answered Yes: the dialog opens in the missing file's folder and its choice is loaded.
    s.yesNoCancel = TImageFileServices::kModalYes;
    // The picture chosen in the dialog has another file name than the missing one, so the name
    // must follow the choice.
    s.chosen = alt.file("x.png");
    ASSERT_TRUE(LoadImageFileToFreeBitmap(&s, name, "", true, bitmap, nullptr, mono, eight, cancel));
    EXPECT_EQ(s.dialogFolder, dir.path());
    EXPECT_EQ(name, alt.file("x.png"));
  }
  {
    // No name is never a success.
    RecordingServices s;
    // Both pictures are filled beforehand to show that a refused name does not clear them.
    FreeImagePtr bitmap = MakeRGBA16(1, 1);
    QImage picture = MakeBitmap(1, 1);
    bool grey;
    // A name of blanks and tabs is treated like an empty one, and even with asking allowed it
    // leads to no error message.
    for (QString name : {QString(), QString(" \t ")}) {
      EXPECT_FALSE(LoadImageFileToFreeBitmap(&s, name, "", true, bitmap, nullptr, mono, eight, cancel));
      EXPECT_FALSE(LoadImageFileToBitmap(&s, name, "", true, picture, nullptr, grey, cancel));
    }
    EXPECT_TRUE(bitmap);
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(s.errors.isEmpty());
  }
}

TEST(ImageIO, LoadToBitmapTakesVideoFramesThroughTheirReader) {
  testutil::TempFolder dir;
  // The content is not a valid video. Success below therefore depends on the registered reader
  // alone, which does not look at the file.
  ASSERT_TRUE(dir.write("v.ser", QByteArray(100, 'x')));
  RecordingServices s;
  QString name = dir.file("v.ser");
  QImage picture;
  bool grey = true, cancel;
  EXPECT_FALSE(LoadImageFileToBitmap(&s, name, "", false, picture, nullptr, grey, cancel));
  EXPECT_TRUE(s.errors.isEmpty());  // no reader: silent
  // The reader is registered under the upper-case extension with its dot, and must be found for
  // the lower-case name v.ser.
  SetVideoFrameReader(".SER", [](const QString&, bool, QImage& frame) {
    frame = MakeBitmap(3, 2);
    return true;
  });
  EXPECT_TRUE(LoadImageFileToBitmap(&s, name, "", false, picture, nullptr, grey, cancel));
  // The registration outlives this test's objects, so it is removed at once to keep it out of
  // other tests.
  SetVideoFrameReader(".SER", nullptr);
  EXPECT_FALSE(grey);
  EXPECT_EQ(picture, MakeBitmap(3, 2));
  // The 16-bit loader has no video path: load error.
  FreeImagePtr bitmap;
  bool mono, eight;
  EXPECT_FALSE(LoadImageFileToFreeBitmap(&s, name, "", false, bitmap, nullptr, mono, eight, cancel));
  EXPECT_EQ(s.errors.size(), 1);

  // Still pictures: 24 bits, top row first.
  FreeImagePtr src = MakeRGBA16(4, 3);
  ASSERT_TRUE(SaveImage48ToImageFile(nullptr, dir.file("p.png"), src.get(), nullptr, false, true, 0));
  name = dir.file("p.png");
  ASSERT_TRUE(LoadImageFileToBitmap(&s, name, "", false, picture, nullptr, grey, cancel));
  ASSERT_EQ(picture.format(), QImage::Format_BGR888);
  EXPECT_EQ(picture.pixelColor(1, 0).red(), PatternWord(1, 2, 0) >> 8);
}

TEST(ImageIO, OverwriteQuestionReadOnlyTargetsAndFailedSaves) {
  testutil::TempFolder dir;
  FreeImagePtr src = MakeRGBA16(2, 2);
  ASSERT_TRUE(dir.write("a.png", "old"));
  RecordingServices s;
  // Declined: false, no message, file untouched.
  s.yesNo = TImageFileServices::kModalNo;
  // The sixth argument is now false, so an existing target leads to a question unless the services
  // say to skip it.
  EXPECT_FALSE(SaveImage48ToImageFile(&s, dir.file("a.png"), src.get(), nullptr, false, false, 0));
  EXPECT_EQ(s.questions, QStringList{"replace[" + dir.file("a.png") + "]?"});
  EXPECT_TRUE(s.errors.isEmpty());
  EXPECT_EQ(dir.read("a.png"), "old");
  // The configuration may skip the question.
  s.skipOverwrite = true;
  EXPECT_TRUE(SaveImage48ToImageFile(&s, dir.file("a.png"), src.get(), nullptr, false, false, 0));
  // The count is still 1 from the declined save, so the configured skip asked nothing.
  EXPECT_EQ(s.questions.size(), 1);
  EXPECT_NE(dir.read("a.png"), "old");

  // A read-only target: no question, the save error message, file untouched.
  s.skipOverwrite = false;
  ASSERT_TRUE(dir.write("r.png", "keep"));
  QFile::setPermissions(dir.file("r.png"), QFileDevice::ReadOwner | QFileDevice::ReadUser);
  EXPECT_FALSE(SaveImage48ToImageFile(&s, dir.file("r.png"), src.get(), nullptr, false, false, 0));
  // A target that cannot be written is reported straight away, since asking whether to replace it
  // would be pointless.
  EXPECT_EQ(s.questions.size(), 1);
  EXPECT_EQ(s.errors, QStringList{"error[" + dir.file("r.png") + "]"});
  QFile::setPermissions(dir.file("r.png"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(dir.read("r.png"), "keep");

  // An extension the library does not know: the save error message; an
  // existing file survives the failed save.
  ASSERT_TRUE(dir.write("a.xyz", "keep"));
  s.errors.clear();
  // Replacement is allowed here, yet the old content must remain: the format is refused before
  // anything takes the target's place.
  EXPECT_FALSE(SaveImage48ToImageFile(&s, dir.file("a.xyz"), src.get(), nullptr, false, true, 0));
  EXPECT_FALSE(SaveBitmapToImageFile(&s, dir.file("a.xyz"), MakeBitmap(2, 2), nullptr, false, true, 0));
  EXPECT_EQ(s.errors.size(), 2);
  EXPECT_EQ(dir.read("a.xyz"), "keep");

  // No picture or no name: false without a message.
  EXPECT_FALSE(SaveImage48ToImageFile(&s, "", src.get(), nullptr, false, true, 0));
  EXPECT_FALSE(SaveImage48ToImageFile(&s, dir.file("n.png"), nullptr, nullptr, false, true, 0));
  EXPECT_FALSE(SaveBitmapToImageFile(&s, dir.file("n.png"), QImage(), nullptr, false, true, 0));
  // Still the two messages from the unknown extension; missing input is a silent failure.
  EXPECT_EQ(s.errors.size(), 2);
  EXPECT_EQ(FilesIn(dir), (QStringList{"a.png", "a.xyz", "r.png"}));  // no temporary files left

  // Missing folders are created.
  EXPECT_TRUE(SaveImage48ToImageFile(&s, dir.file("new/sub/a.bmp"), src.get(), nullptr, false, true, 0));
  EXPECT_TRUE(QFileInfo::exists(dir.file("new/sub/a.bmp")));
}

TEST(ImageIO, GifSavesReplaceThroughATemporaryFile) {
  testutil::TempFolder dir;
  // The old content is no GIF, so a successful load after the save proves that the file was
  // replaced.
  ASSERT_TRUE(dir.write("Planet.gif", "old"));
  FreeImagePtr src = MakeRGBA16(6, 5);
  ASSERT_TRUE(SaveImage48ToImageFile(nullptr, dir.file("Planet.gif"), src.get(), nullptr, false, true, 0));
  EXPECT_EQ(FilesIn(dir), QStringList{"Planet.gif"});
  std::unique_ptr<TGIFImage> gif;
  RecordingServices s;
  ASSERT_TRUE(LoadGIFImage(&s, dir.file("Planet.gif"), gif));
  ASSERT_EQ(gif->FrameCount(), 1);
  EXPECT_EQ(gif->Frame(0).size(), QSize(6, 5));

  // A picture of few colours comes back exactly.
  const QImage picture = MakeBitmap(5, 4);
  ASSERT_TRUE(SaveBitmapToImageFile(nullptr, dir.file("b.GIF"), picture, nullptr, false, true, 0));
  bool grey;
  // With 5 * 4 = 20 pixels there are at most 20 colours, well within the 256 of a GIF palette, so
  // nothing has to be approximated.
  EXPECT_EQ(LoadImageFileAs24BitBitmap(dir.file("b.GIF"), nullptr, grey), picture);

  // Frames with delays.
  TGIFImage anim;
  ASSERT_TRUE(anim.AddFrame(MakeBitmap(4, 4), 100));
  QImage second = MakeBitmap(4, 4);
  second.fill(Qt::red);
  // The second frame is one flat red, unlike the first, so mixed-up or merged frames would be
  // noticed.
  ASSERT_TRUE(anim.AddFrame(second, 250));
  ASSERT_TRUE(SaveGIFImage(&s, dir.file("anim.gif"), &anim));
  ASSERT_TRUE(LoadGIFImage(&s, dir.file("anim.gif"), gif));
  ASSERT_EQ(gif->FrameCount(), 2);
  EXPECT_EQ(gif->FrameDelay(1), 250);
  EXPECT_EQ(gif->Frame(1).pixelColor(2, 2), QColor(Qt::red));
  EXPECT_EQ(gif->Frame(0), MakeBitmap(4, 4));

  // Wrong extensions and unreadable files.
  EXPECT_FALSE(SaveGIFImage(&s, dir.file("anim.png"), &anim));
  EXPECT_FALSE(SaveGIFImage(&s, dir.file("x.gif"), nullptr));
  ASSERT_TRUE(dir.write("bad.gif", "not a gif"));
  // The load gets the object that still holds the animation; a failed read must not reset it.
  EXPECT_FALSE(LoadGIFImage(&s, dir.file("bad.gif"), gif));
  EXPECT_TRUE(gif);  // the caller's object stays
  // Two messages for three failures: saving a null object is silent.
  EXPECT_EQ(s.errors, (QStringList{"error[" + dir.file("anim.png") + "]", "gif read[" + dir.file("bad.gif") + "\" ."}));
}

TEST(ImageIO, BitmapConversionsKeepOrientationAndHighBytes) {
  const QImage picture = MakeBitmap(3, 2);
  FreeImagePtr dib;
  ASSERT_TRUE(BitmapToFreeBitmap(picture, dib));
  ASSERT_EQ(FreeImage_GetBPP(dib.get()), 24u);
  const BYTE* bottom = FreeImage_GetScanLine(dib.get(), 0);  // picture row 1
  // Each pixel takes three bytes, so pixel 2 starts at byte 6. The FI_RGBA constants supply the
  // channel order within it, which depends on the platform.
  EXPECT_EQ(bottom[3 * 2 + FI_RGBA_RED], 21);
  EXPECT_EQ(bottom[3 * 2 + FI_RGBA_GREEN], 22);
  EXPECT_EQ(bottom[3 * 2 + FI_RGBA_BLUE], 6);
  QImage back;
  ASSERT_TRUE(FreeBitmapToBitmap(dib.get(), back));
  EXPECT_EQ(back, picture);

  FreeImagePtr wide = MakeRGBA16(3, 2);
  ASSERT_TRUE(FreeBitmapToBitmap(wide.get(), back));
  EXPECT_EQ(back.pixelColor(0, 1).green(), PatternWord(0, 0, 1) >> 8);
  EXPECT_FALSE(FreeBitmapToBitmap(nullptr, back));
  EXPECT_FALSE(BitmapToFreeBitmap(QImage(), dib));

  FreeImagePtr rgb16 = ConvertRGBA16ToRGB16(wide.get());
  ASSERT_TRUE(rgb16);
  EXPECT_EQ(FreeImage_GetImageType(rgb16.get()), FIT_RGB16);
  EXPECT_EQ(reinterpret_cast<const FIRGB16*>(FreeImage_GetScanLine(rgb16.get(), 1))[2].blue, PatternWord(2, 1, 2));
  // The source must have an alpha channel: the RGB result is not accepted as input again, and the
  // FITS conversions below refuse it as well.
  EXPECT_FALSE(ConvertRGBA16ToRGB16(rgb16.get()));
  EXPECT_FALSE(FreeBitmapToFITSImage16(rgb16.get()));
  EXPECT_FALSE(FreeBitmapToFITSImage8(rgb16));
  EXPECT_EQ(DuplicateBitmap(picture), picture);
}

// The libraries' own messages go to the log, not to the terminal.
TEST(ImageIO, LibraryMessagesStayOffTheTerminal) {
  // Must come before the messages, because libtiff prints to stderr by default until other
  // handlers are installed.
  EnsureImageLibrary();
  testing::internal::CaptureStderr();
  TIFFWarning("test", "harmless warning %d", 1);
  TIFFError("test", "error %s", "text");
  FreeImage_OutputMessageProc(FIF_PNG, "library message");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("harmless"), std::string::npos) << err;
  EXPECT_EQ(err.find("library message"), std::string::npos) << err;
}
