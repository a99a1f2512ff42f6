/*
 * Pins down the binary form of the observing place and image stamp lists and the life of their
 * program-wide files. The first tests write lists to bytes, compare them with hand-written layouts
 * and read them back, also from altered or shortened bytes that must be refused without touching
 * the list. The GlobalLists tests work on real files in a temporary folder: constructing a list
 * with true and a folder loads or creates its file, and saving moves the previous file to a backup
 * before the new one takes its place.
 */
#include <gtest/gtest.h>

#include "settings/image_stamps.h"
#include "settings/observing_places.h"
#include "test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray Hex(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

QByteArray Bytes(const TClassSerializeableAbstract& list) {
  TBinaryWriter w;
  EXPECT_TRUE(list.WriteData(w));
  return w.Data();
}

// Passes on just the reader's verdict; bytes left over after the list are not checked here.
bool Read(TClassSerializeableAbstract& list, const QByteArray& bytes) {
  TBinaryReader r(bytes);
  return list.ReadData(r);
}

// A list head takes 16 bytes: a mark of 8 whose first byte is the length of the rest, the version
// at offset 8 and the entry count at offset 12, both 32-bit little-endian. The tests below patch
// these offsets directly.
const char kEmptyPlaces[] = "07 2A2A4F42532A2A 01000000 00000000";
const char kEmptyStamps[] = "07 2A2A49434C2A2A 01000000 00000000";

}  // namespace

TEST(ObservingPlaces, EmptyListBytes) {
  TClassObservingPlaces places(false);
  EXPECT_EQ(Bytes(places), Hex(kEmptyPlaces));
  TClassImageStamps stamps(false);
  EXPECT_EQ(Bytes(stamps), Hex(kEmptyStamps));
}

TEST(ObservingPlaces, OnePlaceLayout) {
  TClassObservingPlaces places(false);
  // Index -1 appends a new entry; an index of 0 or more changes the entry at that place.
  places.StorePlace(-1, 13.5, -45.25, QStringLiteral("Home"));
  const QByteArray b = Bytes(places);
  // 60 = 16 for the list head, 12 for the entry's mark and version, 16 for two doubles, 4 for the
  // string mark, 4 for the string length and 8 for the name. The length counts bytes, not
  // characters: \"Home\" has 4 UTF-16 units, so it is 8.
  ASSERT_EQ(b.size(), 60);
  const QByteArray expected =
      Hex("07 2A2A4F42532A2A 01000000 01000000"
          "07 2A2A4F42442A2A 01000000"
          "0000000000002B40"  // 13.5
          "0000000000A046C0"  // -45.25
          "2A57532A 08000000 48006F006D006500");
  EXPECT_EQ(b.toHex(), expected.toHex());

  TClassObservingPlaces back(false);
  ASSERT_TRUE(Read(back, b));
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.mData.mObservingPlacesListCount, 1);
  EXPECT_EQ(back.Place(0)->mObservingPlace_WIDE, QStringLiteral("Home"));
  EXPECT_EQ(back.Place(0)->mData.mGeoLongitudeDeg, 13.5);
  EXPECT_EQ(back.Place(0)->mData.mGeoLatitudeDeg, -45.25);
}

TEST(ObservingPlaces, EmptyNameAndZeroCountRead) {
  TClassObservingPlaces places(false);
  places.StorePlace(-1, 1, 2, QString());
  TClassObservingPlaces back(false);
  // The list starts with an entry of its own to show that reading replaces the content. If it
  // appended, the count below would be 2.
  back.StorePlace(-1, 7, 7, QStringLiteral("old"));
  ASSERT_TRUE(Read(back, Bytes(places)));
  ASSERT_EQ(back.Count(), 1);
  EXPECT_TRUE(back.Place(0)->mObservingPlace_WIDE.isEmpty());
  ASSERT_TRUE(Read(back, Hex(kEmptyPlaces)));
  EXPECT_EQ(back.Count(), 0);
}

