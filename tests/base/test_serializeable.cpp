/*
 * Checks the binary form of saved settings: a head with mark, version and body, then records of
 * fields and texts that carry their own length. A small settings class implements the reading and
 * writing, and one block of known bytes serves as the expected output and as the source of older,
 * damaged, shortened and foreign files. The tests also go through real files, including the backup
 * made on saving.
 */
#include "base/serializeable.h"

#include "settings_test_util.h"
#include "test_util.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// The spaces only group the bytes for the reader and are taken out before decoding.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// A small per-body settings class in the usual form: version 1 has a head,
// an integer and a name; version 2 adds a second record with a double.
class TTestSettings : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 2;
  // The tests rely on these defaults, since a new object shows them until a read succeeds.
  explicit TTestSettings(TPlanet planet) : mPlanet(planet) { ResetData(); }

  void ResetData() override {
    mVersion = kVersion;
    mCount = 7;
    mName = QStringLiteral("default");
    mFactor = 2.5;
  }
  bool IsVersionValid(int32_t version) const override { return version >= 1; }
  bool ReadData(TBinaryReader& file) override {
    // Everything is read into a second object, and this one is replaced only after the last field
    // has arrived. A file that breaks off halfway therefore changes nothing, and fields that
    // version 1 lacks keep the defaults of tmp.
    TTestSettings tmp(mPlanet);
    file.BeginRecord();
    int32_t version = 0;
    TPlanet planet = _Unknown;
    if (!tmp.ReadHead(file, "**TST**", kMarkCapacity, version) || !file.ReadPlanet(planet, false) ||
        !file.ReadField(tmp.mCount) || !file.EndRecord())
      return false;
    // A well-formed file of another body is refused too: body 4 fails for an object made for body
    // 5.
    if (planet != mPlanet) return false;
    if (!LoadWideString(file, tmp.mName)) return false;
    if (version >= 2) {
      file.BeginRecord();
      if (!file.ReadField(tmp.mFactor) || !file.EndRecord()) return false;
    }
    // The object now holds all fields of the current version, so a version 1 file also leaves 2
    // here.
    tmp.mVersion = kVersion;
    *this = tmp;
    return true;
  }
  bool WriteData(TBinaryWriter& file) const override {
    // Records, fields and texts have to follow the same order as in ReadData, as nothing in the
    // file names a field.
    file.BeginRecord();
    WriteHead(file, "**TST**", kMarkCapacity, kVersion);
    file.WriteEnum(mPlanet);
    file.WriteField(mCount);
    file.EndRecord();
    SaveWideString(file, mName);
    file.BeginRecord();
    file.WriteField(mFactor);
    file.EndRecord();
    return true;
  }
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override {
    return ReadPlanetFromHead(fileName, "**TST**", kMarkCapacity, planet);
  }

  TPlanet mPlanet;
  int32_t mVersion = 0;
  int32_t mCount = 0;
  QString mName;
  double mFactor = 0;
};

// The version-2 file of body 5 with count 3, name "Io" and factor 0.5.
const QByteArray kFixture =
    Hex("07 2a2a5453542a2a 02000000 05 000000 03000000"  // head, body, padding, count
        "2a57532a 04000000 4900 6f00"                    // name
        "000000000000e03f");                             // factor
}  // namespace

TEST(Serializeable, WritesTheHeadAndRecordsByteForByte) {
  TTestSettings s(_Jupiter);
  s.mCount = 3;
  s.mName = QStringLiteral("Io");
  s.mFactor = 0.5;
  TBinaryWriter w;
  ASSERT_TRUE(s.WriteData(w));
  EXPECT_EQ(w.Data().toHex(' '), kFixture.toHex(' '));

  TTestSettings back(_Jupiter);
  TBinaryReader r(w.Data());
  ASSERT_TRUE(back.ReadData(r));
  EXPECT_EQ(back.mCount, 3);
  EXPECT_EQ(back.mName, QStringLiteral("Io"));
  EXPECT_EQ(back.mFactor, 0.5);
  // Reading has used up exactly the bytes that were written.
  EXPECT_TRUE(r.AtEnd());
}

TEST(Serializeable, OlderVersionKeepsDefaultsOfWhatItLacks) {
  // The factor is a double at the very end, so dropping 8 bytes removes the second record; byte 8
  // is the low byte of the version. Together this makes a version 1 file.
  QByteArray v1 = kFixture.left(kFixture.size() - 8);
  v1[8] = 1;
  TTestSettings s(_Jupiter);
  TBinaryReader r(v1);
  ASSERT_TRUE(s.ReadData(r));
  EXPECT_EQ(s.mCount, 3);
  EXPECT_EQ(s.mFactor, 2.5);
  EXPECT_EQ(s.mVersion, TTestSettings::kVersion);
}

