/*
 * Checks a server for a newer program release and fetches newer model data. Each job downloads on
 * a thread of its own, then queues its result to the main thread, where questions are asked and
 * files replaced. The release check frees itself when it ends, while the single model-data updater
 * stays in gUpdater until the next start or EndUpdateJobs. The user interface is looked up only
 * when a result arrives, so it may be absent by then.
 */
#include "app/update_check.h"

#include "app/model_data_file.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "base/text_format.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <limits>

namespace {

constexpr qint64 kMaxVersionFileSize = 64 * 1024;
constexpr qint64 kMaxModelDataFileSize = qint64(16) << 20;

// Atomic because UpdateResourceUrl also runs on the checker threads.
std::atomic<bool> gPlainHttpAllowed{false};

// Guards gUi and gCheckers. gUpdater is used without it, so the functions that start, query and
// end the updater belong on one thread.
QMutex gMutex;
std::shared_ptr<TUpdateUserInterface> gUi;
QSet<TUpdateCheckerThread*> gCheckers;
std::unique_ptr<TUpdateOrbelDatThread> gUpdater;

// Hands out a shared copy, so the interface stays alive through an open question even if another
// one is set meanwhile.
std::shared_ptr<TUpdateUserInterface> CurrentUi() {
  QMutexLocker lock(&gMutex);
  return gUi;
}

// Digits only: toInt alone would also take signs and surrounding blanks. A number too large for
// int fails in toInt.
bool ReadPlainNumber(const QString& text, int& value) {
  if (text.isEmpty()) return false;
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  bool ok = false;
  value = text.toInt(&ok);
  return ok;
}

}  // namespace

// Turns three dotted numbers into one comparable number: "2.13.4" gives 2 * 10000 + 13 * 100 + 4 =
// 21304. Fewer or more parts, or anything but digits, give -1. The order holds while the second
// and third parts stay below 100.
int ReleaseNumberFromText(const QString& text) {
  const qsizetype p1 = text.indexOf(QLatin1Char('.'));
  if (p1 <= 0) return -1;
  const qsizetype p2 = text.indexOf(QLatin1Char('.'), p1 + 1);
  if (p2 < 0) return -1;
  int a = 0, b = 0, c = 0;
  if (!ReadPlainNumber(text.left(p1), a) || !ReadPlainNumber(text.mid(p1 + 1, p2 - p1 - 1), b) ||
      !ReadPlainNumber(text.mid(p2 + 1), c)) {
    return -1;
  }
  const qint64 n = qint64(a) * 10000 + qint64(b) * 100 + c;
  return n > std::numeric_limits<int>::max() ? -1 : int(n);
}

// An empty URL means there is no usable address, and callers test for that with isValid. Trailing
// slashes of the server's path are dropped, so path must bring its own: "/a//" with "/x" becomes
// "/a/x".
QUrl UpdateResourceUrl(const QString& serverAddress, const QString& path) {
  const QString server = serverAddress.trimmed();
  if (server.isEmpty()) return {};
  QUrl url(server, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  const bool schemeOk = scheme == QLatin1String("https") || (gPlainHttpAllowed && scheme == QLatin1String("http"));
  if (!url.isValid() || !schemeOk || url.host().isEmpty() || url.hasQuery() || url.hasFragment()) return {};
  QString base = url.path();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  url.setPath(base + path);
  return url;
}

void AllowPlainHttpUpdateAddressesForTests(bool allow) { gPlainHttpAllowed = allow; }

// Blocks the calling thread in a local event loop until the transfer ends. On failure data is
// empty, so a partial download never reaches the caller.
bool DownloadToMemory(const QUrl& url, QByteArray& data, qint64 maxSize, int timeoutMs) {
  data.clear();
  if (!url.isValid()) return false;
  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setRawHeader("Cache-Control", "no-cache");
  request.setTransferTimeout(timeoutMs);
  QNetworkReply* reply = manager.get(request);

  QEventLoop loop;
  bool tooLarge = false;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
    // total is -1 while the size is unknown; then only the received count can stop an oversized
    // transfer.
    if (received > maxSize || total > maxSize) {
      tooLarge = true;
      reply->abort();
    }
  });
  // A thread asked to stop (the program is closing) gives up its download.
  QTimer stopPoll;
  QThread* self = QThread::currentThread();
  QObject::connect(&stopPoll, &QTimer::timeout, &loop, [&] {
    if (self->isInterruptionRequested()) reply->abort();
  });
  stopPoll.start(50);
  // A reply that has already finished would not emit finished again, and the loop would wait for
  // good.
  if (!reply->isFinished()) loop.exec();
  stopPoll.stop();

  bool ok = !tooLarge && reply->error() == QNetworkReply::NoError &&
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
  if (ok) {
    data = reply->readAll();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (data.size() > maxSize) ok = false;
    // A length that differs from the announced one counts as failure: 800 bytes read of 1000
    // announced are thrown away.
    if (announced.isValid() && announced.toLongLong() != data.size()) ok = false;
  }
  delete reply;
  if (!ok) data.clear();
  return ok;
}

