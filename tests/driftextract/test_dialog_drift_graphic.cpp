// The drift-rate chart window: the checks of its inputs, the drift limits in
// each unit, the system selectors by body, the output name, and the walk from
// averaged drifts to a saved chart with its transformation in the viewer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QLayout>

#include "frame_test_util.h"
#include "../lists/english_texts.h"
#include "astro/drift_conversions.h"
#include "base/color.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/colour_chooser.h"
#include "base/ui/dialog_font_and_text.h"
#include "base/ui/file_dialog.h"
#include "base/ui/sound_player.h"
#include "driftextract/ui/dialog_drift_averages.h"
#include "driftextract/ui/dialog_drift_graphic.h"
#include "records/single_drift.h"
#include "records/drift_data_files.h"
#include "records/single_drift_file.h"
#include "settings/config.h"
#include "settings/config_drift_extraction_averages.h"
#include "settings/config_drift_graphic.h"
#include "test_util.h"
#include "viewer/graphic_transformation.h"
#include "viewer/ui/image_view.h"

using frametest::BoxAnswerer;
using frametest::OnModal;

namespace {

// Drives the chart window on settings prepared per body, from single input checks to a complete
// chart whose pixels are converted back into latitude and drift. A window works on its own
// settings and returns them to the program's on closing, so loops here either reset them or rely
// on each body occurring once. Interactive runs are waited for, because boxes and the viewer
// appear while events are processed; macro runs end inside ExecuteMacro and report through RetStr
// and the cancel flag. Everything is written below a temporary folder that also serves as the data
// folder.
class DriftChartWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mConfig.mGlobalData.mSkipOverwriteQuestions = false;
    mConfig.SetDataPath(mDir.path());
    // An empty callback takes the sounds here; these tests do not check them.
    SetProgramSoundHook([](TProgramSound) {});
  }
  void TearDown() override { SetProgramSoundHook({}); }
  // Returns the program's chart settings of a body. A window that is still open has its own,
  // reached through its Settings().
  TClassConfigDriftGraphic& Chart(int body = _Jupiter) { return *mConfig.Data(body).mDriftGraphicConfig; }
  QString Text(TStringID id) const { return mConfig.GetIDString(id); }
  QString File(const char* name) const { return mDir.file(QString::fromLatin1(name)); }

  // Replaces an earlier file of that name and writes one global drift record per latitude, each
  // given b and b + 0.5. A failing ASSERT ends this helper, not the test that called it.
  void WriteDdf(const char* name, std::vector<double> latitudes) {
    QFile::remove(File(name));
    TClassOriginalDriftDataFile f(_Jupiter, File(name), false, true);
    ASSERT_TRUE(f.OpenDriftDataFileForWrite());
    ASSERT_TRUE(f.SetDriftDataType(_GlobalDrift, 3, 2, 2460000.5, 2460002.5, false, 4));
    for (double b : latitudes) {
      TClassDriftDataRecord r(_Jupiter, _GlobalDrift, 3, 2, b, b + 0.5);
      r.SetGlobalDriftData(1.0, 0.75, 0.01, 0, 0.1, 5);
      ASSERT_TRUE(f.AppendDriftDataRecord(r));
    }
    ASSERT_TRUE(f.CloseDriftDataFile());
  }

  // The program's chart settings drawing one drift-data file, a.ddf.
  void ChartOfOneDriftFile() {
    WriteDdf("a.ddf", {-20, 0, 20});
    auto e = std::make_unique<TClassDriftGraFilesListElement>();
    e->mFilePathAndNameRelative_WIDE = ToStoredPath(File("a.ddf"));
    e->mFileType = _ftTaliskorDdf;
    e->mData.mUse = true;
    // Drawing places count from 1.
    e->mData.mFilePositionIndex = 1;
    Chart().mDataFilesList.push_back(std::move(e));
    // The number of files is stored beside the list and has to be set along with it.
    Chart().mData.mNumberOfDataFiles = 1;
  }

  TEnglishTexts mEnglish;
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
};

}  // namespace

