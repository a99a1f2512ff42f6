#pragma once
// The least of a function of a few variables by Nelder and Mead's downhill
// simplex: no derivatives, so it serves residuals that are read between the
// steps of a grid and jump where a step is passed. The simplex takes the
// shape of the valley it walks, where a search along one variable at a time
// creeps along a valley that runs across them.

#include <functional>
#include <vector>

struct SimplexLeast {
  std::vector<double> x;  // where the least value was found
  double value = 0;
  int evaluations = 0;
};

// Starts at x0, the first simplex stepping steps[i] along variable i; stops
// where every corner lies within tolerance[i] of the best along each
// variable, or once `most` evaluations are spent (the step under way ends
// first: up to n + 2 more). f may return HUGE_VAL (or NaN)
// outside its domain: such corners are never kept as the best. steps and
// tolerance hold one value per variable.
SimplexLeast DownhillSimplex(const std::function<double(const std::vector<double>&)>& f, const std::vector<double>& x0,
                             const std::vector<double>& steps, const std::vector<double>& tolerance, int most);
