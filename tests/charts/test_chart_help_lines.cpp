// The auxiliary-lines window of a chart: new lines and their defaults, the
// typed values it accepts in both drift units, the steps' limits, ranges of
// lines in use, drifts taken from the clipboard, and OK against Cancel.

#include <gtest/gtest.h>

#include "chart_fixture.h"
#include "test_util.h"
#include "charts/ui/dialog_graphic_help_lines.h"
#include "numerics/angles.h"
#include "records/drift_clipboard.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace charttest;

namespace {

class ChartHelpLines : public ::testing::Test {
 protected:
  ChartHelpLines() {
    fx.mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    Settings().ResetData();
  }
  TClassConfigGraphic& Settings() { return *fx.mConfig.Data(_Jupiter).mGraphicConfig; }
  std::unique_ptr<TDialogGraphicHelpLines> Window() {
    auto w = std::make_unique<TDialogGraphicHelpLines>(nullptr, fx.mConfig, nullptr);
    w->mAskYesNo = [this](const QString&) { return yes; };
    return w;
  }
  ChartFixture fx;
  bool yes = true;
};

}  // namespace

TEST_F(ChartHelpLines, ANewLineAndTheValuesItTakes) {
  auto w = Window();
  w->AddLine(false);
  ASSERT_EQ(w->LineCount(), 1);
  const TGraHelpLineData& d = w->Line(0).mData;
  EXPECT_TRUE(d.mUse);
  EXPECT_TRUE(w->Line(0).mData2.mLongDriftDataValid);
  EXPECT_EQ(d.mLineColor, TColor(0xC0C0C0));
  EXPECT_EQ(w->CellText(0, 11), fx.mConfig.GetDatumStr_24UT(2488069.5));
  struct Case {
    int column;
    const char* text;
    bool perMonth, taken;
  };
  const Case cases[] = {{4, "361", false, false},     {4, "12.5", false, true},    {4, "360", false, true},
                        {5, "150", false, true},      {5, "150.1", false, false},  {5, "30", true, true},
                        {5, "4500", true, true},      {5, "4500.01", true, false}, {7, "5", false, true},
                        {9, "nonsense", false, false}};
  for (const Case& c : cases) {
    fx.mConfig.Data(_Jupiter).mDriftUnit = c.perMonth ? _DegreePerMonth : _DegreePerDay;
    auto lines = Window();
    lines->AddLine(false);
    EXPECT_EQ(lines->SetCellText(0, c.column, QString::fromLatin1(c.text)), c.taken) << c.column << " " << c.text;
    if (!c.taken) {
      EXPECT_FALSE(lines->StatusText().isEmpty()) << c.text;
    }
  }
  fx.mConfig.Data(_Jupiter).mDriftUnit = _DegreePerMonth;
  auto lines = Window();
  lines->AddLine(false);
  ASSERT_TRUE(lines->SetCellText(0, 5, QStringLiteral("30")));
  EXPECT_DOUBLE_EQ(lines->Line(0).mData.mDriftL_DegPerDay, 1.0);
  EXPECT_EQ(lines->CellText(0, 5), QStringLiteral("30.000"));
  ASSERT_FALSE(lines->SetCellText(0, 4, QStringLiteral("361")));
  EXPECT_EQ(lines->StatusText(), fx.mConfig.GetIDString(_DlgGraphicHelpLines32).trimmed());
}

TEST_F(ChartHelpLines, StepsStopAtTheirLimits) {
  auto w = Window();
  w->AddLine(false);
  for (int i = 0; i < 5; ++i) w->StepCell(0, 6, 1);
  EXPECT_EQ(w->Line(0).mData.mSystem, 3);  // Jupiter has three systems
  for (int i = 0; i < 12; ++i) w->StepCell(0, 3, 1);
  EXPECT_EQ(w->Line(0).mData.mLineWidth, 10);
  for (int i = 0; i < 12; ++i) w->StepCell(0, 3, -1);
  EXPECT_EQ(w->Line(0).mData.mLineWidth, 1);
  fx.mConfig.mGlobalData.mApplicationPlanet = _Mars;
  fx.mConfig.Data(_Mars).mGraphicConfig->ResetData();
  auto mars = std::make_unique<TDialogGraphicHelpLines>(nullptr, fx.mConfig, nullptr);
  mars->AddLine(false);
  mars->StepCell(0, 6, 1);
  EXPECT_EQ(mars->Line(0).mData.mSystem, 1);
}

