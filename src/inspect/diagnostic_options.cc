/*
 * Builds the diagnostic sink from the -W and -w options, failing with the list of class names for
 * any -W value that yields no warning class.
 */
#include "inspect/diagnostic_options.h"

#include <optional>


namespace sc {

Status MakeDiagnosticSink(const DiagnosticOptions& options, DiagnosticSink* sink) {
  *sink = DiagnosticSink();
  for (const std::string& value : options.w_options) {
    const std::string name = value.rfind("no-", 0) == 0 ? value.substr(3) : std::string();
    std::optional<WarningClass> c = WarningClassFromName(name);
    if (!c) {
      std::string message = "-W" + value + ": not a warning option; use -Wno-CLASS with one of:";
      for (int i = 0; i < kWarningClassCount; ++i) {
        message += std::string(" ") + WarningClassName(static_cast<WarningClass>(i));
      }
      return Status::Invalid(message);
    }
    sink->Disable(*c);
  }
  // -w is applied after the per-class switches, so it wins over them whatever their order.
  if (options.no_warnings) sink->DisableAllWarnings();
  return Status::Ok();
}

}  // namespace sc
