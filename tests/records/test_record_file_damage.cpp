// Record files on damaged input and interrupted writes: cut files and wrong
// record counts of every kind are read without a crash, reported, and left
// unchanged on disk; a write that fails after any write call leaves the old
// file or the new one.

#include "record_bytes.h"
#include "record_file_fixtures.h"
#include "base/progress.h"
#include "records/record_file_damage.h"
#include "records/record_file_sort.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace recordfiles;

namespace {
const char* const kAllKinds[] = {"mea", "cmt", "wse", "pav", "mes", "zmp", "sel", "mit"};
const char* const kCurrentKinds[] = {"mea", "cmt", "wse", "pav"};

class RecordFileDamage : public ::testing::Test {
 protected:
  void TearDown() override { SetRecordWriteFailureAfter(-1); }
  QString Path(const QString& name) const { return mDir.filePath(name); }
  QTemporaryDir mDir;
};
}  // namespace

TEST_F(RecordFileDamage, EveryCutOfASmallFileOfEachKindReadsWhatItHoldsAndStaysUnchanged) {
  for (const char* ext : kAllKinds) {
    const QString name = Path(QStringLiteral("cut.") + ext);
    ASSERT_TRUE(WriteFixture(name, Days({0, 1, 2}))) << ext;
    const QByteArray whole = FileBytes(name);
    auto probe = CreateObjectFileForName(kBody, name, true, false, false);
    const int rs = probe->GetRecordSize();
    const int head = probe->IsHeaderLess() ? 0 : 812;
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
      const QByteArray bytes = whole.left(cut);
      PutBytes(name, bytes);
      {
        auto file = CreateObjectFileForName(kBody, name, false, false, false);
        const int held = cut < head ? 0 : int((cut - head) / rs);
        if (cut > 0 && cut < head) {
          EXPECT_FALSE(file->IsValid()) << ext << " cut " << cut;
        }
        if (file->IsValid()) {
          EXPECT_EQ(file->GetLength(), held) << ext << " cut " << cut;
          if (head && cut >= head && held < 3) {
            EXPECT_NE(file->GetCountCheck().mResult, TRecordCountCheck::kAgrees) << ext << " cut " << cut;
            EXPECT_EQ(file->GetCountCheck().mStoredCount, 3);
          }
          ASSERT_TRUE(file->OpenObjectFileForRead());
          for (int i = 0; i < file->GetLength(); ++i) EXPECT_TRUE(file->GetObjectPosition(i)) << ext << cut;
          EXPECT_FALSE(file->GetObjectPosition(held)) << ext << " cut " << cut;
          file->CloseObjectFile();
        }
      }
      EXPECT_EQ(FileBytes(name), bytes) << ext << " cut " << cut << ": reading changed the file";
    }
  }
}

TEST_F(RecordFileDamage, WrongStoredCountsAreClippedToTheRecordsHeldAndReported) {
  struct Case {
    int32_t stored;
    TRecordCountCheck::TResult result;
  } cases[] = {{1000, TRecordCountCheck::kCountTooLarge},
               {-5, TRecordCountCheck::kCountTooSmall},
               {1, TRecordCountCheck::kCountTooSmall},
               {INT32_MAX, TRecordCountCheck::kCountTooLarge}};
  for (const char* ext : kCurrentKinds) {
    const QString name = Path(QStringLiteral("count.") + ext);
    ASSERT_TRUE(WriteFixture(name, Days({0, 2, 1})));
    const QByteArray good = FileBytes(name);
    for (const Case& c : cases) {
      QByteArray bytes = good;
      recordbytes::Put<int32_t>(bytes, 40, c.stored);
      PutBytes(name, bytes);
      {
        auto file = CreateObjectFileForName(kBody, name, false, false, false);
        ASSERT_TRUE(file->IsValid()) << ext;
        EXPECT_EQ(file->GetLength(), 3) << ext << " " << c.stored;
        EXPECT_EQ(file->GetCountCheck().mResult, c.result) << ext << " " << c.stored;
        EXPECT_EQ(file->GetCountCheck().mStoredCount, c.stored);
        EXPECT_EQ(file->GetCountCheck().mRecordsInFile, 3);
        EXPECT_EQ(file->GetMaxJulianDate(), kDay0 + 2) << "dates come from the records";
        EXPECT_FALSE(file->IsSorted());
        const QString message = file->GetCountCheckMessage([](TStringID id) {
          return id == _RecordFileCountMismatch ? QStringLiteral("%s: %d claimed, %d held") : QString();
        });
        EXPECT_EQ(message, QStringLiteral("%1: %2 claimed, 3 held").arg(name).arg(c.stored));
      }
      EXPECT_EQ(FileBytes(name), bytes) << ext << ": reading changed the file";
      EXPECT_EQ(ReadDates(name), Days({0, 2, 1})) << ext;
    }
    // Appending to a file whose count was too small never overwrites a record.
    QByteArray bytes = good;
    recordbytes::Put<int32_t>(bytes, 40, 1);
    PutBytes(name, bytes);
    {
      auto file = CreateObjectFileForName(kBody, name, false, false, false);
      ASSERT_TRUE(file->OpenObjectFile());
      ASSERT_TRUE(file->AppendObject(*MakeRecord(name, kDay0 + 5)));
      file->CloseObjectFile();
    }
    EXPECT_EQ(ReadDates(name), Days({0, 2, 1, 5})) << ext;
  }
}

