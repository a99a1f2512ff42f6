// The polarisation window through its public operations: adding images,
// the inline editors and keys of the grid, validation, a whole run that
// writes the three results, the macro entry, and a result opened in the
// measurement window.

#include "polarisation_fixture.h"

#include "frame_test_util.h"
#include "test_util.h"

#include "app/ui/main_window.h"
#include "base/safe_file.h"
#include "base/text_format.h"
#include "imaging/image_t.h"
#include "imaging/polarisation_pixels.h"
#include "maps/polarisation/polarisation_engine.h"
#include "maps/polarisation/ui/dialog_polarisation_computation.h"
#include "measurement/ui/image_measurement_window.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using poltest::kJ;

namespace {

// Sends the key press straight to the widget and returns once it has been handled. The shortcut
// map is passed over and no release follows, so this suits line editors that act on the press.
void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QCoreApplication::sendEvent(w, &press);
}

// Sends a press and a release at a point in the widget's own coordinates. As in real Qt events,
// the buttons still held are the left one during the press and none during the release.
void Click(QWidget* w, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
}

// A window over its own global configuration; messages and questions are
// answered by the test.
struct TWindow {
  frametest::ProgramFolder texts;
  poltest::TPolarisationFixture data;
  // A QPointer turns null if the window is destroyed elsewhere, so the delete in the destructor
  // then does nothing.
  QPointer<TDialogPolarisationComputation> window;
  QStringList errors;
  QStringList shown;
  // The value at the middle of each shown image, in the same order as the names in shown.
  std::vector<int64_t> centres;

  explicit TWindow(TPlanet planet = _Jupiter, const QString& macroFile = QString()) : data(planet) {
    QDir().mkpath(data.Path(QStringLiteral("out")));
    data.Settings().ResetData();
    window = new TDialogPolarisationComputation(nullptr, data.Config(), nullptr, macroFile, true);
    window->mShowError = [this](const QString& text) { errors << text; };
    window->mShowWarning = [this](const QString& text) { errors << text; };
    // Yes to every question means that earlier results are replaced, unless a test puts in its own
    // answer.
    window->mAskYesNo = [](const QString&, bool) { return true; };
    window->mShowResult = [this](const ImageT& image, const QString& file) {
      // The name is empty when the image is shown but its result was not written in this run, so
      // shown gets an entry in either case.
      shown << file;
      int64_t p = 0;
      image.GetPoint(image.Width() / 2, image.Height() / 2, p);
      centres.push_back(p);
    };
    window->resize(900, 700);
    // The window has to be shown, because an inline editor counts as visible only when its parents
    // are.
    window->show();
  }
  // The members are destroyed after this body, so the configuration the window works on still
  // exists while the window goes.
  ~TWindow() { delete window; }
  QString Cell(int row, int column) const { return window->ImageMeasurementList->item(row, column)->text(); }
  void GridKey(int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent e(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(window->ImageMeasurementList, &e);
  }
  // Fills the window with a complete input that is ready to run. The ASSERT inside ends only this
  // helper and not the calling test, which is why several tests check IsValid() before they go on.
  void AddFour() {
    // The editor takes -90..90: the fourth angle is -45, not 135.
    const double angles[] = {0, 45, 90, -45};
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(
          window->AddImageMeasurement(data.WriteImage(QStringLiteral("p%1").arg(i), kJ + i / 1440.0, angles[i])));
      // The angle goes in as a user would enter it: choosing column 1 points the editor at that
      // row, and Return takes the typed text over into the settings.
      window->SetCurrentCell(i, 1);
      window->GridInputMaskEdit->setText(QString::number(angles[i]));
      Key(window->GridInputMaskEdit, Qt::Key_Return);
    }
    window->EditDestDir->setText(data.Path(QStringLiteral("out")));
    window->EditImageInfo->setText(QStringLiteral("IR"));
    // With false the controls are read into the settings, with true the settings are shown in the
    // controls. The check comes last so that it judges the values just typed.
    window->TransferSettings(false);
    window->CheckInput();
  }
};

}  // namespace

// The proposed size follows the radius of the outline and the body, not the side of the image.
// Jupiter with radius 200 gives 480, which is 2.4 radii; Saturn with radius 100 gives 544, which
// is 5.44 radii.
TEST(PolarisationWindow, AddedImagesSetTheSizeFromTheirOutline) {
  struct Case {
    TPlanet planet;
    double radius;
    int size;
  } cases[] = {{_Jupiter, 200, 480}, {_Saturn, 100, 544}};
  for (const Case& c : cases) {
    TWindow w(c.planet);
    // A second fixture writes the image, since the one inside TWindow keeps its default size and
    // radius. The sides passed here are 520 and 260.
    poltest::TPolarisationFixture images(c.planet, int(c.radius * 2.6), c.radius);
    ASSERT_TRUE(w.window->AddImageMeasurement(images.WriteImage(QStringLiteral("a"), kJ, 0)));
    EXPECT_EQ(w.window->EditRgbImageSize->value(), c.size);
    EXPECT_EQ(w.window->Settings().mData.mImageSizeInPixel, c.size);
    // The settings were reset when the window was made, so the observer seen here can only have
    // come from the added image.
    EXPECT_EQ(w.window->Settings().mObserver_WIDE, QStringLiteral("OBS"));
    EXPECT_FALSE(w.window->EditFileName->text().isEmpty());
  }
}

