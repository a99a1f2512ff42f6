// The map window's image grid on its own: how its cells look (cream rows,
// images left out of the map in silver, bold number and central meridian)
// and its column widths from the design width, the name column taking the rest.

#include <gtest/gtest.h>

#include "map_fixture.h"
#include "maps/ui/map_image_grid.h"
#include "settings/config_map_computation.h"
#include "test_util.h"

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

TEST(MapImageGrid, RowsAreCreamAndImagesLeftOutAreSilver) {
  maptest::TMapFixture fx;
  fx.AddImage(QStringLiteral("a"), maptest::kJD, [](double, double) { return 0.5; }, 120, 50);
  fx.AddImage(QStringLiteral("b"), maptest::kJD + 0.1, [](double, double) { return 0.5; }, 120, 50);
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

TEST(MapImageGrid, ColumnWidthsFollowTheDesignShares) {
  maptest::TMapFixture fx;
  TMapImageGridModel model(fx.Config(), [&]() -> TClassConfigMapComputation& { return fx.Map(); });
  QTableView view;
  view.setModel(&model);
  view.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  struct Case {
    double scale;
    int arrow, viewWidth;
    int number, name, channel, contrast, latitudeTo;
  };
  // Scale 1, arrow 17: design width 791 - 17 - 3 = 771; the name column gets
  // 900 - 17 - 3 - 771 + 121. Scale 2, arrow 34: 1582 - 34 - 6 = 1542.
  const Case cases[] = {{1.0, 17, 900, 23, 230, 95, 42, 48}, {2.0, 34, 1800, 46, 460, 191, 85, 96}};
  for (const Case& c : cases) {
    view.resize(c.viewWidth, 300);
    SetMapGridColumnWidths(&view, c.scale, c.arrow);
    EXPECT_EQ(view.columnWidth(TMapImageGridModel::kNumber), c.number) << c.scale;
    EXPECT_EQ(view.columnWidth(TMapImageGridModel::kName), c.name) << c.scale;
    EXPECT_EQ(view.columnWidth(TMapImageGridModel::kChannel), c.channel) << c.scale;
    EXPECT_EQ(view.columnWidth(TMapImageGridModel::kContrast), c.contrast) << c.scale;
    EXPECT_EQ(view.columnWidth(TMapImageGridModel::kLatitudeTo), c.latitudeTo) << c.scale;
  }
  // A wider grid gives its extra width to the name column only.
  view.show();
  view.resize(2000, 300);
  ASSERT_TRUE(testutil::WaitFor([&] { return view.columnWidth(TMapImageGridModel::kName) == 660; }))
      << view.columnWidth(TMapImageGridModel::kName);
  EXPECT_EQ(view.columnWidth(TMapImageGridModel::kChannel), 191);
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
  fx.AddImage(QStringLiteral("a"), maptest::kJD, [](double, double) { return 0.5; }, 120, 50);
  fx.AddImage(QStringLiteral("b"), maptest::kJD + 0.1, [](double, double) { return 0.5; }, 120, 50);
  fx.AddImage(QStringLiteral("c"), maptest::kJD + 0.2, [](double, double) { return 0.5; }, 120, 50);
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
      EXPECT_EQ(model.index(row, column).data(Qt::BackgroundRole).value<QBrush>().color(), face) << row << "," << column;
      EXPECT_EQ(model.index(row, column).data(Qt::ForegroundRole).value<QBrush>().color(), grey) << row << "," << column;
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