TEST_F(DriftChartWindow, InputsAreCheckedInOrderWithTheirMessages) {
  // Pointers to members let one table reach different edits. For Jupiter -10 is refused as a start
  // and 721 as an end, while the Moon takes -180 to 540 and refuses one degree more on either
  // side, with messages of its own. Drift 2000 is inside the speed bound but fails the later check
  // of the two limits against each other; 99999 must be stopped by the bound first. An image name
  // is judged by its extension without regard to case, and an empty one is valid.
  const struct {
    TPlanet body;
    QLineEdit* TDialogDriftGraphic::*edit;
    const char* text;
    int message;  // -1: valid
  } cases[] = {
      {_Jupiter, &TDialogDriftGraphic::EditLongFrom, "300", -1},
      {_Jupiter, &TDialogDriftGraphic::EditLongTo, "420", -1},
      {_Jupiter, &TDialogDriftGraphic::EditLongFrom, "-10", _DlgDriftGraphic60},
      {_Jupiter, &TDialogDriftGraphic::EditLongTo, "721", _DlgDriftGraphic61},
      {_Moon, &TDialogDriftGraphic::EditLongFrom, "-180", -1},
      {_Moon, &TDialogDriftGraphic::EditLongTo, "540", -1},
      {_Moon, &TDialogDriftGraphic::EditLongFrom, "-181", _DlgDriftGraphic60a},
      {_Moon, &TDialogDriftGraphic::EditLongTo, "541", _DlgDriftGraphic61a},
      {_Jupiter, &TDialogDriftGraphic::EditLatFrom, "95", _DlgEditMacro32},
      {_Jupiter, &TDialogDriftGraphic::EditLatTo, "-95", _DlgEditMacro33},
      {_Jupiter, &TDialogDriftGraphic::EditDriftFrom, "x", _DlgEditMacro37},
      {_Jupiter, &TDialogDriftGraphic::EditDriftFrom, "2000", _DlgEditMacro39},
      // Beyond the speed of 150 degrees per day (Jupiter's default unit is m/s).
      {_Jupiter, &TDialogDriftGraphic::EditDriftFrom, "99999", _DlgDriftChartLimitsOutOfRange},
      {_Jupiter, &TDialogDriftGraphic::EditDriftTo, "1e17", _DlgDriftChartLimitsOutOfRange},
      {_Jupiter, &TDialogDriftGraphic::EditGrafikWidth, "2", _DlgGraphic111},
      {_Jupiter, &TDialogDriftGraphic::EditGrafikWidth, "3", -1},
      {_Jupiter, &TDialogDriftGraphic::EditGrafikHeight, "16001", _DlgGraphic112},
      {_Jupiter, &TDialogDriftGraphic::EditGridWidthLat, "0.05", _DlgDriftGraphic59},
      {_Jupiter, &TDialogDriftGraphic::EditGridWidthLat, "95", _DlgDriftGraphic59},
      {_Jupiter, &TDialogDriftGraphic::EditGridWidthDrift, "0.00005", _DlgDriftGraphic55},
      {_Jupiter, &TDialogDriftGraphic::EditGridWidthLong, "0.05", _DlgDriftGraphic58},
      {_Jupiter, &TDialogDriftGraphic::EditGraFileName, "/tmp/chart.fits", _DlgDriftGraphic56},
      {_Jupiter, &TDialogDriftGraphic::EditGraFileName, "/tmp/chart.PNG", -1},
      {_Jupiter, &TDialogDriftGraphic::EditGraFileName, "", -1},
  };
  for (const auto& c : cases) {
    // Each window hands its settings back when it goes: start afresh.
    mConfig.mGlobalData.mApplicationPlanet = c.body;
    Chart(c.body).ResetData();
    TDialogDriftGraphic w(nullptr, mConfig, nullptr);
    // Confirms that the untouched settings pass, so the message that follows can be blamed on the
    // one edit changed.
    ASSERT_TRUE(w.IsValid()) << w.StatusText().toStdString();
    (w.*c.edit)->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(w.IsValid(), c.message < 0) << c.text;
    EXPECT_EQ(w.StartGrafik->isEnabled(), c.message < 0) << c.text;
    if (c.message == _DlgDriftChartLimitsOutOfRange) {
      // The bound is set in degrees per day but shown in the unit of the edits, so 150 is
      // converted to a speed. The absolute value is taken because the message prints the same
      // number once with minus and once with plus.
      const double bound = std::fabs(DriftToWindSpeed(_Jupiter, 150.0, 0.0));
      const QString unit = QLatin1Char(' ') + Text(_DlgDriftComputation11);
      EXPECT_EQ(w.StatusText(), FormatText(Text(_DlgDriftChartLimitsOutOfRange),
                                           {QString::number(-bound, 'f', 1) + unit,
                                            QStringLiteral("+") + QString::number(bound, 'f', 1) + unit}))
          << c.text;
    } else if (c.message >= 0) {
      EXPECT_EQ(w.StatusText(), Text(TStringID(c.message))) << c.text;
    }
  }
}

TEST_F(DriftChartWindow, DriftLimitsFollowTheUnit) {
  // Limits in degrees and in m/s are two stored pairs. Day and month share the first with a factor
  // of 30, so -20 per day shows as -600.0 per month; the m/s pair keeps its own -150 and 125.5 and
  // is not converted from it.
  Chart().mData.mOutputDriftType = _odtDriftInDegPerDay;
  Chart().mData.mFromDriftInDegPerDay = -20;
  Chart().mData.mToDriftInDegPerDay = 20;
  Chart().mData2.mFromDriftInMeterPerSecond = -150;
  Chart().mData2.mToDriftInMeterPerSecond = 125.5;
  TDialogDriftGraphic w(nullptr, mConfig, nullptr);
  EXPECT_EQ(w.EditDriftFrom->text(), QStringLiteral("-20.00"));
  w.DriftTypeButtons[1]->setChecked(true);
  EXPECT_EQ(w.EditDriftFrom->text(), QStringLiteral("-600.0"));
  EXPECT_EQ(w.EditDriftTo->text(), QStringLiteral("+600.0"));
  EXPECT_EQ(w.LabelDriftFromMeas->text(), Text(_DlgDriftComputation13));
  // Typed per month, stored per day.
  w.EditDriftTo->setText(QStringLiteral("300"));
  // Changing the unit must not lose or reinterpret what was typed. 300 per month is stored as 10
  // per day, and the m/s edits then show their own pair.
  w.DriftTypeButtons[2]->setChecked(true);
  EXPECT_DOUBLE_EQ(w.Settings().mData.mToDriftInDegPerDay, 10.0);
  EXPECT_EQ(w.EditDriftFrom->text(), QStringLiteral("-150.0"));
  EXPECT_EQ(w.EditDriftTo->text(), QStringLiteral("+125.5"));
  // Back in degrees per day, the typed limit reappears as +10.00, so the detour through m/s did
  // not touch it.
  w.DriftTypeButtons[0]->setChecked(true);
  EXPECT_EQ(w.EditDriftTo->text(), QStringLiteral("+10.00"));
}

