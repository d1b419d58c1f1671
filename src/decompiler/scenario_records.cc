#include "decompiler/scenario_records.h"

#include <algorithm>

#include "decompiler/writing_order.h"
#include "model/encoders.h"
#include "model/rounding.h"

namespace sc {
namespace {

// The position written for an object the grid keeps only as its cell: the
// metre whose object cell is that cell.
int32_t PositionOfCell(int64_t cell) { return static_cast<int32_t>(ObjectMetreOf(cell)); }

// Records that take the profile cell (profiles, abbattimento).
int32_t PositionOfIndex(int64_t cell) { return static_cast<int32_t>(ProfileMetreOf(cell)); }

// Cell 1's value_a and value_b are overwritten by the reserved marker and the
// competition code after every record was placed; an object there held 0 in
// both (otherwise the compile ends with " Errore n. 1250" or "1251").
constexpr int64_t kReservedCell = 1;
TrackCell ObjectCell(std::span<const TrackCell> cells, int64_t i) {
  TrackCell cell = cells[static_cast<size_t>(i)];
  if (i == kReservedCell) cell.value_a = cell.value_b = 0;
  return cell;
}

// A value packed as tens and units (16-bit), split so the two parts add
// back: 43 is 4 and 3, -43 is -4 and -3.
void SplitTens(int32_t packed, int32_t* tens, int32_t* units) {
  *tens = packed / 10;
  *units = packed % 10;
}

// The units of value_d of the signal at cell c: its aspect (sx x 3 + dx)
// before any tens move from rapp to it.
int32_t SignalUnits(std::span<const TrackCell> cells, int64_t c) {
  int32_t tens = 0, units = 0;
  SplitTens(cells[static_cast<size_t>(c)].value_d, &tens, &units);
  return units;
}

// Whether a signal standing within four marks after cell `at`, other than
// the one in cell c, has `writes(from, j)` true: the signal in cell `from`,
// whose mark j falls in `at`.
template <class Writes>
bool ASignalAfter(std::span<const TrackCell> cells, int64_t c, int64_t at, Writes writes) {
  constexpr int kMarks = 4;
  for (int j = 1; j <= kMarks; ++j) {
    const int64_t from = at + 2 * j;
    if (from == c || from >= static_cast<int64_t>(cells.size()) ||
        cells[static_cast<size_t>(from)].kind != kKindSignal)
      continue;
    if (writes(from, j)) return true;
  }
  return false;
}

// Whether such a signal writes `mark` there with the aspect its own
// value_d's units give.
bool ANeighbourWritesMark(std::span<const TrackCell> cells, int64_t c, int64_t at,
                          uint8_t mark) {
  return ASignalAfter(cells, c, at, [&](int64_t from, int j) {
    return Low8(CountdownMarkOf(SignalUnits(cells, from), j)) == mark;
  });
}

// The aspect pair (sx x 3 + dx) of the signal in cell c, whose value_d
// has `units` as its units: as many tens moved from rapp to the aspect as
// it takes for its countdown marks (cells c - 2, c - 4, ...) to be held.
struct SignalAspect {
  int32_t shift = 0;  // the tens moved
  int held = 0;       // how many of its marks the cells hold
  int in_grid = 0;    // how many of its marks fall in the grid
};
SignalAspect FindSignalAspect(std::span<const TrackCell> cells, int64_t c, int32_t units) {
  constexpr int kMarks = 4;
  // A shifted aspect counts only the marks no neighbour's plain aspect
  // gives: where signals crowd, another's marks agree with some shift of
  // this one's by chance.
  const auto marks_held = [&](int64_t a, bool shifted) {
    int held = 0;
    for (int k = 1; k <= kMarks; ++k) {
      const int64_t at = c - 2 * k;
      const uint8_t mark = Low8(CountdownMarkOf(a, k));
      held += at >= 0 && cells[static_cast<size_t>(at)].countdown == mark &&
              !(shifted && ANeighbourWritesMark(cells, c, at, mark));
    }
    return held;
  };
  SignalAspect found;
  for (int k = 1; k <= kMarks; ++k) found.in_grid += c - 2 * k >= 0;
  // The mark repeats every 128 aspects, and ten times the aspect is even
  // like the mark less k: the shifts t with 5 t in each residue modulo 64
  // are needed, so 32 tens each way reach every mark. The shift nearest the
  // units that the most marks agree with is taken (a mark a later signal or
  // station replaced is outvoted by the others).
  constexpr int32_t kTensTried = 32;
  int best = marks_held(units, false);
  for (int32_t t = 1; t <= kTensTried && best < found.in_grid; ++t) {
    for (const int32_t shift : {t, -t}) {
      const int held = marks_held(int64_t{units} + 10 * shift, true);
      if (held > best) {
        best = held;
        found.shift = shift;
      }
    }
  }
  found.held = marks_held(int64_t{units} + 10 * found.shift, false);
  return found;
}

// A slowdown's warning board stands this many cells before its start (the
// cell of x - 1200).
constexpr int64_t kWarningCells = 24;

// Whether the station end marker in cell s keeps a slowdown start's d_v
// and the warning board 24 cells before it holds the same d_v.
bool HasItsSlowdownWarning(std::span<const TrackCell> cells, int64_t s) {
  const TrackCell& cell = cells[static_cast<size_t>(s)];
  if (cell.kind != kKindStationEnd || s < kWarningCells) return false;
  const TrackCell& warning = cells[static_cast<size_t>(s - kWarningCells)];
  return warning.kind == kKindSlowdownWarning && warning.value_b == cell.value_b;
}

// Whether a signal after cell `at` (as ASignalAfter) writes a mark of 0
// there with the aspect its own marks say (an aspect whose mark wraps to 0 leaves the cell as if
// unwritten).
bool ASignalAfterWritesZero(std::span<const TrackCell> cells, int64_t c, int64_t at) {
  return ASignalAfter(cells, c, at, [&](int64_t from, int j) {
    const int32_t units = SignalUnits(cells, from);
    const SignalAspect found = FindSignalAspect(cells, from, units);
    return Low8(CountdownMarkOf(int64_t{units} + 10 * found.shift, j)) == 0;
  });
}

// A signal a station's end marker replaced: the marker takes only kind and
// value_a, so the signal's timing is left, and its countdown marks. Marks
// count only where no signal standing within four marks after them writes
// them, and two are needed: one may match a station's by chance (one
// alone, see below).
bool IsOverwrittenSignal(std::span<const TrackCell> cells, int64_t c) {
  const TrackCell& cell = cells[static_cast<size_t>(c)];
  if (cell.kind != kKindStationEnd) return false;
  if (cell.timing != 0) return true;
  // The cells of its marks and its own, the marks another signal writes
  // there cleared.
  constexpr int kMarks = 4;
  const int64_t first = std::max<int64_t>(c - 2 * kMarks, 0);
  std::vector<TrackCell> unexplained(cells.begin() + first, cells.begin() + c + 1);
  for (int k = 1; k <= kMarks; ++k) {
    const int64_t at = c - 2 * k;
    if (at < 0) break;
    if (ANeighbourWritesMark(cells, c, at, cells[static_cast<size_t>(at)].countdown))
      unexplained[static_cast<size_t>(at - first)].countdown = 0;
  }
  const int32_t units = SignalUnits(cells, c);
  constexpr int kNeeded = 2;
  const SignalAspect found = FindSignalAspect(unexplained, c - first, units);
  // Every one of its marks is in its cell still, or under a later writer's
  // mark: none of those cells is left empty, unless a signal after it
  // writes a mark of 0 there (an aspect whose mark wraps to 0).
  const int64_t aspect = int64_t{units} + 10 * found.shift;
  for (int k = 1; k <= kMarks && c - 2 * k >= 0; ++k) {
    const uint8_t mark = Low8(CountdownMarkOf(aspect, k));
    if (cells[static_cast<size_t>(c - 2 * k)].countdown == 0 && mark != 0 &&
        !ASignalAfterWritesZero(cells, c, c - 2 * k))
      return false;
  }
  // Where the marker's values are a slowdown start's too (its warning board
  // holds the d_v kept), marks held only by an aspect with tens moved do
  // not outweigh it: of the 64 aspects tried, some give by chance the marks
  // of the stations and crowded signals around.
  const bool slowdown_start = HasItsSlowdownWarning(cells, c);
  if (slowdown_start && found.shift != 0) return false;
  if (found.held >= kNeeded) return true;
  // The marks held that no station writes (a station writes 81 to 84).
  constexpr uint8_t kFirstStationMark = 81, kLastStationMark = 84;
  int own_marks = 0;
  for (int k = 1; k <= kMarks && c - 2 * k >= 0; ++k) {
    const uint8_t mark = Low8(CountdownMarkOf(aspect, k));
    own_marks += unexplained[static_cast<size_t>(c - 2 * k - first)].countdown == mark &&
                 (mark < kFirstStationMark || mark > kLastStationMark);
  }
  // One mark is enough where the marker keeps values of an object it
  // replaced: of the aspect value_d's units give, or of one with tens
  // moved from rapp (an aspect outside 0 to 8 whose other marks later
  // writers replaced); not a mark a station writes, and not where the
  // values are a slowdown start's, whose warning board says more.
  const bool replaced_something = cell.value_b != 0 || cell.value_c != 0 || cell.value_d != 0;
  return found.held == 1 && replaced_something && !slowdown_start && own_marks == 1;
}

// A slowdown start a station's end marker replaced: the marker takes only
// kind and value_a, so the start's d_v and f_tt are left, and its warning
// board 24 cells before it holds the same d_v, with no start of its own.
bool IsReplacedSlowdownStart(std::span<const TrackCell> cells, int64_t s) {
  return HasItsSlowdownWarning(cells, s) && !IsOverwrittenSignal(cells, s);
}

// The cells where a profile's runs begin, with their codes. The readers
// write cells 0 to U - 3 from their records and tails; cell U - 2 only when a
// record stands there; the last two cells never.
std::vector<std::pair<int64_t, uint8_t>> ProfileRuns(std::span<const TrackCell> cells,
                                                     uint8_t TrackCell::*field) {
  std::vector<std::pair<int64_t, uint8_t>> runs;
  const int64_t upper = static_cast<int64_t>(cells.size()) - 1;
  for (int64_t i = 0; i <= upper - 3; ++i) {
    const uint8_t code = cells[static_cast<size_t>(i)].*field;
    if (runs.empty() || runs.back().second != code) runs.emplace_back(i, code);
  }
  if (upper - 2 >= 0 && cells[static_cast<size_t>(upper - 2)].*field != 0) {
    runs.emplace_back(upper - 2, cells[static_cast<size_t>(upper - 2)].*field);
  }
  return runs;
}

// The kilometre references as written: the order and values that
// progressive_ordina turns into the stored slots 81 to 83.
void RecoverKmReferences(const StationTable& stations, LineRecords* line) {
  std::array<KmReference, 3> stored;
  const int slots[3] = {kSlotKmRefTre, kSlotKmRefDue, kSlotKmRefUno};
  for (int i = 0; i < 3; ++i) {
    const StationRecord& r = stations.slots[slots[i]];
    stored[i] = {r.start, r.end, r.position};
  }
  const std::array<KmReference, 3> written = KmReferencesBeforeOrdering(stored);
  // Written as uno, due, tre: slots 83, 82, 81 before ordering.
  for (int i = 0; i < 3; ++i) line->km_references[2 - i] = written[i];
}

void RecoverGradients(std::span<const TrackCell> cells, LineRecords* line) {
  for (const auto& [cell, code] : ProfileRuns(cells, &TrackCell::gradient_code)) {
    const int32_t value = static_cast<int32_t>(GradientOfCode(code));
    // Before the first record the gradient is 0.
    if (cell == 0 && value == 0) continue;
    line->gradients.push_back({PositionOfIndex(cell), value});
  }
}

// A range's type as written: the tunnel form adds 10; a plain type above 10
// is written below 0 with the same low byte, since above 10 means a tunnel.
int32_t MountainType(uint8_t stored, bool tunnel) {
  constexpr int32_t kTunnel = 10;
  if (tunnel) return int32_t{stored} + kTunnel;
  return stored > kTunnel ? int32_t{stored} - 256 : int32_t{stored};
}

// Each run of cells with the same mountain type is one range; it is a tunnel
// when a mountain marker (kind 11) is left in it. A range that starts 150 m
// or less after the previous one's end takes type 3: a run three empty cells
// after the previous is started 24 m into its cell to stay clear of that.
std::vector<LineRecords::Mountain> MountainsByRun(std::span<const TrackCell> cells) {
  constexpr int64_t kJoinCells = 3;
  constexpr int32_t kClearOfJoin = 24;
  std::vector<LineRecords::Mountain> mountains;
  const int64_t n = static_cast<int64_t>(cells.size());
  int64_t previous_last = 0;
  for (int64_t i = 0; i < n;) {
    const uint8_t type = cells[static_cast<size_t>(i)].mountain;
    if (type == 0) {
      ++i;
      continue;
    }
    int64_t last = i;
    bool tunnel = false;
    while (last + 1 < n && cells[static_cast<size_t>(last + 1)].mountain == type) ++last;
    for (int64_t j = i; j <= last; ++j)
      tunnel = tunnel || cells[static_cast<size_t>(j)].kind == kKindMountainMarker;
    int32_t start = PositionOfIndex(i);
    if (!mountains.empty() && type != kJoinedType && i - previous_last - 1 == kJoinCells)
      start += kClearOfJoin;
    mountains.push_back({start, PositionOfIndex(last + 1), MountainType(type, tunnel)});
    previous_last = last;
    i = last + 1;
  }
  return mountains;
}

// The general form, for grids whose ranges overlapped or joined: each
// mountain marker from a tunnel range of its own four cells (type 0), then
// each run of one type as a plain range over them. A range that would start
// within 150 m of the previous one's end is preceded by a range that covers
// no cell and ends far before the route.
std::vector<LineRecords::Mountain> MountainsByLayer(std::span<const TrackCell> cells) {
  constexpr int32_t kFarBefore = -1000000;      // a range here covers no cell
  constexpr int32_t kUntypedTunnel = 256 + 10;  // tunnel, type 0 (low byte)
  constexpr int64_t kMarkerCells = 4;
  std::vector<LineRecords::Mountain> mountains;
  int64_t previous_end = kFarBefore;
  const auto add = [&](int32_t start, int32_t end, int32_t type, bool joins) {
    if (!mountains.empty() && !joins && int64_t{start} - previous_end <= 150)
      mountains.push_back({kFarBefore, kFarBefore, 0});
    mountains.push_back({start, end, type});
    previous_end = end;
  };
  const int64_t n = static_cast<int64_t>(cells.size());
  for (int64_t i = 0; i < n; ++i) {
    if (cells[static_cast<size_t>(i)].kind == kKindMountainMarker)
      add(PositionOfIndex(i - (kMarkerCells - 1)), PositionOfIndex(i + 1), kUntypedTunnel, false);
  }
  for (int64_t i = 0; i < n;) {
    const uint8_t type = cells[static_cast<size_t>(i)].mountain;
    int64_t last = i;
    while (last + 1 < n && cells[static_cast<size_t>(last + 1)].mountain == type) ++last;
    // Cells a marker range left with type 0 need no run of their own.
    if (type != 0) {
      add(PositionOfIndex(i), PositionOfIndex(last + 1), MountainType(type, false),
          type == kJoinedType);
    }
    i = last + 1;
  }
  return mountains;
}

// Whether the ranges give the stored mountain types and markers, placed with
// the mountain encoder on a grid of the stored size. A stored object other
// than a marker may stand where a marker was placed (it came later).
bool GivesMountains(std::span<const TrackCell> cells,
                    const std::vector<LineRecords::Mountain>& mountains) {
  // Without mountains the grid would stay empty: each cell is held against
  // an empty one instead of one read from a grid built for nothing.
  if (mountains.empty()) {
    return std::none_of(cells.begin(), cells.end(), [](const TrackCell& want) {
      return want.mountain != 0 || want.kind == kKindMountainMarker;
    });
  }
  TrackGrid grid(static_cast<int32_t>(cells.size()) - 1);
  MountainRanges ranges;
  for (const auto& m : mountains) {
    if (MemoMontagna(grid, ranges, m.start, m.end, m.type).code != kErrNone) return false;
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    const TrackCell& want = cells[i];
    const TrackCell& got = grid.at(static_cast<int64_t>(i));
    if (want.mountain != got.mountain) return false;
    const bool marker = got.kind == kKindMountainMarker;
    if (want.kind == kKindMountainMarker ? !marker : (want.kind == kKindFree && marker))
      return false;
  }
  return true;
}

void RecoverMountains(std::span<const TrackCell> cells, LineRecords* line) {
  line->mountains = MountainsByRun(cells);
  if (!GivesMountains(cells, line->mountains)) line->mountains = MountainsByLayer(cells);
}

// A board's speed pair: the two speeds as near each other as the packing
// allows (20 s + d / 5 = packed with s nearest d).
void SplitBoardSpeeds(int16_t packed, int32_t* s, int32_t* d) {
  // The integer nearest 5 * packed / 101 (never a tie: 101 is odd).
  const int64_t num = 10 * int64_t{packed} + 101;
  int64_t q = num / 202;
  if (num % 202 != 0 && num < 0) --q;
  *s = static_cast<int32_t>(q);
  *d = static_cast<int32_t>(5 * (int64_t{packed} - 20 * q));
}

// The signs' slots (80 down, in file order) with their cells: each cell of
// kind 14 with the slot it points at, and each sign a station's end marker
// replaced (its cell lost, its text left in a slot of the signs' block that
// holds nothing else) with a station end marker's cell no other object
// left values in, in position order.
std::vector<std::pair<int32_t, int64_t>> SignSlots(const StationTable& stations,
                                                   std::span<const TrackCell> cells) {
  std::vector<std::pair<int32_t, int64_t>> signs;
  std::vector<bool> pointed(kStationSlots, false);
  for (int64_t i = 0; i < static_cast<int64_t>(cells.size()); ++i) {
    const TrackCell cell = ObjectCell(cells, i);
    if (cell.kind != kKindSign) continue;
    signs.emplace_back(cell.value_a, i);
    if (cell.value_a >= 0 && cell.value_a < kStationSlots)
      pointed[static_cast<size_t>(cell.value_a)] = true;
  }
  std::vector<int64_t> free_markers;
  for (int64_t i = 0; i < static_cast<int64_t>(cells.size()); ++i) {
    const TrackCell cell = ObjectCell(cells, i);
    if (cell.kind == kKindStationEnd && cell.value_b == 0 && cell.value_c == 0 &&
        cell.value_d == 0 && cell.timing == 0 && !IsOverwrittenSignal(cells, i) &&
        !IsReplacedSlowdownStart(cells, i))
      free_markers.push_back(i);
  }
  size_t next_marker = 0;
  for (int32_t slot = kFirstSignSlot; slot >= 1; --slot) {
    if (pointed[static_cast<size_t>(slot)]) continue;
    StationRecord text_only;
    text_only.name = stations.slots[static_cast<size_t>(slot)].name;
    if (text_only.name.empty() || !(stations.slots[static_cast<size_t>(slot)] == text_only) ||
        next_marker == free_markers.size())
      break;
    signs.emplace_back(slot, free_markers[next_marker++]);
  }
  // Signs take the slots from 80 down in file order: written in slot order,
  // which is position order for every file the compiler wrote.
  std::stable_sort(signs.begin(), signs.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  return signs;
}

void RecoverBoardsAndSigns(const StationTable& stations, std::span<const TrackCell> cells,
                           LineRecords* line) {
  for (int64_t i = 0; i < static_cast<int64_t>(cells.size()); ++i) {
    const TrackCell cell = ObjectCell(cells, i);
    // A station end marker replaces only kind and value_a: values left
    // beside it are those of an object it overwrote, given back by a board
    // there (the line's boards are placed before any station).
    const bool overwritten = cell.kind == kKindStationEnd && !IsOverwrittenSignal(cells, i) &&
                             !IsReplacedSlowdownStart(cells, i) &&
                             (cell.value_b != 0 || cell.value_c != 0 || cell.value_d != 0);
    if (cell.kind == kKindMaxSpeedBoard || overwritten) {
      LineRecords::Board b{};
      b.position = PositionOfCell(i);
      SplitBoardSpeeds(overwritten ? int16_t{0} : cell.value_a, &b.vas, &b.vad);
      SplitBoardSpeeds(cell.value_b, &b.vbs, &b.vbd);
      SplitBoardSpeeds(cell.value_c, &b.vcs, &b.vcd);
      SplitTens(cell.value_d, &b.strisces, &b.strisced);
      line->boards.push_back(b);
    }
  }
  for (const auto& [slot, cell] : SignSlots(stations, cells)) {
    const std::string text =
        slot >= 0 && slot < kStationSlots ? stations.slots[static_cast<size_t>(slot)].name : "";
    line->signs.push_back({PositionOfCell(cell), text});
  }
}

}  // namespace

LineRecords RecoverLineRecords(const StationTable& stations, std::span<const TrackCell> cells,
                               const PlanCurves* plan) {
  LineRecords line;
  const StationRecord& route = stations.slots[kSlotTrainRoute];
  const StationRecord& backgrounds = stations.slots[kSlotBackgrounds];
  const StationRecord& repetition = stations.slots[kSlotRepetition];
  line.route_length = route.end;
  RecoverKmReferences(stations, &line);
  line.background_uno = backgrounds.start;
  line.background_due = backgrounds.position;
  line.background_tre = backgrounds.end;
  line.repetition_codes = repetition.position == 9 ? 9 : 4;
  line.repetition_first = repetition.start;
  line.repetition_last = repetition.end;
  if (plan) {
    line.has_plan = true;
    line.curves = plan->curves;
  }
  RecoverGradients(cells, &line);
  RecoverMountains(cells, &line);
  RecoverBoardsAndSigns(stations, cells, &line);
  return line;
}

namespace {

void RecoverProfile(std::span<const TrackCell> cells, uint8_t TrackCell::*field,
                    int64_t (*value_of)(int64_t code), std::vector<ProfilePoint>* out) {
  for (const auto& [cell, code] : ProfileRuns(cells, field)) {
    out->push_back({PositionOfIndex(cell), static_cast<int32_t>(value_of(code))});
  }
}

// The extension flag as written: as stored, or 1 where the stored area was
// lengthened by it although the flag itself was then cleared (the first
// station keeps no flag).
int32_t ExtensionFlag(const StationRecord& stored, int32_t length, bool first) {
  if (stored.byte_4 != 0) return stored.byte_4;
  StationRecord lengthened = stored;
  lengthened.byte_4 = 1;
  if (ComputeStationArea(lengthened, length, first) && lengthened.end == stored.end &&
      lengthened.start == stored.start) {
    StationRecord plain = stored;
    if (!ComputeStationArea(plain, length, first) || plain.end != stored.end) return 1;
  }
  return 0;
}

// The station lines, slots 1 up to the last non-empty slot below the signs.
void RecoverStations(const StationTable& table, std::span<const TrackCell> cells,
                     TrainRecords* train) {
  int32_t lowest_sign = kFirstSignSlot + 1;
  for (const auto& [slot, cell] : SignSlots(table, cells)) {
    if (slot >= 1 && slot <= kFirstSignSlot) lowest_sign = std::min<int32_t>(lowest_sign, slot);
  }
  int32_t last = 0;
  for (int32_t slot = 1; slot < lowest_sign; ++slot) {
    if (!(table.slots[static_cast<size_t>(slot)] == StationRecord{})) last = slot;
  }
  constexpr int32_t kSecondsPerHour = 3600, kSecondsPerMinute = 60;
  for (int32_t slot = 1; slot <= last; ++slot) {
    const StationRecord& r = table.slots[static_cast<size_t>(slot)];
    TrainRecords::Station s{};
    s.position = r.position;
    s.kind = r.kind;
    const int64_t before = int64_t{r.position} - r.start;
    const bool centred = !IsPlatformEnd(r.kind) && !IsThroughStation(r.kind);
    const int64_t length = centred ? 2 * before : before;
    s.length = FitsLong(length) ? static_cast<int32_t>(length) : 0;
    s.byte_1 = r.byte_1;
    s.byte_5 = r.byte_5;
    s.byte_4 = ExtensionFlag(r, s.length, slot == 1);
    s.word_1 = r.word_1;
    s.word_2 = r.word_2;
    s.byte_2 = r.byte_2;
    s.word_3 = r.word_3;
    s.word_4 = r.word_4;
    s.word_5 = r.word_5;
    s.byte_3 = r.byte_3;
    s.hours = r.time_s / kSecondsPerHour;
    s.minutes = r.time_s % kSecondsPerHour / kSecondsPerMinute;
    s.seconds = r.time_s % kSecondsPerMinute;
    s.name = r.name;
    train->stations.push_back(s);
  }
}

// The slowdown at start cell s ending in cell `end`. A start in cell 31
// with its warning board in cell 7 lies past 1500 m: written at 1501.
TrainRecords::Slowdown RecoverSlowdown(std::span<const TrackCell> cells, int64_t s,
                                       int64_t end) {
  constexpr int64_t kFirstBoardCells = 25;  // round((x - 1200) / 50)
  constexpr int64_t kLastCellWithoutWarning = 31;
  constexpr int32_t kFirstPositionWithWarning = 1501;
  const TrackCell start = ObjectCell(cells, s);
  const int64_t n = static_cast<int64_t>(cells.size());
  TrainRecords::Slowdown d{};
  d.x = PositionOfCell(s);
  // A start a station's end marker replaced keeps its speed in its warning
  // board alone.
  const bool replaced = start.kind == kKindStationEnd;
  d.v = replaced ? cells[static_cast<size_t>(s - kWarningCells)].value_a : start.value_a;
  d.f_tt = start.value_c;
  d.d_v = start.value_b;
  const auto is_kind = [&](int64_t i, uint8_t kind) {
    return i >= 0 && i < n && cells[static_cast<size_t>(i)].kind == kind;
  };
  if (s == kLastCellWithoutWarning && is_kind(s - kWarningCells, kKindSlowdownWarning))
    d.x = kFirstPositionWithWarning;
  d.l = static_cast<int32_t>(PositionOfCell(end) - int64_t{d.x});
  const int64_t board = s - kFirstBoardCells;
  d.f_ta = is_kind(board, kKindApproachBoard) && cells[static_cast<size_t>(board)].value_a == 1;
  // A d_v that is not 0 numbers the approach boards' value_b too; one whose
  // low 16 bits are 0 leaves 0 in the slowdown's own cells: the value before
  // that wrap gives both.
  if (d.f_ta && d.d_v == 0 && cells[static_cast<size_t>(board)].value_b == 1)
    d.d_v = static_cast<int32_t>(kWrap16Step);
  return d;
}

// Each slowdown start's end cell, in start order: an end not taken by
// another start, with the start's values, before the next start with those
// values; for the starts left, one with its values before it (a slowdown
// written end first); for those still left, any end before the next start
// (the values of an end that has none); else its own cell (a length within
// the cell: the start overwrote its end). Ends with a start's values go
// first, so that an end written before its start is not taken by an
// earlier start that lost its own.
std::vector<int64_t> SlowdownEnds(std::span<const TrackCell> cells,
                                  const std::vector<int64_t>& starts) {
  const int64_t n = static_cast<int64_t>(cells.size());
  std::vector<bool> taken(cells.size(), false);
  const auto same = [&](int64_t a, int64_t b) {
    const TrackCell x = ObjectCell(cells, a), y = ObjectCell(cells, b);
    return x.value_a == y.value_a && x.value_b == y.value_b && x.value_c == y.value_c;
  };
  const auto free_end = [&](int64_t e) {
    return cells[static_cast<size_t>(e)].kind == kKindSlowdownEnd && !taken[static_cast<size_t>(e)];
  };
  std::vector<int64_t> ends(starts.size(), -1);
  const auto take = [&](size_t k, int64_t e) {
    ends[k] = e;
    taken[static_cast<size_t>(e)] = true;
  };
  for (size_t k = 0; k < starts.size(); ++k) {
    const int64_t s = starts[k];
    int64_t next_same = n;
    for (size_t j = k + 1; j < starts.size() && next_same == n; ++j) {
      if (same(starts[j], s)) next_same = starts[j];
    }
    for (int64_t e = s + 1; e < next_same && ends[k] < 0; ++e) {
      if (free_end(e) && same(e, s)) take(k, e);
    }
  }
  for (size_t k = 0; k < starts.size(); ++k) {
    for (int64_t e = starts[k] - 1; e >= 0 && ends[k] < 0; --e) {
      if (free_end(e) && same(e, starts[k])) take(k, e);
    }
  }
  for (size_t k = 0; k < starts.size(); ++k) {
    const int64_t next = k + 1 < starts.size() ? starts[k + 1] : n;
    for (int64_t e = starts[k] + 1; e < next && ends[k] < 0; ++e) {
      if (free_end(e)) take(k, e);
    }
    if (ends[k] < 0) take(k, starts[k]);
  }
  return ends;
}

// The signal at cell c, with `shift` tens moved from rapp to its aspect.
// Its aspect (sx x 3 + dx) is the units of value_d, unless the countdown
// marks say another: then as many tens move from rapp to the aspect as it
// takes (FindSignalAspect, or the order of the writers). A signal with a
// timing is of type sx = 2; a timing from 1 to 100 is written 256 higher
// (the text's 1 to 100 would be stored as 101).
TrainRecords::Signal RecoverSignal(std::span<const TrackCell> cells, int64_t c,
                                   int32_t shift) {
  constexpr int32_t kTimedType = 2;
  constexpr int32_t kRaisedTempo = 100;
  const TrackCell cell = ObjectCell(cells, c);
  TrainRecords::Signal g{};
  g.position = PositionOfCell(c);
  SplitTens(cell.value_a, &g.s1, &g.d1);
  SplitTens(cell.value_b, &g.s2, &g.d2);
  SplitTens(cell.value_c, &g.s3, &g.d3);
  int32_t aspect = 0;
  SplitTens(cell.value_d, &g.rapp, &aspect);
  aspect += 10 * shift;
  g.rapp -= shift;
  if (cell.timing != 0) {
    g.sx = kTimedType;
    g.dx = aspect - 3 * kTimedType;
    g.tempo = cell.timing <= kRaisedTempo ? cell.timing + 256 : cell.timing;
  } else if (aspect >= 0) {
    g.sx = aspect / 3;
    g.dx = aspect % 3;
  } else {
    g.dx = aspect;
  }
  return g;
}

}  // namespace

namespace {

// A slowdown as recovered, or a signal's cell and the tens its marks
// say move to its aspect, with whether the usual text writes it before the
// stations (a station or a later signal replaced some of it).
struct RecoveredSignal {
  int64_t cell;
  int32_t shift;
  bool before_stations;
};
struct RecoveredSlowdown {
  TrainRecords::Slowdown record;
  int64_t cell;
  bool before_stations;
};

bool InGrid(std::span<const TrackCell> cells, int64_t cell) {
  return cell >= 0 && cell < static_cast<int64_t>(cells.size());
}

// Where a writer's object cell holds a station's end marker: the marker
// replaced it.
int64_t ReplacedAt(std::span<const TrackCell> cells, int64_t cell) {
  return cells[static_cast<size_t>(cell)].kind == kKindStationEnd ? cell : -1;
}

// A station's writes as the train and service reader makes them: countdown
// marks 81 to 84 in the four cells before its end marker's cell (not for
// platform ends; none in cell 1 or before), then the end marker; neither
// for the unmarked kinds.
GridWriter StationWriter(std::span<const TrackCell> cells, const StationRecord& r) {
  constexpr int kMarks = 4;
  constexpr int kMarkBase = 80;
  GridWriter w;
  w.fixed = true;
  if (!IsMarkedStation(r.kind)) return w;
  const double end_cell = CellsIn(r.end);
  for (int i = 1; i <= kMarks && !IsPlatformEnd(r.kind); ++i) {
    const double q = end_cell - i - 1;
    if (q > 1 && InGrid(cells, RoundToInt(q)))
      w.mark_cells.push_back(RoundToInt(q));
  }
  std::vector<uint8_t> marks;
  for (size_t i = 1; i <= w.mark_cells.size(); ++i) marks.push_back(static_cast<uint8_t>(kMarkBase + i));
  w.mark_choices.push_back(marks);
  const double q = end_cell - 1;
  if (q > 1 && InGrid(cells, RoundToInt(q))) w.end_marker = RoundToInt(q);
  return w;
}

// A signal's countdown marks, every second cell before it (those before
// cell 0 left out), for each aspect its marks can give: its own shift
// first, then the others nearest value_d's units (FindSignalAspect's
// range).
GridWriter SignalWriter(std::span<const TrackCell> cells, const RecoveredSignal& g,
                        std::vector<int32_t>* shifts) {
  constexpr int kMarks = 4;
  constexpr int32_t kTensTried = 32;
  GridWriter w;
  for (int k = 1; k <= kMarks && g.cell - 2 * k >= 0; ++k) w.mark_cells.push_back(g.cell - 2 * k);
  shifts->push_back(g.shift);
  for (int32_t t = 0; t <= kTensTried; ++t) {
    for (const int32_t shift : {t, -t}) {
      if (std::find(shifts->begin(), shifts->end(), shift) == shifts->end())
        shifts->push_back(shift);
    }
  }
  const int32_t units = SignalUnits(cells, g.cell);
  for (const int32_t shift : *shifts) {
    std::vector<uint8_t> marks;
    for (int k = 1; k <= static_cast<int>(w.mark_cells.size()); ++k)
      marks.push_back(Low8(CountdownMarkOf(int64_t{units} + 10 * shift, k)));
    w.mark_choices.push_back(marks);
  }
  w.replaced_at = ReplacedAt(cells, g.cell);
  return w;
}

// The station records written before a writer, counted with the start of
// the stations' section as the first fixed writer, as the text places it.
// What stands between that start and the first station is written before
// the section.
int32_t AfterStations(int32_t fixed_before, int32_t stations) {
  if (fixed_before == 0 || (fixed_before == 1 && stations > 0)) return kBeforeStations;
  return fixed_before - 1 >= stations ? kAfterStations : fixed_before - 1;
}

// Puts the signals and slowdowns in the order that gives the grid's marks
// and end markers back, among the stations: in the usual text's order (those
// a station or a later signal replaced before the stations, the rest after
// them, each part in position order) wherever that gives them.
void OrderWriters(const StationTable& table, std::span<const TrackCell> cells,
                  const std::vector<RecoveredSignal>& signals,
                  const std::vector<RecoveredSlowdown>& slowdowns, TrainRecords* train) {
  enum class Is { kSignal, kSlowdown, kStation };
  std::vector<GridWriter> writers;
  std::vector<std::pair<Is, size_t>> what;
  std::vector<std::vector<int32_t>> shifts(signals.size());  // by choice
  const auto add_slowdowns = [&](bool before) {
    for (size_t i = 0; i < slowdowns.size(); ++i) {
      if (slowdowns[i].before_stations != before) continue;
      GridWriter w;
      w.replaced_at = ReplacedAt(cells, slowdowns[i].cell);
      writers.push_back(w);
      what.emplace_back(Is::kSlowdown, i);
    }
  };
  const auto add_signals = [&](bool before) {
    for (size_t i = 0; i < signals.size(); ++i) {
      if (signals[i].before_stations != before) continue;
      writers.push_back(SignalWriter(cells, signals[i], &shifts[i]));
      what.emplace_back(Is::kSignal, i);
    }
  };
  add_slowdowns(true);
  add_signals(true);
  // The start of the stations' section, then the stations in slot order.
  writers.push_back({});
  writers.back().fixed = true;
  what.emplace_back(Is::kStation, 0);
  const int32_t stations = static_cast<int32_t>(train->stations.size());
  for (int32_t slot = 1; slot <= stations; ++slot) {
    writers.push_back(StationWriter(cells, table.slots[static_cast<size_t>(slot)]));
    what.emplace_back(Is::kStation, slot);
  }
  add_slowdowns(false);
  add_signals(false);
  int32_t fixed_before = 0;
  const WritingOrder found = FindWritingOrder(cells, writers);
  for (const size_t w : found.order) {
    const auto [is, i] = what[w];
    const int32_t after = AfterStations(fixed_before, stations);
    if (is == Is::kStation) {
      ++fixed_before;
    } else if (is == Is::kSignal) {
      train->signals.push_back(RecoverSignal(cells, signals[i].cell, shifts[i][found.choice[w]]));
      train->signals.back().after_stations = after;
    } else {
      train->slowdowns.push_back(slowdowns[i].record);
      train->slowdowns.back().after_stations = after;
    }
  }
}

}  // namespace

TrainRecords RecoverTrainRecords(const StationTable& stations,
                                 std::span<const TrackCell> cells) {
  TrainRecords train;
  const StationRecord& route = stations.slots[kSlotTrainRoute];
  const StationRecord& repetition = stations.slots[kSlotRepetition];
  train.braked_mass = route.start;
  train.cars = route.position;
  train.sand = repetition.word_1;
  train.clock_hours = repetition.word_3;
  train.clock_minutes = repetition.word_4;
  train.clock_seconds = repetition.word_5;
  RecoverProfile(
      cells, &TrackCell::adhesion, [](int64_t code) { return code; }, &train.adhesions);
  RecoverProfile(cells, &TrackCell::speed_code, SpeedOfCode, &train.speeds);
  RecoverStations(stations, cells, &train);
  std::vector<int64_t> starts;
  std::vector<RecoveredSignal> signals;
  for (int64_t i = 0; i < static_cast<int64_t>(cells.size()); ++i) {
    const uint8_t kind = cells[static_cast<size_t>(i)].kind;
    if (kind == kKindSlowdownStart || IsReplacedSlowdownStart(cells, i)) starts.push_back(i);
    // A signal a station's end marker replaced comes before that station.
    const bool overwritten = IsOverwrittenSignal(cells, i);
    if (kind == kKindSignal || overwritten) {
      const SignalAspect found = FindSignalAspect(cells, i, SignalUnits(cells, i));
      signals.push_back({i, found.shift, found.held < found.in_grid || overwritten});
    }
  }
  const std::vector<int64_t> ends = SlowdownEnds(cells, starts);
  std::vector<RecoveredSlowdown> slowdowns;
  for (size_t k = 0; k < starts.size(); ++k) {
    slowdowns.push_back({RecoverSlowdown(cells, starts[k], ends[k]), starts[k],
                         cells[static_cast<size_t>(starts[k])].kind == kKindStationEnd});
  }
  OrderWriters(stations, cells, signals, slowdowns, &train);
  return train;
}

}  // namespace sc
