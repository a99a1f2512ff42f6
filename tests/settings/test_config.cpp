/*
 * Checks how the global configuration is encoded, read, reset, saved and repaired. PortableProgram
 * redirects the program folder to a temporary one, where a TClassConfig built with true as its
 * first argument loads its file at construction and saves it at destruction. Tests of the byte
 * format build it with false and work on bytes in memory. For them WriteAsVersion encodes a
 * configuration a second time, as a file of a chosen version, and Fill supplies values other than
 * the defaults; complete, older, cut and altered bytes then go through the reader.
 */
#include "settings/config.h"

#include "settings/config_admin_tools.h"
#include "settings/config_list_of_observers.h"
#include "settings/config_synchronisation.h"
#include "base/paths.h"
#include "base/repair_references.h"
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
#include "numerics/parallel_for.h"
#include "platform/process_info.h"
#include "records/config_image_measurement.h"
#include "settings/config_selection.h"
#include "settings_test_util.h"
#include "test_util.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

using testutil::Bytes;
using testutil::Hex;

namespace {
// Runs a test with a fresh program folder in portable mode, so the global
// configuration lives in a temporary folder.
class PortableProgram {
 public:
  // Must be constructed before the configuration under test, whose constructor already looks for
  // its file. Locals are destroyed in reverse order, so the save at exit still finds the temporary
  // folder and the message handler.
  PortableProgram() {
    platform::OverrideProgramFolder(mDir.path());
    platform::SetCommandLine(QStringList{QStringLiteral("taliskor"), QStringLiteral("/portable")});
    TClassConfig::SetMessageHandler([this](const QString& text) { mMessages << text; });
  }
  // All three settings are global to the process. The handler holds a pointer to this object and
  // must be gone before the object is; folder and command line would otherwise leak into later
  // tests.
  ~PortableProgram() {
    TClassConfig::SetMessageHandler(nullptr);
    platform::OverrideProgramFolder(QString());
    platform::SetCommandLine(QStringList{QStringLiteral("taliskor")});
  }
  QString file(const QString& name) const { return mDir.file(name); }
  QByteArray read(const QString& name) const { return mDir.read(name); }
  bool write(const QString& name, const QByteArray& b) const { return mDir.write(name, b); }
  // Hidden files are included, so a leftover working file would show in the comparisons; folders
  // are left out.
  QStringList files() const { return QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden); }

  testutil::TempFolder mDir;
  QStringList mMessages;
};

