// The texts of a result row: sizes, time, attributes and the parts of a path.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "results/file_facts.h"
#include "results/result_columns.h"

namespace quarn {

// The text shown when a file's time can't be read.
inline constexpr std::string_view kTimeErrorText = "Error to get file date";

// A path split into its folder (with trailing "/"), file name and extension (with its dot).
struct PathParts {
  std::string_view folder;
  std::string_view name;
  std::string_view extension;
};

// Splits `path` at its last separator ("/"; "\\", "/" or ":" on Windows); the extension starts
// at the last "." after it.
PathParts SplitPath(std::string_view path);

// The per-file facts a row and the filter use.
struct RowFacts {
  std::string attributeText;  // "Hidden ", "ReadOnly ", "SysFile " in that order, or empty
  bool hidden = false;
  bool readOnly = false;
  bool system = false;
  std::string timeText;
  std::int64_t size = -1;  // bytes as read, shown exactly; -1 when unreadable
  double sizeBytes = -1;   // the same as a double: the Mb column and the size condition
};

// Each cell format stands beside its inverse; tests/results/row_texts_test.cpp takes them round.

// Fixed-point `value` with `decimals` decimals, digits grouped by blanks.
std::string FormatSizeNumber(double value, int decimals, std::string_view decimalSeparator);

// Whole `bytes` in decimal, digits grouped by blanks, exact for every 64-bit value.
std::string FormatSizeBytes(std::int64_t bytes);

// The inverse of the digit groups of FormatSizeNumber and FormatSizeBytes: `text` without its
// blanks, the plain number (with the decimal separator FormatSizeNumber was given, which
// ConvertFloatText reads back).
std::string WithoutDigitGroups(std::string_view text);

// "yyyy.mm.dd hh:mm:ss" with the locale's time separator in place of ":".
std::string FormatFileTime(const LocalDateTime& time, std::string_view timeSeparator);

// The inverse of FormatFileTime with the same `timeSeparator`: the time `text` shows; none for
// a text of another form (kTimeErrorText among them).
std::optional<LocalDateTime> ParseFileTime(std::string_view text, std::string_view timeSeparator);

// "YYYY-MM-DD HH:MM:SS", the time as the CSV holds it.
std::string FormatIsoTime(const LocalDateTime& time);

// The row facts of the file named `name` (its name alone or its path; on Linux the name decides
// Hidden) from what the file facts source read.
RowFacts MakeRowFacts(std::string_view name, const FileFacts& facts, const Separators& separators);

// The eight cell texts of row `rowNumber` for the file `name` in `folder` (with its "/"; a
// maker that holds the folders apart passes none).
std::array<std::string, kResultColumnCount> MakeRowCells(int rowNumber, std::string_view folder,
                                                         std::string_view name,
                                                         const RowFacts& facts,
                                                         const Separators& separators);

}  // namespace quarn
