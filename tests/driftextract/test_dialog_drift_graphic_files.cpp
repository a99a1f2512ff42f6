// The data-file list of a drift-rate chart: rows and their file check, the
// commands on the list, the steps and resets kept in range, typed drift
// corrections, and OK against Cancel.

#include <gtest/gtest.h>

#include <cmath>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QDir>
#include <QPushButton>

#include "frame_test_util.h"
#include "../lists/english_texts.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "driftextract/ui/dialog_drift_graphic_files.h"
#include "platform/format_settings.h"
#include "records/drift_data_files.h"
#include "settings/config.h"
#include "settings/config_drift_graphic.h"
#include "test_util.h"

using frametest::BoxAnswerer;

namespace {

// Each test fills the Jupiter settings in mConfig first and builds the dialog afterwards. Changes
// made through the dialog stay in d.Settings() until OK, so a test has to look at the right one of
// the two.
class DriftGraphicFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The chart's body is set to the one Settings() reads, so files put into Settings() are the
    // rows the dialog shows.
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mConfig.SetDataPath(mDir.path());
    Settings().mData.mOutputDriftType = _odtDriftInDegPerDay;
  }
  // The separator is set by a free function and outlives the fixture. The test of typed
  // corrections sets a comma, which would otherwise carry over into later tests.
  void TearDown() override { platform::SetDecimalSeparator(QLatin1Char('.')); }
  // Returns a reference into mConfig, not a copy.
  TClassConfigDriftGraphic& Settings() { return *mConfig.Data(_Jupiter).mDriftGraphicConfig; }
  QString File(const QString& name) const { return mDir.file(name); }

  // Writes a complete drift file with one record. A failed ASSERT in here leaves only this helper,
  // not the test that called it.
  void WriteDdf(const QString& name, TDriftDataType type = _GlobalDrift) {
    // The marker colour test writes the same names once per case into one folder, so an earlier
    // file is removed first.
    QFile::remove(File(name));
    TClassOriginalDriftDataFile f(_Jupiter, File(name), false, true);
    ASSERT_TRUE(f.OpenDriftDataFileForWrite());
    ASSERT_TRUE(f.SetDriftDataType(type, 3, 2, 2460000.5, 2460002.5, false, 4));
    TClassDriftDataRecord r(_Jupiter, type, 3, 2, 10, 10.5);
    // The same type goes to the file, to the record and into this choice of setter, so the three
    // agree.
    if (type == _GlobalDrift)
      r.SetGlobalDriftData(1.0, 0.75, 0.01, 0, 0.1, 5);
    else
      r.SetMinMaxData(0, 2, -0.25, 1.75, 0, 0);
    ASSERT_TRUE(f.AppendDriftDataRecord(r));
    ASSERT_TRUE(f.CloseDriftDataFile());
  }
  // Files f1.ddf .. fn.ddf in the settings, switched on as given, positions 1..n.
  void UseFiles(const std::vector<bool>& use) {
    // Elements are appended, never replaced. A second call within a test needs the list cleared
    // first, or positions would repeat and the count set at the end would be too small.
    for (size_t i = 0; i < use.size(); ++i) {
      const QString name = QStringLiteral("f%1.ddf").arg(i + 1);
      WriteDdf(name);
      auto e = std::make_unique<TClassDriftGraFilesListElement>();
      e->mFilePathAndNameRelative_WIDE = ToStoredPath(File(name));
      e->mFileType = _ftTaliskorDdf;
      e->mData.mUse = use[i];
      // Positions follow the order of the list whether a file is on or off: {true, false, true}
      // gives 1, 2, 3. The deletion test starts from this mixed order.
      e->mData.mFilePositionIndex = int32_t(i + 1);
      Settings().mDataFilesList.push_back(std::move(e));
    }
    Settings().mData.mNumberOfDataFiles = int32_t(use.size());
  }
  static QString Name(const TDialogDriftGraphicFiles& d, int row) { return d.Model()->CellText(row, kDgfName); }
  // Reads the cell's plain number through kValueRole, not its display text. A cell without a
  // number reads as 0, since toInt() falls back to that.
  static int Value(const TDialogDriftGraphicFiles& d, int row, int column) {
    return d.Model()->data(d.Model()->index(row, column), TDriftGraphicFilesModel::kValueRole).toInt();
  }

  // Members are built in this order and destroyed in reverse, so the texts and the folder exist
  // before the configuration and outlive it.
  TEnglishTexts mEnglish;
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
};

}  // namespace

