/*
 * Tests the dialog that sets up to three sorting criteria for a list, and the rule that decides
 * which criteria it offers. SortingCriterionOffered answers for a record kind and a planet, and
 * the dialog tests compare the radio buttons of each group with that answer. The others make a
 * dialog with given criteria, click buttons and dismiss it, then read mCriterion1 to mCriterion3.
 * These change through OK only, and a checked button counts even when it is hidden.
 */
#include "lists/ui/dialog_sorting_criteria.h"

#include "settings/config.h"
#include "dialog_dismissal.h"
#include "english_texts.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Keeps the configuration alive for the dialogs made from it, which the tests hold as local
// variables and so destroy first.
class SortingCriteriaDialog : public testing::Test {
 protected:
  std::unique_ptr<TDialogDefineSortingCriteria> Make(TSortingDialogKind kind, TPlanet body, TSortingCriterion c1,
                                                     TSortingCriterion c2, TSortingCriterion c3) {
    // The planet has to be in the configuration before the dialog is made, because captions and
    // offered criteria depend on it.
    mConfig.mGlobalData.mApplicationPlanet = body;
    return CreateSortingCriteriaDialog(kind, nullptr, mConfig, c1, c2, c3);
  }

  TEnglishTexts mTexts;
  TClassConfig mConfig{false, false};
};

// Asks isHidden because the dialog itself may not be open: isVisible would then be false for every
// button. A button that does not exist counts as not shown.
bool Shown(const TDialogDefineSortingCriteria& d, int group, TSortingCriterion c) {
  QRadioButton* b = d.CriterionButton(group, c);
  return b && !b->isHidden();
}

}  // namespace

TEST(SortingCriterionOffered, KindsAndBodiesLeaveOutWhatTheirRecordsLack) {
  using K = TSortingDialogKind;
  // The rows pair a kind and a planet with one criterion. For selections, Mars lacks both region
  // code and system, while Venus lacks the region code only.
  struct Case {
    K kind;
    TPlanet body;
    TSortingCriterion criterion;
    bool offered;
  } cases[] = {
      {K::kMEA, _Jupiter, _scObserverCode, false}, {K::kMEA, _Jupiter, _scMeasurer, true},
      {K::kCMT, _Jupiter, _scMeasurer, false},     {K::kCMT, _Jupiter, _scObserverCode, false},
      {K::kSEL, _Jupiter, _scObserverCode, true},  {K::kSEL, _Jupiter, _scMeasurer, true},
      {K::kSEL, _Mars, _scRegionCode, false},      {K::kSEL, _Mars, _scSystem, false},
      {K::kSEL, _Venus, _scRegionCode, false},     {K::kSEL, _Venus, _scSystem, true},
      {K::kMEA, _Saturn, _scRegionCode, true},     {K::kMEA, _Saturn, _scSystem, true},
      {K::kCMT, _Mars, _scNoCriterion, true},      {K::kCMT, _Mars, _scColourChannel, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SortingCriterionOffered(c.kind, c.criterion, c.body), c.offered)
        << int(c.kind) << " body " << int(c.body) << " criterion " << int(c.criterion);
  }
}

TEST_F(SortingCriteriaDialog, EveryGroupShowsTheSameCriteriaForTheBodyAndKind) {
  struct Case {
    TSortingDialogKind kind;
    TPlanet body;
    TStringID caption;
  } cases[] = {{TSortingDialogKind::kMEA, _Mars, _DlgSortierungKrit_09},
               {TSortingDialogKind::kCMT, _Venus, _DlgSortierungKrit_08},
               {TSortingDialogKind::kSEL, _Jupiter, _DlgSortierungKrit_11}};
  for (const Case& c : cases) {
    auto d = Make(c.kind, c.body, _scJD, _scLatitude, _scLongitude);
    EXPECT_EQ(d->windowTitle(), mConfig.GetIDString(c.caption));
    EXPECT_EQ(d->CriterionButton(0, _scNoCriterion), nullptr);  // the first criterion is always set
    for (int g = 0; g < 3; ++g) {
      for (TSortingCriterion criterion : kSortingCriteriaShown) {
        // Group 0 has no button for this criterion, yet SortingCriterionOffered can still say yes
        // to it, as for timings of Mars, so the comparison would fail.
        if (g == 0 && criterion == _scNoCriterion) continue;
        EXPECT_EQ(Shown(*d, g, criterion), SortingCriterionOffered(c.kind, criterion, c.body))
            << int(c.kind) << " group " << g << " criterion " << int(criterion);
      }
    }
  }
}

