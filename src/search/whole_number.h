// The one reading of a whole number from text: the command line's counts, the environment's
// settings, the numbers of /proc and cgroup files, and the table's plain number cells.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace quarn {

// The value of `text` when the whole of it is decimal digits (no sign, no blank) whose number
// fits in T; none otherwise.
template <typename T>
std::optional<T> ParseWholeNumber(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace quarn
