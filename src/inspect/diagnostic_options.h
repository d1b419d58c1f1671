// The diagnostic options shared by `compile` and `preview`: which warnings
// to show (-Wno-CLASS, -w), whether a warning fails the run (--strict), and
// the output form (--diagnostics=text|json).
#ifndef SC_INSPECT_DIAGNOSTIC_OPTIONS_H_
#define SC_INSPECT_DIAGNOSTIC_OPTIONS_H_

#include <ostream>
#include <string>
#include <vector>

#include "compiler/diagnostic.h"
#include "model/run_state.h"
#include "platform/status.h"
#include "present/diagnostic_output.h"

namespace sc {

struct DiagnosticOptions {
  // The values of -W options: "no-CLASS" turns one class off.
  std::vector<std::string> w_options;
  bool no_warnings = false;  // -w
  bool strict = false;       // --strict: any warning fails the run (CompileRequest::strict)
  DiagnosticFormat format = DiagnosticFormat::kText;
};

// Sets `sink` up as `options` say. Fails, with the usage message, for an
// unknown class or a -W value that is not "no-CLASS".
Status MakeDiagnosticSink(const DiagnosticOptions& options, DiagnosticSink* sink);

}  // namespace sc

#endif  // SC_INSPECT_DIAGNOSTIC_OPTIONS_H_
