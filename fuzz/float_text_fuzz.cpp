// Fuzzes ConvertFloatText: it never crashes, rejects any text holding a blank, and a text it
// accepts reads back through strtod (C locale) to the same value once the locale's decimal
// separator is replaced by ".". Input: byte 0 picks the separator, the rest is the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "results/size_condition.h"

namespace {

// Separators of real locales: ".", ",", the Arabic decimal separator (two bytes), and none.
constexpr std::string_view kSeparators[] = {".", ",", "\xD9\xAB", ""};

[[noreturn]] void Fail(const char* what, std::string_view text, std::string_view separator) {
  std::fprintf(stderr, "%s: text \"%.*s\" separator \"%.*s\"\n", what,
               static_cast<int>(text.size()), text.data(), static_cast<int>(separator.size()),
               separator.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view separator = kSeparators[data[0] % std::size(kSeparators)];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::optional<double> value = quarn::ConvertFloatText(text, separator);
  if (!value) return 0;
  if (text.find(' ') != std::string_view::npos) Fail("accepted a blank", text, separator);
  std::string ascii(text);
  if (!separator.empty() && separator != ".") {
    const std::size_t at = ascii.find(separator);
    if (at != std::string::npos) ascii.replace(at, separator.size(), ".");
  }
  char* end = nullptr;
  const double expected = std::strtod(ascii.c_str(), &end);
  if (end != ascii.c_str() + ascii.size()) Fail("strtod stops early", text, separator);
  if (!(expected == *value) || std::signbit(expected) != std::signbit(*value)) {
    std::fprintf(stderr, "strtod %.17g, ConvertFloatText %.17g\n", expected, *value);
    Fail("value differs", text, separator);
  }
  return 0;
}