TEST_F(ChartHelpLines, ShiftClickUsesARangeAndHeaderResetsAColumn) {
  auto w = Window();
  for (int i = 0; i < 6; ++i) w->AddLine(i % 2 == 1);
  w->resize(1000, 600);
  QTableWidget* grid = w->DataFilesList;
  grid->setCurrentCell(1, 0);
  const QPointF at(grid->visualItemRect(grid->item(4, 0)).center());
  QMouseEvent click(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::ShiftModifier);
  QApplication::sendEvent(grid->viewport(), &click);
  for (int r = 0; r < 6; ++r) EXPECT_EQ(w->Line(r).mData.mUse, r >= 1 && r <= 4) << r;
  w->Line(2).mData.mJD0 = 2460000.0;
  w->ResetColumn(9);
  EXPECT_DOUBLE_EQ(w->Line(2).mData.mJD0, 2451545.0);
}

TEST(ChartHelpLinePaste, BothPartsKeepTheLatitudeDateAndMoveL0ToIt) {
  TClassClipboardDriftData drift(_Jupiter);
  // Longitude part at JD 2460000.5, latitude part 10 days later.
  ASSERT_TRUE(drift.setDrift(QStringLiteral("_________"), QStringLiteral("__"), 2460000.5, 2459990.5, 2460100.5, 100.0,
                             0.5, 2, true, 2460010.5, 2459990.5, 2460100.5, -20.0, 0.01, 0, 0, 0, 0, QString(), 0, 0));
  TClassGraHelpLinesListElement line(_Longitude);
  line.mData.mSystem = 2;
  PasteDriftIntoHelpLine(drift, line, 3, false);
  EXPECT_TRUE(line.mData2.mLongDriftDataValid);
  EXPECT_TRUE(line.mData2.mLatDriftDataValid);
  EXPECT_DOUBLE_EQ(line.mData.mJD0, 2460010.5);
  // The line still passes 100 degrees at the longitude part's date.
  EXPECT_NEAR(line.mData.mL0 + line.mData.mDriftL_DegPerDay * (2460000.5 - line.mData.mJD0), 100.0, 1e-9);
  EXPECT_NEAR(line.mData.mL0, 105.0, 1e-9);
  EXPECT_DOUBLE_EQ(line.mData.mB0, -20.0);
  EXPECT_DOUBLE_EQ(line.mData.mJDmin, 2299238.5);
  EXPECT_DOUBLE_EQ(line.mData.mJDmax, 2488069.5);
}

TEST_F(ChartHelpLines, OkHandsTheLinesBackAndCancelDropsThem) {
  {
    auto w = Window();
    w->AddLine(false);
    w->AddLine(true);
    w->ButtonCancel->click();
  }
  EXPECT_TRUE(Settings().mHelpLinesList.empty());
  {
    auto w = Window();
    w->AddLine(false);
    w->AddLine(true);
    w->ButtonOK->click();
  }
  ASSERT_EQ(Settings().mHelpLinesList.size(), 2u);
  EXPECT_EQ(Settings().mHelpLinesList[1]->mData.mType, _Latitude);
  {
    auto w = Window();
    w->DeleteAllLines();
    w->ButtonOK->click();
  }
  EXPECT_TRUE(Settings().mHelpLinesList.empty());
}

