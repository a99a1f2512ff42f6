// The map window's image grid on its own: how its cells look (cream rows,
// images left out of the map in silver, bold number and central meridian)
// and its column widths from the design width, never narrower than their
// titles, the name column taking the rest.

#include <gtest/gtest.h>

#include "frame_test_util.h"
#include "map_fixture.h"
#include "maps/ui/map_image_grid.h"
#include "settings/config_map_computation.h"
#include "test_util.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

TEST(MapImageGrid, RowsAreCreamAndImagesLeftOutAreSilver) {
  maptest::TMapFixture fx;
  fx.AddImage(
      QStringLiteral("a"), maptest::kJD, [](double, double) { return 0.5; }, 120, 50);
  fx.AddImage(
      QStringLiteral("b"), maptest::kJD + 0.1, [](double, double) { return 0.5; }, 120, 50);
  TMapImageGridModel model(fx.Config(), [&]() -> TClassConfigMapComputation& { return fx.Map(); });
  model.Reload();
  model.ToggleActive(1);
  struct Case {
    int row, column;
    QColor text;
    bool bold;
  };
  const Case cases[] = {{0, TMapImageGridModel::kNumber, Qt::black, true},
                        {0, TMapImageGridModel::kContrast, Qt::black, false},
                        {0, TMapImageGridModel::kCentralMeridian, Qt::black, true},
                        {1, TMapImageGridModel::kName, QColor(192, 192, 192), false},
                        {1, TMapImageGridModel::kCentralMeridian, QColor(192, 192, 192), true}};
  for (const Case& c : cases) {
    const QModelIndex i = model.index(c.row, c.column);
    EXPECT_EQ(i.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 251, 240)) << c.row << "," << c.column;
    EXPECT_EQ(i.data(Qt::ForegroundRole).value<QBrush>().color(), c.text) << c.row << "," << c.column;
    EXPECT_EQ(i.data(Qt::FontRole).value<QFont>().bold(), c.bold) << c.row << "," << c.column;
  }
}

