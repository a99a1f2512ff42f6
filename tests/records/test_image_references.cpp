// Image-reference side files: layout, IDs, appending, replacing, candidates
// for records without an ID, moving with the record file, and the copying and
// repair of references by measurement files.

#include "record_bytes.h"
#include "record_file_fixtures.h"

#include "base/paths.h"
#include "base/string_id.h"
#include "component_settings_test_util.h"
#include "records/record_file_save_as.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace recordfiles;

namespace {
class ImageReferences : public ::testing::Test {
 protected:
  // The failure setting outlives a single test, so it is reset even when an assertion leaves a
  // test early. Otherwise writes in later tests would fail too.
  void TearDown() override { SetRecordWriteFailureAfter(-1); }
  QString Path(const QString& name) const { return mDir.filePath(name); }
  QTemporaryDir mDir;
};

// The default frame sits on rounding halves (100.25 and 40.25 become 1002.5 and 402.5 in tenths)
// and the rotation is negative, so the ID test also pins rounding and the turn into 0 to 360
// degrees.
TClassConfigImageMeasurement Settings(const QString& image, double jd, double x = 100.25) {
  TClassConfigImageMeasurement s(kBody);
  s.mImageFileNameRelative_WIDE = image;
  s.mData.mJD = jd;
  s.mData.mUmrandung_xOrg = x;
  s.mData.mUmrandung_yOrg = 50;
  s.mData.mUmrandung_rOrg = 40.25;
  s.mData.mUmrandung_RotWinkelInRad = -M_PI / 2;
  s.mData.mUmrandung_Aspekt = 1.1;
  return s;
}

QByteArray SettingsBytes(const TClassConfigImageMeasurement& s) {
  TBinaryWriter w;
  s.WriteData(w);
  return w.Data();
}
}  // namespace

TEST_F(ImageReferences, IdSumsNameCodesFrameAndTime) {
  // 1*'a' + 2*'b' = 293; frame 1002 (1002.5 to even) + 500 + 402 (402.5 to even);
  // rotation 270 deg = 27000; aspect 100; time 451545500.
  const TClassConfigImageMeasurement s = Settings(QStringLiteral("ab"), 2451545.5);
  // The frame gives 1002 + 500 + 402 = 1904; with 293, 27000 and 100 that is 29297, and adding
  // 451545500 gives 451574797. In thousandths of a day the time is 2451545500, so its leading 2 is
  // not part of the sum.
  EXPECT_EQ(TClassImageMeasurementReferences::GenerateID(&s), 451574797u);
  EXPECT_EQ(TClassImageMeasurementReferences::GenerateID(nullptr), 0u);
  // GenerateID takes a pointer, and the cast to a const reference makes the temporary addressable;
  // it lives until the end of the full expression. Settings without an image name get 0, the ID of
  // records that have no reference.
  EXPECT_EQ(TClassImageMeasurementReferences::GenerateID(
                &static_cast<const TClassConfigImageMeasurement&>(Settings(QString(), 2451545.5))),
            0u);
}