// An independent encoding of the file table: the configuration's parts as a
// file of the given version holds them, each component by its own writer.
QByteArray WriteAsVersion(const TClassConfig& c, int v) {
  TBinaryWriter w;
  const TConfigGlobalData& g = c.mGlobalData;
  // The head is aligned from its own start: 11 bytes of mark, one padding byte, the version at 12,
  // single-byte fields and the short code at 16 to 25, two padding bytes, then four numbers from
  // 28. That makes 44 bytes.
  w.BeginRecord();
  w.WriteShortString(QByteArray("*TALISKOR*"), 10);
  w.WriteField(int32_t(v));
  w.WriteEnum(g.mSprache);
  w.WriteEnum(g.mApplicationPlanet);
  w.Write(g.mMinimizeMemUsage);
  w.Write(g.mHighQuality);
  w.Write(g.mSkipOverwriteQuestions);
  w.WriteShortString(g.mImageMeasurementMeasurerCode, 3);
  w.Write(g.mShowPreviewImage);
  w.WriteField(g.mTextViewTop);
  w.WriteField(g.mTextViewLeft);
  w.WriteField(g.mTextViewWidth);
  w.WriteField(g.mTextViewHeight);
  w.EndRecord();
  // The records from here on carry neither tag nor length, so only the version number tells a
  // reader which of them are present. They follow each other without alignment: with two switches
  // at 44 and 45, the first double starts at 46.
  if (v >= 42) w.Write(c.mGlobalData2.mStartImageMeasurementEmpty);
  if (v >= 43) w.Write(c.mGlobalData3.mUseOldVideoForWindows);
  if (v >= 48) {
    w.Write(c.mGlobalData4.mFocalLengthMM_OLD);
    w.Write(c.mGlobalData4.mSensorElementSizeMM_OLD);
  }
  if (v >= 49) w.Write(c.mGlobalData5.mScopeApertureMM_OLD);
  if (v >= 55) w.Write(c.mGlobalData6.mWriteSERFilesVersion2);
  if (v >= 56) w.Write(c.mGlobalData7.mImageMeasurementOpenImageDialogFilterIndex);
  if (v >= 57) w.Write(c.mGlobalData8.mImageMeasurementDoNotResetLDComp);
  if (v >= 59) w.Write(c.mGlobalData9.mCloseWindowWithESCKey);
  if (v >= 60) w.Write(c.mGlobalData10.mShowAzimuthFromNorth);
  if (v >= 63) {
    w.Write(c.mGlobalData11.mSaveIMSInImageFolder);
    // The padding belongs to this record, not to the file position: in version 65 the switch is at
    // 78 and the number at 82, which is no multiple of four.
    w.WriteZeros(3);
    w.Write(c.mGlobalData11.mMaxMRUFilesListEntries);
  }
  if (v >= 64) {
    w.Write(c.mGlobalData12.mDummy1);
    w.Write(c.mGlobalData12.mDummy2);
  }
  c.mImagePrintData->WriteData(w);
  // Every line gets its line end before the whole text is cut, so the line ends count towards the
  // 255 characters.
  QString colors;
  for (const QString& l : c.mCustomColors) colors += l + QStringLiteral("\r\n");
  TClassSerializeableAbstract::SaveAnsiString(w, colors.left(255));
  for (const TClassTextInfo* f :
       {&c.mUnispaceTextFont, &c.mProportionalTextFont, &c.mDialogFont, &c.mListFont, &c.mNumberFont})
    f->WriteData(w);
  if (v >= 39) c.mWindowProp.WriteData(w);
  if (v >= 54) w.WriteTaggedWide(c.mDesignName_WIDE);
  // One block per body, in index order. A field too many or too few in one block shifts all the
  // blocks behind it.
  for (int p = 0; p < kPlanetCount; ++p) {
    const TConfigData& d = c.Data(p);
    // Here and in part, from is the first version that holds the field. The calls below stand in
    // file order, not in order of version: a name from version 58 sits between fields from 31, so
    // they must not be sorted.
    auto ws = [&](const QString& s, int from) {
      if (v >= from) w.WriteTaggedWide(s);
    };
    auto part = [&](const TClassSerializeableAbstract& s, int from) {
      if (v >= from) s.WriteData(w);
    };
    ws(d.mSettingsFileNameRelativ_WIDE, 31);
    ws(d.mMacroFileNameRelativ_WIDE, 31);
    ws(d.mETransmitDirNameRelativ_WIDE, 58);
    // The unit and the two view steps have no limit and are written for each version, whereas the
    // image size behind them exists only from 65 on.
    w.WriteEnum(d.mDriftUnit);
    w.Write(d.mDriftChartViewDeltaDriftDegPerDay);
    w.Write(d.mDriftChartViewDeltaL0);
    if (v >= 65) {
      w.Write(d.mFixImageSize);
      w.Write(d.mFixImageSizeInPixel);
    }
    part(*d.mImageMeasurementConfigMRUList, 63);
    part(*d.mAdminToolsConfig, 31);
    part(*d.mEphemConfig, 31);
    part(*d.mObservationalPlanningConfig, 31);
    ws(d.mImageMeasurementSettingsFileNameRelativ_WIDE, 31);
    part(*d.mImageMeasurementConfig, 31);
    ws(d.mMapComputationTemplateSettingsFilenameRelative_WIDE, 46);
    ws(d.mDeRotationOfRGBFramesSettingsFileNameRelativ_WIDE, 31);
    part(*d.mDeRotationOfRGBFramesConfig, 31);
    ws(d.mImageViewFileNameRelativ_WIDE, 31);
    ws(d.mMovieViewFileNameRelativ_WIDE, 31);
    ws(d.mMapComputationSettingsFileNameRelativ_WIDE, 31);
    ws(d.mMapComputationMeasurementSettingsFileNameRelativ_WIDE, 31);
    part(*d.mMapComputationConfig, 31);
    ws(d.mListingSettingsFileNameRelativ_WIDE, 31);
    part(*d.mListingConfig, 31);
    ws(d.mSelectionSettingsFileNameRelativ_WIDE, 31);
    part(*d.mSelectionConfig, 31);
    ws(d.mGraphicSettingsFileNameRelativ_WIDE, 31);
    part(*d.mGraphicConfig, 31);
    ws(d.mSynchronisationSettingsFileNameRelativ_WIDE, 32);
    part(*d.mSynchronisationConfig, 32);
    ws(d.mDataPathRelativ_WIDE, 33);
    part(*d.mListOfObserversConfig, 34);
    part(*d.mDriftComputationConfig, 35);
    ws(d.mPositionalAveragesSettingsFileNameRelativ_WIDE, 36);
    part(*d.mPositionalAveragesConfig, 36);
    ws(d.mErrorComputationSettingsFileNameRelativ_WIDE, 37);
    part(*d.mErrorComputationConfig, 37);
    ws(d.mTextViewFileNameRelativ_WIDE, 38);
    ws(d.mClipboardFileNameRelativ_WIDE, 40);
    ws(d.mDriftExtractionSettingsFileNameRelativ_WIDE, 41);
    part(*d.mDriftExtractionConfig, 41);
    ws(d.mDriftExtractionAveragesSettingsFileNameRelativ_WIDE, 44);
    part(*d.mDriftExtractionAveragesConfig, 44);
    ws(d.mDriftGraphicSettingsFileNameRelativ_WIDE, 45);
    part(*d.mDriftGraphicConfig, 45);
    ws(d.mDriftComputationSingleDriftFileNameRelativ_WIDE, 47);
    ws(d.mExportToPeriodSettingsFileNameRelativ_WIDE, 50);
    part(*d.mExportToPeriodConfig, 50);
    ws(d.mDeRotationOfVideoStreamsSettingsFileNameRelativ_WIDE, 51);
    part(*d.mDeRotationOfVideoStreamsConfig, 51);
    ws(d.mDeRotationOfImagesSettingsFileNameRelativ_WIDE, 52);
    ws(d.mDeRotationOfImagesMeasurementSettingsFileNameRelativ_WIDE, 52);
    part(*d.mDeRotationOfImagesConfig, 52);
    ws(d.mPolarisationComputationSettingsFileNameRelativ_WIDE, 61);
    ws(d.mPolarisationComputationMeasurementSettingsFileNameRelativ_WIDE, 61);
    part(*d.mPolarisationComputationConfig, 61);
  }
  return w.Data();
}

bool ReadInto(TClassConfig& c, const QByteArray& bytes) {
  // Success alone is not enough: bytes left over would mean that the reader skipped a field, even
  // if each value it did read looked right.
  TBinaryReader r(bytes);
  return c.ReadData(r) && r.AtEnd();
}

