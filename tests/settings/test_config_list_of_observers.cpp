#include "settings/config_list_of_observers.h"

#include "component_settings_test_util.h"
#include "settings_test_util.h"

using comptest::BytesOf;
using comptest::Hex;
using comptest::ReadInto;

namespace {
TClassConfigListOfObservers Filled(TPlanet planet) {
  TClassConfigListOfObservers c(planet);
  c.mData.mSoringOptionCMT = _EndOfObservations;
  c.mData.mSoringOptionMEA = _MeasurerName;
  c.mDirectoryToBeAnalysedCMTRelativ_WIDE = QStringLiteral("cmt\\Jürgen");
  c.mDirectoryToBeAnalysedMEARelativ_WIDE = QStringLiteral("mea\\");
  return c;
}
}  // namespace

TEST(ConfigListOfObservers, Layout) {
  const QByteArray b = BytesOf(Filled(_Saturn));
  EXPECT_EQ(b.left(16), Hex("07 2a2a4c4f4f2a2a 00000000 06 04 05 00"));
  EXPECT_EQ(b.mid(16, 8), Hex("2a57532a 14000000"));  // 10 code units
  EXPECT_EQ(BytesOf(TClassConfigListOfObservers(_Sun)),
            Hex("07 2a2a4c4f4f2a2a 00000000 00 00 00 00 2a57532a00000000 2a57532a00000000"));
}

TEST(ConfigListOfObservers, RoundTripKeepsTexts) {
  const TClassConfigListOfObservers src = Filled(_Mars);
  TClassConfigListOfObservers dst(_Mars);
  ASSERT_TRUE(ReadInto(dst, BytesOf(src)));
  EXPECT_EQ(dst.mDirectoryToBeAnalysedCMTRelativ_WIDE, src.mDirectoryToBeAnalysedCMTRelativ_WIDE);
  EXPECT_EQ(dst.mData.mSoringOptionMEA, _MeasurerName);
  EXPECT_EQ(BytesOf(dst), BytesOf(src));
}

TEST(ConfigListOfObservers, RefusedBlocksLeaveObjectUnchanged) {
  const QByteArray good = BytesOf(Filled(_Jupiter));
  struct Case {
    const char* what;
    int offset;
    char value;
  } cases[] = {
      {"version 1", 8, 1}, {"mark", 4, 'X'}, {"body", 12, 6}, {"sort option 6", 13, 6}, {"broken string tag", 17, 'N'}};
  for (const Case& c : cases) {
    QByteArray bad = good;
    bad[c.offset] = c.value;
    TClassConfigListOfObservers target = Filled(_Jupiter);
    target.mDirectoryToBeAnalysedMEARelativ_WIDE = QStringLiteral("kept");
    const QByteArray before = BytesOf(target);
    EXPECT_FALSE(ReadInto(target, bad)) << c.what;
    EXPECT_EQ(BytesOf(target), before) << c.what;
  }
}

TEST(ConfigListOfObservers, EveryCutIsRefused) {
  comptest::ExpectEveryCutRefused<TClassConfigListOfObservers>(
      BytesOf(Filled(_Venus)), [] { return std::make_unique<TClassConfigListOfObservers>(_Venus); });
}

TEST(ConfigListOfObservers, EveryCorruptedByteIsSurvived) {
  testutil::ExpectEveryCorruptionSurvived(BytesOf(Filled(_Venus)), [] {
    return std::unique_ptr<TClassSerializeableAbstract>(std::make_unique<TClassConfigListOfObservers>(_Venus));
  });
}
