// Repair of the settings files of a moved data folder: only files whose
// references changed are rewritten, newer and broken files are named, the
// searches of a run use one walk of the tree, and a stop ends the run.

#include "admin/data_folder_repair.h"

#include "base/progress.h"
#include "base/repair_references.h"
#include "component_settings_test_util.h"
#include "settings/config_synchronisation.h"
#include "test_util.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class DataFolderRepair : public comptest::DataFolderTest {
 protected:
  // Synchronisation settings naming the template by its stored reference.
  QByteArray SaveSys(const char* name, const char* templateReference) {
    TClassConfigSynchronisation s(_Jupiter);
    s.mTemplateFileNameRelativ_WIDE = QString::fromLatin1(templateReference);
    EXPECT_TRUE(s.SaveData(Abs(name)));
    return mData.read(QString::fromLatin1(name));
  }
  QDateTime Modified(const char* name) const { return QFileInfo(Abs(name)).lastModified(); }
  TClassConfigSynchronisation Loaded(const char* name) const {
    TClassConfigSynchronisation s(_Jupiter);
    EXPECT_TRUE(s.LoadData(Abs(name)));
    return s;
  }
};

TEST_F(DataFolderRepair, RewritesOnlyFilesWhoseReferencesChanged) {
  File("moved/2024/t.mea");
  File("here/u.mea");
  File("notes.txt");
  ASSERT_TRUE(QDir().mkpath(Abs("set")));
  SaveSys("set/lost.sys", "old\\2024\\t.mea");
  const QByteArray held = SaveSys("set/held.sys", "here\\u.mea");
  {
    QFile file(Abs("set/held.sys"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
  }
  const QDateTime heldTime = Modified("set/held.sys");
  ASSERT_TRUE(mData.write(QStringLiteral("set/broken.sys"), "broken"));
  QByteArray newer = SaveSys("set/newer.sys", "old\\2024\\t.mea");
  newer[8] = 7;
  ASSERT_TRUE(mData.write(QStringLiteral("set/newer.sys"), newer));
  // Saturn's settings in the same tree are Saturn's to repair: passed over.
  TClassConfigSynchronisation saturn(_Saturn);
  saturn.mTemplateFileNameRelativ_WIDE = QStringLiteral("old\\2024\\t.mea");
  ASSERT_TRUE(saturn.SaveData(Abs("set/saturn.sys")));
  const QByteArray saturnBytes = mData.read(QStringLiteral("set/saturn.sys"));

  TProgress progress;
  const TDataFolderRepairResult r = RepairDataFolder(mData.path(), _Jupiter, progress);
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(r.settingsFiles, 4);
  EXPECT_EQ(r.rewritten, 1);
  QStringList failed = r.failed;
  failed.sort();
  EXPECT_EQ(failed, QStringList({Abs("set/broken.sys"), Abs("set/newer.sys")}));
  // set, the five files in it... every file and folder counted, the maximum one above
  EXPECT_EQ(progress.Position(), r.entries);
  EXPECT_EQ(progress.Maximum(), r.entries + 1);

  EXPECT_EQ(Loaded("set/lost.sys").mTemplateFileNameRelativ_WIDE, QStringLiteral("moved\\2024\\t.mea"));
  EXPECT_EQ(mData.read(QStringLiteral("set/held.sys")), held);
  EXPECT_EQ(Modified("set/held.sys"), heldTime);
  EXPECT_EQ(mData.read(QStringLiteral("set/newer.sys")), newer);
  EXPECT_EQ(mData.read(QStringLiteral("set/broken.sys")), QByteArray("broken"));
  EXPECT_EQ(mData.read(QStringLiteral("set/saturn.sys")), saturnBytes);
}

TEST_F(DataFolderRepair, StopEndsTheRunBeforeAnyFile) {
  File("moved/t.ses");
  const QByteArray before = SaveSys("lost.sys", "old\\t.ses");
  TProgress progress;
  progress.RequestStop();
  const TDataFolderRepairResult r = RepairDataFolder(mData.path(), _Jupiter, progress);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.rewritten, 0);
  EXPECT_EQ(mData.read(QStringLiteral("lost.sys")), before);
}

TEST_F(DataFolderRepair, CancelInAQuestionEndsTheRun) {
  File("a/t.ses");
  File("b/t.ses");  // a tie the rules cannot break
  const QByteArray before = SaveSys("lost.sys", "old\\t.ses");
  mAnswer = -1;
  TProgress progress;
  const TDataFolderRepairResult r = RepairDataFolder(mData.path(), _Jupiter, progress);
  EXPECT_EQ(mQuestions, 1);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(mData.read(QStringLiteral("lost.sys")), before);
}

TEST_F(DataFolderRepair, EmptyFolderRepairsNothingAndLinksAreNotFollowed) {
  testutil::TempFolder empty;
  TProgress progress;
  EXPECT_EQ(RepairDataFolder(empty.path(), _Jupiter, progress).entries, 0);

  File("real/x.ses");
  ASSERT_TRUE(QFile::link(Abs("real"), Abs("link")));
  // real, real/x.ses and the link itself; nothing behind the link
  EXPECT_EQ(CountFolderEntries(mData.path(), nullptr), 3);
}

TEST_F(DataFolderRepair, SearchesOfARunUseOneWalkOfTheTree) {
  File("a/x.ses");
  bool stop = false;
  QStringList finds;
  {
    TDataTreeIndex index(stop);
    File("b/x.ses");  // appears after the walk: not in this run's index
    ASSERT_TRUE(FindFileInDataPath(QStringLiteral("x.ses"), finds, stop));
    EXPECT_EQ(finds, QStringList({QStringLiteral("a\\x.ses")}));
  }
  ASSERT_TRUE(FindFileInDataPath(QStringLiteral("x.ses"), finds, stop));
  EXPECT_EQ(finds.size(), 2);
}

}  // namespace