// A configuration with something other than the default in many places.
void Fill(TClassConfig& c) {
  c.mGlobalData.mSprache = _GERMAN;
  c.mGlobalData.mApplicationPlanet = _Saturn;
  c.mGlobalData.mSkipOverwriteQuestions = true;
  c.mGlobalData.mImageMeasurementMeasurerCode = QStringLiteral("XYZ");
  c.mGlobalData.mTextViewWidth = 640;
  c.mGlobalData2.mStartImageMeasurementEmpty = true;
  c.mGlobalData3.mUseOldVideoForWindows = true;
  c.mGlobalData4.mSensorElementSizeMM_OLD = 0.0056;
  c.mGlobalData6.mWriteSERFilesVersion2 = true;
  c.mGlobalData7.mImageMeasurementOpenImageDialogFilterIndex = 3;
  c.mGlobalData11.mMaxMRUFilesListEntries = 9;
  c.mGlobalData12.mDummy2 = true;
  c.mImagePrintData->mPrinterName_WIDE = QStringLiteral("Laser");
  c.mCustomColors = QStringList{QStringLiteral("ColorA=FFFFFF"), QStringLiteral("ColorB=00FF00")};
  c.mListFont.mFont_WIDE = QStringLiteral("DejaVu Sans");
  c.mWindowProp.mData.mLeft = 12;
  c.mDesignName_WIDE = QStringLiteral("Taliskor Dark");
  // Most values carry the body's index, so blocks that were swapped or read twice show up: body 4
  // gets the Julian date 2450004.5 and the observer "Obs4".
  for (int p = 0; p < kPlanetCount; ++p) {
    TConfigData& d = c.Data(p);
    d.mDataPathRelativ_WIDE = QStringLiteral("Data%1\\").arg(p);
    d.mClipboardFileNameRelativ_WIDE = QStringLiteral("clip%1.CLB").arg(p);
    // The unit alternates between neighbouring bodies, as a switch cannot hold the index.
    d.mDriftUnit = p % 2 ? _DegreePerMonth : _DegreePerDay;
    d.mDriftChartViewDeltaL0 = 5.0 + p;
    d.mFixImageSize = true;
    d.mFixImageSizeInPixel = 300 + p;
    d.mImageMeasurementConfigMRUList->mMRUFiles = QStringLiteral("a%1.ims").arg(p);
    d.mEphemConfig->mData.mJD = 2450000.5 + p;
    d.mImageMeasurementConfig->mBeobachter_WIDE = QStringLiteral("Obs%1").arg(p);
    d.mListingConfig->mMeansFileNameRelativ_WIDE = QStringLiteral("m%1.pav").arg(p);
    d.mSelectionConfig->mComment_WIDE = QStringLiteral("comment %1").arg(p);
    d.mErrorComputationConfig->mData.mStepInDeg = 0.25;
    d.mPositionalAveragesConfig->mData.mIntervalInDays = 7.0;
    d.mObservationalPlanningConfig->mData.mGLatDeg = 48.0;
    d.mPolarisationComputationMeasurementSettingsFileNameRelativ_WIDE = QStringLiteral("pol%1.ims").arg(p);
  }
}
}  // namespace

TEST(Config, FirstStartWritesTheFileAndTheNextExitKeepsABackup) {
  PortableProgram prog;
  QByteArray first;
  {
    TClassConfig config(true, false);
    ASSERT_TRUE(QFileInfo::exists(prog.file("Taliskor.INI")));
    // Read while the program still runs, because the save at exit replaces this file and the
    // backup has to equal these bytes.
    first = prog.read("Taliskor.INI");
    // The head with its defaults: 0a is the length of the mark, 41000000 is version 65 in
    // little-endian order at offset 12, 0a at offset 17 is the body _Unknown, and the four window
    // values are -1.
    EXPECT_EQ(first.left(44).toHex(' '), Hex("0a 2a54414c49534b4f522a 00 41000000 00 0a 00 01 00 00000000 00 0000"
                                             "ffffffff ffffffff ffffffff ffffffff")
                                             .toHex(' '));
    // The eleven small records behind the head, also 44 bytes. The three doubles are -1.0, and
    // 0f000000 is the limit of 15 entries in the list of recent files.
    EXPECT_EQ(first.mid(44, 44), Hex("00 00 000000000000f0bf 000000000000f0bf 000000000000f0bf 00 00000000 00 01 00"
                                     "00 000000 0f000000 00 00"));
    EXPECT_EQ(config.mDesignName_WIDE, QStringLiteral("Windows"));
    EXPECT_EQ(config.mGlobalData.mApplicationPlanet, _Unknown);
    EXPECT_EQ(TClassConfig::Global(), &config);
    // This change separates the two files: Mars must be found in the INI after the exit, while the
    // backup keeps the state from the start.
    config.mGlobalData.mApplicationPlanet = _Mars;
  }
  // The global pointer is cleared by the destructor, so nobody is left with the address of a dead
  // object.
  EXPECT_EQ(TClassConfig::Global(), nullptr);
  EXPECT_EQ(prog.read("Taliskor_INI.BAK"), first);
  TClassConfig again(false, false);
  ASSERT_TRUE(again.LoadData(prog.file("Taliskor.INI")));
  EXPECT_EQ(again.mGlobalData.mApplicationPlanet, _Mars);
  EXPECT_TRUE(prog.mMessages.isEmpty());
}

TEST(Config, TheExitBackupReplacesAnOlderOne) {
  PortableProgram prog;
  // This text is no configuration, so the backup can only be loaded below if it was really
  // replaced. Each pair of braces further down is one complete program run.
  ASSERT_TRUE(prog.write("Taliskor_INI.BAK", "older"));
  { TClassConfig config(true, false); }
  { TClassConfig config(true, false); }
  TClassConfig bak(false, false);
  EXPECT_TRUE(bak.LoadData(prog.file("Taliskor_INI.BAK")));
  // The exact list also proves that exchanging the files leaves nothing else behind.
  EXPECT_EQ(prog.files(), (QStringList{QStringLiteral("Taliskor.INI"), QStringLiteral("Taliskor_INI.BAK")}));
}

TEST(Config, RoundTripOfEveryPart) {
  TClassConfig c(false, false);
  Fill(c);
  const QByteArray b = Bytes(c);
  EXPECT_EQ(WriteAsVersion(c, 65), b);  // the two encodings of the file table agree
  TClassConfig back(false, false);
  ASSERT_TRUE(ReadInto(back, b));
  // Comparing the bytes covers each field that is written, without naming them one by one.
  EXPECT_EQ(Bytes(back), b);
  EXPECT_EQ(back.mCustomColors, c.mCustomColors);
  // Body 7 was filled with 2450000.5 + 7.
  EXPECT_EQ(back.Data(7).mEphemConfig->mData.mJD, 2450007.5);

  TClassConfig copy(false, false);
  // Copying must carry over as much as writing and reading does, down to the same bytes.
  ASSERT_TRUE(copy.CopyData(c));
  EXPECT_EQ(Bytes(copy), b);
}

