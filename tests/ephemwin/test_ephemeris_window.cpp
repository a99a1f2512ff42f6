/*
 * Drives the ephemeris window and its central-meridian dialog through real widgets and compares
 * what they show with values from the engine or worked out by hand. The fixture gives each test a
 * configuration with one moment and place stored for the bodies; Open builds a window from it, and
 * the tests then type, click or send keys and read back edits, results and settings. Drawing goes
 * on while the event loop runs, so tests that need a finished picture wait for it. Animation tests
 * stop the timer and call the tick handler themselves. The window works on settings of its own, so
 * some tests destroy it before they look at the global configuration.
 */
#include <gtest/gtest.h>

#include <QScreen>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <cmath>

#include "frame_test_util.h"
#include "settings/config.h"
#include "astro/central_meridian_times.h"
#include "astro/config_ephem.h"
#include "astro/ephemeris_engine.h"
#include "base/edit_mask.h"
#include "base/string_id.h"
#include "base/text_format.h"
#include "ephemwin/ephemeris_texts.h"
#include "ephemwin/ui/cm_transit_dialog.h"
#include "ephemwin/ui/ephemeris_window.h"
#include "imaging/image_io.h"
#include "platform/format_settings.h"
#include "settings/ui/help_window.h"

namespace {

// Julian days begin at noon, so midnight UT ends in .5, and 21.5 / 24 adds the time of day. The
// moment is a whole minute, which the time edits can show without rounding.
constexpr double kJD = 2460431.5 + 21.5 / 24.0;  // 2024-05-01 21:30 UT

class EphemerisWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests type and compare numbers such as "123.4", so the separator must not depend on the
    // locale of the machine.
    platform::SetDecimalSeparator(QLatin1Char('.'));
    // The loop relies on the body enumerators running without a gap from _Sun to _Pluto. The place
    // stored here is the one the mask test reads back as 15 and 50 degrees.
    for (int p = _Sun; p <= _Pluto; ++p) {
      TEphemData& d = mConfig.Data(p).mEphemConfig->mData;
      d.mJD = kJD, d.mGLongDeg = 15.0, d.mGLatDeg = 50.0;
    }
  }
  // The separator is set through a free function and not through a fixture member, so it would
  // outlast the test if it were left at the dot.
  void TearDown() override { platform::SetDecimalSeparator(QChar()); }

  // The page goes into the stored settings before the constructor runs, so the window opens on it
  // as it would for a user. The caller owns the window, and letting go of the pointer destroys it.
  std::unique_ptr<TDialogEphemeriden> Open(TPlanet body, int page = 0) {
    mConfig.Data(body).mEphemConfig->mData.mActivePage = page;
    auto w = std::make_unique<TDialogEphemeriden>(nullptr, mConfig, body, _PlanetEarth, false);
    w->resize(1000, 700);
    w->show();
    return w;
  }
  // Both conditions are needed: a window that has not begun its first drawing is not busy either,
  // and an earlier picture is still there while the next one is being drawn.
  static bool WaitForPicture(const TDialogEphemeriden& w) {
    return testutil::WaitFor([&] { return !w.PictureBusy() && !w.Picture().isNull(); });
  }
  // sendEvent delivers at once, so a test can check the effect on the next line. The events carry
  // no text, only key and modifiers, so a line edit has nothing to insert.
  static void Key(QWidget* target, int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, m);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, m);
    QApplication::sendEvent(target, &release);
  }

  // Declared before mConfig, so the folder is made first and removed last, and it exists for the
  // whole life of the configuration.
  frametest::ProgramFolder mFolder;
  TClassConfig mConfig{false, false};
};

TEST_F(EphemerisWindow, OpensForEveryBodyWithTheEnginesTextsAndAPicture) {
  for (int b = _Sun; b <= _Pluto; ++b) {
    auto w = Open(TPlanet(b), 3);
    double jd = 0;
    ASSERT_TRUE(w->GetJDFromUTEdits(jd)) << b;
    EXPECT_NEAR(jd, kJD, 1e-4) << b;  // the edits keep tenths of a minute
    // The engine gets the moment read back from the edits, not kJD. Both sides then start from the
    // same rounded value, and the texts can be compared exactly.
    TClassEphem e(TPlanet(b), jd, 15.0, 50.0, _PlanetEarth, true);
    EXPECT_EQ(w->Results_ZM->toPlainText(), GetCentralMeridianText(*e.mParameter, w->Config())) << b;
    EXPECT_FALSE(w->Koordinaten->text().isEmpty()) << b;
    ASSERT_TRUE(WaitForPicture(*w)) << b;
    EXPECT_EQ(w->Picture().size(), w->PlanetenbildCanvas->size());
    EXPECT_DOUBLE_EQ(w->DrawnJD(), jd);
    EXPECT_FALSE(w->InfoZM1->text().isEmpty()) << b;
    // The range test relies on the order of the enumerators: Jupiter to Neptune count as bodies
    // with a moon page, Mars is added by hand, and the Sun, the Moon, Mercury, Venus and Pluto
    // have none.
    const bool moons = b == _Mars || (b >= _Jupiter && b <= _Neptune);
    EXPECT_EQ(w->PageControl->isTabVisible(w->PageControl->indexOf(w->Mondkoordinaten)), moons) << b;
    // isHidden() asks whether the button itself was hidden. isVisible() would also be false when
    // the button merely lies on a tab page that is not in front.
    EXPECT_EQ(!w->UT_ZM_3->isHidden(), b == _Jupiter || b == _Saturn) << b;
    EXPECT_EQ(!w->UT_ZM_1->isHidden(), b != _Moon) << b;
  }
}

