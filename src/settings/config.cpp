/*
 * Keeps the program's settings in memory and moves them to and from one versioned binary file. The
 * file holds a marked head, small global records, print data, colours, fonts and window data, then
 * one block per body laid out by kBlockParts. ReadData fills a temporary object and takes it over
 * through CopyData once the whole file has been read; WriteData writes the current layout. The
 * instance made as global also registers itself, loads its file in the constructor and saves it in
 * the destructor, while flags set during loading protect newer files and the last backup.
 */
#include "settings/config.h"

#include "settings/config_admin_tools.h"
#include "settings/config_list_of_observers.h"
#include "settings/config_synchronisation.h"
#include "base/paths.h"
#include "base/repair_references.h"
#include "base/safe_file.h"
#include "astro/config_ephem.h"
#include "settings/config_error_computation.h"
#include "settings/config_positional_averages.h"
#include "settings/config_graphic.h"
#include "settings/config_period_export.h"
#include "settings/config_derotation_of_images.h"
#include "settings/config_derotation_of_rgb_frames.h"
#include "settings/config_derotation_of_video_streams.h"
#include "settings/config_drift_computation.h"
#include "settings/config_drift_extraction.h"
#include "settings/config_drift_extraction_averages.h"
#include "settings/config_drift_graphic.h"
#include "settings/config_image_printing.h"
#include "settings/config_observational_planning.h"
#include "settings/config_listing.h"
#include "settings/config_map_computation.h"
#include "settings/config_polarisation_computation.h"
#include "platform/codepage.h"
#include "platform/font_substitutes.h"
#include "records/config_image_measurement.h"
#include "base/aligned_fields.h"
#include "settings/config_selection.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <cstring>

