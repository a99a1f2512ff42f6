// The data-files window of a chart: the files of both folders in name order,
// using rows by keys and mouse, the cells that step and the shifts that are
// refused, the folders it watches, and what goes back on OK and Cancel.

#include <gtest/gtest.h>

#include "chart_fixture.h"
#include "test_util.h"
#include "base/file_watch.h"
#include "charts/ui/dialog_graphic_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <vector>

using namespace charttest;

namespace {

// Five selections and one average lie in one folder, which serves as both the selections and the
// averages folder. Their names mix upper and lower case, so a listing by character codes would put
// C.pav before b.wse and be noticed. The window reads its chart settings from the configuration,
// so these tests set them there and not in the chart fixture's own mSettings.
class ChartDataFiles : public ::testing::Test {
 protected:
  ChartDataFiles() {
    fx.mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    for (const char* name : {"b.wse", "A.WSE", "d.wse", "e.wse", "f.wse"})
      fx.WriteFile(QString::fromLatin1(name), {Position(kJ0 + 1.0, 100.0)}, _Jupiter);
    fx.WriteFile(QStringLiteral("C.pav"), {Position(kJ0 + 2.0, 110.0)}, _Jupiter);
    TClassConfigGraphic& s = Settings();
    // The reset comes first, so that it cannot undo the folders and switches set below.
    s.ResetData();
    s.mSelectionsFilesDirRelativ_WIDE = fx.mFolder.path();
    s.mMeansFilesDirRelativ_WIDE = fx.mFolder.path();
    s.mData.mUseSelectionsFiles = true;
    s.mData.mUseMeansFiles = true;
  }
  // These are the settings of the window's parent. The window works on its own, reached by its
  // Settings(), and the two agree only after OK.
  TClassConfigGraphic& Settings() { return *fx.mConfig.Data(_Jupiter).mGraphicConfig; }
  std::unique_ptr<TDialogGraphicFiles> Window() {
    return std::make_unique<TDialogGraphicFiles>(nullptr, fx.mConfig, fx.mConfig, nullptr, nullptr);
  }
  static QStringList Names(const TDialogGraphicFiles& w) {
    QStringList names;
    for (int i = 0; i < w.RowCount(); ++i) names << w.Row(i).mFileName_WIDE;
    return names;
  }
  static QStringList Used(const TDialogGraphicFiles& w) {
    QStringList names;
    for (int i = 0; i < w.RowCount(); ++i) {
      if (w.Row(i).mData.mUse) names << w.Row(i).mFileName_WIDE;
    }
    return names;
  }
  // sendEvent delivers the key before it returns, so a test can check the effect in its next
  // statement.
  static void Key(QWidget* to, int key, Qt::KeyboardModifiers mods) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(to, &press);
  }

  ChartFixture fx;
};

}  // namespace

TEST_F(ChartDataFiles, ListsBothFoldersInNameOrder) {
  auto w = Window();
  EXPECT_EQ(Names(*w), (QStringList{"A.WSE", "b.wse", "C.pav", "d.wse", "e.wse", "f.wse"}));
  // The cell shows the name in capitals, while the entry keeps the spelling of the file.
  EXPECT_EQ(w->DataFilesList->item(1, 1)->text(), QStringLiteral("B.WSE"));
  // Every file found has a settings entry.
  EXPECT_EQ(Settings().mDataFilesList.size(), 0u);  // the parent's stay untouched until OK
  // The box starts checked because the settings use selections, so this click turns them off and
  // only the average is left.
  w->CheckShowWSE->click();
  EXPECT_EQ(Names(*w), QStringList{"C.pav"});
}

