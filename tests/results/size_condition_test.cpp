// The size condition's cases: its text as typed (quarn-find's --size, the window's lists and
// value box), the number read with the locale's separator, and which sizes meet it.
#include "results/size_condition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace quarn {
namespace {

using enum SizeComparison;
using enum SizeUnit;

// A condition's text, the decimal separator, what it reads as (none: not a condition, or its
// number is no number), and a size just meeting it and one just missing it.
TEST(SizeConditionTest, TextsReadAsConditions) {
  struct Case {
    std::string text;
    std::string separator;
    std::optional<SizeCondition> condition;
    double meets = 0;
    double misses = 0;
  };
  const Case cases[] = {
      {">=1Mb", ".", SizeCondition{kAtLeast, 1, kMb}, 1048576, 1048575},
      {"<=0byte", ".", SizeCondition{kAtMost, 0, kByte}, -1, 1},  // unreadable sizes are -1
      {">=0byte", ".", SizeCondition{kAtLeast, 0, kByte}, 0, -1},
      {">=1.5Gb", ".", SizeCondition{kAtLeast, 1.5, kGb}, 1610612736, 1610612735},
      {">=1,5Gb", ",", SizeCondition{kAtLeast, 1.5, kGb}, 1610612736, 1610612735},
      {"<=.5Mb", ".", SizeCondition{kAtMost, 0.5, kMb}, 524288, 524289},
      {"<=1e3byte", ".", SizeCondition{kAtMost, 1000, kByte}, 1000, 1001},
      {">=+2Mb", ".", SizeCondition{kAtLeast, 2, kMb}, 2097152, 2097151},
      {">=-1byte", ".", SizeCondition{kAtLeast, -1, kByte}, -1, -2},
      {">=1048575byte", ".", SizeCondition{kAtLeast, 1048575, kByte}, 1048575, 1048574},
      // Numbers that are not numbers in the locale.
      {">=1.5Gb", ",", std::nullopt},
      {">=1,5Gb", ".", std::nullopt},
      {">=Gb", ".", std::nullopt},
      {"<=1 5byte", ".", std::nullopt},
      {">=xMb", ".", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" with \"" + c.separator + "\"");
    const std::optional<SizeConditionText> typed = SizeConditionText::Split(c.text);
    ASSERT_TRUE(typed.has_value());
    const std::optional<SizeCondition> condition = typed->Read(c.separator);
    ASSERT_EQ(condition.has_value(), c.condition.has_value());
    if (!condition) continue;
    EXPECT_EQ(condition->comparison, c.condition->comparison);
    EXPECT_EQ(condition->value, c.condition->value);
    EXPECT_EQ(condition->unit, c.condition->unit);
    EXPECT_TRUE(condition->Holds(c.meets));
    EXPECT_FALSE(condition->Holds(c.misses));
  }
}

TEST(SizeConditionTest, SplitNeedsAComparisonFirstAndAUnitLast) {
  struct Case {
    std::string text;
    std::optional<std::string> number;  // none: not split
    SizeComparison comparison = kAtLeast;
    SizeUnit unit = kMb;
  };
  const Case cases[] = {
      {">=1Mb", "1"},
      {"<=1Mb", "1", kAtMost},
      {">=2byte", "2", kAtLeast, kByte},
      {">=Gb", "", kAtLeast, kGb},  // the number is read later
      {"<=1 5byte", "1 5", kAtMost, kByte},
      {">=Mb>=Mb", "Mb>=", kAtLeast, kMb},
      {"=1Mb", std::nullopt},
      {">1Mb", std::nullopt},
      {"=>1Mb", std::nullopt},
      {">=1", std::nullopt},
      {">=1kb", std::nullopt},
      {">=1mb", std::nullopt},  // units are matched as written
      {"1Mb", std::nullopt},
      {" >=1Mb", std::nullopt},
      {">=1Mb ", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<SizeConditionText> typed = SizeConditionText::Split(c.text);
    ASSERT_EQ(typed.has_value(), c.number.has_value());
    if (!typed) continue;
    EXPECT_EQ(typed->number, *c.number);
    EXPECT_EQ(typed->comparison, c.comparison);
    EXPECT_EQ(typed->unit, c.unit);
  }
}

TEST(SizeConditionTest, SizesInEachUnit) {
  EXPECT_EQ(SizeIn(kByte, 1536), 1536.0);
  EXPECT_EQ(SizeIn(kMb, 1572864), 1.5);
  EXPECT_EQ(SizeIn(kGb, 3221225472.0), 3.0);
  EXPECT_EQ(SizeIn(kMb, -1), -1 / 1048576.0);
}

TEST(SizeConditionTest, HoldsIncludesEqualityInItsUnit) {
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
    EXPECT_EQ((SizeCondition{c.comparison, c.value, c.unit}.Holds(c.bytes)), c.passes);
  }
}

TEST(SizeConditionTest, ConvertsValueTextsWithTheLocalesSeparator) {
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

TEST(SizeConditionTest, InvalidFloatMessageQuotesTheTextExactly) {
  EXPECT_EQ(InvalidFloatMessage(""), "EConvertError. \"\" is an invalid float");
  EXPECT_EQ(InvalidFloatMessage("1 5"), "EConvertError. \"1 5\" is an invalid float");
  EXPECT_EQ(InvalidFloatMessage(" x "), "EConvertError. \" x \" is an invalid float");
}

TEST(SizeConditionTest, ChoicesAsTheHelpAndTheUsageErrorsNameThem) {
  EXPECT_EQ(SizeComparisonChoices(), "'>=' or '<='");
  EXPECT_EQ(SizeUnitChoices(false), "'byte', 'Mb' or 'Gb'");
  EXPECT_EQ(SizeUnitChoices(true), "'byte', 'Mb' (2^20 bytes) or 'Gb' (2^30 bytes)");
}

}  // namespace
}  // namespace quarn
