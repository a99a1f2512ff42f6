// The records behind a plotted chart point: the popup entries the viewer
// offers for a selection record with its measurement file and image, and for
// a positional average, and what each entry opens.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "../imaging/imaging_ui_test_env.h"
#include "base/paths.h"
#include "imaging/image_io.h"
#include "imaging/ui/imaging_ui_services.h"
#include "records/measurement_files.h"
#include "settings/config.h"
#include "test_util.h"
#include "viewer/ui/image_view.h"
#include "viewer/ui/viewer_record_links.h"

namespace {
// All record times hang on this day: measurements lie at kJ, kJ + 1 and kJ + 2, averages at kJ and
// kJ + 1, the selection at kJ + 1.5. Shifting one offset changes the indexes expected below.
constexpr double kJ = 2460000.5;

// What a link was last called with. The index starts at -2, which no test expects, so a link that
// was never called cannot pass an index check.
struct Opened {
  QString file;
  bool averages = false;
  int index = -2;
};

// SetUp fills a temporary data folder with linked record files and installs links that only note
// their arguments. Viewer() then builds a chart window with one record as its current object, and
// the tests drive it through CurrentObjectAction and the popup menu and compare what the links
// noted.
class ChartRecordAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    imaging_ui::Config().mGlobalData.mApplicationPlanet = _Mars;
    const QString root = mData.path();
    // The argument is ignored: whatever kind of path is asked for, names such as "sel" or
    // "img.png" resolve inside the temporary folder.
    SetDataPathProvider([root](int) { return root; });
    // The links capture this fixture, so they must not outlive it; TearDown puts empty ones back.
    // The third returns true because the counter is raised before it is compared.
    ViewerRecordLinks() = TViewerRecordLinks{[this](QWidget*, const QString& f, bool averages, int index) {
                                               mList = {f, averages, index};
                                             },
                                             [this](QWidget*, const QString& f, int index) {
                                               mMeasurements = {f, false, index};
                                             },
                                             [this](QWidget*) { return ++mImageMeasurements > 0; }};
    WriteMeasurements();
    WriteSelection();
    WriteAverages();
  }
  void TearDown() override {
    ViewerRecordLinks() = TViewerRecordLinks();
    SetDataPathProvider(nullptr);
  }
  void WriteMeasurements() {
    TClassObjectFileMEA file(_Mars, mData.file("obs.mea"), false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    for (int i = 0; i < 3; ++i) {
      TClassObjectPositionMeasurement r(_Mars, _PlanetEarth);
      // Index i has the time kJ + i. The selection at kJ + 1.5 falls between indexes 1 and 2, so
      // the first record not before it is index 2.
      r.SetJulianDate(kJ + i);
      ASSERT_TRUE(file.AppendObject(r));
    }
    ASSERT_TRUE(file.CloseObjectFile());
    // The content is just three letters, not picture data; the actions tested here succeed with
    // it.
    ASSERT_TRUE(mData.write("img.png", "png"));
  }
  void WriteSelection() {
    ASSERT_TRUE(QDir().mkpath(mData.file("sel")));
    mSelection = std::make_unique<TClassObjectPositionSelection>(_Mars, _PlanetEarth);
    mSelection->mData.mRecordType = _SelectionRecord;
    mSelection->SetJulianDate(kJ + 1.5);
    mSelection->SetLongitudeInSystem(1, 120, true);
    // A local copy: the change reaches the record only through SetSelection. The measurement
    // source below follows the same pattern.
    TSelectionTail tail = mSelection->Selection();
    tail.mSelectionRecordType = _MeasurementRecord;
    mSelection->SetSelection(tail);
    TSelectionMeasurementSource source = mSelection->MeasurementSource();
    source.mLat = 20;
    // Must equal the number given to AppendReferenceInfo below. That entry is how the record leads
    // to its image and its measurement file.
    source.mImageRefID = 5;
    mSelection->SetMeasurementSource(source);
    TClassObjectFileWSE file(_Mars, mData.file("sel/s.wse"), false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    TClassConfigImageMeasurement settings(_Mars);
    settings.mImageFileNameRelative_WIDE = QStringLiteral("img.png");
    settings.mMeaFileNameRelative_WIDE = QStringLiteral("obs.mea");
    settings.mData.mJD = kJ + 1.5;
    ASSERT_TRUE(file.GetImageReferences()->AppendReferenceInfo(5, settings));
    ASSERT_TRUE(file.AppendObject(*mSelection));
    ASSERT_TRUE(file.CloseObjectFile());
  }
  void WriteAverages() {
    ASSERT_TRUE(QDir().mkpath(mData.file("avg")));
    TClassObjectFilePAV file(_Mars, mData.file("avg/a.pav"), false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    for (int i = 0; i < 2; ++i) {
      TClassObjectPositionPositionalAverages r(_Mars, _PlanetEarth);
      r.SetJulianDate(kJ + i);
      ASSERT_TRUE(file.AppendObject(r));
    }
    ASSERT_TRUE(file.CloseObjectFile());
  }
  // A viewer on a Mars chart drawn from the folders "sel" and "avg", with the
  // point of record number of file as its current object.
  std::unique_ptr<TDialogImageView> Viewer(const QString& file, int number, const TClassObjectPositionGeneric& record) {
    TConfigViewerEnvironment viewerEnv(imaging_ui::Config());
    TClassGraphicTransformation chart(&viewerEnv);
    TGraphicSettings g;
    g.mPlanet = _Mars;
    g.mType = _Date_Longitude;
    g.mWidth = 200;
    g.mHeight = 100;
    TClassObjectPositionModification mod(_Mars);
    mod.mData.mSelJDFrom = kJ;
    mod.mData.mSelJDTo = kJ + 10;
    EXPECT_TRUE(chart.SetDriftChartData(g, TGraphicSettings2(), mod));
    EXPECT_TRUE(chart.SetDriftChartRect(TGraRect{10, 10, 190, 90}, 200, 100));
    // The current object carries a bare file name; the folder comes from the chart. "s.wse" is
    // therefore looked up as sel/s.wse below the data path.
    chart.mDriftChartSelectionsFilesDirRelativ_WIDE = QStringLiteral("sel");
    chart.mDriftChartMeansFilesDirRelativ_WIDE = QStringLiteral("avg");
    EnsureImageLibrary();
    FreeImagePtr bitmap(FreeImage_AllocateT(FIT_RGBA16, 200, 100));
    std::unique_ptr<TDialogImageView> v(
        TDialogImageView::CreateGraphic16(std::move(bitmap), "chart", false, chart, nullptr));
    // The unique_ptr owns the window. Left on, the attribute would let Qt delete it on closing and
    // the pointer would delete it again.
    v->setAttribute(Qt::WA_DeleteOnClose, false);
    auto object = std::make_unique<TObjectPositionInfo>();
    object->mFileName = file;
    object->mRecordNumber = number;
    TBinaryWriter bytes;
    // The cast yields null for a record that is no selection, and the static_cast below then takes
    // it for a positional average. Callers may pass only these two types.
    const auto* selection = dynamic_cast<const TClassObjectPositionSelection*>(&record);
    EXPECT_TRUE(selection ? selection->WriteToWSEFile(bytes)
                          : static_cast<const TClassObjectPositionPositionalAverages&>(record).WriteToPAVFile(bytes));
    EXPECT_TRUE(object->SetRecordBlock(bytes.Data()));
    v->SetCurrentObjectForTest(std::move(object));
    return v;
  }
  QStringList VisibleEntries(TDialogImageView& v) {
    // Emitted by hand so that slots on this signal can set the entries' visibility without the
    // menu opening, which would need a user to close it.
    emit v.PopupMenu()->aboutToShow();
    QStringList shown;
    for (QAction* a : v.PopupMenu()->actions())
      if (a->isVisible() && !a->isSeparator()) shown << a->text();
    return shown;
  }

  testutil::ImagingUiEnvironment env;
  testutil::TempFolder mData;
  std::unique_ptr<TClassObjectPositionSelection> mSelection;
  Opened mList, mMeasurements;
  int mImageMeasurements = 0;
};
}  // namespace

// Modes 0 to 4 ask what is available, modes 5 to 7 carry an entry out. Mode 1 is true for an
// average only, hence the single false here.
TEST_F(ChartRecordAccess, ASelectionRecordWithItsFilesOffersAllThreeEntries) {
  auto v = Viewer(QStringLiteral("s.wse"), 1, *mSelection);
  const struct {
    int mode;
    bool expected;
  } tests[] = {{0, true}, {1, false}, {2, true}, {3, true}, {4, true}};
  for (const auto& t : tests) EXPECT_EQ(v->CurrentObjectAction(t.mode), t.expected) << t.mode;
  const QStringList shown = VisibleEntries(*v);
  for (TStringID id : {_DlgViewMeasurements25, _DlgImageView34, _DlgImageView35})
    EXPECT_TRUE(shown.contains(imaging_ui::IDString(id))) << int(id);
  EXPECT_FALSE(shown.contains(imaging_ui::IDString(_DlgImageView36)));

  // False is no failure here: the list link returns nothing, and mList shows that it was called.
  // The same holds for mode 6.
  EXPECT_FALSE(v->CurrentObjectAction(5));
  EXPECT_EQ(mList.file, QFileInfo(mData.file("sel/s.wse")).absoluteFilePath());
  EXPECT_FALSE(mList.averages);
  EXPECT_EQ(mList.index, 0);  // record number 1
  EXPECT_FALSE(v->CurrentObjectAction(6));
  EXPECT_EQ(QFileInfo(mMeasurements.file).fileName(), QStringLiteral("obs.mea"));
  EXPECT_EQ(mMeasurements.index, 2);  // the first record at or after the point's time
  EXPECT_TRUE(v->CurrentObjectAction(7));
  EXPECT_EQ(mImageMeasurements, 1);
  // Mode 7 loads the record's image settings into the shared configuration before the link runs,
  // with the measured positions switched on and no settings file named.
  const TClassConfigImageMeasurement& s = *imaging_ui::Config().Data(_Mars).mImageMeasurementConfig;
  EXPECT_TRUE(s.mImageFileNameRelative_WIDE.endsWith(QStringLiteral("img.png")));
  EXPECT_TRUE(s.mData5.mGemessenePositionen_Sichtbar);
  EXPECT_TRUE(imaging_ui::Config().Data(_Mars).mImageMeasurementSettingsFileNameRelativ_WIDE.isEmpty());
}

TEST_F(ChartRecordAccess, AnAverageOffersOnlyItsListAndAMissingFileNothing) {
  TClassObjectPositionPositionalAverages average(_Mars, _PlanetEarth);
  average.SetJulianDate(kJ + 1);
  // Record numbers count from 1 and list indexes from 0, so number 2 must arrive at the link as
  // index 1.
  auto v = Viewer(QStringLiteral("a.pav"), 2, average);
  EXPECT_TRUE(v->CurrentObjectAction(1));
  EXPECT_TRUE(v->CurrentObjectAction(2));
  EXPECT_FALSE(v->CurrentObjectAction(3));
  EXPECT_FALSE(v->CurrentObjectAction(4));
  const QStringList shown = VisibleEntries(*v);
  EXPECT_TRUE(shown.contains(imaging_ui::IDString(_DlgImageView36)));
  EXPECT_FALSE(shown.contains(imaging_ui::IDString(_DlgImageView34)));
  EXPECT_FALSE(shown.contains(imaging_ui::IDString(_DlgViewMeasurements25)));
  v->CurrentObjectAction(5);
  EXPECT_TRUE(mList.averages);
  EXPECT_EQ(mList.index, 1);
  // An average has no image reference, so the action is refused before the link: the counter stays
  // 0.
  EXPECT_FALSE(v->CurrentObjectAction(7));
  EXPECT_EQ(mImageMeasurements, 0);

  // The record block is the same valid one as in the first test; only the file is absent from
  // "sel". The refusals therefore come from the file lookup.
  auto gone = Viewer(QStringLiteral("missing.wse"), 1, *mSelection);
  EXPECT_FALSE(gone->CurrentObjectAction(2));
  EXPECT_FALSE(gone->CurrentObjectAction(3));
  EXPECT_TRUE(VisibleEntries(*gone).filter(imaging_ui::IDString(_DlgImageView35)).isEmpty());
}
