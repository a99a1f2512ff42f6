/*
 * Checks TFITSImage from three sides: files of another writer and files assembled card by card are
 * read, and images from CreateNew are filled, written and read back. Tests compare two views of a
 * pixel, the physical value from GetPixelFITS and the 16-bit one from GetPixel16, which as a rule
 * stretches the range of the picture to 0..65535. A file consists of blocks of 2880 bytes, a
 * header of 80-byte cards closed by END and then the samples, so many expected sizes and offsets
 * are multiples of these two numbers. Where fitsverify is installed, it gives a second opinion on
 * written files.
 */
#include "imaging/fits_file.h"

#include "base/image_tag_list.h"
#include "fits_test_util.h"
#include "numerics/julian_date.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace fitstest;

namespace {

QString Fixture(const char* name) { return testutil::TestDataDir() + "images/" + name; }

// Maps lo to 0 and hi to 65535 and rounds to the nearest whole number: 100 in 0..4095 becomes
// 1600. lo and hi must differ, and v must lie between them or the cast leaves the 16-bit range.
uint16_t Stretch(double v, double lo, double hi) {
  return static_cast<uint16_t>(std::nearbyint((v - lo) * (65535.0 / (hi - lo))));
}

// GTEST_SKIP returns from this helper only. The calling test is marked as skipped but runs on, so
// its later checks still count. An empty report means that the verifier found nothing to object
// to.
void ExpectVerified(const QString& fileName) {
  bool available = false;
  const QString report = RunFitsVerify(fileName, &available);
  if (!available) GTEST_SKIP() << "fitsverify is not installed";
  EXPECT_TRUE(report.isEmpty()) << report.toStdString();
}

}  // namespace

// Files written by astropy in every sample format: sizes, physical values and
// the 16-bit view. Formulas as in tests/data/images/make_fits_fixtures.py.
struct ForeignCase {
  const char* file;
  int32_t code;
  bool rgb;
  std::function<double(int plane, int x, int y)> value;
  std::function<uint16_t(double)> to16;
};

TEST(FitsFile, ReadsFilesOfAnotherWriterInAllSampleFormats) {
  // The limits given to Stretch are the smallest and largest value over x 0..4 and y 0..2: for
  // astropy_u8 5 and 40 * 2 + 10 * 4 + 5 = 125. The colour file has one range for its three planes
  // together, 0 to 2 * 1000 + 2 + 20 = 2022, and its single NaN stays out of the range and shows
  // as 0.
  const std::vector<ForeignCase> cases = {
      // The 16-bit view stretches the picture's own range to 0..65535.
      {"astropy_u8.fits", TFITSImage::kUInt8, false, [](int, int x, int y) { return 40.0 * y + 10 * x + 5; },
       [](double v) { return Stretch(v, 5, 125); }},
      // BZERO 32768 is applied: physical values 1000..2000, shown bright.
      {"astropy_u16.fits", TFITSImage::kInt16, false, [](int, int x, int y) { return 1000.0 + 400 * y + 50 * x; },
       [](double v) { return Stretch(v, 1000, 2000); }},
      {"astropy_i32.fits", TFITSImage::kInt32, false, [](int, int x, int y) { return -1000.0 + 100000 * y + 7 * x; },
       [](double v) { return Stretch(v, -1000, 199028); }},
      {"astropy_f32_rgb.fits", TFITSImage::kFloat32, true,
       [](int p, int x, int y) { return p == 2 && x == 0 && y == 0 ? NAN : p * 1000 + 0.5 * x + 10 * y; },
       [](double v) { return std::isnan(v) ? uint16_t{0} : Stretch(v, 0, 2022); }},
      {"astropy_f64.fits", TFITSImage::kFloat64, false, [](int, int x, int y) { return 0.25 * x - 0.5 * y; },
       [](double v) { return Stretch(v, -1, 1); }},
  };
  for (const ForeignCase& c : cases) {
    SCOPED_TRACE(c.file);
    TFITSImage fits;
    TClassImageTagList tags;
    tags.AddKeyValuePair("OLD", "x");
    ASSERT_TRUE(fits.ReadFITSFile(Fixture(c.file), &tags));
    EXPECT_EQ(tags.Count(), 0);  // no tag block: the list is emptied
    EXPECT_EQ(fits.GetSampleType(), c.code);
    EXPECT_EQ(fits.IsGrayScale(), !c.rgb);
    ASSERT_EQ(fits.GetWidth(), 5);
    ASSERT_EQ(fits.GetHeight(), 3);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        const TFITSColor raw = fits.GetPixelFITS(x, y);
        const TFITSColor16 w = fits.GetPixel16(x, y);
        const double planes[3] = {raw.mRed, raw.mGreen, raw.mBlue};
        const uint16_t words[3] = {w.mRed, w.mGreen, w.mBlue};
        for (int p = 0; p < 3; ++p) {
          const double expected = c.value(c.rgb ? p : 0, x, y);
          if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(planes[p]));
          } else {
            EXPECT_NEAR(planes[p], expected, 1e-9) << x << "," << y << " plane " << p;
          }
          EXPECT_EQ(words[p], c.to16(expected)) << x << "," << y << " plane " << p;
        }
      }
    }
  }
}

