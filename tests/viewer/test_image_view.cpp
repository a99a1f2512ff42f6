// The viewer window driven offscreen: opening PNG, FITS and 16-bit TIFF
// files, zoom, gamma, channel and flip commands, the readout on a saved chart,
// saving with the reference file, a broken reference file, the information
// command and the chart tool window's steps.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QToolButton>

#include "../imaging/imaging_ui_test_env.h"
#include "settings/config.h"
#include "astro/ephemeris_parameter.h"
#include "imaging/gif_image.h"
#include "imaging/image_io.h"
#include "imaging/ui/imaging_ui_services.h"
#include "test_util.h"
#include "viewer/ui/image_view.h"
#include "viewer/ui/viewer_drift_links.h"
#include "viewer/ui/image_view_openers.h"
#include "viewer_test_env.h"

namespace {
constexpr double kJ = 2460000.5;

// Red rises by 0x100 per column and green by 0x100 per row, one step each in the 8-bit display,
// while blue stays at 0x4000. A pixel's colour thus tells its place: with base 0x1080, column 1
// has red 0x1180. The cast wraps values past 0xFFFF on wide pictures.
FreeImagePtr Picture16(int w, int h, WORD base) {
  EnsureImageLibrary();
  FreeImagePtr b(FreeImage_AllocateT(FIT_RGBA16, w, h));
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<FIRGBA16*>(FreeImage_GetScanLine(b.get(), h - 1 - y));
    for (int x = 0; x < w; ++x) row[x] = FIRGBA16{WORD(base + x * 0x100), WORD(base + y * 0x100), 0x4000, 0xFFFF};
  }
  return b;
}

// The extension in the name decides the file format. The base 0x1080 has a low byte that is not
// zero, so a file reduced to 8 bits would be noticed. The check is an EXPECT because a gtest
// ASSERT cannot be used in a function that returns a value.
QString Save16(const testutil::TempFolder& dir, const QString& name, int w, int h) {
  const QString file = dir.file(name);
  EXPECT_TRUE(SaveImage48ToImageFile(nullptr, file, Picture16(w, h, 0x1080).get(), nullptr, false, true, -1));
  return file;
}

// A Mars position chart (one longitude system) of 800 x 420 pixels.
std::unique_ptr<TClassGraphicTransformation> MarsChart(const TViewerEnvironment& env) {
  // Only the address of env is kept, so each test declares its environment before the chart.
  auto t = std::make_unique<TClassGraphicTransformation>(&env);
  TGraphicSettings g;
  g.mPlanet = _Mars;
  g.mType = _Date_Longitude;
  g.mWidth = 800;
  g.mHeight = 420;
  TClassObjectPositionModification mod(_Mars);
  mod.mData.mSelJDFrom = kJ;
  mod.mData.mSelJDTo = kJ + 100.0;
  EXPECT_TRUE(t->SetDriftChartData(g, TGraphicSettings2(), mod));
  // The plot leaves margins for the labels: (10, 10) lies outside it, and its centre is ((50 +
  // 750) / 2, (20 + 400) / 2) = (400, 210), the point the readout tests use.
  EXPECT_TRUE(t->SetDriftChartRect(TGraRect{50, 20, 750, 400}, 800, 420));
  return t;
}

// Each test saves a picture into a temporary folder or builds one in memory, opens it in a viewer
// window and drives that window by direct calls or by events sent to it. Message boxes are
// collected in env, where the tests count and compare them.
class ImageView : public ::testing::Test {
 protected:
  void SetUp() override {
    // Messages and configuration are reached through shared access, so each test starts from an
    // empty list, Mars, and Escape closing the window; tests that change these need not restore
    // them.
    env.clearMessages();
    imaging_ui::Config().mGlobalData.mApplicationPlanet = _Mars;
    imaging_ui::Config().mGlobalData9.mCloseWindowWithESCKey = true;
  }
  std::unique_ptr<TDialogImageView> Open(const QString& file) {
    std::unique_ptr<TDialogImageView> v(OpenImageFileInViewer(file));
    // The returned pointer owns the window, so Qt must not delete it on closing as well. A file
    // that cannot be opened gives null, which is passed on.
    if (v) v->setAttribute(Qt::WA_DeleteOnClose, false);
    return v;
  }
  testutil::ImagingUiEnvironment env;
  testutil::TempFolder dir;
};
}  // namespace