TEST_F(SortingCriteriaDialog, TextsComeFromTheConfiguration) {
  auto jupiter = Make(TSortingDialogKind::kSEL, _Jupiter, _scJD, _scNoCriterion, _scNoCriterion);
  EXPECT_EQ(jupiter->Group(1)->title(), mConfig.GetIDString(_DlgSortierungKrit_02));
  EXPECT_EQ(jupiter->ButtonHelp()->text(), mConfig.GetIDString(_DlgSortierungKrit_07));
  EXPECT_EQ(jupiter->CriterionButton(2, _scLatitude)->text(), mConfig.GetIDString(_DlgSortierung_scLatitude));
  auto mars = Make(TSortingDialogKind::kSEL, _Mars, _scJD, _scNoCriterion, _scNoCriterion);
  // Latitude has a text of its own for Mars. The next check makes sure that the two ids do not
  // lead to the same words.
  EXPECT_EQ(mars->CriterionButton(2, _scLatitude)->text(), mConfig.GetIDString(_DlgSortierung_scLatitudea));
  EXPECT_NE(mars->CriterionButton(2, _scLatitude)->text(), jupiter->CriterionButton(2, _scLatitude)->text());
  // A literal text is checked as well, since comparing with GetIDString alone would also pass if
  // both sides gave the same wrong string.
  EXPECT_EQ(jupiter->windowTitle(), QStringLiteral("Sort criteria for selections"));
}

TEST_F(SortingCriteriaDialog, OkReturnsTheCheckedCriteriaEvenHiddenOnes) {
  // A timing file sorted by measurer before: the button is hidden but checked.
  auto d = Make(TSortingDialogKind::kCMT, _Jupiter, _scMeasurer, _scJD, _scLatitude);
  QRadioButton* measurer = d->CriterionButton(0, _scMeasurer);
  EXPECT_TRUE(measurer->isChecked());
  EXPECT_TRUE(measurer->isHidden());
  // The second group changes from date to none. The third click hits the button that is already
  // checked, and a radio button stays checked then.
  d->CriterionButton(1, _scNoCriterion)->click();
  d->CriterionButton(2, _scLatitude)->click();
  d->show();
  ASSERT_TRUE(testutil::WaitFor([&] { return d->isVisible(); }));
  d->ButtonOk()->click();
  ASSERT_TRUE(testutil::WaitFor([&] { return !d->isVisible(); }));
  EXPECT_EQ(d->result(), QDialog::Accepted);
  // Nobody touched the first group, so its hidden button still delivers the measurer; a lookup
  // among visible buttons would lose it.
  EXPECT_EQ(d->mCriterion1, _scMeasurer);
  EXPECT_EQ(d->mCriterion2, _scNoCriterion);
  EXPECT_EQ(d->mCriterion3, _scLatitude);
}

TEST_F(SortingCriteriaDialog, AFirstCriterionOfNoneChecksNothingAndOkKeepsIt) {
  // The first group has no button for none, so this value cannot be shown as a checked button and
  // has to survive OK without one.
  auto d = Make(TSortingDialogKind::kMEA, _Jupiter, _scNoCriterion, _scObjectCode, _scNoCriterion);
  for (TSortingCriterion c : kSortingCriteriaShown) {
    // The list of criteria includes none, for which this group returns a null pointer.
    if (QRadioButton* b = d->CriterionButton(0, c)) {
      EXPECT_FALSE(b->isChecked()) << int(c);
    }
  }
  EXPECT_TRUE(d->CriterionButton(1, _scObjectCode)->isChecked());
  // The dialog was never shown; accepting it still sets the result and the criteria, so there is
  // nothing to wait for.
  d->ButtonOk()->click();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(d->mCriterion1, _scNoCriterion);
  EXPECT_EQ(d->mCriterion2, _scObjectCode);
  EXPECT_EQ(d->mCriterion3, _scNoCriterion);
}

TEST_F(SortingCriteriaDialog, CancelEscapeAndTheFrameLeaveTheGivenCriteria) {
  using namespace dismissal;
  // Escape closes the dialog only while the setting allows it: the second row turns it on, and the
  // third expects the dialog to stay open.
  const Case cases[] = {{kCancel, false, Qt::NoModifier, true},
                        {kEscape, true, Qt::NoModifier, true},
                        {kEscape, false, Qt::NoModifier, false},
                        {kClose, false, Qt::NoModifier, true}};
  for (const Case& c : cases) {
    // Set before Make so that each dialog is created under the setting of its row.
    mConfig.mGlobalData9.mCloseWindowWithESCKey = c.escSetting;
    auto d = Make(TSortingDialogKind::kSEL, _Saturn, _scRegionCode, _scSystem, _scObserverCode);
    // Two groups are moved away from the given criteria; without that, a dismissal that wrongly
    // stored the buttons would go unnoticed.
    d->CriterionButton(0, _scJD)->click();
    d->CriterionButton(1, _scNoCriterion)->click();
    d->show();
    ASSERT_TRUE(testutil::WaitFor([&] { return d->isVisible(); }));
    dismissal::DismissAndCheck(d.get(), d->ButtonCancel(), c);
    // A fatal assertion in the helper leaves only the helper, so the test has to stop itself.
    if (HasFatalFailure()) return;
    // The given criteria must also be intact in the row where the dialog is still open.
    EXPECT_EQ(d->mCriterion1, _scRegionCode) << c.way;
    EXPECT_EQ(d->mCriterion2, _scSystem) << c.way;
    EXPECT_EQ(d->mCriterion3, _scObserverCode) << c.way;
  }
}
