/*
 * Exercises what the program's configuration object offers its windows: the scale factor, fonts,
 * help pages, lists of image types and version texts, and beside it the menu pictures and the
 * helpers for child windows. Several parts hang on process-wide hooks, the screen services and the
 * help browser launcher, so guard objects swap them for the length of a test and replace them
 * again in their destructors. The scale factor is computed from font widths and screen resolution,
 * and ScaleDialog applies it to a form and its widgets. Tests that build a configuration first
 * create a ProgramFolder.
 */
#include <gtest/gtest.h>

#include "settings/config.h"
#include "base/menu_images.h"
#include "base/ui/form_helpers.h"
#include "frame_test_util.h"
#include "settings/ui/help_window.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Takes the place of the desktop's file handler: the URL handler is called
// through the browser's setSource slot, which hands the address on here.
// The browser a test puts in place of the desktop's.
struct UrlCatcher {
  QList<QUrl> urls;
  UrlCatcher() {
    // The launcher captures this object by address, so the catcher must not be moved and its
    // destructor must replace the launcher. The replacement swallows addresses; the launcher from
    // before is not brought back.
    SetHelpBrowserLauncher([this](const QUrl& url) {
      urls.append(url);
      return true;
    });
  }
  ~UrlCatcher() {
    SetHelpBrowserLauncher([](const QUrl&) { return true; });
  }
};

// Each measured width is divided by its reference, 111, 116 or 176 pixels at 96 dots per inch
// brought to the screen's resolution, and the largest ratio is multiplied by dpi / 96. So 183 /
// 166 * 1.5 gives about 1.654, and 220 / 176 * 1 gives 1.25.
TEST(GuiScaleFactor, LargestFontRatioTimesScreenScaling) {
  // At 144 dots per inch the references are 166 (111 x 1.5, halves to even), 174 and 264 pixels.
  EXPECT_DOUBLE_EQ(TClassConfig::GuiScaleFactorOf(144.0, {166, 174, 264}), 1.5);
  // A dialog font 10 % wider than its reference.
  EXPECT_NEAR(TClassConfig::GuiScaleFactorOf(144.0, {183, 174, 264}), 1.65, 0.005);
  // The widest ratio wins, whichever font it is.
  EXPECT_DOUBLE_EQ(TClassConfig::GuiScaleFactorOf(96.0, {111, 116, 220}), 1.25);
  // Widths of 0 add nothing: the font ratio counts as 1 and the screen's share remains, 96 / 96 =
  // 1 and 120 / 96 = 1.25.
  EXPECT_DOUBLE_EQ(TClassConfig::GuiScaleFactorOf(96.0, {0, 0, 0}), 1.0);
  EXPECT_DOUBLE_EQ(TClassConfig::GuiScaleFactorOf(120.0, {0, 0, 0}), 1.25);
}

TEST(GuiScaleFactor, SwitchedOffIsExactlyOne) {
  frametest::ProgramFolder program;
  TClassConfig config(false, false);
  // A stale value, so that the 1.0 below can only come from the call.
  config.mGuiScaleFactor = 3.0;
  config.ComputeGuiScaleFactor();
  EXPECT_EQ(config.GetScaleFactor(), 1.0);
  config.mComputeGuiScaleFactor = true;
  config.ComputeGuiScaleFactor();
  EXPECT_GT(config.GetScaleFactor(), 0.0);
}

// A program that reads settings without windows (the command-line question)
// never installs the screen services; the test program has them installed.
// The guard takes them away for one test and puts them back.
class WithoutScreenServices {
 public:
  // sScreenServices is static and shared by every configuration, so it is saved before being
  // emptied; without the restore, the tests that run afterwards would lose the services too.
  WithoutScreenServices() : mSaved(TClassConfig::sScreenServices) { TClassConfig::sScreenServices = {}; }
  ~WithoutScreenServices() { TClassConfig::sScreenServices = mSaved; }

 private:
  TClassConfig::TScreenServices mSaved;
};

// A large bold dialog font and Japanese: what the screen services act on.
void UseLargeFontsInJapanese(TClassConfig& config) {
  // With this switch off ComputeGuiScaleFactor gives 1 whatever the services do, and the scale
  // checks in the tests below couldn't tell the two cases apart.
  config.mComputeGuiScaleFactor = true;
  config.mGlobalData.mSprache = _JAPANESE;
  for (TClassTextInfo* info : {&config.mDialogFont, &config.mListFont}) {
    info->mFont_WIDE = QStringLiteral("DejaVu Serif");
    info->mData.mSize = 30;
    info->mData.mIsBold = true;
  }
}

