/*
 * Checks the clipboard that keeps drifts per body, both as raw bytes and as a file on disk. The
 * byte helpers lay out clipboard files by hand, so reading is tested against a layout spelled out
 * here and not merely against the writer. Clipboards made with false are filled and read back in
 * memory through Read and Written. Those made with true and a temporary folder load or create
 * their own file on construction, so the inner scopes in these tests decide when the file is let
 * go and opened again.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "record_bytes.h"
#include "record_file_fixtures.h"
#include "records/drift_clipboard.h"
#include "records/single_drift_file.h"

using namespace recordbytes;
using recordfiles::FileBytes;
using recordfiles::PutBytes;

namespace {

// The first block of a drift (116 bytes), version and body as given.
QByteArray DriftBlock(int32_t version, TPlanet body, double l0) {
  // Everything starts as zero, so what is not set below, such as bytes 72 to 115, stays zero. Each
  // text takes one byte more than its characters: the nine of the code at 14 reach up to byte 23,
  // right before the region code at 24.
  QByteArray b(116, '\0');
  PutShort(b, 0, "**CDD**");
  Put<int32_t>(b, 8, version);
  b[12] = char(body);
  PutShort(b, 14, "RS1WOS   ");
  PutShort(b, 24, "S3");
  b[27] = 1;
  Put<double>(b, 28, l0);
  Put<double>(b, 36, -0.125);
  Put<int32_t>(b, 44, 2);
  Put<double>(b, 48, 2455000.5);
  Put<double>(b, 56, 2454990.5);
  Put<double>(b, 64, 2455010.5);
  return b;
}

QByteArray Head(int32_t version = 2) {
  // The explicit length covers the leading byte 7 and the seven characters that it counts. With
  // the four version bytes the head is 12 bytes long, so the first section count lies at offset
  // 12.
  QByteArray b("\x07**CLB**", 8);
  b.append(QByteArray(4, '\0'));
  Put<int32_t>(b, 8, version);
  return b;
}

// A clipboard file with the given records in the section of Jupiter.
QByteArray ClipboardFile(const std::vector<QByteArray>& jupiter, int32_t version = 2) {
  QByteArray b = Head(version);
  // Each section is a 4-byte count followed at once by its records. Ten sections from 0 to _Pluto
  // give 12 + 10 * 4 = 52 bytes for an empty clipboard, and one 116-byte block makes 168.
  for (int p = 0; p <= _Pluto; ++p) {
    QByteArray count(4, '\0');
    if (p == _Jupiter) Put<int32_t>(count, 0, int32_t(jupiter.size()));
    b.append(count);
    if (p == _Jupiter)
      for (const QByteArray& r : jupiter) b.append(r);
  }
  return b;
}

QByteArray Written(const TClassClipboard& c) {
  // A function that returns a value cannot use ASSERT_TRUE, so a failed write is only recorded
  // here and the bytes are returned anyway.
  TBinaryWriter w;
  EXPECT_TRUE(c.WriteData(w));
  return w.Data();
}

bool Read(TClassClipboard& c, const QByteArray& bytes) {
  TBinaryReader r(bytes);
  return c.ReadData(r);
}

// The two flags choose which half is filled; with both false the drift stays as constructed, valid
// in neither direction. l0 has an effect only when lon is true.
TClassClipboardDriftData Drift(TPlanet body, bool lon, bool lat, double l0 = 10) {
  TClassClipboardDriftData d(body);
  if (lon && lat)
    d.setDrift("A", "B", 2455000.5, 2454990.5, 2455010.5, l0, 0.5, 2, true, 2455000.5, 2454990.5, 2455010.5, -20, 0.001,
               0, 0, 0, 0, "", 3, 3);
  else if (lon)
    d.setLongDrift("A", "B", 2455000.5, 2454990.5, 2455010.5, l0, 0.5, 2, 0, 0, "", 3);
  else if (lat)
    d.setLatDrift("A", "B", 2455000.5, 2454990.5, 2455010.5, -20, 0.001, 0, 0, "", 3);
  return d;
}

}  // namespace

TEST(DriftClipboard, EmptyClipboardIs52Bytes) {
  TClassClipboard c(false);
  const QByteArray b = Written(c);
  EXPECT_EQ(b, ClipboardFile({}));
  EXPECT_EQ(b.size(), 52);
}

TEST(DriftClipboard, AVersion4JupiterRecordFileOf168BytesReadsWithDefaultsForTheMissingBlocks) {
  const QByteArray file = ClipboardFile({DriftBlock(4, _Jupiter, 123.5)});
  ASSERT_EQ(file.size(), 168);
  TClassClipboard c(false);
  ASSERT_TRUE(Read(c, file));
  ASSERT_EQ(c.Drifts(_Jupiter).size(), 1u);
  EXPECT_EQ(c.mCounts[_Jupiter], 1);
  const TClassClipboardDriftData& d = *c.Drifts(_Jupiter)[0];
  EXPECT_EQ(d.mData.mL0, 123.5);
  // A version 4 record is raised to version 7 in memory, and the values of the blocks it lacks
  // read as zero or empty. That is why it takes 286 bytes when written, not the 116 it was read
  // from.
  EXPECT_EQ(d.mData.mVersion, 7);
  EXPECT_EQ(d.mData2.mErrorL0, 0);
  EXPECT_EQ(d.getDescription(), QString());
  EXPECT_EQ(d.mData4.mNumberOfLongDriftRecords, 0);
  // Written back in the full form of today.
  EXPECT_EQ(Written(c).size(), 52 + 286);
}

TEST(DriftClipboard, DamagedOrForeignFilesAreRefusedWhole) {
  const QByteArray good = ClipboardFile({DriftBlock(4, _Jupiter, 1), DriftBlock(4, _Jupiter, 2)});
  QByteArray hugeCount = good;
  // The sections before Jupiter are empty in this file, so four bytes for each of them lead
  // straight to Jupiter's count.
  Put<int32_t>(hugeCount, 12 + 4 * _Jupiter, 0x7fffffff);
  QByteArray negativeCount = good;
  Put<int32_t>(negativeCount, 12, -1);
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"version 1", ClipboardFile({}, 1)},
      {"version 3", ClipboardFile({}, 3)},
      {"record of version 3", ClipboardFile({DriftBlock(3, _Jupiter, 1)})},
      {"record of another body", ClipboardFile({DriftBlock(4, _Saturn, 1)})},
      {"count beyond the file", hugeCount},
      {"negative count", negativeCount},
  };
  std::vector<std::pair<std::string, QByteArray>> all;
  for (const auto& [what, bytes] : cases) all.emplace_back(what, bytes);
  // Cuts the file at every length from 0 to one byte short of whole, so the break falls in the
  // head, in a count, in a record and between the two records. An empty file counts as damaged
  // too.
  for (int size = 0; size < good.size(); ++size) all.emplace_back("cut at " + std::to_string(size), good.left(size));
  for (const auto& [what, bytes] : all) {
    TClassClipboard c(false);
    // The Mars drift is there to be lost: a reader that cleared or filled the lists before it had
    // checked the whole input would fail the two checks after Read.
    ASSERT_TRUE(c.AddDrift(Drift(_Mars, true, false)));
    EXPECT_FALSE(Read(c, bytes)) << what;
    EXPECT_EQ(c.Drifts(_Mars).size(), 1u) << what << ": unchanged";
    EXPECT_TRUE(c.Drifts(_Jupiter).empty()) << what;
  }
}

TEST(DriftClipboard, SurvivesARestartAndKeepsThePreviousFileAsBackup) {
  QTemporaryDir dir;
  const QString file = dir.filePath(TClassClipboard::GetClipboardFileName());
  {
    // The inner scope stands for one run of the program. No save is called in it, so the drift
    // must reach the disk through AddDrift or the destructor.
    TClassClipboard c(true, dir.path());
    EXPECT_EQ(c.GetLoadResult(), TClipboardLoad::Missing);
    EXPECT_EQ(TClassClipboard::Global(), &c);
    EXPECT_EQ(QFileInfo(file).size(), 52);
    ASSERT_TRUE(c.AddDrift(Drift(_Jupiter, true, true)));
  }
  EXPECT_EQ(TClassClipboard::Global(), nullptr);
  EXPECT_EQ(QFileInfo(file).size(), 52 + 286);
  // The backup holds the state before the last save, which is the empty 52-byte file made on
  // construction.
  EXPECT_EQ(QFileInfo(dir.filePath("Taliskor_CLB.BAK")).size(), 52);
  TClassClipboard c(true, dir.path());
  EXPECT_EQ(c.GetLoadResult(), TClipboardLoad::Loaded);
  ASSERT_EQ(c.Drifts(_Jupiter).size(), 1u);
  EXPECT_TRUE(c.Drifts(_Jupiter)[0]->IsEqually(Drift(_Jupiter, true, true)));
}

TEST(DriftClipboard, ARefusedFileIsSetAsideNeverOverwritten) {
  QTemporaryDir dir;
  const QString file = dir.filePath(TClassClipboard::GetClipboardFileName());
  // The file version 3 is what gets this file refused; version 2 is the one that the tests above
  // read.
  const QByteArray newer = ClipboardFile({DriftBlock(7, _Jupiter, 1)}, 3);
  PutBytes(file, newer);
  {
    TClassClipboard c(true, dir.path());
    EXPECT_EQ(c.GetLoadResult(), TClipboardLoad::SetAside);
    EXPECT_EQ(FileBytes(c.GetSetAsideFileName()), newer);
    // Once the refused file has its new name, an empty clipboard takes over the usual one.
    EXPECT_EQ(FileBytes(file), ClipboardFile({}));
  }
  // When it cannot be moved aside, the file is left alone for the whole run.
  QTemporaryDir locked;
  const QString lockedFile = locked.filePath(TClassClipboard::GetClipboardFileName());
  PutBytes(lockedFile, newer);
  // Without write permission on the folder a file in it can be neither renamed nor created.
  QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // Some accounts, such as root, may write regardless of the permission bits. The strict checks
  // are skipped for them, because the move can then succeed.
  const bool canStillWrite = QFileInfo(locked.path()).isWritable();
  {
    TClassClipboard c(true, locked.path());
    if (!canStillWrite) {
      EXPECT_EQ(c.GetLoadResult(), TClipboardLoad::RefusedKept);
    }
    if (c.GetLoadResult() == TClipboardLoad::RefusedKept) {
      c.AddDrift(Drift(_Jupiter, true, false));
      EXPECT_FALSE(c.SaveGlobal());
    }
  }
  // Restored after the clipboard is gone, so that its destructor also ran against the locked
  // folder, and before QTemporaryDir has to delete the contents.
  QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (!canStillWrite) {
    EXPECT_EQ(FileBytes(lockedFile), newer);
  }
}

TEST(DriftClipboard, AFailedSaveIsReportedAndTheLastGoodCopyStays) {
  QTemporaryDir dir;
  const QString file = dir.filePath(TClassClipboard::GetClipboardFileName());
  TClassClipboard c(true, dir.path());
  ASSERT_TRUE(c.AddDrift(Drift(_Jupiter, true, false)));
  ASSERT_TRUE(c.SaveGlobal());
  const QByteArray good = FileBytes(file);
  // The backup name taken by a folder: the save cannot keep the previous file, so it refuses.
  ASSERT_TRUE(QFile::remove(dir.filePath("Taliskor_CLB.BAK")));
  ASSERT_TRUE(QDir(dir.path()).mkdir("Taliskor_CLB.BAK"));
  // Emptying the list makes the content differ from the file, so a save that went through by
  // mistake would show in the bytes.
  c.ResetData();
  EXPECT_FALSE(c.SaveGlobal());
  EXPECT_EQ(FileBytes(file), good);
}

TEST(DriftClipboard, StatisticsCountCompleteAndSingleDrifts) {
  TClassClipboard c(false);
  c.AddDrift(Drift(_Jupiter, false, true));
  c.AddDrift(Drift(_Jupiter, false, false));
  // Starting at -1 shows up an output that is never written, since 0 is a valid count.
  int complete = -1, lon = -1, lat = -1;
  c.GetStatisticsForPlanet(_Jupiter, complete, lon, lat);
  EXPECT_EQ(std::vector<int>({complete, lon, lat}), std::vector<int>({0, 0, 1}));
  c.AddDrift(Drift(_Jupiter, true, true));
  c.AddDrift(Drift(_Jupiter, true, false));
  // A complete drift is not counted again as a single one: both, longitude only and latitude only
  // give 1, 1, 1. The two entry counts below do include it, so each of them is 2.
  c.GetStatisticsForPlanet(_Jupiter, complete, lon, lat);
  EXPECT_EQ(std::vector<int>({complete, lon, lat}), std::vector<int>({1, 1, 1}));
  EXPECT_EQ(c.GetNumberOfValidLongDriftEntries(_Jupiter), 2);
  EXPECT_EQ(c.GetNumberOfValidLatDriftEntries(_Jupiter), 2);
  EXPECT_FALSE(c.AddDrift(Drift(_Unknown, true, false)));
}

TEST(DriftClipboard, SavesToAndLoadsFromSingleDriftFiles) {
  QTemporaryDir dir;
  const QString sdf = dir.filePath("drifts.sdf");
  TClassClipboard c(false);
  c.AddDrift(Drift(_Jupiter, true, false, 1));
  ASSERT_TRUE(c.SaveDataToSingleDriftFile(sdf, _Jupiter));
  // The list is emptied between the saves, so a length of 2 proves that the second save added to
  // the file and did not replace it.
  c.ResetData();
  c.AddDrift(Drift(_Jupiter, true, false, 2));
  ASSERT_TRUE(c.SaveDataToSingleDriftFile(sdf, _Jupiter));
  EXPECT_FALSE(c.SaveDataToSingleDriftFile(sdf, _Mars)) << "nothing to save";
  EXPECT_EQ(TClassSingleDriftFile(_Jupiter, sdf, true, false).GetLength(), 2);

  // The list held one drift before, so exactly two afterwards means that loading replaced it.
  // Appending the same file then gives 2 + 2 = 4.
  ASSERT_TRUE(c.LoadDataFromSingleDriftFile(sdf, _Jupiter, true));
  ASSERT_EQ(c.Drifts(_Jupiter).size(), 2u);
  EXPECT_EQ(c.Drifts(_Jupiter)[1]->mData.mL0, 2);
  ASSERT_TRUE(c.AppendDataFromSingleDriftFile(sdf, _Jupiter));
  EXPECT_EQ(c.Drifts(_Jupiter).size(), 4u);
  c.AddDrift(Drift(_Saturn, true, false));
  EXPECT_FALSE(c.LoadDataFromSingleDriftFile(sdf, _Saturn, true)) << "a file of another body";
  EXPECT_EQ(c.Drifts(_Saturn).size(), 1u) << "a refused file leaves the list as it was";
}