// The first append creates m.imr and returns the checksum as the ID. The second finds the equal
// entry, succeeds as well and writes nothing, which the file size checked below proves.
TEST_F(ImageReferences, FirstAppendCreatesTheFileAndAnIdIsStoredOnce) {
  TClassImageMeasurementReferences refs(kBody, Path("m.mea"));
  EXPECT_EQ(refs.GetReferenceInfoFileName(), Path("m.imr"));
  EXPECT_FALSE(refs.IsValid());
  const TClassConfigImageMeasurement s = Settings(QStringLiteral("img\\a.png"), 2451545.5);
  uint32_t id = 0;
  EXPECT_TRUE(refs.AppendReferenceInfo(s, &id));
  EXPECT_EQ(id, TClassImageMeasurementReferences::GenerateID(&s));
  EXPECT_TRUE(refs.AppendReferenceInfo(s, &id));
  const QByteArray b = FileBytes(Path("m.imr"));
  const QByteArray block = SettingsBytes(s);
  // One head of 5 bytes plus one entry: mark at offset 5, body at 6, ID in 7 to 10, settings block
  // from 11. A second copy would add another 6 bytes and a block.
  ASSERT_EQ(b.size(), 5 + 6 + block.size());
  EXPECT_EQ(b.left(5), QByteArray("IMRI\x01"));
  EXPECT_EQ(b[5], 1);
  EXPECT_EQ(uint8_t(b[6]), kBody);
  EXPECT_EQ(recordbytes::Get<uint32_t>(b, 7), id);
  EXPECT_EQ(b.mid(11), block);
  TClassConfigImageMeasurement back(kBody);
  EXPECT_TRUE(refs.GetReferenceInfo(id, back));
  EXPECT_EQ(back.mImageFileNameRelative_WIDE, s.mImageFileNameRelative_WIDE);
  EXPECT_FALSE(refs.GetReferenceInfo(id + 1, back));
}

TEST_F(ImageReferences, OldParentFilesHaveNoSideFile) {
  for (const char* parent : {"o.mes", "o.sel", "o.cmt"}) {
    TClassImageMeasurementReferences refs(kBody, Path(parent));
    const TClassConfigImageMeasurement s = Settings(QStringLiteral("a.png"), 2451545.5);
    TClassConfigImageMeasurement back(kBody);
    EXPECT_FALSE(refs.AppendReferenceInfo(s));
    EXPECT_FALSE(refs.AppendReferenceInfo(7, s));
    EXPECT_FALSE(refs.SetReferenceInfo(7, s));
    EXPECT_FALSE(refs.GetReferenceInfo(7, back));
    EXPECT_FALSE(refs.IsValid());
  }
  EXPECT_EQ(FolderEntries(mDir.path()), QStringList());
}

TEST_F(ImageReferences, AnIdOfAnotherImageGivesTheNextFreeId) {
  TClassImageMeasurementReferences refs(kBody, Path("c.mea"));
  // Moving the frame 0.1 right and 0.1 down keeps the checksum.
  TClassConfigImageMeasurement first = Settings(QStringLiteral("a.png"), 2451545.5, 100.0);
  // In tenths the frame goes from 1000 + 500 to 1001 + 499, both 1500, while name, size, rotation
  // and time are the same. Different frames therefore share one checksum.
  TClassConfigImageMeasurement second = Settings(QStringLiteral("a.png"), 2451545.5, 100.1);
  second.mData.mUmrandung_yOrg -= 0.1;
  ASSERT_EQ(TClassImageMeasurementReferences::GenerateID(&first),
            TClassImageMeasurementReferences::GenerateID(&second));
  uint32_t id1 = 0, id2 = 0;
  ASSERT_TRUE(refs.AppendReferenceInfo(first, &id1));
  ASSERT_TRUE(refs.AppendReferenceInfo(second, &id2));
  EXPECT_EQ(id2, id1 + 1);
  TClassConfigImageMeasurement back(kBody);
  ASSERT_TRUE(refs.GetReferenceInfo(id2, back));
  EXPECT_DOUBLE_EQ(back.mData.mUmrandung_xOrg, 100.1);
  // With the list read again, second still computes id1, but that entry holds first. The search
  // has to compare contents and go on to id1 + 1, or each repeated append would add another copy.
  ASSERT_TRUE(refs.ReadReferenceInfoList());
  uint32_t again = 0;
  EXPECT_TRUE(refs.AppendReferenceInfo(second, &again));
  EXPECT_EQ(again, id2) << "the same image finds its own entry";
}