// Every field of the global head and of the small records behind it holds a
// value of its own (the switches alternate), so a field that moves or changes
// its width shows against the independent encoding.
TEST(Config, EveryGlobalFieldHasItsPlace) {
  TClassConfig c(false, false);
  Fill(c);
  TConfigGlobalData& g = c.mGlobalData;
  g.mMinimizeMemUsage = true;
  g.mHighQuality = false;
  g.mSkipOverwriteQuestions = true;
  g.mShowPreviewImage = true;
  // 11 to 14 stand in the order in which the file holds these fields, so two swapped numbers
  // differ from the expected bytes.
  g.mTextViewTop = 11;
  g.mTextViewLeft = 12;
  g.mTextViewWidth = 13;
  g.mTextViewHeight = 14;
  c.mGlobalData2.mStartImageMeasurementEmpty = false;
  c.mGlobalData3.mUseOldVideoForWindows = true;
  c.mGlobalData4.mFocalLengthMM_OLD = 1.5;
  c.mGlobalData4.mSensorElementSizeMM_OLD = 2.5;
  c.mGlobalData5.mScopeApertureMM_OLD = 3.5;
  c.mGlobalData6.mWriteSERFilesVersion2 = false;
  c.mGlobalData7.mImageMeasurementOpenImageDialogFilterIndex = 21;
  c.mGlobalData8.mImageMeasurementDoNotResetLDComp = true;
  c.mGlobalData9.mCloseWindowWithESCKey = false;
  c.mGlobalData10.mShowAzimuthFromNorth = true;
  c.mGlobalData11.mSaveIMSInImageFolder = true;
  c.mGlobalData11.mMaxMRUFilesListEntries = 22;
  c.mGlobalData12.mDummy1 = true;
  c.mGlobalData12.mDummy2 = false;
  const QByteArray b = Bytes(c);
  // A round trip alone would not notice two fields swapped in writer and reader alike; the second
  // encoding does.
  EXPECT_EQ(b, WriteAsVersion(c, 65));
  TClassConfig back(false, false);
  ASSERT_TRUE(ReadInto(back, b));
  EXPECT_EQ(Bytes(back), b);
  EXPECT_EQ(back.mGlobalData.mTextViewLeft, 12);
  EXPECT_EQ(back.mGlobalData4.mSensorElementSizeMM_OLD, 2.5);
  EXPECT_EQ(back.mGlobalData11.mMaxMRUFilesListEntries, 22);
  EXPECT_TRUE(back.mGlobalData12.mDummy1);
}

TEST(Config, VersionThirtyOneReadsWithDefaultsForWhatItLacks) {
  TClassConfig c(false, false);
  Fill(c);
  // Fill sets many fields that version 31 does not have. They are missing from these bytes, so the
  // reader has to supply defaults for them.
  const QByteArray v31 = WriteAsVersion(c, 31);
  TClassConfig back(false, false);
  ASSERT_TRUE(ReadInto(back, v31));
  // The number in memory becomes the current one, since the next save uses the current layout.
  EXPECT_EQ(back.mGlobalData.mCfgVersion, 65);
  EXPECT_EQ(back.mGlobalData.mSprache, _GERMAN);
  // This switch is part of the head in every version and is true in these bytes; the reader drops
  // it on purpose below 62, unlike the fields that are simply absent.
  EXPECT_FALSE(back.mGlobalData.mSkipOverwriteQuestions);       // below 62
  EXPECT_FALSE(back.mGlobalData2.mStartImageMeasurementEmpty);  // from 42
  EXPECT_EQ(back.mGlobalData11.mMaxMRUFilesListEntries, 15);
  EXPECT_EQ(back.mWindowProp.mData.mLeft, -1);                  // from 39
  EXPECT_EQ(back.mDesignName_WIDE, QStringLiteral("Windows"));  // from 54
  EXPECT_EQ(back.mCustomColors, c.mCustomColors);
  // Body 4 is only read correctly if the blocks of bodies 0 to 3 were consumed at the length that
  // version 31 gives them.
  const TConfigData& d = back.Data(4);
  EXPECT_TRUE(d.mDataPathRelativ_WIDE.isEmpty());
  EXPECT_TRUE(d.mClipboardFileNameRelativ_WIDE.isEmpty());
  EXPECT_FALSE(d.mFixImageSize);
  EXPECT_TRUE(d.mImageMeasurementConfigMRUList->mMRUFiles.isEmpty());
  // This part exists since version 31 and keeps the filled value, 2450000.5 + 4.
  EXPECT_EQ(d.mEphemConfig->mData.mJD, 2450004.5);
  EXPECT_EQ(d.mImageMeasurementConfig->mBeobachter_WIDE, QStringLiteral("Obs4"));
  EXPECT_EQ(d.mListingConfig->mMeansFileNameRelativ_WIDE, QStringLiteral("m4.pav"));
  // Filled with 0.25, but this part exists only from 37 on, so the default stays. The same holds
  // for the interval below, which came with 36.
  EXPECT_EQ(d.mErrorComputationConfig->mData.mStepInDeg, 0.1);
  EXPECT_EQ(d.mPositionalAveragesConfig->mData.mIntervalInDays, 10.0);
  EXPECT_TRUE(d.mPolarisationComputationMeasurementSettingsFileNameRelativ_WIDE.isEmpty());
  EXPECT_EQ(Bytes(back).mid(12, 4), Hex("41000000"));  // saved as version 65
}