TEST(FitsFile, ReadsObserverAndTimeOfObservationFromTheHeader) {
  TFITSImage u16;
  ASSERT_TRUE(u16.ReadFITSFile(Fixture("astropy_u16.fits"), nullptr));
  EXPECT_EQ(u16.GetObserver(), "Jane Doe");
  EXPECT_EQ(u16.GetJulianDateOfObservation(), -1.0);

  TFITSImage f64;
  ASSERT_TRUE(f64.ReadFITSFile(Fixture("astropy_f64.fits"), nullptr));
  // The time part of DATE-OBS is ignored; TIME-OBS gives the time.
  EXPECT_DOUBLE_EQ(f64.GetJulianDateOfObservation(), DateTimeToJD(2021, 3, 4, 5, 6 + 7.5 / 60, false));
}

TEST(FitsFile, TimeCardsNeedDateAndSeconds) {
  struct Case {
    std::vector<QByteArray> cards;
    double jd;
  };
  // DateTimeToJD takes the seconds as a fraction of the minute: 59 min 30 s is 59.5.
  const double jd = DateTimeToJD(2020, 12, 31, 23, 59 + 30.0 / 60, false);
  // UT can take the place of TIME-OBS. UT-START merely begins with the same letters, so its
  // 01:00:00 must not be picked up as the time. A time without seconds, a date with slashes or a
  // missing date gives -1.
  const std::vector<Case> cases = {
      {{Str("DATE-OBS", "2020-12-31")}, -1},
      {{Str("DATE-OBS", "2020-12-31"), Str("TIME-OBS", "23:59")}, -1},
      {{Str("DATE-OBS", "2020-12-31"), Str("TIME-OBS", "23:59:30")}, jd},
      {{Str("DATE-OBS", "2020-12-31"), Str("UT", "23:59:30")}, jd},
      {{Str("UT-START", "01:00:00"), Str("DATE-OBS", "2020-12-31"), Str("TIME-OBS", "23:59:30")}, jd},
      {{Str("DATE-OBS", "2020/12/31"), Str("TIME-OBS", "23:59:30")}, -1},
      {{Str("TIME-OBS", "23:59:30")}, -1},
  };
  testutil::TempFolder dir;
  for (const Case& c : cases) {
    std::vector<QByteArray> cards = Cards16(1, 1);
    cards.insert(cards.end(), c.cards.begin(), c.cards.end());
    cards.push_back(EndCard());
    ASSERT_TRUE(dir.write("t.fits", Header(cards) + Data16({7})));
    TFITSImage fits;
    ASSERT_TRUE(fits.ReadFITSFile(dir.file("t.fits"), nullptr));
    EXPECT_DOUBLE_EQ(fits.GetJulianDateOfObservation(), c.jd) << cards[5].toStdString();
  }
}

// The exact bytes of a small 16-bit file: standard cards in order, the
// samples big-endian with BZERO 32768, zero fill to the block boundary.
TEST(FitsFile, WritesTheStandardHeaderAndBigEndianSamples) {
  testutil::TempFolder dir;
  auto fits = TFITSImage::CreateNew(TFITSImage::kInt16, 2, 1);
  ASSERT_TRUE(fits->HasPixels());
  // Samples are stored as value - 32768: 0 becomes 80 00, 1 becomes 80 01, 32768 becomes 00 00 and
  // 65535 becomes 7F FF. The three channels differ, so a mixed-up plane order would show in the
  // bytes below.
  ASSERT_TRUE(fits->SetPixel16(0, 0, {0, 65535, 1}));
  ASSERT_TRUE(fits->SetPixel16(1, 0, {65535, 0, 32768}));
  // No tag list and an observation time of 0 add no cards, which is why END follows directly after
  // TIME in slot 12.
  ASSERT_TRUE(fits->WriteFITSFile(dir.file("a.fits"), nullptr, false, 0));
  const QByteArray file = dir.read("a.fits");
  // Header and samples are padded separately: 13 cards make 1040 bytes and 2 pixels x 3 planes x 2
  // bytes make 12, and each part fills one block.
  ASSERT_EQ(file.size(), 2 * 2880);
  EXPECT_EQ(CardAt(file, 0), Num("SIMPLE", "T"));
  EXPECT_EQ(CardAt(file, 1), Num("BITPIX", "16"));
  EXPECT_EQ(CardAt(file, 2), Num("NAXIS", "3"));
  EXPECT_EQ(CardAt(file, 3), Num("NAXIS1", "2"));
  EXPECT_EQ(CardAt(file, 4), Num("NAXIS2", "1"));
  EXPECT_EQ(CardAt(file, 5), Num("NAXIS3", "3"));
  EXPECT_EQ(CardAt(file, 6), Str("CTYPE3", "RGB"));
  EXPECT_EQ(CardAt(file, 7), Num("BSCALE", "1"));
  EXPECT_EQ(CardAt(file, 8), Num("BZERO", "32768"));
  EXPECT_TRUE(CardAt(file, 9).startsWith("COMMENT = 'Created by Taliskor v"));
  EXPECT_TRUE(CardAt(file, 10).startsWith("DATE    = '"));
  EXPECT_TRUE(CardAt(file, 11).startsWith("TIME    = '"));
  EXPECT_EQ(CardAt(file, 12), EndCard());
  EXPECT_EQ(file.mid(13 * 80, 2880 - 13 * 80), QByteArray(2880 - 13 * 80, ' '));
  // Planes red, green, blue; -32768 = 80 00, 32767 = 7F FF.
  EXPECT_EQ(file.mid(2880, 12), QByteArray::fromHex("80007fff"
                                                    "7fff8000"
                                                    "80010000"));
  EXPECT_EQ(file.mid(2880 + 12), QByteArray(2880 - 12, '\0'));
  ExpectVerified(dir.file("a.fits"));
}