namespace {

// What a column title needs at the header's font, in bold (the style bolds
// the title of a column holding the selection).
int TitleAdvance(const QTableView& view, int column) {
  QFont bold = view.horizontalHeader()->font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(
      view.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
}

}  // namespace

TEST(MapImageGrid, ColumnWidthsFollowTheDesignSharesWithoutCuttingTitles) {
  frametest::ProgramFolder texts;  // the shipped English titles
  maptest::TMapFixture fx;
  TMapImageGridModel model(fx.Config(), [&]() -> TClassConfigMapComputation& { return fx.Map(); });
  struct Case {
    double scale;
    int arrow, viewWidth;
    double fontFactor;  // a large font makes the titles wider than their shares
  };
  const Case cases[] = {{1.0, 17, 900, 1.0}, {2.0, 34, 1800, 1.0}, {1.0, 17, 900, 2.5}};
  for (const Case& c : cases) {
    QTableView view;
    view.setModel(&model);
    QFont font = view.horizontalHeader()->font();
    if (font.pointSizeF() > 0)
      font.setPointSizeF(font.pointSizeF() * c.fontFactor);
    else
      font.setPixelSize(qRound(font.pixelSize() * c.fontFactor));
    view.horizontalHeader()->setFont(font);
    view.resize(c.viewWidth, 300);
    SetMapGridColumnWidths(&view, c.scale, c.arrow);
    // Design width 791 - arrow - 3, times the scale (771 at 1, 1542 at 2).
    const int design = qRound(791 * c.scale) - c.arrow - qRound(3 * c.scale);
    const double shares[] = {0.03,  0.1571, 0.1238, 0.0509, 0.055, 0.058,  0.0849,
                             0.073, 0.0578, 0.0578, 0.0511, 0.04,  0.0755, 0.0624};
    int columns = 0, cut = 0;
    for (int col = 0; col < TMapImageGridModel::kColumnCount; ++col) {
      const int width = view.columnWidth(col);
      columns += width;
      EXPECT_GT(width, TitleAdvance(view, col)) << c.scale << " " << c.fontFactor << " column " << col;
      if (col == TMapImageGridModel::kName) continue;
      const int share = qRound(design * shares[col]);
      EXPECT_GE(width, share) << col;
      // A share wide enough for its title is kept as it stands.
      if (share > TitleAdvance(view, col) + 12) EXPECT_EQ(width, share) << c.scale << " column " << col;
      if (width > share) ++cut;
    }
    // The columns fill the grid beside the scroll bar; the name takes the rest.
    EXPECT_EQ(columns, view.width() - c.arrow - qRound(3 * c.scale)) << c.scale << " " << c.fontFactor;
    EXPECT_GE(view.minimumWidth(), columns - view.columnWidth(TMapImageGridModel::kName)) << c.fontFactor;
    // The large font widens titles past their shares, and the grid with them.
    if (c.fontFactor > 1) {
      EXPECT_GT(cut, 3);
      EXPECT_GT(view.width(), c.viewWidth);
    }
  }
  // A wider grid gives its extra width to the name column only.
  QTableView view;
  view.setModel(&model);
  view.resize(900, 300);
  SetMapGridColumnWidths(&view, 1.0, 17);
  view.show();
  const int name = view.columnWidth(TMapImageGridModel::kName);
  const int channel = view.columnWidth(TMapImageGridModel::kChannel);
  const int before = view.width();
  view.resize(1300, 300);
  ASSERT_TRUE(testutil::WaitFor([&] { return view.columnWidth(TMapImageGridModel::kName) == name + 1300 - before; }))
      << view.columnWidth(TMapImageGridModel::kName);
  EXPECT_EQ(view.columnWidth(TMapImageGridModel::kChannel), channel);
}

// A column set for all rows carries its editor over its header cell.
TEST(MapImageGrid, AnEditorOverTheHeaderCell) {
  maptest::TMapFixture fx;
  TMapImageGridModel model(fx.Config(), [&]() -> TClassConfigMapComputation& { return fx.Map(); });
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(17, 23, 5, 5);
  auto* view = new QTableView(&window);
  view->setModel(&model);
  layout->addWidget(view);
  window.resize(900, 300);
  window.show();
  SetMapGridColumnWidths(view, 1.0, 17);
  ASSERT_TRUE(testutil::WaitFor([&] { return view->horizontalHeader()->height() > 0 && view->isVisible(); }));
  QHeaderView* header = view->horizontalHeader();
  struct Case {
    int column;
    bool keepWidth;
  };
  for (const Case& c : {Case{TMapImageGridModel::kChannel, false}, Case{TMapImageGridModel::kContrast, true},
                        Case{TMapImageGridModel::kLatitudeTo, false}}) {
    QWidget editor(&window);
    editor.resize(14, 5);
    PlaceEditorOverHeader(view, &editor, c.column, c.keepWidth);
    const QRect placed(header->viewport()->mapFrom(&window, editor.mapTo(&window, QPoint(0, 0))), editor.size());
    const int left = header->sectionViewportPosition(c.column), width = header->sectionSize(c.column);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(placed.top(), 0) << c.column;
    EXPECT_EQ(placed.height(), header->height()) << c.column;
    EXPECT_EQ(placed.right(), left + width - 1) << c.column;
    EXPECT_EQ(placed.width(), c.keepWidth ? 14 : width) << c.column;
  }
}

// The selected row stands out in maroon (light grey for an image left out of
// the map) with its current value cell in white; a run greys everything.
TEST(MapImageGrid, SelectedRowAndRunColours) {
  maptest::TMapFixture fx;
  fx.AddImage(
      QStringLiteral("a"), maptest::kJD, [](double, double) { return 0.5; }, 120, 50);
  fx.AddImage(
      QStringLiteral("b"), maptest::kJD + 0.1, [](double, double) { return 0.5; }, 120, 50);
  fx.AddImage(
      QStringLiteral("c"), maptest::kJD + 0.2, [](double, double) { return 0.5; }, 120, 50);
  TMapImageGridModel model(fx.Config(), [&]() -> TClassConfigMapComputation& { return fx.Map(); });
  model.Reload();
  model.ToggleActive(1);
  const QColor cream(255, 251, 240), maroon(128, 0, 0), light(220, 220, 220), grey(128, 128, 128),
      silver(192, 192, 192), white(Qt::white), black(Qt::black);
  struct Case {
    int currentRow, currentColumn, row, column;
    QColor background, text;
  };
  using M = TMapImageGridModel;
  const Case cases[] = {
      // An active selected row: the current value cell white, the rest maroon.
      {0, M::kContrast, 0, M::kContrast, white, black},
      {0, M::kContrast, 0, M::kGamma, maroon, white},
      {0, M::kContrast, 0, M::kNumber, maroon, white},
      // The name and number cells never turn white.
      {0, M::kName, 0, M::kName, maroon, white},
      {0, M::kContrast, 1, M::kContrast, cream, silver},
      {0, M::kContrast, 2, M::kContrast, cream, black},
      // An image left out, selected.
      {1, M::kGamma, 1, M::kGamma, white, grey},
      {1, M::kGamma, 1, M::kName, light, grey},
      {1, M::kGamma, 0, M::kGamma, cream, black},
  };
  for (const Case& c : cases) {
    model.SetCurrentCell(c.currentRow, c.currentColumn);
    const QModelIndex i = model.index(c.row, c.column);
    EXPECT_EQ(i.data(Qt::BackgroundRole).value<QBrush>().color(), c.background)
        << c.currentRow << "/" << c.currentColumn << ": " << c.row << "," << c.column;
    EXPECT_EQ(i.data(Qt::ForegroundRole).value<QBrush>().color(), c.text)
        << c.currentRow << "/" << c.currentColumn << ": " << c.row << "," << c.column;
  }
  // During a run every cell is in button colours with grey text.
  model.SetRunning(true);
  const QColor face = QGuiApplication::palette().color(QPalette::Button);
  for (int row = 0; row < 3; ++row)
    for (int column : {int(M::kNumber), int(M::kContrast), int(M::kLatitudeTo)}) {
      EXPECT_EQ(model.index(row, column).data(Qt::BackgroundRole).value<QBrush>().color(), face)
          << row << "," << column;
      EXPECT_EQ(model.index(row, column).data(Qt::ForegroundRole).value<QBrush>().color(), grey)
          << row << "," << column;
    }
  model.SetRunning(false);
  EXPECT_EQ(model.index(2, M::kGamma).data(Qt::BackgroundRole).value<QBrush>().color(), cream);
}

// The header wears the caption colours while the grid has the keyboard;
// the check column's title is centred, the others start at the left.
TEST(MapImageGrid, HeaderColoursFollowTheGridsFocus) {
  maptest::TMapFixture fx;
  TMapImageGridModel model(fx.Config(), [&]() -> TClassConfigMapComputation& { return fx.Map(); });
  const QPalette p = QGuiApplication::palette();
  auto colour = [&](int role) {
    return model.headerData(TMapImageGridModel::kContrast, Qt::Horizontal, role).value<QBrush>().color();
  };
  EXPECT_EQ(colour(Qt::BackgroundRole), p.color(QPalette::Button));
  EXPECT_EQ(colour(Qt::ForegroundRole), QColor(Qt::black));
  model.SetGridFocused(true);
  EXPECT_EQ(colour(Qt::BackgroundRole), p.color(QPalette::Highlight));
  EXPECT_EQ(colour(Qt::ForegroundRole), p.color(QPalette::HighlightedText));
  auto alignment = [&](int section) {
    return model.headerData(section, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
           Qt::AlignHorizontal_Mask;
  };
  EXPECT_EQ(alignment(TMapImageGridModel::kNumber), Qt::AlignHCenter);
  EXPECT_EQ(alignment(TMapImageGridModel::kName), Qt::AlignLeft);
  EXPECT_EQ(alignment(TMapImageGridModel::kLatitudeTo), Qt::AlignLeft);
}