TEST_F(DriftChartWindow, SystemSelectorsByBodyAndChartKind) {
  const struct {
    TPlanet body;
    bool driftSystem;
    int maximum;
  } cases[] = {{_Jupiter, true, 3}, {_Mars, false, 1}, {_Venus, true, 2}};
  // Each body occurs once. The second chart kind chosen below goes back into that body's settings,
  // and a repeated body would no longer start with the longitude selector hidden.
  for (const auto& c : cases) {
    mConfig.mGlobalData.mApplicationPlanet = c.body;
    TDialogDriftGraphic w(nullptr, mConfig, nullptr);
    // isHidden is asked rather than isVisible because the window is never shown, and the children
    // of an unshown window always count as not visible.
    EXPECT_EQ(!w.UpDownSystemOutputDrift->isHidden(), c.driftSystem) << c.body;
    EXPECT_EQ(!w.LabelSystemOutputDrift->isHidden(), c.driftSystem);
    EXPECT_TRUE(w.UpDownSystemLongitudeRanges->isHidden()) << "only for drifts in longitude ranges";
    w.ChartTypeButtons[1]->setChecked(true);
    EXPECT_FALSE(w.UpDownSystemLongitudeRanges->isHidden());
    EXPECT_EQ(w.UpDownSystemLongitudeRanges->maximum(), c.maximum);
    EXPECT_FALSE(w.EditLongFrom->isHidden());
  }
}

TEST_F(DriftChartWindow, DeleteClearsTheNameAndKeepsTheFile) {
  // The content is no picture, but the file's existence is what counts: deleting clears the name
  // in the edit and in the settings, and the file stays on disk.
  ASSERT_TRUE(mDir.write(QStringLiteral("chart.png"), QByteArray("picture")));
  Chart().mDriftGraphicFileNameRelativ_WIDE = ToStoredPath(File("chart.png"));
  TDialogDriftGraphic w(nullptr, mConfig, nullptr);
  EXPECT_EQ(w.EditGraFileName->text(), File("chart.png"));
  BoxAnswerer boxes;
  boxes.ThenClick(tkbYes);
  w.ButtonDeleteOutputFileClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return boxes.done(); }));
  EXPECT_EQ(boxes.seen()[0].text, Text(_DlgDriftGraphic57));
  EXPECT_TRUE(w.EditGraFileName->text().isEmpty());
  EXPECT_TRUE(w.Settings().mDriftGraphicFileNameRelativ_WIDE.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(File("chart.png")));
  EXPECT_TRUE(w.IsValid()) << "an empty name only shows the chart";
}

TEST_F(DriftChartWindow, ColourButtonsTakeTheChosenColourAndCancelKeepsIt) {
  TDialogDriftGraphic w(nullptr, mConfig, nullptr);
  // A reference into the window's settings, so the field pointers in the table below see each
  // change and are valid as long as the window lives.
  TDriftGraphicSettings& d = w.Settings().mData;
  struct Case {
    QToolButton* button;
    TColor* field;
  };
  const Case cases[] = {{w.GrafikBkColorButton, &d.mDriftGraphicBackgroundColor},
                        {w.PageBkColorButton, &d.mSiteBackgroundColor},
                        {w.GridColorButton, &d.mGridColor},
                        {w.ScaleColorButton, &d.mScalesColor}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const TColor before = *c.field;
    // Each button gets a colour of its own: the first 10, 120, 200, the next 11, 120, 199. A
    // colour landing in the wrong field can then be recognised.
    const TColor chosen = RGBColor(10 + n, 120, 200 - n);
    ++n;
    // Starts at a value that is no colour, so a picker that was never called does not pass as one
    // that offered the old colour.
    TColor offered = -1;
    SetColourPickerForTests([&](TColor& colour) {
      offered = colour;
      colour = chosen;
      return true;
    });
    c.button->click();
    EXPECT_EQ(offered, before) << "the dialog starts at the field's colour";
    EXPECT_EQ(*c.field, chosen);
    // The middle of the icon is sampled, away from a frame that may run along its edge.
    const QImage swatch = c.button->icon().pixmap(c.button->iconSize()).toImage();
    EXPECT_EQ(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2).rgb(), ColorToQColor(chosen).rgb());
    for (const Case& other : cases)
      if (other.field != c.field) EXPECT_NE(*other.field, chosen) << "only the button's own colour";
    // The picker changes its argument and then reports Cancel, so the window must go by the return
    // value and not by the colour it was left with.
    SetColourPickerForTests([](TColor& colour) {
      colour = RGBColor(1, 2, 3);
      return false;  // Cancel
    });
    c.button->click();
    EXPECT_EQ(*c.field, chosen);
  }
  // TearDown does not remove the picker, so it is cleared here.
  SetColourPickerForTests({});
}

