/*
 * Clicks through the dialogs for observing places and image stamps and the ephemeris window's
 * places button, then checks the lists behind them. The base fixture fills a list with four places
 * and answers file dialogs from a hook, so saving and loading run unattended. The derived fixture
 * publishes that list through a global pointer and opens a window that reaches it there. Answers
 * must be set up before the click that needs them, because questions open while the command is
 * still running.
 */
#include <gtest/gtest.h>

#include "astro/config_ephem.h"
#include "base/ui/file_dialog.h"
#include "base/ui/string_input_query.h"
#include "ephemwin/ui/ephemeris_window.h"
#include "ephemwin/ui/place_and_stamp_dialogs.h"
#include "frame_test_util.h"
#include "platform/format_settings.h"
#include "settings/config.h"
#include "settings/image_stamps.h"
#include "settings/observing_places.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {

class PlaceDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDecimalSeparator(QLatin1Char('.'));
    // Index -1 appends, and longitude comes before latitude. The tests count on this order: Berlin
    // 0, Greenwich 1, Paris 2, Rome 3.
    mPlaces.StorePlace(-1, 13.5, 52.5, QStringLiteral("Berlin"));
    mPlaces.StorePlace(-1, -0.5, 51.5, QStringLiteral("Greenwich"));
    mPlaces.StorePlace(-1, 2.25, 48.75, QStringLiteral("Paris"));
    mPlaces.StorePlace(-1, 12.5, 41.75, QStringLiteral("Rome"));
    SetFileDialogHook([this](TFileDialogRequest& r) {
      // Copied before mFiles is filled in, so the record shows the request as the dialog made it.
      mRequests.push_back(r);
      // An empty mAnswer plays the user who cancels; otherwise it is the one file chosen.
      if (mAnswer.isEmpty()) return false;
      r.mFiles = {mAnswer};
      return true;
    });
  }
  void TearDown() override {
    // The hook captured this fixture, so it must be gone before the fixture is destroyed.
    SetFileDialogHook(nullptr);
    platform::SetDecimalSeparator(QChar());
  }
  static QStringList Items(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }

  // Declared first, so it is constructed before the configuration and the places and destroyed
  // after them.
  frametest::ProgramFolder mFolder;
  TClassConfig mConfig{false, false};
  TClassObservingPlaces mPlaces{false};
  testutil::TempFolder mDir;
  QString mAnswer;
  std::vector<TFileDialogRequest> mRequests;
};

}  // namespace

TEST_F(PlaceDialogs, ListsPlacesAndDeletesExactlyTheSelected) {
  TDialogObservationalPlaces d(nullptr, &mConfig, mPlaces);
  QString lon, lat;
  mConfig.GetTextFromGeographicLongitude(-0.5, lon);
  mConfig.GetTextFromGeographicLatitude(51.5, lat);
  EXPECT_EQ(d.ListBox()->item(1)->text(), QStringLiteral("Greenwich (%1, %2)").arg(lon, lat));
  EXPECT_FALSE(d.DeleteButton()->isEnabled());
  // Selected out of order: the third, then the first.
  d.ListBox()->item(2)->setSelected(true);
  // This needs a list box that keeps the earlier selection when another row is added.
  d.ListBox()->item(0)->setSelected(true);
  EXPECT_TRUE(d.DeleteButton()->isEnabled());
  d.DeleteButton()->click();
  // Removing index 0 and then index 2 without allowing for the shift would drop Rome and keep
  // Paris, so these names prove that the right rows went.
  EXPECT_EQ(mPlaces.Names(), QStringList({"Greenwich", "Rome"}));
  EXPECT_EQ(mPlaces.mData.mObservingPlacesListCount, 2);
  EXPECT_EQ(d.ListBox()->count(), 2);
  EXPECT_FALSE(d.DeleteButton()->isEnabled());
}

