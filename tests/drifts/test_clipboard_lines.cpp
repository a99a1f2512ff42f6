/*
 * Checks which drifts a view lists, which text form each line gets, and how line numbers lead back
 * to drifts in the clipboard. A line number counts only the listed drifts, so it differs from the
 * drift's index as soon as a drift before it is left out. Deleting and picking both depend on that
 * translation.
 */
#include "drifts/clipboard_lines.h"

#include "drift_fixtures.h"
#include "settings/config.h"

#include <gtest/gtest.h>

using namespace driftfixtures;

namespace {

class ClipboardLines : public testing::Test {
 protected:
  void SetUp() override { mConfig.mGlobalData.mApplicationPlanet = _Jupiter; }
  TRecordTextContext Context() const { return mConfig.GetRecordTextContext(); }

  TClassConfig mConfig{false, false};
  TClassClipboard mClipboard{false};
};

}  // namespace

TEST_F(ClipboardLines, EachViewListsTheDriftsItCanUseInItsLineForm) {
  enum Form { kNotListed, kFull, kLongLine, kLatLine };
  // A drift with both parts keeps its full line in the longitude view but is cut to the latitude
  // line in the latitude view. The combined view uses the full form even for a drift with one
  // part.
  const struct {
    TClbViewType view;
    Kind kind;
    Form form;
  } cases[] = {
      {_OnlyLongitudes, kBoth, kFull},
      {_OnlyLongitudes, kLong, kLongLine},
      {_OnlyLongitudes, kLat, kNotListed},
      {_OnlyLatitudes, kBoth, kLatLine},
      {_OnlyLatitudes, kLong, kNotListed},
      {_OnlyLatitudes, kLat, kLatLine},
      {_Both, kBoth, kFull},
      {_Both, kLong, kFull},
      {_Both, kLat, kFull},
      {_Both, kNone, kNotListed},
  };
  const TRecordTextContext c = Context();
  for (const auto& t : cases) {
    const TClassClipboardDriftData d = Drift(_Jupiter, t.kind, 7);
    // An unlisted drift is expected to give an empty text, which a null QString equals.
    const QString expected = t.form == kFull       ? d.getRecordLineText(c, false)
                             : t.form == kLongLine ? d.getRecordLineTextLong(c, false)
                             : t.form == kLatLine  ? d.getRecordLineTextLat(c, false)
                                                   : QString();
    SCOPED_TRACE(testing::Message() << "view " << int(t.view) << " kind " << t.kind);
    EXPECT_EQ(IsDriftListed(d, t.view), t.form != kNotListed);
    EXPECT_EQ(DriftLineText(d, t.view, c), expected);
    // Without this check two empty texts would pass as equal for a listed drift.
    if (t.form != kNotListed) {
      EXPECT_FALSE(expected.isEmpty());
    }
  }
}

TEST_F(ClipboardLines, LinesFollowTheBodysDriftUnit) {
  mClipboard.AddDrift(Drift(_Jupiter, kLong, 1, 0.25));
  mConfig.Data(_Jupiter).mDriftUnit = _DegreePerDay;
  // The context is fetched anew after each change of the unit, so that it carries the new setting.
  const QString perDay = DriftLines(mClipboard, _Jupiter, _Both, Context()).value(0);
  mConfig.Data(_Jupiter).mDriftUnit = _DegreePerMonth;
  const QString perMonth = DriftLines(mClipboard, _Jupiter, _Both, Context()).value(0);
  EXPECT_TRUE(perDay.contains(QStringLiteral("0.2500"))) << perDay.toStdString();
  // A drift of 0.25 degrees per day times 30 days gives 7.5 degrees per month.
  EXPECT_TRUE(perMonth.contains(QStringLiteral("7.500"))) << perMonth.toStdString();
  EXPECT_FALSE(perMonth.contains(QStringLiteral("0.2500"))) << perMonth.toStdString();
}

TEST_F(ClipboardLines, DeletingSelectedLinesRemovesExactlyTheirDrifts) {
  // Drifts 1 and 4 have no longitude drift: the longitude view skips them.
  Fill(mClipboard, _Jupiter, {kLong, kLat, kBoth, kLong, kLat, kLong, kBoth});
  mClipboard.AddDrift(Drift(_Saturn, kLong, 99));
  ASSERT_EQ(ListedDriftIndices(mClipboard, _Jupiter, _OnlyLongitudes), std::vector<int>({0, 2, 3, 5, 6}));

  // Lines 0, 2 and 4 are drifts 0, 3 and 6; a line number past the end changes nothing.
  EXPECT_EQ(DeleteDriftsOfLines(mClipboard, _Jupiter, _OnlyLongitudes, {4, 0, 2, 9}), 3);
  EXPECT_EQ(Numbers(mClipboard, _Jupiter), std::vector<int>({1, 2, 4, 5}));
  // The stored count has to follow the list.
  EXPECT_EQ(mClipboard.mCounts[_Jupiter], 4);
  EXPECT_EQ(Numbers(mClipboard, _Saturn), std::vector<int>({99}));
}

TEST_F(ClipboardLines, PickingTakesTheFirstSelectedLineInListOrder) {
  Fill(mClipboard, _Jupiter, {kLat, kLong, kLat, kBoth, kLong});
  const TClassClipboardDriftData* d = DriftOfFirstSelectedLine(mClipboard, _Jupiter, _OnlyLongitudes, {2, 1});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(int(d->mData.mL0), 3);
  EXPECT_EQ(DriftOfFirstSelectedLine(mClipboard, _Jupiter, _OnlyLongitudes, {}), nullptr);
  EXPECT_EQ(DriftOfFirstSelectedLine(mClipboard, _Jupiter, _OnlyLongitudes, {3}), nullptr);
}

TEST_F(ClipboardLines, LinesAsTextEndEachLineWithCrLf) {
  EXPECT_EQ(LinesAsText({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a\r\nb\r\n"));
  EXPECT_TRUE(LinesAsText({}).isEmpty());
}
