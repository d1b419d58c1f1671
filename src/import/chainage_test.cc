// Kilometre references from kilometre posts: the chainage at the start,
// jumps, posts that do not fit, posts counting down; and the three lines
// written so that the compiler's ordering stores them as meant.
#include "import/chainage.h"

#include <gtest/gtest.h>

#include <utility>

namespace sc {
namespace {

using Refs = std::vector<std::pair<int64_t, int64_t>>;  // route metre, chainage

// Flattens the references into (route metre, chainage) pairs, so that one EXPECT_EQ compares the
// whole list and prints it on a mismatch.
Refs Of(const Chainage& c) {
  Refs out;
  for (const ChainageReference& r : c.references) out.push_back({r.route_metre, r.chainage});
  return out;
}

// Each case runs ChainageFromPosts on a route of 9000 m. Only the number of notes is checked, not
// their wording. In the first case the offsets of chainage against metre along are 11321, 11321
// and 11311, so the median is 11321, which is 11300 on the grid.
TEST(ChainageTest, ReferencesFromThePosts) {
  const struct {
    const char* label;
    std::vector<TrackMilestone> posts;  // along, km
    Refs references;
    // The expected number of report notes. For the lone-post case this is 2: the posts at 90 and
    // 70 km each form a run of one and are dropped, after which the runs 5–6 and 8–9 join.
    size_t notes;
  } cases[] = {
      {"counting up: the chainage at the start, on the grid",
       {{1000, 12.321}, {2000, 13.321}, {3010, 14.321}},
       {{0, 11300}},
       0},
      {"a misplaced post is left out",
       {{1000, 12.3}, {2000, 13.3}, {2500, 40.0}, {3000, 14.3}},
       {{0, 11300}},
       1},
      {"a jump: a second reference halfway between the posts either side",
       {{1000, 5.0}, {2000, 6.0}, {3000, 7.0}, {4000, 20.0}, {5000, 21.0}},
       {{0, 4000}, {3500, 19500}},
       0},
      {"a lone post between two jumps is left out, and the runs either side join",
       {{1000, 5.0}, {2000, 6.0}, {3000, 90.0}, {3100, 70.0}, {4000, 8.0}, {5000, 9.0}},
       {{0, 4000}},
       2},
      {"four chainages: three references, the last jump reported",
       {{1000, 1.0},
        {2000, 2.0},
        {3000, 10.0},
        {4000, 11.0},
        {5000, 30.0},
        {6000, 31.0},
        {7000, 50.0},
        {8000, 51.0}},
       {{0, 0}, {2500, 9500}, {4500, 29500}},
       1},
      {"counting down: none", {{1000, 20.0}, {2000, 19.0}}, {}, 1},
      {"counting down after a jump: the references before it stay",
       {{1000, 5.0}, {2000, 6.0}, {3000, 30.0}, {4000, 29.0}},
       {{0, 4000}},
       1},
      {"a sole reference needs a positive chainage", {{1000, 0.5}, {2000, 1.5}}, {}, 1},
      {"a negative chainage at the start is kept beside a jump",
       {{1000, 0.5}, {2000, 1.5}, {3000, 20.0}, {4000, 21.0}},
       {{0, -500}, {2500, 19500}},
       0},
      {"one post: taken as counting up", {{1000, 3.0}}, {{0, 2000}}, 1},
      {"posts that fit no other: none", {{1000, 3.0}, {1100, 50.0}}, {}, 1},
      {"a mistyped chainage", {{1000, 1e9}}, {}, 1},
  };
  for (const auto& c : cases) {
    const Chainage chainage = ChainageFromPosts(c.posts, 9000);
    // For the jump case, 7 km at 3000 and 20 km at 4000 differ by 12000 m beyond the 1000 m
    // walked. The second reference therefore lies at metre 3500, with chainage 20000 − 4000 + 3500
    // = 19500.
    EXPECT_EQ(Of(chainage), c.references) << c.label;
    EXPECT_EQ(chainage.notes.size(), c.notes) << c.label;
  }
}

// The lines as written, put through the compiler's ordering, are stored from
// the last reference down, the empty ones last.
TEST(ChainageTest, TheLinesAreStoredInRouteOrderFromTheLast) {
  const std::vector<std::vector<ChainageReference>> cases = {
      {}, {{0, 11300}}, {{0, 4000}, {3500, 19500}}, {{0, 0}, {2500, 9500}, {4500, 29500}}};
  for (const std::vector<ChainageReference>& refs : cases) {
    const std::array<KmReference, 3> lines = KmReferenceLines(refs);  // uno, due, tre
    StationTable table;
    for (int i = 0; i < 3; ++i) {
      // Line i (uno, due, tre) goes into slot kSlotKmRefUno − i before the compiler's ordering is
      // applied.
      StationRecord& slot = table.slots[kSlotKmRefUno - i];
      slot.start = lines[i][0], slot.end = lines[i][1], slot.position = lines[i][2];
    }
    ASSERT_TRUE(ProgressiveOrdina(table));
    for (size_t i = 0; i < 3; ++i) {
      // After ordering, the slots from kSlotKmRefTre upward hold the references from the last one
      // down. With two references, that is (3500, 19500), then (0, 4000), then zeros.
      const StationRecord& slot = table.slots[kSlotKmRefTre + i];
      const ChainageReference want =
          i < refs.size() ? refs[refs.size() - 1 - i] : ChainageReference{};
      EXPECT_EQ(slot.start, want.route_metre) << refs.size() << " slot " << i;
      EXPECT_EQ(slot.end, want.chainage) << refs.size() << " slot " << i;
      EXPECT_EQ(slot.position, 0);
    }
  }
}

}  // namespace
}  // namespace sc
