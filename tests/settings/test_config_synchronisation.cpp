/*
 * Checks how synchronisation settings become bytes, are read back, and are refused. Filled makes a
 * populated object for one planet and BytesOf turns it into bytes; the tests compare these with a
 * fixed layout, or change single bytes and hand them to ReadInto with a new object. That object
 * has to be built for the planet the bytes carry, or the read fails for this reason alone. The
 * offsets 8 (version), 12 (body), 16 (name count) and 20 (first switch) are relied on throughout,
 * so a layout change touches several tests.
 */
#include "settings/config_synchronisation.h"

#include "component_settings_test_util.h"
#include "settings_test_util.h"
#include "test_util.h"

using comptest::BytesOf;
using comptest::Hex;
using comptest::ReadInto;

namespace {
// The two late switches get the opposite of what a file without them yields, so
// OlderAndNewerVersions can tell a value read from a default. The empty middle name has to count
// as an entry, which makes the count 3.
TClassConfigSynchronisation Filled(TPlanet planet) {
  TClassConfigSynchronisation c(planet);
  c.mData.mCheckActivationStatusOfDataTypes = true;
  c.mData.mCheckDriftChartLayout = true;
  c.mData2.mDistinguishDifferentFileExtension = false;
  c.mData3.mCheckDriftChartSaveObjectPositions = true;
  c.mTemplateFileNameRelativ_WIDE = QStringLiteral("t\\a.ses");
  c.mDestinationFilesListRelativ_WIDE = {QStringLiteral("b.ses"), QString(), QStringLiteral("c.sps")};
  return c;
}

// Changes its own copy, so the caller's bytes can be reused for the next case. Index 8 is the low
// byte of a four-byte number, which is enough for versions this small.
QByteArray WithVersion(QByteArray bytes, char version, int dropAtEnd) {
  bytes[8] = version;
  bytes.chop(dropAtEnd);
  return bytes;
}
}  // namespace

// The head has 32 bytes: a length byte 7 and seven characters, then little-endian numbers for
// version 3 at 8, body 5 at 12 and count 3 at 16, ten switches from 20 and two zero bytes at 30.
TEST(ConfigSynchronisation, HeadLayout) {
  const QByteArray b = BytesOf(Filled(_Jupiter));
  EXPECT_EQ(b.left(32), Hex("07 2a2a5359532a2a 03000000 05 000000 03000000"
                            "01 00 00 00 00 00 00 00 00 01 0000"));
  // The two late switches end the data: false from mData2, then true from mData3.
  EXPECT_EQ(b.right(2), Hex("00 01"));
}

// Each of the ten switches, set alone, shows in its own byte of the head and
// is read back into itself.
TEST(ConfigSynchronisation, EachSwitchHasItsOwnByte) {
  using S = TSynchronisationSettings;
  // Listed in byte order: switches[i] belongs to byte 20 + i, so the last one, i = 9, is byte 29.
  bool S::*const switches[] = {&S::mCheckActivationStatusOfDataTypes,
                               &S::mCheckDirectoriesOfDataTypes,
                               &S::mCheckActivationStatusOfFiles,
                               &S::mCheckParameterOfFiles,
                               &S::mCheckLongitudeRanges,
                               &S::mCheckDateRanges,
                               &S::mCheckPhaseCorrections,
                               &S::mCheckNilErrorBars,
                               &S::mCheckDriftChartSize,
                               &S::mCheckDriftChartLayout};
  for (int i = 0; i < 10; ++i) {
    TClassConfigSynchronisation c(_Jupiter);
    c.mData.*switches[i] = true;
    const QByteArray b = BytesOf(c);
    QByteArray expected(10, '\0');
    expected[i] = 1;
    EXPECT_EQ(b.mid(20, 10), expected) << i;
    TClassConfigSynchronisation back(_Jupiter);
    ASSERT_TRUE(ReadInto(back, b)) << i;
    // Looks at all ten fields, so a byte that is read into a wrong or a second field is noticed.
    for (int j = 0; j < 10; ++j) EXPECT_EQ(back.mData.*switches[j], i == j) << i << " " << j;
  }
}

TEST(ConfigSynchronisation, RoundTripWithEmptyEntry) {
  const TClassConfigSynchronisation src = Filled(_Saturn);
  TClassConfigSynchronisation dst(_Saturn);
  ASSERT_TRUE(ReadInto(dst, BytesOf(src)));
  EXPECT_EQ(dst.mDestinationFilesListRelativ_WIDE, src.mDestinationFilesListRelativ_WIDE);
  // Comparing the bytes also covers the template name and the switches.
  EXPECT_EQ(BytesOf(dst), BytesOf(src));
}