namespace {
constexpr char kMark[] = "*TALISKOR*";
// The mark's length without the closing zero of kMark, whose eleventh byte takes no part in the
// comparisons.
constexpr int kMarkCapacity10 = 10;
constexpr int kMRUEntries = 15;

QMutex gHandlerMutex;
TClassConfig::TMessageHandler gHandler;
// Points to the instance built as global without owning it; that instance sets it in its
// constructor and clears it in its destructor.
TClassConfig* gGlobal = nullptr;

void Report(const QString& text) {
  TClassConfig::TMessageHandler h;
  {
    // Only the copy is made under the lock. QMutex is not recursive by default, so a handler
    // called with it held would block forever if it set a new handler or caused another report.
    QMutexLocker lock(&gHandlerMutex);
    h = gHandler;
  }
  if (h) {
    h(text);
  } else {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  }
}

using S = TClassSerializeableAbstract;

// One part of a body block: the first file version that holds it, and how it
// is read and written. Reading and writing walk the same table, so the two
// can never disagree about the order.
struct TBlockPart {
  // A file older than this number lacks the part, and ReadData then passes over it without reading
  // a byte. WriteData ignores the number, since it writes the full layout.
  int32_t fromVersion;
  bool (*read)(TBinaryReader&, TConfigData&);
  bool (*write)(TBinaryWriter&, const TConfigData&);
};

// Entry for a string field of TConfigData. The lambdas capture nothing, which is what lets them
// turn into the plain function pointers of TBlockPart.
#define TALISKOR_WS(field, version)                                                          \
  TBlockPart {                                                                               \
    version, [](TBinaryReader& r, TConfigData& d) { return S::LoadWideString(r, d.field); }, \
        [](TBinaryWriter& w, const TConfigData& d) { return S::SaveWideString(w, d.field); } \
  }
// Entry for a component held by pointer. The component reads and writes its own bytes, so a reader
// that takes too few or too many spoils everything after it.
#define TALISKOR_PART(field, version)                                                \
  TBlockPart {                                                                       \
    version, [](TBinaryReader& r, TConfigData& d) { return d.field->ReadData(r); },  \
        [](TBinaryWriter& w, const TConfigData& d) { return d.field->WriteData(w); } \
  }

// The order here is the order in the file, not that of the versions: parts from 65 stand before
// many from 31. Moving or removing a line makes existing files unreadable from that point on. A
// version 40 file, for instance, yields the clipboard name (40) but skips the transmit folder (58)
// and the drift extraction parts (41 and 44). A new part needs its own line with the version that
// introduces it, and kVersion must have reached that number.
const TBlockPart kBlockParts[] = {
    TALISKOR_WS(mSettingsFileNameRelativ_WIDE, 31),
    TALISKOR_WS(mMacroFileNameRelativ_WIDE, 31),
    TALISKOR_WS(mETransmitDirNameRelativ_WIDE, 58),
    {31, [](TBinaryReader& r, TConfigData& d) { return r.ReadEnum(d.mDriftUnit, _DegreePerMonth); },
     [](TBinaryWriter& w, const TConfigData& d) {
       w.WriteEnum(d.mDriftUnit);
       return true;
     }},
    {31, [](TBinaryReader& r, TConfigData& d) { return r.Read(d.mDriftChartViewDeltaDriftDegPerDay); },
     [](TBinaryWriter& w, const TConfigData& d) {
       w.Write(d.mDriftChartViewDeltaDriftDegPerDay);
       return true;
     }},
    {31, [](TBinaryReader& r, TConfigData& d) { return r.Read(d.mDriftChartViewDeltaL0); },
     [](TBinaryWriter& w, const TConfigData& d) {
       w.Write(d.mDriftChartViewDeltaL0);
       return true;
     }},
    {65, [](TBinaryReader& r, TConfigData& d) { return r.Read(d.mFixImageSize); },
     [](TBinaryWriter& w, const TConfigData& d) {
       w.Write(d.mFixImageSize);
       return true;
     }},
    {65, [](TBinaryReader& r, TConfigData& d) { return r.Read(d.mFixImageSizeInPixel); },
     [](TBinaryWriter& w, const TConfigData& d) {
       w.Write(d.mFixImageSizeInPixel);
       return true;
     }},
    TALISKOR_PART(mImageMeasurementConfigMRUList, 63),
    TALISKOR_PART(mAdminToolsConfig, 31),
    TALISKOR_PART(mEphemConfig, 31),
    TALISKOR_PART(mObservationalPlanningConfig, 31),
    TALISKOR_WS(mImageMeasurementSettingsFileNameRelativ_WIDE, 31),
    TALISKOR_PART(mImageMeasurementConfig, 31),
    TALISKOR_WS(mMapComputationTemplateSettingsFilenameRelative_WIDE, 46),
    TALISKOR_WS(mDeRotationOfRGBFramesSettingsFileNameRelativ_WIDE, 31),
    TALISKOR_PART(mDeRotationOfRGBFramesConfig, 31),
    TALISKOR_WS(mImageViewFileNameRelativ_WIDE, 31),
    TALISKOR_WS(mMovieViewFileNameRelativ_WIDE, 31),
    TALISKOR_WS(mMapComputationSettingsFileNameRelativ_WIDE, 31),
    TALISKOR_WS(mMapComputationMeasurementSettingsFileNameRelativ_WIDE, 31),
    TALISKOR_PART(mMapComputationConfig, 31),
    TALISKOR_WS(mListingSettingsFileNameRelativ_WIDE, 31),
    TALISKOR_PART(mListingConfig, 31),
    TALISKOR_WS(mSelectionSettingsFileNameRelativ_WIDE, 31),
    TALISKOR_PART(mSelectionConfig, 31),
    TALISKOR_WS(mGraphicSettingsFileNameRelativ_WIDE, 31),
    TALISKOR_PART(mGraphicConfig, 31),
    TALISKOR_WS(mSynchronisationSettingsFileNameRelativ_WIDE, 32),
    TALISKOR_PART(mSynchronisationConfig, 32),
    TALISKOR_WS(mDataPathRelativ_WIDE, 33),
    TALISKOR_PART(mListOfObserversConfig, 34),
    TALISKOR_PART(mDriftComputationConfig, 35),
    TALISKOR_WS(mPositionalAveragesSettingsFileNameRelativ_WIDE, 36),
    TALISKOR_PART(mPositionalAveragesConfig, 36),
    TALISKOR_WS(mErrorComputationSettingsFileNameRelativ_WIDE, 37),
    TALISKOR_PART(mErrorComputationConfig, 37),
    TALISKOR_WS(mTextViewFileNameRelativ_WIDE, 38),
    TALISKOR_WS(mClipboardFileNameRelativ_WIDE, 40),
    TALISKOR_WS(mDriftExtractionSettingsFileNameRelativ_WIDE, 41),
    TALISKOR_PART(mDriftExtractionConfig, 41),
    TALISKOR_WS(mDriftExtractionAveragesSettingsFileNameRelativ_WIDE, 44),
    TALISKOR_PART(mDriftExtractionAveragesConfig, 44),
    TALISKOR_WS(mDriftGraphicSettingsFileNameRelativ_WIDE, 45),
    TALISKOR_PART(mDriftGraphicConfig, 45),
    TALISKOR_WS(mDriftComputationSingleDriftFileNameRelativ_WIDE, 47),
    TALISKOR_WS(mExportToPeriodSettingsFileNameRelativ_WIDE, 50),
    TALISKOR_PART(mExportToPeriodConfig, 50),
    TALISKOR_WS(mDeRotationOfVideoStreamsSettingsFileNameRelativ_WIDE, 51),
    TALISKOR_PART(mDeRotationOfVideoStreamsConfig, 51),
    TALISKOR_WS(mDeRotationOfImagesSettingsFileNameRelativ_WIDE, 52),
    TALISKOR_WS(mDeRotationOfImagesMeasurementSettingsFileNameRelativ_WIDE, 52),
    TALISKOR_PART(mDeRotationOfImagesConfig, 52),
    TALISKOR_WS(mPolarisationComputationSettingsFileNameRelativ_WIDE, 61),
    TALISKOR_WS(mPolarisationComputationMeasurementSettingsFileNameRelativ_WIDE, 61),
    TALISKOR_PART(mPolarisationComputationConfig, 61),
};
#undef TALISKOR_WS
#undef TALISKOR_PART

// The relative file and folder names of a block (all but the data folder).
template <class D>
auto RelativeNames(D& d) {
  // D is TConfigData or its const form, so one list serves both resetting and copying. CopyData
  // pairs two such arrays by index, which works because both come from here. A new name field must
  // be added, or a reset leaves its old value and a copy misses it.
  return std::array{&d.mSettingsFileNameRelativ_WIDE,
                    &d.mClipboardFileNameRelativ_WIDE,
                    &d.mMacroFileNameRelativ_WIDE,
                    &d.mETransmitDirNameRelativ_WIDE,
                    &d.mImageMeasurementSettingsFileNameRelativ_WIDE,
                    &d.mMapComputationTemplateSettingsFilenameRelative_WIDE,
                    &d.mImageViewFileNameRelativ_WIDE,
                    &d.mMovieViewFileNameRelativ_WIDE,
                    &d.mMapComputationSettingsFileNameRelativ_WIDE,
                    &d.mMapComputationMeasurementSettingsFileNameRelativ_WIDE,
                    &d.mListingSettingsFileNameRelativ_WIDE,
                    &d.mSelectionSettingsFileNameRelativ_WIDE,
                    &d.mGraphicSettingsFileNameRelativ_WIDE,
                    &d.mSynchronisationSettingsFileNameRelativ_WIDE,
                    &d.mPositionalAveragesSettingsFileNameRelativ_WIDE,
                    &d.mErrorComputationSettingsFileNameRelativ_WIDE,
                    &d.mTextViewFileNameRelativ_WIDE,
                    &d.mDriftExtractionSettingsFileNameRelativ_WIDE,
                    &d.mDriftExtractionAveragesSettingsFileNameRelativ_WIDE,
                    &d.mDriftGraphicSettingsFileNameRelativ_WIDE,
                    &d.mDriftComputationSingleDriftFileNameRelativ_WIDE,
                    &d.mExportToPeriodSettingsFileNameRelativ_WIDE,
                    &d.mDeRotationOfVideoStreamsSettingsFileNameRelativ_WIDE,
                    &d.mDeRotationOfRGBFramesSettingsFileNameRelativ_WIDE,
                    &d.mDeRotationOfImagesSettingsFileNameRelativ_WIDE,
                    &d.mDeRotationOfImagesMeasurementSettingsFileNameRelativ_WIDE,
                    &d.mPolarisationComputationSettingsFileNameRelativ_WIDE,
                    &d.mPolarisationComputationMeasurementSettingsFileNameRelativ_WIDE};
}

// The custom colours as the class library kept a string list's text: every
// line followed by CR LF.
QString ListText(const QStringList& lines) {
  QString text;
  for (const QString& l : lines) text += l + QStringLiteral("\r\n");
  return text;
}

QStringList TextLines(QString text) {
  // CR LF goes first, since replacing a lone CR earlier would make two breaks out of each pair.
  // For A, CR LF, B, CR LF the split yields A, B and an empty piece after the last break, and that
  // piece is dropped. Empty text gives an empty list, and empty lines in the middle stay.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// The global head behind mark and version: the fields before the measurer
// code and those after it (a short string the reader and writer handle
// themselves).
template <class IO, class D>
void GlobalHeadFields(IO& io, D& d) {
  // Run with a reader by ReadGlobalHead and with a writer by WriteGlobalHead, so both pass the
  // fields in the same order. Reordering them here changes the file format.
  io.Enum(d.mSprache, _CHINESE_TRAD), io.Enum(d.mApplicationPlanet, _Unknown), io.Field(d.mMinimizeMemUsage);
  io.Field(d.mHighQuality), io.Field(d.mSkipOverwriteQuestions);
}

template <class IO, class D>
void TextViewFields(IO& io, D& d) {
  io.Field(d.mShowPreviewImage), io.Field(d.mTextViewTop), io.Field(d.mTextViewLeft), io.Field(d.mTextViewWidth);
  io.Field(d.mTextViewHeight);
}

// The mark and the version come first, because the rest cannot be interpreted until both are
// accepted. A version above kVersion passes here; LoadOrCreateGlobalFile and RepairReferences deal
// with that case.
bool ReadGlobalHead(TBinaryReader& f, TConfigGlobalData& d) {
  uint8_t length = 0;
  QByteArray mark;
  f.BeginRecord();
  if (!f.ReadShortStringRaw(length, mark, kMarkCapacity10) || !f.ReadField(d.mCfgVersion)) return false;
  if (length != kMarkCapacity10 || std::memcmp(mark.constData(), kMark, kMarkCapacity10) != 0 ||
      d.mCfgVersion < TClassConfig::kLowestVersion) {
    f.SetFailed();
    return false;
  }
  TAlignedFieldReader in(f);
  GlobalHeadFields(in, d);
  f.ReadShortString(d.mImageMeasurementMeasurerCode, 3);
  TextViewFields(in, d);
  return f.EndRecord();
}

void WriteGlobalHead(TBinaryWriter& f, const TConfigGlobalData& d) {
  f.BeginRecord();
  f.WriteShortString(QByteArray(kMark), kMarkCapacity10);
  // The current version is written, not d.mCfgVersion, because WriteData writes the current layout
  // whatever file the settings came from.
  f.WriteField(TClassConfig::kVersion);
  TAlignedFieldWriter out(f);
  GlobalHeadFields(out, d);
  f.WriteShortString(d.mImageMeasurementMeasurerCode, 3);
  TextViewFields(out, d);
  f.EndRecord();
}

// The small records behind the global head, each of one or two fields and
// each with the version that added it: visit(fromVersion, fields...).
template <class C, class Visit>
void GlobalRecords(C& c, Visit&& visit) {
  // Each call is one record in the file, so the two fields of 48, 63 and 64 share a record while
  // the others stand alone. ReadData skips the records newer than its file: version 49 takes those
  // of 42, 43, 48 and 49 and none after them. The order of the calls is the order in the file, so
  // a new record belongs at the end.
  visit(42, c.mGlobalData2.mStartImageMeasurementEmpty);
  visit(43, c.mGlobalData3.mUseOldVideoForWindows);
  visit(48, c.mGlobalData4.mFocalLengthMM_OLD, c.mGlobalData4.mSensorElementSizeMM_OLD);
  visit(49, c.mGlobalData5.mScopeApertureMM_OLD);
  visit(55, c.mGlobalData6.mWriteSERFilesVersion2);
  visit(56, c.mGlobalData7.mImageMeasurementOpenImageDialogFilterIndex);
  visit(57, c.mGlobalData8.mImageMeasurementDoNotResetLDComp);
  visit(59, c.mGlobalData9.mCloseWindowWithESCKey);
  visit(60, c.mGlobalData10.mShowAzimuthFromNorth);
  visit(63, c.mGlobalData11.mSaveIMSInImageFolder, c.mGlobalData11.mMaxMRUFilesListEntries);
  visit(64, c.mGlobalData12.mDummy1, c.mGlobalData12.mDummy2);
}

// The version in the head of a configuration file; false when the file
// cannot be read or does not begin with the configuration's mark.
bool PeekFileVersion(const QString& path, int32_t& version) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  // Sixteen bytes are enough: one length byte, ten for the mark and four for the version make 15,
  // which leaves one for aligning the version. Whether the version is acceptable is left to the
  // caller.
  TBinaryReader reader(f.read(16));
  uint8_t length = 0;
  QByteArray mark;
  reader.BeginRecord();
  if (!reader.ReadShortStringRaw(length, mark, kMarkCapacity10) || !reader.ReadField(version)) return false;
  return length == kMarkCapacity10 && std::memcmp(mark.constData(), kMark, kMarkCapacity10) == 0;
}

// Where an unreadable configuration file is kept: beside it, named after the
// moment it was found, so no earlier one is overwritten.
QString DamagedFileName() {
  return GetDefaultDataPath() + kProductName + QStringLiteral("_INI_") +
         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz")) + QStringLiteral(".DAMAGED");
}
}  // namespace