// The verifier check above means something: a broken card is reported.
TEST(FitsFile, VerifierReportsABrokenFile) {
  testutil::TempFolder dir;
  auto fits = TFITSImage::CreateNew(TFITSImage::kInt16, 2, 1);
  ASSERT_TRUE(fits->WriteFITSFile(dir.file("a.fits"), nullptr, false, 0));
  QByteArray bytes = dir.read("a.fits");
  // Lower-case letters are not allowed in a FITS keyword. The new name has the same 8 bytes as the
  // old one, so the rest of the file keeps its place.
  bytes.replace(7 * 80, 8, "bscale  ");
  ASSERT_TRUE(dir.write("a.fits", bytes));
  bool available = false;
  const QString report = RunFitsVerify(dir.file("a.fits"), &available);
  if (!available) GTEST_SKIP() << "fitsverify is not installed";
  EXPECT_FALSE(report.isEmpty());
}

TEST(FitsFile, MonochromeWriteHasTwoAxesAndOnePlane) {
  testutil::TempFolder dir;
  auto fits = TFITSImage::CreateNew(TFITSImage::kInt16, 1440, 1);
  // The largest value is 1439 * 40 = 57560, still within 16 bits. Green and blue hold other values
  // to show that a mono file is made from red alone.
  for (int x = 0; x < 1440; ++x) fits->SetPixel16(x, 0, {static_cast<uint16_t>(x * 40), 1, 2});
  ASSERT_TRUE(fits->WriteFITSFile(dir.file("m.fits"), nullptr, true, 0));
  const QByteArray file = dir.read("m.fits");
  // 1440 samples of 2 bytes fill one block exactly: no fill bytes.
  EXPECT_EQ(file.size(), 2880 + 2880);
  EXPECT_EQ(CardAt(file, 2), Num("NAXIS", "2"));
  const QByteArray header = file.left(2880);
  EXPECT_FALSE(header.contains("NAXIS3"));
  EXPECT_FALSE(header.contains("CTYPE3"));
  ExpectVerified(dir.file("m.fits"));

  TFITSImage back;
  ASSERT_TRUE(back.ReadFITSFile(dir.file("m.fits"), nullptr));
  EXPECT_TRUE(back.IsGrayScale());
  EXPECT_EQ(back.GetPixelFITS(1439, 0).mRed, 1439 * 40);
  // 57560 is the largest value in the file, so it becomes 65535, and a mono pixel reports it in
  // all three channels. 720 * 40 = 28800 lands at 32790.
  EXPECT_EQ(back.GetPixel16(1439, 0), (TFITSColor16{65535, 65535, 65535}));
  EXPECT_EQ(back.GetPixel16(720, 0).mRed, Stretch(720 * 40, 0, 1439 * 40));
}

// Every sample format written here reads back with the same 16-bit pixels
// (8-bit keeps the high byte, stretched from 0..255 to the full scale), and
// writing leaves the image intact: a second write gives the same bytes.
TEST(FitsFile, OwnFilesRoundTripInEverySampleFormat) {
  testutil::TempFolder dir;
  for (int32_t code :
       {TFITSImage::kUInt8, TFITSImage::kInt16, TFITSImage::kInt32, TFITSImage::kFloat32, TFITSImage::kFloat64}) {
    SCOPED_TRACE(code);
    auto fits = TFITSImage::CreateNew(code, 7, 5);
    ASSERT_TRUE(fits->HasPixels());
    // The two corners hold 0 and 65535, so the range is already full and the stretch on reading
    // leaves 16-bit values alone. Without them the values would come back rescaled. The rest wraps
    // at 65536: x 6, y 3, channel 0 gives 66303 and so 767.
    auto pattern = [](int x, int y, int c) -> uint16_t {
      if (x == 0 && y == 0) return 0;
      if (x == 6 && y == 4) return 65535;
      return static_cast<uint16_t>((x * 9001 + y * 4099 + c * 77) % 65536);
    };
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 7; ++x) fits->SetPixel16(x, y, {pattern(x, y, 0), pattern(x, y, 1), pattern(x, y, 2)});
    }
    const QString a = dir.file(QString("a%1.fits").arg(code + 10));
    const QString b = dir.file(QString("b%1.fits").arg(code + 10));
    ASSERT_TRUE(fits->WriteFITSFile(a, nullptr, false, 2459000.25));
    ASSERT_TRUE(fits->WriteFITSFile(b, nullptr, false, 2459000.25));
    QFile fa(a), fb(b);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    EXPECT_EQ(fa.readAll(), fb.readAll());
    ExpectVerified(a);

    TFITSImage back;
    ASSERT_TRUE(back.ReadFITSFile(a, nullptr));
    EXPECT_EQ(back.GetSampleType(), code);
    // The quarter day past noon is 18:00:00, a whole second, so nothing is lost in the time cards.
    EXPECT_DOUBLE_EQ(back.GetJulianDateOfObservation(), 2459000.25);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 7; ++x) {
        auto expect = [&](int c) {
          const uint16_t v = pattern(x, y, c);
          // 257 takes 255 to 65535. The value 9001 keeps its high byte 35 and comes back as 35 *
          // 257 = 8995.
          return code == TFITSImage::kUInt8 ? static_cast<uint16_t>((v >> 8) * 257) : v;
        };
        ASSERT_EQ(back.GetPixel16(x, y), (TFITSColor16{expect(0), expect(1), expect(2)})) << x << "," << y;
      }
    }
  }
}