TEST_F(ChartDataFiles, RowsInUseByKeysAndMouse) {
  auto w = Window();
  QTableWidget* grid = w->DataFilesList;
  w->resize(900, 700);
  // Row index 1, the second row, becomes the anchor from which the shift-click below extends.
  grid->setCurrentCell(1, 1);
  // Shift-click on row 5 after row 2: rows 2 to 5 are used, all others not.
  const QPointF at(grid->visualItemRect(grid->item(4, 1)).center());
  // Item views take mouse events on their viewport, and visualItemRect gives viewport coordinates,
  // so the event is built for the viewport and not for the grid.
  QMouseEvent click(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::ShiftModifier);
  QApplication::sendEvent(grid->viewport(), &click);
  EXPECT_EQ(Used(*w), (QStringList{"b.wse", "C.pav", "d.wse", "e.wse"}));
  // The shift-click leaves the current row at the anchor, so the space key below switches off row
  // index 1, which the click had just put in use.
  EXPECT_EQ(grid->currentRow(), 1);
  Key(grid, Qt::Key_Space, Qt::NoModifier);
  EXPECT_FALSE(w->Row(1).mData.mUse);
  Key(grid, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Used(*w).size(), 6);
  Key(grid, Qt::Key_F10, Qt::NoModifier);
  EXPECT_TRUE(Used(*w).isEmpty());
}

TEST_F(ChartDataFiles, CellStepsKeepTheirLimitsAndShiftsAreChecked) {
  auto w = Window();
  QTableWidget* grid = w->DataFilesList;
  w->SetUse(0, true);
  struct Case {
    int column, start, key, expected;
  };
  // Marker kind 14 is the last; sizes run 1..20.
  const Case cases[] = {{3, 14, Qt::Key_Down, 14}, {3, 0, Qt::Key_Up, 0},   {3, 3, Qt::Key_Down, 4},
                        {5, 1, Qt::Key_Down, 1},   {5, 20, Qt::Key_Up, 20}, {5, 7, Qt::Key_Right, 8}};
  // The arrows run differently in the two columns: Down moves the marker kind on, 3 to 4, as in a
  // list, but holds size 1 at its lower limit, where Up is the key held at 20. Right raises the
  // size, 7 to 8.
  for (const Case& c : cases) {
    // Row() gives a const entry, so the start value is written past the window's own setters; the
    // key must then work from what the entry holds now.
    TClassGraFilesListElement& e = const_cast<TClassGraFilesListElement&>(w->Row(0));
    if (c.column == 3)
      e.mData.mMarkerType = TGraphicMarkerType(c.start);
    else
      e.mData.mMarkerSize = c.start;
    grid->setCurrentCell(0, c.column);
    Key(grid, c.key, Qt::ControlModifier);
    EXPECT_EQ(c.column == 3 ? int(w->Row(0).mData.mMarkerType) : w->Row(0).mData.mMarkerSize, c.expected)
        << c.column << " " << c.start;
  }
  // The limit itself is allowed: 360.0 is taken and 360.1 refused. Column 12 is the longitude
  // shift and column 13 the latitude shift.
  EXPECT_TRUE(w->SetShift(0, 12, QStringLiteral("360.0")));
  EXPECT_DOUBLE_EQ(w->Row(0).mData.mLongitudeShiftInDeg, 360.0);
  EXPECT_FALSE(w->SetShift(0, 12, QStringLiteral("360.1")));
  EXPECT_FALSE(w->SetShift(0, 13, QStringLiteral("abc")));
  // A refused text leaves the last accepted shift in place, here the 360.0 from above.
  EXPECT_DOUBLE_EQ(w->Row(0).mData.mLongitudeShiftInDeg, 360.0);
  EXPECT_EQ(w->StatusText(), fx.mConfig.GetIDString(_DlgSelection23).trimmed());
  EXPECT_TRUE(w->SetShift(0, 13, QStringLiteral("-2.5")));
  EXPECT_DOUBLE_EQ(w->Row(0).mData.mLatitudeShiftInDeg, -2.5);
}

