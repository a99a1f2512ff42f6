/*
 * Turns a file name into the opening of a tool. A table gives the file type, the message and the
 * way to find the body for an extension; OpenFileByExtension settles the body, loads a settings
 * file into that body's object, stores the name and calls start. StartAssociatedFile fits that
 * callback: its thread posts the body switch and, after a delay, the message looked up from the
 * file type. The target window and the set of live threads share one mutex. A window must be set
 * as target before a thread can post, and EndAssociatedFileThreads ends those still alive.
 */
#include "app/open_by_extension.h"

#include "settings/config_synchronisation.h"
#include "app/batch_mode.h"
#include "settings/config.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "settings/config_error_computation.h"
#include "settings/config_positional_averages.h"
#include "settings/config_graphic.h"
#include "settings/config_period_export.h"
#include "settings/config_derotation_of_images.h"
#include "settings/config_derotation_of_rgb_frames.h"
#include "settings/config_derotation_of_video_streams.h"
#include "settings/config_drift_extraction.h"
#include "settings/config_drift_extraction_averages.h"
#include "settings/config_drift_graphic.h"
#include "settings/config_listing.h"
#include "settings/config_map_computation.h"
#include "settings/config_polarisation_computation.h"
#include "platform/app_messages.h"
#include "records/config_image_measurement.h"
#include "records/file_type.h"
#include "settings/config_selection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <chrono>
#include <thread>

namespace {

using Check = TAssociatedBodyCheck;

struct TExtensionEntry {
  const char* ext;  // upper case, with the dot
  int fileType;
  int message;
  Check check;
};

// In the order the extensions are compared.
constexpr TExtensionEntry kExtensions[] = {
    {".IMS", _ftTaliskorIms, appmsg::kOpenImageMeasurement, Check::Settings},
    {".CMT", _ftTaliskorCmt, appmsg::kOpenCentralMeridianTimingList, Check::RecordFile},
    {".MEA", _ftTaliskorMea, appmsg::kOpenMeasurementList, Check::RecordFile},
    {".WSE", _ftTaliskorWse, appmsg::kOpenSelectionList, Check::RecordFile},
    {".PAV", _ftTaliskorPav, appmsg::kOpenPositionalAveragesList, Check::RecordFile},
    {".SDF", _ftTaliskorSdf, appmsg::kOpenSingleDriftList, Check::DriftFile},
    {".DDF", _ftTaliskorDdf, appmsg::kOpenDriftDataList, Check::DriftFile},
    {".DAF", _ftTaliskorDaf, appmsg::kOpenDriftAveragesList, Check::DriftFile},
    {".SES", _ftTaliskorSes, appmsg::kOpenSelection, Check::Settings},
    {".AVS", _ftTaliskorAvs, appmsg::kOpenPositionalAverages, Check::Settings},
    {".ECS", _ftTaliskorEcs, appmsg::kOpenErrorComputation, Check::Settings},
    {".GRS", _ftTaliskorGrs, appmsg::kOpenGraphic, Check::Settings},
    {".MCS", _ftTaliskorMcs, appmsg::kOpenMapComputation, Check::Settings},
    {".DES", _ftTaliskorDes, appmsg::kOpenDriftExtraction, Check::Settings},
    {".DAS", _ftTaliskorDas, appmsg::kOpenDriftExtractionAverages, Check::Settings},
    {".DGS", _ftTaliskorDgs, appmsg::kOpenDriftGraphic, Check::Settings},
    {".TKM", _ftTaliskorTkm, appmsg::kOpenMacro, Check::None},
    {".SYS", _ftTaliskorSys, appmsg::kOpenSynchronisation, Check::Settings},
    {".PES", _ftTaliskorPes, appmsg::kOpenExportToPeriod, Check::Settings},
    {".ICM", _ftTaliskorIcm, appmsg::kOpenDeRotationOfImages, Check::Settings},
    {".ICS", _ftTaliskorIcs, appmsg::kOpenDeRotationOfRGBFrames, Check::Settings},
    {".DRS", _ftTaliskorDrs, appmsg::kOpenDeRotationOfVideoStreams, Check::Settings},
    {".PCS", _ftTaliskorPcs, appmsg::kOpenPolarisationComputation, Check::Settings},
    {".FIT", _ftTaliskorImage, appmsg::kOpenImageViewer, Check::None},
    {".FITS", _ftTaliskorImage, appmsg::kOpenImageViewer, Check::None},
    {".TIF", _ftTaliskorImage, appmsg::kOpenImageViewer, Check::None},
    {".TIFF", _ftTaliskorImage, appmsg::kOpenImageViewer, Check::None},
    {".PNG", _ftTaliskorImage, appmsg::kOpenImageViewer, Check::None},
    {".JPG", _ftTaliskorImage, appmsg::kOpenImageViewer, Check::None},
    {".JPEG", _ftTaliskorImage, appmsg::kOpenImageViewer, Check::None},
    {".PCX", _ftTaliskorImage, appmsg::kOpenImageViewer, Check::None},
    {".BMP", _ftTaliskorImage, appmsg::kOpenImageViewer, Check::None},
    {".GIF", _ftTaliskorImage, appmsg::kOpenImageViewer, Check::None},
    {".TXT", _ftTaliskorText, appmsg::kOpenTextViewer, Check::None},
    {".DAD", _ftTaliskorText, appmsg::kOpenTextViewer, Check::None},
    {".DED", _ftTaliskorText, appmsg::kOpenTextViewer, Check::None},
    {".WSD", _ftTaliskorText, appmsg::kOpenTextViewer, Check::None},
    {".WAD", _ftTaliskorText, appmsg::kOpenTextViewer, Check::None},
    {".WED", _ftTaliskorText, appmsg::kOpenTextViewer, Check::None},
};

// Several extensions share a file type, but then they share the message too, so the first hit is
// enough. The result 0 means that there is nothing to post.
int MessageOfFileType(int fileType) {
  for (const TExtensionEntry& e : kExtensions) {
    if (e.fileType == fileType) return e.message;
  }
  return 0;
}

// Guards both gTarget and gThreads, which are reached from the start threads as well as from their
// creator. It is not recursive, so no function may call another one that locks it while holding
// it.
QMutex gTargetMutex;
QObject* gTarget = nullptr;
// Threads enter themselves in the constructor and leave in the destructor, so a pointer found here
// under the lock belongs to an object that still exists.
QSet<TStartAssociatedFileThread*> gThreads;

// The lock is held across postEvent so that the window cannot be cleared as target, and then
// destroyed, between the test and the post. Qt takes ownership of the event. False means that no
// window is set, which run() uses as its signal to try again.
bool PostToTarget(int message, quintptr wParam) {
  QMutexLocker lock(&gTargetMutex);
  if (gTarget == nullptr) return false;
  QCoreApplication::postEvent(gTarget, new TAppMessageEvent(message, wParam));
  return true;
}

// A static inside a function is constructed on first use, so a reader can be installed even during
// the static initialisation of another source file.
TFileBodyReader& BodyReaderSlot() {
  static TFileBodyReader reader;
  return reader;
}

}  // namespace

