/*
 * Draws a compiled scenario as one SVG. It loads the scenario, turns it to map north and, when a
 * map file is given, places the map's track under the plan before the picture is written.
 */
#include "commands/preview_command.h"

#include "inspect/map_track.h"
#include "inspect/scenario_source.h"
#include "present/preview_svg.h"
#include "run/report.h"

namespace sc {

int RunPreviewCommand(Env& env, const PreviewOptions& options, std::ostream& out,
                      std::ostream& err) {
  SourceRequest request{options, false, options.diagnostics, false};
  ScenarioSource source = LoadScenario(env, request, err);
  // When loading fails with no data, the status that LoadScenario chose is returned unchanged.
  if (!source.data) return source.status;
  TurnToMapNorth(options.line_file, source);
  // A map source that cannot be placed under the plan stops the run with the usage-or-IO status,
  // before any picture is written.
  if (!options.source.empty() &&
      !MapTrack(options.source).PlaceUnder(options.line_file, source, err)) {
    return kExitUsageOrIo;
  }
  // The picture is rendered through a lambda, so WritePresentation can settle the output path and
  // its checks before the SVG is built.
  return WritePresentation(
      env, options.output, "_preview.svg", source, [&] { return RenderPreviewSvg(*source.data); },
      out, err);
}

}  // namespace sc
