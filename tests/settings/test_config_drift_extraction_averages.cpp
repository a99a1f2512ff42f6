/*
 * Checks the saved form of TClassConfigDriftExtractionAverages and its conversion of drift
 * corrections to and from text. The current block is a head, the output name, a small record with
 * element count and drift type, and then the source file elements. Version 1 blocks, built by hand
 * in Version1, carry plain source names instead. Filled and Version1 supply the input, and the
 * tests read it, write it again and compare. The text tests depend on the drift type set in
 * mData2, which selects the unit.
 */
#include "settings/config_drift_extraction_averages.h"

#include "component_settings_test_util.h"
#include "settings_test_util.h"

#include <QStringList>

#include <cstring>

using comptest::BytesOf;
using comptest::Hex;
using comptest::ReadInto;

namespace {
using Element = TClassDriftExtractionAveragesFilesListElement;

TClassConfigDriftExtractionAverages Filled(TPlanet planet) {
  TClassConfigDriftExtractionAverages c(planet);
  c.mData.mDeltaLatDeg = 1.5;
  c.mData2.mDriftType = _odtDriftInDegPerMonth;
  c.mOutputFileNameRelativ_WIDE = QStringLiteral("avg\\out.daf");
  // Both values are exact in binary, so the tests can compare them for equality after reading
  // back.
  for (double d : {0.125, -2.0}) {
    auto e = std::make_unique<Element>();
    e->mData.mDeltaDriftInDegPerDay = d;
    e->mFilePathAndNameRelative_WIDE = QStringLiteral("dd\\%1.ddf").arg(d);
    c.mSourceFilesList.push_back(std::move(e));
  }
  return c;
}

// A version-1 block: the head, the output name and plain source names.
QByteArray Version1(const QString& output, const QStringList& names) {
  TBinaryWriter w;
  // The fields inside BeginRecord and EndRecord form the 28-byte head, with the body at offset 12,
  // the name count at 16 and the latitude step at 20; the names follow outside the record.
  w.BeginRecord();
  w.WriteShortString(QByteArray("**DAS**"), 7);
  w.WriteField(int32_t(1));
  w.Write(uint8_t(_Mars));
  w.WriteField(int32_t(names.size()));
  w.WriteField(2.5);
  w.EndRecord();
  w.WriteTaggedWide(output);
  for (const QString& n : names) w.WriteTaggedWide(n);
  return w.Data();
}
}  // namespace

TEST(ConfigDriftExtractionAverages, Layout) {
  const QByteArray b = BytesOf(Filled(_Jupiter));
  // The count at offset 16 is zero although Filled has two sources, because version 2 keeps the
  // count in the second record.
  EXPECT_EQ(b.left(20), Hex("07 2a2a4441532a2a 02000000 05 000000 00000000"));
  double v = 0;
  std::memcpy(&v, b.constData() + 20, 8);
  EXPECT_EQ(v, 1.5);
  // Output name (8 + 2*11), then record 2 and the first element.
  const qsizetype r2 = 28 + 8 + 2 * 11;
  // Here r2 is 28 + 8 + 22 = 58: element count 2, then drift type 1 with three padding bytes. The
  // first element starts at 66 and its drift value lies 12 bytes further on, at 78.
  EXPECT_EQ(b.mid(r2, 8), Hex("02000000 01 000000"));
  EXPECT_EQ(b.mid(r2 + 8, 12), Hex("07 2a4445414644 2a 01000000"));
  std::memcpy(&v, b.constData() + r2 + 20, 8);
  EXPECT_EQ(v, 0.125);
}

TEST(ConfigDriftExtractionAverages, RoundTrip) {
  const TClassConfigDriftExtractionAverages src = Filled(_Saturn);
  TClassConfigDriftExtractionAverages dst(_Saturn);
  ASSERT_TRUE(ReadInto(dst, BytesOf(src)));
  ASSERT_EQ(dst.mSourceFilesList.size(), 2u);
  EXPECT_EQ(dst.mSourceFilesList[1]->mData.mDeltaDriftInDegPerDay, -2.0);
  EXPECT_EQ(dst.mData2.mNumberOfSourceFilesListElements, 2);
  EXPECT_EQ(BytesOf(dst), BytesOf(src));
}

TEST(ConfigDriftExtractionAverages, Version1DropsPlainNames) {
  TClassConfigDriftExtractionAverages s = Filled(_Mars);
  bool all = false;
  // The target already holds two elements and a monthly drift type, so the empty list and the
  // daily type below show that reading version 1 clears the old state.
  ASSERT_TRUE(ReadInto(s, Version1(QStringLiteral("out\\x"), {"a.ddf", "b.ddf", "c.ddf"}), &all));
  EXPECT_TRUE(all);
  EXPECT_TRUE(s.mSourceFilesList.empty());
  EXPECT_EQ(s.mData.mDeltaLatDeg, 2.5);
  EXPECT_EQ(s.mOutputFileNameRelativ_WIDE, QStringLiteral("out\\x.daf"));
  EXPECT_EQ(s.mData2.mDriftType, _odtDriftInDegPerDay);
  const QByteArray again = BytesOf(s);
  EXPECT_EQ(again.mid(8, 4), Hex("02000000"));
  // The head count is written as zero again; the 3 from the version 1 block does not survive.
  EXPECT_EQ(again.mid(16, 4), Hex("00000000"));

  ASSERT_TRUE(ReadInto(s, Version1(QString(), {})));
  EXPECT_TRUE(s.mOutputFileNameRelativ_WIDE.isEmpty());
}

