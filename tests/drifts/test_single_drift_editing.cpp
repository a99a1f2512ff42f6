/*
 * Checks how single drift records are shown, merged and saved. The text functions turn numbers
 * into field texts and back, using masks that depend on body, separator and drift unit.
 * TSingleDriftEditor takes either a range of records, which it merges into one, or a single record
 * of the caller's; a test changes the edited record, flags the change in State().mChanged, calls
 * CheckData or Save and reads the file again. Where selected records differ, the merged value is a
 * keep-marker, and saving then leaves each record its own value.
 */
#include "drifts/single_drift_editing.h"

#include "base/edit_mask.h"
#include "platform/format_settings.h"
#include "records/record_file_handle.h"
#include "single_drift_edit_fixtures.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace singledriftedit;
using sdedit::Drift;
using sdedit::kJd;
using sdedit::ReadDrifts;
using sdedit::WriteDrifts;

namespace {

// Sets the process-wide decimal separator for one test. The destructor sets a null character
// instead of the previous separator, so these scopes must not be nested: the end of an inner one
// would also drop the outer one's choice.
class SeparatorScope {
 public:
  explicit SeparatorScope(QChar c) { platform::SetDecimalSeparator(c); }
  ~SeparatorScope() { platform::SetDecimalSeparator(QChar()); }
};

// Both ends are included and count from 0: Range(1, 3) selects the second, third and fourth
// records.
TClassSelectionList Range(int from, int to) {
  TClassSelectionList s;
  s.SetGlobalRange(from, to);
  return s;
}

}  // namespace