TEST(PolarisationWindow, ImagesOfAnotherPlaceOrBodyOrUnreadableAreRefused) {
  TWindow w;
  const QString ims = w.data.WriteImage(QStringLiteral("far"), kJ, 0);
  // The measurement is loaded, given another observing place and saved under its own name, so that
  // the place is the only thing that sets it apart from an acceptable image.
  TClassConfigImageMeasurement far(_Jupiter);
  ASSERT_TRUE(far.LoadData(ims));
  far.mData3.mObservingPlace = _SpaceCraftNewHorizons;
  far.SaveData(ims);
  // The window stands on Jupiter, so a well-formed Mars measurement is refused for its body alone.
  poltest::TPolarisationFixture mars(_Mars);
  const QString other = mars.WriteImage(QStringLiteral("mars"), kJ, 0);
  const QString missing = w.data.Path(QStringLiteral("none.ims"));
  struct Case {
    QString file;
    QString text;
  } cases[] = {
      {ims, FormatText(w.data.Config().GetIDString(_DlgImageComputation38), {ims})},
      {other, w.data.Config().GetIDString(_DlgSelection05) + other +
                  FormatText(w.data.Config().GetIDString(_DlgSelection06a), {w.data.Config().PlanetName(_Mars)})},
      {missing,
       w.data.Config().GetIDString(_DlgMeasurement05) + missing + w.data.Config().GetIDString(_DlgMeasurement06)},
  };
  for (const Case& c : cases) {
    // Clearing before each case lets the size check prove that one refusal gives exactly one
    // message.
    w.errors.clear();
    EXPECT_FALSE(w.window->AddImageMeasurement(c.file));
    ASSERT_EQ(w.errors.size(), 1);
    EXPECT_EQ(w.errors.front(), c.text);
  }
  // None of the three refusals may leave a half-added entry in the list.
  EXPECT_TRUE(w.window->Settings().mImageMeasurementList.empty());
}

// The title of the current column is drawn bold: the angle and correction
// columns are wide enough for their titles so, in every language's words.
TEST(PolarisationWindow, TheValueColumnsHoldTheirTitlesInBold) {
  TWindow w;
  w.AddFour();
  QHeaderView* header = w.window->ImageMeasurementList->horizontalHeader();
  // A header section keeps one style margin on either side of its text, hence twice the metric.
  const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  for (const QString title : {QStringLiteral("Polariser angle"), QStringLiteral("Assombrissement centre-bord")}) {
    for (int column : {1, 2}) {
      // The title is put in directly, without a language switch, so the column has to adapt to the
      // new text itself.
      w.window->ImageMeasurementList->horizontalHeaderItem(column)->setText(title);
      // Making the column current turns its title bold, the wider of the two forms. The events are
      // then processed so that a delayed resize is done before the width is read.
      w.window->SetCurrentCell(0, column);
      QCoreApplication::processEvents();
      QFont bold = header->font();
      bold.setBold(true);
      EXPECT_GE(header->sectionSize(column), QFontMetrics(bold).horizontalAdvance(title) + margins)
          << column << " " << title.toStdString();
    }
  }
}

// Opened from the menu in English, the window takes every other language from
// the menu and shows each caption whole, however much longer its words are.
TEST(PolarisationWindowOpening, EveryCaptionShowsWholeAfterASwitchToAnyLanguage) {
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  // The languages are put in the program folder before the main window is built, so they are there
  // for the menu commands below.
  program.AddShippedLanguages();
  TDialogHauptfenster w;
  // A first start fills the screen (of 800 x 800 here): the window is made
  // larger than that by hand.
  w.showNormal();
  w.resize(1600, 1000);
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("PolarisationComputation")));
  TDialogPolarisationComputation* window = nullptr;
  // The child window may appear only after some turns of the event loop, so the list is searched
  // again until a visible one turns up. The lambda stores it in window for the rest of the test.
  ASSERT_TRUE(testutil::WaitFor([&] {
    for (QMdiSubWindow* sub : w.ChildWindows())
      if (auto* p = qobject_cast<TDialogPolarisationComputation*>(sub->widget()); p && p->isVisible()) window = p;
    return window != nullptr;
  }));
  // An empty list means that no caption is cut. It is waited for because the layout may settle
  // only after the window is shown.
  ASSERT_TRUE(testutil::WaitFor([&] { return frametest::CutCaptions(*window).isEmpty(); }))
      << frametest::CutCaptions(*window).join(", ").toStdString();
  // This label proves that each switch took effect. Without it the check for cut captions would
  // also pass on a window that had stayed in English.
  const QLabel* imageInfo = window->findChild<QLabel*>(QStringLiteral("LabImageInfo"));
  const QString english = imageInfo->text();
  for (const char* language :
       {"France", "Deutsch", "Portugiesisch", "Spanisch", "Japanisch", "Chinesisch", "Chinesisch_traditionell"}) {
    ASSERT_TRUE(w.RunMenuCommand(QLatin1String(language))) << language;
    EXPECT_NE(imageInfo->text(), english) << language;
    EXPECT_TRUE(testutil::WaitFor([&] { return frametest::CutCaptions(*window).isEmpty(); }))
        << language << ": " << frametest::CutCaptions(*window).join(", ").toStdString();
  }
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("CloseAll")));
}

