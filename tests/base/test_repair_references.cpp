/*
 * Checks how a stored file or folder reference that no longer fits is searched for under the data
 * folder and rewritten. Each test fills a temporary data folder, passes a reference and a cancel
 * flag to a repair function, then looks at the new reference, the flag and the questions recorded.
 * Equally good finds are told apart by shared trailing folders or, for files, the settings file's
 * own folder; a tie that remains goes to the user.
 */
#include "base/repair_references.h"

#include "base/paths.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <vector>

namespace {

class RepairReferences : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString root = mData.path();
    SetDataPathProvider([root](int) { return root; });
    // The handler captures the fixture, so TearDown has to remove it before the fixture is
    // destroyed. It keeps each request for the test to inspect and replies with whatever mAnswer
    // holds at that moment.
    SetReferenceChoiceHandler([this](const TReferenceChoiceRequest& r) {
      mRequests.push_back(r);
      return mAnswer;
    });
  }
  void TearDown() override {
    SetDataPathProvider(nullptr);
    SetReferenceChoiceHandler(nullptr);
  }
  // ASSERT_TRUE leaves only this helper: a failed write marks the test as failed, but the test
  // body runs on.
  void File(const QString& relative) { ASSERT_TRUE(mData.write(relative, "x")); }
  QString Abs(const QString& relative) const { return mData.file(relative); }

  testutil::TempFolder mData;
  std::vector<TReferenceChoiceRequest> mRequests;
  // An index into the candidates offered, or -1 to cancel: with p\a.mea and q\a.mea on offer, 1
  // picks q\a.mea.
  int mAnswer = -1;
  bool mBreak = false;
};

TEST(CountEqualTrailingFolders, CountsSharedFolderNamesFromTheEnd) {
  const struct {
    const char* a;
    const char* b;
    int count;
  } cases[] = {
      {"images\\2020\\jupiter\\", "archive\\images\\2020\\jupiter\\", 3},
      {"images\\2020\\jupiter\\", "x\\jupiter\\", 1},
      {"images\\2020\\jupiter", "/home/u/data/images/2020/jupiter", 3},  // mixed separators
      {"a\\Jupiter", "a\\jupiter", 0},                                   // case-sensitive
      {"", "a\\b", 0},
      {"a\\b", "a\\b", 2},
  };
  // Names are compared from the end until two differ: images\2020\jupiter against x\jupiter
  // matches jupiter, then 2020 meets x, which gives 1. A separator at the end adds no name.
  for (const auto& c : cases) EXPECT_EQ(CountEqualTrailingFolders(c.a, c.b), c.count) << c.a << " / " << c.b;
}

TEST_F(RepairReferences, ExistingOrBlankReferenceStaysAsStored) {
  File("obs/a.mea");
  const QString stored[] = {QStringLiteral("obs\\a.mea"), Abs("obs/a.mea"), QStringLiteral("   ")};
  for (QString ref : stored) {
    const QString before = ref;
    EXPECT_TRUE(RepairFileReference(Abs("s.ses"), ref, mBreak));
    EXPECT_EQ(ref, before);
  }
  EXPECT_TRUE(mRequests.empty());
}

TEST_F(RepairReferences, WithoutConfigurationNothingIsRepaired) {
  File("new/a.mea");
  SetDataPathProvider(nullptr);
  QString ref = QStringLiteral("old\\a.mea");
  EXPECT_FALSE(RepairFileReference(Abs("s.ses"), ref, mBreak));
  EXPECT_EQ(ref, QStringLiteral("old\\a.mea"));
  EXPECT_FALSE(RepairFolderReference(Abs("s.ses"), ref, {"a.mea"}, mBreak));
}

TEST_F(RepairReferences, SingleFindReplacesAndNoFindKeeps) {
  File("moved/deeper/a.mea");
  QString ref = QStringLiteral("old\\a.mea");
  EXPECT_TRUE(RepairFileReference(Abs("s.ses"), ref, mBreak));
  EXPECT_EQ(ref, QStringLiteral("moved\\deeper\\a.mea"));

  QString lost = QStringLiteral("old\\gone.mea");
  EXPECT_FALSE(RepairFileReference(Abs("s.ses"), lost, mBreak));
  EXPECT_EQ(lost, QStringLiteral("old\\gone.mea"));
  // Finding nothing is not a cancel. The flag stays clear, so later references of the same run are
  // still searched for.
  EXPECT_FALSE(mBreak);
}

TEST_F(RepairReferences, MoreSharedTrailingFoldersWinsWithoutQuestion) {
  File("x/jupiter/a.mea");
  File("archive/2020/jupiter/a.mea");
  QString ref = QStringLiteral("images\\2020\\jupiter\\a.mea");
  // Compared with images\2020\jupiter, the folder archive/2020/jupiter shares two trailing names
  // and x/jupiter one, so the first wins.
  EXPECT_TRUE(RepairFileReference(Abs("s.ses"), ref, mBreak));
  EXPECT_EQ(ref, QStringLiteral("archive\\2020\\jupiter\\a.mea"));
  EXPECT_TRUE(mRequests.empty());
}

TEST_F(RepairReferences, TieIsBrokenByTheSettingsFilesOwnFolder) {
  File("p/a.mea");
  File("q/a.mea");
  QString ref = QStringLiteral("old\\a.mea");
  // Neither p nor q shares a trailing folder with old, so the count is 0 for both; the settings
  // file lies in q, which decides.
  EXPECT_TRUE(RepairFileReference(Abs("q/s.ses"), ref, mBreak));
  EXPECT_EQ(ref, QStringLiteral("q\\a.mea"));
  EXPECT_TRUE(mRequests.empty());
}