TEST_F(DriftChartWindow, TextButtonsEditTheirOwnTextOnlyAfterOK) {
  TDialogDriftGraphic w(nullptr, mConfig, nullptr);
  TClassConfigDriftGraphic& s = w.Settings();
  // Gives a text without its underline mark, the form in which the box is expected to describe an
  // axis or data-point text.
  const auto noAmp = [this](TStringID id) { return mConfig.GetIDStringWithoutUnderline(id); };
  // Title and copyright are typed; axis and data-point texts only take a
  // font, and their box describes them.
  struct Case {
    QPushButton* button;
    TClassTextInfo* text;
    bool editable;
    QString description;
  };
  const Case cases[] = {{w.BitBtnDefTitelText, &s.mTitelText, true, QString()},
                        {w.BitBtnDefCopyright, &s.mCopyrightText, true, QString()},
                        {w.BitBtnDefXAxis, &s.mXAxisText, false, noAmp(_DlgGraphic65a)},
                        {w.BitBtnDefDataPointText, &s.mDataPointText, false, noAmp(_DlgGraphic93)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button->objectName().toStdString());
    const QString before = c.text->mText_WIDE;
    // Cancel is tried before OK, so the text remembered above is still the current one when the
    // cancelled edit is checked.
    for (const bool ok : {false, true}) {
      bool readOnly = false;
      QString shown;
      // Set up before the click, because the click does not return until the modal dialog is
      // closed; the callback runs inside it, looks at the memo and presses a button.
      OnModal<TDialogFontAndTextSelection> answer([&](TDialogFontAndTextSelection& dialog) {
        auto* memo = dialog.findChild<QPlainTextEdit*>(QStringLiteral("MemoText"));
        readOnly = memo->isReadOnly();
        shown = memo->toPlainText();
        if (!readOnly) memo->setPlainText(QStringLiteral("Oval BA, 2025"));
        dialog.findChild<QPushButton*>(ok ? QStringLiteral("ButtonOK") : QStringLiteral("ButtonCancel"))->click();
      });
      c.button->click();
      ASSERT_TRUE(answer.done());
      EXPECT_EQ(readOnly, !c.editable);
      if (!c.editable) EXPECT_EQ(shown, c.description);
      // For the axis and data-point texts nothing changes even on OK: the description shown in the
      // box must not be stored as the text itself.
      const QString expected = ok && c.editable ? QStringLiteral("Oval BA, 2025") : before;
      EXPECT_EQ(c.text->mText_WIDE, expected) << (ok ? "OK" : "Cancel");
    }
  }
}

