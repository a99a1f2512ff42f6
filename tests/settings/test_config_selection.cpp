/*
 * Checks how selection settings are stored, read back and searched. The block is a 52-byte head, a
 * 12-byte second record, 105 further bytes, five texts, the file entries, an object block and a
 * channel block; several tests change bytes in it by offsets counted from either end. Writing
 * isn't neutral: it drops entries whose file is missing or whose kind isn't an input, from the
 * object as well as from the bytes. So tests that store entries first create matching files in a
 * DataFolder, except where the loss is what they check.
 */
#include "settings/config_selection.h"

#include "base/paths.h"
#include "settings_test_util.h"
#include "test_util.h"

#include <gtest/gtest.h>

using testutil::Bytes;
using testutil::Hex;
using testutil::ReadAll;

namespace {
using testutil::DataFolder;

// The name carries no folder: the settings look for the file below the directory set for its kind.
std::unique_ptr<TClassSelFilesListElement> Entry(TTaliskorFileType type, const QString& name, bool use = true) {
  auto e = std::make_unique<TClassSelFilesListElement>();
  e->mFileType = type;
  e->mFileName_WIDE = name;
  e->mData.mUse = use;
  return e;
}

// Sizes of the two blocks at the end, used to find them from the back. A channel head is 8 bytes
// of tag and three 4-byte fields: version, flag and count.
constexpr int kObjectsSize = 316;
constexpr int kChannelHeadSize = 20;
}  // namespace

TEST(ConfigSelection, HeadLayout) {
  DataFolder data;
  TClassConfigSelection s(_Jupiter);
  s.mData.mPCF_MaxDistance = 12.0;
  s.mData.mUseMeasurementsFiles = true;
  const QByteArray b = Bytes(s);
  // Version 13 is at offset 8, the body at 12 and the entry count at 16. From 32 on come one-byte
  // fields, then 12.0 as a double at 40 and the two use flags at 48 and 49.
  EXPECT_EQ(b.left(52), Hex("07 2a2a5345532a2a 0d000000 05 000000 00000000 00 000000 0000000000000000"
                            "00 01 02 05 00 00 00 00 0000000000002840 00 01 0000"));
  // The second record starts at 52: a flag padded to 4 bytes, then a double without further
  // padding, 12 bytes in all.
  EXPECT_EQ(b.mid(52, 12), Hex("00 000000 0000000000000000"));
  EXPECT_EQ(b.right(kChannelHeadSize), Hex("07 2a2a53434c2a2a 02000000 01 000000 00000000"));
  EXPECT_EQ(b.size(), 52 + 12 + 105 + 5 * 8 + kObjectsSize + kChannelHeadSize);
}

// Every stored field of the head, of the second record and of a list entry
// holds a value of its own, so a field that moves or changes its width shows
// in the bytes.
TEST(ConfigSelection, EveryFieldHasItsPlace) {
  DataFolder data;
  // Writing looks for the file on disk; without it the entry would be dropped and the count in the
  // head would be 0.
  ASSERT_TRUE(data.dir.write("a.mea", "x"));
  TClassConfigSelection s(_Jupiter);
  TSelectionSettings& d = s.mData;
  d.mWithZeroErrorCorrection = true;
  d.mZeroErrorValue = 1.5;
  d.mSortingType = _TaliskorSorting;
  d.mExtSortingCriterion1 = _scRegionCode;
  d.mExtSortingCriterion2 = _scObjectCode;
  d.mExtSortingCriterion3 = _scSystem;
  d.mPCF_Type = _PCF_triples;
  d.mPCF_C_Type = _all_exept_C_from_PCF_triples;
  d.mPCF_WithWeighting = true;
  d.mPCF_MaxDistance = 2.5;
  d.mUseCentralMeridianTimingsFiles = false;
  d.mUseMeasurementsFiles = true;
  s.mData2.mWithZeroErrorCorrectionLat = true;
  s.mData2.mZeroErrorValueLat = 3.5;
  auto e = Entry(_ftTaliskorMea, QStringLiteral("a.mea"));
  e->mData = {true, false, true, false, true, false, 4.5, 5.5, 6.5, 7.5, 8.5};
  s.addSelDataFile(std::move(e));
  const QByteArray b = Bytes(s);
  EXPECT_EQ(b.left(52 + 12), Hex("072a2a53 45532a2a 0d000000 05000000 01000000 01000000 00000000 0000f83f"
                                 "02030406 03010100 00000000 00000440 00010000 01000000 00000000 00000c40"));
  const qsizetype entry = 52 + 12 + 105 + 5 * 8;
  // One entry is its kind in 1 byte, an 8-byte text head, the name in UTF-16 (five characters, so
  // the length is 0a, 10 bytes), then 48 bytes: six flags, two bytes of padding and five doubles.
  EXPECT_EQ(b.mid(entry, 1 + 8 + 10 + 48), Hex("032a5753 2a0a0000 0061002e 006d0065 00610001 00010001 00000000 00000000"
                                               "00124000 00000000 00164000 00000000 001a4000 00000000 001e4000 00000000"
                                               "002140"));

  TClassConfigSelection back(_Jupiter);
  ASSERT_TRUE(ReadAll(back, b));
  EXPECT_EQ(Bytes(back), b);
  EXPECT_EQ(back.mData.mPCF_MaxDistance, 2.5);
  EXPECT_EQ(back.mData2.mZeroErrorValueLat, 3.5);
  ASSERT_EQ(back.mDataFilesList.size(), 1u);
  EXPECT_FALSE(back.mDataFilesList[0]->mData.mUseOfsIR);
  EXPECT_EQ(back.mDataFilesList[0]->mData.mOfsIR_Deg, 8.5);
}

