/*
 * Runs the file choosers without a user: a hook answers the file dialog from a queue, and the
 * record services are replaced by functions that write down their calls. A chosen name passes from
 * the dialog answer through the question box, when new files are made, to the probe and then to
 * the opening of a list. The tests compare what was requested, probed and opened. Hooks, services
 * and data path are set globally, so the fixture installs them before each test and removes them
 * afterwards.
 */
#include "views/ui/file_choosers.h"

#include "settings/config.h"
#include "base/paths.h"
#include "base/ui/file_dialog.h"
#include "base/ui/text_view.h"
#include "frame_test_util.h"
#include "settings/config_listing.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <deque>

namespace {

// One call of the openList service, with the folder cut off the name so that tests can compare
// plain file names.
struct Opened {
  QString name;
  bool readOnly;
  int recordIndex;
  bool withModData;
};

class FileChoosers : public ::testing::Test {
 protected:
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    const QString data = mData.path();
    SetDataPathProvider([data](int) { return data; });
    // Plays the user in the file dialog. The request is copied before the answer is filled in, so
    // mRequests keeps what the chooser asked for. With no answer left the hook returns false,
    // which counts as a cancelled dialog.
    SetFileDialogHook([this](TFileDialogRequest& r) {
      mRequests.push_back(r);
      if (mAnswers.empty()) return false;
      r.mFiles.clear();
      for (const QString& n : mAnswers.front()) r.mFiles << mData.file(n);
      mAnswers.pop_front();
      return true;
    });
    TRecordChooserServices s;
    // The file name decides the body: a base name starting with "saturn" is reported as Saturn and
    // not valid, any other as a valid Jupiter file of 5 records. With create set, a missing file
    // is made empty.
    s.probe = [this](TPlanet, const QString& name, bool, bool create) {
      mProbed << QFileInfo(name).fileName();
      if (create && !QFileInfo::exists(name)) mData.write(QFileInfo(name).fileName(), "");
      TRecordFileProbe p;
      p.mFilePlanet = QFileInfo(name).baseName().startsWith("saturn") ? _Saturn : _Jupiter;
      p.mValid = p.mFilePlanet == _Jupiter;
      p.mLength = 5;
      return p;
    };
    s.openList = [this](const QString& name, bool readOnly, int index, bool mod) {
      mOpened.push_back({QFileInfo(name).fileName(), readOnly, index, mod});
    };
    // Only the measurement kind gets services; the test of a kind without a list window relies on
    // the others having none.
    SetRecordChooserServices(TRecordChooserKind::Measurements, s);
  }
  void TearDown() override {
    // The installed functions hold this fixture's address, so they must go before the fixture is
    // destroyed.
    SetFileDialogHook(nullptr);
    SetDataPathProvider(nullptr);
    SetRecordChooserServices(TRecordChooserKind::Measurements, {});
  }

  frametest::ProgramFolder mProgram;
  testutil::TempFolder mData;
  TClassConfig mConfig{false, false};
  // One list of chosen names for each time the dialog opens, taken from the front.
  std::deque<QStringList> mAnswers;
  std::vector<TFileDialogRequest> mRequests;
  QStringList mProbed;
  std::vector<Opened> mOpened;
};

TEST_F(FileChoosers, ListingOpensTheChosenFilesInNameOrderAndRemembersTheLast) {
  for (const char* n : {"b.mea", "A.mea", "c.mea"}) ASSERT_TRUE(mData.write(n, "x"));
  // The configuration keeps the path relative to the data folder and with backslashes, while the
  // dialog must receive a full path with forward slashes.
  mConfig.Data(_Jupiter).mListingConfig->mMeasurementsFileNameRelativ_WIDE = QStringLiteral("old\\last.mea");
  // The names are given out of order on purpose; the lists must open as A, b, c.
  mAnswers.push_back({"b.mea", "A.mea", "c.mea"});
  ChooseRecordFiles(nullptr, mConfig, TRecordChooserKind::Measurements, false);
  ASSERT_EQ(mRequests.size(), 1u);
  EXPECT_EQ(mRequests[0].mFileName, mData.file("old/last.mea"));
  EXPECT_EQ(mRequests[0].mInitialFolder, mData.file("old"));
  EXPECT_TRUE(mRequests[0].mFileMustExist);
  EXPECT_EQ(mRequests[0].mTitle, QStringLiteral("Open measurement files"));
  ASSERT_EQ(mOpened.size(), 3u);
  EXPECT_EQ(mOpened[0].name, QStringLiteral("A.mea"));
  EXPECT_EQ(mOpened[1].name, QStringLiteral("b.mea"));
  EXPECT_EQ(mOpened[2].name, QStringLiteral("c.mea"));
  EXPECT_TRUE(mOpened[0].readOnly);
  // The probe reports 5 records, so the list opens at index 4, the last one.
  EXPECT_EQ(mOpened[0].recordIndex, 4);
  EXPECT_TRUE(mOpened[0].withModData);
  // The last list opened is remembered, not the last name in the answer by position.
  EXPECT_EQ(mConfig.Data(_Jupiter).mListingConfig->mMeasurementsFileNameRelativ_WIDE, QStringLiteral("c.mea"));
}

