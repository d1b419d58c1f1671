// The line's chainage (the kilometres written on its posts) as the
// kilometre references of a line description.
//
// What a reference means is up to the simulator that reads the compiled
// file; an import writes them as this: the first value is the route metre
// where a chainage begins (0 for the line's start), the second the chainage
// in metres at that metre, both on the 50 m grid, the third 0. From that
// metre on the chainage is taken to count up one metre per route metre,
// until the next reference. So a line whose posts count up gets one
// reference at its start, and one more at each place where the chainage
// jumps (a change of line, a realignment), at most three in all.
//
// The chainage at a reference comes from the posts of its stretch: of the
// offsets between each post's chainage and its metre along the track, the
// median, so that the chainage counted from the reference meets the posts
// as closely as it can and one misplaced post changes nothing. A post that
// fits neither its neighbours before nor after is left out; so is a stretch
// of one post between two jumps. The references count up: posts that count
// down along the route give none (import the line the other way round).
#ifndef SC_IMPORT_CHAINAGE_H_
#define SC_IMPORT_CHAINAGE_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/source_track.h"
#include "model/station_table.h"

namespace sc {

// The chainage a kilometre post gives (railway:position, as tagged), in
// kilometres: "12.3" or "12,3"; miles with "mi:" in front ("mi:7.5").
// nullopt when it is no number.
std::optional<double> PostKilometres(std::string_view position);

// Kilometre posts this near the track stand beside it.
inline constexpr double kPostReachMetres = 30;

// A line description holds three kilometre references.
inline constexpr size_t kMaxKmReferences = 3;

struct ChainageReference {
  int64_t route_metre = 0;  // multiple of 50
  int64_t chainage = 0;     // metres, multiple of 50
};

struct Chainage {
  std::vector<ChainageReference> references;  // ascending route metre; none, or the first at 0
  std::vector<std::string> notes;             // what was left out or assumed, for the report
};

// The references for `posts` (in along order) on a route of `route_length`
// metres.
Chainage ChainageFromPosts(const std::vector<TrackMilestone>& posts, int64_t route_length);

// The three "progressiva chilometrica" lines' values in the order "uno",
// "due", "tre", such that the compiler's ordering stores the references
// from the largest first value down (slot 81 the last reference, the empty
// ones last), and decompiling gives these very lines back.
std::array<KmReference, 3> KmReferenceLines(const std::vector<ChainageReference>& references);

}  // namespace sc

#endif  // SC_IMPORT_CHAINAGE_H_
