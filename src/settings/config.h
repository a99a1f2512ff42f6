#pragma once
// The global configuration: every user setting of the program. Program-wide
// values (language, current body, switches, fonts, main window, style, print
// settings, custom colours) and, for each of the ten bodies, a block with the
// data folder, the files last used by each tool, a few chart values, the
// recently used measurement settings and the settings of 21 tools.
//
// One global instance lives in the main window: it loads "Taliskor.INI" from
// the default data folder at creation and saves it at destruction, after the
// previous file has become "Taliskor_INI.BAK". Tool windows work on copies
// (isGlobal false) filled with CopyData. The same file format serves as the
// whole-program settings file.

#include "base/text_view_host.h"
#include "base/language.h"
#include "base/mru_list.h"
#include "base/serializeable.h"
#include "base/text_info.h"
#include "base/window_prop.h"

// Used by the services of texts, scaling and help below.
#include "settings/shortcut_texts.h"
#include "astro/observing_place.h"
class QFont;
class QWidget;
enum TSortingCriterion : uint8_t;

#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class TClassConfigAdminTools;
class TClassConfigDeRotationOfImages;
class TClassConfigDeRotationOfRGBFrames;
class TClassConfigDeRotationOfVideoStreams;
class TClassConfigDriftComputation;
class TClassConfigDriftExtraction;
class TClassConfigDriftExtractionAverages;
class TClassConfigDriftGraphic;
class TClassConfigEphem;
class TClassConfigErrorComputation;
class TClassConfigGraphic;
class TClassConfigImageMeasurement;
class TClassConfigImagePrinting;
class TClassConfigListing;
class TClassConfigListOfObservers;
class TClassConfigMapComputation;
class TClassConfigObservationalPlanning;
class TClassConfigPeriodExport;
class TClassConfigPolarisationComputation;
class TClassConfigPositionalAverages;
class TClassConfigSelection;
class TClassConfigSynchronisation;
struct TRecordTextContext;

enum TDriftUnit : uint8_t { _DegreePerDay = 0, _DegreePerMonth = 1 };  // a month is 30 days

// The head of the file and the first global values (44 bytes).
struct TConfigGlobalData {
  int32_t mCfgVersion = 65;
  TProgrammSprache mSprache = _ENGLISH;
  TPlanet mApplicationPlanet = _Unknown;
  bool mMinimizeMemUsage = false;
  bool mHighQuality = true;
  bool mSkipOverwriteQuestions = false;
  QString mImageMeasurementMeasurerCode;  // TMeasurerCode_ANSI, string[3]
  bool mShowPreviewImage = false;
  int32_t mTextViewTop = -1;
  int32_t mTextViewLeft = -1;
  int32_t mTextViewWidth = -1;
  int32_t mTextViewHeight = -1;
};

struct TConfigGlobalData2 {
  bool mStartImageMeasurementEmpty = false;
};
struct TConfigGlobalData3 {
  bool mUseOldVideoForWindows = false;
};
struct TConfigGlobalData4 {
  double mFocalLengthMM_OLD = -1.0;
  double mSensorElementSizeMM_OLD = -1.0;
};
struct TConfigGlobalData5 {
  double mScopeApertureMM_OLD = -1.0;
};
struct TConfigGlobalData6 {
  bool mWriteSERFilesVersion2 = false;
};
struct TConfigGlobalData7 {
  int32_t mImageMeasurementOpenImageDialogFilterIndex = 0;
};
struct TConfigGlobalData8 {
  bool mImageMeasurementDoNotResetLDComp = false;
};
struct TConfigGlobalData9 {
  bool mCloseWindowWithESCKey = true;
};
struct TConfigGlobalData10 {
  bool mShowAzimuthFromNorth = false;
};
struct TConfigGlobalData11 {
  bool mSaveIMSInImageFolder = false;
  int32_t mMaxMRUFilesListEntries = 15;
};
struct TConfigGlobalData12 {
  bool mDummy1 = false;
  bool mDummy2 = false;
};

// The block of one body. Names ending in Relativ_WIDE are stored relative to
// the body's data folder; the data folder itself relative to the program folder.
struct TConfigData {
  explicit TConfigData(TPlanet planet);
  ~TConfigData();
  TConfigData(const TConfigData&) = delete;
  TConfigData& operator=(const TConfigData&) = delete;

