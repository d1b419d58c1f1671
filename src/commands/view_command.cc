/*
 * Writes the view page, or hands the whole run to the live server when serving is asked for.
 * Otherwise it loads the scenario, turns it to map north, places an optional map track under it,
 * and writes the rendered page.
 */
#include "commands/view_command.h"

#include "inspect/map_track.h"
#include "inspect/scenario_source.h"
#include "inspect/view_input.h"
#include "present/view_page.h"
#include "run/report.h"
#include "serve/view_serve.h"

namespace sc {

int RunViewCommand(Env& env, const ViewOptions& options, std::ostream& out, std::ostream& err) {
  // Serving skips loading and rendering here. The server is given the file, port, write, output
  // folder and source options instead.
  if (options.serve) {
    return ServeView(
        env, {options.line_file, options.train_file, options.port, options.write, options.out_dir,
         options.source},
        out, err);
  }
  // The second field is true here, while preview passes false.
  SourceRequest request{options, true, {}, false};
  ScenarioSource source = LoadScenario(env, request, err);
  if (!source.data) return source.status;
  TurnToMapNorth(options.line_file, source);
  if (!options.source.empty() &&
      !MapTrack(options.source).PlaceUnder(options.line_file, source, err)) {
    return kExitUsageOrIo;
  }
  // The page is built lazily from a view input made from the loaded scenario, and is saved with
  // the suffix "_view.html".
  return WritePresentation(
      env, options.output, "_view.html", source,
      [&] { return RenderViewPage(MakeViewInput(source)); }, out, err);
}

}  // namespace sc