// Values shown in the fields and read back: the worked examples, the
// keep-marker, the empty field and unreadable text, with a comma separator.
TEST(SingleDriftFieldTexts, ValuesToTextsAndBack) {
  SeparatorScope comma(u',');
  const auto day = SingleDriftFieldMasks(_Jupiter, u',', _DegreePerDay);
  const auto month = SingleDriftFieldMasks(_Jupiter, u',', _DegreePerMonth);
  const auto sun = SingleDriftFieldMasks(_Sun, u',', _DegreePerDay);
  const auto moon = SingleDriftFieldMasks(_Moon, u',', _DegreePerDay);

  EXPECT_EQ(LongitudeText(123.456, day), "123,5");
  EXPECT_EQ(DriftText(-0.7123456, day), "  -0,7123");
  // Drifts are stored per day and a month counts as 30 days: -0.7123456 * 30 = -21.370368, shown
  // with four decimals as -21,3704.
  EXPECT_EQ(DriftText(-0.7123456, month), " -21,3704");
  EXPECT_EQ(LongitudeText(kValueKeep, day), "***,*");
  EXPECT_EQ(LongitudeText(12.34, sun), " 12,34");
  EXPECT_EQ(LongitudeText(-12.34, moon), " -12,34");
  EXPECT_EQ(LongitudeText(kValueKeep, moon), "****,**");
  EXPECT_EQ(LatitudeText(-20.04, day), "-20,0");
  EXPECT_EQ(LatitudeText(kValueKeep, day), "***,*");
  EXPECT_EQ(PositionErrorText(0.5, day), "0,5");
  // A zero error means none is given, so the field is blank except for its separator; reading that
  // text back gives 0.0 again.
  EXPECT_EQ(PositionErrorText(0, day), " , ");
  EXPECT_EQ(PositionErrorText(kErrorKeep, sun), "*,**");
  EXPECT_EQ(DriftText(kValueKeep, day), "****,****");
  EXPECT_EQ(DriftErrorText(0.01, month), " 0,3000");
  EXPECT_EQ(DriftErrorText(0, day), "  ,    ");
  EXPECT_EQ(DriftErrorText(kErrorKeep, day), "**,****");
  EXPECT_EQ(CountText(kCountKeep), "******");
  // A count of 0 is shown as an empty field, which is why a typed "0" is rejected further down.
  EXPECT_EQ(CountText(0), "");
  EXPECT_EQ(CountText(17), "17");
  EXPECT_EQ(DriftSystemText(kSystemKeep), "*");

  // Each row names its reader and its masks, since the same text can be valid for one body and not
  // another: a negative longitude is read for the Moon but refused for Jupiter. A blank longitude
  // or drift is invalid, while a blank error is 0. Blanks inside a number are skipped: "-3  ,0000"
  // per month is -3 / 30 = -0.1 per day.
  const struct {
    const char* text;
    double (*read)(const QString&, const TSingleDriftFieldMasks&);
    const TSingleDriftFieldMasks* masks;
    double expected;
  } reads[] = {
      {"123,5", LongitudeFromText, &day, 123.5},         {"***,*", LongitudeFromText, &day, kValueKeep},
      {"   , ", LongitudeFromText, &day, kValueInvalid}, {"361,0", LongitudeFromText, &day, kValueInvalid},
      {"1x3,0", LongitudeFromText, &day, kValueInvalid}, {"-12,34", LongitudeFromText, &moon, -12.34},
      {"-12,3", LongitudeFromText, &day, kValueInvalid}, {"-20,0", LatitudeFromText, &day, -20.0},
      {"***,*", LatitudeFromText, &day, kValueKeep},     {"-91,0", LatitudeFromText, &day, kValueInvalid},
      {"0,5", PositionErrorFromText, &day, 0.5},         {" , ", PositionErrorFromText, &day, 0.0},
      {"*,*", PositionErrorFromText, &day, kErrorKeep},  {"-,1", PositionErrorFromText, &day, kPositionErrorInvalid},
      {"  -0,7123", DriftFromText, &day, -0.7123},       {"-3  ,0000", DriftFromText, &month, -0.1},
      {"****,****", DriftFromText, &month, kValueKeep},  {"    ,    ", DriftFromText, &day, kValueInvalid},
      {" 0,3000", DriftErrorFromText, &month, 0.01},     {"  ,    ", DriftErrorFromText, &day, 0.0},
      {"**,****", DriftErrorFromText, &day, kErrorKeep}, {"-1,0000", DriftErrorFromText, &day, kDriftErrorInvalid},
  };
  for (const auto& c : reads) {
    // The tolerance is for the monthly rows, where the division by 30 need not be exact.
    EXPECT_NEAR(c.read(QString::fromUtf8(c.text), *c.masks), c.expected, 1e-12) << c.text;
  }
  const struct {
    const char* text;
    int expected;
  } counts[] = {{"", 0},    {"      ", 0},          {"0", kCountInvalid},
                {"12", 12}, {"******", kCountKeep}, {"1a", kCountInvalid}};
  for (const auto& c : counts) EXPECT_EQ(CountFromText(QString::fromUtf8(c.text)), c.expected) << c.text;
  EXPECT_EQ(DriftSystemFromText(" * "), kSystemKeep);
  EXPECT_EQ(DriftSystemFromText("2"), 2);
  // Unreadable text gives system 0, with no separate invalid value as the other fields have.
  EXPECT_EQ(DriftSystemFromText("x"), 0);
}