TEST_F(FileChoosers, NewEntriesAddTheExtensionAskAndUseDosNamesForOldKinds) {
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbYes);
  boxes.ThenClick(tkbYes);
  // "new" has no extension and becomes new.mea. "NEWFILENAME.MES" belongs to an old kind, so its
  // base name is cut to eight characters, NEWFILEN.MES, before the question is asked.
  mAnswers.push_back({"new", "NEWFILENAME.MES"});
  ChooseRecordFiles(nullptr, mConfig, TRecordChooserKind::Measurements, true);
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_TRUE(boxes.seen()[0].text.contains(mData.file("new.mea")));
  EXPECT_TRUE(boxes.seen()[1].text.contains(mData.file("NEWFILEN.MES")));
  ASSERT_EQ(mOpened.size(), 2u);
  EXPECT_EQ(mOpened[1].name, QStringLiteral("NEWFILEN.MES"));
  EXPECT_FALSE(mOpened[0].readOnly);
  EXPECT_FALSE(mOpened[0].withModData);
}

TEST_F(FileChoosers, NoReturnsToTheDialogAndCancelEndsEverything) {
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbNo);
  // No on a.mea brings the dialog back, which makes the second request. Cancel on b.mea ends the
  // whole action, so c.mea is not opened and no third dialog appears.
  boxes.ThenClick(tkbCancel);
  mAnswers.push_back({"a.mea"});
  mAnswers.push_back({"b.mea", "c.mea"});
  ChooseRecordFiles(nullptr, mConfig, TRecordChooserKind::Measurements, true);
  EXPECT_EQ(mRequests.size(), 2u);
  EXPECT_TRUE(mOpened.empty());
  // The probe is what creates files here, so an empty list shows that nothing was made on disk.
  EXPECT_TRUE(mProbed.isEmpty());
}

TEST_F(FileChoosers, FileOfAnotherBodyIsRefusedWithAnError) {
  ASSERT_TRUE(mData.write("saturn.mea", "x"));
  ASSERT_TRUE(mData.write("good.mea", "x"));
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  // The refused file comes first, which shows that the error skips that file only and the next one
  // still opens.
  mAnswers.push_back({"saturn.mea", "good.mea"});
  ChooseRecordFiles(nullptr, mConfig, TRecordChooserKind::Measurements, false);
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].ikon, tkiError);
  EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("Saturn")));
  ASSERT_EQ(mOpened.size(), 1u);
  EXPECT_EQ(mOpened[0].name, QStringLiteral("good.mea"));
}

TEST_F(FileChoosers, KindWithoutItsListWindowDoesNothing) {
  ChooseRecordFiles(nullptr, mConfig, TRecordChooserKind::Selections, false);
  EXPECT_TRUE(mRequests.empty());
}

TEST_F(FileChoosers, TextViewerOpensTheChosenFileReadOnlyInTheFrame) {
  ASSERT_TRUE(mData.write("notes/n.txt", "hello\n"));
  QMdiArea mdi;
  mAnswers.push_back({"notes/n.txt"});
  TextViewerClick(nullptr, mConfig, &mdi);
  ASSERT_EQ(mRequests.size(), 1u);
  EXPECT_EQ(mRequests[0].mInitialFolder, mConfig.GetDataPath());  // first time: the body's data folder
  // The name is stored relative to the data folder with backslashes, the same form the listing
  // uses.
  EXPECT_EQ(mConfig.Data(_Jupiter).mTextViewFileNameRelativ_WIDE, QStringLiteral("notes\\n.txt"));
  ASSERT_EQ(mdi.subWindowList().size(), 1);
  // The MDI area wraps the view in a sub-window, so the view itself is that sub-window's inner
  // widget.
  auto* view = qobject_cast<TDialogTextView*>(mdi.subWindowList().first()->widget());
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->isWindow());  // a child window of the frame
  EXPECT_TRUE(view->IsReadOnly());
  EXPECT_EQ(view->Text(), QStringLiteral("hello\n"));

  mAnswers.push_back({"notes/n.txt"});
  TextViewerClick(nullptr, mConfig, &mdi);
  // The second time the remembered path is split: its folder becomes the start folder and the bare
  // file name the proposal.
  EXPECT_EQ(mRequests[1].mInitialFolder, mData.file("notes"));
  EXPECT_EQ(mRequests[1].mFileName, QStringLiteral("n.txt"));
}

}  // namespace