TEST(ConfigSynchronisation, OlderAndNewerVersions) {
  const QByteArray v3 = BytesOf(Filled(_Saturn));
  struct Case {
    char version;
    int drop;
    bool distinguish;
    bool savePositions;
  } cases[] = {{1, 2, true, false}, {2, 1, false, false}, {3, 0, false, true}};
  // Version 1 ends before both late switches and version 2 before the last one. With version 2,
  // distinguish is therefore read as false, while savePositions falls back to false although
  // Filled had set it.
  for (const Case& c : cases) {
    TClassConfigSynchronisation dst(_Saturn);
    bool all = false;
    ASSERT_TRUE(ReadInto(dst, WithVersion(v3, c.version, c.drop), &all)) << int(c.version);
    EXPECT_TRUE(all);
    // An older file is raised to version 3 in memory.
    EXPECT_EQ(dst.mData.mSYSVersion, 3);
    EXPECT_EQ(dst.mData2.mDistinguishDifferentFileExtension, c.distinguish) << int(c.version);
    EXPECT_EQ(dst.mData3.mCheckDriftChartSaveObjectPositions, c.savePositions) << int(c.version);
    EXPECT_EQ(dst.mDestinationFilesListRelativ_WIDE.size(), 3);
  }
  // Version 0 is no version; a newer file is refused, never read and written back as 3.
  for (char version : {char(0), char(4), char(7)}) {
    TClassConfigSynchronisation dst(_Saturn);
    EXPECT_FALSE(ReadInto(dst, WithVersion(v3, version, 0))) << int(version);
    EXPECT_TRUE(dst.mDestinationFilesListRelativ_WIDE.isEmpty());
  }
}

TEST(ConfigSynchronisation, OtherBodiesAreRefusedTheSunsToo) {
  TClassConfigSynchronisation jupiter(_Jupiter);
  EXPECT_FALSE(ReadInto(jupiter, BytesOf(Filled(_Sun))));
  EXPECT_FALSE(jupiter.CopyData(Filled(_Sun)));
  // The refusal must come before the object is changed, for ReadInto and CopyData alike.
  EXPECT_TRUE(jupiter.mTemplateFileNameRelativ_WIDE.isEmpty());
  TClassConfigSynchronisation sun(_Sun);
  EXPECT_TRUE(ReadInto(sun, BytesOf(Filled(_Sun))));

  TClassConfigSynchronisation saturn(_Saturn);
  EXPECT_FALSE(ReadInto(saturn, BytesOf(Filled(_Jupiter))));
  EXPECT_FALSE(saturn.CopyData(Filled(_Jupiter)));
  EXPECT_TRUE(saturn.mTemplateFileNameRelativ_WIDE.isEmpty());
  QByteArray body11 = BytesOf(Filled(_Saturn));
  // Byte 12 is the body number, here replaced by 11 in data that Saturn would otherwise accept.
  body11[12] = 11;
  EXPECT_FALSE(ReadInto(saturn, body11));
}

TEST(ConfigSynchronisation, CountBeyondTheNamesIsRefused) {
  QByteArray b = BytesOf(Filled(_Mars));
  b[16] = 4;  // four names announced, three present
  TClassConfigSynchronisation dst(_Mars);
  EXPECT_FALSE(ReadInto(dst, b));
  // Together with the next two lines this gives 0x7FFFFFFF, the largest positive signed 32-bit
  // count.
  b[16] = char(0xFF);
  b[17] = b[18] = char(0xFF);
  b[19] = 0x7F;  // a count far beyond the file
  EXPECT_FALSE(ReadInto(dst, b));
  EXPECT_TRUE(dst.mDestinationFilesListRelativ_WIDE.isEmpty());
}

TEST(ConfigSynchronisation, FileSaveLoadAndBody) {
  testutil::TempFolder dir;
  const QString name = dir.file(QStringLiteral("x.sys"));
  ASSERT_TRUE(Filled(_Neptune).SaveData(name));
  TClassConfigSynchronisation loaded(_Neptune);
  ASSERT_TRUE(loaded.LoadData(name));
  EXPECT_EQ(loaded.mTemplateFileNameRelativ_WIDE, QStringLiteral("t\\a.ses"));
  TPlanet planet = _Sun;
  EXPECT_TRUE(loaded.ReadPlanet(name, planet));
  EXPECT_EQ(planet, _Neptune);
  // 31 bytes is one short of the head, so the body cannot be reported. planet still holds _Neptune
  // from the call before, which shows that a failure overwrites it with _Unknown.
  ASSERT_TRUE(dir.write(QStringLiteral("short.sys"), dir.read(QStringLiteral("x.sys")).left(31)));
  EXPECT_FALSE(loaded.ReadPlanet(dir.file(QStringLiteral("short.sys")), planet));
  EXPECT_EQ(planet, _Unknown);
}

TEST(ConfigSynchronisation, EveryCutIsRefused) {
  // The factory uses the planet of the data, so that a refusal is due to the cut and not to the
  // body.
  comptest::ExpectEveryCutRefused<TClassConfigSynchronisation>(
      BytesOf(Filled(_Uranus)), [] { return std::make_unique<TClassConfigSynchronisation>(_Uranus); });
}

TEST(ConfigSynchronisation, EveryCorruptedByteIsSurvived) {
  // A changed byte can still give a valid file, a switch for instance, so refusal is not demanded
  // here as it is for cuts.
  testutil::ExpectEveryCorruptionSurvived(BytesOf(Filled(_Uranus)), [] {
    return std::unique_ptr<TClassSerializeableAbstract>(std::make_unique<TClassConfigSynchronisation>(_Uranus));
  });
}
