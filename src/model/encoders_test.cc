/*
 * Checks the track-grid encoders against exact grid contents: most tests run an encoder on a fresh
 * TrackGrid and compare the whole grid with one built by hand, so any stray write fails. Besides
 * changing the grid, each encoder returns a result with an error code, the taken cell when
 * placement fails, the runs of cells written, and values pairing what was asked with what the cell
 * stored after cutting to its width. Failure tests compare against a copy taken before the call,
 * which shows which errors come before any write and which come after some. MountainRanges carries
 * state from one MemoMontagna call to the next, so a range's type can depend on the range before
 * it.
 */
#include "model/encoders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "model/track_grid.h"

namespace sc {
namespace {

// The 32-bit limits push position arithmetic past int32 so that overflow code 25 can be reached.
constexpr int32_t kLongMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kLongMax = std::numeric_limits<int32_t>::max();

// The grid of a 40 km route: cells 0 to 940.
TrackGrid RouteGrid() { return TrackGrid(static_cast<int32_t>(GridUpperFor(40000))); }

// A signal with only the fields that vary in these tests.
SignalEncoded Signal(TrackGrid& grid, int32_t pos, int32_t sx, int32_t dx, int32_t tempo = 0) {
  // The other arguments are fixed at 4, 0, 0, 0, 3, 0, 0, so signals in these tests differ only in
  // position, sx, dx and time.
  return MemoSegnale(grid, pos, sx, 4, 0, 0, 0, dx, 3, 0, 0, tempo);
}

// --- what the encoders return ----------------------------------------------

// The cells written, in order, as runs: a signal's object cell and its four
// countdown marks walking back two cells apart; a slowdown's cells in the
// order warning, start, end, boards; a tunnel range's markers four apart.
TEST(EncodedTest, TheCellsWrittenComeBackAsRuns) {
  TrackGrid grid = RouteGrid();
  // At 1450 the signal's object lands in cell 30 and its countdown marks fall on 28, 26, 24 and
  // 22.
  const SignalEncoded signal = Signal(grid, 1450, 2, 1);
  ASSERT_EQ(signal.written.size(), 2u);
  EXPECT_EQ(signal.written[0].part, CellPart::kObject);
  EXPECT_EQ(signal.written[0].first, 30);
  EXPECT_EQ(signal.written[1].part, CellPart::kCountdown);
  EXPECT_EQ(signal.written[1].first, 28);
  EXPECT_EQ(signal.written[1].count, 4);
  EXPECT_EQ(signal.written[1].step, -2);

  // The slowdown at 16100, 250 m long, writes the warning at 299, the start at 323, the end at 328
  // and boards at 298 down to 295.
  const SlowdownEncoded slowdown = MemoRallentamento(grid, 16100, 100, 250, 1, 1, 10);
  ASSERT_EQ(slowdown.code, 0);
  std::vector<int64_t> cells;
  for (size_t i = 0; i < slowdown.written.size(); ++i) {
    const CellRun& r = slowdown.written[i];
    // Expands each run into its cells, first plus n times step, so the list shows the order of
    // writing.
    for (int64_t n = 0; n < r.count; ++n) cells.push_back(r.first + n * r.step);
  }
  EXPECT_EQ(cells, (std::vector<int64_t>{299, 323, 328, 298, 297, 296, 295}));

  MountainRanges ranges;
  // A type 12 range from 1150 to 1450 covers cells 23 to 28, six cells, with its marker in cell
  // 26, the fourth.
  const MountainEncoded tunnel = MemoMontagna(grid, ranges, 1150, 1450, 12);
  ASSERT_EQ(tunnel.written.size(), 2u);
  EXPECT_EQ(tunnel.written[0].part, CellPart::kMountain);
  EXPECT_EQ(tunnel.written[0].first, 23);
  EXPECT_EQ(tunnel.written[0].count, 6);
  EXPECT_EQ(tunnel.written[1].part, CellPart::kObject);
  EXPECT_EQ(tunnel.written[1].first, 26);
  EXPECT_EQ(tunnel.written[1].count, 1);
}

// Many runs spill from the in-place store without losing their order.
TEST(EncodedTest, ManyRunsKeepTheirOrder) {
  CellRuns runs;
  // Each run's first cell equals its index, so reading first back shows whether the order
  // survived.
  for (int64_t i = 0; i < 20; ++i) runs.Add(i % 2 ? CellPart::kObject : CellPart::kMountain, i, 1);
  ASSERT_EQ(runs.size(), 20u);
  for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].first, static_cast<int64_t>(i));
}