TEST(Config, FlagsThatOlderVersionsDoNotKeep) {
  // The versions lie on both sides of a limit. The SER switch is written from 55 on but kept only
  // from 56. The old video switch is written from 43 on, yet dropped at 52 and kept at 53. The
  // overwrite switch is in every head but counts only from 62.
  struct Case {
    int version;
    bool ser, oldVideo, skip;
  } cases[] = {{55, false, true, false}, {56, true, true, false}, {52, false, false, false},
               {53, false, true, false}, {61, true, true, false}, {62, true, true, true}};
  TClassConfig c(false, false);
  Fill(c);
  for (const Case& k : cases) {
    TClassConfig back(false, false);
    ASSERT_TRUE(ReadInto(back, WriteAsVersion(c, k.version))) << k.version;
    EXPECT_EQ(back.mGlobalData6.mWriteSERFilesVersion2, k.ser) << k.version;
    EXPECT_EQ(back.mGlobalData3.mUseOldVideoForWindows, k.oldVideo) << k.version;
    EXPECT_EQ(back.mGlobalData.mSkipOverwriteQuestions, k.skip) << k.version;
  }
  // A later version is read with the current layout.
  QByteArray v70 = Bytes(c);
  // Offset 12 is the low byte of the version and the three bytes behind it are zero, so the file
  // now says 70 instead of 65.
  v70[12] = 70;
  TClassConfig later(false, false);
  ASSERT_TRUE(ReadInto(later, v70));
  // Equal bytes also mean that the object writes 65 again, not the 70 it has read.
  EXPECT_EQ(Bytes(later), Bytes(c));
}

TEST(Config, RefusedFilesLeaveTheConfigurationAlone) {
  TClassConfig c(false, false);
  Fill(c);
  const QByteArray b = Bytes(c);
  // Each case changes a single byte of a valid file: the mark's length at 0, a character of the
  // mark at 5, the version at 12, the language at 16 or the body at 17. Version 30 is one below
  // the oldest that is read.
  struct Case {
    const char* name;
    int offset;
    char value;
  } cases[] = {{"mark length 9", 0, 9},
               {"mark character", 5, 'X'},
               {"version 30", 12, 30},
               {"language 8", 16, 8},
               {"body 11", 17, 11}};
  for (const Case& k : cases) {
    QByteArray bad = b;
    bad[k.offset] = k.value;
    TClassConfig target(false, false);
    // A value that is neither the default nor the one in the file, so both a reset and a partial
    // takeover would be noticed.
    target.mDesignName_WIDE = QStringLiteral("mine");
    EXPECT_FALSE(ReadInto(target, bad)) << k.name;
    EXPECT_EQ(target.mDesignName_WIDE, QStringLiteral("mine")) << k.name;
  }
  // Cut off inside body block 7 (at its clipboard name).
  const QByteArray wideClip7 = QByteArray::fromRawData(reinterpret_cast<const char*>(u"clip7"), 10);
  // The wide text is searched as its ten UTF-16 bytes. Only body 7 was given this name, so the
  // position lies in its block.
  const qsizetype inBlock7 = b.indexOf(wideClip7);
  ASSERT_GT(inBlock7, 0);
  TClassConfig target(false, false);
  // The global part and bodies 0 to 6 are complete in this prefix. A reader that stored values
  // straight into the target would leave them there when the end comes.
  EXPECT_FALSE(ReadInto(target, b.left(inBlock7)));
  EXPECT_EQ(Bytes(target), Bytes(TClassConfig(false, false)));
}

TEST(Config, EveryTruncationIsRefused) {
  TClassConfig c(false, false);
  // Something other than the default, which a partial read could leave behind in the target.
  c.Data(2).mSettingsFileNameRelativ_WIDE = QStringLiteral("s.tks");
  const QByteArray b = Bytes(c);
  const QByteArray fresh = Bytes(TClassConfig(false, false));
  // Some 77,000 bytes: the prefixes spread over four workers, each with its own target.
  const std::vector<qsizetype> offsets = testutil::DamageOffsets(b);
  // Guards the two result lists, the only data that the workers change in common; bytes and
  // offsets are just read.
  std::mutex mutex;
  std::vector<int32_t> accepted;
  std::vector<int32_t> changed;
  ParallelFor(
      0, 3,
      [&](int32_t worker) {
        // The same target takes all prefixes of this worker. Each refusal has to leave it at the
        // defaults, which is checked once at the end, so changed names the worker and not the
        // prefix.
        TClassConfig target(false, false);
        // Worker 1 takes entries 1, 5, 9 and so on. The step has to equal the number of workers,
        // or entries would be left out or tested twice.
        for (size_t k = size_t(worker); k < offsets.size(); k += 4) {
          const qsizetype n = offsets[k];
          // fromRawData makes no copy of the prefix, so b must stay alive and unchanged until the
          // workers are done.
          TBinaryReader r(QByteArray::fromRawData(b.constData(), n));
          if (target.ReadData(r)) {
            std::lock_guard lock(mutex);
            accepted.push_back(int32_t(n));
          }
        }
        if (Bytes(target) != fresh) {
          std::lock_guard lock(mutex);
          changed.push_back(worker);
        }
      },
      4);
  // The first entry is the one recorded first by some worker, not necessarily the shortest prefix.
  EXPECT_TRUE(accepted.empty()) << "first accepted prefix: " << (accepted.empty() ? 0 : accepted.front());
  EXPECT_TRUE(changed.empty());
}

TEST(Config, CorruptedBytesOfTheGlobalPartAreSurvived) {
  TClassConfig c(false, false);
  Fill(c);
  const QByteArray b = Bytes(c);
  // The global part and the first body block hold every kind of field.
  const QByteArray wideClip1 = QByteArray::fromRawData(reinterpret_cast<const char*>(u"clip1"), 10);
  // The name belongs to body 1, so the range covers the global part, the whole block of body 0 and
  // body 1 up to this name.
  const qsizetype end = b.indexOf(wideClip1);
  ASSERT_GT(end, 0);
  const QByteArray before = Bytes(TClassConfig(false, false));
  // The offsets as the whole file is sampled, those before the end of the first block.
  std::vector<qsizetype> offsets = testutil::DamageOffsets(b);
  // lower_bound needs the offsets in ascending order; everything from end onwards is dropped.
  offsets.erase(std::lower_bound(offsets.begin(), offsets.end(), end), offsets.end());
  std::mutex mutex;
  std::vector<qsizetype> changed;
  ParallelFor(
      0, 3,
      [&](int32_t worker) {
        // An accepted read may keep what a reset does not restore (the stored
        // capacity of the recently-used list), so it starts over with a new target.
        auto target = std::make_unique<TClassConfig>(false, false);
        for (size_t k = size_t(worker); k < offsets.size(); k += 4) {
          const qsizetype i = offsets[k];
          // The lowest and the highest byte value. Where the byte already has that value the file
          // stays valid, and many other fields accept it too, so an accepted read is no failure
          // here.
          for (const char v : {'\x00', '\xFF'}) {
            QByteArray bad = b;
            bad[i] = v;
            TBinaryReader r(bad);
            if (target->ReadData(r)) {
              // After an accepted read the target holds foreign values and could no longer be
              // compared with the defaults.
              target = std::make_unique<TClassConfig>(false, false);
            } else if (Bytes(*target) != before) {
              std::lock_guard lock(mutex);
              changed.push_back(i);
              // Starting over after a failure keeps it from being reported again for the offsets
              // that follow.
              target = std::make_unique<TClassConfig>(false, false);
            }
          }
        }
      },
      4);
  // The message is only built when the check fails, and then the list has an entry, so front() is
  // valid.
  EXPECT_TRUE(changed.empty()) << "first byte whose refusal changed the target: " << changed.front();
}