  QString mDataPathRelativ_WIDE;
  QString mSettingsFileNameRelativ_WIDE;
  QString mClipboardFileNameRelativ_WIDE;
  QString mMacroFileNameRelativ_WIDE;
  QString mETransmitDirNameRelativ_WIDE;
  TDriftUnit mDriftUnit = _DegreePerDay;
  double mDriftChartViewDeltaDriftDegPerDay = 0.01;
  double mDriftChartViewDeltaL0 = 10.0;
  bool mFixImageSize = false;
  int32_t mFixImageSizeInPixel = 500;
  std::unique_ptr<TClassMRUFileList> mImageMeasurementConfigMRUList;
  std::unique_ptr<TClassConfigAdminTools> mAdminToolsConfig;
  std::unique_ptr<TClassConfigEphem> mEphemConfig;
  std::unique_ptr<TClassConfigObservationalPlanning> mObservationalPlanningConfig;
  QString mImageMeasurementSettingsFileNameRelativ_WIDE;
  std::unique_ptr<TClassConfigImageMeasurement> mImageMeasurementConfig;
  QString mMapComputationTemplateSettingsFilenameRelative_WIDE;
  QString mImageViewFileNameRelativ_WIDE;
  QString mMovieViewFileNameRelativ_WIDE;
  QString mMapComputationSettingsFileNameRelativ_WIDE;
  QString mMapComputationMeasurementSettingsFileNameRelativ_WIDE;
  std::unique_ptr<TClassConfigMapComputation> mMapComputationConfig;
  QString mListingSettingsFileNameRelativ_WIDE;
  std::unique_ptr<TClassConfigListing> mListingConfig;
  QString mSelectionSettingsFileNameRelativ_WIDE;
  std::unique_ptr<TClassConfigSelection> mSelectionConfig;
  QString mGraphicSettingsFileNameRelativ_WIDE;
  std::unique_ptr<TClassConfigGraphic> mGraphicConfig;
  QString mSynchronisationSettingsFileNameRelativ_WIDE;
  std::unique_ptr<TClassConfigSynchronisation> mSynchronisationConfig;
  std::unique_ptr<TClassConfigListOfObservers> mListOfObserversConfig;
  std::unique_ptr<TClassConfigDriftComputation> mDriftComputationConfig;
  QString mPositionalAveragesSettingsFileNameRelativ_WIDE;
  std::unique_ptr<TClassConfigPositionalAverages> mPositionalAveragesConfig;
  QString mErrorComputationSettingsFileNameRelativ_WIDE;
  std::unique_ptr<TClassConfigErrorComputation> mErrorComputationConfig;
  QString mTextViewFileNameRelativ_WIDE;
  QString mDriftExtractionSettingsFileNameRelativ_WIDE;
  std::unique_ptr<TClassConfigDriftExtraction> mDriftExtractionConfig;
  QString mDriftExtractionAveragesSettingsFileNameRelativ_WIDE;
  std::unique_ptr<TClassConfigDriftExtractionAverages> mDriftExtractionAveragesConfig;
  QString mDriftGraphicSettingsFileNameRelativ_WIDE;
  std::unique_ptr<TClassConfigDriftGraphic> mDriftGraphicConfig;
  QString mDriftComputationSingleDriftFileNameRelativ_WIDE;
  QString mExportToPeriodSettingsFileNameRelativ_WIDE;
  std::unique_ptr<TClassConfigPeriodExport> mExportToPeriodConfig;
  QString mDeRotationOfVideoStreamsSettingsFileNameRelativ_WIDE;
  std::unique_ptr<TClassConfigDeRotationOfVideoStreams> mDeRotationOfVideoStreamsConfig;
  QString mDeRotationOfRGBFramesSettingsFileNameRelativ_WIDE;
  std::unique_ptr<TClassConfigDeRotationOfRGBFrames> mDeRotationOfRGBFramesConfig;
  QString mDeRotationOfImagesSettingsFileNameRelativ_WIDE;
  QString mDeRotationOfImagesMeasurementSettingsFileNameRelativ_WIDE;
  std::unique_ptr<TClassConfigDeRotationOfImages> mDeRotationOfImagesConfig;
  QString mPolarisationComputationSettingsFileNameRelativ_WIDE;
  QString mPolarisationComputationMeasurementSettingsFileNameRelativ_WIDE;
  std::unique_ptr<TClassConfigPolarisationComputation> mPolarisationComputationConfig;
};

class TClassConfig : public TClassSerializeableAbstract, public TTextViewHost {
 public:
  static constexpr int32_t kVersion = 65;
  static constexpr int32_t kLowestVersion = 31;

