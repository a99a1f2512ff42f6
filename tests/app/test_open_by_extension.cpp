/*
 * Checks how a file name leads to a window: the extension gives a file kind and a message, the
 * file gives a body, and the name is stored in that body's settings before the start is reported.
 * The fixture replaces the start by a recording callback, so these tests see type and body without
 * opening a window. A further test runs the real start with its thread and watches the posted
 * messages arrive. The data path provider and the message target are shared by the whole program,
 * so the tests reset them when done.
 */
#include "app/open_by_extension.h"

#include "settings/config.h"
#include "base/paths.h"
#include "settings/config_graphic.h"
#include "settings/config_listing.h"
#include "platform/app_messages.h"
#include "records/file_type.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <vector>

namespace {

// Only the last extension counts, whatever its case: a dot in a folder name is no obstacle, and
// "a.mea.bak" is unknown. "/portable" and "Jupiter" have no extension at all.
TEST(OpenByExtension, KindsByExtensionInAnyCase) {
  const struct {
    const char* name;
    bool known;
    int type;
    int message;
  } cases[] = {
      {"a.MEA", true, _ftTaliskorMea, appmsg::kOpenMeasurementList},
      {"/x/y.z/a.ims", true, _ftTaliskorIms, appmsg::kOpenImageMeasurement},
      {"pic.jpeg", true, _ftTaliskorImage, appmsg::kOpenImageViewer},
      {"pic.FITS", true, _ftTaliskorImage, appmsg::kOpenImageViewer},
      {"a.wed", true, _ftTaliskorText, appmsg::kOpenTextViewer},
      {"m.Tkm", true, _ftTaliskorTkm, appmsg::kOpenMacro},
      {"p.PCS", true, _ftTaliskorPcs, appmsg::kOpenPolarisationComputation},
      {"pic.jfif", false, 0, 0},
      {"a.mea.bak", false, 0, 0},
      {"/portable", false, 0, 0},
      {"Jupiter", false, 0, 0},
  };
  for (const auto& c : cases) {
    TAssociatedFileKind kind;
    ASSERT_EQ(AssociatedFileKindOf(c.name, kind), c.known) << c.name;
    // For an unknown extension just the return value is checked; the contents of kind are left
    // open.
    if (c.known) {
      EXPECT_EQ(kind.mFileType, c.type) << c.name;
      EXPECT_EQ(kind.mMessage, c.message) << c.name;
    }
  }
}

class OpenFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString root = mData.path();
    // Each body gets a folder named after its number, and a negative number stands for Jupiter.
    // The tests rely on 5 for Jupiter and 6 for Saturn when they expect stored names relative to
    // these folders.
    SetDataPathProvider([root](int body) { return root + QString::number(body < 0 ? int(_Jupiter) : body) + "/"; });
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
  }
  void TearDown() override { SetDataPathProvider(nullptr); }
  // The children flag says that windows of the current body are open. The callback notes type and
  // body in mStarted, so an empty list means nothing was started.
  TOpenFileResult Open(const QString& name, bool children, const TFileBodyReader& reader = {}) {
    return OpenFileByExtension(mConfig, name, children, reader, [this](int t, TPlanet b) {
      mStarted.push_back({t, b});
    });
  }
  // Writes a chart file for Saturn with the title switched on. That value differs from the live
  // settings, so it shows later whether the file was loaded.
  QString SaturnChartSettings() {
    TClassConfigGraphic saturn(_Saturn);
    saturn.mData.mWithTitelText = true;
    const QString name = mData.file("6/chart.GRS");
    QDir().mkpath(mData.file("6"));
    // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(saturn.SaveData(name));
    return name;
  }

  testutil::TempFolder mData;
  TClassConfig mConfig{false, false};
  std::vector<std::pair<int, TPlanet>> mStarted;
};