TEST(ConfigSelection, RoundTripWithFilesAndFilters) {
  DataFolder data;
  ASSERT_TRUE(QDir().mkpath(data.dir.file("mea")));
  ASSERT_TRUE(QDir().mkpath(data.dir.file("cmt")));
  ASSERT_TRUE(data.dir.write("mea/a.mea", "x"));
  ASSERT_TRUE(data.dir.write("cmt/b.cmt", "x"));
  TClassConfigSelection s(_Jupiter);
  // One directory ends in a backslash and the other doesn't; both lead to their file.
  s.mMeasurementsFilesDirRelativ_WIDE = QStringLiteral("mea\\");
  s.mCentralMeridianTimingsFilesDirRelativ_WIDE = QStringLiteral("cmt");
  s.mComment_WIDE = QStringLiteral("line 1\r\nline 2");
  s.addSelDataFile(Entry(_ftTaliskorMea, QStringLiteral("a.mea")));
  s.addSelDataFile(Entry(_ftTaliskorCmt, QStringLiteral("b.cmt"), false));
  s.mDataFilesList.back()->mData.mOfsNV_Deg = -2.5;
  s.mObjects.mObjectList[0].mObjectCode = QStringLiteral("WOS");
  s.mObjects.mData.mMeasurerCode = QStringLiteral("ABC");
  auto ch = std::make_unique<TClassChannelListElement>();
  ch->mData = {true, QStringLiteral("red")};
  s.mChannels.mChannelList.push_back(std::move(ch));
  s.mData2.mWithZeroErrorCorrectionLat = true;
  const QByteArray b = Bytes(s);

  TClassConfigSelection back(_Jupiter);
  ASSERT_TRUE(ReadAll(back, b));
  ASSERT_EQ(back.mDataFilesList.size(), 2u);
  EXPECT_EQ(back.mDataFilesList[1]->mData.mOfsNV_Deg, -2.5);
  EXPECT_EQ(back.mData.mNumberOfDataFiles, 2);
  EXPECT_EQ(back.mObjects.getNumberOfUsedObjects(), 1);
  EXPECT_EQ(back.mChannels.GetNumberOfUsedChannels(), 1);
  EXPECT_EQ(Bytes(back), b);

  const auto make = [] { return std::make_unique<TClassConfigSelection>(_Jupiter); };
  testutil::ExpectEveryTruncationRefused(b, make);
  testutil::ExpectEveryCorruptionSurvived(b, make);
}