// The field takes a percentage above 0 and up to and including 100. Validity, the button and the
// status text have to agree, and the settings hold the value as a fraction.
TEST(PolarisationWindow, MaximumValueIsTakenOnlyAboveZeroUpToAHundredPercent) {
  TWindow w;
  w.AddFour();
  // The status bar puts a blank before its messages, so the expected text needs one too.
  const QString refusal = QStringLiteral(" ") + w.data.Config().GetIDString(_DlgImageComputation63);
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {{"0", false}, {"100.1", false}, {"abc", false}, {"-5", false}, {"100", true}, {"25", true}};
  for (const Case& c : cases) {
    w.window->EditMaximumPolarisationInDestinationImages->setText(QString::fromLatin1(c.text));
    w.window->TransferSettings(false);
    w.window->CheckInput();
    EXPECT_EQ(w.window->IsValid(), c.valid) << c.text;
    // The button must follow the validity both ways: the first four cases switch it off and the
    // last two switch it on again.
    EXPECT_EQ(w.window->CompileImage->isEnabled(), c.valid) << c.text;
    if (!c.valid) {
      EXPECT_EQ(w.window->StatusBar->text(), refusal) << c.text;
    }
  }
  w.window->EditMaximumPolarisationInDestinationImages->setText(QStringLiteral("100"));
  w.window->TransferSettings(false);
  // 100 percent is stored as 1.0.
  EXPECT_DOUBLE_EQ(w.window->Settings().mData2.mMaximumPolarisationValueInDestImage, 1.0);
}

// Both limits belong to the range: 90 and -90 are taken, while 91 and -90.5 are refused with a
// status message and leave the stored angle alone.
TEST(PolarisationWindow, PolariserAngleEditorTakesOnlyMinusNinetyToNinety) {
  TWindow w;
  ASSERT_TRUE(w.window->AddImageMeasurement(w.data.WriteImage(QStringLiteral("a"), kJ, 0)));
  w.window->SetCurrentCell(0, 1);
  ASSERT_TRUE(testutil::WaitFor([&] { return w.window->GridInputMaskEdit->isVisible(); }));
  struct Case {
    const char* typed;
    bool taken;
  } cases[] = {{"91", false}, {"-90", true}, {"90", true}, {"x", false}, {"-90.5", false}, {"12.5", true}};
  for (const Case& c : cases) {
    // The cell is chosen anew in each round, so the editor belongs to the angle of the first image
    // wherever Return left the current cell.
    w.window->SetCurrentCell(0, 1);
    w.window->GridInputMaskEdit->setText(QString::fromLatin1(c.typed));
    Key(w.window->GridInputMaskEdit, Qt::Key_Return);
    const double angle = w.window->Settings().mImageMeasurementList[0]->mData2.mAngleSensorYAxisToPolarisationAxisInDeg;
    if (c.taken) {
      EXPECT_DOUBLE_EQ(angle, QString::fromLatin1(c.typed).toDouble()) << c.typed;
    } else {
      EXPECT_EQ(w.window->StatusBar->text(), QStringLiteral(" ") + w.data.Config().GetIDString(_DlgImageComputation61));
      // The comparison is made on text because "x" would become 0 as a number. For "-90.5" the
      // stored angle is still the 90 of an earlier case, so the two texts differ.
      EXPECT_NE(QString::number(angle), QString::fromLatin1(c.typed));
    }
  }
}

// One step is 0.01. From 0.005 a step up gives 0.015, and a step down would give -0.005 but stops
// at 0. Shift with Up or Down and Control with Left or Right do the same, also with both modifiers
// held.
TEST(PolarisationWindow, ShiftArrowsStepTheCorrectionValueNeverBelowZero) {
  TWindow w;
  ASSERT_TRUE(w.window->AddImageMeasurement(w.data.WriteImage(QStringLiteral("a"), kJ, 0)));
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    double expected;
  } cases[] = {{Qt::Key_Up, Qt::ShiftModifier, 0.015},
               {Qt::Key_Down, Qt::ShiftModifier, 0.0},
               {Qt::Key_Right, Qt::ControlModifier, 0.015},
               {Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier, 0.0}};
  for (const Case& c : cases) {
    // Each case starts again from 0.005, and the value is shown in the grid before the key is
    // sent. Otherwise the cases would build on each other's results.
    w.window->Settings().mImageMeasurementList[0]->mData.mLDCorVal = 0.005;
    w.window->TransferSettings(true);
    w.window->SetCurrentCell(0, 2);
    w.GridKey(c.key, c.modifiers);
    EXPECT_NEAR(w.window->Settings().mImageMeasurementList[0]->mData.mLDCorVal, c.expected, 1e-12) << c.key;
  }
  // The last case ended at 0, and the cell shows it with two decimals.
  EXPECT_EQ(w.Cell(0, 2), QStringLiteral("0.00"));
}