// The model reports one row while RowCount() gives 0 files. The extra row is a placeholder without
// an element, so Entry(0) is null and code using it must check.
TEST_F(DriftGraphicFiles, AnEmptyListShowsOneEmptyRowAndOffersOnlyAdding) {
  TDialogDriftGraphicFiles d(nullptr, mConfig, mConfig, nullptr);
  EXPECT_EQ(d.Model()->rowCount(), 1);
  EXPECT_EQ(d.Model()->Entry(0), nullptr);
  EXPECT_TRUE(d.Model()->data(d.Model()->index(0, kDgfName), Qt::DisplayRole).toString().isEmpty());
  d.UpdatePopupMenu();
  for (QAction* a : d.PopupMenuFileList->actions())
    if (!a->isSeparator()) {
      // Compares both ways: the add command must be visible and every other command hidden.
      EXPECT_EQ(a->isVisible(), a == d.CommandAddFiles) << a->text().toStdString();
    }
  // Both commands run with only the placeholder row present. They must cope with the missing
  // element and must not create one.
  d.AllFilesOnOff();
  d.CommandDeleteFileClick();
  EXPECT_EQ(d.RowCount(), 0);
}

// The list holds drift files: its Edit menu speaks of files, never of the map window's images.
TEST_F(DriftGraphicFiles, TheEditMenuSpeaksOfFiles) {
  UseFiles({true});
  TDialogDriftGraphicFiles d(nullptr, mConfig, mConfig, nullptr);
  d.UpdatePopupMenu();
  // The ampersand marks the shortcut letter and is part of QAction::text(), so the expected
  // strings contain it.
  EXPECT_EQ(d.CommandAddFiles->text(), QStringLiteral("&Add files..."));
  EXPECT_EQ(d.CommandDeleteFile->text(), QStringLiteral("Re&move"));
  EXPECT_EQ(d.CommandDeleteAllFiles->text(), QStringLiteral("Remove a&ll files"));
  for (QAction* a : d.PopupMenuFileList->actions())
    EXPECT_FALSE(a->text().contains(QStringLiteral("image"), Qt::CaseInsensitive)) << a->text().toStdString();
}

TEST_F(DriftGraphicFiles, AddedFilesAreOnAndFollowTheOthers) {
  UseFiles({true, false});
  WriteDdf(QStringLiteral("b.ddf"));
  WriteDdf(QStringLiteral("A.ddf"));
  TDialogDriftGraphicFiles d(nullptr, mConfig, mConfig, nullptr);
  EXPECT_EQ(d.CurrentRow(), 0) << "the first switched-on file";
  // The files are given as b, A, A and arrive as A, A, B: the new ones are sorted among themselves
  // and placed after the existing rows. A file given twice gets two rows.
  d.AddFiles({File(QStringLiteral("b.ddf")), File(QStringLiteral("A.ddf")), File(QStringLiteral("A.ddf"))});
  ASSERT_EQ(d.RowCount(), 5);
  const char* names[] = {"F1", "F2", "A", "A", "B"};
  // Adding does not renumber. The new files are on, yet they take 3 to 5 behind F2, which is off
  // and keeps position 2.
  const int positions[] = {1, 2, 3, 4, 5};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Name(d, i), QString::fromLatin1(names[i])) << i;
    EXPECT_EQ(Value(d, i, kDgfPosition), positions[i]) << i;
  }
  for (int i = 2; i < 5; ++i) {
    EXPECT_TRUE(d.Model()->Entry(i)->mData.mUse);
    EXPECT_EQ(d.Model()->Entry(i)->mFileType, _ftTaliskorDdf);
    EXPECT_TRUE(d.Model()->Entry(i)->mIsValid);
  }
  // The selection moves to the last of the added rows.
  EXPECT_EQ(d.CurrentRow(), 4);
  EXPECT_EQ(d.Settings().mData.mNumberOfDataFiles, 5);
}