void SetUpdateUserInterface(std::shared_ptr<TUpdateUserInterface> ui) {
  QMutexLocker lock(&gMutex);
  gUi = std::move(ui);
}

// The result tells whether a newer release was offered, not whether the user agreed. Unreadable
// release texts give -1 and end here without a question.
bool OfferNewerRelease(const TUpdateSettings& settings, const QString& publishedRelease, TUpdateUserInterface* ui) {
  const int running = ReleaseNumberFromText(settings.mRunningRelease);
  const int published = ReleaseNumberFromText(publishedRelease);
  if (ui == nullptr || running < 1 || published < 1 || running >= published) return false;
  QString text = ui->Text(_DlgUpdateChecker_02);
  text.replace(QLatin1String("%s"), publishedRelease);
  if (ui->AskYesNo(ui->Text(_DlgUpdateChecker_01), text)) {
    const QUrl page = UpdateResourceUrl(settings.mServerAddress, kUpdateDownloadPagePath);
    if (page.isValid()) ui->OpenUrl(page);
  }
  return true;
}

// Reports through done, possibly after this function has returned, when a second try is needed.
// canTerminate is kept by reference for that try, so it must live as long as context; if context
// is destroyed first, done is not called.
void InstallModelDataUpdate(const QString& dataFolder, bool quiet, TUpdateUserInterface* ui,
                            std::atomic<bool>& canTerminate, QObject* context,
                            std::function<void(TModelDataUpdateOutcome)> done, int retryDelayMs) {
  QString folder = dataFolder;
  AddTrailingBackslash(folder);
  const QString fetchedName = folder + kModelDataUpdateFileName;
  const QString found = FindFileCaseInsensitive(folder, kModelDataFileName);
  // Keeps the existing file's own spelling, so that a case-sensitive file system does not end up
  // with two files.
  const QString currentName = found.isEmpty() ? folder + kModelDataFileName : found;

  QByteArray fetched;
  if (!ReadWholeFile(fetchedName, fetched, kMaxModelDataFileSize)) return done(TModelDataUpdateOutcome::DownloadFailed);
  // Only a file that reads as model data may ever replace the one in use.
  if (!IsValidModelDataText(fetched)) {
    QFile::remove(fetchedName);
    if (!quiet && ui != nullptr) ui->ShowInformation(ui->Text(_ApplicationName), ui->Text(_UpdateOrbelDat_03));
    return done(TModelDataUpdateOutcome::InvalidDownload);
  }
  const int newVersion = ModelDataVersion(ModelDataLines(fetched));
  int currentVersion = -1;
  if (!ReadModelDataFileVersion(currentName, currentVersion)) return done(TModelDataUpdateOutcome::CurrentUnreadable);

  // Equal versions count as not newer: 7 over 7 is dropped, 8 over 7 goes on. A current version of
  // 0 may be replaced, but a new one must be above 0.
  if (!(newVersion > 0 && currentVersion >= 0 && newVersion > currentVersion)) {
    if (!quiet && ui != nullptr) ui->ShowInformation(ui->Text(_ApplicationName), ui->Text(_UpdateOrbelDat_02));
    QFile::remove(fetchedName);
    return done(TModelDataUpdateOutcome::NotNewer);
  }
  // Quiet mode replaces without asking; otherwise a missing interface counts as a refusal. The
  // fetched file then stays until the next run removes it.
  if (!quiet && (ui == nullptr || !ui->AskYesNo(ui->Text(_ApplicationName), ui->Text(_UpdateOrbelDat_01)))) {
    return done(TModelDataUpdateOutcome::Declined);
  }
  // From here to the final result, the pause before a second try included,
  // ModelDataUpdateAllowsClose holds back closing.
  canTerminate = false;
  // Names, data and done are copied because the second try runs after this function's locals are
  // gone. A failed first try returns false without calling done; the last one reports either way.
  auto attempt = [&canTerminate, currentName, fetchedName, fetched, done](bool last) {
    const bool replaced = WriteFileSafely(currentName, fetched);
    if (!replaced && !last) return false;
    if (replaced) QFile::remove(fetchedName);
    canTerminate = true;
    done(replaced ? TModelDataUpdateOutcome::Replaced : TModelDataUpdateOutcome::ReplaceFailed);
    return true;
  };
  if (attempt(false)) return;
  // The file may be held open for a moment (a virus scanner, a backup): one
  // more try after a pause, during which the window keeps working.
  QTimer::singleShot(retryDelayMs, context, [attempt] { attempt(true); });
}