// Every mask is one that fits its texts exactly, in its Qt form.
TEST(SingleDriftFieldTexts, MasksAndTheirQtForm) {
  const auto jupiter = SingleDriftFieldMasks(_Jupiter, u',', _DegreePerDay);
  // The C++ escape leaves one backslash in the mask, which makes the separator a literal. The
  // character c accepts any character, so asterisks can be entered where a digit mask would refuse
  // them.
  EXPECT_EQ(jupiter.mLong, "!ccc\\,c;1; ");
  EXPECT_EQ(jupiter.mDrift, "!cccc\\,cccc;1; ");
  EXPECT_EQ(jupiter.mDriftError, "!cc\\,cccc;1; ");
  EXPECT_EQ(jupiter.mPositionError, "!c\\,c;1; ");
  // In Qt's form c becomes x, a character that is permitted but not required, and the leading "!"
  // has no counterpart there, so it is carried separately as mTrimLeading.
  const TEditMask qt = TranslateEditMask(jupiter.mLong);
  EXPECT_EQ(qt.mQtMask, "xxx,x; ");
  EXPECT_TRUE(qt.mTrimLeading);
  EXPECT_EQ(TranslateEditMask(SingleDriftFieldMasks(_Jupiter, u'.', _DegreePerDay).mLong).mQtMask, "xxx.x; ");
  EXPECT_EQ(SingleDriftFieldMasks(_Sun, u'.', _DegreePerDay).mLong, "!ccc\\.cc;1; ");
  EXPECT_EQ(SingleDriftFieldMasks(_Moon, u'.', _DegreePerDay).mLong, "!cccc\\.cc;1; ");
  EXPECT_EQ(SingleDriftFieldMasks(_Moon, u'.', _DegreePerDay).mLat, "!ccc\\.cc;1; ");
  // The digit places become c so that the wildcard can be entered; the separators and the part
  // after the first semicolon stay as they are.
  EXPECT_EQ(WildcardDateMask("!9999/99/99;1; "), "!cccc/cc/cc;1; ");
  EXPECT_EQ(WildcardDateMask("!99:99\\.9;1; "), "!cc:cc\\.c;1; ");
}

// Dates and reference times: the wildcard, an empty field and a wildcard
// date beside a typed time.
TEST(SingleDriftFieldTexts, DatesBothWays) {
  TClassConfig config(false, false);
  // 13:27.3 has a tenth of a minute, the finest step shown, so it survives the round trip; 1e-6
  // day is just under 0.1 s.
  const double jd = 2455000.5 + (13 * 60 + 27.3) / 1440.0;
  const TDateTimeTexts shown = ReferenceTimeTexts(jd, config);
  EXPECT_NEAR(ReferenceTimeFromTexts(shown.mDate, shown.mUT, config), jd, 1e-6);
  const TDateTimeTexts keep = ReferenceTimeTexts(kDateKeep, config);
  EXPECT_EQ(ReferenceTimeFromTexts(keep.mDate, keep.mUT, config), kDateKeep);
  // A time without a real date is no reference time: the result is 0.0, as for an empty field, and
  // not the keep-marker.
  EXPECT_EQ(ReferenceTimeFromTexts(keep.mDate, shown.mUT, config), 0.0);
  const TDateTimeTexts empty = ReferenceTimeTexts(0.0, config);
  EXPECT_EQ(empty.mDate, config.GetDateBlankMask());
  EXPECT_EQ(ReferenceTimeFromTexts(empty.mDate, empty.mUT, config), 0.0);
  EXPECT_EQ(DayFromText(DayText(2455000.5, config), config), 2455000.5);
  EXPECT_EQ(DayFromText(DayText(kDateKeep, config), config), kDateKeep);
  EXPECT_EQ(DayFromText(DayText(0.0, config), config), 0.0);
}

// Merging: values agreeing within their tolerance with the merged value are
// shown, others become their markers; the flags' states follow.
TEST(SingleDriftMerge, MarkersWhereRecordsDiffer) {
  auto a = Drift(10.00), b = Drift(10.03), c = Drift(10.20, false, "other");
  // Two seconds lie within the tolerance, so the first record's date is shown; the four seconds
  // added to the start date exceed it and give the marker.
  b.mData.mJD0L += 2.0 / 86400.0;  // within 3 s
  b.mData.mJDminL += 4.0 / 86400.0;
  TSingleDriftEditState state;
  auto two = MergeSelectionSet(_Jupiter, {&a, &b}, state);
  // The first record's own value is shown, not a mean of 10.00 and 10.03.
  EXPECT_EQ(two->mData.mL0, 10.0);
  EXPECT_EQ(two->mData.mJD0L, a.mData.mJD0L);
  EXPECT_EQ(two->mData.mJDminL, kDateKeep);
  EXPECT_TRUE(state.mLatDriftStateIsForAllRecords);
  // The third record is 0.20 away in longitude and has no latitude drift, so the longitude becomes
  // a marker and the latitude state no longer holds for all records. The longitude state still
  // does.
  auto three = MergeSelectionSet(_Jupiter, {&a, &b, &c}, state);
  EXPECT_EQ(three->mData.mL0, kValueKeep);
  EXPECT_EQ(three->getDescription(), "*");
  EXPECT_EQ(three->mData4.mNumberOfLatDriftRecords, kCountKeep);
  EXPECT_TRUE(state.mLongDriftStateIsForAllRecords);
  EXPECT_FALSE(state.mLatDriftStateIsForAllRecords);
  EXPECT_TRUE(three->isLatDriftValid());  // the first record's flag stays
  EXPECT_EQ(three->mData.mObject.Text().trimmed(), "RP SPOT");
  // Each agrees with the first within 0.05, not with each other: shown as one.
  auto d = Drift(9.97), e = Drift(10.04);
  EXPECT_EQ(MergeSelectionSet(_Jupiter, {&a, &d, &e}, state)->mData.mL0, 10.0);
}