// A taken cell comes back with the code that names it; a sign or an
// abbattimento writes its one cell; the values cut come back with what
// was stored.
TEST(EncodedTest, TakenCellsAndCutValues) {
  TrackGrid grid = RouteGrid();
  // A sign at 1100 lands in cell 23 with its value in value_a.
  ASSERT_EQ(EncodeSign(grid, 1100, 80).code, 0);
  EXPECT_EQ(grid.at(23).kind, kKindSign);
  EXPECT_EQ(grid.at(23).value_a, 80);
  // A second sign on the same cell fails and names cell 23 as the one taken.
  const Encoded sign_again = EncodeSign(grid, 1100, 79);
  EXPECT_EQ(sign_again.code, kErrSignCellTaken);
  EXPECT_EQ(sign_again.taken_cell, 23);
  const AbbattimentoEncoded on_sign = EncodeAbbattimento(grid, 1150, 5);  // profile cell 23
  EXPECT_EQ(on_sign.code, kErrAbbattimentoCellTaken);
  EXPECT_EQ(on_sign.taken_cell, 23);

  // 70000 does not fit in 16 bits and is stored as 70000 - 65536 = 4464.
  const AbbattimentoEncoded wrapped = EncodeAbbattimento(grid, 2000, 70000);
  EXPECT_TRUE(wrapped.value.cut());
  EXPECT_EQ(wrapped.value.stored, 4464);
  EXPECT_EQ(grid.at(40).value_a, 4464);
  // A negative value is cut, and the cell is written with the kind kept for a zero value rather
  // than with the number.
  const AbbattimentoEncoded negative = EncodeAbbattimento(grid, 3000, -3);
  EXPECT_TRUE(negative.value.cut());
  EXPECT_EQ(grid.at(60).kind, kKindAbbattimentoZero);
  // Zero fits as it is, so nothing is cut.
  EXPECT_FALSE(EncodeAbbattimento(grid, 4000, 0).value.cut());

  const BoardEncoded board = MemoIndicatoriVMax(grid, 900, 120, 0, 130, 3277, 115, 7, 125, 0);
  EXPECT_FALSE(board.speeds[0].cut());  // 115 / 5 + 2400 = 2423
  EXPECT_TRUE(board.speeds[1].cut());   // 7 / 5 = 1.4, stored 1
  EXPECT_EQ(board.speeds[1].stored, 1);
  EXPECT_TRUE(board.stripes.cut());  // 32770 in 16 bits
  EXPECT_EQ(board.stripes.stored, -32766);
  EXPECT_EQ(grid.at(19).value_d, -32766);
}

// --- memo_segnale -----------------------------------------------------------

TEST(MemoSegnaleTest, WorkedExampleWritesSignalAndFourCountdownMarks) {
  TrackGrid grid = RouteGrid();
  ASSERT_EQ(MemoSegnale(grid, 1450, 2, 4, 0, 0, 0, 1, 3, 0, 0, 0).code, 0);

  TrackGrid expected = RouteGrid();
  // value_a 43 is 4 * 10 + 3 and value_d 7 is 0 * 10 + 2 * 3 + 1; the marks carry 7 * 10 plus 1 to
  // 4, nearest first.
  expected.at(30) = TrackCell{.kind = 1, .value_a = 43, .value_d = 7};
  expected.at(28).countdown = 71;
  expected.at(26).countdown = 72;
  expected.at(24).countdown = 73;
  expected.at(22).countdown = 74;
  EXPECT_EQ(grid, expected);
}