TEST(FitsFile, SixtyFourBitFloatHasNoBzeroCard) {
  auto fits = TFITSImage::CreateNew(TFITSImage::kFloat64, 1, 1);
  for (const auto& card : fits->GetHeaderCards()) EXPECT_NE(QByteArray(card.data(), 8), "BZERO   ");
  auto f32 = TFITSImage::CreateNew(TFITSImage::kFloat32, 1, 1);
  bool found = false;
  for (const auto& card : f32->GetHeaderCards()) found |= QByteArray(card.data(), 8) == "BZERO   ";
  EXPECT_TRUE(found);
  // An unknown sample code or an empty size still gives an object, but one without pixels; it is
  // not a null pointer.
  EXPECT_FALSE(TFITSImage::CreateNew(3, 1, 1)->HasPixels());
  EXPECT_TRUE(TFITSImage::CreateNew(3, 1, 1)->GetHeaderCards().empty());
  EXPECT_FALSE(TFITSImage::CreateNew(TFITSImage::kInt16, 0, 1)->HasPixels());
}

TEST(FitsFile, SetFitskeyReplacesDeletesAndRefusesWhatDoesNotFit) {
  auto fits = TFITSImage::CreateNew(TFITSImage::kInt16, 1, 1);
  auto cards = [&] {
    std::vector<QByteArray> out;
    for (const auto& c : fits->GetHeaderCards()) out.emplace_back(c.data(), 80);
    return out;
  };
  const std::vector<QByteArray> before = cards();
  EXPECT_TRUE(fits->SetFitskey("BSCALE", "2"));
  EXPECT_EQ(cards()[7], Num("BSCALE", "2"));  // in place
  EXPECT_EQ(cards().size(), before.size());
  EXPECT_TRUE(fits->SetFitskey("OBSERVER", "'Ann'"));
  // A new card goes in front of END, which has to stay last; that puts it at size() - 2.
  EXPECT_EQ(cards()[cards().size() - 2], Str("OBSERVER", "Ann"));  // before END
  // An empty value deletes the card. The result is false here as well, so false alone doesn't mean
  // that the header is unchanged.
  EXPECT_FALSE(fits->SetFitskey("OBSERVER", ""));
  EXPECT_EQ(cards().size(), before.size());
  EXPECT_EQ(cards().back(), EndCard());
  EXPECT_FALSE(fits->SetFitskey("NOSUCH", ""));
  // Too long: refused, never cut.
  EXPECT_FALSE(fits->SetFitskey("LONGKEYWORD", "1"));
  // A card has 80 characters, 8 for the keyword and 2 for the equals sign and blank, which leaves
  // 70. With both quotes 68 characters just fit and 69 do not.
  EXPECT_FALSE(fits->SetFitskey("NOTE", "'" + QByteArray(69, 'x') + "'"));
  EXPECT_TRUE(fits->SetFitskey("NOTE", "'" + QByteArray(68, 'x') + "'"));
  EXPECT_EQ(cards()[cards().size() - 2], Str("NOTE", QByteArray(68, 'x')));

  TFITSImage empty;
  EXPECT_TRUE(empty.SetFitskey("SIMPLE", "T"));
  ASSERT_EQ(empty.GetHeaderCards().size(), 2u);
  EXPECT_EQ(QByteArray(empty.GetHeaderCards()[1].data(), 80), EndCard());
}