// Only the name is set up: no file exists until a test writes one, and each test gets its own
// fixture object and folder.
class SingleDriftSave : public testing::Test {
 protected:
  void SetUp() override { mName = mDir.file("drifts.sdf"); }
  testutil::TempFolder mDir;
  QString mName;
};

// A selection saved: each record keeps what was not changed (markers and
// untouched fields, dates unrounded), the changed latitude drift reaches only
// the records that have a latitude drift, and "*" keeps descriptions.
TEST_F(SingleDriftSave, SelectionWritesOnlyWhatWasChanged) {
  auto a = Drift(10.00), b = Drift(10.04, false, "second"), c = Drift(10.20);
  a.mData.mJD0L += 1.0 / 86400.0;  // shown rounded to a tenth of a minute
  // Drift(50) at index 0 lies outside the selection and must come through unchanged.
  ASSERT_TRUE(WriteDrifts(mName, {Drift(50), a, b, c}));
  TSingleDriftEditor editor(_Jupiter, mName, Range(1, 3));
  // A selection has no single record number, hence -1.
  EXPECT_EQ(editor.RecordNumberToEdit(), -1);
  TClassClipboardDriftData& e = editor.Edited();
  EXPECT_EQ(e.mData.mL0, kValueKeep);
  EXPECT_EQ(e.getDescription(), "*");
  EXPECT_FALSE(editor.State().mLatDriftStateIsForAllRecords);
  // What reading the fields would give: the shown date rounded, the latitude drift typed.
  e.mData.mJD0L = std::round(e.mData.mJD0L * 14400.0) / 14400.0;
  // A day has 14400 tenths of a minute, so the line above drops the second added to the first
  // record's date. No flag is set for that date, so the rounded value must not reach the file. The
  // latitude drift is flagged below and must.
  e.mData.mDriftB_DegPerDay = 0.125;
  e.mData3.mDescription_WIDE.SetText(QStringLiteral(" * "));
  editor.State().mChanged.mDB = true;
  TObjectErrorCodes errors;
  ASSERT_TRUE(editor.CheckData(errors)) << errors.bits;
  ASSERT_EQ(editor.Save(), TSingleDriftEditor::TSaveResult::SelectionSaved);

  const auto after = ReadDrifts(mName);
  ASSERT_EQ(after.size(), 4u);
  const double l0[] = {50, 10.00, 10.04, 10.20};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after[size_t(i)].mData.mL0, l0[i]) << i;
  // Compared exactly: the added second is still there, so the record's own date was kept and not
  // the rounded one.
  EXPECT_EQ(after[1].mData.mJD0L, a.mData.mJD0L);
  EXPECT_EQ(after[1].mData.mDriftB_DegPerDay, 0.125);
  EXPECT_EQ(after[3].mData.mDriftB_DegPerDay, 0.125);
  EXPECT_FALSE(after[2].isLatDriftValid());
  // The record without a latitude drift keeps even the stored number, though that field was
  // flagged as changed.
  EXPECT_EQ(after[2].mData.mDriftB_DegPerDay, b.mData.mDriftB_DegPerDay);
  EXPECT_EQ(after[2].getDescription(), "second");
  EXPECT_EQ(after[0].mData.mDriftB_DegPerDay, 0.001);
}