  // The global instance loads its file (or writes a fresh one with defaults)
  // and answers the data folders of paths.h while it lives.
  TClassConfig(bool isGlobal, bool computeGuiScaleFactor);
  // The global instance saves itself, the previous file becoming the backup.
  ~TClassConfig() override;
  TClassConfig(const TClassConfig&) = delete;
  TClassConfig& operator=(const TClassConfig&) = delete;

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  // Never asked of a configuration: its reader checks the version itself.
  bool IsVersionValid(int32_t version) const override { return version >= kLowestVersion; }
  // As a whole-program settings file: the references of the current body's
  // tools and file names (none without a current body).
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  // Like ResetData, but the language, the current body and the data folders stay.
  void ResetDataForProgramReset();
  void ResetDataOfPlanet(TPlanet planet, bool withDataPath);
  // The five fonts to their defaults for the current language.
  void ResetFonts();
  bool CopyData(const TClassConfig& fromConfig);
  void CopyFonts(const TClassConfig& fromConfig);
  // Puts back the default texture of every body whose stored texture is missing.
  void ValidateEphemTextureFiles();

  // "Taliskor.INI".
  static QString GetConfigFileName();
  // The file of the global instance and its backup, in the default data folder.
  static QString GetConfigFilePath();
  static QString GetConfigBackupFilePath();

  // The absolute data folder of a body, ending in "/": the stored folder
  // resolved against the program folder, or when none is stored the program
  // folder (portable) or the documents folder. _Unknown gives the latter.
  QString GetDataPath(int planet) const;
  QString GetDataPath() const { return GetDataPath(mGlobalData.mApplicationPlanet); }
  // Stores the current body's data folder, relative to the program folder
  // where possible; nothing without a current body.
  void SetDataPath(const QString& dataDirectory);

  // Problems the global instance meets with its file (a damaged file set
  // aside, a failed save) go to this handler, or to stderr without one.
  using TMessageHandler = std::function<void(const QString& text)>;
  static void SetMessageHandler(TMessageHandler handler);

  // What the shared dialogs ask of the configuration.
  QString DialogText(TStringID id) const override { return GetIDString(id); }
  double GuiScaleFactor() const override { return mGuiScaleFactor; }
  void ApplyDialogFont(QFont& font) const override;
  void ApplyListFont(QFont& font) const override;
  TPlanet DialogPlanet() const override { return mGlobalData.mApplicationPlanet; }
  bool EscapeClosesWindows() const override;
  TClassTextInfo& TextViewFont(bool proportional) override {
    return proportional ? mProportionalTextFont : mUnispaceTextFont;
  }
  QRect TextViewGeometry() const override {
    return QRect(mGlobalData.mTextViewLeft, mGlobalData.mTextViewTop, mGlobalData.mTextViewWidth,
                 mGlobalData.mTextViewHeight);
  }
  void SetTextViewGeometry(const QRect& frame) override;
  bool SkipOverwriteQuestions() const override { return mGlobalData.mSkipOverwriteQuestions; }

  bool IsGlobal() const { return mGlobal; }
  // Writes the global instance's file now (nothing for another instance or a
  // file read-only this run). The program saves before its windows go, so a
  // change is kept even when the end does not come; the exit save writes
  // again. Only the first save of a run turns the old file into the backup.
  bool SaveGlobalFile();
  // The global instance found a file of a newer version than kVersion: it uses
  // what it could read, and neither writes nor rotates that file.
  bool IsReadOnlyThisRun() const { return mReadOnlyThisRun; }
  // The live global instance, or nullptr before it exists and after it is gone.
  static TClassConfig* Global();
  TConfigData& Data(int planet) { return *mData[size_t(planet)]; }
  const TConfigData& Data(int planet) const { return *mData[size_t(planet)]; }

  bool mGlobal = false;
  double mGuiScaleFactor = 1.0;
  bool mComputeGuiScaleFactor = false;
  TConfigGlobalData mGlobalData;
  TConfigGlobalData2 mGlobalData2;
  TConfigGlobalData3 mGlobalData3;
  TConfigGlobalData4 mGlobalData4;
  TConfigGlobalData5 mGlobalData5;
  TConfigGlobalData6 mGlobalData6;
  TConfigGlobalData7 mGlobalData7;
  TConfigGlobalData8 mGlobalData8;
  TConfigGlobalData9 mGlobalData9;
  TConfigGlobalData10 mGlobalData10;
  TConfigGlobalData11 mGlobalData11;
  TConfigGlobalData12 mGlobalData12;
  std::unique_ptr<TClassConfigImagePrinting> mImagePrintData;
  QStringList mCustomColors;
  TClassTextInfo mUnispaceTextFont;
  TClassTextInfo mProportionalTextFont;
  TClassTextInfo mDialogFont;
  TClassTextInfo mListFont;
  TClassTextInfo mNumberFont;
  TClassWindowProp mWindowProp{true};
  QString mDesignName_WIDE;
  // Position of the file-reassignment dialog; lives only while the program runs.
  TClassWindowProp mFileAllocationWindowProp{false};
  std::array<std::unique_ptr<TConfigData>, kPlanetCount> mData;