TEST(PolarisationWindow, HeaderEditorSetsEveryAngleAtOnce) {
  TWindow w;
  for (const char* n : {"a", "b", "c"})
    ASSERT_TRUE(w.window->AddImageMeasurement(w.data.WriteImage(QString::fromLatin1(n), kJ, 0)));
  QHeaderView* header = w.window->ImageMeasurementList->horizontalHeader();
  // The click lands in the middle of the title of column 1. The section position is given relative
  // to the viewport, so it stays right even when the grid is scrolled sideways.
  Click(header->viewport(),
        QPoint(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2));
  ASSERT_TRUE(testutil::WaitFor([&] { return w.window->GridInputMaskEdit->isVisible(); }));
  w.window->GridInputMaskEdit->setText(QStringLiteral("30"));
  Key(w.window->GridInputMaskEdit, Qt::Key_Return);
  for (const auto& e : w.window->Settings().mImageMeasurementList)
    EXPECT_DOUBLE_EQ(e->mData2.mAngleSensorYAxisToPolarisationAxisInDeg, 30);
  // The last row is read as well, since the settings could be right while the grid still showed
  // the old angles. Angles are shown with one decimal.
  EXPECT_EQ(w.Cell(2, 1), QStringLiteral("30.0"));
}

TEST(PolarisationWindow, DeletingTheOnlyImageLeavesOneEmptyRowAndNoValidResult) {
  TWindow w;
  ASSERT_TRUE(w.window->AddImageMeasurement(w.data.WriteImage(QStringLiteral("a"), kJ, 0)));
  // No run was made, so the flag is set by hand. Otherwise the check below would pass without the
  // deletion having cleared anything.
  w.window->Settings().mData.mResultImageMeasurementIsValid = true;
  w.window->SetCurrentCell(0, 0);
  w.window->DeleteImageClick();
  EXPECT_TRUE(w.window->Settings().mImageMeasurementList.empty());
  // The grid keeps one row even with an empty list, so a row count of 1 does not mean that there
  // is an image.
  EXPECT_EQ(w.window->ImageMeasurementList->rowCount(), 1);
  EXPECT_TRUE(w.Cell(0, 0).isEmpty());
  EXPECT_FALSE(w.window->Settings().mData.mResultImageMeasurementIsValid);
  EXPECT_FALSE(w.window->CompileImage->isEnabled());
}

TEST(PolarisationWindow, RunWritesThreeResultsThatTheMeasurementWindowReads) {
  TWindow w;
  w.AddFour();
  ASSERT_TRUE(w.window->IsValid()) << w.window->StatusText().toStdString();
  w.window->CompileImageClick();
  ASSERT_TRUE(w.errors.isEmpty()) << w.errors.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(w.shown.size(), 3);
  for (const QString& file : w.shown) {
    EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    // Each result is a group of three files: the image, an ".ims" with the same base name, and an
    // XML whose name is the full ".ims" name plus ".xml". completeBaseName() cuts off only the
    // last suffix, so dots within the name survive.
    const QString ims = QFileInfo(file).path() + QLatin1Char('/') + QFileInfo(file).completeBaseName() + ".ims";
    EXPECT_TRUE(QFileInfo(ims).isFile()) << ims.toStdString();
    EXPECT_TRUE(QFileInfo(ims + ".xml").isFile());
  }
  EXPECT_TRUE(w.shown.front().endsWith(QStringLiteral("-OBS-IR_Polarization.png")));
  // The degree image is shown first. Its middle pixel, turned back into a fraction, has to be 0.3
  // within 0.005, that is 30 percent give or take half a percent.
  EXPECT_NEAR(PolarisationValueFromPixel(w.centres.front()), 0.3, 0.005);
  EXPECT_TRUE(w.window->Settings().mData.mResultImageMeasurementIsValid);
  // No temporary file is left beside the results.
  EXPECT_EQ(QDir(w.data.Path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden).size(), 9);

  // The degree image in the measurement window: the value under the cross.
  TClassConfig global(false, true);
  global.CopyData(w.data.Config());
  const QString degreeIms =
      QFileInfo(w.shown.front()).path() + QLatin1Char('/') + QFileInfo(w.shown.front()).completeBaseName() + ".ims";
  // The measurement is loaded into the configuration before the window is built on it, so the
  // window opens with the degree image.
  ASSERT_TRUE(global.Data(_Jupiter).mImageMeasurementConfig->LoadData(degreeIms));
  QPointer<TDialogImageMeasurements> m = new TDialogImageMeasurements(nullptr, &global, nullptr, false, false, true);
  m->resize(1100, 800);
  m->show();
  QLabel* value = m->findChild<QLabel*>(QStringLiteral("Polarisation"));
  ASSERT_NE(value, nullptr);
  // The label may stay hidden or without a value while the image is being loaded, so the wait asks
  // for a visible text with a percent sign and allows up to 30 seconds.
  ASSERT_TRUE(testutil::WaitFor([&] { return !value->isHidden() && value->text().contains('%'); }, 30000))
      << value->text().toStdString();
  // Only the part before the first percent sign is a number: a text such as "30.1 %" gives 30.1,
  // and 0.301 after the division.
  const double percent = value->text().section('%', 0, 0).trimmed().toDouble();
  EXPECT_NEAR(percent / 100, 0.3, 0.005) << value->text().toStdString();
  // The window holds a pointer to global, a local variable, so it has to go before the test ends.
  delete m;
}

