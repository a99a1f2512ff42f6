/*
 * Checks the byte layout and behaviour of three small settings records: window bounds, a text with
 * its font, and the recent files list. Write() turns a record into bytes that are compared with
 * hex literals, and such bytes, whole, altered or cut short, go back through ReadData(). The
 * literals spell out the stored format, so one that has to change means that files already on disk
 * are affected. Two of the recent files tests resolve paths against a temporary data folder, which
 * DataPathScope installs for the length of a test.
 */
#include "base/mru_list.h"
#include "base/paths.h"
#include "base/text_info.h"
#include "base/window_prop.h"
#include "settings_test_util.h"
#include "test_util.h"

#include <QFont>

#include <gtest/gtest.h>

namespace {
// Blanks in the literals only group the bytes by field; they are taken out before decoding.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// EXPECT_TRUE does not stop the test, so after a failed write the bytes collected so far are still
// returned.
QByteArray Write(const TClassSerializeableAbstract& s) {
  TBinaryWriter w;
  EXPECT_TRUE(s.WriteData(w));
  return w.Data();
}

// Restores the data folder lookup after a test that set it.
struct DataPathScope {
  // The lookup's int argument is ignored, so every kind of folder resolves to this one. The lambda
  // holds its own copy of the path.
  explicit DataPathScope(const QString& folder) {
    SetDataPathProvider([folder](int) { return folder; });
  }
  // Runs also when an ASSERT leaves the test early. It installs null, not an earlier provider, so
  // scopes must not be nested.
  ~DataPathScope() { SetDataPathProvider(nullptr); }
};

// A length byte of 7, a seven-character tag, then six little-endian 32-bit integers: version 1,
// top 10, left 20, width 800 (0x0320), height 600 (0x0258) and state 2. Top comes before left.
const QByteArray kWindowRecord = Hex("07 2a2a5757442a2a 01000000 0a000000 14000000 20030000 58020000 02000000");
}  // namespace

TEST(WindowProp, RecordLayoutAndRoundTrip) {
  TClassWindowProp p(false);
  // A new record has version 1 and -1 (ffffffff) in the other five fields.
  EXPECT_EQ(Write(p), Hex("07 2a2a5757442a2a 01000000 ffffffff ffffffff ffffffff ffffffff ffffffff"));
  p.mData = {1, 10, 20, 800, 600, 2};
  EXPECT_EQ(Write(p), kWindowRecord);
  TClassWindowProp back(true);
  TBinaryReader r(kWindowRecord);
  ASSERT_TRUE(back.ReadData(r));
  EXPECT_EQ(back.mData.mLeft, 20);
  EXPECT_EQ(back.mData.mState, 2);
  EXPECT_TRUE(back.mDefaultIsMaximumScreenSize);  // never stored or copied
}

TEST(WindowProp, OtherVersionsAndTruncationsAreRefused) {
  QByteArray v2 = kWindowRecord;
  // Offset 8 is the low byte of the version: the length byte and seven tag characters come before
  // it.
  v2[8] = 2;
  TClassWindowProp p(false);
  TBinaryReader r(v2);
  EXPECT_FALSE(p.ReadData(r));
  // -1 is the value of a new record: the refused read has not put the stored top of 10 into the
  // object.
  EXPECT_EQ(p.mData.mTop, -1);
  testutil::ExpectEveryTruncationRefused(kWindowRecord, [] { return std::make_unique<TClassWindowProp>(false); });
}

TEST(TextInfo, RecordLayout) {
  TClassTextInfo t;
  t.mData.mColor = RGBColor(0x11, 0x22, 0x33);
  t.mData.mSize = 9;
  t.mData.mIsItalic = true;
  t.mData2.mIsFixed = true;
  t.mText_WIDE = QStringLiteral("A");
  t.mFont_WIDE = QStringLiteral("Ab");
  // After tag and version 3 come the colour as red, green, blue and a zero byte, the size, four
  // flag bytes with italic second, and the fixed-pitch byte. Each string has its own four-byte
  // tag, a length in bytes, not characters, and UTF-16 little-endian text without a terminator: Ab
  // gives length 4.
  EXPECT_EQ(Write(t), Hex("07 2a2a5449422a2a 03000000 11223300 09000000 00 01 00 00"
                          "01"
                          "2a57532a 02000000 4100"
                          "2a57532a 04000000 4100 6200"));
}