// The time is kept only by a timed signal (sx 2): the result says how it was
// raised and cut, and an untimed signal reports no time at all.
TEST(MemoSegnaleTest, TempoIsRaisedToAHundredAndOneAndStoredLowByteWhenSxIsTwo) {
  struct Case {
    int32_t sx;
    int32_t tempo_in;
    int32_t tempo_out;  // the time kept (0: not kept)
    uint8_t timing;
  };
  // Times from 1 to 100 are raised to 101; 0 and negatives are not raised; timing keeps the low
  // byte, so 300 gives 300 - 256 = 44 and -5 gives -5 + 256 = 251.
  const Case cases[] = {
      {2, 50, 101, 101},  {2, 1, 101, 101},  {2, 100, 101, 101}, {2, 101, 101, 101},
      {2, 240, 240, 240}, {2, 300, 300, 44}, {2, 0, 0, 0},       {2, -5, -5, 251},
      {1, 50, 0, 0},      {3, 240, 0, 0},
  };
  for (const Case& c : cases) {
    TrackGrid grid = RouteGrid();
    const SignalEncoded r = Signal(grid, 1450, c.sx, 0, c.tempo_in);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.time.stored, c.tempo_out) << "sx " << c.sx << " tempo " << c.tempo_in;
    // A time counts as cut only when sx is 2 and it was raised; -5 and 300 are kept whole, so they
    // are not.
    EXPECT_EQ(r.time.cut(), c.tempo_out != c.tempo_in && c.sx == 2) << c.tempo_in;
    EXPECT_EQ(r.timing.stored, c.timing) << "sx " << c.sx << " tempo " << c.tempo_in;
    EXPECT_EQ(grid.at(30).timing, c.timing) << "sx " << c.sx << " tempo " << c.tempo_in;
  }
}

TEST(MemoSegnaleTest, ReplacesMountainMarkerButNotAnObject) {
  TrackGrid grid = RouteGrid();
  grid.at(30).kind = kKindMountainMarker;
  grid.at(30).mountain = 2;
  ASSERT_EQ(Signal(grid, 1450, 2, 1).code, 0);
  // The signal replaces the marker's kind but keeps the mountain value the marker left.
  EXPECT_EQ(grid.at(30).kind, kKindSignal);
  EXPECT_EQ(grid.at(30).mountain, 2);

  TrackGrid taken = RouteGrid();
  taken.at(30).kind = kKindMaxSpeedBoard;
  const TrackGrid before = taken;
  const SignalEncoded r = Signal(taken, 1450, 2, 1, 50);
  // A max-speed board already in cell 30 makes the signal fail with 16, with no cells written and
  // the grid unchanged.
  EXPECT_EQ(r.code, 16);
  EXPECT_EQ(r.taken_cell, 30);
  EXPECT_EQ(r.written.size(), 0u);
  EXPECT_EQ(taken, before);
}

TEST(MemoSegnaleTest, CountdownMarksGoOntoAnyKindWithoutTouchingOtherFields) {
  TrackGrid grid = RouteGrid();
  grid.at(28) = TrackCell{.kind = kKindMaxSpeedBoard, .value_a = 2423, .countdown = 9};
  ASSERT_EQ(Signal(grid, 1450, 2, 1).code, 0);
  // The countdown mark replaces the 9 that was there; the board's kind and value stay.
  EXPECT_EQ(grid.at(28), (TrackCell{.kind = kKindMaxSpeedBoard, .value_a = 2423, .countdown = 71}));
}

TEST(MemoSegnaleTest, PackingWrapsTo16BitsAndCountdownTo8Bits) {
  TrackGrid grid = RouteGrid();
  // sx * 3 + dx = 27: countdown 271..274 wraps to 15..18.
  ASSERT_EQ(MemoSegnale(grid, 1450, 9, 4000, -4000, 3277, 3276, 0, 0, 0, 7, 0).code, 0);
  EXPECT_EQ(grid.at(30).value_a, -25536);  // 40000
  EXPECT_EQ(grid.at(30).value_b, 25536);   // -40000
  EXPECT_EQ(grid.at(30).value_c, -32759);  // 32777
  EXPECT_EQ(grid.at(30).value_d, -32749);  // 32760 + 27 = 32787
  // 271 does not fit in 8 bits and is stored as 271 - 256 = 15; 274 likewise becomes 18.
  EXPECT_EQ(grid.at(28).countdown, 15);
  EXPECT_EQ(grid.at(22).countdown, 18);
}

TEST(MemoSegnaleTest, CountdownMarksBeforeCellZeroAreSkipped) {
  // TrackGrid(20) holds cells 0 to 20; cell 21 is outside it, as the next test shows.
  TrackGrid grid(20);
  ASSERT_EQ(Signal(grid, 150, 2, 1).code, 0);  // cell 4: marks on 2, 0, -2, -4

  TrackGrid expected(20);
  expected.at(4) = TrackCell{.kind = 1, .value_a = 43, .value_d = 7};
  expected.at(2).countdown = 71;
  expected.at(0).countdown = 72;
  EXPECT_EQ(grid, expected);
}

