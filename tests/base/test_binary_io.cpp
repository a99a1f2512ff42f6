/*
 * Pins down the byte layout that TBinaryWriter produces and TBinaryReader accepts: aligned
 * records, little-endian numbers, fixed and tagged strings and six-byte reals. Most tests compare
 * the written bytes with a literal and then read them back, so an error made alike on both sides
 * still shows. Damaged input must make a read return false and leave the target as it was. A
 * failed reader stays failed, which is why the table tests create a new one for each case.
 */
#include "base/binary_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// Spaces only group the bytes for the eye. fromHex skips characters that are not hex digits, so a
// typo in a literal shows up as a wrong length or value, not as an error.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }
}  // namespace

TEST(BinaryIo, RecordAlignmentCountsFromRecordStartAndCapsAtFour) {
  // A record that starts at an odd file offset: bool, double (4-aligned, not 8),
  // int16, then the end pads to 4.
  TBinaryWriter w;
  w.Write(uint8_t(0xEE));  // something before the record
  w.BeginRecord();
  w.WriteField(true);
  w.WriteField(1.0);
  w.WriteField(int16_t(-2));
  w.EndRecord();
  // Counted from the record start, the bool is at 0, the double at 4 to 11 and the int16 at 12 to
  // 13, and two bytes of padding bring the record to 16. With the byte before it that makes 17.
  EXPECT_EQ(w.Data().toHex(' '), QByteArray("ee 01 00 00 00 00 00 00 00 00 00 f0 3f fe ff 00 00"));

  TBinaryReader r(w.Data());
  uint8_t pre = 0;
  bool b = false;
  double d = 0;
  int16_t s = 0;
  ASSERT_TRUE(r.Read(pre));
  r.BeginRecord();
  // The fields must be read in the order they were written, and EndRecord must step over the
  // closing padding, or AtEnd fails below.
  ASSERT_TRUE(r.ReadField(b) && r.ReadField(d) && r.ReadField(s) && r.EndRecord());
  EXPECT_TRUE(b);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(s, -2);
  EXPECT_TRUE(r.AtEnd());
}

TEST(BinaryIo, RecordOfBytesOnlyHasNoPadding) {
  TBinaryWriter w;
  w.BeginRecord();
  w.WriteField(true);
  w.WriteField(uint8_t(7));
  w.EndRecord();
  // The end is padded to the widest alignment used in the record, here 1, and not to a fixed 4.
  EXPECT_EQ(w.Data().size(), 2);
}

TEST(BinaryIo, LittleEndianIntegersAndFloats) {
  TBinaryWriter w;
  w.Write(int32_t(-1));
  w.Write(uint32_t(0x01020304));
  w.Write(int64_t(0x0102030405060708LL));
  w.Write(uint16_t(0xBEEF));
  // Plain Write never aligns: the float goes to offset 18, directly after 4 + 4 + 8 + 2 bytes.
  w.Write(float(1.5f));
  EXPECT_EQ(w.Data(), Hex("ffffffff 04030201 0807060504030201 efbe 0000c03f"));
  TBinaryReader r(w.Data());
  int32_t a = 0;
  uint32_t b = 0;
  int64_t c = 0;
  uint16_t d = 0;
  float f = 0;
  ASSERT_TRUE(r.Read(a) && r.Read(b) && r.Read(c) && r.Read(d) && r.Read(f));
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, 0x01020304u);
  EXPECT_EQ(c, 0x0102030405060708LL);
  EXPECT_EQ(d, 0xBEEF);
  EXPECT_EQ(f, 1.5f);
}

TEST(BinaryIo, ShortReadFailsStickyAndLeavesTargetUnchanged) {
  TBinaryReader r(Hex("010203"));
  int32_t v = 42;
  EXPECT_FALSE(r.Read(v));
  EXPECT_EQ(v, 42);
  EXPECT_FALSE(r.Ok());
  uint8_t b = 9;
  EXPECT_FALSE(r.Read(b));  // data is there, but the failure sticks
  EXPECT_EQ(b, 9);
}

TEST(BinaryIo, ShortStringLayoutAndCapacity) {
  TBinaryWriter w;
  w.WriteShortString(QStringLiteral("Müller"), 4);  // cut to the capacity, Windows-1252
  w.WriteShortString(QStringLiteral("ab"), 4);
  // A field takes one length byte plus the full capacity, here 5 bytes, whatever the text length.
  // Unused places are zero.
  EXPECT_EQ(w.Data(), Hex("04 4d fc 6c 6c  02 61 62 00 00"));
  TBinaryReader r(w.Data());
  QString a, b;
  ASSERT_TRUE(r.ReadShortString(a, 4) && r.ReadShortString(b, 4));
  EXPECT_EQ(a, QStringLiteral("Müll"));
  EXPECT_EQ(b, QStringLiteral("ab"));

  // A damaged length byte above the capacity never reads beyond the field.
  TBinaryReader bad(Hex("ff 41 42 43 44 99"));
  QByteArray chars;
  ASSERT_TRUE(bad.ReadShortString(chars, 4));
  EXPECT_EQ(chars, QByteArray("ABCD"));
  // The length 255 is cut to 4, and the reader stops right behind the field, before the 99.
  EXPECT_EQ(bad.Offset(), 5);
}