// Texts that need more room than the window shows widen the window as far
// as the screen allows (scroll bars only beyond that), and Help and Close
// stay in view below the scrolling controls.
TEST_F(EphemerisWindow, GrowsToItsTextsAsFarAsTheScreenAllows) {
  auto w = Open(_Jupiter);
  ASSERT_TRUE(testutil::WaitFor([&] { return w->isVisible(); }));
  // Open made the window 1000 wide. Starting again from 500 gives the wait below a width that the
  // growth has to exceed.
  w->resize(500, 400);
  w->SetRealtime->click();
  const int room = w->screen()->availableGeometry().width();
  ASSERT_TRUE(testutil::WaitFor([&] { return w->width() > 500; }));
  EXPECT_LE(w->width(), room);
  // A widget's geometry is relative to its parent, so the button is mapped into window coordinates
  // first. contains() then holds only if the whole button lies inside.
  const QRect close(w->ButtonClose->mapTo(w.get(), QPoint(0, 0)), w->ButtonClose->size());
  EXPECT_TRUE(w->rect().contains(close));
}

TEST_F(EphemerisWindow, AnimationRunsAMinuteOfTicksWithoutStalling) {
  auto w = Open(_Jupiter, 3);
  ASSERT_TRUE(WaitForPicture(*w));
  double start = 0;
  ASSERT_TRUE(w->GetJDFromUTEdits(start));
  w->StartAnimation(_ForwardHigh);
  // With the timer left running, processEvents() in the loop could deliver extra ticks, and one
  // pass could move the time by more than one step.
  w->AniTimer->stop();  // the test is the clock: 1500 ticks of 40 ms
  EXPECT_TRUE(w->UTMaskEdit->isReadOnly());
  int advanced = 0;
  double last = start;
  for (int tick = 0; tick < 1500; ++tick) {
    w->AniTimerTimer();
    // Gives the window a chance to finish a drawing between ticks; while it is drawing, a tick
    // leaves the time as it is.
    QCoreApplication::processEvents();
    double now = 0;
    ASSERT_TRUE(w->GetJDFromUTEdits(now));
    // An unchanged time marks a dropped tick. A tick that counts must move by exactly one step of
    // 1/144 day, which is 10 minutes, however many were dropped before it.
    if (now != last) {
      EXPECT_NEAR(now - last, 1.0 / 144.0, 1e-6);
      ++advanced;
      last = now;
    }
  }
  // Ticks that fell into a drawing were dropped, but the animation moved on.
  EXPECT_GT(advanced, 0);
  // Dropped ticks are not made up for later: 36 accepted ticks, for example, move the time by 36 /
  // 144 = 0.25 day, or 6 hours.
  EXPECT_NEAR(last, start + advanced / 144.0, 1e-4);
  // The last accepted tick may still be drawing when the loop ends, so DrawnJD() is compared only
  // after that has finished.
  ASSERT_TRUE(testutil::WaitFor([&] { return !w->PictureBusy(); }));
  EXPECT_NEAR(w->DrawnJD(), last, 1e-6) << "the picture shows the newest moment";
  w->AniStopClick();
  EXPECT_FALSE(w->UTMaskEdit->isReadOnly());
  EXPECT_EQ(w->AnimationMode(), _NoAnimation);
}

TEST_F(EphemerisWindow, RealTimeFollowsTheClock) {
  auto w = Open(_Mars);
  double clock = 2460500.25;
  // The lambda holds the variable by reference, so raising clock in the loop is what the window
  // sees as time passing. The variable has to outlive the window's use of it.
  w->SetClock([&] { return clock; });
  w->StartAnimation(_RealTime);
  // 6000 ms is a tenth of a minute, the smallest step the time edit can show.
  EXPECT_EQ(w->AniTimer->interval(), 6000);
  w->AniTimer->stop();
  for (int tick = 0; tick < 10; ++tick) {
    // Ten ticks of 6 seconds move the clock by one minute, from 18:00 to 18:01 UT.
    clock += 6.0 / 86400.0;
    w->AniTimerTimer();
  }
  double jd = 0;
  ASSERT_TRUE(w->GetJDFromUTEdits(jd));
  EXPECT_NEAR(jd, clock, 1.0 / 14400.0);  // shown to a tenth of a minute
}