TEST_F(DriftChartWindow, FromAveragedDriftsToASavedChartInTheViewer) {
  // Averaging: two drift-data files into mean.daf.
  WriteDdf("a.ddf", {-20, 0, 20});
  WriteDdf("b.ddf", {10});
  TClassConfigDriftExtractionAverages& avg = *mConfig.Data(_Jupiter).mDriftExtractionAveragesConfig;
  for (const char* name : {"a.ddf", "b.ddf"}) {
    auto e = std::make_unique<TClassDriftExtractionAveragesFilesListElement>();
    e->mFilePathAndNameRelative_WIDE = ToStoredPath(File(name));
    avg.mSourceFilesList.push_back(std::move(e));
  }
  avg.mOutputFileNameRelativ_WIDE = ToStoredPath(File("mean.daf"));
  {
    // The averaging window lives in its own block and is gone before the chart is prepared. The
    // chart needs the finished mean.daf, so the run is waited for and must have succeeded.
    TDialogDriftExtractionAverages w(nullptr, mConfig, nullptr);
    BoxAnswerer boxes;
    boxes.ThenClick(tkbNo);  // not shown in its list
    w.ButtonStartClick();
    ASSERT_TRUE(testutil::WaitFor([&] { return !w.IsRunning() && boxes.done(); }, 60000));
    ASSERT_TRUE(w.Succeeded());
  }
  // Its chart, saved with the transformation.
  auto e = std::make_unique<TClassDriftGraFilesListElement>();
  e->mFilePathAndNameRelative_WIDE = ToStoredPath(File("mean.daf"));
  e->mFileType = _ftTaliskorDaf;
  e->mData.mUse = true;
  e->mData.mFilePositionIndex = 1;
  Chart().mDataFilesList.push_back(std::move(e));
  // And a single-drift file beside it.
  {
    // Written and closed inside a block, so the file is complete and no longer held open when the
    // chart reads it.
    TClassSingleDriftFile sdf(_Jupiter, File("single.sdf"), false, true);
    ASSERT_TRUE(sdf.OpenSingleDriftFileForWrite());
    TClassClipboardDriftData drift(_Jupiter);
    drift.setDrift("RS1WOS", "S3", 2455000.5, 2454990.5, 2455010.5, 20, -0.125, 2, true, 2455001.5, 2454991.5,
                   2455011.5, -22.5, 0.001, 0.5, 0.01, 0.25, 0.0005, "oval", 40, 35);
    ASSERT_TRUE(sdf.AppendSingleDriftRecord(drift));
    ASSERT_TRUE(sdf.CloseSingleDriftFile());
  }
  auto s = std::make_unique<TClassDriftGraFilesListElement>();
  s->mFilePathAndNameRelative_WIDE = ToStoredPath(File("single.sdf"));
  s->mFileType = _ftTaliskorSdf;
  s->mData.mUse = true;
  s->mData.mFilePositionIndex = 2;
  // Its marker in a colour nothing else on the chart has, in the record's own
  // system and latitude kind, so its place can be read back exactly.
  constexpr TColor kSingleColour = RGBColor(250, 10, 200);
  s->mData.mMarkerColorGlobalDrift = kSingleColour;
  Chart().mDataFilesList.push_back(std::move(s));
  Chart().mData.mGraphicTypeNormal = _Latitude_Drift;
  Chart().mData.mOutputDriftType = _odtDriftInDegPerDay;
  Chart().mData.mOutputDriftSystem = 2;
  // The scale spans one degree per day in total. The single drift of -0.125 then lies 0.375 of the
  // way from the lower to the upper limit, far enough from both for its marker to be drawn whole.
  Chart().mData.mFromDriftInDegPerDay = -0.5;  // a fine drift scale
  Chart().mData.mToDriftInDegPerDay = 0.5;
  Chart().mData2.mLatitudeType = _ML_Planetographisch;
  Chart().mData.mNumberOfDataFiles = 2;
  Chart().mDriftGraphicFileNameRelativ_WIDE = ToStoredPath(File("chart.png"));
  // Held by pointer because the window has to be destroyed in the middle of the test, while a
  // viewer is still open.
  auto w = std::make_unique<TDialogDriftGraphic>(nullptr, mConfig, nullptr);
  // The label counts the listed files by kind: no .ddf, one .daf and one .sdf.
  EXPECT_EQ(w->LabelNumberOfDataFiles->text(), FormatText(Text(_DlgDriftGraphic45), {"0"}) + '\n' +
                                                   FormatText(Text(_DlgDriftGraphic48), {"1"}) + '\n' +
                                                   FormatText(Text(_DlgDriftGraphic51), {"1"}));
  {
    BoxAnswerer unexpected;
    // An OK is queued although no box is expected, so an unexpected one is closed and reported by
    // the check instead of holding up the test.
    unexpected.ThenClick(tkbOK);
    w->StartGrafikClick();
    ASSERT_TRUE(testutil::WaitFor([&] { return w->Viewer() != nullptr; }, 60000));
    EXPECT_TRUE(unexpected.seen().empty()) << "no file skipped, nothing to report";
  }
  const QImage chart(File("chart.png"));
  ASSERT_FALSE(chart.isNull());
  // The chosen size is that of the plot; scales and texts come on top, so the saved image may be
  // larger but not smaller.
  EXPECT_GE(chart.width(), w->Settings().mData.mWidthInPixel) << "the plot and its frame";
  EXPECT_GE(chart.height(), w->Settings().mData.mHeightInPixel);
  TClassGraphicTransformation back(_Jupiter, nullptr);
  // The transformation lies beside the image under a name that turns the dot into an underscore:
  // chart.png gives chart_png.GTS. Its stored size must be that of the whole image, or positions
  // read from it would be shifted.
  ASSERT_TRUE(back.LoadData(File("chart_png.GTS")));
  EXPECT_EQ(back.mData.mGraWidth, chart.width());
  EXPECT_EQ(back.mData.mGraHeight, chart.height());
  // The single drift's marker, read back through the transformation, lies at
  // its latitude (-22.5 deg) and drift (-0.125 deg/day in system II).
  QRect marker;
  // Grows a rectangle around each pixel of exactly the marker's colour. Blended edge pixels do not
  // match and are left out, which does not move the centre of an evenly drawn marker by much.
  for (int y = 0; y < chart.height(); ++y)
    for (int x = 0; x < chart.width(); ++x)
      if (chart.pixelColor(x, y).rgb() == ColorToQColor(kSingleColour).rgb()) marker |= QRect(x, y, 1, 1);
  ASSERT_FALSE(marker.isEmpty()) << "the marker is drawn";
  EXPECT_LE(marker.width(), 40) << "one marker, not a line across the chart";
  // right() and bottom() of a QRect name the last pixel inside, so the mean of both edges is the
  // centre: columns 10 to 13 give 11.5.
  const double cx = (marker.left() + marker.right()) / 2.0, cy = (marker.top() + marker.bottom()) / 2.0;
  // The step to the next pixel gives the size of a pixel in degrees, here and for the drift below.
  // The tolerance is 1.5 pixels, so it follows the scale of the chart and needs no fixed number.
  const double latitudePerPixel = std::abs(back.GetLatitudeFromX(cx + 1) - back.GetLatitudeFromX(cx));
  const double driftPerPixel = std::abs(back.GetDriftFromY(cy + 1) - back.GetDriftFromY(cy));
  EXPECT_NEAR(back.GetLatitudeFromX(cx), -22.5, 1.5 * latitudePerPixel);
  EXPECT_NEAR(back.GetDriftFromY(cy), -0.125, 1.5 * driftPerPixel);

  // The viewer closed: the next chart opens a new one; the existing pair is
  // asked about and kept on No.
  QPointer<TDialogImageView> first = w->Viewer();
  // Closes the viewer behind the window's back. The window must notice and return null from
  // Viewer(), or the next chart would go to a destroyed object.
  delete first.data();
  ASSERT_TRUE(testutil::WaitFor([&] { return w->Viewer() == nullptr; }));
  const QByteArray gts = mDir.read(QStringLiteral("chart_png.GTS"));
  BoxAnswerer boxes;
  boxes.ThenClick(tkbNo);
  w->StartGrafikClick();
  // No refers to the files, not to the chart: a viewer must still open with the new drawing, while
  // the stored transformation stays byte for byte as it was.
  ASSERT_TRUE(testutil::WaitFor([&] { return w->Viewer() != nullptr && boxes.done(); }, 60000));
  EXPECT_EQ(boxes.seen()[0].text, Text(_DlgMapComputation05) + File("chart.png") + Text(_DlgMapComputation10a));
  EXPECT_EQ(mDir.read(QStringLiteral("chart_png.GTS")), gts);
  // A guarded pointer, since the chart window goes first. If the viewer went with it, the pointer
  // is null and the delete at the end does nothing.
  QPointer<TDialogImageView> second = w->Viewer();
  w.reset();
  EXPECT_EQ(mConfig.Data(_Jupiter).mDriftGraphicConfig->mDataFilesList.size(), 2u) << "settings went back";
  delete second.data();
}

