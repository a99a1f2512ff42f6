/*
 * Saves pictures of the selection window and its sub-dialogs for Jupiter and Mars, to be looked at
 * by a person. Nothing about their appearance is checked, and the test is skipped unless LOOK_DIR
 * is set. A temporary data folder with a few empty files gives the dialogs something to list.
 */
#include "selection/ui/dialog_selection.h"
#include "selection/ui/dialog_selection_files.h"
#include "selection/ui/dialog_selection_objects.h"
#include "selection/ui/dialog_selection_channels.h"
#include "selection/ui/dialog_selection_sorting.h"
#include "settings/config.h"
#include "base/paths.h"
#include "test_util.h"
#include "../lists/english_texts.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <gtest/gtest.h>

static void Grab(QWidget* w, const QString& name) {
  w->show();
  w->adjustSize();
  testutil::ProcessEventsFor(300);
  // The folder and name are joined as they are, so LOOK_DIR has to end with a separator.
  w->grab().save(qEnvironmentVariable("LOOK_DIR") + name + QStringLiteral(".png"));
}

TEST(LookSelection, Windows) {
  if (qEnvironmentVariable("LOOK_DIR").isEmpty()) GTEST_SKIP();
  TEnglishTexts texts;
  testutil::TempFolder dir;
  const QString p = dir.path();
  SetDataPathProvider([p](int) { return p; });
  QDir().mkpath(p + "mea");
  // Opening for writing creates the empty file, and the temporary QFile closes it again at once.
  for (const char* n : {"abc.mea", "def.mea", "ghi.mea"}) QFile(p + "mea/" + n).open(QIODevice::WriteOnly);
  QDir().mkpath(p + "cmt");
  QFile(p + "cmt/def.cmt").open(QIODevice::WriteOnly);
  for (int body : {_Jupiter, _Mars}) {
    TClassConfig config(false, true);
    config.mGlobalData.mApplicationPlanet = TPlanet(body);
    const QString b = QString::number(body);
    TDialogSelection window(nullptr, config, nullptr);
    Grab(&window, "selection_" + b);
    {
      TDialogSelectionFiles files(&window, window.Config(), config, nullptr, QPoint(), &window.Settings().mModData);
      files.SetKindUsed(true, true);
      files.SetKindUsed(false, true);
      files.SetFolder(true, p + "cmt");
      files.SetFolder(false, p + "mea");
      files.SetFileUse(0, true);
      Grab(&files, "files_" + b);
    }
    { TDialogSelectionObjects d(&window, window.Config()); Grab(&d, "objects_" + b); }
    { TDialogSelectionChannels d(&window, window.Config()); d.AddChannel(); Grab(&d, "channels_" + b); }
    { TDialogSelectionSorting d(&window, window.Config()); Grab(&d, "sorting_" + b); }
  }
  // The provider would otherwise go on naming the temporary folder after this test.
  SetDataPathProvider(nullptr);
}