TEST(MemoSegnaleTest, SignalBeyondTheGridFailsWithItsOwnCode) {
  TrackGrid grid(20);
  const TrackGrid before = grid;
  // Both a cell past the end and one before 0 fail with 16 and leave the grid unchanged.
  EXPECT_EQ(Signal(grid, 1000, 2, 1).code, 16);  // cell 21
  EXPECT_EQ(Signal(grid, -100, 2, 1).code, 16);  // cell -1
  EXPECT_EQ(grid, before);
}

// --- memo_indicatori_v_max --------------------------------------------------

TEST(MemoIndicatoriVMaxTest, WorkedExamplePacksSpeedsAndStripes) {
  TrackGrid grid = RouteGrid();
  ASSERT_EQ(MemoIndicatoriVMax(grid, 900, 120, 130, 140, 0, 115, 125, 130, 0).code, 0);
  TrackGrid expected = RouteGrid();
  // Each speed packs as the first speed times 20 plus the second over 5: 120 * 20 + 115 / 5 =
  // 2423, 130 * 20 + 125 / 5 = 2625, 140 * 20 + 130 / 5 = 2826.
  expected.at(19) = TrackCell{.kind = 6, .value_a = 2423, .value_b = 2625, .value_c = 2826};
  EXPECT_EQ(grid, expected);
}

TEST(MemoIndicatoriVMaxTest, RoundsToNearestAndWrapsTo16Bits) {
  TrackGrid grid = RouteGrid();
  // 7 / 5 = 1.4 -> 1; 8 / 5 + 20 = 21.6 -> 22; 2000 * 20 - 8 / 5 = 39998.4 -> 39998.
  ASSERT_EQ(MemoIndicatoriVMax(grid, 900, 0, 1, 2000, 3, 7, 8, -8, 2).code, 0);
  EXPECT_EQ(grid.at(19).value_a, 1);
  EXPECT_EQ(grid.at(19).value_b, 22);
  // 39998 exceeds 32767, so it is stored as 39998 - 65536 = -25538.
  EXPECT_EQ(grid.at(19).value_c, 39998 - 65536);
  // value_d is 3 * 10 + 2, packed like the 32770 above.
  EXPECT_EQ(grid.at(19).value_d, 32);
}

TEST(MemoIndicatoriVMaxTest, TakenOrOutsideCellFailsWith21) {
  TrackGrid grid(20);
  grid.at(19).kind = kKindSignal;
  const TrackGrid before = grid;
  // Cell 19 already holds a signal; the next call falls on cell 21, past the grid's end; both give
  // 21 and leave the grid unchanged.
  EXPECT_EQ(MemoIndicatoriVMax(grid, 900, 120, 130, 140, 0, 115, 125, 130, 0).code, 21);
  EXPECT_EQ(MemoIndicatoriVMax(grid, 1000, 120, 130, 140, 0, 115, 125, 130, 0).code, 21);
  EXPECT_EQ(grid, before);
}

// --- memo_rallentamento -----------------------------------------------------

TEST(MemoRallentamentoTest, WorkedExampleAt16100) {
  TrackGrid grid = RouteGrid();
  ASSERT_EQ(MemoRallentamento(grid, 16100, 100, 250, 1, 1, 10).code, 0);

  TrackGrid expected = RouteGrid();
  // The warning is kind 4, the start kind 3 and the end kind 2; the four boards below 299 are kind
  // 5, each holding its distance in value_a and value_b.
  expected.at(299) = TrackCell{.kind = 4, .value_a = 100, .value_b = 10};
  expected.at(323) = TrackCell{.kind = 3, .value_a = 100, .value_b = 10, .value_c = 1};
  expected.at(328) = TrackCell{.kind = 2, .value_a = 100, .value_b = 10, .value_c = 1};
  for (int16_t i = 1; i <= 4; ++i) {
    expected.at(299 - i) = TrackCell{.kind = 5, .value_a = i, .value_b = i};
  }
  EXPECT_EQ(grid, expected);
}