TEST_F(EphemerisWindow, StepsByTheChosenIntervalOnlyWithoutAnimation) {
  auto w = Open(_Saturn);
  double jd0 = 0, jd = 0;
  ASSERT_TRUE(w->GetJDFromUTEdits(jd0));
  // Ctrl steps 10 minutes, Alt one minute and Ctrl with Shift a whole day. Some rows add
  // KeypadModifier, because the plus and minus keys of the number pad have to work as well.
  const struct {
    int key;
    Qt::KeyboardModifiers m;
    double days;
  } keys[] = {{Qt::Key_Plus, Qt::ControlModifier, 1.0 / 144.0},
              {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, -1.0 / 144.0},
              {Qt::Key_Plus, Qt::AltModifier | Qt::KeypadModifier, 1.0 / 1440.0},
              {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 1.0},
              {Qt::Key_Minus, Qt::ControlModifier | Qt::ShiftModifier, -1.0}};
  // The steps add up on one window: +10, -10 and +1 minute, then a day forth and back, leave it
  // one minute after jd0. MinDec1 takes that minute off again.
  double expected = jd0;
  for (const auto& k : keys) {
    Key(w.get(), k.key, k.m);
    expected += k.days;
    ASSERT_TRUE(w->GetJDFromUTEdits(jd));
    EXPECT_NEAR(jd, expected, 1e-5);
  }
  w->MinDec1->click();
  ASSERT_TRUE(w->GetJDFromUTEdits(jd));
  EXPECT_NEAR(jd, expected - 1.0 / 1440.0, 1e-5);
  // While an animation runs, the step buttons must leave the time alone. Its timer is stopped so
  // that no tick can change the time between the two readings.
  w->StartAnimation(_BackLo);
  w->AniTimer->stop();
  double during = 0;
  ASSERT_TRUE(w->GetJDFromUTEdits(during));
  w->MinInc10->click();
  ASSERT_TRUE(w->GetJDFromUTEdits(jd));
  // Exact equality is right here, since both values are read from the same untouched texts.
  EXPECT_EQ(jd, during);
}

TEST_F(EphemerisWindow, TransitDialogListsTheCentralMeridianSearch) {
  auto w = Open(_Jupiter);
  const TClassEphemeridenParameter& p = *w->Ephem().mParameter;
  TDialogUTfuerZM dialog(w.get(), w->Config(), w->Ephem(), 2);
  dialog.ZM_Input->setText(QStringLiteral("123.4"));
  // The expected values come from the same search, run once forwards and once backwards from the
  // window's moment, for system 2 as in the dialog's last argument.
  const double next = JDOfCentralMeridian(_Jupiter, p.mLgeoDeg, p.mBgeoDeg, p.mJd, 123.4, 2, true, _PlanetEarth);
  const double previous = JDOfCentralMeridian(_Jupiter, p.mLgeoDeg, p.mBgeoDeg, p.mJd, 123.4, 2, false, _PlanetEarth);
  EXPECT_DOUBLE_EQ(dialog.mJD_Folgend, next);
  EXPECT_DOUBLE_EQ(dialog.mJD_Vorangehend, previous);
  EXPECT_GT(next, p.mJd);
  EXPECT_LT(previous, p.mJd);
  EXPECT_EQ(dialog.UT_folgend->text(),
            w->Config().GetDatumStr(next) + QStringLiteral("  ") + w->Config().GetUTStr(next));
  // Finding both transits is not enough: OK stays off until one of them has been chosen.
  EXPECT_FALSE(dialog.OK_Button->isEnabled());
  dialog.Nimm_UT_vorangehendClick();
  EXPECT_TRUE(dialog.OK_Button->isEnabled());
  dialog.ZM_Input->setText(QStringLiteral("359.995"));  // out of range: the choice is off
  EXPECT_FALSE(dialog.OK_Button->isEnabled());
  EXPECT_FALSE(dialog.Nimm_UT_folgend->isEnabled());
  dialog.ZM_Input->setText(QStringLiteral("123.4"));
  EXPECT_FALSE(dialog.OK_Button->isEnabled());
  // The handler is called directly because click() does nothing on a disabled button.
  dialog.OK_ButtonClick();  // the earlier choice stays checked: accepting still works
  ASSERT_TRUE(dialog.mSelectedJDGueltig);
  EXPECT_DOUBLE_EQ(dialog.mSelectedJD, previous);
  EXPECT_DOUBLE_EQ(w->Settings().mData.mZMfuerUTBerechnung, 123.4);
  w->SetJD(dialog.mSelectedJD, true);
  // remainder() folds the difference into -180 to 180, so a difference of 359.95 counts as -0.05
  // and a transit close to the zero meridian would not fail.
  EXPECT_NEAR(std::remainder(w->Ephem().mParameter->mL2Deg - 123.4, 360.0), 0.0, 0.1);
}

