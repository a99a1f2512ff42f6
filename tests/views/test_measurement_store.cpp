/*
 * Checks how position measurements are saved to a measurement file, how a record is shown as one
 * text line and how a file preview is filled. The saving tests share a fixture that writes a
 * two-record file first; its Save helper runs the save with a scripted answer to the question
 * about a nearly equal record and notes what that question received. The tests then read the file
 * back from disk and compare it with the reported outcome. The line and preview tests replace
 * date, time and text lookups with fixed strings, so the expected output can be spelled out.
 */
#include "views/measurement_store.h"

#include "lists/record_exist_line.h"
#include "records/config_image_measurement.h"
#include "views/record_file_preview.h"
#include "records/image_references.h"
#include "test_util.h"
#include "views_fixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace {

using viewsfixtures::kJd;
using viewsfixtures::ReadRecords;
using viewsfixtures::ValidJupiterRecord;
using viewsfixtures::WriteRecords;

// Julian dates count days, so one minute is 1/1440 of a unit and kJd + 3 * kMinute lies three
// minutes after kJd.
constexpr double kMinute = 1.0 / 1440.0;

class MeasurementStore : public testing::Test {
 protected:
  // Index 0 is the record at kJd - 1 and index 1 the one at kJd; the tests rely on this order and
  // on the count of two. Calling it again puts the file back to these two records.
  void SetUp() override {
    mName = mDir.file("store.mea");
    ASSERT_TRUE(WriteRecords(mName, {ValidJupiterRecord(kJd - 1), ValidJupiterRecord(kJd)}));
  }
  // Saves record as a hand-entered append and remembers whether it asked.
  TSaveOutcome Save(TClassObjectPositionMeasurement& record, TDialogRecordExistResults answer,
                    TDialogEditObjectPositionHandleType task = _AddRecordToFile, int insertIndex = 0,
                    const TNewMeasurementValues* values = nullptr) {
    // Each save gets its own file object, so a later save in the same test starts from what the
    // earlier one left on disk.
    TClassObjectFileMEA file(_Jupiter, mName, false, false, false);
    // Only the counter is reset. mExistingJd and mType keep the values of the last question, so
    // they mean something only when mAsked is 1.
    mAsked = 0;
    return SaveSingleMeasurement(
        file, record, task, insertIndex, values,
        [&](const TClassObjectPositionAbstract& existing, const TClassObjectPositionAbstract&, TTaliskorFileType type) {
          ++mAsked;
          mExistingJd = existing.GetJulianDate();
          mType = type;
          return answer;
        });
  }

  testutil::TempFolder mDir;
  QString mName;
  int mAsked = 0;
  double mExistingJd = 0;
  TTaliskorFileType mType = _ftUnknown;
};

TEST_F(MeasurementStore, ANearlyEqualRecordAsksAndOthersAreAppended) {
  // Both limits must hold for the question to come: 3 minutes with 2 degrees asks, but raising
  // either one, to 5 minutes or to 3 degrees, makes the record a new one. The -3 case shows that
  // the time difference counts in both directions.
  struct Case {
    double minutes, degrees;
    bool asks;
  } cases[] = {{3, 2, true}, {5, 2, false}, {3, 3, false}, {-3, 2, true}};
  for (const Case& c : cases) {
    // A case that appends leaves three records, so the file is rewritten for each case. Otherwise
    // the record added by the second case (5 minutes, 2 degrees) would be only 2 minutes and 1
    // degree from the third case and would trigger a question there.
    SetUp();
    TClassObjectPositionMeasurement r = ValidJupiterRecord(kJd + c.minutes * kMinute);
    // 2 or 3 degrees away in longitude (system I, compared with corrections) and in latitude.
    const double lon = ValidJupiterRecord(kJd).GetLongitudeInSystem(1, true) + c.degrees;
    // The longitude is written with the same system and correction flag it was read with, so the
    // two records differ by exactly c.degrees.
    r.SetLongitudeInSystem(1, lon, true);
    // Cancel tells the two paths apart: if the question comes, the file stays at two records, and
    // if it does not, the answer is never used and the record is appended as the third.
    const TSaveOutcome o = Save(r, drCancel);
    EXPECT_EQ(mAsked, c.asks ? 1 : 0) << c.minutes << " " << c.degrees;
    EXPECT_EQ(o.mKind, c.asks ? TSaveOutcome::kCancelled : TSaveOutcome::kSaved);
    EXPECT_EQ(ReadRecords(mName).size(), c.asks ? 2u : 3u);
    if (c.asks) {
      // The record handed over first is the stored one at kJd, not the new one a few minutes away
      // and not the one at kJd - 1.
      EXPECT_DOUBLE_EQ(mExistingJd, kJd);
      EXPECT_EQ(mType, _ftTaliskorMea);
    }
  }
}

