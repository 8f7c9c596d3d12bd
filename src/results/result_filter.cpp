// The result filter: which found files keep a row when "Filter" is pressed.
#include "results/result_filter.h"

#include <charconv>
#include <cmath>

#include "results/column_fitting.h"

namespace quarn {
namespace {

// A value text of this many characters or more is not a number.
constexpr int kMaxFloatTextLength = 256;

// An attribute box and the fact it asks for.
struct AttributeCondition {
  bool FilterConditions::*required;
  bool RowFacts::*present;
};

constexpr AttributeCondition kAttributeConditions[] = {
    {&FilterConditions::hidden, &RowFacts::hidden},
    {&FilterConditions::readOnly, &RowFacts::readOnly},
    {&FilterConditions::system, &RowFacts::system},
};

// The file's size in `unit`.
double SizeIn(SizeUnit unit, const RowFacts& facts) {
  switch (unit) {
    case SizeUnit::kByte:
      return facts.sizeBytes;
    case SizeUnit::kMb:
      return facts.sizeMb;
    case SizeUnit::kGb:
      return facts.sizeGb;
  }
  return facts.sizeBytes;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Skips the digits at `pos` and returns how many there were.
std::size_t SkipDigits(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos - start;
}

// True when `text` reads wholly as [sign] digits [. digits] [e [sign] digits], with at least
// one digit before the exponent; "." is the decimal point.
bool IsNumberText(std::string_view text) {
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  std::size_t digits = SkipDigits(text, pos);
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    digits += SkipDigits(text, pos);
  }
  if (digits == 0) return false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    if (SkipDigits(text, pos) == 0) return false;
  }
  return pos == text.size();
}

// The value of a text that IsNumberText accepts, whatever the process locale. A value beyond
// the range of a double reads as infinity, one too small for it as zero, both with their sign.
double NumberValue(std::string_view text) {
  const bool negative = text.front() == '-';
  if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    // Only an exponent can take a text of fewer than 256 characters out of range.
    const std::size_t e = text.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
    value = tiny ? 0.0 : HUGE_VAL;
  }
  return negative ? -value : value;
}

}  // namespace

bool PassesFilter(const FilterConditions& conditions, const RowFacts& facts) {
  bool rejected = false;
  for (const AttributeCondition& attribute : kAttributeConditions) {
    if (conditions.*attribute.required && !(facts.*attribute.present)) rejected = true;
  }
  if (conditions.size && conditions.comparison && conditions.unit && conditions.value) {
    const double size = SizeIn(*conditions.unit, facts);
    const double value = *conditions.value;
    if (*conditions.comparison == SizeComparison::kAtLeast && size < value) rejected = true;
    if (*conditions.comparison == SizeComparison::kAtMost && size > value) rejected = true;
  }
  return !rejected;
}

std::optional<double> ConvertFloatText(std::string_view text, std::string_view decimalSeparator) {
  if (text.empty() || CharacterCount(text) >= kMaxFloatTextLength) return std::nullopt;
  if (text.find(' ') != std::string_view::npos) return std::nullopt;
  std::string plain(text);
  if (!decimalSeparator.empty() && decimalSeparator != ".") {
    if (text.find('.') != std::string_view::npos) return std::nullopt;
    // Put together, not replaced in place: g++ 12 warns (-Wrestrict) on an inlined replace.
    const std::size_t point = text.find(decimalSeparator);
    if (point != std::string_view::npos) {
      plain = std::string(text.substr(0, point)) + "." +
              std::string(text.substr(point + decimalSeparator.size()));
    }
  }
  if (!IsNumberText(plain)) return std::nullopt;
  return NumberValue(plain);
}

std::string InvalidFloatMessage(std::string_view text) {
  std::string message = "EConvertError. \"";
  message += text;
  message += "\" is an invalid float";
  return message;
}

}  // namespace quarn
