// The data-files window of a chart: the files of both folders in name order,
// using rows by keys and mouse, the cells that step and the shifts that are
// refused, the folders it watches, and what goes back on OK and Cancel.

#include <gtest/gtest.h>

#include "chart_fixture.h"
#include "base/file_watch.h"
#include "charts/ui/dialog_graphic_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

using namespace charttest;

namespace {

class ChartDataFiles : public ::testing::Test {
 protected:
  ChartDataFiles() {
    fx.mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    for (const char* name : {"b.wse", "A.WSE", "d.wse", "e.wse", "f.wse"})
      fx.WriteFile(QString::fromLatin1(name), {Position(kJ0 + 1.0, 100.0)}, _Jupiter);
    fx.WriteFile(QStringLiteral("C.pav"), {Position(kJ0 + 2.0, 110.0)}, _Jupiter);
    TClassConfigGraphic& s = Settings();
    s.ResetData();
    s.mSelectionsFilesDirRelativ_WIDE = fx.mFolder.path();
    s.mMeansFilesDirRelativ_WIDE = fx.mFolder.path();
    s.mData.mUseSelectionsFiles = true;
    s.mData.mUseMeansFiles = true;
  }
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
  EXPECT_EQ(w->DataFilesList->item(1, 1)->text(), QStringLiteral("B"));
  // Every file found has a settings entry.
  EXPECT_EQ(Settings().mDataFilesList.size(), 0u);  // the parent's stay untouched until OK
  w->CheckShowWSE->click();
  EXPECT_EQ(Names(*w), QStringList{"C.pav"});
}

TEST_F(ChartDataFiles, RowsInUseByKeysAndMouse) {
  auto w = Window();
  QTableWidget* grid = w->DataFilesList;
  w->resize(900, 700);
  grid->setCurrentCell(1, 1);
  // Shift-click on row 5 after row 2: rows 2 to 5 are used, all others not.
  const QPointF at(grid->visualItemRect(grid->item(4, 1)).center());
  QMouseEvent click(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::ShiftModifier);
  QApplication::sendEvent(grid->viewport(), &click);
  EXPECT_EQ(Used(*w), (QStringList{"b.wse", "C.pav", "d.wse", "e.wse"}));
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
  const Case cases[] = {{3, 14, Qt::Key_Down, 14}, {3, 0, Qt::Key_Up, 0},    {3, 3, Qt::Key_Down, 4},
                        {5, 1, Qt::Key_Down, 1},   {5, 20, Qt::Key_Up, 20}, {5, 7, Qt::Key_Right, 8}};
  for (const Case& c : cases) {
    TClassGraFilesListElement& e = const_cast<TClassGraFilesListElement&>(w->Row(0));
    if (c.column == 3) e.mData.mMarkerType = TGraphicMarkerType(c.start);
    else e.mData.mMarkerSize = c.start;
    grid->setCurrentCell(0, c.column);
    Key(grid, c.key, Qt::ControlModifier);
    EXPECT_EQ(c.column == 3 ? int(w->Row(0).mData.mMarkerType) : w->Row(0).mData.mMarkerSize, c.expected)
        << c.column << " " << c.start;
  }
  EXPECT_TRUE(w->SetShift(0, 12, QStringLiteral("360.0")));
  EXPECT_DOUBLE_EQ(w->Row(0).mData.mLongitudeShiftInDeg, 360.0);
  EXPECT_FALSE(w->SetShift(0, 12, QStringLiteral("360.1")));
  EXPECT_FALSE(w->SetShift(0, 13, QStringLiteral("abc")));
  EXPECT_DOUBLE_EQ(w->Row(0).mData.mLongitudeShiftInDeg, 360.0);
  EXPECT_EQ(w->StatusText(), fx.mConfig.GetIDString(_DlgSelection23).trimmed());
  EXPECT_TRUE(w->SetShift(0, 13, QStringLiteral("-2.5")));
  EXPECT_DOUBLE_EQ(w->Row(0).mData.mLatitudeShiftInDeg, -2.5);
}

TEST_F(ChartDataFiles, FollowsItsFoldersAndHandsBackOnOkOnly) {
  {
    auto w = Window();
    w->SetUse(0, true);
    w->ButtonCancel->click();
  }
  EXPECT_TRUE(Settings().mDataFilesList.empty());

  auto w = Window();
  ASSERT_NE(w->SelectionsWatch(), nullptr);
  w->SetUse(0, true);
  ASSERT_TRUE(QFile::copy(fx.path("b.wse"), fx.path("g.wse")));
  ASSERT_TRUE(testutil::WaitFor([&] { return w->RowCount() == 7; }, 5000));
  EXPECT_EQ(w->Row(6).mFileName_WIDE, QStringLiteral("g.wse"));
  EXPECT_FALSE(w->Row(6).mData.mUse);
  EXPECT_TRUE(w->Row(0).mData.mUse);
  w->ButtonOK->click();
  w.reset();
  ASSERT_EQ(Settings().mDataFilesList.size(), 7u);
  EXPECT_TRUE(Settings().mDataFilesList[0]->mData.mUse);
  EXPECT_EQ(Settings().mDataFilesList[0]->mFileName_WIDE, QStringLiteral("A.WSE"));
}

TEST_F(ChartDataFiles, AVanishedFolderShowsNothingAndKeepsTheEntries) {
  testutil::TempFolder other;
  ASSERT_TRUE(QFile::copy(fx.path("b.wse"), other.file("x.wse")));
  Settings().mSelectionsFilesDirRelativ_WIDE = other.path();
  Settings().mData.mUseMeansFiles = false;
  auto w = Window();
  ASSERT_EQ(Names(*w), QStringList{"x.wse"});
  w->SetUse(0, true);
  ASSERT_TRUE(QDir(other.path()).removeRecursively());
  ASSERT_TRUE(testutil::WaitFor([&] { return w->RowCount() == 0; }, 5000));
  ASSERT_EQ(w->Settings().mDataFilesList.size(), 1u);
  EXPECT_TRUE(w->Settings().mDataFilesList[0]->mData.mUse);
}