// Two records 10.00 and 10.04 shown as one and left untouched keep their own.
TEST_F(SingleDriftSave, UntouchedAgreeingValuesKeepEachRecordsOwn) {
  ASSERT_TRUE(WriteDrifts(mName, {Drift(10.00), Drift(10.04)}));
  TSingleDriftEditor editor(_Jupiter, mName, Range(0, 1));
  // The two values differ by 0.04, within the tolerance, so a plain number is shown and no marker
  // protects the second record. Only the unset change flag keeps 10.00 from being written over
  // 10.04.
  EXPECT_EQ(editor.Edited().mData.mL0, 10.0);
  ASSERT_EQ(editor.Save(), TSingleDriftEditor::TSaveResult::SelectionSaved);
  const auto after = ReadDrifts(mName);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].mData.mL0, 10.04);
  // Changed, it reaches both.
  TSingleDriftEditor changed(_Jupiter, mName, Range(0, 1));
  changed.Edited().mData.mL0 = 33.3;
  // The new value alone would not be saved; the flag is what sends it to both records.
  changed.State().mChanged.mL0 = true;
  ASSERT_EQ(changed.Save(), TSingleDriftEditor::TSaveResult::SelectionSaved);
  for (const auto& r : ReadDrifts(mName)) EXPECT_EQ(r.mData.mL0, 33.3);
}

// The check works on the records read when the editor opened; a selected
// record that cannot be read fails it with the file bit.
TEST_F(SingleDriftSave, CheckReadsTheSelectionOnce) {
  ASSERT_TRUE(WriteDrifts(mName, {Drift(1), Drift(2), Drift(3)}));
  TSingleDriftEditor editor(_Jupiter, mName, Range(0, 2));
  // With the file gone, the check can pass only on records already held in memory.
  ASSERT_TRUE(QFile::remove(mName));
  TObjectErrorCodes errors;
  EXPECT_TRUE(editor.CheckData(errors));
  // With both validity flags cleared the record holds no drift at all, which the check reports by
  // its own error bit.
  editor.Edited().mData.mLongValid = 0;
  editor.Edited().mData.mLatValid = 0;
  EXPECT_FALSE(editor.CheckData(errors));
  EXPECT_TRUE(errors.Contains(_ecNoValidDriftData));
  EXPECT_EQ(editor.Save(), TSingleDriftEditor::TSaveResult::Failed);

  ASSERT_TRUE(WriteDrifts(mName, {Drift(1)}));
  // The file has one record, so index 1 cannot be read. The constructor gives no sign of it; the
  // error appears when CheckData is called.
  TSingleDriftEditor beyond(_Jupiter, mName, Range(0, 1));
  EXPECT_FALSE(beyond.CheckData(errors));
  EXPECT_TRUE(errors.Contains(_ecFileError));
}

// A single record's checks: the keep-marker typed into the longitude, an
// empty date in a selection.
TEST_F(SingleDriftSave, CheckRejectsMarkersOfASingleRecordAndEmptyDates) {
  ASSERT_TRUE(WriteDrifts(mName, {Drift(1), Drift(2)}));
  TClassClipboardDriftData record = Drift(5);
  TSingleDriftEditor single(_Jupiter, TDialogEditSingleDriftHandleType::_AddRecordToFile, mName, record);
  // An added record goes behind the two existing ones, so its index equals the present record
  // count.
  EXPECT_EQ(single.RecordNumberToEdit(), 2);
  // The editor works on the caller's record, not on a copy, so a change made after construction is
  // seen by the check. The record must therefore outlive the editor.
  record.mData.mL0 = kValueKeep;
  TObjectErrorCodes errors;
  EXPECT_FALSE(single.CheckData(errors));
  EXPECT_TRUE(errors.Contains(_ecL0Error));
  TSingleDriftEditor selection(_Jupiter, mName, Range(0, 1));
  // In a selection a keep-marker is a valid date, but 0.0 stands for an emptied field and is
  // refused.
  selection.Edited().mData.mJDminB = 0.0;
  EXPECT_FALSE(selection.CheckData(errors));
  EXPECT_TRUE(errors.Contains(_ecLatMinJDError));
}