void SetFileBodyReader(TFileBodyReader reader) { BodyReaderSlot() = std::move(reader); }
const TFileBodyReader& FileBodyReader() { return BodyReaderSlot(); }

// Takes the text from the last dot: "a.b.fit" gives ".FIT" and matches, while "dir.fit/name" gives
// ".FIT/NAME" and does not. kind is left unchanged when false is returned.
bool AssociatedFileKindOf(const QString& fileName, TAssociatedFileKind& kind) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return false;
  const QString ext = fileName.mid(dot).toUpper();
  for (const TExtensionEntry& e : kExtensions) {
    if (ext == QLatin1String(e.ext)) {
      kind = {e.fileType, e.message, e.check};
      return true;
    }
  }
  return false;
}

// The returned object stays owned by the body's configuration block and must not be deleted by the
// caller. The body is checked before config.Data is asked for its block. Record lists, macros,
// images and texts have no settings object and end in the default branch.
TClassSerializeableAbstract* AssociatedSettingsObject(TClassConfig& config, int fileType, int body) {
  if (!IsRealPlanet(body)) return nullptr;
  TConfigData& d = config.Data(body);
  switch (fileType) {
    case _ftTaliskorIms: return d.mImageMeasurementConfig.get();
    case _ftTaliskorSes: return d.mSelectionConfig.get();
    case _ftTaliskorAvs: return d.mPositionalAveragesConfig.get();
    case _ftTaliskorEcs: return d.mErrorComputationConfig.get();
    case _ftTaliskorGrs: return d.mGraphicConfig.get();
    case _ftTaliskorMcs: return d.mMapComputationConfig.get();
    case _ftTaliskorDes: return d.mDriftExtractionConfig.get();
    case _ftTaliskorDas: return d.mDriftExtractionAveragesConfig.get();
    case _ftTaliskorDgs: return d.mDriftGraphicConfig.get();
    case _ftTaliskorSys: return d.mSynchronisationConfig.get();
    case _ftTaliskorPes: return d.mExportToPeriodConfig.get();
    case _ftTaliskorIcm: return d.mDeRotationOfImagesConfig.get();
    case _ftTaliskorIcs: return d.mDeRotationOfRGBFramesConfig.get();
    case _ftTaliskorDrs: return d.mDeRotationOfVideoStreamsConfig.get();
    case _ftTaliskorPcs: return d.mPolarisationComputationConfig.get();
    default: return nullptr;
  }
}

