// The position-chart run on record files the tests write: drawing order,
// completed ranges, copies of a position, latitude conventions, shifts, the
// transformation a marker maps back through, and the runs that draw nothing.

#include <gtest/gtest.h>

#include "chart_fixture.h"
#include "astro/disc_coordinates.h"
#include "numerics/angles.h"
#include "base/text_format.h"
#include "records/record_shared.h"

#include <QBuffer>
#include <QCryptographicHash>

#include <cmath>

using namespace charttest;

namespace {
// Reads the ranges after the run has completed them. The tests compare these with what they put
// into the settings, so it is useful only once a run has been made.
const TObjectPositionModificationData& Mod(ChartFixture& f) { return f.tr().mGraModData.mData; }

// The value a marker's pixel maps back to, for the chart's longitude axis.
double LongitudeOf(ChartFixture& f, const TObjectPositionInfo& e) {
  // Longitude may lie on either axis depending on the chart type, so the axis is asked for first
  // and the matching pixel coordinate is mapped back.
  return ChartQuantityOnY(f.mSettings.mData.mType) == 'L' ? f.tr().GetLongitudeFromY(e.mYCursor, false)
                                                          : f.tr().GetLongitudeFromX(e.mXCursor, false);
}
// The same for latitude, which ChartQuantityOnY reports as 'B'.
double LatitudeOf(ChartFixture& f, const TObjectPositionInfo& e) {
  return ChartQuantityOnY(f.mSettings.mData.mType) == 'B' ? f.tr().GetLatitudeFromY(e.mYCursor)
                                                          : f.tr().GetLatitudeFromX(e.mXCursor);
}
}  // namespace

TEST(PositionChart, DrawingIndexesAreRenumberedAndIndexOneLiesOnTop) {
  ChartFixture f;
  // Indexes 7 and 3 have gaps and run against the order of the list. Sorted they give b, then a,
  // and become 1 and 2. Both files hold the same position, so the markers coincide and the colour
  // of that pixel shows which was drawn last.
  f.AddFile("a.wse", {{kJ0, 100.0}}, 7).mData.mMarkerColor = RGBColor(0, 0, 255);
  f.AddFile("b.wse", {{kJ0, 100.0}}, 3).mData.mMarkerColor = RGBColor(0, 255, 0);
  const TChartRunResult r = f.Run();
  ASSERT_EQ(r.mState, _ChartDrawn);
  EXPECT_EQ(r.mDrawingOrder, QStringList({"b.wse", "a.wse"}));
  ASSERT_EQ(f.tr().ObjectPositions().size(), 2u);
  // Positions are stored in the order they are drawn, so the last entry is the marker on top,
  // while the drawing order names the top file first.
  const TObjectPositionInfo& top = *f.tr().ObjectPositions().back();
  EXPECT_EQ(top.mFileName, "b.wse");  // drawn last
  EXPECT_EQ(PixelColor(*r.mImage, top.mXCursor, top.mYCursor), RGBColor(0, 255, 0));
  // Applying the order sorts the settings' own list and gives it the new indexes, which the checks
  // below read back.
  ApplyDrawingOrder(f.mSettings.mDataFilesList, r.mDrawingOrder);
  EXPECT_EQ(f.mSettings.mDataFilesList[0]->mFileName_WIDE, "b.wse");
  EXPECT_EQ(f.mSettings.mDataFilesList[0]->mData.mFilePositionIndex, 1);
  EXPECT_EQ(f.mSettings.mDataFilesList[1]->mData.mFilePositionIndex, 2);
  EXPECT_EQ(f.mSettings.mDataFilesList[0]->mData.mUse, true);
}

