// Selection and positional-average files: selection records made from
// measurements and timings, the logs that travel with both kinds, carrying
// references over between selection files and repairing them.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "base/string_id.h"
#include "base/text_file_codec.h"
#include "record_file_fixtures.h"

using namespace recordfiles;

namespace {
class SelectionFiles : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return mDir.filePath(name); }
  void PutText(const QString& name, const QString& text) {
    // Creates missing folders first, since old logs lie in a subfolder COMMENTS. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(name).path()));
    ASSERT_TRUE(WriteTextFile(name, text, kNewTextFileFormat));
  }
  QString Text(const QString& name) {
    QString text;
    TTextFileFormat format;
    // The substitute text tells a file that cannot be read from one that is empty.
    return ReadTextFile(name, text, format) ? text : QStringLiteral("<none>");
  }
  QTemporaryDir mDir;
};

TClassConfigImageMeasurement Settings(const QString& meaFile, double jd) {
  TClassConfigImageMeasurement s(kBody);
  s.mImageFileNameRelative_WIDE = QStringLiteral("img.png");
  s.mMeaFileNameRelative_WIDE = meaFile;
  // Repair compares this date with the date of the record that refers to these settings.
  s.mData.mJD = jd;
  s.mData.mUmrandung_xOrg = 100;
  return s;
}

std::unique_ptr<TClassObjectPositionSelection> ReadSelection(const QString& name, int index) {
  TClassObjectFileWSE file(kBody, name, true, false, false);
  if (!file.OpenObjectFile()) return nullptr;
  auto r = file.GetObjectPosition(index);
  // Ownership passes from the base pointer to the derived one. The cast is not checked at run
  // time, so it relies on a selection file holding selection records only. A null record stays
  // null.
  return std::unique_ptr<TClassObjectPositionSelection>(static_cast<TClassObjectPositionSelection*>(r.release()));
}

// A selection file whose records come from measurements with these IDs and
// observer codes, its references stored from (id, settings) pairs.
struct TSel {
  // The ID links a record to a stored reference; 0 stands for none.
  uint32_t id;
  QString observer;
  double jd = kDay0;
};
// The IDs are stored exactly as given and are not checked against each other, so a test can build
// records whose reference is missing, late or belongs to another file.
void MakeSelectionFile(const QString& name, const std::vector<TSel>& records,
                       const std::vector<std::pair<uint32_t, TClassConfigImageMeasurement>>& references) {
  QFile::remove(name);
  TClassObjectFileWSE file(kBody, name, false, true, false);
  ASSERT_TRUE(file.OpenObjectFile());
  for (const auto& [id, settings] : references)
    ASSERT_TRUE(file.GetImageReferences()->AppendReferenceInfo(id, settings));
  for (const TSel& r : records) {
    // Only the date and the reference ID are set, as these and the observer code are what the
    // reference tests depend on.
    TClassObjectPositionMeasurement m(kBody, _PlanetEarth);
    m.mData.mJulianDate = r.jd;
    m.mData.mImageRefID = r.id;
    ASSERT_TRUE(file.AppendObjectPositionMEA(m, r.observer));
  }
  file.CloseObjectFile();
}
}  // namespace