TEST(MemoRallentamentoTest, ZeroDvLeavesValueBAndNoBoardsWithoutFta) {
  TrackGrid grid = RouteGrid();
  grid.at(299).value_b = 77;  // a dash field keeps what the cell held
  // With d_v 0 the warning keeps the 77 already in value_b, and without the boards' flag no boards
  // are written.
  ASSERT_EQ(MemoRallentamento(grid, 16100, 60, 250, 0, 0, 0).code, 0);

  TrackGrid expected = RouteGrid();
  expected.at(299) = TrackCell{.kind = 4, .value_a = 60, .value_b = 77};
  expected.at(323) = TrackCell{.kind = 3, .value_a = 60};
  expected.at(328) = TrackCell{.kind = 2, .value_a = 60};
  EXPECT_EQ(grid, expected);
}

TEST(MemoRallentamentoTest, DvStoresItsLow16Bits) {
  TrackGrid grid = RouteGrid();
  // Only the low 16 bits of 65536 + 10 are stored, which is 10.
  ASSERT_EQ(MemoRallentamento(grid, 16100, 100, 250, 1, 1, 65536 + 10).code, 0);
  EXPECT_EQ(grid.at(323).value_b, 10);
  EXPECT_EQ(grid.at(298).value_b, 1);  // d_v is non-zero as a whole
}

TEST(MemoRallentamentoTest, AtOrBefore1500NoWarningNorBoards) {
  // At 1500 and below, the slowdown writes only its start and end cells.
  for (int32_t x : {1500, 300}) {
    TrackGrid grid = RouteGrid();
    ASSERT_EQ(MemoRallentamento(grid, x, 30, 250, 1, 1, 10).code, 0) << x;
    TrackGrid expected = RouteGrid();
    const int64_t s = CellOf(x);
    const int64_t e = CellOf(x + 250);
    expected.at(s) = TrackCell{.kind = 3, .value_a = 30, .value_b = 10, .value_c = 1};
    expected.at(e) = TrackCell{.kind = 2, .value_a = 30, .value_b = 10, .value_c = 1};
    EXPECT_EQ(grid, expected) << x;
  }
}

TEST(MemoRallentamentoTest, ChecksCellsInOrderAndStopsAtTheFirstTaken) {
  struct Case {
    std::vector<int64_t> taken;
    int32_t code;
  };
  // Warning 299 (17), start 323 (18), end 328 (19), checked in that order.
  const Case cases[] = {
      {{299, 323, 328}, 17}, {{323, 328}, 18}, {{328}, 19}, {{299}, 17}, {{323}, 18},
  };
  for (const Case& c : cases) {
    TrackGrid grid = RouteGrid();
    for (int64_t i : c.taken) grid.at(i).kind = kKindSign;
    const TrackGrid before = grid;
    EXPECT_EQ(MemoRallentamento(grid, 16100, 100, 250, 1, 1, 10).code, c.code) << c.taken[0];
    EXPECT_EQ(grid, before) << c.taken[0];
  }
}

TEST(MemoRallentamentoTest, TakenApproachBoardFailsWith20AfterPlacingTheSlowdown) {
  TrackGrid grid = RouteGrid();
  grid.at(295).kind = kKindSignal;  // the farthest board
  // The warning, start and end are written before the boards are checked; the board cells are
  // checked before any board is written, so none of 296 to 298 is written.
  EXPECT_EQ(MemoRallentamento(grid, 16100, 100, 250, 1, 1, 10).code, 20);

  TrackGrid expected = RouteGrid();
  expected.at(295).kind = kKindSignal;
  expected.at(299) = TrackCell{.kind = 4, .value_a = 100, .value_b = 10};
  expected.at(323) = TrackCell{.kind = 3, .value_a = 100, .value_b = 10, .value_c = 1};
  expected.at(328) = TrackCell{.kind = 2, .value_a = 100, .value_b = 10, .value_c = 1};
  EXPECT_EQ(grid, expected);
}