TEST(FitsFile, TagBlockIsThreeCardsAndReadsBack) {
  testutil::TempFolder dir;
  auto fits = TFITSImage::CreateNew(TFITSImage::kInt16, 2, 2);
  TClassImageTagList tags;
  tags.AddKeyValuePair("TK_ITYPE", "POLARIZATION IMAGE");
  ASSERT_TRUE(fits->WriteFITSFile(dir.file("t.fits"), &tags, false, 0));
  const QByteArray file = dir.read("t.fits");
  // The 12 standard cards take slots 0 to 11, so the tag block starts at 12. The two markers
  // around the tags are not handed back as tags, which is why Count() is 1 below.
  EXPECT_EQ(CardAt(file, 12), Str("TK_START", "TALISKOR START IMAGE TAGS"));
  EXPECT_EQ(CardAt(file, 13), Str("TK_ITYPE", "POLARIZATION IMAGE"));
  EXPECT_EQ(CardAt(file, 14), Str("TK_END", "TALISKOR END IMAGE TAGS"));
  EXPECT_EQ(CardAt(file, 15), EndCard());
  ExpectVerified(dir.file("t.fits"));

  TFITSImage back;
  TClassImageTagList read;
  ASSERT_TRUE(back.ReadFITSFile(dir.file("t.fits"), &read));
  ASSERT_EQ(read.Count(), 1);
  EXPECT_EQ(read.Items(0)->mKey, "TK_ITYPE");
  EXPECT_EQ(read.Items(0)->mValue, "POLARIZATION IMAGE");
}

TEST(FitsFile, TagValuesWithQuotesAreEscapedAndUnfitTagsRefused) {
  testutil::TempFolder dir;
  auto fits = TFITSImage::CreateNew(TFITSImage::kInt16, 1, 1);
  TClassImageTagList tags;
  tags.AddKeyValuePair("TK_NOTE", "it's 'quoted'");
  ASSERT_TRUE(fits->WriteFITSFile(dir.file("q.fits"), &tags, false, 0));
  // Each quote inside the value is doubled and the whole is put in quotes; reading has to undo
  // both. Slot 13 follows the start marker.
  EXPECT_EQ(CardAt(dir.read("q.fits"), 13), Card("TK_NOTE", "'it''s ''quoted'''"));
  ExpectVerified(dir.file("q.fits"));
  TFITSImage back;
  TClassImageTagList read;
  ASSERT_TRUE(back.ReadFITSFile(dir.file("q.fits"), &read));
  ASSERT_EQ(read.Count(), 1);
  EXPECT_EQ(read.Items(0)->mValue, "it's 'quoted'");

  // Refused tags write nothing: the existing file stays as it was.
  const QByteArray old = dir.read("q.fits");
  // A quoted value may take 70 characters: 67 letters, a doubled quote and the two outer quotes
  // make 71. TK_END is itself the marker that closes the block, so it can't serve as a tag.
  const std::vector<std::pair<QString, QString>> bad = {
      {"TK_NOTE", QString(67, u'x') + "'"},  // 71 characters once quoted
      {"TK_LONGKEY", "1"},                   // key longer than 8
      {"tk_note", "1"},                      // not a FITS keyword
      {"NAXIS1", "1"},                       // would replace a structural card
      {"TK_END", "1"},
      {"TK_NOTE", QString::fromUtf8("\xc3\xa9t\xc3\xa9")},  // not ASCII
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    TClassImageTagList t;
    t.AddKeyValuePair(bad[i].first, bad[i].second);
    EXPECT_FALSE(fits->WriteFITSFile(dir.file("q.fits"), &t, false, 0)) << i;
    EXPECT_EQ(dir.read("q.fits"), old) << i;
  }
}

TEST(FitsFile, HeaderEndingAfterTwelveBlocksIsRead) {
  testutil::TempFolder dir;
  // 500 comment cards: the header takes 15 blocks.
  std::vector<QByteArray> cards = Cards16(2, 1);
  for (int i = 0; i < 500; ++i) cards.push_back(Card("COMMENT", QByteArray()));
  cards.push_back(EndCard());
  const QByteArray header = Header(cards);
  // 5 + 500 + 1 = 506 cards at 36 to a block need 15 blocks, as 14 hold just 504.
  ASSERT_EQ(header.size(), 15 * 2880);
  ASSERT_TRUE(dir.write("long.fits", header + Data16({-5, 300})));
  TFITSImage fits;
  ASSERT_TRUE(fits.ReadFITSFile(dir.file("long.fits"), nullptr));
  EXPECT_EQ(fits.GetPixelFITS(0, 0).mRed, -5);
  EXPECT_EQ(fits.GetPixelFITS(1, 0).mRed, 300);
  QString text;
  ASSERT_TRUE(fits.GetFITSHeader(dir.file("long.fits"), text));
  EXPECT_EQ(text.size(), (5 + 500 + 1) * 81);
  EXPECT_TRUE(text.endsWith(QString::fromLatin1(EndCard()) + "\n"));
}

