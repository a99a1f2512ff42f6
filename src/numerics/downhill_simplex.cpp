/*
 * Searches for a least value by moving n + 1 corners through n-dimensional space, using values of
 * f alone. Each round sorts the corners by value, stops if they lie close together, and otherwise
 * tries to replace the worst one by a point on the line through it and the centre of the others.
 * Only when no such point helps are the corners pulled towards the best. corner and y run in
 * parallel and must change together; order holds indices into both.
 */
#include "numerics/downhill_simplex.h"

#include <algorithm>
#include <cmath>
#include <numeric>

SimplexLeast DownhillSimplex(const std::function<double(const std::vector<double>&)>& f, const std::vector<double>& x0,
                             const std::vector<double>& steps, const std::vector<double>& tolerance, int most) {
  const size_t n = x0.size();
  SimplexLeast out;
  int evaluations = 0;
  // NaN becomes HUGE_VAL because NaN breaks the strict ordering that std::sort requires.
  const auto value = [&](const std::vector<double>& x) {
    ++evaluations;
    const double v = f(x);
    return std::isnan(v) ? HUGE_VAL : v;
  };
  std::vector<std::vector<double>> corner(n + 1, x0);
  std::vector<double> y(n + 1);
  // A zero step would leave the simplex flat along that variable for good, since later points are
  // all mixed from existing corners.
  for (size_t i = 0; i < n; ++i) corner[i + 1][i] += steps[i];
  for (size_t i = 0; i <= n; ++i) y[i] = value(corner[i]);
  std::vector<size_t> order(n + 1);
  std::vector<double> centre(n), trial(n);
  // The point t of the way from the centre of the other corners through the
  // worst one (t < 0: beyond the centre, away from the worst).
  const auto along = [&](size_t worst, double t) {
    // With centre 2 and worst 5, t = -1 gives -1, t = -2 gives -4 and t = 0.5 gives 3.5.
    for (size_t d = 0; d < n; ++d) trial[d] = centre[d] + t * (corner[worst][d] - centre[d]);
    return trial;
  };
  while (evaluations < most) {
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return y[a] < y[b]; });
    const size_t best = order[0], worst = order[n], second = order[n - 1];
    bool small = true;
    for (size_t i = 1; i <= n && small; ++i)
      for (size_t d = 0; d < n && small; ++d) small = std::fabs(corner[order[i]][d] - corner[best][d]) <= tolerance[d];
    if (small) break;
    std::fill(centre.begin(), centre.end(), 0.0);
    for (size_t i = 0; i < n; ++i)
      for (size_t d = 0; d < n; ++d) centre[d] += corner[order[i]][d] / double(n);
    const std::vector<double> reflected = along(worst, -1);
    const double yr = value(reflected);
    if (yr < y[best]) {
      const std::vector<double> expanded = along(worst, -2);
      const double ye = value(expanded);
      if (ye < yr)
        corner[worst] = expanded, y[worst] = ye;
      else
        corner[worst] = reflected, y[worst] = yr;
    } else if (yr < y[second]) {
      corner[worst] = reflected, y[worst] = yr;
    } else {
      // Contracted, outside or inside the worst corner as the reflection
      // fared; where neither helps, every corner moves halfway to the best.
      const std::vector<double> contracted = along(worst, yr < y[worst] ? -0.5 : 0.5);
      const double yc = value(contracted);
      if (yc < std::min(yr, y[worst])) {
        corner[worst] = contracted, y[worst] = yc;
      } else {
        for (size_t i = 1; i <= n; ++i) {
          std::vector<double>& c = corner[order[i]];
          for (size_t d = 0; d < n; ++d) c[d] = 0.5 * (c[d] + corner[best][d]);
          y[order[i]] = value(c);
        }
      }
    }
  }
  // The last round may have changed corners after its sort, so order is stale here.
  const size_t best = size_t(std::min_element(y.begin(), y.end()) - y.begin());
  out.x = corner[best], out.value = y[best], out.evaluations = evaluations;
  return out;
}