TEST(ScreenServices, WithoutThemTheScaleIsOneAndFontsStayAsTheyAre) {
  frametest::ProgramFolder program;
  TClassConfig config(false, false);
  UseLargeFontsInJapanese(config);
  // Declared after the configuration, so it is destroyed first and the services are back when
  // config goes.
  WithoutScreenServices none;
  config.mGuiScaleFactor = 3.0;
  config.ComputeGuiScaleFactor();
  EXPECT_EQ(config.GetScaleFactor(), 1.0);
  QFont font(QStringLiteral("DejaVu Sans"), 9);
  const QFont before = font;
  config.ApplyDialogFont(font);
  config.ApplyListFont(font);
  config.SetCanvasFontCharSet(font);
  EXPECT_EQ(font, before);
  EXPECT_EQ(font.families(), before.families());
}

TEST(ScreenServices, InstalledTheyMeasureTheFontsAndApplyThem) {
  frametest::ProgramFolder program;
  TClassConfig config(false, false);
  UseLargeFontsInJapanese(config);
  config.ComputeGuiScaleFactor();
  // A 30-point font is far wider than the 9-point reference.
  EXPECT_GT(config.GetScaleFactor(), 2.0);
  for (auto apply : {&TClassConfig::ApplyDialogFont, &TClassConfig::ApplyListFont}) {
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    (config.*apply)(font);
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(font.pointSize(), 30);
    EXPECT_TRUE(font.bold());
  }
  QFont font(QStringLiteral("DejaVu Sans"), 9);
  config.SetCanvasFontCharSet(font);
  EXPECT_EQ(font.families().value(0), QStringLiteral("DejaVu Sans"));
  // The language's family is put last: the font's own family still comes first, and Qt turns to
  // the next one for characters it lacks.
  EXPECT_EQ(font.families().last(), QStringLiteral("Noto Sans CJK JP"));
}

TEST(ScaleDialog, ScalesPlacedChildrenOnceAndRecordsTheResolution) {
  frametest::ProgramFolder program;
  TClassConfig config(false, false);
  config.mGuiScaleFactor = 1.25;
  QWidget form;
  form.resize(400, 320);
  form.setMinimumWidth(200);
  auto* placed = new QLabel(&form);
  placed->setGeometry(8, 16, 80, 24);
  auto* panel = new QWidget(&form);
  panel->setGeometry(0, 100, 400, 200);
  // The layout decides where this label goes, so the test looks at its width limits instead of its
  // geometry; setFixedWidth makes both 40, and 40 * 1.25 = 50.
  auto* layout = new QVBoxLayout(panel);
  auto* inLayout = new QLabel(panel);
  inLayout->setFixedWidth(40);
  layout->addWidget(inLayout);

  config.ScaleDialog(&form);
  EXPECT_EQ(form.size(), QSize(500, 400));
  EXPECT_EQ(form.minimumWidth(), 250);
  EXPECT_EQ(placed->geometry(), QRect(10, 20, 100, 30));
  EXPECT_EQ(inLayout->minimumWidth(), 50);
  EXPECT_EQ(inLayout->maximumWidth(), 50);
  // 96 * 1.25 = 120. The form carries this as a property, from which a later ScaleDialog can tell
  // that nothing is left to scale.
  EXPECT_EQ(form.property("pixelsPerInch").toInt(), 120);
  // A second scaling finds the window at its resolution already.
  config.ScaleDialog(&form);
  EXPECT_EQ(form.size(), QSize(500, 400));
  EXPECT_EQ(placed->geometry(), QRect(10, 20, 100, 30));
}

TEST(HelpFile, NamePerLanguage) {
  frametest::ProgramFolder program;
  TClassConfig config(false, false);
  // The two Chinese variants share the letter C. Value 12 is a language without a letter of its
  // own, which gets the plain name instead of an empty one.
  const struct {
    TProgrammSprache language;
    const char* file;
  } cases[] = {{_ENGLISH, "_help/Taliskor_E.CHM"},          {_FRENCH, "_help/Taliskor_F.CHM"},
               {_GERMAN, "_help/Taliskor_D.CHM"},           {_PORTUGESE, "_help/Taliskor_P.CHM"},
               {_SPANISH, "_help/Taliskor_S.CHM"},          {_JAPANESE, "_help/Taliskor_J.CHM"},
               {_CHINESE_SIMP, "_help/Taliskor_C.CHM"},     {_CHINESE_TRAD, "_help/Taliskor_C.CHM"},
               {TProgrammSprache(12), "_help/Taliskor.CHM"}};
  for (const auto& c : cases) {
    config.mGlobalData.mSprache = c.language;
    EXPECT_EQ(config.GetApplicationCHM_File(), QString::fromUtf8(c.file));
  }
}