TEST(BinaryIo, FixedWideArrayIsTwoAlignedAndZeroFilled) {
  TBinaryWriter w;
  w.BeginRecord();
  w.WriteField(uint8_t(1));
  w.WriteWideArray(QStringLiteral("Aé"), 4);
  w.EndRecord();
  // The byte at 0 is followed by one of padding, so the UTF-16 units start at 2. Capacity counts
  // units, so 4 of them take 8 bytes.
  EXPECT_EQ(w.Data(), Hex("01 00 4100 e900 0000 0000"));
  TBinaryReader r(w.Data());
  uint8_t b = 0;
  QString s;
  r.BeginRecord();
  ASSERT_TRUE(r.ReadField(b) && r.ReadWideArray(s, 4) && r.EndRecord());
  EXPECT_EQ(s, QStringLiteral("Aé"));

  TBinaryWriter full;
  full.WriteWideArray(QStringLiteral("abcdef"), 3);
  // A text that fills the array is cut and has no closing zero.
  EXPECT_EQ(full.Data(), Hex("6100 6200 6300"));
}

TEST(BinaryIo, EnumAndPlanetRanges) {
  struct Case {
    const char* hex;
    bool allowNone;
    bool ok;
  } cases[] = {{"00", false, true}, {"09", false, true}, {"0a", false, false},
               {"0a", true, true},  {"0b", true, false}, {"ff", true, false}};
  for (const Case& c : cases) {
    TBinaryReader r(Hex(c.hex));
    TPlanet p = _Mars;
    EXPECT_EQ(r.ReadPlanet(p, c.allowNone), c.ok) << c.hex;
    if (!c.ok) {
      EXPECT_EQ(p, _Mars);
    }
  }
}

TEST(BinaryIo, TaggedWideStringLayout) {
  TBinaryWriter w;
  w.WriteTaggedWide(QStringLiteral("Jö"));
  w.WriteTaggedWide(QString());
  // After the tag comes the length in bytes, not characters: 4 for two UTF-16 units. An empty text
  // still writes tag and count.
  EXPECT_EQ(w.Data(), Hex("2a57532a 04000000 4a00 f600  2a57532a 00000000"));
  TBinaryReader r(w.Data());
  QString a, b = QStringLiteral("default");
  ASSERT_TRUE(r.ReadTaggedWide(a) && r.ReadTaggedWide(b));
  EXPECT_EQ(a, QStringLiteral("Jö"));
  EXPECT_EQ(b, QString());  // an empty text stays empty
}

TEST(BinaryIo, TaggedNarrowStringLayoutAndLimit) {
  TBinaryWriter w;
  w.WriteTaggedNarrow(QByteArray("ab"));
  EXPECT_EQ(w.Data(), Hex("2a4e532a 02000000 6162"));
  TBinaryWriter longer;
  longer.WriteTaggedNarrow(QByteArray(300, 'x'));
  // The 300 characters are cut to 255, behind 4 bytes of tag and 4 of count.
  EXPECT_EQ(longer.Data().size(), 8 + 255);
}

TEST(BinaryIo, TaggedStringCounts) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool ok;
    QString text;
  };
  const QByteArray ws("*WS*");
  // Counts are little-endian byte counts, so 01000040 is 0x40000001, one above the limit. A count
  // of 3 holds one whole unit, and the last byte is dropped.
  const Case cases[] = {
      {"odd count drops the last byte", ws + Hex("03000000 41004200"), true, QStringLiteral("A")},
      {"zero unit ends the text", ws + Hex("06000000 4100 0000 4200"), true, QStringLiteral("A")},
      {"negative count", ws + Hex("ffffffff 4100"), false, {}},
      {"count above the limit", ws + Hex("01000040") + QByteArray(16, 'a'), false, {}},
      {"count at the limit but beyond the data", ws + Hex("00000040") + QByteArray(16, 'a'), false, {}},
      {"count beyond the data", ws + Hex("04000000 4100"), false, {}},
      {"narrow tag where wide expected", QByteArray("*NS*") + Hex("02000000 4142"), false, {}},
      {"short tag", QByteArray("*WS"), false, {}},
      {"short count", ws + Hex("0200"), false, {}},
  };
  for (const Case& c : cases) {
    TBinaryReader r(c.bytes);
    QString text = QStringLiteral("unchanged");
    EXPECT_EQ(r.ReadTaggedWide(text), c.ok) << c.name;
    EXPECT_EQ(text, c.ok ? c.text : QStringLiteral("unchanged")) << c.name;
  }
  TBinaryReader wrongTag(ws + Hex("02000000 4142"));
  QByteArray chars = "unchanged";
  EXPECT_FALSE(wrongTag.ReadTaggedNarrow(chars));
  EXPECT_EQ(chars, QByteArray("unchanged"));
}