// The same file listed twice: each entry keeps its own drawing place after a
// chart, after the next one and in a saved settings file; a run stopped
// before it began leaves the places as they were.
TEST_F(DriftChartWindow, TheSameFileTwiceKeepsEachEntrysDrawingPlace) {
  WriteDdf("a.ddf", {-20, 0, 20});
  WriteDdf("b.ddf", {10});
  constexpr TColor kBlue = RGBColor(0, 0, 250), kRed = RGBColor(250, 0, 0), kGreen = RGBColor(0, 250, 0);
  // The file name cannot tell the two a.ddf entries apart, so each entry has its own marker
  // colour. Their places, 3 and 2, also run against the list order, so numbering by name or by
  // list position would show.
  const struct {
    const char* file;
    TColor colour;
    int32_t position;
  } listed[] = {{"a.ddf", kBlue, 3}, {"b.ddf", kGreen, 1}, {"a.ddf", kRed, 2}};
  TClassConfigDriftGraphic macro(_Jupiter);
  for (const auto& l : listed) {
    auto e = std::make_unique<TClassDriftGraFilesListElement>();
    e->mFilePathAndNameRelative_WIDE = ToStoredPath(File(l.file));
    e->mFileType = _ftTaliskorDdf;
    e->mData.mUse = true;
    e->mData.mFilePositionIndex = l.position;
    e->mData.mMarkerColorGlobalDrift = l.colour;
    macro.mDataFilesList.push_back(std::move(e));
  }
  macro.mData.mNumberOfDataFiles = 3;
  // Each entry's place, found by its colour.
  const auto places = [&](const TClassConfigDriftGraphic& settings) {
    std::vector<std::pair<int32_t, TColor>> p;
    for (const auto& e : settings.mDataFilesList)
      p.push_back({e->mData.mFilePositionIndex, e->mData.mMarkerColorGlobalDrift});
    std::sort(p.begin(), p.end());
    return p;
  };
  const std::vector<std::pair<int32_t, TColor>> expected = {{1, kGreen}, {2, kRed}, {3, kBlue}};
  {
    TDialogDriftGraphic w(nullptr, mConfig, nullptr, true, true);
    // The stop is set before the run begins. The macro's settings are in the window by then, but
    // still in the order listed, with blue first.
    bool stopped = true;
    w.ExecuteMacro(macro, File("run.dgs"), &stopped);
    EXPECT_EQ(places(w.Settings()), expected) << "a stopped run renumbers nothing";
    EXPECT_EQ(w.Settings().mDataFilesList[0]->mData.mMarkerColorGlobalDrift, kBlue) << "nor reorders";
  }
  TDialogDriftGraphic w(nullptr, mConfig, nullptr, true, true);
  bool cancel = false;
  w.ExecuteMacro(macro, File("run.dgs"), &cancel);
  EXPECT_EQ(w.RetStr(), QString());
  EXPECT_EQ(places(w.Settings()), expected) << "first chart";
  // After a chart the list itself stands in drawing order: green at 1, red at 2, blue at 3. The
  // second element is therefore red, where b.ddf with green stood before.
  EXPECT_EQ(w.Settings().mDataFilesList[1]->mData.mMarkerColorGlobalDrift, kRed) << "in drawing order";
  // The second chart starts from the list the first one rearranged, so places mixed up between the
  // two equal names would show here at the latest.
  w.StartGrafikClick();
  EXPECT_EQ(places(w.Settings()), expected) << "second chart";
  ASSERT_TRUE(w.SaveSettingsFile(File("saved.dgs")));
  TClassConfigDriftGraphic saved(_Jupiter);
  ASSERT_TRUE(saved.LoadData(File("saved.dgs")));
  EXPECT_EQ(places(saved), expected) << "saved";
}