// Insert before index 2 of 5; appending; an equal record is replaced.
TEST_F(SingleDriftSave, AddInsertAndReplace) {
  ASSERT_TRUE(WriteDrifts(mName, {Drift(0), Drift(1), Drift(2), Drift(3), Drift(4)}));
  TClassClipboardDriftData record = Drift(99);
  {
    TSingleDriftEditor insert(_Jupiter, TDialogEditSingleDriftHandleType::_InsertRecordInFile, mName, record, 2);
    EXPECT_EQ(insert.RecordNumberToEdit(), 2);
    ASSERT_EQ(insert.Save(), TSingleDriftEditor::TSaveResult::Inserted);
  }
  auto after = ReadDrifts(mName);
  ASSERT_EQ(after.size(), 6u);
  const double inserted[] = {0, 1, 99, 2, 3, 4};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(after[size_t(i)].mData.mL0, inserted[i]);
  {
    // 3.00001 is close enough to the stored 3 to count as the same record, so it replaces that one
    // at index 4 and the file does not grow. 77 matches none and is appended, which makes seven
    // records.
    TClassClipboardDriftData again = Drift(3.00001);
    TSingleDriftEditor add(_Jupiter, TDialogEditSingleDriftHandleType::_AddRecordToFile, mName, again);
    EXPECT_EQ(add.Save(), TSingleDriftEditor::TSaveResult::Replaced);
    TClassClipboardDriftData fresh = Drift(77);
    TSingleDriftEditor append(_Jupiter, TDialogEditSingleDriftHandleType::_AddRecordToFile, mName, fresh);
    EXPECT_EQ(append.Save(), TSingleDriftEditor::TSaveResult::Appended);
  }
  after = ReadDrifts(mName);
  ASSERT_EQ(after.size(), 7u);
  EXPECT_EQ(after[4].mData.mL0, 3.00001);
  EXPECT_EQ(after[6].mData.mL0, 77.0);
}

// A write that fails at any step leaves the file byte for byte as it was,
// for a selection and for an insert.
TEST_F(SingleDriftSave, FailedWriteLeavesTheFileUnchanged) {
  ASSERT_TRUE(WriteDrifts(mName, {Drift(0), Drift(1), Drift(2), Drift(3), Drift(4)}));
  const QByteArray before = mDir.read("drifts.sdf");
  // Makes one edit and save with a new editor and tells whether it succeeded. The record is
  // declared before the editor, so it is destroyed after it.
  const auto run = [&](bool selection) {
    TClassClipboardDriftData record = Drift(99);
    std::unique_ptr<TSingleDriftEditor> editor =
        selection ? std::make_unique<TSingleDriftEditor>(_Jupiter, mName, Range(0, 4))
                  : std::make_unique<TSingleDriftEditor>(
                        _Jupiter, TDialogEditSingleDriftHandleType::_InsertRecordInFile, mName, record, 2);
    editor->Edited().mData.mL0 = 42.0;
    editor->State().mChanged.mL0 = true;
    return editor->Save() != TSingleDriftEditor::TSaveResult::Failed;
  };
  for (bool selection : {true, false}) {
    // A limit far too high to be reached lets the first run succeed and shows how many write calls
    // a save makes.
    SetRecordWriteFailureAfter(1000000);
    ASSERT_TRUE(run(selection));
    const int calls = RecordWriteCallsSinceReset();
    SetRecordWriteFailureAfter(-1);
    // The successful run changed the file, so the original bytes are put back before the failing
    // runs.
    ASSERT_TRUE(mDir.write("drifts.sdf", before));
    // With a count of 0 the loop would not run and the test would pass without checking anything.
    ASSERT_GT(calls, 0);
    // Each write call of the save is made to fail in turn, from the first at k = 0 to the last at
    // calls - 1.
    for (int k = 0; k < calls; ++k) {
      SetRecordWriteFailureAfter(k);
      EXPECT_FALSE(run(selection)) << k;
      SetRecordWriteFailureAfter(-1);
      EXPECT_EQ(mDir.read("drifts.sdf"), before) << "selection " << selection << " failing after " << k;
    }
  }
}

