/*
 * Checks TFileWatch against real files in a temporary folder. A Watched creates the file, puts a
 * watch on it and counts the FileChanged and FileGone signals; the tests then touch the folder and
 * run the event loop until a count moves or a quiet time has passed. That something does not
 * happen is shown by running events for longer than kCoalesceMs and finding the count unchanged.
 */
#include "base/file_watch.h"

#include "test_util.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates the file if it does not exist. The bytes are in the file once the call returns, because
// f closes at its end.
void Append(const QString& name, const QByteArray& bytes) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write(bytes);
}

struct Watched {
  QTemporaryDir dir;
  QString file = dir.filePath("a.mea");
  QObject owner;
  TFileWatch* watch = nullptr;
  struct Count {
    int n = 0;
    int count() const { return n; }
  };
  std::unique_ptr<Count> changed = std::make_unique<Count>(), gone = std::make_unique<Count>();

  Watched() {
    // The file has to exist before the watch is made, so that its creation is not among the
    // changes counted.
    Append(file, "x");
    watch = new TFileWatch(file, &owner);
    QObject::connect(watch, &TFileWatch::FileChanged, [c = changed.get()] { ++c->n; });
    QObject::connect(watch, &TFileWatch::FileGone, [c = gone.get()] { ++c->n; });
  }
};

}  // namespace

TEST(FileWatch, AppendsAndReplacesByRenameAreNoticed) {
  Watched w;
  Append(w.file, "more");
  ASSERT_TRUE(testutil::WaitFor([&] { return w.changed->count() >= 1; }));

  // A rewrite through a temporary file and a rename, then an append to the new file.
  const QString temp = w.dir.filePath("a.mea.tmp");
  Append(temp, "new");
  // QDir::rename does not replace an existing file, so the old one is removed first. The name is
  // missing for a moment, which must not count as gone: the last line expects no FileGone.
  ASSERT_TRUE(QDir().rename(temp, w.file + ".x") && QFile::remove(w.file) && QDir().rename(w.file + ".x", w.file));
  const int afterRename = w.changed->count();
  ASSERT_TRUE(testutil::WaitFor([&] { return w.changed->count() > afterRename; }));
  // Lets late notices of the rename run out, so that the next count can rise through the append
  // alone.
  testutil::ProcessEventsFor(TFileWatch::kCoalesceMs + 200);
  const int beforeAppend = w.changed->count();
  Append(w.file, "again");
  EXPECT_TRUE(testutil::WaitFor([&] { return w.changed->count() > beforeAppend; }));
  EXPECT_EQ(w.gone->count(), 0);
}

TEST(FileWatch, ManyWritesComeAsOneNotice) {
  Watched w;
  for (int i = 0; i < 20; ++i) Append(w.file, "r");
  ASSERT_TRUE(testutil::WaitFor([&] { return w.changed->count() >= 1; }));
  testutil::ProcessEventsFor(TFileWatch::kCoalesceMs + 300);
  EXPECT_EQ(w.changed->count(), 1);
}

TEST(FileWatch, DeletedOrRenamedFileIsGoneOnce) {
  for (const bool rename : {false, true}) {
    Watched w;
    if (rename) {
      ASSERT_TRUE(QDir().rename(w.file, w.dir.filePath("b.mea")));
    } else
      ASSERT_TRUE(QFile::remove(w.file));
    ASSERT_TRUE(testutil::WaitFor([&] { return w.gone->count() == 1; })) << rename;
    // A further change in the same folder must not bring a second notice.
    Append(w.dir.filePath("other.txt"), "x");
    testutil::ProcessEventsFor(TFileWatch::kCoalesceMs + 500);
    EXPECT_EQ(w.gone->count(), 1);
    EXPECT_EQ(w.changed->count(), 0);
  }
}

TEST(FileWatch, ChangesWhileSuspendedGiveOneNoticeAfterResume) {
  Watched w;
  w.watch->Suspend();
  w.watch->Suspend();
  Append(w.file, "sorted");
  testutil::ProcessEventsFor(TFileWatch::kCoalesceMs + 500);
  EXPECT_EQ(w.changed->count(), 0);
  w.watch->Resume();
  testutil::ProcessEventsFor(TFileWatch::kCoalesceMs + 200);
  EXPECT_EQ(w.changed->count(), 0);  // still suspended once
  w.watch->Resume();
  ASSERT_TRUE(testutil::WaitFor([&] { return w.changed->count() == 1; }));
}

TEST(FileWatch, FileInASubfolderCausesNothing) {
  Watched w;
  ASSERT_TRUE(QDir(w.dir.path()).mkdir("sub"));
  testutil::ProcessEventsFor(TFileWatch::kCoalesceMs + 500);  // the new folder itself is an entry of the folder
  const int before = w.changed->count();
  Append(w.dir.filePath("sub/c.mea"), "x");
  testutil::ProcessEventsFor(TFileWatch::kCoalesceMs + 500);
  EXPECT_EQ(w.changed->count(), before);
}

TEST(FileWatch, DestroyedWithItsOwner) {
  auto w = std::make_unique<Watched>();
  QPointer<TFileWatch> watch = w->watch;
  w.reset();
  EXPECT_TRUE(watch.isNull());
}
