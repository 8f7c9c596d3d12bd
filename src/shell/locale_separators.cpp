#include "shell/locale_separators.h"

#include <cstring>
#include <vector>

namespace quarn {

namespace {

// A piece of a time format: a conversion such as %H (`conversion` set) or literal text.
struct FormatToken {
  char conversion = 0;
  std::string text;
};

void AppendLiteral(std::vector<FormatToken>& tokens, char c) {
  if (tokens.empty() || tokens.back().conversion != 0) tokens.push_back({});
  tokens.back().text += c;
}

// Splits `format` into conversions and literal runs; %T, %R and %r are expanded into the
// conversions they stand for (`amPmFormat` for %r, expanded once only).
void Tokenise(std::string_view format, std::string_view amPmFormat,
              std::vector<FormatToken>& tokens) {
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      AppendLiteral(tokens, format[i]);
      continue;
    }
    ++i;
    // Flags, field width and the E / O modifiers change how a field looks, not what it is.
    while (i < format.size() &&
           (std::strchr("_-0^#", format[i]) != nullptr || (format[i] >= '0' && format[i] <= '9'))) {
      ++i;
    }
    if (i < format.size() && (format[i] == 'E' || format[i] == 'O')) ++i;
    if (i >= format.size()) break;
    const char conversion = format[i];
    if (conversion == '%') {
      AppendLiteral(tokens, '%');
    } else if (conversion == 'T') {
      Tokenise("%H:%M:%S", {}, tokens);
    } else if (conversion == 'R') {
      Tokenise("%H:%M", {}, tokens);
    } else if (conversion == 'r') {
      Tokenise(amPmFormat, {}, tokens);
    } else {
      tokens.push_back({conversion, {}});
    }
  }
}

bool IsHour(const FormatToken& token) {
  return token.conversion != 0 && std::strchr("HkIl", token.conversion) != nullptr;
}

}  // namespace

std::string TimeSeparatorFromFormat(std::string_view timeFormat, std::string_view amPmFormat) {
  std::vector<FormatToken> tokens;
  Tokenise(timeFormat, amPmFormat, tokens);
  for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
    if (!IsHour(tokens[i])) continue;
    const FormatToken& separator = tokens[i + 1];
    if (separator.conversion != 0 || tokens[i + 2].conversion != 'M') break;
    // Words after each field ("%H時%M分%S秒") are no separator: the one before seconds must agree.
    const bool secondsDiffer = i + 4 < tokens.size() && tokens[i + 4].conversion == 'S' &&
                               tokens[i + 3].text != separator.text;
    if (secondsDiffer) break;
    return separator.text;
  }
  return ":";
}

}  // namespace quarn