TEST_F(DriftChartWindow, SettingsFilesLoadWithTheImageBesideACopy) {
  // The stored name points to chart.png in the data folder, which is never written. A picture
  // exists only beside the copied settings file, and loading must pick that one.
  Chart().mDriftGraphicFileNameRelativ_WIDE = ToStoredPath(File("chart.png"));
  const QString dgs = mDir.file(QStringLiteral("copy/chart.dgs"));
  ASSERT_TRUE(QDir().mkpath(mDir.file(QStringLiteral("copy"))));
  ASSERT_TRUE(Chart().SaveData(dgs));
  QImage(8, 8, QImage::Format_RGB32).save(mDir.file(QStringLiteral("copy/chart.png")));
  // Loading changes the image name in the window; the bytes are kept to show that this correction
  // is not written back into the settings file.
  const QByteArray before = mDir.read(QStringLiteral("copy/chart.dgs"));
  TDialogDriftGraphic w(nullptr, mConfig, nullptr);
  ASSERT_TRUE(w.LoadSettingsFile(dgs));
  EXPECT_EQ(w.EditGraFileName->text(), mDir.file(QStringLiteral("copy/chart.png")));
  EXPECT_EQ(mDir.read(QStringLiteral("copy/chart.dgs")), before) << "loading never writes";
  EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("  chart ")));

  // A complete settings file, written by the normal saving code; the body is the one thing wrong
  // with it, and the message names Saturn.
  TClassConfigDriftGraphic saturn(_Saturn);
  const QString other = mDir.file(QStringLiteral("sat.dgs"));
  ASSERT_TRUE(saturn.SaveData(other));
  BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  EXPECT_FALSE(w.LoadSettingsFile(other));
  ASSERT_TRUE(testutil::WaitFor([&] { return boxes.done(); }));
  EXPECT_EQ(boxes.seen()[0].text,
            Text(_DlgSelection05) + other + FormatText(Text(_DlgSelection06a), {mConfig.PlanetName(_Saturn)}));
}

TEST_F(DriftChartWindow, MacroRunsDrawAndSaveWithoutViewerOrBox) {
  ChartOfOneDriftFile();
  const struct {
    const char* output;
    bool written;
    bool failed;
  } cases[] = {
      {"chart.png", true, false}, {"blocker/chart.png", false, true},  // under a plain file: reported, nothing written
  };
  // A plain file takes the name the second case needs as a folder, so its chart cannot be written.
  ASSERT_TRUE(mDir.write(QStringLiteral("blocker"), QByteArray("a file, not a folder")));
  BoxAnswerer none;
  for (const auto& c : cases) {
    Chart().mDriftGraphicFileNameRelativ_WIDE = ToStoredPath(File(c.output));
    TClassConfigDriftGraphic macro(_Jupiter);
    // The macro gets its own copy of the settings, output name included, and the window is handed
    // that copy instead of reading the program's.
    ASSERT_TRUE(macro.CopyData(Chart()));
    TDialogDriftGraphic w(nullptr, mConfig, nullptr, true, true);
    bool cancel = false;
    w.ExecuteMacro(macro, File("run.dgs"), &cancel);
    EXPECT_EQ(QFileInfo::exists(File(c.output)), c.written) << c.output;
    // Image and transformation belong together: after a good run both exist, after a failed one
    // neither does.
    EXPECT_EQ(QFileInfo::exists(TClassGraphicTransformation::GetTransRefFilename(File(c.output))), c.written);
    // A chart that could not be written comes back as text with its path, and the run is over as
    // usual without a viewer.
    EXPECT_EQ(w.RetStr(), c.failed ? FormatText(Text(_DlgProgramSettings22), {File(c.output)}) : QString()) << c.output;
    EXPECT_EQ(w.Viewer(), nullptr);
    EXPECT_FALSE(w.IsRunning());
  }
  TClassConfigDriftGraphic saturn(_Saturn);
  TDialogDriftGraphic w(nullptr, mConfig, nullptr, true, false);
  bool cancel = false;
  // Settings of another body are refused before drawing. The macro gets the general message for an
  // unusable file, not the one naming Saturn that the window shows on loading.
  w.ExecuteMacro(saturn, File("sat.dgs"), &cancel);
  EXPECT_EQ(w.RetStr(), Text(_DlgSelection05) + File("sat.dgs") + Text(_DlgSelection06));
  EXPECT_TRUE(none.seen().empty());
}