// ---------------------------------------------------------------- body block

TConfigData::TConfigData(TPlanet planet)
    : mImageMeasurementConfigMRUList(std::make_unique<TClassMRUFileList>(planet, kMRUEntries)),
      mAdminToolsConfig(std::make_unique<TClassConfigAdminTools>(planet)),
      mEphemConfig(std::make_unique<TClassConfigEphem>(planet)),
      mObservationalPlanningConfig(std::make_unique<TClassConfigObservationalPlanning>(planet)),
      mImageMeasurementConfig(std::make_unique<TClassConfigImageMeasurement>(planet)),
      mMapComputationConfig(std::make_unique<TClassConfigMapComputation>(planet)),
      mListingConfig(std::make_unique<TClassConfigListing>(planet)),
      mSelectionConfig(std::make_unique<TClassConfigSelection>(planet)),
      mGraphicConfig(std::make_unique<TClassConfigGraphic>(planet)),
      mSynchronisationConfig(std::make_unique<TClassConfigSynchronisation>(planet)),
      mListOfObserversConfig(std::make_unique<TClassConfigListOfObservers>(planet)),
      mDriftComputationConfig(std::make_unique<TClassConfigDriftComputation>(planet)),
      mPositionalAveragesConfig(std::make_unique<TClassConfigPositionalAverages>(planet)),
      mErrorComputationConfig(std::make_unique<TClassConfigErrorComputation>(planet)),
      mDriftExtractionConfig(std::make_unique<TClassConfigDriftExtraction>(planet)),
      mDriftExtractionAveragesConfig(std::make_unique<TClassConfigDriftExtractionAverages>(planet)),
      mDriftGraphicConfig(std::make_unique<TClassConfigDriftGraphic>(planet)),
      mExportToPeriodConfig(std::make_unique<TClassConfigPeriodExport>(planet)),
      mDeRotationOfVideoStreamsConfig(std::make_unique<TClassConfigDeRotationOfVideoStreams>(planet)),
      mDeRotationOfRGBFramesConfig(std::make_unique<TClassConfigDeRotationOfRGBFrames>(planet)),
      mDeRotationOfImagesConfig(std::make_unique<TClassConfigDeRotationOfImages>(planet)),
      mPolarisationComputationConfig(std::make_unique<TClassConfigPolarisationComputation>(planet)) {}