TEST_F(ChartDataFiles, FollowsItsFoldersAndHandsBackOnOkOnly) {
  {
    auto w = Window();
    w->SetUse(0, true);
    // Row 0 was put in use, yet after Cancel the parent's list must still be empty. The block ends
    // the window's life before that is checked.
    w->ButtonCancel->click();
  }
  EXPECT_TRUE(Settings().mDataFilesList.empty());

  auto w = Window();
  ASSERT_NE(w->SelectionsWatch(), nullptr);
  w->SetUse(0, true);
  ASSERT_TRUE(QFile::copy(fx.path("b.wse"), fx.path("g.wse")));
  // The new file reaches the list through the folder watch and not through a call from the test,
  // so the row count has to be waited for.
  ASSERT_TRUE(testutil::WaitFor([&] { return w->RowCount() == 7; }, 5000));
  EXPECT_EQ(w->Row(6).mFileName_WIDE, QStringLiteral("g.wse"));
  // A file that turns up later comes in unused, and reading the folder again must not lose the use
  // already set on row 0.
  EXPECT_FALSE(w->Row(6).mData.mUse);
  EXPECT_TRUE(w->Row(0).mData.mUse);
  w->ButtonOK->click();
  // The window is destroyed before the settings are read, so the checks below see what was handed
  // back and not what the window still holds.
  w.reset();
  // All seven files have an entry after OK, the unused ones included.
  ASSERT_EQ(Settings().mDataFilesList.size(), 7u);
  EXPECT_TRUE(Settings().mDataFilesList[0]->mData.mUse);
  EXPECT_EQ(Settings().mDataFilesList[0]->mFileName_WIDE, QStringLiteral("A.WSE"));
}

TEST_F(ChartDataFiles, AVanishedFolderShowsNothingAndKeepsTheEntries) {
  testutil::TempFolder other;
  ASSERT_TRUE(QFile::copy(fx.path("b.wse"), other.file("x.wse")));
  Settings().mSelectionsFilesDirRelativ_WIDE = other.path();
  // The averages folder still points at the fixture's files, so C.pav would be listed beside x.wse
  // if averages stayed on.
  Settings().mData.mUseMeansFiles = false;
  auto w = Window();
  ASSERT_EQ(Names(*w), QStringList{"x.wse"});
  w->SetUse(0, true);
  ASSERT_TRUE(QDir(other.path()).removeRecursively());
  ASSERT_TRUE(testutil::WaitFor([&] { return w->RowCount() == 0; }, 5000));
  // The row is gone, but the window's settings keep the entry and its use flag: a folder that
  // cannot be read must not wipe out what was chosen for its files.
  ASSERT_EQ(w->Settings().mDataFilesList.size(), 1u);
  EXPECT_TRUE(w->Settings().mDataFilesList[0]->mData.mUse);
}