TEST(HelpFile, OpensTopicPageOfTheHelpFileFolderOrTheProgramsOrSaysNoneIsInstalled) {
  frametest::ProgramFolder program;
  TClassConfig config(false, false);
  UrlCatcher catcher;
  const QString cwd = QDir::currentPath();

  {
    // The program folder has no pages yet, so the call ends in a message box, and the click has to
    // be set up before the call. The braces end the answerer before the calls that open pages.
    frametest::BoxAnswerer answerer;
    answerer.ThenClick(tkbOK);
    config.CallHelpTopic(QStringLiteral("TaliskorContent"));
    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_TRUE(answerer.seen()[0].text.contains(program.path() + QStringLiteral("_help")));
    EXPECT_TRUE(catcher.urls.isEmpty());
  }
  const QString index = program.path() + QStringLiteral("_help/en/index.html");
  const QString own = program.path() + QStringLiteral("_help/en/TaliskorContent.html");
  QDir().mkpath(program.path() + QStringLiteral("_help/en"));
  QFile(index).open(QIODevice::WriteOnly);
  QFile(own).open(QIODevice::WriteOnly);
  config.CallHelpTopic(QStringLiteral("TaliskorContent"));
  config.CallHelpIndex();
  // A folder of pages beside the configured help file replaces the program's.
  QDir().mkpath(program.path() + QStringLiteral("_help/Taliskor_E/html"));
  // The folder is named after the help file without its extension, and its pages end in .htm, not
  // in .html as in the program's own en folder.
  const QString page = program.path() + QStringLiteral("_help/Taliskor_E/html/TaliskorContent.htm");
  QFile(page).open(QIODevice::WriteOnly);
  config.CallHelpTopic(QStringLiteral("TaliskorContent"));
  ASSERT_EQ(catcher.urls.size(), 3);
  EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(own));
  EXPECT_EQ(catcher.urls[1], QUrl::fromLocalFile(index));
  EXPECT_EQ(catcher.urls[2], QUrl::fromLocalFile(page));
  EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST(ConfigLists, OrderOfTypesIsTheSaveIndex) {
  frametest::ProgramFolder program;
  TClassConfig config(false, false);
  const QStringList types = TClassConfig::GetImagesTypeList().split(QLatin1Char('\n'));
  ASSERT_EQ(types.size(), 8);
  EXPECT_EQ(types[0], QStringLiteral("BMP  - Windows Bitmaps"));
  EXPECT_EQ(types[1], QStringLiteral("FITS - Flexible Image Transport System (48 bit)"));
  EXPECT_EQ(types[4], QStringLiteral("PCX  - Zsoft Paintbrush"));
  EXPECT_EQ(types[5], QStringLiteral("JP2  - JPEG 2000"));
  const QStringList floats = TClassConfig::GetImagesTypeListWithFITS32bitFloat().split(QLatin1Char('\n'));
  ASSERT_EQ(floats.size(), 8);
  EXPECT_EQ(floats[1], QStringLiteral("FITS - Flexible Image Transport System (Float)"));
  EXPECT_EQ(TClassConfig::GetImagesTypeListFor16BitImages().split(QLatin1Char('\n')).size(), 3);
  EXPECT_EQ(TClassConfig::GetImagesTypeListForImageTags().split(QLatin1Char('\n'))[0],
            QStringLiteral("FITS - Flexible Image Transport System (48 bit)"));

  // The open filter: the caller's description goes in front of the first "|".
  const QStringList open = TClassConfig::GetImagesFilterListEx().split(QLatin1Char('|'));
  // Nine pairs of description and pattern: the empty description with the pattern for all images,
  // then the eight types. The type with index n has its description at 2 + 2n: FITS (1) at 4, PNG
  // (6) at 14.
  ASSERT_EQ(open.size(), 18);
  EXPECT_EQ(open[0], QString());
  EXPECT_EQ(open[1], TClassConfig::GetImagesFilterList());
  EXPECT_EQ(open[4], QStringLiteral("FITS - Flexible Image Transport System"));
  const QStringList save = TClassConfig::GetImagesFilterListExForSaving().split(QLatin1Char('|'));
  ASSERT_EQ(save.size(), 18);
  int with48 = 0;
  for (const QString& s : save) with48 += s.endsWith(QStringLiteral(" (48 bit)")) ? 1 : 0;
  EXPECT_EQ(with48, 3);
  EXPECT_EQ(save[14], QStringLiteral("PNG  - Portable Network Graphics (48 bit)"));

  EXPECT_EQ(config.GetMoviesFilterListEx(),
            QStringLiteral("All image sequences|*.ser;*.gif;*.avi|Lumenera SER Video (*.ser)|*.ser|Compuserve GIF "
                           "(*.gif)|*.gif|AVI Video (*.avi)|*.avi"));
  EXPECT_EQ(TClassConfig::GetCMTChannelListText(), QStringLiteral("colo\nred\ngree\nblue"));
  EXPECT_EQ(TClassConfig::GetChannelListText().split(QLatin1Char('\n')).size(), 13);
}