TEST_F(DriftGraphicFiles, DeletingRenumbersWithTheSwitchedOnFilesFirst) {
  UseFiles({true, false, true, false, true});
  TDialogDriftGraphicFiles d(nullptr, mConfig, mConfig, nullptr);
  d.SetCurrentRow(2);
  d.CommandDeleteFileClick();
  ASSERT_EQ(d.RowCount(), 4);
  const char* names[] = {"F1", "F2", "F4", "F5"};
  // F3 goes. Of the rest, F1 and F5 are on and take 1 and 2; F2 and F4 are off and follow with 3
  // and 4. The rows themselves keep their order, only the positions change.
  const int positions[] = {1, 3, 4, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Name(d, i), QString::fromLatin1(names[i]));
    EXPECT_EQ(Value(d, i, kDgfPosition), positions[i]) << i;
  }
  // The row above the deleted one becomes current: 2 - 1 = 1.
  EXPECT_EQ(d.CurrentRow(), 1);
  EXPECT_TRUE(TClassConfigDriftGraphic::IsDrawingIndexConsistent(d.Settings().mDataFilesList));
}

TEST_F(DriftGraphicFiles, MarkerColoursResetToContrastTheChartBackground) {
  // The third background is almost black and still gets black markers. This ties white markers to
  // a background of exactly 0 and rules out a choice by brightness.
  const struct {
    TColor background, marker;
  } cases[] = {{0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000}, {0x010000, 0x000000}};
  for (const auto& c : cases) {
    // UseFiles appends, so without this the second case would start with four files.
    Settings().mDataFilesList.clear();
    UseFiles({true, false});
    // A colour that no case expects, so a reset that does nothing cannot pass. The second file is
    // off and must be reset all the same.
    Settings().mDataFilesList[0]->mData.mMarkerColorGlobalDrift = 0x123456;
    Settings().mData.mDriftGraphicBackgroundColor = c.background;
    TDialogDriftGraphicFiles d(nullptr, mConfig, mConfig, nullptr);
    d.HeaderCommand(kDgfMarkerColour);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(d.Model()->Entry(i)->mData.mMarkerColorGlobalDrift, c.marker) << c.background;
      EXPECT_EQ(d.Model()->Entry(i)->mData.mMarkerColorMinMaxBar, c.marker);
    }
  }
}