namespace {
// Runs op on a fresh copy of the fixture with the n-th write call failing,
// for every n until the op runs through, and checks that the file then holds
// the records before or after the op, never anything else.
void ExpectOldOrNew(const QString& name, const std::vector<double>& before, const std::vector<double>& after,
                    const std::function<bool(TClassObjectFileAbstract&)>& op) {
  const QString folder = QFileInfo(name).absolutePath();
  for (int n = 0;; ++n) {
    ASSERT_TRUE(WriteFixture(name, before));
    const QStringList entries = FolderEntries(folder);
    SetRecordWriteFailureAfter(n);
    bool ok = false;
    {
      auto file = CreateObjectFileForName(kBody, name, false, false, false);
      ok = file->OpenObjectFile() && op(*file);
      ok = file->CloseObjectFile() && ok;
    }
    const int calls = RecordWriteCallsSinceReset();
    SetRecordWriteFailureAfter(-1);
    const std::vector<double> now = ReadDates(name);
    EXPECT_TRUE(now == before || now == after) << name.toStdString() << " failing after " << n << " calls";
    EXPECT_EQ(FolderEntries(folder), entries) << "failing after " << n << " calls";
    if (n >= calls) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(now, after);
      return;
    }
  }
}
}  // namespace

TEST_F(RecordFileDamage, InterruptedWritesLeaveTheOldOrTheNewRecords) {
  for (const char* ext : {"mea", "mes", "wse"}) {
    const QString name = Path(QStringLiteral("crash.") + ext);
    ExpectOldOrNew(name, Days({0, 1, 2, 3}), Days({0, 1, 2, 3, 9}),
                   [&](TClassObjectFileAbstract& f) { return f.AppendObject(*MakeRecord(name, kDay0 + 9)); });
    ExpectOldOrNew(name, Days({0, 1, 2, 3}), Days({0, 9, 1, 2, 3}),
                   [&](TClassObjectFileAbstract& f) { return f.InsertObjectBefore(1, *MakeRecord(name, kDay0 + 9)); });
    ExpectOldOrNew(name, Days({0, 1, 2, 3}), Days({0, 3}), [](TClassObjectFileAbstract& f) {
      TClassSelectionList s;
      s.SetGlobalRange(1, 2);
      return f.DeleteObjects(s);
    });
    ExpectOldOrNew(name, Days({0, 1, 2, 3}), Days({0, 9, 2, 3}),
                   [&](TClassObjectFileAbstract& f) { return f.SetObjectPosition(1, *MakeRecord(name, kDay0 + 9)); });
    ExpectOldOrNew(name, Days({0, 1, 2, 3}), Days({0, 9, 2, 8}), [&](TClassObjectFileAbstract& f) {
      const auto a = MakeRecord(name, kDay0 + 9);
      const auto b = MakeRecord(name, kDay0 + 8);
      return f.SetObjectPositions({{1, a.get()}, {3, b.get()}});
    });
  }
}

TEST_F(RecordFileDamage, AFailedInsertOrDeleteLeavesTheFileByteForByte) {
  const QString name = Path("keep.mea");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1, 2})));
  const QByteArray before = FileBytes(name);
  SetRecordWriteFailureAfter(0);
  {
    TClassObjectFileMEA file(kBody, name, false, false, false);
    ASSERT_TRUE(file.OpenObjectFile());
    EXPECT_FALSE(file.InsertObjectBefore(0, *MakeRecord(name, kDay0 + 9)));
    TClassSelectionList s;
    s.SetGlobalRange(0, 1);
    EXPECT_FALSE(file.DeleteObjects(s));
    EXPECT_EQ(file.GetLength(), 3);
    SetRecordWriteFailureAfter(-1);
    auto r = file.GetObjectPosition(2);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetJulianDate(), kDay0 + 2);
    file.CloseObjectFile();
  }
  EXPECT_EQ(FileBytes(name), before);
}

namespace {
// Texts that show their placeholders' values plainly.
QString DamageText(TStringID id) {
  switch (id) {
    case _RecordFileCountMismatch: return QStringLiteral("count %s %d/%d");
    case _RecordFilePartialRecord: return QStringLiteral("cut %s %d");
    case _RecordFileRefusedRecords: return QStringLiteral("refused %s: %s");
    case _RecordFileClampedTexts: return QStringLiteral("texts %s: %s");
    case _RecordFileMoreRecords: return QStringLiteral(" +%d");
    default: return QString();
  }
}
}  // namespace