TEST_F(EphemerisWindow, TransitDialogRangesByBody) {
  auto mars = Open(_Mars);
  TDialogUTfuerZM m(mars.get(), mars->Config(), mars->Ephem(), 1);
  // For Mars the range starts at 0 and takes in 359.99. The value 359.995 is refused although it
  // is below 360, so the limit is not simply a full circle.
  const struct {
    const char* text;
    bool valid;
  } marsCases[] = {{"359.99", true}, {"359.995", false}, {"-1", false}, {"abc", false}, {"0", true}};
  for (const auto& c : marsCases) {
    m.ZM_Input->setText(QLatin1String(c.text));
    EXPECT_EQ(m.IsZMInputValid(), c.valid) << c.text;
  }
  auto moon = Open(_Moon);
  TDialogUTfuerZM d(moon.get(), moon->Config(), moon->Ephem(), 1);
  // The Moon's longitudes are signed: -90, refused for a planet in kind with the -1 above, is
  // valid here, while 200 is too large.
  d.ZM_Input->setText(QStringLiteral("-90"));
  EXPECT_TRUE(d.IsZMInputValid());
  d.ZM_Input->setText(QStringLiteral("200"));
  EXPECT_FALSE(d.IsZMInputValid());
}

TEST_F(EphemerisWindow, EscInTheEditsFollowsTheCloseWithEscSetting) {
  for (bool closeWithEsc : {false, true}) {
    mConfig.mGlobalData9.mCloseWindowWithESCKey = closeWithEsc;
    auto w = Open(_Mars);
    for (QLineEdit* e : {w->DateUTMaskEdit, w->UTMaskEdit, w->GLMaskEdit}) {
      // An earlier pass may have closed the window. Closing only hides it here, the unique_ptr
      // still owns it, and so it can be shown again for the next edit.
      w->show();
      e->setFocus();
      Key(e, Qt::Key_Escape);
      EXPECT_EQ(w->isVisible(), !closeWithEsc) << closeWithEsc;
    }
    // A running animation is stopped by Esc first, whatever the setting.
    w->show();
    w->StartAnimation(_ForwardLo);
    Key(w->DateUTMaskEdit, Qt::Key_Escape);
    EXPECT_EQ(w->AnimationMode(), _NoAnimation);
    EXPECT_TRUE(w->isVisible());
  }
}

// Shift with the key right of P (it types "[" on an English keyboard, "{"
// with Shift) opens the window's help as F1 does, found by its place on the
// keyboard on every layout; a key the program sends itself counts by its text.
TEST_F(EphemerisWindow, ShiftAndTheLeftBracketKeyOpenTheHelp) {
  // The shipped pages, beside the program as the build puts them.
  ASSERT_TRUE(QFile::link(QDir(QStringLiteral(TALISKOR_TEST_DATA_DIR "/../../resources/_help")).absolutePath(),
                          mFolder.path() + QStringLiteral("_help")));
  QStringList opened;
  // Takes the place of the browser, so a help request is only noted by its file name. Returning
  // true reports that the page was opened.
  SetHelpBrowserLauncher([&](const QUrl& url) {
    opened << url.fileName();
    return true;
  });
  auto w = Open(_Jupiter);
  // The key's place as the platform reports it (0: no place, a key the
  // program made), and 17, the place of "8" where a German layout types "[".
#if defined(Q_OS_WIN)
  const quint32 rightOfP = 0x1A, eight = 0x09;
#else
  // Under X11 and Wayland a keycode is the kernel's key number plus 8, giving 34 and 17. Windows
  // reports the scan code itself.
  const quint32 rightOfP = 26 + 8, eight = 9 + 8;
#endif
  const struct {
    const char* what;
    int key;
    quint32 place;
    Qt::KeyboardModifiers modifiers;
    bool help;
  } cases[] = {
      {"English layout", Qt::Key_BraceLeft, rightOfP, Qt::ShiftModifier, true},
      {"German layout: Shift+Ü", Qt::Key_Udiaeresis, rightOfP, Qt::ShiftModifier, true},
      {"French layout: Shift+dead circumflex", Qt::Key_Dead_Diaeresis, rightOfP, Qt::ShiftModifier, true},
      {"German layout: the brace typed on another key", Qt::Key_BraceLeft, eight, Qt::ShiftModifier, false},
      {"the key without Shift", Qt::Key_BracketLeft, rightOfP, Qt::NoModifier, false},
      {"the key with Ctrl", Qt::Key_BracketLeft, rightOfP, Qt::ControlModifier, false},
      {"a made key: [", Qt::Key_BracketLeft, 0, Qt::ShiftModifier, true},
      {"a made key: {", Qt::Key_BraceLeft, 0, Qt::ShiftModifier, true},
      {"a made key: Ctrl+[", Qt::Key_BracketLeft, 0, Qt::ControlModifier, false},
  };
  for (const auto& c : cases) {
    opened.clear();
    // This constructor is used instead of Key() because it carries the native scan code. The event
    // goes to an edit, so the test also shows that the help key gets through while the user is
    // typing.
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.place, 0, 0);
    QApplication::sendEvent(w->DateUTMaskEdit, &press);
    QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, c.place, 0, 0);
    QApplication::sendEvent(w->DateUTMaskEdit, &release);
    EXPECT_EQ(opened.size(), c.help ? 1 : 0) << c.what;
  }
  // The first launcher refers to the local list opened, so it has to be replaced before the list
  // goes out of scope.
  SetHelpBrowserLauncher([](const QUrl&) { return true; });
}