TEST_F(OpenFile, SettingsFileOfAnotherBodyLoadsIntoThatBodyAndStoresItsName) {
  const QString name = SaturnChartSettings();
  EXPECT_EQ(Open(name, false), TOpenFileResult::Started);
  ASSERT_EQ(mStarted.size(), 1u);
  EXPECT_EQ(mStarted[0], std::make_pair(int(_ftTaliskorGrs), _Saturn));
  EXPECT_TRUE(mConfig.Data(_Saturn).mGraphicConfig->mData.mWithTitelText);
  EXPECT_EQ(mConfig.Data(_Saturn).mGraphicSettingsFileNameRelativ_WIDE, QStringLiteral("chart.GRS"));
  // The current body must not take over the name of a file that belongs to another body.
  EXPECT_TRUE(mConfig.Data(_Jupiter).mGraphicSettingsFileNameRelativ_WIDE.isEmpty());
}

// The same file as in the test above, but with windows open: the switch to Saturn is refused, and
// this must be noticed before anything is loaded.
TEST_F(OpenFile, RefusedBodyConflictChangesNoSettings) {
  const QString name = SaturnChartSettings();
  EXPECT_EQ(Open(name, true), TOpenFileResult::OtherBody);
  EXPECT_TRUE(mStarted.empty());
  // Saturn's live chart settings keep their values: nothing of the refused file is loaded.
  EXPECT_FALSE(mConfig.Data(_Saturn).mGraphicConfig->mData.mWithTitelText);
  EXPECT_FALSE(mConfig.Data(_Jupiter).mGraphicConfig->mData.mWithTitelText);
  EXPECT_TRUE(mConfig.Data(_Saturn).mGraphicSettingsFileNameRelativ_WIDE.isEmpty());
}

// A file with the wrong content and a file that does not exist end the same way, without a start.
TEST_F(OpenFile, UnreadableSettingsFileIsNotOpened) {
  ASSERT_TRUE(mData.write("5/broken.grs", "not a chart"));
  EXPECT_EQ(Open(mData.file("5/broken.grs"), false), TOpenFileResult::NotOpened);
  EXPECT_EQ(Open(mData.file("5/missing.grs"), false), TOpenFileResult::NotOpened);
  EXPECT_TRUE(mStarted.empty());
}

// The body of a record file comes from the reader passed in, so the readers here are stubs that
// return a fixed answer whatever the file holds.
TEST_F(OpenFile, RecordFilesNeedTheirReader) {
  ASSERT_TRUE(mData.write("6/s.mea", "x"));
  EXPECT_EQ(Open(mData.file("6/s.mea"), false), TOpenFileResult::KindNotBuilt);
  // The comma expression sets the body first and then returns Read.
  const TFileBodyReader saturn = [](int, const QString&, TPlanet& b) { return b = _Saturn, TFileBodyRead::Read; };
  const TFileBodyReader empty = [](int, const QString&, TPlanet&) { return TFileBodyRead::Unreadable; };
  const TFileBodyReader later = [](int, const QString&, TPlanet&) { return TFileBodyRead::KindNotBuilt; };
  EXPECT_EQ(Open(mData.file("6/s.mea"), false, later), TOpenFileResult::KindNotBuilt);
  EXPECT_EQ(Open(mData.file("6/s.mea"), true, saturn), TOpenFileResult::OtherBody);  // conflict
  EXPECT_EQ(Open(mData.file("6/s.mea"), false, empty), TOpenFileResult::NotOpened);  // no record
  EXPECT_EQ(Open(mData.file("6/s.mea"), false, saturn), TOpenFileResult::Started);
  EXPECT_EQ(mConfig.Data(_Saturn).mListingConfig->mMeasurementsFileNameRelativ_WIDE, QStringLiteral("s.mea"));
  const TFileBodyReader jupiter = [](int, const QString&, TPlanet& b) { return b = _Jupiter, TFileBodyRead::Read; };
  // Open windows are no obstacle when the file belongs to the body already in use.
  EXPECT_EQ(Open(mData.file("6/s.mea"), true, jupiter), TOpenFileResult::Started);  // same body, windows open
  const TFileBodyReader none = [](int, const QString&, TPlanet& b) { return b = _Unknown, TFileBodyRead::Read; };
  // A successful read is not enough: with an unknown body there is nowhere to open the file.
  EXPECT_EQ(Open(mData.file("6/d.ddf"), false, none), TOpenFileResult::NotOpened);
}