TEST(PolarisationWindow, MacroRunsItsSettingsFileOrNamesTheFileItCannotRead) {
  QString pcs;
  {
    TWindow w;
    w.AddFour();
    pcs = w.data.Path(QStringLiteral("run.pcs"));
    // The settings are saved without a run, so the nine files counted below can only come from the
    // macro.
    ASSERT_TRUE(w.window->SaveSettingsFile(pcs));
    TDialogPolarisationComputation macro(nullptr, w.data.Config(), nullptr, pcs, true);
    macro.mShowError = [](const QString&) {};
    macro.mShowResult = [](const ImageT&, const QString&) { ADD_FAILURE() << "no viewer in macro mode"; };
    bool cancel = false;
    macro.ExecuteMacro(&cancel);
    // An empty return text is how a macro run reports success.
    EXPECT_TRUE(macro.RetStr().isEmpty()) << macro.RetStr().toStdString();
    EXPECT_EQ(QDir(w.data.Path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden).size(), 9);

    const QString broken = w.data.Path(QStringLiteral("none.pcs"));
    TDialogPolarisationComputation bad(nullptr, w.data.Config(), nullptr, broken, true);
    bad.ExecuteMacro(&cancel);
    // The macro has to learn which file failed, so the text must contain the whole path.
    EXPECT_TRUE(bad.RetStr().contains(broken));
  }
}

// Insert and Delete on the image list, typed as a keyboard types them (the
// shortcut map first): a new image from the chooser, the current one removed.
TEST(PolarisationWindow, InsertAndDeleteOnTheListAddAndRemoveImages) {
  TWindow w;
  // The chooser hands over "b" before "a", with the same time and angle for both. The grid still
  // lists "a" first, so the order of choosing does not decide the rows.
  const QStringList chosen = {w.data.WriteImage(QStringLiteral("b"), kJ, 0),
                              w.data.WriteImage(QStringLiteral("a"), kJ, 0)};
  // The chooser is static and shared by all windows. It is put back before the first ASSERT,
  // because a failed one leaves the test at once and later tests would keep a lambda that refers
  // to a dead local variable.
  const auto before = TDialogPolarisationComputation::sChooseImsFiles;
  TDialogPolarisationComputation::sChooseImsFiles = [&](QWidget*, const TClassConfig&, const QString&) {
    return chosen;
  };
  QTableWidget* grid = w.window->ImageMeasurementList;
  w.window->activateWindow();
  grid->setFocus();
  // Unlike Key() and GridKey(), QTest::keyClick asks the shortcut map first. Shortcuts depend on
  // the active window and the focus, which is why both are set before, and the focus again before
  // Delete.
  QTest::keyClick(grid, Qt::Key_Insert);
  TDialogPolarisationComputation::sChooseImsFiles = before;
  ASSERT_EQ(w.window->Settings().mImageMeasurementList.size(), 2u);
  EXPECT_EQ(w.Cell(0, 0), QStringLiteral("a"));
  EXPECT_EQ(w.Cell(1, 0), QStringLiteral("b"));
  w.window->SetCurrentCell(0, 0);
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Delete);
  ASSERT_EQ(w.window->Settings().mImageMeasurementList.size(), 1u);
  EXPECT_EQ(w.Cell(0, 0), QStringLiteral("b"));
}

