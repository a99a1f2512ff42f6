// The map window is reached from the Analysis menu and from ".mcs" files,
// and wears its body's icon in the frame.

#include <gtest/gtest.h>

#include "app/ui/main_window.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "frame_test_util.h"
#include "maps/ui/dialog_map_computation.h"
#include "settings/config.h"
#include "settings/config_map_computation.h"
#include "test_util.h"

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QLayout>
#include <QPushButton>
#include <QTableView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSpinBox>

namespace {

QImage Pixels(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

TDialogMapComputation* FindMapWindow(TDialogHauptfenster& w, QMdiSubWindow** sub = nullptr) {
  for (QMdiSubWindow* c : w.ChildWindows())
    if (auto* d = qobject_cast<TDialogMapComputation*>(c->widget())) {
      if (sub) *sub = c;
      return d;
    }
  return nullptr;
}

}  // namespace

TEST(MapWindowOpening, MenuAndSettingsFilesOpenTheWindow) {
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  TDialogHauptfenster w;
  w.show();
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Kartenberechnung")));
  TDialogMapComputation* window = nullptr;
  QMdiSubWindow* sub = nullptr;
  ASSERT_TRUE(testutil::WaitFor([&] { return (window = FindMapWindow(w, &sub)) != nullptr; }));
  EXPECT_EQ(Pixels(sub->windowIcon()), Pixels(PlanetIcon(_Jupiter)));
  // Gone for good: it hands its settings back when it is freed.
  QPointer<TDialogMapComputation> first = window;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("CloseAll")));
  ASSERT_TRUE(testutil::WaitFor([&] { return first.isNull(); }));

  // An ".mcs" file opens the window on its settings.
  TClassConfigMapComputation settings(_Jupiter);
  settings.mData.mMapWidth = 777;
  settings.mMapFileNameRelativ_WIDE = program.path() + QStringLiteral("walk_map.png");
  const QString name = program.path() + QStringLiteral("walk.mcs");
  ASSERT_TRUE(settings.SaveData(name));
  EXPECT_TRUE(w.OpenFileByExtension(name));
  ASSERT_TRUE(testutil::WaitFor([&] { return (window = FindMapWindow(w)) != nullptr; }));
  EXPECT_EQ(window->MapWidthEdit->value(), 777);
  EXPECT_EQ(QDir::cleanPath(window->MapFile->text()), QDir::cleanPath(program.path() + QStringLiteral("walk_map.png")));
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("walk"))) << window->windowTitle().toStdString();
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("CloseAll")));
  ASSERT_TRUE(testutil::WaitFor([&] { return FindMapWindow(w) == nullptr; }));
}

// Maximised in the frame as its maximise button does it, and back: the image
// list grows into the room and shrinks again, in whole rows with less than a
// row left under its button.
TEST(MapWindowOpening, TheImageListGrowsWhenTheWindowIsMaximised) {
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  TDialogHauptfenster w;
  w.resize(1500, 1000);
  w.show();
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Kartenberechnung")));
  TDialogMapComputation* window = nullptr;
  QMdiSubWindow* sub = nullptr;
  ASSERT_TRUE(testutil::WaitFor([&] { return (window = FindMapWindow(w, &sub)) != nullptr; }));
  QTableView* grid = window->ImageMeasurementList;
  const int rowHeight = grid->verticalHeader()->defaultSectionSize();
  // The room under the list's button inside its group.
  const auto gap = [&] {
    const QWidget* group = grid->parentWidget();
    const QLayout* list = group->layout();
    return group->height() - list->contentsMargins().bottom() - (window->ListEditBtn->geometry().bottom() + 1) -
           list->spacing();
  };
  ASSERT_TRUE(testutil::WaitFor([&] { return window->isVisible() && gap() < rowHeight; })) << gap() << " below";
  const int normalHeight = window->height();
  const int normalRows = grid->viewport()->height() / rowHeight;
  // Settled: no layout left to redo before the frame maximises it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  sub->showMaximized();
  ASSERT_TRUE(testutil::WaitFor([&] {
    return window->height() > normalHeight + 200 && gap() < rowHeight && grid->viewport()->height() % rowHeight == 0;
  })) << "maximised to "
      << window->height() << ": " << grid->viewport()->height() / rowHeight << " rows, " << gap() << " below";
  EXPECT_GT(grid->viewport()->height() / rowHeight, normalRows + 200 / rowHeight - 1);
  sub->showNormal();
  ASSERT_TRUE(testutil::WaitFor([&] { return window->height() == normalHeight && gap() < rowHeight; }))
      << "restored to " << window->height() << ": " << gap() << " below";
  EXPECT_EQ(grid->viewport()->height() / rowHeight, normalRows);
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("CloseAll")));
}