TEST(TextInfo, VersionsTwoToFourAndRoundTrip) {
  TClassTextInfo t;
  t.mData.mSize = 14;
  t.mData.mIsBold = true;
  t.mData2.mIsFixed = true;
  t.mText_WIDE = QStringLiteral("caption");
  t.mFont_WIDE = QStringLiteral("Courier New");
  const QByteArray v3 = Write(t);

  TClassTextInfo back;
  TBinaryReader r(v3);
  ASSERT_TRUE(back.ReadData(r));
  EXPECT_EQ(Write(back), v3);

  // Version 2 lacks the fixed-pitch byte.
  QByteArray v2 = v3;
  // 8 bytes of length and tag, 4 of version, 4 of colour, 4 of size and 4 flags put this byte at
  // offset 24.
  v2.remove(24, 1);
  v2[8] = 2;
  TClassTextInfo two;
  TBinaryReader r2(v2);
  ASSERT_TRUE(two.ReadData(r2));
  EXPECT_FALSE(two.mData2.mIsFixed);
  EXPECT_EQ(two.mFont_WIDE, QStringLiteral("Courier New"));
  // Reading an older record raises the version to the current one, so the object no longer carries
  // the 2.
  EXPECT_EQ(two.mData.mVersion, 3);

  QByteArray v4 = v3;
  v4[8] = 4;
  TClassTextInfo four;
  TBinaryReader r4(v4);
  ASSERT_TRUE(four.ReadData(r4));
  EXPECT_TRUE(four.mData2.mIsFixed);

  // Differs from the accepted version 2 bytes in the number alone, so the number is what gets it
  // refused.
  QByteArray v1 = v2;
  v1[8] = 1;
  TClassTextInfo one;
  TBinaryReader r1(v1);
  EXPECT_FALSE(one.ReadData(r1));

  testutil::ExpectEveryTruncationRefused(v3, [] { return std::make_unique<TClassTextInfo>(); });
}

TEST(TextInfo, CopyLayoutKeepsTheTextCopyDataReplacesIt) {
  TClassTextInfo from;
  from.mData.mSize = 20;
  from.mText_WIDE = QStringLiteral("new");
  TClassTextInfo a, b;
  a.mText_WIDE = b.mText_WIDE = QStringLiteral("old");
  a.CopyLayout(from);
  b.CopyData(from);
  EXPECT_EQ(a.mText_WIDE, QStringLiteral("old"));
  EXPECT_EQ(a.mData.mSize, 20);
  EXPECT_EQ(b.mText_WIDE, QStringLiteral("new"));
}

TEST(TextInfo, FontRoundTrip) {
  TClassTextInfo t;
  t.mFont_WIDE = QStringLiteral("DejaVu Sans");
  t.mData.mSize = 11;
  t.mData.mColor = RGBColor(200, 10, 20);
  t.mData.mIsBold = t.mData.mIsUnderlined = true;
  QFont font;
  QColor color;
  t.CopyToFont(font, &color);
  EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(font.pointSize(), 11);
  EXPECT_TRUE(font.bold() && font.underline() && !font.italic());
  EXPECT_EQ(color, QColor(200, 10, 20));
  TClassTextInfo back;
  // The text is no property of a font, so CopyFromFont must leave it as it was.
  back.mText_WIDE = QStringLiteral("kept");
  back.CopyFromFont(font, &color);
  EXPECT_EQ(back.mFont_WIDE, t.mFont_WIDE);
  EXPECT_EQ(back.mData.mColor, t.mData.mColor);
  EXPECT_TRUE(back.mData.mIsBold && back.mData.mIsUnderlined);
  EXPECT_EQ(back.mText_WIDE, QStringLiteral("kept"));
}