TEST(Config, CustomColoursAreCutTo255Characters) {
  TClassConfig c(false, false);
  // 300 characters and a line end make 302. The cut at 255 removes the line end as well, and the
  // rest must still be read back as one line.
  c.mCustomColors = QStringList{QString(300, QLatin1Char('c'))};
  TClassConfig back(false, false);
  ASSERT_TRUE(ReadInto(back, Bytes(c)));
  EXPECT_EQ(back.mCustomColors, QStringList{QString(255, QLatin1Char('c'))});
}

TEST(Config, SavedEmptyTextsReadBackEmpty) {
  TClassConfig c(false, false);
  // The default is "Windows". A text saved as empty has to stay empty and must not be taken for
  // one that an older file lacks.
  c.mDesignName_WIDE.clear();
  c.mDialogFont.mFont_WIDE.clear();
  c.Data(5).mEphemConfig->mTexturBild_WIDE.clear();
  TClassConfig back(false, false);
  ASSERT_TRUE(ReadInto(back, Bytes(c)));
  EXPECT_TRUE(back.mDesignName_WIDE.isEmpty());
  EXPECT_TRUE(back.mDialogFont.mFont_WIDE.isEmpty());
  EXPECT_TRUE(back.Data(5).mEphemConfig->mTexturBild_WIDE.isEmpty());
}

