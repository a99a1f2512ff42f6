// Settings files kept in step with a template: the run over files (backups,
// kinds, duplicates, newer files, cancelling), the new input-file lists and
// the copy rules of the four settings kinds, and the checks of ".sys" files.

#include "admin/settings_synchronisation.h"

#include "base/paths.h"
#include "base/progress.h"
#include "component_settings_test_util.h"
#include "settings/config_error_computation.h"
#include "settings/config_graphic.h"
#include "settings/config_positional_averages.h"
#include "settings/config_selection.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace {

// Builds a measurement list entry in memory only; no file is written. The shift lands in
// mOfsSR_Deg and acts as a marker: each side gets its own number, so a later check can tell whose
// parameters survived.
std::unique_ptr<TClassSelFilesListElement> SelEntry(const char* name, TTaliskorFileType type, bool use, double shift) {
  auto e = std::make_unique<TClassSelFilesListElement>();
  e->mFileName_WIDE = QString::fromLatin1(name);
  e->mFileType = type;
  e->mData.mUse = use;
  e->mData.mOfsSR_Deg = shift;
  return e;
}

// The type is fixed because the chart test varies only the name and the position, the two things
// that decide the order of the result.
std::unique_ptr<TClassGraFilesListElement> GraEntry(const char* name, int32_t position) {
  auto e = std::make_unique<TClassGraFilesListElement>();
  e->mFileName_WIDE = QString::fromLatin1(name);
  e->mFileType = _ftTaliskorWse;
  e->mData.mFilePositionIndex = position;
  return e;
}

QStringList Names(const TFilesList<TClassSelFilesListElement>& list) {
  QStringList names;
  for (const auto& e : list) names << e->mFileName_WIDE;
  return names;
}

// Leaves the flags at their defaults, so a test has to switch on each group of settings it wants
// carried over from the template.
TSynchronisationOptions Options(TPlanet planet, bool distinguish = true) {
  TSynchronisationOptions o;
  o.planet = planet;
  o.distinguish = distinguish;
  return o;
}

// Base for the tests that need real files on disk. Rules that can be checked on objects in memory
// alone sit in the plain SettingsSynchronisationRules suite instead.
class SettingsSynchronisation : public comptest::DataFolderTest {
 protected:
  // A selection settings file with one measurement entry and a comment that
  // shows whether the file was rewritten.
  QString SaveSelection(const char* name, const char* comment, double shift = 0.0) {
    TClassConfigSelection s(_Jupiter);
    s.mComment_WIDE = QString::fromLatin1(comment);
    s.mMeasurementsFilesDirRelativ_WIDE = QStringLiteral("not-here");  // entries stay
    // The same shift goes into the date range and into the file entry, so one number shows both
    // groups: 7.0 gives a start date of 2450007.5 and an offset of 7.0.
    s.mModData.mData.mSelJDFrom = 2450000.5 + shift;
    s.addSelDataFile(SelEntry("obs.mea", _ftTaliskorMea, true, shift));
    const QString path = Abs(name);
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and would
    // not compile in a function that returns a QString.
    EXPECT_TRUE(s.SaveData(path));
    return path;
  }
};