// A result whose ".ims" cannot be written (a folder stands in its way) is a
// failed result: said in the window and to a macro, its image not left under
// the result's name, and nothing of it in the recently used measurements.
TEST(PolarisationWindow, AResultWhoseImsCannotBeWrittenIsAFailure) {
  TWindow w;
  w.AddFour();
  ASSERT_TRUE(w.window->IsValid()) << w.window->StatusText().toStdString();
  const QString degree = w.window->ResultFileName(_pfntPolarisation);
  ASSERT_FALSE(degree.isEmpty());
  const QString blocked = QFileInfo(degree).path() + QLatin1Char('/') + QFileInfo(degree).completeBaseName() + ".ims";
  // The names are known before the run, so a folder can be placed exactly where the ".ims" of the
  // degree image has to go.
  ASSERT_TRUE(QDir().mkpath(blocked));
  w.window->CompileImageClick();
  const QString told = FormatText(w.data.Config().GetIDString(_DlgProgramSettings22), {degree});
  EXPECT_EQ(w.errors, QStringList{told});
  EXPECT_EQ(w.window->RetStr(), told);
  EXPECT_FALSE(QFileInfo::exists(degree));
  EXPECT_FALSE(QFileInfo::exists(blocked + ".xml"));
  // One failed result does not stop the others: all three images are shown, the first without a
  // name because no file of it was kept.
  ASSERT_EQ(w.shown.size(), 3);
  EXPECT_TRUE(w.shown[0].isEmpty());  // shown without a file name
  EXPECT_FALSE(w.shown[1].isEmpty());
  const QString recent = w.data.Config().Data(_Jupiter).mImageMeasurementConfigMRUList->mMRUFiles;
  EXPECT_FALSE(recent.contains(QFileInfo(blocked).fileName())) << recent.toStdString();
  // The second result shows that the list is filled by this run, so the absence of the first one
  // means something.
  EXPECT_TRUE(recent.contains(QFileInfo(w.shown[1]).completeBaseName() + ".ims")) << recent.toStdString();
}

// Angle sets without three different angles (modulo 180 degrees) are refused
// with the message that asks for them, and nothing is written.
TEST(PolarisationWindow, SetsWithoutThreeDifferentAnglesAreRefusedAndWriteNothing) {
  // Both sets hold only two different angles: 0 and 45 in the first, 0 and 90 in the second. The
  // second has four images, so counting images would not be enough.
  const std::vector<std::vector<double>> sets = {{0, 45, 45}, {0, 0, 90, 90}};
  for (const auto& angles : sets) {
    SCOPED_TRACE(::testing::PrintToString(angles));
    // A new window for each set starts with no messages and an empty output folder, which the
    // checks below rely on.
    TWindow w;
    for (size_t i = 0; i < angles.size(); ++i) {
      ASSERT_TRUE(w.window->AddImageMeasurement(
          w.data.WriteImage(QStringLiteral("p%1").arg(i), kJ + double(i) / 1440.0, angles[i], 20000, 400)));
      w.window->SetCurrentCell(int(i), 1);
      w.window->GridInputMaskEdit->setText(QString::number(angles[i]));
      Key(w.window->GridInputMaskEdit, Qt::Key_Return);
    }
    w.window->EditDestDir->setText(w.data.Path(QStringLiteral("out")));
    w.window->TransferSettings(false);
    w.window->CheckInput();
    // The input check lets these sets pass. The refusal comes only from the run itself, so the
    // button alone does not guard against them.
    ASSERT_TRUE(w.window->IsValid()) << w.window->StatusText().toStdString();
    w.window->CompileImageClick();
    const QString message = w.data.Config().GetIDString(_DlgPolarisationTooFewAngles);
    EXPECT_EQ(w.errors, QStringList{message});
    EXPECT_EQ(w.window->RetStr(), message);
    EXPECT_TRUE(w.shown.isEmpty());
    EXPECT_TRUE(QDir(w.data.Path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(w.window->Settings().mData.mResultImageMeasurementIsValid);
  }
}

// A result image that cannot take its place (a folder stands at its name)
// leaves the earlier ".ims" and XML of that name as they were, and no file
// of the failed write stays behind.
TEST(PolarisationWindow, AnImageThatCannotTakeItsPlaceLeavesTheEarlierFilesWhole) {
  TWindow w;
  w.AddFour();
  ASSERT_TRUE(w.window->IsValid()) << w.window->StatusText().toStdString();
  const QString degree = w.window->ResultFileName(_pfntPolarisation);
  ASSERT_FALSE(degree.isEmpty());
  // The folder at the image's name is not empty, so it cannot be removed as an empty folder to
  // make room either.
  ASSERT_TRUE(QDir().mkpath(degree + "/inside"));
  const QString ims = QFileInfo(degree).path() + QLatin1Char('/') + QFileInfo(degree).completeBaseName() + ".ims";
  for (const QString& f : {ims, ims + ".xml"}) {
    QFile earlier(f);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    // The known content shows later whether the files were touched. Each QFile is closed at the
    // end of its round, so the text is on disk before the run starts.
    earlier.write("earlier");
  }
  w.window->CompileImageClick();
  const QString told = FormatText(w.data.Config().GetIDString(_DlgProgramSettings22), {degree});
  EXPECT_EQ(w.errors, QStringList{told});
  EXPECT_EQ(w.window->RetStr(), told);
  for (const QString& f : {ims, ims + ".xml"}) {
    QFile earlier(f);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly)) << f.toStdString();
    EXPECT_EQ(earlier.readAll(), "earlier") << f.toStdString();
  }
  // Two written results with their ".ims" and XML, the two earlier files, the folder.
  EXPECT_EQ(QDir(w.data.Path(QStringLiteral("out")))
                .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)
                .size(),
            9);
}

