// The result filter: which found files keep a row when "Filter" is pressed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "results/row_texts.h"

namespace quarn {

// Comparison of the size condition (index in kSizeComparisonTexts).
enum class SizeComparison { kAtLeast = 0, kAtMost = 1 };
// Unit of the size value (index in kSizeUnitTexts).
enum class SizeUnit { kByte = 0, kMb = 1, kGb = 2 };

// The texts of the comparisons, by SizeComparison: the window's list and quarn-find's --size.
inline constexpr std::array<std::string_view, 2> kSizeComparisonTexts = {">=", "<="};
// The texts of the units, by SizeUnit: the window's list and quarn-find's --size.
inline constexpr std::array<std::string_view, 3> kSizeUnitTexts = {"byte", "Mb", "Gb"};

// The filter's conditions, read from its controls once per fill.
struct FilterConditions {
  bool hidden = false;    // the file must be hidden
  bool readOnly = false;  // the file must be read-only
  bool system = false;    // the file must be a system file
  bool size = false;      // the size condition is on
  // Without a comparison, a unit or a value that is a number there is no size condition.
  std::optional<SizeComparison> comparison = SizeComparison::kAtLeast;
  std::optional<SizeUnit> unit = SizeUnit::kMb;
  std::optional<double> value = 1.0;
};

// True when a file with `facts` passes every condition that is on.
bool PassesFilter(const FilterConditions& conditions, const RowFacts& facts);

// The number that `text` reads as with the locale's decimal separator; none when `text` holds
// a blank, a "." where the separator is another, is empty, is 256 characters or more, or is
// not a whole number of the form [sign] digits [separator digits] [e [sign] digits].
std::optional<double> ConvertFloatText(std::string_view text, std::string_view decimalSeparator);

// The message for a value text that is not a number:
// EConvertError. "TEXT" is an invalid float
std::string InvalidFloatMessage(std::string_view text);

}  // namespace quarn