TEST_F(SettingsSynchronisation, RunSavesSameKindKeepsBackupsAndNamesTheRest) {
  const QString a = SaveSelection("a.ses", "template", 7.0);
  const QString b = SaveSelection("b.ses", "b");
  const QString c = Abs("c.sps");
  // The content need not be valid settings: the file has to be passed over because of its kind,
  // before anything tries to read it.
  ASSERT_TRUE(mData.write(QStringLiteral("c.sps"), "old parameters"));
  const QByteArray bBefore = mData.read(QStringLiteral("b.ses"));

  TSynchronisationOptions o = Options(_Jupiter);
  // Three groups are switched on. The comment text belongs to none of them, which is what lets it
  // show below that the destination kept its own content.
  o.flags.mCheckDateRanges = true;
  o.flags.mCheckActivationStatusOfFiles = true;
  o.flags.mCheckParameterOfFiles = true;
  TProgress progress;
  // The list mixes one usable destination with three that must be passed over. Note that .sps
  // shares a kind group with .ses in SyncKindGroupOfFile, yet c is still refused: the same group
  // is not enough, the kind has to match.
  const TSynchronisationResult r = RunSynchronisation(a, {b, c, b, a}, o, &progress);
  ASSERT_TRUE(r.templateLoaded);
  EXPECT_FALSE(r.cancelled);
  // The counts add up: one saved plus three skipped gives the total of four. The total is the
  // length of the list, not the number of usable files.
  EXPECT_EQ(r.saved, 1);
  EXPECT_EQ(r.total, 4);
  // another kind, a second listing and the template itself are named, not touched
  EXPECT_EQ(r.skipped, QStringList({c, b, a}));
  // Skipped files move the progress on too; otherwise it would stop at 1 of 4.
  EXPECT_EQ(progress.Position(), 4);

  // The backup has to hold the bytes from before the run. Since b is listed twice, handling the
  // second listing as well would replace them with the already synchronised version.
  EXPECT_EQ(mData.read(QStringLiteral("b.ses.bak")), bBefore);
  EXPECT_EQ(mData.read(QStringLiteral("c.sps")), QByteArray("old parameters"));
  EXPECT_FALSE(QFileInfo::exists(c + QStringLiteral(".bak")));
  EXPECT_FALSE(QFileInfo::exists(a + QStringLiteral(".bak")));

  TClassConfigSelection loaded(_Jupiter);
  ASSERT_TRUE(loaded.LoadData(b));
  EXPECT_EQ(loaded.mComment_WIDE, QStringLiteral("b"));  // not a chosen group
  // The template's date, 2450000.5 + 7, in place of the destination's own 2450000.5.
  EXPECT_DOUBLE_EQ(loaded.mModData.mData.mSelJDFrom, 2450007.5);
  // Both files list obs.mea, so the two entries must merge into one instead of being appended. Its
  // offset changes from 0 to 7 because the parameter group is on.
  ASSERT_EQ(loaded.mDataFilesList.size(), 1u);
  EXPECT_DOUBLE_EQ(loaded.mDataFilesList[0]->mData.mOfsSR_Deg, 7.0);
}

TEST_F(SettingsSynchronisation, TemplateThatCannotBeLoadedTouchesNothing) {
  const QString b = SaveSelection("b.ses", "b");
  ASSERT_TRUE(mData.write(QStringLiteral("a.ses"), "not settings"));
  // Also covers a run without a progress object. The missing backup checked below shows that the
  // run gives up before it reaches the backup step of a destination.
  const TSynchronisationResult r = RunSynchronisation(Abs("a.ses"), {b}, Options(_Jupiter), nullptr);
  EXPECT_FALSE(r.templateLoaded);
  EXPECT_EQ(r.saved, 0);
  EXPECT_FALSE(QFileInfo::exists(b + QStringLiteral(".bak")));
}

TEST_F(SettingsSynchronisation, NewerAndBrokenDestinationsAreNamedAndNeverRewritten) {
  const QString a = SaveSelection("a.ses", "template", 7.0);
  const QString newer = SaveSelection("newer.ses", "newer");
  QByteArray bytes = mData.read(QStringLiteral("newer.ses"));
  // Byte 8 carries the version number. Raising only this byte leaves the rest of the file as
  // SaveData wrote it, so the version is the sole reason for the refusal.
  bytes[8] = char(TClassConfigSelection::kVersion + 1);
  ASSERT_TRUE(mData.write(QStringLiteral("newer.ses"), bytes));
  ASSERT_TRUE(mData.write(QStringLiteral("broken.ses"), "broken"));

  // The two files are refused at different points. The newer version is noticed before the backup
  // is made, so no .bak appears; the broken file is noticed only on loading, when its backup
  // already exists. Both end up in the skipped list.
  const TSynchronisationResult r = RunSynchronisation(a, {newer, Abs("broken.ses")}, Options(_Jupiter), nullptr);
  EXPECT_EQ(r.saved, 0);
  EXPECT_EQ(r.skipped, QStringList({newer, Abs("broken.ses")}));
  EXPECT_EQ(mData.read(QStringLiteral("newer.ses")), bytes);
  EXPECT_FALSE(QFileInfo::exists(newer + QStringLiteral(".bak")));
  // a file that fails to load keeps its fresh backup
  EXPECT_EQ(mData.read(QStringLiteral("broken.ses.bak")), QByteArray("broken"));
}