TEST(Config, ResetsAndFonts) {
  TClassConfig c(false, false);
  Fill(c);
  c.mGlobalData.mSprache = _JAPANESE;
  // This reset keeps the language, the current body and the data folders, and returns the rest
  // checked here to its defaults, such as the clipboard name and the design.
  c.ResetDataForProgramReset();
  EXPECT_EQ(c.mGlobalData.mSprache, _JAPANESE);
  EXPECT_EQ(c.mGlobalData.mApplicationPlanet, _Saturn);
  EXPECT_EQ(c.Data(3).mDataPathRelativ_WIDE, QStringLiteral("Data3\\"));
  EXPECT_TRUE(c.Data(3).mClipboardFileNameRelativ_WIDE.isEmpty());
  EXPECT_EQ(c.mUnispaceTextFont.mData.mSize, 10);  // English defaults even in Japanese
  EXPECT_EQ(c.mDesignName_WIDE, QStringLiteral("Windows"));

  struct Case {
    TProgrammSprache language;
    const char* name;
    int size;
  } cases[] = {{_ENGLISH, "Liberation Mono", 10},
               {_JAPANESE, "Liberation Mono", 11},
               {_CHINESE_TRAD, "Noto Sans Mono CJK TC", 11}};
  for (const Case& k : cases) {
    c.mGlobalData.mSprache = k.language;
    // The language is taken from mGlobalData, so it has to be set before this call.
    c.ResetFonts();
    for (const TClassTextInfo* f : {&c.mUnispaceTextFont, &c.mNumberFont}) {
      EXPECT_EQ(f->mFont_WIDE, QString::fromLatin1(k.name));
      EXPECT_EQ(f->mData.mSize, k.size);
      EXPECT_TRUE(f->mData2.mIsFixed);
    }
    // The dialog font and the list size are the same for all three languages; only the two
    // fixed-width fonts follow the language.
    EXPECT_EQ(c.mDialogFont.mFont_WIDE, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(c.mListFont.mData.mSize, 9);
  }
  // The full reset, in contrast, also clears the data folders and the current body.
  c.ResetData();
  EXPECT_TRUE(c.Data(3).mDataPathRelativ_WIDE.isEmpty());
  EXPECT_EQ(c.mGlobalData.mApplicationPlanet, _Unknown);
}

TEST(Config, DamagedFileIsKeptAsideAndTheBackupSurvives) {
  PortableProgram prog;
  TClassConfig good(false, false);
  Fill(good);
  // A valid backup with filled values. It differs from the defaults that the run falls back to, so
  // a rotation at exit would be visible.
  ASSERT_TRUE(prog.write("Taliskor_INI.BAK", Bytes(good)));
  QByteArray damaged = Bytes(good);
  damaged.truncate(damaged.size() / 2);
  ASSERT_TRUE(prog.write("Taliskor.INI", damaged));
  {
    // The constructor cannot read the halved file. It starts with defaults, moves the file aside,
    // reports this once and puts a new INI in its place.
    TClassConfig config(true, false);
    EXPECT_EQ(config.mGlobalData.mApplicationPlanet, _Unknown);
    ASSERT_EQ(prog.mMessages.size(), 1);
    EXPECT_TRUE(prog.mMessages[0].contains(QStringLiteral(".DAMAGED")));
    // The middle part of the name varies, so the file is searched with a wildcard; exactly one may
    // exist.
    const QStringList aside = QDir(prog.mDir.path()).entryList({QStringLiteral("Taliskor_INI_*.DAMAGED")});
    ASSERT_EQ(aside.size(), 1);
    // The file set aside holds the damaged bytes unchanged, so they remain available to the user.
    EXPECT_EQ(prog.read(aside[0]), damaged);
    EXPECT_TRUE(QFileInfo::exists(prog.file("Taliskor.INI")));
  }
  // The good backup was not rotated away by the defaults at exit.
  EXPECT_EQ(prog.read("Taliskor_INI.BAK"), Bytes(good));
  // Still one message: the exit adds none about the backup it left alone.
  EXPECT_EQ(prog.mMessages.size(), 1);
}

TEST(Config, FileOfANewerVersionIsUsedReadOnlyAndNeverOverwritten) {
  TClassConfig good(false, false);
  Fill(good);
  // The additional bytes stand for fields of a later version. Loading has to tolerate them,
  // although ReadInto above would refuse such a rest.
  QByteArray readable = Bytes(good) + QByteArray("what a later version adds");
  readable[12] = 70;
  // 200 bytes still contain the head with version 70, so the file is recognised as newer although
  // its contents cannot be read completely.
  QByteArray unreadable = readable.left(200);
  const struct {
    const char* name;
    QByteArray file;
    TPlanet body;  // what the run starts with
  } cases[] = {{"readable", readable, good.mGlobalData.mApplicationPlanet}, {"unreadable", unreadable, _Unknown}};
  for (const auto& c : cases) {
    PortableProgram prog;
    ASSERT_TRUE(prog.write("Taliskor.INI", c.file));
    // Not a configuration, only a recognisable content that must still be there after the run.
    ASSERT_TRUE(prog.write("Taliskor_INI.BAK", "backup"));
    {
      TClassConfig config(true, false);
      EXPECT_TRUE(config.IsReadOnlyThisRun()) << c.name;
      EXPECT_EQ(config.mGlobalData.mApplicationPlanet, c.body) << c.name;
      // A change that a normal run would save at exit; here it must not reach the file.
      config.mGlobalData.mApplicationPlanet = _Neptune;
      ASSERT_EQ(prog.mMessages.size(), 1) << c.name;
      // The message has to name the version that was found.
      EXPECT_TRUE(prog.mMessages[0].contains(QStringLiteral("70"))) << prog.mMessages[0].toStdString();
    }
    EXPECT_EQ(prog.read("Taliskor.INI"), c.file) << c.name;
    EXPECT_EQ(prog.read("Taliskor_INI.BAK"), QByteArray("backup")) << c.name;
    // Even the unreadable file is not set aside as damaged, since a newer program can still use
    // it.
    EXPECT_EQ(prog.files(), (QStringList{QStringLiteral("Taliskor.INI"), QStringLiteral("Taliskor_INI.BAK")}));
    EXPECT_EQ(prog.mMessages.size(), 1) << c.name;  // told once
  }
  // As a whole-program settings file, its references are not rewritten as the older version either.
  testutil::TempFolder folder;
  ASSERT_TRUE(folder.write("newer.tks", readable));
  TClassConfig settings(false, false);
  bool stop = false;
  // Saving is requested with true, yet the repair must refuse: written back as version 65, the
  // file would lose what the later version added.
  EXPECT_FALSE(settings.RepairReferences(folder.file("newer.tks"), true, stop));
  EXPECT_EQ(folder.read("newer.tks"), readable);
}

TEST(Config, FailedSaveAtExitLeavesFileAndBackup) {
  PortableProgram prog;
  { TClassConfig config(true, false); }
  // The first run leaves this file. The second run turns it into the backup and saves again, so
  // both files exist before the third run.
  const QByteArray file = prog.read("Taliskor.INI");
  { TClassConfig config(true, false); }
  const QByteArray backup = prog.read("Taliskor_INI.BAK");
  {
    TClassConfig config(true, false);
    // The file's place is taken by a folder while the program runs.
    ASSERT_TRUE(QFile::rename(prog.file("Taliskor.INI"), prog.file("kept")));
    // A folder of the same name makes it impossible to put a file there, so the save at exit
    // fails.
    ASSERT_TRUE(QDir().mkdir(prog.file("Taliskor.INI")));
  }
  // The backup may only be exchanged when the new file can be written; otherwise a failed save
  // would cost the last good copy too.
  EXPECT_EQ(prog.read("Taliskor_INI.BAK"), backup);
  EXPECT_FALSE(prog.mMessages.isEmpty());
  EXPECT_EQ(prog.read("kept"), file);
}

// A body without a stored data folder gets the documents folder only where it
// exists (a fresh system may have none), otherwise the default data folder.
TEST(Config, ProposedDataFolderIsOneThatExists) {
  testutil::TempFolder program, appData, home;
  platform::OverrideProgramFolder(program.path());
  // Without /portable, so that the proposal comes from the special folders and not from the
  // program folder.
  platform::SetCommandLine(QStringList{QStringLiteral("taliskor")});
  OverrideSpecialFolder(TSpecialFolder::AppData, appData.path());
  TClassConfig config(false, false);
  config.mGlobalData.mApplicationPlanet = _Mars;
  const QString documents = home.path() + QStringLiteral("Documents");
  // Only the name is set so far. The folder itself is created further down, and the same call then
  // gives another answer.
  OverrideSpecialFolder(TSpecialFolder::Documents, documents);
  EXPECT_EQ(config.GetDataPath(), GetDefaultDataPath());
  EXPECT_TRUE(QFileInfo(config.GetDataPath()).isDir());
  ASSERT_TRUE(QDir().mkpath(documents));
  EXPECT_EQ(config.GetDataPath(), documents + QLatin1Char('/'));
  // The overrides are global, like those in PortableProgram, and have to be taken back for the
  // following tests.
  OverrideSpecialFolder(TSpecialFolder::Documents, QString());
  OverrideSpecialFolder(TSpecialFolder::AppData, QString());
  platform::OverrideProgramFolder(QString());
}

TEST(Config, DataFoldersAndTheirProvider) {
  PortableProgram prog;
  TClassConfig config(true, false);
  EXPECT_EQ(config.GetDataPath(_Jupiter), GetProgramPath());  // portable, nothing stored
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  // The path is passed without a closing separator. It is stored relative to the program folder,
  // with backslashes and one at the end, and comes back absolute with slashes.
  config.SetDataPath(GetProgramPath() + QStringLiteral("Data/Jupiter"));
  EXPECT_EQ(config.Data(_Jupiter).mDataPathRelativ_WIDE, QStringLiteral("Data\\Jupiter\\"));
  EXPECT_EQ(config.GetDataPath(), GetProgramPath() + QStringLiteral("Data/Jupiter/"));
  // The free path functions ask the configuration object, so they follow the change at once.
  EXPECT_EQ(GetPlanetDataPath(_Jupiter), GetProgramPath() + QStringLiteral("Data/Jupiter/"));
  EXPECT_EQ(GetCurrentDataPath(), GetProgramPath() + QStringLiteral("Data/Jupiter/"));
  // Nothing is stored for Mars, so it still gets the program folder: each body has its own entry.
  EXPECT_EQ(GetPlanetDataPath(_Mars), GetProgramPath());
  config.SetDataPath(QStringLiteral("/elsewhere/data"));
  EXPECT_EQ(config.GetDataPath(), QStringLiteral("/elsewhere/data/"));
  // One root: a folder outside the program folder is still stored relative.
  EXPECT_EQ(config.Data(_Jupiter).mDataPathRelativ_WIDE,
            AbsoluteToProgramRelativePath(QStringLiteral("/elsewhere/data")) + QLatin1Char('\\'));
  const QString stored = config.Data(_Jupiter).mDataPathRelativ_WIDE;
  config.mGlobalData.mApplicationPlanet = _Unknown;
  // Without a current body there is no entry to write to, so the call changes nothing.
  config.SetDataPath(QStringLiteral("/ignored"));
  EXPECT_EQ(config.Data(_Jupiter).mDataPathRelativ_WIDE, stored);
}

TEST(Config, MissingTexturesAreReset) {
  PortableProgram prog;
  TClassConfig c(false, false);
  ASSERT_TRUE(QDir().mkpath(prog.file("tex")));
  ASSERT_TRUE(prog.write("tex/own.jpg", "x"));
  c.Data(_Mars).mEphemConfig->mTexturBild_WIDE = prog.file("tex/own.jpg");
  c.Data(_Venus).mEphemConfig->mTexturBild_WIDE = prog.file("tex/missing.jpg");
  // Another value than the default 2, to show that the longitude system is reset together with the
  // picture it belongs to.
  c.Data(_Venus).mEphemConfig->mData.mTexturLaengeLinksSystem = 1;
  // Mars has an existing file and keeps it; only Venus, whose file is missing, gets the default
  // texture.
  c.ValidateEphemTextureFiles();
  EXPECT_EQ(c.Data(_Mars).mEphemConfig->mTexturBild_WIDE, prog.file("tex/own.jpg"));
  EXPECT_EQ(c.Data(_Venus).mEphemConfig->mTexturBild_WIDE, TClassConfigEphem::GetDefaultPlanetTexture(_Venus));
  EXPECT_EQ(c.Data(_Venus).mEphemConfig->mData.mTexturLaengeLinksSystem, 2);
}

TEST(Config, RepairReferencesOfTheCurrentBody) {
  PortableProgram prog;
  ASSERT_TRUE(QDir().mkpath(prog.file("moved/deeper")));
  ASSERT_TRUE(prog.write("moved/deeper/last.ses", "x"));
  ASSERT_TRUE(prog.write("moved/m.pav", "x"));
  TClassConfig config(true, false);
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  TConfigData& d = config.Data(_Jupiter);
  // Two kinds of wrong reference: a bare name whose file lies two folders down, and a name with a
  // folder that does not exist. Both are found by file name below the data folder, here the
  // program folder.
  d.mSelectionSettingsFileNameRelativ_WIDE = QStringLiteral("last.ses");
  d.mListingConfig->mMeansFileNameRelativ_WIDE = QStringLiteral("old\\m.pav");
  // The same wrong reference for another body, which the repair has to leave alone.
  config.Data(_Mars).mSelectionSettingsFileNameRelativ_WIDE = QStringLiteral("last.ses");
  ASSERT_TRUE(config.SaveData(prog.file("whole.tks")));

  bool breakProcess = false;
  ASSERT_TRUE(config.RepairReferences(prog.file("whole.tks"), true, breakProcess));
  EXPECT_FALSE(breakProcess);
  // Read from the file into a new object, because the saved result counts and not what config
  // holds in memory.
  TClassConfig saved(false, false);
  ASSERT_TRUE(saved.LoadData(prog.file("whole.tks")));
  EXPECT_EQ(saved.Data(_Jupiter).mSelectionSettingsFileNameRelativ_WIDE, QStringLiteral("moved\\deeper\\last.ses"));
  EXPECT_EQ(saved.Data(_Jupiter).mListingConfig->mMeansFileNameRelativ_WIDE, QStringLiteral("moved\\m.pav"));
  EXPECT_EQ(saved.Data(_Mars).mSelectionSettingsFileNameRelativ_WIDE, QStringLiteral("last.ses"));  // other bodies stay

  // A cancelled choice stops the repair before anything is saved.
  ASSERT_TRUE(QDir().mkpath(prog.file("other")));
  ASSERT_TRUE(prog.write("other/twice.ims", "x"));
  ASSERT_TRUE(prog.write("moved/twice.ims", "x"));
  // Two files named twice.ims make the reference ambiguous, so the handler is asked; -1 means that
  // the user cancelled.
  SetReferenceChoiceHandler([](const TReferenceChoiceRequest&) { return -1; });
  config.Data(_Jupiter).mImageMeasurementSettingsFileNameRelativ_WIDE = QStringLiteral("twice.ims");
  ASSERT_TRUE(config.SaveData(prog.file("whole.tks")));
  // Taken after saving the ambiguous reference, so any write by the cancelled repair would change
  // these bytes.
  const QByteArray before = prog.read("whole.tks");
  EXPECT_FALSE(config.RepairReferences(prog.file("whole.tks"), true, breakProcess));
  EXPECT_TRUE(breakProcess);
  EXPECT_EQ(prog.read("whole.tks"), before);
  // The handler is global as well and must not answer for later tests.
  SetReferenceChoiceHandler(nullptr);
}
