// Reading whole numbers from text, and the walker setting read through it.
#include "search/whole_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "search/walk.h"

namespace quarn {
namespace {

TEST(WholeNumberTest, TakesDigitsAloneThatFitTheType) {
  struct Case {
    std::string text;
    std::optional<std::uint32_t> value;
  };
  const Case cases[] = {
      {"0", 0},
      {"7", 7},
      {"007", 7},
      {"4294967295", 4294967295U},
      {"4294967296", {}},
      {"", {}},
      {"-1", {}},
      {"+1", {}},
      {" 1", {}},
      {"1 ", {}},
      {"1x", {}},
      {"0x10", {}},
      {"1.5", {}},
      {"1e3", {}},
      {"99999999999999999999", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseWholeNumber<std::uint32_t>(c.text), c.value) << '"' << c.text << '"';
  }
  EXPECT_EQ(ParseWholeNumber<std::int64_t>("-5"), std::nullopt);
  EXPECT_EQ(ParseWholeNumber<int>("2147483647"), 2147483647);
  EXPECT_EQ(ParseWholeNumber<int>("2147483648"), std::nullopt);
}

TEST(WholeNumberTest, WalkersPerCpuSettingScalesManyWorkersUpToTheLimit) {
  struct Case {
    int workers;
    const char* setting;
    int walkers;
  };
  const Case cases[] = {
      {4, nullptr, 4},
      {4, "", 4},
      {4, "2", 8},
      {4, "16", 64},
      {4, "17", 4},
      {4, "0", 4},
      {4, "-2", 4},
      {4, "2x", 4},
      {4, " 2", 4},
      {1, "4", 1},
      {0, "4", 0},
      {64, "8", kMostWalkers},
      {4, "99999999999999999999", 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleWorkers(c.workers, c.setting), c.walkers)
        << c.workers << " x " << (c.setting ? c.setting : "(unset)");
  }
}

}  // namespace
}  // namespace quarn