TEST_F(SettingsSynchronisation, StopBeforeTheFirstDestinationSavesNothing) {
  const QString a = SaveSelection("a.ses", "template", 7.0);
  const QString b = SaveSelection("b.ses", "b");
  const QByteArray before = mData.read(QStringLiteral("b.ses"));
  TProgress progress;
  // The request is made before the run starts, so the very first check for a stop has to see it. A
  // check placed only after a destination was handled would let b be rewritten.
  progress.RequestStop();
  const TSynchronisationResult r = RunSynchronisation(a, {b}, Options(_Jupiter), &progress);
  // A cancelled run and a run that found nothing to save both report zero saved files; this flag
  // tells them apart.
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.saved, 0);
  EXPECT_EQ(mData.read(QStringLiteral("b.ses")), before);
}

TEST_F(SettingsSynchronisation, OldAndCurrentEditionCountAsOneFileWhenNotDistinguished) {
  // Jupiter, template entry x.mea; the destination's folder holds x.mes only.
  File("dest/x.mes");
  TClassConfigSelection t(_Jupiter), d(_Jupiter);
  t.addSelDataFile(SelEntry("x.mea", _ftTaliskorMea, true, 4.0));
  d.mMeasurementsFilesDirRelativ_WIDE = QStringLiteral("dest");
  // With distinguish off, x.mea may be replaced by its counterpart for this body, which is
  // _ftPcKIRVAMes on Jupiter. The lookup needs the destination's own measurement folder, set in
  // the line above.
  TSynchronisationOptions o = Options(_Jupiter, false);
  o.flags.mCheckActivationStatusOfFiles = true;
  o.flags.mCheckParameterOfFiles = true;
  ASSERT_TRUE(SynchronizeSelectionSettings(t, d, o));
  ASSERT_EQ(Names(d.mDataFilesList), QStringList({QStringLiteral("x.mes")}));
  // Name and type have to change together, while the use flag and the offset of 4.0 still come
  // from the template's x.mea entry.
  EXPECT_EQ(d.mDataFilesList[0]->mFileType, _ftPcKIRVAMes);
  EXPECT_TRUE(d.mDataFilesList[0]->mData.mUse);
  EXPECT_DOUBLE_EQ(d.mDataFilesList[0]->mData.mOfsSR_Deg, 4.0);
  // The stored count must follow the list whenever the list is rebuilt.
  EXPECT_EQ(d.mData.mNumberOfDataFiles, 1);

  // Distinguished, entries stay whether or not their files exist.
  TClassConfigSelection kept(_Jupiter);
  // The lambda is called on the spot and returns a copy of the options with only distinguish
  // changed, so both runs work with the same two groups switched on.
  ASSERT_TRUE(SynchronizeSelectionSettings(t, kept, [&] {
    TSynchronisationOptions on = o;
    on.distinguish = true;
    return on;
  }()));
  EXPECT_EQ(Names(kept.mDataFilesList), QStringList({QStringLiteral("x.mea")}));
}

// The mapping works in both directions and depends on the body: the same _ftTaliskorMea leads to
// one type on Jupiter and to another on Saturn. Mars has no counterparts, and _ftTaliskorSes has
// none even on Jupiter; both cases give _ftUnknown.
TEST(SettingsSynchronisationRules, CounterpartsByBody) {
  const struct {
    int type;
    TPlanet planet;
    int counterpart;
  } cases[] = {
      {_ftTaliskorMea, _Jupiter, _ftPcKIRVAMes}, {_ftTaliskorMea, _Saturn, _ftPcDOLTAMes},
      {_ftPcDOLTAMes, _Saturn, _ftTaliskorMea},  {_ftTaliskorCmt, _Saturn, _ftPcDOLTAZmp},
      {_ftPcKIRVAZmp, _Jupiter, _ftTaliskorCmt}, {_ftTaliskorWse, _Jupiter, _ftPcKIRVASel},
      {_ftPcDOLTASel, _Saturn, _ftTaliskorWse},  {_ftTaliskorPav, _Saturn, _ftPcDOLTAMit},
      {_ftTaliskorMea, _Mars, _ftUnknown},       {_ftTaliskorSes, _Jupiter, _ftUnknown},
  };
  for (const auto& c : cases) {
    // The streamed type and body identify the failing row, since all rows share this one line.
    EXPECT_EQ(CounterpartFileType(c.type, c.planet), c.counterpart) << c.type << " " << int(c.planet);
  }
}