TEST_F(RepairReferences, TieAsksTheUserAndCancelEndsTheRun) {
  File("p/a.mea");
  File("q/a.mea");
  File("r/b.mea");
  QString ref = QStringLiteral("old\\a.mea");
  mAnswer = 1;
  // Here the settings file lies in the data folder itself, beside neither find, so the question
  // has to be asked.
  EXPECT_TRUE(RepairFileReference(Abs("s.ses"), ref, mBreak));
  ASSERT_EQ(mRequests.size(), 1u);
  EXPECT_EQ(mRequests[0].oldReference, QStringLiteral("old\\a.mea"));
  EXPECT_EQ(mRequests[0].candidates, (QStringList{"p\\a.mea", "q\\a.mea"}));
  EXPECT_EQ(ref, QStringLiteral("q\\a.mea"));

  mAnswer = -1;
  ref = QStringLiteral("old\\a.mea");
  EXPECT_FALSE(RepairFileReference(Abs("s.ses"), ref, mBreak));
  EXPECT_TRUE(mBreak);
  EXPECT_EQ(ref, QStringLiteral("old\\a.mea"));

  // The run is cancelled: a later reference that needs a search finds nothing.
  QString other = QStringLiteral("old\\b.mea");
  // r/b.mea would be a single find needing no question. It is missed because mBreak is still set
  // from the cancelled call, and the request count stays at 2.
  EXPECT_FALSE(RepairFileReference(Abs("s.ses"), other, mBreak));
  EXPECT_EQ(other, QStringLiteral("old\\b.mea"));
  EXPECT_EQ(mRequests.size(), 2u);
}

TEST_F(RepairReferences, ScanSkipsHiddenFoldersAndSurvivesLinkLoops) {
  File("a/b/target.mea");
  File(".hidden/target.mea");
  ASSERT_TRUE(QFile::link(Abs(""), Abs("a/b/up")));  // a link back to the data folder
  QStringList finds;
  EXPECT_TRUE(FindFileInDataPath(QStringLiteral("old\\target.mea"), finds, mBreak));
  EXPECT_EQ(finds, QStringList{"a\\b\\target.mea"});
}

TEST_F(RepairReferences, ACancelFlagAlreadySetFindsNothing) {
  File("a/target.mea");
  // The old entry shows that the list is emptied even when the flag prevents the search.
  QStringList finds{"stale"};
  mBreak = true;
  EXPECT_FALSE(FindFileInDataPath(QStringLiteral("target.mea"), finds, mBreak));
  EXPECT_TRUE(finds.isEmpty());
}

TEST_F(RepairReferences, FolderIsKeptWhenItHoldsAListedFileOrTheListIsEmpty) {
  File("lists/one.mea");
  QDir().mkpath(Abs("empty"));
  QString ref = QStringLiteral("lists\\");
  EXPECT_TRUE(RepairFolderReference(Abs("s.ses"), ref, {"one.mea", "two.mea"}, mBreak));
  EXPECT_EQ(ref, QStringLiteral("lists\\"));
  ref = QStringLiteral("empty");
  EXPECT_TRUE(RepairFolderReference(Abs("s.ses"), ref, {}, mBreak));
  EXPECT_EQ(ref, QStringLiteral("empty"));
}

TEST_F(RepairReferences, FolderWithNoneOfTheFilesIsSearchedAgain) {
  QDir().mkpath(Abs("empty"));
  File("elsewhere/one.mea");
  File("best/one.mea");
  File("best/two.mea");
  QString ref = QStringLiteral("empty");
  // The folder exists but holds neither file. best holds both and elsewhere one, so the number of
  // listed files found decides before any question.
  EXPECT_TRUE(RepairFolderReference(Abs("s.ses"), ref, {"one.mea", "two.mea"}, mBreak));
  EXPECT_EQ(ref, QStringLiteral("best"));
  EXPECT_TRUE(mRequests.empty());
}

TEST_F(RepairReferences, FolderTieGoesToTrailingFoldersThenToTheUser) {
  File("new/2020/jupiter/one.mea");
  File("x/jupiter/one.mea");
  QString ref = QStringLiteral("old\\2020\\jupiter");
  EXPECT_TRUE(RepairFolderReference(Abs("s.ses"), ref, {"one.mea"}, mBreak));
  EXPECT_EQ(ref, QStringLiteral("new\\2020\\jupiter"));

  ref = QStringLiteral("old\\saturn");
  mAnswer = 0;
  EXPECT_TRUE(RepairFolderReference(Abs("s.ses"), ref, {"one.mea"}, mBreak));
  ASSERT_EQ(mRequests.size(), 1u);
  // Folder candidates are offered as full paths, unlike file candidates, yet the chosen one is
  // stored relative to the data folder.
  EXPECT_EQ(mRequests[0].candidates, (QStringList{Abs("new/2020/jupiter"), Abs("x/jupiter")}));
  EXPECT_EQ(ref, QStringLiteral("new\\2020\\jupiter"));
}

TEST_F(RepairReferences, TieWithoutAChoiceDialogStaysUnrepairedWithoutCancel) {
  SetReferenceChoiceHandler(nullptr);
  File("p/a.mea");
  File("q/a.mea");
  QString ref = QStringLiteral("old\\a.mea");
  EXPECT_FALSE(RepairFileReference(Abs("s.ses"), ref, mBreak));
  // With no handler the result is a failure without a cancel, whereas an answer of -1 also sets
  // the flag.
  EXPECT_FALSE(mBreak);
  EXPECT_EQ(ref, QStringLiteral("old\\a.mea"));
}

}  // namespace
