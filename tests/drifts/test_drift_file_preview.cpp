/*
 * Checks the preview text for single drift and clipboard files, with Jupiter as the application's
 * planet. A single drift file gives its number of records, or the other body's name if it belongs
 * to one; a clipboard file gives three counts by kind of drift.
 */
#include "drifts/drift_file_preview.h"

#include "../lists/english_texts.h"
#include "drift_fixtures.h"
#include "drifts/clipboard_files.h"
#include "records/single_drift_file.h"
#include "settings/config.h"
#include "test_util.h"

#include <gtest/gtest.h>

using namespace driftfixtures;

TEST(DriftFilePreview, TellsCountsOrTheOtherBody) {
  testutil::TempFolder dir;
  TEnglishTexts english;
  TClassConfig config(false, false);
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  TClassClipboard saturn(false), all(false);
  Fill(saturn, _Saturn, {kLong});
  ASSERT_TRUE(SaveClipboardWindowFile(saturn, _Saturn, dir.file("sat.sdf"), TClipboardFileKind::SingleDrifts));
  ASSERT_TRUE(SaveClipboardWindowFile(saturn, _Saturn, dir.file("sat.clb"), TClipboardFileKind::Clipboard));
  // One record with both drifts, two with longitude only and one with latitude only: the clipboard
  // preview must say 1, 2 and 1, the single drift preview 4.
  Fill(all, _Jupiter, {kBoth, kLong, kLong, kLat});
  ASSERT_TRUE(SaveClipboardWindowFile(all, _Jupiter, dir.file("jup.sdf"), TClipboardFileKind::SingleDrifts));
  ASSERT_TRUE(SaveClipboardWindowFile(all, _Jupiter, dir.file("jup.clb"), TClipboardFileKind::Clipboard));
  { TClassSingleDriftFile empty(_Jupiter, dir.file("empty.sdf"), false, true); }
  // The same bytes as jup.sdf under another extension, so a refusal can come only from the name.
  dir.write("jup.txt", dir.read("jup.sdf"));

  const auto t = [&](TStringID id) { return config.GetIDString(id); };
  const auto n = [&](int count) {
    return t(_DlgViewSingleDrifts93).replace(QStringLiteral("%d"), QString::number(count));
  };
  const QString records = QLatin1Char(' ') + t(_DlgFileInfo05);
  const QStringList none;
  // For sat.clb the preview names no body: its Saturn record is simply not counted, so all three
  // counts are 0.
  const struct {
    const char* name;
    bool ok;
    QStringList lines;
  } cases[] = {
      {"jup.sdf", true, {"", "4" + records, ""}},
      {"empty.sdf", true, {"", "0" + records, ""}},
      {"sat.sdf", true, {t(_DlgViewSingleDrifts89) + config.PlanetName(_Saturn)}},
      {"jup.clb",
       true,
       {"", t(_DlgViewSingleDrifts90), n(1), "", t(_DlgViewSingleDrifts91), n(2), "", t(_DlgViewSingleDrifts92), n(1),
        ""}},
      {"sat.clb",
       true,
       {"", t(_DlgViewSingleDrifts90), n(0), "", t(_DlgViewSingleDrifts91), n(0), "", t(_DlgViewSingleDrifts92), n(0),
        ""}},
      {"jup.txt", false, none},
      {"missing.clb", false, none},
  };
  for (const auto& c : cases) {
    // The old entry must be gone in every case, also when the function returns false.
    QStringList lines{QStringLiteral("old")};
    EXPECT_EQ(FillSingleDriftAndClipboardFilePreview(dir.file(c.name), config, lines), c.ok) << c.name;
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}