// Macros and texts name no body, so open windows cause no conflict and the current body takes
// them.
TEST_F(OpenFile, KindsWithoutBodyGoToTheCurrentBody) {
  EXPECT_EQ(Open(mData.file("macros/run.tkm"), true), TOpenFileResult::Started);
  EXPECT_EQ(Open(mData.file("5/notes.TXT"), true), TOpenFileResult::Started);
  ASSERT_EQ(mStarted.size(), 2u);
  EXPECT_EQ(mStarted[0], std::make_pair(int(_ftTaliskorTkm), _Jupiter));
  // The name is relative to Jupiter's folder, so a file in a sibling folder gets one step up,
  // stored with backslashes.
  EXPECT_EQ(mConfig.Data(_Jupiter).mMacroFileNameRelativ_WIDE, QStringLiteral("..\\macros\\run.tkm"));
  EXPECT_EQ(mConfig.Data(_Jupiter).mTextViewFileNameRelativ_WIDE, QStringLiteral("notes.TXT"));
}

// Arguments are chosen by their extension and keep their order. Options and the body name "saturn"
// drop out, while a name need not exist on disk to be taken.
TEST(OpenByExtension, EveryFileOfTheCommandLineIsTaken) {
  EXPECT_EQ(CommandLineFiles({"/portable", "a.grs", "saturn", "b.mea", "-platform", "missing.mea"}),
            (QStringList{"a.grs", "b.mea", "missing.mea"}));
}

// Besides an empty or multiple drop, a web address and a path of 1101 characters are also refused,
// each with an empty result.
TEST(OpenByExtension, OnlyASingleDroppedFileIsTaken) {
  const QUrl a = QUrl::fromLocalFile("/d/a.mea"), b = QUrl::fromLocalFile("/d/b.mea");
  EXPECT_EQ(SingleDroppedFile({a}), QStringLiteral("/d/a.mea"));
  EXPECT_TRUE(SingleDroppedFile({a, b}).isEmpty());
  EXPECT_TRUE(SingleDroppedFile({}).isEmpty());
  EXPECT_TRUE(SingleDroppedFile({QUrl("https://example.org/a.mea")}).isEmpty());
  EXPECT_TRUE(SingleDroppedFile({QUrl::fromLocalFile("/" + QString(1100, 'x'))}).isEmpty());
}

// Collects the program's messages in arrival order.
class Receiver : public QObject {
 public:
  bool event(QEvent* e) override {
    // MessageOf gives 0 for foreign events, which go on to QObject. The cast below is valid only
    // because of this test.
    if (const int m = TAppMessageEvent::MessageOf(e)) {
      received.push_back({m, static_cast<TAppMessageEvent*>(e)->WParam(), clock.elapsed()});
      return true;
    }
    return QObject::event(e);
  }
  struct Entry {
    int message;
    quintptr wParam;
    // Milliseconds since the clock was started, which the test must do before the first message
    // arrives.
    qint64 at;
  };
  std::vector<Entry> received;
  QElapsedTimer clock;
};

// The body switch has to arrive first, since the opening message that follows is meant for the new
// body.
TEST(StartAssociatedFile, PostsBodySwitchThenTheKindsMessageAfterTheWindowIsReady) {
  Receiver target;
  target.clock.start();
  StartAssociatedFile(_ftTaliskorMea, _Saturn);
  // The window becomes ready only later; the thread waits for it.
  testutil::ProcessEventsFor(250);
  EXPECT_TRUE(target.received.empty());
  SetAssociatedFileTarget(&target);
  EXPECT_TRUE(testutil::WaitFor([&] { return target.received.size() >= 2; }));
  // The target is a local object, so it is withdrawn and the threads are ended before it is
  // destroyed.
  SetAssociatedFileTarget(nullptr);
  EndAssociatedFileThreads();
  // Counted again after the threads have ended, so that a third message would be noticed.
  ASSERT_EQ(target.received.size(), 2u);
  EXPECT_EQ(target.received[0].message, appmsg::kSwitchPlanet);
  EXPECT_EQ(target.received[0].wParam, quintptr(_Saturn));
  EXPECT_EQ(target.received[1].message, appmsg::kOpenMeasurementList);
  // The pause gives the switch time to take effect: a first message at 300 ms allows the second
  // from 550 ms on.
  EXPECT_GE(target.received[1].at - target.received[0].at, 250);
}

}  // namespace