// When the result cannot take its place and the earlier ".ims" cannot be put
// back either (two renames refused in one folder), the earlier ".ims" stays
// whole under the name it waited under, and the message says where it is.
TEST(PolarisationWindow, AnEarlierImsThatCannotBePutBackIsNamedWhereItIs) {
  TWindow w;
  w.AddFour();
  ASSERT_TRUE(w.window->IsValid()) << w.window->StatusText().toStdString();
  const QString degree = w.window->ResultFileName(_pfntPolarisation);
  ASSERT_FALSE(degree.isEmpty());
  const QString ims = QFileInfo(degree).path() + QLatin1Char('/') + QFileInfo(degree).completeBaseName() + ".ims";
  for (const QString& f : {ims, ims + ".xml"}) {
    QFile earlier(f);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
  }
  QString aside;
  // Returning true refuses the rename. Everything else goes through, so the run fails at exactly
  // two points: placing the new image and bringing back the earlier ".ims".
  SetRenameRefusalForTests([&](const QString& from, const QString& to) {
    if (to == degree) return true;  // the new result cannot take its place
    // The prefix tells the file that was moved aside from a new ".ims" on its way to the same
    // name. Only the former is refused, and its path is kept for the checks.
    if (to == ims && QFileInfo(from).fileName().startsWith(QStringLiteral("~old"))) {
      aside = from;  // nor can the earlier ".ims" come back
      return true;
    }
    return false;
  });
  w.window->CompileImageClick();
  // The refusal works for the whole program and refers to local variables, so it is taken away
  // right after the run, before an ASSERT can leave the test.
  SetRenameRefusalForTests(nullptr);
  // A path here proves that the run did try to put the earlier file back; without it the message
  // below would have nothing to name.
  ASSERT_FALSE(aside.isEmpty());
  const QString told = FormatText(w.data.Config().GetIDString(_DlgProgramSettings22), {degree}) + QLatin1Char('\n') +
                       FormatText(w.data.Config().GetIDString(_FileEarlierKeptAside), {ims, aside});
  EXPECT_EQ(w.errors, QStringList{told});
  EXPECT_EQ(w.window->RetStr(), told);
  QFile kept(aside);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "earlier");
  // Nothing stands under the ".ims" name now, while the XML, whose way back was not refused, is in
  // place with its old content.
  EXPECT_FALSE(QFileInfo::exists(ims));
  QFile xml(ims + ".xml");
  ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
  EXPECT_EQ(xml.readAll(), "earlier");
}

// Answering No to replacing earlier results keeps them and is no failure:
// no error, nothing for a macro but the note that the entry kept its outputs.
TEST(PolarisationWindow, KeepingTheEarlierResultsIsNoFailure) {
  TWindow w;
  w.AddFour();
  // The first run answers Yes throughout and only lays down the results that the second run then
  // finds.
  w.window->CompileImageClick();
  ASSERT_TRUE(w.errors.isEmpty()) << w.errors.join(QLatin1Char('\n')).toStdString();
  const QString degree = w.window->ResultFileName(_pfntPolarisation);
  QFile first(degree);
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  const QByteArray before = first.readAll();
  int asked = 0;
  w.window->mAskYesNo = [&](const QString&, bool) {
    ++asked;
    return false;
  };
  // The list is emptied so that the three names compared below come from the second run alone.
  w.shown.clear();
  w.window->CompileImageClick();
  // The question is put once for each result, not once for the run.
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(w.window->RetStr().isEmpty()) << w.window->RetStr().toStdString();
  EXPECT_EQ(w.shown, QStringList({QString(), QString(), QString()}));  // shown without file names
  QFile kept(degree);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), before);

  const QString pcs = w.data.Path(QStringLiteral("run.pcs"));
  ASSERT_TRUE(w.window->SaveSettingsFile(pcs));
  // The macro meets the same three earlier results and also answers No. Its text is not empty, as
  // it has to say that the entry kept its outputs, but it must not hold the message for a failed
  // write.
  TDialogPolarisationComputation macro(nullptr, w.data.Config(), nullptr, pcs, false);
  QStringList macroErrors;
  macro.mShowError = [&](const QString& text) { macroErrors << text; };
  macro.mAskYesNo = [](const QString&, bool) { return false; };
  macro.mShowResult = [](const ImageT&, const QString&) {};
  bool cancel = false;
  macro.ExecuteMacro(&cancel);
  EXPECT_TRUE(macroErrors.isEmpty()) << macroErrors.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(macro.RetStr().startsWith(FormatText(w.data.Config().GetIDString(_MacroOutputKeptEntrySkipped),
                                                   {w.window->ResultFileName(_pfntPolarisation)})))
      << macro.RetStr().toStdString();
  EXPECT_FALSE(macro.RetStr().contains(FormatText(w.data.Config().GetIDString(_DlgProgramSettings22), {degree})));
}