TEST(FitsFile, MalformedFilesAreRefused) {
  testutil::TempFolder dir;
  auto file16 = [](std::vector<QByteArray> cards, const std::vector<int16_t>& data) {
    cards.push_back(EndCard());
    return Header(cards) + Data16(data);
  };
  std::vector<QByteArray> notSimple = Cards16(1, 1);
  // SIMPLEX starts with SIMPLE, so the reader has to compare the whole keyword.
  notSimple[0] = Num("SIMPLEX", "T");
  std::vector<QByteArray> bitpix64 = Cards16(1, 1);
  bitpix64[1] = Num("BITPIX", "64");
  std::vector<QByteArray> noBitpix = Cards16(1, 1);
  noBitpix.erase(noBitpix.begin() + 1);
  std::vector<QByteArray> negative = Cards16(1, 1);
  negative[3] = Num("NAXIS1", "-4");
  // 2000000000 x 2000000000 x 3 samples of 2 bytes are 2.4e19 bytes, more than 64 bits can hold. A
  // size that wrapped around could look as if it fitted the file.
  std::vector<QByteArray> huge = Cards16(2000000000, 2000000000, 3);
  QByteArray noEnd = Header(Cards16(1, 1));
  noEnd += Data16({1});
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"first card not SIMPLE", file16(notSimple, {1})},
      {"BITPIX 64", file16(bitpix64, {1})},
      {"no BITPIX", file16(noBitpix, {1})},
      {"negative axis", file16(negative, {1})},
      {"data longer than the file", file16(huge, {1})},
      {"truncated data", file16(Cards16(2000, 2), {1})},
      {"no END card", noEnd},
      {"shorter than a block", QByteArray(Num("SIMPLE", "T"))},
      {"empty file", QByteArray()},
  };
  for (const auto& [what, bytes] : cases) {
    ASSERT_TRUE(dir.write("bad.fits", bytes));
    TFITSImage fits;
    EXPECT_FALSE(fits.ReadFITSFile(dir.file("bad.fits"), nullptr)) << what;
  }
  TFITSImage fits;
  QString text;
  EXPECT_FALSE(fits.ReadFITSFile(dir.file("missing.fits"), nullptr));
  ASSERT_TRUE(dir.write("bad.fits", file16(notSimple, {1})));
  EXPECT_FALSE(fits.GetFITSHeader(dir.file("bad.fits"), text));
  ASSERT_TRUE(dir.write("bad.fits", noEnd));
  EXPECT_FALSE(fits.GetFITSHeader(dir.file("bad.fits"), text));
  EXPECT_TRUE(text.isEmpty());
}

TEST(FitsFile, ThirdAxisOfOtherLengthIsReadAsMono) {
  testutil::TempFolder dir;
  std::vector<QByteArray> cards = Cards16(2, 1, 4);
  cards.push_back(EndCard());
  // Four planes of two samples: 10 and 20 are the first plane. It alone reaches the pixels, so
  // pixel 1 is 20 in red and blue alike.
  ASSERT_TRUE(dir.write("four.fits", Header(cards) + Data16({10, 20, 30, 40, 50, 60, 70, 80})));
  TFITSImage fits;
  ASSERT_TRUE(fits.ReadFITSFile(dir.file("four.fits"), nullptr));
  EXPECT_TRUE(fits.IsGrayScale());
  const TFITSColor c = fits.GetPixelFITS(1, 0);
  EXPECT_EQ(c.mRed, 20);
  EXPECT_EQ(c.mBlue, 20);
}

TEST(FitsFile, MirrorCardsCountOnlyWithTInColumn30) {
  testutil::TempFolder dir;
  struct Case {
    QByteArray card;
    std::vector<double> firstRow;
  };
  // Num puts the value right-aligned up to column 30, as the fixed FITS format wants for logical
  // values, whereas Card puts it directly behind the equals sign. MIRORX turns each row round and
  // MIRORY swaps the rows, so the second row 4, 5, 6 comes first.
  const std::vector<Case> cases = {
      {Num("MIRORX", "T"), {3, 2, 1}},
      {Card("MIRORX", "T"), {1, 2, 3}},  // T in column 11
      {Num("MIRORX", "F"), {1, 2, 3}},
      {Num("MIRORY", "T"), {4, 5, 6}},
  };
  for (const Case& c : cases) {
    std::vector<QByteArray> cards = Cards16(3, 2);
    cards.push_back(c.card);
    cards.push_back(EndCard());
    ASSERT_TRUE(dir.write("mir.fits", Header(cards) + Data16({1, 2, 3, 4, 5, 6})));
    TFITSImage fits;
    ASSERT_TRUE(fits.ReadFITSFile(dir.file("mir.fits"), nullptr));
    for (int x = 0; x < 3; ++x) EXPECT_EQ(fits.GetPixelFITS(x, 0).mRed, c.firstRow[x]) << c.card.toStdString();
  }
}