TEST_F(MeasurementStore, AddOverwriteAndInsertFollowTheAnswer) {
  TClassObjectPositionMeasurement r = ValidJupiterRecord(kJd + 3 * kMinute);
  r.mData.mObjectId_ANSI.SetText(QStringLiteral("new"));
  // The new record is three minutes from the stored one at index 1. The overwrite answer takes
  // precedence over the insert task, so index 1 is replaced and the insert index 0 has no effect.
  TSaveOutcome o = Save(r, drOverwrite, _InsertRecordInFile, 0);
  EXPECT_EQ(o.mKind, TSaveOutcome::kSaved);
  EXPECT_EQ(o.mText, _DlgSaveObjectPosition23);
  auto records = ReadRecords(mName);
  ASSERT_EQ(records.size(), 2u);  // replaced, nothing inserted
  EXPECT_EQ(records[1].GetObjectID(), QStringLiteral("new"));
  // The file now holds this very record at index 1, so the question comes again. With the add
  // answer the insert task is carried out, and the record goes to index 0 although its date is
  // later than that of the record it pushes down.
  o = Save(r, drAdd, _InsertRecordInFile, 0);
  EXPECT_EQ(o.mText, _DlgSaveObjectPosition23a);
  records = ReadRecords(mName);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].GetObjectID(), QStringLiteral("new"));
  EXPECT_EQ(records[0].mData.mImageRefID, 0u);  // hand-entered: no image reference
}

TEST_F(MeasurementStore, ANewMeasurementStoresExactValuesAndItsImageReference) {
  TClassConfigImageMeasurement settings(_Jupiter);
  // The settings are about one second later than the record r (1.234e-5 days times 86400 is 1.07
  // seconds). The stored date has to match the settings, which shows that it is not taken from r.
  settings.mData.mJD = kJd + 0.3 + 1.234e-5;  // not on a tenth of a minute
  settings.mImageFileNameRelative_WIDE = QStringLiteral("image.png");
  TClassObjectPositionMeasurement r = ValidJupiterRecord(kJd + 0.3);
  TNewMeasurementValues v;
  v.mSettings = &settings;
  v.mLongSy1Deg = 12.345678;
  v.mLongSy2Deg = 371.5;  // reduced to 11.5
  v.mLongSy3Deg = 300.987654;
  v.mLatDeg = 7.654321;
  v.mPhaseDeg = 10.5;
  // The nearest stored record is 0.3 days or 432 minutes away, so no question is asked and the
  // cancel answer does not matter.
  const TSaveOutcome o = Save(r, drCancel, _AddRecordFromImageMeasurement, 0, &v);
  ASSERT_EQ(o.mKind, TSaveOutcome::kSaved);
  // Indexes count from 0, so the record appended behind the two existing ones has index 2.
  EXPECT_EQ(o.mIndex, 2);
  const auto records = ReadRecords(mName);
  ASSERT_EQ(records.size(), 3u);
  const TClassObjectPositionMeasurement& s = records[2];
  EXPECT_DOUBLE_EQ(s.GetJulianDate(), settings.mData.mJD);
  EXPECT_NEAR(s.GetLongitudeInSystem(1, true), 12.345678, 1e-4);
  EXPECT_NEAR(s.GetLongitudeInSystem(2, true), 11.5, 1e-4);
  EXPECT_FLOAT_EQ(s.mData.mLat, 7.654321f);
  // An ID of 0 means no image reference, so the lookup below makes sense only for another value.
  ASSERT_NE(s.mData.mImageRefID, 0u);
  TClassImageMeasurementReferences refs(_Jupiter, mName);
  // The entry is read into a fresh object, so the date compared below can come only from the side
  // file and not from settings.
  TClassConfigImageMeasurement back(_Jupiter);
  ASSERT_TRUE(refs.GetReferenceInfo(s.mData.mImageRefID, back));
  EXPECT_DOUBLE_EQ(back.mData.mJD, settings.mData.mJD);
  EXPECT_TRUE(QFileInfo::exists(refs.GetReferenceInfoFileName()));
}