TEST(PositionChart, LongitudeRangesAreCompleted) {
  struct Case {
    double from, to, wantFrom, wantTo;
  };
  // A start beyond the end moves back one turn, 300 to -60. Equal ends, or a range as narrow as
  // the half degree from 10 to 10.5, open to a full turn from the start, giving 10 to 370. A range
  // already in order stays as it is.
  const Case cases[] = {{300, 60, -60, 60}, {0, 0, 0, 360}, {10, 10.5, 10, 370}, {-180, 180, -180, 180}};
  for (const Case& c : cases) {
    ChartFixture f;
    f.AddFile("a.wse", {{kJ0, 20.0}});
    f.mSettings.mModData.mData.mSelLongFrom = c.from;
    f.mSettings.mModData.mData.mSelLongTo = c.to;
    ASSERT_EQ(f.Run().mState, _ChartDrawn);
    EXPECT_DOUBLE_EQ(Mod(f).mSelLongFrom, c.wantFrom) << c.from << ".." << c.to;
    EXPECT_DOUBLE_EQ(Mod(f).mSelLongTo, c.wantTo) << c.from << ".." << c.to;
  }
  ChartFixture lat;
  lat.AddFile("a.wse", {{kJ0, 20.0}});
  // Equal latitudes cannot span an axis either, but here the end moves up by just one degree, from
  // 5 to 6.
  lat.mSettings.mModData.mData.mSelLatFrom = lat.mSettings.mModData.mData.mSelLatTo = 5.0;
  lat.Run();
  EXPECT_DOUBLE_EQ(Mod(lat).mSelLatTo, 6.0);
}

TEST(PositionChart, AutomaticDatesAddFivePercentAtLeastOneDay) {
  ChartFixture f;
  f.AddFile("a.wse", {{kJ0, 20.0}, {kJ0 + 100.0, 30.0}});
  f.AddFile("b.wse", {{kJ0 + 200.0, 20.0}});
  f.mSettings.mModData.mData.mSelJDFromMin = f.mSettings.mModData.mData.mSelJDToMax = true;
  ASSERT_EQ(f.Run().mState, _ChartDrawn);
  // The records span 200 days over both files together, so five percent adds 10 days at each end.
  EXPECT_DOUBLE_EQ(Mod(f).mSelJDFrom, kJ0 - 10.0);
  EXPECT_DOUBLE_EQ(Mod(f).mSelJDTo, kJ0 + 210.0);
  ChartFixture one;
  one.AddFile("a.wse", {{kJ0, 20.0}});
  one.mSettings.mModData.mData.mSelJDFromMin = one.mSettings.mModData.mData.mSelJDToMax = true;
  one.Run();
  // A single record spans no time and five percent of it is nothing; the minimum of one day keeps
  // the axis from collapsing.
  EXPECT_DOUBLE_EQ(Mod(one).mSelJDFrom, kJ0 - 1.0);
  EXPECT_DOUBLE_EQ(Mod(one).mSelJDTo, kJ0 + 1.0);
}

TEST(PositionChart, NoRecordKeepsTheGivenDatesAndSaysSo) {
  ChartFixture f;
  f.AddFile("empty.wse", {});
  TObjectPositionModificationData& m = f.mSettings.mModData.mData;
  // Automatic dates are switched on although there is nothing to take them from, so the dates set
  // below must survive as the fallback.
  m.mSelJDFromMin = m.mSelJDToMax = true;
  m.mSelJDFrom = kJ0;
  m.mSelJDTo = kJ0 + 50.0;
  const TChartRunResult r = f.Run();
  // A chart without positions is still drawn; the flag and the message carry the news, not the
  // state.
  ASSERT_EQ(r.mState, _ChartDrawn);
  EXPECT_TRUE(r.mNoPositionsInRange);
  EXPECT_EQ(r.mMessage, f.mConfig.GetIDString(_DlgGraphicNoPositions));
  EXPECT_DOUBLE_EQ(Mod(f).mSelJDFrom, kJ0);
  EXPECT_DOUBLE_EQ(Mod(f).mSelJDTo, kJ0 + 50.0);
  EXPECT_LT(f.tr().GetXFromJD(kJ0), f.tr().GetXFromJD(kJ0 + 50.0));  // the axis runs forwards
}