TEST(MemoRallentamentoTest, CellsBeyondTheGridFailWithTheirOwnCode) {
  struct Case {
    int32_t x;
    int32_t l;
    int32_t code;
  };
  // Grid 0..340: start 323, end 328 fit; a longer slowdown ends beyond.
  const Case cases[] = {
      {16100, 1000, 19},  // end cell 343
      {17000, 100, 18},   // start cell 341
      {18300, 100, 17},   // warning cell 343
  };
  for (const Case& c : cases) {
    // TrackGrid(340) holds cells 0 to 340; 341 and 343 are outside it.
    TrackGrid grid(340);
    const TrackGrid before = grid;
    EXPECT_EQ(MemoRallentamento(grid, c.x, 100, c.l, 1, 1, 10).code, c.code) << c.x;
    EXPECT_EQ(grid, before) << c.x;
  }
}

TEST(MemoRallentamentoTest, LongOverflowReturns25BeforeAnyWrite) {
  struct Case {
    int32_t x;
    int32_t l;
  };
  // The second and third cases add past kLongMax, 16100 + kLongMax and kLongMax - 10 + 11; the
  // first starts just above kLongMin.
  const Case cases[] = {{kLongMin + 1199, 100}, {16100, kLongMax}, {kLongMax - 10, 11}};
  for (const Case& c : cases) {
    TrackGrid grid = RouteGrid();
    const TrackGrid before = grid;
    // Overflow is found before any cell is written, so the grid is unchanged.
    EXPECT_EQ(MemoRallentamento(grid, c.x, 100, c.l, 1, 1, 10).code, 25) << c.x << " " << c.l;
    EXPECT_EQ(grid, before);
  }
}

// --- memo_montagna ----------------------------------------------------------

TEST(MemoMontagnaTest, TunnelRangeMarksEveryFourthFreeCell) {
  TrackGrid grid = RouteGrid();
  MountainRanges ranges;
  ASSERT_EQ(MemoMontagna(grid, ranges, 1150, 1450, 12).code, 0);

  TrackGrid expected = RouteGrid();
  for (int i = 23; i <= 28; ++i) expected.at(i).mountain = 2;
  expected.at(26).kind = kKindMountainMarker;
  EXPECT_EQ(grid, expected);
  EXPECT_EQ(ranges.count(), 1);
  // Ranges are counted from 1 in starts and ends, so the first range sits at index 1.
  EXPECT_EQ(ranges.starts[1], 1150);
  EXPECT_EQ(ranges.ends[1], 1450);
}

TEST(MemoMontagnaTest, MarkerNeverReplacesAnObjectAndPlainRangesPlaceNone) {
  TrackGrid grid = RouteGrid();
  grid.at(26).kind = kKindMaxSpeedBoard;
  MountainRanges ranges;
  ASSERT_EQ(MemoMontagna(grid, ranges, 1150, 1450, 12).code, 0);
  // The marker does not replace the board, though the cell still takes the range's mountain value.
  EXPECT_EQ(grid.at(26).kind, kKindMaxSpeedBoard);
  EXPECT_EQ(grid.at(26).mountain, 2);

  TrackGrid plain = RouteGrid();
  MountainRanges plain_ranges;
  // Type 7 writes mountain 7 with no marker, where type 12 wrote 2 and a marker.
  ASSERT_EQ(MemoMontagna(plain, plain_ranges, 1150, 1450, 7).code, 0);
  EXPECT_EQ(plain.at(26).kind, kKindFree);
  EXPECT_EQ(plain.at(26).mountain, 7);
}

TEST(MemoMontagnaTest, RangeCloseAfterThePreviousGetsTypeThree) {
  struct Case {
    int32_t start;
    int64_t first;  // round(start / 50)
    int32_t tipo;
    uint8_t mountain;
    bool marker;  // cell first + 3 becomes kind 11
  };
  // Previous range ends at 1450.
  const Case cases[] = {
      {1600, 32, 5, 3, false},  // 150 m after: joined
      {1601, 32, 5, 5, false},  // 151 m after: its own type
      {1500, 30, 14, 3, true},  // joined, the tunnel flag stays
      {1000, 20, 6, 3, false},  // overlapping counts as close
  };
  for (const Case& c : cases) {
    TrackGrid grid = RouteGrid();
    MountainRanges ranges;
    // The first range ends at 1450, which the second range is measured against.
    ASSERT_EQ(MemoMontagna(grid, ranges, 1150, 1450, 2).code, 0);
    ASSERT_EQ(MemoMontagna(grid, ranges, c.start, 3000, c.tipo).code, 0);
    EXPECT_EQ(grid.at(c.first).mountain, c.mountain) << c.start;
    EXPECT_EQ(grid.at(c.first + 3).kind == kKindMountainMarker, c.marker) << c.start;
    // A range joined to the previous one is still recorded as its own entry.
    EXPECT_EQ(ranges.count(), 2);
  }
}