TEST(ConfigDriftExtractionAverages, RefusedBlocksLeaveObjectUnchanged) {
  const QByteArray good = BytesOf(Filled(_Mars));
  // Start of the first element, 66; its version byte is 8 further on, after the mark.
  const qsizetype element = 28 + 8 + 2 * 11 + 8;
  QByteArray elementVersion2 = good;
  elementVersion2[element + 8] = 2;
  QByteArray version0 = good;
  version0[8] = 0;
  QByteArray countTooLarge = good;
  // The count claims three elements while the bytes of only two follow.
  countTooLarge[28 + 8 + 2 * 11] = 3;
  QByteArray driftType3 = good;
  driftType3[28 + 8 + 2 * 11 + 4] = 3;
  for (const QByteArray& bad : {elementVersion2, version0, countTooLarge, driftType3}) {
    TClassConfigDriftExtractionAverages target(_Mars);
    EXPECT_FALSE(ReadInto(target, bad));
    EXPECT_EQ(BytesOf(target), BytesOf(TClassConfigDriftExtractionAverages(_Mars)));
  }
  TClassConfigDriftExtractionAverages jupiter = Filled(_Jupiter);
  EXPECT_FALSE(ReadInto(jupiter, good));
  EXPECT_FALSE(jupiter.CopyData(Filled(_Mars)));
  // Neither the refused read nor the refused copy touches the two elements already there.
  EXPECT_EQ(jupiter.mSourceFilesList.size(), 2u);
}

TEST(ConfigDriftExtractionAverages, DeltaDriftTexts) {
  TClassConfigDriftExtractionAverages s(_Jupiter);
  struct Case {
    TOutputDriftType type;
    double value;
    const char* text;
  } cases[] = {{_odtDriftInDegPerDay, 0.0, "+0.0000"},
               {_odtDriftInDegPerDay, -0.00001, "-0.0000"},
               {_odtDriftInDegPerMonth, 0.0, "+0.000"},
               {_odtDriftInDegPerMonth, 0.1, "+3.000"},
               // Jupiter, latitude 0: -2.02e-4 * 71492 m/s per degree per day.
               {_odtMetricVelocity, 1.0, "-14.441"},
               {_odtMetricVelocity, 0.0, "+0.000"}};
  for (const Case& c : cases) {
    s.mData2.mDriftType = c.type;
    // The sign follows the value before rounding, hence -0.0000 for -0.00001. A month counts as 30
    // days, so 0.1 gives 3.000. In metric output zero times the negative factor is minus zero, yet
    // the text must show a plus.
    EXPECT_EQ(s.GetDeltaDriftString(c.value), QString::fromLatin1(c.text)) << c.text;
  }
  double d = 9;
  s.mData2.mDriftType = _odtDriftInDegPerMonth;
  // Surrounding blanks are tolerated, and the unit is undone: 3 / 30 = 0.1 degrees per day.
  ASSERT_TRUE(s.GetDeltaDriftInDegPerDayFromString(QStringLiteral(" 3 "), d));
  EXPECT_DOUBLE_EQ(d, 0.1);
  s.mData2.mDriftType = _odtMetricVelocity;
  ASSERT_TRUE(s.GetDeltaDriftInDegPerDayFromString(QStringLiteral("-14.441384"), d));
  EXPECT_NEAR(d, 1.0, 1e-12);
  d = 9;
  // A failed conversion must leave the output argument as it was.
  EXPECT_FALSE(s.GetDeltaDriftInDegPerDayFromString(QStringLiteral("x1"), d));
  EXPECT_EQ(d, 9);
}

TEST(ConfigDriftExtractionAverages, EveryCutIsRefused) {
  comptest::ExpectEveryCutRefused<TClassConfigDriftExtractionAverages>(
      BytesOf(Filled(_Uranus)), [] { return std::make_unique<TClassConfigDriftExtractionAverages>(_Uranus); });
}

TEST(ConfigDriftExtractionAverages, EveryCorruptedByteIsSurvived) {
  testutil::ExpectEveryCorruptionSurvived(BytesOf(Filled(_Uranus)), [] {
    return std::unique_ptr<TClassSerializeableAbstract>(std::make_unique<TClassConfigDriftExtractionAverages>(_Uranus));
  });
}