// The current cell of a used line carries its editor: the style drop-down
// (samples 0..4), the spin button of width and system, and dates typed into
// the date mask. Values land in the line; Ctrl+arrows still step them.
TEST_F(ChartHelpLines, InPlaceEditorsStoreInTheLine) {
  auto w = Window();
  QTableWidget* grid = w->DataFilesList;
  w->resize(1000, 500);
  w->show();
  w->AddLine(false);
  const auto editor = [&](int column) { return grid->indexWidget(grid->model()->index(0, column)); };

  grid->setCurrentCell(0, 2);
  auto* styles = qobject_cast<QComboBox*>(editor(2));
  ASSERT_NE(styles, nullptr);
  EXPECT_EQ(styles->count(), 5);
  styles->setCurrentIndex(3);
  emit styles->activated(3);
  EXPECT_EQ(w->Line(0).mData.mLineStyle, 3);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
  QApplication::sendEvent(grid, &down);
  EXPECT_EQ(w->Line(0).mData.mLineStyle, 4);
  EXPECT_EQ(styles->currentIndex(), 4);

  struct Step {
    int column, start;
    const char* button;
    int expected;
  };
  // Widths 1..10; Jupiter has three systems.
  const Step steps[] = {{3, 10, "StepUp", 10}, {3, 1, "StepDown", 1}, {3, 4, "StepUp", 5},
                        {6, 3, "StepUp", 3},   {6, 1, "StepDown", 1}, {6, 1, "StepUp", 2}};
  for (const Step& s : steps) {
    grid->setCurrentCell(0, s.column);
    QWidget* spin = editor(s.column);
    ASSERT_NE(spin, nullptr) << s.column;
    int& value = s.column == 3 ? w->Line(0).mData.mLineWidth : w->Line(0).mData.mSystem;
    value = s.start;
    spin->findChild<QToolButton*>(QString::fromLatin1(s.button))->click();
    EXPECT_EQ(value, s.expected) << s.column << " " << s.start << " " << s.button;
  }
  // No editor on a line not in use.
  w->ToggleUse(0);
  EXPECT_EQ(editor(6), nullptr);
  w->ToggleUse(0);

  // A date goes through the date mask into the reference date (12 h UT of the day).
  const double jd = 2455363.0;  // 2010-06-15 12 h UT
  grid->setCurrentCell(0, 9);
  grid->editItem(grid->item(0, 9));
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!edit) edit = grid->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(edit->inputMask().isEmpty());
  edit->selectAll();
  edit->setText(fx.mConfig.GetDatumStr(jd));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(edit, &enter);
  ASSERT_TRUE(testutil::WaitFor([&] { return std::abs(w->Line(0).mData.mJD0 - jd) < 1e-6; })) << w->Line(0).mData.mJD0;
  EXPECT_EQ(w->CellText(0, 9), fx.mConfig.GetDatumStr(jd));
}

TEST_F(ChartHelpLines, TheGridShowsWholeRows) {
  auto w = Window();
  QTableWidget* grid = w->DataFilesList;
  w->show();
  const int rowHeight = grid->verticalHeader()->defaultSectionSize();
  for (const int height : {400, 437, 471, 560}) {
    w->resize(1000, height);
    ASSERT_TRUE(testutil::WaitFor([&] { return w->height() == height && grid->viewport()->height() % rowHeight == 0; }))
        << height << ": " << grid->viewport()->height() << " rows of " << rowHeight;
  }
}

// The paste item is offered only for a line whose kind of drift the
// clipboard holds for the body.
TEST_F(ChartHelpLines, PasteIsOfferedOnlyForADriftOfTheLinesKind) {
  struct Case {
    bool longDrift, latDrift, latitudeLine, offered;
  };
  const Case cases[] = {{false, false, false, false},
                        {true, false, false, true},
                        {true, false, true, false},
                        {false, true, true, true},
                        {false, true, false, false}};
  for (const Case& c : cases) {
    TClassClipboard clipboard(false);
    TClassClipboardDriftData drift(_Jupiter);
    if (c.longDrift) {
      ASSERT_TRUE(drift.setLongDrift(QStringLiteral("_________"), QStringLiteral("__"), 2460000.5, 2459990.5, 2460100.5,
                                     100.0, 0.5, 2, 0, 0, QString(), 0));
    }
    if (c.latDrift) {
      ASSERT_TRUE(drift.setLatDrift(QStringLiteral("_________"), QStringLiteral("__"), 2460000.5, 2459990.5, 2460100.5,
                                    -20.0, 0.01, 0, 0, QString(), 0));
    }
    if (c.longDrift || c.latDrift) {
      ASSERT_TRUE(clipboard.AddDrift(drift));
    }
    TDialogGraphicHelpLines w(nullptr, fx.mConfig, &clipboard);
    w.mAskYesNo = [](const QString&) { return true; };
    w.AddLine(c.latitudeLine);
    w.ListEditBtn->click();
    QAction* paste = nullptr;
    for (QAction* a : w.PopupMenuHelpLinesList->actions()) {
      if (a->text() == fx.mConfig.GetIDString(_DlgPlanning23)) paste = a;
    }
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->isEnabled(), c.offered) << c.longDrift << c.latDrift << c.latitudeLine;
    w.PopupMenuHelpLinesList->hide();
  }
}