TEST(MRUList, CommaText) {
  // An entry with a blank, a comma or a quote is put in quotes, and a quote inside is doubled; a
  // backslash needs no quoting. One empty entry is written as two quotes, which keeps it apart
  // from the empty list, whose text is empty.
  struct Case {
    QStringList list;
    QString text;
  } cases[] = {
      {{}, QString()},
      {{QStringLiteral("a.ims"), QStringLiteral("b\\c.ims")}, QStringLiteral("a.ims,b\\c.ims")},
      {{QStringLiteral("my file.ims"), QStringLiteral("x,y"), QStringLiteral("say \"hi\"")},
       QStringLiteral("\"my file.ims\",\"x,y\",\"say \"\"hi\"\"\"")},
      {{QString()}, QStringLiteral("\"\"")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringListToCommaText(c.list), c.text);
    EXPECT_EQ(CommaTextToStringList(c.text), c.list) << c.text.toStdString();
  }
  // Unquoted blanks separate entries, as the class library read them.
  EXPECT_EQ(CommaTextToStringList(QStringLiteral("a b,c")),
            (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(MRUList, RecordLayoutBodyCheckAndTruncation) {
  TClassMRUFileList l(_Saturn, 15);
  l.mMRUFiles = QStringLiteral("a");
  const QByteArray bytes = Write(l);
  // 06 is the planet, followed by three zero bytes and the capacity 15 (0f). The two strings are
  // the files and the folders, the latter with length 0.
  EXPECT_EQ(bytes, Hex("07 2a2a4d52552a2a 01000000 06 000000 0f000000"
                       "2a57532a 02000000 6100  2a57532a 00000000"));

  TClassMRUFileList back(_Saturn, 5);
  TBinaryReader r(bytes);
  ASSERT_TRUE(back.ReadData(r));
  EXPECT_EQ(back.mMRUFiles, QStringLiteral("a"));
  EXPECT_EQ(back.mData.mMaxListEntries, 15);  // the file's capacity wins

  // The record names its planet. A list made for another one refuses it and keeps its own planet.
  TClassMRUFileList other(_Mars, 15);
  TBinaryReader r2(bytes);
  EXPECT_FALSE(other.ReadData(r2));
  EXPECT_EQ(other.mData.mPlanet, _Mars);

  testutil::ExpectEveryTruncationRefused(bytes, [] { return std::make_unique<TClassMRUFileList>(_Saturn, 15); });
}

TEST(MRUList, AddMovesToTopAndKeepsCapacity) {
  testutil::TempFolder data;
  DataPathScope scope(data.path());
  TClassMRUFileList l(_Jupiter, 15);
  // Afterwards f15 is first and f1 last, with the list exactly at its capacity. The test creates
  // none of these files; Add does not need them on disk.
  for (int i = 1; i <= 15; ++i) l.Add(data.file(QStringLiteral("sub/f%1.ims").arg(i)));
  l.Add(data.file(QStringLiteral("sub/F3.ims")));  // already there, other case
  QStringList files = CommaTextToStringList(l.mMRUFiles);
  ASSERT_EQ(files.size(), 15);
  // Paths below the data folder are stored relative to it with backslashes, and the spelling of
  // the latest Add replaces the earlier one.
  EXPECT_EQ(files.first(), QStringLiteral("sub\\F3.ims"));
  EXPECT_EQ(files.filter(QStringLiteral("f3.ims"), Qt::CaseInsensitive).size(), 1);
  EXPECT_EQ(l.mMRUFolders, QStringLiteral("sub\\"));

  l.Add(data.file(QStringLiteral("f16.ims")));
  files = CommaTextToStringList(l.mMRUFiles);
  ASSERT_EQ(files.size(), 15);
  EXPECT_EQ(files.first(), QStringLiteral("f16.ims"));
  EXPECT_FALSE(files.contains(QStringLiteral("sub\\f1.ims")));  // the oldest went
  EXPECT_EQ(l.mMRUFolders, QStringLiteral(",sub\\"));           // the data folder itself is ""

  l.Remove(data.file(QStringLiteral("sub/f2.ims")));
  EXPECT_FALSE(CommaTextToStringList(l.mMRUFiles).contains(QStringLiteral("sub\\f2.ims")));
  // Removing a file takes its folder off the folder list too, though other files in sub are still
  // listed. The one empty entry left is the data folder.
  EXPECT_EQ(CommaTextToStringList(l.mMRUFolders), QStringList{QString()});
}

TEST(MRUList, MenuEntriesDropMissingFilesAndRepeats) {
  testutil::TempFolder data;
  DataPathScope scope(data.path());
  ASSERT_TRUE(data.write("a.ims", "x"));
  ASSERT_TRUE(data.write("b.ims", "x"));
  TClassMRUFileList l(_Jupiter, 2);
  l.mMRUFiles = QStringLiteral("a.ims,gone.ims,A.IMS,b.ims");
  l.mMRUFolders = QStringLiteral("x\\,x\\,y\\,z\\");
  const auto e = l.CollectMenuEntries();
  EXPECT_EQ(e.files, QStringList{QStringLiteral("a.ims")});  // b.ims lies beyond the capacity
  EXPECT_EQ(l.mMRUFiles, QStringLiteral("a.ims"));
  EXPECT_EQ(e.folders, QStringList{QStringLiteral("x\\")});
}