TEST(PositionChart, WideRangesShowAPositionOncePerTurnAndWrapTheMoon) {
  ChartFixture f;
  f.AddFile("a.wse", {{kJ0, 100.0}, {kJ0 + 10.0, 120.0}}).mData.mWithChronPolygon = true;
  f.mSettings.mDataFilesList[0]->mData.mPolygonColor = RGBColor(0, 0, 255);
  // The axis now covers two turns, so longitude 100 appears at 100 and at 460, and 120 at 120 and
  // at 480: two records give four entries.
  f.mSettings.mModData.mData.mSelLongTo = 720.0;
  const TChartRunResult r = f.Run();
  ASSERT_EQ(f.tr().ObjectPositions().size(), 4u);
  // The copies of a record follow each other: entries 0 and 1 belong to the first record, 2 and 3
  // to the second. The midpoints tested below depend on this order.
  EXPECT_NEAR(LongitudeOf(f, *f.tr().ObjectPositions()[0]), 100.0, 2.0);
  EXPECT_NEAR(LongitudeOf(f, *f.tr().ObjectPositions()[1]), 460.0, 2.0);
  // The polyline joins the first copies only.
  const auto& p = f.tr().ObjectPositions();
  EXPECT_EQ(PixelColor(*r.mImage, (p[0]->mXCursor + p[2]->mXCursor) / 2, (p[0]->mYCursor + p[2]->mYCursor) / 2),
            RGBColor(0, 0, 255));
  EXPECT_NE(PixelColor(*r.mImage, (p[1]->mXCursor + p[3]->mXCursor) / 2, (p[1]->mYCursor + p[3]->mYCursor) / 2),
            RGBColor(0, 0, 255));

  ChartFixture moon(_Moon);
  moon.AddFile("m.wse", {{kJ0, 350.0, 5.0}});
  // On an axis from -180 to 180 the stored longitude 350 must be shown as 350 - 360 = -10, and
  // once only.
  moon.mSettings.mModData.mData.mSelLongFrom = -180.0;
  moon.mSettings.mModData.mData.mSelLongTo = 180.0;
  moon.Run();
  ASSERT_EQ(moon.tr().ObjectPositions().size(), 1u);
  EXPECT_NEAR(LongitudeOf(moon, *moon.tr().ObjectPositions()[0]), -10.0, 1.0);
}

TEST(PositionChart, MarkersMapBackToTheirDateAndLongitude) {
  for (TGraphicType type : {_Date_Longitude, _Longitude_Date}) {
    ChartFixture f;
    const std::vector<Position> positions = {{kJ0, 10.0}, {kJ0 + 33.3, 200.5}, {kJ0 + 80.0, 359.0}};
    f.AddFile("a.wse", positions);
    f.mSettings.mData.mType = type;
    f.mSettings.mModData.mData.mModDriftDegPerDay = 0.5;
    f.mSettings.mModData.mData.mModJDNull = kJ0;
    ASSERT_EQ(f.Run().mState, _ChartDrawn);
    ASSERT_EQ(f.tr().ObjectPositions().size(), positions.size());
    // The plot is 680 by 380 pixels, so its ends are 679 and 379 steps apart. One pixel is then
    // about 0.15 days across, and 0.95 degrees upright or 0.53 degrees across; the tolerances
    // below allow one pixel.
    const double dayPerPixel = 100.0 / 679.0, degPerPixel = 360.0 / (type == _Date_Longitude ? 379.0 : 679.0);
    for (size_t i = 0; i < positions.size(); ++i) {
      const TObjectPositionInfo& e = *f.tr().ObjectPositions()[i];
      const double jd = type == _Date_Longitude ? f.tr().GetJDFromX(e.mXCursor) : f.tr().GetJDFromY(e.mYCursor);
      // The drift of 0.5 degrees a day is taken off, counted from kJ0: after 80 days 359 becomes
      // 359 - 40 = 319. The marker maps back to this modified longitude, not to the stored one.
      const double modified = Mod360(positions[i].lon - 0.5 * (positions[i].jd - kJ0));
      EXPECT_NEAR(jd, positions[i].jd, dayPerPixel) << i;
      EXPECT_NEAR(LongitudeOf(f, e), modified, degPerPixel) << i;
      // Record numbers count from 1, while the entries are indexed from 0.
      EXPECT_EQ(e.mRecordNumber, int(i) + 1);
      // The entry also leads to the position itself, whose date is the stored one and not one
      // rounded to a pixel.
      EXPECT_NEAR(e.ObjectPosition()->GetJulianDate(), positions[i].jd, 1e-9);
    }
  }
}