TEST_F(SelectionFiles, AMeasurementBecomesASelectionRecordWithTrimmedCodes) {
  const QString name = Path("s.wse");
  TClassObjectPositionMeasurement m(kBody, _PlanetEarth);
  m.mData.mJulianDate = kDay0 + 0.25;
  m.SetLongitudeInSystem(2, 123.5, true);
  m.mData.mSystem = 2;
  m.mData.mLat = -21.5f;
  m.mData.mErrLat = 0.5f;
  // Blanks and tabs go from both ends of the channel, and the measurer code loses its leading
  // blank. The object code is an exception: its trailing blanks belong to it and are kept.
  m.mData.mChannel_ANSI.SetBytes(" R\t ");
  m.mData.mMeasurerCode_ANSI.SetBytes(" AB");
  m.mData.mObjectId_ANSI.SetBytes("GRS");
  m.mData.mObjectCode.SetBytes("SEB  ");
  m.mData.mNote_WIDE.SetText(QStringLiteral("a note"));
  m.mData.mImageRefID = 4711;
  {
    TClassObjectFileWSE file(kBody, name, false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    ASSERT_TRUE(file.AppendObjectPositionMEA(m, QStringLiteral("OBSERVER_CODE_LONGER_THAN_16")));
    file.CloseObjectFile();
  }
  auto sel = ReadSelection(name, 0);
  ASSERT_TRUE(sel);
  EXPECT_TRUE(sel->IsFromMeasurement());
  EXPECT_EQ(sel->mData.mRecordType, _SelectionRecord);
  EXPECT_DOUBLE_EQ(sel->GetJulianDate(), kDay0 + 0.25);
  EXPECT_NEAR(sel->GetLongitudeInSystem(2, true), 123.5, 1e-4);
  EXPECT_EQ(sel->GetSystem(), 2);
  EXPECT_EQ(sel->mData.mChannel_ANSI.Bytes(), QByteArray("R"));
  EXPECT_EQ(sel->mData.mObjectId_ANSI.Bytes(), QByteArray("GRS"));
  // A selection record has a part common to all, a tail with the selection's own data, and a
  // source part whose layout depends on whether it came from a measurement or a timing.
  const TSelectionTail tail = sel->Selection();
  // The observer code holds 16 characters and the rest is cut off, which the repair of references
  // has to allow for.
  EXPECT_EQ(tail.mObserverCode_WIDE.Text(), QStringLiteral("OBSERVER_CODE_LO"));
  EXPECT_EQ(tail.mObjectCode.Bytes(), QByteArray("SEB  "));
  const TSelectionMeasurementSource source = sel->MeasurementSource();
  EXPECT_EQ(source.mMeasurerCode_ANSI.Bytes(), QByteArray("AB"));
  EXPECT_FLOAT_EQ(source.mLat, -21.5f);
  EXPECT_EQ(source.mNote_WIDE.Text(), QStringLiteral("a note"));
  EXPECT_EQ(source.mImageRefID, 4711u);
}

// Timings are made at the eyepiece without an image, so the record may not offer a reference ID.
// The source part carries instrument, magnification and orientation instead.
TEST_F(SelectionFiles, ATimingBecomesASelectionRecordWithoutImageReference) {
  const QString name = Path("s.wse");
  TClassObjectPositionCentralMeridianTiming t(kBody);
  t.mData.mJulianDate = kDay0;
  t.mData.mInstrument.SetBytes("R200");
  t.mData.mEnlargement = 250;
  t.mData.mOrientation = _NV;
  {
    TClassObjectFileWSE file(kBody, name, false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    ASSERT_TRUE(file.AppendObjectPositionCMT(t, QStringLiteral("ABC")));
    file.CloseObjectFile();
  }
  auto sel = ReadSelection(name, 0);
  ASSERT_TRUE(sel);
  EXPECT_TRUE(sel->IsFromTiming());
  EXPECT_FALSE(sel->IsImageRefIDValid());
  const TSelectionTimingSource source = sel->TimingSource();
  EXPECT_EQ(source.mInstrument.Bytes(), QByteArray("R200"));
  EXPECT_EQ(source.mEnlargement, 250);
  EXPECT_EQ(source.mOrientation, _NV);
}

TEST_F(SelectionFiles, LogsAreNamedByKind) {
  // The extension alone decides, and no file has to exist. The newer kinds keep their log beside
  // the data, while the older ones use a DOS text in COMMENTS, where a.sel, a.sse and a.mit all
  // lead to the same a.doc. A measurement file belongs to neither kind and gets no log name.
  struct Case {
    const char* data;
    const char* log;  // relative to the folder; empty: none
    bool dos;
  };
  const Case cases[] = {{"a.wse", "a.wsd", false}, {"a.sel", "COMMENTS/a.doc", true}, {"a.sse", "COMMENTS/a.doc", true},
                        {"a.pav", "a.wad", false}, {"a.mit", "COMMENTS/a.doc", true}, {"a.mea", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    // Each log class knows only its own extensions, so the matching table has to be chosen first.
    const bool average = QString(c.data).endsWith("pav") || QString(c.data).endsWith("mit");
    TRecordFileLogReference ref(
        average ? TClassPositionalAveragesLogReference::kKinds : TClassSelectionLogReference::kKinds, kBody,
        Path(c.data));
    EXPECT_EQ(ref.getLogFileName(), *c.log ? Path(c.log) : QString());
    EXPECT_EQ(ref.mDOSText, c.dos);
  }
}

TEST_F(SelectionFiles, RenamingCarriesTheLogAndCopyingTakesItsText) {
  ASSERT_TRUE(WriteFixture(Path("a.wse"), Days({0})));
  PutText(Path("a.wsd"), QStringLiteral("selection run\nsecond line äö"));
  TClassObjectFileWSE a(kBody, Path("a.wse"), true, false, false);
  // The argument is the new name of the data file, from which the log's name is derived. Only the
  // log moves; b.wse does not exist until it is written below.
  EXPECT_TRUE(a.RenameLogFileTo(Path("b.wse")));
  EXPECT_FALSE(QFile::exists(Path("a.wsd")));
  EXPECT_TRUE(QFile::exists(Path("b.wsd")));
  // The handle has to follow the move, or later calls would look for the old log.
  EXPECT_EQ(a.GetSelectionLogFile()->getLogFileName(), Path("b.wsd"));
  EXPECT_FALSE(a.RenameLogFileTo(Path("b.pav"))) << "not a selection file name";

  ASSERT_TRUE(WriteFixture(Path("b.wse"), Days({0})));
  TClassObjectFileWSE b(kBody, Path("b.wse"), true, false, false);
  TClassObjectFileWSE copy(kBody, Path("c.sel"), false, true, false);
  EXPECT_TRUE(copy.WriteReferencInfoFrom(b));
  // The text is written anew in the target's format and not copied byte by byte, which is why a
  // line end is added after the last line.
  EXPECT_EQ(Text(Path("COMMENTS/c.doc")), QStringLiteral("selection run\nsecond line äö\n"))
      << "an old file's log is DOS text; the text survives";
  ASSERT_TRUE(WriteFixture(Path("p.pav"), Days({0})));
  TClassObjectFilePAV pav(kBody, Path("p.pav"), true, false, false);
  // The log is taken over only between files of the same kind, in either direction.
  EXPECT_FALSE(copy.WriteReferencInfoFrom(pav));
  TClassObjectFilePAV missing(kBody, Path("missing.pav"), true, false, false);
  EXPECT_FALSE(pav.WriteReferencInfoFrom(missing)) << "an invalid file gives nothing";
  EXPECT_FALSE(pav.WriteReferencInfoFrom(b)) << "a selection file is no average file";
}

TEST_F(SelectionFiles, AnAverageFileWithoutLogRenamesAndNamesTheNewLog) {
  ASSERT_TRUE(WriteFixture(Path("p.pav"), Days({0})));
  TClassObjectFilePAV pav(kBody, Path("p.pav"), true, false, false);
  // A log that does not exist is no failure: the handle simply takes the new name, so a log
  // written there later is found.
  EXPECT_TRUE(pav.RenameLogFileTo(Path("q.pav")));
  EXPECT_EQ(pav.GetPositionalAveragesLogFile()->getLogFileName(), Path("q.wad"));
  PutText(Path("q.wad"), QStringLiteral("averages"));
  EXPECT_TRUE(pav.RenameLogFileTo(Path("r.pav")));
  // Unlike the copy between formats, a move adds no line end.
  EXPECT_EQ(Text(Path("r.wad")), QStringLiteral("averages")) << "moved as it was";
  QStringList protocol;
  TRecordTextContext config;
  int v = 0, r = 0, e = 0;
  bool stop = false, abortAll = false;
  EXPECT_TRUE(pav.RepairReferencesAndSave(protocol, config, v, r, e, stop, abortAll));
  EXPECT_TRUE(pav.RenameExternalReferencesTo(Path("s.pav")));
}

TEST_F(SelectionFiles, CarryingReferencesOverPassesRecordsWithoutOne) {
  const QString from = Path("from.wse");
  TClassConfigImageMeasurement s = Settings(QStringLiteral("obs\\OBS.mea"), kDay0);
  // The middle record has ID 0, so the walk has to pass over it and still reach record 9.
  MakeSelectionFile(from, {{7, "OBS"}, {0, "OBS"}, {9, "OBS"}},
                    {{7, s}, {9, Settings(QStringLiteral("obs\\OBS.mea"), kDay0 + 1)}});
  ASSERT_TRUE(WriteFixture(Path("to.wse"), {}));
  TClassObjectFileWSE source(kBody, from, true, false, false);
  TClassObjectFileWSE target(kBody, Path("to.wse"), false, false, false);
  TClassSelectionList all;
  // Both ends belong to the range: 0 to 2 selects all three records.
  all.SetGlobalRange(0, 2);
  // Only the references are carried over, under their old IDs; the target needs no records for
  // this.
  EXPECT_TRUE(target.AttachSelectedObjectsReferencesFrom(source, all));
  TClassConfigImageMeasurement back(kBody);
  ASSERT_TRUE(target.GetImageReferences()->GetReferenceInfo(7, back));
  EXPECT_EQ(back.mMeaFileNameRelative_WIDE, QStringLiteral("obs\\OBS.mea")) << "stored unchanged";
  EXPECT_TRUE(target.GetImageReferences()->GetReferenceInfo(9, back));
  // A record without reference must not leave an entry under ID 0 either.
  EXPECT_FALSE(target.GetImageReferences()->GetReferenceInfo(0, back));
  EXPECT_FALSE(target.AttachSelectedObjectsReferencesFrom(target, all)) << "not from itself";
}

TEST_F(SelectionFiles, RepairKeepsReferencesInOrderAndReportsAMovedTimeWithoutCandidate) {
  const QString name = Path("rep.wse");
  PutText(Path("img.png"), QStringLiteral("png"));
  PutText(Path("OBSERVER_CODE_LONGER.mea"), QStringLiteral("mea"));
  // The stored observer code is cut to OBSERVER_CODE_LO, while the file name has all 20
  // characters. One second between record and reference is within the tolerance.
  TClassConfigImageMeasurement good = Settings(Path("OBSERVER_CODE_LONGER.mea"), kDay0 + 1.0 / 86400.0);
  good.mImageFileNameRelative_WIDE = Path("img.png");
  TClassConfigImageMeasurement late = good;
  late.mData.mJD = kDay0 + 2 + 10.0 / 86400.0;  // 10 s off, and no other reference near
  MakeSelectionFile(name, {{3, "OBSERVER_CODE_LONGER"}, {4, "OBSERVER_CODE_LONGER", kDay0 + 2}},
                    {{3, good}, {4, late}});
  TClassObjectFileWSE file(kBody, name, false, false, false);
  QStringList protocol;
  TRecordTextContext config;
  // The first placeholder takes the record's number and the second the message, so the protocol
  // can be compared word for word.
  config.text = [](TStringID id) {
    return id == _DlgConverting_27f ? QStringLiteral("Record %d: %s") : QStringLiteral("T%1").arg(int(id));
  };
  config.dateText = [](double) { return QStringLiteral("D"); };
  config.utText = [](double jd) { return QString::number(jd, 'f', 5); };
  int valid = 0, repaired = 0, erroneous = 0;
  bool stop = false, abortAll = false;
  ASSERT_TRUE(file.RepairReferencesAndSave(protocol, config, valid, repaired, erroneous, stop, abortAll));
  // The counters overlap: the second record counts as valid because it has a reference, and also
  // as erroneous because of its time.
  EXPECT_EQ(valid, 2);
  EXPECT_EQ(repaired, 0) << "the first is in order: a long observer code still matches its file";
  EXPECT_EQ(erroneous, 1);
  // Records are numbered from 1 here, so index 1 appears as Record 2. Ten seconds are 10 / 86400 =
  // 0.000116 days, shown as 0.00012.
  EXPECT_EQ(protocol,
            QStringList({QString(), QStringLiteral("Record 2: T%1").arg(int(_DlgRepair_35)),
                         QStringLiteral("Record date = D 2451547.00000 / old reference date = D 2451547.00012")}));
  auto second = ReadSelection(name, 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->MeasurementSource().mImageRefID, 4u) << "keeps its ID";
  // A stop makes the call fail and also sets abortAll, which tells a caller working through
  // several files to end.
  stop = true;
  EXPECT_FALSE(file.RepairReferencesAndSave(protocol, config, valid, repaired, erroneous, stop, abortAll));
  EXPECT_TRUE(abortAll);
}

TEST_F(SelectionFiles, RepairGivesARecordTheOneCandidateOfItsTime) {
  const QString name = Path("one.wse");
  // The right file wins over the better time: this reference is two seconds off but names the
  // observer's file, while the record's present one has the exact time and belongs to XYZ.
  TClassConfigImageMeasurement near = Settings(QStringLiteral("ABC.mea"), kDay0 + 2.0 / 86400.0);
  TClassConfigImageMeasurement other = Settings(QStringLiteral("XYZ.mea"), kDay0);
  MakeSelectionFile(name, {{8, "ABC"}}, {{8, other}, {12, near}});
  TClassObjectFileWSE file(kBody, name, false, false, false);
  QStringList protocol;
  TRecordTextContext config;
  config.text = [](TStringID id) { return QStringLiteral("T%1 %s %s").arg(int(id)); };
  int valid = 0, repaired = 0, erroneous = 0;
  bool stop = false, abortAll = false;
  ASSERT_TRUE(file.RepairReferencesAndSave(protocol, config, valid, repaired, erroneous, stop, abortAll));
  EXPECT_EQ(repaired, 1);
  // Reading the record through a new handle shows that the changed ID was saved.
  auto record = ReadSelection(name, 0);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->MeasurementSource().mImageRefID, 12u) << "the reference of another file gave way";
}