// Names the menu path to the server setting using the interface's own labels, stripped of menu
// decoration: "&Settings..." becomes "Settings".
QString NoUpdateServerMessage(TUpdateUserInterface& ui) {
  auto plain = [&ui](TStringID id) {
    QString text = ui.Text(id);
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1String("..."))) text.chop(3);
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text;
  };
  return FormatText(ui.Text(_UpdateOrbelDat_NoServer),
                    {plain(_MainMenu2), plain(_MainMenuSettings), plain(_DlgProgramSettings34),
                     plain(_DlgProgramSettings_UpdateServer)});
}

// --- Release check ---

TUpdateCheckerThread::TUpdateCheckerThread(TUpdateSettings settings) : mSettings(std::move(settings)) {
  QMutexLocker lock(&gMutex);
  gCheckers.insert(this);
}

TUpdateCheckerThread::~TUpdateCheckerThread() {
  requestInterruption();
  // run uses this object's members, so it must have ended before they go. The interruption request
  // makes a running download give up at its next 50 ms poll.
  wait();
  QMutexLocker lock(&gMutex);
  gCheckers.remove(this);
}

void TUpdateCheckerThread::run() {
  QByteArray data;
  if (!DownloadToMemory(UpdateResourceUrl(mSettings.mServerAddress, kUpdateVersionPath), data, kMaxVersionFileSize)) {
    return;
  }
  mFileContent = ModelDataLines(data);
  if (mFileContent.isEmpty() || isInterruptionRequested()) return;
  const QString published = mFileContent.first();
  const TUpdateSettings settings = mSettings;
  // Settings and release text are copied rather than reached through this, since the checker may
  // be deleted before the main thread gets to the call.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [settings, published] {
        const auto ui = CurrentUi();
        OfferNewerRelease(settings, published, ui.get());
      },
      Qt::QueuedConnection);
}

void StartUpdateCheck(const TUpdateSettings& settings) {
  if (!UpdateResourceUrl(settings.mServerAddress, kUpdateVersionPath).isValid()) return;
  auto* checker = new TUpdateCheckerThread(settings);
  // The checker has no other owner while running; EndUpdateJobs finds those still alive through
  // gCheckers.
  QObject::connect(checker, &QThread::finished, checker, &QObject::deleteLater);
  checker->start();
}

// --- Model-data updater ---

