// The measurement window's map commands, transmission archive, observing
// places and batch button, over a rendered Jupiter disc.

#include <gtest/gtest.h>

#include "astro/ephemeris_engine.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "frame_test_util.h"
#include "maps/map_outputs.h"
#include "measurement/transmission_archive.h"
#include "measurement/ui/batch_ims_run.h"
#include "measurement_window_fixture.h"
#include "numerics/julian_date.h"
#include "rendered_body.h"
#include "settings/config_map_computation.h"
#include "settings/observing_places.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <zip.h>

namespace {

// 3 h 45.6 min on 2 January 2010, the same moment as in the picture's file name in SetUp. Change
// both together, or the drawn disc no longer fits the time in the name.
const double kJD = DateTimeToJD(2010, 1, 2, 3, 45.6, false);

// A file that is missing or cannot be opened reads as empty, so compare the result with known
// contents or check the folder listing too.
QByteArray Read(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces existing contents. The file is closed when f goes out of scope, so the data can be read
// as soon as Write returns. A failed ASSERT leaves this helper but not the calling test.
void Write(const QString& file, const QByteArray& data) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// name -> (method, data), in the archive's order.
std::vector<std::tuple<QString, int, QByteArray>> ReadZip(const QString& file) {
  std::vector<std::tuple<QString, int, QByteArray>> out;
  int code = 0;
  // An archive that is missing or damaged gives no handle and thus an empty list, which the
  // callers notice by the number of entries.
  zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &code);
  if (!z) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    // st.size is the unpacked size, so the buffer can be made in full before reading; libzip
    // unpacks while it reads.
    zip_stat_index(z, zip_uint64_t(i), 0, &st);
    QByteArray data(qsizetype(st.size), '\0');
    if (zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0)) {
      zip_fread(f, data.data(), st.size);
      zip_fclose(f);
    }
    // The name is copied into a QString here because st.name belongs to the archive and is gone
    // after zip_close.
    out.emplace_back(QString::fromUtf8(st.name), int(st.comp_method), data);
  }
  zip_close(z);
  return out;
}

// A FITS header keyword's whole-number value.
int FitsValue(const QByteArray& fits, const char* key) {
  // A FITS header is a row of 80-byte cards without line breaks. The search stops at 28800 bytes,
  // that is 360 cards, so that it does not run on through the pixel data of a large file.
  for (qsizetype at = 0; at + 80 <= fits.size() && at < 28800; at += 80) {
    const QByteArray card = fits.mid(at, 80);
    // Padding the key to eight characters keeps NAXIS from matching the NAXIS1 card. The value of
    // a whole number stands right-aligned in the 20 characters from offset 10, so a card for a
    // width of 320 gives 320 after trimming.
    if (card.startsWith(QByteArray(key).leftJustified(8, ' '))) return card.mid(10, 20).trimmed().toInt();
  }
  return -1;
}