// The current cell of a row in use carries its editor: a drop-down of the
// marker kinds or of yes and no, or a spin button. What is chosen is stored
// in the entry (and its settings entry) at once and the editor follows the
// entry when the grid's own keys change it.
TEST_F(ChartDataFiles, InPlaceEditorsStoreInTheEntries) {
  auto w = Window();
  QTableWidget* grid = w->DataFilesList;
  w->resize(900, 600);
  w->show();
  w->SetUse(0, true);
  // indexWidget returns null for a cell without an editor, which is how the checks below tell that
  // none was opened.
  const auto editor = [&](int row, int column) { return grid->indexWidget(grid->model()->index(row, column)); };
  // The settings entry is looked up by file name at each call, so it is checked apart from the
  // row's own entry.
  const auto stored = [&]() -> const TGraFileData& {
    return w->Settings().getGraDataFileSorted(w->Row(0).mFileName_WIDE)->mData;
  };

  // No editor for the use and name columns, the colour columns, nor on a row not in use.
  for (const auto& [row, column] : std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 4}, {0, 8}, {1, 3}, {1, 6}}) {
    // Moving the current cell is what opens an editor. The last two pairs are columns that do have
    // editors, but on row 1, which is not in use.
    grid->setCurrentCell(row, column);
    EXPECT_EQ(editor(row, column), nullptr) << row << "," << column;
  }

  struct Choice {
    int column, item, expected;  // expected: the marker kind, or 1/0 for yes/no
  };
  // In the yes/no columns item 0 is yes and item 1 is no, so choosing item 0 must store 1. Marker
  // items carry the number of their kind, and both ends, 0 and 14, are tried.
  const Choice choices[] = {{3, 9, 9}, {3, 0, 0}, {3, 14, 14}, {6, 0, 1}, {6, 1, 0},
                            {7, 0, 1}, {9, 0, 1}, {11, 0, 1},  {11, 1, 0}};
  for (const Choice& c : choices) {
    grid->setCurrentCell(0, c.column);
    auto* combo = qobject_cast<QComboBox*>(editor(0, c.column));
    ASSERT_NE(combo, nullptr) << c.column;
    EXPECT_EQ(combo->count(), c.column == 3 ? 15 : 2);
    combo->setCurrentIndex(c.item);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a choice by the user,
    // so the signal is sent by hand.
    emit combo->activated(c.item);
    TGraFileData d = w->Row(0).mData;
    const int value = c.column == 3   ? int(d.mMarkerType)
                      : c.column == 6 ? d.mWithErrorIndicator
                      : c.column == 7 ? d.mWithChronPolygon
                      : c.column == 9 ? d.mWithJDDataPointText
                                      : d.mWithLatDataPointText;
    EXPECT_EQ(value, c.expected) << c.column << " item " << c.item;
    if (c.column == 3) {
      EXPECT_EQ(int(stored().mMarkerType), c.expected);
    }
    if (c.column == 6) {
      EXPECT_EQ(stored().mWithErrorIndicator, c.expected == 1);
    }
  }
  // Ctrl+arrows still step the cell under its drop-down, and the drop-down follows.
  grid->setCurrentCell(0, 3);
  auto* markers = qobject_cast<QComboBox*>(editor(0, 3));
  ASSERT_NE(markers, nullptr);
  Key(grid, Qt::Key_Up, Qt::ControlModifier);
  // The last marker choice above left kind 14, so one step up gives 13.
  EXPECT_EQ(int(w->Row(0).mData.mMarkerType), 13);
  EXPECT_EQ(markers->currentIndex(), 13);
  grid->setCurrentCell(0, 6);
  auto* yesNo = qobject_cast<QComboBox*>(editor(0, 6));
  ASSERT_NE(yesNo, nullptr);
  const bool before = w->Row(0).mData.mWithErrorIndicator;
  Key(grid, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(w->Row(0).mData.mWithErrorIndicator, !before);
  // The items stand in the order yes, no, so the index is the reverse of the flag. The choices
  // above left the flag off: Down turns it on, and the drop-down must move to item 0.
  EXPECT_EQ(yesNo->currentIndex(), before ? 1 : 0);
  EXPECT_EQ(yesNo->currentText(), fx.mConfig.GetIDString(before ? _DlgGraphic28 : _DlgGraphic27));

  // The spin button of the marker size keeps 1..20.
  struct Step {
    int start;
    const char* button;
    int expected;
  };
  const Step steps[] = {{1, "StepDown", 1}, {20, "StepUp", 20}, {7, "StepUp", 8}, {7, "StepDown", 6}};
  grid->setCurrentCell(0, 5);
  QWidget* spin = editor(0, 5);
  ASSERT_NE(spin, nullptr);
  EXPECT_LT(spin->width(), grid->columnWidth(5));  // at the cell's right edge, the value stays readable
  for (const Step& s : steps) {
    // The size is changed behind the open editor, so its button must start from the entry's value
    // and not from one it remembers: from 20 StepUp stays at 20, from 7 it gives 8.
    const_cast<TClassGraFilesListElement&>(w->Row(0)).mData.mMarkerSize = s.start;
    spin->findChild<QToolButton*>(QString::fromLatin1(s.button))->click();
    EXPECT_EQ(w->Row(0).mData.mMarkerSize, s.expected) << s.start << " " << s.button;
    EXPECT_EQ(grid->item(0, 5)->text(), QString::number(s.expected));
  }
  // Switching the row off takes the editor away.
  w->ToggleUse(0);
  // The current cell has not moved, so the editor must go because of the switch itself.
  EXPECT_EQ(editor(0, 5), nullptr);
}

