// A drift-data file cut short is read with the records it still holds, and
// every tool that reads it names the file and what is missing.

#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "../lists/english_texts.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/sound_player.h"
#include "driftextract/ui/dialog_drift_averages.h"
#include "driftextract/ui/dialog_drift_graphic.h"
#include "drifts/ui/view_drift_data.h"
#include "frame_test_util.h"
#include "records/drift_data_files.h"
#include "settings/config.h"
#include "settings/config_drift_extraction_averages.h"
#include "settings/config_drift_graphic.h"
#include "test_util.h"

using frametest::BoxAnswerer;

namespace {

// Builds the damaged file anew for each test and gives Said(), the reader's own message, as the
// yardstick for all tools.
class CutDriftFile : public ::testing::Test {
 protected:
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mConfig.SetDataPath(mDir.path());
    // A hook that does nothing keeps the program sounds silent during the run.
    SetProgramSoundHook([](TProgramSound) {});
    // Three records, the last one cut after 40 of its bytes.
    {
      TClassOriginalDriftDataFile f(_Jupiter, Cut(), false, true);
      ASSERT_TRUE(f.OpenDriftDataFileForWrite());
      ASSERT_TRUE(f.SetDriftDataType(_GlobalDrift, 3, 2, 2460000.5, 2460002.5, false, 4));
      for (double b : {-10.0, 0.0, 10.0}) {
        TClassDriftDataRecord r(_Jupiter, _GlobalDrift, 3, 2, b, b);
        r.SetGlobalDriftData(1.0, 0.75, 0.01, 0, 0.1, 5);
        ASSERT_TRUE(f.AppendDriftDataRecord(r));
      }
      // Closed and out of scope before the cut, so nothing is written after the size has been
      // changed.
      ASSERT_TRUE(f.CloseDriftDataFile());
    }
    QFile file(Cut());
    // A record takes 92 bytes, so removing 52 leaves two whole records and 40 bytes of the third.
    ASSERT_TRUE(file.resize(file.size() - 52));
  }
  void TearDown() override { SetProgramSoundHook({}); }
  QString Cut() const { return mDir.file(QStringLiteral("cut.ddf")); }
  QString Text(TStringID id) const { return mConfig.GetIDString(id); }
  // What the reader says of the file, as every tool must say it.
  QString Said() const {
    return TClassOriginalDriftDataFile(_Jupiter, Cut(), true, false).GetCountCheckMessage([this](TStringID id) {
      return Text(id);
    });
  }

  TEnglishTexts mEnglish;
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
};

}  // namespace

TEST_F(CutDriftFile, EveryToolNamesTheFileAndWhatIsMissing) {
  // Pins the wording first: 3 records announced against 2 found, then the 40 bytes left over. The
  // loop below can then compare with Said() alone.
  ASSERT_EQ(Said(), FormatText(Text(_RecordFileCountMismatch), {QDir::toNativeSeparators(Cut()), "3", "2"}) +
                        QLatin1Char('\n') +
                        FormatText(Text(_RecordFilePartialRecord), {QDir::toNativeSeparators(Cut()), "40"}));
  const struct {
    const char* tool;
    // An empty text means that no message came in time, and it cannot equal Said(), which was
    // checked above.
    std::function<QString()> run;  // what the tool told the user
  } cases[] = {
      {"the drift-data list",
       [&] {
         BoxAnswerer boxes;
         // The answer is queued before the window opens, as the box may come up at any moment
         // after that.
         boxes.ThenClick(tkbOK);
         std::unique_ptr<TDialogViewDriftData> w(TDialogViewDriftData::Open(mConfig, Cut()));
         if (!w || !testutil::WaitFor([&] { return !boxes.seen().empty(); }, 30000)) return QString();
         // The two whole records are still listed; the rest of the third is not counted as one.
         EXPECT_EQ(w->RecordCount(), 2);
         return boxes.seen()[0].text;
       }},
      {"the drift averages",
       [&] {
         TClassConfigDriftExtractionAverages& avg = *mConfig.Data(_Jupiter).mDriftExtractionAveragesConfig;
         // Only the cut file may feed the averages, so that the first box can be about no other.
         avg.mSourceFilesList.clear();
         auto e = std::make_unique<TClassDriftExtractionAveragesFilesListElement>();
         e->mFilePathAndNameRelative_WIDE = ToStoredPath(Cut());
         avg.mSourceFilesList.push_back(std::move(e));
         avg.mOutputFileNameRelativ_WIDE = ToStoredPath(mDir.file(QStringLiteral("mean.daf")));
         TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
         BoxAnswerer boxes;
         boxes.ThenClick(tkbOK);
         boxes.ThenClick(tkbNo);  // not shown in its list
         w.ButtonStartClick();
         // Waits for both: the run must be over and the boxes answered, or the texts would be read
         // too early.
         if (!testutil::WaitFor([&] { return !w.IsRunning() && boxes.done(); }, 60000)) return QString();
         // Missing records are reported but do not make the run fail.
         EXPECT_TRUE(w.Succeeded());
         return boxes.seen().empty() ? QString() : boxes.seen()[0].text;
       }},
      {"the drift-rate chart",
       [&] {
         TClassConfigDriftGraphic chart(_Jupiter);
         auto e = std::make_unique<TClassDriftGraFilesListElement>();
         e->mFilePathAndNameRelative_WIDE = ToStoredPath(Cut());
         e->mFileType = _ftTaliskorDdf;
         e->mData.mUse = true;
         e->mData.mFilePositionIndex = 1;
         chart.mDataFilesList.push_back(std::move(e));
         chart.mData.mNumberOfDataFiles = 1;
         chart.mDriftGraphicFileNameRelativ_WIDE = ToStoredPath(mDir.file(QStringLiteral("chart.png")));
         TDialogDriftGraphic w(nullptr, mConfig, nullptr, true, true);
         bool cancel = false;
         // Run as a macro, the chart hands its message back through RetStr, so no box is answered
         // here.
         w.ExecuteMacro(chart, mDir.file(QStringLiteral("run.dgs")), &cancel);
         return w.RetStr();
       }},
  };
  for (const auto& c : cases) {
    // Names the tool in failures, including those of the checks inside run.
    SCOPED_TRACE(c.tool);
    EXPECT_EQ(c.run(), Said());
  }
}
