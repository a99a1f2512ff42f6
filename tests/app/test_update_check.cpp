/*
 * Tests the release check and the model data update from the pure text functions up to whole runs
 * over HTTP. The first tests feed version texts, addresses and file contents directly; the next
 * group installs a prepared Orbel_update.dat over Orbel.dat in a temporary folder, including a
 * folder that refuses changes. The last group fetches from a small local server. FakeUi records
 * questions, messages and opened addresses, and the outcomes arrive through the event loop, so the
 * tests keep it running with WaitFor.
 */
#include "app/update_check.h"

#include "app/model_data_file.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

namespace {

// --- Fixtures ---

QByteArray ModelData(int version) {
  QByteArray d = "! model data\r\n";
  // Version 0 leaves the number line out, which gives a valid file without a version.
  if (version > 0) d += "# " + QByteArray::number(version) + "\r\n";
  d += "WC1RS STrZ 19000101 MAX 20240101 40.5 2 -0.05 -22.5\r\n";
  d += "DC BAR NEB 20050101 20051231 20050601 120 3 0.1\r\n";
  return d;
}

// A small HTTP/1.1 server on 127.0.0.1 answering fixed resources.
class TinyHttpServer {
 public:
  struct Resource {
    int status = 200;
    QByteArray body;
    // A value larger than the body makes the client see a connection that ends too early.
    qint64 announcedLength = -1;  // -1: the body's length
  };

