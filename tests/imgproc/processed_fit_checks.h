#pragma once
// The checks the processed-set tests make of one disc's fit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "processed_fit_set.h"

namespace imgtest {

// The disc of the set whose name starts with `name`, or nullptr.
inline const ProcessedCase* FindProcessed(const std::vector<ProcessedCase>& set, const std::string& name) {
  const auto c =
      std::find_if(set.begin(), set.end(), [&name](const ProcessedCase& p) { return p.fit.name.starts_with(name); });
  return c == set.end() ? nullptr : &*c;
}

// Prints the fit's errors and expects them within the bounds (pixels,
// pixels, degrees).
inline void ExpectFitWithin(const FitSetRow& r, double centre, double semiAxis, double angle) {
  std::printf("%s: %s centre %.3f, semi-axis %+.3f, angle %+.3f %s\n", r.name.c_str(), r.ok ? "fitted" : "refused",
              r.centre, r.radius, r.angle, r.message.c_str());
  ASSERT_TRUE(r.ok) << r.name << ": " << r.message;
  EXPECT_LE(r.centre, centre) << r.name;
  EXPECT_LE(std::fabs(r.radius), semiAxis) << r.name;
  EXPECT_LE(std::fabs(r.angle), angle) << r.name;
}

}  // namespace imgtest
