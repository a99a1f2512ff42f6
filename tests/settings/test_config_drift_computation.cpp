/*
 * Checks the saved form of TClassConfigDriftComputation, a fixed record of 120 bytes. Filled
 * builds an object with known values, BytesOf turns it into bytes, and ReadInto reads bytes back
 * into an object made for a given body. The tests compare bytes at fixed offsets, compare a second
 * write with the first, and feed in altered blocks to see that a refused read leaves the target at
 * its defaults. Reading and CopyData both need the same body on the two sides.
 */
#include "settings/config_drift_computation.h"

#include "component_settings_test_util.h"
#include "settings_test_util.h"

#include <cstring>

using comptest::BytesOf;
using comptest::ReadInto;

namespace {
TClassConfigDriftComputation Filled(TPlanet planet) {
  TClassConfigDriftComputation c(planet);
  c.mData.mSystemInput = 2;
  c.mData.mSystemOutput = 3;
  c.mData.mDriftDegPerDay = -0.25;
  c.mData.mLatDeg = 22.5;
  c.mData.mRotationTimeHour = 9.925;
  c.mData.mMetricalVelocityLatMeterPerSecError = 1.5;
  return c;
}
}  // namespace

TEST(ConfigDriftComputation, RecordLayout) {
  const QByteArray b = BytesOf(Filled(_Jupiter));
  ASSERT_EQ(b.size(), 120);
  // The head is a length byte 7, the seven-character mark, version 2 at offset 8 and body 5 at
  // offset 12, followed by three padding bytes that bring the next 32-bit field to offset 16.
  EXPECT_EQ(b.left(16), comptest::Hex("07 2a 2a 44 43 53 2a 2a 02000000 05 000000"));
  EXPECT_EQ(b.mid(16, 8), comptest::Hex("02000000 03000000"));
  double v = 0;
  // Twelve doubles follow the two system numbers from offset 24, so the third one (latitude) sits
  // at 24 + 2 * 8 = 40 and the twelfth at 24 + 11 * 8 = 112.
  std::memcpy(&v, b.constData() + 24, 8);
  EXPECT_EQ(v, -0.25);
  std::memcpy(&v, b.constData() + 40, 8);
  EXPECT_EQ(v, 22.5);
  std::memcpy(&v, b.constData() + 72, 8);
  EXPECT_EQ(v, 9.925);
  std::memcpy(&v, b.constData() + 112, 8);
  EXPECT_EQ(v, 1.5);
}

// Every field of the record holds a value of its own, so a field that moves
// or changes its width shows in the bytes.
TEST(ConfigDriftComputation, EveryFieldHasItsPlace) {
  TClassConfigDriftComputation c(_Saturn);
  TDriftComputationSettings& d = c.mData;
  d.mSystemInput = 0x11;
  d.mSystemOutput = 0x12;
  double v = 1.5;
  for (double* f : {&d.mDriftDegPerDay, &d.mDriftDegPerDayError, &d.mLatDeg, &d.mLatDegError, &d.mDriftLatDegPerDay,
                    &d.mDriftLatDegPerDayError, &d.mRotationTimeHour, &d.mRotationTimeHourError,
                    &d.mMetricalVelocityMeterPerSec, &d.mMetricalVelocityMeterPerSecError,
                    &d.mMetricalVelocityLatMeterPerSec, &d.mMetricalVelocityLatMeterPerSecError}) {
    *f = v;
    // The fourth double therefore holds 4.5 and the twelfth 12.5, the values checked after reading
    // back.
    v += 1.0;
  }
  const QByteArray b = BytesOf(c);
  EXPECT_EQ(b, comptest::Hex("072a2a44 43532a2a 02000000 06000000 11000000 12000000 00000000 0000f83f"
                             "00000000 00000440 00000000 00000c40 00000000 00001240 00000000 00001640"
                             "00000000 00001a40 00000000 00001e40 00000000 00002140 00000000 00002340"
                             "00000000 00002540 00000000 00002740 00000000 00002940"));
  TClassConfigDriftComputation back(_Saturn);
  ASSERT_TRUE(ReadInto(back, b));
  EXPECT_EQ(BytesOf(back), b);
  EXPECT_EQ(back.mData.mSystemOutput, 0x12);
  EXPECT_EQ(back.mData.mLatDegError, 4.5);
  EXPECT_EQ(back.mData.mMetricalVelocityLatMeterPerSecError, 12.5);
}

TEST(ConfigDriftComputation, RoundTripAndDefaults) {
  TClassConfigDriftComputation fresh(_Mars);
  EXPECT_EQ(fresh.mData.mSystemInput, 1);
  EXPECT_EQ(fresh.mData.mSystemOutput, 1);
  EXPECT_EQ(fresh.mData.mPlanet, _Mars);

  const TClassConfigDriftComputation src = Filled(_Mars);
  TClassConfigDriftComputation dst(_Mars);
  bool all = false;
  ASSERT_TRUE(ReadInto(dst, BytesOf(src), &all));
  EXPECT_TRUE(all);
  EXPECT_EQ(BytesOf(dst), BytesOf(src));
}

TEST(ConfigDriftComputation, RefusesOtherVersionMarkOrBody) {
  const QByteArray good = BytesOf(Filled(_Jupiter));
  struct Case {
    const char* what;
    int offset;
    char value;
  } cases[] = {{"version 1", 8, 1}, {"version 3", 8, 3}, {"mark", 3, 'E'}, {"mark length", 0, 6}, {"body 11", 12, 11}};
  for (const Case& c : cases) {
    QByteArray bad = good;
    // Writing through the index detaches this copy, so good stays intact for the next case.
    bad[c.offset] = c.value;
    TClassConfigDriftComputation target(_Jupiter);
    EXPECT_FALSE(ReadInto(target, bad)) << c.what;
    EXPECT_EQ(BytesOf(target), BytesOf(TClassConfigDriftComputation(_Jupiter))) << c.what;
  }
  TClassConfigDriftComputation saturn(_Saturn);
  // The block is well formed, so only the differing body can cause the refusal; the input system
  // stays at its default 1 instead of 2.
  EXPECT_FALSE(ReadInto(saturn, good));
  EXPECT_FALSE(saturn.CopyData(Filled(_Jupiter)));
  EXPECT_EQ(saturn.mData.mSystemInput, 1);
}

TEST(ConfigDriftComputation, EveryCutIsRefused) {
  // The factory uses the body of the bytes, since another body would be refused even without a
  // cut.
  comptest::ExpectEveryCutRefused<TClassConfigDriftComputation>(
      BytesOf(Filled(_Saturn)), [] { return std::make_unique<TClassConfigDriftComputation>(_Saturn); });
}

TEST(ConfigDriftComputation, EveryCorruptedByteIsSurvived) {
  testutil::ExpectEveryCorruptionSurvived(BytesOf(Filled(_Saturn)), [] {
    return std::unique_ptr<TClassSerializeableAbstract>(std::make_unique<TClassConfigDriftComputation>(_Saturn));
  });
}