TEST_F(DriftGraphicFiles, StepsStayInTheirRanges) {
  UseFiles({true, true, true});
  TDialogDriftGraphicFiles d(nullptr, mConfig, mConfig, nullptr);
  // Refers to the dialog's own element, so a value written here is what StepCell starts from. It
  // stays valid because nothing below adds or deletes a file.
  TDriftGraFileData& first = d.Model()->Entry(0)->mData;
  // Marker sizes run from 1 to 20 and marker types from _gdmPoint to _gdmWinkelUnterkante. A step
  // past either end leaves the value alone and does not wrap round.
  const struct {
    int column, start, delta, expected;
  } cases[] = {
      {kDgfMarkerSize, 20, +1, 20},
      {kDgfMarkerSize, 1, -1, 1},
      {kDgfMarkerSize, 5, +1, 6},
      {kDgfMarker, _gdmPoint, -1, _gdmPoint},
      {kDgfMarker, _gdmWinkelUnterkante, +1, _gdmWinkelUnterkante},
      {kDgfMarker, _gdmPoint, +1, _gdmCircleEmpty},
  };
  for (const auto& c : cases) {
    if (c.column == kDgfMarkerSize) first.mMarkerSizeGlobalDrift = c.start;
    if (c.column == kDgfMarker) first.mMarkerTypeGlobalDrift = TDriftGraphicMarkerTypeGlobalDrift(c.start);
    d.StepCell(0, c.column, c.delta);
    EXPECT_EQ(Value(d, 0, c.column), c.expected) << c.column << " from " << c.start;
  }
  // The file at the last position cannot go further; a step swaps positions.
  d.StepCell(2, kDgfPosition, +1);
  EXPECT_EQ(Value(d, 2, kDgfPosition), 3);
  // The third file moves from 3 to 2, and the second, which held 2, gets 3 in exchange, so no
  // position is used twice.
  d.StepCell(2, kDgfPosition, -1);
  EXPECT_EQ(Value(d, 2, kDgfPosition), 2);
  EXPECT_EQ(Value(d, 1, kDgfPosition), 3);
  // Error bars flip; a switched-off file takes nothing.
  d.StepCell(0, kDgfErrorBars, +1);
  EXPECT_TRUE(first.mWithErrorIndicatorGlobalDrift);
  d.ToggleUse(0);
  d.StepCell(0, kDgfMarkerSize, +1);
  // The 6 was left by the size case 5 + 1. With the file switched off, the last step must not make
  // it 7.
  EXPECT_EQ(first.mMarkerSizeGlobalDrift, 6);
}

TEST_F(DriftGraphicFiles, TypedCorrectionsInTheChartsUnit) {
  UseFiles({true});
  // Corrections are stored per day, a month counting as 30 days: 0.5 per month is stored as about
  // 0.01667 and shown as +0.500. At the bounds, -4500 / 30 = -150 is still accepted, while 4501 /
  // 30 is about 150.03 and refused.
  const struct {
    TOutputDriftType unit;
    QChar separator;
    const char* text;
    bool accepted;
    double perDay;
    const char* shown;
  } cases[] = {
      {_odtDriftInDegPerDay, ',', "0,5", true, 0.5, "+0.5000"},
      {_odtDriftInDegPerDay, '.', "0.5", true, 0.5, "+0.5000"},
      {_odtDriftInDegPerDay, '.', "-1.25", true, -1.25, "-1.2500"},
      {_odtDriftInDegPerDay, '.', "abc", false, 0.0, "+0.0000"},
      {_odtDriftInDegPerMonth, '.', "0.5", true, 0.5 / 30, "+0.500"},
      // Numbers to the reader, but no drift.
      {_odtDriftInDegPerDay, '.', "nan", false, 0.0, "+0.0000"},
      {_odtDriftInDegPerDay, '.', "inf", false, 0.0, "+0.0000"},
      {_odtDriftInDegPerMonth, '.', "-inf", false, 0.0, "+0.000"},
      {_odtMetricVelocity, '.', "NaN", false, 0.0, "+0.000"},
      // Beyond plus and minus 150 degrees per day (4500 per month) no correction means anything.
      {_odtDriftInDegPerDay, '.', "150", true, 150.0, "+150.0000"},
      {_odtDriftInDegPerDay, '.', "-150.01", false, 0.0, "+0.0000"},
      {_odtDriftInDegPerDay, '.', "1e17", false, 0.0, "+0.0000"},
      {_odtDriftInDegPerMonth, '.', "-4500", true, -150.0, "-4500.000"},
      {_odtDriftInDegPerMonth, '.', "4501", false, 0.0, "+0.000"},
  };
  for (const auto& c : cases) {
    platform::SetDecimalSeparator(c.separator);
    Settings().mData.mOutputDriftType = c.unit;
    // Every case starts from zero, so a refused text must leave both the stored value and the cell
    // at zero.
    Settings().mDataFilesList[0]->mData.mDeltaDriftInDegPerDay = 0;
    TDialogDriftGraphicFiles d(nullptr, mConfig, mConfig, nullptr);
    EXPECT_EQ(d.SetDriftCorrection(0, QString::fromLatin1(c.text)), c.accepted) << c.text;
    EXPECT_NEAR(d.Model()->Entry(0)->mData.mDeltaDriftInDegPerDay, c.perDay, 1e-12) << c.text;
    // The expected texts are written with a point and converted to the separator of the case.
    EXPECT_EQ(d.Model()->CellText(0, kDgfCorrection), QString::fromLatin1(c.shown).replace('.', c.separator)) << c.text;
    // The check of the input is a separate call from storing it. It reports through the status
    // line, which is bold exactly when the text is refused.
    d.CheckDriftCorrectionInput(QString::fromLatin1(c.text));
    EXPECT_EQ(d.StatusIsBold(), !c.accepted) << c.text;
    if (!c.accepted) {
      // A number beyond the bounds is told so, with the bounds in the chart's unit.
      bool number = false;
      QString::fromLatin1(c.text).replace(',', '.').toDouble(&number);
      const bool finite = number && std::isfinite(QString::fromLatin1(c.text).replace(',', '.').toDouble());
      EXPECT_EQ(d.StatusText(), finite ? FormatText(mConfig.GetIDString(_DlgDriftCorrectionOutOfRange),
                                                    {Settings().GetDeltaDriftString(-kMaxDeltaDriftInDegPerDay),
                                                     Settings().GetDeltaDriftString(kMaxDeltaDriftInDegPerDay)})
                                       : mConfig.GetIDString(_DlgDriftGraphic17))
          << c.text;
    }
  }
}