// Every change of a typed value or date shows at once why it would be refused,
// and stores nothing before it is taken.
TEST_F(ChartHelpLines, TypedValuesAreCheckedWhileTyping) {
  auto w = Window();
  QTableWidget* grid = w->DataFilesList;
  w->show();
  w->AddLine(false);
  struct Case {
    int column;
    const char* text;
    TStringID warning;  // _StringIDNone: no warning
  };
  const Case cases[] = {{4, "361", _DlgGraphicHelpLines32},   {4, "12", TStringID(-1)},
                        {5, "150.5", _DlgGraphicHelpLines34}, {9, "2010", _DlgPlanning26},
                        {10, "0000", _DlgEditMacro29},        {11, "1", _DlgEditMacro30}};
  for (const Case& c : cases) {
    grid->setCurrentCell(0, c.column);
    grid->editItem(grid->item(0, c.column));
    auto* edit = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(0, c.column)));
    if (!edit) edit = grid->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr) << c.column;
    edit->setText(QString::fromLatin1(c.text));
    if (c.warning == TStringID(-1)) {
      EXPECT_TRUE(w->StatusText().isEmpty()) << c.column << " " << c.text;
    } else {
      EXPECT_EQ(w->StatusText(), fx.mConfig.GetIDString(c.warning).trimmed()) << c.column << " " << c.text;
    }
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);  // leaves without storing
    QApplication::sendEvent(edit, &escape);
    ASSERT_TRUE(testutil::WaitFor(
        [&] { return grid->findChild<QLineEdit*>() == nullptr || !grid->findChild<QLineEdit*>()->isVisible(); }));
  }
  EXPECT_DOUBLE_EQ(w->Line(0).mData.mL0, 0.0);
  EXPECT_DOUBLE_EQ(w->Line(0).mData.mJD0, 2451545.0);
}

