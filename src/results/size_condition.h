// The size condition of the filter ("Size" >= 1 Mb in the window, --size ">=1Mb" of quarn-find):
// its comparisons and units, the reading of its text with the locale's decimal separator, and the
// test of a file's size. Its cases are in tests/results/size_condition_test.cpp.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quarn {

// Comparison of the size condition (index in kSizeComparisons).
enum class SizeComparison { kAtLeast = 0, kAtMost = 1 };
// Unit of the size value (index in kSizeUnits).
enum class SizeUnit { kByte = 0, kMb = 1, kGb = 2 };

// A unit of the size condition: its text and the bytes it stands for.
struct SizeUnitFacts {
  std::string_view text;
  double bytes;
  std::string_view bytesText;  // the bytes as the help names them; empty for "byte"
};

// The texts of the comparisons, by SizeComparison: the window's list and quarn-find's --size.
inline constexpr std::array<std::string_view, 2> kSizeComparisonTexts = {">=", "<="};
// The units, by SizeUnit: the window's list and quarn-find's --size.
inline constexpr std::array<SizeUnitFacts, 3> kSizeUnits = {{
    {"byte", 1.0, ""},
    {"Mb", 1048576.0, "2^20 bytes"},
    {"Gb", 1073741824.0, "2^30 bytes"},
}};

// A file of `bytes` bytes (-1: its size could not be read) measured in `unit`, as the filter
// compares it and the Mb column shows it.
double SizeIn(SizeUnit unit, double bytes);

// At least or at most a value in a unit; both include equality.
struct SizeCondition {
  SizeComparison comparison = SizeComparison::kAtLeast;
  double value = 1.0;
  SizeUnit unit = SizeUnit::kMb;

  // True when a file of `bytes` bytes (-1: unreadable, compared like any size) meets it.
  bool Holds(double bytes) const;
};

// A size condition as typed, its number still text (quarn-find reads its arguments before it
// reads the locale; the window has a list for the comparison and one for the unit).
struct SizeConditionText {
  SizeComparison comparison = SizeComparison::kAtLeast;
  std::string number;
  SizeUnit unit = SizeUnit::kMb;

  // Splits a condition written as one word, a comparison, a number and a unit, as ">=1.5Gb";
  // none when it does not start with a comparison or end with a unit.
  static std::optional<SizeConditionText> Split(std::string_view text);
  // The condition with its number read by ConvertFloatText; none when that is no number.
  std::optional<SizeCondition> Read(std::string_view decimalSeparator) const;
};

// The number that `text` reads as with the locale's decimal separator; none when `text` holds
// a blank, a "." where the separator is another, is empty, is 256 characters or more, or is
// not a whole number of the form [sign] digits [separator digits] [e [sign] digits].
std::optional<double> ConvertFloatText(std::string_view text, std::string_view decimalSeparator);

// The message for a value text that is not a number:
// EConvertError. "TEXT" is an invalid float
std::string InvalidFloatMessage(std::string_view text);

// The comparisons as the help and the usage errors name them: "'>=' or '<='".
std::string SizeComparisonChoices();
// The units as the usage errors name them, "'byte', 'Mb' or 'Gb'", or with `withBytes` as the
// help does, "'byte', 'Mb' (2^20 bytes) or 'Gb' (2^30 bytes)".
std::string SizeUnitChoices(bool withBytes);

}  // namespace quarn