TEST(ConfigSelection, OlderVersions) {
  DataFolder data;
  TClassConfigSelection s(_Saturn);
  s.mData2.mWithZeroErrorCorrectionLat = true;
  auto ch = std::make_unique<TClassChannelListElement>();
  ch->mData = {true, QStringLiteral("blue")};
  s.mChannels.mChannelList.push_back(std::move(ch));
  const QByteArray b = Bytes(s);
  // The channel named blue adds 6 bytes behind the channel head.
  const int channelSize = kChannelHeadSize + 6;

  QByteArray v10 = b;
  // Version 10 has no second record, so its 12 bytes come out; the channel block is still there.
  v10.remove(52, 12);
  v10[8] = 10;
  TClassConfigSelection back10(_Saturn);
  ASSERT_TRUE(ReadAll(back10, v10));
  EXPECT_FALSE(back10.mData2.mWithZeroErrorCorrectionLat);
  EXPECT_EQ(back10.mChannels.mChannelList.size(), 1u);

  QByteArray v9 = v10;
  // A version-9 block ends after the object block.
  v9.chop(channelSize);
  v9[8] = 9;
  TClassConfigSelection back9(_Saturn);
  // Set to the opposite of the default, so the read has to put it back even though the block holds
  // no channels.
  back9.mChannels.mData.mSelectAllListElemnts = false;
  ASSERT_TRUE(ReadAll(back9, v9));
  EXPECT_TRUE(back9.mChannels.mChannelList.empty());
  EXPECT_TRUE(back9.mChannels.mData.mSelectAllListElemnts);

  QByteArray v8 = v9;
  v8[8] = 8;
  TClassConfigSelection refused(_Saturn);
  // A mark that shows whether either refused read touched the object.
  refused.mComment_WIDE = QStringLiteral("mine");
  EXPECT_FALSE(ReadAll(refused, v8));
  EXPECT_FALSE(ReadAll(refused, Bytes(TClassConfigSelection(_Jupiter))));
  EXPECT_EQ(refused.mComment_WIDE, QStringLiteral("mine"));
}

TEST(ConfigSelection, ListRulesOnReadAndWrite) {
  DataFolder data;
  ASSERT_TRUE(QDir().mkpath(data.dir.file("in")));
  ASSERT_TRUE(data.dir.write("in/a.mea", "x"));
  ASSERT_TRUE(data.dir.write("in/c.zmp", "x"));
  TClassConfigSelection s(_Jupiter);
  s.mMeasurementsFilesDirRelativ_WIDE = QStringLiteral("in");
  s.mCentralMeridianTimingsFilesDirRelativ_WIDE = QStringLiteral("in\\");
  s.addSelDataFile(Entry(_ftTaliskorMea, QStringLiteral("a.mea")));
  s.addSelDataFile(Entry(_ftTaliskorMea, QStringLiteral("gone.mea")));
  s.addSelDataFile(Entry(_ftPcKIRVAZmp, QStringLiteral("c.zmp")));
  s.addSelDataFile(Entry(_ftTaliskorWse, QStringLiteral("c.zmp")));  // not an input kind
  const QByteArray b = Bytes(s);
  ASSERT_EQ(s.mDataFilesList.size(), 2u);  // the object loses them too
  EXPECT_EQ(b.mid(16, 4), Hex("02000000"));

  // A list naming one file twice (in any case) keeps the first entry.
  ASSERT_TRUE(data.dir.write("in/A.MEA", "x"));
  // Compared without case, A.MEA repeats a.mea; its use flag is false so that the surviving entry
  // can be told apart.
  s.addSelDataFile(Entry(_ftTaliskorMea, QStringLiteral("A.MEA"), false));
  TClassConfigSelection back(_Jupiter);
  ASSERT_TRUE(ReadAll(back, Bytes(s)));
  ASSERT_EQ(back.mDataFilesList.size(), 2u);
  EXPECT_EQ(back.mDataFilesList[0]->mFileName_WIDE, QStringLiteral("a.mea"));
  EXPECT_TRUE(back.mDataFilesList[0]->mData.mUse);

  // A count beyond what the file holds is refused at once.
  QByteArray huge = b;
  huge.replace(16, 4, Hex("ffffff7f"));
  EXPECT_FALSE(ReadAll(back, huge));
}