// Every refused file leaves the list as it was.
TEST(ObservingPlaces, RefusedFilesLeaveTheListUnchanged) {
  TClassObservingPlaces two(false);
  two.StorePlace(-1, 1, 2, QStringLiteral("A"));
  two.StorePlace(-1, 3, 4, QStringLiteral("B"));
  const QByteArray good = Bytes(two);

  // Each variant differs from the good bytes in one respect, so a refusal can be put down to that
  // alone. Here the reader finds no third entry behind the second.
  QByteArray countThree = good;
  countThree[12] = 3;
  QByteArray otherMark = good;
  otherMark[3] = 'X';
  QByteArray version2 = good;
  version2[8] = 2;
  QByteArray entryVersion = good;
  // The first entry follows the 16-byte list head, and its version follows its own 8-byte mark: 16
  // + 8 = 24.
  entryVersion[16 + 8] = 2;
  QByteArray hugeCount = good;
  // Little-endian for 2147483647, the largest signed 32-bit value, far more entries than the
  // remaining bytes could hold.
  hugeCount.replace(12, 4, Hex("FFFFFF7F"));
  struct Case {
    const char* what;
    QByteArray bytes;
  } cases[] = {{"head says 3, holds 2", countThree},
               {"another mark", otherMark},
               {"list version 2", version2},
               {"entry version 2", entryVersion},
               {"count beyond the bytes left", hugeCount},
               {"cut in the last name", good.left(good.size() - 1)},
               {"cut in the head", good.left(15)}};
  for (const Case& c : cases) {
    TClassObservingPlaces list(false);
    // A failed read must not leave the entries read before the fault, nor an emptied list; this
    // entry would show either.
    list.StorePlace(-1, 9, 9, QStringLiteral("Mine"));
    EXPECT_FALSE(Read(list, c.bytes)) << c.what;
    ASSERT_EQ(list.Count(), 1) << c.what;
    EXPECT_EQ(list.Place(0)->mObservingPlace_WIDE, QStringLiteral("Mine")) << c.what;
  }
}

TEST(ObservingPlaces, StoreReplacesOnlyTheGivenEntry) {
  TClassObservingPlaces list(false);
  list.StorePlace(-1, 1, 1, QStringLiteral("X"));
  list.StorePlace(-1, 2, 2, QStringLiteral("X"));
  EXPECT_EQ(list.Names(), QStringList({"X", "X"}));
  // The entry is chosen by index, not by name: two places may share a name, and only the second
  // changes.
  list.StorePlace(1, 5, 6, QStringLiteral("X"));
  EXPECT_EQ(list.Place(0)->mData.mGeoLongitudeDeg, 1);
  EXPECT_EQ(list.Place(1)->mData.mGeoLongitudeDeg, 5);
  EXPECT_EQ(list.Place(1)->mData.mGeoLatitudeDeg, 6);
  EXPECT_EQ(list.mData.mObservingPlacesListCount, 2);
}

TEST(ImageStamps, StampLayoutAndRoundTrip) {
  TClassImageStamps stamps(false);
  stamps.StoreStamp(-1, QStringLiteral("A"), QStringLiteral("{\\rtf1 x}"));
  stamps.StoreStamp(-1, QStringLiteral("Zwei"), QString());
  const QByteArray b = Bytes(stamps);
  // The stamp bytes checked below start at 16 and take 18: 8 for the mark, 4 for the string mark,
  // 4 for the length and 2 for the one-character name.
  EXPECT_EQ(b.left(16).toHex(), Hex("07 2A2A49434C2A2A 01000000 02000000").toHex());
  // The stamp head is the mark alone: no version follows it.
  EXPECT_EQ(b.mid(16, 18).toHex(), Hex("07 2A2A4953442A2A 2A57532A 02000000 4100").toHex());
  TClassImageStamps back(false);
  ASSERT_TRUE(Read(back, b));
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Names(), QStringList({"A", "Zwei"}));
  EXPECT_EQ(back.Stamp(0)->mImageStampRichTextFormatString_WIDE, QStringLiteral("{\\rtf1 x}"));
  EXPECT_TRUE(back.Stamp(1)->mImageStampRichTextFormatString_WIDE.isEmpty());
  // Writing the list again gives the same bytes, so the round trip loses nothing, not even the
  // empty text of the second stamp.
  EXPECT_EQ(Bytes(back), b);
}

TEST(ImageStamps, TwelveByteStampHeadIsRefused) {
  TClassImageStamps one(false);
  one.StoreStamp(-1, QStringLiteral("A"), QStringLiteral("t"));
  QByteArray b = Bytes(one);
  // Offset 24 is 16 for the list head plus 8 for the stamp's mark, just where the name's string
  // mark has to stand.
  b.insert(24, Hex("01000000"));  // a version behind the mark
  TClassImageStamps list(false);
  list.StoreStamp(-1, QStringLiteral("Mine"), QString());
  EXPECT_FALSE(Read(list, b));
  EXPECT_EQ(list.Names(), QStringList({"Mine"}));
}