TEST_F(PlaceDialogs, SaveAndLoadThroughTheFileDialogsReportFailures) {
  TDialogObservationalPlaces d(nullptr, &mConfig, mPlaces);
  mAnswer = mDir.file(QStringLiteral("mine"));
  d.SaveButton()->click();
  ASSERT_EQ(mRequests.size(), 1u);
  EXPECT_EQ(mRequests[0].mMode, TFileDialogRequest::SaveFile);
  // The answer was "mine" without an extension; the dialog has to append the configured one.
  const QString saved =
      mDir.file(QStringLiteral("mine.") + mConfig.GetIDString(_DlgObservingPlacesObservingPlacesFileExt));
  ASSERT_TRUE(QFile::exists(saved)) << saved.toStdString();

  // A separate list, so equal names after loading show that the places travelled through the file.
  TClassObservingPlaces other(false);
  TDialogObservationalPlaces d2(nullptr, &mConfig, other);
  mAnswer = saved;
  d2.LoadButton()->click();
  EXPECT_EQ(other.Names(), mPlaces.Names());
  EXPECT_EQ(d2.ListBox()->count(), 4);

  // A file of another kind: the box names the file and the reason; the list stays.
  ASSERT_TRUE(mDir.write(QStringLiteral("stamps.icl"), "\x07**ICL**\x01\0\0\0\0\0\0\0"));
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  mAnswer = mDir.file(QStringLiteral("stamps.icl"));
  d2.LoadButton()->click();
  // The box of a failed load is waited for here, whereas SaveToFile below must have shown its box
  // by the time it returns.
  ASSERT_TRUE(testutil::WaitFor([&] { return boxes.done(); }));
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("stamps.icl")));
  EXPECT_TRUE(boxes.seen()[0].text.contains(mConfig.GetIDString(_ListFileReasonWrongContents)));
  EXPECT_EQ(other.Count(), 4);

  // A folder that does not exist cannot be written.
  frametest::BoxAnswerer saveBoxes;
  saveBoxes.ThenClick(tkbOK);
  EXPECT_FALSE(d2.SaveToFile(mDir.file(QStringLiteral("missing/places.obs"))));
  ASSERT_EQ(saveBoxes.seen().size(), 1u);
  EXPECT_TRUE(saveBoxes.seen()[0].text.contains(mConfig.GetIDString(_ListFileReasonNotWritten)));
}

TEST_F(PlaceDialogs, StampDialogShowsNamesAlone) {
  TClassImageStamps stamps(false);
  stamps.StoreStamp(-1, QStringLiteral("Date"), QStringLiteral("{\\rtf1 <DateUT [yyyy-mm-dd]>}"));
  // A stamp without text is still listed, because the box shows only the name.
  stamps.StoreStamp(-1, QStringLiteral("CM"), QString());
  TDialogImageStamps d(nullptr, &mConfig, stamps);
  EXPECT_EQ(Items(d.ListBox()), QStringList({"Date", "CM"}));
  EXPECT_EQ(d.windowTitle(), mConfig.GetIDString(_DlgImageStamps01));
  // Ctrl+A selects all; Delete empties the list.
  QKeyEvent ctrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  // The key goes to the dialog and not to its list box, so the dialog itself has to handle it.
  // sendEvent returns after delivery, so the selection is in place before Delete is clicked.
  QApplication::sendEvent(&d, &ctrlA);
  d.DeleteButton()->click();
  EXPECT_EQ(stamps.Count(), 0);
}

// The ephemeris window's places button.
class EphemerisPlaces : public PlaceDialogs {
 protected:
  void SetUp() override {
    PlaceDialogs::SetUp();
    // The list is filled and published before the window is built. TearDown goes the other way and
    // destroys the window before it clears the pointer.
    GlobalObservingPlaces = &mPlaces;
    TEphemData& d = mConfig.Data(_Jupiter).mEphemConfig->mData;
    // This site matches none of the four places, so a later -0.5 and 51.5 must come from the menu
    // item.
    d.mJD = 2460431.5, d.mGLongDeg = 15.0, d.mGLatDeg = 50.0;
    mWindow = std::make_unique<TDialogEphemeriden>(nullptr, mConfig, _Jupiter, _PlanetEarth, false);
    mWindow->show();
  }
  void TearDown() override {
    mWindow.reset();
    GlobalObservingPlaces = nullptr;
    PlaceDialogs::TearDown();
  }
  std::unique_ptr<TDialogEphemeriden> mWindow;
};