TUpdateOrbelDatThread::TUpdateOrbelDatThread(TUpdateSettings settings, bool quiet)
    : mQuiteMode(quiet), mSettings(std::move(settings)) {
  QString folder = mSettings.mDataFolder;
  AddTrailingBackslash(folder);
  // Stays empty when the address is unusable, which run takes as having no server.
  mSourceFileName = UpdateResourceUrl(mSettings.mServerAddress, kUpdateModelDataPath).toString();
  mDestFileName = folder + kModelDataUpdateFileName;
  mMdlDest = folder + kModelDataFileName;
}

TUpdateOrbelDatThread::~TUpdateOrbelDatThread() {
  requestInterruption();
  wait();
}

void TUpdateOrbelDatThread::run() {
  mCanTerminate = true;
  // Clears what an earlier run left behind, for example after the user declined.
  QFile::remove(mDestFileName);
  bool downloaded = false;
  if (!mSourceFileName.isEmpty()) {
    QByteArray data;
    // The stop request is tested between download and writing, so a stopped job does not write the
    // file.
    downloaded = DownloadToMemory(QUrl(mSourceFileName), data, kMaxModelDataFileSize) && !isInterruptionRequested() &&
                 WriteFileSafely(mDestFileName, data);
  } else {
    mOutcome = TModelDataUpdateOutcome::NoServer;
  }
  // The rest runs on the main thread; the event is dropped if this object is
  // freed first.
  QMetaObject::invokeMethod(
      this, [this, downloaded] { FinishOnMainThread(downloaded); }, Qt::QueuedConnection);
}

void TUpdateOrbelDatThread::FinishOnMainThread(bool downloaded) {
  const auto ui = CurrentUi();
  // A stopped job ends without any message.
  if (isInterruptionRequested()) return Finish(TModelDataUpdateOutcome::Stopped);
  if (downloaded) {
    InstallModelDataUpdate(mSettings.mDataFolder, mQuiteMode, ui.get(), mCanTerminate, this,
                           [this](TModelDataUpdateOutcome o) { Finish(o); });
    return;
  }
  const bool noServer = mOutcome == TModelDataUpdateOutcome::NoServer;
  if (!mQuiteMode && ui != nullptr) {
    // Without an address "could not be downloaded" would send the user looking for a network fault.
    mMessageStr = noServer ? NoUpdateServerMessage(*ui) : ui->Text(_UpdateOrbelDat_03);
    ui->ShowInformation(ui->Text(_ApplicationName), mMessageStr);
  }
  Finish(noServer ? TModelDataUpdateOutcome::NoServer : TModelDataUpdateOutcome::DownloadFailed);
}

void TUpdateOrbelDatThread::Finish(TModelDataUpdateOutcome outcome) {
  mOutcome = outcome;
  // Set after mOutcome, so that whoever finds the job done also finds its final outcome.
  mDone = true;
}

// While a job is unfinished it is returned as it is, and the new settings and quiet are ignored.
// The pointer stays owned here and is valid until a later start replaces the job or EndUpdateJobs
// frees it.
TUpdateOrbelDatThread* StartModelDataUpdate(const TUpdateSettings& settings, bool quiet) {
  if (gUpdater && !gUpdater->IsDone()) return gUpdater.get();
  gUpdater.reset();
  gUpdater = std::make_unique<TUpdateOrbelDatThread>(settings, quiet);
  gUpdater->start();
  return gUpdater.get();
}

bool ModelDataUpdateAllowsClose() {
  return !gUpdater || gUpdater->IsDone() || gUpdater->isInterruptionRequested() || gUpdater->CanTerminate();
}

// Blocks until the threads have ended. The set is copied first because each checker's destructor
// locks gMutex to remove itself; deleting under the lock would deadlock.
void EndUpdateJobs() {
  QList<TUpdateCheckerThread*> checkers;
  {
    QMutexLocker lock(&gMutex);
    checkers = gCheckers.values();
  }
  for (TUpdateCheckerThread* c : checkers) delete c;
  gUpdater.reset();
}