// Each kind of damage is named once, in one message, and the file is left as
// it was; the records present are read.
TEST_F(RecordFileDamage, EveryDamageOfAMeasurementFileIsNamedInOneMessage) {
  const QString name = Path("damaged.mea");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1, 2, 3})));
  QByteArray bytes = FileBytes(name);
  const int record = 182, at = kObjectFileHeaderSize;
  bytes[at + 1 * record + 2] = char(_Saturn);  // record 2: another body
  bytes[at + 2 * record + 53] = char(40);      // record 3: object ID longer than its 16 characters
  recordbytes::Put<int32_t>(bytes, 40, 1000);  // a stored count far too large
  bytes += QByteArray(50, 'x');                // and a cut record at the end
  PutBytes(name, bytes);
  auto file = CreateObjectFileForName(kBody, name, false, false, false);
  ASSERT_TRUE(file->IsValid());
  EXPECT_EQ(file->GetLength(), 4);
  const TRecordFileDamage damage = CheckRecordFile(*file);
  EXPECT_TRUE(damage.Any());
  EXPECT_EQ(damage.mRefused, std::vector<int32_t>{2});
  EXPECT_EQ(damage.mClampedTexts, std::vector<int32_t>{3});
  const QString shown = QDir::toNativeSeparators(name);
  EXPECT_EQ(RecordFileDamageMessage(*file, damage, DamageText),
            QStringLiteral("count %1 1000/4\ncut %1 50\nrefused %1: 2\ntexts %1: 3").arg(shown));
  // The date range comes from the records the file may hold.
  EXPECT_EQ(file->GetMaxJulianDate(), kDay0 + 3);
  EXPECT_EQ(ReadDates(name), (std::vector<double>{kDay0, -1, kDay0 + 2, kDay0 + 3}));  // -1: refused
  file.reset();
  EXPECT_EQ(FileBytes(name), bytes) << "reading changed the file";
}

TEST_F(RecordFileDamage, AnUndamagedFileGivesNoMessageAndLongListsAreCut) {
  const QString name = Path("fine.wse");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1})));
  auto file = CreateObjectFileForName(kBody, name, true, false, false);
  const TRecordFileDamage damage = CheckRecordFile(*file);
  EXPECT_FALSE(damage.Any());
  EXPECT_TRUE(RecordFileDamageMessage(*file, damage, DamageText).isEmpty());
  EXPECT_EQ(RecordNumberList({1, 2, 3, 4, 5}, DamageText, 3), QStringLiteral("1, 2, 3 +2"));
  EXPECT_EQ(RecordNumberList({7}, DamageText, 3), QStringLiteral("7"));
}

// Old Jupiter records with the outdated System III tag are refused by every
// read: a file of nothing else holds no record, with or without its entry in
// the observer list, and takes no date range from them.
TEST_F(RecordFileDamage, AFileOfRefusedOldRecordsHoldsNone) {
  for (bool withListEntry : {true, false}) {
    const QString name = Path("OLD.mes");
    ASSERT_TRUE(WriteFixture(name, Days({0, 1})));
    QByteArray bytes = FileBytes(name);
    for (int r = 0; r < 2; ++r) bytes[r * 70 + 1] = '4';  // "v4": outdated for Jupiter
    PutBytes(name, bytes);
    if (!withListEntry) QFile::remove(Path("LIST_MES.BEO"));
    auto file = CreateObjectFileForName(kBody, name, true, false, false);
    EXPECT_EQ(file->GetLength(), 0) << withListEntry;
    EXPECT_FALSE(file->IsValid()) << withListEntry;
    TProgress progress;
    const TSortResult sorted = file->SortChronologically(_scJD, _scNoCriterion, _scNoCriterion, progress);
    EXPECT_FALSE(sorted.mOk) << withListEntry;
    file.reset();
    EXPECT_EQ(FileBytes(name), bytes) << withListEntry;
  }
}

// A refused record among good ones keeps its place but stops a sort, which
// names it and leaves the file alone.
TEST_F(RecordFileDamage, ASortRefusesAFileWithARefusedRecordAndNamesIt) {
  const QString name = Path("mixed.mes");
  ASSERT_TRUE(WriteFixture(name, Days({2, 1, 0})));
  QByteArray bytes = FileBytes(name);
  bytes[1 * 70 + 1] = '4';
  PutBytes(name, bytes);
  auto file = CreateObjectFileForName(kBody, name, false, false, false);
  ASSERT_TRUE(file->IsValid());
  EXPECT_EQ(file->GetLength(), 3);
  EXPECT_EQ(file->GetMinJulianDate(), kDay0);
  EXPECT_EQ(file->GetMaxJulianDate(), kDay0 + 2);
  EXPECT_EQ(CheckRecordFile(*file).mRefused, std::vector<int32_t>{2});
  TProgress progress;
  const TSortResult sorted = file->SortChronologically(_scJD, _scNoCriterion, _scNoCriterion, progress);
  EXPECT_FALSE(sorted.mOk);
  EXPECT_EQ(sorted.mRecordIndex, 1);
  file.reset();
  EXPECT_EQ(FileBytes(name), bytes);
}
