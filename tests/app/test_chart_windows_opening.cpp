// The position and drift-rate chart windows, opened from the menu, keep
// every caption whole: after a switch to a language with longer words, and
// after data files are added to the drift-rate chart.

#include <gtest/gtest.h>

#include <QLabel>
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

}  // namespace

// Opened from the menu in English, each chart window takes every other
// language from the menu and shows each caption whole, without scrolling
// sideways, however much longer the words are.
TEST(ChartWindowsOpening, EveryCaptionShowsWholeAfterASwitchToAnyLanguage) {
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  program.AddShippedLanguages();
  TDialogHauptfenster w;
  w.resize(1600, 1000);
  w.show();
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
  w.resize(1600, 1000);
  w.show();
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("DriftGraphics")));
  TDialogDriftGraphic* window = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (window = qobject_cast<TDialogDriftGraphic*>(OpenChild(w))) != nullptr; }));
  ASSERT_TRUE(WaitFor([&] { return frametest::SqueezedCaptions(*window).isEmpty(); }))
      << frametest::SqueezedCaptions(*window).join(", ").toStdString();
  // Drifts of the chart's own colour channel and system, three latitudes.
  const QString drifts = program.path() + QStringLiteral("belts.ddf");
  {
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