TEST(ConfigSelection, FilterBlocks) {
  DataFolder data;
  TClassConfigSelection s(_Jupiter);
  s.mObjects.mObjectList[3].mObjectID = QStringLiteral("id");
  const QByteArray b = Bytes(s);
  const int objectsAt = b.size() - kChannelHeadSize - kObjectsSize;
  EXPECT_EQ(b.mid(objectsAt, 16), Hex("03000000 00 00000000 00 000000000000"));

  // An object block of another version counts as read in a version-9 file and
  // changes nothing; its entries are passed over.
  QByteArray v9 = b;
  v9.remove(52, 12);
  v9.chop(kChannelHeadSize);
  v9[8] = 9;
  // Removing the second record moved all that follows it forward by 12, so the object block now
  // starts at objectsAt - 12; its first byte is the version.
  v9[objectsAt - 12] = 4;
  TClassSelObjects objects;
  TBinaryReader r(v9.mid(objectsAt - 12));
  EXPECT_TRUE(objects.ReadData(r));
  EXPECT_EQ(objects.getNumberOfUsedObjects(), 0);
  // The reader stands at the end of the 316 bytes: a block that is passed over must still be
  // consumed, or what follows would be read from the wrong place.
  EXPECT_EQ(r.Offset(), kObjectsSize);

  // A channel block of version 3 is refused; the whole settings with it.
  QByteArray v3 = b;
  v3[b.size() - kChannelHeadSize + 8] = 3;
  TClassConfigSelection back(_Jupiter);
  EXPECT_FALSE(ReadAll(back, v3));
  EXPECT_EQ(back.mObjects.getNumberOfUsedObjects(), 0);
}

TEST(ConfigSelection, SortedSearchAndInsertion) {
  TClassConfigSelection s(_Jupiter);
  for (const char* n : {"A.mea", "C.mea", "E.mea"})
    s.addSelDataFileSorted(Entry(_ftTaliskorMea, QString::fromLatin1(n)));
  // The result is the index of the first name not less than the one asked for, ignoring case:
  // b.mea falls before C.mea, so 1; no name reaches F.mea, so -1.
  EXPECT_EQ(s.getNextOfSelDataFileSorted(QStringLiteral("b.mea")), 1);
  EXPECT_EQ(s.getNextOfSelDataFileSorted(QStringLiteral("A.mea")), 0);
  EXPECT_EQ(s.getNextOfSelDataFileSorted(QStringLiteral("F.mea")), -1);
  s.addSelDataFileSorted(Entry(_ftTaliskorMea, QStringLiteral("B.mea")));
  EXPECT_EQ(s.mDataFilesList[1]->mFileName_WIDE, QStringLiteral("B.mea"));
  ASSERT_NE(s.getSelDataFileSorted(QStringLiteral("e.MEA")), nullptr);
  EXPECT_EQ(s.getSelDataFileSorted(QStringLiteral("D.mea")), nullptr);
  EXPECT_NE(s.getSelDataFile(QStringLiteral("c.MEA")), nullptr);

  TClassSelFilesListElement p;
  p.mData.mUse = false;
  p.mData.mOfsSR_Deg = 4.0;
  TClassSelFilesListElement& target = *s.mDataFilesList[0];
  target.mData.mUse = true;
  // p has mUse false, yet the target keeps true: the use flag is not among the copied parameters.
  target.CopyOnlyParameterData(p);
  EXPECT_TRUE(target.mData.mUse);
  EXPECT_EQ(target.mData.mOfsSR_Deg, 4.0);
  target.ResetLongitudinalShifts();
  EXPECT_EQ(target.mData.mOfsSR_Deg, 0.0);
  EXPECT_TRUE(target.mData.mUse);
}

TEST(ConfigSelection, PruningKeepsUnreachableFoldersAndIgnoresCase) {
  DataFolder data;
  ASSERT_TRUE(QDir().mkpath(data.dir.file("in")));
  ASSERT_TRUE(data.dir.write("in/obs.mea", "x"));
  TClassConfigSelection s(_Jupiter);
  s.mMeasurementsFilesDirRelativ_WIDE = QStringLiteral("in");
  s.mCentralMeridianTimingsFilesDirRelativ_WIDE = QStringLiteral("unplugged");  // a folder not there now
  s.addSelDataFile(Entry(_ftTaliskorMea, QStringLiteral("OBS.MEA")));
  s.addSelDataFile(Entry(_ftTaliskorMea, QStringLiteral("gone.mea")));
  s.addSelDataFile(Entry(_ftTaliskorCmt, QStringLiteral("far.cmt")));
  // The bytes are thrown away; the call is made because writing prunes the list.
  Bytes(s);
  ASSERT_EQ(s.mDataFilesList.size(), 2u);
  // obs.mea on disk is enough for OBS.MEA, and the entry keeps its own spelling.
  EXPECT_EQ(s.mDataFilesList[0]->mFileName_WIDE, QStringLiteral("OBS.MEA"));
  // With its folder absent far.cmt can't be checked and stays, while gone.mea, whose folder is
  // there, is dropped.
  EXPECT_EQ(s.mDataFilesList[1]->mFileName_WIDE, QStringLiteral("far.cmt"));
}
