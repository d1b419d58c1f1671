#include "import/chainage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "import/grid_position.h"

namespace sc {
namespace {

// Two posts belong to one chainage when their chainages differ by their
// distance along the track, give or take kSlack metres (a chainage painted
// to the hectometre, where a post stands on the map against the surveyed
// line) and kDrift of that distance (the map's track against the surveyed
// one). A smaller jump is not told from these.
constexpr double kSlack = 100;
constexpr double kDrift = 0.03;
// A chainage beyond this is a mistyped post (and would not fit a Long).
constexpr double kMaxChainage = 1e8;

std::string Km(double metres) {
  char text[48];
  std::snprintf(text, sizeof text, "km %.3f", metres / 1000);
  return text;
}
std::string Metre(double metres) {
  return "metre " + std::to_string(static_cast<long long>(std::nearbyint(metres)));
}

struct Post {
  double along = 0;
  double chainage = 0;  // metres
};

// Posts read together as one chainage: counting up (+1), down (-1), or not
// yet known (0, one post, or posts too near each other to tell).
struct Run {
  std::vector<Post> posts;
  int direction = 0;
};

bool Fits(const Post& a, const Post& b, int direction) {
  const double apart = b.along - a.along;
  return std::abs(b.chainage - a.chainage - direction * apart) <= kSlack + kDrift * apart;
}

// Whether `post` continues `run` (in `*fits`), and the run's direction with
// it: a run whose direction is not known yet takes either, and keeps it
// unknown (0) when both fit.
int Continues(const Run& run, const Post& post, bool* fits) {
  const Post& last = run.posts.back();
  if (run.direction != 0) {
    *fits = Fits(last, post, run.direction);
    return run.direction;
  }
  const bool up = Fits(last, post, 1), down = Fits(last, post, -1);
  *fits = up || down;
  return up && down ? 0 : up ? 1 : -1;
}

bool Add(Run* run, const Post& post) {
  bool fits = false;
  const int direction = Continues(*run, post, &fits);
  if (!fits) return false;
  run->posts.push_back(post);
  run->direction = direction;
  return true;
}

std::vector<Run> Runs(const std::vector<Post>& posts, std::vector<std::string>* notes) {
  std::vector<Run> runs;
  for (size_t i = 0; i < posts.size(); ++i) {
    if (!runs.empty() && Add(&runs.back(), posts[i])) continue;
    bool next_fits = false;
    if (!runs.empty() && i + 1 < posts.size()) Continues(runs.back(), posts[i + 1], &next_fits);
    if (next_fits) {
      notes->push_back("kilometre post " + Km(posts[i].chainage) + " at " + Metre(posts[i].along) +
                       " fits neither post beside it; left out");
      continue;
    }
    runs.push_back(Run{{posts[i]}, 0});
  }
  return runs;
}

// Leaves out runs of one post among longer ones, and joins the runs that
// then meet.
void DropLonePosts(std::vector<Run>* runs, std::vector<std::string>* notes) {
  std::vector<Run> kept;
  for (Run& run : *runs) {
    if (run.posts.size() == 1) {
      notes->push_back("kilometre post " + Km(run.posts[0].chainage) + " at " +
                       Metre(run.posts[0].along) + " fits no other post; left out");
      continue;
    }
    if (!kept.empty() && kept.back().direction == run.direction &&
        Fits(kept.back().posts.back(), run.posts.front(), run.direction)) {
      kept.back().posts.insert(kept.back().posts.end(), run.posts.begin(), run.posts.end());
    } else {
      kept.push_back(std::move(run));
    }
  }
  *runs = std::move(kept);
}

// The chainage at along-track metre 0 that meets the run's posts best.
double Offset(const Run& run) {
  std::vector<double> offsets;
  for (const Post& p : run.posts) offsets.push_back(p.chainage - p.along);
  std::sort(offsets.begin(), offsets.end());
  const size_t n = offsets.size();
  return n % 2 == 1 ? offsets[n / 2] : (offsets[n / 2 - 1] + offsets[n / 2]) / 2;
}

}  // namespace

std::optional<double> PostKilometres(std::string_view position) {
  constexpr double kKmPerMile = 1.609344;
  std::string text(position);
  const bool miles = text.rfind("mi:", 0) == 0;
  if (miles) text.erase(0, 3);
  std::replace(text.begin(), text.end(), ',', '.');
  char* rest = nullptr;
  const double value = std::strtod(text.c_str(), &rest);
  if (text.empty() || rest == text.c_str() || *rest != '\0' || !std::isfinite(value)) {
    return std::nullopt;
  }
  return miles ? value * kKmPerMile : value;
}

Chainage ChainageFromPosts(const std::vector<TrackMilestone>& milestones, int64_t route_length) {
  Chainage out;
  std::vector<Post> posts;
  for (const TrackMilestone& m : milestones) {
    const double chainage = m.position_km * 1000;
    if (!(std::abs(chainage) <= kMaxChainage)) {
      out.notes.push_back("kilometre post " + Km(chainage) + " at " + Metre(m.along) +
                          " is beyond any line; left out");
      continue;
    }
    posts.push_back({m.along, chainage});
  }
  if (posts.empty()) return out;
  std::vector<Run> runs = Runs(posts, &out.notes);
  const bool confirmed =
      std::any_of(runs.begin(), runs.end(), [](const Run& r) { return r.posts.size() > 1; });
  if (confirmed) {
    DropLonePosts(&runs, &out.notes);
  } else if (posts.size() == 1) {
    out.notes.push_back("one kilometre post only: its chainage is taken as counting up");
  } else {
    out.notes.push_back("no two kilometre posts fit one chainage; no kilometre reference written");
    return out;
  }

  double previous_end = 0;  // the last post of the run before
  for (size_t k = 0; k < runs.size(); ++k) {
    const Run& run = runs[k];
    const Post& first = run.posts.front();
    const Post& last = run.posts.back();
    if (run.direction < 0) {
      out.notes.push_back(
          (k == 0 ? std::string("the kilometre posts count down along the route (")
                  : "from about " + Metre((previous_end + first.along) / 2) +
                        " the kilometre posts count down (") +
          Km(first.chainage) + " at " + Metre(first.along) + " to " + Km(last.chainage) + " at " +
          Metre(last.along) + "); a reference counts up, so " +
          (k == 0 ? "none is written: import the line the other way round to have them"
                  : "the one before goes on counting up there"));
      break;
    }
    const int64_t metre =
        k == 0 ? 0 : std::clamp<int64_t>(OnGrid((previous_end + first.along) / 2), 0, route_length);
    const ChainageReference reference{metre, OnGrid(Offset(run) + static_cast<double>(metre))};
    previous_end = last.along;
    if (!out.references.empty() && metre <= out.references.back().route_metre) {
      out.references.back() = reference;
    } else if (out.references.size() == kMaxKmReferences) {
      out.notes.push_back("the chainage jumps to " + Km(static_cast<double>(reference.chainage)) +
                          " at " + Metre(static_cast<double>(metre)) +
                          ": not written, a line holds three kilometre references");
    } else {
      out.references.push_back(reference);
    }
  }
  // A sole reference is kept by the compiler only with a positive chainage.
  if (out.references.size() == 1 && out.references[0].chainage <= 0) {
    if (out.references[0].chainage < 0) {
      out.notes.push_back("the chainage at the start is " +
                          Km(static_cast<double>(out.references[0].chainage)) +
                          "; a sole kilometre reference needs a positive one, so none is written");
    }
    out.references.clear();
  }
  return out;
}

std::array<KmReference, 3> KmReferenceLines(const std::vector<ChainageReference>& references) {
  std::array<KmReference, 3> stored{};
  for (size_t i = 0; i < references.size() && i < kMaxKmReferences; ++i) {
    const ChainageReference& r = references[references.size() - 1 - i];
    stored[i] = {static_cast<int32_t>(r.route_metre), static_cast<int32_t>(r.chainage), 0};
  }
  const std::array<KmReference, 3> slots = KmReferencesBeforeOrdering(stored);
  return {slots[2], slots[1], slots[0]};
}

}  // namespace sc