TEST(ImageStamps, StoringAnExistingStampChangesOnlyItsText) {
  TClassImageStamps list(false);
  list.StoreStamp(-1, QStringLiteral("S"), QStringLiteral("old"));
  // With an existing index the name passed in has no effect, so this call cannot rename a stamp.
  list.StoreStamp(0, QStringLiteral("ignored"), QStringLiteral("new"));
  EXPECT_EQ(list.Names(), QStringList({"S"}));
  EXPECT_EQ(list.Stamp(0)->mImageStampRichTextFormatString_WIDE, QStringLiteral("new"));
}

// The program-wide lists: start, end with backup, damaged files set aside.
class GlobalLists : public ::testing::Test {
 protected:
  testutil::TempFolder mFolder;
  QString Obs() const { return mFolder.file(QStringLiteral("Taliskor.OBS")); }
  QString Bak() const { return mFolder.file(QStringLiteral("Taliskor_OBS.BAK")); }
};

TEST_F(GlobalLists, MissingFileGivesAnEmptyFileAtOnce) {
  {
    TClassObservingPlaces places(true, mFolder.path());
    EXPECT_EQ(places.GlobalFile()->LoadResult(), TListFileLoad::Missing);
    EXPECT_EQ(mFolder.read(QStringLiteral("Taliskor.OBS")), Hex(kEmptyPlaces));
    TClassImageStamps stamps(true, mFolder.path());
    EXPECT_EQ(mFolder.read(QStringLiteral("Taliskor.ICL")), Hex(kEmptyStamps));
  }
  // No save is called in this test, yet the backup must exist once both lists have gone out of
  // scope.
  EXPECT_TRUE(QFileInfo::exists(mFolder.file(QStringLiteral("Taliskor_ICL.BAK"))));
}

TEST_F(GlobalLists, EndMovesTheOldFileToTheBackup) {
  mFolder.write(QStringLiteral("Taliskor_OBS.BAK"), "older backup");
  {
    TClassObservingPlaces places(true, mFolder.path());
    places.StorePlace(-1, 1, 2, QStringLiteral("Home"));
    EXPECT_TRUE(places.SaveGlobalFile());
  }
  // The backup holds the empty file created at the start, not \"older backup\". It would hold
  // \"Home\" if the end of the list, after the explicit save, had moved the file a second time.
  EXPECT_EQ(mFolder.read(QStringLiteral("Taliskor_OBS.BAK")), Hex(kEmptyPlaces));
  TClassObservingPlaces again(true, mFolder.path());
  EXPECT_EQ(again.GlobalFile()->LoadResult(), TListFileLoad::Loaded);
  EXPECT_EQ(again.Names(), QStringList({"Home"}));
}

TEST_F(GlobalLists, DamagedFileIsSetAsideNotOverwritten) {
  const QByteArray damaged = Hex("07 2A2A4F42532A2A 02000000 00000000");  // a newer version
  mFolder.write(QStringLiteral("Taliskor.OBS"), damaged);
  QString aside;
  {
    TClassObservingPlaces places(true, mFolder.path());
    EXPECT_EQ(places.GlobalFile()->LoadResult(), TListFileLoad::SetAside);
    // Copied out because the list is gone when the file is opened below; reading it that late also
    // shows that the list's end leaves it alone.
    aside = places.GlobalFile()->SetAsideName();
    EXPECT_EQ(places.Count(), 0);
    EXPECT_EQ(mFolder.read(QStringLiteral("Taliskor.OBS")), Hex(kEmptyPlaces));
  }
  QFile f(aside);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), damaged);
}

TEST_F(GlobalLists, EndWriteFailureIsReportedAndKeepsTheFile) {
  TClassObservingPlaces places(true, mFolder.path());
  places.StorePlace(-1, 1, 2, QStringLiteral("Home"));
  // A folder in place of the backup makes the rename fail.
  ASSERT_TRUE(QDir(mFolder.path()).mkdir(QStringLiteral("Taliskor_OBS.BAK")));
  // Something inside keeps the folder from being removed as an empty one to make room for the
  // backup.
  QFile(mFolder.file(QStringLiteral("Taliskor_OBS.BAK/x"))).open(QIODevice::WriteOnly);
  EXPECT_FALSE(places.SaveGlobalFile());
  // After the failed save the file still has its old content: the new place is in memory only.
  EXPECT_EQ(mFolder.read(QStringLiteral("Taliskor.OBS")), Hex(kEmptyPlaces));
}
