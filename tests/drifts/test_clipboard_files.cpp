/*
 * Checks how the clipboard window completes chosen file names and how it saves and loads either
 * one body's single drifts or a whole clipboard. The tests write into a temporary folder and
 * compare raw file bytes, drift numbers or the serialised clipboard. The load tests take their
 * input from files made by the save function, some of them damaged on purpose, so a fault in
 * saving can show up there too.
 */
#include "drifts/clipboard_files.h"

#include "drift_fixtures.h"
#include "records/single_drift_file.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

using namespace driftfixtures;

TEST(ClipboardWindowFiles, NamesGetTheirKindAndExtension) {
  using K = TClipboardFileKind;
  // The extension is matched without regard to case. When saving, an unknown extension counts as
  // part of the name, so "/d/jup.txt" becomes "/d/jup.txt.SDF"; when loading, the same name stays
  // as it is.
  const struct {
    const char* chosen;
    bool forSave;
    const char* name;
    K kind;
  } cases[] = {
      {"/d/jup", true, "/d/jup.SDF", K::SingleDrifts},
      {"/d/jup", false, "/d/jup.SDF", K::SingleDrifts},
      {"/d/jup.sdf", true, "/d/jup.sdf", K::SingleDrifts},
      {"/d/all.clb", true, "/d/all.clb", K::Clipboard},
      {"/d/all.CLB", false, "/d/all.CLB", K::Clipboard},
      {"/d/jup.txt", true, "/d/jup.txt.SDF", K::SingleDrifts},
      {"/d/jup.2009", true, "/d/jup.2009.SDF", K::SingleDrifts},
      {"/d/jup.txt", false, "/d/jup.txt", K::SingleDrifts},
  };
  for (const auto& c : cases) {
    // Starts with the kind that is not expected, so a call that leaves the output argument alone
    // fails.
    K kind = c.kind == K::Clipboard ? K::SingleDrifts : K::Clipboard;
    EXPECT_EQ(ClipboardWindowFileName(QString::fromLatin1(c.chosen), c.forSave, kind), QString::fromLatin1(c.name))
        << c.chosen;
    EXPECT_EQ(kind, c.kind) << c.chosen;
  }
  // The old extension moves into the base name in capitals, which keeps it readable once .BAK is
  // the extension.
  EXPECT_EQ(ClipboardWindowBackupName(QStringLiteral("/d/jup.sdf")), QStringLiteral("/d/jup_SDF.BAK"));
}

TEST(ClipboardWindowFiles, SavingASingleDriftFileReplacesItAndKeepsTheOldOneAsBackup) {
  testutil::TempFolder dir;
  const QString sdf = dir.file("jup.SDF");
  TClassClipboard first(false), second(false);
  Fill(first, _Jupiter, {kLong, kBoth, kLat});
  Fill(second, _Jupiter, {kLat});
  ASSERT_TRUE(SaveClipboardWindowFile(first, _Jupiter, sdf, TClipboardFileKind::SingleDrifts));
  const QByteArray firstBytes = dir.read("jup.SDF");
  // The file is one header and then a fixed-size record for each drift, here three.
  EXPECT_EQ(firstBytes.size(), kSingleDriftFileHeaderSize + 3 * TClassClipboardDriftData::kRecordSize);

  ASSERT_TRUE(SaveClipboardWindowFile(second, _Jupiter, sdf, TClipboardFileKind::SingleDrifts));
  EXPECT_EQ(TClassSingleDriftFile(_Jupiter, sdf, true, false).GetLength(), 1) << "replaced, not appended";
  EXPECT_EQ(dir.read("jup_SDF.BAK"), firstBytes);

  // A body without drifts writes nothing: the file stays as it was.
  const QByteArray before = dir.read("jup.SDF");
  // The second clipboard holds a Jupiter drift only, so there is nothing to write for Saturn and
  // the save must report failure.
  EXPECT_FALSE(SaveClipboardWindowFile(second, _Saturn, sdf, TClipboardFileKind::SingleDrifts));
  EXPECT_EQ(dir.read("jup.SDF"), before);
  // The two files are jup.SDF and its backup jup_SDF.BAK.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file is left";

  TClassClipboard loaded(false);
  // The numbers 50 and 60 lie outside 0 to 2, so old drifts can be told from loaded ones.
  loaded.AddDrift(Drift(_Jupiter, kLong, 50));
  loaded.AddDrift(Drift(_Mars, kLong, 60));
  ASSERT_TRUE(LoadClipboardWindowFile(loaded, _Jupiter, dir.file("jup_SDF.BAK"), TClipboardFileKind::SingleDrifts));
  EXPECT_EQ(Numbers(loaded, _Jupiter), std::vector<int>({0, 1, 2})) << "the body's list is replaced";
  EXPECT_EQ(Numbers(loaded, _Mars), std::vector<int>({60}));
}

