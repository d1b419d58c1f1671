// The step between the marks of an axis or a scale bar: the pictures' one
// rule, 1, 2 or 5 times a power of ten.
#ifndef SC_PRESENT_AXIS_STEPS_H_
#define SC_PRESENT_AXIS_STEPS_H_

#include <vector>

namespace sc {

// The largest step not above `limit`; 1 for a limit of 1 or less (or not a
// number).
double NiceStep(double limit);

// Every step NiceStep gives, 1 m to 5e9 m (beyond any route), in
// increasing order: the viewer page, which zooms freely, takes the largest
// of these not above its limit.
std::vector<double> NiceSteps();

}  // namespace sc

#endif  // SC_PRESENT_AXIS_STEPS_H_