// Defined here, where the component classes are complete, because the unique_ptr members must be
// able to delete them.
TConfigData::~TConfigData() = default;

// ---------------------------------------------------------------- configuration

TClassConfig::TClassConfig(bool isGlobal, bool computeGuiScaleFactor)
    : mComputeGuiScaleFactor(computeGuiScaleFactor), mImagePrintData(std::make_unique<TClassConfigImagePrinting>()) {
  // The blocks must exist before ResetData, which goes through the bodies and dereferences their
  // components.
  for (int p = 0; p < kPlanetCount; ++p) mData[size_t(p)] = std::make_unique<TConfigData>(TPlanet(p));
  ResetData();
  mGlobal = isGlobal;
  if (mGlobal) {
    // The instance registers itself before loading, so code called during the load already finds
    // the global configuration and its data paths.
    gGlobal = this;
    TDialogEnvironment::SetGlobal(this);
    // The function keeps the this pointer, so the destructor has to take it back. A negative body
    // stands for the current application planet.
    SetDataPathProvider(
        [this](int body) { return GetDataPath(body < 0 ? int(mGlobalData.mApplicationPlanet) : body); });
    LoadOrCreateGlobalFile();
  }
}

// The save comes first, while the data path function and the global pointers are still in place.
// The two comparisons leave a pointer alone when a later global instance has taken it over.
TClassConfig::~TClassConfig() {
  if (!mGlobal) return;
  SaveGlobalFile();
  SetDataPathProvider(nullptr);
  if (gGlobal == this) gGlobal = nullptr;
  if (TDialogEnvironment::Global() == this) TDialogEnvironment::SetGlobal(nullptr);
}

// Refuses for a configuration that is not global and for a run that met a newer file, which must
// not be written back in the older layout.
bool TClassConfig::SaveGlobalFile() {
  if (!mGlobal || mReadOnlyThisRun) return false;
  const QString path = GetConfigFilePath();
  TBinaryWriter writer;
  // The backup name is passed until the first save of this run succeeds. After that the file on
  // disk is this run's own, and the backup should keep the state from before it. When the file
  // could not be read at the start, the name is left out from the beginning. A failed save does
  // not set mSavedThisRun, so the next attempt passes the name again.
  const QString backup = mKeepBackupAtExit || mSavedThisRun ? QString() : GetConfigBackupFilePath();
  // The data are put together in memory first; when WriteData fails, the file on disk is not
  // touched.
  const bool written = WriteData(writer) && WriteFileSafely(path, writer.Data(), backup);
  if (!written) ReportProblem(_ConfigSaveFailed, {path});
  mSavedThisRun = mSavedThisRun || written;
  return written;
}

void TClassConfig::ApplyDialogFont(QFont& font) const {
  if (sScreenServices.applyFont) sScreenServices.applyFont(mDialogFont, font);
}

void TClassConfig::ApplyListFont(QFont& font) const {
  if (sScreenServices.applyFont) sScreenServices.applyFont(mListFont, font);
}

bool TClassConfig::EscapeClosesWindows() const { return mGlobalData9.mCloseWindowWithESCKey; }

void TClassConfig::SetTextViewGeometry(const QRect& frame) {
  mGlobalData.mTextViewTop = frame.y();
  mGlobalData.mTextViewLeft = frame.x();
  mGlobalData.mTextViewWidth = frame.width();
  mGlobalData.mTextViewHeight = frame.height();
}

TClassConfig* TClassConfig::Global() { return gGlobal; }

QString TClassConfig::GetConfigFileName() {
  if (kProductName.isEmpty()) return QString();
  return kProductName + QStringLiteral(".INI");
}

QString TClassConfig::GetConfigFilePath() { return GetDefaultDataPath() + GetConfigFileName(); }