TEST_F(DriftGraphicFiles, FilesThatFailTheCheckShowOnlyTheirName) {
  UseFiles({true});
  WriteDdf(QStringLiteral("minmax.ddf"), _MinMaxDrift);
  ASSERT_TRUE(mDir.write(QStringLiteral("notes.txt"), QByteArray("text")));
  TDialogDriftGraphicFiles d(nullptr, mConfig, mConfig, nullptr);
  // Three kinds of input: a readable min/max file, a text file that holds no drift data, and a
  // name that was never written.
  d.AddFiles({File(QStringLiteral("minmax.ddf")), File(QStringLiteral("notes.txt")), File(QStringLiteral("gone.ddf"))});
  // Order: sorted names gone, minmax, notes after f1.
  ASSERT_EQ(d.RowCount(), 4);
  const struct {
    int row;
    bool valid;
    TDriftDataTypeFileListElement kind;
  } cases[] = {{0, true, _feGlobalDrift}, {1, false, _feUnknown}, {2, true, _feMinMaxDrift}, {3, false, _feUnknown}};
  for (const auto& c : cases) {
    const TClassDriftGraFilesListElement* e = d.Model()->Entry(c.row);
    EXPECT_EQ(e->mIsValid, c.valid) << c.row;
    EXPECT_EQ(e->mDataType, c.kind) << c.row;
    EXPECT_FALSE(d.Model()->data(d.Model()->index(c.row, kDgfName), Qt::DisplayRole).toString().isEmpty());
    // For a file that failed the check the position cell is blank, while the name is still shown
    // so the user can tell which file it is.
    EXPECT_EQ(d.Model()->data(d.Model()->index(c.row, kDgfPosition), Qt::DisplayRole).toString().isEmpty(), !c.valid);
    EXPECT_EQ(d.Model()->IsEditable(c.row, kDgfMarkerSize), c.valid);
  }
  // A min/max file has no error bars; a global one no min/max colours.
  EXPECT_FALSE(d.Model()->IsEditable(2, kDgfErrorBars));
  EXPECT_TRUE(d.Model()->IsEditable(0, kDgfErrorBars));
  EXPECT_FALSE(d.Model()->IsEditable(0, kDgfMinColour));
  EXPECT_TRUE(d.Model()->IsEditable(2, kDgfMinColour));
  // In a chart of drifts in longitude ranges both fail.
  d.Settings().mData.mDataType = _dgdDriftsInLongitudeRanges;
  // The chart type was changed directly in the settings. The command is then run so that the files
  // are checked against the new type.
  d.AllFilesOnOff();
  EXPECT_FALSE(d.Model()->Entry(0)->mIsValid);
  EXPECT_FALSE(d.Model()->Entry(2)->mIsValid);
}