TEST_F(EphemerisPlaces, PopupListsThePlacesAndAnItemSetsTheSite) {
  ASSERT_TRUE(mWindow->ButtonObservingPlaces->isEnabled());
  mWindow->ButtonObservingPlaces->click();
  QMenu* menu = mWindow->PopupMenuObservingPlaces();
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  // Two commands, a separator and four places: place i sits at action 3 + i, which makes action 4
  // Greenwich.
  ASSERT_EQ(actions.size(), 2 + 1 + 4);
  EXPECT_EQ(actions[0]->text(), mConfig.GetIDString(_DlgCommandSaveObservingPlace));
  EXPECT_TRUE(actions[2]->isSeparator());
  EXPECT_TRUE(actions[4]->text().startsWith(QStringLiteral("Greenwich (")));
  EXPECT_TRUE(actions[4]->text().contains(QStringLiteral(" | ")));
  actions[4]->trigger();
  menu->hide();
  double lon = 0, lat = 0;
  ASSERT_TRUE(mWindow->GetGeographicPosition(lon, lat));
  EXPECT_NEAR(lon, -0.5, 1e-9);
  EXPECT_NEAR(lat, 51.5, 1e-9);
  // The new site must reach the ephemeris calculation too, not only the position that the window
  // reports.
  EXPECT_NEAR(mWindow->Ephem().mParameter->mLgeoDeg, -0.5, 1e-9);
}

TEST_F(EphemerisPlaces, SaveCommandAsksTheNameBelowTheButtonAndReplacesAfterYes) {
  mWindow->SetGeographicPosition(7.25, 46.5, true);
  // Stored as index 4 behind the first "Rome" at index 3, so the test can tell which of the two is
  // replaced.
  mPlaces.StorePlace(-1, 1, 1, QStringLiteral("Rome"));  // two of that name now
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbNo);
  boxes.ThenClick(tkbYes);
  QStringList shown;
  int answered = 0;
  // The save command returns only after its questions are answered, so a timer has to answer them
  // from inside the modal event loop.
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* q = qobject_cast<TDialogStringInputQuery*>(QApplication::activeModalWidget());
    // The cast gives null while a message box is active, which leaves that box to the BoxAnswerer.
    // The property keeps a later 5 ms tick from answering the same query twice.
    if (!q || q->property("answered").toBool()) return;
    q->setProperty("answered", true);
    // Read before the text is overwritten below, so it holds what the query offered by itself.
    shown << q->EditString()->text();
    if (answered++ == 0) {
      const QPoint below =
          mWindow->ButtonObservingPlaces->mapToGlobal(QPoint(0, mWindow->ButtonObservingPlaces->height()));
      EXPECT_EQ(q->pos().y(), below.y());  // the window system may move it sideways
    }
    q->EditString()->setText(QStringLiteral("Rome"));
    q->OkButton()->click();
  });
  timer.start(5);
  mWindow->CommandSaveObservingPlaceClick();
  EXPECT_EQ(shown, QStringList({"", "Rome"}));  // No asks again with the rejected name
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(boxes.seen()[0].focusedButton, mConfig.GetIDString(_MessageBoxNo));  // No is the default
  EXPECT_EQ(boxes.seen()[0].ikon, tkiWarning);
  // Still the four places and the second "Rome": Yes replaced an entry and added none.
  ASSERT_EQ(mPlaces.Count(), 5);
  EXPECT_EQ(mPlaces.Place(3)->mData.mGeoLongitudeDeg, 12.5);  // the earlier "Rome" stays
  EXPECT_NEAR(mPlaces.Place(4)->mData.mGeoLongitudeDeg, 7.25, 1e-9);
  EXPECT_NEAR(mPlaces.Place(4)->mData.mGeoLatitudeDeg, 46.5, 1e-9);
}

TEST_F(EphemerisPlaces, CommandsDoNothingWithoutTheProgramList) {
  // mPlaces keeps its four entries; only the pointer is gone, so the commands have to check the
  // pointer itself.
  GlobalObservingPlaces = nullptr;
  mWindow->CommandSaveObservingPlaceClick();  // no question opens
  mWindow->CommandLoadObservingPlaceClick();
  mWindow->ObservingPlaceItemClick(0);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
