// The size condition: its text read with the locale's decimal separator, and its test.
#include "results/size_condition.h"

#include <charconv>
#include <cmath>

#include "results/column_fitting.h"

namespace quarn {
namespace {

// A value text of this many characters or more is not a number.
constexpr int kMaxFloatTextLength = 256;

// The index of the last text of `texts` that `matches` accepts; -1 when none does.
template <typename Texts, typename Text, typename Matches>
int LastMatching(const Texts& texts, const Text& text, const Matches& matches) {
  int found = -1;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (matches(text(texts[i]))) found = static_cast<int>(i);
  }
  return found;
}

// `choices` each in single quotes, joined by ", " and a last " or ".
template <typename Choices, typename Text>
std::string QuotedChoices(const Choices& choices, const Text& text) {
  std::string out;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) out += i + 1 == choices.size() ? " or " : ", ";
    out += text(choices[i]);
  }
  return out;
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

double SizeIn(SizeUnit unit, double bytes) {
  return bytes / kSizeUnits[static_cast<std::size_t>(unit)].bytes;
}

bool SizeCondition::Holds(double bytes) const {
  const double size = SizeIn(unit, bytes);
  return comparison == SizeComparison::kAtLeast ? size >= value : size <= value;
}

std::optional<SizeConditionText> SizeConditionText::Split(std::string_view text) {
  const int comparison = LastMatching(
      kSizeComparisonTexts, [](std::string_view t) { return t; },
      [&](std::string_view t) { return text.starts_with(t); });
  const int unit = LastMatching(
      kSizeUnits, [](const SizeUnitFacts& u) { return u.text; },
      [&](std::string_view t) { return text.ends_with(t); });
  if (comparison < 0 || unit < 0) return std::nullopt;
  const std::size_t front = kSizeComparisonTexts[static_cast<std::size_t>(comparison)].size();
  const std::size_t back = kSizeUnits[static_cast<std::size_t>(unit)].text.size();
  return SizeConditionText{static_cast<SizeComparison>(comparison),
                           std::string(text.substr(front, text.size() - front - back)),
                           static_cast<SizeUnit>(unit)};
}

std::optional<SizeCondition> SizeConditionText::Read(std::string_view decimalSeparator) const {
  const std::optional<double> value = ConvertFloatText(number, decimalSeparator);
  if (!value) return std::nullopt;
  return SizeCondition{comparison, *value, unit};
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

std::string SizeComparisonChoices() {
  return QuotedChoices(kSizeComparisonTexts,
                       [](std::string_view t) { return "'" + std::string(t) + "'"; });
}

std::string SizeUnitChoices(bool withBytes) {
  return QuotedChoices(kSizeUnits, [withBytes](const SizeUnitFacts& unit) {
    std::string choice = "'" + std::string(unit.text) + "'";
    if (withBytes && !unit.bytesText.empty()) choice += " (" + std::string(unit.bytesText) + ")";
    return choice;
  });
}

}  // namespace quarn