// A computed drift saved untouched keeps its unrounded values; a typed one
// takes the typed value.
TEST_F(SingleDriftSave, ComputedDriftKeepsItsFullPrecision) {
  ASSERT_TRUE(WriteDrifts(mName, {}));
  TClassClipboardDriftData computed = Drift(123.456);
  computed.mData.mDriftL_DegPerDay = -0.7123456;
  computed.mData2.mErrorDriftL_DegPerDay = 0.0123456;
  // The editor must be created before the values are rounded below, because the unrounded ones it
  // restores are those the record had at this point.
  TSingleDriftEditor editor(_Jupiter, TDialogEditSingleDriftHandleType::_AddRecordFromDriftComputation, mName,
                            computed);
  // As the fields read back: rounded to what they show; the latitude typed.
  computed.mData.mL0 = 123.5;
  computed.mData.mDriftL_DegPerDay = -0.7123;
  computed.mData2.mErrorDriftL_DegPerDay = 0.0123;
  computed.mData.mB0 = -21.0;
  // Only the latitude is flagged, so it is the one field saved as typed; the longitude, its drift
  // and the drift error return to their computed values.
  editor.State().mChanged.mB0 = true;
  ASSERT_EQ(editor.Save(), TSingleDriftEditor::TSaveResult::Appended);
  const auto after = ReadDrifts(mName);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].mData.mL0, 123.456);
  EXPECT_EQ(after[0].mData.mDriftL_DegPerDay, -0.7123456);
  EXPECT_EQ(after[0].mData2.mErrorDriftL_DegPerDay, 0.0123456);
  EXPECT_EQ(after[0].mData.mB0, -21.0);
}

// Another body's file is refused and the previous target stays.
TEST_F(SingleDriftSave, ChosenFileOfAnotherBodyIsRefused) {
  ASSERT_TRUE(WriteDrifts(mName, {Drift(1)}));
  const QString saturn = mDir.file("saturn.sdf");
  {
    // The block ends the file object's life before the editor looks at the same file.
    TClassSingleDriftFile file(_Saturn, saturn, false, true);
    TClassClipboardDriftData d(_Saturn);
    d.setLongDrift("RP SPOT  ", "S3", kJd, kJd - 1, kJd + 1, 5, 0.1, 2, 0, 0, "", 2);
    ASSERT_TRUE(file.OpenSingleDriftFileForWrite());
    ASSERT_TRUE(file.AppendSingleDriftRecord(d));
    file.SetChangedFlag(true);
    file.CloseSingleDriftFile();
  }
  TClassClipboardDriftData record = Drift(5);
  TSingleDriftEditor editor(_Jupiter, TDialogEditSingleDriftHandleType::_AddRecordFromDriftComputation, mName, record);
  // ChangeFile reports the file's body through this variable; starting from _Unknown shows that
  // Saturn was really read.
  TPlanet body = _Unknown;
  EXPECT_FALSE(editor.ChangeFile(saturn, body));
  EXPECT_EQ(body, _Saturn);
  EXPECT_EQ(editor.File().GetFileName(), mName);
  // A name with no file behind it is accepted. The record number becomes 0, and Save creates the
  // file with this record as its first.
  EXPECT_TRUE(editor.ChangeFile(mDir.file("new.sdf"), body));
  EXPECT_EQ(editor.RecordNumberToEdit(), 0);
  EXPECT_EQ(editor.Save(), TSingleDriftEditor::TSaveResult::Appended);
  EXPECT_EQ(ReadDrifts(mDir.file("new.sdf")).size(), 1u);
}