TEST(BinaryIo, SeekAndSkipStayInside) {
  TBinaryReader r(Hex("0102"));
  // The position just behind the last byte is a valid target, one further is not.
  EXPECT_TRUE(r.Seek(2));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.Skip(1));
  TBinaryReader r2(Hex("0102"));
  EXPECT_FALSE(r2.Seek(3));
  EXPECT_FALSE(r2.Skip(-1));
  TBinaryReader r3(Hex("0102"));
  EXPECT_FALSE(r3.Skip(std::numeric_limits<qsizetype>::max()));
}

TEST(BinaryIo, Real48OfOldDosFiles) {
  struct Case {
    const char* bytes;
    double value;
  };
  // The first byte is the exponent with a bias of 129, the top bit of the last byte is the sign,
  // and the leading 1 of the mantissa is implied. For the first case 0x96 is 150, so the factor is
  // 2^21 = 2097152, and the mantissa adds 349936.
  const Case cases[] = {
      {"96 00 00 C0 5B 15", 2447088.0},  // the reference JD of old selection parameters
      {"81 00 00 00 00 00", 1.0},       {"81 00 00 00 00 80", -1.0},
      {"80 00 00 00 00 00", 0.5},       {"83 00 00 00 00 40", 6.0},  // the top mantissa bit: 4 * 1.5
      {"00 FF FF FF FF FF", 0.0},                                    // a zero exponent is zero, whatever follows
  };
  for (const Case& c : cases) {
    TBinaryReader r(Hex(c.bytes));
    double v = -99;
    ASSERT_TRUE(r.ReadReal48(v)) << c.bytes;
    EXPECT_EQ(v, c.value) << c.bytes;
    EXPECT_TRUE(r.AtEnd());
  }
  TBinaryReader shortRead(Hex("96 00 00 C0 5B"));
  double v = 7;
  EXPECT_FALSE(shortRead.ReadReal48(v));
  EXPECT_EQ(v, 7);
}

TEST(BinaryIo, Real48WrittenAsPeriodReadsIt) {
  struct Case {
    double value;
    const char* bytes;
  };
  // The format keeps 39 mantissa bits of the 52 in a double, so 13 are dropped and 0x1000 is
  // exactly half of the last kept bit. For -180 the exponent is 0x88 (2^7), the fraction 52/128
  // gives 0x34, and the sign bit makes it B4.
  const Case cases[] = {
      {1.0, "81 00 00 00 00 00"},
      {-180.0, "88 00 00 00 00 B4"},
      {180.0, "88 00 00 00 00 34"},
      {2451545.0, "96 00 00 64 A1 15"},
      {-0.5, "80 00 00 00 00 80"},
      {0.0, "00 00 00 00 00 00"},
      {-0.0, "00 00 00 00 00 80"},
      {1.0 + 0x1000 * 0x1p-52, "81 01 00 00 00 00"},  // half of the last kept bit rounds up
      {1.0 + 0x0FFF * 0x1p-52, "81 00 00 00 00 00"},
      {2.0 - 0x1p-52, "82 00 00 00 00 00"},  // the carry moves into the exponent
      {0x1p-130, "00 00 00 00 00 00"},       // below the smallest magnitude: zero
  };
  for (const Case& c : cases) {
    TBinaryWriter w;
    ASSERT_TRUE(w.WriteReal48(c.value)) << c.bytes;
    EXPECT_EQ(w.Data(), Hex(c.bytes)) << c.value;
    TBinaryReader r(w.Data());
    double back = -99;
    ASSERT_TRUE(r.ReadReal48(back));
    // This value was written as zero, so it cannot come back within a relative tolerance.
    if (c.value != 0x1p-130) {
      EXPECT_NEAR(back, c.value, std::abs(c.value) * 0x1p-39) << c.bytes;
    }
  }
  // The exponent byte ends at 255, which stands for 2^126, so 2^127 has no encoding. A refused
  // value must write nothing, or the fields after it would shift.
  for (double tooLarge :
       {0x1p127, -0x1p130, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    TBinaryWriter w;
    EXPECT_FALSE(w.WriteReal48(tooLarge)) << tooLarge;
    EXPECT_TRUE(w.Data().isEmpty());
  }
  TBinaryWriter largest;
  ASSERT_TRUE(largest.WriteReal48(0x1p126 * (2 - 0x1p-39)));
  // All 39 mantissa bits are set and the sign bit is clear, hence 7F at the end.
  EXPECT_EQ(largest.Data(), Hex("FF FF FF FF FF 7F"));
}