QString TClassConfig::GetConfigBackupFilePath() {
  return GetDefaultDataPath() + kProductName + QStringLiteral("_INI.BAK");
}

void TClassConfig::SetMessageHandler(TMessageHandler handler) {
  QMutexLocker lock(&gHandlerMutex);
  gHandler = std::move(handler);
}

void TClassConfig::LoadOrCreateGlobalFile() {
  const QString path = GetConfigFilePath();
  int32_t fileVersion = 0;
  if (PeekFileVersion(path, fileVersion) && fileVersion > kVersion) {
    // Writing it back would turn it into the older layout and drop what this
    // version does not know: the newer program's file stays as it is.
    mReadOnlyThisRun = true;
    // The parts this version knows are still used for the run. When they cannot be read, defaults
    // take their place in memory only.
    if (!LoadData(path)) ResetData();
    ReportProblem(_ConfigNewerVersion, {path, QString::number(fileVersion), QString::number(kVersion)});
    return;
  }
  if (LoadData(path)) return;
  ResetData();
  if (QFileInfo::exists(path)) {
    // The backup of the last regular exit is the good copy: the defaults
    // written now must not replace it at exit.
    mKeepBackupAtExit = true;
    // Never let a file that could not be read be replaced by defaults, nor
    // be rotated over the good backup at exit: keep it aside and say so.
    const QString aside = DamagedFileName();
    if (QFile::rename(path, aside)) {
      ReportProblem(_ConfigUnreadableKept, {path, aside, GetConfigBackupFilePath()});
    } else {
      ReportProblem(_ConfigUnreadable, {path, GetConfigBackupFilePath()});
      return;
    }
  }
  if (!SaveData(path)) ReportProblem(_ConfigSaveFailed, {path});
}

void TClassConfig::ReportProblem(TStringID id, const QStringList& args) const {
  // A language whose file is missing must not hide the problem behind a
  // placeholder: English next, and without any texts the ID and the values.
  QString text = GetIDString(id);
  if (text == kMissingText) text = GetLanguageObject()->GetIDString(id, _ENGLISH);
  Report(FormatTextOrId(text, id, args));
}

// Each global struct is replaced by a fresh value, so a new member needs its default only in the
// struct itself. withDataPaths says whether the bodies' data folders are cleared too. ResetFonts
// must come after mGlobalData, because it reads the language from there.
void TClassConfig::ResetInternal(bool withDataPaths) {
  mGlobalData = TConfigGlobalData{};
  mGlobalData2 = TConfigGlobalData2{};
  mGlobalData3 = TConfigGlobalData3{};
  mGlobalData4 = TConfigGlobalData4{};
  mGlobalData5 = TConfigGlobalData5{};
  mGlobalData6 = TConfigGlobalData6{};
  mGlobalData7 = TConfigGlobalData7{};
  mGlobalData8 = TConfigGlobalData8{};
  mGlobalData9 = TConfigGlobalData9{};
  mGlobalData10 = TConfigGlobalData10{};
  mGlobalData11 = TConfigGlobalData11{};
  mGlobalData12 = TConfigGlobalData12{};
  mImagePrintData->ResetData();
  mCustomColors.clear();
  mWindowProp.ResetData();
  mDesignName_WIDE = QStringLiteral("Windows");
  for (int p = 0; p < kPlanetCount; ++p) ResetDataOfPlanet(TPlanet(p), withDataPaths);
  ResetFonts();
}

void TClassConfig::ResetData() { ResetInternal(true); }

void TClassConfig::ResetDataForProgramReset() {
  // Language and planet live in mGlobalData, which ResetInternal replaces, so they are held in
  // locals across the call. The data folders survive because false is passed.
  const TProgrammSprache language = mGlobalData.mSprache;
  const TPlanet planet = mGlobalData.mApplicationPlanet;
  ResetInternal(false);
  mGlobalData.mSprache = language;
  mGlobalData.mApplicationPlanet = planet;
}

void TClassConfig::ResetDataOfPlanet(TPlanet planet, bool withDataPath) {
  if (!IsRealPlanet(planet)) return;
  TConfigData& d = Data(planet);
  if (withDataPath) d.mDataPathRelativ_WIDE.clear();
  for (QString* name : RelativeNames(d)) name->clear();
  // These defaults also serve reading: ReadData starts from a reset temporary, so a part that an
  // older file lacks keeps them. A version 60 file, for example, ends up with mFixImageSize false
  // and a size of 500, since both fields came with 65.
  d.mDriftUnit = _DegreePerDay;
  d.mDriftChartViewDeltaDriftDegPerDay = 0.01;
  d.mDriftChartViewDeltaL0 = 10.0;
  d.mFixImageSize = false;
  d.mFixImageSizeInPixel = 500;
  d.mImageMeasurementConfigMRUList->ResetData();
  d.mAdminToolsConfig->ResetData();
  d.mDeRotationOfRGBFramesConfig->ResetData();
  d.mMapComputationConfig->ResetData();
  d.mImageMeasurementConfig->ResetData();
  d.mEphemConfig->ResetData();
  d.mListingConfig->ResetData();
  d.mSelectionConfig->ResetData();
  d.mGraphicConfig->ResetData();
  d.mObservationalPlanningConfig->ResetData();
  d.mSynchronisationConfig->ResetData();
  d.mListOfObserversConfig->ResetData();
  d.mDriftComputationConfig->ResetData();
  d.mPositionalAveragesConfig->ResetData();
  d.mErrorComputationConfig->ResetData();
  d.mDriftExtractionConfig->ResetData();
  d.mDriftExtractionAveragesConfig->ResetData();
  d.mDriftGraphicConfig->ResetData();
  d.mExportToPeriodConfig->ResetData();
  d.mDeRotationOfVideoStreamsConfig->ResetData();
  d.mDeRotationOfImagesConfig->ResetData();
  d.mPolarisationComputationConfig->ResetData();
}