TEST(FitsFile, ScaleOfSixteenBitValuesFollowsBzeroBscaleAndPolarisationTags) {
  testutil::TempFolder dir;
  struct Case {
    std::vector<QByteArray> extra;
    std::vector<int16_t> raw;
    std::vector<uint16_t> words;
  };
  // For this image type the 16-bit view is raw + 32768, whatever range the picture has: 100
  // becomes 32868 and -32768 becomes 0.
  const std::vector<QByteArray> polarisation = {Str("TK_START", "TALISKOR START IMAGE TAGS"),
                                                Str("TK_ITYPE", "POLARIZATION IMAGE"),
                                                Str("TK_END", "TALISKOR END IMAGE TAGS")};
  // 1500 in 1000..2000 lies at 32767.5, and the half goes to the even 32768. Of the constant
  // pictures, 123 is kept, while -7 is below the 16-bit range and becomes 0. With BSCALE and BZERO
  // the range is taken after scaling: 110 in 80..120 is 49151.
  const std::vector<Case> cases = {
      // The picture's own range stretched to the full scale.
      {{}, {0, 100, 4095}, {0, Stretch(100, 0, 4095), 65535}},
      {{}, {1000, 1500, 2000}, {0, 32768, 65535}},
      // Physical values BZERO + BSCALE x raw: 100 + 2 x (-10, 5, 10) = 80, 110, 120.
      {{Num("BSCALE", "2.0"), Num("BZERO", "100")}, {-10, 5, 10}, {0, Stretch(110, 80, 120), 65535}},
      // Negative values: stretched between the smallest and largest.
      {{}, {-100, 0, 100}, {0, 32768, 65535}},
      // Polarisation images: the full range of the type.
      {polarisation, {0, 100, -32768}, {32768, 32868, 0}},
      // A constant image keeps its value.
      {{}, {-7, -7, -7}, {0, 0, 0}},
      {{}, {123, 123, 123}, {123, 123, 123}},
  };
  for (const Case& c : cases) {
    std::vector<QByteArray> cards = Cards16(3, 1);
    cards.insert(cards.end(), c.extra.begin(), c.extra.end());
    cards.push_back(EndCard());
    ASSERT_TRUE(dir.write("s.fits", Header(cards) + Data16(c.raw)));
    TFITSImage fits;
    TClassImageTagList tags;
    ASSERT_TRUE(fits.ReadFITSFile(dir.file("s.fits"), &tags));
    for (int x = 0; x < 3; ++x) EXPECT_EQ(fits.GetPixel16(x, 0).mRed, c.words[x]) << "case raw " << c.raw[x];
  }
}

TEST(FitsFile, NonFiniteAndConstantFloatSamples) {
  testutil::TempFolder dir;
  auto fits = TFITSImage::CreateNew(TFITSImage::kFloat32, 4, 1);
  const double inf = std::numeric_limits<double>::infinity();
  // NaN and the infinities stay out of the range. They show as 0, 65535 and 0, and the range comes
  // from the finite samples of all three planes.
  fits->SetPixelFITS(0, 0, {NAN, 10, 10});
  fits->SetPixelFITS(1, 0, {inf, 20, 10});
  fits->SetPixelFITS(2, 0, {-inf, 10, 10});
  fits->SetPixelFITS(3, 0, {10, 10, 1e300});  // beyond the float range
  ASSERT_TRUE(fits->WriteFITSFile(dir.file("nf.fits"), nullptr, false, 0));
  TFITSImage back;
  ASSERT_TRUE(back.ReadFITSFile(dir.file("nf.fits"), nullptr));
  EXPECT_TRUE(std::isnan(back.GetPixelFITS(0, 0).mRed));
  EXPECT_EQ(back.GetPixel16(0, 0), (TFITSColor16{0, 0, 0}));
  EXPECT_EQ(back.GetPixel16(1, 0).mRed, 65535);
  EXPECT_EQ(back.GetPixel16(2, 0).mRed, 0);
  // 1e300 is stored as the largest float, which makes the range 10 to FLT_MAX; next to that, the
  // green 20 is so close to the lower end that it becomes 0.
  EXPECT_EQ(back.GetPixel16(1, 0).mGreen, Stretch(20, 10, FLT_MAX));

  auto flat = TFITSImage::CreateNew(TFITSImage::kFloat64, 2, 2);
  for (int i = 0; i < 4; ++i) flat->SetPixelFITS(i % 2, i / 2, {5.4, 5.4, 5.4});
  ASSERT_TRUE(flat->WriteFITSFile(dir.file("flat.fits"), nullptr, true, 0));
  TFITSImage flatBack;
  ASSERT_TRUE(flatBack.ReadFITSFile(dir.file("flat.fits"), nullptr));
  EXPECT_EQ(flatBack.GetPixel16(1, 1).mRed, 5);
}

// A constant picture has no range to stretch: it reads back with the value
// it was written with, in every sample format.
TEST(FitsFile, ConstantPicturesKeepTheirValueInEverySampleFormat) {
  testutil::TempFolder dir;
  for (int32_t code :
       {TFITSImage::kUInt8, TFITSImage::kInt16, TFITSImage::kInt32, TFITSImage::kFloat32, TFITSImage::kFloat64}) {
    SCOPED_TRACE(code);
    auto fits = TFITSImage::CreateNew(code, 3, 2);
    // 25600 is 100 * 256 with an empty low byte, so the 8-bit format loses nothing. A stretch from
    // 0..255 would give 100 * 257 = 25700 instead.
    for (int i = 0; i < 6; ++i) fits->SetPixel16(i % 3, i / 3, {25600, 25600, 25600});
    ASSERT_TRUE(fits->WriteFITSFile(dir.file("c.fits"), nullptr, true, 0));
    TFITSImage back;
    ASSERT_TRUE(back.ReadFITSFile(dir.file("c.fits"), nullptr));
    EXPECT_EQ(back.GetPixel16(2, 1), (TFITSColor16{25600, 25600, 25600}));
  }
}