TEST_F(EphemerisWindow, SettingsReachTheGlobalConfigurationOnClosing) {
  mConfig.Data(_Moon).mEphemConfig->mData.mPlanetentextur_anzeigen = true;
  mConfig.Data(_Moon).mEphemConfig->mData3.mImageWidth = 777;
  {
    auto w = Open(_Moon);
    // The flag was stored as true, yet the box opens unchecked, and it is this state that the
    // global configuration holds after closing.
    EXPECT_FALSE(w->TexturDarstellen->isChecked());
    w->Settings().mData3.mImageWidth = 123;  // the image-sequence part stays behind
    w->SetJD(kJD + 1.0, false);
  }
  const TClassConfigEphem& s = *mConfig.Data(_Moon).mEphemConfig;
  EXPECT_FALSE(s.mData.mPlanetentextur_anzeigen);
  EXPECT_NEAR(s.mData.mJD, kJD + 1.0, 1e-4);
  EXPECT_EQ(s.mData3.mImageWidth, 777);
  {
    auto w = Open(_Mars);
    // This is not a date, so the results are emptied and hidden. Closing in this state must not
    // overwrite the stored moment, which the last check of the test confirms.
    w->DateUTMaskEdit->setText(QStringLiteral("20x4"));
    EXPECT_TRUE(w->Results_ZM->toPlainText().isEmpty());
    EXPECT_FALSE(w->Results_ZM->isVisibleTo(w.get()));
  }
  EXPECT_NEAR(mConfig.Data(_Mars).mEphemConfig->mData.mJD, kJD, 1e-4);
}

TEST_F(EphemerisWindow, InvalidStoredDateStartsEmptyUntilADateIsTyped) {
  // This day lies about 689 years before 2000, in 1311. The window does not accept it and so
  // starts without results.
  mConfig.Data(_Venus).mEphemConfig->mData.mJD = 2200000.5;
  auto w = Open(_Venus);
  EXPECT_TRUE(w->Results_ZM->toPlainText().isEmpty());
  // Only the date is typed; the results and the local-time edits have to follow from that alone.
  w->DateUTMaskEdit->setText(w->Config().GetDatumStr(kJD));
  EXPECT_FALSE(w->Results_ZM->toPlainText().isEmpty());
  double local = 0;
  EXPECT_TRUE(w->GetJDFromLTEdits(local)) << "the local-time edits follow";
}

TEST_F(EphemerisWindow, TransitDialogEscFollowsTheCloseWithEscSetting) {
  for (bool closeWithEsc : {false, true}) {
    mConfig.mGlobalData9.mCloseWindowWithESCKey = closeWithEsc;
    auto w = Open(_Saturn);
    TDialogUTfuerZM dialog(w.get(), w->Config(), w->Ephem(), 3);
    dialog.show();
    Key(dialog.ZM_Input, Qt::Key_Escape);
    EXPECT_EQ(dialog.isVisible(), !closeWithEsc);
    // Esc chooses nothing under either setting, so a caller that looks at this flag does not take
    // over a time.
    EXPECT_FALSE(dialog.mSelectedJDGueltig);
  }
}

TEST_F(EphemerisWindow, RepaintKeepsEveryChoiceAndTheResults) {
  auto w = Open(_Venus);
  w->BildOrieGruppe.group->button(1)->click();
  w->GroupOrientation.group->button(2)->click();
  const QString before = w->Results_ZM->toPlainText();
  // Repaint() writes the window again. The choices are checked both in the button groups and in
  // the settings, as a refresh could put one out of step with the other.
  w->Repaint();
  EXPECT_EQ(w->BildOrieGruppe.ItemIndex(), 1);
  EXPECT_EQ(w->GroupOrientation.ItemIndex(), 2);
  EXPECT_EQ(w->Settings().mData.mOrientierung, _SV);
  EXPECT_EQ(w->Settings().mData.mAusrichtung, 2);
  EXPECT_EQ(w->Results_ZM->toPlainText(), before);
  EXPECT_EQ(w->InfoRot->text(), QStringLiteral("<--")) << "Venus turns backwards: SV shows the SR arrow";
}

