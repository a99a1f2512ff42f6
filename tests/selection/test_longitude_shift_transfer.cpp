// The input files' longitude shifts to and from longitude-shift data files,
// and the choice of one data set.

#include "selection/longitude_shift_transfer.h"

#include "selection/selection_inputs.h"

#include "base/paths.h"
#include "records/file_type.h"
#include "records/longitude_shift_files.h"
#include "selection/ui/dialog_select_error_data_set.h"
#include "settings/config.h"
#include "settings/config_selection.h"
#include "test_util.h"

#include <QComboBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The last value goes into mOfsIR_Deg, which serves two purposes: the _IR shift of a timing file
// and the single shift of a measurement file.
std::unique_ptr<TClassSelFilesListElement> Entry(const char* name, TTaliskorFileType type, double sr = 0.0,
                                                 double star = 0.0) {
  auto e = std::make_unique<TClassSelFilesListElement>();
  e->mFileName_WIDE = QString::fromLatin1(name);
  e->mFileType = type;
  e->mData.mOfsSR_Deg = sr;
  e->mData.mOfsIR_Deg = star;
  return e;
}

struct TResult {
  QString code;
  int type;
  int orientation;
  float shift;
};

// Flattens all sets into one list in stored order, so that the expected rows can be compared by
// index.
std::vector<TResult> Results(const TClassErrorDataFile& file) {
  std::vector<TResult> out;
  for (const auto& set : file.mErrorDataSetList) {
    for (const auto& r : set->mErrorDataList)
      out.push_back({r->mData.mCode.Text(), r->mData.mType, r->mData.mOrientation, r->mData.mLongitudinalShift});
  }
  return out;
}

TEST(LongitudeShiftTransfer, ShiftsRoundTripThroughAFileByCodeKindAndOrientation) {
  testutil::TempFolder dir;
  TSelFilesEntries list;
  list.push_back(Entry("ABC.cmt", _ftTaliskorCmt, 2.0, -1.5));
  list.push_back(Entry("ABC.mea", _ftTaliskorMea, 0.0, 0.5));
  list.push_back(Entry("XYZ.cmt", _ftTaliskorCmt, 12.3));
  QString bad;
  auto file = ShiftsToErrorDataFile(_Jupiter, list, bad);
  ASSERT_NE(file, nullptr);
  const std::vector<TResult> results = Results(*file);
  // Three files have six shift values here, but the two zeros, SR of ABC.mea and the last of
  // XYZ.cmt, give no row.
  ASSERT_EQ(results.size(), 4u);
  // The code is the file name without its extension. The same field is saved as _IR for the timing
  // file and as _NAV for the measurement file.
  const TResult expected[] = {{"ABC", _ftTaliskorCmt, _SR, 2.0f},
                              {"ABC", _ftTaliskorCmt, _IR, -1.5f},
                              {"ABC", _ftTaliskorMea, _NAV, 0.5f},
                              {"XYZ", _ftTaliskorCmt, _SR, 12.3f}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(results[i].code, expected[i].code) << i;
    EXPECT_EQ(results[i].type, expected[i].type) << i;
    EXPECT_EQ(results[i].orientation, expected[i].orientation) << i;
    // An exact comparison works because 12.3 is narrowed to the same float on both sides.
    EXPECT_EQ(results[i].shift, expected[i].shift) << i;
  }
  // A set is looked up by its name when it is applied, so it needs one before saving; upper and
  // lower case do not matter, as SHIFTS finds it below.
  file->mErrorDataSetList.front()->mName = QStringLiteral("shifts");
  const QString path = dir.path() + QStringLiteral("shifts.wed");
  ASSERT_TRUE(file->SaveData(path));

  TClassErrorDataFile loaded(_Jupiter, path);
  ASSERT_TRUE(loaded.LoadData(path));
  TSelFilesEntries target, settings;
  // The names differ from the saved codes in case only and must still match.
  target.push_back(Entry("abc.CMT", _ftTaliskorCmt));
  target.push_back(Entry("abc.MEA", _ftTaliskorMea));
  target.push_back(Entry("xyz.cmt", _ftTaliskorCmt));
  // Both switches get known values before the shifts are applied, to show that only the shifts are
  // written.
  target[0]->mData.mUse = true;
  target[0]->mData.mUseOfsSR = false;
  settings.push_back(Entry("abc.cmt", _ftTaliskorCmt));
  // Counts the target files that took a shift, not the rows: four rows reach three files. The
  // settings entry is changed too but not counted.
  EXPECT_EQ(ApplyErrorDataSet(loaded, QStringLiteral("SHIFTS"), target, settings), 3);
  EXPECT_DOUBLE_EQ(target[0]->mData.mOfsSR_Deg, 2.0);
  EXPECT_DOUBLE_EQ(target[0]->mData.mOfsIR_Deg, -1.5);
  EXPECT_TRUE(target[0]->mData.mUse) << "flags and switches stay";
  EXPECT_FALSE(target[0]->mData.mUseOfsSR);
  EXPECT_DOUBLE_EQ(target[1]->mData.mOfsSR_Deg, 0.0) << "a measurement file takes nothing from SR or IR";
  EXPECT_DOUBLE_EQ(target[1]->mData.mOfsIR_Deg, 0.5);
  // The shift passed through a float in the file, so the double that comes back is not 12.3;
  // formatting hides the difference.
  EXPECT_EQ(target[2]->mData.mOfsSR_Deg, 12.300000190734863) << "single precision";
  EXPECT_EQ(FormatShift(target[2]->mData.mOfsSR_Deg), QStringLiteral("+12.3"));
  EXPECT_DOUBLE_EQ(settings[0]->mData.mOfsIR_Deg, -1.5) << "the settings entry follows";
}