TEST_F(DriftGraphicFiles, OnOffCommandsTakeTheOppositeOfTheFirstFile) {
  UseFiles({true, true, true});
  // The files start out mixed, the first on and the last off, so the result shows that the first
  // one decides for all.
  Settings().mDataFilesList[0]->mData.mWithDriftDataPointText = true;
  Settings().mDataFilesList[2]->mData.mWithDriftDataPointText = false;
  TDialogDriftGraphicFiles d(nullptr, mConfig, mConfig, nullptr);
  d.HeaderCommand(kDgfDriftLabel);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(d.Model()->Entry(i)->mData.mWithDriftDataPointText) << i;
  d.HeaderCommand(kDgfDriftLabel);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(d.Model()->Entry(i)->mData.mWithDriftDataPointText) << i;
  d.AllFilesOnOff();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(d.Model()->Entry(i)->mData.mUse);
  // Only the second file is on now. The first is off, so the command switches all on; a rule such
  // as "off if one is on" would give the opposite.
  d.ToggleUse(1);
  d.AllFilesOnOff();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(d.Model()->Entry(i)->mData.mUse);
}

TEST_F(DriftGraphicFiles, OkTakesTheWholeSettingsCancelNothing) {
  UseFiles({true, true});
  // A separate parent shows where OK writes: the dialog gets it as first configuration, and the
  // result is read from it alone.
  TClassConfig parent{false, false};
  parent.CopyData(mConfig);
  const TClassConfigDriftGraphic& result = *parent.Data(_Jupiter).mDriftGraphicConfig;
  // Cancel runs before OK on the same parent. Had Cancel passed on its deletion, OK would delete
  // the second file as well and no file would remain instead of one.
  for (const bool ok : {false, true}) {
    TDialogDriftGraphicFiles d(nullptr, parent, mConfig, nullptr);
    d.SetCurrentRow(0);
    d.CommandDeleteFileClick();
    d.Settings().mData.mWidthInPixel = 999;  // any setting goes back on OK
    (ok ? d.ButtonOK : d.ButtonCancel)->click();
    EXPECT_EQ(d.result(), ok ? QDialog::Accepted : QDialog::Rejected);
  }
  ASSERT_EQ(result.mDataFilesList.size(), 1u);
  EXPECT_EQ(result.mData.mNumberOfDataFiles, 1);
  EXPECT_EQ(result.mData.mWidthInPixel, 999);
}

TEST_F(DriftGraphicFiles, CancelLeavesTheCallersSettingsByteIdentical) {
  UseFiles({true, false});
  const QString name = mDir.file(QStringLiteral("probe.dgs"));
  ASSERT_TRUE(Settings().SaveData(name));
  // The settings are compared in their saved form, so a change to anything SaveData writes is
  // noticed without naming each field.
  const QByteArray before = mDir.read(QStringLiteral("probe.dgs"));
  {
    // mConfig is passed in both places, so a change leaking through either would show. The block
    // ends the dialog before the second save, which covers its destructor too.
    TDialogDriftGraphicFiles d(nullptr, mConfig, mConfig, nullptr);
    d.AllFilesOnOff();
    d.HeaderCommand(kDgfMarker);
    d.AddFiles({File(QStringLiteral("f1.ddf"))});
    d.ButtonCancel->click();
  }
  ASSERT_TRUE(Settings().SaveData(name));
  EXPECT_EQ(mDir.read(QStringLiteral("probe.dgs")), before);
}

