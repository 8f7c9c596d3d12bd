// The texts of a result row: sizes, time, attributes and the parts of a path.
#include "results/row_texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "results/size_condition.h"
#include "search/platform.h"

namespace quarn {
namespace {

// Enough for any finite double in fixed notation (309 integer digits) plus decimals and sign.
constexpr int kNumberBufferSize = 400;
constexpr int kMaxDecimals = 40;

// Words of the attribute text, in the order they are written.
struct AttributeWord {
  std::string_view text;
  bool RowFacts::*flag;
};
constexpr AttributeWord kAttributeWords[] = {
    {"Hidden ", &RowFacts::hidden},
    {"ReadOnly ", &RowFacts::readOnly},
    {"SysFile ", &RowFacts::system},
};

// Adds one to the decimal digit string [first, last) (a '.' may lie inside); returns true when
// the carry runs out of the leftmost digit, so a leading "1" is missing.
bool IncrementDigits(char* first, char* last) {
  for (char* p = last; p != first;) {
    --p;
    if (*p == '.') continue;
    if (*p != '9') {
      ++*p;
      return false;
    }
    *p = '0';
  }
  return true;
}

// Writes `value` (finite, not negative) with exactly `decimals` decimals into `buffer`, rounding
// half away from zero on the exact binary value, and returns the end of the text.
char* WriteFixed(char* buffer, char* bufferEnd, double value, int decimals) {
  // A tie at `decimals` digits needs an exact expansion of at most decimals + 1 digits, that is
  // value * 2^(decimals + 1) being whole; to_chars settles every other case correctly itself.
  const double scaled = std::ldexp(value, decimals + 1);
  if (scaled != std::trunc(scaled)) {
    return std::to_chars(buffer, bufferEnd, value, std::chars_format::fixed, decimals).ptr;
  }
  // Exact with one more digit: round that digit away by hand.
  char* end =
      std::to_chars(buffer + 1, bufferEnd, value, std::chars_format::fixed, decimals + 1).ptr;
  const bool roundUp = end[-1] >= '5';
  --end;
  if (decimals == 0) --end;  // drop the point that the extra digit brought
  char* first = buffer + 1;
  if (roundUp && IncrementDigits(first, end)) *--first = '1';
  if (first != buffer) {
    std::copy(first, end, buffer);
    end -= first - buffer;
  }
  return end;
}

// Appends `value` in decimal, zero padded to at least `width` digits.
void AppendPadded(std::string& out, int value, int width) {
  char buffer[16];
  char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  const bool negative = value < 0;
  if (negative) out += '-';
  char* digits = buffer + (negative ? 1 : 0);
  for (std::ptrdiff_t n = end - digits; n < width; ++n) out += '0';
  out.append(digits, end);
}

// The cells `cell` makes for each column, each made in its place.
template <typename Cell, std::size_t... column>
std::array<std::string, kResultColumnCount> CellsByColumn(const Cell& cell,
                                                          std::index_sequence<column...>) {
  return {cell(static_cast<ResultColumn>(column))...};
}

// `time` as year (four digits or more), month and day joined by `dateSeparator`, a blank, then
// hour, minute and second (two digits each) joined by `timeSeparator`.
std::string FormatTime(const LocalDateTime& time, char dateSeparator,
                       std::string_view timeSeparator) {
  std::string out;
  out.reserve(17 + 2 * timeSeparator.size());
  AppendPadded(out, time.year, 4);
  out += dateSeparator;
  AppendPadded(out, time.month, 2);
  out += dateSeparator;
  AppendPadded(out, time.day, 2);
  out += ' ';
  AppendPadded(out, time.hour, 2);
  out += timeSeparator;
  AppendPadded(out, time.minute, 2);
  out += timeSeparator;
  AppendPadded(out, time.second, 2);
  return out;
}

// Appends "-" when `negative`, then `digits` grouped by threes from the right with blanks.
void AppendSignedGroups(std::string& out, bool negative, std::string_view digits) {
  if (negative) out += '-';
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
}

}  // namespace

PathParts SplitPath(std::string_view path) {
  const std::size_t slash = path.find_last_of(kPathPartSeparators);
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  PathParts parts;
  parts.folder = path.substr(0, nameStart);
  parts.name = path.substr(nameStart);
  const std::size_t dot = parts.name.rfind('.');
  if (dot != std::string_view::npos) parts.extension = parts.name.substr(dot);
  return parts;
}

std::string FormatSizeNumber(double value, int decimals, std::string_view decimalSeparator) {
  char buffer[kNumberBufferSize];
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  if (!std::isfinite(value)) {
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
  }
  char* end = WriteFixed(buffer, buffer + sizeof buffer, std::fabs(value), decimals);
  const std::ptrdiff_t intDigits = decimals > 0 ? end - buffer - decimals - 1 : end - buffer;

  std::string out;
  out.reserve(static_cast<std::size_t>(end - buffer) + intDigits / 3 + decimalSeparator.size() + 1);
  AppendSignedGroups(out, value < 0, std::string_view(buffer, static_cast<std::size_t>(intDigits)));
  if (decimals > 0) {
    out += decimalSeparator;
    out.append(buffer + intDigits + 1, end);
  }
  return out;
}

std::string FormatSizeBytes(std::int64_t bytes) {
  // The magnitude as unsigned, so the most negative value has one too.
  std::uint64_t magnitude = static_cast<std::uint64_t>(bytes);
  if (bytes < 0) magnitude = 0 - magnitude;
  char digits[24];
  char* const end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  std::string out;
  AppendSignedGroups(out, bytes < 0,
                     std::string_view(digits, static_cast<std::size_t>(end - digits)));
  return out;
}

std::string WithoutDigitGroups(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

std::string FormatFileTime(const LocalDateTime& time, std::string_view timeSeparator) {
  return FormatTime(time, '.', timeSeparator);
}

std::optional<LocalDateTime> ParseFileTime(std::string_view text, std::string_view timeSeparator) {
  // The year has four digits or more (and a sign, which FormatFileTime writes for a negative
  // year); the fields after it two each.
  const std::size_t yearEnd = text.find('.', 1);
  if (yearEnd == std::string_view::npos || yearEnd < 4) return std::nullopt;
  LocalDateTime time;
  const std::string_view year = text.substr(0, yearEnd);
  const auto [yearRead, yearError] =
      std::from_chars(year.data(), year.data() + year.size(), time.year);
  if (yearError != std::errc() || yearRead != year.data() + year.size()) return std::nullopt;
  std::string_view rest = text.substr(yearEnd);
  const std::string_view separators[] = {".", ".", " ", timeSeparator, timeSeparator};
  std::int8_t* const fields[] = {&time.month, &time.day, &time.hour, &time.minute, &time.second};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    if (!rest.starts_with(separators[i]) || rest.size() < separators[i].size() + 2) {
      return std::nullopt;
    }
    const char tens = rest[separators[i].size()];
    const char ones = rest[separators[i].size() + 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return std::nullopt;
    *fields[i] = static_cast<std::int8_t>((tens - '0') * 10 + (ones - '0'));
    rest.remove_prefix(separators[i].size() + 2);
  }
  if (!rest.empty()) return std::nullopt;
  return time;
}

std::string FormatIsoTime(const LocalDateTime& time) {
  return FormatTime(time, '-', ":");
}

RowFacts MakeRowFacts(std::string_view name, const FileFacts& facts, const Separators& separators) {
  RowFacts row;
  if (facts.found) {
    row.hidden = kLeadingDotHides ? SplitPath(name).name.starts_with('.') : facts.hidden;
    row.readOnly = facts.readOnly;
    row.system = facts.special;
    for (const AttributeWord& word : kAttributeWords) {
      if (row.*word.flag) row.attributeText += word.text;
    }
  }
  row.timeText =
      facts.timeOk ? FormatFileTime(facts.modified, separators.time) : std::string(kTimeErrorText);
  row.size = facts.size;
  row.sizeBytes = static_cast<double>(facts.size);
  return row;
}

std::array<std::string, kResultColumnCount> MakeRowCells(int rowNumber, std::string_view folder,
                                                         std::string_view name,
                                                         const RowFacts& facts,
                                                         const Separators& separators) {
  const auto cell = [&](ResultColumn column) -> std::string {
    switch (column) {
      case kColNumber:
        return std::to_string(rowNumber);
      case kColFile:
        return std::string(name);
      case kColFolder:
        return std::string(folder);
      case kColSizeBytes:
        return FormatSizeBytes(facts.size);
      case kColSizeMb:
        return FormatSizeNumber(SizeIn(SizeUnit::kMb, facts.sizeBytes), 3, separators.decimal);
      case kColModified:
        return facts.timeText;
      case kColExtension:
        return std::string(SplitPath(name).extension);
      case kColAttributes:
        return facts.attributeText;
      case kResultColumnCount:
        break;
    }
    return {};
  };
  return CellsByColumn(cell, std::make_index_sequence<kResultColumnCount>());
}

}  // namespace quarn
