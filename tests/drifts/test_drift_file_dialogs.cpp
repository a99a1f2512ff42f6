/*
 * Compares what five file dialogs show for a highlighted file with what the preview functions
 * return for the same file. A single drift file, a clipboard file and a drift data file are
 * written first, and a protocol for the last one alone. A table then pairs a dialog factory with a
 * file, the expected text and the expected state of the protocol button. The loop builds a new
 * dialog for each row and calls SelectionChanged itself, so no file has to be picked by hand.
 */
#include "drifts/ui/drift_data_file_dialogs.h"
#include "drifts/ui/drift_file_dialogs.h"

#include "../lists/english_texts.h"
#include "drift_fixtures.h"
#include "drifts/clipboard_files.h"
#include "drifts/drift_data_file_preview.h"
#include "drifts/drift_file_preview.h"
#include "records/drift_data_files.h"
#include "records/drift_extraction_protocol.h"
#include "settings/config.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace driftfixtures;

// Each dialog shows its own generator's preview of the highlighted file, and
// offers the protocol only where the file has one.
TEST(DriftFileDialogs, ShowTheirKindsPreviewAndProtocol) {
  testutil::TempFolder dir;
  TEnglishTexts english;
  TClassConfig config(false, false);
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  TClassClipboard drifts(false);
  Fill(drifts, _Jupiter, {kBoth, kLong, kLat});
  ASSERT_TRUE(SaveClipboardWindowFile(drifts, _Jupiter, dir.file("s.sdf"), TClipboardFileKind::SingleDrifts));
  ASSERT_TRUE(SaveClipboardWindowFile(drifts, _Jupiter, dir.file("c.clb"), TClipboardFileKind::Clipboard));
  {
    TClassOriginalDriftDataFile ddf(_Jupiter, dir.file("d.ddf"), false, true);
    ASSERT_TRUE(ddf.OpenDriftDataFileForWrite());
    ASSERT_TRUE(ddf.SetDriftDataType(_GlobalDrift, 2, 1, 2455000.5, 2455002.5, false, 4));
    ddf.SetChangedFlag(true);
    ASSERT_TRUE(ddf.CloseDriftDataFile());
  }
  // The protocol's name is asked of the class that defines it. Only the bare file name is passed
  // on, because the folder helper adds its own path.
  const QString protocol = TClassDriftExtractionLogReference(_Jupiter, dir.file("d.ddf")).getLogFileName();
  ASSERT_TRUE(dir.write(QFileInfo(protocol).fileName(), "protocol\r\n"));

  using Make = std::function<std::unique_ptr<TOpenDialogWithPreview>()>;
  const auto single = [&] { return std::make_unique<TDialogOpenSingleDriftFile>(nullptr, config, QString()); };
  const auto both = [&] {
    return std::make_unique<TDialogSaveSingleDriftAndDriftDataFile>(nullptr, config, QString());
  };
  const auto data = [&] { return std::make_unique<TDialogOpenDriftDataFile>(nullptr, config, QString()); };
  const auto averages = [&] { return std::make_unique<TDialogSaveDriftAveragesFile>(nullptr, config, QString()); };
  const auto chart = [&] { return std::make_unique<TDialogOpenDriftDataFiles>(nullptr, config); };
  QStringList lines;
  // All previews share one list. The fill function runs as the argument, before this body reads
  // the list, and braced rows are evaluated left to right, so each row has joined its own text
  // before the next call overwrites the list.
  const auto text = [&](bool ok) { return ok ? lines.join('\n') : QString(); };
  // The averages dialog expects neither text nor protocol even for d.ddf, which has both in the
  // other dialogs.
  const struct {
    const char* what;
    Make make;
    const char* file;
    QString preview;
    bool protocol;
  } cases[] = {
      {"single", single, "s.sdf", text(FillSingleDriftFilePreview(dir.file("s.sdf"), config, lines)), false},
      {"single", single, "c.clb", QString(), false},
      {"both", both, "c.clb", text(FillSingleDriftAndClipboardFilePreview(dir.file("c.clb"), config, lines)), false},
      {"data", data, "d.ddf",
       text(FillDriftDataFilePreview(TDriftFileKind::OriginalDriftData, dir.file("d.ddf"), config, lines)), true},
      {"averages", averages, "d.ddf", QString(), false},
      {"chart", chart, "s.sdf", text(FillDriftFilesPreview(dir.file("s.sdf"), config, lines)), false},
      {"chart", chart, "d.ddf", text(FillDriftFilesPreview(dir.file("d.ddf"), config, lines)), true},
  };
  for (const auto& c : cases) {
    const auto dialog = c.make();
    dialog->SelectionChanged(dir.file(c.file));
    EXPECT_EQ(dialog->InfoText()->toPlainText(), c.preview) << c.what << " " << c.file;
    EXPECT_EQ(dialog->LogFileButton()->isEnabled(), c.protocol) << c.what << " " << c.file;
    // The table's previews are real ones wherever a dialog has something to show.
    const bool nothingToShow =
        (std::string(c.file) == "c.clb" && std::string(c.what) == "single") || std::string(c.what) == "averages";
    // Without this, a preview function that failed would give an empty expected text, and a blank
    // dialog would match it.
    EXPECT_EQ(c.preview.isEmpty(), nothingToShow) << c.what << " " << c.file;
  }
}