TEST(SettingsSynchronisationRules, KindGroupsAndPossibility) {
  const std::pair<const char*, TSyncKindGroup> cases[] = {
      {"a.ses", TSyncKindGroup::Selection},
      {"a.SPS", TSyncKindGroup::Selection},
      {"a.gpd", TSyncKindGroup::Graphic},
      {"a.grs", TSyncKindGroup::Graphic},
      {"a.mps", TSyncKindGroup::PositionalAverages},
      {"a.avs", TSyncKindGroup::PositionalAverages},
      {"a.fpd", TSyncKindGroup::ErrorComputation},
      {"a.ecs", TSyncKindGroup::ErrorComputation},
      {"a.mcs", TSyncKindGroup::None},
      {"a.mea", TSyncKindGroup::None},
  };
  // The upper-case a.SPS row shows that the letters' case in the extension does not matter.
  for (const auto& [name, group] : cases) EXPECT_EQ(SyncKindGroupOfFile(QString::fromLatin1(name)), group) << name;
  // Two conditions must both hold: the file belongs to a known group and the count is above zero.
  // A count of 3 does not help a.mcs, which has no group.
  EXPECT_TRUE(IsSynchronisationPossible(QStringLiteral("a.ses"), 1));
  EXPECT_FALSE(IsSynchronisationPossible(QStringLiteral("a.ses"), 0));
  EXPECT_FALSE(IsSynchronisationPossible(QStringLiteral("a.mcs"), 3));
  // The suffix is added after the full name instead of replacing the extension, so a.ses and a.sps
  // in one folder get separate backups.
  EXPECT_EQ(SynchronisationBackupName(QStringLiteral("/x/a.ses")), QStringLiteral("/x/a.ses.bak"));
}

TEST(SettingsSynchronisationRules, FilesFromTheTemplateParametersFromTheDestination) {
  TClassConfigSelection t(_Mars), d(_Mars);
  t.addSelDataFile(SelEntry("p.mea", _ftTaliskorMea, false, 1.0));
  t.addSelDataFile(SelEntry("q.mea", _ftTaliskorMea, true, 2.0));
  d.addSelDataFile(SelEntry("P.MEA", _ftTaliskorMea, true, 9.0));  // same file in other letters
  d.addSelDataFile(SelEntry("r.mea", _ftTaliskorMea, true, 5.0));
  TSynchronisationOptions o = Options(_Mars);
  // Only the activation group is on. The parameter group stays off, and that is why the
  // destination's offset of 9.0 survives while its use flag is overwritten.
  o.flags.mCheckActivationStatusOfFiles = true;
  ASSERT_TRUE(SynchronizeSelectionSettings(t, d, o));
  // The template decides which files are listed and how they are spelt: P.MEA becomes p.mea, q.mea
  // is added and r.mea is dropped.
  ASSERT_EQ(Names(d.mDataFilesList), QStringList({QStringLiteral("p.mea"), QStringLiteral("q.mea")}));
  EXPECT_FALSE(d.mDataFilesList[0]->mData.mUse);                 // the template's flag
  EXPECT_DOUBLE_EQ(d.mDataFilesList[0]->mData.mOfsSR_Deg, 9.0);  // the destination's own parameters
  EXPECT_DOUBLE_EQ(d.mDataFilesList[1]->mData.mOfsSR_Deg, 2.0);  // not listed before: as the template

  // An empty template list with the files' activation on empties the destination.
  TClassConfigSelection empty(_Mars);
  // The destination still holds the two entries from the first call, so there is something to
  // remove.
  ASSERT_TRUE(SynchronizeSelectionSettings(empty, d, o));
  EXPECT_TRUE(d.mDataFilesList.empty());
  EXPECT_EQ(d.mData.mNumberOfDataFiles, 0);
}