// With the macro's overwrite option off, an existing chart is asked about:
// No keeps it and says the entry was skipped, Cancel keeps it and ends the
// macro.
TEST_F(DriftChartWindow, AMacroAsksBeforeReplacingAChartSkipsOnNoAndEndsOnCancel) {
  ChartOfOneDriftFile();
  Chart().mDriftGraphicFileNameRelativ_WIDE = ToStoredPath(File("chart.png"));
  ASSERT_TRUE(mDir.write(QStringLiteral("chart.png"), "old"));
  // Both answers leave the old file alone, so the second pass finds the same situation as the
  // first.
  for (const TTaliskorButton answer : {tkbNo, tkbCancel}) {
    SCOPED_TRACE(int(answer));
    TClassConfigDriftGraphic macro(_Jupiter);
    ASSERT_TRUE(macro.CopyData(Chart()));
    TDialogDriftGraphic w(nullptr, mConfig, nullptr, true, false);
    BoxAnswerer boxes;
    boxes.ThenClick(answer);
    bool cancel = false;
    w.ExecuteMacro(macro, File("run.dgs"), &cancel);
    // No waiting is needed: the question is asked and answered inside ExecuteMacro.
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(boxes.seen()[0].text.contains(File("chart.png")));
    EXPECT_EQ(mDir.read(QStringLiteral("chart.png")), QByteArray("old"));
    // The two answers differ in what the runner learns. No leaves the flag clear and returns a
    // text saying the entry was skipped, so the macro goes on; Cancel sets the flag and returns no
    // text.
    EXPECT_EQ(cancel, answer == tkbCancel);
    EXPECT_EQ(w.RetStr(),
              answer == tkbNo ? FormatText(Text(_MacroOutputKeptEntrySkipped), {File("chart.png")}) : QString());
    EXPECT_FALSE(w.IsRunning());
  }
}

// The colour-channel chooser shows each of its items whole in every
// language, after a switch of the language too ("Tous les canaux").
TEST_F(DriftChartWindow, TheChannelChooserFitsItsItemsInEveryLanguage) {
  TDialogDriftGraphic w(nullptr, mConfig, nullptr);
  // The window is shown so that its widgets get real sizes; the widths compared below come from
  // the layout.
  w.show();
  // Walks the language values by number from the first to the last, so a language added after
  // _CHINESE_TRAD would need the end of the loop moved.
  for (int language = _ENGLISH; language <= _CHINESE_TRAD; ++language) {
    mConfig.mGlobalData.mSprache = TProgrammSprache(language);
    w.Repaint();
    // Repaint puts in the texts of the new language, but a layout normally adjusts later, when
    // events are processed. Activating it here makes the chooser take its new width before it is
    // measured.
    w.layout()->activate();
    QComboBox* combo = w.Farbwahl;
    for (int i = 0; i < combo->count(); ++i) {
      QStyleOptionComboBox option;
      option.initFrom(combo);
      option.currentText = combo->itemText(i);
      // The style is asked for the part of the chooser that holds the text, without frame and
      // arrow. Comparing with the full width of the widget would accept items that are cut off
      // under the arrow.
      const QRect field =
          combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
      EXPECT_GE(field.width(), combo->fontMetrics().horizontalAdvance(combo->itemText(i)))
          << language << ": " << combo->itemText(i).toStdString();
    }
  }
  mConfig.mGlobalData.mSprache = _ENGLISH;
}

// A chart's stored drift correction that is no number, infinite or beyond
// 150 degrees per day is refused on loading, naming the settings file and
// the data file whose dD it is; the settings stay as they were.
TEST_F(DriftChartWindow, AStoredCorrectionThatIsNoUsableDriftIsRefusedByName) {
  ChartOfOneDriftFile();
  const struct {
    double dD;
    const char* shown;
  } cases[] = {{std::nan(""), "nan"}, {INFINITY, "inf"}, {-1e17, "-1e+17"}};
  for (const auto& c : cases) {
    TClassConfigDriftGraphic stored(_Jupiter);
    ASSERT_TRUE(stored.CopyData(Chart()));
    // Changes the copy alone. The program's settings keep a correction of 0, so each case starts
    // from usable ones and the last check can expect 0 in the window.
    stored.mDataFilesList[0]->mData.mDeltaDriftInDegPerDay = c.dD;
    const QString dgs = File("stored.dgs");
    ASSERT_TRUE(stored.SaveData(dgs));
    TDialogDriftGraphic w(nullptr, mConfig, nullptr);
    BoxAnswerer boxes;
    // Refusal is shown in one box, and its text must carry the value as it was stored, so -1e17
    // reads as -1e+17 next to the bounds -150 and +150.
    boxes.ThenClick(tkbOK);
    EXPECT_FALSE(w.LoadSettingsFile(dgs)) << c.dD;
    ASSERT_TRUE(testutil::WaitFor([&] { return boxes.done(); }));
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, FormatText(Text(_DlgDriftSettingsBadCorrection),
                                               {dgs, File("a.ddf"), QString::fromLatin1(c.shown), "-150", "+150"}));
    EXPECT_DOUBLE_EQ(w.Settings().mDataFilesList[0]->mData.mDeltaDriftInDegPerDay, 0.0) << "settings unchanged";
  }
}