TEST_F(ImageView, OpensPngFitsAnd16BitTiff) {
  QImage png(40, 30, QImage::Format_RGB32);
  png.fill(qRgb(0x10, 0x80, 0x40));
  ASSERT_TRUE(png.save(dir.file("a.png")));
  const QString fits = Save16(dir, "b.fits", 40, 30);
  const QString tiff = Save16(dir, "c.tif", 40, 30);
  struct Case {
    QString file;
    QRgb topLeft;
  };
  // The FITS corner follows from the stretch. Red and green start at 0x1080, the lowest sample,
  // which becomes 0. Blue is 0x4000 throughout, above the highest red of 0x1080 + 39 x 0x100 =
  // 0x3780, so it is the top of the range and becomes 0xFF.
  const Case cases[] = {{dir.file("a.png"), qRgb(0x10, 0x80, 0x40)},
                        {fits, qRgb(0, 0, 0xFF)},  // FITS frames are stretched to their range
                        {tiff, qRgb(0x10, 0x10, 0x40)}};
  for (const Case& c : cases) {
    auto v = Open(c.file);
    ASSERT_NE(v, nullptr) << c.file.toStdString();
    EXPECT_EQ(v->Picture().Size(), QSize(40, 30));
    EXPECT_EQ(v->Picture().Shown().pixel(0, 0), c.topLeft) << c.file.toStdString();
    EXPECT_EQ(v->ViewType(), _NormalImage);
    EXPECT_EQ(v->Zoom(), 1.0);  // a small picture opens at 100 %
    EXPECT_EQ(v->StatusText(1), "100%");
    EXPECT_EQ(v->StatusText(0), c.file);
  }
  // 16-bit samples keep their high byte: pixel (1, 1) is 0x1180 in red and green.
  EXPECT_EQ(Open(tiff)->Picture().Shown().pixel(1, 1), qRgb(0x11, 0x11, 0x40));
  // Messages from the files above would make the last check pass for nothing, so the list is
  // emptied before the two failing files.
  env.clearMessages();
  EXPECT_EQ(Open(dir.file("missing.png")), nullptr);
  ASSERT_TRUE(dir.write("broken.png", "not a picture"));
  EXPECT_EQ(Open(dir.file("broken.png")), nullptr);
  EXPECT_FALSE(env.messages().isEmpty());  // the loader said why
}

TEST_F(ImageView, ZoomGammaChannelAndFlipCommands) {
  auto v = Open(Save16(dir, "p.tif", 60, 40));
  ASSERT_NE(v, nullptr);
  // One step divides by 1.15: 100 / 1.15 is shown as 87%, and 60 x 40 becomes 52.2 x 34.8, rounded
  // to 52 x 35. The step back up must land on exactly 1 again.
  v->ZoomMinus();
  EXPECT_EQ(v->StatusText(1), "87%");
  EXPECT_EQ(v->Canvas()->size(), QSize(52, 35));
  v->ZoomPlus();
  EXPECT_DOUBLE_EQ(v->Zoom(), 1.0);
  v->ZoomPlus();
  v->ZoomNo();
  EXPECT_EQ(v->StatusText(1), "100%");

  // Each command moves two steps, so seven of them reach the lower end at -14. Fourteen upward
  // steps then cover the whole range of 28 to +14.
  for (int i = 0; i < 7; ++i) v->GammaDown();
  EXPECT_EQ(v->GammaStep(), -14);
  EXPECT_TRUE(v->StatusText(2).endsWith(" 0.14)")) << v->StatusText(2).toStdString();
  const QRgb dark = v->Picture().Shown().pixel(0, 0);
  v->GammaDown();  // the end of the range changes nothing
  EXPECT_EQ(v->GammaStep(), -14);
  EXPECT_EQ(v->Picture().Shown().pixel(0, 0), dark);
  for (int i = 0; i < 14; ++i) v->GammaUp();
  EXPECT_EQ(v->GammaStep(), 14);
  EXPECT_TRUE(v->StatusText(2).endsWith(" 7.08)"));

  // F9 steps the channel forward, Ctrl+F9 backward.
  QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
  QApplication::sendEvent(v.get(), &f9);
  EXPECT_EQ(v->Channel(), _Rotkanal);
  QKeyEvent ctrlF9(QEvent::KeyPress, Qt::Key_F9, Qt::ControlModifier);
  // Sent twice: the first goes from red back to colour, the second from colour round to grey.
  QApplication::sendEvent(v.get(), &ctrlF9);
  QApplication::sendEvent(v.get(), &ctrlF9);
  EXPECT_EQ(v->Channel(), _Graubild);
  EXPECT_TRUE(v->StatusText(2).startsWith(imaging_ui::IDString(_DlgMeasurementFarbwahlGrey)));

  // A new picture returns to gamma 1 and keeps the zoom.
  v->ZoomPlus();
  // Gamma stands at 14 and zoom at 1.15 when the picture is replaced, so the two checks tell a
  // reset value from a kept one.
  ASSERT_TRUE(v->SetNewBitmap16(Picture16(60, 40, 0x2000), dir.file("q.tif"), nullptr));
  EXPECT_EQ(v->GammaStep(), 0);
  EXPECT_DOUBLE_EQ(v->Zoom(), 1.15);

  // Back to colour, so that the corners differ through red alone: 0x20 on the left and 0x20 + 59 =
  // 0x5B on the right. One flip must swap them and a second must restore them.
  v->SetChannel(_Farbbild);
  const QRgb left = v->Picture().Shown().pixel(0, 0), right = v->Picture().Shown().pixel(59, 0);
  v->FlipHorizontal();
  EXPECT_TRUE(v->FlippedHorizontally());
  EXPECT_EQ(v->Picture().Shown().pixel(0, 0), right);
  v->FlipHorizontal();
  EXPECT_EQ(v->Picture().Shown().pixel(0, 0), left);
}