// A stop request also has to reach the merge of two settings objects, not just the loop over
// files. The false result is how a caller tells an abandoned merge from a completed one.
TEST(SettingsSynchronisationRules, ParameterStepStopsWhenAsked) {
  TClassConfigSelection t(_Mars), d(_Mars);
  d.addSelDataFile(SelEntry("p.mea", _ftTaliskorMea, true, 9.0));
  TProgress progress;
  progress.RequestStop();
  EXPECT_FALSE(SynchronizeSelectionSettings(t, d, Options(_Mars), &progress));
  EXPECT_EQ(Names(d.mDataFilesList), QStringList({QStringLiteral("p.mea")}));
}

TEST(SettingsSynchronisationRules, ChartEntriesAreOrderedAndNumberedByPosition) {
  TClassConfigGraphic t(_Mars), d(_Mars);
  // Positions 3, 1, 2, 2 sort to B, C, D, A and are then renumbered without gaps or repeats, so A
  // moves from 3 to 4. The sort has to be stable, or C and D could change places.
  t.mDataFilesList.push_back(GraEntry("A.wse", 3));
  t.mDataFilesList.push_back(GraEntry("B.wse", 1));
  t.mDataFilesList.push_back(GraEntry("C.wse", 2));
  t.mDataFilesList.push_back(GraEntry("D.wse", 2));  // equal positions keep their list order
  TSynchronisationOptions o = Options(_Mars);
  o.flags.mCheckActivationStatusOfFiles = true;
  o.flags.mCheckParameterOfFiles = true;
  ASSERT_TRUE(SynchronizeGraphicSettings(t, d, o));
  QStringList names;
  QList<int> positions;
  for (const auto& e : d.mDataFilesList) {
    names << e->mFileName_WIDE;
    positions << e->mData.mFilePositionIndex;
  }
  EXPECT_EQ(names, QStringList({"B.wse", "C.wse", "D.wse", "A.wse"}));
  EXPECT_EQ(positions, QList<int>({1, 2, 3, 4}));
}

TEST(SettingsSynchronisationRules, CopyRulesPerKind) {
  TClassConfigSelection ts(_Mars), ds(_Mars);
  // The template values all differ from the defaults that the untouched destination starts with,
  // so a rule that copies nothing cannot pass unnoticed.
  ts.mModData.mData.mSelLongFrom = 10;
  ts.mModData.mData.mModJDNull = 2460000.5;
  ts.mModData.mData.mModUsePhaseCorrCMT = true;
  ts.mData.mZeroErrorValue = 0.5;
  ts.mData2.mZeroErrorValueLat = 0.25;
  ts.mModData.mData.mSelLatFrom = -10;  // never travels
  TSynchronisationOptions o = Options(_Mars);
  // These options are used again for the averages below, so the different outcome there comes from
  // the kind of settings and not from the flags.
  o.flags.mCheckLongitudeRanges = o.flags.mCheckDateRanges = true;
  o.flags.mCheckPhaseCorrections = o.flags.mCheckNilErrorBars = true;
  ASSERT_TRUE(SynchronizeSelectionSettings(ts, ds, o));
  EXPECT_EQ(ds.mModData.mData.mSelLongFrom, 10);
  EXPECT_EQ(ds.mModData.mData.mModJDNull, 2460000.5);
  EXPECT_TRUE(ds.mModData.mData.mModUsePhaseCorrCMT);
  EXPECT_EQ(ds.mData.mZeroErrorValue, 0.5);
  // The latitude value lies in a second structure, mData2, and must be copied along with the one
  // in mData.
  EXPECT_EQ(ds.mData2.mZeroErrorValueLat, 0.25);
  // Still the default of -90, although four groups are switched on.
  EXPECT_EQ(ds.mModData.mData.mSelLatFrom, -90);

  // Averages: the longitude range is shown but copies nothing, the reference date stays.
  TClassConfigPositionalAverages ta(_Mars), da(_Mars);
  ta.mModData.mData.mSelLongFrom = 10;
  ta.mModData.mData.mSelJDFrom = 2455000.5;
  ta.mModData.mData.mModJDNull = 2460000.5;
  ASSERT_TRUE(SynchronizePositionalAveragesSettings(ta, da, o));
  EXPECT_EQ(da.mModData.mData.mSelLongFrom, 0);
  // The date range is copied here, but unlike in the selection settings above it does not bring
  // mModJDNull with it.
  EXPECT_EQ(da.mModData.mData.mSelJDFrom, 2455000.5);
  EXPECT_EQ(da.mModData.mData.mModJDNull, 2451545.0);

  // Charts: size, layout and the remembered positions only when chosen.
  TClassConfigGraphic tg(_Mars), dg(_Mars);
  tg.mData.mWidth = 999;
  tg.mData.mGridColor = 0x123456;
  tg.mTitelText.mText_WIDE = QStringLiteral("Title");
  tg.mXAxisText.mText_WIDE = QStringLiteral("not copied");
  tg.mData3.mSaveObjectPositions = false;
  TSynchronisationOptions g = Options(_Mars);
  // Layout alone carries the grid colour and the title text. The width stays at its default of
  // 680, and the x axis text is not carried either.
  g.flags.mCheckDriftChartLayout = true;
  ASSERT_TRUE(SynchronizeGraphicSettings(tg, dg, g));
  EXPECT_EQ(dg.mData.mWidth, 680);
  EXPECT_EQ(dg.mData.mGridColor, TColor(0x123456));
  EXPECT_EQ(dg.mTitelText.mText_WIDE, QStringLiteral("Title"));
  EXPECT_NE(dg.mXAxisText.mText_WIDE, QStringLiteral("not copied"));
  EXPECT_TRUE(dg.mData3.mSaveObjectPositions);
  // The second pass works on the same destination with two more choices on. savePositions sits
  // beside the flags, not among them, and lets the template's false replace the default true.
  g.flags.mCheckDriftChartSize = true;
  g.savePositions = true;
  ASSERT_TRUE(SynchronizeGraphicSettings(tg, dg, g));
  EXPECT_EQ(dg.mData.mWidth, 999);
  EXPECT_FALSE(dg.mData3.mSaveObjectPositions);
}

