#pragma once
// Two background jobs started with the main window: the check for a newer
// release of the program, and the updater of the model data file "Orbel.dat".
// Downloads run on their own threads (each with its own network manager and
// event loop); every question, message and the replacement of the model data
// file run on the main thread. Without a server address nothing is requested.

#include "base/string_id.h"

#include <QByteArray>
#include <QString>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

inline const QString kUpdateVersionPath = QStringLiteral("/astro/taliskor/currentversion.txt");
inline const QString kUpdateModelDataPath = QStringLiteral("/astro/taliskor/Orbel.dat");
inline const QString kUpdateDownloadPagePath = QStringLiteral("/taliskor_download.htm");
inline const QString kModelDataUpdateFileName = QStringLiteral("Orbel_update.dat");

// a.b.c as a * 10000 + b * 100 + c; -1 unless the text holds a "." that is not
// its first character, a second "." after it, and three plain decimal numbers.
int ReleaseNumberFromText(const QString& text);

// The address of a resource on the update server ("https://host[:port][/base]"
// plus path); empty when the server address is empty or not an https address:
// over plain http anyone on the way could hand out another model data file.
QUrl UpdateResourceUrl(const QString& serverAddress, const QString& path);
// Lets tests serve the updates from a plain-http server on this machine.
void AllowPlainHttpUpdateAddressesForTests(bool allow);

// Fetches url into data, bypassing caches, on the calling thread (which gets a
// network manager and event loop of its own for the call). False on any
// network or HTTP error, a status other than 200, a body longer than maxSize,
// a body shorter than its announced length, or when the calling QThread is
// asked to stop.
bool DownloadToMemory(const QUrl& url, QByteArray& data, qint64 maxSize, int timeoutMs = 30000);

// What the update jobs need of the program's user interface; the main window
// installs the message-box implementation. Called on the main thread only.
class TUpdateUserInterface {
 public:
  virtual ~TUpdateUserInterface() = default;
  virtual QString Text(TStringID id) = 0;
  // A question with No as the default button; true for Yes.
  virtual bool AskYesNo(const QString& caption, const QString& text) = 0;
  virtual void ShowInformation(const QString& caption, const QString& text) = 0;
  virtual void OpenUrl(const QUrl& url) = 0;
};
void SetUpdateUserInterface(std::shared_ptr<TUpdateUserInterface> ui);

// What the jobs take from the configuration when they start.
struct TUpdateSettings {
  QString mServerAddress;   // empty: no request is made
  QString mRunningRelease;  // "major.minor.release" of the running program
  QString mDataFolder;      // the default data folder
};

// On the main thread, with the first line of the published version file: asks
// to open the download page when the running release is older. True when the
// question was asked.
bool OfferNewerRelease(const TUpdateSettings& settings, const QString& publishedRelease, TUpdateUserInterface* ui);

enum class TModelDataUpdateOutcome {
  Pending,
  NoServer,
  DownloadFailed,
  InvalidDownload,    // not a model data file (cut off, foreign): deleted
  CurrentUnreadable,  // "Orbel.dat" missing or unreadable: the fetched file stays
  NotNewer,           // fetched file deleted
  Declined,           // the user said No: the fetched file stays
  Replaced,
  ReplaceFailed,  // both files left as they were
  Stopped,        // the program was closing
};

// The main-thread part of the update, on the fetched "Orbel_update.dat" in the
// data folder: compares versions and, when the fetched file is a valid model
// data file with a higher version, replaces "Orbel.dat" through a temporary
// file and a rename. A failed replacement is retried once after retryDelayMs,
// on a timer of context's thread, so the window stays responsive meanwhile.
// canTerminate is false from the first attempt until the last. done receives
// the outcome, at once or after the pause; it is not called when context is
// destroyed during the pause.
void InstallModelDataUpdate(const QString& dataFolder, bool quiet, TUpdateUserInterface* ui,
                            std::atomic<bool>& canTerminate, QObject* context,
                            std::function<void(TModelDataUpdateOutcome)> done, int retryDelayMs = 2000);
// The message of the update command when no server address is set: where to enter one.
QString NoUpdateServerMessage(TUpdateUserInterface& ui);

class TUpdateCheckerThread : public QThread {
 public:
  explicit TUpdateCheckerThread(TUpdateSettings settings);
  ~TUpdateCheckerThread() override;

 protected:
  void run() override;

 private:
  TUpdateSettings mSettings;
  QStringList mFileContent;
};

class TUpdateOrbelDatThread : public QThread {
 public:
  TUpdateOrbelDatThread(TUpdateSettings settings, bool quiet);
  // Asks a running download to stop and waits for the thread.
  ~TUpdateOrbelDatThread() override;

  // True once the whole update, including its main-thread part, is over.
  bool IsDone() const { return mDone; }
  bool CanTerminate() const { return mCanTerminate; }
  TModelDataUpdateOutcome Outcome() const { return mOutcome; }

  QString mSourceFileName;  // address on the server
  QString mDestFileName;    // data folder + "Orbel_update.dat"
  QString mMdlDest;         // data folder + "Orbel.dat"
  bool mQuiteMode;
  QString mMessageStr;

 protected:
  void run() override;

 private:
  void FinishOnMainThread(bool downloaded);
  void Finish(TModelDataUpdateOutcome outcome);

  TUpdateSettings mSettings;
  std::atomic<bool> mCanTerminate{true};
  std::atomic<bool> mDone{false};
  std::atomic<TModelDataUpdateOutcome> mOutcome{TModelDataUpdateOutcome::Pending};
};

// Starts the release check (a self-freeing thread); nothing happens without a
// server address.
void StartUpdateCheck(const TUpdateSettings& settings);
// Starts the model-data updater unless one is still at work; a finished one is
// freed first. Returns the updater now current (nullptr when none exists).
TUpdateOrbelDatThread* StartModelDataUpdate(const TUpdateSettings& settings, bool quiet);
// The main window's close query: true unless the model data file is being replaced.
bool ModelDataUpdateAllowsClose();
// At the program's end: stops and waits for both jobs and frees the updater.
void EndUpdateJobs();