  // ===== Services of texts, dates, coordinates, scaling, help and file filters =====
  // (config_texts.cpp, config_services.cpp, ui/config_window_services.cpp)

  // Texts by ID in the current language; "?" while no language object exists.
  QString GetIDString(TStringID id) const;
  QString GetIDStringWithoutUnderline(TStringID id) const;
  // The caption text followed by the body's name.
  QString GetMainCaptionStr(int planet) const;
  // Body 0..9; empty for any other. Blanks trimmed unless fixDigits.
  QString PlanetName(int planet, bool fixDigits = false) const;
  // mond counts from 1; empty for a pair without a moon.
  QString MondName(int planet, int mond) const;
  bool IsOtherPlanet(int planet) const;
  QString _EphFnktWeekDayStr(int dayOfWeek) const;  // 1 Monday .. 7 Sunday
  QString _EphFnktWeekDayStrShort(int dayOfWeek) const;
  QString _EphFnktMonthStr(int month) const;
  QString _EphFnktMonthStrEnglish(int month) const;
  QString _EphFnktMonthStrShort(int month) const;
  static int _EphDayOfWeek(double jd);  // 1 Monday .. 7 Sunday
  // Compass texts, counted from south through west in sixteenths.
  QString _EphFnktAzimutStr(int azimutSection) const;
  QString AzimutStr(double azimut) const;
  QString GetSortingCriterionDescription(TSortingCriterion criterion) const;
  static QString GetObservingPlaceDescription(TObservingPlace observingPlace);
  // Virtual-key codes of the zoom keys; 0 for anything else.
  static uint16_t GetFunctionKey(TKeyID id);
  TMenuLang GetMenuItemShortCutLang() const;

  // Dates and times as shown and typed, with the locale's date, time and
  // decimal separators. Edit masks are in the class library's notation.
  QString GetDateFormatString() const;
  QString GetDateMask() const;
  QString GetDateMaskDescrWithoutBraces() const;
  QString GetDateMaskDescr() const;
  QString GetDateWildCardMask() const;
  QString GetDateBlankMask() const;
  QString GetUTFormatString() const;
  QString GetUTMask() const;
  QString GetUTSecMask() const;
  QString GetUTMaskDescrWithoutBraces() const;
  QString GetUTMaskDescr() const;
  QString GetUTSecMaskDescr() const;
  QString GetUTWildCardMask() const;
  QString GetUTBlankMask() const;
  QString GetUTSecBlankMask() const;
  QString GetDatumStr(double jd, bool useJulianCalendar = false) const;
  QString GetDatumStrForIntSec(double jd, bool useJulianCalendar = false) const;
  QString GetDatumStrForDblSec(double jd, bool useJulianCalendar = false) const;
  QString GetDatumStr_24UT(double jd) const;
  QString GetFullDatumStr(double jd) const;
  QString GetFullDatumAndDecimalDayStr(double jd) const;
  QString GetUTStr(double jd, bool useJulianCalendar = false) const;
  QString GetUTStrForIntSec(double jd, bool useJulianCalendar = false) const;
  QString GetUTStrForDblSec(double jd, bool useJulianCalendar = false) const;
  QString JD2Dat(double jd, bool mitMinuten) const;
  // The texts record lines and exports take from the configuration: dates,
  // times, texts by ID, and the current body with its drift unit. The
  // context refers to this configuration, which must outlive it.
  TRecordTextContext GetRecordTextContext() const;
  // Parsers of typed texts; false for a bad text. The time and coordinate
  // parsers then give 0; the date parsers leave jd as it was.
  bool GetJD_FromUTStr(const QString& utStr, double& jd) const;
  bool GetJD_FromDatumStr(const QString& datumStr, double& jd, bool useTaliskorLimits, bool useJulianCalendar) const;
  bool GetJD_12UT_FromDatumStr(const QString& datumStr, double& jd) const;
  bool GetJD_24UT_FromDatumStr(const QString& datumStr, double& jd) const;
  // Geographic longitudes ("+ddd mm") and latitudes ("+dd mm") of observing places.
  QString GetGeographicLongitudeMask() const;
  QString GetGeographicLongitudeFormatString() const;
  QString GetGeographicLongitudeMaskDescr() const;
  QString GetGeographicLatitudeMask() const;
  QString GetGeographicLatitudeFormatString() const;
  QString GetGeographicLatitudeMaskDescr() const;
  bool GetTextFromGeographicLongitude(double l, QString& text) const;
  bool GetTextFromGeographicLatitude(double b, QString& text) const;
  bool GetGeographicLongitudeFromText(const QString& text, double& l) const;
  bool GetGeographicLatitudeFromText(const QString& text, double& b) const;
  // Column headings of measurement (MES, MEA) and timing (ZMP, CMT) lines.
  QString GetMESPositionsMask() const;
  QString GetMEAPositionsMask() const;
  QString GetZMPPositionsMask() const;
  QString GetCMTPositionsMask() const;

