// The pieces the drift windows share: the apparition keys and the number and
// Julian-date fields.

#include "driftcomp/ui/drift_window_support.h"

#include "base/planet.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

constexpr double kReference = 2455000.0;
// Mean time between two oppositions of Jupiter; a real interval differs from it by some days, so
// the cases below give limits rather than exact dates.
constexpr double kJupiterSynodicDays = 398.88;

}  // namespace

// PageUp moves to the apparition after the one of the reference date,
// PageDown to the one before, Ctrl ten of them; the field then holds the
// opposition as a whole Julian day.
TEST(ApparitionKeys, StepTheJulianDateToAnOpposition) {
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    // Both limits are exclusive and wide enough for wherever the reference lies within its own
    // apparition: for Ctrl+PageUp 9 and 12.01 periods mean between 3589.9 and 4790.5 days after
    // it.
    double fromSynodic, toSynodic;  // where the opposition lies, in synodic periods from the reference
  } cases[] = {
      {Qt::Key_PageUp, Qt::NoModifier, 0, 2.01},
      {Qt::Key_PageDown, Qt::NoModifier, -2.01, 0},
      {Qt::Key_PageUp, Qt::ControlModifier, 9, 12.01},
      {Qt::Key_PageDown, Qt::ControlModifier, -12.01, -9},
  };
  for (const auto& c : cases) {
    QLineEdit edit;
    QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
    // A new QKeyEvent counts as accepted, so it is cleared first; otherwise the isAccepted check
    // would pass without the function having touched the event.
    event.ignore();
    const bool used = StepToApparitionByKey(
        &event, _Jupiter,
        [](double& jd) {
          jd = kReference;
          return true;
        },
        &edit);
    ASSERT_TRUE(used) << c.key << " " << int(c.modifiers);
    EXPECT_TRUE(event.isAccepted());
    double shown = 0;
    ASSERT_TRUE(ReadValidJulianDate(&edit, shown)) << edit.text().toStdString();
    EXPECT_EQ(edit.text(), WholeJulianDayText(shown));
    EXPECT_FALSE(edit.text().contains(QLatin1Char('.')));
    EXPECT_GT(shown, kReference + c.fromSynodic * kJupiterSynodicDays) << c.key << " " << int(c.modifiers);
    EXPECT_LT(shown, kReference + c.toSynodic * kJupiterSynodicDays) << c.key << " " << int(c.modifiers);
  }
}

TEST(ApparitionKeys, OtherKeysOrNoReferenceDateLeaveTheFieldAlone) {
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    bool referenceDate;
  } cases[] = {
      {Qt::Key_PageUp, Qt::ShiftModifier, true},
      {Qt::Key_PageDown, Qt::AltModifier, true},
      {Qt::Key_Up, Qt::NoModifier, true},
      {Qt::Key_PageUp, Qt::NoModifier, false},
  };
  for (const auto& c : cases) {
    QLineEdit edit(QStringLiteral("2455000"));
    QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
    event.ignore();
    const bool referenceDate = c.referenceDate;
    EXPECT_FALSE(StepToApparitionByKey(
        &event, _Jupiter,
        [referenceDate](double& jd) {
          // The date is filled in even when the function returns false, so the last case shows
          // that the return value decides and not the number left in jd.
          jd = kReference;
          return referenceDate;
        },
        &edit));
    EXPECT_FALSE(event.isAccepted());
    EXPECT_EQ(edit.text(), QStringLiteral("2455000"));
  }
}

// 2299238.5 is taken and 2299238 is not, so the earliest date lies between them. 1e308 is a finite
// number and fails by its size alone, while blanks around a number do no harm.
TEST(DriftWindowFields, JulianDatesOutsideTheRecordRangeAreRefused) {
  const struct {
    const char* text;
    bool valid;
    double jd;
  } cases[] = {
      {"2455000", true, 2455000},
      {" 2455000.5 ", true, 2455000.5},
      {"2299238.5", true, 2299238.5},
      {"2299238", false, 0},
      {"abc", false, 0},
      {"", false, 0},
      {"1e308", false, 0},
  };
  for (const auto& c : cases) {
    QLineEdit edit(QString::fromUtf8(c.text));
    // No case holds -1, so it shows whether a refused text left the caller's variable alone.
    double jd = -1;
    EXPECT_EQ(ReadValidJulianDate(&edit, jd), c.valid) << c.text;
    EXPECT_EQ(jd, c.valid ? c.jd : -1) << c.text;
  }
}