TEST_F(ChartDataFiles, TheGridShowsWholeRows) {
  auto w = Window();
  QTableWidget* grid = w->DataFilesList;
  w->show();
  const int rowHeight = grid->verticalHeader()->defaultSectionSize();
  for (const int height : {480, 517, 553, 640}) {
    w->resize(900, height);
    // The window's height is part of the condition because the viewport may still hold whole rows
    // from the size before, which would end the wait too early.
    ASSERT_TRUE(testutil::WaitFor([&] { return w->height() == height && grid->viewport()->height() % rowHeight == 0; }))
        << height << ": " << grid->viewport()->height() << " rows of " << rowHeight;
  }
}

TEST_F(ChartDataFiles, TheHeaderWearsCaptionColoursWhileTheGridHasTheKeyboard) {
  auto w = Window();
  QTableWidget* grid = w->DataFilesList;
  w->show();
  w->activateWindow();
  // This is a copy taken before the grid gets the focus, so the later comparisons rest on the
  // ordinary colours even if palettes change.
  const QPalette window = grid->palette();
  grid->setFocus();
  // The window may become active only once events are handled, so the header's colour is waited
  // for and not read at once.
  ASSERT_TRUE(testutil::WaitFor([&] {
    return grid->horizontalHeader()->palette().color(QPalette::Button) == window.color(QPalette::Highlight);
  }));
  EXPECT_EQ(grid->horizontalHeader()->palette().color(QPalette::ButtonText), window.color(QPalette::HighlightedText));
  w->EditGoToFile->setFocus();
  ASSERT_TRUE(testutil::WaitFor(
      [&] { return grid->horizontalHeader()->palette().color(QPalette::Button) == window.color(QPalette::Button); }));
  EXPECT_EQ(grid->horizontalHeader()->palette().color(QPalette::ButtonText), QColor(Qt::black));
}

// While a shift is typed the status bar says at once whether it will be taken.
TEST_F(ChartDataFiles, ATypedShiftIsCheckedWhileTyping) {
  auto w = Window();
  QTableWidget* grid = w->DataFilesList;
  w->show();
  w->SetUse(0, true);
  grid->setCurrentCell(0, 12);
  grid->editItem(grid->item(0, 12));
  // The cell's editor is a child of the grid only while the cell is being edited, so it can be
  // looked up only after editItem.
  auto* edit = grid->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  const QString refused = fx.mConfig.GetIDString(_DlgSelection23).trimmed();
  struct Case {
    const char* text;
    bool taken;
  };
  // Refused and accepted texts alternate, so each one must undo the status text and bold font left
  // by the one before.
  for (const Case& c : {Case{"360.1", false}, Case{"-12.5", true}, Case{"abc", false}, Case{"360", true}}) {
    // setText emits textChanged but not textEdited, so a check tied to textEdited alone would not
    // run here.
    edit->setText(QString::fromLatin1(c.text));
    if (c.taken) {
      EXPECT_TRUE(w->StatusText().endsWith(QStringLiteral("A.WSE"))) << c.text << ": " << w->StatusText().toStdString();
      EXPECT_FALSE(w->StatusBar->font().bold()) << c.text;
    } else {
      EXPECT_EQ(w->StatusText(), refused) << c.text;
      EXPECT_TRUE(w->StatusBar->font().bold()) << c.text;
    }
  }
  // Checking while typing stores nothing.
  EXPECT_DOUBLE_EQ(w->Row(0).mData.mLongitudeShiftInDeg, 0.0);
}