// Full height on a wide picture leaves room for the sideways scroll bar under
// it, full width on a tall one for the upright bar beside it: the window
// sized to the zoomed picture takes the bar's breadth too. Also run at twice
// the scale (ImageViewAtTwiceTheScale).
TEST_F(ImageView, FullHeightAndFullWidthScrollOneWayOnly) {
  const struct {
    const char* name;
    int w, h;
    bool fullHeight;
  } cases[] = {{"wide.tif", 2400, 300, true}, {"tall.tif", 300, 2400, false}};
  for (const auto& c : cases) {
    auto v = Open(Save16(dir, QString::fromLatin1(c.name), c.w, c.h));
    ASSERT_NE(v, nullptr) << c.name;
    v->show();
    ASSERT_TRUE(testutil::WaitFor([&] { return v->isVisible(); })) << c.name;
    // Larger than the fitted picture across, within the offscreen screen at either scale.
    v->resize(300, 220);
    // The resize has to be in effect before the fit is asked for, because the zoom is worked out
    // from the window's size.
    ASSERT_TRUE(testutil::WaitFor([&] { return v->size() == QSize(300, 220); })) << c.name;
    c.fullHeight ? v->ZoomFullHeight() : v->ZoomFullWidth();
    QScrollArea& scroll = *v->ScrollArea();
    // "along" is the bar for the side that overflows, "across" the one for the side that was
    // fitted. If the fit ignored the breadth of the first bar, that bar would cover part of the
    // picture and the second would get a range too.
    QScrollBar* along = c.fullHeight ? scroll.horizontalScrollBar() : scroll.verticalScrollBar();
    QScrollBar* across = c.fullHeight ? scroll.verticalScrollBar() : scroll.horizontalScrollBar();
    // The bars get their range when the layout is done, which may be after the zoom call returns.
    EXPECT_TRUE(testutil::WaitFor([&] { return along->maximum() > 0; })) << c.name;
    EXPECT_EQ(across->maximum(), 0) << c.name << ": " << v->Canvas()->width() << "x" << v->Canvas()->height()
                                    << " in a view of " << scroll.viewport()->width() << "x"
                                    << scroll.viewport()->height();
  }
}

TEST_F(ImageView, ChartReadoutSurvivesSaveAndReopen) {
  TConfigViewerEnvironment viewerEnv(imaging_ui::Config());
  auto chart = MarsChart(viewerEnv);
  QImage picture(800, 420, QImage::Format_RGB32);
  picture.fill(Qt::white);
  const QString png = dir.file("chart.png");
  ASSERT_TRUE(picture.save(png));
  // The reference file's name is derived from the picture's name. That is the only tie between the
  // two: opening the picture finds the chart data through it.
  ASSERT_TRUE(chart->SaveData(TClassGraphicTransformation::GetTransRefFilename(png)));

  auto v = Open(png);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->ViewType(), _DriftChart);
  // Readout positions count in zoomed canvas pixels. A large picture may open reduced to fit, so
  // the zoom is set to 1 before picture coordinates are used.
  v->ZoomNo();
  const QString expected = chart->GetKoordText(400, 210);
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(v->ReadoutAt(QPointF(400, 210)), expected);
  // The time and longitude under the mouse.
  EXPECT_TRUE(expected.contains(imaging_ui::Config().GetFullDatumStr(chart->GetJDFromX(400))));
  EXPECT_TRUE(expected.contains(FormatLongitude(chart->GetLongitudeFromY(210, true), _Mars, false, true)));
  EXPECT_EQ(v->ReadoutAt(QPointF(10, 10)), "");  // outside the plot
  // At another zoom the same chart pixel sits elsewhere on the screen.
  v->ZoomPlus();
  // The plot's corner is rounded to whole pixels when zoomed, while distances inside the plot are
  // not. For y: 20 x 1.15 = 23 for the corner plus 190 x 1.15 = 218.5 gives 241.5. Scaling 210 as
  // a whole would miss the corner's rounding.
  const QPointF zoomed((400 - 50) * 1.15 + std::nearbyint(50 * 1.15), (210 - 20) * 1.15 + std::nearbyint(20 * 1.15));
  EXPECT_EQ(v->ReadoutAt(zoomed), expected);

  // Saved under a name without extension: a GIF picture and its reference file.
  ASSERT_TRUE(v->SaveAs(dir.file("saved")));
  EXPECT_EQ(v->FileName(), dir.file("saved.gif"));
  // The picture's extension becomes part of the reference name, saved.gif giving saved_gif.GTS, so
  // pictures that differ only in extension do not share a reference file.
  EXPECT_TRUE(QFileInfo::exists(dir.file("saved_gif.GTS")));
  auto again = Open(dir.file("saved.gif"));
  ASSERT_NE(again, nullptr);
  again->ZoomNo();
  EXPECT_EQ(again->ViewType(), _DriftChart);
  EXPECT_EQ(again->ReadoutAt(QPointF(400, 210)), expected);
}

