// Fuzzes FormatSizeNumber: the integer digits stand in groups of three split by single blanks,
// exactly `decimals` digits follow the separator, and with the blanks removed and the
// separator made "." the text reads as the value rounded half away from zero: digit by digit
// the rounding of glibc's exact decimal expansion of the value. Input: 8 bytes of a double, a
// decimals byte, a separator byte. The same 8 bytes as an integer go through FormatSizeBytes,
// whose grouped digits must read back exactly.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "results/row_texts.h"

namespace {

constexpr std::string_view kSeparators[] = {".", ",", "\xD9\xAB"};
constexpr int kMaxDecimals = 40;  // FormatSizeNumber writes at most this many

[[noreturn]] void Fail(const char* what, double value, int decimals, const std::string& text) {
  std::fprintf(stderr, "%s: value %a (%.17g), decimals %d, text \"%s\"\n", what, value, value,
               decimals, text.c_str());
  std::abort();
}

// |value| with `decimals` decimals, rounded half away from zero on its exact expansion.
std::string ReferenceDigits(double value, int decimals) {
  static char exact[1500];  // 309 integer digits, "." and 1100 decimals cover every double
  std::snprintf(exact, sizeof exact, "%.1100f", std::fabs(value));
  std::string digits(exact);
  const std::size_t point = digits.find('.');
  const bool roundUp = digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
  digits.resize(point + 1 + static_cast<std::size_t>(decimals));
  if (decimals == 0) digits.pop_back();
  if (roundUp) {
    std::size_t i = digits.size();
    for (;;) {
      if (i == 0) {
        digits.insert(digits.begin(), '1');
        break;
      }
      --i;
      if (digits[i] == '.') continue;
      if (digits[i] != '9') {
        ++digits[i];
        break;
      }
      digits[i] = '0';
    }
  }
  return digits;
}

// Appends the digits of `grouped` to `out`: false unless they stand in groups split by single
// blanks, the first group of 1 to 3 digits and every later one of exactly 3.
bool AppendGroupedDigits(std::string_view grouped, std::string& out) {
  std::size_t groupStart = 0;
  for (bool first = true;; first = false) {
    const std::size_t blank = grouped.find(' ', groupStart);
    const std::string_view digits = grouped.substr(groupStart, blank - groupStart);
    if (digits.empty() || digits.size() > 3 || (!first && digits.size() != 3)) return false;
    for (const char c : digits) {
      if (c < '0' || c > '9') return false;
    }
    out += digits;
    if (blank == std::string_view::npos) return true;
    groupStart = blank + 1;
  }
}

// FormatSizeBytes of the same 8 bytes read as a 64-bit integer: grouped digits that read back
// exactly, with "-" for a negative count.
void CheckSizeBytes(std::int64_t bytes) {
  const std::string text = quarn::FormatSizeBytes(bytes);
  std::string_view rest(text);
  std::string plain;
  if (!rest.empty() && rest.front() == '-') {
    plain += '-';
    rest.remove_prefix(1);
  }
  std::int64_t back = 0;
  const bool grouped = AppendGroupedDigits(rest, plain);
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), back);
  if (!grouped || error != std::errc() || end != plain.data() + plain.size() || back != bytes) {
    std::fprintf(stderr, "FormatSizeBytes(%lld) gave \"%s\"\n", static_cast<long long>(bytes),
                 text.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[10] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  double value;
  std::memcpy(&value, bytes, sizeof value);
  const int decimals = static_cast<std::int8_t>(bytes[8]);
  const std::string_view separator = kSeparators[bytes[9] % std::size(kSeparators)];
  const std::string text = quarn::FormatSizeNumber(value, decimals, separator);
  std::int64_t bytesValue;
  std::memcpy(&bytesValue, bytes, sizeof bytesValue);
  CheckSizeBytes(bytesValue);

  if (!std::isfinite(value)) {
    const std::string expected = std::isnan(value) ? "nan" : "inf";
    if (text != expected && text != "-" + expected) Fail("not inf or nan", value, decimals, text);
    return 0;
  }
  const int kept = decimals < 0 ? 0 : (decimals > kMaxDecimals ? kMaxDecimals : decimals);

  // Layout: [-] 1 to 3 digits, then groups of " ddd", then separator and `kept` digits.
  std::string_view rest(text);
  std::string plain;
  if (!rest.empty() && rest.front() == '-') {
    plain += '-';
    rest.remove_prefix(1);
  }
  const std::size_t intEnd = kept > 0 ? rest.find(separator) : rest.size();
  if (intEnd == std::string_view::npos) Fail("no separator", value, decimals, text);
  if (!AppendGroupedDigits(rest.substr(0, intEnd), plain)) {
    Fail("bad grouping", value, decimals, text);
  }
  if (kept > 0) {
    const std::string_view fraction = rest.substr(intEnd + separator.size());
    if (fraction.size() != static_cast<std::size_t>(kept)) Fail("decimals", value, decimals, text);
    plain += '.';
    for (const char c : fraction) {
      if (c < '0' || c > '9') Fail("not a decimal digit", value, decimals, text);
      plain += c;
    }
  }

  const std::string expected = (value < 0 ? "-" : "") + ReferenceDigits(value, kept);
  if (plain != expected) {
    std::fprintf(stderr, "expected %s\n", expected.c_str());
    Fail("digits differ", value, decimals, text);
  }
  return 0;
}
