#include "results/result_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quarn {
namespace {

RowFacts FileOfSize(double bytes, bool hidden = false, bool readOnly = false, bool system = false) {
  RowFacts facts;
  facts.hidden = hidden;
  facts.readOnly = readOnly;
  facts.system = system;
  facts.sizeBytes = bytes;
  facts.sizeMb = bytes / 1048576.0;
  facts.sizeGb = bytes / 1073741824.0;
  return facts;
}

FilterConditions SizeCondition(SizeComparison comparison, double value, SizeUnit unit) {
  FilterConditions conditions;
  conditions.size = true;
  conditions.comparison = comparison;
  conditions.value = value;
  conditions.unit = unit;
  return conditions;
}

TEST(ResultFilterTest, SizeConditionIncludesEqualityInItsUnit) {
  using enum SizeComparison;
  using enum SizeUnit;
  struct Case {
    SizeComparison comparison;
    double value;
    SizeUnit unit;
    double bytes;
    bool passes;
  };
  const Case cases[] = {
      {kAtLeast, 1, kMb, 1048576, true},
      {kAtLeast, 1, kMb, 1048575, false},  // shown as 1.000 Mb, still below
      {kAtMost, 0, kByte, 0, true},
      {kAtMost, 0, kByte, -1, true},  // size unreadable
      {kAtMost, 0, kByte, 1, false},
      {kAtLeast, 0, kByte, 0, true},
      {kAtLeast, 0, kByte, -1, false},
      {kAtLeast, 1.5, kGb, 1610612736, true},
      {kAtLeast, 1.5, kGb, 1610612735, false},
      {kAtMost, 1, kGb, 1073741824, true},
      {kAtMost, 1, kGb, 1073741825, false},
      {kAtMost, 0.5, kMb, 524288, true},
      {kAtMost, 0.5, kMb, 524289, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.comparison) << " " << c.value << " "
                                    << static_cast<int>(c.unit) << ": " << c.bytes);
    EXPECT_EQ(PassesFilter(SizeCondition(c.comparison, c.value, c.unit), FileOfSize(c.bytes)),
              c.passes);
  }
}

TEST(ResultFilterTest, SizeConditionNeedsTheBoxComparisonUnitAndValue) {
  const RowFacts small = FileOfSize(10);
  FilterConditions off = SizeCondition(SizeComparison::kAtLeast, 1, SizeUnit::kMb);
  off.size = false;
  FilterConditions noValue = SizeCondition(SizeComparison::kAtLeast, 1, SizeUnit::kMb);
  noValue.value.reset();  // a value text that is not a number: the condition counts as met
  FilterConditions noUnit = SizeCondition(SizeComparison::kAtLeast, 1, SizeUnit::kMb);
  noUnit.unit.reset();
  FilterConditions noComparison = SizeCondition(SizeComparison::kAtLeast, 1, SizeUnit::kMb);
  noComparison.comparison.reset();
  for (const FilterConditions& conditions : {off, noValue, noUnit, noComparison}) {
    EXPECT_TRUE(PassesFilter(conditions, small));
  }
  EXPECT_FALSE(PassesFilter(SizeCondition(SizeComparison::kAtLeast, 1, SizeUnit::kMb), small));
  EXPECT_TRUE(PassesFilter(FilterConditions{}, FileOfSize(-1)));  // no condition on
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
  FilterConditions both = SizeCondition(SizeComparison::kAtMost, 1, SizeUnit::kMb);
  both.hidden = true;
  EXPECT_TRUE(PassesFilter(both, FileOfSize(100, true)));
  EXPECT_FALSE(PassesFilter(both, FileOfSize(100, false)));
  EXPECT_FALSE(PassesFilter(both, FileOfSize(2e6, true)));
}

TEST(ResultFilterTest, ConvertsValueTextsWithTheLocalesSeparator) {
  struct Case {
    std::string text;
    std::string separator;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"1", ".", 1},
      {"+1.5", ".", 1.5},
      {"-2", ".", -2},
      {"1e3", ".", 1000},
      {"1E-2", ".", 0.01},
      {"2.5e+1", ".", 25},
      {".5", ".", 0.5},
      {"5.", ".", 5},
      {"007", ".", 7},
      {"1,5", ",", 1.5},
      {"-,5", ",", -0.5},
      {"1\xd9\xab"
       "5",
       "\xd9\xab", 1.5},  // a two-byte separator
      {"1e400", ".", HUGE_VAL},
      {"-1e400", ".", -HUGE_VAL},
      {"1e-400", ".", 0},
      {"2,5", ".", std::nullopt},
      {"1.5", ",", std::nullopt},  // a point where the separator is a comma
      {"1,5,0", ",", std::nullopt},
      {"1 5", ".", std::nullopt},
      {" 1", ".", std::nullopt},
      {"1 ", ".", std::nullopt},
      {"", ".", std::nullopt},
      {"abc", ".", std::nullopt},
      {"1e", ".", std::nullopt},
      {"1e+", ".", std::nullopt},
      {"e5", ".", std::nullopt},
      {".", ".", std::nullopt},
      {"-", ".", std::nullopt},
      {"--1", ".", std::nullopt},
      {"+-1", ".", std::nullopt},
      {"1.2.3", ".", std::nullopt},
      {"0x10", ".", std::nullopt},
      {"inf", ".", std::nullopt},
      {"nan", ".", std::nullopt},
      {"1e5.5", ".", std::nullopt},
      {"1\t", ".", std::nullopt},
      {std::string(255, '1'), ".", 1.1111111111111111e254},
      {std::string(256, '1'), ".", std::nullopt},
      {"1." + std::string(253, '0'), ".", 1},
      {"1." + std::string(254, '0'), ".", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" with \"" + c.separator + "\"");
    const std::optional<double> value = ConvertFloatText(c.text, c.separator);
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
      EXPECT_DOUBLE_EQ(*value, *c.value);
    }
  }
  // The length counts characters, not bytes: 255 characters in 256 bytes are short enough.
  const std::string longText = "1" + std::string("\xd9\xab") + std::string(253, '0');
  EXPECT_EQ(ConvertFloatText(longText, "\xd9\xab"), 1.0);
}

TEST(ResultFilterTest, InvalidFloatMessageQuotesTheTextExactly) {
  EXPECT_EQ(InvalidFloatMessage(""), "EConvertError. \"\" is an invalid float");
  EXPECT_EQ(InvalidFloatMessage("1 5"), "EConvertError. \"1 5\" is an invalid float");
  EXPECT_EQ(InvalidFloatMessage(" x "), "EConvertError. \" x \" is an invalid float");
}

}  // namespace
}  // namespace quarn