// Returns a pointer into the configuration, so writing through it changes the setting directly.
// The names of record lists live in the listing block, the others in the body's own block.
QString* AssociatedNameSetting(TClassConfig& config, int fileType, int body) {
  if (!IsRealPlanet(body)) return nullptr;
  TConfigData& d = config.Data(body);
  // Dereferenced before the type is known, so the listing block must exist even when the name of a
  // settings file is wanted.
  TClassConfigListing& l = *d.mListingConfig;
  switch (fileType) {
    case _ftTaliskorIms: return &d.mImageMeasurementSettingsFileNameRelativ_WIDE;
    case _ftTaliskorCmt: return &l.mCentralMeridianTimingsFileNameRelativ_WIDE;
    case _ftTaliskorMea: return &l.mMeasurementsFileNameRelativ_WIDE;
    case _ftTaliskorWse: return &l.mSelectionsFileNameRelativ_WIDE;
    case _ftTaliskorPav: return &l.mMeansFileNameRelativ_WIDE;
    case _ftTaliskorSdf: return &l.mSingleDriftsFileNameRelativ_WIDE;
    case _ftTaliskorDdf: return &l.mDriftDataFileNameRelativ_WIDE;
    case _ftTaliskorDaf: return &l.mDriftAveragesFileNameRelativ_WIDE;
    case _ftTaliskorSes: return &d.mSelectionSettingsFileNameRelativ_WIDE;
    case _ftTaliskorAvs: return &d.mPositionalAveragesSettingsFileNameRelativ_WIDE;
    case _ftTaliskorEcs: return &d.mErrorComputationSettingsFileNameRelativ_WIDE;
    case _ftTaliskorGrs: return &d.mGraphicSettingsFileNameRelativ_WIDE;
    case _ftTaliskorMcs: return &d.mMapComputationSettingsFileNameRelativ_WIDE;
    case _ftTaliskorDes: return &d.mDriftExtractionSettingsFileNameRelativ_WIDE;
    case _ftTaliskorDas: return &d.mDriftExtractionAveragesSettingsFileNameRelativ_WIDE;
    case _ftTaliskorDgs: return &d.mDriftGraphicSettingsFileNameRelativ_WIDE;
    case _ftTaliskorTkm: return &d.mMacroFileNameRelativ_WIDE;
    case _ftTaliskorSys: return &d.mSynchronisationSettingsFileNameRelativ_WIDE;
    case _ftTaliskorPes: return &d.mExportToPeriodSettingsFileNameRelativ_WIDE;
    case _ftTaliskorIcm: return &d.mDeRotationOfImagesSettingsFileNameRelativ_WIDE;
    case _ftTaliskorIcs: return &d.mDeRotationOfRGBFramesSettingsFileNameRelativ_WIDE;
    case _ftTaliskorDrs: return &d.mDeRotationOfVideoStreamsSettingsFileNameRelativ_WIDE;
    case _ftTaliskorPcs: return &d.mPolarisationComputationSettingsFileNameRelativ_WIDE;
    case _ftTaliskorImage: return &d.mImageViewFileNameRelativ_WIDE;
    case _ftTaliskorText: return &d.mTextViewFileNameRelativ_WIDE;
    default: return nullptr;
  }
}

