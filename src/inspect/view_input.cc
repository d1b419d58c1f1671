#include "inspect/view_input.h"

namespace sc {

ViewInput MakeViewInput(const ScenarioSource& source) {
  ViewInput input;
  // The names as the station table holds them: Windows-1252, like every
  // text the page is given.
  if (source.data) {
    const StationTable& stations = source.data->stations;
    input.title = stations.line_name() + " \x96 train " + stations.train_number();
    input.data = &*source.data;
  }
  input.provenance = source.provenance.get();
  // The line description comes first, then the train and service file.
  for (auto& [name, text] : source.texts) {
    input.sources.push_back(
        {name, text, input.sources.empty() ? ScenarioFile::kLine : ScenarioFile::kTrain});
  }
  input.diagnostics = source.diagnostics;
  return input;
}

}  // namespace sc