TEST(Serializeable, RefusedHeadsLeaveTheObjectUnchanged) {
  struct Case {
    const char* name;
    int offset;
    char value;
  } cases[] = {
      {"mark length byte", 0, 6},       {"mark character", 3, 'X'},    {"version too low", 8, 0},
      {"body of another block", 12, 4}, {"body out of range", 12, 11}, {"body 'none' not allowed", 12, 10},
  };
  for (const Case& c : cases) {
    QByteArray bytes = kFixture;
    bytes[c.offset] = c.value;
    TTestSettings s(_Jupiter);
    // 99 is neither the default 7 nor the stored 3, so both a reset and a partial read would show.
    s.mCount = 99;
    TBinaryReader r(bytes);
    EXPECT_FALSE(s.ReadData(r)) << c.name;
    EXPECT_EQ(s.mCount, 99) << c.name;
  }
}

TEST(Serializeable, EveryTruncationIsRefusedCleanly) {
  testutil::ExpectEveryTruncationRefused(kFixture, [] { return std::make_unique<TTestSettings>(_Jupiter); });
}

TEST(Serializeable, SavedEmptyTextReadsBackEmpty) {
  TTestSettings s(_Mars);
  // A new object is named "default", so an empty name read back proves that the stored empty text
  // replaced it.
  s.mName.clear();
  TBinaryWriter w;
  ASSERT_TRUE(s.WriteData(w));
  TTestSettings back(_Mars);
  TBinaryReader r(w.Data());
  ASSERT_TRUE(back.ReadData(r));
  EXPECT_EQ(back.mName, QString());
}

TEST(Serializeable, LoadAnsiStringCutsTo255ThenToCapacity) {
  TBinaryWriter w;
  w.WriteRaw("*NS*", 4);
  w.Write(int32_t(300));
  w.WriteBytes(QByteArray(300, 'z'));
  // The stored length is 300. Capacity 255 leaves 255 characters and capacity 40 leaves 40, but
  // all 300 bytes must be consumed either way, or the next field would be read from the middle of
  // the text.
  for (int capacity : {255, 40}) {
    TBinaryReader r(w.Data());
    QString text;
    ASSERT_TRUE(TClassSerializeableAbstract::LoadAnsiString(r, text, capacity));
    EXPECT_EQ(text, QString(capacity, QLatin1Char('z')));
    EXPECT_TRUE(r.AtEnd());
  }
  TBinaryWriter e;
  TClassSerializeableAbstract::SaveAnsiString(e, QString());
  // Empty text is still written as its mark and a zero length, so a reader finds the field in its
  // place.
  EXPECT_EQ(e.Data(), Hex("2a4e532a 00000000"));
}

TEST(Serializeable, LoadSaveAndReadPlanetThroughFiles) {
  testutil::TempFolder dir;
  TTestSettings s(_Jupiter);
  s.mCount = 3;
  s.mName = QStringLiteral("Io");
  s.mFactor = 0.5;
  ASSERT_TRUE(s.SaveData(dir.file("a.tst")));
  EXPECT_EQ(dir.read("a.tst"), kFixture);

  TTestSettings back(_Jupiter);
  ASSERT_TRUE(back.LoadData(dir.file("a.tst")));
  EXPECT_EQ(back.mName, QStringLiteral("Io"));

  // Starting from a body that is not in the file shows that a call wrote its result; on failure
  // that result is _Unknown, not the old value.
  TPlanet p = _Mars;
  EXPECT_TRUE(back.ReadPlanet(dir.file("a.tst"), p));
  EXPECT_EQ(p, _Jupiter);

  TTestSettings untouched(_Jupiter);
  EXPECT_FALSE(untouched.LoadData(dir.file("missing.tst")));
  EXPECT_EQ(untouched.mName, QStringLiteral("default"));
  p = _Mars;
  EXPECT_FALSE(back.ReadPlanet(dir.file("missing.tst"), p));
  EXPECT_EQ(p, _Unknown);

  QByteArray foreign = kFixture;
  foreign[3] = 'X';
  ASSERT_TRUE(dir.write("foreign.tst", foreign));
  p = _Mars;
  EXPECT_FALSE(back.ReadPlanet(dir.file("foreign.tst"), p));
  EXPECT_EQ(p, _Unknown);
}

TEST(Serializeable, SaveWithBackupKeepsThePreviousFile) {
  testutil::TempFolder dir;
  ASSERT_TRUE(dir.write("s.tst", "old"));
  ASSERT_TRUE(dir.write("s_TST.BAK", "older"));
  TTestSettings s(_Jupiter);
  ASSERT_TRUE(s.SaveDataWithBackup(dir.file("s.tst"), dir.file("s_TST.BAK")));
  // The former backup, "older", is gone: a single previous state is kept.
  EXPECT_EQ(dir.read("s_TST.BAK"), QByteArray("old"));
  TTestSettings back(_Jupiter);
  EXPECT_TRUE(back.LoadData(dir.file("s.tst")));

  // A save that cannot write leaves the file and its backup as they were (the
  // target name is taken by a folder here).
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("blocked.tst")));
  EXPECT_FALSE(s.SaveDataWithBackup(dir.file("blocked.tst"), dir.file("s_TST.BAK")));
  EXPECT_EQ(dir.read("s_TST.BAK"), QByteArray("old"));
  EXPECT_TRUE(QFileInfo(dir.file("blocked.tst")).isDir());
  // No temporary files are left behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}