TEST(MemoMontagnaTest, EmptyRangeIsRecordedButWritesNothing) {
  TrackGrid grid = RouteGrid();
  MountainRanges ranges;
  ASSERT_EQ(MemoMontagna(grid, ranges, 1000, 1000, 12).code, 0);  // first 20 > last 19
  EXPECT_EQ(grid, RouteGrid());
  EXPECT_EQ(ranges.count(), 1);
}

TEST(MemoMontagnaTest, CellsOutsideTheGridAreSkippedButCounted) {
  // Cells 0 to 30 only; range cells outside them are counted toward the fourth-cell marker but not
  // written.
  TrackGrid grid(30);
  MountainRanges ranges;
  // Cells -4..5: the 4th (cell -1) is skipped, the 8th (cell 3) is marked.
  ASSERT_EQ(MemoMontagna(grid, ranges, -200, 300, 11).code, 0);
  // Cells 24..39: written up to 30, the 4th is cell 27.
  ASSERT_EQ(MemoMontagna(grid, ranges, 1200, 2000, 11).code, 0);

  TrackGrid expected(30);
  for (int i = 0; i <= 5; ++i) expected.at(i).mountain = 1;
  for (int i = 24; i <= 30; ++i) expected.at(i).mountain = 1;
  expected.at(3).kind = kKindMountainMarker;
  expected.at(27).kind = kKindMountainMarker;
  EXPECT_EQ(grid, expected);
}

TEST(MemoMontagnaTest, ListGrowsBeyondEightyRanges) {
  TrackGrid grid = RouteGrid();
  MountainRanges ranges;
  for (int i = 0; i < 100; ++i) {
    // Ranges 400 m apart, 100 m long, so none joins the one before.
    ASSERT_EQ(MemoMontagna(grid, ranges, i * 400, i * 400 + 100, 1).code, 0);
  }
  EXPECT_EQ(ranges.count(), 100);
  // Indexes start at 1, so the hundredth range is at index 100, starting at 99 * 400.
  EXPECT_EQ(ranges.starts[100], 99 * 400);
}

TEST(MemoMontagnaTest, GapOverflowReturns25BeforeAnyWrite) {
  TrackGrid grid = RouteGrid();
  MountainRanges ranges;
  ASSERT_EQ(MemoMontagna(grid, ranges, 1150, 1450, 2).code, 0);
  const TrackGrid before = grid;
  // The gap from the previous end, 1450, to kLongMin does not fit in 32 bits, so the call fails
  // before writing and the range is not recorded.
  EXPECT_EQ(MemoMontagna(grid, ranges, kLongMin, 100, 2).code, 25);
  EXPECT_EQ(grid, before);
  EXPECT_EQ(ranges.count(), 1);
}

// --- minimo -----------------------------------------------------------------

TEST(MinimoTest, SmallerOfTwoFirstOnATie) {
  EXPECT_EQ(Minimo(180, 200), 180);
  EXPECT_EQ(Minimo(180, 90), 90);
  EXPECT_EQ(Minimo(int16_t{-3}, int16_t{-3}), -3);
  // The same template works for ints, int16_t and doubles.
  EXPECT_EQ(Minimo(2.5, 1.5), 1.5);
}

TEST(EncodersTest, BoardSpeedsReadBackAsPacked) {
  struct Case {
    int32_t s, d;
  };
  for (const Case c : {Case{0, 0}, Case{4, 60}, Case{14, 95}, Case{-3, 0}, Case{-3, 35}}) {
    // Each pair packs into one value and unpacks to the same pair.
    const BoardSpeeds back = UnpackBoardSpeeds(PackBoardSpeeds(c.s, c.d));
    EXPECT_EQ(back.s, c.s) << c.s << "," << c.d;
    EXPECT_EQ(back.d, c.d) << c.s << "," << c.d;
  }
  // A wrapped or hand-made value still reads back to a pair that packs to it.
  EXPECT_EQ(UnpackBoardSpeeds(-41).s, -3);
  EXPECT_EQ(UnpackBoardSpeeds(-41).d, 95);
}

}  // namespace
}  // namespace sc