// Sets the fonts from a table and then adjusts the two fixed-width ones to the language. Their
// normal size is 10; Japanese and both Chinese settings give 11, and traditional Chinese also
// changes the font name. The scale factor comes last, when the fonts are final.
void TClassConfig::ResetFonts() {
  struct Default {
    TClassTextInfo* font;
    QString name;
    int size;
    bool fixed;
  } defaults[] = {{&mUnispaceTextFont, platform::kDefaultMonoFont, 10, true},
                  {&mProportionalTextFont, platform::kDefaultSansFont, 9, false},
                  {&mDialogFont, platform::kDefaultSansFont, 9, false},
                  {&mListFont, platform::kDefaultSansFont, 9, false},
                  {&mNumberFont, platform::kDefaultMonoFont, 10, true}};
  // Fonts that this system has; names stored by other systems stay in their
  // files and are drawn with substitutes.
  for (const Default& d : defaults) {
    d.font->ResetData();
    d.font->mFont_WIDE = d.name;
    d.font->mData.mSize = d.size;
    d.font->mData2.mIsFixed = d.fixed;
  }
  const TProgrammSprache l = mGlobalData.mSprache;
  for (TClassTextInfo* f : {&mUnispaceTextFont, &mNumberFont}) {
    if (l == _CHINESE_TRAD) f->mFont_WIDE = QStringLiteral("Noto Sans Mono CJK TC");
    if (l == _JAPANESE || l == _CHINESE_SIMP || l == _CHINESE_TRAD) f->mData.mSize = 11;
  }
  ComputeGuiScaleFactor();
}

void TClassConfig::CopyFonts(const TClassConfig& fromConfig) {
  mUnispaceTextFont.CopyData(fromConfig.mUnispaceTextFont);
  mProportionalTextFont.CopyData(fromConfig.mProportionalTextFont);
  mDialogFont.CopyData(fromConfig.mDialogFont);
  mListFont.CopyData(fromConfig.mListFont);
  mNumberFont.CopyData(fromConfig.mNumberFont);
  // The factor is computed anew and not copied, since mComputeGuiScaleFactor is set for each
  // object in its constructor and CopyData does not transfer it.
  ComputeGuiScaleFactor();
}

// Reads into tmp and touches this object only at the end, so a damaged file leaves the current
// settings as they were. tmp is not global: it registers nowhere, loads no file and saves none
// when it is destroyed. The order of reading must match WriteData step by step.
bool TClassConfig::ReadData(TBinaryReader& file) {
  // The factor of the temporary is never used: copying the fonts recomputes ours.
  TClassConfig tmp(false, false);
  TConfigGlobalData& g = tmp.mGlobalData;
  if (!ReadGlobalHead(file, g)) return false;
  const int32_t version = g.mCfgVersion;
  // The version test stands before BeginRecord, so an absent record consumes nothing. The fold
  // expression reads the fields from left to right.
  GlobalRecords(tmp, [&](int fromVersion, auto&... fields) {
    if (version < fromVersion) return;
    file.BeginRecord();
    TAlignedFieldReader in(file);
    (in.Field(fields), ...);
    file.EndRecord();
  });
  // The field came with version 55. A value from exactly that version is read to keep the position
  // in the file and then dropped; files from 56 on keep theirs.
  if (version == 55) tmp.mGlobalData6.mWriteSERFilesVersion2 = false;
  if (!file.Ok()) return false;

  QString colors;
  if (!tmp.mImagePrintData->ReadData(file) || !LoadAnsiString(file, colors)) return false;
  tmp.mCustomColors = TextLines(colors);
  // The same fonts in the same order as in WriteData; the position alone decides which font
  // receives the data.
  for (TClassTextInfo* f :
       {&tmp.mUnispaceTextFont, &tmp.mProportionalTextFont, &tmp.mDialogFont, &tmp.mListFont, &tmp.mNumberFont}) {
    if (!f->ReadData(file)) return false;
  }
  // Window data exist from version 39 and the design name from 54. The version is tested first, so
  // for older files no read is tried and the reset values stay.
  if (version >= 39 && !tmp.mWindowProp.ReadData(file)) return false;
  if (version >= 54 && !LoadWideString(file, tmp.mDesignName_WIDE)) return false;

  for (int p = 0; p < kPlanetCount; ++p) {
    // The blocks follow one another directly, so nothing after a failed part could be placed; the
    // first failure ends the load.
    for (const TBlockPart& part : kBlockParts) {
      if (version >= part.fromVersion && !part.read(file, tmp.Data(p))) return false;
    }
  }
  if (!file.Ok()) return false;

  // These values are dropped after reading, not skipped, because their bytes are in the file. From
  // a version 50 file mUseOldVideoForWindows (there since 43) is read and then set to false, and
  // so is mSkipOverwriteQuestions, which brings the overwrite questions back.
  if (version < 53) tmp.mGlobalData3.mUseOldVideoForWindows = false;
  if (version < 62) g.mSkipOverwriteQuestions = false;
  // The data now count as the current layout. The file's own number goes to mReadFileVersion, but
  // only after the copy has succeeded; RepairReferences tests it.
  g.mCfgVersion = kVersion;
  if (!CopyData(tmp)) return false;
  mReadFileVersion = version;
  return true;
}

// Writes the records and parts without looking at versions. A failure before the body blocks is
// remembered in ok while the remaining global parts are still written. Among the bodies the first
// failure ends both loops, the inner one by break and the outer one by its condition. After false
// the data are incomplete and must be discarded, as SaveGlobalFile does.
bool TClassConfig::WriteData(TBinaryWriter& file) const {
  WriteGlobalHead(file, mGlobalData);
  GlobalRecords(*this, [&](int, const auto&... fields) {
    file.BeginRecord();
    TAlignedFieldWriter out(file);
    (out.Field(fields), ...);
    file.EndRecord();
  });
  bool ok = mImagePrintData->WriteData(file);
  // The text is cut at 255 characters, so colours beyond that are not stored. The call stands to
  // the left of ok, so it is made even after an earlier failure.
  ok = SaveAnsiString(file, ListText(mCustomColors).left(255)) && ok;
  for (const TClassTextInfo* f : {&mUnispaceTextFont, &mProportionalTextFont, &mDialogFont, &mListFont, &mNumberFont})
    ok = f->WriteData(file) && ok;
  ok = mWindowProp.WriteData(file) && ok;
  ok = SaveWideString(file, mDesignName_WIDE) && ok;
  for (int p = 0; p < kPlanetCount && ok; ++p) {
    for (const TBlockPart& part : kBlockParts) {
      if (!part.write(file, Data(p))) {
        ok = false;
        break;
      }
    }
  }
  return ok;
}