TEST(LongitudeShiftTransfer, WhatCannotBeSavedOrIsNotTaken) {
  TSelFilesEntries zeros;
  zeros.push_back(Entry("ABC.cmt", _ftTaliskorCmt));
  // Marking the file as used does not make it worth saving; only a shift other than zero does.
  zeros[0]->mData.mUse = true;
  QString bad;
  EXPECT_EQ(ShiftsToErrorDataFile(_Jupiter, zeros, bad), nullptr) << "all shifts 0";
  // No result together with an empty name means there was nothing to save; a name points to the
  // entry that prevented it.
  EXPECT_TRUE(bad.isEmpty());
  TSelFilesEntries low;
  low.push_back(Entry("ABC.cmt", _ftTaliskorCmt, 1.0));
  // One shift out of range stops the whole file, even though ABC.cmt has a valid one.
  low.push_back(Entry("DEF.cmt", _ftTaliskorCmt, -60.0));
  EXPECT_EQ(ShiftsToErrorDataFile(_Jupiter, low, bad), nullptr) << "-60 would be skipped when read";
  EXPECT_EQ(bad, QStringLiteral("DEF.cmt"));

  // _NAV and _IR of a timing kind reach a timing file's "*"; the first 16 characters decide.
  TClassErrorDataFile file(_Jupiter, QString());
  auto set = std::make_unique<TClassErrorDataSet>(_Jupiter);
  set->mName = QStringLiteral("A");
  const struct {
    // The code has exactly 16 characters. The first row should arrive, the second has a shift out
    // of range, and the third gives a measurement file an orientation it does not take.
    const char* code;
    int type;
    int orientation;
    float shift;
  } rows[] = {{"ABCDEFGHIJKLMNOP", _ftTaliskorCmt, _NAV, 3.0f},
              {"ABCDEFGHIJKLMNOP", _ftTaliskorCmt, _NV, -60.0f},
              {"ABCDEFGHIJKLMNOP", _ftTaliskorMea, _SR, 7.0f}};
  for (const auto& r : rows) {
    auto d = std::make_unique<TClassErrorData>(_Jupiter);
    d->mData.mCode.SetText(QString::fromLatin1(r.code));
    d->mData.mType = uint8_t(r.type);
    d->mData.mOrientation = uint8_t(r.orientation);
    d->mData.mLongitudinalShift = r.shift;
    set->mErrorDataList.push_back(std::move(d));
  }
  file.mErrorDataSetList.push_back(std::move(set));
  TSelFilesEntries target, settings;
  // These two names differ only in their 17th character, so one row reaches both files.
  target.push_back(Entry("abcdefghijklmnopQ.cmt", _ftTaliskorCmt));
  target.push_back(Entry("abcdefghijklmnopR.cmt", _ftTaliskorCmt));
  target.push_back(Entry("abcdefghijklmnop.mea", _ftTaliskorMea));
  // Not zero, so that skipping the -60 row can be told apart from writing a 0.
  target[0]->mData.mOfsNV_Deg = 4.0;
  // Only the two timing files count; the measurement file matches by name but receives nothing.
  EXPECT_EQ(ApplyErrorDataSet(file, QStringLiteral("a"), target, settings), 2);
  for (int i = 0; i < 2; ++i) EXPECT_DOUBLE_EQ(target[size_t(i)]->mData.mOfsIR_Deg, 3.0) << i;
  EXPECT_DOUBLE_EQ(target[0]->mData.mOfsNV_Deg, 4.0) << "an invalid result is skipped";
  EXPECT_DOUBLE_EQ(target[2]->mData.mOfsSR_Deg, 0.0);
  EXPECT_DOUBLE_EQ(target[2]->mData.mOfsIR_Deg, 0.0);
}

TEST(LongitudeShiftTransfer, TheChoiceOfTwoSetsStartsOnTheFirst) {
  TClassConfig config(false, false);
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  TClassErrorDataFile file(_Jupiter, QStringLiteral("x.wed"));
  for (const char* name : {"A", "B"}) {
    auto set = std::make_unique<TClassErrorDataSet>(_Jupiter);
    set->mName = QString::fromLatin1(name);
    file.mErrorDataSetList.push_back(std::move(set));
  }
  // Over the middle of the main window, at a fixed size, with the body's icon.
  QWidget main;
  // The main window gets its place before the dialog is made, because the dialog is expected over
  // it as soon as it is constructed.
  main.setGeometry(100, 100, 900, 700);
  // The dialog's parent is a child widget, so it has to find the top window itself to centre on
  // it.
  QWidget owner(&main);
  TDialogSelectErrorDataSet dialog(&owner, config, file);
  EXPECT_EQ(dialog.geometry().center(), main.geometry().center());
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_FALSE(dialog.windowIcon().isNull());
  EXPECT_EQ(dialog.mComboBoxSelectErrordataSet->count(), 2);
  EXPECT_FALSE(dialog.mShowLogFile->isEnabled()) << "no report";
  // The first set is already selected, but its name is handed out only after the dialog has been
  // accepted; before that the name is empty.
  EXPECT_TRUE(dialog.ErrorDataSetName().isEmpty());
  dialog.accept();
  EXPECT_EQ(dialog.ErrorDataSetName(), QStringLiteral("A"));
}

}  // namespace
