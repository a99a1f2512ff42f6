/*
 * Checks how the program picks its data folder, converts paths to and from their stored form,
 * edits file names and supplies a model data file. The PathsTest cases replace the program folder,
 * the AppData folder and the command line, which are shared by the whole process, so SetUp
 * redirects them to temporary folders and TearDown resets them. The cases after them need no such
 * redirection: they work on plain strings or on temporary folders of their own. Stored paths use
 * backslashes whatever the system, and the conversion tests go in both directions.
 */
#include <gtest/gtest.h>

#include "app/model_data_file.h"
#include "base/paths.h"
#include "platform/process_info.h"
#include "test_util.h"

#include <QDir>
#include <QFileInfo>

namespace {

class PathsTest : public ::testing::Test {
 protected:
  // TempFolder::path() ends in a slash, so "xdg" names a subfolder. Nothing here creates it, which
  // leaves that to the code under test.
  void SetUp() override {
    platform::OverrideProgramFolder(mProgram.path());
    OverrideSpecialFolder(TSpecialFolder::AppData, mAppData.path() + QStringLiteral("xdg"));
    platform::SetCommandLine(QStringList{QStringLiteral("taliskor")});
  }
  // Runs even when an ASSERT ends a test early, so neither the overrides nor a data path provider
  // set in a test reaches the next one.
  void TearDown() override {
    platform::OverrideProgramFolder(QString());
    OverrideSpecialFolder(TSpecialFolder::AppData, QString());
    platform::SetCommandLine(QStringList{QStringLiteral("taliskor")});
    SetDataPathProvider(nullptr);
  }
  testutil::TempFolder mProgram;
  testutil::TempFolder mAppData;
};

TEST_F(PathsTest, DefaultDataFolderUnderXdgDataHome) {
  EXPECT_FALSE(IsPortableMode());
  const QString d = GetDefaultDataPath();
  EXPECT_EQ(d, mAppData.path() + QStringLiteral("xdg/Taliskor/"));
  // The folder did not exist before, so asking for the path has also created it.
  EXPECT_TRUE(QFileInfo(d).isDir());
}

TEST_F(PathsTest, PortableSwitchInAnyCase) {
  for (const char* sw : {"/portable", "/PORTABLE", "/PoRtAbLe"}) {
    platform::SetCommandLine(QStringList{QStringLiteral("taliskor"), QString::fromLatin1(sw)});
    EXPECT_TRUE(HasPortableSwitch()) << sw;
    EXPECT_EQ(GetDefaultDataPath(), mProgram.path()) << sw;
  }
  // Without the slash the word is an ordinary argument.
  platform::SetCommandLine(QStringList{QStringLiteral("taliskor"), QStringLiteral("portable")});
  EXPECT_FALSE(HasPortableSwitch());
}

TEST_F(PathsTest, PortableByFilesBesideProgram) {
  for (const char* name : {"Taliskor.INI", "Taliskor.CLB"}) {
    // The content is no valid settings file: presence beside the program is enough.
    ASSERT_TRUE(mProgram.write(QString::fromLatin1(name), "x"));
    EXPECT_TRUE(IsPortableMode()) << name;
    EXPECT_EQ(GetDefaultDataPath(), mProgram.path());
    // Removed before the next round so that the second name has to trigger portable mode by
    // itself.
    QFile::remove(mProgram.file(QString::fromLatin1(name)));
    EXPECT_FALSE(IsPortableMode());  // nothing is cached
  }
}

TEST_F(PathsTest, UncreatableAppDataFallsBackToProgramFolder) {
  // A plain file stands where the parent folder should be, so no subfolder can be made below it.
  ASSERT_TRUE(mAppData.write(QStringLiteral("blocker"), "file, not a folder"));
  OverrideSpecialFolder(TSpecialFolder::AppData, mAppData.file(QStringLiteral("blocker")));
  EXPECT_EQ(GetDefaultDataPath(), mProgram.path());
}

TEST_F(PathsTest, RelativeForms) {
  struct Case {
    const char* base;
    const char* path;
    const char* stored;
  };
  // From /a/b/c/ to /a/d/e.mea the common part is /a/, so two steps lead up (c, b) and then
  // d\e.mea follows. A path on a drive has nothing in common with the base and stays whole; a
  // trailing slash survives as a backslash.
  const Case cases[] = {
      {"/Data/", "/Data/sub/x.mea", "sub\\x.mea"},
      {"/Data/", "/x.mea", "..\\x.mea"},
      {"/Data/", "/Data/x.mea", "x.mea"},
      {"/a/b/c/", "/a/d/e.mea", "..\\..\\d\\e.mea"},
      {"/Data/", "D:\\other\\x.mea", "D:\\other\\x.mea"},
      {"/Data/", "/Data/sub/", "sub\\"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RelativePathAgainst(QString::fromLatin1(c.base), QString::fromLatin1(c.path)),
              QString::fromLatin1(c.stored))
        << c.path;
}

TEST_F(PathsTest, ResolvingStoredPaths) {
  struct Case {
    const char* base;
    const char* stored;
    const char* path;
  };
  // Relative entries are joined to the base and their ".." is resolved: sub\..\x.mea gives
  // /Data/x.mea. Absolute ones (drive, server share, leading slash) come back character for
  // character, even with ".." or a double slash inside. An empty entry stays empty and does not
  // turn into the base folder.
  const Case cases[] = {
      {"/Data/", "sub\\..\\x.mea", "/Data/x.mea"},
      {"/Data/", "sub\\x.mea", "/Data/sub/x.mea"},
      {"/Data/", "..\\x.mea", "/x.mea"},
      {"/Data/", "C:\\a\\..\\b.mea", "C:\\a\\..\\b.mea"},
      {"/Data/", "\\\\server\\share\\x.mea", "\\\\server\\share\\x.mea"},
      {"/Data/", "/abs//x.mea", "/abs//x.mea"},
      {"/Data/", "", ""},
      {"/Data/", "sub\\", "/Data/sub/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolveStoredPathAgainst(QString::fromLatin1(c.base), QString::fromLatin1(c.stored)),
              QString::fromLatin1(c.path))
        << c.stored;
  // Round trip through the stored form.
  SetDataPathProvider([](int) { return QStringLiteral("/home/obs/Jupiter"); });
  const QString p = QStringLiteral("/home/obs/Jupiter/2024/GRS.mea");
  EXPECT_EQ(AbsoluteToRelativePath(p), QStringLiteral("2024\\GRS.mea"));
  EXPECT_EQ(RelativeToAbsolutePath(AbsoluteToRelativePath(p)), p);
  // The provider returned the folder without a final slash; it is added here, so a file name can
  // be appended directly.
  EXPECT_EQ(GetCurrentDataPath(), QStringLiteral("/home/obs/Jupiter/"));
}

// SetUp installs no data path provider. The fallback is then the program folder, not the AppData
// folder that GetDefaultDataPath would choose.
TEST_F(PathsTest, NoConfigurationMeansProgramFolder) {
  EXPECT_EQ(GetCurrentDataPath(), mProgram.path());
  EXPECT_EQ(GetPlanetDataPath(5), mProgram.path());
}

TEST(FileNames, ExtensionOperations) {
  // The dot in the folder name must not be taken for the start of an extension.
  QString a = QStringLiteral("/my.data/file.dat");
  EXPECT_TRUE(DeleteFileExt(a));
  EXPECT_EQ(a, QStringLiteral("/my.data/file"));
  QString b = QStringLiteral("/my.data/file");
  // Having nothing to remove still counts as success, unlike DeleteNamedFileExt below.
  EXPECT_TRUE(DeleteFileExt(b));
  EXPECT_EQ(b, QStringLiteral("/my.data/file"));
  // The named extension is found in the middle too, and what follows it goes with it.
  QString c = QStringLiteral("a.mea.bak");
  EXPECT_TRUE(DeleteNamedFileExt(c, QStringLiteral("mea")));
  EXPECT_EQ(c, QStringLiteral("a"));
  QString d = QStringLiteral("a.sel");
  EXPECT_FALSE(DeleteNamedFileExt(d, QStringLiteral("mea")));
  EXPECT_EQ(d, QStringLiteral("a.sel"));
  QString e = QStringLiteral("x.MEA");
  EXPECT_TRUE(ReplaceNamedFileExt(e, QStringLiteral("mea"), QStringLiteral("ims")));
  EXPECT_EQ(e, QStringLiteral("x.ims"));
  QString f = QStringLiteral("report");
  AddDefaultFileExt(QStringLiteral("txt"), f);
  EXPECT_EQ(f, QStringLiteral("report.txt"));
  // The name already has an extension, so the default is not applied.
  AddDefaultFileExt(QStringLiteral(".csv"), f);
  EXPECT_EQ(f, QStringLiteral("report.txt"));
  QString g = QStringLiteral("   ");
  EXPECT_FALSE(SetFileExt(g, QStringLiteral("txt")));
  QString h = QStringLiteral("/x/y.fits");
  EXPECT_TRUE(SetFileExt(h, QStringLiteral("ims")));
  EXPECT_EQ(h, QStringLiteral("/x/y.ims"));
  EXPECT_EQ(ExtWithoutDot(QStringLiteral(".mea")), QStringLiteral("mea"));
  EXPECT_EQ(ExtWithoutDot(QStringLiteral("mea")), QStringLiteral("mea"));
  QString s = QStringLiteral("/x/y/z.txt");
  StripFileName(s);
  EXPECT_EQ(s, QStringLiteral("/x/y/"));
  QString r = QStringLiteral("/x/old.fit");
  EXPECT_TRUE(ReplaceFileBaseName(r, QStringLiteral("new")));
  EXPECT_EQ(r, QStringLiteral("/x/new.fit"));
  QString folder;
  // An empty folder becomes "./"; a bare slash would turn a relative location into the root.
  AddTrailingBackslash(folder);
  EXPECT_EQ(folder, QStringLiteral("./"));
}

TEST(FileNames, DosShortNames) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The folder is dropped from the count and the base name is cut to eight characters: Jupiter+Io
  // becomes Jupiter_Io, then Jupiter_. The extension keeps its four letters. In the third row the
  // first eight characters are all allowed, and the rest is cut off.
  const Case cases[] = {
      {"/x/Jupiter+Io.fits", "/x/Jupiter_.fits"},
      {"/x/a b.c", "/x/a_b.c"},
      {"/x/(#$%&')-^_`{}~.x", "/x/(#$%&')-.x"},
      {"/x/caf\xc3\xa9.png", "/x/caf_.png"},
      {"/x/", ""},
  };
  // Decoded as UTF-8 so that the accented letter is one character and yields one underscore;
  // Latin-1 would make two of it.
  for (const auto& c : cases) EXPECT_EQ(MakeDosFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(FileNames, UncAndDrive) {
  EXPECT_TRUE(IsUNCPath(QStringLiteral("\\\\srv\\s")));
  EXPECT_TRUE(IsUNCPath(QStringLiteral("//srv/s")));
  EXPECT_FALSE(IsUNCPath(QStringLiteral("/srv/s")));
  EXPECT_TRUE(HasDriveColon(QStringLiteral("C:\\x")));
  // A colon counts as a drive mark in second place, not further on.
  EXPECT_FALSE(HasDriveColon(QStringLiteral("/x:y")));
}

TEST(FileNames, SafeCreationAndLookup) {
  testutil::TempFolder t;
  const QString f = t.file(QStringLiteral("new/sub/Orbel.dat"));
  // Fails because the folders new/sub are missing; with true they are created along with the file.
  EXPECT_FALSE(AssignFileSafe(f, false));
  EXPECT_TRUE(AssignFileSafe(f, true));
  EXPECT_TRUE(QFileInfo(f).isFile());
  EXPECT_EQ(QDir(t.file(QStringLiteral("new/sub"))).entryList(QDir::Files).size(), 1);  // no temp left
  EXPECT_FALSE(AssignFileSafe(QStringLiteral("  "), true));
  // The result carries the spelling on disk, not the one asked for.
  EXPECT_EQ(FindFileCaseInsensitive(t.file(QStringLiteral("new/sub")), QStringLiteral("orbel.DAT")), f);
  EXPECT_TRUE(FindFileCaseInsensitive(t.file(QStringLiteral("new/sub")), QStringLiteral("orbel.mod")).isEmpty());
  EXPECT_EQ(CountMatchingFiles(t.file(QStringLiteral("new/sub/*.dat"))), 1);
  // The one match is the folder sub, so folders count as well.
  EXPECT_EQ(CountMatchingFiles(t.file(QStringLiteral("new/*"))), 1);
}

TEST(ModelDataFile, CopiedOnceNeverOverwritten) {
  testutil::TempFolder prog, data;
  ASSERT_TRUE(prog.write(QStringLiteral("Orbel.dat"), "new"));
  EXPECT_TRUE(CopyModelDataFileIfMissing(prog.path(), data.path()));
  EXPECT_EQ(data.read(QStringLiteral("Orbel.dat")), QByteArray("new"));
  ASSERT_TRUE(data.write(QStringLiteral("Orbel.dat"), "user's"));
  // False means that nothing was copied, here because the user's file is already there.
  EXPECT_FALSE(CopyModelDataFileIfMissing(prog.path(), data.path()));
  EXPECT_EQ(data.read(QStringLiteral("Orbel.dat")), QByteArray("user's"));
  // Portable: the same folder, nothing happens.
  EXPECT_FALSE(CopyModelDataFileIfMissing(prog.path(), prog.path()));
  // A lower-case copy in the data folder counts as present.
  testutil::TempFolder data2;
  ASSERT_TRUE(data2.write(QStringLiteral("orbel.dat"), "old"));
  EXPECT_FALSE(CopyModelDataFileIfMissing(prog.path(), data2.path()));
  // No source: nothing, no error.
  testutil::TempFolder empty, data3;
  EXPECT_FALSE(CopyModelDataFileIfMissing(empty.path(), data3.path()));
}

}  // namespace