// The caller gives the IDs here; they are not computed from the settings. Setting ID 2 replaces
// the entry where it stands, and setting the unused ID 9 adds one at the end.
TEST_F(ImageReferences, SetReferenceInfoAppendsOrRewritesInOrder) {
  TClassImageMeasurementReferences refs(kBody, Path("s.wse"));
  for (int i = 1; i <= 3; ++i)
    ASSERT_TRUE(refs.AppendReferenceInfo(uint32_t(i), Settings(QString("i%1").arg(i), 2451545.0 + i)));
  ASSERT_TRUE(refs.SetReferenceInfo(2, Settings(QStringLiteral("changed"), 2451600.0)));
  ASSERT_TRUE(refs.SetReferenceInfo(9, Settings(QStringLiteral("nine"), 2451600.0)));
  TImageReferenceList all;
  bool end = false;
  ASSERT_TRUE(refs.ReadAllReferenceInfos(all, end));
  EXPECT_TRUE(end);
  ASSERT_EQ(all.size(), 4u);
  const char* expected[] = {"i1", "changed", "i3", "nine"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(all[size_t(i)]->mData.mImageMeasurement->mImageFileNameRelative_WIDE, expected[i]);
  EXPECT_EQ(FolderEntries(mDir.path()), QStringList{"s.imr"});
}

TEST_F(ImageReferences, AnUnreadableEntryStopsRewriteAndRepairAndKeepsTheFile) {
  TClassImageMeasurementReferences refs(kBody, Path("d.mea"));
  ASSERT_TRUE(refs.AppendReferenceInfo(1, Settings(QStringLiteral("one"), 2451545.0)));
  const qsizetype firstEnd = FileBytes(Path("d.imr")).size();
  ASSERT_TRUE(refs.AppendReferenceInfo(2, Settings(QStringLiteral("two"), 2451546.0)));
  ASSERT_TRUE(refs.AppendReferenceInfo(3, Settings(QStringLiteral("three"), 2451547.0)));
  QByteArray b = FileBytes(Path("d.imr"));
  b[firstEnd] = 7;  // the second entry's mark
  PutBytes(Path("d.imr"), b);
  // Entry 1 lies before the damage, yet the rewrite must refuse: it has to carry the later entries
  // over, and behind the unreadable second one the third would be lost. The repair gives up too,
  // and the bytes stay as they were.
  EXPECT_FALSE(refs.SetReferenceInfo(1, Settings(QStringLiteral("uno"), 2451545.0)));
  bool cancel = false;
  EXPECT_FALSE(refs.RepairReferences(Path("d.imr"), true, cancel));
  EXPECT_EQ(FileBytes(Path("d.imr")), b);
}

// The expected bytes come from one undisturbed run of the same call. Each pass then restores the
// old file and makes writing fail at a different point. A return of true must go with the complete
// new file, false with the complete old one.
TEST_F(ImageReferences, AnInterruptedRewriteLeavesTheOldOrTheNewFile) {
  TClassImageMeasurementReferences refs(kBody, Path("r.mea"));
  ASSERT_TRUE(refs.AppendReferenceInfo(1, Settings(QStringLiteral("one"), 2451545.0)));
  ASSERT_TRUE(refs.AppendReferenceInfo(2, Settings(QStringLiteral("two"), 2451546.0)));
  const QByteArray before = FileBytes(Path("r.imr"));
  ASSERT_TRUE(refs.SetReferenceInfo(1, Settings(QStringLiteral("uno"), 2451545.0)));
  const QByteArray after = FileBytes(Path("r.imr"));
  for (int n = 0; n < 4; ++n) {
    PutBytes(Path("r.imr"), before);
    SetRecordWriteFailureAfter(n);
    const bool ok = refs.SetReferenceInfo(1, Settings(QStringLiteral("uno"), 2451545.0));
    SetRecordWriteFailureAfter(-1);
    const QByteArray now = FileBytes(Path("r.imr"));
    EXPECT_TRUE(now == (ok ? after : before)) << n;
    EXPECT_EQ(FolderEntries(mDir.path()), QStringList{"r.imr"}) << n;
  }
}

TEST_F(ImageReferences, CandidatesWithinThreeSecondsNarrowToTheBestAgreement) {
  TClassImageMeasurementReferences refs(kBody, Path("k.mea"));
  const double jd = 2451545.5;
  // dt is in seconds, hence the division by 86400. The stored name has a folder and capitals and
  // must still match k.mea, so the file name is compared without its folder and without regard to
  // case.
  auto add = [&](uint32_t id, double dt, const char* channel, const char* measurer) {
    TClassConfigImageMeasurement s = Settings(QStringLiteral("x.png"), jd + dt / 86400.0);
    s.mMeaFileNameRelative_WIDE = QStringLiteral("sub\\K.MEA");
    s.mData.mColorChannel = TBildKanal(QByteArray(channel) == "red" ? 1 : 3);
    s.mAuswerter_WIDE = QString::fromLatin1(measurer);
    s.mBildInfo_WIDE = QStringLiteral("info");
    ASSERT_TRUE(refs.AppendReferenceInfo(id, s));
  };
  add(1, 1, "blue", "ABC");
  add(2, -2, "red", "XYZ");
  add(3, 4, "red", "XYZ");  // outside 3 s
  auto record = MakeRecord(Path("k.mea"), jd);
  auto* m = static_cast<TClassObjectPositionMeasurement*>(record.get());
  TImageReferenceList list;
  // Entries 1 and 2 lie 1 s and 2 s from the record; entry 3 lies 4 s away and is dropped.
  ASSERT_TRUE(refs.GetReferenceInfo(*record, Path("k.mea"), list));
  EXPECT_EQ(list.size(), 2u) << "nothing agrees: both candidates stay";
  m->mData.mChannel_ANSI.SetBytes("red");
  m->mData.mMeasurerCode_ANSI.SetBytes("XYZ");
  // Agreement counts for more than nearness in time: entry 2 matches red and XYZ and wins although
  // entry 1 is 1 s closer. The list is passed in filled and ends with one element, so the call
  // replaces its contents.
  ASSERT_TRUE(refs.GetReferenceInfo(*record, Path("k.mea"), list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->mData.mImageRefID, 2u);
  EXPECT_FALSE(refs.GetReferenceInfo(*record, Path("other.mea"), list));
  auto timing = MakeRecord(Path("k.cmt"), jd);
  EXPECT_FALSE(refs.GetReferenceInfo(*timing, Path("k.mea"), list));
}

TEST_F(ImageReferences, SideFilesMoveWithMeasurementAndSelectionFilesOnly) {
  TClassImageMeasurementReferences mea(kBody, Path("a.mea"));
  ASSERT_TRUE(mea.AppendReferenceInfo(1, Settings(QStringLiteral("one"), 2451545.0)));
  EXPECT_TRUE(mea.ExchangeFileName(Path("b.mea")));
  EXPECT_TRUE(QFile::exists(Path("b.imr")));
  EXPECT_FALSE(QFile::exists(Path("a.imr")));
  // The path b.pav leads to the same side-file name, b.imr, which now belongs to b.mea. Renaming
  // the .pav file must succeed without moving it, or the measurement file would lose its
  // references.
  TClassImageMeasurementReferences pav(kBody, Path("b.pav"));
  EXPECT_TRUE(pav.ExchangeFileName(Path("c.pav")));
  EXPECT_TRUE(QFile::exists(Path("b.imr")));
}

// Of the three records, one has a stored reference (11), one has none (0) and one names an ID the
// side file does not know (99). Records and references are judged separately: a missing reference
// is counted and named but does not stop the records.
TEST_F(ImageReferences, AttachingRecordsCopiesTheirReferencesAndReportsUnknownIds) {
  const QString from = Path("from.mea");
  const QString to = Path("to.mea");
  QFile::remove(from);
  {
    TClassObjectFileMEA source(kBody, from, false, true, false);
    ASSERT_TRUE(source.OpenObjectFile());
    ASSERT_TRUE(source.GetImageReferences()->AppendReferenceInfo(11, Settings(QStringLiteral("eleven"), kDay0)));
    for (uint32_t id : {11u, 0u, 99u}) ASSERT_TRUE(source.AppendObject(*MakeRecord(from, kDay0, id)));
    source.CloseObjectFile();
  }
  ASSERT_TRUE(WriteFixture(to, {}));
  TClassObjectFileMEA source(kBody, from, true, false, false);
  TClassObjectFileMEA target(kBody, to, false, false, false);
  TClassSelectionList all;
  // Both ends belong to the range and counting starts at 0, so this selects all three records. The
  // list of lost references counts from 1: index 2 is reported as 3.
  all.SetGlobalRange(0, 2);
  EXPECT_TRUE(target.AttachSelectedObjectsFrom(source, all)) << "the records themselves were appended";
  EXPECT_EQ(target.GetLength(), 3);
  EXPECT_EQ(target.GetFailedReferenceCopies(), 1) << "only the unknown ID 99 fails; ID 0 has nothing to copy";
  EXPECT_EQ(target.LostReferenceRecords(), std::vector<int32_t>{3}) << "named by its number in the source";
  // Saving the same records as a file of their own names the same loss.
  std::vector<int32_t> lost;
  EXPECT_EQ(SaveSelectedRecordsAs(source, all, Path("saved.mea"), &lost), TSaveSelectedResult::kSaved);
  EXPECT_EQ(lost, std::vector<int32_t>{3});
  TClassConfigImageMeasurement back(kBody);
  ASSERT_TRUE(target.GetImageReferences()->GetReferenceInfo(11, back));
  EXPECT_EQ(back.mImageFileNameRelative_WIDE, QStringLiteral("eleven"));
  // The copied settings must name the new measurement file, because the search for candidates
  // compares that name with the file of the record.
  EXPECT_TRUE(back.mMeaFileNameRelative_WIDE.endsWith(QStringLiteral("to.mea")));
  TClassObjectFileMEA old(kBody, Path("x.mes"), true, false, false);
  EXPECT_FALSE(target.AttachSelectedObjectsReferencesFrom(old, all));
}

// Record 1 is 10 s off its reference 5, record 2 has no ID, and record 3 names the unknown ID 77.
// The repair writes a new entry with the time of record 1 and gives the record its ID. Entry 5 is
// not changed, as other records may name it too.
TEST_F(ImageReferences, RepairGivesRecordsWithAMovedTimeANewIdAndReportsMissingReferences) {
  const QString name = Path("rep.mea");
  const QString image = Path("img.png");
  PutBytes(image, "png");
  QFile::remove(name);
  TClassConfigImageMeasurement s = Settings(image, kDay0 + 10.0 / 86400.0);
  s.mMeaFileNameRelative_WIDE = name;
  {
    TClassObjectFileMEA file(kBody, name, false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    ASSERT_TRUE(file.GetImageReferences()->AppendReferenceInfo(5, s));
    for (uint32_t id : {5u, 0u, 77u}) ASSERT_TRUE(file.AppendObject(*MakeRecord(name, kDay0 + (id == 77), id)));
    file.CloseObjectFile();
  }
  TClassObjectFileMEA file(kBody, name, false, false, false);
  QStringList protocol;
  TRecordTextContext config;
  config.text = [](TStringID id) {
    return id == _DlgConverting_27f ? QStringLiteral("Record %d: %s") : QStringLiteral("T%1").arg(int(id));
  };
  int valid = 0, repaired = 0, erroneous = 0;
  bool cancel = false, abortAll = false;
  ASSERT_TRUE(file.RepairReferencesAndSave(protocol, config, valid, repaired, erroneous, cancel, abortAll));
  // 2 + 1 + 1 is 4 for three records: the counts overlap and must not be added up to a number of
  // records.
  EXPECT_EQ(valid, 2);
  EXPECT_EQ(repaired, 1);
  EXPECT_EQ(erroneous, 1);
  ASSERT_EQ(protocol.size(), 2);
  EXPECT_EQ(protocol[1], QStringLiteral("Record 3: T%1").arg(int(_DlgRepair_35)));
  ASSERT_TRUE(file.OpenObjectFile());
  auto first = file.GetObjectPosition(0);
  file.CloseObjectFile();
  const uint32_t newId = static_cast<TClassObjectPositionMeasurement&>(*first).mData.mImageRefID;
  EXPECT_NE(newId, 5u);
  TClassConfigImageMeasurement back(kBody);
  ASSERT_TRUE(file.GetImageReferences()->GetReferenceInfo(newId, back));
  EXPECT_EQ(back.mData.mJD, kDay0);
  EXPECT_TRUE(file.GetImageReferences()->GetReferenceInfo(5, back)) << "the old entry stays";
}

namespace {
// A measurement file in the data folder whose one reference names an image
// that is gone from its folder but lies in two others.
class ReferenceTie : public comptest::DataFolderTest {
 protected:
  void SetUp() override {
    comptest::DataFolderTest::SetUp();
    File("one/img.png");
    File("two/img.png");
    mName = Abs("tie.mea");
    TClassConfigImageMeasurement s = Settings(QStringLiteral("gone/img.png"), kDay0);
    s.mMeaFileNameRelative_WIDE = AbsoluteToRelativePath(mName);
    TClassObjectFileMEA file(kBody, mName, false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    ASSERT_TRUE(file.GetImageReferences()->AppendReferenceInfo(5, s));
    ASSERT_TRUE(file.AppendObject(*MakeRecord(mName, kDay0, 5)));
    ASSERT_TRUE(file.CloseObjectFile());
  }
  // Each call opens the file anew, so the second repair works on what is on disk and not on the
  // state of the cancelled one. The texts carry %d and %s so that they can serve as templates for
  // protocol lines.
  bool Repair(bool& abortAll) {
    TClassObjectFileMEA file(kBody, mName, false, false, false);
    QStringList protocol;
    TRecordTextContext config;
    config.text = [](TStringID id) { return QStringLiteral("T%1 %d %s").arg(int(id)); };
    int valid = 0, repaired = 0, erroneous = 0;
    bool cancel = false;
    return file.RepairReferencesAndSave(protocol, config, valid, repaired, erroneous, cancel, abortAll);
  }
  // ID 5 is looked up after a successful repair as well: a new image path goes into the existing
  // entry, unlike a moved time, which gives a new ID.
  QString StoredImage() {
    TClassObjectFileMEA file(kBody, mName, true, false, false);
    TClassConfigImageMeasurement back(kBody);
    EXPECT_TRUE(file.GetImageReferences()->GetReferenceInfo(5, back));
    return back.mImageFileNameRelative_WIDE;
  }
  QString mName;
};
}  // namespace

// Several finds of a missing image are put to the user through the same
// re-allocation question as the settings' references: the chosen find is
// stored; a cancel stops the whole repair and changes nothing.
TEST_F(ReferenceTie, TheUserChoosesAmongSeveralFindsOrStopsTheRepair) {
  mAnswer = -1;
  bool abortAll = false;
  EXPECT_FALSE(Repair(abortAll));
  EXPECT_TRUE(abortAll);
  EXPECT_EQ(mQuestions, 1);
  EXPECT_EQ(StoredImage(), QStringLiteral("gone/img.png"));
  mAnswer = 1;
  abortAll = false;
  EXPECT_TRUE(Repair(abortAll));
  EXPECT_FALSE(abortAll);
  // The counter runs on over both repairs: one question before the cancel and one more here.
  EXPECT_EQ(mQuestions, 2);
  const QString chosen = StoredImage();
  EXPECT_TRUE(chosen.endsWith(QStringLiteral("img.png")) && !chosen.startsWith(QStringLiteral("gone")))
      << chosen.toStdString();
}