TEST_F(ChartDataFiles, EveryColumnTitleFitsItsColumn) {
  auto w = Window();
  w->show();
  ExpectEveryTitleFitsItsColumn(*w->DataFilesList);
}

// A selection and a positional average of one name are told apart by their
// extension; names that are no record file ("notes.", "x.txt") are not listed,
// also for a body without older file kinds.
TEST_F(ChartDataFiles, OnlyRecordFilesAreListedWithTheirKindShown) {
  // The window looks up its settings by the application's planet, so this must be set before the
  // window is made.
  fx.mConfig.mGlobalData.mApplicationPlanet = _Mars;
  TClassConfigGraphic& mars = *fx.mConfig.Data(_Mars).mGraphicConfig;
  mars.ResetData();
  testutil::TempFolder folder;
  mars.mSelectionsFilesDirRelativ_WIDE = folder.path();
  mars.mMeansFilesDirRelativ_WIDE = folder.path();
  mars.mData.mUseSelectionsFiles = true;
  mars.mData.mUseMeansFiles = true;
  for (const char* name : {"SPOT1.wse", "SPOT1.pav", "SPOT2.wse"})
    ASSERT_TRUE(QFile::copy(fx.path("b.wse"), folder.file(QString::fromLatin1(name))));
  // These names have an empty extension, a foreign one, and no dot at all; "pav" must not pass for
  // an extension.
  for (const char* name : {"notes.", "x.txt", "pav"}) {
    QFile f(folder.file(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  auto w = Window();
  // Files of one name are ordered by their extension, so the average comes before the selection.
  EXPECT_EQ(Names(*w), (QStringList{"SPOT1.pav", "SPOT1.wse", "SPOT2.wse"}));
  QStringList shown;
  for (int r = 0; r < w->RowCount(); ++r) shown << w->DataFilesList->item(r, 1)->text();
  EXPECT_EQ(shown, (QStringList{"SPOT1.PAV", "SPOT1.WSE", "SPOT2.WSE"}));
  // Going to a typed name still finds the first of its kinds.
  w->GoToFile(QStringLiteral("spot1.w"));
  // The typed text is compared without regard to case and includes the start of the extension, so
  // SPOT1.pav in row 0 is passed over.
  EXPECT_EQ(w->DataFilesList->currentRow(), 1);
}

// Every popup item has its own caption, and each reset or switch changes the
// field its caption names (longitude and latitude shifts not swapped).
TEST_F(ChartDataFiles, EveryPopupItemDoesWhatItsCaptionSays) {
  auto w = Window();
  const TStringID captions[] = {_DlgGraphic08, _DlgGraphic09,  _DlgGraphic10, _DlgGraphic11,
                                _DlgGraphic30, _DlgGraphic31,  _DlgGraphic32, _DlgGraphic33,
                                _DlgGraphic34, _DlgGraphic35,  _DlgGraphic36, _DlgGraphic37,
                                _DlgGraphic38, _DlgGraphic38a, _DlgGraphic39, _DlgGraphic40};
  QStringList expected, items;
  for (TStringID id : captions) expected << fx.mConfig.GetIDString(id);
  for (QAction* a : w->PopupMenuFileList->actions()) items << a->text();
  // The whole lists are compared, so a missing, added or moved item fails as well as a wrong
  // caption.
  EXPECT_EQ(items, expected);

  const int n = w->RowCount();
  // All the fields are turned into numbers in one list, so a single comparison also shows a field
  // that an item should have left alone. The cases below name fields by their place here: a new
  // field goes at the end, or their indexes must be changed.
  const auto fields = [&](int row) {
    const TGraFileData& d = w->Row(row).mData;
    return std::vector<double>{double(d.mUse),
                               double(d.mFilePositionIndex),
                               double(d.mMarkerType),
                               double(d.mMarkerColor),
                               double(d.mMarkerSize),
                               double(d.mWithErrorIndicator),
                               double(d.mWithChronPolygon),
                               double(d.mPolygonColor),
                               double(d.mWithJDDataPointText),
                               double(d.mWithLongDataPointText),
                               double(d.mWithLatDataPointText),
                               d.mLongitudeShiftInDeg,
                               d.mLatitudeShiftInDeg};
  };
  // Every row in use and nothing at its default; drawing order reversed.
  const auto prepare = [&] {
    for (int r = 0; r < n; ++r) {
      TGraFileData& d = const_cast<TClassGraFilesListElement&>(w->Row(r)).mData;
      d = TGraFileData{};
      // With six rows the drawing positions run from 6 down to 1, so numbering them anew changes
      // every row.
      d.mUse = true, d.mFilePositionIndex = n - r, d.mMarkerType = TGraphicMarkerType(5);
      d.mMarkerColor = 0x123456, d.mMarkerSize = 7, d.mWithErrorIndicator = d.mWithChronPolygon = true;
      d.mPolygonColor = 0x111111, d.mWithJDDataPointText = d.mWithLongDataPointText = d.mWithLatDataPointText = true;
      d.mLongitudeShiftInDeg = 3, d.mLatitudeShiftInDeg = 4;
    }
    // The item that acts on one row only takes the current one, so row 0 is made current before
    // each case.
    w->DataFilesList->setCurrentCell(0, 0);
  };
  // The reset marker colour has to stand out from the chart: black on any background but black,
  // and white on a black one.
  const double markerColour = w->Settings().mData.mGraphicBackgroundColor != 0 ? 0 : 0xFFFFFF;
  struct Case {
    TStringID caption;
    int field;      // index into fields()
    double value;   // its value afterwards (-1: the row's place in name order, from 1)
    bool everyRow;  // false: the current row only
  } cases[] = {
      {_DlgGraphic10, 0, 0, false},
      {_DlgGraphic11, 0, 0, true},
      {_DlgGraphic31, 2, double(_Point), true},
      {_DlgGraphic32, 3, markerColour, true},
      {_DlgGraphic33, 4, 2, true},
      {_DlgGraphic34, 5, 0, true},
      {_DlgGraphic35, 6, 0, true},
      {_DlgGraphic36, 7, 0xC0C0C0, true},
      {_DlgGraphic37, 8, 0, true},
      {_DlgGraphic38, 9, 0, true},
      {_DlgGraphic38a, 10, 0, true},
      {_DlgGraphic39, 11, 0, true},
      {_DlgGraphic40, 12, 0, true},
      {_DlgGraphic30, 1, -1, true},
  };
  for (const Case& c : cases) {
    const QString caption = fx.mConfig.GetIDString(c.caption);
    SCOPED_TRACE(caption.toStdString());
    // Each case starts from freshly filled rows, since the item tried before has already changed a
    // field.
    prepare();
    std::vector<std::vector<double>> before;
    for (int r = 0; r < n; ++r) before.push_back(fields(r));
    QAction* item = nullptr;
    // Items are found by their text, which works only while the captions differ; of two equal ones
    // the last would be taken.
    for (QAction* a : w->PopupMenuFileList->actions())
      if (a->text() == caption) item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();
    for (int r = 0; r < n; ++r) {
      std::vector<double> wanted = before[size_t(r)];
      // Only the named field may differ from before, and only in the rows the item covers. For the
      // value -1 row 0 must end with position 1 and row 5 with 6, in place of 6 and 1.
      if (c.everyRow || r == 0) wanted[size_t(c.field)] = c.value < 0 ? r + 1 : c.value;
      EXPECT_EQ(fields(r), wanted) << "row " << r;
    }
  }
}