TEST_F(ImageView, BrokenOrForeignReferenceFileShowsAPlainPicture) {
  TConfigViewerEnvironment viewerEnv(imaging_ui::Config());
  auto chart = MarsChart(viewerEnv);
  QImage picture(800, 420, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  ASSERT_TRUE(picture.save(dir.file("broken.png")));
  const QString ref = TClassGraphicTransformation::GetTransRefFilename(dir.file("broken.png"));
  ASSERT_TRUE(chart->SaveData(ref));
  QByteArray bytes = dir.read(QFileInfo(ref).fileName());
  // Cutting the file in half leaves a plausible start but not all the data, so the loader has to
  // notice the failure while reading.
  ASSERT_TRUE(dir.write(QFileInfo(ref).fileName(), bytes.left(bytes.size() / 2)));
  {
    auto v = Open(dir.file("broken.png"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->ViewType(), _NormalImage);
    EXPECT_EQ(v->ReadoutAt(QPointF(400, 210)), "");
    // A fatal check, because the next lines index into the list.
    ASSERT_EQ(env.messages().size(), 1);  // and it says so
    EXPECT_EQ(env.messages()[0].kind, imaging_ui::TMessageKind::Warning);
    EXPECT_TRUE(env.messages()[0].text.contains(ref));
  }
  // A reference file of another picture size: the picture was changed since.
  ASSERT_TRUE(picture.scaled(400, 210).save(dir.file("small.png")));
  // This reference file is complete and readable, but describes 800 x 420 pixels beside a picture
  // of 400 x 210. It is dropped without a message, unlike the damaged one above.
  ASSERT_TRUE(chart->SaveData(TClassGraphicTransformation::GetTransRefFilename(dir.file("small.png"))));
  env.clearMessages();
  auto v = Open(dir.file("small.png"));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->ViewType(), _NormalImage);
  EXPECT_TRUE(env.messages().isEmpty());
}

// Flipping changes the picture's data, while gamma and channel change only the way it is shown.
// All three are applied before saving, and only the first may reach the file.
TEST_F(ImageView, SaveWritesTheTakenPictureMirroredButNotGammaCorrected) {
  auto v = Open(Save16(dir, "orig.tif", 20, 10));
  ASSERT_NE(v, nullptr);
  v->FlipHorizontal();
  v->GammaUp();
  v->SetChannel(_Rotkanal);
  ASSERT_TRUE(v->SaveAs(dir.file("copy.tif")));
  EXPECT_FALSE(QFileInfo::exists(dir.file("copy_tif.GTS")));  // a plain picture has no reference file
  bool grey = false, is8 = false;
  FreeImagePtr back = LoadImageFileAsRGBA16(dir.file("copy.tif"), nullptr, grey, is8);
  ASSERT_NE(back, nullptr);
  const auto* top = reinterpret_cast<const FIRGBA16*>(FreeImage_GetScanLine(back.get(), 9));
  EXPECT_EQ(top[0].red, 0x1080 + 19 * 0x100);  // mirrored, 16 bits, gamma 1
  // Blue survives although only the red channel was on show when the file was saved.
  EXPECT_EQ(top[0].blue, 0x4000);
  v->SetChannel(_Farbbild);
  EXPECT_FALSE(v->SaveAs(QString()));
}

TEST_F(ImageView, InformationShowsFitsHeaderOrSize) {
  QString shownTitle, shownText;
  // The text shower captures local strings by reference, so it has to be removed before the test
  // ends. Removing it halfway also sends the PNG's information to the message box.
  SetViewerTextShower([&](const QString& title, const QString& text) {
    shownTitle = title;
    shownText = text;
  });
  const QString fits = Save16(dir, "i.fits", 33, 22);
  auto v = Open(fits);
  ASSERT_NE(v, nullptr);
  v->InfoClick();
  EXPECT_EQ(shownTitle, fits);
  EXPECT_TRUE(shownText.contains("NAXIS1")) << shownText.toStdString();
  SetViewerTextShower({});
  auto png = Open(Save16(dir, "i.png", 33, 22));
  png->InfoClick();
  // A PNG has no FITS header to show, so a single message gives its size. The FITS file before it
  // must not have added one.
  ASSERT_EQ(env.messages().size(), 1);
  EXPECT_EQ(env.messages()[0].text, imaging_ui::FormatText(imaging_ui::IDString(_DlgViewVideo_07), {33, 22}));
}

TEST_F(ImageView, EscapeClosesOnlyWhenTheSettingsSaySo) {
  auto v = Open(Save16(dir, "e.png", 10, 10));
  ASSERT_NE(v, nullptr);
  v->show();
  // The setting is changed while the window is open, so it has to be read at the key press and not
  // only when the window is created.
  imaging_ui::Config().mGlobalData9.mCloseWindowWithESCKey = false;
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(v.get(), &esc);
  EXPECT_TRUE(v->isVisible());
  imaging_ui::Config().mGlobalData9.mCloseWindowWithESCKey = true;
  QApplication::sendEvent(v.get(), &esc);
  // The window is only hidden, not deleted, because Open() switched off deletion on closing; v can
  // still be asked here.
  EXPECT_TRUE(testutil::WaitFor([&] { return !v->isVisible(); }));
}

TEST_F(ImageView, ChartToolWindowHearsTheStepsUntilItCloses) {
  TConfigViewerEnvironment viewerEnv(imaging_ui::Config());
  auto chart = MarsChart(viewerEnv);
  chart->mGraModData.mData.mModLongNull = 100.0;
  chart->mGraModData.mData.mModDriftDegPerDay = 0.5;
  // A bare QObject stands for the chart's tool window: the viewer needs it as a partner whose
  // lifetime it follows, and this test uses nothing else of it.
  auto tool = std::make_unique<QObject>();
  std::unique_ptr<TDialogImageView> v(
      TDialogImageView::CreateGraphic16(Picture16(800, 420, 0), "chart", true, *chart, tool.get()));
  std::vector<std::pair<int, int>> l0, drift;
  int closed = 0;
  QObject::connect(v.get(), &TDialogImageView::SetL0Requested, [&](int k, int v) { l0.push_back({k, v}); });
  QObject::connect(v.get(), &TDialogImageView::SetDriftRequested, [&](int k, int v) { drift.push_back({k, v}); });
  QObject::connect(v.get(), &TDialogImageView::ImageViewClosed, [&] { ++closed; });
  auto* stepL0 = v->findChild<QLineEdit*>("EditDL0");
  auto* stepDrift = v->findChild<QLineEdit*>("EditdDrift");
  ASSERT_TRUE(stepL0 && stepDrift);
  EXPECT_TRUE(v->ToolBarWidget("DriftGroup")->isVisibleTo(v.get()));
  stepL0->setText("15");
  stepDrift->setText("0.25");
  v->StepL0(true);
  v->ToggleKeepCentered();
  v->StepDrift(false);
  ASSERT_EQ(l0.size(), 1);
  // The new zero longitude goes out in hundredths of a degree: (100 + 15) x 100 = 11500. The first
  // number is the keep-centred switch, 0 here and 1 after the toggle.
  EXPECT_EQ(l0[0], std::make_pair(0, 11500));
  ASSERT_EQ(drift.size(), 1);
  EXPECT_EQ(drift[0], std::make_pair(1, 25000));  // (0.5 - 0.25) x 100000

  stepDrift->setText("16");  // beyond 15 degrees per day: refused, said in bold
  EXPECT_TRUE(v->StatusIsBold());
  EXPECT_EQ(v->StatusText(0), imaging_ui::IDString(_DlgImageView27));
  EXPECT_FALSE(v->findChild<QToolButton*>("UpDrift")->isEnabled());
  // Called directly, past the disabled button: the step itself must refuse the value too, so the
  // count stays at 1.
  v->StepDrift(true);
  EXPECT_EQ(drift.size(), 1);
  stepDrift->setText("0.01");
  EXPECT_FALSE(v->StatusIsBold());

  tool.reset();  // the chart window goes: the viewer keeps working alone
  // The tool object is already deleted at this point, so the viewer may no longer reach it. Step
  // commands stay callable but send nothing.
  v->ParentClosed();
  EXPECT_FALSE(v->ToolBarWidget("DriftGroup")->isVisibleTo(v.get()));
  v->StepL0(true);
  EXPECT_EQ(l0.size(), 1);
  v.reset();
  // Counted over the viewer's whole life: the loss of the tool window and the deletion of the
  // viewer together give one signal.
  EXPECT_EQ(closed, 1);
}

TEST_F(ImageView, AnimatedGifPlaysUntilZoomed) {
  auto gif = std::make_unique<TGIFImage>();
  QImage a(16, 8, QImage::Format_BGR888), b(16, 8, QImage::Format_BGR888);
  a.fill(Qt::red);
  b.fill(Qt::blue);
  ASSERT_TRUE(gif->AddFrame(a, 30));
  ASSERT_TRUE(gif->AddFrame(b, 30));
  ASSERT_TRUE(gif->SaveToFile(dir.file("anim.gif")));
  std::unique_ptr<TDialogImageView> v(OpenAnimatedGifInViewer(dir.file("anim.gif")));
  ASSERT_NE(v, nullptr);
  v->setAttribute(Qt::WA_DeleteOnClose, false);
  EXPECT_EQ(v->ViewType(), _ImageSequenz);
  EXPECT_TRUE(v->IsAnimated());
  // Reads a pixel from the canvas as drawn, not from the stored picture, because the playing frame
  // is what has to change.
  auto shownColour = [&] { return v->Canvas()->grab().toImage().pixel(2, 2); };
  const QRgb first = shownColour();
  // Waits for a change from whatever was seen first, so it does not matter which of the two frames
  // was on show at the start.
  EXPECT_TRUE(testutil::WaitFor([&] { return shownColour() != first; }));
  v->ZoomNo();  // a zoom shows the first frame as a still picture
  EXPECT_FALSE(v->IsAnimated());
  EXPECT_FALSE(v->ToolBarWidget("ButtonSaveAs")->isVisibleTo(v.get()));
}

TEST_F(ImageView, DistanceToolOnAMapReportsWholeKilometres) {
  TConfigViewerEnvironment viewerEnv(imaging_ui::Config());
  TClassGraphicTransformation map(&viewerEnv);
  TMapComputationSettings m;
  m.mPlanet = _Mars;
  m.mMapProjectionType = _MP_QuadratischePlattkarte;
  m.mMapLongitudeSystem = 1;
  TMapImageMeasurementList images;
  auto image = std::make_unique<TConfigMapComputationImageMeasurementSettings>(_Mars);
  image->mData.mSystem = 1;
  image->mImageMeasurementConfig.mData.mJD = kJ;
  images.push_back(std::move(image));
  // The rectangle runs from 0 to 720 and 0 to 360 inclusive, so the picture is one pixel larger
  // each way.
  ASSERT_TRUE(map.SetMap(m, TMapComputationSettings7(), {0, 0, 720, 360}, 721, 361, images));
  std::unique_ptr<TDialogImageView> v(
      TDialogImageView::CreateGraphic16(Picture16(721, 361, 0), "map", true, map, nullptr));
  ASSERT_EQ(v->ViewType(), _Map);
  v->ZoomNo();
  EXPECT_TRUE(v->ToolBarWidget("ButtonMeasDistance")->isVisibleTo(v.get()));
  EXPECT_FALSE(v->ToolBarWidget("ToolButtonShowObjectInfo")->isVisibleTo(v.get()));
  v->ToggleMeasureDistance();
  // Sends only the press, straight to the canvas, so each click has been handled when the call
  // returns and the message list can be checked at once.
  auto click = [&](QPointF at, Qt::MouseButton button) {
    QMouseEvent press(QEvent::MouseButtonPress, at, v->Canvas()->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(v->Canvas(), &press);
  };
  click(QPointF(0, 180), Qt::LeftButton);
  click(QPointF(0, 180), Qt::LeftButton);  // a second click on the first point does not end the line
  EXPECT_TRUE(env.messages().isEmpty());
  click(QPointF(900, 180), Qt::LeftButton);  // outside the plot: no point
  EXPECT_TRUE(env.messages().isEmpty());
  // The ignored clicks must have left the first point in place: the distance is measured from (0,
  // 180), a quarter of the map's width away on its middle row.
  click(QPointF(180, 180), Qt::LeftButton);
  ASSERT_EQ(env.messages().size(), 1);
  const int km = int(std::lround(map.GetDistanceInKilometerOnMapProjection(0, 180, 180, 180)));
  EXPECT_EQ(env.messages()[0].text, imaging_ui::FormatText(imaging_ui::IDString(_DlgImageView24), {km}));
  EXPECT_EQ(env.messages()[0].caption, imaging_ui::IDString(_DlgImageView23));
  // A right click cancels a started line.
  click(QPointF(10, 10), Qt::LeftButton);
  click(QPointF(10, 10), Qt::RightButton);
  // With the line cancelled, this click starts a new one. Had the right click done nothing, it
  // would end the old line and a second message would appear.
  click(QPointF(20, 10), Qt::LeftButton);
  EXPECT_EQ(env.messages().size(), 1);
}

TEST_F(ImageView, DriftLineAndPolygonOnAPositionChart) {
  TConfigViewerEnvironment viewerEnv(imaging_ui::Config());
  auto chart = MarsChart(viewerEnv);
  auto tool = std::make_unique<QObject>();
  // Built before a drift dialog is installed, to show that the button stays hidden; a second
  // viewer is created once the dialog is there.
  std::unique_ptr<TDialogImageView> v(
      TDialogImageView::CreateGraphic16(Picture16(800, 420, 0), "chart", true, *chart, tool.get()));
  EXPECT_FALSE(v->ToolBarWidget("ButtonMeasDrift")->isVisibleTo(v.get()));  // no drift window installed
  v.reset();
  std::vector<TViewerDriftRequest> requests;
  ViewerChartDriftDialog() = [&](TViewerDriftRequest& r) {
    requests.push_back(r);
    EXPECT_TRUE(r.chartExists());
    r.applyDrift(-125);
    r.object = QStringLiteral("RS1WOS   ");
  };
  v.reset(TDialogImageView::CreateGraphic16(Picture16(800, 420, 0), "chart", true, *chart, tool.get()));
  v->ZoomNo();
  ASSERT_TRUE(v->ToolBarWidget("ButtonMeasDrift")->isVisibleTo(v.get()));
  std::vector<std::pair<int, int>> drift;
  QObject::connect(v.get(), &TDialogImageView::SetDriftRequested, [&](int k, int d) { drift.push_back({k, d}); });
  auto click = [&](QPointF at, Qt::MouseButton button) {
    QMouseEvent press(QEvent::MouseButtonPress, at, v->Canvas()->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(v->Canvas(), &press);
  };
  v->ToggleMeasureDrift();
  EXPECT_EQ(v->DriftTool(), TDialogImageView::_dmTwoPoints);
  click(QPointF(100, 300), Qt::LeftButton);
  click(QPointF(300, 200), Qt::LeftButton);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].p1, QPointF(100, 300));
  EXPECT_EQ(requests[0].p2, QPointF(300, 200));
  // A two-point line brings no fitted drift; a polygon's request does, and the dialog can tell the
  // two apart by this pointer.
  EXPECT_EQ(requests[0].drift, nullptr);
  ASSERT_EQ(drift.size(), 1u);
  // The value given to applyDrift arrives unchanged in the signal, with 1 for keeping the centre
  // in front of it.
  EXPECT_EQ(drift[0], std::make_pair(1, -125));  // keeps the chart's centre
  click(QPointF(120, 300), Qt::LeftButton);
  click(QPointF(320, 200), Qt::LeftButton);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].object, QStringLiteral("RS1WOS   "));  // the last entries are offered again

  // The polygon tool ends the line tool; two vertices are taken away by a right click.
  v->TogglePolygonDrift();
  EXPECT_EQ(v->DriftTool(), TDialogImageView::_dmPolygon);
  click(QPointF(100, 100), Qt::LeftButton);
  click(QPointF(200, 100), Qt::LeftButton);
  EXPECT_EQ(v->PolygonPointCount(), 2);
  // Two vertices enclose no area, so the right click drops them instead of closing the polygon.
  click(QPointF(200, 200), Qt::RightButton);
  EXPECT_EQ(v->PolygonPointCount(), 0);
  // A triangle without positions inside gives no drift: said in an error box.
  click(QPointF(100, 100), Qt::LeftButton);
  click(QPointF(200, 100), Qt::LeftButton);
  click(QPointF(200, 200), Qt::LeftButton);
  click(QPointF(200, 200), Qt::RightButton);
  // The result can come after the click has returned, so the test waits for it. The request count
  // below shows that the dialog was not opened for an empty polygon.
  ASSERT_TRUE(testutil::WaitFor([&] { return env.messages().size() == 1; }));
  EXPECT_EQ(env.messages()[0].text, imaging_ui::IDString(_DlgImageView32));
  EXPECT_EQ(v->PolygonPointCount(), 0);
  EXPECT_EQ(requests.size(), 2u);
  // The installed function refers to local variables of this test and must not outlive them.
  ViewerChartDriftDialog() = {};
}