TEST(FitsFile, WriteRefusesImagesWithoutTheirPlanesAndReplacesOldFiles) {
  testutil::TempFolder dir;
  TFITSImage empty;
  // An image that was neither read nor created has no pixels, and the refusal must leave no file
  // behind.
  EXPECT_FALSE(empty.WriteFITSFile(dir.file("e.fits"), nullptr, true, 0));
  EXPECT_FALSE(QFileInfo::exists(dir.file("e.fits")));

  // A mono image read from a file has no colour planes to write.
  std::vector<QByteArray> cards = Cards16(1, 1);
  cards.push_back(EndCard());
  ASSERT_TRUE(dir.write("mono.fits", Header(cards) + Data16({5})));
  TFITSImage mono;
  ASSERT_TRUE(mono.ReadFITSFile(dir.file("mono.fits"), nullptr));
  EXPECT_FALSE(mono.WriteFITSFile(dir.file("rgb.fits"), nullptr, false, 0));
  EXPECT_TRUE(mono.WriteFITSFile(dir.file("mono2.fits"), nullptr, true, 0));
  TFITSImage again;
  ASSERT_TRUE(again.ReadFITSFile(dir.file("mono2.fits"), nullptr));
  EXPECT_EQ(again.GetPixelFITS(0, 0).mRed, 5);

  // The old file is longer than the new one with its 5760 bytes, so leftovers behind the new data
  // would show in the size.
  ASSERT_TRUE(dir.write("old.fits", QByteArray(10000, 'x')));
  auto fits = TFITSImage::CreateNew(TFITSImage::kUInt8, 1, 1);
  ASSERT_TRUE(fits->WriteFITSFile(dir.file("old.fits"), nullptr, false, 0));
  EXPECT_EQ(QFileInfo(dir.file("old.fits")).size(), 2 * 2880);
  // The three are mono.fits, mono2.fits and old.fits; the two refused writes added nothing.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);  // no temporary file left
}

// Every truncation of a small file with a tag block, and headers with random
// bytes changed, must give a clean true or false.
TEST(FitsFile, ReaderSurvivesTruncatedAndCorruptedFiles) {
  testutil::TempFolder dir;
  auto fits = TFITSImage::CreateNew(TFITSImage::kInt16, 3, 2);
  TClassImageTagList tags;
  tags.AddKeyValuePair("TK_ITYPE", "POLARIZATION IMAGE");
  tags.AddKeyValuePair("TK_MAXPV", "0.5");
  ASSERT_TRUE(fits->WriteFITSFile(dir.file("src.fits"), &tags, false, 2459000.5));
  const QByteArray good = dir.read("src.fits");
  // Tries each length from 0 up to one byte short of the whole. The samples take 3 x 2 pixels x 3
  // planes x 2 bytes = 36 bytes behind a header of one block.
  for (qsizetype n = 0; n < good.size(); ++n) {
    ASSERT_TRUE(dir.write("cut.fits", good.left(n)));
    TFITSImage f;
    TClassImageTagList t;
    // Only the zero fill after the 36 data bytes may be missing.
    EXPECT_EQ(f.ReadFITSFile(dir.file("cut.fits"), &t), n >= 2880 + 36) << n;
    QString text;
    f.GetFITSHeader(dir.file("cut.fits"), text);
  }
  std::mt19937 random(12345);
  // Positions 0 to 2879 cover the header block, so the samples stay intact.
  std::uniform_int_distribution<int> position(0, 2879), byte(0, 255), count(1, 12);
  // Words that steer a header parser into its special cases: negative and unsupported numbers, the
  // largest signed 32-bit value and one beyond it, an unclosed quote, an early END.
  const char* interesting[] = {"0", "-1", "64", "99999999999", "3", "-64", "'", "END", "T", "/", "2147483647"};
  for (int round = 0; round < 3000; ++round) {
    QByteArray bad = good;
    const int changes = count(random);
    for (int i = 0; i < changes; ++i) {
      const int pos = position(random);
      if (random() % 3 == 0) {
        const QByteArray word = interesting[random() % std::size(interesting)];
        // Keeps the word inside the header block: 11 characters at position 2879 move back to
        // 2869, as they would otherwise run into the samples.
        bad.replace(std::min(pos, 2880 - static_cast<int>(word.size())), word.size(), word);
      } else {
        bad[pos] = static_cast<char>(byte(random));
      }
    }
    ASSERT_TRUE(dir.write("bad.fits", bad));
    TFITSImage f;
    TClassImageTagList t;
    // Refusal is fine. If the reader accepts the file, each pixel of the size it reports must be
    // readable, as the size came from a damaged header.
    if (f.ReadFITSFile(dir.file("bad.fits"), &t)) {
      for (int y = 0; y < f.GetHeight(); ++y) {
        for (int x = 0; x < f.GetWidth(); ++x) f.GetPixel16(x, y);
      }
    }
  }
}
