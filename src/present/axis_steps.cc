/*
 * Picks axis steps of 1, 2 or 5 times a power of ten: NiceStep rounds a limit down to one, and
 * NiceSteps lists its answers in rising order.
 */
#include "present/axis_steps.h"

#include <cmath>

namespace sc {

double NiceStep(double limit) {
  if (!(limit > 1)) return 1;
  // The tried factors go from largest to smallest: for 7, p is 1 and 5 fits; for 19.9, p is 10,
  // and only 1 × 10 fits.
  double p = std::pow(10.0, std::floor(std::log10(limit)));
  for (double f : {5.0, 2.0, 1.0}) {
    if (f * p <= limit) return f * p;
  }
  return p;
}

std::vector<double> NiceSteps() {
  std::vector<double> steps;
  for (double decade = 1; decade <= 1e9; decade *= 10) {
    for (double f : {1.0, 2.0, 5.0}) {
      const double step = NiceStep(f * decade);
      if (steps.empty() || step > steps.back()) steps.push_back(step);
    }
  }
  return steps;
}

}  // namespace sc