TEST(PositionChart, LatitudeChartsDrawMeasuredLatitudesInTheChosenConvention) {
  struct Case {
    TPlanet planet;
    TMapLatitudes kind;
    double stored;
  };
  const Case cases[] = {{_Jupiter, _ML_Planetozentrisch, 30.0},
                        {_Jupiter, _ML_Planetographisch, 30.0},
                        {_Mars, _ML_Planetographisch, 40.0},
                        {_Moon, _ML_Planetographisch, 40.0}};
  for (const Case& c : cases) {
    ChartFixture f(c.planet);
    // A position without a latitude must be left out, not drawn at zero, so one entry is expected
    // from two records.
    f.AddFile("a.wse", {{kJ0, 100.0, c.stored}, {kJ0 + 1.0, 100.0}});  // the second has no latitude
    f.mSettings.mData.mType = _Date_Latitude;
    f.mSettings.mData2.mLatitudeType = c.kind;
    ASSERT_EQ(f.Run().mState, _ChartDrawn);
    ASSERT_EQ(f.tr().ObjectPositions().size(), 1u);
    // The tolerance is one pixel of a 180-degree axis over 379 steps, a little under half a
    // degree.
    EXPECT_NEAR(LatitudeOf(f, *f.tr().ObjectPositions()[0]), LatitudeOfKind(c.planet, c.stored, c.kind), 180.0 / 379.0)
        << int(c.planet) << " " << int(c.kind);
  }
  // Guards against a test that passes without any conversion: for Jupiter and Mars the chosen kind
  // must differ from the stored number by a visible amount.
  EXPECT_GT(std::fabs(LatitudeOfKind(_Jupiter, 30.0, _ML_Planetozentrisch) - 30.0), 1.0);  // the case converts
  EXPECT_GT(std::fabs(LatitudeOfKind(_Mars, 40.0, _ML_Planetographisch) - 40.0), 0.1);
}

TEST(PositionChart, AFileShiftMovesLongitudeChartsOnly) {
  for (TGraphicType type : {_Date_Longitude, _Date_Latitude}) {
    ChartFixture f;
    f.AddFile("a.wse", {{kJ0, 100.0, 10.0}});
    f.mSettings.mData.mType = type;
    f.Run();
    // Copied by value, because after the second run entry 0 is the shifted marker and the first
    // pixel position would be lost for the comparison.
    const TObjectPositionInfo plain = *f.tr().ObjectPositions().at(0);
    f.mSettings.mDataFilesList[0]->mData.mLongitudeShiftInDeg = 2.0;
    f.Run();
    const TObjectPositionInfo& shifted = *f.tr().ObjectPositions().at(0);
    // The shift is recorded with the entry for both chart types, even where it does not move the
    // marker.
    EXPECT_FLOAT_EQ(shifted.mLongitudeShiftInDeg, 2.0f);
    if (type == _Date_Longitude) {
      // Both longitudes are read from whole pixels, so the tolerance is two pixels, about 1.9
      // degrees. That is just below the shift of 2, so a marker that did not move would still
      // fail.
      EXPECT_NEAR(LongitudeOf(f, shifted) - LongitudeOf(f, plain), 2.0, 2.0 * 360.0 / 379.0);
    } else
      EXPECT_EQ(shifted.mYCursor, plain.mYCursor);
  }
}