  TinyHttpServer() {
    // Port 0 lets the system choose a free port, which Address() then reports.
    EXPECT_TRUE(mServer.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&mServer, &QTcpServer::newConnection, [this] {
      // Takes every connection that is waiting, not just one per signal.
      while (QTcpSocket* socket = mServer.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(mServer.serverPort()); }
  void Set(const QString& path, Resource r) { mResources[path] = std::move(r); }
  int Requests() const { return mRequests; }

 private:
  void Serve(QTcpSocket* socket) {
    // A request may arrive in several pieces, so the bytes are collected per socket and answered
    // only once the blank line after the headers is there.
    QByteArray& buffer = mBuffers[socket];
    buffer += socket->readAll();
    if (!buffer.contains("\r\n\r\n")) return;
    ++mRequests;
    // The second word of the request line is the path: "GET /a HTTP/1.1" gives "/a".
    const QString path = QString::fromLatin1(buffer.split(' ').value(1));
    // The reference buffer is invalid from here on, so the path has to be copied out first.
    // Removing the entry also means that a later socket at the same address starts empty.
    mBuffers.remove(socket);
    const auto it = mResources.constFind(path);
    // A path that was never set is answered with 404.
    const Resource r = it != mResources.constEnd() ? *it : Resource{404, "missing", -1};
    const qint64 length = r.announcedLength >= 0 ? r.announcedLength : r.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + (r.status == 200 ? " OK" : " Error") + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
    socket->write(head + r.body);
    // Qt sends what is still waiting to be written before it closes the connection.
    socket->disconnectFromHost();
  }

  QTcpServer mServer;
  QHash<QString, Resource> mResources;
  QHash<QTcpSocket*, QByteArray> mBuffers;
  int mRequests = 0;
};

class FakeUi : public TUpdateUserInterface {
 public:
  // The menu and settings texts carry the ampersands, dots and colon of real labels, so a test can
  // see whether they are removed. Other texts become T and the id, which lets the tests name the
  // expected message, as in "T0|T2978".
  QString Text(TStringID id) override {
    switch (id) {
      case _DlgUpdateChecker_02: return QStringLiteral("New release %s?");
      case _UpdateOrbelDat_NoServer: return QStringLiteral("No server; set it in %s > %s on %s: %s");
      case _MainMenu2: return QStringLiteral("&Program");
      case _MainMenuSettings: return QStringLiteral("&Settings...");
      case _DlgProgramSettings34: return QStringLiteral("Options");
      case _DlgProgramSettings_UpdateServer: return QStringLiteral("&Update server:");
      default: return QStringLiteral("T%1").arg(int(id));
    }
  }
  // Caption and text are joined with a bar so that one comparison covers both.
  bool AskYesNo(const QString& caption, const QString& text) override {
    questions << caption + QLatin1Char('|') + text;
    return answer;
  }
  void ShowInformation(const QString& caption, const QString& text) override {
    messages << caption + QLatin1Char('|') + text;
  }
  void OpenUrl(const QUrl& url) override { opened << url; }

  bool answer = true;
  QStringList questions;
  QStringList messages;
  QList<QUrl> opened;
};

// Handles events between two looks at the condition, since timers and the network on this thread
// would otherwise stand still. The condition is tested first, so one that already holds returns
// without handling events; after ms milliseconds the result is false.
bool WaitFor(const std::function<bool()>& done, int ms = 15000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// --- Version texts ---

TEST(UpdateCheck, ReleaseNumbersFromText) {
  // The number is major * 10000 + minor * 100 + patch: 3.10.0 gives 31000 and so ranks above 3.9.9
  // with 30909, which a comparison of the texts would get wrong. Text that is not exactly three
  // plain numbers gives -1.
  const std::pair<const char*, int> cases[] = {
      {"3.4.0", 30400}, {"3.4.1", 30401}, {"3.10.0", 31000}, {"3.9.9", 30909}, {"0.0.1", 1},
      {"v3.4.1", -1},   {"3.4", -1},      {".3.4", -1},      {"3..4", -1},     {"3.4.1a", -1},
      {"3.4.1.2", -1},  {"", -1},         {"3. 4.1", -1},    {"a.b.c", -1},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(ReleaseNumberFromText(QString::fromLatin1(text)), number) << text;
}

TEST(UpdateCheck, OffersTheDownloadPageOnlyForANewerRelease) {
  // An unreadable number on either side means no question, also when the running version is the
  // unreadable one.
  const struct {
    const char* running;
    const char* published;
    bool asked;
  } cases[] = {
      {"3.4.0", "3.4.1", true},   {"3.4.0", "3.4.0", false}, {"3.4.0", "3.3.9", false},   {"3.9.9", "3.10.0", true},
      {"3.4.0", "x3.4.1", false}, {"3.4.0", "3.5", false},   {"garbage", "3.4.1", false},
  };
  for (const auto& c : cases) {
    FakeUi ui;
    const TUpdateSettings s{QStringLiteral("https://example.org/base/"), QString::fromLatin1(c.running), {}};
    EXPECT_EQ(OfferNewerRelease(s, QString::fromLatin1(c.published), &ui), c.asked) << c.running << " " << c.published;
    if (c.asked) {
      ASSERT_EQ(ui.questions.size(), 1);
      EXPECT_TRUE(ui.questions[0].endsWith(QStringLiteral("New release ") + c.published + "?"));
      ASSERT_EQ(ui.opened.size(), 1);
      // The base address ends in a slash and the result still has just one before the page name.
      EXPECT_EQ(ui.opened[0].toString(), QStringLiteral("https://example.org/base/taliskor_download.htm"));
    } else {
      EXPECT_TRUE(ui.questions.isEmpty());
    }
  }
}

TEST(UpdateCheck, ServerAddressMustBeAnHttpsAddress) {
  EXPECT_FALSE(UpdateResourceUrl(QString(), kUpdateVersionPath).isValid());
  EXPECT_FALSE(UpdateResourceUrl(QStringLiteral("   "), kUpdateVersionPath).isValid());
  EXPECT_FALSE(UpdateResourceUrl(QStringLiteral("ftp://host"), kUpdateVersionPath).isValid());
  EXPECT_FALSE(UpdateResourceUrl(QStringLiteral("file:///etc"), kUpdateVersionPath).isValid());
  // Plain http would let anyone on the way replace the model data file.
  EXPECT_FALSE(UpdateResourceUrl(QStringLiteral("http://host"), kUpdateVersionPath).isValid());
  // The scheme is compared without regard to case: HTTP is refused like http, and HTTPS below is
  // accepted and comes out in lower case.
  EXPECT_FALSE(UpdateResourceUrl(QStringLiteral("HTTP://host/base"), kUpdateModelDataPath).isValid());
  EXPECT_EQ(UpdateResourceUrl(QStringLiteral("HTTPS://host/base/"), kUpdateModelDataPath).toString(),
            QStringLiteral("https://host/base/astro/taliskor/Orbel.dat"));
  EXPECT_EQ(UpdateResourceUrl(QStringLiteral("https://host:8443"), kUpdateModelDataPath).toString(),
            QStringLiteral("https://host:8443/astro/taliskor/Orbel.dat"));
}

// --- Model data files ---

TEST(ModelDataFile, VersionLine) {
  // The first line with a number after the # counts, so 57 wins over 58; a # followed by words is
  // passed over, and a file without such a line has version 0.
  const struct {
    QStringList lines;
    int version;
  } cases[] = {
      {{"! x", "  # 57  ", "# 58"}, 57},
      {{"#comment", "#58"}, 58},
      {{"WC RS ..."}, 0},
      {{}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ModelDataVersion(c.lines), c.version) << c.lines.join('/').toStdString();
}

TEST(ModelDataFile, ValidityRejectsCutOffAndForeignFiles) {
  const QByteArray good = ModelData(57);
  EXPECT_TRUE(IsValidModelDataText(good));
  EXPECT_TRUE(IsValidModelDataText("wc rs strz min max 20000101 1 2 0.1\n"));  // lower case, no latitude
  // The last 20 bytes are "20050601 120 3 0.1" and the line end, so the final record stops after
  // its second date. The record before it is intact, which shows that one bad record rejects the
  // whole file.
  EXPECT_FALSE(IsValidModelDataText(good.left(good.size() - 20)));             // cut inside the last record
  EXPECT_FALSE(IsValidModelDataText("<html><body>Not found</body></html>\n"));
  EXPECT_FALSE(IsValidModelDataText("# 60\n! only comments\n"));                   // no record at all
  EXPECT_FALSE(IsValidModelDataText("WC RS STRZ 20050101 20040101 MAX 1 2 0\n"));  // start after end
  EXPECT_FALSE(IsValidModelDataText("WC RS STRZ 2005 MAX MAX 1 2 0\n"));
  EXPECT_FALSE(IsValidModelDataText("WC RS STRZ MIN MAX MAX 1 7 0\n"));  // system
  // The length is given because the data starts with a zero byte, where a plain C string would end
  // at once.
  EXPECT_FALSE(IsValidModelDataText(QByteArray("\x00\x01\x02\xFF garbage\n", 13)));
}

class ModelDataInstall : public ::testing::Test {
 protected:
  void Put(const QString& name, const QByteArray& bytes) { ASSERT_TRUE(mData.write(name, bytes)); }
  // Runs the install and waits for its outcome, which may come after the retry pause.
  TModelDataUpdateOutcome Install(bool quiet, int retryDelayMs = 10) {
    // Pending marks that no outcome has come yet. The callback may run inside the call or later
    // from the retry timer, and it writes to this local variable, so the function must not return
    // before WaitFor has seen a result.
    TModelDataUpdateOutcome outcome = TModelDataUpdateOutcome::Pending;
    QObject context;
    InstallModelDataUpdate(
        mData.path(), quiet, &mUi, mCanTerminate, &context, [&outcome](TModelDataUpdateOutcome o) { outcome = o; },
        retryDelayMs);
    EXPECT_TRUE(WaitFor([&outcome] { return outcome != TModelDataUpdateOutcome::Pending; }));
    return outcome;
  }
  testutil::TempFolder mData;
  FakeUi mUi;
  // False while a retry is still to come and true again once the install has ended.
  std::atomic<bool> mCanTerminate{true};
};

TEST_F(ModelDataInstall, NewerVersionReplacesQuietly) {
  Put("Orbel.dat", ModelData(57));
  Put("Orbel_update.dat", ModelData(58));
  EXPECT_EQ(Install(true), TModelDataUpdateOutcome::Replaced);
  EXPECT_EQ(mData.read("Orbel.dat"), ModelData(58));
  EXPECT_FALSE(QFile::exists(mData.file("Orbel_update.dat")));
  EXPECT_TRUE(mCanTerminate);
  EXPECT_TRUE(mUi.questions.isEmpty());
  EXPECT_TRUE(mUi.messages.isEmpty());
}

TEST_F(ModelDataInstall, SameOrNoVersionLeavesTheCurrentFile) {
  // ModelData(0) has no version line, so a valid download without a number counts as not newer,
  // just like one with the same number.
  for (int fetched : {57, 0}) {
    Put("Orbel.dat", ModelData(57));
    Put("Orbel_update.dat", ModelData(fetched));
    EXPECT_EQ(Install(false), TModelDataUpdateOutcome::NotNewer) << fetched;
    EXPECT_EQ(mData.read("Orbel.dat"), ModelData(57));
    EXPECT_FALSE(QFile::exists(mData.file("Orbel_update.dat")));
  }
  // One message for each of the two passes.
  EXPECT_EQ(mUi.messages, (QStringList{"T0|T2978", "T0|T2978"}));
}

TEST_F(ModelDataInstall, AnswerNoKeepsBothFiles) {
  Put("Orbel.dat", ModelData(57));
  Put("Orbel_update.dat", ModelData(58));
  mUi.answer = false;
  EXPECT_EQ(Install(false), TModelDataUpdateOutcome::Declined);
  EXPECT_EQ(mUi.questions, QStringList{"T0|T2977"});
  EXPECT_EQ(mData.read("Orbel.dat"), ModelData(57));
  // After a No the download stays in the folder, unlike one that is not newer or is broken.
  EXPECT_EQ(mData.read("Orbel_update.dat"), ModelData(58));
}

TEST_F(ModelDataInstall, MissingCurrentFileEndsWithoutMessage) {
  Put("Orbel_update.dat", ModelData(58));
  EXPECT_EQ(Install(false), TModelDataUpdateOutcome::CurrentUnreadable);
  // Without a current file there is no version to compare with, so the download is neither
  // installed nor removed.
  EXPECT_TRUE(QFile::exists(mData.file("Orbel_update.dat")));
  EXPECT_FALSE(QFile::exists(mData.file("Orbel.dat")));
  EXPECT_TRUE(mUi.messages.isEmpty());
}

TEST_F(ModelDataInstall, BrokenDownloadNeverReplaces) {
  Put("Orbel.dat", ModelData(57));
  QByteArray broken = ModelData(99);
  // The version line still says 99, which is above 57, so only the check of the contents can stop
  // this file. The cut leaves the last record ending inside its second date.
  broken.chop(25);
  Put("Orbel_update.dat", broken);
  EXPECT_EQ(Install(true), TModelDataUpdateOutcome::InvalidDownload);
  EXPECT_EQ(mData.read("Orbel.dat"), ModelData(57));
  EXPECT_FALSE(QFile::exists(mData.file("Orbel_update.dat")));
}

// Makes a folder refuse new entries, even to a superuser where the file
// system allows the immutable flag; false when neither way works here.
bool LockFolder(const QString& folder, bool lock) {
  if (!lock) {
    // The immutable flag has to go first, as the permissions cannot be changed while it is set.
    // The result is ignored because the flag is often not set at all.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
  }
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
  // Tries to create a file, since permissions alone do not hold back a superuser. The folder name
  // must end with a separator, or the probe would land beside the folder.
  if (!QFile(folder + QStringLiteral("probe")).open(QIODevice::WriteOnly)) return true;
  // The probe has to be deleted before the flag is set; afterwards the folder allows no removal.
  QFile::remove(folder + QStringLiteral("probe"));
  if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0) return false;
  return !QFile(folder + QStringLiteral("probe")).open(QIODevice::WriteOnly);
}

// The model data file in use (#57) and a fetched newer one (#58) in a folder
// that then refuses the replacement; false when it cannot be locked here.
bool PutBothFilesAndLockTheFolder(testutil::TempFolder& data) {
  // Both files must be in place before the lock, which would refuse them too.
  EXPECT_TRUE(data.write("Orbel.dat", ModelData(57)));
  EXPECT_TRUE(data.write("Orbel_update.dat", ModelData(58)));
  if (LockFolder(data.path(), true)) return true;
  // A partial lock is undone, so that the temporary folder can be written and removed again.
  LockFolder(data.path(), false);
  return false;
}

TEST_F(ModelDataInstall, FailedReplacementIsRetriedAndKeepsBothFiles) {
  if (!PutBothFilesAndLockTheFolder(mData)) GTEST_SKIP() << "no way to make a folder read-only here";
  QElapsedTimer t;
  t.start();
  const TModelDataUpdateOutcome outcome = Install(true);
  const qint64 elapsed = t.elapsed();
  // Unlocked before the checks, so that the folder can be cleared whatever they find.
  LockFolder(mData.path(), false);
  EXPECT_EQ(outcome, TModelDataUpdateOutcome::ReplaceFailed);
  EXPECT_GE(elapsed, 10);  // the retry waited
  EXPECT_EQ(mData.read("Orbel.dat"), ModelData(57));
  EXPECT_EQ(mData.read("Orbel_update.dat"), ModelData(58));
  EXPECT_TRUE(mCanTerminate);
}

TEST_F(ModelDataInstall, RetryPauseKeepsTheEventLoopRunning) {
  if (!PutBothFilesAndLockTheFolder(mData)) GTEST_SKIP() << "no way to make a folder read-only here";
  TModelDataUpdateOutcome outcome = TModelDataUpdateOutcome::Pending;
  QObject context;
  InstallModelDataUpdate(
      mData.path(), true, &mUi, mCanTerminate, &context, [&outcome](TModelDataUpdateOutcome o) { outcome = o; }, 300);
  // The first replacement failed; the pause runs on a timer, not in a sleep.
  EXPECT_EQ(outcome, TModelDataUpdateOutcome::Pending);
  EXPECT_FALSE(mCanTerminate);
  bool eventsRan = false;
  // Runs on the first pass of the event loop, well before the 300 ms are over, so the retry finds
  // the folder open and succeeds. A pause that blocked the thread would retry against the locked
  // folder.
  QTimer::singleShot(0, &context, [&] {
    eventsRan = true;
    LockFolder(mData.path(), false);  // the retry may now succeed
  });
  EXPECT_TRUE(WaitFor([&outcome] { return outcome != TModelDataUpdateOutcome::Pending; }));
  // Unlocks once more in case the timer above never ran.
  LockFolder(mData.path(), false);
  EXPECT_TRUE(eventsRan);
  EXPECT_EQ(outcome, TModelDataUpdateOutcome::Replaced);
  EXPECT_EQ(mData.read("Orbel.dat"), ModelData(58));
  EXPECT_FALSE(QFile::exists(mData.file("Orbel_update.dat")));
  EXPECT_TRUE(mCanTerminate);
}

TEST_F(ModelDataInstall, ContextGoneDuringThePauseEndsQuietly) {
  if (!PutBothFilesAndLockTheFolder(mData)) GTEST_SKIP() << "no way to make a folder read-only here";
  bool called = false;
  {
    // The context is destroyed at the end of this block, before events are handled again, so the
    // retry due after 20 ms loses its receiver.
    QObject context;
    InstallModelDataUpdate(
        mData.path(), true, &mUi, mCanTerminate, &context, [&called](TModelDataUpdateOutcome) { called = true; }, 20);
  }
  // A later timer: by the time it fires, the retry's would have fired too.
  bool later = false;
  QObject alive;
  QTimer::singleShot(200, &alive, [&later] { later = true; });
  EXPECT_TRUE(WaitFor([&later] { return later; }));
  LockFolder(mData.path(), false);
  // No callback at all is expected, not even one that reports a failure.
  EXPECT_FALSE(called);
  EXPECT_EQ(mData.read("Orbel.dat"), ModelData(57));
}

// --- Against a server ---

class UpdateFromServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The local test server speaks plain http only.
    AllowPlainHttpUpdateAddressesForTests(true);
    mUi = std::make_shared<FakeUi>();
    SetUpdateUserInterface(mUi);
    ASSERT_TRUE(mData.write("Orbel.dat", ModelData(57)));
  }
  void TearDown() override {
    // Jobs are ended before the user interface and the address setting are taken back, so that
    // none still at work meets the changed state.
    EndUpdateJobs();
    SetUpdateUserInterface(nullptr);
    AllowPlainHttpUpdateAddressesForTests(false);
  }
  TUpdateSettings Settings() const { return {mServer.Address(), QStringLiteral("3.4.0"), mData.path()}; }
  // The updater is only looked at here and not deleted. Its outcome is read after IsDone(),
  // because the download and the install finish through later events.
  TModelDataUpdateOutcome RunUpdater(bool quiet) {
    TUpdateOrbelDatThread* u = StartModelDataUpdate(Settings(), quiet);
    EXPECT_NE(u, nullptr);
    EXPECT_TRUE(WaitFor([u] { return u->IsDone(); }));
    return u->Outcome();
  }

  TinyHttpServer mServer;
  testutil::TempFolder mData;
  std::shared_ptr<FakeUi> mUi;
};

// The cases share one folder and run in order. The one that replaces the file has to be last,
// because those before it expect version 57 to be still in use.
TEST_F(UpdateFromServer, DownloadsOfEveryKind) {
  const QByteArray newer = ModelData(58);
  const struct {
    const char* name;
    TinyHttpServer::Resource resource;
    TModelDataUpdateOutcome outcome;
    QByteArray current;
  } cases[] = {
      {"older", {200, ModelData(56), -1}, TModelDataUpdateOutcome::NotNewer, ModelData(57)},
      {"broken", {200, "<html>maintenance</html>\n", -1}, TModelDataUpdateOutcome::InvalidDownload, ModelData(57)},
      {"truncated",
       {200, newer.left(newer.size() / 2), newer.size()},
       TModelDataUpdateOutcome::DownloadFailed,
       ModelData(57)},
      {"missing", {404, "no", -1}, TModelDataUpdateOutcome::DownloadFailed, ModelData(57)},
      {"newer", {200, newer, -1}, TModelDataUpdateOutcome::Replaced, newer},
  };
  for (const auto& c : cases) {
    mServer.Set(kUpdateModelDataPath, c.resource);
    EXPECT_EQ(RunUpdater(true), c.outcome) << c.name;
    EXPECT_EQ(mData.read("Orbel.dat"), c.current) << c.name;
    EXPECT_FALSE(QFile::exists(mData.file("Orbel_update.dat"))) << c.name;
  }
  EXPECT_TRUE(mUi->messages.isEmpty());  // quiet throughout
}

TEST_F(UpdateFromServer, FailedDownloadIsReportedUnlessQuiet) {
  mServer.Set(kUpdateModelDataPath, {500, "oops", -1});
  EXPECT_EQ(RunUpdater(false), TModelDataUpdateOutcome::DownloadFailed);
  EXPECT_EQ(mUi->messages, QStringList{"T0|T2979"});
}

TEST_F(UpdateFromServer, WithoutServerAddressNothingIsRequested) {
  TUpdateSettings s = Settings();
  s.mServerAddress.clear();
  StartUpdateCheck(s);
  TUpdateOrbelDatThread* u = StartModelDataUpdate(s, true);
  ASSERT_TRUE(WaitFor([u] { return u->IsDone(); }));
  EXPECT_EQ(u->Outcome(), TModelDataUpdateOutcome::NoServer);
  // Gives a request that was queued by mistake the chance to go out before the count is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(mServer.Requests(), 0);
  EXPECT_TRUE(mUi->messages.isEmpty());
}

TEST_F(UpdateFromServer, WithoutServerAddressTheCommandSaysWhereToEnterIt) {
  TUpdateSettings s = Settings();
  s.mServerAddress.clear();
  TUpdateOrbelDatThread* u = StartModelDataUpdate(s, false);
  ASSERT_TRUE(WaitFor([u] { return u->IsDone(); }));
  EXPECT_EQ(u->Outcome(), TModelDataUpdateOutcome::NoServer);
  ASSERT_EQ(mUi->messages.size(), 1);
  // The four labels fill the placeholders in order, with "&Settings..." shown as "Settings" and
  // "&Update server:" as "Update server".
  EXPECT_EQ(mUi->messages[0], QStringLiteral("T0|No server; set it in Program > Settings on Options: Update server"));
  EXPECT_EQ(mServer.Requests(), 0);
}

TEST_F(UpdateFromServer, SecondStartWhileBusyDoesNothing) {
  mServer.Set(kUpdateModelDataPath, {200, ModelData(58), -1});
  TUpdateOrbelDatThread* first = StartModelDataUpdate(Settings(), true);
  // The second call asks for a run that is not quiet, yet it gets the updater already at work; the
  // single request counted below shows that no other download began.
  EXPECT_EQ(StartModelDataUpdate(Settings(), false), first);  // still at work: the same updater
  ASSERT_TRUE(WaitFor([first] { return first->IsDone(); }));
  EXPECT_TRUE(ModelDataUpdateAllowsClose());
  EXPECT_EQ(mServer.Requests(), 1);
}

TEST_F(UpdateFromServer, ReleaseCheckAsksAndOpensTheDownloadPage) {
  mServer.Set(kUpdateVersionPath, {200, "3.4.1\r\n", -1});
  StartUpdateCheck(Settings());
  // The page is opened after the question has been answered, so waiting for it covers both.
  ASSERT_TRUE(WaitFor([this] { return !mUi->opened.isEmpty(); }));
  // The answer of the server ends with a line break, which must not show up in the question.
  EXPECT_EQ(mUi->questions, QStringList{"T2975|New release 3.4.1?"});
  EXPECT_EQ(mUi->opened[0].toString(), mServer.Address() + "/taliskor_download.htm");
}

}  // namespace