  // The font and screen work behind ComputeGuiScaleFactor and
  // SetCanvasFontCharSet needs the window system's library, which a program
  // that only reads settings (the command-line question) must not load; a
  // program with windows installs it at start (settings/config_screen.h).
  // Without it the factor stays 1.0 and fonts stay as they are.
  struct TScreenServices {
    double (*scaleFactor)(const TClassConfig& config) = nullptr;
    void (*preferFamily)(QFont& font, const QString& family) = nullptr;
    void (*applyFont)(const TClassTextInfo& description, QFont& font) = nullptr;
  };
  static TScreenServices sScreenServices;

  // The factor by which windows grow for the user's fonts and screen.
  void ComputeGuiScaleFactor();
  double GetScaleFactor() const;
  // The factor for a screen and the widths of the sample text in the
  // dialog, list and number fonts.
  static double GuiScaleFactorOf(double dotsPerInch, const std::array<int, 3>& sampleWidths);
  // Scales a window designed at 96 dots per inch (or at what an earlier
  // scaling recorded) by the factor.
  void ScaleDialog(QWidget* form) const;
  // The character set the current language needs (128 Shift-JIS, 134 GB 2312,
  // 136 Big5), -1 for the others; fonts then prefer a family of that script.
  int GetCanvasFontCharSet() const;
  void SetCanvasFontCharSet(QFont& font) const override;
  // "_help/" + product name + language letter + ".CHM", relative to the program folder.
  QString GetApplicationCHM_File() const;
  // Open the help at a topic (none: the contents): a page <help file
  // name>/html/<topic>.htm beside the help file, else the program's page of the
  // language in "_help/<language>/", else the English one with a note; a topic
  // without a page opens the contents with a note naming it; a message when no
  // help is installed. Pages show in the system's browser, else in a help window.
  void CallHelpTopic(const QString& helpTopic_CHM) const;
  void CallHelpIndex() const;
  static QString GetChannelListText();
  static QString GetCMTChannelListText();
  static QString GetImagesFilterListEx();
  static QString GetImagesFilterListExForSaving();
  static QString GetImagesFilterList();
  static QString GetImagesTypeList();
  static QString GetImagesTypeListWithFITS32bitFloat();
  static QString GetImagesTypeListForImageTags();
  static QString GetImagesTypeListFor16BitImages();
  QString GetMoviesFilterListEx() const;
  static QString GetMoviesFilterList();
  // "major.minor.release" of the program; empty without a version.
  static QString GetApplicationVersionString();
  static QString GetDevYears(int planet);
  // The development years for a build of the given year: "2026", or "2026-2028".
  static QString DevYearsText(int buildYear);
  // ===== end of the services =====

 private:
  void ResetInternal(bool withDataPaths);
  void LoadOrCreateGlobalFile();
  // Hands a problem to the message handler: the text of id with args in
  // place of its "%s" in order, in the current language, else in English.
  void ReportProblem(TStringID id, const QStringList& args) const;

  // Set when the file could not be read at start: the exit save then leaves
  // the backup of the last regular exit alone.
  bool mKeepBackupAtExit = false;
  bool mReadOnlyThisRun = false;
  bool mSavedThisRun = false;
  // The version of the file last read successfully (0 before any); writing
  // always gives kVersion.
  int32_t mReadFileVersion = 0;
};