TEST(PositionChart, TheFilledTransformationReadsBackFromItsReferenceFile) {
  ChartFixture f;
  f.AddFile("a.wse", {{kJ0, 10.0}, {kJ0 + 50.0, 300.0}});
  // A range that starts below zero checks that the ends are stored as completed and not brought
  // back to 0 to 360.
  f.mSettings.mModData.mData.mSelLongFrom = -90.0;
  f.mSettings.mModData.mData.mSelLongTo = 270.0;
  const TChartRunResult r = f.Run();
  ASSERT_EQ(r.mState, _ChartDrawn);
  // The transformation must carry the size of the very image it belongs to, since its pixel
  // coordinates have meaning only there.
  EXPECT_EQ(f.tr().mData.mGraWidth, r.mImage->width());
  EXPECT_EQ(f.tr().mData.mGraHeight, r.mImage->height());
  const QString file = f.path("chart_png.GTS");
  ASSERT_TRUE(f.tr().SaveData(file));
  // A new object is filled from the file alone, so anything it gives back must have been saved.
  TClassGraphicTransformation back(_Jupiter, nullptr);
  ASSERT_TRUE(back.LoadData(file));
  ASSERT_EQ(back.ObjectPositions().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const TObjectPositionInfo& e = *back.ObjectPositions()[i];
    EXPECT_EQ(e.mXCursor, f.tr().ObjectPositions()[i]->mXCursor);
    // The pixel is compared first, so the two mappings get the same input and a difference points
    // at the axis data and not at the marker.
    EXPECT_DOUBLE_EQ(back.GetJDFromX(e.mXCursor), f.tr().GetJDFromX(e.mXCursor));
    EXPECT_DOUBLE_EQ(back.GetLongitudeFromY(e.mYCursor, false), f.tr().GetLongitudeFromY(e.mYCursor, false));
  }
  EXPECT_EQ(back.mDriftChartSelectionsFilesDirRelativ_WIDE, f.mSettings.mSelectionsFilesDirRelativ_WIDE);
  EXPECT_DOUBLE_EQ(back.mGraModData.mData.mSelLongFrom, -90.0);
}

TEST(PositionChart, RunsThatDrawNothing) {
  ChartFixture empty;
  TChartRunResult r = empty.Run();
  // An empty file list gives its own state and no message, unlike the oversized chart below, whose
  // message names the size.
  EXPECT_EQ(r.mState, _ChartNoDataFiles);
  EXPECT_FALSE(r.mImage);
  EXPECT_TRUE(r.mMessage.isEmpty());

  ChartFixture huge;
  huge.AddFile("a.wse", {{kJ0, 10.0}});
  // 16000 by 16000 is 256 million pixels. The request must end in a state of its own with no
  // image.
  huge.mSettings.mData.mWidth = huge.mSettings.mData.mHeight = 16000;
  r = huge.Run();
  EXPECT_EQ(r.mState, _ChartTooLarge);
  EXPECT_FALSE(r.mImage);
  EXPECT_TRUE(r.mMessage.contains("16000 x 16000")) << r.mMessage.toStdString();

  ChartFixture tiny;
  tiny.AddFile("a.wse", {{kJ0, 10.0}});
  tiny.mSettings.mData.mWidth = 1;
  EXPECT_EQ(tiny.Run().mState, _ChartInvalidGeometry);

  ChartFixture stopped;
  stopped.AddFile("a.wse", {{kJ0, 10.0}});
  // The helper's Run takes no progress object, so the chart is made here and getImage called
  // directly with one that has already been asked to stop.
  stopped.mChart = std::make_unique<TClassGraphic>(stopped.mConfig, _Jupiter, nullptr);
  TProgress progress;
  progress.RequestStop();
  r = stopped.chart().getImage(stopped.mSettings, progress);
  EXPECT_EQ(r.mState, _ChartStopped);
  EXPECT_FALSE(r.mImage);
}

TEST(PositionChart, UnreadableMissingAndForeignFilesAreSkippedByName) {
  ChartFixture f;
  f.AddFile("good.wse", {{kJ0, 10.0}});
  // The file is readable but holds another planet's positions; this is a different reason for
  // skipping than the missing file or the hundred bytes of junk.
  f.AddFile("saturn.wse", {{kJ0, 20.0}}, -1, _Saturn);
  f.AddEntry("missing.wse");
  ASSERT_TRUE(f.mFolder.write("junk.pav", QByteArray(100, 'x')));
  f.AddEntry("junk.pav");
  const TChartRunResult r = f.Run();
  ASSERT_EQ(r.mState, _ChartDrawn);
  EXPECT_EQ(f.tr().ObjectPositions().size(), 1u);
  // Sorted on a copy, so this test does not depend on the order in which files are skipped. The
  // names are those of the list, without a folder.
  QStringList skipped = r.mSkippedFiles;
  skipped.sort();
  EXPECT_EQ(skipped, QStringList({"junk.pav", "missing.wse", "saturn.wse"}));
  EXPECT_TRUE(r.mMessage.contains("saturn.wse"));
}