// Each check that can refuse the file comes before the name is stored, so a refusal leaves the
// stored names as they were. fileBody is filled before the conflict test, so that a caller
// receiving OtherBody can tell the user which body the file belongs to.
TOpenFileResult OpenFileByExtension(TClassConfig& config, const QString& fileName, bool hasChildWindows,
                                    const TFileBodyReader& bodyReader,
                                    const std::function<void(int fileType, TPlanet body)>& start, TPlanet* fileBody) {
  TAssociatedFileKind kind;
  if (fileName.trimmed().isEmpty() || !AssociatedFileKindOf(fileName, kind)) return TOpenFileResult::NotOpened;
  const QString absolute = QFileInfo(fileName).absoluteFilePath();
  const TPlanet current = config.mGlobalData.mApplicationPlanet;
  // Kinds without a body check keep this value and open for the current body.
  TPlanet f = current;

  switch (kind.mCheck) {
    case Check::Settings: {
      // The head is read through the current body's object; the file then
      // loads into the object of the body it belongs to, but only once the
      // body conflict is ruled out, so a refused file changes no settings.
      TClassSerializeableAbstract* reader =
          AssociatedSettingsObject(config, kind.mFileType, IsRealPlanet(current) ? current : _Sun);
      // When the current body is not a real one, the Sun's object lends its reader, as reading the
      // head needs an object of the right class but not yet the right body.
      TPlanet body = _Unknown;
      if (reader == nullptr || !reader->ReadPlanet(absolute, body) || !IsRealPlanet(body)) {
        return TOpenFileResult::NotOpened;
      }
      if (fileBody) *fileBody = body;
      // With Jupiter current and a tool window open, a Saturn file stops here, before LoadData has
      // changed Saturn's settings. Without child windows it goes on, and the thread's body switch
      // follows later.
      if (body != current && hasChildWindows) return TOpenFileResult::OtherBody;
      TClassSerializeableAbstract* target = AssociatedSettingsObject(config, kind.mFileType, body);
      // A file whose head was readable can still fail to load; its name is then not stored and no
      // tool is started.
      if (target == nullptr || !target->LoadData(absolute)) return TOpenFileResult::NotOpened;
      f = body;
      break;
    }
    case Check::RecordFile:
    case Check::DriftFile: {
      // Calling an empty std::function would throw, so a reader that was not installed is reported
      // like a kind that is not built.
      if (!bodyReader) return TOpenFileResult::KindNotBuilt;
      TPlanet body = _Unknown;
      const TFileBodyRead read = bodyReader(kind.mFileType, absolute, body);
      if (read == TFileBodyRead::KindNotBuilt) return TOpenFileResult::KindNotBuilt;
      if (read != TFileBodyRead::Read || !IsRealPlanet(body)) return TOpenFileResult::NotOpened;
      if (fileBody) *fileBody = body;
      f = body;
      break;
    }
    case Check::None: break;
  }
  // This is the conflict test for record and drift files. Settings files have passed the same test
  // above, before their load.
  if (kind.mCheck != Check::None && f != current && hasChildWindows) return TOpenFileResult::OtherBody;
  // Catches images, texts and macros when the current body is not a real one: there is no body
  // block to take the name.
  if (!IsRealPlanet(f)) return TOpenFileResult::NotOpened;

  if (QString* setting = AssociatedNameSetting(config, kind.mFileType, f)) {
    *setting = AbsoluteToPlanetRelativePath(absolute, f);
  }
  // Called after the name is stored, so that the tool finds it in the settings when the thread's
  // message arrives.
  if (start) start(kind.mFileType, f);
  return TOpenFileResult::Started;
}

QStringList CommandLineFiles(const QStringList& arguments) {
  QStringList files;
  for (const QString& a : arguments) {
    // The argument is passed on as it was given; trimming serves the test alone.
    if (IsCommandLineFileArgument(a)) files << a;
  }
  return files;
}

bool IsCommandLineFileArgument(const QString& argument) {
  const QString a = argument.trimmed();
  if (a.isEmpty() || a.startsWith(QLatin1Char('-'))) return false;
  // The switches are compared by their beginning and in any case, so "/geolat:48.5" is recognised
  // together with its value.
  for (const char* prefix : {"/PORTABLE", "/GETCM:", "/GETALT", "/GEOLAT:", "/GEOLONG:"}) {
    if (a.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) return false;
  }
  TPlanet body = _Unknown;
  // Tested before the disk is asked, so a body name selects the body even if a file or folder of
  // that name exists.
  if (BodyFromName(a, body)) return false;
  const QFileInfo info(a);
  // A name with an extension counts even when nothing exists under it, so that a mistyped
  // "lost.ims" is reported as missing. A plain "lost" that does not exist is ignored.
  return info.exists() || !info.suffix().isEmpty();
}

