// What the viewer page shows of a scenario read or compiled: shared by
// `view`, which writes the page, and the live server, which serves it.
#ifndef SC_INSPECT_VIEW_INPUT_H_
#define SC_INSPECT_VIEW_INPUT_H_

#include "inspect/scenario_source.h"
#include "present/view_data.h"

namespace sc {

// Points into `source`, which must outlive the result.
ViewInput MakeViewInput(const ScenarioSource& source);

}  // namespace sc

#endif  // SC_INSPECT_VIEW_INPUT_H_