TEST(PositionChart, NoPositionsAndSkippedFilesAreSaidOnLinesOfTheirOwn) {
  // Declared before the fixture, so it exists while the fixture is built and is destroyed after
  // it.
  frametest::ProgramFolder texts;
  ChartFixture f;
  f.AddFile("empty.wse", {});
  f.AddEntry("missing.wse");
  f.AddEntry("gone.wse");
  const TChartRunResult r = f.Run();
  ASSERT_EQ(r.mState, _ChartDrawn);
  // The two notices are joined by a line break, the missing positions first. Skipped files share
  // one line and are named in order: gone.wse comes first although missing.wse was added before
  // it.
  EXPECT_EQ(r.mMessage, f.mConfig.GetIDString(_DlgGraphicNoPositions) + QLatin1Char('\n') +
                            FormatText(f.mConfig.GetIDString(_DlgGraphicSkippedFiles), {"gone.wse, missing.wse"}));
}

// The plot's pixels of a chart that uses every marker kind at sizes 0..5, thin
// and wide pens, error bars, a polyline and the grid, pinned by their hash:
// speed work on the plotting must leave the picture as it is.
TEST(PositionChart, ThePlotOfEveryMarkerKindStaysAsItIs) {
  ChartFixture f;
  f.mSettings.mData.mWithGridX = f.mSettings.mData.mWithGridY = true;
  f.mSettings.mData.mGridWidthForLogitude = 30.0;
  for (int kind = _Point; kind <= _WinkelUnterkante; ++kind) {
    std::vector<Position> positions;
    for (int i = 0; i < 40; ++i) {
      // The kind shifts date and longitude, so the files do not lie on top of each other.
      // Longitudes wrap at 360: for kind 0 and i = 10, 373 becomes 13. The values are fixed by the
      // indexes alone, as a pinned picture needs.
      Position p(kJ0 + i * 2.1 + kind * 0.37, std::fmod(i * 37.3 + kind * 23.0, 360.0));
      // The remainder gives error bars of 0.5, 1.5, 2.5 and 3.5 degrees in turn.
      p.errLon = 0.5 + i % 4;
      positions.push_back(p);
    }
    TClassGraFilesListElement& e = f.AddFile(QStringLiteral("m%1.wse").arg(kind), positions);
    e.mData.mMarkerType = TGraphicMarkerType(kind);
    // Kinds from _KreuzDiagonal on get four more, so their sizes start at 4 and are not reduced to
    // a single pixel.
    e.mData.mMarkerSize = kind % 6 + (kind >= _KreuzDiagonal ? 4 : 0);
    e.mData.mMarkerColor = RGBColor(20 * kind, 255 - 15 * kind, (70 * kind) % 256);
    // The remainders by 3 and by 4 spread error bars and polylines over different kinds, so some
    // files have one of them and others neither.
    e.mData.mWithErrorIndicator = kind % 3 == 0;
    e.mData.mWithChronPolygon = kind % 4 == 1;
    e.mData.mPolygonColor = RGBColor(0, 0, 40 * (kind % 6));
  }
  const TChartRunResult r = f.Run();
  ASSERT_EQ(r.mState, _ChartDrawn);
  const TGraRect& plot = f.chart().Layout().mPlot;
  // The right and bottom edges are left out of the area. The conversion to three bytes a pixel
  // makes the hash independent of the image's own format.
  const QImage area = r.mImage->copy(QRect(plot.mLeft, plot.mTop, plot.mRight - plot.mLeft, plot.mBottom - plot.mTop))
                          .convertToFormat(QImage::Format_RGB888);
  QCryptographicHash hash(QCryptographicHash::Sha1);
  // Hashes row by row and only the pixel bytes, because a QImage row may be padded to a multiple
  // of four bytes and padding has no defined content.
  for (int y = 0; y < area.height(); ++y)
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(area.constScanLine(y)), area.width() * 3));
  // Checked apart from the hash, so a changed layout shows up as a size and not just as another
  // hash.
  EXPECT_EQ(area.size(), QSize(680, 380));
  // One differing pixel changes the whole hash, and the failure does not say where. Changing any
  // number in the set-up above changes it as well, so the two belong together.
  EXPECT_EQ(hash.result().toHex().toStdString(), "6144a2327d35a906799238761fa9a033be331acc");
}