// Copies the settings into the objects this configuration already owns, so pointers to its
// components stay valid. What describes the instance or the run, such as mGlobal, mReadOnlyThisRun
// and mReadFileVersion, is not copied. A component that refuses ends the copy with false; what
// came before it has been copied by then.
bool TClassConfig::CopyData(const TClassConfig& fromConfig) {
  mGlobalData = fromConfig.mGlobalData;
  mGlobalData2 = fromConfig.mGlobalData2;
  mGlobalData3 = fromConfig.mGlobalData3;
  mGlobalData4 = fromConfig.mGlobalData4;
  mGlobalData5 = fromConfig.mGlobalData5;
  mGlobalData6 = fromConfig.mGlobalData6;
  mGlobalData7 = fromConfig.mGlobalData7;
  mGlobalData8 = fromConfig.mGlobalData8;
  mGlobalData9 = fromConfig.mGlobalData9;
  mGlobalData10 = fromConfig.mGlobalData10;
  mGlobalData11 = fromConfig.mGlobalData11;
  mGlobalData12 = fromConfig.mGlobalData12;
  mDesignName_WIDE = fromConfig.mDesignName_WIDE;
  if (!mImagePrintData->CopyData(*fromConfig.mImagePrintData)) return false;
  mCustomColors = fromConfig.mCustomColors;
  mWindowProp.CopyData(fromConfig.mWindowProp);
  CopyFonts(fromConfig);

  for (int p = 0; p < kPlanetCount; ++p) {
    TConfigData& d = Data(p);
    const TConfigData& s = fromConfig.Data(p);
    d.mDataPathRelativ_WIDE = s.mDataPathRelativ_WIDE;
    d.mSettingsFileNameRelativ_WIDE = s.mSettingsFileNameRelativ_WIDE;
    d.mClipboardFileNameRelativ_WIDE = s.mClipboardFileNameRelativ_WIDE;
    d.mMacroFileNameRelativ_WIDE = s.mMacroFileNameRelativ_WIDE;
    d.mETransmitDirNameRelativ_WIDE = s.mETransmitDirNameRelativ_WIDE;
    d.mDriftUnit = s.mDriftUnit;
    d.mDriftChartViewDeltaDriftDegPerDay = s.mDriftChartViewDeltaDriftDegPerDay;
    d.mDriftChartViewDeltaL0 = s.mDriftChartViewDeltaL0;
    d.mFixImageSize = s.mFixImageSize;
    d.mFixImageSizeInPixel = s.mFixImageSizeInPixel;
    // The chain stops at the first component that fails. A new component needs a line here as well
    // as in kBlockParts and ResetDataOfPlanet; without it, ReadData would read the part and then
    // lose it with the temporary.
    const bool ok =
        d.mImageMeasurementConfigMRUList->CopyData(s.mImageMeasurementConfigMRUList.get()) &&
        d.mAdminToolsConfig->CopyData(*s.mAdminToolsConfig) && d.mEphemConfig->CopyData(*s.mEphemConfig) &&
        d.mObservationalPlanningConfig->CopyData(*s.mObservationalPlanningConfig) &&
        d.mImageMeasurementConfig->CopyData(*s.mImageMeasurementConfig, false) &&
        d.mMapComputationConfig->CopyData(*s.mMapComputationConfig) && d.mListingConfig->CopyData(*s.mListingConfig) &&
        d.mSelectionConfig->CopyData(*s.mSelectionConfig) && d.mGraphicConfig->CopyData(*s.mGraphicConfig) &&
        d.mSynchronisationConfig->CopyData(*s.mSynchronisationConfig) &&
        d.mListOfObserversConfig->CopyData(*s.mListOfObserversConfig) &&
        d.mDriftComputationConfig->CopyData(*s.mDriftComputationConfig) &&
        d.mPositionalAveragesConfig->CopyData(*s.mPositionalAveragesConfig) &&
        d.mErrorComputationConfig->CopyData(*s.mErrorComputationConfig) &&
        d.mDriftExtractionConfig->CopyData(*s.mDriftExtractionConfig) &&
        d.mDriftExtractionAveragesConfig->CopyData(*s.mDriftExtractionAveragesConfig) &&
        d.mDriftGraphicConfig->CopyData(*s.mDriftGraphicConfig) &&
        d.mExportToPeriodConfig->CopyData(*s.mExportToPeriodConfig) &&
        d.mDeRotationOfVideoStreamsConfig->CopyData(*s.mDeRotationOfVideoStreamsConfig) &&
        d.mDeRotationOfRGBFramesConfig->CopyData(*s.mDeRotationOfRGBFramesConfig) &&
        d.mDeRotationOfImagesConfig->CopyData(*s.mDeRotationOfImagesConfig) &&
        d.mPolarisationComputationConfig->CopyData(*s.mPolarisationComputationConfig);
    if (!ok) return false;
    const auto to = RelativeNames(d);
    const auto from = RelativeNames(s);
    // Equal indexes mean the same field, because both arrays come from RelativeNames. The names
    // already assigned above simply get the same value again.
    for (size_t i = 0; i < to.size(); ++i) *to[i] = *from[i];
  }
  return true;
}