namespace {
// A Jupiter chart in system 2 over 100 days whose modified system drifts.
std::unique_ptr<TClassGraphicTransformation> JupiterChart(double modDrift) {
  auto t = std::make_unique<TClassGraphicTransformation>(_Jupiter, nullptr);
  TGraphicSettings g;
  g.mPlanet = _Jupiter;
  g.mType = _Date_Longitude;
  g.mWidth = 800;
  g.mHeight = 420;
  TClassObjectPositionModification mod(_Jupiter);
  mod.mData.mModSystem = 2;
  // The modified system agrees with system 2 at kJ and moves away from it by modDrift degrees per
  // day. A feature drifting at just that rate runs level on the chart.
  mod.mData.mModDriftDegPerDay = modDrift, mod.mData.mModJDNull = kJ;
  mod.mData.mSelJDFrom = kJ, mod.mData.mSelJDTo = kJ + 100.0;
  EXPECT_TRUE(t->SetDriftChartData(g, TGraphicSettings2(), mod));
  EXPECT_TRUE(t->SetDriftChartRect(TGraRect{50, 20, 750, 400}, 800, 420));
  return t;
}

// Limits instead of exact red, because a line drawn with smoothed edges mixes with the picture
// beneath it.
bool Red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }
}  // namespace

// A drift applied from a two-point line redraws the chart; the line comes back
// level on it. A polygon's fitted drift shows in red while its dialog is open.
TEST_F(ImageView, DriftLinesFollowTheAppliedDriftAndThePolygonFit) {
  // SetUp chose Mars; the viewer has to work for the same planet as the chart.
  imaging_ui::Config().mGlobalData.mApplicationPlanet = _Jupiter;
  auto chart = JupiterChart(0);
  // Five positions of a feature drifting +1 degree per day.
  for (int k = 0; k < 5; ++k) {
    // Runs from 100° at kJ + 30 to 120° at kJ + 50, so a line fitted through the entries rises by
    // 1 degree per day.
    const double jd = kJ + 30 + 5 * k, lon = 100 + 5 * k;
    AddEntry(*chart, SelectionBlock(_Jupiter, jd, lon, -20), chart->GetXFromJD(jd),
             chart->GetYFromOriginalLongitude(lon, jd));
  }
  auto tool = std::make_unique<QObject>();
  std::unique_ptr<TDialogImageView> v;
  bool redWhileOpen = false;
  // Captures v by reference because the viewer is created only afterwards. A request with a drift
  // comes from the polygon, and the red line must be looked for in here, since it is erased when
  // this function returns.
  ViewerChartDriftDialog() = [&](TViewerDriftRequest& r) {
    if (r.drift) {
      const QImage shown = v->Canvas()->grab().toImage();
      const QPointF mid = v->PolygonDriftLineShown() ? v->PolygonDriftLineShown()->center() : QPointF();
      redWhileOpen = v->PolygonDriftLineShown() && Red(shown.pixel(mid.toPoint()));
      return;
    }
    // Drift is passed in units of 1 / 100000 degree per day, so 50000 means 0.5.
    r.applyDrift(50000);
  };
  v.reset(TDialogImageView::CreateGraphic16(Picture16(800, 420, 0), "chart", true, *chart, tool.get()));
  v->ZoomNo();
  // The chart window redraws with the applied drift and hands the picture back.
  std::unique_ptr<TClassGraphicTransformation> redrawn;
  // Runs inside applyDrift, so the viewer gets its new picture while the request is still being
  // handled. The redrawn chart is kept outside because the checks below convert the line's ends
  // with it.
  QObject::connect(v.get(), &TDialogImageView::SetDriftRequested, [&](int, int drift) {
    redrawn = JupiterChart(drift / 100000.0);
    v->SetNewBitmap16(Picture16(800, 420, 0), "chart", redrawn.get());
  });
  auto click = [&](QPointF at, Qt::MouseButton button) {
    QMouseEvent press(QEvent::MouseButtonPress, at, v->Canvas()->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(v->Canvas(), &press);
  };
  v->ToggleMeasureDrift();
  // The clicked line rises by 1 degree per day, from 100° to 120°, but the dialog applies 0.5. The
  // expected end of 110° therefore shows that the line follows the applied drift and not the
  // clicked slope.
  click(QPointF(chart->GetXFromJD(kJ + 20), chart->GetYFromOriginalLongitude(100, kJ + 20)), Qt::LeftButton);
  click(QPointF(chart->GetXFromJD(kJ + 40), chart->GetYFromOriginalLongitude(120, kJ + 40)), Qt::LeftButton);
  ASSERT_NE(redrawn, nullptr);
  const std::optional<QLineF> level = v->AppliedDriftLineShown();
  ASSERT_TRUE(level);
  EXPECT_EQ(level->y1(), level->y2());
  EXPECT_NEAR(redrawn->GetOriginalLongitudeFromY(level->x2(), level->y2(), true), 110, 1.5);  // 100 + 0.5 x 20
  const QPoint onLine = level->center().toPoint();
  // Kept to compare with the same pixel once the line is gone. Both pictures are built alike, so a
  // difference there can come only from the line.
  const QRgb withLine = v->Canvas()->grab().toImage().pixel(onLine);
  // The next picture is a new chart: the line is gone.
  v->SetNewBitmap16(Picture16(800, 420, 0), "chart", chart.get());
  EXPECT_FALSE(v->AppliedDriftLineShown());
  EXPECT_NE(v->Canvas()->grab().toImage().pixel(onLine), withLine);  // it was drawn

  v->TogglePolygonDrift();
  // The box from kJ + 25 to kJ + 55 and from 90° to 130° encloses all five positions. Its rows are
  // taken at one date only, which is enough because this chart's modified system does not drift.
  const double x0 = chart->GetXFromJD(kJ + 25), x1 = chart->GetXFromJD(kJ + 55);
  const double y0 = chart->GetYFromOriginalLongitude(90, kJ + 25), y1 = chart->GetYFromOriginalLongitude(130, kJ + 25);
  for (QPointF p : {QPointF(x0, y0), QPointF(x1, y0), QPointF(x1, y1)}) click(p, Qt::LeftButton);
  click(QPointF(x0, y1), Qt::LeftButton);
  click(QPointF(x0, y1), Qt::RightButton);
  // The vertices are cleared once the polygon has been dealt with, which can be after the click
  // returns. No message may follow, as five positions are enough for a fit.
  ASSERT_TRUE(testutil::WaitFor([&] { return v->PolygonPointCount() == 0; }));
  EXPECT_TRUE(env.messages().isEmpty());
  EXPECT_TRUE(redWhileOpen);
  EXPECT_FALSE(v->PolygonDriftLineShown());  // erased when the dialog closed
  ViewerChartDriftDialog() = {};
}

// The print preview is the viewer itself, shown modally over its caller: the
// page arrives whole, and closing the preview returns to the caller.
TEST_F(ImageView, PrintPreviewShowsThePageInAModalViewer) {
  QImage page(420, 594, QImage::Format_RGB32);
  page.fill(Qt::white);
  QSize shown;
  QString title;
  bool previewFlag = false;
  QTimer poll;
  QElapsedTimer clock;
  clock.start();
  // The modal call below does not return until the preview closes, so the checks have to run from
  // a timer inside its event loop.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* frame = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (frame == nullptr) return;
    // The frame can be there before its picture, so later ticks try again until the picture is
    // valid.
    if (auto* view = frame->findChild<TDialogImageView*>(); view != nullptr && view->Picture().IsValid()) {
      // Values are copied out here, because the view may be gone once the frame has closed.
      shown = view->Picture().Size();
      title = frame->windowTitle();
      // A preview is not saved from the viewer.
      QWidget* save = view->ToolBarWidget("ButtonSaveAs");
      previewFlag = save != nullptr && save->isHidden();
      // Ends the modal loop, and only this lets ShowBitmapInViewerModal return to the test.
      frame->reject();
    } else if (clock.elapsed() > 15000) {
      frame->reject();  // fail instead of hanging
    }
  });
  poll.start(20);
  ShowBitmapInViewerModal(nullptr, page, QStringLiteral("Print preview"));
  poll.stop();
  EXPECT_EQ(shown, page.size());
  EXPECT_EQ(title, QStringLiteral("Print preview"));
  EXPECT_TRUE(previewFlag);
}
