#include "results/result_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace quarn {
namespace {

RowFacts FileOfSize(double bytes, bool hidden = false, bool readOnly = false, bool system = false) {
  RowFacts facts;
  facts.hidden = hidden;
  facts.readOnly = readOnly;
  facts.system = system;
  facts.sizeBytes = bytes;
  return facts;
}

// Conditions with one size condition.
FilterConditions WithSize(SizeComparison comparison, double value, SizeUnit unit) {
  FilterConditions conditions;
  conditions.sizes.push_back(SizeCondition{comparison, value, unit});
  return conditions;
}

TEST(ResultFilterTest, EverySizeConditionMustHold) {
  EXPECT_TRUE(PassesFilter(FilterConditions{}, FileOfSize(-1)));  // no condition on
  EXPECT_FALSE(PassesFilter(WithSize(SizeComparison::kAtLeast, 1, SizeUnit::kMb), FileOfSize(10)));
  FilterConditions range = WithSize(SizeComparison::kAtLeast, 1, SizeUnit::kMb);
  range.sizes.push_back(SizeCondition{SizeComparison::kAtMost, 2, SizeUnit::kMb});
  EXPECT_FALSE(PassesFilter(range, FileOfSize(1048575)));
  EXPECT_TRUE(PassesFilter(range, FileOfSize(1048576)));
  EXPECT_TRUE(PassesFilter(range, FileOfSize(2097152)));
  EXPECT_FALSE(PassesFilter(range, FileOfSize(2097153)));
}

TEST(ResultFilterTest, EveryCheckedAttributeMustHold) {
  struct Case {
    bool hidden, readOnly, system;  // boxes checked
    bool fileHidden, fileReadOnly, fileSystem;
    bool passes;
  };
  const Case cases[] = {
      {false, false, false, false, false, false, true},
      {true, false, false, true, false, false, true},
      {true, false, false, false, true, true, false},
      {false, true, false, false, true, false, true},
      {false, false, true, false, false, false, false},
      {true, false, true, true, false, true, true},
      {true, false, true, true, false, false, false},
      {true, false, true, false, false, true, false},
      {true, true, true, true, true, true, true},
      // Attributes that could not be read: none of the three.
      {false, true, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    FilterConditions conditions;
    conditions.hidden = c.hidden;
    conditions.readOnly = c.readOnly;
    conditions.system = c.system;
    const RowFacts facts = FileOfSize(100, c.fileHidden, c.fileReadOnly, c.fileSystem);
    EXPECT_EQ(PassesFilter(conditions, facts), c.passes)
        << c.hidden << c.readOnly << c.system << " / " << c.fileHidden << c.fileReadOnly
        << c.fileSystem;
  }
  // Size and attributes are joined by "and".
  FilterConditions both = WithSize(SizeComparison::kAtMost, 1, SizeUnit::kMb);
  both.hidden = true;
  EXPECT_TRUE(PassesFilter(both, FileOfSize(100, true)));
  EXPECT_FALSE(PassesFilter(both, FileOfSize(100, false)));
  EXPECT_FALSE(PassesFilter(both, FileOfSize(2e6, true)));
}

}  // namespace
}  // namespace quarn