TEST_F(SettingsSynchronisation, SysFilesOfAnotherBodyOrANewerVersionAreToldApart) {
  TClassConfigSynchronisation sun(_Sun);
  ASSERT_TRUE(sun.SaveData(Abs("sun.sys")));
  TClassConfigSynchronisation jupiter(_Jupiter);
  ASSERT_TRUE(jupiter.SaveData(Abs("jupiter.sys")));
  QByteArray bytes = mData.read(QStringLiteral("jupiter.sys"));
  // Changes the version from 3 to 7 and leaves the body as Jupiter, so the result must be Newer
  // and not OtherBody.
  bytes[8] = 7;
  ASSERT_TRUE(mData.write(QStringLiteral("v7.sys"), bytes));
  ASSERT_TRUE(mData.write(QStringLiteral("junk.sys"), "junk"));

  const struct {
    const char* name;
    TSysFileCheck check;
    TPlanet body;
    int version;
  } cases[] = {
      {"jupiter.sys", TSysFileCheck::Ok, _Jupiter, 3},
      {"sun.sys", TSysFileCheck::OtherBody, _Sun, 3},
      {"v7.sys", TSysFileCheck::Newer, _Jupiter, 7},
      {"junk.sys", TSysFileCheck::NotSynchronisationSettings, _Unknown, 0},
      {"missing.sys", TSysFileCheck::NotSynchronisationSettings, _Unknown, 0},
  };
  for (const auto& c : cases) {
    // Start values that no row expects. A matching result therefore proves that the check sets
    // both outputs itself, even for a junk or missing file, where they become _Unknown and 0.
    TPlanet body = _Mars;
    int32_t version = -1;
    EXPECT_EQ(CheckSynchronisationFile(Abs(c.name), _Jupiter, body, version), c.check) << c.name;
    EXPECT_EQ(body, c.body) << c.name;
    EXPECT_EQ(version, c.version) << c.name;
  }
  // The reader agrees: neither file is taken.
  TClassConfigSynchronisation loaded(_Jupiter);
  EXPECT_FALSE(loaded.LoadData(Abs("sun.sys")));
  EXPECT_FALSE(loaded.LoadData(Abs("v7.sys")));
  // A refused load must leave the file on disk as it was.
  EXPECT_EQ(mData.read(QStringLiteral("v7.sys")), bytes);
}

}  // namespace