TEST_F(EphemerisWindow, CalendarTakesADayIntoTheDateItOpenedFrom) {
  auto w = Open(_Jupiter);
  // The argument tells which date the calendar serves: false for the UT date, true for the local
  // one.
  w->CalendarButtonClick(false);
  ASSERT_TRUE(w->EphemMonthCalendar->isVisible());
  EXPECT_EQ(w->EphemMonthCalendar->selectedDate(), QDate(2024, 5, 1));
  w->EphemMonthCalendar->setSelectedDate(QDate(2024, 6, 15));
  w->TakeCalendarDate();
  EXPECT_FALSE(w->EphemMonthCalendar->isVisible());
  double jd = 0;
  ASSERT_TRUE(w->GetJDFromUTEdits(jd));
  // 15 June is 45 days after 1 May, and 2460431.5 + 45 = 2460476.5. The 21:30 in the time edit is
  // kept.
  EXPECT_NEAR(jd, 2460476.5 + 21.5 / 24.0, 1e-4) << "the time of day stays";
  // With month 13 and day 40 there is no date to start from, so the calendar stays closed.
  w->DateLTMaskEdit->setText(QStringLiteral("2024/13/40"));
  w->CalendarButtonClick(true);
  EXPECT_FALSE(w->EphemMonthCalendar->isVisible());
}

TEST_F(EphemerisWindow, ZoomAndCentringOnAMoon) {
  auto w = Open(_Jupiter, 3);
  ASSERT_TRUE(WaitForPicture(*w));
  TEphemData& d = w->Settings().mData;
  // The reference leads into the window's own settings, so each click shows up in it. From 54 one
  // step leads to 81, which is the upper limit, since the second click changes nothing; one step
  // out returns to 54.
  d.mSavegr = 54;
  w->ZoomInClick();
  EXPECT_DOUBLE_EQ(d.mSavegr, 81);
  w->ZoomInClick();
  EXPECT_DOUBLE_EQ(d.mSavegr, 81);
  w->ZoomOutClick();
  EXPECT_DOUBLE_EQ(d.mSavegr, 54);
  w->ZoomNoClick();
  w->CenterMoonClick(3);
  // Moons are numbered from 1 and the array from 0, so moon 3 is entry 2. The shift is the moon's
  // offset with its sign turned: a moon at +2 needs a shift of -2 to reach the centre.
  EXPECT_DOUBLE_EQ(d.mSavexab, -w->Ephem().mParameter->mXmon[2]);
  ASSERT_TRUE(WaitForPicture(*w));
  w->CenterPlanetClick();
  EXPECT_EQ(d.mSavexab, 0);
}

// A window opened above an editor closes by its own button; the editor stays.
// In the main window's area the child window's frame closes with it.
TEST_F(EphemerisWindow, TheCloseButtonClosesTheWindowAndNotItsOwner) {
  QDialog editor;
  editor.show();
  // A QPointer turns null when its object is deleted. The wait below can therefore accept a window
  // that deletes itself on closing as well as one that only hides.
  QPointer<TDialogEphemeriden> above = TDialogEphemeriden::ShowAbove(&editor, mConfig, _Jupiter, _PlanetEarth);
  ASSERT_TRUE(above);
  ASSERT_TRUE(testutil::WaitFor([&] { return !above->PictureBusy(); }));
  above->ButtonClose->click();
  EXPECT_TRUE(testutil::WaitFor([&] { return above.isNull() || above->isHidden(); }));
  EXPECT_TRUE(editor.isVisible());
  // Deleting a null pointer is allowed, so this also holds when the window is already gone.
  delete above.data();

  QMdiArea area;
  area.show();
  auto* child = new TDialogEphemeriden(nullptr, mConfig, _Mars, _PlanetEarth, false);
  child->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<QMdiSubWindow> frame = area.addSubWindow(child);
  // Frame and child may both delete themselves on closing, so after the click only the guarded
  // frame pointer is used, not the raw child.
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->show();
  ASSERT_TRUE(testutil::WaitFor([&] { return !child->PictureBusy(); }));
  child->ButtonClose->click();
  EXPECT_TRUE(testutil::WaitFor([&] { return frame.isNull() || frame->isHidden(); }));
  EXPECT_TRUE(area.isVisible());
  delete frame.data();
}