TEST(ClipboardWindowFiles, AClipboardFileCarriesEveryBody) {
  testutil::TempFolder dir;
  TClassClipboard all(false), loaded(false);
  Fill(all, _Jupiter, {kLong, kLat});
  Fill(all, _Saturn, {kBoth});
  loaded.AddDrift(Drift(_Mars, kLong, 60));
  ASSERT_TRUE(SaveClipboardWindowFile(all, _Jupiter, dir.file("all.clb"), TClipboardFileKind::Clipboard));
  ASSERT_TRUE(LoadClipboardWindowFile(loaded, _Jupiter, dir.file("all.clb"), TClipboardFileKind::Clipboard));
  // The Mars drift must be gone as well: a clipboard file replaces the lists of all bodies, while
  // a single-drift file replaces one.
  EXPECT_EQ(Bytes(loaded), Bytes(all));
}

TEST(ClipboardWindowFiles, AFileThatGivesNoDriftLeavesTheClipboardAsItWas) {
  testutil::TempFolder dir;
  TClassClipboard source(false);
  Fill(source, _Jupiter, {kLong, kLong, kLong});
  ASSERT_TRUE(SaveClipboardWindowFile(source, _Jupiter, dir.file("good.sdf"), TClipboardFileKind::SingleDrifts));
  ASSERT_TRUE(SaveClipboardWindowFile(source, _Jupiter, dir.file("good.clb"), TClipboardFileKind::Clipboard));
  const QByteArray good = dir.read("good.sdf");
  QByteArray damaged = good;
  // Only the second of three records is spoiled, so the load has to refuse the whole file instead
  // of taking the two readable ones.
  damaged[kSingleDriftFileHeaderSize + TClassClipboardDriftData::kRecordSize + 1] = 'X';  // second record's mark
  dir.write("damaged.sdf", damaged);
  dir.write("empty.sdf", good.left(kSingleDriftFileHeaderSize));
  dir.write("cut.clb", dir.read("good.clb").chopped(10));
  dir.write("text.sdf", "not a drift file");

  const struct {
    const char* name;
    TClipboardFileKind kind;
    TPlanet body;
  } cases[] = {
      {"damaged.sdf", TClipboardFileKind::SingleDrifts, _Jupiter},
      {"empty.sdf", TClipboardFileKind::SingleDrifts, _Jupiter},
      {"text.sdf", TClipboardFileKind::SingleDrifts, _Jupiter},
      {"missing.sdf", TClipboardFileKind::SingleDrifts, _Jupiter},
      {"good.sdf", TClipboardFileKind::SingleDrifts, _Saturn},
      {"cut.clb", TClipboardFileKind::Clipboard, _Jupiter},
      {"missing.clb", TClipboardFileKind::Clipboard, _Jupiter},
  };
  for (const auto& c : cases) {
    TClassClipboard target(false);
    // Drifts of two bodies are put in, so the byte comparison also notices a change to the body
    // that was not asked for.
    Fill(target, _Jupiter, {kLat, kBoth});
    Fill(target, _Saturn, {kLong});
    const QByteArray before = Bytes(target);
    EXPECT_FALSE(LoadClipboardWindowFile(target, c.body, dir.file(c.name), c.kind)) << c.name;
    EXPECT_EQ(Bytes(target), before) << c.name;
  }
}
