/*
 * Checks the description that GetModificationsDescription puts together from a position
 * modification, orientation offsets and a chart shift, passed as pointers of which some may be
 * null. A small environment supplies the text templates, the drift unit, the current planet and a
 * fixed date, so the tests can compare whole strings, spaces included. Each test fills the
 * records, asks for the description and then changes one condition, such as the unit, the object
 * kind or the planet, to see which parts change.
 */
#include "lists/modification_text.h"

#include "records/position_modification.h"
#include "viewer/viewer_environment.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

// The English texts of the description.
class TextEnvironment : public TViewerEnvironment {
 public:
  // Chooses between the two drift templates, per 30 days when true and per day when false.
  bool mPerMonth = false;
  TPlanet mCurrent = _Jupiter;

  TPlanet CurrentPlanet() const override { return mCurrent; }
  QString Text(TStringID id) const override {
    static const QHash<int, QString> texts = {
        {_ViewModObjectPositions01, "Positions not modified"},
        {_ViewModObjectPositions02, "Phase correction %d%s (%s°)"},
        {_ViewModObjectPositions03, "%s°/day"},
        {_ViewModObjectPositions04, "%s°/30 days"},
        {_ViewModObjectPositions05, "%"},
        {_ViewModObjectPositions06, "SR %s°"},
        {_ViewModObjectPositions10, "IR %s°"},
        {_ViewModObjectPositions11, "System %d: L0 = %s°, drift %s, at %s"},
        {_ViewModObjectPositions11a, "L0 = %s°, drift %s, at %s"},
        {_ViewModObjectPositions14, "Longitudes"},
        {_ViewModObjectPositions15, " shifted by %s°"},
        {_ViewModObjectPositions16, "Latitudes shifted by %s°"},
        {_ViewModObjectPositions16a, "Planetographic latitudes shifted by %s°"},
    };
    // An id missing from the table gives a question mark, so a description that uses an unexpected
    // text fails its comparison.
    return texts.value(int(id), QStringLiteral("?"));
  }
  QString FullDateText(double) const override { return {}; }
  QString UTText(double) const override { return {}; }
  // The date is the same for every argument, which keeps it out of what the drift tests check.
  QString FullDateAndDecimalDayText(double) const override { return QStringLiteral("2000 Jan 01.5"); }
  bool DriftPerMonth(TPlanet) const override { return mPerMonth; }
};

TEST(ModificationText, NothingModified) {
  TextEnvironment env;
  TClassObjectPositionModification mod(_Jupiter);
  TRecordOrientationOffsets ofs;
  TRecordChartShift gra;
  EXPECT_EQ(GetModificationsDescription(env, _odMeasurement, 30, {&mod, &ofs, &gra}, _Jupiter),
            QStringLiteral("Positions not modified"));
  // An empty set of records reads the same as records that hold only their defaults.
  EXPECT_EQ(GetModificationsDescription(env, _odMeasurement, 30, {}, _Jupiter),
            QStringLiteral("Positions not modified"));
}

TEST(ModificationText, DriftPerMonthAndPerDay) {
  TextEnvironment env;
  TClassObjectPositionModification mod(_Jupiter);
  mod.mData.mModSystem = 2;
  mod.mData.mModLongNull = 120;
  // Per month this becomes 0.5 * 30 = 15.000 with three decimals; the daily value below is shown
  // with four. The sign stands apart from the number in both.
  mod.mData.mModDriftDegPerDay = 0.5;
  env.mPerMonth = true;
  EXPECT_EQ(GetModificationsDescription(env, _odMeasurement, 0, {&mod, nullptr, nullptr}, _Jupiter),
            QStringLiteral(" System 2: L0 = 120.0°, drift + 15.000°/30 days, at 2000 Jan 01.5"));
  env.mPerMonth = false;
  mod.mData.mModDriftDegPerDay = -0.25;
  // The modification still belongs to Jupiter and has system 2, but the planet argument is Mars,
  // and the text then leaves out the system number.
  EXPECT_EQ(GetModificationsDescription(env, _odMeasurement, 0, {&mod, nullptr, nullptr}, _Mars),
            QStringLiteral(" L0 = 120.0°, drift - 0.2500°/day, at 2000 Jan 01.5"));
}

TEST(ModificationText, PhaseCorrectionThenOffsetsJoinedAsAList) {
  TextEnvironment env;
  TClassObjectPositionModification mod(_Jupiter);
  mod.mData.mModUsePhaseCorrMEA = true;
  // The factor is shown as 6%, and multiplied by the third argument, 10, it gives the 0.6° in
  // brackets.
  mod.mData.mModPhaseCorrectionMEA = 0.06;
  TRecordOrientationOffsets ofs;
  ofs.mUseOfsIR = true;
  ofs.mOfsIR_Deg = -1.5;
  ofs.mUseOfsSR = true;  // offsets of the four other orientations count for timings only
  ofs.mOfsSR_Deg = 2;
  EXPECT_EQ(GetModificationsDescription(env, _odMeasurement, 10, {&mod, &ofs, nullptr}, _Jupiter),
            QStringLiteral(" Phase correction 6% (+0.6°), IR -1.5°"));
  // The phase correction was set for measurements only, so the text for a timing omits it and
  // starts with the offsets.
  EXPECT_EQ(GetModificationsDescription(env, _odCentralMeridianTiming, 10, {&mod, &ofs, nullptr}, _Jupiter),
            QStringLiteral(" SR +2.0°, IR -1.5°"));
}

TEST(ModificationText, ChartShiftsWithoutAModifiedSystem) {
  TextEnvironment env;
  TRecordChartShift gra;
  gra.mLongitudeShiftInDeg = 2.5;
  // The template ends its words with one space and the formatted shift brings another, hence the
  // two spaces before the sign.
  EXPECT_EQ(GetModificationsDescription(env, _odSelection, 0, {nullptr, nullptr, &gra}, _Jupiter),
            QStringLiteral(" Longitudes shifted by  +2.5°"));
  gra.mLatitudeShiftInDeg = -3;
  EXPECT_EQ(GetModificationsDescription(env, _odSelection, 0, {nullptr, nullptr, &gra}, _Jupiter),
            QStringLiteral(" Longitudes shifted by  +2.5°, Planetographic latitudes shifted by  -3.0°"));
  // The environment's planet and the argument change together. For Mars the latitudes are no
  // longer called planetographic, and a longitude shift of zero drops its part of the list.
  env.mCurrent = _Mars;
  gra.mLongitudeShiftInDeg = 0;
  EXPECT_EQ(GetModificationsDescription(env, _odMeanPosition, 0, {nullptr, nullptr, &gra}, _Mars),
            QStringLiteral(" Latitudes shifted by  -3.0°"));
}

}  // namespace
