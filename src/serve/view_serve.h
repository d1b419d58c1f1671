// `scenario-compiler view LINE_FILE TRAIN_FILE --serve [--port N]`: the
// viewer page served live from 127.0.0.1, following the author's edits.
// Every ~300 ms it looks at the two files' stamps; on a change it compiles
// them again in memory and every open page takes the new data in place,
// keeping its zoom, position and selection. A save that does not compile
// (an editor half-way through writing, say) shows its error with the last
// good picture, until the next save; so does a save whose check fails (its
// partial picture is shown on request, from /failed-data). Nothing is written unless `write`:
// then the compiled files go into `out_dir` after each clean compile, as
// `compile` writes them (temporary names, renamed as a set, under the
// folder's lock). Runs until an interrupt or termination signal.
#ifndef SC_SERVE_VIEW_SERVE_H_
#define SC_SERVE_VIEW_SERVE_H_

#include <ostream>
#include <string>

#include "platform/env.h"
#include "serve/live_server.h"

namespace sc {

struct ServeOptions {
  // The two text descriptions watched (never the compiled files).
  std::string line_file;
  std::string train_file;
  int port = 0;         // 0: a free port
  bool write = false;   // also write the compiled files after each good compile
  std::string out_dir;  // where they go; "" = the line file's folder
  // A map file the pair was imported from: its track is drawn under the
  // plan (see map_track.h).
  std::string source;
};

// Exit status 0 after a stop request; 1 when the inputs cannot be read or
// named at the start, the output folder is unusable, or the port cannot be
// had (another server on it).
int ServeView(Env& env, const ServeOptions& options, std::ostream& out, std::ostream& err);

// The same on a given server (tests give a stand-in).
int ServeView(Env& env, const ServeOptions& options, LiveServer& server, std::ostream& out,
              std::ostream& err);

}  // namespace sc

#endif  // SC_SERVE_VIEW_SERVE_H_