QString CommandLineFileProblemText(const TClassConfig& config, const QString& fileName) {
  TAssociatedFileKind kind;
  TStringID id = _CommandLineFileUnreadable;
  // Existence is tested first: a missing file of an unknown kind is reported as missing, not as
  // one that does not open this way. The preset text remains for a file that exists and has a
  // known extension.
  if (!QFileInfo::exists(fileName)) {
    id = _CommandLineFileMissing;
  } else if (!AssociatedFileKindOf(fileName, kind)) {
    id = _CommandLineFileNotOpenedHere;
  }
  return FormatText(config.GetIDString(id), {QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())});
}

// The values go in as file, body of the file, current body; the order must agree with the
// placeholders of the translated text.
QString CommandLineFileOtherBodyText(const TClassConfig& config, const QString& fileName, TPlanet fileBody) {
  return FormatText(
      config.GetIDString(_CommandLineFileOtherBody),
      {QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()), config.PlanetName(fileBody).trimmed(),
       config.PlanetName(config.mGlobalData.mApplicationPlanet).trimmed()});
}

QString SingleDroppedFile(const QList<QUrl>& urls) {
  if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
  const QString name = urls.first().toLocalFile();
  // The length is that of the converted local path in UTF-16 units: 1024 passes, 1025 gives an
  // empty name.
  return name.size() <= 1024 ? name : QString();
}

// Once this returns after clearing the target, no thread is still posting to the old window,
// because PostToTarget holds the same lock while it posts. Qt discards events still queued for a
// window when that window is destroyed.
void SetAssociatedFileTarget(QObject* target) {
  QMutexLocker lock(&gTargetMutex);
  gTarget = target;
}

// Registers the thread before it is started, so EndAssociatedFileThreads also finds one that has
// not begun to run.
TStartAssociatedFileThread::TStartAssociatedFileThread(int fileType, TPlanet planet, int delayMs)
    : mPlanet(planet), mFileType(fileType), mDelayMs(delayMs) {
  QMutexLocker lock(&gTargetMutex);
  gThreads.insert(this);
}

// The wait must come before the lock: run() takes the same mutex in PostToTarget, and waiting for
// it with the mutex held would hang both sides. The wait also ensures that run() has finished with
// the members before they go. For a thread that was never started or has ended, it returns at
// once.
TStartAssociatedFileThread::~TStartAssociatedFileThread() {
  requestInterruption();
  wait();
  QMutexLocker lock(&gTargetMutex);
  gThreads.remove(this);
}

void TStartAssociatedFileThread::run() {
  using namespace std::chrono_literals;
  // A file from the command line may be accepted before the main window exists, so the switch is
  // offered again until a target is set or an interruption is requested.
  while (!PostToTarget(appmsg::kSwitchPlanet, quintptr(mPlanet))) {
    if (isInterruptionRequested()) return;
    std::this_thread::sleep_for(100ms);
  }
  // The delay is cut into slices of 10 ms, 30 of them for the usual 300 ms, so that an
  // interruption at the program's end is noticed quickly.
  for (int waited = 0; waited < mDelayMs; waited += 10) {
    if (isInterruptionRequested()) return;
    std::this_thread::sleep_for(10ms);
  }
  // The result is ignored: if the window has gone in the meantime, the message is dropped.
  if (const int message = MessageOfFileType(mFileType)) PostToTarget(message, 0);
}

// The thread object belongs to nobody here. It is deleted through the event loop of the calling
// thread after run() ends, or earlier by EndAssociatedFileThreads.
void StartAssociatedFile(int fileType, TPlanet planet) {
  auto* thread = new TStartAssociatedFileThread(fileType, planet);
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
}

// The pointers are copied under the lock and deleted after it is released, since the destructor
// locks the same mutex and changes gThreads. Call it from the thread that started them: a deferred
// deletion running elsewhere in between would leave a dead pointer in the copy. Deleting a
// finished thread here also cancels its pending deferred deletion.
void EndAssociatedFileThreads() {
  QList<TStartAssociatedFileThread*> threads;
  {
    QMutexLocker lock(&gTargetMutex);
    threads = gThreads.values();
  }
  for (TStartAssociatedFileThread* t : threads) delete t;
}