TEST(ConfigVersion, VersionTexts) {
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                  .match(TClassConfig::GetApplicationVersionString())
                  .hasMatch());
  // One year until a later build; never "2026-2026".
  EXPECT_EQ(TClassConfig::DevYearsText(2026), QStringLiteral("2026"));
  EXPECT_EQ(TClassConfig::DevYearsText(2029), QStringLiteral("2026-2029"));
  // The end year can differ from build to build, so both forms are accepted: the single year and a
  // span.
  const QString years = TClassConfig::GetDevYears(_Jupiter);
  EXPECT_TRUE(years == QStringLiteral("2026") ||
              QRegularExpression(QStringLiteral("^2026-20\\d\\d$")).match(years).hasMatch())
      << years.toStdString();
}

TEST(CanvasFont, AsianLanguagesPreferTheirScript) {
  frametest::ProgramFolder program;
  TClassConfig config(false, false);
  QFont font(QStringLiteral("DejaVu Sans"), 10);
  config.mGlobalData.mSprache = _GERMAN;
  // -1 says that the language asks for no character set, and SetCanvasFontCharSet then leaves the
  // font alone.
  EXPECT_EQ(config.GetCanvasFontCharSet(), -1);
  QFont german = font;
  config.SetCanvasFontCharSet(german);
  EXPECT_EQ(german, font);
  const struct {
    TProgrammSprache language;
    int charset;
    const char* family;
  } cases[] = {{_JAPANESE, 128, "Noto Sans CJK JP"},
               {_CHINESE_SIMP, 134, "Noto Sans CJK SC"},
               {_CHINESE_TRAD, 136, "Noto Sans CJK TC"}};
  for (const auto& c : cases) {
    config.mGlobalData.mSprache = c.language;
    EXPECT_EQ(config.GetCanvasFontCharSet(), c.charset);
    QFont f = font;
    config.SetCanvasFontCharSet(f);
    // Exactly two: the original family in front, so text it can draw looks the same, and the
    // language's font as the fallback.
    ASSERT_EQ(f.families().size(), 2);
    EXPECT_EQ(f.families()[0], QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(f.families()[1], QString::fromUtf8(c.family));
  }
}

TEST(MenuImages, SizeForTheScreen) {
  const struct {
    double dpi;
    int size;
  } cases[] = {{96, 20}, {72, 19}, {120, 24}, {144, 28}, {48, 19}, {102, 21}, {108, 22}};
  // The values fit 16 pixels times dpi / 96 plus 4, with 19 as the least: 144 gives 24 + 4 = 28,
  // 102 gives 17 + 4 = 21, and 72 would give 16 but stays at 19.
  for (const auto& c : cases) EXPECT_EQ(MenuImageSize(c.dpi), c.size) << c.dpi;
}

TEST(MenuImages, BilinearScalingWrapsAcrossTheWidthAndHoldsTheHeight) {
  // One column black, one white: halfway samples mix the neighbours, and the
  // last target column mixes the last source column with the first.
  QImage source(2, 2, QImage::Format_ARGB32);
  source.setPixel(0, 0, qRgb(0, 0, 0));
  source.setPixel(1, 0, qRgb(200, 200, 200));
  source.setPixel(0, 1, qRgb(0, 0, 0));
  source.setPixel(1, 1, qRgb(200, 200, 200));
  // Target column x samples the source at x * 2 / 4, so column 1 reads at 0.5 and mixes 0 and 200
  // to 100. Column 3 reads at 1.5, where holding the edge instead of wrapping would give 200.
  const QImage scaled = ScaleBitmapBilinear(source, 4, 4);
  ASSERT_EQ(scaled.size(), QSize(4, 4));
  EXPECT_EQ(qRed(scaled.pixel(0, 0)), 0);
  EXPECT_EQ(qRed(scaled.pixel(1, 0)), 100);
  EXPECT_EQ(qRed(scaled.pixel(2, 0)), 200);
  EXPECT_EQ(qRed(scaled.pixel(3, 0)), 100);  // 1.5: between column 1 and column 0
  EXPECT_EQ(qRed(scaled.pixel(3, 3)), 100);  // y 1.5 held at the last row
  EXPECT_TRUE(ScaleBitmapBilinear(QImage(), 4, 4).isNull());

  // Rows differ: y is sampled between rows, never beyond the last one.
  QImage rows(1, 2, QImage::Format_ARGB32);
  rows.setPixel(0, 0, qRgb(0, 0, 0));
  rows.setPixel(0, 1, qRgb(0, 0, 100));
  const QImage tall = ScaleBitmapBilinear(rows, 1, 4);
  EXPECT_EQ(qBlue(tall.pixel(0, 0)), 0);
  EXPECT_EQ(qBlue(tall.pixel(0, 1)), 50);
  EXPECT_EQ(qBlue(tall.pixel(0, 2)), 100);
  EXPECT_EQ(qBlue(tall.pixel(0, 3)), 100);
}

TEST(MenuImages, ListScaledWithTheBottomLeftColourTransparent) {
  QImage opaque(16, 16, QImage::Format_ARGB32);
  opaque.fill(qRgb(255, 0, 255));
  // The one pixel that differs from the bottom-left colour. On the way from 16 to 20 pixels,
  // target (10, 10) reads at 10 * 16 / 20 = 8, so it lands on this pixel and stays opaque.
  opaque.setPixel(8, 8, qRgb(0, 128, 0));
  const QList<QImage> scaled = ScaleMenuImageList({opaque, CreateMenuImages()[kMenuImageTick]}, 20);
  ASSERT_EQ(scaled.size(), 2);
  EXPECT_EQ(scaled[0].size(), QSize(20, 20));
  EXPECT_EQ(qAlpha(scaled[0].pixel(0, 19)), 0);
  EXPECT_EQ(qAlpha(scaled[0].pixel(19, 0)), 0);
  EXPECT_EQ(qAlpha(scaled[0].pixel(10, 10)), 255);
  // The pictures the menu relies on are not empty.
  const QList<QImage> images = CreateMenuImages();
  ASSERT_EQ(images.size(), kMenuImageCount);
  for (int i : {kMenuImageTick, kMenuImageFirstPlanet, kMenuImageFirstPlanet + 9, MenuImageIndexOfLanguage(0),
                MenuImageIndexOfLanguage(7)}) {
    bool drawn = false;
    for (int y = 0; y < images[i].height() && !drawn; ++y) {
      for (int x = 0; x < images[i].width() && !drawn; ++x) drawn = qAlpha(images[i].pixel(x, y)) > 0;
    }
    EXPECT_TRUE(drawn) << i;
  }
  // The language pictures don't lie in one run: language 3 is at 24 and language 4 at 43, so
  // adding the language number to the first index would go wrong. Language 8 is past the end and
  // gives -1.
  EXPECT_EQ(MenuImageIndexOfLanguage(3), 24);
  EXPECT_EQ(MenuImageIndexOfLanguage(4), 43);
  EXPECT_EQ(MenuImageIndexOfLanguage(8), -1);
  // Pluto has no icon and gives a null one, just as _Unknown does.
  EXPECT_TRUE(PlanetIcon(_Unknown).isNull());
  EXPECT_TRUE(PlanetIcon(_Pluto).isNull());
  EXPECT_FALSE(PlanetIcon(_Neptune).isNull());
}

TEST(FormHelpers, MinimizedFormsRestoreWithoutTheirLimitsOrWithThem) {
  QMdiArea area;
  area.resize(800, 600);
  area.show();
  auto* widget = new QWidget;
  QMdiSubWindow* child = area.addSubWindow(widget);
  // The limits are set on the sub-window that frames the widget; the helpers below are called with
  // either of the two.
  child->setMinimumSize(150, 120);
  child->show();

  // Restoring a maximized child keeps its limits.
  child->showMaximized();
  RestoreFormNormal(widget);
  EXPECT_FALSE(child->isMaximized());
  EXPECT_EQ(child->minimumSize(), QSize(150, 120));
  RestoreFormNormal(widget);  // already normal: nothing happens
  EXPECT_EQ(child->minimumSize(), QSize(150, 120));

  // Minimizing clears them for good.
  MinimizeForm(widget);
  EXPECT_TRUE(child->isMinimized());
  RestoreFormNormal(child);
  EXPECT_FALSE(child->isMinimized());
  EXPECT_EQ(child->minimumWidth(), 0);
  EXPECT_EQ(child->minimumHeight(), 0);
  EXPECT_EQ(FormFrame(widget), child);
  EXPECT_EQ(FormFrame(child), child);
}

}  // namespace
