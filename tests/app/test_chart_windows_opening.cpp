// The position and drift-rate chart windows, opened from the menu, keep
// every caption whole: after a switch to a language with longer words, and
// after data files are added to the drift-rate chart.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/ui/main_window.h"
#include "charts/ui/dialog_graphic.h"
#include "driftextract/ui/dialog_drift_graphic.h"
#include "driftextract/ui/dialog_drift_graphic_files.h"
#include "frame_test_util.h"
#include "records/drift_data_files.h"
#include "settings/config_drift_graphic.h"
#include "test_util.h"

namespace {

using testutil::WaitFor;

// The visible content of the program's first child window.
QWidget* OpenChild(TDialogHauptfenster& w) {
  for (QMdiSubWindow* sub : w.ChildWindows())
    if (sub->widget() && sub->widget()->isVisible()) return sub->widget();
  return nullptr;
}

// What keeps a window's captions from being read whole: captions cut short,
// a sideways scroll bar, or a window wider than its frame shows.
QStringList Unreadable(const QWidget& window) {
  QStringList faults = frametest::CutCaptions(window);
  for (const QScrollArea* scroll : window.findChildren<QScrollArea*>()) {
    // The bar itself shows only once the area is laid out again.
    const int needed = scroll->widget()->minimumSizeHint().width();
    if (scroll->horizontalScrollBar()->isVisible() || needed > scroll->viewport()->width())
      faults << QStringLiteral("a horizontal scroll bar (%1 < %2)").arg(scroll->viewport()->width()).arg(needed);
  }
  const QWidget* frame = window.parentWidget();
  if (frame && !frame->rect().contains(QRect(window.mapTo(frame, QPoint(0, 0)), window.size())))
    faults << QStringLiteral("window %1 wide in a frame %2 wide").arg(window.width()).arg(frame->width());
  return faults;
}

// A drift-data file of three latitudes, in the chart's own colour channel and system.
void WriteThreeLatitudes(const QString& drifts) {
  TClassOriginalDriftDataFile f(_Jupiter, drifts, false, true);
  ASSERT_TRUE(f.OpenDriftDataFileForWrite());
  ASSERT_TRUE(f.SetDriftDataType(_GlobalDrift, 3, 2, 2460000.5, 2460002.5, false, 4));
  for (double b : {-20.0, 0.0, 20.0}) {
    TClassDriftDataRecord r(_Jupiter, _GlobalDrift, 3, 2, b, b + 0.5);
    r.SetGlobalDriftData(1.0, 0.75, 0.01, 0, 0.1, 5);
    ASSERT_TRUE(f.AppendDriftDataRecord(r));
  }
  ASSERT_TRUE(f.CloseDriftDataFile());
}

// The drift-rate chart of Jupiter opened from the menu in a program window
// of 1600 x 1000. A first start fills the screen (of 800 x 800 here): the
// window is made larger than that by hand.
void OpenDriftChart(TDialogHauptfenster& w, TDialogDriftGraphic*& window) {
  w.showNormal();
  w.resize(1600, 1000);
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("DriftGraphics")));
  ASSERT_TRUE(WaitFor([&] { return (window = qobject_cast<TDialogDriftGraphic*>(OpenChild(w))) != nullptr; }));
}

}  // namespace

// Opened from the menu in English, each chart window takes every other
// language from the menu and shows each caption whole, without scrolling
// sideways, however much longer the words are.
TEST(ChartWindowsOpening, EveryCaptionShowsWholeAfterASwitchToAnyLanguage) {
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  program.AddShippedLanguages();
  TDialogHauptfenster w;
  // A first start fills the screen (of 800 x 800 here): the window is made
  // larger than that by hand.
  w.showNormal();
  w.resize(1600, 1000);
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  for (const char* chart : {"Grafik", "DriftGraphics"}) {
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Englisch")));
    ASSERT_TRUE(w.RunMenuCommand(QLatin1String(chart))) << chart;
    QWidget* window = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (window = OpenChild(w)) != nullptr; })) << chart;
    ASSERT_TRUE(WaitFor([&] { return Unreadable(*window).isEmpty(); }))
        << chart << ": " << Unreadable(*window).join(", ").toStdString();
    const QString english = window->windowTitle();
    for (const char* language :
         {"France", "Deutsch", "Portugiesisch", "Spanisch", "Japanisch", "Chinesisch", "Chinesisch_traditionell"}) {
      ASSERT_TRUE(w.RunMenuCommand(QLatin1String(language))) << language;
      EXPECT_NE(window->windowTitle(), english) << language;
      EXPECT_TRUE(WaitFor([&] { return Unreadable(*window).isEmpty(); }))
          << chart << " in " << language << ": " << Unreadable(*window).join(", ").toStdString();
    }
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("CloseAll")));
    ASSERT_TRUE(WaitFor([&] { return w.ChildWindows().isEmpty(); }));
  }
}