// Each test starts with a window showing a rendered Jupiter in a picture with a dated name, the
// outline frame lying on the disc. File dialogs are answered from mChosen, and mOut is the folder
// the user would choose. The tests run the window's commands and then compare the files in mOut,
// the window's errors and its questions with what they expect.
class MeasurementMaps : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mImages.isValid() && mOut.isValid());
    auto ephem = TClassEphem::CreateNew(_Jupiter, _PlanetEarth);
    ephem->SetParameter(_Jupiter, kJD, 15, 50, _PlanetEarth);
    QImage disc(240, 200, QImage::Format_BGR888);
    ASSERT_TRUE(
        testutil::RenderTexturedBody(*ephem, _Jupiter, QStringLiteral("Jupiter"), _goCelestialBody, disc, mFrame));
    QImage picture(320, 260, QImage::Format_BGR888);
    picture.fill(Qt::black);
    // The 240 x 200 disc goes into the middle of the 320 x 260 picture, with margins of 40 and 30
    // pixels. The temporary painter ends with this statement, so painting is finished before the
    // picture is saved.
    QPainter(&picture).drawImage(40, 30, disc);
    // The renderer reported the frame for the small picture, so its centre moves by the same
    // margins; radius and rotation stay.
    mFrame.mX0 += 40;
    mFrame.mY0 += 30;
    mImage = mImages.filePath(QStringLiteral("2010-01-02-0345.6-ABC.png"));
    ASSERT_TRUE(picture.save(mImage));
    ASSERT_TRUE(w.window->OpenImageFile(mImage));
    // The frame is entered after the picture was opened, so that nothing the opening does to the
    // settings can replace it.
    TClassConfigImageMeasurement& s = w.Settings();
    s.mData.mUmrandung_xOrg = mFrame.mX0;
    s.mData.mUmrandung_yOrg = mFrame.mY0;
    s.mData.mUmrandung_rOrg = mFrame.mRadius;
    s.mData.mUmrandung_RotWinkelInRad = mFrame.mRotationRad;
    // The folder choice of the archive.
    SetFileDialogHook([this](TFileDialogRequest& r) {
      // Counted before the answer, so a cancelled dialog counts as well.
      ++mDialogs;
      // An empty choice plays the user's Cancel.
      if (mChosen.isEmpty()) return false;
      r.mFiles = {mChosen};
      return true;
    });
    mChosen = mOut.path();
  }
  // The hook holds a pointer to this fixture and must not outlive it. Google Test calls TearDown
  // even when an ASSERT in SetUp has failed.
  void TearDown() override { SetFileDialogHook(nullptr); }

  // Hidden files are listed too, so a leftover temporary file with a leading dot would show up.
  // Subfolders are not listed.
  QStringList OutFiles() const { return QDir(mOut.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

  meastest::CommandWindow w{_Jupiter};
  QTemporaryDir mImages, mOut;
  // Holds the frame in coordinates of the large picture once SetUp has run.
  TPlanetImageFrame mFrame;
  QString mImage, mChosen;
  int mDialogs = 0;
};

// Goes the whole way: make the archive, check its entries, unpack image and settings elsewhere and
// open them there, then try to make the same archive again and refuse.
TEST_F(MeasurementMaps, TheArchiveHoldsImageSettingsAndMapAndKeepsTheFolderAsItWas) {
  const QString base = QStringLiteral("Jupiter_2010-01-02-0345.6-ABC");
  // Files of the archive's names that are the user's own.
  const QByteArray fits("the user's own picture"), mapXml("<mine/>");
  // Two of the archive's entries have the names of these files. Writing the parts into the chosen
  // folder, or tidying up there by name, would destroy them.
  Write(mOut.filePath(base + ".fits"), fits);
  Write(mOut.filePath(base + "_MAP.xml"), mapXml);
  w.window->CmdSaveETransmitProjectClick();
  ASSERT_TRUE(w.errors.isEmpty()) << w.errors.join('\n').toStdString();
  // The zip is the one addition to the folder.
  EXPECT_EQ(OutFiles(), QStringList({base + ".fits", base + ".zip", base + "_MAP.xml"}));
  EXPECT_EQ(Read(mOut.filePath(base + ".fits")), fits);
  EXPECT_EQ(Read(mOut.filePath(base + "_MAP.xml")), mapXml);
  EXPECT_FALSE(w.window->MapComputationInProgress());
  EXPECT_TRUE(w.window->CmdSaveETransmitProject->isEnabled());

  const auto entries = ReadZip(mOut.filePath(base + ".zip"));
  // The order counts: the image with its description and settings comes first, then the map with
  // its own. The indices 0 to 4 used below refer to this list.
  const QStringList expected = {base + ".fits",     base + ".xml",     base + ".ims",
                                base + "_MAP.fits", base + "_MAP.xml", base + "_MAP_fits.gts"};
  ASSERT_EQ(entries.size(), size_t(expected.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(std::get<0>(entries[i]), expected[int(i)]);
    EXPECT_EQ(std::get<1>(entries[i]), ZIP_CM_DEFLATE) << i;
    EXPECT_FALSE(std::get<2>(entries[i]).isEmpty()) << i;
  }
  // The map: a FITS picture whose map part is 2 pi r wide (at least 640).
  const QByteArray map = std::get<2>(entries[3]);
  EXPECT_TRUE(map.startsWith("SIMPLE"));
  const QByteArray description = std::get<2>(entries[4]);
  // Reads the whole number between an opening tag and the next '<'; for
  // <MapLeftPixel>12</MapLeftPixel> that is 12.
  const auto tag = [&](const char* name) {
    const QByteArray open = QByteArray("<") + name + ">";
    const qsizetype at = description.indexOf(open) + open.size();
    return description.mid(at, description.indexOf('<', at) - at).toInt();
  };
  // Both edges belong to the map, hence the + 1: from pixel 10 to pixel 649 there are 640 pixels.
  EXPECT_EQ(tag("MapRightPixel") - tag("MapLeftPixel") + 1, TransmitMapWidth(mFrame.mRadius));
  // The picture as a whole must be wider than its map part, so there is room beside the map.
  EXPECT_GT(FitsValue(map, "NAXIS1"), TransmitMapWidth(mFrame.mRadius));
  EXPECT_TRUE(description.contains(QByteArray(base.toUtf8() + "_MAP.fits")));
  // The image goes in at its full width of 320, not cut down to the disc.
  EXPECT_EQ(FitsValue(std::get<2>(entries[0]), "NAXIS1"), 320);
  EXPECT_TRUE(std::get<2>(entries[1]).contains(QByteArray(base.toUtf8() + ".fits")));

  // Unpacked elsewhere, the settings open the image with its frame.
  QTemporaryDir elsewhere;
  // Just the image and its settings are unpacked. The settings must find the image beside them,
  // not at the place where the archive was put together.
  for (int i : {0, 2}) Write(elsewhere.filePath(std::get<0>(entries[size_t(i)])), std::get<2>(entries[size_t(i)]));
  ASSERT_TRUE(w.window->LoadSettingsFile(elsewhere.filePath(base + ".ims")));
  // Canonical paths are compared because the temporary folder may be reached through a symbolic
  // link, which would make two spellings of one file differ.
  EXPECT_EQ(QFileInfo(RelativeToAbsolutePath(w.Settings().mImageFileNameRelative_WIDE)).canonicalFilePath(),
            QFileInfo(elsewhere.filePath(base + ".fits")).canonicalFilePath());
  EXPECT_NEAR(w.Settings().mData.mUmrandung_rOrg, mFrame.mRadius, 1e-6);
  EXPECT_NEAR(w.Settings().mData.mUmrandung_xOrg, mFrame.mX0, 1e-6);

  // A second archive asks before it replaces the first; No keeps it and leaves nothing behind.
  const QByteArray first = Read(mOut.filePath(base + ".zip"));
  w.questions.clear();
  w.answers = {false};
  // The window now works on the unpacked image, whose name already starts with Jupiter_. The
  // archive must still get the same name, without a second prefix, or there would be nothing to
  // ask about.
  w.window->LoadSettingsFile(elsewhere.filePath(base + ".ims"));
  w.window->CmdSaveETransmitProjectClick();
  EXPECT_EQ(w.questions.size(), 1);
  EXPECT_TRUE(w.questions.value(0).contains(base + ".zip"));
  EXPECT_EQ(Read(mOut.filePath(base + ".zip")), first);
  EXPECT_EQ(OutFiles(), QStringList({base + ".fits", base + ".zip", base + "_MAP.xml"}));
}

// Goes through three ways for the archive to end early: the map step fails, the image is gone, the
// folder choice is cancelled. Each must leave the chosen folder as it was.
TEST_F(MeasurementMaps, AFailedArchiveLeavesNoZipAndTheFolderAsItWas) {
  const QString base = QStringLiteral("Jupiter_2010-01-02-0345.6-ABC");
  Write(mOut.filePath(base + ".fits"), "mine");
  Write(mOut.filePath(base + "_MAP.xml"), "<mine/>");
  const QStringList before = OutFiles();
  QString settingsSeen;
  // Stands in for the map tool. The returned text is the error, and an empty one means success;
  // cancelled is reported separately, so that stopping is not taken for a failure.
  w.window->mRunMapMacro = [&](TClassConfig& config, const QString& file, bool keepOpen, bool createXml, bool,
                               bool& cancelled) {
    settingsSeen = file;
    // An archive runs the map tool without keeping it open and with the XML description, and in
    // English; the map command of the next test wants the opposite of the first two.
    EXPECT_FALSE(keepOpen);
    EXPECT_TRUE(createXml);
    EXPECT_EQ(config.mGlobalData.mSprache, _ENGLISH);
    // Checked inside the call, because the settings file has to exist while the tool runs and must
    // be gone afterwards.
    EXPECT_TRUE(QFileInfo::exists(file));
    cancelled = false;
    return QStringLiteral("the map tool failed");
  };
  w.window->CmdSaveETransmitProjectClick();
  ASSERT_EQ(w.errors.size(), 1);
  EXPECT_EQ(w.errors[0], "the map tool failed");
  EXPECT_EQ(OutFiles(), before);
  EXPECT_EQ(Read(mOut.filePath(base + ".fits")), "mine");
  EXPECT_FALSE(settingsSeen.isEmpty());
  EXPECT_FALSE(settingsSeen.startsWith(mOut.path()));  // staged elsewhere
  EXPECT_FALSE(QFileInfo::exists(settingsSeen));
  EXPECT_FALSE(w.window->MapComputationInProgress());

  // An image that cannot be loaded is named.
  w.errors.clear();
  const QString gone = mImages.filePath(QStringLiteral("2010-01-02-0345.6-ABC.png"));
  // The window has the picture open already, but the archive reads it from the file again, so
  // deleting the file is enough to make it fail.
  QFile::remove(gone);
  w.window->CmdSaveETransmitProjectClick();
  ASSERT_EQ(w.errors.size(), 1);
  EXPECT_TRUE(w.errors[0].contains(gone)) << w.errors[0].toStdString();
  EXPECT_EQ(OutFiles(), before);
  // Cancelling the folder choice does nothing.
  mChosen.clear();
  w.errors.clear();
  // The image is still missing here, yet no error may appear: the folder is asked for before the
  // image is loaded.
  w.window->CmdSaveETransmitProjectClick();
  EXPECT_TRUE(w.errors.isEmpty());
}

// Follows the settings file handed to the map tool: it is made from the template and the open
// image, exists while the tool runs and is removed both after success and after an error.
TEST_F(MeasurementMaps, TheMapOfTheImageGoesThroughTheTemplateAndIsShown) {
  const QString mapFolder = mOut.filePath(QStringLiteral("maps"));
  ASSERT_TRUE(QDir().mkpath(mapFolder));
  const QString templ = mOut.filePath(QStringLiteral("jup.mcs"));
  {
    TClassConfigMapComputation t(_Jupiter);
    // The folder of this name is to be kept and the file name replaced; the drift of 5 set below
    // must not reach the map of a single image.
    t.mMapFileNameRelativ_WIDE = mapFolder + QStringLiteral("/old.png");
    t.mData7.mModDriftDegPerDay = 5;
    ASSERT_TRUE(t.SaveData(templ));
  }
  w.window->Config().Data(_Jupiter).mMapComputationTemplateSettingsFilenameRelative_WIDE = templ;
  QString settingsSeen, mapSeen, shown;
  // Start with the opposite of the expected values, so the checks fail if the map tool is not
  // called at all.
  bool keptOpen = false, xml = true;
  w.window->mShowMap = [&](const QString& f) { shown = f; };
  w.window->mRunMapMacro = [&](TClassConfig&, const QString& file, bool keepOpen, bool createXml, bool,
                               bool& cancelled) {
    settingsSeen = file;
    keptOpen = keepOpen;
    xml = createXml;
    // Loads the file as the map tool would, and does so here because it is deleted once the call
    // returns.
    TClassConfigMapComputation m(_Jupiter);
    EXPECT_TRUE(m.LoadData(file));
    mapSeen = m.mMapFileNameRelativ_WIDE;
    EXPECT_EQ(m.mImageMeasurementList.size(), 1u);
    // The drift of 5 from the template is back to 0, and its reference date is the standard epoch
    // J2000.0, Julian date 2451545.0.
    EXPECT_DOUBLE_EQ(m.mData7.mModDriftDegPerDay, 0);
    EXPECT_DOUBLE_EQ(m.mData7.mModJDNull, 2451545.0);
    if (!m.mImageMeasurementList.empty()) {
      // The measurement is carried inside the map settings, with the frame as it stands in the
      // window. The empty name shows that no separate settings file is referred to.
      EXPECT_NEAR(m.mImageMeasurementList[0]->mImageMeasurementConfig.mData.mUmrandung_rOrg, mFrame.mRadius, 1e-9);
      EXPECT_TRUE(m.mImageMeasurementList[0]->mImageMeasurementSettingsFileNameRelativ_WIDE.isEmpty());
    }
    cancelled = false;
    return QString();
  };
  w.Key(Qt::Key_F12);
  // The folder comes from the template's old map name. The file name joins the image's base name
  // and the template's: 2010-01-02-0345.6-ABC and jup give 2010-01-02-0345.6-ABC_jup.png.
  const QString expected = mapFolder + QStringLiteral("/2010-01-02-0345.6-ABC_jup.png");
  EXPECT_EQ(QDir::cleanPath(mapSeen), expected);
  EXPECT_EQ(QDir::cleanPath(shown), expected);
  EXPECT_TRUE(keptOpen);
  EXPECT_FALSE(xml);
  EXPECT_TRUE(settingsSeen.endsWith(QStringLiteral("2010-01-02-0345.6-ABC_$_TEMP_$.mcs")));
  EXPECT_FALSE(QFileInfo::exists(settingsSeen));
  EXPECT_TRUE(w.errors.isEmpty());

  // The map tool's text is shown, nothing is shown in the viewer, the temporary file goes.
  shown.clear();
  w.window->mRunMapMacro = [&](TClassConfig&, const QString& file, bool, bool, bool, bool&) {
    settingsSeen = file;
    return QStringLiteral("no map");
  };
  w.window->ButtonMapComputationStartClick();
  EXPECT_EQ(w.errors, QStringList{QStringLiteral("no map")});
  // shown was emptied before the run, so it staying empty means that the viewer was not called.
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(settingsSeen));

  // A template that cannot be read is named.
  w.errors.clear();
  // The template is still chosen but no longer readable. The error has to name it, and the window
  // must not be left in the state of a running computation.
  Write(templ, "garbage");
  w.window->ButtonMapComputationStartClick();
  ASSERT_EQ(w.errors.size(), 1);
  EXPECT_TRUE(w.errors[0].contains(templ));
  EXPECT_FALSE(w.window->MapComputationInProgress());
}

TEST_F(MeasurementMaps, AnArchiveStartedWhileAMapRunsDoesNothingAfterTheFolderChoice) {
  const QString templ = mOut.filePath(QStringLiteral("jup.mcs"));
  ASSERT_TRUE(TClassConfigMapComputation(_Jupiter).SaveData(templ));
  w.window->Config().Data(_Jupiter).mMapComputationTemplateSettingsFilenameRelative_WIDE = templ;
  int runs = 0;
  w.window->mShowMap = [](const QString&) {};
  w.window->mRunMapMacro = [&](TClassConfig&, const QString&, bool, bool, bool, bool&) {
    ++runs;
    EXPECT_TRUE(w.window->MapComputationInProgress());
    w.window->CmdSaveETransmitProjectClick();  // the user's click while the map tool computes
    // A second map start must be ignored too; if it ran, this function would call itself over and
    // over.
    w.window->ButtonMapComputationStartClick();
    return QString();
  };
  const QStringList before = OutFiles();
  w.window->ButtonMapComputationStartClick();
  EXPECT_EQ(runs, 1);
  // The archive command got as far as its folder question and stopped there; the map start asks
  // for nothing, so the count is one.
  EXPECT_EQ(mDialogs, 1);  // the folder was asked for
  EXPECT_EQ(OutFiles(), before);
  EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join('\n').toStdString();
}

// The template's body is checked when the file is chosen. A refused template is not stored and the
// start button stays off; one for the right body enables it and the reset turns it off again.
TEST_F(MeasurementMaps, ATemplateOfAnotherBodyIsRefused) {
  const QString saturn = mOut.filePath(QStringLiteral("sat.mcs"));
  ASSERT_TRUE(TClassConfigMapComputation(_Saturn).SaveData(saturn));
  mChosen = saturn;
  w.window->ButtonMapComputationTemplateFileSelectClick();
  ASSERT_EQ(w.errors.size(), 1);
  const TClassConfig& c = w.window->Config();
  // The message is put together from the same texts the window uses, so it holds in any language:
  // an introduction, the path and a sentence naming the template's body.
  EXPECT_EQ(w.errors[0], c.GetIDString(_DlgSelection05) + saturn +
                             FormatText(c.GetIDString(_DlgSelection06a), {c.PlanetName(_Saturn)}));
  EXPECT_TRUE(c.Data(_Jupiter).mMapComputationTemplateSettingsFilenameRelative_WIDE.isEmpty());
  EXPECT_FALSE(w.window->findChild<QWidget*>("ButtonMapComputationStart")->isEnabled());

  const QString jupiter = mOut.filePath(QStringLiteral("jup.mcs"));
  ASSERT_TRUE(TClassConfigMapComputation(_Jupiter).SaveData(jupiter));
  mChosen = jupiter;
  w.window->ButtonMapComputationTemplateFileSelectClick();
  // Still the one error from the Saturn template: the right body adds none.
  EXPECT_EQ(w.errors.size(), 1);
  EXPECT_EQ(w.window->MapComputationTemplateFile->text(), "jup.mcs");
  EXPECT_TRUE(w.window->findChild<QWidget*>("ButtonMapComputationStart")->isEnabled());
  w.window->ButtonResetMapComputationSettingsClick();
  EXPECT_TRUE(w.window->MapComputationTemplateFile->text().isEmpty());
  EXPECT_FALSE(w.window->findChild<QWidget*>("ButtonMapComputationStart")->isEnabled());
}

TEST_F(MeasurementMaps, PlacesArePickedAndSavedUnderANameThatAsksAgainOnNo) {
  TClassObservingPlaces places(false);
  TClassObservingPlaces* previous = GlobalObservingPlaces;
  // The list of places is global. The test puts its own in its place and must restore the former
  // one at the end, as this one goes out of scope.
  GlobalObservingPlaces = &places;
  // The index -1 adds a new place. Two places share a name on purpose, to show which of them a
  // replacement hits.
  places.StorePlace(-1, 1, 2, QStringLiteral("Home"));
  places.StorePlace(-1, 3, 4, QStringLiteral("Home"));
  QStringList names = {QStringLiteral("Home"), QStringLiteral("Home")};
  QStringList asked;
  // The first offer to replace is refused, the second accepted, so the name must be asked for
  // twice.
  std::deque<bool> replace = {false, true};
  w.window->mPlaceNameQuestions.askName = [&](QString& name) {
    // Records the name proposed before it is overwritten with the next answer. Once the answers
    // run out the question counts as cancelled, which also ends the asking.
    asked << name;
    if (names.isEmpty()) return false;
    name = names.takeFirst();
    return true;
  };
  w.window->mPlaceNameQuestions.confirmReplace = [&](const QString&) {
    const bool a = replace.front();
    replace.pop_front();
    return a;
  };
  ASSERT_TRUE(w.window->SetGeographicPosition(10.5, -20.25, true));
  w.window->CommandSaveObservingPlaceClick();
  EXPECT_EQ(asked, QStringList({QString(), QStringLiteral("Home")}));  // No asks again, with the name
  // Still two places, so the new position replaced one instead of being added.
  ASSERT_EQ(places.Count(), 2);
  EXPECT_DOUBLE_EQ(places.Place(0)->mData.mGeoLongitudeDeg, 1);  // the later one was replaced
  EXPECT_NEAR(places.Place(1)->mData.mGeoLongitudeDeg, 10.5, 1e-6);
  EXPECT_NEAR(places.Place(1)->mData.mGeoLatitudeDeg, -20.25, 1e-6);

  // The popup lists the places; a pick fills the site.
  w.window->ButtonObservingPlacesClick();
  ASSERT_NE(w.window->PopupMenuObservingPlaces, nullptr);
  QStringList items;
  for (QAction* a : w.window->PopupMenuObservingPlaces->actions())
    if (!a->isSeparator()) items << a->text();
  // Two entries that are not places come first, so the place with index 0 is entry 2.
  ASSERT_EQ(items.size(), 4);
  QString lon, lat;
  // The expected caption is built with the configuration's own formatting, so it follows whatever
  // notation for degrees is set.
  w.window->Config().GetTextFromGeographicLongitude(1, lon);
  w.window->Config().GetTextFromGeographicLatitude(2, lat);
  EXPECT_EQ(items[2], QStringLiteral("Home (%1 | %2)").arg(lon, lat));
  w.window->PopupMenuObservingPlaces->close();
  // The argument is the index in the list of places, not the position in the menu.
  w.window->PopUpObservingPlacesClick(0);
  double longitude = 0, latitude = 0;
  ASSERT_TRUE(w.window->GetGeographicPositionInput(longitude, latitude));
  // A looser limit than above, since the position is read back from the input and not from the
  // stored place.
  EXPECT_NEAR(longitude, 1, 1e-3);
  EXPECT_NEAR(latitude, 2, 1e-3);
  EXPECT_NEAR(w.Settings().mData.mGLongDeg, 1, 1e-3);  // and recomputes
  GlobalObservingPlaces = previous;
}

// The button starts the batch and, while it runs, stops it after a question. The batch goes on in
// the event loop, so the click returns at once and the test can click again in between.
TEST_F(MeasurementMaps, TheBatchButtonStopsARunningBatchAfterAQuestion) {
  QStringList images;
  for (int i = 0; i < 12; ++i) {
    // The names differ in the minute, from 0410.0 to 0421.0, so the twelve copies of one picture
    // count as separate images.
    const QString f = mImages.filePath(QStringLiteral("2010-01-02-04%1.0-ABC.png").arg(10 + i));
    ASSERT_TRUE(QFile::copy(mImage, f));
    images << f;
  }
  // Takes the place of the hook from SetUp, as the batch needs a list of files instead of one
  // path; TearDown removes this one too.
  SetFileDialogHook([&](TFileDialogRequest& r) {
    r.mFiles = images;
    return true;
  });
  frametest::BoxAnswerer boxes;
  const TClassConfig& c = w.window->Config();
  w.window->CmdBatchCreateIMSClick();
  ASSERT_TRUE(w.window->CreateIMSFilesInProgress());
  EXPECT_EQ(w.window->CmdBatchCreateIMS->text(), c.GetIDString(_DlgFileInfo10));
  // No goes on, Yes stops before the next image.
  w.answers = {false, true};
  w.window->CmdBatchCreateIMSClick();
  EXPECT_EQ(w.questions, QStringList{c.GetIDString(_DlgSelection90)});
  EXPECT_TRUE(w.window->CreateIMSFilesInProgress());
  w.window->CmdBatchCreateIMSClick();
  // The stop takes effect between two images, so the event loop is kept going until the batch has
  // ended.
  ASSERT_TRUE(testutil::WaitFor([&] { return !w.window->CreateIMSFilesInProgress(); }, 60000));
  EXPECT_EQ(w.window->CmdBatchCreateIMS->text(), c.GetIDString(_DlgMeasurementButtonBatchCreateIMS));
  EXPECT_TRUE(boxes.seen().empty());  // stopped: no result box
  // How many images were done before the stop depends on timing, so the check is merely that not
  // all twelve were.
  EXPECT_LT(w.window->BatchRun()->Batch()->CreatedCount(), 12);
}

}  // namespace
