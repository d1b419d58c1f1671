// The embedded documents and the scenario's file names.
#include "documents/documents.h"

#include "documents/document_texts.h"

namespace sc {

// The line description's name is the line name with its ending appended, so "Vastro - Dreo" gives
// "Vastro - Dreo_linea.txt".
std::string LineDescriptionFileName(const std::string& line_name) {
  return line_name + std::string(kLineDescriptionEnding);
}

std::string TrainFileName(const std::string& line_name, const std::string& train_number,
                          std::string_view ending) {
  // Nothing is put between the train number and the ending, so an ending that needs a separator
  // must bring it; "Vastro - Dreo", "2001", "-.txt" gives "Vastro - Dreo_2001-.txt".
  return line_name + "_" + train_number + std::string(ending);
}

std::string TrainServiceFileName(const std::string& line_name, const std::string& train_number) {
  return TrainFileName(line_name, train_number, kTrainServiceEnding);
}

namespace {

// Name of a train-specific driver document: "<line>_<train>_<suffix>".
std::string TrainDocumentName(const std::string& line_name, const std::string& train_number,
                              std::string_view suffix) {
  // The underscore put before the suffix makes the second separator, so "note.txt" gives "Vastro -
  // Dreo_2001_note.txt".
  return TrainFileName(line_name, train_number, "_" + std::string(suffix));
}

std::string Text(const char* bytes, unsigned long long size) {
  // Taking the length from the size, not from a terminator, copies every embedded byte, a zero
  // byte included.
  return std::string(bytes, static_cast<size_t>(size));
}

}  // namespace

std::vector<Document> ScenarioDocuments(const std::string& line_name,
                                        const std::string& train_number) {
  // Only the file names depend on the arguments; each content comes from the same embedded
  // constants whatever the names.
  return {
      {LineDescriptionFileName(line_name), Text(kLineDescriptionText, kLineDescriptionText_size)},
      {TrainServiceFileName(line_name, train_number),
       Text(kTrainServiceText, kTrainServiceText_size)},
      {TrainDocumentName(line_name, train_number, "note.txt"), Text(kNotesText, kNotesText_size)},
      {TrainDocumentName(line_name, train_number, "rallentamenti.txt"),
       Text(kSlowdownOrderText, kSlowdownOrderText_size)},
      {TrainDocumentName(line_name, train_number, "scheda_treno.txt"),
       Text(kTimetableCardText, kTimetableCardText_size)},
  };
}

}  // namespace sc
