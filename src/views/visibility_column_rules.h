#pragma once
// The rules of the column dialogs of the four record kinds: for every check
// box its column flag, caption, when it is shown, how it is loaded from and
// stored into a column set, and what the short, long, all-on and all-off
// presets make of it. The dialogs are thin windows over these tables.

#include "base/planet.h"
#include "base/string_id.h"
#include "records/visibility_columns.h"

#include <cstdint>
#include <vector>

// Conditions, as bits that must all hold (0: always).
namespace column_cond {
constexpr uint8_t kAlways = 0;
constexpr uint8_t kJS = 1;     // Jupiter or Saturn
constexpr uint8_t kTwo = 2;    // two or more longitude systems
constexpr uint8_t kThree = 4;  // three longitude systems
constexpr uint8_t kNotSun = 8;
constexpr uint8_t kNew = 16;        // the set describes a current-format file
constexpr uint8_t kNormal = 32;     // not in comparison mode
constexpr uint8_t kOneSystem = 64;  // exactly one longitude system
constexpr uint8_t kNever = 128;
}  // namespace column_cond

struct TColumnContext {
  TPlanet planet = _Unknown;
  bool oldFormat = false;
  bool comparison = false;
};

bool ColumnConditionHolds(uint8_t cond, const TColumnContext& context);

enum class TColumnPreset : uint8_t { kShort, kLong, kAllOn, kAllOff };

template <class TSet>
struct TColumnBoxRule {
  const char* name;  // the check box's object name
  TStringID caption;
  bool& (*flag)(TSet&);
  uint8_t shown;
  uint8_t load;       // ticked when the flag is set and this holds
  uint8_t store;      // the flag becomes the box when this holds, else false
  bool storeNewOnly;  // an old-format set keeps the flag as it was
  uint8_t shortNormal;
  uint8_t shortComparison;
  uint8_t longVersion;
  uint8_t allOn;
};

// Which preset buttons a dialog shows.
struct TColumnButtons {
  bool shortVersion, longVersion, allOn, allOff;
};

template <class TSet>
std::vector<bool> ShownColumnBoxes(const std::vector<TColumnBoxRule<TSet>>& rules, const TColumnContext& c) {
  std::vector<bool> out;
  for (const auto& r : rules) out.push_back(ColumnConditionHolds(r.shown, c));
  return out;
}

template <class TSet>
std::vector<bool> LoadColumnBoxes(const std::vector<TColumnBoxRule<TSet>>& rules, TSet& set, const TColumnContext& c) {
  std::vector<bool> out;
  for (const auto& r : rules) out.push_back(r.flag(set) && ColumnConditionHolds(r.load, c));
  return out;
}

template <class TSet>
std::vector<bool> PresetColumnBoxes(const std::vector<TColumnBoxRule<TSet>>& rules, TColumnPreset preset,
                                    const TColumnContext& c) {
  std::vector<bool> out;
  for (const auto& r : rules) {
    switch (preset) {
      case TColumnPreset::kShort:
        out.push_back(ColumnConditionHolds(c.comparison ? r.shortComparison : r.shortNormal, c));
        break;
      case TColumnPreset::kLong: out.push_back(ColumnConditionHolds(r.longVersion, c)); break;
      case TColumnPreset::kAllOn: out.push_back(ColumnConditionHolds(r.allOn, c)); break;
      case TColumnPreset::kAllOff: out.push_back(false); break;
    }
  }
  return out;
}

template <class TSet>
void StoreColumnBoxes(const std::vector<TColumnBoxRule<TSet>>& rules, const std::vector<bool>& boxes, TSet& set,
                      const TColumnContext& c) {
  for (size_t i = 0; i < rules.size() && i < boxes.size(); ++i) {
    const auto& r = rules[i];
    if (r.storeNewOnly && c.oldFormat) continue;
    r.flag(set) = boxes[i] && ColumnConditionHolds(r.store, c);
  }
}

const std::vector<TColumnBoxRule<TClassVisibilityMeasurementsColumns>>& MeasurementColumnRules();
const std::vector<TColumnBoxRule<TClassVisibilityCentralMeridianTimingColumns>>& TimingColumnRules();
const std::vector<TColumnBoxRule<TClassVisibilitySelectionsColumns>>& SelectionColumnRules();
const std::vector<TColumnBoxRule<TClassVisibilityPositionalAveragesColumns>>& AverageColumnRules();

// The three dialogs of measurements, timings and selections share one set of buttons.
TColumnButtons RecordColumnButtons(bool comparison);
TColumnButtons AverageColumnButtons(bool comparison);