// The picture keys reach the window from the date and time edits, which keep
// their texts.
TEST_F(EphemerisWindow, PictureKeysWorkFromTheDateAndTimeEdits) {
  auto w = Open(_Jupiter, 3);
  ASSERT_TRUE(WaitForPicture(*w));
  TEphemData& d = w->Settings().mData;
  for (QLineEdit* e : {w->DateUTMaskEdit, w->UTMaskEdit, w->DateLTMaskEdit}) {
    const QString text = e->text();
    // Any zoom other than 1 would do: it makes the reset by Home visible in each pass, also for
    // the second and third edit.
    d.mSavegr = 2.5;
    e->setFocus();
    Key(e, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(d.mSavegr, 1.0) << e->objectName().toStdString();
    ASSERT_TRUE(WaitForPicture(*w));
    const double x = d.mSavexab;
    // Home and the arrow keys would move the cursor in a line edit. Here they have to act on the
    // picture, so the shift is compared with its value just after Home.
    Key(e, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_NE(d.mSavexab, x) << e->objectName().toStdString();
    EXPECT_EQ(e->text(), text) << e->objectName().toStdString();
    ASSERT_TRUE(WaitForPicture(*w));
  }
}

// Date, time, place and left-edge edits take their masks, and the texts the
// window writes read back to the same values, also after a language refresh.
TEST_F(EphemerisWindow, TimePlaceAndLeftEdgeEditsUseTheirMasks) {
  auto w = Open(_Mars);
  const TClassConfig& c = w->Config();
  const std::pair<QLineEdit*, QString> masks[] = {{w->DateUTMaskEdit, c.GetDateMask()},
                                                  {w->DateLTMaskEdit, c.GetDateMask()},
                                                  {w->UTMaskEdit, c.GetUTMask()},
                                                  {w->LTMaskEdit, c.GetUTMask()},
                                                  {w->GLMaskEdit, c.GetGeographicLongitudeMask()},
                                                  {w->GBMaskEdit, c.GetGeographicLatitudeMask()}};
  for (const auto& [edit, mask] : masks) {
    // QLineEdit hands a mask back in its own form, with the blank character added. Setting the
    // expected mask on a second edit puts both in that form before they are compared.
    QLineEdit probe;
    probe.setInputMask(TranslateEditMask(mask).mQtMask);
    EXPECT_EQ(edit->inputMask(), probe.inputMask()) << edit->objectName().toStdString();
  }
  EXPECT_FALSE(w->LaengeKLinks->inputMask().isEmpty());
  // The first pass checks the texts as the window opened, the second the same texts after
  // Repaint() at the end of the first.
  for (int pass = 0; pass < 2; ++pass) {
    double jd = 0, l = 0, b = 0;
    ASSERT_TRUE(w->GetJDFromUTEdits(jd)) << pass;
    EXPECT_NEAR(jd, kJD, 1e-4) << pass;
    ASSERT_TRUE(w->GetGeographicPosition(l, b)) << pass;
    EXPECT_NEAR(l, 15.0, 1e-9) << pass;
    EXPECT_NEAR(b, 50.0, 1e-9) << pass;
    double left = 0;
    w->ShowLaengeKLinks(123.4);
    ASSERT_TRUE(w->ReadLaengeKLinks(left)) << pass;
    EXPECT_NEAR(left, 123.4, 1e-9) << pass;
    w->Repaint();
  }
  // The Moon's left edge may be negative: the sign survives the mask.
  auto moon = Open(_Moon, 4);
  // One, two and three digits before the point, with and without a sign, show that neither the
  // padding of the mask nor the minus is lost on reading back.
  for (const double v : {-90.0, -5.5, -123.4, 45.0}) {
    double left = 0;
    moon->ShowLaengeKLinks(v);
    ASSERT_TRUE(moon->ReadLaengeKLinks(left)) << v;
    EXPECT_NEAR(left, v, 1e-9) << v;
  }
}

namespace {

// A small FITS picture (16-bit, 64 x 32), which only the program's own loader reads.
QString WriteFitsTexture(const QString& file) {
  const auto card = [](const QByteArray& key, const QByteArray& value) {
    // A FITS header card has 80 characters: the keyword in 8, then "= ", then the value set to the
    // right in 20, so that it ends in column 30.
    return (key.leftJustified(8, ' ') + "= " + value.rightJustified(20)).leftJustified(80, ' ');
  };
  QByteArray bytes = card("SIMPLE", "T") + card("BITPIX", "16") + card("NAXIS", "2") + card("NAXIS1", "64") +
                     card("NAXIS2", "32") + QByteArray("END").leftJustified(80, ' ');
  // FITS files are built of blocks of 2880 bytes. The six cards take 480, and blanks fill the rest
  // of the header block.
  bytes = bytes.leftJustified(2880, ' ');
  QByteArray data;
  // FITS stores 16-bit values with the high byte first, so column c gets c * 256, from 0 at the
  // left edge to 16128 at the right.
  for (int i = 0; i < 64 * 32; ++i) data += char(i % 64), data += char(0);
  // 64 * 32 values of 2 bytes make 4096 bytes, more than one block, so the data is filled with
  // zeros up to two.
  bytes += data.leftJustified(2880 * 2, '\0');
  QFile f(file);
  // EXPECT is used because the ASSERT macros return without a value and do not compile in a
  // function that returns one.
  EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
  return file;
}

}  // namespace

// The texture chooser takes every picture the program reads; a typed texture
// file or left edge is taken on leaving the edit, and on closing without it.
TEST_F(EphemerisWindow, TextureFilesOfEveryFormatAndTypedValuesWithoutEnter) {
  testutil::TempFolder dir;
  const QString fits = WriteFitsTexture(dir.file(QStringLiteral("map.fits")));
  const QString second = WriteFitsTexture(dir.file(QStringLiteral("second.fit")));
  {
    auto w = Open(_Mars, 4);
    QString folder;
    // Stands in for the file dialog, which would otherwise wait for a user.
    w->mChooseTextureFile = [&](const QString& f) {
      folder = f;
      return fits;
    };
    w->TexturFileWaehlen->click();
    EXPECT_EQ(w->Settings().mTexturBild_WIDE, fits);
    EXPECT_EQ(w->TexturFile->text(), fits);
    // Typed and left: taken.
    w->TexturFile->setText(second);
    // setText() does not send editingFinished, so the signal is sent by hand, as leaving the edit
    // would do.
    emit w->TexturFile->editingFinished();
    EXPECT_EQ(w->Settings().mTexturBild_WIDE, second);
    // Typed and closed: taken too.
    w->ShowLaengeKLinks(200.0);
    // No signal follows this time, so only closing the window can bring the typed name into the
    // settings.
    w->TexturFile->setText(fits);
  }
  const TClassConfigEphem& global = *mConfig.Data(_Mars).mEphemConfig;
  EXPECT_EQ(global.mTexturBild_WIDE, fits);
  EXPECT_DOUBLE_EQ(global.mData.mTexturLaengeLinks, 200.0);
}

}  // namespace

namespace {

// Answers the texture loader's question and dialog as a user would.
class TextureQuestions : public TImageFileServices {
 public:
  int AskYesNoCancel(const QString&) const override {
    ++mAsked;
    return mAnswer;
  }
  bool ChoosePictureFile(const QString&, QString& fileName) const override {
    fileName = mChosen;
    // An empty choice counts as a cancelled file dialog.
    return !mChosen.isEmpty();
  }
  int mAnswer = kModalYes;
  QString mChosen;
  // The interface's methods are const, so the counter has to be mutable to be raised in them.
  mutable int mAsked = 0;
};

}  // namespace

// A texture map that cannot be found is asked for after the drawing: the file
// picked is loaded and kept; a name the user declined is not asked for again.
TEST_F(EphemerisWindow, AMissingTextureMapIsAskedForOncePerName) {
  testutil::TempFolder dir;
  const QString fits = WriteFitsTexture(dir.file(QStringLiteral("found.fits")));
  TClassConfigEphem& mars = *mConfig.Data(_Mars).mEphemConfig;
  mars.mTexturBild_WIDE = dir.file(QStringLiteral("moved-away.jpg"));
  mars.mData.mPlanetentextur_anzeigen = true;
  TextureQuestions answers;
  answers.mChosen = fits;
  {
    auto w = Open(_Mars, 3);
    w->mTextureFileServices = &answers;
    ASSERT_TRUE(testutil::WaitFor([&] { return w->Settings().mTexturBild_WIDE == fits; }));
    EXPECT_EQ(answers.mAsked, 1);
    EXPECT_EQ(w->TexturFile->text(), fits);
    ASSERT_TRUE(WaitForPicture(*w));
  }
  EXPECT_EQ(mars.mTexturBild_WIDE, fits);

  // Declined: the plain disc stays and the same name is not asked for again.
  const QString gone = dir.file(QStringLiteral("gone.png"));
  mars.mTexturBild_WIDE = gone;
  answers.mAnswer = TImageFileServices::kModalCancel;
  answers.mAsked = 0;
  {
    auto w = Open(_Mars, 3);
    w->mTextureFileServices = &answers;
    ASSERT_TRUE(testutil::WaitFor([&] { return answers.mAsked == 1; }));
    ASSERT_TRUE(WaitForPicture(*w));
    // A new size and a recomputation each call for a drawing, which meets the same missing file
    // again.
    w->resize(900, 650);
    w->Recompute();
    ASSERT_TRUE(WaitForPicture(*w));
    // Lets a question that is still queued arrive before the count is checked.
    QApplication::processEvents();
    EXPECT_EQ(answers.mAsked, 1);
    EXPECT_EQ(w->Settings().mTexturBild_WIDE, gone);
  }
  // Declining does not clear the name: it is still in the global configuration after closing.
  EXPECT_EQ(mConfig.Data(_Mars).mEphemConfig->mTexturBild_WIDE, dir.file(QStringLiteral("gone.png")));
}
