#include "present/cell_legend.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/track_grid.h"
#include "present/axis_steps.h"

namespace sc {
namespace {

// Every kind the compiler writes has one name, and every field a kind's
// meanings name is a value field; a kind no row names is called by number.
TEST(CellLegend, NamesEveryKindOnceAndOnlyValueFields) {
  const std::set<std::string> value_fields(CellValueFields().begin(), CellValueFields().end());
  std::set<int> kinds;
  std::set<std::string> names;
  for (const CellKindMeaning& k : CellKinds()) {
    EXPECT_TRUE(kinds.insert(k.kind).second) << int{k.kind};
    EXPECT_TRUE(names.insert(k.name).second) << k.name;
    for (const CellFieldMeaning& f : k.fields) EXPECT_EQ(value_fields.count(f.field), 1u) << f.field;
  }
  for (uint8_t kind : {kKindFree, kKindSignal, kKindSlowdownEnd, kKindSlowdownStart,
                       kKindSlowdownWarning, kKindApproachBoard, kKindMaxSpeedBoard,
                       kKindStationEnd, kKindMountainMarker, kKindMarker, kKindAbbattimentoZero,
                       kKindSign}) {
    EXPECT_EQ(kinds.count(kind), 1u) << int{kind};
  }
  EXPECT_EQ(CellKindName(kKindFree), "free");
  EXPECT_EQ(CellKindName(9), "kind 9");
  EXPECT_STREQ(PaletteColourOf("station"), "#1f4e9c");
  EXPECT_STREQ(PaletteColourOf("no such use"), "");
}

// The steps the page chooses from are exactly NiceStep's answers, rising.
TEST(AxisSteps, ThePagesStepsAreNiceStepsAnswers) {
  EXPECT_EQ(NiceStep(0.5), 1);
  EXPECT_EQ(NiceStep(7), 5);
  EXPECT_EQ(NiceStep(19.9), 10);
  EXPECT_EQ(NiceStep(2000), 2000);
  const std::vector<double> steps = NiceSteps();
  ASSERT_EQ(steps.front(), 1);
  EXPECT_EQ(steps.back(), 5e9);
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(NiceStep(steps[i]), steps[i]);
    if (i > 0) {
      EXPECT_LT(steps[i - 1], steps[i]);
      // Nothing NiceStep gives lies between two neighbours.
      EXPECT_EQ(NiceStep(steps[i] - 1e-6 * steps[i]), steps[i - 1]);
    }
  }
}

}  // namespace
}  // namespace sc