TEST_F(DriftGraphicFiles, OpeningAFileOfAnotherBodyNamesThatBody) {
  {
    // Written out here because WriteDdf always uses Jupiter. The block closes and destroys the
    // file object before the dialog reads the file.
    TClassOriginalDriftDataFile f(_Saturn, File(QStringLiteral("sat.ddf")), false, true);
    ASSERT_TRUE(f.OpenDriftDataFileForWrite());
    ASSERT_TRUE(f.SetDriftDataType(_GlobalDrift, 3, 2, 2460000.5, 2460002.5, false, 4));
    TClassDriftDataRecord r(_Saturn, _GlobalDrift, 3, 2, 10, 10.5);
    r.SetGlobalDriftData(1.0, 0.75, 0.01, 0, 0.1, 5);
    ASSERT_TRUE(f.AppendDriftDataRecord(r));
    ASSERT_TRUE(f.CloseDriftDataFile());
  }
  TDialogDriftGraphicFiles d(nullptr, mConfig, mConfig, nullptr);
  d.AddFiles({File(QStringLiteral("sat.ddf"))});
  EXPECT_FALSE(d.Model()->Entry(0)->mIsValid);
  BoxAnswerer boxes;
  // The answer is set up before OpenFile brings up the box.
  boxes.ThenClick(tkbOK);
  d.OpenFile(0);
  // An ASSERT, because seen()[0] below may only be read once a box has been answered.
  ASSERT_TRUE(testutil::WaitFor([&] { return boxes.done(); }));
  // The message names the body found in the file, Saturn, not the chart's Jupiter.
  EXPECT_EQ(boxes.seen()[0].text, mConfig.GetIDString(_DlgSelection05) + File(QStringLiteral("sat.ddf")) +
                                      FormatText(mConfig.GetIDString(_DlgSelection06a), {mConfig.PlanetName(_Saturn)}));
}

TEST_F(DriftGraphicFiles, AnEmptyFileOfAnotherBodyIsRefusedAndNamesThatBody) {
  // Without records the file's header alone tells the body: the same empty
  // file of the chart's own body passes.
  struct Case {
    const char* name;
    TPlanet body;
    bool valid;
  };
  // Both file kinds are tried with both bodies, so within each kind the body alone decides the
  // outcome.
  for (const Case& c : {Case{"own.ddf", _Jupiter, true}, Case{"own.daf", _Jupiter, true},
                        Case{"other.ddf", _Saturn, false}, Case{"other.daf", _Saturn, false}}) {
    SCOPED_TRACE(c.name);
    const QString file = File(QString::fromLatin1(c.name));
    {
      std::unique_ptr<TClassDriftDataFile> f;
      if (file.endsWith(QLatin1String(".ddf")))
        f = std::make_unique<TClassOriginalDriftDataFile>(c.body, file, false, true);
      else
        f = std::make_unique<TClassDriftAveragesFile>(c.body, file, false, true);
      ASSERT_TRUE(f->OpenDriftDataFileForWrite());
      // With no record appended, this leaves just the header in the file, which the size check
      // below confirms.
      ASSERT_TRUE(f->WriteFileData());
      ASSERT_TRUE(f->CloseDriftDataFile());
    }
    ASSERT_EQ(QFileInfo(file).size(), kDriftDataFileHeaderSize) << "a header, no records";
    TDriftDataTypeFileListElement kind = _feUnknown;
    EXPECT_EQ(Settings().isValidFile(file, kind), c.valid);
    // Files of the chart's own body are done here; only refused ones go on to the dialog and its
    // message.
    if (c.valid) continue;
    TDialogDriftGraphicFiles d(nullptr, mConfig, mConfig, nullptr);
    d.AddFiles({file});
    EXPECT_FALSE(d.Model()->Entry(0)->mIsValid);
    // Created anew for each file, so seen()[0] is the box of this case and not of an earlier one.
    BoxAnswerer boxes;
    boxes.ThenClick(tkbOK);
    d.OpenFile(0);
    ASSERT_TRUE(testutil::WaitFor([&] { return boxes.done(); }));
    EXPECT_EQ(boxes.seen()[0].text,
              mConfig.GetIDString(_DlgSelection05) + file +
                  FormatText(mConfig.GetIDString(_DlgSelection06a), {mConfig.PlanetName(_Saturn)}));
  }
}