// Data files chosen in the file list make the count below the files button
// three lines long; the window makes room for them instead of squeezing the
// captions of its chart kinds.
TEST(ChartWindowsOpening, AddedDriftFilesNeverSqueezeTheDriftChartsCaptions) {
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  TDialogHauptfenster w;
  TDialogDriftGraphic* window = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenDriftChart(w, window));
  ASSERT_TRUE(WaitFor([&] { return frametest::SqueezedCaptions(*window).isEmpty(); }))
      << frametest::SqueezedCaptions(*window).join(", ").toStdString();
  const QString drifts = program.path() + QStringLiteral("belts.ddf");
  WriteThreeLatitudes(drifts);
  frametest::OnModal<TDialogDriftGraphicFiles> files([&](TDialogDriftGraphicFiles& d) {
    d.AddFiles({drifts});
    d.ButtonOK->click();
  });
  window->ButtonSelectDataFiles->click();
  ASSERT_TRUE(files.done());
  ASSERT_EQ(window->LabelNumberOfDataFiles->text().count(QLatin1Char('\n')), 2)
      << window->LabelNumberOfDataFiles->text().toStdString();
  EXPECT_TRUE(WaitFor([&] { return frametest::SqueezedCaptions(*window).isEmpty(); }))
      << frametest::SqueezedCaptions(*window).join(", ").toStdString();
  EXPECT_TRUE(frametest::CutCaptions(*window).isEmpty()) << frametest::CutCaptions(*window).join(", ").toStdString();
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("CloseAll")));
}

// A drift-rate chart that grows for the data files' count stays inside the
// program's window: moved up where there is room above it, no taller than
// the window where there is none, its status line in view either way.
TEST(ChartWindowsOpening, AGrowingDriftChartStaysInsideTheMainWindow) {
  const struct {
    const char* name;
    int top;  // of the chart's frame in the window's area
  } cases[] = {{"room above", 120}, {"at the top", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frametest::ProgramFolder program;
    frametest::PortableRun portable;
    const QString drifts = program.path() + QStringLiteral("belts.ddf");
    WriteThreeLatitudes(drifts);
    TDialogHauptfenster w;
    TDialogDriftGraphic* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenDriftChart(w, window));
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    QWidget* area = frame->mdiArea()->viewport();
    // The program's window shrinks until the chart just fits below its place.
    frame->move(0, c.top);
    const int spare = area->height() - frame->geometry().bottom() - 6;
    w.resize(w.width(), w.height() - spare);
    ASSERT_TRUE(WaitFor([&] { return area->height() == frame->geometry().bottom() + 6; }))
        << area->height() << " " << frame->geometry().bottom();
    const int before = frame->height();
    frametest::OnModal<TDialogDriftGraphicFiles> files([&](TDialogDriftGraphicFiles& d) {
      d.AddFiles({drifts});
      d.ButtonOK->click();
    });
    window->ButtonSelectDataFiles->click();
    ASSERT_TRUE(files.done());
    ASSERT_EQ(window->LabelNumberOfDataFiles->text().count(QLatin1Char('\n')), 2);
    EXPECT_TRUE(area->rect().contains(frame->geometry()))
        << "frame " << frame->geometry().top() << ".." << frame->geometry().bottom() << " in an area of height "
        << area->height();
    EXPECT_TRUE(area->rect().contains(QRect(window->StatusBar->mapTo(area, QPoint(0, 0)), window->StatusBar->size())));
    if (c.top > 0) {
      EXPECT_GT(frame->height(), before) << "the chart keeps the room it grew to";
    }
  }
}