// The window keeps its engine and result images from run to run: runs of
// other sets, sizes and scales write, byte for byte, the files a window
// running that set alone writes.
TEST(PolarisationWindow, RunsOfManySetsWriteWhatFreshWindowsWrite) {
  struct Set {
    std::vector<double> anglesDeg;
    int size;
    const char* maximum;
  } sets[] = {
      {{0, 45, 90, -45}, 120, "100"}, {{0, 60, -60}, 120, "50"},      {{10, 70, -50}, 96, "100"},
      {{0, 50, -80, -30}, 96, "80"},  {{0, 45, 90, -45}, 120, "100"},
  };
  // This one window makes all the runs. The last set equals the first, so it also shows that the
  // sets between, with other sizes, scales and numbers of images, leave nothing behind.
  TWindow w;
  // Each result with its ".ims" and XML, taken away so that the next run
  // must write them anew.
  const auto takeOutputs = [&] {
    // The list gets nine entries in a fixed order, the image, ".ims" and XML of each result, so
    // two lists can be compared place by place. The lambda returns a value, so it can use EXPECT
    // but not ASSERT.
    QList<QByteArray> bytes;
    for (TPolarisationFileNameType kind :
         {_pfntPolarisation, _pfntPolarisationStandardDeviation, _pfntPolarisationAngle}) {
      const QString image = w.window->ResultFileName(kind);
      const QString ims = QFileInfo(image).path() + QLatin1Char('/') + QFileInfo(image).completeBaseName() + ".ims";
      for (const QString& f : {image, ims, ims + ".xml"}) {
        QFile file(f);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
        bytes << file.readAll();
        // The file is closed first because some systems refuse to remove an open one.
        file.close();
        EXPECT_TRUE(file.remove()) << f.toStdString();
      }
    }
    return bytes;
  };
  for (size_t i = 0; i < std::size(sets); ++i) {
    SCOPED_TRACE(i);
    const Set& set = sets[i];
    w.window->AllDeleteClick();
    for (size_t k = 0; k < set.anglesDeg.size(); ++k) {
      // The names carry the numbers of the set and the image, such as "s1p2", so no set overwrites
      // the images of another.
      ASSERT_TRUE(w.window->AddImageMeasurement(
          w.data.WriteImage(QStringLiteral("s%1p%2").arg(i).arg(k), kJ + double(k) / 1440.0, set.anglesDeg[k])));
      w.window->SetCurrentCell(int(k), 1);
      w.window->GridInputMaskEdit->setText(QString::number(set.anglesDeg[k]));
      Key(w.window->GridInputMaskEdit, Qt::Key_Return);
    }
    w.window->EditDestDir->setText(w.data.Path(QStringLiteral("out")));
    w.window->EditImageInfo->setText(QStringLiteral("IR"));
    w.window->EditRgbImageSize->setValue(set.size);
    w.window->EditMaximumPolarisationInDestinationImages->setText(QString::fromLatin1(set.maximum));
    w.window->TransferSettings(false);
    w.window->CheckInput();
    ASSERT_TRUE(w.window->IsValid()) << w.window->StatusText().toStdString();
    w.shown.clear();
    w.window->CompileImageClick();
    ASSERT_TRUE(w.errors.isEmpty()) << w.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(w.shown.size(), 3);
    const QList<QByteArray> kept = takeOutputs();

    const QString pcs = w.data.Path(QStringLiteral("set%1.pcs").arg(i));
    // The settings are saved after the outputs were taken away. The fresh window gets nothing but
    // this file, so it has to find the images, size and scale through it.
    ASSERT_TRUE(w.window->SaveSettingsFile(pcs));
    TDialogPolarisationComputation fresh(nullptr, w.data.Config(), nullptr, pcs, true);
    QStringList freshErrors;
    fresh.mShowError = [&](const QString& text) { freshErrors << text; };
    bool cancel = false;
    fresh.ExecuteMacro(&cancel);
    ASSERT_TRUE(fresh.RetStr().isEmpty()) << fresh.RetStr().toStdString();
    ASSERT_TRUE(freshErrors.isEmpty()) << freshErrors.join(QLatin1Char('\n')).toStdString();
    // This makes sure that the size came through the settings file.
    EXPECT_EQ(fresh.Settings().mData.mImageSizeInPixel, set.size);
    // The names are asked of the long-lived window, so this also requires the fresh one to write
    // under the same names.
    const QList<QByteArray> written = takeOutputs();
    // The arrays are compared inside EXPECT_TRUE so that a difference reports the number of the
    // output and does not print whole image files.
    for (int k = 0; k < written.size(); ++k) EXPECT_TRUE(written[k] == kept[k]) << "output " << k;
  }
}