// Repairs the file references of the application planet only. With loadFile the object is first
// filled from fileName and saved back at the end; without it the data are repaired in memory and
// saving is left to the caller. As soon as breakProcess is set the method returns false, before
// SaveData, so the file keeps its former contents.
bool TClassConfig::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  // A file of a newer version would be saved back in the older layout.
  if (loadFile && (!LoadData(fileName) || mReadFileVersion > kVersion)) return false;
  const TPlanet planet = mGlobalData.mApplicationPlanet;
  if (IsRealPlanet(planet)) {
    TConfigData& d = Data(planet);
    TClassSerializeableAbstract* const components[] = {d.mAdminToolsConfig.get(),
                                                       d.mListOfObserversConfig.get(),
                                                       d.mListingConfig.get(),
                                                       d.mObservationalPlanningConfig.get(),
                                                       d.mSynchronisationConfig.get(),
                                                       d.mDriftGraphicConfig.get(),
                                                       d.mExportToPeriodConfig.get(),
                                                       d.mDeRotationOfRGBFramesConfig.get(),
                                                       d.mMapComputationConfig.get(),
                                                       d.mImageMeasurementConfig.get(),
                                                       d.mSelectionConfig.get(),
                                                       d.mGraphicConfig.get(),
                                                       d.mPositionalAveragesConfig.get(),
                                                       d.mErrorComputationConfig.get(),
                                                       d.mDriftExtractionConfig.get(),
                                                       d.mDriftExtractionAveragesConfig.get(),
                                                       d.mDeRotationOfVideoStreamsConfig.get(),
                                                       d.mDeRotationOfImagesConfig.get(),
                                                       d.mPolarisationComputationConfig.get()};
    for (TClassSerializeableAbstract* c : components) {
      // The components get false because their data are already in memory and are written as part
      // of this configuration's file.
      c->RepairReferences(fileName, false, breakProcess);
      if (breakProcess) return false;
    }
    QString* const names[] = {&d.mSettingsFileNameRelativ_WIDE,
                              &d.mClipboardFileNameRelativ_WIDE,
                              &d.mMacroFileNameRelativ_WIDE,
                              &d.mImageMeasurementSettingsFileNameRelativ_WIDE,
                              &d.mMapComputationTemplateSettingsFilenameRelative_WIDE,
                              &d.mDeRotationOfRGBFramesSettingsFileNameRelativ_WIDE,
                              &d.mImageViewFileNameRelativ_WIDE,
                              &d.mMovieViewFileNameRelativ_WIDE,
                              &d.mMapComputationSettingsFileNameRelativ_WIDE,
                              &d.mMapComputationMeasurementSettingsFileNameRelativ_WIDE,
                              &d.mSelectionSettingsFileNameRelativ_WIDE,
                              &d.mGraphicSettingsFileNameRelativ_WIDE,
                              &d.mSynchronisationSettingsFileNameRelativ_WIDE,
                              &d.mPositionalAveragesSettingsFileNameRelativ_WIDE,
                              &d.mErrorComputationSettingsFileNameRelativ_WIDE,
                              &d.mTextViewFileNameRelativ_WIDE,
                              &d.mDriftExtractionSettingsFileNameRelativ_WIDE,
                              &d.mDriftExtractionAveragesSettingsFileNameRelativ_WIDE,
                              &d.mDriftGraphicSettingsFileNameRelativ_WIDE,
                              &d.mDriftComputationSingleDriftFileNameRelativ_WIDE,
                              &d.mExportToPeriodSettingsFileNameRelativ_WIDE,
                              &d.mDeRotationOfVideoStreamsSettingsFileNameRelativ_WIDE,
                              &d.mDeRotationOfImagesSettingsFileNameRelativ_WIDE,
                              &d.mDeRotationOfImagesMeasurementSettingsFileNameRelativ_WIDE,
                              &d.mPolarisationComputationSettingsFileNameRelativ_WIDE,
                              &d.mPolarisationComputationMeasurementSettingsFileNameRelativ_WIDE};
    for (QString* name : names) {
      RepairFileReference(fileName, *name, breakProcess);
      if (breakProcess) return false;
    }
  }
  return loadFile ? SaveData(fileName) : true;
}

void TClassConfig::ValidateEphemTextureFiles() {
  for (int p = 0; p < kPlanetCount; ++p) {
    // The path is made absolute first, because the isFile() test would otherwise depend on the
    // working directory. The absolute form stays in the settings; a missing file or a folder
    // resets the texture.
    TClassConfigEphem& e = *Data(p).mEphemConfig;
    e.mTexturBild_WIDE = RelativeToAbsolutePath(e.mTexturBild_WIDE);
    if (!QFileInfo(e.mTexturBild_WIDE).isFile()) e.ResetTexture();
  }
}

// Tries the body's stored folder, then the program folder in portable mode, or else the documents
// folder and at last the default data folder. A number that is no real planet skips the stored
// one. The result ends with a slash: D:/Astro comes back as D:/Astro/.
QString TClassConfig::GetDataPath(int planet) const {
  QString path;
  if (IsRealPlanet(planet)) {
    const QString stored = Data(planet).mDataPathRelativ_WIDE;
    if (!stored.trimmed().isEmpty()) path = ProgramRelativeToAbsolutePath(stored);
  }
  if (path.trimmed().isEmpty()) {
    // The documents folder only when it exists: a fresh system may have none,
    // and the default data folder always does.
    const QString documents = GetSpecialFolderPath(TSpecialFolder::Documents);
    if (IsPortableMode()) {
      path = GetProgramPath();
    } else {
      path = !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : GetDefaultDataPath();
    }
  }
  // An empty path must not reach the next line, which would turn it into the root folder.
  if (path.isEmpty()) return QStringLiteral("./");
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

void TClassConfig::SetDataPath(const QString& dataDirectory) {
  const TPlanet planet = mGlobalData.mApplicationPlanet;
  if (!IsRealPlanet(planet)) return;
  QString stored = dataDirectory.trimmed().isEmpty() ? QString() : AbsoluteToProgramRelativePath(dataDirectory);
  if (stored.isEmpty()) {
    stored = QStringLiteral(".\\");
  } else if (!stored.endsWith(QLatin1Char('\\')) && !stored.endsWith(QLatin1Char('/'))) {
    stored += QLatin1Char('\\');
  }
  Data(planet).mDataPathRelativ_WIDE = stored;
}