TEST_F(MeasurementStore, AReadOnlyFileIsRefusedAndNotWritten) {
  // The raw bytes are kept because a comparison of records alone would miss a change in the
  // header.
  const QByteArray before = mDir.read(QStringLiteral("store.mea"));
  ASSERT_TRUE(QFile::setPermissions(mName, QFile::ReadOwner | QFile::ReadUser));
  TClassObjectPositionMeasurement r = ValidJupiterRecord(kJd + 1);
  TClassConfigImageMeasurement settings(_Jupiter);
  TNewMeasurementValues v;
  v.mSettings = &settings;
  // The image task is used on purpose: it has two files to write, the reference side file and the
  // measurement file, and a refusal must leave both alone.
  const TSaveOutcome o = Save(r, drAdd, _AddRecordFromImageMeasurement, 0, &v);
  EXPECT_EQ(o.mKind, TSaveOutcome::kFailed);
  EXPECT_EQ(o.mText, _DlgSaveObjectPositionReadOnly);
  EXPECT_EQ(mDir.read(QStringLiteral("store.mea")), before);
  TClassImageMeasurementReferences refs(_Jupiter, mName);
  // If the reference were stored before the file was found to be read-only, a side file with an
  // entry that no record uses would remain.
  EXPECT_FALSE(QFileInfo::exists(refs.GetReferenceInfoFileName()));
  // Write permission is given back so that the temporary folder can be removed; Windows does not
  // delete a read-only file.
  QFile::setPermissions(mName, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(MeasurementStore, AFailedImageReferenceStopsTheSave) {
  TClassConfigImageMeasurement settings(_Jupiter);
  // Needed only for the name of the side file, which is derived from the measurement file's name.
  TClassImageMeasurementReferences refs(_Jupiter, mName);
  // A folder where the side file should be: it cannot be written.
  ASSERT_TRUE(QDir().mkpath(refs.GetReferenceInfoFileName()));
  TClassObjectPositionMeasurement r = ValidJupiterRecord(kJd + 1);
  TNewMeasurementValues v;
  v.mSettings = &settings;
  const TSaveOutcome o = Save(r, drAdd, _AddRecordFromImageMeasurement, 0, &v);
  EXPECT_EQ(o.mKind, TSaveOutcome::kFailed);
  EXPECT_EQ(o.mText, _DlgSaveObjectPositionReferenceFailed);
  // The record is not saved without its reference; the file still has the two records from the
  // set-up.
  EXPECT_EQ(ReadRecords(mName).size(), 2u);
}

TEST_F(MeasurementStore, SelectionUpdateChangesAllRecordsOrNoneAndCountsFailures) {
  // Replaces the two set-up records with three that are a day apart, so the dates in the selection
  // differ.
  ASSERT_TRUE(WriteRecords(mName, {ValidJupiterRecord(kJd), ValidJupiterRecord(kJd + 1), ValidJupiterRecord(kJd + 2)}));
  TClassObjectFileMEA file(_Jupiter, mName, false, false, false);
  TClassSelectionList selection;
  // Together with the next range this selects five records, 0 and 2 to 5, of which only 0 and 2
  // exist.
  selection.AddRange(0, 0);
  selection.AddRange(2, 5);  // 3..5 do not exist
  auto merged = CreateMergedSelectionRecord(file, selection);
  ASSERT_TRUE(merged);
  // Records 0 and 2 are two days apart, so the merged record carries the marker value instead of
  // either date.
  EXPECT_EQ(merged->GetJulianDate(), kJulianDateDiffers);
  merged->mData.mObjectId_ANSI.SetText(QStringLiteral("both"));
  TSelectionEdit edit;
  // The edit holds a plain pointer while merged keeps ownership, so merged has to live until the
  // last update below.
  edit.mEdited = merged.get();
  TObjectErrorCodes errors;
  EXPECT_FALSE(ValidateSelectedMeasurements(file, selection, edit, nullptr, errors));
  EXPECT_TRUE(errors.Contains(_ecFileError));
  const TSaveOutcome o = UpdateSelectedMeasurements(file, selection, edit, nullptr);
  EXPECT_EQ(o.mKind, TSaveOutcome::kFailed);
  // Records 3..5 cannot be read: nothing is written, not even record 0.
  EXPECT_EQ(o.mText, _DlgSaveSelectionNotChanged);
  EXPECT_EQ(o.mTextArgs, QStringList({QStringLiteral("3"), QStringLiteral("5")}));
  auto records = ReadRecords(mName);
  ASSERT_EQ(records.size(), 3u);
  for (const auto& r : records) EXPECT_EQ(r.GetObjectID(), QString());

  // The same edit is now applied to records 0 and 1, which both exist, so validation passes and
  // the update is written.
  TClassSelectionList valid;
  valid.AddRange(0, 1);
  // The error set still contains _ecFileError from the first validation.
  errors.Clear();
  EXPECT_TRUE(ValidateSelectedMeasurements(file, valid, edit, nullptr, errors)) << errors.bits;
  EXPECT_EQ(UpdateSelectedMeasurements(file, valid, edit, nullptr).mKind, TSaveOutcome::kSaved);
  records = ReadRecords(mName);
  EXPECT_EQ(records[0].GetObjectID(), QStringLiteral("both"));
  EXPECT_EQ(records[1].GetObjectID(), QStringLiteral("both"));
  // Record 2 was in the rejected selection but is not in this one, so its ID stays empty.
  EXPECT_EQ(records[2].GetObjectID(), QString());
  // The edit still carries the date marker, which must not be written as a date: record 1 keeps
  // its own.
  EXPECT_DOUBLE_EQ(records[1].GetJulianDate(), kJd + 1);
}

TEST(RecordExistLine, MeasurementLinesFollowTheFileKindsLayout) {
  TClassObjectPositionMeasurement r = ValidJupiterRecord();
  // The ampersand has to come out as it is, neither doubled nor dropped.
  r.mData.mObjectId_ANSI.SetText(QStringLiteral("A&B"));
  TRecordTextContext text;
  text.dateText = [](double) { return QStringLiteral("2009/06/18"); };
  text.utText = [](double) { return QStringLiteral("00:00.0"); };
  // The expected longitudes come from the same formatter, so the test pins down the order and
  // spacing of the columns, not the digits.
  const QString l1 = FormatLongitude(r.GetLongitudeInSystem(1, true), _Jupiter, false, true);
  const QString l2 = FormatLongitude(r.GetLongitudeInSystem(2, true), _Jupiter, false, true);
  const QString l3 = FormatLongitude(r.GetLongitudeInSystem(3, true), _Jupiter, false, true);
  const QString longitudes = l1 + QLatin1Char(' ') + l2 + QLatin1Char(' ') + l3;
  // Code, region, ID, date, UT, longitudes, errors and latitude (blank: zero / none), system, channel/measurer.
  const QString tail = QStringLiteral("   2           red /ABC");
  EXPECT_EQ(GetRecordExistLine(&r, _ftTaliskorMea, text),
            QStringLiteral("RP _SPOT   E1 A&B               2009/06/18 00:00.0 ") + longitudes + QLatin1Char(' ') +
                QStringLiteral("   ") + QLatin1Char(' ') + QStringLiteral("2 ") + QStringLiteral("      ") +
                QStringLiteral("    red /ABC"));
  // This layout has no object ID: the date follows the region after two blanks.
  EXPECT_EQ(GetRecordExistLine(&r, _ftPcKIRVAMes, text), QStringLiteral("RP _SPOT   E1  2009/06/18 00:00.0 ") +
                                                             longitudes + QStringLiteral("     2           red /ABC"));
  EXPECT_TRUE(GetRecordExistLine(&r, _ftTaliskorMea, text).endsWith(tail));
  // A file kind without a layout for measurements gives an empty line, as does a null record
  // below.
  EXPECT_EQ(GetRecordExistLine(&r, _ftTaliskorWse, text), QString());
  EXPECT_EQ(GetRecordExistLine(nullptr, _ftTaliskorMea, text), QString());
  TClassObjectPositionMeasurement mars(_Mars, _PlanetEarth);
  // The dots count the longitudes. The date stub has none and the time stub 00:00.0 has one, so
  // Mars gives 1 + 1 = 2 and Jupiter 1 + 3 = 4.
  EXPECT_EQ(GetRecordExistLine(&mars, _ftTaliskorMea, text).count(QLatin1Char('.')), 2);  // UT and one longitude
  EXPECT_EQ(GetRecordExistLine(&r, _ftTaliskorMea, text).count(QLatin1Char('.')), 4);     // UT and three
}

}  // namespace

namespace {

// The text stub returns the string's number, so a memo line shows which string was asked for,
// whatever the language. The date and time stubs ignore their argument and return D and U.
TRecordPreviewContext Context() {
  TRecordPreviewContext c;
  c.mBody = _Jupiter;
  c.mText.dateText = [](double) { return QStringLiteral("D"); };
  c.mText.utText = [](double) { return QStringLiteral("U"); };
  c.mText.text = [](TStringID id) { return QStringLiteral("#%1").arg(int(id)); };
  // The two trailing blanks are deliberate: the expected memo line further down is " Saturn",
  // without them.
  c.mPlanetName = [](int body) { return body == _Saturn ? QStringLiteral("Saturn  ") : QStringLiteral("?"); };
  return c;
}

// Builds a label line as the preview shows it: the stub's text behind one blank. Values are
// indented by four.
QString Label(TStringID id) { return QStringLiteral(" #%1").arg(int(id)); }

TEST(RecordFilePreview, AMeasurementFileShowsObserverAddressCountAndSpan) {
  testutil::TempFolder dir;
  const QString name = dir.file("p.mea");
  ASSERT_TRUE(WriteRecords(name, {ValidJupiterRecord(kJd), ValidJupiterRecord(kJd + 1)}));
  {
    // The block ends the file object's life before the preview opens the same file by name, so the
    // header texts must come from disk.
    TClassObjectFileMEA file(_Jupiter, name, false, false, false);
    ASSERT_TRUE(file.OpenObjectFile());
    file.SetHeaderName(QStringLiteral("Observer"));
    file.SetHeaderAddress(QStringLiteral("Line 1\r\nLine 2"));
    file.SetChangedFlag(true);
    ASSERT_TRUE(file.CloseObjectFile());
  }
  QStringList memo;
  ASSERT_TRUE(FillRecordFilePreview(TRecordPreviewKind::kMeasurements, name, Context(), memo));
  // The address stays one entry with its line break inside, and each of its lines is indented.
  // Both date entries read the same because the stubs ignore the date.
  EXPECT_EQ(memo, QStringList({Label(_DlgOpenSaveMesFile_02), "    Observer", " ", Label(_DlgOpenSaveMesFile_03),
                               "    Line 1\r\n    Line 2", " ", Label(_DlgOpenSaveMesFile_04), "    2",
                               Label(_DlgOpenSaveMesFile_05), "    D  U", Label(_DlgOpenSaveMesFile_06), "    D  U"}));
}

TEST(RecordFilePreview, EmptyOtherBodyAndUnreadableFiles) {
  testutil::TempFolder dir;
  QStringList memo;
  // An empty name means nothing is selected yet: for measurements this succeeds with an empty
  // memo, while for selections it is reported as a failure.
  EXPECT_TRUE(FillRecordFilePreview(TRecordPreviewKind::kMeasurements, QString(), Context(), memo));
  EXPECT_TRUE(memo.isEmpty());
  EXPECT_FALSE(FillRecordFilePreview(TRecordPreviewKind::kSelections, QString(), Context(), memo));
  const QString empty = dir.file("e.mea");
  ASSERT_TRUE(WriteRecords(empty, {}));
  ASSERT_TRUE(FillRecordFilePreview(TRecordPreviewKind::kMeasurements, empty, Context(), memo));
  // The full preview above has twelve entries; two date labels and two date values fall away,
  // which leaves eight.
  EXPECT_EQ(memo.size(), 8);  // no date lines for an empty file
  EXPECT_EQ(memo.last(), QStringLiteral("    0"));
  const QString saturn = dir.file("s.mea");
  {
    TClassObjectFileMEA file(_Saturn, saturn, false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    TClassObjectPositionMeasurement r(_Saturn, _PlanetEarth);
    r.SetJulianDate(kJd);
    ASSERT_TRUE(file.AppendObject(r));
    ASSERT_TRUE(file.CloseObjectFile());
  }
  ASSERT_TRUE(FillRecordFilePreview(TRecordPreviewKind::kMeasurements, saturn, Context(), memo));
  // The context expects Jupiter, so a Saturn file gives only a message and the planet's name, yet
  // the call succeeds. The eight lines of the preceding preview are gone, so the memo is refilled
  // and not extended.
  EXPECT_EQ(memo, QStringList({Label(_DlgSaveObjectPosition08), QString(), " Saturn"}));
  ASSERT_TRUE(dir.write("junk.mea", QByteArray(100, 'x')));
  EXPECT_FALSE(FillRecordFilePreview(TRecordPreviewKind::kMeasurements, dir.file("junk.mea"), Context(), memo));
  // The indent goes before the first line and after each line break, and the break itself is kept.
  EXPECT_EQ(IndentTextLines(QStringLiteral("a\r\nb"), QStringLiteral(" ")), QStringLiteral(" a\r\n b"));
}

}  // namespace