// A refused value changes neither the line nor its cell; the editor opens
// again with the refused text selected. A good one is stored and shown.
TEST_F(ChartHelpLines, ARefusedValueStaysInTheEditorAndOutOfTheCell) {
  auto w = Window();
  QTableWidget* grid = w->DataFilesList;
  w->show();
  w->AddLine(false);
  const QString before = w->CellText(0, 4);
  grid->setCurrentCell(0, 4);
  grid->editItem(grid->item(0, 4));
  auto* edit = grid->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->setText(QStringLiteral("361"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(edit, &enter);
  QLineEdit* again = nullptr;
  ASSERT_TRUE(testutil::WaitFor([&] {
    for (QLineEdit* e : grid->findChildren<QLineEdit*>()) {
      if (e->isVisible() && e->text() == QStringLiteral("361") && e->selectedText() == e->text()) again = e;
    }
    return again != nullptr;
  }));
  EXPECT_EQ(w->CellText(0, 4), before);
  EXPECT_DOUBLE_EQ(w->Line(0).mData.mL0, 0.0);
  EXPECT_EQ(w->StatusText(), fx.mConfig.GetIDString(_DlgGraphicHelpLines32).trimmed());
  again->setText(QStringLiteral("12.5"));
  QKeyEvent enter2(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(again, &enter2);
  ASSERT_TRUE(testutil::WaitFor([&] { return w->Line(0).mData.mL0 == 12.5; }));
  EXPECT_NE(w->CellText(0, 4), before);
}

TEST_F(ChartHelpLines, EveryColumnTitleFitsItsColumn) {
  auto w = Window();
  w->show();
  ExpectEveryTitleFitsItsColumn(*w->DataFilesList);
}

namespace {

// Collects the warnings Qt prints (a view that could not start an edit).
class TViewWarnings {
 public:
  TViewWarnings() {
    sSeen = &mSeen;
    mPrevious = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
      if (sSeen) *sSeen << text;
    });
  }
  ~TViewWarnings() {
    qInstallMessageHandler(mPrevious);
    sSeen = nullptr;
  }
  QStringList mSeen;

 private:
  static inline QStringList* sSeen = nullptr;
  QtMessageHandler mPrevious;
};

}  // namespace

// The grid as a new user meets it, with mouse and keyboard only: a click on a
// cell and typing, Enter and typing, Ctrl + arrows and typing on the spin
// cells. Everything typed lands in the line, and no edit fails on the way.
TEST_F(ChartHelpLines, CellsTakeTypedValuesAndKeysAsAUserGivesThem) {
  TViewWarnings warnings;
  auto w = Window();
  QTableWidget* grid = w->DataFilesList;
  w->resize(1100, 500);
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  w->AddLine(false);
  grid->setFocus();
  const auto click = [&](int column) {
    const QRect r = grid->visualRect(grid->model()->index(0, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(r.left() + r.width() / 4, r.center().y()));
  };
  const auto typed = [&](const QString& text, Qt::Key finalKey) {
    // Each key to where the keyboard is now, as typing does.
    const auto focus = [&]() -> QWidget* { return QApplication::focusWidget() ? QApplication::focusWidget() : grid; };
    for (const QChar c : text) QTest::keyClick(focus(), c.toLatin1());
    QTest::keyClick(focus(), finalKey);
  };
  TGraHelpLineData& d = w->Line(0).mData;

  // The first date typed into a clicked cell is the one stored.
  click(9);
  typed(QStringLiteral("20100615"), Qt::Key_Return);
  ASSERT_TRUE(testutil::WaitFor([&] { return std::abs(d.mJD0 - 2455363.0) < 1e-6; })) << d.mJD0;
  EXPECT_EQ(w->CellText(0, 9), fx.mConfig.GetDatumStr(2455363.0));
  // Enter, then typing, for the end of the range.
  click(11);
  QTest::keyClick(grid, Qt::Key_Return);
  typed(QStringLiteral("20200131"), Qt::Key_Return);
  ASSERT_TRUE(testutil::WaitFor([&] { return std::abs(d.mJDmax - 2458880.5) < 1e-6; })) << d.mJDmax;
  // A number typed into L0.
  click(4);
  typed(QStringLiteral("123.5"), Qt::Key_Return);
  ASSERT_TRUE(testutil::WaitFor([&] { return d.mL0 == 123.5; })) << d.mL0;

  // The system: typed, stepped with Ctrl + arrows, never beyond Jupiter's three.
  click(6);
  typed(QStringLiteral("2"), Qt::Key_Return);
  EXPECT_EQ(d.mSystem, 2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(d.mSystem, 3);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(d.mSystem, 3);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(d.mSystem, 2);
  typed(QStringLiteral("4"), Qt::Key_Return);
  EXPECT_EQ(d.mSystem, 2);
  EXPECT_EQ(w->CellText(0, 6), QStringLiteral("2"));
  // The width likewise (1..10).
  click(3);
  typed(QStringLiteral("7"), Qt::Key_Return);
  EXPECT_EQ(d.mLineWidth, 7);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(d.mLineWidth, 8);
  // Two digits make the widest line; a second digit that would pass 10 starts anew.
  typed(QStringLiteral("10"), Qt::Key_Return);
  EXPECT_EQ(d.mLineWidth, 10);
  EXPECT_EQ(w->CellText(0, 3), QStringLiteral("10"));
  typed(QStringLiteral("12"), Qt::Key_Return);
  EXPECT_EQ(d.mLineWidth, 2);
  typed(QStringLiteral("03"), Qt::Key_Return);
  EXPECT_EQ(d.mLineWidth, 3);

  // Space and Insert/Delete on the grid still reach it.
  QTest::keyClick(grid, Qt::Key_Space);
  EXPECT_FALSE(d.mUse);
  QTest::keyClick(grid, Qt::Key_Insert);
  EXPECT_TRUE(d.mUse);
  EXPECT_TRUE(warnings.mSeen.filter(QStringLiteral("editing failed")).isEmpty())
      << warnings.mSeen.join('\n').toStdString();
}
